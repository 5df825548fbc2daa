// Shared by the image decoder fuzz targets: a decoded image is also loaded into a sheet and
// drawn, so that whatever a decoder lets through is used the way the game uses it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game_errors.h"
#include "gfx/board.h"
#include "gfx/image.h"
#include "gfx/sheet.h"

namespace gfx {

inline void UseDecodedImage(const TLumenBitmap& bitmap) {
  // Every pixel is read, which lets the sanitizers see any short buffer. Huge pictures (a
  // few header bytes may ask for millions of black pixels) get their first and last rows
  // read only, so the fuzzer keeps its pace.
  if (bitmap.IsEmpty()) return;
  const bool huge = int64_t(bitmap.Width()) * bitmap.Height() > (int64_t(1) << 18);
  unsigned sum = 0;
  for (int y = 0; y < bitmap.Height(); ++y) {
    if (huge && y != 0 && y != bitmap.Height() - 1) continue;
    for (int x = 0; x < bitmap.Width(); ++x) sum += bitmap.ColorAt(x, y).Red;
  }
  (void)sum;
  if (bitmap.BitsPerPixel() != 8 || huge) return;
  TLumenSheet sheet;
  sheet.SetAutoSize(true);
  sheet.CopyFromBitmap(bitmap, 0, 0);
  sheet.SetTransparent(true);
  TLumenBoard board(64, 48);
  board.DrawSheet(-3, -2, sheet, sheet.BoundsRect());
}

template <typename Decode>
int FuzzDecoder(const uint8_t* data, size_t size, Decode decode) {
  TLumenBitmap bitmap;
  if (!fuzzing::Guard([&] { decode(bitmap, std::span<const uint8_t>(data, size)); })) return 0;
  UseDecodedImage(bitmap);
  return 0;
}

}  // namespace gfx
