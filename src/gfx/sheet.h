// Sheets: 8-bit palette pictures with their colour controls, the source of every blit.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/rect.h"

namespace gfx {

class TLumenSheet;

/// Whether a colour-control change rebuilds the owner's display palette at once.
enum class TRebuild : bool { No, Yes };
/// Whether a sheet load passes a failure on or swallows it (leaving the sheet cleared).
enum class TRaise : bool { No, Yes };

/// Tone, saturation and flash of one sheet. Two of them act together on every sheet: the
/// object's own (LocalColor) and the screen's (ScreenColor).
class TLumenColorControl {
 public:
  explicit TLumenColorControl(TLumenSheet* owner) : Owner_(owner) {}
  TLumenColorControl(const TLumenColorControl&) = delete;
  /// Copies the eight values, not the owner.
  TLumenColorControl& operator=(const TLumenColorControl& other) {
    Values_ = other.Values_;
    return *this;
  }

  int Red() const { return Values_[0]; }          ///< percent, neutral 100
  int Green() const { return Values_[1]; }        ///< percent, neutral 100
  int Blue() const { return Values_[2]; }         ///< percent, neutral 100
  int Saturation() const { return Values_[3]; }   ///< percent, 0 gray, neutral 100
  int FlashRed() const { return Values_[4]; }     ///< 0-31
  int FlashGreen() const { return Values_[5]; }   ///< 0-31
  int FlashBlue() const { return Values_[6]; }    ///< 0-31
  int FlashStrength() const { return Values_[7]; }///< 0 none … 32 pure flash colour

  /// Back to 100, 100, 100, 100, 0, 0, 0, 0.
  void ResetColor(TRebuild rebuild = TRebuild::Yes);
  void SetTone(int red, int green, int blue, int saturation, TRebuild rebuild = TRebuild::Yes);
  void SetFlash(int red, int green, int blue, int strength, TRebuild rebuild = TRebuild::Yes);
  void SetColor(int red, int green, int blue, int saturation, int flashRed, int flashGreen,
                int flashBlue, int flashStrength, TRebuild rebuild = TRebuild::Yes);

 private:
  void Assign(int first, std::span<const int> values, TRebuild rebuild);

  TLumenSheet* Owner_;
  std::array<int, 8> Values_{100, 100, 100, 100, 0, 0, 0, 0};
};

/// An 8-bit picture with a 256-colour palette and the 16-bit display palette built from it.
class TLumenSheet {
 public:
  TLumenSheet();
  TLumenSheet(int w, int h);
  /// Copies pixels, palettes, flags and colour controls.
  TLumenSheet(const TLumenSheet& other);
  TLumenSheet& operator=(const TLumenSheet& other);
  /// Takes the pixels over; the colour controls stay bound to this sheet.
  TLumenSheet(TLumenSheet&& other) noexcept;
  TLumenSheet& operator=(TLumenSheet&& other) noexcept;

  int Width() const { return Width_; }
  int Height() const { return Height_; }
  TRect BoundsRect() const { return TRect{0, 0, Width_, Height_}; }
  uint8_t* Pixels() { return Pixels_.data(); }
  const uint8_t* Pixels() const { return Pixels_.data(); }
  uint8_t* Row(int y) { return Pixels_.data() + size_t(y) * size_t(Width_); }
  const uint8_t* Row(int y) const { return Pixels_.data() + size_t(y) * size_t(Width_); }

  const TPalette& Palette() const { return Palette_; }
  /// Sets one palette entry; the display palette is not rebuilt.
  void SetPaletteEntry(int i, uint8_t red, uint8_t green, uint8_t blue);
  const std::array<uint16_t, 256>& DisplayPalette() const { return DisplayPalette_; }

  /// When true, palette index 0 is never drawn.
  bool Transparent() const { return Transparent_; }
  void SetTransparent(bool t) { Transparent_ = t; }
  /// 255 draws opaquely, lower values blend with the board; clamped to 0-255.
  int Opacity() const { return Opacity_; }
  void SetOpacity(int opacity);
  /// When true, loading an image resizes the sheet to the image.
  bool AutoSize() const { return AutoSize_; }
  void SetAutoSize(bool a) { AutoSize_ = a; }
  /// The board brightness the display palette was last built for (0-200).
  int Brightness() const { return Brightness_; }
  void SetBrightness(int b);

  TLumenColorControl LocalColor{this};   ///< the object's own tint or flash
  TLumenColorControl ScreenColor{this};  ///< the screen-wide tone and flash

  /// Reallocates w × h zero pixels; an unchanged size keeps the pixels.
  void SetSize(int w, int h);
  /// Zero pixels, palette and display palette.
  void ClearSheet();
  /// Frees the pixels; the size becomes 0×0.
  void FreePixels();

  /// Recomputes the display palette from the palette, both colour controls and Brightness.
  void RebuildPalette();
  /// Turns the hue of every palette entry but index 0 by the given degrees, then rebuilds.
  void ShiftHue(int degrees);

  /// Copies an 8-bit image, starting at its pixel (x, y), to the sheet's top-left, takes its
  /// palette and rebuilds. Raises EInvalidGraphic("画像フォーマットが不正です") for any other
  /// depth. Parts of the source left of or above the image are cut away.
  void CopyFromBitmap(const TLumenBitmap& bitmap, int x, int y);
  /// ClearSheet, then loads an image file chosen by its first bytes (nothing for an empty path).
  /// Failures raise with TRaise::Yes and leave the sheet cleared with TRaise::No.
  void LoadFromFile(const std::string& path, TRaise raise);
  /// The same with the bytes of an image file held in memory (a program resource).
  void LoadFromMemory(std::span<const uint8_t> bytes, TRaise raise);
  /// The same for bytes that must be an XYZ image (the program's logo resources).
  void LoadFromXyzMemory(std::span<const uint8_t> bytes, TRaise raise);

  /// Reverses every row in place.
  void MirrorHorizontally();
  /// True when both rectangles lie inside the sheet, have equal sizes and equal pixels.
  bool RectsEqual(const TRect& r1, const TRect& r2) const;
  /// True when every pixel of r (cut to the sheet) is index 0; empty counts as true.
  bool RectAllTransparent(const TRect& r) const;
  /// True when no pixel of r (cut to the sheet) is index 0; empty counts as true.
  bool RectAllOpaque(const TRect& r) const;
  /// Fills the clipped rectangle with one index.
  void FillIndex(const TRect& r, uint8_t index);
  /// Copies rectangle r of another sheet to (x, y), clipped on both sides; index 0 is
  /// skipped when the source is Transparent.
  void DrawSheet(int x, int y, const TLumenSheet& source, const TRect& r);

 private:
  void LoadBitmap(const TLumenBitmap& bitmap);
  /// Everything but the size and the pixels: palettes, drawing modes, colour controls.
  void CopyAttributes(const TLumenSheet& other);

  int Width_ = 0;
  int Height_ = 0;
  std::vector<uint8_t> Pixels_;
  TPalette Palette_{};
  std::array<uint16_t, 256> DisplayPalette_{};
  bool Transparent_ = false;
  int Opacity_ = 255;
  bool AutoSize_ = false;
  int Brightness_ = 100;
};

}  // namespace gfx
