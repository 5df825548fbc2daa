#include "data/system.h"

#include <algorithm>

namespace data {

void TLcfTestPlayerItem::GetVarData(int id, TCatalogVarData& v, bool) {
  static const char* const kSlots[5] = {"weapon", "shield", "armor", "helmet", "accessory"};
  switch (id) {
    case 1: v.DefineInteger(&ActorID, 1, "actor"); break;
    case 2: v.DefineInteger(&Level, 1, "level"); break;
    case 11: case 12: case 13: case 14: case 15:
      v.DefineInteger(&EquipmentIds[static_cast<size_t>(id - 11)], 0, kSlots[id - 11]);
      break;
  }
}

void TLcfTestPlayerItem::Clear() {
  ActorID = 1;
  Level = 1;
  EquipmentIds.fill(0);
}

// ---------------------------------------------------------------------------

TLcfSystem::TLcfSystem() { Clear(); }

void TLcfSystem::GetVarData(int id, TCatalogVarData& v, bool) {
  static const char* const kVehicleSprite[3] = {"boat_sprite", "ship_sprite", "airship_sprite"};
  static const char* const kVehicleIndex[3] = {"boat_index", "ship_index", "airship_index"};
  static const char* const kMusic[8] = {"title_music", "battle_music", "victory_music", "inn_music",
                                        "boat_music", "ship_music", "airship_music", "gameover_music"};
  static const char* const kSound[12] = {"cursor_se", "decision_se", "cancel_se", "buzzer_se",
                                         "battle_se", "escape_se", "enemy_attack_se", "enemy_damaged_se",
                                         "actor_damaged_se", "dodge_se", "enemy_death_se", "item_se"};
  static const char* const kTransition[6] = {"transition_out", "transition_in", "battle_start_fadeout",
                                             "battle_start_fadein", "battle_end_fadeout", "battle_end_fadein"};
  if (id >= 11 && id <= 13) return v.DefineString(&VehicleSprite[static_cast<size_t>(id - 11)], TOmit::IfEmpty, kVehicleSprite[id - 11]);
  if (id >= 14 && id <= 16) return v.DefineInteger(&VehicleIndex[static_cast<size_t>(id - 14)], 0, kVehicleIndex[id - 14]);
  if (id >= 31 && id <= 38) return v.DefineRecord(&Music[static_cast<size_t>(id - 31)], kMusic[id - 31]);
  if (id >= 41 && id <= 52) return v.DefineRecord(&Sound[static_cast<size_t>(id - 41)], kSound[id - 41]);
  if (id >= 61 && id <= 66) return v.DefineFixed(&Transition[static_cast<size_t>(id - 61)], 1, kTransition[id - 61]);
  switch (id) {
    case 17: v.DefineString(&TitleName, TOmit::IfEmpty, "title_name"); break;
    case 18: v.DefineString(&GameOverName, TOmit::IfEmpty, "gameover_name"); break;
    case 19: v.DefineString(&SystemGraphic, TOmit::IfEmpty, "system_name"); break;
    case 21: v.DefineInteger(&PartyCount, 1, "party_size"); v.Counts(22, 2); break;
    case 22:
      v.DefineBlock(&PartyBlock, static_cast<uint32_t>(std::max(PartyCount, 0)) * 2, "party", TBlockView::U16);
      break;
    case 71: v.DefineInteger(&WindowTiled, 0, "window_tiled"); break;
    case 72: v.DefineInteger(&MessageFont, 0, "message_font"); break;
    case 81: v.DefineInteger(&Unused81, 1, "setting_81"); break;
    case 82: v.DefineFixed(&Unused82, 1, "setting_82"); break;
    case 84: v.DefineString(&BattleTestBackdrop, TOmit::IfEmpty, "battletest_background"); break;
    case 85: v.DefineList(&BattleTestParty, "battletest_party"); break;
    case 91: v.DefineInteger(&SaveCount, 0, "save_count"); break;
  }
}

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
  Unused81 = 1;
  Unused82 = 1;
  BattleTestBackdrop.clear();
  BattleTestParty.Clear();
  SaveCount = 0;
}

void TLcfSystem::Loaded() {
  // The count never claims more members than the block holds.
  PartyCount = std::clamp<int32_t>(PartyCount, 0, static_cast<int32_t>(PartyBlock.size() / 2));
}

void TLcfSystem::SaveToStream(TMemoryStream& s) {
  ++SaveCount;
  TCatalogBaseItem::SaveToStream(s);
}

int TLcfSystem::PartyMember(int index) const {
  if (index < 0 || index >= PartyCount) return 0;
  size_t at = static_cast<size_t>(index) * 2;
  if (at + 1 >= PartyBlock.size()) return 0;
  return PartyBlock[at] | (PartyBlock[at + 1] << 8);
}

void TLcfSystem::SetParty(const std::vector<int>& actorIds) {
  PartyBlock.clear();
  for (int id : actorIds) {
    PartyBlock.push_back(static_cast<uint8_t>(id));
    PartyBlock.push_back(static_cast<uint8_t>(id >> 8));
  }
  PartyCount = static_cast<int32_t>(actorIds.size());
}

// ---------------------------------------------------------------------------

