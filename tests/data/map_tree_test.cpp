/*
 * Tests TLcfMapTree. It covers loading an empty file and a packed fixture, node order, the start
 * position, and settings inherited up the parent chain. It also covers area rectangles with their
 * encounter troops, and read or lookup errors on damaged bytes.
 */
#include <gtest/gtest.h>

#include "data/map_tree.h"
#include "data_test_util.h"

namespace {

using data::TInherited;
using data::TLcfMapTree;
using datatest::Bytes;

std::vector<uint8_t> Header() { return Bytes({10, 'L', 'c', 'f', 'M', 'a', 'p', 'T', 'r', 'e', 'e'}); }

// Packs the JSON fixture into bytes and loads them into a heap tree.
std::unique_ptr<TLcfMapTree> Fixture() {
  auto tree = std::make_unique<TLcfMapTree>();
  auto bytes = datatest::PackFixture("small_maptree.json");
  tree->LoadFromBytes(bytes.data(), bytes.size());
  return tree;
}

// A header and empty chunks give no nodes, and start positions that are all zero.
TEST(MapTree, EmptyFileLoads) {
  TLcfMapTree tree;
  auto bytes = datatest::Concat(Header(), Bytes({0, 0, 0, 0}));
  tree.LoadFromBytes(bytes.data(), bytes.size());
  EXPECT_EQ(tree.Count(), 0);
  EXPECT_EQ(tree.StartPosition().Party().MapID, 0);
  EXPECT_EQ(tree.StartPosition().Vehicle(3).Y, 0);
}

TEST(MapTree, FixtureNodesOrderAndStart) {
  auto owner = Fixture();
  TLcfMapTree& tree = *owner;
  ASSERT_EQ(tree.Count(), 5);
  // Order keeps the stored sequence, so ids 4 and 3 stay swapped rather than sorted.
  EXPECT_EQ(tree.Order, (std::vector<int32_t>{0, 1, 2, 4, 3}));
  EXPECT_EQ(tree.LastSelected, 2);
  EXPECT_EQ(tree.StartPosition().Party().X, 5);
  EXPECT_EQ(tree.StartPosition().Vehicle(1).MapID, 2);
  EXPECT_EQ(tree.Lookup(1).EncounterSteps, 30);
  // NodeByIndex goes by position in the list, not by id.
  EXPECT_EQ(tree.NodeByIndex(4).ID, 4);
  EXPECT_EQ(tree.Lookup(2).Music.Name, "(OFF)");
  // Written back by our writer and read again, the tree is the same.
  auto saved = tree.SaveToBytes();
  TLcfMapTree again;
  again.LoadFromBytes(saved.data(), saved.size());
  EXPECT_EQ(again.SaveToBytes(), saved);
}

TEST(MapTree, InheritedSettings) {
  auto owner = Fixture();
  TLcfMapTree& tree = *owner;
  // Map 2 has music 0, its parent 1 has 0, the root has 2: the root's music plays.
  EXPECT_EQ(tree.InheritedFrom(2, TInherited::Music)->ID, 0);
  // Map 4 sets its own music, so the walk stops at once.
  EXPECT_EQ(tree.InheritedFrom(4, TInherited::Music)->ID, 4);
  EXPECT_EQ(tree.Permission(2, TInherited::Save), std::optional<bool>(true));
  EXPECT_EQ(tree.Permission(4, TInherited::Teleport), std::optional<bool>(false));
  EXPECT_EQ(tree.Permission(4, TInherited::Escape), std::nullopt);  // nobody sets it: unchanged
  EXPECT_EQ(tree.InheritedFrom(4, TInherited::Backdrop)->BackdropName, "Inn");
  // Neither map 1 nor its ancestors set a backdrop.
  EXPECT_EQ(tree.InheritedFrom(1, TInherited::Backdrop), nullptr);
  // An unknown id gives nullptr rather than an error.
  EXPECT_EQ(tree.InheritedFrom(99, TInherited::Music), nullptr);

  // With a root that sets nothing, the music stays as it is.
  tree.Lookup(0).MusicSetting = 0;
  EXPECT_EQ(tree.InheritedFrom(2, TInherited::Music), nullptr);
}

// A two-node cycle (1 and 2), a missing parent (7) and a node that is its own parent (4). Each
// walk ends with nothing found instead of looping.
TEST(MapTree, ParentCycleAndMissingParentEndTheWalk) {
  TLcfMapTree tree;
  tree.Obtain(1).ParentID = 2;
  tree.Obtain(2).ParentID = 1;
  tree.Obtain(3).ParentID = 7;
  tree.Obtain(4).ParentID = 4;
  for (int id : {1, 3, 4}) {
    EXPECT_EQ(tree.InheritedFrom(id, TInherited::Music), nullptr);
    EXPECT_EQ(tree.Permission(id, TInherited::Save), std::nullopt);
  }
}

TEST(MapTree, AreasAndEncounters) {
  auto owner = Fixture();
  TLcfMapTree& tree = *owner;
  const auto& area = tree.Lookup(3);
  EXPECT_TRUE(area.IsArea());
  // Only the points checked here are known: (4, 5) is inside, while (5, 5) and (4, 6) are not.
  EXPECT_TRUE(area.AreaContains(4, 5));
  EXPECT_FALSE(area.AreaContains(5, 5));
  EXPECT_FALSE(area.AreaContains(4, 6));
  // The encounter written without a troop reads back as troop 1.
  EXPECT_EQ(tree.EncounterTroops(1, 4, 5), (std::vector<int>{4, 1, 9}));
  // At (5, 5), outside area 3, only map 1's own troops remain.
  EXPECT_EQ(tree.EncounterTroops(1, 5, 5), (std::vector<int>{4, 1}));
  EXPECT_EQ(tree.EncounterTroops(2, 4, 5), (std::vector<int>{}));

  // A TroopID of 0 is saved as an empty record holding only the terminator, and reading it back
  // gives the default 1.
  data::TLcfEncountItem none(1);
  none.TroopID = 0;
  auto bytes = datatest::Save(none);
  EXPECT_EQ(bytes, Bytes({0}));
  datatest::Load(none, bytes);
  EXPECT_EQ(none.TroopID, 1);
}

TEST(MapTree, DamagedFiles) {
  TLcfMapTree tree;
  // A tree-order ID without a node.
  auto unknown = datatest::Concat(Header(), Bytes({1, 1, 0, 1, 5, 0, 0}));
  try {
    tree.LoadFromBytes(unknown.data(), unknown.size());
    ADD_FAILURE();
  } catch (const data::ELookupError& e) {
    EXPECT_STREQ(e.what(), "無効なマップが指定されました。");
  }
  auto wrong = Bytes({10, 'L', 'c', 'f', 'M', 'a', 'p', 'U', 'n', 'i', 't', 0});
  // The map-unit signature is rejected as a read error.
  EXPECT_THROW(tree.LoadFromBytes(wrong.data(), wrong.size()), data::EStreamRead);
  // An order count far beyond the bytes.
  auto huge = datatest::Concat(Header(), Bytes({0, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0}));
  // The count must fail as a read error rather than allocate.
  EXPECT_THROW(tree.LoadFromBytes(huge.data(), huge.size()), data::EStreamRead);

  auto bytes = datatest::PackFixture("small_maptree.json");
  // Every strict prefix of the fixture must fail as a read error.
  for (size_t n = 0; n < bytes.size(); ++n) {
    TLcfMapTree cut;
    EXPECT_THROW(cut.LoadFromBytes(bytes.data(), n), data::EStreamRead) << n;
  }
}

}  // namespace
