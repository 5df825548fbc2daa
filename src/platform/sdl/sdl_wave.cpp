// Wave decoding through SDL's loader, which reads from a bounded memory
// stream and so cannot run past the file's bytes.
#include <SDL.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/wave_decoder.h"

namespace platform {

namespace {

uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
void WriteLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

/// The loader allocates whatever a chunk header claims before it reads, so
/// a 50-byte file could ask for gigabytes. Every chunk length (and the RIFF
/// length) is cut to the bytes that are really there: a cut file keeps
/// what it holds.
void BoundChunkLengths(std::vector<uint8_t>& file) {
  size_t size = file.size();
  WriteLe32(file.data() + 4, static_cast<uint32_t>(size - 8));
  size_t pos = 12;
  while (size - pos >= 8) {
    size_t body = pos + 8;
    uint32_t length = ReadLe32(file.data() + pos + 4);
    if (length > size - body) {
      length = static_cast<uint32_t>(size - body);
      WriteLe32(file.data() + pos + 4, length);
    }
    pos = body + length + (length & 1);
    if (pos > size) break;
  }
}

/// Frees what SDL_LoadWAV_RW allocated.
struct WavBuffer {
  Uint8* bytes = nullptr;
  ~WavBuffer() { SDL_FreeWAV(bytes); }
};

}  // namespace

bool DecodeWave(const uint8_t* data, size_t size, TWaveData& out, std::string& error) {
  out = TWaveData{};
  if (data == nullptr || size < 12 || size > static_cast<size_t>(INT_MAX)) {
    error = "not a RIFF WAVE file";
    return false;
  }
  if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    error = "not a RIFF WAVE file";
    return false;
  }
  std::vector<uint8_t> file(data, data + size);
  BoundChunkLengths(file);
  SDL_RWops* stream = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
  if (stream == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec spec{};
  WavBuffer wav;
  Uint32 length = 0;
  // The stream is closed by the loader (freesrc = 1) whether it succeeds or not.
  if (SDL_LoadWAV_RW(stream, 1, &spec, &wav.bytes, &length) == nullptr) {
    error = SDL_GetError();
    return false;
  }
  if (spec.freq <= 0 || spec.channels == 0) {
    error = "wave file without a sample rate or channels";
    return false;
  }
  int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  if (frameBytes <= 0) {
    error = "wave file with an empty sample format";
    return false;
  }
  size_t frames = length / static_cast<Uint32>(frameBytes);
  size_t values = frames * spec.channels;
  // The loader hands over unsigned 8-bit, signed 16-bit, signed 32-bit (24-bit
  // files too) or float samples, little-endian as in the file. Whole-number
  // formats convert exactly here (0xC0 in 8 bits is 16384, not 16383).
  std::vector<int16_t> samples(values);
  const Uint8* in = wav.bytes;
  switch (spec.format) {
    case AUDIO_U8:
      for (size_t i = 0; i < values; ++i) samples[i] = static_cast<int16_t>((in[i] - 128) * 256);
      break;
    case AUDIO_S8:
      for (size_t i = 0; i < values; ++i) samples[i] = static_cast<int16_t>(static_cast<Sint8>(in[i]) * 256);
      break;
    case AUDIO_S16LSB:
      for (size_t i = 0; i < values; ++i) samples[i] = static_cast<int16_t>(in[2 * i] | (in[2 * i + 1] << 8));
      break;
    case AUDIO_S32LSB:
      for (size_t i = 0; i < values; ++i) samples[i] = static_cast<int16_t>(in[4 * i + 2] | (in[4 * i + 3] << 8));
      break;
    case AUDIO_F32LSB:
      for (size_t i = 0; i < values; ++i) {
        Uint32 bits = Uint32{in[4 * i]} | (Uint32{in[4 * i + 1]} << 8) | (Uint32{in[4 * i + 2]} << 16) |
                      (Uint32{in[4 * i + 3]} << 24);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        float v = f == f ? f * 32768.0f : 0.0f;  // NaN is silence
        v = v < -32768.0f ? -32768.0f : v > 32767.0f ? 32767.0f : v;
        samples[i] = static_cast<int16_t>(std::lrint(v));
      }
      break;
    default:
      error = "wave file with an unsupported sample format";
      return false;
  }
  out.rate = spec.freq;
  if (spec.channels <= 2) {
    out.channels = spec.channels;
    out.samples = std::move(samples);
    return true;
  }
  // More than two channels: the platform's mixing matrices fold them into stereo.
  SDL_AudioCVT cvt{};
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, spec.channels, spec.freq, AUDIO_S16SYS, 2, spec.freq) < 0) {
    error = SDL_GetError();
    return false;
  }
  size_t inBytes = values * sizeof(int16_t);
  size_t workBytes = inBytes * static_cast<size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1);
  if (workBytes > static_cast<size_t>(INT_MAX)) {
    error = "wave file too large";
    return false;
  }
  std::vector<Uint8> work(workBytes > 0 ? workBytes : 1);
  if (inBytes > 0) std::memcpy(work.data(), samples.data(), inBytes);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(inBytes);
  if (inBytes > 0 && SDL_ConvertAudio(&cvt) < 0) {
    error = SDL_GetError();
    return false;
  }
  size_t outValues = inBytes > 0 ? static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t) / 2 * 2 : 0;
  out.channels = 2;
  out.samples.resize(outValues);
  if (outValues > 0) std::memcpy(out.samples.data(), work.data(), outValues * sizeof(int16_t));
  return true;
}

}  // namespace platform
