// Save-file bytes: the whole load, the header-only read, a save of what
// loaded (which must load again to the same bytes), and the JSON round trip.
#include <cstdlib>

#include "data_fuzz_util.h"
#include "game_errors.h"
#include "gfx/bitmap.h"
#include "platform/file_io.h"
#include "shell/globals.h"
#include "state/save_data.h"

namespace {

/// No sound module and no game folder: a party member's face named by the
/// data cannot load, as in a game that lacks it, which the party takes
/// with a warning (kept quiet here).

TLcfgSaveData& World() {
  static state::TSilentAudio audio;
  static TLcfgSaveData* save = [] {
    shell::Shell().GameFolder = "/nonexistent-storyloom-game/";
    state::State().Audio = &audio;
    state::State().Now = [] { return 0.0; };
    state::State().Warning = [](const std::string&) {};
    state::RegisterSaveFileKind();
    auto* s = new TLcfgSaveData;
    state::State().SaveData = s;
    return s;
  }();
  return *save;
}

template <class F>
bool Loads(F&& load) {
  return fuzzing::Guard(load);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TLcfgSaveData& save = World();
  Loads([&] { save.LoadFromBytes(data, size, TSaveParse::HeaderOnly); });
  if (Loads([&] { save.LoadFromBytes(data, size); })) {
    std::vector<uint8_t> once = save.EncodeFile();
    if (!Loads([&] { save.LoadFromBytes(once.data(), once.size()); })) std::abort();
    if (save.EncodeFile() != once) std::abort();
  }
  // The dump reads the save as well.
  Loads([&] { datafuzz::CheckJsonRoundTrip(data, size); });
  return 0;
}
