// The PCF font reader of the font generator: any bytes either decode or raise its error.
#include <cstddef>
#include <cstdint>

#include "game_errors.h"
#include "pcf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Guard<fontgen::EPcfError>([&] {
    std::vector<uint8_t> bytes = fontgen::MaybeGunzip(std::span<const uint8_t>(data, size), size_t(8) << 20);
    fontgen::TPcfFont font = fontgen::ReadPcf(bytes);
    for (const auto& [code, glyph] : font.Glyphs) (void)fontgen::RenderCell(font, glyph, 12, 12);
  });
  return 0;
}
