// The teleport list: places keyed by their map with the escape point first,
// what a save keeps of it, and the menu's travel to a place.
#include "state/teleport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/error_message.h"
#include "data/lcf_json.h"
#include "field_world.h"

namespace {

using testsupport::FieldWorld;
using testsupport::StateWorld;

/// The list as "id:map" words, the escape point first.
std::string Listed(const TLcfgTeleport& list) {
  std::string s;
  for (int i = 0; i < list.Count(); ++i) {
    const TLcfgTeleportItem& item = *list.ItemAt(i);
    if (!s.empty()) s += ' ';
    s += std::to_string(item.ID) + ":" + std::to_string(item.TargetMap);
  }
  return s;
}

struct TListCase {
  std::string name;
  /// Steps: {+map} adds a place for map at (map, 2 × map), {-map} removes
  /// the place of map, {0, map} sets the escape point to map.
  std::vector<std::vector<int>> steps;
  std::string listed;
};

class TeleportList : public ::testing::TestWithParam<TListCase> {};

TEST_P(TeleportList, PlacesAreKeptByTheirMapAfterTheEscapePoint) {
  StateWorld w;
  TLcfgTeleport& list = *state::Teleports();
  for (const auto& step : GetParam().steps) {
    if (step.size() == 2) {
      list.SetEscapePoint(step[1], 1, 1, false, 0);
    } else if (step[0] > 0) {
      list.AddPlace(step[0], step[0], 2 * step[0], false, 0);
    } else {
      list.RemovePlace(-step[0]);
    }
  }
  EXPECT_EQ(Listed(list), GetParam().listed);
  for (int i = 1; i < list.Count(); ++i) EXPECT_EQ(list.ItemAt(i)->TargetY, 2 * list.ItemAt(i)->TargetMap);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TeleportList,
    ::testing::Values(TListCase{"NewGameHasOnlyTheUnsetEscapePoint", {}, "0:0"},
                      TListCase{"PlacesAreListedByMapNumber", {{5}, {3}}, "0:0 3:3 5:5"},
                      TListCase{"AddingAMapAgainReplacesItsPlace", {{5}, {5}}, "0:0 5:5"},
                      TListCase{"RemovingKeepsTheLaterPlacesOnTheirMaps", {{3}, {5}, {7}, {-3}}, "0:0 5:5 7:7"},
                      // A removal that renumbered later places would make
                      // these hit map 7's place instead of map 5's.
                      TListCase{"AnAddAfterARemovalFindsItsOwnPlace", {{3}, {5}, {7}, {-3}, {5}}, "0:0 5:5 7:7"},
                      TListCase{"ARemoveAfterARemovalFindsItsOwnPlace", {{3}, {5}, {7}, {-3}, {-5}}, "0:0 7:7"},
                      TListCase{"RemovingAMapWithoutAPlaceChangesNothing", {{3}, {-4}}, "0:0 3:3"},
                      TListCase{"MapZeroIsNeverAPlaceAndNeverRemovesTheEscapePoint", {{0, 9}, {-0}}, "0:9"},
                      TListCase{"TheEscapePointIsEntryZero", {{4}, {0, 6}}, "0:6 4:4"}),
    [](const ::testing::TestParamInfo<TListCase>& c) { return c.param.name; });

TEST(TeleportList, ASaveKeepsTheListAndAClearedGameHasOnlyTheEscapePoint) {
  StateWorld w;
  TLcfgTeleport& list = *state::Teleports();
  list.AddPlace(4, 7, 8, true, 12);
  list.SetEscapePoint(2, 3, 5, false, 0);
  const std::vector<uint8_t> file = w.save->SaveToBytes();

  state::RegisterSaveFileKind();
  const std::string json = data::DumpLcf(file);
  for (const char* field :
       {":teleport\"", ":target_map\"", ":target_x\"", ":target_y\"", ":sets_switch\"", ":switch_id\""})
    EXPECT_NE(json.find(field), std::string::npos) << field;

  w.save->ClearAll();
  EXPECT_EQ(Listed(list), "0:0");
  w.save->LoadFromBytes(file.data(), file.size());
  EXPECT_EQ(Listed(list), "0:2 4:4");
  const TLcfgTeleportItem& place = *list.ItemById(4);
  EXPECT_EQ(place.TargetX, 7);
  EXPECT_EQ(place.TargetY, 8);
  EXPECT_EQ(place.SetsSwitch, 1);
  EXPECT_EQ(place.SwitchId, 12);
  EXPECT_EQ(w.save->EncodeFile(), file);
}

/// Chunk 110 of a save: a count, then ID and the record of each entry.
std::vector<uint8_t> ListChunk(const std::vector<std::vector<int>>& entries) {
  data::TMemoryStream s;
  data::WriteBerInt(s, static_cast<uint32_t>(entries.size()));
  for (const auto& e : entries) {
    data::WriteBerInt(s, static_cast<uint32_t>(e[0]));
    data::WriteBerInt(s, 1);
    data::WriteBerInt(s, 1);
    data::WriteBerInt(s, static_cast<uint32_t>(e[1]));
    data::WriteBerInt(s, 0);
  }
  return s.TakeBytes();
}

TEST(TeleportList, ALoadedListIsKeyedByMapAgain) {
  StateWorld w;
  TLcfgTeleport& list = *state::Teleports();
  // A save whose removal of map 3 renumbered the places after it, with a
  // place that leads nowhere and a second place for map 7; no escape point.
  const std::vector<uint8_t> bytes = ListChunk({{1, 2}, {4, 5}, {5, 0}, {6, 7}, {9, 7}});
  data::TMemoryStream s(bytes.data(), bytes.size());
  list.LoadFromStream(s);
  EXPECT_EQ(Listed(list), "0:0 2:2 5:5 7:7");
  list.AddPlace(5, 1, 1, false, 0);
  list.RemovePlace(7);
  EXPECT_EQ(Listed(list), "0:0 2:2 5:5");

  // A damaged list leaves the escape point behind and raises.
  const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 6);
  data::TMemoryStream damaged(cut.data(), cut.size());
  EXPECT_THROW(list.LoadFromStream(damaged), data::EStreamRead);
  EXPECT_EQ(Listed(list), "0:0");
}

