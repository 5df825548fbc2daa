/*
 * Holds the field tables of encounter entries, map-tree nodes and new-game start positions, plus
 * the map-tree file and the queries built on the tree. The file holds the header, the node list, a
 * count and the order IDs, the last-selected ID, and then the start-position record, read and
 * written in that order. InheritedFrom walks a node's parent chain to the first non-zero setting.
 * Permission reads that setting as allowed or not. EncounterTroops gathers a map's own troops and
 * those of its areas containing a tile.
 */
#include "data/map_tree.h"

#include "data/game_file.h"

namespace data {

void TLcfEncountItem::GetVarData(int id, TCatalogVarData& v, bool) {
  if (id == 1) v.DefineInteger(LCF_FIELD(TroopID), 0, "troop_id");
}

void TLcfMapTreeItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineString(LCF_FIELD(Name), TOmit::IfEmpty, "name"); break;
    case 2: v.DefineInteger(LCF_FIELD(ParentID), 0, "parent_id"); break;
    case 3: v.DefineInteger(LCF_FIELD(Unused1), 0, "unused_1"); break;
    case 4: v.DefineFixed(LCF_FIELD(Kind), "kind"); break;
    case 5: v.DefineInteger(LCF_FIELD(Unused2), 0, "unused_2"); break;
    case 6: v.DefineInteger(LCF_FIELD(Unused3), 0, "unused_3"); break;
    case 7: v.DefineByte(LCF_FIELD(Unused4), 0, "unused_4"); break;
    case 11: v.DefineFixed(LCF_FIELD(MusicSetting), "music_setting"); break;
    case 12: v.DefineRecord(LCF_FIELD(Music), "music"); break;
    case 21: v.DefineFixed(LCF_FIELD(BackdropSetting), "backdrop_setting"); break;
    case 22: v.DefineString(LCF_FIELD(BackdropName), TOmit::IfEmpty, "backdrop_name"); break;
    case 31: v.DefineFixed(LCF_FIELD(TeleportSetting), "teleport_setting"); break;
    case 32: v.DefineFixed(LCF_FIELD(EscapeSetting), "escape_setting"); break;
    case 33: v.DefineFixed(LCF_FIELD(SaveSetting), "save_setting"); break;
    case 41: v.DefineList(LCF_FIELD(Encounters), "encounters"); break;
    case 44: v.DefineInteger(LCF_FIELD(EncounterSteps), 25, "encounter_steps"); break;
    case 51: v.DefineFixed(LCF_FIELD(Rect), "rect", TBlockView::I32); break;
  }
}

void TLcfMapTreeItem::Clear() {
  MusicSetting = 0;
  Music.Clear();
  BackdropSetting = 0;
  BackdropName.clear();
  TeleportSetting = EscapeSetting = SaveSetting = 0;
  Encounters.Clear();
  EncounterSteps = 25;
}

// Chunks 1-3 are the party start. Chunks 11-13, 21-23 and 31-33 are the map ID, x and y of
// vehicles 1 to 3.
void TLcfMapStartPosition::GetVarData(int id, TCatalogVarData& v, bool) {
  static const char* const kVehicleNames[3][3] = {
      {"vehicle_starts_1_map_id", "vehicle_starts_1_x", "vehicle_starts_1_y"},
      {"vehicle_starts_2_map_id", "vehicle_starts_2_x", "vehicle_starts_2_y"},
      {"vehicle_starts_3_map_id", "vehicle_starts_3_x", "vehicle_starts_3_y"}};
  switch (id) {
    case 1: v.DefineInteger(LCF_FIELD(PartyStart.MapID), 0, "party_start_map_id"); return;
    case 2: v.DefineInteger(LCF_FIELD(PartyStart.X), 0, "party_start_x"); return;
    case 3: v.DefineInteger(LCF_FIELD(PartyStart.Y), 0, "party_start_y"); return;
  }
  // For example, chunk 22 gives vehicle 1 (the second) and field 2, which is "vehicle_starts_2_x".
  // Chunks 14 or 41 fall outside the ranges and define nothing.
  const int vehicle = id / 10 - 1, field = id % 10;
  if (vehicle < 0 || vehicle > 2 || field < 1 || field > 3) return;
  const char* name = kVehicleNames[vehicle][field - 1];
  if (field == 1) v.DefineInteger(LCF_ELEMENT_FIELD(VehicleStarts, vehicle, MapID), 0, name);
  else if (field == 2) v.DefineInteger(LCF_ELEMENT_FIELD(VehicleStarts, vehicle, X), 0, name);
  else v.DefineInteger(LCF_ELEMENT_FIELD(VehicleStarts, vehicle, Y), 0, name);
}

