/*
 * Keeps the run-time state of the party's current map on top of the map file held in DataGlobals:
 * the view scroll, tile substitution tables, chipset and panorama overrides, the encounter-step
 * override and one state object per map event. Tile queries read the file's cell, then remap it
 * through the substitution tables. Passability combines the lower tile, the upper tile or a
 * tile-shaped event, and the chipset flags. LoadMap needs the party's MapId already set: it loads
 * the file, places the view from the party's position, resolves the chipset and rebuilds the
 * events. After a save is read, Loaded clamps the restored scroll and applies the chipset override
 * again.
 */
#include "state/map_runtime.h"

#include <algorithm>

#include "data/chipset.h"
#include "data/database.h"
#include "data/error_message.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "shell/globals.h"
#include "state/field.h"
#include "state/party.h"

using data::TCatalogVarData;
using data::TOmit;

namespace {

/// A non-negative remainder: any distance wraps in one step.
int Wrap(int v, int size) {
  // A non-positive size (no map loaded gives width 0) returns v unchanged, so the modulo below
  // never divides by zero.
  if (size <= 0) return v;
  // C++ % keeps the sign of v, so one added size is enough: Wrap(-3, 20) gives r = -3, then 17.
  int r = v % size;
  return r < 0 ? r + size : r;
}

}  // namespace

// ---------------------------------------------------------------------------
// Map events (the plain form)

const data::TLcfEventItem* TLcfgMapEvent::MapEvent() const {
  // The map file is global; without one loaded, no event can be found.
  const data::TLcfMap* map = data::DataGlobals().Map;
  return map ? map->Events().Find(ID) : nullptr;
}

void TLcfgMapEvent::Clear() {
  // The base clear runs first so the through flag and the position set below are not overwritten
  // by it.
  TLcfgCharacter::Clear();
  // Without a page in force an event blocks nothing.
  Through = 1;
  // An ID the map file lacks keeps the position the base clear left.
  if (const data::TLcfEventItem* event = MapEvent()) {
    X = event->X;
    Y = event->Y;
  }
}

// The plain event moves only along its forced route, continuing from the step RouteIndex holds.
void TLcfgMapEvent::DecideMove() { RunRoute(ForcedRoute(), RouteIndex, TRouteKind::Forced); }

std::unique_ptr<data::TCatalogItem> TLcfgEvent::Make(int id) {
  // A field may install its own factory for events with pages; without one, the catalog makes
  // plain page-less events.
  if (state::Field().MakeEvent) return state::Field().MakeEvent(id);
  return std::make_unique<TLcfgMapEvent>(id);
}

void TLcfgEvent::LoadFromStream(data::TMemoryStream& s) {
  const TLcfgParty* party = state::Party();
  const data::TLcfMap* map = data::DataGlobals().Map;
  // A map edited since the save starts its events afresh; the caller steps
  // over the saved list. Without a map (the lcftool) the list is read as it is.
  if (party && map && party->MapSaveCount != map->SaveCount) return;
  TCatalog::LoadFromStream(s);
}

TLcfgMapEvent& TLcfgEvent::ItemAt(int index) const {
  TLcfgMapEvent* item = Items(index);
  // Items may return nullptr; this raises a lookup error instead, so callers need no null check.
  if (!item) throw data::ELookupError(data::msg::InvalidEvent);
  return *item;
}

TLcfgMapEvent& TLcfgEvent::ItemById(int id) const {
  TLcfgMapEvent* item = Find(id);
  if (!item) throw data::ELookupError(data::msg::InvalidEvent);
  return *item;
}

void TLcfgEvent::RefreshAllPages() {
  // Every event chooses its page again; the plain form ignores the call.
  for (int i = 0; i < Count(); ++i) Items(i)->RefreshPage();
}

void TLcfgEvent::Rebuild(const data::TLcfMap& map) {
  // Clearing first drops the states of events the file no longer has; each ID then gets a fresh
  // state through Obtain, in the file's order.
  Clear();
  for (int i = 0; i < map.Events().Count(); ++i) Obtain(map.Events().Items(i)->ID);
}

