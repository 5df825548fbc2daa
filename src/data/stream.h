// The byte stream every game file is decoded from and encoded into, and the
// BER integer and string helpers of the chunk encoding.
//
// Game files are outside input: every read is checked against the bytes that
// are really there (and against the end of the chunk being decoded, see
// TStreamLimit), and a read past them raises EStreamRead with the message the
// player sees for a damaged file.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace data {

/// A damaged or truncated file. what() is the message shown to the user.
class EStreamRead : public std::runtime_error {
 public:
  EStreamRead();
  /// The same message naming the damaged file.
  explicit EStreamRead(const std::string& file);
};

/// A lookup by ID or index that found nothing; what() names the kind of record.
class ELookupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A memory stream: reads from borrowed or owned bytes, writes into its own
/// buffer. Reading never goes past Limit(), which a chunk decoder lowers to
/// the end of its chunk for the duration of a nested load.
class TMemoryStream {
 public:
  TMemoryStream() = default;
  /// Reads the given bytes; they must outlive the stream.
  TMemoryStream(const uint8_t* data, size_t size) : data_(data), size_(size), limit_(size) {}
  explicit TMemoryStream(std::string_view bytes)
      : TMemoryStream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) {}
  explicit TMemoryStream(const std::vector<uint8_t>& bytes) : TMemoryStream(bytes.data(), bytes.size()) {}
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  size_t Position() const { return pos_; }
  size_t Size() const { return size_; }
  /// The end of the bytes the current decoder may read.
  size_t Limit() const { return limit_; }
  size_t Remaining() const { return limit_ > pos_ ? limit_ - pos_ : 0; }
  bool AtEnd() const { return pos_ >= limit_; }
  /// Moves within the readable bytes; a position past Limit() raises EStreamRead.
  void Seek(size_t pos);
  void Skip(size_t count) { Seek(Checked(count)); }

  uint8_t ReadByte() {
    if (pos_ >= limit_) throw EStreamRead();
    return data_[pos_++];
  }
  void Read(void* out, size_t count) {
    size_t end = Checked(count);
    if (count) std::memcpy(out, data_ + pos_, count);
    pos_ = end;
  }
  /// Borrows the next count bytes and steps over them.
  const uint8_t* Take(size_t count) {
    size_t end = Checked(count);
    const uint8_t* p = data_ + pos_;
    pos_ = end;
    return p;
  }

  // Writing appends to the owned buffer (a writing stream starts empty).
  void WriteByte(uint8_t b) {
    buffer_.push_back(b);
    Sync();
  }
  void Write(const void* bytes, size_t count) {
    if (!count) return;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    buffer_.insert(buffer_.end(), p, p + count);
    Sync();
  }
  void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
  /// The written bytes.
  const std::vector<uint8_t>& Bytes() const { return buffer_; }
  std::vector<uint8_t> TakeBytes() {
    auto b = std::move(buffer_);
    Clear();
    return b;
  }
  void Clear() {
    buffer_.clear();
    Sync();
    pos_ = 0;
  }

 private:
  friend class TStreamLimit;
  size_t Checked(size_t count) const {
    if (count > Remaining()) throw EStreamRead();
    return pos_ + count;
  }
  void Sync() {
    data_ = buffer_.data();
    size_ = limit_ = pos_ = buffer_.size();
  }

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t limit_ = 0;
  size_t pos_ = 0;
  std::vector<uint8_t> buffer_;
};

/// Confines reading to the next `length` bytes while it lives, then puts the
/// stream after them. A length that runs past the bytes there is a read error.
class TStreamLimit {
 public:
  TStreamLimit(TMemoryStream& s, size_t length);
  ~TStreamLimit() { s_.limit_ = outer_; }
  TStreamLimit(const TStreamLimit&) = delete;
  TStreamLimit& operator=(const TStreamLimit&) = delete;
  /// Steps to the end of the confined bytes (what the decoder did not read is skipped).
  void Finish() { s_.pos_ = end_; }
  size_t End() const { return end_; }

 private:
  TMemoryStream& s_;
  size_t outer_;
  size_t end_;
};

/// BER compressed integer: 7 bits per byte, most significant first, bit 7 set
/// on all but the last byte. Any number of bytes is accepted; bits shifted
/// out of 32 are lost, so a five-byte negative reads back exactly.
inline uint32_t ReadBerInt(TMemoryStream& s) {
  uint32_t v = 0;
  uint8_t b;
  do {
    b = s.ReadByte();
    v = (v << 7) | (b & 0x7F);
  } while (b & 0x80);
  return v;
}
/// A BER length that must fit into what is left of the stream.
size_t ReadBerLength(TMemoryStream& s);
void ReadBerString(TMemoryStream& s, std::string& text);
std::string ReadBerString(TMemoryStream& s);

/// Number of bytes WriteBerInt uses for value (1..5).
int BerSize(uint32_t value);
/// Writes value as few bytes as possible; with withLength, first one byte
/// holding that count (how an integer chunk gets its length).
void WriteBerInt(TMemoryStream& s, uint32_t value, bool withLength = false);
void WriteBerString(TMemoryStream& s, std::string_view text);

}  // namespace data
