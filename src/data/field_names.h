// The one naming rule of the field tables: a field's dump name (the JSON key
// lcftool writes) is the snake_case of the member that holds it, so a dump
// reads like the code.
//
// A member name splits into words at a capital after a small letter or a
// digit, at the last capital of a run that a small letter follows, and
// around a run of digits; the words are joined by "_" in small letters, and
// a private member's trailing "_" is dropped:
//   StopWait "stop_wait", VariableID "variable_id", SwitchA "switch_a",
//   Message1 "message_1", forcedRoute_ "forced_route".
// Element i of an array member counts from 1, as slots and party members
// are counted in the game: FaceName[0] is "face_name_1". A field inside a
// member or an element follows with its own name: StateRanks.Count is
// "state_ranks_count", Shops[1].Greeting "shops_2_greeting".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/catalog.h"

namespace data {

/// The snake_case of a member's name ("." separating a member from its own
/// member); empty when the text is not a member name.
std::string SnakeCaseOf(std::string_view member);
/// The dump name a field must have: SnakeCaseOf(member), then "_" and
/// element + 1 for an array element, then "_" and SnakeCaseOf(part).
/// Empty when member or part is not a member name.
std::string DumpNameOf(const char* member, int element = -1, const char* part = nullptr);

/// What a walk of field tables found.
struct TFieldNameReport {
  std::vector<std::string> Classes;  ///< every record class walked, once each
  std::vector<std::string> Faults;   ///< "Class chunk N: ..." for every field that breaks the rule
};

/// Walks the field table of a record and of every list item and record
/// nested in it, asking each chunk id 1..999 both as loading and as saving
/// would. A fault is a field without a dump name, one whose dump name is not
/// DumpNameOf its member, or two chunks of one class with the same name.
void CheckFieldNames(TCatalogBaseItem& record, TFieldNameReport& report);

}  // namespace data
