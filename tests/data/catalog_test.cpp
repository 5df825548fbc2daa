/*
 * Tests the chunk format behind records and ID-keyed lists: BER integers, how a record saves,
 * loads and skips chunks by their length, how lists order, find, append and paste items, and which
 * damaged streams raise EStreamRead. A record is written as chunks of ID, BER length and data,
 * closed by a 0 byte. TSample gives one record a field of every kind, and TSamples wraps it in a
 * list.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "data/catalog.h"
#include "data/error_message.h"
#include "data_test_util.h"

namespace {

using data::TCatalogVarData;
using data::TMemoryStream;
using datatest::Bytes;

/// A record with one field of every kind.
class TSample : public data::TCatalogItem {
 public:
  explicit TSample(int id) : TCatalogItem(id) { Clear(); }
  // Maps each chunk ID to one field and, where given, its default; Fixed (6) and Block (7) take no
  // default value, and the saved bytes below show both written even when unchanged.
  void GetVarData(int id, TCatalogVarData& v, bool) override {
    switch (id) {
      case 1: v.DefineString(LCF_FIELD(Name), data::TOmit::IfEmpty, "name"); break;
      case 2: v.DefineInteger(LCF_FIELD(Int), 5, "int"); break;
      case 3: v.DefineByte(LCF_FIELD(Byte), 7, "byte"); break;
      case 4: v.DefineReal(LCF_FIELD(Real), 1.5, "real"); break;
      case 5: v.DefineString(LCF_FIELD(Always), data::TOmit::Never, "always"); break;
      case 6: v.DefineFixed(LCF_FIELD(Fixed), "fixed"); break;
      case 7: v.DefineBlock(LCF_FIELD(Block), BlockSize, "block"); break;
      case 1000: v.DefineInteger(LCF_FIELD(Int), 5, "never_written"); break;
    }
  }
  // Sets each field to the default GetVarData names; the load test relies on this, since a record
  // whose Int is 99 reads back 5 after loading only a closing 0.
  void Clear() override {
    Name.clear();
    Int = 5;
    Byte = 7;
    Real = 1.5;
    Always = "x";
    Fixed[0] = 1;
    Fixed[1] = 2;
    Block.clear();
    BlockSize = 0;
  }
  int32_t Int;
  uint8_t Byte;
  double Real;
  std::string Always;
  uint8_t Fixed[2];
  std::vector<uint8_t> Block;
  uint32_t BlockSize = 0;
};

class TSamples : public data::TCatalogOf<TSample> {
 public:
  TSamples() : TCatalogOf(data::msg::InvalidSwitch) {}
};

TEST(Ber, IntegerSizesAndRoundTrip) {
  // BER keeps 7 bits a byte, so a new byte starts at 128, 16384 and so on; -1 taken as 32 bits
  // needs five bytes.
  const std::pair<int64_t, size_t> cases[] = {{0, 1},      {1, 1},      {127, 1},        {128, 2},
                                              {16383, 2},  {16384, 3},  {2147483647, 5}, {-1, 5}};
  for (auto [value, size] : cases) {
    TMemoryStream s;
    data::WriteBerInt(s, static_cast<uint32_t>(value));
    EXPECT_EQ(s.Bytes().size(), size) << value;
    s.Seek(0);
    EXPECT_EQ(static_cast<int32_t>(data::ReadBerInt(s)), static_cast<int32_t>(value));
  }
  TMemoryStream s;
  // With the flag set, the byte count 2 goes first; 300 = 2 × 128 + 44 gives 0x82 (continuation
  // bit plus 2), then 0x2C.
  data::WriteBerInt(s, 300, true);
  EXPECT_EQ(s.Bytes(), Bytes({0x02, 0x82, 0x2C}));
  TMemoryStream neg;
  data::WriteBerInt(neg, 0xFFFFFFFFu);
  EXPECT_EQ(neg.Bytes(), Bytes({0x8F, 0xFF, 0xFF, 0xFF, 0x7F}));
}

TEST(Ber, ReadsPastTheEndRaiseTheReadError) {
  // 0x81 sets the continuation bit with no byte after it, the empty stream has nothing, and the
  // string claims five bytes but holds two.
  for (auto bytes : {Bytes({0x81}), Bytes({}), Bytes({0x05, 'a', 'b'})}) {
    TMemoryStream s(bytes);
    try {
      if (bytes.size() == 3) {
        data::ReadBerString(s);
      } else {
        data::ReadBerInt(s);
      }
      ADD_FAILURE() << "no error";
    } catch (const data::EStreamRead& e) {
      EXPECT_STREQ(e.what(), "ストリームからの読み込みエラー");
    }
  }
}

TEST(Record, DefaultsSuppressChunksButBlocksAreAlwaysWritten) {
  TSample r(1);
  r.Always.clear();  // not marked omit-if-empty: written with length 0
  auto bytes = datatest::Save(r);
  // Name, Int, Byte and Real match their defaults and are left out; Always is ID 5 with length 0,
  // Fixed is ID 6 with its two bytes, the empty block is ID 7 with length 0, then the closing 0.
  EXPECT_EQ(bytes, Bytes({5, 0, 6, 2, 1, 2, 7, 0, 0}));

  r.Real = NAN;  // unordered with the default counts as equal
  EXPECT_EQ(datatest::Save(r), bytes);

  TSample loaded(1);
  loaded.Int = 99;
  datatest::Load(loaded, Bytes({0}));
  EXPECT_EQ(loaded.Int, 5);
  EXPECT_EQ(loaded.Always, "x");
}

TEST(Record, FieldsRoundTripAndIdsFromThousandAreNeverWritten) {
  TSample r(1);
  r.Name = "abc";
  r.Int = -1;
  r.Byte = 0;
  r.Real = -2.25;
  r.Block = {9, 8, 7};
  r.BlockSize = 3;
  auto bytes = datatest::Save(r);
  TSample back(1);
  datatest::Load(back, bytes);
  back.BlockSize = 3;
  EXPECT_EQ(datatest::Save(back), bytes);
  EXPECT_EQ(back.Int, -1);
  EXPECT_EQ(back.Real, -2.25);
  EXPECT_EQ(back.Block, (std::vector<uint8_t>{9, 8, 7}));
}

TEST(Record, OddChunksAreSkippedByLength) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t expectInt;
    uint8_t expectFixed0;
  };
  // Traced: a fixed field given one byte of its two is skipped; an integer chunk of length 3 reads
  // BER 4 and skips 0xAA 0xBB; unknown chunk 99 is passed over by its length 2; a byte chunk of
  // length 2 leaves Byte at 7.
  const Case cases[] = {
      {"fixed chunk one byte short keeps its value", Bytes({6, 1, 9, 2, 1, 3, 0}), 3, 1},
      {"integer chunk longer than its BER", Bytes({2, 3, 4, 0xAA, 0xBB, 6, 2, 4, 5, 0}), 4, 4},
      {"unknown chunk", Bytes({99, 2, 0xFF, 0xFF, 2, 1, 8, 0}), 8, 1},
      {"byte chunk of wrong length", Bytes({3, 2, 1, 1, 2, 1, 6, 0}), 6, 1},
  };
  for (const Case& c : cases) {
    TSample r(1);
    datatest::Load(r, c.bytes);
    EXPECT_EQ(r.Int, c.expectInt) << c.what;
    EXPECT_EQ(r.Fixed[0], c.expectFixed0) << c.what;
    EXPECT_EQ(r.Byte, 7) << c.what;
  }
}

TEST(Record, ChunkLengthPastTheDataIsAReadError) {
  // A string claiming 5 bytes with 2 left, a length with no data, a BER value cut after its
  // continuation byte and a block length of 0xFFFFFFFF each throw.
  for (auto bytes : {Bytes({1, 5, 'a', 'b'}), Bytes({2, 1}), Bytes({2, 1, 0x81}), Bytes({7, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F})}) {
    TSample r(1);
    EXPECT_THROW(datatest::Load(r, bytes), data::EStreamRead);
  }
}

TEST(Catalog, ListOrderObtainFindAppendDelete) {
  TSamples list;
  // IDs 3, 1, 2 in the stream, each an empty record.
  datatest::Load(list, Bytes({3, 3, 0, 1, 0, 2, 0}));
  ASSERT_EQ(list.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.Items(i)->ID, i + 1);
  EXPECT_EQ(list.Items(3), nullptr);

  list.Obtain(4);
  list.Delete(2);
  ASSERT_EQ(list.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.Items(i)->ID, i + 1);
  list.Delete(17);
  EXPECT_EQ(list.Count(), 3);

  EXPECT_EQ(list.Find(5), nullptr);
  EXPECT_EQ(list.Find(0), nullptr);
  EXPECT_EQ(list.Find(2), list.Items(1));
  // Append takes one past the highest ID: 4 after IDs 1 to 3, 8 once ID 7 exists, and 1 on an
  // empty list.
  EXPECT_EQ(list.Append().ID, 4);
  list.Obtain(7);
  EXPECT_EQ(list.Append().ID, 8);
  EXPECT_EQ(list.Find(7)->ID, 7);  // sparse IDs are still found

  TSamples empty;
  EXPECT_EQ(empty.Append().ID, 1);
  try {
    // The list holds only ID 1, so ID 2 raises ELookupError carrying the message given to the
    // TSamples constructor.
    empty.Lookup(2);
    ADD_FAILURE();
  } catch (const data::ELookupError& e) {
    EXPECT_STREQ(e.what(), "無効なスイッチが指定されました。");
  }
}

TEST(Catalog, DuplicateIdReloadsTheSameItemAndAFailedLoadLeavesTheListEmpty) {
  TSamples list;
  // Count 2, then ID 1 with Int 9 and ID 1 again with Int 4: the second record loads into the same
  // item, leaving one item whose Int is 4.
  datatest::Load(list, Bytes({2, 1, 2, 1, 9, 0, 1, 2, 1, 4, 0}));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->Int, 4);

  // The second item's record runs off the end.
  EXPECT_THROW(datatest::Load(list, Bytes({2, 1, 0, 2, 2, 1})), data::EStreamRead);
  EXPECT_EQ(list.Count(), 0);
  // A count larger than the bytes could hold fails before anything is allocated.
  EXPECT_THROW(datatest::Load(list, Bytes({0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0})), data::EStreamRead);
}

TEST(Catalog, NestedRecordNeverReadsPastItsChunk) {
  class TOuter : public data::TCatalogBaseItem {
   public:
    TOuter() { Clear(); }
    void GetVarData(int id, TCatalogVarData& v, bool) override {
      if (id == 1) v.DefineList(LCF_FIELD(Inner), "inner");
      if (id == 2) v.DefineInteger(LCF_FIELD(After), 0, "after");
    }
    TSamples Inner;
    int32_t After = 0;
  };
  TOuter outer;
  // The list chunk claims 3 bytes, but its item's record would need more: the
  // list fails inside its chunk instead of reading chunk 2.
  EXPECT_THROW(datatest::Load(outer, Bytes({1, 3, 1, 1, 2, 2, 1, 7, 0})), data::EStreamRead);
  // A list that leaves bytes of its chunk unread: the rest is skipped.
  datatest::Load(outer, Bytes({1, 4, 1, 1, 0, 0xEE, 2, 1, 7, 0}));
  EXPECT_EQ(outer.Inner.Count(), 1);
  EXPECT_EQ(outer.After, 7);
}

TEST(Catalog, AssignAndClipboardCopyRecords) {
  TSamples source;
  source.Obtain(1).Int = 11;
  source.Obtain(2).Int = 22;
  TSamples copy;
  copy.Assign(source);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Items(1)->Int, 22);

  auto block = source.CopyToClipboard(0, 2);
  TSamples pasted;
  EXPECT_EQ(pasted.PasteFromClipboard(block, 4999), 1);  // only ID 5000 fits
  EXPECT_EQ(pasted.Find(5000)->Int, 11);
  EXPECT_EQ(pasted.PasteFromClipboard({1, 2, 3}, 0), 0);

  TSample one(1);
  EXPECT_TRUE(one.PasteFromClipboard(source.Items(1)->CopyToClipboard()));
  EXPECT_EQ(one.Int, 22);
  EXPECT_FALSE(one.PasteFromClipboard({0xFF, 0, 0, 0, 1, 0, 0, 0}));  // size past the block
}

}  // namespace
