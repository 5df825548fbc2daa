// Control flow by indentation: branches, loops, labels, calls, the end of a
// script, and what a damaged script reads as.
#include <gtest/gtest.h>

#include "script/script_data.h"
#include "script_world.h"

using namespace testsupport;

namespace {

// Conditional branch with a body at indent 1, an else branch and an end:
// variable 1 becomes 1 when the condition holds, else 2; variable 2 counts
// the lines after the structure.
data::TLcfEventScriptList Decide(std::vector<int32_t> condition, std::string text = {}) {
  // The script is built by hand, not through EventScript-style helpers, so that the header's text
  // operand can carry the name that the actor-name cases compare.
  data::TLcfEventScriptList script;
  script.Add({12010, 0, text, std::move(condition)});
  script.Add({10220, 1, "", {0, 1, 0, 0, 0, 1}});
  // The end of the true body at indent 1 is followed by the else header at indent 0, so a true
  // branch has to skip the else body to reach the structure's end.
  script.Add({kEnd, 1, "", {}});
  script.Add({22010, 0, "", {}});
  script.Add({10220, 1, "", {0, 1, 0, 0, 0, 2}});
  script.Add({kEnd, 1, "", {}});
  script.Add({kEnd, 0, "", {}});
  // This line adds 1 to variable 2 after the structure, so a value of exactly 1 shows that the
  // structure was left once, whichever branch ran.
  script.Add({10220, 0, "", {0, 2, 0, 1, 0, 1}});
  // Code 0 is the end-of-script line.
  script.Add({0, 0, "", {}});
  return script;
}

// The name feeds CaseName for the generated test name, holds picks the expected value of variable
// 1 (1 or 2), and text goes into the header's text operand.
struct TConditionCase {
  const char* name;
  std::vector<int32_t> condition;
  bool holds;
  std::string text = {};
};

class ConditionTest : public ::testing::TestWithParam<TConditionCase> {};

TEST_P(ConditionTest, TakesTheBranchItsConditionChooses) {
  ScriptWorld w;
  auto& sys = w.system();
  // Switch 3 is on and switch 2 is left off, so {0,3,0} and {0,2,1} hold, while {0,2,0} and
  // {0,3,7} do not.
  sys.SetSwitch(3, 1);
  // With variable 4 at 50 and variable 5 at 60, {1,4,1,5,4} compares variable against variable: 50
  // < 60 holds, and 50 == 60 does not.
  sys.SetVariable(4, 50);
  sys.SetVariable(5, 60);
  w.party().Facing = DirLeft;
  w.scriptEvent(2).Facing = DirUp;
  w.save->PartyInfo.AddGold(500);
  w.save->PartyInfo.AddItem(7, 1);
  // 30 * 60 = 1800 frames; the cases expect {2,30,0} to hold and {2,31,0} to fail, so the timer is
  // compared against 30 in seconds.
  w.save->PartyInfo.TimerFrames = 30 * 60;
  w.links.actors[1].Level = 12;
  w.links.actors[1].Hp = 80;
  // Item 9 is only equipped, not in the inventory, yet the ItemEquipped case {4,9,0} holds, and
  // ActorEquipped reads the same slot.
  w.links.actors[1].Equipment[2] = 9;
  w.links.actors[2].Name = "Bea";
  w.links.skills[1] = {4};
  w.links.states[1] = {2};
  w.scriptLinks.looped = true;
  // The script runs as event 2, so operand 10005 in OwnEventFacesUp resolves to event 2, whose
  // facing was set to up.
  w.Run(Decide(GetParam().condition, GetParam().text), 2);
  EXPECT_EQ(w.var(1), GetParam().holds ? 1 : 2);
  EXPECT_EQ(w.var(2), 1) << "the structure's end is reached either way";
}

// In the listed cases, operand values outside those handled (comparison 6, actor test 7, facing 7,
// condition 10 or -1) read as false. With 500 gold held, GoldAtMost 499 fails and 500 holds.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ConditionTest,
    ::testing::Values(
        TConditionCase{"SwitchOn", {0, 3, 0}, true}, TConditionCase{"SwitchOnButOff", {0, 2, 0}, false},
        TConditionCase{"SwitchOff", {0, 2, 1}, true}, TConditionCase{"SwitchOffButOn", {0, 3, 7}, false},
        TConditionCase{"VarEqualConst", {1, 4, 0, 50, 0}, true},
        TConditionCase{"VarEqualConstNo", {1, 4, 0, 51, 0}, false},
        TConditionCase{"VarAtLeast", {1, 4, 0, 50, 1}, true}, TConditionCase{"VarAtLeastNo", {1, 4, 0, 51, 1}, false},
        TConditionCase{"VarAtMost", {1, 4, 0, 50, 2}, true}, TConditionCase{"VarAtMostNo", {1, 4, 0, 49, 2}, false},
        TConditionCase{"VarGreater", {1, 4, 0, 49, 3}, true}, TConditionCase{"VarGreaterNo", {1, 4, 0, 50, 3}, false},
        TConditionCase{"VarLess", {1, 4, 0, 51, 4}, true}, TConditionCase{"VarLessNo", {1, 4, 0, 50, 4}, false},
        TConditionCase{"VarNotEqual", {1, 4, 0, 49, 5}, true}, TConditionCase{"VarNotEqualNo", {1, 4, 0, 50, 5}, false},
        TConditionCase{"VarUnknownComparison", {1, 4, 0, 50, 6}, false},
        TConditionCase{"VarLessThanVar", {1, 4, 1, 5, 4}, true},
        TConditionCase{"VarEqualVarNo", {1, 4, 1, 5, 0}, false}, TConditionCase{"TimerAtLeast", {2, 30, 0}, true},
        TConditionCase{"TimerAtLeastNo", {2, 31, 0}, false}, TConditionCase{"TimerAtMost", {2, 30, 1}, true},
        TConditionCase{"TimerAtMostNo", {2, 29, 1}, false}, TConditionCase{"GoldAtLeast", {3, 500, 0}, true},
        TConditionCase{"GoldAtLeastNo", {3, 501, 0}, false}, TConditionCase{"GoldAtMost", {3, 499, 1}, false},
        TConditionCase{"GoldAtMostYes", {3, 500, 1}, true}, TConditionCase{"ItemHeld", {4, 7, 0}, true},
        TConditionCase{"ItemEquipped", {4, 9, 0}, true}, TConditionCase{"ItemNotHeld", {4, 8, 1}, true},
        TConditionCase{"ItemHeldButAskedNot", {4, 7, 1}, false}, TConditionCase{"ActorInParty", {5, 1, 0}, true},
        TConditionCase{"ActorNotInParty", {5, 2, 0}, false}, TConditionCase{"ActorName", {5, 2, 1}, true, "Bea"},
        TConditionCase{"ActorNameNo", {5, 2, 1}, false, "Bo"}, TConditionCase{"ActorLevel", {5, 1, 2, 12}, true},
        TConditionCase{"ActorLevelNo", {5, 1, 2, 13}, false}, TConditionCase{"ActorHp", {5, 1, 3, 80}, true},
        TConditionCase{"ActorHpNo", {5, 1, 3, 81}, false}, TConditionCase{"ActorEquipped", {5, 1, 5, 9}, true},
        TConditionCase{"ActorEquippedNo", {5, 1, 5, 7}, false}, TConditionCase{"ActorUnknownTest", {5, 1, 7}, false},
        TConditionCase{"ActorKnowsSkill", {5, 1, 4, 4}, true}, TConditionCase{"ActorKnowsSkillNo", {5, 1, 4, 5}, false},
        TConditionCase{"ActorInCondition", {5, 1, 6, 2}, true},
        TConditionCase{"ActorInConditionNo", {5, 1, 6, 3}, false},
        TConditionCase{"PartyFacesLeft", {6, 10001, 3}, true}, TConditionCase{"PartyFacesUpNo", {6, 10001, 0}, false},
        TConditionCase{"OwnEventFacesUp", {6, 10005, 0}, true}, TConditionCase{"EventByIdFacesUp", {6, 2, 0}, true},
        TConditionCase{"FacingOutOfRange", {6, 10001, 7}, false}, TConditionCase{"NotRiding", {7, 0}, false},
        TConditionCase{"NotKeyStarted", {8}, false}, TConditionCase{"MusicLooped", {9}, true},
        TConditionCase{"UnknownCondition", {10}, false}, TConditionCase{"NegativeCondition", {-1}, false}),
    CaseName<TConditionCase>);

