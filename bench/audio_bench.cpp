// The sound mixer's cost: one second of output with music and eight sound
// effects playing, against copying the same second of 16-bit stereo bytes.
// The time per second of sound is the share of one core the mixer needs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_midi.h"
#include "audio/sound_mixer.h"
#include "audio/sound_synth.h"

namespace {

using namespace audio;

// Output rate in frames per second; one timed iteration renders exactly this many frames.
constexpr int kRate = 44100;
// Frames per Render call; the last call of each second is shorter because 44100 is not a multiple
// of 512.
constexpr int kBlock = 512;
// The benchmark that needs this file skips itself when the file is absent instead of failing.
constexpr char kSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Encodes v as a MIDI variable-length quantity: seven bits per byte, most significant group first,
// with 0x80 set on every byte but the last. For 240 (0xF0) the low group 0x70 comes first, then v
// becomes 1 and 0x81 is inserted in front, giving 0x81 0x70.
std::string Vlq(uint32_t v) {
  std::string out(1, static_cast<char>(v & 0x7F));
  while ((v >>= 7) != 0) out.insert(out.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  return out;
}

/// A busy General MIDI arrangement: strings, piano, bass, lead and drums,
/// about sixteen notes at once, eight notes a beat at 140 bpm.
std::string BusySong() {
  std::string t;
  // Appends one event to the track: its delta time as a variable-length quantity, then the raw
  // event bytes.
  auto ev = [&](uint32_t delta, std::initializer_list<int> bytes) {
    t += Vlq(delta);
    for (int b : bytes) t += static_cast<char>(b);
  };
  ev(0, {0xFF, 0x51, 3, 0x06, 0x8A, 0x1B});  // 428571 us a quarter
  const int programs[] = {48, 0, 33, 80, 49, 24, 73, 61};
  for (int ch = 0; ch < 8; ++ch) ev(0, {0xC0 | ch, programs[ch]});
  const int chords[4][3] = {{48, 52, 55}, {45, 48, 52}, {41, 45, 48}, {43, 47, 50}};
  for (int bar = 0; bar < 16; ++bar) {
    const int* c = chords[bar % 4];
    for (int ch = 0; ch < 8; ++ch) {
      // Note-on messages (0x9n in MIDI) hold each chord for the whole bar, three notes on each of
      // the eight channels, shifted by 0, 1 or 2 octaves according to the channel.
      for (int k = 0; k < 3; ++k) ev(0, {0x90 | ch, c[k] + 12 * (ch % 3), 90});
    }
    for (int step = 0; step < 8; ++step) {
      // Status 0x99 is note-on on the tenth channel, the General MIDI drum channel; the matching
      // 0x89 note-offs follow after the 240-tick delta.
      ev(0, {0x99, step % 2 == 0 ? 36 : 38, 110});
      ev(0, {0x99, 42, 80});
      ev(0, {0x93, 72 + (step * 5) % 12, 100});
      // This delta is the only non-zero one inside a bar, so each of the eight steps lasts 240
      // ticks.
      ev(240, {0x83, 72 + (step * 5) % 12, 0});
      ev(0, {0x89, step % 2 == 0 ? 36 : 38, 0});
      ev(0, {0x89, 42, 0});
    }
    for (int ch = 0; ch < 8; ++ch) {
      for (int k = 0; k < 3; ++k) ev(0, {0x80 | ch, c[k] + 12 * (ch % 3), 0});
    }
  }
  ev(0, {0xFF, 0x2F, 0});
  std::string file = "MThd";
  // Body of the six-byte header chunk, then a single track chunk whose 32-bit length is written
  // big-endian below.
  file += std::string("\0\0\0\x06\0\0\0\x01\x01\xE0", 10);
  file += "MTrk";
  uint32_t n = static_cast<uint32_t>(t.size());
  file += static_cast<char>(n >> 24);
  file += static_cast<char>((n >> 16) & 0xFF);
  file += static_cast<char>((n >> 8) & 0xFF);
  file += static_cast<char>(n & 0xFF);
  return file + t;
}

std::shared_ptr<TPcmSound> Tone(int rate, int channels, int frames, double hz) {
  auto sound = std::make_shared<TPcmSound>();
  sound->rate = rate;
  sound->channels = channels;
  sound->samples.resize(static_cast<size_t>(frames * channels));
  for (int i = 0; i < frames * channels; ++i) {
    // Dividing i by channels gives the frame index, so both samples of a stereo frame are equal;
    // 6.2832 approximates 2π, making hz the pitch at the sound's own rate.
    sound->samples[static_cast<size_t>(i)] = static_cast<int16_t>(6000 * std::sin(i / channels * hz * 6.2832 / rate));
  }
  return sound;
}

/// Eight overlapping effects of mixed rates and tempos, restarted as they end.
void KeepEffectsPlaying(TSoundMixer& mixer, const std::vector<std::shared_ptr<TPcmSound>>& effects) {
  // Tops the mixer up to eight sounds; if more than eight are already playing, missing is negative
  // and nothing starts. Each refill begins at effects[0], so the first tones restart most often.
  int missing = 8 - static_cast<int>(mixer.SoundsPlaying());
  for (int i = 0; i < missing; ++i) {
    mixer.PlaySound(effects[static_cast<size_t>(i) % effects.size()], 80, 90 + 10 * i, 10 * i);
  }
}

std::vector<std::shared_ptr<TPcmSound>> Effects() {
  // Each tone lasts exactly one second at its own rate, and only two of the six match the mixer's
  // 44100, so most effects must be converted in rate while mixing.
  return {Tone(22050, 1, 22050, 440), Tone(44100, 1, 44100, 660), Tone(11025, 1, 11025, 330),
          Tone(44100, 2, 44100, 550), Tone(48000, 1, 48000, 220), Tone(22050, 2, 22050, 880)};
}

void RenderSecond(benchmark::State& state, TSoundMixer& mixer, const std::vector<std::shared_ptr<TPcmSound>>& effects) {
  // One block of interleaved 16-bit stereo output, two samples per frame.
  std::vector<int16_t> out(2 * kBlock);
  for (auto _ : state) {
    // 86 full blocks of 512 frames cover 44032 frames; the last call renders the remaining 68.
    for (int done = 0; done < kRate; done += kBlock) {
      KeepEffectsPlaying(mixer, effects);
      mixer.Render(out.data(), std::min(kBlock, kRate - done));
    }
    benchmark::DoNotOptimize(out.data());
  }
  // Four bytes per frame: two channels of two bytes each, the same figure the copy baseline
  // reports.
  state.SetBytesProcessed(state.iterations() * kRate * 4);
}

void BM_AudioBaselineCopySecond(benchmark::State& state) {
  // One second of stereo samples, 176400 bytes.
  std::vector<int16_t> from(2 * kRate, 7), to(2 * kRate);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(int16_t));
    benchmark::DoNotOptimize(to.data());
    // Forces the copy to be treated as a real write to memory, so it cannot be skipped.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kRate * 4);
}
BENCHMARK(BM_AudioBaselineCopySecond)->Unit(benchmark::kMicrosecond);

void BM_AudioMixerMidiPlusEightSounds(benchmark::State& state) {
  if (!std::filesystem::exists(kSoundFont)) {
    state.SkipWithError("no soundfont installed");
    return;
  }
  TSynth synth(kSoundFont, kRate);
  std::string bytes = BusySong();
  auto song = std::make_shared<TMidiSong>();
  std::string error;
  // A parse failure skips the benchmark with the parser's own message.
  if (!ParseMidi(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), *song, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  TSoundMixer mixer(kRate);
  // The synthesizer is attached before the music starts, so MIDI events reach it from the first
  // rendered block.
  mixer.SetMidiSink(&synth);
  mixer.PlayMusic(std::make_unique<TMidiMusic>(song, kRate));
  RenderSecond(state, mixer, Effects());
}
BENCHMARK(BM_AudioMixerMidiPlusEightSounds)->Unit(benchmark::kMicrosecond);

void BM_AudioMixerWavePlusEightSounds(benchmark::State& state) {
  TSoundMixer mixer(kRate);
  // Ten seconds of a stereo tone at half the output rate.
  mixer.PlayMusic(std::make_unique<TWaveMusic>(Tone(22050, 2, 22050 * 10, 330), kRate));
  mixer.SetMusicTempo(110);
  RenderSecond(state, mixer, Effects());
}
BENCHMARK(BM_AudioMixerWavePlusEightSounds)->Unit(benchmark::kMicrosecond);

}  // namespace
