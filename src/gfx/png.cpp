// PNG images of bit depth 8 with a palette (colour type 3) or RGB (colour type 2), not
// interlaced. Every other chunk is skipped; chunk CRCs are not checked.
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gfx/bytes.h"
#include "gfx/image.h"

namespace gfx {
namespace {

constexpr char kInvalidPng[] = "Invalid PNG Image";
constexpr char kUnsupportedPng[] = "Unsupported PNG Image";
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};

[[noreturn]] void Invalid() { throw EInvalidGraphic(kInvalidPng); }

bool IsType(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

/// Ends the inflater on every path out of the decoder.
struct TInflater {
  z_stream Z{};
  TInflater() {
    if (inflateInit(&Z) != Z_OK) throw EZlibError("Zlib Error");
  }
  ~TInflater() { inflateEnd(&Z); }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
};

/// Undoes the row filter in place. row[0] is the filter type, prev the unfiltered row above
/// (zeros above the first row), bpp the bytes per pixel.
void Unfilter(uint8_t* row, const uint8_t* prev, size_t rowBytes, size_t bpp) {
  uint8_t* cur = row + 1;
  const uint8_t* up = prev + 1;
  const size_t n = rowBytes - 1;
  switch (row[0]) {
    case 0:
      break;
    case 1:
      for (size_t i = bpp; i < n; ++i) cur[i] = uint8_t(cur[i] + cur[i - bpp]);
      break;
    case 2:
      for (size_t i = 0; i < n; ++i) cur[i] = uint8_t(cur[i] + up[i]);
      break;
    case 3:
      for (size_t i = 0; i < n; ++i) {
        const int left = i >= bpp ? cur[i - bpp] : 0;
        cur[i] = uint8_t(cur[i] + ((left + up[i]) >> 1));
      }
      break;
    case 4:
      for (size_t i = 0; i < n; ++i) {
        const int a = i >= bpp ? cur[i - bpp] : 0, b = up[i], c = i >= bpp ? up[i - bpp] : 0;
        const int p = a + b - c;
        const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        const int pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        cur[i] = uint8_t(cur[i] + pred);
      }
      break;
    default:
      // No such filter: the data is damaged.
      Invalid();
  }
}

}  // namespace

void DecodePng(TLumenBitmap& bitmap, std::span<const uint8_t> bytes) {
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) Invalid();
  TInflater inflater;
  z_stream& z = inflater.Z;

  const uint8_t* const data = bytes.data();
  const size_t size = bytes.size();
  size_t pos = 8;
  bool haveHeader = false;
  int height = 0;
  size_t bpp = 1;
  size_t rowBytes = 0;  // including the filter byte
  std::vector<uint8_t> row, prev;
  int nextRow = 0;
  size_t rowFill = 0;

  // Reads the next chunk's header and finds its data; the chunk and its CRC must lie inside
  // the file.
  auto nextChunk = [&](const uint8_t*& type, const uint8_t*& body) -> uint32_t {
    if (size - pos < 8) Invalid();
    const uint32_t length = Be32(data + pos);
    type = data + pos + 4;
    pos += 8;
    if (length > size - pos || size - pos - length < 4) Invalid();
    body = data + pos;
    pos += size_t(length) + 4;
    return length;
  };

  // Finishes one row: unfilter, copy without the filter byte, keep it as the row above.
  auto storeRow = [&]() {
    Unfilter(row.data(), prev.data(), rowBytes, bpp);
    uint8_t* out = bitmap.Row(nextRow);
    if (rowBytes > 1) std::memcpy(out, row.data() + 1, rowBytes - 1);
    if (bpp == 3) {
      // The bitmap keeps blue, green, red.
      for (size_t i = 0; i + 2 < rowBytes - 1; i += 3) std::swap(out[i], out[i + 2]);
    }
    row.swap(prev);
    ++nextRow;
    rowFill = 0;
  };

