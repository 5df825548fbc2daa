// Map events as the player meets them: which page is in force, how they move
// by themselves, what starts their scripts, and what a saved game keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "script/event_world.h"
#include "state/party_info.h"
#include "state/system.h"

namespace {

using data::TLcfEventCondition;
using testsupport::Add;
using testsupport::EventScript;
using testsupport::EventWorld;
using testsupport::kRock;
using testsupport::TurnOn;

// The decision button, passed as the pressed button of Frame so that one frame presses it.
constexpr uint16_t kDecision = ButtonDecision;

/// The page's own route: these move codes, repeating.
void SetRoute(data::TLcfEventPageItem& page, std::initializer_list<int> codes) {
  // Clearing first makes a second SetRoute on the same page replace its route instead of adding to
  // it.
  page.Route().Clear();
  for (int code : codes) {
    // Each code becomes one route command; the tests pass direction constants such as DirLeft, so
    // a route of one direction repeats a step that way.
    data::TLcfMoveRouteItem c;
    c.Code = code;
    page.Route().Add(c);
  }
}

// ---------------------------------------------------------------------------
// Pages

TEST(MapEventPages, TheHighestQualifyingPageWinsAndTheNextTakesOverWhenItsSwitchGoesOff) {
  EventWorld w;
  // Page with a position creates event 1 at tile (5,5); later Page calls for event 1 without a
  // position add pages to the same event.
  w.Page(1, 1, 5, 5).SpriteName = "One";
  auto& second = w.Page(1, 2);
  second.SpriteName = "Two";
  second.Condition().Flags = TLcfEventCondition::kSwitchA;
  second.Condition().SwitchA = 4;
  // The switch is on before entering, so page 2, the higher page, qualifies when the map is
  // entered and wins over page 1, which has no conditions.
  w.system().SetSwitch(4, 1);
  w.Enter(10, 10);
  EXPECT_EQ(w.item(1).ActivePageId(), 2);
  EXPECT_EQ(w.item(1).CharSetName, "Two");

  // Turning the switch off alone does not reselect a page, which the next check shows.
  w.system().SetSwitch(4, 0);
  EXPECT_EQ(w.item(1).ActivePageId(), 2) << "pages change only when they are chosen again";
  // RefreshAllPages checks every page again; page 2 now fails, so page 1, which always qualifies,
  // takes over and brings back its sprite name.
  w.runtime().Events().RefreshAllPages();
  EXPECT_EQ(w.item(1).ActivePageId(), 1);
  EXPECT_EQ(w.item(1).CharSetName, "One");
}

TEST(MapEventPages, EveryConditionOfAPageMustHold) {
  EventWorld w;
  w.Page(1, 1, 5, 5);
  w.Page(1, 2);
  w.Enter(10, 10);
  // Entering reads the map file again: the pages are those of the file now.
  TLcfEventCondition& c = w.Page(1, 2).Condition();
  // All condition values are set once; the Flags chosen per case decide which single one is
  // checked. Worked thresholds from the cases: variable 3 holds at 5 and at 9 but not at 4, and a
  // timer condition of 30 s holds at 1859 frames (30 whole seconds) and at 0 but not at 1860 (31
  // seconds).
  c.SwitchA = 1;
  c.SwitchB = 2;
  c.VariableID = 3;
  c.VariableMin = 5;
  c.ItemID = 7;
  c.ActorID = 2;
  c.TimerSeconds = 30;
  w.links.actors[2].Name = "Bea";

  // flag picks the one condition page 2 asks for, set puts the world into the case's state, and
  // holds says whether page 2 must win over page 1.
  struct Case {
    const char* what;
    uint8_t flag;
    std::function<void(EventWorld&)> set;
    bool holds;
  } cases[] = {
      {"switch 1 off", TLcfEventCondition::kSwitchA, [](EventWorld&) {}, false},
      {"switch 1 on", TLcfEventCondition::kSwitchA, [](EventWorld& x) { x.system().SetSwitch(1, 1); }, true},
      {"switch 2 off", TLcfEventCondition::kSwitchB, [](EventWorld& x) { x.system().SetSwitch(1, 1); }, false},
      {"switch 2 on", TLcfEventCondition::kSwitchB, [](EventWorld& x) { x.system().SetSwitch(2, 1); }, true},
      {"variable below", TLcfEventCondition::kVariable, [](EventWorld& x) { x.system().SetVariable(3, 4); }, false},
      {"variable equal", TLcfEventCondition::kVariable, [](EventWorld& x) { x.system().SetVariable(3, 5); }, true},
      {"variable above", TLcfEventCondition::kVariable, [](EventWorld& x) { x.system().SetVariable(3, 9); }, true},
      {"item missing", TLcfEventCondition::kItem, [](EventWorld& x) { x.info().AddItem(6, 1); }, false},
      {"item held", TLcfEventCondition::kItem, [](EventWorld& x) { x.info().AddItem(7, 1); }, true},
      {"item equipped", TLcfEventCondition::kItem, [](EventWorld& x) { x.links.actors[1].Equipment[2] = 7; }, true},
      {"actor away", TLcfEventCondition::kActor, [](EventWorld& x) { x.info().AddMember(1); }, false},
      {"actor in party", TLcfEventCondition::kActor, [](EventWorld& x) { x.info().AddMember(2); }, true},
      {"timer at 31 s", TLcfEventCondition::kTimer, [](EventWorld& x) { x.info().TimerFrames = 31 * 60; }, false},
      {"timer at 30 s", TLcfEventCondition::kTimer, [](EventWorld& x) { x.info().TimerFrames = 30 * 60 + 59; }, true},
      {"timer at 0", TLcfEventCondition::kTimer, [](EventWorld& x) { x.info().TimerFrames = 0; }, true},
  };
  // The cases share one world, so each one first resets everything to a failing state before
  // applying its own setting.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Everything a condition asks about starts out failing.
    w.system().SetSwitch(1, 0);
    // Switch 2 off matters for the "switch 2 off" case, whose setting turns on switch 1 to show
    // that another switch does not count.
    w.system().SetSwitch(2, 0);
    w.system().SetVariable(3, 0);
    // Removing 99 clears any count of items 6 and 7 left by an earlier case.
    w.info().RemoveItem(6, 99);
    w.info().RemoveItem(7, 99);
    w.info().RemoveMember(1);
    w.info().RemoveMember(2);
    // Actor 1's equipment slot is emptied so that the "equipped" case alone supplies item 7 that
    // way.
    w.links.actors[1].Equipment[2] = 0;
    // 40 seconds is above the page's 30-second limit, so the timer condition starts out failing.
    w.info().TimerFrames = 40 * 60;
    c.Flags = k.flag;
    // For item cases actor 1 joins the party, so an item equipped by a party member can count;
    // actor 1 carries nothing, so "item missing" still fails.
    if (k.flag == TLcfEventCondition::kItem) w.info().AddMember(1);
    k.set(w);
    // Pages are only chosen again on a refresh, so without this call every case would see the page
    // from before.
    w.runtime().Events().RefreshAllPages();
    EXPECT_EQ(w.item(1).ActivePageId(), k.holds ? 2 : 1);
  }
}

