// A movie played by an event, in the storyrun program run headless: the
// screenshots of chosen frames are the same on every run (golden pictures
// of the demo's intro movie, made by movgen at build time), a damaged movie
// is skipped with one warning line and the game goes on, and the cancel
// key ends a movie early.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "gfx/bitmap.h"
#include "gfx/image.h"
#include "state/save_data.h"
#include "support/test_game.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Line;
using testsupport::Script;
using testsupport::TempDir;
using testsupport::Write;
using testsupport::WriteFile;

/// The intro movie is 3.6 s: 216 frames.
constexpr int kMovieFrames = 216;
/// The frame (wait) that shows its first picture: new game at frame 100,
/// the title's fade and the map's first frames before the event starts.
constexpr int kMovieStart = 204;

/// One 20 x 15 map; an event that runs by itself plays the movie "Intro"
/// in the middle of the screen at half size, then sets switch 1, which
/// ends its page. A parallel common event counts the game's frames.
void WriteMovieGame(const fs::path& folder, const std::string& movieBytes) {
  WriteFile(folder / "StoryRun.ini", "[StoryRun]\nGameTitle=Movie\nFullPackageFlag=1\n");
  WriteFile(folder / "Movie" / "Intro.avi", movieBytes);
  data::TLcfDataBase db;
  testsupport::OpenGroundChips(db);
  auto& counter = db.CommonEvent.Obtain(1);
  counter.Trigger = 4;
  counter.Script() = Script({Line(10220, {0, 2, 0, 1, 0, 1})});
  Write(folder / "StoryRun.ldb", db);

  testsupport::WriteOneMapTree(folder / "StoryRun.lmt");

  data::TLcfMap map;
  testsupport::OpenGroundMap(map);
  auto& event = map.Events().Obtain(1);
  event.X = 2;
  event.Y = 2;
  auto& autorun = event.Pages().Obtain(1);
  autorun.Trigger = 3;
  data::TLcfEventScriptLine movie = Line(11560, {0, 80, 60, 160, 120});
  movie.Text = "Intro";
  autorun.Script() = Script({movie, Line(10210, {0, 1, 0, 0})});
  auto& done = event.Pages().Obtain(2);
  done.Condition().Flags = data::TLcfEventCondition::kSwitchA;
  done.Condition().SwitchA = 1;
  map.SaveToFile((folder / "Map0001.lmu").string());
}

std::string DemoMovie() {
  return testsupport::ReadFile(testsupport::BinaryDir() / "games" / "demo" / "Movie" / "Intro.avi");
}

struct MovieRun {
  int code = -1;
  TempDir out;
  std::string errors;
  TLcfgSaveData state;
  fs::path shot(int frame) const { return out.path() / ("f" + std::to_string(frame) + ".png"); }
};

