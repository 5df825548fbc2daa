#include "gamegfx/chipset_graphic.h"

#include <gtest/gtest.h>

#include "gamegfx_fixtures.h"

namespace {

using gamegfx::TChipSetSettings;
using gamegfx::TLcfChipSetGraphic;

/// A chipset graphic with the fixture picture loaded from a game folder.
struct ChipSetWorld {
  gfxtest::TGameFolder folder;
  TLcfChipSetGraphic chips;
  explicit ChipSetWorld(bool frames3 = false, bool fast = false) {
    folder.Put("ChipSet", "Field", gfxtest::ChipSetBitmap());
    TChipSetSettings s{"Field", frames3, fast};
    chips.SetChipSet(&s);
    chips.SetTransparent(true);
  }
};

/// A gray checker, so that see-through parts show.
void Checker(gfx::TLumenBoard& board) {
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x) board.Row(y)[x] = ((x / 4 + y / 4) % 2) ? 0x8410 : 0xC618;
}

TEST(ChipSetGraphic, AutoTileShapesAnimatedPlainAndUpperTiles) {
  ChipSetWorld w;
  gfx::TLumenBoard board(220, 184);
  Checker(board);
  // Every shape of the first and the last auto-tile block.
  for (int s = 0; s < 50; ++s) {
    w.chips.DrawTile(board, 2 + 20 * (s % 10), 2 + 20 * (s / 10), 16, 4000 + s, 0);
  }
  // Animated tiles: four frames, six frames each; and one at double size.
  for (int k = 0; k < 3; ++k)
    for (int f = 0; f < 4; ++f) w.chips.DrawTile(board, 2 + 20 * f, 104 + 20 * k, 16, 3000 + 50 * k, 6 * f);
  w.chips.DrawTile(board, 84, 104, 32, 4000 + 46, 0);
  w.chips.DrawTile(board, 124, 104, 32, 4550 + 20, 0);
  // Plain lower tiles 0-5 (0 is see-through) and upper tiles 0-5 and 143.
  for (int k = 0; k < 6; ++k) {
    w.chips.DrawTile(board, 2 + 20 * k, 164, 16, 5000 + k, 0);
    w.chips.DrawTile(board, 164 + 18 * (k % 3), 104 + 18 * (k / 3), 16, 10000 + k, 0);
  }
  w.chips.DrawTile(board, 164, 140, 16, 10143, 0);
  gfxtest::ExpectGolden(board, "gamegfx", "autotile_shapes");
}

TEST(ChipSetGraphic, WaterShapesAndEdgeBitsOfTheThreeTypes) {
  ChipSetWorld w;
  gfx::TLumenBoard board(544, 134);
  Checker(board);
  for (int t = 0; t < 3; ++t) {
    const int ox = 2 + 182 * t;
    for (int s = 0; s < 50; ++s) w.chips.DrawTile(board, ox + 18 * (s % 10), 2 + 18 * (s / 10), 16, 1000 * t + s, 0);
    // Edge bits 0-15 on the plain interior (shape 0) and on the pond (shape 46).
    for (int f = 0; f < 16; ++f) {
      w.chips.DrawTile(board, ox + 11 * f, 96, 10, 1000 * t + 50 * f, 0);
      w.chips.DrawTile(board, ox + 11 * f, 112, 10, 1000 * t + 50 * f + 46, 0);
    }
  }
  gfxtest::ExpectGolden(board, "gamegfx", "water_shapes");
}

TEST(ChipSetGraphic, WaterStepSequencesAtBothSpeeds) {
  struct Case {
    bool frames3, fast;
    std::vector<int> steps;  // at counters 0, 12, 24, …
  };
  const Case cases[] = {
      {true, true, {0, 1, 2, 0, 1, 2, 0, 1}},
      {true, false, {0, 0, 1, 1, 2, 2, 0, 0}},
      {false, true, {0, 1, 2, 1, 0, 1, 2, 1}},
      {false, false, {0, 0, 1, 1, 2, 2, 1, 1}},
  };
  gfx::TLumenBoard board(8 * 18 + 2, 4 * 18 + 2);
  int row = 0;
  for (const Case& c : cases) {
    ChipSetWorld w(c.frames3, c.fast);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(w.chips.WaterStep(int(12 * i)), c.steps[i]) << c.frames3 << c.fast << " at " << 12 * i;
      EXPECT_EQ(w.chips.WaterStep(int(12 * i) + 11), c.steps[i]);
      w.chips.DrawTile(board, 2 + 18 * int(i), 2 + 18 * row, 16, 20, int(12 * i));
    }
    ++row;
  }
  gfxtest::ExpectGolden(board, "gamegfx", "water_steps");
  // A counter that wrapped below zero still picks a step that exists.
  ChipSetWorld w;
  for (int counter : {-1, -25, -1000001, INT32_MIN}) {
    int step = w.chips.WaterStep(counter);
    EXPECT_GE(step, 0);
    EXPECT_LE(step, 2);
    gfx::TLumenBoard b(16, 16);
    w.chips.DrawTile(b, 0, 0, 16, 3000, counter);
    w.chips.DrawTile(b, 0, 0, 16, 0, counter);
  }
}

