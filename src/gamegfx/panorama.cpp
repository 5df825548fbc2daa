#include "gamegfx/panorama.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "gfx/image.h"
#include "shell/file_lookup.h"

namespace gamegfx {

namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
constexpr int kScreenTilesX = 20;
constexpr int kScreenTilesY = 15;
constexpr int kTilePixels = 16;

/// The largest sheet a picture and its margins may take. A picture the decoders accept
/// stays within this unless it is a thin sliver whose margins would multiply it.
constexpr int64_t kMaxSheetPixels = 2 * gfx::kMaxImagePixels;

/// v brought into 0 … 32·size − 1 (floor modulo); 0 when there is no picture.
int WrapOffset(int64_t v, int size) {
  if (size <= 0) return 0;
  const int64_t m = 32 * int64_t(size);
  v %= m;
  if (v < 0) v += m;
  return int(v);
}

/// Non-negative remainder.
int Mod(int64_t v, int m) {
  v %= m;
  if (v < 0) v += m;
  return int(v);
}

/// The offset that keeps a non-looping panorama in proportion to the view: with the map
/// `a` pixels wider than the screen and the picture `c` (at most a) pixels wider, the view's
/// full travel of 16·a moves the panorama by c pixels (32·c in 1/32 pixel).
int64_t Proportional(int mapTiles, int screenTiles, int picture, int screen, int display) {
  const int64_t a = (int64_t(mapTiles) - screenTiles) * kTilePixels;
  // A map no larger than the screen cannot scroll, so the panorama stays at its edge.
  if (a <= 0) return 0;
  const int64_t c = std::min<int64_t>(a, std::max<int64_t>(0, int64_t(picture) - screen));
  return 2 * c * int64_t(display) / a;
}

}  // namespace

void TLcfgPanorama::Clear() {
  ++Generation_;
  Sheet_.FreePixels();
  Width_ = Height_ = 0;
  OffsetX_ = OffsetY_ = 0;
}

void TLcfgPanorama::LoadPanorama(const TPanoramaMap& map) {
  // Until a picture is complete the panorama has none, so a failed load draws nothing.
  ++Generation_;
  Sheet_.FreePixels();
  Width_ = Height_ = 0;
  Sheet_.SetTransparent(false);
  if (map.Used) {
    if (map.ImageName.empty()) {
      Sheet_.SetSize(2 * kCell, 2 * kCell);
      Sheet_.ClearSheet();
      Sheet_.RebuildPalette();
      Width_ = Height_ = kCell;
    } else {
      gfx::TLumenBitmap bitmap;
      try {
        gfx::LoadImageFile(bitmap, shell::FindMediaFile(map.ImageName, "Panorama", shell::MediaKind::Image));
        BuildSheet(bitmap);
      } catch (...) {
        Sheet_.FreePixels();
        Width_ = Height_ = 0;
        SetPosition(map);
        throw;
      }
    }
  }
  SetPosition(map);
}

void TLcfgPanorama::BuildSheet(const gfx::TLumenBitmap& bitmap) {
  if (bitmap.BitsPerPixel() != 8) throw gfx::EInvalidGraphic("画像フォーマットが不正です");
  const int w = bitmap.Width(), h = bitmap.Height();
  if (w <= 0 || h <= 0) throw gfx::EInvalidGraphic("ビットマップが空です");
  if ((int64_t(w) + kCell) * (int64_t(h) + kCell) > kMaxSheetPixels)
    throw gfx::EInvalidGraphic("画像フォーマットが不正です");
  Sheet_.SetAutoSize(false);
  Sheet_.SetSize(w + kCell, h + kCell);
  Sheet_.ClearSheet();
  Sheet_.CopyFromBitmap(bitmap, 0, 0);
  // Margins: column W + k repeats column (W + k) mod W, row H + k row (H + k) mod H, so a
  // cell may start anywhere in the picture and read 16 pixels on. (For pictures of at least
  // 16 pixels that is columns and rows 0-15; narrower ones repeat as often as needed.)
  for (int y = 0; y < h; ++y) {
    uint8_t* row = Sheet_.Row(y);
    for (int k = 0; k < kCell; ++k) row[w + k] = row[(w + k) % w];
  }
  const size_t pitch = size_t(w) + kCell;
  for (int k = 0; k < kCell; ++k) std::memcpy(Sheet_.Row(h + k), Sheet_.Row((h + k) % h), pitch);
  Width_ = w;
  Height_ = h;
}

void TLcfgPanorama::SetPosition(const TPanoramaMap& map) {
  OffsetX_ = WrapOffset(OffsetX_, Width_);
  OffsetY_ = WrapOffset(OffsetY_, Height_);
  if (!map.LoopX && !map.MapLoopsX)
    OffsetX_ = WrapOffset(Proportional(map.MapWidth, kScreenTilesX, Width_, kScreenWidth, map.DisplayX), Width_);
  if (!map.LoopY && !map.MapLoopsY)
    OffsetY_ = WrapOffset(Proportional(map.MapHeight, kScreenTilesY, Height_, kScreenHeight, map.DisplayY), Height_);
}

void TLcfgPanorama::AutoScroll(const TPanoramaMap& map) {
  auto step = [](int speed) {
    const int64_t s = speed;
    return s < 0 ? s * s : -(s * s);
  };
  if (map.LoopX && map.AutoX) OffsetX_ = WrapOffset(int64_t(OffsetX_) + step(map.SpeedX), Width_);
  if (map.LoopY && map.AutoY) OffsetY_ = WrapOffset(int64_t(OffsetY_) + step(map.SpeedY), Height_);
}

void TLcfgPanorama::Scroll(const TPanoramaMap& map, int dx, int dy) {
  if (map.LoopX) OffsetX_ = WrapOffset(int64_t(OffsetX_) + dx, Width_);
  if (map.LoopY) OffsetY_ = WrapOffset(int64_t(OffsetY_) + dy, Height_);
  SetPosition(map);
}

bool TLcfgPanorama::CellSource(int x, int y, int shakeX, int shakeY, int& sx, int& sy) const {
  if (Width_ <= 0 || Height_ <= 0) {
    sx = sy = -1;
    return false;
  }
  sx = Mod(int64_t(OffsetX_ / 32) + x - int64_t(shakeX), Width_);
  sy = Mod(int64_t(OffsetY_ / 32) + y - int64_t(shakeY), Height_);
  return true;
}

void TLcfgPanorama::DrawPanoramaSource(gfx::TLumenBoard& board, int x, int y, int sx, int sy) {
  board.DrawSheet(x, y, Sheet_, gfx::Bounds(sx, sy, kCell, kCell));
}

void TLcfgPanorama::DrawPanoramaCell(gfx::TLumenBoard& board, int x, int y, int shakeX, int shakeY) {
  int sx = 0, sy = 0;
  if (CellSource(x, y, shakeX, shakeY, sx, sy)) DrawPanoramaSource(board, x, y, sx, sy);
}

}  // namespace gamegfx
