// The battle calculations: attack damage and skill effects with their
// attribute factors, whether a skill may be used and whether it reaches a
// target, and the automatic choice of an action.
#include "state/battle_calc.h"

#include <gtest/gtest.h>

#include <climits>

#include "actor_world.h"
#include "platform/random.h"
#include "state/party_info.h"

namespace {

using testsupport::ActorWorld;
using testsupport::TStandInEnemy;
namespace db = testsupport::db;
using A = TLcfgUnitActItem;

// Names each instantiated case after its `name` field; gtest requires these names to be unique and
// non-empty, and made only of letters, digits and underscores.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// ---------------------------------------------------------------------------
// Attack damage

struct TAttackCase {
  const char* name;
  int attacker;                ///< an actor, or 0 for a stand-in with attack 50
  std::array<int, 2> weapons;  ///< -1: the actor's own
  int defense;
  // Attributes left out keep the TStandInEnemy default rank 2, which the cases treat as the plain
  // 100 % column.
  std::map<int, int> ranks;  ///< the target's attribute ranks
  // 0 adds no state.
  int state;                 ///< put on the attacker
  int expected;
};

class AttackDamage : public ::testing::TestWithParam<TAttackCase> {};

// Each case builds a fresh ActorWorld. The TStandInEnemy attacker (attack 50, defense 10) is built
// in every case but is used only when `attacker` is 0; otherwise the actor's weapon slots are
// rewritten first.
TEST_P(AttackDamage, HalfAttackLessAQuarterDefenseByTheWeaponsAttributes) {
  ActorWorld w;
  const TAttackCase& c = GetParam();
  TStandInEnemy standIn(9, 100, 50, 10, 10);
  TLcfgUnitItem* attacker = &standIn;
  if (c.attacker != 0) {
    TLcfgPlayerItem& actor = w.actor(c.attacker);
    // Only the two weapon slots, 0 and 1, are touched. -1 keeps the database equipment, 0 empties
    // the slot (the Unarmed case), and any other value puts that item in.
    for (int slot = 0; slot < 2; ++slot)
      if (c.weapons[static_cast<size_t>(slot)] >= 0)
        actor.SetEquipmentDirect(slot, c.weapons[static_cast<size_t>(slot)]);
    attacker = &actor;
  }
  if (c.state) attacker->AddState(c.state);
  // Only the defense and the attribute ranks vary between cases.
  TStandInEnemy target(1, 100, 10, c.defense, 10);
  target.ranks = c.ranks;
  // Plain: 50/2 − 40/4 = 15. ArmourTooStrong: 25 − 30 is held at 0. Alex's 40 against defense 8
  // gives 20 − 2 = 18, which becomes 54 at rank A (300 %), 36 at B (200 %), 9 at D (50 %) and 0 at
  // E. Unarmed drops him to 30 and 15 − 2 = 13, and with no slashing weapon the rank A is not
  // applied. Weak halves 40 to 20, so 10 − 2 = 8. Bea's 42 gives 19; the better of piercing rank B
  // (150 %, 28) and slashing rank E (0) is used.
  EXPECT_EQ(attacker->AttackDamage(target), c.expected);
}

// Alex attacks with 40 (30 + the sword's 10), slashing; Bea with her
// spear (piercing) and sword (slashing) attacks with 42.
INSTANTIATE_TEST_SUITE_P(
    Table, AttackDamage,
    ::testing::Values(TAttackCase{"Plain", 0, {-1, -1}, 40, {}, 0, 15},
                      TAttackCase{"ArmourTooStrong", 0, {-1, -1}, 120, {}, 0, 0},
                      TAttackCase{"SlashingRankC", db::kAlex, {-1, -1}, 8, {}, 0, 18},
                      TAttackCase{"SlashingRankA", db::kAlex, {-1, -1}, 8, {{db::kSlashing, 0}}, 0, 54},
                      TAttackCase{"SlashingRankB", db::kAlex, {-1, -1}, 8, {{db::kSlashing, 1}}, 0, 36},
                      TAttackCase{"SlashingRankD", db::kAlex, {-1, -1}, 8, {{db::kSlashing, 3}}, 0, 9},
                      TAttackCase{"SlashingRankE", db::kAlex, {-1, -1}, 8, {{db::kSlashing, 4}}, 0, 0},
                      TAttackCase{"Unarmed", db::kAlex, {0, -1}, 8, {{db::kSlashing, 0}}, 0, 13},
                      TAttackCase{"WeakenedAttackIsHalved", db::kAlex, {-1, -1}, 8, {}, db::kWeak, 8},
                      TAttackCase{"BestOfThePhysicalRates",
                                  db::kBea,
                                  {db::kSpear, db::kSword},
                                  8,
                                  {{db::kSlashing, 4}, {db::kPiercing, 1}},
                                  0,
                                  28}),
    CaseName<TAttackCase>);

// The target has no ranks set, so it starts at the default 2. After the shift, Alex's 18 becomes
// 36, the rank B value, so shifting down moves toward the rank that takes more damage.
TEST(Attributes, AShiftMovesTheRankUsed) {
  ActorWorld w;
  TStandInEnemy target(1, 100, 10, 8, 10);
  // ASSERT rather than EXPECT: if the shift failed, the damage check below would only test the
  // unshifted rank.
  ASSERT_TRUE(target.ShiftAttributeDown(db::kSlashing));
  EXPECT_EQ(w.actor(db::kAlex).AttackDamage(target), 36);
}

// ---------------------------------------------------------------------------
// Skill effects

struct TSkillCase {
  const char* name;
  int skill;
  int targetDefense, targetSpirit;
  std::map<int, int> ranks;
  int expected;
  // An optional edit to the database skill, made before the calculation. The world is fresh for
  // each case, so an edit does not leak into other cases.
  void (*change)(data::TLcfSkillItem&) = nullptr;
};

class SkillEffect : public ::testing::TestWithParam<TSkillCase> {};

TEST_P(SkillEffect, BaseAndInfluencesLessTheTargetsByTheAttributes) {
  ActorWorld w;
  const TSkillCase& c = GetParam();
  // Lookup runs only when a change is given, so the NoSuchSkill case with id 99 never looks its
  // skill up.
  if (c.change) c.change(w.database.Skill.Lookup(c.skill));
  TStandInEnemy target(1, 100, 10, c.targetDefense, c.targetSpirit);
  target.ranks = c.ranks;
  // IgnoreDefence leaves 30 + 4 = 34 with nothing subtracted. PhysicalBeforeMagical computes 30 +
  // 4 − 20 × 4 ÷ 80 = 33 against defense 0 and spirit 20. The order matters: 33 × 300 % first and
  // then × 50 % would give 49 rather than 48.
  EXPECT_EQ(w.actor(db::kAlex).SkillEffect(c.skill, target), c.expected);
}

// Alex at level 1: attack 40, spirit 40. Variance 0 throughout.
INSTANTIATE_TEST_SUITE_P(
    Table, SkillEffect,
    ::testing::Values(
        // 30 + 40 × 4 ÷ 40 − 40 × 4 ÷ 80
        TSkillCase{"Flame", db::kFlame, 40, 40, {}, 32},
        TSkillCase{"FlameOnTheWeak", db::kFlame, 40, 40, {{db::kFire, 1}}, 64},
        TSkillCase{"FlameOnTheImmune", db::kFlame, 40, 40, {{db::kFire, 4}}, 0},
        TSkillCase{
            "FlameIgnoringDefense", db::kFlame, 40, 40, {}, 34, [](data::TLcfSkillItem& s) { s.IgnoreDefence = 1; }},
        // An ally's effect takes nothing off: 50 + 40 × 3 ÷ 40.
        TSkillCase{"HealOnAnAlly", db::kHeal, 40, 40, {}, 53},
        // 20 + 40 × 2 ÷ 20 − 40 × 2 ÷ 40
        TSkillCase{"Quake", db::kQuake, 40, 40, {}, 22},
        TSkillCase{"NeverBelowZero", db::kQuake, 2000, 40, {{db::kSlashing, 0}}, 0},
        // 10 + 40 × 10 ÷ 20 − 40 × 10 ÷ 40 = 20, at rank A 300 %
        TSkillCase{"CleaveOnRankA", db::kCleave, 40, 40, {{db::kSlashing, 0}}, 60},
        // 33 × 50 % = 16 first (physical), then × 300 % = 48
        TSkillCase{"PhysicalBeforeMagical",
                   db::kFlame,
                   0,
                   20,
                   {{db::kSlashing, 3}, {db::kFire, 0}},
                   48,
                   [](data::TLcfSkillItem& s) { s.Attributes.Set(db::kSlashing, 1); }},
        TSkillCase{"HugeValuesSaturate",
                   db::kQuake,
                   0,
                   0,
                   {},
                   INT32_MAX,
                   [](data::TLcfSkillItem& s) {
                     // Both terms at INT32_MAX would overflow a plain int sum; the case expects
                     // the result to stop at INT32_MAX instead.
                     s.BaseEffect = INT32_MAX;
                     s.AttackInfluence = INT32_MAX;
                   }},
        TSkillCase{"NoSuchSkill", 99, 0, 0, {}, 0}),
    CaseName<TSkillCase>);

// The shared generator and a twin seeded alike must give the same draws. Each effect is therefore
// expected to equal 83 plus the twin's draw below 42, one draw per call with that bound. Over 400
// calls, both ends (83 and 124) are expected to appear.
TEST(Variance, AddsADrawOverTenthsOfTheValue) {
  ActorWorld w;
  // Base 100, spirit influence 3, variance 4; the user's spirit 60, the
  // target's 40: v = 100 + 4 − 1 = 103, h = 41, 103 − 20 + random 0 … 41.
  auto& skill = w.database.Skill.Obtain(20);
  skill.BaseEffect = 100;
  // Zero keeps the user's attack of 10 out of the sum, leaving only the base and the spirit
  // influence.
  skill.AttackInfluence = 0;
  skill.SpiritInfluence = 3;
  skill.Variance = 4;
  // The user and the target are both TStandInEnemy with 10 HP; only their spirits, 60 and 40,
  // enter the expected values.
  TStandInEnemy user(1, 10, 10, 10, 60), target(2, 10, 10, 10, 40);
  platform::Random().Seed(99);
  platform::TRandom twin(99);
  int low = INT_MAX, high = INT_MIN;
  for (int i = 0; i < 400; ++i) {
    const int v = user.SkillEffect(20, target);
    EXPECT_EQ(v, 83 + twin.Below(42));
    low = std::min(low, v);
    high = std::max(high, v);
  }
  EXPECT_EQ(low, 83);
  EXPECT_EQ(high, 124);
  // The widest values stay in range.
  skill.BaseEffect = INT32_MAX;
  skill.Variance = 10;
  for (int i = 0; i < 20; ++i) EXPECT_GE(user.SkillEffect(20, target), INT32_MAX / 2 - 1);
}

// ---------------------------------------------------------------------------
// Whether a skill may be used

struct TUseCase {
  const char* name;
  int actor;
  // Written to the system's Scene before the check; the cases use SceneBattle, SceneMenu and
  // SceneTitle.
  uint8_t scene;
  int sp;
  int state;
  int skill;
  bool expected;
  // The number of destinations written into pool.teleportChoices; 0 by default.
  int teleports = 0;
};

class CanUseSkill : public ::testing::TestWithParam<TUseCase> {};

// Each case sets SP exactly rather than relying on the actor's level-based values.
TEST_P(CanUseSkill, BySpSealsWeaponsAndScene) {
  ActorWorld w;
  const TUseCase& c = GetParam();
  w.system().Scene = c.scene;
  w.pool.teleportChoices = c.teleports;
  TLcfgPlayerItem& actor = w.actor(c.actor);
  actor.Sp = c.sp;
  if (c.state) actor.AddState(c.state);
  EXPECT_EQ(actor.CanUseSkill(c.skill), c.expected);
}

// Bea's ring halves Flame's 5 SP to 3, so 3 SP suffices and 2 does not. Silence seals Heal (spirit
// influence 3) but not Quake (0). Cleave needs a slashing weapon: Alex's sword is one, while Cid's
// entry sets no equipment. In the menu, only skills with a use there pass: Heal on an ally, the
// Bell switch, Cure of the lasting Poison, and Warp once two destinations exist.
INSTANTIATE_TEST_SUITE_P(
    Table, CanUseSkill,
    ::testing::Values(TUseCase{"FlameInBattle", db::kAlex, SceneBattle, 5, 0, db::kFlame, true},
                      TUseCase{"TooLittleSp", db::kAlex, SceneBattle, 4, 0, db::kFlame, false},
                      TUseCase{"HalfCostRingFiveCostsThree", db::kBea, SceneBattle, 3, 0, db::kFlame, true},
                      TUseCase{"HalfCostRingStillNeedsThree", db::kBea, SceneBattle, 2, 0, db::kFlame, false},
                      TUseCase{"SilenceSealsSpiritThree", db::kAlex, SceneBattle, 50, db::kSilence, db::kHeal, false},
                      TUseCase{"SilenceSparesSpiritZero", db::kAlex, SceneBattle, 50, db::kSilence, db::kQuake, true},
                      TUseCase{"CleaveWithASword", db::kAlex, SceneBattle, 0, 0, db::kCleave, true},
                      TUseCase{"CleaveBareHanded", db::kCid, SceneBattle, 0, 0, db::kCleave, false},
                      TUseCase{"SwitchSkillNotInBattle", db::kAlex, SceneBattle, 50, 0, db::kBell, false},
                      TUseCase{"TeleportNotInBattle", db::kAlex, SceneBattle, 50, 0, db::kWarp, false},
                      TUseCase{"NoSkill", db::kAlex, SceneBattle, 50, 0, 0, false},
                      TUseCase{"UnknownSkill", db::kAlex, SceneBattle, 50, 0, 99, false},
                      TUseCase{"HealInTheMenu", db::kAlex, SceneMenu, 50, 0, db::kHeal, true},
                      TUseCase{"FlameNotInTheMenu", db::kAlex, SceneMenu, 50, 0, db::kFlame, false},
                      TUseCase{"SwitchSkillInTheMenu", db::kAlex, SceneMenu, 50, 0, db::kBell, true},
                      TUseCase{"CureOfALastingState", db::kAlex, SceneMenu, 50, 0, db::kCure, true},
                      TUseCase{"GuardDoesNothingInTheMenu", db::kAlex, SceneMenu, 50, 0, db::kGuard, false},
                      TUseCase{"TeleportWithOneDestination", db::kAlex, SceneMenu, 50, 0, db::kWarp, false, 1},
                      TUseCase{"TeleportWithTwo", db::kAlex, SceneMenu, 50, 0, db::kWarp, true, 2},
                      TUseCase{"NothingOnTheTitle", db::kAlex, SceneTitle, 50, 0, db::kHeal, false}),
    CaseName<TUseCase>);

// The Silence state is rewritten to seal by attack influence with limit 5. Quake passes at
// influence 4 and fails at 5, Cleave (10) fails, and Heal is expected to pass.
TEST(Seals, APhysicalSealBlocksSkillsFromItsLimitUp) {
  ActorWorld w;
  auto& seal = w.database.Status.Lookup(db::kSilence);
  seal.LimitBySpirit = 0;
  seal.LimitByAttack = 1;
  seal.AttackLimit = 5;
  w.system().Scene = SceneBattle;
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  alex.Sp = 50;
  alex.AddState(db::kSilence);
  auto& quake = w.database.Skill.Lookup(db::kQuake);
  quake.AttackInfluence = 4;
  EXPECT_TRUE(alex.CanUseSkill(db::kQuake));
  quake.AttackInfluence = 5;
  EXPECT_FALSE(alex.CanUseSkill(db::kQuake));
  EXPECT_FALSE(alex.CanUseSkill(db::kCleave));
  EXPECT_TRUE(alex.CanUseSkill(db::kHeal));
  // A skill that shifts resistances needs no weapon of its attributes.
  auto& cleave = w.database.Skill.Lookup(db::kCleave);
  cleave.AttackInfluence = 0;
  // Cid carries no seal. He fails only for want of a slashing weapon, and passes once
  // AffectResistance is set.
  EXPECT_FALSE(w.actor(db::kCid).CanUseSkill(db::kCleave));
  cleave.AffectResistance = 1;
  EXPECT_TRUE(w.actor(db::kCid).CanUseSkill(db::kCleave));
  EXPECT_EQ(w.actor(db::kBea).SkillCost(w.database.Skill.Lookup(db::kFlame)), 3);
}

// ---------------------------------------------------------------------------
// Whether a skill reaches a target

TEST(SkillTouches, EnemiesStandingAlliesByWhatTheSkillChanges) {
  ActorWorld w;
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  TLcfgPlayerItem& bea = w.actor(db::kBea);
  // Both TStandInEnemy targets are identical except that `fallen` has 0 HP.
  TStandInEnemy enemy(1, 10, 10, 10, 10), fallen(2, 10, 10, 10, 10);
  fallen.Hp = 0;
  // A skill aimed at enemies needs a standing target. Cure needs a state to cure and Raise needs a
  // fallen ally, so both miss a healthy Bea at first. Bell reaches even the fallen, while Warp and
  // the unknown id 99 reach no one.
  struct {
    int skill;
    const TLcfgUnitItem* target;
    bool expected;
  } cases[] = {
      {db::kFlame, &enemy, true}, {db::kFlame, &fallen, false}, {db::kHeal, &bea, true},
      {db::kGuard, &bea, true},   {db::kCure, &bea, false},     {db::kRaise, &bea, false},
      {db::kBell, &fallen, true}, {db::kWarp, &bea, false},     {99, &bea, false},
  };
  // The skill id is streamed so that a failure shows which case it was.
  for (const auto& c : cases) EXPECT_EQ(alex.SkillTouches(c.skill, *c.target), c.expected) << c.skill;
  bea.AddState(db::kPoison);
  EXPECT_TRUE(alex.SkillTouches(db::kCure, bea)) << "it cures a state she has";
  // Damage large enough to fell Bea, as the revival checks below expect.
  bea.Damage(9999, true);
  EXPECT_FALSE(alex.SkillTouches(db::kHeal, bea)) << "the fallen are reached only by revival";
  EXPECT_TRUE(alex.SkillTouches(db::kRaise, bea));
  bea.FullRecover();
  auto& cure = w.database.Skill.Lookup(db::kCure);
  cure.Attributes.Set(db::kFire, 1);
  cure.AffectResistance = 1;
  EXPECT_TRUE(alex.SkillTouches(db::kCure, bea)) << "it shifts a resistance";
}

// ---------------------------------------------------------------------------
// The automatic choice

/// A battle of the world's party against stand-in enemies.
struct BattleWorld : ActorWorld {
  // Owns the enemies. State().Enemies holds only raw pointers to them, so the troop must live as
  // long as the state uses them.
  std::vector<std::unique_ptr<TStandInEnemy>> troop;
  BattleWorld() {
    system().Scene = SceneBattle;
    // A fixed seed keeps the random parts of the choice the same from run to run.
    platform::Random().Seed(2024);
  }
  TStandInEnemy& Enemy(int hp, int defense = 0, int spirit = 0) {
    // Ids follow insertion order starting at 1, all with attack 10. The position in
    // State().Enemies, counted from 0, is the TargetIndex the choice reports.
    troop.push_back(std::make_unique<TStandInEnemy>(static_cast<int>(troop.size()) + 1, hp, 10, defense, spirit));
    state::State().Enemies.push_back(troop.back().get());
    return *troop.back();
  }
  /// An enemy already down.
  void Fallen() { Enemy(30).Hp = 0; }
};

// The enemies are index 0 (100 HP), index 1 (10 HP) and the fallen index 2. Cid is expected to
// pick index 1, the one his attack fells.
TEST(AutoChoose, AttacksTheEnemyItCanFell) {
  BattleWorld w;
  w.Enemy(100);
  w.Enemy(10);  // Cid's 14 fells it
  w.Fallen();
  TLcfgPlayerItem& cid = w.actor(db::kCid);
  cid.AutoChooseAction();
  EXPECT_EQ(cid.Action.Kind, A::kBasic);
  EXPECT_EQ(cid.Action.Basic, A::kAttack);
  EXPECT_EQ(cid.Action.TargetKind, A::kOneEnemy);
  EXPECT_EQ(cid.Action.TargetIndex, 1);
}

// The fallen enemy sits at index 0, and two equal 40 HP enemies at 1 and 2. Across 20 seeds the
// choice is expected to be index 1 every time, so a tie between equals is not broken at random.
TEST(AutoChoose, PrefersTheFirstEnemyStandingAmongEquals) {
  BattleWorld w;
  w.Fallen();
  w.Enemy(40);
  w.Enemy(40);
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    platform::Random().Seed(seed);
    w.actor(db::kCid).AutoChooseAction();
    EXPECT_EQ(w.actor(db::kCid).Action.TargetIndex, 1) << "seed " << seed;
  }
}

