// The timer, screen, picture, waiting and sound commands: which operand goes
// where, how long a script waits, and values no script should give.
#include <gtest/gtest.h>

#include "data/error_message.h"
#include "script_world.h"
#include "state/party_info.h"
#include "state/picture.h"
#include "state/screen.h"

namespace {

using testsupport::MakeScript;
using testsupport::ScriptWorld;
using testsupport::SetVar;
using testsupport::TLine;

/// Screen links that write down erase and show.
class TScreenLinks : public testsupport::TScriptLinksLog {
 public:
  void EraseScreen(int type) override { calls.push_back("erase " + std::to_string(type)); }
  void ShowScreen(int type) override { calls.push_back("show " + std::to_string(type)); }
  void HideMessage() override { calls.push_back("hide-message"); }
  // 100 stands for a lit screen; 0 makes the erase command see the screen as black already.
  int ScreenBrightness() const override { return brightness; }
  std::vector<std::string> calls;
  int brightness = 100;
};

struct ScreenWorld : ScriptWorld {
  TScreenLinks links;
  // The interpreter's links are replaced so erase, show and message hiding land in calls.
  ScreenWorld() { script::Script().Links = &links; }
  TLcfgScreen& screen() { return *state::Screen(); }
  /// Frames of the foreground until variable 9 is set (the line after the
  /// command under test), counting the frame that started the script.
  int FramesUntilDone(std::initializer_list<TLine> lines, int limit = 10000) {
    // Owner 0; each loop turn is one frame. With a zero wait the command holds one frame and
    // SetVar(9, 1) runs in frame 2, so the result is 2; -1 means the limit passed.
    foreground->Start(0, MakeScript(lines));
    for (int frame = 1; frame <= limit; ++frame) {
      foreground->UpdateForeground();
      if (var(9) != 0) return frame;
    }
    return -1;
  }
};

TEST(TimerCommand, SetStartAndStop) {
  ScreenWorld w;
  TLcfgPartyInfo& p = state::PartyInfo();
  // The refresh count of script event 1 before the command, to show that setting the timer
  // refreshes pages.
  const int refreshes = w.scriptEvent(1).refreshes;
  w.Run({{10230, 0, {0, 0, 0}}});
  // Operands 0 and 0 set the timer from the literal in operand 2; 0 seconds becomes 0 * 60 + 59
  // frames, showing 0 seconds.
  EXPECT_EQ(p.TimerFrames, 59);
  EXPECT_EQ(p.TimerSeconds(), 0);
  EXPECT_GT(w.scriptEvent(1).refreshes, refreshes);
  w.Run({{10230, 0, {0, 0, 6000}}});
  // 6000 seconds becomes 359999 = 5999 * 60 + 59 frames, so the seconds are held at 5999.
  EXPECT_EQ(p.TimerFrames, 359999);
  w.Run({SetVar(4, 90), {10230, 0, {0, 1, 4}}});
  // Mode 1 reads the seconds from variable 4, here 90.
  EXPECT_EQ(p.TimerFrames, 90 * 60 + 59);
  w.Run({{10230, 0, {0, 2, 4}}});  // neither literal nor variable: nothing
  EXPECT_EQ(p.TimerFrames, 90 * 60 + 59);
  w.Run({{10230, 0, {1, 0, 0, 1, 1}}});
  // Operand 0 = 1 starts the timer; the last two operands make it visible and keep it in battle.
  EXPECT_TRUE(p.TimerRunning && p.TimerVisible && p.TimerInBattle);
  w.Run({{10230, 0, {2}}});
  // Operand 0 = 2 stops it and clears all three flags.
  EXPECT_FALSE(p.TimerRunning || p.TimerVisible || p.TimerInBattle);
}

TEST(TimerCommand, CountsDownToZeroAndStops) {
  ScreenWorld w;
  TLcfgPartyInfo& p = state::PartyInfo();
  w.Run({{10230, 0, {0, 0, 2}}, {10230, 0, {1, 0, 0, 1, 0}}});
  int ticks = 0;
  // The 1000 limit ends the loop should the timer never stop.
  while (p.TimerRunning && ticks < 1000) {
    p.TickTimer();
    ++ticks;
  }
  // Two seconds and the 59 frames of the last one shown as zero … until it reads 0.
  EXPECT_EQ(ticks, 120);
  EXPECT_EQ(p.TimerSeconds(), 0);
}

struct WaitCase {
  const char* name;
  TLine command;
  int frames;
};

class WaitFrames : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitFrames, TheScriptGoesOnAfterExactlyTheEffectsFrames) {
  ScreenWorld w;
  // Animation 4 gets exactly ten frames, so the animation case waits 20 frames before SetVar.
  w.database.Animation.Obtain(4).Frames.Clear();
  for (int f = 1; f <= 10; ++f) w.database.Animation.Obtain(4).Frames.Obtain(f);
  EXPECT_EQ(w.FramesUntilDone({GetParam().command, SetVar(9, 1)}), GetParam().frames);
}

