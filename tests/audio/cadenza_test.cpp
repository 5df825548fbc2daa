// The sound module through its calls, with the headless device pulled by
// hand: levels, balance, tempo, loops, fades, reservations, the device
// hand-over, and damaged files.
#include "audio/cadenza.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "audio/sound_headless.h"
#include "audio/sound_wave_writer.h"
#include "platform/headless/null_audio.h"
#include "platform/platform.h"
#include "sound_test_media.h"
#include "support/test_paths.h"

namespace {

using namespace soundtest;

class FakeSettings final : public platform::ISettings {
 public:
  std::map<std::string, std::string> values;
  std::optional<std::string> Read(const std::string& key, const std::string& name) override {
    auto it = values.find(key + "|" + name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  bool Write(const std::string& key, const std::string& name, const std::string& value) override {
    values[key + "|" + name] = value;
    return true;
  }
};

class FakeClock final : public platform::IClock {
 public:
  uint32_t now = 1000;
  uint32_t Milliseconds() override { return now; }
  void Sleep(uint32_t ms) override { now += ms; }
};

constexpr int kRate = 44100;

class Cadenza : public testing::Test {
 protected:
  void SetUp() override {
    CadenzaSetWarningSink([this](const std::string& line) { warnings.push_back(line); });
    CadenzaAttach(&audio, &settings);
    CadenzaCreate();
    ASSERT_TRUE(CadenzaInitWave());
    ASSERT_EQ(audio.SampleRate(), kRate);
  }
  void TearDown() override {
    CadenzaSetPlayerVolumes(100, 100);
    CadenzaRelease();
    CadenzaAttach(nullptr, nullptr);
    CadenzaSetWarningSink(nullptr);
  }

  /// Writes a file into the test folder and returns its path.
  std::string File(const std::string& name, const std::string& bytes) {
    testsupport::WriteFile(dir.path() / name, bytes);
    return (dir.path() / name).string();
  }
  /// Runs the mixer as the device would.
  std::vector<int16_t> Pull(int frames) {
    std::vector<int16_t> out(2 * static_cast<size_t>(frames), 12345);
    audio.Pull(out.data(), frames);
    return out;
  }
  static int Left(const std::vector<int16_t>& s, int frame) { return s[2 * static_cast<size_t>(frame)]; }
  static int Right(const std::vector<int16_t>& s, int frame) { return s[2 * static_cast<size_t>(frame) + 1]; }
  static bool Silent(const std::vector<int16_t>& s) {
    return std::all_of(s.begin(), s.end(), [](int16_t v) { return v == 0; });
  }
  /// Frames until the left channel first reads 0 (the sound's length).
  static int Sounding(const std::vector<int16_t>& s) {
    int frames = 0;
    while (frames < static_cast<int>(s.size() / 2) && Left(s, frames) != 0) ++frames;
    return frames;
  }

  testsupport::TempDir dir;
  platform::headless::TNullAudio audio;
  FakeSettings settings;
  std::vector<std::string> warnings;
};

TEST_F(Cadenza, VolumeAndBalanceSetTheLevels) {
  std::string path = File("tone.wav", ConstantWave(1000, 10000));
  struct Case {
    int volume, balance;
    int left, right;
  } cases[] = {
      {100, 50, 10000, 10000}, {50, 50, 5000, 5000},   {0, 50, 0, 0},          {100, 0, 10000, 0},
      {100, 100, 0, 10000},    {100, 75, 5000, 10000}, {100, 25, 10000, 5000}, {80, 0, 8000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " balance " << c.balance);
    ASSERT_TRUE(CadenzaPlaySoundEx(path.c_str(), c.volume, 100, c.balance));
    std::vector<int16_t> out = Pull(1000);
    EXPECT_EQ(Left(out, 500), c.left);
    EXPECT_EQ(Right(out, 500), c.right);
    EXPECT_TRUE(Silent(Pull(10)));
  }
  // A stereo sound keeps its sides; balance weighs them.
  std::string stereo = File("stereo.wav", Wave16(std::vector<int16_t>(2000, 0), 2));
  std::vector<int16_t> lr;
  for (int i = 0; i < 1000; ++i) lr.insert(lr.end(), {4000, -6000});
  stereo = File("stereo.wav", Wave16(lr, 2));
  CadenzaPlaySoundEx(stereo.c_str(), 100, 100, 75);
  std::vector<int16_t> out = Pull(10);
  EXPECT_EQ(Left(out, 5), 2000);
  EXPECT_EQ(Right(out, 5), -6000);
}

TEST_F(Cadenza, TempoChangesHowLongASoundLasts) {
  std::string path = File("ramp.wav", ConstantWave(3000, 1000));
  std::string half = File("half.wav", ConstantWave(1500, 1000, 22050));
  struct Case {
    std::string* file;
    int tempo;
    int frames;
  } cases[] = {{&path, 100, 3000}, {&path, 150, 2000}, {&path, 50, 6000}, {&half, 100, 3000}, {&half, 200, 1500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tempo);
    CadenzaPlaySoundEx(c.file->c_str(), 100, c.tempo, 50);
    EXPECT_EQ(Sounding(Pull(8000)), c.frames);
  }
}

TEST_F(Cadenza, OverlappingSoundsAddUpAndHoldAtTheLimits) {
  std::string a = File("a.wav", ConstantWave(100, 12000));
  std::string b = File("b.wav", ConstantWave(100, 15000));
  std::string loud = File("loud.wav", ConstantWave(100, 30000));
  std::string low = File("low.wav", ConstantWave(100, -30000));
  CadenzaPlaySoundEx(a.c_str(), 100, 100, 50);
  CadenzaPlaySoundEx(b.c_str(), 100, 100, 50);
  EXPECT_EQ(Left(Pull(50), 10), 27000);
  // Past the 16-bit range the sum is held at the limit, never wrapped.
  CadenzaPlaySoundEx(loud.c_str(), 100, 100, 50);
  EXPECT_EQ(Left(Pull(10), 5), 32767);
  CadenzaStopSound();
  CadenzaPlaySoundEx(low.c_str(), 100, 100, 50);
  CadenzaPlaySoundEx(low.c_str(), 100, 100, 50);
  EXPECT_EQ(Left(Pull(10), 5), -32768);
  // A runaway script cannot pile up sounds without end: the oldest go.
  for (int i = 0; i < 300; ++i) CadenzaPlaySoundEx(a.c_str(), 1, 100, 50);
  EXPECT_EQ(CadenzaStatus().soundsPlaying, 256);
  // Stop stops every sound at once.
  CadenzaStopSound();
  EXPECT_TRUE(Silent(Pull(100)));
  EXPECT_EQ(CadenzaStatus().soundsPlaying, 0);
}

TEST_F(Cadenza, WaveMusicLoopsAndSetsTheLoopingFlagAfterItsLength) {
  std::string path = File("theme.wav", RampWave(1000));
  struct Case {
    int tempo;
    int length;  ///< output frames until the end
  } cases[] = {{100, 1000}, {150, 667}, {50, 2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tempo);
    ASSERT_TRUE(CadenzaPlayMusic(path.c_str()));
    CadenzaSetMusicSpeed(c.tempo);
    EXPECT_EQ(CadenzaGetMusicPlaying(), 1);
    Pull(c.length - 1);
    EXPECT_EQ(CadenzaGetMusicLooping(), 0);
    Pull(1);
    EXPECT_EQ(CadenzaGetMusicLooping(), 1);
    EXPECT_EQ(CadenzaGetMusicPlaying(), 1);
    EXPECT_EQ(CadenzaGetMidiTick(), 0);
  }
  // The music goes on from its start: the ramp begins again.
  CadenzaPlayMusic(path.c_str());
  std::vector<int16_t> out = Pull(2500);
  EXPECT_EQ(Left(out, 999), 999);
  EXPECT_EQ(Left(out, 1000), 0);
  EXPECT_EQ(Left(out, 2003), 3);
  CadenzaStopMusic();
  EXPECT_EQ(CadenzaGetMusicPlaying(), 0);
  EXPECT_EQ(CadenzaGetMusicLooping(), 0);
  EXPECT_TRUE(Silent(Pull(100)));
}

TEST_F(Cadenza, MusicVolumeBalanceAndFades) {
  std::string path = File("pad.wav", ConstantWave(44100, 20000));
  CadenzaPlayMusic(path.c_str());
  CadenzaSetMusicVolume(50);
  CadenzaSetMusicPanpot(0);
  std::vector<int16_t> out = Pull(100);
  EXPECT_EQ(Left(out, 50), 10000);
  EXPECT_EQ(Right(out, 50), 0);
  // Playing again starts at full volume in the centre.
  CadenzaPlayMusic(path.c_str());
  out = Pull(100);
  EXPECT_EQ(Left(out, 50), 20000);
  EXPECT_EQ(Right(out, 50), 20000);

  // Fade in over 100 ms (4410 frames): rising evenly from silence.
  CadenzaPlayMusic(path.c_str());
  CadenzaFadeInMusic(100);
  out = Pull(4410);
  EXPECT_NEAR(Left(out, 0), 20000 / 4410, 1);
  EXPECT_NEAR(Left(out, 2204), 10000, 5);
  EXPECT_EQ(Left(out, 4409), 20000);

  // Fade out over 100 ms: silent and stopped exactly then.
  CadenzaSetMusicVolume(50);
  CadenzaFadeOutMusic(100);
  out = Pull(4409);
  EXPECT_NEAR(Left(out, 2204), 5000, 5);
  EXPECT_GT(Left(out, 4408), 0);
  EXPECT_EQ(CadenzaGetMusicPlaying(), 1);
  out = Pull(1);
  EXPECT_EQ(Left(out, 0), 0);
  EXPECT_EQ(CadenzaGetMusicPlaying(), 0);
  EXPECT_TRUE(Silent(Pull(1000)));

  // Fading out with 0 ms stops at once; fading nothing does nothing.
  CadenzaPlayMusic(path.c_str());
  CadenzaFadeOutMusic(0);
  EXPECT_EQ(CadenzaGetMusicPlaying(), 0);
  CadenzaFadeOutMusic(500);
  CadenzaFadeInMusic(500);
  EXPECT_TRUE(Silent(Pull(100)));
}

TEST_F(Cadenza, PlayerVolumesScaleTheOutputOnTopOfTheGamesOwn) {
  std::string music = File("pad.wav", ConstantWave(44100, 20000));
  std::string tone = File("tone.wav", ConstantWave(44100, 10000));
  struct Case {
    int musicVolume, soundVolume;
    int level;  ///< music at the game's 50 plus the sound at the game's 80
  } cases[] = {
      {100, 100, 10000 + 8000}, {40, 100, 4000 + 8000}, {100, 50, 10000 + 4000}, {0, 0, 0}, {40, 50, 4000 + 4000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "music " << c.musicVolume << " sound " << c.soundVolume);
    CadenzaSetPlayerVolumes(c.musicVolume, c.soundVolume);
    CadenzaPlayMusic(music.c_str());
    CadenzaSetMusicVolume(50);
    CadenzaPlaySoundEx(tone.c_str(), 80, 100, 50);
    std::vector<int16_t> out = Pull(100);
    EXPECT_EQ(Left(out, 50), c.level);
    EXPECT_EQ(Right(out, 50), c.level);
    CadenzaStopSound();
  }
  // The player's volumes outlive the module's release, as the settings do.
  CadenzaSetPlayerVolumes(40, 50);
  CadenzaRelease();
  CadenzaCreate();
  ASSERT_TRUE(CadenzaInitWave());
  CadenzaPlayMusic(music.c_str());
  EXPECT_EQ(Left(Pull(10), 5), 8000);
}

TEST_F(Cadenza, DamagedOrMissingFilesStaySilentWithOneWarning) {
  std::string wave = Wave16({1, 2, 3, 4});
  std::filesystem::create_directories(dir.path() / "folder.wav");
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"missing file", (dir.path() / "nothing.wav").string()},
      {"name the lookup did not find", "nothing"},
      {"folder", (dir.path() / "folder.wav").string()},
      {"empty file", File("empty.wav", "")},
      {"text", File("text.wav", "hello, this is no sound at all")},
      {"cut wave header", File("cut.wav", wave.substr(0, 30))},
      {"damaged MIDI", File("bad.mid", "MThd\0\0\0\x06\0\0\0\x01\0\0MTrk\0\0\0\x04\x00\x40\x40\x40")},
  };
  CadenzaPlaySoundEx(File("ok.wav", ConstantWave(100, 5000)).c_str(), 100, 100, 50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    warnings.clear();
    EXPECT_FALSE(CadenzaPlayMusic(c.path.c_str()));
    EXPECT_EQ(CadenzaGetMusicPlaying(), 0);
    EXPECT_EQ(CadenzaGetMusicLooping(), 0);
    EXPECT_FALSE(CadenzaPlaySoundEx(c.path.c_str(), 100, 100, 50));
    EXPECT_FALSE(CadenzaReserveSound(c.path.c_str()));
    EXPECT_EQ(warnings.size(), 2u);  // one for music, one for sound: never repeated
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("warning: sound: cannot play music"), std::string::npos) << warnings[0];
  }
  // The validity checks agree, without a warning.
  warnings.clear();
  std::string goodSong = File("good.mid", OneNoteSong(10));
  for (const Case& c : cases)
    EXPECT_EQ(CadenzaCheckValidWave(c.path.c_str()) + CadenzaCheckValidMidi(c.path.c_str()), 0);
  EXPECT_EQ(CadenzaCheckValidWave((dir.path() / "ok.wav").c_str()), 1);
  EXPECT_EQ(CadenzaCheckValidMidi(goodSong.c_str()), 1);
  EXPECT_EQ(CadenzaCheckValidMidi((dir.path() / "ok.wav").c_str()), 0);
  EXPECT_TRUE(warnings.empty());
  // The sound that did load is untouched by all this.
  EXPECT_EQ(Left(Pull(10), 5), 5000);
  // An empty name is no file: silence, no warning.
  warnings.clear();
  EXPECT_FALSE(CadenzaPlayMusic(""));
  EXPECT_FALSE(CadenzaPlaySoundEx(nullptr, 100, 100, 50));
  EXPECT_TRUE(warnings.empty());
}

