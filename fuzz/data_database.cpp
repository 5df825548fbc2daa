// Database bytes: the loader, a save of what loaded, and the JSON round trip.
#include "data/database.h"
#include "data_fuzz_util.h"
#include "game_errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  data::TLcfDataBase db;
  fuzzing::Guard([&] {
    db.LoadFromBytes(data, size);
    db.SaveToBytes();
  });
  datafuzz::CheckJsonRoundTrip(data, size);
  return 0;
}
