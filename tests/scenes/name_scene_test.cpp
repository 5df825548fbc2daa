// Name entry: the cursor over the grid of kana, typing up to six characters,
// the page switch, and the end command writing the actor's name.
#include "scenes/name_scene.h"

#include <gtest/gtest.h>

#include "gamegfx/gamegfx_fixtures.h"
#include "scenes/menu_world.h"

namespace {

using testsupport::MenuWorld;
using Grid = windows::TLcfNameInputWindow;

constexpr const char* kA = "\x82\xa0";             // あ
constexpr const char* kKataA = "\x83\x41";         // ア
constexpr const char* kSora = "\x83\x5c\x83\x89";  // ソラ

struct NameWorld : MenuWorld {
  TLcfNameScene scene;
  NameWorld() {
    scenes::Scenes().Name = &scene;
    database.Player.Obtain(1).Name = kSora;
    database.Player.Obtain(1).FaceName = "Smile";
    state::Actors()->Clear();
    system().Scene = SceneName;
    scene.ActorId = 1;
  }
  TLcfgPlayerItem& actor() { return state::ActorById(1); }
};

TEST(NameScene, TheCursorSkipsTheEmptyCellsOfTheLastRow) {
  struct Case {
    int column, row;
    uint16_t key;
    int toColumn, toRow;
  } cases[] = {
      {7, 7, ButtonDown, 6, 8},   // below column 7 is empty: the page switch
      {9, 7, ButtonDown, 8, 8},   // below column 9 is empty: the end command
      {6, 8, ButtonRight, 8, 8},  // past the empty column 7
      {8, 8, ButtonRight, 0, 8},  // past the empty column 9, round to the start
      {0, 8, ButtonLeft, 8, 8},   // left round the end, past column 9
      {0, 0, ButtonUp, 0, 8},     // up wraps
      {3, 8, ButtonDown, 3, 0},   // down wraps
      {9, 3, ButtonRight, 0, 3},
  };
  for (const Case& c : cases) {
    NameWorld w;
    w.Step(w.scene);
    w.scene.GridWindow.MoveTo(c.column, c.row);
    w.Step(w.scene, 0, c.key);
    EXPECT_EQ(w.scene.GridWindow.CursorColumn, c.toColumn) << c.column << "," << c.row;
    EXPECT_EQ(w.scene.GridWindow.CursorRow, c.toRow) << c.column << "," << c.row;
  }
}

TEST(NameScene, SixCharactersReachTheEndCommandASeventhBuzzesAndTheEndNamesTheActor) {
  NameWorld w;
  w.Step(w.scene);
  EXPECT_EQ(w.scene.NameWindow.NameText, "") << "the current name is not shown";
  for (int k = 0; k < 5; ++k) w.Step(w.scene, ButtonDecision);
  EXPECT_EQ(w.scene.GridWindow.CursorColumn, 0);
  w.Step(w.scene, ButtonDecision);
  EXPECT_EQ(w.scene.NameWindow.NameText.size(), 12u);
  EXPECT_EQ(w.scene.GridWindow.CursorColumn, Grid::kEndColumn);
  EXPECT_EQ(w.scene.GridWindow.CursorRow, Grid::kCommandRow);
  w.scene.GridWindow.MoveTo(0, 0);
  w.audio.calls.clear();
  w.Step(w.scene, ButtonDecision);
  EXPECT_TRUE(w.Played("Buzzer"));
  EXPECT_EQ(w.scene.NameWindow.NameText.size(), 12u);
  // Cancel takes the last character back.
  w.Step(w.scene, ButtonCancel);
  EXPECT_EQ(w.scene.NameWindow.NameText.size(), 10u);

  w.draw.Board.SetBrightness(100);
  w.scene.Draw();
  gfxtest::ExpectGolden(w.draw.Board, "scenes", "name_entry");

  w.scene.GridWindow.MoveTo(Grid::kEndColumn, Grid::kCommandRow);
  w.Step(w.scene, ButtonDecision);
  EXPECT_EQ(w.actor().GetName(), "\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0");
  EXPECT_EQ(w.system().Scene, SceneField);
}

TEST(NameScene, ThePageSwitchTypesKatakana) {
  NameWorld w;
  w.Step(w.scene);
  w.Step(w.scene, ButtonDecision);
  w.scene.GridWindow.MoveTo(Grid::kPageColumn, Grid::kCommandRow);
  w.Step(w.scene, ButtonDecision);
  EXPECT_EQ(w.scene.GridWindow.Page, 1);
  EXPECT_EQ(w.scene.GridWindow.CurrentCell(), "<\x82\xa9\x82\xc8>");  // "<かな>"
  w.scene.GridWindow.MoveTo(0, 0);
  w.Step(w.scene, ButtonDecision);
  EXPECT_EQ(w.scene.NameWindow.NameText, std::string(kA) + kKataA);
}

TEST(NameScene, AnEmptyNameRestoresTheCurrentOneAndStays) {
  NameWorld w;
  w.Step(w.scene);
  w.Step(w.scene, ButtonCancel);  // nothing to take back
  EXPECT_EQ(w.scene.NameWindow.NameText, "");
  w.scene.GridWindow.MoveTo(Grid::kEndColumn, Grid::kCommandRow);
  w.Step(w.scene, ButtonDecision);
  EXPECT_EQ(w.system().Scene, SceneName);
  EXPECT_EQ(w.scene.NameWindow.NameText, kSora);
  EXPECT_EQ(w.actor().GetName(), kSora);
}

TEST(NameScene, ACurrentNameIsShownAsFullWidthCharactersOfAtMostTwelveBytes) {
  struct Case {
    std::string current, shown;
  } cases[] = {
      {kSora, kSora},
      {std::string(kSora) + "A" + kA, kSora},  // cut before the single-byte character
      {"Alex", ""},
      {std::string(kA) + kA + kA + kA + kA + kA + kA, std::string(kA) + kA + kA + kA + kA + kA},  // seven: six
      {std::string(kA) + "\x82", kA},  // a lead byte without its second byte
  };
  for (const Case& c : cases) {
    NameWorld w;
    w.actor().SetName(c.current);
    w.scene.ShowCurrentName = true;
    w.Step(w.scene);
    EXPECT_EQ(w.scene.NameWindow.NameText, c.shown) << c.current;
    EXPECT_LE(w.scene.NameWindow.NameText.size(), windows::kNameBytes);
  }
}

}  // namespace