// Only a fallen enemy remains. Alex at level 4 (Heal learned at 1), down 20 HP, picks Heal for Bea
// at 1 HP, party index 1. Scope 4 turns the target into all allies, and scope 2 into the user
// only, index 0.
TEST(AutoChoose, HealsTheMostHurtAllyWhenNoEnemyStands) {
  BattleWorld w;
  w.Fallen();
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  alex.ChangeLevel(4, TAnnounce::No);
  alex.FullRecover();
  alex.Hp -= 20;
  w.actor(db::kBea).Hp = 1;
  alex.AutoChooseAction();
  EXPECT_EQ(alex.Action.Kind, A::kSkill);
  EXPECT_EQ(alex.Action.SkillId, db::kHeal);
  EXPECT_EQ(alex.Action.TargetKind, A::kOneAlly);
  EXPECT_EQ(alex.Action.TargetIndex, 1) << "Bea";
  // Healing everyone, or only oneself.
  w.database.Skill.Lookup(db::kHeal).Scope = 4;
  alex.AutoChooseAction();
  EXPECT_EQ(alex.Action.TargetKind, A::kAllAllies);
  w.database.Skill.Lookup(db::kHeal).Scope = 2;
  alex.AutoChooseAction();
  EXPECT_EQ(alex.Action.TargetKind, A::kOneAlly);
  EXPECT_EQ(alex.Action.TargetIndex, 0);
}

