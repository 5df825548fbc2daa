// A two-map game whose opening script sets the teleport and escape
// destinations, teleports the party to the second map and changes that map,
// played by the storyrun program headless; the state it leaves behind
// shows where everything went.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/save_data.h"
#include "state/teleport.h"
#include "support/test_game.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Line;
using testsupport::Script;
using testsupport::TempDir;
using testsupport::Write;
using testsupport::WriteFile;

void OpenGround(data::TLcfMap& map, int w, int h) {
  map.SetSize(w, h);
  map.Lower().Fill();
  for (auto& c : map.Lower().Cells()) c = 5000;
  for (auto& c : map.Upper().Cells()) c = 10000;
}

/// Map 1: an opening that runs by itself until switch 1 is on. Map 2: a
/// stone (event 1, below the party) the opening pushes two tiles along a
/// route, and a parallel event that counts the frames spent there.
void WriteMapGame(const fs::path& folder) {
  WriteFile(folder / "StoryRun.ini", "[StoryRun]\nGameTitle=Maps\nFullPackageFlag=1\n");
  data::TLcfDataBase db;
  for (int id : {1, 2}) {
    auto& chips = db.ChipSet.Obtain(id);
    chips.Lower[static_cast<size_t>(data::TileTableIndex(5000))] = 0x0F;
    chips.Lower[static_cast<size_t>(data::TileTableIndex(5003))] = 0x0F;
    chips.Upper[0] = 0x1F;
  }
  Write(folder / "StoryRun.ldb", db);

  data::TLcfMapTree tree;
  tree.Obtain(0);
  tree.Obtain(1).ParentID = 0;
  tree.Obtain(2).ParentID = 0;
  tree.StartPosition().PartyStart = {1, 5, 5};
  Write(folder / "StoryRun.lmt", tree);

  data::TLcfMap first;
  OpenGround(first, 20, 15);
  auto& opening = first.Events().Obtain(1);
  opening.X = 2;
  opening.Y = 2;
  auto& autorun = opening.Pages().Obtain(1);
  autorun.Trigger = 3;
  autorun.Script() = Script({
      Line(11810, {0, 2, 3, 3, 0, 0}),  // a teleport place on map 2
      Line(11830, {1, 5, 5, 0, 0}),     // the escape point on map 1
      Line(10210, {0, 1, 0, 0}),        // switch 1 on: the opening ends
      Line(10810, {2, 4, 6}),           // teleport to map 2
      Line(10820, {1, 2, 3}),           // where the party is now
      Line(11750, {0, 0, 3}),           // open ground becomes swamp
      Line(11710, {2}),                 // another chipset
      Line(11330, {1, 8, 0, 0, 1, 1}),  // the stone two tiles right
      Line(11340, {}),                  // until it stands still
      Line(10920, {0, 4, 2, 4}),        // who stands where it went
  });
  auto& done = opening.Pages().Obtain(2);
  done.Condition().Flags = data::TLcfEventCondition::kSwitchA;
  done.Condition().SwitchA = 1;
  first.SaveToFile((folder / "Map0001.lmu").string());

  data::TLcfMap second;
  OpenGround(second, 12, 10);
  auto& stone = second.Events().Obtain(1);
  stone.X = 2;
  stone.Y = 2;
  stone.Pages().Obtain(1).Layer = 0;
  auto& counter = second.Events().Obtain(2);
  counter.X = 9;
  counter.Y = 9;
  auto& parallel = counter.Pages().Obtain(1);
  parallel.Trigger = 4;
  parallel.Script() = Script({Line(10220, {0, 6, 0, 1, 0, 1})});
  second.SaveToFile((folder / "Map0002.lmu").string());
}

TEST(MapPlay, TheOpeningTeleportsThePartyAndChangesTheNewMap) {
  TempDir out;
  const fs::path game = out.path() / "game";
  WriteMapGame(game);
  WriteFile(out.path() / "keys.txt", "100 tap Decision\n");
  const fs::path saved = out.path() / "state.lsd";
  const std::string command = (testsupport::BinaryDir() / "storyrun").string() + " --headless --seed 3 --game " +
                              game.string() + " --input " + (out.path() / "keys.txt").string() +
                              " --frames 400 --save-state " + saved.string() + " TestPlay >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  TLcfgSaveData state;
  state.LoadFromFile(saved.string());

  const TLcfgSystem& system = state.System;
  EXPECT_EQ(system.Scene, SceneField);
  EXPECT_EQ(system.Variable(1), 2) << "the script went on after the teleport";
  EXPECT_EQ(system.Variable(2), 4);
  EXPECT_EQ(system.Variable(3), 6);
  EXPECT_EQ(system.Variable(4), 1) << "the stone stands at the end of its route";
  EXPECT_GT(system.Variable(6), 60) << "map 2's parallel event runs";

  const auto& party = *static_cast<TLcfgParty*>(state.RecordAt(TLcfgSaveData::ChunkParty));
  EXPECT_EQ(party.MapId, 2);
  EXPECT_EQ(party.X, 4);
  EXPECT_EQ(party.Y, 6);

  const auto& map = *static_cast<TLcfgMap*>(state.RecordAt(TLcfgSaveData::ChunkMap));
  EXPECT_EQ(map.ChipSetOverride, 2);
  EXPECT_EQ(map.LowerTileMap[0], 3);
  ASSERT_NE(map.Events().Find(1), nullptr);
  EXPECT_EQ(map.Events().Find(1)->X, 4);
  EXPECT_FALSE(map.Events().Find(1)->ForcedRouteActive);

  const auto& teleports = *static_cast<TLcfgTeleport*>(state.ListAt(TLcfgSaveData::ChunkTeleport));
  ASSERT_EQ(teleports.Count(), 2);
  EXPECT_EQ(teleports.ItemAt(0)->TargetMap, 1);
  EXPECT_EQ(teleports.ItemAt(1)->ID, 2);
  EXPECT_EQ(teleports.ItemAt(1)->TargetX, 3);
}

}  // namespace
