// Battle commands: starting a battle from the field with its outcome
// branches, and the commands that work on the enemies of the running battle
// (HP, SP, conditions, revealing, the background, animations, the battle's
// conditional branch and its abrupt end). Enemies are addressed by their
// 0-based position in the troop.
#include <algorithm>
#include <string>

#include "data/database.h"
#include "script/command_util.h"
#include "script/dispatcher.h"
#include "script/globals.h"
#include "script/scripter.h"
#include "state/actor.h"
#include "state/monster.h"
#include "state/party.h"
#include "state/system.h"

namespace script {

namespace {

using data::TLcfEventScriptLine;

TLcfgMonsterItem& EnemyOf(const TLcfEventScriptLine& line) { return state::Monsters().EnemyAt(line.Param(0)); }

/// The background of a battle a script starts without naming one: the
/// map's inherited battle background, else that of the terrain the party
/// stands on.
std::string AutomaticBackground() {
  const std::string& inherited = state::GameSystem().BattleBackground;
  if (!inherited.empty()) return inherited;
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  const TLcfgParty* party = state::Party();
  if (!db || !party) return {};
  const data::TLcfGroundItem* ground = db->Ground.Find(party->TerrainId());
  return ground ? ground->BackdropName : std::string();
}

void StartBattle(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  const int troop = line.Param(0) == 0 ? line.Param(1) : line.Param(0) == 1 ? Variable(line.Param(1)) : 0;
  const std::string background = line.Param(2) == 1 ? line.Text : AutomaticBackground();
  frame.Branch(line.Indent);  // the block reaches this level before the battle writes it
  const bool endOnEscape = line.Param(3) == 1;
  Links().StartBattle(troop, background, line.Param(3) > 0, line.Param(4) > 0, line.Param(5) != 0,
                      frame.BranchHandle(line.Indent));
  scripter.EndOnEscape = endOnEscape ? 1 : 0;
}

/// The amount of the enemy HP and SP commands: op2 0 literal op3, 1 variable[op3].
int64_t Amount(const TLcfEventScriptLine& line) { return SelectedValue(line, 2, 3); }

void ChangeEnemyHp(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TLcfgMonsterItem& enemy = EnemyOf(line);
  const int before = enemy.Hp;
  const int64_t amount = Amount(line);
  const int64_t maxHp = std::max(0, enemy.MaxHp());
  switch (line.Param(1)) {
    case 0:
      if (enemy.Hp != 0)
        enemy.Hp =
            static_cast<int32_t>(std::clamp<int64_t>(int64_t{enemy.Hp} + amount, 1, std::max<int64_t>(1, maxHp)));
      break;
    case 1:
      if (enemy.Hp != 0) {
        const int64_t left = std::clamp<int64_t>(int64_t{enemy.Hp} - amount, 0, maxHp);
        if (left == 0) {
          if (line.Param(4) != 0) {
            enemy.Hp = 0;
            enemy.AddState(TLcfgUnitItem::kDeathState);
          } else {
            enemy.Hp = 1;
          }
        } else {
          enemy.Hp = static_cast<int32_t>(left);
        }
      }
      break;
    default:
      break;
  }
  if (before > 0 && enemy.Hp == 0) {
    state::GameSystem().PlaySystemSound(11);
    enemy.StartCollapse();
  }
}

void ChangeEnemySp(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TLcfgMonsterItem& enemy = EnemyOf(line);
  const int64_t amount = Amount(line);
  if (line.Param(1) == 0)
    enemy.GainSp(amount);
  else if (line.Param(1) == 1)
    enemy.LoseSp(amount);
}

void ChangeEnemyCondition(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TLcfgMonsterItem& enemy = EnemyOf(line);
  const int condition = line.Param(2);
  if (line.Param(1) == 0) {
    const bool wasAlive = enemy.Hp > 0;
    enemy.AddState(condition);
    if (wasAlive && enemy.Hp == 0) enemy.StartCollapse();
  } else if (line.Param(1) == 1) {
    enemy.RemoveState(condition);
  }
}

void RevealEnemy(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) { EnemyOf(line).Present = 1; }

void ChangeBattleBackground(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  Links().ChangeBattleBackground(line.Text);
}

void ShowBattleAnimation(TLcfgBaseScripter& scripter, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int id = line.Param(0);
  // Targets below the party side mean the party side.
  const int target = std::max(-2, line.Param(1));
  TLcfgMonster& enemies = state::Monsters();
  enemies.PlayAnimation(id, target);
  if (line.Param(2) != 0) scripter.WaitFrames = 2 * TLcfgMonster::AnimationFrames(id);
}

/// No condition whose action restriction is 1, 2 or 3.
bool ActsNormally(const TLcfgUnitItem& battler) { return battler.ChoosesFreely(); }

bool BattleCondition(const TLcfEventScriptLine& line) {
  const int op1 = line.Param(1), op2 = line.Param(2);
  switch (line.Param(0)) {
    case 0:
      return (state::GameSystem().Switch(op1) != 0) == (op2 == 0);
    case 1: {
      const int64_t other = op2 == 0 ? line.Param(3) : Variable(line.Param(3));
      return Compare(Variable(op1), other, line.Param(4));
    }
    case 2: {
      const TLcfgPlayerItem* actor = state::FindActor(op1);
      return actor && ActsNormally(*actor);
    }
    case 3:
      return ActsNormally(state::Monsters().EnemyAt(op1));
    default:
      return false;
  }
}

void BattleConditionalBranch(TLcfgBaseScripter&, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  const bool holds = BattleCondition(line);
  uint8_t& branch = frame.Branch(line.Indent);
  if (holds) {
    branch = 255;
  } else {
    branch = 1;
    TLcfgBaseScripter::SkipToSameIndent(frame, line);
  }
}

void EndBattle(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine&) { Links().AbortBattle(); }

}  // namespace

void InstallBattleCommands(TDispatcher& d) {
  d.Register(10710, StartBattle);
  d.Register(13110, ChangeEnemyHp);
  d.Register(13120, ChangeEnemySp);
  d.Register(13130, ChangeEnemyCondition);
  d.Register(13150, RevealEnemy);
  d.Register(13210, ChangeBattleBackground);
  d.Register(13260, ShowBattleAnimation);
  d.Register(13310, BattleConditionalBranch);
  d.Register(13410, EndBattle);
}

}  // namespace script
