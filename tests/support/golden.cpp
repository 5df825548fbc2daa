/*
 * Compares a screenshot file with a golden PNG kept in the source tree, pixel by pixel on red,
 * green and blue. ReadPng loads a file through ReadFile and decodes it. ExpectGoldenShot first
 * requires the shot to exist. When STORYLOOM_UPDATE_GOLDEN is exactly "1" it overwrites the golden
 * picture and compares nothing. Otherwise it copies the shot into the build tree whenever the
 * golden picture is missing or any pixel differs.
 */
#include "support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <span>

#include "gfx/image.h"
#include "support/test_paths.h"

namespace testsupport {

namespace fs = std::filesystem;

namespace {

gfx::TLumenBitmap ReadPng(const fs::path& file) {
  const std::string bytes = ReadFile(file);
  gfx::TLumenBitmap b;
  gfx::DecodePng(b, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  return b;
}

}  // namespace

void ExpectGoldenShot(const fs::path& shot, const std::string& name) {
  ASSERT_TRUE(fs::exists(shot)) << shot;
  const fs::path golden = SourceDir() / "tests" / "e2e" / "golden" / (name + ".png");
  const char* update = std::getenv("STORYLOOM_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    fs::create_directories(golden.parent_path());
    fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
    return;
  }
  const fs::path actual = BinaryDir() / "golden_actual" / "e2e" / (name + ".png");
  auto keep = [&] {
    fs::create_directories(actual.parent_path());
    fs::copy_file(shot, actual, fs::copy_options::overwrite_existing);
  };
  // FAIL returns from this function, so a missing golden picture ends the check before any
  // decoding.
  if (!fs::exists(golden)) {
    keep();
    FAIL() << "no golden picture " << golden << "; this run's is " << actual;
  }
  const gfx::TLumenBitmap want = ReadPng(golden), got = ReadPng(shot);
  // Both sizes must match before the loop, because ColorAt reads the same coordinates in both
  // pictures.
  ASSERT_EQ(want.Width(), got.Width());
  ASSERT_EQ(want.Height(), got.Height());
  int differ = 0;
  for (int y = 0; y < want.Height(); ++y)
    for (int x = 0; x < want.Width(); ++x) {
      const gfx::TPaletteEntry a = want.ColorAt(x, y), b = got.ColorAt(x, y);
      // Alpha is ignored, and each differing pixel adds one whatever the size of its difference.
      differ += a.Red != b.Red || a.Green != b.Green || a.Blue != b.Blue;
    }
  if (differ) {
    keep();
    ADD_FAILURE() << name << ": " << differ << " pixels differ; this run's picture is " << actual;
  }
}

}  // namespace testsupport
