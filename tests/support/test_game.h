// A game folder with an empty database and map tree, made by our own writers.
#pragma once

#include <filesystem>
#include <string>

#include "data/database.h"
#include "data/map_tree.h"
#include "support/test_paths.h"

namespace testsupport {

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