// The enemy has defense 80 and fire rank A. Alex at level 4 knows Flame (learned at 3) and picks
// it. At 4 SP he cannot pay Flame's 5 and falls back to a basic action.
TEST(AutoChoose, BurnsAnEnemyWeakToFire) {
  BattleWorld w;
  w.Enemy(50, 80).ranks = {{db::kFire, 0}};
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  alex.ChangeLevel(4, TAnnounce::No);
  alex.FullRecover();
  alex.AutoChooseAction();
  EXPECT_EQ(alex.Action.Kind, A::kSkill);
  EXPECT_EQ(alex.Action.SkillId, db::kFlame);
  EXPECT_EQ(alex.Action.TargetKind, A::kOneEnemy);
  EXPECT_EQ(alex.Action.TargetIndex, 0);
  // Without the SP for it, the attack.
  alex.Sp = 4;
  alex.AutoChooseAction();
  EXPECT_EQ(alex.Action.Kind, A::kBasic);
}

// Bea's first weapon becomes the Spear, whose AttackAll flag turns the basic attack onto all
// enemies. Its actor flags clear actors 1 and 3 only, so Bea may hold it.
TEST(AutoChoose, AWeaponThatHitsAllAttacksAll) {
  BattleWorld w;
  w.Enemy(40);
  w.Enemy(40);
  TLcfgPlayerItem& bea = w.actor(db::kBea);
  bea.SetEquipmentDirect(0, db::kSpear);
  bea.AutoChooseAction();
  EXPECT_EQ(bea.Action.Kind, A::kBasic);
  EXPECT_EQ(bea.Action.TargetKind, A::kAllEnemies);
}

