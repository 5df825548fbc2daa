// Party members, inventory caps, gold limits, the timer, turn conditions
// and the values over the members.
#include <gtest/gtest.h>

#include "actor_world.h"
#include "state_world.h"

namespace {

using testsupport::StateWorld;

TEST(PartyInfo, ClearTakesTheDatabasesInitialPartyOfExistingActors) {
  StateWorld w;
  // Touching these entries makes actors 2 and 4 known to the links; actor 1 is known from the
  // world itself, since it turns up as the third member below.
  w.links.actors[2];
  w.links.actors[4];
  // The list holds an unknown actor (3) and a repeat (2), and both are expected to drop out,
  // leaving 2, 4, 1 in list order.
  w.database.System.SetParty({2, 3, 4, 1, 2});
  w.party().Clear();
  EXPECT_EQ(w.party().MemberCount(), 3) << "actor 3 does not exist, 2 twice is one member";
  EXPECT_EQ(w.party().MemberAt(0), 2);
  EXPECT_EQ(w.party().MemberAt(1), 4);
  EXPECT_EQ(w.party().MemberAt(2), 1);
  // Both an index past the last member and a negative index read as 0, not as an error.
  EXPECT_EQ(w.party().MemberAt(3), 0);
  EXPECT_EQ(w.party().MemberAt(-1), 0);
}

TEST(PartyInfo, MembersAreAtMostFourAndMoveUpWhenOneLeaves) {
  StateWorld w;
  TLcfgPartyInfo& p = w.party();
  // The world starts with actor 1, so 2, 3 and 4 fill the four slots. After that, 5 and 6 are
  // refused for room and the second 3 as a duplicate.
  for (int id : {2, 3, 4, 5, 6, 3}) p.AddMember(id);
  EXPECT_EQ(p.MemberCount(), 4);
  EXPECT_FALSE(p.IsMember(5));
  p.RemoveMember(2);
  EXPECT_EQ(p.MemberCount(), 3);
  // Removing actor 2 shifts 3 and 4 up one slot each, with no gap.
  EXPECT_EQ(p.MemberAt(0), 1);
  EXPECT_EQ(p.MemberAt(1), 3);
  EXPECT_EQ(p.MemberAt(2), 4);
  // Removing an actor who is not a member changes nothing.
  p.RemoveMember(99);
  EXPECT_EQ(p.MemberCount(), 3);
  p.AddMember(0);
  p.AddMember(70000);
  EXPECT_EQ(p.MemberCount(), 3) << "IDs that a 16-bit entry cannot hold are refused";
}

TEST(PartyInfo, InventoryCapsAndOrder) {
  StateWorld w;
  TLcfgPartyInfo& p = w.party();
  struct Step {
    char op;  // '+' add, '-' remove
    int item, n;
    int held;  // count of the item afterwards
  } steps[] = {
      {'+', 7, 60, 60}, {'+', 7, 50, 99}, {'+', 7, 1, 99},   {'+', 3, 200, 99}, {'-', 3, 98, 1},
      {'+', 5, 3, 3},   {'-', 5, 5, 0},   {'+', 0, 5, 0},    {'+', 9, 0, 0},    {'+', 9, -4, 0},
      {'-', 7, 0, 99},  {'-', 7, -3, 99}, {'-', 42, 1, 0},  {'+', 1, 2147483647, 99},
  };
  for (const Step& s : steps) {
    if (s.op == '+') p.AddItem(s.item, s.n);
    else p.RemoveItem(s.item, s.n);
    EXPECT_EQ(p.HeldCount(s.item), s.held) << s.op << s.item << " " << s.n;
  }
  // Only items 1, 3 and 7 are still held. Items 5 and 9 ended at 0 and are not listed.
  ASSERT_EQ(p.ItemCount(), 3);
  // The list is kept in ID order: item 1 was added last yet comes first.
  EXPECT_EQ(p.ItemAt(0), 1);
  EXPECT_EQ(p.ItemAt(1), 3);
  EXPECT_EQ(p.ItemAt(2), 7);
  EXPECT_EQ(p.ItemAt(3), 0);
  // Reading a count at a negative index gives 0.
  EXPECT_EQ(p.ItemCountAt(-1), 0);
}

TEST(PartyInfo, UsesAreSpentPerPieceAndResetWhenPiecesGo) {
  StateWorld w;
  state::TItemUseFacts potion;
  potion.Kind = 6;
  potion.Uses = 3;
  // The potion has 3 uses per piece; item 8 has 0 uses, which is read as never running out.
  w.links.items[4] = potion;
  state::TItemUseFacts key;
  key.Uses = 0;
  w.links.items[8] = key;
  TLcfgPartyInfo& p = w.party();
  p.AddItem(4, 2);
  p.ConsumeItem(4);
  p.ConsumeItem(4);
  EXPECT_EQ(p.HeldCount(4), 2);
  // Two uses spent leave both pieces: 2 of the 3 uses are spent on the first piece.
  EXPECT_EQ(p.ItemUsesAt(0), 2);
  p.AddItem(4, 1);
  EXPECT_EQ(p.ItemUsesAt(0), 2) << "adding pieces keeps the spent uses";
  // The third use uses up one piece (2 + 1 pieces become 2), and the spent-use count starts again
  // at 0.
  p.ConsumeItem(4);
  EXPECT_EQ(p.HeldCount(4), 2);
  EXPECT_EQ(p.ItemUsesAt(0), 0);
  // This use spends 1 on the new piece, and removing a piece then clears it back to 0.
  p.ConsumeItem(4);
  p.RemoveItem(4, 1);
  EXPECT_EQ(p.ItemUsesAt(0), 0) << "removing pieces resets them";

  p.AddItem(8, 1);
  for (int i = 0; i < 5; ++i) p.ConsumeItem(8);
  EXPECT_EQ(p.HeldCount(8), 1) << "an item of 0 uses is never used up";
  // An item that is neither held nor described is ignored without a fault.
  p.ConsumeItem(6);  // not held, unknown: nothing
}

TEST(PartyInfo, GoldStaysWithinItsLimits) {
  StateWorld w;
  TLcfgPartyInfo& p = w.party();
  struct Case {
    int64_t add, remove;
    int32_t gold;
  } cases[] = {
      {500, 0, 500},           {999999, 0, 999999},       {1, 0, 999999},          {0, 1000000, 0},
      {-5, 0, 0},              {100, -50, 150},           {0, 2147483647, 0},      {2147483647, 0, 999999},
      {-2147483647LL - 1, 0, 0}, {0, -2147483647LL - 1, 999999},
  };
  // All cases share one party, so each expected gold follows from the one before. A negative add
  // takes gold away and a negative remove gives it, both kept within 0..999999. That is why remove
  // -50 from 100 gives 150, and why add INT_MIN from 999999 gives 0. The amounts are 64-bit, so
  // negating INT_MIN does not overflow here.
  for (const Case& c : cases) {
    p.AddGold(c.add);
    p.RemoveGold(c.remove);
    EXPECT_EQ(p.Gold(), c.gold) << c.add << " " << c.remove;
  }
}

TEST(PartyInfo, TimerCountsDownAndStopsAtZeroSeconds) {
  StateWorld w;
  TLcfgPartyInfo& p = w.party();
  struct Case {
    int64_t seconds;
    int32_t frames;
  } cases[] = {{0, 59}, {1, 119}, {6000, 359999}, {-5, 0}, {5999, 359999}, {1LL << 40, 359999}, {-(1LL << 40), 0}};
  // Seconds become seconds × 60 + 59 frames: 1 gives 119. The result is held within 0..359999,
  // which is 5999 seconds and 59 frames, so 6000 and 2^40 both give 359999, and negatives give 0.
  for (const Case& c : cases) {
    p.SetTimer(c.seconds);
    EXPECT_EQ(p.TimerFrames, c.frames) << c.seconds;
  }

  p.SetTimer(0);
  // The first flag shows the timer, the second carries it into battle; at 59 frames the shown
  // seconds are already 0, so one tick stops and hides it.
  p.StartTimer(true, false);
  p.TickTimer();
  EXPECT_EQ(p.TimerFrames, 58);
  EXPECT_EQ(p.TimerRunning, 0) << "0 seconds stops at the first tick";
  EXPECT_EQ(p.TimerVisible, 0);

  p.SetTimer(2);  // 179 frames: shows 2 for the first 60 frames
  p.StartTimer(true, true);
  EXPECT_EQ(p.TimerInBattle, 1);
  int frames = 0;
  w.links.eventRefreshes = 0;
  // The loop runs while the timer counts. Every tick inside it still shows at least one second.
  while (p.TimerRunning) {
    EXPECT_GT(p.TimerSeconds(), 0);
    p.TickTimer();
    ++frames;
  }
  // 179 frames down to 59 takes 120 ticks; at 59 the shown seconds reach 0 and the timer stops.
  EXPECT_EQ(frames, 120);
  EXPECT_EQ(w.links.eventRefreshes, 2) << "pages are chosen again as each shown second passes (at 119 and 59)";
  p.TickTimer();
  EXPECT_EQ(p.TimerFrames, 59) << "a stopped timer does not count";
}

TEST(PartyInfo, TurnConditions) {
  StateWorld w;
  TLcfgPartyInfo& p = w.party();
  struct Case {
    int a, b;
    std::vector<int> turns;  // turns 0..9 on which it holds
  } cases[] = {
      {3, 2, {2, 5, 8}}, {0, 2, {2}}, {1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {4, 9, {9}}, {-3, 2, {2, 5, 8}},
  };
  for (const Case& c : cases) {
    std::vector<int> got;
    p.ResetTurns();
    // The turn advances after each check, so t is the turn that TurnMatches sees. The cases show
    // it holds on turn b and every a turns after. With a of 0 it holds only on turn b, and -3 acts
    // like 3.
    for (int t = 0; t < 10; ++t, p.NextTurn())
      if (p.TurnMatches(c.a, c.b)) got.push_back(t);
    EXPECT_EQ(got, c.turns) << c.a << "," << c.b;
  }
}

TEST(PartyInfo, CountersWrapWithoutOverflow) {
  StateWorld w;
  TLcfgPartyInfo& p = w.party();
  p.StepCount = 2147483647;
  // The step counter wraps from INT_MAX to INT_MIN instead of trapping.
  p.CountStep();
  EXPECT_EQ(p.StepCount, -2147483647 - 1);
  p.CountBattle();
  p.CountVictory();
  p.CountDefeat();
  p.CountEscape();
  // The world starts these four counters at 0, so each Count call adds exactly one.
  EXPECT_EQ(p.Battles + p.Victories + p.Defeats + p.Escapes, 4);
}

TEST(PartyInfo, ValuesOverTheMembers) {
  StateWorld w;
  TLcfgPartyInfo& p = w.party();
  // Removing actor 1 empties the party. The averages then fall back to 1 rather than dividing by
  // zero.
  p.RemoveMember(1);
  // An empty party divides by nothing.
  EXPECT_EQ(p.AverageAgility(), 1);
  EXPECT_EQ(p.AverageLevel(), 1);
  EXPECT_EQ(p.PartyStrainPercent(), 0);
  EXPECT_FALSE(p.AnyMemberChooses());

  auto& a = w.links.actors;
  a[1] = {"A", 10, 30, 100, 0, 0, 20, {}, {}, false, false, true};
  a[2] = {"B", 5, 50, 100, 10, 40, 7, {3, 0, 6, 0, 3}, {}, true, true, true};
  p.AddMember(1);
  p.AddMember(2);
  // Agility (20 + 7) / 2 truncates to 13, and level (10 + 5) / 2 truncates to 7.
  EXPECT_EQ(p.AverageAgility(), 13);
  EXPECT_EQ(p.AverageLevel(), 7);
  // HP 80/200, SP 10/40: 100 - trunc((0.4 × 2 + 0.25) × 100 / 3) = 100 - 35.
  EXPECT_EQ(p.PartyStrainPercent(), 65);
  EXPECT_FALSE(p.AnyMemberChooses()) << "A is restricted, B fights automatically";
  a[2].AutoBattle = false;
  EXPECT_TRUE(p.AnyMemberChooses());
  // B's equipment lists item 3 twice, so the count is 2, and an empty slot (0) never counts as
  // held.
  EXPECT_EQ(p.EquippedCount(3), 2);
  EXPECT_TRUE(p.Has(6));
  EXPECT_FALSE(p.Has(0));
  a[1].Agility = 0;
  a[2].Agility = 0;
  // An average of 0 is raised to 1.
  EXPECT_EQ(p.AverageAgility(), 1);
}

TEST(PartyInfo, ExhaustionWeighsHpTwiceAndSpOnce) {
  // Without any SP the total is divided by 1: the SP share is nothing, so
  // even a party at full health shows a third of its strength gone.
  struct Case {
    int hp, maxHp, sp, maxSp;
    int strain;
    const char* why;
  } cases[] = {
      {100, 100, 0, 0, 34, "full HP, no SP at all"},
      {50, 100, 0, 0, 67, "half HP, no SP at all"},
      {0, 100, 0, 0, 100, "nothing left, no SP at all"},
      {1, 300, 0, 0, 100, "one hit point of 300, no SP: the share truncates to nothing"},
      {100, 100, 40, 40, 0, "full HP and SP"},
      {100, 100, 0, 40, 34, "full HP, SP spent"},
      {50, 100, 20, 40, 50, "half of both"},
  };
  for (const Case& c : cases) {
    StateWorld w;
    // Each case builds a fresh world whose only member is actor 1. Full HP with no SP gives 2 ×
    // 100 / 3, which truncates to 66, so 34.
    w.links.actors[1] = {"A", 1, c.hp, c.maxHp, c.sp, c.maxSp, 1, {}, {}, true, false, true};
    EXPECT_EQ(w.party().PartyStrainPercent(), c.strain) << c.why;
  }
}

TEST(PartyInfo, ItemsUsableNowByScene) {
  StateWorld w;
  auto facts = [](int kind) {
    state::TItemUseFacts f;
    f.Kind = kind;
    return f;
  };
  auto& items = w.links.items;
  items[1] = facts(6);                                   // medicine
  items[2] = facts(6), items[2].FieldOnly = true;        // field-only medicine
  items[3] = facts(7);                                   // skill book
  items[4] = facts(10), items[4].SwitchInMenu = false, items[4].SwitchInBattle = true;
  items[5] = facts(9), items[5].SkillKind = 1;           // teleport skill
  items[6] = facts(9), items[6].SkillKind = 2;           // escape skill
  items[7] = facts(9), items[7].SkillKind = 0, items[7].SkillOnAllies = true, items[7].SkillHasEffect = true;
  items[8] = facts(9), items[8].SkillKind = 0;           // normal skill on enemies
  items[9] = facts(1);                                   // weapon
  items[10] = facts(9), items[10].SkillKind = 3, items[10].SkillSwitchInBattle = true;
  // Two teleport entries and an escape point let the teleport and escape skills (5 and 6) pass in
  // the menu.
  w.links.teleportChoices = 2;
  w.links.escapePoint = true;

  struct Case {
    uint8_t scene;
    std::vector<int> usable;
  } cases[] = {
      {SceneMenu, {1, 2, 3, 5, 6, 7, 10}},
      {SceneBattle, {1, 4, 7, 8, 10}},
      {SceneField, {}},
      {SceneShop, {}},
  };
  for (const Case& c : cases) {
    w.system().Scene = c.scene;
    std::vector<int> got;
    // IDs 0 and 11 have no facts and are never usable, and the weapon (9) is usable in no scene.
    for (int id = 0; id <= 11; ++id)
      if (w.party().CanUseNow(id)) got.push_back(id);
    EXPECT_EQ(got, c.usable) << int{c.scene};
  }

  w.system().Scene = SceneMenu;
  w.links.flying = true;
  // While flying, neither the teleport nor the escape skill can be used.
  EXPECT_FALSE(w.party().CanUseNow(5));
  EXPECT_FALSE(w.party().CanUseNow(6));
  w.links.flying = false;
  w.system().TeleportAllowed = 0;
  EXPECT_FALSE(w.party().CanUseNow(5));
  w.links.teleportChoices = 1;
  w.system().TeleportAllowed = 1;
  EXPECT_FALSE(w.party().CanUseNow(5)) << "one teleport entry leaves no choice";
  // Actor 1 is the only member, so barring it from items leaves nobody to use the skill on allies.
  w.links.actors[1].MayUseItems = false;
  EXPECT_FALSE(w.party().CanUseNow(7)) << "no member may use it";
}

TEST(PartyInfo, ADamagedSaveIsHeldToFourMembersAndItsBlocks) {
  StateWorld w;
  // 6 members over a block of 6 IDs; 3 items over 2 IDs, 3 counts and no uses; gold -7.
  const uint8_t bytes[] = {1,  1, 6, 2,  12, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0,
                           11, 1, 3, 12, 4,  9, 0, 8, 0, 13, 3, 5, 6, 7,
                           21, 5, 0x8F, 0xFF, 0xFF, 0xFF, 0x79, 0};
  data::TMemoryStream s(bytes, sizeof bytes);
  // The stream is read over the world's own party, so the checks see only what loading makes of
  // it.
  w.party().LoadFromStream(s);
  TLcfgPartyInfo& p = w.party();
  // Loading keeps the first four members and only as many items as the shorter block allows. Gold
  // below 0 is raised to 0, and the leader change is reported once.
  EXPECT_EQ(p.MemberCount(), 4);
  EXPECT_EQ(p.MemberAt(3), 4);
  EXPECT_EQ(p.ItemCount(), 2);
  EXPECT_EQ(p.ItemAt(1), 8);
  EXPECT_EQ(p.ItemCountAt(1), 6);
  EXPECT_EQ(p.ItemUsesAt(1), 0);
  EXPECT_EQ(p.Gold(), 0);
  EXPECT_EQ(w.links.leaderChanges, 1);
  p.AddItem(1, 1);  // the inventory stays consistent after the fix-up
  EXPECT_EQ(p.ItemCount(), 3);
  EXPECT_EQ(p.ItemAt(0), 1);
}

}  // namespace

namespace {

TEST(PartyInfo, AMembersFaceTheGameLacksKeepsTheSaveReadable) {
  // A save whose party member shows a face the game no longer carries (or
  // one read where the game is not) still loads: that face is not drawn, a
  // warning says so, and the save is written back as it was.
  testsupport::StateWorld w;
  // Actor 2 joins behind actor 1, so it sits at member index 1.
  w.links.actors[2];
  w.party().AddMember(2);
  w.links.actors[2].Face = {"Nobody", 3};
  // The bytes are taken before loading, so the final check proves that loading and writing again
  // change nothing.
  const std::vector<uint8_t> file = w.save->EncodeFile();
  std::vector<std::string> warnings;
  state::State().Warning = [&](const std::string& line) { warnings.push_back(line); };
  EXPECT_NO_THROW(w.save->LoadFromBytes(file.data(), file.size()));
  // The hook captures the local list by reference, so it is cleared before the list goes out of
  // scope.
  state::State().Warning = nullptr;
  ASSERT_EQ(w.party().MemberAt(1), 2);
  // The missing face leaves that member's face sheet fully transparent rather than failing the
  // load.
  EXPECT_TRUE(w.party().FaceSheet(1).RectAllTransparent(w.party().FaceSheet(1).BoundsRect()));
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(w.save->EncodeFile(), file);
}

}  // namespace

namespace {

TEST(PartyInfo, AMissingFaceIsAWarningFromASaveAndFromAClearedParty) {
  // Actor 1 shows a face the game lacks, by the save's own choice or by the
  // database's. Either way the party keeps it out with a warning, and the
  // save reads back to the same bytes. (The save's case is a find of the
  // fuzzer: the party is read after the actors, and the cleared party it
  // starts from must not load those actors' faces.)
  namespace db = testsupport::db;
  for (const bool fromDatabase : {false, true}) {
    SCOPED_TRACE(fromDatabase ? "the database's face" : "the save's face");
    testsupport::ActorWorld w;
    std::vector<std::string> warnings;
    state::State().Warning = [&](const std::string& line) { warnings.push_back(line); };
    if (fromDatabase) {
      // In this case the face comes from the database, so ClearAll must rebuild the party from it
      // without throwing.
      w.database.Player.Lookup(db::kAlex).FaceName = "Gone";
      EXPECT_NO_THROW(w.save->ClearAll());
    } else {
      w.actor(db::kAlex).SetFace("Gone", 1);
    }
    const std::vector<uint8_t> file = w.save->EncodeFile();
    EXPECT_NO_THROW(w.save->LoadFromBytes(file.data(), file.size()));
    ASSERT_EQ(w.party().MemberAt(0), db::kAlex);
    ASSERT_EQ(w.party().MemberAt(1), db::kBea);
    // Alex's face is the missing one at member index 0, and Bea's is drawn at index 1.
    const auto& missing = w.party().FaceSheet(0);
    const auto& there = w.party().FaceSheet(1);
    EXPECT_TRUE(missing.RectAllTransparent(missing.BoundsRect()));
    EXPECT_FALSE(there.RectAllTransparent(there.BoundsRect())) << "Bea's face is drawn";
    ASSERT_FALSE(warnings.empty());
    // Every warning names the slot that FaceSheet(0) reads as party member 1.
    for (const std::string& line : warnings) EXPECT_NE(line.find("party member 1"), std::string::npos) << line;
    EXPECT_EQ(w.save->EncodeFile(), file);
  }
}

}  // namespace
