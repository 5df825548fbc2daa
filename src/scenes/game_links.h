// The game's answers to the game state's questions: the system graphic, the
// field scene's teleports, the map's graphics and the event scripts.
// Installed by the main form.
#pragma once

#include "gamegfx/system_graphic.h"
#include "state/field.h"
#include "state/globals.h"

namespace scenes {

class TGameLinks final : public state::TStateLinks, public state::TFieldLinks {
 public:
  explicit TGameLinks(gamegfx::TLcfSystemGraphic& systemGraphic) : systemGraphic_(systemGraphic) {}

  // Game state.
  void StartTeleport(int map, int x, int y) override;
  void SystemGraphicChanged(const std::string& name, int mode, int font) override;
  void PartyLeaderChanged() override;
  void RefreshMapEvents() override;
  bool PartyFlying() const override;
  /// Level-up lines go to the message pool.
  void AddMessageLine(const std::string& line) override;
  void RebindAfterLoad() override;
  int TeleportChoices() const override;
  bool EscapePointSet() const override;

  // The field.
  bool ForegroundScriptRunning() const override;
  bool MessageWindowOpen() const override;
  bool CommonAutorunReady() const override;
  void SpriteSheetUsed(const std::string& name) override;
  void MapLoaded() override;
  void ChipSetChanged(int chipSetId) override;
  void ViewScrolled(int dx, int dy) override;
  void PanoramaReposition() override;
  void PanoramaChanged() override;
  /// The screen effects' flash.
  void ScreenFlash(int red, int green, int blue, int strength, int frames) override;
  void StartBattle(const state::TEncounterBattle& battle) override;
  void CheckGameOver() override;

 private:
  gamegfx::TLcfSystemGraphic& systemGraphic_;
};

}  // namespace scenes
