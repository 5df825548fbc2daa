#include "windows/actor_questions.h"

#include "data/database.h"
#include "state/globals.h"

namespace windows {

std::string TActorQuestions::ActorName(int actorId) const {
  // The actor's own name from the game state; until actors keep names of
  // their own the state answers none, and the database's stands in.
  std::string name = state::Links().ActorName(actorId);
  if (!name.empty()) return name;
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  const data::TLcfPlayerItem* actor = db ? db->Player.Find(actorId) : nullptr;
  return actor ? actor->Name : std::string();
}

bool TActorQuestions::CanUseItem(int actorId, int itemId) const {
  return state::Links().ActorMayUseItem(actorId, itemId);
}

TActorStatus TActorQuestions::Status(int actorId) const {
  const state::TStateLinks& links = state::Links();
  TActorStatus s;
  s.Name = ActorName(actorId);
  s.Level = links.ActorLevel(actorId);
  s.Hp = links.ActorHp(actorId);
  s.MaxHp = links.ActorMaxHp(actorId);
  s.Sp = links.ActorSp(actorId);
  s.MaxSp = links.ActorMaxSp(actorId);
  return s;
}

}  // namespace windows
