// The game loop, resets and start-up, run in-process on the headless platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/headless/headless.h"
#include "shell/globals.h"
#include "state/save_data.h"
#include "support/test_game.h"
#include "support/test_paths.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

/// Every scene logs its steps; a script says what a scene does at a frame.
struct Log {
  // onUpdate lets a test act at a given scene and frame, for instance by switching
  // GameSystem().Scene.
  std::vector<std::string> lines;
  std::function<void(int scene, uint32_t frame)> onUpdate;
};

// Each scene logs its resets, updates with the frame count, and draws. It also fills the screen
// with a shade taken from its number, so different scenes draw different pictures.
class TLoggingScene final : public TLcfScene {
 public:
  TLoggingScene(int number, Log& log) : number_(number), log_(log) {}
  void Reset() override {
    TLcfScene::Reset();
    log_.lines.push_back("reset " + std::to_string(number_));
  }
  void Update() override {
    uint32_t frame = state::GameSystem().FrameCount;
    log_.lines.push_back("update " + std::to_string(number_) + " @" + std::to_string(frame));
    if (log_.onUpdate) log_.onUpdate(number_, frame);
  }
  void Draw() override {
    log_.lines.push_back("draw " + std::to_string(number_));
    shell::Shell().LumenDraw->Board.FillRectColor(gfx::Bounds(0, 0, 320, 240), 0, 0, uint8_t(number_ * 20));
  }

 private:
  int number_;
  Log& log_;
};

// A minimal game on the headless platform in which every scene number gets a logging scene; the
// destructor resets the shell globals for the next test.
struct Game {
  TempDir folder;
  platform::Platform platform = platform::headless::MakeHeadlessPlatform();
  Log log;

  Game() { testsupport::WriteMinimalGame(folder.path(), "[StoryRun]\nGameTitle=Test\nFullPackageFlag=1\n"); }
  ~Game() { shell::ResetShellGlobals(); }

  int Run(std::vector<std::string> args) {
    args.push_back("--headless");
    app::TRunOptions options = app::ParseRunOptions(args);
    return app::RunStoryRun(platform, options, folder.str(),
                            [this](int n) { return std::make_unique<TLoggingScene>(n, log); });
  }
  // Counts exact matches of the whole line.
  size_t Count(const std::string& line) const { return size_t(std::count(log.lines.begin(), log.lines.end(), line)); }
};

// In 25 frames the black pause takes 20 waits and the title, scene 6, gets the remaining 5 steps.
// Its first update, at frame 1, follows the eight resets directly.
TEST(GameLoop, ResetsScenesThenRunsTheTitleAfterABlackPause) {
  Game g;
  EXPECT_EQ(g.Run({"--frames", "25"}), 0);
  // Eight scenes are reset in order; the debug scene is not.
  std::vector<std::string> resets(g.log.lines.begin(), g.log.lines.begin() + 8);
  EXPECT_EQ(resets, (std::vector<std::string>{"reset 0", "reset 1", "reset 2", "reset 3", "reset 4", "reset 5",
                                              "reset 6", "reset 7"}));
  EXPECT_EQ(g.Count("reset 8"), 0u);
  // 20 frame waits of black pause, then the title's steps.
  EXPECT_EQ(g.log.lines[8], "update 6 @1");
  EXPECT_EQ(g.Count("draw 6"), 5u);
}

// The title switches to scene 0 during its update at frame 2. The next scene's update follows
// right after with frame 3, and its draw comes next.
TEST(GameLoop, SceneSwitchRunsTheNextSceneInTheSameFramePeriod) {
  Game g;
  g.log.onUpdate = [](int scene, uint32_t frame) {
    if (scene == 6 && frame == 2) state::GameSystem().Scene = 0;
  };
  EXPECT_EQ(g.Run({"--frames", "23"}), 0);
  auto it = std::find(g.log.lines.begin(), g.log.lines.end(), "update 6 @2");
  ASSERT_NE(it, g.log.lines.end());
  EXPECT_EQ(*(it + 1), "update 0 @3");  // no draw and no wait between them
  EXPECT_EQ(*(it + 2), "draw 0");
}

