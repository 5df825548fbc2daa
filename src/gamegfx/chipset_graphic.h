// Tile maps: the chipset picture of the current map and the drawing of one tile of either
// layer, with animated water, animated tiles and auto-tiles composed from 8×8 quarters.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gfx/board.h"
#include "gfx/sheet.h"

namespace gamegfx {

/// What the tile renderer needs from a chipset record: its picture and how water animates.
struct TChipSetSettings {
  std::string PictureName;     ///< image in the "ChipSet" folder
  bool WaterFrames3 = false;   ///< true: water loops 0, 1, 2; false: back and forth 0, 1, 2, 1
  bool FastAnimation = false;  ///< true: a water step every 12 frames; false: every 24
};

/// The settings of a chipset record: anything with PictureName, WaterFrames3 and
/// FastAnimation (the database's chipset entries have them).
template <typename Record>
TChipSetSettings ChipSetSettingsOf(const Record& record) {
  return TChipSetSettings{record.PictureName, record.WaterFrames3 != 0, record.FastAnimation != 0};
}

/// One 8×8 quarter, in 8-pixel units.
struct TQuarter {
  int X = 0, Y = 0;
};
/// The four quarters of a tile shape: top-left, top-right, bottom-left, bottom-right.
struct TShapeQuarters {
  TQuarter Q[4];
};

/// Quarters of water shape 0-49 for water type 0, 1 or 2, before edge bits and animation.
TShapeQuarters WaterQuarters(int type, int shape);
/// Quarters of auto-tile shape 0-49 relative to the auto-tile's block.
TShapeQuarters AutoTileQuarters(int shape);

class TLcfChipSetGraphic {
 public:
  static constexpr int kSheetWidth = 480;
  static constexpr int kSheetHeight = 256;
  static constexpr int kLowerCount = 162;  ///< lower-layer entries: water, animated, auto, plain
  static constexpr int kUpperCount = 144;
  static constexpr int kPlainLower = 144;

  TLcfChipSetGraphic();

  /// Remembers the chipset (nullptr for none) and loads its picture.
  void SetChipSet(const TChipSetSettings* chipset);
  const TChipSetSettings& ChipSet() const { return Settings_; }
  bool HasChipSet() const { return HasChipSet_; }

  /// Loads a picture from the "ChipSet" folder; the name loaded last loads nothing again.
  /// Failures raise (the sheet is left cleared).
  void LoadChipSetImage(const std::string& name);
  const std::string& ImageName() const { return ImageName_; }

  /// Draws one tile with its top-left corner at (x, y), size × size pixels. `counter` is the
  /// game's frame counter, which drives water and animated tiles.
  void DrawTile(gfx::TLumenBoard& board, int x, int y, int size, int tileId, int counter);
  /// True when the lower tile covers its whole cell (no parallax shows through).
  bool IsTileOpaque(int tileId) const;
  /// The lower-table index (0-161) of a lower tile ID, or -1 when it has none.
  static int LowerIndex(int tileId);

  void SetTransparent(bool transparent) { Sheet_.SetTransparent(transparent); }
  /// Opacity 255 − 30·level for characters that look like tiles.
  void SetTranslucency(int level);

  gfx::TLumenSheet& Sheet() { return Sheet_; }
  /// The water animation step (0, 1 or 2) shown at a frame counter.
  int WaterStep(int counter) const;
  /// Which picture of its animation a tile shows at a frame counter: the water step, the
  /// animated chip's frame, or 0 for chips that never change. A tile draws the same pixels
  /// at every counter with the same frame.
  int TileFrame(int tileId, int counter) const;
  /// Counts the pictures loaded and the chipsets set, so that drawings kept from an earlier
  /// frame can tell that the chips changed under them.
  uint64_t Generation() const { return Generation_; }

 private:
  struct TTileInfo {
    int X = 0, Y = 0;
    bool Transparent = false;
    bool Opaque = false;
  };

  void ComputeFlags();
  void DrawQuarters(gfx::TLumenBoard& board, int x, int y, int size, int ox, int oy, const TShapeQuarters& q);

  TChipSetSettings Settings_;
  bool HasChipSet_ = false;
  uint64_t Generation_ = 0;
  std::string ImageName_;
  gfx::TLumenSheet Sheet_;
  std::array<TTileInfo, kLowerCount> Lower_{};
  std::array<TTileInfo, kUpperCount> Upper_{};
};

}  // namespace gamegfx
