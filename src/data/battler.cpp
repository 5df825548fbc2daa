/*
 * Describes the stored fields of the player, skill, item, monster, monster action, monster group
 * and battle event records. Each GetVarData maps a numeric field id to a typed, named field, and
 * ignores ids it does not list. The value passed to each scalar Define call matches what Clear
 * sets. Loaded runs Limit on the rank arrays after reading. SaveToStream trims the state and
 * attribute arrays to the saving database's table counts before the base TCatalogItem writes the
 * record. Curve and SetCurve work on the 6 x 50 curve table that Clear fills from three built-in
 * curves.
 */
#include "data/battler.h"

#include <climits>

#include "data/database.h"

namespace data {

// Without a saving database this returns INT_MAX, so SaveToStream passes Trim the largest int
// instead of the Status table's count.
int StateCountForSaving() {
  const TLcfDataBase* db = SavingDataBase();
  return db ? db->Status.Count() : INT_MAX;
}

// Same as StateCountForSaving, for the Attrib table.
int AttributeCountForSaving() {
  const TLcfDataBase* db = SavingDataBase();
  return db ? db->Attrib.Count() : INT_MAX;
}

namespace {

// Built-in parameter curves for levels 1..50.
constexpr uint16_t kHpSpCurve[50] = {40,  43,  49,  55,  60,  66,  72,  79,  85,  92,  98,  105, 112,
                                     120, 127, 135, 143, 151, 160, 168, 177, 186, 195, 205, 215, 225,
                                     236, 247, 258, 269, 281, 293, 305, 318, 331, 345, 359, 373, 388,
                                     404, 419, 436, 453, 471, 489, 508, 527, 547, 568, 600};
// Each table holds one value per level, with index 0 for level 1. Clear copies each table into two
// of the six curve blocks.
constexpr uint16_t kAttackDefenceCurve[50] = {15, 16, 18, 19, 20, 22, 23, 25, 26, 28, 30, 31, 33,
                                              35, 37, 38, 40, 42, 44, 47, 49, 51, 53, 55, 58, 60,
                                              63, 65, 68, 71, 74, 77, 80, 83, 86, 89, 93, 96, 100,
                                              103, 107, 111, 115, 119, 124, 128, 133, 138, 143, 150};
// Clear copies this table into parameters 4 and 5. kHpSpCurve fills parameters 0 and 1, and
// kAttackDefenceCurve fills 2 and 3.
constexpr uint16_t kSpiritAgilityCurve[50] = {20,  22,  25,  28,  31,  34,  37,  40,  43,  46,  50,  53,  57,
                                              61,  64,  68,  72,  76,  81,  85,  89,  94,  98,  103, 108, 113,
                                              119, 124, 129, 135, 141, 147, 153, 160, 166, 173, 180, 187, 194,
                                              202, 210, 218, 227, 236, 245, 254, 264, 274, 284, 300};

}  // namespace

// Only ids 1 and 2 are defined, and both get 1 as their value; any other id leaves v untouched.
// The bool argument is not used in this GetVarData or in any other one here.
void TLcfPlayerLearningItem::GetVarData(int id, TCatalogVarData& v, bool) {
  if (id == 1) v.DefineInteger(LCF_FIELD(Level), 1, "level");
  if (id == 2) v.DefineInteger(LCF_FIELD(SkillID), 1, "skill_id");
}

// ---------------------------------------------------------------------------

void TLcfPlayerItem::GetVarData(int id, TCatalogVarData& v, bool) {
  // Ids missing from the switch define nothing. Each pair of rank-array ids, 71/72 and 73/74, goes
  // to one TRankArray::Define call with the pair's first id as base. The value given to each
  // scalar Define call matches what Clear sets, so the two must change together.
  switch (id) {
    case 1: v.DefineString(LCF_FIELD(Name), TOmit::IfEmpty, "name"); break;
    case 2: v.DefineString(LCF_FIELD(Title), TOmit::IfEmpty, "title"); break;
    case 3: v.DefineString(LCF_FIELD(SpriteName), TOmit::IfEmpty, "sprite_name"); break;
    case 4: v.DefineInteger(LCF_FIELD(SpriteIndex), 0, "sprite_index"); break;
    case 5: v.DefineByte(LCF_FIELD(SpriteTranslucent), 0, "sprite_translucent"); break;
    case 7: v.DefineInteger(LCF_FIELD(InitialLevel), 1, "initial_level"); break;
    case 8: v.DefineInteger(LCF_FIELD(MaxLevel), 50, "max_level"); break;
    case 9: v.DefineByte(LCF_FIELD(CanCritical), 1, "can_critical"); break;
    case 10: v.DefineInteger(LCF_FIELD(CriticalFrequency), 30, "critical_frequency"); break;
    case 15: v.DefineString(LCF_FIELD(FaceName), TOmit::IfEmpty, "face_name"); break;
    case 16: v.DefineInteger(LCF_FIELD(FaceIndex), 0, "face_index"); break;
    case 21: v.DefineByte(LCF_FIELD(TwoWeapons), 0, "two_weapons"); break;
    case 22: v.DefineByte(LCF_FIELD(FixedEquipment), 0, "fixed_equipment"); break;
    case 23: v.DefineByte(LCF_FIELD(AutoBattle), 0, "auto_battle"); break;
    case 24: v.DefineByte(LCF_FIELD(StrongDefence), 0, "strong_defence"); break;
    // Curves is described as a block of 16-bit values; Curve and SetCurve index it as six runs of
    // 50.
    case 31: v.DefineFixed(LCF_FIELD(Curves), "curves", TBlockView::U16); break;
    case 41: v.DefineInteger(LCF_FIELD(ExpBase), 30, "exp_base"); break;
    case 42: v.DefineInteger(LCF_FIELD(ExpGrowth), 30, "exp_growth"); break;
    case 43: v.DefineInteger(LCF_FIELD(ExpCorrection), 0, "exp_correction"); break;
    // Equipment is also a fixed block of 16-bit values, and Clear sets it to zero.
    case 51: v.DefineFixed(LCF_FIELD(Equipment), "equipment", TBlockView::U16); break;
    case 56: v.DefineInteger(LCF_FIELD(UnarmedAnimation), 1, "unarmed_animation"); break;
    case 63: v.DefineList(LCF_FIELD(Learning), "learning"); break;
    case 66: v.DefineByte(LCF_FIELD(HasSkillName), 0, "has_skill_name"); break;
    case 67: v.DefineString(LCF_FIELD(SkillName), TOmit::IfEmpty, "skill_name"); break;
    case 71: case 72: TRankArray::Define(v, id, 71, LCF_FIELD(StateRanks), "state_ranks_count", "state_ranks"); break;
    case 73: case 74:
      TRankArray::Define(v, id, 73, LCF_FIELD(AttributeRanks), "attribute_ranks_count", "attribute_ranks");
      break;
  }
}

// Resets every field to the value its Define call is given in GetVarData. The one exception is
// Curves, which gets the built-in tables rather than zeros.
void TLcfPlayerItem::Clear() {
  Name.clear();
  Title.clear();
  SpriteName.clear();
  SpriteIndex = 0;
  SpriteTranslucent = 0;
  InitialLevel = 1;
  MaxLevel = 50;
  CanCritical = 1;
  CriticalFrequency = 30;
  FaceName.clear();
  FaceIndex = 0;
  TwoWeapons = FixedEquipment = AutoBattle = StrongDefence = 0;
  // Parameter p takes its table from tables[p]. So parameters 0 and 1 share one curve, 2 and 3
  // share another, and 4 and 5 share the third.
  const uint16_t* tables[6] = {kHpSpCurve, kHpSpCurve, kAttackDefenceCurve, kAttackDefenceCurve, kSpiritAgilityCurve, kSpiritAgilityCurve};
  // Block p starts at p * 50; for example, parameter 3 fills Curves[150] to Curves[199].
  for (size_t p = 0; p < 6; ++p) std::copy_n(tables[p], 50, Curves.begin() + static_cast<long>(p * 50));
  ExpBase = 30;
  ExpGrowth = 30;
  ExpCorrection = 0;
  Equipment.fill(0);
  UnarmedAnimation = 1;
  Learning.Clear();
  HasSkillName = 0;
  SkillName.clear();
  StateRanks.Clear();
  AttributeRanks.Clear();
}

// After loading, the rank arrays only pass through Limit. Trimming against the database counts
// happens only in SaveToStream.
void TLcfPlayerItem::Loaded() {
  StateRanks.Limit();
  AttributeRanks.Limit();
}

void TLcfPlayerItem::SaveToStream(TMemoryStream& s) {
  // Trimming runs before the base class writes the record. The written arrays are therefore cut to
  // the current state and attribute counts, or to INT_MAX when there is no saving database.
  StateRanks.Trim(StateCountForSaving());
  AttributeRanks.Trim(AttributeCountForSaving());
  TCatalogItem::SaveToStream(s);
}

int TLcfPlayerItem::Curve(int parameter, int level) const {
  // The parameter must be 0..5 and the level 1..50; any other pair reads as 0.
  if (parameter < 0 || parameter > 5 || level < 1 || level > 50) return 0;
  // The index is parameter * 50 + level - 1; for example, parameter 2 at level 10 reads
  // Curves[109].
  return Curves[static_cast<size_t>(parameter * 50 + level - 1)];
}

void TLcfPlayerItem::SetCurve(int parameter, int level, int value) {
  // Out-of-range arguments are ignored, so no write lands outside the 300 entries.
  if (parameter < 0 || parameter > 5 || level < 1 || level > 50) return;
  // The cast to uint16_t wraps values outside 0..65535; for example, 70000 is stored as 4464.
  Curves[static_cast<size_t>(parameter * 50 + level - 1)] = static_cast<uint16_t>(value);
}

// ---------------------------------------------------------------------------

void TLcfSkillItem::GetVarData(int id, TCatalogVarData& v, bool) {
  // Uses the same scheme as TLcfPlayerItem::GetVarData. Ids 41/42 and 43/44 are the rank-array
  // pairs for States and Attributes.
  switch (id) {
    case 1: v.DefineString(LCF_FIELD(Name), TOmit::IfEmpty, "name"); break;
    case 2: v.DefineString(LCF_FIELD(Description), TOmit::IfEmpty, "description"); break;
    case 3: v.DefineString(LCF_FIELD(Message1), TOmit::IfEmpty, "message_1"); break;
    case 4: v.DefineString(LCF_FIELD(Message2), TOmit::IfEmpty, "message_2"); break;
    case 7: v.DefineInteger(LCF_FIELD(FailureMessage), 0, "failure_message"); break;
    // DefineFixed calls carry no value argument; Clear sets these fields (Kind, Scope) to 0.
    case 8: v.DefineFixed(LCF_FIELD(Kind), "kind"); break;
    case 11: v.DefineInteger(LCF_FIELD(SpCost), 0, "sp_cost"); break;
    case 12: v.DefineFixed(LCF_FIELD(Scope), "scope"); break;
    case 13: v.DefineInteger(LCF_FIELD(SwitchID), 1, "switch_id"); break;
    case 14: v.DefineInteger(LCF_FIELD(AnimationID), 1, "animation_id"); break;
    // Sound is a nested record described by its own fields, and Clear resets it through
    // Sound.Clear().
    case 16: v.DefineRecord(LCF_FIELD(Sound), "sound"); break;
    case 18: v.DefineByte(LCF_FIELD(UsableOnMap), 1, "usable_on_map"); break;
    case 19: v.DefineByte(LCF_FIELD(UsableInBattle), 0, "usable_in_battle"); break;
    case 21: v.DefineInteger(LCF_FIELD(AttackInfluence), 0, "attack_influence"); break;
    // Non-zero values here (spirit influence 3, variance 4, success rate 100, usable on map 1,
    // switch and animation ids 1) are repeated in Clear and must stay equal.
    case 22: v.DefineInteger(LCF_FIELD(SpiritInfluence), 3, "spirit_influence"); break;
    case 23: v.DefineInteger(LCF_FIELD(Variance), 4, "variance"); break;
    case 24: v.DefineInteger(LCF_FIELD(BaseEffect), 0, "base_effect"); break;
    case 25: v.DefineInteger(LCF_FIELD(SuccessRate), 100, "success_rate"); break;
    case 31: v.DefineByte(LCF_FIELD(AffectHp), 0, "affect_hp"); break;
    case 32: v.DefineByte(LCF_FIELD(AffectSp), 0, "affect_sp"); break;
    case 33: v.DefineByte(LCF_FIELD(AffectAttack), 0, "affect_attack"); break;
    case 34: v.DefineByte(LCF_FIELD(AffectDefence), 0, "affect_defence"); break;
    case 35: v.DefineByte(LCF_FIELD(AffectSpirit), 0, "affect_spirit"); break;
    case 36: v.DefineByte(LCF_FIELD(AffectAgility), 0, "affect_agility"); break;
    case 37: v.DefineByte(LCF_FIELD(Absorb), 0, "absorb"); break;
    case 38: v.DefineByte(LCF_FIELD(IgnoreDefence), 0, "ignore_defence"); break;
    case 41: case 42: TRankArray::Define(v, id, 41, LCF_FIELD(States), "states_count", "states"); break;
    case 43: case 44: TRankArray::Define(v, id, 43, LCF_FIELD(Attributes), "attributes_count", "attributes"); break;
    case 45: v.DefineByte(LCF_FIELD(AffectResistance), 0, "affect_resistance"); break;
  }
}

// Mirrors the values given in GetVarData, including SwitchID and AnimationID of 1 and SuccessRate
// of 100.
void TLcfSkillItem::Clear() {
  Name.clear();
  Description.clear();
  Message1.clear();
  Message2.clear();
  FailureMessage = 0;
  Kind = 0;
  SpCost = 0;
  Scope = 0;
  SwitchID = 1;
  AnimationID = 1;
  Sound.Clear();
  UsableOnMap = 1;
  UsableInBattle = 0;
  AttackInfluence = 0;
  SpiritInfluence = 3;
  Variance = 4;
  BaseEffect = 0;
  SuccessRate = 100;
  AffectHp = AffectSp = AffectAttack = AffectDefence = AffectSpirit = AffectAgility = 0;
  Absorb = IgnoreDefence = 0;
  States.Clear();
  Attributes.Clear();
  AffectResistance = 0;
}

// As with the player record, only Limit runs after loading.
void TLcfSkillItem::Loaded() {
  States.Limit();
  Attributes.Limit();
}

// States and Attributes are trimmed to the database's table counts before the record is written.
void TLcfSkillItem::SaveToStream(TMemoryStream& s) {
  States.Trim(StateCountForSaving());
  Attributes.Trim(AttributeCountForSaving());
  TCatalogItem::SaveToStream(s);
}

// ---------------------------------------------------------------------------

void TLcfItemItem::GetVarData(int id, TCatalogVarData& v, bool) {
  // This record has three rank-array pairs: 61/62 for ActorFlags, 63/64 for States and 65/66 for
  // Attributes.
  switch (id) {
    case 1: v.DefineString(LCF_FIELD(Name), TOmit::IfEmpty, "name"); break;
    case 2: v.DefineString(LCF_FIELD(Description), TOmit::IfEmpty, "description"); break;
    case 3: v.DefineFixed(LCF_FIELD(Kind), "kind"); break;
    case 5: v.DefineInteger(LCF_FIELD(Price), 0, "price"); break;
    case 6: v.DefineInteger(LCF_FIELD(Uses), 1, "uses"); break;
    case 11: v.DefineInteger(LCF_FIELD(AttackBonus), 0, "attack_bonus"); break;
    case 12: v.DefineInteger(LCF_FIELD(DefenceBonus), 0, "defence_bonus"); break;
    case 13: v.DefineInteger(LCF_FIELD(SpiritBonus), 0, "spirit_bonus"); break;
    case 14: v.DefineInteger(LCF_FIELD(AgilityBonus), 0, "agility_bonus"); break;
    case 15: v.DefineFixed(LCF_FIELD(TwoHanded), "two_handed"); break;
    case 16: v.DefineInteger(LCF_FIELD(SpConsumption), 0, "sp_consumption"); break;
    // HitRate's value of 90 is repeated in Clear.
    case 17: v.DefineInteger(LCF_FIELD(HitRate), 90, "hit_rate"); break;
    case 18: v.DefineInteger(LCF_FIELD(CriticalBonus), 0, "critical_bonus"); break;
    case 20: v.DefineInteger(LCF_FIELD(AnimationID), 1, "animation_id"); break;
    case 21: v.DefineByte(LCF_FIELD(Preemptive), 0, "preemptive"); break;
    case 22: v.DefineByte(LCF_FIELD(DualAttack), 0, "dual_attack"); break;
    case 23: v.DefineByte(LCF_FIELD(AttackAll), 0, "attack_all"); break;
    case 24: v.DefineByte(LCF_FIELD(IgnoreEvasion), 0, "ignore_evasion"); break;
    case 25: v.DefineByte(LCF_FIELD(PreventCritical), 0, "prevent_critical"); break;
    case 26: v.DefineByte(LCF_FIELD(RaiseEvasion), 0, "raise_evasion"); break;
    case 27: v.DefineByte(LCF_FIELD(HalfSpCost), 0, "half_sp_cost"); break;
    case 28: v.DefineByte(LCF_FIELD(NoTerrainDamage), 0, "no_terrain_damage"); break;
    case 31: v.DefineFixed(LCF_FIELD(Scope), "scope"); break;
    case 32: v.DefineInteger(LCF_FIELD(HpPercent), 0, "hp_percent"); break;
    case 33: v.DefineInteger(LCF_FIELD(HpPoints), 0, "hp_points"); break;
    case 34: v.DefineInteger(LCF_FIELD(SpPercent), 0, "sp_percent"); break;
    case 35: v.DefineInteger(LCF_FIELD(SpPoints), 0, "sp_points"); break;
    case 37: v.DefineByte(LCF_FIELD(OnlyOutsideBattle), 0, "only_outside_battle"); break;
    case 38: v.DefineByte(LCF_FIELD(OnlyDead), 0, "only_dead"); break;
    case 41: v.DefineInteger(LCF_FIELD(MaxHpUp), 0, "max_hp_up"); break;
    case 42: v.DefineInteger(LCF_FIELD(MaxSpUp), 0, "max_sp_up"); break;
    case 43: v.DefineInteger(LCF_FIELD(AttackUp), 0, "attack_up"); break;
    case 44: v.DefineInteger(LCF_FIELD(DefenceUp), 0, "defence_up"); break;
    case 45: v.DefineInteger(LCF_FIELD(SpiritUp), 0, "spirit_up"); break;
    case 46: v.DefineInteger(LCF_FIELD(AgilityUp), 0, "agility_up"); break;
    case 51: v.DefineFixed(LCF_FIELD(UseSkillMessage), "use_skill_message"); break;
    case 53: v.DefineInteger(LCF_FIELD(SkillID), 1, "skill_id"); break;
    case 55: v.DefineInteger(LCF_FIELD(SwitchID), 1, "switch_id"); break;
    case 57: v.DefineByte(LCF_FIELD(UsableOnMap), 1, "usable_on_map"); break;
    case 58: v.DefineByte(LCF_FIELD(UsableInBattle), 0, "usable_in_battle"); break;
    case 61: case 62: TRankArray::Define(v, id, 61, LCF_FIELD(ActorFlags), "actor_flags_count", "actor_flags"); break;
    case 63: case 64: TRankArray::Define(v, id, 63, LCF_FIELD(States), "states_count", "states"); break;
    case 65: case 66: TRankArray::Define(v, id, 65, LCF_FIELD(Attributes), "attributes_count", "attributes"); break;
    case 67: v.DefineInteger(LCF_FIELD(StateChance), 0, "state_chance"); break;
  }
}

// Sets the values given in GetVarData. Uses, AnimationID, SkillID, SwitchID and UsableOnMap become
// 1, HitRate becomes 90, and everything else becomes 0 or empty.
void TLcfItemItem::Clear() {
  Name.clear();
  Description.clear();
  Kind = 0;
  Price = 0;
  Uses = 1;
  AttackBonus = DefenceBonus = SpiritBonus = AgilityBonus = 0;
  TwoHanded = 0;
  SpConsumption = 0;
  HitRate = 90;
  CriticalBonus = 0;
  AnimationID = 1;
  Preemptive = DualAttack = AttackAll = IgnoreEvasion = 0;
  PreventCritical = RaiseEvasion = HalfSpCost = NoTerrainDamage = 0;
  Scope = 0;
  HpPercent = HpPoints = SpPercent = SpPoints = 0;
  OnlyOutsideBattle = OnlyDead = 0;
  MaxHpUp = MaxSpUp = AttackUp = DefenceUp = SpiritUp = AgilityUp = 0;
  UseSkillMessage = 0;
  SkillID = 1;
  SwitchID = 1;
  UsableOnMap = 1;
  UsableInBattle = 0;
  ActorFlags.Clear();
  States.Clear();
  Attributes.Clear();
  StateChance = 0;
}

// All three rank arrays pass through Limit after loading.
void TLcfItemItem::Loaded() {
  ActorFlags.Limit();
  States.Limit();
  Attributes.Limit();
}

void TLcfItemItem::SaveToStream(TMemoryStream& s) {
  // The actor array is written whole; only the state and attribute arrays are trimmed.
  ActorFlags.Limit();
  States.Trim(StateCountForSaving());
  Attributes.Trim(AttributeCountForSaving());
  // The base class writes the record only after all three arrays have been adjusted.
  TCatalogItem::SaveToStream(s);
}

// ---------------------------------------------------------------------------

void TLcfMonsterActItem::GetVarData(int id, TCatalogVarData& v, bool) {
  // Clear sets each field to the value given here: 1 for the id fields, 50 for Rating, and 0 for
  // everything else.
  switch (id) {
    case 1: v.DefineFixed(LCF_FIELD(Kind), "kind"); break;
    case 2: v.DefineFixed(LCF_FIELD(Basic), "basic"); break;
    case 3: v.DefineInteger(LCF_FIELD(SkillID), 1, "skill_id"); break;
    case 4: v.DefineInteger(LCF_FIELD(TransformID), 1, "transform_id"); break;
    case 5: v.DefineFixed(LCF_FIELD(Condition), "condition"); break;
    case 6: v.DefineInteger(LCF_FIELD(ConditionA), 0, "condition_a"); break;
    case 7: v.DefineInteger(LCF_FIELD(ConditionB), 0, "condition_b"); break;
    case 8: v.DefineInteger(LCF_FIELD(ConditionSwitch), 1, "condition_switch"); break;
    case 9: v.DefineByte(LCF_FIELD(SwitchOn), 0, "switch_on"); break;
    case 10: v.DefineInteger(LCF_FIELD(SwitchOnID), 1, "switch_on_id"); break;
    case 11: v.DefineByte(LCF_FIELD(SwitchOff), 0, "switch_off"); break;
    case 12: v.DefineInteger(LCF_FIELD(SwitchOffID), 1, "switch_off_id"); break;
    case 13: v.DefineInteger(LCF_FIELD(Rating), 50, "rating"); break;
  }
}

void TLcfMonsterActItem::Clear() {
  Kind = Basic = Condition = 0;
  SkillID = TransformID = ConditionSwitch = SwitchOnID = SwitchOffID = 1;
  ConditionA = ConditionB = 0;
  SwitchOn = SwitchOff = 0;
  Rating = 50;
}

void TLcfMonsterItem::GetVarData(int id, TCatalogVarData& v, bool) {
  // The rank-array pairs are 31/32 and 33/34. Actions, id 42, is a list field.
  switch (id) {
    case 1: v.DefineString(LCF_FIELD(Name), TOmit::IfEmpty, "name"); break;
    case 2: v.DefineString(LCF_FIELD(PictureName), TOmit::IfEmpty, "picture_name"); break;
    case 3: v.DefineInteger(LCF_FIELD(Hue), 0, "hue"); break;
    case 4: v.DefineInteger(LCF_FIELD(MaxHp), 10, "max_hp"); break;
    case 5: v.DefineInteger(LCF_FIELD(MaxSp), 10, "max_sp"); break;
    case 6: v.DefineInteger(LCF_FIELD(Attack), 10, "attack"); break;
    case 7: v.DefineInteger(LCF_FIELD(Defence), 10, "defence"); break;
    case 8: v.DefineInteger(LCF_FIELD(Spirit), 10, "spirit"); break;
    case 9: v.DefineInteger(LCF_FIELD(Agility), 10, "agility"); break;
    case 10: v.DefineByte(LCF_FIELD(Translucent), 0, "translucent"); break;
    case 11: v.DefineInteger(LCF_FIELD(Exp), 0, "exp"); break;
    case 12: v.DefineInteger(LCF_FIELD(Gold), 0, "gold"); break;
    case 13: v.DefineInteger(LCF_FIELD(DropItem), 0, "drop_item"); break;
    case 14: v.DefineInteger(LCF_FIELD(DropChance), 100, "drop_chance"); break;
    case 21: v.DefineByte(LCF_FIELD(CanCritical), 0, "can_critical"); break;
    case 22: v.DefineInteger(LCF_FIELD(CriticalFrequency), 30, "critical_frequency"); break;
    case 26: v.DefineByte(LCF_FIELD(MissOften), 0, "miss_often"); break;
    case 28: v.DefineByte(LCF_FIELD(Unused), 0, "unused"); break;
    case 31: case 32: TRankArray::Define(v, id, 31, LCF_FIELD(StateRanks), "state_ranks_count", "state_ranks"); break;
    case 33: case 34:
      TRankArray::Define(v, id, 33, LCF_FIELD(AttributeRanks), "attribute_ranks_count", "attribute_ranks");
      break;
    case 42: v.DefineList(LCF_FIELD(Actions), "actions"); break;
  }
}

// Every stat gets 10 and DropChance gets 100, as in GetVarData.
void TLcfMonsterItem::Clear() {
  Name.clear();
  PictureName.clear();
  Hue = 0;
  MaxHp = MaxSp = Attack = Defence = Spirit = Agility = 10;
  Translucent = 0;
  Exp = Gold = DropItem = 0;
  DropChance = 100;
  CanCritical = 0;
  CriticalFrequency = 30;
  MissOften = 0;
  Unused = 0;
  StateRanks.Clear();
  AttributeRanks.Clear();
  Actions.Clear();
  // Obtain(1) is called on the emptied list, the same step TLcfMonGroupItem::Clear takes for
  // Pages.
  Actions.Obtain(1);
}

void TLcfMonsterItem::Loaded() {
  StateRanks.Limit();
  AttributeRanks.Limit();
}

// Trims the arrays like the player and skill records do, before the base class writes.
void TLcfMonsterItem::SaveToStream(TMemoryStream& s) {
  StateRanks.Trim(StateCountForSaving());
  AttributeRanks.Trim(AttributeCountForSaving());
  TCatalogItem::SaveToStream(s);
}

// ---------------------------------------------------------------------------

void TLcfMonGroupMonsterItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    // MonsterID gets 1, and X, Y and Hidden get 0, matching Clear.
    case 1: v.DefineInteger(LCF_FIELD(MonsterID), 1, "monster_id"); break;
    case 2: v.DefineInteger(LCF_FIELD(X), 0, "x"); break;
    case 3: v.DefineInteger(LCF_FIELD(Y), 0, "y"); break;
    case 4: v.DefineByte(LCF_FIELD(Hidden), 0, "hidden"); break;
  }
}

