#include "data/world.h"

namespace data {

void TLcfGroundItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineString(&Name, TOmit::IfEmpty, "name"); break;
    case 2: v.DefineInteger(&Damage, 0, "damage"); break;
    case 3: v.DefineInteger(&EncounterRate, 100, "encounter_rate"); break;
    case 4: v.DefineString(&BackdropName, TOmit::IfEmpty, "background_name"); break;
    case 5: v.DefineByte(&Boat, 0, "boat_pass"); break;
    case 6: v.DefineByte(&Ship, 0, "ship_pass"); break;
    case 7: v.DefineByte(&AirshipPass, 1, "airship_pass"); break;
    case 9: v.DefineByte(&AirshipLand, 1, "airship_land"); break;
    case 11: v.DefineFixed(&Depth, 1, "bush_depth"); break;
  }
}

void TLcfGroundItem::Clear() {
  Name.clear();
  Damage = 0;
  EncounterRate = 100;
  BackdropName.clear();
  Boat = Ship = 0;
  AirshipPass = AirshipLand = 1;
  Depth = 0;
}

void TLcfAttribItem::GetVarData(int id, TCatalogVarData& v, bool) {
  static const char* const kRanks[5] = {"a_rate", "b_rate", "c_rate", "d_rate", "e_rate"};
  static const int32_t kDefaults[5] = {300, 200, 100, 50, 0};
  if (id == 1) v.DefineString(&Name, TOmit::IfEmpty, "name");
  if (id == 2) v.DefineFixed(&Kind, 1, "type");
  if (id >= 11 && id <= 15) v.DefineInteger(&Percent[static_cast<size_t>(id - 11)], kDefaults[id - 11], kRanks[id - 11]);
}

void TLcfAttribItem::Clear() {
  Name.clear();
  Kind = 0;
  Percent = {300, 200, 100, 50, 0};
}

void TLcfStatusItem::GetVarData(int id, TCatalogVarData& v, bool) {
  static const char* const kChance[5] = {"a_rate", "b_rate", "c_rate", "d_rate", "e_rate"};
  static const int32_t kChanceDefault[5] = {100, 80, 60, 30, 0};
  if (id >= 11 && id <= 15)
    return v.DefineInteger(&Chance[static_cast<size_t>(id - 11)], kChanceDefault[id - 11], kChance[id - 11]);
  switch (id) {
    case 1: v.DefineString(&Name, TOmit::IfEmpty, "name"); break;
    case 2: v.DefineFixed(&Persists, 1, "type"); break;
    case 3: v.DefineInteger(&Color, 6, "color"); break;
    case 4: v.DefineInteger(&Priority, 50, "priority"); break;
    case 5: v.DefineFixed(&Restriction, 1, "restriction"); break;
    case 21: v.DefineInteger(&HoldTurns, 0, "hold_turn"); break;
    case 22: v.DefineInteger(&AutoRecovery, 0, "auto_release_prob"); break;
    case 23: v.DefineInteger(&DamageRecovery, 0, "release_by_damage"); break;
    case 31: v.DefineByte(&HalfAttack, 0, "affect_attack"); break;
    case 32: v.DefineByte(&HalfDefence, 0, "affect_defense"); break;
    case 33: v.DefineByte(&HalfSpirit, 0, "affect_spirit"); break;
    case 34: v.DefineByte(&HalfAgility, 0, "affect_agility"); break;
    case 35: v.DefineInteger(&HitRate, 100, "reduce_hit_ratio"); break;
    case 41: v.DefineByte(&LimitByAttack, 0, "restrict_skill"); break;
    case 42: v.DefineInteger(&AttackLimit, 0, "restrict_skill_level"); break;
    case 43: v.DefineByte(&LimitBySpirit, 0, "restrict_magic"); break;
    case 44: v.DefineInteger(&SpiritLimit, 0, "restrict_magic_level"); break;
    case 51: v.DefineString(&MessageActor, TOmit::IfEmpty, "message_actor"); break;
    case 52: v.DefineString(&MessageEnemy, TOmit::IfEmpty, "message_enemy"); break;
    case 53: v.DefineString(&MessageAlready, TOmit::IfEmpty, "message_already"); break;
    case 54: v.DefineString(&MessageAffected, TOmit::IfEmpty, "message_affected"); break;
    case 55: v.DefineString(&MessageRecovery, TOmit::IfEmpty, "message_recovery"); break;
    case 61: v.DefineInteger(&HpTurnPercent, 0, "hp_change_max"); break;
    case 62: v.DefineInteger(&HpTurnPoints, 0, "hp_change_val"); break;
    case 63: v.DefineInteger(&HpMapSteps, 0, "hp_change_map_steps"); break;
    case 64: v.DefineInteger(&HpMapPoints, 0, "hp_change_map_val"); break;
    case 65: v.DefineInteger(&SpTurnPercent, 0, "sp_change_max"); break;
    case 66: v.DefineInteger(&SpTurnPoints, 0, "sp_change_val"); break;
    case 67: v.DefineInteger(&SpMapSteps, 0, "sp_change_map_steps"); break;
    case 68: v.DefineInteger(&SpMapPoints, 0, "sp_change_map_val"); break;
  }
}

