/*
 * Runs the equipment screen. A slot window chooses the slot, the list below offers the actor's
 * choices for it, and the parameter window compares the old and new attack, defense, spirit and
 * agility. Moving the list cursor restores SavedEquipment and then tries the highlighted choice
 * on, so the new values appear without the inventory changing. Decision equips the choice for
 * real, and cancel puts SavedEquipment back. The sub-windows reach the actor through Owner, and
 * the actor is looked up by ActorId on each use, so without save data nothing is drawn or changed.
 */
#include "windows/equip_window.h"

#include <cstdio>

#include "data/database.h"
#include "gfx/lumen_draw.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "shell/scene.h"
#include "state/actor.h"
#include "state/globals.h"
#include "state/party_info.h"
#include "state/save_data.h"
#include "state/system.h"

namespace windows {

namespace {

constexpr int kSoundCursor = 1, kSoundDecision = 2, kSoundCancel = 3, kSoundBuzzer = 4;

std::string Word(int chunk) {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  return db ? db->Vocabulary.Text(chunk) : std::string();
}

std::string Format(const char* format, int value) {
  char text[24];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

const data::TLcfItemItem* ItemRecord(int itemId) {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  return db && itemId > 0 ? db->Item.Find(itemId) : nullptr;
}

void Sound(int slot) {
  if (state::State().SaveData) state::GameSystem().PlaySystemSound(slot);
}

uint16_t PressedKeys() {
  TMultiInput* input = shell::Shell().MultiInput;
  return input ? input->Pressed : 0;
}

/// Colour of a new value against the old: 2 rises, 3 falls, 0 the same.
int CompareColour(int now, int old) { return now > old ? 2 : now < old ? 3 : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Parameters

void TLcfEquipSubWindow1::Refresh() {
  TLcfWindow::Refresh();
  TLcfgPlayerItem* actor = Owner ? Owner->Actor() : nullptr;
  if (!IsOpen() || !actor) return;
  // The old figures are taken at each Refresh, that is, with the equipment worn at that moment.
  // DrawNewValues colours the previews against them.
  OldAttack = actor->Attack();
  OldDefense = actor->Defense();
  OldSpirit = actor->Spirit();
  OldAgility = actor->Agility();
  DrawText(8, 8, true, 0, actor->GetName());
  const int olds[4] = {OldAttack, OldDefense, OldSpirit, OldAgility};
  for (int row = 0; row < 4; ++row) {
    const int y = 24 + 16 * row;
    DrawText(8, y, true, 1, Word(132 + row));
    DrawText(68, y, true, 0, Format("%3d", olds[row]));
    DrawText(86, y, true, 1, "\x81\xA8");  // "→"
  }
  DrawNewValues();
}

void TLcfEquipSubWindow1::DrawNewValues() {
  if (!IsOpen()) return;
  const gfx::TRect column = gfx::Bounds(98, 24, 18, 64);
  // Repaints only the new-value column from the skin and clears its content, so a previous preview
  // vanishes without the rest of the window being redrawn.
  SkinSheet.SetTransparent(false);
  WindowSheet.DrawSheet(column.Left, column.Top, SkinSheet, column);
  ContentSheet.FillIndex(column, 0);
  TLcfgPlayerItem* actor = Owner ? Owner->Actor() : nullptr;
  // The new values appear only while the list's cursor is active; while the slot window is in
  // charge, the column stays empty.
  if (!actor || !Owner->CursorActive) return;
  const int now[4] = {actor->Attack(), actor->Defense(), actor->Spirit(), actor->Agility()};
  const int olds[4] = {OldAttack, OldDefense, OldSpirit, OldAgility};
  for (int row = 0; row < 4; ++row)
    DrawText(98, 24 + 16 * row, true, CompareColour(now[row], olds[row]), Format("%3d", now[row]));
}

// ---------------------------------------------------------------------------
// Slots

void TLcfEquipSubWindow2::Refresh() {
  TLcfWindow::Refresh();
  TLcfgPlayerItem* actor = Owner ? Owner->Actor() : nullptr;
  if (!IsOpen() || !actor) return;
  DrawText(8, 8, true, 1, Word(136));
  DrawText(8, 24, true, 1, Word(actor->IsTwoWeapon() ? 136 : 137));
  DrawText(8, 40, true, 1, Word(138));
  DrawText(8, 56, true, 1, Word(139));
  DrawText(8, 72, true, 1, Word(140));
  // Slot s is drawn on row 16s + 8; an empty slot or an unknown item ID leaves its row blank.
  for (int s = 0; s < TLcfEquipWindow::kSlots; ++s)
    if (const data::TLcfItemItem* item = ItemRecord(actor->EquipmentAt(s)))
      DrawText(68, 16 * s + 8, true, 0, item->Name);
}

// ---------------------------------------------------------------------------
// The list

TLcfgPlayerItem* TLcfEquipWindow::Actor() const {
  return state::State().SaveData ? state::FindActor(ActorId) : nullptr;
}

int TLcfEquipWindow::ChoiceAt(int index) const {
  const TLcfgPlayerItem* actor = Actor();
  return actor ? actor->EquipChoiceAt(Slot, index) : 0;
}

void TLcfEquipWindow::Open(int actorId, TLcfScene* scene) {
  ActorId = actorId;
  Scene = scene;
  Columns = 2;
  Slot = 0;
  // -1 matches no cursor index, so the first Update with the list's cursor active always tries a
  // choice on.
  PreviewIndex = -1;
  HelpWindow.Layout(0, 0, 320, 32, false);
  ParameterWindow.Owner = this;
  SlotWindow.Owner = this;
  ParameterWindow.Layout(0, 32, 124, 96, false);
  ParameterWindow.Refresh();
  SlotWindow.Layout(124, 32, 196, 96, false);
  SlotWindow.Refresh();
  SlotWindow.ActivateCursor(true);
  ParameterWindow.Refresh();
  SlotWindow.Refresh();
  Layout(0, 128, 320, 112, false);
  Refresh();
}

void TLcfEquipWindow::Refresh() {
  CursorIndex = 0;
  TopRow = 0;
  const TLcfgPlayerItem* actor = Actor();
  // Fixed equipment gives an empty list, so nothing can be chosen. Each Refresh, including every
  // slot change, also puts the cursor back on the first choice.
  ItemCount = !actor || actor->HasFixedEquipment() ? 0 : actor->EquipChoiceCount(Slot);
  TLcfWindow::Refresh();
  UpdateHelp();
}

void TLcfEquipWindow::DrawItem(int x, int y, int index) {
  const data::TLcfItemItem* item = ItemRecord(ChoiceAt(index));
  if (!item) return;  // the empty choice shows blank
  DrawText(x, y, false, 0, item->Name);
  const int held = state::State().SaveData ? state::PartyInfo().HeldCount(item->ID) : 0;
  DrawText(x + 120, y, false, 0, Format("\x81\x46%2d", held));  // "：" and the count
}

void TLcfEquipWindow::UpdateHelp() {
  int itemId = 0;
  const TLcfgPlayerItem* actor = Actor();
  // While the slot window has the cursor, the help describes the item worn in the slot; otherwise
  // it describes the highlighted choice, and empty help follows when the cursor lies past the
  // list.
  if (SlotWindow.CursorActive)
    itemId = actor ? actor->EquipmentAt(Slot) : 0;
  else if (CursorIndex < ItemCount)
    itemId = ChoiceAt(CursorIndex);
  const data::TLcfItemItem* item = ItemRecord(itemId);
  HelpWindow.SetHelp(item ? item->Description : std::string());
}

void TLcfEquipWindow::RestoreSaved() {
  if (TLcfgPlayerItem* actor = Actor()) actor->Equipment = SavedEquipment;
}

void TLcfEquipWindow::SwitchActor(int step) {
  const TLcfgPartyInfo& party = state::PartyInfo();
  const int members = party.MemberCount();
  int at = 0;
  for (int i = 0; i < members; ++i)
    if (party.MemberAt(i) == ActorId) at = i;
  Sound(kSoundCursor);
  if (Scene) Scene->FadeOut(20);
  // Adding members before the modulo keeps the index non-negative. For example, with 3 members and
  // the actor at 0, step -1 gives (0 - 1 + 3) % 3 = 2, the last member. An actor missing from the
  // party counts as position 0.
  ActorId = party.MemberAt((at + step + members) % members);
  ParameterWindow.Refresh();
  SlotWindow.Refresh();
  Refresh();
  if (Scene) Scene->FadeIn(20);
}

void TLcfEquipWindow::Update() {
  TLcfWindow::Update();
  UpdateHelp();
  SlotWindow.Update();
  TLcfgPlayerItem* actor = Actor();
  if (!actor) return;
  if (CursorActive && CursorIndex != PreviewIndex) {
    PreviewIndex = CursorIndex;
    // Restoring first makes every preview start from the equipment saved at the decision, so one
    // tried-on choice never builds on another.
    RestoreSaved();
    // Worn only for the comparison: the inventory does not change.
    actor->TryOn(Slot, ChoiceAt(CursorIndex));
    ParameterWindow.DrawNewValues();
  }
  const uint16_t keys = PressedKeys();
  if (SlotWindow.CursorActive) {
    if (SlotWindow.CursorIndex != Slot) {
      Slot = SlotWindow.CursorIndex;
      Refresh();
    }
    // On fixed equipment, decision only buzzes and stays in the slot window.
    if (keys & ButtonDecision) {
      if (actor->HasFixedEquipment()) {
        Sound(kSoundBuzzer);
        return;
      }
      Sound(kSoundDecision);
      SavedEquipment = actor->Equipment;
      SlotWindow.ActivateCursor(false);
      ActivateCursor(true);
      PreviewIndex = -1;
    } else if (keys & ButtonCancel) {
      Sound(kSoundCancel);
      Hide();
    } else if ((keys & (ButtonRight | ButtonLeft)) && state::PartyInfo().MemberCount() >= 2) {
      SwitchActor((keys & ButtonRight) ? 1 : -1);
    }
  } else if (CursorActive) {
    if (keys & ButtonDecision) {
      Sound(kSoundDecision);
      const int choice = ChoiceAt(CursorIndex);
      ShowCursor(false);
      SlotWindow.ActivateCursor(true);
      // Restoring before Equip makes the real change from the saved equipment, not from the one
      // tried on for the preview.
      RestoreSaved();
      actor->Equip(Slot, choice);
      Refresh();
      ParameterWindow.Refresh();
      SlotWindow.Refresh();
    } else if (keys & ButtonCancel) {
      Sound(kSoundCancel);
      ShowCursor(false);
      SlotWindow.ActivateCursor(true);
      // Cancel drops the preview, so the actor again wears exactly what was saved when the list
      // was entered.
      RestoreSaved();
      Refresh();
      ParameterWindow.DrawNewValues();
    }
  }
}

void TLcfEquipWindow::Hide() {
  HelpWindow.Hide();
  ParameterWindow.Hide();
  SlotWindow.Hide();
  TLcfWindow::Hide();
}

void TLcfEquipWindow::Draw() {
  if (gfx::TLumenDraw* draw = shell::Shell().LumenDraw) DrawOn(draw->Board);
}

void TLcfEquipWindow::DrawOn(gfx::TLumenBoard& board) {
  TLcfWindow::DrawOn(board);
  HelpWindow.DrawOn(board);
  ParameterWindow.DrawOn(board);
  SlotWindow.DrawOn(board);
}

}  // namespace windows
