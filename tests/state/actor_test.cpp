// Actors: experience curves, levels with their lines and skills, statistics
// from curves, bonuses and equipment, equipping rules, hit points, states
// and their order, overrides, and the saved list.
#include "state/actor.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "actor_world.h"
#include "data/lcf_json.h"
#include "field_world.h"
#include "platform/random.h"
#include "state/field.h"
#include "state/party.h"
#include "state/party_info.h"

namespace {

using testsupport::ActorWorld;
using testsupport::TStandInEnemy;
namespace db = testsupport::db;

// Gives each instantiated case the name stored in its parameter, so failures read as Table/<name>.
// GoogleTest accepts only letters, digits and underscores in these names, and every name in one
// table must differ.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// ---------------------------------------------------------------------------
// Experience

struct TCurveCase {
  const char* name;
  // These are copied into Alex's database entry as ExpBase, ExpGrowth and ExpCorrection before any
  // level is asked for.
  int base, inflation, correction;
  // Pairs of (level, experience the curve must give for it). Levels 0 and 1 are both expected to
  // need no experience in the Default row.
  std::vector<std::pair<int, int>> expected;  ///< level, experience
};

class ExpCurve : public ::testing::TestWithParam<TCurveCase> {};

// The curve is changed in the database after the world and the actor exist, so this relies on
// ExpForLevel reading the entry when it is called.
TEST_P(ExpCurve, ExperienceForEachLevel) {
  ActorWorld w;
  const TCurveCase& c = GetParam();
  auto& data = w.database.Player.Lookup(db::kAlex);
  data.ExpBase = c.base;
  data.ExpGrowth = c.inflation;
  data.ExpCorrection = c.correction;
  // The streamed level goes into the failure message, so a wrong row shows which level broke.
  for (auto [level, exp] : c.expected) EXPECT_EQ(w.actor(db::kAlex).ExpForLevel(level), exp) << "level " << level;
}

// Worked by hand from the curve's steps: for 30/30/0, level 3 is
// 30 + trunc(30 × 1.8) = 84, and level 4 runs three steps with the factor
// taken down by (0.002 × 4 + 0.8) each time.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpCurve,
    ::testing::Values(
        TCurveCase{"Default", 30, 30, 0, {{0, 0}, {1, 0}, {2, 30}, {3, 84}, {4, 172}, {10, 2082}, {50, 614301}}},
        TCurveCase{"SteepWithCorrection", 10, 50, 5, {{2, 15}, {3, 40}, {4, 81}, {10, 1140}, {50, 766851}}},
        TCurveCase{"Flat", 50, 10, 0, {{2, 50}, {3, 130}, {4, 248}, {10, 2146}, {50, 253557}}},
        TCurveCase{"NegativeCorrection", 25, 35, -3, {{2, 22}, {3, 65}, {4, 140}, {10, 1922}}},
        TCurveCase{"PastTheCap", 40, 50, 50, {{10, 4838}, {50, 1000000}, {99, 1000000}}},
        TCurveCase{"Gentle", 5, 5, 10, {{2, 15}, {3, 32}, {4, 53}, {10, 278}, {50, 18129}}}),
    CaseName<TCurveCase>);

// Tries curves with values at the limits of int, a negative base and a very negative correction.
// For every level tried, the result must stay within 0 to 1000000.
TEST(Actor, ExperienceOfADamagedCurveStaysBoundedAndQuick) {
  ActorWorld w;
  auto& data = w.database.Player.Lookup(db::kAlex);
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  // Levels far beyond 99 run no longer than level 100 does.
  EXPECT_EQ(alex.ExpForLevel(INT_MAX), 1000000);
  // Each tuple is (base, growth, correction), written into Alex's entry in turn; the same actor
  // object is reused for all of them.
  for (auto [base, inflation, correction] : std::vector<std::tuple<int, int, int>>{
           {INT_MAX, INT_MAX, INT_MAX}, {-INT_MAX, INT_MAX, 0}, {30, INT_MIN, 0}, {0, 0, INT_MIN}, {-5, 30, -100}}) {
    data.ExpBase = base;
    data.ExpGrowth = inflation;
    data.ExpCorrection = correction;
    // INT_MAX is included because, by the comment above, the level loop must stop at the same
    // point it would for level 100.
    for (int level : {2, 50, 99, INT_MAX}) {
      const int exp = alex.ExpForLevel(level);
      EXPECT_GE(exp, 0);
      EXPECT_LE(exp, 1000000);
    }
  }
}

TEST(Actor, MaxLevelIsTheDatabasesFinalLevelHeldTo99AndToReachableExperience) {
  ActorWorld w;
  auto& data = w.database.Player.Lookup(db::kAlex);
  // With the curve the database gives Alex, the final level is 50.
  EXPECT_EQ(w.actor(db::kAlex).MaxLevel(), 50);
  data.MaxLevel = 500;  // damaged
  // The level is held to the highest one whose experience stays within 999999. With this curve
  // that is 53, although the database asks for 500.
  EXPECT_EQ(w.actor(db::kAlex).MaxLevel(), 53) << "level 54 would need more than 999999";
  data.ExpBase = 1;
  data.ExpGrowth = -50;  // one point a level
  // At one point a level, experience never runs out, so the hard cap of 99 is the limit.
  EXPECT_EQ(w.actor(db::kAlex).MaxLevel(), 99);
  data.MaxLevel = 0;
  // A final level of 0 is raised to 1, so an actor always has at least one level.
  EXPECT_EQ(w.actor(db::kAlex).MaxLevel(), 1);
  // A new game holds the initial level to the reachable levels.
  data.MaxLevel = 50;
  data.InitialLevel = 1000;
  // Clear rebuilds the actor from its database entry as a new game does, so an initial level of
  // 1000 ends at 50.
  w.actor(db::kAlex).Clear();
  EXPECT_EQ(w.actor(db::kAlex).Level, 50);
}

