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

/// A face set of 4 × 2 round faces in eight colours, each with its eyes to
/// the left and a mark in its upper right corner, so a flip shows.
inline void WriteSmileys(const std::filesystem::path& file) {
  gfx::TLumenBitmap bmp;
  bmp.Reset(8, 192, 96, "faces");
  const uint8_t colours[8][3] = {{240, 200, 150}, {200, 120, 90},  {250, 220, 100}, {150, 200, 250},
                                 {170, 230, 150}, {230, 150, 210}, {200, 200, 200}, {250, 160, 60}};
  for (int k = 0; k < 8; ++k) bmp.Palette()[size_t(k + 1)] = {colours[k][0], colours[k][1], colours[k][2]};
  bmp.Palette()[9] = {30, 20, 20};
  bmp.Palette()[10] = {200, 40, 40};
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 192; ++x) {
      const int cell = (y / 48) * 4 + x / 48, cx = x % 48 - 24, cy = y % 48 - 24;
      uint8_t p = 0;
      if (cx * cx + cy * cy < 20 * 20) p = uint8_t(cell + 1);
      if ((cx + 8) * (cx + 8) + (cy + 5) * (cy + 5) < 9 || (cx - 2) * (cx - 2) + (cy + 5) * (cy + 5) < 9) p = 9;
      if (cy == 8 && cx > -10 && cx < 6) p = 10;
      if (cx > 16 && cy < -16) p = 10;
      bmp.Row(y)[x] = p;
    }
  std::vector<uint8_t> png = gfx::EncodePng(bmp);
  WriteFile(file, std::string(png.begin(), png.end()));
}

struct MessageWorld : StateWorld {
  gamegfx::TLcfSystemGraphic sys;
  TMultiInput input{nullptr};
  windows::TLcfMessagePool pool;
  std::unique_ptr<windows::TLcfMessageWindow> window;

  MessageWorld() {
    const std::vector<uint8_t> bmp = gfx::EncodeBmp(gfxtest::SystemBitmap());
    WriteFile(game.path() / "System" / "Blue.bmp", std::string(bmp.begin(), bmp.end()));
    WriteSmileys(game.path() / "FaceSet" / "Smile.png");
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
