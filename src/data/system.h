// The game-wide records of the database: the system settings with the
// battle-test party, the vocabulary of fixed texts, and the names of
// switches and variables.
#pragma once

#include <array>

#include "data/catalog.h"
#include "data/error_message.h"
#include "data/sound.h"

namespace data {

/// One member of the battle-test party.
class TLcfTestPlayerItem : public TCatalogItem {
 public:
  explicit TLcfTestPlayerItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;
  /// The item in slot 0..4 (weapon, shield, armour, helmet, accessory); 0 for other slots.
  int Equipment(int slot) const { return slot >= 0 && slot < 5 ? EquipmentIds[static_cast<size_t>(slot)] : 0; }

  int32_t ActorID = 1;
  int32_t Level = 1;
  std::array<uint16_t, 5> EquipmentIds{};
};
class TLcfTestPlayer : public TCatalogOf<TLcfTestPlayerItem> {
 public:
  TLcfTestPlayer() : TCatalogOf(msg::InvalidPlayer) {}
};

class TLcfSystem : public TCatalogBaseItem {
 public:
  TLcfSystem();
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;
  /// Increments the save count, then saves.
  void SaveToStream(TMemoryStream& s) override;

  /// The actor ID at a 0-based index of the initial party; 0 outside it.
  int PartyMember(int index) const;
  int PartySize() const { return PartyCount; }
  /// Replaces the initial party.
  void SetParty(const std::vector<int>& actorIds);

  std::array<std::string, 3> VehicleSprite;   ///< chunks 11-13, "CharSet"
  std::array<int32_t, 3> VehicleIndex{};      ///< chunks 14-16
  std::string TitleName;                      ///< "Title"
  std::string GameOverName;                   ///< "GameOver"
  std::string SystemGraphic;                  ///< "System"
  int32_t PartyCount = 1;                     ///< chunk 21, limited to the block after loading
  std::vector<uint8_t> PartyBlock;            ///< chunk 22, 16-bit actor IDs
  /// 0 title, 1 battle, 2 victory, 3 inn, 4-6 vehicles 1-3, 7 game over.
  std::array<TLcfMusic, 8> Music;
  /// 0 cursor, 1 decision, 2 cancel, 3 buzzer, 4 battle start, 5 escape,
  /// 6 enemy attack, 7 enemy damaged, 8 actor damaged, 9 evasion,
  /// 10 enemy defeated, 11 item use.
  std::array<TLcfSound, 12> Sound;
  /// 0 teleport erase, 1 teleport show, 2 battle-start erase, 3 battle show,
  /// 4 battle-end erase, 5 field show after battle.
  std::array<uint8_t, 6> Transition{};
  int32_t WindowTiled = 0;   ///< 0 stretched background, non-zero tiled
  int32_t MessageFont = 0;   ///< 0 gothic, non-zero mincho
  int32_t Unused1 = 1;  ///< chunks 81 and 82; kept, not used
  uint8_t Unused2 = 1;
  std::string BattleTestBackdrop;
  TLcfTestPlayer BattleTestParty;
  int32_t SaveCount = 0;

