// The battle's actions and their effects: the basic actions, attacks with
// their hit, evasion and critical rolls, skills, transformations and items,
// and the effect routines with the messages each writes into the battle
// message window and the pauses between them.
#include <algorithm>
#include <climits>
#include <string>

#include "data/database.h"
#include "platform/random.h"
#include "scenes/battle_scene.h"
#include "state/actor.h"
#include "state/globals.h"
#include "state/party_info.h"
#include "state/system.h"

namespace {

using namespace state::act;
using A = TLcfgUnitActItem;

// Particles in Shift-JIS: "は", "に", "の", "が", "を"; 01 is the half-width space.
constexpr const char* kWa = "\x82\xcd";
constexpr const char* kNi = "\x82\xc9";
constexpr const char* kNo = "\x82\xcc";
constexpr const char* kGa = "\x82\xaa";
constexpr const char* kWo = "\x82\xf0";
constexpr const char* kSpace = "\x01";

// Every lookup below goes through this pointer and yields an empty string, null or zero when no
// database is loaded, so the effect routines also run without one.
const data::TLcfDataBase* Db() { return data::DataGlobals().DataBase; }

const std::string& Vocabulary(int chunk) {
  static const std::string none;
  const data::TLcfDataBase* db = Db();
  return db ? db->Vocabulary.Text(chunk) : none;
}

const data::TLcfSkillItem* SkillOf(int id) {
  const data::TLcfDataBase* db = Db();
  return db ? db->Skill.Find(id) : nullptr;
}

const data::TLcfItemItem* ItemOf(int id) {
  const data::TLcfDataBase* db = Db();
  return db ? db->Item.Find(id) : nullptr;
}

const data::TLcfStatusItem* StatusOf(int id) {
  const data::TLcfDataBase* db = Db();
  return db ? db->Status.Find(id) : nullptr;
}

// Loops over states run from 1 to this count inclusive, so state ids are treated as 1-based.
int StateCount() {
  const data::TLcfDataBase* db = Db();
  return db ? db->Status.Count() : 0;
}

/// random(n) for any n of at least 1.
int64_t RandomBelow(int64_t n) {
  // An n of 1 or less gives 0 without calling Random. An n above INT_MAX is clamped, so the
  // conversion to int cannot overflow.
  return n <= 1 ? 0 : platform::Random(static_cast<int>(std::min<int64_t>(n, INT_MAX)));
}

/// The rate test of every effect routine.
bool RatePasses(int rate) { return platform::Random(100) < rate; }

/// Effect amounts are limited to 999.
int64_t Capped(int64_t amount) { return std::min<int64_t>(999, amount); }

void PlaySystemSound(int slot) { state::GameSystem().PlaySystemSound(slot); }

/// d varied by up to 40 % around itself.
int64_t Varied(int64_t d) {
  // s is 40 % of d, at least 1, and the result lies in d - s/2 .. d - s/2 + s. For d = 100, s = 40
  // and the result is 80..120; for d = 1, s = 1 and the result is 1 or 2.
  const int64_t s = std::max<int64_t>(1, d * 4 / 10);
  return d + RandomBelow(s + 1) - s / 2;
}

/// The miss chance in percent against a target's agility and evasion.
double EvasionAdjusted(double m, const TLcfgUnitItem& b, const TLcfgUnitItem& t) {
  if (!b.IgnoresEvasion()) {
    // The miss chance scales with the target's agility over the attacker's, damped by half. Target
    // 60 against attacker 30 gives (2 - 1) * 0.5 + 1 = 1.5, so 10 becomes 15; equal agility leaves
    // it unchanged. The max with 1 keeps a zero agility from dividing by zero.
    m = ((static_cast<double>(t.Agility()) / std::max(1, b.Agility()) - 1) * 0.5 + 1) * m;
    if (t.RaisesEvasion()) m += 25;
  }
  // A restricted target cannot evade at all, whatever the attacker's flags say.
  if (!t.NotRestricted()) m = 0;
  return m;
}

bool Defends(const TLcfgUnitItem& t) { return t.Action.Kind == kBasic && t.Action.Basic == kDefend; }

int64_t DefendedAmount(const TLcfgUnitItem& t, int64_t amount) {
  if (!Defends(t)) return amount;
  // A defending target takes half, or a quarter with strong defense: 100 becomes 50 or 25,
  // rounding toward zero.
  return t.StrongDefense() ? amount / 4 : amount / 2;
}

// Builds every number message, with kSpace on both sides of the decimal number.
std::string Parts3(const std::string& first, int64_t number, const std::string& last) {
  return first + kSpace + std::to_string(number) + kSpace + last;
}

}  // namespace

