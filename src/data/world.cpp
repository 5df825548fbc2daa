/*
 * Gives each catalog record here (terrain, attribute, state, animation cell, frame, timing,
 * animation and common event) two matching halves: GetVarData ties a numbered chunk to one field,
 * with its default and its text name, and Clear resets every field to those same defaults. Chunk
 * ids missing from a record's GetVarData define nothing. Animation records also keep a copy of
 * their own encoded bytes: a decoded record only steps over its bytes on a later load, and saving
 * writes the copy until Invalidate drops it. TLcfAnimation reloads in place, trimming surplus
 * items from the end.
 */
#include "data/world.h"

namespace data {

// Chunks 8, 10 and any id past 11 define nothing. The defaults given here must agree with Clear,
// e.g. EncounterRate 100 and AirshipPass 1.
void TLcfGroundItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineString(LCF_FIELD(Name), TOmit::IfEmpty, "name"); break;
    case 2: v.DefineInteger(LCF_FIELD(Damage), 0, "damage"); break;
    case 3: v.DefineInteger(LCF_FIELD(EncounterRate), 100, "encounter_rate"); break;
    case 4: v.DefineString(LCF_FIELD(BackdropName), TOmit::IfEmpty, "backdrop_name"); break;
    case 5: v.DefineByte(LCF_FIELD(Boat), 0, "boat"); break;
    case 6: v.DefineByte(LCF_FIELD(Ship), 0, "ship"); break;
    case 7: v.DefineByte(LCF_FIELD(AirshipPass), 1, "airship_pass"); break;
    case 9: v.DefineByte(LCF_FIELD(AirshipLand), 1, "airship_land"); break;
    // Depth goes through DefineFixed, which takes no default; Clear sets it to 0.
    case 11: v.DefineFixed(LCF_FIELD(Depth), "depth"); break;
  }
}

// Called by the constructor, so a new terrain starts with the same values GetVarData treats as
// defaults.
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
  // Chunks 11..15 map to Percent[0..4]: id 13 gives Percent[2], default 100, name "percent_3".
  static const char* const kRanks[5] = {"percent_1", "percent_2", "percent_3", "percent_4", "percent_5"};
  static const int32_t kDefaults[5] = {300, 200, 100, 50, 0};
  if (id == 1) v.DefineString(LCF_FIELD(Name), TOmit::IfEmpty, "name");
  if (id == 2) v.DefineFixed(LCF_FIELD(Kind), "kind");
  // The range test also keeps id - 11 inside both five-entry tables.
  if (id >= 11 && id <= 15) v.DefineInteger(LCF_ELEMENT(Percent, id - 11), kDefaults[id - 11], kRanks[id - 11]);
}

void TLcfAttribItem::Clear() {
  Name.clear();
  Kind = 0;
  // Same values as kDefaults, rank A first.
  Percent = {300, 200, 100, 50, 0};
}

