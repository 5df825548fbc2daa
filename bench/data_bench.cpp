// Loading game files from memory: a database with 5,000 items in every list
// and a 500 x 500 map with 1,000 events, each against a plain copy of the
// same bytes measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>

#include "data/database.h"
#include "data/map.h"

namespace {

// Builds n identical text lines with varying indent and parameters, plus a final code-0 line with
// no text, the same way the other scripts here end.
std::vector<data::TLcfEventScriptLine> SampleScript(int n) {
  std::vector<data::TLcfEventScriptLine> lines;
  for (int i = 0; i < n; ++i) lines.push_back({10110, i % 3, "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd", {0, i, -1}});
  lines.push_back({0, 0, "", {}});
  return lines;
}

// Clears the list, then creates IDs 1 to count in order, so IDs are dense and each item gets a
// distinct name before f fills in its fields.
template <class List, class F>
void Fill(List& list, int count, F f) {
  list.Clear();
  for (int id = 1; id <= count; ++id) {
    auto& item = list.Obtain(id);
    item.Name = "Item" + std::to_string(id);
    f(item, id);
  }
}

const std::vector<uint8_t>& DataBaseBytes() {
  // Built once on first use and kept for the whole run, so building the database is never timed;
  // every benchmark that calls this reads the same bytes.
  static const std::vector<uint8_t> bytes = [] {
    const int n = 5000;
    data::TLcfDataBase db;
    Fill(db.Player, n, [](data::TLcfPlayerItem& a, int id) {
      a.MaxLevel = 99;
      a.StateRanks.Set(3, 0);
      a.Learning.Obtain(1).SkillID = id;
    });
    Fill(db.Skill, n, [](data::TLcfSkillItem& s, int id) {
      s.SpCost = id % 50;
      s.Attributes.Set(2, 1);
    });
    Fill(db.Item, n, [](data::TLcfItemItem& i, int id) {
      i.Price = id * 10;
      i.ActorFlags.Set(4, 0);
    });
    Fill(db.Monster, n, [](data::TLcfMonsterItem& m, int id) { m.MaxHp = id; });
    Fill(db.MonGroup, n, [](data::TLcfMonGroupItem& g, int id) { g.Members.Obtain(1).MonsterID = id; });
    Fill(db.Ground, n, [](data::TLcfGroundItem& g, int id) { g.Damage = id % 5; });
    Fill(db.Attrib, n, [](data::TLcfAttribItem& a, int) { a.Kind = 1; });
    Fill(db.Status, n, [](data::TLcfStatusItem& s, int) { s.HoldTurns = 3; });
    Fill(db.Animation, n, [](data::TLcfAnimationItem& a, int) {
      a.Timings.Obtain(1).Frame = 2;
      // Frame 1 is reached through Lookup rather than Obtain before its cell is created.
      a.Frames.Lookup(1).Cells.Obtain(1).Zoom = 150;
    });
    Fill(db.ChipSet, n, [](data::TLcfChipSetItem& c, int) { c.Lower[7] = 3; });
    Fill(db.Switch, n, [](data::TLcfSwitchItem&, int) {});
    Fill(db.Variable, n, [](data::TLcfVariableItem&, int) {});
    Fill(db.CommonEvent, n, [](data::TLcfCommonEventItem& e, int) {
      e.Script().Clear();
      for (auto& line : SampleScript(8)) e.Script().Add(line);
    });
    return db.SaveToBytes();
  }();
  return bytes;
}

const std::vector<uint8_t>& MapBytes() {
  static const std::vector<uint8_t> bytes = [] {
    data::TLcfMap map;
    map.SetSize(500, 500);
    // 250,000 cells using 144 distinct values, so neighbouring cells differ.
    for (int y = 0; y < 500; ++y)
      for (int x = 0; x < 500; ++x) map.Lower().SetCell(x, y, static_cast<uint16_t>(5000 + (x * 7 + y) % 144));
    for (int id = 1; id <= 1000; ++id) {
      auto& event = map.Events().Obtain(id);
      event.X = id % 500;
      event.Y = id / 2;
      // Each event's first page is reached through Lookup, given a sprite name and a six-line
      // script plus its terminator.
      auto& page = event.Pages().Lookup(1);
      page.SpriteName = "People1";
      page.Script().Clear();
      for (auto& line : SampleScript(6)) page.Script().Add(line);
    }
    return map.SaveToBytes();
  }();
  return bytes;
}

void BM_LoadDataBase(benchmark::State& state) {
  const auto& bytes = DataBaseBytes();
  // One database object is reused, so every iteration after the first loads over data that is
  // already there.
  data::TLcfDataBase db;
  for (auto _ : state) {
    db.LoadFromBytes(bytes.data(), bytes.size());
    // Reading the count after the load keeps the load from being optimised away.
    benchmark::DoNotOptimize(db.CommonEvent.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  // Reports the file's size alongside the throughput.
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadDataBase)->Unit(benchmark::kMillisecond);

void BM_LoadMap(benchmark::State& state) {
  const auto& bytes = MapBytes();
  data::TLcfMap map;
  for (auto _ : state) {
    map.LoadFromBytes(bytes.data(), bytes.size());
    benchmark::DoNotOptimize(map.Events().Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond);

/// The baseline: copying the same bytes.
void BM_MemcpyDataBaseBytes(benchmark::State& state) {
  // Argument 0 copies the database bytes and argument 1 the map bytes, each the baseline for its
  // load benchmark.
  const auto& bytes = state.range(0) == 0 ? DataBaseBytes() : MapBytes();
  std::vector<uint8_t> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_MemcpyDataBaseBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// Typed lookup by ID on dense IDs.
void BM_LookupDense(benchmark::State& state) {
  data::TLcfDataBase db;
  const auto& bytes = DataBaseBytes();
  // Loaded once, outside the timed loop; only the lookups are measured.
  db.LoadFromBytes(bytes.data(), bytes.size());
  int id = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&db.Item.Lookup(id));
    // Cycles through IDs 1 to 5000: after 5000, 5000 % 5000 + 1 brings it back to 1.
    id = id % 5000 + 1;
  }
}
BENCHMARK(BM_LookupDense);

}  // namespace
