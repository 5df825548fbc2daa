// Movie playback in a rectangle of the game screen. The game stands still
// while a movie plays: each game frame shows the movie's picture of that
// moment, so a headless run (virtual clock) shows the same pictures on the
// same frames every time. The cancel key ends a movie early.
#pragma once

#include <functional>
#include <string>

namespace shell {

/// Plays the movie file at (x, y) in width x height pixels of the 320x240
/// screen, its pictures scaled to that size, its sound on the sound device
/// (which the sound module must have given up before). Returns when the
/// movie has ended or was skipped. A movie that cannot be opened or
/// decoded gives one warning line and is skipped (false). Needs the display
/// component (Shell().LumenDraw); window closing and resets pass through.
bool PlayMovieFile(const std::string& path, int x, int y, int width, int height);

/// Where warning lines go (default: standard error). Tests use it to see them.
void SetMovieWarningSink(std::function<void(const std::string&)> sink);
/// Sends one warning line about a movie.
void WarnMovie(const std::string& path, const std::string& reason);

}  // namespace shell