void TLcfStatusItem::GetVarData(int id, TCatalogVarData& v, bool) {
  static const char* const kChance[5] = {"chance_1", "chance_2", "chance_3", "chance_4", "chance_5"};
  static const int32_t kChanceDefault[5] = {100, 80, 60, 30, 0};
  // Checked before the switch and returns at once: id 12 gives Chance[1], default 80, name
  // "chance_2".
  if (id >= 11 && id <= 15)
    return v.DefineInteger(LCF_ELEMENT(Chance, id - 11), kChanceDefault[id - 11], kChance[id - 11]);
  switch (id) {
    case 1: v.DefineString(LCF_FIELD(Name), TOmit::IfEmpty, "name"); break;
    // Persists and Restriction use DefineFixed with no default; Clear picks their values by ID.
    case 2: v.DefineFixed(LCF_FIELD(Persists), "persists"); break;
    case 3: v.DefineInteger(LCF_FIELD(Color), 6, "color"); break;
    case 4: v.DefineInteger(LCF_FIELD(Priority), 50, "priority"); break;
    case 5: v.DefineFixed(LCF_FIELD(Restriction), "restriction"); break;
    case 21: v.DefineInteger(LCF_FIELD(HoldTurns), 0, "hold_turns"); break;
    case 22: v.DefineInteger(LCF_FIELD(AutoRecovery), 0, "auto_recovery"); break;
    case 23: v.DefineInteger(LCF_FIELD(DamageRecovery), 0, "damage_recovery"); break;
    case 31: v.DefineByte(LCF_FIELD(HalfAttack), 0, "half_attack"); break;
    case 32: v.DefineByte(LCF_FIELD(HalfDefence), 0, "half_defence"); break;
    case 33: v.DefineByte(LCF_FIELD(HalfSpirit), 0, "half_spirit"); break;
    case 34: v.DefineByte(LCF_FIELD(HalfAgility), 0, "half_agility"); break;
    case 35: v.DefineInteger(LCF_FIELD(HitRate), 100, "hit_rate"); break;
    case 41: v.DefineByte(LCF_FIELD(LimitByAttack), 0, "limit_by_attack"); break;
    case 42: v.DefineInteger(LCF_FIELD(AttackLimit), 0, "attack_limit"); break;
    case 43: v.DefineByte(LCF_FIELD(LimitBySpirit), 0, "limit_by_spirit"); break;
    case 44: v.DefineInteger(LCF_FIELD(SpiritLimit), 0, "spirit_limit"); break;
    case 51: v.DefineString(LCF_FIELD(MessageActor), TOmit::IfEmpty, "message_actor"); break;
    case 52: v.DefineString(LCF_FIELD(MessageEnemy), TOmit::IfEmpty, "message_enemy"); break;
    case 53: v.DefineString(LCF_FIELD(MessageAlready), TOmit::IfEmpty, "message_already"); break;
    case 54: v.DefineString(LCF_FIELD(MessageAffected), TOmit::IfEmpty, "message_affected"); break;
    case 55: v.DefineString(LCF_FIELD(MessageRecovery), TOmit::IfEmpty, "message_recovery"); break;
    case 61: v.DefineInteger(LCF_FIELD(HpTurnPercent), 0, "hp_turn_percent"); break;
    case 62: v.DefineInteger(LCF_FIELD(HpTurnPoints), 0, "hp_turn_points"); break;
    case 63: v.DefineInteger(LCF_FIELD(HpMapSteps), 0, "hp_map_steps"); break;
    case 64: v.DefineInteger(LCF_FIELD(HpMapPoints), 0, "hp_map_points"); break;
    case 65: v.DefineInteger(LCF_FIELD(SpTurnPercent), 0, "sp_turn_percent"); break;
    case 66: v.DefineInteger(LCF_FIELD(SpTurnPoints), 0, "sp_turn_points"); break;
    case 67: v.DefineInteger(LCF_FIELD(SpMapSteps), 0, "sp_map_steps"); break;
    case 68: v.DefineInteger(LCF_FIELD(SpMapPoints), 0, "sp_map_points"); break;
  }
}

void TLcfStatusItem::Clear() {
  Name.clear();
  // Only the state with ID 1 gets Persists 1, Color 5, Priority 100 and Restriction 1; every other
  // ID gets 0, 6, 50 and 0. GetVarData's integer defaults (6 and 50) do not vary by ID.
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

// Runs after a load: for state 1 the "already" and "affected" messages read from the stream are
// dropped.
void TLcfStatusItem::Loaded() {
  if (ID == 1) {
    MessageAlready.clear();
    MessageAffected.clear();
  }
}

// ---------------------------------------------------------------------------

void TLcfAnimationCellItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    // Visible defaults to 1, zoom, colours and saturation to 100 and transparency to 0, as Clear
    // sets them.
    case 1: v.DefineByte(LCF_FIELD(Visible), 1, "visible"); break;
    case 2: v.DefineInteger(LCF_FIELD(Cell), 0, "cell"); break;
    case 3: v.DefineInteger(LCF_FIELD(X), 0, "x"); break;
    case 4: v.DefineInteger(LCF_FIELD(Y), 0, "y"); break;
    case 5: v.DefineInteger(LCF_FIELD(Zoom), 100, "zoom"); break;
    case 6: v.DefineInteger(LCF_FIELD(Red), 100, "red"); break;
    case 7: v.DefineInteger(LCF_FIELD(Green), 100, "green"); break;
    case 8: v.DefineInteger(LCF_FIELD(Blue), 100, "blue"); break;
    case 9: v.DefineInteger(LCF_FIELD(Saturation), 100, "saturation"); break;
    case 10: v.DefineInteger(LCF_FIELD(Transparency), 0, "transparency"); break;
  }
}

void TLcfAnimationCellItem::Clear() {
  Visible = 1;
  Cell = X = Y = 0;
  Zoom = Red = Green = Blue = Saturation = 100;
  Transparency = 0;
}

void TLcfAnimationPatternItem::GetVarData(int id, TCatalogVarData& v, bool) {
  // A frame has only one chunk, its list of cells.
  if (id == 1) v.DefineList(LCF_FIELD(Cells), "cells");
}

void TLcfAnimationTimingItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineInteger(LCF_FIELD(Frame), 0, "frame"); break;
    case 2: v.DefineRecord(LCF_FIELD(Sound), "sound"); break;
    case 3: v.DefineFixed(LCF_FIELD(Flash), "flash"); break;
    // Flash colour and strength default to 31 each, matching Clear.
    case 4: v.DefineInteger(LCF_FIELD(Red), 31, "red"); break;
    case 5: v.DefineInteger(LCF_FIELD(Green), 31, "green"); break;
    case 6: v.DefineInteger(LCF_FIELD(Blue), 31, "blue"); break;
    case 7: v.DefineInteger(LCF_FIELD(Strength), 31, "strength"); break;
    case 8: v.DefineInteger(LCF_FIELD(Unused), 0, "unused"); break;
  }
}

