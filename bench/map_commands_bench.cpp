// A teleport between two 200 x 200 maps of 300 events each: the party's
// placement alone (the map file read, the events rebuilt) as the baseline,
// against the same with the target checked first (the target map's size is
// read from its file before the party leaves), measured in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "shell/globals.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/save_data.h"
#include "state/teleport.h"

namespace {

struct TwoMaps {
  data::TLcfDataBase database;
  data::TLcfMap map;
  data::TLcfMapTree tree;
  state::TSilentAudio audio;
  std::unique_ptr<TLcfgSaveData> save;
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "storyloom-bench-teleport";

  TwoMaps() {
    std::filesystem::create_directories(folder);
    shell::Shell().GameFolder = folder.string() + "/";
    data::DataGlobals() = {&database, &tree, &map};
    state::State().Audio = &audio;
    state::Field() = {};
    database.ChipSet.Obtain(1).Lower.fill(0x0F);
    tree.Obtain(0);
    for (int id = 1; id <= 2; ++id) {
      tree.Obtain(id).ParentID = 0;
      data::TLcfMap file;
      file.SetSize(200, 200);
      for (auto& c : file.Lower().Cells()) c = 5000;
      for (int e = 1; e <= 300; ++e) {
        auto& event = file.Events().Obtain(e);
        event.X = e % 200;
        event.Y = e / 2;
        event.Pages().Obtain(1).Layer = 1;
      }
      char name[16];
      std::snprintf(name, sizeof name, "Map%04d.lmu", id);
      file.SaveToFile((folder / name).string());
    }
    save = std::make_unique<TLcfgSaveData>();
    state::State().SaveData = save.get();
    state::Party()->PlaceAt(1, 5, 5);
  }
  ~TwoMaps() {
    state::State() = {};
    data::DataGlobals() = {};
    std::filesystem::remove_all(folder);
  }
};

void BM_TeleportPlaceOnly(benchmark::State& state) {
  TwoMaps w;
  int target = 2;
  for (auto _ : state) {
    state::Party()->PlaceAt(target, 7, 7);
    target = 3 - target;
  }
}
BENCHMARK(BM_TeleportPlaceOnly);

void BM_TeleportCheckedThenPlaced(benchmark::State& state) {
  TwoMaps w;
  int target = 2;
  for (auto _ : state) {
    int map = target;
    if (state::ResolveTeleportTarget(map, 7, 7)) state::Party()->PlaceAt(map, 7, 7);
    target = 3 - target;
  }
}
BENCHMARK(BM_TeleportCheckedThenPlaced);

}  // namespace
