/*
 * Turns a replay script into frame-sorted key events and lays scripted keys over real devices:
 * ForEachScriptLine strips comments and splits words, ParseInputScript checks each line and
 * expands it into events, and TScriptedInput reports a key down when SetKey holds it or the inner
 * device does.
 */
#include "shell/input_script.h"

#include <algorithm>
#include <sstream>

#include "platform/key_names.h"

namespace shell {

int ScriptKeyCode(const std::string& name) {
  // The buttons by the keys the game has always had for them; every other key by its own name.
  if (name == "Decision") return platform::vk::Return;
  if (name == "Cancel") return platform::vk::Escape;
  return platform::KeyCodeFromName(name);
}

void ForEachScriptLine(const std::string& text,
                       const std::function<void(int number, const std::vector<std::string>& words)>& take) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // A line holding only a comment yields no words and is skipped, but it still counts toward the
    // line numbers used in error messages.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream split(line);
    std::vector<std::string> words;
    for (std::string w; split >> w;) words.push_back(w);
    if (!words.empty()) take(number, words);
  }
}

std::vector<TInputEvent> ParseInputScript(const std::string& text) {
  std::vector<TInputEvent> events;
  ForEachScriptLine(text, [&](int number, const std::vector<std::string>& words) {
    auto fail = [&](const std::string& why) {
      throw EInputScriptError("input script line " + std::to_string(number) + ": " + why);
    };
    if (words.size() != 3) fail("expected FRAME ACTION KEY");
    const std::string &frameText = words[0], &action = words[1], &key = words[2];
    // The digit check rejects signs that stoull would otherwise accept, and at most 18 digits keep
    // the value below 10^18, well inside uint64_t.
    if (frameText.size() > 18 ||
        !std::all_of(frameText.begin(), frameText.end(), [](char c) { return c >= '0' && c <= '9'; }))
      fail("frame must be a whole number");
    uint64_t frame = std::stoull(frameText);
    int code = ScriptKeyCode(key);
    if (code == 0) fail("unknown key " + key);
    if (action == "down") {
      events.push_back({frame, true, code});
    } else if (action == "up") {
      events.push_back({frame, false, code});
    } else if (action == "tap") {
      events.push_back({frame, true, code});
      events.push_back({frame + 1, false, code});
    } else {
      fail("action must be down, up or tap");
    }
  });
  // A stable sort keeps script order within a frame; e.g. "5 tap Z" written before "6 down X" puts
  // Z's up at frame 6 ahead of X's down.
  std::stable_sort(events.begin(), events.end(),
                   [](const TInputEvent& a, const TInputEvent& b) { return a.frame < b.frame; });
  return events;
}

bool TScriptedInput::KeyDown(int vkCode) {
  // Codes outside 0 to Count - 1 skip the scripted array and go only to the inner device; with no
  // inner device they read as released.
  if (vkCode >= 0 && vkCode < platform::vk::Count && keys_[vkCode]) return true;
  return inner_ && inner_->KeyDown(vkCode);
}

platform::JoystickState TScriptedInput::Joystick() { return inner_ ? inner_->Joystick() : platform::JoystickState{}; }
bool TScriptedInput::MouseLeft() { return inner_ && inner_->MouseLeft(); }
bool TScriptedInput::MouseRight() { return inner_ && inner_->MouseRight(); }

void TScriptedInput::SetKey(int vkCode, bool down) {
  if (vkCode >= 0 && vkCode < platform::vk::Count) keys_[vkCode] = down;
}

}  // namespace shell
