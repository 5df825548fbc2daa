// The field's logic step with living map events: a 500 x 500 map with 1,000
// events whose pages make them walk at random (frequency 6, speed 4), a
// tenth of them running a parallel page of two set-variable lines, and a
// parallel common event, as the field runs them each frame. The baseline in
// the same run is the same map with 1,000 page-less characters walking at
// random by a script-set route. "frame_share" is the step's share of a
// 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "platform/random.h"
#include "script/common_event.h"
#include "script/globals.h"
#include "script/map_event.h"
#include "shell/globals.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/save_data.h"

namespace {

// A script line with indent 0 and no text.
data::TLcfEventScriptLine Line(int code, std::vector<int32_t> params) { return {code, 0, "", std::move(params)}; }

// Plain fields move events only by a forced route; Living fields also run event pages and the
// common event through the script engine.
enum class TEvents : bool { Plain, Living };

struct EventField {
  data::TLcfDataBase database;
  data::TLcfMap map;
  data::TLcfMapTree tree;
  state::TSilentAudio audio;
  std::unique_ptr<TLcfgSaveData> save;
  TEvents kind;

  explicit EventField(TEvents k) : kind(k) {
    // Sets the database, map tree and map, in that order, as the shared data.
    data::DataGlobals() = {&database, &tree, &map};
    state::State().Audio = &audio;
    state::Field() = {};
    // Only the living field installs the script engine's maker for map events.
    if (kind == TEvents::Living) state::Field().MakeEvent = script::MakeMapEvent;
    auto& chips = database.ChipSet.Obtain(1);
    chips.Lower.fill(0x0F);
    chips.Upper.fill(0x1F);
    chips.Upper[2] = 0;  // rocks
    // Trigger 4 is the same value the parallel pages below use; this common event holds one
    // set-variable line plus its terminator.
    auto& counter = database.CommonEvent.Obtain(1);
    counter.Trigger = 4;
    counter.Script().Add(Line(10220, {0, 1, 1, 1, 0, 1}));
    counter.Script().Add(Line(0, {}));
    map.SetSize(500, 500);
    for (auto& c : map.Lower().Cells()) c = 5000;
    // A fixed seed makes the upper layer and the event positions the same for both kinds of field
    // and on every run.
    platform::Random().Seed(7);
    for (size_t i = 0; i < map.Upper().Cells().size(); ++i)
      map.Upper().Cells()[i] = platform::Random(10) == 0 ? 10002 : 10000;
    for (int id = 1; id <= 1000; ++id) {
      auto& e = map.Events().Obtain(id);
      e.X = platform::Random(500);
      e.Y = platform::Random(500);
      auto& page = e.Pages().Obtain(1);
      page.Layer = 1;
      page.MoveType = 1;
      page.MoveFrequency = 6;
      page.MoveSpeed = 4;
      // Every tenth event, 100 in all, gets the two-line parallel page.
      if (id % 10 == 0) {
        page.Trigger = 4;
        page.Script().Add(Line(10220, {0, 2, 2, 1, 0, 1}));
        page.Script().Add(Line(10220, {0, 3, 3, 0, 1, 2}));
        page.Script().Add(Line(0, {}));
      }
    }
    tree.Obtain(1);
    save = std::make_unique<TLcfgSaveData>();
    state::State().SaveData = save.get();
    script::Script() = {};
    // The script engine and the common events are installed before ClearAll resets the save data.
    script::InstallScripter(*save);
    script::InstallCommonEvents(*save);
    save->ClearAll();
    TLcfgParty& party = *state::Party();
    party.MapId = 1;
    party.X = party.Y = 250;
    TLcfgMap& runtime = *state::MapState();
    // Builds the running map's events from the data map; this needs the save data, party position
    // and map set above.
    runtime.Events().Rebuild(map);
    if (kind == TEvents::Plain) {
      data::TLcfMoveRoute route;
      // A repeating route that also skips, applied with frequency 6 and speed 4 to match the
      // living events' pages.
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
        e.Through = 0;
        e.StartForcedRoute(route, 6);
      }
    }
  }
  ~EventField() {
    script::Script() = {};
    state::Field() = {};
    state::State() = {};
    data::DataGlobals() = {};
  }

  void Step() {
    TLcfgMap& m = *state::MapState();
    const int n = m.CharacterCount();
    // All Updated flags are cleared before any character moves, so each character is updated at
    // most once per step, even when another's movement reaches it first.
    for (int i = 0; i < n; ++i) m.CharacterAt(i)->Updated = 0;
    // Runs the common events before the characters move, with the foreground last, in the order
    // the field uses.
    if (kind == TEvents::Living) script::CommonEvents()->UpdateAll();
    for (int i = 0; i < n; ++i) m.CharacterAt(i)->Update();
    if (kind == TEvents::Living) script::Foreground().UpdateForeground();
  }
};

void RunField(benchmark::State& st, TEvents kind) {
  EventField field(kind);
  // 120 untimed steps first, so the first moves do not skew the timing.
  for (int i = 0; i < 120; ++i) field.Step();  // past the first moves
  double seconds = 0;
  for (auto _ : st) {
    const auto start = std::chrono::steady_clock::now();
    field.Step();
    // Only Step is timed; the ClobberMemory after it is left out.
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::ClobberMemory();
  }
  // Average step time as a share of a 60 Hz frame; a 1.5 ms step gives 0.09.
  st.counters["frame_share"] = benchmark::Counter(seconds / static_cast<double>(st.iterations()) / (1.0 / 60.0));
}

void BM_LivingEventsFrame(benchmark::State& st) { RunField(st, TEvents::Living); }
BENCHMARK(BM_LivingEventsFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainWalkersFrame(benchmark::State& st) { RunField(st, TEvents::Plain); }
BENCHMARK(BM_PlainWalkersFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
