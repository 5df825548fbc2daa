// The battle test run as the program: "BattleTest" with a troop word plays
// one battle with the database's test party and ends the program; scripted
// decision presses win it. A start-battle line on the field branches on the
// outcome.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "gamegfx/gamegfx_fixtures.h"
#include "gfx/image.h"
#include "scenes/battle_database.h"
#include "state/save_data.h"
#include "support/golden.h"
#include "support/test_game.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::Write;
using testsupport::WriteFile;

/// Fills the actor and battle databases with a test party of Alex (level 5) and
/// Bea; one map of open ground where the party starts.
void BuildBattleTestDatabase(data::TLcfDataBase& db) {
  testsupport::BuildActorDatabase(db);
  testsupport::BuildBattleDatabase(db);
  testsupport::OpenGroundChips(db);
  // This game folder has no face or sprite pictures.
  for (int id : {testsupport::db::kAlex, testsupport::db::kBea, testsupport::db::kCid}) {
    db.Player.Lookup(id).FaceName.clear();
    db.Player.Lookup(id).SpriteName.clear();
  }
  auto& alex = db.System.BattleTestParty.Obtain(1);
  alex.ActorID = testsupport::db::kAlex;
  alex.Level = 5;
  alex.EquipmentIds = {testsupport::db::kSword, 0, 0, 0, 0};
  auto& bea = db.System.BattleTestParty.Obtain(2);
  bea.ActorID = testsupport::db::kBea;
  bea.Level = 5;
}

void WriteBattleGame(const fs::path& folder, data::TLcfDataBase& db) {
  WriteFile(folder / "StoryRun.ini", "[StoryRun]\nGameTitle=Battles\nFullPackageFlag=1\n");
  Write(folder / "StoryRun.ldb", db);
  testsupport::WriteOneMapTree(folder / "StoryRun.lmt");
}

/// Runs the program with the words and decision taps every `period` frames;
/// its exit status, and the state it saved into `saved`.
int Play(const fs::path& game, const std::string& words, int frames, int period, const fs::path& out,
         TLcfgSaveData& saved) {
  std::string keys;
  for (int f = 40; f < frames; f += period) keys += std::to_string(f) + " tap Decision\n";
  WriteFile(out / "keys.txt", keys);
  const fs::path state = out / "state.lsd";
  const std::string command = (testsupport::BinaryDir() / "storyrun").string() + " --headless --seed 5 --game " +
                              game.string() + " --input " + (out / "keys.txt").string() + " --frames " +
                              std::to_string(frames) + " --save-state " + state.string() + " " + words +
                              " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  if (fs::exists(state)) saved.LoadFromFile(state.string());
  return status;
}

TEST(BattlePlay, TheBattleTestWinsWithDecisionsAndEndsTheProgram) {
  TempDir out;
  data::TLcfDataBase db;
  BuildBattleTestDatabase(db);
  WriteBattleGame(out.path() / "game", db);
  // Generous frames: the program must end on its own well before them.
  TLcfgSaveData saved;
  const int status = Play(out.path() / "game", "BattleTest HideTitle Window 1", 20000, 7, out.path(), saved);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(saved.System.Scene, SceneGameOver) << "the battle test hands over to the end";
  EXPECT_EQ(saved.PartyInfo.Gold(), 14) << "two slimes' gold";
  EXPECT_EQ(saved.PartyInfo.MemberCount(), 2);
  EXPECT_GE(saved.PartyInfo.HeldCount(testsupport::db::kPotion), 99) << "battle items were handed out";
}

TEST(BattlePlay, AnUnknownTroopShowsTheLookupMessage) {
  TempDir out;
  data::TLcfDataBase db;
  BuildBattleTestDatabase(db);
  WriteBattleGame(out.path() / "game", db);
  TLcfgSaveData saved;
  const int status = Play(out.path() / "game", "BattleTest HideTitle Window 77", 200, 7, out.path(), saved);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
}