// ---------------------------------------------------------------------------
// Map runtime

TLcfgMap::TLcfgMap() { Clear(); }

// Maps save-record field IDs to members, with defaults and names; the defaults match what Clear
// sets, such as -1 for the encounter override. IDs not listed define nothing.
void TLcfgMap::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineInteger(LCF_FIELD(ScrollX), 0, "scroll_x"); break;
    case 2: v.DefineInteger(LCF_FIELD(ScrollY), 0, "scroll_y"); break;
    case 3: v.DefineInteger(LCF_FIELD(EncounterStepsOverride), -1, "encounter_steps_override"); break;
    case 5: v.DefineInteger(LCF_FIELD(ChipSetOverride), 0, "chip_set_override"); break;
    case 11: v.DefineList(LCF_FIELD(events_), "events"); break;
    case 21: v.DefineFixed(LCF_FIELD(LowerTileMap), "lower_tile_map", data::TBlockView::U8); break;
    case 22: v.DefineFixed(LCF_FIELD(UpperTileMap), "upper_tile_map", data::TBlockView::U8); break;
    case 32: v.DefineString(LCF_FIELD(PanoramaName), TOmit::IfEmpty, "panorama_name"); break;
    case 33: v.DefineByte(LCF_FIELD(PanoramaLoopX), 0, "panorama_loop_x"); break;
    case 34: v.DefineByte(LCF_FIELD(PanoramaLoopY), 0, "panorama_loop_y"); break;
    case 35: v.DefineByte(LCF_FIELD(PanoramaAutoScrollX), 0, "panorama_auto_scroll_x"); break;
    case 36: v.DefineInteger(LCF_FIELD(PanoramaSpeedX), 0, "panorama_speed_x"); break;
    case 37: v.DefineByte(LCF_FIELD(PanoramaAutoScrollY), 0, "panorama_auto_scroll_y"); break;
    case 38: v.DefineInteger(LCF_FIELD(PanoramaSpeedY), 0, "panorama_speed_y"); break;
  }
}