// ---------------------------------------------------------------------------
// Basic actions

void TLcfBattleScene::PerformBasic(TLcfgUnitItem& b) {
  // Both attack kinds go through PerformAttack; the double attack is told apart later, in
  // AttackTarget.
  switch (b.Action.Basic) {
    case kAttack:
    case kAttackTwice:
      PerformAttack(b);
      break;
    case kDefend:
    case kWatch:
    case kCharge:
      // Defend, watch and charge share one message form, with the vocabulary chunk being 14 plus
      // the offset from kDefend. Only charge leaves lasting state: it doubles the next
      // non-critical hit in Strike.
      BattleMessageWindow.SetLine(0, b.GetName() + Vocabulary(14 + (b.Action.Basic - kDefend)));
      BattleWait(20, 60);
      if (b.Action.Basic == kCharge) b.Charged = 1;
      break;
    case kSelfDestruct:
      SelfDestruct(b);
      break;
    case kEscape:
      EnemyEscape(b);
      break;
    default:
      break;
  }
}

// For a single target on either side, moves the action onto the first able unit when the chosen
// one can no longer act. It then reports whether the final target can act, and callers drop the
// action on false. Actions aimed at all or at no one always pass.
bool TLcfBattleScene::Retarget(TLcfgUnitItem& b) {
  TLcfgUnitActItem& a = b.Action;
  if (a.TargetKind == A::kOneAlly) {
    const int size = PartySize();
    const auto able = [](int i) {
      const TLcfgPlayerItem* m = Member(i);
      return m && m->CanAct();
    };
    if (!able(a.TargetIndex))
      for (int i = 0; i < size; ++i)
        if (able(i)) {
          a.TargetIndex = i;
          break;
        }
    return able(a.TargetIndex);
  }
  if (a.TargetKind == A::kOneEnemy) {
    const auto able = [this](int i) {
      const TLcfgMonsterItem* e = i >= 0 ? Enemies.Items(i) : nullptr;
      return e && e->CanAct();
    };
    if (!able(a.TargetIndex))
      for (int i = 0; i < Enemies.Count(); ++i)
        if (able(i)) {
          a.TargetIndex = i;
          break;
        }
    return able(a.TargetIndex);
  }
  return true;
}

namespace {

/// Calls f on every target of the action: one or all party members, one or all troop members.
template <class F>
void ForEachTarget(const TLcfgUnitActItem& a, TLcfgMonster& enemies, F f) {
  // Party targets are looked up by position through MemberAt and FindActor, so a position with no
  // actor is skipped. All-enemy actions pass every troop slot, present or not, and leave the check
  // to each callback.
  const TLcfgPartyInfo& party = state::PartyInfo();
  switch (a.TargetKind) {
    case A::kOneAlly:
      if (TLcfgPlayerItem* m = state::FindActor(party.MemberAt(a.TargetIndex))) f(*m);
      break;
    case A::kAllAllies:
      for (int i = 0; i < party.MemberCount(); ++i)
        if (TLcfgPlayerItem* m = state::FindActor(party.MemberAt(i))) f(*m);
      break;
    case A::kOneEnemy:
      if (TLcfgMonsterItem* e = a.TargetIndex >= 0 ? enemies.Items(a.TargetIndex) : nullptr) f(*e);
      break;
    case A::kAllEnemies:
      for (int i = 0; i < enemies.Count(); ++i) f(*enemies.Items(i));
      break;
    default:
      break;
  }
}

int AnimationTargetOf(const TLcfgUnitActItem& a) {
  // Gives PlayAnimation an enemy index, -1 for the whole troop and -2 for any party-side or other
  // target.
  if (a.TargetKind == A::kOneEnemy) return a.TargetIndex;
  if (a.TargetKind == A::kAllEnemies) return -1;
  return -2;
}

}  // namespace

