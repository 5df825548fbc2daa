// Everything that fights. TLcfgUnitItem is the base of every battler: hit
// points, skill points, the states in force with how long each has lasted,
// the battle-time changes to the four statistics and to attribute
// resistances, and the action chosen for the current turn. TLcfgPlayerItem
// is an actor of the database as he or she stands in the game (level,
// experience, skills, equipment, name and graphics overrides); TLcfgPlayer
// holds one per database actor and is saved as top-level chunk 108.
//
// The enemies of a battle derive from TLcfgUnitItem too and answer the same
// virtual operations, in the same order. The battle calculations on these
// objects (damage, skill effects, skill use, the automatic choice of an
// action) live in state/battle_calc.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "data/database.h"
#include "data/error_message.h"

/// The battle action of the current turn (not saved).
struct TLcfgUnitActItem {
  // Kinds the game state itself chooses; the battle has more.
  static constexpr uint8_t kBasic = 0, kSkill = 1, kNone = 4;
  // Basic actions the game state itself chooses.
  static constexpr uint8_t kAttack = 0, kDefend = 2;
  // Targets.
  static constexpr uint8_t kOneAlly = 1, kAllAllies = 2, kOneEnemy = 3, kAllEnemies = 4;

  uint8_t Kind = kNone;             ///< 0 basic action, 1 skill, 4 none; the other kinds are the battle's
  uint8_t Basic = kAttack;          ///< the basic action: 0 attack, 2 defend; the others are the battle's
  int32_t SkillId = 0;              ///< the skill or item used
  std::array<int32_t, 5> Params{};  ///< further parameters of the battle's
  uint8_t TargetKind = 0;           ///< 1 one ally, 2 all allies, 3 one enemy, 4 all enemies
  int32_t TargetIndex = 0;          ///< position in the party or in the enemy list

  void Clear() { *this = TLcfgUnitActItem(); }
};

class TLcfgUnitItem : public data::TCatalogItem {
 public:
  static constexpr int kMaxStat = 9999;  ///< effective attack, defense, spirit, agility
  static constexpr int kDeathState = 1;

  explicit TLcfgUnitItem(int id);
  /// A battler declares no chunks of its own; the actor declares its fields.
  void GetVarData(int, data::TCatalogVarData&, bool) override {}
  void Clear() override;

  // The battler's answers, in the order of their slots. Abstract ones have
  // no base behaviour; the others answer 0 or false in the base.
  virtual std::string GetName() const { return {}; }
  virtual int MaxHp() const = 0;
  virtual int MaxSp() const = 0;
  virtual int BaseAttack() const = 0;
  virtual int BaseDefense() const = 0;
  virtual int BaseSpirit() const = 0;
  virtual int BaseAgility() const = 0;
  /// Resistance rank 0-4 (A-E) against an attribute.
  virtual int AttributeRank(int attribute) const = 0;
  /// Resistance rank 0-4 against a state.
  virtual int StateRank(int state) const = 0;
  /// The battler's basic attack carries the attribute.
  virtual bool AttackHasAttribute(int) const { return false; }
  /// Percent chance that the basic attack inflicts the state.
  virtual int AttackStateChance(int) const { return 0; }
  /// Percent chance that the battler's equipment wards off the state.
  virtual int StateGuardChance(int) const { return 0; }
  /// Percent chance of a critical hit.
  virtual double CriticalRate() const { return 0; }
  virtual int HitRate() const { return 0; }
  virtual bool StrongDefense() const { return false; }
  virtual bool FirstStrike() const { return false; }
  virtual bool AttacksTwice() const { return false; }
  virtual bool AttacksAll() const { return false; }
  virtual bool IgnoresEvasion() const { return false; }
  virtual bool PreventsCritical() const { return false; }
  virtual bool RaisesEvasion() const { return false; }
  virtual bool HalvesSpCost() const { return false; }
  virtual bool NoTerrainDamage() const { return false; }
  /// SP the basic attack uses.
  virtual int WeaponSpCost() const { return 0; }
  virtual bool IsSameKind(const TLcfgUnitItem& other) const = 0;
  virtual bool IsActor() const = 0;
  virtual bool IsEnemy() const = 0;
  virtual bool CanUseItem(int) const { return false; }
  /// Whether the battler may use the skill now: SP, seals, weapons and the scene.
  virtual bool CanUseSkill(int skill) const;
  /// Chooses Action on the battler's own (automatic battle, random attacks).
  virtual void AutoChooseAction() = 0;

