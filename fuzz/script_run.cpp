// Random scripts (any codes, operands and indentation) run for a few frames
// in all three interpreters on a small map, with a save of the foreground
// interpreter read back now and then: whatever the lines say, no step
// reads outside its script, the stack stays within its limit and in order,
// and every failure is one of the game's own messages.
//
// Input: three scripts one after the other (the one the interpreters run,
// common event 1, and page 1 of map events 1 and 2); each is a line count
// byte and that many lines. A line is a code byte (mostly a code of the
// command table), an indentation byte, an operand count byte and the
// operands, one or four bytes each. The byte after the scripts sets how
// many frames run.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "data/stream.h"
#include "fuzz_bytes.h"
#include "game_errors.h"
#include "platform/random.h"
#include "script/dispatcher.h"
#include "script/globals.h"
#include "script/scripter.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/save_data.h"

namespace {

struct TReader {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  int32_t Word() { return fuzzing::Take(p, n); }
};

int32_t Operand(TReader& r) {
  const uint8_t b = r.Byte();
  // Mostly small values (IDs, selectors, counts); 0xFF introduces any 32 bits.
  if (b == 0xFF) return r.Word();
  return static_cast<int32_t>(b) - 16;
}

data::TLcfEventScriptList ReadScript(TReader& r) {
  data::TLcfEventScriptList script;
  const auto table = script::CommandTable();
  const int lines = r.Byte() % 48;
  for (int i = 0; i < lines; ++i) {
    const uint8_t c = r.Byte();
    int32_t code = c < 0xF0 ? table[c % table.size()].Code : c == 0xFF ? r.Word() : 10 * (c - 0xF0);
    const uint8_t indentByte = r.Byte();
    const int32_t indent = indentByte == 0xFF ? r.Word() : indentByte % 6;
    const int count = r.Byte() % 9;
    std::vector<int32_t> params;
    for (int k = 0; k < count; ++k) params.push_back(Operand(r));
    // A range of switches or variables runs once per ID; keep the fuzzer's
    // ranges short so a frame stays quick.
    if ((code == 10210 || code == 10220) && count > 2 && params[0] == 1)
      params[2] = int32_t(std::min<int64_t>(INT32_MAX, int64_t(params[1]) + (params[2] & 63)));
    script.Add({code, indent, "t", std::move(params)});
  }
  if (r.Byte() & 1) script.Add({0, 0, "", {}});  // scripts without an end line too
  return script;
}

struct World {
  data::TLcfDataBase database;
  data::TLcfMap map;
  data::TLcfMapTree tree;
  state::TSilentAudio audio;
  TMultiInput input{nullptr};
  std::unique_ptr<TLcfgSaveData> save;

  World() {
    const auto folder = std::filesystem::temp_directory_path() / ("storyloom-fuzz-script-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    shell::Shell().GameFolder = folder.string() + "/";
    shell::Shell().MultiInput = &input;
    data::DataGlobals() = {&database, &tree, &map};
    state::State().Audio = &audio;
    state::State().Now = [] { return 0.0; };
    database.ChipSet.Obtain(1).Lower.fill(0x0F);
    database.Ground.Obtain(1);
    map.SetSize(10, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) {
        map.Lower().SetCell(x, y, 5000);
        map.Upper().SetCell(x, y, 10000);
      }
    for (int id = 1; id <= 2; ++id) {
      auto& e = map.Events().Obtain(id);
      e.X = id * 2;
      e.Y = id;
      e.Pages().Obtain(1);
    }
    tree.Obtain(1);
    database.CommonEvent.Obtain(1).Trigger = 5;
    map.SaveToFile(shell::Shell().GameFolder + "Map0001.lmu");
    save = std::make_unique<TLcfgSaveData>();
    state::State().SaveData = save.get();
    script::InstallScripter(*save);
  }

  void Reset() {
    platform::Random().Seed(7);
    save->ClearAll();
    state::GameSystem().Scene = SceneField;
    state::Party()->PlaceAt(1, 3, 3);
  }
};

World& TheWorld() {
  static World* world = new World;
  return *world;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckScripter(const TLcfgBaseScripter& s) {
  Check(s.Frames.Count() <= TLcfgBaseScripter::kMaxFrames + 1);
  for (int i = 0; i < s.Frames.Count(); ++i) {
    const TLcfgScriptData& f = *s.Frames.Items(i);
    Check(f.ID == i + 1);
    Check(f.Position >= 0);
    Check(f.Branches.size() <= static_cast<size_t>(script::kMaxIndent) + 1);
  }
}

/// Runs one driver; false when it raised (the game would stop there).
/// A line's operands may name a record or a file the small world does not hold.
template <class F>
bool Guarded(F&& f) {
  return fuzzing::Guard(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  World& w = TheWorld();
  w.Reset();
  TReader r{bytes, size};
  const data::TLcfEventScriptList main = ReadScript(r);
  w.database.CommonEvent.Obtain(1).Script().Assign(ReadScript(r));
  const data::TLcfEventScriptList page = ReadScript(r);
  for (int id = 1; id <= 2; ++id) w.map.Events().Obtain(id).Pages().Obtain(1).Script().Assign(page);
  const int frames = 1 + r.Byte() % 12;

  TLcfgScripter& foreground = script::Foreground();
  TLcfgRegularScripter parallel;
  TLcfgBattleScripter battle;
  foreground.Start(1, main);
  parallel.Start(2, main);
  battle.Start(0, main);
  bool fg = true, par = true, bat = true;
  for (int frame = 0; frame < frames; ++frame) {
    state::GameSystem().Scene = SceneField;
    if (fg) fg = Guarded([&] { foreground.UpdateForeground(); });
    if (par) par = Guarded([&] { parallel.UpdateParallel(); });
    if (bat) bat = Guarded([&] { battle.UpdateBattle(); });
    CheckScripter(foreground);
    CheckScripter(parallel);
    CheckScripter(battle);
    if (frame % 4 == 3) {
      data::TMemoryStream out;
      foreground.SaveToStream(out);
      data::TMemoryStream in(out.Bytes().data(), out.Bytes().size());
      foreground.LoadFromStream(in);
      CheckScripter(foreground);
    }
  }
  foreground.Clear();
  return 0;
}