 protected:
  void Loaded() override;
};

/// The eleven texts of one shop type.
struct TLcfVocabularyShop {
  std::string Greeting;       ///< when the shop opens
  std::string GreetingAgain;  ///< back at the first choice after buying or selling
  std::string Buy, Sell, Leave;
  std::string BuyWhich, BuyHowMany, Bought;
  std::string SellWhich, SellHowMany, Sold;
};

/// The five texts of one inn type.
struct TLcfVocabularyInn {
  std::string GreetingBefore;  ///< the greeting before the price
  std::string GreetingAfter;   ///< and after the price and currency unit
  std::string Question;        ///< second line: stay or not
  std::string Stay, Cancel;
};

/// Every fixed text of the game; each is one chunk, its number in the note.
class TLcfVocabulary : public TCatalogBaseItem {
 public:
  TLcfVocabulary() { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;

  /// The text of a chunk id (shop and inn texts included); empty for ids that hold none.
  const std::string& Text(int chunk) const;
  void SetText(int chunk, const std::string& text);
  const TLcfVocabularyShop* Shop(int type) const {
    return type >= 0 && type < 3 ? &Shops[static_cast<size_t>(type)] : nullptr;
  }
  const TLcfVocabularyInn* Inn(int type) const {
    return type >= 0 && type < 2 ? &Inns[static_cast<size_t>(type)] : nullptr;
  }

  std::string EnemyAppears;  ///< 1: after an enemy's name: the enemy appears
  std::string FirstStrike;  ///< 2: the party strikes first
  std::string EscapeSucceeded;  ///< 3
  std::string EscapeFailed;  ///< 4
  std::string Victory;  ///< 5
  std::string Defeat;  ///< 6
  std::string ExpGained;  ///< 7: after the experience total gained
  std::string GoldGainedBefore;  ///< 8: before the gold gained
  std::string GoldGainedAfter;  ///< 9: after the gold gained and the currency unit
  std::string ItemFound;  ///< 10: after the name of an item found
  std::string Attacks;  ///< 11: after a name: a normal attack
  std::string EnemyCritical;  ///< 12: a critical hit on an enemy
  std::string ActorCritical;  ///< 13: a critical hit on an actor
  std::string Defends;  ///< 14
  std::string Watches;  ///< 15: does nothing
  std::string GathersStrength;  ///< 16: the next attack doubled
  std::string SelfDestructs;  ///< 17
  std::string EnemyEscapes;  ///< 18
  std::string EnemyTransforms;  ///< 19
  std::string EnemyDamaged;  ///< 20: after the damage
  std::string EnemyUndamaged;  ///< 21
  std::string ActorDamaged;  ///< 22: after the damage
  std::string ActorUndamaged;  ///< 23
  std::string SkillFailure0;  ///< 24: skill failure message kinds 0-3
  std::string SkillFailure1;  ///< 25
  std::string SkillFailure2;  ///< 26
  std::string SkillFailure3;  ///< 27: also an evaded attack
  std::string ItemUsed;  ///< 28: after the user, "は" and the item
  std::string Recovered;  ///< 29: after an amount of HP or SP
  std::string ParameterRaised;  ///< 30: after an amount
  std::string ParameterLowered;  ///< 31: after an amount
  std::string AbsorbedFromEnemy;  ///< 32: after an amount of HP or SP
  std::string AbsorbedFromActor;  ///< 33
  std::string ResistanceRaised;  ///< 34
  std::string ResistanceLowered;  ///< 35
  std::string LevelUp;  ///< 36: the end of the level-up message
  std::string SkillLearned;  ///< 37: after a skill's name
  std::string NumberPossessed;  ///< 92: label
  std::string NumberEquipped;  ///< 93: label
  std::string Currency;  ///< 95: the currency unit
  std::string FightCommand;  ///< 101: party commands
  std::string AutoCommand;  ///< 102
  std::string EscapeCommand;  ///< 103
  std::string AttackCommand;  ///< 104: actor commands
  std::string DefendCommand;  ///< 105
  std::string ItemCommand;  ///< 106: battle and menu
  std::string SkillCommand;  ///< 107: unless the actor names its own
  std::string EquipmentCommand;  ///< 108: menu commands
  std::string SaveCommand;  ///< 110
  std::string EndGameCommand;  ///< 112
  std::string NewGameCommand;  ///< 114: title commands
  std::string ContinueCommand;  ///< 115
  std::string ShutDownCommand;  ///< 117
  std::string Level;  ///< 123: the word in the level-up message
  std::string Hp;  ///< 124: full words
  std::string Sp;  ///< 125
  std::string NoState;  ///< 126: the condition shown without a state
  std::string ExpShort;  ///< 127: short labels
  std::string LevelShort;  ///< 128
  std::string HpShort;  ///< 129
  std::string SpShort;  ///< 130
  std::string SpCost;  ///< 131: label of a skill's cost
  std::string Attack;  ///< 132: parameter names
  std::string Defence;  ///< 133
  std::string Spirit;  ///< 134
  std::string Agility;  ///< 135
  std::string Weapon;  ///< 136: equipment slots
  std::string Shield;  ///< 137
  std::string Armour;  ///< 138
  std::string Helmet;  ///< 139
  std::string Accessory;  ///< 140
  std::string SaveHelp;  ///< 146: save scene help when saving
  std::string LoadHelp;  ///< 147: and when loading
  std::string SlotLabel;  ///< 148: before a save slot's number
  std::string EndGameQuestion;  ///< 151: the end-game window
  std::string Yes;  ///< 152
  std::string No;  ///< 153
  std::array<TLcfVocabularyShop, 3> Shops;  ///< shop types 0-2: chunks 41-51, 54-64, 67-77
  std::array<TLcfVocabularyInn, 2> Inns;    ///< inn types 0-1: chunks 80-84, 85-89
};

class TLcfSwitchItem : public TCatalogItem {
 public:
  explicit TLcfSwitchItem(int id) : TCatalogItem(id) {}
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override { Name.clear(); }
};
class TLcfSwitch : public TCatalogOf<TLcfSwitchItem> {
 public:
  TLcfSwitch() : TCatalogOf(msg::InvalidSwitch) {}
};

class TLcfVariableItem : public TCatalogItem {
 public:
  explicit TLcfVariableItem(int id) : TCatalogItem(id) {}
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override { Name.clear(); }
};
class TLcfVariable : public TCatalogOf<TLcfVariableItem> {
 public:
  TLcfVariable() : TCatalogOf(msg::InvalidVariable) {}
};

}  // namespace data
