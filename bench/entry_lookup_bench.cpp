// Finding a file in a folder of 5,000 whatever its case: the first lookup
// (which lists the folder) and repeated ones (from the kept listing), against
// a plain stat() of the exact path measured in the same run.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/entry_lookup.h"
#include "shell/file_lookup.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 5000;

/// A game folder whose "CHARSET" holds FILE0000.PNG ... FILE4999.PNG,
/// made once and removed when the program ends.
struct TBigFolder {
  fs::path game;
  std::string charset;  ///< ending in "/"
  TBigFolder() {
    game = fs::temp_directory_path() / ("storyloom-bench-" + std::to_string(::getpid()));
    fs::create_directories(game / "CHARSET");
    charset = (game / "CHARSET").string() + "/";
    for (int i = 0; i < kFiles; ++i) std::ofstream(charset + Name(i, true));
  }
  ~TBigFolder() {
    std::error_code ec;
    fs::remove_all(game, ec);
  }
  static std::string Name(int i, bool upper) {
    char name[32];
    std::snprintf(name, sizeof name, upper ? "FILE%04d.PNG" : "file%04d.png", i);
    return name;
  }
};

TBigFolder& Folder() {
  static TBigFolder folder;
  return folder;
}

void BM_StatExactPath(benchmark::State& state) {
  const std::string path = Folder().charset + TBigFolder::Name(2500, true);
  struct stat st {};
  for (auto _ : state) benchmark::DoNotOptimize(::stat(path.c_str(), &st));
}
BENCHMARK(BM_StatExactPath);

void BM_FindEntryExactName(benchmark::State& state) {
  const std::string name = TBigFolder::Name(2500, true);
  for (auto _ : state) benchmark::DoNotOptimize(platform::FindEntry(Folder().charset, name, platform::EntryKind::File));
}
BENCHMARK(BM_FindEntryExactName);

void BM_FindEntryOtherCaseFirst(benchmark::State& state) {
  const std::string name = TBigFolder::Name(2500, false);
  for (auto _ : state) {
    platform::FolderListings().Forget(Folder().charset);
    benchmark::DoNotOptimize(platform::FindEntry(Folder().charset, name, platform::EntryKind::File));
  }
}
BENCHMARK(BM_FindEntryOtherCaseFirst);

void BM_FindEntryOtherCaseRepeated(benchmark::State& state) {
  const std::string name = TBigFolder::Name(2500, false);
  platform::FindEntry(Folder().charset, name, platform::EntryKind::File);
  for (auto _ : state) benchmark::DoNotOptimize(platform::FindEntry(Folder().charset, name, platform::EntryKind::File));
}
BENCHMARK(BM_FindEntryOtherCaseRepeated);

void BM_FindEntryMissingRepeated(benchmark::State& state) {
  const std::string name = "nowhere.png";
  platform::FindEntry(Folder().charset, name, platform::EntryKind::File);
  for (auto _ : state) benchmark::DoNotOptimize(platform::FindEntry(Folder().charset, name, platform::EntryKind::File));
}
BENCHMARK(BM_FindEntryMissingRepeated);

/// A character sheet the game calls "file2500" in "CharSet": folder and file
/// in another case, ".bmp" tried before ".png".
void BM_FindMediaFileOtherCaseRepeated(benchmark::State& state) {
  const std::string game = Folder().game.string() + "/";
  for (auto _ : state)
    benchmark::DoNotOptimize(shell::FindMediaFileIn(game, "", "file2500", "CharSet", shell::MediaKind::Image));
}
BENCHMARK(BM_FindMediaFileOtherCaseRepeated);

}  // namespace
