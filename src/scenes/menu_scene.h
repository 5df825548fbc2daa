// The in-game menu: the command list, the gold and the party's status, and
// from there items and skills outside battle, equipment, saving and ending
// the game. Each sub-screen is a full screen of its own; passing from one to
// another fades out and in.
#pragma once

#include "shell/scene.h"
#include "windows/equip_window.h"
#include "windows/gold_window.h"
#include "windows/item_window.h"
#include "windows/menu_windows.h"
#include "windows/skill_window.h"
#include "windows/window.h"

class TLcfgPlayerItem;
namespace data {
class TLcfItemItem;
}

class TLcfMenuScene : public TLcfScene {
 public:
  enum TSubScreen : int {
    kMain = 0,
    kItemList = 1,
    kItemTarget = 2,
    kSkillList = 3,
    kSkillTarget = 4,
    kTeleport = 5,
    kEquipment = 6,
    kEndGame = 7
  };

  TLcfMenuScene() = default;
  void Reset() override;
  void Update() override;
  void Draw() override;

  windows::TLcfWindow CommandWindow;
  windows::TLcfGoldWindow GoldWindow;
  windows::TLcfMenuStatusWindow1 StatusWindow;
  windows::TLcfMenuStatusWindow2 TargetWindow;
  windows::TLcfItemWindow ItemWindow;
  windows::TLcfSkillWindow SkillWindow;
  windows::TLcfTeleportWindow TeleportWindow;
  windows::TLcfEquipWindow EquipWindow;
  windows::TLcfEndWindow EndWindow;

  bool Opened = false;
  int SubScreen = kMain;
  int UsedItem = 0;
  int UsedSkill = 0;
  int ItemListTop = 0, ItemListCursor = 0;
  int SkillListTop = 0, SkillListCursor = 0;

 private:
  void OpenMain();
  void BuildStatus();
  void ClearScreen();
  void CloseToField(double step);
  void BackToMain();
  void BackToItems();
  void BackToSkills();
  /// FadeOut, clear, the steps, FadeIn.
  template <class F>
  void SwitchScreen(F steps);

  void UpdateMain();
  void UpdateItemList();
  void UpdateItemTarget();
  void UpdateSkillList();
  void UpdateSkillTarget();
  void UpdateTeleport();
  void UpdateEquipment();
  void UpdateEndGame();

  void OpenItemTarget();
  void OpenSkillTarget();
  void OpenTeleport();
  void ShapeTargetCursor();
  void ShowItem();
  void ShowSkill();
  void StartSkill();
  void Pay();
  void Travel(int position);
  void UseItem();
  void UseSkill();
  void SwitchOn(int switchId);
};

namespace scenes {

/// The medicine on one actor: HP, SP and the states it cures; a revived
/// actor ends with the medicine's amount of HP. True when anything changed.
bool ApplyMedicine(const data::TLcfItemItem& item, TLcfgPlayerItem& actor);
/// The skill of `user` on one target, as the menu uses it.
bool ApplyMenuSkill(const TLcfgPlayerItem& user, int skillId, TLcfgPlayerItem& target);
/// Who uses a special item: the highest-level member allowed to use it and
/// able to act (the first on equal levels); nullptr when nobody is.
TLcfgPlayerItem* SpecialItemUser(int itemId);
/// The SP a skill costs its user in the menu (half, rounded up, with half-cost equipment).
int MenuSkillCost(const TLcfgPlayerItem& user, int skillId);

}  // namespace scenes