TEST(MapEventPages, AnEventWhosePagesAllFailPassesThroughAndStaysStill) {
  EventWorld w;
  // Event 1's only page needs switch 9, which nothing turns on, so no page qualifies.
  auto& page = w.Page(1, 1, 5, 4);
  page.Condition().Flags = TLcfEventCondition::kSwitchA;
  page.Condition().SwitchA = 9;
  page.MoveType = 2;  // would walk up and down
  page.MoveFrequency = 8;
  // Trigger 0 is the action-key trigger used elsewhere in this file; the checks below show that it
  // is not kept without a page.
  page.Trigger = 0;
  w.Enter(5, 5);
  TLcfgEventItem& e = w.item(1);
  // With no page in force the event reports trigger 5, is set to Through so the party may pass,
  // and has no script.
  EXPECT_FALSE(e.HasPage());
  EXPECT_EQ(e.Trigger(), 5);
  EXPECT_TRUE(e.Through);
  EXPECT_EQ(e.PageScript(), nullptr);

  // The party walks onto its tile; the event never moves.
  w.Frames(8, 8);  // one step up
  // The party moves from row 5 to row 4, onto the event's tile at (5,4), which only works because
  // the pageless event does not block.
  EXPECT_EQ(w.party().Y, 4);
  EXPECT_EQ(e.X, 5);
  EXPECT_EQ(e.Y, 4);
  // Standing on it starts nothing, and the walk-type page did not make it move.
  EXPECT_FALSE(e.StartPending());
}

