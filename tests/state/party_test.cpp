// The party on the map and the vehicles: walking by input around obstacles,
// the camera, touch and decision triggers, boarding and leaving each kind of
// vehicle, random encounters, terrain damage, the menu key, teleports, and
// the save records of the party, the vehicles and the map runtime.
#include <gtest/gtest.h>

#include <set>

#include "data/database.h"
#include "field_world.h"
#include "platform/headless/headless.h"

namespace {

using testsupport::FieldWorld;
using testsupport::kBlank;
using testsupport::kCounter;
using testsupport::kSwamp;
using testsupport::kWall;
using testsupport::kWater;
using testsupport::TTestEvent;

// Drives a FieldWorld frame by frame with held directions and pressed buttons, then checks the
// party's tile, facing, step count, camera scroll, event starts, vehicle state, encounter rolls,
// hit points, scene, and the bytes of its save records. Hold and Press feed input through
// FieldWorld::Frame. Record and Load serialise a record into a memory stream and back, so a copy
// can be compared byte for byte with its original. The four direction constants follow the numeric
// keypad layout: 6 right, 4 left, 2 down, 8 up.
constexpr int kRight = 6, kLeft = 4, kDown = 2, kUp = 8;

// Calls Frame once per frame with the direction held. At walking speed a tile takes 8 frames, so
// 24 frames are three tiles.
void Hold(FieldWorld& w, int direction, int frames) {
  for (int i = 0; i < frames; ++i) w.Frame(direction);
}

// One frame with no direction, passing the button as both the second argument and the held third
// argument. This is how a decision or cancel key is pressed in these tests.
void Press(FieldWorld& w, uint16_t button) { w.Frame(0, button, button); }

// Serialises a record into a fresh memory stream and returns the bytes, so a loaded copy can be
// serialised again and compared with them.
std::vector<uint8_t> Record(data::TCatalogBaseItem& r) {
  data::TMemoryStream s;
  r.SaveToStream(s);
  return s.TakeBytes();
}

// Reads bytes made by Record, or built by hand, into a record through a memory stream.
void Load(data::TCatalogBaseItem& r, const std::vector<uint8_t>& bytes) {
  data::TMemoryStream s(bytes);
  r.LoadFromStream(s);
}

TEST(Party, ScriptedWalkAroundAWallEndsOnTheExpectedTile) {
  FieldWorld w;
  // A wall column at x 5 for y 0 to 5, so the party can only pass it at y 6 or lower.
  for (int y = 0; y <= 5; ++y) w.map.Lower().SetCell(5, y, kWall);
  w.Enter(2, 2);
  TLcfgParty& p = w.party();
  Hold(w, kRight, 40);  // two steps, then against the wall
  EXPECT_EQ(p.X, 4);
  // Down for 40 frames is five tiles, to y 7 below the wall; right for 32 is four tiles, to x 8;
  // up for 32 is four tiles, to y 3.
  Hold(w, kDown, 40);
  Hold(w, kRight, 32);
  Hold(w, kUp, 32);
  EXPECT_EQ(p.X, 8);
  EXPECT_EQ(p.Y, 3);
  EXPECT_FALSE(p.Moving());
  EXPECT_EQ(p.Facing, DirUp);
  // Only tiles actually entered count: 2 + 5 + 4 + 4 = 15. Frames spent pressing against the wall
  // add nothing, and the step effects match the count.
  EXPECT_EQ(w.save->PartyInfo.StepCount, 15);
  EXPECT_EQ(w.field.stepEffects, 15);
}

TEST(Party, WalksByTheKeysOfAHeadlessKeyboard) {
  FieldWorld w;
  w.map.Lower().SetCell(5, 4, kWall);
  w.Enter(2, 2);
  platform::Platform platform = platform::headless::MakeHeadlessPlatform();
  // The shell reads input from this wrapper until it is pointed back at the world's input at the
  // end of the test.
  TMultiInput keyboard(platform.input.get());
  shell::Shell().MultiInput = &keyboard;
  auto& keys = platform::headless::Input(platform);
  auto hold = [&](int key, int frames) {
    keys.SetKey(key, true);
    for (int i = 0; i < frames; ++i) {
      // Each frame samples the platform keys, turns them into input and then ticks the world, in
      // that order, so the tick sees this frame's key.
      keyboard.Sample(true);
      keyboard.UpdateInput();
      w.Tick();
    }
    keys.SetKey(key, false);
    // Sampling after the release makes the next hold start from a released key.
    keyboard.Sample(true);
  };
  hold(platform::vk::Right, 24);         // three tiles
  // From x 5, one step down reaches y 3; the wall at (5,4) stops the rest.
  hold(platform::vk::Down, 16);          // one tile, then the wall
  hold(platform::vk::Letter('l'), 16);   // the letter keys walk too
  // The letter adds two tiles to the right: 5 + 2 = 7, while y stays 3.
  EXPECT_EQ(w.party().X, 7);
  EXPECT_EQ(w.party().Y, 3);
  shell::Shell().MultiInput = &w.input;
}

TEST(Party, TheViewFollowsTheParty) {
  FieldWorld w(60, 60);
  w.Enter(20, 20);
  TLcfgMap& m = w.runtime();
  // Positions are in 1/256 of a tile, and 2304 = 9 × 256 and 1792 = 7 × 256. So at entry the party
  // sits 9 tiles from the left and 7 from the top of the view.
  EXPECT_EQ(m.ScrollX, 20 * 256 - 2304);
  EXPECT_EQ(m.ScrollY, 20 * 256 - 1792);
  Hold(w, kRight, 24);
  Hold(w, kDown, 8);
  // After three tiles right and one down, the scroll has followed by the same amounts.
  EXPECT_EQ(m.ScrollX, 23 * 256 - 2304);
  EXPECT_EQ(m.ScrollY, 21 * 256 - 1792);
  // Screen pixels: 9 tiles of 16 plus 8 across, 7 tiles of 16 plus 16 down.
  EXPECT_EQ(w.party().ScreenX(), 9 * 16 + 8);
  EXPECT_EQ(w.party().ScreenY(), 7 * 16 + 16);
  // One scroll record per moving frame: 24 + 8 = 32.
  EXPECT_EQ(w.field.scrolls.size(), 32u);

  // A teleport on the same map re-centres the view and leaves the music alone.
  const size_t calls = w.audio.calls.size();
  w.party().PlaceAt(1, 40, 40);
  EXPECT_EQ(m.ScrollX, 40 * 256 - 2304);
  EXPECT_EQ(w.audio.calls.size(), calls);

  // Panning three tiles right at speed 4 takes 24 frames.
  TLcfgParty& p = w.party();
  p.PanCamera(1, 3, 4);
  EXPECT_EQ(p.PanFramesLeft(), 24);
  w.Frames(24);
  // The offset shrinks by 3 × 256 = 768, 32 a frame, while the scroll grows by the same 768.
  EXPECT_EQ(p.CameraOffsetX, 2304 - 768);
  EXPECT_EQ(m.ScrollX, 40 * 256 - 2304 + 768);
  EXPECT_EQ(p.PanFramesLeft(), 0);
  // Giving back the 768 units in 6 frames moves 128 a frame, ending at the centred offset of 2304.
  p.ReturnCamera(6);
  w.Frames(6);
  EXPECT_EQ(p.CameraOffsetX, 2304);
}

TEST(Party, PanningStopsAtTheEdgeOfAMapThatDoesNotLoop) {
  FieldWorld w(20, 15);
  w.Enter(5, 5);
  TLcfgParty& p = w.party();
  // On this 20-tile-wide map the scroll stays pinned at 0, so the pan makes no progress: after 30
  // frames the offset is still 2304 and all 24 frames remain.
  p.PanCamera(1, 3, 4);
  w.Frames(30);
  EXPECT_EQ(p.CameraOffsetX, 2304);
  EXPECT_EQ(w.runtime().ScrollX, 0);
  EXPECT_EQ(p.PanFramesLeft(), 24);
}

TEST(Party, TouchAndDecisionStartEvents) {
  FieldWorld w;
  w.AddMapEvent(1, 3, 2);   // touched, below the party
  w.AddMapEvent(2, 3, 5);   // decision key, on the party's layer
  w.AddMapEvent(3, 6, 8);   // decision key, behind two counters
  w.AddMapEvent(4, 8, 10);  // five tiles away behind four counters
  w.AddMapEvent(5, 10, 2);  // touched, on the party's layer
  // Counters on the upper layer, at x 4–5 in row 8 and x 4–7 in row 10, stand between the party at
  // x 3 and events 3 and 4.
  for (int x : {4, 5}) w.map.Upper().SetCell(x, 8, kCounter);
  for (int x : {4, 5, 6, 7}) w.map.Upper().SetCell(x, 10, kCounter);
  w.Enter(2, 2);
  // Sets an event's trigger (1 touch, 0 decision key here) and its layer (0 below the party, 1 on
  // its layer).
  auto setup = [&](int id, int trigger, int layer) {
    TTestEvent& e = w.event(id);
    e.trigger = trigger;
    e.Layer = static_cast<uint8_t>(layer);
    return &e;
  };
  TTestEvent* touched = setup(1, 1, 0);
  TTestEvent* talk = setup(2, 0, 1);
  TTestEvent* counter = setup(3, 0, 1);
  TTestEvent* far = setup(4, 0, 1);
  TTestEvent* bump = setup(5, 1, 1);
  TLcfgParty& p = w.party();

  // A started event waits for the interpreter; here it is taken at once.
  auto settle = [&] {
    for (int id = 1; id <= 5; ++id) w.event(id).pending = false;
  };
  // One tile right from (2,2) lands on event 1 below the party. That starts it once, recorded with
  // the argument false.
  Hold(w, kRight, 8);
  EXPECT_EQ(p.X, 3);
  EXPECT_EQ(touched->starts, std::vector<bool>{false});
  settle();

  // Teleports the party on map 1 and turns it right without a step, so the decision key checks the
  // tile to its right.
  auto faceRight = [&](int x, int y) {
    p.PlaceAt(1, x, y);
    p.MoveDirection = p.Facing = DirRight;
  };
  faceRight(2, 5);
  Press(w, ButtonDecision);
  EXPECT_EQ(talk->starts, std::vector<bool>{true});
  settle();

  faceRight(3, 8);
  // Across two counters the decision key reaches event 3 three tiles away, at x 6.
  Press(w, ButtonDecision);
  EXPECT_EQ(counter->starts, std::vector<bool>{true});
  settle();
  faceRight(3, 10);
  // Four counters put event 4 five tiles away, out of reach, so it never starts.
  Press(w, ButtonDecision);
  EXPECT_TRUE(far->starts.empty());

  faceRight(9, 2);
  // One frame toward event 5 on the party's own layer: the party stays at x 9, and the bump starts
  // the event.
  Hold(w, kRight, 1);
  EXPECT_EQ(p.X, 9);
  EXPECT_EQ(bump->starts, std::vector<bool>{false});
  // While an event waits to start, the party does not walk.
  Hold(w, kDown, 8);
  EXPECT_EQ(p.Y, 2);
  // An event without a page never starts.
  bump->pending = false;
  bump->page = false;
  Hold(w, kRight, 1);
  EXPECT_EQ(bump->starts.size(), 1u);
}

TEST(Party, BoardingAndLeavingWatercraft) {
  FieldWorld w;
  for (int x = 5; x <= 7; ++x)
    for (int y = 0; y < 15; ++y) w.map.Lower().SetCell(x, y, kWater);
  w.Enter(4, 5);
  w.system().CurrentMusic.Name = "Town";
  TLcfgParty& p = w.party();
  TLcfgShip& boat = w.vehicle(1);
  boat.PlaceAt(1, 5, 5);
  p.MoveDirection = p.Facing = DirRight;
  EXPECT_EQ(w.runtime().CharacterCount(), 2) << "the boat on the party's map is a character";

  // The decision key, facing the boat at (5,5), boards it. The vehicle id and the boarding step
  // are set at once, and the party takes the boat's tile without pass-through.
  Press(w, ButtonDecision);
  EXPECT_EQ(p.Vehicle, 1);
  EXPECT_TRUE(p.BoardingStep);
  EXPECT_EQ(p.X, 5);
  EXPECT_FALSE(p.Through);
  // Eight frames finish the boarding step. The music playing before boarding is kept for when the
  // party leaves.
  w.Frames(8);
  EXPECT_TRUE(p.Aboard);
  EXPECT_EQ(p.Facing, DirLeft);
  EXPECT_EQ(w.system().MusicBeforeVehicle.Name, "Town");

  Hold(w, kRight, 16);  // two tiles of water
  EXPECT_EQ(p.X, 7);
  EXPECT_EQ(boat.X, 7);
  Hold(w, kRight, 8);  // the shore is not for the boat
  EXPECT_EQ(p.X, 7);

  Press(w, ButtonDecision);  // leave toward the shore
  EXPECT_FALSE(p.Aboard);
  EXPECT_EQ(p.Vehicle, 0);
  // Leaving puts the party on the shore tile, x 8, at once. After 8 frames the step ends, the boat
  // stays at x 7, and the town music plays again.
  EXPECT_EQ(p.X, 8);
  w.Frames(8);
  EXPECT_FALSE(p.LeavingStep);
  EXPECT_EQ(boat.X, 7);
  EXPECT_EQ(boat.Facing, DirLeft);
  EXPECT_EQ(w.system().CurrentMusic.Name, "Town");

  // With both watercraft ahead, the second is boarded.
  w.vehicle(2).PlaceAt(1, 7, 5);
  p.MoveDirection = p.Facing = DirLeft;
  Press(w, ButtonDecision);
  EXPECT_EQ(p.Vehicle, 2);
}

TEST(Party, TheAircraftRisesFliesAndLandsOnlyWhereItMay) {
  FieldWorld w;
  for (int x = 5; x <= 7; ++x)
    for (int y = 0; y < 15; ++y) w.map.Lower().SetCell(x, y, kWater);
  w.AddMapEvent(1, 8, 5);
  w.Enter(4, 5);
  // An encounter rate of 1 step makes any roll show in EncounterProgress.
  w.runtime().EncounterStepsOverride = 1;
  TLcfgParty& p = w.party();
  TLcfgShip& air = w.vehicle(3);
  // The aircraft stands on the party's own tile, (4,5), so the decision key boards it without
  // facing it.
  air.PlaceAt(1, 4, 5);
  Press(w, ButtonDecision);
  ASSERT_EQ(p.Vehicle, 3);
  EXPECT_TRUE(p.Flying);
  EXPECT_TRUE(air.Flying);
  // Ascent starts at 256 and reaches 0 after 32 frames, 8 a frame, leaving an altitude of 16.
  EXPECT_EQ(air.Ascent, 256);
  w.Frames(32);
  EXPECT_EQ(air.Ascent, 0);
  EXPECT_EQ(air.Altitude(), 16);

  Hold(w, kRight, 4);  // over the water, 4 frames a tile at the aircraft's speed 5
  EXPECT_EQ(p.X, 5);
  EXPECT_EQ(p.EncounterProgress, 0) << "no encounters in the air";
  // A landing over water is refused: after the descent frames the party is still aboard and Ascent
  // is back at 256.
  Press(w, ButtonDecision);
  w.Frames(32);
  EXPECT_TRUE(p.Aboard) << "no landing on water";
  EXPECT_EQ(air.Ascent, 256);
  w.Frames(32);
  // Twelve frames at 4 a tile are three tiles, from x 5 to the event at x 8.
  Hold(w, kRight, 12);  // over the event
  EXPECT_EQ(p.X, 8);
  Press(w, ButtonDecision);
  w.Frames(32);
  EXPECT_TRUE(p.Aboard) << "no landing on an event with a page";
  w.Frames(32);
  Hold(w, kRight, 4);
  // One more tile, to x 9, where no event stands, and the landing goes through: the party faces
  // down and walks at speed 4 again.
  Press(w, ButtonDecision);
  w.Frames(32);
  EXPECT_FALSE(p.Aboard);
  EXPECT_EQ(p.Vehicle, 0);
  EXPECT_FALSE(p.Flying);
  EXPECT_FALSE(air.Flying);
  EXPECT_EQ(air.X, 9);
  EXPECT_EQ(p.Facing, DirDown);
  EXPECT_EQ(p.Speed, 4);
}

TEST(Party, EncounterChanceGrowsWithTheStepsWalked) {
  FieldWorld w;
  w.map.Lower().SetCell(6, 6, kWater);
  w.Enter(5, 5);
  TLcfgParty& p = w.party();
  w.runtime().EncounterStepsOverride = 10;
  struct Case {
    int x, progress;
    double percent;
  };
  // r = 10 on ordinary ground: 5 % at first, about 6.7, 8.3, 12, then 15 %.
  const Case cases[] = {{5, 0, 5.0},     {5, 150, 6.67},  {5, 450, 8.33},
                        {5, 950, 12.0},  {5, 1950, 15.0}, {6, 1950, 7.5}};
  // Each case puts the party on (x, x). So x 5 stands on ordinary ground, and x 6 on the water
  // tile at (6,6), where the chance is half of the ground's 15 %.
  for (const Case& c : cases) {
    p.PlaceAt(1, c.x, c.x);
    const int n = 20000;
    int met = 0;
    // 20000 rolls from the same progress must land within 0.8 percentage points of the expected
    // rate. EncounterPending is reset before each roll, so each roll adds at most one hit.
    for (int i = 0; i < n; ++i) {
      p.EncounterProgress = c.progress;
      p.EncounterPending = 0;
      p.RollEncounter();
      met += p.EncounterPending;
    }
    EXPECT_NEAR(100.0 * met / n, c.percent, 0.8) << "progress " << c.progress;
  }
  // Test play with the pass-through key held rolls nothing.
  shell::Shell().TestPlayMode = true;
  w.input.Held = ButtonCtrl;
  p.EncounterProgress = 1950;
  p.RollEncounter();
  // The progress is left untouched, so the roll did nothing.
  EXPECT_EQ(p.EncounterProgress, 1950);
}

TEST(Party, EncountersComeFromTheMapAndTheAreasAroundTheParty) {
  FieldWorld w;
  for (int id = 1; id <= 4; ++id) w.database.MonGroup.Obtain(id);
  // Clearing flag 1 of group 2 bars it from the party's terrain, so troop 2 is never met here.
  w.database.MonGroup.Obtain(2).TerrainFlags.Set(1, 0);  // not on grass
  w.database.Ground.Obtain(1).BackdropName = "Field";
  auto& here = w.tree.Obtain(1);
  here.Encounters.Obtain(1).TroopID = 1;
  here.Encounters.Obtain(2).TroopID = 2;
  auto& area = w.tree.Obtain(2);
  area.Kind = 2;
  area.ParentID = 1;
  // Area 2 covers the party's tile (4,5), so its troop 3 joins the map's list. Area 3, at x 12–20,
  // does not cover it, so troop 4 never appears.
  area.Rect = {0, 0, 10, 10};
  area.Encounters.Obtain(1).TroopID = 3;
  auto& elsewhere = w.tree.Obtain(3);
  elsewhere.Kind = 2;
  elsewhere.ParentID = 1;
  elsewhere.Rect = {12, 0, 20, 10};
  elsewhere.Encounters.Obtain(1).TroopID = 4;
  w.Enter(4, 5);
  TLcfgParty& p = w.party();
  // 200 starts are enough for both allowed troops, 1 and 3, to appear.
  for (int i = 0; i < 200; ++i) p.StartEncounter();
  std::set<int> troops;
  for (const auto& b : w.field.battles) troops.insert(b.TroopId);
  EXPECT_EQ(troops, (std::set<int>{1, 3}));
  // Before a system backdrop is set, the battle takes the terrain's backdrop and allows escape.
  EXPECT_EQ(w.field.battles[0].Background, "Field");
  EXPECT_TRUE(w.field.battles[0].EscapeAllowed);

  // A pending encounter starts at the party's next decision.
  w.system().BattleBackground = "Sky";
  p.EncounterPending = 1;
  w.Frame();
  EXPECT_FALSE(p.EncounterPending);
  // Once set, the system backdrop wins over the terrain's.
  EXPECT_EQ(w.field.battles.back().Background, "Sky");
}

TEST(Party, TerrainHurtsOrHealsTheMembersOnEachStep) {
  FieldWorld w;
  w.map.Lower().SetCell(6, 5, kSwamp);
  w.map.Lower().SetCell(7, 5, kSwamp);
  w.Enter(5, 5);
  auto& actors = w.links.actors;
  actors[1].Hp = 20;
  actors[1].MaxHp = 30;
  actors[2].Hp = 3;
  actors[2].MaxHp = 40;
  actors[3].Hp = 0;
  actors[4].Hp = 50;
  actors[4].MaxHp = 100;
  // Equipment slot 4 holds item 9, which is marked as blocking terrain damage.
  actors[4].Equipment[4] = 9;
  w.database.Item.Obtain(9).NoTerrainDamage = 1;
  for (int id : {2, 3, 4}) w.save->PartyInfo.AddMember(id);
  Hold(w, kRight, 8);
  // One step onto the swamp takes 5: 20 → 15, and 3 → 1, since damage stops at 1 Hp. Member 3 at 0
  // Hp and member 4 with the item are left out.
  EXPECT_EQ(w.field.hp_, (std::map<int, int>{{1, 15}, {2, 1}}));
  EXPECT_EQ(w.field.flashes, 2);
  // A negative damage on ground 3 heals on the next swamp step. Member 1 is capped at 30, member 2
  // gets 3 + 15 = 18, and member 4 gets 50 + 15 = 65, since the item blocks only damage.
  w.database.Ground.Obtain(3).Damage = -15;
  w.field.hp_.clear();
  Hold(w, kRight, 8);
  EXPECT_EQ(w.field.hp_, (std::map<int, int>{{1, 30}, {2, 18}, {4, 65}}));
}

TEST(Party, MenuKeyAndTestPlayPassThrough) {
  FieldWorld w;
  w.map.Lower().SetCell(6, 5, kWall);
  w.Enter(5, 5);
  TLcfgParty& p = w.party();
  // While a message is open, the cancel key does not request the menu.
  w.field.messageOpen = true;
  Press(w, ButtonCancel);
  EXPECT_FALSE(p.MenuRequested);
  w.field.messageOpen = false;
  Press(w, ButtonCancel);
  EXPECT_TRUE(p.MenuRequested);
  // The request is acted on at the next frame, which switches the scene to the menu and clears the
  // flag. The scene is then set back to the field so walking can resume.
  w.Frame();
  EXPECT_EQ(w.system().Scene, SceneMenu);
  EXPECT_FALSE(p.MenuRequested);
  w.system().Scene = SceneField;

  Hold(w, kRight, 8);
  EXPECT_EQ(p.X, 5) << "the wall";
  for (int i = 0; i < 8; ++i) w.Frame(kRight, 0, ButtonCtrl);
  EXPECT_EQ(p.X, 5) << "Ctrl passes only in test play";
  shell::Shell().TestPlayMode = true;
  // With test play on, the same frames with Ctrl held walk onto the wall tile at x 6.
  for (int i = 0; i < 8; ++i) w.Frame(kRight, 0, ButtonCtrl);
  EXPECT_EQ(p.X, 6);
  EXPECT_FALSE(p.Through);
}

TEST(Party, ArrivingOnAnotherMapTakesItsTreeSettings) {
  FieldWorld w;
  w.Enter(5, 5);
  data::TLcfMap second;
  second.SetSize(30, 30);
  // A 30 × 30 map file saved into the game folder as map 2, so the teleport can load it.
  second.SaveToFile((w.game.path() / "Map0002.lmu").string());
  auto& node = w.tree.Obtain(2);
  node.ParentID = 1;
  // With each setting at 2, arriving applies the node's own values: its music plays, teleport is
  // disallowed, and its backdrop becomes the battle background.
  node.MusicSetting = 2;
  node.Music.Name = "Dungeon";
  node.TeleportSetting = 2;
  node.BackdropSetting = 2;
  node.BackdropName = "Cave";
  w.party().PlaceAt(2, 12, 13);
  EXPECT_EQ(w.map.ID, 2);
  EXPECT_EQ(w.map.Width(), 30);
  EXPECT_EQ(w.system().CurrentMusic.Name, "Dungeon");
  EXPECT_FALSE(w.system().TeleportAllowed);
  EXPECT_TRUE(w.system().EscapeAllowed);
  EXPECT_EQ(w.system().BattleBackground, "Cave");
  EXPECT_EQ(w.runtime().ScrollX, 12 * 256 - 2304);
  // The map runtime of map 0 is refused with its message.
  w.party().MapId = 0;
  try {
    w.runtime().LoadMap(true);
    // FAIL marks the test failed if LoadMap returns; only a runtime_error carrying the exact
    // message passes.
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "無効なマップが指定されました。");
  }
}

