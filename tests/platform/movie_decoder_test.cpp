// The movie decoder on movies written by movgen's AVI writer.
#include "platform/movie_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_movie.h"
#include "support/test_paths.h"

namespace {

using platform::TMovieDecoder;
using platform::TMoviePicture;
using testsupport::AviBytes;
using testsupport::ColourMovie;
using testsupport::MovieColour565;

constexpr uint16_t kWhite = 0xFFFF;

TEST(MovieDecoder, PicturesComeInOrderWithTheirTimesAndColours) {
  const std::string avi = AviBytes(ColourMovie(5, 16, 8, 10));
  TMovieDecoder decoder;
  ASSERT_TRUE(decoder.OpenMemory(reinterpret_cast<const uint8_t*>(avi.data()), avi.size(), 16, 8, 44100))
      << decoder.Error();
  EXPECT_DOUBLE_EQ(decoder.FrameRate(), 10.0);
  EXPECT_FALSE(decoder.HasSound());
  TMoviePicture p;
  for (int k = 0; k < 5; ++k) {
    ASSERT_TRUE(decoder.NextPicture(p)) << k << ": " << decoder.Error();
    EXPECT_NEAR(p.time, k * 0.1, 1e-9);
    ASSERT_EQ(p.pixels.size(), 16u * 8u);
    EXPECT_EQ(p.pixels[0], kWhite) << "rows come top to bottom";
    EXPECT_EQ(p.pixels[1], MovieColour565(k));
    EXPECT_EQ(p.pixels[16 * 8 - 1], MovieColour565(k));
  }
  EXPECT_FALSE(decoder.NextPicture(p));
  EXPECT_EQ(decoder.Error(), "") << "the end is not a failure";
}

TEST(MovieDecoder, PicturesAreScaledToTheAskedSize) {
  // 8x4 doubled: the white corner becomes 2x2; halved: it is one pixel of four.
  const std::string avi = AviBytes(ColourMovie(1, 8, 4, 10));
  struct Case {
    int w, h;
    int whiteW, whiteH;  ///< size of the white corner in the output
  };
  for (const Case& c : {Case{16, 8, 2, 2}, Case{8, 4, 1, 1}, Case{24, 4, 3, 1}}) {
    TMovieDecoder decoder;
    ASSERT_TRUE(decoder.OpenMemory(reinterpret_cast<const uint8_t*>(avi.data()), avi.size(), c.w, c.h, 44100));
    TMoviePicture p;
    ASSERT_TRUE(decoder.NextPicture(p));
    ASSERT_EQ(p.width, c.w);
    ASSERT_EQ(p.height, c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        EXPECT_EQ(p.pixels[size_t(y * c.w + x)], x < c.whiteW && y < c.whiteH ? kWhite : MovieColour565(0))
            << c.w << "x" << c.h << " at " << x << "," << y;
  }
}

TEST(MovieDecoder, SoundComesAsStereoAtTheAskedRate) {
  // A quarter second of a constant mono sample value.
  const std::string avi = AviBytes(ColourMovie(5, 8, 4, 20, 1234));
  TMovieDecoder decoder;
  ASSERT_TRUE(decoder.OpenMemory(reinterpret_cast<const uint8_t*>(avi.data()), avi.size(), 8, 4, 22050));
  ASSERT_TRUE(decoder.HasSound());
  TMoviePicture p;
  std::vector<int16_t> sound;
  while (decoder.NextPicture(p)) decoder.TakeSound(sound);
  decoder.TakeSound(sound);
  ASSERT_EQ(sound.size(), 2u * (5 * 22050 / 20));
  for (int16_t s : sound) ASSERT_EQ(s, 1234);
}

TEST(MovieDecoder, BrokenMoviesFailWithAReason) {
  const std::string good = AviBytes(ColourMovie(4, 8, 4, 10));
  std::string badSize = good;
  // The widths of the main header (at 64) and of the picture stream's format (at 0xB0).
  for (size_t at : {size_t(64), size_t(0xB0)}) badSize[at + 2] = '\x7F';
  const std::string cases[] = {
      "",
      "RIFF",
      std::string(300, '\0'),
      std::string("not a movie at all, just words") + std::string(200, 'x'),
      good.substr(0, 120),  // cut inside the headers
      badSize,              // a picture wider than any we take
  };
  for (const std::string& bytes : cases) {
    TMovieDecoder decoder;
    bool opened = decoder.OpenMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 8, 4, 44100);
    TMoviePicture p;
    bool picture = opened && decoder.NextPicture(p);
    EXPECT_FALSE(picture) << bytes.size();
    EXPECT_NE(decoder.Error(), "") << bytes.size();
  }
}

TEST(MovieDecoder, AMovieCutShortShowsThePicturesItHas) {
  const std::string good = AviBytes(ColourMovie(6, 8, 4, 10));
  const std::string cut = good.substr(0, good.size() * 2 / 3);
  TMovieDecoder decoder;
  ASSERT_TRUE(decoder.OpenMemory(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), 8, 4, 44100));
  TMoviePicture p;
  int count = 0;
  while (decoder.NextPicture(p)) {
    EXPECT_EQ(p.pixels[1], MovieColour565(count));
    ++count;
  }
  EXPECT_GE(count, 2);
  EXPECT_LT(count, 6);
}

TEST(MovieDecoder, FilesOpenByPathAndMissingOnesFail) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.path() / "a.avi", AviBytes(ColourMovie(2, 8, 4, 10)));
  TMovieDecoder decoder;
  EXPECT_TRUE(decoder.Open((dir.path() / "a.avi").string(), 8, 4, 44100)) << decoder.Error();
  EXPECT_FALSE(decoder.Open((dir.path() / "missing.avi").string(), 8, 4, 44100));
  EXPECT_EQ(decoder.Error(), "cannot open the file");
}

}  // namespace
