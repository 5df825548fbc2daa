// The game-wide state: the current scene and the frame counter.
#pragma once

#include <cstdint>

/// Scene numbers of the game loop.
enum TSceneNumber : uint8_t {
  SceneField = 0,
  SceneMenu = 1,
  SceneBattle = 2,
  SceneShop = 3,
  SceneName = 4,
  SceneSaveLoad = 5,
  SceneTitle = 6,
  SceneGameOver = 7,
  SceneDebug = 8,
};

class TLcfgSystem {
 public:
  void Clear();

  uint8_t Scene = SceneTitle;  ///< the scene the game loop runs
  uint32_t FrameCount = 0;     ///< one more every loop iteration
};
