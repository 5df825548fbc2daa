/*
 * Reads whole regular files by absolute path, and replaces a file by writing a temporary file
 * beside it, all through POSIX calls. ReadFileBytes opens the path once only to turn an open
 * failure into its errno text, closes it, and then leaves the reading to TryReadFileBytes.
 * WriteFileAtomically writes the bytes, flushes them to disk, then renames the temporary over the
 * target, and removes the temporary on any failure.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

std::string OpenErrorText(const std::string& path, int err) {
  return "Cannot open file \"" + path + "\". " + std::strerror(err);
}

// Loops because write may take fewer bytes than asked; an interrupted call (EINTR) is retried, and
// any other error ends with false.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool TryReadFileBytes(const std::string& path, std::vector<uint8_t>& out) {
  out.clear();
  if (path.empty() || path[0] != '/') return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // Sized from fstat; a short read (the file shrank, or a read error) keeps only the bytes got, so
  // the result can be shorter and still come back true.
  out.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  out.resize(done);
  return true;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (path.empty() || path[0] != '/') throw EFOpenError(OpenErrorText(path, ENOENT));
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EFOpenError(OpenErrorText(path, errno));
  ::close(fd);
  // TryReadFileBytes refuses anything that is not a regular file, so once the open has succeeded
  // its false is reported as EISDIR.
  if (!TryReadFileBytes(path, bytes)) throw EFOpenError(OpenErrorText(path, EISDIR));
  return bytes;
}

void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw EFOpenError("Cannot create file \"" + path + "\". " + std::strerror(errno));
  bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  // errno is saved before close can overwrite it; a close failure replaces it only when the write
  // had succeeded, so the first failure is the one reported.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    throw EFOpenError("Cannot write file \"" + path + "\". " + std::strerror(err));
  }
}

bool IsFolderWritable(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace platform