TEST(Actor, GainingExperienceRaisesLevelsLearnsSkillsAndAnnouncesThem) {
  ActorWorld w;
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  // The actor starts as a new game made it, at level 1, with the level 1 skill already learned.
  ASSERT_EQ(alex.Level, 1);
  EXPECT_TRUE(alex.HasSkill(db::kHeal)) << "learned at level 1 by a new game";
  // Adds exactly the difference to level 5's threshold, so the level ends on 5 and experience
  // equals that threshold.
  alex.GainExp(alex.ExpForLevel(5) - alex.Exp, TAnnounce::Yes);
  EXPECT_EQ(alex.Level, 5);
  EXPECT_EQ(alex.Exp, alex.ExpForLevel(5));
  // The announcement lines come in order: the level-up line as its exact bytes, one line per skill
  // learned on the way, then an empty line.
  const std::vector<std::string> expected = {
      "Alex\x82\xcdLv\x01"
      "5\x01 up",
      "Flame learned", "Quake learned", ""};
  EXPECT_EQ(w.pool.lines, expected);
  // Skills are kept in order. Heal from level 1 comes first and Quake comes last.
  EXPECT_EQ(alex.SkillCount(), 3);
  EXPECT_EQ(alex.SkillAt(0), db::kHeal);
  EXPECT_EQ(alex.SkillAt(2), db::kQuake);

  // Losing experience lowers the level but keeps the skills; HP follows the maximum.
  alex.Hp = alex.MaxHp();
  // Losing far more than is held floors experience at 0 and the level at 1. The learned skills are
  // kept.
  alex.LoseExp(1000000);
  EXPECT_EQ(alex.Exp, 0);
  EXPECT_EQ(alex.Level, 1);
  EXPECT_EQ(alex.SkillCount(), 3);
  EXPECT_EQ(alex.Hp, alex.MaxHp());

  // Silently: skills still come, no lines.
  w.pool.lines.clear();
  // The argument is a number of levels to add: 1 + 3 gives level 4. Skills still come, but with
  // TAnnounce::No nothing is written to the pool.
  alex.ChangeLevel(3, TAnnounce::No);
  EXPECT_EQ(alex.Level, 4);
  EXPECT_TRUE(w.pool.lines.empty());
}

TEST(Actor, ExperienceStopsAt999999AndTheLevelAtItsMaximum) {
  ActorWorld w;
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  // An amount far above any int. Experience is held to 999999 and the level goes to the maximum of
  // 50.
  alex.GainExp(INT64_MAX / 2, TAnnounce::No);
  EXPECT_EQ(alex.Exp, 999999);
  EXPECT_EQ(alex.Level, 50);
  alex.ChangeLevel(INT64_MAX / 2, TAnnounce::No);
  EXPECT_EQ(alex.Level, 50);
  // Lowering by more levels than exist stops at level 1, and experience drops to that level's
  // threshold of 0.
  alex.LowerLevel(INT64_MAX / 2);
  EXPECT_EQ(alex.Level, 1);
  EXPECT_EQ(alex.Exp, 0);
  // Setting a level also sets experience to its threshold. Level 3 needs 84 and level 2 needs 30,
  // the same as the Default curve row.
  alex.ChangeLevel(2, TAnnounce::No);
  EXPECT_EQ(alex.Level, 3);
  EXPECT_EQ(alex.Exp, 84);
  alex.LowerLevel(1);
  EXPECT_EQ(alex.Level, 2);
  EXPECT_EQ(alex.Exp, 30);
}

// ---------------------------------------------------------------------------
// Statistics

struct TStatCase {
  const char* name;
  // The level is written straight into the actor; no experience is involved.
  int actor, level;
  // Added through ChangeBonus with indices 0 to 5 in this order.
  std::array<int, 6> bonuses;    ///< HP, SP, attack, defense, spirit, agility
  // A value of 0 empties the slot. NoEquipment shows Alex's starting items add 10 attack and 8
  // defense.
  std::array<int, 5> equipment;  ///< -1: as the actor has it
  // Compared as one array, so a failure prints all six statistics together.
  std::array<int, 6> expected;   ///< max HP, max SP, attack, defense, spirit, agility
};

class Statistics : public ::testing::TestWithParam<TStatCase> {};

// Sets the level, applies each bonus by index and fills only the slots given as 0 or more. It then
// reads the six derived statistics.
TEST_P(Statistics, FromCurveBonusAndEquipment) {
  ActorWorld w;
  const TStatCase& c = GetParam();
  TLcfgPlayerItem& a = w.actor(c.actor);
  a.Level = c.level;
  for (int i = 0; i < 6; ++i) a.ChangeBonus(i, c.bonuses[static_cast<size_t>(i)]);
  for (int slot = 0; slot < 5; ++slot)
    if (c.equipment[static_cast<size_t>(slot)] >= 0) a.SetEquipmentDirect(slot, c.equipment[static_cast<size_t>(slot)]);
  // Worked example, BonusesAdd: level 3 gives 98/98/46/44/50/50. Adding 20/-8/5/1/2/3 gives
  // 118/90/51/45/52/53.
  const std::array<int, 6> got = {a.MaxHp(), a.MaxSp(), a.Attack(), a.Defense(), a.Spirit(), a.Agility()};
  EXPECT_EQ(got, c.expected);
}

// Alex's curves are the default ones doubled; Bea's are the defaults.
INSTANTIATE_TEST_SUITE_P(
    Table, Statistics,
    ::testing::Values(
        TStatCase{"AlexStarts", db::kAlex, 1, {}, {-1, -1, -1, -1, -1}, {80, 80, 40, 38, 40, 40}},
        TStatCase{"AlexLevel3", db::kAlex, 3, {}, {-1, -1, -1, -1, -1}, {98, 98, 46, 44, 50, 50}},
        TStatCase{"BonusesAdd", db::kAlex, 3, {20, -8, 5, 1, 2, 3}, {-1, -1, -1, -1, -1}, {118, 90, 51, 45, 52, 53}},
        TStatCase{"MaximaHeldTo999",
                  db::kAlex,
                  50,
                  {500, 0, 900, 0, 0, 0},
                  {-1, -1, -1, -1, -1},
                  {999, 999, 999, 308, 600, 600}},
        TStatCase{"PastTheCurveKeepsLevel50", db::kAlex, 60, {}, {-1, -1, -1, -1, -1}, {999, 999, 310, 308, 600, 600}},
        TStatCase{
            "AtLeastOne", db::kAlex, 1, {-999, -999, -999, -999, -999, -999}, {-1, -1, -1, -1, -1}, {1, 0, 1, 1, 1, 1}},
        TStatCase{"NoEquipment", db::kAlex, 1, {}, {0, 0, 0, 0, 0}, {80, 80, 30, 30, 40, 40}},
        TStatCase{"BeaTwoWeaponsAndRing", db::kBea, 5, {}, {-1, -1, -1, -1, -1}, {60, 60, 34, 20, 31, 37}},
        TStatCase{"BeaArmoured", db::kBea, 5, {}, {-1, -1, db::kMail, db::kHelm, -1}, {60, 60, 34, 35, 33, 37}}),
    CaseName<TStatCase>);