// F12 at frame 22 resets the game. The title is reset a second time and again starts at frame 1
// after 20 black frames, all within the 50 frames.
TEST(GameLoop, F12ResetsBackToTheTitleWithTheBlackPause) {
  Game g;
  TempDir d;
  WriteFile(d.path() / "keys.txt", "22 tap F12\n");
  EXPECT_EQ(g.Run({"--frames", "50", "--input", (d.path() / "keys.txt").string()}), 0);
  EXPECT_EQ(g.Count("reset 6"), 2u);
  // After the reset the title starts again after 20 black frames.
  EXPECT_EQ(g.Count("update 6 @1"), 2u);
}

// The troop word "12a" is not a whole number, so the run exits with 1 after one message box
// prefixed with the game title.
TEST(GameLoop, BattleTestNeedsAWholeTroopNumber) {
  Game g;
  EXPECT_EQ(g.Run({"BattleTest", "HideTitle", "Window", "12a", "--frames", "30"}), 1);
  auto& shown = platform::headless::MessageBox(g.platform).shown;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Test: 無効な敵グループが指定されました。");
}

// A battle test runs scene 2 with troop 7. Leaving it at frame 3 ends the run instead of going on
// to scene 0.
TEST(GameLoop, BattleTestEndsWhenTheBattleIsLeft) {
  Game g;
  g.log.onUpdate = [](int scene, uint32_t frame) {
    if (scene == 2 && frame == 3) state::GameSystem().Scene = 0;
  };
  EXPECT_EQ(g.Run({"BattleTest", "HideTitle", "Window", "7", "--frames", "100"}), 0);
  EXPECT_EQ(g.Count("update 2 @3"), 1u);
  EXPECT_EQ(g.Count("update 0 @4"), 0u);
}

// Words are matched case-sensitively: "battletest" and "window" in lower case change nothing.
// BattleTest also turns on test play with the troop as its fourth word, TestPlay hides the logos,
// HideTitle hides the title, and a no-argument run shows both logos and title.
TEST(GameLoop, CommandWords) {
  struct Case {
    std::vector<std::string> words;
    bool battle, test, logos, title, window;
  } cases[] = {
      {{}, false, false, true, true, false},
      {{"TestPlay"}, false, true, false, true, false},
      {{"TestPlay", "HideTitle", "Window"}, false, true, false, false, true},
      {{"BattleTest", "x", "Window", "3"}, true, true, false, true, true},
      {{"battletest"}, false, false, true, true, false},
      {{"TestPlay", "ShowTitle", "window"}, false, true, false, true, false},
  };
  for (const auto& c : cases) {
    shell::TShellGlobals g;
    shell::ApplyCommandWords(g, c.words);
    EXPECT_EQ(g.BattleTestMode, c.battle);
    EXPECT_EQ(g.TestPlayMode, c.test);
    EXPECT_EQ(g.ShowLogos, c.logos);
    EXPECT_EQ(g.ShowTitle, c.title);
    EXPECT_EQ(shell::WordsAskForWindow(c.words), c.window);
  }
}

// With FullPackageFlag 0, the run exits with 1 after one message and before any scene is even
// reset.
TEST(GameLoop, RefusesToStartWithoutRuntimePackage) {
  Game g;
  WriteFile(g.folder.path() / "StoryRun.ini", "[StoryRun]\nFullPackageFlag=0\n");
  EXPECT_EQ(g.Run({"--frames", "5"}), 1) << "the game did not play";
  auto& shown = platform::headless::MessageBox(g.platform).shown;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Storyloom: Storyloomのランタイムパッケージがセットアップされていません。");
  EXPECT_TRUE(g.log.lines.empty());
}

// A database cut short after its header makes the run stop with the read error, prefixed with the
// game title.
TEST(GameLoop, DamagedDatabaseEndsWithTheReadError) {
  Game g;
  WriteFile(g.folder.path() / "StoryRun.ldb", std::string("\x0BLcfDataBase\x0B\x7F", 14));
  EXPECT_EQ(g.Run({"--frames", "5"}), 1);
  auto& shown = platform::headless::MessageBox(g.platform).shown;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Test: ストリームからの読み込みエラー");
}

