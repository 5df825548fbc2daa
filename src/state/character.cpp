/*
 * Keeps a map character's position, facing, movement, animation, flash and move-route playback,
 * and declares its saved fields. Update runs once while Updated is clear. It moves the current
 * step on by speed-dependent units, counts stopped frames, then calls Animate. Step and Jump ask
 * CanMove, which checks the map's passability bits and the other characters on the target tile,
 * updating them first up to a fixed depth. A step sets MoveRemaining to 256 and Advance counts it
 * down. RunRoute plays move-route commands paced by StopCount against StopWait, and forced routes
 * save and restore Frequency. Loaded clamps values read from a save.
 */
#include "state/character.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/chipset.h"
#include "data/database.h"
#include "data/stream.h"
#include "platform/random.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/system.h"

using data::TCatalogVarData;
using data::TOmit;

namespace {

// Each table has one entry per speed 1 … 6 and is indexed by ClampSpeed(speed) - 1.
constexpr int kWalkUnits[6] = {4, 8, 16, 32, 64, 128};
constexpr int kJumpUnits[6] = {8, 12, 16, 24, 32, 64};
constexpr int kMovingPeriod[6] = {12, 10, 8, 6, 5, 4};
constexpr int kStandingPeriod[6] = {16, 12, 10, 8, 7, 6};
constexpr int kSpinPeriod[6] = {24, 16, 12, 8, 6, 4};
// One entry per frequency 1 … 8: the frames between route moves fall from 256 to 0.
constexpr int kFrequencyWait[8] = {256, 128, 64, 32, 16, 8, 4, 0};

// Positions in a save are outside input; no map is anywhere near this size,
// and keeping them inside it keeps every pixel and step sum in range.
constexpr int32_t kMaxCoordinate = 1 << 24;

int32_t ClampCoordinate(int32_t v) { return std::clamp(v, -kMaxCoordinate, kMaxCoordinate); }

// Counts up but stops at INT32_MAX instead of wrapping.
void Saturating(int32_t& counter) {
  if (counter < 2147483647) ++counter;
}

/// How deep CanMove's updates of other characters are nested right now.
int gUpdateDepth = 0;

}  // namespace

int TLcfgCharacter::WalkUnits(int speed) { return kWalkUnits[ClampSpeed(speed) - 1]; }
int TLcfgCharacter::JumpUnits(int speed) { return kJumpUnits[ClampSpeed(speed) - 1]; }
int TLcfgCharacter::MovingPeriod(int speed) { return kMovingPeriod[ClampSpeed(speed) - 1]; }
int TLcfgCharacter::StandingPeriod(int speed) { return kStandingPeriod[ClampSpeed(speed) - 1]; }
int TLcfgCharacter::SpinPeriod(int speed) { return kSpinPeriod[ClampSpeed(speed) - 1]; }
int TLcfgCharacter::FrequencyWait(int frequency) { return kFrequencyWait[ClampFrequency(frequency) - 1]; }

int TLcfgCharacter::DeltaX(int direction) {
  switch (direction) {
    case DirRight: case DirUpRight: case DirDownRight: return 1;
    case DirLeft: case DirDownLeft: case DirUpLeft: return -1;
    default: return 0;
  }
}

int TLcfgCharacter::DeltaY(int direction) {
  switch (direction) {
    case DirDown: case DirDownRight: case DirDownLeft: return 1;
    case DirUp: case DirUpRight: case DirUpLeft: return -1;
    default: return 0;
  }
}

// The qualified call runs this class's Clear, not an override.
TLcfgCharacter::TLcfgCharacter(int id) : TCatalogItem(id) { TLcfgCharacter::Clear(); }

TLcfgMap* TLcfgCharacter::Map() { return state::MapState(); }

