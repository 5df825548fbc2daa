// Names of keyboard keys as players write them in settings.ini and as input
// scripts name them: letters, digits, F1-F12, the arrows, Enter, Space, ...
#pragma once

#include <string>

namespace platform {

/// The key code (vk) of a key name, compared without regard to case; 0 for
/// a name no key has.
int KeyCodeFromName(const std::string& name);
/// The name of a key code ("" for a code without one).
std::string KeyNameOf(int vkCode);

}  // namespace platform