// Each expected count includes the frame in which SetVar runs: one tenth is 6 frames, so waiting 1
// tenth gives 7, 10 tenths give 61, a tint of 5 tenths 31, a flash of 2 tenths 13, a shake of 3
// tenths 19; zero and negative waits hold one frame and give 2, and commands without their wait
// flag let SetVar run in frame 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaitFrames,
    ::testing::Values(WaitCase{"WaitZeroTenthsWaitsOneFrame", {11410, 0, {0}}, 2},
                      WaitCase{"WaitOneTenth", {11410, 0, {1}}, 7}, WaitCase{"WaitOneSecond", {11410, 0, {10}}, 61},
                      WaitCase{"NegativeWaitIsOneFrame", {11410, 0, {-5}}, 2},
                      WaitCase{"TintWithWait", {11030, 0, {0, 0, 0, 100, 5, 1}}, 31},
                      WaitCase{"TintWithoutWait", {11030, 0, {0, 0, 0, 100, 5, 0}}, 1},
                      WaitCase{"FlashWithWait", {11040, 0, {31, 31, 31, 31, 2, 1}}, 13},
                      WaitCase{"ShakeWithWait", {11050, 0, {5, 5, 3, 1}}, 19},
                      WaitCase{"AnimationOfTenFramesWaitsTwenty", {11210, 0, {4, 10001, 1, 0}}, 21},
                      WaitCase{"AnimationWithoutWait", {11210, 0, {4, 10001, 0, 0}}, 1}),
    testsupport::CaseName<WaitCase>);

TEST(ScreenCommands, ToneFlashShakeAndWeatherReachTheScreen) {
  ScreenWorld w;
  w.Run({{11030, 0, {10, 20, 30, 40, 0, 0}},
         {11040, 0, {1, 2, 3, 20, 3, 0}},
         {11050, 0, {7, 8, 2, 0}},
         {11070, 0, {1, 2}}});
  TLcfgScreen& s = w.screen();
  EXPECT_EQ(s.Red(), 10);
  EXPECT_EQ(s.Saturation(), 40);
  EXPECT_EQ(s.FlashBlue, 3);
  EXPECT_EQ(s.FlashLevel(), 20);
  // Flash and shake durations are in tenths: 3 tenths give 18 frames, 2 tenths give 12.
  EXPECT_EQ(s.FlashFrames, 18);
  EXPECT_EQ(s.ShakePower, 7);
  EXPECT_EQ(s.ShakeFrames, 12);
  EXPECT_EQ(s.Weather, 1);
  EXPECT_EQ(s.WeatherStrength, 2);
  // A duration no script should give does not overflow its six frames a tenth.
  w.Run({{11030, 0, {0, 0, 0, 0, 2147483647, 0}}});
  EXPECT_EQ(s.ToneFrames, 2147483647);
  w.Run({{11040, 0, {0, 0, 0, 0, -2147483647 - 1, 0}}});
  // The most negative duration gives 0 frames.
  EXPECT_EQ(s.FlashFrames, 0);
}

TEST(ScreenCommands, EraseAndShowWithTheirTransitions) {
  ScreenWorld w;
  // Transition 1 is the erase slot, set to 7, and transition 2 the show slot, set to 9.
  w.system().SetTransition(1, 7);
  w.system().SetTransition(2, 9);
  // Type -1 takes the slot's transition; every erase and show first hides the message.
  w.Run({{11010, 0, {3}}, {11010, 0, {-1}}, {11020, 0, {-1}}, {11020, 0, {12}}});
  EXPECT_EQ(w.links.calls, (std::vector<std::string>{"hide-message", "erase 3", "hide-message", "erase 7",
                                                     "hide-message", "show 9", "hide-message", "show 12"}));
  // A screen that is black already is not erased again.
  w.links.calls.clear();
  // Brightness 0 makes the screen black, so only the message is hidden.
  w.links.brightness = 0;
  w.Run({{11010, 0, {3}}});
  EXPECT_EQ(w.links.calls, std::vector<std::string>{"hide-message"});
}