void TLcfgMap::Clear() {
  ScrollX = ScrollY = 0;
  // -1 means no override, and EncounterSteps then reads the map tree.
  EncounterStepsOverride = -1;
  // 0 means the map file's own chipset is used.
  ChipSetOverride = 0;
  // Builds the identity table: entry i holds i, so chip 7 stays 7 until SubstituteTile changes it.
  for (int i = 0; i < kChips; ++i) LowerTileMap[static_cast<size_t>(i)] = UpperTileMap[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  PanoramaName.clear();
  PanoramaLoopX = PanoramaLoopY = PanoramaAutoScrollX = PanoramaAutoScrollY = 0;
  PanoramaSpeedX = PanoramaSpeedY = 0;
}

const data::TLcfMap* TLcfgMap::File() const { return data::DataGlobals().Map; }

int TLcfgMap::Width() const { return File() ? File()->Width() : 0; }
int TLcfgMap::Height() const { return File() ? File()->Height() : 0; }
bool TLcfgMap::LoopsX() const { return File() && File()->Lower().WrapX && File()->Width() > 0; }
bool TLcfgMap::LoopsY() const { return File() && File()->Lower().WrapY && File()->Height() > 0; }

int TLcfgMap::LowerTile(int x, int y) const {
  const data::TLcfMap* map = File();
  if (!map) return -1;
  // For example, cell 5010 with LowerTileMap[10] == 3 returns 5003, while cell 4000 returns 4000.
  int tile = map->Lower().Cell(x, y);
  // Only the 144 ordinary chips are substituted; other numbers pass as they are.
  if (tile >= 5000 && tile < 5000 + kChips) tile = 5000 + LowerTileMap[static_cast<size_t>(tile - 5000)];
  return tile;
}

int TLcfgMap::UpperTile(int x, int y) const {
  const data::TLcfMap* map = File();
  if (!map) return -1;
  int tile = map->Upper().Cell(x, y);
  // The upper layer remaps only 10000 to 10143, through UpperTileMap, in the same way.
  if (tile >= 10000 && tile < 10000 + kChips) tile = 10000 + UpperTileMap[static_cast<size_t>(tile - 10000)];
  return tile;
}

void TLcfgMap::SubstituteTile(int layer, int fromChip, int toChip) {
  // toChip must be a chip index from 0 to 143 so the uint8_t store keeps it whole; out-of-range
  // requests change nothing.
  if (toChip < 0 || toChip >= kChips) return;
  std::array<uint8_t, kChips>& table = layer == 0 ? LowerTileMap : UpperTileMap;
  if (layer != 0 && layer != 1) return;
  // Entries are matched by their current value, not by index, so substitutions chain: after 1→3, a
  // 3→5 moves both entry 1 and entry 3 to 5.
  for (uint8_t& entry : table)
    if (entry == fromChip) entry = static_cast<uint8_t>(toChip);
}

const data::TLcfChipSetItem* TLcfgMap::ChipSetRecord() const {
  // Looked up on first use and cached in the mutable chipSet_; a failed lookup leaves nullptr and
  // is tried again on the next call.
  if (!chipSet_) {
    const data::TLcfDataBase* db = data::DataGlobals().DataBase;
    if (db && File()) chipSet_ = db->ChipSet.Find(ChipSetId());
  }
  return chipSet_;
}

int TLcfgMap::LowerFlags(int tile) const {
  const data::TLcfChipSetItem* chipSet = ChipSetRecord();
  // Lower flags cover tile numbers below 10000; a negative tile (no map) or an upper-range number
  // gives 0.
  if (!chipSet || tile < 0 || tile >= 10000) return 0;
  return chipSet->LowerFlags(tile);
}

int TLcfgMap::UpperFlags(int tile) const {
  const data::TLcfChipSetItem* chipSet = ChipSetRecord();
  // Only upper tiles 10000 to 10143 have upper flags.
  if (!chipSet || tile < 10000 || tile >= 10000 + kChips) return 0;
  return chipSet->UpperFlags(tile);
}

int TLcfgMap::TerrainAt(int x, int y) const {
  // Uses the substituted lower tile, so a substitution also changes the terrain.
  const int tile = LowerTile(x, y);
  const data::TLcfChipSetItem* chipSet = ChipSetRecord();
  if (!chipSet || tile < 0 || tile >= 10000) return 0;
  return chipSet->TerrainOf(tile);
}

int TLcfgMap::EventTileAt(int x, int y, int excludedEvent) const {
  // Scanned from the last event down, so the latest event in the list wins when several share a
  // cell.
  for (int i = events_.Count() - 1; i >= 0; --i) {
    const TLcfgMapEvent* e = events_.Items(i);
    // Only an active, non-through event on layer 0 with no charset image counts; it acts as upper
    // tile 10000 + CharSetIndex.
    if (e->X == x && e->Y == y && e->Active && !e->Through && e->Layer == 0 && e->CharSetName.empty() &&
        e->ID != excludedEvent)
      return 10000 + e->CharSetIndex;
  }
  return 0;
}

int TLcfgMap::EventAt(int x, int y) const {
  for (int i = events_.Count() - 1; i >= 0; --i) {
    const TLcfgMapEvent* e = events_.Items(i);
    if (e->X == x && e->Y == y) return e->ID;
  }
  return 0;
}

bool TLcfgMap::IsPassable(int x, int y, int excludedEvent, int bit) const {
  const int lower = LowerTile(x, y);
  int upper = UpperTile(x, y);
  const int e = EventTileAt(x, y, excludedEvent);
  // An event tile replaces the map's upper tile only when its own upper flags lack 0x10.
  if (e > 0 && !(UpperFlags(e) & 0x10)) upper = e;
  const int l = LowerFlags(lower), u = UpperFlags(upper);
  // Bit 4 asks whether any of the four low flag bits is set; 0 to 3 test a single bit. The upper
  // flags decide first: a missing bit blocks, and a clear 0x10 lets the step through; otherwise
  // the lower flags decide.
  if (bit == 4) {
    if (!(u & 0x0F)) return false;
    if (!(u & 0x10)) return true;
    if (l & 0x0F) return true;
  } else if (bit >= 0 && bit < 4) {
    const int mask = 1 << bit;
    if (!(u & mask)) return false;
    if (!(u & 0x10)) return true;
    if (l & mask) return true;
  } else {
    // Any other bit value is never passable.
    return false;
  }
  // When the lower flags also lack the bit, the step passes only with 0x20 in the lower flags and
  // a lower tile number modulo 50 in the list; for example, 2021 % 50 = 21 is listed.
  if (!(l & 0x20)) return false;
  switch (lower % 50) {
    case 20: case 21: case 22: case 23: case 33: case 34: case 35: case 36: case 37: case 42: case 43: case 45: case 46:
      return true;
    default:
      return false;
  }
}

bool TLcfgMap::IsInside(int x, int y) const {
  // A looping axis accepts any coordinate, and otherwise 0 <= x < Width. With no map, width 0 and
  // no looping place every coordinate outside.
  return (LoopsX() || (x >= 0 && x < Width())) && (LoopsY() || (y >= 0 && y < Height()));
}

// On a looping map 20 wide, WrapX(-1) is 19 and WrapX(45) is 5; a non-looping map returns x
// unchanged.
int TLcfgMap::WrapX(int x) const { return LoopsX() ? Wrap(x, Width()) : x; }
int TLcfgMap::WrapY(int y) const { return LoopsY() ? Wrap(y, Height()) : y; }

int TLcfgMap::CharacterCount() const {
  // The +1 is the party's slot, counted every time; vehicles 1 to 3 count only when they are on
  // the party's map.
  int n = events_.Count() + 1;
  const TLcfgParty* party = state::Party();
  for (int kind = 1; kind <= 3; ++kind)
    if (const TLcfgShip* ship = state::Vehicle(kind); ship && party && ship->MapId == party->MapId) ++n;
  return n;
}

// Index order matches CharacterCount: events first, then the party at events_.Count(), then the
// vehicles on the party's map. With 5 events and only vehicle 2 present, index 5 is the party and
// 6 is vehicle 2.
TLcfgCharacter* TLcfgMap::CharacterAt(int index) const {
  if (index < 0) return nullptr;
  if (index < events_.Count()) return events_.Items(index);
  index -= events_.Count();
  TLcfgParty* party = state::Party();
  if (index == 0) return party;
  for (int kind = 1; kind <= 3; ++kind) {
    TLcfgShip* ship = state::Vehicle(kind);
    if (!ship || !party || ship->MapId != party->MapId) continue;
    if (--index == 0) return ship;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// The view

void TLcfgMap::SetScrollX(int value) {
  // Scroll is in 1/16 pixel, 256 per tile; int64 keeps Width*256 and the sum below from
  // overflowing int.
  const int64_t size = static_cast<int64_t>(Width()) * 256;
  if (LoopsX()) {
    // value + size may still be negative; % then gives a result in (-size, 0], and one more add
    // brings it into [0, size). With size 5120 and value -12000: -6880 % 5120 = -1760, then 3360.
    int64_t v = (static_cast<int64_t>(value) + size) % size;
    ScrollX = static_cast<int32_t>(v < 0 ? v + size : v);
  } else {
    // Clamped to [0, size - kViewWidth] with max applied last, so a map no wider than the view
    // pins the scroll at 0; a 20-tile map gives the range 0..0.
    ScrollX = static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(value, size - kViewWidth), 0));
  }
}

// The same as SetScrollX, with the height and kViewHeight.
void TLcfgMap::SetScrollY(int value) {
  const int64_t size = static_cast<int64_t>(Height()) * 256;
  if (LoopsY()) {
    int64_t v = (static_cast<int64_t>(value) + size) % size;
    ScrollY = static_cast<int32_t>(v < 0 ? v + size : v);
  } else {
    ScrollY = static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(value, size - kViewHeight), 0));
  }
}

