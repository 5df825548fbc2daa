// One movie picture decoded and scaled to the whole 320x240 screen, against
// the frame budget (16.7 ms at 60 frames a second) and against the plain
// copy of the board that BM_GfxBoardMemcpy measures in the same run. The
// movie is movgen's: 160x120 uncompressed pictures with 22 kHz sound.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "avi_writer.h"
#include "platform/movie_decoder.h"

namespace {

std::vector<uint8_t> BenchMovie() {
  movgen::TAviMovie m;
  m.width = 160;
  m.height = 120;
  m.framesPerSecond = 10;
  uint32_t v = 99;
  for (int k = 0; k < 30; ++k) {
    std::vector<uint8_t> rgb(size_t(160) * 120 * 3);
    for (uint8_t& b : rgb) b = uint8_t((v = v * 1664525u + 1013904223u) >> 24);
    m.pictures.push_back(std::move(rgb));
  }
  m.samples.assign(size_t(30) * 22050 / 10, 1000);
  return movgen::WriteAvi(m);
}

void BM_MoviePictureFullScreen(benchmark::State& state) {
  const std::vector<uint8_t> avi = BenchMovie();
  platform::TMovieDecoder decoder;
  platform::TMoviePicture picture;
  std::vector<int16_t> sound;
  decoder.OpenMemory(avi.data(), avi.size(), 320, 240, 44100);
  for (auto _ : state) {
    if (!decoder.NextPicture(picture)) {
      state.PauseTiming();
      decoder.OpenMemory(avi.data(), avi.size(), 320, 240, 44100);
      state.ResumeTiming();
      decoder.NextPicture(picture);
    }
    sound.clear();
    decoder.TakeSound(sound);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 320 * 240);
}
BENCHMARK(BM_MoviePictureFullScreen);

}  // namespace
