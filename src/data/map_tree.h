// The map tree: every map with its place in the tree, the settings a map
// inherits from its parent, random encounters and areas, and the start
// positions of a new game.
#pragma once

#include <algorithm>
#include <array>
#include <optional>

#include "data/catalog.h"
#include "data/error_message.h"
#include "data/sound.h"

namespace data {

/// One troop that may be met.
class TLcfEncountItem : public TCatalogItem {
 public:
  explicit TLcfEncountItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override { TroopID = 1; }
  int32_t TroopID = 1;
};
class TLcfEncount : public TCatalogOf<TLcfEncountItem> {
 public:
  TLcfEncount() : TCatalogOf(msg::InvalidMonGroup) {}
};

class TLcfMapTreeItem : public TCatalogItem {
 public:
  explicit TLcfMapTreeItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  /// Resets the inherited settings and encounters; the other fields keep
  /// their values (a node is always freshly created when the list loads).
  void Clear() override;

  bool IsArea() const { return Kind == 2; }
  /// Left <= x < right and top <= y < bottom.
  bool AreaContains(int x, int y) const { return x >= Rect[0] && x < Rect[2] && y >= Rect[1] && y < Rect[3]; }

  int32_t ParentID = 0;
  int32_t Unused1 = 0;  ///< chunk 3; kept, not used
  uint8_t Kind = 0;  ///< 2 = an area inside its parent map, otherwise a map
  int32_t Unused2 = 0;  ///< chunks 5-7; kept, not used
  int32_t Unused3 = 0;
  uint8_t Unused4 = 0;
  uint8_t MusicSetting = 0;     ///< 0 as parent, 1 unchanged, 2 Music
  TLcfMusic Music;
  uint8_t BackdropSetting = 0;  ///< 0 as parent, 1 the terrain's, 2 BackdropName
  std::string BackdropName;
  uint8_t TeleportSetting = 0;  ///< 0 as parent, 1 allowed, 2 forbidden
  uint8_t EscapeSetting = 0;
  uint8_t SaveSetting = 0;
  TLcfEncount Encounters;
  int32_t EncounterSteps = 25;
  std::array<int32_t, 4> Rect{};  ///< left, top, right (exclusive), bottom (exclusive)
};

class TLcfMapStartPosition : public TCatalogBaseItem {
 public:
  TLcfMapStartPosition() { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;

  struct Place {
    int32_t MapID = 0, X = 0, Y = 0;  ///< map ID 0: not set
  };
  Place PartyStart;
  std::array<Place, 3> VehicleStarts;  ///< vehicles 1-3
  const Place& Party() const { return PartyStart; }
  /// Vehicle 1..3 (others clamped into that range).
  const Place& Vehicle(int n) const { return VehicleStarts[static_cast<size_t>(std::clamp(n, 1, 3) - 1)]; }
};

/// Settings that a node takes from its parent when its own is 0.
enum class TInherited { Music, Backdrop, Teleport, Escape, Save };

class TLcfMapTree : public TCatalogOf<TLcfMapTreeItem> {
 public:
  TLcfMapTree() : TCatalogOf(msg::InvalidMap) {}

  /// Loads "StoryRun.lmt"-format bytes. Wrong header: the read error.
  void LoadFromBytes(const uint8_t* data, size_t size);
  void LoadFromFile(const std::string& path);
  /// Loads "StoryRun.lmt" from the game folder, whatever the case of its name.
  void Load(const std::string& gameFolder);
  std::vector<uint8_t> SaveToBytes();

  TLcfMapTreeItem& NodeByIndex(int index) const { return ByIndex(index); }
  TLcfMapStartPosition& StartPosition() { return start_; }
  const TLcfMapStartPosition& StartPosition() const { return start_; }

  /// The node whose setting applies to the map: the first node from the map
  /// up through its parents with a non-zero setting. The walk stops before
  /// the root (ID 0) except for music, at a missing parent, and after as
  /// many steps as there are nodes (a parent cycle cannot hang it).
  /// nullptr when no node sets it.
  const TLcfMapTreeItem* InheritedFrom(int mapId, TInherited what) const;
  /// The permission of teleport, escape or save; nullopt when no node sets it.
  std::optional<bool> Permission(int mapId, TInherited what) const;
  /// The troops that may be met on tile (x, y) of the map: its own list,
  /// then those of its areas that contain the tile.
  std::vector<int> EncounterTroops(int mapId, int x, int y) const;

  std::vector<int32_t> Order;  ///< the tree order (node IDs), kept
  int32_t LastSelected = 0;    ///< kept, not used

 private:
  TLcfMapStartPosition start_;
};

}  // namespace data
