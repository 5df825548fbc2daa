/*
 * Holds the bitmap reset that decoders use to size their output, and the two load entry points.
 * LoadImageFile reads the whole file into memory and passes it to LoadImageBytes. LoadImageBytes
 * chooses a decoder by the first four bytes, then rejects any result without pixels.
 */
#include "gfx/image.h"

#include <cstring>

#include "platform/file_io.h"

namespace gfx {

void TLumenBitmap::Reset(int bitsPerPixel, int width, int height, const char* message) {
  // The pixel count is checked in 64 bits before anything is allocated, so a large width times
  // height cannot overflow; the caller's message is the one raised.
  if (width < 0 || height < 0 || int64_t(width) * int64_t(height) > kMaxImagePixels)
    throw EInvalidGraphic(message);
  // Free the old pixels first so a large image is never held twice.
  std::vector<uint8_t>().swap(Pixels_);
  Width_ = width;
  Height_ = height;
  BitsPerPixel_ = bitsPerPixel;
  Pixels_.assign(size_t(width) * size_t(height) * size_t(BytesPerPixel()), 0);
  Palette_.fill(TPaletteEntry{});
}

void LoadImageBytes(TLumenBitmap& bitmap, std::span<const uint8_t> bytes) {
  static const uint8_t kPng[4] = {0x89, 'P', 'N', 'G'};
  static const uint8_t kXyz[4] = {'X', 'Y', 'Z', '1'};
  // Only four signature bytes are compared here; DecodePng checks all eight.
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), kPng, 4) == 0) {
    DecodePng(bitmap, bytes);
  } else if (bytes.size() >= 4 && std::memcmp(bytes.data(), kXyz, 4) == 0) {
    DecodeXyz(bitmap, bytes);
  } else {
    // BMP is the fallback, so data shorter than four bytes or of any unknown kind is handed to
    // DecodeBmp.
    DecodeBmp(bitmap, bytes);
  }
  // Runs after whichever decoder ran, so a decode that yields a zero-sized image still raises.
  if (bitmap.IsEmpty()) throw EInvalidGraphic("ビットマップが空です");
}

void LoadImageFile(TLumenBitmap& bitmap, const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!platform::TryReadFileBytes(path, bytes))
    throw platform::EFOpenError("ファイル " + path + " は開けません");
  LoadImageBytes(bitmap, bytes);
}

}  // namespace gfx
