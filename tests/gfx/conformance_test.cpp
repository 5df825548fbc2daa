// The decoders against the public image suites: PngSuite (with libpng as the reference) and
// BMP Suite, kept unchanged in tests/data/imagesuites (see the README there for sources and
// licences).
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "gfx/image.h"
#include "gfx/sheet.h"
#include "support/test_paths.h"

namespace gfx {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

std::vector<fs::path> FilesIn(const fs::path& dir, const std::string& extension) {
  std::vector<fs::path> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == extension) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

/// A copy of each suite is kept in the repository; the shared test data beside it is the
/// fallback.
fs::path Suite(const std::string& name) {
  const fs::path inRepo = testsupport::SourceDir() / "tests/data/imagesuites" / name;
  if (fs::is_directory(inRepo)) return inRepo;
  return testsupport::SharedTestData() / name;
}

Bytes Read(const fs::path& p) {
  const std::string s = testsupport::ReadFile(p);
  return Bytes(s.begin(), s.end());
}

// ---- PNG ----

/// What libpng reads from a file, without any transformation.
struct TReference {
  int Width = 0, Height = 0, ColorType = 0;
  Bytes Pixels;  // 1 byte (index) or 3 bytes (R, G, B) per pixel, rows top to bottom
  std::vector<png_color> Palette;
};

bool ReadWithLibpng(const fs::path& path, TReference& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  out.Width = int(png_get_image_width(png, info));
  out.Height = int(png_get_image_height(png, info));
  out.ColorType = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &palette, &count) != 0) out.Palette.assign(palette, palette + count);
  const size_t rowBytes = png_get_rowbytes(png, info);
  out.Pixels.assign(rowBytes * size_t(out.Height), 0);
  for (int y = 0; y < out.Height; ++y) png_read_row(png, out.Pixels.data() + size_t(y) * rowBytes, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

/// The verdict the decoder's rules give from the signature and IHDR bytes alone.
std::string ExpectedPngMessage(const Bytes& file) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin())) return "Invalid PNG Image";
  if (file.size() < 33 || std::string(file.begin() + 12, file.begin() + 16) != "IHDR") return "?";
  const int depth = file[24], colorType = file[25], interlace = file[28];
  if (depth != 8 || (colorType != 2 && colorType != 3) || interlace != 0) return "Unsupported PNG Image";
  return "";
}

TEST(PngSuite, AcceptedFilesMatchLibpngOthersAreRefused) {
  const auto files = FilesIn(Suite("pngsuite"), ".png");
  if (files.empty()) GTEST_SKIP() << "PngSuite not found";
  int accepted = 0, refused = 0;
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    const Bytes file = Read(path);
    const std::string expected = ExpectedPngMessage(file);
    ASSERT_NE(expected, "?");
    TLumenBitmap b;
    std::string message;
    try {
      DecodePng(b, file);
    } catch (const std::exception& e) {
      message = e.what();
    }
    EXPECT_EQ(message, expected);
    if (!expected.empty()) {
      ++refused;
      continue;
    }
    ++accepted;
    TReference ref;
    ASSERT_TRUE(ReadWithLibpng(path, ref));
    ASSERT_EQ(b.Width(), ref.Width);
    ASSERT_EQ(b.Height(), ref.Height);
    if (ref.ColorType == PNG_COLOR_TYPE_PALETTE) {
      EXPECT_EQ(b.BitsPerPixel(), 8);
      EXPECT_EQ(b.Pixels(), ref.Pixels);
      for (int i = 0; i < 256; ++i) {
        const png_color want = i < int(ref.Palette.size()) ? ref.Palette[i] : png_color{0, 0, 0};
        EXPECT_EQ(b.Palette()[i], (TPaletteEntry{want.red, want.green, want.blue})) << i;
      }
    } else {
      EXPECT_EQ(b.BitsPerPixel(), 24);
      Bytes rgb;
      for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
          const TPaletteEntry c = b.ColorAt(x, y);
          rgb.insert(rgb.end(), {c.Red, c.Green, c.Blue});
        }
      EXPECT_EQ(rgb, ref.Pixels);
    }
  }
  // The suite has palette and RGB files of depth 8 in every filter and chunk layout.
  EXPECT_GE(accepted, 30);
  EXPECT_GE(refused, 100);
}