// Plain words keep their order as command words. --screenshot and --state-at take frame:path, and
// a missing or bad value or an unknown option throws. ChooseGameFolder prefers an explicit --game
// (given a trailing slash), then the program folder when it holds the database, then the current
// folder, which is found here with a differently cased name.
TEST(GameLoop, OptionsAndGameFolderChoice) {
  auto o = app::ParseRunOptions(
      {"TestPlay", "--game", "/g", "--seed", "5", "--screenshot", "10:a.png", "HideTitle", "--state-at", "12:s.lsd"});
  EXPECT_EQ(o.words, (std::vector<std::string>{"TestPlay", "HideTitle"}));
  EXPECT_EQ(*o.game, "/g");
  EXPECT_EQ(*o.seed, 5u);
  ASSERT_EQ(o.screenshots.size(), 1u);
  EXPECT_EQ(o.screenshots[0].first, 10u);
  ASSERT_EQ(o.stateDumps.size(), 1u);
  EXPECT_EQ(o.stateDumps[0], (std::pair<uint64_t, std::string>{12, "s.lsd"}));
  for (auto bad : std::vector<std::vector<std::string>>{
           {"--frames"}, {"--frames", "x"}, {"--bogus"}, {"--screenshot", "a.png"}, {"--state-at", "x:s.lsd"}})
    EXPECT_THROW(app::ParseRunOptions(bad), std::invalid_argument);

  TempDir program, current;
  WriteFile(current.path() / "storyrun.LDB", "");
  EXPECT_EQ(app::ChooseGameFolder({}, program.str(), current.str(), "/fallback"), current.str());
  WriteFile(program.path() / "StoryRun.ldb", "");
  EXPECT_EQ(app::ChooseGameFolder({}, program.str(), current.str(), "/fallback"), program.str());
  app::TRunOptions withGame;
  withGame.game = "/somewhere/else";
  EXPECT_EQ(app::ChooseGameFolder(withGame, program.str(), current.str(), "/fallback"), "/somewhere/else/");
}

// Trace: 2000-03-01T06:00 is day 36586 plus 6/24 = 36586.25. Rejected inputs include wrong digit
// counts, a space before the time, month 13, February 29 in 2001, hour 24, an hour without
// minutes, extra fields, a year in the 1800s and non-dates.
TEST(GameLoop, ClockDatesAreDayCountsFromTheLastDayOf1899) {
  struct Case {
    const char* text;
    double day;
  };
  for (const Case& c : {Case{"1900-01-01", 2.0}, Case{"2000-01-01", 36526.0}, Case{"2000-03-01T06:00", 36586.25},
                        Case{"2031-04-05T18:30:36", 47943.0 + (18 * 3600 + 30 * 60 + 36) / 86400.0}}) {
    EXPECT_DOUBLE_EQ(app::ParseClockDate("--clock", c.text), c.day) << c.text;
  }
  EXPECT_DOUBLE_EQ(*app::ParseRunOptions({"--clock", "2000-01-02"}).clockStart, 36527.0);
  for (const char* bad : {"", "2000-1-1", "2000-01-01 10:00", "2000-13-01", "2001-02-29", "2000-01-01T24:00",
                          "2000-01-01T10", "2000-01-01T10:00:00:00", "1800-01-01", "x"})
    EXPECT_THROW(app::ParseClockDate("--clock", bad), std::invalid_argument) << bad;
}

// The names are upper-cased letter by letter: c - 'a' + 'A' works here because the extensions are
// all lower-case letters.
TEST(GameLoop, AGameWithUpperCaseFileNamesStartsWithItsTitle) {
  Game g;
  for (const char* extension : {"ini", "ldb", "lmt"}) {
    std::string upper = extension;
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    std::filesystem::rename(g.folder.path() / (std::string("StoryRun.") + extension),
                            g.folder.path() / ("STORYRUN." + upper));
  }
  // The flag and the title come from STORYRUN.INI: without the flag the run would refuse to start.
  EXPECT_EQ(g.Run({"--frames", "25"}), 0);
  EXPECT_TRUE(platform::headless::MessageBox(g.platform).shown.empty());
  EXPECT_EQ(platform::headless::Display(g.platform).Title(), "Test");
  EXPECT_EQ(g.Count("update 6 @1"), 1u);
}

}  // namespace
