// The program's own game state, with every record any layer installs in it,
// names its fields after their members (data/field_names.h).
#include <gtest/gtest.h>

#include "app/startup.h"
#include "data/field_names.h"
#include "platform/headless/headless.h"
#include "shell/globals.h"
#include "state/save_data.h"
#include "support/test_game.h"

namespace {

// A scene that draws nothing and, on update, fills the shared report from the game's save data.
class TWalkingScene final : public TLcfScene {
 public:
  explicit TWalkingScene(data::TFieldNameReport& report) : report_(report) {}
  void Update() override {
    // The check runs only while the report holds no classes and save data exists, so frames before
    // the save data appears do nothing.
    if (report_.Classes.empty() && state::State().SaveData) data::CheckFieldNames(*state::State().SaveData, report_);
  }
  void Draw() override {}

 private:
  // Held by reference: the report must outlive the scene.
  data::TFieldNameReport& report_;
};

TEST(GameStateNames, EveryRecordOfTheRunningGameFollowsTheRule) {
  testsupport::TempDir folder;
  testsupport::WriteMinimalGame(folder.path(), "[StoryRun]\nGameTitle=Test\nFullPackageFlag=1\n");
  platform::Platform platform = platform::headless::MakeHeadlessPlatform();
  data::TFieldNameReport report;
  app::TRunOptions options = app::ParseRunOptions({"--headless", "--frames", "22"});
  // The factory ignores its argument and gives each scene the same report; 0 is the expected
  // result of the run.
  EXPECT_EQ(
      app::RunStoryRun(platform, options, folder.str(), [&](int) { return std::make_unique<TWalkingScene>(report); }),
      0);
  shell::ResetShellGlobals();
  // More than five classes shows the check reached real records.
  EXPECT_GT(report.Classes.size(), 5u);
  // Each fault is its own failure, so every one is listed.
  for (const std::string& fault : report.Faults) ADD_FAILURE() << fault;
}

}  // namespace
