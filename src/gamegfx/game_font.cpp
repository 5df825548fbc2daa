/*
 * Turns Shift-JIS characters into 12×12 glyph cells from the generated tables. Half-width rows are
 * shifted into the high byte so both widths share bit 15 as the leftmost pixel. Full-width pairs
 * map to JIS row and cell, which index the face's cell table, falling back to the gothic face and
 * then the replacement glyph.
 */
#include "gamegfx/game_font.h"

#include "gamegfx/font_data.h"
#include "platform/sjis.h"

namespace gamegfx {

TGlyphCell HalfWidthGlyph(uint8_t byte) {
  TGlyphCell g;
  if (byte < 0x20 || byte == 0x7F) return g;
  const uint8_t* rows = fontdata::kHalfWidthPresent[byte] ? fontdata::kHalfWidthRows[byte] : fontdata::kHalfWidthReplacement;
  for (int i = 0; i < 12; ++i) g.Rows[i] = uint16_t(rows[i] << 8);
  return g;
}

bool SjisToJis(uint8_t lead, uint8_t trail, int& row, int& cell) {
  // Example: lead 0x82, trail 0xA0 gives row 4, cell 2; below 0x80 no one is subtracted, above it
  // one is, closing the gap left by the excluded 0x7F.
  if (!platform::IsSjisLeadByte(lead) || !IsSjisTrailByte(trail)) return false;
  int s1 = lead >= 0xE0 ? lead - 0x40 : lead;  // 0x81-0xBC
  int pair = (s1 - 0x81) * 2;                     // two JIS rows per lead byte
  if (trail >= 0x9F) {
    row = pair + 2;
    cell = trail - 0x9E;
  } else {
    row = pair + 1;
    cell = trail - 0x3F - (trail >= 0x80 ? 1 : 0);
  }
  return row >= 1 && row <= 94 && cell >= 1 && cell <= 94;
}

TGlyphCell FullWidthGlyph(uint8_t lead, uint8_t trail, TFontFace face) {
  const fontdata::TGlyphFace& f = face == TFontFace::Mincho ? fontdata::kMinchoFace : fontdata::kGothicFace;
  TGlyphCell g;
  int row = 0, cell = 0;
  const uint16_t* rows = fontdata::kFullWidthReplacement;
  if (SjisToJis(lead, trail, row, cell)) {
    const size_t at = size_t((row - 1) * 94 + (cell - 1));
    if (uint16_t n = f.CellIndex[at]; n != 0) {
      rows = f.Rows + size_t(n - 1) * 12;
    } else if (uint16_t m = fontdata::kGothicFace.CellIndex[at]; m != 0) {
      // A mincho gap borrows the gothic glyph before falling back to the stand-in.
      rows = fontdata::kGothicFace.Rows + size_t(m - 1) * 12;
    }
  }
  for (int i = 0; i < 12; ++i) g.Rows[i] = rows[i];
  return g;
}

}  // namespace gamegfx
