// A game folder with an empty database and map tree, made by our own writers.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/event.h"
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
