// The game-over screen: the game's picture, then a key starts the game
// again at the title.
#include "scenes/gameover_scene.h"

#include <gtest/gtest.h>

#include "gamegfx/gamegfx_fixtures.h"
#include "scenes/menu_world.h"

namespace {

using testsupport::MenuWorld;

/// A 320 × 240 picture: dark red bands with a white bar across the middle.
void WriteGameOverPicture(const std::filesystem::path& file) {
  gfx::TLumenBitmap bmp;
  bmp.Reset(8, 320, 240, "over");
  bmp.Palette()[1] = {80, 0, 0};
  bmp.Palette()[2] = {140, 20, 20};
  bmp.Palette()[3] = {240, 240, 240};
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) bmp.Row(y)[x] = y > 110 && y < 130 && x > 60 && x < 260 ? 3 : 1 + (y / 30) % 2;
  std::vector<uint8_t> png = gfx::EncodePng(bmp);
  testsupport::WriteFile(file, std::string(png.begin(), png.end()));
}

TEST(GameOverScene, ThePictureStaysUntilAKeyThenTheGameStartsAgain) {
  MenuWorld w;
  WriteGameOverPicture(w.game.path() / "GameOver" / "Over.png");
  w.database.System.GameOverName = "Over";
  w.system().Scene = SceneGameOver;
  TLcfGameOverScene scene;
  w.Step(scene);
  EXPECT_TRUE(scene.Shown);
  w.Step(scene);
  EXPECT_TRUE(scene.Shown) << "no key, no change";
  w.draw.Board.SetBrightness(100);
  scene.Draw();
  gfxtest::ExpectGolden(w.draw.Board, "scenes", "game_over");
  EXPECT_THROW(w.Step(scene, ButtonCancel), gfx::ELumenDrawReset);
  EXPECT_FALSE(scene.Shown);
}

TEST(GameOverScene, AMissingPictureRaises) {
  MenuWorld w;
  w.database.System.GameOverName = "Nowhere";
  TLcfGameOverScene scene;
  EXPECT_ANY_THROW(w.Step(scene));
}

}  // namespace
