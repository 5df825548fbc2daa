// The run-time states of the database's common events: each holds the
// interpreter of its parallel process. They live for the whole game and are
// saved as one list (save chunk 114).
#pragma once

#include "data/catalog.h"
#include "script/scripter.h"

class TLcfgSaveData;

namespace data {
class TLcfCommonEventItem;
}  // namespace data

class TLcfgCommonEventItem : public data::TCatalogItem {
 public:
  explicit TLcfgCommonEventItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, data::TCatalogVarData& v, bool reading) override;
  void Clear() override { ParallelScript.Clear(); }

  /// Once per field frame: a parallel common event whose switch (if it has
  /// one) is on runs one frame, starting its script over when it has ended.
  void UpdateCommon();
  /// The condition checked again without running a frame: a parallel
  /// common event whose switch is on has its script ready to run.
  void Recheck();
  /// An autorun common event whose switch (if any) is on and whose script
  /// has more than its end line: the foreground interpreter will start it.
  bool AutorunReady() const;
  /// The database's common event of this ID, or nullptr.
  const data::TLcfCommonEventItem* CommonEvent() const;

  TLcfgRegularScripter ParallelScript;

 private:
  /// A parallel common event whose switch is on, its script started when it
  /// was not running; nullptr for any other.
  const data::TLcfCommonEventItem* RunningParallel();
};

class TLcfgCommonEvent : public data::TCatalog {
 public:
  TLcfgCommonEvent() : TCatalog(&Make) {}
  /// Reads the saved list only when the party's database save count equals
  /// the database's; then every common event of the database has a state.
  void LoadFromStream(data::TMemoryStream& s) override;

  /// Empties the list and makes one state per common event of the database.
  void Rebuild();
  /// Adds a state for every common event of the database that has none.
  void AddMissing();

  TLcfgCommonEventItem* Items(int index) const { return static_cast<TLcfgCommonEventItem*>(TCatalog::Items(index)); }
  TLcfgCommonEventItem* Find(int id) const { return static_cast<TLcfgCommonEventItem*>(TCatalog::Find(id)); }
  /// Raises "無効なコモンイベントが指定されました。" past the end.
  TLcfgCommonEventItem& ItemAt(int index) const;

  /// UpdateCommon on every state in ID order.
  void UpdateAll();
  /// Recheck on every state.
  void RecheckAll();
  /// Whether any common event is an autorun ready to start.
  bool AnyAutorunReady() const;

 private:
  static std::unique_ptr<data::TCatalogItem> Make(int id);
};

namespace script {

/// Makes the common event states the save data's chunk 114 (rebuilt from the
/// database whenever the save data clears everything).
void InstallCommonEvents(TLcfgSaveData& save);
/// The common event states of the current save data; nullptr without them.
TLcfgCommonEvent* CommonEvents();

}  // namespace script
