// Everything a save file holds, and the one place the game state is reached.
#pragma once

#include "state/system.h"

class TLcfgSaveData {
 public:
  /// Every game-state object back to its initial values.
  void ClearAll();

  TLcfgSystem System;
};

namespace state {

struct TStateGlobals {
  TLcfgSaveData* SaveData = nullptr;
};

TStateGlobals& State();
/// The game system state of the current save data.
TLcfgSystem& GameSystem();

}  // namespace state
