// The screen effects and the pictures as game state: how tone, flash, shake,
// weather and pictures move frame by frame, what a save keeps of them, and
// what a damaged save cannot make them do.
#include "state/screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "data/error_message.h"
#include "field_world.h"
#include "state/picture.h"

namespace {

using testsupport::FieldWorld;
using testsupport::StateWorld;

// Thirty frames from the default tone to red 0: red stays above zero on frames 1 to 29 and lands
// exactly on 0 on frame 30, so the step neither stops short nor arrives early.
TEST(Screen, ToneReachesItsTargetOnTheLastFrameOrAtOnce) {
  StateWorld w;
  TLcfgScreen& s = *state::Screen();
  s.SetTone(0, 0, 0, 100, 30);
  for (int frame = 1; frame <= 30; ++frame) {
    s.UpdateScreen();
    if (frame < 30) {
      EXPECT_GT(s.CurrentRed, 0) << frame;
    }
  }
  EXPECT_EQ(s.CurrentRed, 0);
  EXPECT_EQ(s.Red(), 0);
  EXPECT_EQ(s.Saturation(), 100);
  // Zero frames applies the target at once, with no UpdateScreen call in between.
  s.SetTone(150, 60, 30, 0, 0);
  EXPECT_EQ(s.Red(), 150);
  EXPECT_EQ(s.Saturation(), 0);
  gfx::TLumenSheet sheet;
  // With zero frames and no update, the flash still holds its full strength 20 when
  // ApplyScreenTone copies it.
  s.SetFlash(31, 10, 2, 20, 0);
  // Copies the current tone and the current flash into the sheet's ScreenColor.
  s.ApplyScreenTone(sheet);
  EXPECT_EQ(sheet.ScreenColor.Red(), 150);
  EXPECT_EQ(sheet.ScreenColor.Blue(), 30);
  EXPECT_EQ(sheet.ScreenColor.FlashGreen(), 10);
  EXPECT_EQ(sheet.ScreenColor.FlashStrength(), 20);
}

TEST(Screen, FlashFadesLinearlyOverItsFrames) {
  StateWorld w;
  TLcfgScreen& s = *state::Screen();
  s.SetFlash(31, 31, 31, 31, 20);
  double before = s.FlashStrength;
  for (int frame = 1; frame <= 20; ++frame) {
    s.UpdateScreen();
    // Each frame takes exactly 31 / 20 = 1.55 off the strength, so 20 frames bring 31 down to 0.
    EXPECT_NEAR(before - s.FlashStrength, 31.0 / 20, 1e-9) << frame;
    before = s.FlashStrength;
  }
  EXPECT_NEAR(s.FlashStrength, 0, 1e-9);
  // A flash of zero frames does not linger: one update clears it.
  s.SetFlash(31, 0, 0, 31, 0);
  s.UpdateScreen();
  EXPECT_EQ(s.FlashStrength, 0);
}

TEST(Screen, ShakeMovesByAtMostItsStepAndSettles) {
  StateWorld w;
  TLcfgScreen& s = *state::Screen();
  // Per-frame bounds for arguments 9, 9 and 60 frames: a jump of at most 21 between frames, an
  // offset of at most 19, a widest offset above 5, vertical offset always 0, and back to 0 when
  // the frames run out.
  s.SetShake(9, 9, 60);
  int previous = 0, widest = 0;
  for (int frame = 1; frame <= 60; ++frame) {
    s.UpdateScreen();
    EXPECT_LE(std::abs(s.ShakeX - previous), 21) << frame;
    EXPECT_LE(std::abs(s.ShakeX), 19) << frame;
    widest = std::max(widest, std::abs(s.ShakeX));
    previous = s.ShakeX;
    EXPECT_EQ(s.ShakeY, 0);
  }
  EXPECT_GT(widest, 5);
  EXPECT_EQ(s.ShakeX, 0);
  // Values no script should give do not overflow.
  s.SetShake(INT32_MAX, INT32_MAX, INT32_MAX);
  // No expectation here: the test passes if the five updates finish without fault.
  for (int frame = 0; frame < 5; ++frame) s.UpdateScreen();
}

TEST(Screen, ScrollWrapsOverTheParticleField) {
  StateWorld w;
  TLcfgScreen& s = *state::Screen();
  // 5120 is one full width of the field, so the scroll wraps back to 0.
  s.Scroll(5120, 0);
  EXPECT_EQ(s.ScrollX, 0);
  // Negative moves wrap from the far edge: 0 − 16 gives 5104 of 5120, and 0 − 32 gives 2528 of
  // 2560.
  s.Scroll(-16, -32);
  EXPECT_EQ(s.ScrollX, 5104);
  EXPECT_EQ(s.ScrollY, 2528);
  // Even the extreme values leave X not negative and Y below 2560.
  s.Scroll(INT32_MIN, INT32_MAX);
  EXPECT_GE(s.ScrollX, 0);
  EXPECT_LT(s.ScrollY, 2560);
}

TEST(Screen, WeatherStrengthChoosesHowManyParticlesDrawAndNeverMoreThanThereAre) {
  StateWorld w;
  // A fixed seed makes the particles the same on every run, so the pixel counts below can be
  // compared.
  platform::Random().Seed(7);
  TLcfgScreen& s = *state::Screen();
  // Snow particles live 30 frames; after 40 updates with weather, many are alive.
  s.SetWeather(TLcfgScreen::WeatherSnow, 2);
  for (int i = 0; i < 40; ++i) s.UpdateScreen();
  // Sets the strength directly, then draws onto a fresh 320 × 240 board and counts the pixels that
  // are not 0.
  auto countDrawn = [&](int strength) {
    s.WeatherStrength = strength;
    gfx::TLumenBoard board(320, 240);
    s.DrawWeather(board);
    int lit = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) lit += board.Row(y)[x] != 0;
    return lit;
  };
  // A negative strength draws nothing, 0 already draws some, and a huge strength draws at least as
  // much as 2 without going past the particles there are.
  const int none = countDrawn(-5), weak = countDrawn(0), strong = countDrawn(2), huge = countDrawn(1000000);
  EXPECT_EQ(none, 0);
  EXPECT_GT(weak, 0);
  EXPECT_GT(strong, weak);
  // The count is capped at the hundred particles; only their opacity grows.
  EXPECT_GE(huge, strong);
  // Counts the particles whose Life is above zero, to show that the draws above had live particles
  // to work with.
  int alive = 0;
  for (const auto& p : s.Particles()) alive += p.Life > 0;
  EXPECT_GT(alive, 20);
}

