// Switches, variables, gold and items set by scripts.
#include <gtest/gtest.h>

#include "platform/random.h"
#include "script_world.h"

using namespace testsupport;

namespace {

// Operands of 10220 as the cases use them: [0] the target kind (0 one variable, 1 a range, 2 the
// variable another variable names), [1] and [2] the first and last id, [3] the operation (0
// assign, 1 add, 2 subtract, 3 multiply, 4 divide, 5 modulo), [4] the source kind (0 constant, 1
// variable, 2 indirect, 3 random, 4 item, 5 actor, 6 character, 7 party data, 8 enemy) and [5]
// onward the source's operands.
struct TVariableCase {
  const char* name;
  std::vector<int32_t> line;  ///< operands of one set-variables line
  int target;                 ///< the variable to look at
  int expected;
};

class SetVariablesTest : public ::testing::TestWithParam<TVariableCase> {};

// Every case starts from these values, so each expected number follows by hand: Divide gives 20 /
// 6 = 3, DivideNegative -7 / 2 = -3 and ModuloNegative -7 % 2 = -1, truncating toward zero as C++
// does.
TEST_P(SetVariablesTest, ComputesAndClamps) {
  ScriptWorld w;
  auto& sys = w.system();
  sys.SetVariable(1, 20);
  sys.SetVariable(2, 3);
  // Variables 3 and 4 sit at the clamp bounds, so going past them shows the clamp: MultiplyClamps
  // computes 999999 * 999999 and still stores 999999.
  sys.SetVariable(3, 999999);
  sys.SetVariable(4, -999999);
  sys.SetVariable(5, -7);
  sys.SetVariable(6, 2);        // variable 6 names variable 2
  // UnknownOperationOnlyClamps reads this back as 999999, so even an operation the command does
  // not know rewrites the target, clamped.
  sys.SetVariable(7, 5000000);  // stored unclamped by another command
  auto& info = w.save->PartyInfo;
  info.AddGold(1234);
  info.AddItem(7, 4);
  // TimerSeconds expects 95 from 5759 frames, so the timer is read at 60 frames a second with the
  // remainder dropped.
  info.TimerFrames = 95 * 60 + 59;
  info.Battles = 9;
  info.Victories = 5;
  info.Defeats = 3;
  info.Escapes = 1;
  sys.SaveCount = 17;
  w.links.actors[1].Level = 12;
  w.links.actors[1].Hp = 80;
  w.links.actors[1].MaxHp = 95;
  w.links.actors[1].Sp = 30;
  w.links.actors[1].MaxSp = 40;
  w.links.actors[1].Agility = 22;
  // Slot 0 is read back as the weapon and slot 4 as the accessory; item 7 being equipped here is
  // why ItemEquipped gives 1 while ItemHeld gives the 4 in the bag.
  w.links.actors[1].Equipment[0] = 7;
  w.links.actors[1].Equipment[4] = 3;
  w.scriptLinks.tick = 480;
  // OwnEventFacingRight reads this as 6 through 10005, which names the event the script runs for.
  w.scriptEvent(2).Facing = DirRight;
  // The script runs for event 2, so 10005 resolves to that event.
  w.Run(MakeScript({{10220, 0, GetParam().line}}), 2);
  EXPECT_EQ(w.var(GetParam().target), GetParam().expected);
}

// Worked cases: Indirect reads variable 6 (2), then variable 2 (3), giving 3; RangeSetsEach adds 1
// to variables 1 and 2, leaving 3 + 1 = 4 in variable 2; AddClampsHuge adds 2147483647 to 999999
// and must come out 999999 rather than wrap.
INSTANTIATE_TEST_SUITE_P(
    Operations, SetVariablesTest,
    ::testing::Values(
        TVariableCase{"Assign", {0, 1, 0, 0, 0, 5}, 1, 5}, TVariableCase{"Add", {0, 1, 0, 1, 0, 5}, 1, 25},
        TVariableCase{"Subtract", {0, 1, 0, 2, 0, 5}, 1, 15}, TVariableCase{"Multiply", {0, 1, 0, 3, 0, 5}, 1, 100},
        TVariableCase{"Divide", {0, 1, 0, 4, 0, 6}, 1, 3}, TVariableCase{"DivideNegative", {0, 5, 0, 4, 0, 2}, 5, -3},
        TVariableCase{"Modulo", {0, 1, 0, 5, 0, 6}, 1, 2}, TVariableCase{"ModuloNegative", {0, 5, 0, 5, 0, 2}, 5, -1},
        TVariableCase{"DivideByZeroLeavesIt", {0, 1, 0, 4, 0, 0}, 1, 20},
        TVariableCase{"ModuloByZeroGivesZero", {0, 1, 0, 5, 0, 0}, 1, 0},
        TVariableCase{"UnknownOperationOnlyClamps", {0, 7, 0, 6, 0, 1}, 7, 999999},
        TVariableCase{"MultiplyClamps", {0, 3, 0, 3, 1, 3}, 3, 999999},
        TVariableCase{"SubtractClamps", {0, 4, 0, 2, 0, 1}, 4, -999999},
        TVariableCase{"AddClampsHuge", {0, 3, 0, 1, 0, 2147483647}, 3, 999999},
        TVariableCase{"AssignClamps", {0, 1, 0, 0, 0, -2147483647 - 1}, 1, -999999},
        TVariableCase{"FromVariable", {0, 1, 0, 0, 1, 2}, 1, 3}, TVariableCase{"Indirect", {0, 1, 0, 0, 2, 6}, 1, 3},
        TVariableCase{"RandomEqualBounds", {0, 1, 0, 0, 3, 4, 4}, 1, 4},
        TVariableCase{"ItemHeld", {0, 1, 0, 0, 4, 7, 0}, 1, 4},
        TVariableCase{"ItemEquipped", {0, 1, 0, 0, 4, 7, 1}, 1, 1},
        TVariableCase{"ItemOther", {0, 1, 0, 0, 4, 7, 2}, 1, 0},
        TVariableCase{"ActorLevel", {0, 1, 0, 0, 5, 1, 0}, 1, 12},
        TVariableCase{"ActorHp", {0, 1, 0, 0, 5, 1, 2}, 1, 80}, TVariableCase{"ActorSp", {0, 1, 0, 0, 5, 1, 3}, 1, 30},
        TVariableCase{"ActorMaxHp", {0, 1, 0, 0, 5, 1, 4}, 1, 95},
        TVariableCase{"ActorMaxSp", {0, 1, 0, 0, 5, 1, 5}, 1, 40},
        TVariableCase{"ActorAgility", {0, 1, 0, 0, 5, 1, 9}, 1, 22},
        TVariableCase{"ActorWeapon", {0, 1, 0, 0, 5, 1, 10}, 1, 7},
        TVariableCase{"ActorAccessory", {0, 1, 0, 0, 5, 1, 14}, 1, 3},
        TVariableCase{"ActorUnknownValue", {0, 1, 0, 0, 5, 1, 15}, 1, 0},
        TVariableCase{"MissingActor", {0, 1, 0, 0, 5, 9, 0}, 1, 0},
        TVariableCase{"PartyMap", {0, 1, 0, 0, 6, 10001, 0}, 1, 1},
        TVariableCase{"PartyX", {0, 1, 0, 0, 6, 10001, 1}, 1, 5},
        TVariableCase{"PartyY", {0, 1, 0, 0, 6, 10001, 2}, 1, 5},
        TVariableCase{"PartyFacingDown", {0, 1, 0, 0, 6, 10001, 3}, 1, 2},
        TVariableCase{"OwnEventFacingRight", {0, 1, 0, 0, 6, 10005, 3}, 1, 6},
        TVariableCase{"EventX", {0, 1, 0, 0, 6, 3, 1}, 1, 6},
        TVariableCase{"CharacterOther", {0, 1, 0, 0, 6, 3, 6}, 1, 0},
        TVariableCase{"Gold", {0, 1, 0, 0, 7, 0}, 1, 1234}, TVariableCase{"TimerSeconds", {0, 1, 0, 0, 7, 1}, 1, 95},
        TVariableCase{"PartySize", {0, 1, 0, 0, 7, 2}, 1, 1}, TVariableCase{"SaveCount", {0, 1, 0, 0, 7, 3}, 1, 17},
        TVariableCase{"Battles", {0, 1, 0, 0, 7, 4}, 1, 9}, TVariableCase{"Victories", {0, 1, 0, 0, 7, 5}, 1, 5},
        TVariableCase{"Defeats", {0, 1, 0, 0, 7, 6}, 1, 3}, TVariableCase{"Escapes", {0, 1, 0, 0, 7, 7}, 1, 1},
        TVariableCase{"MusicTick", {0, 1, 0, 0, 7, 8}, 1, 480}, TVariableCase{"PartyOther", {0, 1, 0, 0, 7, 9}, 1, 0},
        TVariableCase{"EnemyOutsideBattle", {0, 1, 0, 0, 8, 0, 0}, 1, 0},
        TVariableCase{"UnknownSource", {0, 1, 0, 0, 9, 5}, 1, 0},
        TVariableCase{"TargetByVariable", {2, 6, 0, 0, 0, 44}, 2, 44},
        TVariableCase{"RangeBackwardsChangesNothing", {1, 2, 1, 0, 0, 9}, 1, 20},
        TVariableCase{"RangeSetsEach", {1, 1, 2, 1, 0, 1}, 2, 4},
        TVariableCase{"UnknownTargetKind", {3, 1, 1, 0, 0, 9}, 1, 20}),
    CaseName<TVariableCase>);

TEST(SetVariables, RandomOperandDrawsForEachVariable) {
  ScriptWorld w;
  platform::Random().Seed(77);
  // Variables 1 to 3 take a random operand from 1 to 6; replaying seed 77 must give 1 + Below(6)
  // once per variable in id order, so the command draws anew for each target.
  w.Run({{10220, 0, {1, 1, 3, 0, 3, 6, 1}}});
  platform::TRandom expected(77);
  for (int id = 1; id <= 3; ++id) EXPECT_EQ(w.var(id), 1 + expected.Below(6)) << id;
}

TEST(SetVariables, RandomOverTheWholeRangeStaysInside) {
  ScriptWorld w;
  for (int i = 0; i < 50; ++i) {
    // Bounds given largest first and spanning the whole int range must still give results inside
    // the clamp, over 50 draws.
    w.Run({{10220, 0, {0, 1, 0, 0, 3, 2147483647, -2147483647 - 1}}});
    EXPECT_GE(w.var(1), -999999);
    EXPECT_LE(w.var(1), 999999);
  }
}

TEST(SetVariables, AMissingCharacterRaisesTheEventMessage) {
  ScriptWorld w;
  // 10005 in a frame that belongs to no event.
  w.foreground->Start(0, MakeScript({{10220, 0, {0, 1, 0, 0, 6, 10005, 1}}}));
  EXPECT_THROW(w.foreground->UpdateForeground(), std::runtime_error);
}

TEST(SetSwitches, OneRangeVariableAndOperations) {
  ScriptWorld w;
  w.system().SetSwitch(5, 1);
  w.system().SetVariable(1, 9);
  w.Run({{10210, 0, {0, 2, 0, 0}},      // switch 2 on
         {10210, 0, {1, 4, 6, 2}},      // toggle 4-6: 4 and 6 on, 5 off
         {10210, 0, {2, 1, 0, 0}},      // the switch variable 1 names (9) on
         {10210, 0, {0, 7, 0, 2}},      // toggle a switch never set: on
         {10210, 0, {0, 2, 0, 3}},      // an unknown operation: no change
         {10210, 0, {1, 12, 10, 0}}});  // a backwards range: nothing
  // Only switches 2, 4, 6, 7 and 9 end on; switch 5 started on and the toggle turned it off.
  for (int id = 1; id <= 12; ++id) EXPECT_EQ(w.sw(id), id == 2 || id == 4 || id == 6 || id == 7 || id == 9) << id;
}

TEST(SetSwitches, RefreshMapPagesAfterEachCommand) {
  ScriptWorld w;
  // The count is taken after setup, so refreshes made before the script do not count.
  const int before = w.scriptEvent(1).refreshes;
  w.Run({SwitchOn(1), SetVar(1, 1), {10320, 0, {0, 0, 1, 0, 1}}, {10310, 0, {0, 0, 5}}});
  // Switches, variables and items refresh; gold does not.
  EXPECT_EQ(w.scriptEvent(1).refreshes - before, 3);
}

TEST(ChangeGold, AddsWithCapAndTakesWithFloor) {
  ScriptWorld w;
  w.system().SetVariable(3, 400);
  // The second line would reach 1000490, so the cap holds gold at 999999.
  w.Run({{10310, 0, {0, 0, 999990}}, {10310, 0, {0, 0, 500}}});
  EXPECT_EQ(w.save->PartyInfo.Gold(), 999999);
  // Operands are [0] 0 add or 1 take, [1] 0 a constant or 1 a variable, [2] the value or variable
  // id; variable 3 holds 400, so 999999 - 400 = 999599.
  w.Run({{10310, 0, {1, 1, 3}}});
  EXPECT_EQ(w.save->PartyInfo.Gold(), 999599);
  w.Run({{10310, 0, {1, 0, 2000000}}});
  EXPECT_EQ(w.save->PartyInfo.Gold(), 0);
  w.Run({{10310, 0, {0, 2, 50}}});  // an unknown selector gives 0
  EXPECT_EQ(w.save->PartyInfo.Gold(), 0);
}

TEST(ChangeItems, AddsAndRemovesByValueOrVariable) {
  ScriptWorld w;
  w.system().SetVariable(1, 7);
  w.system().SetVariable(2, 60);
  // Operands are [0] 0 add or 1 remove, [1] the item given directly (0) or by variable (1), [2]
  // the item or variable id, [3] and [4] the count given the same way. Two adds of 60 would reach
  // 120 but stop at 99, and removing 10 leaves 89.
  w.Run({{10320, 0, {0, 1, 1, 1, 2}}, {10320, 0, {0, 0, 7, 0, 60}}, {10320, 0, {1, 0, 7, 0, 10}}});
  EXPECT_EQ(w.save->PartyInfo.HeldCount(7), 89);
  // Removing more than is held stops at 0.
  w.Run({{10320, 0, {1, 0, 7, 0, 100}}});
  EXPECT_EQ(w.save->PartyInfo.HeldCount(7), 0);
}

}  // namespace
