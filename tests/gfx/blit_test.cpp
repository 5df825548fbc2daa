#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/board.h"
#include "gfx/sheet.h"
#include "gfx/simd.h"
#include "gfx/sine.h"

namespace gfx {
namespace {

constexpr uint16_t kBack = 0x1234;  // what the board holds before a blit

// A sheet whose index is y·16 + x + 1 (so no pixel is index 0 unless set), with a palette
// that turns index i into the 5-6-5 value i·3 (easy to tell apart, never kBack).
TLumenSheet Numbered(int w, int h) {
  TLumenSheet s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.Row(y)[x] = uint8_t(y * 16 + x + 1);
  for (int i = 0; i < 256; ++i) {
    const int v = i * 3;
    s.SetPaletteEntry(i, uint8_t((v >> 11) << 3), uint8_t(((v >> 5) & 63) << 2), uint8_t((v & 31) << 3));
  }
  s.RebuildPalette();
  return s;
}

TLumenBoard Board(int w, int h) {
  TLumenBoard b(w, h);
  for (int i = 0; i < w * h; ++i) b.Pixels()[i] = kBack;
  return b;
}

// The expected board: each pixel either reads sheet pixel source(X, Y) or stays kBack.
// `source` returns false for board pixels the blit does not cover.
void ExpectBoard(const TLumenBoard& b, const TLumenSheet& s,
                 const std::function<bool(int, int, int&, int&)>& source, const char* what) {
  int covered = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      int sx, sy;
      uint16_t want = kBack;
      if (source(x, y, sx, sy)) {
        want = s.DisplayPalette()[s.Row(sy)[sx]];
        ++covered;
      }
      ASSERT_EQ(b.Row(y)[x], want) << what << " at board " << x << "," << y;
    }
  (void)covered;
}

// The shared clipping rule, checked for every blit kind that draws 1:1: a grid of positions
// that push the rectangle past each edge of the board and of the sheet.
TEST(Blit, OneToOneBlitsClipOnAllSides) {
  TLumenSheet sheet = Numbered(6, 5);
  const TRect rects[] = {Bounds(0, 0, 6, 5), Bounds(1, 1, 3, 2), Bounds(-2, -1, 5, 4),
                         Bounds(4, 3, 5, 5)};
  const int positions[] = {-7, -3, 0, 2, 5, 9};
  enum Kind { kDrawSheet, kStretchedSameSize, kZoomedScaleOne, kRotatedZero, kRippledFlat };
  for (int kind = kDrawSheet; kind <= kRippledFlat; ++kind)
    for (const TRect& r : rects)
      for (int px : positions)
        for (int py : positions) {
          TLumenBoard b = Board(8, 7);
          switch (kind) {
            case kDrawSheet: b.DrawSheet(px, py, sheet, r); break;
            case kStretchedSameSize:
              b.DrawSheetStretched(Bounds(px, py, r.Width(), r.Height()), sheet, r);
              break;
            case kZoomedScaleOne:
              b.DrawSheetZoomed(px + 1.5, py + 1.0, sheet, r, 1.5, 1.0, 1.0);
              break;
            case kRotatedZero: b.DrawSheetRotated(px + 2, py + 1, sheet, r, 2, 1, 0, 1.0); break;
            case kRippledFlat: {
              // Rippled boxes start at cx − halfW, with the source's own size at scale 1.
              b.DrawSheetRippled(px + 2, py + 1, sheet, r, 2, 1, 0, 32, 0, 1.0);
              break;
            }
          }
          ExpectBoard(b, sheet, [&](int x, int y, int& sx, int& sy) {
            sx = x - px + r.Left;
            sy = y - py + r.Top;
            return r.Contains(sx, sy) && sheet.BoundsRect().Contains(sx, sy);
          }, "1:1");
          if (HasFatalFailure()) {
            ADD_FAILURE() << "kind " << kind << " r " << r.Left << "," << r.Top << " pos " << px
                          << "," << py;
            return;
          }
        }
}

TEST(Blit, TransparencyAndOpacity) {
  TLumenSheet sheet = Numbered(2, 1);
  sheet.Row(0)[0] = 0;
  sheet.SetPaletteEntry(0, 255, 255, 255);
  sheet.SetPaletteEntry(2, 255, 0, 255);
  sheet.RebuildPalette();
  // Not transparent: index 0 draws its colour.
  TLumenBoard b = Board(2, 1);
  b.DrawSheet(0, 0, sheet, sheet.BoundsRect());
  EXPECT_EQ(b.Row(0)[0], 0xFFFF);
  // Transparent: index 0 leaves the board alone.
  sheet.SetTransparent(true);
  b = Board(2, 1);
  b.DrawSheet(0, 0, sheet, sheet.BoundsRect());
  EXPECT_EQ(b.Row(0)[0], kBack);
  EXPECT_EQ(b.Row(0)[1], 0xF81F);

  struct Case {
    int opacity;
    uint16_t under, expected;
  };
  // Source 0xF81F (31, 0, 31); weights h = opacity + 1 and 257 − h, per field, div 256.
  const Case cases[] = {
      {255, 0x0000, 0xF81F},
      {0, 0x0000, 0x0000},
      {0, 0x07E0, 0x07E0},
      // h = 128, k = 129: r = 128·31/256 = 15, g = 129·63/256 = 31, b = 15.
      {127, 0x07E0, uint16_t((15 << 11) | (31 << 5) | 15)},
      // Board white under half-opaque magenta: r = (128·31 + 129·31)/256 = 31.
      {127, 0xFFFF, uint16_t((31 << 11) | (31 << 5) | 31)},
  };
  for (const Case& c : cases) {
    sheet.SetOpacity(c.opacity);
    TLumenBoard o(2, 1);
    o.Row(0)[0] = o.Row(0)[1] = c.under;
    o.DrawSheet(0, 0, sheet, sheet.BoundsRect());
    EXPECT_EQ(o.Row(0)[1], c.expected) << c.opacity;
    EXPECT_EQ(o.Row(0)[0], c.under) << c.opacity;  // index 0 still skipped
  }
}

// Pictures go the vector ways by their size; every pixel must still follow the rule of the 1:1
// blit, for a wide picture cut by the board's edge and for character-sized and narrow parts
// (runs shorter than one vector step).
TEST(Blit, WidePicturesFollowThePixelRule) {
  TLumenSheet sheet(150, 40);
  uint32_t v = 7;
  auto next = [&v] { return v = v * 1664525u + 1013904223u; };
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 150; ++x) sheet.Row(y)[x] = (next() >> 28) == 0 ? 0 : uint8_t(next() >> 24);
  for (int x = 16; x < 48; ++x) sheet.Row(5)[x] = 0;  // whole groups of index 0
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, uint8_t(next() >> 24), uint8_t(next() >> 24), uint8_t(next() >> 24));
  sheet.RebuildPalette();
  struct TPart {
    TRect source;
    int x, y;
  };
  for (const TPart part : {TPart{sheet.BoundsRect(), -7, 3}, TPart{TRect{3, 2, 27, 34}, 5, 4},
                           TPart{TRect{100, 0, 107, 40}, 130, 9}, TPart{TRect{20, 1, 85, 9}, 0, 0}})
  for (TVectorLevel level : {TVectorLevel::Scalar, TVectorLevel::Avx2, TVectorLevel::Avx512Vbmi})
  for (bool transparent : {false, true})
    for (int opacity : {255, 254, 128, 3, 0}) {
      LimitVectorLevel(level);
      sheet.SetTransparent(transparent);
      sheet.SetOpacity(opacity);
      TLumenBoard b(140, 50);
      for (int i = 0; i < 140 * 50; ++i) b.Pixels()[i] = uint16_t(next() >> 16);
      const TLumenBoard under = b;
      b.DrawSheet(part.x, part.y, sheet, part.source);
      for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 140; ++x) {
          const int sx = part.source.Left + x - part.x, sy = part.source.Top + y - part.y;
          const uint16_t d = under.Row(y)[x];
          uint16_t want = d;
          if (part.source.Contains(sx, sy) && !(transparent && sheet.Row(sy)[sx] == 0)) {
            const uint16_t s = sheet.DisplayPalette()[sheet.Row(sy)[sx]];
            const int h = opacity + 1, k = 257 - h;
            want = opacity == 255 ? s
                                  : uint16_t(((h * (s >> 11) + k * (d >> 11)) >> 8) << 11 |
                                             ((h * ((s >> 5) & 63) + k * ((d >> 5) & 63)) >> 8) << 5 |
                                             ((h * (s & 31) + k * (d & 31)) >> 8));
          }
          ASSERT_EQ(b.Row(y)[x], want) << "level " << int(level) << " transparent " << transparent
                                       << " opacity " << opacity << " part " << part.source.Left << " at " << x << "," << y;
        }
    }
  LimitVectorLevel(std::nullopt);
}

