// Scripted input: a text of "FRAME ACTION KEY" lines that presses and
// releases keys at chosen frames, for replays and end-to-end tests.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace shell {

struct TInputEvent {
  uint64_t frame = 0;  ///< number of completed frame waits
  bool down = true;
  int key = 0;  ///< key code (platform::vk)
};

class EInputScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Calls `take` with the number (from 1) and the words of every line of a
/// script text; "#" starts a comment and lines without words are skipped.
void ForEachScriptLine(const std::string& text,
                       const std::function<void(int number, const std::vector<std::string>& words)>& take);

/// Parses the script. "#" starts a comment; blank lines are ignored; "tap"
/// becomes a down at FRAME and an up at FRAME + 1. Events come back sorted
/// by frame, in script order within a frame. Throws EInputScriptError
/// naming the line of the first mistake.
std::vector<TInputEvent> ParseInputScript(const std::string& text);

/// The key code of a script key name: Decision (Enter), Cancel (Escape), or
/// any key by its settings name (Down, Tab, F8, Z, Numpad2, ...); 0 for an
/// unknown name.
int ScriptKeyCode(const std::string& name);

/// Input devices with scripted keys added on top of the real ones.
class TScriptedInput final : public platform::IInputDevices {
 public:
  explicit TScriptedInput(platform::IInputDevices* inner) : inner_(inner) {}
  bool KeyDown(int vkCode) override;
  platform::JoystickState Joystick() override;
  bool MouseLeft() override;
  bool MouseRight() override;
  void SetKey(int vkCode, bool down);

 private:
  platform::IInputDevices* inner_;
  std::array<bool, platform::vk::Count> keys_{};
};

}  // namespace shell
