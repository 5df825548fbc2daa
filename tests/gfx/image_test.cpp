// The decoders on small hand-made files: XYZ, PNG chunk rules, BMP writing and the choice of
// decoder by content.
#include "gfx/image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "platform/file_io.h"
#include "support/test_paths.h"

namespace gfx {
namespace {

using Bytes = std::vector<uint8_t>;

// Compresses with zlib's compress at its default level into a buffer sized by compressBound, then
// trims it to the byte count that compress writes back into size. A failing compress is recorded
// as a test failure, not thrown.
Bytes Deflate(const Bytes& raw) {
  uLongf size = compressBound(uLong(raw.size()));
  Bytes out(size);
  EXPECT_EQ(compress(out.data(), &size, raw.data(), uLong(raw.size())), Z_OK);
  out.resize(size);
  return out;
}

// Runs f and returns the message of the exception it raises ("" when none).
template <typename F>
std::string MessageOf(F f) {
  // Only exceptions derived from std::exception become a message; any other exception still leaves
  // the test.
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// Builds an 8-bit indexed bitmap whose indices wrap through uint8_t, so pixel (2,1) holds 2·7 + 31
// = 45. Its palette varies each channel separately, so entry 100 is (100, 155, 244) after 500
// wraps to 244. A round trip that swaps channels or rows therefore changes the result.
TLumenBitmap Sample(int w, int h) {
  TLumenBitmap b;
  b.Reset(8, w, h, "test");
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.Row(y)[x] = uint8_t(x * 7 + y * 31);
  for (int i = 0; i < 256; ++i) b.Palette()[i] = TPaletteEntry{uint8_t(i), uint8_t(255 - i), uint8_t(i * 5)};
  return b;
}

// Size and depth are checked with ASSERT first, so the pixel and palette comparisons only run on
// bitmaps of the same shape.
void ExpectSame(const TLumenBitmap& a, const TLumenBitmap& b) {
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  ASSERT_EQ(a.BitsPerPixel(), b.BitsPerPixel());
  EXPECT_EQ(a.Pixels(), b.Pixels());
  EXPECT_TRUE(a.Palette() == b.Palette());
}

// ---- XYZ ----

Bytes XyzHeader(int w, int h) {
  // The magic is followed by width and height as 16-bit little-endian values. Larger numbers keep
  // only their low 16 bits, so 65535 becomes FF FF.
  return Bytes{'X', 'Y', 'Z', '1', uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
}

TEST(Xyz, WriteReadRoundTrip) {
  const TLumenBitmap original = Sample(5, 3);
  const Bytes file = EncodeXyz(original);
  ASSERT_EQ(std::string(file.begin(), file.begin() + 4), "XYZ1");
  // Byte 4 is the low byte of the width and byte 6 the low byte of the height.
  EXPECT_EQ(file[4], 5);
  EXPECT_EQ(file[6], 3);
  TLumenBitmap decoded;
  DecodeXyz(decoded, file);
  ExpectSame(decoded, original);
  TLumenBitmap rgb;
  rgb.Reset(24, 1, 1, "test");
  // Only 8-bit bitmaps can be written as XYZ; a 24-bit one raises EInvalidGraphic.
  EXPECT_THROW(EncodeXyz(rgb), EInvalidGraphic);
}

TEST(Xyz, ShortContentLeavesIndexZero) {
  // A complete zlib stream that holds the palette and only 4 of the 6 pixels.
  Bytes raw(768 + 4, 9);
  // The 768 bytes fill the 256 palette entries of 3 bytes each, and the 4 bytes after them are the
  // first four of the 3·2 pixels. Pixel (0,1) is the fourth one and gets 9, while (1,1) and (2,1)
  // keep 0.
  Bytes file = XyzHeader(3, 2);
  const Bytes packed = Deflate(raw);
  file.insert(file.end(), packed.begin(), packed.end());
  TLumenBitmap b;
  DecodeXyz(b, file);
  EXPECT_EQ(b.Row(1)[0], 9);
  EXPECT_EQ(b.Row(1)[1], 0);
  EXPECT_EQ(b.Row(1)[2], 0);
  EXPECT_EQ(b.Palette()[255], (TPaletteEntry{9, 9, 9}));
}

TEST(Xyz, DamagedFilesRaise) {
  const Bytes good = EncodeXyz(Sample(4, 4));
  // Dropping the last 6 bytes cuts into the end of the zlib stream, including its trailing
  // checksum.
  Bytes cut(good.begin(), good.end() - 6);
  Bytes garbage = XyzHeader(4, 4);
  garbage.insert(garbage.end(), {1, 2, 3, 4, 5, 6});
  Bytes wrongMagic = good;
  wrongMagic[3] = '2';
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  const Case cases[] = {
      {"zlib stream cut off", cut, "Zlib Error"},
      {"not zlib data", garbage, "Zlib Error"},
      {"wrong magic", wrongMagic, "Invalid XYZ Image"},
      {"header cut off", Bytes{'X', 'Y', 'Z', '1', 1, 0}, "Invalid XYZ Image"},
      {"too many pixels to allocate", XyzHeader(65535, 65535), "Invalid XYZ Image"},
  };
  for (const Case& c : cases) {
    TLumenBitmap b;
    EXPECT_EQ(MessageOf([&] { DecodeXyz(b, c.bytes); }), c.message) << c.name;
  }
  // A picture without pixels decodes but is refused as an image.
  TLumenBitmap empty;
  Bytes zero = XyzHeader(0, 7);
  // A width of 0 needs no pixel bytes, so the stream holds only the 768-byte palette.
  const Bytes packed = Deflate(Bytes(768, 0));
  zero.insert(zero.end(), packed.begin(), packed.end());
  EXPECT_EQ(MessageOf([&] { LoadImageBytes(empty, zero); }), "ビットマップが空です");
}

// ---- PNG ----

struct Chunk {
  std::string type;
  Bytes data;
};

// Each chunk is written as a big-endian length, the type, the data and a CRC-32. The CRC covers
// the type and data but not the length, which is why start is taken after the length. An IHDR
// chunk thus takes 4 + 4 + 13 + 4 = 25 bytes.
Bytes MakePng(const std::vector<Chunk>& chunks) {
  Bytes out = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  for (const Chunk& c : chunks) {
    const uint32_t n = uint32_t(c.data.size());
    out.insert(out.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    const size_t start = out.size();
    out.insert(out.end(), c.type.begin(), c.type.end());
    out.insert(out.end(), c.data.begin(), c.data.end());
    const uint32_t crc = uint32_t(crc32(0, out.data() + start, uInt(out.size() - start)));
    out.insert(out.end(), {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
  }
  return out;
}

// The 13 IHDR bytes are width and height in big-endian order, then depth, colour type, compression
// 0, filter 0 and interlace. The defaults describe an 8-bit palette image.
Chunk Ihdr(uint32_t w, uint32_t h, int depth = 8, int colorType = 3, int interlace = 0) {
  return Chunk{"IHDR",
               {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 24), uint8_t(h >> 16),
                uint8_t(h >> 8), uint8_t(h), uint8_t(depth), uint8_t(colorType), 0, 0, uint8_t(interlace)}};
}

// A 3×2 palette image: rows "1 2 3" (filter None) and "4 4 4" stored as Sub of the left pixel.
const Bytes kRows = {0, 1, 2, 3, 1, 4, 0, 0};

Chunk Palette16() {
  Chunk c{"PLTE", {}};
  // Entry i is (i·16, i, 200), so entry 15 is (240, 15, 200) and the chunk is 48 bytes long.
  for (int i = 0; i < 16; ++i) c.data.insert(c.data.end(), {uint8_t(i * 16), uint8_t(i), 200});
  return c;
}

void ExpectSampleImage(const TLumenBitmap& b) {
  ASSERT_EQ(b.Width(), 3);
  ASSERT_EQ(b.Height(), 2);
  EXPECT_EQ(b.BitsPerPixel(), 8);
  EXPECT_EQ(b.Pixels(), (Bytes{1, 2, 3, 4, 4, 4}));
}

TEST(Png, PaletteShorterThan256LeavesTheRestBlack) {
  TLumenBitmap b;
  DecodePng(b, MakePng({Ihdr(3, 2), Palette16(), {"IDAT", Deflate(kRows)}, {"IEND", {}}}));
  ExpectSampleImage(b);
  EXPECT_EQ(b.Palette()[15], (TPaletteEntry{240, 15, 200}));
  // Entries past the 16 in PLTE must equal a value-initialised TPaletteEntry.
  for (int i = 16; i < 256; ++i) EXPECT_EQ(b.Palette()[i], TPaletteEntry{}) << i;
}

TEST(Png, ImageDataAcrossChunks) {
  const Bytes z = Deflate(kRows);
  // The first two bytes of a zlib stream are its header, so splitting after them puts no row data
  // in the first IDAT.
  const Bytes head(z.begin(), z.begin() + 2), firstRowPart(z.begin(), z.begin() + 5);
  const Bytes afterHead(z.begin() + 2, z.end()), rest(z.begin() + 5, z.end());
  // Rows split in the middle of a row: fine when IDAT follows.
  TLumenBitmap b;
  // An empty IDAT between the parts is accepted as part of the same data.
  DecodePng(b, MakePng({Ihdr(3, 2), Palette16(), {"IDAT", firstRowPart}, {"IDAT", {}}, {"IDAT", rest}, {"IEND", {}}}));
  ExpectSampleImage(b);
  // … and invalid when any other chunk follows.
  EXPECT_EQ(
      MessageOf([&] {
        DecodePng(b, MakePng({Ihdr(3, 2), {"IDAT", firstRowPart}, {"tEXt", {'a'}}, {"IDAT", rest}, {"IEND", {}}}));
      }),
      "Invalid PNG Image");
  // Between rows (here before the first one) other chunks may come.
  DecodePng(b, MakePng({Ihdr(3, 2), {"IDAT", head}, {"tEXt", {'a'}}, {"IDAT", afterHead}, {"IEND", {}}}));
  ExpectSampleImage(b);
}

TEST(Png, ChunkRules) {
  const Chunk idat{"IDAT", Deflate(kRows)};
  const Chunk iend{"IEND", {}};
  Chunk longHeader = Ihdr(3, 2);
  longHeader.data.push_back(0);
  Chunk shortHeader = Ihdr(3, 2);
  shortHeader.data.pop_back();
  Bytes bigRows = kRows;
  // Byte 4 is the filter byte of the second row, since each row is one filter byte plus three
  // indices. PNG defines filters 0 to 4 only.
  bigRows[4] = 7;  // no such filter
  Bytes corruptZlib = idat.data;
  // The low four bits of the first zlib byte name the compression method, and 7 is not deflate
  // (8).
  corruptZlib[0] = 0x77;  // not a deflate header
  // This stream ends after the first row and the second row's filter byte, so the following IDAT
  // bytes lie beyond the finished stream.
  Bytes stopsEarly = Deflate(Bytes(kRows.begin(), kRows.begin() + 5));
  Bytes pastEnd = MakePng({Ihdr(3, 2), idat, iend});
  // IDAT's length field starts at 8 + 25 = 33, after the signature and the IHDR chunk. Offset +3
  // is its least significant byte.
  pastEnd[8 + 25 + 3] += 50;  // the IDAT length now runs past the end of the file
  const Bytes truncated = MakePng({Ihdr(3, 2), idat});

  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  const Case cases[] = {
      {"IDAT before IHDR", MakePng({idat, Ihdr(3, 2), iend}), "Invalid PNG Image"},
      {"other chunk before IHDR", MakePng({{"tEXt", {}}, Ihdr(3, 2), idat, iend}), "Invalid PNG Image"},
      {"two IHDR", MakePng({Ihdr(3, 2), Ihdr(3, 2), idat, iend}), "Invalid PNG Image"},
      {"IHDR too long", MakePng({longHeader, idat, iend}), "Invalid PNG Image"},
      {"IHDR too short", MakePng({shortHeader, idat, iend}), "Invalid PNG Image"},
      {"PLTE too long", MakePng({Ihdr(3, 2), {"PLTE", Bytes(771, 1)}, idat, iend}), "Invalid PNG Image"},
      {"IEND with data", MakePng({Ihdr(3, 2), idat, {"IEND", {0}}}), "Invalid PNG Image"},
      {"chunk past the end", pastEnd, "Invalid PNG Image"},
      {"no IEND", truncated, "Invalid PNG Image"},
      {"unknown filter", MakePng({Ihdr(3, 2), {"IDAT", Deflate(bigRows)}, iend}), "Invalid PNG Image"},
      {"image data ends early", MakePng({Ihdr(3, 2), {"IDAT", stopsEarly}, {"IDAT", {1, 2}}, iend}),
       "Invalid PNG Image"},
      {"zlib data error", MakePng({Ihdr(3, 2), {"IDAT", corruptZlib}, iend}), "Zlib Error"},
      {"bad signature", Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 11}, "Invalid PNG Image"},
      {"bit depth 4", MakePng({Ihdr(3, 2, 4), idat, iend}), "Unsupported PNG Image"},
      {"RGBA", MakePng({Ihdr(3, 2, 8, 6), idat, iend}), "Unsupported PNG Image"},
      {"gray", MakePng({Ihdr(3, 2, 8, 0), idat, iend}), "Unsupported PNG Image"},
      {"interlaced", MakePng({Ihdr(3, 2, 8, 3, 1), idat, iend}), "Unsupported PNG Image"},
      {"far too large", MakePng({Ihdr(100000, 100000), idat, iend}), "Unsupported PNG Image"},
      {"no rows but far too wide", MakePng({Ihdr(0x1A444941, 0), idat, iend}), "Unsupported PNG Image"},
      {"width beyond 2^31", MakePng({Ihdr(0x80000000u, 1), idat, iend}), "Invalid PNG Image"},
  };
  // No pixels: nothing is decoded, however many rows the header names, and the loader
  // refuses the empty picture.
  TLumenBitmap empty;
  EXPECT_EQ(MessageOf([&] {
              LoadImageBytes(empty, MakePng({Ihdr(0, 0x20000000), {"IDAT", Deflate(Bytes(4096, 0))}, iend}));
            }),
            "ビットマップが空です");
  for (const Case& c : cases) {
    TLumenBitmap b;
    // Each case decodes into a fresh bitmap, so no state carries over from an earlier case.
    EXPECT_EQ(MessageOf([&] { DecodePng(b, c.bytes); }), c.message) << c.name;
  }
}

TEST(Png, RgbImagesAndWriting) {
  // RGB rows with Up and Paeth filters; the bitmap keeps blue, green, red.
  const Bytes rows = {0, 10, 20, 30, 40, 50, 60, 2, 1, 1, 1, 2, 2, 2, 4, 1, 1, 1, 0, 0, 0};
  TLumenBitmap b;
  DecodePng(b, MakePng({Ihdr(2, 3, 8, 2), {"IDAT", Deflate(rows)}, {"IEND", {}}}));
  ASSERT_EQ(b.BitsPerPixel(), 24);
  EXPECT_EQ(b.ColorAt(0, 0), (TPaletteEntry{10, 20, 30}));
  EXPECT_EQ(b.ColorAt(1, 1), (TPaletteEntry{42, 52, 62}));
  // Paeth: left (11,21,31) above (11,21,31) upper-left (10,20,30) → predicts the left pixel.
  EXPECT_EQ(b.ColorAt(0, 2), (TPaletteEntry{12, 22, 32}));
  // For red, Paeth's estimate is left 12 + above 42 − upper-left 11 = 43. Above is nearest at
  // distance 1, so the delta of 0 leaves 42.
  EXPECT_EQ(b.ColorAt(1, 2), (TPaletteEntry{42, 52, 62}));
  // Byte 0 of the row is 30, the blue of the first pixel, not its red.
  EXPECT_EQ(b.Row(0)[0], 30);

  TLumenBitmap again;
  // Both a 24-bit and an 8-bit bitmap must survive EncodePng and DecodePng unchanged.
  DecodePng(again, EncodePng(b));
  ExpectSame(again, b);
  const TLumenBitmap indexed = Sample(7, 5);
  DecodePng(again, EncodePng(indexed));
  ExpectSame(again, indexed);
}

// ---- BMP writing and the choice of decoder ----

TEST(Bmp, WriteReadRoundTripWithRowPadding) {
  const TLumenBitmap original = Sample(5, 3);
  const Bytes file = EncodeBmp(original);
  // The size is 14 file-header bytes, 40 info-header bytes and 256 palette entries of 4 bytes.
  // Each 5-byte row is padded to the next multiple of 4, which is 8, for 3 rows.
  EXPECT_EQ(file.size(), 14 + 40 + 1024 + 8u * 3);
  TLumenBitmap decoded;
  DecodeBmp(decoded, file);
  ExpectSame(decoded, original);
}

TEST(Bmp, DamagedHeadersRaise) {
  const Bytes good = EncodeBmp(Sample(4, 4));
  // Copies the good file and overwrites bytes from the given offset. The offsets follow the BMP
  // header layout: 10 pixel offset, 14 header size, 18 width, 22 height, 26 planes, 28 bit count,
  // 30 compression.
  auto patched = [&](size_t at, std::initializer_list<uint8_t> v) {
    Bytes b = good;
    std::copy(v.begin(), v.end(), b.begin() + ptrdiff_t(at));
    return b;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message;
  };
  // In "top-down RLE" the height becomes −4 together with 8 bits and RLE8 compression. "huge" sets
  // width and height to 65536 each, and "embedded JPEG" sets compression 4 with a bit count of 0.
  const Case cases[] = {
      {"not BM", patched(0, {'B', 'A'}), "Invalid BMP Image"},
      {"pixels cut off", Bytes(good.begin(), good.end() - 1), "Invalid BMP Image"},
      {"palette cut off", Bytes(good.begin(), good.begin() + 200), "Invalid BMP Image"},
      {"header size 200", patched(14, {200}), "Invalid BMP Image"},
      {"header size 13", patched(14, {13}), "Invalid BMP Image"},
      {"3 bits per pixel", patched(28, {3}), "Invalid BMP Image"},
      {"RLE8 with 4 bits", patched(28, {4, 0, 1}), "Invalid BMP Image"},
      {"top-down RLE", patched(22, {0xFC, 0xFF, 0xFF, 0xFF, 1, 0, 8, 0, 1}), "Invalid BMP Image"},
      {"two planes", patched(26, {2}), "Invalid BMP Image"},
      {"huge", patched(18, {0, 0, 1, 0, 0, 0, 1, 0}), "Unsupported BMP Image"},
      {"embedded JPEG", patched(28, {0, 0, 4}), "Unsupported BMP Image"},
      {"pixel offset past the end", patched(10, {0, 0, 0, 1}), "Invalid BMP Image"},
  };
  for (const Case& c : cases) {
    TLumenBitmap b;
    EXPECT_EQ(MessageOf([&] { DecodeBmp(b, c.bytes); }), c.message) << c.name;
  }
}

TEST(LoadImageFile, ChoosesTheDecoderByContent) {
  testsupport::TempDir dir;
  const TLumenBitmap sample = Sample(3, 2);
  const Bytes bmp = EncodeBmp(sample), png = EncodePng(sample);
  // The file names carry the wrong extensions, so decoding only succeeds if the loader goes by the
  // file's bytes.
  testsupport::WriteFile(dir.path() / "really_bmp.png", std::string(bmp.begin(), bmp.end()));
  testsupport::WriteFile(dir.path() / "really_png.bmp", std::string(png.begin(), png.end()));
  for (const char* name : {"really_bmp.png", "really_png.bmp"}) {
    TLumenBitmap b;
    LoadImageFile(b, (dir.path() / name).string());
    ExpectSame(b, sample);
  }
  TLumenBitmap b;
  // Empty input matches no other signature and reaches the BMP reader, which refuses it.
  EXPECT_EQ(MessageOf([&] { LoadImageBytes(b, Bytes{}); }), "Invalid BMP Image");
  const std::string missing = (dir.path() / "none.xyz").string();
  EXPECT_EQ(MessageOf([&] { LoadImageFile(b, missing); }), "ファイル " + missing + " は開けません");
  // A relative name raises platform::EFOpenError instead of the graphic message that the missing
  // absolute path gives.
  EXPECT_THROW(LoadImageFile(b, "relative.png"), platform::EFOpenError);
}

}  // namespace
}  // namespace gfx
