/*
 * Implements the event records. Script lines and move routes are held decoded and are turned back
 * into byte blocks only while saving. A page decodes ScriptBytes in DecodeScript, re-encodes them
 * in EncodeScript at the start of SaveToStream, and frees them afterwards. A move route decodes
 * its block in Loaded and rebuilds it in SaveToStream. Each size integer is tied to its block with
 * Counts and clamped to the bytes actually read.
 */
#include "data/event.h"

namespace data {

// Each line is stored as code, indent, text, operand count, then the operands, all BER-encoded.
// Reading goes on until AtEnd, so the whole stream is taken as script.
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
    // Negative values are cast to uint32_t here, and the reader casts them back to int32_t, so
    // they round-trip.
    WriteBerInt(s, static_cast<uint32_t>(line.Code));
    WriteBerInt(s, static_cast<uint32_t>(line.Indent));
    WriteBerString(s, line.Text);
    WriteBerInt(s, static_cast<uint32_t>(line.Params.size()));
    for (int32_t p : line.Params) WriteBerInt(s, static_cast<uint32_t>(p));
  }
}

// ---------------------------------------------------------------------------

void TLcfBaseEventPageItem::Clear() {
  // With BER a zero byte reads as 0, so these four bytes decode as one line: code 0, indent 0,
  // empty text and no operands.
  ScriptBytes.assign(4, 0);
  ScriptSize = 0;
  DecodeScript();
}

void TLcfBaseEventPageItem::DecodeScript() {
  // ScriptSize is clamped to 0..ScriptBytes.size(). For example, -5 becomes 0, and 900 with a
  // 600-byte block becomes 600. The decoder still reads the whole block, not ScriptSize bytes.
  ScriptSize = std::min<int32_t>(std::max(ScriptSize, 0), static_cast<int32_t>(ScriptBytes.size()));
  TMemoryStream s(ScriptBytes);
  script_.LoadFromBytes(s);
}

void TLcfBaseEventPageItem::EncodeScript() {
  TMemoryStream s;
  script_.SaveToBytes(s);
  ScriptBytes = s.TakeBytes();
  // This keeps the size chunk, which is saved before the block, equal to the block's real length.
  ScriptSize = static_cast<int32_t>(ScriptBytes.size());
}

void TLcfBaseEventPageItem::SaveToStream(TMemoryStream& s) {
  // Encoding must come first, because the base save reads ScriptBytes and ScriptSize through the
  // field table.
  EncodeScript();
  TCatalogItem::SaveToStream(s);
  // Only the byte copy is freed; script_ still holds the page's script after saving.
  ScriptBytes.clear();
  ScriptBytes.shrink_to_fit();
}

// The script takes two chunk ids: sizeChunk for the byte count and sizeChunk + 1 for the block (51
// and 52 for TLcfEventPageItem). Any other id leaves v as vkNone.
void TLcfBaseEventPageItem::DefineScript(int id, int sizeChunk, TCatalogVarData& v) {
  if (id == sizeChunk) {
    v.DefineInteger(LCF_FIELD(ScriptSize), 0, "script_size");
    v.Counts(static_cast<uint16_t>(sizeChunk + 1));
  } else if (id == sizeChunk + 1) {
    // While loading, ScriptSize comes from the size chunk read just before this one. A negative
    // value gives a 0-byte block.
    v.DefineBlock(LCF_FIELD(ScriptBytes), static_cast<uint32_t>(std::max(ScriptSize, 0)), "script_bytes",
                  TBlockView::Script);
  }
}

// ---------------------------------------------------------------------------

void TLcfEventCondition::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 1: v.DefineFixed(LCF_FIELD(Flags), "flags"); break;
    case 2: v.DefineInteger(LCF_FIELD(SwitchA), 1, "switch_a"); break;
    case 3: v.DefineInteger(LCF_FIELD(SwitchB), 1, "switch_b"); break;
    case 4: v.DefineInteger(LCF_FIELD(VariableID), 1, "variable_id"); break;
    case 5: v.DefineInteger(LCF_FIELD(VariableMin), 0, "variable_min"); break;
    case 6: v.DefineInteger(LCF_FIELD(ItemID), 1, "item_id"); break;
    case 7: v.DefineInteger(LCF_FIELD(ActorID), 0, "actor_id"); break;
    case 8: v.DefineInteger(LCF_FIELD(TimerSeconds), 0, "timer_seconds"); break;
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
    // Counts(12) marks this integer as the byte count of the command block in chunk 12.
    case 11: v.DefineInteger(LCF_FIELD(CommandBlockSize), 0, "command_block_size"); v.Counts(12); break;
    case 12:
      v.DefineBlock(LCF_FIELD(CommandBlock), static_cast<uint32_t>(std::max(CommandBlockSize, 0)), "command_block",
                    TBlockView::MoveRoute);
      break;
    case 21: v.DefineByte(LCF_FIELD(Repeat), 1, "repeat"); break;
    case 22: v.DefineByte(LCF_FIELD(Skip), 0, "skip"); break;
  }
}

