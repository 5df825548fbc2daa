// The living map events: each one shows and moves as its page in force
// says, chooses that page from its conditions, moves by itself by the
// page's move type, starts its script when the page's trigger fires, and
// runs a parallel-process page in its own interpreter.
#pragma once

#include <cstdint>
#include <memory>

#include "script/scripter.h"
#include "state/map_runtime.h"

namespace data {
class TLcfEventPageItem;
}  // namespace data

class TLcfgEventItem : public TLcfgMapEvent {
 public:
  explicit TLcfgEventItem(int id);
  void GetVarData(int id, data::TCatalogVarData& v, bool reading) override;
  /// Cleared, placed where the map file puts the event, and its page chosen.
  void Clear() override;
  /// The saved record, then the page in force is known again.
  void LoadFromStream(data::TMemoryStream& s) override;

  /// The base step; a step that did not begin may touch the party ahead.
  void Step(int direction) override;
  void DecideMove() override;
  /// Nothing without a page or while the event spins.
  void UpdateFacing() override;
  /// Runs a parallel-process page one frame, then moves and animates.
  void Update() override;

  bool HasPage() const override { return Page() != nullptr; }
  int Trigger() const override;
  bool Start(bool byKey) override;
  bool StartPending() const override { return PendingStart != 0; }
  void RefreshPage() override;
  void ClearStartPending() override { PendingStart = 0; }
  bool StartedByKey() const override { return KeyStarted != 0; }
  int ActivePageId() const override { return Page() ? activePage_ : 0; }
  const data::TLcfEventScriptList* PageScript() const override;
  void ScriptEnded() override;

  /// The event-touch tests from the event's side: the party on the event's
  /// tile (layers 0 and 2), or on the tile ahead of a blocked step (layer 1).
  bool CheckTouchHere();
  bool CheckTouchAhead();

  /// The page in force (the map file's), or nullptr.
  const data::TLcfEventPageItem* Page() const;

  // Saved fields.
  uint8_t PendingStart = 0;         ///< the script waits for the foreground interpreter
  int32_t CustomRoutePosition = 0;  ///< next command of the page's own route
  uint8_t KeyStarted = 0;           ///< the pending start came from the decision key
  TLcfgRegularScripter ParallelScript;

 protected:
  /// The base reading, then the page is chosen again.
  void Loaded() override;

 private:
  /// Whether every condition the page switches on holds now.
  static bool Qualifies(const data::TLcfEventPageItem& page);
  /// The page that would be in force now, or nullptr.
  const data::TLcfEventPageItem* ChoosePage() const;
  /// Starts an event-touch page that the event itself ran into.
  bool TouchParty();

  int activePage_ = 0;    ///< number of the page in force, 0 for none
  bool loading_ = false;  ///< a saved record is being read
};

namespace script {

/// The state of a map event with pages; state::Field().MakeEvent installs it.
std::unique_ptr<TLcfgMapEvent> MakeMapEvent(int id);

}  // namespace script
