// The demo game played by the storyrun program, headless, with scripted keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "data/map_tree.h"
#include "state/party.h"
#include "state/save_data.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFile;

struct DemoRun {
  int code = -1;
  TempDir out;
  fs::path shot(int frame) const { return out.path() / ("f" + std::to_string(frame) + ".png"); }
  fs::path state() const { return out.path() / "state.lsd"; }
};

/// Runs the demo (copied, so saves never touch the build tree) with a key script.
void Play(DemoRun& run, const std::string& keys, int frames, std::vector<int> shots, const std::string& words = "") {
  fs::path demo = testsupport::BinaryDir() / "games" / "demo";
  fs::path game = run.out.path() / "game";
  fs::copy(demo, game, fs::copy_options::recursive);
  WriteFile(run.out.path() / "keys.txt", keys);
  std::string command = (testsupport::BinaryDir() / "storyrun").string() + " --headless --seed 7 --game " +
                        game.string() + " --input " + (run.out.path() / "keys.txt").string() + " --frames " +
                        std::to_string(frames) + " --save-state " + run.state().string();
  for (int f : shots) command += " --screenshot " + std::to_string(f) + ":" + run.shot(f).string();
  command += " " + words + " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Mean brightness of a screenshot's raw PNG bytes is not available without a
/// decoder; what matters here is that the frame was taken and differs.
std::string Shot(const DemoRun& run, int frame) { return testsupport::ReadFile(run.shot(frame)); }

TEST(DemoPlay, TheVillageLivesTheOpeningRunsOnceAndTheDayClockBringsTheNight) {
  // New game at frame 100, the opening closed by the key; the clock then counts
  // about 2,650 frames, into the night.
  DemoRun run;
  Play(run, "100 tap Decision\n240 tap Decision\n", 2900, {}, "TestPlay");
  ASSERT_EQ(run.code, 0);
  TLcfgSaveData saved;
  saved.LoadFromFile(run.state().string());
  EXPECT_EQ(saved.System.Scene, SceneField);
  EXPECT_EQ(saved.System.Switch(2), 1) << "the opening ran";
  EXPECT_EQ(saved.System.Switch(1), 0) << "nobody talked to the elder";
  EXPECT_EQ(saved.System.Switch(3), 0) << "the flower's gold is still there";
  const int clock = saved.System.Variable(1);
  EXPECT_GE(clock, 2400);
  EXPECT_LT(clock, 2900) << "the clock ticks once a frame, from the opening on";
  EXPECT_EQ(saved.System.Switch(4), 1) << "night follows the clock";
  EXPECT_EQ(saved.PartyInfo.Gold(), 0);
}

TEST(DemoPlay, LogosTitleAndNewGameReachTheStartPosition) {
  // Logos take about 430 frames; the title then waits for new game.
  DemoRun run;
  Play(run, "500 tap Decision\n", 700, {60, 480, 690});
  ASSERT_EQ(run.code, 0);
  EXPECT_GT(Shot(run, 60).size(), 100u);
  EXPECT_NE(Shot(run, 480), Shot(run, 690));

  TLcfgSaveData saved;
  saved.LoadFromFile(run.state().string());
  EXPECT_EQ(saved.System.Scene, SceneField);
  data::TLcfMapTree tree;
  tree.LoadFromFile((testsupport::BinaryDir() / "games" / "demo" / "StoryRun.lmt").string());
  auto* party = dynamic_cast<TLcfgParty*>(saved.RecordAt(TLcfgSaveData::ChunkParty));
  ASSERT_NE(party, nullptr);
  EXPECT_EQ(party->MapId, tree.StartPosition().Party().MapID);
  EXPECT_EQ(party->X, tree.StartPosition().Party().X);
  EXPECT_EQ(party->Y, tree.StartPosition().Party().Y);
}

TEST(DemoPlay, AWalkMovesTheParty) {
  DemoRun run;
  // Test play skips the logos; the title is ready by frame 100.
  Play(run, "100 tap Decision\n240 tap Decision\n250 down Left\n300 up Left\n", 360, {}, "TestPlay");
  ASSERT_EQ(run.code, 0);
  TLcfgSaveData saved;
  saved.LoadFromFile(run.state().string());
  data::TLcfMapTree tree;
  tree.LoadFromFile((testsupport::BinaryDir() / "games" / "demo" / "StoryRun.lmt").string());
  auto* party = dynamic_cast<TLcfgParty*>(saved.RecordAt(TLcfgSaveData::ChunkParty));
  ASSERT_NE(party, nullptr);
  EXPECT_LT(party->X, tree.StartPosition().Party().X);
  EXPECT_EQ(party->Y, tree.StartPosition().Party().Y);
}

TEST(DemoPlay, ContinueWithoutSavesStaysAndQuitEndsCleanly) {
  DemoRun run;
  // Down to continue (buzzer, stays on the title), down to quit.
  Play(run, "100 tap Down\n110 tap Decision\n130 tap Down\n140 tap Decision\n", 600, {125, 600}, "TestPlay");
  EXPECT_EQ(run.code, 0);
  TLcfgSaveData saved;
  saved.LoadFromFile(run.state().string());
  EXPECT_EQ(saved.System.Scene, SceneTitle);
  // Still on the title after continue; the game ended long before frame 600.
  EXPECT_FALSE(Shot(run, 125).empty());
  EXPECT_FALSE(fs::exists(run.shot(600)));
}

TEST(DemoPlay, TheTestBattleAgainstSlimesAndABatIsWonWithTheDecisionKey) {
  DemoRun run;
  std::string keys;
  for (int f = 60; f < 6000; f += 9) keys += std::to_string(f) + " tap Decision\n";
  Play(run, keys, 6000, {150}, "BattleTest HideTitle Window 3");
  ASSERT_EQ(run.code, 0);
  EXPECT_GT(Shot(run, 150).size(), 1000u) << "the enemies on the meadow";
  TLcfgSaveData saved;
  saved.LoadFromFile(run.state().string());
  EXPECT_EQ(saved.System.Scene, SceneGameOver) << "the battle test ended by itself";
  EXPECT_GE(saved.PartyInfo.Gold(), 10) << "both enemies' gold";
}

}  // namespace
