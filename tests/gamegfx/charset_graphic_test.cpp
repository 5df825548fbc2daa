#include "gamegfx/charset_graphic.h"

#include <gtest/gtest.h>

#include "gamegfx_fixtures.h"

namespace {

using gamegfx::TLcfCharSetGraphic;

void Checker(gfx::TLumenBoard& board) {
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x) board.Row(y)[x] = ((x / 4 + y / 4) % 2) ? 0x8410 : 0xC618;
}

/// One 5-6-5 pixel drawn at an opacity over another, as the board blends.
uint16_t Blend(uint16_t src, uint16_t dst, int opacity) {
  const int h = opacity + 1, k = 257 - h;
  auto ch = [&](int shift, int mask) { return ((h * ((src >> shift) & mask) + k * ((dst >> shift) & mask)) / 256) << shift; };
  return uint16_t(ch(11, 31) | ch(5, 63) | ch(0, 31));
}

struct CharWorld {
  gfxtest::TGameFolder folder;
  TLcfCharSetGraphic chars;
  int slot = -1;
  CharWorld() {
    folder.Put("CharSet", "Hero", gfxtest::CharSetBitmap());
    chars.Transparent = true;
    slot = chars.AcquireCharSet("Hero");
  }
};

TEST(CharSetGraphic, EveryCharacterPatternAndDirection) {
  CharWorld w;
  gfx::TLumenBoard board(418, 274);
  Checker(board);
  for (int c = 0; c < 8; ++c)
    for (int d = 0; d < 4; ++d)
      for (int p = 0; p < 4; ++p)
        w.chars.DrawCharacter(board, 14 + (c % 4) * 104 + 26 * p, 34 + (c / 4) * 136 + 34 * d, w.slot, c, d, p, 0);
  gfxtest::ExpectGolden(board, "gamegfx", "characters");
}

TEST(CharSetGraphic, BushModesTranslucencyAndGray) {
  CharWorld w;
  gfx::TLumenBoard board(4 * 28 + 4, 4 * 36 + 4);
  Checker(board);
  for (int mode = 0; mode < 4; ++mode) {
    const int x = 16 + 28 * mode;
    w.chars.DrawCharacter(board, x, 36, w.slot, 1, 2, 1, mode);
    w.chars.Translucency = 3;
    w.chars.DrawCharacter(board, x, 72, w.slot, 1, 2, 1, mode);
    w.chars.Translucency = 0;
    w.chars.Gray = true;
    w.chars.DrawCharacter(board, x, 108, w.slot, 1, 2, 1, mode);
    // Gray keeps the screen tone's channel levels.
    w.chars.CharSetSheet(w.slot).ScreenColor.SetTone(160, 100, 60, 100);
    w.chars.DrawCharacter(board, x, 144, w.slot, 1, 2, 1, mode);
    w.chars.CharSetSheet(w.slot).ScreenColor.ResetColor();
    w.chars.Gray = false;
  }
  gfxtest::ExpectGolden(board, "gamegfx", "character_modes");
}

