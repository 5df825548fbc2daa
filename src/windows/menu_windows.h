// The menu's own windows: the party panel of the main screen with faces,
// the target panel that chooses who an item or skill is used on (with the
// item's or skill's name and count above it), the teleport destinations and
// the end-game question.
#pragma once

#include <string>

#include "windows/window.h"

namespace windows {

/// The party's status on the main screen; its cursor chooses an actor for
/// skills and equipment.
class TLcfMenuStatusWindow1 : public TLcfWindow {
 public:
  /// Lays the panel out and writes every member's status.
  void Build();
  /// The window, then the members' faces.
  void Draw() override;
  void DrawOn(gfx::TLumenBoard& board);
  /// The actor under the cursor; 0 without members.
  int SelectedActor() const;
};

/// The target of an item or skill.
class TLcfMenuStatusWindow2 : public TLcfWindow {
 public:
  /// Lays the three windows out and refreshes.
  void Build();
  /// The frame, then each member's name, level, condition, HP and SP.
  void Refresh() override;
  void Hide() override;
  void Draw() override;
  void DrawOn(gfx::TLumenBoard& board);
  /// The name window shows `name`; the amount window the word and the figure.
  void ShowSubject(const std::string& name, const std::string& amountWord, int amountX, const std::string& amount);
  /// The actor under the cursor; 0 without members.
  int SelectedActor() const;

  TLcfWindow NameWindow;
  TLcfWindow AmountWindow;
};

/// The teleport list's places (position 0, the escape point, is not offered).
class TLcfTeleportWindow : public TLcfWindow {
 public:
  void Open();
  void DrawItem(int x, int y, int index) override;
};

/// The end-game question and its yes/no answers.
class TLcfEndWindow : public TLcfWindow {
 public:
  void Open();
  void Hide() override;
  void Update() override;
  void Draw() override;
  void DrawOn(gfx::TLumenBoard& board);

  TLcfWindow QuestionWindow;
};

/// Draws every party member's face at (x + 8, y + 58 m + 8).
void DrawPartyFaces(gfx::TLumenBoard& board, int x, int y);

}  // namespace windows
