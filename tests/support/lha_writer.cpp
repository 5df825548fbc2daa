#include "support/lha_writer.h"

#include <algorithm>
#include <cstdint>

namespace testsupport {

namespace {

void Put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

/// Writes bits most significant first.
class TBitWriter {
 public:
  void Put(unsigned value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      acc_ = static_cast<uint8_t>((acc_ << 1) | ((value >> i) & 1));
      if (++count_ == 8) {
        out_ += static_cast<char>(acc_);
        acc_ = 0;
        count_ = 0;
      }
    }
  }
  std::string Finish() {
    if (count_ > 0) Put(0, 8 - count_);
    return out_;
  }

 private:
  std::string out_;
  uint8_t acc_ = 0;
  int count_ = 0;
};

/// One extended header: type, data, and room for the next one's size.
std::string Extended(uint8_t type, const std::string& data) {
  std::string ext(1, static_cast<char>(type));
  ext += data;
  return ext;
}

}  // namespace

unsigned LhaCrc(const std::string& data) {
  unsigned crc = 0;
  for (unsigned char c : data) {
    crc ^= c;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc & 0xFFFF;
}

std::string EncodeLh5Literals(const std::string& data) {
  TBitWriter bits;
  size_t pos = 0;
  do {
    const size_t count = std::min<size_t>(data.size() - pos, 16384);
    bits.Put(static_cast<unsigned>(count), 16);
    bits.Put(0, 5);    // the table of the literal code's lengths: one symbol...
    bits.Put(10, 5);   // ...standing for length 8 (symbol - 2)
    bits.Put(256, 9);  // 256 literal lengths follow, each read without a bit
    bits.Put(0, 4);    // the offset table: one symbol...
    bits.Put(0, 4);    // ...never used
    for (size_t i = 0; i < count; ++i) bits.Put(static_cast<unsigned char>(data[pos + i]), 8);
    pos += count;
  } while (pos < data.size());
  return data.empty() ? std::string() : bits.Finish();
}

std::string MakeLhaArchive(const std::vector<TLhaItem>& items) {
  std::string archive;
  for (const TLhaItem& item : items) {
    const bool folder = !item.path.empty() && item.path.back() == '/';
    const bool link = !item.linkTarget.empty();
    std::string dir, name = item.path;
    if (folder) {
      dir = item.path;
      name.clear();
    } else if (size_t slash = item.path.rfind('/'); slash != std::string::npos) {
      dir = item.path.substr(0, slash + 1);
      name = item.path.substr(slash + 1);
    }
    if (link) name += "|" + item.linkTarget;
    std::string method = folder || link ? "-lhd-" : item.method;
    std::string body = folder || link ? std::string() : item.data;
    if (method == "-lh5-") body = EncodeLh5Literals(item.data);

    std::vector<std::string> exts;
    exts.push_back(Extended(0x01, name));
    if (!dir.empty()) {
      std::string d = dir;
      for (char& c : d)
        if (c == '/') c = static_cast<char>(0xFF);
      exts.push_back(Extended(0x02, d));
    }
    if (item.mode) {
      std::string m;
      Put16(m, *item.mode | (folder ? 0040000u : link ? 0120000u : 0100000u));
      exts.push_back(Extended(0x50, m));
    }

    std::string header;
    header += method;
    Put32(header, static_cast<uint32_t>(body.size()));
    Put32(header, static_cast<uint32_t>(folder || link ? 0 : item.data.size()));
    Put32(header, 1000000000u);  // modification time
    header += static_cast<char>(0x20);
    header += static_cast<char>(2);  // header level
    Put16(header, folder || link ? 0 : LhaCrc(item.data));
    header += 'U';
    // Each size counts its extended header's type byte, data and the next size.
    for (const std::string& ext : exts) {
      Put16(header, static_cast<unsigned>(ext.size() + 2));
      header += ext;
    }
    Put16(header, 0);
    size_t total = header.size() + 2;
    if ((total & 0xFF) == 0) {  // such a length would read as the end mark's padding
      header += '\0';
      ++total;
    }
    Put16(archive, static_cast<unsigned>(total));
    archive += header;
    archive += body;
  }
  archive += '\0';
  return archive;
}

}  // namespace testsupport
