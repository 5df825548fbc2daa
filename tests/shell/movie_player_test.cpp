// Movies played in a rectangle of the screen, headless: each game frame
// shows the movie's picture of its moment, the cancel key ends it, and a
// movie that cannot be played is skipped with one warning line.
#include "shell/movie_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/null_audio.h"
#include "shell_world.h"
#include "support/test_movie.h"
#include "support/test_paths.h"

namespace {

using testsupport::ColourMovie;
using testsupport::MovieColour565;

// A test world that records the presented 320-pixel-wide picture after every frame wait. It
// collects movie warnings through the shell's sink and lets a test act inside each wait through
// onWait.
struct MovieWorld : testsupport::ShellWorld {
  testsupport::TempDir dir;
  std::vector<std::vector<uint16_t>> shots;  ///< the picture presented at each frame wait
  std::vector<std::string> warnings;
  std::function<void(uint64_t)> onWait;

  MovieWorld() {
    // The board is filled blue first, so every pixel the movie leaves alone can be compared
    // against that colour.
    draw->Board.FillRectColor(draw->Board.BoundsRect(), 0, 0, 248);
    draw->OnFrameWaitCompleted = [this](uint64_t n) {
      shots.push_back(draw->LastPresented());
      if (onWait) onWait(n);
    };
    shell::SetMovieWarningSink([this](const std::string& line) { warnings.push_back(line); });
  }
  // The sink is cleared on teardown so later code does not write into this world's destroyed
  // vector.
  ~MovieWorld() { shell::SetMovieWarningSink(nullptr); }

