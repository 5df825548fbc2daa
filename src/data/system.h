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
  int32_t Unused81 = 1;
  uint8_t Unused82 = 1;
  std::string BattleTestBackdrop;
  TLcfTestPlayer BattleTestParty;
  int32_t SaveCount = 0;

 protected:
  void Loaded() override;
};

/// The eleven texts of one shop type.
struct TLcfVocabularyShop {
  std::array<std::string, 11> Texts;
  const std::string& Greeting() const { return Texts[0]; }
  const std::string& GreetingAgain() const { return Texts[1]; }
  const std::string& Buy() const { return Texts[2]; }
  const std::string& Sell() const { return Texts[3]; }
  const std::string& Leave() const { return Texts[4]; }
  const std::string& BuyWhich() const { return Texts[5]; }
  const std::string& BuyHowMany() const { return Texts[6]; }
  const std::string& Bought() const { return Texts[7]; }
  const std::string& SellWhich() const { return Texts[8]; }
  const std::string& SellHowMany() const { return Texts[9]; }
  const std::string& Sold() const { return Texts[10]; }
};

/// The five texts of one inn type.
struct TLcfVocabularyInn {
  std::array<std::string, 5> Texts;
  const std::string& GreetingBefore() const { return Texts[0]; }
  const std::string& GreetingAfter() const { return Texts[1]; }
  const std::string& Question() const { return Texts[2]; }
  const std::string& Stay() const { return Texts[3]; }
  const std::string& Cancel() const { return Texts[4]; }
};

/// Every fixed text of the game, by its chunk id.
class TLcfVocabulary : public TCatalogBaseItem {
 public:
  TLcfVocabulary() { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;

  /// The text of a chunk id (shop and inn texts included); empty for ids that hold none.
  const std::string& Text(int chunk) const;
  void SetText(int chunk, const std::string& text);
  const TLcfVocabularyShop* Shop(int type) const { return type >= 0 && type < 3 ? &shops_[static_cast<size_t>(type)] : nullptr; }
  const TLcfVocabularyInn* Inn(int type) const { return type >= 0 && type < 2 ? &inns_[static_cast<size_t>(type)] : nullptr; }

  /// The name lcftool uses for a vocabulary chunk, or nullptr when the id holds no text.
  static const char* ChunkName(int chunk);

 private:
  std::string* Slot(int chunk);
  std::array<std::string, 154> texts_;
  std::array<TLcfVocabularyShop, 3> shops_;
  std::array<TLcfVocabularyInn, 2> inns_;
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
