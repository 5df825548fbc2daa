// Shared checks of the data fuzz targets: whatever the bytes, loading either
// works or raises the game's own errors, and a file that dumps to JSON packs
// back to bytes that dump to the very same JSON (the same bytes, unless the
// file's top-level structure used longer integer forms than our writer).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/json.h"
#include "data/lcf_json.h"
#include "data/stream.h"
#include "game_errors.h"

namespace datafuzz {

inline void CheckJsonRoundTrip(const uint8_t* data, size_t size) {
  std::string json;
  // Bytes that do not decode, or not a file kind we know.
  if (!fuzzing::Guard<data::EJsonError>([&] { json = data::DumpLcf(data, size); })) return;
  std::vector<uint8_t> back = data::PackLcf(json);  // must not raise
  if (back == std::vector<uint8_t>(data, data + size)) return;
  if (data::DumpLcf(back) != json) std::abort();
}

}  // namespace datafuzz
