// A world for message-window tests: the game state of the state tests, the
// test system graphic, an input whose keys a test sets, and the one message
// window with its pool, installed where the game installs them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gamegfx/gamegfx_fixtures.h"
#include "shell/multi_input.h"
#include "state/state_world.h"
#include "state/system.h"
#include "windows/message_pool.h"
#include "windows/message_window.h"

namespace testsupport {

struct MessageWorld : StateWorld {
  gamegfx::TLcfSystemGraphic sys;
  TMultiInput input{nullptr};
  windows::TLcfMessagePool pool;
  std::unique_ptr<windows::TLcfMessageWindow> window;

  MessageWorld() {
    const std::vector<uint8_t> bmp = gfx::EncodeBmp(gfxtest::SystemBitmap());
    WriteFile(game.path() / "System" / "Blue.bmp", std::string(bmp.begin(), bmp.end()));
    sys.LoadSystemGraphic("Blue");
    windows::ResetWindowGlobals();
    windows::WindowGlobals().SystemGraphic = &sys;
    shell::Shell().MultiInput = &input;
    TLcfgSystem& system = state::GameSystem();
    system.MessageAutoMove = 0;
    system.Scene = SceneField;
    window = std::make_unique<windows::TLcfMessageWindow>();
    windows::WindowGlobals().MessageWindow = window.get();
    windows::WindowGlobals().MessagePool = &pool;
  }
  ~MessageWorld() {
    window.reset();
    windows::ResetWindowGlobals();
    shell::Shell().MultiInput = nullptr;
  }

  /// One frame of the window with keys newly pressed, repeated and held.
  void Frame(uint16_t pressed = 0, uint16_t repeated = 0, uint16_t held = 0) {
    input.Pressed = pressed;
    input.Repeated = repeated;
    input.Held = held;
    window->Update();
    input.Pressed = input.Repeated = input.Held = 0;
  }
  /// Frames until the text is typed (at most `limit`); how many it took.
  int TypeAll(int limit = 2000) {
    int frames = 0;
    while (!window->TypingDone() && frames < limit) {
      Frame();
      ++frames;
    }
    return frames;
  }
  /// A message of these lines, opened without animation.
  void Message(std::initializer_list<std::string> lines) {
    window->KeptOpen = 1;  // no opening animation
    window->BeginMessage();
    for (const std::string& l : lines) window->AddLine(l);
  }
  void Face(const std::string& name, int index, int right, bool flipped) {
    TLcfgSystem& system = state::GameSystem();
    system.FaceSetName = name;
    system.FaceIndex = index;
    system.FaceRight = right;
    system.FaceFlipped = flipped;
    system.FaceAllowed = 1;
    system.RefreshFace();
  }
};

}  // namespace testsupport
