// The field's logic step: a 500 x 500 map with 1,000 events walking at
// random (random steps and turns at frequency 6, speed 4) and the party
// standing, every character updated once per frame as the field scene does.
// Against a copy of the map's two layers measured in the same run; the
// counter "frame_share" is the step's share of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "platform/random.h"
#include "shell/globals.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/save_data.h"

namespace {


struct BenchField {
  data::TLcfDataBase database;
  data::TLcfMap map;
  data::TLcfMapTree tree;
  state::TSilentAudio audio;
  std::unique_ptr<TLcfgSaveData> save;

  BenchField() {
    data::DataGlobals() = {&database, &tree, &map};
    state::State().Audio = &audio;
    auto& chips = database.ChipSet.Obtain(1);
    chips.Lower.fill(0x0F);
    chips.Upper.fill(0x1F);
    chips.Upper[2] = 0;  // rocks
    map.SetSize(500, 500);
    for (auto& c : map.Lower().Cells()) c = 5000;
    platform::Random().Seed(7);
    for (size_t i = 0; i < map.Upper().Cells().size(); ++i)
      map.Upper().Cells()[i] = platform::Random(10) == 0 ? 10002 : 10000;
    for (int id = 1; id <= 1000; ++id) {
      auto& e = map.Events().Obtain(id);
      e.X = platform::Random(500);
      e.Y = platform::Random(500);
    }
    tree.Obtain(1);
    save = std::make_unique<TLcfgSaveData>();
    state::State().SaveData = save.get();
    TLcfgParty& party = *state::Party();
    party.MapId = 1;
    party.X = party.Y = 250;
    TLcfgMap& runtime = *state::MapState();
    runtime.Events().Rebuild(map);
    data::TLcfMoveRoute route;
    for (int code : {8, 8, 19, 8, 23}) {
      data::TLcfMoveRouteItem c;
      c.Code = code;
      route.Add(c);
    }
    route.Repeat = 1;
    route.Skip = 1;
    for (int i = 0; i < runtime.Events().Count(); ++i) {
      TLcfgMapEvent& e = *runtime.Events().Items(i);
      e.Speed = 4;
      e.StartForcedRoute(route, 6);
    }
  }
  ~BenchField() {
    state::State() = {};
    data::DataGlobals() = {};
  }

  void Step() {
    TLcfgMap& m = *state::MapState();
    const int n = m.CharacterCount();
    for (int i = 0; i < n; ++i) m.CharacterAt(i)->Updated = 0;
    for (int i = 0; i < n; ++i) m.CharacterAt(i)->Update();
  }
};

void BM_FieldLogicStep(benchmark::State& st) {
  BenchField field;
  for (int i = 0; i < 120; ++i) field.Step();  // past the first moves
  double seconds = 0;
  int64_t began = 0;
  TLcfgMap& m = *state::MapState();
  for (auto _ : st) {
    const auto start = std::chrono::steady_clock::now();
    field.Step();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::ClobberMemory();
    st.PauseTiming();
    for (int i = 0; i < m.Events().Count(); ++i)
      began += m.Events().Items(i)->MoveRemaining == 256 - TLcfgCharacter::WalkUnits(4);
    st.ResumeTiming();
  }
  const double iterations = static_cast<double>(st.iterations());
  st.counters["frame_share"] = benchmark::Counter(seconds / iterations / (1.0 / 60.0));
  st.counters["steps_begun_per_frame"] = benchmark::Counter(static_cast<double>(began) / iterations);
}
BENCHMARK(BM_FieldLogicStep)->Unit(benchmark::kMicrosecond);

void BM_FieldLayersCopy(benchmark::State& st) {
  // The baseline: copying the 500 x 500 map's two layers once.
  const size_t bytes = 500 * 500 * 2 * 2;
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : st) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FieldLayersCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
