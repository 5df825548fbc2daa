// The graphics engine's hot paths against a plain copy of the board measured in the same run:
// a full-screen 320×240 sheet drawn opaquely, with transparency and with opacity, stretched
// and rotated draws, and one palette rebuild.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gfx/board.h"
#include "gfx/sheet.h"
#include "gfx/simd.h"

namespace {

constexpr int kW = 320, kH = 240;

gfx::TLumenSheet ScreenSheet(bool transparent, int opacity) {
  gfx::TLumenSheet s(kW, kH);
  uint32_t v = 12345;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      v = v * 1664525u + 1013904223u;
      s.Row(y)[x] = uint8_t(v >> 24);  // about one pixel in 256 is index 0
      if ((x / 8 + y / 8) % 4 == 0) s.Row(y)[x] = 0;  // and a quarter in see-through blocks
    }
  for (int i = 0; i < 256; ++i) s.SetPaletteEntry(i, uint8_t(i), uint8_t(255 - i), uint8_t(i * 3));
  s.RebuildPalette();
  s.SetTransparent(transparent);
  s.SetOpacity(opacity);
  return s;
}

void Pixels(benchmark::State& state, int64_t perIteration) {
  state.SetItemsProcessed(int64_t(state.iterations()) * perIteration);
}

void BM_GfxBoardMemcpy(benchmark::State& state) {
  gfx::TLumenBoard from(kW, kH), to(kW, kH);
  for (int i = 0; i < kW * kH; ++i) from.Pixels()[i] = uint16_t(i * 2654435761u);
  for (auto _ : state) {
    std::memcpy(to.Pixels(), from.Pixels(), size_t(kW) * kH * sizeof(uint16_t));
    benchmark::DoNotOptimize(to.Pixels());
    benchmark::ClobberMemory();
  }
  Pixels(state, kW * kH);
}
BENCHMARK(BM_GfxBoardMemcpy);

void DrawFull(benchmark::State& state, bool transparent, int opacity) {
  gfx::TLumenSheet sheet = ScreenSheet(transparent, opacity);
  gfx::TLumenBoard board(kW, kH);
  for (auto _ : state) {
    board.DrawSheet(0, 0, sheet, sheet.BoundsRect());
    benchmark::DoNotOptimize(board.Pixels());
    benchmark::ClobberMemory();
  }
  Pixels(state, kW * kH);
}

void BM_GfxDrawSheetOpaque(benchmark::State& state) { DrawFull(state, false, 255); }

/// Runs `body` with the blits held to the vector level of the benchmark's argument; skipped
/// where the processor lacks that level.
template <class Body>
void AtLevel(benchmark::State& state, Body body) {
  const auto level = gfx::TVectorLevel(state.range(0));
  if (level > gfx::ProcessorVectorLevel()) {
    state.SkipWithError("not available on this processor");
    return;
  }
  gfx::LimitVectorLevel(level);
  body();
  gfx::LimitVectorLevel(std::nullopt);
}

// The opaque blit held to each vector level the processor has, to see what each path gives.
void BM_GfxDrawSheetOpaqueAtLevel(benchmark::State& state) {
  AtLevel(state, [&] { DrawFull(state, false, 255); });
}
BENCHMARK(BM_GfxDrawSheetOpaqueAtLevel)->Arg(0)->Arg(1)->Arg(2);

// Fifty character-sized drawings (24 × 32, with see-through pixels) spread over the screen,
// as a field frame puts its walkers down, held to each vector level.
void BM_GfxDrawCharactersAtLevel(benchmark::State& state) {
  AtLevel(state, [&] {
    gfx::TLumenSheet sheet = ScreenSheet(true, 255);
    gfx::TLumenBoard board(kW, kH);
    for (auto _ : state) {
      for (int i = 0; i < 50; ++i)
        board.DrawSheet(12 + (i * 37) % 300, (i * 53) % 208, sheet, gfx::Bounds(24 * (i % 12), 32 * (i % 7), 24, 32));
      benchmark::DoNotOptimize(board.Pixels());
      benchmark::ClobberMemory();
    }
    Pixels(state, 50 * 24 * 32);
  });
}
BENCHMARK(BM_GfxDrawCharactersAtLevel)->Arg(0)->Arg(1)->Arg(2);

void BM_GfxDrawSheetTransparent(benchmark::State& state) { DrawFull(state, true, 255); }
void BM_GfxDrawSheetTranslucent(benchmark::State& state) { DrawFull(state, false, 128); }
void BM_GfxDrawSheetTransparentTranslucent(benchmark::State& state) { DrawFull(state, true, 128); }
BENCHMARK(BM_GfxDrawSheetOpaque);
BENCHMARK(BM_GfxDrawSheetTransparent);
BENCHMARK(BM_GfxDrawSheetTranslucent);
BENCHMARK(BM_GfxDrawSheetTransparentTranslucent);

void BM_GfxDrawSheetStretched(benchmark::State& state) {
  // A 160×120 picture doubled to fill the screen.
  gfx::TLumenSheet sheet = ScreenSheet(true, 255);
  gfx::TLumenBoard board(kW, kH);
  for (auto _ : state) {
    board.DrawSheetStretched(board.BoundsRect(), sheet, gfx::Bounds(0, 0, kW / 2, kH / 2));
    benchmark::DoNotOptimize(board.Pixels());
    benchmark::ClobberMemory();
  }
  Pixels(state, kW * kH);
}
BENCHMARK(BM_GfxDrawSheetStretched);

void BM_GfxDrawSheetRotated(benchmark::State& state) {
  // A 160×160 picture turned by 32 steps (45°) about its centre in the middle of the screen;
  // counted by the pixels of the picture.
  gfx::TLumenSheet sheet = ScreenSheet(true, 255);
  gfx::TLumenBoard board(kW, kH);
  for (auto _ : state) {
    board.DrawSheetRotated(kW / 2, kH / 2, sheet, gfx::Bounds(0, 0, 160, 160), 80, 80, 32, 1.0);
    benchmark::DoNotOptimize(board.Pixels());
    benchmark::ClobberMemory();
  }
  Pixels(state, 160 * 160);
}
BENCHMARK(BM_GfxDrawSheetRotated);

void BM_GfxDrawSheetRippled(benchmark::State& state) {
  gfx::TLumenSheet sheet = ScreenSheet(true, 255);
  gfx::TLumenBoard board(kW, kH);
  int phase = 0;
  for (auto _ : state) {
    board.DrawSheetRippled(kW / 2, kH / 2, sheet, gfx::Bounds(0, 0, 160, 120), 80, 60, 8, 32,
                           phase += 8, 2.0);
    benchmark::DoNotOptimize(board.Pixels());
    benchmark::ClobberMemory();
  }
  Pixels(state, kW * kH);
}
BENCHMARK(BM_GfxDrawSheetRippled);

void BM_GfxRebuildPalette(benchmark::State& state) {
  // Tone, saturation, both flashes and a fade: every step of the formula is taken.
  gfx::TLumenSheet sheet = ScreenSheet(false, 255);
  sheet.LocalColor.SetColor(120, 90, 80, 60, 31, 10, 0, 12, gfx::TRebuild::No);
  sheet.ScreenColor.SetColor(100, 110, 100, 100, 0, 0, 31, 6, gfx::TRebuild::No);
  sheet.SetBrightness(70);
  for (auto _ : state) {
    sheet.RebuildPalette();
    benchmark::DoNotOptimize(sheet.DisplayPalette().data());
  }
  Pixels(state, 256);
}
BENCHMARK(BM_GfxRebuildPalette);

}  // namespace
