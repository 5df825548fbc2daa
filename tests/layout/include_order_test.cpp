// Which way the includes point: a folder under src/ includes only folders
// below it. The order of the folders is written here and nowhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// Bottom up. Folders on one line stand side by side: neither includes the
// other. The sound module needs only the platform, and the shell binds it,
// so it sits with the graphics and the data files. The installer shares the
// top with the main form: no part of the runtime includes it.
// clang-format off
const std::vector<std::vector<std::string>> kOrder = {
    {"platform"},
    {"gfx", "data", "audio"},
    {"shell"},
    {"gamegfx"},
    {"state"},
    {"script"},
    {"windows"},
    {"scenes"},
    {"app", "setup"},
    {"programs"},
};
// clang-format on

std::map<std::string, int> Ranks() {
  std::map<std::string, int> ranks;
  for (int i = 0; i < int(kOrder.size()); ++i)
    for (const std::string& folder : kOrder[i]) ranks[folder] = i;
  return ranks;
}

bool IsSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inc";
}

/// The folder directly under `src` that holds `p`, or "" when `p` lies
/// outside it or directly in it.
std::string RoomOf(const fs::path& src, const fs::path& p) {
  fs::path rel = p.lexically_normal().lexically_relative(src);
  if (rel.empty() || *rel.begin() == "..") return {};
  auto it = rel.begin();
  std::string first = it->string();
  return ++it == rel.end() ? std::string() : first;
}

struct TReport {
  std::vector<std::string> faults;
  int includesSeen = 0;  ///< includes that point into src/
};

/// Reads every source file under `src` and reports each include that points
/// to a folder not below its own, and each folder that has no place.
TReport CheckIncludes(const fs::path& srcIn) {
  const fs::path src = srcIn.lexically_normal();
  const auto ranks = Ranks();
  const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
  TReport report;
  for (const auto& entry : fs::directory_iterator(src)) {
    std::string name = entry.path().filename().string();
    if (entry.is_directory() && !ranks.count(name))
      report.faults.push_back("src/" + name + " has no place in the order");
  }
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
    const fs::path file = entry.path().lexically_normal();
    const std::string room = RoomOf(src, file);
    auto own = ranks.find(room);
    if (own == ranks.end()) continue;  // reported above, or a file directly in src/
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      // Quoted names are looked up beside the file first, then from src/.
      const std::string name = m[2].str();
      const fs::path beside = file.parent_path() / name;
      const bool quoted = m[1] == "\"";
      const fs::path target = quoted && (name.starts_with(".") || fs::exists(beside)) ? beside : src / name;
      const std::string to = RoomOf(src, target);
      auto theirs = ranks.find(to);
      if (theirs == ranks.end()) continue;  // not ours
      ++report.includesSeen;
      if (to == room || theirs->second < own->second) continue;
      report.faults.push_back(file.lexically_relative(src.parent_path()).generic_string() + ":" +
                              std::to_string(number) + " includes \"" + name + "\", but " + to + " is not below " +
                              room);
    }
  }
  return report;
}

TEST(IncludeOrder, NoFolderUnderSrcIncludesOneAboveOrBesideIt) {
  TReport report = CheckIncludes(testsupport::SourceDir() / "src");
  EXPECT_GT(report.includesSeen, 100);
  std::string faults;
  for (const std::string& fault : report.faults) faults += fault + "\n";
  EXPECT_TRUE(report.faults.empty()) << faults;
}

TEST(IncludeOrder, OnlyThePlatformLayerSeesTheOutsideLibraries) {
  // The media libraries (movies) belong to src/platform, SDL to src/platform/sdl.
  const fs::path src = (testsupport::SourceDir() / "src").lexically_normal();
  const std::regex media(R"(^\s*#\s*include\s*<(libav|libsw))");
  const std::regex sdl(R"(^\s*#\s*include\s*[<"]SDL)");
  std::string faults;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
    const std::string rel = entry.path().lexically_normal().lexically_relative(src).generic_string();
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      if (std::regex_search(line, media) && !rel.starts_with("platform/")) faults += rel + ": " + line + "\n";
      if (std::regex_search(line, sdl) && !rel.starts_with("platform/sdl/")) faults += rel + ": " + line + "\n";
    }
  }
  EXPECT_TRUE(faults.empty()) << faults;
}

TEST(IncludeOrder, TheCheckFindsWhatPointsTheWrongWay) {
  struct Case {
    const char* file;
    const char* text;
    bool fault;
  };
  const Case cases[] = {
      {"scenes/a.cpp", "#include \"state/b.h\"\n", false},
      {"platform/sdl/a.cpp", "#include \"platform/b.h\"\n", false},
      {"gamegfx/a.cpp", "#include \"b.h\"\n", false},
      {"state/a.cpp", "// #include \"scenes/b.h\"\n", false},
      {"state/a.cpp", "#include <vector>\n#include \"gtest/gtest.h\"\n", false},
      {"state/a.cpp", "#include \"scenes/b.h\"\n", true},
      {"state/a.h", "  #  include <scenes/b.h>\n", true},
      {"gfx/a.cpp", "#include \"data/b.h\"\n", true},
      {"shell/a.cpp", "#include \"../app/b.h\"\n", true},
      {"app/a.cpp", "#include \"setup/b.h\"\n", true},
      {"newroom/a.cpp", "", true},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    const fs::path src = dir.path() / "src";
    testsupport::WriteFile(src / c.file, c.text);
    testsupport::WriteFile(src / "gamegfx/b.h", "");
    EXPECT_EQ(!CheckIncludes(src).faults.empty(), c.fault) << c.file << ": " << c.text;
  }
}

}  // namespace