TEST_F(Cadenza, ControlCharactersInNamesAreEscapedInWarnings) {
  CadenzaPlaySoundEx("/no/such\x1b[31m.wav", 100, 100, 50);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].find('\x1b'), std::string::npos);
  EXPECT_NE(warnings[0].find("\\x1B[31m"), std::string::npos);
}

TEST_F(Cadenza, ReservedSoundsStayDecodedUntilCancelled) {
  std::string cursor = File("cursor.wav", ConstantWave(100, 3000));
  ASSERT_TRUE(CadenzaReserveSound(cursor.c_str()));
  EXPECT_TRUE(CadenzaReserveSound(cursor.c_str()));
  EXPECT_EQ(CadenzaStatus().soundsReserved, 1);
  // The file may go away (or change): the reserved sound plays as decoded.
  std::filesystem::remove(cursor);
  EXPECT_TRUE(CadenzaPlaySoundEx(cursor.c_str(), 100, 100, 50));
  EXPECT_EQ(Left(Pull(10), 5), 3000);
  CadenzaCancelSound(cursor.c_str());
  EXPECT_EQ(CadenzaStatus().soundsReserved, 0);
  CadenzaCancelSound(cursor.c_str());  // twice is harmless
  // A sound playing while its reservation goes keeps playing to its end.
  std::string decision = File("decision.wav", ConstantWave(1000, 2000));
  CadenzaReserveSound(decision.c_str());
  Pull(100);
  CadenzaPlaySoundEx(decision.c_str(), 100, 100, 50);
  CadenzaCancelSound(decision.c_str());
  EXPECT_EQ(Sounding(Pull(2000)), 1000);
}