TEST(FieldSave, RecordsOfThePartyVehiclesAndMapRoundTrip) {
  FieldWorld w(40, 40);
  w.AddMapEvent(1, 3, 3);
  w.Enter(20, 20);
  TLcfgParty& p = w.party();
  p.Speed = 5;
  p.Frequency = 7;
  p.MoveDirection = DirUpLeft;
  p.Facing = DirLeft;
  p.Pattern = 2;
  p.Transparency = 3;
  p.CharSetName = "Hero";
  p.FlashLevel = 12.5;
  data::TLcfMoveRoute route;
  data::TLcfMoveRouteItem step, graphic;
  step.Code = 1;
  graphic.Code = 34;
  graphic.SpriteName = "Other";
  graphic.SpriteIndex = 2;
  route.Add(step);
  route.Add(graphic);
  // A forced route of two commands, a step and a graphic change, started with the argument 4. Its
  // count is checked on the copy.
  p.StartForcedRoute(route, 4);
  p.MapSaveCount = w.map.SaveCount;
  p.EncounterProgress = 777;
  p.CameraSpeed = 64;
  p.CameraTargetX = 100;
  p.Vehicle = 2;
  p.WalkingSpeed = 3;
  TLcfgShip& ship = w.vehicle(2);
  ship.PlaceAt(1, 7, 8);
  ship.SetVehicleGraphic("Boats", 2);
  ship.Descent = 64;
  TLcfgMap& m = w.runtime();
  m.SubstituteTile(0, 3, 4);
  m.SubstituteTile(1, 5, 6);
  m.EncounterStepsOverride = 30;
  m.SetPanorama("Sky");
  m.SetPanoramaAutoScroll(true, 2, false, 0);
  w.event(1).X = 9;

  struct Item {
    data::TCatalogBaseItem* original;
    std::unique_ptr<data::TCatalogBaseItem> copy;
  };
  // The party last: reading a party record rebuilds the map runtime.
  Item items[] = {{&m, std::make_unique<TLcfgMap>()},
                  {&ship, std::make_unique<TLcfgShip>(2, 2)},
                  {&p, std::make_unique<TLcfgParty>(0)}};
  for (Item& item : items) {
    std::vector<uint8_t> bytes = Record(*item.original);
    Load(*item.copy, bytes);
    // Equal bytes after the second save show that every stored field was read back, including the
    // substituted tiles, the panorama, the forced route and the vehicle graphic.
    EXPECT_EQ(Record(*item.copy), bytes);
  }
  auto& copy = static_cast<TLcfgShip&>(*items[1].copy);
  EXPECT_EQ(copy.CharSetName, "Boats");
  EXPECT_EQ(copy.VehicleKind, 2);
  EXPECT_EQ(static_cast<TLcfgMap&>(*items[0].copy).Events().ItemById(1).X, 9);
  EXPECT_EQ(static_cast<TLcfgParty&>(*items[2].copy).ForcedRoute().Count(), 2);
}