void TLcfMonGroupMonsterItem::Clear() {
  MonsterID = 1;
  X = Y = 0;
  Hidden = 0;
}

void TLcfBattleEventTrigger::GetVarData(int id, TCatalogVarData& v, bool) {
  // The ...Max ids get 100, and the switch, variable and actor ids get 1, matching Clear.
  switch (id) {
    case 1: v.DefineFixed(LCF_FIELD(Flags), "flags"); break;
    case 2: v.DefineInteger(LCF_FIELD(SwitchA), 1, "switch_a"); break;
    case 3: v.DefineInteger(LCF_FIELD(SwitchB), 1, "switch_b"); break;
    case 4: v.DefineInteger(LCF_FIELD(VariableID), 1, "variable_id"); break;
    case 5: v.DefineInteger(LCF_FIELD(VariableMin), 0, "variable_min"); break;
    case 6: v.DefineInteger(LCF_FIELD(TurnA), 0, "turn_a"); break;
    case 7: v.DefineInteger(LCF_FIELD(TurnB), 0, "turn_b"); break;
    case 8: v.DefineInteger(LCF_FIELD(ExhaustionMin), 0, "exhaustion_min"); break;
    case 9: v.DefineInteger(LCF_FIELD(ExhaustionMax), 100, "exhaustion_max"); break;
    case 10: v.DefineInteger(LCF_FIELD(EnemyIndex), 0, "enemy_index"); break;
    case 11: v.DefineInteger(LCF_FIELD(EnemyHpMin), 0, "enemy_hp_min"); break;
    case 12: v.DefineInteger(LCF_FIELD(EnemyHpMax), 100, "enemy_hp_max"); break;
    case 13: v.DefineInteger(LCF_FIELD(ActorID), 1, "actor_id"); break;
    case 14: v.DefineInteger(LCF_FIELD(ActorHpMin), 0, "actor_hp_min"); break;
    case 15: v.DefineInteger(LCF_FIELD(ActorHpMax), 100, "actor_hp_max"); break;
  }
}

