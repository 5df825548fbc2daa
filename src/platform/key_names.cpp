/*
 * Translates between key names and key codes. Single letters and digits map to their uppercase
 * character codes, F1-F12 are computed from vk::F1, and every other name goes through a table
 * searched in order. Names compare without regard to ASCII case, and KeyNameOf returns the first
 * table name for a code, so vk::Return comes back as "Enter".
 */
#include "platform/key_names.h"

#include <utility>

#include "platform/platform.h"

namespace platform {

namespace {

struct TNamedKey {
  const char* name;
  int code;
};

// The first name of a code is the one KeyNameOf gives.
constexpr TNamedKey kNamedKeys[] = {
    {"Down", vk::Down},
    {"Left", vk::Left},
    {"Right", vk::Right},
    {"Up", vk::Up},
    {"Enter", vk::Return},
    {"Return", vk::Return},
    {"Space", vk::Space},
    {"Escape", vk::Escape},
    {"Esc", vk::Escape},
    {"Tab", vk::Tab},
    {"Backspace", vk::Back},
    {"Insert", vk::Insert},
    {"Delete", vk::Delete},
    {"Shift", vk::Shift},
    {"Ctrl", vk::Control},
    {"Control", vk::Control},
    {"Alt", vk::Menu},
    {"Numpad0", vk::Numpad0},
    {"Numpad1", vk::Numpad0 + 1},
    {"Numpad2", vk::Numpad2},
    {"Numpad3", vk::Numpad0 + 3},
    {"Numpad4", vk::Numpad4},
    {"Numpad5", vk::Numpad0 + 5},
    {"Numpad6", vk::Numpad6},
    {"Numpad7", vk::Numpad0 + 7},
    {"Numpad8", vk::Numpad8},
    {"Numpad9", vk::Numpad0 + 9},
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Walks both strings together and requires them to end at the same point, so "Esc" does not match
// "Escape".
bool EqualNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return i == a.size() && b[i] == 0;
}

}  // namespace

int KeyCodeFromName(const std::string& name) {
  if (name.size() == 1) {
    char c = Upper(name[0]);
    // e.g. "q" gives 'Q'; any other single character, such as "-", has no key.
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return 0;
  }
  // Two- and three-character names starting with F never reach the table: "F13", "F0" and "F01"
  // give 0, while "f5" gives vk::F1 + 4.
  if (name.size() <= 3 && Upper(name[0]) == 'F') {
    int n = 0;
    for (size_t i = 1; i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9') return 0;
      n = n * 10 + (name[i] - '0');
    }
    return n >= 1 && n <= 12 && name[1] != '0' ? vk::F1 + n - 1 : 0;
  }
  for (const TNamedKey& k : kNamedKeys)
    if (EqualNoCase(name, k.name)) return k.code;
  return 0;
}

std::string KeyNameOf(int code) {
  // Letters and digits are their own codes; this mirrors KeyCodeFromName's single-character case.
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return std::string(1, static_cast<char>(code));
  if (code >= vk::F1 && code <= vk::F12) return "F" + std::to_string(code - vk::F1 + 1);
  for (const TNamedKey& k : kNamedKeys)
    if (k.code == code) return k.name;
  return {};
}

}  // namespace platform
