// A small game with living events, played by the storyrun program headless
// with scripted keys; the state it leaves behind shows what the scripts did.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "state/party.h"
#include "state/save_data.h"
#include "support/test_game.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Line;
using testsupport::Script;
using testsupport::TempDir;
using testsupport::Write;
using testsupport::WriteFile;

/// switch[id] := on; variable[id] := value; variable[id] += value.
data::TLcfEventScriptLine SwitchOn(int id) { return Line(10210, {0, id, 0, 0}); }
data::TLcfEventScriptLine SetVariable(int id, int value) { return Line(10220, {0, id, 0, 0, 0, value}); }
data::TLcfEventScriptLine AddVariable(int id, int value) { return Line(10220, {0, id, 0, 1, 0, value}); }

/// One 20 × 15 map of open ground. On it: an opening scene that runs by
/// itself until its switch is on, and a villager below the party's start who
/// answers the decision key. A parallel common event counts frames while the
/// opening's switch is on.
void WriteEventGame(const fs::path& folder) {
  WriteFile(folder / "StoryRun.ini", "[StoryRun]\nGameTitle=Events\nFullPackageFlag=1\n");

  data::TLcfDataBase db;
  testsupport::OpenGroundChips(db);
  auto& counter = db.CommonEvent.Obtain(1);
  counter.Trigger = 4;
  counter.SwitchFlag = 1;
  counter.SwitchID = 1;
  counter.Script() = Script({AddVariable(2, 1)});
  Write(folder / "StoryRun.ldb", db);

  testsupport::WriteOneMapTree(folder / "StoryRun.lmt");

  data::TLcfMap map;
  testsupport::OpenGroundMap(map);
  auto& opening = map.Events().Obtain(1);
  opening.X = 2;
  opening.Y = 2;
  auto& autorun = opening.Pages().Obtain(1);
  autorun.Trigger = 3;
  autorun.Script() = Script({SwitchOn(1), AddVariable(1, 7)});
  auto& done = opening.Pages().Obtain(2);
  done.Condition().Flags = data::TLcfEventCondition::kSwitchA;
  done.Condition().SwitchA = 1;
  done.Script() = Script({SetVariable(1, 99)});  // an action-key page nobody reaches
  auto& villager = map.Events().Obtain(2);
  villager.X = 5;
  villager.Y = 6;
  auto& talk = villager.Pages().Obtain(1);
  talk.Layer = 1;
  talk.Script() = Script({AddVariable(3, 42)});
  map.SaveToFile((folder / "Map0001.lmu").string());
}

struct Played {
  int code = -1;
  TLcfgSaveData state;
};

/// New game from the title in test play, then the keys of `script`.
void Play(Played& run, const std::string& script, int frames) {
  TempDir out;
  const fs::path game = out.path() / "game";
  WriteEventGame(game);
  WriteFile(out.path() / "keys.txt", "100 tap Decision\n" + script);
  const fs::path state = out.path() / "state.lsd";
  const std::string command = (testsupport::BinaryDir() / "storyrun").string() + " --headless --seed 3 --game " +
                              game.string() + " --input " + (out.path() / "keys.txt").string() + " --frames " +
                              std::to_string(frames) + " --save-state " + state.string() + " TestPlay >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (run.code == 0) run.state.LoadFromFile(state.string());
}

TEST(EventsPlay, TheOpeningRunsOnceTheVillagerAnswersTheKeyAndTheCounterRuns) {
  Played run;
  Play(run, "300 tap Decision\n", 360);
  ASSERT_EQ(run.code, 0);
  const TLcfgSystem& system = run.state.System;
  EXPECT_EQ(system.Scene, SceneField);
  EXPECT_TRUE(system.Switch(1));
  EXPECT_EQ(system.Variable(1), 7) << "the opening ran once and then its page changed";
  EXPECT_EQ(system.Variable(3), 42) << "the villager answered the decision key";
  // The counter runs once a frame from the frame after the opening.
  EXPECT_GT(system.Variable(2), 60);
  EXPECT_LT(system.Variable(2), 300);
}

TEST(EventsPlay, WithoutTheKeyTheVillagerStaysSilent) {
  Played run;
  Play(run, "", 360);
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(run.state.System.Variable(1), 7);
  EXPECT_EQ(run.state.System.Variable(3), 0);
}

}  // namespace
