#include "script/globals.h"

#include "state/globals.h"
#include "state/save_data.h"

namespace script {

TScriptGlobals& Script() {
  static TScriptGlobals globals;
  return globals;
}

TLcfgScripter& Foreground() {
  if (TLcfgScripter* installed = Script().Foreground) return *installed;
  // The save data's record, once the game has installed it.
  if (TLcfgSaveData* save = state::State().SaveData)
    if (auto* own = dynamic_cast<TLcfgScripter*>(save->RecordAt(TLcfgSaveData::ChunkScripter))) return *own;
  static TLcfgScripter standing;
  return standing;
}

TLcfgBattleScripter& Battle() {
  if (TLcfgBattleScripter* installed = Script().Battle) return *installed;
  static TLcfgBattleScripter standing;
  return standing;
}

TScriptLinks& Links() {
  static TScriptLinks neutral;
  TScriptLinks* links = Script().Links;
  return links ? *links : neutral;
}

TLcfgScripter& InstallScripter(TLcfgSaveData& save) {
  auto scripter = std::make_unique<TLcfgScripter>();
  TLcfgScripter& result = *scripter;
  save.InstallRecord(TLcfgSaveData::ChunkScripter, std::move(scripter));
  return result;
}

}  // namespace script
