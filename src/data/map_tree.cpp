#include "data/map_tree.h"

#include "data/game_file.h"

namespace data {

void TLcfEncountItem::GetVarData(int id, TCatalogVarData& v, bool) {
  if (id == 1) v.DefineInteger(&TroopID, 0, "troop");
}

void TLcfMapTreeItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineString(&Name, TOmit::IfEmpty, "name"); break;
    case 2: v.DefineInteger(&ParentID, 0, "parent"); break;
    case 3: v.DefineInteger(&Unused3, 0, "indentation"); break;
    case 4: v.DefineFixed(&Kind, 1, "type"); break;
    case 5: v.DefineInteger(&Unused5, 0, "scrollbar_x"); break;
    case 6: v.DefineInteger(&Unused6, 0, "scrollbar_y"); break;
    case 7: v.DefineByte(&Unused7, 0, "expanded_node"); break;
    case 11: v.DefineFixed(&MusicSetting, 1, "music_type"); break;
    case 12: v.DefineRecord(&Music, "music"); break;
    case 21: v.DefineFixed(&BackdropSetting, 1, "background_type"); break;
    case 22: v.DefineString(&BackdropName, TOmit::IfEmpty, "background_name"); break;
    case 31: v.DefineFixed(&TeleportSetting, 1, "teleport"); break;
    case 32: v.DefineFixed(&EscapeSetting, 1, "escape"); break;
    case 33: v.DefineFixed(&SaveSetting, 1, "save"); break;
    case 41: v.DefineList(&Encounters, "encounters"); break;
    case 44: v.DefineInteger(&EncounterSteps, 25, "encounter_steps"); break;
    case 51: v.DefineFixed(Rect.data(), 16, "area_rect", TBlockView::I32); break;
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

void TLcfMapStartPosition::GetVarData(int id, TCatalogVarData& v, bool) {
  static const char* const kNames[4][3] = {{"party_map", "party_x", "party_y"},
                                           {"boat_map", "boat_x", "boat_y"},
                                           {"ship_map", "ship_x", "ship_y"},
                                           {"airship_map", "airship_x", "airship_y"}};
  int place = id / 10, field = id % 10;
  if (place > 3 || field < 1 || field > 3) return;
  Place& p = Places[static_cast<size_t>(place)];
  int32_t* data = field == 1 ? &p.MapID : field == 2 ? &p.X : &p.Y;
  v.DefineInteger(data, 0, kNames[place][field - 1]);
}

void TLcfMapStartPosition::Clear() { Places.fill(Place{}); }

// ---------------------------------------------------------------------------

void TLcfMapTree::LoadFromBytes(const uint8_t* data, size_t size) {
  TMemoryStream s(data, size);
  if (ReadBerString(s) != kMapTreeHeader) throw EStreamRead();
  TCatalog::LoadFromStream(s);
  Order.clear();
  uint32_t n = ReadBerInt(s);
  if (n > s.Remaining()) throw EStreamRead();
  Order.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    int32_t id = static_cast<int32_t>(ReadBerInt(s));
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
  return 0;
}

}  // namespace

const TLcfMapTreeItem* TLcfMapTree::InheritedFrom(int mapId, TInherited what) const {
  int id = mapId;
  for (int steps = 0; steps <= Count(); ++steps) {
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
  return SettingOf(*node, what) == 1;
}

std::vector<int> TLcfMapTree::EncounterTroops(int mapId, int x, int y) const {
  std::vector<int> troops;
  auto add = [&](const TLcfMapTreeItem& node) {
    for (int i = 0; i < node.Encounters.Count(); ++i) troops.push_back(node.Encounters.Items(i)->TroopID);
  };
  if (const TLcfMapTreeItem* map = Find(mapId)) add(*map);
  for (int i = 0; i < Count(); ++i) {
    const TLcfMapTreeItem& node = *Items(i);
    if (node.IsArea() && node.ParentID == mapId && node.ID != mapId && node.AreaContains(x, y)) add(node);
  }
  return troops;
}

}  // namespace data