// Modifiers on a base attack of 10 may range from -5 (half the base, negated) to +10 (the base). A
// weakening state halves the result.
TEST(Actor, ModifiersAreHeldBetweenMinusHalfAndTheBaseAndStatesHalve) {
  ActorWorld w;
  TStandInEnemy e(1, 50, 10, 10, 10);
  // Asking for -8 gives only -5, the floor, and the call returns the change actually made.
  EXPECT_EQ(e.ModifyStat(2, -8), -5);
  EXPECT_EQ(e.Attack(), 5);
  e.AddState(db::kWeak);
  // 5 halved by the state and truncated gives 2.
  EXPECT_EQ(e.Attack(), 2);
  EXPECT_EQ(e.LowerStat(2, 3), 0) << "already at the floor";
  // Going from -5 up to the cap of +10 is a change of 15, though 30 was asked for.
  EXPECT_EQ(e.ModifyStat(2, 30), 15) << "up to the base";
  EXPECT_EQ(e.AttackMod, 10);
  // Statistic indices outside the known ones change nothing and return 0.
  EXPECT_EQ(e.ModifyStat(7, 5), 0) << "no such statistic";
  EXPECT_EQ(e.LowerStat(3, INT_MIN), -10);
  TStandInEnemy damaged(2, 50, -40, 10, 10);
  // With a negative base the range from minus half to the base is empty, so nothing can be added.
  EXPECT_EQ(damaged.ModifyStat(2, 5), 0) << "a negative base allows no change";
}

// Bea holds a dagger in slot 0 and a sword in slot 1. Attack properties are drawn from both hands,
// and protection comes from the ring.
TEST(Actor, TwoWeaponsEachCountForTheAttack) {
  ActorWorld w;
  TLcfgPlayerItem& bea = w.actor(db::kBea);
  ASSERT_EQ(bea.EquipmentAt(0), db::kDagger);
  ASSERT_EQ(bea.EquipmentAt(1), db::kSword);
  EXPECT_TRUE(bea.AttackHasAttribute(db::kSlashing)) << "from the second hand";
  EXPECT_EQ(bea.HitRate(), 99);
  EXPECT_TRUE(bea.FirstStrike());
  // The critical rate is a floating-point result, so it is compared within a small tolerance.
  EXPECT_NEAR(bea.CriticalRate(), 100.0 / 30 + 10, 1e-9);
  EXPECT_EQ(bea.AttackStateChance(db::kPoison), 25);
  EXPECT_EQ(bea.StateGuardChance(db::kPoison), 40) << "the ring";
  EXPECT_EQ(bea.StateGuardChance(db::kSleep), 0);
  EXPECT_TRUE(bea.HalvesSpCost());
  EXPECT_TRUE(bea.NoTerrainDamage());
  EXPECT_FALSE(bea.AttacksAll());
  // A critical frequency of 0 counts as 1; no weapon hits 90 %.
  TLcfgPlayerItem& cid = w.actor(db::kCid);
  // Cid's critical frequency of 0 is taken as 1, which gives 100 / 1 = 100.0. With no weapon, the
  // hit rate falls back to 90.
  EXPECT_EQ(cid.CriticalRate(), 100.0);
  EXPECT_EQ(cid.HitRate(), 90);
  EXPECT_FALSE(cid.AttackHasAttribute(db::kSlashing));
}

TEST(Actor, ArmourCarryingAnAttributeResistsOneRankBetter) {
  ActorWorld w;
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  // Alex starts at fire rank 1, and the mail lifts it one rank to 2.
  EXPECT_EQ(alex.AttributeRank(db::kFire), 1);
  alex.SetEquipmentDirect(2, db::kMail);
  EXPECT_EQ(alex.AttributeRank(db::kFire), 2);
  // Slashing stays at 2 because the sword's attribute applies to the attack, not to resistance.
  EXPECT_EQ(alex.AttributeRank(db::kSlashing), 2) << "the sword's attribute is the attack's, not a resistance";
  EXPECT_EQ(alex.StateRank(db::kPoison), 3);
  EXPECT_EQ(alex.StateRank(db::kSleep), 2);
}

// ---------------------------------------------------------------------------
// Equipment

struct TEquipCase {
  const char* name;
  // Slots run 0 weapon hand, 1 shield or second weapon, 2 armour, 3 helmet and 4 accessory. Item 0
  // means an empty slot.
  int actor, slot, item;
  bool allowed;
};

class CanEquip : public ::testing::TestWithParam<TEquipCase> {};

// Asks only whether the item would fit; nothing is equipped here.
TEST_P(CanEquip, BySlotKindAndActor) {
  ActorWorld w;
  const TEquipCase& c = GetParam();
  EXPECT_EQ(w.actor(c.actor).CanEquip(c.slot, c.item), c.allowed);
}

