// The test-play debug screen: the game's switches and variables by page of
// a hundred, switches turned on and off, variables given new values.
#pragma once

#include "shell/scene.h"
#include "windows/debug_windows.h"

class TLcfDebugScene : public TLcfScene {
 public:
  ~TLcfDebugScene() override;
  void Reset() override;
  void Update() override;
  void Draw() override;

  bool Opened = false;
  windows::TLcfDebugLeftWindow LeftWindow;
  windows::TLcfDebugRightWindow RightWindow;
  windows::TLcfDebugValueWindow ValueWindow;

 private:
  void Open();
  void Leave();
  /// Both lists show the current mode and position.
  void RefreshLists();
  int& Position();
};
