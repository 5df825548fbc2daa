// The player's comforts around the game: keys of one's own, volumes,
// fast-forward, screenshots and the picture's size, all from settings.ini.
// None of them changes what the game does or sees.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "platform/player_settings.h"

class TFormLcfGameMain;

namespace app {

class TPlayerComforts {
 public:
  using Warn = std::function<void(const std::string&)>;
  /// Reads the settings (a warning line for each value ignored) and hands
  /// the display its options. Runs before the main form shows the window.
  explicit TPlayerComforts(platform::Platform& platform, Warn warn = {});

  /// Gives the shown form's input, display component and sound module the
  /// player's keys, fast-forward, screenshot keys and volumes.
  void Attach(TFormLcfGameMain& form);

  const platform::PlayerSettings& Settings() const { return settings_; }

 private:
  void TakeScreenshot(TFormLcfGameMain& form);

  platform::Platform& platform_;
  Warn warn_;
  platform::PlayerSettings settings_;
};

/// A screenshot's file name without ".png": the game's title, made safe for
/// a file name, and the local time ("Title 2026-05-01 18-04-09").
std::string ScreenshotBaseName(const std::string& titleUtf8, const std::tm& localTime);

}  // namespace app
