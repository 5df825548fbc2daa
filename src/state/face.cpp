#include "state/face.h"

#include <algorithm>
#include <cstdint>

#include "gfx/image.h"
#include "shell/file_lookup.h"

namespace state {

gfx::TLumenSheet NewFaceSheet() {
  gfx::TLumenSheet sheet(kFaceSize, kFaceSize);
  sheet.SetTransparent(true);
  return sheet;
}

void LoadFaceCell(gfx::TLumenSheet& sheet, const std::string& name, int index, bool flipped) {
  sheet.SetSize(kFaceSize, kFaceSize);
  if (name.empty()) {
    sheet.ClearSheet();
    return;
  }
  gfx::TLumenBitmap bitmap;
  gfx::LoadImageFile(bitmap, shell::FindMediaFile(name, "FaceSet", shell::MediaKind::Image));
  // Cells outside the image (an index from a damaged save) come out as
  // colour 0; the arithmetic is kept far from overflow.
  const int64_t col = index % 4;
  const int64_t row = index / 4;
  auto at = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v * kFaceSize, -(1 << 20), 1 << 20)); };
  sheet.ClearSheet();
  sheet.CopyFromBitmap(bitmap, at(col), at(row));
  if (flipped) sheet.MirrorHorizontally();
}

}  // namespace state
