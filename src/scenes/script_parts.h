// The field's parts that run event scripts: the common events and the
// foreground interpreter. The game installs this object (or one derived
// from it) as the field scene's parts.
#pragma once

#include "scenes/field_parts.h"

namespace scenes {

class TScriptParts : public TFieldParts {
 public:
  /// Every common event state runs its frame (parallel common events).
  void UpdateCommonEvents() override;
  /// After a teleport every common event checks its condition again.
  void RecheckCommonEvents() override;
  /// The foreground interpreter's frame.
  void UpdateForeground() override;
};

}  // namespace scenes
