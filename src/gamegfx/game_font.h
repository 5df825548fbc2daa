// The game font: Shift-JIS characters to 12×12 glyph cells.
#pragma once

#include <cstdint>

namespace gamegfx {

/// A glyph cell: 12 rows, bit 15 the leftmost pixel.
struct TGlyphCell {
  uint16_t Rows[12] = {};
};

enum class TFontFace : bool { Gothic, Mincho };

/// The glyph of a one-byte character (half-width, 6 pixels). Control bytes are blank; bytes
/// the font lacks get a visible stand-in.
TGlyphCell HalfWidthGlyph(uint8_t byte);
/// The glyph of a two-byte character (full-width, 12 pixels). Characters the font lacks
/// (code page 932 extensions, user-defined characters, invalid pairs) get the stand-in mark.
TGlyphCell FullWidthGlyph(uint8_t lead, uint8_t trail, TFontFace face);
/// True for a byte that may follow a lead byte.
constexpr bool IsSjisTrailByte(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
/// JIS X 0208 row and cell (1-94 each) of a two-byte character; false when it has none.
bool SjisToJis(uint8_t lead, uint8_t trail, int& row, int& cell);

}  // namespace gamegfx