TEST(ConditionalBranch, RidingAndKeyStartedComeFromThePartyAndTheFrame) {
  ScriptWorld w;
  w.party().Vehicle = 2;
  w.party().Aboard = 1;
  // Start sets up the frame without running it, so KeyStarted can be set on the top frame before
  // the first update reads the condition.
  w.foreground->Start(0, Decide({7, 1}));
  w.foreground->TopFrame().KeyStarted = 1;
  w.foreground->UpdateForeground();
  EXPECT_EQ(w.var(1), 1);
  // If the key-started condition failed, the else branch would write 2 over the 1 left by the
  // first run.
  w.foreground->Start(0, Decide({8}));
  w.foreground->TopFrame().KeyStarted = 1;
  w.foreground->UpdateForeground();
  EXPECT_EQ(w.var(1), 1);
}

TEST(ConditionalBranch, MissingCharacterRaisesTheEventMessage) {
  ScriptWorld w;
  // No event 99 exists, so reading its facing throws, and the update must not return normally.
  w.foreground->Start(0, Decide({6, 99, 0}));
  try {
    w.foreground->UpdateForeground();
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "無効なイベントが指定されました。");
  }
}

TEST(Branching, NestedBranchesKeepOneByteEachLevel) {
  ScriptWorld w;
  w.system().SetSwitch(1, 1);
  // if s1 { if s2 { v1=1 } else { v1=2 } ; v2=1 } else { v3=1 }
  w.Run({{12010, 0, {0, 1, 0}},
         {12010, 1, {0, 2, 0}},
         SetVar(1, 1, 2),
         {kEnd, 2},
         {22010, 1},
         SetVar(1, 2, 2),
         {kEnd, 2},
         {kEnd, 1},
         SetVar(2, 1, 1),
         {kEnd, 1},
         {22010, 0},
         SetVar(3, 1, 1),
         {kEnd, 1},
         {kEnd, 0}});
  // Switch 2 is off, so the inner else wrote 2; then the outer true body went on to set variable
  // 2, and the outer else never ran.
  EXPECT_EQ(w.var(1), 2);
  EXPECT_EQ(w.var(2), 1);
  EXPECT_EQ(w.var(3), 0);
}

