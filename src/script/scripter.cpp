/*
 * Runs event scripts one line at a time on a stack of frames. Step is the shared core: it first
 * settles pending waits (a battle's escape result, the inn question, script-set routes, key
 * input). It then asks the dispatcher whether the current line must wait on the message window,
 * advances Position and calls the line's handler. Three drivers call Step in loops bounded by
 * kStepBudget. UpdateForeground also feeds pooled messages and starts waiting autorun and map
 * events. UpdateParallel restarts a one-frame script from its first line. UpdateBattle runs the
 * pages that StartNextPage picks with TriggerHolds. Saved state passes through GetVarData and is
 * checked in Loaded.
 */
#include "script/scripter.h"

#include "data/database.h"
#include "data/error_message.h"
#include "data/map.h"
#include "script/command_util.h"
#include "script/dispatcher.h"
#include "script/globals.h"
#include "shell/globals.h"
#include "state/actor.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/map_runtime.h"
#include "state/monster.h"
#include "state/party.h"
#include "state/party_info.h"
#include "state/save_data.h"
#include "state/system.h"

namespace {

/// The map's event states, or nullptr outside a field.
TLcfgEvent* MapEvents() {
  TLcfgMap* map = script::MapRuntime();
  // Returns nullptr when there is no runtime map.
  return map ? &map->Events() : nullptr;
}

void ClearFace() {
  TLcfgSystem& system = state::GameSystem();
  system.FaceSetName.clear();
  system.RefreshFace();
}

/// Some character on the map runs a script-set route that has not finished.
bool MovesPending() {
  TLcfgMap* map = script::MapRuntime();
  if (!map) return false;
  for (int i = 0, n = map->CharacterCount(); i < n; ++i)
    if (const TLcfgCharacter* c = map->CharacterAt(i); c && c->ForcedRouteActive && !c->ForcedRouteDone) return true;
  return false;
}

bool InField() { return state::GameSystem().Scene == SceneField; }

}  // namespace

// ---------------------------------------------------------------------------
// The record

TLcfgBaseScripter::TLcfgBaseScripter() { Clear(); }

TLcfgBaseScripter::~TLcfgBaseScripter() = default;

// Each case maps one chunk ID of the saved record to a field; IDs not listed are ignored.
void TLcfgBaseScripter::GetVarData(int id, data::TCatalogVarData& v, bool reading) {
  switch (id) {
    case 1:
      v.DefineList(LCF_FIELD(Frames), "frames");
      break;
    case 4:
      v.DefineByte(LCF_FIELD(WaitingForMessage), 0, "waiting_for_message");
      break;
    case 11:
      v.DefineByte(LCF_FIELD(EndOnEscape), 0, "end_on_escape");
      break;
    case 13:
      v.DefineByte(LCF_FIELD(WaitingForMoves), 0, "waiting_for_moves");
      break;
    case 21:
      v.DefineByte(LCF_FIELD(WaitingForKey), 0, "waiting_for_key");
      break;
    case 22:
      // The file keeps one byte of the variable ID: writing takes the low 8
      // bits, reading replaces only those (Loaded).
      if (!reading) keyVariableByte_ = static_cast<uint8_t>(KeyVariable & 0xFF);
      v.DefineByte(LCF_FIELD_AS(KeyVariable, &keyVariableByte_), 0, "key_variable");
      break;
    case 23:
      v.DefineByte(LCF_FIELD(KeyDirections), 0, "key_directions");
      break;
    case 24:
      v.DefineByte(LCF_FIELD(KeyDecision), 0, "key_decision");
      break;
    case 25:
      v.DefineByte(LCF_FIELD(KeyCancel), 0, "key_cancel");
      break;
    case 31:
      v.DefineInteger(LCF_FIELD(WaitFrames), 0, "wait_frames");
      break;
    default:
      break;
  }
}

void TLcfgBaseScripter::Clear() {
  Frames.Clear();
  WaitingForMessage = 0;
  EndOnEscape = 0;
  WaitingForMoves = 0;
  WaitingForKey = 0;
  KeyVariable = 0;
  keyVariableByte_ = 0;
  KeyDirections = 0;
  KeyDecision = 0;
  KeyCancel = 0;
  WaitFrames = 0;
}

