/*
 * Draws pieces of a 160×80 palette picture from the System folder onto boards and sheets, and
 * paints Shift-JIS text with it. The constructor turns the built-in EXFONT picture into 52 one-bit
 * 12×12 glyph masks once. DrawText walks a string with NextChar and takes each mask from those
 * glyphs, the full-width font or the half-width font. PaintGlyph then fills the mask with a colour
 * pattern cut from the system picture, and TextWidth repeats DrawText's pen steps without drawing.
 * Every draw reads the one shared System_ sheet, so most methods first make it transparent, and
 * DrawAirshipShadow puts its opacity back afterwards.
 */
#include "gamegfx/system_graphic.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "platform/sjis.h"
#include "shell/file_lookup.h"

namespace gamegfx {

// The EXFONT picture, drawn by pixtool from exfont.txt at build time.
extern const uint8_t kExFontBitmap[];
extern const size_t kExFontBitmapSize;

namespace {

// The EXFONT picture holds 13 columns by 4 rows of 12×12 glyphs: 156 = 13·12 and 48 = 4·12.
constexpr int kExFontWidth = 156;
constexpr int kExFontHeight = 48;

/// The EXFONT glyph number of a letter: "A"-"Z" 0-25, "a"-"z" 26-51; -1 otherwise.
int ExFontIndex(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return 26 + (c - 'a');
  return -1;
}

/// One character of a text, as DrawText walks it.
struct TTextChar {
  size_t Bytes = 1;   ///< bytes consumed
  int Cells = 1;      ///< half-width cells: 1 or 2
  int ExFont = -1;    ///< EXFONT glyph, or -1
  bool Step = false;  ///< byte 0x01: move 3 pixels, draw nothing
  bool Blank = false; ///< a lead byte without its trail: draws nothing
  uint8_t Lead = 0, Trail = 0;
};

// Reads the character starting at byte i, which must be below text.size(). The tests run in order,
// so 0x01 wins over everything. A "$" followed by neither a letter nor a second "$" goes on to the
// lead-byte test and otherwise becomes a plain one-cell byte.
TTextChar NextChar(const std::string& text, size_t i) {
  TTextChar c;
  const uint8_t b = uint8_t(text[i]);
  // At the text's last byte next is 0, so a trailing "$" or lead byte is read on its own and
  // text[i + 1] is never touched.
  const bool more = i + 1 < text.size();
  const uint8_t next = more ? uint8_t(text[i + 1]) : 0;
  c.Lead = b;
  if (b == 0x01) {
    c.Step = true;
  } else if (b == '$' && more && ExFontIndex(next) >= 0) {
    c.Bytes = 2;
    c.Cells = 2;
    c.ExFont = ExFontIndex(next);
  } else if (b == '$' && more && next == '$') {
    c.Bytes = 2;  // one dollar sign, one cell wide
  } else if (platform::IsSjisLeadByte(b)) {
    if (more && IsSjisTrailByte(next)) {
      c.Bytes = 2;
      c.Cells = 2;
      c.Trail = next;
    } else {
      // The lead byte of a broken pair, or the text's last byte: a blank cell, and the
      // next byte is read on its own.
      c.Blank = true;
    }
  }
  return c;
}

// Only a full-width pair with lead 0x81 and trail 0x41-0x44 may hang; these are the four marks the
// header lists.
bool IsHangingMark(const TTextChar& c) { return c.Lead == 0x81 && c.Trail >= 0x41 && c.Trail <= 0x44; }

}  // namespace

TLcfSystemGraphic::TLcfSystemGraphic() {
  System_.SetSize(kSheetWidth, kSheetHeight);
  ExFont_.SetSize(kExFontWidth, kExFontHeight);
  ExFont_.LoadFromMemory(std::span<const uint8_t>(kExFontBitmap, kExFontBitmapSize), gfx::TRaise::Yes);
  // A glyph pixel is ink when its colour is not black on the 16-bit glyph board.
  for (int g = 0; g < 52; ++g) {
    // Glyph g sits in column g mod 13 and row g div 13. For example g = 27 ("b") starts at (12,
    // 24).
    const int gx = 12 * (g % 13), gy = 12 * (g / 13);
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j) {
        const gfx::TPaletteEntry& e = ExFont_.Palette()[ExFont_.Row(gy + i)[gx + j]];
        // Bit 15 is the glyph's leftmost column, so column j is 0x8000 >> j and the low four bits
        // stay clear.
        if (gfx::Rgb565(e.Red, e.Green, e.Blue) != 0) ExGlyphs_[size_t(g)].Rows[i] |= uint16_t(0x8000u >> j);
      }
  }
}

