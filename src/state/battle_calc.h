// The battle calculations on battlers: the attribute factor shared by both
// damage formulas, and the random draws the formulas make. The formulas
// themselves are operations of the battlers (state/actor.h):
// AttackDamage, SkillEffect, CanUseSkill, SkillTouches and the actor's
// automatic choice of an action with its scores.
//
// All arithmetic on integers truncates toward zero; products that can pass
// 2^31 are taken in 64 bits and saturated to 32 bits at the end.
#pragma once

#include <cstdint>
#include <vector>

#include "state/actor.h"

namespace state {

/// A uniform integer 0 ... n, both ends included; 0 for n <= 0.
int64_t RandomUpTo(int64_t n);

// The attribute factor of a set of attributes against a target: the value
// × (the best rate among the set's physical attributes at the target's
// effective rank) ÷ 100 when the set has any, then likewise for the
// magical ones.
/// The set is the attacker's weapon attributes.
int64_t ApplyWeaponAttributes(int64_t value, const TLcfgUnitItem& attacker, const TLcfgUnitItem& target);
/// The set is the skill's attributes.
int64_t ApplySkillAttributes(int64_t value, const data::TLcfSkillItem& skill, const TLcfgUnitItem& target);

/// The enemy list of the battle (empty outside one).
const std::vector<TLcfgUnitItem*>& BattleEnemies();

}  // namespace state