TEST(MapEventPages, APageThatLooksTheSameKeepsTheFacingAndADifferentLookTurnsIt) {
  EventWorld w;
  w.Page(1, 1, 5, 5).Direction = DirDown;
  // Page 2 has a different sprite but the same direction as page 1, so choosing it keeps whatever
  // facing the event has now.
  auto& same = w.Page(1, 2);
  same.Direction = DirDown;
  same.SpriteName = "Other";
  same.Condition().Flags = TLcfEventCondition::kSwitchA;
  same.Condition().SwitchA = 1;
  // Page 3 has a different direction, so choosing it outside a step turns the event.
  auto& turned = w.Page(1, 3);
  turned.Direction = DirRight;
  turned.Condition().Flags = TLcfEventCondition::kSwitchA;
  turned.Condition().SwitchA = 2;
  w.Enter(10, 10);
  TLcfgEventItem& e = w.item(1);
  EXPECT_EQ(e.Facing, DirDown);
  // Left is a facing no page has, so the checks can tell whether a new page overwrote it.
  e.MoveDirection = e.Facing = DirLeft;

  w.system().SetSwitch(1, 1);
  w.runtime().Events().RefreshAllPages();
  EXPECT_EQ(e.ActivePageId(), 2);
  EXPECT_EQ(e.CharSetName, "Other");
  EXPECT_EQ(e.Facing, DirLeft);

  // In the middle of a step even a different look leaves the direction alone.
  e.MoveRemaining = 128;
  w.system().SetSwitch(2, 1);
  w.runtime().Events().RefreshAllPages();
  // The page changes even though the facing stays, because MoveRemaining shows a step in progress.
  EXPECT_EQ(e.ActivePageId(), 3);
  EXPECT_EQ(e.Facing, DirLeft);

  // With the step over, switch 2 is turned off and on so page 3 is chosen afresh: page 2 comes
  // between, so the direction changes down and then right, and both Facing and MoveDirection
  // follow.
  e.MoveRemaining = 0;
  w.system().SetSwitch(2, 0);
  w.runtime().Events().RefreshAllPages();
  w.system().SetSwitch(2, 1);
  w.runtime().Events().RefreshAllPages();
  EXPECT_EQ(e.Facing, DirRight);
  EXPECT_EQ(e.MoveDirection, DirRight);
}