TEST_F(Cadenza, TermWaveGivesTheDeviceAwayAndInitWaveTakesItBack) {
  std::string music = File("music.wav", RampWave(5000));
  std::string sound = File("sound.wav", ConstantWave(5000, 700));
  CadenzaPlayMusic(music.c_str());
  CadenzaPlaySoundEx(sound.c_str(), 100, 100, 50);
  Pull(1000);
  CadenzaTermWave();
  EXPECT_FALSE(audio.IsOpen());
  EXPECT_FALSE(CadenzaStatus().deviceOpen);
  // A movie could open the device now; the module does not pull.
  ASSERT_TRUE(CadenzaInitWave());
  EXPECT_TRUE(audio.IsOpen());
  EXPECT_TRUE(CadenzaInitWave());  // already open: nothing changes
  // The music waits where it was; the sound effects were stopped.
  std::vector<int16_t> out = Pull(10);
  EXPECT_EQ(Left(out, 0), 1000);
  EXPECT_EQ(CadenzaStatus().soundsPlaying, 0);
}

TEST_F(Cadenza, ReleaseIsFinalAndHarmlessTwice) {
  std::string path = File("x.wav", ConstantWave(100, 100));
  CadenzaPlayMusic(path.c_str());
  CadenzaRelease();
  EXPECT_FALSE(audio.IsOpen());
  CadenzaRelease();
  // Calls after release do nothing and report nothing playing.
  EXPECT_FALSE(CadenzaPlayMusic(path.c_str()));
  EXPECT_FALSE(CadenzaPlaySoundEx(path.c_str(), 100, 100, 50));
  CadenzaSetMusicVolume(10);
  CadenzaStopSound();
  EXPECT_EQ(CadenzaGetMusicPlaying(), 0);
  EXPECT_EQ(CadenzaGetMidiTick(), 0);
  EXPECT_FALSE(CadenzaStatus().created);
  // And the module can start again.
  CadenzaCreate();
  EXPECT_TRUE(CadenzaInitWave());
  EXPECT_TRUE(CadenzaPlayMusic(path.c_str()));
  EXPECT_EQ(Left(Pull(10), 5), 100);
}

