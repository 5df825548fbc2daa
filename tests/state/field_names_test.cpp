// Every field table that a game file reaches names its fields after their
// members (data/field_names.h): a dump reads like the code.
#include "data/field_names.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/lcf_json.h"
#include "state/save_data.h"

namespace {

TEST(FieldNames, EveryFileKindsTablesFollowTheRule) {
  state::RegisterSaveFileKind();
  data::TFieldNameReport report;
  for (const data::TLcfFileKind& kind : data::FileKinds()) {
    for (const data::TLcfFilePart& part : kind.parts) {
      if (part.record) {
        auto record = part.record();
        data::CheckFieldNames(*record, report);
      }
      if (part.list) {
        auto item = part.list()->NewItem(1);
        data::CheckFieldNames(*item, report);
      }
    }
  }
  for (const std::string& fault : report.Faults) ADD_FAILURE() << fault;
  // The walk reaches the nested records of all four files.
  for (const char* cls :
       {"data::TLcfDataBase", "data::TLcfEventCondition", "data::TLcfAnimationCellItem", "data::TLcfMapStartPosition",
        "data::TLcfEventPageItem", "TLcfgSaveHeader", "TLcfgShip", "TLcfgPartyInfo", "data::TLcfMoveRoute"})
    EXPECT_NE(std::find(report.Classes.begin(), report.Classes.end(), cls), report.Classes.end()) << cls;
}

}  // namespace
