// The image converter, run as the authors run it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "gfx/image.h"
#include "support/test_paths.h"

namespace gfx {
namespace {

namespace fs = std::filesystem;

#ifdef STORYLOOM_IMGCONV
// Set by the build when the tool exists; otherwise the path stays empty and the test skips.
const fs::path kTool = STORYLOOM_IMGCONV;
#else
const fs::path kTool;
#endif

int RunImgconv(const std::string& args) {
  // Runs through the shell with stderr dropped, so only the exit status is seen; a run that does
  // not exit normally returns -1, which matches no expected code.
  const int status = std::system((kTool.string() + " " + args + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Imgconv, ConvertsBetweenAllThreeFormats) {
  if (kTool.empty() || !fs::exists(kTool)) GTEST_SKIP() << "imgconv not built";
  testsupport::TempDir dir;
  TLumenBitmap original;
  original.Reset(8, 5, 3, "test");
  // i·17 stays below 256 for the 15 pixels of this 5×3 image (the last is 238), so every index
  // differs and any reordering would show.
  for (size_t i = 0; i < original.Pixels().size(); ++i) original.Pixels()[i] = uint8_t(i * 17);
  for (int i = 0; i < 256; ++i) original.Palette()[i] = TPaletteEntry{uint8_t(i), 7, uint8_t(255 - i)};
  const std::vector<uint8_t> bmp = EncodeBmp(original);
  testsupport::WriteFile(dir.path() / "in.bmp", std::string(bmp.begin(), bmp.end()));

  const std::string d = dir.str();
  ASSERT_EQ(RunImgconv(d + "in.bmp " + d + "a.xyz"), 0);
  // Each step reads the previous output, so the reloads below cover all three formats and show
  // that the upper-case extension is accepted.
  ASSERT_EQ(RunImgconv(d + "a.xyz " + d + "b.PNG"), 0);
  ASSERT_EQ(RunImgconv(d + "b.PNG " + d + "c.bmp"), 0);
  for (const char* name : {"a.xyz", "b.PNG", "c.bmp"}) {
    TLumenBitmap b;
    LoadImageFile(b, (dir.path() / name).string());
    EXPECT_EQ(b.Pixels(), original.Pixels()) << name;
    EXPECT_TRUE(b.Palette() == original.Palette()) << name;
  }
  // A true-colour input or an unknown output kind is refused; the old output stays.
  TLumenBitmap rgb;
  rgb.Reset(24, 2, 2, "test");
  const std::vector<uint8_t> png = EncodePng(rgb);
  testsupport::WriteFile(dir.path() / "rgb.png", std::string(png.begin(), png.end()));
  const std::string before = testsupport::ReadFile(dir.path() / "a.xyz");
  EXPECT_EQ(RunImgconv(d + "rgb.png " + d + "a.xyz"), 1);
  EXPECT_EQ(testsupport::ReadFile(dir.path() / "a.xyz"), before);
  // Exit 1 stands for refused or unreadable input, 2 for an unknown output kind or no arguments.
  EXPECT_EQ(RunImgconv(d + "in.bmp " + d + "out.gif"), 2);
  EXPECT_EQ(RunImgconv(d + "missing.bmp " + d + "out.png"), 1);
  EXPECT_EQ(RunImgconv(""), 2);
}

}  // namespace
}  // namespace gfx
