// The storyrun program itself, run headless as a user or a tool would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/usage_text.h"
#include "support/test_game.h"
#include "support/test_paths.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

// Discards both output streams and returns the exit code, or -1 when the program did not exit
// normally, as when a signal ended it.
int RunStoryRun(const std::string& args) {
  std::string exe = (testsupport::BinaryDir() / "storyrun").string();
  std::string command = exe + " " + args + " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct TRunResult {
  int code = -1;
  std::string errors;  ///< what the program wrote to standard error
};

/// Runs a shell command that ends in a storyrun call, with the settings kept
/// in `config` (so no runtime package is set up).
TRunResult RunCapturing(const std::string& command, const TempDir& config) {
  std::string errors = (config.path() / "errors.txt").string();
  // Pointing XDG_CONFIG_HOME at the temporary folder keeps the run away from the user's own
  // settings; standard error goes to errors.txt in that folder.
  std::string line =
      "export XDG_CONFIG_HOME='" + config.path().string() + "'; " + command + " >/dev/null 2>'" + errors + "'";
  int status = std::system(line.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testsupport::ReadFile(errors)};
}

TEST(StoryRunProgram, GameFolderThatHoldsNoGameIsNamedWithExitCode2) {
  TempDir place, config;
  // A file named StoryRun.ldb, so passing the file itself as the game folder reaches the "not a
  // folder" case.
  WriteFile(place.path() / "file" / "StoryRun.ldb", "");
  std::filesystem::create_directories(place.path() / "empty");
  struct Case {
    std::string folder;
    std::string message;
  };
  const std::string root = place.path().string();
  const Case cases[] = {
      {root + "/missing", "storyrun: the game folder \"" + root + "/missing\" does not exist\n"},
      {root + "/file/StoryRun.ldb", "storyrun: \"" + root + "/file/StoryRun.ldb\" is not a folder\n"},
      {root + "/empty", "storyrun: the game folder \"" + root + "/empty\" holds no StoryRun.ldb\n"},
  };
  const std::string program = (testsupport::BinaryDir() / "storyrun").string();
  for (const Case& c : cases) {
    // --frames 1 keeps the run short should a folder be accepted; the check is on the exact
    // message, newline included.
    TRunResult run = RunCapturing("'" + program + "' --headless --frames 1 --game '" + c.folder + "'", config);
    EXPECT_EQ(run.code, 2) << c.folder;
    EXPECT_EQ(run.errors, c.message);
  }
}

TEST(StoryRunProgram, RuntimePackageMessageWhenNoGameIsFoundAndNoPackageIsSetUp) {
  // A copy of the program in a folder of its own: no database beside it, in
  // the current folder or in a demo next to it.
  TempDir alone, config;
  const std::filesystem::path program = alone.path() / "storyrun";
  std::error_code ec;
  // A hard link is tried first; when it fails, as across file systems, the program is copied
  // instead.
  std::filesystem::create_hard_link(testsupport::BinaryDir() / "storyrun", program, ec);
  if (ec) std::filesystem::copy_file(testsupport::BinaryDir() / "storyrun", program);
  // Started from its own folder, so neither the current folder nor the program's folder holds a
  // game.
  TRunResult run = RunCapturing("cd '" + alone.path().string() + "' && ./storyrun --headless --frames 1", config);
  // Exit code 1 here, not the 2 given for a named folder that holds no game.
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.errors, "Storyloom: Storyloomのランタイムパッケージがセットアップされていません。\n");
}

