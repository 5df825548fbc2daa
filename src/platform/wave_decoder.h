// RIFF WAVE decoding: every encoding the platform's decoder knows (PCM 8, 16,
// 24 and 32 bit, float, MS-ADPCM, IMA-ADPCM, A-law, mu-law) becomes signed
// 16-bit samples at the file's own rate, one or two channels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct TWaveData {
  int rate = 0;                  ///< frames per second, as the file says
  int channels = 0;              ///< 1 or 2; files with more are mixed down to 2
  std::vector<int16_t> samples;  ///< interleaved, channels * frames values
  size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

/// Decodes a whole RIFF WAVE file held in memory. Returns false and sets
/// `error` (English, for a log line) when the bytes are not a wave file the
/// decoder accepts. Never reads outside [data, data + size).
bool DecodeWave(const uint8_t* data, size_t size, TWaveData& out, std::string& error);

}  // namespace platform
