// The automatic choice of an action: a party of four actors, each with eight
// skills, against a troop of eight enemies, in battle. Against a baseline
// measured in the same run: the same four actors working out their basic
// attack damage on each of the eight enemies once (32 damage calculations,
// the least a choice has to look at). Items are choices.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "data/database.h"
#include "platform/random.h"
#include "state/actor.h"
#include "state/battle_calc.h"
#include "state/globals.h"
#include "state/save_data.h"

namespace {

/// An enemy with fixed statistics.
class TBenchEnemy final : public TLcfgUnitItem {
 public:
  TBenchEnemy(int id, int hp, int defense, int spirit)
      : TLcfgUnitItem(id), maxHp_(hp), defense_(defense), spirit_(spirit) {
    Hp = hp;
  }
  int MaxHp() const override { return maxHp_; }
  int MaxSp() const override { return 0; }
  int BaseAttack() const override { return 40; }
  int BaseDefense() const override { return defense_; }
  int BaseSpirit() const override { return spirit_; }
  int BaseAgility() const override { return 30; }
  int AttributeRank(int attribute) const override { return (attribute + ID) % 5; }
  int StateRank(int) const override { return 2; }
  bool IsSameKind(const TLcfgUnitItem& other) const override { return other.IsEnemy(); }
  bool IsActor() const override { return false; }
  bool IsEnemy() const override { return true; }
  void AutoChooseAction() override {}

 private:
  int maxHp_, defense_, spirit_;
};

struct BenchBattle {
  data::TLcfDataBase database;
  state::TSilentAudio audio;
  std::unique_ptr<TLcfgSaveData> save;
  std::vector<std::unique_ptr<TBenchEnemy>> troop;
  std::vector<TLcfgPlayerItem*> party;

  BenchBattle() {
    data::DataGlobals() = {};
    data::DataGlobals().DataBase = &database;
    state::State() = {};
    state::State().Audio = &audio;
    // Ten attributes (every third magical) and twelve states.
    for (int id = 1; id <= 10; ++id) database.Attrib.Obtain(id).Kind = id % 3 == 0 ? 1 : 0;
    for (int id = 1; id <= 12; ++id) database.Status.Obtain(id).Priority = 10 + id;
    // A weapon of two attributes for everyone.
    auto& weapon = database.Item.Obtain(1);
    weapon.Kind = data::TLcfItemItem::kWeapon;
    weapon.AttackBonus = 20;
    weapon.Attributes.Set(1, 1);
    weapon.Attributes.Set(2, 1);
    // Skills of every target kind, some with attributes and states.
    for (int id = 1; id <= 8; ++id) {
      auto& skill = database.Skill.Obtain(id);
      skill.Scope = static_cast<uint8_t>((id - 1) % 5);
      skill.SpCost = id * 2;
      skill.AffectHp = 1;
      skill.BaseEffect = 20 + id * 10;
      skill.AttackInfluence = id % 3;
      skill.SpiritInfluence = 3;
      skill.Variance = 4;
      skill.Attributes.Set(1 + id % 10, 1);
      if (id == 5) skill.Attributes.Set(3, 1);
      if (id == 8) skill.States.Set(1, 1);
    }
    for (int id = 1; id <= 4; ++id) {
      auto& actor = database.Player.Obtain(id);
      actor.InitialLevel = 20;
      actor.AutoBattle = 1;
      actor.Equipment = {1, 0, 0, 0, 0};
      for (int k = 1; k <= 8; ++k) actor.Learning.Obtain(k).SkillID = k;
    }
    database.System.SetParty({1, 2, 3, 4});
    save = std::make_unique<TLcfgSaveData>();
    state::State().SaveData = save.get();
    save->ClearAll();
    save->System.Scene = SceneBattle;
    for (int id = 1; id <= 4; ++id) {
      TLcfgPlayerItem& actor = state::ActorById(id);
      actor.Hp = actor.MaxHp() * id / 5;  // some are hurt
      party.push_back(&actor);
    }
    for (int i = 0; i < 8; ++i) {
      troop.push_back(std::make_unique<TBenchEnemy>(i + 1, 150 + 40 * i, 20 + 5 * i, 15 + 3 * i));
      state::State().Enemies.push_back(troop.back().get());
    }
    platform::Random().Seed(11);
  }
  ~BenchBattle() {
    state::State() = {};
    data::DataGlobals() = {};
  }
};

void BM_AutoChooseBaselineDamageTable(benchmark::State& s) {
  BenchBattle battle;
  for (auto _ : s) {
    int sum = 0;
    for (TLcfgPlayerItem* actor : battle.party)
      for (TLcfgUnitItem* enemy : state::State().Enemies) sum += actor->AttackDamage(*enemy);
    benchmark::DoNotOptimize(sum);
  }
  s.SetItemsProcessed(int64_t(s.iterations()) * 4);
}
BENCHMARK(BM_AutoChooseBaselineDamageTable);

void BM_AutoChoosePartyOfFourAgainstEight(benchmark::State& s) {
  BenchBattle battle;
  for (auto _ : s) {
    for (TLcfgPlayerItem* actor : battle.party) actor->AutoChooseAction();
    benchmark::DoNotOptimize(battle.party[0]->Action.TargetIndex);
  }
  s.SetItemsProcessed(int64_t(s.iterations()) * 4);
}
BENCHMARK(BM_AutoChoosePartyOfFourAgainstEight);

}  // namespace
