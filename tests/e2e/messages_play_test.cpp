// A villager who says something: the headless program talks to it with the
// decision key, closes its message with the key, and the switch after the
// message is set only then.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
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

/// One map of open ground; the party starts at (5, 5) facing down, the
/// villager stands below it: "Hello!" / "Nice day." then switch 5 on.
void WriteMessageGame(const fs::path& folder) {
  WriteFile(folder / "StoryRun.ini", "[StoryRun]\nGameTitle=Messages\nFullPackageFlag=1\n");
  data::TLcfDataBase db;
  testsupport::OpenGroundChips(db);
  Write(folder / "StoryRun.ldb", db);

  testsupport::WriteOneMapTree(folder / "StoryRun.lmt");

  data::TLcfMap map;
  testsupport::OpenGroundMap(map);
  auto& villager = map.Events().Obtain(1);
  villager.X = 5;
  villager.Y = 6;
  auto& talk = villager.Pages().Obtain(1);
  talk.Layer = 1;
  data::TLcfEventScriptList script;
  script.Add({10110, 0, "Hello!", {}});
  script.Add({20110, 0, "Nice day.", {}});
  script.Add({10210, 0, "", {0, 5, 0, 0}});
  script.Add({0, 0, "", {}});
  talk.Script() = script;
  map.SaveToFile((folder / "Map0001.lmu").string());
}

/// New game from the title in test play, then the keys; the switch afterwards.
bool SwitchAfter(const std::string& keys, int frames) {
  TempDir out;
  const fs::path game = out.path() / "game";
  WriteMessageGame(game);
  WriteFile(out.path() / "keys.txt", "100 tap Decision\n" + keys);
  const fs::path state = out.path() / "state.lsd";
  const std::string command = (testsupport::BinaryDir() / "storyrun").string() + " --headless --seed 3 --game " +
                              game.string() + " --input " + (out.path() / "keys.txt").string() + " --frames " +
                              std::to_string(frames) + " --save-state " + state.string() + " TestPlay >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  TLcfgSaveData saved;
  saved.LoadFromFile(state.string());
  EXPECT_EQ(saved.System.Scene, SceneField);
  return saved.System.Switch(5) != 0;
}

TEST(MessagesPlay, TheSwitchAfterAMessageIsSetOnceTheKeyClosesIt) {
  EXPECT_TRUE(SwitchAfter("300 tap Decision\n400 tap Decision\n", 480));
}

TEST(MessagesPlay, WhileTheMessageWaitsForItsKeyTheScriptWaits) {
  EXPECT_FALSE(SwitchAfter("300 tap Decision\n", 480));
}

}  // namespace
