// Wave decoding: every encoding the module accepts, and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/sound_pcm.h"
#include "sound_test_media.h"

namespace {

using namespace audio;
using namespace soundtest;

bool Decode(const std::string& bytes, TPcmSound& out, std::string& error) {
  return DecodePcm(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error);
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

std::string FloatBytes(std::initializer_list<float> values) {
  std::string s;
  for (float f : values) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    Le32(s, bits);
  }
  return s;
}

/// The standard MS-ADPCM format extension: cbSize, samples per block and
/// the seven predictor coefficient pairs.
std::string MsAdpcmExtra(int samplesPerBlock) {
  std::string s;
  Le16(s, 32);
  Le16(s, static_cast<uint32_t>(samplesPerBlock));
  Le16(s, 7);
  const int coefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
  for (const auto& c : coefficients) {
    Le16(s, static_cast<uint16_t>(c[0]));
    Le16(s, static_cast<uint16_t>(c[1]));
  }
  return s;
}

TEST(WaveDecode, EveryEncodingBecomesSixteenBit) {
  WaveFormat ima{0x11, 1, 22050, 4, 8, std::string("\x02\x00\x09\x00", 4)};
  WaveFormat ms{2, 1, 22050, 4, 8, MsAdpcmExtra(4)};
  // The extensible header naming 24-bit PCM as its sub-format.
  std::string extensible;
  Le16(extensible, 22);
  Le16(extensible, 24);
  Le32(extensible, 0x3);
  extensible += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
  WaveFormat ext{0xFFFE, 2, 96000, 24, 0, extensible};
  struct Case {
    const char* what;
    WaveFormat format;
    std::string data;
    std::vector<int> expected;  ///< first samples, interleaved
    int channels;
    int tolerance;
  } cases[] = {
      {"8-bit unsigned", {1, 1, 11025, 8, 0, {}}, Bytes({0x80, 0xC0, 0x40}), {0, 16384, -16384}, 1, 0},
      {"16-bit", {1, 1, 44100, 16, 0, {}}, Pcm16Bytes({0, 1000, -1000}), {0, 1000, -1000}, 1, 0},
      {"24-bit", {1, 1, 48000, 24, 0, {}}, Bytes({0, 0, 0x40, 0, 0, 0xC0}), {16384, -16384}, 1, 0},
      {"32-bit", {1, 1, 48000, 32, 0, {}}, Bytes({0, 0, 0, 0x40, 0, 0, 0, 0xC0}), {16384, -16384}, 1, 0},
      {"float", {3, 1, 44100, 32, 0, {}}, FloatBytes({0.5f, -0.5f, 0.0f}), {16384, -16384, 0}, 1, 1},
      {"A-law", {6, 1, 8000, 8, 0, {}}, Bytes({0xD5, 0x55, 0xAA, 0x2A}), {8, -8, 32256, -32256}, 1, 0},
      {"mu-law", {7, 1, 8000, 8, 0, {}}, Bytes({0xFF, 0x80, 0x00}), {0, 32124, -32124}, 1, 0},
      // A block of nine samples: the header sample, then nibbles of zero,
      // which at the smallest step add nothing.
      {"IMA-ADPCM",
       ima,
       Bytes({0xE8, 0x03, 0, 0, 0, 0, 0, 0}),
       {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000},
       1,
       0},
      // A block of four samples: predictor 0, delta 16, sample1 2000,
      // sample2 1000; the block starts with sample2 then sample1.
      {"MS-ADPCM", ms, Bytes({0, 16, 0, 0xD0, 0x07, 0xE8, 0x03, 0x00}), {1000, 2000}, 1, 0},
      {"extensible 24-bit", ext, Bytes({0, 0, 0x40, 0, 0, 0xC0}), {16384, -16384}, 2, 0},
      {"stereo", {1, 2, 44100, 16, 0, {}}, Pcm16Bytes({100, -100, 200, -200}), {100, -100, 200, -200}, 2, 0},
      {"four channels, mixed down to two",
       {1, 4, 44100, 16, 0, {}},
       Pcm16Bytes({0, 0, 0, 0, 0, 0, 0, 0}),
       {0, 0},
       2,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPcmSound sound;
    std::string error;
    ASSERT_TRUE(Decode(MakeWave(c.format, c.data), sound, error)) << error;
    EXPECT_EQ(sound.rate, c.format.rate);
    EXPECT_EQ(sound.channels, c.channels);
    ASSERT_GE(sound.samples.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(sound.samples[i], c.expected[i], c.tolerance) << i;
  }
}

TEST(WaveDecode, DamagedFilesAreRefusedOrCutShort) {
  std::string good = Wave16({1, 2, 3, 4});
  std::string noFmt = good;
  std::memcpy(noFmt.data() + 12, "junk", 4);
  std::string longData = good;
  longData[40] = 0x70;  // the data chunk claims far more bytes than there are
  struct Case {
    const char* what;
    std::string bytes;
  } refused[] = {
      {"empty", ""},
      {"RIFF only", "RIFF"},
      {"MIDI bytes", "MThd\0\0\0\x06\0\0\0\x01\x01\xE0"},
      {"no format chunk", noFmt},
      {"unknown encoding", MakeWave({0x55, 1, 44100, 16, 0, {}}, Pcm16Bytes({1, 2}))},
      {"12-bit PCM", MakeWave({1, 1, 44100, 12, 0, {}}, Pcm16Bytes({1, 2}))},
      {"no channels", MakeWave({1, 0, 44100, 16, 0, {}}, Pcm16Bytes({1, 2}))},
      {"no rate", MakeWave({1, 1, 0, 16, 0, {}}, Pcm16Bytes({1, 2}))},
      {"absurd rate", MakeWave({1, 1, 10, 16, 0, {}}, Pcm16Bytes({1, 2}))},
      {"no samples", Wave16({})},
      {"IMA-ADPCM block too small", MakeWave({0x11, 1, 22050, 4, 2, std::string("\x02\x00\x09\x00", 4)}, "\0\0\0\0")},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    TPcmSound sound;
    std::string error;
    EXPECT_FALSE(Decode(c.bytes, sound, error));
    EXPECT_FALSE(error.empty());
  }
  // A data chunk longer than the file plays what is there.
  TPcmSound sound;
  std::string error;
  if (Decode(longData, sound, error)) {
    EXPECT_LE(sound.samples.size(), 4u);
  }
}

TEST(WaveDecode, VoiceResamplesForRateAndTempo) {
  // A 1000-frame sound lasts 1000 output frames at its own rate and tempo
  // 100, 2000 when written at half the rate, and 1000 / 1.5 at tempo 150.
  struct Case {
    int sourceRate, tempo;
    int expectedFrames;
  } cases[] = {{44100, 100, 1000}, {22050, 100, 2000}, {44100, 150, 667}, {44100, 50, 2000}, {88200, 100, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sourceRate << " Hz at " << c.tempo << "%");
    auto sound = std::make_shared<TPcmSound>();
    sound->rate = c.sourceRate;
    sound->channels = 1;
    sound->samples.assign(1000, 1000);
    TPcmVoice voice(sound, TLoop::Once, 44100, c.tempo);
    std::vector<float> mix(2 * 4000, 0.0f);
    voice.Mix(mix.data(), 4000, 1.0f, 1.0f);
    int frames = 0;
    while (frames < 4000 && mix[2 * frames] != 0.0f) ++frames;
    EXPECT_EQ(frames, c.expectedFrames);
    EXPECT_TRUE(voice.Finished());
  }
}

TEST(WaveDecode, VoiceInterpolatesBetweenSamples) {
  auto sound = std::make_shared<TPcmSound>();
  sound->rate = 22050;
  sound->channels = 2;
  sound->samples = {0, 1000, 100, 2000, 200, 3000};
  TPcmVoice voice(sound, TLoop::Forever, 44100, 100);
  std::vector<float> out(2 * 7);
  voice.Render(out.data(), 7);
  std::vector<float> expected = {0, 1000, 50, 1500, 100, 2000, 150, 2500, 200, 3000, 100, 2000, 0, 1000};
  EXPECT_EQ(out, expected);  // the last frame leans toward the first: the sound loops
  EXPECT_TRUE(voice.Looped());
}

}  // namespace
