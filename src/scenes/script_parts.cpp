#include "scenes/script_parts.h"

#include "script/common_event.h"
#include "script/globals.h"

namespace scenes {

void TScriptParts::UpdateCommonEvents() {
  if (TLcfgCommonEvent* events = script::CommonEvents()) events->UpdateAll();
}

void TScriptParts::RecheckCommonEvents() {
  if (TLcfgCommonEvent* events = script::CommonEvents()) events->RecheckAll();
}

void TScriptParts::UpdateForeground() { script::Foreground().UpdateForeground(); }

}  // namespace scenes
