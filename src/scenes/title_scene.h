// The title screen: the start-up logos (once per process), the title
// picture and music, and the new game / continue / quit window.
#pragma once

#include "gfx/sheet.h"
#include "shell/scene.h"
#include "windows/window.h"

class TLcfTitleScene : public TLcfScene {
 public:
  TLcfTitleScene();
  void Reset() override;
  void Update() override;
  void Draw() override;

  bool Prepared = false;  ///< the screen has been set up since the last reset
  bool Fresh = true;      ///< entered straight after a reset, not back from the load screen
  bool HasSave = false;   ///< some save slot holds a save

  gfx::TLumenSheet Picture;
  windows::TLcfWindow Window;

 private:
  void Prepare();
  void ShowLogo(int n);
  void Leave();
};
