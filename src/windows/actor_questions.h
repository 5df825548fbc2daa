// What the windows ask about actors, their items and skills: names, usability,
// the skill lists and the status line. The answers here come from the game
// state's actors; tests and other callers may install their own through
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
  /// The actor may use the item here and now (as the battle's item choice asks).
  virtual bool CanUseItem(int actorId, int itemId) const;
  /// The skills the actor knows, in its order.
  virtual int SkillCount(int actorId) const;
  virtual int SkillAt(int actorId, int index) const;
  virtual bool CanUseSkill(int actorId, int skillId) const;
  virtual bool HalvesSpCost(int actorId) const;
  virtual TActorStatus Status(int actorId) const;
};

}  // namespace windows
