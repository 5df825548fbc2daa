// Reads X11 PCF bitmap fonts (plain or gzip-compressed) into glyph cells.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <vector>

namespace fontgen {

/// A damaged or unsupported font file.
class EPcfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One glyph as the font stores it: ink box relative to the origin on the baseline,
/// and its rows as MSB-first bytes of Stride bytes each.
struct TPcfGlyph {
  int LeftBearing = 0, RightBearing = 0, Advance = 0, Ascent = 0, Descent = 0;
  int Stride = 0;
  std::vector<uint8_t> Rows;  ///< (Ascent + Descent) × Stride bytes

  bool Bit(int x, int y) const {
    if (x < 0 || y < 0 || x >= RightBearing - LeftBearing || y >= Ascent + Descent) return false;
    return (Rows[size_t(y) * size_t(Stride) + size_t(x / 8)] >> (7 - x % 8)) & 1;
  }
};

struct TPcfFont {
  int FontAscent = 0, FontDescent = 0;
  /// Glyphs by encoding: byte1 × 256 + byte2 (byte1 is 0 for one-byte fonts).
  std::map<uint32_t, TPcfGlyph> Glyphs;
};

/// Undoes gzip compression; bytes that are not gzip come back unchanged.
/// Output beyond maxBytes raises EPcfError.
std::vector<uint8_t> MaybeGunzip(std::span<const uint8_t> bytes, size_t maxBytes = size_t(64) << 20);

/// Decodes a PCF font. Every offset, count and size is checked against the data.
TPcfFont ReadPcf(std::span<const uint8_t> bytes);

/// Renders a glyph into a cell `width` pixels wide and FontAscent + FontDescent rows high,
/// the baseline FontAscent rows down: one 16-bit word per row, bit 15 the leftmost pixel.
/// Ink outside the cell is cut away.
std::vector<uint16_t> RenderCell(const TPcfFont& font, const TPcfGlyph& glyph, int width, int height);

}  // namespace fontgen
