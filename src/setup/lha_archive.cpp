#include "setup/lha_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

extern "C" {
#include <lhasa.h>
}

#include "platform/sjis.h"

namespace setup {

namespace {

/// The source as the reader sees it. The bytes it reads for a header are
/// kept, so that a header cut short can be told from the end mark.
struct TSource {
  const LhaReadFn* read = nullptr;
  std::string headerBytes;
  bool cutShort = false;  ///< a skip ran into the end of the input
};

int ReadThunk(void* handle, void* buf, size_t size) {
  auto* source = static_cast<TSource*>(handle);
  int n = (*source->read)(buf, size);
  if (n > 0 && source->headerBytes.size() < (size_t(1) << 17))
    source->headerBytes.append(static_cast<const char*>(buf), static_cast<size_t>(n));
  return n;
}

// Skipped data counts as read only when all of it was there: a reader that
// is told the skip went well at the end of the input would wait for ever.
int SkipThunk(void* handle, size_t bytes) {
  auto* source = static_cast<TSource*>(handle);
  char buf[4096];
  while (bytes > 0) {
    int n = (*source->read)(buf, std::min(bytes, sizeof buf));
    if (n <= 0) {
      source->cutShort = true;
      return 0;
    }
    bytes -= static_cast<size_t>(n);
  }
  return 1;
}

const LHAInputStreamType kStreamType = {&ReadThunk, &SkipThunk, nullptr};

/// The path of an entry as "dir/name", taken from the header's two parts.
std::string EntryPath(const LHAFileHeader& h) {
  std::string path = h.path ? h.path : "";
  if (h.filename) path += h.filename;
  return path;
}

/// Owns the reader and its stream; lhasa frees them in this order.
struct TReaderHold {
  LHAInputStream* stream = nullptr;
  LHAReader* reader = nullptr;
  ~TReaderHold() {
    if (reader) lha_reader_free(reader);
    if (stream) lha_input_stream_free(stream);
  }
};

}  // namespace

uint16_t LhaCrc16(uint16_t crc, const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

bool IsSafeArchivePath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path.find('\0') != std::string::npos) return false;
  std::string body = path.back() == '/' ? path.substr(0, path.size() - 1) : path;
  if (body.empty()) return false;
  size_t start = 0;
  while (start <= body.size()) {
    size_t slash = body.find('/', start);
    if (slash == std::string::npos) slash = body.size();
    std::string part = body.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = slash + 1;
  }
  return true;
}

unsigned SafeMode(bool hasMode, unsigned mode, bool folder) {
  unsigned m = hasMode ? (mode & 0777u) : (folder ? 0755u : 0644u);
  m &= ~0002u;  // never writable by everyone; the set-ID and sticky bits are above 0777
  m |= folder ? 0700u : 0600u;
  return m;
}

std::string ReadLhaArchive(const LhaReadFn& read, ILhaSink& sink) {
  TReaderHold hold;
  TSource source;
  source.read = &read;
  hold.stream = lha_input_stream_new(&kStreamType, &source);
  if (!hold.stream) return "cannot read the archive";
  hold.reader = lha_reader_new(hold.stream);
  if (!hold.reader) return "cannot read the archive";
  lha_reader_set_dir_policy(hold.reader, LHA_READER_DIR_PLAIN);

  int entries = 0;
  std::vector<uint8_t> buffer(1 << 16);
  for (;;) {
    source.headerBytes.clear();
    LHAFileHeader* h = lha_reader_next_file(hold.reader);
    if (!h) break;
    ++entries;
    TLhaEntry e;
    e.path = EntryPath(*h);
    e.method.assign(h->compress_method, strnlen(h->compress_method, sizeof h->compress_method));
    e.isLink = h->symlink_target != nullptr;
    e.isFolder = !e.isLink && e.method == LHA_COMPRESS_TYPE_DIR;
    e.hasMode = LHA_FILE_HAVE_EXTRA(h, LHA_FILE_UNIX_PERMS);
    e.mode = h->unix_perms;
    e.length = h->length;
    if (!sink.Begin(e)) return "entry refused: " + e.path;
    bool intact = true;
    if (!e.isFolder && !e.isLink) {
      uint64_t total = 0;
      uint16_t crc = 0;
      for (;;) {
        size_t n = lha_reader_read(hold.reader, buffer.data(), buffer.size());
        if (n == 0) break;
        total += n;
        if (total > e.length) break;  // the decoder never gives more than the header says
        crc = LhaCrc16(crc, buffer.data(), n);
        if (!sink.Data(buffer.data(), n)) return "cannot write: " + e.path;
      }
      intact = total == e.length && crc == h->crc;
    }
    if (!sink.End(intact) || !intact) return intact ? "cannot write: " + e.path : "damaged entry: " + e.path;
  }
  if (entries == 0) return "no entries: the archive is damaged or empty";
  // Where the entries end, the reader has read the end mark (a zero byte)
  // or nothing; anything else is a header it could not read.
  if (source.cutShort || source.headerBytes.find_first_not_of('\0') != std::string::npos)
    return "damaged header after " + std::to_string(entries) + " entries";
  // The reader stops at the end marker or at a header it cannot read; only
  // zero bytes may follow a proper end.
  uint8_t rest[512];
  for (;;) {
    int n = read(rest, sizeof rest);
    if (n <= 0) break;
    for (int i = 0; i < n; ++i)
      if (rest[i] != 0) return "damaged header after " + std::to_string(entries) + " entries";
  }
  return {};
}

