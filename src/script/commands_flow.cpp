// Control flow: branches by indentation, loops, labels, calls, the end of
// a script, erasing the event and comments.
#include "data/database.h"
#include "data/error_message.h"
#include "data/map.h"
#include "script/command_util.h"
#include "script/dispatcher.h"
#include "script/globals.h"
#include "script/scripter.h"
#include "state/party.h"
#include "state/party_info.h"

namespace script {

namespace {

using data::TLcfEventScriptLine;

/// Enters the body when the branch byte of the header's level equals
/// `value`, else moves on to the next header or end at that level.
void SelectBranch(TLcfgScriptData& frame, const TLcfEventScriptLine& line, int value) {
  // One branch byte is shared by every header of a block at this indent. Setting it to 255 after a
  // match keeps later headers of that block from matching, so only one body runs.
  uint8_t& branch = frame.Branch(line.Indent);
  if (branch == value)
    branch = 255;
  else
    TLcfgBaseScripter::SkipToSameIndent(frame, line);
}

/// The actor tests of the conditional branch.
bool ActorCondition(const TLcfEventScriptLine& line) {
  // Operand 1 names the actor and operand 2 the test. Every test except party membership first
  // checks that the actor exists, and the thresholds are ≥ comparisons against operand 3.
  const int actor = line.Param(1);
  const state::TStateLinks& links = state::Links();
  switch (line.Param(2)) {
    case 0:
      return state::PartyInfo().IsMember(actor);
    case 1:
      return links.ActorExists(actor) && links.ActorName(actor) == line.Text;
    case 2:
      return links.ActorExists(actor) && links.ActorLevel(actor) >= line.Param(3);
    case 3:
      return links.ActorExists(actor) && links.ActorHp(actor) >= line.Param(3);
    case 4:
      return links.ActorExists(actor) && links.ActorHasSkill(actor, line.Param(3));
    case 5:
      if (!links.ActorExists(actor) || line.Param(3) == 0) return false;
      // Equipment slots 0 to 4 are searched; an item operand of 0 has already returned false.
      for (int slot = 0; slot < 5; ++slot)
        if (links.ActorEquipment(actor, slot) == line.Param(3)) return true;
      return false;
    case 6:
      return links.ActorExists(actor) && links.ActorHasState(actor, line.Param(3));
    default:
      return false;
  }
}

bool Condition(TLcfgBaseScripter& scripter, const TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  const int op1 = line.Param(1), op2 = line.Param(2);
  switch (line.Param(0)) {
    case 0:
      // Operand 2 of 0 asks for the switch to be on; any other value asks for it to be off.
      return (state::GameSystem().Switch(op1) != 0) == (op2 == 0);
    case 1: {
      // Operand 2 chooses whether operand 3 is a literal or a variable ID; operand 4 names the
      // comparison.
      const int64_t other = op2 == 0 ? line.Param(3) : Variable(line.Param(3));
      return Compare(Variable(op1), other, line.Param(4));
    }
    case 2: {
      const int seconds = state::PartyInfo().TimerSeconds();
      // Operand 2 of 0 means at least op1 seconds; any other value means at most.
      return op2 == 0 ? seconds >= op1 : seconds <= op1;
    }
    case 3: {
      const int gold = state::PartyInfo().Gold();
      return op2 == 0 ? gold >= op1 : gold <= op1;
    }
    case 4:
      return state::PartyInfo().Has(op1) == (op2 == 0);
    case 5:
      return ActorCondition(line);
    case 6:
      // Only facings 0 to 3 are tested; other values return false without resolving the character.
      return op2 >= 0 && op2 <= 3 && scripter.ResolveCharacter(op1, frame).Facing == op2;
    case 7: {
      const TLcfgParty* party = state::Party();
      // The party stores vehicle IDs as op1 + 1, so operand 1 of 0 matches Vehicle 1.
      return party && party->Aboard && party->Vehicle == op1 + 1;
    }
    case 8:
      return frame.KeyStarted != 0;
    case 9:
      return Links().MusicLooped();
    default:
      return false;
  }
}

void ConditionalBranch(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  const bool holds = Condition(scripter, frame, line);
  uint8_t& branch = frame.Branch(line.Indent);
  // False leaves 1 in the byte, which the else header (22010, registered as BranchHeader<1>) then
  // matches. True stores 255, so that header is skipped.
  branch = holds ? 0 : 1;
  if (holds)
    branch = 255;
  else
    TLcfgBaseScripter::SkipToSameIndent(frame, line);
}

// One handler per expected value, fixed at compile time, so several header codes share
// SelectBranch.
template <int Value>
void BranchHeader(TLcfgBaseScripter&, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  SelectBranch(frame, line, Value);
}

void ChoiceCase(TLcfgBaseScripter&, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  // The case's own index in operand 0 is compared with the byte left at this level.
  SelectBranch(frame, line, line.Param(0));
}

// Labels and loop heads do nothing when reached; they only mark places that JumpToLabel and
// LoopEnd search for.
void Nothing(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine&) {}

void LoopEnd(TLcfgBaseScripter&, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  // Searches backward from Position - 1 (capped at the last line) for the nearest loop head at
  // this indent and resumes just after it. Without one, execution simply continues.
  for (int i = std::min(frame.Position - 1, frame.Script.Count() - 1); i >= 0; --i) {
    const TLcfEventScriptLine& l = frame.Script.Lines(i);
    if (l.Code == 12210 && l.Indent == line.Indent) {
      frame.Position = i + 1;
      return;
    }
  }
}

void BreakLoop(TLcfgBaseScripter&, TLcfgScriptData& frame, const TLcfEventScriptLine&) {
  const int n = frame.Script.Count();
  // Steps forward until it has passed the first loop end line it meets, so execution resumes after
  // that line. An end-of-script line (code 0) stops the scan without being passed, so it still
  // runs.
  while (frame.Position >= 0 && frame.Position < n) {
    const int code = frame.Script.Lines(frame.Position).Code;
    if (code == 0) return;
    ++frame.Position;
    if (code == 22210) return;
  }
}

void JumpToLabel(TLcfgBaseScripter&, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  const int label = line.Param(0);
  // The first label line with the same number wins, searched from the top; an unknown label leaves
  // the position unchanged.
  for (int i = 0, n = frame.Script.Count(); i < n; ++i) {
    const TLcfEventScriptLine& l = frame.Script.Lines(i);
    if (l.Code == 12110 && l.Param(0) == label) {
      frame.Position = i + 1;
      return;
    }
  }
}

// Serves both the end-of-script line (code 0) and the explicit end command 12310.
void EndProcessing(TLcfgBaseScripter& scripter, TLcfgScriptData&, const TLcfEventScriptLine&) { scripter.EndScript(); }

void EraseEvent(TLcfgBaseScripter&, TLcfgScriptData& frame, const TLcfEventScriptLine&) {
  // Frames with no event ID, such as a common event's or those Teleport has cleared, erase
  // nothing.
  if (frame.EventId == 0) return;
  if (TLcfgMap* map = MapRuntime())
    if (TLcfgMapEvent* event = map->Events().Find(frame.EventId)) event->Active = 0;
}

void CallEvent(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  // Nesting is capped: a call made while more than kMaxFrames frames are open throws instead of
  // pushing.
  if (scripter.Frames.Count() > TLcfgBaseScripter::kMaxFrames) throw ECallLimit();
  int eventId = 0, pageId = 0;
  switch (line.Param(0)) {
    case 0: {
      const data::TLcfDataBase* db = data::DataGlobals().DataBase;
      if (!db) throw data::ELookupError(data::msg::InvalidCommonEvent);
      // A common event runs in a frame tied to no map event (ID 0).
      scripter.PushFrame(db->CommonEvent.Lookup(line.Param(1)).Script(), 0);
      return;
    }
    case 1:
      // Event ID 10005 stands for the event of the calling frame.
      eventId = line.Param(1) == 10005 ? frame.EventId : line.Param(1);
      pageId = line.Param(2);
      break;
    case 2:
      eventId = Variable(line.Param(1));
      pageId = Variable(line.Param(2));
      break;
    default:
      // Other selectors call nothing.
      return;
  }
  const data::TLcfMap* map = data::DataGlobals().Map;
  if (!map) throw data::ELookupError(data::msg::InvalidEvent);
  // The new frame carries the event ID, so erase and self-call commands inside it act on that
  // event.
  scripter.PushFrame(map->Events().Lookup(eventId).Pages().Lookup(pageId).Script(), eventId);
}

void Comment(TLcfgBaseScripter&, TLcfgScriptData& frame, const TLcfEventScriptLine&) {
  const int n = frame.Script.Count();
  // Continuation lines (22410) after a comment are stepped over in one go.
  while (frame.Position >= 0 && frame.Position < n && frame.Script.Lines(frame.Position).Code == 22410)
    ++frame.Position;
}

}  // namespace

// Several header codes share BranchHeader instances; the number in angle brackets is the branch
// byte each one enters on.
void InstallFlowCommands(TDispatcher& d) {
  d.Register(0, EndProcessing);
  d.Register(12010, ConditionalBranch);
  d.Register(22010, BranchHeader<1>);
  d.Register(23310, BranchHeader<1>);
  d.Register(20140, ChoiceCase);
  d.Register(20710, BranchHeader<0>);
  d.Register(20711, BranchHeader<1>);
  d.Register(20712, BranchHeader<2>);
  d.Register(20720, BranchHeader<0>);
  d.Register(20721, BranchHeader<1>);
  d.Register(20730, BranchHeader<0>);
  d.Register(20731, BranchHeader<1>);
  d.Register(12110, Nothing);
  d.Register(12120, JumpToLabel);
  d.Register(12210, Nothing);
  d.Register(22210, LoopEnd);
  d.Register(12220, BreakLoop);
  d.Register(12310, EndProcessing);
  d.Register(12320, EraseEvent);
  d.Register(12330, CallEvent);
  d.Register(12410, Comment);
}

}  // namespace script