void TLcfgBaseScripter::Loaded() {
  // The high bits come from KeyVariable as it was before the read. With 0x1200 held and 0x34
  // stored, the result is 0x1234.
  KeyVariable = static_cast<int32_t>((static_cast<uint32_t>(KeyVariable) & ~0xFFu) | keyVariableByte_);
  // A frame whose position lies outside its script (a damaged or edited
  // save) ends; the ones above it return into the one below.
  // Owners are checked against the map file: the map's event states may be
  // being read in this moment (a parallel interpreter lives inside one).
  const data::TLcfMap* map = data::DataGlobals().Map;
  // Walking from the top down means a deletion only shifts frames already visited.
  for (int i = Frames.Count() - 1; i >= 0; --i) {
    TLcfgScriptData& frame = *Frames.Items(i);
    if (frame.Position < 0 || frame.Position >= frame.Script.Count()) {
      // Frames are deleted by ID, which still matches their index until the renumbering below.
      Frames.Delete(frame.ID);
      continue;
    }
    // An owner that is not on the map is no owner.
    if (frame.EventId < 0 || (frame.EventId > 0 && map && !map->Events().Find(frame.EventId))) frame.EventId = 0;
  }
  // After deletions the IDs are renumbered, so they stay 1..n from the bottom frame up.
  for (int i = 0; i < Frames.Count(); ++i) Frames.Items(i)->SetID(i + 1);
}

// ---------------------------------------------------------------------------
// Frames

void TLcfgBaseScripter::EndScript() {
  TLcfgScriptData* top = Frames.Top();
  if (!top) return;
  // Only when the last frame ends is the owning map event told and the face cleared; returning
  // from a called frame leaves the owner as it is.
  if (Frames.Count() == 1 && top->EventId != 0) {
    if (TLcfgEvent* events = MapEvents())
      if (TLcfgMapEvent* event = events->Find(top->EventId)) event->ScriptEnded();
    if (state::State().SaveData) ClearFace();
  }
  Frames.Pop();
  // The waits belonged to the frame that ended; without this reset, the frame below would inherit
  // them.
  WaitingForMessage = 0;
  WaitingForMoves = 0;
  WaitingForKey = 0;
  WaitFrames = 0;
}

void TLcfgBaseScripter::Start(int eventId, const data::TLcfEventScriptList& script) {
  // Clear drops any running frames and waits, so the new script always starts alone.
  Clear();
  PushFrame(script, eventId);
}

TLcfgScriptData& TLcfgBaseScripter::TopFrame() const {
  TLcfgScriptData* top = Frames.Top();
  // An empty stack raises rather than returning a null reference.
  if (!top) throw data::ELookupError(data::msg::InvalidEvent);
  return *top;
}

TLcfgScriptData& TLcfgBaseScripter::PushFrame(const data::TLcfEventScriptList& script, int eventId) {
  // The appended frame is last, so it becomes the top frame that Step runs.
  TLcfgScriptData& frame = Frames.Append();
  frame.Script.Assign(script);
  frame.EventId = eventId;
  return frame;
}

TLcfgCharacter& TLcfgBaseScripter::ResolveCharacter(int target, const TLcfgScriptData& frame) const {
  TLcfgCharacter* found = nullptr;
  // Without save data nothing is resolved, and the call raises.
  if (state::State().SaveData) {
    // 10002..10004 map to vehicles 1..3; for example, 10003 gives Vehicle(2).
    if (target == 10001)
      found = state::Party();
    else if (target >= 10002 && target <= 10004)
      found = state::Vehicle(target - 10001);
    else if (TLcfgEvent* events = MapEvents())
      found = events->Find(target == 10005 ? frame.EventId : target);
  }
  if (!found) throw data::ELookupError(data::msg::InvalidEvent);
  return *found;
}

void TLcfgBaseScripter::SkipToSameIndent(TLcfgScriptData& frame, const data::TLcfEventScriptLine& line) {
  const int n = frame.Script.Count();
  // A negative Position counts as the end, so the scan does not run and the frame ends. Otherwise
  // the scan starts at the line after the current one, because Step has already advanced Position.
  if (frame.Position < 0) frame.Position = n;
  while (frame.Position < n && frame.Script.Lines(frame.Position).Indent != line.Indent) ++frame.Position;
}

// ---------------------------------------------------------------------------
// The step