TEST_F(Cadenza, MidiTicksFollowTimeAndTempoAndTheSongLoops) {
  std::string song = File("song.mid", OneNoteSong(1920));  // two seconds at 120 bpm
  ASSERT_TRUE(CadenzaPlayMusic(song.c_str()));
  Pull(kRate / 2);
  EXPECT_EQ(CadenzaGetMidiTick(), 480);
  CadenzaSetMusicSpeed(200);
  Pull(kRate / 4);
  EXPECT_EQ(CadenzaGetMidiTick(), 960);
  CadenzaSetMusicSpeed(50);
  Pull(kRate);
  EXPECT_EQ(CadenzaGetMidiTick(), 1440);
  EXPECT_EQ(CadenzaGetMusicLooping(), 0);
  Pull(kRate - 1);
  EXPECT_EQ(CadenzaGetMusicLooping(), 0);
  Pull(1);
  EXPECT_EQ(CadenzaGetMusicLooping(), 1);
  EXPECT_EQ(CadenzaGetMidiTick(), 0);
  EXPECT_EQ(CadenzaGetMusicPlaying(), 1);
}

TEST_F(Cadenza, MidiMusicSoundsThroughTheSoundfont) {
  if (!std::filesystem::exists("/usr/share/sounds/sf2/TimGM6mb.sf2")) GTEST_SKIP() << "no soundfont installed";
  // A soundfont named in the settings that is no soundfont: warned, and the
  // default one is used.
  settings.Write("Software\\Orvane\\Storyloom", "SoundFont", File("fake.sf2", "RIFF....sfbk"));
  ASSERT_TRUE(CadenzaInitMidi());
  EXPECT_EQ(CadenzaStatus().soundFont, "/usr/share/sounds/sf2/TimGM6mb.sf2");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("soundfont"), std::string::npos);

  std::string song = File("song.mid", OneNoteSong(480));
  ASSERT_TRUE(CadenzaPlayMusic(song.c_str()));
  std::vector<int16_t> out = Pull(kRate / 4);
  double energy = 0;
  for (int16_t v : out) energy += double(v) * v;
  EXPECT_GT(std::sqrt(energy / double(out.size())), 100.0);  // a piano note, clearly audible
  // Volume 0 silences it; balance 0 empties the right side.
  CadenzaSetMusicPanpot(0);
  out = Pull(kRate / 8);
  int right = 0;
  for (int i = 0; i < kRate / 8; ++i) right = std::max(right, std::abs(Right(out, i)));
  EXPECT_EQ(right, 0);
  CadenzaSetMusicVolume(0);
  EXPECT_TRUE(Silent(Pull(1000)));
}

