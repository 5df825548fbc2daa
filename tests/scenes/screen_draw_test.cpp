// What the screen effects and pictures look like: the tone against the
// colour-control rules, a flash and a shake on chosen frames, rain and snow
// from a fixed seed, and pictures zoomed, turned and rippled.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "gamegfx/gamegfx_fixtures.h"
#include "platform/random.h"
#include "state/picture.h"
#include "state/screen.h"
#include "state/state_world.h"

namespace {

using testsupport::StateWorld;

/// 64 colours in an 8 × 8 grid of 5-pixel squares; index 0 black.
gfx::TLumenBitmap Swatches() {
  gfx::TLumenBitmap b;
  b.Reset(8, 40, 40, "swatches");
  // Entry i gets red (i % 4) * 80, green ((i / 4) % 4) * 80 and blue (i / 16) * 80 + 15. For
  // example, i = 21 gives 80, 80, 95. Entry 0 keeps the reset colour.
  for (int i = 1; i < 64; ++i)
    b.Palette()[size_t(i)] = {uint8_t((i % 4) * 80), uint8_t(((i / 4) % 4) * 80), uint8_t((i / 16) * 80 + 15)};
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) b.Row(y)[x] = uint8_t((y / 5) * 8 + x / 5);
  return b;
}

/// A 64 × 48 card: a frame, a diagonal, and a notch at the top left, so turns and mirrors show.
gfx::TLumenBitmap Card() {
  gfx::TLumenBitmap b;
  b.Reset(8, 64, 48, "card");
  gfxtest::TPaletteBuilder P(b);
  const uint8_t face = P(230, 200, 90), edge = P(120, 40, 40), line = P(30, 60, 160), notch = P(20, 150, 60);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      // Later tests override earlier ones: edge, then diagonal, then notch, then hole.
      uint8_t c = face;
      if (x < 3 || y < 3 || x > 60 || y > 44) c = edge;
      // Pixels where |3x - 4y| < 4 form the diagonal from (0, 0) toward (64, 48); (4, 3) gives 0
      // and lies on it.
      if (std::abs(x * 3 - y * 4) < 4) c = line;
      if (x >= 6 && x < 18 && y >= 6 && y < 14) c = notch;
      // Index 0 inside radius 6 of (44, 30), left see-through when the picture uses its
      // transparent colour.
      if ((x - 44) * (x - 44) + (y - 30) * (y - 30) < 36) c = 0;  // a see-through hole
      b.Row(y)[x] = c;
    }
  return b;
}

// A 10-pixel checker of two 16-bit colours, so see-through and half-transparent parts are visible.
void Gray(gfx::TLumenBoard& board) {
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x) board.Row(y)[x] = ((x / 10 + y / 10) % 2) ? 0x4208 : 0x6B4D;
}

/// The display colour of one palette entry under a screen tone and flash, worked out by hand
/// from the colour-control rules (own colour control neutral, brightness 100).
uint16_t ToneByHand(gfx::TPaletteEntry e, int lr, int lg, int lb, int ls, int fr, int fg, int fb, int fs) {
  // Channels are reduced to 5 bits for red and blue (0 to 31) and 6 bits for green (0 to 63),
  // matching the packing at the end.
  int r = e.Red / 8, g = e.Green / 4, b = e.Blue / 8;
  if (ls < 100) {
    // Below 100 the colour is blended toward the gray y, weighted 3, 3 and 1 out of 10. Green's
    // gray is doubled to match its wider range.
    const int y = (3 * r + 3 * g + b) / 10;
    r = (y * (100 - ls) + ls * r) / 100;
    g = ((100 - ls) * 2 * y + ls * g) / 100;
    b = (y * (100 - ls) + ls * b) / 100;
  } else if (ls > 100) {
    // Above 100 the colour is pushed away from gray and clamped to each channel's range. For
    // example, ls = 180 gives h = 20 and l = 80.
    const int y = (3 * r + 3 * g + b) / 10, h = 200 - ls, l = ls - 100;
    r = std::clamp((h * r + l * (3 * r - 2 * y)) / 100, 0, 31);
    g = std::clamp((h * g + l * (3 * g - 4 * y)) / 100, 0, 63);
    b = std::clamp((h * b + l * (3 * b - 2 * y)) / 100, 0, 31);
  }
  // Above 100 a channel moves toward its top by (l - 100) percent; otherwise it is scaled down.
  // For example, c = 20 at l = 150 with top 31 gives 20 + 50 * 11 / 100 = 25, and c = 20 at l = 40
  // gives 8.
  auto level = [](int c, int l, int top) { return l > 100 ? c + (l - 100) * (top - c) / 100 : l * c / 100; };
  r = level(r, lr, 31);
  g = level(g, lg, 63);
  b = level(b, lb, 31);
  // The flash is mixed in with strength fs out of 32, and green's flash value is doubled for its
  // 6-bit range.
  if (fs > 0) {
    r = (fs * fr + (32 - fs) * r) / 32;
    g = (fs * 2 * fg + (32 - fs) * g) / 32;
    b = (fs * fb + (32 - fs) * b) / 32;
  }
  // The result is packed as 5-6-5; for example, r = 31, g = 63, b = 31 packs to 65535.
  return uint16_t(r * 2048 + g * 32 + b);
}

