// The combatants and their means: actors, skills, items, enemies, and troops
// with their battle event pages.
#pragma once

#include <array>

#include "data/catalog.h"
#include "data/error_message.h"
#include "data/event.h"
#include "data/rank_array.h"
#include "data/sound.h"

namespace data {

/// The number of states and attributes that rank arrays are trimmed to when
/// saving: those of the database being saved (or the process-wide one);
/// without a database only trailing defaults are trimmed.
int StateCountForSaving();
int AttributeCountForSaving();

/// One skill an actor learns at a level.
class TLcfPlayerLearningItem : public TCatalogItem {
 public:
  // LoadFromStream calls Clear before it reads any chunk, so a field whose chunk is missing from
  // the stream keeps the value Clear sets here. Those values match the member initializers, so a
  // freshly built record and a reloaded one start out the same.
  explicit TLcfPlayerLearningItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override {
    Level = 1;
    SkillID = 1;
  }
  int32_t Level = 1;
  int32_t SkillID = 1;
};
// A catalog of learning entries. Because TCatalog::Obtain inserts by ID, the entries stay sorted
// by ID after loading.
class TLcfPlayerLearning : public TCatalogOf<TLcfPlayerLearningItem> {
 public:
  TLcfPlayerLearning() : TCatalogOf(msg::InvalidSkill) {}
};

/// An actor.
class TLcfPlayerItem : public TCatalogItem {
 public:
  explicit TLcfPlayerItem(int id) : TCatalogItem(id) { Clear(); }
  // Maps chunk ids to the fields below. LoadChunks calls it with reading true for each chunk it
  // reads, and SaveChunks calls it with reading false for each id it saves.
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;
  void SaveToStream(TMemoryStream& s) override;

  /// Parameter p (0 max HP, 1 max SP, 2 attack, 3 defence, 4 spirit, 5 agility) at level 1..50; 0 otherwise.
  int Curve(int parameter, int level) const;
  // Curves holds 300 entries, which matches six parameters times levels 1..50 as described for
  // Curve.
  void SetCurve(int parameter, int level, int value);
  /// Initial equipment of slot 0..4; 0 for other slots.
  int InitialEquipment(int slot) const { return slot >= 0 && slot < 5 ? Equipment[static_cast<size_t>(slot)] : 0; }
  int StateRank(int stateId) const { return StateRanks.Get(stateId); }
  int AttributeRank(int attributeId) const { return AttributeRanks.Get(attributeId); }

  std::string Title;
  std::string SpriteName;
  int32_t SpriteIndex = 0;
  uint8_t SpriteTranslucent = 0;
  int32_t InitialLevel = 1;
  int32_t MaxLevel = 50;
  uint8_t CanCritical = 1;
  int32_t CriticalFrequency = 30;
  std::string FaceName;
  int32_t FaceIndex = 0;
  uint8_t TwoWeapons = 0;
  uint8_t FixedEquipment = 0;
  uint8_t AutoBattle = 0;
  uint8_t StrongDefence = 0;
  // Sized for six parameters over fifty levels and read through Curve and SetCurve rather than by
  // index.
  std::array<uint16_t, 300> Curves{};
  int32_t ExpBase = 30;
  int32_t ExpGrowth = 30;
  int32_t ExpCorrection = 0;
  // Five slots, matching the 0..4 range that InitialEquipment accepts and that
  // TLcfItemItem::EquipSlot returns.
  std::array<uint16_t, 5> Equipment{};
  int32_t UnarmedAnimation = 1;
  // A nested catalog. When it is loaded or saved, it is handled as one list chunk of the actor
  // record.
  TLcfPlayerLearning Learning;
  uint8_t HasSkillName = 0;
  std::string SkillName;
  TRankArray StateRanks{2};
  TRankArray AttributeRanks{2};

 protected:
  // LoadFromStream calls this after all chunks are read and before it returns, so it sees the
  // fully loaded record.
  void Loaded() override;
};
class TLcfPlayer : public TCatalogOf<TLcfPlayerItem> {
 public:
  TLcfPlayer() : TCatalogOf(msg::InvalidPlayer) {}
};

class TLcfSkillItem : public TCatalogItem {
 public:
  explicit TLcfSkillItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;
  void SaveToStream(TMemoryStream& s) override;

  // True when the rank array holds a nonzero entry for the id. A zero entry and an unset one both
  // give false.
  bool HasState(int stateId) const { return States.Get(stateId) != 0; }
  bool HasAttribute(int attributeId) const { return Attributes.Get(attributeId) != 0; }

