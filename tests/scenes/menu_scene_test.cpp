// The menu scene in a small world: the actor database of the state tests,
// the test system graphic, a headless display for the fades, and keys that
// a test presses one frame at a time. Sounds are told apart by their names.
#include "scenes/menu_scene.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "field_world.h"
#include "gamegfx/gamegfx_fixtures.h"
#include "state/actor.h"
#include "state/actor_world.h"
#include "state/party_info.h"

namespace {

namespace db = testsupport::db;
using testsupport::FieldSceneWorld;

constexpr int kSpecialHeal = 20;  ///< uses Heal; only Alex may use it
constexpr int kSalve = 21;        ///< medicine for all allies, 10 HP
constexpr int kElixir = 22;       ///< medicine for one, an absurd HP percent

// The menu scene on top of the field world: the actors of the state tests, a system graphic
// written as "Blue", named system sounds and three test items, with the game's scene set to the
// menu before any test frame runs.
struct MenuWorld : FieldSceneWorld {
  testsupport::TPoolLinks pool;
  gamegfx::TLcfSystemGraphic sys;
  TLcfMenuScene menu;

  MenuWorld() {
    testsupport::InstallActors(*this, pool);
    const std::vector<uint8_t> bmp = gfx::EncodeBmp(gfxtest::SystemBitmap());
    testsupport::WriteFile(game.path() / "System" / "Blue.bmp", std::string(bmp.begin(), bmp.end()));
    sys.LoadSystemGraphic("Blue");
    // Window globals are cleared before the system graphic is set and cleared again in the
    // destructor, so a world never inherits a graphic pointer from an earlier, destroyed world.
    windows::ResetWindowGlobals();
    windows::WindowGlobals().SystemGraphic = &sys;
    // The menu reads keys from the shell's input, so pointing it at this world's input is what
    // lets Press reach the menu.
    shell::Shell().MultiInput = &input;
    const char* sounds[] = {"Cursor", "Decision", "Cancel", "Buzzer"};
    // The four names go to the first four sound slots in this order; Played can only tell the
    // menu's sounds apart because each slot has a different name.
    for (size_t k = 0; k < 4; ++k) database.System.Sound[k].Name = sounds[k];
    auto& special = database.Item.Obtain(kSpecialHeal);
    special.Name = "Angel";
    special.Kind = data::TLcfItemItem::kSpecial;
    special.SkillID = db::kHeal;
    // Bea and Cid are cleared from the item's allowed actors; the rules test later allows Bea
    // again to show the level order of SpecialItemUser.
    special.ActorFlags.Set(db::kBea, 0);
    special.ActorFlags.Set(db::kCid, 0);
    auto& salve = database.Item.Obtain(kSalve);
    salve.Name = "Salve";
    salve.Kind = data::TLcfItemItem::kMedicine;
    // Scope 1 is what the salve test relies on when it expects the target window to hold a single
    // cursor that frames the whole party.
    salve.Scope = 1;
    salve.HpPoints = 10;
    auto& elixir = database.Item.Obtain(kElixir);
    elixir.Name = "Elixir";
    elixir.Kind = data::TLcfItemItem::kMedicine;
    // Both amounts are at the top of the int range, so any sum or product with them would overflow
    // unless the healing code limits it first.
    elixir.HpPercent = INT32_MAX;
    elixir.HpPoints = INT32_MAX;
    // The scene starts as the menu, so a test can see it change, e.g. to the field after Cancel.
    system().Scene = SceneMenu;
  }
  ~MenuWorld() { windows::ResetWindowGlobals(); }

