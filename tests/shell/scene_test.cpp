#include "shell/scene.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/random.h"
#include "shell_world.h"

namespace {

using testsupport::ShellWorld;

constexpr uint16_t kRed = 0xF800;

/// A scene that paints a picture whose every pixel tells where it came from:
/// `colour` in the top half, its inverse below. FillRectColor honours the
/// board's brightness, as sheets do.
class TPictureScene final : public TLcfScene {
 public:
  uint8_t red = 255, green = 0, blue = 0;
  int draws = 0;
  void Update() override {}
  void Draw() override {
    ++draws;
    auto& b = shell::Shell().LumenDraw->Board;
    b.FillRectColor(gfx::Bounds(0, 0, 320, 120), red, green, blue);
    b.FillRectColor(gfx::Bounds(0, 120, 320, 120), uint8_t(255 - red), uint8_t(255 - green), uint8_t(255 - blue));
  }
};

/// Records the presented picture at every completed frame wait.
struct Recorder {
  std::map<uint64_t, std::vector<uint16_t>> frames;
  explicit Recorder(ShellWorld& w) {
    w.draw->OnFrameWaitCompleted = [this, &w](uint64_t n) { frames[n] = w.draw->LastPresented(); };
  }
};

uint16_t At(const std::vector<uint16_t>& picture, int x, int y) { return picture[size_t(y) * 320 + size_t(x)]; }

TEST(SceneEffects, FadeInTakesThirtyFourFramesFromBlackAndNoneFromFull) {
  ShellWorld w;
  TPictureScene scene;
  w.draw->Board.SetBrightness(0);
  scene.FadeIn(3.0);
  EXPECT_EQ(w.draw->FrameWaits(), 34u);
  EXPECT_EQ(w.draw->Board.Brightness(), 100);
  int draws = scene.draws;
  scene.FadeIn(3.0);
  EXPECT_EQ(w.draw->FrameWaits(), 34u);
  EXPECT_EQ(scene.draws, draws + 1);
  scene.FadeOut(10.0);
  EXPECT_EQ(w.draw->FrameWaits(), 44u);
  EXPECT_EQ(w.draw->Board.Brightness(), 0);
}

TEST(SceneEffects, EncounterFlashIsTwentyFramesOfFadingWhite) {
  ShellWorld w;
  TPictureScene scene;
  std::vector<int> brightness;
  w.draw->OnFrameWaitCompleted = [&](uint64_t) { brightness.push_back(w.draw->Board.Brightness()); };
  scene.EncounterFlash();
  ASSERT_EQ(brightness.size(), 20u);
  EXPECT_EQ(brightness[0], 200);
  EXPECT_EQ(brightness[9], 110);
  EXPECT_EQ(brightness[10], 200);
  EXPECT_EQ(w.draw->Board.Brightness(), 100);
}

TEST(SceneEffects, ShowScreenFadeCrossFadesWhenAlreadyBright) {
  ShellWorld w;
  TPictureScene scene;
  scene.Draw();  // red on screen
  scene.red = 0;
  scene.blue = 255;  // the new picture is blue
  Recorder rec(w);
  scene.ShowScreen(0);
  EXPECT_EQ(w.draw->FrameWaits(), 41u);
  EXPECT_EQ(At(rec.frames[1], 10, 10), kRed);
  EXPECT_EQ(At(rec.frames[41], 10, 10), 0x001F);
  // Half way both colours are mixed.
  uint16_t mid = At(rec.frames[21], 10, 10);
  EXPECT_GT(mid >> 11, 8);
  EXPECT_GT(mid & 31, 8);
}

TEST(SceneEffects, ShowScreenFadeFromBlackFadesIn) {
  ShellWorld w;
  TPictureScene scene;
  w.draw->Board.SetBrightness(0);
  scene.ShowScreen(0);
  EXPECT_EQ(w.draw->FrameWaits(), 34u);
}

TEST(SceneEffects, EveryAnimatedTransitionTakesFortyOneFramesAndEndsRight) {
  for (int type = 1; type <= 20; ++type) {
    if (type == 19) continue;
    ShellWorld w;
    platform::Random().Seed(7);
    TPictureScene scene;
    w.draw->Board.ClearBoard();
    w.draw->Present();
    scene.ShowScreen(uint8_t(type));
    EXPECT_EQ(w.draw->FrameWaits(), 41u) << "type " << type;
    // Shown completely, except the wave (its last frame still ripples by a
    // pixel) and the no-op types, which leave the screen as it was.
    const auto& shown = w.draw->LastPresented();
    if (type <= 17) {
      EXPECT_EQ(At(shown, 0, 0), kRed) << "type " << type;
      EXPECT_EQ(At(shown, 319, 239), 0x07FF) << "type " << type;
    } else if (type == 20) {
      EXPECT_EQ(At(shown, 0, 0), 0) << "type " << type;
    }
    scene.EraseScreen(uint8_t(type));
    EXPECT_EQ(w.draw->FrameWaits(), 82u) << "type " << type;
    EXPECT_EQ(w.draw->Board.Brightness(), 0);
  }
}

TEST(SceneEffects, InstantTransitionWaitsNoFrame) {
  ShellWorld w;
  TPictureScene scene;
  scene.ShowScreen(19);
  EXPECT_EQ(w.draw->FrameWaits(), 0u);
  EXPECT_EQ(At(w.draw->LastPresented(), 5, 5), kRed);
}

TEST(SceneEffects, BoxAndScrollPositionsAtAChosenFrame) {
  ShellWorld w;
  TPictureScene scene;
  Recorder rec(w);
  w.draw->Board.ClearBoard();
  scene.ShowScreen(8);
  // Frame wait 11 follows position i = 10: the box x 120..199, y 90..149.
  const auto& box = rec.frames[11];
  EXPECT_EQ(At(box, 120, 90), kRed);
  EXPECT_EQ(At(box, 199, 149), 0x07FF);
  EXPECT_EQ(At(box, 119, 100), 0);
  EXPECT_EQ(At(box, 200, 100), 0);
  EXPECT_EQ(At(box, 150, 89), 0);

  ShellWorld w2;
  TPictureScene scroll;
  Recorder rec2(w2);
  w2.draw->Board.ClearBoard();
  scroll.ShowScreen(11);
  // Scroll left, i = 10: the new picture starts at x = 240.
  EXPECT_EQ(At(rec2.frames[11], 239, 10), 0);
  EXPECT_EQ(At(rec2.frames[11], 240, 10), kRed);
}

TEST(SceneEffects, RandomDissolveRepeatsForTheSameSeed) {
  auto run = [](uint64_t seed) {
    ShellWorld w;
    platform::Random().Seed(seed);
    TPictureScene scene;
    Recorder rec(w);
    w.draw->Board.ClearBoard();
    scene.ShowScreen(1);
    return rec.frames[5];
  };
  EXPECT_EQ(run(3), run(3));
  EXPECT_NE(run(3), run(4));
}

TEST(SceneEffects, BlocksStillLandWhenTheGameLags) {
  ShellWorld w;
  TPictureScene scene;
  w.draw->Board.ClearBoard();
  w.draw->Present();
  int presents = w.display().PresentCount();
  // Every frame wait sees a big lag: nothing is presented, but the pieces land.
  w.draw->OnFrameWaitCompleted = [&](uint64_t) { w.clock().Advance(200); };
  scene.ShowScreen(8);
  EXPECT_LT(w.display().PresentCount() - presents, 5);
  EXPECT_EQ(w.draw->Board.Row(0)[0], kRed);
}

TEST(SceneEffects, ZoomCentresOnTheScreenOutsideTheField) {
  ShellWorld w;
  TPictureScene scene;
  Recorder rec(w);
  w.draw->Board.ClearBoard();
  scene.ShowScreen(16);
  // Half way the zoomed source still holds both halves around the middle.
  EXPECT_EQ(At(rec.frames[21], 160, 60), kRed);
  EXPECT_EQ(At(rec.frames[21], 160, 200), 0x07FF);
}

}  // namespace

namespace {

TEST(SceneEffects, CrossFadePixelsFollowTheChannelFormula) {
  platform::TRandom random(11);
  std::vector<uint16_t> o(64), n(64), out(64);
  for (size_t k = 0; k < o.size(); ++k) {
    o[k] = static_cast<uint16_t>(random.Next32());
    n[k] = static_cast<uint16_t>(random.Next32());
  }
  o[0] = 0xFFFF;  // the extremes of every field
  n[1] = 0xFFFF;
  for (int h = 0; h <= 256; ++h) {
    shell::CrossFadePixels(out.data(), o.data(), n.data(), o.size(), h);
    for (size_t k = 0; k < o.size(); ++k) {
      auto mix = [&](int shift, int mask) {
        return ((h * ((o[k] >> shift) & mask) + (257 - h) * ((n[k] >> shift) & mask)) / 256) << shift;
      };
      ASSERT_EQ(out[k], mix(11, 31) | mix(5, 63) | mix(0, 31)) << "h " << h << " pixel " << k;
    }
  }
}

}  // namespace
