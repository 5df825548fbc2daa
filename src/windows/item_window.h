// The party's inventory in two columns with a help line above it, used by
// the menu and the battle.
#pragma once

#include "windows/help_window.h"
#include "windows/window.h"

namespace windows {

class TLcfItemWindow : public TLcfWindow {
 public:
  /// Lays the list out for an actor (0: the party) in the current scene.
  void OpenItems(int actor);
  /// Name and count, dimmed when the item cannot be used.
  void DrawItem(int x, int y, int index) override;
  /// The help line shows the description of the item under the cursor.
  void UpdateHelp();
  /// The item ID under the cursor; 0 past the list.
  int SelectedItem() const;
  void Update() override;
  void Draw() override;
  void DrawOn(gfx::TLumenBoard& board);
  void Hide() override;

  int UserActor = 0;  ///< whose usability counts; 0: the party's
  TLcfHelpWindow HelpWindow;
};

}  // namespace windows
