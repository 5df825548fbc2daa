// pixtool --scale: every pixel of the picture text becomes a square, palette and all, as the
// icons' larger sizes are made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gfx/image.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// Runs pixtool from the build folder with `args` as given, with both outputs sent to `log`.
// Returns its exit code, or -1 if it did not exit normally.
int RunPixtool(const std::string& args, const fs::path& log) {
  std::string tool = (testsupport::BinaryDir() / "tools/pixtool/pixtool").string();
  std::string command = "'" + tool + "' " + args + " > '" + log.string() + "' 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A 2x2 picture has index 1 at the top left and index 7 at the bottom right. Scale 3 gives a 6x6
// indexed picture in which each source pixel fills a 3x3 block. For example, x 4, y 5 maps to
// source 1,1, the 'g' of index 7.
TEST(Pixtool, ScaleWritesEachPixelAsASquare) {
  testsupport::TempDir dir;
  const fs::path text = dir.path() / "p.txt", png = dir.path() / "p.png", log = dir.path() / "log.txt";
  testsupport::WriteFile(text,
                         "size 2 2\ncolor . 0 #000000\ncolor r 1 #F80000\ncolor g 7 #00FC00\n"
                         "pixels 0 0\nr.\n.g\nend\n");
  ASSERT_EQ(RunPixtool("--scale 3 '" + text.string() + "' '" + png.string() + "'", log), 0)
      << testsupport::ReadFile(log);
  gfx::TLumenBitmap picture;
  gfx::LoadImageFile(picture, png.string());
  ASSERT_EQ(picture.Width(), 6);
  ASSERT_EQ(picture.Height(), 6);
  ASSERT_TRUE(picture.IsIndexed());
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const int expected = x < 3 && y < 3 ? 1 : x >= 3 && y >= 3 ? 7 : 0;
      EXPECT_EQ(picture.Row(y)[x], expected) << x << "," << y;
    }
  // The palette keeps the text's colours at their own indices, so entry 7 holds the green of
  // #00FC00.
  EXPECT_EQ(picture.Palette()[7].Green, 0xFC);
}

TEST(Pixtool, ScaleOutsideOneToSixteenIsRefusedAndWritesNothing) {
  testsupport::TempDir dir;
  const fs::path text = dir.path() / "p.txt", png = dir.path() / "p.png", log = dir.path() / "log.txt";
  testsupport::WriteFile(text, "size 1 1\n");
  // The refused scales are zero, just above 16, not a number, negative and far above 16. Each must
  // exit with 2 and leave no PNG.
  for (const char* scale : {"0", "17", "x", "-2", "100"}) {
    EXPECT_EQ(RunPixtool(std::string("--scale '") + scale + "' '" + text.string() + "' '" + png.string() + "'", log), 2)
        << scale;
    EXPECT_FALSE(fs::exists(png)) << scale;
  }
}

}  // namespace
