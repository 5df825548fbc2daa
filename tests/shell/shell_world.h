// A fresh headless world for shell tests: platform, display component and
// input, wired into the shell's globals and taken down afterwards.
#pragma once

#include <memory>

#include "gfx/lumen_draw.h"
#include "platform/headless/headless.h"
#include "shell/globals.h"
#include "shell/multi_input.h"

namespace testsupport {

struct ShellWorld {
  platform::Platform platform = platform::headless::MakeHeadlessPlatform();
  std::unique_ptr<gfx::TLumenDraw> draw;
  std::unique_ptr<TMultiInput> input;

  ShellWorld() {
    shell::ResetShellGlobals();
    draw = std::make_unique<gfx::TLumenDraw>(platform);
    draw->SetFrameRate(60);
    draw->SetMaxLag(20);
    draw->SetScreenMode(platform::ScreenMode::Window);
    draw->Initialize();
    draw->KeepPresentedCopy = true;
    input = std::make_unique<TMultiInput>(platform.input.get());
    draw->OnInputEvent = [this] { input->Sample(platform.display->Active()); };
    auto& g = shell::Shell();
    g.Platform = &platform;
    g.LumenDraw = draw.get();
    g.MultiInput = input.get();
  }
  ~ShellWorld() { shell::ResetShellGlobals(); }

  platform::headless::TVirtualClock& clock() { return platform::headless::Clock(platform); }
  platform::headless::THeadlessInput& keys() { return platform::headless::Input(platform); }
  platform::headless::THeadlessDisplay& display() { return platform::headless::Display(platform); }

  /// Presses or releases a key the way the window reports it.
  void Key(int vkCode, bool down) {
    keys().SetKey(vkCode, down);
    display().PushEvent({down ? platform::Event::Kind::KeyDown : platform::Event::Kind::KeyUp, vkCode});
    draw->ProcessPending();
  }
};

}  // namespace testsupport
