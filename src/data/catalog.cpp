/*
 * Reads and writes records as runs of chunks. Each chunk is an id, a length and a payload, and
 * each record class describes its fields through GetVarData as TCatalogVarData descriptors (kind,
 * pointer, size, default). LoadChunks stores each incoming chunk into the field that its id maps
 * to. SaveChunks walks the ids a class knows in ascending order and writes each field that differs
 * from its default, encoding nested lists and records into a scratch stream first. TCatalog keeps
 * items sorted by ID and writes them as a count followed by ID-and-record pairs. Clipboard blocks
 * wrap such an encoding behind an 8-byte header.
 */
#include "data/catalog.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <typeindex>
#include <unordered_map>

namespace data {

// Fixed, byte and real fields are copied as raw memory, so the in-memory byte order must equal the
// files' byte order.
static_assert(std::endian::native == std::endian::little, "fixed blocks are stored little-endian as in the files");

// Every Define helper starts here and then overwrites what differs. The integer default and width
// are set on every call, so a descriptor never carries another field's values into this one.
void TCatalogVarData::DefineRaw(uint8_t kind, void* data, uint32_t size, const char* name) {
  Kind = kind;
  Data = data;
  Size = size;
  DefaultInt = 2147483647;
  IntWidth = 4;
  Name = name;
}

// Size stays 0 because an integer chunk has a variable-length encoding.
void TCatalogVarData::DefineInteger(TField<int32_t> field, int32_t def, const char* name) {
  DefineRaw(vkInteger, field.Data, 0, name);
  DefaultInt = def;
  Named(field);
}

// Width 2 makes both load and save go through uint16_t. A loaded value above 65535 is truncated,
// so for example 70000 is stored as 4464.
void TCatalogVarData::DefineInteger(TField<uint16_t> field, int32_t def, const char* name) {
  DefineRaw(vkInteger, field.Data, 0, name);
  DefaultInt = def;
  IntWidth = 2;
  Named(field);
}

// Size 1 matters because the loader copies a byte field only when its chunk is exactly one byte
// long.
void TCatalogVarData::DefineByte(TField<uint8_t> field, uint8_t def, const char* name) {
  DefineRaw(vkByte, field.Data, 1, name);
  DefaultByte = def;
  Named(field);
}

void TCatalogVarData::DefineReal(TField<double> field, double def, const char* name) {
  DefineRaw(vkReal, field.Data, 8, name);
  DefaultReal = def;
  Named(field);
}

// Strings are skipped on save only when the field is marked IfEmpty and is empty. Otherwise even
// an empty string is written.
void TCatalogVarData::DefineString(TField<std::string> field, TOmit omit, const char* name) {
  DefineRaw(vkString, field.Data, 0, name);
  OmitIfEmpty = omit == TOmit::IfEmpty;
  Named(field);
}

// ---------------------------------------------------------------------------

void TCatalogBaseItem::Assign(TCatalogBaseItem& source) {
  // Copies by saving the source and loading the result, so only fields reachable through
  // GetVarData are copied. The seek is needed to read the scratch stream from its start.
  Clear();
  TMemoryStream scratch;
  source.SaveToStream(scratch);
  scratch.Seek(0);
  LoadFromStream(scratch);
}

void TCatalogBaseItem::LoadFromStream(TMemoryStream& s) {
  Clear();
  LoadChunks(s, TChunkRun::Terminated);
  Loaded();
}

void TCatalogBaseItem::SaveToStream(TMemoryStream& s) { SaveChunks(s, TChunkRun::Terminated); }

// Terminated runs stop at an id of 0, and UntilEnd runs stop when the stream is exhausted. Each
// chunk is wrapped in a TStreamLimit of its declared length, and Finish is called for every chunk,
// including ids that map to no field.
void TCatalogBaseItem::LoadChunks(TMemoryStream& s, TChunkRun run) {
  TCatalogVarData v;
  for (;;) {
    if (run == TChunkRun::UntilEnd && s.AtEnd()) break;
    uint32_t id = ReadBerInt(s);
    if (id == 0 && run == TChunkRun::Terminated) break;
    size_t length = ReadBerLength(s);
    v.Reset();
    // An id above 0x7FFFFFFF would become negative as an int, so it is not looked up and its kind
    // stays vkNone.
    if (id <= 0x7FFFFFFF) GetVarData(static_cast<int>(id), v, true);
    TStreamLimit chunk(s, length);
    switch (v.Kind) {
      case TCatalogVarData::vkInteger: {
        uint32_t value = ReadBerInt(s);
        if (v.IntWidth == 2)
          *static_cast<uint16_t*>(v.Data) = static_cast<uint16_t>(value);
        else
          *static_cast<int32_t*>(v.Data) = static_cast<int32_t>(value);
        break;
      }
      case TCatalogVarData::vkFixed:
      case TCatalogVarData::vkByte:
      case TCatalogVarData::vkReal:
        // A chunk whose length differs from the field size leaves the field untouched. For
        // example, a 2-byte chunk for a byte field keeps the Clear default.
        if (length == v.Size) s.Read(v.Data, length);
        break;
      case TCatalogVarData::vkBlock: {
        auto* block = static_cast<std::vector<uint8_t>*>(v.Data);
        const uint8_t* p = s.Take(length);
        block->assign(p, p + length);
        break;
      }
      case TCatalogVarData::vkString: {
        const uint8_t* p = s.Take(length);
        static_cast<std::string*>(v.Data)->assign(reinterpret_cast<const char*>(p), length);
        break;
      }
      case TCatalogVarData::vkList:
        static_cast<TCatalog*>(v.Data)->LoadFromStream(s);
        break;
      case TCatalogVarData::vkRecord:
        static_cast<TCatalogBaseItem*>(v.Data)->LoadFromStream(s);
        break;
      default:
        break;
    }
    chunk.Finish();
  }
}

namespace {

// Decides whether a field equals its default and can be left out. Reals use a test that is true
// for equal and for unordered values, so a NaN is never written. Fixed, block, list and record
// fields are never left out.
bool Suppressed(const TCatalogVarData& v) {
  switch (v.Kind) {
    case TCatalogVarData::vkInteger: {
      int32_t value = v.IntWidth == 2 ? *static_cast<const uint16_t*>(v.Data) : *static_cast<const int32_t*>(v.Data);
      return value == v.DefaultInt;
    }
    case TCatalogVarData::vkByte:
      return *static_cast<const uint8_t*>(v.Data) == v.DefaultByte;
    case TCatalogVarData::vkReal: {
      double d = *static_cast<const double*>(v.Data);
      return !(d < v.DefaultReal || d > v.DefaultReal);  // equal or unordered
    }
    case TCatalogVarData::vkString:
      return v.OmitIfEmpty && static_cast<const std::string*>(v.Data)->empty();
    default:
      return false;
  }
}

}  // namespace

namespace {

/// The chunk ids 1..999 a record class's field table knows, found once per
/// class: saving asks only those instead of all 999.
const std::vector<uint16_t>& KnownIds(TCatalogBaseItem& record) {
  // One cache per thread, keyed by the record's dynamic type. Each class is therefore scanned once
  // per thread, and only with reading set. A chunk id above 999 is never saved.
  thread_local std::unordered_map<std::type_index, std::vector<uint16_t>> cache;
  auto [it, fresh] = cache.try_emplace(std::type_index(typeid(record)));
  if (fresh) {
    TCatalogVarData v;
    for (int id = 1; id <= 999; ++id) {
      v.Reset();
      record.GetVarData(id, v, true);
      if (v.Kind != TCatalogVarData::vkNone) it->second.push_back(static_cast<uint16_t>(id));
    }
  }
  return it->second;
}

}  // namespace

// Chunks come out in ascending id order, and each is written as id, length, payload. Integers are
// widened from 16 bits or reinterpreted as unsigned before encoding.
void TCatalogBaseItem::SaveChunks(TMemoryStream& s, TChunkRun run) {
  TCatalogVarData v;
  TMemoryStream scratch;
  for (int id : KnownIds(*this)) {
    v.Reset();
    GetVarData(id, v, false);
    if (v.Kind == TCatalogVarData::vkNone || Suppressed(v)) continue;
    switch (v.Kind) {
      case TCatalogVarData::vkInteger: {
        uint32_t value = v.IntWidth == 2 ? *static_cast<const uint16_t*>(v.Data)
                                         : static_cast<uint32_t>(*static_cast<const int32_t*>(v.Data));
        WriteBerInt(s, static_cast<uint32_t>(id));
        WriteBerInt(s, value, true);
        break;
      }
      case TCatalogVarData::vkFixed:
      case TCatalogVarData::vkByte:
      case TCatalogVarData::vkReal:
        WriteBerInt(s, static_cast<uint32_t>(id));
        WriteBerInt(s, v.Size);
        s.Write(v.Data, v.Size);
        break;
      case TCatalogVarData::vkBlock: {
        // Never past the block, whatever size the record asks for.
        auto* block = static_cast<const std::vector<uint8_t>*>(v.Data);
        size_t n = std::min<size_t>(v.Size, block->size());
        WriteBerInt(s, static_cast<uint32_t>(id));
        WriteBerInt(s, static_cast<uint32_t>(n));
        s.Write(block->data(), n);
        break;
      }
      case TCatalogVarData::vkString:
        WriteBerInt(s, static_cast<uint32_t>(id));
        WriteBerString(s, *static_cast<const std::string*>(v.Data));
        break;
      case TCatalogVarData::vkList:
      case TCatalogVarData::vkRecord:
        // A nested list or record is written to scratch first because its byte length has to
        // precede it. Scratch is cleared and reused for each such chunk.
        scratch.Clear();
        if (v.Kind == TCatalogVarData::vkList)
          static_cast<TCatalog*>(v.Data)->SaveToStream(scratch);
        else
          static_cast<TCatalogBaseItem*>(v.Data)->SaveToStream(scratch);
        WriteBerInt(s, static_cast<uint32_t>(id));
        WriteBerInt(s, static_cast<uint32_t>(scratch.Bytes().size()));
        s.Write(scratch.Bytes().data(), scratch.Bytes().size());
        break;
      default:
        break;
    }
  }
  // This is the zero id at which LoadChunks stops a terminated run.
  if (run == TChunkRun::Terminated) s.WriteByte(0);
}

namespace {

// Writes bytes least-significant first, whatever the host order.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[at + static_cast<size_t>(i)]) << (8 * i);
  return v;
}

// Block layout: bytes 0..3 hold the encoding size, bytes 4..7 hold the record count, and the
// encoding follows. A 20-byte encoding of 1 record gives a 28-byte block.
std::vector<uint8_t> ClipboardBlock(const std::vector<uint8_t>& encoding, uint32_t records) {
  std::vector<uint8_t> block(8 + encoding.size());
  PutU32(block, 0, static_cast<uint32_t>(encoding.size()));
  PutU32(block, 4, records);
  std::copy(encoding.begin(), encoding.end(), block.begin() + 8);
  return block;
}

/// The encoding part of a clipboard block, bounded by the block's real size.
bool ClipboardPayload(const std::vector<uint8_t>& block, size_t& size, uint32_t& records) {
  // Blocks shorter than the header, blocks whose stated size exceeds the bytes present, and blocks
  // with zero records are rejected. For example, a 28-byte block claiming size 30 fails because 30
  // > 20.
  if (block.size() < 8) return false;
  size = GetU32(block, 0);
  records = GetU32(block, 4);
  if (size > block.size() - 8) return false;
  return records > 0;
}

}  // namespace

