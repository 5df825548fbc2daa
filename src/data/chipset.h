// Chipsets: one tile picture with the terrain and passability tables of its
// 162 lower and 144 upper entries (tile IDs map onto entries with TileTableIndex).
#pragma once

#include <array>

#include "data/catalog.h"
#include "data/error_message.h"

namespace data {

class TLcfChipSetItem : public TCatalogItem {
 public:
  static constexpr int kLower = 162;
  static constexpr int kUpper = 144;

  explicit TLcfChipSetItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;

  /// The terrain ID of a lower tile's entry; 0 outside the table.
  int TerrainOf(int tileId) const;
  /// The passability byte of a lower or upper tile; 0 outside the table.
  int LowerFlags(int tileId) const;
  int UpperFlags(int tileId) const;

  std::string PictureName;                  ///< "ChipSet"
  std::array<uint16_t, kLower> Terrain{};   ///< terrain ID per lower entry
  std::array<uint8_t, kLower> Lower{};      ///< passability per lower entry
  std::array<uint8_t, kUpper> Upper{};      ///< passability per upper entry
  int32_t WaterFrames3 = 0;  ///< 0: water frames 1-2-3-2, non-zero: 1-2-3
  int32_t FastAnimation = 0; ///< 0: a step every 24 frames, non-zero: every 12
};

class TLcfChipSet : public TCatalogOf<TLcfChipSetItem> {
 public:
  TLcfChipSet() : TCatalogOf(msg::InvalidChipSet) {}
};

}  // namespace data
