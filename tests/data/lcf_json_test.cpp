#include "data/lcf_json.h"

#include <gtest/gtest.h>

#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "data_test_util.h"

namespace {

using data::DumpLcf;
using data::PackLcf;
using datatest::Bytes;

/// Our writer's bytes for a fixture: packed, loaded into the game's objects, saved.
std::vector<uint8_t> WriterBytes(const std::string& fixture) {
  auto packed = datatest::PackFixture(fixture);
  if (fixture.find("database") != std::string::npos) {
    data::TLcfDataBase db;
    db.LoadFromBytes(packed.data(), packed.size());
    return db.SaveToBytes();
  }
  if (fixture.find("maptree") != std::string::npos) {
    data::TLcfMapTree tree;
    tree.LoadFromBytes(packed.data(), packed.size());
    return tree.SaveToBytes();
  }
  data::TLcfMap map;
  map.LoadFromBytes(packed.data(), packed.size());
  return map.SaveToBytes();
}

TEST(LcfJson, PackOfDumpGivesTheSameBytes) {
  for (const char* fixture : {"small_database.json", "small_maptree.json", "small_map.json"}) {
    auto packed = datatest::PackFixture(fixture);
    EXPECT_EQ(PackLcf(DumpLcf(packed)), packed) << fixture;
    auto written = WriterBytes(fixture);
    std::string json = DumpLcf(written);
    EXPECT_EQ(PackLcf(json), written) << fixture;
    EXPECT_EQ(DumpLcf(PackLcf(json)), json) << fixture;  // the text is stable too
  }
}

TEST(LcfJson, DumpShowsIdsNamesScriptsAndRoutes) {
  std::string json = DumpLcf(datatest::PackFixture("small_map.json"));
  for (const char* expected : {"\"2:width\": 4", "\"1:name\": \"案内人\"",
                               "{\"code\": 10110, \"indent\": 0, \"text\": \"ようこそ！\", \"params\": [0]}",
                               "{\"code\": 32, \"switch_id\": 5}", "[5000, 5001, 5002, 5003]", "\"id\": 2"})
    EXPECT_NE(json.find(expected), std::string::npos) << expected << "\n" << json;
}

TEST(LcfJson, UnknownChunksAndOddPayloadsAreKept) {
  // Unknown top-level chunk 200, a width with a non-canonical integer (80 03
  // is 3), a chunk 71 whose length is odd, and trailing bytes after the record.
  auto bytes = Bytes({10,   'L', 'c', 'f', 'M', 'a', 'p',  'U',  'n', 'i',  't',  2, 2,   0x80,
                      0x03, 71,  3,   1,   2,   3,   0x81, 0x48, 2,   0xAB, 0xCD, 0, 0xEE});
  std::string json = DumpLcf(bytes);
  EXPECT_NE(json.find("\"200\": {\"raw\": \"abcd\"}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"2:width\": {\"raw\": \"8003\"}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"trailing\": {\"raw\": \"ee\"}"), std::string::npos) << json;
  EXPECT_EQ(PackLcf(json), bytes);

  // A script block that does not decode stays raw, and comes back as it was.
  auto page =
      Bytes({10, 'L', 'c', 'f', 'M', 'a', 'p', 'U', 'n', 'i', 't', 81, 11, 1, 1, 5, 6, 1, 1, 52, 1, 0x81, 0, 0, 0});
  std::string pageJson = DumpLcf(page);
  EXPECT_NE(pageJson.find("\"52:script_bytes\": {\"raw\": \"81\"}"), std::string::npos) << pageJson;
  EXPECT_EQ(PackLcf(pageJson), page) << pageJson;

  // A fixed table of the wrong size (a 3-byte passability table) stays raw bytes.
  auto chips = Bytes({11, 'L', 'c', 'f', 'D', 'a', 't', 'a', 'B', 'a', 's', 'e', 20, 8, 1, 1, 4, 3, 15, 0, 15, 0});
  std::string chipsJson = DumpLcf(chips);
  EXPECT_NE(chipsJson.find("{\"raw\": \"0f000f\"}"), std::string::npos) << chipsJson;
  EXPECT_EQ(PackLcf(chipsJson), chips) << chipsJson;
}

TEST(LcfJson, TextsThatDoNotConvertAreEscaped) {
  auto bytes = Bytes({11, 'L', 'c', 'f', 'D', 'a', 't', 'a', 'B', 'a', 's', 'e', 23, 7, 1, 1, 1, 2, 0x85, 0x40, 0});
  std::string json = DumpLcf(bytes);
  EXPECT_NE(json.find("\\\\x85"), std::string::npos) << json;
  EXPECT_EQ(PackLcf(json), bytes);
}

TEST(LcfJson, CountsAreDerivedFromTheirBlocks) {
  // Party block of three members, count left out: written as 3 before the block.
  auto packed = PackLcf(R"({"format": "LcfDataBase", "system": {"party_block": [4, 5, 6]}})");
  data::TLcfDataBase db;
  db.LoadFromBytes(packed.data(), packed.size());
  EXPECT_EQ(db.System.PartySize(), 3);
  EXPECT_EQ(db.System.PartyMember(2), 6);

  // A file whose block has no count at all keeps it that way (null in the JSON).
  auto bytes = Bytes({11, 'L', 'c', 'f', 'D', 'a', 't', 'a', 'B', 'a', 's', 'e', 22, 7, 22, 4, 1, 0, 2, 0, 0});
  std::string json = DumpLcf(bytes);
  EXPECT_NE(json.find("\"21:party_count\": null"), std::string::npos) << json;
  EXPECT_EQ(PackLcf(json), bytes);
}

TEST(LcfJson, AuthoringMistakesAreNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"format": "LcfMapUnit", "widht": 3})", "widht"},
      {R"({"format": "LcfMapUnit", "2:height": 3})", "chunk 2 is not called \"height\""},
      {R"({"format": "LcfMapUnit", "77": 3})", "77"},
      {R"({"format": "LcfMapUnit", "events": [{"id": 1, "pages": [{"script_bytes": [{"text": "x"}]}]}]})", "no code"},
      {R"({"format": "LcfMapUnit", "chip_set_id": "one"})", "chip_set_id"},
      {R"({"format": "LcfMapUnit", "wrap": 300})", "wrap"},
      {R"({"format": "LcfNothing"})", "LcfNothing"},
      {R"({"format": "LcfMapTree", "nodes": []})", "nodes"},
      {R"({"format": "LcfMapUnit", "width": 3,})", "line 1"},
      // A fixed table the game would ignore: 162 passability bytes, not 3.
      {R"({"format": "LcfDataBase", "chip_set": [{"id": 1, "lower": [15, 0, 15]}]})", "162 numbers expected, 3 given"},
  };
  for (const auto& [json, mention] : cases) {
    try {
      PackLcf(json);
      ADD_FAILURE() << json;
    } catch (const data::EJsonError& e) {
      EXPECT_NE(std::string(e.what()).find(mention), std::string::npos) << e.what();
    }
  }
}

TEST(LcfJson, DamagedFilesRaiseTheReadErrorOutsideChunks) {
  auto bytes = datatest::PackFixture("small_maptree.json");
  for (size_t n = 0; n < bytes.size(); ++n) {
    try {
      DumpLcf(bytes.data(), n);
    } catch (const data::EStreamRead&) {
    } catch (const data::EJsonError&) {
    }
  }
  EXPECT_THROW(DumpLcf(Bytes({3, 'a', 'b', 'c'})), data::EJsonError);
}

}  // namespace
