// The battle scene headless: a whole scripted battle (two actors on
// automatic battle against three enemies with pictures on a backdrop, the
// decision key tapped every few frames) from its start to the victory, and
// as baseline in the same run the idle command-phase frame (the battle's
// step and drawing with nothing happening). "fps" is the scripted battle's
// frame rate; "heaviest_share" the slowest single frame of the battle as a
// share of the 16.7 ms frame budget.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "data/database.h"
#include "gfx/image.h"
#include "gfx/lumen_draw.h"
#include "platform/headless/headless.h"
#include "platform/random.h"
#include "scenes/battle_scene.h"
#include "scenes/scenes.h"
#include "script/globals.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/actor.h"
#include "state/globals.h"
#include "state/party_info.h"
#include "state/save_data.h"
#include "windows/message_pool.h"
#include "windows/message_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// Writes an 8-bit paletted BMP; the seed changes the palette's second channel, so each picture has
// different colours. Pixels inside a central disc of radius √(w·h)/2 get indices 1 to 200 and all
// others get 0; for 160×80 the radius is about 56.6, so the disc spans the full height but leaves
// the left and right ends at 0.
void WritePicture(const std::filesystem::path& path, int w, int h, int seed) {
  gfx::TLumenBitmap b;
  b.Reset(8, w, h, "bench");
  for (int i = 0; i < 256; ++i)
    b.Palette()[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * seed), 120};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int dx = x - w / 2, dy = y - h / 2;
      b.Row(y)[x] = dx * dx * 4 + dy * dy * 4 < w * h ? static_cast<uint8_t>(1 + (x + y) % 200) : 0;
    }
  // Creates the System, Backdrop and Monster folders under the per-process temporary folder before
  // writing.
  std::filesystem::create_directories(path.parent_path());
  const std::vector<uint8_t> bytes = gfx::EncodeBmp(b);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct BattleBench {
  platform::Platform platform = platform::headless::MakeHeadlessPlatform();
  platform::headless::THeadlessInput devices;
  TMultiInput input{&devices};
  gfx::TLumenDraw draw{platform};
  data::TLcfDataBase database;
  state::TSilentAudio audio;
  std::unique_ptr<TLcfgSaveData> save;
  gamegfx::TLcfSystemGraphic systemGraphic;
  windows::TLcfMessagePool pool;
  std::unique_ptr<windows::TLcfMessageWindow> window;
  std::unique_ptr<TLcfBattleScene> scene;
  std::filesystem::path folder;
  // Frames counted by the frame-wait callback during one battle; the benchmark resets it before
  // each battle.
  uint64_t frames = 0;
  Clock::time_point last;
  // Longest gap in milliseconds between two consecutive frame waits.
  double heaviest = 0;

  BattleBench() {
    // The process ID makes the folder unique, so concurrent runs do not share or delete each
    // other's files.
    folder = std::filesystem::temp_directory_path() / ("storyloom-bench-battle-" + std::to_string(getpid()));
    // The names S, B and M match LoadSystemGraphic("S"), the background set in Prepare and each
    // monster's PictureName.
    WritePicture(folder / "System" / "S.bmp", 160, 80, 3);
    WritePicture(folder / "Backdrop" / "B.bmp", 320, 160, 5);
    WritePicture(folder / "Monster" / "M.bmp", 64, 56, 7);
    auto& g = shell::Shell();
    g.GameFolder = folder.string() + "/";
    g.Platform = &platform;
    g.LumenDraw = &draw;
    g.MultiInput = &input;
    draw.SetFrameRate(60);
    draw.SetMaxLag(1000000);
    draw.Initialize();
    // Runs once per frame wait: the time since the previous wait is one frame's duration. Return
    // is held on every fifth frame and released on the others, then the input is sampled, which is
    // what moves the battle forward.
    draw.OnFrameWaitCompleted = [this](uint64_t) {
      const Clock::time_point now = Clock::now();
      heaviest = std::max(heaviest, std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
      ++frames;
      devices.SetKey(platform::vk::Return, frames % 5 == 0);
      input.Sample(true);
    };
    database.Status.Obtain(1).Name = "Down";
    for (int id = 1; id <= 2; ++id) {
      auto& a = database.Player.Obtain(id);
      a.Name = "Hero";
      a.AutoBattle = 1;
    }
    database.System.SetParty({1, 2});
    for (int id = 1; id <= 3; ++id) {
      auto& e = database.Monster.Obtain(id);
      e.Name = "Foe";
      e.PictureName = "M";
      // Each of the three enemies gets a different hue: 40, 80 and 120.
      e.Hue = 40 * id;
      e.MaxHp = 60;
      e.Attack = 5;
      e.Exp = 2;
      // Gives every monster an action entry, so enemies have something to do on their turns.
      e.Actions.Obtain(1);
    }
    auto& troop = database.MonGroup.Obtain(1);
    for (int k = 1; k <= 3; ++k) {
      auto& m = troop.Members.Obtain(k);
      m.MonsterID = k;
      // Places the three members at x of 70, 140 and 210, with y growing by ten for each.
      m.X = 70 * k;
      m.Y = 90 + 10 * k;
    }
    data::DataGlobals().DataBase = &database;
    state::State().Audio = &audio;
    // A fixed clock, so time-based state gives the same result on every run.
    state::State().Now = [] { return 0.0; };
    save = std::make_unique<TLcfgSaveData>();
    state::State().SaveData = save.get();
    systemGraphic.LoadSystemGraphic("S");
    windows::WindowGlobals().SystemGraphic = &systemGraphic;
    window = std::make_unique<windows::TLcfMessageWindow>();
    windows::WindowGlobals().MessageWindow = window.get();
    windows::WindowGlobals().MessagePool = &pool;
    scene = std::make_unique<TLcfBattleScene>();
    scenes::Scenes().Battle = scene.get();
  }
  ~BattleBench() {
    // The scene is destroyed before the globals it may use are cleared, and the pictures are
    // removed last.
    scene.reset();
    scenes::Scenes() = {};
    windows::ResetWindowGlobals();
    state::State() = {};
    data::DataGlobals() = {};
    shell::ResetShellGlobals();
    std::filesystem::remove_all(folder);
  }

  void Prepare() {
    // Clears the saved state left by the previous battle, then heals both actors, so every battle
    // starts alike.
    save->ClearAll();
    for (int id = 1; id <= 2; ++id) state::ActorById(id).FullRecover();
    scene->Reset();
    scene->TroopId = 1;
    scene->BackgroundName.assign(1, 'B');
    // PlayBattle runs only while the scene stays SceneBattle, so this must be set last.
    state::GameSystem().Scene = SceneBattle;
  }

  /// One whole battle as the game loop runs it.
  void PlayBattle() {
    Prepare();
    // Restarts the frame timer, so setup time does not count toward the heaviest frame.
    last = Clock::now();
    // At most 10000 steps, so a battle that never ends still stops; the loop ends early once the
    // scene leaves battle.
    for (int steps = 0; steps < 10000 && state::GameSystem().Scene == SceneBattle; ++steps) {
      input.UpdateInput();
      scene->Update();
      // The step that ends the battle is not drawn.
      if (state::GameSystem().Scene == SceneBattle) scene->DrawFrame();
    }
  }
};

void BM_BattleScripted(benchmark::State& st) {
  BattleBench b;
  // Seeded only once, so later iterations continue the random sequence and their battles can
  // differ.
  platform::Random().Seed(11);
  uint64_t frames = 0;
  double heaviest = 0;
  // Wall time across all iterations, which fps divides the total frame count by.
  const Clock::time_point start = Clock::now();
  for (auto _ : st) {
    b.frames = 0;
    b.heaviest = 0;
    b.PlayBattle();
    frames += b.frames;
    heaviest = std::max(heaviest, b.heaviest);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  st.counters["frames_per_battle"] = static_cast<double>(frames) / static_cast<double>(st.iterations());
  st.counters["fps"] = static_cast<double>(frames) / seconds;
  // One frame at 60 Hz lasts 16.67 ms, so a 5 ms heaviest frame gives 0.3.
  st.counters["heaviest_share"] = heaviest / (1000.0 / 60.0);
}
BENCHMARK(BM_BattleScripted)->Unit(benchmark::kMillisecond);

void BM_BattleIdleFrameBaseline(benchmark::State& st) {
  BattleBench b;
  b.Prepare();
  // Starts the battle without running the scripted loop; with no keys pressed it stays in its idle
  // command phase.
  b.scene->BeginBattle();
  const Clock::time_point start = Clock::now();
  for (auto _ : st) {
    b.scene->StepFrame();
    b.scene->Draw();
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // Average milliseconds per step and draw, as a share of the 16.67 ms frame.
  st.counters["frame_share"] = ms / static_cast<double>(st.iterations()) / (1000.0 / 60.0);
}
BENCHMARK(BM_BattleIdleFrameBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
