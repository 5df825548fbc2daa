// Windows BMP reading. Header kinds: the 12-byte core header, the OS/2 2.x header (16 to 64
// bytes) and the 40, 52, 56, 108 and 124-byte info headers. Pixels: 1, 2, 4 and 8 bits with a
// palette (uncompressed, RLE8 or RLE4), 16 and 32 bits with bit fields (default 5-5-5 and
// 8-8-8), 24 bits; bottom-up or top-down rows.
#include <bit>
#include <cstring>

#include "gfx/bytes.h"
#include "gfx/image.h"

namespace gfx {
namespace {

constexpr char kInvalidBmp[] = "Invalid BMP Image";
constexpr char kUnsupportedBmp[] = "Unsupported BMP Image";

[[noreturn]] void Invalid() { throw EInvalidGraphic(kInvalidBmp); }
[[noreturn]] void Unsupported() { throw EInvalidGraphic(kUnsupportedBmp); }

enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4, kPngData = 5,
                  kAlphaBitFields = 6 };

/// One colour channel of a bit-field pixel, widened to 8 bits with rounding.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint32_t Max = 0;
  explicit TChannel(uint32_t mask) : Mask(mask) {
    if (mask == 0) return;
    Shift = std::countr_zero(mask);
    Max = mask >> Shift;
  }
  uint8_t Of(uint32_t pixel) const {
    if (Max == 0) return 0;
    const uint64_t v = (pixel & Mask) >> Shift;
    return uint8_t((v * 255 + Max / 2) / Max);
  }
};

/// Decodes RLE8 or RLE4 data into a bottom-up image. Runs that cross the right edge are cut,
/// data past the last row is ignored and a missing end leaves the rest as index 0.
void DecodeRle(TLumenBitmap& bitmap, const uint8_t* p, const uint8_t* end, bool four) {
  const int width = bitmap.Width(), height = bitmap.Height();
  int64_t x = 0, y = 0;  // y counts rows from the bottom
  auto put = [&](uint8_t index) {
    if (x >= 0 && x < width && y < height) bitmap.Row(int(height - 1 - y))[x] = index;
    ++x;
  };
  while (end - p >= 2 && y < height) {
    const uint8_t count = p[0], value = p[1];
    p += 2;
    if (count > 0) {
      // Pixels past the right edge fall off the row.
      const int64_t runEnd = x + count;
      for (int i = 0; i < count && x < width; ++i)
        put(four ? uint8_t((i & 1) ? value & 15 : value >> 4) : value);
      x = runEnd;
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return;
    } else if (value == 2) {  // move right and up
      if (end - p < 2) return;
      x += p[0];
      y += p[1];
      p += 2;
    } else {  // `value` pixels stored as they are, padded to a 16-bit boundary
      const int n = value;
      const int64_t stored = four ? (n + 1) / 2 : n;
      const int64_t padded = (stored + 1) & ~int64_t(1);
      const int64_t have = std::min<int64_t>(stored, end - p);
      for (int i = 0; i < n; ++i) {
        const int64_t byte = four ? i / 2 : i;
        if (byte >= have) break;
        put(four ? uint8_t((i & 1) ? p[byte] & 15 : p[byte] >> 4) : p[byte]);
      }
      if (padded > end - p) return;
      p += padded;
    }
  }
}

}  // namespace

