// A full screen of panorama: 22×17 cells (the 21×16 a scrolled field shows, plus one for
// the shake) from a 640×480 picture at an offset that straddles its edges, against a plain
// copy of the 320×240 board in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "gamegfx/panorama.h"
#include "gfx/image.h"
#include "platform/file_io.h"
#include "shell/globals.h"

namespace {

constexpr int kW = 320, kH = 240;

void BM_PanoramaBoardMemcpy(benchmark::State& state) {
  std::vector<uint16_t> in(size_t(kW) * kH, 0x1234), out(size_t(kW) * kH);
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), in.size() * sizeof(uint16_t));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 2);
}
BENCHMARK(BM_PanoramaBoardMemcpy);

void BM_PanoramaFullScreen(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("storyloom_panorama_bench_" + std::to_string(::getpid()));
  gfx::TLumenBitmap b;
  b.Reset(8, 640, 480, "bench");
  for (int i = 0; i < 256; ++i) b.Palette()[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) b.Row(y)[x] = uint8_t((x * 7 + y * 13) % 256);
  std::filesystem::create_directories(dir / "Panorama");
  platform::WriteFileAtomically((dir / "Panorama" / "Bench.bmp").string(), gfx::EncodeBmp(b));
  shell::Shell().GameFolder = dir.string() + "/";

  gamegfx::TPanoramaMap map;
  map.Used = true;
  map.ImageName = "Bench";
  map.LoopX = map.LoopY = true;
  gamegfx::TLcfgPanorama pano;
  pano.LoadPanorama(map);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  // 630, 470 pixels: cells cross both picture edges.
  pano.Scroll(map, 32 * 630, 32 * 470);
  gfx::TLumenBoard board(kW, kH);
  const bool oneBlit = state.range(0) != 0;
  for (auto _ : state) {
    if (oneBlit) {
      // For scale: the same pixels as one wide blit of the sheet.
      board.DrawSheet(0, 0, pano.Sheet(), gfx::Bounds(300, 200, kW, kH));
    } else {
      for (int cy = 0; cy < 17; ++cy)
        for (int cx = 0; cx < 22; ++cx) pano.DrawPanoramaCell(board, 16 * cx - 8, 16 * cy - 8, 3, 0);
    }
    benchmark::DoNotOptimize(board.Pixels());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 2);
}
BENCHMARK(BM_PanoramaFullScreen)->Arg(0)->Arg(1);

}  // namespace