// A headless run that keeps no sound never renders music, so the soundfont is checked but its
// samples are not read; once the music is rendered after all, it sounds exactly as with the
// samples read at once.
TEST_F(Cadenza, HeadlessRunsReadTheSoundfontOnlyWhenMusicIsRendered) {
  if (!std::filesystem::exists("/usr/share/sounds/sf2/TimGM6mb.sf2")) GTEST_SKIP() << "no soundfont installed";
  const std::string song = File("song.mid", OneNoteSong(480));
  ASSERT_TRUE(CadenzaInitMidi());
  EXPECT_TRUE(CadenzaStatus().soundFontRead);
  ASSERT_TRUE(CadenzaPlayMusic(song.c_str()));
  const std::vector<int16_t> atOnce = Pull(kRate / 4);
  CadenzaStopMusic();
  CadenzaTermMidi();

  audio::THeadlessAudio headless(audio);
  ASSERT_TRUE(CadenzaInitMidi());
  EXPECT_TRUE(CadenzaStatus().midiReady);
  EXPECT_FALSE(CadenzaStatus().soundFontRead);
  ASSERT_TRUE(CadenzaPlayMusic(song.c_str()));
  for (int frame = 0; frame < 20; ++frame) headless.Frame();
  EXPECT_GT(CadenzaGetMidiTick(), 0);
  EXPECT_FALSE(CadenzaStatus().soundFontRead);
  ASSERT_TRUE(CadenzaPlayMusic(song.c_str()));
  EXPECT_EQ(Pull(kRate / 4), atOnce);
  EXPECT_TRUE(CadenzaStatus().soundFontRead);
}

