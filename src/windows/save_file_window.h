// One save slot of the save and load screen: the slot's label, and for a
// used slot the leader's name, level and hit points and the party's faces.
#pragma once

#include <array>

#include "gfx/sheet.h"
#include "windows/window.h"

namespace windows {

/// Whether the save screen saves or loads (an empty slot is greyed only when loading).
enum class TSaveScreenMode : bool { Load, Save };

class TLcfSaveFileWindow : public TLcfWindow {
 public:
  TLcfSaveFileWindow();
  /// Lays the window out at (0, 0) and fills it from the slot's header.
  void Fill(int slot, TSaveScreenMode mode);
  void Draw() override;
  void DrawOn(gfx::TLumenBoard& board);
  void Hide() override;

  int Slot = 0;
  double SavedAt = 0;    ///< the header's save time; 0 for an empty or damaged slot
  bool Damaged = false;  ///< a file is there but its header cannot be read
  std::array<gfx::TLumenSheet, 4> Faces;
};

}  // namespace windows