  // Effective statistics: base + modifier within 1-9999, halved while a
  // state in force halves it.
  int Attack() const;
  int Defense() const;
  int Spirit() const;
  int Agility() const;
  /// Changes the modifier of attack (2), defense (3), spirit (4) or agility
  /// (5) by amount, kept within -(base / 2) ... base; the change made.
  int ModifyStat(int which, int amount);
  /// ModifyStat with -amount; the change made as a positive number.
  int LowerStat(int which, int amount);

  // Attribute resistance shifts of the battle.
  int EffectiveAttributeRank(int attribute) const;
  int AttributeShift(int attribute) const;
  bool ShiftAttributeDown(int attribute);
  bool ShiftAttributeUp(int attribute);

  // Hit points and skill points.
  /// HP lost; at 0 HP the battler dies (mayKill) or keeps 1.
  int Damage(int64_t amount, bool mayKill);
  /// HP gained; nothing for the dead.
  int Heal(int64_t amount);
  /// The change made; SP stays within 0 ... MaxSp.
  int GainSp(int64_t amount);
  int LoseSp(int64_t amount);

  // States.
  /// Turns the state has lasted; 0 when it is not in force (or unknown).
  int StateTurnsOf(int state) const;
  /// Stores a turn count (0-65535); states the database does not hold are ignored.
  void SetStateTurns(int state, int value);
  bool HasState(int state) const { return StateTurnsOf(state) != 0; }
  void AddState(int state);
  void RemoveState(int state);
  /// The state in force with the highest priority (the higher ID on a tie); 0 with none.
  int TopState() const;
  /// The top state's name, or the vocabulary's word for a healthy battler.
  std::string StateName() const;
  int StateColor() const;
  /// The lowest hit rate among the states in force; 100 with none.
  int HitFactor() const;
  /// Every state removed, HP and SP to their maxima.
  void FullRecover();
  /// The states that hurt on the map, after the party's step number `step`.
  void StepEffects(int64_t step);

  // The battle.
  /// The action, modifiers, attribute shifts, gathered strength and the
  /// states that last only in battle go.
  void ResetAfterBattle();
  void RollBattleSpeed();
  /// Present and with hit points left.
  bool CanAct() const { return Present != 0 && Hp > 0; }
  bool NotRestricted() const;
  bool AttacksEnemiesAtRandom() const;
  bool AttacksAlliesAtRandom() const;
  bool ChoosesFreely() const;
  bool HasLastingStun() const;
  /// System graphic text colours of the HP and SP figures.
  int HpColor() const;
  int SpColor() const;

  // Battle calculations (state/battle_calc.cpp).
  int AttackDamage(const TLcfgUnitItem& target) const;
  int SkillEffect(int skill, const TLcfgUnitItem& target) const;
  bool SkillTouches(int skill, const TLcfgUnitItem& target) const;
  /// The skill's SP cost for this battler (halved, rounding up, with half-cost equipment).
  int SkillCost(const data::TLcfSkillItem& skill) const;
  /// Percent chance that the state takes hold on this battler: the state's
  /// chance at the battler's resistance rank; a rank outside 0-4 gives 0.
  int StateInflictChance(int state) const;

  uint8_t Present = 1;  ///< the battler takes part
  TLcfgUnitActItem Action;
  int32_t Hp = 0;
  int32_t Sp = 0;
  int32_t AttackMod = 0, DefenseMod = 0, SpiritMod = 0, AgilityMod = 0;
  int32_t BattleSpeed = 0;  ///< this turn's order value
  uint8_t Charged = 0;      ///< gathered strength: the next attack does double damage

 protected:
  /// Calls f(id, state) for every state in force that the database holds.
  template <class F>
  void ForEachState(F f) const;
  /// Shifts and state turns are kept for the database's attributes and states.
  static int AttributeCount();
  static int StateLimit();

  int32_t AttributeShiftCount_ = 0;
  std::vector<uint16_t> AttributeShifts_;  ///< shift + 1 per attribute; 1 = none
  int32_t StateCount_ = 0;
  std::vector<uint8_t> StateTurns_;  ///< 16-bit little-endian turn count per state

 private:
  int Effective(int base, int32_t mod, uint8_t data::TLcfStatusItem::*halves) const;
  int32_t* Modifier(int which);
};

