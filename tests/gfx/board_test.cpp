#include "gfx/board.h"

#include <gtest/gtest.h>

namespace gfx {
namespace {

// Fills a board with a distinct value per pixel: y·256 + x.
void Number(TLumenBoard& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.Row(y)[x] = uint16_t(y * 256 + x);
}

TEST(Board, SetSizeClearsAndKeepsSize) {
  TLumenBoard b(4, 3);
  EXPECT_EQ(b.Width(), 4);
  EXPECT_EQ(b.Height(), 3);
  EXPECT_EQ(b.Pitch(), 4);
  EXPECT_EQ(b.BoundsRect(), Bounds(0, 0, 4, 3));
  Number(b);
  b.SetSize(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(b.Row(y)[x], 0);
  b.SetSize(-5, 2);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.BoundsRect().IsEmpty(), true);
}

TEST(Board, BrightnessClamped) {
  TLumenBoard b;
  EXPECT_EQ(b.Brightness(), 100);
  b.SetBrightness(-3);
  EXPECT_EQ(b.Brightness(), 0);
  b.SetBrightness(500);
  EXPECT_EQ(b.Brightness(), 200);
}

TEST(Board, FillRectColorAppliesBrightnessAndClips) {
  struct Case {
    int brightness;
    uint8_t r, g, b;
    uint16_t expected;
  };
  const Case cases[] = {
      {100, 255, 128, 8, Rgb565(255, 128, 8)},
      {50, 200, 100, 16, Rgb565(100, 50, 8)},
      {0, 255, 255, 255, 0},
      // Above 100: c + (B-100)·(255-c)/100 → 0 + 50·255/100 = 127.
      {150, 0, 0, 0, Rgb565(127, 127, 127)},
      {200, 0, 10, 0, 0xFFFF},
  };
  for (const Case& c : cases) {
    TLumenBoard b(3, 3);
    b.SetBrightness(c.brightness);
    b.FillRectColor(TRect{-5, 1, 2, 99}, c.r, c.g, c.b);
    EXPECT_EQ(b.Row(0)[0], 0) << c.brightness;
    EXPECT_EQ(b.Row(1)[0], c.expected) << c.brightness;
    EXPECT_EQ(b.Row(2)[1], c.expected) << c.brightness;
    EXPECT_EQ(b.Row(2)[2], 0) << c.brightness;
  }
}

TEST(Board, CopyBoardClipsOnAllSides) {
  TLumenBoard src(8, 8);
  Number(src);
  struct Case {
    int x, y;
    TRect r;
    int expectX, expectY;  // where source pixel (sx, sy) of the clipped result lands
    TRect expectSource;
  };
  const Case cases[] = {
      {1, 1, Bounds(2, 2, 2, 2), 1, 1, Bounds(2, 2, 2, 2)},
      // Source rectangle sticking out of the source on the left/top moves the destination.
      {0, 0, Bounds(-2, -1, 4, 4), 2, 1, Bounds(0, 0, 2, 3)},
      // Destination off the target on the left/top moves the source.
      {-1, -2, Bounds(0, 0, 4, 4), 0, 0, Bounds(1, 2, 3, 2)},
      // Right and bottom edges of the target.
      {3, 2, Bounds(0, 0, 4, 4), 3, 2, Bounds(0, 0, 1, 2)},
      // Right and bottom edges of the source.
      {0, 0, Bounds(6, 7, 4, 4), 0, 0, Bounds(6, 7, 2, 1)},
  };
  for (const Case& c : cases) {
    TLumenBoard dst(4, 4);
    dst.CopyBoard(c.x, c.y, src, c.r);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const int sx = x - c.expectX + c.expectSource.Left, sy = y - c.expectY + c.expectSource.Top;
        const uint16_t want = c.expectSource.Contains(sx, sy) ? uint16_t(sy * 256 + sx) : 0;
        ASSERT_EQ(dst.Row(y)[x], want) << c.x << "," << c.y << " at " << x << "," << y;
      }
  }
  TLumenBoard dst(4, 4);
  dst.CopyBoard(10, 0, src, Bounds(0, 0, 8, 8));
  dst.CopyBoard(0, 0, src, Bounds(0, 0, 0, 8));
  dst.CopyBoard(-2000000000, 0, src, Bounds(2000000000, 0, 8, 8));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dst.Pixels()[i], 0);
}

TEST(Board, StretchBoardKeepsUnclippedMapping) {
  TLumenBoard src(4, 2);
  Number(src);
  // Doubling: destination columns 0..7 read 0,0,1,1,2,2,3,3.
  TLumenBoard dst(5, 4);
  dst.StretchBoard(Bounds(-3, -1, 8, 4), src, Bounds(0, 0, 4, 2));
  // Column x of the target is destination column x+3 → source (x+3)/2; row y → (y+1)/2.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.Row(y)[x], ((y + 1) / 2) * 256 + (x + 3) / 2);
  EXPECT_EQ(dst.Row(3)[0], 0);
  // Shrinking takes every other column.
  TLumenBoard small(2, 1);
  small.StretchBoard(Bounds(0, 0, 2, 1), src, Bounds(0, 0, 4, 2));
  EXPECT_EQ(small.Row(0)[0], 0);
  EXPECT_EQ(small.Row(0)[1], 2);
  // Zero or negative sizes draw nothing.
  TLumenBoard none(2, 2);
  none.StretchBoard(Bounds(0, 0, 0, 2), src, Bounds(0, 0, 4, 2));
  none.StretchBoard(TRect{2, 2, 0, 0}, src, Bounds(0, 0, 4, 2));
  none.StretchBoard(Bounds(0, 0, 2, 2), src, Bounds(0, 0, 0, 0));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(none.Pixels()[i], 0);
}

}  // namespace
}  // namespace gfx
