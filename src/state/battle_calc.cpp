/*
 * Computes battle numbers for battlers: attack damage and skill effects scaled by attribute rates,
 * whether a skill can be used and whether it affects a target, and an actor's automatic choice of
 * action. ApplyAttributeSet is shared by both damage formulas. It multiplies in the best physical
 * rate and then the best magical rate of an attribute set, at the target's rank, saturating to 32
 * bits. AutoChooseAction scores every learned skill through SkillScore, SkillTargetScore and
 * SkillEffect, and compares the best against AttackScore. It then picks a target with BestPosition
 * over the same per-target scores.
 */
#include "state/battle_calc.h"

#include <algorithm>
#include <climits>

#include "platform/random.h"
#include "state/globals.h"
#include "state/party_info.h"
#include "state/save_data.h"
#include "state/system.h"

namespace {

const data::TLcfDataBase* Db() { return data::DataGlobals().DataBase; }

// Id 0 and a missing data base both give null without a lookup; callers treat null as "no skill".
const data::TLcfSkillItem* SkillOf(int id) {
  const data::TLcfDataBase* db = Db();
  return db && id != 0 ? db->Skill.Find(id) : nullptr;
}

int64_t Saturate32(int64_t value) { return std::clamp<int64_t>(value, INT32_MIN, INT32_MAX); }

// -1 without save data matches no scene case in CanUseSkill, so every skill is then unusable.
int SceneNow() { return state::State().SaveData ? state::GameSystem().Scene : -1; }

template <class InSet>
int64_t ApplyAttributeSet(int64_t value, const TLcfgUnitItem& target, InSet inSet) {
  const data::TLcfDataBase* db = Db();
  if (!db) return value;
  bool physical = false, magical = false;
  int64_t physicalRate = 0, magicalRate = 0;
  for (int i = 0; i < db->Attrib.Count(); ++i) {
    const data::TLcfAttribItem& attribute = *db->Attrib.Items(i);
    if (!inSet(attribute.ID)) continue;
    // The rate of each attribute in the set comes from the target's effective rank for that
    // attribute.
    const int64_t rate = attribute.RankPercent(target.EffectiveAttributeRank(attribute.ID));
    if (attribute.Kind == 0) {
      // The flags tell "no attribute of this kind" apart from a rate of 0. Example: physical rates
      // 50 and 150 give 150, so a value of 40 becomes 40 × 150 ÷ 100 = 60; a magical rate of 200
      // then makes it 120.
      physicalRate = physical ? std::max(physicalRate, rate) : rate;
      physical = true;
    } else {
      magicalRate = magical ? std::max(magicalRate, rate) : rate;
      magical = true;
    }
  }
  // The value is clamped before the first factor and again after each one, so a factor never
  // starts from more than 32 bits.
  value = Saturate32(value);
  if (physical) value = Saturate32(value * physicalRate / 100);
  if (magical) value = Saturate32(value * magicalRate / 100);
  return value;
}

/// The members of the party as actor objects, with their positions.
template <class F>
void ForEachMember(F f) {
  // Without save data there is no party, and the callback never runs.
  if (!state::State().SaveData) return;
  const TLcfgPartyInfo& party = state::PartyInfo();
  // A slot whose actor is not found is skipped, but its index still counts, so the position passed
  // is the party slot.
  for (int i = 0; i < party.MemberCount(); ++i)
    if (TLcfgPlayerItem* actor = state::FindActor(party.MemberAt(i))) f(i, *actor);
}

// The first non-null enemy that can act; target scores add a bonus for it.
const TLcfgUnitItem* FirstAbleEnemy() {
  for (const TLcfgUnitItem* enemy : state::BattleEnemies())
    if (enemy && enemy->CanAct()) return enemy;
  return nullptr;
}

/// random 0 ... 99, as hundredths.
double RandomHundredths() { return platform::Random(100) / 100.0; }

/// The position with the highest score: the first of equal scores, 0 when
/// none scores above 0.
template <class Score>
int BestPosition(int count, Score score) {
  // Strict > keeps the first of equal scores, and a score of 0 or less never replaces position 0.
  int best = 0;
  double top = 0;
  for (int i = 0; i < count; ++i) {
    const double s = score(i);
    if (s > top) {
      top = s;
      best = i;
    }
  }
  return best;
}

}  // namespace

