/*
 * Tests loading the database file: its length-prefixed header, top-level chunks holding lists or
 * records, defaults for missing chunks, and how the system, vocabulary and chipset records read,
 * clamp and save fields. LoadFromBytes raises the stream read error on a wrong header or a cut
 * chunk; LoadFromFile and Load read from disk, and opening a missing file raises
 * std::runtime_error instead.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/database.h"
#include "data/game_file.h"
#include "data_test_util.h"

namespace {

using data::TLcfDataBase;
using datatest::Bytes;
using datatest::Concat;

// A length byte of 11, then the header text; a file holding only this loads as a full database of
// defaults.
std::vector<uint8_t> Header() { return Concat(Bytes({11}), std::vector<uint8_t>{'L', 'c', 'f', 'D', 'a', 't', 'a', 'B', 'a', 's', 'e'}); }

TEST(DataBase, HeaderOnlyFileGivesDefaults) {
  TLcfDataBase db;
  auto bytes = Header();
  db.LoadFromBytes(bytes.data(), bytes.size());
  EXPECT_EQ(db.Switch.Count(), 1);
  EXPECT_EQ(db.Variable.Count(), 1);
  EXPECT_EQ(db.ChipSet.Count(), 1);
  EXPECT_EQ(db.System.PartySize(), 1);
  EXPECT_EQ(db.System.PartyMember(0), 1);
  for (const auto& m : db.System.Music) {
    EXPECT_EQ(m.Name, "(OFF)");
    EXPECT_EQ(m.Volume, 100);
    EXPECT_EQ(m.Tempo, 100);
    EXPECT_EQ(m.Balance, 50);
  }
  EXPECT_TRUE(db.System.Sound[11].IsOff());
  EXPECT_EQ(db.System.Unused2, 1);
}

TEST(DataBase, TopLevelChunks) {
  TLcfDataBase db;
  // Switch list with count 0, an unknown chunk 26, then a variable list with one named item.
  auto bytes = Concat(Header(), Bytes({23, 1, 0, 26, 3, 1, 2, 3, 24, 7, 1, 1, 1, 2, 'a', 'b', 0}));
  db.LoadFromBytes(bytes.data(), bytes.size());
  EXPECT_EQ(db.Switch.Count(), 0);
  ASSERT_EQ(db.Variable.Count(), 1);
  EXPECT_EQ(db.Variable.Lookup(1).Name, "ab");

  auto wrong = Bytes({10, 'L', 'c', 'f', 'M', 'a', 'p', 'T', 'r', 'e', 'e'});
  try {
    db.LoadFromBytes(wrong.data(), wrong.size());
    ADD_FAILURE();
  } catch (const data::EStreamRead& e) {
    EXPECT_STREQ(e.what(), "ストリームからの読み込みエラー");
  }
}

TEST(DataBase, InitialPartyIsLimitedToItsBlock) {
  struct Case {
    std::vector<uint8_t> system;
    std::vector<int> members;
  };
  // Chunk 21 is the party count and chunk 22 a block of two-byte little-endian IDs; the size is
  // the smaller of the count and the IDs the block holds, never below 0, so count 3 with a 4-byte
  // block gives two members and a count of -1 gives none.
  const Case cases[] = {
      {Bytes({21, 1, 3, 22, 6, 1, 0, 5, 0, 2, 0, 0}), {1, 5, 2}},
      {Bytes({21, 1, 3, 22, 4, 1, 0, 5, 0, 0}), {1, 5}},  // count 3, block of two
      {Bytes({21, 1, 1, 22, 0, 0}), {}},                  // empty block
      {Bytes({21, 5, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 22, 2, 7, 0, 0}), {}},  // negative count
  };
  for (const Case& c : cases) {
    data::TLcfSystem system;
    datatest::Load(system, c.system);
    ASSERT_EQ(system.PartySize(), static_cast<int>(c.members.size()));
    for (size_t i = 0; i < c.members.size(); ++i) EXPECT_EQ(system.PartyMember(static_cast<int>(i)), c.members[i]);
    // Indices outside the party, above or below, read as 0.
    EXPECT_EQ(system.PartyMember(static_cast<int>(c.members.size())), 0);
    EXPECT_EQ(system.PartyMember(-1), 0);
    datatest::Save(system);  // never reads past the block
  }
}

TEST(DataBase, SystemRecordKeepsOddFieldsAndCountsSaves) {
  data::TLcfSystem system;
  // A transition chunk of 2 bytes is ignored; chunk 81 and 82 are kept.
  datatest::Load(system, Bytes({61, 2, 4, 4, 62, 1, 6, 81, 1, 9, 82, 1, 0, 91, 1, 4, 0}));
  EXPECT_EQ(system.Transition[0], 0);
  EXPECT_EQ(system.Transition[1], 6);
  EXPECT_EQ(system.Unused1, 9);
  EXPECT_EQ(system.Unused2, 0);
  auto saved = datatest::Save(system);
  // SaveCount is raised before it is written: the 4 from chunk 91 becomes 5 both in memory and in
  // the saved bytes.
  EXPECT_EQ(system.SaveCount, 5);
  data::TLcfSystem back;
  datatest::Load(back, saved);
  EXPECT_EQ(back.SaveCount, 5);
  EXPECT_EQ(back.Unused1, 9);
}

TEST(DataBase, VocabularyTextsByChunk) {
  data::TLcfVocabulary vocabulary;
  // Chunk 5 is a plain text, 77 fills Sold of the third shop, 85 GreetingBefore of the second inn,
  // and chunk 40 maps to no text, so its 'x' is dropped.
  datatest::Load(vocabulary, Bytes({5, 2, 'o', 'k', 43, 0, 77, 1, 'z', 85, 1, 'g', 40, 1, 'x', 0}));
  EXPECT_EQ(vocabulary.Text(5), "ok");
  EXPECT_EQ(vocabulary.Shop(0)->Buy, "");
  EXPECT_EQ(vocabulary.Shop(2)->Sold, "z");
  EXPECT_EQ(vocabulary.Inn(1)->GreetingBefore, "g");
  EXPECT_EQ(vocabulary.Text(40), "");  // no text lives there
  EXPECT_EQ(vocabulary.Shop(3), nullptr);
  EXPECT_EQ(vocabulary.Inn(-1), nullptr);
  // Every text is written, even when empty: 120 chunks of length 0.
  data::TLcfVocabulary empty;
  auto bytes = datatest::Save(empty);
  EXPECT_EQ(bytes.size(), 120u * 2 + 19 + 1);  // 19 ids from 128 up take two bytes
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), Bytes({1, 0, 2, 0}));
}

TEST(DataBase, FixtureLoadsAndUnchangedFileIsNotReset) {
  auto bytes = datatest::PackFixture("small_database.json");
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.path() / "StoryRun.ldb", std::string(bytes.begin(), bytes.end()));
  TLcfDataBase db;
  db.Load(dir.str());
  EXPECT_EQ(db.System.PartyMember(1), 5);
  EXPECT_EQ(db.System.Music[0].Name, "Opening");
  EXPECT_EQ(db.System.BattleTestParty.Items(0)->Equipment(4), 7);
  EXPECT_EQ(db.System.BattleTestParty.Items(0)->Equipment(5), 0);
  EXPECT_EQ(db.Vocabulary.Shop(0)->Greeting, "\x82\xa2\x82\xe7\x82\xc1\x82\xb5\x82\xe1\x82\xa2");
  EXPECT_EQ(db.Switch.Count(), 3);
  EXPECT_EQ(db.ChipSet.Lookup(1).TerrainOf(1000), 2);
}

TEST(DataBase, UnchangedFileIsLoadedWithoutReset) {
  testsupport::TempDir dir;
  auto path = dir.path() / "StoryRun.ldb";
  auto header = Header();
  testsupport::WriteFile(path, std::string(header.begin(), header.end()));
  TLcfDataBase db;
  db.LoadFromFile(path.string());
  db.Switch.Obtain(9);
  db.LoadFromFile(path.string());
  EXPECT_EQ(db.Switch.Count(), 2);  // not reset: the file carries no switch list

  auto changed = Concat(header, Bytes({26, 0}));
  testsupport::WriteFile(path, std::string(changed.begin(), changed.end()));
  // Once the bytes differ (an empty unknown chunk 26 added), the load resets to defaults and the
  // hand-made switch is gone.
  db.LoadFromFile(path.string());
  EXPECT_EQ(db.Switch.Count(), 1);

  try {
    db.LoadFromFile((dir.path() / "Missing.ldb").string());
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    // The error text names the path that failed to open.
    EXPECT_EQ(std::string(e.what()), "ファイル " + (dir.path() / "Missing.ldb").string() + " は開けません");
  }
}

TEST(DataBase, TruncatedFixtureNeverCrashes) {
  auto bytes = datatest::PackFixture("small_database.json");
  // Each prefix of the fixture must either load or throw EStreamRead; any other exception or a
  // crash fails the test.
  for (size_t n = 0; n < bytes.size(); ++n) {
    TLcfDataBase db;
    try {
      db.LoadFromBytes(bytes.data(), n);  // a cut between top-level chunks is a shorter valid file
    } catch (const data::EStreamRead& e) {
      EXPECT_STREQ(e.what(), "ストリームからの読み込みエラー");
    }
  }
}

TEST(ChipSet, TablesAndTheirOmissionWhenSaving) {
  data::TLcfChipSetItem chipset(1);
  datatest::Load(chipset, Bytes({0}));
  // A record loaded from a bare terminator still has default terrain and flag tables filled in.
  EXPECT_EQ(chipset.TerrainOf(5000), 1);
  EXPECT_EQ(chipset.LowerFlags(0), 15);
  EXPECT_EQ(chipset.UpperFlags(10000), 31);
  EXPECT_EQ(chipset.UpperFlags(10001), 15);
  EXPECT_EQ(chipset.LowerFlags(9999), 0);  // beyond the table
  EXPECT_EQ(datatest::Save(chipset), Bytes({0}));

  chipset.Upper[0] = 7;  // entry 0 alone never makes the upper table worth writing
  EXPECT_EQ(datatest::Save(chipset), Bytes({0}));
  chipset.Upper[3] = 0;
  chipset.Terrain[161] = 4;
  auto bytes = datatest::Save(chipset);
  // Two tables of 324 and 144 bytes, each after one ID byte and a two-byte BER length since both
  // exceed 127, then the closing 0.
  EXPECT_EQ(bytes.size(), 3u + 324 + 3u + 144 + 1);
  data::TLcfChipSetItem back(1);
  datatest::Load(back, bytes);
  EXPECT_EQ(back.UpperFlags(10003), 0);
  // Once the upper table is written, entry 0 goes with it and reads back as 7.
  EXPECT_EQ(back.UpperFlags(10000), 7);
  EXPECT_EQ(back.TerrainOf(5143), 4);
}

}  // namespace
