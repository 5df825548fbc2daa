// Standard MIDI files: a bounded parser that turns the tracks into one
// time-ordered event list, and the player that walks that list against the
// output sample clock. The player is ours rather than the synthesizer's so
// that tempo, loop and tick position are exact and the same on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace audio {

struct TMidiEvent {
  uint32_t tick = 0;
  uint8_t status = 0;  ///< 0x80..0xEF channel message, 0xF0 system exclusive, 0xFF tempo change
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  uint32_t value = 0;   ///< tempo: microseconds per quarter note; sysex: offset into TMidiSong::sysex
  uint32_t length = 0;  ///< sysex: number of bytes (without the leading 0xF0)
};

struct TMidiSong {
  int ticksPerQuarter = 0;       ///< metrical timing; 0 when the file counts SMPTE time
  int smpteFramesPerSecond = 0;  ///< SMPTE timing (24, 25, 29 for 29.97, 30); 0 when metrical
  int smpteTicksPerFrame = 0;
  uint32_t endTick = 0;            ///< where the song ends and loops: the latest end of any track
  std::vector<TMidiEvent> events;  ///< ordered by tick; ties keep track order
  std::vector<uint8_t> sysex;
};

/// Largest MIDI file we read; game songs are a few kilobytes.
constexpr size_t kMaxMidiFileBytes = 8u << 20;

/// Parses a standard MIDI file (format 0, 1 or 2), bare or wrapped in a
/// RIFF "RMID" file. Tracks that end early (a truncated file) keep what was
/// read. Returns false with an English reason when the bytes are no MIDI file.
bool ParseMidi(const uint8_t* data, size_t size, TMidiSong& out, std::string& error);

/// True when the bytes look like a MIDI file (bare or RIFF "RMID").
bool LooksLikeMidi(const uint8_t* data, size_t size);

/// Where the player's events go: the synthesizer, or a recorder in tests.
class IMidiSink {
 public:
  virtual ~IMidiSink() = default;
  virtual void MidiMessage(uint8_t status, uint8_t data1, uint8_t data2) = 0;
  /// `data` excludes the leading 0xF0 and may include the final 0xF7.
  virtual void MidiSysex(const uint8_t* data, size_t size) = 0;
  /// A new song starts: every channel back to its power-on state.
  virtual void MidiReset() = 0;
  /// The song loops: every sounding note is released.
  virtual void MidiLoop() = 0;
  /// Writes `frames` interleaved stereo frames of what the events so far produce.
  virtual void MidiRender(float* stereo, int frames) = 0;
};

class TMidiPlayer {
 public:
  TMidiPlayer(std::shared_ptr<const TMidiSong> song, int sampleRate);

  void SetSampleRate(int sampleRate);
  /// 100 plays as written; 150 half as fast again.
  void SetTempoPercent(int percent);

  /// Plays `frames` output frames: events go to `sink` at their frame and the
  /// sink renders in between into `stereo`. With a null `stereo` time passes
  /// without sound and nothing reaches the sink; with a null `sink` the
  /// output is silence. The song loops forever.
  void Render(IMidiSink* sink, float* stereo, int frames);

  uint32_t Tick() const;                   ///< position in the song, in the file's ticks
  bool Looped() const { return looped_; }  ///< the end has been reached at least once
  const TMidiSong& Song() const { return *song_; }

  /// Limits per Render call, far above any real song, so that a damaged
  /// file cannot hold the device thread: events sent to the sink, and
  /// events plus loops walked at all.
  static constexpr int kMaxSentPerRender = 2048;
  static constexpr int kMaxStepsPerRender = 65536;
  static constexpr int kMaxStepsPerSkip = 1 << 20;  ///< time passing without sound costs less

 private:
  void UpdateStep();
  void Dispatch(IMidiSink* sink, const TMidiEvent& event);
  /// Sends the events that are due and loops when the song has ended.
  /// False when the song stands still: stalled, or out of budget.
  bool Settle(IMidiSink* sink);

  std::shared_ptr<const TMidiSong> song_;
  int sampleRate_;
  int tempoPercent_ = 100;
  uint32_t microsPerQuarter_ = 500000;
  uint64_t step_ = 0;  ///< ticks per output frame = step_ / unit_
  uint64_t unit_ = 0;
  uint64_t tick_ = 0;      ///< whole ticks played
  uint64_t fraction_ = 0;  ///< and the part of the next one, in 1 / unit_
  size_t next_ = 0;        ///< next event to send
  bool looped_ = false;
  bool stalled_ = false;          ///< too short to loop: silent from now on
  uint64_t framesSinceLoop_ = 0;  ///< output frames since the start or the last loop
  int sent_ = 0;                  ///< events sent in this Render call
  int steps_ = 0;                 ///< events and loops walked in this Render call
};

}  // namespace audio
