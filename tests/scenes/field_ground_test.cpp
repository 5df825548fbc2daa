// The ground kept between frames must draw exactly what drawing every chip afresh draws,
// whatever changed since the last frame: the view, the animation, the palette, the chips,
// the panorama, the shake or the rows behind a message window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "field_world.h"
#include "gamegfx/gamegfx_fixtures.h"
#include "state/character.h"
#include "state/globals.h"
#include "state/map_runtime.h"

namespace {

using gamegfx::TLcfTileLayers;

/// The field's parts with a screen tone, a flash and a shake on both axes.
struct ToneParts : testsupport::TPartsLog {
  int red = 100, green = 100, blue = 100, saturation = 100, flash = 0;
  int shakeY = 0;
  void ApplyScreenTone(gfx::TLumenSheet& sheet) override {
    sheet.ScreenColor.SetColor(red, green, blue, saturation, 31, 20, 0, flash, gfx::TRebuild::Yes);
  }
  void ShakeOffsets(int& x, int& y) const override {
    x = shakeX;
    y = shakeY;
  }
};

/// A 64 × 48 panorama of colour bands, every pixel different from its neighbours.
gfx::TLumenBitmap SkyBitmap(int shift) {
  gfx::TLumenBitmap b;
  b.Reset(8, 64, 48, "sky");
  for (int i = 0; i < 256; ++i) b.Palette()[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(200 - shift)};
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) b.Row(y)[x] = uint8_t((x + 3 * y + shift) & 0xFF);
  return b;
}

/// The fixture chipset with every colour turned, so that a change of picture shows.
gfx::TLumenBitmap OtherChipSet() {
  gfx::TLumenBitmap b = gfxtest::ChipSetBitmap();
  for (auto& c : b.Palette()) c = {c.Blue, c.Red, c.Green};
  return b;
}

struct GroundWorld : testsupport::FieldSceneWorld {
  ToneParts tone;

  explicit GroundWorld(int w, int h, uint8_t wrap) : FieldSceneWorld(w, h, wrap) {
    auto put = [&](const char* folder, const char* name, const gfx::TLumenBitmap& bitmap) {
      std::vector<uint8_t> bytes = gfx::EncodeBmp(bitmap);
      testsupport::WriteFile(game.path() / folder / (std::string(name) + ".bmp"),
                             std::string(bytes.begin(), bytes.end()));
    };
    put("ChipSet", "Chips", gfxtest::ChipSetBitmap());
    put("ChipSet", "Other", OtherChipSet());
    put("CharSet", "Chars", gfxtest::CharSetBitmap());
    put("Panorama", "Sky", SkyBitmap(0));
    put("Panorama", "Dusk", SkyBitmap(77));

    auto& chips = database.ChipSet.Obtain(1);
    chips.PictureName = "Chips";
    chips.Lower[size_t(data::TileTableIndex(5010))] = 0x1F;  // a lower star chip
    chips.Upper[5] = 0x1F;                                   // an upper star chip

    // Every kind of chip: water of all three kinds with edges, animated chips, auto-tiles,
    // plain chips that cover, that let the panorama through entirely or at a corner; upper
    // chips, some of them stars.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int n = x * 7 + y * 13;
        int lower;
        switch ((x / 3 + y / 2) % 6) {
          case 0:
            lower = 1000 * (n % 3) + 50 * (n % 16) + n % 50;
            break;
          case 1:
            lower = 3000 + 50 * (n % 3);
            break;
          case 2:
            lower = 4000 + 50 * (n % 12) + n % 50;
            break;
          case 3:
            lower = n % 4 == 0 ? 5010 : 5002 + n % 40;
            break;
          case 4:
            lower = 5000;
            break;
          default:
            lower = 5001;
            break;
        }
        map.Lower().SetCell(x, y, lower);
        map.Upper().SetCell(x, y, n % 5 == 0 ? 10005 : n % 3 == 0 ? 10001 + n % 20 : 10000);
      }
    map.PanoramaOn = 1;
    map.PanoramaName = "Sky";
    map.PanoramaLoopX = map.PanoramaLoopY = 1;
    Enter(w / 2, h / 2);
    scene.Parts = &tone;
    scene.MapLoaded();
    scene.LoadPanorama();
    party().CharSetName = "Chars";
  }

  /// The view moves by (dx, dy) in 1/16 pixel, and the panorama with it.
  void scroll(int dx, int dy) {
    runtime().ScrollX += dx;
    runtime().ScrollY += dy;
    scene.PanoramaScrolled(dx, dy);
  }
  std::vector<uint16_t> drawn(TLcfTileLayers::TMode mode) {
    scene.TileLayers.Mode = mode;
    scene.Draw();
    scene.TileLayers.Mode = TLcfTileLayers::TMode::Cached;
    return {draw.Board.Pixels(), draw.Board.Pixels() + 320 * 240};
  }
};

