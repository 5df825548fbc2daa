#include "gamegfx/system_graphic.h"

#include <gtest/gtest.h>

#include <set>

#include "gamegfx/font_data.h"
#include "gamegfx_fixtures.h"
#include "platform/sjis.h"

namespace {

using gamegfx::TLcfSystemGraphic;

std::string Sjis(const std::string& utf8) {
  auto s = platform::Utf8ToSjis(utf8);
  EXPECT_TRUE(s.has_value()) << utf8;
  return s.value_or("");
}

struct SystemWorld {
  gfxtest::TGameFolder folder;
  TLcfSystemGraphic sys;
  SystemWorld() {
    folder.Put("System", "Blue", gfxtest::SystemBitmap());
    sys.LoadSystemGraphic("Blue");
  }
  /// A sheet on the system graphic's palette.
  gfx::TLumenSheet Sheet(int w, int h, uint8_t fill) {
    gfx::TLumenSheet s(w, h);
    for (int i = 0; i < 256; ++i) {
      const auto& e = sys.SystemSheet().Palette()[size_t(i)];
      s.SetPaletteEntry(i, e.Red, e.Green, e.Blue);
    }
    s.RebuildPalette();
    s.FillIndex(s.BoundsRect(), fill);
    return s;
  }
};

TEST(SystemGraphic, WindowsCursorsArrowsTimerShadowAndIcons) {
  SystemWorld w;
  gfx::TLumenSheet sheet = w.Sheet(320, 200, 52);
  w.sys.SetBackgroundTiled(true);
  w.sys.DrawWindowBackground(sheet, 4, 4, 96, 64);
  w.sys.DrawWindowBackground(sheet, 104, 4, 61, 37);
  w.sys.SetBackgroundTiled(false);
  w.sys.DrawWindowBackground(sheet, 170, 4, 96, 64);
  w.sys.DrawWindowBackground(sheet, 104, 48, 61, 37);
  // 8×8 gets background and corners, 7×7 background only.
  w.sys.DrawWindowBackground(sheet, 270, 4, 8, 8);
  w.sys.DrawWindowBackground(sheet, 282, 4, 7, 7);
  w.sys.DrawWindowBackground(sheet, 292, 4, 24, 17);
  // Cursor frames 0 and 1, at several sizes; below 8 pixels nothing.
  w.sys.DrawWindowBackground(sheet, 4, 90, 312, 72);
  for (int f = 0; f < 2; ++f) {
    w.sys.DrawCursor(sheet, gfx::Bounds(12, 98 + 24 * f, 120, 16), f);
    w.sys.DrawCursor(sheet, gfx::Bounds(140, 98 + 24 * f, 37, 21), f);
    w.sys.DrawCursor(sheet, gfx::Bounds(190, 98 + 24 * f, 8, 8), f);
    w.sys.DrawCursor(sheet, gfx::Bounds(210, 98 + 24 * f, 7, 7), f);
    w.sys.DrawCursor(sheet, gfx::Bounds(230 + 44 * f, 98, 40 - 4 * f, 40), f);
  }
  gfx::TLumenBoard board(320, 240);
  board.DrawSheet(0, 0, sheet, sheet.BoundsRect());
  // Onto the screen: arrows, timer, airship shadow at two strengths, the sixteen icons.
  w.sys.DrawScrollUp(board, 8, 204);
  w.sys.DrawScrollDown(board, 28, 204);
  w.sys.DrawTimer(board, 52, 200, 3599);        // 00:59 with the colon
  w.sys.DrawTimer(board, 100, 200, 3600);       // 01:00 without
  w.sys.DrawTimer(board, 148, 200, 100 * 3600 + 30);  // "100:00": the first five positions, a colon among them
  w.sys.DrawAirshipShadow(board, 200, 200, 1020);
  w.sys.DrawAirshipShadow(board, 220, 200, 512);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) w.sys.DrawSmallIcon(board, 244 + 10 * c, 196 + 10 * r, c, r);
  w.sys.DrawSmallIcon(board, 290, 196, 4, 0);  // outside the icon area: nothing
  gfxtest::ExpectGolden(board, "gamegfx", "system_graphic");
  EXPECT_EQ(w.sys.SystemSheet().Opacity(), 255);
  EXPECT_EQ(w.sys.BackgroundColor(), (gfx::TPaletteEntry{0x20, 0x30, 0x48}));
  EXPECT_EQ(w.sys.ShadowIndex(), 11);
}

