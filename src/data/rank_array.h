// Per-state, per-attribute (and per-actor, per-terrain) byte arrays: an
// element count chunk followed by a block of that many bytes, byte i - 1 for
// ID i. IDs outside the array read as the array's default.
#pragma once

#include <algorithm>

#include "data/catalog.h"

namespace data {

class TRankArray {
 public:
  explicit TRankArray(uint8_t def) : def_(def) {}

  /// The byte for an ID, or the default outside 1..Count.
  int Get(int id) const {
    return id >= 1 && id <= Count && static_cast<size_t>(id) <= Bytes.size() ? Bytes[static_cast<size_t>(id - 1)]
                                                                             : def_;
  }
  /// Sets the byte for an ID, growing the array with defaults.
  void Set(int id, uint8_t value);
  void Clear() {
    Count = 0;
    Bytes.clear();
  }
  /// Both chunks of an array member: its Count (countChunk) and its bytes
  /// (countChunk + 1), the block named after the member itself.
  static void Define(TCatalogVarData& v, int id, int countChunk, TField<TRankArray> array, const char* countName,
                     const char* blockName);
  /// After loading: the count never claims more than the block holds.
  void Limit() { Count = std::clamp<int32_t>(Count, 0, static_cast<int32_t>(Bytes.size())); }
  /// Before saving: down to min(listCount, position of the last non-default byte).
  void Trim(int listCount);
  uint8_t Default() const { return def_; }

  int32_t Count = 0;
  std::vector<uint8_t> Bytes;

 private:
  uint8_t def_;
};

}  // namespace data
