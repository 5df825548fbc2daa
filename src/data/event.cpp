#include "data/event.h"

namespace data {

void TLcfEventScriptList::LoadFromBytes(TMemoryStream& s) {
  lines_.clear();
  while (!s.AtEnd()) {
    TLcfEventScriptLine line;
    line.Code = static_cast<int32_t>(ReadBerInt(s));
    line.Indent = static_cast<int32_t>(ReadBerInt(s));
    ReadBerString(s, line.Text);
    uint32_t count = ReadBerInt(s);
    // Every operand takes at least one byte: a larger count is damage, not a size to allocate.
    if (count > s.Remaining()) throw EStreamRead();
    line.Params.resize(count);
    for (auto& p : line.Params) p = static_cast<int32_t>(ReadBerInt(s));
    lines_.push_back(std::move(line));
  }
}

void TLcfEventScriptList::SaveToBytes(TMemoryStream& s) const {
  for (const auto& line : lines_) {
    WriteBerInt(s, static_cast<uint32_t>(line.Code));
    WriteBerInt(s, static_cast<uint32_t>(line.Indent));
    WriteBerString(s, line.Text);
    WriteBerInt(s, static_cast<uint32_t>(line.Params.size()));
    for (int32_t p : line.Params) WriteBerInt(s, static_cast<uint32_t>(p));
  }
}

// ---------------------------------------------------------------------------

void TLcfBaseEventPageItem::Clear() {
  ScriptBytes.assign(4, 0);
  ScriptSize = 0;
  DecodeScript();
}

void TLcfBaseEventPageItem::DecodeScript() {
  ScriptSize = std::min<int32_t>(std::max(ScriptSize, 0), static_cast<int32_t>(ScriptBytes.size()));
  TMemoryStream s(ScriptBytes);
  script_.LoadFromBytes(s);
}

void TLcfBaseEventPageItem::EncodeScript() {
  TMemoryStream s;
  script_.SaveToBytes(s);
  ScriptBytes = s.TakeBytes();
  ScriptSize = static_cast<int32_t>(ScriptBytes.size());
}

void TLcfBaseEventPageItem::SaveToStream(TMemoryStream& s) {
  EncodeScript();
  TCatalogItem::SaveToStream(s);
  ScriptBytes.clear();
  ScriptBytes.shrink_to_fit();
}

void TLcfBaseEventPageItem::DefineScript(int id, int sizeChunk, TCatalogVarData& v) {
  if (id == sizeChunk) {
    v.DefineInteger(&ScriptSize, 0, "script_size");
    v.Counts(static_cast<uint16_t>(sizeChunk + 1));
  } else if (id == sizeChunk + 1) {
    v.DefineBlock(&ScriptBytes, static_cast<uint32_t>(std::max(ScriptSize, 0)), "script", TBlockView::Script);
  }
}

// ---------------------------------------------------------------------------

void TLcfEventCondition::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineFixed(&Flags, 1, "flags"); break;
    case 2: v.DefineInteger(&SwitchA, 1, "switch_a"); break;
    case 3: v.DefineInteger(&SwitchB, 1, "switch_b"); break;
    case 4: v.DefineInteger(&VariableID, 1, "variable"); break;
    case 5: v.DefineInteger(&VariableMin, 0, "variable_value"); break;
    case 6: v.DefineInteger(&ItemID, 1, "item"); break;
    case 7: v.DefineInteger(&ActorID, 0, "actor"); break;
    case 8: v.DefineInteger(&TimerSeconds, 0, "timer_sec"); break;
  }
}

void TLcfEventCondition::Clear() {
  Flags = 0;
  SwitchA = SwitchB = VariableID = ItemID = ActorID = 1;
  VariableMin = 0;
  TimerSeconds = 0;
}

// ---------------------------------------------------------------------------

void TLcfMoveRoute::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 11: v.DefineInteger(&BlockSize, 0, "command_size"); v.Counts(12); break;
    case 12: v.DefineBlock(&Block, static_cast<uint32_t>(std::max(BlockSize, 0)), "commands", TBlockView::MoveRoute); break;
    case 21: v.DefineByte(&Repeat, 1, "repeat"); break;
    case 22: v.DefineByte(&Skip, 0, "skippable"); break;
  }
}

void TLcfMoveRoute::Clear() {
  BlockSize = 0;
  Block.clear();
  commands_.clear();
  Repeat = 1;
  Skip = 0;
}