TEST(MapEventPages, ANewPageTakesItsLookAndMovementAndForgetsThePendingStart) {
  EventWorld w;
  auto& first = w.Page(1, 1, 5, 5);
  // Trigger 3 is the autorun trigger used in the autorun test below; one Tick marks the start
  // pending and locks the event.
  first.Trigger = 3;
  first.Script() = EventScript({TurnOn(1)});
  auto& second = w.Page(1, 2);
  second.Condition().Flags = TLcfEventCondition::kSwitchA;
  second.Condition().SwitchA = 3;
  second.SpriteName = "Walker";
  second.SpriteIndex = 5;
  // Translucent 1 reads back as Transparency 3.
  second.Translucent = 1;
  second.MoveFrequency = 6;
  second.MoveSpeed = 9;  // outside the table: the fastest
  second.Layer = 2;
  // Overlap 1 reads back as BlocksEvents.
  second.Overlap = 1;
  // AnimationType 4 reads back as DirectionFixed; Frame becomes Pattern.
  second.AnimationType = 4;
  second.Frame = 2;
  second.Direction = DirUp;
  // MoveType 6 is the custom route type that SetRoute feeds in other tests.
  second.MoveType = 6;
  w.Enter(10, 10);
  TLcfgEventItem& e = w.item(1);
  w.Tick();
  ASSERT_TRUE(e.StartPending());
  ASSERT_TRUE(e.Locked);

  // Page 2 qualifies once switch 3 is on; the refresh that chooses it also drops the pending start
  // and the lock of page 1.
  w.system().SetSwitch(3, 1);
  w.runtime().Events().RefreshAllPages();
  EXPECT_FALSE(e.StartPending());
  EXPECT_FALSE(e.Locked);
  EXPECT_EQ(e.CharSetName, "Walker");
  EXPECT_EQ(e.CharSetIndex, 5);
  EXPECT_EQ(e.Transparency, 3);
  EXPECT_EQ(e.Frequency, 6);
  EXPECT_EQ(e.Speed, 6);
  EXPECT_EQ(e.Layer, 2);
  EXPECT_TRUE(e.BlocksEvents);
  EXPECT_TRUE(e.DirectionFixed);
  EXPECT_EQ(e.Pattern, 2);
  EXPECT_EQ(e.Facing, DirUp);
  EXPECT_EQ(e.StopWait, 8 / 2) << "a custom route waits half the frequency's wait";
  // With a page in force Through is off again, unlike the pageless event above.
  EXPECT_FALSE(e.Through);
}

// ---------------------------------------------------------------------------
// Starting

TEST(MapEventStart, AnActionKeyEventWithAnEmptyScriptNeverStarts) {
  EventWorld w;
  // The event stands at (5,6), just below where the party will stand.
  auto& page = w.Page(1, 1, 5, 6);
  page.Trigger = 0;
  page.Direction = DirRight;
  // An empty script makes the decision press below do nothing: no start, no lock, no turn.
  page.Script() = EventScript({});
  w.Enter(5, 5);  // facing down, toward the event
  // No direction and the decision button pressed for one frame.
  w.Frame(0, kDecision);
  EXPECT_FALSE(w.item(1).StartPending());
  EXPECT_FALSE(w.item(1).Locked);
  EXPECT_EQ(w.item(1).Facing, DirRight);

  // After entering, Page edits the page the event reads, so the new line counts at the next press
  // without entering again.
  w.Page(1, 1).Script() = EventScript({TurnOn(1)});
  w.Frame(0, kDecision);
  TLcfgEventItem& e = w.item(1);
  EXPECT_TRUE(e.StartPending());
  EXPECT_TRUE(e.StartedByKey());
  EXPECT_TRUE(e.Locked);
  // The party at (5,5) is above the event at (5,6), so turning to it means facing up.
  EXPECT_EQ(e.Facing, DirUp) << "it turns to the party";
  EXPECT_EQ(e.MoveDirection, DirRight) << "and keeps its own direction for later";

  // The script has run: the event looks its own way again and may move.
  e.ClearStartPending();
  // Taking the start and ending the script bring back the direction kept in MoveDirection and
  // release the lock.
  e.ScriptEnded();
  EXPECT_EQ(e.Facing, DirRight);
  EXPECT_FALSE(e.Locked);
}

TEST(MapEventStart, FixedAndSpinningEventsDoNotTurnToTheParty) {
  // Both animation types must leave the facing untouched when started and when the script ends.
  for (int animation : {2, 5}) {
    SCOPED_TRACE(animation);
    EventWorld w;
    auto& page = w.Page(1, 1, 5, 6);
    page.Direction = DirLeft;
    page.AnimationType = static_cast<uint8_t>(animation);
    page.Script() = EventScript({TurnOn(1)});
    w.Enter(5, 5);
    // Start is called directly; it must accept the start, as the page has a script.
    ASSERT_TRUE(w.item(1).Start(true));
    EXPECT_EQ(w.item(1).Facing, DirLeft);
    w.item(1).ScriptEnded();
    EXPECT_EQ(w.item(1).Facing, DirLeft);
  }
}

