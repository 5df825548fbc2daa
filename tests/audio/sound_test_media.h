// Small wave and MIDI files made on the spot for the sound tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace soundtest {

inline void Le16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Le32(std::string& s, uint32_t v) {
  Le16(s, v & 0xFFFF);
  Le16(s, v >> 16);
}
inline void Be16(std::string& s, uint32_t v) {
  s += static_cast<char>((v >> 8) & 0xFF);
  s += static_cast<char>(v & 0xFF);
}
inline void Be32(std::string& s, uint32_t v) {
  Be16(s, v >> 16);
  Be16(s, v & 0xFFFF);
}

struct WaveFormat {
  uint16_t tag = 1;  ///< 1 PCM, 3 float, 6 A-law, 7 mu-law, 2 MS-ADPCM, 0x11 IMA-ADPCM
  int channels = 1;
  int rate = 44100;
  int bits = 16;
  int blockAlign = 0;  ///< 0: channels * bits / 8
  std::string extra;   ///< bytes after the 16 standard fmt bytes (cbSize and beyond)
};

/// A RIFF WAVE file with the given format and sample bytes.
inline std::string MakeWave(const WaveFormat& f, const std::string& data) {
  std::string fmt;
  Le16(fmt, f.tag);
  Le16(fmt, static_cast<uint32_t>(f.channels));
  Le32(fmt, static_cast<uint32_t>(f.rate));
  int align = f.blockAlign != 0 ? f.blockAlign : f.channels * f.bits / 8;
  Le32(fmt, static_cast<uint32_t>(f.rate * f.channels * f.bits / 8));
  Le16(fmt, static_cast<uint32_t>(align));
  Le16(fmt, static_cast<uint32_t>(f.bits));
  fmt += f.extra;
  std::string body = "WAVE";
  body += "fmt ";
  Le32(body, static_cast<uint32_t>(fmt.size()));
  body += fmt;
  if (fmt.size() & 1) body += '\0';
  body += "data";
  Le32(body, static_cast<uint32_t>(data.size()));
  body += data;
  if (data.size() & 1) body += '\0';
  std::string file = "RIFF";
  Le32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

inline std::string Pcm16Bytes(const std::vector<int16_t>& samples) {
  std::string s;
  for (int16_t v : samples) Le16(s, static_cast<uint16_t>(v));
  return s;
}

/// 16-bit PCM from interleaved samples.
inline std::string Wave16(const std::vector<int16_t>& samples, int channels = 1, int rate = 44100) {
  WaveFormat f;
  f.channels = channels;
  f.rate = rate;
  return MakeWave(f, Pcm16Bytes(samples));
}

/// `frames` frames of one value (mono).
inline std::string ConstantWave(int frames, int16_t value, int rate = 44100) {
  return Wave16(std::vector<int16_t>(static_cast<size_t>(frames), value), 1, rate);
}

/// A ramp 0, 1, 2, ... (mono), to tell positions apart.
inline std::string RampWave(int frames, int rate = 44100) {
  std::vector<int16_t> v(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) v[static_cast<size_t>(i)] = static_cast<int16_t>(i % 30000);
  return Wave16(v, 1, rate);
}

inline std::string Vlq(uint32_t value) {
  std::string out(1, static_cast<char>(value & 0x7F));
  while ((value >>= 7) != 0) out.insert(out.begin(), static_cast<char>(0x80 | (value & 0x7F)));
  return out;
}

/// One MIDI event: delta time then the bytes.
inline std::string Ev(uint32_t delta, std::initializer_list<int> bytes) {
  std::string s = Vlq(delta);
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}
inline std::string Tempo(uint32_t delta, uint32_t microsPerQuarter) {
  return Ev(delta, {0xFF, 0x51, 0x03, static_cast<int>(microsPerQuarter >> 16),
                    static_cast<int>((microsPerQuarter >> 8) & 0xFF), static_cast<int>(microsPerQuarter & 0xFF)});
}
inline std::string EndOfTrack(uint32_t delta) { return Ev(delta, {0xFF, 0x2F, 0x00}); }

inline std::string Track(const std::string& events) {
  std::string s = "MTrk";
  Be32(s, static_cast<uint32_t>(events.size()));
  return s + events;
}

inline std::string MidiFile(int format, int division, const std::vector<std::string>& tracks) {
  std::string s = "MThd";
  Be32(s, 6);
  Be16(s, static_cast<uint32_t>(format));
  Be16(s, static_cast<uint32_t>(tracks.size()));
  Be16(s, static_cast<uint32_t>(division));
  for (const std::string& t : tracks) s += Track(t);
  return s;
}

/// A one-track song at 120 beats a minute, 480 ticks a beat: a piano note
/// held for `ticks` ticks, and the track ends there.
inline std::string OneNoteSong(uint32_t ticks) {
  return MidiFile(
      0, 480,
      {Tempo(0, 500000) + Ev(0, {0xC0, 0}) + Ev(0, {0x90, 60, 100}) + Ev(ticks, {0x80, 60, 0}) + EndOfTrack(0)});
}

}  // namespace soundtest
