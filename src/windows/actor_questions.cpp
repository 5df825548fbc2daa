#include "windows/actor_questions.h"

#include "data/database.h"

namespace windows {

std::string TActorQuestions::ActorName(int actorId) const {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  if (!db) return {};
  const data::TLcfPlayerItem* actor = db->Player.Find(actorId);
  return actor ? actor->Name : std::string();
}

TActorStatus TActorQuestions::Status(int actorId) const {
  TActorStatus s;
  s.Name = ActorName(actorId);
  return s;
}

}  // namespace windows