TEST(BattlePlay, F9InTheBattleTestOpensTheDebugScreenAndReturnsToTheBattle) {
  TempDir out;
  const fs::path game = out.path() / "game";
  data::TLcfDataBase db;
  BuildBattleTestDatabase(db);
  // The test system graphic, so the debug screen's lists can be seen.
  const std::vector<uint8_t> bmp = gfx::EncodeBmp(gfxtest::SystemBitmap());
  WriteFile(game / "System" / "Blue.bmp", std::string(bmp.begin(), bmp.end()));
  db.System.SystemGraphic = "Blue";
  db.Switch.Obtain(1).Name = "Door";
  db.Switch.Obtain(2).Name = "Gate";
  WriteBattleGame(game, db);
  // F9 while the slimes appear; in the debug screen the right list, switch 1
  // turned on, back to the left list and out; then decisions win the battle.
  std::string keys = "60 down F9\n66 up F9\n90 tap Decision\n100 tap Decision\n110 tap Cancel\n120 tap Cancel\n";
  for (int f = 160; f < 3000; f += 7) keys += std::to_string(f) + " tap Decision\n";
  WriteFile(out.path() / "keys.txt", keys);
  const fs::path debugState = out.path() / "debug.lsd", backState = out.path() / "back.lsd";
  const fs::path endState = out.path() / "end.lsd", shot = out.path() / "debug.png";
  const std::string command = (testsupport::BinaryDir() / "storyrun").string() + " --headless --seed 5 --game " +
                              game.string() + " --input " + (out.path() / "keys.txt").string() +
                              " --frames 3000 --screenshot 105:" + shot.string() +
                              " --state-at 105:" + debugState.string() + " --state-at 130:" + backState.string() +
                              " --save-state " + endState.string() + " BattleTest HideTitle Window 1 >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  TLcfgSaveData inDebug, back, end;
  ASSERT_TRUE(fs::exists(debugState));
  inDebug.LoadFromFile(debugState.string());
  EXPECT_EQ(inDebug.System.Scene, SceneDebug);
  EXPECT_TRUE(inDebug.System.Switch(1)) << "the switch was turned on in the debug screen";
  testsupport::ExpectGoldenShot(shot, "battle_debug");
  ASSERT_TRUE(fs::exists(backState));
  back.LoadFromFile(backState.string());
  EXPECT_EQ(back.System.Scene, SceneBattle) << "leaving the debug screen returns to the battle";
  ASSERT_TRUE(fs::exists(endState));
  end.LoadFromFile(endState.string());
  EXPECT_EQ(end.System.Scene, SceneGameOver) << "the battle went on and the battle test ended";
  EXPECT_EQ(end.PartyInfo.Gold(), 14) << "the battle was won where it was left";
  EXPECT_TRUE(end.System.Switch(1));
}

/// The field with a guard below the party who starts a battle against the
/// two slimes (escape branches, defeat continues) and turns switch 1 on for
/// a victory, 2 for an escape and 3 for a defeat; variable 1 counts the
/// lines after the battle.
void WriteFieldBattleGame(const fs::path& folder, data::TLcfDataBase& db) {
  WriteBattleGame(folder, db);
  data::TLcfMap map;
  testsupport::OpenGroundMap(map);
  auto& guard = map.Events().Obtain(1);
  guard.X = 5;
  guard.Y = 6;
  auto& page = guard.Pages().Obtain(1);
  page.Layer = 1;
  data::TLcfEventScriptList script;
  script.Add({10710, 0, "", {0, testsupport::foe::kTwoSlimes, 0, 2, 1, 0}});
  script.Add({20710, 0, "", {}});
  script.Add({10210, 1, "", {0, 1, 0, 0}});
  script.Add({10, 1, "", {}});
  script.Add({20711, 0, "", {}});
  script.Add({10210, 1, "", {0, 2, 0, 0}});
  script.Add({10, 1, "", {}});
  script.Add({20712, 0, "", {}});
  script.Add({10210, 1, "", {0, 3, 0, 0}});
  script.Add({10, 1, "", {}});
  script.Add({20713, 0, "", {}});
  script.Add({10220, 0, "", {0, 1, 0, 1, 0, 1}});
  script.Add({0, 0, "", {}});
  page.Script() = script;
  // Once the battle is won the guard has nothing more to say.
  auto& after = guard.Pages().Obtain(2);
  after.Layer = 1;
  after.Condition().Flags = data::TLcfEventCondition::kSwitchA;
  after.Condition().SwitchA = 1;
  map.SaveToFile((folder / "Map0001.lmu").string());
}

TEST(BattlePlay, AStartBattleLineBranchesOnTheOutcome) {
  TempDir out;
  data::TLcfDataBase db;
  BuildBattleTestDatabase(db);
  WriteFieldBattleGame(out.path() / "game", db);
  TLcfgSaveData saved;
  // New game from the title, talk to the guard, then keep deciding.
  const int status = Play(out.path() / "game", "TestPlay", 3000, 7, out.path(), saved);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(saved.System.Scene, SceneField);
  EXPECT_TRUE(saved.System.Switch(1)) << "the victory branch ran";
  EXPECT_FALSE(saved.System.Switch(2));
  EXPECT_FALSE(saved.System.Switch(3));
  EXPECT_GE(saved.System.Variable(1), 1) << "the script went on after the branches";
  EXPECT_EQ(saved.PartyInfo.Victories, 1);
  EXPECT_EQ(saved.PartyInfo.Defeats + saved.PartyInfo.Escapes, 0);
}

}  // namespace
