/*
 * Tests the field scene through the parts log, the audio log and the frame-wait count of
 * FieldSceneWorld. Update has to call the field's parts in a fixed order, count down the timer,
 * and mark the last closing frame of the message window so that it is drawn even when the game
 * lags. Fade-in and fade-out follow the scene chosen during an update. StartBattle, teleports, the
 * inn and game over are each checked by the brightness and the audio calls they leave, and Reset
 * must drop a pending teleport.
 */
#include "scenes/field_scene.h"

#include <gtest/gtest.h>

#include "field_world.h"
#include "state/party_info.h"

namespace {

using testsupport::FieldSceneWorld;

// Returns true when any recorded call contains the text as a substring; an empty list gives false.
bool Contains(const std::vector<std::string>& calls, const std::string& text) {
  for (const auto& c : calls)
    if (c.find(text) != std::string::npos) return true;
  return false;
}

TEST(FieldScene, UpdateRunsTheFieldInItsOrder) {
  FieldSceneWorld w;
  w.Enter(5, 5);
  w.scene.FadedIn = true;
  w.draw.Board.SetBrightness(100);
  auto& info = w.save->PartyInfo;
  info.SetTimer(90);
  info.StartTimer(true, false);
  const int timer = info.TimerFrames;
  // A message window in its third closing frame: it may not reopen without animation.
  w.parts.message = {true, false, false, 2, 3};
  w.scene.Update();
  // The parts must be called in exactly this order within one update.
  EXPECT_EQ(w.parts.calls,
            (std::vector<std::string>{"kept-open", "common", "message", "screen", "pictures", "foreground"}));
  // One update takes one frame off a running timer.
  EXPECT_EQ(info.TimerFrames, timer - 1);
  // The third closing frame is not the last one, so no lagging draw is marked.
  EXPECT_FALSE(w.scene.DrawWhenLagging);

  // The window's last closing frame is drawn even when the game lags; a draw clears the mark.
  w.parts.message = {true, false, false, 2, 6};
  w.scene.Update();
  // The mark set by the sixth closing frame is cleared by the next Draw.
  EXPECT_TRUE(w.scene.DrawWhenLagging);
  EXPECT_TRUE(w.scene.DrawsWhenLagging());
  w.scene.Draw();
  EXPECT_FALSE(w.scene.DrawWhenLagging);
}

TEST(FieldScene, FirstUpdateFadesInAndASceneChosenByAnEventFadesOutInTheSameFrame) {
  FieldSceneWorld w;
  w.Enter(5, 5);
  w.draw.Board.SetBrightness(0);
  // The first update from a black screen fades in to 100 and sets FadedIn.
  w.scene.Update();
  EXPECT_TRUE(w.scene.FadedIn);
  EXPECT_EQ(w.draw.Board.Brightness(), 100);

  w.parts.onForeground = [] { state::GameSystem().Scene = SceneShop; };
  // The foreground part picks the shop during this update, and the same update fades out to 0 and
  // clears FadedIn.
  w.scene.Update();
  EXPECT_EQ(state::GameSystem().Scene, SceneShop);
  EXPECT_FALSE(w.scene.FadedIn);
  EXPECT_EQ(w.draw.Board.Brightness(), 0);
}

TEST(FieldScene, StartBattleFlashesErasesAndHandsOverToTheBattle) {
  FieldSceneWorld w;
  auto& system = state::GameSystem();
  system.CurrentMusic.Name = "Town";
  w.draw.Board.SetBrightness(100);
  std::vector<int> brightness;
  w.draw.OnFrameWaitCompleted = [&](uint64_t) { brightness.push_back(w.draw.Board.Brightness()); };
  state::TEncounterBattle battle;
  battle.TroopId = 4;
  w.scene.StartBattle(battle);
  EXPECT_EQ(system.Scene, SceneBattle);
  EXPECT_EQ(system.MusicBeforeBattle.Name, "Town");
  EXPECT_EQ(w.scene.PendingBattle.TroopId, 4);
  EXPECT_TRUE(w.parts.Called("close-message"));
  // One drawn frame, then the two white flashes, then the erase to black.
  ASSERT_GE(brightness.size(), 21u);
  // Index 0 is the drawn frame; the two flashes peak at 200 ten frame waits apart, at 1 and 11,
  // before the erase to 0.
  EXPECT_EQ(brightness[1], 200);
  EXPECT_EQ(brightness[11], 200);
  EXPECT_EQ(w.draw.Board.Brightness(), 0);
}

TEST(FieldScene, StartBattleOnABlackScreenSkipsTheFlash) {
  FieldSceneWorld w;
  w.draw.Board.SetBrightness(0);
  w.scene.StartBattle({});
  // One drawn frame and the erase from black, no flash.
  EXPECT_LT(w.framesWaited, 20);
  EXPECT_EQ(state::GameSystem().Scene, SceneBattle);
}

TEST(FieldScene, TeleportsOnABlackScreenStayBlackAndKeepPicturesOnTheSameMap) {
  FieldSceneWorld w;
  w.Enter(5, 5);
  w.draw.Board.SetBrightness(0);
  w.scene.RequestTeleport(1, 8, 3);
  w.scene.PerformTeleport();
  EXPECT_FALSE(w.scene.TeleportPending);
  // On the same map and on a black screen, no frame is waited at all, yet events are still checked
  // again.
  EXPECT_EQ(w.framesWaited, 0);  // neither erased nor shown
  EXPECT_EQ(w.draw.Board.Brightness(), 0);
  EXPECT_EQ(w.party().X, 8);
  EXPECT_EQ(w.party().Y, 3);
  EXPECT_FALSE(w.parts.Called("erase-pictures"));
  EXPECT_TRUE(w.parts.Called("recheck"));

  // Another map: the flash, the pictures and the map animation end.
  w.map.SaveToFile((w.game.path() / "Map0002.lmu").string());
  w.tree.Obtain(2).ParentID = 0;
  w.scene.RequestTeleport(2, 4, 4);
  w.scene.PerformTeleport();
  EXPECT_EQ(w.party().MapId, 2);
  for (const char* call : {"stop-flash", "erase-pictures", "stop-animation"}) EXPECT_TRUE(w.parts.Called(call)) << call;
}

TEST(FieldScene, TeleportOnAVisibleScreenErasesAndShowsIt) {
  FieldSceneWorld w;
  w.Enter(5, 5);
  w.draw.Board.SetBrightness(100);
  w.scene.RequestTeleport(1, 9, 9);
  w.scene.PerformTeleport();
  EXPECT_GT(w.framesWaited, 0);
  EXPECT_EQ(w.draw.Board.Brightness(), 100);
  EXPECT_EQ(w.party().X, 9);
}

TEST(FieldScene, ATeleportWaitsWhileThePartyStepsOffAWatercraft) {
  FieldSceneWorld w;
  w.Enter(5, 5);
  // A nonzero LeavingStep keeps the teleport pending, and the party stays at 5,5.
  w.party().LeavingStep = 1;
  w.scene.RequestTeleport(1, 9, 9);
  w.scene.PerformTeleport();
  EXPECT_TRUE(w.scene.TeleportPending);
  EXPECT_EQ(w.party().X, 5);
}

TEST(FieldScene, InnNightLastsWhileTheInnTunePlaysOnceAndAtMostTenSeconds) {
  // Frames of the whole stay, with the tune looping at once and never reporting a loop.
  auto stay = [](bool loops, std::vector<std::string>* calls) {
    FieldSceneWorld w;
    w.database.System.Music[3].Name = "Inn";
    w.Enter(5, 5);
    w.draw.Board.SetBrightness(100);
    w.links.actors[1].MaxHp = 40;
    auto& bea = w.links.actors[2];
    bea.Hp = 3, bea.MaxHp = 20, bea.MaxSp = 9;
    w.save->PartyInfo.AddMember(1);
    w.save->PartyInfo.AddMember(2);
    state::GameSystem().CurrentMusic.Name = "Town";
    w.audio.musicPlaying = true;
    w.audio.musicLooping = loops;
    w.audio.calls.clear();
    w.scene.StayAtInn();
    // The inn fills HP and SP to the maxima: Bea goes from 3 to 20 HP and gets 9 SP.
    EXPECT_EQ(w.links.actors[1].Hp, 40);
    EXPECT_EQ(w.links.actors[2].Hp, 20);
    EXPECT_EQ(w.links.actors[2].Sp, 9);
    EXPECT_EQ(w.draw.Board.Brightness(), 100);
    EXPECT_EQ(state::GameSystem().CurrentMusic.Name, "Town");
    if (calls) *calls = w.audio.calls;
    return w.framesWaited;
  };
  std::vector<std::string> calls;
  const int shortStay = stay(true, &calls);
  const int longStay = stay(false, nullptr);
  EXPECT_EQ(longStay - shortStay, 600);
  ASSERT_GE(calls.size(), 3u);
  // The field music fades out first, then the inn tune plays, and the last play brings back Town.
  EXPECT_EQ(calls[0], "fadeout 800");
  EXPECT_TRUE(Contains(calls, "Inn"));
  std::string lastPlay;
  for (const auto& c : calls)
    if (c.rfind("play ", 0) == 0) lastPlay = c;
  EXPECT_NE(lastPlay.find("Town"), std::string::npos) << lastPlay;
}

TEST(FieldScene, GameOverComesOnlyWhenNobodyCanAct) {
  struct Case {
    const char* name;
    std::vector<int> hp;  ///< one entry per member
    bool over;
  };
  // An empty party is not game over; a single member still standing is enough to avoid it.
  for (const Case& c :
       {Case{"empty party", {}, false}, Case{"one standing", {0, 5}, false}, Case{"all down", {0, 0}, true}}) {
    FieldSceneWorld w;
    w.database.System.Music[7].Name = "Lost";
    w.Enter(5, 5);
    w.draw.Board.SetBrightness(100);
    auto& info = w.save->PartyInfo;
    while (info.MemberCount() > 0) info.RemoveMember(info.MemberAt(0));
    for (size_t i = 0; i < c.hp.size(); ++i) {
      const int id = static_cast<int>(i) + 1;
      w.links.actors[id].Hp = c.hp[i];
      info.AddMember(id);
    }
    w.scene.CheckGameOver();
    EXPECT_EQ(state::GameSystem().Scene, c.over ? SceneGameOver : SceneField) << c.name;
    EXPECT_EQ(Contains(w.audio.calls, "Lost"), c.over) << c.name;
    // Game over plays its music and leaves the screen black; otherwise the brightness stays at
    // 100.
    EXPECT_EQ(w.draw.Board.Brightness(), c.over ? 0 : 100) << c.name;
  }
}

TEST(FieldScene, GameOverLetsTheMessageWindowCloseFirst) {
  FieldSceneWorld w;
  w.Enter(5, 5);
  w.scene.FadedIn = true;
  w.draw.Board.SetBrightness(100);
  w.save->PartyInfo.AddMember(1);  // with no hit points
  w.parts.message = {true, true, false, 2, 0};
  w.scene.CheckGameOver();
  // CheckGameOver hides the open message window before it switches scenes.
  EXPECT_FALSE(w.parts.message.Shown);
  // Closing takes eight field frames, each one a full update.
  int updates = 0;
  for (const auto& c : w.parts.calls) updates += c == "foreground";
  // Each field update calls foreground once, so counting those calls counts the eight closing
  // frames.
  EXPECT_EQ(updates, 8);
  EXPECT_EQ(state::GameSystem().Scene, SceneGameOver);
}

TEST(FieldScene, ResetForgetsAPendingTeleport) {
  FieldSceneWorld w;
  w.scene.RequestTeleport(3, 4, 5);
  EXPECT_TRUE(w.scene.TeleportPending);
  EXPECT_EQ(w.scene.TeleportMap, 3);
  w.scene.Reset();
  // Reset clears the request, so the teleport to map 3 never happens.
  EXPECT_FALSE(w.scene.TeleportPending);
}

}  // namespace
