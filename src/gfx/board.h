// The board: the 16-bit 5-6-5 picture every scene draws into, 320×240 for the game screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/rect.h"

namespace gfx {

class TLumenSheet;

/// Packs 8-bit channels into a 5-6-5 pixel by dropping the low bits.
inline uint16_t Rgb565(uint8_t red, uint8_t green, uint8_t blue) {
  return uint16_t(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

/// Copies count pixels between rows that do not overlap. Kept out of line so rows go through
/// the C library's widest copy: an inlined copy of a row's unknown length turns into a
/// string instruction that is several times slower on some processors.
void CopyPixels(uint16_t* to, const uint16_t* from, size_t count);

/// A 16-bit picture, red in bits 15-11, green in 10-5, blue in 4-0. Rows are contiguous.
class TLumenBoard {
 public:
  TLumenBoard() = default;
  TLumenBoard(int w, int h);

  /// Recreates the picture at w × h, all black; an unchanged size only clears it.
  /// Negative sizes count as 0.
  void SetSize(int w, int h);
  /// All pixels 0 (black).
  void ClearBoard();

  int Width() const { return Width_; }
  int Height() const { return Height_; }
  /// Pixels per row.
  int Pitch() const { return Width_; }
  uint16_t* Pixels() { return Pixels_.data(); }
  const uint16_t* Pixels() const { return Pixels_.data(); }
  uint16_t* Row(int y) { return Pixels_.data() + size_t(y) * size_t(Width_); }
  const uint16_t* Row(int y) const { return Pixels_.data() + size_t(y) * size_t(Width_); }
  TRect BoundsRect() const { return TRect{0, 0, Width_, Height_}; }

  /// 0 black, 100 unchanged, 200 white. Applied to sheets drawn into the board and to
  /// FillRectColor, never when the board is shown. Values outside 0-200 are clamped.
  int Brightness() const { return Brightness_; }
  void SetBrightness(int b);

  /// 1:1 copy of rectangle r of another board to (x, y), clipped on both sides.
  void CopyBoard(int x, int y, const TLumenBoard& source, const TRect& r);
  /// Fills the clipped rectangle with a colour adjusted by Brightness.
  void FillRectColor(const TRect& r, uint8_t red, uint8_t green, uint8_t blue);
  /// Nearest-neighbour stretch of rectangle src of another board onto dest. Destination
  /// column X (counted from dest.Left before clipping) reads source column
  /// src.Left + X·src.Width() div dest.Width(); rows likewise. Clipping removes columns
  /// and rows without changing that mapping.
  void StretchBoard(const TRect& dest, const TLumenBoard& source, const TRect& src);

  // Sheet blits. Each first brings the sheet's display palette to this board's Brightness
  // (rebuilding it when they differ), then draws with the sheet's Transparent (index 0 not
  // drawn) and Opacity (below 255 blends each colour field with the board).

  /// 1:1 blit of rectangle r of the sheet to (x, y), clipped on both sides.
  void DrawSheet(int x, int y, TLumenSheet& sheet, const TRect& r);
  /// Nearest-neighbour stretch onto dest with the mapping of StretchBoard; equal sizes
  /// draw as DrawSheet. Zero or negative sizes draw nothing.
  void DrawSheetStretched(const TRect& dest, TLumenSheet& sheet, const TRect& r);
  /// Scale 1 draws 1:1 at (round(cx − halfW), round(cy − halfH)); other scales stretch into
  /// round(cx ∓ scale·halfW), round(cy ∓ scale·halfH). Rounding is to nearest, ties to even.
  void DrawSheetZoomed(double cx, double cy, TLumenSheet& sheet, const TRect& r, double halfW,
                       double halfH, double scale);
  /// Turns r by angle (a byte, 256 steps per turn, 64 is a quarter turn clockwise) and scales
  /// it, so that the anchor (ax, ay) of r lands on (x, y). Nothing is drawn when scale ≤ 0.
  void DrawSheetRotated(int x, int y, TLumenSheet& sheet, const TRect& r, double ax, double ay,
                        int angle, double scale);
  /// A scaled draw centred on (cx, cy) whose rows are shifted sideways along a sine wave:
  /// row j moves by trunc(scale·amplitude·sin(phase + rows·j·256 div destRows div period)).
  /// Nothing is drawn when period ≤ 0 or the scaled size is empty.
  void DrawSheetRippled(int cx, int cy, TLumenSheet& sheet, const TRect& r, int halfW, int halfH,
                        int amplitude, int period, int phase, double scale);

 private:
  int Width_ = 0;
  int Height_ = 0;
  int Brightness_ = 100;
  std::vector<uint16_t> Pixels_;
};

/// Applies a board brightness (0-200) to one 8-bit channel: below 100 it darkens
/// towards black, above 100 it lightens towards white.
uint8_t AdjustByBrightness(uint8_t c, int brightness);

}  // namespace gfx
