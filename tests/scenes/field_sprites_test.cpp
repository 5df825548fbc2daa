// How the characters of the field look in the situations that change their
// drawing: a hidden party, a party aboard each vehicle, the aircraft in the
// air with its shadow, a flashing character, a shaking screen and the small
// looping maps. Each expected picture is the same scene without the
// character (the tile renderer's own picture), with the sprite's pixels laid
// over it by hand from the character-set bitmap.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "field_world.h"
#include "gamegfx/gamegfx_fixtures.h"
#include "gamegfx/system_graphic.h"
#include "state/character.h"
#include "windows/window.h"

namespace {

using testsupport::FieldSceneWorld;

constexpr int kGround = 5002;  // a plain chip that covers its cell

struct SpriteWorld : FieldSceneWorld {
  gfx::TLumenBitmap chars = gfxtest::CharSetBitmap();
  gfx::TLumenBitmap system = gfxtest::SystemBitmap();
  gamegfx::TLcfSystemGraphic systemGraphic;

  SpriteWorld(int w, int h, uint8_t wrap) : FieldSceneWorld(w, h, wrap) {
    auto put = [&](const char* folder, const char* name, const gfx::TLumenBitmap& bitmap) {
      std::vector<uint8_t> bytes = gfx::EncodeBmp(bitmap);
      testsupport::WriteFile(game.path() / folder / (std::string(name) + ".bmp"),
                             std::string(bytes.begin(), bytes.end()));
    };
    put("ChipSet", "Chips", gfxtest::ChipSetBitmap());
    put("CharSet", "Chars", chars);
    put("System", "Frame", system);
    systemGraphic.LoadSystemGraphic("Frame");
    windows::WindowGlobals().SystemGraphic = &systemGraphic;
    database.ChipSet.Obtain(1).PictureName = "Chips";
    for (auto& c : map.Lower().Cells()) c = kGround;
    Enter(5, 5);
    scene.MapLoaded();
    DressParty();
    for (int k = 1; k <= 3; ++k) vehicle(k).MapId = 0;  // away unless a case brings one
  }

  void DressParty() {
    party().CharSetName = "Chars";
    party().CharSetIndex = 0;
    party().Facing = 2;
    party().Pattern = 1;
  }

  /// A map event on the map file, the map read again; the event as it stands.
  TLcfgCharacter& AddEvent(int id, int x, int y) {
    AddMapEvent(id, x, y);
    SaveMapFile();
    runtime().LoadMap(false);
    DressParty();
    return event(id);
  }

  /// The party moved to a tile, the view's top left corner on the map's.
  TLcfgCharacter& PartyAtWithViewAtOrigin(int x, int y) {
    party().PlaceAt(1, x, y);
    DressParty();  // a move takes the leader's sprite again
    runtime().SetScrollX(0);
    runtime().SetScrollY(0);
    return party();
  }
  ~SpriteWorld() { windows::WindowGlobals().SystemGraphic = nullptr; }

  std::vector<uint16_t> Draw() {
    scene.Draw();
    return {draw.Board.Pixels(), draw.Board.Pixels() + 320 * 240};
  }
};

/// What a frame of the character set looks like on the board: each pixel
/// that is not index 0, in the board's 5-6-5 colour, with an optional flash
/// (colour 0-31 per channel, strength 0-32) mixed in per colour field.
struct TSpriteByHand {
  int Index = 0, Facing = 2, Pattern = 1;
  int FlashRed = 0, FlashGreen = 0, FlashBlue = 0, FlashStrength = 0;