void TLcfBattleScene::PerformAttack(TLcfgUnitItem& b) {
  // An attack whose target cannot be moved to an able unit is dropped before any message or SP
  // cost.
  if (!Retarget(b)) return;
  TLcfgUnitActItem& a = b.Action;
  BattleMessageWindow.SetLine(0, b.GetName() + Vocabulary(11));
  const int cost = b.WeaponSpCost();
  // Halved costs round up, so a weapon cost of 5 takes 3 SP.
  b.LoseSp(b.HalvesSpCost() ? (cost + 1) / 2 : cost);
  if (b.IsEnemy()) {
    Enemies.PlayAnimation(0, -2);
  } else {
    const TLcfgPlayerItem& actor = static_cast<const TLcfgPlayerItem&>(b);
    const data::TLcfItemItem* first = ItemOf(actor.EquipmentAt(0));
    // The second weapon counts only for two-weapon actors. The first weapon's animation wins; the
    // second's is used alone when the first slot is empty, and the actor's unarmed animation when
    // both are.
    const data::TLcfItemItem* second = actor.IsTwoWeapon() ? ItemOf(actor.EquipmentAt(1)) : nullptr;
    int animation = actor.DataActor().UnarmedAnimation;
    if (first)
      animation = first->AnimationID;
    else if (second)
      animation = second->AnimationID;
    const int target = AnimationTargetOf(a);
    if (animation != 0) Enemies.PlayAnimation(animation, target);
    // With two weapons, the second animation starts only after the first has finished.
    if (first && second) {
      while (Enemies.AnimationPlaying) BattleWait(1, 1);
      if (second->AnimationID != 0) Enemies.PlayAnimation(second->AnimationID, target);
    }
  }
  BattleWait(20, 40);
  while (Enemies.AnimationPlaying) BattleWait(1, 1);
  // Every target is struck in turn, and only after all animation has stopped.
  ForEachTarget(a, Enemies, [&](TLcfgUnitItem& t) { AttackTarget(b, t); });
}

void TLcfBattleScene::AttackTarget(TLcfgUnitItem& b, TLcfgUnitItem& t) {
  // A second strike needs a double attack, a target still able to act after the first strike, and
  // an action that has not meanwhile been set to kNone.
  if (t.CanAct()) Strike(b, t);
  if ((b.AttacksTwice() || b.Action.Basic == kAttackTwice) && t.CanAct() && b.Action.Kind != kNone) Strike(b, t);
}

void TLcfBattleScene::Strike(TLcfgUnitItem& b, TLcfgUnitItem& t) {
  MessageLine = 1;
  ClearLinesFrom();
  BattleWait(4, 4);
  // This is the miss chance in percent. Hit rate 90 with hit factor 100 gives m = 10, and a
  // Random(10000) draw below m * 100 = 1000 is a miss, so the chance keeps two decimals.
  double m = 100 - (int64_t{b.HitRate()} * b.HitFactor()) / 100;
  m = EvasionAdjusted(m, b, t);
  if (static_cast<double>(platform::Random(10000)) < m * 100) {
    Evade(t);
    return;
  }
  double c = b.CriticalRate();
  // There are no critical hits against a target that prevents them, or between units of the same
  // kind.
  if (t.PreventsCritical() || b.IsSameKind(t)) c = 0;
  const bool critical = static_cast<double>(platform::Random(10000)) < c * 100;
  if (critical) {
    BattleMessageWindow.SetLine(1, Vocabulary(t.IsActor() ? 13 : 12));
    MessageLine = 2;
    BattleWait(10, 10);
  }
  int64_t d = b.AttackDamage(t);
  // A critical hit triples the damage and replaces the charge bonus; a charged non-critical hit
  // doubles it. Any hit that gets this far spends the charge.
  if (critical)
    d *= 3;
  else if (b.Charged)
    d *= 2;
  b.Charged = 0;
  // The damage is varied here, then defended and capped inside ApplyDamage, with 10 as cureFactor
  // and 100 as rate.
  ApplyDamage(t, Varied(d), 10, 100);
  // States are tried only on a survivor. Each state must have a positive chance on the attacker's
  // attack, and the target must not already hold it.
  if (t.Hp >= 1)
    for (int i = 1; i <= StateCount(); ++i) {
      const int chance = b.AttackStateChance(i);
      if (chance >= 1 && !t.HasState(i)) InflictState(t, i, chance);
    }
}

void TLcfBattleScene::Evade(TLcfgUnitItem& t) {
  ClearLinesFrom();
  BattleWait(4, 4);
  // Writes at the current MessageLine, so the miss message follows the attacker's line.
  BattleMessageWindow.SetLine(MessageLine, t.GetName() + Vocabulary(27));
  PlaySystemSound(10);
  BattleWait(20, 60);
}