void TLcfAnimationTimingItem::Clear() {
  Frame = 0;
  Sound.Clear();
  Flash = 0;
  Red = Green = Blue = Strength = 31;
  Unused = 0;
}

void TLcfAnimationItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineString(LCF_FIELD(Name), TOmit::IfEmpty, "name"); break;
    case 2: v.DefineString(LCF_FIELD(PictureName), TOmit::IfEmpty, "picture_name"); break;
    // Chunks 1, 2, 6, 9, 10 and 12 only; other ids define nothing.
    case 6: v.DefineList(LCF_FIELD(Timings), "timings"); break;
    case 9: v.DefineFixed(LCF_FIELD(Scope), "scope"); break;
    case 10: v.DefineFixed(LCF_FIELD(Position), "position"); break;
    case 12: v.DefineList(LCF_FIELD(Frames), "frames"); break;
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
  // Short-circuits on the first frame whose ID is not its position plus one or that has cells.
  for (int i = 0; pristine && i < 20; ++i) pristine = Frames.Items(i)->ID == i + 1 && Frames.Items(i)->Cells.Count() == 0;
  if (!pristine) {
    Frames.Clear();
    // Recreates frames with IDs 1..20, so a cleared animation always has twenty empty frames.
    for (int f = 1; f <= 20; ++f) Frames.Obtain(f);
  }
  // Drops the decoded flag and the byte copy, so the next load decodes and the next save encodes
  // from the fields.
  Invalidate();
}

void TLcfAnimationItem::LoadFromStream(TMemoryStream& s) {
  // A decoded record assumes the stream holds a record of the same length as its copy and skips
  // that many bytes.
  if (decoded_) {
    s.Skip(cache_.size());
    return;
  }
  size_t start = s.Position();
  TCatalogItem::LoadFromStream(s);  // clears first, which forgets any copy
  // Take(0) points at the current position; stepping back by the bytes consumed finds the record's
  // start. With start 100 and position 140 afterwards, the 40 bytes are copied.
  const uint8_t* begin = s.Take(0) - (s.Position() - start);
  cache_.assign(begin, begin + (s.Position() - start));
  // Set only after a full decode; if the base load throws, the record stays undecoded with no
  // copy.
  decoded_ = true;
}

void TLcfAnimationItem::SaveToStream(TMemoryStream& s) {
  // Encodes once into a scratch stream and keeps the result, so later saves write the same bytes
  // without encoding again.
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
    // Rejects counts above half the remaining bytes: with 10 bytes left, at most 5 items are
    // accepted.
    if (count > s.Remaining() / 2) throw EStreamRead();
    while (static_cast<uint32_t>(Count()) > count) items_.pop_back();
    for (uint32_t i = 0; i < count; ++i) {
      int id = static_cast<int32_t>(ReadBerInt(s));
      Obtain(id).LoadFromStream(s);
    }
  } catch (...) {
    // Any failure empties the whole catalog before passing the exception on.
    Clear();
    throw;
  }
}

void TLcfAnimation::LoadItem(int index, TMemoryStream& s) {
  TLcfAnimationItem* item = Items(index);
  // Invalidating on both sides makes a single-item load decode afresh and leaves no copy behind.
  item->Invalidate();
  item->LoadFromStream(s);
  item->Invalidate();
}

void TLcfAnimation::SaveItem(int index, TMemoryStream& s) {
  TLcfAnimationItem* item = Items(index);
  // Likewise, a single-item save encodes from the current fields and keeps no copy.
  item->Invalidate();
  item->SaveToStream(s);
  item->Invalidate();
}

// ---------------------------------------------------------------------------

void TLcfCommonEventItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineString(LCF_FIELD(Name), TOmit::IfEmpty, "name"); break;
    case 11: v.DefineFixed(LCF_FIELD(Trigger), "trigger"); break;
    case 12: v.DefineByte(LCF_FIELD(SwitchFlag), 0, "switch_flag"); break;
    case 13: v.DefineInteger(LCF_FIELD(SwitchID), 1, "switch_id"); break;
    default: DefineScript(id, 21, v); break;
  }
}

void TLcfCommonEventItem::Clear() {
  // Base fields are reset first, then the common event's own: trigger 5 and switch 1.
  TLcfBaseEventPageItem::Clear();
  Name.clear();
  Trigger = 5;
  SwitchFlag = 0;
  SwitchID = 1;
}

}  // namespace data