TEST(FieldSave, TheSaveKeepsEventsOnlyWhileTheMapFileIsUnchanged) {
  FieldWorld w(40, 40);
  w.AddMapEvent(1, 3, 3);
  w.Enter(20, 20);
  w.event(1).X = 9;
  w.runtime().EncounterStepsOverride = 12;
  // The whole save, with the party and map runtime records, as bytes to load twice.
  std::vector<uint8_t> file = w.save->SaveToBytes();

  w.party().PlaceAt(1, 30, 31);
  w.event(1).X = 1;
  // With the map file unchanged, event 1 gets back its saved X of 9, the party its tile, and the
  // view is re-centred on the party.
  w.save->LoadFromBytes(file.data(), file.size());
  EXPECT_EQ(w.party().X, 20);
  EXPECT_EQ(w.party().MapId, 1);
  EXPECT_EQ(w.event(1).X, 9);
  EXPECT_EQ(w.runtime().EncounterStepsOverride, 12);
  EXPECT_EQ(w.runtime().ScrollX, 20 * 256 - 2304);

  w.SaveMapFile();  // the author saved the map again
  w.save->LoadFromBytes(file.data(), file.size());
  EXPECT_EQ(w.party().X, 20);
  // After the map file is saved again, the event returns to its map-file position, x 3. The party
  // and the map runtime's encounter override still come from the save.
  EXPECT_EQ(w.event(1).X, 3);
  EXPECT_EQ(w.runtime().EncounterStepsOverride, 12);
}

