// Tile IDs come from map files and frame counters run for ever: any ID, counter, position
// and size must stay inside the chipset tables and the pictures. The same bytes drive the
// window background, cursor and timer drawing with any rectangle.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_bytes.h"
#include "game_errors.h"
#include "gamegfx/chipset_graphic.h"
#include "gamegfx/system_graphic.h"

using fuzzing::Take;

static int RunInput(const uint8_t* data, size_t size) {
  static gamegfx::TLcfChipSetGraphic chips;
  static gamegfx::TLcfSystemGraphic sys;
  gfx::TLumenBoard board(48, 40);
  gfx::TLumenSheet sheet(40, 32);
  while (size > 0) {
    const int op = data[0] % 4;
    ++data;
    --size;
    const int a = Take(data, size), b = Take(data, size), c = Take(data, size), d = Take(data, size);
    switch (op) {
      case 0: {
        gamegfx::TChipSetSettings s{"", bool(a & 1), bool(a & 2)};
        chips.SetChipSet(&s);
        chips.SetTransparent(a & 4);
        chips.SetTranslucency((a >> 3) % 10);
        chips.DrawTile(board, int8_t(b), int8_t(b >> 8), (b >> 16) % 40, c, d);
        (void)chips.IsTileOpaque(c);
        break;
      }
      case 1:
        sys.SetBackgroundTiled(a & 1);
        sys.DrawWindowBackground(sheet, int8_t(b), int8_t(b >> 8), c % 300, d % 300);
        break;
      case 2:
        sys.DrawCursor(sheet, gfx::TRect{int8_t(a), int8_t(a >> 8), b % 200, c % 200}, d);
        break;
      case 3:
        sys.DrawTimer(board, int8_t(a), int8_t(a >> 8), b);
        sys.DrawAirshipShadow(board, int8_t(c), int8_t(c >> 8), d);
        sys.DrawSmallIcon(board, int8_t(d), int8_t(d >> 8), int8_t(d >> 16), int8_t(d >> 24));
        break;
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Guard([&] { RunInput(data, size); });
  return 0;
}
