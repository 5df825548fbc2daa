// The scene objects of the runtime, and the one place they are reached.
#pragma once

#include <memory>

#include "shell/scene.h"

class TLcfFieldScene;
class TLcfTitleScene;
class TLcfBattleScene;

namespace scenes {

struct TScenesGlobals {
  TLcfFieldScene* Field = nullptr;
  TLcfScene* FieldScene = nullptr;  ///< the same object, as a scene
  TLcfTitleScene* Title = nullptr;
  TLcfBattleScene* Battle = nullptr;
};

TScenesGlobals& Scenes();

/// Makes the scene of a scene number (0 field ... 8 debug) and registers it.
/// Scenes still to be built keep the screen black.
std::unique_ptr<TLcfScene> MakeScene(int sceneNumber);

}  // namespace scenes
