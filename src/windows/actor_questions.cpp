/*
 * Answers each question by looking the actor up with state::FindActor and asking it; an actor that
 * is not found gives false, a count or skill of 0, or a default status, while the name always
 * comes from state::Links().
 */
#include "windows/actor_questions.h"

#include "state/actor.h"
#include "state/globals.h"

namespace windows {

std::string TActorQuestions::ActorName(int actorId) const { return state::Links().ActorName(actorId); }

bool TActorQuestions::CanUseItem(int actorId, int itemId) const {
  // The same test that decides whether the actor may choose the item: his
  // own flag (medicine serves anyone) and the party's use in this scene.
  const TLcfgPlayerItem* actor = state::FindActor(actorId);
  return actor && actor->CanUseItem(itemId);
}

int TActorQuestions::SkillCount(int actorId) const {
  const TLcfgPlayerItem* actor = state::FindActor(actorId);
  return actor ? actor->SkillCount() : 0;
}

int TActorQuestions::SkillAt(int actorId, int index) const {
  const TLcfgPlayerItem* actor = state::FindActor(actorId);
  return actor ? actor->SkillAt(index) : 0;
}

bool TActorQuestions::CanUseSkill(int actorId, int skillId) const {
  const TLcfgPlayerItem* actor = state::FindActor(actorId);
  return actor && actor->CanUseSkill(skillId);
}

bool TActorQuestions::HalvesSpCost(int actorId) const {
  const TLcfgPlayerItem* actor = state::FindActor(actorId);
  return actor && actor->HalvesSpCost();
}

// The name is filled in before the lookup, so an actor that FindActor does not find still gets
// whatever name Links gives, with the defaults level 1 and zero HP and SP. The condition stays
// empty while TopState is 0.
TActorStatus TActorQuestions::Status(int actorId) const {
  TActorStatus s;
  s.Name = ActorName(actorId);
  const TLcfgPlayerItem* actor = state::FindActor(actorId);
  if (!actor) return s;
  s.Level = actor->Level;
  s.Hp = actor->Hp;
  s.MaxHp = actor->MaxHp();
  s.Sp = actor->Sp;
  s.MaxSp = actor->MaxSp();
  if (actor->TopState() != 0) {
    s.Condition = actor->StateName();
    s.ConditionColor = actor->StateColor();
  }
  return s;
}

}  // namespace windows
