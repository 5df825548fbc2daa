/*
 * Reads the player's settings from an ISettings source into a PlayerSettings that starts out
 * holding its defaults. A private reader checks each value against a range or a list of words. A
 * bad value leaves the default in place and sends one warning line through the caller's callback.
 * Key entries come from the [Keys] section under the names PlayerKeyName gives; every other value
 * comes from the player section.
 */
#include "platform/player_settings.h"

#include "platform/ini_file.h"
#include "platform/key_names.h"

namespace platform {

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

/// Words separated by commas or blanks.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // The appended comma ends the last word, so "Space, Enter" gives two words and a blank text
  // gives none.
  for (char c : text + ",") {
    if (c == ',' || c == ' ' || c == '\t' || c == '\r') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

class TReader {
 public:
  TReader(ISettings& settings, const std::function<void(const std::string&)>& warn)
      : settings_(settings), warn_(warn) {}

  // A missing entry keeps `value`; text that ParseIniInteger refuses, or a number outside
  // low..high, warns and also keeps it.
  void Integer(const char* name, int low, int high, int& value) {
    auto text = settings_.Read(kPlayerSection, name);
    if (!text) return;
    auto number = ParseIniInteger(*text);
    if (number && *number >= low && *number <= high) {
      value = static_cast<int>(*number);
      return;
    }
    Ignore(name, *text, "a whole number from " + std::to_string(low) + " to " + std::to_string(high));
  }

  void Choice(const char* name, const std::vector<std::string>& choices, int& value) {
    auto text = settings_.Read(kPlayerSection, name);
    if (!text) return;
    std::string wanted = Lower(Trim(*text));
    std::string list;
    for (size_t i = 0; i < choices.size(); ++i) {
      if (wanted == choices[i]) {
        value = static_cast<int>(i);
        return;
      }
      // Matching uses the trimmed, lower-cased text, so "Fit " picks index 1. The warning's
      // wording is built along the way, giving "integer, fit or stretch" for three choices.
      list += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
    }
    Ignore(name, *text, list);
  }

  void Keys(PlayerKey key, std::optional<std::vector<int>>& keys) {
    const char* name = PlayerKeyName(key);
    auto text = settings_.Read(kKeysSection, name);
    if (!text) return;
    std::vector<int> codes;
    std::string unknown;
    for (const std::string& word : Words(*text)) {
      // A code of 0 counts as an unknown name; such words are gathered for one warning instead of
      // being dropped silently.
      int code = KeyCodeFromName(word);
      if (code == 0)
        unknown += (unknown.empty() ? "" : ", ") + word;
      else
        codes.push_back(code);
    }
    if (!unknown.empty()) {
      warn_("settings.ini: [Keys] " + std::string(name) + ": no key is named " + unknown +
            (codes.empty() ? "; the usual keys stay" : ""));
    }
    // An empty entry takes every key away; an entry of unknown names alone changes nothing.
    if (!codes.empty() || Trim(*text).empty()) keys = codes;
  }

 private:
  void Ignore(const char* name, const std::string& text, const std::string& wanted) {
    warn_("settings.ini: " + std::string(name) + "=" + Trim(text) + " is ignored (expected " + wanted + ")");
  }

  ISettings& settings_;
  // Both members refer to the caller's objects, so a TReader is used only within the
  // ReadPlayerSettings call that makes it.
  const std::function<void(const std::string&)>& warn_;
};

}  // namespace

const char* PlayerKeyName(PlayerKey key) {
  static const char* const names[kPlayerKeyCount] = {"Down",   "Left",  "Right",       "Up",        "Decision",
                                                     "Cancel", "Shift", "FastForward", "Screenshot"};
  // The names are in PlayerKey's order, so the enum's value is the index; `key` must be one of its
  // nine members.
  return names[static_cast<size_t>(key)];
}

PlayerSettings ReadPlayerSettings(ISettings& settings, const std::function<void(const std::string&)>& warn) {
  PlayerSettings s;
  TReader read(settings, warn);
  for (int k = 0; k < kPlayerKeyCount; ++k) read.Keys(static_cast<PlayerKey>(k), s.keys[static_cast<size_t>(k)]);
  read.Integer("MusicVolume", 0, 100, s.musicVolume);
  read.Integer("SoundVolume", 0, 100, s.soundVolume);
  read.Integer("FastForward", 2, 16, s.fastForward);
  read.Integer("WindowScale", 1, 16, s.display.windowScale);
  // The default goes in as an int so that Choice can keep it on a bad entry; the index that is
  // found is cast back to Scaling.
  int scaling = static_cast<int>(s.display.fullScreen);
  read.Choice("FullScreenScaling", {"integer", "fit", "stretch"}, scaling);
  s.display.fullScreen = static_cast<Scaling>(scaling);
  // VSync is read as 0 or 1; any other number warns and keeps the default.
  int vsync = s.display.vsync ? 1 : 0;
  read.Integer("VSync", 0, 1, vsync);
  s.display.vsync = vsync != 0;
  return s;
}

}  // namespace platform
