// XYZ, the system's own palette image format:
//   "XYZ1", width (16-bit LE), height (16-bit LE), then one zlib stream that inflates to
//   256 RGB palette entries followed by width × height indices, top row first.
#include <zlib.h>

#include <climits>
#include <cstring>

#include "gfx/bytes.h"
#include "gfx/image.h"

namespace gfx {
namespace {

constexpr char kInvalidXyz[] = "Invalid XYZ Image";

}  // namespace

void DecodeXyz(TLumenBitmap& bitmap, std::span<const uint8_t> bytes) {
  if (bytes.size() < 8 || std::memcmp(bytes.data(), "XYZ1", 4) != 0)
    throw EInvalidGraphic(kInvalidXyz);
  const int width = int(Le16(bytes.data() + 4));
  const int height = int(Le16(bytes.data() + 6));
  // Reset refuses sizes beyond the engine's limit before anything is allocated.
  bitmap.Reset(8, width, height, kInvalidXyz);

  std::vector<uint8_t> buffer(768 + size_t(width) * size_t(height), 0);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw EZlibError("Zlib Error");
  // The whole rest of the data is one stream, inflated in one call. A stream that ends
  // before filling the buffer leaves the rest as palette index 0.
  z.next_in = const_cast<Bytef*>(bytes.data() + 8);
  z.avail_in = uInt(std::min<size_t>(bytes.size() - 8, UINT_MAX));
  z.next_out = buffer.data();
  z.avail_out = uInt(buffer.size());
  const int result = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  if (result < 0) throw EZlibError("Zlib Error");

  TPalette& palette = bitmap.Palette();
  for (int i = 0; i < 256; ++i)
    palette[i] = TPaletteEntry{buffer[i * 3], buffer[i * 3 + 1], buffer[i * 3 + 2]};
  if (!bitmap.Pixels().empty())
    std::memcpy(bitmap.Pixels().data(), buffer.data() + 768, bitmap.Pixels().size());
}

std::vector<uint8_t> EncodeXyz(const TLumenBitmap& bitmap) {
  if (bitmap.BitsPerPixel() != 8 || bitmap.Width() > 0xFFFF || bitmap.Height() > 0xFFFF)
    throw EInvalidGraphic("画像フォーマットが不正です");
  std::vector<uint8_t> raw;
  raw.reserve(768 + bitmap.Pixels().size());
  for (const TPaletteEntry& e : bitmap.Palette()) {
    raw.push_back(e.Red);
    raw.push_back(e.Green);
    raw.push_back(e.Blue);
  }
  raw.insert(raw.end(), bitmap.Pixels().begin(), bitmap.Pixels().end());

  std::vector<uint8_t> out = {'X', 'Y', 'Z', '1'};
  PutLe16(out, uint32_t(bitmap.Width()));
  PutLe16(out, uint32_t(bitmap.Height()));
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK)
    throw EZlibError("Zlib Error");
  out.insert(out.end(), packed.begin(), packed.begin() + ptrdiff_t(packedSize));
  return out;
}

}  // namespace gfx
