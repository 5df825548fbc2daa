// The system graphic: window backgrounds, frames and cursors, scroll arrows, timer digits,
// the airship shadow, small icons, and text drawing with the game font and the EXFONT glyphs.
#pragma once

#include <array>
#include <string>

#include "gamegfx/game_font.h"
#include "gfx/board.h"
#include "gfx/sheet.h"

namespace gamegfx {

class TLcfSystemGraphic {
 public:
  static constexpr int kSheetWidth = 160;
  static constexpr int kSheetHeight = 80;
  static constexpr int kTextColours = 20;

  /// Loads the EXFONT picture carried inside the program; raises when it does not decode.
  TLcfSystemGraphic();

  /// Loads a picture of the "System" folder; failures raise (the sheet is left cleared).
  void LoadSystemGraphic(const std::string& name);
  const std::string& Name() const { return Name_; }

  /// The screen background colour of menu-type scenes: the palette colour of pixel (0, 32).
  gfx::TPaletteEntry BackgroundColor() const;
  /// The text shadow index: the palette index of pixel (16, 32); 0 means no shadow.
  uint8_t ShadowIndex() const;

  void SetMincho(bool mincho) { Face_ = mincho ? TFontFace::Mincho : TFontFace::Gothic; }
  bool Mincho() const { return Face_ == TFontFace::Mincho; }
  /// True tiles the window background, false stretches it.
  void SetBackgroundTiled(bool tiled) { Tiled_ = tiled; }
  bool BackgroundTiled() const { return Tiled_; }

  // Onto the screen.
  void DrawScrollUp(gfx::TLumenBoard& board, int x, int y);
  void DrawScrollDown(gfx::TLumenBoard& board, int x, int y);
  /// Both shadow layers at opacity strength ÷ 4.
  void DrawAirshipShadow(gfx::TLumenBoard& board, int x, int y, int strength);
  /// "MM:SS" of a frame count at 60 per second; the colon shows in the second half of
  /// every second.
  void DrawTimer(gfx::TLumenBoard& board, int x, int y, int frames);
  /// The 8×8 icon in column c, row r of the icon area.
  void DrawSmallIcon(gfx::TLumenBoard& board, int x, int y, int c, int r);

  // Into a sheet that uses the system graphic's palette.
  void DrawWindowBackground(gfx::TLumenSheet& sheet, int x, int y, int w, int h);
  /// The selection cursor (frame 0 or 1) stretched as a nine-part frame over r.
  void DrawCursor(gfx::TLumenSheet& sheet, const gfx::TRect& r, int frame);
  /// Draws Shift-JIS text in text colour 0-19 (others are clamped) with the drop shadow.
  /// "$" plus a letter draws an EXFONT glyph, "$$" a dollar sign, byte 0x01 moves 3 pixels
  /// right. A character is drawn only when it stays clear of the 6-pixel right margin; the
  /// marks "、。，．" may hang into it. Pixels outside the sheet are cut away.
  void DrawText(gfx::TLumenSheet& sheet, int x, int y, const std::string& text, int colour);
  /// The x just past the text as DrawText would leave it (0x01 and "$" pairs included).
  static int TextWidth(const std::string& text);

  gfx::TLumenSheet& SystemSheet() { return System_; }
  const gfx::TLumenSheet& ExFontSheet() const { return ExFont_; }

 private:
  void PaintGlyph(gfx::TLumenSheet& sheet, int x, int y, const TGlyphCell& glyph, int colour, uint8_t shadow);
  void DrawPiece(gfx::TLumenSheet& sheet, int x, int y, int sx, int sy);

  std::string Name_;
  gfx::TLumenSheet System_;
  gfx::TLumenSheet ExFont_;
  std::array<TGlyphCell, 52> ExGlyphs_{};
  TFontFace Face_ = TFontFace::Gothic;
  bool Tiled_ = false;
};

}  // namespace gamegfx
