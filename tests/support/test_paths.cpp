/*
 * Finds the source and build trees from environment variables set by ctest, falling back to
 * compiled-in defaults, and offers whole-file read and write helpers. TempDir names each folder
 * from the process id and a counter shared by every instance. Two folders in one process, or in
 * test processes run side by side, therefore get different names. Its destructor gives the owner
 * all permissions again before removing the tree, and it ignores every error on the way.
 */
#include "support/test_paths.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace fs = std::filesystem;

fs::path SourceDir() {
  const char* dir = std::getenv("STORYLOOM_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path(STORYLOOM_SOURCE_DIR_DEFAULT);
}

fs::path BinaryDir() {
  const char* dir = std::getenv("STORYLOOM_BINARY_DIR");
  return dir ? fs::path(dir) : fs::path(STORYLOOM_BINARY_DIR_DEFAULT);
}

fs::path SharedTestData() {
  fs::path inRepo = SourceDir() / "tests" / "data" / "shared";
  // The folder inside the repository wins; only without it is the sibling folder beside the
  // repository used.
  if (fs::exists(inRepo)) return inRepo;
  return SourceDir().parent_path() / "shared" / "testdata";
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  const char* tmp = std::getenv("TMPDIR");
  fs::path base = tmp ? fs::path(tmp) : fs::path("/tmp");
  // Removing first clears what a finished process with the same id and counter left behind.
  path_ = base / ("storyloom-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Restore write permission first, in case a test made a folder read-only.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace testsupport
