#include "script/map_event.h"

#include <algorithm>

#include "data/event.h"
#include "platform/random.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/party.h"
#include "state/party_info.h"
#include "state/save_data.h"
#include "state/system.h"

namespace {

enum : int { kActionKey = 0, kPlayerTouch = 1, kEventTouch = 2, kAutorun = 3, kParallel = 4, kNoTrigger = 5 };
enum : int {
  kFixed = 0,
  kRandom = 1,
  kUpDown = 2,
  kLeftRight = 3,
  kTowardPlayer = 4,
  kAwayFromPlayer = 5,
  kCustom = 6
};
constexpr int kSpin = 5;

bool HasSaveData() { return state::State().SaveData != nullptr; }

bool ForegroundRunning() { return state::FieldLinks().ForegroundScriptRunning(); }

/// A page direction as a facing: only the four sides are sprite rows.
uint8_t PageDirection(const data::TLcfEventPageItem& page) {
  return page.Direction <= 3 ? page.Direction : uint8_t{DirDown};
}

bool FixesDirection(int animationType) { return animationType == 2 || animationType == 3 || animationType == 4; }

}  // namespace

TLcfgEventItem::TLcfgEventItem(int id) : TLcfgMapEvent(id) {
  // The base constructor cleared only its own part.
  Clear();
}

void TLcfgEventItem::GetVarData(int id, data::TCatalogVarData& v, bool reading) {
  if (id < 100) {
    TLcfgMapEvent::GetVarData(id, v, reading);
    return;
  }
  switch (id) {
    case 101:
      v.DefineByte(LCF_FIELD(PendingStart), 0, "pending_start");
      break;
    case 102:
      v.DefineInteger(LCF_FIELD(CustomRoutePosition), 0, "custom_route_position");
      break;
    case 103:
      v.DefineByte(LCF_FIELD(KeyStarted), 0, "key_started");
      break;
    case 108:
      v.DefineRecord(LCF_FIELD(ParallelScript), "parallel_script");
      break;
  }
}

void TLcfgEventItem::Clear() {
  TLcfgMapEvent::Clear();
  PendingStart = 0;
  CustomRoutePosition = 0;
  KeyStarted = 0;
  ParallelScript.Clear();
  activePage_ = 0;
  if (loading_) {
    // A saved record leaves out what equals a character's default, so the
    // fields start from those defaults and not from a page.
    Through = 0;
    return;
  }
  RefreshPage();
}

void TLcfgEventItem::LoadFromStream(data::TMemoryStream& s) {
  loading_ = true;
  try {
    TLcfgMapEvent::LoadFromStream(s);
  } catch (...) {
    loading_ = false;
    throw;
  }
  loading_ = false;
}

void TLcfgEventItem::Loaded() {
  TLcfgMapEvent::Loaded();
  // The saved fields are those of the page that was in force, which the
  // saved switches and variables choose again; only an event without a
  // page is set up as such.
  const data::TLcfEventPageItem* page = ChoosePage();
  activePage_ = page ? page->ID : 0;
  if (!page) RefreshPage();
}

const data::TLcfEventPageItem* TLcfgEventItem::Page() const {
  if (activePage_ == 0) return nullptr;
  // The page is looked up in the map file each time, so nothing points
  // into a map file that another map has replaced.
  const data::TLcfEventItem* event = MapEvent();
  return event ? event->Pages().Find(activePage_) : nullptr;
}

int TLcfgEventItem::Trigger() const {
  const data::TLcfEventPageItem* page = Page();
  return page ? int{page->Trigger} : int{kNoTrigger};
}

const data::TLcfEventScriptList* TLcfgEventItem::PageScript() const {
  const data::TLcfEventPageItem* page = Page();
  return page ? &page->Script() : nullptr;
}

// ---------------------------------------------------------------------------
// Page selection