TEST(Branching, ChoiceRunsOnlyTheCaseTheWindowWrote) {
  // A choice of four cases and a cancel case: the window writes the index
  // through the handle of the choosing command's level.
  for (int chosen = 0; chosen <= 4; ++chosen) {
    ScriptWorld w;
    auto script = MakeScript({{20140, 0, {0}},
                              AddVar(1, 1, 1),
                              {20140, 0, {1}},
                              AddVar(1, 10, 1),
                              {20140, 0, {2}},
                              AddVar(1, 100, 1),
                              {20140, 0, {3}},
                              AddVar(1, 1000, 1),
                              {20140, 0, {4}},
                              AddVar(1, 10000, 1),
                              {kEnd, 0},
                              AddVar(2, 1)});
    w.foreground->Start(0, script);
    // The index is written before the first update, standing in for the choice window; the
    // asserted true return shows that the level-0 handle took it.
    ASSERT_TRUE(script::WriteBranch(w.foreground->TopFrame().BranchHandle(0), static_cast<uint8_t>(chosen)));
    w.foreground->UpdateForeground();
    // Each case adds a distinct power of ten, so the total shows exactly which single case body
    // ran.
    const int expected[] = {1, 10, 100, 1000, 10000};
    EXPECT_EQ(w.var(1), expected[chosen]) << chosen;
    EXPECT_EQ(w.var(2), 1);
  }
}

TEST(Branching, ResultHeadersSelectTheirValues) {
  struct {
    int first, second, result, expected;
  } cases[] = {{20710, 20711, 0, 1}, {20710, 20711, 1, 2}, {20711, 20712, 2, 2}, {20720, 20721, 0, 1},
               {20720, 20721, 1, 2}, {20730, 20731, 0, 1}, {20730, 20731, 1, 2}, {20710, 20712, 1, 0}};
  for (const auto& c : cases) {
    ScriptWorld w;
    w.foreground->Start(0, MakeScript({{c.first, 0}, SetVar(1, 1, 1), {c.second, 0}, SetVar(1, 2, 1), {kEnd, 0}}));
    script::WriteBranch(w.foreground->TopFrame().BranchHandle(0), static_cast<uint8_t>(c.result));
    w.foreground->UpdateForeground();
    EXPECT_EQ(w.var(1), c.expected) << c.first << " " << c.result;
  }
}