void TLcfSystemGraphic::LoadSystemGraphic(const std::string& name) {
  // Clearing the name first means a load that raises leaves Name() empty rather than naming a
  // picture that did not load.
  Name_.clear();
  System_.SetSize(kSheetWidth, kSheetHeight);
  System_.LoadFromFile(shell::FindMediaFile(name, "System", shell::MediaKind::Image), gfx::TRaise::Yes);
  Name_ = name;
}

gfx::TPaletteEntry TLcfSystemGraphic::BackgroundColor() const { return System_.Palette()[System_.Row(32)[0]]; }

uint8_t TLcfSystemGraphic::ShadowIndex() const { return System_.Row(32)[16]; }

void TLcfSystemGraphic::DrawScrollUp(gfx::TLumenBoard& board, int x, int y) {
  System_.SetTransparent(true);
  board.DrawSheet(x, y, System_, gfx::Bounds(40, 8, 16, 8));
}

void TLcfSystemGraphic::DrawScrollDown(gfx::TLumenBoard& board, int x, int y) {
  System_.SetTransparent(true);
  board.DrawSheet(x, y, System_, gfx::Bounds(40, 16, 16, 8));
}

void TLcfSystemGraphic::DrawAirshipShadow(gfx::TLumenBoard& board, int x, int y, int strength) {
  System_.SetTransparent(true);
  // Both layers share one opacity: a strength of 200 gives 50.
  System_.SetOpacity(strength / 4);
  board.DrawSheet(x, y, System_, gfx::Bounds(128, 32, 16, 16));
  board.DrawSheet(x, y, System_, gfx::Bounds(144, 32, 16, 16));
  // Every later draw reads this same sheet, so full opacity is put back for them.
  System_.SetOpacity(255);
}

void TLcfSystemGraphic::DrawTimer(gfx::TLumenBoard& board, int x, int y, int frames) {
  System_.SetTransparent(true);
  char text[32];
  // For example frames = 7530 gives 7530 / 3600 = 2 minutes and 125 mod 60 = 5 seconds, which is
  // "02:05".
  std::snprintf(text, sizeof text, "%.2d:%.2d", frames / 3600, (frames / 60) % 60);
  // Position 2, the colon, is left to the blinking step below.
  for (int pos : {0, 1, 3, 4}) {
    // Glyph 10, after the nine, is the colon: a colon that lands on a digit position (from
    // 100 minutes on) shows as one.
    const char c = text[pos];
    if (c >= '0' && c <= ':') board.DrawSheet(x + 8 * pos, y, System_, gfx::Bounds(32 + 8 * (c - '0'), 32, 8, 16));
  }
  // Digit glyphs are 8 wide from source x 32, so 112 = 32 + 8·10 is the colon. At 7530 frames,
  // 7530 mod 60 = 30 and the colon shows.
  if (frames % 60 >= 30) board.DrawSheet(x + 16, y, System_, gfx::Bounds(112, 32, 8, 16));
}

void TLcfSystemGraphic::DrawSmallIcon(gfx::TLumenBoard& board, int x, int y, int c, int r) {
  System_.SetTransparent(true);
  // Only icons inside the 32×32 icon area exist.
  if (c < 0 || r < 0 || c > 3 || r > 3) return;
  // Icons lie right of x 128 in 8-pixel steps: c = 2, r = 1 cuts the piece at (144, 8).
  board.DrawSheet(x, y, System_, gfx::Bounds(128 + 8 * c, 8 * r, 8, 8));
}

void TLcfSystemGraphic::DrawPiece(gfx::TLumenSheet& sheet, int x, int y, int sx, int sy) {
  // Copies an 8×8 piece with whatever transparency and opacity System_ has at that moment, which
  // is why the callers set transparency first.
  sheet.DrawSheet(x, y, System_, gfx::Bounds(sx, sy, 8, 8));
}

