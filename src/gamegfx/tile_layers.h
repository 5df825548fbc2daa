// The map's ground under the characters, kept from frame to frame. Each cell of the grid
// around the view (the panorama behind see-through chips, the lower chip, the upper chip) is
// composed once into a ring board that wraps around in both directions, and composed again
// only when what it shows changes: another chip, the next water or animation frame, the
// panorama moving under it, another palette or picture. Every frame the screen takes the
// ground from the ring in a few row copies.
#pragma once

#include <array>
#include <cstdint>

#include "gamegfx/chipset_graphic.h"
#include "gamegfx/panorama.h"
#include "gfx/board.h"

namespace gamegfx {

/// One cell of the grid the field draws: the chips of both layers at that spot of the map.
struct TFieldCell {
  int Lower = -1;  ///< −1: outside the map, the cell stays black
  int Upper = -1;
  bool LowerStar = false;  ///< drawn later, over the characters
  bool UpperStar = false;
};

class TLcfTileLayers {
 public:
  /// The grid: columns −1 … 20 and rows −1 … 15 of the view.
  static constexpr int kColumns = 22, kRows = 17;
  using TGrid = std::array<TFieldCell, kColumns * kRows>;
  using TRowMask = std::array<bool, kRows>;

  /// Where the grid lies on the board: cell (column, row) has its top-left corner at
  /// (16·(column − 1) − OffsetX, 16·(row − 1) − OffsetY). FirstColumn and FirstRow are the
  /// map column and row of cell (1, 1) before wrapping; the panorama is sampled as if the
  /// screen were shaken by (ShakeX, ShakeY).
  struct TView {
    int FirstColumn = 0, FirstRow = 0;
    int OffsetX = 0, OffsetY = 0;  ///< −15 … 15
    int ShakeX = 0, ShakeY = 0;
  };

  /// Cached: through the ring board. Direct: every chip straight onto the board each frame
  /// (the reference the cached drawing must equal, pixel for pixel).
  enum class TMode { Cached, Direct };
  TMode Mode = TMode::Cached;

  /// Draws the ground of every row not marked in `hidden`: the panorama where the lower chip
  /// lets it through, the lower chip and the upper chip, leaving out star chips. Rows marked
  /// hidden, and the board around the grid, are not touched. `counter` drives water and
  /// animated chips.
  void DrawGround(gfx::TLumenBoard& board, const TGrid& grid, const TView& view, const TRowMask& hidden,
                  TLcfChipSetGraphic& chips, TLcfgPanorama& panorama, int counter);

  /// True when DrawGround writes every pixel of the board, so that the board need not be
  /// cleared first: the ground is kept in the ring, no row is hidden, and the board is no
  /// larger than the view (320 × 240), which the grid then covers whatever its offsets.
  bool CoversBoard(const gfx::TLumenBoard& board, const TRowMask& hidden) const;

  /// Every cell is composed again at the next drawing.
  void Forget();

 private:
  /// Everything one cell's pixels depend on besides the pictures and palettes.
  struct TCellKey {
    int Lower = -2, Upper = -2;  ///< −2: never composed
    int LowerFrame = 0, UpperFrame = 0;
    int PanoramaX = -1, PanoramaY = -1;  ///< −1: no panorama behind the chips
    bool LowerStar = false, UpperStar = false;
    friend bool operator==(const TCellKey&, const TCellKey&) = default;
  };
  /// What every cell depends on: the pictures and how they are put down.
  struct TSheetState {
    std::array<uint16_t, 256> Palette{};
    bool Transparent = false;
    int Opacity = -1;
    uint64_t Generation = ~uint64_t(0);
    friend bool operator==(const TSheetState&, const TSheetState&) = default;
  };

  static TCellKey KeyOf(const TFieldCell& cell, int px, int py, const TView& view, const TLcfChipSetGraphic& chips,
                        const TLcfgPanorama& panorama, int counter);
  static void DrawCell(gfx::TLumenBoard& board, int x, int y, const TCellKey& key, TLcfChipSetGraphic& chips,
                       TLcfgPanorama& panorama, int counter);
  void DrawDirect(gfx::TLumenBoard& board, const TGrid& grid, const TView& view, const TRowMask& hidden,
                  TLcfChipSetGraphic& chips, TLcfgPanorama& panorama, int counter);

  gfx::TLumenBoard Ring_;
  std::array<TCellKey, kColumns * kRows> Keys_{};
  TSheetState ChipState_, PanoramaState_;
};

}  // namespace gamegfx