// Slot 1 takes a second weapon only for Bea, and then no shield. Item 0 fits any valid slot. Item
// ids past the database and slot 5 are refused.
INSTANTIATE_TEST_SUITE_P(Table, CanEquip,
                         ::testing::Values(TEquipCase{"WeaponInHand", db::kAlex, 0, db::kSword, true},
                                           TEquipCase{"ShieldNotInHand", db::kAlex, 0, db::kShield, false},
                                           TEquipCase{"ShieldOnArm", db::kAlex, 1, db::kShield, true},
                                           TEquipCase{"NoSecondWeapon", db::kAlex, 1, db::kSword, false},
                                           TEquipCase{"SecondWeapon", db::kBea, 1, db::kSword, true},
                                           TEquipCase{"NoShieldForTwoWeapons", db::kBea, 1, db::kShield, false},
                                           TEquipCase{"NotHisSpear", db::kAlex, 0, db::kSpear, false},
                                           TEquipCase{"HerSpear", db::kBea, 0, db::kSpear, true},
                                           TEquipCase{"Armour", db::kAlex, 2, db::kMail, true},
                                           TEquipCase{"Helmet", db::kAlex, 3, db::kHelm, true},
                                           TEquipCase{"Accessory", db::kAlex, 4, db::kRing, true},
                                           TEquipCase{"MedicineNowhere", db::kAlex, 4, db::kPotion, false},
                                           TEquipCase{"NothingAlways", db::kAlex, 3, 0, true},
                                           TEquipCase{"BeyondTheDatabase", db::kAlex, 0, 99, false},
                                           TEquipCase{"NoSuchSlot", db::kAlex, 5, db::kRing, false}),
                         CaseName<TEquipCase>);

TEST(Actor, EquippingGoesThroughTheInventoryAndTwoHandsEmptyTheOther) {
  ActorWorld w;
  TLcfgPartyInfo& party = w.party();
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  // The greatsword is put in the inventory first, so the move out of it can be counted.
  party.AddItem(db::kGreatsword, 1);
  // Equipping it takes the one copy from the inventory. The sword and the shield go back to the
  // inventory, because the greatsword empties the shield hand too.
  alex.Equip(0, db::kGreatsword);
  EXPECT_EQ(alex.EquipmentAt(0), db::kGreatsword);
  EXPECT_EQ(alex.EquipmentAt(1), 0) << "the shield hand is emptied";
  EXPECT_EQ(party.HeldCount(db::kGreatsword), 0);
  EXPECT_EQ(party.HeldCount(db::kSword), 1);
  EXPECT_EQ(party.HeldCount(db::kShield), 1);
  // The shield back on empties the weapon hand instead.
  alex.Equip(1, db::kShield);
  EXPECT_EQ(alex.EquipmentAt(0), 0);
  EXPECT_EQ(alex.EquipmentAt(1), db::kShield);
  EXPECT_EQ(party.HeldCount(db::kGreatsword), 1);
  // An item the party does not hold is still equipped.
  alex.Equip(4, db::kRing);
  // The held count stays 0 and does not go below it.
  EXPECT_EQ(alex.EquipmentAt(4), db::kRing);
  EXPECT_EQ(party.HeldCount(db::kRing), 0);
  // An item the actor cannot equip changes nothing.
  alex.Equip(0, db::kSpear);
  EXPECT_EQ(alex.EquipmentAt(0), 0);
  alex.Equip(7, db::kSword);
  EXPECT_TRUE(alex.IsEquipped(db::kRing));
  // An empty slot is not reported as equipped.
  EXPECT_FALSE(alex.IsEquipped(0));
  // The equipment window's choices: an empty one plus the usable inventory.
  party.AddItem(db::kSpear, 2);
  // The empty choice is listed last, after the usable items in the inventory.
  EXPECT_EQ(alex.EquipChoiceCount(0), 3) << "empty, sword, greatsword; not the spear";
  EXPECT_EQ(alex.EquipChoiceAt(0, 0), db::kSword);
  EXPECT_EQ(alex.EquipChoiceAt(0, 1), db::kGreatsword);
  EXPECT_EQ(alex.EquipChoiceAt(0, 2), 0);
}

// ---------------------------------------------------------------------------
// Hit points, skill points and states

TEST(Actor, DamageHealingAndSkillPointsStayInTheirRanges) {
  ActorWorld w;
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  alex.Hp = 10;
  EXPECT_EQ(alex.Damage(500, false), 9);
  EXPECT_EQ(alex.Hp, 1);
  EXPECT_EQ(alex.Heal(1000), 79);
  EXPECT_EQ(alex.Hp, 80);
  // Lethal damage of INT64_MAX deals only the 80 left and sets the death state.
  EXPECT_EQ(alex.Damage(INT64_MAX, true), 80);
  EXPECT_EQ(alex.Hp, 0);
  EXPECT_TRUE(alex.HasState(db::kDeath));
  EXPECT_EQ(alex.Heal(50), 0) << "the dead are not healed";
  EXPECT_EQ(alex.Damage(5, true), 0);
  // HP and SP colour values depend on the current share of the maximum. At 20 of 80 SP the colour
  // is 4, and at full SP it is 0.
  EXPECT_EQ(alex.HpColor(), 5);
  alex.Sp = 10;
  // Losing far more SP than held returns only the 10 taken.
  EXPECT_EQ(alex.LoseSp(INT64_MAX), 10);
  // A gain of INT64_MIN does not lower SP; it returns 0.
  EXPECT_EQ(alex.GainSp(INT64_MIN), 0);
  EXPECT_EQ(alex.GainSp(1000), 80);
  EXPECT_EQ(alex.SpColor(), 0);
  alex.Sp = 20;
  EXPECT_EQ(alex.SpColor(), 4);
  // Taking death away revives the actor with 1 HP.
  alex.RemoveState(db::kDeath);
  EXPECT_EQ(alex.Hp, 1) << "revived with 1 HP";
  EXPECT_EQ(alex.HpColor(), 4);
}

