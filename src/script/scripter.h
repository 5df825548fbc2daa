// The event interpreter: the call stack of frames, the single step with its
// waiting rules, control flow by indentation, and the three drivers.
//
// TLcfgScripter is the foreground interpreter (the event the player started
// or one that started by itself; it blocks the player). Every map event and
// common event owns a TLcfgRegularScripter for its parallel script, and the
// battle has one TLcfgBattleScripter for its battle pages. All three share
// the step and the commands; they differ in how a script ends and in their
// drivers.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "data/battler.h"
#include "data/catalog.h"
#include "data/event.h"
#include "script/script_data.h"

class TLcfgCharacter;

namespace script {

inline constexpr const char* kCallLimitMessage = "イベントの呼び出しが上限を超えました。";

/// A call event past the deepest nesting the stack allows.
class ECallLimit : public std::runtime_error {
 public:
  ECallLimit() : std::runtime_error(kCallLimitMessage) {}
};

}  // namespace script

class TLcfgBaseScripter : public data::TCatalogBaseItem {
 public:
  /// Steps one driver call may run; a script that never waits goes on in
  /// the next frame.
  static constexpr int kStepBudget = 10000;
  /// Frames the stack may hold before a call event raises.
  static constexpr int kMaxFrames = 1000;

  TLcfgBaseScripter();
  ~TLcfgBaseScripter() override;

  void GetVarData(int id, data::TCatalogVarData& v, bool reading) override;
  /// No frames, every flag and the key variable 0, no waiting frames.
  void Clear() override;
  /// Ends the top frame (the end of its script, or end event processing).
  virtual void EndScript();

  /// Clears, then starts a copy of the script in one frame owned by the
  /// map event `eventId` (0 for common events and battle pages).
  void Start(int eventId, const data::TLcfEventScriptList& script);
  bool IsRunning() const { return Frames.Count() > 0; }
  /// The frame that runs; raises "無効なイベントが指定されました。" with none.
  TLcfgScriptData& TopFrame() const;
  /// Appends a frame with a copy of the script, at its first line.
  TLcfgScriptData& PushFrame(const data::TLcfEventScriptList& script, int eventId);
  /// Executes at most one line of the top frame; false when the script
  /// waits (or there is nothing to run).
  bool Step();

  /// 10001 the party, 10002-10004 the vehicles, 10005 the frame's own
  /// event, other values the map event with that ID; raises
  /// "無効なイベントが指定されました。" when there is none.
  TLcfgCharacter& ResolveCharacter(int target, const TLcfgScriptData& frame) const;
  /// Moves the frame's Position to the next line with the indentation of
  /// `line` (a branch header or the end of the structure); stops at the
  /// script's end.
  static void SkipToSameIndent(TLcfgScriptData& frame, const data::TLcfEventScriptLine& line);

  TLcfgScriptDataList Frames;
  uint8_t WaitingForMessage = 0;  ///< the message window shows what this interpreter handed it
  uint8_t EndOnEscape = 0;        ///< the battle it started ends the script if the party escaped
  uint8_t WaitingForMoves = 0;    ///< until every script-set route has finished
  uint8_t WaitingForKey = 0;
  int32_t KeyVariable = 0;  ///< saved as its low 8 bits only
  uint8_t KeyDirections = 0;
  uint8_t KeyDecision = 0;
  uint8_t KeyCancel = 0;
  int32_t WaitFrames = 0;  ///< frames still to wait before the next step

 protected:
  /// Numbers the frames 1..n, checks what they refer to, and ends a frame
  /// whose position lies outside its script.
  void Loaded() override;

 private:
  uint8_t keyVariableByte_ = 0;  ///< chunk 22 as the file holds it
};

/// The foreground interpreter.
class TLcfgScripter : public TLcfgBaseScripter {
 public:
  /// As the base; besides, an event whose script was started in the same
  /// pass as an autorun common event (its frame sits on the common event's)
  /// is released when its script ends, as if it had run alone.
  void EndScript() override;
  /// Reads the saved record only while the map file is the one the game was
  /// saved on; a map edited since then starts with no running script.
  void LoadFromStream(data::TMemoryStream& s) override;
  /// Once per field frame.
  void UpdateForeground();

 private:
  /// With nothing running: the first ready autorun common event, then the
  /// first map event waiting to start (its frame on top).
  void StartWaitingScripts();
};

/// The parallel interpreter of a map event or common event.
class TLcfgRegularScripter : public TLcfgBaseScripter {
 public:
  /// With one frame (or none) left, the script starts over from its first line.
  void EndScript() override;
  /// Once per frame, by the event that owns it.
  void UpdateParallel();
};

/// The battle's interpreter of the troop's battle pages.
class TLcfgBattleScripter : public TLcfgBaseScripter {
 public:
  void Clear() override;
  /// Ends the frame, then forgets the keys pressed so far.
  void EndScript() override;
  /// Once per battle frame.
  void UpdateBattle();
  /// The battle page (1-based) has run since the marks were last cleared;
  /// the marks cover every page a troop has.
  bool PageDone(int page) const;
  void SetPageDone(int page, bool done);
  void ClearPagesDone() { pageDone_.clear(); }
  /// Starts the first page of the troop that has not run since the marks
  /// were cleared and whose trigger has conditions that all hold, and marks
  /// it; whether a page started.
  bool StartNextPage(const data::TLcfMonGroupItem& troop);
  /// Whether a trigger has a condition and every one of them holds.
  static bool TriggerHolds(const data::TLcfBattleEventTrigger& trigger);

 private:
  std::vector<uint8_t> pageDone_;
};
