// The program entry of StoryRun: options, the game folder, the start-up
// checks, and the scripted-run hooks (input scripts, screenshots, frames).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/game_main.h"
#include "shell/input_script.h"

namespace app {

struct TRunOptions {
  std::optional<std::string> game;           ///< --game DIR
  std::optional<platform::ScreenMode> mode;  ///< --window / --fullscreen
  bool headless = false;
  std::optional<uint64_t> frames;  ///< end normally after N frame waits
  std::optional<uint64_t> seed;
  /// --clock: the date and time the run starts at, as a day count from
  /// 30 December 1899 (the form saves keep). Headless runs start at
  /// kHeadlessStartDay without it.
  std::optional<double> clockStart;
  std::string inputFile;
  std::string saveStateFile;  ///< --save-state: the game state written when the run ends
  std::string audioOutFile;   ///< --audio-out: headless runs keep the mix as a wave file
  std::vector<std::pair<uint64_t, std::string>> screenshots;  ///< frame, PNG path
  std::vector<std::pair<uint64_t, std::string>> stateDumps;   ///< --state-at: frame, state file
  /// Keys chosen while the game runs, asked once a frame after the input
  /// script's keys of that frame (the play recorder drives the game so).
  std::function<std::vector<shell::TInputEvent>(uint64_t frame)> autopilot;
  bool help = false;
  bool version = false;
  std::vector<std::string> words;  ///< positional words, options removed
};

/// Headless runs start their clock at 1 January 2000, 00:00 unless --clock
/// says otherwise, so that the save time in their saves repeats.
inline constexpr double kHeadlessStartDay = 36526.0;

/// "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM[:SS]" as a day count from 30 December
/// 1899; throws std::invalid_argument naming the option on anything else.
double ParseClockDate(const std::string& option, const std::string& text);

/// Parses the arguments (without the program name). Throws
/// std::invalid_argument with a one-line explanation on a bad option.
TRunOptions ParseRunOptions(const std::vector<std::string>& args);

/// "usage: " and the synopsis, as the README gives it (for bad options).
std::string UsageText();
/// The synopsis, one line per option and one per key, as the README gives them.
std::string HelpText();

/// The demo game shipped with the program: `<program>/games/demo` in the build tree, else
/// `<program>/../share/games/storyloom/demo` when installed (the path the build chose for
/// the install tree); empty when neither holds a database.
std::string DemoGameFolder(const std::string& programFolder);

/// The game folder: --game DIR; else the program's folder if it holds
/// StoryRun.ldb; else the current folder if it does; else `fallback`.
/// The result ends in "/".
std::string ChooseGameFolder(const TRunOptions& options, const std::string& programFolder,
                             const std::string& currentFolder, const std::string& fallback);

/// Why a game folder named with --game cannot be played, in one line naming
/// it: missing, not a folder, or without the database file. Empty when it
/// holds the database.
std::string GameFolderFault(const std::string& folder);

/// Runs the whole game on the given platform. Returns the exit code.
int RunStoryRun(platform::Platform& platform, const TRunOptions& options, const std::string& gameFolder,
                TFormLcfGameMain::SceneFactory factory);

/// The scene objects of the runtime.
std::unique_ptr<TLcfScene> MakeRuntimeScene(int sceneNumber);

/// main() of StoryRun.
int StoryRunMain(int argc, char** argv);

}  // namespace app