void TLcfBattleEventTrigger::Clear() {
  Flags = 0;
  SwitchA = SwitchB = VariableID = ActorID = 1;
  VariableMin = TurnA = TurnB = ExhaustionMin = EnemyIndex = EnemyHpMin = ActorHpMin = 0;
  ExhaustionMax = EnemyHpMax = ActorHpMax = 100;
}

void TLcfBattleEventPageItem::GetVarData(int id, TCatalogVarData& v, bool) {
  // Id 2 is the nested trigger record. Every other id is passed to DefineScript together with 11.
  if (id == 2)
    v.DefineRecord(LCF_FIELD(Trigger), "trigger");
  else
    DefineScript(id, 11, v);
}

void TLcfMonGroupItem::GetVarData(int id, TCatalogVarData& v, bool) {
  // Ids 4 and 5 form one rank-array pair for TerrainFlags. Members (2) and Pages (11) are list
  // fields.
  switch (id) {
    case 1: v.DefineString(LCF_FIELD(Name), TOmit::IfEmpty, "name"); break;
    case 2: v.DefineList(LCF_FIELD(Members), "members"); break;
    case 4: case 5:
      TRankArray::Define(v, id, 4, LCF_FIELD(TerrainFlags), "terrain_flags_count", "terrain_flags");
      break;
    case 11: v.DefineList(LCF_FIELD(Pages), "pages"); break;
  }
}

void TLcfMonGroupItem::Clear() {
  Name.clear();
  Members.Clear();
  TerrainFlags.Clear();
  Pages.Clear();
  // As in TLcfMonsterItem::Clear, Obtain(1) follows the emptied list.
  Pages.Obtain(1);
}

}  // namespace data
