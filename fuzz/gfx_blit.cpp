// Fuzz target for the blits: a small sheet drawn onto a small board with every blit kind,
// with rectangles, positions, angles, scales and colour controls taken from the input.
#include <cstring>

#include "game_errors.h"
#include "gfx/board.h"
#include "gfx/sheet.h"

namespace {

/// Hands out the input's bytes as numbers; zeros once it runs dry.
struct TInput {
  const uint8_t* Data;
  size_t Size;
  size_t Pos = 0;
  // Past the end this returns 0 without moving Pos, so short inputs read as trailing zeros.
  uint8_t Byte() { return Pos < Size ? Data[Pos++] : 0; }
  int Small() { return int(int8_t(Byte())); }  // -128 … 127
  int Wide() {
    uint32_t v = 0;
    // Reads four bytes big-endian, so 01 02 03 04 gives 0x01020304 and FF FF FF FF gives -1.
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return int32_t(v);
  }
  // The low bit of one byte picks the width: odd means four more bytes form a full 32-bit value,
  // even means the next byte is a signed small value.
  int Any() { return (Byte() & 1) ? Wide() : Small(); }
  double Scale() {
    const int kind = Byte() % 4;
    // Gives -8.0 to 7.9375 in steps of 1/16.
    if (kind == 0) return Small() / 16.0;
    // 16.16 fixed point: 0x00018000 gives 1.5.
    if (kind == 1) return Wide() / 65536.0;
    if (kind == 2) return 1.0;
    double d;
    // Eight input bytes become the double's raw bit pattern.
    uint64_t bits = uint64_t(uint32_t(Wide())) << 32 | uint32_t(Wide());
    std::memcpy(&d, &bits, sizeof d);
    return d;  // anything, NaN and infinities included
  }
  gfx::TRect Rect() { return gfx::TRect{Any(), Any(), Any(), Any()}; }
};

}  // namespace

static int RunInput(const uint8_t* data, size_t size) {
  TInput in{data, size};
  // Width 0 to 129 and height 0 to 39, so empty sheets occur.
  gfx::TLumenSheet sheet(in.Byte() % 130, in.Byte() % 40);
  // The pixel index wraps through uint8_t, so x=20, y=0 stores 140.
  for (int y = 0; y < sheet.Height(); ++y)
    for (int x = 0; x < sheet.Width(); ++x) sheet.Row(y)[x] = uint8_t(x * 7 + y * 13);
  for (int i = 0; i < 256; ++i) sheet.SetPaletteEntry(i, uint8_t(i), uint8_t(i * 3), uint8_t(i * 5));
  sheet.SetTransparent(in.Byte() & 1);
  sheet.SetOpacity(in.Any());
  sheet.LocalColor.SetColor(in.Any(), in.Any(), in.Any(), in.Any(), in.Any(), in.Any(), in.Any(), in.Any());
  sheet.ScreenColor.SetTone(in.Any(), in.Any(), in.Any(), in.Any());
  sheet.ShiftHue(in.Any());
  // Board sizes also include zero: 0 to 129 by 0 to 49.
  gfx::TLumenBoard board(in.Byte() % 130, in.Byte() % 50);
  board.SetBrightness(in.Any());

  gfx::TLumenBoard other(17, 9);
  gfx::TLumenSheet target(23, 11);
  // Each pass uses at least its selector byte while Pos < Size, so the loop always ends.
  while (in.Pos < in.Size) {
    switch (in.Byte() % 9) {
      case 0:
        board.DrawSheet(in.Any(), in.Any(), sheet, in.Rect());
        break;
      case 1:
        board.DrawSheetStretched(in.Rect(), sheet, in.Rect());
        break;
      case 2: {
        // Named locals fix the order in which bytes are read, since the order of argument
        // evaluation is unspecified.
        const double cx = in.Scale(), cy = in.Scale();
        const gfx::TRect r = in.Rect();
        const double hw = in.Scale(), hh = in.Scale();
        board.DrawSheetZoomed(cx, cy, sheet, r, hw, hh, in.Scale());
        break;
      }
      case 3: {
        const int x = in.Any(), y = in.Any();
        const gfx::TRect r = in.Rect();
        const double ax = in.Scale(), ay = in.Scale();
        const int angle = in.Any();
        board.DrawSheetRotated(x, y, sheet, r, ax, ay, angle, in.Scale());
        break;
      }
      case 4: {
        const int cx = in.Any(), cy = in.Any();
        const gfx::TRect r = in.Rect();
        const int hw = in.Any(), hh = in.Any(), amp = in.Any(), period = in.Any(), phase = in.Any();
        board.DrawSheetRippled(cx, cy, sheet, r, hw, hh, amp, period, phase, in.Scale());
        break;
      }
      case 5:
        other.CopyBoard(in.Any(), in.Any(), board, in.Rect());
        break;
      case 6:
        other.StretchBoard(in.Rect(), board, in.Rect());
        break;
      case 7:
        // The colour comes from three plain bytes, not from Any.
        board.FillRectColor(in.Rect(), in.Byte(), in.Byte(), in.Byte());
        break;
      default: {
        // The fixed 23 by 11 sheet is drawn into and then filled and compared with rectangles from
        // the input.
        target.DrawSheet(in.Any(), in.Any(), sheet, in.Rect());
        target.FillIndex(in.Rect(), in.Byte());
        (void)target.RectsEqual(in.Rect(), in.Rect());
        (void)target.RectAllOpaque(in.Rect());
        break;
      }
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The result of Guard is dropped and libFuzzer always gets 0.
  fuzzing::Guard([&] { RunInput(data, size); });
  return 0;
}