  std::string Description;
  std::string Message1;
  std::string Message2;
  int32_t FailureMessage = 0;
  uint8_t Kind = 0;  ///< 0 normal, 1 teleport, 2 escape, 3 switch
  int32_t SpCost = 0;
  uint8_t Scope = 0;  ///< 0 one enemy, 1 all enemies, 2 the user, 3 one ally, 4 all allies
  int32_t SwitchID = 1;
  int32_t AnimationID = 1;
  TLcfSound Sound;
  uint8_t UsableOnMap = 1;
  uint8_t UsableInBattle = 0;
  int32_t AttackInfluence = 0;
  int32_t SpiritInfluence = 3;
  int32_t Variance = 4;
  int32_t BaseEffect = 0;
  int32_t SuccessRate = 100;
  uint8_t AffectHp = 0, AffectSp = 0, AffectAttack = 0, AffectDefence = 0, AffectSpirit = 0, AffectAgility = 0;
  uint8_t Absorb = 0;
  uint8_t IgnoreDefence = 0;
  TRankArray States{0};
  TRankArray Attributes{0};
  uint8_t AffectResistance = 0;

 protected:
  // Runs after loading, the same way as the actor's Loaded.
  void Loaded() override;
};
class TLcfSkill : public TCatalogOf<TLcfSkillItem> {
 public:
  TLcfSkill() : TCatalogOf(msg::InvalidSkill) {}
};

class TLcfItemItem : public TCatalogItem {
 public:
  // The order matters: EquipSlot subtracts 1 from kWeapon..kAccessory, and IsArmour takes
  // kShield..kAccessory. For example, kHelmet is 4, so its slot is 3, and kMedicine is 6, so its
  // slot is -1.
  enum : uint8_t { kOrdinary, kWeapon, kShield, kArmour, kHelmet, kAccessory, kMedicine, kBook, kSeed, kSpecial, kSwitch };

  explicit TLcfItemItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;
  void SaveToStream(TMemoryStream& s) override;

  bool UsableBy(int actorId) const { return ActorFlags.Get(actorId) != 0; }
  bool HasState(int stateId) const { return States.Get(stateId) != 0; }
  bool HasAttribute(int attributeId) const { return Attributes.Get(attributeId) != 0; }
  /// 0..4 for weapons, shields, armour, helmets and accessories; -1 otherwise.
  int EquipSlot() const { return Kind >= kWeapon && Kind <= kAccessory ? Kind - 1 : -1; }
  bool IsWeapon() const { return Kind == kWeapon; }
  bool IsArmour() const { return Kind >= kShield && Kind <= kAccessory; }
  // Only a weapon whose TwoHanded byte is exactly 1 counts. Any other nonzero value, or a
  // two-handed flag on armour, gives false.
  bool IsTwoHanded() const { return IsWeapon() && TwoHanded == 1; }

  std::string Description;
  uint8_t Kind = 0;
  int32_t Price = 0;
  int32_t Uses = 1;
  int32_t AttackBonus = 0, DefenceBonus = 0, SpiritBonus = 0, AgilityBonus = 0;
  uint8_t TwoHanded = 0;
  int32_t SpConsumption = 0;
  int32_t HitRate = 90;
  int32_t CriticalBonus = 0;
  int32_t AnimationID = 1;
  uint8_t Preemptive = 0, DualAttack = 0, AttackAll = 0, IgnoreEvasion = 0;
  uint8_t PreventCritical = 0, RaiseEvasion = 0, HalfSpCost = 0, NoTerrainDamage = 0;
  uint8_t Scope = 0;
  int32_t HpPercent = 0, HpPoints = 0, SpPercent = 0, SpPoints = 0;
  uint8_t OnlyOutsideBattle = 0;
  uint8_t OnlyDead = 0;
  int32_t MaxHpUp = 0, MaxSpUp = 0, AttackUp = 0, DefenceUp = 0, SpiritUp = 0, AgilityUp = 0;
  uint8_t UseSkillMessage = 0;
  int32_t SkillID = 1;
  int32_t SwitchID = 1;
  uint8_t UsableOnMap = 1;
  uint8_t UsableInBattle = 0;
  // Looked up per actor id by UsableBy, where a nonzero entry allows use.
  TRankArray ActorFlags{1};
  TRankArray States{0};
  TRankArray Attributes{0};
  int32_t StateChance = 0;

 protected:
  void Loaded() override;
};
class TLcfItem : public TCatalogOf<TLcfItemItem> {
 public:
  TLcfItem() : TCatalogOf(msg::InvalidItem) {}
};

/// One possible action of an enemy.
class TLcfMonsterActItem : public TCatalogItem {
 public:
  explicit TLcfMonsterActItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;

