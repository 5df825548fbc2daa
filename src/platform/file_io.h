// Reading and writing whole files. Every game file is read through here.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

/// The ordinary file-open failure; its message names the file.
class EFOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Reads a whole file. Relative paths are refused as well: game files are
/// always looked up inside the game folder or the runtime package, and a
/// name that was found nowhere must not open something in the current folder.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
/// Like ReadFileBytes, but nullopt-like: returns false on any failure.
bool TryReadFileBytes(const std::string& path, std::vector<uint8_t>& out);

/// Writes a whole file safely: a temporary file in the same folder, flushed
/// to disk, then renamed over the old one. The old file stays intact on any
/// failure. Throws EFOpenError describing the failure.
void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

/// True when the folder exists and we may create files in it.
bool IsFolderWritable(const std::string& folder);

}  // namespace platform