namespace state {

int64_t RandomUpTo(int64_t n) {
  if (n <= 0) return 0;
  // Below INT_MAX, Random(n + 1) gives 0 … n directly.
  if (n < INT_MAX) return platform::Random(static_cast<int>(n + 1));
  // Larger n is capped at UINT32_MAX. A 32-bit draw r is then scaled by (r × span) >> 32 onto 0 …
  // span-1; for n = 2^32-1, span is 2^32 and the result is r itself.
  const uint64_t span = static_cast<uint64_t>(std::min<int64_t>(n, UINT32_MAX)) + 1;
  return static_cast<int64_t>((static_cast<uint64_t>(platform::Random().Next32()) * span) >> 32);
}

int64_t ApplyWeaponAttributes(int64_t value, const TLcfgUnitItem& attacker, const TLcfgUnitItem& target) {
  return ApplyAttributeSet(value, target, [&](int id) { return attacker.AttackHasAttribute(id); });
}

int64_t ApplySkillAttributes(int64_t value, const data::TLcfSkillItem& skill, const TLcfgUnitItem& target) {
  return ApplyAttributeSet(value, target, [&](int id) { return skill.HasAttribute(id); });
}

// Entries may be null, and every caller here checks for that.
const std::vector<TLcfgUnitItem*>& BattleEnemies() { return State().Enemies; }

}  // namespace state

// ---------------------------------------------------------------------------
// Every battler

int TLcfgUnitItem::AttackDamage(const TLcfgUnitItem& target) const {
  // Integer halves and quarters, floored at 0 before the weapon's attributes. Example: Attack 100
  // against Defense 60 gives 50 - 15 = 35.
  const int64_t d = std::max(0, Attack() / 2 - target.Defense() / 4);
  return static_cast<int>(state::ApplyWeaponAttributes(d, *this, target));
}

int TLcfgUnitItem::SkillEffect(int skillId, const TLcfgUnitItem& target) const {
  const data::TLcfSkillItem* skill = SkillOf(skillId);
  if (!skill) return 0;
  const int64_t attackInfluence = skill->AttackInfluence, spiritInfluence = skill->SpiritInfluence;
  // Example: BaseEffect 100, Attack 80 with influence 5, Spirit 60 with influence 4 gives 100 + 20
  // + 6 = 126. Against Defense 40 and Spirit 30, the reduction below is 5 + 1, leaving 120.
  int64_t v = int64_t{skill->BaseEffect} + Attack() * attackInfluence / 20 + Spirit() * spiritInfluence / 40;
  if (skill->Scope <= 1 && !skill->IgnoreDefence)
    v -= target.Defense() * attackInfluence / 40 + target.Spirit() * spiritInfluence / 80;
  // Floored at 0 before the skill's attributes apply.
  v = state::ApplySkillAttributes(std::max<int64_t>(v, 0), *skill, target);
  if (skill->Variance >= 1) {
    // The spread h is at least 1, and the result is v - h/2 plus a uniform 0 … h. Example: v 120
    // with Variance 4 gives h 48 and a result from 96 to 144.
    const int64_t h = Saturate32(std::max<int64_t>(1, v * skill->Variance / 10));
    v = v - h / 2 + state::RandomUpTo(h);
  }
  return static_cast<int>(Saturate32(v));
}

int TLcfgUnitItem::SkillCost(const data::TLcfSkillItem& skill) const {
  const int64_t cost = skill.SpCost;
  // Halving rounds up, so a cost of 7 becomes 4.
  return static_cast<int>(HalvesSpCost() ? (cost + 1) / 2 : cost);
}

