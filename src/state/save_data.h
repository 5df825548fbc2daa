// Everything a save file holds, the save file itself, and the one place the
// game state is reached (state/globals.h).
//
// A save file is the header string "LcfSaveData" followed by fifteen
// top-level chunks, ids 100 to 114, always all of them and in that order,
// with no terminating 0. Each chunk holds one game-state object: a record
// (its chunks and a 0) or a list (a count, then ID and record per item).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/catalog.h"
#include "state/globals.h"
#include "state/party_info.h"
#include "state/system.h"

/// The summary at the front of a save: when it was saved and who leads.
class TLcfgSaveHeader : public data::TCatalogBaseItem {
 public:
  TLcfgSaveHeader() { Clear(); }
  void GetVarData(int id, data::TCatalogVarData& v, bool reading) override;
  void Clear() override;
  /// Fills the header from the party as it stands, with the time now.
  void Capture(const TLcfgPartyInfo& party);

  double SavedAt = 0;  ///< days since 30 December 1899, local time
  std::string LeaderName;
  int32_t LeaderLevel = 0;
  int32_t LeaderHp = 0;
  std::array<std::string, 4> FaceName;
  std::array<int32_t, 4> FaceIndex{};

 protected:
  void Loaded() override;
};

/// The record of a game-state object whose class is not part of the game
/// yet: it is written cleared (the single byte 0) and reads as cleared.
class TLcfgPendingRecord : public data::TCatalogBaseItem {
 public:
  void GetVarData(int, data::TCatalogVarData&, bool) override {}
};

/// The list counterpart of TLcfgPendingRecord: written as the count 0; the
/// items of a file are passed over.
class TLcfgPendingList : public data::TCatalog {
 public:
  TLcfgPendingList() : TCatalog(&Make) {}
  void LoadFromStream(data::TMemoryStream&) override { Clear(); }

 private:
  static std::unique_ptr<data::TCatalogItem> Make(int id);
};

/// Whether a parse reads the whole state or stops after the header.
enum class TSaveParse : bool { Whole, HeaderOnly };

class TLcfgSaveData : public data::TCatalogBaseItem {
 public:
  static constexpr int kFirstChunk = 100;
  static constexpr int kLastChunk = 114;
  // The top-level chunks.
  enum : int {
    ChunkHeader = 100,
    ChunkSystem = 101,
    ChunkScreen = 102,
    ChunkPictures = 103,
    ChunkParty = 104,
    ChunkVehicle1 = 105,
    ChunkVehicle2 = 106,
    ChunkVehicle3 = 107,
    ChunkActors = 108,
    ChunkPartyInfo = 109,
    ChunkTeleport = 110,
    ChunkMap = 111,
    ChunkPanorama = 112,
    ChunkScripter = 113,
    ChunkCommonEvents = 114,
  };

  TLcfgSaveData();
  ~TLcfgSaveData() override;

  /// The top level's field table: chunks 100-114.
  void GetVarData(int id, data::TCatalogVarData& v, bool reading) override;
  void Clear() override { ClearAll(); }
  /// Every game-state object back to its initial values.
  void ClearAll();

  /// A new game: everything cleared, the party teleported to the map tree's
  /// start. Raises "パーティーの初期位置が設定されていません。" without one.
  void NewGame();

  /// The file of a save slot (1 gives "Save01.lsd"): in the game folder,
  /// or when it is read-only in the documents folder, in a folder named
  /// like the game folder; the folder is created when missing. A file of
  /// the slot's name in another case ("SAVE01.LSD") is the slot's file.
  std::string SavePath(int slot) const;
  /// Writes the state to the slot's file through a temporary file, so a
  /// failed write leaves the old save intact; failures raise. An existing
  /// file of the slot is replaced under its own name, whatever its case.
  void Save(int slot);
  /// False when the slot's file does not exist; a damaged file raises.
  bool Load(int slot);
  /// Reads only the header of a slot; false when there is no file or it
  /// cannot be read.
  bool LoadHeader(int slot);

  /// The whole save file as bytes (the header captured from the party now).
  std::vector<uint8_t> SaveToBytes();
  /// The file bytes as they stand, without touching the header.
  std::vector<uint8_t> EncodeFile();
  /// Parses save-file bytes. Whole: clears everything first. HeaderOnly:
  /// clears and reads only the header; the rest stays as it was.
  void LoadFromBytes(const uint8_t* data, size_t size, TSaveParse parse = TSaveParse::Whole);
  /// Writes the state to any file (the safe writer), as a save slot holds it.
  void SaveToFile(const std::string& path);
  void LoadFromFile(const std::string& path);

  // Header getters for the save/load window.
  double SavedAt() const { return Header.SavedAt; }
  const std::string& LeaderName() const { return Header.LeaderName; }
  int LeaderLevel() const { return Header.LeaderLevel; }
  int LeaderHp() const { return Header.LeaderHp; }
  /// The face of member 0-3 in the header; others: empty name and index 0.
  state::TFace FaceOf(int member) const;

  /// The record or list of a top-level chunk (nullptr for the other kind
  /// or outside 100-114).
  data::TCatalogBaseItem* RecordAt(int chunk) const;
  data::TCatalog* ListAt(int chunk) const;
  /// Puts the real object of a chunk in place of its stand-in. `clear` is
  /// what ClearAll runs on a list (default: empty it).
  void InstallRecord(int chunk, std::unique_ptr<data::TCatalogBaseItem> record);
  void InstallList(int chunk, std::unique_ptr<data::TCatalog> list, std::function<void(data::TCatalog&)> clear = {});

  bool HeaderOnly = false;  ///< set while only the header is read

  TLcfgSaveHeader Header;
  TLcfgSystem System;
  TLcfgPartyInfo PartyInfo;

 private:
  struct TSlot {
    const char* Member = nullptr;  ///< the chunk constant without "Chunk"
    const char* Name = nullptr;    ///< its dump name
    data::TCatalogBaseItem* Record = nullptr;
    data::TCatalog* List = nullptr;
    std::unique_ptr<data::TCatalogBaseItem> OwnedRecord;
    std::unique_ptr<data::TCatalog> OwnedList;
    std::function<void(data::TCatalog&)> ClearList;
  };
  TSlot* SlotAt(int chunk);
  const TSlot* SlotAt(int chunk) const;
  void Parse(const uint8_t* data, size_t size, TSaveParse parse);

  std::array<TSlot, kLastChunk - kFirstChunk + 1> slots_;
};

namespace state {

/// "Save07.lsd" for slot 7.
std::string SaveFileName(int slot);

/// Writes the current game state in the save-file format to `path` through
/// the safe writer (storyrun --save-state).
void SaveStateToFile(const std::string& path);

}  // namespace state

namespace state {
/// Registers the save file ("LcfSaveData") with the data layer's file kinds,
/// so that the JSON dump and pack handle saves. Safe to call repeatedly.
void RegisterSaveFileKind();
}  // namespace state
