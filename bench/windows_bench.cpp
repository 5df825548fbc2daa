// One frame of the message window typing a full four-line message with a
// face: the window's update and its drawing onto the screen board, averaged
// over every frame the message takes at speed 1. Beside it, the frame that
// shows a whole page at once (Shift in test play), and as the baseline in the
// same run a plain 320 x 80 list window's update and drawing. "frame_share"
// is one frame's share of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "data/database.h"
#include "gfx/board.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/globals.h"
#include "state/save_data.h"
#include "windows/message_window.h"

namespace {

/// Four lines of mixed full- and half-width text, as wide as the window allows beside a face.
const char* const kLines[4] = {
    "\x82\xa8\x82\xcd\x82\xe6\x82\xa4\x81\x49 Good morning, traveller.",
    "\x82\xb1\x82\xcc\x91\xba\x82\xc9\x82\xe6\x82\xa4\x82\xb1\x82\xbb\x81\x42 Welcome!",
    "\\C[2]The inn\\C[0] is by the well; the shop is",
    "\x96\x6b\x82\xcc\x8b\xb4\x82\xcc\x90\xe6\x82\xc5\x82\xb7\x81\x42 north of it.",
};

struct MessageBench {
  TMultiInput input{nullptr};
  data::TLcfDataBase database;
  state::TSilentAudio audio;
  std::unique_ptr<TLcfgSaveData> save;
  gamegfx::TLcfSystemGraphic sys;
  gfx::TLumenBoard board{320, 240};

  MessageBench() {
    shell::Shell().MultiInput = &input;
    data::DataGlobals() = {};
    data::DataGlobals().DataBase = &database;
    state::State().Audio = &audio;
    save = std::make_unique<TLcfgSaveData>();
    state::State().SaveData = save.get();
    windows::WindowGlobals().SystemGraphic = &sys;
    // A face of solid colour on the left; its picture is not loaded from a file.
    TLcfgSystem& system = save->System;
    system.FaceSetName.assign(1, 'F');
    system.FaceAllowed = 1;
    system.MessageAutoMove = 0;
    system.FaceSheet().SetSize(48, 48);
    system.FaceSheet().FillIndex(system.FaceSheet().BoundsRect(), 5);
  }
  ~MessageBench() {
    windows::ResetWindowGlobals();
    state::State() = {};
    data::DataGlobals() = {};
    shell::Shell().MultiInput = nullptr;
  }
  void Begin(windows::TLcfMessageWindow& w) {
    w.KeptOpen = 1;
    w.BeginMessage();
    for (const char* line : kLines) w.AddLine(line);
  }
};

void Report(benchmark::State& st, double seconds, int64_t frames) {
  const double perFrame = seconds / static_cast<double>(frames);
  st.counters["frame_us"] = perFrame * 1e6;
  st.counters["frame_share"] = perFrame / (1.0 / 60.0);
}

void BM_MessageTypingFrame(benchmark::State& st) {
  MessageBench bench;
  windows::TLcfMessageWindow window;
  double seconds = 0;
  int64_t frames = 0;
  for (auto _ : st) {
    bench.Begin(window);
    const auto t0 = std::chrono::steady_clock::now();
    while (!window.TypingDone()) {
      window.Update();
      window.DrawMessageOn(bench.board);
      ++frames;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  Report(st, seconds, frames);
}
BENCHMARK(BM_MessageTypingFrame)->Unit(benchmark::kMicrosecond);

void BM_MessageWholePageFrame(benchmark::State& st) {
  MessageBench bench;
  shell::Shell().TestPlayMode = true;
  bench.input.Held = ButtonShift;
  windows::TLcfMessageWindow window;
  double seconds = 0;
  int64_t frames = 0;
  for (auto _ : st) {
    bench.Begin(window);
    const auto t0 = std::chrono::steady_clock::now();
    window.Update();
    window.DrawMessageOn(bench.board);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
    if (!window.TypingDone()) st.SkipWithError("the page was not shown at once");
  }
  shell::Shell().TestPlayMode = false;
  Report(st, seconds, frames);
}
BENCHMARK(BM_MessageWholePageFrame)->Unit(benchmark::kMicrosecond);

/// A list of eight items in a 320 x 80 window.
class TListWindow : public windows::TLcfWindow {
 public:
  void DrawItem(int x, int y, int index) override {
    DrawText(x, y, false, 0, "Item");
    (void)index;
  }
};

void BM_PlainWindowFrame(benchmark::State& st) {
  MessageBench bench;
  TListWindow window;
  window.LayoutAndRefresh(0, 160, 320, 80, false);
  window.ItemCount = 8;
  window.Refresh();
  window.ActivateCursor(true);
  double seconds = 0;
  int64_t frames = 0;
  for (auto _ : st) {
    const auto t0 = std::chrono::steady_clock::now();
    window.Update();
    window.DrawOn(bench.board);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
  }
  Report(st, seconds, frames);
}
BENCHMARK(BM_PlainWindowFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