void TLcfBattleScene::SelfDestruct(TLcfgUnitItem& b) {
  BattleMessageWindow.SetLine(0, b.GetName() + Vocabulary(17));
  // The unit leaves the battle before its blast is dealt.
  b.Present = 0;
  PlaySystemSound(11);
  if (b.IsEnemy()) static_cast<TLcfgMonsterItem&>(b).StartExplosion();
  BattleWait(20, 40);
  for (int i = 0; i < PartySize(); ++i) {
    TLcfgPlayerItem* m = Member(i);
    if (!m || !m->CanAct()) continue;
    MessageLine = 1;
    ClearLinesFrom();
    BattleWait(4, 4);
    // The damage is the unit's attack less half the member's defense, never below 0. Attack 100
    // against defense 60 gives 70, which is varied to 56..84.
    const int64_t d = std::max<int64_t>(0, int64_t{b.Attack()} - m->Defense() / 2);
    ApplyDamage(*m, Varied(d), 10, 100);
  }
}

void TLcfBattleScene::EnemyEscape(TLcfgUnitItem& b) {
  BattleMessageWindow.SetLine(0, b.GetName() + Vocabulary(18));
  // Clearing Present removes the unit without reward, since Victory counts only present enemies.
  b.Present = 0;
  PlaySystemSound(6);
  if (b.IsEnemy()) static_cast<TLcfgMonsterItem&>(b).StartCollapse();
  BattleWait(36, 60);
}

// ---------------------------------------------------------------------------
// Skills

void TLcfBattleScene::UseSkill(TLcfgUnitItem& b) {
  const data::TLcfSkillItem* s = SkillOf(b.Action.SkillId);
  if (!s) return;
  BattleMessageWindow.SetLine(0, b.GetName() + s->Message1);
  MessageLine = 1;
  if (!s->Message2.empty()) {
    BattleWait(20, 40);
    BattleMessageWindow.SetLine(1, s->Message2);
    MessageLine = 2;
  }
  // SP is paid only when the action is not an item. Special items reach this point with Kind still
  // kItem, so their skill costs nothing.
  if (b.Action.Kind != kItem) b.LoseSp(b.SkillCost(*s));
  PerformSkill(b);
}

void TLcfBattleScene::PerformSkill(TLcfgUnitItem& b) {
  const data::TLcfSkillItem* s = SkillOf(b.Action.SkillId);
  if (!s) return;
  // Kind 0 is the effect skill, and kind 3 plays a sound and turns a switch on. Other kinds do
  // nothing here.
  if (s->Kind == 0) {
    // Retargeting is skipped only for a party-side skill that carries the death state, so a
    // reviving skill can stay on a fallen member.
    if (s->Scope <= 1 || !s->HasState(TLcfgUnitItem::kDeathState))
      if (!Retarget(b)) return;
    // A skill without an animation shows none.
    if (s->AnimationID > 0) Enemies.PlayAnimation(s->AnimationID, AnimationTargetOf(b.Action));
    BattleWait(20, 40);
    while (Enemies.AnimationPlaying) BattleWait(1, 1);
    ForEachTarget(b.Action, Enemies, [&](TLcfgUnitItem& t) { SkillEffectOn(b, t); });
  } else if (s->Kind == 3) {
    state::GameSystem().PlaySound(s->Sound);
    state::GameSystem().SetSwitch(s->SwitchID, 1);
    BattleWait(20, 60);
  }
}

