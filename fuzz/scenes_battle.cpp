// A battle against a troop and enemies of outside bytes, played with random
// keys for a bounded number of frames: whatever the enemies' statistics,
// action lists, conditions, ratings, troop members, positions and battle
// pages, the battle must neither read outside its tables nor loop forever
// without frames.
//
// To keep the fuzzer quick, Shift (which cuts the battle's waits short) is
// held unless a key byte says otherwise, most frames are not drawn, and an
// input ends once the battle has stood still (same phase, cursors, messages
// and hit points) for a while.
//
// Input: byte 0 is the number n of key bytes, the next n bytes are the keys
// of the frames (repeated), then two bytes give the length of the enemy
// list's bytes; the enemy list follows, and the troop list is the rest.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "data/database.h"
#include "data/stream.h"
#include "gfx/image.h"
#include "gfx/lumen_draw.h"
#include "platform/headless/headless.h"
#include "platform/random.h"
#include "scenes/battle_scene.h"
#include "scenes/scenes.h"
#include "script/globals.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/actor.h"
#include "state/globals.h"
#include "state/party_info.h"
#include "state/save_data.h"
#include "windows/message_pool.h"
#include "windows/message_window.h"
#include "game_errors.h"

namespace {

constexpr uint64_t kFrameBudget = 600;
/// Frames without any change of the battle after which the input ends.
constexpr int kStillFrames = 120;
/// One frame in this many is drawn; the others are skipped the way the game
/// skips drawing when it lags behind.
constexpr uint64_t kDrawEvery = 8;

/// Raised from the frame wait once the budget is spent or the battle stands still.
struct EOutOfFrames {};

/// What changes while a battle moves on.
uint64_t BattleSignature(const TLcfBattleScene& scene) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](int64_t v) { h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull; };
  mix(scene.Phase);
  mix(scene.ActorIndex);
  mix(scene.MessageLine);
  mix(static_cast<int64_t>(scene.ActionOrder.size()));
  mix(scene.PartyCommandWindow.CursorIndex);
  mix(scene.ActorCommandWindow.CursorIndex);
  for (int i = 0; i < scene.Enemies.Count(); ++i) {
    const TLcfgUnitItem* e = scene.Enemies.Items(i);
    mix(e->Hp);
    mix(e->Sp);
    mix(e->Present);
  }
  for (int id = 1; id <= 2; ++id) {
    const TLcfgPlayerItem& a = state::ActorById(id);
    mix(a.Hp);
    mix(a.Sp);
  }
  return h;
}

void WritePicture(const std::filesystem::path& path, int w, int h) {
  gfx::TLumenBitmap b;
  b.Reset(8, w, h, "fuzz");
  for (int i = 0; i < 256; ++i)
    b.Palette()[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 5), 120};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.Row(y)[x] = static_cast<uint8_t>((x / 4 + y / 4) & 0x1F);
  std::filesystem::create_directories(path.parent_path());
  const std::vector<uint8_t> bytes = gfx::EncodeBmp(b);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

/// Two actors with an attack skill, a heal, a state and a medicine.
void BuildDatabase(data::TLcfDataBase& d) {
  d.Status.Obtain(1).Name = "Down";
  auto& sleep = d.Status.Obtain(2);
  sleep.Restriction = 1;
  sleep.AutoRecovery = 40;
  d.Status.Obtain(3).Restriction = 2;
  d.Attrib.Obtain(1).Name = "Edge";
  auto& fire = d.Skill.Obtain(1);
  fire.AffectHp = 1;
  fire.BaseEffect = 20;
  fire.SpCost = 3;
  fire.States.Set(2, 1);
  auto& heal = d.Skill.Obtain(2);
  heal.Scope = 3;
  heal.AffectHp = 1;
  heal.BaseEffect = 30;
  heal.States.Set(1, 1);
  auto& drain = d.Skill.Obtain(3);
  drain.Scope = 1;
  drain.AffectHp = drain.AffectSp = drain.Absorb = 1;
  drain.AffectResistance = 1;
  drain.Attributes.Set(1, 1);
  auto& potion = d.Item.Obtain(1);
  potion.Kind = data::TLcfItemItem::kMedicine;
  potion.HpPoints = 40;
  auto& sword = d.Item.Obtain(2);
  sword.Kind = data::TLcfItemItem::kWeapon;
  sword.AttackBonus = 8;
  sword.DualAttack = 1;
  for (int id = 1; id <= 2; ++id) {
    auto& a = d.Player.Obtain(id);
    a.Name = id == 1 ? "A" : "B";
    a.Equipment = {2, 0, 0, 0, 0};
    for (int s = 1; s <= 3; ++s) a.Learning.Obtain(s).SkillID = s;
  }
  d.Player.Lookup(2).AutoBattle = 1;
  d.System.SetParty({1, 2});
  d.System.SystemGraphic = "S";
}

