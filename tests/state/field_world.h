// A small field for movement tests: the game-state world plus a map file in
// the game folder, a map tree, a chipset with terrains, input that a test
// sets by hand, and map events whose triggers a test can choose.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/map.h"
#include "data/map_tree.h"
#include "platform/random.h"
#include "shell/multi_input.h"
#include "state/field.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state_world.h"

namespace testsupport {

// Tiles of the test chipset.
inline constexpr int kGrass = 5000;   ///< open ground, terrain 1
inline constexpr int kWall = 5001;    ///< closed on every edge, terrain 1
inline constexpr int kWater = 5002;   ///< closed, terrain 2 (watercraft only)
inline constexpr int kSwamp = 5003;   ///< open, terrain 3 (hurts 5 per step)
inline constexpr int kBlank = 10000;  ///< star chip open on every edge: the lower chip decides
inline constexpr int kCounter = 10001;
inline constexpr int kRock = 10002;  ///< closed upper chip
inline constexpr int kOpen = 10003;  ///< open upper chip that is not a star

/// A map event with a page: a test picks its trigger and sees its starts.
class TTestEvent : public TLcfgMapEvent {
 public:
  explicit TTestEvent(int id) : TLcfgMapEvent(id) { Through = 0; }
  void Clear() override {
    TLcfgMapEvent::Clear();
    Through = 0;
  }
  bool HasPage() const override { return page; }
  int Trigger() const override { return trigger; }
  bool Start(bool byKey) override {
    if (!Active || pending) return false;
    pending = true;
    starts.push_back(byKey);
    return true;
  }
  bool StartPending() const override { return pending; }
  void RefreshPage() override { ++refreshes; }

  bool page = true;
  int trigger = 5;
  bool pending = false;
  std::vector<bool> starts;
  int refreshes = 0;
};

/// The field's links for tests: what the parts above the game state do is
/// written down, and their answers come from fields a test sets; the
/// members' steps and hit points are the game state's own. Every double of
/// the field's links derives from this one.
class TFieldLinksLog : public state::TFieldLinks {
 public:
  bool ForegroundScriptRunning() const override { return scriptRunning; }
  bool MessageWindowOpen() const override { return messageOpen; }
  bool CommonAutorunReady() const override { return commonAutorun; }
  void SpriteSheetUsed(const std::string& name) override { sheets.push_back(name); }
  void MapLoaded() override { ++mapsLoaded; }
  void ChipSetChanged(int id) override { chipSets.push_back(id); }
  void ViewScrolled(int dx, int dy) override { scrolls.push_back({dx, dy}); }
  void PanoramaReposition() override { ++panoramaRepositions; }
  void PanoramaChanged() override { ++panoramaChanges; }
  void ScreenFlash(int, int, int, int, int) override { ++flashes; }
  void StartBattle(const state::TEncounterBattle& b) override { battles.push_back(b); }
  void CheckGameOver() override { ++gameOverChecks; }

  bool scriptRunning = false, messageOpen = false, commonAutorun = false;
  std::vector<std::string> sheets;
  int mapsLoaded = 0;
  std::vector<int> chipSets;
  std::vector<std::pair<int, int>> scrolls;
  int panoramaRepositions = 0, panoramaChanges = 0;
  int flashes = 0;
  std::vector<state::TEncounterBattle> battles;
  int gameOverChecks = 0;
};

/// The field world's links: the members' step effects and hit points are
/// written down instead of changing actors.
class TFieldLog : public TFieldLinksLog {
 public:
  void SetActorHp(int actor, int hp) override { hp_[actor] = hp; }
  void MemberStepEffects() override { ++stepEffects; }

  std::map<int, int> hp_;
  int stepEffects = 0;
};

struct FieldWorld : StateWorld {
  data::TLcfMap map;
  data::TLcfMapTree tree;
  TMultiInput input{nullptr};
  TFieldLog field;

  /// A w × h grass map with blank upper chips, saved as map 1 of the game.
  explicit FieldWorld(int w = 20, int h = 15, uint8_t wrap = 0) {
    auto& chips = database.ChipSet.Obtain(1);
    const auto lower = [&](int tile) -> size_t { return static_cast<size_t>(data::TileTableIndex(tile)); };
    chips.Lower[lower(kGrass)] = 0x0F;
    chips.Terrain[lower(kGrass)] = 1;
    chips.Lower[lower(kWall)] = 0x00;
    chips.Terrain[lower(kWall)] = 1;
    chips.Lower[lower(kWater)] = 0x00;
    chips.Terrain[lower(kWater)] = 2;
    chips.Lower[lower(kSwamp)] = 0x0F;
    chips.Terrain[lower(kSwamp)] = 3;
    chips.Upper[0] = 0x1F;
    chips.Upper[1] = 0x40;
    chips.Upper[2] = 0x00;
    chips.Upper[3] = 0x0F;
    auto& grass = database.Ground.Obtain(1);
    grass.Boat = grass.Ship = 0;
    auto& water = database.Ground.Obtain(2);
    water.Boat = water.Ship = 1;
    water.AirshipLand = 0;
    water.EncounterRate = 50;
    auto& swamp = database.Ground.Obtain(3);
    swamp.Damage = 5;

    map.SetSize(w, h);
    map.SetWrap(wrap);
    map.Lower().Fill();
    for (auto& c : map.Lower().Cells()) c = kGrass;
    for (auto& c : map.Upper().Cells()) c = kBlank;
    tree.Obtain(0);
    tree.Obtain(1).ParentID = 0;
    data::DataGlobals().Map = &map;
    data::DataGlobals().MapTree = &tree;
    shell::Shell().MultiInput = &input;
    state::Field() = {};
    state::Field().Links = &field;
    state::Field().MakeEvent = [](int id) { return std::make_unique<TTestEvent>(id); };
    platform::Random().Seed(1234);
    // The world's save data was made before the map tree; the vehicles take
    // their start positions again.
    for (int k = 1; k <= 3; ++k) vehicle(k).Clear();
  }
  ~FieldWorld() { state::Field() = {}; }

  /// Writes the map to the game folder as map 1 (its save count goes up).
  void SaveMapFile() { map.SaveToFile((game.path() / "Map0001.lmu").string()); }
  /// Puts an event into the map file at (x, y).
  void AddMapEvent(int id, int x, int y) {
    auto& e = map.Events().Obtain(id);
    e.X = x;
    e.Y = y;
  }
  /// Saves the map file and puts the party on it at (x, y).
  void Enter(int x, int y) {
    SaveMapFile();
    party().PlaceAt(1, x, y);
  }

  TLcfgParty& party() { return *state::Party(); }
  TLcfgShip& vehicle(int kind) { return *state::Vehicle(kind); }
  TLcfgMap& runtime() { return *state::MapState(); }
  TTestEvent& event(int id) { return static_cast<TTestEvent&>(runtime().Events().ItemById(id)); }

  /// One field frame: input, every character's Updated cleared, all updated.
  void Frame(int direction = 0, uint16_t pressed = 0, uint16_t held = 0) {
    input.Direction = direction;
    input.Pressed = pressed;
    input.Held = held;
    Tick();
  }
  /// The characters' part of a field frame, with the input as it stands.
  void Tick() {
    TLcfgMap& m = runtime();
    for (int i = 0; i < m.CharacterCount(); ++i) m.CharacterAt(i)->Updated = 0;
    for (int i = 0; i < m.CharacterCount(); ++i) m.CharacterAt(i)->Update();
  }
  void Frames(int n, int direction = 0) {
    for (int i = 0; i < n; ++i) Frame(direction);
  }
};

}  // namespace testsupport