void TLcfMapStartPosition::Clear() {
  PartyStart = Place{};
  VehicleStarts.fill(Place{});
}

// ---------------------------------------------------------------------------

void TLcfMapTree::LoadFromBytes(const uint8_t* data, size_t size) {
  TMemoryStream s(data, size);
  if (ReadBerString(s) != kMapTreeHeader) throw EStreamRead();
  TCatalog::LoadFromStream(s);
  Order.clear();
  uint32_t n = ReadBerInt(s);
  // Each BER integer takes at least one byte, so a count larger than the bytes left cannot be
  // real. The check runs before reserve sizes the vector.
  if (n > s.Remaining()) throw EStreamRead();
  Order.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    int32_t id = static_cast<int32_t>(ReadBerInt(s));
    // Lookup runs only for its check that each order ID names a loaded node. Its result is not
    // used.
    Lookup(id);
    Order.push_back(id);
  }
  LastSelected = static_cast<int32_t>(ReadBerInt(s));
  start_.LoadFromStream(s);
}

void TLcfMapTree::LoadFromFile(const std::string& path) {
  std::vector<uint8_t> bytes = ReadGameFile(path);
  LoadFromBytes(bytes.data(), bytes.size());
}

void TLcfMapTree::Load(const std::string& gameFolder) { LoadFromFile(GameFilePath(gameFolder, "StoryRun.lmt")); }

std::vector<uint8_t> TLcfMapTree::SaveToBytes() {
  TMemoryStream s;
  WriteBerString(s, kMapTreeHeader);
  TCatalog::SaveToStream(s);
  // This mirrors LoadFromBytes: node list, order, last selected, then start position.
  WriteBerInt(s, static_cast<uint32_t>(Order.size()));
  for (int32_t id : Order) WriteBerInt(s, static_cast<uint32_t>(id));
  WriteBerInt(s, static_cast<uint32_t>(LastSelected));
  start_.SaveToStream(s);
  return s.TakeBytes();
}

namespace {

uint8_t SettingOf(const TLcfMapTreeItem& node, TInherited what) {
  switch (what) {
    case TInherited::Music: return node.MusicSetting;
    case TInherited::Backdrop: return node.BackdropSetting;
    case TInherited::Teleport: return node.TeleportSetting;
    case TInherited::Escape: return node.EscapeSetting;
    case TInherited::Save: return node.SaveSetting;
  }
  // A value outside the enum reads as "as parent".
  return 0;
}

}  // namespace

const TLcfMapTreeItem* TLcfMapTree::InheritedFrom(int mapId, TInherited what) const {
  int id = mapId;
  // There are Count() + 1 rounds, enough to cover the longest chain of distinct nodes plus the
  // root. For example, map 5 with parent 2 with parent 0, when no music is set, checks 5, then 2,
  // then root 0, and returns nullptr.
  for (int steps = 0; steps <= Count(); ++steps) {
    // Every setting except music stops before the root, so the root's value never applies to them.
    if (id == 0 && what != TInherited::Music) return nullptr;
    const TLcfMapTreeItem* node = Find(id);
    if (!node) return nullptr;
    if (SettingOf(*node, what) != 0) return node;
    if (id == 0) return nullptr;  // the root's own 0 ends the music walk
    id = node->ParentID;
  }
  return nullptr;
}

std::optional<bool> TLcfMapTree::Permission(int mapId, TInherited what) const {
  const TLcfMapTreeItem* node = InheritedFrom(mapId, what);
  if (!node) return std::nullopt;
  // A setting of 1 is true, and any other non-zero value is false.
  return SettingOf(*node, what) == 1;
}

std::vector<int> TLcfMapTree::EncounterTroops(int mapId, int x, int y) const {
  std::vector<int> troops;
  auto add = [&](const TLcfMapTreeItem& node) {
    for (int i = 0; i < node.Encounters.Count(); ++i) troops.push_back(node.Encounters.Items(i)->TroopID);
  };
  // An unknown map adds no own troops, but areas whose parent is that ID still count.
  if (const TLcfMapTreeItem* map = Find(mapId)) add(*map);
  for (int i = 0; i < Count(); ++i) {
    const TLcfMapTreeItem& node = *Items(i);
    // Areas are taken in list order. A troop listed by more than one matching node appears once
    // for each.
    if (node.IsArea() && node.ParentID == mapId && node.ID != mapId && node.AreaContains(x, y)) add(node);
  }
  return troops;
}

}  // namespace data