bool TLcfgEventItem::Qualifies(const data::TLcfEventPageItem& page) {
  const data::TLcfEventCondition& c = page.Condition();
  if (c.Flags == 0) return true;
  // Outside a game (tools) nothing that a condition asks about exists.
  if (!HasSaveData()) return false;
  const TLcfgSystem& system = state::GameSystem();
  const TLcfgPartyInfo& party = state::PartyInfo();
  if ((c.Flags & data::TLcfEventCondition::kSwitchA) && !system.Switch(c.SwitchA)) return false;
  if ((c.Flags & data::TLcfEventCondition::kSwitchB) && !system.Switch(c.SwitchB)) return false;
  if ((c.Flags & data::TLcfEventCondition::kVariable) && system.Variable(c.VariableID) < c.VariableMin) return false;
  if ((c.Flags & data::TLcfEventCondition::kItem) && !party.Has(c.ItemID)) return false;
  if ((c.Flags & data::TLcfEventCondition::kActor) && !party.IsMember(c.ActorID)) return false;
  if ((c.Flags & data::TLcfEventCondition::kTimer) && party.TimerSeconds() > c.TimerSeconds) return false;
  return true;
}

const data::TLcfEventPageItem* TLcfgEventItem::ChoosePage() const {
  // The highest page number whose conditions hold wins.
  const data::TLcfEventItem* event = MapEvent();
  if (!event) return nullptr;
  const data::TLcfEventPage& pages = event->Pages();
  for (int i = pages.Count() - 1; i >= 0; --i) {
    const data::TLcfEventPageItem* page = pages.Items(i);
    if (page->ID >= 1 && Qualifies(*page)) return page;
  }
  return nullptr;
}

void TLcfgEventItem::RefreshPage() {
  const data::TLcfEventPageItem* chosen = ChoosePage();
  if (!chosen) {
    // Without a page the event is not drawn, not updated and blocks nothing.
    PendingStart = 0;
    Locked = 0;
    activePage_ = 0;
    Through = 1;
    return;
  }
  if (chosen->ID == activePage_) return;

  const data::TLcfEventPageItem* previous = Page();
  activePage_ = chosen->ID;
  PendingStart = 0;
  Locked = 0;
  CharSetName = chosen->SpriteName;
  CharSetIndex = chosen->SpriteIndex;
  const uint8_t direction = PageDirection(*chosen);
  // A standing event takes the page's direction only when the page shows
  // it differently; the same look keeps where the event faces now.
  if (!Moving() && (!previous || previous->Direction != chosen->Direction || previous->Frame != chosen->Frame))
    MoveDirection = Facing = direction;
  if (chosen->AnimationType == 4 || chosen->AnimationType == kSpin) Pattern = std::clamp(chosen->Frame, 0, 3);
  Transparency = chosen->Translucent ? 3 : 0;
  Frequency = ClampFrequency(chosen->MoveFrequency);
  Layer = std::min<uint8_t>(chosen->Layer, 2);
  BlocksEvents = chosen->Overlap != 0;
  AnimationType = chosen->AnimationType;
  Speed = ClampSpeed(chosen->MoveSpeed);
  DirectionFixed = FixesDirection(AnimationType);
  if (DirectionFixed) Facing = direction;
  const int wait = FrequencyWait(Frequency);
  switch (chosen->MoveType) {
    case kRandom:
      StopWait = (platform::Random(4) + 3) * wait / 5;
      break;
    case kCustom:
      StopWait = wait / 2;
      break;
    default:
      StopWait = wait;
      break;
  }
  // A page with the same route goes on where the last one was.
  if (!previous || !previous->Route().SameCodes(chosen->Route())) CustomRoutePosition = 0;
  Through = RouteThrough;
  ParallelScript.Clear();
}

// ---------------------------------------------------------------------------
// Starting

bool TLcfgEventItem::Start(bool byKey) {
  if (!Active || PendingStart) return false;
  const data::TLcfEventPageItem* page = Page();
  // A script of only its end line has nothing to run.
  if (!page || page->Script().Count() <= 1) return false;
  PendingStart = 1;
  Locked = 1;
  KeyStarted = byKey;
  const int trigger = page->Trigger;
  if (trigger <= kEventTouch && !DirectionFixed && AnimationType != kSpin) {
    if (const TLcfgParty* party = state::Party()) {
      const uint8_t kept = MoveDirection;
      TurnToward(party->X, party->Y);
      Facing = MoveDirection;
      MoveDirection = kept;
    }
  }
  return true;
}

void TLcfgEventItem::ScriptEnded() {
  UpdateFacing();
  Locked = 0;
}

bool TLcfgEventItem::TouchParty() {
  StopCount = 0;
  return Start(false);
}

bool TLcfgEventItem::CheckTouchHere() {
  if (ForegroundRunning() || Layer == 1 || Trigger() != kEventTouch) return false;
  const TLcfgParty* party = state::Party();
  // Nothing starts under the flying aircraft.
  if (!party || party->InAircraft() || party->ForcedRouteActive) return false;
  if (party->X != X || party->Y != Y) return false;
  return TouchParty();
}

