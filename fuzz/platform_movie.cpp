// Fuzz target for the movie decoder: outside bytes opened as a movie, and
// at most a bounded number of its pictures decoded at a small output size.
// The first byte picks the output size, so scaling up and down both run.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game_errors.h"
#include "platform/movie_decoder.h"

namespace {
constexpr int kMaxPictures = 48;
}

static int RunInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int width = 1 + (data[0] & 0x3F);
  const int height = 1 + (data[0] >> 6) * 16;
  platform::TMovieDecoder decoder;
  if (!decoder.OpenMemory(data + 1, size - 1, width, height, 11025)) return 0;
  platform::TMoviePicture picture;
  std::vector<int16_t> sound;
  for (int k = 0; k < kMaxPictures && decoder.NextPicture(picture); ++k) {
    if (picture.pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) __builtin_trap();
    sound.clear();
    decoder.TakeSound(sound);
    if (sound.size() % 2 != 0) __builtin_trap();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Guard([&] { RunInput(data, size); });
  return 0;
}
