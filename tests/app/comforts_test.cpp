// The player's comforts in whole headless runs: fast-forward, keys from the
// settings, the screenshot key and a sound device that is missing or fails.
#include "app/comforts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "audio/cadenza.h"
#include "gfx/image.h"
#include "platform/headless/headless.h"
#include "shell/globals.h"
#include "state/system.h"
#include "support/test_game.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFile;

/// Logs every step with the decision presses and the presents so far, and
/// draws a picture of its own for each frame.
class TStepScene final : public TLcfScene {
 public:
  // On each step the scene records the game frame, whether decision was pressed, and how many
  // times the headless display has presented so far. The tests subtract these counts between steps
  // to see how many presents fast-forward skipped.
  TStepScene(std::vector<std::string>& log, std::vector<int>& presents, platform::Platform& platform)
      : log_(log), presents_(presents), platform_(platform) {}
  void Update() override {
    const uint32_t frame = state::GameSystem().FrameCount;
    const bool decided = (shell::Shell().MultiInput->Pressed & ButtonDecision) != 0;
    log_.push_back("update @" + std::to_string(frame) + (decided ? " decision" : ""));
    presents_.push_back(platform::headless::Display(platform_).PresentCount());
    CadenzaStopSound();  // a call into the sound module every frame, as music and sounds make
  }
  // A background that changes with the frame and a moving white square make each frame's picture
  // different, so the screenshot comparisons check real pixels.
  void Draw() override {
    const uint32_t frame = state::GameSystem().FrameCount;
    auto& board = shell::Shell().LumenDraw->Board;
    board.SetBrightness(100);
    board.FillRectColor(gfx::Bounds(0, 0, 320, 240), uint8_t(frame * 3), 40, 90);
    board.FillRectColor(gfx::Bounds(int(frame % 300), 100, 20, 20), 250, 250, 250);
  }

 private:
  std::vector<std::string>& log_;
  std::vector<int>& presents_;  ///< presents so far, at each step
  platform::Platform& platform_;
};

// Every scene except the title does nothing, so only title steps appear in the log.
class TIdleScene final : public TLcfScene {
 public:
  void Update() override {}
  void Draw() override {}
};

// Writes a minimal game into a temporary folder. Settings are written to settings.ini only when
// given; otherwise the headless platform gets an empty path.
struct Game {
  TempDir folder, files;
  platform::Platform platform;
  std::vector<std::string> log;
  std::vector<int> presents;

  explicit Game(const std::string& settings = {}) {
    testsupport::WriteMinimalGame(folder.path(), "[StoryRun]\nGameTitle=Comfort/Test\nFullPackageFlag=1\n");
    std::string settingsPath;
    if (!settings.empty()) {
      settingsPath = (files.path() / "settings.ini").string();
      WriteFile(settingsPath, settings);
    }
    platform = platform::headless::MakeHeadlessPlatform(settingsPath);
  }
  // Resets the shell globals so that the next Game, including the second one in the same test,
  // starts fresh.
  ~Game() { shell::ResetShellGlobals(); }

  // A key script is written to keys.txt and passed with --input, and --headless is always
  // appended. Only the title scene number gets a TStepScene.
  int Run(std::vector<std::string> args, const std::string& keys = {}) {
    if (!keys.empty()) {
      WriteFile(files.path() / "keys.txt", keys);
      args.push_back("--input");
      args.push_back((files.path() / "keys.txt").string());
    }
    args.push_back("--headless");
    app::TRunOptions options = app::ParseRunOptions(args);
    return app::RunStoryRun(platform, options, folder.str(), [this](int n) -> std::unique_ptr<TLcfScene> {
      if (n != SceneTitle) return std::make_unique<TIdleScene>();
      return std::make_unique<TStepScene>(log, presents, platform);
    });
  }
  std::string File(const std::string& name) const { return (files.path() / name).string(); }
};

/// A state file without its header, which holds the time of day it was written.
std::string WithoutSaveTime(const std::string& state) {
  // When the state starts with the header and has at least one more byte, that byte is read as a
  // length. The header, the length byte and that many bytes are then dropped, capped at the
  // state's size. Any other input comes back whole.
  const std::string header = "\x0BLcfSaveData\x64";
  if (state.compare(0, header.size(), header) != 0 || state.size() < header.size() + 1) return state;
  const size_t length = static_cast<unsigned char>(state[header.size()]);
  return state.substr(std::min(state.size(), header.size() + 1 + length));
}