TEST(MapEventStart, AnEventTouchEventOnThePartysLayerStartsByWalkingIntoTheStandingParty) {
  struct Case {
    int trigger;
    uint8_t layer;
    bool starts;
  } cases[] = {{2, 1, true}, {1, 1, false}, {0, 1, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "trigger " << k.trigger << " layer " << int(k.layer));
    EventWorld w;
    auto& page = w.Page(1, 1, 7, 5);
    page.Trigger = static_cast<uint8_t>(k.trigger);
    page.Layer = k.layer;
    page.MoveType = 6;
    page.MoveFrequency = 8;
    page.MoveSpeed = 4;
    // The route repeats steps left from x 7, toward the party at x 5.
    SetRoute(page, {DirLeft});
    page.Script() = EventScript({TurnOn(1)});
    w.Enter(5, 5);
    w.Frames(12);  // one step left, then it walks into the party
    // The event got one tile, to x 6; its next step left runs into the party.
    EXPECT_EQ(w.item(1).X, 6);
    EXPECT_EQ(w.item(1).StartPending(), k.starts);
    // A start by touch is never marked as started by the key.
    EXPECT_FALSE(w.item(1).StartedByKey());
  }
}

TEST(MapEventStart, AnEventTouchEventBelowThePartyStartsWhereThePartyStands) {
  EventWorld w;
  auto& page = w.Page(1, 1, 5, 5);
  page.Trigger = 2;
  // Layer 0 puts the event below the party, so the touch happens on the tile both share.
  page.Layer = 0;
  page.Script() = EventScript({TurnOn(1)});
  w.Enter(5, 5);
  w.field.scriptRunning = true;
  // StopCount is set nonzero so the check below can show that a start resets it to 0.
  w.item(1).StopCount = 30;
  EXPECT_FALSE(w.item(1).CheckTouchHere()) << "not while a script runs";
  w.field.scriptRunning = false;
  w.party().ForcedRouteActive = 1;
  EXPECT_FALSE(w.item(1).CheckTouchHere()) << "not while the party is moved by a script";
  w.party().ForcedRouteActive = 0;
  // With no script running and no forced party route, the shared tile starts the event and clears
  // StopCount.
  EXPECT_TRUE(w.item(1).CheckTouchHere());
  EXPECT_EQ(w.item(1).StopCount, 0);
  EXPECT_TRUE(w.item(1).StartPending());
}

TEST(MapEventStart, AnAutorunEventAsksAgainWheneverItStands) {
  EventWorld w;
  auto& page = w.Page(1, 1, 5, 5);
  page.Trigger = 3;
  page.Script() = EventScript({TurnOn(1)});
  w.Enter(10, 10);
  w.Tick();
  ASSERT_TRUE(w.item(1).StartPending());
  // One Tick made the autorun start pending; clearing it stands for the interpreter taking the
  // start.
  w.item(1).ClearStartPending();  // the interpreter took it
  w.Tick();
  // The next Tick asks again because the autorun page is still in force and the event stands.
  EXPECT_TRUE(w.item(1).StartPending());
  EXPECT_FALSE(w.item(1).StartedByKey());
}

// ---------------------------------------------------------------------------
// Moving by itself

