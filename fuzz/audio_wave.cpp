// Wave files from a game folder: decoding, then playing the result at a few
// tempos as sound effect and as looping music.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_pcm.h"
#include "game_errors.h"

static int RunInput(const uint8_t* data, size_t size) {
  using namespace audio;
  auto sound = std::make_shared<TPcmSound>();
  std::string error;
  if (!DecodePcm(data, size, *sound, error)) return 0;
  std::vector<float> mix(2 * 1024, 0.0f);
  for (int tempo : {100, 37, 313}) {
    TPcmVoice effect(sound, TLoop::Once, 44100, tempo);
    effect.Mix(mix.data(), 1024, 0.5f, 1.0f);
    TPcmVoice music(sound, TLoop::Forever, 48000, tempo);
    music.Render(mix.data(), 1024);
    music.Advance(100000);
    music.Render(mix.data(), 16);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Guard([&] { RunInput(data, size); });
  return 0;
}