TEST(ScreenCommands, SystemMusicSoundAndTransitionSlots) {
  ScreenWorld w;
  w.Run({{10660, 0, {0, 10, 90, 110, 40}, "Fight"},
         {10660, 0, {7, 0, 100, 100, 50}, "Nowhere"},
         {10670, 0, {11, 80, 100, 50}, "Bell"},
         {10670, 0, {12, 80, 100, 50}, "Nowhere"},
         {10690, 0, {5, 4}},
         {10690, 0, {6, 4}}});
  TLcfgSystem& s = w.system();
  // Operand 0 of the first line reads back through SystemMusic(2), with fade 10 and volume 90.
  EXPECT_EQ(s.SystemMusic(2).Name, "Fight");
  EXPECT_EQ(s.SystemMusic(2).Volume, 90);
  EXPECT_EQ(s.SystemMusic(2).FadeIn, 10);
  EXPECT_EQ(s.SystemSound(12).Name, "Bell");
  EXPECT_EQ(s.SystemSound(12).Volume, 80);
  // Operands 5 and 4 set transition 6 to 4.
  EXPECT_EQ(s.Transition(6), 4);
  // The line with operand 7 must not store "Nowhere" in any of slots 1 to 8.
  for (int slot = 1; slot <= 8; ++slot) EXPECT_NE(s.SystemMusic(slot).Name, "Nowhere");
}

TEST(PictureCommands, ShowMoveAndEraseWithTheirOperands) {
  ScreenWorld w;
  gfx::TLumenBitmap b;
  // An 8 by 8 bitmap is saved as Dot.png in the Picture folder so the show command finds the
  // picture.
  b.Reset(8, 8, 8, "dot");
  std::vector<uint8_t> png = gfx::EncodePng(b);
  testsupport::WriteFile(w.game.path() / "Picture" / "Dot.png", std::string(png.begin(), png.end()));
  // Operand 1 = 1 takes the origin from the variables named by operands 2 and 3, here 11 and 12,
  // giving 70 and 80.
  w.Run({SetVar(11, 70), SetVar(12, 80), {11110, 0, {5, 1, 11, 12, 1, 150, 30, 1, 90, 80, 70, 60, 2, 4}, "Dot"}});
  TLcfgPictureItem& p = state::Pictures()->Picture(5);
  EXPECT_TRUE(p.Shown());
  EXPECT_EQ(p.OriginX, 70);
  EXPECT_EQ(p.OriginY, 80);
  w.Run({{11120, 0, {5, 0, 20, 30, 0, 50, 10, 0, 100, 100, 100, 100, 2, 6, 0, 0}}});
  // Right after the move the current values are still those of the show; the move's values are
  // targets.
  EXPECT_EQ(p.CurrentMagnification, 150);
  EXPECT_EQ(p.CurrentTransparency, 30);
  EXPECT_EQ(p.CurrentBlue, 70);
  EXPECT_EQ(p.Effect, 2);
  EXPECT_EQ(p.CurrentPower, 4);
  // The move leaves the map-carried and transparent-colour settings as they are.
  EXPECT_EQ(p.MovesWithMap, 1);
  EXPECT_EQ(p.UseTransparentColor, 1);
  EXPECT_EQ(p.TargetMagnification, 50);
  EXPECT_EQ(p.TargetPower, 6);
  EXPECT_EQ(p.TargetX, 20);
  w.Run({{11130, 0, {5}}});
  EXPECT_FALSE(p.Shown());
}

TEST(PictureCommands, APictureNumberOutsideTheTwentyRaises) {
  ScreenWorld w;
  w.foreground->Start(0, MakeScript({{11130, 0, {21}}}));
  // Number 21 lies outside the twenty pictures and raises ELookupError.
  EXPECT_THROW(w.foreground->UpdateForeground(), data::ELookupError);
}