std::vector<uint8_t> TCatalogBaseItem::CopyToClipboard() {
  TMemoryStream s;
  SaveToStream(s);
  return ClipboardBlock(s.Bytes(), 1);
}

// On a rejected block this returns false and leaves the record unchanged. Otherwise LoadFromStream
// clears the record before reading.
bool TCatalogBaseItem::PasteFromClipboard(const std::vector<uint8_t>& block) {
  size_t size;
  uint32_t records;
  if (!ClipboardPayload(block, size, records)) return false;
  TMemoryStream s(block.data() + 8, size);
  LoadFromStream(s);
  return true;
}

// ---------------------------------------------------------------------------

void TCatalog::LoadItem(int index, TMemoryStream& s) { items_[static_cast<size_t>(index)]->LoadFromStream(s); }

void TCatalog::SaveItem(int index, TMemoryStream& s) { items_[static_cast<size_t>(index)]->SaveToStream(s); }

void TCatalog::Assign(TCatalog& source) {
  // Without this guard, Clear would empty the source before it is copied.
  if (&source == this) return;
  Clear();
  // Obtain is used with each source ID, so the copy keeps the same IDs in the same sorted order.
  for (auto& item : source.items_) Obtain(item->ID).Assign(*item);
}

void TCatalog::LoadFromStream(TMemoryStream& s) {
  Clear();
  try {
    uint32_t count = ReadBerInt(s);
    // Every item takes at least its ID and the record's terminating 0.
    if (count > s.Remaining() / 2) throw EStreamRead();
    for (uint32_t i = 0; i < count; ++i) {
      int id = static_cast<int32_t>(ReadBerInt(s));
      // A duplicated ID returns the existing item, which LoadFromStream clears and refills, so the
      // last record with that ID wins.
      TCatalogItem& item = Obtain(id);
      item.LoadFromStream(s);
    }
  } catch (...) {
    // Any failure leaves the catalog empty instead of partly loaded, and the exception still
    // propagates.
    Clear();
    throw;
  }
}