// Stretched, turned and rippled pictures over a whole screen paint their rows through the
// wide paths; every level must draw what the scalar way draws, with index 0 and opacity.
TEST(Blit, WholeScreenEffectsDrawTheSameAtEveryLevel) {
  TLumenSheet sheet(300, 220);
  uint32_t v = 11;
  auto next = [&v] { return v = v * 1664525u + 1013904223u; };
  for (int y = 0; y < 220; ++y)
    for (int x = 0; x < 300; ++x)
      sheet.Row(y)[x] = (next() >> 29) == 0 || (x / 40 + y / 30) % 5 == 0 ? 0 : uint8_t(next() >> 24);
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, uint8_t(next() >> 24), uint8_t(next() >> 24), uint8_t(next() >> 24));
  sheet.RebuildPalette();
  const std::pair<const char*, std::function<void(TLumenBoard&)>> draws[] = {
      {"stretched",
       [&](TLumenBoard& b) {
         b.DrawSheetStretched(TRect{-13, 5, 377, 230}, sheet, sheet.BoundsRect());
       }},
      {"zoomed", [&](TLumenBoard& b) { b.DrawSheetZoomed(160, 120, sheet, sheet.BoundsRect(), 150, 110, 0.8); }},
      {"turned", [&](TLumenBoard& b) { b.DrawSheetRotated(160, 120, sheet, sheet.BoundsRect(), 150, 110, 37, 1.3); }},
      {"quarter turn",
       [&](TLumenBoard& b) { b.DrawSheetRotated(150, 100, sheet, sheet.BoundsRect(), 150, 110, 64, 1.0); }},
      {"turned small", [&](TLumenBoard& b) { b.DrawSheetRotated(40, 200, sheet, sheet.BoundsRect(), 0, 0, 211, 0.7); }},
      {"rippled",
       [&](TLumenBoard& b) { b.DrawSheetRippled(160, 120, sheet, sheet.BoundsRect(), 150, 110, 20, 32, 77, 1.1); }},
  };
  for (const auto& [name, draw] : draws)
    for (bool transparent : {false, true})
      for (int opacity : {255, 128, 7}) {
        sheet.SetTransparent(transparent);
        sheet.SetOpacity(opacity);
        std::vector<uint16_t> scalar;
        for (TVectorLevel level : {TVectorLevel::Scalar, TVectorLevel::Avx2, TVectorLevel::Avx512Vbmi}) {
          LimitVectorLevel(level);
          TLumenBoard b(320, 240);
          v = 99;
          for (int i = 0; i < 320 * 240; ++i) b.Pixels()[i] = uint16_t(next() >> 16);
          draw(b);
          const std::vector<uint16_t> drawn(b.Pixels(), b.Pixels() + 320 * 240);
          if (level == TVectorLevel::Scalar) {
            scalar = drawn;
            continue;
          }
          size_t first = 0;
          while (first < drawn.size() && drawn[first] == scalar[first]) ++first;
          ASSERT_EQ(first, drawn.size()) << name << " level " << int(level) << " transparent " << transparent
                                         << " opacity " << opacity << " at " << first % 320 << "," << first / 320;
        }
      }
  LimitVectorLevel(std::nullopt);
}

