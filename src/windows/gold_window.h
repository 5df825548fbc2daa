// The party's gold and the currency unit, beside messages, in the menu and
// in the shop.
#pragma once

#include "windows/window.h"

namespace windows {

class TLcfGoldWindow : public TLcfWindow {
 public:
  /// The frame, then once the window is ready the gold and the unit.
  void Refresh() override;
  /// The numbers appear in the frame the opening animation finishes.
  void Update() override;
};

}  // namespace windows