// The same game runs twice, once with Tab held from frame 30 to 90. The step log and the saved
// state must match, so fast-forward changes only presenting and timing, never the game's own
// steps.
TEST(FastForward, FourFramesPerPresentWhileHeldAndTheReplayIsUnchanged) {
  Game plain, fast;
  ASSERT_EQ(plain.Run({"--frames", "120", "--save-state", plain.File("state.lsd")}), 0);
  ASSERT_EQ(fast.Run({"--frames", "120", "--save-state", fast.File("state.lsd")}, "30 down Tab\n90 up Tab\n"), 0);
  EXPECT_EQ(fast.log, plain.log);
  EXPECT_EQ(WithoutSaveTime(testsupport::ReadFile(fast.File("state.lsd"))),
            WithoutSaveTime(testsupport::ReadFile(plain.File("state.lsd"))));
  // Frames 40 to 60 of the title lie inside the held time: one present in four there, every frame before and after.
  auto presentsBetween = [](const Game& g, size_t from, size_t to) { return g.presents[to] - g.presents[from]; };
  // The indices are title steps. Plain play presents once per step, 20 over 20 steps. Held
  // fast-forward presents one step in four: 20 / 4 = 5.
  EXPECT_EQ(presentsBetween(plain, 40, 60), 20);
  EXPECT_EQ(presentsBetween(fast, 40, 60), 5);
  EXPECT_EQ(presentsBetween(fast, 2, 6), 4);
  EXPECT_EQ(presentsBetween(fast, 90, 94), 4);
  // With fast-forward held, the run waits less on the headless clock.
  EXPECT_EQ(platform::headless::Clock(fast.platform).Milliseconds() <
                platform::headless::Clock(plain.platform).Milliseconds(),
            true);
}

// The settings raise the factor to 8 and move the key to F. Steps 40 to 120 all lie in the held
// time, so 80 steps give 80 / 8 = 10 presents.
TEST(FastForward, FactorComesFromTheSettings) {
  Game fast("[Software\\Orvane\\Storyloom]\nFastForward=8\n[Keys]\nFastForward=F\n");
  ASSERT_EQ(fast.Run({"--frames", "150"}, "30 down F\n"), 0);
  EXPECT_EQ(fast.presents[120] - fast.presents[40], 80 / 8);
}

// The pad's fast-forward button is held for the whole run and gives the same default factor as the
// key: 20 steps, 5 presents.
TEST(FastForward, PadsRightShoulderHeld) {
  Game fast;
  platform::JoystickState pad;
  pad.present = true;
  pad.buttons = platform::JoystickState::kFastForward;
  platform::headless::Input(fast.platform).SetJoystick(pad);
  ASSERT_EQ(fast.Run({"--frames", "100"}), 0);
  EXPECT_EQ(fast.presents[60] - fast.presents[40], 5);
}

// The settings map A to decision. Run frame 30 falls on title frame 11, after the black pause, and
// the later tap of the Decision key gives no decision step.
TEST(PlayerKeys, KeyMapFromTheSettingsDrivesTheGame) {
  Game g("[Keys]\nDecision=A\n");
  ASSERT_EQ(g.Run({"--frames", "60"}, "30 tap A\n40 tap Decision\n"), 0);
  std::vector<std::string> decisions;
  for (const std::string& line : g.log)
    if (line.find("decision") != std::string::npos) decisions.push_back(line);
  EXPECT_EQ(decisions, (std::vector<std::string>{"update @11 decision"}));  // A decides; Enter no longer does
}

