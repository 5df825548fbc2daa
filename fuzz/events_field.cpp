// Map events built from outside bytes, then a second or so of play on a small
// map with the foreground interpreter and a parallel common event: whatever
// the pages say (triggers, move types, speeds, layers, directions, routes,
// conditions, scripts), the events keep their numbers inside the tables they
// index, and a save made at the end reads back.
//
// Input: 4 events × 2 pages × 8 bytes describe the pages; every byte after
// them is the input of one frame, up to kMaxFrames (a second of play:
// events walk a tile or more, pages change, scripts and routes run, and the
// fuzzer gets through many more inputs than with longer plays).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "game_errors.h"
#include "platform/random.h"
#include "script/common_event.h"
#include "script/globals.h"
#include "script/map_event.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/save_data.h"

namespace {

constexpr int kEvents = 4, kPages = 2, kPageBytes = 8;
constexpr size_t kMaxFrames = 60;

data::TLcfEventScriptLine Line(int code, std::vector<int32_t> params) { return {code, 0, "", std::move(params)}; }

struct World {
  data::TLcfDataBase database;
  data::TLcfMap map;
  data::TLcfMapTree tree;
  state::TSilentAudio audio;
  TMultiInput input{nullptr};
  std::unique_ptr<TLcfgSaveData> save;
  std::string folder;

  World() {
    const auto path = std::filesystem::temp_directory_path() / ("storyloom-fuzz-events-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    folder = path.string() + "/";
    shell::Shell().GameFolder = folder;
    shell::Shell().MultiInput = &input;
    data::DataGlobals() = {&database, &tree, &map};
    state::State().Audio = &audio;
    state::State().Now = [] { return 0.0; };
    state::Field().MakeEvent = script::MakeMapEvent;
    auto& chips = database.ChipSet.Obtain(1);
    chips.Lower.fill(0x0F);
    chips.Upper.fill(0x1F);
    chips.Upper[2] = 0x00;  // rock
    database.Ground.Obtain(1);
    // A parallel common event that flips switch 3 while switch 4 is on.
    auto& common = database.CommonEvent.Obtain(1);
    common.Trigger = 4;
    common.SwitchFlag = 1;
    common.SwitchID = 4;
    common.Script().Add(Line(10210, {0, 3, 3, 2}));
    common.Script().Add(Line(0, {}));
    map.SetSize(12, 10);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) {
        map.Lower().SetCell(x, y, 5000);
        map.Upper().SetCell(x, y, static_cast<uint16_t>((x + 2 * y) % 9 == 0 ? 10002 : 10000));
      }
    tree.Obtain(1).EncounterSteps = 0;
    save = std::make_unique<TLcfgSaveData>();
    state::State().SaveData = save.get();
    script::InstallScripter(*save);
    script::InstallCommonEvents(*save);
  }

