// An actor's skills in two columns with their SP costs, a help line above,
// and in the menu a status line with the actor's level, condition, HP and SP.
#pragma once

#include "windows/help_window.h"
#include "windows/window.h"

namespace windows {

class TLcfSkillWindow : public TLcfWindow {
 public:
  /// Lays the list out for an actor in the current scene.
  void OpenSkills(int actor);
  /// Name and SP cost, dimmed when the skill cannot be used now.
  void DrawItem(int x, int y, int index) override;
  void UpdateHelp();
  /// The skill ID under the cursor; 0 past the list.
  int SelectedSkill() const;
  /// Moves the cursor to a skill the actor knows.
  void SelectSkill(int skillId);
  void Update() override;
  void Draw() override;
  void DrawOn(gfx::TLumenBoard& board);
  void Hide() override;

  int UserActor = 0;
  TLcfHelpWindow HelpWindow;
  TLcfWindow StatusWindow;  ///< the actor's status line in the menu

 private:
  void DrawStatus();
};

}  // namespace windows