struct World {
  platform::Platform platform = platform::headless::MakeHeadlessPlatform();
  platform::headless::THeadlessInput devices;
  TMultiInput input{&devices};
  gfx::TLumenDraw draw{platform};
  data::TLcfDataBase database;
  state::TSilentAudio audio;
  std::unique_ptr<TLcfgSaveData> save;
  gamegfx::TLcfSystemGraphic systemGraphic;
  windows::TLcfMessagePool pool;
  std::unique_ptr<windows::TLcfMessageWindow> window;
  std::unique_ptr<TLcfBattleScene> scene;
  std::filesystem::path folder;
  const uint8_t* keys = nullptr;
  size_t keyCount = 0;
  uint64_t frames = 0;
  uint64_t signature = 0;
  int stillFrames = 0;

  World() {
    folder = std::filesystem::temp_directory_path() / ("storyloom-fuzz-battle-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    WritePicture(folder / "System" / "S.bmp", 160, 80);
    auto& g = shell::Shell();
    g.GameFolder = folder.string() + "/";
    g.Platform = &platform;
    g.LumenDraw = &draw;
    g.MultiInput = &input;
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.Initialize();
    draw.OnFrameWaitCompleted = [this](uint64_t) {
      if (++frames > kFrameBudget) throw EOutOfFrames();
      const uint64_t now = BattleSignature(*scene);
      stillFrames = now == signature ? stillFrames + 1 : 0;
      signature = now;
      if (stillFrames > kStillFrames) throw EOutOfFrames();
      // The frame clock is held a dozen frames behind (drawing is skipped)
      // and catches up for every kDrawEvery-th frame, which is drawn.
      if (frames % kDrawEvery == 0) {
        draw.ResetTiming();
      } else if (const int lag = draw.LagCount(); lag < 12) {
        platform::headless::Clock(platform).Advance(static_cast<uint32_t>((12 - lag) * 17));
      }
      const uint8_t k = keyCount ? keys[frames % keyCount] : 0;
      devices.SetKey(platform::vk::Return, (k & 3) == 1);
      devices.SetKey(platform::vk::Escape, (k & 3) == 2);
      devices.SetKey(platform::vk::Down, (k & 0x0C) == 4);
      devices.SetKey(platform::vk::Up, (k & 0x0C) == 8);
      devices.SetKey(platform::vk::Shift, (k & 0x10) == 0);
      input.Sample(true);
    };
    BuildDatabase(database);
    data::DataGlobals().DataBase = &database;
    state::State().Audio = &audio;
    state::State().Now = [] { return 0.0; };
    save = std::make_unique<TLcfgSaveData>();
    state::State().SaveData = save.get();
    systemGraphic.LoadSystemGraphic("S");
    windows::WindowGlobals().SystemGraphic = &systemGraphic;
    window = std::make_unique<windows::TLcfMessageWindow>();
    windows::WindowGlobals().MessageWindow = window.get();
    windows::WindowGlobals().MessagePool = &pool;
    scene = std::make_unique<TLcfBattleScene>();
    scenes::Scenes().Battle = scene.get();
    scene->Reset();
  }
};

World& TheWorld() {
  static World* world = new World;
  return *world;
}

/// Leaves nothing of an input behind: whatever it allocated is freed before
/// it ends, so libFuzzer does not run it again to look for a leak.
void EndInput(World& w) {
  script::Battle().Clear();
  w.scene->Reset();
  w.pool.Clear();
  w.window->Hide();
  w.database.Monster.Clear();
  w.database.MonGroup.Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t keyCount = std::min<size_t>(data[0], size - 1);
  size_t at = 1 + keyCount;
  if (size - at < 2) return 0;
  const size_t enemyBytes = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
  at += 2;
  World& w = TheWorld();
  w.keys = data + 1;
  w.keyCount = keyCount;
  w.frames = 0;
  w.stillFrames = 0;
  platform::Random().Seed(keyCount * 131 + size);
  const bool decoded = fuzzing::Guard([&] {
    data::TMemoryStream enemies(data + at, enemyBytes);
    w.database.Monster.LoadFromStream(enemies);
    data::TMemoryStream troops(data + at + enemyBytes, size - at - enemyBytes);
    w.database.MonGroup.LoadFromStream(troops);
  });
  // Bytes that do not decode, or no troop.
  if (!decoded || w.database.MonGroup.Count() == 0) {
    EndInput(w);
    return 0;
  }
  w.save->ClearAll();
  for (int id = 1; id <= 2; ++id) state::ActorById(id).FullRecover();
  state::PartyInfo().AddItem(1, 5);
  TLcfBattleScene& scene = *w.scene;
  scene.TroopId = w.database.MonGroup.Items(0)->ID;
  scene.BackgroundName.clear();
  scene.EscapeAllowed = (data[0] & 1) != 0;
  scene.DefeatContinues = (data[0] & 2) != 0;
  scene.PartyStrikesFirst = (data[0] & 4) != 0;
  state::GameSystem().Scene = SceneBattle;
  // Lookups of records the bytes name but the database lacks end the battle.
  try {
    fuzzing::Guard([&] {
      while (state::GameSystem().Scene == SceneBattle) {
        w.input.UpdateInput();
        scene.Update();
        if (state::GameSystem().Scene == SceneBattle) scene.DrawFrame();
      }
    });
  } catch (const EOutOfFrames&) {
  }
  EndInput(w);
  return 0;
}
