#include "data/battler.h"

#include <climits>

#include "data/database.h"

namespace data {

int StateCountForSaving() {
  const TLcfDataBase* db = SavingDataBase();
  return db ? db->Status.Count() : INT_MAX;
}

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
constexpr uint16_t kAttackDefenceCurve[50] = {15, 16, 18, 19, 20, 22, 23, 25, 26, 28, 30, 31, 33,
                                              35, 37, 38, 40, 42, 44, 47, 49, 51, 53, 55, 58, 60,
                                              63, 65, 68, 71, 74, 77, 80, 83, 86, 89, 93, 96, 100,
                                              103, 107, 111, 115, 119, 124, 128, 133, 138, 143, 150};
constexpr uint16_t kSpiritAgilityCurve[50] = {20,  22,  25,  28,  31,  34,  37,  40,  43,  46,  50,  53,  57,
                                              61,  64,  68,  72,  76,  81,  85,  89,  94,  98,  103, 108, 113,
                                              119, 124, 129, 135, 141, 147, 153, 160, 166, 173, 180, 187, 194,
                                              202, 210, 218, 227, 236, 245, 254, 264, 274, 284, 300};

}  // namespace

void TLcfPlayerLearningItem::GetVarData(int id, TCatalogVarData& v, bool) {
  if (id == 1) v.DefineInteger(&Level, 1, "level");
  if (id == 2) v.DefineInteger(&SkillID, 1, "skill");
}

// ---------------------------------------------------------------------------

void TLcfPlayerItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineString(&Name, TOmit::IfEmpty, "name"); break;
    case 2: v.DefineString(&Title, TOmit::IfEmpty, "title"); break;
    case 3: v.DefineString(&SpriteName, TOmit::IfEmpty, "character_name"); break;
    case 4: v.DefineInteger(&SpriteIndex, 0, "character_index"); break;
    case 5: v.DefineByte(&SpriteTranslucent, 0, "transparent"); break;
    case 7: v.DefineInteger(&InitialLevel, 1, "initial_level"); break;
    case 8: v.DefineInteger(&MaxLevel, 50, "final_level"); break;
    case 9: v.DefineByte(&CanCritical, 1, "critical_hit"); break;
    case 10: v.DefineInteger(&CriticalFrequency, 30, "critical_hit_chance"); break;
    case 15: v.DefineString(&FaceName, TOmit::IfEmpty, "face_name"); break;
    case 16: v.DefineInteger(&FaceIndex, 0, "face_index"); break;
    case 21: v.DefineByte(&TwoWeapons, 0, "two_weapon"); break;
    case 22: v.DefineByte(&FixedEquipment, 0, "lock_equipment"); break;
    case 23: v.DefineByte(&AutoBattle, 0, "auto_battle"); break;
    case 24: v.DefineByte(&StrongDefence, 0, "super_guard"); break;
    case 31: v.DefineFixed(Curves.data(), sizeof Curves, "parameters", TBlockView::U16); break;
    case 41: v.DefineInteger(&ExpBase, 30, "exp_base"); break;
    case 42: v.DefineInteger(&ExpGrowth, 30, "exp_inflation"); break;
    case 43: v.DefineInteger(&ExpCorrection, 0, "exp_correction"); break;
    case 51: v.DefineFixed(Equipment.data(), sizeof Equipment, "initial_equipment", TBlockView::U16); break;
    case 56: v.DefineInteger(&UnarmedAnimation, 1, "unarmed_animation"); break;
    case 63: v.DefineList(&Learning, "skills"); break;
    case 66: v.DefineByte(&HasSkillName, 0, "rename_skill"); break;
    case 67: v.DefineString(&SkillName, TOmit::IfEmpty, "skill_name"); break;
    case 71: case 72: StateRanks.Define(v, id, 71, "state_ranks_size", "state_ranks"); break;
    case 73: case 74: AttributeRanks.Define(v, id, 73, "attribute_ranks_size", "attribute_ranks"); break;
  }
}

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
  const uint16_t* tables[6] = {kHpSpCurve, kHpSpCurve, kAttackDefenceCurve, kAttackDefenceCurve, kSpiritAgilityCurve, kSpiritAgilityCurve};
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

void TLcfPlayerItem::Loaded() {
  StateRanks.Limit();
  AttributeRanks.Limit();
}

void TLcfPlayerItem::SaveToStream(TMemoryStream& s) {
  StateRanks.Trim(StateCountForSaving());
  AttributeRanks.Trim(AttributeCountForSaving());
  TCatalogItem::SaveToStream(s);
}