TEST(ScreenDraw, ToneAtSeveralValuesFollowsTheColourRules) {
  StateWorld w;
  TLcfgScreen& s = *state::Screen();
  const gfx::TLumenBitmap swatches = Swatches();
  gfx::TLumenSheet sheet;
  sheet.SetAutoSize(true);
  sheet.CopyFromBitmap(swatches, 0, 0);
  struct Tone {
    int r, g, b, s;
  };
  const Tone tones[] = {{100, 100, 100, 100}, {150, 80, 40, 100}, {100, 100, 100, 0},   {0, 0, 0, 100},
                        {100, 100, 100, 180}, {60, 60, 110, 50},  {200, 200, 200, 100}, {120, 100, 90, 130}};
  gfx::TLumenBoard board(4 * 44 + 4, 2 * 44 + 4);
  int k = 0;
  for (const Tone& t : tones) {
    // Half of them reached by a tone change over frames.
    if (k % 2) {
      s.SetTone(t.r, t.g, t.b, t.s, 7);
      // Seven updates over a seven-frame change must land exactly on the tone set at once, since
      // both are checked against the same hand result.
      for (int f = 0; f < 7; ++f) s.UpdateScreen();
    } else {
      s.SetTone(t.r, t.g, t.b, t.s, 0);
    }
    s.ApplyScreenTone(sheet);
    // Entry 0 is skipped; the swatches leave it black.
    for (int i = 1; i < 64; ++i)
      ASSERT_EQ(sheet.DisplayPalette()[size_t(i)],
                ToneByHand(swatches.Palette()[size_t(i)], t.r, t.g, t.b, t.s, 0, 0, 0, 0))
          << "tone " << k << " entry " << i;
    // The tones fill a 4 × 2 grid of 44-pixel cells inside a 4-pixel margin.
    board.DrawSheet(4 + 44 * (k % 4), 4 + 44 * (k / 4), sheet, sheet.BoundsRect());
    ++k;
  }
  gfxtest::ExpectGolden(board, "scenes", "screen_tones");
}

TEST(ScreenDraw, FlashAndShakeOnChosenFrames) {
  StateWorld w;
  testsupport::WriteFile(w.game.path() / "Picture" / "Card.bmp", [] {
    auto bytes = gfx::EncodeBmp(Card());
    return std::string(bytes.begin(), bytes.end());
  }());
  TLcfgScreen& s = *state::Screen();
  TLcfgPictureItem& p = state::Pictures()->Picture(1);
  TPictureValues v;
  v.X = 40;
  v.Y = 30;
  v.UseTransparentColor = true;
  p.ShowPicture("Card", v);
  s.SetFlash(31, 31, 0, 31, 20);
  s.SetShake(6, 6, 30);
  gfx::TLumenBoard board(4 * 80, 2 * 60);
  Gray(board);
  // The loop updates the screen up to each listed frame before drawing. By frame 30 the shake
  // offset and the flash level are both checked to be back at 0.
  const int shown[] = {1, 4, 8, 12, 16, 20, 25, 30};
  int frame = 0, k = 0;
  std::vector<int> offsets;
  for (int wanted : shown) {
    while (frame < wanted) {
      s.UpdateScreen();
      ++frame;
    }
    gfx::TLumenBoard cell(80, 60);
    Gray(cell);
    p.DrawPicture(cell, &s);
    board.CopyBoard(80 * (k % 4), 60 * (k / 4), cell, cell.BoundsRect());
    offsets.push_back(s.ShakeX);
    ++k;
  }
  EXPECT_EQ(offsets.back(), 0);
  EXPECT_EQ(s.FlashLevel(), 0);
  gfxtest::ExpectGolden(board, "scenes", "screen_flash_shake");
}

TEST(ScreenDraw, RainAndSnowFromAFixedSeed) {
  for (int kind : {TLcfgScreen::WeatherRain, TLcfgScreen::WeatherSnow}) {
    StateWorld w;
    // A fixed seed makes the weather the same on every run, so it can match the golden image.
    platform::Random().Seed(99);
    TLcfgScreen& s = *state::Screen();
    s.SetWeather(kind, 1);
    // Scroll takes sixteenths of a pixel here, as the later test's 37-pixel move with 16 * 37
    // shows.
    s.Scroll(16 * 37, 16 * 11);
    for (int f = 0; f < 45; ++f) s.UpdateScreen();
    gfx::TLumenBoard board(320, 240);
    Gray(board);
    s.DrawWeather(board);
    gfxtest::ExpectGolden(board, "scenes", kind == TLcfgScreen::WeatherRain ? "weather_rain" : "weather_snow");
  }
}

