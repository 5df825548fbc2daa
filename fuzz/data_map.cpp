// Map bytes: the loader, every cell with wrapping, and the JSON round trip.
#include <cstdlib>

#include "data/map.h"
#include "data_fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  data::TLcfMap map;
  fuzzing::Guard([&] {
    map.LoadFromBytes(data, size);
    long sum = 0;
    for (int y = -1; y <= map.Height() && y < 64; ++y)
      for (int x = -1; x <= map.Width() && x < 64; ++x) sum += map.Lower().Cell(x, y) + map.Upper().Cell(x, y);
    if (sum < -2 * 66 * 66) std::abort();  // cells are -1 or tile IDs
    map.SaveToBytes();
  });
  datafuzz::CheckJsonRoundTrip(data, size);
  return 0;
}