TEST(AnimationCommand, ThisEventAndUnknownAnimations) {
  ScreenWorld w;
  w.database.Animation.Obtain(4);
  // Target 10005 names this event, so the owner, event 2, becomes the animation's target; operand
  // 3 = 1 covers the whole screen.
  w.foreground->Start(2, MakeScript({{11210, 0, {4, 10005, 0, 1}}}));
  w.foreground->UpdateForeground();
  EXPECT_EQ(w.screen().AnimationTarget, 2);
  EXPECT_EQ(w.screen().AnimationWholeScreen, 1);
  EXPECT_FALSE(w.screen().MapAnimation().Finished());
  // Animation 99 is not in the database, so the command raises with the InvalidAnimation message.
  w.foreground->Start(0, MakeScript({{11210, 0, {99, 10001, 1, 0}}}));
  try {
    w.foreground->UpdateForeground();
    FAIL();
  } catch (const data::ELookupError& e) {
    EXPECT_STREQ(e.what(), data::msg::InvalidAnimation);
  }
}

TEST(SoundCommands, MusicAndSoundsGoThroughTheSystem) {
  ScreenWorld w;
  w.audio.calls.clear();
  w.Run({{11510, 0, {0, 80, 100, 50}, "Town"}});
  EXPECT_EQ(w.system().CurrentMusic.Name, "Town");
  EXPECT_EQ(w.system().CurrentMusic.Volume, 80);
  // 11530 memorizes Town before Cave plays; 11520 then fades out over 1500.
  w.Run({{11530, 0, {}}, {11510, 0, {0, 100, 100, 50}, "Cave"}, {11520, 0, {1500}}});
  EXPECT_EQ(w.system().MemorizedMusic.Name, "Town");
  EXPECT_NE(std::find(w.audio.calls.begin(), w.audio.calls.end(), "fadeout 1500"), w.audio.calls.end());
  w.audio.calls.clear();
  // 11540 plays the memorized Town again, with no fade-in.
  w.Run({{11540, 0, {}}});
  EXPECT_EQ(w.system().CurrentMusic.Name, "Town");
  EXPECT_EQ(w.system().CurrentMusic.FadeIn, 0);
  w.audio.calls.clear();
  // A sound plays with its name and volume, tempo and balance; "(OFF)" stops the sound instead.
  w.Run({{11550, 0, {70, 120, 30}, "Bell"}, {11550, 0, {100, 100, 50}, "(OFF)"}});
  ASSERT_EQ(w.audio.calls.size(), 2u);
  EXPECT_NE(w.audio.calls[0].find("Bell"), std::string::npos);
  EXPECT_NE(w.audio.calls[0].find(" 70 120 30"), std::string::npos);
  EXPECT_EQ(w.audio.calls[1], "stop-sound");
  // Nothing memorized: the record's "(OFF)" stops the music.
  w.system().MemorizedMusic.Clear();
  // With nothing memorized, recalling stops the music.
  w.audio.calls.clear();
  w.Run({{11540, 0, {}}});
  EXPECT_EQ(w.audio.calls.front(), "stop");
}

TEST(SoundCommands, ThePieceAlreadyPlayingGoesOnWithItsNewVolumeTempoAndBalance) {
  // Town plays at volume 80; then the lines. Started anew or not, the
  // volume of the piece played is set.
  struct Case {
    // restarts says whether the lines must start the piece anew; volume is the call that must
    // appear either way.
    const char* what;
    std::initializer_list<TLine> lines;
    bool restarts;
    const char* volume;
  };
  // Restoring the memorized Town while Town plays does not restart it and sets volume 80; after a
  // fade-out or for another piece a new play call appears.
  const Case cases[] = {
      {"the same piece", {{11510, 0, {0, 60, 110, 40}, "Town"}}, false, "volume 60"},
      {"the memorized piece", {{11530, 0, {}}, {11540, 0, {}}}, false, "volume 80"},
      {"after a fade-out", {{11520, 0, {500}}, {11510, 0, {0, 60, 110, 40}, "Town"}}, true, "volume 60"},
      {"another piece", {{11510, 0, {0, 60, 110, 40}, "Cave"}}, true, "volume 60"},
  };
  for (const Case& c : cases) {
    ScreenWorld w;
    w.Run({{11510, 0, {0, 80, 100, 50}, "Town"}});
    w.audio.calls.clear();
    w.Run(MakeScript(c.lines));
    const auto& calls = w.audio.calls;
    // Counts the calls that start a piece, to tell a restart from a piece going on.
    const auto started =
        std::count_if(calls.begin(), calls.end(), [](const std::string& call) { return call.rfind("play ", 0) == 0; });
    EXPECT_EQ(started, c.restarts ? 1 : 0) << c.what;
    EXPECT_NE(std::find(calls.begin(), calls.end(), c.volume), calls.end()) << c.what;
  }
}

}  // namespace