// Maps each saved field id to its member, default and name; an id not listed defines nothing, and
// the last argument is unused.
void TLcfgCharacter::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineByte(LCF_FIELD(Active), 1, "active"); break;
    case 11: v.Define(TCatalogVarData::vkInteger, LCF_FIELD(MapId), 0, "map_id"); break;
    case 12: v.Define(TCatalogVarData::vkInteger, LCF_FIELD(X), 0, "x"); break;
    case 13: v.Define(TCatalogVarData::vkInteger, LCF_FIELD(Y), 0, "y"); break;
    case 21: v.DefineFixed(LCF_FIELD(MoveDirection), "move_direction"); break;
    case 22: v.DefineFixed(LCF_FIELD(Facing), "facing"); break;
    case 23: v.DefineInteger(LCF_FIELD(Pattern), 1, "pattern"); break;
    case 24: v.DefineInteger(LCF_FIELD(Transparency), 0, "transparency"); break;
    case 31: v.DefineInteger(LCF_FIELD(MoveRemaining), 0, "move_remaining"); break;
    case 32: v.DefineInteger(LCF_FIELD(Frequency), 2, "frequency"); break;
    case 33: v.DefineFixed(LCF_FIELD(Layer), "layer"); break;
    case 34: v.DefineByte(LCF_FIELD(BlocksEvents), 0, "blocks_events"); break;
    case 35: v.DefineFixed(LCF_FIELD(AnimationType), "animation_type"); break;
    case 36: v.DefineByte(LCF_FIELD(DirectionFixed), 0, "direction_fixed"); break;
    case 37: v.Define(TCatalogVarData::vkInteger, LCF_FIELD(Speed), 0, "speed"); break;
    case 41: v.DefineRecord(LCF_FIELD(forcedRoute_), "forced_route"); break;
    case 42: v.DefineByte(LCF_FIELD(ForcedRouteActive), 0, "forced_route_active"); break;
    case 43: v.DefineInteger(LCF_FIELD(RouteIndex), 0, "route_index"); break;
    case 44: v.DefineByte(LCF_FIELD(ForcedRouteDone), 0, "forced_route_done"); break;
    case 46: v.DefineByte(LCF_FIELD(Hidden), 0, "hidden"); break;
    case 47: v.DefineByte(LCF_FIELD(RouteThrough), 0, "route_through"); break;
    case 48: v.DefineByte(LCF_FIELD(AnimationPaused), 0, "animation_paused"); break;
    case 51: v.DefineByte(LCF_FIELD(Through), 0, "through"); break;
    case 52: v.DefineInteger(LCF_FIELD(StopCount), 0, "stop_count"); break;
    case 53: v.DefineInteger(LCF_FIELD(AnimationCount), 0, "animation_count"); break;
    case 54: v.DefineInteger(LCF_FIELD(StopWait), 0, "stop_wait"); break;
    case 61: v.DefineByte(LCF_FIELD(Jumping), 0, "jumping"); break;
    case 62: v.DefineInteger(LCF_FIELD(JumpStartX), 0, "jump_start_x"); break;
    case 63: v.DefineInteger(LCF_FIELD(JumpStartY), 0, "jump_start_y"); break;
    case 71: v.DefineByte(LCF_FIELD(Locked), 0, "locked"); break;
    case 72: v.DefineByte(LCF_FIELD(Flying), 0, "flying"); break;
    case 73: v.DefineString(LCF_FIELD(CharSetName), TOmit::IfEmpty, "char_set_name"); break;
    case 74: v.DefineInteger(LCF_FIELD(CharSetIndex), 0, "char_set_index"); break;
    case 75: v.DefineByte(LCF_FIELD(Updated), 0, "updated"); break;
    case 81: v.DefineInteger(LCF_FIELD(FlashRed), 100, "flash_red"); break;
    case 82: v.DefineInteger(LCF_FIELD(FlashGreen), 100, "flash_green"); break;
    case 83: v.DefineInteger(LCF_FIELD(FlashBlue), 100, "flash_blue"); break;
    case 84: v.DefineReal(LCF_FIELD(FlashLevel), 0.0, "flash_level"); break;
    case 85: v.DefineInteger(LCF_FIELD(FlashFrames), 0, "flash_frames"); break;
  }
}

void TLcfgCharacter::Clear() {
  Active = 1;
  MapId = 0;
  X = Y = 0;
  MoveDirection = Facing = DirDown;
  Pattern = 1;
  Transparency = 0;
  MoveRemaining = 0;
  Frequency = 2;
  // SavedFrequency is not among the saved fields; Loaded derives it again.
  SavedFrequency = 2;
  Layer = 1;
  BlocksEvents = 0;
  AnimationType = 0;
  DirectionFixed = 0;
  Speed = 3;
  forcedRoute_.Clear();
  ForcedRouteActive = 0;
  RouteIndex = 0;
  ForcedRouteDone = 0;
  Hidden = RouteThrough = AnimationPaused = Through = 0;
  StopCount = AnimationCount = StopWait = 0;
  Jumping = 0;
  JumpStartX = JumpStartY = 0;
  Locked = Flying = 0;
  CharSetName.clear();
  CharSetIndex = 0;
  Updated = 0;
  FlashRed = FlashGreen = FlashBlue = 100;
  FlashLevel = 0;
  FlashFrames = 0;
}

