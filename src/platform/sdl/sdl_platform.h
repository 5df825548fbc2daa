// The real platform: an SDL window, keyboard, game controllers, mouse and
// sound device. Only this folder includes SDL.
#pragma once

#include <string>

#include "platform/platform.h"

namespace platform::sdl {

/// Initialises SDL's video, game controller and audio parts and returns the
/// services. Throws std::runtime_error when no display can be opened.
Platform MakeSdlPlatform(const std::string& settingsPath);

/// Shows a message box without needing a window or a platform (used before
/// the window exists); falls back to standard error.
void ShowMessageBoxNow(const std::string& captionUtf8, const std::string& textUtf8, MessageIcon icon);

}  // namespace platform::sdl