void TCatalog::SaveToStream(TMemoryStream& s) {
  WriteBerInt(s, static_cast<uint32_t>(items_.size()));
  for (size_t i = 0; i < items_.size(); ++i) {
    WriteBerInt(s, static_cast<uint32_t>(items_[i]->ID));
    items_[i]->SaveToStream(s);
  }
}

// start and count are positions, not IDs. A negative start counts from 0, and a negative count
// copies nothing, which gives a block that pasting then rejects. With 4 items, start 3 and count 2
// copy one record.
std::vector<uint8_t> TCatalog::CopyToClipboard(int start, int count) {
  TMemoryStream s;
  uint32_t n = 0;
  for (int i = std::max(start, 0); i < Count() && n < static_cast<uint32_t>(std::max(count, 0)); ++i, ++n)
    SaveItem(i, s);
  return ClipboardBlock(s.Bytes(), n);
}

int TCatalog::PasteFromClipboard(const std::vector<uint8_t>& block, int start) {
  size_t size;
  uint32_t records;
  if (!ClipboardPayload(block, size, records)) return 0;
  TMemoryStream s(block.data() + 8, size);
  int pasted = 0;
  // Records go to IDs start+1, start+2 and so on, replacing any existing items with those IDs. The
  // sum is computed in 64 bits so it cannot overflow. Pasting stops outside 1..5000: with start
  // 4999 and 3 records, only ID 5000 is pasted and 1 is returned.
  for (uint32_t k = 0; k < records; ++k) {
    int64_t id = static_cast<int64_t>(start) + k + 1;
    if (id > 5000 || id < 1) break;
    TCatalogItem& item = Obtain(static_cast<int>(id));
    // Obtain may have inserted the item, so its current position is found by pointer.
    auto it = std::find_if(items_.begin(), items_.end(), [&](auto& p) { return p.get() == &item; });
    LoadItem(static_cast<int>(it - items_.begin()), s);
    ++pasted;
  }
  return pasted;
}

