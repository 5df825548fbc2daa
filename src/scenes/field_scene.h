// The map screen: advances everything that moves on the field once per
// frame, composes the map with its characters, and carries out teleports.
#pragma once

#include <vector>

#include "gamegfx/charset_graphic.h"
#include "gamegfx/chipset_graphic.h"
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

  void RequestTeleport(int map, int x, int y);
  /// Carries out a pending teleport.
  void PerformTeleport();
  /// Every map character gets one update after a teleport.
  void RefreshAfterTeleport();
  /// The map file changed: the chipset picture and sprite cache follow it.
  void MapLoaded();
  /// Another chipset is in force.
  void ChipSetChanged();

  bool FadedIn = false;
  bool TeleportPending = false;
  int TeleportMap = 0, TeleportX = 0, TeleportY = 0;
  bool DrawWhenLagging = false;

  gamegfx::TLcfChipSetGraphic ChipSetGraphic;
  gamegfx::TLcfCharSetGraphic CharSetGraphic;  ///< the map's sprite cache

 protected:
  void TransitionCentre(int& cx, int& cy) const override;

 private:
  void DrawCharacter(TLcfgCharacter& character);
  gamegfx::TChipSetSettings chipSetSettings_;
};
