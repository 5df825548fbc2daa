// A full field frame: 21×16 cells of both tile layers (water, auto-tiles, plain and upper
// tiles) and 50 walking characters, against a plain copy of the board in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gamegfx/charset_graphic.h"
#include "gamegfx/chipset_graphic.h"
#include "gamegfx/panorama.h"
#include "gamegfx/system_graphic.h"
#include "gamegfx/tile_layers.h"
#include "gfx/image.h"
#include "platform/file_io.h"
#include "shell/globals.h"

namespace {

constexpr int kW = 320, kH = 240;

/// A scratch game folder with a chipset and a character set drawn from a pattern.
struct TBenchGame {
  std::filesystem::path Dir;
  TBenchGame() {
    Dir = std::filesystem::temp_directory_path() / ("storyloom_gamegfx_bench_" + std::to_string(::getpid()));
    Put("ChipSet", "Bench", 480, 256);
    Put("CharSet", "Bench", 288, 256);
    shell::Shell().GameFolder = Dir.string() + "/";
  }
  ~TBenchGame() {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
  void Put(const std::string& folder, const std::string& name, int w, int h) {
    gfx::TLumenBitmap b;
    b.Reset(8, w, h, "bench");
    for (int i = 0; i < 256; ++i) b.Palette()[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Upper tiles and characters keep see-through corners; everything else is solid.
        const bool hole = (x % 16 < 4 && y % 16 < 4) && (folder == "CharSet" || x >= 288);
        b.Row(y)[x] = hole ? 0 : uint8_t(1 + (x * 7 + y * 13) % 255);
      }
    std::filesystem::create_directories(Dir / folder);
    platform::WriteFileAtomically((Dir / folder / (name + ".bmp")).string(), gfx::EncodeBmp(b));
  }
};

void BoardMemcpy(std::vector<uint16_t>& out, const std::vector<uint16_t>& in) {
  std::memcpy(out.data(), in.data(), in.size() * sizeof(uint16_t));
  benchmark::DoNotOptimize(out.data());
  benchmark::ClobberMemory();
}

void BM_GameGfxBoardMemcpy(benchmark::State& state) {
  std::vector<uint16_t> in(size_t(kW) * kH, 0x1234), out(size_t(kW) * kH);
  for (auto _ : state) BoardMemcpy(out, in);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size() * 2));
}
BENCHMARK(BM_GameGfxBoardMemcpy);

/// Runs `frame` as the benchmark's loop and reports its share of a 60 Hz frame and its time
/// against the baseline measured in the same run: copying the whole board once.
template <class Frame>
void RunFrames(benchmark::State& state, Frame& frame) {
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) frame();
  const double frameNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                         double(state.iterations());
  std::vector<uint16_t> in(size_t(kW) * kH, 0x1234), out(size_t(kW) * kH);
  const int copies = 2000;
  auto copyStart = std::chrono::steady_clock::now();
  for (int i = 0; i < copies; ++i) BoardMemcpy(out, in);
  const double copyNs =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - copyStart).count() / copies;
  state.counters["frame_share_%"] = 100.0 * frameNs / (1e9 / 60.0);
  state.counters["x_board_memcpy"] = frameNs / copyNs;
}

void BM_FieldFrame(benchmark::State& state) {
  TBenchGame game;
  gamegfx::TLcfChipSetGraphic chips;
  gamegfx::TChipSetSettings settings{"Bench", false, true};
  chips.SetChipSet(&settings);
  chips.SetTransparent(true);
  gamegfx::TLcfCharSetGraphic chars;
  chars.Transparent = true;
  const int slot = chars.AcquireCharSet("Bench");

  // A map of 21×16 cells: a lake with shores, auto-tile fields, plain ground, upper objects.
  std::vector<int> lower, upper;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 21; ++x) {
      const int n = x * 31 + y * 17;
      if (x < 7) lower.push_back(1000 * (n % 3) + 50 * (n % 16) + n % 50);
      else if (x < 14) lower.push_back(4000 + 50 * (n % 12) + n % 50);
      else lower.push_back(5000 + n % 144);
      upper.push_back((n % 3 == 0) ? 10000 + n % 144 : 10000);
    }
  gfx::TLumenBoard board(kW, kH);
  int counter = 0;
  auto frame = [&] {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 21; ++x) chips.DrawTile(board, 16 * x - 8, 16 * y - 8, 16, lower[size_t(y * 21 + x)], counter);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 21; ++x) chips.DrawTile(board, 16 * x - 8, 16 * y - 8, 16, upper[size_t(y * 21 + x)], counter);
    for (int i = 0; i < 50; ++i)
      chars.DrawCharacter(board, 12 + (i * 37) % 300, 32 + (i * 53) % 208, slot, i % 8, i % 4, counter / 8 % 4, i % 5 == 0 ? 1 : 0);
    ++counter;
    benchmark::DoNotOptimize(board.Pixels());
    benchmark::ClobberMemory();
  };
  RunFrames(state, frame);
}
BENCHMARK(BM_FieldFrame)->Unit(benchmark::kMicrosecond);

