// The field scene in a small world: the game state's test field (a map file,
// a chipset, fake actors and a recorder for the sound module) with a headless
// display, and a recorder in place of the message window, common events,
// screen effects and pictures.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gfx/lumen_draw.h"
#include "platform/headless/headless.h"
#include "scenes/field_scene.h"
#include "scenes/scenes.h"
#include "state/field_world.h"

namespace testsupport {

/// Writes down what the field asks of its parts; the message window closes
/// over eight frames once asked to. The drawing parts draw nothing, the
/// screen shakes by `shakeX`, `shakeY` and has no tone. Every double of the field's
/// parts derives from this one.
class TPartsLog : public scenes::TFieldParts {
 public:
  scenes::TMessageWindowView MessageWindow() const override { return message; }
  void DrawMessageWindow(gfx::TLumenBoard&) override {}
  void ShakeOffsets(int& x, int& y) const override { x = shakeX, y = shakeY; }
  void ApplyScreenTone(gfx::TLumenSheet&) override {}
  void SetFlash(int, int, int, int, int) override {}
  void SetShake(int, int, int) override {}
  void DrawMapAnimation(gfx::TLumenBoard&) override {}
  void DrawWeather(gfx::TLumenBoard&) override {}
  void DrawPictures(gfx::TLumenBoard&) override {}
  void ClearMessageKeptOpen() override { calls.push_back("kept-open"); }
  void UpdateMessageWindow() override {
    calls.push_back("message");
    if (message.CloseStep > 0 && ++message.CloseStep > 8) message = {};
  }
  void CloseMessageWindow() override {
    calls.push_back("close-message");
    if (message.Shown && message.CloseStep == 0) message.Ready = false, message.CloseStep = 1;
  }
  void UpdateCommonEvents() override { calls.push_back("common"); }
  void RecheckCommonEvents() override { calls.push_back("recheck"); }
  void UpdateForeground() override {
    calls.push_back("foreground");
    if (onForeground) onForeground();
  }
  void UpdateScreen() override { calls.push_back("screen"); }
  void StopFlash() override { calls.push_back("stop-flash"); }
  void StopMapAnimation() override { calls.push_back("stop-animation"); }
  void UpdatePictures() override { calls.push_back("pictures"); }
  void ErasePictures() override { calls.push_back("erase-pictures"); }

  bool Called(const std::string& name) const {
    for (const auto& c : calls)
      if (c == name) return true;
    return false;
  }

  std::vector<std::string> calls;
  scenes::TMessageWindowView message;
  int shakeX = 0, shakeY = 0;
  std::function<void()> onForeground;
};

struct FieldSceneWorld : FieldWorld {
  platform::Platform platform = platform::headless::MakeHeadlessPlatform();
  gfx::TLumenDraw draw{platform};
  TLcfFieldScene scene;
  TPartsLog parts;
  int framesWaited = 0;

  explicit FieldSceneWorld(int w = 20, int h = 15, uint8_t wrap = 0) : FieldWorld(w, h, wrap) {
    auto& g = shell::Shell();
    g.Platform = &platform;
    g.LumenDraw = &draw;
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.Initialize();
    draw.OnFrameWaitCompleted = [this](uint64_t) { ++framesWaited; };
    scenes::Scenes().Field = &scene;
    scene.Parts = &parts;
  }
  ~FieldSceneWorld() { scenes::Scenes() = {}; }
};

}  // namespace testsupport
