// Decoded images as the decoders hand them to sheets and to the panorama.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace gfx {

/// A decoder or format check rejected an image. what() is the text shown to the user.
class EInvalidGraphic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// zlib refused the compressed data of an image ("Zlib Error").
class EZlibError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One palette colour, 8 bits per channel.
struct TPaletteEntry {
  uint8_t Red = 0, Green = 0, Blue = 0;
  friend bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

using TPalette = std::array<TPaletteEntry, 256>;

/// The largest picture any decoder accepts (width × height). Game images are far smaller;
/// the limit keeps a damaged header from asking for gigabytes.
inline constexpr int64_t kMaxImagePixels = int64_t(1) << 24;

/// A decoded image. Palette images (1, 2, 4 or 8 bits per pixel in the file) hold one palette
/// index per pixel; true-colour images (16, 24 or 32 bits in the file) hold blue, green, red
/// per pixel. Rows run top to bottom without padding. BitsPerPixel keeps the file's depth,
/// because sheets take only 8-bit images.
class TLumenBitmap {
 public:
  int Width() const { return Width_; }
  int Height() const { return Height_; }
  int BitsPerPixel() const { return BitsPerPixel_; }
  bool IsIndexed() const { return BitsPerPixel_ <= 8; }
  int BytesPerPixel() const { return IsIndexed() ? 1 : 3; }
  /// True when the image has no pixels.
  bool IsEmpty() const { return Width_ <= 0 || Height_ <= 0; }

  /// Makes a zero-filled image of the given depth and size with an all-black palette.
  /// Raises EInvalidGraphic(message) when the size is negative or above kMaxImagePixels.
  void Reset(int bitsPerPixel, int width, int height, const char* message);

  uint8_t* Row(int y) { return Pixels_.data() + size_t(y) * RowBytes(); }
  const uint8_t* Row(int y) const { return Pixels_.data() + size_t(y) * RowBytes(); }
  size_t RowBytes() const { return size_t(Width_) * size_t(BytesPerPixel()); }
  std::vector<uint8_t>& Pixels() { return Pixels_; }
  const std::vector<uint8_t>& Pixels() const { return Pixels_; }

  TPalette& Palette() { return Palette_; }
  const TPalette& Palette() const { return Palette_; }

  /// The colour of one pixel whatever the depth.
  TPaletteEntry ColorAt(int x, int y) const {
    const uint8_t* p = Row(y) + size_t(x) * size_t(BytesPerPixel());
    if (IsIndexed()) return Palette_[*p];
    return TPaletteEntry{p[2], p[1], p[0]};
  }

 private:
  int Width_ = 0;
  int Height_ = 0;
  int BitsPerPixel_ = 8;
  std::vector<uint8_t> Pixels_;
  TPalette Palette_{};
};

}  // namespace gfx
