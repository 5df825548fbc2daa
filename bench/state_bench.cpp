// Encoding and decoding a large save (5,000 switches and variables, a full
// inventory) against a plain copy of the same bytes, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "state/save_data.h"

namespace {


// The function-local static builds the save once, on the first call. Every benchmark here then
// shares that one heap save, and it is never deleted. BM_SaveLoad and BM_VariableReadWrite change
// it in place.
TLcfgSaveData& BigState() {
  static state::TSilentAudio audio;
  static TLcfgSaveData* save = [] {
    state::State().Audio = &audio;
    // Now is replaced by a function that returns a constant.
    state::State().Now = [] { return 46000.0; };
    auto* s = new TLcfgSaveData;
    state::State().SaveData = s;
    // Switches are on for odd ids. Variables are id * 7919; the largest, for id 5000, is
    // 39,595,000, which fits in an int.
    for (int id = 1; id <= 5000; ++id) {
      s->System.SetSwitch(id, static_cast<uint8_t>(id & 1));
      s->System.SetVariable(id, id * 7919);
    }
    // Item counts run from 1 to 99, since item % 99 + 1 wraps.
    for (int item = 1; item <= 400; ++item) s->PartyInfo.AddItem(item, item % 99 + 1);
    s->PartyInfo.AddGold(123456);
    return s;
  }();
  return *save;
}

void BM_SaveBytesMemcpy(benchmark::State& state) {
  // The bytes are encoded once, outside the timed loop, so the baseline copies exactly the bytes
  // the encode and load benchmarks handle.
  std::vector<uint8_t> file = BigState().EncodeFile();
  std::vector<uint8_t> out(file.size());
  for (auto _ : state) {
    std::memcpy(out.data(), file.data(), file.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_SaveBytesMemcpy);

void BM_SaveEncode(benchmark::State& state) {
  TLcfgSaveData& save = BigState();
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> file = save.EncodeFile();
    // Only the last iteration's size feeds the byte count. That is valid only because the save
    // does not change between iterations.
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_SaveEncode);

void BM_SaveLoad(benchmark::State& state) {
  TLcfgSaveData& save = BigState();
  std::vector<uint8_t> file = save.EncodeFile();
  for (auto _ : state) {
    // Each load overwrites the shared save with the same contents it was encoded from.
    save.LoadFromBytes(file.data(), file.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_SaveLoad);

void BM_VariableReadWrite(benchmark::State& state) {
  TLcfgSystem& system = BigState().System;
  int id = 1;
  for (auto _ : state) {
    system.SetVariable(id, system.Variable(id) + 1);
    // The id cycles from 1 to 5000 and back to 1, since 5000 % 5000 + 1 = 1.
    id = id % 5000 + 1;
  }
}
BENCHMARK(BM_VariableReadWrite);

}  // namespace
