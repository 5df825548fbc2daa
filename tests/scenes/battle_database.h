// Enemies, troops and the battle's words on top of the actor database of
// the state tests, for battles in the scene tests and in whole-program runs.
#pragma once

#include <map>
#include <vector>

#include "state/actor_world.h"

namespace testsupport {

namespace foe {
inline constexpr int kSlime = 1;  ///< 30 HP, attack 12, defence 6, agility 10, 5 exp, 7 gold, drops a potion
inline constexpr int kBat = 2;    ///< 20 HP, agility 40, 3 exp, no gold
inline constexpr int kOgre = 3;   ///< 200 HP, attack 40, 50 exp, 100 gold; actions by condition

inline constexpr int kTwoSlimes = 1;  ///< two slimes
inline constexpr int kBats = 2;       ///< a slime, a bat and a hidden bat
inline constexpr int kOgreTroop = 3;  ///< the ogre, with battle pages
}  // namespace foe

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

}  // namespace testsupport
