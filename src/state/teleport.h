// The places teleport skills can take the party to and, as entry 0, the
// escape point of escape skills and items. Scripts add and remove places
// and set the escape point; the menu lists the places and travels to the
// chosen one. Saved as one list (save chunk 110).
#pragma once

#include <cstdint>
#include <memory>

#include "data/catalog.h"

class TLcfgSaveData;

class TLcfgTeleportItem : public data::TCatalogItem {
 public:
  explicit TLcfgTeleportItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, data::TCatalogVarData& v, bool reading) override;
  void Clear() override;

  int32_t TargetMap = 0;  ///< 0: not set
  int32_t TargetX = 0, TargetY = 0;
  uint8_t SetsSwitch = 0;  ///< arriving turns switch SwitchId on
  int32_t SwitchId = 0;
};

/// The list by ID: a place's ID is the map it was added for; ID 0, the
/// escape point, always exists.
class TLcfgTeleport : public data::TCatalog {
 public:
  TLcfgTeleport();
  /// Empties the list and makes the escape point.
  void Clear();
  /// Reads the list, keys every place by its target map again and makes the
  /// escape point when the file had none.
  void LoadFromStream(data::TMemoryStream& s) override;

  TLcfgTeleportItem& EscapePoint();
  /// The item at a 0-based position (the escape point first), or nullptr.
  TLcfgTeleportItem* ItemAt(int index) const { return static_cast<TLcfgTeleportItem*>(Items(index)); }
  TLcfgTeleportItem* ItemById(int id) const { return static_cast<TLcfgTeleportItem*>(Find(id)); }

  /// Creates or overwrites the place for `map`; a map below 1 is no place.
  void AddPlace(int map, int x, int y, bool setsSwitch, int switchId);
  /// Removes the place for `map`; the places after it keep their IDs.
  void RemovePlace(int map);
  void SetEscapePoint(int map, int x, int y, bool setsSwitch, int switchId);

  /// The menu's teleport or escape: the party leaves any vehicle, lands on
  /// the place (an area of the map tree: on its parent map) facing down,
  /// the place's switch turns on and the map events choose their pages.
  /// False when the place is refused (see state::ResolveTeleportTarget);
  /// the party then stays where it is.
  bool TravelTo(const TLcfgTeleportItem& item);

 private:
  static std::unique_ptr<data::TCatalogItem> Make(int id);
};

namespace state {

/// The teleport list of the current save data, or nullptr.
TLcfgTeleport* Teleports();
/// Makes a real teleport list the save data's chunk 110; returns it.
TLcfgTeleport& InstallTeleport(TLcfgSaveData& save);

/// Checks a teleport's target before the party moves. A map-tree area
/// becomes its parent map (`map` is updated). A map the map tree does not
/// hold raises "無効なマップが指定されました。"; a position outside the
/// target map writes one warning line and answers false (the party stays;
/// a new game's party, on no map yet, goes wherever its start is).
/// Without a map tree or game folder (tools, tests) only the position on
/// the loaded map is checked.
bool ResolveTeleportTarget(int& map, int x, int y);

}  // namespace state