int TLcfgUnitItem::StateInflictChance(int state) const {
  const data::TLcfDataBase* db = Db();
  const data::TLcfStatusItem* status = db ? db->Status.Find(state) : nullptr;
  const int rank = StateRank(state);
  // A rank outside 0 … 4 gives 0, which also keeps the Chance index inside five entries.
  if (!status || rank < 0 || rank > 4) return 0;
  return status->Chance[static_cast<size_t>(rank)];
}

bool TLcfgUnitItem::CanUseSkill(int skillId) const {
  const data::TLcfSkillItem* skill = SkillOf(skillId);
  if (!skill || Sp < SkillCost(*skill)) return false;
  // Seals: the smallest limit of the states in force that seal skills.
  int attackLimit = 11, spiritLimit = 11;
  ForEachState([&](int, const data::TLcfStatusItem& s) {
    if (s.LimitByAttack) attackLimit = std::min(attackLimit, s.AttackLimit);
    if (s.LimitBySpirit) spiritLimit = std::min(spiritLimit, s.SpiritLimit);
  });
  // A limit L blocks every skill whose influence is L or more. Example: a state with AttackLimit 3
  // blocks a skill with AttackInfluence 5.
  if (skill->AttackInfluence >= attackLimit || skill->SpiritInfluence >= spiritLimit) return false;
  // An actor's physical skill needs a weapon of its attributes.
  if (IsActor() && !skill->AffectResistance) {
    // Not null here, since SkillOf found the skill through it.
    const data::TLcfDataBase& db = *Db();
    for (int id = 1; id <= skill->Attributes.Count; ++id) {
      const data::TLcfAttribItem* attribute = skill->HasAttribute(id) ? db.Attrib.Find(id) : nullptr;
      if (attribute && attribute->Kind == 0 && !AttackHasAttribute(id)) return false;
    }
  }
  switch (SceneNow()) {
    case SceneMenu: {
      const TLcfgSystem& system = state::GameSystem();
      state::TStateLinks& links = state::Links();
      switch (skill->Kind) {
        case 0: {
          // In the menu, a kind-0 skill must target allies (scopes 2 to 4) and change HP or SP, or
          // cure a lasting state.
          if (skill->Scope < 2 || skill->Scope > 4) return false;
          if (skill->AffectHp || skill->AffectSp) return true;
          // A cure for a lasting state.
          for (int id = 1; id <= skill->States.Count; ++id)
            if (const data::TLcfStatusItem* s = skill->HasState(id) ? Db()->Status.Find(id) : nullptr; s && s->Persists)
              return true;
          return false;
        }
        case 1:
          return system.TeleportAllowed && links.TeleportChoices() > 1 && !links.PartyFlying();
        case 2:
          return system.EscapeAllowed && links.EscapePointSet() && !links.PartyFlying();
        case 3:
          return skill->UsableOnMap != 0;
        default:
          return false;
      }
    }
    case SceneBattle:
      // In battle only kind 0, or kind 3 marked usable in battle, qualifies.
      return skill->Kind == 0 || (skill->Kind == 3 && skill->UsableInBattle);
    default:
      return false;
  }
}