TEST(CadenzaWithoutDevice, WorksSilentlyAndTimePassesWithTheClock) {
  std::vector<std::string> warnings;
  CadenzaSetWarningSink([&](const std::string& line) { warnings.push_back(line); });
  FakeClock clock;
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.path() / "song.mid", OneNoteSong(960));
  testsupport::WriteFile(dir.path() / "se.wav", ConstantWave(100, 100));
  std::string song = (dir.path() / "song.mid").string();
  std::string se = (dir.path() / "se.wav").string();
  CadenzaAttach(nullptr, nullptr, &clock);
  CadenzaCreate();
  EXPECT_FALSE(CadenzaInitWave());
  EXPECT_TRUE(CadenzaPlayMusic(song.c_str()));
  EXPECT_TRUE(CadenzaPlaySoundEx(se.c_str(), 100, 100, 50));
  EXPECT_TRUE(CadenzaReserveSound(se.c_str()));
  clock.now += 500;
  EXPECT_EQ(CadenzaGetMidiTick(), 480);
  clock.now += 500;
  EXPECT_EQ(CadenzaGetMusicLooping(), 1);
  EXPECT_EQ(CadenzaGetMusicPlaying(), 1);
  CadenzaRelease();
  CadenzaAttach(nullptr, nullptr);
  CadenzaSetWarningSink(nullptr);
  EXPECT_TRUE(warnings.empty());
}

