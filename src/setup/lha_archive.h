// Reading LHA archives (every method liblhasa knows) and unpacking them into
// a folder as the game's "x" extraction would: paths kept, files replaced.
//
// Nothing in an archive may reach outside the install folder: an entry with
// an absolute path, a ".." component or a link, or one whose path runs
// through a link already on disk, stops the unpacking. Modes from the archive
// never make a file set-user-ID, set-group-ID or writable by everyone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace setup {

/// One entry of an archive as the unpacker sees it.
struct TLhaEntry {
  std::string path;    ///< "dir/sub/name" with "/" separators; a folder entry ends in "/"
  std::string method;  ///< "-lh5-", "-lhd-", ...
  bool isFolder = false;
  bool isLink = false;
  bool hasMode = false;
  unsigned mode = 0;    ///< Unix permission bits when hasMode
  uint64_t length = 0;  ///< uncompressed length the header claims
};

/// Receives what an archive holds. Data arrives in order, in pieces, after
/// Begin and before End; End reports whether the entry's length and check
/// sum came out right. Any callback may return false to stop the reading.
class ILhaSink {
 public:
  virtual ~ILhaSink() = default;
  virtual bool Begin(const TLhaEntry& entry) = 0;
  virtual bool Data(const uint8_t* bytes, size_t size) = 0;
  virtual bool End(bool intact) = 0;
};

/// Reads a whole archive from memory-less sources: `read` fills up to `size`
/// bytes and returns how many (0 at the end, negative on failure). Returns
/// "" when every entry was read intact and the sink accepted it, else the
/// reason reading stopped.
using LhaReadFn = std::function<int(void* buf, size_t size)>;
std::string ReadLhaArchive(const LhaReadFn& read, ILhaSink& sink);

/// The same over a byte buffer (tests, fuzzing).
std::string ReadLhaArchiveBytes(const uint8_t* data, size_t size, ILhaSink& sink);

/// Unpacks `archivePath` into `folder` (ending in "/", created when missing).
/// Returns "" on success, else the reason (the caller shows the abort box).
std::string UnpackArchive(const std::string& archivePath, const std::string& folder);

/// The archive's check sum over uncompressed data (CRC-16, polynomial 0xA001).
uint16_t LhaCrc16(uint16_t crc, const uint8_t* data, size_t size);

/// True when the archive path stays inside the folder it is unpacked into:
/// relative, no empty, "." or ".." component, no NUL byte.
bool IsSafeArchivePath(const std::string& path);

/// The mode a file or folder unpacked from an archive gets: the archive's
/// permission bits without set-user-ID, set-group-ID, sticky and the others'
/// write bit; the owner always keeps read and write (and search on folders)
/// so that the uninstaller can remove what was installed.
unsigned SafeMode(bool hasMode, unsigned mode, bool folder);

}  // namespace setup