TEST(Blit, BoardBrightnessRebuildsTheSheetPalette) {
  TLumenSheet sheet = Numbered(1, 1);
  sheet.SetPaletteEntry(1, 255, 255, 255);
  sheet.RebuildPalette();
  TLumenBoard b(1, 1);
  b.SetBrightness(50);
  b.DrawSheet(0, 0, sheet, sheet.BoundsRect());
  EXPECT_EQ(sheet.Brightness(), 50);
  EXPECT_EQ(b.Row(0)[0], (15 << 11) | (31 << 5) | 15);
  b.SetBrightness(100);
  b.DrawSheetStretched(Bounds(0, 0, 1, 1), sheet, Bounds(0, 0, 1, 1));
  EXPECT_EQ(b.Row(0)[0], 0xFFFF);
}

TEST(Blit, StretchedMappingKeepsUnclippedOrigin) {
  TLumenSheet sheet = Numbered(3, 2);
  struct Case {
    TRect dest, r;
  };
  const Case cases[] = {
      {Bounds(0, 0, 6, 4), Bounds(0, 0, 3, 2)},     // doubled
      {Bounds(-5, -3, 9, 8), Bounds(0, 0, 3, 2)},   // cut left and top
      {Bounds(4, 3, 9, 8), Bounds(0, 0, 3, 2)},     // cut right and bottom
      {Bounds(1, 1, 2, 1), Bounds(0, 0, 3, 2)},     // shrunk
      {Bounds(0, 0, 8, 7), Bounds(-1, -1, 4, 3)},   // rectangle beyond the sheet
      {Bounds(0, 0, 7, 5), Bounds(1, 0, 2, 2)},
  };
  for (const Case& c : cases) {
    TLumenBoard b = Board(7, 6);
    b.DrawSheetStretched(c.dest, sheet, c.r);
    ExpectBoard(b, sheet, [&](int x, int y, int& sx, int& sy) {
      if (!c.dest.Contains(x, y)) return false;
      sx = c.r.Left + (x - c.dest.Left) * c.r.Width() / c.dest.Width();
      sy = c.r.Top + (y - c.dest.Top) * c.r.Height() / c.dest.Height();
      return sheet.BoundsRect().Contains(sx, sy);
    }, "stretched");
  }
  // Zero and negative sizes draw nothing (and divide by nothing).
  TLumenBoard b = Board(4, 4);
  b.DrawSheetStretched(Bounds(0, 0, 0, 3), sheet, sheet.BoundsRect());
  b.DrawSheetStretched(TRect{3, 3, 1, 1}, sheet, sheet.BoundsRect());
  b.DrawSheetStretched(Bounds(0, 0, 4, 4), sheet, Bounds(0, 0, 0, 2));
  b.DrawSheetZoomed(2, 2, sheet, sheet.BoundsRect(), 1.5, 1, 0.0);
  b.DrawSheetZoomed(2, 2, sheet, sheet.BoundsRect(), 1.5, 1, -2.0);
  ExpectBoard(b, sheet, [](int, int, int&, int&) { return false; }, "empty");
}