TEST(PngSuite, EveryFileLoadsOrFailsCleanly) {
  // Through the whole image loader: corrupt signatures go to the BMP reader and must be
  // refused there too.
  for (const fs::path& path : FilesIn(Suite("pngsuite"), ".png")) {
    TLumenBitmap b;
    try {
      LoadImageFile(b, path.string());
      EXPECT_FALSE(b.IsEmpty()) << path.filename();
    } catch (const EInvalidGraphic&) {
    } catch (const EZlibError&) {
    }
  }
}

// ---- BMP ----

std::map<std::string, TLumenBitmap> DecodeBmpSuite(std::map<std::string, std::string>& failures) {
  std::map<std::string, TLumenBitmap> decoded;
  const fs::path root = Suite("bmpsuite");
  for (const fs::path& path : FilesIn(root, ".bmp")) {
    const std::string name = fs::relative(path, root).generic_string();
    TLumenBitmap b;
    try {
      LoadImageFile(b, path.string());
      decoded[name] = std::move(b);
    } catch (const EInvalidGraphic& e) {
      failures[name] = e.what();
    }
  }
  return decoded;
}

// Largest difference of any channel between two decoded pictures of the same size.
int Difference(const TLumenBitmap& a, const TLumenBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return 9999;
  int worst = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const TPaletteEntry p = a.ColorAt(x, y), q = b.ColorAt(x, y);
      worst = std::max({worst, std::abs(p.Red - q.Red), std::abs(p.Green - q.Green),
                        std::abs(p.Blue - q.Blue)});
    }
  return worst;
}

