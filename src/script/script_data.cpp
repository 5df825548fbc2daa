/*
 * Keeps a process-wide registry from serial to live frame, so a branch handle resolves only while
 * its frame exists. A frame takes a fresh serial when constructed and on every Clear, and erases
 * its entry when destroyed. At run time the script is a decoded list; it is a byte block only
 * while saving and loading. SaveToStream encodes it just before the record is written and drops
 * the bytes afterwards, and Loaded decodes it after reading and drops them. Branch bytes grow on
 * demand up to kMaxIndent + 1 entries.
 */
#include "script/script_data.h"

#include <unordered_map>

namespace {

/// The frames alive now, by serial.
std::unordered_map<uint64_t, TLcfgScriptData*>& LiveFrames() {
  // A function-local static is built on first use, so the map exists before any frame's
  // constructor registers itself, whatever order static objects start in.
  static std::unordered_map<uint64_t, TLcfgScriptData*> frames;
  return frames;
}

uint64_t NextSerial() {
  static uint64_t last = 0;
  // Serials start at 1 and only grow, so 0 stays free for "no frame" and a serial is never handed
  // out twice during a run.
  return ++last;
}

TLcfgScriptData* FrameOf(const script::TBranchHandle& handle) {
  // The map never holds serial 0, so this only skips the lookup.
  if (!handle) return nullptr;
  auto it = LiveFrames().find(handle.Serial);
  return it == LiveFrames().end() ? nullptr : it->second;
}

const data::TLcfEventScriptLine& EndLine() {
  // One shared default line lets LineAt return a reference for any index without it dangling.
  static const data::TLcfEventScriptLine line;
  return line;
}

}  // namespace

namespace script {

bool WriteBranch(const TBranchHandle& handle, uint8_t value) {
  TLcfgScriptData* frame = FrameOf(handle);
  // Outside 0..kMaxIndent the write is refused, instead of landing in the scratch byte that Branch
  // would return.
  if (!frame || handle.Indent < 0 || handle.Indent > kMaxIndent) return false;
  frame->Branch(handle.Indent) = value;
  return true;
}

int ReadBranch(const TBranchHandle& handle) {
  TLcfgScriptData* frame = FrameOf(handle);
  if (!frame || handle.Indent < 0 || handle.Indent > kMaxIndent) return -1;
  // Reading goes through Branch, so it can grow the block to the indentation asked for.
  return frame->Branch(handle.Indent);
}

}  // namespace script

// Clear also takes the first serial, which registers the frame.
TLcfgScriptData::TLcfgScriptData(int id) : TCatalogItem(id) { Clear(); }

TLcfgScriptData::~TLcfgScriptData() { LiveFrames().erase(serial_); }

void TLcfgScriptData::TakeSerial() {
  // Dropping the old serial makes handles issued before this call resolve to nothing.
  if (serial_) LiveFrames().erase(serial_);
  serial_ = NextSerial();
  LiveFrames().emplace(serial_, this);
}

void TLcfgScriptData::GetVarData(int id, data::TCatalogVarData& v, bool) {
  switch (id) {
    case 1:
      v.DefineInteger(LCF_FIELD(ScriptSize), 0, "script_size");
      v.Counts(2);
      break;
    case 2:
      v.DefineBlock(LCF_FIELD(ScriptBytes), static_cast<uint32_t>(ScriptBytes.size()), "script_bytes",
                    data::TBlockView::Script);
      break;
    case 11:
      v.DefineInteger(LCF_FIELD(Position), 0, "position");
      break;
    case 12:
      v.DefineInteger(LCF_FIELD(EventId), 0, "event_id");
      break;
    case 13:
      v.DefineByte(LCF_FIELD(KeyStarted), 0, "key_started");
      break;
    case 21:
      v.DefineInteger(LCF_FIELD(BranchSize), 0, "branch_size");
      v.Counts(22);
      break;
    case 22:
      v.DefineBlock(LCF_FIELD(Branches), static_cast<uint32_t>(Branches.size()), "branches", data::TBlockView::U8);
      break;
    default:
      break;
  }
}

void TLcfgScriptData::Clear() {
  Script.Clear();
  ScriptSize = 0;
  ScriptBytes.clear();
  Position = 0;
  EventId = 0;
  KeyStarted = 0;
  BranchSize = 0;
  Branches.clear();
  TakeSerial();
}

// The script is encoded before the base class writes the record, so chunk 2 and its size describe
// the current script; the bytes are freed once written.
void TLcfgScriptData::SaveToStream(data::TMemoryStream& s) {
  data::TMemoryStream bytes;
  Script.SaveToBytes(bytes);
  ScriptBytes = bytes.Bytes();
  ScriptSize = static_cast<int32_t>(ScriptBytes.size());
  BranchSize = static_cast<int32_t>(Branches.size());
  TCatalogItem::SaveToStream(s);
  ScriptBytes.clear();
  ScriptBytes.shrink_to_fit();
}

void TLcfgScriptData::Loaded() {
  try {
    data::TMemoryStream s(ScriptBytes.data(), ScriptBytes.size());
    Script.LoadFromBytes(s);
  } catch (const data::EStreamRead&) {
    // A damaged block leaves an empty script; Position then lies outside it, and the owning
    // interpreter's Loaded removes such a frame.
    Script.Clear();
  }
  ScriptBytes.clear();
  ScriptBytes.shrink_to_fit();
  ScriptSize = 0;
  // The block's own length is what counts; the stored size may disagree.
  if (Branches.size() > static_cast<size_t>(script::kMaxIndent) + 1)
    Branches.resize(static_cast<size_t>(script::kMaxIndent) + 1);
  // BranchSize follows the block after truncation: a block of 1500 bytes becomes 1001, and
  // BranchSize becomes 1001.
  BranchSize = static_cast<int32_t>(Branches.size());
}

const data::TLcfEventScriptLine& TLcfgScriptData::LineAt(int index) const {
  // A frame whose Position has run off either end reads the end line (code 0).
  if (index < 0 || index >= Script.Count()) return EndLine();
  return Script.Lines(index);
}

uint8_t& TLcfgScriptData::Branch(int indent) {
  if (indent < 0 || indent > script::kMaxIndent) return scratch_;
  if (Branches.size() <= static_cast<size_t>(indent)) {
    // New levels start at 0: indentation 3 on an empty block gives 4 zero bytes.
    Branches.resize(static_cast<size_t>(indent) + 1, 0);
    BranchSize = static_cast<int32_t>(Branches.size());
  }
  return Branches[static_cast<size_t>(indent)];
}

void TLcfgScriptDataList::Pop() {
  // Popping an empty stack does nothing.
  if (!items_.empty()) items_.pop_back();
}

void TLcfgScriptDataList::LoadFromStream(data::TMemoryStream& s) {
  TCatalog::LoadFromStream(s);
  // IDs are rewritten from stored order, whatever IDs the stream held.
  for (int i = 0; i < Count(); ++i) Items(i)->SetID(i + 1);
}
