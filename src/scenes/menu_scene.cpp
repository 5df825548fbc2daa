/*
 * Runs the in-game menu as a state machine over SubScreen. Update opens the main screen on its
 * first call, then passes control to one handler per sub-screen. Draw paints the background and
 * only the current sub-screen's windows. Handlers read the pressed buttons once per frame, play a
 * system sound, and then either stay put, move on through SwitchScreen or a Back method, or leave
 * through CloseToField. UsedItem and UsedSkill carry the choice from a list to its target screen:
 * UsedItem 0 means a skill cast from the skill list, paid in SP, and any other value means an
 * item, which is consumed. The list's scroll and cursor positions are saved before a target or
 * teleport screen opens and are restored on return.
 */
#include "scenes/menu_scene.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "data/database.h"
#include "gfx/lumen_draw.h"
#include "scenes/field_scene.h"
#include "scenes/save_scene.h"
#include "scenes/scenes.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/actor.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/map_runtime.h"
#include "state/party_info.h"
#include "state/save_data.h"
#include "state/system.h"
#include "state/teleport.h"

namespace {

constexpr int kSoundDecision = 2, kSoundCancel = 3, kSoundBuzzer = 4, kSoundItem = 12;
// Height of one party row in the target window, used to size and place its cursor.
constexpr int kRowHeight = 58;
// Commands of the main screen.
constexpr int kCommandItem = 0, kCommandSkill = 1, kCommandEquip = 2, kCommandSave = 3, kCommandEnd = 4;

gfx::TLumenDraw& Lumen() { return *shell::Shell().LumenDraw; }

// Returns 0 when there is no input device, so no button ever tests as pressed.
uint16_t Pressed() {
  TMultiInput* input = shell::Shell().MultiInput;
  return input ? input->Pressed : 0;
}

void Sound(int slot) { state::GameSystem().PlaySystemSound(slot); }

const data::TLcfDataBase& Db() { return *data::DataGlobals().DataBase; }

// Vocabulary text for the chunk, or an empty string when no database is loaded.
std::string Word(int chunk) {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  return db ? db->Vocabulary.Text(chunk) : std::string();
}

// Formats into a 24-byte buffer; snprintf cuts off anything longer.
std::string Format(const char* format, int value) {
  char text[24];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

int Members() { return state::PartyInfo().MemberCount(); }

// Null when the member id has no actor.
TLcfgPlayerItem* Member(int index) { return state::FindActor(state::PartyInfo().MemberAt(index)); }

/// Percent of a maximum plus points, in 64 bits; Heal and GainSp keep the result in range.
int64_t PercentPlus(int maximum, int32_t percent, int32_t points) { return int64_t{maximum} * percent / 100 + points; }

// Rebuilds the pages of the map's events so a switch just set takes effect. Does nothing without a
// map.
void RefreshMapPages() {
  if (TLcfgMap* map = state::MapState()) map->Events().RefreshAllPages();
}

}  // namespace

namespace scenes {

bool ApplyMedicine(const data::TLcfItemItem& item, TLcfgPlayerItem& actor) {
  if (!item.UsableBy(actor.ID)) return false;
  // HP before any change, kept to tell a revival from an ordinary heal further down.
  const int h = actor.Hp;
  if (item.OnlyDead && h != 0) return false;
  bool done = false;
  // Example: MaxHp 500, HpPercent 30 and HpPoints 20 give 500*30/100+20 = 170.
  const int64_t hp = PercentPlus(actor.MaxHp(), item.HpPercent, item.HpPoints);
  // The heal counts as a change only when Heal returns a positive value.
  if (item.HpPercent > 0 || item.HpPoints > 0) done = actor.Heal(hp) > 0;
  if ((item.SpPercent > 0 || item.SpPoints > 0) &&
      actor.GainSp(PercentPlus(actor.MaxSp(), item.SpPercent, item.SpPoints)) > 0)
    done = true;
  // State ids run from 1 up to the count. Removing any state that the item cures and the actor has
  // counts as a change on its own, even with no HP or SP gained.
  const int states = Db().Status.Count();
  for (int id = 1; id <= states; ++id)
    if (item.HasState(id) && actor.HasState(id)) {
      actor.RemoveState(id);
      done = true;
    }
  // Lifting death left 1 HP: the revived actor ends with the medicine's amount.
  if (h == 0 && actor.Hp > 0) actor.Heal(std::max<int64_t>(0, hp - 1));
  return done;
}

bool ApplyMenuSkill(const TLcfgPlayerItem& user, int skillId, TLcfgPlayerItem& target) {
  const data::TLcfSkillItem& skill = Db().Skill.Lookup(skillId);
  // One effect value serves both HP and SP, so a skill that touches both gives each the same v.
  const int64_t v = user.SkillEffect(skillId, target);
  const int h = target.Hp;
  bool done = false;
  if (skill.AffectHp) done = target.Heal(v) > 0;
  if (skill.AffectSp && target.GainSp(v) > 0) done = true;
  const int states = Db().Status.Count();
  for (int id = 1; id <= states; ++id)
    if (skill.HasState(id) && target.HasState(id)) {
      target.RemoveState(id);
      done = true;
    }
  // A reviving skill that does not touch HP gives back v percent of the maximum.
  if (h == 0 && target.Hp > 0) target.Heal(skill.AffectHp ? v - 1 : v * target.MaxHp() / 100 - 1);
  return done;
}

TLcfgPlayerItem* SpecialItemUser(int itemId) {
  const data::TLcfItemItem& item = Db().Item.Lookup(itemId);
  TLcfgPlayerItem* best = nullptr;
  for (int m = 0; m < Members(); ++m) {
    TLcfgPlayerItem* actor = Member(m);
    // Null actors are skipped, as are members not allowed to use the item and members for whom
    // NotRestricted is false.
    if (!actor || !item.UsableBy(actor->ID) || !actor->NotRestricted()) continue;
    if (!best || actor->Level > best->Level) best = actor;
  }
  return best;
}

int MenuSkillCost(const TLcfgPlayerItem& user, int skillId) {
  const int cost = Db().Skill.Lookup(skillId).SpCost;
  // Example: a cost of 7 becomes (7+1)/2 = 4 with half-cost equipment, and a cost of 0 stays 0.
  return user.HalvesSpCost() ? (cost + 1) / 2 : cost;
}

}  // namespace scenes

// ---------------------------------------------------------------------------
// Screens

void TLcfMenuScene::Reset() {
  // Hides all nine windows and clears Opened, so the next Update rebuilds the main screen.
  TLcfScene::Reset();
  Opened = false;
  CommandWindow.Hide();
  GoldWindow.Hide();
  StatusWindow.Hide();
  TargetWindow.Hide();
  ItemWindow.Hide();
  SkillWindow.Hide();
  TeleportWindow.Hide();
  EquipWindow.Hide();
  EndWindow.Hide();
}

void TLcfMenuScene::ClearScreen() {
  auto* sys = windows::WindowGlobals().SystemGraphic;
  // A default palette entry is used when no system graphic is loaded. The fill is presented at
  // once.
  const gfx::TPaletteEntry bg = sys ? sys->BackgroundColor() : gfx::TPaletteEntry{};
  Lumen().Board.FillRectColor(Lumen().Board.BoundsRect(), bg.Red, bg.Green, bg.Blue);
  Lumen().Present();
}

void TLcfMenuScene::OpenMain() {
  // Reset first, so no window from a previous sub-screen stays visible.
  Reset();
  Lumen().Board.ClearBoard();
  Lumen().Present();
  SubScreen = kMain;
  Opened = true;
  CommandWindow.Layout(0, 0, 88, 96, false);
  // With no party, the first three commands get 3 instead of 0 as their fourth argument, as the
  // save command does when saving is not allowed. The end command always gets 0.
  const int noParty = Members() == 0 ? 3 : 0;
  CommandWindow.DrawText(8, 8, true, noParty, Word(106));
  CommandWindow.DrawText(8, 24, true, noParty, Word(107));
  CommandWindow.DrawText(8, 40, true, noParty, Word(108));
  CommandWindow.DrawText(8, 56, true, state::GameSystem().SaveAllowed ? 0 : 3, Word(110));
  CommandWindow.DrawText(8, 72, true, 0, Word(112));
  CommandWindow.ActivateCursor(true);
  // After saving from the menu the cursor stands on the save command.
  if (scenes::Scenes().SaveFromMenu) {
    CommandWindow.SetCursor(kCommandSave);
    // Cleared, so only the first opening after a save is affected.
    scenes::Scenes().SaveFromMenu = false;
  }
  GoldWindow.LayoutAndRefresh(0, 208, 88, 32, false);
  BuildStatus();
  FadeIn(20);
}

void TLcfMenuScene::BuildStatus() { StatusWindow.Build(); }

// Reset clears Opened, so the next time the menu scene runs it starts again from the main screen.
void TLcfMenuScene::CloseToField(double step) {
  FadeOut(step);
  Lumen().Board.ClearBoard();
  Lumen().Present();
  Reset();
  state::GameSystem().Scene = SceneField;
}

template <class F>
void TLcfMenuScene::SwitchScreen(F steps) {
  FadeOut(20);
  ClearScreen();
  // The steps run while the screen is faded out and cleared, so the new windows appear only as it
  // fades back in.
  steps();
  FadeIn(20);
}

void TLcfMenuScene::BackToMain() {
  FadeOut(20);
  SubScreen = kMain;
  TargetWindow.Hide();
  EndWindow.Hide();
  // Rebuilt, because an item or skill used on another screen may have changed what the status
  // shows.
  BuildStatus();
  FadeIn(20);
}

void TLcfMenuScene::BackToItems() {
  FadeOut(20);
  SubScreen = kItemList;
  TargetWindow.Hide();
  TeleportWindow.Hide();
  // The list is reopened from scratch, then the saved top row and cursor are restored, but only if
  // entries remain.
  ItemWindow.OpenItems(0);
  if (ItemWindow.ItemCount > 0) {
    ItemWindow.SetTopRow(ItemListTop);
    ItemWindow.SetCursor(ItemListCursor);
    ItemWindow.UpdateHelp();
  }
  FadeIn(20);
}

void TLcfMenuScene::BackToSkills() {
  FadeOut(20);
  ClearScreen();
  SubScreen = kSkillList;
  TargetWindow.Hide();
  TeleportWindow.Hide();
  // Reopened for the actor still selected in the status window, at the list position saved when it
  // was left.
  SkillWindow.OpenSkills(StatusWindow.SelectedActor());
  SkillWindow.SetTopRow(SkillListTop);
  SkillWindow.SetCursor(SkillListCursor);
  SkillWindow.UpdateHelp();
  FadeIn(20);
}

void TLcfMenuScene::Update() {
  // Opening happens lazily on the first Update after a Reset.
  if (!Opened) OpenMain();
  switch (SubScreen) {
    case kMain:
      UpdateMain();
      break;
    case kItemList:
      UpdateItemList();
      break;
    case kItemTarget:
      UpdateItemTarget();
      break;
    case kSkillList:
      UpdateSkillList();
      break;
    case kSkillTarget:
      UpdateSkillTarget();
      break;
    case kTeleport:
      UpdateTeleport();
      break;
    case kEquipment:
      UpdateEquipment();
      break;
    case kEndGame:
      UpdateEndGame();
      break;
    default:
      break;
  }
}

void TLcfMenuScene::Draw() {
  if (!Opened) return;
  auto& board = Lumen().Board;
  auto* sys = windows::WindowGlobals().SystemGraphic;
  const gfx::TPaletteEntry bg = sys ? sys->BackgroundColor() : gfx::TPaletteEntry{};
  // The background is repainted every frame. The default case covers kMain and draws its three
  // windows.
  board.FillRectColor(board.BoundsRect(), bg.Red, bg.Green, bg.Blue);
  switch (SubScreen) {
    case kItemList:
      ItemWindow.Draw();
      break;
    case kItemTarget:
    case kSkillTarget:
      TargetWindow.Draw();
      break;
    case kSkillList:
      SkillWindow.Draw();
      break;
    case kTeleport:
      TeleportWindow.Draw();
      break;
    case kEquipment:
      EquipWindow.Draw();
      break;
    case kEndGame:
      EndWindow.Draw();
      break;
    default:
      CommandWindow.Draw();
      GoldWindow.Draw();
      StatusWindow.Draw();
      break;
  }
}

// ---------------------------------------------------------------------------
// The main screen

void TLcfMenuScene::UpdateMain() {
  CommandWindow.Update();
  StatusWindow.Update();
  const uint16_t keys = Pressed();
  TLcfgSystem& system = state::GameSystem();
  // With the command cursor inactive, the status window owns the input: an actor is being chosen
  // for the command still under the command cursor.
  if (!CommandWindow.CursorActive) {
    // An actor is being chosen for skills or equipment.
    if (keys & ButtonDecision) {
      TLcfgPlayerItem* actor = state::FindActor(StatusWindow.SelectedActor());
      // With no actor found, the buzzer sounds. For skills, a restricted actor also buzzes, while
      // equipment accepts any actor.
      if (!actor || (CommandWindow.CursorIndex == kCommandSkill && !actor->NotRestricted())) {
        Sound(kSoundBuzzer);
        return;
      }
      Sound(kSoundDecision);
      if (CommandWindow.CursorIndex == kCommandSkill) {
        SwitchScreen([&] {
          SubScreen = kSkillList;
          SkillWindow.OpenSkills(actor->ID);
        });
      } else {
        SwitchScreen([&] {
          SubScreen = kEquipment;
          EquipWindow.Open(actor->ID, this);
        });
      }
      // The command cursor is made active again and the status cursor hidden, so a return to main
      // lands at the command level.
      CommandWindow.ActivateCursor(true);
      StatusWindow.ShowCursor(false);
    } else if (keys & ButtonCancel) {
      Sound(kSoundCancel);
      CommandWindow.ActivateCursor(true);
      StatusWindow.ShowCursor(false);
    }
    return;
  }
  if (keys & ButtonDecision) {
    switch (CommandWindow.CursorIndex) {
      case kCommandItem:
        if (Members() == 0) {
          Sound(kSoundBuzzer);
          break;
        }
        Sound(kSoundDecision);
        SwitchScreen([&] {
          SubScreen = kItemList;
          ItemWindow.OpenItems(0);
        });
        break;
      case kCommandSkill:
      case kCommandEquip:
        if (Members() == 0) {
          Sound(kSoundBuzzer);
          break;
        }
        Sound(kSoundDecision);
        // Skill and equipment hand the cursor to the status window, starting at the first member.
        // The actor choice is then handled by the branch above on later frames.
        CommandWindow.ActivateCursor(false);
        StatusWindow.ActivateCursor(true);
        StatusWindow.SetCursor(0);
        break;
      case kCommandSave:
        if (!system.SaveAllowed) {
          Sound(kSoundBuzzer);
          break;
        }
        Sound(kSoundDecision);
        // The menu closes to the field first, then the scene is overwritten with the save scene.
        // SaveFromMenu makes the next OpenMain put the cursor on the save command.
        CloseToField(20);
        if (TLcfSaveFileScene* save = scenes::Scenes().SaveFile) {
          save->SaveMode = true;
          save->FromMenu = true;
        }
        scenes::Scenes().SaveFromMenu = true;
        state::GameSystem().Scene = SceneSaveLoad;
        break;
      case kCommandEnd:
        Sound(kSoundDecision);
        SwitchScreen([&] {
          SubScreen = kEndGame;
          EndWindow.Open();
        });
        break;
      default:
        break;
    }
  } else if (keys & ButtonCancel) {
    Sound(kSoundCancel);
    CloseToField(20);
  }
}

// ---------------------------------------------------------------------------
// Items

void TLcfMenuScene::UpdateItemList() {
  ItemWindow.Update();
  const uint16_t keys = Pressed();
  if (keys & ButtonDecision) {
    const int itemId = ItemWindow.SelectedItem();
    // When the party cannot use the item now, the buzzer sounds and the list stays.
    if (!state::PartyInfo().CanUseNow(itemId)) {
      Sound(kSoundBuzzer);
      return;
    }
    const data::TLcfItemItem& item = Db().Item.Lookup(itemId);
    UsedItem = itemId;
    Sound(kSoundDecision);
    switch (item.Kind) {
      case data::TLcfItemItem::kMedicine:
      case data::TLcfItemItem::kBook:
      case data::TLcfItemItem::kSeed:
        OpenItemTarget();
        break;
      // A special item casts its skill. Skill kind 0 goes to the target screen, and every other
      // kind runs StartSkill as if cast from the skill list.
      case data::TLcfItemItem::kSpecial:
        UsedSkill = item.SkillID;
        if (Db().Skill.Lookup(UsedSkill).Kind == 0)
          OpenItemTarget();
        else
          StartSkill();
        break;
      case data::TLcfItemItem::kSwitch:
        // The switch item is consumed before its switch is set, and the menu then closes.
        state::PartyInfo().ConsumeItem(itemId);
        SwitchOn(item.SwitchID);
        CloseToField(20);
        break;
      default:
        break;
    }
  } else if (keys & ButtonCancel) {
    Sound(kSoundCancel);
    ItemWindow.Hide();
    BackToMain();
  }
}

void TLcfMenuScene::SwitchOn(int switchId) {
  state::GameSystem().SetSwitch(switchId, 1);
  RefreshMapPages();
}

void TLcfMenuScene::OpenItemTarget() {
  SwitchScreen([&] {
    SubScreen = kItemTarget;
    // The list position is saved before the list is hidden, for BackToItems to restore.
    ItemListTop = ItemWindow.TopRow;
    ItemListCursor = ItemWindow.CursorIndex;
    ItemWindow.Hide();
    TargetWindow.Build();
    ShapeTargetCursor();
    ShowItem();
  });
}

void TLcfMenuScene::OpenSkillTarget() {
  SwitchScreen([&] {
    SubScreen = kSkillTarget;
    SkillListTop = SkillWindow.TopRow;
    SkillListCursor = SkillWindow.CursorIndex;
    SkillWindow.Hide();
    TargetWindow.Build();
    ShapeTargetCursor();
    ShowSkill();
  });
}

// Reshapes the cursor of the freshly built target window. For all allies (medicine scope 1 or
// skill scope 4), one cursor spans every row: with 4 members, 58*4-10 = 222. For skill scope 2,
// the cursor is fixed on the user's row: at index 2, ContentTop is 58*2+8 = 124. Other cases keep
// the window's own shape.
void TLcfMenuScene::ShapeTargetCursor() {
  const int members = Members();
  const data::TLcfItemItem* item = UsedItem ? &Db().Item.Lookup(UsedItem) : nullptr;
  int skillScope = -1;
  // skillScope stays -1 for an ordinary item. It is read for skills from the list (UsedItem 0) and
  // for special items.
  if (!item || item->Kind == data::TLcfItemItem::kSpecial) skillScope = Db().Skill.Lookup(UsedSkill).Scope;
  const bool allAllies = (item && item->Kind == data::TLcfItemItem::kMedicine && item->Scope == 1) || skillScope == 4;
  if (allAllies) {
    TargetWindow.CursorHeight = kRowHeight * members - 10;
    TargetWindow.ItemCount = 1;
  } else if (skillScope == 2) {
    // The cursor stands fixed on the user: for a special item, the member who will use it.
    int at = StatusWindow.CursorIndex;
    if (item)
      if (TLcfgPlayerItem* user = scenes::SpecialItemUser(UsedItem))
        for (int m = 0; m < members; ++m)
          if (state::PartyInfo().MemberAt(m) == user->ID) at = m;
    TargetWindow.ContentTop = kRowHeight * at + 8;
    TargetWindow.ItemCount = 1;
  }
}

void TLcfMenuScene::ShowItem() {
  TargetWindow.Refresh();
  const data::TLcfItemItem& item = Db().Item.Lookup(UsedItem);
  // The item's name with the number still held, formatted two wide.
  TargetWindow.ShowSubject(item.Name, Word(92), 116, Format("%2d", state::PartyInfo().HeldCount(UsedItem)));
  TargetWindow.ActivateCursor(true);
}

void TLcfMenuScene::ShowSkill() {
  TargetWindow.Refresh();
  const data::TLcfSkillItem& skill = Db().Skill.Lookup(UsedSkill);
  TargetWindow.ShowSubject(skill.Name, Word(131), 110, Format("%3d", skill.SpCost));
  TargetWindow.ActivateCursor(true);
}

void TLcfMenuScene::UpdateItemTarget() {
  TargetWindow.Update();
  const uint16_t keys = Pressed();
  if (keys & ButtonDecision) {
    UseItem();
  } else if (keys & ButtonCancel) {
    Sound(kSoundCancel);
    BackToItems();
  }
}

void TLcfMenuScene::UseItem() {
  TLcfgPartyInfo& party = state::PartyInfo();
  // Checked first, so an item already used up buzzes instead of working.
  if (party.HeldCount(UsedItem) == 0) {
    Sound(kSoundBuzzer);
    return;
  }
  const data::TLcfItemItem& item = Db().Item.Lookup(UsedItem);
  if (item.Kind == data::TLcfItemItem::kSpecial) {
    UseSkill();
    return;
  }
  TLcfgPlayerItem* target = state::FindActor(TargetWindow.SelectedActor());
  bool done = false;
  switch (item.Kind) {
    case data::TLcfItemItem::kMedicine:
      if (item.Scope == 0) {
        done = target && scenes::ApplyMedicine(item, *target);
      } else {
        for (int m = 0; m < Members(); ++m)
          if (TLcfgPlayerItem* actor = Member(m)) done = scenes::ApplyMedicine(item, *actor) || done;
      }
      break;
    case data::TLcfItemItem::kBook:
      if (target && item.UsableBy(target->ID) && target->Hp > 0 && !target->HasSkill(item.SkillID)) {
        target->LearnSkill(item.SkillID);
        done = true;
      }
      break;
    case data::TLcfItemItem::kSeed:
      if (target && item.UsableBy(target->ID) && target->Hp > 0) {
        // The six raises are passed by index 0–5 to ChangeBonus in this fixed order. Use counts as
        // done even when every raise is zero.
        const int32_t raises[6] = {item.MaxHpUp,   item.MaxSpUp,  item.AttackUp,
                                   item.DefenceUp, item.SpiritUp, item.AgilityUp};
        for (int k = 0; k < 6; ++k) target->ChangeBonus(k, raises[k]);
        done = true;
      }
      break;
    default:
      break;
  }
  if (!done) {
    Sound(kSoundBuzzer);
    return;
  }
  Sound(kSoundItem);
  // Consumed only after a change. ShowItem then redraws the held count.
  party.ConsumeItem(UsedItem);
  ShowItem();
}

// ---------------------------------------------------------------------------
// Skills

void TLcfMenuScene::UpdateSkillList() {
  SkillWindow.Update();
  const uint16_t keys = Pressed();
  if (keys & ButtonDecision) {
    TLcfgPlayerItem* actor = state::FindActor(StatusWindow.SelectedActor());
    const int skillId = SkillWindow.SelectedSkill();
    if (!actor || !actor->CanUseSkill(skillId)) {
      Sound(kSoundBuzzer);
      return;
    }
    // UsedItem 0 marks a skill from the list, so Pay and UseSkill take SP instead of consuming an
    // item.
    UsedItem = 0;
    UsedSkill = skillId;
    Sound(kSoundDecision);
    StartSkill();
  } else if (keys & ButtonCancel) {
    Sound(kSoundCancel);
    SkillWindow.Hide();
    BackToMain();
  }
}

void TLcfMenuScene::StartSkill() {
  const data::TLcfSkillItem& skill = Db().Skill.Lookup(UsedSkill);
  // Kind 0 opens the target screen, 1 the teleport list, 2 travels to the escape point, 3 sets a
  // switch, and any other kind buzzes.
  switch (skill.Kind) {
    case 0:
      OpenSkillTarget();
      break;
    case 1:
      OpenTeleport();
      break;
    case 2: {
      TLcfgTeleport* list = state::Teleports();
      if (!list) {
        Sound(kSoundBuzzer);
        break;
      }
      // Paid before leaving. The menu closes at step 4, the party travels, and the field is
      // refreshed and fades in at step 2.
      Pay();
      CloseToField(4);
      list->TravelTo(list->EscapePoint());
      if (TLcfFieldScene* field = scenes::Scenes().Field) {
        field->RefreshAfterTeleport();
        field->FadeIn(2);
      }
      break;
    }
    case 3:
      Pay();
      SwitchOn(skill.SwitchID);
      CloseToField(20);
      break;
    default:
      Sound(kSoundBuzzer);
      break;
  }
}

void TLcfMenuScene::Pay() {
  const data::TLcfSkillItem& skill = Db().Skill.Lookup(UsedSkill);
  // Plays the skill's sound. Then a consumed item or the selected actor's SP pays, depending on
  // UsedItem.
  state::GameSystem().PlaySound(skill.Sound);
  if (UsedItem != 0) {
    state::PartyInfo().ConsumeItem(UsedItem);
  } else if (TLcfgPlayerItem* actor = state::FindActor(StatusWindow.SelectedActor())) {
    actor->LoseSp(scenes::MenuSkillCost(*actor, UsedSkill));
  }
}

void TLcfMenuScene::UpdateSkillTarget() {
  TargetWindow.Update();
  const uint16_t keys = Pressed();
  if (keys & ButtonDecision) {
    UseSkill();
  } else if (keys & ButtonCancel) {
    Sound(kSoundCancel);
    BackToSkills();
  }
}

void TLcfMenuScene::UseSkill() {
  TLcfgPlayerItem* user = nullptr;
  if (UsedItem != 0) {
    // Nobody left who may use it and can act: the item is kept.
    user = scenes::SpecialItemUser(UsedItem);
  } else {
    user = state::FindActor(StatusWindow.SelectedActor());
    // The caster from the list must still be able to cast, for example with SP left after earlier
    // uses.
    if (user && !user->CanUseSkill(UsedSkill)) user = nullptr;
  }
  if (!user) {
    Sound(kSoundBuzzer);
    return;
  }
  const data::TLcfSkillItem& skill = Db().Skill.Lookup(UsedSkill);
  bool done = false;
  // Scope 2 acts on the user, 3 on the chosen target, and 4 on every member. Any other scope
  // changes nothing and buzzes.
  switch (skill.Scope) {
    case 2:
      done = scenes::ApplyMenuSkill(*user, UsedSkill, *user);
      break;
    case 3:
      if (TLcfgPlayerItem* target = state::FindActor(TargetWindow.SelectedActor()))
        done = scenes::ApplyMenuSkill(*user, UsedSkill, *target);
      break;
    case 4:
      for (int m = 0; m < Members(); ++m)
        if (TLcfgPlayerItem* target = Member(m)) done = scenes::ApplyMenuSkill(*user, UsedSkill, *target) || done;
      break;
    default:
      break;
  }
  if (!done) {
    Sound(kSoundBuzzer);
    return;
  }
  // The sound of the skill's animation: its first timing with a sound.
  // Animation 0 is none, as in battle: the skill is used in silence.
  if (skill.AnimationID != 0) {
    const data::TLcfAnimationItem& animation = Db().Animation.Lookup(skill.AnimationID);
    // Only the first timing with a sound plays.
    for (int i = 0; i < animation.Timings.Count(); ++i) {
      const data::TLcfAnimationTimingItem* timing = animation.Timings.Items(i);
      if (timing && !timing->Sound.IsOff()) {
        state::GameSystem().PlaySound(timing->Sound);
        break;
      }
    }
  }
  // Paid only after a change. ShowItem or ShowSkill then redraws the count or the SP.
  if (UsedItem != 0) {
    state::PartyInfo().ConsumeItem(UsedItem);
    ShowItem();
  } else {
    user->LoseSp(scenes::MenuSkillCost(*user, UsedSkill));
    ShowSkill();
  }
}

// ---------------------------------------------------------------------------
// Teleport

void TLcfMenuScene::OpenTeleport() {
  SwitchScreen([&] {
    // Both list positions are saved, because the teleport list can be reached from either list,
    // and cancel goes back by UsedItem.
    ItemListTop = ItemWindow.TopRow;
    ItemListCursor = ItemWindow.CursorIndex;
    SkillListTop = SkillWindow.TopRow;
    SkillListCursor = SkillWindow.CursorIndex;
    ItemWindow.Hide();
    SkillWindow.Hide();
    SubScreen = kTeleport;
    TeleportWindow.Open();
  });
}

void TLcfMenuScene::Travel(int position) {
  TLcfgTeleport* list = state::Teleports();
  TLcfgTeleportItem* place = list ? list->ItemAt(position) : nullptr;
  // Positions are 1-based. No teleport list, no place there, or a position below 1 buzzes without
  // paying.
  if (!place || position < 1) {
    Sound(kSoundBuzzer);
    return;
  }
  Pay();
  CloseToField(4);
  list->TravelTo(*place);
  if (TLcfFieldScene* field = scenes::Scenes().Field) {
    field->RefreshAfterTeleport();
    field->FadeIn(2);
  }
}

void TLcfMenuScene::UpdateTeleport() {
  TeleportWindow.Update();
  const uint16_t keys = Pressed();
  if (keys & ButtonDecision) {
    // The cursor index is 0-based, so 1 is added to get the 1-based position.
    Travel(TeleportWindow.CursorIndex + 1);
  } else if (keys & ButtonCancel) {
    Sound(kSoundCancel);
    TeleportWindow.Hide();
    if (UsedItem != 0)
      BackToItems();
    else
      BackToSkills();
  }
}

// ---------------------------------------------------------------------------
// Equipment and the end of the game

void TLcfMenuScene::UpdateEquipment() {
  EquipWindow.Update();
  // The equipment window runs its own input. Once it closes, the menu returns to main.
  if (!EquipWindow.IsOpen()) BackToMain();
}

void TLcfMenuScene::UpdateEndGame() {
  EndWindow.Update();
  const uint16_t keys = Pressed();
  if (keys & ButtonDecision) {
    Sound(kSoundDecision);
    // Cursor 0 fades the music out over 400, closes the menu at step 4 and asks the drawing layer
    // for a reset.
    if (EndWindow.CursorIndex == 0) {
      state::GameSystem().FadeOutMusic(400);
      CloseToField(4);
      Lumen().RequestReset();
    }
    BackToMain();
  } else if (keys & ButtonCancel) {
    Sound(kSoundCancel);
    BackToMain();
  }
}
