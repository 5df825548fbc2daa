// movgen: a recipe, pixtool pictures and a wave sound become an AVI movie
// that the game's decoder plays picture for picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/movie_decoder.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// Runs the movgen binary from the build folder through the shell and sends its standard and error
// output into `out`. The tool and log paths are single-quoted here, so callers must quote their
// own arguments. Returns the tool's exit code, or -1 when it did not exit normally, for example
// when a signal ended it.
int RunMovgen(const std::string& args, const fs::path& out) {
  std::string tool = (testsupport::BinaryDir() / "tools/movgen/movgen").string();
  std::string command = "'" + tool + "' " + args + " > '" + out.string() + "' 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// A 4x2 red picture with a green pixel at its right end; index 0 is see-through.
constexpr char kPicture[] =
    "size 4 2\ncolor . 0 #000000\ncolor r 1 #F80000\ncolor g 2 #00FC00\nfill r\n"
    "pixels 0 1\n...g\nend\n";

// The recipe is an 8x4 movie at 20 pictures a second on a blue ground. A three-picture scene shows
// p going from 0,0 to 4,0, then a one-picture scene shows nothing, so exactly four pictures are
// expected.
TEST(Movgen, ScenesMovePicturesOverTheBackground) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.path() / "p.txt", kPicture);
  testsupport::WriteFile(dir.path() / "m.movie",
                         "size 8 4\nrate 20\nbackground #0000F8\npicture p p.txt\n"
                         "scene 3   # moves right by two each picture\nshow p 0 0 4 0\nscene 1\n");
  const fs::path avi = dir.path() / "m.avi", log = dir.path() / "log.txt";
  ASSERT_EQ(RunMovgen("'" + (dir.path() / "m.movie").string() + "' '" + avi.string() + "'", log), 0)
      << testsupport::ReadFile(log);
  platform::TMovieDecoder decoder;
  ASSERT_TRUE(decoder.Open(avi.string(), 8, 4, 44100)) << decoder.Error();
  EXPECT_DOUBLE_EQ(decoder.FrameRate(), 20.0);
  // The recipe's colours packed as 5-6-5 bits: #F80000 gives 0xF800, #00FC00 gives 0x07E0 and
  // #0000F8 gives 0x001F.
  const uint16_t red = 0xF800, green = 0x07E0, blue = 0x001F;
  platform::TMoviePicture p;
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(decoder.NextPicture(p));
    // Over three pictures the left edge steps 0, 2, 4, so the last picture reaches the show's end
    // x of 4. At k = 2, columns 4 to 7 are red and the green pixel sits at x 7.
    const int left = 2 * k;
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(p.pixels[size_t(x)], x >= left && x < left + 4 ? red : blue) << k << " " << x;
      // The second row is see-through but for its green end.
      EXPECT_EQ(p.pixels[size_t(8 + x)], x == left + 3 ? green : blue) << k << " " << x;
    }
  }
  ASSERT_TRUE(decoder.NextPicture(p));
  EXPECT_EQ(p.pixels[0], blue) << "the last scene shows nothing";
  // There are 3 + 1 pictures in all, so a fifth read must fail.
  EXPECT_FALSE(decoder.NextPicture(p));
}

// Each bad recipe must make movgen exit with 1 and report the file and line. A problem with the
// whole file, such as a missing scene, is reported without a line. No AVI file may be left behind.
TEST(Movgen, MistakesNameTheirLineAndWriteNothing) {
  struct Case {
    const char* recipe;
    const char* message;
  };
  const Case cases[] = {
      {"size 8 4\nrate 0\nscene 1\n", "m.movie:2: the rate must be a number from 1 to 60"},
      {"scene 1\nshow q 0 0\n", "m.movie:2: show names no picture"},
      {"show p 0 0\n", "m.movie:1: show comes after a scene"},
      {"size 8 4\nfade 3\n", "m.movie:2: unknown statement \"fade\""},
      {"size 8 4\n", "m.movie: no scene"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.path() / "m.movie", c.recipe);
    const fs::path avi = dir.path() / "m.avi", log = dir.path() / "log.txt";
    EXPECT_EQ(RunMovgen("'" + (dir.path() / "m.movie").string() + "' '" + avi.string() + "'", log), 1) << c.recipe;
    EXPECT_NE(testsupport::ReadFile(log).find(c.message), std::string::npos) << testsupport::ReadFile(log);
    EXPECT_FALSE(fs::exists(avi));
  }
}

}  // namespace
