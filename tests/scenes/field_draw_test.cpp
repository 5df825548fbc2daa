// The field's picture on a small map: panorama behind see-through chips,
// lower and upper chips, characters by layer and row, star chips over the
// characters, and rows left out behind an opaque message window.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "field_world.h"
#include "gamegfx/gamegfx_fixtures.h"
#include "scenes/game_links.h"
#include "state/character.h"

namespace {

using testsupport::FieldSceneWorld;

constexpr int kOpaque = 5002;      // a plain chip that covers its cell
constexpr int kSeeThrough = 5000;  // a plain chip with nothing on it
constexpr int kCorner = 5001;      // a plain chip with a see-through corner
constexpr int kLowerStar = 5010;   // a lower chip drawn over the characters
constexpr int kStar = 10005;       // an upper chip drawn over the characters
constexpr int kTree = 10006;       // an upper chip drawn under them

/// A 64 × 48 panorama of colour bands, every pixel known.
gfx::TLumenBitmap SkyBitmap() {
  gfx::TLumenBitmap b;
  b.Reset(8, 64, 48, "sky");
  for (int i = 0; i < 256; ++i)
    b.Palette()[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 200};
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) b.Row(y)[x] = static_cast<uint8_t>((x / 4 + y / 6 * 16) & 0xFF);
  return b;
}

struct DrawWorld : FieldSceneWorld {
  gfx::TLumenBitmap sky = SkyBitmap();

  DrawWorld() {
    auto put = [&](const char* folder, const char* name, const gfx::TLumenBitmap& bitmap) {
      std::vector<uint8_t> bytes = gfx::EncodeBmp(bitmap);
      testsupport::WriteFile(game.path() / folder / (std::string(name) + ".bmp"),
                             std::string(bytes.begin(), bytes.end()));
    };
    put("ChipSet", "Chips", gfxtest::ChipSetBitmap());
    put("CharSet", "Chars", gfxtest::CharSetBitmap());
    put("Panorama", "Sky", sky);

    auto& chips = database.ChipSet.Obtain(1);
    chips.PictureName = "Chips";
    chips.Lower[static_cast<size_t>(data::TileTableIndex(kLowerStar))] = 0x1F;
    chips.Upper[5] = 0x1F;
    chips.Upper[6] = 0x00;

    // Left half covered, right half see-through, three chips with a corner open.
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 20; ++x) map.Lower().SetCell(x, y, x < 10 ? kOpaque : kSeeThrough);
    for (int x = 2; x <= 4; ++x) map.Lower().SetCell(x, 2, kCorner);
    map.Lower().SetCell(8, 9, kLowerStar);
    map.Upper().SetCell(4, 7, kStar);
    map.Upper().SetCell(2, 8, kStar);
    map.Upper().SetCell(6, 7, kTree);
    map.PanoramaOn = 1;
    map.PanoramaName = "Sky";
    for (int id = 1; id <= 5; ++id) AddMapEvent(id, 0, 0);
    Enter(4, 7);
    scene.MapLoaded();
    scene.LoadPanorama();

    party().CharSetName = "Chars";
    party().CharSetIndex = 0;
    // A character over the upper chip, one a row lower in front of it, one
    // under a lower star chip, one above everything, one that looks like a chip.
    place(1, 6, 7, 1, "Chars", 1);
    place(2, 6, 8, 1, "Chars", 2);
    place(3, 8, 9, 0, "Chars", 3);
    place(4, 2, 9, 2, "Chars", 4);
    place(5, 12, 5, 1, "", kTree - 10000);
  }

  void place(int id, int x, int y, int layer, const char* sheet, int index) {
    auto& e = event(id);
    e.PlaceAt(1, x, y);
    e.Layer = static_cast<uint8_t>(layer);
    e.CharSetName = sheet;
    e.CharSetIndex = index;
    e.Facing = 2;
    e.Pattern = 1;
  }

  gfx::TLumenBoard& board() { return draw.Board; }
  std::vector<uint16_t> pixels() { return {board().Pixels(), board().Pixels() + 320 * 240}; }
};

