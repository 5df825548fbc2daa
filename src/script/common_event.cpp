/*
 * Keeps a run-time state for each database common event, stored in the save data as one catalog
 * list under the common events chunk. Each item looks up its database record by ID on every use.
 * For a parallel event whose switch holds, RunningParallel starts its interpreter when it is not
 * running, and UpdateCommon then advances it one frame. AutorunReady only reports readiness and
 * leaves the start to its caller. On load, the list is rebuilt from the database when the party's
 * database save count differs; otherwise it is read and any missing IDs are added.
 */
#include "script/common_event.h"

#include "data/database.h"
#include "data/error_message.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/party.h"
#include "state/save_data.h"
#include "state/system.h"

namespace {

enum : int { kAutorun = 3, kParallel = 4 };

/// The common event's switch condition holds (or it has none).
bool SwitchHolds(const data::TLcfCommonEventItem& event) {
  if (!event.SwitchFlag) return true;
  // Without save data, an event gated by a switch never holds.
  return state::State().SaveData && state::GameSystem().Switch(event.SwitchID);
}

}  // namespace

void TLcfgCommonEventItem::GetVarData(int id, data::TCatalogVarData& v, bool) {
  // Only field 1 is recorded: the parallel interpreter, saved under "parallel_script".
  if (id == 1) v.DefineRecord(LCF_FIELD(ParallelScript), "parallel_script");
}

const data::TLcfCommonEventItem* TLcfgCommonEventItem::CommonEvent() const {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  return db ? db->CommonEvent.Find(ID) : nullptr;
}

const data::TLcfCommonEventItem* TLcfgCommonEventItem::RunningParallel() {
  const data::TLcfCommonEventItem* event = CommonEvent();
  if (!event || event->Trigger != kParallel || !SwitchHolds(*event)) return nullptr;
  if (!ParallelScript.IsRunning()) ParallelScript.Start(0, event->Script());
  return event;
}

void TLcfgCommonEventItem::UpdateCommon() {
  if (RunningParallel()) ParallelScript.UpdateParallel();
}

void TLcfgCommonEventItem::Recheck() { RunningParallel(); }

bool TLcfgCommonEventItem::AutorunReady() const {
  const data::TLcfCommonEventItem* event = CommonEvent();
  // More than one line is required, so a script holding only its end line is never ready.
  return event && event->Trigger == kAutorun && SwitchHolds(*event) && event->Script().Count() > 1;
}

std::unique_ptr<data::TCatalogItem> TLcfgCommonEvent::Make(int id) {
  return std::make_unique<TLcfgCommonEventItem>(id);
}

void TLcfgCommonEvent::Rebuild() {
  Clear();
  AddMissing();
}

void TLcfgCommonEvent::AddMissing() {
  // One state per common event the database holds, under the same ID.
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  if (!db) return;
  // Obtain is called once for each ID the database holds.
  for (int i = 0; i < db->CommonEvent.Count(); ++i) Obtain(db->CommonEvent.Items(i)->ID);
}

void TLcfgCommonEvent::LoadFromStream(data::TMemoryStream& s) {
  const TLcfgParty* party = state::Party();
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  // A database edited since the save starts its common events afresh; the
  // caller steps over the saved list. Without a database (the lcftool) the
  // list is read as it is.
  if (party && db && party->DatabaseSaveCount != db->System.SaveCount) {
    Rebuild();
    return;
  }
  TCatalog::LoadFromStream(s);
  AddMissing();
}

TLcfgCommonEventItem& TLcfgCommonEvent::ItemAt(int index) const {
  TLcfgCommonEventItem* item = Items(index);
  if (!item) throw data::ELookupError(data::msg::InvalidCommonEvent);
  return *item;
}

void TLcfgCommonEvent::UpdateAll() {
  for (int i = 0; i < Count(); ++i) Items(i)->UpdateCommon();
}

void TLcfgCommonEvent::RecheckAll() {
  for (int i = 0; i < Count(); ++i) Items(i)->Recheck();
}

bool TLcfgCommonEvent::AnyAutorunReady() const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->AutorunReady()) return true;
  return false;
}

namespace script {

void InstallCommonEvents(TLcfgSaveData& save) {
  save.InstallList(TLcfgSaveData::ChunkCommonEvents, std::make_unique<TLcfgCommonEvent>(),
                   [](data::TCatalog& list) { static_cast<TLcfgCommonEvent&>(list).Rebuild(); });
}

TLcfgCommonEvent* CommonEvents() {
  TLcfgSaveData* save = state::State().SaveData;
  // This also yields nullptr when the chunk holds a list of another type.
  return save ? dynamic_cast<TLcfgCommonEvent*>(save->ListAt(TLcfgSaveData::ChunkCommonEvents)) : nullptr;
}

}  // namespace script
