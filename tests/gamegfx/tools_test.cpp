// The build tools behind the game graphics: the PCF font reader of the font generator and
// the picture text of pixtool.
#include <gtest/gtest.h>

#include "pcf_reader.h"
#include "pixtext.h"
#include "support/test_paths.h"

namespace {

// Copies the string's chars into bytes one for one, so embedded zero bytes are kept.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Reads a seed file from the fuzz corpus directory under the source tree.
std::vector<uint8_t> Seed(const std::string& name) {
  return Bytes(testsupport::ReadFile(testsupport::SourceDir() / "fuzz/corpus/gamegfx_pcf" / name));
}

TEST(PcfReader, ReadsGlyphsOfAPlainAndAGzippedFont) {
  // Both files go through MaybeGunzip, so the plain one must come out unchanged for the same
  // checks to pass.
  for (const char* name : {"tiny.pcf", "tiny.pcf.gz"}) {
    const std::vector<uint8_t> raw = Seed(name);
    fontgen::TPcfFont font = fontgen::ReadPcf(fontgen::MaybeGunzip(raw));
    EXPECT_EQ(font.FontAscent, 10);
    EXPECT_EQ(font.FontDescent, 2);
    ASSERT_EQ(font.Glyphs.size(), 2u) << name;  // code 0x43 has no glyph
    const fontgen::TPcfGlyph& a = font.Glyphs.at(0x41);
    EXPECT_EQ(a.RightBearing - a.LeftBearing, 6);
    const std::vector<uint16_t> cell = fontgen::RenderCell(font, a, 6, 12);
    // Cell rows put the leftmost pixel in bit 15: 0xFC00 sets columns 0-5, and 0x8400 (bits 15 and
    // 10) sets only columns 0 and 5.
    EXPECT_EQ(cell[0], 0xFC00);
    EXPECT_EQ(cell[1], 0x8400);
    // Row 11 is the last of the 12 rows; 0x7800 inks columns 1-4.
    EXPECT_EQ(fontgen::RenderCell(font, font.Glyphs.at(0x42), 6, 12)[11], 0x7800);
  }
}

TEST(PcfReader, DamagedFontsRaise) {
  std::vector<uint8_t> good = Seed("tiny.pcf");
  // Empty input, four bytes with nothing after them, a truncated seed, and the good font missing
  // its last 10 bytes.
  std::vector<std::vector<uint8_t>> bad = {{}, Bytes("\x01" "fcp"), Seed("truncated.pcf"),
                                           std::vector<uint8_t>(good.begin(), good.end() - 10)};
  // A table offset past the end.
  std::vector<uint8_t> offset = good;
  offset[20] = 0xFF;
  offset[21] = 0xFF;
  // Apart from those two bytes the file is intact, so only the offset check can reject it.
  bad.push_back(offset);
  for (const auto& b : bad) EXPECT_THROW(fontgen::ReadPcf(b), fontgen::EPcfError);
  std::vector<uint8_t> gz = Seed("tiny.pcf.gz");
  // Halving the compressed stream must make MaybeGunzip fail with EPcfError.
  gz.resize(gz.size() / 2);
  EXPECT_THROW(fontgen::MaybeGunzip(gz), fontgen::EPcfError);
}

TEST(PixText, DrawsEveryStatement) {
  // Worked trace: "fill o" sets index 3 everywhere; the blank line inside the pixel block skips
  // row 1; "mirror 2 2 3 1 2 3" copies row 2's 0,9,9 from x 2-4 reversed to (2, 3); "frame 5 0 1 3
  // ." clears column 5 in rows 0-2.
  gfx::TLumenBitmap b = pixtool::ParsePixText(
      "# a test picture\n"
      "size 6 4\r\n"
      "color . 0 #000000\n"
      "color # 9 #FF8000\n"
      "color o 3 #0000FF\n"
      "index 200 #010203\n"
      "fill o\n"
      "rect -1 -1 2 2 #\n"
      "pixels 2 0\n"
      "#.#\n"
      "\n"
      ".##\n"
      "end\n"
      "mirror 2 2 3 1 2 3\n"
      "frame 5 0 1 3 .\n");
  ASSERT_EQ(b.Width(), 6);
  ASSERT_EQ(b.Height(), 4);
  EXPECT_EQ(b.BitsPerPixel(), 8);
  const char* expect[] = {"939090", "333330", "330990", "339903"};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      const char e = expect[y][x];
      EXPECT_EQ(b.Row(y)[x], e - '0') << x << "," << y;
    }
  EXPECT_EQ(b.Palette()[9], (gfx::TPaletteEntry{0xFF, 0x80, 0x00}));
  // "index" sets a palette entry without binding a symbol.
  EXPECT_EQ(b.Palette()[200], (gfx::TPaletteEntry{1, 2, 3}));
}

TEST(PixText, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Line numbers count from 1; a missing "end" is reported one line past the last line.
  for (const Case& c : {Case{"", "line 1: no \"size\" line"}, Case{"fill x\n", "line 1: \"size\" must come first"},
                        Case{"size 2 2\nfill x\n", "line 2: symbol without a colour: 'x'"},
                        Case{"size 0 2\n", "line 1: number out of range: 0"},
                        Case{"size 2 2\ncolor x 1 red\n", "line 2: a colour is written #RRGGBB"},
                        Case{"size 2 2\ncolor x 1 #000000\npixels 0 0\nxxx\nend\n", "line 4: pixel outside the picture"},
                        Case{"size 2 2\npixels 0 0\n", "line 3: pixel block without \"end\""},
                        Case{"size 2 2\ncopy 1 1 2 2 0 0\n", "line 2: source rectangle outside the picture"},
                        Case{"size 2 2\nblur 3\n", "line 2: unknown word: blur"},
                        Case{"size 2 2\nrect 1 1\n", "line 2: \"rect\" takes 5 values"}}) {
    try {
      pixtool::ParsePixText(c.text);
      // Reached only when ParsePixText returns without throwing.
      ADD_FAILURE() << c.text;
    } catch (const pixtool::EPixTextError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