bool TLcfgBaseScripter::Step() {
  TLcfgScriptData* frame = Frames.Top();
  // Nothing to run.
  if (!frame) return false;
  script::TScriptLinks& links = script::Links();

  // The flag is one-shot: it is cleared whatever the battle's result, and a result of 1 ends the
  // frame before it runs another line.
  if (EndOnEscape) {
    EndOnEscape = 0;
    if (links.BattleResult() == 1) {
      EndScript();
      return false;
    }
  }
  // The inn answer waits until the message window closes; answer 0 takes the price in gold and
  // rests the party.
  if (links.InnQuestionPending()) {
    if (links.MessageOpen()) return false;
    links.ClearInnQuestion();
    if (links.InnAnswer() == 0) {
      state::PartyInfo().RemoveGold(links.InnPrice());
      links.InnRest();
    }
  }
  if (WaitingForMoves) {
    if (MovesPending()) return false;
    WaitingForMoves = 0;
  }
  if (WaitingForKey) {
    if (links.MessageOpen()) return false;
    // The key code is stored even when it is 0, and pages are refreshed so conditions on that
    // variable follow. Whether to keep waiting is decided by the variable as it reads after the
    // refresh.
    const int code = links.PollKey(KeyDirections != 0, KeyDecision != 0, KeyCancel != 0, true);
    TLcfgSystem& system = state::GameSystem();
    system.SetVariable(KeyVariable, code);
    if (TLcfgEvent* events = MapEvents()) events->RefreshAllPages();
    if (system.Variable(KeyVariable) == 0) return false;
    WaitingForKey = 0;
  }

  // The frame may have changed: a refresh above can clear a parallel
  // interpreter's frames.
  frame = Frames.Top();
  if (!frame) return false;
  // Past the end this is the end line, code 0, which the dispatcher handles as the script's end.
  const data::TLcfEventScriptLine& line = frame->CurrentLine();
  // A line deeper than any editor nests (or negative) is damage: it reads as the end.
  const bool damaged = line.Indent < 0 || line.Indent > script::kMaxIndent;
  const int code = damaged ? 0 : line.Code;

  const script::TDispatcher& dispatcher = script::Dispatcher();
  // The dispatcher says, per code, whether the line needs the message window open, closed, or
  // neither.
  switch (dispatcher.Wait(code)) {
    case script::TWindowWait::None:
      break;
    case script::TWindowWait::Message:
      // Message: while a window is open, the line waits unless that window is closing and being
      // kept open.
      if (links.MessageOpen() && !(links.MessageClosing() && links.MessageKeptOpen())) return false;
      break;
    case script::TWindowWait::Closed:
      // Closed: any open window blocks the line.
      if (links.MessageOpen()) return false;
      break;
  }

  // Position moves past the line before its handler runs. A handler that jumps or pushes a frame
  // therefore sets where execution goes on, and a code with no handler just consumes its line.
  ++frame->Position;
  if (script::TCommandHandler handler = dispatcher.Handler(code)) handler(*this, *frame, line);
  return true;
}

// ---------------------------------------------------------------------------
// The foreground interpreter

void TLcfgScripter::LoadFromStream(data::TMemoryStream& s) {
  // Clearing first means a skipped record leaves nothing running.
  Clear();
  const TLcfgParty* party = state::Party();
  const data::TLcfMap* map = data::DataGlobals().Map;
  // A map edited since the save starts with no running script; the caller
  // steps over the saved record. Without a map (the lcftool) it is read as it is.
  if (party && map && party->MapSaveCount != map->SaveCount) return;
  TLcfgBaseScripter::LoadFromStream(s);
}

void TLcfgScripter::EndScript() {
  // The start scan may put a map event's frame on top of an autorun common
  // event's. Left to the one-frame rule, that event would stay locked and
  // facing the party after its script ended.
  const TLcfgScriptData* top = Frames.Top();
  // This applies only with exactly two frames: a map event's on top of one with no owner. The base
  // class releases an owner only when one frame is left.
  if (top && Frames.Count() == 2 && top->EventId != 0 && Frames.Items(0)->EventId == 0) {
    if (TLcfgEvent* events = MapEvents())
      if (TLcfgMapEvent* event = events->Find(top->EventId); event && event->Locked && !event->StartPending())
        event->ScriptEnded();
  }
  // Ends the frame in the shared way.
  TLcfgBaseScripter::EndScript();
}

