/*
 * Runs the party's character on the field map and the three vehicles it can ride: boat, ship and
 * airship. Each frame, TLcfgParty::DecideMove reads the input and either steps, rolls for an
 * encounter, opens the menu, starts events, or boards or leaves a vehicle. Advance scrolls the map
 * after the party, and Update finishes boarding, makes the boarded vehicle copy the party and pans
 * the camera toward its target. Party and vehicle share Vehicle, Aboard, the boarding and leaving
 * steps and Flying. The airship's Ascent and Descent count from 256 down by 8 per frame and drive
 * take-off and landing. GetVarData and Loaded map and repair the saved fields.
 */
#include "state/party.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "platform/random.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/map_runtime.h"
#include "state/party_info.h"
#include "state/save_data.h"
#include "state/system.h"

using data::TCatalogVarData;
using data::TOmit;

namespace {

// The shell's input may be null, so every caller tests it before reading buttons.
const TMultiInput* Input() { return shell::Shell().MultiInput; }

// Only a test play with Ctrl held walks through obstacles; RollEncounter also skips its roll in
// this case.
bool PassThroughHeld() {
  const TMultiInput* input = Input();
  return shell::Shell().TestPlayMode && input && (input->Held & ButtonCtrl);
}

/// The input's walking direction (numeric-pad layout) as a map direction; -1 for none.
int InputDirection() {
  // With no input object the switch sees 0. Diagonal pad values such as 1, 3, 7 and 9 fall to the
  // default, so the player walks in four directions only.
  const TMultiInput* input = Input();
  switch (input ? input->Direction : 0) {
    case 2: return DirDown;
    case 4: return DirLeft;
    case 6: return DirRight;
    case 8: return DirUp;
    default: return -1;
  }
}

// Gives nullptr when no database is loaded; callers treat a null ground as no terrain effect, no
// landing and no vehicle passage.
const data::TLcfGroundItem* GroundAt(int terrainId) {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  return db ? db->Ground.Find(terrainId) : nullptr;
}

// Without installed save data, every step that needs the party list, the menu or system music is
// skipped.
bool HasSaveData() { return state::State().SaveData != nullptr; }

// Plays a copy with FadeIn set to 0, so the music from before the vehicle returns at once and the
// caller's stored music keeps its own fade.
void PlayMusicWithoutFade(const data::TLcfMusic& music) {
  data::TLcfMusic copy;
  copy.Assign(const_cast<data::TLcfMusic&>(music));
  copy.FadeIn = 0;
  state::GameSystem().PlayMusic(copy);
}

/// The index of a vehicle kind in the database's vehicle tables, whatever
/// a damaged save left in the kind.
size_t KindIndex(int kind) { return static_cast<size_t>(std::clamp(kind, 1, 3) - 1); }

// Adds in 64 bits and clamps to the int32 range. For example, a = 2147483000 and b = 1000 gives
// 2147483647 instead of wrapping to a negative number.
int SaturatedSum(int a, int64_t b) {
  return static_cast<int>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

}  // namespace

// ---------------------------------------------------------------------------
// Party

int TLcfgParty::PanSpeed(int speed) { return WalkUnits(speed); }

// The qualified call runs this class's Clear, so a new party starts with the defaults that
// GetVarData also declares.
TLcfgParty::TLcfgParty(int id) : TLcfgCharacter(id) { TLcfgParty::Clear(); }

// Maps each saved field id of the party to its member, with its default and name; every other id
// goes to the character's table.
void TLcfgParty::GetVarData(int id, TCatalogVarData& v, bool reading) {
  switch (id) {
    case 101: v.DefineByte(LCF_FIELD(BoardingStep), 0, "boarding_step"); break;
    case 102: v.DefineByte(LCF_FIELD(Aboard), 0, "aboard"); break;
    case 103: v.DefineInteger(LCF_FIELD(Vehicle), 0, "vehicle"); break;
    case 104: v.DefineByte(LCF_FIELD(LeavingStep), 0, "leaving_step"); break;
    case 105: v.DefineInteger(LCF_FIELD(WalkingSpeed), 4, "walking_speed"); break;
    case 108: v.DefineByte(LCF_FIELD(MenuRequested), 0, "menu_requested"); break;
    case 111: v.DefineByte(LCF_FIELD(CameraFollows), 1, "camera_follows"); break;
    case 112: v.DefineInteger(LCF_FIELD(CameraOffsetX), kCameraX, "camera_offset_x"); break;
    case 113: v.DefineInteger(LCF_FIELD(CameraOffsetY), kCameraY, "camera_offset_y"); break;
    case 114: v.DefineInteger(LCF_FIELD(CameraTargetX), kCameraX, "camera_target_x"); break;
    case 115: v.DefineInteger(LCF_FIELD(CameraTargetY), kCameraY, "camera_target_y"); break;
    case 121: v.DefineInteger(LCF_FIELD(CameraSpeed), 16, "camera_speed"); break;
    case 124: v.DefineInteger(LCF_FIELD(EncounterProgress), 0, "encounter_progress"); break;
    case 125: v.DefineByte(LCF_FIELD(EncounterPending), 0, "encounter_pending"); break;
    case 131: v.DefineInteger(LCF_FIELD(MapSaveCount), 0, "map_save_count"); break;
    case 132: v.DefineInteger(LCF_FIELD(DatabaseSaveCount), 0, "database_save_count"); break;
    default: TLcfgCharacter::GetVarData(id, v, reading); break;
  }
}

// A fresh party walks at speed 4 with no vehicle, and its camera sits at the home offset
// kCameraX/kCameraY with its target there too, so no pan is pending.
void TLcfgParty::Clear() {
  TLcfgCharacter::Clear();
  Speed = 4;
  BoardingStep = Aboard = LeavingStep = 0;
  Vehicle = 0;
  WalkingSpeed = 4;
  MenuRequested = 0;
  CameraFollows = 1;
  CameraOffsetX = CameraTargetX = kCameraX;
  CameraOffsetY = CameraTargetY = kCameraY;
  CameraSpeed = 16;
  EncounterProgress = 0;
  EncounterPending = 0;
  MapSaveCount = DatabaseSaveCount = 0;
}

void TLcfgParty::Loaded() {
  TLcfgCharacter::Loaded();
  // The vehicle number picks one of three objects and the pan speed divides.
  if (Vehicle < 0 || Vehicle > 3) Vehicle = 0;
  // Without a vehicle, the aboard and boarding flags would point at no ship, so they are cleared.
  if (Vehicle == 0) Aboard = BoardingStep = 0;
  // PanAxis steps by CameraSpeed and PanFramesLeft divides by it, so it is kept at least 1.
  // Encounter progress stays non-negative for the thresholds in RollEncounter.
  WalkingSpeed = ClampSpeed(WalkingSpeed);
  CameraSpeed = std::max(CameraSpeed, 1);
  EncounterProgress = std::max(EncounterProgress, 0);
}

void TLcfgParty::LoadFromStream(data::TMemoryStream& s) {
  TLcfgCharacter::LoadFromStream(s);
  // Without a map object (the lcftool reading a save) there is nothing to rebuild.
  if (TLcfgMap* map = state::MapState(); map && data::DataGlobals().Map) map->LoadMap(true);
}

// Stores the map's and the database's save counts in the party before the character fields are
// written, so they go into the same record.
void TLcfgParty::SaveToStream(data::TMemoryStream& s) {
  if (const data::TLcfMap* map = data::DataGlobals().Map) MapSaveCount = map->SaveCount;
  if (const data::TLcfDataBase* db = data::DataGlobals().DataBase) DatabaseSaveCount = db->System.SaveCount;
  TLcfgCharacter::SaveToStream(s);
}

// nullptr for Vehicle 0, so callers that work "while aboard" also need a real vehicle.
TLcfgShip* TLcfgParty::BoardedVehicle() const { return Vehicle >= 1 && Vehicle <= 3 ? state::Vehicle(Vehicle) : nullptr; }

// The party passes through the airship; TLcfgShip::Collides likewise ignores the party.
bool TLcfgParty::Collides(const TLcfgCharacter& other, bool flag) const {
  if (&other == state::Vehicle(TLcfgShip::Airship)) return false;
  return TLcfgCharacter::Collides(other, flag);
}

// While aboard, passability is the boarded vehicle's terrain rule rather than the walking one.
bool TLcfgParty::CanMove(int fromX, int fromY, int toX, int toY) {
  if (Aboard)
    if (TLcfgShip* ship = BoardedVehicle()) return ship->CanMove(fromX, fromY, toX, toY);
  return TLcfgCharacter::CanMove(fromX, fromY, toX, toY);
}

// A step asked for mid-move is ignored. Terrain damage applies only when a step really started and
// the party is not flying in the airship.
void TLcfgParty::Step(int direction) {
  if (MoveRemaining > 0) return;
  TLcfgCharacter::Step(direction);
  if (MoveRemaining > 0 && !InAircraft()) TerrainEffect();
}

// Positive ground damage lowers each living member's hp but never below 1, with one screen flash
// per member hurt. Negative damage heals up to max hp. Example: damage 5 on hp 3 gives max(-2, 1)
// = 1; damage -10 on hp 95 with max 100 gives min(105, 100) = 100.
void TLcfgParty::TerrainEffect() {
  const data::TLcfGroundItem* ground = GroundAt(TerrainId());
  if (!ground || ground->Damage == 0 || !HasSaveData()) return;
  const int d = ground->Damage;
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  state::TStateLinks& links = state::Links();
  state::TFieldLinks& field = state::FieldLinks();
  const TLcfgPartyInfo& members = state::PartyInfo();
  for (int i = 0; i < members.MemberCount(); ++i) {
    const int actor = members.MemberAt(i);
    const int hp = links.ActorHp(actor);
    if (hp <= 0) continue;  // the dead are not touched
    if (d > 0) {
      bool protectedByEquipment = false;
      // Any of the five equipment slots holding an item with NoTerrainDamage spares that member.
      for (int slot = 0; slot < 5 && db; ++slot) {
        const data::TLcfItemItem* item = db->Item.Find(links.ActorEquipment(actor, slot));
        if (item && item->NoTerrainDamage) protectedByEquipment = true;
      }
      if (protectedByEquipment) continue;
      field.SetActorHp(actor, std::max(SaturatedSum(hp, -static_cast<int64_t>(d)), 1));
      field.ScreenFlash(31, 10, 6, 20, 10);
    } else {
      field.SetActorHp(actor, std::min(SaturatedSum(hp, -static_cast<int64_t>(d)), links.ActorMaxHp(actor)));
    }
  }
}

void TLcfgParty::Advance(int units) {
  // The jump's tile distance is taken before the base Advance moves the character and may end the
  // jump.
  const bool wasJumping = Jumping;
  const int jumpX = X - JumpStartX, jumpY = Y - JumpStartY;
  // The view follows what the party really moves, so a jump whose speed
  // does not divide a tile leaves no drift behind.
  const int moved = std::clamp(units, 0, MoveRemaining);
  TLcfgCharacter::Advance(units);
  TLcfgMap* map = state::MapState();
  if (CameraFollows && map) {
    // h and v are the party's distance, in 1/256 tile units, from where the camera wants it.
    int64_t h = static_cast<int64_t>(X) * 256 - map->ScrollX - CameraOffsetX;
    int64_t v = static_cast<int64_t>(Y) * 256 - map->ScrollY - CameraOffsetY;
    if (map->LoopsX()) {
      const int64_t size = static_cast<int64_t>(map->Width()) * 256;
      // On a looping axis the distance is folded into [-size/2, size/2) so the view takes the
      // short way round. Example: 20 tiles gives size 5120, and h = 4000 becomes (6560 % 5120) -
      // 2560 = -1120.
      h = ((h + size / 2) % size + size) % size - size / 2;
    }
    if (map->LoopsY()) {
      const int64_t size = static_cast<int64_t>(map->Height()) * 256;
      v = ((v + size / 2) % size + size) % size - size / 2;
    }
    if (wasJumping) {
      // A jump scrolls the moved units times the tiles jumped on each axis. Example: jumpX = 2 and
      // moved = 16 gives ScrollRight(32).
      const auto jumpUnits = [moved](int tiles) { return SaturatedSum(0, static_cast<int64_t>(moved) * tiles); };
      if (jumpX > 0) map->ScrollRight(jumpUnits(jumpX));
      else if (jumpX < 0) map->ScrollLeft(jumpUnits(-jumpX));
      if (jumpY > 0) map->ScrollDown(jumpUnits(jumpY));
      else if (jumpY < 0) map->ScrollUp(jumpUnits(-jumpY));
    } else {
      // A walk scrolls only along its direction and only once the party is past the camera's
      // position on that side, so the view does not run ahead of it.
      const int d = MoveDirection;
      if ((d == DirRight || d == DirUpRight || d == DirDownRight) && h > 0) map->ScrollRight(moved);
      if ((d == DirLeft || d == DirDownLeft || d == DirUpLeft) && h < 0) map->ScrollLeft(moved);
      if ((d == DirUp || d == DirUpRight || d == DirUpLeft) && v < 0) map->ScrollUp(moved);
      if ((d == DirDown || d == DirDownRight || d == DirDownLeft) && v > 0) map->ScrollDown(moved);
    }
  }
  // When a step ends outside a forced route, events with triggers 1 and 2 on the party's tile may
  // start.
  if (!ForcedRouteActive && MoveRemaining == 0) {
    StartEventsHere(1, false);
    StartEventsHere(2, false);
  }
}

void TLcfgParty::Update() {
  // Another character's step may have updated the party already in this
  // frame; the camera and the menu key are looked at once per frame.
  const bool first = Active && !Updated;
  TLcfgCharacter::Update();
  if (!first) return;
  // Boarding ends when the step onto the boat or ship is finished: the party is aboard, faces left
  // and takes the ship's speed.
  if (BoardingStep && MoveRemaining == 0) {
    BoardingStep = 0;
    Aboard = 1;
    Facing = DirLeft;
    if (Vehicle == 1 || Vehicle == 2)
      if (TLcfgShip* ship = BoardedVehicle()) Speed = ship->Speed;
  }
  if (LeavingStep && MoveRemaining == 0) LeavingStep = 0;
  // While aboard, the vehicle copies the party's place and motion every frame.
  if (Aboard)
    if (TLcfgShip* ship = BoardedVehicle()) ship->FollowParty(*this);
  PanAxis(CameraOffsetX, CameraTargetX, true);
  PanAxis(CameraOffsetY, CameraTargetY, false);
  // The cancel key only sets a request, and only when the menu is allowed and no message or
  // foreground script is running; DecideMove acts on it.
  const TMultiInput* input = Input();
  if (input && (input->Pressed & ButtonCancel) && HasSaveData() && state::GameSystem().MenuAllowed &&
      !state::FieldLinks().MessageWindowOpen() && !state::FieldLinks().ForegroundScriptRunning())
    MenuRequested = 1;
}

// Moves the offset toward the target by at most CameraSpeed units per frame. Example: offset 0,
// target 512 and speed 16 gives a step of 16 and ScrollLeft(16), so about 32 frames. The offset
// changes only if the map really scrolled, so a pan stopped by a map edge stays where it is.
void TLcfgParty::PanAxis(int32_t& offset, int32_t target, bool horizontal) {
  if (offset == target) return;
  TLcfgMap* map = state::MapState();
  if (!map) return;
  const int speed = std::max(CameraSpeed, 1);
  const int64_t gap = static_cast<int64_t>(target) - offset;
  const int step = static_cast<int>(std::clamp<int64_t>(gap, -speed, speed));
  // The offset shrinking moves the view right (or down).
  bool scrolled;
  if (horizontal) scrolled = step < 0 ? map->ScrollRight(-step) : map->ScrollLeft(step);
  else scrolled = step < 0 ? map->ScrollDown(-step) : map->ScrollUp(step);
  if (scrolled) offset += step;
}

void TLcfgParty::DecideMove() {
  // While the airship rises or sinks, nothing else the party does is decided.
  if (AircraftTick()) return;
  RunRoute(ForcedRoute(), RouteIndex, TRouteKind::Forced);
  state::TFieldLinks& field = state::FieldLinks();
  // A running foreground script cancels a pending menu request and keeps the party still.
  if (field.ForegroundScriptRunning()) {
    MenuRequested = 0;
    return;
  }
  if (Locked || ForcedRouteActive || field.MessageWindowOpen()) return;
  // A pending encounter comes before the menu. If a battle scene was set, this frame ends here; if
  // no troop fits, the party goes on.
  if (EncounterPending) {
    MenuRequested = 0;
    StartEncounter();
    if (HasSaveData() && state::GameSystem().Scene == SceneBattle) return;
  }
  if (MenuRequested) {
    MenuRequested = 0;
    if (HasSaveData()) {
      state::GameSystem().Scene = SceneMenu;
      ResetPattern();
      state::GameSystem().PlaySystemSound(2);
    }
    return;
  }
  StartEventsHere(2, false);
  // A common autorun that is ready, or any map event waiting to start, holds the party still for
  // this frame.
  if (field.CommonAutorunReady()) return;
  if (TLcfgMap* map = state::MapState()) {
    const TLcfgEvent& events = map->Events();
    for (int i = 0; i < events.Count(); ++i)
      if (events.Items(i)->StartPending()) return;
  }
  // The Ctrl pass-through widens Through for this one step only; it is put back right after.
  Through = RouteThrough || PassThroughHeld();
  const int direction = InputDirection();
  if (direction >= 0) Step(direction);
  Through = RouteThrough;
  // A step that started counts toward the party's steps, applies members' step effects and may
  // trigger a battle.
  if (MoveRemaining > 0) {
    if (HasSaveData()) state::PartyInfo().CountStep();
    field.MemberStepEffects();
    RollEncounter();
    return;
  }
  // A direction pressed with no step taken means the party bumped into something, so trigger 1 and
  // 2 events on the tile ahead may start.
  if (direction >= 0) {
    StartEventsAhead(1, false);
    StartEventsAhead(2, false);
  }
  const TMultiInput* input = Input();
  // The decision key first tries to board or leave a vehicle. Only when that fails does it try
  // action-key events on the tile ahead and the party's own tile.
  if (input && (input->Pressed & ButtonDecision) && !BoardOrLeave()) {
    StartEventsAhead(1, true);
    StartEventsAhead(2, true);
    StartEventsHere(0, true);
    StartEventsAhead(0, true);
  }
}

// Each step adds the terrain's encounter rate (100 without ground) to the progress, and the chance
// rises as the progress passes 20, 50, 100 and 200 times the map's step count r. Example: r = 25
// and rate 100 give progress 100 after one step, below 500, so f = 1/25/2 = 0.02. The value
// compared with Random(1000) is then (100 × 0.02 / 100) × 1000 = 20.
void TLcfgParty::RollEncounter() {
  if (PassThroughHeld() || Flying) return;
  TLcfgMap* map = state::MapState();
  if (!map) return;
  const int r = map->EncounterSteps();
  if (r == 0) return;
  const data::TLcfGroundItem* ground = GroundAt(TerrainId());
  const int w = ground ? ground->EncounterRate : 100;
  EncounterProgress = SaturatedSum(EncounterProgress, w);
  const int64_t p = EncounterProgress, rr = r;
  double f;
  if (p < 20 * rr) f = 1.0 / r / 2.0;
  else if (p < 50 * rr) f = 1.0 / r / 1.5;
  else if (p < 100 * rr) f = 1.0 / r / 1.2;
  else if (p < 200 * rr) f = 1.2 / r;
  else f = 1.5 / r;
  if ((w * f / 100.0) * 1000.0 > platform::Random(1000)) {
    EncounterProgress = 0;
    EncounterPending = 1;
  }
}

// Troops come from the map's own entry and from area entries under this map that contain the
// party's tile, and each must allow the current terrain. A troop listed twice is pushed twice and
// so is picked twice as often.
void TLcfgParty::StartEncounter() {
  EncounterPending = 0;
  const data::TLcfMapTree* tree = data::DataGlobals().MapTree;
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  if (!tree || !db) return;
  const int terrain = TerrainId();
  std::vector<int> troops;
  for (int i = 0; i < tree->Count(); ++i) {
    const data::TLcfMapTreeItem* item = tree->Items(i);
    const bool here = item->ID == MapId && !item->IsArea();
    const bool area = item->IsArea() && item->ParentID == MapId && item->AreaContains(X, Y);
    if (!here && !area) continue;
    for (int k = 0; k < item->Encounters.Count(); ++k) {
      const data::TLcfMonGroupItem* troop = db->MonGroup.Find(item->Encounters.Items(k)->TroopID);
      if (troop && troop->AllowsTerrain(terrain)) troops.push_back(troop->ID);
    }
  }
  if (troops.empty()) return;
  state::TEncounterBattle battle;
  battle.TroopId = troops[static_cast<size_t>(platform::Random(static_cast<int>(troops.size())))];
  // A backdrop set on the system overrides the terrain's backdrop for this battle.
  const std::string& background = HasSaveData() ? state::GameSystem().BattleBackground : std::string();
  if (!background.empty()) battle.Background = background;
  else if (const data::TLcfGroundItem* ground = GroundAt(terrain)) battle.Background = ground->BackdropName;
  battle.EscapeAllowed = true;
  battle.DefeatEndsGame = true;
  // The first strike happens only when Random(32) returns 0.
  battle.FirstStrike = platform::Random(32) == 0;
  state::FieldLinks().StartBattle(battle);
}

// sameLayer picks events with Layer 1; other layers are matched when it is false. Any event
// started drops a pending encounter, so an event wins over a battle.
bool TLcfgParty::StartEventsOn(int x, int y, int trigger, bool byKey, bool sameLayer) {
  TLcfgMap* map = state::MapState();
  if (!map) return false;
  bool started = false;
  const TLcfgEvent& events = map->Events();
  for (int i = 0; i < events.Count(); ++i) {
    TLcfgMapEvent* e = events.Items(i);
    if (!e->Active || !e->HasPage() || e->X != x || e->Y != y) continue;
    if ((e->Layer == 1) != sameLayer || e->Trigger() != trigger) continue;
    if (e->Start(byKey)) started = true;
  }
  if (started) EncounterPending = 0;
  return started;
}

bool TLcfgParty::StartEventsHere(int trigger, bool byKey) {
  if (InAircraft()) return false;
  return StartEventsOn(X, Y, trigger, byKey, false);
}

bool TLcfgParty::StartEventsAhead(int trigger, bool byKey) {
  if (InAircraft()) return false;
  TLcfgMap* map = state::MapState();
  if (!map) return false;
  const int dx = DeltaX(MoveDirection), dy = DeltaY(MoveDirection);
  int x = map->WrapX(X + dx), y = map->WrapY(Y + dy);
  if (StartEventsOn(x, y, trigger, byKey, true)) return true;
  if (trigger != 0) return false;
  // Across counters the action key reaches up to four tiles ahead.
  for (int k = 1; k < 4; ++k) {
    // The loop goes on only while the tile just checked is a counter (upper flag 0x40), so it
    // reaches tiles 2 to 4 ahead.
    if (!(map->UpperFlags(map->UpperTile(x, y)) & 0x40)) return false;
    x = map->WrapX(x + dx);
    y = map->WrapY(y + dy);
    if (StartEventsOn(x, y, trigger, byKey, true)) return true;
  }
  return false;
}

// Returns true when the party takes off, lands, boards or steps off. The party itself always moves
// cardinally, so a diagonal direction 4–7 is replaced by its facing before the tile ahead is
// worked out.
bool TLcfgParty::BoardOrLeave() {
  TLcfgMap* map = state::MapState();
  if (!map || !HasSaveData()) return false;
  if (MoveDirection >= 4 && MoveDirection <= 7) MoveDirection = Facing;
  const int ax = map->WrapX(X + DeltaX(MoveDirection)), ay = map->WrapY(Y + DeltaY(MoveDirection));
  TLcfgSystem& system = state::GameSystem();
  // In the airship, the action key starts a 256-unit descent unless it is already rising or
  // sinking; AircraftTick decides the landing.
  if (Aboard && Vehicle == TLcfgShip::Airship) {
    TLcfgShip* aircraft = BoardedVehicle();
    if (!aircraft || aircraft->Ascent > 0 || aircraft->Descent > 0) return false;
    Facing = DirLeft;
    aircraft->Descent = 256;
    return true;
  }
  if (Aboard) {
    // Leaving a boat or ship needs a passable tile ahead with no Layer 1 event on it. The step is
    // taken with Through on because the ship's rule forbids land.
    if (!map->IsPassable(ax, ay, 0, StepBit(ax, ay, X, Y))) return false;
    const TLcfgEvent& events = map->Events();
    for (int i = 0; i < events.Count(); ++i) {
      const TLcfgMapEvent* e = events.Items(i);
      if (e->Active && e->HasPage() && e->Layer == 1 && e->X == ax && e->Y == ay) return false;
    }
    if (TLcfgShip* ship = BoardedVehicle()) ship->FaceLeft();
    Aboard = 0;
    LeavingStep = 1;
    Speed = WalkingSpeed;
    Through = 1;
    Step(MoveDirection);
    Through = RouteThrough;
    Vehicle = 0;
    PlayMusicWithoutFade(system.MusicBeforeVehicle);
    return true;
  }
  // Taking off needs the party standing on the airship's tile with both of them still.
  TLcfgShip* aircraft = state::Vehicle(TLcfgShip::Airship);
  if (aircraft && aircraft->MapId == MapId && aircraft->X == X && aircraft->Y == Y && MoveRemaining == 0 &&
      aircraft->MoveRemaining == 0) {
    Vehicle = TLcfgShip::Airship;
    Aboard = 1;
    Facing = DirLeft;
    aircraft->Ascent = 256;
    Flying = aircraft->Flying = 1;
    WalkingSpeed = Speed;
    Speed = aircraft->Speed;
    system.MusicBeforeVehicle.Assign(system.CurrentMusic);
    system.PlayMusic(system.SystemMusic(7));
    return true;
  }
  if (!map->IsPassable(X, Y, 0, StepBit(X, Y, ax, ay))) return false;
  int kind = 0;
  // A boat or ship on the tile ahead is boarded. If both stand there, the ship wins because it is
  // checked last. Update finishes boarding once the step is over.
  for (int k = TLcfgShip::Boat; k <= TLcfgShip::Ship; ++k) {
    const TLcfgShip* ship = state::Vehicle(k);
    if (ship && ship->MapId == MapId && ship->X == ax && ship->Y == ay) kind = k;
  }
  if (kind == 0) return false;
  Vehicle = kind;
  Through = 1;
  Step(MoveDirection);
  Through = Hidden || RouteThrough;
  BoardingStep = 1;
  WalkingSpeed = Speed;
  system.MusicBeforeVehicle.Assign(system.CurrentMusic);
  // The vehicle's music is system music 4 + kind, so 5 for a boat and 6 for a ship; the airship
  // uses 7.
  system.PlayMusic(system.SystemMusic(4 + kind));
  return true;
}

// Landing needs ground that allows the airship, no active event or boat or ship on the tile, and
// nonzero low four flag bits on both the upper and lower tiles.
bool TLcfgParty::CanLandHere() const {
  const TLcfgMap* map = state::MapState();
  if (!map) return false;
  const data::TLcfGroundItem* ground = GroundAt(TerrainId());
  if (!ground || !ground->AirshipLand) return false;
  const TLcfgEvent& events = map->Events();
  for (int i = 0; i < events.Count(); ++i) {
    const TLcfgMapEvent* e = events.Items(i);
    if (e->Active && e->HasPage() && e->X == X && e->Y == Y) return false;
  }
  for (int k = TLcfgShip::Boat; k <= TLcfgShip::Ship; ++k) {
    const TLcfgShip* ship = state::Vehicle(k);
    if (ship && ship->MapId == MapId && ship->X == X && ship->Y == Y) return false;
  }
  return (map->UpperFlags(map->UpperTile(X, Y)) & 0x0F) && (map->LowerFlags(map->LowerTile(X, Y)) & 0x0F);
}

void TLcfgParty::LeaveAircraft() {
  Aboard = 0;
  Facing = DirDown;
  Vehicle = 0;
  Speed = WalkingSpeed;
  Flying = 0;
  if (TLcfgShip* aircraft = state::Vehicle(TLcfgShip::Airship)) {
    aircraft->Flying = 0;
    aircraft->FaceLeft();
  }
  if (HasSaveData()) PlayMusicWithoutFade(state::GameSystem().MusicBeforeVehicle);
}

// Ascent and Descent each drop by 8 per frame, so 32 frames from 256. When a descent reaches 0,
// the airship lands if CanLandHere allows it; otherwise it rises again. Returning true keeps
// DecideMove from reading input.
bool TLcfgParty::AircraftTick() {
  if (!Flying) return false;
  TLcfgShip* aircraft = state::Vehicle(TLcfgShip::Airship);
  if (!aircraft) return false;
  bool busy = false;
  if (aircraft->Ascent >= 1) {
    aircraft->Ascent = std::max(aircraft->Ascent - 8, 0);
    busy = true;
  }
  if (aircraft->Descent >= 1) {
    aircraft->Descent = std::max(aircraft->Descent - 8, 0);
    busy = true;
    if (aircraft->Descent == 0) {
      if (CanLandHere()) LeaveAircraft();
      else aircraft->Ascent = 256;
    }
  }
  return busy;
}

// Drops the party off any vehicle at once, on its current tile, with no step or landing, and
// cancels an airship descent in progress.
void TLcfgParty::ForceLeaveVehicle() {
  if (!Aboard) return;
  TLcfgShip* aircraft = state::Vehicle(TLcfgShip::Airship);
  if (aircraft) aircraft->Descent = 0;
  Aboard = 0;
  if (TLcfgShip* ship = BoardedVehicle()) ship->FaceLeft();
  Vehicle = 0;
  Speed = WalkingSpeed;
  Flying = 0;
  if (aircraft) aircraft->Flying = 0;
  if (HasSaveData()) PlayMusicWithoutFade(state::GameSystem().MusicBeforeVehicle);
}

// While aboard, a graphic change goes to the vehicle, so the party keeps its own sprite for when
// it steps off.
void TLcfgParty::SetGraphic(const std::string& name, int index) {
  if (Aboard)
    if (TLcfgShip* ship = BoardedVehicle()) return ship->SetGraphic(name, index);
  TLcfgCharacter::SetGraphic(name, index);
}

void TLcfgParty::ResetPattern() {
  Pattern = 1;
  AnimationCount = 0;
}

// The party shows the first member's sprite, with transparency clamped to 0..7. With no save data
// or no members it shows nothing.
void TLcfgParty::RefreshGraphic() {
  if (!HasSaveData() || state::PartyInfo().MemberCount() == 0) {
    CharSetName.clear();
    CharSetIndex = 0;
    Transparency = 0;
    return;
  }
  const state::TSprite sprite = state::FieldLinks().ActorSprite(state::PartyInfo().MemberAt(0));
  CharSetName = sprite.Name;
  CharSetIndex = sprite.Index;
  Transparency = std::clamp(sprite.Transparency, 0, 7);
  if (!CharSetName.empty()) state::FieldLinks().SpriteSheetUsed(CharSetName);
}

// Moving resets the encounter progress, drops a menu request and carries the boarded vehicle
// along.
void TLcfgParty::PlaceAt(int map, int x, int y) {
  const int oldMap = MapId;
  TLcfgCharacter::PlaceAt(map, x, y);
  EncounterProgress = 0;
  MenuRequested = 0;
  if (Aboard)
    if (TLcfgShip* ship = BoardedVehicle()) ship->PlaceAt(map, x, y);
  TLcfgMap* runtime = state::MapState();
  if (map == oldMap) {
    if (runtime) {
      // On the same map the view is placed straight at X·256 minus the camera offset instead of
      // scrolling there.
      runtime->SetScrollX(SaturatedSum(-CameraOffsetX, static_cast<int64_t>(X) * 256));
      runtime->SetScrollY(SaturatedSum(-CameraOffsetY, static_cast<int64_t>(Y) * 256));
    }
    state::FieldLinks().PanoramaReposition();
  } else {
    ResetPattern();
    // On another map the map is reloaded and the map tree's music, permissions and backdrop apply.
    if (runtime) runtime->LoadMap(true);
    ApplyMapTreeSettings();
  }
  RefreshGraphic();
}

void TLcfgParty::ApplyMapTreeSettings() {
  const data::TLcfMapTree* tree = data::DataGlobals().MapTree;
  if (!tree || !HasSaveData()) return;
  TLcfgSystem& system = state::GameSystem();
  // Music setting 2 plays the map's music; while aboard it only becomes the music to return to on
  // stepping off.
  if (const data::TLcfMapTreeItem* item = tree->InheritedFrom(MapId, data::TInherited::Music); item &&
      item->MusicSetting == 2) {
    if (Aboard) system.MusicBeforeVehicle.Assign(const_cast<data::TLcfMusic&>(item->Music));
    else system.PlayMusic(item->Music);
  }
  if (auto allowed = tree->Permission(MapId, data::TInherited::Teleport)) system.TeleportAllowed = *allowed;
  if (auto allowed = tree->Permission(MapId, data::TInherited::Escape)) system.EscapeAllowed = *allowed;
  if (auto allowed = tree->Permission(MapId, data::TInherited::Save)) system.SaveAllowed = *allowed;
  // A backdrop setting of 2 names the battle backdrop; any other setting clears it, so the
  // terrain's backdrop is used.
  if (const data::TLcfMapTreeItem* item = tree->InheritedFrom(MapId, data::TInherited::Backdrop))
    system.BattleBackground = item->BackdropSetting == 2 ? item->BackdropName : std::string();
}

// Raising CameraTargetY shifts the view up, by the rule PanAxis keeps, so directions 0–3 move the
// view up, right, down and left. Example: 2 tiles gives 512 units.
void TLcfgParty::PanCamera(int direction, int tiles, int speed) {
  const int64_t units = static_cast<int64_t>(tiles) * 256;
  switch (direction) {
    case 0: CameraTargetY = SaturatedSum(CameraTargetY, units); break;
    case 1: CameraTargetX = SaturatedSum(CameraTargetX, -units); break;
    case 2: CameraTargetY = SaturatedSum(CameraTargetY, -units); break;
    case 3: CameraTargetX = SaturatedSum(CameraTargetX, units); break;
    default: break;
  }
  CameraSpeed = PanSpeed(speed);
}

void TLcfgParty::ReturnCamera(int speed) {
  CameraTargetX = kCameraX;
  CameraTargetY = kCameraY;
  CameraSpeed = PanSpeed(speed);
}

// Frames left are the longer axis's distance divided by the speed, rounded up. Example: dx 512, dy
// 100 and speed 16 give max(32, 7) = 32.
int TLcfgParty::PanFramesLeft() const {
  const int64_t speed = std::max(CameraSpeed, 1);
  const int64_t dx = std::llabs(static_cast<int64_t>(CameraTargetX) - CameraOffsetX);
  const int64_t dy = std::llabs(static_cast<int64_t>(CameraTargetY) - CameraOffsetY);
  return static_cast<int>(std::max((dx + speed - 1) / speed, (dy + speed - 1) / speed));
}

// Setting the target with the offset leaves no pan for PanAxis to run.
void TLcfgParty::SetCameraOffsetX(int value) { CameraOffsetX = CameraTargetX = value; }
void TLcfgParty::SetCameraOffsetY(int value) { CameraOffsetY = CameraTargetY = value; }

// ---------------------------------------------------------------------------
// Vehicles

TLcfgShip::TLcfgShip(int id, int kind) : TLcfgCharacter(id), VehicleKind(std::clamp(kind, 1, 3)) { TLcfgShip::Clear(); }

// Maps each saved field id of a vehicle to its member, with its default and name; every other id
// goes to the character's table.
void TLcfgShip::GetVarData(int id, TCatalogVarData& v, bool reading) {
  switch (id) {
    case 101: v.DefineInteger(LCF_FIELD(VehicleKind), 0, "vehicle_kind"); break;
    case 106: v.DefineInteger(LCF_FIELD(Ascent), 0, "ascent"); break;
    case 107: v.DefineInteger(LCF_FIELD(Descent), 0, "descent"); break;
    case 111: v.DefineString(LCF_FIELD(GraphicName), TOmit::IfEmpty, "graphic_name"); break;
    case 112: v.DefineInteger(LCF_FIELD(GraphicIndex), 0, "graphic_index"); break;
    default: TLcfgCharacter::GetVarData(id, v, reading); break;
  }
}

// A fresh vehicle stands at the map tree's start position for its kind, faces left and moves at 5
// for the airship or 4 otherwise.
void TLcfgShip::Clear() {
  // A load that failed part way may have left any number here; the kind
  // indexes the database's vehicle tables.
  const int kind = VehicleKind >= 1 && VehicleKind <= 3 ? VehicleKind : std::clamp(static_cast<int>(ID), 1, 3);
  TLcfgCharacter::Clear();
  VehicleKind = kind;
  if (const data::TLcfMapTree* tree = data::DataGlobals().MapTree) {
    const auto& place = tree->StartPosition().Vehicle(kind);
    MapId = place.MapID;
    X = place.X;
    Y = place.Y;
  }
  Speed = kind == Airship ? 5 : 4;
  FaceLeft();
  Ascent = Descent = 0;
  GraphicName.clear();
  GraphicIndex = 0;
  RefreshVehicleGraphic();
}

void TLcfgShip::Loaded() {
  TLcfgCharacter::Loaded();
  // The kind picks the terrain rule and the database graphic.
  if (VehicleKind < 1 || VehicleKind > 3) VehicleKind = std::clamp(static_cast<int>(ID), 1, 3);
  // Altitude and ShadowStrength expect Ascent and Descent within 0..256.
  Ascent = std::clamp(Ascent, 0, 256);
  Descent = std::clamp(Descent, 0, 256);
  RefreshVehicleGraphic();
}

// A vehicle never blocks the party, which must step onto it to board.
bool TLcfgShip::Collides(const TLcfgCharacter& other, bool flag) const {
  if (&other == state::Party()) return false;
  return TLcfgCharacter::Collides(other, flag);
}

// Outside the map nothing passes and Through lets everything pass. A boat or ship is also stopped
// by characters. The airship is decided by its terrain flag alone; a boat or ship needs its
// terrain flag and upper flag 0x10.
bool TLcfgShip::CanMove(int, int, int toX, int toY) {
  TLcfgMap* map = state::MapState();
  if (!map || !map->IsInside(toX, toY)) return false;
  if (Through) return true;
  toX = map->WrapX(toX);
  toY = map->WrapY(toY);
  if (VehicleKind != Airship && BlockedByCharacterAt(toX, toY, false)) return false;
  const data::TLcfGroundItem* ground = GroundAt(map->TerrainAt(toX, toY));
  if (!ground) return false;
  switch (VehicleKind) {
    case Boat:
      if (!ground->Boat) return false;
      break;
    case Ship:
      if (!ground->Ship) return false;
      break;
    default: return ground->AirshipPass != 0;
  }
  int upper = map->UpperTile(toX, toY);
  const int e = map->EventTileAt(toX, toY, 0);
  // An event tile without flag 0x10 replaces the map's upper tile, so it blocks the boat or ship.
  if (e > 0 && !(map->UpperFlags(e) & 0x10)) upper = e;
  return (map->UpperFlags(upper) & 0x10) != 0;
}

// A vehicle on another map than the party's is never drawn.
bool TLcfgShip::IsOnScreen() const {
  const TLcfgParty* party = state::Party();
  return party && party->MapId == MapId && TLcfgCharacter::IsOnScreen();
}

// A jumping vehicle or a grounded airship holds pattern 1. Otherwise the pattern cycles through
// 0–3 every 12 frames when StopCount is 0 and every 16 frames otherwise.
void TLcfgShip::Animate() {
  if (Jumping || (VehicleKind == Airship && !Flying)) {
    Pattern = 1;
    AnimationCount = 0;
    return;
  }
  if (AnimationCount < 2147483647) ++AnimationCount;
  if (AnimationCount > (StopCount == 0 ? 11 : 15)) {
    Pattern = (Pattern + 1) & 3;
    AnimationCount = 0;
  }
}

// A vehicle moves only by forced routes; while aboard it is moved by FollowParty.
void TLcfgShip::DecideMove() { RunRoute(ForcedRoute(), RouteIndex, TRouteKind::Forced); }

void TLcfgShip::FaceLeft() { MoveDirection = Facing = DirLeft; }

// Copies the party's map, tile, directions and remaining move, and ends any forced route of the
// vehicle's own.
void TLcfgShip::FollowParty(const TLcfgParty& party) {
  Updated = 1;
  MapId = party.MapId;
  X = party.X;
  Y = party.Y;
  MoveDirection = party.MoveDirection;
  Facing = party.Facing;
  MoveRemaining = party.MoveRemaining;
  Animate();
  EndForcedRoute();
}

// A custom graphic, when set, overrides the database's graphic for the kind.
std::string TLcfgShip::VehicleGraphicName() const {
  if (!GraphicName.empty()) return GraphicName;
  return state::DataBaseSystem().VehicleSprite[KindIndex(VehicleKind)];
}

int TLcfgShip::VehicleGraphicIndex() const {
  if (!GraphicName.empty()) return GraphicIndex;
  return state::DataBaseSystem().VehicleIndex[KindIndex(VehicleKind)];
}

// Naming the database's own graphic clears the custom one, so the save omits it and later database
// changes show through.
void TLcfgShip::SetVehicleGraphic(const std::string& name, int index) {
  const data::TLcfSystem& system = state::DataBaseSystem();
  const size_t k = KindIndex(VehicleKind);
  GraphicName = name;
  GraphicIndex = index;
  if (name == system.VehicleSprite[k] && index == system.VehicleIndex[k]) {
    GraphicName.clear();
    GraphicIndex = 0;
  }
  RefreshVehicleGraphic();
}

void TLcfgShip::RefreshVehicleGraphic() {
  CharSetName = VehicleGraphicName();
  CharSetIndex = VehicleGraphicIndex();
  if (!CharSetName.empty()) state::FieldLinks().SpriteSheetUsed(CharSetName);
}

// The height is 0 to 16 pixels. A descent shrinks it as Descent falls, and a climb grows it as
// Ascent falls. Example: Ascent 128 gives 8.
int TLcfgShip::Altitude() const {
  if (!Airborne()) return 0;
  return Descent > 0 ? Descent / 16 : (256 - Ascent) / 16;
}

// Gives 0 to 256, on the same rule as Altitude without the division by 16.
int TLcfgShip::ShadowStrength() const {
  if (!Airborne()) return 0;
  return Descent > 0 ? Descent : 256 - Ascent;
}