void TLcfBattleScene::SkillEffectOn(TLcfgUnitItem& b, TLcfgUnitItem& t) {
  if (!t.Present) return;
  const data::TLcfSkillItem* sp = SkillOf(b.Action.SkillId);
  if (!sp) return;
  const data::TLcfSkillItem& s = *sp;
  const int64_t v = b.SkillEffect(s.ID, t);
  int r = s.SuccessRate;
  bool effect = false;
  // With FailureMessage 3 on an enemy-side skill, success uses the hit factor and evasion like an
  // attack. SuccessRate 100 with hit factor 90 gives r = 90 and a miss chance of 10; evasion may
  // raise that to 15, making r 85. The clamp keeps the double inside int range.
  if (s.FailureMessage == 3 && s.Scope <= 1) {
    r = static_cast<int>(int64_t{b.HitFactor()} * r / 100);
    double m = 100 - r;
    m = EvasionAdjusted(m, b, t);
    r = 100 - static_cast<int>(std::clamp(m, -1e9, 1e9));
  }
  // Scopes 2 to 4 aim at the party and scopes 0 and 1 at enemies; any other scope does nothing.
  if (s.Scope >= 2 && s.Scope <= 4) {
    // A member unable to act is a target only for a skill that carries the death state.
    if (!t.CanAct() && !s.HasState(TLcfgUnitItem::kDeathState)) return;
    ClearLinesFrom();
    const bool fallen = t.Hp == 0;
    if (s.AffectHp) effect |= HealHp(t, v, r);
    if (s.AffectSp) effect |= RaiseParameter(t, 1, r, v);
    if (s.AffectAttack) effect |= RaiseParameter(t, 2, r, v);
    if (s.AffectDefence) effect |= RaiseParameter(t, 3, r, v);
    if (s.AffectSpirit) effect |= RaiseParameter(t, 4, r, v);
    if (s.AffectAgility) effect |= RaiseParameter(t, 5, r, v);
    for (int i = 1; i <= s.States.Count; ++i)
      if (s.HasState(i)) effect |= CureState(t, i, r);
    if (s.AffectResistance)
      for (int i = 1; i <= s.Attributes.Count; ++i)
        if (s.HasAttribute(i)) effect |= RaiseResistance(t, i, r);
    // When a cure has just lifted a fallen member, the revive heals further: v - 1 for an HP
    // skill, otherwise v percent of max HP less 1. Max HP 200 with v = 50 gives 99. HealHp did
    // nothing earlier, since the target was at 0 HP.
    if (fallen && t.Hp > 0) t.Heal(s.AffectHp ? v - 1 : int64_t{t.MaxHp()} * v / 100 - 1);
  } else if (s.Scope <= 1) {
    if (!t.CanAct()) return;
    ClearLinesFrom();
    // Absorbing comes before the other effects. Any effect that leaves the target unable to act
    // ends the skill there.
    if (s.AffectHp && s.Absorb) {
      effect |= AbsorbHp(b, t, r, v);
      if (!t.CanAct()) return;
    }
    if (s.AffectSp && s.Absorb) effect |= AbsorbSp(b, t, r, v);
    if (s.AffectHp && !s.Absorb) {
      effect |= ApplyDamage(t, v, s.AttackInfluence, r);
      if (!t.CanAct()) return;
    }
    if (s.AffectSp && !s.Absorb) effect |= LowerParameter(t, 1, r, v);
    // Stat, state and resistance effects follow only when an HP or SP effect took hold, or when
    // the skill touches neither HP nor SP.
    if (effect || (!s.AffectHp && !s.AffectSp)) {
      if (s.AffectAttack) effect |= LowerParameter(t, 2, r, v);
      if (s.AffectDefence) effect |= LowerParameter(t, 3, r, v);
      if (s.AffectSpirit) effect |= LowerParameter(t, 4, r, v);
      if (s.AffectAgility) effect |= LowerParameter(t, 5, r, v);
      for (int i = 1; i <= s.States.Count; ++i)
        if (s.HasState(i)) effect |= InflictState(t, i, r);
      if (!t.CanAct()) return;
      if (s.AffectResistance)
        for (int i = 1; i <= s.Attributes.Count; ++i)
          if (s.HasAttribute(i)) effect |= LowerResistance(t, i, r);
    }
  } else {
    return;
  }
  if (!effect) {
    ClearLinesFrom();
    BattleWait(4, 4);
    // With no effect at all, the failure message is chunk 24 to 27, chosen by FailureMessage
    // clamped to 0..3. Kind 3 also plays the evasion sound.
    const int kind = std::clamp<int>(s.FailureMessage, 0, 3);
    BattleMessageWindow.SetLine(MessageLine, t.GetName() + Vocabulary(24 + kind));
    if (kind == 3) PlaySystemSound(10);
    BattleWait(20, 60);
  }
}

void TLcfBattleScene::PerformTransform(TLcfgUnitItem& b) {
  ClearLinesFrom();
  BattleWait(4, 4);
  BattleMessageWindow.SetLine(0, b.GetName() + Vocabulary(19));
  // The message is shown for any unit, but only an enemy changes.
  const int into = b.Action.Params[kTransformId];
  const data::TLcfDataBase* db = Db();
  // Only into an enemy the database holds.
  if (b.IsEnemy() && db && db->Monster.Find(into)) static_cast<TLcfgMonsterItem&>(b).Transform(into);
  BattleWait(20, 60);
}

// ---------------------------------------------------------------------------
// Items