template <class F>
void TLcfgUnitItem::ForEachState(F f) const {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  if (!db) return;
  for (int id = 1; id <= StateCount_; ++id) {
    const size_t at = static_cast<size_t>(id - 1) * 2;
    if ((StateTurns_[at] | StateTurns_[at + 1]) == 0) continue;
    if (const data::TLcfStatusItem* s = db->Status.Find(id)) f(id, *s);
  }
}

/// Whether GainExp announces a level rise in the message pool.
enum class TAnnounce : bool { No, Yes };

class TLcfgPlayerItem final : public TLcfgUnitItem {
 public:
  static constexpr int kMaxLevel = 99;
  static constexpr int32_t kMaxExp = 999999;
  static constexpr int kMaxBonus = 999;
  static constexpr int kMaxParameter = 999;  ///< maximum HP, SP and base statistics
  static constexpr int kSlots = 5;
  /// The name and title overrides hold this while the database's apply.
  static constexpr const char* kDatabaseText = "\x01";

  explicit TLcfgPlayerItem(int id);
  void GetVarData(int id, data::TCatalogVarData& v, bool reading) override;
  /// The actor as a new game starts it.
  void Clear() override;

  // Slots.
  std::string GetName() const override;
  int MaxHp() const override;
  int MaxSp() const override;
  int BaseAttack() const override;
  int BaseDefense() const override;
  int BaseSpirit() const override;
  int BaseAgility() const override;
  int AttributeRank(int attribute) const override;
  int StateRank(int state) const override;
  bool AttackHasAttribute(int attribute) const override;
  int AttackStateChance(int state) const override;
  int StateGuardChance(int state) const override;
  double CriticalRate() const override;
  int HitRate() const override;
  bool StrongDefense() const override;
  bool FirstStrike() const override;
  bool AttacksTwice() const override;
  bool AttacksAll() const override;
  bool IgnoresEvasion() const override;
  bool PreventsCritical() const override;
  bool RaisesEvasion() const override;
  bool HalvesSpCost() const override;
  bool NoTerrainDamage() const override;
  int WeaponSpCost() const override;
  bool IsSameKind(const TLcfgUnitItem& other) const override { return other.IsActor(); }
  bool IsActor() const override { return true; }
  bool IsEnemy() const override { return false; }
  bool CanUseItem(int item) const override;
  void AutoChooseAction() override;

  /// The database's actor; a cleared one when the database has none.
  const data::TLcfPlayerItem& DataActor() const;

  // Name, title and graphics.
  void SetName(const std::string& text);
  std::string GetTitle() const;
  void SetTitle(const std::string& text);
  std::string SpriteNameOf() const;
  int SpriteIndexOf() const;
  int SpriteTransparencyOf() const;
  void SetSprite(const std::string& name, int index, bool semiTransparent);
  std::string FaceNameOf() const;
  int FaceIndexOf() const;
  void SetFace(const std::string& name, int index);

  // Level and experience.
  /// Experience needed for a level (levels past 100 count as 100); at most 1000000.
  int ExpForLevel(int level) const;
  int ExpForNextLevel() const { return ExpForLevel(Level + 1); }
  /// The highest level up to the database's final level (at most 99) that
  /// experience can reach; 1 if none.
  int MaxLevel() const;
  void GainExp(int64_t amount, TAnnounce announce);
  void LoseExp(int64_t amount);
  void ChangeLevel(int64_t levels, TAnnounce announce);
  void LowerLevel(int64_t levels);
  /// Bonus 0 max HP, 1 max SP, 2 attack, 3 defense, 4 spirit, 5 agility,
  /// changed within -999 ... 999; HP and SP are then cut to the maxima.
  void ChangeBonus(int which, int64_t amount);

  // Skills, ascending.
  void LearnSkill(int skill);
  void ForgetSkill(int skill);
  bool HasSkill(int skill) const;
  int SkillCount() const { return SkillCount_; }
  int SkillAt(int index) const;

