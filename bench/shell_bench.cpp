// The cross-fade frame of a screen transition against a plain copy of the
// board, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "shell/scene.h"

namespace {

constexpr size_t kPixels = 320 * 240;

// Each value is a multiplicative hash of the index plus the seed, truncated to 16 bits, so seeds 1
// and 2 give two different frames.
std::vector<uint16_t> Pattern(uint16_t seed) {
  std::vector<uint16_t> v(kPixels);
  for (size_t i = 0; i < kPixels; ++i) v[i] = static_cast<uint16_t>(i * 2654435761u + seed);
  return v;
}

void BM_BoardMemcpy(benchmark::State& state) {
  auto a = Pattern(1);
  std::vector<uint16_t> out(kPixels);
  for (auto _ : state) {
    std::memcpy(out.data(), a.data(), kPixels * sizeof(uint16_t));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * 2));
}
BENCHMARK(BM_BoardMemcpy);

void BM_CrossFadeFrame(benchmark::State& state) {
  auto o = Pattern(1), n = Pattern(2);
  std::vector<uint16_t> out(kPixels);
  // h stays 128 for every call, so each iteration does identical work.
  int h = 128;
  for (auto _ : state) {
    shell::CrossFadePixels(out.data(), o.data(), n.data(), kPixels, h);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // This counts 153,600 bytes, the same as BM_BoardMemcpy, so the two rates compare directly.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * 2));
}
BENCHMARK(BM_CrossFadeFrame);

}  // namespace