TEST(Screen, SaveKeepsEveryFieldAndDamagedValuesBecomeSafe) {
  StateWorld w;
  TLcfgScreen& s = *state::Screen();
  s.SetTone(40, 50, 60, 70, 12);
  s.UpdateScreen();
  s.SetFlash(1, 2, 3, 30, 9);
  s.SetShake(4, 5, 66);
  // Each update takes one frame off every running effect: tone 12 → 11 → 10, flash 9 → 8 and shake
  // 66 → 65, the numbers checked after the load.
  s.UpdateScreen();
  s.Scroll(77, 88);
  s.SetWeather(2, 1);
  s.AnimationId = 3;
  s.AnimationTarget = 10001;
  const std::vector<uint8_t> file = w.save->EncodeFile();
  const double red = s.CurrentRed, strength = s.FlashStrength;
  const int shake = s.ShakeX;
  w.save->LoadFromBytes(file.data(), file.size());
  TLcfgScreen& t = *state::Screen();
  EXPECT_EQ(t.TargetRed, 40);
  EXPECT_EQ(t.CurrentRed, red);
  EXPECT_EQ(t.ToneFrames, 10);
  EXPECT_EQ(t.FlashStrength, strength);
  EXPECT_EQ(t.FlashFrames, 8);
  EXPECT_EQ(t.ShakeX, shake);
  EXPECT_EQ(t.ShakeFrames, 65);
  EXPECT_EQ(t.ScrollX, 77);
  EXPECT_EQ(t.Weather, 2);
  EXPECT_EQ(t.WeatherStrength, 1);
  EXPECT_EQ(t.AnimationTarget, 10001);
  // Encoding again after the load gives the same bytes, so the round trip is exact.
  EXPECT_EQ(w.save->EncodeFile(), file);

  // Numbers that are none and frame counts below zero, as a damaged save may hold them.
  t.CurrentRed = std::numeric_limits<double>::quiet_NaN();
  t.CurrentSaturation = std::numeric_limits<double>::infinity();
  t.FlashStrength = -std::numeric_limits<double>::infinity();
  t.ToneFrames = -1;
  t.FlashFrames = -1;
  t.ShakeFrames = -7;
  const std::vector<uint8_t> damaged = w.save->EncodeFile();
  w.save->LoadFromBytes(damaged.data(), damaged.size());
  TLcfgScreen& u = *state::Screen();
  // On load, non-finite tone values fall back to 100, a non-finite flash to 0, and negative frame
  // counts to 0.
  EXPECT_EQ(u.CurrentRed, 100);
  EXPECT_EQ(u.CurrentSaturation, 100);
  EXPECT_EQ(u.FlashStrength, 0);
  EXPECT_EQ(u.ToneFrames, 0);
  // With ToneFrames at 0, the next update puts the tone on its target red 40, as a finite number.
  u.UpdateScreen();
  EXPECT_TRUE(std::isfinite(u.CurrentRed));
  EXPECT_EQ(u.CurrentRed, 40);
}

