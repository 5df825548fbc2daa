// Map characters and the map runtime: step and jump timing, route waits,
// every move command, passability of tiles and characters, looping maps,
// the view and tile substitution.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "field_world.h"

namespace {

using testsupport::FieldWorld;
using testsupport::kBlank;
using testsupport::kCounter;
using testsupport::kGrass;
using testsupport::kOpen;
using testsupport::kRock;
using testsupport::kWall;
using testsupport::TTestEvent;

data::TLcfMoveRouteItem Command(int code) {
  data::TLcfMoveRouteItem c;
  c.Code = code;
  return c;
}

/// A route of bare command codes.
std::unique_ptr<data::TLcfMoveRoute> Route(std::initializer_list<int> codes, bool repeat = false, bool skip = false) {
  auto r = std::make_unique<data::TLcfMoveRoute>();
  for (int code : codes) r->Add(Command(code));
  r->Repeat = repeat;
  r->Skip = skip;
  return r;
}

/// Frames until the event stops moving (at most `limit`).
int FramesUntilStill(FieldWorld& w, TLcfgCharacter& c, int limit = 1000) {
  int n = 0;
  do {
    w.Frame();
    ++n;
  } while (c.Moving() && n < limit);
  return n;
}

TEST(Character, FramesPerStepAndJumpFollowTheSpeedTables) {
  for (int speed = 1; speed <= 6; ++speed) {
    FieldWorld w;
    w.AddMapEvent(1, 5, 5);
    w.Enter(15, 10);
    TTestEvent& e = w.event(1);
    e.Speed = speed;
    e.StartForcedRoute(*Route({1}), 8);
    EXPECT_EQ(FramesUntilStill(w, e), 256 / TLcfgCharacter::WalkUnits(speed)) << "speed " << speed;
    EXPECT_EQ(e.X, 6);
  }
  const int kWalk[6] = {64, 32, 16, 8, 4, 2};
  for (int s = 1; s <= 6; ++s) EXPECT_EQ(256 / TLcfgCharacter::WalkUnits(s), kWalk[s - 1]);

  // A jump at speed 3 takes 16 frames and is 16 pixels high after 8.
  FieldWorld w;
  w.AddMapEvent(1, 5, 5);
  w.Enter(15, 10);
  TTestEvent& e = w.event(1);
  e.StartForcedRoute(*Route({24, 1, 1, 25}), 8);
  std::vector<int> heights;
  int frames = 0;
  do {
    w.Frame();
    heights.push_back(e.JumpHeight());
    ++frames;
  } while (e.Moving() && frames < 100);
  EXPECT_EQ(frames, 16);
  EXPECT_EQ(heights[7], 16);
  EXPECT_EQ(heights.back(), 0);
  EXPECT_EQ(e.X, 7);
  EXPECT_EQ(e.ScreenX(), 7 * 16 + 8);
}

TEST(Character, WaitsBetweenRouteCommandsFollowTheFrequency) {
  struct Case {
    std::vector<int> codes;
    int frequency;
    int frameOfStep;  ///< the frame in which the step (code 1 or 3) begins
  };
  const Case cases[] = {
      {{1, 3}, 8, 3},           // no wait between two steps (each takes 2 frames at speed 6)
      {{1, 3}, 1, 3 + 256},     // frequency 1 waits 256 frames
      {{1, 3}, 5, 3 + 16},
      {{13, 1}, 1, 1 + 128},    // a turn halves the wait
      {{23, 1}, 1, 1 + 148},    // a wait halves it and adds 20
      {{13, 1}, 8, 1},          // frequency 8: the step follows the turn in the same frame
  };
  for (const Case& c : cases) {
    FieldWorld w;
    w.AddMapEvent(1, 5, 5);
    w.Enter(15, 10);
    TTestEvent& e = w.event(1);
    e.Speed = 6;
    data::TLcfMoveRoute route;
    for (int code : c.codes) route.Add(Command(code));
    route.Repeat = false;
    e.StartForcedRoute(route, c.frequency);
    const int lastCode = c.codes.back();
    const int target = lastCode == 3 ? 5 : 6;
    int frame = 0, stepFrame = -1;
    int movesSeen = 0;
    bool wasMoving = false;
    while (frame < 600 && stepFrame < 0) {
      w.Frame();
      ++frame;
      const bool starts = e.Moving() && e.MoveRemaining == 256 - TLcfgCharacter::WalkUnits(6);
      if (starts && !wasMoving && ++movesSeen == (c.codes[0] <= 11 ? 2 : 1)) stepFrame = frame;
      wasMoving = e.Moving();
    }
    EXPECT_EQ(stepFrame, c.frameOfStep) << "route " << c.codes[0] << "," << lastCode << " frequency " << c.frequency;
    FramesUntilStill(w, e);
    EXPECT_EQ(e.X, target);
  }
}

TEST(Character, ScreenPositionLagsBehindTheTargetRoundingTowardIt) {
  FieldWorld w;
  w.AddMapEvent(1, 6, 5);
  w.Enter(15, 10);
  TTestEvent& e = w.event(1);
  w.runtime().ScrollX = w.runtime().ScrollY = 0;
  e.MoveDirection = DirRight;
  e.MoveRemaining = 1;
  EXPECT_EQ(e.ScreenX(), 6 * 16 + 8 - 1);  // one pixel short when stepping right
  e.MoveDirection = DirLeft;
  e.MoveRemaining = 15;
  EXPECT_EQ(e.ScreenX(), 6 * 16 + 8);  // already there when stepping left
  e.MoveDirection = DirDown;
  e.MoveRemaining = 256;
  EXPECT_EQ(e.ScreenY(), 5 * 16 + 16 - 16);
  e.MoveRemaining = 0;
  EXPECT_TRUE(e.IsOnScreen());
  e.X = 30;
  EXPECT_FALSE(e.IsOnScreen());
}

TEST(Character, EveryMoveCommandOfARoute) {
  FieldWorld w(20, 15);
  w.AddMapEvent(1, 10, 7);
  w.Enter(10, 12);
  TTestEvent& e = w.event(1);
  w.system().SetSwitch(6, 1);
  auto route = Route({0, 1, 2, 3, 4, 5, 6, 7,  // around and back: (10, 7)
                                     9, 10,                   // toward the party and away again
                                     12, 13, 14, 15, 16, 17, 18, 21, 22,
                                     11,                      // forward: up to (10, 6)
                                     23, 24, 1, 1, 25,        // wait, then jump two right: (12, 6)
                                     26, 27, 28, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 40, 41, 99});
  data::TLcfMoveRoute full;
  for (int i = 0; i < route->Count(); ++i) {
    data::TLcfMoveRouteItem c = route->Commands(i);
    if (c.Code == 32) c.SwitchID = 5;
    if (c.Code == 33) c.SwitchID = 6;
    if (c.Code == 34) c.SpriteName = "Hero2", c.SpriteIndex = 3;
    if (c.Code == 35) c.SoundName = "Bell", c.Volume = 80, c.Tempo = 120, c.Balance = 40;
    full.Add(c);
  }
  full.Repeat = false;
  e.StartForcedRoute(full, 8);
  for (int i = 0; i < 3000 && e.ForcedRouteActive; ++i) w.Frame();
  ASSERT_FALSE(e.ForcedRouteActive);
  EXPECT_EQ(e.X, 12);
  EXPECT_EQ(e.Y, 6);
  EXPECT_EQ(e.Speed, 4);
  EXPECT_EQ(e.Frequency, 2) << "the frequency before the route";
  EXPECT_EQ(e.Transparency, 1);
  EXPECT_FALSE(e.DirectionFixed);
  EXPECT_FALSE(e.Through);
  EXPECT_FALSE(e.AnimationPaused);
  EXPECT_EQ(e.CharSetName, "Hero2");
  EXPECT_EQ(e.CharSetIndex, 3);
  EXPECT_EQ(w.system().Switch(5), 1);
  EXPECT_EQ(w.system().Switch(6), 0);
  EXPECT_GE(e.refreshes, 2) << "switch commands make the events choose their pages";
  EXPECT_NE(std::find(w.field.sheets.begin(), w.field.sheets.end(), "Hero2"), w.field.sheets.end());
  bool sound = false;
  for (const auto& call : w.audio.calls) sound |= call.rfind("sound ", 0) == 0 && call.find(" 80 120 40") != std::string::npos;
  EXPECT_TRUE(sound);

  // The random commands move or turn by one.
  e.StartForcedRoute(*Route({8, 19, 20}), 8);
  for (int i = 0; i < 100 && e.ForcedRouteActive; ++i) w.Frame();
  EXPECT_EQ(std::abs(e.X - 12) + std::abs(e.Y - 6), 1);
  EXPECT_LT(e.Facing, 4);
}

TEST(Character, RouteEdgeCases) {
  FieldWorld w;
  w.AddMapEvent(1, 10, 7);
  w.Enter(2, 2);
  TTestEvent& e = w.event(1);

  // A repeating route of turns makes one pass per call, not an endless loop.
  auto turns = Route({12, 13}, true);
  int32_t index = 0;
  e.Frequency = 8;
  e.StopWait = 0;
  e.RunRoute(*turns, index, TRouteKind::Own);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(e.Facing, DirRight);

  // A blocked jump without skipping is tried again from the jump command.
  w.map.Upper().SetCell(11, 7, kRock);
  e.StartForcedRoute(*Route({24, 1, 25}), 8);
  w.Frame();
  EXPECT_EQ(e.X, 10);
  EXPECT_EQ(e.RouteIndex, 0);
  EXPECT_TRUE(e.ForcedRouteActive);
  w.map.Upper().SetCell(11, 7, kBlank);
  FramesUntilStill(w, e);
  EXPECT_EQ(e.X, 11);
  w.Frame();
  EXPECT_FALSE(e.ForcedRouteActive);

  // With skipping, the blocked jump is passed over and direction restored.
  w.map.Upper().SetCell(12, 7, kRock);
  e.Facing = e.MoveDirection = DirDown;
  e.StartForcedRoute(*Route({24, 1, 25}, false, true), 8);
  w.Frame();
  EXPECT_EQ(e.X, 11);
  EXPECT_EQ(e.Facing, DirDown);
  EXPECT_FALSE(e.ForcedRouteActive);

  // A route position past the end (a save's) counts as finished.
  e.StartForcedRoute(*Route({1}), 8);
  e.RouteIndex = 5;
  w.Frame();
  EXPECT_FALSE(e.ForcedRouteActive);
  EXPECT_EQ(e.X, 11);

  // An empty route ends at once; bytes cut inside a command keep the whole ones.
  e.StartForcedRoute(nullptr, 0, false, false, 3);
  EXPECT_FALSE(e.ForcedRouteActive);
  const uint8_t bytes[] = {1, 1, 34, 5, 'H'};  // right, right, then a graphic command cut short
  e.StartForcedRoute(bytes, sizeof bytes, false, false, 8);
  EXPECT_EQ(e.ForcedRoute().Count(), 2);
}

TEST(Character, DiagonalStepsNeedOneOpenPathOfTwoSteps) {
  FieldWorld w;
  w.AddMapEvent(1, 5, 5);
  w.Enter(15, 10);
  TTestEvent& e = w.event(1);
  w.map.Upper().SetCell(5, 6, kRock);  // the vertical-first path is closed
  e.Step(DirDownRight);
  EXPECT_EQ(e.X, 6);
  EXPECT_EQ(e.Y, 6);
  FramesUntilStill(w, e);
  w.map.Upper().SetCell(7, 6, kRock);
  w.map.Upper().SetCell(6, 7, kRock);  // both paths closed
  e.Step(DirDownRight);
  EXPECT_EQ(e.X, 6);
  EXPECT_FALSE(e.Moving());
  EXPECT_EQ(e.MoveDirection, DirDownRight);
}

TEST(MapRuntime, PassabilityOfTiles) {
  FieldWorld w;
  auto& chips = w.database.ChipSet.Obtain(1);
  chips.Lower[static_cast<size_t>(data::TileTableIndex(5004))] = 0x0D;  // closed on the left edge
  chips.Lower[static_cast<size_t>(data::TileTableIndex(4022))] = 0x20;  // auto-tile, special edges, shape 22
  chips.Lower[static_cast<size_t>(data::TileTableIndex(4024))] = 0x20;  // shape 24: not one of the open shapes
  w.AddMapEvent(1, 8, 1);
  w.Enter(15, 10);
  struct Case {
    int lower, upper, bit;
    bool passable;
  };
  const Case cases[] = {
      {kGrass, kBlank, 0, true},   {kGrass, kBlank, 4, true},   {kWall, kBlank, 2, false},
      {kWall, kOpen, 2, true},     {kGrass, kRock, 3, false},   {kGrass, kRock, 4, false},
      {5004, kBlank, 1, false},    {5004, kBlank, 0, true},     {4022, kBlank, 1, true},
      {4022, kBlank, 3, true},     {4024, kBlank, 3, false},    {kGrass, kCounter, 4, false},
      {kGrass, kBlank, 7, false},
  };
  for (const Case& c : cases) {
    w.map.Lower().SetCell(3, 3, static_cast<uint16_t>(c.lower));
    w.map.Upper().SetCell(3, 3, static_cast<uint16_t>(c.upper));
    EXPECT_EQ(w.runtime().IsPassable(3, 3, 0, c.bit), c.passable) << c.lower << "/" << c.upper << " bit " << c.bit;
  }

  // A tile-showing event below the characters stands for the upper chip.
  TTestEvent& e = w.event(1);
  e.Layer = 0;
  e.CharSetIndex = 2;  // the closed chip
  EXPECT_EQ(w.runtime().EventTileAt(8, 1, 0), kRock);
  EXPECT_FALSE(w.runtime().IsPassable(8, 1, 0, 0));
  EXPECT_TRUE(w.runtime().IsPassable(8, 1, 1, 0)) << "not for itself";
  e.Through = 1;
  EXPECT_TRUE(w.runtime().IsPassable(8, 1, 0, 0));
  EXPECT_EQ(w.runtime().EventAt(8, 1), 1);
  EXPECT_EQ(w.runtime().EventAt(9, 1), 0);
}

TEST(MapRuntime, SubstitutionScrollingAndLooping) {
  {
    FieldWorld w(20, 15);
    w.map.Lower().SetCell(0, 0, 5007);
    w.map.Lower().SetCell(1, 0, 5150);  // outside the 144 chips
    w.map.Lower().SetCell(2, 0, 4022);
    w.Enter(5, 5);
    TLcfgMap& m = w.runtime();
    m.SubstituteTile(0, 7, 9);
    m.SubstituteTile(0, 9, 4);
    EXPECT_EQ(m.LowerTileMap[7], 4);
    EXPECT_EQ(m.LowerTileMap[9], 4);
    EXPECT_EQ(m.LowerTile(0, 0), 5004);
    EXPECT_EQ(m.LowerTile(1, 0), 5150);
    EXPECT_EQ(m.LowerTile(2, 0), 4022);
    m.SubstituteTile(1, 0, 2);
    EXPECT_EQ(m.UpperTile(3, 3), kRock);

    // A 20 × 15 map that does not loop cannot scroll.
    w.field.scrolls.clear();
    m.SetScrollX(-300);
    EXPECT_EQ(m.ScrollX, 0);
    EXPECT_FALSE(m.ScrollRight(16));
    EXPECT_TRUE(w.field.scrolls.empty());
    EXPECT_FALSE(m.IsInside(20, 0));
    TLcfgParty& p = w.party();
    p.PlaceAt(1, 19, 5);
    p.Step(DirRight);
    EXPECT_FALSE(p.Moving());
  }
  {
    FieldWorld w(30, 20, 3);
    w.AddMapEvent(1, 29, 4);
    w.Enter(5, 5);
    TLcfgMap& m = w.runtime();
    m.SetScrollX(-256);
    EXPECT_EQ(m.ScrollX, 29 * 256);
    m.SetScrollY(20 * 256 + 10);
    EXPECT_EQ(m.ScrollY, 10);
    EXPECT_TRUE(m.IsInside(-1, 45));
    EXPECT_EQ(m.WrapX(-1), 29);
    EXPECT_EQ(TLcfgCharacter::StepBit(29, 4, 0, 4), 2);
    EXPECT_EQ(TLcfgCharacter::StepBit(0, 0, 0, 19), 3);
    TTestEvent& e = w.event(1);
    e.Step(DirRight);  // over the edge onto column 0
    EXPECT_EQ(e.X, 0);
    EXPECT_TRUE(e.Moving());
    // Turning toward a tile across the edge takes the short way round.
    e.MoveRemaining = 0;
    e.TurnToward(28, 4);
    EXPECT_EQ(e.MoveDirection, DirLeft);
    e.TurnToward(2, 4);
    EXPECT_EQ(e.MoveDirection, DirRight);
  }
}

TEST(Character, CollisionRules) {
  FieldWorld w;
  w.AddMapEvent(1, 1, 1);
  w.AddMapEvent(2, 2, 1);
  w.Enter(5, 5);
  TTestEvent& a = w.event(1);
  TTestEvent& b = w.event(2);
  TLcfgParty& p = w.party();
  struct Case {
    int layerA, layerB;
    bool blocksA, flag, throughB, flyingB, inactiveB, againstParty;
    bool collides;
  };
  const Case cases[] = {
      {1, 1, false, false, false, false, false, false, true},
      {0, 1, false, false, false, false, false, false, false},
      {0, 1, false, true, false, false, false, false, true},  // a closed tile event onto the party's layer
      {0, 2, false, false, false, false, false, false, false},
      {0, 2, true, false, false, false, false, false, true},  // blocks other events whatever the layers
      {0, 2, true, false, false, false, false, true, false},  // but not the party
      {1, 1, false, false, true, false, false, false, false},
      {1, 1, false, false, false, true, false, false, false},
      {1, 1, false, false, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    a.Layer = static_cast<uint8_t>(c.layerA);
    a.BlocksEvents = c.blocksA;
    TLcfgCharacter& other = c.againstParty ? static_cast<TLcfgCharacter&>(p) : b;
    other.Layer = static_cast<uint8_t>(c.layerB);
    other.Through = c.throughB;
    other.Flying = c.flyingB;
    other.Active = !c.inactiveB;
    EXPECT_EQ(a.Collides(other, c.flag), c.collides)
        << c.layerA << "/" << c.layerB << " blocks " << c.blocksA << " flag " << c.flag;
    other.Through = other.Flying = 0;
    other.Active = 1;
  }
  // The party never collides with the aircraft, nor a vehicle with the party.
  EXPECT_FALSE(p.Collides(w.vehicle(3), false));
  EXPECT_FALSE(w.vehicle(1).Collides(p, false));
}

TEST(Character, ChainsOfCharactersUpdatingEachOtherStayBounded) {
  // 300 events in a row, each walking right: the first one's step updates
  // the one in front, which updates the next, and so on.
  FieldWorld w(400, 5);
  for (int i = 1; i <= 300; ++i) w.AddMapEvent(i, i - 1, 2);
  w.Enter(399, 4);
  for (int i = 1; i <= 300; ++i) {
    TTestEvent& e = w.event(i);
    e.Speed = 4;
    e.StartForcedRoute(*Route({1}, true), 8);
  }
  w.Frames(40);
  EXPECT_GT(w.event(1).X, 0);
  EXPECT_GT(w.event(300).X, 299);
  for (int i = 1; i < 300; ++i) EXPECT_LT(w.event(i).X, w.event(i + 1).X) << "never two on one tile";
}

TEST(Character, AnimationPatterns) {
  FieldWorld w;
  w.AddMapEvent(1, 5, 5);
  w.Enter(15, 10);
  TTestEvent& e = w.event(1);
  // Standing with type 0 rests on a standing pattern.
  e.Pattern = 1;
  w.Frames(200);
  EXPECT_EQ(e.Pattern % 2, 1);
  // Type 1 steps in place: the pattern cycles every standing period (10 at speed 3).
  e.AnimationType = 1;
  e.AnimationCount = 0;
  e.Pattern = 0;
  w.Frames(10);
  EXPECT_EQ(e.Pattern, 1);
  // Type 5 spins clockwise every 12 frames at speed 3.
  e.AnimationType = 5;
  e.AnimationCount = 0;
  e.Facing = DirUp;
  w.Frames(12);
  EXPECT_EQ(e.Facing, DirRight);
  // Unfixing the direction does nothing for types 2 to 4.
  e.AnimationType = 2;
  e.DirectionFixed = 1;
  e.StartForcedRoute(*Route({27}), 8);
  w.Frame();
  EXPECT_TRUE(e.DirectionFixed);
  // The flash fades linearly to nothing.
  e.StartFlash(31, 0, 0, 30, 3);
  w.Frame();
  EXPECT_DOUBLE_EQ(e.FlashLevel, 20);
  w.Frames(2);
  EXPECT_DOUBLE_EQ(e.FlashLevel, 0);
}

}  // namespace
