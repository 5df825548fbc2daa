// The storyrun program itself, run headless as a user or a tool would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/test_game.h"
#include "support/test_paths.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

int RunStoryRun(const std::string& args) {
  std::string exe = (testsupport::BinaryDir() / "storyrun").string();
  std::string command = exe + " " + args + " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StoryRunProgram, HeadlessRunTakesScreenshotsAndEndsNormally) {
  TempDir game, out;
  testsupport::WriteMinimalGame(game.path(), "[StoryRun]\nFullPackageFlag=1\n");
  std::string shot = (out.path() / "shot.png").string();
  EXPECT_EQ(RunStoryRun("--headless --game " + game.str() + " --frames 30 --seed 1 --screenshot 25:" + shot), 0);
  std::string png = testsupport::ReadFile(shot);
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(StoryRunProgram, SavesTheGameStateWhenTheRunEnds) {
  TempDir game, out;
  testsupport::WriteMinimalGame(game.path(), "[StoryRun]\nFullPackageFlag=1\n");
  std::string state = (out.path() / "state.lsd").string();
  EXPECT_EQ(RunStoryRun("--headless --game " + game.str() + " --frames 22 --save-state " + state), 0);
  EXPECT_EQ(testsupport::ReadFile(state).substr(0, 12), "\x0BLcfSaveData");
}

TEST(StoryRunProgram, HelpVersionAndBadOptions) {
  EXPECT_EQ(RunStoryRun("--help"), 0);
  EXPECT_EQ(RunStoryRun("--version"), 0);
  EXPECT_EQ(RunStoryRun("--frames"), 2);
  EXPECT_EQ(RunStoryRun("--no-such-option"), 2);
}

}  // namespace
