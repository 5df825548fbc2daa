/*
 * Implements the checked parts of the memory stream and the BER helpers. Seeks and chunk limits
 * raise EStreamRead past the readable end. Lengths read from the file are checked against what
 * remains before bytes are taken. Integers are written in 7-bit groups, most significant group
 * first.
 */
#include "data/stream.h"

#include "data/error_message.h"

namespace data {

EStreamRead::EStreamRead() : std::runtime_error(msg::StreamRead) {}
EStreamRead::EStreamRead(const std::string& file)
    : std::runtime_error(std::string(msg::StreamRead) + " (" + file + ")") {}

void TMemoryStream::Seek(size_t pos) {
  if (pos > limit_) throw EStreamRead();
  pos_ = pos;
}

// The new limit is counted from the current position, and the destructor puts back the limit saved
// in outer_.
TStreamLimit::TStreamLimit(TMemoryStream& s, size_t length) : s_(s), outer_(s.limit_) {
  if (length > s.Remaining()) throw EStreamRead();
  end_ = s.pos_ + length;
  s_.limit_ = end_;
}

size_t ReadBerLength(TMemoryStream& s) {
  uint32_t n = ReadBerInt(s);
  if (n > s.Remaining()) throw EStreamRead();
  return n;
}

void ReadBerString(TMemoryStream& s, std::string& text) {
  size_t n = ReadBerLength(s);
  const uint8_t* p = s.Take(n);
  text.assign(reinterpret_cast<const char*>(p), n);
}

std::string ReadBerString(TMemoryStream& s) {
  std::string t;
  ReadBerString(s, t);
  return t;
}

// Counts 7-bit groups: 300 takes two bytes because 300 >> 7 = 2 is below 0x80, and 0 still takes
// one.
int BerSize(uint32_t value) {
  int n = 1;
  while (value >= 0x80) {
    value >>= 7;
    ++n;
  }
  return n;
}

void WriteBerInt(TMemoryStream& s, uint32_t value, bool withLength) {
  uint8_t buf[6];
  int n = BerSize(value);
  int i = 0;
  if (withLength) buf[i++] = static_cast<uint8_t>(n);
  for (int k = n - 1; k >= 0; --k) {
    uint8_t b = static_cast<uint8_t>((value >> (7 * k)) & 0x7F);
    if (k) b |= 0x80;
    buf[i++] = b;
  }
  s.Write(buf, static_cast<size_t>(i));
}

void WriteBerString(TMemoryStream& s, std::string_view text) {
  WriteBerInt(s, static_cast<uint32_t>(text.size()));
  s.Write(text);
}

}  // namespace data