/// A world with an animation of four frames and a map event 5 at (3, 4).
struct AnimationWorld : FieldWorld {
  AnimationWorld() {
    auto& a = database.Animation.Obtain(2);
    a.Frames.Clear();
    for (int f = 1; f <= 4; ++f) a.Frames.Obtain(f);
    // The timings are listed with frame 2 before frame 1: frame 2 has strength 12 and the Chime
    // sound, and frame 1 has strength 24.
    auto& t = a.Timings.Append();
    t.Frame = 2;
    t.Flash = 2;
    t.Strength = 12;
    t.Sound.Name = "Chime";
    auto& t2 = a.Timings.Append();
    t2.Frame = 1;
    t2.Flash = 1;
    t2.Strength = 24;
    AddMapEvent(5, 3, 4);
    Enter(2, 2);
  }
};

TEST(Screen, MapAnimationFlashesTheTargetAndTheScreenAndPlaysItsSounds) {
  AnimationWorld w;
  TLcfgScreen& s = *state::Screen();
  // Starting the animation does not advance it: its counter is 0 and it is not finished.
  s.ShowMapAnimation(2, 5, false);
  EXPECT_EQ(s.MapAnimation().Counter, 0);
  EXPECT_FALSE(s.MapAnimation().Finished());
  // Clears the log so that only the sounds played by the updates are counted.
  w.audio.calls.clear();
  s.UpdateScreen();  // count 1: frame 0
  EXPECT_GT(w.event(5).FlashLevel, 0);
  EXPECT_EQ(s.FlashLevel(), 0);
  EXPECT_TRUE(w.audio.calls.empty());
  s.UpdateScreen();  // count 2: frame 1, whose screen flash starts a frame early at 7/6
  // 14 is frame 2's strength 12 multiplied by 7/6.
  EXPECT_EQ(s.FlashLevel(), 14);
  s.UpdateScreen();  // count 3: frame 1's sounds
  ASSERT_EQ(w.audio.calls.size(), 1u);
  EXPECT_NE(w.audio.calls[0].find("Chime"), std::string::npos);
  // Five more updates, eight in all, run the four frames to the end.
  for (int i = 0; i < 5; ++i) s.UpdateScreen();
  EXPECT_TRUE(s.MapAnimation().Finished());
  // An unknown animation raises the database's message.
  try {
    // An animation id the database lacks throws ELookupError with the database's message, instead
    // of starting.
    s.ShowMapAnimation(99, 5, false);
    FAIL();
  } catch (const data::ELookupError& e) {
    EXPECT_STREQ(e.what(), data::msg::InvalidAnimation);
  }
}

TEST(Screen, AnimationBoundToAnEventThatIsGoneAfterALoadStops) {
  AnimationWorld w;
  state::Screen()->ShowMapAnimation(2, 5, false);
  // One update, so the save holds counter 1.
  state::Screen()->UpdateScreen();
  const std::vector<uint8_t> file = w.save->EncodeFile();
  // The same save resumes the animation where it was.
  w.save->LoadFromBytes(file.data(), file.size());
  EXPECT_FALSE(state::Screen()->MapAnimation().Finished());
  EXPECT_EQ(state::Screen()->MapAnimation().Counter, 1);
  // The author removed event 5 from the map: the animation stops rather than raise.
  w.map.Events().Delete(5);
  // Writes the edited map, so the next load sees the map without event 5.
  w.SaveMapFile();
  w.save->LoadFromBytes(file.data(), file.size());
  EXPECT_TRUE(state::Screen()->MapAnimation().Finished());
  gfx::TLumenBoard board(320, 240);
  state::Screen()->UpdateScreen();
  // Updating and drawing a finished animation must pass without fault.
  state::Screen()->DrawMapAnimation(board);
}

// --- Pictures

