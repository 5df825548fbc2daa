#include "audio/sound_midi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audio {

namespace {

constexpr uint64_t kMaxTick = 0x7FFFFFFF;
constexpr size_t kMaxEvents = 4u << 20;

uint32_t ReadBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint16_t ReadBe16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

/// Finds the standard MIDI file inside a RIFF "RMID" file: the "data" chunk.
bool UnwrapRmid(const uint8_t*& data, size_t& size) {
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "RMID", 4) != 0) return false;
  size_t pos = 12;
  while (size - pos >= 8) {
    uint32_t length = ReadLe32(data + pos + 4);
    size_t body = pos + 8;
    if (std::memcmp(data + pos, "data", 4) == 0) {
      data += body;
      size = std::min<size_t>(length, size - body);
      return true;
    }
    if (length > size - body) return false;
    pos = body + length + (length & 1);
    if (pos > size) return false;
  }
  return false;
}

/// One track's bytes, read with every step checked against the end.
class TTrackReader {
 public:
  TTrackReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return pos_ >= size_; }
  bool Byte(uint8_t& b) {
    if (pos_ >= size_) return false;
    b = data_[pos_++];
    return true;
  }
  bool Peek(uint8_t& b) const {
    if (pos_ >= size_) return false;
    b = data_[pos_];
    return true;
  }
  enum class Vlq { Ok, End, TooLong };
  /// A variable-length quantity of at most four bytes.
  Vlq ReadVlq(uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b;
      if (!Byte(b)) return Vlq::End;
      value = (value << 7) | (b & 0x7F);
      if ((b & 0x80) == 0) return Vlq::Ok;
    }
    return Vlq::TooLong;
  }
  bool Length(uint32_t& value) { return ReadVlq(value) == Vlq::Ok; }
  bool Skip(uint32_t count, const uint8_t*& start) {
    if (count > size_ - pos_) return false;
    start = data_ + pos_;
    pos_ += count;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

int DataBytes(uint8_t status) {
  uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

/// Reads one track into `events`; returns the track's end tick. A track cut
/// short ends where its bytes end. Returns false only on bytes that cannot
/// be a track at all.
bool ReadTrack(const uint8_t* data, size_t size, TMidiSong& song, uint64_t& endTick, std::string& error) {
  TTrackReader in(data, size);
  uint64_t tick = 0;
  uint8_t running = 0;
  endTick = 0;
  while (!in.AtEnd()) {
    uint32_t delta;
    TTrackReader::Vlq read = in.ReadVlq(delta);
    if (read == TTrackReader::Vlq::End) break;  // cut short
    if (read == TTrackReader::Vlq::TooLong) {
      error = "damaged delta time";
      return false;
    }
    tick += delta;
    if (tick > kMaxTick) {
      error = "track longer than the player can count";
      return false;
    }
    uint8_t status;
    if (!in.Peek(status)) break;
    if (status & 0x80) {
      in.Byte(status);
    } else if (running != 0) {
      status = running;
    } else {
      error = "data byte without a status";
      return false;
    }
    if (song.events.size() >= kMaxEvents) {
      error = "too many events";
      return false;
    }
    if (status < 0xF0) {
      running = status;
      uint8_t d1 = 0, d2 = 0;
      if (!in.Byte(d1)) break;
      if (DataBytes(status) == 2 && !in.Byte(d2)) break;
      TMidiEvent event;
      event.tick = static_cast<uint32_t>(tick);
      event.status = status;
      event.data1 = d1 & 0x7F;
      event.data2 = d2 & 0x7F;
      song.events.push_back(event);
      endTick = tick;
      continue;
    }
    running = 0;
    if (status == 0xF0 || status == 0xF7) {
      uint32_t length;
      const uint8_t* bytes;
      if (!in.Length(length) || !in.Skip(length, bytes)) break;
      // An 0xF7 packet continues a message or escapes raw bytes; only whole
      // 0xF0 messages are worth sending to a synthesizer.
      if (status == 0xF0 && length > 0) {
        TMidiEvent event;
        event.tick = static_cast<uint32_t>(tick);
        event.status = 0xF0;
        event.value = static_cast<uint32_t>(song.sysex.size());
        event.length = length;
        song.sysex.insert(song.sysex.end(), bytes, bytes + length);
        song.events.push_back(event);
      }
      endTick = tick;
      continue;
    }
    if (status == 0xFF) {
      uint8_t type;
      uint32_t length;
      const uint8_t* bytes;
      if (!in.Byte(type) || !in.Length(length) || !in.Skip(length, bytes)) break;
      endTick = tick;
      if (type == 0x2F) break;  // end of track
      if (type == 0x51 && length >= 3) {
        uint32_t micros = (uint32_t{bytes[0]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[2];
        if (micros > 0) {
          TMidiEvent event;
          event.tick = static_cast<uint32_t>(tick);
          event.status = 0xFF;
          event.value = micros;
          song.events.push_back(event);
        }
      }
      continue;
    }
    error = "system message inside a track";
    return false;
  }
  return true;
}

}  // namespace

bool LooksLikeMidi(const uint8_t* data, size_t size) {
  if (size >= 4 && std::memcmp(data, "MThd", 4) == 0) return true;
  return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "RMID", 4) == 0;
}

bool ParseMidi(const uint8_t* data, size_t size, TMidiSong& out, std::string& error) {
  out = TMidiSong{};
  if (data == nullptr) size = 0;
  if (size > kMaxMidiFileBytes) {
    error = "MIDI file too large";
    return false;
  }
  if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0 && !UnwrapRmid(data, size)) {
    error = "RIFF file without MIDI data";
    return false;
  }
  if (size < 14 || std::memcmp(data, "MThd", 4) != 0) {
    error = "not a MIDI file";
    return false;
  }
  uint32_t headerLength = ReadBe32(data + 4);
  if (headerLength < 6 || headerLength > size - 8) {
    error = "damaged MIDI header";
    return false;
  }
  uint16_t format = ReadBe16(data + 8);
  uint16_t trackCount = ReadBe16(data + 10);
  uint16_t division = ReadBe16(data + 12);
  if (format > 2) {
    error = "unknown MIDI file format";
    return false;
  }
  if (division & 0x8000) {
    int framesPerSecond = -static_cast<int8_t>(division >> 8);
    int ticksPerFrame = division & 0xFF;
    if (framesPerSecond <= 0 || ticksPerFrame == 0) {
      error = "damaged MIDI time division";
      return false;
    }
    out.smpteFramesPerSecond = framesPerSecond;
    out.smpteTicksPerFrame = ticksPerFrame;
  } else {
    if (division == 0) {
      error = "damaged MIDI time division";
      return false;
    }
    out.ticksPerQuarter = division;
  }

  size_t pos = 8 + size_t{headerLength};
  int tracksRead = 0;
  uint64_t endTick = 0;
  // Walk the chunks; unknown chunk types are skipped. A track whose length
  // runs past the file keeps the bytes that are there (a truncated file).
  while (tracksRead < trackCount && size - pos >= 8) {
    uint32_t length = ReadBe32(data + pos + 4);
    size_t body = pos + 8;
    size_t available = std::min<size_t>(length, size - body);
    if (std::memcmp(data + pos, "MTrk", 4) == 0) {
      uint64_t trackEnd = 0;
      if (!ReadTrack(data + body, available, out, trackEnd, error)) {
        out = TMidiSong{};
        return false;
      }
      endTick = std::max(endTick, trackEnd);
      ++tracksRead;
    }
    pos = body + available;
  }
  if (tracksRead == 0) {
    out = TMidiSong{};
    error = "MIDI file without tracks";
    return false;
  }
  // Format 2 files hold independent sequences; playing them together as
  // format 1 is the most useful reading for background music.
  std::stable_sort(out.events.begin(), out.events.end(),
                   [](const TMidiEvent& a, const TMidiEvent& b) { return a.tick < b.tick; });
  out.endTick = static_cast<uint32_t>(endTick);
  return true;
}

TMidiPlayer::TMidiPlayer(std::shared_ptr<const TMidiSong> song, int sampleRate)
    : song_(std::move(song)), sampleRate_(sampleRate > 0 ? sampleRate : 44100) {
  UpdateStep();
}

void TMidiPlayer::SetSampleRate(int sampleRate) {
  if (sampleRate > 0) sampleRate_ = sampleRate;
  UpdateStep();
}

void TMidiPlayer::SetTempoPercent(int percent) {
  tempoPercent_ = std::max(percent, 1);
  UpdateStep();
}

// Ticks per output frame, as the exact fraction step_ / unit_:
//   metrical: quarter ticks * 1e6 * tempo / (microseconds per quarter * 100 * rate)
//   SMPTE:    frames per second * ticks per frame * tempo / (100 * rate)
// (29 frames a second means 30000/1001.)
void TMidiPlayer::UpdateStep() {
  uint64_t step, unit;
  if (song_->ticksPerQuarter > 0) {
    step = uint64_t(song_->ticksPerQuarter) * 1000000u * uint64_t(tempoPercent_);
    unit = uint64_t(microsPerQuarter_) * 100u * uint64_t(sampleRate_);
  } else {
    bool dropFrame = song_->smpteFramesPerSecond == 29;
    step = uint64_t(dropFrame ? 30000 : song_->smpteFramesPerSecond * 1000) * uint64_t(song_->smpteTicksPerFrame) *
           uint64_t(tempoPercent_);
    unit = uint64_t(dropFrame ? 1001 : 1000) * 100u * uint64_t(sampleRate_);
  }
  // The part of a tick already covered keeps its share under the new unit.
  if (unit_ != 0 && unit != unit_) {
    fraction_ = static_cast<uint64_t>(static_cast<unsigned __int128>(fraction_) * unit / unit_);
  }
  step_ = step;
  unit_ = unit;
}

uint32_t TMidiPlayer::Tick() const {
  // A stalled song may have run past its end within its last frame.
  return static_cast<uint32_t>(std::min<uint64_t>(tick_, song_->endTick));
}

void TMidiPlayer::Dispatch(IMidiSink* sink, const TMidiEvent& event) {
  ++steps_;
  if (event.status == 0xFF) {
    microsPerQuarter_ = event.value;
    UpdateStep();
    return;
  }
  if (sink == nullptr || sent_ >= kMaxSentPerRender) return;
  ++sent_;
  if (event.status == 0xF0) {
    sink->MidiSysex(song_->sysex.data() + event.value, event.length);
  } else {
    sink->MidiMessage(event.status, event.data1, event.data2);
  }
}

bool TMidiPlayer::Settle(IMidiSink* sink) {
  const std::vector<TMidiEvent>& events = song_->events;
  const uint64_t end = song_->endTick;
  for (;;) {
    while (next_ < events.size() && events[next_].tick <= tick_) {
      if (steps_ >= (sink != nullptr ? kMaxStepsPerRender : kMaxStepsPerSkip)) return false;
      Dispatch(sink, events[next_++]);
    }
    if (next_ < events.size() || tick_ < end) return true;
    // The end: loop, unless the song is too short to loop (no length, or
    // shorter than a few milliseconds at this tempo: damage, not music).
    bool tooShort = end == 0 || framesSinceLoop_ < static_cast<uint64_t>(sampleRate_ / 50);
    if (tooShort) {
      if (!looped_ && sink != nullptr) sink->MidiLoop();
      looped_ = true;
      stalled_ = true;
      return false;
    }
    ++steps_;
    looped_ = true;
    tick_ -= end;
    next_ = 0;
    framesSinceLoop_ = 0;
    microsPerQuarter_ = 500000;
    UpdateStep();
    if (sink != nullptr) sink->MidiLoop();
  }
}

void TMidiPlayer::Render(IMidiSink* sink, float* stereo, int frames) {
  if (stereo == nullptr) sink = nullptr;
  const std::vector<TMidiEvent>& events = song_->events;
  const uint64_t end = song_->endTick;
  sent_ = 0;
  steps_ = 0;
  // Events due now go out before the first frame; after each run, the
  // events that have become due and the loop happen at once, so that
  // Looped() turns true on the very frame the song ends. A song that has
  // stalled, or a block that used up its budget of events, stands still
  // for the rest of the block.
  bool moving = !stalled_ && Settle(sink);
  while (frames > 0) {
    int run = frames;
    if (moving) {
      // Frames until the next event or the end: the first whole frame at
      // or after that tick.
      uint64_t target = next_ < events.size() ? events[next_].tick : end;
      unsigned __int128 missing = static_cast<unsigned __int128>(target - tick_) * unit_ - fraction_;
      unsigned __int128 need = (missing + step_ - 1) / step_;
      run = need < static_cast<unsigned>(frames) ? std::max(1, static_cast<int>(need)) : frames;
    }
    if (sink != nullptr) {
      sink->MidiRender(stereo, run);
    } else if (stereo != nullptr) {
      std::fill(stereo, stereo + 2 * run, 0.0f);
    }
    if (stereo != nullptr) stereo += 2 * run;
    frames -= run;
    if (!moving) continue;
    unsigned __int128 total = static_cast<unsigned __int128>(fraction_) + static_cast<unsigned __int128>(step_) * run;
    tick_ += static_cast<uint64_t>(total / unit_);
    fraction_ = static_cast<uint64_t>(total % unit_);
    framesSinceLoop_ += static_cast<uint64_t>(run);
    moving = Settle(sink);
  }
}

}  // namespace audio
