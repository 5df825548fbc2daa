// A battle in a small world: the actor database of the state tests with
// three enemies, their troops and the battle's words, the test system
// graphic and the message window, a headless display, and keys that a test
// plays frame by frame through the headless input devices.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle_database.h"
#include "gfx/lumen_draw.h"
#include "platform/headless/headless.h"
#include "platform/random.h"
#include "scenes/battle_scene.h"
#include "scenes/scenes.h"
#include "script/globals.h"
#include "state/actor_world.h"
#include "state/party_info.h"
#include "windows/message_world.h"

namespace testsupport {

/// Level-up lines go to the message pool, as the game sends them.
class TBattlePoolLinks : public TPoolLinks {
 public:
  void AddMessageLine(const std::string& line) override {
    TPoolLinks::AddMessageLine(line);
    if (windows::TLcfMessagePool* pool = windows::WindowGlobals().MessagePool) pool->Add(line);
  }
};

struct BattleWorld : MessageWorld {
  TBattlePoolLinks links;
  platform::Platform platform = platform::headless::MakeHeadlessPlatform();
  platform::headless::THeadlessInput devices;
  TMultiInput keys{&devices};
  gfx::TLumenDraw draw{platform};
  std::unique_ptr<TLcfBattleScene> scene;
  uint64_t frames = 0;
  /// Called at every frame wait with the frame number; sets the keys held next.
  std::function<void(uint64_t)> player;

  BattleWorld() {
    InstallActors(*this, links);
    BuildBattleDatabase(database);
    auto& g = shell::Shell();
    g.Platform = &platform;
    g.LumenDraw = &draw;
    g.MultiInput = &keys;
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.Initialize();
    draw.OnFrameWaitCompleted = [this](uint64_t) {
      ++frames;
      if (player) player(frames);
      keys.Sample(true);
    };
    scene = std::make_unique<TLcfBattleScene>();
    scenes::Scenes().Battle = scene.get();
    state::GameSystem().Scene = SceneBattle;
    platform::Random().Seed(77);
    // Every actor at full strength.
    for (int id : {db::kAlex, db::kBea, db::kCid}) state::ActorById(id).FullRecover();
  }
  ~BattleWorld() {
    scene.reset();
    scenes::Scenes() = {};
    script::Battle().Clear();
    shell::Shell().MultiInput = nullptr;
    shell::Shell().LumenDraw = nullptr;
    shell::Shell().Platform = nullptr;
  }

  /// Taps the decision key every `period` frames (messages close, choices go on).
  void TapDecision(int period = 6) {
    player = [this, period](uint64_t f) { devices.SetKey(platform::vk::Return, f % period == 0); };
  }
  /// Sets the scene up for a battle against a troop and starts it: enemies
  /// placed, command phase reached.
  void Begin(int troop, bool escape = true) {
    scene->TroopId = troop;
    scene->EscapeAllowed = escape;
    scene->BeginBattle();
  }
  /// Alex and Bea so strong that the slimes cannot fell anyone.
  void Harden() {
    for (int id : {db::kAlex, db::kBea}) {
      actor(id).HpBonus = 999;
      actor(id).DefenseBonus = 999;
      actor(id).FullRecover();
    }
  }
  /// One logic step with a key newly pressed (every key let go first, so
  /// the press is new even when a key of a frame loop is still down).
  void PressAndStep(int key) {
    for (int k : {platform::vk::Return, platform::vk::Escape}) devices.SetKey(k, false);
    keys.Sample(true);
    devices.SetKey(key, true);
    keys.Sample(true);
    devices.SetKey(key, false);
    keys.UpdateInput();
    scene->Update();
  }
  /// Keys for the frames the scene runs in its own loops: the step of frame
  /// n (counted from now) runs at that frame wait; keys it presses with Tap
  /// are let go at the next one.
  void PlanFrames(std::map<int, std::function<void()>> steps) {
    const uint64_t start = frames;
    player = [this, start, steps = std::move(steps)](uint64_t f) {
      for (int key : {platform::vk::Return, platform::vk::Escape}) devices.SetKey(key, false);
      if (auto it = steps.find(static_cast<int>(f - start)); it != steps.end()) it->second();
    };
  }
  void Tap(int key) { devices.SetKey(key, true); }
  TLcfgMonsterItem& enemy(int position) { return scene->Enemies.EnemyAt(position); }
  TLcfgPlayerItem& actor(int id) { return state::ActorById(id); }
  std::string line(int k) const { return scene->BattleMessageWindow.BattleLines[static_cast<size_t>(k)]; }
  /// Runs logic steps until the scene leaves the battle (at most `limit`).
  int RunToEnd(int limit = 200) {
    int steps = 0;
    while (state::GameSystem().Scene == SceneBattle && steps < limit) {
      keys.UpdateInput();
      scene->Update();
      if (state::GameSystem().Scene == SceneBattle) scene->DrawFrame();
      ++steps;
    }
    return steps;
  }
};

}  // namespace testsupport
