// The interpreter's worst ordinary case: a foreground script that never
// waits, looping over set-variables and a conditional branch, runs its
// whole budget of 10,000 steps every frame. Against a copy of a 320 x 240
// board of 16-bit pixels measured in the same run; the counters give the
// frame's share of 16.7 ms and the time per step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "script/globals.h"
#include "script/scripter.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/save_data.h"

namespace {

struct BenchScript {
  data::TLcfDataBase database;
  data::TLcfMap map;
  data::TLcfMapTree tree;
  state::TSilentAudio audio;
  std::unique_ptr<TLcfgSaveData> save;
  TLcfgScripter* foreground = nullptr;

  BenchScript() {
    data::DataGlobals() = {&database, &tree, &map};
    state::State().Audio = &audio;
    map.SetSize(20, 15);
    for (int id = 1; id <= 20; ++id) map.Events().Obtain(id).X = id - 1;
    tree.Obtain(1);
    save = std::make_unique<TLcfgSaveData>();
    state::State().SaveData = save.get();
    foreground = &script::InstallScripter(*save);
    TLcfgParty& party = *state::Party();
    party.MapId = 1;
    party.X = party.Y = 5;
    state::MapState()->Events().Rebuild(map);
  }
  ~BenchScript() {
    script::Script() = {};
    state::State() = {};
    data::DataGlobals() = {};
  }
};

/// loop { v1 += 1; v2 := v1; v2 %= 7; if v2 == 3 { v3 += 1 } else { v4 -= 1 } }
data::TLcfEventScriptList Loop() {
  data::TLcfEventScriptList s;
  s.Add({12210, 0, "", {}});
  s.Add({10220, 1, "", {0, 1, 0, 1, 0, 1}});
  s.Add({10220, 1, "", {0, 2, 0, 0, 1, 1}});
  s.Add({10220, 1, "", {0, 2, 0, 5, 0, 7}});
  s.Add({12010, 1, "", {1, 2, 0, 3, 0}});
  s.Add({10220, 2, "", {0, 3, 0, 1, 0, 1}});
  s.Add({10, 2, "", {}});
  s.Add({22010, 1, "", {}});
  s.Add({10220, 2, "", {0, 4, 0, 2, 0, 1}});
  s.Add({10, 2, "", {}});
  s.Add({10, 1, "", {}});
  s.Add({22210, 0, "", {}});
  s.Add({0, 0, "", {}});
  return s;
}

void BM_ScriptFullBudgetFrame(benchmark::State& st) {
  BenchScript world;
  world.foreground->Start(0, Loop());
  double seconds = 0;
  for (auto _ : st) {
    const auto start = std::chrono::steady_clock::now();
    world.foreground->UpdateForeground();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::ClobberMemory();
  }
  const double frames = static_cast<double>(st.iterations());
  st.counters["frame_share"] = benchmark::Counter(seconds / frames / (1.0 / 60.0));
  st.counters["ns_per_step"] = benchmark::Counter(seconds / frames / TLcfgBaseScripter::kStepBudget * 1e9);
}
BENCHMARK(BM_ScriptFullBudgetFrame)->Unit(benchmark::kMicrosecond);

void BM_ScriptBoardCopy(benchmark::State& st) {
  // The baseline: copying a 320 x 240 board of 16-bit pixels once.
  const size_t bytes = 320 * 240 * 2;
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : st) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScriptBoardCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