void DecodeBmp(TLumenBitmap& bitmap, std::span<const uint8_t> bytes) {
  const uint8_t* const file = bytes.data();
  const size_t size = bytes.size();
  if (size < 18 || file[0] != 'B' || file[1] != 'M') Invalid();
  const uint32_t pixelOffset = Le32(file + 10);
  const uint32_t headerSize = Le32(file + 14);
  const bool core = headerSize == 12;
  const bool info = headerSize == 40 || headerSize == 52 || headerSize == 56 ||
                    headerSize == 108 || headerSize == 124;
  // OS/2 2.x headers are 16 to 64 bytes long, the fields they leave out being zero.
  const bool os2 = !core && !info && headerSize >= 16 && headerSize <= 64;
  if (!core && !info && !os2) Invalid();
  if (size - 14 < headerSize) Invalid();
  const uint8_t* h = file + 14;

  int64_t width, height;
  uint32_t planes, bits, compression = kRgb, colorsUsed = 0;
  uint8_t header[124] = {};
  std::memcpy(header, h, headerSize);
  if (core) {
    width = Le16(header + 4);
    height = Le16(header + 6);
    planes = Le16(header + 8);
    bits = Le16(header + 10);
  } else {
    width = int32_t(Le32(header + 4));
    height = int32_t(Le32(header + 8));
    planes = Le16(header + 12);
    bits = Le16(header + 14);
    compression = Le32(header + 16);
    colorsUsed = Le32(header + 32);
  }
  if (planes != 1) Invalid();
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width < 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) Invalid();

  // Kinds of data this reader does not turn into pixels.
  if (os2 && compression == 3) Unsupported();  // OS/2 Huffman 1D
  if (os2 && compression == 4) Unsupported();  // OS/2 RLE24
  if (!os2 && (compression == kJpeg || compression == kPngData)) Unsupported();
  if (bits == 64) Unsupported();

  const bool indexed = bits == 1 || bits == 2 || bits == 4 || bits == 8;
  if (!indexed && bits != 16 && bits != 24 && bits != 32) Invalid();
  bool fields = false;
  if (compression == kRle8) {
    if (bits != 8) Invalid();
  } else if (compression == kRle4) {
    if (bits != 4) Invalid();
  } else if (compression == kBitFields || compression == kAlphaBitFields) {
    if (bits != 16 && bits != 32) Invalid();
    fields = true;
  } else if (compression != kRgb) {
    Invalid();
  }
  const bool rle = compression == kRle8 || compression == kRle4;
  // Compressed rows only run bottom-up.
  if (rle && topDown) Invalid();
  if (width * height > kMaxImagePixels) Unsupported();

  // Bit fields follow a 40-byte header; longer headers carry them inside.
  size_t tableStart = 14 + headerSize;
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bits == 32) {
    masks[0] = 0xFF0000;
    masks[1] = 0xFF00;
    masks[2] = 0xFF;
  }
  if (fields) {
    const uint8_t* m;
    if (headerSize >= 52) {
      m = header + 40;
    } else {
      const size_t fieldBytes = compression == kAlphaBitFields ? 16 : 12;
      if (size - tableStart < fieldBytes) Invalid();
      m = file + tableStart;
      tableStart += fieldBytes;
    }
    for (int i = 0; i < 3; ++i) masks[i] = Le32(m + 4 * i);
  }

  const int depth = int(bits);
  bitmap.Reset(depth, int(width), int(height), kUnsupportedBmp);
  if (indexed) {
    const uint32_t most = 1u << bits;
    const uint32_t count = (colorsUsed == 0 || colorsUsed > most) ? most : colorsUsed;
    const size_t entryBytes = core ? 3 : 4;
    if ((size - tableStart) / entryBytes < count) Invalid();
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* e = file + tableStart + i * entryBytes;
      bitmap.Palette()[i] = TPaletteEntry{e[2], e[1], e[0]};
    }
  }
  if (width == 0 || height == 0) return;

  if (pixelOffset >= size) Invalid();
  const uint8_t* pixels = file + pixelOffset;
  const size_t available = size - pixelOffset;
  if (rle) {
    DecodeRle(bitmap, pixels, pixels + available, compression == kRle4);
    return;
  }

  const uint64_t stride = ((uint64_t(width) * bits + 31) / 32) * 4;
  if (stride * uint64_t(height) > available) Invalid();
  const TChannel red(masks[0]), green(masks[1]), blue(masks[2]);
  for (int64_t j = 0; j < height; ++j) {
    const uint8_t* in = pixels + size_t(j) * stride;
    uint8_t* out = bitmap.Row(int(topDown ? j : height - 1 - j));
    if (indexed) {
      const int perByte = 8 / depth;
      const uint8_t mask = uint8_t((1u << depth) - 1);
      for (int64_t x = 0; x < width; ++x) {
        const int shift = 8 - depth * int(x % perByte + 1);
        out[x] = uint8_t((in[x / perByte] >> shift) & mask);
      }
    } else if (bits == 24) {
      std::memcpy(out, in, size_t(width) * 3);
    } else {
      for (int64_t x = 0; x < width; ++x) {
        const uint32_t p = bits == 16 ? Le16(in + x * 2) : Le32(in + x * 4);
        out[x * 3] = blue.Of(p);
        out[x * 3 + 1] = green.Of(p);
        out[x * 3 + 2] = red.Of(p);
      }
    }
  }
}

std::vector<uint8_t> EncodeBmp(const TLumenBitmap& bitmap) {
  if (bitmap.BitsPerPixel() != 8) throw EInvalidGraphic("画像フォーマットが不正です");
  const uint32_t stride = (uint32_t(bitmap.Width()) + 3) & ~3u;
  const uint32_t offset = 14 + 40 + 256 * 4;
  const uint32_t imageBytes = stride * uint32_t(bitmap.Height());
  std::vector<uint8_t> out = {'B', 'M'};
  PutLe32(out, offset + imageBytes);
  PutLe32(out, 0);
  PutLe32(out, offset);
  PutLe32(out, 40);
  PutLe32(out, uint32_t(bitmap.Width()));
  PutLe32(out, uint32_t(bitmap.Height()));
  PutLe16(out, 1);
  PutLe16(out, 8);
  PutLe32(out, kRgb);
  PutLe32(out, imageBytes);
  PutLe32(out, 2835);  // 72 dots per inch
  PutLe32(out, 2835);
  PutLe32(out, 256);
  PutLe32(out, 0);
  for (const TPaletteEntry& e : bitmap.Palette()) {
    out.push_back(e.Blue);
    out.push_back(e.Green);
    out.push_back(e.Red);
    out.push_back(0);
  }
  for (int y = bitmap.Height() - 1; y >= 0; --y) {
    const uint8_t* row = bitmap.Row(y);
    out.insert(out.end(), row, row + bitmap.Width());
    out.insert(out.end(), stride - uint32_t(bitmap.Width()), 0);
  }
  return out;
}

}  // namespace gfx
