/*
 * Tests the animation graphic and its player against a made-up sheet of ten numbered patterns
 * stored in a test game folder. SparkWorld links an animation to that sheet and gives frame f
 * pattern f − 1; each test adds cells and timings before SetAnimation reads them. The graphic's
 * flash tables, frame sounds, timed length and frame drawing are checked by number, by pixel and
 * against golden images. The player is checked as it steps through frames, calls its outlets and
 * asks a fake target where to draw.
 */
#include "gamegfx/animation_graphic.h"

#include <gtest/gtest.h>

#include "gamegfx_fixtures.h"

namespace {

using gamegfx::TAnimationFlash;
using gamegfx::TAnimationPlayer;
using gamegfx::TLcfAnimationGraphic;

/// Ten 96×96 patterns in two rows of five: a ring of its own colour in each, with a dark
/// square marking the pattern number in the top-left corner; index 0 around the ring.
gfx::TLumenBitmap SparkBitmap() {
  gfx::TLumenBitmap b;
  // 480 × 192 holds the five-by-two grid of 96-pixel patterns.
  b.Reset(8, 480, 192, "spark");
  gfxtest::TPaletteBuilder P(b);
  for (int p = 0; p < 10; ++p) {
    const int x0 = (p % 5) * 96, y0 = (p / 5) * 96;
    // Each pattern gets its own palette entries, so the patterns can be told apart by colour.
    const uint8_t ring = P(uint8_t(60 + 19 * p), uint8_t(220 - 17 * p), uint8_t(90 + 15 * p));
    const uint8_t core = P(250, 250, uint8_t(120 + 12 * p));
    const uint8_t mark = P(20, 20, 40);
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 96; ++x) {
        // Squared distance from the cell's centre (48, 48): the core is the disc of radius under
        // 10, and the ring runs from 20 to about 30 for pattern 0 and wider for later ones.
        const int dx = x - 48, dy = y - 48, d2 = dx * dx + dy * dy;
        uint8_t c = 0;
        if (d2 < 100)
          c = core;
        else if (d2 >= 400 && d2 < 900 + 40 * p)
          c = ring;
        // The mark is 6 × (p + 1) pixels wide, 6 for pattern 0 and 60 for pattern 9, so the drawn
        // pattern can be read from its width.
        if (x >= 4 && x < 4 + 6 * (p + 1) && y >= 4 && y < 10) c = mark;
        b.Row(y0 + y)[x0 + x] = c;
      }
  }
  return b;
}

void Checker(gfx::TLumenBoard& board) {
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x) board.Row(y)[x] = ((x / 8 + y / 8) % 2) ? 0x4208 : 0x8410;
}

data::TLcfAnimationCellItem& AddCell(data::TLcfAnimationItem& a, int frame, int pattern, int x, int y) {
  data::TLcfAnimationCellItem& cell = a.Frames.Obtain(frame).Cells.Append();
  cell.Cell = pattern;
  cell.X = x;
  cell.Y = y;
  return cell;
}

// Every timing takes the colour 31, 20, 4, which TargetFlash(0) is expected to return.
data::TLcfAnimationTimingItem& AddTiming(data::TLcfAnimationItem& a, int frame, int flash, int strength) {
  data::TLcfAnimationTimingItem& t = a.Timings.Append();
  t.Frame = frame;
  t.Flash = uint8_t(flash);
  t.Strength = strength;
  t.Red = 31;
  t.Green = 20;
  t.Blue = 4;
  return t;
}

struct SparkWorld {
  gfxtest::TGameFolder folder;
  data::TLcfAnimationItem anim{1};
  SparkWorld(int frames = 4) {
    folder.Put("Battle", "Spark", SparkBitmap());
    anim.PictureName = "Spark";
    anim.Frames.Clear();  // a new animation has twenty empty frames
    for (int f = 1; f <= frames; ++f) AddCell(anim, f, f - 1, 0, 0);
  }
};

TEST(AnimationGraphic, FlashTablesFadeOverSixFramesStartingOneEarly) {
  SparkWorld w(4);
  AddTiming(w.anim, 1, 1, 31);
  AddTiming(w.anim, 3, 2, 12);
  TLcfAnimationGraphic g;
  g.SetAnimation(&w.anim);
  // For six entries the rows fit strength × (7 − steps since the start) / 6, capped at 31: the
  // screen timing of 12 on frame 3 starts at entry 2 with 14, then 12, 10, 8, 6, 4.
  const int target[] = {31, 31, 25, 20, 15, 10, 0, 0, 0, 0, 0, 0, 0, 0};
  const int screen[] = {0, 0, 14, 12, 10, 8, 6, 4, 0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 14; ++k) {
    EXPECT_EQ(g.TargetFlash(k).Strength, target[k]) << k;
    EXPECT_EQ(g.ScreenFlash(k).Strength, screen[k]) << k;
  }
  EXPECT_EQ(g.TargetFlash(0), (TAnimationFlash{31, 20, 4, 31}));
  // Four frames have fourteen entries; outside them, no flash.
  EXPECT_EQ(g.ScreenFlash(14), TAnimationFlash{});
  EXPECT_EQ(g.ScreenFlash(-1), TAnimationFlash{});
  // Skip drops the flashes, so the same animation yields no target flash.
  g.SetAnimation(&w.anim, gamegfx::TAnimationFlashes::Skip);
  EXPECT_EQ(g.TargetFlash(0), TAnimationFlash{});
}