void TLcfgScripter::StartWaitingScripts() {
  if (const data::TLcfDataBase* db = data::DataGlobals().DataBase) {
    const TLcfgSystem& system = state::GameSystem();
    // Only the first common event is started that has trigger 3, has its switch on when it needs
    // one, and has more than one line in its script.
    for (int i = 0; i < db->CommonEvent.Count(); ++i) {
      const data::TLcfCommonEventItem& common = *db->CommonEvent.Items(i);
      if (common.Trigger != 3 || (common.SwitchFlag && !system.Switch(common.SwitchID)) || common.Script().Count() <= 1)
        continue;
      // A common event's frame has no owner (EventId 0).
      PushFrame(common.Script(), 0);
      ClearFace();
      break;
    }
  }
  if (TLcfgEvent* events = MapEvents()) {
    for (int i = 0; i < events->Count(); ++i) {
      TLcfgMapEvent& event = *events->Items(i);
      // The start request is cleared even when the event is inactive or has no page script, so
      // such an event does not retry every frame.
      if (!event.StartPending()) continue;
      const bool byKey = event.StartedByKey();
      event.ClearStartPending();
      if (!event.Active) continue;
      const data::TLcfEventScriptList* script = event.PageScript();
      if (!script) continue;
      // Pushed after any common event frame, the map event's frame ends up on top; KeyStarted
      // records how it was started.
      PushFrame(*script, event.ID).KeyStarted = byKey ? 1 : 0;
      ClearFace();
      break;
    }
  }
}

void TLcfgScripter::UpdateForeground() {
  script::TScriptLinks& links = script::Links();
  // Neither the key nor the objects below change while one frame's steps run.
  const bool endKey = shell::Shell().TestPlayMode && links.EndScriptKeyHeld();
  TLcfgParty* party = state::Party();
  const TLcfgShip* aircraft = state::Vehicle(3);
  // Only executed steps count against the budget; every wait or blocking condition leaves the loop
  // by returning.
  for (int steps = 0; steps < kStepBudget;) {
    if (WaitFrames > 0) {
      // Each waiting frame uses up one driver call.
      --WaitFrames;
      return;
    }
    // The test-play end key closes the message, stops the party's forced route and ends only the
    // top frame, one per call.
    if (endKey) {
      if (IsRunning()) {
        links.CloseMessage();
        if (party) party->EndForcedRoute();
        EndScript();
      }
      return;
    }
    // Pooled message lines wait until the window is closed or has just begun closing. If opening
    // fails, the window is closed instead of left waiting.
    if (links.MessagePoolHasLines()) {
      if (links.MessageOpen() && !links.MessageClosingJustBegun()) return;
      state::GameSystem().FaceAllowed = 0;
      if (links.OpenMessageFromPool())
        WaitingForMessage = 1;
      else
        links.CloseMessage();
      return;
    }
    // Waiting scripts start only when nothing runs; if none starts, the call ends.
    if (!IsRunning()) {
      StartWaitingScripts();
      if (!IsRunning()) return;
    }
    // A message still open (not closing), a party boarding or leaving a vehicle, or aircraft 3
    // rising or landing holds the foreground script.
    if (links.MessageOpen() && !links.MessageClosing()) return;
    if (party && (party->BoardingStep || party->LeavingStep)) return;
    if (aircraft && (aircraft->Ascent > 0 || aircraft->Descent > 0)) return;
    if (!Step()) return;
    ++steps;
    // A step that leaves the field scene ends the loop, so no further lines run in the new scene.
    if (!InField()) return;
  }
}

// ---------------------------------------------------------------------------
// Parallel interpreters

void TLcfgRegularScripter::EndScript() {
  // With one frame, its end resets Position to 0 instead of popping it, so a parallel script
  // loops. With more frames, a called frame returns normally.
  if (Frames.Count() <= 1) {
    if (TLcfgScriptData* top = Frames.Top()) top->Position = 0;
    return;
  }
  TLcfgBaseScripter::EndScript();
}

void TLcfgRegularScripter::UpdateParallel() {
  script::TScriptLinks& links = script::Links();
  for (int steps = 0; steps < kStepBudget;) {
    if (!IsRunning()) return;
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    // WaitingForMessage holds steps only while the window stays open, and is cleared as soon as it
    // is not.
    if (WaitingForMessage && links.MessageOpen()) return;
    WaitingForMessage = 0;
    if (!Step()) return;
    ++steps;
    const TLcfgScriptData* top = Frames.Top();
    if (!top) return;
    // The loop stops once the owning map event is gone or inactive.
    if (top->EventId != 0) {
      const TLcfgEvent* events = MapEvents();
      const TLcfgMapEvent* event = events ? events->Find(top->EventId) : nullptr;
      if (!event || !event->Active) return;
    }
    if (!InField()) return;
    // The script has just ended: it starts over in the next frame.
    if (Frames.Count() == 1 && top->Position == 0) return;
  }
}