int TLcfPlayerItem::Curve(int parameter, int level) const {
  if (parameter < 0 || parameter > 5 || level < 1 || level > 50) return 0;
  return Curves[static_cast<size_t>(parameter * 50 + level - 1)];
}

void TLcfPlayerItem::SetCurve(int parameter, int level, int value) {
  if (parameter < 0 || parameter > 5 || level < 1 || level > 50) return;
  Curves[static_cast<size_t>(parameter * 50 + level - 1)] = static_cast<uint16_t>(value);
}

// ---------------------------------------------------------------------------

void TLcfSkillItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineString(&Name, TOmit::IfEmpty, "name"); break;
    case 2: v.DefineString(&Description, TOmit::IfEmpty, "description"); break;
    case 3: v.DefineString(&Message1, TOmit::IfEmpty, "using_message1"); break;
    case 4: v.DefineString(&Message2, TOmit::IfEmpty, "using_message2"); break;
    case 7: v.DefineInteger(&FailureMessage, 0, "failure_message"); break;
    case 8: v.DefineFixed(&Kind, 1, "type"); break;
    case 11: v.DefineInteger(&SpCost, 0, "sp_cost"); break;
    case 12: v.DefineFixed(&Scope, 1, "scope"); break;
    case 13: v.DefineInteger(&SwitchID, 1, "switch_id"); break;
    case 14: v.DefineInteger(&AnimationID, 1, "animation_id"); break;
    case 16: v.DefineRecord(&Sound, "sound_effect"); break;
    case 18: v.DefineByte(&UsableOnMap, 1, "occasion_field"); break;
    case 19: v.DefineByte(&UsableInBattle, 0, "occasion_battle"); break;
    case 21: v.DefineInteger(&AttackInfluence, 0, "physical_rate"); break;
    case 22: v.DefineInteger(&SpiritInfluence, 3, "magical_rate"); break;
    case 23: v.DefineInteger(&Variance, 4, "variance"); break;
    case 24: v.DefineInteger(&BaseEffect, 0, "power"); break;
    case 25: v.DefineInteger(&SuccessRate, 100, "hit"); break;
    case 31: v.DefineByte(&AffectHp, 0, "affect_hp"); break;
    case 32: v.DefineByte(&AffectSp, 0, "affect_sp"); break;
    case 33: v.DefineByte(&AffectAttack, 0, "affect_attack"); break;
    case 34: v.DefineByte(&AffectDefence, 0, "affect_defense"); break;
    case 35: v.DefineByte(&AffectSpirit, 0, "affect_spirit"); break;
    case 36: v.DefineByte(&AffectAgility, 0, "affect_agility"); break;
    case 37: v.DefineByte(&Absorb, 0, "absorb_damage"); break;
    case 38: v.DefineByte(&IgnoreDefence, 0, "ignore_defense"); break;
    case 41: case 42: States.Define(v, id, 41, "state_effects_size", "state_effects"); break;
    case 43: case 44: Attributes.Define(v, id, 43, "attribute_effects_size", "attribute_effects"); break;
    case 45: v.DefineByte(&AffectResistance, 0, "affect_attr_defence"); break;
  }
}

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

void TLcfSkillItem::Loaded() {
  States.Limit();
  Attributes.Limit();
}

void TLcfSkillItem::SaveToStream(TMemoryStream& s) {
  States.Trim(StateCountForSaving());
  Attributes.Trim(AttributeCountForSaving());
  TCatalogItem::SaveToStream(s);
}

// ---------------------------------------------------------------------------

void TLcfItemItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineString(&Name, TOmit::IfEmpty, "name"); break;
    case 2: v.DefineString(&Description, TOmit::IfEmpty, "description"); break;
    case 3: v.DefineFixed(&Kind, 1, "type"); break;
    case 5: v.DefineInteger(&Price, 0, "price"); break;
    case 6: v.DefineInteger(&Uses, 1, "uses"); break;
    case 11: v.DefineInteger(&AttackBonus, 0, "atk_points1"); break;
    case 12: v.DefineInteger(&DefenceBonus, 0, "def_points1"); break;
    case 13: v.DefineInteger(&SpiritBonus, 0, "spi_points1"); break;
    case 14: v.DefineInteger(&AgilityBonus, 0, "agi_points1"); break;
    case 15: v.DefineFixed(&TwoHanded, 1, "two_handed"); break;
    case 16: v.DefineInteger(&SpConsumption, 0, "sp_cost"); break;
    case 17: v.DefineInteger(&HitRate, 90, "hit"); break;
    case 18: v.DefineInteger(&CriticalBonus, 0, "critical_hit"); break;
    case 20: v.DefineInteger(&AnimationID, 1, "animation_id"); break;
    case 21: v.DefineByte(&Preemptive, 0, "preemptive"); break;
    case 22: v.DefineByte(&DualAttack, 0, "dual_attack"); break;
    case 23: v.DefineByte(&AttackAll, 0, "attack_all"); break;
    case 24: v.DefineByte(&IgnoreEvasion, 0, "ignore_evasion"); break;
    case 25: v.DefineByte(&PreventCritical, 0, "prevent_critical"); break;
    case 26: v.DefineByte(&RaiseEvasion, 0, "raise_evasion"); break;
    case 27: v.DefineByte(&HalfSpCost, 0, "half_sp_cost"); break;
    case 28: v.DefineByte(&NoTerrainDamage, 0, "no_terrain_damage"); break;
    case 31: v.DefineFixed(&Scope, 1, "entire_party"); break;
    case 32: v.DefineInteger(&HpPercent, 0, "recover_hp_rate"); break;
    case 33: v.DefineInteger(&HpPoints, 0, "recover_hp"); break;
    case 34: v.DefineInteger(&SpPercent, 0, "recover_sp_rate"); break;
    case 35: v.DefineInteger(&SpPoints, 0, "recover_sp"); break;
    case 37: v.DefineByte(&OnlyOutsideBattle, 0, "occasion_field1"); break;
    case 38: v.DefineByte(&OnlyDead, 0, "ko_only"); break;
    case 41: v.DefineInteger(&MaxHpUp, 0, "max_hp_points"); break;
    case 42: v.DefineInteger(&MaxSpUp, 0, "max_sp_points"); break;
    case 43: v.DefineInteger(&AttackUp, 0, "atk_points2"); break;
    case 44: v.DefineInteger(&DefenceUp, 0, "def_points2"); break;
    case 45: v.DefineInteger(&SpiritUp, 0, "spi_points2"); break;
    case 46: v.DefineInteger(&AgilityUp, 0, "agi_points2"); break;
    case 51: v.DefineFixed(&UseSkillMessage, 1, "using_message"); break;
    case 53: v.DefineInteger(&SkillID, 1, "skill_id"); break;
    case 55: v.DefineInteger(&SwitchID, 1, "switch_id"); break;
    case 57: v.DefineByte(&UsableOnMap, 1, "occasion_field2"); break;
    case 58: v.DefineByte(&UsableInBattle, 0, "occasion_battle"); break;
    case 61: case 62: ActorFlags.Define(v, id, 61, "actor_set_size", "actor_set"); break;
    case 63: case 64: States.Define(v, id, 63, "state_set_size", "state_set"); break;
    case 65: case 66: Attributes.Define(v, id, 65, "attribute_set_size", "attribute_set"); break;
    case 67: v.DefineInteger(&StateChance, 0, "state_chance"); break;
  }
}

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
  TCatalogItem::SaveToStream(s);
}

// ---------------------------------------------------------------------------

void TLcfMonsterActItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineFixed(&Kind, 1, "kind"); break;
    case 2: v.DefineFixed(&Basic, 1, "basic"); break;
    case 3: v.DefineInteger(&SkillID, 1, "skill_id"); break;
    case 4: v.DefineInteger(&TransformID, 1, "enemy_id"); break;
    case 5: v.DefineFixed(&Condition, 1, "condition_type"); break;
    case 6: v.DefineInteger(&ConditionA, 0, "condition_param1"); break;
    case 7: v.DefineInteger(&ConditionB, 0, "condition_param2"); break;
    case 8: v.DefineInteger(&ConditionSwitch, 1, "switch_id"); break;
    case 9: v.DefineByte(&SwitchOn, 0, "switch_on"); break;
    case 10: v.DefineInteger(&SwitchOnID, 1, "switch_on_id"); break;
    case 11: v.DefineByte(&SwitchOff, 0, "switch_off"); break;
    case 12: v.DefineInteger(&SwitchOffID, 1, "switch_off_id"); break;
    case 13: v.DefineInteger(&Rating, 50, "rating"); break;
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
  switch (id) {
    case 1: v.DefineString(&Name, TOmit::IfEmpty, "name"); break;
    case 2: v.DefineString(&PictureName, TOmit::IfEmpty, "battler_name"); break;
    case 3: v.DefineInteger(&Hue, 0, "battler_hue"); break;
    case 4: v.DefineInteger(&MaxHp, 10, "max_hp"); break;
    case 5: v.DefineInteger(&MaxSp, 10, "max_sp"); break;
    case 6: v.DefineInteger(&Attack, 10, "attack"); break;
    case 7: v.DefineInteger(&Defence, 10, "defense"); break;
    case 8: v.DefineInteger(&Spirit, 10, "spirit"); break;
    case 9: v.DefineInteger(&Agility, 10, "agility"); break;
    case 10: v.DefineByte(&Translucent, 0, "transparent"); break;
    case 11: v.DefineInteger(&Exp, 0, "exp"); break;
    case 12: v.DefineInteger(&Gold, 0, "gold"); break;
    case 13: v.DefineInteger(&DropItem, 0, "drop_id"); break;
    case 14: v.DefineInteger(&DropChance, 100, "drop_prob"); break;
    case 21: v.DefineByte(&CanCritical, 0, "critical_hit"); break;
    case 22: v.DefineInteger(&CriticalFrequency, 30, "critical_hit_chance"); break;
    case 26: v.DefineByte(&MissOften, 0, "miss"); break;
    case 28: v.DefineByte(&Unused28, 0, "levitate"); break;
    case 31: case 32: StateRanks.Define(v, id, 31, "state_ranks_size", "state_ranks"); break;
    case 33: case 34: AttributeRanks.Define(v, id, 33, "attribute_ranks_size", "attribute_ranks"); break;
    case 42: v.DefineList(&Actions, "actions"); break;
  }
}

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
  Unused28 = 0;
  StateRanks.Clear();
  AttributeRanks.Clear();
  Actions.Clear();
  Actions.Obtain(1);
}