  std::string Put(const std::string& name, const std::string& bytes) {
    testsupport::WriteFile(dir.path() / name, bytes);
    return (dir.path() / name).string();
  }
  // The world's audio device is the headless null one here, which lets tests pull the mixed
  // samples themselves.
  platform::headless::TNullAudio& audio() { return static_cast<platform::headless::TNullAudio&>(*platform.audio); }
};

// Reads a pixel of a 320-wide picture stored row by row.
uint16_t At(const std::vector<uint16_t>& shot, int x, int y) { return shot[size_t(y) * 320 + size_t(x)]; }

TEST(MoviePlayer, EachFrameShowsThePictureOfItsMomentInTheRectangle) {
  MovieWorld w;
  // Four pictures at 10 per second: six game frames each.
  std::string path = w.Put("clip.avi", testsupport::AviBytes(ColourMovie(4, 16, 8, 10)));
  const uint16_t blue = w.draw->Board.Row(0)[0];
  ASSERT_TRUE(shell::PlayMovieFile(path, 8, 4, 16, 8));
  ASSERT_EQ(w.shots.size(), 24u) << "the movie lasts 0.4 s";
  // Picture k covers waits 6k to 6k+5, so shot i shows picture i / 6; shots 6 to 11, for example,
  // show picture 1.
  for (size_t i = 0; i < w.shots.size(); ++i) {
    const auto& shot = w.shots[i];
    // The rectangle's top-left pixel is expected white (0xFFFF), while the rest of the 16 by 8
    // rectangle from (8,4) to (23,11) holds the picture's colour.
    EXPECT_EQ(At(shot, 8, 4), 0xFFFF) << i;
    EXPECT_EQ(At(shot, 9, 4), MovieColour565(int(i / 6))) << i;
    EXPECT_EQ(At(shot, 23, 11), MovieColour565(int(i / 6))) << i;
    // The rest of the screen keeps what was there.
    EXPECT_EQ(At(shot, 7, 4), blue) << i;
    EXPECT_EQ(At(shot, 24, 11), blue) << i;
    EXPECT_EQ(At(shot, 9, 12), blue) << i;
  }
  EXPECT_TRUE(w.warnings.empty());
}

TEST(MoviePlayer, TheRectangleScalesThePicturesAndIsCutToTheScreen) {
  MovieWorld w;
  std::string path = w.Put("clip.avi", testsupport::AviBytes(ColourMovie(1, 8, 4, 10)));
  // Doubled, hanging over the right and bottom edges.
  ASSERT_TRUE(shell::PlayMovieFile(path, 312, 234, 16, 8));
  ASSERT_FALSE(w.shots.empty());
  const auto& shot = w.shots.front();
  // An 8 by 4 movie in a 16 by 8 rectangle is drawn doubled, so the white corner covers 312..313
  // by 234..234+1. Everything past column 319 or row 239 is cut away.
  EXPECT_EQ(At(shot, 312, 234), 0xFFFF);
  EXPECT_EQ(At(shot, 313, 235), 0xFFFF);
  EXPECT_EQ(At(shot, 314, 234), MovieColour565(0));
  EXPECT_EQ(At(shot, 319, 239), MovieColour565(0));
}

// The sound goes to the audio device, which is open during every frame wait and closed again when
// playback ends.
TEST(MoviePlayer, TheSoundPlaysOnTheDeviceOnlyWhileTheMovieRuns) {
  MovieWorld w;
  std::string path = w.Put("clip.avi", testsupport::AviBytes(ColourMovie(6, 8, 4, 10, 1000)));
  std::vector<int16_t> heard;
  w.onWait = [&](uint64_t) {
    ASSERT_TRUE(w.audio().IsOpen());
    // Each wait pulls 735 stereo sample pairs, which is 44100 samples per second divided by 60
    // game frames.
    std::vector<int16_t> frame(2 * 735);
    w.audio().Pull(frame.data(), 735);
    heard.insert(heard.end(), frame.begin(), frame.end());
  };
  ASSERT_TRUE(shell::PlayMovieFile(path, 0, 0, 8, 4));
  EXPECT_FALSE(w.audio().IsOpen()) << "the device is given back";
  // Six pictures at 10 per second last 0.6 s, or 36 game frames, each adding 2 × 735 samples.
  ASSERT_EQ(heard.size(), 36u * 2 * 735);
  // Past the resampler's first moments, the constant comes through on both sides.
  for (size_t i = 2000; i < 20000; ++i) ASSERT_NEAR(heard[i], 1000, 2) << i;
}

TEST(MoviePlayer, TheCancelKeyEndsTheMovie) {
  MovieWorld w;
  std::string path = w.Put("clip.avi", testsupport::AviBytes(ColourMovie(10, 8, 4, 10)));
  w.onWait = [&](uint64_t n) {
    // Escape is pressed inside the third wait.
    if (n == 3) w.Key(platform::vk::Escape, true);
  };
  ASSERT_TRUE(shell::PlayMovieFile(path, 0, 0, 8, 4));
  EXPECT_EQ(w.shots.size(), 3u) << "the key pressed during frame 3 ends the movie before frame 4";
  // Other keys do not.
  MovieWorld w2;
  w2.onWait = [&](uint64_t n) {
    // Return is not a cancel key, so the two-picture movie runs its full 12 frames.
    if (n == 3) w2.Key(platform::vk::Return, true);
  };
  path = w2.Put("clip.avi", testsupport::AviBytes(ColourMovie(2, 8, 4, 10)));
  ASSERT_TRUE(shell::PlayMovieFile(path, 0, 0, 8, 4));
  EXPECT_EQ(w2.shots.size(), 12u);
}

// Garbage bytes, a truncated file and an empty rectangle each make PlayMovieFile return false
// before any frame. Each also leaves the device closed and gives exactly one warning line
// beginning with the path and the reason.
TEST(MoviePlayer, AMovieThatCannotBePlayedIsSkippedWithOneWarning) {
  const std::string good = testsupport::AviBytes(ColourMovie(4, 8, 4, 10));
  struct Case {
    std::string bytes;
    int width;
    std::string reason;
  };
  const Case cases[] = {
      {std::string(64, '\x11'), 8, "not a movie the decoders know"},
      {good.substr(0, 200), 8, ""},
      {good, 0, "the rectangle is empty"},
  };
  for (const Case& c : cases) {
    MovieWorld w;
    std::string path = w.Put("bad.avi", c.bytes);
    EXPECT_FALSE(shell::PlayMovieFile(path, 0, 0, c.width, 4));
    EXPECT_TRUE(w.shots.empty()) << "no frame passes";
    ASSERT_EQ(w.warnings.size(), 1u);
    // For the truncated file the empty reason checks only the common prefix of the warning.
    EXPECT_EQ(w.warnings[0].rfind("warning: movie \"" + path + "\" skipped: " + c.reason, 0), 0u) << w.warnings[0];
    EXPECT_FALSE(w.audio().IsOpen());
  }
}

}  // namespace
