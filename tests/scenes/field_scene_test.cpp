#include "scenes/field_scene.h"

#include <gtest/gtest.h>

#include "gfx/lumen_draw.h"
#include "platform/headless/headless.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/save_data.h"

namespace {

/// A headless display, input and a cleared game state, without a database.
struct FieldWorld {
  platform::Platform platform = platform::headless::MakeHeadlessPlatform();
  gfx::TLumenDraw draw{platform};
  TMultiInput input{platform.input.get()};
  TLcfgSaveData save;
  TLcfFieldScene field;

  FieldWorld() {
    shell::ResetShellGlobals();
    auto& g = shell::Shell();
    g.Platform = &platform;
    g.LumenDraw = &draw;
    g.MultiInput = &input;
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.Initialize();
    state::State().SaveData = &save;
    save.ClearAll();
  }
  ~FieldWorld() {
    state::State().SaveData = nullptr;
    shell::ResetShellGlobals();
  }
};

TEST(FieldScene, StartBattleFlashesErasesAndHandsOverToTheBattle) {
  FieldWorld w;
  auto& system = state::GameSystem();
  system.CurrentMusic.Name = "Town";
  w.draw.Board.SetBrightness(100);
  std::vector<int> brightness;
  w.draw.OnFrameWaitCompleted = [&](uint64_t) { brightness.push_back(w.draw.Board.Brightness()); };
  state::TEncounterBattle battle;
  battle.TroopId = 4;
  w.field.StartBattle(battle);
  EXPECT_EQ(system.Scene, SceneBattle);
  EXPECT_EQ(system.MusicBeforeBattle.Name, "Town");
  EXPECT_EQ(w.field.PendingBattle.TroopId, 4);
  // One drawn frame, then the two white flashes, then the erase to black.
  ASSERT_GE(brightness.size(), 21u);
  EXPECT_EQ(brightness[1], 200);
  EXPECT_EQ(brightness[11], 200);
  EXPECT_EQ(w.draw.Board.Brightness(), 0);
}

TEST(FieldScene, StartBattleOnABlackScreenSkipsTheFlash) {
  FieldWorld w;
  w.draw.Board.SetBrightness(0);
  int frames = 0;
  w.draw.OnFrameWaitCompleted = [&](uint64_t) { ++frames; };
  w.field.StartBattle({});
  // One drawn frame and the erase from black, no flash.
  EXPECT_LT(frames, 20);
  EXPECT_EQ(state::GameSystem().Scene, SceneBattle);
}

TEST(FieldScene, TeleportRequestWaitsForAParty) {
  FieldWorld w;
  w.field.RequestTeleport(3, 4, 5);
  EXPECT_TRUE(w.field.TeleportPending);
  EXPECT_EQ(w.field.TeleportMap, 3);
  w.field.Reset();
  EXPECT_FALSE(w.field.TeleportPending);
}

}  // namespace
