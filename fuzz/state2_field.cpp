// The field's save records and move routes from outside bytes, then a few
// seconds of play on a small map: whatever a damaged save or route holds,
// the characters keep their numbers inside the tables they index and never
// read outside the map.
//
// Input: byte 0 picks what the rest is (0 the party's record, 1-3 a
// vehicle's, 4 the map runtime's, 5 a move route for event 1 with byte 1 as
// its frequency); the record or route is a BER length and that many bytes;
// the bytes after it are the input of one frame each.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "data/stream.h"
#include "game_errors.h"
#include "platform/random.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/save_data.h"

namespace {

struct World {
  data::TLcfDataBase database;
  data::TLcfMap map;
  data::TLcfMapTree tree;
  state::TSilentAudio audio;
  TMultiInput input{nullptr};
  std::unique_ptr<TLcfgSaveData> save;

  World() {
    const auto folder = std::filesystem::temp_directory_path() / ("storyloom-fuzz-field-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    shell::Shell().GameFolder = folder.string() + "/";
    shell::Shell().MultiInput = &input;
    data::DataGlobals() = {&database, &tree, &map};
    state::State().Audio = &audio;
    state::State().Now = [] { return 0.0; };
    auto& chips = database.ChipSet.Obtain(1);
    chips.Lower.fill(0x0F);
    chips.Lower[19] = 0x00;  // wall
    chips.Lower[20] = 0x20;  // water, drawn with special edges
    chips.Terrain[20] = 2;
    chips.Upper.fill(0x1F);
    chips.Upper[1] = 0x40;  // counter
    chips.Upper[2] = 0x00;  // rock
    database.Ground.Obtain(1);
    auto& water = database.Ground.Obtain(2);
    water.Boat = water.Ship = 1;
    water.AirshipLand = 0;
    water.Damage = 3;
    map.SetSize(12, 10);
    map.SetWrap(2);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) {
        map.Lower().SetCell(x, y, static_cast<uint16_t>(x == 6 ? 5001 : x >= 8 ? 5002 : 5000));
        map.Upper().SetCell(x, y, static_cast<uint16_t>(y == 2 && x < 4 ? 10001 : (x + y) % 7 == 0 ? 10002 : 10000));
      }
    for (int id = 1; id <= 4; ++id) {
      auto& e = map.Events().Obtain(id);
      e.X = id * 2;
      e.Y = id;
    }
    map.SaveToFile(shell::Shell().GameFolder + "Map0001.lmu");
    tree.Obtain(1).EncounterSteps = 3;
    tree.Obtain(1).Encounters.Obtain(1).TroopID = 1;
    database.MonGroup.Obtain(1);
    save = std::make_unique<TLcfgSaveData>();
    state::State().SaveData = save.get();
  }

  void Reset() {
    platform::Random().Seed(99);
    save->ClearAll();
    state::GameSystem().Scene = SceneField;
    state::Party()->PlaceAt(1, 3, 3);
    state::Vehicle(1)->PlaceAt(1, 8, 4);
    state::Vehicle(3)->PlaceAt(1, 2, 5);
  }
};

World& TheWorld() {
  static World* world = new World;
  return *world;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckCharacter(const TLcfgCharacter& c) {
  Check(c.Speed >= 1 && c.Speed <= 6);
  Check(c.Frequency >= 1 && c.Frequency <= 8);
  Check(c.Facing <= 3);
  Check(c.Pattern >= 0 && c.Pattern <= 3);
  Check(c.MoveRemaining >= 0 && c.MoveRemaining <= 256);
  Check(c.Transparency >= 0 && c.Transparency <= 7);
  // What the renderer asks of every character.
  const int x = c.ScreenX(), y = c.ScreenY(), h = c.JumpHeight();
  Check(h >= 0 && h <= 16);
  (void)x;
  (void)y;
  (void)c.IsOnScreen();
  (void)c.TerrainDepth();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  World& w = TheWorld();
  w.Reset();
  const int what = data[0] % 6;
  data::TMemoryStream s(data + 1, size - 1);
  // A damaged record or a party placed on a map that does not exist ends the input.
  const bool loaded = fuzzing::Guard([&] {
    if (what == 5) {
      const int frequency = s.ReadByte();
      const size_t n = data::ReadBerLength(s);
      const uint8_t* route = s.Take(n);
      state::MapState()->Events().ItemAt(0).StartForcedRoute(route, n, (frequency & 16) != 0, (frequency & 32) != 0,
                                                             frequency & 15);
    } else {
      const size_t n = data::ReadBerLength(s);
      data::TMemoryStream record(s.Take(n), n);
      data::TCatalogBaseItem* target = what == 4   ? static_cast<data::TCatalogBaseItem*>(state::MapState())
                                       : what == 0 ? static_cast<data::TCatalogBaseItem*>(state::Party())
                                                   : static_cast<data::TCatalogBaseItem*>(state::Vehicle(what));
      target->LoadFromStream(record);
    }
  });
  if (!loaded) return 0;
  static const int kDirections[5] = {0, 2, 4, 6, 8};
  for (int frame = 0; frame < 240 && !s.AtEnd(); ++frame) {
    const uint8_t b = s.ReadByte();
    w.input.Direction = kDirections[b % 5];
    w.input.Pressed = static_cast<uint16_t>(((b & 0x20) ? ButtonDecision : 0) | ((b & 0x40) ? ButtonCancel : 0));
    w.input.Held = static_cast<uint16_t>((b & 0x80) ? ButtonCtrl : 0);
    state::GameSystem().Scene = SceneField;
    TLcfgMap& m = *state::MapState();
    // A script-set chipset or map the database does not hold ends the input.
    const bool moved = fuzzing::Guard([&] {
      for (int i = 0; i < m.CharacterCount(); ++i) m.CharacterAt(i)->Updated = 0;
      for (int i = 0; i < m.CharacterCount(); ++i) m.CharacterAt(i)->Update();
    });
    if (!moved) return 0;
    for (int i = 0; i < m.CharacterCount(); ++i) CheckCharacter(*m.CharacterAt(i));
    (void)state::Party()->PanFramesLeft();
  }
  return 0;
}
