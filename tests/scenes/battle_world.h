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

namespace foe {
inline constexpr int kSlime = 1;  ///< 30 HP, attack 12, defence 6, agility 10, 5 exp, 7 gold, drops a potion
inline constexpr int kBat = 2;    ///< 20 HP, agility 40, 3 exp, no gold
inline constexpr int kOgre = 3;   ///< 200 HP, attack 40, 50 exp, 100 gold; actions by condition

inline constexpr int kTwoSlimes = 1;  ///< two slimes
inline constexpr int kBats = 2;       ///< a slime, a bat and a hidden bat
inline constexpr int kOgreTroop = 3;  ///< the ogre, with battle pages
}  // namespace foe

/// Level-up lines go to the message pool, as the game sends them.
class TBattlePoolLinks : public TPoolLinks {
 public:
  void AddMessageLine(const std::string& line) override {
    TPoolLinks::AddMessageLine(line);
    if (windows::TLcfMessagePool* pool = windows::WindowGlobals().MessagePool) pool->Add(line);
  }
};

/// Enemies, troops and words for battles on top of the actor database.
inline void BuildBattleDatabase(data::TLcfDataBase& d) {
  auto enemy = [&](int id, const char* name, int hp, int attack, int defence, int agility) -> data::TLcfMonsterItem& {
    auto& e = d.Monster.Obtain(id);
    e.Name = name;
    e.MaxHp = hp;
    e.MaxSp = 20;
    e.Attack = attack;
    e.Defence = defence;
    e.Spirit = 10;
    e.Agility = agility;
    e.Actions.Obtain(1);  // a plain attack, always
    return e;
  };
  auto& slime = enemy(foe::kSlime, "Slime", 30, 12, 6, 10);
  slime.Exp = 5;
  slime.Gold = 7;
  slime.DropItem = db::kPotion;
  slime.DropChance = 100;
  auto& bat = enemy(foe::kBat, "Bat", 20, 10, 4, 40);
  bat.Exp = 3;
  auto& ogre = enemy(foe::kOgre, "Ogre", 200, 40, 20, 15);
  ogre.Exp = 50;
  ogre.Gold = 100;

  auto troop = [&](int id, std::vector<int> members) -> data::TLcfMonGroupItem& {
    auto& t = d.MonGroup.Obtain(id);
    t.Name = "Troop";
    int n = 0;
    for (int m : members) {
      auto& member = t.Members.Obtain(++n);
      member.MonsterID = m;
      member.X = 80 + 60 * n;
      member.Y = 100;
    }
    return t;
  };
  troop(foe::kTwoSlimes, {foe::kSlime, foe::kSlime});
  troop(foe::kBats, {foe::kSlime, foe::kBat, foe::kBat}).Members.Lookup(3).Hidden = 1;
  troop(foe::kOgreTroop, {foe::kOgre});

  // The battle's words: plain text, so tests read them easily.
  const std::map<int, const char*> words = {
      {1, " appears"},  {2, "First strike"}, {3, "Escaped"},   {4, "No escape"}, {5, "Victory"},
      {6, "Defeat"},    {7, "exp"},          {8, "Found"},     {9, "."},         {10, " found"},
      {11, " attacks"}, {12, "Great hit!"},  {13, "Ouch!"},    {14, " defends"}, {15, " watches"},
      {16, " charges"}, {17, " explodes"},   {18, " flees"},   {19, " changes"}, {20, " damage"},
      {21, " unhurt"},  {22, " damage"},     {23, " unhurt"},  {24, " resists"}, {25, " no effect"},
      {26, " fails"},   {27, " dodges"},     {28, " used"},    {29, " up"},      {30, " up"},
      {31, " down"},    {32, " drained"},    {33, " drained"}, {34, " resists"}, {35, " weak"},
      {95, "G"},        {101, "Fight"},      {102, "Auto"},    {103, "Run"},     {104, "Attack"},
      {105, "Defend"},  {106, "Item"},       {107, "Skill"},   {124, "HP"},      {125, "SP"},
      {129, "HP"},      {130, "SP"},         {132, "Atk"},     {133, "Def"},     {134, "Spi"},
      {135, "Agi"}};
  for (const auto& [chunk, text] : words) d.Vocabulary.SetText(chunk, text);
  auto& death = d.Status.Lookup(db::kDeath);
  death.MessageActor = " falls";
  death.MessageEnemy = " is beaten";
}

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