TEST(Blit, ZoomedRoundsTheStretchedBox) {
  TLumenSheet sheet = Numbered(4, 2);
  TLumenBoard b = Board(12, 8);
  // scale 1.5 around (5, 4), half sizes 2 and 1: box round(2) … round(8), round(2.5) → 2 …
  // round(5.5) → 6 (ties to even).
  b.DrawSheetZoomed(5, 4, sheet, sheet.BoundsRect(), 2, 1, 1.5);
  const TRect dest{2, 2, 8, 6};
  ExpectBoard(b, sheet, [&](int x, int y, int& sx, int& sy) {
    if (!dest.Contains(x, y)) return false;
    sx = (x - dest.Left) * 4 / dest.Width();
    sy = (y - dest.Top) * 2 / dest.Height();
    return true;
  }, "zoomed");
}

TEST(Blit, RotatedQuarterTurnIsClockwise) {
  // A 3×2 sheet turned by 64 about its top-left corner placed at (4, 1): the top row runs
  // down the screen from (4, 1) and the second row lies left of it.
  TLumenSheet sheet = Numbered(3, 2);
  TLumenBoard b = Board(6, 6);
  b.DrawSheetRotated(4, 1, sheet, sheet.BoundsRect(), 0, 0, 64, 1.0);
  ExpectBoard(b, sheet, [&](int x, int y, int& sx, int& sy) {
    sx = y - 1;
    sy = 4 - x;
    return sheet.BoundsRect().Contains(sx, sy);
  }, "quarter turn");
  EXPECT_EQ(b.Row(1)[4], sheet.DisplayPalette()[1]);
  EXPECT_EQ(b.Row(3)[3], sheet.DisplayPalette()[19]);

  // Half a turn about the centre anchor (1, 1) of a 3×2 rectangle, partly off the board.
  b = Board(4, 4);
  b.DrawSheetRotated(0, 0, sheet, sheet.BoundsRect(), 1, 1, 128, 1.0);
  ExpectBoard(b, sheet, [&](int x, int y, int& sx, int& sy) {
    sx = 1 - x;
    sy = 1 - y;
    return sheet.BoundsRect().Contains(sx, sy);
  }, "half turn");

  // Doubled without turning: each sheet pixel covers 2×2 board pixels.
  b = Board(8, 6);
  b.DrawSheetRotated(1, 1, sheet, sheet.BoundsRect(), 0, 0, 0, 2.0);
  ExpectBoard(b, sheet, [&](int x, int y, int& sx, int& sy) {
    if (x < 1 || y < 1) return false;
    sx = (x - 1) / 2;
    sy = (y - 1) / 2;
    return sheet.BoundsRect().Contains(sx, sy);
  }, "doubled");

  // No scale, no picture; tiny or huge scales stay safe.
  b = Board(4, 4);
  b.DrawSheetRotated(2, 2, sheet, sheet.BoundsRect(), 1, 1, 30, 0.0);
  b.DrawSheetRotated(2, 2, sheet, sheet.BoundsRect(), 1, 1, 30, -1.0);
  ExpectBoard(b, sheet, [](int, int, int&, int&) { return false; }, "scale 0");
  b.DrawSheetRotated(2, 2, sheet, sheet.BoundsRect(), 1, 1, 30, 1e-9);
  b.DrawSheetRotated(2, 2, sheet, sheet.BoundsRect(), 1, 1, 30, 1e12);
  b.DrawSheetRotated(2000000000, -2000000000, sheet, sheet.BoundsRect(), 1e9, 1, 17, 3.0);
}

