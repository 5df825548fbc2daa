/*
 * Resolves tile IDs to pieces of one 480×256 chipset picture and draws them. SetChipSet or
 * LoadChipSetImage fills the sheet, and each load path ends in ComputeFlags. ComputeFlags refills
 * Lower_ and Upper_ with each entry's source corner and whether its pixels are all transparent or
 * all opaque. DrawTile splits IDs by range: below 3000 water, then animated chips to 3999,
 * auto-tiles to 4999, plain lower chips to 9999 and upper chips to 19999. Water and auto-tiles are
 * assembled from 8×8 quarters by DrawQuarters.
 */
#include "gamegfx/chipset_graphic.h"

#include <algorithm>
#include <cstdlib>

#include "shell/file_lookup.h"

namespace gamegfx {

namespace {

/// Quarters (top-left, top-right, bottom-left, bottom-right) of the 50 shapes, in 8-pixel
/// units. Water type 0; types 1 and 2 derive from it (see WaterQuarters).
constexpr TShapeQuarters kWaterShapes[50] = {
    {{{0, 8}, {1, 8}, {0, 9}, {1, 9}}},
    {{{0, 6}, {1, 8}, {0, 9}, {1, 9}}},
    {{{0, 8}, {1, 6}, {0, 9}, {1, 9}}},
    {{{0, 6}, {1, 6}, {0, 9}, {1, 9}}},
    {{{0, 8}, {1, 8}, {0, 9}, {1, 7}}},
    {{{0, 6}, {1, 8}, {0, 9}, {1, 7}}},
    {{{0, 8}, {1, 6}, {0, 9}, {1, 7}}},
    {{{0, 6}, {1, 6}, {0, 9}, {1, 7}}},
    {{{0, 8}, {1, 8}, {0, 7}, {1, 9}}},
    {{{0, 6}, {1, 8}, {0, 7}, {1, 9}}},
    {{{0, 8}, {1, 6}, {0, 7}, {1, 9}}},
    {{{0, 6}, {1, 6}, {0, 7}, {1, 9}}},
    {{{0, 8}, {1, 8}, {0, 7}, {1, 7}}},
    {{{0, 6}, {1, 8}, {0, 7}, {1, 7}}},
    {{{0, 8}, {1, 6}, {0, 7}, {1, 7}}},
    {{{0, 6}, {1, 6}, {0, 7}, {1, 7}}},
    {{{0, 2}, {1, 8}, {0, 3}, {1, 9}}},
    {{{0, 2}, {1, 6}, {0, 3}, {1, 9}}},
    {{{0, 2}, {1, 8}, {0, 3}, {1, 7}}},
    {{{0, 2}, {1, 6}, {0, 3}, {1, 7}}},
    {{{0, 4}, {1, 4}, {0, 9}, {1, 9}}},
    {{{0, 4}, {1, 4}, {0, 9}, {1, 7}}},
    {{{0, 4}, {1, 4}, {0, 7}, {1, 9}}},
    {{{0, 4}, {1, 4}, {0, 7}, {1, 7}}},
    {{{0, 8}, {1, 2}, {0, 9}, {1, 3}}},
    {{{0, 8}, {1, 2}, {0, 7}, {1, 3}}},
    {{{0, 6}, {1, 2}, {0, 9}, {1, 3}}},
    {{{0, 6}, {1, 2}, {0, 7}, {1, 3}}},
    {{{0, 8}, {1, 8}, {0, 5}, {1, 5}}},
    {{{0, 6}, {1, 8}, {0, 5}, {1, 5}}},
    {{{0, 8}, {1, 6}, {0, 5}, {1, 5}}},
    {{{0, 6}, {1, 6}, {0, 5}, {1, 5}}},
    {{{0, 2}, {1, 2}, {0, 3}, {1, 3}}},
    {{{0, 4}, {1, 4}, {0, 5}, {1, 5}}},
    {{{0, 0}, {1, 4}, {0, 3}, {1, 9}}},
    {{{0, 0}, {1, 4}, {0, 3}, {1, 7}}},
    {{{0, 4}, {1, 0}, {0, 9}, {1, 3}}},
    {{{0, 4}, {1, 0}, {0, 7}, {1, 3}}},
    {{{0, 8}, {1, 2}, {0, 5}, {1, 1}}},
    {{{0, 6}, {1, 2}, {0, 5}, {1, 1}}},
    {{{0, 2}, {1, 8}, {0, 1}, {1, 5}}},
    {{{0, 2}, {1, 6}, {0, 1}, {1, 5}}},
    {{{0, 0}, {1, 0}, {0, 3}, {1, 3}}},
    {{{0, 0}, {1, 4}, {0, 1}, {1, 5}}},
    {{{0, 2}, {1, 2}, {0, 1}, {1, 1}}},
    {{{0, 4}, {1, 0}, {0, 5}, {1, 1}}},
    {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
    {{{0, 8}, {1, 8}, {0, 9}, {1, 9}}},
    {{{0, 8}, {1, 8}, {0, 9}, {1, 9}}},
    {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}
};

/// Auto-tile quarters relative to the auto-tile's 48×64 block.
constexpr TShapeQuarters kAutoTileShapes[50] = {
    {{{2, 4}, {3, 4}, {2, 5}, {3, 5}}},
    {{{4, 0}, {3, 4}, {2, 5}, {3, 5}}},
    {{{2, 4}, {5, 0}, {2, 5}, {3, 5}}},
    {{{4, 0}, {5, 0}, {2, 5}, {3, 5}}},
    {{{2, 4}, {3, 4}, {2, 5}, {5, 1}}},
    {{{4, 0}, {3, 4}, {2, 5}, {5, 1}}},
    {{{2, 4}, {5, 0}, {2, 5}, {5, 1}}},
    {{{4, 0}, {5, 0}, {2, 5}, {5, 1}}},
    {{{2, 4}, {3, 4}, {4, 1}, {3, 5}}},
    {{{4, 0}, {3, 4}, {4, 1}, {3, 5}}},
    {{{2, 4}, {5, 0}, {4, 1}, {3, 5}}},
    {{{4, 0}, {5, 0}, {4, 1}, {3, 5}}},
    {{{2, 4}, {3, 4}, {4, 1}, {5, 1}}},
    {{{4, 0}, {3, 4}, {4, 1}, {5, 1}}},
    {{{2, 4}, {5, 0}, {4, 1}, {5, 1}}},
    {{{4, 0}, {5, 0}, {4, 1}, {5, 1}}},
    {{{0, 4}, {1, 4}, {0, 5}, {1, 5}}},
    {{{0, 4}, {5, 0}, {0, 5}, {1, 5}}},
    {{{0, 4}, {1, 4}, {0, 5}, {5, 1}}},
    {{{0, 4}, {5, 0}, {0, 5}, {5, 1}}},
    {{{2, 2}, {3, 2}, {2, 3}, {3, 3}}},
    {{{2, 2}, {3, 2}, {2, 3}, {5, 1}}},
    {{{2, 2}, {3, 2}, {4, 1}, {3, 3}}},
    {{{2, 2}, {3, 2}, {4, 1}, {5, 1}}},
    {{{4, 4}, {5, 4}, {4, 5}, {5, 5}}},
    {{{4, 4}, {5, 4}, {4, 1}, {5, 5}}},
    {{{4, 0}, {5, 4}, {4, 5}, {5, 5}}},
    {{{4, 0}, {5, 4}, {4, 1}, {5, 5}}},
    {{{2, 6}, {3, 6}, {2, 7}, {3, 7}}},
    {{{4, 0}, {3, 6}, {2, 7}, {3, 7}}},
    {{{2, 6}, {5, 0}, {2, 7}, {3, 7}}},
    {{{4, 0}, {5, 0}, {2, 7}, {3, 7}}},
    {{{0, 4}, {5, 4}, {0, 5}, {5, 5}}},
    {{{2, 2}, {3, 2}, {2, 7}, {3, 7}}},
    {{{0, 2}, {1, 2}, {0, 3}, {1, 3}}},
    {{{0, 2}, {1, 2}, {0, 3}, {5, 1}}},
    {{{4, 2}, {5, 2}, {4, 3}, {5, 3}}},
    {{{4, 2}, {5, 2}, {4, 1}, {5, 3}}},
    {{{4, 6}, {5, 6}, {4, 7}, {5, 7}}},
    {{{4, 0}, {5, 6}, {4, 7}, {5, 7}}},
    {{{0, 6}, {1, 6}, {0, 7}, {1, 7}}},
    {{{0, 6}, {5, 0}, {0, 7}, {1, 7}}},
    {{{0, 2}, {5, 2}, {0, 3}, {5, 3}}},
    {{{0, 2}, {1, 2}, {0, 7}, {1, 7}}},
    {{{0, 6}, {5, 6}, {0, 7}, {5, 7}}},
    {{{4, 2}, {5, 2}, {4, 7}, {5, 7}}},
    {{{0, 2}, {5, 2}, {0, 7}, {5, 7}}},
    {{{2, 4}, {3, 4}, {2, 5}, {3, 5}}},
    {{{2, 4}, {3, 4}, {2, 5}, {3, 5}}},
    {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}
};

/// Top-left corners of the twelve auto-tile blocks, in pixels.
constexpr TQuarter kAutoTileBlocks[12] = {{0, 128},  {48, 128}, {0, 192},  {48, 192},
                                          {96, 0},   {144, 0},  {96, 64},  {144, 64},
                                          {96, 128}, {144, 128}, {96, 192}, {144, 192}};

// Lower_ holds these kinds in order (3 water, 3 animated, 12 auto-tile, then 144 plain entries at
// 18-161), which is why indices are offset by 3, 6 and 18.
constexpr int kWaterKinds = 3;
constexpr int kAnimatedKinds = 3;
constexpr int kAutoTileKinds = 12;

/// A non-negative remainder, so that even a counter that wrapped below zero picks a valid step.
int StepOf(int n, int modulus) { return std::abs(n % modulus); }

}  // namespace

// Type 1 moves only quarters above row 8 right by 6 units (48 pixels); type 2 moves interior rows
// 8-9 down to 14-15. For shape 1, quarter {0,6} becomes {6,6} in type 1, while {1,8} becomes
// {1,14} in type 2.
TShapeQuarters WaterQuarters(int type, int shape) {
  shape = StepOf(shape, 50);
  TShapeQuarters q = kWaterShapes[shape];
  if (type == 1) {
    // The second water type takes its edges from x 48-95; the interior is shared.
    for (TQuarter& p : q.Q)
      if (p.Y < 8) p.X += 6;
  } else if (type == 2) {
    // Deep water: its own interior further down, and its own sample tile.
    if (shape == 49) return TShapeQuarters{{{0, 12}, {1, 12}, {0, 13}, {1, 13}}};
    for (TQuarter& p : q.Q)
      if (p.Y == 8 || p.Y == 9) p.Y += 6;
  }
  return q;
}

TShapeQuarters AutoTileQuarters(int shape) { return kAutoTileShapes[StepOf(shape, 50)]; }

// Sizes the empty sheet and fills the tables, so DrawTile and IsTileOpaque work before any picture
// loads.
TLcfChipSetGraphic::TLcfChipSetGraphic() {
  Sheet_.SetSize(kSheetWidth, kSheetHeight);
  ComputeFlags();
}

// Generation_ rises here even when LoadChipSetImage returns early for an unchanged name, since the
// water settings may still differ.
void TLcfChipSetGraphic::SetChipSet(const TChipSetSettings* chipset) {
  ++Generation_;
  if (chipset) {
    Settings_ = *chipset;
    HasChipSet_ = true;
  } else {
    Settings_ = TChipSetSettings{};
    HasChipSet_ = false;
  }
  LoadChipSetImage(Settings_.PictureName);
}

void TLcfChipSetGraphic::LoadChipSetImage(const std::string& name) {
  if (name == ImageName_) return;
  ++Generation_;
  // Forget the old name first: when loading fails, the next request tries again.
  ImageName_.clear();
  // Clearing before the load means a failure leaves a blank sheet, not the previous chipset.
  Sheet_.SetSize(kSheetWidth, kSheetHeight);
  Sheet_.ClearSheet();
  try {
    Sheet_.LoadFromFile(shell::FindMediaFile(name, "ChipSet", shell::MediaKind::Image), gfx::TRaise::Yes);
  } catch (...) {
    // Flags are recomputed for the blank sheet before rethrowing, so the old picture's opacity
    // does not outlive it.
    ComputeFlags();
    throw;
  }
  // Set only after success, so after a failure the same name is tried again.
  ImageName_ = name;
  ComputeFlags();
}

void TLcfChipSetGraphic::ComputeFlags() {
  // Water: the three types share one flag, from the shore and the interior pieces.
  bool waterOpaque = Sheet_.RectAllOpaque(gfx::Bounds(0, 0, 96, 64)) && Sheet_.RectAllOpaque(gfx::Bounds(0, 64, 48, 64));
  // One flag covers all three water types, from the 96×64 block at the top left and the 48×64
  // block below it.
  for (int i = 0; i < kWaterKinds; ++i) Lower_[size_t(i)] = TTileInfo{0, 0, false, waterOpaque};
  for (int k = 0; k < kAnimatedKinds; ++k) {
    // Animated kind k owns a 16×64 column of four 16-pixel frames; kind 2 sits at x 80.
    int x = 48 + 16 * k;
    Lower_[size_t(3 + k)] = TTileInfo{x, 64, false, Sheet_.RectAllOpaque(gfx::Bounds(x, 64, 16, 64))};
  }
  for (int k = 0; k < kAutoTileKinds; ++k) {
    TQuarter b = kAutoTileBlocks[k];
    Lower_[size_t(6 + k)] = TTileInfo{b.X, b.Y, false, Sheet_.RectAllOpaque(gfx::Bounds(b.X, b.Y, 48, 64))};
  }
  for (int k = 0; k < kPlainLower; ++k) {
    // Plain chips run down 6-wide, 16-high strips of 96 tiles starting at x 192 + 96·g. For k 100:
    // g 1, j 4, r 0, so x 352, y 0.
    int g = k / 96, j = k % 6, r = (k % 96) / 6;
    int x = 192 + 96 * g + 16 * j, y = 16 * r;
    gfx::TRect t = gfx::Bounds(x, y, 16, 16);
    Lower_[size_t(18 + k)] = TTileInfo{x, y, Sheet_.RectAllTransparent(t), Sheet_.RectAllOpaque(t)};
  }
  for (int k = 0; k < kUpperCount; ++k) {
    // Counting from 48 puts upper chip 0 at row 8 of the strip at x 288 (y 128), right after the
    // last plain chip; k 48 starts the next strip at x 384, y 0.
    int m = k + 48, g = m / 96;
    int x = 288 + 96 * g + 16 * (k % 6), y = 16 * ((m % 96) / 6);
    gfx::TRect t = gfx::Bounds(x, y, 16, 16);
    Upper_[size_t(k)] = TTileInfo{x, y, Sheet_.RectAllTransparent(t), false};
  }
}

// Examples: 2999 gives 2, 3100 gives 5, 3150 gives -1, 4599 gives 17, 5143 gives 161, and 5144 or
// more, upper chips included, gives -1.
int TLcfChipSetGraphic::LowerIndex(int tileId) {
  if (tileId < 0) return -1;
  if (tileId < 3000) return tileId / 1000;
  if (tileId < 4000) {
    int k = (tileId - 3000) / 50;
    return k < kAnimatedKinds ? 3 + k : -1;
  }
  if (tileId < 5000) {
    int k = (tileId - 4000) / 50;
    return k < kAutoTileKinds ? 6 + k : -1;
  }
  if (tileId < 5000 + kPlainLower) return 18 + (tileId - 5000);
  return -1;
}

bool TLcfChipSetGraphic::IsTileOpaque(int tileId) const {
  int i = LowerIndex(tileId);
  // IDs without a lower entry count as not opaque, and Upper_ entries are never marked opaque.
  return i >= 0 && Lower_[size_t(i)].Opaque;
}

// Slow water advances every 24 counts, fast every 12. Without WaterFrames3 a fourth step shows 1,
// giving 0, 1, 2, 1; slow counter 72 gives n 3 and so step 1.
int TLcfChipSetGraphic::WaterStep(int counter) const {
  int n = Settings_.FastAnimation ? counter / 12 : counter / 24;
  if (Settings_.WaterFrames3) return StepOf(n, 3);
  int step = StepOf(n, 4);
  return step == 3 ? 1 : step;
}

// Matches DrawTile: animated chips advance every 6 counts through 4 frames, and every other
// non-water ID draws a fixed picture.
int TLcfChipSetGraphic::TileFrame(int tileId, int counter) const {
  if (tileId < 0) return 0;
  if (tileId < 3000) return WaterStep(counter);
  if (tileId < 4000) return StepOf(counter / 6, 4);
  return 0;
}

void TLcfChipSetGraphic::DrawQuarters(gfx::TLumenBoard& board, int x, int y, int size, int ox, int oy,
                                      const TShapeQuarters& q) {
  const TQuarter* p = q.Q;
  // Quarters forming one contiguous 2×2 block are stretched from a single 16×16 source in one draw
  // instead of four.
  if (p[1].X == p[0].X + 1 && p[1].Y == p[0].Y && p[2].X == p[0].X && p[2].Y == p[0].Y + 1 && p[3].X == p[0].X + 1 &&
      p[3].Y == p[0].Y + 1) {
    board.DrawSheetStretched(gfx::Bounds(x, y, size, size), Sheet_, gfx::Bounds(ox + 8 * p[0].X, oy + 8 * p[0].Y, 16, 16));
    return;
  }
  const int half = size / 2;
  const int dx[4] = {0, half, 0, half}, dy[4] = {0, 0, half, half};
  for (int i = 0; i < 4; ++i)
    board.DrawSheetStretched(gfx::Bounds(x + dx[i], y + dy[i], half, half), Sheet_,
                             gfx::Bounds(ox + 8 * p[i].X, oy + 8 * p[i].Y, 8, 8));
}

void TLcfChipSetGraphic::DrawTile(gfx::TLumenBoard& board, int x, int y, int size, int tileId, int counter) {
  if (tileId < 0) return;
  if (tileId < 3000) {
    // A water ID packs the type in the thousands, edge bits in (ID mod 1000) / 50 and the shape in
    // ID mod 50.
    const int type = tileId / 1000, edges = (tileId % 1000) / 50, shape = tileId % 50;
    TShapeQuarters q = WaterQuarters(type, shape);
    // Each set edge bit swaps its quarter for the shore-to-deep edge piece.
    const int edgeY = type == 2 ? 12 : 10;
    const TQuarter edge[4] = {{0, edgeY}, {1, edgeY}, {0, edgeY + 1}, {1, edgeY + 1}};
    for (int b = 0; b < 4; ++b)
      if (edges & (1 << b)) q.Q[b] = edge[b];
    // Each step slides every quarter, edge pieces included, 16 pixels right. ID 2050: type 2, edge
    // bit 0, shape 0 gives {4,12}, {5,14}, {4,15}, {5,15} at step 2, drawn as four quarters.
    const int shift = 2 * WaterStep(counter);
    for (TQuarter& p : q.Q) p.X += shift;
    DrawQuarters(board, x, y, size, 0, 0, q);
  } else if (tileId < 4000) {
    const int k = (tileId - 3000) / 50;
    // IDs 3150-3999 name no animated kind and draw nothing.
    if (k >= kAnimatedKinds) return;
    const int frame = StepOf(counter / 6, 4);
    board.DrawSheetStretched(gfx::Bounds(x, y, size, size), Sheet_, gfx::Bounds(48 + 16 * k, 64 + 16 * frame, 16, 16));
  } else if (tileId < 5000) {
    const int k = (tileId - 4000) / 50;
    if (k >= kAutoTileKinds) return;
    DrawQuarters(board, x, y, size, kAutoTileBlocks[k].X, kAutoTileBlocks[k].Y, AutoTileQuarters(tileId % 50));
  } else if (tileId < 10000) {
    // IDs past the last plain tile have no picture in the chipset.
    if (tileId >= 5000 + kPlainLower) return;
    const TTileInfo& t = Lower_[size_t(18 + tileId - 5000)];
    // An all-transparent chip is skipped only while the sheet draws with transparency.
    if (t.Transparent && Sheet_.Transparent()) return;
    board.DrawSheetStretched(gfx::Bounds(x, y, size, size), Sheet_, gfx::Bounds(t.X, t.Y, 16, 16));
  } else if (tileId < 20000) {
    // Upper IDs past the table clamp to the last chip, so 19999 draws entry 143.
    const int k = std::min(tileId - 10000, kUpperCount - 1);
    const TTileInfo& t = Upper_[size_t(k)];
    if (t.Transparent && Sheet_.Transparent()) return;
    board.DrawSheetStretched(gfx::Bounds(x, y, size, size), Sheet_, gfx::Bounds(t.X, t.Y, 16, 16));
  }
}

// Level 1 gives opacity 225, level 8 gives 15.
void TLcfChipSetGraphic::SetTranslucency(int level) { Sheet_.SetOpacity(255 - 30 * level); }

}  // namespace gamegfx