// The screenshot option and an F8 tap both come at frame 33. The pictures folder is pointed at a
// temporary directory, and stderr is captured to check the single report line.
TEST(Screenshot, KeyWritesThePictureAsTheScreenshotOptionDoesAndAtTheWindowsScale) {
  Game g;
  TempDir pictures;
  setenv("XDG_PICTURES_DIR", pictures.path().c_str(), 1);
  testing::internal::CaptureStderr();
  int code = g.Run({"--window", "--frames", "40", "--screenshot", "33:" + g.File("option.png")}, "33 tap F8\n");
  std::string errors = testing::internal::GetCapturedStderr();
  unsetenv("XDG_PICTURES_DIR");
  ASSERT_EQ(code, 0);

  std::vector<fs::path> shots;
  for (const auto& entry : fs::directory_iterator(pictures.path() / "Storyloom")) shots.push_back(entry.path());
  // The 1x file first: its name is the shorter.
  std::sort(shots.begin(), shots.end(),
            [](const fs::path& a, const fs::path& b) { return a.string().size() < b.string().size(); });
  // F8 writes two files: one at the game's size and one doubled.
  ASSERT_EQ(shots.size(), 2u);
  const std::string single = shots[0].filename().string(), doubled = shots[1].filename().string();
  EXPECT_EQ(single.rfind("Comfort_Test 20", 0), 0u) << single;
  // The doubled file's name is the single one with its four-character extension replaced by "
  // 2x.png".
  EXPECT_EQ(doubled, single.substr(0, single.size() - 4) + " 2x.png");
  EXPECT_EQ(testsupport::ReadFile(shots[0]), testsupport::ReadFile(g.File("option.png")));
  EXPECT_EQ(errors, "storyrun: screenshot saved as " + shots[0].string() + " and " + shots[1].string() + "\n");

  gfx::TLumenBitmap one, two;
  gfx::LoadImageFile(one, shots[0].string());
  gfx::LoadImageFile(two, shots[1].string());
  ASSERT_EQ(two.Width(), 640);
  ASSERT_EQ(two.Height(), 480);
  // Pixels are sampled every 5th column and 7th row; each doubled pixel must equal the single
  // picture's pixel at half the coordinates.
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 5) ASSERT_EQ(two.ColorAt(x, y), one.ColorAt(x / 2, y / 2)) << x << "," << y;
}

// tm_year counts from 1900 and tm_mon from 0. A slash and a control character in the title each
// become an underscore, ".." is replaced by a fixed name, and non-ASCII letters are kept.
TEST(Screenshot, FileNameKeepsTheTitleAndTheTime) {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 4;
  t.tm_mday = 1;
  t.tm_hour = 18;
  t.tm_min = 4;
  t.tm_sec = 9;
  EXPECT_EQ(app::ScreenshotBaseName("Quest/II\x01", t), "Quest_II_ 2026-05-01 18-04-09");
  EXPECT_EQ(app::ScreenshotBaseName("..", t), "Storyloom 2026-05-01 18-04-09");
  EXPECT_EQ(app::ScreenshotBaseName("冒険", t), "冒険 2026-05-01 18-04-09");
}

/// A sound device that cannot be opened, or that stops working after a while.
class TFailingAudio final : public platform::IAudioOutput {
 public:
  // Open fails when failsAt is 0. Otherwise the device reports itself open until the virtual clock
  // reaches failsAt milliseconds.
  explicit TFailingAudio(platform::IClock& clock, uint32_t failsAt) : clock_(clock), failsAt_(failsAt) {}
  bool Open(int, int, Callback) override { return failsAt_ > 0; }
  void Close() override {}
  bool IsOpen() const override { return clock_.Milliseconds() < failsAt_; }
  int SampleRate() const override { return 44100; }
  void Lock() override {}
  void Unlock() override {}

 private:
  platform::IClock& clock_;
  uint32_t failsAt_;
};

// Each case must end normally with exactly one device warning. The last title step is 180 because
// the 200 frames include the 20-frame black pause.
TEST(SoundDevice, MissingOrFailingDeviceLeavesTheGameRunningWithOneWarning) {
  struct Case {
    uint32_t failsAt;  ///< virtual milliseconds; 0: there is no device at all
    const char* warning;
  } cases[] = {{0, "warning: sound: no sound device could be opened; the game goes on without sound"},
               {1500, "warning: sound: the sound device stopped working; the game goes on without sound"}};
  for (const Case& c : cases) {
    Game g;
    g.platform.audio = std::make_unique<TFailingAudio>(*g.platform.clock, c.failsAt);
    std::vector<std::string> warnings;
    // Only lines that mention the device are collected, and the sink is cleared after the run so
    // later runs don't write into this vector.
    CadenzaSetWarningSink([&](const std::string& line) {
      if (line.find("device") != std::string::npos) warnings.push_back(line);
    });
    EXPECT_EQ(g.Run({"--frames", "200"}), 0);
    CadenzaSetWarningSink({});
    EXPECT_EQ(warnings, std::vector<std::string>{c.warning});
    EXPECT_EQ(g.log.back(), "update @180");
  }
}

}  // namespace
