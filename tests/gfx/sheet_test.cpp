/*
 * Checks the palette sheet in two halves. The first half covers how the 5-6-5 display palette is
 * rebuilt from the stored palette through the local and screen colour controls and a brightness:
 * first against worked cases, then against a step-by-step reference over every 5-6-5 colour, and
 * finally when a rebuild happens at all. The second half covers pixels: sizing, clearing, copies
 * and moves, hue shifts, rectangle queries and fills, drawing one sheet onto another, copying from
 * bitmaps, and loading from files and memory. The colour tests store both controls with
 * TRebuild::No and then call RebuildPalette once, so each check sees exactly one rebuild.
 */
#include "gfx/sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "gfx/image.h"
#include "support/test_paths.h"

namespace gfx {
namespace {

// Red goes in bits 11–15, green in 5–10 and blue in 0–4, with no masking: Pack(31, 63, 31) = 63488
// + 2016 + 31 = 0xFFFF, so a field out of range would spill into its neighbour.
uint16_t Pack(int r, int g, int b) { return uint16_t(r * 2048 + g * 32 + b); }

// One palette entry through both colour controls and the sheet's brightness.
TEST(ColorControl, RebuildPaletteFormulas) {
  struct Control {
    // Fields follow SetColor's argument order; 100 is the neutral tone and saturation, and a flash
    // strength of 0 shows no flash.
    int r = 100, g = 100, b = 100, s = 100, fr = 0, fg = 0, fb = 0, fs = 0;
  };
  struct Case {
    const char* name;
    TPaletteEntry entry;
    Control local, screen;
    int brightness;
    uint16_t expected;
  };
  // For example, {80, 0, 0} reduces to red 10; red tones 150 and 80 combine to 150 + 80 − 100 =
  // 130, which moves red 30 % of the way to 31: 10 + 30·21/100 = 16. A full flash gives green 2·31
  // = 62, never 63.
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
    // TRebuild::No only stores the values, so the single RebuildPalette below produces the checked
    // entry 7 on a fresh 1×1 sheet.
    sheet.LocalColor.SetColor(c.local.r, c.local.g, c.local.b, c.local.s, c.local.fr, c.local.fg,
                              c.local.fb, c.local.fs, TRebuild::No);
    sheet.ScreenColor.SetColor(c.screen.r, c.screen.g, c.screen.b, c.screen.s, c.screen.fr,
                               c.screen.fg, c.screen.fb, c.screen.fs, TRebuild::No);
    sheet.SetBrightness(c.brightness);
    sheet.RebuildPalette();
    EXPECT_EQ(sheet.DisplayPalette()[7], c.expected) << c.name;
  }
}

// The colour rule worked out one entry at a time, step by step, as the cases above state it.
uint16_t ReferenceColor(TPaletteEntry e, const int local[8], const int screen[8], int brightness) {
  // Above 100 a value moves toward top by (percent − 100) % of the gap, below 100 it scales down:
  // level(10, 130, 31) = 16, level(31, 50, 31) = 15.
  auto level = [](int c, int percent, int top) {
    if (percent > 100) return c + (percent - 100) * (top - c) / 100;
    if (percent < 100) return percent * c / 100;
    return c;
  };
  // Local and screen values add around 100 and are held to 0–200, summed in 64 bits so no int
  // input overflows; local 100 with screen 250 gives 200, with screen −40 gives 0.
  auto combine = [&](int k) { return int(std::clamp<int64_t>(int64_t(local[k]) + screen[k] - 100, 0, 200)); };
  const int lr = combine(0), lg = combine(1), lb = combine(2), ls = combine(3);
  // Channels are reduced to 5-6-5 before any control, so the dropped low bits never affect the
  // result.
  int r = e.Red / 8, g = e.Green / 4, b = e.Blue / 8;
  // Taken on the reduced values, green at its 6-bit scale: {200, 100, 50} → 25, 25, 6 → y = 156/10
  // = 15.
  const int y = (3 * r + 3 * g + b) / 10;
  if (ls < 100) {
    r = (y * (100 - ls) + ls * r) / 100;
    // Green mixes toward 2y because its field has one more bit than red and blue.
    g = ((100 - ls) * 2 * y + ls * g) / 100;
    b = (y * (100 - ls) + ls * b) / 100;
  } else if (ls > 100) {
    // h and l sum to 100; at saturation 200 red becomes 3r − 2y, twice its distance from gray
    // further out, then clamped to its field.
    const int h = 200 - ls, l = ls - 100;
    r = std::clamp((h * r + l * (3 * r - 2 * y)) / 100, 0, 31);
    g = std::clamp((h * g + l * (3 * g - 4 * y)) / 100, 0, 63);
    b = std::clamp((h * b + l * (3 * b - 2 * y)) / 100, 0, 31);
  }
  r = level(r, lr, 31);
  g = level(g, lg, 63);
  b = level(b, lb, 31);
  // The local flash is applied first and the screen flash over its result; strength is held to
  // 0–32, and 0 leaves the colour unchanged.
  for (const int* c : {local, screen}) {
    const int s = std::clamp(c[7], 0, 32);
    if (s <= 0) continue;
    r = (s * std::clamp(c[4], 0, 31) + (32 - s) * r) / 32;
    g = (s * 2 * std::clamp(c[5], 0, 31) + (32 - s) * g) / 32;
    b = (s * std::clamp(c[6], 0, 31) + (32 - s) * b) / 32;
  }
  // Brightness comes last through the same level rule; the final clamps keep each field inside its
  // bits before packing.
  const int bright = std::clamp(brightness, 0, 200);
  r = std::clamp(level(r, bright, 31), 0, 31);
  g = std::clamp(level(g, bright, 63), 0, 63);
  b = std::clamp(level(b, bright, 31), 0, 31);
  return Pack(r, g, b);
}

// Every colour a sheet can show (all 65,536 of 5-6-5, with the dropped low bits set in
// varying ways), under tones, saturations, flashes and brightnesses across their ranges.
TEST(ColorControl, EveryColourFollowsTheRuleUnderEverySetting) {
  struct Setting {
    int local[8], screen[8], brightness;
  };
  // Out-of-range values (tone 250 and −40, flash colours 40 and −3, strength 45) and brightness 0,
  // 1, 199 and 200 check that the sheet clamps where the reference does.
  const Setting settings[] = {
      {{100, 100, 100, 100, 0, 0, 0, 0}, {100, 100, 100, 100, 0, 0, 0, 0}, 100},
      {{120, 90, 80, 60, 31, 10, 0, 12}, {100, 110, 100, 100, 0, 0, 31, 6}, 70},
      {{0, 200, 37, 0, 0, 0, 0, 0}, {100, 100, 100, 100, 0, 0, 0, 0}, 100},
      {{100, 100, 100, 200, 0, 0, 0, 0}, {100, 100, 100, 100, 5, 31, 17, 32}, 100},
      {{163, 41, 199, 143, 0, 0, 0, 0}, {100, 100, 100, 27, 0, 0, 0, 0}, 133},
      {{100, 100, 100, 101, 9, 9, 9, 1}, {250, -40, 100, 99, 31, 31, 31, 31}, 1},
      {{50, 150, 100, 175, 40, -3, 12, 20}, {80, 80, 120, 100, 0, 31, 0, 45}, 199},
      {{100, 100, 100, 100, 0, 0, 0, 0}, {100, 100, 100, 100, 0, 0, 0, 0}, 0},
      {{100, 100, 100, 100, 0, 0, 0, 0}, {100, 100, 100, 100, 0, 0, 0, 0}, 200},
  };
  for (const Setting& set : settings) {
    TLumenSheet sheet(1, 1);
    sheet.LocalColor.SetColor(set.local[0], set.local[1], set.local[2], set.local[3], set.local[4], set.local[5],
                              set.local[6], set.local[7], TRebuild::No);
    sheet.ScreenColor.SetColor(set.screen[0], set.screen[1], set.screen[2], set.screen[3], set.screen[4], set.screen[5],
                               set.screen[6], set.screen[7], TRebuild::No);
    sheet.SetBrightness(set.brightness);
    // The 65,536 colours pass through 256 entries at a time, one rebuild per batch.
    for (int first = 0; first < 65536; first += 256) {
      for (int i = 0; i < 256; ++i) {
        // The shift by 29 keeps the top three bits of the unsigned product, 0–7, varying by
        // colour; it fills the bits the 5-6-5 reduction drops, keeping each byte at most 255, so
        // any use of those bits would show.
        const int c = first + i, low = c * 2654435761u >> 29;
        sheet.SetPaletteEntry(i, uint8_t((c >> 11) * 8 + low), uint8_t(((c >> 5) & 63) * 4 + (low & 3)),
                              uint8_t((c & 31) * 8 + (7 - low)));
      }
      sheet.RebuildPalette();
      for (int i = 0; i < 256; ++i) {
        const TPaletteEntry e = sheet.Palette()[size_t(i)];
        // ASSERT stops at the first mismatch; the message names the setting by its index in the
        // array and the colour.
        ASSERT_EQ(sheet.DisplayPalette()[size_t(i)], ReferenceColor(e, set.local, set.screen, set.brightness))
            << "setting " << &set - settings << ", colour " << first + i;
      }
    }
  }
}

TEST(ColorControl, RebuildsOnlyOnChangeAndWhenAsked) {
  TLumenSheet sheet;
  EXPECT_EQ(sheet.LocalColor.Red(), 100);
  EXPECT_EQ(sheet.LocalColor.FlashStrength(), 0);
  // SetPaletteEntry alone leaves DisplayPalette untouched, so entry 1 reads 0 until a rebuild
  // runs.
  sheet.SetPaletteEntry(1, 255, 255, 255);
  // Same values: nothing is stored, so nothing is rebuilt.
  sheet.LocalColor.SetTone(100, 100, 100, 100);
  EXPECT_EQ(sheet.DisplayPalette()[1], 0);
  sheet.LocalColor.SetTone(50, 100, 100, 100, TRebuild::No);
  EXPECT_EQ(sheet.LocalColor.Red(), 50);
  EXPECT_EQ(sheet.DisplayPalette()[1], 0);
  // SetFlash rebuilds by default, so the display now reflects both the red 50 stored earlier and
  // this flash.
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
  // Entry 0 keeps its red, gray has no hue and stays as it is, and blue at 240° wraps past 360 to
  // red.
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
  // y·16 + x fits a byte only for sheets up to 16×16; for example, Row(1)[2] holds 18.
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
  // Copy and move each bind their controls to their own sheet, so ResetColor on the copy rebuilds
  // only the copy's display.
  TLumenSheet copy = a;
  TLumenSheet moved = std::move(a);
  // Each control rebuilds its own sheet's palette.
  copy.LocalColor.ResetColor();
  EXPECT_EQ(copy.DisplayPalette()[17], 0xFFFF);
  EXPECT_EQ(moved.LocalColor.Red(), 50);
  moved.LocalColor.SetTone(0, 100, 100, 100);
  // Red tone 0 turns white 255, 255, 255 into 0, 63, 31.
  EXPECT_EQ(moved.DisplayPalette()[17], Pack(0, 63, 31));
  EXPECT_EQ(copy.DisplayPalette()[17], 0xFFFF);
  EXPECT_EQ(moved.Row(1)[1], 17);
  EXPECT_EQ(a.Width(), 0);
}

TEST(Sheet, RectQueriesAndEdits) {
  TLumenSheet s = Numbered(4, 4);
  s.MirrorHorizontally();
  // Mirroring reverses each row: 16 17 18 19 becomes 19 18 17 16.
  EXPECT_EQ(s.Row(1)[0], 19);
  EXPECT_EQ(s.Row(1)[3], 16);
  // Clipped to the sheet, this fill zeroes the top-left 2×2 block, as the next check confirms.
  s.FillIndex(TRect{-1, -1, 2, 2}, 0);
  EXPECT_TRUE(s.RectAllTransparent(Bounds(0, 0, 2, 2)));
  EXPECT_TRUE(s.RectAllTransparent(Bounds(-5, -5, 7, 7)));
  // Row 0, column 2 holds 1 after mirroring, so the wider rectangle is not all index 0.
  EXPECT_FALSE(s.RectAllTransparent(Bounds(0, 0, 3, 2)));
  EXPECT_TRUE(s.RectAllOpaque(Bounds(2, 2, 9, 9)));
  EXPECT_FALSE(s.RectAllOpaque(Bounds(1, 1, 2, 2)));
  EXPECT_TRUE(s.RectAllOpaque(TRect{}));
  EXPECT_TRUE(s.RectAllTransparent(TRect{}));
  s.FillIndex(Bounds(2, 0, 2, 2), 9);
  s.FillIndex(Bounds(2, 2, 2, 2), 9);
  // RectsEqual compares the pixels of two same-sized rectangles; a size mismatch or a rectangle
  // leaving the sheet compares unequal instead of being clipped.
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
  // At x = −1 the source's first column falls off the left edge: dst (0, 2) gets src (1, 0) = 1,
  // dst (2, 3) gets src (3, 1) = 19, and row 1 is untouched.
  dst.DrawSheet(-1, 2, src, Bounds(0, 0, 4, 4));
  EXPECT_EQ(dst.Row(2)[0], 1);
  EXPECT_EQ(dst.Row(3)[2], 19);
  EXPECT_EQ(dst.Row(1)[0], 200);
  // Both source pixels of the next draw are now index 0, and with transparency on, both are
  // skipped.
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
  // Position 3 ending as 2 shows the source is read as it was before the draw; copying left to
  // right in place would already have put 1 there.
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
  // The offset is where reading starts in the bitmap: sheet (0, 0) takes bitmap (1, 1) = 111, and
  // the bitmap's palette comes along and is rebuilt, so entry 101 shows white.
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
  // With TRaise::No, a file that does not decode clears the sheet (pixels and the entry set just
  // above alike) instead of throwing.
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
  // LoadFromXyzMemory takes only XYZ data: valid BMP bytes throw with TRaise::Yes and clear the
  // sheet with TRaise::No.
  EXPECT_THROW(s.LoadFromXyzMemory(bmp, TRaise::Yes), EInvalidGraphic);
  s.LoadFromXyzMemory(bmp, TRaise::No);
  EXPECT_EQ(s.Row(1)[3], 0);
}

}  // namespace
}  // namespace gfx
