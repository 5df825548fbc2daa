// The enemies' choice of action by conditions and ratings, the troop's
// battle pages chosen by their conditions, and the battle commands run by
// the battle interpreter.
#include <gtest/gtest.h>

#include <map>

#include "battle_world.h"
#include "support/test_game.h"

using namespace testsupport;

namespace {

using A = TLcfgUnitActItem;

/// The ogre's record with its actions replaced: (kind, basic, rating, condition, a, b).
struct Act {
  // SetActions writes Kind 0 on every action, so only these five numbers differ between actions.
  int basic, rating, condition = 0, a = 0, b = 0;
};
void SetActions(data::TLcfMonsterItem& ogre, const std::vector<Act>& acts) {
  // Clearing first drops the plain attack the database gave every enemy, so the ogre has exactly
  // the listed actions, numbered from 1.
  ogre.Actions.Clear();
  int n = 0;
  for (const Act& x : acts) {
    auto& a = ogre.Actions.Obtain(++n);
    a.Kind = 0;
    a.Basic = static_cast<uint8_t>(x.basic);
    a.Rating = x.rating;
    a.Condition = static_cast<uint8_t>(x.condition);
    a.ConditionA = x.a;
    a.ConditionB = x.b;
  }
}

/// How often each basic action comes up in `draws` choices.
std::map<int, int> Tally(TLcfgMonsterItem& enemy, int draws) {
  std::map<int, int> count;
  for (int k = 0; k < draws; ++k) {
    enemy.AutoChooseAction();
    // A choice of kNone is tallied under -1, which no basic action uses, so "nothing chosen" shows
    // in the same map.
    count[enemy.Action.Kind == state::act::kNone ? -1 : enemy.Action.Basic]++;
  }
  return count;
}

struct EnemyWorld : BattleWorld {
  EnemyWorld() {
    TapDecision();
    // The ogre troop has one member, so enemy(0) is always the ogre these tests change.
    Begin(foe::kOgreTroop);
  }
  data::TLcfMonsterItem& ogre() { return database.Monster.Lookup(foe::kOgre); }
};

TEST(EnemyChoice, RatingsWeighRelativeToTheBest) {
  struct Case {
    std::vector<Act> acts;
    std::map<int, double> shares;  ///< basic action → expected share
  };
  // Each case lists ratings and the share each basic action must win over 1600 draws, within 0.04:
  // in the first, 10, 5 and 1 win 10/16, 5/16 and 1/16; in the second, a rating of 10 beside a
  // best of 20 never wins.
  const std::vector<Case> cases = {
      {{{2, 10}, {3, 5}, {4, 1}}, {{2, 10.0 / 16}, {3, 5.0 / 16}, {4, 1.0 / 16}}},
      {{{2, 20}, {3, 10}}, {{2, 1.0}, {3, 0.0}}},
      {{{2, 0}, {3, -5}, {4, 7}}, {{2, 0.0}, {3, 0.0}, {4, 1.0}}},  // ratings of 0 or below never win
  };
  for (const Case& c : cases) {
    EnemyWorld w;
    SetActions(w.ogre(), c.acts);
    const std::map<int, int> count = Tally(w.enemy(0), 1600);
    for (const auto& [basic, share] : c.shares) {
      // An action never drawn has no entry in the map and counts as share 0.
      const double got = count.count(basic) ? count.at(basic) / 1600.0 : 0.0;
      EXPECT_NEAR(got, share, 0.04) << "basic action " << basic;
    }
  }
}

TEST(EnemyChoice, ConditionsGateTheActions) {
  EnemyWorld w;
  // Turn 3 only; HP at most half (a maximum of 0 counts as 0 %); switch 4.
  SetActions(w.ogre(), {{3, 50, 2, 0, 3}, {4, 50, 4, 0, 50}, {2, 50, 1}});
  w.ogre().Actions.Lookup(3).ConditionSwitch = 4;
  TLcfgMonsterItem& ogre = w.enemy(0);
  auto only = [&](int expected) {
    const std::map<int, int> count = Tally(ogre, 40);
    EXPECT_EQ(count.size(), 1u);
    EXPECT_EQ(count.begin()->first, expected);
  };
  state::PartyInfo().TurnCount = 2;
  // On turn 2 with full HP (200 of 200, 100 %) and switch 4 off, no condition holds, so nothing is
  // chosen.
  only(-1);
  state::PartyInfo().TurnCount = 3;
  only(3);
  state::PartyInfo().TurnCount = 4;
  ogre.Hp = 100;
  // HP 100 of 200 is 50 %, inside the 0 to 50 range; turn 4 closes action 1.
  only(4);
  ogre.Hp = 150;
  state::GameSystem().SetSwitch(4, 1);
  // HP 150 is 75 %, so action 2 closes, and switch 4 opens action 3.
  only(2);
  w.ogre().MaxHp = 0;  // a damaged record: the HP condition reads 0 %
  state::GameSystem().SetSwitch(4, 0);
  // With a maximum of 0 the HP share reads 0 %, inside the range, and the switch is off again, so
  // only action 2 remains.
  only(4);
}

TEST(EnemyChoice, AChargedEnemyAttacksAMemberWhoCanActOrNobody) {
  EnemyWorld w;
  SetActions(w.ogre(), {{3, 50}});
  TLcfgMonsterItem& ogre = w.enemy(0);
  // Being charged overrides the action list (basic 3 here): every choice becomes a plain attack on
  // one member.
  ogre.Charged = 1;
  w.actor(db::kAlex).AddState(db::kDeath);
  for (int k = 0; k < 20; ++k) {
    ogre.AutoChooseAction();
    EXPECT_EQ(ogre.Action.Kind, state::act::kBasic);
    EXPECT_EQ(ogre.Action.Basic, state::act::kAttack);
    EXPECT_EQ(ogre.Action.TargetKind, A::kOneAlly);
    // With Alex dead, index 1 is the only member able to act.
    EXPECT_EQ(ogre.Action.TargetIndex, 1) << "Bea is the only one standing";
  }
  w.actor(db::kBea).AddState(db::kDeath);
  ogre.AutoChooseAction();
  EXPECT_EQ(ogre.Action.Kind, state::act::kNone) << "with nobody to aim at the choice ends";
}

TEST(EnemyChoice, AHealingSkillWaitsForSomeoneItCanTouch) {
  EnemyWorld w;
  // Cure (scope 3, cures poison) rated like the attack.
  w.ogre().Actions.Clear();
  auto& attack = w.ogre().Actions.Obtain(1);
  attack.Rating = 50;
  auto& cure = w.ogre().Actions.Obtain(2);
  cure.Kind = 1;
  cure.SkillID = db::kCure;
  cure.Rating = 50;
  TLcfgMonsterItem& ogre = w.enemy(0);
  for (int k = 0; k < 30; ++k) {
    ogre.AutoChooseAction();
    // While the ogre carries nothing Cure can remove, the skill is never picked, only the attack.
    EXPECT_EQ(ogre.Action.Kind, state::act::kBasic);
  }
  ogre.AddState(db::kPoison);
  int cures = 0;
  for (int k = 0; k < 60; ++k) {
    ogre.AutoChooseAction();
    if (ogre.Action.Kind != state::act::kSkill) continue;
    ++cures;
    // Once poisoned, the skill aims at the ogre itself, index 0, under the kind kOneEnemy; more
    // than 10 of 60 draws must pick it.
    EXPECT_EQ(ogre.Action.TargetKind, A::kOneEnemy);
    EXPECT_EQ(ogre.Action.TargetIndex, 0);
  }
  EXPECT_GT(cures, 10);
}

TEST(EnemyList, ATroopLargerThanTheScreenFightsWithItsFirstTen) {
  BattleWorld w;
  auto& big = w.database.MonGroup.Obtain(9);
  // Fourteen bats, more than the list takes; members past the cap are dropped.
  for (int i = 1; i <= 14; ++i) big.Members.Obtain(i).MonsterID = foe::kBat;
  w.scene->Enemies.SetupTroop(9);
  EXPECT_EQ(w.scene->Enemies.Count(), TLcfgMonster::kMaxEnemies);
  w.scene->EnemyTargetWindow.OpenTargets();
  EXPECT_EQ(w.scene->EnemyTargetWindow.ItemCount, TLcfgMonster::kMaxEnemies);
  // The state's enemy list has the same 10 entries as the scene's, which makes kMaxEnemies 10
  // here.
  EXPECT_EQ(state::State().Enemies.size(), 10u) << "the calculations see the same list";
}

TEST(EnemyList, AverageAgilityOfAnEmptyListIsOne) {
  TLcfgMonster empty;
  EXPECT_EQ(empty.AverageAgility(), 1);
  EXPECT_EQ(empty.AliveCount(), 0);
}

TEST(EnemyList, PartySideAnimationsRunOnlyAsLongAsTheirTimings) {
  BattleWorld w;
  auto& anim = w.database.Animation.Obtain(5);
  anim.Frames.Clear();
  anim.Timings.Clear();
  // A 60-frame animation with one timing at frame 30.
  for (int f = 1; f <= 60; ++f) anim.Frames.Obtain(f);
  anim.Timings.Obtain(1).Frame = 30;
  TLcfgMonster& list = w.scene->Enemies;
  // A target of -2 plays on the party side, where it runs 40 updates; on enemy 0 below, all 60
  // frames play at two updates each, 120 in all.
  list.PlayAnimation(5, -2);
  int updates = 0;
  // The cap of 500 updates keeps a never-ending animation from hanging the test.
  while (list.AnimationPlaying && updates < 500) {
    list.Update();
    ++updates;
  }
  EXPECT_EQ(updates, 40);
  list.PlayAnimation(5, 0);
  updates = 0;
  while (list.AnimationPlaying && updates < 500) {
    list.Update();
    ++updates;
  }
  EXPECT_EQ(updates, 120) << "on an enemy the whole animation plays, two frames each";
}

// ---------------------------------------------------------------------------
// Battle pages

/// A page that turns switch `sw` on, with the trigger's flags set by `set`.
template <class F>
void AddPage(data::TLcfMonGroupItem& troop, int number, int sw, F set) {
  auto& page = troop.Pages.Obtain(number);
  // Each page's script is one 10210 line whose second argument is the switch it turns on, so a
  // switch being on means that page ran.
  page.Script() = Script({Line(10210, {0, sw, 0, 0})});
  set(page.Trigger);
}

TEST(BattlePages, TurnAndHpConditionsChooseThePages) {
  using T = data::TLcfBattleEventTrigger;
  EnemyWorld w;
  auto& troop = w.database.MonGroup.Lookup(foe::kOgreTroop);
  // Page 1 has no flags, so its switch 1 must stay off in every case.
  AddPage(troop, 1, 1, [](T&) {});  // no condition: never runs
  AddPage(troop, 2, 2, [](T& t) {
    t.Flags = T::kTurn;
    t.TurnA = 3;
    // With TurnA 3 and TurnB 2 the cases expect page 2 on turns 2, 5 and 8 but not on turns 1 or
    // 6.
    t.TurnB = 2;
  });
  AddPage(troop, 3, 3, [](T& t) {
    t.Flags = T::kEnemyHp;
    t.EnemyIndex = 0;
    t.EnemyHpMin = 0;
    // HP range 0 to 50 % of the ogre's 200: 100 (50 %) and 0 pass, 102 (51 %) and 200 do not.
    t.EnemyHpMax = 50;
  });
  struct Case {
    int turn, hp;
    bool page2, page3;
  };
  for (const Case c : {Case{1, 200, false, false}, Case{2, 200, true, false}, Case{5, 100, true, true},
                       Case{6, 102, false, false}, Case{8, 0, true, true}}) {
    // Clearing the interpreter and the three switches keeps the marks and results of one case out
    // of the next.
    script::Battle().Clear();
    for (int s = 1; s <= 3; ++s) state::GameSystem().SetSwitch(s, 0);
    state::PartyInfo().TurnCount = c.turn;
    w.enemy(0).Hp = c.hp;
    while (script::Battle().StartNextPage(troop)) script::Battle().UpdateBattle();
    EXPECT_FALSE(state::GameSystem().Switch(1));
    EXPECT_EQ(state::GameSystem().Switch(2) != 0, c.page2) << "turn " << c.turn;
    EXPECT_EQ(state::GameSystem().Switch(3) != 0, c.page3) << "hp " << c.hp;
  }
}

TEST(BattlePages, ExhaustionOfAPartyWithoutSpCountsOnlyTheHp) {
  using T = data::TLcfBattleEventTrigger;
  EnemyWorld w;
  auto& troop = w.database.MonGroup.Lookup(foe::kOgreTroop);
  // A third of the strength is gone when nobody has SP, even at full HP.
  AddPage(troop, 1, 1, [](T& t) {
    t.Flags = T::kExhaustion;
    t.ExhaustionMin = 30;
    t.ExhaustionMax = 40;
  });
  AddPage(troop, 2, 2, [](T& t) {
    t.Flags = T::kExhaustion;
    t.ExhaustionMin = 0;
    t.ExhaustionMax = 10;
  });
  for (int id : {db::kAlex, db::kBea}) {
    // A bonus of -999 takes the maximum SP to 0, and FullRecover fills HP, so only the HP side of
    // exhaustion is left to read.
    w.actor(id).SpBonus = -999;
    w.actor(id).FullRecover();
    ASSERT_EQ(w.actor(id).MaxSp(), 0);
  }
  script::Battle().Clear();
  while (script::Battle().StartNextPage(troop)) script::Battle().UpdateBattle();
  EXPECT_TRUE(state::GameSystem().Switch(1));
  EXPECT_FALSE(state::GameSystem().Switch(2));
}

TEST(BattlePages, EveryPageRunsOnceBetweenClearings) {
  using T = data::TLcfBattleEventTrigger;
  EnemyWorld w;
  auto& troop = w.database.MonGroup.Lookup(foe::kOgreTroop);
  // 150 pages; only the last two have a condition that holds.
  for (int n = 1; n <= 150; ++n)
    AddPage(troop, n, 10 + n % 5, [n](T& t) {
      // Pages 149 and 150 need switch 1, which is turned on below; all others need switch 2, which
      // stays off.
      t.Flags = n >= 149 ? T::kSwitchA : T::kSwitchB;
      t.SwitchA = 1;
      t.SwitchB = 2;
    });
  state::GameSystem().SetSwitch(1, 1);
  TLcfgBattleScripter& interpreter = script::Battle();
  interpreter.Clear();
  EXPECT_TRUE(interpreter.StartNextPage(troop));
  // Pages are started in number order, so the first eligible one is 149.
  EXPECT_TRUE(interpreter.PageDone(149));
  interpreter.UpdateBattle();
  EXPECT_TRUE(interpreter.StartNextPage(troop));
  EXPECT_TRUE(interpreter.PageDone(150)) << "the marks reach past the hundredth page";
  interpreter.UpdateBattle();
  // Both eligible pages are marked done, so no page starts again until the marks are cleared.
  EXPECT_FALSE(interpreter.StartNextPage(troop));
  interpreter.ClearPagesDone();
  EXPECT_TRUE(interpreter.StartNextPage(troop));
}

// ---------------------------------------------------------------------------
// Battle commands

/// Runs a script in the battle interpreter until it ends or waits (at most 200 frames).
void RunBattleScript(BattleWorld& w, const data::TLcfEventScriptList& script) {
  TLcfgBattleScripter& interpreter = script::Battle();
  // The script runs by stepping the whole scene, not the interpreter alone, so waits and
  // animations pass as in a real battle.
  interpreter.Start(0, script);
  for (int f = 0; f < 200 && interpreter.IsRunning(); ++f) {
    try {
      w.scene->StepFrame();
    } catch (const ELcfBattleEnd&) {
      break;
    }
  }
}

TEST(BattleCommands, ChangingEnemyHpToZeroKillsOnlyWhenAllowed) {
  for (int mayKill : {0, 1}) {
    EnemyWorld w;
    // A change of 500 is more than the ogre's 200 HP; without permission to kill, the ogre is left
    // at 1 HP and does not collapse.
    RunBattleScript(w, Script({Line(13110, {0, 1, 0, 500, mayKill})}));
    EXPECT_EQ(w.enemy(0).Hp, mayKill ? 0 : 1);
    EXPECT_EQ(w.enemy(0).HasState(db::kDeath), mayKill != 0);
    EXPECT_EQ(w.enemy(0).CollapseFrames > 0, mayKill != 0);
  }
}

TEST(BattleCommands, RevealConditionBranchAndEnd) {
  BattleWorld w;
  w.TapDecision();
  w.Begin(foe::kBats);
  EXPECT_FALSE(w.enemy(2).Present);
  // Reveal enemy 2; if it can act normally turn switch 7 on, else switch 8.
  data::TLcfEventScriptList script;
  // The lines are code, a level (1 for the lines inside a branch), a string and arguments: reveal,
  // branch on enemy 2, switch 7, else, switch 8, end.
  script.Add({13150, 0, "", {2}});
  script.Add({13310, 0, "", {3, 2}});
  script.Add({10210, 1, "", {0, 7, 0, 0}});
  script.Add({10, 1, "", {}});
  script.Add({23310, 0, "", {}});
  script.Add({10210, 1, "", {0, 8, 0, 0}});
  script.Add({10, 1, "", {}});
  script.Add({10, 0, "", {}});
  script.Add({0, 0, "", {}});
  RunBattleScript(w, script);
  EXPECT_TRUE(w.enemy(2).Present);
  EXPECT_TRUE(state::GameSystem().Switch(7));
  EXPECT_FALSE(state::GameSystem().Switch(8));
  // Position 5 is past the three-member troop; the ELookupError is not caught by RunBattleScript
  // and reaches the test.
  EXPECT_THROW(RunBattleScript(w, Script({Line(13120, {5, 0, 0, 3})})), data::ELookupError)
      << "a position the troop lacks raises the enemy lookup's message";
}

TEST(BattleCommands, ShowBattleAnimationWaitsTwiceItsFrames) {
  EnemyWorld w;
  auto& anim = w.database.Animation.Obtain(4);
  anim.Frames.Clear();
  for (int f = 1; f <= 7; ++f) anim.Frames.Obtain(f);
  TLcfgBattleScripter& interpreter = script::Battle();
  interpreter.Start(0, Script({Line(13260, {4, -1, 1})}));
  // A single step runs the command, which starts the animation on target -1 and sets the wait.
  interpreter.Step();
  EXPECT_TRUE(w.scene->Enemies.AnimationPlaying);
  EXPECT_EQ(w.scene->Enemies.AnimationTarget, -1);
  // Seven frames at two frames each make a wait of 14.
  EXPECT_EQ(interpreter.WaitFrames, 14);
}

}  // namespace
