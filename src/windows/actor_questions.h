// What the windows ask about actors, their items and skills: names, usability,
// the skill lists and the status line. The answers here come from the game
// state's links (names, levels, HP and SP, items) and the database, or are
// neutral (no skills); the game installs fuller answers through
// WindowGlobals().Actors.
#pragma once

#include <string>

namespace windows {

/// The figures of an actor's status line.
struct TActorStatus {
  std::string Name;
  int Level = 1;
  int Hp = 0, MaxHp = 0;
  int Sp = 0, MaxSp = 0;
  std::string Condition;  ///< the most important condition's name; empty: none
  int ConditionColor = 0;
};

class TActorQuestions {
 public:
  virtual ~TActorQuestions() = default;
  /// The actor's name; empty for an unknown actor.
  virtual std::string ActorName(int actorId) const;
  virtual bool CanUseItem(int actorId, int itemId) const;
  /// The skills the actor knows, in its order.
  virtual int SkillCount(int /*actorId*/) const { return 0; }
  virtual int SkillAt(int /*actorId*/, int /*index*/) const { return 0; }
  virtual bool CanUseSkill(int /*actorId*/, int /*skillId*/) const { return false; }
  virtual bool HalvesSpCost(int /*actorId*/) const { return false; }
  virtual TActorStatus Status(int actorId) const;
};

}  // namespace windows
