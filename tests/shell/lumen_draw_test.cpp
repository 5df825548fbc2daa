/*
 * Tests the frame pacer and main loop of the drawing object against the world's fake clock and
 * display. WaitFrame waits for the next slot of a fixed-rate schedule, and LagCount tells how many
 * periods the clock is behind it. A lag beyond MaxLag discards the schedule. RunIdle runs OnMain
 * as the game loop, where screen keys act and F12 or a Quit event unwinds it. ShowError reports an
 * exception in a message box.
 */
#include "gfx/lumen_draw.h"

#include <gtest/gtest.h>

#include "shell_world.h"

namespace {

using testsupport::ShellWorld;

TEST(LumenDraw, SixtyFramesTakeOneSecondAndReanchor) {
  ShellWorld w;
  w.draw->ResetTiming();
  uint32_t start = w.clock().Milliseconds();
  for (int k = 0; k < 60; ++k) w.draw->WaitFrame();
  // Frame 60 is due at base + 983.3 ms; the wait returns just after it.
  uint32_t spent = w.clock().Milliseconds() - start;
  EXPECT_GE(spent, 983u);
  EXPECT_LE(spent, 986u);
  // Just after a wait the next frame is a whole period away.
  EXPECT_EQ(w.draw->LagCount(), -1);
  for (int k = 0; k < 60; ++k) w.draw->WaitFrame();
  // After 120 waits the last due time is 119 periods of 16.67 ms, that is 1983.3 ms, within 2 ms
  // of 1984.
  EXPECT_NEAR(double(w.clock().Milliseconds() - start), 1984.0, 2.0);
  EXPECT_EQ(w.draw->FrameWaits(), 120u);
}

TEST(LumenDraw, ShortStallIsCaughtUpWithoutSleeping) {
  ShellWorld w;
  w.draw->ResetTiming();
  for (int k = 0; k < 10; ++k) w.draw->WaitFrame();
  int atRest = w.draw->LagCount();
  w.clock().Advance(100);  // a slow frame: six periods behind
  // 100 ms over 16.67 ms periods is exactly six periods of lag.
  EXPECT_EQ(w.draw->LagCount() - atRest, 6);
  // The next frames come back to back (only the 1 ms sleep each) until the schedule is met.
  uint32_t before = w.clock().Milliseconds();
  int quick = 0;
  for (int k = 0; k < 10; ++k) {
    uint32_t t = w.clock().Milliseconds();
    w.draw->WaitFrame();
    if (w.clock().Milliseconds() - t <= 2) ++quick;
  }
  // At least half of the ten waits return within 2 ms, and by the end the lag is used up.
  EXPECT_GE(quick, 5);
  EXPECT_LE(w.draw->LagCount(), 0);
  EXPECT_GT(w.clock().Milliseconds(), before);
}

TEST(LumenDraw, LongStallResetsTheSchedule) {
  ShellWorld w;
  w.draw->ResetTiming();
  for (int k = 0; k < 5; ++k) w.draw->WaitFrame();
  w.clock().Advance(1000);  // 60 frame periods, beyond MaxLag
  EXPECT_GT(w.draw->LagCount(), w.draw->MaxLag());
  // This wait resets the schedule instead of catching up, so the lag is gone and the following
  // wait takes nearly a full period again.
  w.draw->WaitFrame();
  EXPECT_LE(w.draw->LagCount(), 0);
  uint32_t t = w.clock().Milliseconds();
  w.draw->WaitFrame();
  EXPECT_GE(w.clock().Milliseconds() - t, 15u);  // back to the normal pace
}

TEST(LumenDraw, MaxLagAndFrameRateLimits) {
  ShellWorld w;
  // MaxLag is clamped to at least 1, and a frame rate of zero or below leaves FrameRate at 60.
  for (int lag : {0, 1}) {
    w.draw->SetMaxLag(lag);
    EXPECT_EQ(w.draw->MaxLag(), 1);
  }
  w.draw->SetMaxLag(2);
  EXPECT_EQ(w.draw->MaxLag(), 2);
  w.draw->SetFrameRate(0);
  w.draw->SetFrameRate(-3);
  EXPECT_EQ(w.draw->FrameRate(), 60);
}

// The queued events lose and regain focus; after a single frame wait the display is active again
// and the schedule starts afresh.
TEST(LumenDraw, StandsStillWhileAnotherApplicationIsActive) {
  ShellWorld w;
  w.draw->ResetTiming();
  w.display().PushEvent({platform::Event::Kind::FocusLost});
  w.display().PushEvent({platform::Event::Kind::InputChanged});
  w.display().PushEvent({platform::Event::Kind::FocusGained});
  w.draw->WaitFrame();
  EXPECT_TRUE(w.display().Active());
  EXPECT_EQ(w.draw->FrameWaits(), 1u);
  EXPECT_LE(w.draw->LagCount(), 0);  // a fresh schedule after coming back
}

TEST(LumenDraw, ScreenKeysActOnlyWhileTheLoopRuns) {
  ShellWorld w;
  // Outside RunIdle, F4 leaves the window mode unchanged.
  w.Key(platform::vk::F4, true);
  EXPECT_EQ(w.draw->ScreenMode(), platform::ScreenMode::Window);

  int resets = 0;
  std::vector<std::pair<platform::ScreenMode, bool>> seen;
  w.draw->OnMain = [&] {
    w.Key(platform::vk::F4, true);
    seen.emplace_back(w.display().Mode(), w.display().Zoom());
    // Alt is held as key state while Return arrives as an event, so ProcessPending sees Alt+Return
    // and goes back to a window.
    w.keys().SetKey(platform::vk::Menu, true);
    w.display().PushEvent({platform::Event::Kind::KeyDown, platform::vk::Return, true});
    w.draw->ProcessPending();
    seen.emplace_back(w.display().Mode(), w.display().Zoom());
    w.Key(platform::vk::F5, true);
    seen.emplace_back(w.display().Mode(), w.display().Zoom());
    ++resets;
    w.Key(platform::vk::F12, true);  // unwinds the loop
    ADD_FAILURE() << "F12 must not return";
  };
  EXPECT_TRUE(w.draw->RunIdle());
  // F12 throws out of OnMain, so RunIdle returns true with OnMain run only once; F5 has flipped
  // the zoom.
  EXPECT_EQ(resets, 1);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, platform::ScreenMode::FullScreen);
  EXPECT_EQ(seen[1].first, platform::ScreenMode::Window);
  EXPECT_EQ(seen[2].second, !seen[1].second);
}

