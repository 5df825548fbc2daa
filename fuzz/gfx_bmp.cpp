// Fuzz target for the BMP decoder.
#include "gfx_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return gfx::FuzzDecoder(data, size, [](gfx::TLumenBitmap& b, std::span<const uint8_t> bytes) {
    gfx::DecodeBmp(b, bytes);
  });
}
