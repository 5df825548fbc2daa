// The debug screen: pages of switches and variables, a switch turned over,
// a variable given a new value digit by digit.
#include "scenes/debug_scene.h"

#include <gtest/gtest.h>

#include "gamegfx/gamegfx_fixtures.h"
#include "scenes/menu_world.h"

namespace {

using testsupport::MenuWorld;

// Names 250 switches and three variables, so the switch list has pages at positions 0, 10 and 20
// (IDs 1-100, 101-200, 201-300) and the variables fit on one page; the world starts in the debug
// scene.
struct DebugWorld : MenuWorld {
  TLcfDebugScene scene;
  DebugWorld() {
    for (int id = 1; id <= 250; ++id) database.Switch.Obtain(id).Name = "S" + std::to_string(id);
    for (int id = 1; id <= 3; ++id) database.Variable.Obtain(id).Name = "V" + std::to_string(id);
    system().Scene = SceneDebug;
  }
  // The kept place lives in the scenes globals, not in the scene object, which is why the last
  // test can still read it after the scene has left for the field.
  scenes::TDebugPlace& place() { return scenes::Scenes().Debug; }
};

TEST(DebugScene, RightWalksTheSwitchPagesThenTheVariablesAndLeftGoesRoundTheOtherWay) {
  DebugWorld w;
  // A first step with no key sets the scene up on the first switch page, in mode 0.
  w.Step(w.scene);
  EXPECT_EQ(w.place().DebugMode, 0);
  w.Step(w.scene, 0, ButtonRight);
  EXPECT_EQ(w.place().SwitchPosition, 10) << "IDs 101-200";
  w.Step(w.scene, 0, ButtonRight);
  EXPECT_EQ(w.place().SwitchPosition, 20) << "IDs 201-300";
  w.Step(w.scene, 0, ButtonRight);
  EXPECT_EQ(w.place().DebugMode, 1) << "then the variables";
  EXPECT_EQ(w.place().VariablePosition, 0);
  w.Step(w.scene, 0, ButtonLeft);
  // Left wraps the other way round: from the only variable page back to the switches' last page,
  // position 20.
  EXPECT_EQ(w.place().DebugMode, 0) << "left from the variables' only page: the switches' last page";
  EXPECT_EQ(w.place().SwitchPosition, 20);
}

TEST(DebugScene, ASwitchTurnsOverAndAVariableTakesItsNewValue) {
  DebugWorld w;
  w.Step(w.scene);
  // Decision enters the first group of ten, and two downs put the cursor on its third row, switch
  // 3; each later decision turns that switch over.
  w.Step(w.scene, ButtonDecision);  // into the first group
  w.Step(w.scene, 0, ButtonDown);
  w.Step(w.scene, 0, ButtonDown);
  w.Step(w.scene, ButtonDecision);
  EXPECT_EQ(w.system().Switch(3), 1);
  w.Step(w.scene, ButtonDecision);
  EXPECT_EQ(w.system().Switch(3), 0);
  w.Step(w.scene, ButtonDecision);
  EXPECT_EQ(w.system().Switch(3), 1);

  // Over to the variables: variable 1 holds -49.
  w.system().SetVariable(1, -49);
  // Cancel goes back to page choice, and left from the first switch page wraps round to the
  // variables.
  w.Step(w.scene, ButtonCancel);
  w.Step(w.scene, 0, ButtonLeft);
  ASSERT_EQ(w.place().DebugMode, 1);
  w.Step(w.scene, ButtonDecision);
  w.Step(w.scene, 0, ButtonUp);
  w.Step(w.scene, 0, ButtonUp);
  ASSERT_EQ(w.scene.RightWindow.CursorIndex, 0);
  w.Step(w.scene, ButtonDecision);
  ASSERT_TRUE(w.scene.ValueWindow.IsOpen());
  // The text is a sign cell and six digit cells, so the cursor starts at cell 6, the last digit,
  // and cell 0 is the sign.
  EXPECT_EQ(windows::DebugValueText(w.scene.ValueWindow.Value), "-000049");
  EXPECT_EQ(w.scene.ValueWindow.CursorIndex, 6);
  w.Step(w.scene, 0, ButtonUp);  // the last digit without carry: 49 → 40
  EXPECT_EQ(w.scene.ValueWindow.Value, -40);
  // Six lefts go from cell 6 to cell 0, the sign, where up flips -40 to 40.
  for (int k = 0; k < 6; ++k) w.Step(w.scene, 0, ButtonLeft);
  w.Step(w.scene, 0, ButtonUp);  // the sign
  EXPECT_EQ(w.scene.ValueWindow.Value, 40);
  w.Step(w.scene, 0, ButtonRight);
  // Cell 1 is the highest digit, so 0 going to 9 adds 900000: 40 becomes 900040.
  w.Step(w.scene, 0, ButtonDown);  // the first digit: 0 → 9
  EXPECT_EQ(w.scene.ValueWindow.Value, 900040);

  w.draw.Board.SetBrightness(100);
  w.scene.Draw();
  gfxtest::ExpectGolden(w.draw.Board, "scenes", "debug_value");

  // Decision stores the value in variable 1 and closes the value window.
  w.Step(w.scene, ButtonDecision);
  EXPECT_EQ(w.system().Variable(1), 900040);
  EXPECT_FALSE(w.scene.ValueWindow.IsOpen());
  // Cancel twice leaves for the field and keeps the place for the next visit.
  w.Step(w.scene, ButtonCancel);
  w.Step(w.scene, ButtonCancel);
  EXPECT_EQ(w.system().Scene, SceneField);
  EXPECT_EQ(w.place().DebugMode, 1);
  EXPECT_EQ(w.place().RightCursor, 0);
}

TEST(DebugScene, TheValueWindowsCursorSoundsAsItMovesAndStopsAtTheEnds) {
  DebugWorld w;
  w.Step(w.scene);
  w.Step(w.scene, 0, ButtonLeft);  // the variables
  w.Step(w.scene, ButtonDecision);
  w.Step(w.scene, ButtonDecision);  // variable 1
  ASSERT_TRUE(w.scene.ValueWindow.IsOpen());
  w.Played("");
  struct Move {
    uint16_t key;
    int cell;
    bool sound;
  } moves[] = {
      {ButtonRight, 6, false},  // already on the last digit
      {ButtonLeft, 5, true},   {ButtonRight, 6, true}, {ButtonLeft, 5, true},
      {ButtonLeft, 4, true},   {ButtonLeft, 3, true},  {ButtonLeft, 2, true},
      {ButtonLeft, 1, true},   {ButtonLeft, 0, true},  {ButtonLeft, 0, false},  // on the sign
  };
  for (const Move& m : moves) {
    w.Step(w.scene, 0, m.key);
    EXPECT_EQ(w.scene.ValueWindow.CursorIndex, m.cell);
    // A cursor sound plays only when the cell really changes, so pressing past either end stays
    // silent.
    EXPECT_EQ(w.Played("Cursor"), m.sound) << (m.key == ButtonLeft ? "left" : "right") << " to cell " << m.cell;
  }
}

}  // namespace