TEST(FieldSave, StoredNumbersThatIndexTablesAreClamped) {
  FieldWorld w;
  w.Enter(5, 5);
  data::TMemoryStream s;
  // Writes one field of a hand-made party record: its id, then its value, written with
  // WriteBerInt's extra true argument.
  auto put = [&](int id, uint32_t value) {
    data::WriteBerInt(s, static_cast<uint32_t>(id));
    data::WriteBerInt(s, value, true);
  };
  put(11, 1);
  put(12, 5);
  put(13, 5);
  put(22, 9);  // a one-byte facing out of range
  put(32, 0);
  put(37, 99);
  put(103, 7);
  put(121, 0);
  // A zero byte ends the record.
  s.WriteByte(0);
  std::vector<uint8_t> bytes = s.TakeBytes();
  TLcfgParty p(0);
  Load(p, bytes);
  // Each out-of-range number is clamped or replaced: the speed to 6, the facing to down, the
  // frequency to 1, the vehicle to 0 and the camera speed to 1.
  EXPECT_EQ(p.Speed, 6);
  EXPECT_EQ(p.Facing, DirDown);
  EXPECT_EQ(p.Frequency, 1);
  EXPECT_EQ(p.Vehicle, 0);
  EXPECT_EQ(p.CameraSpeed, 1);
  // With the camera at its target, no pan frames remain. Moving the target to 100 leaves 2304 −
  // 100 = 2204 frames at speed 1, one unit a frame.
  EXPECT_EQ(p.PanFramesLeft(), 0);
  p.CameraTargetX = 100;
  EXPECT_EQ(p.PanFramesLeft(), 2304 - 100);

  data::TMemoryStream v;
  data::WriteBerInt(v, 101);
  data::WriteBerInt(v, 9, true);
  data::WriteBerInt(v, 31);
  data::WriteBerInt(v, 0xFFFFFFFFu, true);
  v.WriteByte(0);
  std::vector<uint8_t> shipBytes = v.TakeBytes();
  TLcfgShip ship(1, 1);
  Load(ship, shipBytes);
  // The kind given to the constructor stays 1 whatever the record holds, and the all-ones value
  // leaves MoveRemaining at 0.
  EXPECT_EQ(ship.VehicleKind, 1);
  EXPECT_EQ(ship.MoveRemaining, 0);
}

}  // namespace