TEST(SystemGraphic, TextColoursShadowExFontMarginAndScripts) {
  SystemWorld w;
  gfx::TLumenSheet sheet = w.Sheet(320, 240, 2);
  for (int c = 0; c < 20; ++c) w.sys.DrawText(sheet, 4 + 30 * (c % 10), 2 + 14 * (c / 10), "Ab" + std::to_string(c), c);
  w.sys.DrawText(sheet, 4, 30, "$A$B$C$D$E$F$G$H$I$J$K$L$M$N$O$P$Q$R$S$T$U$V$W$X$Y$Z", 0);
  w.sys.DrawText(sheet, 4, 44, "$a$b$c$d$e$f$g$h$i$j$k$l$m$n$o$p$q$r$s$t$u$v$w$x$y$z", 0);
  w.sys.DrawText(sheet, 4, 58, "$$100 $1 A\x01" "B\x01\x01" "C 5$", 0);
  w.sys.DrawText(sheet, 4, 72, Sjis("HP 120/150 ＭＰ ３０ Lv.7 ｶﾅ"), 1);
  w.sys.DrawText(sheet, 4, 86, Sjis("勇者は古い城の扉を開けた。"), 0);
  w.sys.DrawText(sheet, 4, 100, Sjis("ｺﾝﾆﾁﾊ ｾｶｲ! ｱｲｳｴｵ ﾊﾟﾋﾟﾌﾟ"), 2);
  // Characters the font lacks: NEC specials, IBM extensions, user-defined, a broken pair.
  w.sys.DrawText(sheet, 4, 114, "X\x87\x40\xFA\x40\xF0\x40" "Y\x82\x20Z\x82", 0);
  w.sys.SetMincho(true);
  w.sys.DrawText(sheet, 4, 128, Sjis("勇者は古い城の扉を開けた。"), 0);
  w.sys.SetMincho(false);
  // The right margin: a 66-pixel sheet takes four full-width characters, and a fifth only
  // when it is one of the hanging marks.
  gfx::TLumenSheet narrow = w.Sheet(66, 44, 3);
  w.sys.DrawText(narrow, 0, 0, Sjis("あいうえ。"), 0);
  w.sys.DrawText(narrow, 0, 14, Sjis("あいうえか"), 0);
  w.sys.DrawText(narrow, 0, 28, Sjis("abcdefghijk"), 0);
  sheet.DrawSheet(4, 150, narrow, narrow.BoundsRect());
  // Without a shadow index, text has no shadow; colours outside 0-19 are clamped.
  w.sys.SystemSheet().Row(32)[16] = 0;
  w.sys.DrawText(sheet, 80, 150, "No shadow", 0);
  w.sys.DrawText(sheet, 80, 164, "Clamped", 99);
  w.sys.DrawText(sheet, 80, 178, "Clamped", -7);
  // Pixels past the sheet's edges are cut away.
  w.sys.DrawText(sheet, -5, 228, Sjis("端の文字"), 0);
  w.sys.DrawText(sheet, 300, -6, Sjis("端"), 0);
  gfx::TLumenBoard board(320, 240);
  board.DrawSheet(0, 0, sheet, sheet.BoundsRect());
  gfxtest::ExpectGolden(board, "gamegfx", "text");
}

TEST(SystemGraphic, TextRulesByPixels) {
  SystemWorld w;
  auto draw = [&](const std::string& text, int colour, int width = 64) {
    gfx::TLumenSheet s = w.Sheet(width, 20, 0);
    w.sys.DrawText(s, 0, 0, text, colour);
    return std::vector<uint8_t>(s.Pixels(), s.Pixels() + width * 20);
  };
  // Colours outside 0-19 are clamped.
  EXPECT_EQ(draw("Ag", 25), draw("Ag", 19));
  EXPECT_EQ(draw("Ag", -3), draw("Ag", 0));
  EXPECT_NE(draw("Ag", 0), draw("Ag", 19));
  // A lead byte at the very end draws nothing and reads nothing past it.
  std::string cut = "A\x82";
  EXPECT_EQ(draw(cut, 0), draw("A", 0));
  EXPECT_EQ(TLcfSystemGraphic::TextWidth(cut), 12);
  // Widths: "$A" is one 12-pixel glyph, "$$" one dollar, 0x01 three pixels.
  struct Case {
    std::string text;
    int width;
  };
  for (const Case& c : {Case{"$A", 12}, Case{"$$", 6}, Case{"$", 6}, Case{"$1", 12}, Case{"\x01", 3},
                        Case{"\x82\xA0", 12}, Case{"\x82\x20", 12}, Case{"", 0}})
    EXPECT_EQ(TLcfSystemGraphic::TextWidth(c.text), c.width) << c.text;
  EXPECT_EQ(draw("$$", 0), draw("$", 0));
  EXPECT_NE(draw("$A", 0), draw("A", 0));
  // Text pixels come from the colour's cell; shadow pixels are the shadow index, never over ink.
  std::vector<uint8_t> px = draw("H", 0);
  int ink = 0, shadow = 0;
  for (uint8_t p : px) {
    if (p == 11) ++shadow;
    else if (p != 0) ++ink;
  }
  EXPECT_GT(ink, 10);
  EXPECT_GT(shadow, 0);
  // Where a glyph has ink, the text colour wins over the shadow of its neighbour.
  for (uint8_t c : {uint8_t('N'), uint8_t('W'), uint8_t('/')}) {
    px = draw(std::string(1, char(c)), 0);
    const gamegfx::TGlyphCell g = gamegfx::HalfWidthGlyph(c);
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j)
        if (g.Rows[i] & (0x8000 >> j)) {
          EXPECT_NE(px[size_t((i + 2) * 64 + j)], 11) << c << " " << j << "," << i;
        }
  }
  w.sys.SystemSheet().Row(32)[16] = 0;
  px = draw("H", 0);
  EXPECT_EQ(std::count(px.begin(), px.end(), 11), 0);
}