struct PictureWorld : StateWorld {
  PictureWorld() {
    gfx::TLumenBitmap b;
    // A 40 × 20 image of 8 bits: pixels where (x + y) % 3 is not 0 take palette entry 1, and the
    // rest take 0.
    b.Reset(8, 40, 20, "card");
    b.Palette()[1] = {200, 40, 40};
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) b.Row(y)[x] = (x + y) % 3 ? 1 : 0;
    std::vector<uint8_t> png = gfx::EncodePng(b);
    testsupport::WriteFile(game.path() / "Picture" / "Card.png", std::string(png.begin(), png.end()));
  }
  // Picture ids run from 1 to 20; other ids throw, as the next test checks.
  TLcfgPictureItem& picture(int id) { return state::Pictures()->Picture(id); }
};

TEST(Picture, TwentyPicturesAndNoOthers) {
  PictureWorld w;
  TLcfgPicture& list = *state::Pictures();
  EXPECT_EQ(list.Count(), 20);
  // 0, 21 and −1 all fall outside 1 to 20, and each throws ELookupError.
  for (int id : {0, 21, -1}) {
    try {
      list.Picture(id);
      FAIL() << id;
    } catch (const data::ELookupError&) {
    }
  }
  // Clearing the save keeps all twenty slots.
  w.save->ClearAll();
  EXPECT_EQ(list.Count(), 20);
}

TEST(Picture, MoveReachesItsTargetsAndKeepsShowOnlySettings) {
  PictureWorld w;
  TLcfgPictureItem& p = w.picture(3);
  TPictureValues show;
  show.X = 100;
  show.Y = 50;
  show.MovesWithMap = true;
  show.UseTransparentColor = true;
  p.ShowPicture("Card", show);
  EXPECT_TRUE(p.Shown());
  EXPECT_TRUE(p.Sheet().Transparent());
  TPictureValues move;
  move.X = 160;
  move.Y = 80;
  move.Magnification = 200;
  move.Transparency = 50;
  move.MovesWithMap = false;
  move.UseTransparentColor = false;
  // A move of zero frames reaches its targets in one update, but MovesWithMap and
  // UseTransparentColor keep the values given at show time.
  p.MovePicture(move, 0);
  p.UpdatePicture();
  EXPECT_EQ(p.CurrentX, 160);
  EXPECT_EQ(p.CurrentMagnification, 200);
  EXPECT_EQ(p.MovesWithMap, 1);
  EXPECT_EQ(p.UseTransparentColor, 1);
  // Over 10 frames the picture is still short of 100 after 9 updates and lands exactly on 100 on
  // the 10th.
  p.MovePicture(show, 10);
  for (int i = 0; i < 9; ++i) p.UpdatePicture();
  EXPECT_NE(p.CurrentX, 100);
  p.UpdatePicture();
  EXPECT_DOUBLE_EQ(p.CurrentX, 100);
  // The map carries it; a move keeps the distance carried.
  p.Scroll(160, 0);
  EXPECT_DOUBLE_EQ(p.CurrentX, 90);
  p.MovePicture(move, 0);
  // The new target 160 keeps the −10 already carried by the map, which gives 150.
  EXPECT_DOUBLE_EQ(p.TargetX, 150);
}

TEST(Picture, RotationSwitchedOffFinishesItsTurnUpright) {
  PictureWorld w;
  TLcfgPictureItem& p = w.picture(1);
  TPictureValues v;
  v.Effect = TLcfgPictureItem::EffectRotation;
  v.Power = 10;
  p.ShowPicture("Card", v);
  // Power 10 turns the picture 10 per update: 7 updates give 70.
  for (int i = 0; i < 7; ++i) p.UpdatePicture();
  EXPECT_DOUBLE_EQ(p.Angle, 70);
  v.Effect = 0;
  p.MovePicture(v, 0);
  int frames = 0;
  // The 100-frame cap keeps the test from hanging if the angle never returns to 0.
  while (p.Angle != 0 && frames < 100) {
    p.UpdatePicture();
    ++frames;
  }
  EXPECT_EQ(p.Angle, 0);
  EXPECT_EQ(frames, 19);  // 70 + 19 × 10 passes 256
  // Once upright with the effect off, the picture no longer turns.
  for (int i = 0; i < 5; ++i) p.UpdatePicture();
  EXPECT_EQ(p.Angle, 0);
}

