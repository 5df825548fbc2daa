// The player's own choices in settings.ini, none of which a game can see:
// keys, volumes, fast-forward and the picture's size. Every value that is
// missing keeps the program's default; a value that makes no sense is
// ignored with one warning naming it.
//
//   [Keys]
//   Decision=Space, Enter, Z
//   FastForward=Tab
//   [Software\Orvane\Storyloom]
//   MusicVolume=80
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

/// The keys a player may move to other keys.
enum class PlayerKey { Down, Left, Right, Up, Decision, Cancel, Shift, FastForward, Screenshot };
inline constexpr int kPlayerKeyCount = 9;

/// The name of the key's entry in [Keys].
const char* PlayerKeyName(PlayerKey key);

struct PlayerSettings {
  /// Keys per player key; nullopt keeps the program's own keys for it.
  std::array<std::optional<std::vector<int>>, kPlayerKeyCount> keys;
  int musicVolume = 100;  ///< percent of what the game asks for, 0..100
  int soundVolume = 100;
  int fastForward = 4;  ///< game frames per frame period while the fast-forward key is held, 2..16
  DisplayOptions display;

  const std::optional<std::vector<int>>& Keys(PlayerKey key) const { return keys[static_cast<size_t>(key)]; }
};

/// The section holding the values (the keys have [Keys]).
inline constexpr char kPlayerSection[] = "Software\\Orvane\\Storyloom";
inline constexpr char kKeysSection[] = "Keys";

/// Reads every choice; `warn` gets one line for each value that is ignored.
PlayerSettings ReadPlayerSettings(ISettings& settings, const std::function<void(const std::string&)>& warn);

}  // namespace platform