void TLcfgCharacter::Loaded() {
  // Speed and frequency index tables; the rest keeps a damaged save's
  // numbers inside what the movement and the renderer can take.
  Speed = ClampSpeed(Speed);
  Frequency = ClampFrequency(Frequency);
  // With no saved value, the loaded Frequency is what an ending forced route restores.
  SavedFrequency = Frequency;
  // Only 0 … 3 are valid facings; anything else becomes down.
  if (Facing > 3) Facing = DirDown;
  Pattern = std::clamp(Pattern, 0, 3);
  Transparency = std::clamp(Transparency, 0, 7);
  MoveRemaining = std::clamp(MoveRemaining, 0, 256);
  X = ClampCoordinate(X);
  Y = ClampCoordinate(Y);
  JumpStartX = ClampCoordinate(JumpStartX);
  JumpStartY = ClampCoordinate(JumpStartY);
  StopCount = std::max(StopCount, 0);
  AnimationCount = std::max(AnimationCount, 0);
  FlashFrames = std::max(FlashFrames, 0);
  if (!std::isfinite(FlashLevel)) FlashLevel = 0;
}

// ---------------------------------------------------------------------------
// Position on the screen

namespace {

/// Pixels from the map's origin to a character on one axis: its tile, less
/// what is left of a step, or the point a jump has reached between its start
/// and its tile.
int PixelOnAxis(int tile, int jumpStart, int remaining, bool jumping, bool stepForward, bool stepBack) {
  // During a jump the point moves linearly from jumpStart to tile in 1/256 steps, in pixels.
  // Example: remaining 128, tile 10, start 8 gives (1280 + 1024) ÷ 16 = 144, the pixel of tile 9.
  if (remaining > 0 && jumping)
    return static_cast<int>(
        (static_cast<int64_t>(256 - remaining) * tile + static_cast<int64_t>(remaining) * jumpStart) / 16);
  int p = tile * 16;
  if (remaining > 0) {
    // The tile has already changed, so a step forward is drawn short of it, rounded up, and a step
    // back past it, truncated. Example: remaining 200 into tile 5 moving right gives 80 - 13 = 67.
    if (stepForward) p -= (remaining + 15) / 16;
    if (stepBack) p += remaining / 16;
  }
  return p;
}

/// On a looping map a position past either end of [low, high) comes round by one map size.
int WrapOnScreen(int v, int low, int high, int size) {
  if (v < low) return v + size;
  if (v >= high) return v - size;
  return v;
}

}  // namespace

int TLcfgCharacter::ScreenX() const {
  const TLcfgMap* map = Map();
  const int scroll = map ? map->ScrollX / 16 : 0;
  const int d = MoveDirection;
  const bool right = d == DirRight || d == DirUpRight || d == DirDownRight;
  const bool left = d == DirLeft || d == DirDownLeft || d == DirUpLeft;
  const int x = PixelOnAxis(X, JumpStartX, MoveRemaining, Jumping, right, left) - scroll + 8;
  if (!map || !map->LoopsX()) return x;
  const int w = map->Width() * 16;
  // Horizontally the window is [-8, width + 8); vertically [0, height).
  return WrapOnScreen(x, -8, w + 8, w);
}

int TLcfgCharacter::ScreenY() const {
  const TLcfgMap* map = Map();
  const int scroll = map ? map->ScrollY / 16 : 0;
  const int d = MoveDirection;
  const bool down = d == DirDown || d == DirDownRight || d == DirDownLeft;
  const bool up = d == DirUp || d == DirUpRight || d == DirUpLeft;
  const int y = PixelOnAxis(Y, JumpStartY, MoveRemaining, Jumping, down, up) - scroll + 16;
  if (!map || !map->LoopsY()) return y;
  const int h = map->Height() * 16;
  return WrapOnScreen(y, 0, h, h);
}

bool TLcfgCharacter::IsOnScreen() const {
  const int x = ScreenX(), y = ScreenY();
  // The margin is 32 pixels on each side of a 320 × 240 area.
  return x >= -32 && x <= 352 && y >= -32 && y <= 272;
}

int TLcfgCharacter::JumpHeight() const {
  if (!Jumping) return 0;
  // A parabola over MoveRemaining: 16 at 128, and 16 - 128·128 ÷ 1024 = 0 at both 0 and 256.
  const int a = std::abs(MoveRemaining - 128);
  return 16 - a * a / 1024;
}

