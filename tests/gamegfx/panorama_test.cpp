#include "gamegfx/panorama.h"

#include <gtest/gtest.h>

#include "gamegfx_fixtures.h"

namespace {

using gamegfx::TLcfgPanorama;
using gamegfx::TPanoramaMap;

/// Palette entry i has its own 5-6-5 colour: red from the low five bits, green from the top three.
gfx::TPaletteEntry EntryOf(int i) { return gfx::TPaletteEntry{uint8_t((i & 0x1F) << 3), uint8_t((i >> 5) << 5), 0}; }

/// A W × H picture whose pixels differ within any 16×16 piece; index 0 (black) appears too.
gfx::TLumenBitmap Picture(int w, int h) {
  gfx::TLumenBitmap b;
  b.Reset(8, w, h, "fixture");
  for (int i = 0; i < 256; ++i) b.Palette()[size_t(i)] = EntryOf(i);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.Row(y)[x] = uint8_t((x * 3 + y * 29) & 0xFF);
  return b;
}

uint16_t ColorAt(const gfx::TLumenBitmap& b, int x, int y) {
  const gfx::TPaletteEntry e = b.ColorAt(x, y);
  return gfx::Rgb565(e.Red, e.Green, e.Blue);
}

constexpr uint16_t kBackground = 0xFFFF;

/// A board filled with white, which the panorama never draws.
gfx::TLumenBoard WhiteBoard() {
  gfx::TLumenBoard board(320, 240);
  std::fill(board.Pixels(), board.Pixels() + 320 * 240, kBackground);
  return board;
}

/// Every board pixel of the cell at (x, y) that lies on the board shows the picture's pixel
/// (sx + i, sy + j), wrapped; the rest of the board is untouched.
void ExpectCell(const gfx::TLumenBoard& board, const gfx::TLumenBitmap& picture, int x, int y, int sx, int sy) {
  int wrong = 0, drawn = 0;
  for (int by = 0; by < board.Height(); ++by)
    for (int bx = 0; bx < board.Width(); ++bx) {
      const int i = bx - x, j = by - y;
      const bool inside = i >= 0 && i < 16 && j >= 0 && j < 16;
      const uint16_t want =
          inside ? ColorAt(picture, (sx + i) % picture.Width(), (sy + j) % picture.Height()) : kBackground;
      if (board.Row(by)[bx] != want && wrong++ == 0)
        ADD_FAILURE() << "board (" << bx << ", " << by << ") is " << board.Row(by)[bx] << ", want " << want;
      drawn += inside;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(drawn, 0);
}

/// A panorama world: a game folder holding Panorama/Sky of the given size.
struct World {
  gfxtest::TGameFolder folder;
  gfx::TLumenBitmap picture;
  TLcfgPanorama pano;
  TPanoramaMap map;
  World(int w, int h, bool loopX = true, bool loopY = true) : picture(Picture(w, h)) {
    folder.Put("Panorama", "Sky", picture);
    map.Used = true;
    map.ImageName = "Sky";
    map.LoopX = loopX;
    map.LoopY = loopY;
    pano.LoadPanorama(map);
  }
};

TEST(Panorama, CellsReadAcrossThePictureEdgesThroughTheMargins) {
  struct Case {
    int w, h;          // picture size
    int px, py;        // scrolled offset in pixels
    int x, y;          // board cell
    int shakeX, shakeY;
    int sx, sy;        // picture pixel expected at the cell's top-left
  };
  const Case cases[] = {
      {40, 24, 0, 0, 0, 0, 0, 0, 0, 0},
      {40, 24, 30, 20, 0, 0, 0, 0, 30, 20},      // straddles x = W and y = H
      {40, 24, 30, 20, 16, 32, 0, 0, 6, 4},      // (30 + 16) mod 40, (20 + 32) mod 24
      {40, 24, 30, 20, 16, 32, 5, -3, 1, 7},     // the shake moves the picture with the screen
      {40, 24, 0, 0, -8, -4, 0, 0, 32, 20},      // a cell partly off the board
      {40, 24, 39, 23, 304, 224, 0, 0, 23, 7},   // the board's last cell
      {8, 8, 5, 3, 0, 0, 0, 0, 5, 3},            // a picture narrower than a cell repeats in it
      {16, 16, 15, 15, 0, 0, 0, 0, 15, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.px << "," << c.py << " cell " << c.x << ","
                                    << c.y);
    World w(c.w, c.h);
    EXPECT_EQ(w.pano.Width(), c.w);
    EXPECT_EQ(w.pano.Height(), c.h);
    EXPECT_EQ(w.pano.Sheet().Width(), c.w + 16);
    EXPECT_EQ(w.pano.Sheet().Height(), c.h + 16);
    w.pano.Scroll(w.map, 32 * c.px, 32 * c.py);
    ASSERT_EQ(w.pano.OffsetX(), 32 * c.px);
    ASSERT_EQ(w.pano.OffsetY(), 32 * c.py);
    gfx::TLumenBoard board = WhiteBoard();
    w.pano.DrawPanoramaCell(board, c.x, c.y, c.shakeX, c.shakeY);
    ExpectCell(board, w.picture, c.x, c.y, c.sx, c.sy);
  }
}

TEST(Panorama, WithoutANameIsBlackAndWithoutAPanoramaDrawsNothing) {
  World w(40, 24);
  w.pano.Scroll(w.map, 320, 320);
  // An empty name: a black 16×16 picture in a 32×32 sheet, drawn opaquely.
  w.map.ImageName.clear();
  w.pano.LoadPanorama(w.map);
  EXPECT_EQ(w.pano.Width(), 16);
  EXPECT_EQ(w.pano.Height(), 16);
  EXPECT_EQ(w.pano.Sheet().Width(), 32);
  EXPECT_EQ(w.pano.Sheet().Height(), 32);
  gfx::TLumenBoard board = WhiteBoard();
  w.pano.DrawPanoramaCell(board, 100, 50, 0, 0);
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) ASSERT_EQ(board.Row(50 + j)[100 + i], 0) << i << "," << j;
  EXPECT_EQ(board.Row(49)[100], kBackground);

  // No panorama: nothing, however the view scrolls, also after Clear.
  for (bool clear : {false, true}) {
    w.map.Used = !clear;
    w.map.ImageName = "Sky";
    w.pano.LoadPanorama(w.map);
    w.map.Used = false;
    if (clear) {
      w.pano.Clear();
    } else {
      w.pano.LoadPanorama(w.map);
    }
    EXPECT_EQ(w.pano.Width(), 0);
    EXPECT_EQ(w.pano.Sheet().Width(), 0);
    w.pano.Scroll(w.map, 1000, 1000);
    w.map.AutoX = true;
    w.map.SpeedX = -8;
    w.pano.AutoScroll(w.map);
    EXPECT_EQ(w.pano.OffsetX(), 0);
    EXPECT_EQ(w.pano.OffsetY(), 0);
    board = WhiteBoard();
    w.pano.DrawPanoramaCell(board, 0, 0, 0, 0);
    w.pano.DrawPanoramaCell(board, 150, 100, 3, 0);
    EXPECT_TRUE(std::all_of(board.Pixels(), board.Pixels() + 320 * 240, [](uint16_t p) { return p == kBackground; }));
  }
}

TEST(Panorama, AMissingOrUnfitPictureRaisesAndLeavesNone) {
  World w(40, 24);
  gfx::TLumenBitmap trueColor;
  trueColor.Reset(24, 40, 24, "fixture");
  const std::vector<uint8_t> png = gfx::EncodePng(trueColor);
  testsupport::WriteFile(w.folder.Dir.path() / "Panorama" / "Photo.png", std::string(png.begin(), png.end()));
  testsupport::WriteFile(w.folder.Dir.path() / "Panorama" / "Broken.bmp", "BM this is no picture");
  // 2097152 × 1 decodes, but its margins would take 17 times the picture.
  w.folder.Put("Panorama", "Sliver", Picture(1 << 21, 1));
  struct Case {
    const char* name;
    const char* message;  // nullptr: any message
  };
  const Case cases[] = {
      {"Missing", nullptr},
      {"Broken", "Invalid BMP Image"},
      {"Photo", "画像フォーマットが不正です"},
      {"Sliver", "画像フォーマットが不正です"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.map.ImageName = "Sky";
    w.pano.LoadPanorama(w.map);
    w.pano.Scroll(w.map, 320, 320);
    w.map.ImageName = c.name;
    try {
      w.pano.LoadPanorama(w.map);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      if (c.message) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
    EXPECT_EQ(w.pano.Width(), 0);
    EXPECT_EQ(w.pano.Height(), 0);
    EXPECT_EQ(w.pano.OffsetX(), 0);
    gfx::TLumenBoard board = WhiteBoard();
    w.pano.DrawPanoramaCell(board, 0, 0, 0, 0);
    EXPECT_EQ(board.Row(0)[0], kBackground);
  }
}

TEST(Panorama, FollowsTheViewInProportionWhereNothingLoops) {
  struct Case {
    int w, h, mapW, mapH, displayX, displayY;
    int pxX, pxY;  // expected offset in pixels (offset / 32)
    int exactX;    // expected offset x in 1/32 pixel, -1 to skip
  };
  const Case cases[] = {
      {320, 240, 20, 15, 0, 0, 0, 0, 0},              // a map the size of the screen never moves it
      {320, 240, 20, 15, 5000, 3000, 0, 0, 0},
      {640, 480, 60, 15, 40 * 256, 0, 320, 0, -1},    // the right edge shows the last 320 pixels
      {640, 480, 60, 45, 20 * 256, 30 * 256, 160, 240, 5120},
      {640, 480, 60, 45, 1, 0, 0, 0, 1},              // 2·320·1 div 640
      {2000, 240, 30, 15, 10 * 256, 0, 160, 0, -1},   // a picture wider than the map's travel moves with it
      {200, 200, 60, 45, 40 * 256, 30 * 256, 0, 0, 0}, // narrower than the screen: fixed
      {640, 480, 10, 5, 0, 0, 0, 0, 0},               // a map smaller than the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " on " << c.mapW << "x" << c.mapH);
    World w(c.w, c.h, false, false);
    w.map.MapWidth = c.mapW;
    w.map.MapHeight = c.mapH;
    w.map.DisplayX = c.displayX;
    w.map.DisplayY = c.displayY;
    w.pano.SetPosition(w.map);
    EXPECT_EQ(w.pano.OffsetX() / 32, c.pxX);
    EXPECT_EQ(w.pano.OffsetY() / 32, c.pxY);
    if (c.exactX >= 0) {
      EXPECT_EQ(w.pano.OffsetX(), c.exactX);
    }
    // Scrolling there from the left edge ends in the same place, whatever the amounts.
    w.map.DisplayX = w.map.DisplayY = 0;
    w.pano.LoadPanorama(w.map);
    EXPECT_EQ(w.pano.OffsetX(), 0);
    w.map.DisplayX = c.displayX;
    w.map.DisplayY = c.displayY;
    w.pano.Scroll(w.map, 7, 13);
    EXPECT_EQ(w.pano.OffsetX() / 32, c.pxX);
    EXPECT_EQ(w.pano.OffsetY() / 32, c.pxY);
  }
}

TEST(Panorama, ScrollsWithTheMapAtHalfSpeedOnLoopingAxes) {
  World w(400, 300, true, false);
  w.map.MapWidth = 50;
  w.map.MapHeight = 30;
  // One tile right (256 in 1/16 pixel) moves the panorama 8 pixels; left moves it back.
  w.pano.Scroll(w.map, 256, 0);
  EXPECT_EQ(w.pano.OffsetX(), 256);
  EXPECT_EQ(w.pano.OffsetX() / 32, 8);
  w.pano.Scroll(w.map, -256, 0);
  EXPECT_EQ(w.pano.OffsetX(), 0);
  // Past the left edge it wraps to the picture's right end.
  w.pano.Scroll(w.map, -32, 0);
  EXPECT_EQ(w.pano.OffsetX(), 32 * 400 - 32);
  // The vertical axis does not loop: it follows the view's position, not the amount.
  w.map.DisplayY = 15 * 256;
  w.pano.Scroll(w.map, 0, 999);
  EXPECT_EQ(w.pano.OffsetY(), 2 * 60 * 15 * 256 / 240);
  EXPECT_EQ(w.pano.OffsetX(), 32 * 400 - 32);
  // Now both loop: down and up move y by the amount.
  w.map.LoopY = true;
  w.pano.Scroll(w.map, 0, 64);
  EXPECT_EQ(w.pano.OffsetY(), 2 * 60 * 15 * 256 / 240 + 64);
  w.pano.Scroll(w.map, 0, -64);
  EXPECT_EQ(w.pano.OffsetY(), 2 * 60 * 15 * 256 / 240);

  // A map that loops under a panorama that does not keeps the panorama where it is.
  World still(400, 300, false, false);
  still.map.MapLoopsX = still.map.MapLoopsY = true;
  still.map.MapWidth = 50;
  still.map.DisplayX = 20 * 256;
  still.pano.Scroll(still.map, 256, 256);
  EXPECT_EQ(still.pano.OffsetX(), 0);
  EXPECT_EQ(still.pano.OffsetY(), 0);

  // Extreme amounts wrap without overflowing.
  w.pano.Scroll(w.map, INT32_MAX, INT32_MIN);
  EXPECT_GE(w.pano.OffsetX(), 0);
  EXPECT_LT(w.pano.OffsetX(), 32 * 400);
  EXPECT_GE(w.pano.OffsetY(), 0);
  EXPECT_LT(w.pano.OffsetY(), 32 * 300);
}

TEST(Panorama, AutoScrollMovesBySpeedSquaredPerFrame) {
  struct Case {
    bool loop, autoOn;
    int speed, frames;
    int offset;  // expected, in 1/32 pixel, on a 100-pixel picture
  };
  const Case cases[] = {
      {true, true, -8, 1, 64},           // 2 pixels a frame
      {true, true, -8, 3, 192},
      {true, true, 8, 1, 3200 - 64},     // the other way, wrapping below 0
      {true, true, 8, 50, 0},            // 50 × 2 pixels: once round the picture
      {true, true, -1, 32, 32},          // slowest: a pixel every 32 frames
      {true, true, 3, 2, 3200 - 18},
      {true, true, 0, 10, 0},
      {false, true, -8, 5, 0},           // automatic scrolling needs a looping axis
      {true, false, -8, 5, 0},
      {true, true, INT32_MIN, 1, int((int64_t(1) << 62) % 3200)},  // (2^31)² without overflow
      {true, true, 46341, 1, 3200 - int((int64_t(46341) * 46341) % 3200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " frames " << c.frames);
    World w(100, 100, c.loop, c.loop);
    w.map.AutoX = w.map.AutoY = c.autoOn;
    w.map.SpeedX = c.speed;
    w.map.SpeedY = c.speed;
    for (int f = 0; f < c.frames; ++f) w.pano.AutoScroll(w.map);
    EXPECT_EQ(w.pano.OffsetX(), c.offset);
    EXPECT_EQ(w.pano.OffsetY(), c.offset);
  }
}

}  // namespace
