/*
 * Defines the save file: the header summary record, a slot table mapping chunks 100-114 to records
 * or lists, and the reading and writing of slot files. The constructor names every slot and
 * installs each chunk's object. GetVarData exposes each slot as a record or list field, which
 * SaveChunks writes and Parse reads back chunk by chunk. Loading first clears (everything, or only
 * the header), then parses; a whole load then rebinds the screen and the state links. Saving
 * captures the header from the party information, then encodes. Slot files live in a save folder
 * created on demand and are matched whatever the case of their names.
 */
#include "state/save_data.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "data/database.h"
#include "data/error_message.h"
#include "data/game_file.h"
#include "data/lcf_json.h"
#include "data/map_tree.h"
#include "platform/entry_lookup.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "shell/globals.h"
#include "state/actor.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/picture.h"
#include "state/screen.h"
#include "state/teleport.h"

using data::TCatalogVarData;
using data::TOmit;

// ---------------------------------------------------------------------------
// Header

void TLcfgSaveHeader::GetVarData(int id, TCatalogVarData& v, bool) {
  static const char* const kFaceNames[4] = {"face_name_1", "face_name_2", "face_name_3", "face_name_4"};
  static const char* const kFaceIndexes[4] = {"face_index_1", "face_index_2", "face_index_3", "face_index_4"};
  // Ids 21-28 interleave the four members' faces: 21 is name 0, 22 is index 0, and so on up to 28,
  // index 3. For example, id 26 gives member (26 - 21) / 2 = 2 and an odd offset, so FaceIndex[2].
  if (id >= 21 && id <= 28) {
    const int member = (id - 21) / 2;
    if ((id - 21) % 2 == 0) return v.DefineString(LCF_ELEMENT(FaceName, member), TOmit::IfEmpty, kFaceNames[member]);
    return v.DefineInteger(LCF_ELEMENT(FaceIndex, member), 0, kFaceIndexes[member]);
  }
  switch (id) {
    case 1:
      v.DefineReal(LCF_FIELD(SavedAt), 0.0, "saved_at");
      break;
    case 11:
      v.DefineString(LCF_FIELD(LeaderName), TOmit::IfEmpty, "leader_name");
      break;
    case 12:
      v.DefineInteger(LCF_FIELD(LeaderLevel), 0, "leader_level");
      break;
    case 13:
      v.DefineInteger(LCF_FIELD(LeaderHp), 0, "leader_hp");
      break;
  }
}

void TLcfgSaveHeader::Clear() {
  SavedAt = 0;
  LeaderName.clear();
  LeaderLevel = 0;
  LeaderHp = 0;
  for (auto& name : FaceName) name.clear();
  FaceIndex.fill(0);
}

void TLcfgSaveHeader::Loaded() {
  // A damaged save must not hand the window an infinite or undefined date.
  if (!std::isfinite(SavedAt)) SavedAt = 0;
}

void TLcfgSaveHeader::Capture(const TLcfgPartyInfo& party) {
  // Cleared first, so with fewer than four members the later faces stay empty, and with none the
  // leader fields stay empty and 0.
  Clear();
  SavedAt = state::DayCountNow();
  state::TStateLinks& links = state::Links();
  if (party.MemberCount() >= 1) {
    int leader = party.MemberAt(0);
    LeaderName = links.ActorName(leader);
    LeaderLevel = links.ActorLevel(leader);
    LeaderHp = links.ActorHp(leader);
  }
  // Member 0 is the leader. At most four faces are kept, in party order.
  for (int i = 0; i < party.MemberCount() && i < 4; ++i) {
    state::TFace face = links.ActorFace(party.MemberAt(i));
    FaceName[static_cast<size_t>(i)] = face.Name;
    FaceIndex[static_cast<size_t>(i)] = face.Index;
  }
}

// The items this list makes declare no fields, so an item holds nothing to read or write.
std::unique_ptr<data::TCatalogItem> TLcfgPendingList::Make(int id) {
  class TPendingItem : public data::TCatalogItem {
   public:
    using TCatalogItem::TCatalogItem;
    void GetVarData(int, TCatalogVarData&, bool) override {}
  };
  return std::make_unique<TPendingItem>(id);
}

// ---------------------------------------------------------------------------
// Save data