void TLcfMonsterItem::Loaded() {
  StateRanks.Limit();
  AttributeRanks.Limit();
}

void TLcfMonsterItem::SaveToStream(TMemoryStream& s) {
  StateRanks.Trim(StateCountForSaving());
  AttributeRanks.Trim(AttributeCountForSaving());
  TCatalogItem::SaveToStream(s);
}

// ---------------------------------------------------------------------------

void TLcfMonGroupMonsterItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineInteger(&MonsterID, 1, "enemy_id"); break;
    case 2: v.DefineInteger(&X, 0, "x"); break;
    case 3: v.DefineInteger(&Y, 0, "y"); break;
    case 4: v.DefineByte(&Hidden, 0, "invisible"); break;
  }
}

void TLcfMonGroupMonsterItem::Clear() {
  MonsterID = 1;
  X = Y = 0;
  Hidden = 0;
}

void TLcfBattleEventTrigger::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineFixed(&Flags, 1, "flags"); break;
    case 2: v.DefineInteger(&SwitchA, 1, "switch_a_id"); break;
    case 3: v.DefineInteger(&SwitchB, 1, "switch_b_id"); break;
    case 4: v.DefineInteger(&VariableID, 1, "variable_id"); break;
    case 5: v.DefineInteger(&VariableMin, 0, "variable_value"); break;
    case 6: v.DefineInteger(&TurnA, 0, "turn_a"); break;
    case 7: v.DefineInteger(&TurnB, 0, "turn_b"); break;
    case 8: v.DefineInteger(&ExhaustionMin, 0, "fatigue_min"); break;
    case 9: v.DefineInteger(&ExhaustionMax, 100, "fatigue_max"); break;
    case 10: v.DefineInteger(&EnemyIndex, 0, "enemy_id"); break;
    case 11: v.DefineInteger(&EnemyHpMin, 0, "enemy_hp_min"); break;
    case 12: v.DefineInteger(&EnemyHpMax, 100, "enemy_hp_max"); break;
    case 13: v.DefineInteger(&ActorID, 1, "actor_id"); break;
    case 14: v.DefineInteger(&ActorHpMin, 0, "actor_hp_min"); break;
    case 15: v.DefineInteger(&ActorHpMax, 100, "actor_hp_max"); break;
  }
}

void TLcfBattleEventTrigger::Clear() {
  Flags = 0;
  SwitchA = SwitchB = VariableID = ActorID = 1;
  VariableMin = TurnA = TurnB = ExhaustionMin = EnemyIndex = EnemyHpMin = ActorHpMin = 0;
  ExhaustionMax = EnemyHpMax = ActorHpMax = 100;
}

void TLcfBattleEventPageItem::GetVarData(int id, TCatalogVarData& v, bool) {
  if (id == 2)
    v.DefineRecord(&Trigger, "condition");
  else
    DefineScript(id, 11, v);
}

void TLcfMonGroupItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineString(&Name, TOmit::IfEmpty, "name"); break;
    case 2: v.DefineList(&Members, "members"); break;
    case 4: case 5: TerrainFlags.Define(v, id, 4, "terrain_set_size", "terrain_set"); break;
    case 11: v.DefineList(&Pages, "pages"); break;
  }
}

void TLcfMonGroupItem::Clear() {
  Name.clear();
  Members.Clear();
  TerrainFlags.Clear();
  Pages.Clear();
  Pages.Obtain(1);
}

}  // namespace data
