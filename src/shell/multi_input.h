// Keyboard, the first game controller and the mouse buttons merged into one
// set of logical buttons, published once per frame.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace platform {
class IInputDevices;
}

enum TButton : uint16_t {
  ButtonDown = 1 << 0,
  ButtonLeft = 1 << 1,
  ButtonRight = 1 << 2,
  ButtonUp = 1 << 3,
  ButtonDecision = 1 << 4,
  ButtonCancel = 1 << 5,
  ButtonMouseLeft = 1 << 6,
  ButtonMouseRight = 1 << 7,
  ButtonShift = 1 << 8,
  ButtonCtrl = 1 << 9,
};

class TMultiInput {
 public:
  /// `devices` may be null (no input at all).
  explicit TMultiInput(platform::IInputDevices* devices);

  /// Looks at the devices and collects new presses. Called after every
  /// input event, on the game's thread, so a tap shorter than a frame is kept.
  void Sample(bool applicationActive);
  /// Once per frame: publishes Held, Pressed, Repeated and Direction.
  void UpdateInput();
  /// Two updates in a row: drops presses and starts the repeat over.
  void ClearInput();

  uint16_t Held = 0;      ///< buttons down at the last sample
  uint16_t Pressed = 0;   ///< buttons that went down since the previous update
  uint16_t Repeated = 0;  ///< at most one button, with key repeat
  int Direction = 0;      ///< 0 none, 2 down, 4 left, 6 right, 8 up

  /// Keys of each logical button (8 slots a group, 0 = empty).
  static const std::array<std::array<uint8_t, 8>, 10>& KeyTable();
  /// The player's own keys for a direction, Decision, Cancel or Shift
  /// (settings.ini's [Keys]); other buttons are left alone.
  void SetButtonKeys(TButton button, const std::vector<int>& vkCodes);

 private:
  platform::IInputDevices* devices_;
  std::array<std::vector<int>, 6> keys_;  ///< keys of the buttons Down ... Cancel
  std::vector<int> shiftKeys_;
  std::atomic<uint16_t> current_{0};      ///< the sampler's word
  std::atomic<uint16_t> accumulated_{0};  ///< presses since the last update
  int repeatCounter_ = 0;
  uint16_t repeatBit_ = 0;
  bool horizontalAlone_ = false;  ///< which axis was held alone last
  int deadLowX_ = 0, deadHighX_ = 0, deadLowY_ = 0, deadHighY_ = 0;
  bool calibrated_ = false;
};
