// Name entry: an actor's name of up to six full-width characters picked
// from a grid of kana.
#pragma once

#include "gfx/sheet.h"
#include "shell/scene.h"
#include "windows/name_windows.h"
#include "windows/window.h"

class TLcfNameScene : public TLcfScene {
 public:
  TLcfNameScene();
  void Reset() override;
  void Update() override;
  void Draw() override;

  // Set by the event command.
  int ActorId = 0;
  int Page = 0;
  bool ShowCurrentName = false;

  bool Opened = false;
  windows::TLcfWindow FaceWindow;
  windows::TLcfNameViewWindow NameWindow;
  windows::TLcfNameInputWindow GridWindow;
  gfx::TLumenSheet FaceSheet;

 private:
  void Open();
  void Close();
  std::string CurrentName() const;
};