TEST(MapEventMoves, UpAndDownWalkersTurnBackOnlyAfterStandingBlocked) {
  EventWorld w;
  // A rock at (5,7) blocks the second step down of the walker starting at (5,5).
  w.map.Upper().SetCell(5, 7, kRock);
  auto& page = w.Page(1, 1, 5, 5);
  // MoveType 2 walks up and down.
  page.MoveType = 2;
  page.MoveFrequency = 8;
  page.MoveSpeed = 4;
  page.Direction = DirRight;  // not along its way: it starts down
  w.Enter(12, 12);
  TLcfgEventItem& e = w.item(1);
  w.Frames(1);
  EXPECT_EQ(e.MoveDirection, DirDown);
  // After one frame Y already reads 6: the position changes when a step begins.
  EXPECT_EQ(e.Y, 6);
  w.Frames(10);  // arrived, and blocked by the rock below
  EXPECT_EQ(e.Y, 6);
  // While blocked it keeps facing down instead of turning at once.
  EXPECT_EQ(e.Facing, DirDown);
  w.Frames(20);
  // After standing blocked for a while it turns up and goes back to row 5.
  EXPECT_EQ(e.MoveDirection, DirUp);
  EXPECT_EQ(e.Y, 5);
}

TEST(MapEventMoves, LeftAndRightWalkersStartRight) {
  EventWorld w;
  auto& page = w.Page(1, 1, 5, 5);
  // MoveType 3 walks left and right and starts right, whatever the page's own direction.
  page.MoveType = 3;
  page.MoveFrequency = 8;
  page.Direction = DirUp;
  w.Enter(12, 12);
  w.Frames(1);
  EXPECT_EQ(w.item(1).MoveDirection, DirRight);
  EXPECT_EQ(w.item(1).X, 6);
}

TEST(MapEventMoves, ABoxedInRandomWalkerLooksBackWhereItWasFacing) {
  EventWorld w;
  // Rocks on all four sides leave the random walker no step to take.
  for (auto [x, y] : {std::pair{5, 4}, {6, 5}, {5, 6}, {4, 5}}) w.map.Upper().SetCell(x, y, kRock);
  auto& page = w.Page(1, 1, 5, 5);
  page.MoveType = 1;
  page.MoveFrequency = 8;  // no wait at all between decisions
  page.Direction = DirLeft;
  w.Enter(12, 12);
  TLcfgEventItem& e = w.item(1);
  // Without any wait it decides every frame, and now and then waits instead.
  for (int f = 0; f < 200; ++f) {
    w.Frames(1);
    // However it tries, each failed attempt leaves it facing left, the way it faced before.
    ASSERT_EQ(e.Facing, DirLeft) << "frame " << f;
  }
  // Boxed in, it never leaves its tile.
  EXPECT_EQ(e.X, 5);
  EXPECT_EQ(e.Y, 5);
}

TEST(MapEventMoves, AFollowerReachesTheParty) {
  EventWorld w;
  auto& page = w.Page(1, 1, 2, 2);
  // MoveType 4 follows the party, here from (2,2) to the party at (8,6), ten tiles apart.
  page.MoveType = 4;
  page.MoveFrequency = 8;
  page.MoveSpeed = 6;
  w.Enter(8, 6);
  w.Frames(300);
  TLcfgEventItem& e = w.item(1);
  // Within 2 tiles is enough; the test does not demand that it ends next to the party.
  EXPECT_LE(std::abs(e.X - 8) + std::abs(e.Y - 6), 2);
}