TEST(ScreenDraw, PicturesZoomedTurnedAndRippledWithTheTopOneLast) {
  StateWorld w;
  testsupport::WriteFile(w.game.path() / "Picture" / "Card.bmp", [] {
    auto bytes = gfx::EncodeBmp(Card());
    return std::string(bytes.begin(), bytes.end());
  }());
  TLcfgPicture& list = *state::Pictures();
  auto show = [&](int id, double x, double y, int zoom, int transparency, int effect, int power, int red) {
    TPictureValues v;
    v.X = x;
    v.Y = y;
    v.Magnification = zoom;
    v.Transparency = transparency;
    v.UseTransparentColor = true;
    v.Effect = effect;
    v.Power = power;
    v.Red = red;
    list.Picture(id).ShowPicture("Card", v);
  };
  show(1, 50, 40, 100, 0, 0, 0, 100);
  show(2, 150, 45, 150, 0, 0, 0, 160);   // zoomed and redder
  show(3, 260, 45, 60, 50, 0, 0, 100);   // smaller, half see-through
  show(4, 60, 140, 100, 0, 1, 8, 100);   // turning
  show(5, 170, 140, 120, 0, 2, 5, 100);  // rippling
  // Picture 20 has the highest id and is drawn last, so it lies over picture 1.
  show(20, 80, 60, 100, 0, 0, 0, 50);    // drawn last, over picture 1
  for (int f = 0; f < 6; ++f) list.UpdateAll();
  gfx::TLumenBoard board(320, 200);
  Gray(board);
  list.DrawAll(board, state::Screen());
  gfxtest::ExpectGolden(board, "scenes", "pictures");
  // Transparency 50 draws at opacity 128.
  EXPECT_EQ(list.Picture(3).Sheet().Opacity(), 128);
}

}  // namespace

namespace {

TEST(ScreenDraw, WeatherAndPicturesOnTheMapStayOnTheirSpotWhenTheViewMoves) {
  // The view moves 37 pixels right and 11 down: whatever is fixed to the map
  // moves 37 pixels left and 11 up on the screen, like the ground.
  constexpr int kRight = 37, kDown = 11;
  auto uniform = [](gfx::TLumenBoard& board) {
    for (int y = 0; y < board.Height(); ++y)
      for (int x = 0; x < board.Width(); ++x) board.Row(y)[x] = 0x4208;
  };
  struct Case {
    const char* name;
    std::function<void(TLcfgScreen&, TLcfgPicture&)> setUp;
  };
  const Case cases[] = {
      {"rain", [](TLcfgScreen& s, TLcfgPicture&) { s.SetWeather(TLcfgScreen::WeatherRain, 2); }},
      {"snow", [](TLcfgScreen& s, TLcfgPicture&) { s.SetWeather(TLcfgScreen::WeatherSnow, 2); }},
      {"picture on the map",
       [](TLcfgScreen&, TLcfgPicture& pictures) {
         TPictureValues v;
         v.X = 200;
         v.Y = 150;
         v.MovesWithMap = true;
         pictures.Picture(1).ShowPicture("Card", v);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateWorld w;
    testsupport::WriteFile(w.game.path() / "Picture" / "Card.bmp", [] {
      auto bytes = gfx::EncodeBmp(Card());
      return std::string(bytes.begin(), bytes.end());
    }());
    // The weather is reseeded for each case, so the before and after draws use the same flakes and
    // drops.
    platform::Random().Seed(7);
    TLcfgScreen& s = *state::Screen();
    TLcfgPicture& pictures = *state::Pictures();
    c.setUp(s, pictures);
    for (int f = 0; f < 30; ++f) s.UpdateScreen();
    auto draw = [&] {
      gfx::TLumenBoard board(320, 240);
      uniform(board);
      s.DrawWeather(board);
      pictures.Picture(1).DrawPicture(board, &s);
      return board;
    };
    const gfx::TLumenBoard before = draw();
    s.Scroll(16 * kRight, 16 * kDown);
    // The screen and the pictures are scrolled by the same amount, so anything tied to the map
    // should shift 37 left and 11 up.
    pictures.Scroll(16 * kRight, 16 * kDown);
    const gfx::TLumenBoard after = draw();
    int marked = 0;
    // Only the overlap is compared: after at (x, y) must equal before at (x + 37, y + 11).
    for (int y = 0; y + kDown < 240; ++y)
      for (int x = 0; x + kRight < 320; ++x) {
        ASSERT_EQ(after.Row(y)[x], before.Row(y + kDown)[x + kRight]) << x << "," << y;
        marked += after.Row(y)[x] != 0x4208;
      }
    // Counting non-background pixels keeps an empty draw from passing, since two blank boards
    // would also match.
    EXPECT_GT(marked, 200);
  }
}

}  // namespace
