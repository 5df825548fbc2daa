// The field's game-state objects (the map runtime, the party, the vehicles)
// as the rest of the game reaches them, and the links from them to the parts
// built on top: the interpreter, the message window, the graphics, the
// screen effects and the field scene. Every link has a neutral answer, so
// the state moves and collides on its own in tests and tools.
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
  /// The default is the actor's sprite (its override, else the database's).
  virtual TSprite ActorSprite(int actorId) const;

  // The interpreter and the message window.
  virtual bool ForegroundScriptRunning() const { return false; }
  virtual bool MessageWindowOpen() const { return false; }
  /// A common event with the autorun trigger may start now.
  virtual bool CommonAutorunReady() const { return false; }

  // Graphics.
  /// A sprite sheet of folder "CharSet" is in use (the map's sprite cache loads it).
  virtual void SpriteSheetUsed(const std::string&) {}
  /// A map file was loaded: chipset graphic, sprite cache and panorama take it up.
  virtual void MapLoaded() {}
  /// Another chipset is in force.
  virtual void ChipSetChanged(int) {}
  /// The view moved by dx, dy (1/16 pixel): panorama, pictures and screen effects follow.
  virtual void ViewScrolled(int, int) {}
  /// The panorama takes its position from the scroll again (the view jumped).
  virtual void PanoramaReposition() {}
  /// The panorama's image changed: reload it and take the position again.
  virtual void PanoramaChanged() {}

  // The party's members; the defaults work on the save data's actors.
  /// Per-step effects of the members (states that hurt on the map).
  virtual void MemberStepEffects();
  /// A member's hit points change (terrain damage or healing).
  virtual void SetActorHp(int actorId, int hp);
  /// The screen flashes (red, green, blue 0-31, strength, frames).
  virtual void ScreenFlash(int, int, int, int, int) {}

  // The field scene.
  /// A random encounter: the field scene sets up and starts the battle
  /// (it sets the scene to the battle).
  virtual void StartBattle(const TEncounterBattle&) {}
  /// A command changed the party or its members in the field: when every
  /// member is down, the game is over (the field scene's check).
  virtual void CheckGameOver() {}
};

struct TFieldGlobals {
  TFieldLinks* Links = nullptr;  ///< nullptr: neutral answers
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