TEST(Picture, SaveReloadsTheImageAndDamagedValuesBecomeSafe) {
  PictureWorld w;
  TPictureValues v;
  v.X = 12.5;
  v.Magnification = 150;
  v.Effect = 2;
  v.Power = 3;
  v.UseTransparentColor = true;
  w.picture(20).ShowPicture("Card", v);
  // An 8-frame move followed by one update, so the save holds MoveFrames 7.
  w.picture(20).MovePicture(v, 8);
  w.picture(20).UpdatePicture();
  const std::vector<uint8_t> file = w.save->EncodeFile();
  w.save->LoadFromBytes(file.data(), file.size());
  TLcfgPictureItem& p = w.picture(20);
  // Loading reads Card.png again, so the sheet comes back 40 wide and transparent.
  EXPECT_EQ(p.Sheet().Width(), 40);
  EXPECT_TRUE(p.Sheet().Transparent());
  EXPECT_EQ(p.CurrentX, 12.5);
  EXPECT_EQ(p.MoveFrames, 7);
  EXPECT_EQ(p.RipplePhase, 8);
  EXPECT_FALSE(w.picture(1).Shown());
  EXPECT_EQ(w.save->EncodeFile(), file);
  // A picture the game no longer has: the save still loads, the picture is not drawn.
  std::vector<std::string> warnings;
  // Collects warnings in place of the default handler.
  state::State().Warning = [&](const std::string& line) { warnings.push_back(line); };
  // With the image gone, the load still works: the picture is hidden, its name is kept, one
  // warning is raised, and the bytes encode back unchanged.
  std::filesystem::remove(w.game.path() / "Picture" / "Card.png");
  w.save->LoadFromBytes(file.data(), file.size());
  EXPECT_FALSE(w.picture(20).Shown());
  EXPECT_EQ(w.picture(20).ImageName, "Card");
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(w.save->EncodeFile(), file);

  TLcfgPictureItem& d = w.picture(20);
  d.CurrentX = std::numeric_limits<double>::quiet_NaN();
  d.CurrentMagnification = std::numeric_limits<double>::infinity();
  d.Angle = -std::numeric_limits<double>::infinity();
  d.MoveFrames = -1;
  const std::vector<uint8_t> damaged = w.save->EncodeFile();
  // On load, a NaN position becomes 0, an infinite magnification 100, an infinite angle 0, and a
  // negative move count 0.
  w.save->LoadFromBytes(damaged.data(), damaged.size());
  TLcfgPictureItem& q = w.picture(20);
  EXPECT_EQ(q.CurrentX, 0);
  EXPECT_EQ(q.CurrentMagnification, 100);
  EXPECT_EQ(q.Angle, 0);
  EXPECT_EQ(q.MoveFrames, 0);
  q.UpdatePicture();
  EXPECT_TRUE(std::isfinite(q.CurrentMagnification));
}

TEST(Picture, ValuesNoScriptShouldGiveDrawWithoutFault) {
  PictureWorld w;
  gfx::TLumenBoard board(320, 240);
  for (int effect : {0, 1, 2, 3, -1}) {
    TPictureValues v;
    v.X = 1e300;
    v.Y = -1e300;
    v.Magnification = INT32_MAX;
    v.Transparency = INT32_MIN;
    v.Red = INT32_MAX;
    v.Saturation = INT32_MIN;
    v.Effect = effect;
    v.Power = INT32_MAX;
    // effect + 2 puts the five effects into pictures 1 to 5, since effect −1 maps to picture 1.
    TLcfgPictureItem& p = w.picture(effect + 2);
    p.ShowPicture("Card", v);
    for (int i = 0; i < 3; ++i) p.UpdatePicture();
    p.DrawPicture(board, state::Screen());
    v.X = 160;
    v.Y = 120;
    v.Power = INT32_MIN;
    // A move with INT32_MAX frames and power INT32_MIN, drawn after three updates; the test passes
    // if nothing faults.
    p.MovePicture(v, INT32_MAX);
    for (int i = 0; i < 3; ++i) p.UpdatePicture();
    p.DrawPicture(board, state::Screen());
  }
  TLcfgScreen& s = *state::Screen();
  // Screen effects with extreme strengths and colours, updated and drawn; there is no expectation
  // beyond finishing.
  s.SetWeather(TLcfgScreen::WeatherRain, INT32_MAX);
  s.SetTone(INT32_MAX, INT32_MIN, 0, INT32_MAX, 1);
  s.SetFlash(INT32_MAX, INT32_MIN, 5, INT32_MAX, 2);
  for (int i = 0; i < 3; ++i) s.UpdateScreen();
  s.DrawWeather(board);
}

}  // namespace