  for (;;) {
    const uint8_t* type;
    const uint8_t* body;
    const uint32_t length = nextChunk(type, body);
    if (!haveHeader && !IsType(type, "IHDR")) Invalid();

    if (IsType(type, "IHDR")) {
      if (haveHeader || length != 13) Invalid();
      haveHeader = true;
      const uint32_t w = Be32(body), h = Be32(body + 4);
      const int depth = body[8], colorType = body[9], interlace = body[12];
      if (depth != 8 || (colorType != 2 && colorType != 3) || interlace != 0) throw EInvalidGraphic(kUnsupportedPng);
      if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) Invalid();
      // A picture without rows still gets a row buffer as wide as it says:
      // its width alone must keep within the limit too.
      if (uint64_t(w) * std::max<uint64_t>(h, 1) > uint64_t(kMaxImagePixels)) throw EInvalidGraphic(kUnsupportedPng);
      bpp = colorType == 2 ? 3 : 1;
      bitmap.Reset(colorType == 2 ? 24 : 8, int(w), int(h), kUnsupportedPng);
      height = int(h);
      rowBytes = size_t(w) * bpp + 1;
      row.assign(rowBytes, 0);
      prev.assign(rowBytes, 0);
    } else if (IsType(type, "PLTE")) {
      if (length > 768) Invalid();
      uint8_t table[768] = {};
      std::memcpy(table, body, length);
      for (int i = 0; i < 256; ++i)
        bitmap.Palette()[i] = TPaletteEntry{table[i * 3], table[i * 3 + 1], table[i * 3 + 2]};
    } else if (IsType(type, "IDAT")) {
      // A picture without pixels has nothing to decode (its rows would be filter bytes only).
      if (bitmap.IsEmpty()) continue;
      z.next_in = const_cast<Bytef*>(body);
      z.avail_in = length;
      while (nextRow < height) {
        const uInt inBefore = z.avail_in;
        const size_t fillBefore = rowFill;
        z.next_out = row.data() + rowFill;
        z.avail_out = uInt(rowBytes - rowFill);
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result < 0 && result != Z_BUF_ERROR) throw EZlibError("Zlib Error");
        if (result == Z_NEED_DICT) throw EZlibError("Zlib Error");
        rowFill = rowBytes - z.avail_out;
        if (rowFill == rowBytes) {
          storeRow();
          continue;
        }
        // The image data ended before the last row.
        if (result == Z_STREAM_END) Invalid();
        if (z.avail_in > 0) {
          // Input left and room left, yet nothing moved: the data cannot go on.
          if (z.avail_in == inBefore && rowFill == fillBefore) Invalid();
          continue;
        }
        // This chunk is used up. Between rows any chunk may follow; inside a row the data
        // must go on in the next chunk, which therefore has to be IDAT.
        if (rowFill == 0) break;
        const uint8_t* nextType;
        const uint8_t* nextBody;
        const uint32_t nextLength = nextChunk(nextType, nextBody);
        if (!IsType(nextType, "IDAT")) Invalid();
        z.next_in = const_cast<Bytef*>(nextBody);
        z.avail_in = nextLength;
      }
    } else if (IsType(type, "IEND")) {
      if (length != 0) Invalid();
      return;
    }
    // Any other chunk is skipped unread.
  }
}

namespace {

void PutChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* body, size_t length) {
  PutBe32(out, uint32_t(length));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (length > 0) out.insert(out.end(), body, body + length);
  const uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
  PutBe32(out, uint32_t(crc));
}

}  // namespace

std::vector<uint8_t> EncodePng(const TLumenBitmap& bitmap) {
  if (bitmap.BitsPerPixel() != 8 && bitmap.BitsPerPixel() != 24) throw EInvalidGraphic("画像フォーマットが不正です");
  const bool indexed = bitmap.BitsPerPixel() == 8;
  std::vector<uint8_t> out(kSignature, kSignature + 8);
  uint8_t header[13] = {};
  const uint32_t w = uint32_t(bitmap.Width()), h = uint32_t(bitmap.Height());
  for (int i = 0; i < 4; ++i) {
    header[i] = uint8_t(w >> (24 - 8 * i));
    header[4 + i] = uint8_t(h >> (24 - 8 * i));
  }
  header[8] = 8;
  header[9] = indexed ? 3 : 2;
  PutChunk(out, "IHDR", header, 13);
  if (indexed) {
    uint8_t table[768];
    for (int i = 0; i < 256; ++i) {
      table[i * 3] = bitmap.Palette()[i].Red;
      table[i * 3 + 1] = bitmap.Palette()[i].Green;
      table[i * 3 + 2] = bitmap.Palette()[i].Blue;
    }
    PutChunk(out, "PLTE", table, 768);
  }
  // Every row unfiltered (filter type 0); image colours are flat enough that zlib alone
  // does well.
  std::vector<uint8_t> raw;
  raw.reserve((bitmap.RowBytes() + 1) * h);
  for (int y = 0; y < bitmap.Height(); ++y) {
    raw.push_back(0);
    const uint8_t* in = bitmap.Row(y);
    if (indexed) {
      raw.insert(raw.end(), in, in + bitmap.RowBytes());
    } else {
      for (int x = 0; x < bitmap.Width(); ++x) {
        raw.push_back(in[x * 3 + 2]);
        raw.push_back(in[x * 3 + 1]);
        raw.push_back(in[x * 3]);
      }
    }
  }
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw EZlibError("Zlib Error");
  PutChunk(out, "IDAT", packed.data(), packedSize);
  PutChunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace gfx
