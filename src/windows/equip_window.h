// The equipment screen of the menu: a help line, the statistics before and
// after a change, the five slots, and below them the items the actor could
// put into the chosen slot. The candidate under the cursor is worn for the
// comparison without touching the inventory; only a decision equips it.
#pragma once

#include <array>
#include <cstdint>

#include "windows/help_window.h"
#include "windows/window.h"

class TLcfScene;
class TLcfgPlayerItem;

namespace windows {

class TLcfEquipWindow;

/// Attack, defence, spirit and agility, before and after.
class TLcfEquipSubWindow1 : public TLcfWindow {
 public:
  void Refresh() override;
  /// Erases the new-value column and, while a candidate is chosen, writes it.
  void DrawNewValues();

  TLcfEquipWindow* Owner = nullptr;
  int OldAttack = 0, OldDefense = 0, OldSpirit = 0, OldAgility = 0;
};

/// The five slots with what is in them.
class TLcfEquipSubWindow2 : public TLcfWindow {
 public:
  void Refresh() override;

  TLcfEquipWindow* Owner = nullptr;
};

/// The list of equipment choices, owning the other three windows.
class TLcfEquipWindow : public TLcfWindow {
 public:
  static constexpr int kSlots = 5;

  /// Opens the screen for an actor; `scene` fades while the actor changes.
  void Open(int actorId, TLcfScene* scene = nullptr);
  void DrawItem(int x, int y, int index) override;
  void Refresh() override;
  void Hide() override;
  void Update() override;
  void Draw() override;
  void DrawOn(gfx::TLumenBoard& board);

  /// The actor being equipped; nullptr when it does not exist.
  TLcfgPlayerItem* Actor() const;
  /// The item of a list entry (0 for the empty choice).
  int ChoiceAt(int index) const;

  int ActorId = 0;
  TLcfHelpWindow HelpWindow;
  TLcfEquipSubWindow1 ParameterWindow;
  TLcfEquipSubWindow2 SlotWindow;
  int Slot = 0;
  std::array<uint16_t, kSlots> SavedEquipment{};  ///< as worn when the list opened
  int PreviewIndex = -1;
  TLcfScene* Scene = nullptr;

 private:
  void UpdateHelp();
  void RestoreSaved();
  void SwitchActor(int step);
};

}  // namespace windows