int TLcfgCharacter::TerrainId() const {
  const TLcfgMap* map = Map();
  return map ? map->TerrainAt(X, Y) : 0;
}

int TLcfgCharacter::TerrainDepth() const {
  // Only a grounded character on layer 1 sinks into terrain.
  if (Jumping || Flying || Layer != 1) return 0;
  const TLcfgMap* map = Map();
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  if (!map || !db) return 0;
  const data::TLcfGroundItem* ground = db->Ground.Find(TerrainId());
  return ground ? ground->Depth : 0;
}

bool TLcfgCharacter::SameSpotAs(const TLcfgCharacter& other) const {
  // Both must be at rest as well as on the same tile.
  return X == other.X && Y == other.Y && MoveRemaining == 0 && other.MoveRemaining == 0;
}

int TLcfgCharacter::StepBit(int fromX, int fromY, int toX, int toY) {
  // On a looping map, a difference larger than one tile is taken the other way round. Example:
  // width 20, from x 19 to x 0 gives dx 1.
  int64_t dx = static_cast<int64_t>(toX) - fromX, dy = static_cast<int64_t>(toY) - fromY;
  if (const TLcfgMap* map = Map()) {
    if (map->LoopsX()) {
      if (dx > 1) dx -= map->Width();
      else if (dx < -1) dx += map->Width();
    }
    if (map->LoopsY()) {
      if (dy > 1) dy -= map->Height();
      else if (dy < -1) dy += map->Height();
    }
  }
  // Down is 0, left 1, right 2, up 3; anything other than a single orthogonal step is 4.
  if (dx == 0 && dy == 1) return 0;
  if (dx == 0 && dy == -1) return 3;
  if (dx == 1 && dy == 0) return 2;
  if (dx == -1 && dy == 0) return 1;
  return 4;
}

// ---------------------------------------------------------------------------
// Turning

void TLcfgCharacter::TurnToward(int tx, int ty) {
  // On a looping map the target is shifted by one map size when that image is nearer. Example: X
  // 2, tx 18, width 20 gives tx -2.
  if (const TLcfgMap* map = Map()) {
    if (map->LoopsX()) {
      const int w = map->Width();
      if (std::abs(tx + w - X) < std::abs(tx - X)) tx += w;
      else if (std::abs(tx - w - X) < std::abs(tx - X)) tx -= w;
    }
    if (map->LoopsY()) {
      const int h = map->Height();
      if (std::abs(ty + h - Y) < std::abs(ty - Y)) ty += h;
      else if (std::abs(ty - h - Y) < std::abs(ty - Y)) ty -= h;
    }
  }
  // The axis with the larger distance wins, and equal distances turn vertically.
  if (std::abs(ty - Y) < std::abs(tx - X)) MoveDirection = tx < X ? DirLeft : DirRight;
  else MoveDirection = ty < Y ? DirUp : DirDown;
}

void TLcfgCharacter::TurnTowardPlayer() {
  if (const TLcfgParty* party = state::Party()) TurnToward(party->X, party->Y);
}

void TLcfgCharacter::TurnAwayFromPlayer() {
  TurnTowardPlayer();
  TurnBack();
}

void TLcfgCharacter::TurnLeft() {
  static constexpr uint8_t kLeftOf[4] = {DirLeft, DirUp, DirRight, DirDown};
  // Only the four orthogonal directions turn; diagonals stay as they are.
  if (MoveDirection < 4) MoveDirection = kLeftOf[MoveDirection];
}

void TLcfgCharacter::TurnRight() {
  static constexpr uint8_t kRightOf[4] = {DirRight, DirDown, DirLeft, DirUp};
  if (MoveDirection < 4) MoveDirection = kRightOf[MoveDirection];
}

void TLcfgCharacter::TurnBack() {
  static constexpr uint8_t kBack[4] = {DirDown, DirLeft, DirUp, DirRight};
  // A diagonal or unknown direction becomes down.
  MoveDirection = MoveDirection < 4 ? kBack[MoveDirection] : static_cast<uint8_t>(DirDown);
}

void TLcfgCharacter::TurnRandomLeftOrRight() {
  if (platform::Random(2) == 0) TurnLeft();
  else TurnRight();
}