TEST(FieldDraw, LayersStarsAndPanoramaInTheirOrder) {
  DrawWorld w;
  w.scene.Draw();
  gfxtest::ExpectGolden(w.board(), "scenes", "field_draw_order");

  // Where the lower chip lets it through, the panorama shows, placed at the
  // view's origin (a map of one screen never moves it).
  for (int y = 0; y < 64; ++y)
    for (int x = 160; x < 320; ++x) {
      const gfx::TPaletteEntry c = w.sky.ColorAt(x % 64, y % 48);
      ASSERT_EQ(w.board().Row(y)[x], gfx::Rgb565(c.Red, c.Green, c.Blue)) << x << "," << y;
    }
}

TEST(FieldDraw, StarChipsCoverCharactersAndLaterRowsCoverEarlierOnes) {
  // A picture with a character and one without differ only where the
  // character is seen.
  auto differs = [](DrawWorld& w, int x0, int y0, int x1, int y1, const std::function<void()>& change) {
    w.scene.Draw();
    const std::vector<uint16_t> before = w.pixels();
    change();
    w.scene.Draw();
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += before[static_cast<size_t>(y * 320 + x)] != w.board().Row(y)[x];
    return n;
  };
  DrawWorld w;
  // The star chip's diamond over the party stays as it is when the party leaves.
  const int diamondX = 4 * 16 + 6, diamondY = 7 * 16 + 6;
  EXPECT_EQ(differs(w, diamondX, diamondY, diamondX + 4, diamondY + 4, [&] { w.party().Active = 0; }), 0);
  // The lower star chip hides the layer-0 character under it.
  EXPECT_EQ(differs(w, 8 * 16, 9 * 16, 8 * 16 + 16, 9 * 16 + 16, [&] { w.event(3).Active = 0; }), 0);
  // The character a row lower covers the upper one's feet.
  EXPECT_EQ(differs(w, 6 * 16, 8 * 16, 6 * 16 + 16, 8 * 16 + 4, [&] { w.event(1).Active = 0; }), 0);
  // The layer-2 character is drawn over the star chip.
  EXPECT_GT(differs(w, 2 * 16, 8 * 16, 2 * 16 + 16, 9 * 16, [&] { w.event(4).Active = 0; }), 0);
}

TEST(FieldDraw, RowsBehindAnOpaqueMessageWindowAreLeftOut) {
  struct Case {
    int position;
    int top, bottom;  ///< screen rows the window hides
  };
  for (const Case& c : {Case{0, 0, 80}, Case{1, 80, 160}, Case{2, 160, 240}}) {
    DrawWorld w;
    w.scene.Draw();
    const std::vector<uint16_t> open = w.pixels();

    w.parts.message = {true, true, false, c.position, 0};
    w.scene.Draw();
    int blanked = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) {
        const uint16_t p = w.board().Row(y)[x];
        const uint16_t was = open[static_cast<size_t>(y * 320 + x)];
        if (y < c.top || y >= c.bottom) {
          ASSERT_EQ(p, was) << c.position << ": " << x << "," << y;
        } else if (p != was) {
          ASSERT_EQ(p, 0) << c.position << ": " << x << "," << y;
          ++blanked;
        }
      }
    EXPECT_GT(blanked, 320 * 40) << c.position;

    // A see-through window, or one still opening, hides nothing.
    for (scenes::TMessageWindowView view : {scenes::TMessageWindowView{true, true, true, c.position, 0},
                                            scenes::TMessageWindowView{true, false, false, c.position, 0}}) {
      w.parts.message = view;
      w.scene.Draw();
      EXPECT_EQ(w.pixels(), open) << c.position;
    }
  }
}

}  // namespace

namespace {

TEST(FieldDraw, TheGameLinksBringThePanoramaWithTheMapAndAfterALoad) {
  DrawWorld w;
  gamegfx::TLcfSystemGraphic systemGraphic;
  scenes::TGameLinks links(systemGraphic);
  state::Field().Links = &links;
  w.scene.Panorama.Clear();
  w.runtime().LoadMap(false);
  EXPECT_EQ(w.scene.Panorama.Width(), 64);
  // Nothing of the panorama is saved: a loaded game takes it from the map again.
  w.scene.Panorama.Clear();
  links.RebindAfterLoad();
  EXPECT_EQ(w.scene.Panorama.Height(), 48);
  state::Field().Links = nullptr;
}

}  // namespace
