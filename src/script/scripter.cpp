#include "script/scripter.h"

#include "data/error_message.h"

TLcfgBaseScripter::TLcfgBaseScripter() { Clear(); }

TLcfgBaseScripter::~TLcfgBaseScripter() = default;

void TLcfgBaseScripter::GetVarData(int id, data::TCatalogVarData& v, bool) {
  switch (id) {
    case 1:
      v.DefineList(&Frames, "frames");
      break;
    case 4:
      v.DefineByte(&WaitingForMessage, 0, "waiting_for_message");
      break;
    case 11:
      v.DefineByte(&EndOnEscape, 0, "end_on_escape");
      break;
    case 13:
      v.DefineByte(&WaitingForMoves, 0, "waiting_for_moves");
      break;
    case 21:
      v.DefineByte(&WaitingForKey, 0, "waiting_for_key");
      break;
    case 23:
      v.DefineByte(&KeyDirections, 0, "key_directions");
      break;
    case 24:
      v.DefineByte(&KeyDecision, 0, "key_decision");
      break;
    case 25:
      v.DefineByte(&KeyCancel, 0, "key_cancel");
      break;
    case 31:
      v.DefineInteger(&WaitFrames, 0, "wait_frames");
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
  KeyDirections = 0;
  KeyDecision = 0;
  KeyCancel = 0;
  WaitFrames = 0;
}

void TLcfgBaseScripter::EndScript() { Frames.Pop(); }

void TLcfgBaseScripter::Start(int eventId, const data::TLcfEventScriptList& script) {
  Clear();
  PushFrame(script, eventId);
}

TLcfgScriptData& TLcfgBaseScripter::TopFrame() const {
  TLcfgScriptData* top = Frames.Top();
  if (!top) throw data::ELookupError(data::msg::InvalidEvent);
  return *top;
}

TLcfgScriptData& TLcfgBaseScripter::PushFrame(const data::TLcfEventScriptList& script, int eventId) {
  TLcfgScriptData& frame = Frames.Obtain(Frames.Count() + 1);
  frame.Script.Assign(script);
  frame.EventId = eventId;
  return frame;
}

bool TLcfgBaseScripter::Step() { return false; }

void TLcfgBaseScripter::Loaded() {}

void TLcfgScripter::LoadFromStream(data::TMemoryStream& s) { TLcfgBaseScripter::LoadFromStream(s); }
void TLcfgScripter::UpdateForeground() {}

void TLcfgRegularScripter::EndScript() { TLcfgBaseScripter::EndScript(); }
void TLcfgRegularScripter::UpdateParallel() {}

void TLcfgBattleScripter::Clear() {
  TLcfgBaseScripter::Clear();
  pageDone_.fill(0);
}
void TLcfgBattleScripter::EndScript() { TLcfgBaseScripter::EndScript(); }
void TLcfgBattleScripter::UpdateBattle() {}
bool TLcfgBattleScripter::PageDone(int page) const {
  return page >= 1 && page <= kPages && pageDone_[static_cast<size_t>(page - 1)] != 0;
}
void TLcfgBattleScripter::SetPageDone(int page, bool done) {
  if (page >= 1 && page <= kPages) pageDone_[static_cast<size_t>(page - 1)] = done ? 1 : 0;
}
