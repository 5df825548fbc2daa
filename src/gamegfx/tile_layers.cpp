/*
 * Composes the map's ground cell by cell into a 352×272 ring board that wraps both ways, and
 * copies the visible part to the board every frame. Only cells whose key has changed are composed
 * again. In Direct mode DrawGround hands the whole job to DrawDirect. Otherwise it first matches
 * the chip and panorama sheets to the board's brightness, and forgets every cell when either
 * sheet's display palette, transparency, opacity or generation differs from the last call. It then
 * compares each grid cell's KeyOf with the key kept at the cell's ring slot. Keys_ and both sheet
 * states persist across calls, so any other change to a cell's pixels needs Forget.
 */
#include "gamegfx/tile_layers.h"

#include <algorithm>
#include <cstring>

namespace gamegfx {

namespace {

constexpr int kCell = 16;
constexpr int kRingWidth = TLcfTileLayers::kColumns * kCell;
constexpr int kRingHeight = TLcfTileLayers::kRows * kCell;

// Keeps the remainder in [0, m): FloorMod(−1, 22) is 21.
int FloorMod(int64_t v, int m) {
  v %= m;
  if (v < 0) v += m;
  return int(v);
}

/// Gives the sheet the board's brightness as a blit would, so that its display palette is
/// the one the chips will be drawn with.
void MatchBrightness(gfx::TLumenSheet& sheet, int brightness) {
  // Skipping an unchanged brightness avoids rebuilding the palette every frame.
  if (sheet.Brightness() == brightness) return;
  sheet.SetBrightness(brightness);
  sheet.RebuildPalette();
}

}  // namespace

// Resets every kept key to the never-composed one (Lower −2), which no KeyOf result equals,
// because KeyOf turns every negative lower chip into −1.
void TLcfTileLayers::Forget() { Keys_.fill(TCellKey{}); }

bool TLcfTileLayers::CoversBoard(const gfx::TLumenBoard& board, const TRowMask& hidden) const {
  // 16·(kColumns − 2) = 320 and 16·(kRows − 2) = 240 is the view inside the one-cell border.
  // Direct mode never counts as covering.
  return Mode == TMode::Cached && board.Width() <= kCell * (kColumns - 2) && board.Height() <= kCell * (kRows - 2) &&
         std::none_of(hidden.begin(), hidden.end(), [](bool h) { return h; });
}

TLcfTileLayers::TCellKey TLcfTileLayers::KeyOf(const TFieldCell& cell, int px, int py, const TView& view,
                                               const TLcfChipSetGraphic& chips, const TLcfgPanorama& panorama,
                                               int counter) {
  TCellKey key;
  // A negative lower chip returns with every other field at its default, so all outside-the-map
  // cells share one key.
  key.Lower = cell.Lower < 0 ? -1 : cell.Lower;
  if (cell.Lower < 0) return key;
  key.Upper = cell.Upper;
  key.LowerStar = cell.LowerStar;
  key.UpperStar = cell.UpperStar;
  // Frames are recorded only for layers that are drawn, so a star chip's animation never forces
  // the cell to be composed again.
  if (!cell.LowerStar) key.LowerFrame = chips.TileFrame(cell.Lower, counter);
  if (!cell.UpperStar) key.UpperFrame = chips.TileFrame(cell.Upper, counter);
  // The panorama source is part of the key only behind a see-through lower chip. Behind an opaque
  // one PanoramaX stays −1 and DrawCell skips the panorama.
  if (!chips.IsTileOpaque(cell.Lower))
    panorama.CellSource(px, py, view.ShakeX, view.ShakeY, key.PanoramaX, key.PanoramaY);
  return key;
}

void TLcfTileLayers::DrawCell(gfx::TLumenBoard& board, int x, int y, const TCellKey& key, TLcfChipSetGraphic& chips,
                              TLcfgPanorama& panorama, int counter) {
  // Same layer order as DrawDirect, which the cached picture must equal: panorama, then lower
  // chip, then upper chip.
  if (key.PanoramaX >= 0) panorama.DrawPanoramaSource(board, x, y, key.PanoramaX, key.PanoramaY);
  if (!key.LowerStar) chips.DrawTile(board, x, y, kCell, key.Lower, counter);
  if (!key.UpperStar) chips.DrawTile(board, x, y, kCell, key.Upper, counter);
}

void TLcfTileLayers::DrawDirect(gfx::TLumenBoard& board, const TGrid& grid, const TView& view, const TRowMask& hidden,
                                TLcfChipSetGraphic& chips, TLcfgPanorama& panorama, int counter) {
  for (int row = 0; row < kRows; ++row) {
    if (hidden[size_t(row)]) continue;
    const int py = kCell * (row - 1) - view.OffsetY;
    for (int col = 0; col < kColumns; ++col) {
      const TFieldCell& cell = grid[size_t(row * kColumns + col)];
      // Outside-the-map cells are skipped here and keep whatever the board already held.
      if (cell.Lower < 0) continue;
      const int px = kCell * (col - 1) - view.OffsetX;
      if (!chips.IsTileOpaque(cell.Lower)) panorama.DrawPanoramaCell(board, px, py, view.ShakeX, view.ShakeY);
      if (!cell.LowerStar) chips.DrawTile(board, px, py, kCell, cell.Lower, counter);
      if (!cell.UpperStar) chips.DrawTile(board, px, py, kCell, cell.Upper, counter);
    }
  }
}

void TLcfTileLayers::DrawGround(gfx::TLumenBoard& board, const TGrid& grid, const TView& view, const TRowMask& hidden,
                                TLcfChipSetGraphic& chips, TLcfgPanorama& panorama, int counter) {
  if (Mode == TMode::Direct) {
    DrawDirect(board, grid, view, hidden, chips, panorama, counter);
    return;
  }
  // A ring of another size, the first call included, holds no usable cells, so every key is
  // forgotten.
  if (Ring_.Width() != kRingWidth || Ring_.Height() != kRingHeight) {
    Ring_.SetSize(kRingWidth, kRingHeight);
    Forget();
  }
  // The ring draws with the board's brightness, and any change of picture, palette or
  // drawing mode of either sheet recomposes every cell.
  const int brightness = board.Brightness();
  Ring_.SetBrightness(brightness);
  MatchBrightness(chips.Sheet(), brightness);
  MatchBrightness(panorama.Sheet(), brightness);
  const TSheetState chipState{chips.Sheet().DisplayPalette(), chips.Sheet().Transparent(), chips.Sheet().Opacity(),
                              chips.Generation()};
  const TSheetState panoramaState{panorama.Sheet().DisplayPalette(), panorama.Sheet().Transparent(),
                                  panorama.Sheet().Opacity(), panorama.Generation()};
  // Comparing the full 256-entry display palette catches any colour change, and Generation catches
  // a new picture that has the same palette.
  if (chipState != ChipState_ || panoramaState != PanoramaState_) {
    Forget();
    ChipState_ = chipState;
    PanoramaState_ = panoramaState;
  }

  // Map column c of the view lies in ring column c mod 22, so a cell keeps its place in the
  // ring while the view scrolls, and the screen's pixel x is the ring's pixel
  // (16·FirstColumn + OffsetX + x) mod 352.
  // The ring's column and row of grid cell (0, 0); each further cell steps by one, wrapping.
  const int firstRingColumn = FloorMod(int64_t(view.FirstColumn) - 1, kColumns);
  // Grid row 0 is view row −1, so it lives at ring row (FirstRow − 1) mod 17: FirstRow 0 gives
  // ring row 16.
  int ringRow = FloorMod(int64_t(view.FirstRow) - 1, kRows);
  for (int row = 0; row < kRows; ++row, ringRow = ringRow + 1 == kRows ? 0 : ringRow + 1) {
    if (hidden[size_t(row)]) continue;
    const int py = kCell * (row - 1) - view.OffsetY;
    const int ringY = kCell * ringRow;
    int ringColumn = firstRingColumn;
    for (int col = 0; col < kColumns; ++col, ringColumn = ringColumn + 1 == kColumns ? 0 : ringColumn + 1) {
      const int px = kCell * (col - 1) - view.OffsetX;
      const TCellKey key = KeyOf(grid[size_t(row * kColumns + col)], px, py, view, chips, panorama, counter);
      const int ringX = kCell * ringColumn;
      TCellKey& kept = Keys_[size_t(ringRow * kColumns + ringColumn)];
      // The key is unchanged, so the ring slot already holds exactly these pixels.
      if (key == kept) continue;
      kept = key;
      // The slot is cleared to black first, or cells outside the map and see-through chips with no
      // panorama would show its old contents.
      for (int j = 0; j < kCell; ++j) std::fill_n(Ring_.Row(ringY + j) + ringX, kCell, uint16_t(0));
      if (key.Lower >= 0) DrawCell(Ring_, ringX, ringY, key, chips, panorama, counter);
    }
  }

  // The grid covers board columns −16 − OffsetX … 336 − OffsetX (rows likewise).
  const int left = std::max(0, -kCell - view.OffsetX);
  // For example OffsetX 5 on a 320-wide board gives left max(0, −21) = 0 and right min(320, 331) =
  // 320.
  const int right = std::min(board.Width(), kCell * (kColumns - 1) - view.OffsetX);
  if (right <= left) return;
  const int originX = kCell * view.FirstColumn + view.OffsetX, originY = kCell * view.FirstRow + view.OffsetY;
  // Board column `left` maps to ring pixel (16·FirstColumn + OffsetX + left) mod 352.
  const int ringLeft = FloorMod(int64_t(originX) + left, kRingWidth);
  const int width = right - left;
  // A row that crosses the ring's right edge is copied in two parts. With ringLeft 300 and width
  // 320, 52 pixels come from 300-351 and 268 from 0-267.
  const int firstPart = std::min(width, kRingWidth - ringLeft);
  for (int row = 0; row < kRows; ++row) {
    if (hidden[size_t(row)]) continue;
    // Each grid row writes only its own 16 board rows, clipped to the board, so hidden rows stay
    // untouched.
    const int top = std::max(0, kCell * (row - 1) - view.OffsetY);
    const int bottom = std::min(board.Height(), kCell * row - view.OffsetY);
    for (int y = top; y < bottom; ++y) {
      // Board row y reads ring row (16·FirstRow + OffsetY + y) mod 272, wrapping the same way as
      // the columns.
      const uint16_t* in = Ring_.Row(FloorMod(int64_t(originY) + y, kRingHeight));
      uint16_t* out = board.Row(y) + left;
      gfx::CopyPixels(out, in + ringLeft, size_t(firstPart));
      if (firstPart < width) gfx::CopyPixels(out + firstPart, in, size_t(width - firstPart));
    }
  }
}

}  // namespace gamegfx