/// New game from the title at frame 100, then `keys`; screenshots of `shots`.
void Play(MovieRun& run, const std::string& movieBytes, const std::string& keys, int frames,
          const std::vector<int>& shots = {}) {
  const fs::path game = run.out.path() / "game";
  WriteMovieGame(game, movieBytes);
  WriteFile(run.out.path() / "keys.txt", "100 tap Decision\n" + keys);
  const fs::path state = run.out.path() / "state.lsd";
  const fs::path errors = run.out.path() / "errors.txt";
  std::string command = (testsupport::BinaryDir() / "storyrun").string() + " --headless --seed 3 --game " +
                        game.string() + " --input " + (run.out.path() / "keys.txt").string() + " --frames " +
                        std::to_string(frames) + " --save-state " + state.string();
  for (int f : shots) command += " --screenshot " + std::to_string(f) + ":" + run.shot(f).string();
  command += " TestPlay >/dev/null 2>" + errors.string();
  const int status = std::system(command.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.errors = testsupport::ReadFile(errors);
  if (run.code == 0) run.state.LoadFromFile(state.string());
}

/// Compares a screenshot with tests/e2e/golden/<name>.png pixel for pixel.
/// With STORYLOOM_UPDATE_GOLDEN=1 the screenshot becomes the golden picture
/// (look at it before committing).
void ExpectGolden(const fs::path& shot, const std::string& name) {
  const fs::path golden = testsupport::SourceDir() / "tests" / "e2e" / "golden" / (name + ".png");
  const char* update = std::getenv("STORYLOOM_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    fs::create_directories(golden.parent_path());
    fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
    return;
  }
  auto decode = [](const fs::path& path) {
    std::string bytes = testsupport::ReadFile(path);
    gfx::TLumenBitmap bitmap;
    gfx::DecodePng(bitmap, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    return bitmap;
  };
  ASSERT_TRUE(fs::exists(golden)) << golden << " (run with STORYLOOM_UPDATE_GOLDEN=1)";
  ASSERT_TRUE(fs::exists(shot)) << shot;
  gfx::TLumenBitmap want = decode(golden), got = decode(shot);
  ASSERT_EQ(got.Width(), want.Width());
  ASSERT_EQ(got.Height(), want.Height());
  int differ = 0;
  for (int y = 0; y < want.Height(); ++y)
    for (int x = 0; x < want.Width(); ++x) differ += !(got.ColorAt(x, y) == want.ColorAt(x, y));
  EXPECT_EQ(differ, 0) << name << ": pixels differ from the golden picture";
}

TEST(MoviePlay, ChosenFramesOfTheMovieAreExactAndTheGameStandsStillMeanwhile) {
  // Pictures come at 10 per second: picture k is shown on frames start + 6k ... start + 6k + 5.
  const int night = kMovieStart, banner = kMovieStart + 6 * 20 + 3, last = kMovieStart + kMovieFrames - 1;
  MovieRun run;
  Play(run, DemoMovie(), "", 450, {night - 1, night, banner, last, last + 1});
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(run.errors.find("movie"), std::string::npos) << run.errors;
  ExpectGolden(run.shot(night), "movie_night");
  ExpectGolden(run.shot(banner), "movie_banner");
  ExpectGolden(run.shot(last), "movie_last");
  EXPECT_NE(testsupport::ReadFile(run.shot(night - 1)), testsupport::ReadFile(run.shot(night)))
      << "the movie starts on its frame";
  EXPECT_NE(testsupport::ReadFile(run.shot(last + 1)), testsupport::ReadFile(run.shot(last)))
      << "the field is back on the frame after the movie";
  EXPECT_TRUE(run.state.System.Switch(1)) << "the script went on after the movie";

  // The same game whose movie cannot be played: the game loop runs those
  // frames instead, so the frame counter of the common event is ahead by
  // exactly the movie's length.
  MovieRun skipped;
  Play(skipped, std::string(600, '\x5A'), "", 450);
  ASSERT_EQ(skipped.code, 0);
  EXPECT_TRUE(skipped.state.System.Switch(1));
  EXPECT_EQ(skipped.state.System.Variable(2) - run.state.System.Variable(2), kMovieFrames);
}

TEST(MoviePlay, AMovieThatCannotBePlayedIsSkippedWithOneWarningAndTheGameGoesOn) {
  const std::string movie = DemoMovie();
  for (const std::string& bytes : {std::string(), std::string(600, '\x5A'), movie.substr(0, 400)}) {
    MovieRun run;
    Play(run, bytes, "", 260);
    ASSERT_EQ(run.code, 0);
    EXPECT_TRUE(run.state.System.Switch(1)) << "the script went on at once";
    const std::string begins =
        "warning: movie \"" + (run.out.path() / "game" / "Movie" / "Intro.avi").string() + "\" skipped: ";
    size_t at = run.errors.find("warning: movie");
    ASSERT_NE(at, std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.compare(at, begins.size(), begins), 0) << run.errors;
    EXPECT_EQ(run.errors.find("warning: movie", at + 1), std::string::npos) << "one line: " << run.errors;
  }
}

TEST(MoviePlay, TheCancelKeyEndsTheMovie) {
  MovieRun pressed, waited;
  Play(pressed, DemoMovie(), std::to_string(kMovieStart + 30) + " tap Cancel\n", kMovieStart + 60);
  Play(waited, DemoMovie(), "", kMovieStart + 60);
  ASSERT_EQ(pressed.code, 0);
  ASSERT_EQ(waited.code, 0);
  EXPECT_TRUE(pressed.state.System.Switch(1)) << "the movie ended at the key and the script went on";
  EXPECT_FALSE(waited.state.System.Switch(1)) << "the movie still plays";
}

}  // namespace