namespace {
int SumClamped(int a, int b) {
  // The sum is clamped to the int32 range so ScrollX or ScrollY plus n cannot overflow before
  // SetScroll wraps or clamps it.
  return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, INT32_MIN, INT32_MAX));
}
}  // namespace

bool TLcfgMap::ScrollDown(int n) {
  const int32_t old = ScrollY;
  SetScrollY(SumClamped(ScrollY, n));
  // At a map edge the clamp leaves the scroll unchanged; then false is returned and no notice is
  // sent.
  if (ScrollY == old) return false;
  // Listeners get the requested n, which can differ from the distance actually moved near an edge
  // or after wrapping.
  state::FieldLinks().ViewScrolled(0, n);
  return true;
}

bool TLcfgMap::ScrollUp(int n) {
  const int32_t old = ScrollY;
  SetScrollY(SumClamped(ScrollY, -n));
  if (ScrollY == old) return false;
  state::FieldLinks().ViewScrolled(0, -n);
  return true;
}

bool TLcfgMap::ScrollRight(int n) {
  const int32_t old = ScrollX;
  SetScrollX(SumClamped(ScrollX, n));
  if (ScrollX == old) return false;
  state::FieldLinks().ViewScrolled(n, 0);
  return true;
}

bool TLcfgMap::ScrollLeft(int n) {
  const int32_t old = ScrollX;
  SetScrollX(SumClamped(ScrollX, -n));
  if (ScrollX == old) return false;
  state::FieldLinks().ViewScrolled(-n, 0);
  return true;
}

