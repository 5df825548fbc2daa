/*
 * Keeps byte arrays of Count entries whose missing IDs read as the default. Set grows them, and
 * Trim shrinks them before saving.
 */
#include "data/rank_array.h"

namespace data {

void TRankArray::Set(int id, uint8_t value) {
  if (id < 1 || id > 65535) return;
  Limit();
  // Set(6, x) on three bytes grows the array to six with defaults, stores x at index 5 and makes
  // Count 6.
  if (static_cast<size_t>(id) > Bytes.size()) Bytes.resize(static_cast<size_t>(id), def_);
  Bytes.resize(std::max(Bytes.size(), static_cast<size_t>(Count)));
  Bytes[static_cast<size_t>(id - 1)] = value;
  Count = std::max<int32_t>(Count, id);
}

void TRankArray::Define(TCatalogVarData& v, int id, int countChunk, TField<TRankArray> array, const char* countName,
                        const char* blockName) {
  TRankArray& a = *array.Data;
  if (id == countChunk) {
    v.DefineInteger(TField<int32_t>{&a.Count, array.Member, array.Element, "Count"}, 0, countName);
    // This links the count chunk to the block chunk that follows it.
    v.Counts(static_cast<uint16_t>(countChunk + 1));
  } else if (id == countChunk + 1) {
    v.DefineBlock(TField<std::vector<uint8_t>>{&a.Bytes, array.Member, array.Element},
                  static_cast<uint32_t>(std::max(a.Count, 0)), blockName, TBlockView::U8);
  }
}

void TRankArray::Trim(int listCount) {
  Limit();
  int last = Count;
  while (last > 0 && Bytes[static_cast<size_t>(last - 1)] == def_) --last;
  // With default 1, bytes [3, 1, 1] and listCount 5, last is 1, so the array keeps one byte.
  int n = std::max(0, std::min(listCount, last));
  Bytes.resize(static_cast<size_t>(n), def_);
  Count = n;
}

}  // namespace data