  // A reference into the live game state, so a test's changes to HP, states or skills are what the
  // menu sees.
  TLcfgPlayerItem& actor(int id) { return state::ActorById(id); }
  /// One menu frame with keys newly pressed.
  void Press(uint16_t keys) {
    // Old calls are dropped first, so Played answers only for the sounds of this one frame.
    audio.calls.clear();
    input.Pressed = keys;
    menu.Update();
    // The key is released after the frame, so a later plain menu.Update sees no press.
    input.Pressed = 0;
  }
  bool Played(const std::string& name) const {
    for (const auto& c : audio.calls)
      if (c.find("/" + name) != std::string::npos || c.find(" " + name) != std::string::npos) return true;
    return false;
  }
};

TEST(MenuScene, ThePartyPanelWithFacesConditionsAndGold) {
  MenuWorld w;
  w.actor(db::kBea).AddState(db::kPoison);
  w.actor(db::kAlex).Hp = 1;
  state::PartyInfo().AddGold(1234);
  // One update before drawing fills the windows; the golden picture covers Bea's poison, Alex at 1
  // HP and the 1234 gold.
  w.menu.Update();
  w.menu.Draw();
  gfxtest::ExpectGolden(w.draw.Board, "scenes", "menu_main");
}

TEST(MenuScene, AfterSavingFromTheMenuTheCursorStandsOnSave) {
  MenuWorld w;
  scenes::Scenes().SaveFromMenu = true;
  w.menu.Update();
  // The save-from-menu flag is read once by the first update: the cursor lands on command 3 and
  // the flag is cleared.
  EXPECT_EQ(w.menu.CommandWindow.CursorIndex, 3);
  EXPECT_FALSE(scenes::Scenes().SaveFromMenu);
}

TEST(MenuScene, WithoutMembersItemsSkillsAndEquipmentBuzz) {
  MenuWorld w;
  state::PartyInfo().RemoveMember(db::kAlex);
  state::PartyInfo().RemoveMember(db::kBea);
  w.menu.Update();
  // Commands 0 to 2 each need a party member, so with the party empty each one buzzes and the
  // command cursor stays live on the main screen.
  for (int command = 0; command < 3; ++command) {
    w.menu.CommandWindow.SetCursor(command);
    w.Press(ButtonDecision);
    EXPECT_TRUE(w.Played("Buzzer")) << command;
    EXPECT_EQ(w.menu.SubScreen, TLcfMenuScene::kMain);
    EXPECT_TRUE(w.menu.CommandWindow.CursorActive);
  }
}

TEST(MenuScene, ForbiddenSavingBuzzesAndCancelLeavesForTheField) {
  MenuWorld w;
  w.system().SaveAllowed = 0;
  w.menu.Update();
  // Command 3 is saving; with saving forbidden the decision only buzzes and the scene stays the
  // menu.
  w.menu.CommandWindow.SetCursor(3);
  w.Press(ButtonDecision);
  EXPECT_TRUE(w.Played("Buzzer"));
  EXPECT_EQ(w.system().Scene, SceneMenu);
  w.Press(ButtonCancel);
  EXPECT_TRUE(w.Played("Cancel"));
  EXPECT_EQ(w.system().Scene, SceneField);
  EXPECT_FALSE(w.menu.Opened);
}

TEST(MenuScene, AnActorWhoCannotActMayNotChooseSkills) {
  MenuWorld w;
  w.actor(db::kAlex).AddState(db::kSleep);
  w.menu.Update();
  w.menu.CommandWindow.SetCursor(1);
  w.Press(ButtonDecision);  // the status cursor chooses an actor
  EXPECT_FALSE(w.menu.CommandWindow.CursorActive);
  // The check happens when the actor is chosen: the sleeping Alex is refused with the buzzer
  // before any skill list opens.
  w.Press(ButtonDecision);  // Alex sleeps
  EXPECT_TRUE(w.Played("Buzzer"));
  EXPECT_EQ(w.menu.SubScreen, TLcfMenuScene::kMain);
}

TEST(MenuScene, ASpecialItemWhoseUserCanNoLongerActIsKeptWithTheBuzzer) {
  MenuWorld w;
  state::PartyInfo().AddItem(kSpecialHeal, 1);
  w.actor(db::kAlex).Hp = 1;
  w.menu.Update();
  w.Press(ButtonDecision);  // items
  w.Press(ButtonDecision);  // the angel: choose a target
  ASSERT_EQ(w.menu.SubScreen, TLcfMenuScene::kItemTarget);
  // The sleep is added only after the target screen has opened, so the refusal proves the user is
  // checked again at the moment of use, not only when the item is picked.
  w.actor(db::kAlex).AddState(db::kSleep);  // the only one allowed to use it
  w.Press(ButtonDecision);
  EXPECT_TRUE(w.Played("Buzzer"));
  EXPECT_EQ(state::PartyInfo().HeldCount(kSpecialHeal), 1);
  EXPECT_EQ(w.actor(db::kAlex).Hp, 1);

  w.actor(db::kAlex).RemoveState(db::kSleep);
  w.Press(ButtonDecision);
  EXPECT_FALSE(w.Played("Buzzer"));
  EXPECT_EQ(state::PartyInfo().HeldCount(kSpecialHeal), 0);
  EXPECT_GT(w.actor(db::kAlex).Hp, 1);
}

TEST(MenuScene, AMedicineForAllThatChangesNobodyIsKeptAndOneThatHealsOneIsUsedOnce) {
  MenuWorld w;
  state::PartyInfo().AddItem(kSalve, 2);
  w.menu.Update();
  w.Press(ButtonDecision);
  w.Press(ButtonDecision);
  ASSERT_EQ(w.menu.SubScreen, TLcfMenuScene::kItemTarget);
  EXPECT_EQ(w.menu.TargetWindow.ItemCount, 1) << "one cursor frames the party";
  // Everyone is at full HP, so the salve would change nobody: it buzzes and both salves stay.
  w.Press(ButtonDecision);
  EXPECT_TRUE(w.Played("Buzzer"));
  EXPECT_EQ(state::PartyInfo().HeldCount(kSalve), 2);

  TLcfgPlayerItem& bea = w.actor(db::kBea);
  bea.Hp = bea.MaxHp() - 20;
  // Bea is 20 below her maximum; the salve's 10 HP leave her 10 below, and only one salve is
  // spent.
  w.Press(ButtonDecision);
  EXPECT_EQ(state::PartyInfo().HeldCount(kSalve), 1);
  EXPECT_EQ(bea.Hp, bea.MaxHp() - 10);
  w.Press(ButtonCancel);
  EXPECT_EQ(w.menu.SubScreen, TLcfMenuScene::kItemList);
}

TEST(MenuScene, ABookForAnActorWhoKnowsTheSkillIsKeptAndAnEmptySeedIsStillUsed) {
  MenuWorld w;
  auto& book = w.database.Item.Obtain(23);
  book.Name = "Book";
  book.Kind = data::TLcfItemItem::kBook;
  book.SkillID = db::kHeal;
  auto& seed = w.database.Item.Obtain(24);
  seed.Name = "Seed";
  seed.Kind = data::TLcfItemItem::kSeed;
  state::PartyInfo().AddItem(23, 1);
  state::PartyInfo().AddItem(24, 1);
  w.actor(db::kAlex).LearnSkill(db::kHeal);
  w.menu.Update();
  w.Press(ButtonDecision);
  w.Press(ButtonDecision);  // the book, on Alex
  // Alex already knows Heal, so the book is refused and kept; Bea, at target index 1, learns it
  // and the book is used up.
  w.Press(ButtonDecision);
  EXPECT_TRUE(w.Played("Buzzer"));
  EXPECT_EQ(state::PartyInfo().HeldCount(23), 1);
  w.menu.TargetWindow.SetCursor(1);  // Bea learns it
  w.Press(ButtonDecision);
  EXPECT_TRUE(w.actor(db::kBea).HasSkill(db::kHeal));
  EXPECT_EQ(state::PartyInfo().HeldCount(23), 0);

  // With the book gone the seed is the only entry, so the next two decisions pick the seed and
  // then its target.
  w.Press(ButtonCancel);  // back to the list, now the seed alone
  ASSERT_EQ(w.menu.SubScreen, TLcfMenuScene::kItemList);
  w.Press(ButtonDecision);
  // The seed has no stats set, yet it is taken without the buzzer.
  w.Press(ButtonDecision);
  EXPECT_FALSE(w.Played("Buzzer"));
  EXPECT_EQ(state::PartyInfo().HeldCount(24), 0);
}

TEST(MenuScene, ASkillWithoutBattleAnimationHealsAndCostsItsSpInSilence) {
  MenuWorld w;
  w.database.Skill.Lookup(db::kHeal).AnimationID = 0;  // none
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  TLcfgPlayerItem& bea = w.actor(db::kBea);
  alex.LearnSkill(db::kHeal);
  alex.Sp = 10;
  bea.Hp = 1;
  w.menu.Update();
  w.menu.CommandWindow.SetCursor(1);
  w.Press(ButtonDecision);  // skills: the status cursor chooses the user
  w.Press(ButtonDecision);  // Alex
  ASSERT_EQ(w.menu.SubScreen, TLcfMenuScene::kSkillList);
  w.Press(ButtonDecision);  // Heal
  ASSERT_EQ(w.menu.SubScreen, TLcfMenuScene::kSkillTarget);
  w.menu.TargetWindow.SetCursor(1);
  ASSERT_NO_THROW(w.Press(ButtonDecision));  // on Bea
  EXPECT_FALSE(w.Played("Buzzer"));
  EXPECT_GT(bea.Hp, 1);
  // Heal costs 4 SP in the state tests' database, so 10 becomes 6; with no battle animation the
  // screen stays on the skill target for another use.
  EXPECT_EQ(alex.Sp, 10 - 4);
  EXPECT_EQ(w.menu.SubScreen, TLcfMenuScene::kSkillTarget);
}

// ---------------------------------------------------------------------------
// The rules of using things, one case a row.

struct MedicineCase {
  // One row per rule: the medicine's amounts and flags, the actor's HP before, whether
  // ApplyMedicine reports it done, and the HP expected after.
  const char* name;
  int hp;  ///< HP before; 0 with the death state
  int hpPoints, hpPercent, spPoints;
  bool curesDeath, onlyDead, allowed;
  bool done;
  // -2 means one plus a tenth of the maximum, by integer division: with a maximum of 215 that is 1
  // + 21 = 22.
  int hpAfter;  ///< -1: the maximum
};

TEST(MenuRules, MedicineOnOneActor) {
  const MedicineCase cases[] = {
      {"heals a hurt actor", 10, 50, 0, 0, false, false, true, true, 60},
      {"nothing for a healthy actor", -1, 50, 0, 0, false, false, true, false, -1},
      {"percent of the maximum, integer division", 1, 0, 10, 0, false, false, true, true, -2},
      {"an absurd percent fills up without overflow", 1, INT32_MAX, INT32_MAX, 0, false, false, true, true, -1},
      {"revives with the medicine's amount", 0, 50, 0, 0, true, false, true, true, 50},
      {"HP part does nothing to the fallen", 0, 50, 0, 0, false, false, true, false, 0},
      {"an SP part still works on the fallen", 0, 50, 0, 5, false, false, true, true, 0},
      {"only for the fallen: not for the living", 10, 50, 0, 0, false, true, true, false, 10},
      {"an actor not allowed to use it", 10, 50, 0, 0, false, false, false, false, 10},
  };
  for (const MedicineCase& c : cases) {
    // Each row gets a fresh world, so no state, HP or item setting carries over to the next row.
    MenuWorld w;
    TLcfgPlayerItem& alex = w.actor(db::kAlex);
    alex.ChangeBonus(0, 200);  // room for the amounts
    alex.Sp = 0;
    auto& item = w.database.Item.Obtain(30);
    item.Kind = data::TLcfItemItem::kMedicine;
    item.HpPoints = c.hpPoints;
    item.HpPercent = c.hpPercent;
    item.SpPoints = c.spPoints;
    item.OnlyDead = c.onlyDead;
    item.States.Set(db::kDeath, c.curesDeath ? 1 : 0);
    item.ActorFlags.Set(db::kAlex, c.allowed ? 1 : 0);
    // HP 0 stands for a fallen actor: the death state together with zero HP; -1 stands for full
    // HP.
    if (c.hp == 0) {
      alex.AddState(db::kDeath);
      alex.Hp = 0;
    } else {
      alex.Hp = c.hp < 0 ? alex.MaxHp() : c.hp;
    }
    EXPECT_EQ(scenes::ApplyMedicine(item, alex), c.done) << c.name;
    // The sentinels are turned into numbers here against the actor's maximum after the 200 bonus.
    const int want = c.hpAfter == -1 ? alex.MaxHp() : c.hpAfter == -2 ? 1 + alex.MaxHp() / 10 : c.hpAfter;
    EXPECT_EQ(alex.Hp, want) << c.name;
  }
}

TEST(MenuRules, SkillsTheirUsersAndCosts) {
  MenuWorld w;
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  TLcfgPlayerItem& bea = w.actor(db::kBea);
  // Heal on the hurt and on the healthy.
  bea.Hp = 1;
  EXPECT_TRUE(scenes::ApplyMenuSkill(alex, db::kHeal, bea));
  EXPECT_GT(bea.Hp, 1);
  bea.Hp = bea.MaxHp();
  // Heal on an actor already at the maximum reports false, so a caller can refuse the use.
  EXPECT_FALSE(scenes::ApplyMenuSkill(alex, db::kHeal, bea));
  // Cure takes poison away; raise brings back the fallen.
  bea.AddState(db::kPoison);
  EXPECT_TRUE(scenes::ApplyMenuSkill(alex, db::kCure, bea));
  EXPECT_FALSE(bea.HasState(db::kPoison));
  bea.AddState(db::kDeath);
  bea.Hp = 0;
  EXPECT_TRUE(scenes::ApplyMenuSkill(alex, db::kRaise, bea));
  EXPECT_GT(bea.Hp, 0);

  // The special item's user: the highest level among those allowed and able.
  auto& angel = w.database.Item.Obtain(kSpecialHeal);
  // Only Alex is allowed at first; once Bea is allowed she wins on level, and a sleeping actor is
  // passed over.
  EXPECT_EQ(scenes::SpecialItemUser(kSpecialHeal), &alex);
  angel.ActorFlags.Set(db::kBea, 1);
  EXPECT_EQ(scenes::SpecialItemUser(kSpecialHeal), &bea) << "level 5 before level 1";
  bea.AddState(db::kSleep);
  EXPECT_EQ(scenes::SpecialItemUser(kSpecialHeal), &alex);
  alex.AddState(db::kSleep);
  // With every allowed actor asleep there is no user at all, and the answer is a null pointer.
  EXPECT_EQ(scenes::SpecialItemUser(kSpecialHeal), nullptr);

  // A half-cost accessory: 5 costs 3.
  w.database.Skill.Lookup(db::kHeal).SpCost = 5;
  EXPECT_EQ(scenes::MenuSkillCost(alex, db::kHeal), 5);
  alex.SetEquipmentDirect(4, db::kRing);
  // The ring in slot 4 halves the cost and rounds the half up: 5 / 2 = 2.5 becomes 3.
  EXPECT_EQ(scenes::MenuSkillCost(alex, db::kHeal), 3);
}

// ---------------------------------------------------------------------------
// The equipment screen.

struct EquipWorld : MenuWorld {
  EquipWorld() {
    menu.Update();
    menu.SubScreen = TLcfMenuScene::kEquipment;
  }
  windows::TLcfEquipWindow& equip() { return menu.EquipWindow; }
  void Open(int actorId) { equip().Open(actorId, &menu); }
  // Both newly pressed and repeated keys are set for one window update, then released so the next
  // update sees nothing held.
  void Key(uint16_t pressed, uint16_t repeated = 0) {
    audio.calls.clear();
    input.Pressed = pressed;
    input.Repeated = repeated;
    equip().Update();
    input.Pressed = input.Repeated = 0;
  }
};

TEST(EquipScreen, APreviewTouchesNoInventoryAndCancelRestoresTheEquipment) {
  EquipWorld w;
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  alex.SetEquipmentDirect(0, db::kSword);
  alex.SetEquipmentDirect(1, db::kShield);
  state::PartyInfo().AddItem(db::kGreatsword, 1);
  w.Open(db::kAlex);
  // Only the great sword is held; the empty choice is always the last entry of the list.
  EXPECT_EQ(w.equip().ItemCount, 2) << "the great sword and the empty choice";
  w.Key(ButtonDecision);  // the weapon slot
  // A frame with no key: the list's highlighted item is now worn by the actor so the comparison
  // can be drawn.
  w.Key(0);               // the great sword is worn for the comparison
  EXPECT_EQ(alex.EquipmentAt(0), db::kGreatsword);
  EXPECT_EQ(alex.EquipmentAt(1), 0) << "two hands: no shield in the preview";
  // The shield count stays 0 during the preview: taking it off for the two-handed sword does not
  // put it into the inventory.
  EXPECT_EQ(state::PartyInfo().HeldCount(db::kShield), 0);
  EXPECT_EQ(state::PartyInfo().HeldCount(db::kGreatsword), 1);
  w.menu.Draw();
  gfxtest::ExpectGolden(w.draw.Board, "scenes", "equip_preview");

  // Cancel puts back the sword and shield worn before and returns the cursor to the slot list.
  w.Key(ButtonCancel);
  EXPECT_EQ(alex.EquipmentAt(0), db::kSword);
  EXPECT_EQ(alex.EquipmentAt(1), db::kShield);
  EXPECT_EQ(state::PartyInfo().HeldCount(db::kShield), 0);
  EXPECT_EQ(state::PartyInfo().HeldCount(db::kGreatsword), 1);
  EXPECT_TRUE(w.equip().SlotWindow.CursorActive);
}

TEST(EquipScreen, TheBlankLastChoiceTakesTheItemOff) {
  EquipWorld w;
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  alex.SetEquipmentDirect(0, db::kSword);
  w.Open(db::kAlex);
  w.Key(ButtonDecision);
  // No weapons are held, so the list holds only the blank choice.
  ASSERT_EQ(w.equip().ItemCount, 1);
  w.Key(ButtonDecision);  // the blank choice
  EXPECT_EQ(alex.EquipmentAt(0), 0);
  // Taking the sword off puts it into the party's inventory.
  EXPECT_EQ(state::PartyInfo().HeldCount(db::kSword), 1);
  w.Key(ButtonCancel);
  EXPECT_FALSE(w.equip().IsOpen());
  // The closed window is noticed on the menu's next update, which goes back to the main screen.
  w.menu.Update();
  EXPECT_EQ(w.menu.SubScreen, TLcfMenuScene::kMain);
}

TEST(EquipScreen, FixedEquipmentOffersNothingAndBuzzes) {
  EquipWorld w;
  w.database.Player.Lookup(db::kAlex).FixedEquipment = 1;
  state::PartyInfo().AddItem(db::kSword, 1);
  w.Open(db::kAlex);
  // Fixed equipment offers an empty list even though a sword is held, and the decision only
  // buzzes.
  EXPECT_EQ(w.equip().ItemCount, 0);
  w.Key(ButtonDecision);
  EXPECT_TRUE(w.Played("Buzzer"));
  EXPECT_TRUE(w.equip().SlotWindow.CursorActive);
}

TEST(EquipScreen, LeftAndRightGoRoundTheParty) {
  {
    EquipWorld w;
    state::PartyInfo().AddMember(db::kCid);
    w.Open(db::kAlex);
    // Right goes round the party in member order and wraps from Cid back to Alex; Left goes the
    // other way.
    for (int want : {db::kBea, db::kCid, db::kAlex}) {
      w.Key(ButtonRight);
      EXPECT_EQ(w.equip().ActorId, want);
    }
    w.Key(ButtonLeft);
    EXPECT_EQ(w.equip().ActorId, db::kCid);
  }
  EquipWorld alone;
  // The only member left is Alex, so Right stays on Alex and plays no cursor sound.
  state::PartyInfo().RemoveMember(db::kBea);
  alone.Open(db::kAlex);
  alone.Key(ButtonRight);
  EXPECT_EQ(alone.equip().ActorId, db::kAlex);
  EXPECT_FALSE(alone.Played("Cursor"));
}

}  // namespace
