/*
 * Implements the chipset record. Its field table writes each passability or terrain table only
 * when it differs from the defaults that Clear sets. The lookups turn a tile ID into a table index
 * with TileTableIndex and check it against that table's length.
 */
#include "data/chipset.h"

#include <algorithm>

#include "data/map.h"

namespace data {

void TLcfChipSetItem::GetVarData(int id, TCatalogVarData& v, bool reading) {
  switch (id) {
    case 1: v.DefineString(LCF_FIELD(Name), TOmit::IfEmpty, "name"); break;
    case 2: v.DefineString(LCF_FIELD(PictureName), TOmit::IfEmpty, "picture_name"); break;
    // While loading, the chunk is always defined so that a stored table is read. While saving, v
    // stays vkNone and the chunk is skipped when every entry is 1.
    case 3:
      // Tables holding nothing but their defaults are left out when saving.
      if (reading || std::any_of(Terrain.begin(), Terrain.end(), [](uint16_t t) { return t != 1; }))
        v.DefineFixed(LCF_FIELD(Terrain), "terrain", TBlockView::U16);
      break;
    case 4:
      if (reading || std::any_of(Lower.begin(), Lower.end(), [](uint8_t f) { return f != 15; }))
        v.DefineFixed(LCF_FIELD(Lower), "lower", TBlockView::U8);
      break;
    case 5:
      // Upper[0] is skipped in the test because Clear gives it 31, not 15. The remaining 143
      // entries decide whether the table is written.
      if (reading || std::any_of(Upper.begin() + 1, Upper.end(), [](uint8_t f) { return f != 15; }))
        v.DefineFixed(LCF_FIELD(Upper), "upper", TBlockView::U8);
      break;
    case 11: v.DefineInteger(LCF_FIELD(WaterFrames3), 0, "water_frames_3"); break;
    case 12: v.DefineInteger(LCF_FIELD(FastAnimation), 0, "fast_animation"); break;
  }
}

void TLcfChipSetItem::Clear() {
  Name.clear();
  PictureName.clear();
  Terrain.fill(1);
  Lower.fill(15);
  Upper.fill(15);
  Upper[0] = 31;
  WaterFrames3 = 0;
  FastAnimation = 0;
}

int TLcfChipSetItem::TerrainOf(int tileId) const {
  int i = TileTableIndex(tileId);
  // A negative index from TileTableIndex, or one at or past 162, gives 0.
  return i >= 0 && i < kLower ? Terrain[static_cast<size_t>(i)] : 0;
}

int TLcfChipSetItem::LowerFlags(int tileId) const {
  int i = TileTableIndex(tileId);
  return i >= 0 && i < kLower ? Lower[static_cast<size_t>(i)] : 0;
}

int TLcfChipSetItem::UpperFlags(int tileId) const {
  int i = TileTableIndex(tileId);
  // Upper entries are bounded by kUpper (144), not kLower.
  return i >= 0 && i < kUpper ? Upper[static_cast<size_t>(i)] : 0;
}

}  // namespace data
