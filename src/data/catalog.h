// Records and lists of the chunk encoding.
//
// A record is a run of numbered chunks ending in a 0 id; a list is a count
// followed by (ID, record) pairs. A record class declares its fields only
// through its field table, GetVarData: for a chunk id it knows, it calls one
// Define... operation on the descriptor. Loading, saving, copying, clipboard
// transfer and the lcftool's JSON dump and pack are all driven by that table.
//
// Adding a record class (database, map or save-file record):
//  - derive from TCatalogBaseItem (a record) or TCatalogItem (a list element
//    with ID and name); create nested lists and records in the constructor,
//    then call Clear();
//  - implement GetVarData with one Define... per chunk id (the same ids
//    whatever the record holds; saving may answer kind 8 to leave one out),
//    giving each field its member through LCF_FIELD (or LCF_ELEMENT for one
//    element of an array member) and its dump name, the JSON key lcftool
//    uses; add the block view and count partner where a block has them;
//  - put its fields' defaults in Clear(); override Loaded() for fix-ups that
//    need the whole record (counts limited to their blocks, decoding);
//  - a list of it is TCatalogOf<Item>, with the message its Lookup raises.
//
// The dump name is always the member's name in snake_case, so a dump reads
// like the code: StopWait is "stop_wait", FaceName[0] "face_name_1" (the
// whole rule is in data/field_names.h). A test walks every field table that
// a registered file kind reaches and holds it to this.
//
// A whole file kind (a header string and the parts after it) is registered
// with RegisterFileKind (data/lcf_json.h); lcftool dump/pack then handle it
// with no more code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "data/stream.h"