// ---------------------------------------------------------------------------
// Encounters, chipset, panorama

int TLcfgMap::EncounterSteps() const {
  // Any value but -1 overrides, including 0. Otherwise the map tree's entry for the party's map
  // supplies the rate, or 0 when the tree, party or entry is missing.
  if (EncounterStepsOverride != -1) return EncounterStepsOverride;
  const data::TLcfMapTree* tree = data::DataGlobals().MapTree;
  const TLcfgParty* party = state::Party();
  if (!tree || !party) return 0;
  const data::TLcfMapTreeItem* item = tree->Find(party->MapId);
  return item ? item->EncounterSteps : 0;
}

int TLcfgMap::ChipSetId() const {
  // A nonzero override wins; 0 falls back to the file's chipset ID, or 0 with no map.
  if (ChipSetOverride != 0) return ChipSetOverride;
  return File() ? File()->ChipSetID : 0;
}

void TLcfgMap::ResolveChipSet() {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  // Unlike ChipSetRecord, this resolves at once, through Lookup; without a database the cache is
  // emptied.
  chipSet_ = db ? &db->ChipSet.Lookup(ChipSetId()) : nullptr;
}

void TLcfgMap::SetChipSet(int id) {
  ChipSetOverride = id;
  ResolveChipSet();
  // Listeners get the ID in force, which is the file's own when id is 0.
  state::FieldLinks().ChipSetChanged(ChipSetId());
}

void TLcfgMap::ApplyChipSetOverride() {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  if (!db || !File()) return;
  // A chipset the database no longer holds leaves the map's own in force.
  if (ChipSetOverride != 0 && !db->ChipSet.Find(ChipSetOverride)) ChipSetOverride = 0;
  if (const data::TLcfChipSetItem* chipSet = db->ChipSet.Find(ChipSetId())) {
    // Listeners hear only when the record differs from the cached one; an ID the database lacks
    // leaves the cache as it was.
    const bool changed = chipSet != chipSet_;
    chipSet_ = chipSet;
    if (changed) state::FieldLinks().ChipSetChanged(ChipSetId());
  }
}

