/*
 * Merges keyboard, joystick and mouse into one 16-bit button word. Sample may run many times a
 * frame, rebuilding the current word and adding each newly down bit to accumulated_; UpdateInput,
 * once a frame, publishes Held, takes the presses in one exchange, and derives a single repeating
 * button and a four-way Direction.
 */
#include "shell/multi_input.h"

#include "platform/platform.h"

namespace {

using namespace platform;

constexpr uint8_t K(int code) { return static_cast<uint8_t>(code); }

}  // namespace

const std::array<std::array<uint8_t, 8>, 10>& TMultiInput::KeyTable() {
  // Row i lists the keys of button bit 1 << i, zero-padded to eight; the constructor copies only
  // as many rows as keys_ has groups, which is six.
  static const std::array<std::array<uint8_t, 8>, 10> table = {{
      {K(vk::Down), K(vk::Numpad2), K('J')},
      {K(vk::Left), K(vk::Numpad4), K('H')},
      {K(vk::Right), K(vk::Numpad6), K('L')},
      {K(vk::Up), K(vk::Numpad8), K('K')},
      {K(vk::Space), K(vk::Return), K('Z')},
      {K(vk::Escape), K(vk::Numpad0), K(vk::Insert), K('X'), K('C'), K('V'), K('B'), K('N')},
      {},
      {},
      {},
      {},
  }};
  return table;
}

TMultiInput::TMultiInput(IInputDevices* devices) : devices_(devices), shiftKeys_{vk::Shift} {
  const auto& table = KeyTable();
  for (size_t group = 0; group < keys_.size(); ++group)
    for (uint8_t key : table[group])
      if (key != 0) keys_[group].push_back(key);
}

void TMultiInput::SetButtonKeys(TButton button, const std::vector<int>& vkCodes) {
  if (button == ButtonShift) {
    shiftKeys_ = vkCodes;
    return;
  }
  for (size_t group = 0; group < keys_.size(); ++group)
    if (button == (1u << group)) keys_[group] = vkCodes;
}

void TMultiInput::Sample(bool applicationActive) {
  if (!devices_ || !applicationActive) {
    // While another application is active every word reads zero.
    current_.store(0);
    accumulated_.store(0);
    Held = Pressed = Repeated = 0;
    return;
  }
  uint16_t now = 0;
  JoystickState joy = devices_->Joystick();
  if (joy.present) {
    if (!calibrated_) {
      // The dead zone is a quarter of the half range around the centre.
      int centre = (joy.max + joy.min) / 2, half = (joy.max - joy.min) / 2;
      // Calibration happens once, from the first sample with a joystick present; e.g. min 0 and
      // max 65535 give centre 32767, half 32767 and a dead zone of 24576 to 40958.
      deadLowX_ = deadLowY_ = centre - half * 25 / 100;
      deadHighX_ = deadHighY_ = centre + half * 25 / 100;
      calibrated_ = true;
    }
    if (joy.x < deadLowX_) now |= ButtonLeft;
    if (joy.x > deadHighX_) now |= ButtonRight;
    if (joy.y < deadLowY_) now |= ButtonUp;
    if (joy.y > deadHighY_) now |= ButtonDown;
    if (joy.buttons & 0b101) now |= ButtonDecision;
    if (joy.buttons & 0b010) now |= ButtonCancel;
  }
  // Keys are not read while Alt is held: Alt+Enter switches the screen mode.
  if (!devices_->KeyDown(vk::Menu)) {
    for (size_t group = 0; group < keys_.size(); ++group)
      for (int key : keys_[group])
        if (devices_->KeyDown(key)) now |= static_cast<uint16_t>(1u << group);
  }
  if (devices_->MouseLeft()) now |= ButtonMouseLeft;
  if (devices_->MouseRight()) now |= ButtonMouseRight;
  for (int key : shiftKeys_)
    if (devices_->KeyDown(key)) now |= ButtonShift;
  if (devices_->KeyDown(vk::Control)) now |= ButtonCtrl;

  uint16_t previous = current_.load();
  // A bit counts as a press only if it was up at the previous sample, so holding a key across many
  // samples presses it once.
  accumulated_.fetch_or(static_cast<uint16_t>(now & ~previous));
  current_.store(now);
}

void TMultiInput::UpdateInput() {
  Held = current_.load();
  // Taking the presses is one atomic exchange: a press that arrives while
  // we read is kept for the next frame instead of being lost.
  Pressed = accumulated_.exchange(0);

  constexpr uint16_t kRepeatable = 0x03FF;
  if (Pressed & kRepeatable) {
    repeatCounter_ = 1;
    uint16_t bits = Pressed & kRepeatable;
    // The highest newly pressed repeatable bit becomes the repeat button: e.g. presses 0b0101
    // shift right twice before reaching zero, giving repeatBit_ 0b0100.
    repeatBit_ = 1;
    while (bits >>= 1) repeatBit_ = static_cast<uint16_t>(repeatBit_ << 1);
  }
  Repeated = 0;
  if (repeatCounter_ > 0) {
    if (Held & repeatBit_) {
      // Repeat fires on the update of the press, then at counts 24, 28, 32 and so on while the
      // button stays held; a release stops it until the next press.
      if (repeatCounter_ == 1 || (repeatCounter_ >= 24 && repeatCounter_ % 4 == 0)) Repeated = repeatBit_;
      ++repeatCounter_;
    } else {
      repeatCounter_ = 0;
    }
  }

  int vertical = ((Held & ButtonDown) ? 1 : 0) - ((Held & ButtonUp) ? 1 : 0);
  int horizontal = ((Held & ButtonRight) ? 1 : 0) - ((Held & ButtonLeft) ? 1 : 0);
  if (vertical != 0 && horizontal != 0) {
    // The axis added last wins.
    if (horizontalAlone_)
      horizontal = 0;
    else
      vertical = 0;
  } else if (horizontal != 0) {
    horizontalAlone_ = true;
  } else if (vertical != 0) {
    horizontalAlone_ = false;
  }
  Direction = vertical > 0 ? 2 : vertical < 0 ? 8 : horizontal < 0 ? 4 : horizontal > 0 ? 6 : 0;
}

void TMultiInput::ClearInput() {
  UpdateInput();
  UpdateInput();
}
