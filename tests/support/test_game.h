// A game folder with an empty database and map tree, made by our own writers.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/event.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "support/test_paths.h"

namespace testsupport {

/// A script line at the top level.
inline data::TLcfEventScriptLine Line(int code, std::vector<int32_t> params) {
  return {code, 0, "", std::move(params)};
}

/// The lines followed by the end line.
inline data::TLcfEventScriptList Script(std::vector<data::TLcfEventScriptLine> lines) {
  data::TLcfEventScriptList script;
  for (auto& line : lines) script.Add(std::move(line));
  script.Add(Line(0, {}));
  return script;
}

/// Writes a game file (database, map tree or map) as the game reads it.
template <class T>
void Write(const std::filesystem::path& file, T& record) {
  const std::vector<uint8_t> bytes = record.SaveToBytes();
  WriteFile(file, std::string(bytes.begin(), bytes.end()));
}

/// Chip set 1 of the fixture games: lower chip 5000 is open ground every character may enter.
inline void OpenGroundChips(data::TLcfDataBase& db) {
  auto& chips = db.ChipSet.Obtain(1);
  chips.Lower[static_cast<size_t>(data::TileTableIndex(5000))] = 0x0F;
  chips.Upper[0] = 0x1F;
}

/// A map tree of map 1 alone, without encounters; a new game starts at (5, 5).
inline void WriteOneMapTree(const std::filesystem::path& file) {
  data::TLcfMapTree tree;
  tree.Obtain(0);
  auto& item = tree.Obtain(1);
  item.ParentID = 0;
  item.EncounterSteps = 0;
  tree.StartPosition().PartyStart = {1, 5, 5};
  Write(file, tree);
}

/// A 20 x 15 map of open ground with nothing on its upper layer.
inline void OpenGroundMap(data::TLcfMap& map) {
  map.SetSize(20, 15);
  map.Lower().Fill();
  for (auto& c : map.Lower().Cells()) c = 5000;
  for (auto& c : map.Upper().Cells()) c = 10000;
}

inline void WriteMinimalGame(const std::filesystem::path& folder, const std::string& ini) {
  WriteFile(folder / "StoryRun.ini", ini);
  data::TLcfDataBase db;
  auto dbBytes = db.SaveToBytes();
  WriteFile(folder / "StoryRun.ldb", std::string(dbBytes.begin(), dbBytes.end()));
  data::TLcfMapTree tree;
  auto treeBytes = tree.SaveToBytes();
  WriteFile(folder / "StoryRun.lmt", std::string(treeBytes.begin(), treeBytes.end()));
}

}  // namespace testsupport
