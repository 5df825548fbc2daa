// The turn-based battle between the party and a troop of enemies: the
// backdrop with the enemies on it and a band of windows below; a command
// phase in which the player gives each actor a command, and an action phase
// in which every battler, fastest first, carries out its action with
// messages in the battle message window; the troop's battle pages between
// actions; victory, defeat, escape, or an end by an event.
//
// Messages, animations and choices run whole frames in place (logic step,
// drawing and frame wait), so one logic step may span many frames. A battle
// is left by raising ELcfBattleEnd, which only Update catches.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gfx/sheet.h"
#include "scenes/field_parts.h"
#include "script/script_data.h"
#include "shell/scene.h"
#include "state/monster.h"
#include "windows/item_window.h"
#include "windows/skill_window.h"
#include "windows/window.h"

class TLcfgUnitItem;
class TLcfgPlayerItem;

/// Unwinds a battle that has ended to the battle scene's logic step.
class ELcfBattleEnd {};

/// The party's names, states, HP and SP (laid out by the battle scene).
class TLcfBattleStatusWindow : public windows::TLcfWindow {};

/// The names of the enemies that can be aimed at.
class TLcfBattleMonsterWindow : public windows::TLcfWindow {
 public:
  void OpenTargets();
  void DrawItem(int x, int y, int index) override;
  int SelectedEnemy() const;
  std::array<int, TLcfgMonster::kMaxEnemies> EnemyIndices{};
};

/// The four lines of battle messages.
class TLcfBattleMessageWindow : public windows::TLcfWindow {
 public:
  void ClearLines();
  void SetLine(int i, const std::string& text);
  void Refresh() override;
  void Hide() override;
  std::array<std::string, 4> BattleLines;
};

/// The battle's outcomes.
enum TBattleOutcome : uint8_t { BattleVictory = 0, BattleEscape = 1, BattleDefeat = 2, BattleAborted = 3 };

class TLcfBattleScene : public TLcfScene, private state::TBattleScreenLinks {
 public:
  TLcfBattleScene();
  ~TLcfBattleScene() override;
  void Reset() override;
  void Update() override;
  void Draw() override;

  /// The background picture is replaced while the battle runs.
  void ChangeBackground(const std::string& name);
  /// Ends the battle at once with the aborted result (raises ELcfBattleEnd).
  void Abort();

  // Set by whoever starts the battle.
  int TroopId = 0;
  std::string BackgroundName;
  bool EscapeAllowed = true;
  bool DefeatContinues = false;
  bool PartyStrikesFirst = false;
  script::TBranchHandle OutcomeRef;
  bool StartedOnBlack = false;

  /// The outcome of the last battle that ended.
  int LastOutcome = BattleVictory;

  gfx::TLumenSheet BackgroundSheet;
  int Phase = 0;  ///< 0 party command, 1 actor command, 2 action phase
  TLcfBattleStatusWindow StatusWindow;
  windows::TLcfWindow PartyCommandWindow;
  windows::TLcfWindow ActorCommandWindow;
  windows::TLcfSkillWindow SkillWindow;
  windows::TLcfItemWindow ItemWindow;
  TLcfBattleStatusWindow AllyTargetWindow;
  TLcfBattleMonsterWindow EnemyTargetWindow;
  TLcfBattleMessageWindow BattleMessageWindow;
  int MessageLine = 0;
  int ActorIndex = 0;
  TLcfgPlayerItem* CurrentActor = nullptr;
  int ItemTopRow = 0, ItemCursor = 0;
  int EscapeChance = 0;
  std::vector<TLcfgUnitItem*> ActionOrder;
  bool Started = false;

  /// The enemies of the battle (installed as the game state's enemy list).
  TLcfgMonster Enemies;
  /// Screen effects, weather and the message window's drawing; nullptr:
  /// neutral answers.
  scenes::TFieldParts* Parts = nullptr;

  // Frames and waits.
  /// Everything that moves in one battle frame.
  void StepFrame();
  /// Input, StepFrame, drawing and the frame wait.
  void BattleFrame();
  /// The pause after a message: at least `min`, at most `max` frames unless
  /// the decision key or Shift is held; longer while cancel is held.
  void BattleWait(int min, int max);
  /// Lines MessageLine ... 3 emptied.
  void ClearLinesFrom();

