#include "gfx/board.h"

#include <algorithm>
#include <cstring>

#include "gfx/clip.h"
#include "gfx/stretch.h"

namespace gfx {

TLumenBoard::TLumenBoard(int w, int h) { SetSize(w, h); }

void TLumenBoard::SetSize(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w == Width_ && h == Height_) {
    ClearBoard();
    return;
  }
  std::vector<uint16_t>().swap(Pixels_);
  Pixels_.assign(size_t(w) * size_t(h), 0);
  Width_ = w;
  Height_ = h;
}

// One memset: boards are cleared every frame, and a loop of 16-bit stores
// is much slower where the optimizer does not turn it into one.
void TLumenBoard::ClearBoard() {
  if (!Pixels_.empty()) std::memset(Pixels_.data(), 0, Pixels_.size() * sizeof(uint16_t));
}

void TLumenBoard::SetBrightness(int b) { Brightness_ = std::clamp(b, 0, 200); }

uint8_t AdjustByBrightness(uint8_t c, int brightness) {
  brightness = std::clamp(brightness, 0, 200);
  if (brightness < 100) return uint8_t(c * brightness / 100);
  if (brightness > 100) return uint8_t(c + (brightness - 100) * (255 - c) / 100);
  return c;
}

void CopyPixels(uint16_t* to, const uint16_t* from, size_t count) { std::memcpy(to, from, count * sizeof(uint16_t)); }

void TLumenBoard::CopyBoard(int x, int y, const TLumenBoard& source, const TRect& r) {
  TClippedCopy c = ClipCopy(x, y, r, source.BoundsRect(), BoundsRect());
  if (c.IsEmpty()) return;
  const size_t bytes = size_t(c.Source.Width()) * sizeof(uint16_t);
  for (int j = 0; j < c.Source.Height(); ++j) {
    // memmove: the source may be this board, with overlapping rectangles.
    std::memmove(Row(c.Y + j) + c.X, source.Row(c.Source.Top + j) + c.Source.Left, bytes);
  }
}

void TLumenBoard::FillRectColor(const TRect& r, uint8_t red, uint8_t green, uint8_t blue) {
  const TRect f = Intersect(r, BoundsRect());
  if (f.IsEmpty()) return;
  const uint16_t pixel = Rgb565(AdjustByBrightness(red, Brightness_),
                                AdjustByBrightness(green, Brightness_),
                                AdjustByBrightness(blue, Brightness_));
  for (int y = f.Top; y < f.Bottom; ++y) std::fill(Row(y) + f.Left, Row(y) + f.Right, pixel);
}

void TLumenBoard::StretchBoard(const TRect& dest, const TLumenBoard& source, const TRect& src) {
  TStretchMap map;
  if (!map.Build(dest, src, BoundsRect(), source.BoundsRect())) return;
  // A copy of the source rows protects against stretching a board onto itself.
  const TLumenBoard* from = &source;
  TLumenBoard temp;
  if (&source == this) {
    temp = source;
    from = &temp;
  }
  for (size_t j = 0; j < map.Rows.size(); ++j) {
    const uint16_t* in = from->Row(map.Rows[j].Source);
    uint16_t* out = Row(map.Rows[j].Dest) + map.FirstColumn;
    for (size_t i = 0; i < map.Columns.size(); ++i) out[i] = in[map.Columns[i]];
  }
}

}  // namespace gfx
