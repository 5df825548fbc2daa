// JSON texts given to lcftool pack: they pack or raise a readable error.
#include <string_view>

#include "data/lcf_json.h"
#include "data/stream.h"
#include "game_errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Guard<data::EJsonError>([&] { data::PackLcf(std::string_view(reinterpret_cast<const char*>(data), size)); });
  return 0;
}
