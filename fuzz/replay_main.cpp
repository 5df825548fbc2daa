// Replays every file of the given folders (or single files) through the
// fuzz entry point, so the seed corpus and every crash ever found stay
// regression tests in the normal build.
//
// `--game-error FILE` replays one file and fails unless the input ended on
// one of the game's own errors, which shows that the target's guard takes
// that error as a normal end instead of stopping.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" long StoryloomFuzzGameErrors(long add);

namespace {

int ReplayFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--game-error") {
    const long before = StoryloomFuzzGameErrors(0);
    ReplayFile(argv[2]);
    if (StoryloomFuzzGameErrors(0) == before) {
      std::printf("%s did not end on one of the game's errors\n", argv[2]);
      return 1;
    }
    std::printf("%s ended on one of the game's errors\n", argv[2]);
    return 0;
  }
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path arg(argv[i]);
    if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
        if (entry.is_regular_file()) count += ReplayFile(entry.path());
      }
    } else if (std::filesystem::exists(arg)) {
      count += ReplayFile(arg);
    }
  }
  // An empty input is always worth one run as well.
  LLVMFuzzerTestOneInput(nullptr, 0);
  std::printf("replayed %d inputs, %ld ended on one of the game's errors\n", count, StoryloomFuzzGameErrors(0));
  return 0;
}