/// The same frame as the field draws it: both layers through the kept ground (Arg 1) or
/// every chip afresh (Arg 0), with the view still (Arg 2 = 0) or moving a pixel right and
/// down every frame (1), and the 50 characters on top. The board is cleared first unless the
/// ground covers it, as the field does.
void BM_FieldFrameGround(benchmark::State& state) {
  TBenchGame game;
  gamegfx::TLcfChipSetGraphic chips;
  gamegfx::TChipSetSettings settings{"Bench", false, true};
  chips.SetChipSet(&settings);
  chips.SetTransparent(true);
  gamegfx::TLcfgPanorama panorama;
  gamegfx::TLcfCharSetGraphic chars;
  chars.Transparent = true;
  const int slot = chars.AcquireCharSet("Bench");
  gamegfx::TLcfTileLayers layers;
  layers.Mode = state.range(0) ? gamegfx::TLcfTileLayers::TMode::Cached : gamegfx::TLcfTileLayers::TMode::Direct;
  const bool moving = state.range(1) != 0;

  // A map of 64×64 cells: a lake with shores, auto-tile fields, plain ground, upper objects.
  constexpr int kMap = 64;
  auto lowerAt = [](int x, int y) {
    const int n = x * 31 + y * 17;
    if (x % 21 < 7) return 1000 * (n % 3) + 50 * (n % 16) + n % 50;
    if (x % 21 < 14) return 4000 + 50 * (n % 12) + n % 50;
    return 5000 + n % 144;
  };
  auto upperAt = [](int x, int y) {
    const int n = x * 31 + y * 17;
    return (n % 3 == 0) ? 10000 + n % 144 : 10000;
  };
  gfx::TLumenBoard board(kW, kH);
  int counter = 0, viewX = 0, viewY = 0;
  gamegfx::TLcfTileLayers::TGrid grid;
  const gamegfx::TLcfTileLayers::TRowMask shown{};
  auto frame = [&] {
    if (!layers.CoversBoard(board, shown)) board.ClearBoard();
    const int firstCol = viewX / 16, firstRow = viewY / 16;
    for (int row = 0; row < gamegfx::TLcfTileLayers::kRows; ++row)
      for (int col = 0; col < gamegfx::TLcfTileLayers::kColumns; ++col) {
        const int x = (firstCol + col - 1 + kMap) % kMap, y = (firstRow + row - 1 + kMap) % kMap;
        grid[size_t(row * gamegfx::TLcfTileLayers::kColumns + col)] = {lowerAt(x, y), upperAt(x, y), false, false};
      }
    layers.DrawGround(board, grid, {firstCol, firstRow, viewX % 16, viewY % 16, 0, 0}, shown, chips, panorama, counter);
    for (int i = 0; i < 50; ++i)
      chars.DrawCharacter(board, 12 + (i * 37) % 300, 32 + (i * 53) % 208, slot, i % 8, i % 4, counter / 8 % 4,
                          i % 5 == 0 ? 1 : 0);
    ++counter;
    if (moving) ++viewX, ++viewY;
    benchmark::DoNotOptimize(board.Pixels());
    benchmark::ClobberMemory();
  };
  RunFrames(state, frame);
}
BENCHMARK(BM_FieldFrameGround)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_TextLine(benchmark::State& state) {
  gamegfx::TLcfSystemGraphic sys;
  gfx::TLumenSheet sheet(320, 32);
  // "勇者は古い城の扉を開けた。" and a half-width line, in Shift-JIS.
  const std::string kanji = "\x97\x45\x8e\xd2\x82\xcd\x8c\xc3\x82\xa2\x8f\xe9\x82\xcc\x94\xe0\x82\xf0\x8a\x4a\x82\xaf\x82\xbd\x81\x42";
  const std::string half = "HP 120/150 MP 30 $A Lv.7";
  for (auto _ : state) {
    sys.DrawText(sheet, 0, 0, kanji, 0);
    sys.DrawText(sheet, 0, 16, half, 1);
    benchmark::DoNotOptimize(sheet.Pixels());
  }
}
BENCHMARK(BM_TextLine)->Unit(benchmark::kMicrosecond);

}  // namespace
