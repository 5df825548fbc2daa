// The save and load screen: fifteen slots, the newest chosen for loading,
// the last-saved for saving, damaged files shown and refused.
#include "scenes/save_scene.h"

#include <gtest/gtest.h>

#include "gamegfx/gamegfx_fixtures.h"
#include "scenes/menu_world.h"

namespace {

using testsupport::MenuWorld;

struct SaveWorld : MenuWorld {
  TLcfSaveFileScene scene;
  SaveWorld() {
    scenes::Scenes().SaveFile = &scene;
    database.Vocabulary.SetText(146, "Save where?");
    database.Vocabulary.SetText(147, "Load which?");
    database.Vocabulary.SetText(148, "File");
    database.Vocabulary.SetText(128, "L");
    database.Vocabulary.SetText(129, "HP");
    database.Player.Obtain(1).FaceName = "Smile";
    database.Player.Obtain(1).FaceIndex = 2;
    state::Actors()->Clear();
    system().Scene = SceneSaveLoad;
  }
  /// Saves the game now into a slot at a given day count.
  void SaveAt(int slot, double when) {
    // Each save's time is fixed by replacing the clock with the given day count; a larger value is
    // newer.
    state::State().Now = [when] { return when; };
    save->Save(slot);
  }
};

TEST(SaveScene, LoadingOffersTheNewestOfFifteenSlotsAndRefusesADamagedOne) {
  SaveWorld w;
  w.SaveAt(4, 46000.0);
  w.SaveAt(9, 46001.0);
  // A file with this text is not a valid save, so slot 6 is listed as damaged.
  testsupport::WriteFile(w.game.path() / "Save06.lsd", "LcfSaveData but not quite");
  w.Step(w.scene);
  // Slot 9, saved at 46001, is newer than slot 4, so it is chosen. The top of the view sits two
  // slots above it, at 7.
  EXPECT_EQ(w.scene.Selected, 9);
  EXPECT_EQ(w.scene.TopSlot, 7);
  EXPECT_EQ(w.scene.HelpWindow.HelpText, "Load\x01which?");
  for (int slot = 1; slot <= 15; ++slot) {
    const auto& window = w.scene.SlotWindows[size_t(slot - 1)];
    EXPECT_EQ(window.Slot, slot);
    EXPECT_EQ(window.SavedAt > 0, slot == 4 || slot == 9) << slot;
    EXPECT_EQ(window.Damaged, slot == 6) << slot;
  }
  // Up three slots, waiting out each scroll: the damaged slot only buzzes.
  for (int k = 0; k < 3; ++k) {
    // Each Up moves one slot and scrolls; eight empty steps let the scroll finish. 9 goes to 8,
    // then 7, then 6, and the top follows down to 6.
    w.Step(w.scene, 0, ButtonUp);
    for (int f = 0; f < 8; ++f) w.Step(w.scene);
  }
  ASSERT_EQ(w.scene.Selected, 6);
  EXPECT_EQ(w.scene.TopSlot, 6);
  w.draw.Board.SetBrightness(100);
  w.scene.Draw();
  gfxtest::ExpectGolden(w.draw.Board, "scenes", "save_slots");
  w.audio.calls.clear();
  // Decision on the damaged slot buzzes and leaves the scene unchanged.
  w.Step(w.scene, ButtonDecision);
  EXPECT_TRUE(w.Played("Buzzer"));
  EXPECT_EQ(w.system().Scene, SceneSaveLoad);
}

TEST(SaveScene, SavingStartsAtTheLastSavedSlotKeptWithinTheFifteen) {
  struct Case {
    int lastSlot, selected, top;
  } cases[] = {{15, 15, 13}, {3, 3, 1}, {7, 7, 5}, {0, 1, 1}, {16, 1, 1}, {-5, 1, 1}, {1000000, 1, 1}};
  for (const Case& c : cases) {
    SaveWorld w;
    w.scene.SaveMode = true;
    w.system().LastSaveSlot = c.lastSlot;
    w.Step(w.scene);
    EXPECT_EQ(w.scene.Selected, c.selected) << c.lastSlot;
    EXPECT_EQ(w.scene.TopSlot, c.top) << c.lastSlot;
  }
}

TEST(SaveScene, ASaveGoesToTheChosenSlotAndBackToTheField) {
  SaveWorld w;
  w.scene.SaveMode = true;
  w.system().LastSaveSlot = 2;
  w.system().SetVariable(3, 77);
  w.Step(w.scene);
  // One decision saves into the preselected slot 2 and leaves for the field.
  w.Step(w.scene, ButtonDecision);
  EXPECT_EQ(w.system().Scene, SceneField);
  EXPECT_EQ(w.system().SaveCount, 1);
  TLcfgSaveData slot;
  slot.LoadFromFile((w.game.path() / "Save02.lsd").string());
  EXPECT_EQ(slot.System.Variable(3), 77);
  EXPECT_EQ(slot.System.LastSaveSlot, 2);
  EXPECT_EQ(slot.LeaderName(), "Alex");
}

TEST(SaveScene, AFailedSaveStaysOnTheScreenWithTheGameAsItWas) {
  SaveWorld w;
  w.scene.SaveMode = true;
  w.system().LastSaveSlot = 5;
  testsupport::WriteFile(w.game.path() / "Save05.lsd", "older");
  // A directory is created at the slot path plus ".tmp". The test expects this to fail the save
  // with "Cannot create file" while leaving the older Save05.lsd, the save count and the last slot
  // as they were.
  std::filesystem::create_directories(w.game.path() / "Save05.lsd.tmp");
  w.Step(w.scene);
  w.Step(w.scene, ButtonDecision);
  EXPECT_EQ(w.system().Scene, SceneSaveLoad);
  EXPECT_NE(w.scene.LastSaveError.find("Cannot create file"), std::string::npos) << w.scene.LastSaveError;
  EXPECT_EQ(w.system().SaveCount, 0);
  EXPECT_EQ(w.system().LastSaveSlot, 5);
  EXPECT_EQ(testsupport::ReadFile(w.game.path() / "Save05.lsd"), "older");
  const auto& box = platform::headless::MessageBox(w.platform);
  // The failure is reported in exactly one message box.
  ASSERT_EQ(box.shown.size(), 1u);
  // Cancel still leaves for the field.
  w.Step(w.scene, ButtonCancel);
  EXPECT_EQ(w.system().Scene, SceneField);
}

}  // namespace
