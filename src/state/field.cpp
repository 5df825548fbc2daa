/*
 * Hands the rest of the game its field objects and links. Field() keeps one globals record.
 * FieldLinks() returns the links installed there, or a do-nothing set when none are installed.
 * MapState, Party and Vehicle find records in the current save data by chunk; they return nullptr
 * when there is no save data or the record has another type. The base links answer actor sprites,
 * step effects and hit points from the save data's actors.
 */
#include "state/field.h"

#include <algorithm>

#include "data/database.h"
#include "state/actor.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/party_info.h"
#include "state/save_data.h"

namespace state {

// The game-state actor comes first. Only when it is absent is the database entry used, and its
// translucent flag becomes transparency 3. With neither, the default sprite is returned: empty
// name, index 0, opaque.
TSprite TFieldLinks::ActorSprite(int actorId) const {
  if (const TLcfgPlayerItem* actor = FindActor(actorId))
    return {actor->SpriteNameOf(), actor->SpriteIndexOf(), actor->SpriteTransparencyOf()};
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  const data::TLcfPlayerItem* actor = db ? db->Player.Find(actorId) : nullptr;
  if (!actor) return {};
  return {actor->SpriteName, actor->SpriteIndex, actor->SpriteTranslucent ? 3 : 0};
}

void TFieldLinks::MemberStepEffects() {
  // PartyInfo() dereferences the save data unchecked, so without save data nothing may happen
  // here.
  if (!State().SaveData) return;
  const TLcfgPartyInfo& party = PartyInfo();
  for (int i = 0; i < party.MemberCount(); ++i)
    if (TLcfgPlayerItem* actor = FindActor(party.MemberAt(i))) actor->StepEffects(party.StepCount);
}

void TFieldLinks::SetActorHp(int actorId, int hp) {
  // The value is pulled into 0 to the actor's maximum: 120 with maximum 100 gives 100, and -5
  // gives 0. An unknown actor is ignored.
  if (TLcfgPlayerItem* actor = FindActor(actorId)) actor->Hp = std::clamp(hp, 0, actor->MaxHp());
}

namespace {

/// Nothing above the game state: tools and fuzzers move the party and the
/// events on their own. No script runs, no window is open, nothing draws.
class TNoFieldLinks final : public TFieldLinks {
 public:
  bool ForegroundScriptRunning() const override { return false; }
  bool MessageWindowOpen() const override { return false; }
  bool CommonAutorunReady() const override { return false; }
  void SpriteSheetUsed(const std::string&) override {}
  void MapLoaded() override {}
  void ChipSetChanged(int) override {}
  void ViewScrolled(int, int) override {}
  void PanoramaReposition() override {}
  void PanoramaChanged() override {}
  void ScreenFlash(int, int, int, int, int) override {}
  void StartBattle(const TEncounterBattle&) override {}
  void CheckGameOver() override {}
};

}  // namespace

TFieldGlobals& Field() {
  static TFieldGlobals globals;
  return globals;
}

TFieldLinks& FieldLinks() {
  static TNoFieldLinks neutral;
  TFieldLinks* links = Field().Links;
  // An unset Links pointer falls back to the no-op links, so callers never see null.
  return links ? *links : neutral;
}

TLcfgMap* MapState() {
  TLcfgSaveData* save = State().SaveData;
  // dynamic_cast gives nullptr when the chunk's record is not a map.
  return save ? dynamic_cast<TLcfgMap*>(save->RecordAt(TLcfgSaveData::ChunkMap)) : nullptr;
}

TLcfgParty* Party() {
  TLcfgSaveData* save = State().SaveData;
  return save ? dynamic_cast<TLcfgParty*>(save->RecordAt(TLcfgSaveData::ChunkParty)) : nullptr;
}

TLcfgShip* Vehicle(int kind) {
  TLcfgSaveData* save = State().SaveData;
  if (!save || kind < 1 || kind > 3) return nullptr;
  // Kinds 1-3 select ChunkVehicle1 to ChunkVehicle1 + 2; kind 3, for example, reads ChunkVehicle1
  // + 2.
  return dynamic_cast<TLcfgShip*>(save->RecordAt(TLcfgSaveData::ChunkVehicle1 + kind - 1));
}

}  // namespace state