  // Phases (public for tests; the logic step drives them).
  void BeginBattle();
  void BeginCommandPhase();
  void BeginActionPhase();
  void ActBattler(TLcfgUnitItem& battler);
  void RunBattleEvents();
  void CheckBattleEnd();
  void EndBattle(int outcome);

  // Actions and their effects (battle_actions.cpp).
  void PerformBasic(TLcfgUnitItem& b);
  void PerformAttack(TLcfgUnitItem& b);
  void AttackTarget(TLcfgUnitItem& b, TLcfgUnitItem& t);
  void Strike(TLcfgUnitItem& b, TLcfgUnitItem& t);
  void Evade(TLcfgUnitItem& t);
  void SelfDestruct(TLcfgUnitItem& b);
  void EnemyEscape(TLcfgUnitItem& b);
  void UseSkill(TLcfgUnitItem& b);
  void PerformSkill(TLcfgUnitItem& b);
  void SkillEffectOn(TLcfgUnitItem& b, TLcfgUnitItem& t);
  void PerformTransform(TLcfgUnitItem& b);
  void UseItem(TLcfgUnitItem& b);
  void ApplyMedicine(TLcfgUnitItem& b, TLcfgUnitItem& t);
  bool Retarget(TLcfgUnitItem& b);
  bool ApplyDamage(TLcfgUnitItem& t, int64_t amount, int cureFactor, int rate);
  bool HealHp(TLcfgUnitItem& t, int64_t amount, int rate);
  bool RaiseParameter(TLcfgUnitItem& t, int which, int rate, int64_t amount);
  bool LowerParameter(TLcfgUnitItem& t, int which, int rate, int64_t amount);
  bool AbsorbHp(TLcfgUnitItem& b, TLcfgUnitItem& t, int rate, int64_t amount);
  bool AbsorbSp(TLcfgUnitItem& b, TLcfgUnitItem& t, int rate, int64_t amount);
  bool InflictState(TLcfgUnitItem& t, int state, int chance);
  bool CureState(TLcfgUnitItem& t, int state, int rate);
  bool RaiseResistance(TLcfgUnitItem& t, int attribute, int rate);
  bool LowerResistance(TLcfgUnitItem& t, int attribute, int rate);
  void ReportDeath(TLcfgUnitItem& t, int line);
  void CureByDamage(TLcfgUnitItem& t, int line);

 private:
  // state::TBattleScreenLinks, for the enemies.
  void SetScreenFlash(const gamegfx::TAnimationFlash& flash, int frames) override;
  void ShakeOffsets(int& x, int& y) const override;
  void ApplyScreenColor(gfx::TLumenSheet& sheet) const override;

  scenes::TFieldParts& ScreenParts() const;
  void LoadBackground();
  void FillStatus(TLcfBattleStatusWindow& window);
  void NextActor();
  void CommandActor();
  void PreviousActor();
  void SlideToActorCommands();
  void SlideToPartyCommand();
  void UpdateActorCommand();
  bool ChooseEnemyTarget();
  bool ChooseAllyTarget();
  bool ChooseSkillTarget(int skillId);
  bool ChooseSkill();
  bool ChooseItemTarget(int itemId);
  bool ChooseItem();
  void TryEscape();
  void AutoBattleAll();
  void TickConditions(TLcfgUnitItem& b);
  void ShowPoolMessages();
  void Victory();
  void Defeat();
  /// The battler's action as it is now.
  static TLcfgUnitActItem& ActionOf(TLcfgUnitItem& b) { return b.Action; }
  /// The party member at a position, or nullptr.
  static TLcfgPlayerItem* Member(int position);
  static int PartySize();
  /// In test play while F9 is held: the debug screen runs its own frames
  /// until it hands back to the battle.
  void RunDebugScreen();
  /// A frame loop until the message window is shut or closing.
  void WaitForMessageWindow();
};

namespace scenes {

/// Sets up the battle scene for a battle and switches the game to it.
void PrepareBattle(int troopId, const std::string& background, bool escapeAllowed, bool defeatContinues,
                   bool firstStrike, const script::TBranchHandle& outcome, bool startedOnBlack);

}  // namespace scenes
