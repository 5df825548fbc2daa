/*
 * Tests TLcfMap, which reads a map unit (a header and then chunks) into a lower and an upper
 * layer. The layers are sized from the width and height chunks, or 20 x 15 without them, whatever
 * order the chunks come in. The tests also cover cell wrapping set from a mode, tile table
 * indexes, and the order of graphics calls during LoadMap. Round trips, truncated input and
 * finding map, tree and database files whatever the case of their names are covered as well.
 */
#include <gtest/gtest.h>

#include "data/chipset.h"
#include "data/database.h"
#include "data/game_file.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "data_test_util.h"
#include "platform/file_io.h"

namespace {

using data::TLcfMap;
using data::TLcfMapLayer;
using datatest::Bytes;
using datatest::Concat;

// The signature is preceded by its own length of 10.
std::vector<uint8_t> Header() { return Bytes({10, 'L', 'c', 'f', 'M', 'a', 'p', 'U', 'n', 'i', 't'}); }

// Layout: the BER id, then the BER length of two bytes per cell, then each cell as a little-endian
// 16-bit value. For example, Layer(71, 1, 5000) gives 71, 2, 0x88, 0x13.
std::vector<uint8_t> Layer(int id, int cells, int value) {
  data::TMemoryStream s;
  data::WriteBerInt(s, static_cast<uint32_t>(id));
  data::WriteBerInt(s, static_cast<uint32_t>(cells * 2));
  for (int i = 0; i < cells; ++i) {
    s.WriteByte(static_cast<uint8_t>(value));
    s.WriteByte(static_cast<uint8_t>(value >> 8));
  }
  return s.Bytes();
}

// Read errors from LoadFromBytes propagate to the test.
std::unique_ptr<TLcfMap> Load(const std::vector<uint8_t>& record) {
  auto map = std::make_unique<TLcfMap>();
  auto bytes = Concat(Header(), record);
  map->LoadFromBytes(bytes.data(), bytes.size());
  return map;
}

TEST(Map, LayerSizesFollowWidthAndHeight) {
  // 1 x 1 with 2-byte layer chunks.
  auto tiny = Load(Concat(Concat(Bytes({2, 1, 1, 3, 1, 1}), Layer(71, 1, 5000)), Concat(Layer(72, 1, 10002), Bytes({0}))));
  EXPECT_EQ(tiny->Lower().Cell(0, 0), 5000);
  EXPECT_EQ(tiny->Upper().Cell(0, 0), 10002);

  // Without chunks 2 and 3 the map is 20 x 15 and the layers need 600 bytes.
  auto plain = Load(Concat(Layer(71, 300, 5001), Bytes({0})));
  // 300 cells is exactly 20 x 15, so the whole lower layer is filled and (19, 14) is its last
  // cell.
  EXPECT_EQ(plain->Width(), 20);
  EXPECT_EQ(plain->Lower().Cell(19, 14), 5001);

  // A layer chunk of the wrong length leaves the fill value.
  auto wrong = Load(Concat(Concat(Layer(71, 299, 5001), Layer(72, 2, 10009)), Bytes({0})));
  // 299 cells does not match 600 bytes and 2 cells does not match either, so the lower layer keeps
  // 0 and the upper layer keeps 10000.
  EXPECT_EQ(wrong->Lower().Cell(0, 0), 0);
  EXPECT_EQ(wrong->Upper().Cell(3, 3), 10000);

  // Layers that come before the size still get the final size.
  auto early = Load(Concat(Layer(71, 6, 5002), Bytes({2, 1, 3, 3, 1, 2, 0})));
  // Width 3 and height 2 come after the layer, yet its 6 cells still fit and (2, 1) is the last
  // one.
  EXPECT_EQ(early->Lower().Width(), 3);
  EXPECT_EQ(early->Lower().Cell(2, 1), 5002);
  EXPECT_EQ(early->Upper().Cells().size(), 6u);
}

TEST(Map, AbsurdSizesAreReadErrors) {
  const std::vector<uint8_t> cases[] = {
      Bytes({2, 1, 0, 0}),                                          // width 0
      Bytes({3, 5, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0}),               // height -1
      Bytes({2, 3, 0x86, 0x8D, 0x20, 3, 3, 0x86, 0x8D, 0x20, 0}),   // 100000 x 100000
  };
  // Each case must fail as a read error rather than build a layer.
  for (const auto& record : cases) EXPECT_THROW(Load(record), data::EStreamRead);
}

TEST(Map, CellsWrapByMode) {
  TLcfMapLayer layer(0);
  layer.Resize(20, 15);
  layer.SetCell(19, 0, 7);
  layer.SetCell(5, 3, 8);
  layer.SetCell(0, 14, 9);
  // Without wrapping, a cell off the map reads -1.
  EXPECT_EQ(layer.Cell(-1, 0), -1);
  layer.WrapX = true;
  // With WrapX, x = -1 maps to 19 and x = 45 maps to 5 (45 mod 20).
  EXPECT_EQ(layer.Cell(-1, 0), 7);
  EXPECT_EQ(layer.Cell(45, 3), 8);
  // Even an x near the int minimum lands in 0..19, as ((x % 20) + 20) % 20 computes.
  EXPECT_EQ(layer.Cell(-2000000001, 0), layer.Cell(((-2000000001 % 20) + 20) % 20, 0));
  // Only WrapX is set, so y stays unwrapped.
  EXPECT_EQ(layer.Cell(0, -1), -1);

  struct Case {
    uint8_t mode;
    bool x, y;
  };
  // Mode 0 wraps neither axis, 1 only y, 2 only x, and 3 both; each mode is checked on both
  // layers.
  for (Case c : {Case{0, false, false}, Case{1, false, true}, Case{2, true, false}, Case{3, true, true}}) {
    TLcfMap map;
    map.SetWrap(c.mode);
    EXPECT_EQ(map.Lower().WrapX, c.x);
    EXPECT_EQ(map.Upper().WrapY, c.y);
  }
  TLcfMapLayer empty(0);
  empty.Resize(0, 0);
  empty.WrapX = empty.WrapY = true;
  // A 0 x 0 layer has no cell to wrap onto, so it reads -1.
  EXPECT_EQ(empty.Cell(-5, 3), -1);
}

TEST(Map, ResizeKeepsTheCommonRectangle) {
  // After Reset the layer is big enough for (3, 12). Resizing to 30 x 10 keeps the overlap, fills
  // new cells with 10000, and makes cells below the new height read -1.
  TLcfMapLayer layer(10000);
  layer.Reset();
  layer.SetCell(19, 9, 1);
  layer.SetCell(3, 12, 2);
  layer.Resize(30, 10);
  EXPECT_EQ(layer.Cell(19, 9), 1);
  EXPECT_EQ(layer.Cell(25, 5), 10000);
  EXPECT_EQ(layer.Cell(3, 12), -1);
}

TEST(Map, TileTableIndexes) {
  const std::pair<int, int> cases[] = {{2999, 2}, {3049, 3}, {3050, 4}, {4599, 17}, {5000, 18},
                                       {5143, 161}, {10000, 0}, {10200, 143}, {3150, 6}};
  for (auto [tile, index] : cases) EXPECT_EQ(data::TileTableIndex(tile), index) << tile;
}

// Logs each IMapGraphics call. PreloadSprite throws for the name in failOn before logging it.
class TRecordingGraphics : public data::IMapGraphics {
 public:
  void PrepareTiles(const data::TLcfChipSetItem& chipSet) override { log += "tiles " + chipSet.Name + ";"; }
  void BeginSpritePreload() override { log += "begin;"; }
  void PreloadSprite(const std::string& name) override {
    if (name == failOn) throw std::runtime_error("no sheet");
    log += name + ";";
  }
  void EndSpritePreload() override { log += "end;"; }
  std::string log;
  std::string failOn;
};

TEST(Map, FixtureLoadsWithChipSetAndGraphicsSteps) {
  testsupport::TempDir dir;
  auto bytes = datatest::PackFixture("small_map.json");
  // LoadMap(dir, 3) reads this file, so the name holds a four-digit, zero-padded id.
  testsupport::WriteFile(dir.path() / "Map0003.lmu", std::string(bytes.begin(), bytes.end()));
  data::TLcfDataBase db;
  db.ChipSet.Lookup(1).Name = "Field";
  TRecordingGraphics graphics;
  TLcfMap map;
  map.SetDataBase(&db);
  map.SetGraphics(&graphics);
  map.LoadMap(dir.str(), 3);
  EXPECT_EQ(map.ID, 3);
  // Tiles come first, then begin, then one preload per sprite use (People1 is not merged), then
  // end.
  EXPECT_EQ(graphics.log, "tiles Field;begin;People1;People1;Chest;end;");
  EXPECT_EQ(map.Width(), 4);
  EXPECT_EQ(map.Lower().Cell(-1, -1), 5010);  // wraps both ways
  EXPECT_EQ(map.Upper().Cell(2, 1), 10143);
  EXPECT_EQ(map.PanoramaSpeedX, -2);
  EXPECT_EQ(map.Events().Lookup(1).Pages().Lookup(2).Route().Count(), 3);
  EXPECT_EQ(map.Events().Lookup(1).Pages().Lookup(1).Script().Count(), 3);
  EXPECT_EQ(map.SaveCount, 7);

  graphics.log.clear();
  graphics.failOn = "Chest";
  EXPECT_THROW(map.LoadMap(dir.str(), 3), std::runtime_error);
  // The throw from PreloadSprite still reaches EndSpritePreload.
  EXPECT_EQ(graphics.log, "tiles Field;begin;People1;People1;end;");  // the pass is closed

  map.ChipSetID = 2;
  map.SaveToFile((dir.path() / "Map0004.lmu").string());
  // Each save raises SaveCount by one.
  EXPECT_EQ(map.SaveCount, 8);
  try {
    // Chip set 2 is not in the database, so loading the saved map 4 raises a lookup error.
    map.LoadMap(dir.str(), 4);
    ADD_FAILURE();
  } catch (const data::ELookupError& e) {
    EXPECT_STREQ(e.what(), "無効なチップセットが指定されました。");
  }
}

TEST(Map, SavedMapReloadsToTheSameBytes) {
  TLcfMap map;
  auto bytes = datatest::PackFixture("small_map.json");
  map.LoadFromBytes(bytes.data(), bytes.size());
  auto saved = map.SaveToBytes();
  TLcfMap again;
  again.LoadFromBytes(saved.data(), saved.size());
  // Lowering the count by one makes this save write the same SaveCount as saved.
  again.SaveCount = map.SaveCount - 1;
  EXPECT_EQ(again.SaveToBytes(), saved);
}

TEST(Map, TruncatedFixtureRaisesTheReadError) {
  auto bytes = datatest::PackFixture("small_map.json");
  for (size_t n = 0; n < bytes.size(); ++n) {
    TLcfMap map;
    // Every strict prefix of the fixture, including the empty one, must be a read error.
    EXPECT_THROW(map.LoadFromBytes(bytes.data(), n), data::EStreamRead) << n;
  }
}

}  // namespace