TEST(SystemGraphic, ExFontHoldsFiftyTwoDistinctPictograms) {
  TLcfSystemGraphic sys;
  const gfx::TLumenSheet& ex = sys.ExFontSheet();
  ASSERT_EQ(ex.Width(), 156);
  ASSERT_EQ(ex.Height(), 48);
  EXPECT_EQ(ex.Palette()[0], (gfx::TPaletteEntry{0, 0, 0}));
  EXPECT_EQ(ex.Palette()[255], (gfx::TPaletteEntry{255, 255, 255}));
  std::set<std::vector<uint8_t>> seen;
  for (int g = 0; g < 52; ++g) {
    std::vector<uint8_t> cell;
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j) cell.push_back(ex.Row(12 * (g / 13) + i)[12 * (g % 13) + j]);
    EXPECT_GT(std::count(cell.begin(), cell.end(), 255), 8) << g;
    EXPECT_TRUE(seen.insert(cell).second) << "glyph " << g << " repeats another";
  }
}

TEST(GameFont, ShiftJisToJisAndGlyphChoice) {
  struct Case {
    uint8_t lead, trail;
    bool ok;
    int row, cell;
  };
  for (const Case& c : {Case{0x81, 0x40, true, 1, 1}, Case{0x82, 0xA0, true, 4, 2}, Case{0x88, 0x9F, true, 16, 1},
                        Case{0x9F, 0xFC, true, 62, 94}, Case{0xE0, 0x40, true, 63, 1}, Case{0xEA, 0xA4, true, 84, 6},
                        Case{0xEF, 0xFC, true, 94, 94}, Case{0xF0, 0x40, false, 0, 0}, Case{0x82, 0x7F, false, 0, 0},
                        Case{0x82, 0x3F, false, 0, 0}, Case{0x41, 0x41, false, 0, 0}}) {
    int row = 0, cell = 0;
    EXPECT_EQ(gamegfx::SjisToJis(c.lead, c.trail, row, cell), c.ok) << int(c.lead) << " " << int(c.trail);
    if (c.ok) {
      EXPECT_EQ(row, c.row);
      EXPECT_EQ(cell, c.cell);
    }
  }
  auto same = [](const gamegfx::TGlyphCell& a, const uint16_t* rows) { return std::equal(a.Rows, a.Rows + 12, rows); };
  using gamegfx::TFontFace;
  const uint16_t* geta = gamegfx::fontdata::kFullWidthReplacement;
  EXPECT_FALSE(same(gamegfx::FullWidthGlyph(0x82, 0xA0, TFontFace::Gothic), geta));
  EXPECT_TRUE(same(gamegfx::FullWidthGlyph(0xF0, 0x40, TFontFace::Gothic), geta));
  EXPECT_TRUE(same(gamegfx::FullWidthGlyph(0xFA, 0x40, TFontFace::Mincho), geta));
  // Gothic and mincho differ for a kanji.
  auto g = gamegfx::FullWidthGlyph(0x8C, 0xC3, TFontFace::Gothic), m = gamegfx::FullWidthGlyph(0x8C, 0xC3, TFontFace::Mincho);
  EXPECT_FALSE(std::equal(g.Rows, g.Rows + 12, m.Rows));
  // Half-width: letters and kana have ink, control bytes are blank, unmapped bytes get the box.
  auto inked = [](const gamegfx::TGlyphCell& c) { return std::any_of(c.Rows, c.Rows + 12, [](uint16_t r) { return r; }); };
  EXPECT_TRUE(inked(gamegfx::HalfWidthGlyph('A')));
  EXPECT_TRUE(inked(gamegfx::HalfWidthGlyph(0xB1)));
  EXPECT_FALSE(inked(gamegfx::HalfWidthGlyph(' ')));
  EXPECT_FALSE(inked(gamegfx::HalfWidthGlyph(0x0A)));
  EXPECT_TRUE(inked(gamegfx::HalfWidthGlyph(0x80)));
  EXPECT_TRUE(inked(gamegfx::HalfWidthGlyph(0xFF)));
  // Half-width glyphs stay inside their 6 columns.
  for (int b = 0; b < 256; ++b)
    for (uint16_t r : gamegfx::HalfWidthGlyph(uint8_t(b)).Rows) EXPECT_EQ(r & 0x03FF, 0) << b;
}

}  // namespace