TEST(ChipSetGraphic, OpacityFlagsAndTilesWithoutPictures) {
  ChipSetWorld w;
  // Water, animated tiles and auto-tiles of the fixture cover their cells.
  EXPECT_TRUE(w.chips.IsTileOpaque(0));
  EXPECT_TRUE(w.chips.IsTileOpaque(2999));
  EXPECT_TRUE(w.chips.IsTileOpaque(3100));
  EXPECT_TRUE(w.chips.IsTileOpaque(4599));
  EXPECT_FALSE(w.chips.IsTileOpaque(5000));  // all index 0
  EXPECT_FALSE(w.chips.IsTileOpaque(5001));  // a see-through corner
  EXPECT_TRUE(w.chips.IsTileOpaque(5002));
  EXPECT_TRUE(w.chips.IsTileOpaque(5143));
  for (int id : {-1, 3150, 3999, 4600, 4999, 5144, 9999, 10000, 20000}) EXPECT_FALSE(w.chips.IsTileOpaque(id)) << id;

  // Nothing is drawn for IDs without a picture, nor for see-through tiles of a transparent
  // sheet; upper IDs past the last tile draw the last one.
  gfx::TLumenBoard board(16, 16), last(16, 16);
  for (int id : {-5, 3150, 3999, 4600, 4999, 5000, 5144, 7000, 9999, 10000, 20000, 65535}) {
    board.ClearBoard();
    w.chips.DrawTile(board, 0, 0, 16, id, 0);
    EXPECT_TRUE(std::all_of(board.Pixels(), board.Pixels() + 256, [](uint16_t p) { return p == 0; })) << id;
  }
  w.chips.DrawTile(board, 0, 0, 16, 10143, 0);
  w.chips.DrawTile(last, 0, 0, 16, 19999, 0);
  EXPECT_TRUE(std::equal(board.Pixels(), board.Pixels() + 256, last.Pixels()));
  // An opaque sheet draws tile 5000's index 0 as its colour (black in the fixture's palette).
  w.chips.SetTransparent(false);
  board.FillRectColor(board.BoundsRect(), 255, 255, 255);
  w.chips.DrawTile(board, 0, 0, 16, 5000, 0);
  EXPECT_EQ(board.Row(8)[8], 0);
}

TEST(ChipSetGraphic, LoadsEachPictureOnceAndRetriesAfterAFailure) {
  ChipSetWorld w;
  EXPECT_EQ(w.chips.ImageName(), "Field");
  const uint8_t before = w.chips.Sheet().Row(200)[300];
  // Loading the same name again reads nothing: a changed file on disk does not show.
  gfx::TLumenBitmap other;
  other.Reset(8, 480, 256, "x");
  w.folder.Put("ChipSet", "Field", other);
  w.chips.LoadChipSetImage("Field");
  EXPECT_EQ(w.chips.Sheet().Row(200)[300], before);
  EXPECT_TRUE(w.chips.IsTileOpaque(5002));

  // A missing picture raises, leaves the sheet empty, and raises again on the next try.
  EXPECT_THROW(w.chips.LoadChipSetImage("Missing"), std::exception);
  EXPECT_EQ(w.chips.ImageName(), "");
  EXPECT_EQ(w.chips.Sheet().Row(200)[300], 0);
  EXPECT_FALSE(w.chips.IsTileOpaque(5002));
  EXPECT_THROW(w.chips.LoadChipSetImage("Missing"), std::exception);
  // No chipset: an empty picture.
  w.chips.SetChipSet(nullptr);
  EXPECT_FALSE(w.chips.HasChipSet());
  EXPECT_EQ(w.chips.Sheet().Width(), 480);
}

TEST(ChipSetGraphic, SettingsFromARecord) {
  struct Record {
    std::string PictureName = "Town";
    int32_t WaterFrames3 = 1;
    int32_t FastAnimation = 0;
  };
  const TChipSetSettings s = gamegfx::ChipSetSettingsOf(Record{});
  EXPECT_EQ(s.PictureName, "Town");
  EXPECT_TRUE(s.WaterFrames3);
  EXPECT_FALSE(s.FastAnimation);
}

TEST(ChipSetGraphic, TranslucencyBlendsTheTile) {
  ChipSetWorld w;
  gfx::TLumenBoard solid(16, 16), faded(16, 16);
  w.chips.DrawTile(solid, 0, 0, 16, 5002, 0);
  w.chips.SetTranslucency(4);  // opacity 135
  EXPECT_EQ(w.chips.Sheet().Opacity(), 135);
  w.chips.DrawTile(faded, 0, 0, 16, 5002, 0);
  EXPECT_NE(solid.Row(8)[4], faded.Row(8)[4]);
  EXPECT_NE(faded.Row(8)[4], 0);
}

}  // namespace