TEST(MapEventMoves, ACustomRouteGoesOnAcrossPagesWithTheSameRoute) {
  EventWorld w;
  auto& first = w.Page(1, 1, 5, 5);
  first.MoveType = 6;
  first.MoveFrequency = 8;
  first.MoveSpeed = 4;
  // A square route: right, down, left, up, repeating.
  SetRoute(first, {DirRight, DirDown, DirLeft, DirUp});
  auto& same = w.Page(1, 2);
  same.MoveType = 6;
  same.MoveFrequency = 8;
  same.MoveSpeed = 4;
  // Page 2 repeats the same route, so switching to it must keep the route's progress.
  SetRoute(same, {DirRight, DirDown, DirLeft, DirUp});
  same.Condition().Flags = TLcfEventCondition::kSwitchA;
  same.Condition().SwitchA = 1;
  auto& other = w.Page(1, 3);
  other.MoveType = 6;
  // Page 3 has another route, so switching to it restarts at the first command.
  SetRoute(other, {DirRight, DirRight});
  other.Condition().Flags = TLcfEventCondition::kSwitchA;
  other.Condition().SwitchA = 2;
  w.Enter(12, 12);
  TLcfgEventItem& e = w.item(1);
  // After 9 frames the step right is done and the step down has begun, which already shows in Y.
  w.Frames(9);  // the first step, then the second begins
  EXPECT_EQ(e.X, 6);
  EXPECT_EQ(e.Y, 6);
  // Position 2 is the index of the next command, after the two taken so far.
  EXPECT_EQ(e.CustomRoutePosition, 2);

  w.system().SetSwitch(1, 1);
  w.runtime().Events().RefreshAllPages();
  EXPECT_EQ(e.ActivePageId(), 2);
  EXPECT_EQ(e.CustomRoutePosition, 2);
  w.system().SetSwitch(2, 1);
  w.runtime().Events().RefreshAllPages();
  // A different route resets the position to 0.
  EXPECT_EQ(e.CustomRoutePosition, 0);
}

TEST(MapEventMoves, ALockedEventStandsStill) {
  EventWorld w;
  auto& page = w.Page(1, 1, 5, 5);
  page.MoveType = 3;
  page.MoveFrequency = 8;
  page.Script() = EventScript({TurnOn(1)});
  w.Enter(12, 12);
  // Start(false) locks the event as a started script would.
  ASSERT_TRUE(w.item(1).Start(false));
  // The pending start goes, as if the interpreter took it, but the lock stays until the script
  // ends.
  w.item(1).ClearStartPending();
  w.Frames(20);
  // Locked for 20 frames, the left-right walker never leaves x 5.
  EXPECT_EQ(w.item(1).X, 5);
  w.item(1).ScriptEnded();
  w.Frames(1);
  // Unlocked, it takes its first step right in the next frame.
  EXPECT_EQ(w.item(1).X, 6);
}

// ---------------------------------------------------------------------------
// Parallel pages

TEST(MapEventParallel, AParallelPageRunsOnceAFrameEvenWhenSomethingBumpsIntoIt) {
  EventWorld w;
  // Event 1 comes first in the list and keeps walking into event 2, which
  // updates event 2 early in the frame.
  auto& bumper = w.Page(1, 1, 4, 5);
  // The bumper's route repeats steps right into event 2 at (5,5), so it never moves.
  bumper.MoveType = 6;
  bumper.MoveFrequency = 8;
  SetRoute(bumper, {DirRight});
  auto& parallel = w.Page(2, 1, 5, 5);
  // Trigger 4 runs the page's script as a parallel script; each run adds 1 to variable 1.
  parallel.Trigger = 4;
  parallel.Script() = EventScript({Add(1, 1)});
  w.Enter(12, 12);
  w.Frames(5);
  // Five frames give 5: one run a frame, although the bump updates event 2 early.
  EXPECT_EQ(w.system().Variable(1), 5);
  EXPECT_EQ(w.item(1).X, 4);

  // Another page stops the script; coming back starts it afresh.
  auto& quiet = w.Page(2, 2);
  // Page 2 of event 2 has no script; once switch 1 picks it, the parallel script stops.
  quiet.Condition().Flags = TLcfEventCondition::kSwitchA;
  quiet.Condition().SwitchA = 1;
  w.system().SetSwitch(1, 1);
  w.runtime().Events().RefreshAllPages();
  EXPECT_FALSE(w.item(2).ParallelScript.IsRunning());
  w.Frames(3);
  // Three more frames on the quiet page leave variable 1 at 5.
  EXPECT_EQ(w.system().Variable(1), 5);
}

TEST(MapEventParallel, AnErasedEventRunsNothing) {
  EventWorld w;
  auto& parallel = w.Page(1, 1, 5, 5);
  parallel.Trigger = 4;
  parallel.Script() = EventScript({Add(1, 1)});
  w.Enter(12, 12);
  w.Frames(2);
  // Active 0 erases the event; after two runs, two more frames add nothing.
  w.item(1).Active = 0;
  w.Frames(2);
  EXPECT_EQ(w.system().Variable(1), 2);
}

