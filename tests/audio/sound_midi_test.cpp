// The MIDI file parser and the player's timing, loops and tempo.
#include "audio/sound_midi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sound_test_media.h"

namespace {

using namespace audio;
using namespace soundtest;

TMidiSong Parse(const std::string& bytes) {
  TMidiSong song;
  std::string error;
  EXPECT_TRUE(ParseMidi(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), song, error)) << error;
  return song;
}

std::string ParseError(const std::string& bytes) {
  TMidiSong song;
  std::string error;
  EXPECT_FALSE(ParseMidi(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), song, error));
  return error;
}

/// Records what the player sends, with the output frame it was sent at.
struct Recorder final : IMidiSink {
  struct Item {
    long frame;
    int status, data1, data2;
  };
  std::vector<Item> items;
  long frame = 0;
  int resets = 0, loops = 0;
  std::vector<std::string> sysex;
  void MidiMessage(uint8_t status, uint8_t d1, uint8_t d2) override { items.push_back({frame, status, d1, d2}); }
  void MidiSysex(const uint8_t* data, size_t size) override {
    sysex.emplace_back(reinterpret_cast<const char*>(data), size);
  }
  void MidiReset() override { ++resets; }
  void MidiLoop() override {
    ++loops;
    items.push_back({frame, -1, 0, 0});
  }
  void MidiRender(float* stereo, int frames) override {
    for (int i = 0; i < 2 * frames; ++i) stereo[i] = 0.25f;
    frame += frames;
  }
};

TEST(MidiParse, MergesTracksInTimeOrderWithRunningStatus) {
  // Track 1 uses running status for its second note; track 2 plays between.
  std::string t1 = Ev(0, {0x90, 60, 100}) + Ev(100, {62, 90}) + Ev(100, {0x80, 60, 0}) + EndOfTrack(0);
  std::string t2 = Tempo(0, 250000) + Ev(150, {0x91, 40, 80}) + EndOfTrack(350);
  TMidiSong song = Parse(MidiFile(1, 96, {t1, t2}));
  EXPECT_EQ(song.ticksPerQuarter, 96);
  EXPECT_EQ(song.endTick, 500u);  // the longer track's end
  std::vector<std::pair<uint32_t, int>> order;
  for (const TMidiEvent& e : song.events) order.emplace_back(e.tick, e.status);
  std::vector<std::pair<uint32_t, int>> expected = {{0, 0x90}, {0, 0xFF}, {100, 0x90}, {150, 0x91}, {200, 0x80}};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(song.events[1].value, 250000u);
  EXPECT_EQ(song.events[2].data1, 62);
}

TEST(MidiParse, ReadsRmidSmpteAndSysex) {
  std::string smf = MidiFile(0, 0xE728, {Ev(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}) + EndOfTrack(50)});
  std::string rmid = "RIFF";
  Le32(rmid, static_cast<uint32_t>(4 + 8 + smf.size()));
  rmid += "RMIDdata";
  Le32(rmid, static_cast<uint32_t>(smf.size()));
  rmid += smf;
  TMidiSong song = Parse(rmid);
  EXPECT_EQ(song.smpteFramesPerSecond, 25);
  EXPECT_EQ(song.smpteTicksPerFrame, 40);
  ASSERT_EQ(song.events.size(), 1u);
  EXPECT_EQ(song.events[0].status, 0xF0);
  EXPECT_EQ(song.events[0].length, 5u);
  EXPECT_EQ(song.endTick, 50u);
}

TEST(MidiParse, TruncatedTrackKeepsWhatWasRead) {
  std::string full = MidiFile(0, 480, {Ev(0, {0x90, 60, 100}) + Ev(480, {0x80, 60, 0}) + EndOfTrack(0)});
  // Cut inside the note-off: the note-on stays, the track ends at its tick.
  TMidiSong song = Parse(full.substr(0, full.size() - 5));
  ASSERT_EQ(song.events.size(), 1u);
  EXPECT_EQ(song.endTick, 0u);
}

TEST(MidiParse, RefusesWhatIsNoMidiFile) {
  std::string header = MidiFile(0, 480, {});
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"other bytes", "RIFF\x10\0\0\0WAVEfmt "},
      {"short header", header.substr(0, 10)},
      {"no tracks", header},
      {"header length past end", std::string("MThd\0\0\0\x40\0\0\0\x01\x01\xE0", 14)},
      {"zero division", MidiFile(0, 0, {EndOfTrack(0)})},
      {"format 3", MidiFile(3, 480, {EndOfTrack(0)})},
      {"data byte first", MidiFile(0, 480, {Ev(0, {0x40, 0x40}) + EndOfTrack(0)})},
      {"system message", MidiFile(0, 480, {Ev(0, {0xF2, 1, 2}) + EndOfTrack(0)})},
      {"five-byte delta", MidiFile(0, 480, {std::string("\x81\x81\x81\x81\x01\x90\x40\x40", 8)})},
      {"RMID without data", std::string("RIFF\x04\0\0\0RMID", 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(ParseError(c.bytes).empty());
  }
}

