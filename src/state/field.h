// The field's game-state objects (the map runtime, the party, the vehicles)
// as the rest of the game reaches them, and the links from them to the parts
// built on top: the interpreter, the message window, the graphics, the
// screen effects and the field scene. What the parts above must do is pure,
// so the game's links (scenes::TGameLinks) cannot leave one out; the few
// the game state answers itself from its actors keep their base answers.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "data/catalog.h"

class TLcfgMap;
class TLcfgParty;
class TLcfgShip;
class TLcfgMapEvent;

namespace state {

/// A random encounter the party met: what the battle scene is set up with.
struct TEncounterBattle {
  int TroopId = 0;
  std::string Background;  ///< battle background picture ("Backdrop")
  bool EscapeAllowed = true;
  bool DefeatEndsGame = true;
  bool FirstStrike = false;
};

/// The sprite a character shows: sheet name, index, transparency 0-7.
struct TSprite {
  std::string Name;
  int Index = 0;
  int Transparency = 0;
};

class TFieldLinks {
 public:
  virtual ~TFieldLinks() = default;

  /// The sprite of an actor on the map (the party shows its first member).
  /// The base answers as the game does: the actor's sprite (its override,
  /// else the database's).
  virtual TSprite ActorSprite(int actorId) const;

  // The interpreter and the message window.
  virtual bool ForegroundScriptRunning() const = 0;
  virtual bool MessageWindowOpen() const = 0;
  /// A common event with the autorun trigger may start now.
  virtual bool CommonAutorunReady() const = 0;

  // Graphics.
  /// A sprite sheet of folder "CharSet" is in use (the map's sprite cache loads it).
  virtual void SpriteSheetUsed(const std::string& name) = 0;
  /// A map file was loaded: chipset graphic, sprite cache and panorama take it up.
  virtual void MapLoaded() = 0;
  /// Another chipset is in force.
  virtual void ChipSetChanged(int chipSetId) = 0;
  /// The view moved by dx, dy (1/16 pixel): panorama, pictures and screen effects follow.
  virtual void ViewScrolled(int dx, int dy) = 0;
  /// The panorama takes its position from the scroll again (the view jumped).
  virtual void PanoramaReposition() = 0;
  /// The panorama's image changed: reload it and take the position again.
  virtual void PanoramaChanged() = 0;

  // The party's members. The base works on the save data's actors, which
  // is what the game does; tests override them to watch the calls.
  /// Per-step effects of the members (states that hurt on the map).
  virtual void MemberStepEffects();
  /// A member's hit points change (terrain damage or healing).
  virtual void SetActorHp(int actorId, int hp);
  /// The screen flashes (red, green, blue 0-31, strength 0-31, fading over
  /// `frames`): damage floors and harmful states on a step.
  virtual void ScreenFlash(int red, int green, int blue, int strength, int frames) = 0;

  // The field scene.
  /// A random encounter: the field scene sets up and starts the battle
  /// (it sets the scene to the battle).
  virtual void StartBattle(const TEncounterBattle& battle) = 0;
  /// A command changed the party or its members in the field: when every
  /// member is down, the game is over (the field scene's check).
  virtual void CheckGameOver() = 0;
};

struct TFieldGlobals {
  TFieldLinks* Links = nullptr;  ///< nullptr: nothing above the game state (tools)
  /// Makes the state of a map event (the map events with pages install
  /// theirs); empty: a plain map character at the event's position.
  std::function<std::unique_ptr<TLcfgMapEvent>(int id)> MakeEvent;
};

TFieldGlobals& Field();
TFieldLinks& FieldLinks();

/// The objects of the current save data; nullptr without one.
TLcfgMap* MapState();
TLcfgParty* Party();
/// Vehicle 1-3 (other numbers nullptr).
TLcfgShip* Vehicle(int kind);

}  // namespace state
