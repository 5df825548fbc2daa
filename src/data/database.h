// The database file and its fifteen process-wide objects, and the one place
// the data subsystem's globals are reached through.
#pragma once

#include <cstdint>
#include <string>

#include "data/battler.h"
#include "data/catalog.h"
#include "data/chipset.h"
#include "data/system.h"
#include "data/world.h"

namespace data {

class TLcfDataBase;
class TLcfMapTree;
class TLcfMap;

/// The data subsystem's process-wide objects. The main form owns them and
/// sets these pointers; a test builds its own and points them there.
struct TDataGlobals {
  TLcfDataBase* DataBase = nullptr;
  TLcfMapTree* MapTree = nullptr;
  TLcfMap* Map = nullptr;
};
TDataGlobals& DataGlobals();

/// The database whose records are being saved (rank arrays are trimmed to
/// its state and attribute counts): the one in SaveToBytes, else the
/// process-wide one, else nullptr.
const TLcfDataBase* SavingDataBase();

/// The database. Its top level is a run of chunks (no terminating 0), one
/// per object; its field table names them, so it loads and saves like a
/// record.
class TLcfDataBase : public TCatalogBaseItem {
 public:
  TLcfDataBase();
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  /// Reset: the same as Reset().
  void Clear() override { Reset(); }

  /// Every list of chunks 11-20 and the switch, variable and common-event
  /// lists hold one default item with ID 1; the records are cleared; the
  /// remembered file size and time are forgotten.
  void Reset();
  /// Loads the file; when its size and time equal the previous load's, the
  /// objects are loaded over without a reset. A wrong header or damaged
  /// data raises the read error.
  void LoadFromFile(const std::string& path);
  /// Resets, then loads database bytes.
  void LoadFromBytes(const uint8_t* data, size_t size);
  /// Loads "StoryRun.ldb" from the game folder, whatever the case of its name.
  void Load(const std::string& gameFolder);
  std::vector<uint8_t> SaveToBytes();

  // The fifteen objects, in the order of their chunks (11-25).
  TLcfPlayer Player;
  TLcfSkill Skill;
  TLcfItem Item;
  TLcfMonster Monster;
  TLcfMonGroup MonGroup;
  TLcfGround Ground;
  TLcfAttrib Attrib;
  TLcfStatus Status;
  TLcfAnimation Animation;
  TLcfChipSet ChipSet;
  TLcfVocabulary Vocabulary;
  TLcfSystem System;
  TLcfSwitch Switch;
  TLcfVariable Variable;
  TLcfCommonEvent CommonEvent;

 private:
  void Parse(const uint8_t* data, size_t size);
  uintmax_t fileSize_ = 0;
  int64_t fileTime_ = 0;
};

}  // namespace data
