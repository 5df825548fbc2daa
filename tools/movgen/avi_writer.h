// A small AVI writer: uncompressed 24-bit pictures and, when given, 16-bit
// PCM sound, interleaved picture by picture with an index. Enough for the
// short movies our games and tests carry, and readable by any player.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace movgen {

struct TAviMovie {
  int width = 0;
  int height = 0;
  int framesPerSecond = 10;
  /// Each picture: width x height pixels of red, green, blue, rows top to bottom.
  std::vector<std::vector<uint8_t>> pictures;
  /// Sound: interleaved 16-bit samples; no sound stream when empty.
  int sampleRate = 22050;
  int channels = 1;
  std::vector<int16_t> samples;
};

/// The file's bytes. Raises std::invalid_argument for sizes out of range or
/// a picture of the wrong size.
std::vector<uint8_t> WriteAvi(const TAviMovie& movie);

}  // namespace movgen