TCatalogItem* TCatalog::Find(int id) const {
  // An empty catalog, or an id above the last ID, gives null without searching.
  if (items_.empty() || items_.back()->ID < id) return nullptr;
  // When IDs run densely from 1, the item with ID n sits at index n-1, so it can be checked
  // directly.
  if (id >= 1 && id <= Count() && items_[static_cast<size_t>(id - 1)]->ID == id)
    return items_[static_cast<size_t>(id - 1)].get();
  // IDs are kept sorted, so a binary search finds what the linear scan would.
  auto it = std::lower_bound(items_.begin(), items_.end(), id, [](auto& p, int v) { return p->ID < v; });
  return it != items_.end() && (*it)->ID == id ? it->get() : nullptr;
}

TCatalogItem& TCatalog::Obtain(int id) {
  // An id at or below the last ID is inserted in sorted position, or the existing item is
  // returned. Otherwise the new item goes at the end.
  if (!items_.empty() && items_.back()->ID >= id) {
    auto it = std::lower_bound(items_.begin(), items_.end(), id, [](auto& p, int v) { return p->ID < v; });
    if ((*it)->ID == id) return **it;
    return **items_.insert(it, NewItem(id));
  }
  items_.push_back(NewItem(id));
  return *items_.back();
}

TCatalogItem& TCatalog::Append() {
  // The new ID is one past the last ID, or 1 for an empty catalog.
  int id = items_.empty() ? 1 : items_.back()->ID + 1;
  items_.push_back(NewItem(id));
  return *items_.back();
}

void TCatalog::Delete(int id) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](auto& p) { return p->ID == id; });
  // An ID that is not present changes nothing.
  if (it == items_.end()) return;
  it = items_.erase(it);
  // Every item after the removed one moves down by one ID, which keeps the order. Deleting 2 from
  // 1, 2, 3 leaves 1, 2.
  for (; it != items_.end(); ++it) (*it)->SetID((*it)->ID - 1);
}

}  // namespace data