// ---------------------------------------------------------------------------
// The battle interpreter

void TLcfgBattleScripter::Clear() {
  TLcfgBaseScripter::Clear();
  // Page marks go with the rest of the state.
  pageDone_.clear();
}

void TLcfgBattleScripter::EndScript() {
  TLcfgBaseScripter::EndScript();
  // Key presses made during the script are forgotten once it ends.
  script::Links().ClearPressedKeys();
}

void TLcfgBattleScripter::UpdateBattle() {
  script::TScriptLinks& links = script::Links();
  // Each pass counts as a step here, waits included.
  for (int steps = 0; steps < kStepBudget && IsRunning(); ++steps) {
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    if (WaitingForMessage && links.MessageOpen()) return;
    WaitingForMessage = 0;
    if (!Step()) return;
  }
}

bool TLcfgBattleScripter::PageDone(int page) const {
  // Pages are 1-based; a page beyond the stored marks counts as not run.
  return page >= 1 && static_cast<size_t>(page) <= pageDone_.size() && pageDone_[static_cast<size_t>(page - 1)] != 0;
}

void TLcfgBattleScripter::SetPageDone(int page, bool done) {
  // Page numbers below 1 are ignored, and clearing a mark beyond the vector does not grow it.
  // Example: SetPageDone(5, true) on empty marks gives size 5, with entry 4 set to 1.
  if (page < 1) return;
  const size_t at = static_cast<size_t>(page - 1);
  if (at >= pageDone_.size()) {
    if (!done) return;
    pageDone_.resize(at + 1, 0);
  }
  pageDone_[at] = done ? 1 : 0;
}

bool TLcfgBattleScripter::TriggerHolds(const data::TLcfBattleEventTrigger& t) {
  using T = data::TLcfBattleEventTrigger;
  // A trigger with none of the low seven flag bits set never holds.
  if ((t.Flags & 0x7f) == 0) return false;
  const bool save = state::State().SaveData != nullptr;
  if (!save) return false;
  const TLcfgSystem& system = state::GameSystem();
  const TLcfgPartyInfo& party = state::PartyInfo();
  // Integer percent rounded down: 37 of 120 gives 30; a maximum of 0 gives 0.
  const auto percent = [](int64_t value, int64_t maximum) { return maximum > 0 ? value * 100 / maximum : 0; };
  if ((t.Flags & T::kSwitchA) && system.Switch(t.SwitchA) == 0) return false;
  if ((t.Flags & T::kSwitchB) && system.Switch(t.SwitchB) == 0) return false;
  if ((t.Flags & T::kVariable) && system.Variable(t.VariableID) < t.VariableMin) return false;
  if ((t.Flags & T::kTurn) && !party.TurnMatches(t.TurnA, t.TurnB)) return false;
  if (t.Flags & T::kExhaustion) {
    const int strain = party.PartyStrainPercent();
    if (strain < t.ExhaustionMin || strain > t.ExhaustionMax) return false;
  }
  if (t.Flags & T::kEnemyHp) {
    const TLcfgMonster& enemies = state::Monsters();
    // A negative index, or one Items cannot find, fails the condition.
    const TLcfgMonsterItem* enemy = t.EnemyIndex >= 0 ? enemies.Items(t.EnemyIndex) : nullptr;
    if (!enemy) return false;
    const int64_t p = percent(enemy->Hp, enemy->MaxHp());
    if (p < t.EnemyHpMin || p > t.EnemyHpMax) return false;
  }
  if (t.Flags & T::kActorHp) {
    const TLcfgPlayerItem* actor = state::FindActor(t.ActorID);
    if (!actor) return false;
    const int64_t p = percent(actor->Hp, actor->MaxHp());
    if (p < t.ActorHpMin || p > t.ActorHpMax) return false;
  }
  return true;
}

bool TLcfgBattleScripter::StartNextPage(const data::TLcfMonGroupItem& troop) {
  // Pages are tried in stored order, and only one starts per call.
  for (int i = 0; i < troop.Pages.Count(); ++i) {
    const data::TLcfBattleEventPageItem& page = *troop.Pages.Items(i);
    const int number = i + 1;
    if (PageDone(number) || !TriggerHolds(page.Trigger)) continue;
    // Battle page frames have no owning map event.
    PushFrame(page.Script(), 0);
    SetPageDone(number, true);
    return true;
  }
  return false;
}