// ---------------------------------------------------------------------------
// Saving

TEST(MapEventSave, ASavedEventComesBackWhileTheMapFileIsUnchangedAndStartsAfreshAfterAnEdit) {
  EventWorld w;
  auto& page = w.Page(1, 1, 5, 5);
  // A parallel page with a custom route, so the save holds both a running script and a route
  // position.
  page.Trigger = 4;
  page.MoveType = 6;
  SetRoute(page, {DirRight, DirDown, DirLeft});
  page.Script() = EventScript({Add(1, 1), Add(2, 1)});
  w.Enter(12, 12);
  w.Frames(1);
  TLcfgEventItem& e = w.item(1);
  ASSERT_TRUE(e.ParallelScript.IsRunning());
  // These values differ from what a fresh event has, so the load can show they came from the save.
  e.PendingStart = 1;
  e.KeyStarted = 1;
  e.CustomRoutePosition = 2;
  e.X = 9;
  // The script waits in its middle.
  const int position = e.ParallelScript.TopFrame().Position = 1;
  // Position 1 is the second script line; WaitFrames 17 makes the script wait there.
  const int wait = e.ParallelScript.WaitFrames = 17;
  const std::vector<uint8_t> bytes = w.save->SaveToBytes();

  // The map file is unchanged, so loading brings back every saved value of the event and its
  // script, with event 1 as the owner.
  w.save->LoadFromBytes(bytes.data(), bytes.size());
  TLcfgEventItem& loaded = w.item(1);
  EXPECT_TRUE(loaded.StartPending());
  EXPECT_TRUE(loaded.StartedByKey());
  EXPECT_EQ(loaded.CustomRoutePosition, 2);
  EXPECT_EQ(loaded.X, 9);
  EXPECT_EQ(loaded.ActivePageId(), 1);
  ASSERT_TRUE(loaded.ParallelScript.IsRunning());
  EXPECT_EQ(loaded.ParallelScript.TopFrame().Position, position);
  EXPECT_EQ(loaded.ParallelScript.WaitFrames, wait);
  EXPECT_EQ(loaded.ParallelScript.TopFrame().EventId, 1);

  w.SaveMapFile();  // the author saved the map again
  // The same bytes after the map file was saved again: the event starts from the file, pending
  // start cleared, route at 0, back at x 5, parallel script not running.
  w.save->LoadFromBytes(bytes.data(), bytes.size());
  TLcfgEventItem& fresh = w.item(1);
  EXPECT_FALSE(fresh.StartPending());
  EXPECT_EQ(fresh.CustomRoutePosition, 0);
  EXPECT_EQ(fresh.X, 5);
  EXPECT_FALSE(fresh.ParallelScript.IsRunning());
  EXPECT_EQ(w.party().X, 12) << "the party's own record is kept";
}

TEST(MapEventSave, FieldsSavedAtTheirDefaultsComeBackAsSaved) {
  EventWorld w;
  auto& page = w.Page(1, 1, 5, 5);
  // A random walker with frequency 5 gets a nonzero StopWait from its page.
  page.MoveType = 1;
  page.MoveFrequency = 5;
  w.Enter(12, 12);
  TLcfgEventItem& e = w.item(1);
  ASSERT_NE(e.StopWait, 0);
  // A script-set route left the event at the defaults, which the save leaves out.
  e.Frequency = 2;
  e.StopWait = 0;
  const std::vector<uint8_t> bytes = w.save->SaveToBytes();
  w.save->LoadFromBytes(bytes.data(), bytes.size());
  EXPECT_EQ(w.item(1).Frequency, 2);
  EXPECT_EQ(w.item(1).StopWait, 0);
  EXPECT_FALSE(w.item(1).Through);
  EXPECT_EQ(w.item(1).ActivePageId(), 1);
}

}  // namespace