TEST(CadenzaWaveWriter, WritesTheMixAsSixteenBitStereo) {
  testsupport::TempDir dir;
  std::string path = (dir.path() / "out.wav").string();
  audio::TWaveFileWriter writer;
  std::string error;
  ASSERT_TRUE(writer.Open(path, 44100, error)) << error;
  std::vector<int16_t> frames = {1, -1, 300, -300, 32767, -32768};
  writer.Write(frames.data(), 3);
  writer.Write(frames.data(), 1);
  ASSERT_TRUE(writer.Finish(error)) << error;
  std::string bytes = testsupport::ReadFile(path);
  std::vector<int16_t> expected = {1, -1, 300, -300, 32767, -32768, 1, -1};
  EXPECT_EQ(bytes, Wave16(expected, 2, 44100));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(Cadenza, HeadlessFramesMixOneSixtiethOfASecondEachAndCanBeKept) {
  audio::THeadlessAudio headless(audio);
  std::string capture = (dir.path() / "run.wav").string();
  std::string error;
  ASSERT_TRUE(headless.StartCapture(capture, error)) << error;
  std::string music = File("music.wav", ConstantWave(735 * 2, 1234));
  CadenzaPlayMusic(music.c_str());
  headless.Frame();
  EXPECT_EQ(CadenzaGetMusicLooping(), 0);
  headless.Frame();
  EXPECT_EQ(CadenzaGetMusicLooping(), 1);  // two frames are exactly the music's length
  CadenzaTermWave();
  headless.Frame();  // the device is away: the capture keeps time with silence
  CadenzaInitWave();
  ASSERT_TRUE(headless.Finish(error)) << error;
  std::vector<int16_t> expected(2 * 735 * 3, 1234);
  std::fill(expected.begin() + 2 * 735 * 2, expected.end(), 0);
  EXPECT_EQ(testsupport::ReadFile(capture), Wave16(expected, 2));
  EXPECT_EQ(headless.FramesMixed(), 3u * 735u);
}

// A run that keeps no sound mixes nothing, yet its music and sounds move on exactly as in a
// run that keeps it: the same ticks, loops and ends on the same frames, also through a fade.
TEST_F(Cadenza, HeadlessFramesWithoutCaptureKeepTheSameTime) {
  std::string song = File("song.mid", OneNoteSong(1920));
  std::string shortWave = File("short.wav", ConstantWave(735 * 3 + 100, 1234));
  struct TMoment {
    int tick, playing, looping;
    bool operator==(const TMoment&) const = default;
  };
  auto run = [&](bool capture) {
    audio::THeadlessAudio headless(audio);
    std::string error;
    if (capture) {
      EXPECT_TRUE(headless.StartCapture((dir.path() / "kept.wav").string(), error)) << error;
    }
    std::vector<TMoment> moments;
    EXPECT_TRUE(CadenzaPlayMusic(song.c_str()));
    CadenzaPlaySound(shortWave.c_str());
    for (int frame = 0; frame < 300; ++frame) {
      if (frame == 40) CadenzaSetMusicSpeed(170);
      if (frame == 150) CadenzaFadeOutMusic(1000);
      if (frame == 250) CadenzaPlayMusic(shortWave.c_str());
      headless.Frame();
      moments.push_back({CadenzaGetMidiTick(), CadenzaGetMusicPlaying(), CadenzaGetMusicLooping()});
    }
    EXPECT_EQ(headless.FramesMixed(), 300u * 735u);
    EXPECT_TRUE(headless.Finish(error)) << error;
    CadenzaStopMusic();
    CadenzaStopSound();
    return moments;
  };
  const std::vector<TMoment> kept = run(true), passed = run(false);
  EXPECT_EQ(passed, kept);
  // The moments show the song moving, looping and fading out, and the wave looping.
  EXPECT_GT(kept[39].tick, 0);
  EXPECT_EQ(kept[200].playing, 1);
  EXPECT_EQ(kept[249].playing, 0);
  EXPECT_EQ(kept[299].looping, 1);
}

/// A device that opens at a rate of its own choosing, or not at all.
class FakeDevice final : public platform::IAudioOutput {
 public:
  explicit FakeDevice(int rate, bool opens = true) : rate_(rate), opens_(opens) {}
  bool Open(int, int, Callback callback) override {
    if (!opens_) return false;
    callback_ = std::move(callback);
    return true;
  }
  void Close() override { callback_ = nullptr; }
  bool IsOpen() const override { return callback_ != nullptr; }
  int SampleRate() const override { return rate_; }
  void Lock() override {}
  void Unlock() override {}
  std::vector<int16_t> Pull(int frames) {
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    if (callback_) callback_(out.data(), frames);
    return out;
  }

 private:
  Callback callback_;
  int rate_;
  bool opens_;
};

TEST(CadenzaDevices, ADeviceAtAnotherRateKeepsPitchAndTempo) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.path() / "se.wav", ConstantWave(1000, 500));
  testsupport::WriteFile(dir.path() / "song.mid", OneNoteSong(1920));
  std::string se = (dir.path() / "se.wav").string();
  std::string song = (dir.path() / "song.mid").string();
  FakeDevice device(48000);
  CadenzaAttach(&device, nullptr);
  CadenzaCreate();
  CadenzaInitMidi();
  ASSERT_TRUE(CadenzaInitWave());
  EXPECT_EQ(CadenzaStatus().sampleRate, 48000);
  // 1000 frames written at 44.1 kHz last 1088.4 frames at 48 kHz.
  CadenzaPlaySoundEx(se.c_str(), 100, 100, 50);
  std::vector<int16_t> out = device.Pull(2000);
  int frames = 0;
  while (out[2 * static_cast<size_t>(frames)] != 0) ++frames;
  EXPECT_EQ(frames, 1089);
  // Half a second is still 480 ticks at 120 beats a minute.
  CadenzaPlayMusic(song.c_str());
  device.Pull(24000);
  EXPECT_EQ(CadenzaGetMidiTick(), 480);
  CadenzaRelease();
  CadenzaAttach(nullptr, nullptr);
}

TEST(CadenzaDevices, NoDeviceMeansOneWarningAndSilence) {
  std::vector<std::string> warnings;
  CadenzaSetWarningSink([&](const std::string& line) { warnings.push_back(line); });
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.path() / "se.wav", ConstantWave(100, 500));
  std::string se = (dir.path() / "se.wav").string();
  FakeDevice device(44100, false);
  CadenzaAttach(&device, nullptr);
  CadenzaCreate();
  EXPECT_FALSE(CadenzaInitWave());
  EXPECT_FALSE(CadenzaInitWave());
  EXPECT_TRUE(CadenzaPlaySoundEx(se.c_str(), 100, 100, 50));
  EXPECT_TRUE(CadenzaReserveSound(se.c_str()));
  CadenzaTermWave();
  CadenzaRelease();
  CadenzaAttach(nullptr, nullptr);
  CadenzaSetWarningSink(nullptr);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("no sound device"), std::string::npos);
}

}  // namespace