TEST(Blit, RippledShiftsRowsAlongTheSine) {
  TLumenSheet sheet = Numbered(3, 3);
  // Period 1 and phase 64: every row's angle is 64 + 256·j ≡ 64, sin = 1, so the whole
  // picture moves right by the amplitude; phase 192 moves it left, past the board's edge.
  for (int phase : {64, 192}) {
    const int shift = phase == 64 ? 2 : -2;
    TLumenBoard b = Board(6, 5);
    b.DrawSheetRippled(2, 2, sheet, sheet.BoundsRect(), 1, 1, 2, 1, phase, 1.0);
    ExpectBoard(b, sheet, [&](int x, int y, int& sx, int& sy) {
      sx = x - 1 - shift;
      sy = y - 1;
      return sheet.BoundsRect().Contains(sx, sy);
    }, "ripple");
  }
  // A real wave: period 2 on 3 rows gives angles 0, 128·… per row; check against the table.
  TLumenBoard b = Board(10, 6);
  b.DrawSheetRippled(5, 3, sheet, sheet.BoundsRect(), 1, 1, 3, 2, 10, 2.0);
  ExpectBoard(b, sheet, [&](int x, int y, int& sx, int& sy) {
    const int j = y - (3 - 2);  // rows of the 6×6 box
    if (j < 0 || j >= 6) return false;
    const int angle = (10 + 3 * j * 256 / 6 / 2) & 255;
    const int shift = int(2.0 * 3 * Sin256(angle));
    const int i = x - (5 - 2) - shift;
    if (i < 0 || i >= 6) return false;
    sx = i * 3 / 6;
    sy = j * 3 / 6;
    return true;
  }, "wave");
  // Period 0 or a negative scale draws nothing.
  b = Board(4, 4);
  b.DrawSheetRippled(2, 2, sheet, sheet.BoundsRect(), 1, 1, 2, 0, 0, 1.0);
  b.DrawSheetRippled(2, 2, sheet, sheet.BoundsRect(), 1, 1, 2, -3, 0, 1.0);
  b.DrawSheetRippled(2, 2, sheet, sheet.BoundsRect(), 1, 1, 2, 4, 0, -1.0);
  ExpectBoard(b, sheet, [](int, int, int&, int&) { return false; }, "nothing");
}

