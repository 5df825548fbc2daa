// Map bytes: the loader, every cell with wrapping, and the JSON round trip.
#include "data/map.h"
#include "data_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  data::TLcfMap map;
  try {
    map.LoadFromBytes(data, size);
    for (int y = -1; y <= map.Height(); ++y)
      for (int x = -1; x <= map.Width() && x < 64; ++x) map.Lower().Cell(x, y) + map.Upper().Cell(x, y);
    map.SaveToBytes();
  } catch (const data::EStreamRead&) {
  }
  datafuzz::CheckJsonRoundTrip(data, size);
  return 0;
}