void TLcfMoveRoute::Clear() {
  CommandBlockSize = 0;
  CommandBlock.clear();
  commands_.clear();
  Repeat = 1;
  Skip = 0;
}

// Each command is a BER code followed by operands that depend on the code: a switch ID, a sprite
// name and index, or a sound name with volume, tempo and balance. Any other code has no operands,
// so Encode must follow exactly the same cases or the byte stream goes out of step.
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
  // CommandBlockSize is clamped the same way as ScriptSize. The whole block is decoded and then
  // freed, since commands_ holds the route from here on.
  CommandBlockSize = std::min<int32_t>(std::max(CommandBlockSize, 0), static_cast<int32_t>(CommandBlock.size()));
  TMemoryStream s(CommandBlock);
  Decode(s, commands_);
  CommandBlock.clear();
}

// Going through Loaded means raw bytes set here are clamped, decoded and freed just like loaded
// ones.
void TLcfMoveRoute::SetCommands(const uint8_t* bytes, size_t size) {
  CommandBlock.assign(bytes, bytes + size);
  CommandBlockSize = static_cast<int32_t>(size);
  Loaded();
}

// The block is rebuilt from commands_ because Loaded cleared it. CommandBlockSize is set before
// the base save writes chunk 11 ahead of chunk 12.
void TLcfMoveRoute::SaveToStream(TMemoryStream& s) {
  TMemoryStream scratch;
  Encode(commands_, scratch);
  CommandBlock = scratch.TakeBytes();
  CommandBlockSize = static_cast<int32_t>(CommandBlock.size());
  TCatalogBaseItem::SaveToStream(s);
  CommandBlock.clear();
}

// Only the count and codes are compared, not operands. Two routes that differ only in a switch ID
// or a sound name compare equal.
bool TLcfMoveRoute::SameCodes(const TLcfMoveRoute& other) const {
  if (commands_.size() != other.commands_.size()) return false;
  for (size_t i = 0; i < commands_.size(); ++i)
    if (commands_[i].Code != other.commands_[i].Code) return false;
  return true;
}

// ---------------------------------------------------------------------------

void TLcfEventPageItem::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 2: v.DefineRecord(LCF_FIELD(condition_), "condition"); break;
    case 21: v.DefineString(LCF_FIELD(SpriteName), TOmit::IfEmpty, "sprite_name"); break;
    case 22: v.DefineInteger(LCF_FIELD(SpriteIndex), 0, "sprite_index"); break;
    case 23: v.DefineFixed(LCF_FIELD(Direction), "direction"); break;
    case 24: v.DefineInteger(LCF_FIELD(Frame), 1, "frame"); break;
    case 25: v.DefineFixed(LCF_FIELD(Translucent), "translucent"); break;
    case 31: v.DefineFixed(LCF_FIELD(MoveType), "move_type"); break;
    case 32: v.DefineInteger(LCF_FIELD(MoveFrequency), 3, "move_frequency"); break;
    case 33: v.DefineFixed(LCF_FIELD(Trigger), "trigger"); break;
    case 34: v.DefineFixed(LCF_FIELD(Layer), "layer"); break;
    case 35: v.DefineFixed(LCF_FIELD(Overlap), "overlap"); break;
    case 36: v.DefineFixed(LCF_FIELD(AnimationType), "animation_type"); break;
    case 37: v.DefineInteger(LCF_FIELD(MoveSpeed), 3, "move_speed"); break;
    case 41: v.DefineRecord(LCF_FIELD(route_), "route"); break;
    // Every other id goes to DefineScript with 51, so chunks 51 and 52 carry the script and all
    // other ids stay vkNone.
    default: DefineScript(id, 51, v); break;
  }
}

void TLcfEventPageItem::Clear() {
  // The base Clear runs first and resets the script to its default four-byte block.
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
    case 1: v.DefineString(LCF_FIELD(Name), TOmit::IfEmpty, "name"); break;
    case 2: v.DefineInteger(LCF_FIELD(X), 0, "x"); break;
    case 3: v.DefineInteger(LCF_FIELD(Y), 0, "y"); break;
    case 5: v.DefineList(LCF_FIELD(pages_), "pages"); break;
  }
}

void TLcfEventItem::Clear() {
  Name.clear();
  X = Y = 0;
  pages_.Clear();
  // After Clear an event always holds page 1.
  pages_.Obtain(1);
}

}  // namespace data