// Uses the priorities in the comments. A state is dropped when its priority is 10 or more below
// the top one: drain at 20 falls under 51 - 10 = 41, but poison at 50 stays.
TEST(Actor, AStateFarAboveTheOthersPushesThemOut) {
  ActorWorld w;
  TLcfgPlayerItem& a = w.actor(db::kAlex);
  a.AddState(db::kPoison);  // 50
  a.AddState(db::kWeak);    // 51
  a.AddState(db::kDrain);   // 20: below 51 - 10, gone at once
  EXPECT_FALSE(a.HasState(db::kDrain));
  EXPECT_TRUE(a.HasState(db::kPoison)) << "50 is not 10 below 51";
  EXPECT_EQ(a.TopState(), db::kWeak);
  // With sleep at 60 the limit becomes 50. Poison at 50 goes, while weak at 51 stays.
  a.AddState(db::kSleep);  // 60
  EXPECT_FALSE(a.HasState(db::kPoison));
  EXPECT_TRUE(a.HasState(db::kWeak));
  // A newly added state starts at 1 turn.
  EXPECT_EQ(a.StateTurnsOf(db::kSleep), 1);
  EXPECT_EQ(a.TopState(), db::kSleep);
  EXPECT_EQ(a.StateName(), "Sleep");
  // The hit factor follows the top state, giving 70 here against 100 with no state.
  EXPECT_EQ(a.HitFactor(), 70);
  EXPECT_FALSE(a.NotRestricted());
  EXPECT_FALSE(a.HasLastingStun()) << "sleep wears off by chance";
  // States the database does not hold are not taken.
  a.AddState(0);
  a.AddState(99);
  a.AddState(INT_MAX);
  EXPECT_FALSE(a.HasState(99));
  EXPECT_EQ(a.StateTurnsOf(INT_MAX), 0);
  // Death outranks everything below 91 and clears the battle's changes.
  a.AttackMod = 5;
  a.Charged = 1;
  a.AddState(db::kDeath);
  EXPECT_FALSE(a.HasState(db::kSleep));
  EXPECT_FALSE(a.HasState(db::kWeak));
  EXPECT_EQ(a.AttackMod, 0);
  EXPECT_EQ(a.Charged, 0);
  // FullRecover removes every state and refills HP, so the actor shows no top state again.
  a.FullRecover();
  EXPECT_EQ(a.TopState(), 0);
  EXPECT_EQ(a.StateName(), "Fine");
  EXPECT_EQ(a.StateColor(), 0);
  EXPECT_EQ(a.Hp, a.MaxHp());
  EXPECT_EQ(a.HitFactor(), 100);
}

TEST(Actor, EqualPrioritiesShowTheHigherState) {
  ActorWorld w;
  TLcfgPlayerItem& a = w.actor(db::kAlex);
  // Both states have the same priority; TopState reports berserk. Their restrictions combine, so
  // the actor strikes enemies and allies at random. It does not choose freely, yet still counts as
  // able to act.
  a.AddState(db::kBerserk);
  a.AddState(db::kConfuse);
  EXPECT_EQ(a.TopState(), db::kBerserk);
  EXPECT_TRUE(a.AttacksEnemiesAtRandom());
  EXPECT_TRUE(a.AttacksAlliesAtRandom());
  EXPECT_FALSE(a.ChoosesFreely());
  EXPECT_TRUE(a.NotRestricted());
}

TEST(Actor, TheBattleEndRemovesStatesThatLastOnlyInBattleOrWearOff) {
  ActorWorld w;
  // Giving drain an auto-recovery value of 10 makes it wear off at the battle's end, though it
  // lasts outside battle.
  w.database.Status.Lookup(db::kDrain).AutoRecovery = 10;  // lasting, but wears off
  TLcfgPlayerItem& a = w.actor(db::kAlex);
  a.AddState(db::kPoison);
  a.AddState(db::kDrain);
  a.AddState(db::kConfuse);
  a.DefenseMod = 4;
  // The shift must succeed first, so its reset can be seen afterwards.
  ASSERT_TRUE(a.ShiftAttributeDown(db::kFire));
  a.Action.Kind = TLcfgUnitActItem::kSkill;
  // Poison stays. Drain goes by its recovery value, and confusion goes because it lasts only in
  // battle. The defense modifier, the attribute shift and the chosen action are all reset.
  a.ResetAfterBattle();
  EXPECT_TRUE(a.HasState(db::kPoison));
  EXPECT_FALSE(a.HasState(db::kDrain));
  EXPECT_FALSE(a.HasState(db::kConfuse));
  EXPECT_EQ(a.DefenseMod, 0);
  EXPECT_EQ(a.AttributeShift(db::kFire), 0);
  EXPECT_EQ(a.Action.Kind, TLcfgUnitActItem::kNone);
}

TEST(Actor, AttributeShiftsMoveOneRankEachWayAtMost) {
  ActorWorld w;
  TLcfgPlayerItem& a = w.actor(db::kAlex);  // fire rank 1
  // From rank 1, one step down reaches 0, and a second step down is refused.
  EXPECT_TRUE(a.ShiftAttributeDown(db::kFire));
  EXPECT_EQ(a.EffectiveAttributeRank(db::kFire), 0);
  EXPECT_FALSE(a.ShiftAttributeDown(db::kFire));
  EXPECT_TRUE(a.ShiftAttributeUp(db::kFire));
  // Shifts are counted against the base rank, so two steps up reach 2 and a third is refused.
  EXPECT_TRUE(a.ShiftAttributeUp(db::kFire));
  EXPECT_FALSE(a.ShiftAttributeUp(db::kFire));
  EXPECT_EQ(a.EffectiveAttributeRank(db::kFire), 2);
  EXPECT_FALSE(a.ShiftAttributeUp(99)) << "attributes the database lacks";
}

TEST(Actor, StatesInBattleCancelTheActionTheyForbid) {
  ActorWorld w;
  // States cancel actions only when the scene is a battle.
  w.system().Scene = SceneBattle;
  TLcfgPlayerItem& a = w.actor(db::kAlex);
  a.Sp = 50;
  a.Action.Kind = TLcfgUnitActItem::kSkill;
  a.Action.SkillId = db::kHeal;
  // Charged is set so that its clearing on cancel can be checked.
  a.Charged = 1;
  a.AddState(db::kSilence);  // seals the heal (spirit influence 3)
  EXPECT_EQ(a.Action.Kind, TLcfgUnitActItem::kNone);
  EXPECT_EQ(a.Charged, 0);
  // Confusion chooses an attack on an ally at once; its end drops it.
  a.AddState(db::kConfuse);
  // Confusion at once chooses a basic attack on one ally, with an index below 2.
  EXPECT_EQ(a.Action.Kind, TLcfgUnitActItem::kBasic);
  EXPECT_EQ(a.Action.TargetKind, TLcfgUnitActItem::kOneAlly);
  EXPECT_LT(a.Action.TargetIndex, 2);
  // Removing confusion also removes the action it chose.
  a.RemoveState(db::kConfuse);
  EXPECT_EQ(a.Action.Kind, TLcfgUnitActItem::kNone);
  a.Action.Kind = TLcfgUnitActItem::kBasic;
  // Sleep cancels even a basic attack.
  a.AddState(db::kSleep);
  EXPECT_EQ(a.Action.Kind, TLcfgUnitActItem::kNone);
  // Outside a battle the action is left alone.
  w.system().Scene = SceneField;
  a.Action.Kind = TLcfgUnitActItem::kBasic;
  a.AddState(db::kSleep);
  // In the field, the same state leaves the action untouched.
  EXPECT_EQ(a.Action.Kind, TLcfgUnitActItem::kBasic);
}

