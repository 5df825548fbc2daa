// Actions and their effects through the battle scene with fixed seeds: the
// hit, miss and critical rolls, damage variance, defending, the 999 cap,
// states, revival by skills and medicine, and the messages they write.
#include <gtest/gtest.h>

#include <set>

#include "battle_world.h"

using namespace testsupport;

namespace {

using A = TLcfgUnitActItem;

/// A battle against two slimes of 9999 HP, with the decision key held so
/// every message pause is at its shortest.
struct ActionWorld : BattleWorld {
  ActionWorld() {
    // A 9999 HP maximum keeps the slimes alive through the many strikes the tests repeat.
    database.Monster.Lookup(foe::kSlime).MaxHp = 9999;
    player = [this](uint64_t) { devices.SetKey(platform::vk::Return, true); };
    Begin(foe::kTwoSlimes);
    scene->MessageLine = 0;
  }
  /// Calls an action routine as the logic step does: a battle that ends stays ended.
  template <class F>
  void Act(F f) {
    // The battle signals its end by throwing ELcfBattleEnd; catching it lets the test inspect what
    // was left behind.
    try {
      f();
    } catch (const ELcfBattleEnd&) {
    }
  }
};

TEST(BattleActions, StrikeDamageVariesAroundTheBaseDamage) {
  ActionWorld w;
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  // Critical hits are off, so every hit stays within the plain variance.
  w.database.Player.Lookup(db::kAlex).CanCritical = 0;
  TLcfgMonsterItem& slime = w.enemy(0);
  const int d = alex.AttackDamage(slime);
  // s, the spread, is 40% of the base damage and at least 1; a hit lands in d - s/2 to d + s -
  // s/2. For d = 25: s = 10, so the range is 20 to 30.
  const int s = std::max(1, d * 4 / 10);
  std::set<int> seen;
  int misses = 0;
  for (int k = 0; k < 60; ++k) {
    // Reset before every strike so each loss is measured from the same HP.
    slime.Hp = 9999;
    w.Act([&] { w.scene->Strike(alex, slime); });
    const int lost = 9999 - slime.Hp;
    // A miss writes the dodge line and costs nothing; it is counted rather than failed.
    if (w.line(1) == "Slime dodges") {
      ++misses;
      EXPECT_EQ(lost, 0);
      continue;
    }
    EXPECT_GE(lost, d - s / 2);
    EXPECT_LE(lost, d + s - s / 2);
    EXPECT_EQ(w.line(1),
              "Slime"
              "\x82\xc9"
              "\x01" +
                  std::to_string(lost) +
                  "\x01"
                  " damage");
    seen.insert(lost);
  }
  // Over 60 rolls both extremes must appear, showing the range is not narrowed at either end.
  EXPECT_EQ(seen.count(d - s / 2) + seen.count(d + s - s / 2), 2u) << "both ends of the variance occur";
  EXPECT_GT(misses, 0) << "a hit rate of 95 against equal agility misses now and then";
  EXPECT_LT(misses, 12);
}

TEST(BattleActions, AStunnedTargetIsNeverMissedAndACriticalHitOnAnActorSaysSo) {
  ActionWorld w;
  TLcfgMonsterItem& slime = w.enemy(0);
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  w.database.Monster.Lookup(foe::kSlime).CanCritical = 1;
  w.database.Monster.Lookup(foe::kSlime).CriticalFrequency = 1;  // every hit is critical
  // The sleeping target is the stunned one, so the strike cannot miss.
  alex.AddState(db::kSleep);
  alex.Hp = alex.MaxHp();
  // The base is three times the plain attack because every hit here is critical.
  const int d = slime.AttackDamage(alex) * 3;
  const int s = std::max(1, d * 4 / 10);
  w.Act([&] { w.scene->Strike(slime, alex); });
  EXPECT_EQ(w.line(1), "Ouch!");
  const int lost = alex.MaxHp() - alex.Hp;
  // The loss can be no more than the HP the target had.
  EXPECT_GE(lost, std::min(alex.MaxHp(), d - s / 2));
  EXPECT_NE(w.line(2), "Alex dodges");
}

TEST(BattleActions, DefendingHalvesDamageAndStrongDefenceQuartersIt) {
  struct Case {
    bool defends, strong;
    int amount, lost;
  };
  // 40 undefended stays 40; defending halves it to 20; strong defence quarters it to 10; 5000 is
  // cut to the 999 cap.
  for (const Case c : {Case{false, false, 40, 40}, Case{true, false, 40, 20}, Case{true, true, 40, 10},
                       Case{false, false, 5000, 999}}) {
    ActionWorld w;
    TLcfgPlayerItem& bea = w.actor(db::kBea);
    w.database.Player.Lookup(db::kBea).StrongDefence = c.strong ? 1 : 0;
    // A large HP bonus lets the target take the full cap; the min with before still covers a
    // smaller maximum.
    bea.HpBonus = 999;
    bea.Hp = bea.MaxHp();
    const int before = bea.Hp;
    if (c.defends) {
      bea.Action.Kind = state::act::kBasic;
      bea.Action.Basic = state::act::kDefend;
    }
    w.Act([&] { w.scene->ApplyDamage(bea, c.amount, 0, 100); });
    EXPECT_EQ(before - bea.Hp, std::min(c.lost, before)) << c.amount << (c.defends ? " defended" : "");
    if (c.amount > 999) {
      EXPECT_EQ(w.line(0),
                "Bea"
                "\x82\xcd"
                "\x01"
                "999"
                "\x01"
                " damage");
    }
  }
}

TEST(BattleActions, MedicineRevivesAFallenActorWithItsShare) {
  ActionWorld w;
  auto& potion = w.database.Item.Lookup(db::kPotion);
  potion.HpPercent = 10;
  potion.HpPoints = 5;
  potion.States.Set(db::kDeath, 1);
  TLcfgPlayerItem& bea = w.actor(db::kBea);
  // Sets the bonus so the maximum comes out at exactly 200, whatever the maximum without the bonus
  // is.
  bea.HpBonus = 200 - (bea.MaxHp() - bea.HpBonus);
  ASSERT_EQ(bea.MaxHp(), 200);
  bea.AddState(db::kDeath);
  ASSERT_EQ(bea.Hp, 0);
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  alex.Action.Kind = state::act::kItem;
  alex.Action.Params[state::act::kItemId] = db::kPotion;
  alex.Action.TargetKind = A::kOneAlly;
  alex.Action.TargetIndex = 1;
  // The potion must be held for UseItem to spend it, and the count falls back to 0.
  state::PartyInfo().AddItem(db::kPotion, 1);
  w.Act([&] { w.scene->UseItem(alex); });
  // 10% of 200 is 20, plus 5 points, gives 25.
  EXPECT_EQ(bea.Hp, 25);
  EXPECT_FALSE(bea.HasState(db::kDeath));
  EXPECT_EQ(state::PartyInfo().HeldCount(db::kPotion), 0);
}

TEST(BattleActions, ARevivalSkillRestoresItsShareOfTheMaximum) {
  ActionWorld w;
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  TLcfgPlayerItem& bea = w.actor(db::kBea);
  bea.AddState(db::kDeath);
  alex.Action.Kind = state::act::kSkill;
  alex.Action.SkillId = db::kRaise;
  alex.Action.TargetKind = A::kOneAlly;
  alex.Action.TargetIndex = 1;
  // v is the skill's effect as a percentage of the target's maximum; the restored HP is at least 1
  // and at most the maximum.
  const int v = alex.SkillEffect(db::kRaise, bea);
  w.Act([&] { w.scene->PerformSkill(alex); });
  EXPECT_FALSE(bea.HasState(db::kDeath));
  EXPECT_EQ(bea.Hp, std::min(bea.MaxHp(), std::max(1, bea.MaxHp() * v / 100)));
}

TEST(BattleActions, ASkillThatFindsNoEffectShowsItsFailure) {
  ActionWorld w;
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  // The skill is given a failure message to show, and with nobody poisoned the cure finds nothing
  // to do.
  w.database.Skill.Lookup(db::kCure).FailureMessage = 1;
  alex.Action.Kind = state::act::kSkill;
  alex.Action.SkillId = db::kCure;
  alex.Action.TargetKind = A::kOneAlly;
  alex.Action.TargetIndex = 0;
  w.Act([&] { w.scene->PerformSkill(alex); });
  EXPECT_EQ(w.line(w.scene->MessageLine), "Alex no effect") << "nobody is poisoned";
}

TEST(BattleActions, InflictingAStateAlreadyInForceCountsAsAnEffect) {
  ActionWorld w;
  TLcfgMonsterItem& slime = w.enemy(0);
  slime.AddState(db::kPoison);
  bool effect = false;
  // Inflicting a state the target already has still returns true.
  w.Act([&] { effect = w.scene->InflictState(slime, db::kPoison, 100); });
  EXPECT_TRUE(effect);
}

TEST(BattleActions, AKillingBlowEndsAttackingTwice) {
  ActionWorld w;
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  TLcfgMonsterItem& slime = w.enemy(0);
  w.database.Player.Lookup(db::kAlex).CanCritical = 0;
  slime.Hp = 1;
  alex.Action.Kind = state::act::kBasic;
  alex.Action.Basic = state::act::kAttackTwice;
  int strikes = 0;
  // Retries until a strike lands, since any one strike may miss; HP and death are reset before
  // each try.
  for (int k = 0; k < 10 && strikes == 0; ++k) {
    slime.Hp = 1;
    slime.RemoveState(db::kDeath);
    w.Act([&] { w.scene->AttackTarget(alex, slime); });
    if (slime.Hp == 0) strikes = 1;
  }
  EXPECT_EQ(slime.Hp, 0);
  EXPECT_EQ(w.line(2), "Slime is beaten") << "the report follows the blow and no second strike comes";
}

TEST(BattleActions, SelfDestructHurtsEveryMemberAndLeavesTheFight) {
  ActionWorld w;
  TLcfgMonsterItem& slime = w.enemy(0);
  // A large attack value makes sure the blast hurts both members.
  w.database.Monster.Lookup(foe::kSlime).Attack = 300;
  const int alexHp = w.actor(db::kAlex).Hp, beaHp = w.actor(db::kBea).Hp;
  w.Act([&] { w.scene->SelfDestruct(slime); });
  EXPECT_FALSE(slime.Present);
  EXPECT_LT(w.actor(db::kAlex).Hp, alexHp);
  EXPECT_LT(w.actor(db::kBea).Hp, beaHp);
}

}  // namespace
