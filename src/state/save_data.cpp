#include "state/save_data.h"

void TLcfgSaveData::ClearAll() { System.Clear(); }

namespace state {

TStateGlobals& State() {
  static TStateGlobals globals;
  return globals;
}

TLcfgSystem& GameSystem() { return State().SaveData->System; }

}  // namespace state