// Turned and rippled pictures find each row's run inside the sheet at once; every board pixel
// must still show the sheet pixel its own position maps to. The mapping per pixel: turned,
// the 16.16 source point (X − x)·C + (Y − y)·S + anchor, within the bounding box of the turned
// corners; rippled, column i = X − (left + shift of row j) reading r.Left + i·w div dw.
TEST(Blit, TurnedAndRippledRowsShowWhatEachPixelMapsTo) {
  TLumenSheet sheet = Numbered(15, 12);
  struct TTurn {
    int x, y;
    TRect r;
    double ax, ay;
    int angle;
    double scale;
  };
  const TTurn turns[] = {
      {20, 15, TRect{0, 0, 15, 12}, 7, 6, 0, 1.0},    {20, 15, TRect{0, 0, 15, 12}, 7, 6, 17, 1.0},
      {20, 15, TRect{0, 0, 15, 12}, 7, 6, 64, 1.0},   {20, 15, TRect{2, 1, 13, 12}, 3, 9, 100, 1.3},
      {20, 15, TRect{0, 0, 15, 12}, 7, 6, 128, 0.7},  {3, 30, TRect{-4, -2, 20, 9}, 0, 0, 192, 2.5},
      {38, 2, TRect{0, 0, 15, 12}, 15, 0, 211, 1.0},  {20, 15, TRect{0, 0, 15, 12}, 7.5, 6.5, 250, 1.9},
  };
  for (const TTurn& t : turns) {
    TLumenBoard b = Board(40, 32);
    b.DrawSheetRotated(t.x, t.y, sheet, t.r, t.ax, t.ay, t.angle, t.scale);
    const double sn = Sin256(t.angle), cs = Cos256(t.angle), e = t.scale;
    const double x0 = std::trunc(t.x - e * (t.ax * cs - t.ay * sn)), y0 = std::trunc(t.y - e * (t.ax * sn + t.ay * cs));
    const double w = t.r.Width(), h = t.r.Height();
    const double xs[4] = {x0, x0 + e * w * cs, x0 - e * h * sn, x0 + e * w * cs - e * h * sn};
    const double ys[4] = {y0, y0 + e * w * sn, y0 + e * h * cs, y0 + e * w * sn + e * h * cs};
    const double left = std::floor(*std::min_element(xs, xs + 4)), right = std::ceil(*std::max_element(xs, xs + 4)) + 1;
    const double top = std::floor(*std::min_element(ys, ys + 4)), bottom = std::ceil(*std::max_element(ys, ys + 4)) + 1;
    const int64_t C = int64_t(cs / e * 65536), S = int64_t(sn / e * 65536);
    const int64_t baseU = int64_t(std::trunc((t.ax + t.r.Left) * 65536)), baseV = int64_t(std::trunc((t.ay + t.r.Top) * 65536));
    const TRect inside = Intersect(t.r, sheet.BoundsRect());
    ExpectBoard(
        b, sheet,
        [&](int X, int Y, int& sx, int& sy) {
          if (X < left || X >= right || Y < top || Y >= bottom) return false;
          const int64_t u = (X - t.x) * C + (Y - t.y) * S + baseU, v = -(X - t.x) * S + (Y - t.y) * C + baseV;
          sx = int(u >> 16), sy = int(v >> 16);
          return inside.Contains(sx, sy);
        },
        ("turned by " + std::to_string(t.angle)).c_str());
  }

  struct TRipple {
    int cx, cy;
    TRect r;
    int halfW, halfH, amplitude, period, phase;
    double scale;
  };
  const TRipple ripples[] = {
      {20, 16, TRect{0, 0, 15, 12}, 7, 6, 3, 4, 0, 1.0},   {2, 16, TRect{0, 0, 15, 12}, 7, 6, 9, 2, 40, 1.0},
      {20, 16, TRect{-3, 2, 18, 12}, 9, 5, 4, 3, 10, 1.0}, {20, 16, TRect{0, 0, 15, 12}, 7, 6, 5, 3, 77, 1.7},
      {36, 4, TRect{-2, -1, 15, 12}, 8, 6, 6, 1, 200, 0.6}, {20, 16, TRect{0, 0, 15, 12}, 7, 6, 30, 5, 0, 2.2},
  };
  for (const TRipple& p : ripples) {
    TLumenBoard b = Board(40, 32);
    b.DrawSheetRippled(p.cx, p.cy, sheet, p.r, p.halfW, p.halfH, p.amplitude, p.period, p.phase, p.scale);
    const int64_t w = p.r.Width(), h = p.r.Height();
    const int64_t dw = int64_t(p.scale * double(w)), dh = int64_t(p.scale * double(h));
    const int64_t left = p.cx - int64_t(p.halfW * p.scale), top = p.cy - int64_t(p.halfH * p.scale);
    ExpectBoard(
        b, sheet,
        [&](int X, int Y, int& sx, int& sy) {
          const int64_t j = Y - top;
          if (j < 0 || j >= dh) return false;
          const int shift = int(p.scale * p.amplitude * Sin256(int((p.phase + h * j * 256 / dh / p.period) & 255)));
          const int64_t i = X - (left + shift);
          if (i < 0 || i >= dw) return false;
          sx = int(p.r.Left + i * w / dw), sy = int(p.r.Top + j * h / dh);
          return sheet.BoundsRect().Contains(sx, sy);
        },
        ("rippled at phase " + std::to_string(p.phase)).c_str());
  }
}

TEST(Sine, TableValues) {
  EXPECT_DOUBLE_EQ(SinTable()[0], 0.0);
  EXPECT_DOUBLE_EQ(SinTable()[64], 1.0);
  EXPECT_DOUBLE_EQ(CosTable()[128], -1.0);
  EXPECT_NEAR(SinTable()[192], -1.0, 1e-15);
  EXPECT_DOUBLE_EQ(Sin256(-64), SinTable()[192]);
  EXPECT_DOUBLE_EQ(Cos256(256 + 3), CosTable()[3]);
}

}  // namespace
}  // namespace gfx
