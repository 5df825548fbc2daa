#include "state/teleport.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/database.h"
#include "data/error_message.h"
#include "data/game_file.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "shell/globals.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/save_data.h"
#include "state/system.h"

using data::TCatalogVarData;

// ---------------------------------------------------------------------------
// Items

void TLcfgTeleportItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1:
      v.DefineInteger(LCF_FIELD(TargetMap), 0, "target_map");
      break;
    case 2:
      v.DefineInteger(LCF_FIELD(TargetX), 0, "target_x");
      break;
    case 3:
      v.DefineInteger(LCF_FIELD(TargetY), 0, "target_y");
      break;
    case 4:
      v.DefineByte(LCF_FIELD(SetsSwitch), 0, "sets_switch");
      break;
    case 5:
      v.DefineInteger(LCF_FIELD(SwitchId), 0, "switch_id");
      break;
  }
}

void TLcfgTeleportItem::Clear() {
  TargetMap = TargetX = TargetY = 0;
  SetsSwitch = 0;
  SwitchId = 0;
}

namespace {

void Store(TLcfgTeleportItem& item, int map, int x, int y, bool setsSwitch, int switchId) {
  item.TargetMap = map;
  item.TargetX = x;
  item.TargetY = y;
  item.SetsSwitch = setsSwitch ? 1 : 0;
  item.SwitchId = switchId;
}

}  // namespace

// ---------------------------------------------------------------------------
// The list

std::unique_ptr<data::TCatalogItem> TLcfgTeleport::Make(int id) { return std::make_unique<TLcfgTeleportItem>(id); }

TLcfgTeleport::TLcfgTeleport() : TCatalog(&Make) { Clear(); }

void TLcfgTeleport::Clear() {
  TCatalog::Clear();
  Obtain(0);
}

void TLcfgTeleport::LoadFromStream(data::TMemoryStream& s) {
  try {
    TCatalog::LoadFromStream(s);
  } catch (...) {
    Clear();
    throw;
  }
  // A place is keyed by its target map. Saves whose removals renumbered the
  // places after them (or a damaged file) get their keys back here, so a
  // later add or remove finds the right place; a place without a map leads
  // nowhere, and of two places for one map the first stands.
  std::vector<std::unique_ptr<data::TCatalogItem>> read = std::move(items_);
  items_.clear();
  for (auto& entry : read) {
    auto& item = static_cast<TLcfgTeleportItem&>(*entry);
    const int key = item.ID == 0 ? 0 : item.TargetMap;
    if ((item.ID != 0 && key < 1) || Find(key)) continue;
    item.SetID(key);
    auto at = std::lower_bound(items_.begin(), items_.end(), key, [](auto& p, int v) { return p->ID < v; });
    items_.insert(at, std::move(entry));
  }
  if (!Find(0)) Obtain(0);
}

TLcfgTeleportItem& TLcfgTeleport::EscapePoint() { return static_cast<TLcfgTeleportItem&>(Obtain(0)); }

void TLcfgTeleport::AddPlace(int map, int x, int y, bool setsSwitch, int switchId) {
  // Map 0 would overwrite the escape point.
  if (map < 1) return;
  Store(static_cast<TLcfgTeleportItem&>(Obtain(map)), map, x, y, setsSwitch, switchId);
}

void TLcfgTeleport::RemovePlace(int map) {
  if (map < 1) return;
  auto it = std::find_if(items_.begin(), items_.end(), [map](auto& p) { return p->ID == map; });
  if (it != items_.end()) items_.erase(it);
}

void TLcfgTeleport::SetEscapePoint(int map, int x, int y, bool setsSwitch, int switchId) {
  Store(EscapePoint(), map, x, y, setsSwitch, switchId);
}

bool TLcfgTeleport::TravelTo(const TLcfgTeleportItem& item) {
  TLcfgParty* party = state::Party();
  if (!party) return false;
  int map = item.TargetMap;
  const int x = item.TargetX, y = item.TargetY;
  const bool setsSwitch = item.SetsSwitch != 0;
  const int switchId = item.SwitchId;
  if (!state::ResolveTeleportTarget(map, x, y)) return false;
  party->ForceLeaveVehicle();
  party->PlaceAt(map, x, y);
  party->MoveDirection = party->Facing = DirDown;
  if (setsSwitch && state::State().SaveData) state::GameSystem().SetSwitch(switchId, 1);
  if (TLcfgMap* runtime = state::MapState()) runtime->Events().RefreshAllPages();
  return true;
}

// ---------------------------------------------------------------------------

namespace {

/// The size of a map file: its width and height chunks (the map's own
/// numbers and defaults), every other chunk passed over undecoded.
class TMapFileSize : public data::TCatalogBaseItem {
 public:
  TMapFileSize() { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool) override {
    if (id == 2) v.DefineInteger(LCF_FIELD(Width), 20, "width");
    if (id == 3) v.DefineInteger(LCF_FIELD(Height), 15, "height");
  }
  void Clear() override {
    Width = 20;
    Height = 15;
  }

  int32_t Width = 20, Height = 15;
};

/// Reads the size of map `map` of the game folder; a missing or damaged
/// file raises as loading it would.
void ReadMapSize(int map, int& width, int& height) {
  const std::vector<uint8_t> bytes =
      data::ReadGameFile(data::GameFilePath(shell::Shell().GameFolder, data::MapFileName(map)));
  data::TMemoryStream s(bytes.data(), bytes.size());
  if (data::ReadBerString(s) != data::kMapUnitHeader) throw data::EStreamRead();
  TMapFileSize size;
  size.LoadFromStream(s);
  width = size.Width;
  height = size.Height;
}

}  // namespace

namespace state {

TLcfgTeleport* Teleports() {
  TLcfgSaveData* save = State().SaveData;
  return save ? dynamic_cast<TLcfgTeleport*>(save->ListAt(TLcfgSaveData::ChunkTeleport)) : nullptr;
}

TLcfgTeleport& InstallTeleport(TLcfgSaveData& save) {
  auto list = std::make_unique<TLcfgTeleport>();
  TLcfgTeleport& result = *list;
  save.InstallList(TLcfgSaveData::ChunkTeleport, std::move(list),
                   [](data::TCatalog& l) { static_cast<TLcfgTeleport&>(l).Clear(); });
  return result;
}

bool ResolveTeleportTarget(int& map, int x, int y) {
  const data::TLcfMapTree* tree = data::DataGlobals().MapTree;
  if (tree) {
    const data::TLcfMapTreeItem* node = map > 0 ? tree->Find(map) : nullptr;
    if (node && node->IsArea()) {
      map = node->ParentID;
      node = map > 0 ? tree->Find(map) : nullptr;
      if (node && node->IsArea()) node = nullptr;
    }
    if (!node) throw data::ELookupError(data::msg::InvalidMap);
  }
  int width = 0, height = 0;
  const data::TLcfMap* loaded = data::DataGlobals().Map;
  const TLcfgParty* party = Party();
  // A new game's party stands nowhere yet: it goes to its start as it is.
  if (party && party->MapId == 0) return true;
  if (loaded && party && party->MapId == map && loaded->ID == map) {
    width = loaded->Width();
    height = loaded->Height();
  } else if (tree && !shell::Shell().GameFolder.empty()) {
    // Another map: its size is read from its file before the party leaves.
    ReadMapSize(map, width, height);
  } else {
    return true;
  }
  if (x >= 0 && x < width && y >= 0 && y < height) return true;
  Warn("teleport: (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside map " + std::to_string(map) +
       " (" + std::to_string(width) + " x " + std::to_string(height) + "); the party stays where it is");
  return false;
}

}  // namespace state