TEST(AnimationGraphic, TimingsOnNoFrameOfTheAnimationFlashNothing) {
  SparkWorld w(3);
  // Frame 0 would write before the table, a frame past the end past it.
  AddTiming(w.anim, 0, 1, 31);
  AddTiming(w.anim, 4, 2, 31);
  AddTiming(w.anim, 2147483647, 2, 31);
  AddTiming(w.anim, -5, 1, 31);
  AddTiming(w.anim, 3, 2, 1000);  // strength beyond 31 counts as 31
  TLcfAnimationGraphic g;
  g.SetAnimation(&w.anim);
  for (int k = 0; k < 13; ++k) {
    EXPECT_EQ(g.TargetFlash(k).Strength, 0) << k;
    // Only the frame-3 timing lands; capped at 31, it gives 31, 31, 25, 20, 15, 10 at entries 2 to
    // 7.
    EXPECT_EQ(g.ScreenFlash(k).Strength, k >= 2 && k <= 7 ? std::min(31, 31 * (9 - k) / 6) : 0) << k;
  }
  EXPECT_EQ(g.TimedLength(), 3);
}

TEST(AnimationGraphic, FrameSoundsAndTimedLength) {
  SparkWorld w(3);
  AddTiming(w.anim, 2, 0, 0).Sound.Name = "Bell";
  AddTiming(w.anim, 2, 0, 0).Sound.Name = "(OFF)";
  AddTiming(w.anim, 30, 0, 0).Sound.Name = "Late";
  TLcfAnimationGraphic g;
  g.SetAnimation(&w.anim);
  std::vector<std::string> heard;
  auto play = [&](const data::TLcfSound& s) { heard.push_back(s.Name); };
  // Index 0 has no timing; index 1 is frame 2, where "Bell" is passed on but the "(OFF)" timing
  // reaches no call.
  g.PlayFrameSounds(0, play);
  EXPECT_TRUE(heard.empty());
  g.PlayFrameSounds(1, play);
  EXPECT_EQ(heard, std::vector<std::string>{"Bell"});
  EXPECT_EQ(g.TimedLength(), 20);
  TLcfAnimationGraphic none;
  // With no animation set, the length is 0.
  EXPECT_EQ(none.TimedLength(), 0);
}

TEST(AnimationGraphic, FrameWithZoomToneAndTranslucentCells) {
  SparkWorld w(1);
  data::TLcfAnimationCellItem& big = AddCell(w.anim, 1, 7, 70, -10);
  big.Zoom = 150;
  big.Red = 40;
  big.Saturation = 0;
  data::TLcfAnimationCellItem& small = AddCell(w.anim, 1, 9, -60, 40);
  small.Zoom = 50;
  small.Transparency = 50;
  data::TLcfAnimationCellItem& hidden = AddCell(w.anim, 1, 3, -60, -40);
  // Invisible, so it must not appear in the golden image.
  hidden.Visible = 0;
  AddCell(w.anim, 1, 10, 0, 60);  // past the picture: nothing
  AddTiming(w.anim, 1, 2, 16);
  TLcfAnimationGraphic g;
  g.SetAnimation(&w.anim);
  gfx::TLumenBoard board(320, 200);
  Checker(board);
  g.DrawAnimationFrame(board, 150, 100, 0);
  gfxtest::ExpectGolden(board, "gamegfx", "animation_frame");
}

TEST(AnimationGraphic, UnscaledCellLandsAtItsOffsetAndFullTransparencyDrawsNothing) {
  SparkWorld w(1);
  w.anim.Frames.Obtain(1).Cells.Items(0)->X = 7;
  w.anim.Frames.Obtain(1).Cells.Items(0)->Y = -3;
  TLcfAnimationGraphic g;
  g.SetAnimation(&w.anim);
  gfx::TLumenBoard board(200, 200);
  g.DrawAnimationFrame(board, 100, 100, 0);
  // Pattern 0's mark starts at (4, 4) of the cell: the cell's top-left is (100 + 7 − 48, 100 − 3 − 48).
  const gfx::TLumenSheet& sheet = g.Sheet();
  // The expected colour is taken from the sheet's own display palette at pattern 0's mark.
  const uint16_t mark = sheet.DisplayPalette()[sheet.Row(4)[4]];
  EXPECT_EQ(board.Row(49 + 4)[59 + 4], mark);
  // One row above the mark the cell holds index 0, and the empty board keeps 0 there.
  EXPECT_EQ(board.Row(49 + 3)[59 + 4], 0);
  // Frames the animation does not have draw nothing.
  gfx::TLumenBoard other(200, 200);
  // A one-frame animation has no frame 1 or −1.
  g.DrawAnimationFrame(other, 100, 100, 1);
  g.DrawAnimationFrame(other, 100, 100, -1);
  w.anim.Frames.Obtain(1).Cells.Items(0)->Transparency = 100;
  g.DrawAnimationFrame(other, 100, 100, 0);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(other.Row(y)[x], 0) << x << "," << y;
}