TEST(LumenDraw, ClosingTheWindowEndsTheLoopSilently) {
  ShellWorld w;
  w.draw->OnMain = [&] {
    w.display().PushEvent({platform::Event::Kind::Quit});
    for (;;) w.draw->WaitFrame();
  };
  // The Quit event unwinds the endless wait loop, and RunIdle returns false without showing any
  // message box.
  EXPECT_FALSE(w.draw->RunIdle());
  EXPECT_TRUE(w.platform.display && platform::headless::MessageBox(w.platform).shown.empty());
}

// The error box first leaves full screen. Each message is the caption, a colon and the text, and
// bad_alloc gets its own fixed wording instead of what().
TEST(LumenDraw, ErrorBoxLeavesFullScreenAndNamesOutOfMemory) {
  ShellWorld w;
  w.draw->SetScreenMode(platform::ScreenMode::FullScreen);
  w.draw->ShowError(std::runtime_error("壊れています"), "Game");
  w.draw->ShowError(std::bad_alloc(), "Game");
  EXPECT_EQ(w.draw->ScreenMode(), platform::ScreenMode::Window);
  auto& shown = platform::headless::MessageBox(w.platform).shown;
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Game: 壊れています");
  EXPECT_EQ(shown[1], "Game: メモリが足りません");
}

}  // namespace