  // Equipment: slot 0 weapon, 1 shield (or second weapon), 2 armour, 3 helmet, 4 accessory.
  int EquipmentAt(int slot) const;
  bool IsEquipped(int item) const;
  bool CanEquip(int slot, int item) const;
  /// Swaps the item in through the inventory; a two-handed weapon empties the other hand.
  void Equip(int slot, int item);
  void Unequip(int slot) { Equip(slot, 0); }
  /// Stores the item without touching the inventory, then the two-handed rule
  /// (which returns the other hand's item to the inventory, as `Equip` does).
  void SetEquipmentDirect(int slot, int item);
  /// Wears the item only to look at the statistics (the shop's arrows, the
  /// equipment screen's new values): the slot takes it and a two-handed weapon
  /// empties the other hand, but nothing goes to or comes from the inventory.
  /// The look ends by assigning `Equipment` as it was before, which puts every
  /// slot back exactly, whatever the two-handed rule did in between.
  void TryOn(int slot, int item);
  /// 1 (the empty choice) + the inventory entries this actor can put in the slot.
  int EquipChoiceCount(int slot) const;
  /// The n-th such entry's item ID (0-based, inventory order); 0 when none.
  int EquipChoiceAt(int slot, int n) const;

  bool IsTwoWeapon() const;
  bool HasFixedEquipment() const;
  bool IsAutoBattle() const;
  int StatusTotal() const { return Attack() + Defense() + Spirit() + Agility(); }

  // The automatic choice's scores (state/battle_calc.cpp).
  double SkillScore(int skill) const;
  double SkillTargetScore(const data::TLcfSkillItem& skill, const TLcfgUnitItem& target) const;
  double AttackScore() const;
  double AttackTargetScore(const TLcfgUnitItem& target) const;

  // Saved fields.
  std::string NameOverride = kDatabaseText;
  std::string TitleOverride = kDatabaseText;
  std::string SpriteName;  ///< empty: the database's sprite
  int32_t SpriteIndex = 0;
  int32_t SpriteTransparency = 0;
  std::string FaceName;  ///< empty: the database's face
  int32_t FaceIndex = 0;
  int32_t Level = 1;
  int32_t Exp = 0;
  int32_t HpBonus = 0, SpBonus = 0;
  int32_t AttackBonus = 0, DefenseBonus = 0, SpiritBonus = 0, AgilityBonus = 0;
  std::array<uint16_t, kSlots> Equipment{};

 protected:
  /// Counts held to their blocks and every value to its range.
  void Loaded() override;

 private:
  /// Parameter 0-5 of the database's curve at the level (past 50: level 50).
  int CurveAt(int parameter) const;
  int BaseStat(int parameter, int32_t bonus, int32_t data::TLcfItemItem::*itemBonus) const;
  /// Calls f(item) for every equipped item the database holds.
  template <class F>
  void ForEachEquipped(F f) const;
  void CutToMaxima();
  void TwoHandedRule(int slot);
  /// Both hands hold an item and one of them is a two-handed weapon.
  bool HandsClash() const;
  /// The level-up lines of the message pool.
  void AnnounceLevel() const;

  int32_t SkillCount_ = 0;
  std::vector<uint8_t> Skills_;  ///< 16-bit little-endian skill IDs
};

/// Every actor of the database as it stands in the game.
class TLcfgPlayer : public data::TCatalogOf<TLcfgPlayerItem> {
 public:
  TLcfgPlayer() : TCatalogOf(data::msg::InvalidPlayer) { Clear(); }
  /// One cleared actor per database actor, IDs 1 ... count.
  void Clear();
  /// Reads the saved list, then adds fresh actors for database actors the
  /// save does not hold (a database that grew).
  void LoadFromStream(data::TMemoryStream& s) override;
  /// Raise "無効な主人公が指定されました。" when there is none.
  TLcfgPlayerItem& ItemAt(int index) const { return ByIndex(index); }
  TLcfgPlayerItem& ItemById(int id) const { return Lookup(id); }

 private:
  void AddMissing();
};

namespace state {

/// The save data's actors; nullptr without save data.
TLcfgPlayer* Actors();
/// The actor with the ID, or nullptr.
TLcfgPlayerItem* FindActor(int id);
/// The actor with the ID; raises "無効な主人公が指定されました。" when there is none.
TLcfgPlayerItem& ActorById(int id);

/// The actor-based operand of set variables: actor `actorId`'s value
/// `what` (0 level, 1 experience, 2 HP, 3 SP, 4 max HP, 5 max SP, 6 attack,
/// 7 defense, 8 spirit, 9 agility, 10-14 equipment slots); 0 for other
/// values or an actor that does not exist. Asked through the game state's
/// links.
int64_t ActorOperand(int actorId, int what);

}  // namespace state