namespace {

const char* const kShopNames[11] = {"greeting",   "regreeting", "buy",       "sell",        "leave", "buy_select",
                                    "buy_number", "purchased",  "sell_select", "sell_number", "sold"};
const char* const kInnNames[5] = {"greeting_1", "greeting_2", "greeting_3", "stay", "cancel"};

struct VocabularyNames {
  std::array<std::string, 154> names;
  VocabularyNames() {
    const std::pair<int, const char*> plain[] = {
        {1, "enemy_appears"}, {2, "first_strike"}, {3, "escape_success"}, {4, "escape_failure"}, {5, "victory"},
        {6, "defeat"}, {7, "exp_received"}, {8, "gold_received_a"}, {9, "gold_received_b"}, {10, "item_received"},
        {11, "attacking"}, {12, "enemy_critical"}, {13, "actor_critical"}, {14, "defending"}, {15, "observing"},
        {16, "focus"}, {17, "autodestruction"}, {18, "enemy_escape"}, {19, "enemy_transform"},
        {20, "enemy_damaged"}, {21, "enemy_undamaged"}, {22, "actor_damaged"}, {23, "actor_undamaged"},
        {24, "skill_failure_a"}, {25, "skill_failure_b"}, {26, "skill_failure_c"}, {27, "dodge"},
        {28, "use_item"}, {29, "hp_recovery"}, {30, "parameter_increase"}, {31, "parameter_decrease"},
        {32, "enemy_hp_absorbed"}, {33, "actor_hp_absorbed"}, {34, "resistance_increase"},
        {35, "resistance_decrease"}, {36, "level_up"}, {37, "skill_learned"}, {92, "possessed_items"},
        {93, "equipped_items"}, {95, "gold"}, {101, "battle_fight"}, {102, "battle_auto"}, {103, "battle_escape"},
        {104, "command_attack"}, {105, "command_defend"}, {106, "command_item"}, {107, "command_skill"},
        {108, "menu_equipment"}, {110, "menu_save"}, {112, "menu_quit"}, {114, "new_game"}, {115, "load_game"},
        {117, "exit_game"}, {123, "level"}, {124, "health_points"}, {125, "spirit_points"},
        {126, "normal_status"}, {127, "exp_short"}, {128, "lvl_short"}, {129, "hp_short"}, {130, "sp_short"},
        {131, "sp_cost"}, {132, "attack"}, {133, "defense"}, {134, "spirit"}, {135, "agility"}, {136, "weapon"},
        {137, "shield"}, {138, "armor"}, {139, "helmet"}, {140, "accessory"}, {146, "save_game_message"},
        {147, "load_game_message"}, {148, "file"}, {151, "exit_game_message"}, {152, "yes"}, {153, "no"}};
    for (auto& [id, name] : plain) names[static_cast<size_t>(id)] = name;
    for (int t = 0; t < 3; ++t)
      for (int k = 0; k < 11; ++k)
        names[static_cast<size_t>(41 + 13 * t + k)] = "shop" + std::to_string(t) + "_" + kShopNames[k];
    for (int t = 0; t < 2; ++t)
      for (int k = 0; k < 5; ++k) names[static_cast<size_t>(80 + 5 * t + k)] = "inn" + std::to_string(t) + "_" + kInnNames[k];
  }
};

const VocabularyNames& Names() {
  static const VocabularyNames names;
  return names;
}

const std::string kEmpty;

}  // namespace

const char* TLcfVocabulary::ChunkName(int chunk) {
  if (chunk < 1 || chunk > 153) return nullptr;
  const std::string& n = Names().names[static_cast<size_t>(chunk)];
  return n.empty() ? nullptr : n.c_str();
}

std::string* TLcfVocabulary::Slot(int chunk) {
  if (!ChunkName(chunk)) return nullptr;
  if (chunk >= 41 && chunk <= 77 && (chunk - 41) % 13 < 11)
    return &shops_[static_cast<size_t>((chunk - 41) / 13)].Texts[static_cast<size_t>((chunk - 41) % 13)];
  if (chunk >= 80 && chunk <= 89) return &inns_[static_cast<size_t>((chunk - 80) / 5)].Texts[static_cast<size_t>((chunk - 80) % 5)];
  return &texts_[static_cast<size_t>(chunk)];
}

const std::string& TLcfVocabulary::Text(int chunk) const {
  const std::string* s = const_cast<TLcfVocabulary*>(this)->Slot(chunk);
  return s ? *s : kEmpty;
}

void TLcfVocabulary::SetText(int chunk, const std::string& text) {
  if (std::string* s = Slot(chunk)) *s = text;
}

void TLcfVocabulary::GetVarData(int id, TCatalogVarData& v, bool) {
  if (std::string* s = Slot(id)) v.DefineString(s, TOmit::Never, ChunkName(id));
}

void TLcfVocabulary::Clear() {
  for (auto& t : texts_) t.clear();
  for (auto& s : shops_)
    for (auto& t : s.Texts) t.clear();
  for (auto& s : inns_)
    for (auto& t : s.Texts) t.clear();
}

// ---------------------------------------------------------------------------

void TLcfSwitchItem::GetVarData(int id, TCatalogVarData& v, bool) {
  if (id == 1) v.DefineString(&Name, TOmit::IfEmpty, "name");
}

void TLcfVariableItem::GetVarData(int id, TCatalogVarData& v, bool) {
  if (id == 1) v.DefineString(&Name, TOmit::IfEmpty, "name");
}

}  // namespace data