TEST(Actor, ChanceOfAStateByResistanceRankAndNoneOutsideTheRanks) {
  ActorWorld w;
  TStandInEnemy e(1, 10, 1, 1, 1);  // rank 1 for every state
  // Rank 1 gives an 80% chance, while Alex's poison rank 3 gives 30%.
  EXPECT_EQ(e.StateInflictChance(db::kPoison), 80);
  EXPECT_EQ(w.actor(db::kAlex).StateInflictChance(db::kPoison), 30) << "rank 3";
  w.database.Player.Lookup(db::kAlex).StateRanks.Set(db::kPoison, 9);  // damaged
  // A rank outside the valid ones, or a state the database lacks, gives no chance at all.
  EXPECT_EQ(w.actor(db::kAlex).StateInflictChance(db::kPoison), 0);
  EXPECT_EQ(w.actor(db::kAlex).StateInflictChance(99), 0);
}

// ---------------------------------------------------------------------------
// Names and graphics

TEST(Actor, OverridesEqualToTheDatabaseFollowItsLaterChanges) {
  // Setting the name equal to the database's stores a marker rather than the name. GetName then
  // follows later database renames, and a different name is stored as it is.
  ActorWorld w;
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  alex.SetName("Alex");
  EXPECT_EQ(alex.NameOverride, "\x01");
  w.database.Player.Lookup(db::kAlex).Name = "Alexander";
  EXPECT_EQ(alex.GetName(), "Alexander");
  alex.SetName("Zed");
  EXPECT_EQ(alex.GetName(), "Zed");
  alex.SetName("");
  // An empty override is returned as it is; it does not fall back to the database's name.
  EXPECT_EQ(alex.GetName(), "") << "an empty name is a name";
  alex.SetTitle("Knight");
  EXPECT_EQ(alex.TitleOverride, "\x01");
  alex.SetTitle("Squire");
  EXPECT_EQ(alex.GetTitle(), "Squire");

  TLcfgPlayerItem& bea = w.actor(db::kBea);
  EXPECT_EQ(bea.SpriteNameOf(), "Girl");
  EXPECT_EQ(bea.SpriteTransparencyOf(), 3);
  // The third argument decides the transparency: false gives 0 and true gives the database's 3.
  bea.SetSprite("Witch", 4, false);
  EXPECT_EQ(bea.SpriteNameOf(), "Witch");
  EXPECT_EQ(bea.SpriteIndexOf(), 4);
  EXPECT_EQ(bea.SpriteTransparencyOf(), 0);
  // Setting the database's own sprite and transparency clears the stored override.
  bea.SetSprite("Girl", 0, true);
  EXPECT_TRUE(bea.SpriteName.empty()) << "back to the database's";
  bea.SetFace("F1", 3);
  EXPECT_EQ(bea.FaceNameOf(), "F1");
  // Setting the database face name clears the stored name, but the index 2 is still kept.
  bea.SetFace("Hero", 2);
  EXPECT_TRUE(bea.FaceName.empty());
  EXPECT_EQ(bea.FaceIndexOf(), 2);
}

// ---------------------------------------------------------------------------
// The saved list

TEST(Actors, ANewGameHasOneClearedActorPerDatabaseActor) {
  // A new game builds three actors with ids 1 to 3, indexed from 0. Asking for id 4, or for id 0,
  // throws a lookup error.
  ActorWorld w;
  TLcfgPlayer& actors = *state::Actors();
  ASSERT_EQ(actors.Count(), 3);
  EXPECT_EQ(actors.ItemAt(2).ID, 3);
  EXPECT_THROW(actors.ItemById(4), data::ELookupError);
  EXPECT_THROW(state::ActorById(0), data::ELookupError);
  TLcfgPlayerItem& bea = actors.ItemById(db::kBea);
  EXPECT_EQ(bea.Level, 5);
  EXPECT_EQ(bea.Exp, bea.ExpForLevel(5));
  // A new actor starts with the HP given by its curve at its initial level 5.
  EXPECT_EQ(bea.Hp, 60) << "the curve's HP";
  EXPECT_EQ(bea.EquipmentAt(4), db::kRing);
  // Initial equipment the actor cannot use is left off.
  w.database.Player.Lookup(db::kAlex).Equipment = {db::kShield, db::kSword, db::kMail, 0, 0};
  TLcfgPlayerItem& alex = actors.ItemById(db::kAlex);
  alex.Clear();
  EXPECT_EQ(alex.EquipmentAt(0), 0);
  EXPECT_EQ(alex.EquipmentAt(1), 0);
  EXPECT_EQ(alex.EquipmentAt(2), db::kMail);
}

