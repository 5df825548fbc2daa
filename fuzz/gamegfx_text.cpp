// Game texts are outside bytes: any text, position, colour and sheet size must draw
// without reading or writing outside the text, the glyph tables or the sheet.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game_errors.h"
#include "gamegfx/system_graphic.h"

static int RunInput(const uint8_t* data, size_t size) {
  static gamegfx::TLcfSystemGraphic sys;
  if (size < 6) return 0;
  const int x = int(int8_t(data[0])) * 2, y = int(int8_t(data[1]));
  const int colour = int(int8_t(data[2]));
  const int w = 1 + data[3] % 128, h = 1 + data[4] % 32;
  sys.SetMincho(data[5] & 1);
  // Some runs draw with a shadow index, some without.
  sys.SystemSheet().Row(32)[16] = uint8_t(data[5] >> 1);
  gfx::TLumenSheet sheet(w, h);
  const std::string text(reinterpret_cast<const char*>(data + 6), size - 6);
  sys.DrawText(sheet, x, y, text, colour);
  (void)gamegfx::TLcfSystemGraphic::TextWidth(text);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Guard([&] { RunInput(data, size); });
  return 0;
}