void TLcfStatusItem::Clear() {
  Name.clear();
  bool knockedOut = ID == 1;
  Persists = knockedOut ? 1 : 0;
  Color = knockedOut ? 5 : 6;
  Priority = knockedOut ? 100 : 50;
  Restriction = knockedOut ? 1 : 0;
  Chance = {100, 80, 60, 30, 0};
  HoldTurns = AutoRecovery = DamageRecovery = 0;
  HalfAttack = HalfDefence = HalfSpirit = HalfAgility = 0;
  HitRate = 100;
  LimitByAttack = LimitBySpirit = 0;
  AttackLimit = SpiritLimit = 0;
  MessageActor.clear();
  MessageEnemy.clear();
  MessageAlready.clear();
  MessageAffected.clear();
  MessageRecovery.clear();
  HpTurnPercent = HpTurnPoints = HpMapSteps = HpMapPoints = 0;
  SpTurnPercent = SpTurnPoints = SpMapSteps = SpMapPoints = 0;
}

void TLcfStatusItem::Loaded() {
  if (ID == 1) {
    MessageAlready.clear();
    MessageAffected.clear();
  }
}

// ---------------------------------------------------------------------------

void TLcfAnimationCellItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineByte(&Visible, 1, "valid"); break;
    case 2: v.DefineInteger(&Cell, 0, "cell_id"); break;
    case 3: v.DefineInteger(&X, 0, "x"); break;
    case 4: v.DefineInteger(&Y, 0, "y"); break;
    case 5: v.DefineInteger(&Zoom, 100, "zoom"); break;
    case 6: v.DefineInteger(&Red, 100, "tone_red"); break;
    case 7: v.DefineInteger(&Green, 100, "tone_green"); break;
    case 8: v.DefineInteger(&Blue, 100, "tone_blue"); break;
    case 9: v.DefineInteger(&Saturation, 100, "tone_gray"); break;
    case 10: v.DefineInteger(&Transparency, 0, "transparency"); break;
  }
}

void TLcfAnimationCellItem::Clear() {
  Visible = 1;
  Cell = X = Y = 0;
  Zoom = Red = Green = Blue = Saturation = 100;
  Transparency = 0;
}

void TLcfAnimationPatternItem::GetVarData(int id, TCatalogVarData& v, bool) {
  if (id == 1) v.DefineList(&Cells, "cells");
}

void TLcfAnimationTimingItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineInteger(&Frame, 0, "frame"); break;
    case 2: v.DefineRecord(&Sound, "se"); break;
    case 3: v.DefineFixed(&Flash, 1, "flash_scope"); break;
    case 4: v.DefineInteger(&Red, 31, "flash_red"); break;
    case 5: v.DefineInteger(&Green, 31, "flash_green"); break;
    case 6: v.DefineInteger(&Blue, 31, "flash_blue"); break;
    case 7: v.DefineInteger(&Strength, 31, "flash_power"); break;
    case 8: v.DefineInteger(&Unused8, 0, "screen_shake"); break;
  }
}