TEST(Actors, RoundTripThroughTheSaveAndTheDump) {
  ActorWorld w;
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  // Each of these changes has a field of its own in the save, so the round trip covers all of
  // them.
  alex.SetName("Zed");
  alex.SetTitle("Squire");
  alex.SetSprite("Other", 5, true);
  alex.SetFace("F2", 6);
  // Level 1 plus 4 gives 5, as LeaderLevel confirms.
  alex.ChangeLevel(4, TAnnounce::No);
  alex.ChangeBonus(0, 25);
  alex.ChangeBonus(5, -3);
  alex.LearnSkill(db::kRaise);
  alex.SetEquipmentDirect(2, db::kMail);
  alex.AddState(db::kPoison);
  alex.Hp = 33;
  alex.Sp = 7;
  // The leader's name, level and HP are read from the same save object.
  std::vector<uint8_t> file = w.save->SaveToBytes();
  EXPECT_EQ(w.save->LeaderName(), "Zed");
  EXPECT_EQ(w.save->LeaderLevel(), 5);
  EXPECT_EQ(w.save->LeaderHp(), 33);

  TLcfgSaveData loaded;
  // The loaded object is made the current save, so ActorById reads from it rather than from the
  // world's.
  state::State().SaveData = &loaded;
  loaded.LoadFromBytes(file.data(), file.size());
  // Encoding again must reproduce the file byte for byte.
  EXPECT_EQ(loaded.EncodeFile(), file);
  TLcfgPlayerItem& back = state::ActorById(db::kAlex);
  EXPECT_EQ(back.GetName(), "Zed");
  EXPECT_EQ(back.GetTitle(), "Squire");
  EXPECT_EQ(back.SpriteTransparencyOf(), 3);
  EXPECT_EQ(back.FaceIndexOf(), 6);
  EXPECT_EQ(back.Level, 5);
  EXPECT_EQ(back.HpBonus, 25);
  EXPECT_EQ(back.AgilityBonus, -3);
  EXPECT_TRUE(back.HasSkill(db::kRaise));
  EXPECT_EQ(back.EquipmentAt(2), db::kMail);
  EXPECT_EQ(back.StateTurnsOf(db::kPoison), 1);
  EXPECT_EQ(back.Hp, 33);
  EXPECT_EQ(back.Sp, 7);
  // The world's save is put back before the local one goes out of scope, so the global pointer is
  // not left dangling.
  state::State().SaveData = w.save.get();

  // The save file kind is registered before dumping, so DumpLcf can name each field. Each key
  // below must appear, and packing the JSON must give the same bytes.
  state::RegisterSaveFileKind();
  std::string json = data::DumpLcf(file);
  for (const char* field : {":name_override\"", ":title_override\"", ":sprite_transparency\"", ":face_name\"",
                            ":hp_bonus\"", ":agility_bonus\"", ":skills\"", ":equipment\"", ":state_turns\"", ":exp\""})
    EXPECT_NE(json.find(field), std::string::npos) << field;
  EXPECT_EQ(data::PackLcf(json), file);
  // STORYLOOM_UPDATE_FIXTURES=1 keeps this save as a seed of the save
  // loader's fuzz target.
  if (std::getenv("STORYLOOM_UPDATE_FIXTURES"))
    testsupport::WriteFile(testsupport::SourceDir() / "fuzz/corpus/state_save/actors.lsd",
                           std::string(file.begin(), file.end()));
}

TEST(Actors, ADatabaseThatGrewGetsFreshActorsOnLoad) {
  ActorWorld w;
  // A bonus is saved so that it can be checked after the load.
  w.actor(db::kAlex).ChangeBonus(0, 7);
  std::vector<uint8_t> file = w.save->SaveToBytes();
  // The database gains actor 4 after the save was written. Loading adds a fresh actor built from
  // that entry, at level 3, and keeps Alex's saved bonus.
  w.database.Player.Obtain(4).InitialLevel = 3;
  w.save->LoadFromBytes(file.data(), file.size());
  ASSERT_EQ(state::Actors()->Count(), 4);
  EXPECT_EQ(w.actor(4).Level, 3);
  EXPECT_EQ(w.actor(db::kAlex).HpBonus, 7);
}

TEST(Actors, ADamagedRecordIsHeldToItsRanges) {
  ActorWorld w;
  // Chunks: level 500, experience 2^31 - 1, HP bonus -5000, 1000 skills in a
  // block of one, 70000 states in a block of two, HP 99999.
  const std::vector<uint8_t> record = {31, 2, 0x83,       0x74,                    // level 500
                                       32, 5, 0x87,       0xFF, 0xFF, 0xFF, 0x7F,  // exp
                                       33, 5, 0x8F,       0xFF, 0xFF, 0xD8, 0x78,  // hp bonus -5000
                                       51, 2, 0x87,       0x68,                    // 1000 skills
                                       52, 2, db::kFlame, 0,                       //
                                       71, 3, 0x86,       0x8D, 0x1F,              // hp 99999
                                       81, 3, 0x84,       0xA2, 0x70,              // 70000 states
                                       82, 2, 2,          0,                       //
                                       0};
  data::TMemoryStream s(record.data(), record.size());
  TLcfgPlayerItem& alex = w.actor(db::kAlex);
  alex.LoadFromStream(s);
  // Each value is held to its range: level 99, experience 999999 and HP bonus -999. HP goes to the
  // actor's maximum. Only one skill is read, as the block holds one.
  EXPECT_EQ(alex.Level, 99);
  EXPECT_EQ(alex.Exp, 999999);
  EXPECT_EQ(alex.HpBonus, -999);
  EXPECT_EQ(alex.SkillCount(), 1);
  EXPECT_EQ(alex.SkillAt(0), db::kFlame);
  EXPECT_EQ(alex.Hp, alex.MaxHp());
  EXPECT_EQ(alex.StateTurnsOf(1), 2);
  EXPECT_EQ(alex.StateTurnsOf(2), 0);
  // The state read with 2 turns becomes the top state.
  EXPECT_EQ(alex.TopState(), db::kDeath);
}

TEST(Actors, SkillsStaySortedWithoutDuplicatesAndOnlyFromTheDatabase) {
  ActorWorld w;
  TLcfgPlayerItem& cid = w.actor(db::kCid);
  // Repeats, 0, 99 and 70000 are all ignored, so only three skills are learned.
  for (int skill : {db::kRaise, db::kHeal, db::kRaise, db::kQuake, 0, 99, 70000}) cid.LearnSkill(skill);
  ASSERT_EQ(cid.SkillCount(), 3);
  // Stored in id order, not in the order they were learned.
  EXPECT_EQ(cid.SkillAt(0), db::kHeal);
  EXPECT_EQ(cid.SkillAt(1), db::kQuake);
  EXPECT_EQ(cid.SkillAt(2), db::kRaise);
  // An index past the end gives 0.
  EXPECT_EQ(cid.SkillAt(3), 0);
  cid.ForgetSkill(db::kQuake);
  EXPECT_FALSE(cid.HasSkill(db::kQuake));
  EXPECT_EQ(cid.SkillCount(), 2);
}

// ---------------------------------------------------------------------------
// What the rest of the game asks of the actors