  void Overlay(const gfx::TLumenBitmap& chars, std::vector<uint16_t>& board, int x, int y) const {
    const int left = (Index % 4) * 72 + 24 * Pattern, top = (Index / 4) * 128 + 32 * Facing;
    for (int j = 0; j < 32; ++j)
      for (int i = 0; i < 24; ++i) {
        const int bx = x - 12 + i, by = y - 32 + j;
        if (bx < 0 || bx >= 320 || by < 0 || by >= 240) continue;
        const uint8_t index = chars.Row(top + j)[left + i];
        if (index == 0) continue;
        const gfx::TPaletteEntry e = chars.Palette()[index];
        int r = e.Red / 8, g = e.Green / 4, b = e.Blue / 8;
        const int s = FlashStrength;
        if (s > 0) {
          r = (s * FlashRed + (32 - s) * r) / 32;
          g = (s * 2 * FlashGreen + (32 - s) * g) / 32;
          b = (s * FlashBlue + (32 - s) * b) / 32;
        }
        board[size_t(by * 320 + bx)] = uint16_t(r * 2048 + g * 32 + b);
      }
  }
};

int Differences(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

TEST(FieldSprites, EachSituationShowsTheSpriteWhereTheRulesPutIt) {
  struct Case {
    const char* name;
    int width = 20, height = 15;
    uint8_t wrap = 0;
    /// Puts the subject in the situation; returns the character to draw.
    std::function<TLcfgCharacter&(SpriteWorld&)> setUp;
    /// Where the sprite's bottom centre lands (one entry per copy), and how it looks.
    std::vector<std::pair<int, int>> places;
    TSpriteByHand look;
  };
  const int partyX = 5 * 16 + 8, partyY = 5 * 16 + 16;  // the party's tile (5, 5)
  const std::vector<Case> cases = {
      {"plain party", 20, 15, 0, [](SpriteWorld& w) -> TLcfgCharacter& { return w.party(); }, {{partyX, partyY}}, {}},
      {"hidden party",
       20,
       15,
       0,
       [](SpriteWorld& w) -> TLcfgCharacter& {
         w.party().Hidden = 1;
         return w.party();
       },
       {},
       {}},
      {"flashing event",
       20,
       15,
       0,
       [](SpriteWorld& w) -> TLcfgCharacter& {
         w.party().Active = 0;
         TLcfgCharacter& e = w.AddEvent(1, 8, 6);
         e.CharSetName = "Chars";
         e.CharSetIndex = 3;
         e.Facing = 1;
         e.Pattern = 2;
         e.StartFlash(31, 8, 0, 20.4, 0);
         return e;
       },
       {{8 * 16 + 8, 6 * 16 + 16}},
       {3, 1, 2, 31, 8, 0, 20}},
      // The map loops sideways and is no wider than 21 cells: a sprite at the
      // left seam shows again one map width to the right.
      {"looping sideways",
       20,
       15,
       2,
       [](SpriteWorld& w) -> TLcfgCharacter& { return w.PartyAtWithViewAtOrigin(0, 5); },
       {{8, partyY}, {8 + 320, partyY}},
       {}},
      {"looping up and down",
       20,
       15,
       1,
       [](SpriteWorld& w) -> TLcfgCharacter& { return w.PartyAtWithViewAtOrigin(5, 0); },
       {{partyX, 16}, {partyX, 16 + 240}},
       {}},
      {"looping both ways",
       20,
       15,
       3,
       [](SpriteWorld& w) -> TLcfgCharacter& { return w.PartyAtWithViewAtOrigin(0, 0); },
       {{8, 16}, {8 + 320, 16}, {8 + 320, 16 + 240}, {8, 16 + 240}},
       {}},
      // A map wider than 21 cells needs no copy: the seam never shows twice.
      {"wide looping map",
       30,
       15,
       2,
       [](SpriteWorld& w) -> TLcfgCharacter& { return w.PartyAtWithViewAtOrigin(0, 5); },
       {{8, partyY}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpriteWorld w(c.width, c.height, c.wrap);
    TLcfgCharacter& subject = c.setUp(w);
    const std::vector<uint16_t> seen = w.Draw();
    subject.Active = 0;
    std::vector<uint16_t> expected = w.Draw();
    for (const auto& [x, y] : c.places) c.look.Overlay(w.chars, expected, x, y);
    EXPECT_EQ(Differences(seen, expected), 0);
    if (!c.places.empty()) {
      EXPECT_GT(Differences(seen, w.Draw()), 100);
    }
  }
}

TEST(FieldSprites, APartyAboardShowsOnlyItsVehicle) {
  for (int kind = 1; kind <= 3; ++kind) {
    SCOPED_TRACE(kind);
    SpriteWorld w(20, 15, 0);
    TLcfgShip& ship = w.vehicle(kind);
    ship.PlaceAt(1, 5, 5);
    ship.CharSetName = "Chars";
    ship.CharSetIndex = 4 + kind;
    w.party().Vehicle = kind;
    w.party().Aboard = 1;
    const std::vector<uint16_t> aboard = w.Draw();
    w.party().Active = 0;
    EXPECT_EQ(Differences(aboard, w.Draw()), 0) << "the walking party is drawn over its vehicle";
    ship.Active = 0;
    EXPECT_GT(Differences(aboard, w.Draw()), 100) << "the vehicle is not drawn";
  }
}

TEST(FieldSprites, TheAircraftRisesOverItsShadow) {
  struct Case {
    int ascent, descent;
    int raised;    ///< pixels above its place
    int strength;  ///< shadow strength 0-256
  };
  for (const Case& c : {Case{256, 0, 0, 0}, Case{128, 0, 8, 128}, Case{0, 0, 16, 256}, Case{0, 96, 6, 96}}) {
    SCOPED_TRACE(c.ascent * 1000 + c.descent);
    SpriteWorld w(20, 15, 0);
    w.party().Active = 0;
    TLcfgShip& air = w.vehicle(3);
    air.PlaceAt(1, 7, 6);
    air.CharSetName = "Chars";
    air.CharSetIndex = 6;
    air.Facing = 3;
    air.Flying = 1;
    air.Ascent = c.ascent;
    air.Descent = c.descent;
    const int x = 7 * 16 + 8, y = 6 * 16 + 16;
    const std::vector<uint16_t> seen = w.Draw();
    air.Active = 0;
    std::vector<uint16_t> expected = w.Draw();
    // The shadow's two 16 × 16 layers, blended at opacity strength ÷ 4 with
    // weights opacity + 1 and 256 − opacity, per colour field.
    const uint32_t h = uint32_t(c.strength / 4) + 1, k = 257 - h;
    for (int layer = 0; layer < 2; ++layer)
      for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
          const uint8_t index = w.system.Row(32 + j)[128 + 16 * layer + i];
          if (index == 0) continue;
          const gfx::TPaletteEntry e = w.system.Palette()[index];
          uint16_t& d = expected[size_t((y - 16 + j) * 320 + x - 8 + i)];
          const uint32_t r = (h * (e.Red / 8u) + k * (d >> 11)) >> 8;
          const uint32_t g = (h * (e.Green / 4u) + k * ((d >> 5) & 63)) >> 8;
          const uint32_t b = (h * (e.Blue / 8u) + k * (d & 31)) >> 8;
          d = uint16_t((r << 11) | (g << 5) | b);
        }
    TSpriteByHand{6, 3, air.Pattern}.Overlay(w.chars, expected, x, y - c.raised);
    EXPECT_EQ(Differences(seen, expected), 0);
  }
}

TEST(FieldSprites, AShakingScreenMovesCharactersWithTheTiles) {
  SpriteWorld w(20, 15, 0);
  // Chips that differ from column to column, so a shift shows.
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x) w.map.Lower().SetCell(x, y, 5000 + (x + y) % 3);
  TLcfgCharacter& e = w.AddEvent(1, 9, 4);
  e.CharSetName = "";  // a character that shows a chip
  e.CharSetIndex = 6;
  const std::vector<uint16_t> still = w.Draw();
  for (int shake : {7, -5}) {
    SCOPED_TRACE(shake);
    w.parts.shakeX = shake;
    const std::vector<uint16_t> shaken = w.Draw();
    int checked = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) {
        const int from = x - shake;
        if (from < 0 || from >= 320) continue;
        ASSERT_EQ(shaken[size_t(y * 320 + x)], still[size_t(y * 320 + from)]) << x << "," << y;
        ++checked;
      }
    EXPECT_GT(checked, 300 * 240);
  }
}

}  // namespace
