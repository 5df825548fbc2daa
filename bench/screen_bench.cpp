// A heavy frame of screen effects: twenty full-screen pictures (every fifth
// turning, every fifth rippling, some zoomed and translucent, all with their
// own tone), rain at full strength, a screen flash and tone, and an animation
// of eight cells, all updated and drawn into the board once; against a plain
// copy of the 320×240 board in the same run. One frame lasts 16.7 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/database.h"
#include "gfx/image.h"
#include "platform/file_io.h"
#include "platform/random.h"
#include "shell/globals.h"
#include "state/globals.h"
#include "state/picture.h"
#include "state/save_data.h"
#include "state/screen.h"

namespace {

constexpr int kW = 320, kH = 240;

// The baseline copies the board's 320 × 240 pixels of 2 bytes, 153,600 bytes an iteration. That is
// the same byte count the effects frame reports, so the two throughputs compare directly.
void BM_ScreenBoardMemcpy(benchmark::State& state) {
  std::vector<uint16_t> in(size_t(kW) * kH, 0x1234), out(size_t(kW) * kH);
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), in.size() * sizeof(uint16_t));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 2);
}
BENCHMARK(BM_ScreenBoardMemcpy);

// Builds an 8-bit paletted picture. The seed changes the palette's first channel (i * seed wraps
// at 256) and shifts the index pattern (x * 7 + y * 13 + seed) % 256; for example x = 1, y = 1,
// seed = 3 gives index 23.
gfx::TLumenBitmap Picture(int w, int h, int seed) {
  gfx::TLumenBitmap b;
  b.Reset(8, w, h, "bench");
  for (int i = 0; i < 256; ++i) b.Palette()[size_t(i)] = {uint8_t(i * seed), uint8_t(255 - i), uint8_t(i * 7)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.Row(y)[x] = uint8_t((x * 7 + y * 13 + seed) % 256);
  return b;
}

// The folder name carries the process id, so runs in separate processes write to separate folders.
struct ScreenBenchWorld {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("storyloom_screen_bench_" + std::to_string(::getpid()));
  data::TLcfDataBase database;
  state::TSilentAudio audio;
  std::unique_ptr<TLcfgSaveData> save;

  ScreenBenchWorld() {
    // Both picture files are written before the game folder is pointed here, and they must exist
    // before the pictures and the animation are shown below.
    std::filesystem::create_directories(dir / "Picture");
    std::filesystem::create_directories(dir / "Battle");
    platform::WriteFileAtomically((dir / "Picture" / "Full.bmp").string(), gfx::EncodeBmp(Picture(kW, kH, 3)));
    platform::WriteFileAtomically((dir / "Battle" / "Spark.bmp").string(), gfx::EncodeBmp(Picture(480, 192, 5)));
    shell::Shell().GameFolder = dir.string() + "/";
    // The globals are cleared before the database is set, so no pointer left by an earlier
    // benchmark stays in them.
    data::DataGlobals() = {};
    data::DataGlobals().DataBase = &database;
    state::State() = {};
    state::State().Audio = &audio;
    auto& a = database.Animation.Obtain(1);
    a.PictureName = "Spark";
    a.Scope = 1;
    a.Frames.Clear();
    // 30 frames of eight cells each. Cell index (f + c) % 10 stays within 0 to 9, X runs from -105
    // to 105 in steps of 30, Y cycles -30, 0, 30, zoom goes from 80 to 150, and transparency
    // cycles 0, 10, 20, 30.
    for (int f = 1; f <= 30; ++f) {
      auto& frame = a.Frames.Obtain(f);
      for (int c = 0; c < 8; ++c) {
        auto& cell = frame.Cells.Append();
        cell.Cell = (f + c) % 10;
        cell.X = 30 * c - 105;
        cell.Y = (c % 3) * 30 - 30;
        cell.Zoom = 80 + 10 * c;
        cell.Transparency = 10 * (c % 4);
      }
    }
    save = std::make_unique<TLcfgSaveData>();
    state::State().SaveData = save.get();
    // A fixed seed makes the random draws, and so the rain, repeat from run to run.
    platform::Random().Seed(5);
    TLcfgScreen& screen = *state::Screen();
    screen.SetTone(120, 90, 80, 70, 0);
    screen.SetFlash(31, 20, 10, 8, 1000000);
    screen.SetWeather(TLcfgScreen::WeatherRain, 2);
    screen.ShowMapAnimation(1, 0, false);
    for (int id = 1; id <= TLcfgPicture::kPictures; ++id) {
      TPictureValues v;
      v.X = 160;
      v.Y = 120;
      // Every third id is magnified to 130 and odd ids get transparency 40. Effect is 1 when id %
      // 5 is 0 and 2 when it is 1; for example id 5 gets effect 1, transparency 40 and
      // magnification 100. Red 80 + id gives each picture its own tone.
      v.Magnification = id % 3 == 0 ? 130 : 100;
      v.Transparency = id % 2 ? 40 : 0;
      v.UseTransparentColor = true;
      v.Red = 80 + id;
      v.Effect = id % 5 == 0 ? 1 : (id % 5 == 1 ? 2 : 0);
      v.Power = 5;
      state::Pictures()->Picture(id).ShowPicture("Full", v);
    }
  }
  ~ScreenBenchWorld() {
    state::State() = {};
    data::DataGlobals() = {};
    // Removal errors go to ec instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_ScreenEffectsFrame(benchmark::State& state) {
  ScreenBenchWorld w;
  TLcfgScreen& screen = *state::Screen();
  TLcfgPicture& pictures = *state::Pictures();
  gfx::TLumenBoard board(kW, kH);
  for (auto _ : state) {
    // The animation is restarted once it finishes, so late iterations still draw its eight cells
    // instead of nothing.
    if (screen.MapAnimation().Finished()) screen.ShowMapAnimation(1, 0, false);
    screen.UpdateScreen();
    pictures.UpdateAll();
    screen.DrawMapAnimation(board);
    screen.DrawWeather(board);
    pictures.DrawAll(board, &screen);
    benchmark::DoNotOptimize(board.Pixels());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 2);
}
BENCHMARK(BM_ScreenEffectsFrame);

}  // namespace
