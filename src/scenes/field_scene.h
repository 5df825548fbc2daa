// The map screen: advances everything that moves on the field once per
// frame, composes the map with its characters, and carries out teleports.
#pragma once

#include <vector>

#include "gamegfx/charset_graphic.h"
#include "gamegfx/chipset_graphic.h"
#include "gamegfx/panorama.h"
#include "gamegfx/tile_layers.h"
#include "scenes/field_parts.h"
#include "shell/scene.h"
#include "state/field.h"

class TLcfgCharacter;

class TLcfFieldScene : public TLcfScene {
 public:
  TLcfFieldScene();
  void Reset() override;
  void Update() override;
  void Draw() override;

  /// The field's side of starting a battle: music, sounds, the encounter
  /// flash and the erase; the battle scene takes over from `Scene` 2.
  void StartBattle(const state::TEncounterBattle& battle);
  /// The battle the field last started.
  state::TEncounterBattle PendingBattle;

  /// The inn's night: the screen and music fade, the party recovers while
  /// the inn tune plays, then the field comes back.
  void StayAtInn();
  /// Ends the game when nobody in the party can act any more.
  void CheckGameOver();

  void RequestTeleport(int map, int x, int y);
  /// Carries out a pending teleport.
  void PerformTeleport();
  /// Every map character gets one update after a teleport.
  void RefreshAfterTeleport();
  /// The map file changed: the chipset picture and sprite cache follow it.
  void MapLoaded();
  /// Another chipset is in force.
  void ChipSetChanged();

  /// The map's panorama picture is loaded again and placed.
  void LoadPanorama();
  /// The view moved by dx, dy (1/16 pixel): the panorama follows.
  void PanoramaScrolled(int dx, int dy);
  /// The panorama takes its place from the view again.
  void PanoramaReposition();

  bool FadedIn = false;
  bool TeleportPending = false;
  int TeleportMap = 0, TeleportX = 0, TeleportY = 0;
  bool DrawWhenLagging = false;
  bool DrawsWhenLagging() const override { return DrawWhenLagging; }

  /// The message window, common events, screen effects and pictures;
  /// nullptr: none of them (neutral answers).
  scenes::TFieldParts* Parts = nullptr;

  gamegfx::TLcfChipSetGraphic ChipSetGraphic;
  gamegfx::TLcfCharSetGraphic CharSetGraphic;  ///< the map's sprite cache
  gamegfx::TLcfgPanorama Panorama;
  gamegfx::TLcfTileLayers TileLayers;  ///< the ground under the characters, kept between frames

 protected:
  void TransitionCentre(int& cx, int& cy) const override;

 private:
  scenes::TFieldParts& FieldParts() const;
  void AutoScrollPanorama();
  /// Draws a character moved by the screen shake (pixels).
  void DrawCharacter(TLcfgCharacter& character, int shakeX, int shakeY);
  gamegfx::TChipSetSettings chipSetSettings_;
};
