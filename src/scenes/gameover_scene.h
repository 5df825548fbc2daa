// The game-over screen: the game's game-over picture until a key, then the
// game starts again at the title.
#pragma once

#include "gfx/sheet.h"
#include "shell/scene.h"

class TLcfGameOverScene : public TLcfScene {
 public:
  void Reset() override;
  void Update() override;
  void Draw() override;

  bool Shown = false;
  gfx::TLumenSheet Picture;
};
