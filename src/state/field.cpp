#include "state/field.h"

#include "data/database.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/save_data.h"

namespace state {

TSprite TFieldLinks::ActorSprite(int actorId) const {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  const data::TLcfPlayerItem* actor = db ? db->Player.Find(actorId) : nullptr;
  if (!actor) return {};
  return {actor->SpriteName, actor->SpriteIndex, actor->SpriteTranslucent ? 3 : 0};
}

TFieldGlobals& Field() {
  static TFieldGlobals globals;
  return globals;
}

TFieldLinks& FieldLinks() {
  static TFieldLinks neutral;
  TFieldLinks* links = Field().Links;
  return links ? *links : neutral;
}

TLcfgMap* MapState() {
  TLcfgSaveData* save = State().SaveData;
  return save ? dynamic_cast<TLcfgMap*>(save->RecordAt(TLcfgSaveData::ChunkMap)) : nullptr;
}

TLcfgParty* Party() {
  TLcfgSaveData* save = State().SaveData;
  return save ? dynamic_cast<TLcfgParty*>(save->RecordAt(TLcfgSaveData::ChunkParty)) : nullptr;
}

TLcfgShip* Vehicle(int kind) {
  TLcfgSaveData* save = State().SaveData;
  if (!save || kind < 1 || kind > 3) return nullptr;
  return dynamic_cast<TLcfgShip*>(save->RecordAt(TLcfgSaveData::ChunkVehicle1 + kind - 1));
}

}  // namespace state
