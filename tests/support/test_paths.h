// Where tests find the source tree, the build tree and scratch folders.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

/// The repository's root (STORYLOOM_SOURCE_DIR, set by ctest).
std::filesystem::path SourceDir();
/// The build tree (STORYLOOM_BINARY_DIR, set by ctest).
std::filesystem::path BinaryDir();
/// ../shared/testdata beside the repository, where the image suites live.
std::filesystem::path SharedTestData();

/// A fresh empty folder, removed when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

/// Writes bytes or text to a file, creating its folders.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

}  // namespace testsupport
