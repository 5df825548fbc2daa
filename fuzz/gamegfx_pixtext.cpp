// The picture text reader of pixtool: any text either parses or raises its error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game_errors.h"
#include "pixtext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Guard<pixtool::EPixTextError>([&] {
    gfx::TLumenBitmap b = pixtool::ParsePixText(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)b;
  });
  return 0;
}
