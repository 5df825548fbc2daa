// The three drivers and the waiting rules of the step.
#include <gtest/gtest.h>

#include "script_world.h"
#include "shell/globals.h"

using namespace testsupport;

namespace {

// Loop start, add 1 to variable 1, loop end: a script that never yields on its own, built once as
// a function static and shared by every test.
const data::TLcfEventScriptList& EndlessLoop() {
  static const data::TLcfEventScriptList script = MakeScript({{12210, 0}, AddVar(1, 1, 1), {22210, 0}});
  return script;
}

TEST(Foreground, AScriptThatNeverWaitsRunsTheBudgetAndGoesOnNextFrame) {
  ScriptWorld w;
  w.Run(EndlessLoop());
  // One step for the loop start, then set and loop end in turn.
  EXPECT_EQ(w.var(1), 5000);
  // The next frame resumes where the budget stopped, adding another 5000, and the script stays
  // running.
  w.foreground->UpdateForeground();
  EXPECT_EQ(w.var(1), 10000);
  EXPECT_TRUE(w.foreground->IsRunning());
}

TEST(Foreground, StopsWhenTheSceneChanges) {
  ScriptWorld w;
  // The step that changes the scene is the last of the frame.
  w.foreground->Start(0, MakeScript({AddVar(1, 1), AddVar(1, 1)}));
  w.system().Scene = SceneMenu;
  w.foreground->UpdateForeground();
  // The scene is already the menu, yet one step runs; the frame stops after it, so the second add
  // waits.
  EXPECT_EQ(w.var(1), 1);
}

TEST(Foreground, AnAutorunCommonEventWithAnEmptyScriptNeverStarts) {
  ScriptWorld w;
  // Event 1 is an autorun with nothing to run and event 2 waits on switch 1, which is off, so
  // neither starts.
  w.SetCommon(1, 3, {});
  w.SetCommon(2, 3, {SetVar(1, 2)}).SwitchFlag = 1;  // switch 1 is off
  w.foreground->UpdateForeground();
  EXPECT_FALSE(w.foreground->IsRunning());
  EXPECT_EQ(w.var(1), 0);
  // A ready autorun added later is picked up by the next update and runs to its end within it.
  w.SetCommon(3, 3, {SetVar(1, 3)});
  w.foreground->UpdateForeground();
  EXPECT_EQ(w.var(1), 3);
}

TEST(Foreground, APendingEventRunsAboveTheAutorunCommonEventAndLaterMarksWait) {
  ScriptWorld w;
  w.SetCommon(1, 3, {SetVar(2, 1), {12410, 0}});
  w.SetPage(2, 1, {SetVar(1, 2), {kEnd, 0}});
  w.SetPage(3, 1, {AddVar(1, 10)});
  // Event 2 is started with true, seen below as KeyStarted 1, and event 3 with false; both wait as
  // pending.
  w.scriptEvent(2).Start(true);
  w.scriptEvent(3).Start(false);
  // Keep the event's frame from ending in the first step, to look at it.
  w.scriptLinks.open = true;
  w.foreground->UpdateForeground();
  // After one update the common event's frame, with EventId 0, lies below and event 2's frame is
  // on top.
  ASSERT_EQ(w.foreground->Frames.Count(), 2);
  EXPECT_EQ(w.foreground->TopFrame().EventId, 2);
  EXPECT_EQ(w.foreground->TopFrame().KeyStarted, 1);
  EXPECT_EQ(w.foreground->Frames.Items(0)->EventId, 0);
  EXPECT_FALSE(w.scriptEvent(2).pending);
  EXPECT_TRUE(w.scriptEvent(3).pending) << "only the first waiting event is taken";
  w.scriptLinks.open = false;
  // With the window closed, everything left runs in this one update.
  w.foreground->UpdateForeground();
  // Event 2, then the common event, then (the stack empty again) event 3.
  EXPECT_EQ(w.var(1), 12);
  EXPECT_EQ(w.var(2), 1);
  EXPECT_FALSE(w.scriptEvent(3).pending);
  // Event 2 ended above the common event's frame and is released all the same.
  EXPECT_EQ(w.scriptEvent(2).ended, 1);
  EXPECT_EQ(w.scriptEvent(2).Locked, 0);
}

TEST(Foreground, AnErasedEventsStartIsDroppedWithItsMark) {
  ScriptWorld w;
  w.SetPage(1, 1, {SetVar(1, 1)});
  w.scriptEvent(1).Start(false);
  // Active 0 erases event 1 after its start was queued.
  w.scriptEvent(1).Active = 0;
  w.foreground->UpdateForeground();
  EXPECT_FALSE(w.scriptEvent(1).pending);
  EXPECT_EQ(w.var(1), 0);
}

TEST(Foreground, TheEndOfAnEventsScriptTurnsItBackAndClearsTheFace) {
  ScriptWorld w;
  w.system().FaceSetName = "Hero";
  // The end of event 1's script must count once and clear the face set name.
  w.Run(MakeScript({SetVar(1, 1)}), 1);
  EXPECT_EQ(w.scriptEvent(1).ended, 1);
  EXPECT_TRUE(w.system().FaceSetName.empty());
  // A called frame ending (two frames) is not the event's end.
  w.SetCommon(1, 5, {});
  // 12330 with operands {0, 1} calls common event 1, whose empty script ends on its own; only the
  // outer script's end raises ended to 2.
  w.Run(MakeScript({{12330, 0, {0, 1}}, {12410, 0}}), 1);
  EXPECT_EQ(w.scriptEvent(1).ended, 2);
}

TEST(Foreground, WaitFramesCountDownBeforeTheNextStep) {
  ScriptWorld w;
  w.foreground->Start(0, MakeScript({SetVar(1, 1)}));
  // With two wait frames, the first two updates only count down and the third runs the line.
  w.foreground->WaitFrames = 2;
  w.foreground->UpdateForeground();
  w.foreground->UpdateForeground();
  EXPECT_EQ(w.var(1), 0);
  w.foreground->UpdateForeground();
  EXPECT_EQ(w.var(1), 1);
}

TEST(Foreground, MessageCommandsWaitForTheWindowUnlessItClosesKeptOpen) {
  ScriptWorld w;
  w.foreground->Start(0, MakeScript({{10110, 0}, SetVar(1, 1)}));
  auto& l = w.scriptLinks;
  l.open = true;
  // The window is open and closing but not marked kept open, so 10110 keeps waiting at position 0.
  l.closing = true;
  w.foreground->UpdateForeground();
  EXPECT_EQ(w.foreground->TopFrame().Position, 0) << "closing without the kept-open mark";
  // With the kept-open mark set, the closing window no longer holds the message command and the
  // next line runs.
  l.keptOpen = true;
  w.foreground->UpdateForeground();
  EXPECT_EQ(w.var(1), 1);
}

TEST(Foreground, SceneCommandsWaitUntilTheWindowIsShut) {
  ScriptWorld w;
  auto& l = w.scriptLinks;
  // The foreground itself holds back while the window is open and not
  // closing; a closing window lets it step, and the teleport line waits.
  w.foreground->Start(0, MakeScript({{10810, 0}, SetVar(1, 1)}));
  l.open = l.closing = l.keptOpen = true;
  w.foreground->UpdateForeground();
  EXPECT_EQ(w.foreground->TopFrame().Position, 0);
  // Only a window that is no longer open lets 10810 through, even though it was closing and kept
  // open.
  l.open = false;
  w.foreground->UpdateForeground();
  EXPECT_EQ(w.var(1), 1);
}

TEST(Foreground, TheMessagePoolOpensTheWindowFirst) {
  ScriptWorld w;
  auto& l = w.scriptLinks;
  w.foreground->Start(0, MakeScript({SetVar(1, 1)}));
  w.system().FaceAllowed = 1;
  // Two pooled lines wait for the window; FaceAllowed is set so its reset can be seen.
  l.poolLines = 2;
  l.open = true;
  w.foreground->UpdateForeground();
  EXPECT_EQ(l.poolLines, 2) << "an open window keeps the pool waiting";
  // Once the window begins closing, the pool is emptied into the window, the driver marks itself
  // waiting for the message and face use is turned off, without stepping.
  l.closingJustBegun = true;
  w.foreground->UpdateForeground();
  EXPECT_EQ(l.poolLines, 0);
  EXPECT_EQ(w.foreground->WaitingForMessage, 1);
  EXPECT_EQ(w.system().FaceAllowed, 0);
  EXPECT_EQ(w.var(1), 0) << "the frame that opens the window runs no step";
}

TEST(Foreground, TheTestPlayKeyEndsOneFramePerPass) {
  ScriptWorld w;
  // TestPlayMode is global shell state; the test resets it at the end, which EXPECT failures do
  // not skip because they do not return early.
  shell::Shell().TestPlayMode = true;
  w.scriptLinks.endKey = true;
  w.SetCommon(1, 5, {{11410, 0}});
  w.foreground->Start(0, MakeScript({{12330, 0, {0, 1}}, SetVar(1, 1)}));
  w.foreground->TopFrame().Position = 1;
  // The caller sits past its call line and a second frame is pushed on top, giving two frames to
  // end.
  w.foreground->PushFrame(MakeScript({SetVar(1, 2)}), 0);
  w.foreground->UpdateForeground();
  // One pass with the end key ends only the top frame and closes the window once.
  EXPECT_EQ(w.foreground->Frames.Count(), 1);
  EXPECT_EQ(w.scriptLinks.closes, 1);
  w.foreground->UpdateForeground();
  EXPECT_FALSE(w.foreground->IsRunning());
  // Neither frame ran a line, so variable 1 stays 0.
  EXPECT_EQ(w.var(1), 0);
  shell::Shell().TestPlayMode = false;
}

TEST(Step, WaitsForScriptSetRoutesToFinish) {
  ScriptWorld w;
  w.foreground->Start(0, MakeScript({SetVar(1, 1)}));
  w.foreground->WaitingForMoves = 1;
  data::TLcfMoveRoute route;
  data::TLcfMoveRouteItem step;
  step.Code = 1;
  route.Add(step);
  // While event 2's forced route is unfinished, WaitingForMoves holds back the step.
  w.scriptEvent(2).StartForcedRoute(route, 3);
  w.foreground->UpdateForeground();
  EXPECT_EQ(w.var(1), 0);
  w.scriptEvent(2).ForcedRouteDone = 1;  // a repeating route that has run through once
  w.foreground->UpdateForeground();
  EXPECT_EQ(w.var(1), 1);
  // Finishing the route clears the wait flag as well as letting the line run.
  EXPECT_EQ(w.foreground->WaitingForMoves, 0);
}

TEST(Step, KeyInputStoresTheCodeAndWaitsForOne) {
  ScriptWorld w;
  w.foreground->Start(0, MakeScript({SetVar(1, 1)}));
  w.foreground->WaitingForKey = 1;
  // The key code goes to variable 7; with no key pressed 0 is written there and the driver keeps
  // waiting.
  w.foreground->KeyVariable = 7;
  w.system().SetVariable(7, 99);
  w.foreground->UpdateForeground();
  EXPECT_EQ(w.var(7), 0);
  EXPECT_EQ(w.var(1), 0);
  w.scriptLinks.key = 5;
  // Key 5 is stored and the step resumes in the same update.
  w.foreground->UpdateForeground();
  EXPECT_EQ(w.var(7), 5);
  EXPECT_EQ(w.var(1), 1);
}

TEST(Step, TheInnsAnswerTakesThePriceAndRests) {
  ScriptWorld w;
  auto& l = w.scriptLinks;
  w.save->PartyInfo.AddGold(100);
  l.innPending = true;
  // Answer 0 takes the price of 30 from 100 and rests once; answer 1 below leaves gold and rests
  // unchanged. Either way the script line runs.
  l.innAnswer = 0;
  l.innPrice = 30;
  w.Run({SetVar(1, 1)});
  EXPECT_EQ(w.save->PartyInfo.Gold(), 70);
  EXPECT_EQ(l.innRests, 1);
  EXPECT_EQ(w.var(1), 1);
  l.innPending = true;
  l.innAnswer = 1;
  w.Run({SetVar(1, 2)});
  EXPECT_EQ(w.save->PartyInfo.Gold(), 70);
  EXPECT_EQ(l.innRests, 1);
}

TEST(Step, AnEscapeEndsTheScriptThatAskedForIt) {
  ScriptWorld w;
  w.scriptLinks.battleResult = 1;
  w.foreground->Start(0, MakeScript({SetVar(1, 1)}));
  // With a battle result of 1 and EndOnEscape set, the update ends the script before any line and
  // clears the flag.
  w.foreground->EndOnEscape = 1;
  w.foreground->UpdateForeground();
  EXPECT_FALSE(w.foreground->IsRunning());
  EXPECT_EQ(w.var(1), 0);
  EXPECT_EQ(w.foreground->EndOnEscape, 0);
}

TEST(Parallel, AnEndedScriptStartsOverInTheNextFrame) {
  ScriptWorld w;
  TLcfgRegularScripter parallel;
  parallel.Start(0, MakeScript({AddVar(1, 1)}));
  // One pass per frame: the one-line script ends, its position goes back to 0, and the next update
  // runs it again.
  parallel.UpdateParallel();
  EXPECT_EQ(w.var(1), 1);
  EXPECT_EQ(parallel.TopFrame().Position, 0);
  parallel.UpdateParallel();
  EXPECT_EQ(w.var(1), 2);
}

TEST(Parallel, AnEmptyScriptDoesNotSpin) {
  ScriptWorld w;
  TLcfgRegularScripter parallel;
  parallel.Start(0, MakeScript({}));
  // A script holding only its end line stays running at position 0, and the update returns instead
  // of restarting it over and over.
  parallel.UpdateParallel();
  EXPECT_TRUE(parallel.IsRunning());
  EXPECT_EQ(parallel.TopFrame().Position, 0);
}

TEST(Parallel, ACallEndingPopsOnlyTheCallee) {
  ScriptWorld w;
  w.SetCommon(1, 5, {AddVar(1, 1)});
  TLcfgRegularScripter parallel;
  // The call to common event 1 adds to variable 1, its end pops only the callee's frame, and the
  // caller goes on to add to variable 2 in the same update.
  parallel.Start(0, MakeScript({{12330, 0, {0, 1}}, AddVar(2, 1), {11410, 0}}));
  parallel.UpdateParallel();
  EXPECT_EQ(w.var(1), 1);
  EXPECT_EQ(w.var(2), 1);
  EXPECT_EQ(parallel.Frames.Count(), 1);
}

TEST(Parallel, StopsWhenItsEventIsErased) {
  ScriptWorld w;
  TLcfgRegularScripter parallel;
  // 12320 in a script started for event 2 erases that event and stops the driver before the add.
  parallel.Start(2, MakeScript({{12320, 0}, AddVar(1, 1)}));
  parallel.UpdateParallel();
  EXPECT_EQ(w.scriptEvent(2).Active, 0);
  EXPECT_EQ(w.var(1), 0);
}

TEST(Parallel, WaitsWhileItsMessageIsShown) {
  ScriptWorld w;
  TLcfgRegularScripter parallel;
  parallel.Start(0, MakeScript({AddVar(1, 1), {11410, 0}}));
  // While it waits for its message and the window is open, the parallel driver does nothing; once
  // the window is closed it clears the flag and steps.
  parallel.WaitingForMessage = 1;
  w.scriptLinks.open = true;
  parallel.UpdateParallel();
  EXPECT_EQ(w.var(1), 0);
  w.scriptLinks.open = false;
  parallel.UpdateParallel();
  EXPECT_EQ(w.var(1), 1);
  EXPECT_EQ(parallel.WaitingForMessage, 0);
}

TEST(Parallel, ASwitchThatChangesItsOwnPageClearsItSafely) {
  // The page change clears the running interpreter in the middle of its
  // step; nothing may touch the frames it had.
  struct TClearingEvent : TScriptEvent {
    using TScriptEvent::TScriptEvent;
    // Clears the driver from inside the page refresh that the switch change triggers, once switch
    // 1 is on.
    void RefreshPage() override {
      if (owned && state::GameSystem().Switch(1)) owned->Clear();
    }
    TLcfgRegularScripter* owned = nullptr;
  };
  ScriptWorld w;
  // Replacing the factory and rebuilding the events makes event 1 a TClearingEvent.
  state::Field().MakeEvent = [](int id) { return std::make_unique<TClearingEvent>(id); };
  w.runtime().Events().Rebuild(w.map);
  auto& event = static_cast<TClearingEvent&>(w.runtime().Events().ItemById(1));
  TLcfgRegularScripter parallel;
  event.owned = &parallel;
  parallel.Start(1, MakeScript({SwitchOn(1), AddVar(1, 1)}));
  parallel.UpdateParallel();
  // The driver sees it was cleared and stops, so the add after the switch never runs.
  EXPECT_FALSE(parallel.IsRunning());
  EXPECT_EQ(w.var(1), 0);
}

TEST(Battle, RunsUntilTheScriptEndsAndForgetsKeys) {
  ScriptWorld w;
  TLcfgBattleScripter battle;
  // Start clears page marks set before it; marks set afterwards hold per page, so 100 is set and
  // 101 is not.
  battle.SetPageDone(3, true);
  battle.Start(0, MakeScript({AddVar(1, 1)}));
  EXPECT_FALSE(battle.PageDone(3)) << "Start clears the battle pages' marks";
  battle.SetPageDone(100, true);
  EXPECT_TRUE(battle.PageDone(100));
  EXPECT_FALSE(battle.PageDone(101));
  // A battle update runs the script to its end in one call and then clears key input once.
  battle.UpdateBattle();
  EXPECT_EQ(w.var(1), 1);
  EXPECT_FALSE(battle.IsRunning());
  EXPECT_EQ(w.scriptLinks.keyClears, 1);
}

TEST(Battle, AnEndlessScriptStopsAtTheBudget) {
  ScriptWorld w;
  TLcfgBattleScripter battle;
  battle.Start(0, EndlessLoop());
  // Like the foreground, one battle update stops at the step budget, here after 5000 adds.
  battle.UpdateBattle();
  EXPECT_EQ(w.var(1), 5000);
}

}  // namespace