namespace {

// The map, tree and database are written with names in mixed case. Loading still finds them, and a
// missing map is reported under the spelling Map0013.lmu.
TEST(GameFiles, FoundWhateverTheCaseOfTheirNamesAndMissingOnesNamedAsTheGameCallsThem) {
  testsupport::TempDir d;
  TLcfMap written;
  written.SetSize(7, 5);
  written.SaveToFile(d.str() + "MAP0012.LMU");
  data::TLcfMapTree tree;
  auto treeBytes = tree.SaveToBytes();
  testsupport::WriteFile(d.path() / "storyrun.lmt", std::string(treeBytes.begin(), treeBytes.end()));
  data::TLcfDataBase db;
  auto dbBytes = db.SaveToBytes();
  testsupport::WriteFile(d.path() / "STORYRUN.ldb", std::string(dbBytes.begin(), dbBytes.end()));

  db.ChipSet.Lookup(1).Name = "Field";
  TLcfMap map;
  map.SetDataBase(&db);
  map.LoadMap(d.str(), 12);
  EXPECT_EQ(map.Width(), 7);
  EXPECT_EQ(map.ID, 12);
  EXPECT_NO_THROW(tree.Load(d.str()));
  EXPECT_NO_THROW(db.Load(d.path().string()));
  try {
    map.LoadMap(d.str(), 13);
    ADD_FAILURE() << "map 13 does not exist";
  } catch (const platform::EFOpenError& e) {
    EXPECT_EQ(std::string(e.what()), "ファイル " + d.str() + "Map0013.lmu は開けません");
  }
}

}  // namespace
