// Map commands on the field's state: vehicles, placing and swapping
// characters, move routes and waiting for them, the terrain and event-ID
// queries, the view's pan, flashes, the map's changes through a save and a
// load, and the teleport and escape destinations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_world.h"
#include "state/teleport.h"

namespace {

using testsupport::kGrass;
using testsupport::kSwamp;
using testsupport::kWater;
using testsupport::MakeScript;
using testsupport::ScriptWorld;
using testsupport::SetVar;
using testsupport::TLine;

// Move-route bytes.
constexpr int kRight = 1;
// The sprite-change move command, whose operands include a name length followed by the name's
// bytes.
constexpr int kChangeSprite = 34;

// MapWorld records each warning line, so the tests can check that a refused placement warns
// exactly once.
struct MapWorld : ScriptWorld {
  std::vector<std::string> warnings;
  MapWorld() {
    state::State().Warning = [this](const std::string& line) { warnings.push_back(line); };
  }
  /// The characters' frame, then the foreground interpreter's.
  void FieldFrame() {
    // The characters move before the interpreter updates, so a route or pan that ends in this
    // frame lets the waiting script go on in the same frame, as the pan test checks.
    Tick();
    foreground->UpdateForeground();
  }
  /// The script runs as map event `eventId`'s.
  void RunAs(int eventId, std::initializer_list<TLine> lines) { Run(MakeScript(lines), eventId); }
  /// Only the first line runs, as map event `eventId`'s (the driver would
  /// count the first frame of a wait off at once).
  void StepAs(int eventId, const TLine& line) {
    foreground->Start(eventId, MakeScript({line}));
    // Step runs a single command, so the WaitFrames the command sets can be read before any frame
    // counts it down.
    foreground->Step();
  }
};

TEST(MapCommands, ThePartyBoardsAndLeavesAWatercraft) {
  MapWorld w;
  for (int x = 0; x < 20; ++x)
    for (int y = 6; y < 9; ++y) w.map.Lower().SetCell(x, y, kWater);
  // Rows 6 to 8 are water and the boat waits at (5,6), one tile below the party's (5,5).
  w.vehicle(1).PlaceAt(1, 5, 6);
  w.Run({{10840}});
  EXPECT_EQ(w.party().Vehicle, 1);
  EXPECT_TRUE(w.party().BoardingStep);
  w.Frames(10);
  EXPECT_TRUE(w.party().Aboard);
  EXPECT_EQ(w.party().Y, 6);

  // Facing up, toward land, the party steps off to y 5 and leaves the boat at the shore.
  w.party().MoveDirection = DirUp;
  w.Run({{10840}});
  EXPECT_FALSE(w.party().Aboard);
  EXPECT_EQ(w.party().Vehicle, 0);
  w.Frames(10);
  EXPECT_EQ(w.party().Y, 5);
  EXPECT_EQ(w.vehicle(1).Y, 6) << "the boat stays at the shore";
}

TEST(MapCommands, SetVehicleLocationMovesTheVehicleOrThePartyRidingIt) {
  MapWorld w;
  w.system().SetVariable(1, 3);
  w.system().SetVariable(2, 7);
  w.system().SetVariable(3, 8);
  // Operand n names vehicle n + 1. The second command reads map, x and y from variables 1, 2 and
  // 3, which gives map 3 at (7,8).
  w.Run({{10850, 0, {1, 0, 4, 11, 12}}, {10850, 0, {2, 1, 1, 2, 3}}, {10850, 0, {3, 0, 1, 1, 1}}});
  EXPECT_EQ(w.vehicle(2).MapId, 4) << "a vehicle may stand on another map";
  EXPECT_EQ(w.vehicle(2).X, 11);
  EXPECT_EQ(w.vehicle(2).Y, 12);
  EXPECT_EQ(w.vehicle(3).MapId, 3);
  EXPECT_EQ(w.vehicle(3).X, 7);
  EXPECT_EQ(w.vehicle(3).Y, 8);

  // Riding the boat: the party moves on its map, and the boat with it.
  w.vehicle(1).PlaceAt(1, 5, 5);
  w.party().Vehicle = 1;
  w.party().Aboard = 1;
  w.Run({{10850, 0, {0, 0, 1, 9, 4}}});
  EXPECT_EQ(w.party().X, 9);
  EXPECT_EQ(w.party().Y, 4);
  EXPECT_EQ(w.vehicle(1).X, 9);
  EXPECT_EQ(w.vehicle(1).Y, 4);
  // Outside the map the party stays where it is.
  w.Run({{10850, 0, {0, 0, 1, 20, 4}}});
  EXPECT_EQ(w.party().X, 9);
  EXPECT_EQ(w.warnings.size(), 1u);
}

TEST(MapCommands, EventsAreSetAndSwappedWithBothPlacesReadFirst) {
  MapWorld w;
  w.system().SetVariable(1, 12);
  w.system().SetVariable(2, 13);
  w.RunAs(2, {{10860, 0, {1, 0, 9, 9}}, {10860, 0, {10005, 1, 1, 2}}, {10870, 0, {1, 10001}}});
  EXPECT_EQ(w.runtime().Events().ItemById(2).X, 12);
  EXPECT_EQ(w.runtime().Events().ItemById(2).Y, 13);
  EXPECT_EQ(w.runtime().Events().ItemById(1).X, 5) << "event 1 took the party's place";
  EXPECT_EQ(w.runtime().Events().ItemById(1).Y, 5);
  EXPECT_EQ(w.runtime().Events().ItemById(1).MapId, 0) << "map events keep map 0";
  EXPECT_EQ(w.party().X, 9);
  EXPECT_EQ(w.party().Y, 9);
  EXPECT_EQ(w.party().MapId, 1);

  // The party is kept on its map.
  w.Run({{10860, 0, {10001, 0, -1, 3}}});
  EXPECT_EQ(w.party().X, 9);
  ASSERT_EQ(w.warnings.size(), 1u);
}

TEST(MapCommands, ARouteRunsAndTheScriptWaitsForAllMoves) {
  MapWorld w;
  w.Run({{11330, 0, {3, 8, 0, 0, kRight, kRight}}, {11340}, SetVar(1, 1)});
  EXPECT_TRUE(w.runtime().Events().ItemById(3).ForcedRouteActive);
  EXPECT_EQ(w.var(1), 0);
  int frames = 0;
  // The 200-frame cap keeps the test from looping forever if the wait never ends.
  while (w.var(1) == 0 && frames < 200) {
    w.FieldFrame();
    ++frames;
  }
  EXPECT_EQ(w.var(1), 1);
  EXPECT_EQ(w.runtime().Events().ItemById(3).X, 8);
  EXPECT_GT(frames, 16) << "two steps take their time";

  // An empty route is over at once: nothing to wait for.
  w.Run({{11330, 0, {2, 8, 0, 0}}, {11340}, SetVar(2, 1)});
  EXPECT_FALSE(w.runtime().Events().ItemById(2).ForcedRouteActive);
  EXPECT_EQ(w.var(2), 1);
}

TEST(MapCommands, ARouteWithADamagedTailIsCutAtTheDamage) {
  MapWorld w;
  // A sprite change whose name claims 200 bytes that are not there.
  w.Run({{11330, 0, {1, 8, 0, 0, kRight, kRight, kChangeSprite, 200, 'A'}}});
  const TLcfgCharacter& e = w.runtime().Events().ItemById(1);
  ASSERT_EQ(e.ForcedRoute().Count(), 2);
  EXPECT_EQ(e.ForcedRoute().Commands(0).Code, kRight);
  EXPECT_EQ(e.ForcedRoute().Commands(1).Code, kRight);
}

TEST(MapCommands, ARouteForTheRiddenVehicleGoesToThePartyAndCancelEndsEveryRoute) {
  MapWorld w;
  w.vehicle(1).PlaceAt(1, 5, 5);
  w.party().Vehicle = 1;
  w.party().Aboard = 1;
  // Operand 10002 is the boat the party rides, so the route goes to the party, not to the vehicle.
  w.Run({{11330, 0, {10002, 8, 1, 0, kRight}}, {11330, 0, {1, 8, 1, 0, kRight}}});
  EXPECT_TRUE(w.party().ForcedRouteActive);
  EXPECT_FALSE(w.vehicle(1).ForcedRouteActive);
  EXPECT_TRUE(w.runtime().Events().ItemById(1).ForcedRouteActive);
  w.Run({{11350}});
  EXPECT_FALSE(w.party().ForcedRouteActive);
  EXPECT_FALSE(w.runtime().Events().ItemById(1).ForcedRouteActive);
}

TEST(MapCommands, TerrainAndEventIdQueries) {
  MapWorld w;
  w.map.Lower().SetCell(3, 4, kWater);
  w.runtime().Events().ItemById(2).PlaceAt(0, 2, 2);  // onto event 1's tile
  w.system().SetVariable(1, 3);
  w.system().SetVariable(2, 4);
  // Terrain at (3,4) is 2 (water), also when read through variables 1 and 2; grass gives 1, and a
  // place off the map gives 0. Event queries give 2 for the shared tile, 3 at (6,2) and 0 on an
  // empty tile.
  w.Run({{10910, 0, {0, 3, 4, 10}},
         {10910, 0, {1, 1, 2, 11}},
         {10910, 0, {0, 8, 8, 12}},
         {10910, 0, {0, -1, 99, 13}},
         {10920, 0, {0, 2, 2, 14}},
         {10920, 0, {0, 6, 2, 15}},
         {10920, 0, {0, 7, 7, 16}}});
  EXPECT_EQ(w.var(10), 2);
  EXPECT_EQ(w.var(11), 2);
  EXPECT_EQ(w.var(12), 1);
  EXPECT_EQ(w.var(13), 0) << "outside the map";
  EXPECT_EQ(w.var(14), 2) << "the later event of two on one tile";
  EXPECT_EQ(w.var(15), 3);
  EXPECT_EQ(w.var(16), 0);
}

TEST(MapCommands, StoreThePartysLocation) {
  MapWorld w;
  w.Run({{10820, 0, {4, 5, 6}}});
  // The party stands on map 1 at (5,5).
  EXPECT_EQ(w.var(4), 1);
  EXPECT_EQ(w.var(5), 5);
  EXPECT_EQ(w.var(6), 5);
}

TEST(MapCommands, APanWithWaitLastsExactlyAsLongAsThePan) {
  MapWorld w;
  w.map.SetSize(40, 30);
  for (auto& c : w.map.Lower().Cells()) c = kGrass;
  // Pan type 2 moves 3 tiles at speed 4 with wait on; each tile is 256 units, so the camera offset
  // drops by 768 over 768 / PanSpeed(4) frames.
  w.Run({{11060, 0, {2, 1, 3, 4, 1}}, SetVar(1, 1)});
  const int pan = w.party().PanFramesLeft();
  EXPECT_EQ(pan, 3 * 256 / TLcfgParty::PanSpeed(4));
  int frames = 0;
  while (w.var(1) == 0 && frames < 500) {
    w.FieldFrame();
    ++frames;
  }
  EXPECT_EQ(w.party().PanFramesLeft(), 0);
  EXPECT_EQ(w.party().CameraOffsetX, TLcfgParty::kCameraX - 3 * 256);
  EXPECT_EQ(frames, pan) << "the script goes on in the frame in which the pan ends";

  // Panning back to kCameraX without wait leaves WaitFrames at 0; the type-0 pan then leaves
  // CameraFollows false.
  w.Run({{11060, 0, {3, 0, 0, 6, 0}}, {11060, 0, {0}}});
  EXPECT_EQ(w.party().CameraTargetX, TLcfgParty::kCameraX);
  EXPECT_EQ(w.foreground->WaitFrames, 0);
  EXPECT_FALSE(w.party().CameraFollows);
}

TEST(MapCommands, FlashTransparencyAndVehicleSprite) {
  MapWorld w;
  // As the test expects, green 40 is clamped to 31 and blue -3 to 0, and a time of 5 gives 30
  // frames, which the wait flag also puts into WaitFrames.
  w.StepAs(1, {11320, 0, {10005, 31, 40, -3, 20, 5, 1}});
  const TLcfgCharacter& e = w.runtime().Events().ItemById(1);
  EXPECT_EQ(e.FlashRed, 31);
  EXPECT_EQ(e.FlashGreen, 31);
  EXPECT_EQ(e.FlashBlue, 0);
  EXPECT_EQ(e.FlashLevel, 20);
  EXPECT_EQ(e.FlashFrames, 30);
  EXPECT_EQ(w.foreground->WaitFrames, 30);
  w.StepAs(0, {11320, 0, {10001, 1, 1, 1, 1, 0, 1}});
  // A time of 0 with wait still waits for 1 frame.
  EXPECT_EQ(w.foreground->WaitFrames, 1) << "a wait of at least one frame";

  w.Run({{11310, 0, {0}}});
  EXPECT_TRUE(w.party().Hidden);
  w.Run({{11310, 0, {1}}});
  EXPECT_FALSE(w.party().Hidden);

  // Vehicle operand 0 is the boat (vehicle 1).
  w.Run({TLine(10650, 0, {0, 4}, "Boats"), TLine(10650, 0, {3, 5}, "None")});
  EXPECT_EQ(w.vehicle(1).CharSetName, "Boats");
  EXPECT_EQ(w.vehicle(1).CharSetIndex, 4);
}

TEST(MapCommands, ChipsetTilesPanoramaAndEncountersSurviveASaveAndALoad) {
  MapWorld w;
  auto& other = w.database.ChipSet.Obtain(2);
  other.Terrain[static_cast<size_t>(data::TileTableIndex(kSwamp))] = 3;
  other.Lower[static_cast<size_t>(data::TileTableIndex(kSwamp))] = 0x0F;
  // Chipset 2 is in force; lower grass is replaced by swamp (codes offset by 5000), and upper tile
  // 3 becomes 2.
  w.Run({{11710, 0, {2}},
         {11750, 0, {0, kGrass - 5000, kSwamp - 5000}},
         {11750, 0, {1, 3, 2}},
         TLine(11720, 0, {1, 0, 1, 3, 0, 0}, "Sky"),
         {11740, 0, {25}}});
  TLcfgMap& m = w.runtime();
  EXPECT_EQ(m.ChipSetId(), 2);
  EXPECT_EQ(m.LowerTile(0, 0), kSwamp);
  EXPECT_EQ(m.TerrainAt(0, 0), 3);
  EXPECT_EQ(m.UpperTileMap[3], 2);
  EXPECT_EQ(m.PanoramaImage(), "Sky");
  EXPECT_TRUE(m.PanoramaLoopsX());
  EXPECT_TRUE(m.PanoramaScrollsX());
  EXPECT_EQ(m.PanoramaSpeedXValue(), 3);
  EXPECT_EQ(m.EncounterSteps(), 25);

  const std::vector<uint8_t> file = w.save->SaveToBytes();
  // ClearAll returns the map to chipset 1 and grass, so the checks after the load can only pass if
  // the file restored the changes.
  w.save->ClearAll();
  w.party().PlaceAt(1, 5, 5);
  EXPECT_EQ(m.ChipSetId(), 1);
  EXPECT_EQ(m.LowerTile(0, 0), kGrass);
  w.save->LoadFromBytes(file.data(), file.size());
  EXPECT_EQ(m.ChipSetId(), 2);
  EXPECT_EQ(m.ChipSet(), w.database.ChipSet.Find(2)) << "the loaded chipset is in force";
  EXPECT_EQ(m.LowerTile(0, 0), kSwamp);
  EXPECT_EQ(m.TerrainAt(0, 0), 3);
  EXPECT_EQ(m.UpperTileMap[3], 2);
  EXPECT_EQ(m.PanoramaImage(), "Sky");
  EXPECT_EQ(m.EncounterSteps(), 25);
}

TEST(MapCommands, TeleportAndEscapeDestinations) {
  MapWorld w;
  // Map 5 is added, map 3 is added and then removed by {1,3}, map 7 is added, and map 5 is added
  // again at (6,6), overwriting its place. The escape entry stays at index 0, which gives three
  // entries.
  w.Run({{11810, 0, {0, 5, 1, 2, 1, 9}},
         {11810, 0, {0, 3, 4, 4, 0, 0}},
         {11810, 0, {0, 7, 4, 4, 0, 0}},
         {11810, 0, {1, 3}},
         {11810, 0, {0, 5, 6, 6, 0, 0}},
         {11830, 0, {2, 3, 4, 1, 8}},
         {11820, 0, {0}},
         {11840, 0, {0}}});
  const TLcfgTeleport& list = *state::Teleports();
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.ItemAt(1)->ID, 5);
  EXPECT_EQ(list.ItemAt(1)->TargetX, 6) << "map 5's own place was overwritten";
  EXPECT_EQ(list.ItemAt(2)->ID, 7);
  const TLcfgTeleportItem& escape = *list.ItemAt(0);
  EXPECT_EQ(escape.TargetMap, 2);
  EXPECT_EQ(escape.TargetX, 3);
  EXPECT_EQ(escape.TargetY, 4);
  EXPECT_EQ(escape.SetsSwitch, 1);
  EXPECT_EQ(escape.SwitchId, 8);
  EXPECT_FALSE(w.system().TeleportAllowed);
  EXPECT_FALSE(w.system().EscapeAllowed);
  w.Run({{11820, 0, {1}}, {11840, 0, {1}}});
  EXPECT_TRUE(w.system().TeleportAllowed);
  EXPECT_TRUE(w.system().EscapeAllowed);
}

}  // namespace