void TLcfBattleScene::UseItem(TLcfgUnitItem& b) {
  TLcfgUnitActItem& a = b.Action;
  const data::TLcfItemItem* item = ItemOf(a.Params[kItemId]);
  if (!item) return;
  // The item is consumed before its effect, whatever that effect turns out to be.
  state::PartyInfo().ConsumeItem(item->ID);
  const bool special = item->Kind == data::TLcfItemItem::kSpecial;
  if (!(special && item->UseSkillMessage)) {
    BattleMessageWindow.SetLine(0, b.GetName() + kWa + item->Name + Vocabulary(28));
    MessageLine = 1;
  }
  if (special) {
    // A special item acts as its skill, with the action's Kind still kItem.
    a.SkillId = item->SkillID;
    if (item->UseSkillMessage)
      UseSkill(b);
    else
      PerformSkill(b);
  } else if (item->Kind == data::TLcfItemItem::kMedicine) {
    PlaySystemSound(12);
    BattleWait(20, 60);
    // Medicine works only on party targets; a medicine action aimed at enemies only plays the
    // sound.
    if (a.TargetKind == A::kOneAlly || a.TargetKind == A::kAllAllies)
      ForEachTarget(a, Enemies, [&](TLcfgUnitItem& t) { ApplyMedicine(b, t); });
  } else if (item->Kind == data::TLcfItemItem::kSwitch) {
    PlaySystemSound(12);
    state::GameSystem().SetSwitch(item->SwitchID, 1);
    BattleWait(20, 60);
  }
}

void TLcfBattleScene::ApplyMedicine(TLcfgUnitItem& b, TLcfgUnitItem& t) {
  const data::TLcfItemItem* item = ItemOf(b.Action.Params[kItemId]);
  ClearLinesFrom();
  if (!item) return;
  // Items for the fallen skip living targets. Other items still reach fallen targets, where HealHp
  // does nothing because it refuses a target at 0 HP.
  if (item->OnlyDead && t.Hp > 0) return;
  if (t.IsActor() && !item->UsableBy(t.ID)) return;
  const int h = t.Hp;
  // The HP gain is a percentage of max HP plus a fixed amount: max 300, 20 % and 10 points give
  // 70.
  const int64_t hp = int64_t{t.MaxHp()} * item->HpPercent / 100 + item->HpPoints;
  if (item->HpPercent > 0 || item->HpPoints > 0) HealHp(t, hp, 100);
  if (item->SpPercent > 0 || item->SpPoints > 0)
    RaiseParameter(t, 1, 100, int64_t{t.MaxSp()} * item->SpPercent / 100 + item->SpPoints);
  for (int i = 1; i <= item->States.Count; ++i)
    if (item->HasState(i)) CureState(t, i, 100);
  // If a state cure has raised the target from 0 HP, it gets the gain less 1 on top, which is 69
  // in the example above.
  if (h == 0 && t.Hp > 0) t.Heal(std::max<int64_t>(0, hp - 1));
}

// ---------------------------------------------------------------------------
// Effect routines

bool TLcfBattleScene::ApplyDamage(TLcfgUnitItem& t, int64_t amount, int cureFactor, int rate) {
  // Returns false only when the rate roll fails; a landed hit of 0 still shows its message and
  // counts as an effect.
  if (!RatePasses(rate)) return false;
  ClearLinesFrom();
  // Defending is applied before the 999 cap, and negative amounts become 0.
  const int64_t d = std::max<int64_t>(0, Capped(DefendedAmount(t, amount)));
  const std::string name = t.GetName();
  if (t.IsEnemy()) {
    const std::string text = d < 1 ? name + Vocabulary(21) : Parts3(name + kNi, d, Vocabulary(20));
    BattleWait(4, 4);
    BattleMessageWindow.SetLine(MessageLine, text);
    PlaySystemSound(8);
    static_cast<TLcfgMonsterItem&>(t).StartBlink();
  } else {
    const std::string text = d < 1 ? name + Vocabulary(23) : Parts3(name + kWa, d, Vocabulary(22));
    BattleWait(4, 4);
    BattleMessageWindow.SetLine(MessageLine, text);
    PlaySystemSound(9);
    // The screen shakes only for an actor that actually took damage.
    if (d > 0) ScreenParts().SetShake(3, 5, 8);
  }
  BattleWait(20, 40);
  // HP falls only after the message and the pause.
  t.Damage(d, true);
  // A kill is reported on the next line. Otherwise states may wear off, when Random(10) is below
  // cureFactor.
  if (t.Hp == 0)
    ReportDeath(t, MessageLine + 1);
  else if (platform::Random(10) < cureFactor)
    CureByDamage(t, MessageLine + 1);
  BattleWait(0, 20);
  return true;
}