TEST(Loops, BreakLeavesTheLoopAndLoopEndRepeats) {
  ScriptWorld w;
  // loop { v1 += 1; if v1 >= 5 { break } } v2 = v1
  w.Run({{12210, 0},
         AddVar(1, 1, 1),
         {12010, 1, {1, 1, 0, 5, 1}},
         {12220, 2},
         {kEnd, 2},
         {kEnd, 1},
         {22210, 0},
         {10220, 0, {0, 2, 0, 0, 1, 1}}});
  EXPECT_EQ(w.var(1), 5);
  EXPECT_EQ(w.var(2), 5);
  EXPECT_FALSE(w.foreground->IsRunning());
}

TEST(Loops, LoopEndWithoutStartAtItsLevelContinues) {
  ScriptWorld w;
  // The loop start is at another level: the loop end finds none of its own.
  w.Run({{12210, 1}, AddVar(1, 1), {22210, 0}, AddVar(2, 1)});
  EXPECT_EQ(w.var(1), 1);
  EXPECT_EQ(w.var(2), 1);
  EXPECT_FALSE(w.foreground->IsRunning());
}

TEST(Loops, BreakWithoutLoopEndStopsAtTheScriptsEnd) {
  ScriptWorld w;
  // The break skips ahead looking for a loop end, finds none, and the add is passed over.
  w.Run({{12220, 0}, AddVar(1, 1)});
  // The break passed the set line but not the end: the script ended normally.
  EXPECT_EQ(w.var(1), 0);
  EXPECT_FALSE(w.foreground->IsRunning());
}

TEST(Labels, MissingLabelContinuesAndTheFirstOfTwoWins) {
  ScriptWorld w;
  // Jumping to the missing label 7 falls through (+1). The jump to 3 lands after the first label
  // 3, skipping +10, then runs +100 and, past the second label, +1000: 1 + 100 + 1000 = 1101.
  w.Run({{12120, 0, {7}},
         AddVar(1, 1),
         {12120, 0, {3}},
         AddVar(1, 10),
         {12110, 0, {3}},
         AddVar(1, 100),
         {12110, 0, {3}},
         AddVar(1, 1000)});
  EXPECT_EQ(w.var(1), 1101);
}

TEST(Labels, JumpBackwardsLoops) {
  ScriptWorld w;
  // While variable 1 < 3 (comparison 4), the jump returns to label 1, so the adds stop when the
  // variable reaches 3.
  w.Run({{12110, 0, {1}}, AddVar(1, 1), {12010, 0, {1, 1, 0, 3, 4}}, {12120, 1, {1}}, {kEnd, 1}, {kEnd, 0}});
  EXPECT_EQ(w.var(1), 3);
}

TEST(Comments, ContinuationLinesAreSkippedEvenAtTheEnd) {
  ScriptWorld w;
  // A continuation that holds a command code's operands runs nothing; the
  // skip stops at the end of a script that ends without its end line.
  data::TLcfEventScriptList script;
  script.Add({12410, 0, "note", {}});
  // If this continuation ran as a variable command it would set variable 1 to 5; the final 1 shows
  // it was skipped.
  script.Add({22410, 0, "more", {0, 1, 0, 0, 0, 5}});
  script.Add({10220, 0, "", {0, 1, 0, 1, 0, 1}});
  script.Add({12410, 0, "tail", {}});
  script.Add({22410, 0, "tail", {}});
  w.Run(script);
  EXPECT_EQ(w.var(1), 1);
  EXPECT_FALSE(w.foreground->IsRunning());
}

TEST(EndOfScript, EndEventProcessingEndsOnlyTheCurrentFrame) {
  ScriptWorld w;
  // Common event 1 stops at the end-processing command, so its +10 never runs.
  w.SetCommon(1, 5, {AddVar(1, 1), {12310, 0}, AddVar(1, 10)});
  w.Run({{12330, 0, {0, 1}}, AddVar(2, 1)});
  EXPECT_EQ(w.var(1), 1);
  EXPECT_EQ(w.var(2), 1) << "the caller goes on";
}

TEST(EndOfScript, PositionPastTheEndReadsTheEndLine) {
  ScriptWorld w;
  data::TLcfEventScriptList script;  // no end line at all
  script.Add({10220, 0, "", {0, 1, 0, 1, 0, 1}});
  w.foreground->Start(0, script);
  w.foreground->UpdateForeground();
  EXPECT_EQ(w.var(1), 1);
  EXPECT_FALSE(w.foreground->IsRunning());
}