// Berserk with no enemies chooses nothing; with three enemies it attacks one of indexes 0 to 2
// each time. Confuse aims at one of the two party members, and once the party is emptied nothing
// is chosen. Sleep (restriction 1) also chooses nothing.
TEST(AutoChoose, StatesTakeTheChoiceAway) {
  BattleWorld w;
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  // Random attacks with no one to pick from choose nothing.
  alex.AddState(db::kBerserk);
  alex.AutoChooseAction();
  EXPECT_EQ(alex.Action.Kind, A::kNone);
  for (int i = 0; i < 3; ++i) w.Enemy(40);
  for (int i = 0; i < 20; ++i) {
    alex.AutoChooseAction();
    EXPECT_EQ(alex.Action.Kind, A::kBasic);
    EXPECT_EQ(alex.Action.TargetKind, A::kOneEnemy);
    EXPECT_GE(alex.Action.TargetIndex, 0);
    EXPECT_LT(alex.Action.TargetIndex, 3);
  }
  alex.RemoveState(db::kBerserk);
  alex.AddState(db::kConfuse);
  alex.AutoChooseAction();
  EXPECT_EQ(alex.Action.TargetKind, A::kOneAlly);
  EXPECT_LT(alex.Action.TargetIndex, 2);
  w.party().RemoveMember(db::kAlex);
  w.party().RemoveMember(db::kBea);
  alex.AutoChooseAction();
  EXPECT_EQ(alex.Action.Kind, A::kNone) << "no ally to pick";
  alex.AddState(db::kSleep);
  alex.AutoChooseAction();
  EXPECT_EQ(alex.Action.Kind, A::kNone);
}

// Both runs reseed with 77 and record 30 choices as (kind, skill, target kind, target index). The
// two lists must match, so from the same seed the same choices follow.
TEST(AutoChoose, TheSameSeedGivesTheSameChoice) {
  BattleWorld w;
  w.Enemy(60, 10, 10);
  w.Enemy(45, 30, 5).ranks = {{db::kFire, 1}};
  w.Enemy(80, 0, 40);
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  alex.ChangeLevel(4, TAnnounce::No);
  alex.FullRecover();
  w.actor(db::kBea).Hp = 30;
  std::vector<std::tuple<int, int, int, int>> first, again;
  // The two vectors are filled in turn by the same loop.
  for (auto* run : {&first, &again}) {
    platform::Random().Seed(77);
    for (int i = 0; i < 30; ++i) {
      alex.AutoChooseAction();
      run->emplace_back(alex.Action.Kind, alex.Action.SkillId, alex.Action.TargetKind, alex.Action.TargetIndex);
    }
  }
  EXPECT_EQ(first, again);
}

}  // namespace
