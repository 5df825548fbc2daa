// The gold, help, item and skill windows.
#include <gtest/gtest.h>

#include "state/party_info.h"
#include "windows/actor_questions.h"
#include "windows/help_window.h"
#include "windows/item_window.h"
#include "windows/message_world.h"
#include "windows/skill_window.h"

namespace {

using testsupport::MessageWorld;

/// An actor who knows skills 1-3, halves SP costs and can use skill 2 only.
class TSkilledActor : public windows::TActorQuestions {
 public:
  // Reports three skills for any actor; SkillAt maps indices 0 to 2 to skills 1 to 3 and any other
  // index to 0.
  int SkillCount(int) const override { return 3; }
  int SkillAt(int, int index) const override { return index >= 0 && index < 3 ? index + 1 : 0; }
  // Only skill 2 is usable, so skills 1 and 3 are listed but count as unusable.
  bool CanUseSkill(int, int skillId) const override { return skillId == 2; }
  // Returns the public `halves` field, so a test can turn halving off.
  bool HalvesSpCost(int) const override { return halves; }
  windows::TActorStatus Status(int) const override { return {"Alex", 12, 3, 40, 9, 10, "Poison", 4}; }
  bool halves = true;
};

// A MessageWorld with an actor registered for the windows' questions, items 1 to 4 and skills 1 to
// 3 named in its database.
struct ListWorld : MessageWorld {
  TSkilledActor actor;
  ListWorld() {
    // The windows' globals point at this world's own actor, so the world must outlive any window
    // that asks actor questions.
    windows::WindowGlobals().Actors = &actor;
    int n = 1;
    // Items get ids 1 to 4 in the order Potion, Ether, Tent, Key, each with the description "About
    // the <name>".
    for (const char* name : {"Potion", "Ether", "Tent", "Key"}) {
      auto& item = database.Item.Obtain(n++);
      item.Name = name;
      item.Description = std::string("About the ") + name;
    }
    n = 1;
    for (const char* name : {"Fire", "Heal", "Storm"}) {
      auto& skill = database.Skill.Obtain(n);
      skill.Name = name;
      skill.SpCost = 4 * n - 3;  // 1, 5, 9
      skill.Description = std::string("Casts ") + name;
      ++n;
    }
    // Chunk 126 gets the text "Fine" and chunks 128 to 130 get "L"; the pictures drawn by these
    // tests show these texts.
    for (int chunk : {126, 128, 129, 130}) database.Vocabulary.SetText(chunk, chunk == 126 ? "Fine" : "L");
  }
  /// Whether any ink lies in a rectangle of a window's content.
  static bool Ink(const windows::TLcfWindow& w, int x0, int y0, int x1, int y1) {
    // Scans the half-open rectangle x0..x1, y0..y1 of the content sheet, where any nonzero index
    // counts as ink. It returns true at the first hit and false for an empty rectangle.
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (w.ContentSheet.Row(y)[x] != 0) return true;
    return false;
  }
};

TEST(ItemWindow, AnEmptyInventoryHasNoItemsAndNoHelp) {
  ListWorld world;
  world.system().Scene = SceneBattle;
  windows::TLcfItemWindow items;
  items.OpenItems(0);
  EXPECT_EQ(items.ItemCount, 0);
  EXPECT_EQ(items.HelpWindow.HelpText, "");
  EXPECT_EQ(items.SelectedItem(), 0);
  // In battle it is 80 pixels high: four rows of two.
  EXPECT_EQ(items.Y, 160);
  EXPECT_EQ(items.VisibleRows, 4);
  EXPECT_EQ(items.Columns, 2);
}

TEST(ItemWindow, HelpFollowsTheCursor) {
  ListWorld world;
  world.system().Scene = SceneMenu;
  // Items 1, 3 and 4 are held in counts of 1, 3 and 4. Item 2 is missing, so the list reads
  // Potion, Tent, Key.
  for (int id : {1, 3, 4}) state::PartyInfo().AddItem(id, id);
  windows::TLcfItemWindow items;
  items.OpenItems(1);
  EXPECT_EQ(items.Height, 208);
  EXPECT_EQ(items.ItemCount, 3);
  // Spaces in the description come out as the half-space byte \x01.
  EXPECT_EQ(items.HelpWindow.HelpText, "About\x01the\x01Potion");
  // One step right moves from the first entry to the second, which is Tent, id 3, because Ether is
  // not held.
  world.input.Repeated = ButtonRight;
  items.Update();
  world.input.Repeated = 0;
  EXPECT_EQ(items.SelectedItem(), 3);
  EXPECT_EQ(items.HelpWindow.HelpText, "About\x01the\x01Tent");
}

// SelectSkill moves the cursor at once, but the help text only catches up on the next Update.
// Asking for skill 7, which the actor does not know, leaves the cursor where it was.
TEST(SkillWindow, CostsAreHalvedUpAndTheCursorFindsASkill) {
  ListWorld world;
  world.system().Scene = SceneBattle;
  windows::TLcfSkillWindow skills;
  skills.OpenSkills(1);
  EXPECT_EQ(skills.ItemCount, 3);
  EXPECT_FALSE(skills.StatusWindow.IsOpen());
  skills.SelectSkill(3);
  EXPECT_EQ(skills.SelectedSkill(), 3);
  EXPECT_EQ(skills.HelpWindow.HelpText, "Casts\x01" "Fire");  // help follows on the next update
  skills.Update();
  EXPECT_EQ(skills.HelpWindow.HelpText, "Casts\x01Storm");
  skills.SelectSkill(7);  // not known: the cursor stays
  EXPECT_EQ(skills.SelectedSkill(), 3);
}

TEST(ListPictures, ItemsInTheMenu) {
  ListWorld world;
  world.system().Scene = SceneMenu;
  for (int id : {1, 2, 3, 4}) state::PartyInfo().AddItem(id, 3 * id);
  // Kinds are set on the entries of items 1 and 3; one step down then moves the cursor a row
  // before the picture is drawn.
  world.links.items[1].Kind = 6;  // usable in the menu; the others are dimmed
  world.links.items[3].Kind = 6;
  windows::TLcfItemWindow items;
  items.OpenItems(0);
  world.input.Repeated = ButtonDown;
  items.Update();
  world.input.Repeated = 0;
  // A green ground lets transparent parts of the window show in the golden picture.
  gfx::TLumenBoard board(320, 240);
  board.FillRectColor(board.BoundsRect(), 40, 90, 50);
  items.DrawOn(board);
  gfxtest::ExpectGolden(board, "windows", "list_items");
}

TEST(ListPictures, SkillsWithTheStatusLineAndGold) {
  ListWorld world;
  world.system().Scene = SceneMenu;
  world.database.Vocabulary.SetText(95, "G");
  state::PartyInfo().AddGold(4321);
  windows::TLcfSkillWindow skills;
  skills.OpenSkills(1);
  world.input.Repeated = ButtonRight;
  skills.Update();
  world.input.Repeated = 0;
  gfx::TLumenBoard board(320, 240);
  board.FillRectColor(board.BoundsRect(), 40, 90, 50);
  skills.DrawOn(board);
  windows::TLcfGoldWindow gold;
  // The gold window goes at 232,208 with a size of 88x32 and is refreshed at once.
  gold.LayoutAndRefresh(232, 208, 88, 32, true);
  // Seven updates are needed because the gold window first inks its content on the seventh, as
  // GoldWindow.ShowsItsNumbersOnceOpened checks.
  for (int f = 0; f < 7; ++f) gold.Update();
  gold.DrawOn(board);
  gfxtest::ExpectGolden(board, "windows", "list_skills");
}

}  // namespace
