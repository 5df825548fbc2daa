// The run-time state of the map the party is on: the view's scroll
// position, the game's changes to the map (tile substitutions, chipset,
// panorama, encounter rate) and the states of the map's events. It answers
// what movement asks of the map: tiles after substitution, passability of
// a step, which characters stand on the map and how looping maps wrap.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "data/catalog.h"
#include "state/character.h"

namespace data {
class TLcfMap;
class TLcfChipSetItem;
class TLcfEventItem;
class TLcfEventScriptList;
}  // namespace data

/// The state of one map event as movement and the party see it. The map
/// events with pages derive from it; this plain form has no page: it
/// stands where the map event is, blocks nothing and never starts.
class TLcfgMapEvent : public TLcfgCharacter {
 public:
  explicit TLcfgMapEvent(int id) : TLcfgCharacter(id) { Clear(); }
  /// Cleared, then placed where the map file puts the event; through.
  void Clear() override;
  /// A standing map event runs its script-set route.
  void DecideMove() override;

  /// The event has a page in force (only those start or block landing).
  virtual bool HasPage() const { return false; }
  /// The trigger of the page in force; 5 without one (matches no test).
  virtual int Trigger() const { return 5; }
  /// A trigger fired; whether the event now waits to be started.
  virtual bool Start(bool) { return false; }
  virtual bool StartPending() const { return false; }
  /// Chooses the page again.
  virtual void RefreshPage() {}
  /// The foreground interpreter took the pending start.
  virtual void ClearStartPending() {}
  /// The pending start came from the decision key.
  virtual bool StartedByKey() const { return false; }
  /// The number of the page in force, 0 without one.
  virtual int ActivePageId() const { return 0; }
  /// The script of the page in force (the map file's), nullptr without one.
  virtual const data::TLcfEventScriptList* PageScript() const { return nullptr; }
  /// The foreground interpreter finished the script this event started:
  /// the event turns back to its own direction and is no longer locked.
  virtual void ScriptEnded() {}

  /// The map file's event with this ID, or nullptr.
  const data::TLcfEventItem* MapEvent() const;
};

/// The list of map event states, by event ID.
class TLcfgEvent : public data::TCatalog {
 public:
  TLcfgEvent() : TCatalog(&Make) {}
  /// Reads the saved list only when the party's map save count equals the
  /// map file's; otherwise the fresh states stay.
  void LoadFromStream(data::TMemoryStream& s) override;

  TLcfgMapEvent* Items(int index) const { return static_cast<TLcfgMapEvent*>(TCatalog::Items(index)); }
  TLcfgMapEvent* Find(int id) const { return static_cast<TLcfgMapEvent*>(TCatalog::Find(id)); }
  /// Raise "無効なイベントが指定されました。" when there is none.
  TLcfgMapEvent& ItemAt(int index) const;
  TLcfgMapEvent& ItemById(int id) const;
  void RefreshAllPages();
  /// One fresh state per event of the map file.
  void Rebuild(const data::TLcfMap& map);

 private:
  static std::unique_ptr<data::TCatalogItem> Make(int id);
};

class TLcfgMap : public data::TCatalogBaseItem {
 public:
  static constexpr int kChips = 144;
  static constexpr int kViewWidth = 5120;   ///< 320 pixels in 1/16 pixel
  static constexpr int kViewHeight = 3840;  ///< 240 pixels

  TLcfgMap();
  void GetVarData(int id, data::TCatalogVarData& v, bool reading) override;
  /// Scroll, overrides and tile tables back to their start; the events stay.
  void Clear() override;

  // Tiles.
  int LowerTile(int x, int y) const;
  int UpperTile(int x, int y) const;
  void SubstituteTile(int layer, int fromChip, int toChip);
  bool IsPassable(int x, int y, int excludedEvent, int bit) const;
  int EventTileAt(int x, int y, int excludedEvent) const;
  int EventAt(int x, int y) const;
  bool IsInside(int x, int y) const;
  int WrapX(int x) const;
  int WrapY(int y) const;
  /// The chipset's lower and upper flags of a tile (0 without a chipset).
  int LowerFlags(int tile) const;
  int UpperFlags(int tile) const;
  /// The terrain ID of the lower tile at (x, y).
  int TerrainAt(int x, int y) const;

  // The characters on the map: events, the party, the vehicles on the party's map.
  int CharacterCount() const;
  TLcfgCharacter* CharacterAt(int index) const;

  // The view.
  void SetScrollX(int value);
  void SetScrollY(int value);
  bool ScrollDown(int n);
  bool ScrollLeft(int n);
  bool ScrollRight(int n);
  bool ScrollUp(int n);

  // Encounters, chipset, panorama.
  int EncounterSteps() const;
  void SetEncounterSteps(int value) { EncounterStepsOverride = value; }
  int ChipSetId() const;
  void SetChipSet(int id);
  const data::TLcfChipSetItem* ChipSet() const { return ChipSetRecord(); }
  bool PanoramaUsed() const;
  std::string PanoramaImage() const;
  bool PanoramaLoopsX() const;
  bool PanoramaLoopsY() const;
  bool PanoramaScrollsX() const;
  int PanoramaSpeedXValue() const;
  bool PanoramaScrollsY() const;
  int PanoramaSpeedYValue() const;
  void SetPanorama(const std::string& name);
  void SetPanoramaLoop(bool x, bool y) { PanoramaLoopX = x, PanoramaLoopY = y; }
  void SetPanoramaAutoScroll(bool x, int speedX, bool y, int speedY);

  bool LoopsX() const;
  bool LoopsY() const;
  int Width() const;
  int Height() const;

  /// Loads the party's map into the runtime (with `clear`, the runtime is
  /// cleared first). The party on map 0 raises "無効なマップが指定されました。".
  void LoadMap(bool clear);
  /// After a saved game: makes the restored chipset override take effect.
  void ApplyChipSetOverride();

  TLcfgEvent& Events() { return events_; }
  const TLcfgEvent& Events() const { return events_; }

  // Saved fields.
  int32_t ScrollX = 0, ScrollY = 0;
  int32_t EncounterStepsOverride = -1;
  int32_t ChipSetOverride = 0;
  std::array<uint8_t, kChips> LowerTileMap{};
  std::array<uint8_t, kChips> UpperTileMap{};
  std::string PanoramaName;
  uint8_t PanoramaLoopX = 0, PanoramaLoopY = 0;
  uint8_t PanoramaAutoScrollX = 0;
  int32_t PanoramaSpeedX = 0;
  uint8_t PanoramaAutoScrollY = 0;
  int32_t PanoramaSpeedY = 0;

 protected:
  /// Keeps a restored view inside the map and applies a restored chipset.
  void Loaded() override;

 private:
  const data::TLcfMap* File() const;
  void ResolveChipSet();
  /// The chipset in force, looked up on first use after a map change.
  const data::TLcfChipSetItem* ChipSetRecord() const;
  TLcfgEvent events_;
  mutable const data::TLcfChipSetItem* chipSet_ = nullptr;
};