// Each panorama query reads the runtime fields while PanoramaName is set and the map file's
// otherwise, so SetPanoramaLoop and SetPanoramaAutoScroll show only while a script-set name is in
// force.
bool TLcfgMap::PanoramaUsed() const { return !PanoramaName.empty() || (File() && File()->PanoramaOn); }
std::string TLcfgMap::PanoramaImage() const {
  if (!PanoramaName.empty()) return PanoramaName;
  return File() ? File()->PanoramaName : std::string();
}
bool TLcfgMap::PanoramaLoopsX() const { return !PanoramaName.empty() ? PanoramaLoopX : File() && File()->PanoramaLoopX; }
bool TLcfgMap::PanoramaLoopsY() const { return !PanoramaName.empty() ? PanoramaLoopY : File() && File()->PanoramaLoopY; }
bool TLcfgMap::PanoramaScrollsX() const {
  return !PanoramaName.empty() ? PanoramaAutoScrollX : File() && File()->PanoramaAutoX;
}
int TLcfgMap::PanoramaSpeedXValue() const {
  return !PanoramaName.empty() ? PanoramaSpeedX : File() ? File()->PanoramaSpeedX : 0;
}
bool TLcfgMap::PanoramaScrollsY() const {
  return !PanoramaName.empty() ? PanoramaAutoScrollY : File() && File()->PanoramaAutoY;
}
int TLcfgMap::PanoramaSpeedYValue() const {
  return !PanoramaName.empty() ? PanoramaSpeedY : File() ? File()->PanoramaSpeedY : 0;
}

void TLcfgMap::SetPanorama(const std::string& name) {
  // Compares the effective image before and after: clearing a name equal to the file's own image
  // sends no notice.
  const std::string before = PanoramaImage();
  PanoramaName = name;
  if (PanoramaImage() != before) state::FieldLinks().PanoramaChanged();
}

void TLcfgMap::SetPanoramaAutoScroll(bool x, int speedX, bool y, int speedY) {
  // Unlike SetPanorama, this sends no notice.
  PanoramaAutoScrollX = x;
  PanoramaSpeedX = speedX;
  PanoramaAutoScrollY = y;
  PanoramaSpeedY = speedY;
}

// ---------------------------------------------------------------------------
// Loading

void TLcfgMap::LoadMap(bool clear) {
  // clear resets only the overrides, tables and panorama fields; the scroll is set from the party
  // below either way.
  if (clear) Clear();
  TLcfgParty* party = state::Party();
  data::TLcfMap* map = data::DataGlobals().Map;
  // Raised after the optional clear but before anything is loaded.
  if (!party || party->MapId == 0 || !map) throw data::ELookupError(data::msg::InvalidMap);
  // Drops the cached chipset so that nothing during loading sees the previous map's record.
  chipSet_ = nullptr;
  map->LoadMap(shell::Shell().GameFolder, party->MapId);
  state::FieldLinks().MapLoaded();
  party->RefreshGraphic();
  party->SetCameraOffsetX(TLcfgParty::kCameraX);
  party->SetCameraOffsetY(TLcfgParty::kCameraY);
  // Set after the file loads because SetScroll clamps against the new Width and Height; the int32
  // clamp guards large party coordinates.
  SetScrollX(static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(party->X) * 256 - TLcfgParty::kCameraX,
                                                  INT32_MIN, INT32_MAX)));
  SetScrollY(static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(party->Y) * 256 - TLcfgParty::kCameraY,
                                                  INT32_MIN, INT32_MAX)));
  // Sent after the file loads, since PanoramaImage may now come from the new file.
  state::FieldLinks().PanoramaChanged();
  ResolveChipSet();
  // Events are rebuilt last, from the newly loaded file.
  events_.Rebuild(*map);
}

void TLcfgMap::Loaded() {
  // Without a map file, width 0 would clamp the scroll to 0, so the saved values are kept as read.
  if (!File()) return;
  // The view of a save stays inside the map as it is now.
  SetScrollX(ScrollX);
  SetScrollY(ScrollY);
  ApplyChipSetOverride();
}
