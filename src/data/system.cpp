/*
 * Maps the chunk ids of the system, vocabulary, battle-test party, switch and variable records
 * onto their fields through GetVarData. For each chunk id it tells a TCatalogVarData the field's
 * kind, omission rule and name, and an id that is not listed leaves it untouched. Where an integer
 * is given alongside a field, it matches what Clear sets. The vocabulary reuses this one table for
 * Text, SetText and Clear, so an id added to GetVarData reaches all three. The system's initial
 * party is a byte block of 16-bit actor IDs, and PartyCount is clamped to that block by Loaded.
 */
#include "data/system.h"

#include <algorithm>

namespace data {

// Chunks 11-15 map to equipment slots 0-4 by subtracting 11, so chunk 13 is slot 2, named
// equipment_ids_3. Every other id defines nothing, and the reading flag is ignored.
void TLcfTestPlayerItem::GetVarData(int id, TCatalogVarData& v, bool) {
  static const char* const kSlots[5] = {"equipment_ids_1", "equipment_ids_2", "equipment_ids_3", "equipment_ids_4",
                                        "equipment_ids_5"};
  switch (id) {
    case 1: v.DefineInteger(LCF_FIELD(ActorID), 1, "actor_id"); break;
    case 2: v.DefineInteger(LCF_FIELD(Level), 1, "level"); break;
    case 11: case 12: case 13: case 14: case 15:
      v.DefineInteger(LCF_ELEMENT(EquipmentIds, id - 11), 0, kSlots[id - 11]);
      break;
  }
}

// Matches the integers given in GetVarData: actor 1, level 1, and every equipment slot empty (0).
void TLcfTestPlayerItem::Clear() {
  ActorID = 1;
  Level = 1;
  EquipmentIds.fill(0);
}

// ---------------------------------------------------------------------------

TLcfSystem::TLcfSystem() { Clear(); }

// Array fields take contiguous chunk ranges and are checked first, each index being the id minus
// the start of its range: chunk 33 is Music[2] named music_3, and chunk 52 is Sound[11]. Gaps
// between the ranges, such as 20, 23-30, 39-40 and 53-60, fall through to the switch and define
// nothing unless listed there.
void TLcfSystem::GetVarData(int id, TCatalogVarData& v, bool) {
  static const char* const kVehicleSprite[3] = {"vehicle_sprite_1", "vehicle_sprite_2", "vehicle_sprite_3"};
  static const char* const kVehicleIndex[3] = {"vehicle_index_1", "vehicle_index_2", "vehicle_index_3"};
  static const char* const kMusic[8] = {"music_1", "music_2", "music_3", "music_4",
                                        "music_5", "music_6", "music_7", "music_8"};
  static const char* const kSound[12] = {"sound_1", "sound_2", "sound_3",  "sound_4",  "sound_5",  "sound_6",
                                         "sound_7", "sound_8", "sound_9", "sound_10", "sound_11", "sound_12"};
  static const char* const kTransition[6] = {"transition_1", "transition_2", "transition_3",
                                             "transition_4", "transition_5", "transition_6"};
  if (id >= 11 && id <= 13)
    return v.DefineString(LCF_ELEMENT(VehicleSprite, id - 11), TOmit::IfEmpty, kVehicleSprite[id - 11]);
  if (id >= 14 && id <= 16) return v.DefineInteger(LCF_ELEMENT(VehicleIndex, id - 14), 0, kVehicleIndex[id - 14]);
  if (id >= 31 && id <= 38) return v.DefineRecord(LCF_ELEMENT(Music, id - 31), kMusic[id - 31]);
  if (id >= 41 && id <= 52) return v.DefineRecord(LCF_ELEMENT(Sound, id - 41), kSound[id - 41]);
  // Transition elements go through DefineFixed, as Unused2 does at chunk 82; both are uint8_t
  // fields, unlike the int32_t fields given to DefineInteger.
  if (id >= 61 && id <= 66) return v.DefineFixed(LCF_ELEMENT(Transition, id - 61), kTransition[id - 61]);
  switch (id) {
    case 17: v.DefineString(LCF_FIELD(TitleName), TOmit::IfEmpty, "title_name"); break;
    case 18: v.DefineString(LCF_FIELD(GameOverName), TOmit::IfEmpty, "game_over_name"); break;
    case 19: v.DefineString(LCF_FIELD(SystemGraphic), TOmit::IfEmpty, "system_graphic"); break;
    // Counts receives 22, the party block's chunk id, and 2, the same bytes-per-member factor the
    // block length at chunk 22 uses.
    case 21: v.DefineInteger(LCF_FIELD(PartyCount), 1, "party_count"); v.Counts(22, 2); break;
    case 22:
      // The block length is twice the count, and a negative count is taken as 0: PartyCount 4
      // gives 8 bytes, and -3 gives 0.
      v.DefineBlock(LCF_FIELD(PartyBlock), static_cast<uint32_t>(std::max(PartyCount, 0)) * 2, "party_block",
                    TBlockView::U16);
      break;
    case 71: v.DefineInteger(LCF_FIELD(WindowTiled), 0, "window_tiled"); break;
    case 72: v.DefineInteger(LCF_FIELD(MessageFont), 0, "message_font"); break;
    case 81: v.DefineInteger(LCF_FIELD(Unused1), 1, "unused_1"); break;
    case 82: v.DefineFixed(LCF_FIELD(Unused2), "unused_2"); break;
    case 84: v.DefineString(LCF_FIELD(BattleTestBackdrop), TOmit::IfEmpty, "battle_test_backdrop"); break;
    // The battle-test party is a nested list of TLcfTestPlayerItem records, each using the chunk
    // ids 1, 2 and 11-15 of its own table.
    case 85: v.DefineList(LCF_FIELD(BattleTestParty), "battle_test_party"); break;
    case 91: v.DefineInteger(LCF_FIELD(SaveCount), 0, "save_count"); break;
  }
}

// Leaves a party of actor 1 alone, with block bytes 0x01, 0x00 and a count of 1.
void TLcfSystem::Clear() {
  for (auto& s : VehicleSprite) s.clear();
  VehicleIndex.fill(0);
  TitleName.clear();
  GameOverName.clear();
  SystemGraphic.clear();
  SetParty({1});
  for (auto& m : Music) m.Clear();
  for (auto& s : Sound) s.Clear();
  Transition.fill(0);
  WindowTiled = 0;
  MessageFont = 0;
  Unused1 = 1;
  Unused2 = 1;
  BattleTestBackdrop.clear();
  BattleTestParty.Clear();
  SaveCount = 0;
}

// With a 7-byte block the count is capped at 3 (7 / 2), and the odd trailing byte is not counted;
// a negative count becomes 0.
void TLcfSystem::Loaded() {
  // The count never claims more members than the block holds.
  PartyCount = std::clamp<int32_t>(PartyCount, 0, static_cast<int32_t>(PartyBlock.size() / 2));
}

// The increment comes before the base save runs, so that save already sees the raised SaveCount;
// each call adds one.
void TLcfSystem::SaveToStream(TMemoryStream& s) {
  ++SaveCount;
  TCatalogBaseItem::SaveToStream(s);
}

// Reads member index as a little-endian pair at byte 2 * index: bytes 0x2A, 0x01 give 0x012A =
// 298. An index outside 0..PartyCount-1 gives 0.
int TLcfSystem::PartyMember(int index) const {
  if (index < 0 || index >= PartyCount) return 0;
  size_t at = static_cast<size_t>(index) * 2;
  // Checked again because PartyCount is a public field and need not match the block; a pair that
  // does not fit also gives 0.
  if (at + 1 >= PartyBlock.size()) return 0;
  return PartyBlock[at] | (PartyBlock[at + 1] << 8);
}

// Stores each ID as its low byte, then its high byte, keeping only 16 bits: 300 becomes 0x2C,
// 0x01, and 70000 reads back through PartyMember as 4464.
void TLcfSystem::SetParty(const std::vector<int>& actorIds) {
  PartyBlock.clear();
  for (int id : actorIds) {
    PartyBlock.push_back(static_cast<uint8_t>(id));
    PartyBlock.push_back(static_cast<uint8_t>(id >> 8));
  }
  PartyCount = static_cast<int32_t>(actorIds.size());
}

// ---------------------------------------------------------------------------

void TLcfVocabulary::GetVarData(int id, TCatalogVarData& v, bool) {
  // Both name tables are indexed [type][text] in the order of the switch cases below, so
  // kShopNames[2][7] is shops_3_bought, the name for Shops[2].Bought.
  static const char* const kShopNames[3][11] = {
      {"shops_1_greeting", "shops_1_greeting_again", "shops_1_buy", "shops_1_sell", "shops_1_leave",
       "shops_1_buy_which", "shops_1_buy_how_many", "shops_1_bought", "shops_1_sell_which", "shops_1_sell_how_many",
       "shops_1_sold"},
      {"shops_2_greeting", "shops_2_greeting_again", "shops_2_buy", "shops_2_sell", "shops_2_leave",
       "shops_2_buy_which", "shops_2_buy_how_many", "shops_2_bought", "shops_2_sell_which", "shops_2_sell_how_many",
       "shops_2_sold"},
      {"shops_3_greeting", "shops_3_greeting_again", "shops_3_buy", "shops_3_sell", "shops_3_leave",
       "shops_3_buy_which", "shops_3_buy_how_many", "shops_3_bought", "shops_3_sell_which", "shops_3_sell_how_many",
       "shops_3_sold"}};
  static const char* const kInnNames[2][5] = {
      {"inns_1_greeting_before", "inns_1_greeting_after", "inns_1_question", "inns_1_stay", "inns_1_cancel"},
      {"inns_2_greeting_before", "inns_2_greeting_after", "inns_2_question", "inns_2_stay", "inns_2_cancel"}};
  // Shop texts use three blocks of 13 ids starting at 41, and only the first 11 of each block are
  // used. Chunk 57 gives type (57 - 41) / 13 = 1 and text 16 % 13 = 3, which is Shops[1].Sell. Ids
  // 52-53 and 65-66 fail the remainder test, fall through, and define nothing.
  if (id >= 41 && id <= 77 && (id - 41) % 13 < 11) {
    const int type = (id - 41) / 13, text = (id - 41) % 13;
    const char* name = kShopNames[type][text];
    switch (text) {
      case 0: v.DefineString(LCF_ELEMENT_FIELD(Shops, type, Greeting), TOmit::Never, name); break;
      case 1: v.DefineString(LCF_ELEMENT_FIELD(Shops, type, GreetingAgain), TOmit::Never, name); break;
      case 2: v.DefineString(LCF_ELEMENT_FIELD(Shops, type, Buy), TOmit::Never, name); break;
      case 3: v.DefineString(LCF_ELEMENT_FIELD(Shops, type, Sell), TOmit::Never, name); break;
      case 4: v.DefineString(LCF_ELEMENT_FIELD(Shops, type, Leave), TOmit::Never, name); break;
      case 5: v.DefineString(LCF_ELEMENT_FIELD(Shops, type, BuyWhich), TOmit::Never, name); break;
      case 6: v.DefineString(LCF_ELEMENT_FIELD(Shops, type, BuyHowMany), TOmit::Never, name); break;
      case 7: v.DefineString(LCF_ELEMENT_FIELD(Shops, type, Bought), TOmit::Never, name); break;
      case 8: v.DefineString(LCF_ELEMENT_FIELD(Shops, type, SellWhich), TOmit::Never, name); break;
      case 9: v.DefineString(LCF_ELEMENT_FIELD(Shops, type, SellHowMany), TOmit::Never, name); break;
      case 10: v.DefineString(LCF_ELEMENT_FIELD(Shops, type, Sold), TOmit::Never, name); break;
    }
    return;
  }
  // Inn texts are two runs of five ids: chunk 87 gives type (87 - 80) / 5 = 1 and text 7 % 5 = 2,
  // which is Inns[1].Question.
  if (id >= 80 && id <= 89) {
    const int type = (id - 80) / 5, text = (id - 80) % 5;
    const char* name = kInnNames[type][text];
    switch (text) {
      case 0: v.DefineString(LCF_ELEMENT_FIELD(Inns, type, GreetingBefore), TOmit::Never, name); break;
      case 1: v.DefineString(LCF_ELEMENT_FIELD(Inns, type, GreetingAfter), TOmit::Never, name); break;
      case 2: v.DefineString(LCF_ELEMENT_FIELD(Inns, type, Question), TOmit::Never, name); break;
      case 3: v.DefineString(LCF_ELEMENT_FIELD(Inns, type, Stay), TOmit::Never, name); break;
      case 4: v.DefineString(LCF_ELEMENT_FIELD(Inns, type, Cancel), TOmit::Never, name); break;
    }
    return;
  }
  // The remaining single texts. Unlisted ids such as 38-40, 78-79, 90-91, 94, 96-100 and 141-145
  // define nothing.
  switch (id) {
    case 1: v.DefineString(LCF_FIELD(EnemyAppears), TOmit::Never, "enemy_appears"); break;
    case 2: v.DefineString(LCF_FIELD(FirstStrike), TOmit::Never, "first_strike"); break;
    case 3: v.DefineString(LCF_FIELD(EscapeSucceeded), TOmit::Never, "escape_succeeded"); break;
    case 4: v.DefineString(LCF_FIELD(EscapeFailed), TOmit::Never, "escape_failed"); break;
    case 5: v.DefineString(LCF_FIELD(Victory), TOmit::Never, "victory"); break;
    case 6: v.DefineString(LCF_FIELD(Defeat), TOmit::Never, "defeat"); break;
    case 7: v.DefineString(LCF_FIELD(ExpGained), TOmit::Never, "exp_gained"); break;
    case 8: v.DefineString(LCF_FIELD(GoldGainedBefore), TOmit::Never, "gold_gained_before"); break;
    case 9: v.DefineString(LCF_FIELD(GoldGainedAfter), TOmit::Never, "gold_gained_after"); break;
    case 10: v.DefineString(LCF_FIELD(ItemFound), TOmit::Never, "item_found"); break;
    case 11: v.DefineString(LCF_FIELD(Attacks), TOmit::Never, "attacks"); break;
    case 12: v.DefineString(LCF_FIELD(EnemyCritical), TOmit::Never, "enemy_critical"); break;
    case 13: v.DefineString(LCF_FIELD(ActorCritical), TOmit::Never, "actor_critical"); break;
    case 14: v.DefineString(LCF_FIELD(Defends), TOmit::Never, "defends"); break;
    case 15: v.DefineString(LCF_FIELD(Watches), TOmit::Never, "watches"); break;
    case 16: v.DefineString(LCF_FIELD(GathersStrength), TOmit::Never, "gathers_strength"); break;
    case 17: v.DefineString(LCF_FIELD(SelfDestructs), TOmit::Never, "self_destructs"); break;
    case 18: v.DefineString(LCF_FIELD(EnemyEscapes), TOmit::Never, "enemy_escapes"); break;
    case 19: v.DefineString(LCF_FIELD(EnemyTransforms), TOmit::Never, "enemy_transforms"); break;
    case 20: v.DefineString(LCF_FIELD(EnemyDamaged), TOmit::Never, "enemy_damaged"); break;
    case 21: v.DefineString(LCF_FIELD(EnemyUndamaged), TOmit::Never, "enemy_undamaged"); break;
    case 22: v.DefineString(LCF_FIELD(ActorDamaged), TOmit::Never, "actor_damaged"); break;
    case 23: v.DefineString(LCF_FIELD(ActorUndamaged), TOmit::Never, "actor_undamaged"); break;
    case 24: v.DefineString(LCF_FIELD(SkillFailure0), TOmit::Never, "skill_failure_0"); break;
    case 25: v.DefineString(LCF_FIELD(SkillFailure1), TOmit::Never, "skill_failure_1"); break;
    case 26: v.DefineString(LCF_FIELD(SkillFailure2), TOmit::Never, "skill_failure_2"); break;
    case 27: v.DefineString(LCF_FIELD(SkillFailure3), TOmit::Never, "skill_failure_3"); break;
    case 28: v.DefineString(LCF_FIELD(ItemUsed), TOmit::Never, "item_used"); break;
    case 29: v.DefineString(LCF_FIELD(Recovered), TOmit::Never, "recovered"); break;
    case 30: v.DefineString(LCF_FIELD(ParameterRaised), TOmit::Never, "parameter_raised"); break;
    case 31: v.DefineString(LCF_FIELD(ParameterLowered), TOmit::Never, "parameter_lowered"); break;
    case 32: v.DefineString(LCF_FIELD(AbsorbedFromEnemy), TOmit::Never, "absorbed_from_enemy"); break;
    case 33: v.DefineString(LCF_FIELD(AbsorbedFromActor), TOmit::Never, "absorbed_from_actor"); break;
    case 34: v.DefineString(LCF_FIELD(ResistanceRaised), TOmit::Never, "resistance_raised"); break;
    case 35: v.DefineString(LCF_FIELD(ResistanceLowered), TOmit::Never, "resistance_lowered"); break;
    case 36: v.DefineString(LCF_FIELD(LevelUp), TOmit::Never, "level_up"); break;
    case 37: v.DefineString(LCF_FIELD(SkillLearned), TOmit::Never, "skill_learned"); break;
    case 92: v.DefineString(LCF_FIELD(NumberPossessed), TOmit::Never, "number_possessed"); break;
    case 93: v.DefineString(LCF_FIELD(NumberEquipped), TOmit::Never, "number_equipped"); break;
    case 95: v.DefineString(LCF_FIELD(Currency), TOmit::Never, "currency"); break;
    case 101: v.DefineString(LCF_FIELD(FightCommand), TOmit::Never, "fight_command"); break;
    case 102: v.DefineString(LCF_FIELD(AutoCommand), TOmit::Never, "auto_command"); break;
    case 103: v.DefineString(LCF_FIELD(EscapeCommand), TOmit::Never, "escape_command"); break;
    case 104: v.DefineString(LCF_FIELD(AttackCommand), TOmit::Never, "attack_command"); break;
    case 105: v.DefineString(LCF_FIELD(DefendCommand), TOmit::Never, "defend_command"); break;
    case 106: v.DefineString(LCF_FIELD(ItemCommand), TOmit::Never, "item_command"); break;
    case 107: v.DefineString(LCF_FIELD(SkillCommand), TOmit::Never, "skill_command"); break;
    case 108: v.DefineString(LCF_FIELD(EquipmentCommand), TOmit::Never, "equipment_command"); break;
    case 110: v.DefineString(LCF_FIELD(SaveCommand), TOmit::Never, "save_command"); break;
    case 112: v.DefineString(LCF_FIELD(EndGameCommand), TOmit::Never, "end_game_command"); break;
    case 114: v.DefineString(LCF_FIELD(NewGameCommand), TOmit::Never, "new_game_command"); break;
    case 115: v.DefineString(LCF_FIELD(ContinueCommand), TOmit::Never, "continue_command"); break;
    case 117: v.DefineString(LCF_FIELD(ShutDownCommand), TOmit::Never, "shut_down_command"); break;
    case 123: v.DefineString(LCF_FIELD(Level), TOmit::Never, "level"); break;
    case 124: v.DefineString(LCF_FIELD(Hp), TOmit::Never, "hp"); break;
    case 125: v.DefineString(LCF_FIELD(Sp), TOmit::Never, "sp"); break;
    case 126: v.DefineString(LCF_FIELD(NoState), TOmit::Never, "no_state"); break;
    case 127: v.DefineString(LCF_FIELD(ExpShort), TOmit::Never, "exp_short"); break;
    case 128: v.DefineString(LCF_FIELD(LevelShort), TOmit::Never, "level_short"); break;
    case 129: v.DefineString(LCF_FIELD(HpShort), TOmit::Never, "hp_short"); break;
    case 130: v.DefineString(LCF_FIELD(SpShort), TOmit::Never, "sp_short"); break;
    case 131: v.DefineString(LCF_FIELD(SpCost), TOmit::Never, "sp_cost"); break;
    case 132: v.DefineString(LCF_FIELD(Attack), TOmit::Never, "attack"); break;
    case 133: v.DefineString(LCF_FIELD(Defence), TOmit::Never, "defence"); break;
    case 134: v.DefineString(LCF_FIELD(Spirit), TOmit::Never, "spirit"); break;
    case 135: v.DefineString(LCF_FIELD(Agility), TOmit::Never, "agility"); break;
    case 136: v.DefineString(LCF_FIELD(Weapon), TOmit::Never, "weapon"); break;
    case 137: v.DefineString(LCF_FIELD(Shield), TOmit::Never, "shield"); break;
    case 138: v.DefineString(LCF_FIELD(Armour), TOmit::Never, "armour"); break;
    case 139: v.DefineString(LCF_FIELD(Helmet), TOmit::Never, "helmet"); break;
    case 140: v.DefineString(LCF_FIELD(Accessory), TOmit::Never, "accessory"); break;
    case 146: v.DefineString(LCF_FIELD(SaveHelp), TOmit::Never, "save_help"); break;
    case 147: v.DefineString(LCF_FIELD(LoadHelp), TOmit::Never, "load_help"); break;
    case 148: v.DefineString(LCF_FIELD(SlotLabel), TOmit::Never, "slot_label"); break;
    case 151: v.DefineString(LCF_FIELD(EndGameQuestion), TOmit::Never, "end_game_question"); break;
    case 152: v.DefineString(LCF_FIELD(Yes), TOmit::Never, "yes"); break;
    case 153: v.DefineString(LCF_FIELD(No), TOmit::Never, "no"); break;
  }
}

namespace {
// The empty string Text returns by reference when a chunk holds no text, so the reference stays
// valid after the call.
const std::string kNoText;
}  // namespace

// Fills a local TCatalogVarData from the field table and returns the string its Data points to.
// When the kind is not a string, kNoText is returned instead.
const std::string& TLcfVocabulary::Text(int chunk) const {
  // The field table is the one map from chunk ids to texts.
  TCatalogVarData v;
  // GetVarData is not const, hence the cast. The reading argument passed here has no effect,
  // because the vocabulary table ignores it.
  const_cast<TLcfVocabulary*>(this)->GetVarData(chunk, v, true);
  return v.Kind == TCatalogVarData::vkString ? *static_cast<const std::string*>(v.Data) : kNoText;
}

// Writes only when the id maps to a string field; any other id leaves the record unchanged.
void TLcfVocabulary::SetText(int chunk, const std::string& text) {
  TCatalogVarData v;
  GetVarData(chunk, v, false);
  if (v.Kind == TCatalogVarData::vkString) *static_cast<std::string*>(v.Data) = text;
}

// Walks every id from 1 to 153, the highest the table defines, and empties each one that maps to a
// string, so shop and inn texts are cleared as well.
void TLcfVocabulary::Clear() {
  TCatalogVarData v;
  for (int chunk = 1; chunk <= 153; ++chunk) {
    // Needed because an unlisted id leaves v as the previous id set it.
    v.Reset();
    GetVarData(chunk, v, false);
    if (v.Kind == TCatalogVarData::vkString) static_cast<std::string*>(v.Data)->clear();
  }
}

// ---------------------------------------------------------------------------

void TLcfSwitchItem::GetVarData(int id, TCatalogVarData& v, bool) {
  // A switch record has one chunk, 1, its name, which is marked TOmit::IfEmpty.
  if (id == 1) v.DefineString(LCF_FIELD(Name), TOmit::IfEmpty, "name");
}

// Variables share the switch layout: chunk 1 is the name, and nothing else is defined.
void TLcfVariableItem::GetVarData(int id, TCatalogVarData& v, bool) {
  if (id == 1) v.DefineString(LCF_FIELD(Name), TOmit::IfEmpty, "name");
}

}  // namespace data