void TLcfAnimationTimingItem::Clear() {
  Frame = 0;
  Sound.Clear();
  Flash = 0;
  Red = Green = Blue = Strength = 31;
  Unused8 = 0;
}

void TLcfAnimationItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineString(&Name, TOmit::IfEmpty, "name"); break;
    case 2: v.DefineString(&PictureName, TOmit::IfEmpty, "animation_name"); break;
    case 6: v.DefineList(&Timings, "timings"); break;
    case 9: v.DefineFixed(&Scope, 1, "scope"); break;
    case 10: v.DefineFixed(&Position, 1, "position"); break;
    case 12: v.DefineList(&Frames, "frames"); break;
  }
}

void TLcfAnimationItem::Clear() {
  Name.clear();
  PictureName.clear();
  Timings.Clear();
  Scope = 0;
  Position = 2;
  // Twenty empty frames; a list that already is exactly that is kept, which
  // spares a freshly created animation rebuilding them when it loads.
  bool pristine = Frames.Count() == 20;
  for (int i = 0; pristine && i < 20; ++i) pristine = Frames.Items(i)->ID == i + 1 && Frames.Items(i)->Cells.Count() == 0;
  if (!pristine) {
    Frames.Clear();
    for (int f = 1; f <= 20; ++f) Frames.Obtain(f);
  }
  Invalidate();
}

void TLcfAnimationItem::LoadFromStream(TMemoryStream& s) {
  if (decoded_) {
    s.Skip(cache_.size());
    return;
  }
  size_t start = s.Position();
  TCatalogItem::LoadFromStream(s);  // clears first, which forgets any copy
  const uint8_t* begin = s.Take(0) - (s.Position() - start);
  cache_.assign(begin, begin + (s.Position() - start));
  decoded_ = true;
}

void TLcfAnimationItem::SaveToStream(TMemoryStream& s) {
  if (cache_.empty()) {
    TMemoryStream scratch;
    TCatalogItem::SaveToStream(scratch);
    cache_ = scratch.TakeBytes();
  }
  s.Write(cache_.data(), cache_.size());
}

void TLcfAnimation::LoadFromStream(TMemoryStream& s) {
  try {
    uint32_t count = ReadBerInt(s);
    if (count > s.Remaining() / 2) throw EStreamRead();
    while (static_cast<uint32_t>(Count()) > count) items_.pop_back();
    for (uint32_t i = 0; i < count; ++i) {
      int id = static_cast<int32_t>(ReadBerInt(s));
      Obtain(id).LoadFromStream(s);
    }
  } catch (...) {
    Clear();
    throw;
  }
}

void TLcfAnimation::LoadItem(int index, TMemoryStream& s) {
  TLcfAnimationItem* item = Items(index);
  item->Invalidate();
  item->LoadFromStream(s);
  item->Invalidate();
}

void TLcfAnimation::SaveItem(int index, TMemoryStream& s) {
  TLcfAnimationItem* item = Items(index);
  item->Invalidate();
  item->SaveToStream(s);
  item->Invalidate();
}

// ---------------------------------------------------------------------------

void TLcfCommonEventItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineString(&Name, TOmit::IfEmpty, "name"); break;
    case 11: v.DefineFixed(&Trigger, 1, "trigger"); break;
    case 12: v.DefineByte(&SwitchFlag, 0, "switch_flag"); break;
    case 13: v.DefineInteger(&SwitchID, 1, "switch_id"); break;
    default: DefineScript(id, 21, v); break;
  }
}

void TLcfCommonEventItem::Clear() {
  TLcfBaseEventPageItem::Clear();
  Name.clear();
  Trigger = 5;
  SwitchFlag = 0;
  SwitchID = 1;
}

}  // namespace data