namespace data {

class TCatalog;
class TCatalogBaseItem;

/// How the lcftool shows the bytes of a fixed or variable block.
enum class TBlockView : uint8_t {
  Hex,        ///< a hex string
  U8,         ///< an array of byte values
  U16,        ///< an array of 16-bit little-endian values
  I32,        ///< an array of 32-bit little-endian signed values
  U16Grid,    ///< 16-bit values in rows whose length is the RowChunk integer
  Script,     ///< decoded script lines
  MoveRoute,  ///< decoded move commands
};

enum class TOmit : uint8_t { Never, IfEmpty };

/// Where a field lives, and the member of its record class that holds it.
/// Field tables make these with LCF_FIELD and LCF_ELEMENT, which write the
/// member's name down as the code spells it.
template <class T>
struct TField {
  T* Data;
  const char* Member;          ///< the member's name in its class
  int Element = -1;            ///< the 0-based index when the field is one element of an array member
  const char* Part = nullptr;  ///< the field's own name inside that member or element, if any
};

/// A member of the record (or a member of a member: StateRanks.Count).
#define LCF_FIELD(member) (::data::TField<std::remove_reference_t<decltype(member)>>{&(member), #member})
/// Element `index` of an array member.
#define LCF_ELEMENT(array, index) \
  (::data::TField<std::remove_reference_t<decltype((array)[0])>>{&(array)[(index)], #array, static_cast<int>(index)})
/// Member `part` of element `index` of an array member.
#define LCF_ELEMENT_FIELD(array, index, part)                                                         \
  (::data::TField<std::remove_reference_t<decltype((array)[0].part)>>{&(array)[(index)].part, #array, \
                                                                      static_cast<int>(index), #part})
/// A member whose chunk passes through other storage: `storage` (a pointer)
/// is read or written, the field is named after `member`.
#define LCF_FIELD_AS(member, storage) \
  (::data::TField<std::remove_pointer_t<decltype(storage)>>{(static_cast<void>(sizeof(member)), (storage)), #member})

/// The descriptor of one field, filled by a field table for one chunk id.
class TCatalogVarData {
 public:
  enum : uint8_t {
    vkInteger = 0,
    vkFixed = 1,
    vkBlock = 2,
    vkString = 3,
    vkList = 4,
    vkRecord = 5,
    vkByte = 6,
    vkReal = 7,
    vkNone = 8,
  };

  uint8_t Kind = vkNone;
  /// The storage; for kind 2 a std::vector<uint8_t>, 3 a std::string, 4 a TCatalog, 5 a TCatalogBaseItem.
  void* Data = nullptr;
  uint32_t Size = 0;  ///< byte size for kinds 1, 2, 6, 7
  int32_t DefaultInt = 0;
  uint8_t DefaultByte = 0;
  double DefaultReal = 0;
  bool OmitIfEmpty = false;

  // Beyond the file format: storage width and what the tools show.
  uint8_t IntWidth = 4;          ///< kind 0 storage: 4 = int32_t, 2 = uint16_t
  const char* Name = nullptr;    ///< dump name (JSON key): the snake_case of the member
  const char* Member = nullptr;  ///< the member holding the field, as TField gives it
  int Element = -1;              ///< with Member: the array element, or -1
  const char* Part = nullptr;    ///< with Member: the field inside the member or element, or nullptr
  TBlockView View = TBlockView::Hex;
  uint16_t CountOf = 0;   ///< kind 0: this integer counts the elements of chunk CountOf
  uint8_t CountUnit = 1;  ///< bytes per counted element
  uint16_t RowChunk = 0;  ///< U16Grid: the integer chunk holding the row length
  int32_t RowDefault = 0;

  void Reset() { *this = TCatalogVarData(); }

  void DefineInteger(TField<int32_t> field, int32_t def, const char* name);
  void DefineInteger(TField<uint16_t> field, int32_t def, const char* name);
  void DefineByte(TField<uint8_t> field, uint8_t def, const char* name);
  void DefineReal(TField<double> field, double def, const char* name);
  void DefineString(TField<std::string> field, TOmit omit, const char* name);
  /// The general form: DefaultInt becomes 2147483647, so an integer defined
  /// this way is always written.
  template <class T>
  void Define(uint8_t kind, TField<T> field, uint32_t size, const char* name) {
    DefineRaw(kind, field.Data, size, name);
    Named(field);
  }

  // Typed shorthands for Define.
  /// A fixed block holding the whole member (its size is the member's).
  template <class T>
  void DefineFixed(TField<T> field, const char* name, TBlockView view = TBlockView::Hex) {
    static_assert(std::is_trivially_copyable_v<T>, "a fixed block is copied byte for byte");
    DefineFixed(field, static_cast<uint32_t>(sizeof(T)), name, view);
  }
  /// A fixed block of `size` bytes from the field's storage on.
  template <class T>
  void DefineFixed(TField<T> field, uint32_t size, const char* name, TBlockView view = TBlockView::Hex) {
    Define(vkFixed, field, size, name);
    View = view;
  }
  void DefineBlock(TField<std::vector<uint8_t>> field, uint32_t size, const char* name,
                   TBlockView view = TBlockView::Hex) {
    Define(vkBlock, field, size, name);
    View = view;
  }
  template <class List>
  void DefineList(TField<List> field, const char* name) {
    DefineRaw(vkList, static_cast<TCatalog*>(field.Data), 0, name);
    Named(field);
  }
  template <class Record>
  void DefineRecord(TField<Record> field, const char* name) {
    DefineRaw(vkRecord, static_cast<TCatalogBaseItem*>(field.Data), 0, name);
    Named(field);
  }
  /// Marks an integer as the element count of the block in chunk `block`.
  TCatalogVarData& Counts(uint16_t block, uint8_t unit = 1) {
    CountOf = block;
    CountUnit = unit;
    return *this;
  }

 private:
  void DefineRaw(uint8_t kind, void* data, uint32_t size, const char* name);
  template <class T>
  void Named(const TField<T>& field) {
    Member = field.Member;
    Element = field.Element;
    Part = field.Part;
  }
};

enum class TChunkRun : uint8_t {
  Terminated,  ///< a record: chunks until a 0 id
  UntilEnd,    ///< a file's top level: chunks until the end of the data
};

/// The base of every serialisable record.
class TCatalogBaseItem {
 public:
  TCatalogBaseItem() = default;
  virtual ~TCatalogBaseItem() = default;
  TCatalogBaseItem(const TCatalogBaseItem&) = delete;
  TCatalogBaseItem& operator=(const TCatalogBaseItem&) = delete;

  /// The field table. On entry v.Kind is vkNone; reading is true while loading.
  virtual void GetVarData(int id, TCatalogVarData& v, bool reading) = 0;
  /// Sets every field to its default.
  virtual void Clear() {}
  /// Copies another record by saving and reloading it.
  virtual void Assign(TCatalogBaseItem& source);
  virtual void LoadFromStream(TMemoryStream& s);
  virtual void SaveToStream(TMemoryStream& s);

  /// Clipboard block: 32-bit byte count, 32-bit record count (1), the record.
  std::vector<uint8_t> CopyToClipboard();
  /// False when the block holds no record.
  bool PasteFromClipboard(const std::vector<uint8_t>& block);

  /// Loads or saves the chunks alone (the database and save files use this
  /// for their top level, which has no terminating 0).
  void LoadChunks(TMemoryStream& s, TChunkRun run);
  void SaveChunks(TMemoryStream& s, TChunkRun run);

 protected:
  /// Called at the end of LoadFromStream, after every chunk has been read.
  virtual void Loaded() {}
};

/// A record with an ID and a name: the element of a list.
class TCatalogItem : public TCatalogBaseItem {
 public:
  explicit TCatalogItem(int id) : ID(id) {}
  virtual void SetID(int id) { ID = id; }

  int32_t ID = 0;
  std::string Name;
};

/// An ordered list of items, kept sorted by ascending ID; owns its items.
class TCatalog {
 public:
  using TItemClass = std::unique_ptr<TCatalogItem> (*)(int id);
  explicit TCatalog(TItemClass itemClass) : itemClass_(itemClass) {}
  virtual ~TCatalog() = default;
  TCatalog(const TCatalog&) = delete;
  TCatalog& operator=(const TCatalog&) = delete;

  virtual void LoadItem(int index, TMemoryStream& s);
  virtual void SaveItem(int index, TMemoryStream& s);
  virtual void Assign(TCatalog& source);
  /// Clears, then loads; on any failure the list is cleared again and the error passes on.
  virtual void LoadFromStream(TMemoryStream& s);
  virtual void SaveToStream(TMemoryStream& s);

  /// Clipboard block of `count` items from `start` (items carry no ID).
  std::vector<uint8_t> CopyToClipboard(int start, int count);
  /// Pastes record k into ID start + k + 1 (at most up to ID 5000); the number pasted.
  int PasteFromClipboard(const std::vector<uint8_t>& block, int start);

  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  /// The item at a 0-based index, or nullptr past either end.
  TCatalogItem* Items(int index) const {
    return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
  }
  /// Constant time for dense IDs 1..n.
  TCatalogItem* Find(int id) const;
  /// The item with this ID, created in its sorted place when missing.
  TCatalogItem& Obtain(int id);
  /// A new item after the last one (ID last + 1, or 1).
  TCatalogItem& Append();
  /// Removes the item and renumbers the items after it so IDs stay contiguous.
  void Delete(int id);

  /// A fresh item of the list's item class.
  std::unique_ptr<TCatalogItem> NewItem(int id) const { return itemClass_(id); }

 protected:
  TItemClass itemClass_;
  std::vector<std::unique_ptr<TCatalogItem>> items_;
};

/// A list of one item class, with typed access and a lookup that raises the
/// list's own message.
template <class Item>
class TCatalogOf : public TCatalog {
 public:
  explicit TCatalogOf(const char* lookupMessage) : TCatalog(&Make), message_(lookupMessage) {}

  Item* Items(int index) const { return static_cast<Item*>(TCatalog::Items(index)); }
  Item* Find(int id) const { return static_cast<Item*>(TCatalog::Find(id)); }
  Item& Obtain(int id) { return static_cast<Item&>(TCatalog::Obtain(id)); }
  Item& Append() { return static_cast<Item&>(TCatalog::Append()); }
  /// The item with this ID; raises the list's message when there is none.
  Item& Lookup(int id) const {
    Item* item = Find(id);
    if (!item) throw ELookupError(message_);
    return *item;
  }
  /// The item at a 0-based index; raises the list's message past the end.
  Item& ByIndex(int index) const {
    Item* item = Items(index);
    if (!item) throw ELookupError(message_);
    return *item;
  }
  const char* LookupMessage() const { return message_; }

 private:
  static std::unique_ptr<TCatalogItem> Make(int id) { return std::make_unique<Item>(id); }
  const char* message_;
};

}  // namespace data