  uint8_t Kind = 0;   ///< 0 basic, 1 skill, 2 transform
  uint8_t Basic = 0;  ///< 0 attack ... 7 do nothing
  int32_t SkillID = 1;
  int32_t TransformID = 1;
  uint8_t Condition = 0;
  int32_t ConditionA = 0, ConditionB = 0;
  int32_t ConditionSwitch = 1;
  uint8_t SwitchOn = 0;
  int32_t SwitchOnID = 1;
  uint8_t SwitchOff = 0;
  int32_t SwitchOffID = 1;
  // The action's rating, which defaults to 50.
  int32_t Rating = 50;
};
class TLcfMonsterAct : public TCatalogOf<TLcfMonsterActItem> {
 public:
  TLcfMonsterAct() : TCatalogOf(msg::InvalidMonster) {}
};

// An enemy record with its stats, rewards, rank arrays and a nested catalog of actions.
class TLcfMonsterItem : public TCatalogItem {
 public:
  explicit TLcfMonsterItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;
  void SaveToStream(TMemoryStream& s) override;

  int StateRank(int stateId) const { return StateRanks.Get(stateId); }
  int AttributeRank(int attributeId) const { return AttributeRanks.Get(attributeId); }

  std::string PictureName;
  int32_t Hue = 0;
  int32_t MaxHp = 10, MaxSp = 10, Attack = 10, Defence = 10, Spirit = 10, Agility = 10;
  uint8_t Translucent = 0;
  int32_t Exp = 0;
  int32_t Gold = 0;
  int32_t DropItem = 0;
  int32_t DropChance = 100;
  uint8_t CanCritical = 0;
  int32_t CriticalFrequency = 30;
  uint8_t MissOften = 0;
  uint8_t Unused = 0;  ///< chunk 28; kept, not used
  TRankArray StateRanks{1};
  TRankArray AttributeRanks{2};
  // The enemy's possible actions, saved as one list chunk inside the enemy record.
  TLcfMonsterAct Actions;

 protected:
  // Runs once the enemy's chunks have been read.
  void Loaded() override;
};
class TLcfMonster : public TCatalogOf<TLcfMonsterItem> {
 public:
  TLcfMonster() : TCatalogOf(msg::InvalidMonster) {}
};

// A placement of one enemy in a troop: which enemy, where, and whether it starts hidden.
class TLcfMonGroupMonsterItem : public TCatalogItem {
 public:
  explicit TLcfMonGroupMonsterItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;
  int32_t MonsterID = 1;
  int32_t X = 0, Y = 0;
  uint8_t Hidden = 0;
};
class TLcfMonGroupMonster : public TCatalogOf<TLcfMonGroupMonsterItem> {
 public:
  TLcfMonGroupMonster() : TCatalogOf(msg::InvalidMonster) {}
};

/// When a battle event page runs.
class TLcfBattleEventTrigger : public TCatalogBaseItem {
 public:
  // Clears at construction, so the trigger holds the same values as after any later Clear.
  TLcfBattleEventTrigger() { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;

  // Bit flags that can be combined in Flags. For example, kSwitchA | kTurn is 1 + 8 = 9, which
  // means both the switch and the turn condition are set.
  enum : uint8_t { kSwitchA = 1, kSwitchB = 2, kVariable = 4, kTurn = 8, kExhaustion = 16, kEnemyHp = 32, kActorHp = 64 };
  uint8_t Flags = 0;
  int32_t SwitchA = 1, SwitchB = 1;
  int32_t VariableID = 1, VariableMin = 0;
  int32_t TurnA = 0, TurnB = 0;
  int32_t ExhaustionMin = 0, ExhaustionMax = 100;
  int32_t EnemyIndex = 0, EnemyHpMin = 0, EnemyHpMax = 100;
  int32_t ActorID = 1, ActorHpMin = 0, ActorHpMax = 100;
};

// A battle event page: the base page content plus its trigger.
class TLcfBattleEventPageItem : public TLcfBaseEventPageItem {
 public:
  explicit TLcfBattleEventPageItem(int id) : TLcfBaseEventPageItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  // The base Clear does not reach Trigger, so the trigger is cleared here as well. Without this, a
  // reloaded page would keep the old trigger's fields wherever their chunks are absent.
  void Clear() override {
    TLcfBaseEventPageItem::Clear();
    Trigger.Clear();
  }
  TLcfBattleEventTrigger Trigger;
};
class TLcfBattleEventPage : public TCatalogOf<TLcfBattleEventPageItem> {
 public:
  TLcfBattleEventPage() : TCatalogOf(msg::InvalidEventPage) {}
};

// A troop, made up of the placed enemies, the terrains it may appear on, and its battle event
// pages.
class TLcfMonGroupItem : public TCatalogItem {
 public:
  explicit TLcfMonGroupItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;

  bool AllowsTerrain(int terrainId) const { return TerrainFlags.Get(terrainId) != 0; }

  TLcfMonGroupMonster Members;
  TRankArray TerrainFlags{1};
  TLcfBattleEventPage Pages;

 protected:
  // Runs after loading, so Limit acts on the terrain flags as they were read.
  void Loaded() override { TerrainFlags.Limit(); }
};
class TLcfMonGroup : public TCatalogOf<TLcfMonGroupItem> {
 public:
  TLcfMonGroup() : TCatalogOf(msg::InvalidMonGroup) {}
};

}  // namespace data