/// The field world with map 2 (12 × 10) and an area inside it (map 3).
struct TravelWorld : FieldWorld {
  std::vector<std::string> warnings;
  TravelWorld() {
    data::TLcfMap second;
    second.SetSize(12, 10);
    second.Lower().Fill();
    for (auto& c : second.Lower().Cells()) c = testsupport::kGrass;
    second.SaveToFile((game.path() / "Map0002.lmu").string());
    tree.Obtain(2).ParentID = 0;
    auto& area = tree.Obtain(3);
    area.ParentID = 2;
    area.Kind = 2;
    state::State().Warning = [this](const std::string& line) { warnings.push_back(line); };
    Enter(5, 5);
  }
};

TEST(TeleportTravel, ThePartyLeavesItsVehicleLandsFacingDownAndTheSwitchTurnsOn) {
  TravelWorld w;
  w.vehicle(3).PlaceAt(1, 5, 5);
  w.party().Vehicle = 3;
  w.party().Aboard = 1;
  w.party().Flying = 1;
  w.party().Facing = w.party().MoveDirection = DirLeft;
  TLcfgTeleport& list = *state::Teleports();
  list.AddPlace(3, 4, 6, true, 9);
  ASSERT_TRUE(list.TravelTo(*list.ItemById(3)));
  EXPECT_EQ(w.party().MapId, 2) << "an area lands on its parent map";
  EXPECT_EQ(w.party().X, 4);
  EXPECT_EQ(w.party().Y, 6);
  EXPECT_EQ(w.party().Facing, DirDown);
  EXPECT_EQ(w.party().MoveDirection, DirDown);
  EXPECT_FALSE(w.party().Aboard);
  EXPECT_EQ(w.party().Vehicle, 0);
  EXPECT_EQ(w.vehicle(3).MapId, 1) << "the aircraft stays where it was left";
  EXPECT_TRUE(w.system().Switch(9));
  EXPECT_TRUE(w.warnings.empty());
}

TEST(TeleportTravel, ATargetOutsideItsMapKeepsThePartyAndWarnsOnce) {
  TravelWorld w;
  TLcfgTeleport& list = *state::Teleports();
  list.AddPlace(2, 12, 3, true, 9);
  EXPECT_FALSE(list.TravelTo(*list.ItemById(2)));
  EXPECT_EQ(w.party().MapId, 1);
  EXPECT_EQ(w.party().X, 5);
  EXPECT_FALSE(w.system().Switch(9));
  ASSERT_EQ(w.warnings.size(), 1u);
  EXPECT_EQ(w.warnings[0], "warning: teleport: (12, 3) lies outside map 2 (12 x 10); the party stays where it is");

  // A new game's party, on no map yet, goes to its start whatever it is.
  w.party().MapId = 0;
  int start = 2;
  EXPECT_TRUE(state::ResolveTeleportTarget(start, 40, 3));
  EXPECT_EQ(w.warnings.size(), 1u);
}

TEST(TeleportTravel, AMapTheTreeDoesNotHoldRaisesTheMapMessage) {
  TravelWorld w;
  for (int map : {0, 4, -1}) {
    int target = map;
    try {
      state::ResolveTeleportTarget(target, 1, 1);
      ADD_FAILURE() << map;
    } catch (const data::ELookupError& e) {
      EXPECT_STREQ(e.what(), data::msg::InvalidMap);
    }
  }
  EXPECT_EQ(w.party().MapId, 1);
}

}  // namespace