bool TLcfgEventItem::CheckTouchAhead() {
  if (ForegroundRunning() || Layer != 1 || Trigger() != kEventTouch) return false;
  const TLcfgParty* party = state::Party();
  const TLcfgMap* map = state::MapState();
  if (!party || !map || party->InAircraft()) return false;
  const int x = map->WrapX(X + DeltaX(MoveDirection)), y = map->WrapY(Y + DeltaY(MoveDirection));
  if (party->X != x || party->Y != y) return false;
  return TouchParty();
}

// ---------------------------------------------------------------------------
// Moving

void TLcfgEventItem::Step(int direction) {
  TLcfgMapEvent::Step(direction);
  if (!Moving()) CheckTouchAhead();
}

void TLcfgEventItem::UpdateFacing() {
  if (!Page() || AnimationType == kSpin) return;
  TLcfgMapEvent::UpdateFacing();
}

void TLcfgEventItem::DecideMove() {
  const data::TLcfEventPageItem* page = Page();
  if (!page) return;
  RunRoute(ForcedRoute(), RouteIndex, TRouteKind::Forced);
  // An autorun page asks again each time the event stands, until the
  // interpreter has taken it.
  if (page->Trigger == kAutorun) Start(false);
  if (Moving()) return;
  CheckTouchHere();

  const int moveType = page->MoveType;
  if (Locked || ForcedRouteActive || moveType == kFixed || StopCount < StopWait) return;
  if (ForegroundRunning() && !(HasSaveData() && state::GameSystem().MessageEventsContinue)) return;

  const uint8_t before = MoveDirection;
  const int wait = FrequencyWait(Frequency);
  switch (moveType) {
    case kRandom: {
      const int r = platform::Random(10);
      if (r <= 1)
        TurnLeft();
      else if (r <= 3)
        TurnRight();
      else if (r == 4)
        TurnBack();
      else if (r >= 8) {
        StopCount = platform::Random(StopWait);  // 0 when there is no wait at all
        return;
      }
      Step(MoveDirection);
      break;
    }
    case kUpDown:
    case kLeftRight: {
      const bool upDown = moveType == kUpDown;
      const bool along = upDown ? (MoveDirection == DirUp || MoveDirection == DirDown)
                                : (MoveDirection == DirRight || MoveDirection == DirLeft);
      if (!along) MoveDirection = upDown ? DirDown : DirRight;
      Step(MoveDirection);
      if (!Moving() && StopCount >= wait + 20) {
        TurnBack();
        Step(MoveDirection);
      }
      break;
    }
    case kTowardPlayer:
    case kAwayFromPlayer: {
      const int r = IsOnScreen() ? platform::Random(10) : 0;
      if (r == 0)
        RandomDirection();
      else if (r >= 2) {
        if (moveType == kTowardPlayer)
          TurnTowardPlayer();
        else
          TurnAwayFromPlayer();
      }
      Step(MoveDirection);
      break;
    }
    case kCustom:
      RunRoute(page->Route(), CustomRoutePosition, TRouteKind::Own);
      return;
    default:
      return;
  }

  if (!Moving()) {
    // A blocked event turns back to where it looked, unless it has waited
    // long enough or its script is about to run.
    if (PendingStart || StopCount >= wait + 60) {
      StopCount = 0;
    } else {
      MoveDirection = before;
      if (!DirectionFixed && before <= DirLeft) Facing = before;
    }
  } else {
    StopWait = moveType == kRandom ? (platform::Random(4) + 3) * wait / 5 : wait;
  }
}

void TLcfgEventItem::Update() {
  // Another character's step may update the event earlier in the frame;
  // the parallel script still runs once per frame.
  if (!Active || Updated) return;
  const data::TLcfEventPageItem* page = Page();
  if (!page) return;
  if (page->Trigger == kParallel) {
    if (!ParallelScript.IsRunning()) ParallelScript.Start(ID, page->Script());
    ParallelScript.UpdateParallel();
  }
  TLcfgMapEvent::Update();
}

namespace script {

std::unique_ptr<TLcfgMapEvent> MakeMapEvent(int id) { return std::make_unique<TLcfgEventItem>(id); }

}  // namespace script
