// Map tree bytes: the loader, the inherited-setting walks and the JSON round trip.
#include "data/map_tree.h"
#include "data_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  data::TLcfMapTree tree;
  fuzzing::Guard([&] {
    tree.LoadFromBytes(data, size);
    for (int i = 0; i < tree.Count(); ++i) {
      int id = tree.Items(i)->ID;
      tree.InheritedFrom(id, data::TInherited::Music);
      tree.Permission(id, data::TInherited::Save);
      tree.EncounterTroops(id, 1, 1);
    }
    tree.SaveToBytes();
  });
  datafuzz::CheckJsonRoundTrip(data, size);
  return 0;
}