void TLcfBattleScene::ReportDeath(TLcfgUnitItem& t, int line) {
  const data::TLcfStatusItem* death = StatusOf(TLcfgUnitItem::kDeathState);
  // Uses the death state's actor or enemy message; without that state in the database, only the
  // name is shown.
  const std::string message = death ? (t.IsEnemy() ? death->MessageEnemy : death->MessageActor) : std::string();
  BattleMessageWindow.SetLine(line, t.GetName() + message);
  if (t.IsEnemy()) {
    PlaySystemSound(11);
    static_cast<TLcfgMonsterItem&>(t).StartCollapse();
  }
  BattleWait(36, 40);
}

void TLcfBattleScene::CureByDamage(TLcfgUnitItem& t, int line) {
  for (int i = 1; i <= StateCount(); ++i) {
    // Each held state may wear off with its DamageRecovery percent chance. Each removal clears
    // from line downward and writes its recovery message there, so several wear-offs replace one
    // another on the same line.
    if (!t.HasState(i)) continue;
    const data::TLcfStatusItem* s = StatusOf(i);
    if (!s || platform::Random(100) >= s->DamageRecovery) continue;
    t.RemoveState(i);
    for (int k = std::max(0, line); k < 4; ++k) BattleMessageWindow.SetLine(k, std::string());
    BattleWait(4, 4);
    BattleMessageWindow.SetLine(line, t.GetName() + s->MessageRecovery);
    BattleWait(20, 40);
  }
}

bool TLcfBattleScene::HealHp(TLcfgUnitItem& t, int64_t amount, int rate) {
  // A passed roll still returns false for a fallen target or a non-positive amount. The message
  // shows what Heal reports, not the amount asked for.
  if (!RatePasses(rate)) return false;
  ClearLinesFrom();
  const int64_t c = Capped(amount);
  if (t.Hp == 0 || c <= 0) return false;
  const int h = t.Heal(c);
  BattleWait(4, 4);
  BattleMessageWindow.SetLine(MessageLine, Parts3(t.GetName() + kNo + Vocabulary(124) + kGa, h, Vocabulary(29)));
  BattleWait(20, 60);
  return true;
}

namespace {

// Which 1 is SP, using chunk 125; which 2 to 5 use chunks 132 to 135.
const std::string& ParameterWord(int which) { return which == 1 ? Vocabulary(125) : Vocabulary(130 + which); }

}  // namespace

bool TLcfBattleScene::LowerParameter(TLcfgUnitItem& t, int which, int rate, int64_t amount) {
  if (!RatePasses(rate)) return false;
  const int64_t c = Capped(amount);
  // The amount is capped at 999, and the INT_MIN bound only guards the narrowing to int. d is what
  // the target actually lost, and 0 counts as no effect.
  const int d = which == 1 ? t.LoseSp(c) : t.LowerStat(which, static_cast<int>(std::max<int64_t>(c, INT_MIN)));
  if (d == 0) return false;
  ClearLinesFrom();
  BattleWait(4, 4);
  BattleMessageWindow.SetLine(MessageLine, Parts3(t.GetName() + kNo + ParameterWord(which) + kGa, d, Vocabulary(31)));
  BattleWait(20, 60);
  return true;
}

bool TLcfBattleScene::RaiseParameter(TLcfgUnitItem& t, int which, int rate, int64_t amount) {
  if (!RatePasses(rate)) return false;
  const int64_t c = Capped(amount);
  int d = 0;
  if (which == 1) {
    d = t.GainSp(c);
  } else {
    d = t.ModifyStat(which, static_cast<int>(std::max<int64_t>(c, INT_MIN)));
    if (d == 0) return false;
  }
  ClearLinesFrom();
  BattleWait(4, 4);
  BattleMessageWindow.SetLine(
      MessageLine, Parts3(t.GetName() + kNo + ParameterWord(which) + kGa, d, Vocabulary(which == 1 ? 29 : 30)));
  BattleWait(20, 60);
  return true;
}

bool TLcfBattleScene::AbsorbHp(TLcfgUnitItem& b, TLcfgUnitItem& t, int rate, int64_t amount) {
  if (!RatePasses(rate)) return false;
  // The drain is defended, capped and limited to the target's HP. A target at 40 HP loses at most
  // 40, and the user gains exactly that amount.
  const int64_t d = std::min<int64_t>(t.Hp, Capped(DefendedAmount(t, amount)));
  if (d <= 0) return false;
  ClearLinesFrom();
  BattleWait(4, 4);
  const std::string head = t.GetName() + (t.IsEnemy() ? kNo : kWa) + Vocabulary(124) + kWo;
  BattleMessageWindow.SetLine(MessageLine, Parts3(head, d, Vocabulary(t.IsEnemy() ? 32 : 33)));
  BattleWait(20, 40);
  t.Damage(d, true);
  b.Heal(d);
  // Unlike ApplyDamage, a drain has no damage-recovery roll afterwards.
  if (t.Hp == 0) ReportDeath(t, MessageLine + 1);
  BattleWait(0, 20);
  return true;
}