bool TLcfgUnitItem::SkillTouches(int skillId, const TLcfgUnitItem& target) const {
  const data::TLcfSkillItem* skill = SkillOf(skillId);
  if (!skill) return false;
  // Kind 3 always counts as touching the target, and every other kind but 0 never does.
  if (skill->Kind == 3) return true;
  if (skill->Kind != 0) return false;
  if (skill->Scope <= 1) return target.CanAct();
  // Only a skill that lifts the death state reaches the fallen.
  if (!target.CanAct()) return skill->HasState(kDeathState);
  if (skill->AffectHp || skill->AffectSp || skill->AffectAttack || skill->AffectDefence || skill->AffectSpirit ||
      skill->AffectAgility)
    return true;
  // A state the skill carries that the target already has counts, for example a cure.
  for (int id = 1; id <= skill->States.Count; ++id)
    if (skill->HasState(id) && target.HasState(id)) return true;
  if (skill->AffectResistance)
    for (int id = 1; id <= skill->Attributes.Count; ++id)
      if (skill->HasAttribute(id)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// The actor's automatic choice

double TLcfgPlayerItem::SkillTargetScore(const data::TLcfSkillItem& skill, const TLcfgUnitItem& target) const {
  const double maxSp = MaxSp();
  if (skill.Scope >= 2) {
    // Ally scopes. A fallen ally scores only for a skill carrying the death state, at 1 or more. A
    // healing score stays below 1, so reviving outranks it.
    if (target.Hp <= 0) return skill.HasState(kDeathState) ? skill.BaseEffect / 1000.0 + 1 : 0;
    const int maxHp = target.MaxHp();
    if (!skill.AffectHp || maxHp <= 0) return 0;
    // Healing is capped at the missing HP. Example: MaxHp 200, Hp 150, effect 80 gives 50 ÷ 200 =
    // 0.25. An SpCost of 10 out of MaxSp 40 takes off 10 ÷ 40 ÷ 8, leaving 0.21875.
    const int64_t healed = std::min<int64_t>(SkillEffect(skill.ID, target), int64_t{maxHp} - target.Hp);
    double s = static_cast<double>(healed) / maxHp;
    if (maxSp > 0) s = std::max(s - skill.SpCost / maxSp / 8, 0.0);
    return s;
  }
  if (!target.CanAct() || !skill.AffectHp) return 0;
  const int64_t hurt = std::min<int64_t>(SkillEffect(skill.ID, target), target.Hp);
  // A blow that fells the target counts for more.
  double s = hurt == target.Hp ? 1.5 : static_cast<double>(hurt) / target.Hp;
  if (maxSp > 0) s = std::max(s - skill.SpCost / maxSp / 4, 0.0);
  if (&target == FirstAbleEnemy()) s = s * 1.5 + 0.5;
  return s;
}

double TLcfgPlayerItem::SkillScore(int skillId) const {
  const data::TLcfSkillItem* skill = SkillOf(skillId);
  // Only kind-0 skills the actor can use right now are scored.
  if (!skill || skill->Kind != 0 || !CanUseSkill(skillId)) return 0;
  double s = 0;
  switch (skill->Scope) {
    case 0:
    case 1:
      for (const TLcfgUnitItem* enemy : state::BattleEnemies()) {
        if (!enemy) continue;
        const double score = SkillTargetScore(*skill, *enemy);
        // Scope 0 takes the best single enemy and scope 1 the sum over all; scopes 3 and 4 below
        // do the same for allies.
        s = skill->Scope == 0 ? std::max(s, score) : s + score;
      }
      break;
    case 2:
      s = SkillTargetScore(*skill, *this);
      break;
    case 3:
    case 4:
      ForEachMember([&](int, const TLcfgPlayerItem& member) {
        const double score = SkillTargetScore(*skill, member);
        s = skill->Scope == 3 ? std::max(s, score) : s + score;
      });
      break;
    default:
      break;
  }
  // Only positive scores get 0.00 … 0.99 added, so a useless skill stays at 0 while near-equal
  // ones are ordered by chance.
  if (s > 0) s += RandomHundredths();
  return s;
}

double TLcfgPlayerItem::AttackTargetScore(const TLcfgUnitItem& target) const {
  if (!target.CanAct()) return 0;
  const int64_t hurt = std::min<int64_t>(AttackDamage(target), target.Hp);
  double s = hurt == target.Hp ? 1.5 : static_cast<double>(hurt) / target.Hp;
  if (&target == FirstAbleEnemy()) s = s * 1.5 + 0.5;
  // Each call draws anew, so the score used to pick a target can differ from the one AttackScore
  // compared.
  if (s > 0) s = s * 1.5 + RandomHundredths();
  return s;
}

double TLcfgPlayerItem::AttackScore() const {
  double s = 0;
  // Never below 0, since s starts at 0.
  for (const TLcfgUnitItem* enemy : state::BattleEnemies())
    if (enemy) s = std::max(s, AttackTargetScore(*enemy));
  return s;
}

void TLcfgPlayerItem::AutoChooseAction() {
  using A = TLcfgUnitActItem;
  Action.Clear();
  // A restricted actor is left with the cleared action.
  if (!NotRestricted()) return;
  const std::vector<TLcfgUnitItem*>& enemies = state::BattleEnemies();
  // The count is capped at INT_MAX so it fits the int positions that Random and BestPosition take.
  const int enemyCount = static_cast<int>(std::min<size_t>(enemies.size(), INT_MAX));
  // Random attacks: with no one to pick from, nothing is chosen.
  if (AttacksEnemiesAtRandom()) {
    if (enemyCount == 0) return;
    Action.Kind = A::kBasic;
    Action.Basic = A::kAttack;
    Action.TargetKind = A::kOneEnemy;
    Action.TargetIndex = platform::Random(enemyCount);
    return;
  }
  if (AttacksAlliesAtRandom()) {
    const int members = state::State().SaveData ? state::PartyInfo().MemberCount() : 0;
    if (members == 0) return;
    Action.Kind = A::kBasic;
    Action.Basic = A::kAttack;
    Action.TargetKind = A::kOneAlly;
    Action.TargetIndex = platform::Random(members);
    return;
  }
  // Every learned skill against the basic attack; the first skill of the best score.
  double best = 0;
  int bestSkill = 0;
  for (int i = 0; i < SkillCount(); ++i) {
    const double s = SkillScore(SkillAt(i));
    if (s > best) {
      best = s;
      bestSkill = SkillAt(i);
    }
  }
  // A null enemy scores 0 at its position.
  const auto enemyScore = [&](auto score) {
    return BestPosition(enemyCount, [&](int i) {
      return enemies[static_cast<size_t>(i)] ? score(*enemies[static_cast<size_t>(i)]) : 0.0;
    });
  };
  // Ties go to the attack. Since AttackScore is never below 0, a skill wins only with a positive
  // score, and then bestSkill names a skill that SkillOf found.
  if (AttackScore() >= best) {
    Action.Kind = A::kBasic;
    Action.Basic = A::kAttack;
    if (AttacksAll()) {
      Action.TargetKind = A::kAllEnemies;
      return;
    }
    Action.TargetKind = A::kOneEnemy;
    Action.TargetIndex = enemyScore([&](const TLcfgUnitItem& e) { return AttackTargetScore(e); });
    return;
  }
  const data::TLcfSkillItem& skill = *SkillOf(bestSkill);
  Action.Kind = A::kSkill;
  Action.SkillId = bestSkill;
  switch (skill.Scope) {
    case 0:
      Action.TargetKind = A::kOneEnemy;
      Action.TargetIndex = enemyScore([&](const TLcfgUnitItem& e) { return SkillTargetScore(skill, e); });
      break;
    case 1:
      Action.TargetKind = A::kAllEnemies;
      break;
    case 2:
      Action.TargetKind = A::kOneAlly;
      // Scope 2 aims at the actor's own party position; if the actor is not in the party,
      // TargetIndex keeps the value Clear gave it.
      ForEachMember([&](int position, const TLcfgPlayerItem& member) {
        if (&member == this) Action.TargetIndex = position;
      });
      break;
    case 3: {
      Action.TargetKind = A::kOneAlly;
      const TLcfgPartyInfo& party = state::PartyInfo();
      // Scope 3 picks the party position whose actor scores best; positions without an actor score
      // 0.
      Action.TargetIndex = BestPosition(party.MemberCount(), [&](int i) {
        const TLcfgPlayerItem* member = state::FindActor(party.MemberAt(i));
        return member ? SkillTargetScore(skill, *member) : 0.0;
      });
      break;
    }
    default:
      // Scope 4 and any other scope target every ally.
      Action.TargetKind = A::kAllAllies;
      break;
  }
}
