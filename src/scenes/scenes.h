// The scene objects of the runtime, and the one place they are reached.
#pragma once

#include <cstdint>
#include <memory>

#include "shell/scene.h"

class TLcfFieldScene;
class TLcfMenuScene;
class TLcfTitleScene;
class TLcfSaveFileScene;
class TLcfShopScene;
class TLcfNameScene;
class TLcfBattleScene;

namespace scenes {

/// Where the debug screen was left: kept for the whole run of the program,
/// through new games and returns to the title.
struct TDebugPlace {
  uint8_t DebugMode = 0;     ///< 0 switches, 1 variables
  int SwitchPosition = 0;    ///< page × 10 + group of ten
  int VariablePosition = 0;  ///< the same for the variables
  int RightCursor = 0;       ///< the row of the right list
};

struct TScenesGlobals {
  TLcfFieldScene* Field = nullptr;
  TLcfScene* FieldScene = nullptr;  ///< the same object, as a scene
  TLcfTitleScene* Title = nullptr;
  TLcfSaveFileScene* SaveFile = nullptr;
  TLcfShopScene* Shop = nullptr;
  TLcfNameScene* Name = nullptr;
  TDebugPlace Debug;
  /// The debug screen, which the battle runs in place while F9 is held.
  TLcfScene* DebugScene = nullptr;
  TLcfMenuScene* Menu = nullptr;
  /// Saving was opened from the menu, which then returns with its cursor on
  /// the save command.
  bool SaveFromMenu = false;
  TLcfBattleScene* Battle = nullptr;
};

TScenesGlobals& Scenes();

/// Makes the scene of a scene number (0 field ... 8 debug) and registers it.
/// Scenes still to be built keep the screen black.
std::unique_ptr<TLcfScene> MakeScene(int sceneNumber);

}  // namespace scenes
