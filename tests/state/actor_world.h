// Actors in a small world: a database of three actors with skills, items,
// states and attributes built with the data layer's own classes, the game
// state answering its actor questions itself, the level-up lines caught on
// their way to the message pool, and an enemy stand-in for battle
// calculations.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/database.h"
#include "state/actor.h"
#include "state/globals.h"
#include "state/save_data.h"
#include "state_world.h"

namespace testsupport {

// The database built by BuildActorDatabase.
namespace db {
// Attributes.
inline constexpr int kSlashing = 1;  ///< physical, the usual rates
inline constexpr int kFire = 2;      ///< magical, the usual rates
inline constexpr int kPiercing = 3;  ///< physical, 250/150/100/80/20
// States.
inline constexpr int kDeath = 1;
inline constexpr int kPoison = 2;   ///< priority 50, 3 HP every 2 steps, lasts after battle
inline constexpr int kSleep = 3;    ///< priority 60, cannot act, recovers by chance
inline constexpr int kConfuse = 4;  ///< priority 40, attacks allies at random
inline constexpr int kBerserk = 5;  ///< priority 40, attacks enemies at random
inline constexpr int kWeak = 6;     ///< priority 51, halves attack, hit rate 70
inline constexpr int kSilence = 7;  ///< priority 30, seals skills of spirit influence 3 or more
inline constexpr int kDrain = 8;    ///< priority 20, 2 SP every 3 steps, hit rate 80
// Items.
inline constexpr int kSword = 1;       ///< weapon, attack 10, slashing, hit 95
inline constexpr int kGreatsword = 2;  ///< two-handed weapon, attack 30
inline constexpr int kShield = 3;      ///< defense 8
inline constexpr int kMail = 4;        ///< armour, defense 12, fire (resistance one rank better)
inline constexpr int kHelm = 5;        ///< defense 3, spirit 2
inline constexpr int kRing = 6;        ///< accessory: half SP cost, no terrain damage, guards poison 40 %
inline constexpr int kDagger = 7;  ///< weapon, attack 4, agility 6, first strike, hit 99, critical +10, poisons 25 %
inline constexpr int kPotion = 8;  ///< medicine
inline constexpr int kSpear = 9;   ///< weapon usable by actor 2 only, attack 12, piercing, attack all
// Skills.
inline constexpr int kHeal = 1;    ///< one ally, HP, base 50, spirit 3, variance 0, 4 SP
inline constexpr int kFlame = 2;   ///< one enemy, HP, base 30, spirit 4, fire, variance 0, 5 SP
inline constexpr int kQuake = 3;   ///< all enemies, HP, base 20, attack 2, variance 0, 10 SP
inline constexpr int kCleave = 4;  ///< one enemy, HP, base 10, attack 10, slashing, variance 0, 0 SP
inline constexpr int kRaise = 5;   ///< one ally, cures death, base 100, 8 SP
inline constexpr int kWarp = 6;    ///< teleport
inline constexpr int kBell = 7;    ///< switch skill, in the menu only
inline constexpr int kCure = 8;    ///< one ally, cures poison (a lasting state), no HP
inline constexpr int kGuard = 9;   ///< the user, raises defense
// Actors.
inline constexpr int kAlex = 1;  ///< level 1 (curves doubled), sword and shield, learns Heal 1, Flame 3, Quake 5
inline constexpr int kBea = 2;   ///< two weapons, level 5, face "Hero" 2
inline constexpr int kCid = 3;   ///< automatic battle, level 10, final level 12
}  // namespace db

/// Fills the database: the lists named in testsupport::db, the words of
/// the level-up lines, and an initial party of actors 1 and 2.
inline void BuildActorDatabase(data::TLcfDataBase& d) {
  using data::TLcfItemItem;
  // Attributes.
  d.Attrib.Obtain(db::kSlashing).Name = "Slashing";
  auto& fire = d.Attrib.Obtain(db::kFire);
  fire.Name = "Fire";
  fire.Kind = 1;
  auto& pierce = d.Attrib.Obtain(db::kPiercing);
  pierce.Name = "Piercing";
  pierce.Percent = {250, 150, 100, 80, 20};

  // States.
  d.Status.Obtain(db::kDeath).Name = "Dead";
  auto state = [&](int id, const char* name, int priority) -> data::TLcfStatusItem& {
    auto& s = d.Status.Obtain(id);
    s.Name = name;
    s.Priority = priority;
    return s;
  };
  auto& poison = state(db::kPoison, "Poison", 50);
  poison.Persists = 1;
  poison.Color = 3;
  poison.HpMapSteps = 2;
  poison.HpMapPoints = 3;
  auto& sleep = state(db::kSleep, "Sleep", 60);
  sleep.Restriction = 1;
  sleep.AutoRecovery = 50;
  state(db::kConfuse, "Confuse", 40).Restriction = 3;
  state(db::kBerserk, "Berserk", 40).Restriction = 2;
  auto& weak = state(db::kWeak, "Weak", 51);
  weak.HalfAttack = 1;
  weak.HitRate = 70;
  auto& silence = state(db::kSilence, "Silence", 30);
  silence.LimitBySpirit = 1;
  silence.SpiritLimit = 3;
  auto& drain = state(db::kDrain, "Drain", 20);
  drain.Persists = 1;
  drain.HitRate = 80;
  drain.SpMapSteps = 3;
  drain.SpMapPoints = 2;

  // Items.
  auto item = [&](int id, const char* name, uint8_t kind) -> TLcfItemItem& {
    auto& i = d.Item.Obtain(id);
    i.Name = name;
    i.Kind = kind;
    return i;
  };
  auto& sword = item(db::kSword, "Sword", TLcfItemItem::kWeapon);
  sword.AttackBonus = 10;
  sword.HitRate = 95;
  sword.Attributes.Set(db::kSlashing, 1);
  auto& great = item(db::kGreatsword, "Greatsword", TLcfItemItem::kWeapon);
  great.AttackBonus = 30;
  great.TwoHanded = 1;
  item(db::kShield, "Shield", TLcfItemItem::kShield).DefenceBonus = 8;
  auto& mail = item(db::kMail, "Mail", TLcfItemItem::kArmour);
  mail.DefenceBonus = 12;
  mail.Attributes.Set(db::kFire, 1);
  auto& helm = item(db::kHelm, "Helm", TLcfItemItem::kHelmet);
  helm.DefenceBonus = 3;
  helm.SpiritBonus = 2;
  auto& ring = item(db::kRing, "Ring", TLcfItemItem::kAccessory);
  ring.HalfSpCost = 1;
  ring.NoTerrainDamage = 1;
  ring.States.Set(db::kPoison, 1);
  ring.StateChance = 40;
  auto& dagger = item(db::kDagger, "Dagger", TLcfItemItem::kWeapon);
  dagger.AttackBonus = 4;
  dagger.AgilityBonus = 6;
  dagger.Preemptive = 1;
  dagger.HitRate = 99;
  dagger.CriticalBonus = 10;
  dagger.States.Set(db::kPoison, 1);
  dagger.StateChance = 25;
  item(db::kPotion, "Potion", TLcfItemItem::kMedicine).HpPoints = 50;
  auto& spear = item(db::kSpear, "Spear", TLcfItemItem::kWeapon);
  spear.AttackBonus = 12;
  spear.AttackAll = 1;
  spear.Attributes.Set(db::kPiercing, 1);
  spear.ActorFlags.Set(1, 0);
  spear.ActorFlags.Set(3, 0);

  // Skills.
  auto skill = [&](int id, const char* name, uint8_t scope, int cost) -> data::TLcfSkillItem& {
    auto& s = d.Skill.Obtain(id);
    s.Name = name;
    s.Scope = scope;
    s.SpCost = cost;
    s.Variance = 0;
    return s;
  };
  auto& heal = skill(db::kHeal, "Heal", 3, 4);
  heal.AffectHp = 1;
  heal.BaseEffect = 50;
  auto& flame = skill(db::kFlame, "Flame", 0, 5);
  flame.AffectHp = 1;
  flame.BaseEffect = 30;
  flame.SpiritInfluence = 4;
  flame.Attributes.Set(db::kFire, 1);
  auto& quake = skill(db::kQuake, "Quake", 1, 10);
  quake.AffectHp = 1;
  quake.BaseEffect = 20;
  quake.AttackInfluence = 2;
  quake.SpiritInfluence = 0;
  auto& cleave = skill(db::kCleave, "Cleave", 0, 0);
  cleave.AffectHp = 1;
  cleave.BaseEffect = 10;
  cleave.AttackInfluence = 10;
  cleave.SpiritInfluence = 0;
  cleave.Attributes.Set(db::kSlashing, 1);
  auto& raise = skill(db::kRaise, "Raise", 3, 8);
  raise.BaseEffect = 100;
  raise.States.Set(db::kDeath, 1);
  skill(db::kWarp, "Warp", 2, 3).Kind = 1;
  auto& bell = skill(db::kBell, "Bell", 2, 0);
  bell.Kind = 3;
  bell.UsableOnMap = 1;
  bell.UsableInBattle = 0;
  auto& cure = skill(db::kCure, "Cure", 3, 2);
  cure.States.Set(db::kPoison, 1);
  auto& guard = skill(db::kGuard, "Guard", 2, 2);
  guard.AffectDefence = 1;

  // Actors.
  auto& alex = d.Player.Obtain(db::kAlex);
  alex.Name = "Alex";
  alex.Title = "Knight";
  alex.SpriteName = "Hero";
  alex.SpriteIndex = 1;
  for (int p = 0; p < 6; ++p)
    for (int level = 1; level <= 50; ++level) alex.SetCurve(p, level, alex.Curve(p, level) * 2);
  alex.Equipment = {db::kSword, db::kShield, 0, 0, 0};
  alex.Learning.Obtain(1).SkillID = db::kHeal;
  auto& learnFlame = alex.Learning.Obtain(2);
  learnFlame.Level = 3;
  learnFlame.SkillID = db::kFlame;
  auto& learnQuake = alex.Learning.Obtain(3);
  learnQuake.Level = 5;
  learnQuake.SkillID = db::kQuake;
  alex.AttributeRanks.Set(db::kFire, 1);  // weak to fire: 200 %
  alex.StateRanks.Set(db::kPoison, 3);

  auto& bea = d.Player.Obtain(db::kBea);
  bea.Name = "Bea";
  bea.InitialLevel = 5;
  bea.TwoWeapons = 1;
  bea.FaceName = "Hero";
  bea.FaceIndex = 2;
  bea.SpriteName = "Girl";
  bea.SpriteTranslucent = 1;
  bea.Equipment = {db::kDagger, db::kSword, 0, 0, db::kRing};

  auto& cid = d.Player.Obtain(db::kCid);
  cid.Name = "Cid";
  cid.InitialLevel = 10;
  cid.MaxLevel = 12;
  cid.AutoBattle = 1;
  cid.CanCritical = 1;
  cid.CriticalFrequency = 0;  // a damaged value: counts as 1

  // The level-up lines' words and the name of a healthy battler.
  d.Vocabulary.SetText(123, "Lv");
  d.Vocabulary.SetText(36, " up");
  d.Vocabulary.SetText(37, " learned");
  d.Vocabulary.SetText(126, "Fine");
  d.System.SetParty({db::kAlex, db::kBea});
}

/// The game state's own answers, with the message pool's lines written down.
using TPoolLinks = TStateLinksLog;

/// An enemy with fixed statistics: enough of a battler for the calculations.
class TStandInEnemy final : public TLcfgUnitItem {
 public:
  TStandInEnemy(int id, int hp, int attack, int defense, int spirit, int agility = 10)
      : TLcfgUnitItem(id), maxHp_(hp), attack_(attack), defense_(defense), spirit_(spirit), agility_(agility) {
    Hp = hp;
  }
  int MaxHp() const override { return maxHp_; }
  int MaxSp() const override { return 0; }
  int BaseAttack() const override { return attack_; }
  int BaseDefense() const override { return defense_; }
  int BaseSpirit() const override { return spirit_; }
  int BaseAgility() const override { return agility_; }
  int AttributeRank(int attribute) const override {
    auto it = ranks.find(attribute);
    return it == ranks.end() ? 2 : it->second;
  }
  int StateRank(int) const override { return 1; }
  bool IsSameKind(const TLcfgUnitItem& other) const override { return other.IsEnemy(); }
  bool IsActor() const override { return false; }
  bool IsEnemy() const override { return true; }
  void AutoChooseAction() override {}

  std::map<int, int> ranks;  ///< attribute resistance ranks; 2 for the others

 private:
  int maxHp_, attack_, defense_, spirit_, agility_;
};

/// Puts the actor database into a state world: the game state answers its
/// own actor questions (with `pool` catching the level-up lines), the
/// actors are fresh and the party is the database's initial one.
inline void InstallActors(StateWorld& w, TPoolLinks& pool) {
  BuildActorDatabase(w.database);
  state::State().Links = &pool;
  state::Actors()->Clear();
  w.save->PartyInfo.Clear();
}

struct ActorWorld : StateWorld {
  TPoolLinks pool;
  ActorWorld() { InstallActors(*this, pool); }
  TLcfgPlayerItem& actor(int id) { return state::ActorById(id); }
};

}  // namespace testsupport
