// The game font: 12-dot glyph tables generated at build time from the system's bitmap fonts
// (tools/fontgen), so the runtime needs no font files.
#pragma once

#include <cstdint>

namespace gamegfx::fontdata {

/// A 12×12 full-width face indexed by JIS X 0208 row and cell.
struct TGlyphFace {
  const uint16_t* CellIndex;  ///< 94 × 94 entries: 0 for no glyph, else 1 + glyph number
  const uint16_t* Rows;       ///< 12 words per glyph, bit 15 the leftmost pixel
  int GlyphCount;
};

/// Half-width glyphs by byte value (JIS X 0201: ASCII-like letters and half-width kana),
/// 12 rows of 6 pixels, bit 7 the leftmost.
extern const uint8_t kHalfWidthRows[256][12];
/// 1 where the font has a glyph for the byte.
extern const uint8_t kHalfWidthPresent[256];
extern const TGlyphFace kGothicFace;
extern const TGlyphFace kMinchoFace;
/// Drawn for characters the font lacks.
extern const uint16_t kFullWidthReplacement[12];
extern const uint8_t kHalfWidthReplacement[12];

}  // namespace gamegfx::fontdata
