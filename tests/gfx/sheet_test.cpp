#include "gfx/sheet.h"

#include <gtest/gtest.h>

#include "gfx/image.h"
#include "support/test_paths.h"

namespace gfx {
namespace {

uint16_t Pack(int r, int g, int b) { return uint16_t(r * 2048 + g * 32 + b); }

// One palette entry through both colour controls and the sheet's brightness.
TEST(ColorControl, RebuildPaletteFormulas) {
  struct Control {
    int r = 100, g = 100, b = 100, s = 100, fr = 0, fg = 0, fb = 0, fs = 0;
  };
  struct Case {
    const char* name;
    TPaletteEntry entry;
    Control local, screen;
    int brightness;
    uint16_t expected;
  };
  const Case cases[] = {
      {"neutral reduces to 5-6-5", {200, 100, 50}, {}, {}, 100, Pack(25, 25, 6)},
      {"saturation 0 is gray: r = b = y, g = 2y", {200, 100, 50}, {100, 100, 100, 0}, {}, 100,
       Pack(15, 30, 15)},
      {"saturation 50 + 50 also gray", {200, 100, 50}, {100, 100, 100, 50}, {100, 100, 100, 50},
       100, Pack(15, 30, 15)},
      // y = 15; h = l = 50: r = (1250 + 50·45)/100 = 35 → 31, g = 20, b = -300/100 → 0.
      {"saturation 150 clamps each field", {200, 100, 50}, {100, 100, 100, 150}, {}, 100,
       Pack(31, 20, 0)},
      {"red 150 with screen red 80 is 130", {80, 0, 0}, {150}, {80}, 100, Pack(16, 0, 0)},
      {"red 50 halves", {255, 0, 0}, {50}, {}, 100, Pack(15, 0, 0)},
      {"tone far above 200 acts as 200", {0, 0, 0}, {900, 900, 900}, {}, 100, Pack(31, 63, 31)},
      {"flash 32 white over any tone", {10, 200, 90}, {0, 30, 200, 0, 31, 31, 31, 32}, {}, 100,
       Pack(31, 62, 31)},
      {"half flash", {0, 0, 0}, {100, 100, 100, 100, 31, 0, 0, 16}, {}, 100, Pack(15, 0, 0)},
      {"screen flash after local flash", {0, 0, 0}, {100, 100, 100, 100, 31, 0, 0, 32},
       {100, 100, 100, 100, 0, 0, 31, 16}, 100, Pack(15, 0, 15)},
      {"flash values clamped: no spill into green", {0, 0, 0}, {100, 100, 100, 100, 99, 0, -5, 99},
       {}, 100, Pack(31, 0, 0)},
      {"brightness 50", {255, 255, 255}, {}, {}, 50, Pack(15, 31, 15)},
      {"brightness 0 is black", {255, 255, 255}, {}, {}, 0, 0},
      {"brightness 150", {0, 0, 0}, {}, {}, 150, Pack(15, 31, 15)},
      {"brightness 200 is white", {0, 0, 0}, {}, {}, 200, Pack(31, 63, 31)},
  };
  for (const Case& c : cases) {
    TLumenSheet sheet(1, 1);
    sheet.SetPaletteEntry(7, c.entry.Red, c.entry.Green, c.entry.Blue);
    sheet.LocalColor.SetColor(c.local.r, c.local.g, c.local.b, c.local.s, c.local.fr, c.local.fg,
                              c.local.fb, c.local.fs, TRebuild::No);
    sheet.ScreenColor.SetColor(c.screen.r, c.screen.g, c.screen.b, c.screen.s, c.screen.fr,
                               c.screen.fg, c.screen.fb, c.screen.fs, TRebuild::No);
    sheet.SetBrightness(c.brightness);
    sheet.RebuildPalette();
    EXPECT_EQ(sheet.DisplayPalette()[7], c.expected) << c.name;
  }
}

TEST(ColorControl, RebuildsOnlyOnChangeAndWhenAsked) {
  TLumenSheet sheet;
  EXPECT_EQ(sheet.LocalColor.Red(), 100);
  EXPECT_EQ(sheet.LocalColor.FlashStrength(), 0);
  sheet.SetPaletteEntry(1, 255, 255, 255);
  // Same values: nothing is stored, so nothing is rebuilt.
  sheet.LocalColor.SetTone(100, 100, 100, 100);
  EXPECT_EQ(sheet.DisplayPalette()[1], 0);
  sheet.LocalColor.SetTone(50, 100, 100, 100, TRebuild::No);
  EXPECT_EQ(sheet.LocalColor.Red(), 50);
  EXPECT_EQ(sheet.DisplayPalette()[1], 0);
  sheet.ScreenColor.SetFlash(1, 2, 3, 4);
  EXPECT_NE(sheet.DisplayPalette()[1], 0);
  EXPECT_EQ(sheet.ScreenColor.FlashBlue(), 3);
  sheet.LocalColor.ResetColor();
  sheet.ScreenColor.ResetColor();
  EXPECT_EQ(sheet.DisplayPalette()[1], 0xFFFF);
}

TEST(Sheet, ShiftHueTurnsEveryEntryButZero) {
  TLumenSheet sheet;
  sheet.SetPaletteEntry(0, 255, 0, 0);
  sheet.SetPaletteEntry(1, 255, 0, 0);
  sheet.SetPaletteEntry(2, 128, 128, 128);
  sheet.SetPaletteEntry(3, 0, 0, 255);
  sheet.SetPaletteEntry(4, 200, 100, 0);
  sheet.ShiftHue(120);
  EXPECT_EQ(sheet.Palette()[0], (TPaletteEntry{255, 0, 0}));
  EXPECT_EQ(sheet.Palette()[1], (TPaletteEntry{0, 255, 0}));
  EXPECT_EQ(sheet.Palette()[2], (TPaletteEntry{128, 128, 128}));
  EXPECT_EQ(sheet.Palette()[3], (TPaletteEntry{255, 0, 0}));
  // Hue 30 → 150: green full, red 0, blue half way.
  EXPECT_EQ(sheet.Palette()[4], (TPaletteEntry{0, 200, 100}));
  sheet.ShiftHue(-480);  // −480 ≡ 240: green → red
  EXPECT_EQ(sheet.Palette()[1], (TPaletteEntry{255, 0, 0}));
  EXPECT_EQ(sheet.DisplayPalette()[1], Pack(31, 0, 0));
}

// Index y·16 + x, so every pixel tells where it came from.
TLumenSheet Numbered(int w, int h) {
  TLumenSheet s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.Row(y)[x] = uint8_t(y * 16 + x);
  return s;
}

TEST(Sheet, SizeAndClear) {
  TLumenSheet s = Numbered(3, 2);
  s.SetSize(3, 2);
  EXPECT_EQ(s.Row(1)[2], 18);  // same size keeps the pixels
  s.SetPaletteEntry(5, 1, 2, 3);
  s.RebuildPalette();
  s.ClearSheet();
  EXPECT_EQ(s.Row(1)[2], 0);
  EXPECT_EQ(s.Palette()[5], TPaletteEntry{});
  EXPECT_EQ(s.DisplayPalette()[5], 0);
  s.SetSize(4, 4);
  EXPECT_EQ(s.Width(), 4);
  s.FreePixels();
  EXPECT_EQ(s.BoundsRect(), TRect{});
  s.SetOpacity(300);
  EXPECT_EQ(s.Opacity(), 255);
  s.SetOpacity(-1);
  EXPECT_EQ(s.Opacity(), 0);
}

TEST(Sheet, CopiesAndMovesKeepTheirOwnColourControls) {
  TLumenSheet a = Numbered(2, 2);
  a.SetPaletteEntry(17, 255, 255, 255);
  a.LocalColor.SetTone(50, 100, 100, 100);
  TLumenSheet copy = a;
  TLumenSheet moved = std::move(a);
  // Each control rebuilds its own sheet's palette.
  copy.LocalColor.ResetColor();
  EXPECT_EQ(copy.DisplayPalette()[17], 0xFFFF);
  EXPECT_EQ(moved.LocalColor.Red(), 50);
  moved.LocalColor.SetTone(0, 100, 100, 100);
  EXPECT_EQ(moved.DisplayPalette()[17], Pack(0, 63, 31));
  EXPECT_EQ(copy.DisplayPalette()[17], 0xFFFF);
  EXPECT_EQ(moved.Row(1)[1], 17);
  EXPECT_EQ(a.Width(), 0);
}

TEST(Sheet, RectQueriesAndEdits) {
  TLumenSheet s = Numbered(4, 4);
  s.MirrorHorizontally();
  EXPECT_EQ(s.Row(1)[0], 19);
  EXPECT_EQ(s.Row(1)[3], 16);
  s.FillIndex(TRect{-1, -1, 2, 2}, 0);
  EXPECT_TRUE(s.RectAllTransparent(Bounds(0, 0, 2, 2)));
  EXPECT_TRUE(s.RectAllTransparent(Bounds(-5, -5, 7, 7)));
  EXPECT_FALSE(s.RectAllTransparent(Bounds(0, 0, 3, 2)));
  EXPECT_TRUE(s.RectAllOpaque(Bounds(2, 2, 9, 9)));
  EXPECT_FALSE(s.RectAllOpaque(Bounds(1, 1, 2, 2)));
  EXPECT_TRUE(s.RectAllOpaque(TRect{}));
  EXPECT_TRUE(s.RectAllTransparent(TRect{}));
  s.FillIndex(Bounds(2, 0, 2, 2), 9);
  s.FillIndex(Bounds(2, 2, 2, 2), 9);
  EXPECT_TRUE(s.RectsEqual(Bounds(2, 0, 2, 2), Bounds(2, 2, 2, 2)));
  EXPECT_FALSE(s.RectsEqual(Bounds(2, 0, 2, 2), Bounds(0, 2, 2, 2)));
  EXPECT_FALSE(s.RectsEqual(Bounds(2, 0, 2, 2), Bounds(2, 1, 2, 3)));
  EXPECT_FALSE(s.RectsEqual(Bounds(3, 0, 2, 2), Bounds(2, 2, 2, 2)));  // sticks out
}

TEST(Sheet, DrawSheetOntoSheetClipsAndSkipsZero) {
  TLumenSheet src = Numbered(4, 4);
  TLumenSheet dst(4, 4);
  dst.FillIndex(dst.BoundsRect(), 200);
  src.SetTransparent(true);
  dst.DrawSheet(-1, 2, src, Bounds(0, 0, 4, 4));
  EXPECT_EQ(dst.Row(2)[0], 1);
  EXPECT_EQ(dst.Row(3)[2], 19);
  EXPECT_EQ(dst.Row(1)[0], 200);
  src.Row(0)[1] = 0;
  dst.DrawSheet(0, 0, src, Bounds(0, 0, 2, 1));
  EXPECT_EQ(dst.Row(0)[0], 200);  // index 0 skipped
  EXPECT_EQ(dst.Row(0)[1], 200);
  src.SetTransparent(false);
  dst.DrawSheet(0, 0, src, Bounds(0, 0, 2, 1));
  EXPECT_EQ(dst.Row(0)[0], 0);
  // Onto itself with overlap.
  TLumenSheet self = Numbered(4, 1);
  self.SetTransparent(true);
  self.DrawSheet(1, 0, self, Bounds(0, 0, 3, 1));
  EXPECT_EQ(self.Row(0)[1], 1);  // index 0 skipped
  EXPECT_EQ(self.Row(0)[2], 1);
  EXPECT_EQ(self.Row(0)[3], 2);
}

TLumenBitmap IndexedBitmap(int w, int h, int bits = 8) {
  TLumenBitmap b;
  b.Reset(bits, w, h, "test");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.Row(y)[x] = uint8_t(100 + y * 10 + x);
  b.Palette()[101] = TPaletteEntry{255, 255, 255};
  return b;
}

TEST(Sheet, CopyFromBitmap) {
  const TLumenBitmap bmp = IndexedBitmap(3, 3);
  TLumenSheet s(2, 2);
  s.CopyFromBitmap(bmp, 1, 1);
  EXPECT_EQ(s.Row(0)[0], 111);
  EXPECT_EQ(s.Row(1)[1], 122);
  EXPECT_EQ(s.DisplayPalette()[101], 0xFFFF);
  // Negative origins are cut: the bitmap's top-left lands at (1, 2) of the sheet.
  TLumenSheet neg(4, 4);
  neg.CopyFromBitmap(bmp, -1, -2);
  EXPECT_EQ(neg.Row(0)[0], 0);
  EXPECT_EQ(neg.Row(2)[1], 100);
  EXPECT_EQ(neg.Row(3)[3], 112);
  neg.CopyFromBitmap(bmp, -100, 7);  // nothing left to copy
  // AutoSize takes the bitmap's size.
  TLumenSheet grow;
  grow.SetAutoSize(true);
  grow.CopyFromBitmap(bmp, 0, 0);
  EXPECT_EQ(grow.Width(), 3);
  EXPECT_EQ(grow.Row(2)[2], 122);
  // Anything but 8 bits is refused.
  try {
    grow.CopyFromBitmap(IndexedBitmap(2, 2, 4), 0, 0);
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "画像フォーマットが不正です");
  }
}

TEST(Sheet, LoadFromFileRaisesOrClears) {
  testsupport::TempDir dir;
  TLumenBitmap bmp8 = IndexedBitmap(4, 2);
  const std::vector<uint8_t> xyz = EncodeXyz(bmp8);
  // Chosen by content: an XYZ file named .bmp loads.
  testsupport::WriteFile(dir.path() / "a.bmp", std::string(xyz.begin(), xyz.end()));
  TLumenSheet s;
  s.SetAutoSize(true);
  s.LoadFromFile((dir.path() / "a.bmp").string(), TRaise::Yes);
  EXPECT_EQ(s.Width(), 4);
  EXPECT_EQ(s.Row(1)[3], 113);

  testsupport::WriteFile(dir.path() / "bad.png", "not an image at all");
  s.SetPaletteEntry(3, 1, 1, 1);
  s.LoadFromFile((dir.path() / "bad.png").string(), TRaise::No);
  EXPECT_EQ(s.Row(1)[3], 0);
  EXPECT_EQ(s.Palette()[3], TPaletteEntry{});
  EXPECT_THROW(s.LoadFromFile((dir.path() / "bad.png").string(), TRaise::Yes), EInvalidGraphic);
  EXPECT_ANY_THROW(s.LoadFromFile((dir.path() / "missing.png").string(), TRaise::Yes));
  s.LoadFromFile("", TRaise::Yes);  // an empty name loads nothing

  // A 24-bit image decodes but a sheet refuses it.
  TLumenBitmap rgb;
  rgb.Reset(24, 2, 2, "test");
  const std::vector<uint8_t> png = EncodePng(rgb);
  try {
    s.LoadFromMemory(png, TRaise::Yes);
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "画像フォーマットが不正です");
  }
  s.LoadFromMemory(xyz, TRaise::Yes);
  EXPECT_EQ(s.Row(0)[0], 100);
  s.LoadFromXyzMemory(xyz, TRaise::Yes);
  EXPECT_EQ(s.Row(1)[3], 113);
  const std::vector<uint8_t> bmp = EncodeBmp(bmp8);
  EXPECT_THROW(s.LoadFromXyzMemory(bmp, TRaise::Yes), EInvalidGraphic);
  s.LoadFromXyzMemory(bmp, TRaise::No);
  EXPECT_EQ(s.Row(1)[3], 0);
}

}  // namespace
}  // namespace gfx