TEST(StoryRunProgram, HeadlessRunTakesScreenshotsAndEndsNormally) {
  TempDir game, out;
  testsupport::WriteMinimalGame(game.path(), "[StoryRun]\nFullPackageFlag=1\n");
  std::string shot = (out.path() / "shot.png").string();
  // The shot is taken at frame 25, inside the 30 frames the run lasts.
  EXPECT_EQ(RunStoryRun("--headless --game " + game.str() + " --frames 30 --seed 1 --screenshot 25:" + shot), 0);
  std::string png = testsupport::ReadFile(shot);
  ASSERT_GE(png.size(), 8u);
  // A PNG file begins with one byte and then the letters "PNG", so bytes 1 to 3 are checked.
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(StoryRunProgram, SavesTheGameStateOnTheWayAndWhenTheRunEnds) {
  TempDir game, out;
  testsupport::WriteMinimalGame(game.path(), "[StoryRun]\nFullPackageFlag=1\n");
  std::string state = (out.path() / "state.lsd").string(), early = (out.path() / "early.lsd").string();
  EXPECT_EQ(
      RunStoryRun("--headless --game " + game.str() + " --frames 22 --state-at 5:" + early + " --save-state " + state),
      0);
  EXPECT_EQ(testsupport::ReadFile(state).substr(0, 12), "\x0BLcfSaveData");
  EXPECT_EQ(testsupport::ReadFile(early).substr(0, 12), "\x0BLcfSaveData");
}

TEST(StoryRunProgram, HelpVersionAndBadOptions) {
  EXPECT_EQ(RunStoryRun("--help"), 0);
  EXPECT_EQ(RunStoryRun("--version"), 0);
  // --frames with no value and an unknown option are both usage errors, exit code 2.
  EXPECT_EQ(RunStoryRun("--frames"), 2);
  EXPECT_EQ(RunStoryRun("--no-such-option"), 2);
}

TEST(StoryRunProgram, HelpGivesTheReadmesOptionsAndKeysOneALine) {
  TempDir out;
  const std::string help = (out.path() / "help.txt").string();
  const std::string command = (testsupport::BinaryDir() / "storyrun").string() + " --help >'" + help + "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string text = testsupport::ReadFile(help);
  const platform::TUsage usage =
      platform::ReadUsage(testsupport::ReadFile(testsupport::SourceDir() / "README.md"), "storyrun");
  ASSERT_FALSE(usage.options.empty());
  // The whole help must equal what the README's tables give, so changing the README changes the
  // expected text.
  EXPECT_EQ(text, usage.HelpText());
  // Every row of the README's tables is a line of its own.
  for (const auto& rows : {usage.options, usage.keys})
    for (const auto& [name, meaning] : rows) {
      // Each row must start a line, indented by two spaces; at + 3 + name.size() is just past the
      // newline, the indent and the name.
      const size_t at = text.find("\n  " + name + " ");
      ASSERT_NE(at, std::string::npos) << name;
      // After the padding is skipped, the next meaning.size() + 1 characters must be the meaning
      // and a newline, so no row wraps or shares a line.
      EXPECT_EQ(text.substr(text.find_first_not_of(' ', at + 3 + name.size()), meaning.size() + 1), meaning + "\n")
          << name;
    }
}

TEST(StoryRunProgram, EveryOptionTheReadmeDocumentsIsUnderstood) {
  const platform::TUsage usage =
      platform::ReadUsage(testsupport::ReadFile(testsupport::SourceDir() / "README.md"), "storyrun");
  ASSERT_FALSE(usage.options.empty());
  for (const auto& [cell, meaning] : usage.options) {
    // "--window, --fullscreen" names two; "--screenshot N:FILE.png" takes a value, N a number.
    for (size_t start = 0; start < cell.size();) {
      // Splits the cell at ", ": for "--window, --fullscreen" the comma is at 8, giving
      // "--window", and start 10 then gives "--fullscreen".
      const size_t comma = cell.find(", ", start);
      const std::string option = cell.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      start = comma == std::string::npos ? cell.size() : comma + 2;
      std::vector<std::string> args;
      const size_t space = option.find(' ');
      args.push_back(option.substr(0, space));
      if (space != std::string::npos) {
        std::string value = option.substr(space + 1);
        // Only an N standing alone between the start, colons or the end becomes 1: "N:FILE.png"
        // turns into "1:FILE.png", while an N inside a longer word stays.
        for (size_t n = value.find('N'); n != std::string::npos; n = value.find('N', n + 1))
          if ((n == 0 || value[n - 1] == ':') && (n + 1 == value.size() || value[n + 1] == ':')) value[n] = '1';
        args.push_back(value);
      }
      try {
        // Each option is parsed on its own, with its value as a second argument.
        app::ParseRunOptions(args);
      } catch (const std::invalid_argument& e) {
        // A placeholder is not always a value the option takes ("DATE"):
        // only an option the parser does not know is a fault here.
        EXPECT_EQ(std::string(e.what()).find("unknown option"), std::string::npos) << option << ": " << e.what();
      }
    }
  }
}

}  // namespace
