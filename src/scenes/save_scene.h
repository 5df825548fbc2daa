// The save and load screen: fifteen slots, three at a time, under a help
// line. Saving is entered from the menu or an event, loading from the title.
#pragma once

#include <array>
#include <string>

#include "shell/scene.h"
#include "windows/help_window.h"
#include "windows/save_file_window.h"

class TLcfSaveFileScene : public TLcfScene {
 public:
  static constexpr int kSlots = 15;

  void Reset() override;
  void Update() override;
  void Draw() override;

  bool Opened = false;
  bool SaveMode = false;  ///< saving; false: loading
  bool FromMenu = false;  ///< saving entered from the menu returns there
  int TopSlot = 1;        ///< first slot shown, 1-13
  int Selected = 1;       ///< slot under the cursor, 1-15
  int FrameCount = 0;
  int ScrollOffset = 0;  ///< pixels of the running scroll, −64 … 64
  /// The message of the last save that could not be written (empty: none).
  std::string LastSaveError;

  windows::TLcfHelpWindow HelpWindow;
  std::array<windows::TLcfSaveFileWindow, kSlots> SlotWindows;

 private:
  void Open();
  void Close();
  void SaveToSlot();
  void LoadSlot();
  windows::TLcfSaveFileWindow& Slot(int n) { return SlotWindows[size_t(n - 1)]; }
};

namespace scenes {
/// A last-saved slot as read from a save: 1-15, anything else is slot 1.
int ClampSaveSlot(int slot);
}  // namespace scenes
