// A world for the screens built of windows (save and load, shop, name
// entry, debug, game over): the message-window world's game state, system
// graphic and keys, a headless display for the fades, actor 1 "Alex" in the
// party, and the four system sounds under names a test can look for.
#pragma once

#include <string>

#include "gfx/lumen_draw.h"
#include "platform/headless/headless.h"
#include "scenes/scenes.h"
#include "state/actor.h"
#include "windows/message_world.h"

namespace testsupport {

struct MenuWorld : MessageWorld {
  platform::Platform platform = platform::headless::MakeHeadlessPlatform();
  gfx::TLumenDraw draw{platform};

  MenuWorld() {
    auto& g = shell::Shell();
    g.Platform = &platform;
    g.LumenDraw = &draw;
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.Initialize();
    int n = 0;
    for (const char* name : {"Cursor", "Decision", "Cancel", "Buzzer"}) {
      database.System.Sound[size_t(n++)].Name = name;
      WriteFile(game.path() / "Sound" / (std::string(name) + ".wav"), "RIFF");
    }
    database.Player.Obtain(1).Name = "Alex";
    database.System.SetParty({1});
    state::State().Links = nullptr;  // the game state answers for its actors
    state::Actors()->Clear();
    party().Clear();
    windows::WindowGlobals().PlayCursorSound = [] { state::GameSystem().PlaySystemSound(1); };
  }
  ~MenuWorld() {
    scenes::Scenes() = {};
    shell::Shell().LumenDraw = nullptr;
    shell::Shell().Platform = nullptr;
  }

  /// One step of a scene with keys newly pressed and repeated.
  template <class Scene>
  void Step(Scene& scene, uint16_t pressed = 0, uint16_t repeated = 0) {
    input.Pressed = pressed;
    input.Repeated = repeated;
    scene.Update();
    input.Pressed = input.Repeated = 0;
  }
  /// Whether a system sound was played (and forgets the sounds so far).
  bool Played(const std::string& name) {
    bool found = false;
    for (const std::string& call : audio.calls)
      if (call.rfind("sound ", 0) == 0 && call.find("/" + name) != std::string::npos) found = true;
    audio.calls.clear();
    return found;
  }
};

}  // namespace testsupport