TEST(FieldGround, TheKeptGroundDrawsWhatDrawingEveryChipAfreshDraws) {
  struct Situation {
    const char* name;
    uint8_t wrap;  ///< 0: a map that ends; 3: one that loops both ways
    int frames;
    std::function<void(GroundWorld&, int frame)> step;
  };
  const Situation situations[] = {
      {"scrolling right and down", 0, 40, [](GroundWorld& w, int) { w.scroll(3 * 16, 16); }},
      {"scrolling up and left past the map's edge", 0, 60, [](GroundWorld& w, int) { w.scroll(-5 * 16, -4 * 16); }},
      {"scrolling by quarter pixels", 0, 40, [](GroundWorld& w, int f) { w.scroll(4 + f % 3, 4); }},
      {"water and animated chips", 0, 80, [](GroundWorld&, int) { state::GameSystem().FrameCount += 3; }},
      {"animating while scrolling", 0, 50,
       [](GroundWorld& w, int) {
         state::GameSystem().FrameCount += 5;
         w.scroll(-16 * 7, 16 * 2);
       }},
      {"a screen tone fading", 0, 20,
       [](GroundWorld& w, int f) {
         w.tone.red = 100 - 4 * f;
         w.tone.saturation = 100 + 3 * f;
       }},
      {"a flash coming and going", 0, 12, [](GroundWorld& w, int f) { w.tone.flash = f % 6 * 6; }},
      {"the screen's brightness fading", 0, 12,
       [](GroundWorld& w, int f) { w.draw.Board.SetBrightness(f < 6 ? 100 - 15 * f : 10 + 30 * (f - 6)); }},
      {"chips replaced under the view", 0, 12,
       [](GroundWorld& w, int f) {
         // Plain chips turn see-through or star; upper chips turn star or blank.
         if (f % 2 == 0)
           w.runtime().SubstituteTile(0, 2 + f, f % 4 == 0 ? 0 : 10);
         else
           w.runtime().SubstituteTile(1, 1 + f, f % 4 == 1 ? 5 : 0);
       }},
      {"the screen shaking", 0, 30,
       [](GroundWorld& w, int f) {
         w.tone.shakeX = (f * 5) % 37 - 18;
         w.tone.shakeY = (f * 3) % 19 - 9;
       }},
      {"the panorama scrolling by itself", 0, 30, [](GroundWorld& w, int f) { w.scene.PanoramaScrolled(5 + f, -3); }},
      {"a message window opening and closing", 0, 12,
       [](GroundWorld& w, int f) {
         w.tone.message =
             f % 4 == 3 ? scenes::TMessageWindowView{} : scenes::TMessageWindowView{true, true, false, f % 4, 0};
         w.scroll(16 * 5, 0);
       }},
      {"another chipset and another panorama", 0, 8,
       [](GroundWorld& w, int f) {
         auto& chips = w.database.ChipSet.Obtain(1);
         chips.PictureName = f % 4 < 2 ? "Other" : "Chips";
         chips.WaterFrames3 = uint8_t(f % 2);
         chips.FastAnimation = uint8_t(f % 3 == 0);
         w.scene.ChipSetChanged();
         w.map.PanoramaName = f % 3 == 0 ? "Dusk" : "Sky";
         w.scene.LoadPanorama();
         state::GameSystem().FrameCount += 13;
       }},
      {"the party placed elsewhere", 0, 6,
       [](GroundWorld& w, int f) { w.party().PlaceAt(1, 3 + 11 * f % 37, 2 + 7 * f % 27); }},
      {"a looping map scrolled across its seams", 3, 60,
       [](GroundWorld& w, int f) {
         w.scroll(f < 30 ? -9 * 16 : 11 * 16, f < 30 ? 6 * 16 : -7 * 16);
         ++state::GameSystem().FrameCount;
       }},
      {"a looping map shaking at its seam", 3, 20,
       [](GroundWorld& w, int f) {
         if (f == 0) w.party().PlaceAt(1, 0, 0);
         w.tone.shakeX = (f * 7) % 33 - 16;
         w.tone.shakeY = (f * 5) % 21 - 10;
       }},
  };
  for (const Situation& s : situations) {
    GroundWorld w(40, 30, s.wrap);
    std::vector<uint16_t> previous = w.drawn(TLcfTileLayers::TMode::Cached);
    ASSERT_EQ(previous, w.drawn(TLcfTileLayers::TMode::Direct)) << s.name << ", first frame";
    int changed = 0;
    for (int f = 0; f < s.frames; ++f) {
      s.step(w, f);
      const std::vector<uint16_t> cached = w.drawn(TLcfTileLayers::TMode::Cached);
      const std::vector<uint16_t> direct = w.drawn(TLcfTileLayers::TMode::Direct);
      size_t first = 0;
      while (first < cached.size() && cached[first] == direct[first]) ++first;
      ASSERT_EQ(first, cached.size()) << s.name << ", frame " << f << ": first difference at " << first % 320 << ","
                                      << first / 320;
      changed += cached != previous;
      previous = cached;
    }
    // Each situation changes the picture, or it would show nothing about the kept ground.
    EXPECT_GT(changed, s.frames / 3) << s.name;
  }
}

}  // namespace
