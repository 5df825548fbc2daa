// Game files as JSON: the lcftool's dump and pack, and how test fixtures and
// hand-made games are authored.
//
// Both directions work on the bytes and are driven by the field tables:
// every chunk becomes a member "<id>:<name>" (by the field table's name) and
// goes back to the same chunk; chunks no table knows, and any payload that
// would not come back byte for byte in its readable form, are kept as
// {"raw": "<hex>"}. Lists are arrays of objects with an "id"; script blocks
// are arrays of {code, indent, text, params}; move-route blocks arrays of
// commands. Strings are UTF-8; Shift-JIS bytes that do not convert appear as
// \xHH escapes (a literal backslash as \\).
//
// When packing, a member may be named "<id>:<name>", "<name>" or "<id>";
// absent members are absent chunks (the field's default); chunks are written
// in the order given; a list item without "id" takes the previous ID + 1; a
// count that belongs to a block (script size, party size, rank counts) is
// derived from the block when it is left out (null means: write no count).
//
// File kinds are recognised by their header string. The database, map tree
// and map are built in; another file kind (the save file) registers itself
// with RegisterFileKind, naming the parts that follow its header, and is
// then dumped and packed with no further code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/catalog.h"
#include "data/json.h"

namespace data {

/// One part of a file after its header.
struct TLcfFilePart {
  enum class Kind : uint8_t {
    ChunkRun,  ///< chunks until the end of the file (no terminating 0)
    Record,    ///< one record with its terminating 0
    List,      ///< a list (count, then ID and record per item)
    IdList,    ///< a count, then that many BER integers
    Integer,   ///< one BER integer
  };
  Kind kind;
  /// The JSON member holding the part; empty for a ChunkRun or Record whose
  /// chunks sit at the top level of the document.
  std::string key;
  /// A fresh prototype object for ChunkRun and Record parts, or for List parts.
  std::function<std::unique_ptr<TCatalogBaseItem>()> record;
  std::function<std::unique_ptr<TCatalog>()> list;
};

struct TLcfFileKind {
  std::string header;  ///< "LcfDataBase", ...
  std::vector<TLcfFilePart> parts;
};

/// Adds a file kind (a later registration of the same header replaces it).
void RegisterFileKind(TLcfFileKind kind);
/// The kind with this header, or nullptr.
const TLcfFileKind* FindFileKind(std::string_view header);
/// Every registered kind, the built-in ones first.
std::vector<TLcfFileKind> FileKinds();

/// The JSON document of a game file. Unknown header: EJsonError; a file that
/// is damaged outside any chunk (header, list counts, IDs): EStreamRead.
std::string DumpLcf(const uint8_t* data, size_t size);
inline std::string DumpLcf(const std::vector<uint8_t>& bytes) { return DumpLcf(bytes.data(), bytes.size()); }
TJson DumpLcfJson(const uint8_t* data, size_t size);

/// The bytes of a JSON document; EJsonError names what is wrong and where.
std::vector<uint8_t> PackLcf(std::string_view json);
std::vector<uint8_t> PackLcfJson(const TJson& document);

}  // namespace data