TEST(CharSetGraphic, OpacityOfEachModeAndFrameChoice) {
  CharWorld w;
  gfx::TLumenSheet& sheet = w.chars.CharSetSheet(w.slot);
  // Character 0, direction 2, pattern 1: the body pixel at frame row 20 and the leg at row 27.
  const int left = 24, top = 64;
  const uint16_t body = sheet.DisplayPalette()[sheet.Row(top + 20)[left + 12]];
  const uint16_t legs = sheet.DisplayPalette()[sheet.Row(top + 27)[left + 8]];
  const uint16_t back = 0xFFFF;
  struct Case {
    int level, mode, bodyOpacity, legOpacity;
  };
  for (const Case& c : {Case{0, 0, 255, 255}, Case{1, 0, 225, 225}, Case{0, 1, 255, 127}, Case{0, 2, 127, 127},
                        Case{0, 3, 127, 127}, Case{2, 1, 195, 97}}) {
    gfx::TLumenBoard board(24, 32);
    board.FillRectColor(board.BoundsRect(), 255, 255, 255);
    w.chars.Translucency = c.level;
    w.chars.DrawCharacter(board, 12, 32, w.slot, 0, 2, 1, c.mode);
    auto expect = [&](uint16_t src, int opacity) { return opacity >= 255 ? src : Blend(src, back, opacity); };
    EXPECT_EQ(board.Row(20)[12], expect(body, c.bodyOpacity)) << c.level << " " << c.mode;
    EXPECT_EQ(board.Row(27)[8], expect(legs, c.legOpacity)) << c.level << " " << c.mode;
    EXPECT_EQ(sheet.Opacity(), 255);
  }
  w.chars.Translucency = 0;
  // Pattern 3 is pattern 1; an unknown direction is "up"; other modes and slots draw nothing.
  gfx::TLumenBoard a(24, 32), b(24, 32);
  w.chars.DrawCharacter(a, 12, 32, w.slot, 5, 1, 3, 0);
  w.chars.DrawCharacter(b, 12, 32, w.slot, 5, 1, 1, 0);
  EXPECT_TRUE(std::equal(a.Pixels(), a.Pixels() + 24 * 32, b.Pixels()));
  w.chars.DrawCharacter(a, 12, 32, w.slot, 5, 9, 0, 0);
  w.chars.DrawCharacter(b, 12, 32, w.slot, 5, 0, 0, 0);
  EXPECT_TRUE(std::equal(a.Pixels(), a.Pixels() + 24 * 32, b.Pixels()));
  gfx::TLumenBoard empty(24, 32);
  for (auto [slot, mode, c] : {std::tuple{w.slot, 4, 0}, {w.slot, -1, 0}, {7, 0, 0}, {-1, 0, 0}}) {
    w.chars.DrawCharacter(empty, 12, 32, slot, c, 0, 0, mode);
    EXPECT_TRUE(std::all_of(empty.Pixels(), empty.Pixels() + 24 * 32, [](uint16_t p) { return p == 0; }));
  }
  // Character numbers outside 0-7 stay inside the picture.
  w.chars.DrawCharacter(empty, 12, 32, w.slot, -3, 0, 0, 0);
  w.chars.DrawCharacter(empty, 12, 32, w.slot, 1000, 0, 0, 0);
  EXPECT_THROW(w.chars.CharSetSheet(3), std::out_of_range);
}

TEST(CharSetGraphic, CacheKeepsOneSheetPerNameAndTrimsOldestUnused) {
  CharWorld w;
  // Acquiring again gives the same slot and does not read the file again.
  gfx::TLumenBitmap blank;
  blank.Reset(8, 288, 256, "x");
  w.folder.Put("CharSet", "Hero", blank);
  EXPECT_EQ(w.chars.AcquireCharSet("Hero"), w.slot);
  EXPECT_NE(w.chars.CharSetSheet(w.slot).Row(80)[36], 0);
  EXPECT_EQ(w.chars.FindCharSet("Hero"), 0);
  EXPECT_EQ(w.chars.FindCharSet("hero"), -1);
  // A picture that does not load leaves no slot behind.
  EXPECT_THROW(w.chars.AcquireCharSet("Nobody"), std::exception);
  EXPECT_EQ(w.chars.Count(), 1);

  auto names = [&] {
    std::vector<std::string> v;
    for (int i = 0; i < w.chars.Count(); ++i) v.push_back(w.chars.Name(i));
    return v;
  };
  auto name = [](int i) { return "C" + std::to_string(i); };
  w.chars.ClearCache();
  for (int i = 0; i < 25; ++i) w.folder.Put("CharSet", name(i), blank);
  // A map using 25 pictures, then a map using the last 15 of them: the unused ones are
  // dropped from the front until fewer than 20 remain.
  for (int i = 0; i < 25; ++i) w.chars.AcquireCharSet(name(i));
  w.chars.ClearUsedMarks();
  for (int i = 10; i < 25; ++i) w.chars.AcquireCharSet(name(i));
  w.chars.TrimCache();
  ASSERT_EQ(w.chars.Count(), 19);
  EXPECT_EQ(w.chars.Name(0), "C6");
  EXPECT_FALSE(w.chars.Used(0));
  EXPECT_EQ(w.chars.Name(4), "C10");
  // The last slot is never trimmed, even when unused.
  w.chars.ClearCache();
  for (int i = 0; i < 20; ++i) w.chars.AcquireCharSet(name(i));
  w.chars.ClearUsedMarks();
  for (int i = 0; i < 19; ++i) w.chars.AcquireCharSet(name(i));
  w.chars.TrimCache();
  EXPECT_EQ(w.chars.Count(), 20);
  // Everything unused: only what brings the cache below 20 goes.
  w.chars.ClearUsedMarks();
  w.chars.AcquireCharSet(name(20));
  w.chars.TrimCache();
  EXPECT_EQ(names().front(), "C2");
  EXPECT_EQ(w.chars.Count(), 19);
}

}  // namespace
