/*
 * Implements the database record and the process-wide pointers. Reset leaves each list with one
 * item of ID 1. Parse checks the header string, then reads chunks up to the end of the data. The
 * load entry points choose whether to reset first. SaveToBytes points SavingDataBase at itself for
 * the length of the save, so records saved inside it can read its counts, and then puts the
 * previous pointer back.
 */
#include "data/database.h"

#include <filesystem>

#include "data/game_file.h"

namespace data {

TDataGlobals& DataGlobals() {
  static TDataGlobals globals;
  return globals;
}

namespace {
// This is non-null only while a SaveToBytes call is running.
const TLcfDataBase* savingDataBase = nullptr;
}

const TLcfDataBase* SavingDataBase() { return savingDataBase ? savingDataBase : DataGlobals().DataBase; }

TLcfDataBase::TLcfDataBase() { Reset(); }

void TLcfDataBase::GetVarData(int id, TCatalogVarData& v, bool) {
  switch (id) {
    case 11: v.DefineList(LCF_FIELD(Player), "player"); break;
    case 12: v.DefineList(LCF_FIELD(Skill), "skill"); break;
    case 13: v.DefineList(LCF_FIELD(Item), "item"); break;
    case 14: v.DefineList(LCF_FIELD(Monster), "monster"); break;
    case 15: v.DefineList(LCF_FIELD(MonGroup), "mon_group"); break;
    case 16: v.DefineList(LCF_FIELD(Ground), "ground"); break;
    case 17: v.DefineList(LCF_FIELD(Attrib), "attrib"); break;
    case 18: v.DefineList(LCF_FIELD(Status), "status"); break;
    case 19: v.DefineList(LCF_FIELD(Animation), "animation"); break;
    case 20: v.DefineList(LCF_FIELD(ChipSet), "chip_set"); break;
    case 21: v.DefineRecord(LCF_FIELD(Vocabulary), "vocabulary"); break;
    case 22: v.DefineRecord(LCF_FIELD(System), "system"); break;
    case 23: v.DefineList(LCF_FIELD(Switch), "switch"); break;
    case 24: v.DefineList(LCF_FIELD(Variable), "variable"); break;
    case 25: v.DefineList(LCF_FIELD(CommonEvent), "common_event"); break;
  }
}

void TLcfDataBase::Reset() {
  for (TCatalog* list : std::initializer_list<TCatalog*>{&Player, &Skill, &Item, &Monster, &MonGroup, &Ground, &Attrib,
                                                        &Status, &Animation, &ChipSet, &Switch, &Variable,
                                                        &CommonEvent}) {
    list->Clear();
    // Obtain on the just-cleared list creates its single default item.
    list->Obtain(1);
  }
  Vocabulary.Clear();
  System.Clear();
  fileSize_ = 0;
  fileTime_ = 0;
}

void TLcfDataBase::Parse(const uint8_t* data, size_t size) {
  TMemoryStream s(data, size);
  // A file whose first string is not kDataBaseHeader is rejected before any chunk is read.
  if (ReadBerString(s) != kDataBaseHeader) throw EStreamRead();
  LoadChunks(s, TChunkRun::UntilEnd);
}

void TLcfDataBase::LoadFromBytes(const uint8_t* data, size_t size) {
  Reset();
  Parse(data, size);
}

void TLcfDataBase::LoadFromFile(const std::string& path) {
  std::vector<uint8_t> bytes = ReadGameFile(path);
  std::error_code ec;
  // When the time can't be read, ec is set and 0 stands in for the file time in the comparison
  // below.
  int64_t time = std::filesystem::last_write_time(path, ec).time_since_epoch().count();
  if (ec) time = 0;
  // A fileSize_ of 0 (nothing loaded yet, or just after Reset) always forces a reset. Otherwise a
  // matching size and time skip it, and Parse reads over the current lists.
  if (bytes.size() != fileSize_ || time != fileTime_ || fileSize_ == 0) {
    Reset();
    fileSize_ = bytes.size();
    fileTime_ = time;
  }
  Parse(bytes.data(), bytes.size());
}

void TLcfDataBase::Load(const std::string& gameFolder) { LoadFromFile(GameFilePath(gameFolder, "StoryRun.ldb")); }

std::vector<uint8_t> TLcfDataBase::SaveToBytes() {
  struct Saving {
    // The guard restores the previous pointer even when saving throws. Saves nest: a database
    // saved during another's save hands the pointer back to the outer one when it finishes.
    explicit Saving(const TLcfDataBase* db) : previous(savingDataBase) { savingDataBase = db; }
    ~Saving() { savingDataBase = previous; }
    const TLcfDataBase* previous;
  } saving(this);
  TMemoryStream s;
  WriteBerString(s, kDataBaseHeader);
  // UntilEnd writes no closing 0 id after the last chunk.
  SaveChunks(s, TChunkRun::UntilEnd);
  return s.TakeBytes();
}

}  // namespace data