  /// The pages from the input's bytes; the map file is written again.
  void BuildEvents(const uint8_t* data) {
    map.Events().Clear();
    for (int id = 1; id <= kEvents; ++id) {
      auto& event = map.Events().Obtain(id);
      event.X = id * 2;
      event.Y = id + 1;
      for (int n = 1; n <= kPages; ++n) {
        const uint8_t* b = data + ((id - 1) * kPages + (n - 1)) * kPageBytes;
        auto& page = event.Pages().Obtain(n);
        page.Trigger = static_cast<uint8_t>(b[0] % 6);
        page.MoveType = static_cast<uint8_t>(b[1] % 8);
        page.MoveFrequency = b[2] % 10;
        page.MoveSpeed = b[3] % 8;
        page.Layer = static_cast<uint8_t>(b[4] % 4);
        page.AnimationType = static_cast<uint8_t>(b[5] % 7);
        page.Direction = static_cast<uint8_t>(b[6] % 9);
        page.Frame = b[7] % 5;
        page.Overlap = (b[0] >> 3) & 1;
        page.Translucent = (b[1] >> 3) & 1;
        page.SpriteName = (b[2] & 0x80) ? "" : "Sprite";
        page.SpriteIndex = b[3] >> 4;
        if (n == 2) {
          // The second page waits for a switch (or a variable or the timer).
          auto& c = page.Condition();
          c.Flags = static_cast<uint8_t>(1 << ((b[4] >> 4) % 6));
          c.SwitchA = c.SwitchB = 1 + (b[5] >> 5);
          c.VariableID = 1;
          c.VariableMin = b[6] >> 4;
          c.ItemID = c.ActorID = 1;
          c.TimerSeconds = b[7] >> 3;
        }
        page.Route().Clear();
        for (int k = 0; k < 3; ++k) {
          data::TLcfMoveRouteItem c;
          c.Code = (b[k] * 7 + b[7 - k]) % 44;
          c.SwitchID = 1 + (b[k] & 3);
          page.Route().Add(c);
        }
        page.Route().Repeat = b[5] & 1;
        page.Route().Skip = (b[5] >> 1) & 1;
        // Scripts that turn switches 1-8 (pages change), count, or are empty.
        auto& script = page.Script();
        script.Clear();
        if (b[6] & 1) script.Add(Line(10210, {0, 1 + (b[0] & 7), 1 + (b[0] & 7), b[1] % 3}));
        if (b[6] & 2) script.Add(Line(10220, {0, 1, 1, 1, 0, 1}));
        script.Add(Line(0, {}));
      }
    }
    // Written plainly: the game's own save waits for the disk, which costs
    // more than the rest of the set-up.
    const std::vector<uint8_t> bytes = map.SaveToBytes();
    std::ofstream(folder + "Map0001.lmu", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  void Reset() {
    platform::Random().Seed(7);
    save->ClearAll();
    state::GameSystem().Scene = SceneField;
    state::Party()->PlaceAt(1, 5, 5);
  }
};

World& TheWorld() {
  static World* world = new World;
  return *world;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckEvents() {
  const TLcfgMap& m = *state::MapState();
  for (int i = 0; i < m.Events().Count(); ++i) {
    const TLcfgMapEvent& e = *m.Events().Items(i);
    Check(e.Speed >= 1 && e.Speed <= 6);
    Check(e.Frequency >= 1 && e.Frequency <= 8);
    Check(e.Facing <= 3);
    Check(e.Pattern >= 0 && e.Pattern <= 3);
    Check(e.Layer <= 2);
    Check(e.MoveRemaining >= 0 && e.MoveRemaining <= 256);
    Check(e.Transparency >= 0 && e.Transparency <= 7);
    Check(e.HasPage() || (e.Through && !e.StartPending()));
    (void)e.ScreenX();
    (void)e.ScreenY();
  }
}

}  // namespace

constexpr size_t kHead = kEvents * kPages * kPageBytes;

static int RunInput(const uint8_t* data, size_t size) {
  World& w = TheWorld();
  w.BuildEvents(data);
  w.Reset();
  static const int kDirections[5] = {0, 2, 4, 6, 8};
  TLcfgMap& m = *state::MapState();
  for (size_t i = kHead; i < size && i < kHead + kMaxFrames; ++i) {
    const uint8_t b = data[i];
    w.input.Direction = kDirections[b % 5];
    w.input.Pressed = static_cast<uint16_t>((b & 0x20) ? ButtonDecision : 0);
    if (b & 0x40) state::GameSystem().SetSwitch(4, !state::GameSystem().Switch(4));
    if (b & 0x80) m.Events().RefreshAllPages();
    for (int k = 0; k < m.CharacterCount(); ++k) m.CharacterAt(k)->Updated = 0;
    script::CommonEvents()->UpdateAll();
    for (int k = 0; k < m.CharacterCount(); ++k) m.CharacterAt(k)->Update();
    script::Foreground().UpdateForeground();
    CheckEvents();
  }
  // Whatever the events hold, the save reads back as it was written.
  const std::vector<uint8_t> bytes = w.save->SaveToBytes();
  w.save->LoadFromBytes(bytes.data(), bytes.size());
  CheckEvents();
  Check(w.save->SaveToBytes() == bytes);
  return 0;
}

/// Nothing of the input is kept, not even the map's event states (which stay
/// until the next map is loaded): what it allocated is freed before it ends,
/// so libFuzzer does not run it again to look for a leak.
static void EndInput() {
  World& w = TheWorld();
  state::MapState()->Events().Clear();
  w.save->ClearAll();
  w.map.Events().Clear();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHead) return 0;
  fuzzing::Guard([&] { RunInput(data, size); });
  EndInput();
  return 0;
}
