// The one place the interpreters are reached: the foreground interpreter,
// the battle interpreter and the links to the parts above. Tests build a
// fresh set with TScriptGlobals and install it.
#pragma once

#include <memory>

#include "script/links.h"
#include "script/scripter.h"

class TLcfgSaveData;

namespace script {

struct TScriptGlobals {
  /// nullptr: the save data's chunk 113 when it holds one, else a standing
  /// empty interpreter.
  TLcfgScripter* Foreground = nullptr;
  TLcfgBattleScripter* Battle = nullptr;  ///< nullptr: a standing empty interpreter
  TScriptLinks* Links = nullptr;          ///< nullptr: nothing above the interpreter (tools)
};

TScriptGlobals& Script();
/// The foreground interpreter (see IsRunning for whether a script runs).
TLcfgScripter& Foreground();
TLcfgBattleScripter& Battle();
TScriptLinks& Links();

/// Makes a fresh foreground interpreter the save data's chunk 113 (the save
/// data owns it; Foreground() finds it there); returns it.
TLcfgScripter& InstallScripter(TLcfgSaveData& save);

}  // namespace script
