/*
 * Checks that each field's dump name is the snake-case form of its member name. SnakeCaseOf turns
 * a member spelling into snake case. DumpNameOf adds a 1-based element number and an optional
 * trailing part. CheckFieldNames visits each chunk of a record, and of the records nested in it,
 * adding one fault string to a TFieldNameReport for each breach it finds.
 */
#include "data/field_names.h"

#include <gtest/gtest.h>

#include "data/error_message.h"

namespace {

using data::TCatalogVarData;

// A run of capitals splits before its last capital (HPMax gives hp_max), and digits become their
// own word. Trailing underscores drop and a dot becomes an underscore. Calls, subscripts, a
// leading digit or empty input all give "".
TEST(FieldNames, SnakeCaseOfMembers) {
  const std::pair<const char*, const char*> cases[] = {
      {"StopWait", "stop_wait"},
      {"AttackBonus", "attack_bonus"},
      {"VariableID", "variable_id"},
      {"SwitchA", "switch_a"},
      {"SwitchOnID", "switch_on_id"},
      {"MapId", "map_id"},
      {"HPMax", "hp_max"},
      {"Message1", "message_1"},
      {"WaterFrames3", "water_frames_3"},
      {"Vehicle12Name", "vehicle_12_name"},
      {"X", "x"},
      {"forcedRoute_", "forced_route"},
      {"MemberCount_", "member_count"},
      {"StateRanks.Count", "state_ranks_count"},
      {"Curves.data()", ""},
      {"Places[0]", ""},
      {"1st", ""},
      {"", ""},
  };
  for (auto [member, snake] : cases) EXPECT_EQ(data::SnakeCaseOf(member), snake) << member;
}

TEST(FieldNames, ElementsCountFromOneAndPartsFollow) {
  // Index 0 gives the suffix _1, and -1 leaves the number out. A null member or a part containing
  // a space gives "".
  EXPECT_EQ(data::DumpNameOf("FaceName", 0), "face_name_1");
  EXPECT_EQ(data::DumpNameOf("Shops", 1, "GreetingAgain"), "shops_2_greeting_again");
  EXPECT_EQ(data::DumpNameOf("PartyStart", -1, "MapID"), "party_start_map_id");
  EXPECT_EQ(data::DumpNameOf(nullptr), "");
  EXPECT_EQ(data::DumpNameOf("Shops", 0, "bad part"), "");
}

/// A record whose table breaks the rule three ways, with a nested record
/// that breaks it once more.
class TInner : public data::TCatalogBaseItem {
 public:
  // The one chunk's name differs from "speed", which gives the single nested breach.
  void GetVarData(int id, TCatalogVarData& v, bool) override {
    if (id == 1) v.DefineInteger(LCF_FIELD(Speed), 0, "move_speed");
  }
  int32_t Speed = 0;
};

class TBroken : public data::TCatalogBaseItem {
 public:
  // Chunk 3 is correct and is there so that chunk 4 can reuse its name. Chunk 4 is asked once for
  // reading and once for saving, and the two answers break the rule in different ways.
  void GetVarData(int id, TCatalogVarData& v, bool reading) override {
    switch (id) {
      case 1:
        v.DefineInteger(LCF_FIELD(StopWait), 0, "max_stop_count");
        break;
      case 2:
        v.DefineInteger(LCF_ELEMENT(Faces, 1), 0, "faces_1");
        break;
      case 3:
        v.DefineInteger(LCF_FIELD(Level), 0, "level");
        break;
      // The saving answer must follow the rule as well.
      case 4:
        v.DefineInteger(LCF_FIELD(Level), 0, reading ? "level" : "lvl");
        break;
      case 5:
        v.DefineRecord(LCF_FIELD(Inner), "inner");
        break;
      case 6:
        // The member string is not a plain name, so the check reports that no member by that name
        // exists.
        v.DefineInteger(data::TField<int32_t>{&Level, "Level+1"}, 0, "level_1");
        break;
    }
  }
  int32_t StopWait = 0, Level = 0;
  std::array<int32_t, 2> Faces{};
  TInner Inner;
};

TEST(FieldNames, EveryBreachOfTheRuleIsReported) {
  TBroken broken;
  data::TFieldNameReport report;
  data::CheckFieldNames(broken, report);
  // One entry for TBroken and one for the nested TInner.
  ASSERT_EQ(report.Classes.size(), 2u);
  const std::vector<std::string> expected = {
      "TBroken chunk 1: dump name \"max_stop_count\" is not \"stop_wait\"",
      "TBroken chunk 2: dump name \"faces_1\" is not \"faces_2\"",
      "TBroken chunk 4: dump name \"level\" is chunk 3's too",
      "TBroken chunk 4: dump name \"lvl\" is not \"level\"",
      "TInner chunk 1: dump name \"move_speed\" is not \"speed\"",
      "TBroken chunk 6: no member named (\"Level+1\")",
  };
  // The order follows the chunk walk: TInner's fault comes while chunk 5 is visited, before chunk
  // 6.
  ASSERT_EQ(report.Faults.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NE(report.Faults[i].find(expected[i]), std::string::npos) << report.Faults[i];
}

}  // namespace
