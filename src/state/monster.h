// The enemies of the running battle: one TLcfgMonsterItem per troop member,
// built from the troop when the battle starts and emptied when it ends
// (nothing of it is saved). Each enemy is a battler with its statistics
// straight from its database record, its place and picture on the battle
// screen, the counters of its flash, damage blink, collapse and explosion,
// and its own choice of an action by conditions and ratings. The list owns
// the one battle-animation player that shows weapon and skill animations on
// the enemies and draws the enemies in depth order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "data/error_message.h"
#include "gamegfx/animation_graphic.h"
#include "gfx/board.h"
#include "gfx/sheet.h"
#include "state/actor.h"

namespace state {

/// The kinds, basic actions and parameter slots of a battle action beyond
/// those the actors choose themselves.
namespace act {
inline constexpr uint8_t kBasic = 0, kSkill = 1, kTransform = 2, kItem = 3, kNone = 4, kAuto = 5;
inline constexpr uint8_t kAttack = 0, kAttackTwice = 1, kDefend = 2, kWatch = 3, kCharge = 4, kSelfDestruct = 5,
                         kEscape = 6, kNothing = 7;
// TLcfgUnitActItem::Params slots.
inline constexpr size_t kTransformId = 0, kItemId = 1, kSkillListTop = 2, kSwitchOnId = 3, kSwitchOffId = 4;
}  // namespace act

/// What the enemies ask of the screen effects while the battle runs; the
/// battle scene answers all of it.
class TBattleScreenLinks {
 public:
  virtual ~TBattleScreenLinks() = default;
  /// The screen flash with its fade frames.
  virtual void SetScreenFlash(const gamegfx::TAnimationFlash& flash, int frames) = 0;
  /// The screen shake in pixels.
  virtual void ShakeOffsets(int& x, int& y) const = 0;
  /// Gives a sheet's ScreenColor the screen's tone and flash.
  virtual void ApplyScreenColor(gfx::TLumenSheet& sheet) const = 0;
};

}  // namespace state

class TLcfgMonsterItem final : public TLcfgUnitItem {
 public:
  explicit TLcfgMonsterItem(int id);
  void Clear() override;

  // Slots.
  std::string GetName() const override;
  int MaxHp() const override;
  int MaxSp() const override;
  int BaseAttack() const override;
  int BaseDefense() const override;
  int BaseSpirit() const override;
  int BaseAgility() const override;
  int AttributeRank(int attribute) const override;
  int StateRank(int state) const override;
  double CriticalRate() const override;
  int HitRate() const override;
  bool IsSameKind(const TLcfgUnitItem& other) const override { return other.IsEnemy(); }
  bool IsActor() const override { return false; }
  bool IsEnemy() const override { return true; }
  /// The choice of an action by the conditions and ratings of the record.
  void AutoChooseAction() override;

  /// The database's enemy, or nullptr.
  const data::TLcfMonsterItem* Record() const;
  /// Position in the troop, 0-based.
  int Position() const { return ID - 1; }

  void SetupEnemy(int enemyId);
  void Transform(int enemyId);
  void StartFlash(int red, int green, int blue, double strength, int frames);
  void StartBlink() { BlinkFrames = 20; }
  void StartCollapse() { CollapseFrames = 36; }
  void StartExplosion() { ExplodeFrames = 20; }
  bool IsVisible() const { return CanAct() || CollapseFrames > 0 || ExplodeFrames > 0; }
  int DrawKey() const;
  /// One frame of the effect counters.
  void UpdateEffects();
  void Draw(gfx::TLumenBoard& board, const state::TBattleScreenLinks& screen);

  int32_t EnemyId = 0;
  int32_t BattleX = 0, BattleY = 0;
  gfx::TLumenSheet Sprite;
  int FlashRed = 0, FlashGreen = 0, FlashBlue = 0;
  double FlashStrength = 0;
  int FlashFrames = 0;
  int BlinkFrames = 0;
  int CollapseFrames = 0;
  int ExplodeFrames = 0;

 private:
  void LoadPicture();
  /// A random party member who can act; false when none can.
  bool AimAtRandomMember();
};

class TLcfgMonster : public data::TCatalogOf<TLcfgMonsterItem> {
 public:
  /// The battle screen's tables hold this many enemies; a troop with more
  /// fights with its first ones.
  static constexpr int kMaxEnemies = 10;

  TLcfgMonster();
  ~TLcfgMonster() override;
  TLcfgMonster(const TLcfgMonster&) = delete;
  TLcfgMonster& operator=(const TLcfgMonster&) = delete;

  /// The list emptied, the player's picture forgotten, no animation.
  void Clear();
  /// Raises the troop lookup's message for a troop the database lacks.
  void SetupTroop(int troopId);
  /// Raises "無効な敵キャラが指定されました。" for a missing one.
  TLcfgMonsterItem& EnemyAt(int position) const { return ByIndex(position); }
  /// The mean agility of every enemy, present or not; 1 when that is 0 (or the list is empty).
  int AverageAgility() const;
  int AliveCount() const;
  void ChooseActions();
  /// Starts animation `id` (0 the built-in enemy attack) on a troop
  /// position, -1 every enemy or -2 the party side.
  void PlayAnimation(int id, int target);
  /// The number of frames of an animation the database holds; 0 otherwise.
  static int AnimationFrames(int id);
  void Update();
  void Draw(gfx::TLumenBoard& board);

  state::TBattleScreenLinks& Screen() const;

  int32_t TroopId = 0;
  gamegfx::TLcfAnimationGraphic Animation;  ///< the player of weapon, skill and event animations
  int32_t AnimationId = 0;
  int32_t AnimationTarget = 0;
  int32_t AnimationCounter = 0;
  uint8_t AnimationPlaying = 0;
  state::TBattleScreenLinks* ScreenLinks = nullptr;  ///< nullptr: no battle scene (tests of the list alone)

 private:
  /// The battle calculations see the list through the game state's enemy list.
  void Publish();
};

namespace state {

/// The battle's enemy list: the installed one (State().Monsters) or a
/// standing empty one.
TLcfgMonster& Monsters();

}  // namespace state