void TLcfSystemGraphic::DrawWindowBackground(gfx::TLumenSheet& sheet, int x, int y, int w, int h) {
  System_.SetTransparent(true);
  // Transparency is switched on even when the size check then draws nothing.
  if (w <= 0 || h <= 0) return;
  // The background is copied index for index, without transparency.
  const gfx::TRect cut = gfx::Intersect(gfx::Bounds(x, y, w, h), sheet.BoundsRect());
  for (int sy = cut.Top; sy < cut.Bottom; ++sy) {
    const int i = sy - y;
    // Stretching maps row i of h onto the 32 source rows by i·32 / h: with h = 64, row 10 reads
    // source row 5. Tiling repeats every 32 rows, and columns are handled the same way.
    const uint8_t* src = System_.Row(Tiled_ ? i % 32 : i * 32 / h);
    uint8_t* dst = sheet.Row(sy);
    for (int sx = cut.Left; sx < cut.Right; ++sx) {
      const int j = sx - x;
      dst[sx] = src[Tiled_ ? j % 32 : j * 32 / w];
    }
  }
  // The frame needs more than 7 pixels each way; smaller windows get only the background.
  if (w <= 7 || h <= 7) return;
  // One edge piece per started 8-pixel block, less the two corners: w = 20 gives 3 − 2 = 1 piece
  // at x + 8.
  const int nw = (w + 7) / 8 - 2, nh = (h + 7) / 8 - 2;
  for (int k = 1; k <= nw; ++k) {
    // Edge pieces alternate between two source columns, 48 for odd k and 40 for even k.
    const int sx = k % 2 ? 48 : 40;
    DrawPiece(sheet, x + 8 * k, y, sx, 0);
    DrawPiece(sheet, x + 8 * k, y + h - 8, sx, 24);
  }
  for (int k = 1; k <= nh; ++k) {
    const int sy = k % 2 ? 16 : 8;
    DrawPiece(sheet, x, y + 8 * k, 32, sy);
    DrawPiece(sheet, x + w - 8, y + 8 * k, 56, sy);
  }
  // Corners go last so they cover the edge pieces that overlap them when a side is not a multiple
  // of 8.
  DrawPiece(sheet, x, y, 32, 0);
  DrawPiece(sheet, x + w - 8, y, 56, 0);
  DrawPiece(sheet, x, y + h - 8, 32, 24);
  DrawPiece(sheet, x + w - 8, y + h - 8, 56, 24);
}

void TLcfSystemGraphic::DrawCursor(gfx::TLumenSheet& sheet, const gfx::TRect& r, int frame) {
  System_.SetTransparent(true);
  const int w = r.Width(), h = r.Height();
  if (w < 8 || h < 8) return;
  // Frame 0 reads the cursor at source x 64 and any other frame at 96. Each 32-wide cursor has its
  // left edge at +0, inner columns at +8 and +16 and its right edge at +24.
  const int sx = 64 + 32 * (frame ? 1 : 0);
  const int nw = (w + 7) / 8 - 2, nh = (h + 7) / 8 - 2;
  // The inside is filled first, then the edges, then the corners, so later pieces cover earlier
  // ones wherever an odd size makes them overlap.
  for (int k = 1; k <= nh; ++k)
    for (int m = 1; m <= nw; ++m) DrawPiece(sheet, r.Left + 8 * m, r.Top + 8 * k, sx + (m % 2 ? 16 : 8), k % 2 ? 16 : 8);
  for (int m = 1; m <= nw; ++m) {
    DrawPiece(sheet, r.Left + 8 * m, r.Top, sx + (m % 2 ? 16 : 8), 0);
    DrawPiece(sheet, r.Left + 8 * m, r.Bottom - 8, sx + (m % 2 ? 16 : 8), 24);
  }
  for (int k = 1; k <= nh; ++k) {
    DrawPiece(sheet, r.Left, r.Top + 8 * k, sx, k % 2 ? 16 : 8);
    DrawPiece(sheet, r.Right - 8, r.Top + 8 * k, sx + 24, k % 2 ? 16 : 8);
  }
  DrawPiece(sheet, r.Left, r.Top, sx, 0);
  DrawPiece(sheet, r.Right - 8, r.Top, sx + 24, 0);
  DrawPiece(sheet, r.Left, r.Bottom - 8, sx, 24);
  DrawPiece(sheet, r.Right - 8, r.Bottom - 8, sx + 24, 24);
}

