// The play-movie command: the sound device goes to the movie and comes
// back (also when the movie is left by an exception), wave music stops for
// it and starts again afterwards, MIDI music plays on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "script_world.h"

using namespace testsupport;

namespace {

/// The interpreter's movie calls, in one log with the sound calls.
class TMovieLinks : public TScriptLinksLog {
 public:
  explicit TMovieLinks(std::vector<std::string>& log) : log_(log) {}
  void HandOverSoundDevice() override { log_.push_back("hand over"); }
  void TakeBackSoundDevice() override { log_.push_back("take back"); }
  void PlayMovie(const std::string& name, int x, int y, int w, int h) override {
    log_.push_back("movie " + name + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
                   std::to_string(h));
    if (fail) throw std::runtime_error("window closed");
  }
  void UpdateInput() override { log_.push_back("input"); }
  bool fail = false;

 private:
  std::vector<std::string>& log_;
};

struct MovieWorld : ScriptWorld {
  TMovieLinks movieLinks{audio.calls};
  MovieWorld() {
    script::Script().Links = &movieLinks;
    WriteFile(game.path() / "Music" / "Rain.wav", std::string("RIFF\x24\0\0\0WAVE", 12));
    WriteFile(game.path() / "Music" / "Song.mid", "MThd");
  }
  /// The current music, as if playing; the log starts empty.
  void Playing(const std::string& name) {
    system().CurrentMusic.Name = name;
    system().CurrentMusic.FadeIn = 1500;
    system().CurrentMusic.Volume = 80;
    system().MusicStopped = 0;
    audio.calls.clear();
  }
  /// The log without the reservations of the interface sounds.
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    for (const std::string& c : audio.calls)
      if (c.rfind("reserve ", 0) != 0 && c.rfind("cancel ", 0) != 0) out.push_back(c);
    return out;
  }
};

TEST(PlayMovie, WaveMusicStopsForTheMovieAndStartsAgainAfterIt) {
  MovieWorld w;
  w.Playing("Rain");
  w.Run({{11560, 0, {0, 80, 60, 160, 120}, "Intro"}});
  const std::string rain = w.game.str() + "Music/Rain.wav";
  EXPECT_EQ(w.Calls(), (std::vector<std::string>{"fadeout 0", "hand over", "movie Intro 80 60 160 120", "input",
                                                 "take back", "play " + rain, "fadein 0", "volume 80", "tempo 100",
                                                 "balance 50", "reset-timing"}));
  EXPECT_EQ(w.system().CurrentMusic.FadeIn, 0);
  EXPECT_FALSE(w.foreground->IsRunning());
}

TEST(PlayMovie, MidiMusicPlaysOnAndOnlyItsSettingsAreSetAgain) {
  MovieWorld w;
  w.Playing("Song");
  // The place comes from variables 5 and 6 when operand 0 is not 0.
  w.system().SetVariable(5, -8);
  w.system().SetVariable(6, 250);
  w.Run({{11560, 0, {2, 5, 6, 320, 240}, "Intro"}});
  EXPECT_EQ(w.Calls(), (std::vector<std::string>{"hand over", "movie Intro -8 250 320 240", "input", "take back",
                                                 "volume 80", "tempo 100", "balance 50", "reset-timing"}));
}

TEST(PlayMovie, TheDeviceComesBackWhenTheMovieIsLeftByAnException) {
  MovieWorld w;
  w.Playing("Song");
  w.movieLinks.fail = true;
  EXPECT_THROW(w.Run({{11560, 0, {0, 0, 0, 320, 240}, "Intro"}}), std::runtime_error);
  EXPECT_EQ(w.Calls(), (std::vector<std::string>{"hand over", "movie Intro 0 0 320 240", "take back"}));
}

}  // namespace