void TLcfMoveRoute::Decode(TMemoryStream& s, std::vector<TLcfMoveRouteItem>& out) {
  out.clear();
  while (!s.AtEnd()) {
    TLcfMoveRouteItem c;
    c.Code = static_cast<int32_t>(ReadBerInt(s));
    switch (c.Code) {
      case kSwitchOn:
      case kSwitchOff:
        c.SwitchID = static_cast<int32_t>(ReadBerInt(s));
        break;
      case kChangeSprite:
        ReadBerString(s, c.SpriteName);
        c.SpriteIndex = static_cast<int32_t>(ReadBerInt(s));
        break;
      case kPlaySound:
        ReadBerString(s, c.SoundName);
        c.Volume = static_cast<int32_t>(ReadBerInt(s));
        c.Tempo = static_cast<int32_t>(ReadBerInt(s));
        c.Balance = static_cast<int32_t>(ReadBerInt(s));
        break;
    }
    out.push_back(std::move(c));
  }
}

void TLcfMoveRoute::Encode(const std::vector<TLcfMoveRouteItem>& commands, TMemoryStream& s) {
  for (const auto& c : commands) {
    WriteBerInt(s, static_cast<uint32_t>(c.Code));
    switch (c.Code) {
      case kSwitchOn:
      case kSwitchOff:
        WriteBerInt(s, static_cast<uint32_t>(c.SwitchID));
        break;
      case kChangeSprite:
        WriteBerString(s, c.SpriteName);
        WriteBerInt(s, static_cast<uint32_t>(c.SpriteIndex));
        break;
      case kPlaySound:
        WriteBerString(s, c.SoundName);
        WriteBerInt(s, static_cast<uint32_t>(c.Volume));
        WriteBerInt(s, static_cast<uint32_t>(c.Tempo));
        WriteBerInt(s, static_cast<uint32_t>(c.Balance));
        break;
    }
  }
}

void TLcfMoveRoute::Loaded() {
  BlockSize = std::min<int32_t>(std::max(BlockSize, 0), static_cast<int32_t>(Block.size()));
  TMemoryStream s(Block);
  Decode(s, commands_);
  Block.clear();
}

void TLcfMoveRoute::SetCommands(const uint8_t* bytes, size_t size) {
  Block.assign(bytes, bytes + size);
  BlockSize = static_cast<int32_t>(size);
  Loaded();
}

void TLcfMoveRoute::SaveToStream(TMemoryStream& s) {
  TMemoryStream scratch;
  Encode(commands_, scratch);
  Block = scratch.TakeBytes();
  BlockSize = static_cast<int32_t>(Block.size());
  TCatalogBaseItem::SaveToStream(s);
  Block.clear();
}

bool TLcfMoveRoute::SameCodes(const TLcfMoveRoute& other) const {
  if (commands_.size() != other.commands_.size()) return false;
  for (size_t i = 0; i < commands_.size(); ++i)
    if (commands_[i].Code != other.commands_[i].Code) return false;
  return true;
}

// ---------------------------------------------------------------------------

void TLcfEventPageItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 2: v.DefineRecord(&condition_, "condition"); break;
    case 21: v.DefineString(&SpriteName, TOmit::IfEmpty, "character_name"); break;
    case 22: v.DefineInteger(&SpriteIndex, 0, "character_index"); break;
    case 23: v.DefineFixed(&Direction, 1, "character_direction"); break;
    case 24: v.DefineInteger(&Frame, 1, "character_pattern"); break;
    case 25: v.DefineFixed(&Translucent, 1, "translucent"); break;
    case 31: v.DefineFixed(&MoveType, 1, "move_type"); break;
    case 32: v.DefineInteger(&MoveFrequency, 3, "move_frequency"); break;
    case 33: v.DefineFixed(&Trigger, 1, "trigger"); break;
    case 34: v.DefineFixed(&Layer, 1, "layer"); break;
    case 35: v.DefineFixed(&Overlap, 1, "overlap_forbidden"); break;
    case 36: v.DefineFixed(&AnimationType, 1, "animation_type"); break;
    case 37: v.DefineInteger(&MoveSpeed, 3, "move_speed"); break;
    case 41: v.DefineRecord(&route_, "move_route"); break;
    default: DefineScript(id, 51, v); break;
  }
}

void TLcfEventPageItem::Clear() {
  TLcfBaseEventPageItem::Clear();
  condition_.Clear();
  route_.Clear();
  SpriteName.clear();
  SpriteIndex = 0;
  Direction = 2;
  Frame = 1;
  Translucent = 0;
  MoveType = 0;
  MoveFrequency = 3;
  Trigger = 0;
  Layer = 0;
  Overlap = 0;
  AnimationType = 0;
  MoveSpeed = 3;
}

// ---------------------------------------------------------------------------

void TLcfEventItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineString(&Name, TOmit::IfEmpty, "name"); break;
    case 2: v.DefineInteger(&X, 0, "x"); break;
    case 3: v.DefineInteger(&Y, 0, "y"); break;
    case 5: v.DefineList(&pages_, "pages"); break;
  }
}

void TLcfEventItem::Clear() {
  Name.clear();
  X = Y = 0;
  pages_.Clear();
  pages_.Obtain(1);
}

}  // namespace data