TLcfgSaveData::TLcfgSaveData() {
  // Each part is named after its chunk constant: ChunkVehicle1 dumps as "vehicle_1".
#define SAVE_PART(part, name) \
  { Chunk##part, #part, name }
  static const struct {
    int Chunk;
    const char* Member;
    const char* Name;
  } kParts[] = {
      SAVE_PART(Header, "header"),        SAVE_PART(System, "system"),      SAVE_PART(Screen, "screen"),
      SAVE_PART(Pictures, "pictures"),    SAVE_PART(Party, "party"),        SAVE_PART(Vehicle1, "vehicle_1"),
      SAVE_PART(Vehicle2, "vehicle_2"),   SAVE_PART(Vehicle3, "vehicle_3"), SAVE_PART(Actors, "actors"),
      SAVE_PART(PartyInfo, "party_info"), SAVE_PART(Teleport, "teleport"),  SAVE_PART(Map, "map"),
      SAVE_PART(Panorama, "panorama"),    SAVE_PART(Scripter, "scripter"),  SAVE_PART(CommonEvents, "common_events")};
#undef SAVE_PART
  // Each of the fifteen slots gets its member name (the chunk constant without "Chunk") and its
  // dump name from the table.
  for (const auto& part : kParts) {
    SlotAt(part.Chunk)->Member = part.Member;
    SlotAt(part.Chunk)->Name = part.Name;
  }
  // These three records are members of this object: pointed to, not owned. InstallRecord and
  // InstallList refuse their chunks, so they cannot be replaced.
  SlotAt(ChunkHeader)->Record = &Header;
  SlotAt(ChunkSystem)->Record = &System;
  SlotAt(ChunkPartyInfo)->Record = &PartyInfo;
  // Every other record chunk first gets an empty pending record. The installs below replace most
  // of them; panorama and scripter keep theirs.
  for (int chunk :
       {ChunkScreen, ChunkParty, ChunkVehicle1, ChunkVehicle2, ChunkVehicle3, ChunkMap, ChunkPanorama, ChunkScripter})
    InstallRecord(chunk, std::make_unique<TLcfgPendingRecord>());
  // The party, the vehicles and the map runtime.
  InstallRecord(ChunkParty, std::make_unique<TLcfgParty>(0));
  // Vehicle kinds 1-3 go to chunks 105-107.
  for (int kind = 1; kind <= 3; ++kind)
    InstallRecord(ChunkVehicle1 + kind - 1, std::make_unique<TLcfgShip>(kind, kind));
  InstallRecord(ChunkMap, std::make_unique<TLcfgMap>());
  // The screen effects and the twenty pictures.
  InstallRecord(ChunkScreen, std::make_unique<TLcfgScreen>());
  // Pictures clear through Reset, so ClearAll leaves twenty erased pictures instead of an empty
  // list.
  InstallList(ChunkPictures, std::make_unique<TLcfgPicture>(),
              [](data::TCatalog& list) { static_cast<TLcfgPicture&>(list).Reset(); });
  InstallList(ChunkCommonEvents, std::make_unique<TLcfgPendingList>());
  // The actors: one per database actor, cleared for a new game.
  InstallList(ChunkActors, std::make_unique<TLcfgPlayer>(),
              [](data::TCatalog& list) { static_cast<TLcfgPlayer&>(list).Clear(); });
  // This object is handed over for the teleport chunk, which the table above names but nothing
  // here installs.
  state::InstallTeleport(*this);
}

TLcfgSaveData::~TLcfgSaveData() = default;

TLcfgSaveData::TSlot* TLcfgSaveData::SlotAt(int chunk) {
  // Only 100-114 map to a slot, at index chunk - 100.
  if (chunk < kFirstChunk || chunk > kLastChunk) return nullptr;
  return &slots_[static_cast<size_t>(chunk - kFirstChunk)];
}

const TLcfgSaveData::TSlot* TLcfgSaveData::SlotAt(int chunk) const {
  // Reuses the non-const lookup, which changes nothing.
  return const_cast<TLcfgSaveData*>(this)->SlotAt(chunk);
}

data::TCatalogBaseItem* TLcfgSaveData::RecordAt(int chunk) const {
  const TSlot* slot = SlotAt(chunk);
  return slot ? slot->Record : nullptr;
}

data::TCatalog* TLcfgSaveData::ListAt(int chunk) const {
  const TSlot* slot = SlotAt(chunk);
  return slot ? slot->List : nullptr;
}

void TLcfgSaveData::InstallRecord(int chunk, std::unique_ptr<data::TCatalogBaseItem> record) {
  TSlot* slot = SlotAt(chunk);
  if (!slot || !record || chunk == ChunkHeader || chunk == ChunkSystem || chunk == ChunkPartyInfo)
    throw std::logic_error("no such save-data record chunk");
  // The raw pointer is taken before the move, since record is null afterwards. Assigning
  // OwnedRecord destroys any record installed earlier, and any list in the slot is dropped.
  slot->Record = record.get();
  slot->OwnedRecord = std::move(record);
  slot->List = nullptr;
  slot->OwnedList.reset();
}

void TLcfgSaveData::InstallList(int chunk, std::unique_ptr<data::TCatalog> list,
                                std::function<void(data::TCatalog&)> clear) {
  TSlot* slot = SlotAt(chunk);
  if (!slot || !list || chunk == ChunkHeader || chunk == ChunkSystem || chunk == ChunkPartyInfo)
    throw std::logic_error("no such save-data list chunk");
  // As in InstallRecord, the pointer is taken before the move. A later install replaces both the
  // list and its clear function.
  slot->List = list.get();
  slot->OwnedList = std::move(list);
  slot->ClearList = std::move(clear);
  slot->Record = nullptr;
  slot->OwnedRecord.reset();
}

void TLcfgSaveData::GetVarData(int id, TCatalogVarData& v, bool) {
  TSlot* slot = SlotAt(id);
  // Ids outside 100-114 define nothing, and neither does a slot holding neither a record nor a
  // list.
  if (!slot) return;
  if (slot->Record)
    v.DefineRecord(data::TField<data::TCatalogBaseItem>{slot->Record, slot->Member}, slot->Name);
  else if (slot->List)
    v.DefineList(data::TField<data::TCatalog>{slot->List, slot->Member}, slot->Name);
}

void TLcfgSaveData::ClearAll() {
  // Records first, lists after them; the party information comes last,
  // because its members' faces come from the actors just cleared.
  for (TSlot& slot : slots_)
    if (slot.Record && slot.Record != &PartyInfo) slot.Record->Clear();
  for (TSlot& slot : slots_) {
    if (!slot.List) continue;
    // Lists given a clear function use it (pictures refill, actors use their own Clear); the
    // others are simply emptied.
    if (slot.ClearList)
      slot.ClearList(*slot.List);
    else
      slot.List->Clear();
  }
  PartyInfo.Clear();
}

void TLcfgSaveData::NewGame() {
  ClearAll();
  const data::TLcfMapTree* tree = data::DataGlobals().MapTree;
  // A missing map tree and a start map of 0 both count as having no start position.
  const int map = tree ? tree->StartPosition().Party().MapID : 0;
  if (map == 0) throw data::ELookupError(data::msg::NoStartPosition);
  state::Links().StartTeleport(map, tree->StartPosition().Party().X, tree->StartPosition().Party().Y);
}

// ---------------------------------------------------------------------------
// Files

namespace {

/// The folder of the save files, ending in "/", created when missing.
std::string SaveFolder() {
  const shell::TShellGlobals& g = shell::Shell();
  std::string folder = g.GameFolder;
  if (g.ExeReadOnly) {
    // A folder of the game's name in the documents, whatever its case there.
    const std::string documents = platform::DocumentsFolder();
    std::string found = platform::FindEntry(documents, g.GameFolderName, platform::EntryKind::Folder);
    // When no entry of the game's name exists, a new path under the documents folder is used, and
    // the folder is created below.
    folder = found.empty() ? documents + g.GameFolderName : found;
  }
  folder = platform::WithTrailingSlash(folder);
  std::error_code ec;
  // The error_code form does not throw, and an existing folder is not an error; any failure is
  // turned into EFOpenError naming the folder.
  std::filesystem::create_directories(folder, ec);
  if (ec) throw platform::EFOpenError("Cannot create folder \"" + folder + "\". " + ec.message());
  return folder;
}

/// A save that is there under another case ("SAVE01.LSD") is the slot's
/// file: it is read, and replaced when saving, rather than doubled.
std::string SlotFile(const std::string& folder, int slot) {
  std::string found = platform::FindEntry(folder, state::SaveFileName(slot), platform::EntryKind::File);
  return found.empty() ? folder + state::SaveFileName(slot) : found;
}

}  // namespace

// Although const, this creates the save folder if it is missing.
std::string TLcfgSaveData::SavePath(int slot) const { return SlotFile(SaveFolder(), slot); }

std::vector<uint8_t> TLcfgSaveData::EncodeFile() {
  data::TMemoryStream s;
  // The header string comes first, then every chunk of GetVarData in turn.
  data::WriteBerString(s, data::kSaveDataHeader);
  SaveChunks(s, data::TChunkRun::UntilEnd);
  return s.TakeBytes();
}

std::vector<uint8_t> TLcfgSaveData::SaveToBytes() {
  // The header is refreshed from the party information now. EncodeFile alone would write the
  // header as it stands.
  Header.Capture(PartyInfo);
  return EncodeFile();
}

void TLcfgSaveData::Parse(const uint8_t* bytes, size_t size, TSaveParse parse) {
  data::TMemoryStream s(bytes, size);
  if (data::ReadBerString(s) != data::kSaveDataHeader) throw data::EStreamRead();
  while (!s.AtEnd()) {
    const uint32_t id = data::ReadBerInt(s);
    const size_t length = data::ReadBerLength(s);
    // Each chunk is read within its own length. Chunks with no slot or not wanted still pass
    // through the limit and Finish, so the next id is read at the right place.
    data::TStreamLimit chunk(s, length);
    const bool wanted = parse == TSaveParse::Whole || id == ChunkHeader;
    // Ids above 114 are rejected before the cast to int; below 100, SlotAt gives no slot.
    if (TSlot* slot = id <= kLastChunk ? SlotAt(static_cast<int>(id)) : nullptr; slot && wanted) {
      if (slot->Record)
        slot->Record->LoadFromStream(s);
      else if (slot->List)
        slot->List->LoadFromStream(s);
    }
    chunk.Finish();
    // A header-only parse stops right after the header chunk. If the file has none, it reads to
    // the end and loads nothing.
    if (parse == TSaveParse::HeaderOnly && id == ChunkHeader) return;
  }
  if (parse == TSaveParse::Whole) {
    // Objects are rebound only after a whole parse, once every chunk has been read.
    if (TLcfgScreen* screen = state::Screen()) screen->RebindAfterLoad();
    state::Links().RebindAfterLoad();
  }
}

void TLcfgSaveData::LoadFromBytes(const uint8_t* bytes, size_t size, TSaveParse parse) {
  // The flag is set before parsing, for as long as the read lasts.
  HeaderOnly = parse == TSaveParse::HeaderOnly;
  if (HeaderOnly)
    Header.Clear();
  else
    ClearAll();
  Parse(bytes, size, parse);
}

void TLcfgSaveData::SaveToFile(const std::string& path) { platform::WriteFileAtomically(path, SaveToBytes()); }

void TLcfgSaveData::LoadFromFile(const std::string& path) {
  std::vector<uint8_t> bytes = platform::ReadFileBytes(path);
  // The message of a damaged save names the file, so that the player knows
  // which one to put aside; the game still ends on it.
  try {
    LoadFromBytes(bytes.data(), bytes.size(), TSaveParse::Whole);
  } catch (const data::EStreamRead&) {
    // The two known load errors are raised again with the file's path; any other error passes
    // through unchanged.
    throw data::EStreamRead(path);
  } catch (const data::ELookupError& e) {
    throw data::ELookupError(std::string(e.what()) + " (" + path + ")");
  }
}

void TLcfgSaveData::Save(int slot) {
  const std::string folder = SaveFolder();
  // The folder is looked up once and reused for both the file and the listing reset.
  SaveToFile(SlotFile(folder, slot));
  // The folder may hold a new file now; its kept listing is read anew.
  platform::FolderListings().Forget(folder);
}

bool TLcfgSaveData::Load(int slot) {
  HeaderOnly = false;
  std::string path = SavePath(slot);
  std::error_code ec;
  // A missing path or a failed check gives false before anything is cleared, so the current state
  // stays as it was.
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  LoadFromFile(path);
  return true;
}

bool TLcfgSaveData::LoadHeader(int slot) {
  // Cleared before the file check, so a missing or unreadable slot leaves an empty header, and any
  // exception gives false.
  Header.Clear();
  HeaderOnly = true;
  try {
    std::string path = SavePath(slot);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::vector<uint8_t> bytes = platform::ReadFileBytes(path);
    LoadFromBytes(bytes.data(), bytes.size(), TSaveParse::HeaderOnly);
    return true;
  } catch (...) {
    // The window shows the slot as unusable.
    return false;
  }
}

state::TFace TLcfgSaveData::FaceOf(int member) const {
  // Members outside 0-3 get an empty name and index 0.
  if (member < 0 || member > 3) return {};
  return {Header.FaceName[static_cast<size_t>(member)], Header.FaceIndex[static_cast<size_t>(member)]};
}

namespace state {

std::string SaveFileName(int slot) {
  char name[32];
  // %.2d pads to at least two digits: 7 gives "Save07.lsd", and 123 gives "Save123.lsd".
  std::snprintf(name, sizeof name, "Save%.2d.lsd", slot);
  return name;
}

void SaveStateToFile(const std::string& path) {
  TLcfgSaveData* save = State().SaveData;
  // Without save data there is nothing to write, so this raises instead of writing an empty file.
  if (!save) throw std::runtime_error("no game state to write");
  save->SaveToFile(path);
}

}  // namespace state

namespace state {

void RegisterSaveFileKind() {
  using P = data::TLcfFilePart;
  // Registers the save header string with a single chunk-run part whose factory makes a fresh
  // TLcfgSaveData.
  data::RegisterFileKind(
      {data::kSaveDataHeader, {P{P::Kind::ChunkRun, "", [] { return std::make_unique<TLcfgSaveData>(); }, nullptr}}});
}

}  // namespace state