void TLcfSystemGraphic::PaintGlyph(gfx::TLumenSheet& sheet, int x, int y, const TGlyphCell& glyph, int colour,
                                   uint8_t shadow) {
  const int W = sheet.Width(), H = sheet.Height();
  // Shadows first: a glyph pixel always wins over a shadow pixel.
  if (shadow != 0) {
    // The shadow is offset (1, 3) against the glyph's (0, 2), so it lands one pixel right of and
    // one below the ink. It is drawn only where the mask has ink.
    for (int i = 0; i < 12; ++i) {
      const int sy = y + i + 3;
      if (glyph.Rows[i] == 0 || sy < 0 || sy >= H) continue;
      uint8_t* row = sheet.Row(sy);
      for (int j = 0; j < 12; ++j) {
        const int sx = x + j + 1;
        if ((glyph.Rows[i] & (0x8000u >> j)) && sx >= 0 && sx < W) row[sx] = shadow;
      }
    }
  }
  // Colours 0-9 take 16-pixel patterns along the band at y 48, and colours 10-19 along the band at
  // y 64. For example colour 13 reads from (50, 68), and pattern pixel (j, i) colours glyph pixel
  // (j, i).
  const int px = 16 * (colour % 10) + 2, py = 48 + 16 * ((colour / 10) % 2) + 4;
  for (int i = 0; i < 12; ++i) {
    const int sy = y + i + 2;
    if (glyph.Rows[i] == 0 || sy < 0 || sy >= H) continue;
    uint8_t* row = sheet.Row(sy);
    const uint8_t* pattern = System_.Row(py + i) + px;
    for (int j = 0; j < 12; ++j) {
      const int sx = x + j;
      if ((glyph.Rows[i] & (0x8000u >> j)) && sx >= 0 && sx < W) row[sx] = pattern[j];
    }
  }
}

void TLcfSystemGraphic::DrawText(gfx::TLumenSheet& sheet, int x, int y, const std::string& text, int colour) {
  System_.SetTransparent(true);
  // Out-of-range colours are clamped, so 25 draws as 19 and −3 as 0.
  colour = std::clamp(colour, 0, kTextColours - 1);
  const uint8_t shadow = ShadowIndex();
  size_t i = 0;
  while (i < text.size()) {
    const TTextChar c = NextChar(text, i);
    i += c.Bytes;
    if (c.Step) {
      x += 3;
      continue;
    }
    // On a 320-wide sheet a full-width character needs x < 302 (320 − 12 − 6) and a half-width one
    // x < 308. A hanging mark may also start at exactly 302.
    const int limit = sheet.Width() - 6 * c.Cells - 6;
    if (!c.Blank && (x < limit || (x == limit && IsHangingMark(c)))) {
      TGlyphCell glyph;
      if (c.ExFont >= 0)
        glyph = ExGlyphs_[size_t(c.ExFont)];
      else if (c.Cells == 2)
        glyph = FullWidthGlyph(c.Lead, c.Trail, Face_);
      else
        glyph = HalfWidthGlyph(c.Lead);
      PaintGlyph(sheet, x, y, glyph, colour, shadow);
    }
    // The pen moves on whether or not the character was drawn, so cut-off and blank characters
    // still take their width.
    x += 6 * c.Cells;
  }
}

int TLcfSystemGraphic::TextWidth(const std::string& text) {
  int x = 0;
  for (size_t i = 0; i < text.size();) {
    const TTextChar c = NextChar(text, i);
    i += c.Bytes;
    // Uses the same steps as DrawText, 3 for byte 0x01 and 6 per cell otherwise, blanks included.
    // For example "$A" followed by "x" gives 12 + 6 = 18.
    x += c.Step ? 3 : 6 * c.Cells;
  }
  return x;
}

}  // namespace gamegfx