TEST(MidiPlayer, SendsEventsAtTheirFrameAndFollowsTempo) {
  // 480 ticks a quarter at 120 bpm: a quarter is 22050 frames at 44.1 kHz.
  std::string track =
      Ev(0, {0x90, 60, 100}) + Ev(480, {0x80, 60, 0}) + Tempo(0, 250000) + Ev(480, {0x90, 62, 100}) + EndOfTrack(480);
  auto song = std::make_shared<TMidiSong>(Parse(MidiFile(0, 480, {track})));
  struct Case {
    int tempo;
    long noteOff, secondNote;
  } cases[] = {
      {100, 22050, 22050 + 11025},  // after the tempo change a quarter lasts half as long
      {200, 11025, 11025 + 5513},   // (5512.5 frames, sent on the next whole frame)
      {50, 44100, 44100 + 22050},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tempo);
    TMidiPlayer player(song, 44100);
    player.SetTempoPercent(c.tempo);
    Recorder sink;
    std::vector<float> buffer(2 * 1000);
    for (int i = 0; i < 100; ++i) player.Render(&sink, buffer.data(), 1000);
    ASSERT_GE(sink.items.size(), 3u);
    EXPECT_EQ(sink.items[0].frame, 0);
    EXPECT_EQ(sink.items[1].frame, c.noteOff);
    EXPECT_EQ(sink.items[1].status, 0x80);
    EXPECT_EQ(sink.items[2].frame, c.secondNote);
    EXPECT_EQ(sink.items[2].data1, 62);
  }
}

TEST(MidiPlayer, LoopsAtTheEndAndReportsTicks) {
  auto song = std::make_shared<TMidiSong>(Parse(OneNoteSong(960)));  // 960 ticks = 1 s
  TMidiPlayer player(song, 44100);
  Recorder sink;
  std::vector<float> buffer(2 * 44100);
  player.Render(&sink, buffer.data(), 22050);
  EXPECT_EQ(player.Tick(), 480u);
  EXPECT_FALSE(player.Looped());
  EXPECT_EQ(buffer[0], 0.25f);  // rendered through the sink
  player.Render(&sink, buffer.data(), 22049);
  EXPECT_FALSE(player.Looped());
  player.Render(&sink, buffer.data(), 1);
  EXPECT_TRUE(player.Looped());
  EXPECT_EQ(player.Tick(), 0u);
  EXPECT_EQ(sink.loops, 1);
  // The song starts again: its events come a second time, after the loop.
  player.Render(&sink, buffer.data(), 100);
  int programChanges = 0;
  for (const auto& item : sink.items) programChanges += (item.status & 0xF0) == 0xC0;
  EXPECT_EQ(programChanges, 2);
  // Silent time passes the same way and sends nothing.
  size_t before = sink.items.size();
  player.Render(&sink, nullptr, 22050);
  EXPECT_EQ(sink.items.size(), before);
  EXPECT_NEAR(player.Tick(), 480.0, 3.0);
}

TEST(MidiPlayer, SongOfNoLengthLoopsOnceAndGoesQuiet) {
  auto song = std::make_shared<TMidiSong>(Parse(MidiFile(0, 480, {Ev(0, {0x90, 60, 100}) + EndOfTrack(0)})));
  TMidiPlayer player(song, 44100);
  Recorder sink;
  std::vector<float> buffer(2 * 512);
  player.Render(&sink, buffer.data(), 512);
  EXPECT_TRUE(player.Looped());
  EXPECT_EQ(sink.items.size(), 2u);  // the note, then the loop; never again
  player.Render(&sink, buffer.data(), 512);
  EXPECT_EQ(sink.items.size(), 2u);
}

TEST(MidiPlayer, DamagedTimingCannotHoldThePlayer) {
  // One microsecond a quarter and a song one tick long would loop millions
  // of times a frame; a burst of notes larger than any song goes out only
  // up to the limit.
  std::string fast = Tempo(0, 1) + Ev(0, {0x90, 60, 100}) + EndOfTrack(1);
  std::string burst;
  for (int i = 0; i < 5000; ++i) burst += Ev(0, {0x90, i % 128, 100});
  struct Case {
    const char* what;
    std::string track;
  } cases[] = {{"fast", fast}, {"burst", burst + EndOfTrack(480)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto song = std::make_shared<TMidiSong>(Parse(MidiFile(0, 0x7FFF, {c.track})));
    TMidiPlayer player(song, 44100);
    player.SetTempoPercent(1000);
    Recorder sink;
    std::vector<float> buffer(2 * 512);
    for (int i = 0; i < 10; ++i) player.Render(&sink, buffer.data(), 512);
    player.Render(&sink, nullptr, 1 << 24);
    EXPECT_LE(sink.items.size(), static_cast<size_t>(10 * TMidiPlayer::kMaxSentPerRender));
    EXPECT_TRUE(player.Looped());
  }
}

}  // namespace