TEST(EndOfScript, ImpossibleIndentationReadsAsTheEnd) {
  ScriptWorld w;
  // Both indents 1001 and -5 read as the end, so the line after them never runs either.
  w.Run({AddVar(1, 1), {10220, 1001, {0, 1, 0, 1, 0, 1}}, AddVar(1, 100)});
  EXPECT_EQ(w.var(1), 1);
  EXPECT_FALSE(w.foreground->IsRunning());
  w.Run({AddVar(2, 1), {10220, -5, {0, 2, 0, 1, 0, 1}}, AddVar(2, 100)});
  EXPECT_EQ(w.var(2), 1);
}

TEST(EndOfScript, SkippingToALevelThatNeverComesStopsAtTheEnd) {
  ScriptWorld w;
  // A false branch at level 3 whose level never appears again.
  data::TLcfEventScriptList script;
  script.Add({12010, 3, "", {0, 1, 0}});
  // This line sits inside the false branch at level 4 and is skipped; no later line returns to
  // level 3.
  script.Add({10220, 4, "", {0, 1, 0, 1, 0, 1}});
  w.Run(script);
  EXPECT_EQ(w.var(1), 0);
  EXPECT_FALSE(w.foreground->IsRunning());
}

TEST(Calls, CommonEventAndEventPagesRunAndReturn) {
  ScriptWorld w;
  w.SetCommon(4, 5, {AddVar(1, 1)});
  w.SetPage(2, 1, {AddVar(1, 10), {12320, 0}});
  w.SetPage(3, 2, {AddVar(1, 100)});
  w.system().SetVariable(8, 3);
  w.system().SetVariable(9, 2);
  // common event 4; event 2 page 1 (erases event 2); own event (3) page 2 by variables.
  w.Run(MakeScript({{12330, 0, {0, 4}}, {12330, 0, {1, 2, 1}}, {12330, 0, {2, 8, 9}}, {12330, 0, {1, 10005, 2}}}), 3);
  EXPECT_EQ(w.var(1), 211);
  EXPECT_EQ(w.scriptEvent(2).Active, 0) << "the called page's frame belongs to event 2";
  EXPECT_EQ(w.scriptEvent(3).Active, 1);
}

TEST(Calls, MissingTargetsRaiseTheirMessages) {
  struct {
    std::vector<int32_t> call;
    const char* message;
  } cases[] = {{{0, 9}, "無効なコモンイベントが指定されました。"},
               {{1, 9, 1}, "無効なイベントが指定されました。"},
               {{1, 1, 5}, "無効なイベントページが指定されました。"}};
  for (const auto& c : cases) {
    ScriptWorld w;
    w.foreground->Start(0, MakeScript({{12330, 0, c.call}}));
    try {
      w.foreground->UpdateForeground();
      ADD_FAILURE() << c.message;
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // Each failed call leaves only the starting frame on the stack.
    EXPECT_EQ(w.foreground->Frames.Count(), 1) << "no frame for a call that failed";
  }
}

TEST(Calls, TheCallPastAThousandFramesRaises) {
  ScriptWorld w;
  // Common event 1 calls itself after each add, so frames pile up until the limit throws
  // ECallLimit.
  w.SetCommon(1, 5, {AddVar(1, 1), {12330, 0, {0, 1}}});
  w.foreground->Start(0, MakeScript({{12330, 0, {0, 1}}}));
  try {
    w.foreground->UpdateForeground();
    FAIL();
  } catch (const script::ECallLimit& e) {
    EXPECT_STREQ(e.what(), "イベントの呼び出しが上限を超えました。");
  }
  // The starting frame and 1000 calls stand; the next call raised.
  EXPECT_EQ(w.foreground->Frames.Count(), 1001);
  // Each of the 1000 frames that stood added 1 before calling again.
  EXPECT_EQ(w.var(1), 1000);
}

TEST(EraseEvent, ErasesTheFramesOwnEventOnly) {
  ScriptWorld w;
  w.Run(MakeScript({{12320, 0}, AddVar(1, 1)}), 1);
  EXPECT_EQ(w.scriptEvent(1).Active, 0);
  EXPECT_EQ(w.var(1), 1) << "the script goes on";
  // Running as event 0, the erase command leaves events 2 and 3 active.
  w.Run(MakeScript({{12320, 0}}), 0);
  for (int id = 2; id <= 3; ++id) EXPECT_EQ(w.scriptEvent(id).Active, 1);
}

}  // namespace