TEST(BmpSuite, GoodFilesDecodeToTheSamePicture) {
  std::map<std::string, std::string> failures;
  const auto decoded = DecodeBmpSuite(failures);
  if (decoded.empty() && failures.empty()) GTEST_SKIP() << "BMP Suite not found";
  for (const auto& [name, message] : failures) {
    EXPECT_NE(name.substr(0, 2), "g/") << name << ": " << message;
    EXPECT_FALSE(message.empty()) << name;
  }
  // Most files show one picture in different encodings. The 24-bit file is the reference for
  // the true-colour ones: exact for 8-bit channels, within one step for narrower fields.
  const TLumenBitmap& rgb24 = decoded.at("g/rgb24.bmp");
  EXPECT_EQ(rgb24.Width(), 127);
  EXPECT_EQ(rgb24.Height(), 64);
  EXPECT_EQ(rgb24.ColorAt(0, 0), (TPaletteEntry{255, 0, 0}));
  struct Case {
    const char* name;
    int tolerance;
  };
  const Case trueColor[] = {
      {"g/rgb24pal.bmp", 0},        {"g/rgb32.bmp", 0},          {"g/rgb32bf.bmp", 0},
      {"g/rgb32bfdef.bmp", 0},      {"q/rgb32-xbgr.bmp", 0},     {"q/rgb32fakealpha.bmp", 0},
      {"q/rgb32h52.bmp", 0},        {"q/rgb24largepal.bmp", 0},  {"q/rgb24lprof.bmp", 0},
      {"q/rgb24prof.bmp", 0},       {"q/rgb32-111110.bmp", 1},   {"q/rgb32-7187.bmp", 2},
      {"g/rgb16.bmp", 8},           {"g/rgb16bfdef.bmp", 8},     {"g/rgb16-565.bmp", 8},
      {"g/rgb16-565pal.bmp", 8},    {"q/rgb16faketrns.bmp", 8},  {"q/rgba16-5551.bmp", 8},
      {"q/rgb16-3103.bmp", 36},
      // The 8-bit picture is the same scene reduced to a 6-level colour cube.
      {"g/pal8.bmp", 51},
  };
  for (const Case& c : trueColor) {
    ASSERT_TRUE(decoded.count(c.name)) << c.name;
    EXPECT_LE(Difference(decoded.at(c.name), rgb24), c.tolerance) << c.name;
  }
  // The 8-bit variants (header kinds, RLE8, top-down, offsets, palette sizes) give exactly
  // the indices and colours of the plain 8-bit file, and so do the RLE4 and 4-bit files.
  const std::pair<const char*, const char*> sameIndices[] = {
      {"g/pal8-0.bmp", "g/pal8.bmp"},         {"g/pal8os2.bmp", "g/pal8.bmp"},
      {"g/pal8rle.bmp", "g/pal8.bmp"},        {"g/pal8topdown.bmp", "g/pal8.bmp"},
      {"g/pal8v4.bmp", "g/pal8.bmp"},         {"g/pal8v5.bmp", "g/pal8.bmp"},
      {"q/pal8offs.bmp", "g/pal8.bmp"},       {"q/pal8os2-hs.bmp", "g/pal8.bmp"},
      {"q/pal8os2-sz.bmp", "g/pal8.bmp"},     {"q/pal8os2sp.bmp", "g/pal8.bmp"},
      {"q/pal8os2v2.bmp", "g/pal8.bmp"},      {"q/pal8os2v2-16.bmp", "g/pal8.bmp"},
      {"q/pal8os2v2-40sz.bmp", "g/pal8.bmp"}, {"q/pal8os2v2-sz.bmp", "g/pal8.bmp"},
      {"q/pal8oversizepal.bmp", "g/pal8.bmp"}, {"g/pal4rle.bmp", "g/pal4.bmp"},
  };
  for (const auto& [name, reference] : sameIndices) {
    ASSERT_TRUE(decoded.count(name)) << name;
    EXPECT_EQ(decoded.at(name).Pixels(), decoded.at(reference).Pixels()) << name;
    EXPECT_EQ(Difference(decoded.at(name), decoded.at(reference)), 0) << name;
  }
  // The same two colours in the other palette order.
  EXPECT_EQ(Difference(decoded.at("g/pal1wb.bmp"), decoded.at("g/pal1.bmp")), 0);
  // Depths are kept, so sheets can refuse everything but 8 bits.
  EXPECT_EQ(decoded.at("g/pal1.bmp").BitsPerPixel(), 1);
  EXPECT_EQ(decoded.at("q/pal2.bmp").BitsPerPixel(), 2);
  EXPECT_EQ(decoded.at("g/pal4.bmp").BitsPerPixel(), 4);
  EXPECT_EQ(decoded.at("g/rgb16.bmp").BitsPerPixel(), 16);
  // Kinds this reader leaves alone say so.
  for (const char* name : {"q/rgb24jpeg.bmp", "q/rgb24png.bmp", "q/rgb24rle24.bmp", "q/rgba64.bmp",
                           "q/pal1huffmsb.bmp", "b/reallybig.bmp"})
    EXPECT_EQ(failures[name], "Unsupported BMP Image") << name;
  EXPECT_EQ(failures["x/ba-bm.bmp"], "Invalid BMP Image");
}

TEST(BmpSuite, FourBitImageIsRefusedBySheets) {
  const fs::path path = Suite("bmpsuite") / "g/pal4.bmp";
  if (!fs::exists(path)) GTEST_SKIP();
  TLumenSheet sheet;
  try {
    sheet.LoadFromFile(path.string(), TRaise::Yes);
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "画像フォーマットが不正です");
  }
  sheet.SetAutoSize(true);
  sheet.LoadFromFile((Suite("bmpsuite") / "g/pal8rle.bmp").string(), TRaise::Yes);
  EXPECT_EQ(sheet.Width(), 127);
}

}  // namespace
}  // namespace gfx
