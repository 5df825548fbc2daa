// The command phase played key by key: members who cannot choose, going
// back, the skill and item lists and where they reopen, the item list's
// colours against what may be chosen, a battle ended by its own event, and
// the debug screen opened with F9 in test play.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "battle_world.h"
#include "scenes/debug_scene.h"
#include "scenes/script_links.h"
#include "support/test_game.h"

using namespace testsupport;

namespace {

using platform::vk::Escape;
using platform::vk::Return;

constexpr int kBook = 20, kSeed = 21, kBeaTonic = 22, kCampTonic = 23, kBeaCharm = 24, kCharm = 25;

/// A battle against the two slimes in which the party cannot be hurt; the
/// system sounds have names, so a test can tell a decision from the buzzer.
struct CommandWorld : BattleWorld {
  CommandWorld() {
    int n = 0;
    for (const char* name : {"Cursor", "Decision", "Cancel", "Buzzer"}) {
      database.System.Sound[static_cast<size_t>(n++)].Name = name;
      WriteFile(game.path() / "Sound" / (std::string(name) + ".wav"), "RIFF");
    }
    Harden();
  }
  void Start(int troop = foe::kTwoSlimes) {
    TapDecision();
    Begin(troop);
    player = nullptr;
  }
  /// From the party command to the first member who chooses.
  void Fight() {
    scene->PartyCommandWindow.CursorIndex = 0;
    PressAndStep(Return);
  }
  /// The actor command under the cursor, with the keys of `steps` played in
  /// the lists it opens.
  void Command(int command, std::map<int, std::function<void()>> steps = {}) {
    PlanFrames(std::move(steps));
    scene->ActorCommandWindow.CursorIndex = command;
    PressAndStep(Return);
    player = nullptr;
  }
  bool Played(const std::string& name) const {
    for (const std::string& c : audio.calls)
      if (c.find("/" + name + ".") != std::string::npos) return true;
    return false;
  }
  int Commanded() const { return scene->CurrentActor ? scene->CurrentActor->ID : 0; }
};

constexpr int kSkillCommand = 1, kDefend = 2, kItemCommand = 3;  ///< actor commands

TEST(CommandPhase, MembersWhoCannotChooseAreSkippedBothWays) {
  // Alex sleeps and Cid fights on his own: only Bea is asked.
  CommandWorld w;
  state::PartyInfo().AddMember(db::kCid);
  w.actor(db::kCid).FullRecover();
  w.actor(db::kAlex).AddState(db::kSleep);
  w.Start();
  w.Fight();
  ASSERT_EQ(w.scene->Phase, 1);
  EXPECT_EQ(w.Commanded(), db::kBea);
  EXPECT_EQ(w.scene->ActorIndex, 1);
  EXPECT_EQ(w.actor(db::kAlex).Action.Kind, state::act::kNone) << "a sleeper does nothing";
  // Back from Bea passes Alex and reaches the party command.
  w.PressAndStep(Escape);
  EXPECT_EQ(w.scene->Phase, 0);
  EXPECT_TRUE(w.scene->PartyCommandWindow.CursorActive);
  // Bea defends; Cid is not asked and chooses for himself.
  w.Fight();
  ASSERT_EQ(w.Commanded(), db::kBea);
  w.Command(kDefend);
  EXPECT_EQ(w.scene->Phase, 2) << "nobody after Bea chooses";
  EXPECT_EQ(w.actor(db::kBea).Action.Basic, state::act::kDefend);
  EXPECT_EQ(w.actor(db::kCid).Action.Kind, state::act::kBasic) << "the automatic fighter chose as the round began";
}

TEST(CommandPhase, APartyInWhichNobodyChoosesGoesStraightToTheActions) {
  CommandWorld w;
  for (int id : {db::kAlex, db::kBea}) w.actor(id).AddState(db::kSleep);
  w.Start();
  EXPECT_EQ(w.scene->Phase, 2);
  EXPECT_FALSE(w.scene->PartyCommandWindow.IsOpen());
  EXPECT_EQ(state::PartyInfo().TurnCount, 1);
}

TEST(CommandPhase, GoingBackToThePartyCommandRunsTheBattlePagesAgain) {
  CommandWorld w;
  auto& page = w.database.MonGroup.Lookup(foe::kTwoSlimes).Pages.Obtain(1);
  page.Trigger.Flags = data::TLcfBattleEventTrigger::kSwitchA;
  page.Trigger.SwitchA = 5;
  page.Script() = Script({Line(10210, {0, 6, 0, 0})});
  w.Start();
  w.Fight();
  ASSERT_EQ(w.Commanded(), db::kAlex);
  state::GameSystem().SetSwitch(5, 1);
  EXPECT_FALSE(state::GameSystem().Switch(6));
  w.PressAndStep(Escape);
  EXPECT_EQ(w.scene->Phase, 0);
  EXPECT_TRUE(state::GameSystem().Switch(6)) << "the page whose switch came on ran on the way back";
  // From Bea, going back reaches Alex without a look at the pages.
  state::GameSystem().SetSwitch(6, 0);
  script::Battle().ClearPagesDone();
  w.Fight();
  w.Command(kDefend);
  ASSERT_EQ(w.Commanded(), db::kBea);
  w.PressAndStep(Escape);
  EXPECT_EQ(w.Commanded(), db::kAlex);
  EXPECT_FALSE(state::GameSystem().Switch(6));
}

TEST(CommandPhase, TheSkillListReopensWhereTheActorLeftIt) {
  CommandWorld w;
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  for (int s = db::kHeal; s <= db::kGuard; ++s) alex.LearnSkill(s);
  alex.SpBonus = 500;
  alex.FullRecover();
  w.Start();
  w.Fight();
  windows::TLcfSkillWindow& list = w.scene->SkillWindow;
  // Guard, the ninth skill, below the four rows the list shows at once.
  w.Command(kSkillCommand, {{2, [&] {
                               list.SetCursor(8);
                               w.Tap(Return);
                             }}});
  ASSERT_EQ(w.Commanded(), db::kBea) << "Guard needs no target";
  EXPECT_EQ(alex.Action.SkillId, db::kGuard);
  const int top = alex.Action.Params[state::act::kSkillListTop];
  EXPECT_GT(top, 0);
  w.PressAndStep(Escape);
  ASSERT_EQ(w.Commanded(), db::kAlex);
  int cursor = -1, shownTop = -1;
  w.Command(kSkillCommand, {{2, [&] {
                               cursor = list.CursorIndex;
                               shownTop = list.TopRow;
                               w.Tap(Escape);
                             }}});
  EXPECT_EQ(cursor, 8);
  EXPECT_EQ(shownTop, top);
  EXPECT_EQ(w.scene->Phase, 1);
  EXPECT_TRUE(w.scene->ActorCommandWindow.CursorActive) << "cancelling the list returns to the commands";
}

TEST(CommandPhase, TheItemListReopensWhereAnyoneLeftIt) {
  CommandWorld w;
  TLcfgPartyInfo& party = state::PartyInfo();
  for (int id = db::kSword; id <= db::kSpear; ++id) party.AddItem(id, 1);
  // Four tonics after them; the last is the thirteenth entry, on the seventh row.
  for (int id = 30; id <= 33; ++id) {
    auto& tonic = w.database.Item.Obtain(id);
    tonic.Name = "Tonic";
    tonic.Kind = data::TLcfItemItem::kMedicine;
    party.AddItem(id, 1);
  }
  ASSERT_EQ(party.ItemAt(12), 33);
  w.Start();
  w.Fight();
  windows::TLcfItemWindow& list = w.scene->ItemWindow;
  // Alex gives Bea the last tonic.
  w.Command(kItemCommand, {{2,
                            [&] {
                              list.SetCursor(12);
                              w.Tap(Return);
                            }},
                           {6, [&] {
                              w.scene->AllyTargetWindow.SetCursor(1);
                              w.Tap(Return);
                            }}});
  ASSERT_EQ(w.Commanded(), db::kBea);
  EXPECT_EQ(w.actor(db::kAlex).Action.Params[state::act::kItemId], 33);
  EXPECT_EQ(w.actor(db::kAlex).Action.TargetIndex, 1);
  EXPECT_EQ(w.scene->ItemTopRow, 3);
  int cursor = -1, shownTop = -1;
  w.Command(kItemCommand, {{2, [&] {
                              cursor = list.CursorIndex;
                              shownTop = list.TopRow;
                              w.Tap(Escape);
                            }}});
  EXPECT_EQ(cursor, 12) << "one position for the whole battle, whoever opens the list";
  EXPECT_EQ(shownTop, 3);
}

/// The colour an entry of a list was drawn in: 0 or 3 when its name
/// matches the letters of that colour, -1 otherwise.
int EntryColour(BattleWorld& w, const windows::TLcfWindow& list, int index, const std::string& name) {
  const gfx::TRect r = list.ContentRect(index);
  const int x0 = r.Left + 4, x1 = std::min(list.ContentSheet.Width(), x0 + 6 * static_cast<int>(name.size()) + 2);
  const int y1 = std::min(list.ContentSheet.Height(), r.Top + 16);
  for (int colour : {0, 3}) {
    gfx::TLumenSheet probe;
    probe.SetSize(list.ContentSheet.Width(), list.ContentSheet.Height());
    probe.FillIndex(probe.BoundsRect(), 0);
    w.sys.DrawText(probe, x0, r.Top, name, colour);
    bool same = true;
    for (int y = r.Top; y < y1 && same; ++y)
      for (int x = x0; x < x1 && same; ++x) same = probe.Row(y)[x] == list.ContentSheet.Row(y)[x];
    if (same) return colour;
  }
  return -1;
}

TEST(CommandPhase, TheItemListDimsExactlyWhatAlexCannotChoose) {
  struct Case {
    int item;
    bool usable;
    const char* why;
  } cases[] = {
      {db::kSword, false, "a weapon"},
      {db::kMail, false, "armour"},
      {kBook, false, "a skill book"},
      {kSeed, false, "a seed"},
      {kCampTonic, false, "medicine for the field only"},
      {kBeaCharm, false, "a skill item Alex may not use"},
      {db::kPotion, true, "medicine"},
      {kBeaTonic, true, "medicine serves anyone, whoever it is meant for"},
      {kCharm, true, "a skill item with a normal skill"},
  };
  for (const Case& c : cases) {
    CommandWorld w;
    auto item = [&](int id, const char* name, uint8_t kind) -> data::TLcfItemItem& {
      auto& i = w.database.Item.Obtain(id);
      i.Name = name;
      i.Kind = kind;
      return i;
    };
    using I = data::TLcfItemItem;
    item(kBook, "Book", I::kBook);
    item(kSeed, "Seed", I::kSeed);
    item(kBeaTonic, "Tonic", I::kMedicine).ActorFlags.Set(db::kAlex, 0);
    item(kCampTonic, "Balm", I::kMedicine).OnlyOutsideBattle = 1;
    auto& beaCharm = item(kBeaCharm, "Amulet", I::kSpecial);
    beaCharm.SkillID = db::kHeal;
    beaCharm.ActorFlags.Set(db::kAlex, 0);
    item(kCharm, "Charm", I::kSpecial).SkillID = db::kHeal;
    TLcfgPartyInfo& party = state::PartyInfo();
    while (party.ItemCount() > 0) party.RemoveItem(party.ItemAt(0), 99);
    party.AddItem(c.item, 1);
    w.Start();
    w.Fight();
    int colour = -2;
    bool target = false;
    w.Command(kItemCommand, {{2,
                              [&] {
                                colour = EntryColour(w, w.scene->ItemWindow, 0, w.database.Item.Lookup(c.item).Name);
                                w.audio.calls.clear();
                                w.Tap(Return);
                              }},
                             {6,
                              [&] {
                                target = w.scene->AllyTargetWindow.CursorActive;
                                w.Tap(Escape);
                              }},
                             {10, [&] { w.Tap(Escape); }}});
    EXPECT_EQ(colour, c.usable ? 0 : 3) << c.why;
    EXPECT_EQ(w.Played("Buzzer"), !c.usable) << c.why;
    EXPECT_EQ(target, c.usable) << c.why << ": a usable item goes on to its target";
    EXPECT_EQ(w.scene->Phase, 1) << c.why;
  }
}

TEST(CommandPhase, AnEventCanEndTheBattle) {
  CommandWorld w;
  scenes::TGameScriptLinks links(*w.window, w.pool);
  script::Script().Links = &links;
  // On the first turn the troop's page ends the battle before anyone acts.
  auto& page = w.database.MonGroup.Lookup(foe::kTwoSlimes).Pages.Obtain(1);
  page.Trigger.Flags = data::TLcfBattleEventTrigger::kTurn;
  page.Trigger.TurnA = 0;
  page.Trigger.TurnB = 1;
  page.Script() = Script({Line(13410, {})});
  TLcfgScriptData frame(1);
  frame.Branch(0) = 9;
  w.scene->OutcomeRef = frame.BranchHandle(0);
  w.Start();
  w.scene->PartyCommandWindow.CursorIndex = 1;
  w.PressAndStep(Return);
  ASSERT_EQ(w.scene->Phase, 2);
  const int steps = w.RunToEnd(5);
  script::Script().Links = nullptr;
  EXPECT_EQ(steps, 1) << "the page runs as the action phase begins";
  EXPECT_EQ(w.scene->LastOutcome, BattleAborted);
  EXPECT_EQ(frame.Branch(0), BattleAborted);
  EXPECT_EQ(state::GameSystem().Scene, SceneField);
  TLcfgPartyInfo& party = state::PartyInfo();
  EXPECT_EQ(party.Battles, 1);
  EXPECT_EQ(party.Victories + party.Defeats + party.Escapes, 0) << "an ended battle counts only as a battle";
}

TEST(CommandPhase, F9InTestPlayOpensTheDebugScreenAndTheBattleGoesOn) {
  CommandWorld w;
  w.database.Switch.Obtain(1).Name = "Door";
  TLcfDebugScene debug;
  scenes::Scenes().DebugScene = &debug;
  auto* devices = dynamic_cast<platform::headless::THeadlessInput*>(w.platform.input.get());
  ASSERT_NE(devices, nullptr);
  struct TestPlay {
    TestPlay() { shell::Shell().TestPlayMode = true; }
    ~TestPlay() { shell::Shell().TestPlayMode = false; }
  } testPlay;
  w.Start();
  w.Fight();
  ASSERT_EQ(w.Commanded(), db::kAlex);
  // F9 held as the next battle frame begins; in the debug screen, switch 1
  // is turned on and the screen left with cancel twice.
  int sceneSeen = -1;
  bool listsOpen = false;
  w.PlanFrames({{1, [&] { devices->SetKey(platform::vk::F9, false); }},
                {2,
                 [&] {
                   sceneSeen = state::GameSystem().Scene;
                   listsOpen = debug.LeftWindow.IsOpen() && debug.RightWindow.IsOpen();
                   w.Tap(Return);
                 }},
                {5, [&] { w.Tap(Return); }},
                {8, [&] { w.Tap(Escape); }},
                {11, [&] { w.Tap(Escape); }}});
  devices->SetKey(platform::vk::F9, true);
  w.keys.UpdateInput();
  w.scene->Update();
  w.player = nullptr;
  EXPECT_EQ(sceneSeen, SceneDebug);
  EXPECT_TRUE(listsOpen);
  EXPECT_TRUE(state::GameSystem().Switch(1)) << "the debug screen changed the switch";
  EXPECT_EQ(state::GameSystem().Scene, SceneBattle) << "and handed back to the battle";
  EXPECT_FALSE(debug.Opened);
  EXPECT_EQ(w.scene->Phase, 1);
  EXPECT_EQ(w.Commanded(), db::kAlex) << "the cancel that left the debug screen did not go back a member";
  EXPECT_TRUE(w.scene->ActorCommandWindow.CursorActive);
  // Outside test play F9 does nothing.
  shell::Shell().TestPlayMode = false;
  devices->SetKey(platform::vk::F9, true);
  w.keys.UpdateInput();
  w.scene->Update();
  devices->SetKey(platform::vk::F9, false);
  EXPECT_EQ(state::GameSystem().Scene, SceneBattle);
  EXPECT_FALSE(debug.Opened);
}

}  // namespace