std::string ReadLhaArchiveBytes(const uint8_t* data, size_t size, ILhaSink& sink) {
  size_t pos = 0;
  LhaReadFn read = [&](void* buf, size_t want) -> int {
    size_t n = std::min({want, size - pos, size_t(1) << 20});
    if (n > 0) std::memcpy(buf, data + pos, n);
    pos += n;
    return static_cast<int>(n);
  };
  return ReadLhaArchive(read, sink);
}

namespace {

/// Writes entries below one folder, refusing anything that would leave it.
class TUnpackSink final : public ILhaSink {
 public:
  explicit TUnpackSink(std::string folder) : folder_(std::move(folder)) {}
  ~TUnpackSink() override { CloseFile(); }

  std::string reason;

  bool Begin(const TLhaEntry& e) override {
    if (e.isLink) return Fail("link entry refused: " + e.path);
    // Names are Shift-JIS in archives made for this system; on disk they are
    // UTF-8 where they convert, as the runtime looks them up.
    std::string path = platform::SjisToUtf8(e.path).value_or(e.path);
    if (!IsSafeArchivePath(path)) return Fail("entry outside the install folder refused: " + e.path);
    if (path.back() == '/') path.pop_back();
    if (!MakeParents(path)) return false;
    std::string full = folder_ + path;
    if (e.isFolder) return MakeFolder(full, SafeMode(e.hasMode, e.mode, true));
    // O_NOFOLLOW: a link left on disk under this name is not written through.
    fd_ = ::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) return Fail("cannot create " + full + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return Fail("not a plain file: " + full);
    mode_ = SafeMode(e.hasMode, e.mode, false);
    name_ = full;
    return true;
  }

  bool Data(const uint8_t* bytes, size_t size) override {
    while (size > 0) {
      ssize_t n = ::write(fd_, bytes, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Fail("cannot write " + name_ + ": " + std::strerror(errno));
      bytes += n;
      size -= static_cast<size_t>(n);
    }
    return true;
  }

  bool End(bool intact) override {
    if (fd_ >= 0) {
      bool ok = ::fchmod(fd_, mode_) == 0;
      ok = ::close(fd_) == 0 && ok;
      fd_ = -1;
      if (!ok) return Fail("cannot finish " + name_);
    }
    if (!intact) return Fail("damaged entry: " + name_);
    return true;
  }

 private:
  bool Fail(std::string why) {
    if (reason.empty()) reason = std::move(why);
    CloseFile();
    return false;
  }
  void CloseFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  /// Creates a folder, or accepts one that is already there (never a link).
  bool MakeFolder(const std::string& full, unsigned mode) {
    struct stat st {};
    if (::lstat(full.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) return true;
      return Fail("not a folder: " + full);
    }
    if (::mkdir(full.c_str(), 0700) != 0) return Fail("cannot create " + full + ": " + std::strerror(errno));
    ::chmod(full.c_str(), mode);
    return true;
  }
  bool MakeParents(const std::string& path) {
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
      if (!MakeFolder(folder_ + path.substr(0, slash), SafeMode(false, 0, true))) return false;
    return true;
  }

  std::string folder_;
  std::string name_;
  int fd_ = -1;
  unsigned mode_ = 0644;
};

}  // namespace

std::string UnpackArchive(const std::string& archivePath, const std::string& folder) {
  int fd = ::open(archivePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "cannot open " + archivePath + ": " + std::strerror(errno);
  LhaReadFn read = [fd](void* buf, size_t size) -> int {
    for (;;) {
      ssize_t n = ::read(fd, buf, std::min(size, size_t(1) << 20));
      if (n < 0 && errno == EINTR) continue;
      return static_cast<int>(n);
    }
  };
  TUnpackSink sink(folder);
  std::string why = ReadLhaArchive(read, sink);
  ::close(fd);
  if (!sink.reason.empty()) return sink.reason;
  return why;
}

}  // namespace setup