TEST(ActorLinks, TheGameStateAnswersFromItsActors) {
  // Operand 1 is experience, and operands 6 to 8 are attack, defense and spirit: Bea's 34, 20 and
  // 31, as in the BeaTwoWeaponsAndRing row. A missing actor gives 0.
  ActorWorld w;
  state::TStateLinks& links = state::Links();
  TLcfgPlayerItem& bea = w.actor(db::kBea);
  EXPECT_TRUE(links.ActorExists(db::kCid));
  EXPECT_FALSE(links.ActorExists(4));
  EXPECT_EQ(links.ActorName(db::kBea), "Bea");
  EXPECT_EQ(links.ActorLevel(db::kBea), 5);
  EXPECT_EQ(links.ActorAgility(db::kBea), 37);
  EXPECT_EQ(links.ActorEquipment(db::kBea, 4), db::kRing);
  EXPECT_EQ(links.ActorFace(db::kBea).Name, "Hero");
  EXPECT_TRUE(links.ActorIsAutoBattle(db::kCid));
  EXPECT_EQ(state::ActorOperand(db::kBea, 1), bea.Exp);
  EXPECT_EQ(state::ActorOperand(db::kBea, 6), 34);
  EXPECT_EQ(state::ActorOperand(db::kBea, 7), 20);
  EXPECT_EQ(state::ActorOperand(db::kBea, 8), 31);
  EXPECT_EQ(state::ActorOperand(4, 0), 0);
  // The party: every member down is a lost game; the inn brings them back.
  EXPECT_EQ(w.party().EquippedCount(db::kSword), 2);
  EXPECT_TRUE(w.party().AnyMemberCanAct());
  w.actor(db::kAlex).Damage(9999, true);
  bea.Damage(9999, true);
  // With every member dead, no member can act.
  EXPECT_FALSE(w.party().AnyMemberCanAct());
  // RecoverAll refills HP to 60 and removes death.
  w.party().RecoverAll();
  EXPECT_EQ(bea.Hp, 60);
  EXPECT_FALSE(bea.HasState(db::kDeath));
  // Items: the menu may use medicine; Alex may not use a spear.
  w.system().Scene = SceneMenu;
  EXPECT_TRUE(w.actor(db::kAlex).CanUseItem(db::kPotion));
  EXPECT_FALSE(w.actor(db::kAlex).CanUseItem(db::kSpear));
  EXPECT_FALSE(links.ActorMayUseItem(db::kAlex, db::kSpear));
  EXPECT_TRUE(links.ActorMayUseItem(db::kBea, db::kSpear));
}

// A field world whose actors are wired to the pool. The field's links are replaced by a log that
// counts flashes from step effects.
struct ActorFieldWorld : testsupport::FieldWorld {
  testsupport::TPoolLinks pool;
  testsupport::TFieldLinksLog flash;  ///< the game state's own step effects, flashes counted
  ActorFieldWorld() {
    testsupport::InstallActors(*this, pool);
    state::Field().Links = &flash;
  }
};

TEST(ActorLinks, StepsHurtThePoisonedAndTheSwampHurtsTheUnprotected) {
  ActorFieldWorld w;
  TLcfgPlayerItem& alex = state::ActorById(db::kAlex);
  TLcfgPlayerItem& bea = state::ActorById(db::kBea);
  // Poison costs 3 HP every 2 steps. From 5 HP, step 2 leaves 2, and step 4 stops at 1 rather than
  // going below it.
  alex.AddState(db::kPoison);  // 3 HP every 2 steps
  alex.Hp = 5;
  // Drain costs 2 SP every 3 steps, so 10 becomes 8 after step 3 and 6 after step 6.
  bea.AddState(db::kDrain);  // 2 SP every 3 steps
  bea.Sp = 10;
  w.Enter(5, 5);
  // The counter is zeroed after entering, so the steps are counted from this point.
  w.save->PartyInfo.StepCount = 0;
  // Walking right until the sixth step has begun.
  for (int frame = 0; frame < 400 && w.save->PartyInfo.StepCount < 6; ++frame) w.Frame(6);
  ASSERT_EQ(w.save->PartyInfo.StepCount, 6);
  EXPECT_EQ(alex.Hp, 1) << "5, 2 on step 2, then never below 1";
  EXPECT_EQ(bea.Sp, 6) << "steps 3 and 6";
  // Five flashes: poison on steps 2, 4 and 6, and drain on steps 3 and 6.
  EXPECT_EQ(w.flash.flashes, 5);

  // The swamp hurts 5 per step; the ring protects Bea.
  alex.FullRecover();
  // The swamp cell lies just right of the entry point, so the first step lands on it.
  w.map.Lower().SetCell(4, 9, testsupport::kSwamp);
  w.Enter(3, 9);
  const int beaHp = bea.Hp;
  w.flash.flashes = 0;
  const int steps = w.save->PartyInfo.StepCount;
  // Frames run until exactly one more step is counted.
  for (int frame = 0; frame < 100 && w.save->PartyInfo.StepCount == steps; ++frame) w.Frame(6);
  EXPECT_EQ(alex.Hp, alex.MaxHp() - 5);
  EXPECT_EQ(bea.Hp, beaHp);
  // Bea's HP is unchanged, because her ring guards her, and only one flash shows.
  EXPECT_EQ(w.flash.flashes, 1);
}

TEST(ActorLinks, ThePartyShowsItsLeadersSprite) {
  ActorFieldWorld w;
  w.Enter(5, 5);
  TLcfgParty& party = w.party();
  // The graphic is refreshed after each change before it is read.
  party.RefreshGraphic();
  EXPECT_EQ(party.CharSetName, "Hero");
  EXPECT_EQ(party.CharSetIndex, 1);
  // With Alex gone, Bea leads, and her sprite and transparency are shown.
  w.save->PartyInfo.RemoveMember(db::kAlex);
  party.RefreshGraphic();
  EXPECT_EQ(party.CharSetName, "Girl");
  EXPECT_EQ(party.Transparency, 3);
  // Her sprite override replaces the database's, and transparency goes to 0.
  state::ActorById(db::kBea).SetSprite("Witch", 2, false);
  party.RefreshGraphic();
  EXPECT_EQ(party.CharSetName, "Witch");
  EXPECT_EQ(party.Transparency, 0);
}

}  // namespace