bool TLcfBattleScene::AbsorbSp(TLcfgUnitItem& b, TLcfgUnitItem& t, int rate, int64_t amount) {
  if (!RatePasses(rate)) return false;
  // The drain is limited to the target's SP, so a target with no SP makes it fail.
  const int64_t d = std::min<int64_t>(t.Sp, Capped(amount));
  if (d <= 0) return false;
  t.LoseSp(d);
  b.GainSp(d);
  ClearLinesFrom();
  BattleWait(4, 4);
  const std::string head = t.GetName() + (t.IsEnemy() ? kNo : kWa) + Vocabulary(125) + kWo;
  BattleMessageWindow.SetLine(MessageLine, Parts3(head, d, Vocabulary(t.IsEnemy() ? 32 : 33)));
  BattleWait(20, 60);
  return true;
}

bool TLcfBattleScene::InflictState(TLcfgUnitItem& t, int state, int chance) {
  const data::TLcfStatusItem* s = StatusOf(state);
  if (!s) return false;
  if (!t.HasState(state)) {
    // The chance is scaled by the target's susceptibility, then by its guard. 80 with
    // susceptibility 50 gives 40, and guard 25 leaves 30, so a Random(100) draw below 30 inflicts
    // the state.
    const int64_t scaled = int64_t{chance} * t.StateInflictChance(state) / 100;
    const int64_t guard = t.StateGuardChance(state);
    if (platform::Random(100) >= scaled * (100 - guard) / 100) return false;
    t.AddState(state);
    // AddState may still refuse the state; only a state the target now holds counts.
    if (!t.HasState(state)) return false;
    ClearLinesFrom();
    // A state that brings HP to 0 reports the death in place of its own message.
    if (t.Hp == 0) ReportDeath(t, MessageLine);
    BattleWait(4, 4);
    if (t.Hp > 0) {
      BattleMessageWindow.SetLine(MessageLine, t.GetName() + (t.IsActor() ? s->MessageActor : s->MessageEnemy));
      BattleWait(20, 60);
    }
    return true;
  }
  // A state already held counts as an effect, so no failure message follows; its already-held
  // message is shown when it has one.
  if (!s->MessageAlready.empty()) {
    ClearLinesFrom();
    BattleWait(4, 4);
    BattleMessageWindow.SetLine(MessageLine, t.GetName() + s->MessageAlready);
    BattleWait(20, 60);
  }
  return true;
}

bool TLcfBattleScene::CureState(TLcfgUnitItem& t, int state, int rate) {
  // The rate is rolled before the state is checked, and a state the target does not hold is no
  // effect.
  if (!RatePasses(rate) || !t.HasState(state)) return false;
  const data::TLcfStatusItem* s = StatusOf(state);
  t.RemoveState(state);
  ClearLinesFrom();
  BattleWait(4, 4);
  BattleMessageWindow.SetLine(MessageLine, t.GetName() + (s ? s->MessageRecovery : std::string()));
  BattleWait(20, 60);
  return true;
}

namespace {

std::string AttributeName(int id) {
  const data::TLcfDataBase* db = Db();
  const data::TLcfAttribItem* a = db ? db->Attrib.Find(id) : nullptr;
  return a ? a->Name : std::string();
}

}  // namespace

bool TLcfBattleScene::LowerResistance(TLcfgUnitItem& t, int attribute, int rate) {
  // A false result from the shift means nothing changed, which counts as no effect.
  if (!RatePasses(rate) || !t.ShiftAttributeDown(attribute)) return false;
  ClearLinesFrom();
  BattleWait(4, 4);
  BattleMessageWindow.SetLine(MessageLine, t.GetName() + kWa + AttributeName(attribute) + Vocabulary(35));
  BattleWait(20, 60);
  return true;
}

bool TLcfBattleScene::RaiseResistance(TLcfgUnitItem& t, int attribute, int rate) {
  // As for lowering: an unchanged attribute counts as no effect.
  if (!RatePasses(rate) || !t.ShiftAttributeUp(attribute)) return false;
  ClearLinesFrom();
  BattleWait(4, 4);
  BattleMessageWindow.SetLine(MessageLine, t.GetName() + kWa + AttributeName(attribute) + Vocabulary(34));
  BattleWait(20, 60);
  return true;
}
