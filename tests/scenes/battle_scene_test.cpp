// The battle scene through whole rounds: the start, the escape chance, turn
// order, victory with its rewards and level-ups, defeat, escape, and the
// hand-over back to the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "battle_world.h"
#include "state/party_info.h"

using namespace testsupport;

namespace {

/// Every line the message window shows while the battle runs.
struct LineRecorder {
  std::vector<std::string> lines;
  void Look(const windows::TLcfMessageWindow& window) {
    // A line is recorded unless it equals one of the last four recorded, so a line that stays in
    // the window across many frames is kept once.
    for (const std::string& l : window.Lines)
      if (lines.empty() || std::find(lines.end() - std::min<size_t>(lines.size(), 4), lines.end(), l) == lines.end())
        lines.push_back(l);
  }
};

/// Plays rounds with the party command "Auto" until the battle ends.
int PlayAuto(BattleWorld& w, LineRecorder* recorder = nullptr, int limit = 300) {
  w.player = [&](uint64_t f) {
    // Return is down on one frame in six, so it is released in between and each press is seen
    // anew.
    w.devices.SetKey(platform::vk::Return, f % 6 == 0);
    if (recorder) recorder->Look(*w.window);
  };
  int steps = 0;
  // The loop ends when the scene leaves the battle or after limit steps; the step count is
  // returned.
  while (state::GameSystem().Scene == SceneBattle && steps++ < limit) {
    // In phase 0 cursor 1 is the party command "Auto".
    if (w.scene->Phase == 0) w.scene->PartyCommandWindow.CursorIndex = 1;
    w.keys.UpdateInput();
    w.scene->Update();
    // Drawing is skipped once the battle has handed over to another scene.
    if (state::GameSystem().Scene == SceneBattle) w.scene->DrawFrame();
  }
  return steps;
}

/// Every member of the party at the same agility.
void SetAgility(BattleWorld& w, int agility) {
  for (int id : {db::kAlex, db::kBea}) {
    TLcfgPlayerItem& a = w.actor(id);
    // The bonus changes by the gap to the goal, e.g. agility 25 with a goal of 40 adds 15,
    // whatever the bonus was before.
    a.AgilityBonus += agility - a.Agility();
    ASSERT_EQ(a.Agility(), agility);
  }
  ASSERT_EQ(state::PartyInfo().AverageAgility(), agility);
}

TEST(BattleScene, StartPlacesTheTroopAndAnnouncesIt) {
  BattleWorld w;
  w.TapDecision();
  w.Begin(foe::kBats);
  ASSERT_EQ(w.scene->Enemies.Count(), 3);
  EXPECT_EQ(w.enemy(0).GetName(), "Slime");
  EXPECT_EQ(w.enemy(1).BattleX, 200) << "troop positions come from the troop";
  EXPECT_TRUE(w.enemy(1).Present);
  EXPECT_FALSE(w.enemy(2).Present) << "a hidden member waits to be revealed";
  EXPECT_EQ(w.scene->Phase, 0);
  EXPECT_TRUE(w.scene->PartyCommandWindow.IsOpen());
  EXPECT_EQ(state::PartyInfo().TurnCount, 0);
}

TEST(BattleScene, EscapeChanceFollowsTheAgilityRatio) {
  // The party's members at agility 40; both slimes at the enemies' agility.
  // The ratio is rounded to the nearest percent, halves to the even one.
  struct Case {
    int enemies;
    int chance;
    const char* why;
  } cases[] = {
      {40, 50, "equal agility"},
      {80, 0, "enemies twice as fast"},
      {60, 0, "enemies half again as fast"},
      {20, 100, "enemies half as fast"},
      {10, 100, "held to 100"},
      {0, 100, "enemies without agility count as 1"},
      {41, 48, "102.5 rounds down to the even 102"},
      {43, 42, "107.5 rounds up to the even 108"},
  };
  for (const Case& c : cases) {
    BattleWorld w;
    w.TapDecision();
    SetAgility(w, 40);
    w.database.Monster.Lookup(foe::kSlime).Agility = c.enemies;
    w.Begin(foe::kTwoSlimes);
    EXPECT_EQ(w.scene->EscapeChance, c.chance) << c.why;
  }
}

TEST(BattleScene, EachFailedEscapeAddsTenToTheChance) {
  BattleWorld w;
  w.TapDecision();
  w.Harden();
  SetAgility(w, 40);
  w.database.Monster.Lookup(foe::kSlime).Agility = 80;
  w.Begin(foe::kTwoSlimes);
  ASSERT_EQ(w.scene->EscapeChance, 0);
  for (int attempt = 1; attempt <= 3; ++attempt) {
    ASSERT_EQ(w.scene->Phase, 0);
    // Cursor 2 is "Run"; with a chance of 0 every try fails.
    w.scene->PartyCommandWindow.CursorIndex = 2;
    w.PressAndStep(platform::vk::Return);
    EXPECT_EQ(w.scene->EscapeChance, 10 * attempt);
    EXPECT_EQ(w.scene->Phase, 2) << "the enemies act, the party does nothing";
    // The enemies' phase is run out, at most 50 updates, so the next try starts in phase 0.
    for (int step = 0; step < 50 && w.scene->Phase == 2; ++step) {
      w.keys.UpdateInput();
      w.scene->Update();
    }
  }
  EXPECT_EQ(state::GameSystem().Scene, SceneBattle);
  // Each failed escape still uses up one turn, making three turns.
  EXPECT_EQ(state::PartyInfo().TurnCount, 3);
}

TEST(BattleScene, AutoBattleWinsWithRewardsAndCounts) {
  BattleWorld w;
  TLcfgPartyInfo& party = state::PartyInfo();
  const int gold = party.Gold();
  const int potions = party.HeldCount(db::kPotion);
  const int alexExp = w.actor(db::kAlex).Exp;
  const int beaExp = w.actor(db::kBea).Exp;
  w.Harden();
  LineRecorder rec;
  w.Begin(foe::kTwoSlimes);
  PlayAuto(w, &rec);
  EXPECT_EQ(state::GameSystem().Scene, SceneField);
  EXPECT_EQ(w.scene->LastOutcome, BattleVictory);
  // Two slimes at 7 gold each make 14.
  EXPECT_EQ(party.Gold(), gold + 14);
  EXPECT_EQ(party.HeldCount(db::kPotion), potions + 2) << "each slime drops a potion (chance 100)";
  ASSERT_GT(w.actor(db::kAlex).Hp, 0);
  ASSERT_GT(w.actor(db::kBea).Hp, 0);
  // Two slimes at 5 exp each make 10, and every member standing gains all 10.
  EXPECT_EQ(w.actor(db::kAlex).Exp, alexExp + 10) << "every member standing gains the whole sum";
  EXPECT_EQ(w.actor(db::kBea).Exp, beaExp + 10);
  EXPECT_EQ(party.Battles, 1);
  EXPECT_EQ(party.Victories, 1);
  EXPECT_TRUE(w.scene->Enemies.Count() == 0) << "the enemy list is emptied when the battle ends";
  const std::set<std::string> shown(rec.lines.begin(), rec.lines.end());
  // The recorded lines keep the window's control sequences as they were stored, so the expected
  // texts include them.
  EXPECT_TRUE(shown.count("Victory\\|"));
  EXPECT_TRUE(
      shown.count("10\x01"
                  "exp\\."));
  EXPECT_TRUE(
      shown.count("Found\x01"
                  "14G.\\."));
  EXPECT_TRUE(shown.count("Potion found\\."));
}

TEST(BattleScene, RewardSumsAreHeldToThePartysLimits) {
  BattleWorld w;
  auto& slime = w.database.Monster.Lookup(foe::kSlime);
  // Two slimes at INT32_MAX would overflow an int if simply added; the expected gold and exp are
  // held at 999999.
  slime.Gold = INT32_MAX;
  slime.Exp = INT32_MAX;
  LineRecorder rec;
  w.Begin(foe::kTwoSlimes);
  PlayAuto(w, &rec);
  ASSERT_EQ(w.scene->LastOutcome, BattleVictory);
  EXPECT_EQ(state::PartyInfo().Gold(), TLcfgPartyInfo::kMaxGold);
  const std::set<std::string> shown(rec.lines.begin(), rec.lines.end());
  EXPECT_TRUE(
      shown.count("Found\x01"
                  "999999G.\\."));
  EXPECT_TRUE(
      shown.count("999999\x01"
                  "exp\\."));
}

TEST(BattleScene, VictoryRaisesLevelsThroughThePool) {
  BattleWorld w;
  // Two slimes at 5000 exp give each standing member 10000.
  w.database.Monster.Lookup(foe::kSlime).Exp = 5000;
  w.Harden();
  w.Begin(foe::kTwoSlimes);
  const int level = w.actor(db::kAlex).Level;
  PlayAuto(w);
  ASSERT_EQ(w.scene->LastOutcome, BattleVictory);
  ASSERT_GT(w.actor(db::kAlex).Hp, 0);
  EXPECT_GT(w.actor(db::kAlex).Level, level);
  EXPECT_FALSE(w.links.lines.empty()) << "level-up lines were announced";
  EXPECT_EQ(w.pool.Count(), 0) << "and shown";
}

TEST(BattleScene, DefeatEndsTheGameUnlessItContinues) {
  for (bool continues : {false, true}) {
    BattleWorld w;
    // An attack of 999 makes sure the ogre wins.
    w.database.Monster.Lookup(foe::kOgre).Attack = 999;
    w.scene->DefeatContinues = continues;
    w.Begin(foe::kOgreTroop);
    PlayAuto(w);
    EXPECT_EQ(w.scene->LastOutcome, BattleDefeat);
    EXPECT_EQ(state::GameSystem().Scene, continues ? SceneField : SceneGameOver);
    // A defeat that ends the game counts neither the battle nor the defeat.
    EXPECT_EQ(state::PartyInfo().Battles, continues ? 1 : 0);
    EXPECT_EQ(state::PartyInfo().Defeats, continues ? 1 : 0);
  }
}

TEST(BattleScene, FirstStrikeEscapesAlwaysAndWritesTheOutcome) {
  BattleWorld w;
  TLcfgScriptData frame(1);
  w.scene->PartyStrikesFirst = true;
  w.scene->OutcomeRef = frame.BranchHandle(0);
  // The branch is set to 9 first, so the test sees the outcome written over it.
  frame.Branch(0) = 9;
  w.Begin(foe::kOgreTroop);
  w.scene->PartyCommandWindow.CursorIndex = 2;
  w.devices.SetKey(platform::vk::Return, true);
  // Sampling with Return down and then releasing it gives the scene one fresh press on the next
  // update.
  w.keys.Sample(true);
  w.devices.SetKey(platform::vk::Return, false);
  w.keys.UpdateInput();
  w.scene->Update();
  // Under a first strike the escape succeeds without checking any chance.
  EXPECT_EQ(w.scene->LastOutcome, BattleEscape);
  EXPECT_EQ(frame.Branch(0), BattleEscape);
  EXPECT_EQ(state::PartyInfo().Escapes, 1);
  EXPECT_EQ(state::GameSystem().Scene, SceneField);
}

TEST(BattleScene, TurnOrderIsByBattleSpeedFastestFirst) {
  BattleWorld w;
  w.TapDecision();
  w.Begin(foe::kBats);
  for (int id : {db::kAlex, db::kBea}) w.actor(id).Action.Kind = state::act::kNone;
  w.scene->BeginActionPhase();
  const auto& order = w.scene->ActionOrder;
  // Four entries: the hidden bat is not present and so takes no place in the order.
  ASSERT_EQ(order.size(), 4u) << "two members and the two enemies present";
  for (size_t i = 1; i < order.size(); ++i) EXPECT_GE(order[i - 1]->BattleSpeed, order[i]->BattleSpeed);
  EXPECT_EQ(state::PartyInfo().TurnCount, 1);
  EXPECT_EQ(w.scene->Phase, 2);
}

TEST(BattleScene, ABattleTimerRunningOutAbortsTheBattle) {
  BattleWorld w;
  w.TapDecision();
  w.Begin(foe::kOgreTroop);
  TLcfgPartyInfo& party = state::PartyInfo();
  // A one-unit timer with 20 steps at most; running out aborts the battle before anyone wins.
  party.SetTimer(1);
  party.StartTimer(true, true);
  PlayAuto(w, nullptr, 20);
  EXPECT_EQ(w.scene->LastOutcome, BattleAborted);
  EXPECT_EQ(party.Battles, 1);
  EXPECT_EQ(party.Victories + party.Defeats + party.Escapes, 0) << "an aborted battle counts only as a battle";
}

}  // namespace