TEST(AnimationGraphic, MissingPictureRaisesAndNoPictureIsSoundsAndFlashesOnly) {
  gfxtest::TGameFolder folder;
  data::TLcfAnimationItem anim(1);
  anim.PictureName = "Nowhere";
  anim.Frames.Clear();
  AddCell(anim, 1, 0, 0, 0);
  TLcfAnimationGraphic g;
  EXPECT_ANY_THROW(g.SetAnimation(&anim));
  // The failed load leaves the sheet empty.
  EXPECT_EQ(g.Sheet().Width(), 0);

  // Without a picture name the animation is sounds and flashes only.
  anim.PictureName.clear();
  AddTiming(anim, 1, 1, 20);
  EXPECT_NO_THROW(g.SetAnimation(&anim));
  EXPECT_EQ(g.Sheet().Width(), 0);
  EXPECT_EQ(g.FrameCount(), 1);
}

struct FakeTarget : gamegfx::TAnimationTarget {
  bool Present = true;
  std::vector<int> Flashes;
  int Position = -1;
  bool AnimationPoint(int position, int& x, int& y) const override {
    // Records the position asked for; the cast is needed because the override is const.
    const_cast<FakeTarget*>(this)->Position = position;
    x = 60;
    y = 50;
    return Present;
  }
  void AnimationFlash(const TAnimationFlash& flash) override { Flashes.push_back(flash.Strength); }
};

TEST(AnimationPlayer, TwoGameFramesPerFrameWithFlashesAndSoundsThenFinished) {
  SparkWorld w(3);
  AddTiming(w.anim, 1, 1, 30);
  AddTiming(w.anim, 2, 2, 12).Sound.Name = "Bell";
  FakeTarget target;
  TAnimationPlayer player;
  std::vector<int> screen;
  std::vector<std::string> sounds;
  TAnimationPlayer::TOutlets out{[&](const data::TLcfSound& s) { sounds.push_back(s.Name); },
                                 [&](const TAnimationFlash& f) { screen.push_back(f.Strength); }};
  player.Start(w.anim, &target);
  EXPECT_FALSE(player.Finished());
  int updates = 0;
  while (!player.Finished() && updates < 100) {
    player.Update(out);
    ++updates;
  }
  // Three frames last six game frames: counts 1-5 show frames 0, 1, 1, 2, 2; the sixth ends it.
  EXPECT_EQ(updates, 6);
  // The player reads the flash table at the frame it shows: entries 0, 1, 1, 2, 2 of the target
  // table for 30 on frame 1 are 31, 30, 30, 25, 25.
  EXPECT_EQ(target.Flashes, (std::vector<int>{31, 30, 30, 25, 25}));
  EXPECT_EQ(screen, (std::vector<int>{0, 14, 14, 12, 12}));
  EXPECT_EQ(sounds, std::vector<std::string>{"Bell"});
}

TEST(AnimationPlayer, DrawsOnTheTargetsPointOrNothingWhenTheTargetIsGone) {
  SparkWorld w(1);
  w.anim.Position = 1;
  FakeTarget target;
  TAnimationPlayer player;
  player.Start(w.anim, &target);
  gfx::TLumenBoard a(200, 200), b(200, 200);
  player.Draw(a, 3);
  player.DrawAt(b, 63, 50);
  EXPECT_EQ(target.Position, 1);
  // The target answers (60, 50), so Draw with 3 lands where DrawAt puts (63, 50), and the two
  // boards match.
  EXPECT_EQ(a.Pixels()[size_t(200 * 6 + 19)], b.Pixels()[size_t(200 * 6 + 19)]);
  EXPECT_TRUE(std::equal(a.Pixels(), a.Pixels() + 200 * 200, b.Pixels()));
  target.Present = false;
  gfx::TLumenBoard c(200, 200);
  player.Draw(c);
  // With the target absent, nothing is drawn.
  EXPECT_TRUE(std::all_of(c.Pixels(), c.Pixels() + 200 * 200, [](uint16_t p) { return p == 0; }));
  // A target that goes away stops the animation.
  player.ForgetTarget(&target);
  EXPECT_TRUE(player.Finished());
}

}  // namespace
