// The battle's picture: the backdrop with the enemies placed on it and the
// window band below, and a damage message, against golden pictures; and the
// enemies' depth order.
#include <gtest/gtest.h>

#include "battle_world.h"
#include "gamegfx/gamegfx_fixtures.h"
#include "gfx/image.h"

using namespace testsupport;

namespace {

/// A w × h picture: colour 1 fills an ellipse, colour 2 its eyes; 0 is clear.
void WriteBlob(const std::filesystem::path& file, int w, int h, gfx::TPaletteEntry body) {
  gfx::TLumenBitmap bmp;
  bmp.Reset(8, w, h, "blob");
  bmp.Palette()[1] = body;
  bmp.Palette()[2] = {20, 20, 30};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Each pixel's offset from the centre is scaled by the half width and half height, so the
      // test below is the unit circle stretched to fill the w × h picture.
      const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
      uint8_t p = dx * dx + dy * dy < 1 ? 1 : 0;
      // Eyes take rows strictly between h/3 and h/2 and columns within 1 of w/3 or 2w/3, only
      // inside the body; for the 48 × 40 slime that is rows 14 to 19 and columns 15 to 17 and 31
      // to 33.
      if (p && y > h / 3 && y < h / 2 && (std::abs(x - w / 3) < 2 || std::abs(x - 2 * w / 3) < 2)) p = 2;
      bmp.Row(y)[x] = p;
    }
  std::vector<uint8_t> png = gfx::EncodePng(bmp);
  WriteFile(file, std::string(png.begin(), png.end()));
}

/// A sky over a meadow, 320 × 160.
void WriteMeadow(const std::filesystem::path& file) {
  gfx::TLumenBitmap bmp;
  bmp.Reset(8, 320, 160, "meadow");
  // Entries 0 to 7 are the sky's blues and 8 to 15 the meadow's greens; no other entry is written.
  for (int k = 0; k < 8; ++k) bmp.Palette()[size_t(k)] = {uint8_t(90 + 15 * k), uint8_t(150 + 10 * k), 240};
  for (int k = 0; k < 8; ++k) bmp.Palette()[size_t(8 + k)] = {uint8_t(40 + 8 * k), uint8_t(140 + 10 * k), 50};
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 320; ++x) bmp.Row(y)[x] = y < 90 ? uint8_t(y / 12) : uint8_t(8 + (y - 90) / 9 % 8);
  std::vector<uint8_t> png = gfx::EncodePng(bmp);
  WriteFile(file, std::string(png.begin(), png.end()));
}

// The pictures are written into the game folder and named on the records before any battle begins,
// so every drawing test finds them when the troop is placed.
struct DrawWorld : BattleWorld {
  DrawWorld() {
    WriteBlob(game.path() / "Monster" / "Slime.png", 48, 40, {80, 200, 90});
    WriteBlob(game.path() / "Monster" / "Bat.png", 40, 24, {120, 60, 140});
    WriteMeadow(game.path() / "Backdrop" / "Meadow.png");
    database.Monster.Lookup(foe::kSlime).PictureName = "Slime";
    database.Monster.Lookup(foe::kBat).PictureName = "Bat";
    scene->BackgroundName = "Meadow";
    TapDecision(4);
  }
  gfx::TLumenBoard& board() { return draw.Board; }
};

TEST(BattleDraw, TheCommandPhaseShowsTheTroopAndTheWindows) {
  DrawWorld w;
  w.Begin(foe::kBats);
  // The windows have finished opening.
  for (int f = 0; f < 10; ++f) w.scene->StepFrame();
  w.scene->Draw();
  gfxtest::ExpectGolden(w.board(), "scenes", "battle_command_phase");
}

TEST(BattleDraw, ADamageMessageNamesTheEnemyAndTheAmount) {
  DrawWorld w;
  w.Begin(foe::kBats);
  // The window is emptied and its line reset so the golden picture holds only the two lines
  // written below.
  w.scene->BattleMessageWindow.ClearLines();
  w.scene->MessageLine = 0;
  // Return is held on every frame, so anything that waits for the player during the damage goes on
  // at once.
  w.player = [&](uint64_t) { w.devices.SetKey(platform::vk::Return, true); };
  try {
    w.scene->BattleMessageWindow.SetLine(0, "Alex attacks");
    w.scene->MessageLine = 1;
    // If the damage ends the battle, ApplyDamage throws; catching it here still lets the picture
    // be drawn and compared.
    w.scene->ApplyDamage(w.enemy(0), 17, 0, 100);
  } catch (const ELcfBattleEnd&) {
  }
  w.scene->Draw();
  gfxtest::ExpectGolden(w.board(), "scenes", "battle_damage_message");
}

TEST(BattleDraw, LowerEnemiesCoverHigherOnesAndExplosionsCoverAll) {
  DrawWorld w;
  w.Begin(foe::kTwoSlimes);
  TLcfgMonsterItem& a = w.enemy(0);
  TLcfgMonsterItem& b = w.enemy(1);
  a.BattleY = 100;
  b.BattleY = 120;
  // DrawKey grows with BattleY, so the enemy further down the screen sorts later and is painted
  // over the higher one.
  EXPECT_LT(a.DrawKey(), b.DrawKey()) << "the lower one is drawn later";
  b.BattleY = 100;
  EXPECT_EQ(a.DrawKey(), b.DrawKey());
  a.StartExplosion();
  // An explosion lifts the key by more than 999 above an enemy at the same height, so an exploding
  // enemy is drawn after every other.
  EXPECT_GT(a.DrawKey(), b.DrawKey() + 999);
}

}  // namespace
