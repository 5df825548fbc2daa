// Everything that stands and walks on a field map: the map events, the
// player's party and the three vehicles share this base. A character has a
// tile position plus the progress of its current step in 1/256 tile, a
// moving direction and a facing, speed and frequency, the walking pattern,
// jumps, a flash and the graphic it shows; it runs move routes and answers
// whether a step is possible. The renderer reads the fields and the screen
// position queries; nothing here draws.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/catalog.h"
#include "data/event.h"

class TLcfgMap;

/// Directions: the four sides, then the diagonals clockwise from up-right.
enum TDirection : uint8_t {
  DirUp = 0,
  DirRight = 1,
  DirDown = 2,
  DirLeft = 3,
  DirUpRight = 4,
  DirDownRight = 5,
  DirDownLeft = 6,
  DirUpLeft = 7,
};

/// Whether RunRoute executes the script-set route or a page's own route.
enum class TRouteKind : bool { Own, Forced };

class TLcfgCharacter : public data::TCatalogItem {
 public:
  /// A CanMove source that means "no source tile" (jumps ask only about the target).
  static constexpr int kNoSource = 2147483647;
  /// Other characters updated from inside CanMove may in turn move and ask
  /// again; past this depth they are taken as they stand.
  static constexpr int kMaxUpdateDepth = 32;

  // The speed and frequency tables (index = speed 1-6 or frequency 1-8).
  static int WalkUnits(int speed);
  static int JumpUnits(int speed);
  static int MovingPeriod(int speed);
  static int StandingPeriod(int speed);
  static int SpinPeriod(int speed);
  static int FrequencyWait(int frequency);
  static int ClampSpeed(int speed) { return speed < 1 ? 1 : speed > 6 ? 6 : speed; }
  static int ClampFrequency(int frequency) { return frequency < 1 ? 1 : frequency > 8 ? 8 : frequency; }
  /// Tile offsets of a direction (up is y - 1); 0, 0 for values above 7.
  static int DeltaX(int direction);
  static int DeltaY(int direction);

  explicit TLcfgCharacter(int id);
  void GetVarData(int id, data::TCatalogVarData& v, bool reading) override;
  void Clear() override;

  // Operations the kinds of characters refine.
  virtual bool IsOnScreen() const;
  /// Whether this character and `other` may not share a tile. `flag`: this
  /// character shows a tile on layer 0 that is closed toward the step.
  virtual bool Collides(const TLcfgCharacter& other, bool flag) const;
  /// Whether a step from one tile to another is possible; from x = kNoSource
  /// asks about the target alone.
  virtual bool CanMove(int fromX, int fromY, int toX, int toY);
  virtual void Step(int direction);
  virtual void Advance(int units);
  virtual void Animate();
  /// What a standing character does next.
  virtual void DecideMove() = 0;
  virtual void UpdateFacing();
  virtual void SetGraphic(const std::string& name, int index);
  virtual void PlaceAt(int map, int x, int y);
  /// Once per frame.
  virtual void Update();

  // Script-set routes.
  /// Starts a route given as move-command bytes (the byte form of routes);
  /// a damaged tail is dropped. An empty route ends at once.
  void StartForcedRoute(const uint8_t* bytes, size_t length, bool skip, bool repeat, int frequency);
  /// Starts a copy of a decoded route.
  void StartForcedRoute(const data::TLcfMoveRoute& route, int frequency);
  void EndForcedRoute();
  /// Runs a move route from `index` (the caller's route position).
  void RunRoute(const data::TLcfMoveRoute& route, int32_t& index, TRouteKind kind);

  void StartFlash(int red, int green, int blue, double strength, int frames);

  // Turning (MoveDirection only).
  void TurnToward(int x, int y);
  void TurnTowardPlayer();
  void TurnAwayFromPlayer();
  void TurnLeft();
  void TurnRight();
  void TurnBack();
  void TurnRandomLeftOrRight();
  void RandomDirection();

  /// Pixel x of the sprite's centre and y of its bottom edge on the screen.
  int ScreenX() const;
  int ScreenY() const;
  int JumpHeight() const;
  /// The terrain of the lower tile under the character (0 without a map).
  int TerrainId() const;
  /// How deep the lower part of the sprite sinks into the terrain.
  int TerrainDepth() const;
  bool SameSpotAs(const TLcfgCharacter& other) const;
  /// The passability bit of a step between neighbouring tiles: 0 down,
  /// 1 left, 2 right, 3 up, 4 diagonal or in place.
  static int StepBit(int fromX, int fromY, int toX, int toY);
  void Jump(int x, int y);
  void SetHidden(bool value);

  bool Moving() const { return MoveRemaining > 0; }
  bool IsMapEvent() const { return ID > 0; }
  void SetSpeed(int speed) { Speed = ClampSpeed(speed); }
  void SetFrequency(int frequency) { Frequency = ClampFrequency(frequency); }
  const data::TLcfMoveRoute& ForcedRoute() const { return forcedRoute_; }

  // Saved fields, in chunk order.
  uint8_t Active = 1;
  int32_t MapId = 0;
  int32_t X = 0, Y = 0;                  ///< during a step, already the target tile
  uint8_t MoveDirection = DirDown;       ///< 0-7
  uint8_t Facing = DirDown;              ///< sprite row 0-3
  int32_t Pattern = 1;                   ///< 0-3, showing sprite columns 0, 1, 2, 1
  int32_t Transparency = 0;              ///< 0 opaque ... 7
  int32_t MoveRemaining = 0;             ///< step units still to go (256 at the start)
  int32_t Frequency = 2;                 ///< 1-8
  uint8_t Layer = 1;                     ///< 0 below, 1 with the party, 2 above
  uint8_t BlocksEvents = 0;
  uint8_t AnimationType = 0;             ///< 0-5
  uint8_t DirectionFixed = 0;
  int32_t Speed = 3;                     ///< 1-6
  uint8_t ForcedRouteActive = 0;
  int32_t RouteIndex = 0;
  uint8_t ForcedRouteDone = 0;
  uint8_t Hidden = 0;
  uint8_t RouteThrough = 0;
  uint8_t AnimationPaused = 0;
  uint8_t Through = 0;
  int32_t StopCount = 0;
  int32_t AnimationCount = 0;
  int32_t StopWait = 0;
  uint8_t Jumping = 0;
  int32_t JumpStartX = 0, JumpStartY = 0;
  uint8_t Locked = 0;
  uint8_t Flying = 0;
  std::string CharSetName;               ///< empty: the upper-layer tile CharSetIndex is shown
  int32_t CharSetIndex = 0;
  uint8_t Updated = 0;
  int32_t FlashRed = 100, FlashGreen = 100, FlashBlue = 100;
  double FlashLevel = 0;
  int32_t FlashFrames = 0;

  /// The frequency a script-set route restores when it ends (not saved).
  int32_t SavedFrequency = 2;

 protected:
  void Loaded() override;
  /// The map the character moves on, or nullptr outside a game world.
  static TLcfgMap* Map();
  /// Moves one tile in a direction; whether a step began.
  bool TryStep(int direction);
  /// Whether a character standing on the (wrapped) tile blocks this one;
  /// each one there is updated first, so it may step away in this frame.
  bool BlockedByCharacterAt(int x, int y, bool flag);

 private:
  data::TLcfMoveRoute forcedRoute_;
};
