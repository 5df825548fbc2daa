/*
 * Converts game files between their binary chunk form and TJson documents, in both directions. A
 * registry of file kinds lists, per header, the parts that follow in order. DumpLcfJson walks
 * those parts with DumpRecord, DumpList and DumpValue/DumpView, and PackLcfJson walks the same
 * parts with PackRecord, PackList and PackValue. Field names and count-to-block pairs come from
 * each record class's field table, cached by Info. Inside a chunk, the dump falls back to {"raw":
 * hex} whenever re-encoding the decoded value would not give the same bytes, so packing a dump
 * writes those chunks back byte for byte.
 */
#include "data/lcf_json.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <typeindex>

#include "data/database.h"
#include "data/event.h"
#include "data/game_file.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "platform/sjis.h"

namespace data {

namespace {

// ---------------------------------------------------------------------------
// The registry of file kinds.

std::vector<TLcfFileKind>& Kinds() {
  // Built once on first use; RegisterFileKind edits this same vector afterwards.
  static std::vector<TLcfFileKind> kinds = [] {
    std::vector<TLcfFileKind> k;
    using P = TLcfFilePart;
    // The database is one run of chunks read to the end of the file, with an empty key, so its
    // fields land directly in the top-level document.
    k.push_back(
        {kDataBaseHeader, {P{P::Kind::ChunkRun, "", [] { return std::make_unique<TLcfDataBase>(); }, nullptr}}});
    // A map tree is four parts in this order: the item list, an ID list, one integer and a
    // start-position record.
    k.push_back({kMapTreeHeader,
                 {P{P::Kind::List, "maps", nullptr, [] { return std::make_unique<TLcfMapTree>(); }},
                  P{P::Kind::IdList, "order", nullptr, nullptr}, P{P::Kind::Integer, "last_selected", nullptr, nullptr},
                  P{P::Kind::Record, "start", [] { return std::make_unique<TLcfMapStartPosition>(); }, nullptr}}});
    k.push_back({kMapUnitHeader, {P{P::Kind::Record, "", [] { return std::make_unique<TLcfMap>(); }, nullptr}}});
    return k;
  }();
  return kinds;
}

// ---------------------------------------------------------------------------
// What the field table of a record class says, cached per class.

struct CountPartner {
  // Chunk id of the integer that counts the block.
  int countId;
  // Bytes per counted element; the count is the block's length divided by this.
  int unit;
  // The count's default; a count equal to it is not written by the packer.
  int32_t def;
};
struct ProtoInfo {
  // Field name to chunk id; the transparent comparator lets ResolveKey look up a std::string key
  // without building a copy.
  std::map<std::string, int, std::less<>> byName;
  std::map<int, const char*> names;
  std::map<int, CountPartner> countFor;  ///< block chunk -> its count chunk
};

// Scans chunk ids 1 to 999 once per dynamic class of `proto` and caches what the field table
// reports, so a field beyond 999 gets no name and no count pairing.
const ProtoInfo& Info(TCatalogBaseItem& proto) {
  static std::map<std::type_index, ProtoInfo> cache;
  // Keyed by the runtime type, so every item of one class shares a single entry; `fresh` is true
  // only on the first call for that class.
  auto [it, fresh] = cache.try_emplace(std::type_index(typeid(proto)));
  if (fresh) {
    TCatalogVarData v;
    for (int id = 1; id <= 999; ++id) {
      v.Reset();
      proto.GetVarData(id, v, true);
      if (v.Kind == TCatalogVarData::vkNone) continue;
      if (v.Name) {
        it->second.byName.emplace(v.Name, id);
        it->second.names[id] = v.Name;
      }
      // Only integer fields that name a block with CountOf are recorded, keyed by the block's id
      // so the block side can find its count.
      if (v.Kind == TCatalogVarData::vkInteger && v.CountOf)
        it->second.countFor[v.CountOf] = CountPartner{id, v.CountUnit, v.DefaultInt};
    }
  }
  return it->second;
}

// Two lowercase digits per byte, high nibble first; e.g. bytes {0x1f, 0xa0} give "1fa0".
std::string Hex(const uint8_t* p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  s.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

// Inverse of Hex, accepting either letter case; `what` prefixes every error message.
std::vector<uint8_t> FromHex(const std::string& s, const std::string& what) {
  auto nibble = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw EJsonError(what + ": hex digits expected");
  };
  std::string t;
  // Spaces are dropped first, so "1f a0" and "1fa0" give the same two bytes.
  for (char c : s)
    if (c != ' ') t += c;
  // Checked after removing spaces, so "1f a" is refused for its three digits.
  if (t.size() % 2) throw EJsonError(what + ": an odd number of hex digits");
  std::vector<uint8_t> out(t.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(nibble(t[2 * i]) << 4 | nibble(t[2 * i + 1]));
  return out;
}

// The fallback form for bytes that cannot be shown structurally; PackValue and the "trailing"
// member recognise it with IsRaw.
TJson Raw(const uint8_t* p, size_t n) {
  TJson o = TJson::Object();
  o.Add("raw", TJson::String(Hex(p, n)));
  return o;
}

// Only an object with exactly one member, named "raw", counts; a record that happens to have a
// "raw" field among others does not.
bool IsRaw(const TJson& v) { return v.IsObject() && v.Members().size() == 1 && v.Members()[0].first == "raw"; }

// Game text is Shift-JIS; the escaped conversion keeps bytes that have no UTF-8 form representable
// in the JSON string.
std::string Text(std::string_view sjis) { return platform::SjisToUtf8Escaped(sjis); }

// Inverse of Text; a failed conversion is reported with the member path instead of writing wrong
// bytes.
std::string Sjis(const TJson& v, const std::string& what) {
  auto s = platform::Utf8ToSjisEscaped(v.AsString(what));
  if (!s) throw EJsonError(what + ": the text does not convert to Shift-JIS");
  return *s;
}

// The writer's own integer encoding, used both to pack values and as the reference that
// CanonicalInt compares against.
std::vector<uint8_t> Ber(uint32_t v) {
  TMemoryStream s;
  WriteBerInt(s, v);
  return s.TakeBytes();
}

/// The integer of a payload when it is exactly our writer's encoding of it.
bool CanonicalInt(const uint8_t* p, size_t n, uint32_t& value) {
  TMemoryStream t(p, n);
  try {
    value = ReadBerInt(t);
  } catch (const EStreamRead&) {
    return false;
  }
  // Trailing bytes after the integer mean the payload is not a plain integer.
  if (!t.AtEnd()) return false;
  auto again = Ber(value);
  // Re-encoding and comparing rejects any longer form of the same value; e.g. a two-byte payload
  // whose value Ber writes in one byte is refused and the chunk stays raw.
  return again.size() == n && std::memcmp(again.data(), p, n) == 0;
}

// Little-endian: bytes {0x34, 0x12} give 0x1234.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

/// Inside a chunk, the structure (ids, lengths, counts, item IDs) must be in
/// our writer's form, or the chunk is kept raw: pack could not give back the
/// same bytes. At a file's top level a longer form is read as what it means.
enum class TStrict : uint8_t { No, Yes };

// Reads an id, length or count; with TStrict::Yes any encoding longer than BerSize of the value
// raises EStreamRead, which the caller turns into a raw chunk.
uint32_t ReadStructInt(TMemoryStream& s, TStrict strict) {
  size_t start = s.Position();
  uint32_t v = ReadBerInt(s);
  // `s.Position() - start` is the number of bytes this integer took in the input.
  if (strict == TStrict::Yes && s.Position() - start != static_cast<size_t>(BerSize(v))) throw EStreamRead();
  // A five-byte form whose top bits were shifted out also differs from ours.
  if (strict == TStrict::Yes && s.Position() - start == 5 && (s.Take(0)[-5] & 0x70) != 0) throw EStreamRead();
  return v;
}

// A length larger than the bytes left is treated as a read failure before Take is asked for it.
size_t ReadStructLength(TMemoryStream& s, TStrict strict) {
  uint32_t n = ReadStructInt(s, strict);
  if (n > s.Remaining()) throw EStreamRead();
  return n;
}

// ---------------------------------------------------------------------------
// Bytes to JSON.

struct Chunk {
  // Chunk id as read, not yet checked against the field table.
  uint32_t id;
  // Points into the input buffer, so it is valid only while that buffer lives.
  const uint8_t* p;
  size_t n;
};

// Declared ahead because records hold lists and lists hold records.
TJson DumpRecord(TMemoryStream& s, TCatalogBaseItem& proto, TChunkRun run, TJson obj, TStrict strict);
TJson DumpList(TMemoryStream& s, TCatalog& list, TStrict strict);

// Decodes an event script and checks that saving it again gives the same bytes; otherwise the
// block is dumped raw so packing cannot change it.
TJson DumpScript(const uint8_t* p, size_t n) {
  TLcfEventScriptList lines;
  try {
    TMemoryStream s(p, n);
    lines.LoadFromBytes(s);
  } catch (const EStreamRead&) {
    return Raw(p, n);
  }
  TMemoryStream again;
  lines.SaveToBytes(again);
  // The `n &&` guard avoids memcmp on a possibly null pointer when both sides are empty.
  if (again.Bytes().size() != n || (n && std::memcmp(again.Bytes().data(), p, n) != 0)) return Raw(p, n);
  TJson a = TJson::Array();
  for (const auto& line : lines.All()) {
    TJson& o = a.Push(TJson::Object());
    o.Add("code", TJson::Int(line.Code));
    o.Add("indent", TJson::Int(line.Indent));
    o.Add("text", TJson::String(Text(line.Text)));
    TJson& ops = o.Add("params", TJson::Array());
    for (int32_t v : line.Params) ops.Push(TJson::Int(v));
  }
  return a;
}

// Same decode and re-encode check as DumpScript, for a move route.
TJson DumpRoute(const uint8_t* p, size_t n) {
  std::vector<TLcfMoveRouteItem> commands;
  try {
    TMemoryStream s(p, n);
    TLcfMoveRoute::Decode(s, commands);
  } catch (const EStreamRead&) {
    return Raw(p, n);
  }
  TMemoryStream again;
  TLcfMoveRoute::Encode(commands, again);
  if (again.Bytes().size() != n || (n && std::memcmp(again.Bytes().data(), p, n) != 0)) return Raw(p, n);
  TJson a = TJson::Array();
  for (const auto& c : commands) {
    TJson& o = a.Push(TJson::Object());
    o.Add("code", TJson::Int(c.Code));
    // Only these codes carry extra members; every other command is dumped with its code alone,
    // matching the keys PackRoute allows.
    switch (c.Code) {
      case TLcfMoveRoute::kSwitchOn:
      case TLcfMoveRoute::kSwitchOff:
        o.Add("switch_id", TJson::Int(c.SwitchID));
        break;
      case TLcfMoveRoute::kChangeSprite:
        o.Add("sprite_name", TJson::String(Text(c.SpriteName)));
        o.Add("sprite_index", TJson::Int(c.SpriteIndex));
        break;
      case TLcfMoveRoute::kPlaySound:
        o.Add("sound_name", TJson::String(Text(c.SoundName)));
        o.Add("volume", TJson::Int(c.Volume));
        o.Add("tempo", TJson::Int(c.Tempo));
        o.Add("balance", TJson::Int(c.Balance));
        break;
    }
  }
  return a;
}

// Chooses how a block's bytes appear by the field's View; sizes that do not divide into whole
// elements stay raw.
TJson DumpView(const TCatalogVarData& v, const uint8_t* p, size_t n, const std::vector<Chunk>& chunks) {
  TJson a = TJson::Array();
  switch (v.View) {
    case TBlockView::Hex:
      return TJson::String(Hex(p, n));
    case TBlockView::U8:
      for (size_t i = 0; i < n; ++i) a.Push(TJson::Int(p[i]));
      return a;
    case TBlockView::U16:
      if (n % 2) return Raw(p, n);
      for (size_t i = 0; i < n; i += 2) a.Push(TJson::Int(U16(p + i)));
      return a;
    case TBlockView::I32:
      if (n % 4) return Raw(p, n);
      for (size_t i = 0; i < n; i += 4) {
        // Little-endian signed 32-bit: bytes {0xff, 0xff, 0xff, 0xff} give -1.
        uint32_t u = static_cast<uint32_t>(p[i] | p[i + 1] << 8 | p[i + 2] << 16) | static_cast<uint32_t>(p[i + 3])
                                                                                        << 24;
        a.Push(TJson::Int(static_cast<int32_t>(u)));
      }
      return a;
    case TBlockView::U16Grid: {
      if (n % 2) return Raw(p, n);
      // The row width comes from another chunk of the same record when it holds a canonical
      // integer, else from RowDefault; the last matching chunk wins.
      int64_t row = v.RowDefault;
      for (const Chunk& c : chunks) {
        uint32_t value;
        if (c.id == v.RowChunk && CanonicalInt(c.p, c.n, value)) row = static_cast<int32_t>(value);
      }
      size_t cells = n / 2;
      // A width below 1 or one that does not divide the cells falls back to a flat list; e.g. 40
      // bytes are 20 cells, width 5 gives 4 rows of 5, width 3 gives a flat list of 20.
      if (row < 1 || cells % static_cast<size_t>(row) != 0) {
        for (size_t i = 0; i < n; i += 2) a.Push(TJson::Int(U16(p + i)));
        return a;
      }
      // Rows are stored one after another, so cell (r, x) sits at byte 2 * (r * width + x).
      for (size_t r = 0; r < cells / static_cast<size_t>(row); ++r) {
        TJson& line = a.Push(TJson::Array());
        for (size_t x = 0; x < static_cast<size_t>(row); ++x)
          line.Push(TJson::Int(U16(p + 2 * (r * static_cast<size_t>(row) + x))));
      }
      return a;
    }
    case TBlockView::Script:
      return DumpScript(p, n);
    case TBlockView::MoveRoute:
      return DumpRoute(p, n);
  }
  return Raw(p, n);
}

// Turns one chunk payload into JSON by the field's Kind; each branch keeps the bytes raw when its
// JSON form would not pack back to the same payload.
TJson DumpValue(const TCatalogVarData& v, const uint8_t* p, size_t n, const std::vector<Chunk>& chunks) {
  switch (v.Kind) {
    case TCatalogVarData::vkInteger: {
      uint32_t value;
      if (!CanonicalInt(p, n, value)) return Raw(p, n);
      // The 32-bit pattern is shown signed, so a stored 0xFFFFFFFF reads as -1.
      return TJson::Int(static_cast<int32_t>(value));
    }
    case TCatalogVarData::vkByte:
      return n == 1 ? TJson::Int(p[0]) : Raw(p, n);
    case TCatalogVarData::vkReal: {
      if (n != 8) return Raw(p, n);
      double d;
      std::memcpy(&d, p, 8);
      // JSON has no NaN or infinity, so such doubles stay raw.
      return std::isfinite(d) ? TJson::Real(d) : Raw(p, n);
    }
    case TCatalogVarData::vkString:
      return TJson::String(Text(std::string_view(reinterpret_cast<const char*>(p), n)));
    case TCatalogVarData::vkFixed:
      // A one-byte fixed field is shown as a bare number rather than a list of one.
      if (v.Size == 1 && n == 1) return TJson::Int(p[0]);
      // A table of the wrong size stays raw bytes, so that a list of numbers always means a whole table.
      if (n != v.Size) return Raw(p, n);
      return DumpView(v, p, n, chunks);
    case TCatalogVarData::vkBlock:
      return DumpView(v, p, n, chunks);
    case TCatalogVarData::vkList:
    case TCatalogVarData::vkRecord:
      try {
        TMemoryStream s(p, n);
        // Nested lists and records are read strictly, since any non-canonical structure inside
        // would be rewritten by the packer.
        TJson j = v.Kind == TCatalogVarData::vkList ? DumpList(s, *static_cast<TCatalog*>(v.Data), TStrict::Yes)
                                                    : DumpRecord(s, *static_cast<TCatalogBaseItem*>(v.Data),
                                                                 TChunkRun::Terminated, TJson::Object(), TStrict::Yes);
        // The nested value must use the whole payload; leftover bytes make the chunk raw.
        if (s.AtEnd()) return j;
      } catch (const EStreamRead&) {
      }
      return Raw(p, n);
    default:
      return Raw(p, n);
  }
}

// Keys take the form "12" for an unknown chunk and "12:name" for a named one, so the id survives
// even if the name does not resolve.
std::string Key(uint32_t id, const char* name) {
  std::string k = std::to_string(id);
  if (name) k += std::string(":") + name;
  return k;
}

// Collects every chunk first, then converts them, because a block's view or count may depend on
// other chunks of the same record; members are added to `obj` in file order.
TJson DumpRecord(TMemoryStream& s, TCatalogBaseItem& proto, TChunkRun run, TJson obj, TStrict strict) {
  std::vector<Chunk> chunks;
  for (;;) {
    // UntilEnd records have no terminator and stop when the stream runs out.
    if (run == TChunkRun::UntilEnd && s.AtEnd()) break;
    uint32_t id = ReadStructInt(s, strict);
    // Only a Terminated record treats id 0 as its end; at top level a 0 id is an ordinary chunk.
    if (id == 0 && run == TChunkRun::Terminated) break;
    size_t n = ReadStructLength(s, strict);
    chunks.push_back({id, s.Take(n), n});
  }
  const ProtoInfo& info = Info(proto);
  TCatalogVarData v;
  // Uses the chunk list gathered above, so DumpValue can look at sibling chunks.
  for (size_t i = 0; i < chunks.size(); ++i) {
    const Chunk& c = chunks[i];
    v.Reset();
    if (c.id <= INT_MAX) proto.GetVarData(static_cast<int>(c.id), v, true);
    // The count is dropped only when it comes right before its own block; a count elsewhere is
    // kept so its position survives packing.
    if (v.Kind == TCatalogVarData::vkInteger && v.CountOf && i + 1 < chunks.size() && chunks[i + 1].id == v.CountOf) {
      // A count just before its block is left out when packing derives it again.
      uint32_t value;
      int64_t derived = static_cast<int64_t>(chunks[i + 1].n / v.CountUnit);
      // E.g. unit 4 and a 12-byte block give derived 3; a count of 3 is skipped since PackRecord
      // will write it again, but a count equal to the default is kept because PackRecord would
      // not.
      if (CanonicalInt(c.p, c.n, value) && static_cast<int32_t>(value) == derived && derived != v.DefaultInt) continue;
    }
    if (v.Kind == TCatalogVarData::vkFixed || v.Kind == TCatalogVarData::vkBlock) {
      auto partner = info.countFor.find(static_cast<int>(c.id));
      if (partner != info.countFor.end()) {
        bool hasCount = false;
        // Looks at the whole record, not just the previous chunk.
        for (const Chunk& other : chunks) hasCount |= other.id == static_cast<uint32_t>(partner->second.countId);
        int64_t derived = static_cast<int64_t>(c.n / static_cast<size_t>(partner->second.unit));
        // No count in the file, but packing would add one: say so.
        if (!hasCount && derived != partner->second.def)
          obj.Add(Key(static_cast<uint32_t>(partner->second.countId), info.names.at(partner->second.countId)), TJson());
      }
    }
    // Unknown chunks get no name and are dumped raw by DumpValue's default branch.
    obj.Add(Key(c.id, v.Kind == TCatalogVarData::vkNone ? nullptr : v.Name), DumpValue(v, c.p, c.n, chunks));
  }
  return obj;
}

// A list is a count followed by that many (id, terminated record) pairs, all read with one
// prototype item from the catalog.
TJson DumpList(TMemoryStream& s, TCatalog& list, TStrict strict) {
  uint32_t count = ReadStructInt(s, strict);
  // Each item takes at least one byte for its id and one for its terminator, so a larger count
  // cannot fit and is refused early.
  if (count > s.Remaining() / 2) throw EStreamRead();
  std::unique_ptr<TCatalogItem> proto = list.NewItem(0);
  TJson a = TJson::Array();
  for (uint32_t i = 0; i < count; ++i) {
    // IDs are 32-bit patterns read back as signed, matching Int32 on the packing side.
    int32_t id = static_cast<int32_t>(ReadStructInt(s, strict));
    TJson item = TJson::Object();
    item.Add("id", TJson::Int(id));
    a.Push(DumpRecord(s, *proto, TChunkRun::Terminated, std::move(item), strict));
  }
  return a;
}

// ---------------------------------------------------------------------------
// JSON to bytes.

void PackRecord(const TJson& obj, TCatalogBaseItem& proto, TMemoryStream& out, TChunkRun run,
                const std::set<std::string>& skip, const std::string& path);
void PackList(const TJson& arr, TCatalog& list, TMemoryStream& out, const std::string& path);

// Accepts "12", "12:name" or "name"; a numeric key with a name must match the field table, so a
// renamed or mistyped field is refused rather than written under the wrong id.
int64_t ResolveKey(const std::string& key, const ProtoInfo& info, const std::string& path) {
  size_t digits = 0;
  while (digits < key.size() && key[digits] >= '0' && key[digits] <= '9') ++digits;
  // At most ten digits keeps stoll from overflowing; a key like "12abc" is not numeric and is
  // looked up as a name.
  if (digits > 0 && digits <= 10 && (digits == key.size() || key[digits] == ':')) {
    int64_t id = std::stoll(key.substr(0, digits));
    if (id > UINT32_MAX) throw EJsonError(path + ": a chunk id is at most " + std::to_string(UINT32_MAX));
    if (digits < key.size()) {
      std::string name = key.substr(digits + 1);
      // Ids above INT_MAX are never in the table, so a name after one always fails.
      auto known = id <= INT_MAX ? info.names.find(static_cast<int>(id)) : info.names.end();
      if (known == info.names.end() || name != known->second)
        throw EJsonError(path + ": chunk " + std::to_string(id) + " is not called \"" + name + "\" here");
    }
    return id;
  }
  auto it = info.byName.find(key);
  if (it == info.byName.end()) throw EJsonError(path + ": no field is called \"" + key + "\" here");
  return it->second;
}

// Refuses any member not in `allowed`; the first stray key raises the error.
void CheckKeys(const TJson& obj, std::initializer_list<const char*> allowed, const std::string& path) {
  for (const auto& [k, v] : obj.Members()) {
    bool ok = false;
    for (const char* a : allowed) ok |= k == a;
    if (!ok) throw EJsonError(path + ": unexpected member \"" + k + "\"");
  }
}

// Accepts both signed and unsigned 32-bit ranges and keeps the bit pattern, so 4294967295 and -1
// pack the same.
int32_t Int32(const TJson& v, const std::string& what) {
  return static_cast<int32_t>(static_cast<uint32_t>(v.AsInt(INT32_MIN, UINT32_MAX, what)));
}

// Absent members take `def`; present ones must be valid 32-bit integers.
int32_t IntOr(const TJson& obj, const char* key, int32_t def, const std::string& path) {
  const TJson* v = obj.Get(key);
  return v ? Int32(*v, path + "." + key) : def;
}

// Absent text packs as an empty string.
std::string TextOr(const TJson& obj, const char* key, const std::string& path) {
  const TJson* v = obj.Get(key);
  return v ? Sjis(*v, path + "." + key) : std::string();
}

// Builds script lines from the JSON form that DumpScript writes; only "code" is required, and
// missing indent, text or params default to 0, empty and none.
std::vector<uint8_t> PackScript(const TJson& arr, const std::string& path) {
  if (!arr.IsArray()) throw EJsonError(path + ": an array of script lines is expected");
  TLcfEventScriptList lines;
  int n = 0;
  for (const TJson& o : arr.Items()) {
    std::string where = path + "[" + std::to_string(n++) + "]";
    if (!o.IsObject()) throw EJsonError(where + ": a script line object is expected");
    // Keys are checked before any value, so a stray key is reported even if the values are fine.
    CheckKeys(o, {"code", "indent", "text", "params"}, where);
    const TJson* code = o.Get("code");
    if (!code) throw EJsonError(where + ": the line has no code");
    TLcfEventScriptLine line;
    line.Code = Int32(*code, where + ".code");
    // The error path for these defaults is the line's path plus the key.
    line.Indent = IntOr(o, "indent", 0, where);
    line.Text = TextOr(o, "text", where);
    if (const TJson* ops = o.Get("params")) {
      if (!ops->IsArray()) throw EJsonError(where + ".params: an array is expected");
      for (const TJson& x : ops->Items()) line.Params.push_back(Int32(x, where + ".params"));
    }
    lines.Add(std::move(line));
  }
  TMemoryStream s;
  lines.SaveToBytes(s);
  return s.TakeBytes();
}

// Builds move commands from DumpRoute's JSON form; which keys are allowed depends on the command
// code.
std::vector<uint8_t> PackRoute(const TJson& arr, const std::string& path) {
  if (!arr.IsArray()) throw EJsonError(path + ": an array of move commands is expected");
  std::vector<TLcfMoveRouteItem> commands;
  int n = 0;
  for (const TJson& o : arr.Items()) {
    std::string where = path + "[" + std::to_string(n++) + "]";
    if (!o.IsObject()) throw EJsonError(where + ": a move command object is expected");
    const TJson* code = o.Get("code");
    if (!code) throw EJsonError(where + ": the command has no code");
    TLcfMoveRouteItem c;
    c.Code = Int32(*code, where + ".code");
    // The code is read first because it decides the allowed keys.
    switch (c.Code) {
      case TLcfMoveRoute::kSwitchOn:
      case TLcfMoveRoute::kSwitchOff:
        CheckKeys(o, {"code", "switch_id"}, where);
        c.SwitchID = IntOr(o, "switch_id", 0, where);
        break;
      case TLcfMoveRoute::kChangeSprite:
        CheckKeys(o, {"code", "sprite_name", "sprite_index"}, where);
        c.SpriteName = TextOr(o, "sprite_name", where);
        c.SpriteIndex = IntOr(o, "sprite_index", 0, where);
        break;
      case TLcfMoveRoute::kPlaySound:
        CheckKeys(o, {"code", "sound_name", "volume", "tempo", "balance"}, where);
        c.SoundName = TextOr(o, "sound_name", where);
        // Volume and tempo default to 100 and balance to 50 when left out.
        c.Volume = IntOr(o, "volume", 100, where);
        c.Tempo = IntOr(o, "tempo", 100, where);
        c.Balance = IntOr(o, "balance", 50, where);
        break;
      // Other codes take no arguments, so any extra key is refused.
      default:
        CheckKeys(o, {"code"}, where);
    }
    commands.push_back(std::move(c));
  }
  TMemoryStream s;
  TLcfMoveRoute::Encode(commands, s);
  return s.TakeBytes();
}

// Writes the low `bytes` bytes of `v`, least significant first.
void PushLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Inverse of DumpView; a hex string is accepted for any view, so a block dumped as Hex packs back
// unchanged.
std::vector<uint8_t> PackView(const TCatalogVarData& v, const TJson& val, const std::string& path) {
  if (val.IsString()) return FromHex(val.AsString(path), path);
  // Matches DumpValue's bare number for one-byte fixed fields.
  if (v.Kind == TCatalogVarData::vkFixed && v.Size == 1 && val.IsNumber())
    return {static_cast<uint8_t>(val.AsInt(0, 255, path))};
  if (v.View == TBlockView::Script) return PackScript(val, path);
  if (v.View == TBlockView::MoveRoute) return PackRoute(val, path);
  if (!val.IsArray()) throw EJsonError(path + ": an array or a hex string is expected");
  std::vector<uint8_t> out;
  auto element = [&](const TJson& x) {
    switch (v.View) {
      case TBlockView::U16:
      case TBlockView::U16Grid:
        PushLE(out, static_cast<uint32_t>(x.AsInt(0, 65535, path)), 2);
        break;
      case TBlockView::I32:
        PushLE(out, static_cast<uint32_t>(Int32(x, path)), 4);
        break;
      default:
        out.push_back(static_cast<uint8_t>(x.AsInt(0, 255, path)));
    }
  };
  for (const TJson& x : val.Items()) {
    // Grid rows are flattened back into one list of cells; the row width is not checked here.
    if (x.IsArray() && v.View == TBlockView::U16Grid) {
      for (const TJson& cell : x.Items()) element(cell);
    } else {
      element(x);
    }
  }
  // The game ignores a fixed table of another size, so a short or long list is refused here.
  if (v.Kind == TCatalogVarData::vkFixed && out.size() != v.Size) {
    // Converts byte counts back to element counts for the message; e.g. an 8-byte U16 table
    // reports "4 numbers expected".
    const size_t unit = v.View == TBlockView::U16 || v.View == TBlockView::U16Grid ? 2
                        : v.View == TBlockView::I32                                ? 4
                                                                                   : 1;
    throw EJsonError(path + ": " + std::to_string(v.Size / unit) + " numbers expected, " +
                     std::to_string(out.size() / unit) + " given");
  }
  return out;
}

// Turns one JSON value into a chunk payload by the field's Kind.
std::vector<uint8_t> PackValue(const TCatalogVarData& v, const TJson& val, const std::string& path) {
  // A raw object is taken as-is for any field, known or unknown.
  if (IsRaw(val)) return FromHex(val.Members()[0].second.AsString(path), path);
  switch (v.Kind) {
    case TCatalogVarData::vkInteger:
      // Values go through Int32, so -1 and 4294967295 write the same bytes.
      return Ber(static_cast<uint32_t>(Int32(val, path)));
    case TCatalogVarData::vkByte:
      return {static_cast<uint8_t>(val.AsInt(0, 255, path))};
    // Any number is accepted as a double and stored as its 8 bytes in the machine's order.
    case TCatalogVarData::vkReal: {
      double d = val.AsReal(path);
      std::vector<uint8_t> out(8);
      std::memcpy(out.data(), &d, 8);
      return out;
    }
    case TCatalogVarData::vkString: {
      std::string s = Sjis(val, path);
      return std::vector<uint8_t>(s.begin(), s.end());
    }
    case TCatalogVarData::vkFixed:
    case TCatalogVarData::vkBlock:
      return PackView(v, val, path);
    case TCatalogVarData::vkList: {
      TMemoryStream s;
      PackList(val, *static_cast<TCatalog*>(v.Data), s, path);
      return s.TakeBytes();
    }
    case TCatalogVarData::vkRecord: {
      TMemoryStream s;
      PackRecord(val, *static_cast<TCatalogBaseItem*>(v.Data), s, TChunkRun::Terminated, {}, path);
      return s.TakeBytes();
    }
    default:
      // Unknown ids have no Kind, so only the raw form can say what to write.
      throw EJsonError(path + ": this chunk is unknown here; give its bytes as {\"raw\": \"<hex>\"}");
  }
}

// One chunk is its id, the payload length, then the payload.
void WriteChunk(TMemoryStream& out, int64_t id, const std::vector<uint8_t>& payload) {
  WriteBerInt(out, static_cast<uint32_t>(id));
  WriteBerInt(out, static_cast<uint32_t>(payload.size()));
  out.Write(payload.data(), payload.size());
}

// Writes members in their JSON order; keys in `skip` are ignored, and a member set to null
// reserves its id without writing anything.
void PackRecord(const TJson& obj, TCatalogBaseItem& proto, TMemoryStream& out, TChunkRun run,
                const std::set<std::string>& skip, const std::string& path) {
  if (!obj.IsObject()) throw EJsonError(path + ": an object is expected");
  const ProtoInfo& info = Info(proto);
  struct Entry {
    int64_t id;
    const TJson* value;
    std::string path;
  };
  std::vector<Entry> entries;
  std::set<int64_t> given;
  for (const auto& [key, value] : obj.Members()) {
    // Lets a list item's "id" and a flat document's reserved keys share the object with field
    // keys.
    if (skip.count(key)) continue;
    std::string where = path.empty() ? key : path + "." + key;
    int64_t id = ResolveKey(key, info, where);
    // Chunk 0 ends a record; only a file's top level can hold one.
    if (id < 1 && run == TChunkRun::Terminated) throw EJsonError(where + ": chunk ids start at 1");
    entries.push_back({id, &value, where});
    given.insert(id);
  }
  TCatalogVarData v;
  for (const Entry& e : entries) {
    // A null value still counts in `given`, so it stops a derived count from being written; this
    // is how DumpRecord marks a block that had no count in the file.
    if (e.value->IsNull()) continue;
    v.Reset();
    if (e.id <= INT_MAX) proto.GetVarData(static_cast<int>(e.id), v, true);
    std::vector<uint8_t> payload = PackValue(v, *e.value, e.path);
    auto partner = e.id <= INT_MAX ? info.countFor.find(static_cast<int>(e.id)) : info.countFor.end();
    // A derived count is written only when the document gives no chunk for the count itself, and
    // it goes just before the block, where DumpRecord looks for it.
    if (partner != info.countFor.end() && !given.count(partner->second.countId)) {
      auto derived = static_cast<int64_t>(payload.size() / static_cast<size_t>(partner->second.unit));
      // E.g. a 12-byte block with unit 4 gives 3; nothing is written when 3 equals the default.
      if (derived != partner->second.def) WriteChunk(out, partner->second.countId, Ber(static_cast<uint32_t>(derived)));
    }
    WriteChunk(out, e.id, payload);
  }
  // UntilEnd runs end with the file and get no terminating 0.
  if (run == TChunkRun::Terminated) out.WriteByte(0);
}

// Writes the item count, then each item's id and its terminated record.
void PackList(const TJson& arr, TCatalog& list, TMemoryStream& out, const std::string& path) {
  if (!arr.IsArray()) throw EJsonError(path + ": an array of items is expected");
  std::unique_ptr<TCatalogItem> proto = list.NewItem(0);
  // The count is the number of array elements, written before any item is checked.
  WriteBerInt(out, static_cast<uint32_t>(arr.Items().size()));
  int64_t id = 0;
  size_t n = 0;
  static const std::set<std::string> kSkipId = {"id"};
  for (const TJson& item : arr.Items()) {
    std::string where = path + "[" + std::to_string(n++) + "]";
    if (!item.IsObject()) throw EJsonError(where + ": an object is expected");
    const TJson* given = item.Get("id");
    // A missing id is one more than the previous item's, starting at 1; e.g. ids absent, absent,
    // 10, absent give 1, 2, 10, 11.
    id = given ? given->AsInt(INT32_MIN, UINT32_MAX, where + ".id") : id + 1;
    WriteBerInt(out, static_cast<uint32_t>(id));
    PackRecord(item, *proto, out, TChunkRun::Terminated, kSkipId, where);
  }
}

}  // namespace

// Replaces the kind with the same header, or appends a new one.
void RegisterFileKind(TLcfFileKind kind) {
  for (auto& k : Kinds()) {
    if (k.header == kind.header) {
      k = std::move(kind);
      return;
    }
  }
  Kinds().push_back(std::move(kind));
}

// The pointer is into the registry vector, so it stays valid only until a later RegisterFileKind
// appends.
const TLcfFileKind* FindFileKind(std::string_view header) {
  for (const auto& k : Kinds())
    if (k.header == header) return &k;
  return nullptr;
}

// Returns a copy of the registry.
std::vector<TLcfFileKind> FileKinds() { return Kinds(); }

// Reads the header, then each part of the matching kind in order; top-level structure is read
// leniently, and any bytes left after the last part become a raw "trailing" member.
TJson DumpLcfJson(const uint8_t* data, size_t size) {
  TMemoryStream s(data, size);
  std::string header = ReadBerString(s);
  const TLcfFileKind* kind = FindFileKind(header);
  // The header is shown through Text, since an unknown file may hold any bytes.
  if (!kind) throw EJsonError("not a known game file (header \"" + Text(header) + "\")");
  TJson doc = TJson::Object();
  doc.Add("format", TJson::String(header));
  for (const TLcfFilePart& part : kind->parts) {
    switch (part.kind) {
      case TLcfFilePart::Kind::ChunkRun:
      case TLcfFilePart::Kind::Record: {
        auto proto = part.record();
        TChunkRun run = part.kind == TLcfFilePart::Kind::ChunkRun ? TChunkRun::UntilEnd : TChunkRun::Terminated;
        // An empty key merges the record's members into the document itself, after "format".
        if (part.key.empty())
          doc = DumpRecord(s, *proto, run, std::move(doc), TStrict::No);
        else
          doc.Add(part.key, DumpRecord(s, *proto, run, TJson::Object(), TStrict::No));
        break;
      }
      case TLcfFilePart::Kind::List: {
        auto list = part.list();
        doc.Add(part.key, DumpList(s, *list, TStrict::No));
        break;
      }
      case TLcfFilePart::Kind::IdList: {
        // The ID list is read leniently, and the size check refuses a count that cannot fit in the
        // bytes left.
        uint32_t n = ReadBerInt(s);
        if (n > s.Remaining()) throw EStreamRead();
        TJson& a = doc.Add(part.key, TJson::Array());
        for (uint32_t i = 0; i < n; ++i) a.Push(TJson::Int(static_cast<int32_t>(ReadBerInt(s))));
        break;
      }
      case TLcfFilePart::Kind::Integer:
        doc.Add(part.key, TJson::Int(static_cast<int32_t>(ReadBerInt(s))));
        break;
    }
  }
  if (!s.AtEnd()) {
    size_t rest = s.Remaining();
    doc.Add("trailing", Raw(s.Take(rest), rest));
  }
  return doc;
}

// Same as DumpLcfJson, written as text.
std::string DumpLcf(const uint8_t* data, size_t size) { return DumpLcfJson(data, size).Write(); }

// Inverse of DumpLcfJson: checks the document's shape, writes the header, then each part of the
// kind in order, and appends any "trailing" bytes.
std::vector<uint8_t> PackLcfJson(const TJson& doc) {
  if (!doc.IsObject()) throw EJsonError("the document must be an object");
  const TJson* format = doc.Get("format");
  if (!format) throw EJsonError("the document has no \"format\" (the file header, e.g. \"LcfMapUnit\")");
  std::string header = format->AsString("format");
  const TLcfFileKind* kind = FindFileKind(header);
  if (!kind) throw EJsonError("format: \"" + header + "\" is not a known file kind");
  // Part keys, "format" and "trailing" are never field names of a merged record.
  std::set<std::string> reserved = {"format", "trailing"};
  for (const auto& part : kind->parts)
    if (!part.key.empty()) reserved.insert(part.key);
  bool flat = false;
  for (const auto& part : kind->parts) flat |= part.key.empty();
  // When a part merges into the document, other keys are its fields and are checked by PackRecord
  // instead.
  if (!flat) {
    for (const auto& [k, v] : doc.Members())
      if (!reserved.count(k)) throw EJsonError(k + ": not a part of a " + header + " file");
  }

  TMemoryStream out;
  WriteBerString(out, header);
  std::vector<int64_t> lastListIds;
  for (const TLcfFilePart& part : kind->parts) {
    // A missing part packs as empty: an empty record, an empty list, the list's IDs or 0.
    const TJson* value = part.key.empty() ? &doc : doc.Get(part.key);
    switch (part.kind) {
      case TLcfFilePart::Kind::ChunkRun:
      case TLcfFilePart::Kind::Record: {
        auto proto = part.record();
        TChunkRun run = part.kind == TLcfFilePart::Kind::ChunkRun ? TChunkRun::UntilEnd : TChunkRun::Terminated;
        TJson empty = TJson::Object();
        // Only the merged record skips the reserved keys; a keyed record's path is its part key.
        PackRecord(value ? *value : empty, *proto, out, run, part.key.empty() ? reserved : std::set<std::string>{},
                   part.key);
        break;
      }
      case TLcfFilePart::Kind::List: {
        auto list = part.list();
        TJson empty = TJson::Array();
        PackList(value ? *value : empty, *list, out, part.key);
        // Recomputes the IDs PackList wrote, with the same numbering rule, for a following ID
        // list.
        lastListIds.clear();
        int64_t id = 0;
        if (value && value->IsArray()) {
          for (const TJson& item : value->Items()) {
            const TJson* given = item.Get("id");
            id = given ? given->AsInt(INT32_MIN, UINT32_MAX, part.key) : id + 1;
            lastListIds.push_back(id);
          }
        }
        break;
      }
      case TLcfFilePart::Kind::IdList: {
        // With no ID list given, the order is the IDs of the last list packed before it.
        std::vector<int64_t> ids = lastListIds;  // by default, the list's own order
        if (value) {
          if (!value->IsArray()) throw EJsonError(part.key + ": an array of IDs is expected");
          ids.clear();
          for (const TJson& x : value->Items()) ids.push_back(x.AsInt(INT32_MIN, UINT32_MAX, part.key));
        }
        WriteBerInt(out, static_cast<uint32_t>(ids.size()));
        for (int64_t id : ids) WriteBerInt(out, static_cast<uint32_t>(id));
        break;
      }
      case TLcfFilePart::Kind::Integer:
        // A missing integer part writes 0.
        WriteBerInt(out, value ? static_cast<uint32_t>(Int32(*value, part.key)) : 0);
        break;
    }
  }
  // Only the raw form is accepted, written after all parts without a length.
  if (const TJson* trailing = doc.Get("trailing")) {
    if (!IsRaw(*trailing)) throw EJsonError("trailing: {\"raw\": \"<hex>\"} is expected");
    auto bytes = FromHex(trailing->Members()[0].second.AsString("trailing"), "trailing");
    out.Write(bytes.data(), bytes.size());
  }
  return out.TakeBytes();
}

// Parses the text, then packs; JSON syntax errors name line and column.
std::vector<uint8_t> PackLcf(std::string_view json) { return PackLcfJson(TJson::Parse(json)); }

}  // namespace data
