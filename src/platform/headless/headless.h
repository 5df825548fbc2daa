// The headless platform: no window, no sound device, a virtual clock.
// Tests and the --headless runner drive it directly.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform::headless {

/// Virtual time: Sleep advances it at once; tests may also Advance it to
/// simulate a slow frame.
class TVirtualClock final : public IClock {
 public:
  uint32_t Milliseconds() override { return now_; }
  void Sleep(uint32_t ms) override { now_ += ms; }
  void Advance(uint32_t ms) { now_ += ms; }

 private:
  uint32_t now_ = 1000;
};

class THeadlessInput final : public IInputDevices {
 public:
  bool KeyDown(int vkCode) override { return vkCode >= 0 && vkCode < vk::Count && keys_[vkCode]; }
  JoystickState Joystick() override { return joystick_; }
  bool MouseLeft() override { return mouseLeft_; }
  bool MouseRight() override { return mouseRight_; }

  void SetKey(int vkCode, bool down) {
    if (vkCode >= 0 && vkCode < vk::Count) keys_[vkCode] = down;
  }
  void SetJoystick(const JoystickState& state) { joystick_ = state; }
  void SetMouse(bool left, bool right) {
    mouseLeft_ = left;
    mouseRight_ = right;
  }

 private:
  std::array<bool, vk::Count> keys_{};
  JoystickState joystick_{};
  bool mouseLeft_ = false, mouseRight_ = false;
};

/// Keeps the last presented picture; events come from a queue the test fills.
class THeadlessDisplay final : public IDisplayOutput {
 public:
  void SetMode(ScreenMode mode, bool zoom) override {
    mode_ = mode;
    zoom_ = zoom;
    ++modeChanges_;
  }
  void SetOptions(const DisplayOptions& options) override { options_ = options; }
  /// As a window would show it: 1x, or the zoomed window's multiple.
  int PictureScale() override { return mode_ == ScreenMode::Window && zoom_ ? options_.windowScale : 1; }
  void SetTitle(const std::string& utf8) override { title_ = utf8; }
  void SetIcon(const std::vector<uint8_t>&, int width, int height) override {
    iconWidth_ = width;
    iconHeight_ = height;
  }
  void Present(const uint16_t* pixels, int width, int height, int pitch) override;
  void WaitEvent(uint32_t) override {}
  bool PollEvent(Event& event) override;
  bool Active() override { return active_; }

  void PushEvent(const Event& event) { events_.push_back(event); }
  void SetActive(bool active) { active_ = active; }

  const std::vector<uint16_t>& LastFrame() const { return frame_; }
  int FrameWidth() const { return width_; }
  int FrameHeight() const { return height_; }
  int PresentCount() const { return presents_; }
  ScreenMode Mode() const { return mode_; }
  bool Zoom() const { return zoom_; }
  int ModeChanges() const { return modeChanges_; }
  const std::string& Title() const { return title_; }
  const DisplayOptions& Options() const { return options_; }
  int IconWidth() const { return iconWidth_; }
  int IconHeight() const { return iconHeight_; }

 private:
  std::deque<Event> events_;
  std::vector<uint16_t> frame_;
  int width_ = 0, height_ = 0, presents_ = 0, modeChanges_ = 0;
  ScreenMode mode_ = ScreenMode::Window;
  bool zoom_ = false, active_ = true;
  std::string title_;
  DisplayOptions options_;
  int iconWidth_ = 0, iconHeight_ = 0;
};

/// Message boxes go to standard error and are remembered for tests.
class THeadlessMessageBox final : public IMessageBox {
 public:
  void Show(const std::string& captionUtf8, const std::string& textUtf8, MessageIcon icon) override;
  std::vector<std::string> shown;  ///< "caption: text" of every box
};

/// A platform with every service headless. Settings live in `settingsPath`
/// (empty: no settings at all).
Platform MakeHeadlessPlatform(const std::string& settingsPath = {});

/// Typed access to the headless services of a platform made above.
inline TVirtualClock& Clock(Platform& p) { return static_cast<TVirtualClock&>(*p.clock); }
inline THeadlessInput& Input(Platform& p) { return static_cast<THeadlessInput&>(*p.input); }
inline THeadlessDisplay& Display(Platform& p) { return static_cast<THeadlessDisplay&>(*p.display); }
inline THeadlessMessageBox& MessageBox(Platform& p) { return static_cast<THeadlessMessageBox&>(*p.messageBox); }

}  // namespace platform::headless