void TLcfgCharacter::RandomDirection() {
  // Picks only among the four orthogonal directions.
  static constexpr uint8_t kPick[4] = {DirUp, DirRight, DirLeft, DirDown};
  MoveDirection = kPick[platform::Random(4)];
}

void TLcfgCharacter::UpdateFacing() {
  if (DirectionFixed) return;
  // On a diagonal, a facing that already shares one of its parts stays; the opposite one flips.
  // Example: facing down and moving up-right gives up, while facing right keeps right.
  switch (MoveDirection) {
    case DirUp: case DirRight: case DirDown: case DirLeft: Facing = MoveDirection; break;
    case DirUpRight:
      if (Facing == DirDown) Facing = DirUp;
      else if (Facing == DirLeft) Facing = DirRight;
      break;
    case DirDownRight:
      if (Facing == DirUp) Facing = DirDown;
      else if (Facing == DirLeft) Facing = DirRight;
      break;
    case DirDownLeft:
      if (Facing == DirUp) Facing = DirDown;
      else if (Facing == DirRight) Facing = DirLeft;
      break;
    case DirUpLeft:
      if (Facing == DirRight) Facing = DirLeft;
      else if (Facing == DirDown) Facing = DirUp;
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Moving

void TLcfgCharacter::Step(int direction) {
  // A new step is ignored until the current one has finished.
  if (MoveRemaining > 0) return;
  MoveDirection = static_cast<uint8_t>(std::clamp(direction, 0, 255));
  UpdateFacing();
  TLcfgMap* map = Map();
  // An out-of-range direction spends a step's time without moving.
  if (direction > 7 || direction < 0) {
    MoveRemaining = 256;
    return;
  }
  if (!map) return;
  const int dx = DeltaX(direction), dy = DeltaY(direction);
  bool open;
  if (dx == 0 || dy == 0) {
    open = CanMove(X, Y, X + dx, Y + dy);
  } else {
    // A diagonal is open when either L-shaped path through the vertical or the horizontal
    // neighbour is open.
    open = (CanMove(X, Y, X, Y + dy) && CanMove(X, Y + dy, X + dx, Y + dy)) ||
           (CanMove(X, Y, X + dx, Y) && CanMove(X + dx, Y, X + dx, Y + dy));
  }
  if (!open) return;
  // The position changes at once; MoveRemaining draws the character sliding in from behind.
  X = map->WrapX(X + dx);
  Y = map->WrapY(Y + dy);
  MoveRemaining = 256;
}

bool TLcfgCharacter::CanMove(int fromX, int fromY, int toX, int toY) {
  TLcfgMap* map = Map();
  // Through skips every check except that the target is inside the map.
  if (!map || !map->IsInside(toX, toY)) return false;
  if (Through) return true;
  bool flag = false;
  // With kNoSource (a jump) there is no exit check, and the target is entered with bit 4.
  const bool hasSource = fromX != kNoSource;
  if (hasSource) {
    fromX = map->WrapX(fromX);
    fromY = map->WrapY(fromY);
    const int bit = StepBit(fromX, fromY, toX, toY);
    // For a layer-0 character without a sprite sheet name, flag is set when UpperFlags has this
    // step's bit clear; Collides then also blocks on layer-1 characters.
    if (Layer == 0 && CharSetName.empty()) flag = (map->UpperFlags(CharSetIndex + 10000) & (1 << bit)) == 0;
    if (!map->IsPassable(fromX, fromY, ID, bit)) return false;
  }
  toX = map->WrapX(toX);
  toY = map->WrapY(toY);
  if (BlockedByCharacterAt(toX, toY, flag)) return false;
  // The entry bit is the step seen from the target, back toward the source.
  const int enterBit = hasSource ? StepBit(toX, toY, fromX, fromY) : 4;
  return map->IsPassable(toX, toY, ID, enterBit);
}

bool TLcfgCharacter::BlockedByCharacterAt(int x, int y, bool flag) {
  TLcfgMap* map = Map();
  if (!map) return false;
  const int n = map->CharacterCount();
  for (int i = 0; i < n; ++i) {
    TLcfgCharacter* other = map->CharacterAt(i);
    if (!other || other == this || other->X != x || other->Y != y) continue;
    // A long chain of characters updating each other stops at a fixed depth.
    if (gUpdateDepth < kMaxUpdateDepth) {
      ++gUpdateDepth;
      try {
        other->Update();
      } catch (...) {
        --gUpdateDepth;
        throw;
      }
      --gUpdateDepth;
    }
    // Checked again after the update, since the other character may have left the tile.
    if (other->X == x && other->Y == y && Collides(*other, flag)) return true;
  }
  return false;
}

bool TLcfgCharacter::Collides(const TLcfgCharacter& other, bool flag) const {
  // An inactive, flying or through character never collides. Two map events collide when either
  // blocks events; other pairs need the same layer, or flag with the other on layer 1.
  if (!Active || !other.Active) return false;
  if (Flying || other.Flying || Through || other.Through) return false;
  if (IsMapEvent() && other.IsMapEvent() && (BlocksEvents || other.BlocksEvents)) return true;
  return Layer == other.Layer || (flag && other.Layer == 1);
}

void TLcfgCharacter::Jump(int tx, int ty) {
  TLcfgMap* map = Map();
  if (!map) return;
  TurnToward(tx, ty);
  // A jump in place skips the passability check.
  if (map->WrapX(tx) != X || map->WrapY(ty) != Y) {
    if (!DirectionFixed) Facing = MoveDirection;
    if (!CanMove(kNoSource, kNoSource, tx, ty)) return;
  }
  const int wx = map->WrapX(tx), wy = map->WrapY(ty);
  // The start keeps its offset from the wrapped landing. Example: width 20, X 19, tx 21 gives wx 1
  // and a start of -1, so the arc crosses the seam.
  JumpStartX = ClampCoordinate(wx + X - tx);
  JumpStartY = ClampCoordinate(wy + Y - ty);
  Jumping = 1;
  MoveRemaining = 256;
  X = wx;
  Y = wy;
}

void TLcfgCharacter::PlaceAt(int map, int x, int y) {
  MapId = map;
  X = ClampCoordinate(x);
  Y = ClampCoordinate(y);
  // Placing ends any step under way.
  MoveRemaining = 0;
}

void TLcfgCharacter::SetGraphic(const std::string& name, int index) {
  if (!name.empty()) state::FieldLinks().SpriteSheetUsed(name);
  CharSetName = name;
  CharSetIndex = index;
}

void TLcfgCharacter::SetHidden(bool value) {
  Hidden = value;
  // Through falls back to whatever the route last set.
  Through = RouteThrough;
}

void TLcfgCharacter::Advance(int units) {
  MoveRemaining -= units;
  // When the step ends, a forced route past its last command is done; a route without Repeat ends
  // there.
  if (MoveRemaining <= 0) {
    MoveRemaining = 0;
    Jumping = 0;
    if (ForcedRouteActive && RouteIndex >= forcedRoute_.Count()) {
      ForcedRouteDone = 1;
      RouteIndex = 0;
      if (!forcedRoute_.Repeat) EndForcedRoute();
    }
  }
  // Every advance resets StopCount, so it counts frames spent standing.
  StopCount = 0;
}

void TLcfgCharacter::Update() {
  if (!Active || Updated) return;
  Updated = 1;
  if (MoveRemaining == 0) DecideMove();
  if (FlashFrames > 0) {
    --FlashFrames;
    // Subtracting level ÷ frames left fades linearly. Example: 1.0 over 4 frames goes 0.75, 0.5,
    // 0.25, 0.
    FlashLevel -= FlashLevel / (FlashFrames + 1);
  }
  if (MoveRemaining > 0) {
    Advance(Jumping ? JumpUnits(Speed) : WalkUnits(Speed));
  } else if (ForcedRouteActive || StopCount == 0 ||
             (!Locked && (!state::FieldLinks().ForegroundScriptRunning() ||
                          (state::State().SaveData && state::GameSystem().MessageEventsContinue)))) {
    Saturating(StopCount);
  }
  Animate();
}

void TLcfgCharacter::Animate() {
  const bool moving = StopCount == 0;
  const int movingPeriod = MovingPeriod(Speed);
  switch (AnimationType) {
    case 0:
    case 2:
      // While standing on an odd pattern the counter stops at movingPeriod - 1, below
      // StandingPeriod, so a standing character settles on an odd pattern.
      if (!Jumping && !(StopCount > 0 && (Pattern & 1) && AnimationCount >= movingPeriod - 1)) Saturating(AnimationCount);
      break;
    case 1:
    case 3:
      if (!Jumping) Saturating(AnimationCount);
      break;
    case 5: Saturating(AnimationCount); break;
    default: break;
  }
  if (AnimationType <= 3) {
    if ((moving && AnimationCount >= movingPeriod) || (!moving && AnimationCount >= StandingPeriod(Speed))) {
      // The pattern cycles 0 to 3.
      Pattern = (Pattern + 1) & 3;
      AnimationCount = 0;
    }
    if (Jumping || AnimationPaused) {
      Pattern = 1;
      AnimationCount = 0;
    }
  } else if (AnimationType == 5 && AnimationCount >= SpinPeriod(Speed)) {
    // Type 5 turns its facing one step per spin period instead of changing pattern.
    Facing = static_cast<uint8_t>((Facing + 1) & 3);
    AnimationCount = 0;
  }
}

void TLcfgCharacter::StartFlash(int red, int green, int blue, double strength, int frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashLevel = strength;
  FlashFrames = std::max(frames, 0);
}

// ---------------------------------------------------------------------------
// Move routes

void TLcfgCharacter::StartForcedRoute(const uint8_t* bytes, size_t length, bool skip, bool repeat, int frequency) {
  data::TLcfMoveRoute route;
  data::TMemoryStream s(bytes, length);
  std::vector<data::TLcfMoveRouteItem> decoded;
  try {
    data::TLcfMoveRoute::Decode(s, decoded);
  } catch (const data::EStreamRead&) {
    // A command cut short at the end of the bytes is dropped; Decode
    // appends whole commands only, so the ones before it stand.
  }
  for (auto& c : decoded) route.Add(std::move(c));
  route.Skip = skip;
  route.Repeat = repeat;
  StartForcedRoute(route, frequency);
}

void TLcfgCharacter::StartForcedRoute(const data::TLcfMoveRoute& route, int frequency) {
  // Only the first start saves the frequency, so a route started over another restores the
  // original.
  if (!ForcedRouteActive) SavedFrequency = Frequency;
  Locked = 0;
  RouteIndex = 0;
  ForcedRouteActive = 1;
  ForcedRouteDone = 0;
  // 65535 is beyond any wait, so the first command runs on the next RunRoute.
  StopCount = 65535;
  Frequency = ClampFrequency(frequency);
  if (Frequency != SavedFrequency) StopWait = FrequencyWait(Frequency);
  forcedRoute_.Clear();
  for (int i = 0; i < route.Count(); ++i) forcedRoute_.Add(route.Commands(i));
  forcedRoute_.Skip = route.Skip;
  forcedRoute_.Repeat = route.Repeat;
  // An empty route ends at once.
  if (forcedRoute_.Count() == 0) EndForcedRoute();
}

void TLcfgCharacter::EndForcedRoute() {
  if (ForcedRouteActive) {
    // The frequency is restored only when a route was running.
    Frequency = ClampFrequency(SavedFrequency);
    StopWait = FrequencyWait(Frequency);
  }
  ForcedRouteActive = 0;
  ForcedRouteDone = 0;
}

bool TLcfgCharacter::TryStep(int direction) {
  Step(direction);
  return MoveRemaining > 0;
}

void TLcfgCharacter::RunRoute(const data::TLcfMoveRoute& route, int32_t& index, TRouteKind kind) {
  const bool forced = kind == TRouteKind::Forced;
  if (forced && !ForcedRouteActive) return;
  const int n = route.Count();
  if (n == 0) return;
  const int32_t start = index;
  for (;;) {
    // Playback pauses while a step or jump is under way or the wait has not elapsed.
    if (MoveRemaining > 0 || StopCount < StopWait) return;
    if (index >= n || index < 0) {
      // A position past the end (also one loaded from a save) has finished.
      if (forced) ForcedRouteDone = 1;
      if (!route.Repeat) {
        if (forced) EndForcedRoute();
        return;
      }
      index = 0;
      // A route whose commands all finish at once stops here instead of looping forever.
      if (index == start) return;
    }
    const int32_t before = index;
    const data::TLcfMoveRouteItem& c = route.Commands(index);
    const int code = c.Code;
    const int wait = FrequencyWait(Frequency);
    // Codes 0 … 7 step that way, 8 to 10 turn first, and 11 steps along MoveDirection and keeps
    // the old facing.
    if (code >= 0 && code <= 11) {
      const uint8_t oldDirection = MoveDirection, oldFacing = Facing;
      if (code == 8) RandomDirection();
      else if (code == 9) TurnTowardPlayer();
      else if (code == 10) TurnAwayFromPlayer();
      const int direction = code <= 7 ? code : MoveDirection;
      const bool began = TryStep(direction);
      // A failed step without Skip keeps the index, so it is retried on a later call.
      if (began || route.Skip) ++index;
      if (!began && route.Skip) {
        MoveDirection = oldDirection;
        Facing = oldFacing;
      }
      if (code == 11) Facing = oldFacing;
      StopWait = wait;
    } else if (code >= 12 && code <= 22) {
      MoveDirection = Facing;
      switch (code) {
        case 12: case 13: case 14: case 15: MoveDirection = static_cast<uint8_t>(code - 12); break;
        case 16: TurnRight(); break;
        case 17: TurnLeft(); break;
        case 18: TurnBack(); break;
        case 19: TurnRandomLeftOrRight(); break;
        case 20: RandomDirection(); break;
        case 21: TurnTowardPlayer(); break;
        case 22: TurnAwayFromPlayer(); break;
      }
      // Turn codes set the facing from the new direction.
      Facing = static_cast<uint8_t>(MoveDirection & 3);
      ++index;
      StopWait = wait / 2;
      StopCount = 0;
    } else if (code == 23) {
      ++index;
      StopWait = wait / 2 + 20;
      StopCount = 0;
    } else if (code == 24) {
      const uint8_t oldDirection = MoveDirection, oldFacing = Facing;
      int tx = X, ty = Y;
      int i = index + 1;
      for (; i < n; ++i) {
        const int k = route.Commands(i).Code;
        if (k == 25) break;
        switch (k) {
          case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: MoveDirection = static_cast<uint8_t>(k); break;
          case 8: RandomDirection(); break;
          case 9: TurnTowardPlayer(); break;
          case 10: TurnAwayFromPlayer(); break;
          case 12: case 13: case 14: case 15: MoveDirection = static_cast<uint8_t>(k - 12); break;
          case 16: TurnRight(); break;
          case 17: TurnLeft(); break;
          case 18: TurnBack(); break;
          case 19: TurnRandomLeftOrRight(); break;
          case 20: RandomDirection(); break;
          case 21: TurnTowardPlayer(); break;
          case 22: TurnAwayFromPlayer(); break;
          default: break;
        }
        if (k >= 0 && k <= 11) {
          tx = ClampCoordinate(tx + DeltaX(MoveDirection));
          ty = ClampCoordinate(ty + DeltaY(MoveDirection));
        }
      }
      // Without a closing 25 the route skips to its end, which the next pass handles.
      if (i >= n) {
        index = n;
        return;
      }
      index = i + 1;
      StopWait = wait;
      Jump(tx, ty);
      // A failed jump restores the direction under Skip; otherwise the index goes back to the jump
      // to retry.
      if (MoveRemaining == 0) {
        if (route.Skip) {
          MoveDirection = oldDirection;
          Facing = oldFacing;
        } else {
          index = before;
        }
      }
    } else {
      switch (code) {
        case 26: DirectionFixed = 1; break;
        case 27:
          // Animation types 2 to 4 keep a fixed direction.
          if (AnimationType != 2 && AnimationType != 3 && AnimationType != 4) DirectionFixed = 0;
          break;
        case 28: Speed = std::min(Speed + 1, 6); break;
        case 29: Speed = std::max(Speed - 1, 1); break;
        case 30: Frequency = std::min(Frequency + 1, 8); break;
        case 31: Frequency = std::max(Frequency - 1, 1); break;
        case 32:
        case 33:
          // After a switch changes, every event page is chosen again.
          if (state::State().SaveData) state::GameSystem().SetSwitch(c.SwitchID, code == 32 ? 1 : 0);
          if (TLcfgMap* map = Map()) map->Events().RefreshAllPages();
          break;
        case 34: SetGraphic(c.SpriteName, c.SpriteIndex); break;
        case 35:
          if (state::State().SaveData) {
            data::TLcfSound sound;
            sound.Name = c.SoundName;
            sound.Volume = c.Volume;
            sound.Tempo = c.Tempo;
            sound.Balance = c.Balance;
            state::GameSystem().PlaySound(sound);
          }
          break;
        case 36: RouteThrough = Through = 1; break;
        case 37: RouteThrough = Through = 0; break;
        case 38: AnimationPaused = 1; break;
        case 39: AnimationPaused = 0; break;
        case 40: Transparency = std::min(Transparency + 1, 7); break;
        case 41: Transparency = std::max(Transparency - 1, 0); break;
        default: break;
      }
      ++index;
    }
    // Stops when a command made no progress or the loop came back to where it started.
    if (index == before || index == start) return;
  }
}
