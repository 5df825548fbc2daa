/*
 * Lists the party's items with a description line above. OpenItems fixes the user, layout and
 * count, then draws. Each frame Update keeps the help line in step with the cursor. Drawing, the
 * party lists, the database and input all come from the shared globals, and a missing save or
 * database yields empty text or zero instead of a failure.
 */
#include "windows/item_window.h"

#include <cstdio>

#include "data/database.h"
#include "gfx/lumen_draw.h"
#include "shell/globals.h"
#include "state/globals.h"
#include "state/party_info.h"
#include "state/save_data.h"
#include "state/system.h"
#include "windows/actor_questions.h"

namespace windows {

namespace {

bool HasState() { return state::State().SaveData != nullptr; }

const data::TLcfItemItem* ItemRecord(int itemId) {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  return db && itemId > 0 ? db->Item.Find(itemId) : nullptr;
}

}  // namespace

void TLcfItemWindow::OpenItems(int actor) {
  UserActor = actor;
  Columns = 2;
  HelpWindow.LayoutAndRefresh(0, 0, 320, 32, false);
  // In the menu scene the list fills the screen below the help line (y 32 to 240). Elsewhere it
  // takes the bottom 80 pixels from y 160.
  const bool menu = HasState() && state::GameSystem().Scene == SceneMenu;
  if (menu)
    Layout(0, 32, 320, 208, false);
  else
    Layout(0, 160, 320, 80, false);
  ItemCount = HasState() ? state::PartyInfo().ItemCount() : 0;
  ActivateCursor(true);
  Refresh();
  UpdateHelp();
}

void TLcfItemWindow::DrawItem(int x, int y, int index) {
  if (!HasState()) return;
  const TLcfgPartyInfo& party = state::PartyInfo();
  const int itemId = party.ItemAt(index);
  // Actor 0 asks whether the party can use the item in the current situation, and any other ID
  // asks about that actor. A false answer draws the row in colour 3 rather than 0.
  const bool usable = UserActor == 0 ? party.CanUseNow(itemId) : Actors().CanUseItem(UserActor, itemId);
  const int colour = usable ? 0 : 3;
  const data::TLcfItemItem* item = ItemRecord(itemId);
  DrawText(x, y, false, colour, item ? item->Name : std::string());
  char count[16];
  std::snprintf(count, sizeof count, "\x81\x46%2d", party.ItemCountAt(index));  // "：" and the count
  DrawText(x + 120, y, false, colour, count);
}

int TLcfItemWindow::SelectedItem() const {
  // A cursor at or past ItemCount, or no save, gives 0, and ItemRecord turns that into an empty
  // help line.
  return HasState() && CursorIndex < ItemCount ? state::PartyInfo().ItemAt(CursorIndex) : 0;
}

void TLcfItemWindow::UpdateHelp() {
  const data::TLcfItemItem* item = ItemRecord(SelectedItem());
  HelpWindow.SetHelp(item ? item->Description : std::string());
}

void TLcfItemWindow::Update() {
  TLcfWindow::Update();
  // This runs every ready frame. SetHelp compares before redrawing, so an unchanged cursor costs
  // no drawing.
  if (IsReady()) UpdateHelp();
}

void TLcfItemWindow::Draw() {
  if (gfx::TLumenDraw* draw = shell::Shell().LumenDraw) DrawOn(draw->Board);
}

void TLcfItemWindow::DrawOn(gfx::TLumenBoard& board) {
  TLcfWindow::DrawOn(board);
  HelpWindow.DrawOn(board);
}

void TLcfItemWindow::Hide() {
  // The help line is hidden too and its text cleared, so the next open redraws it.
  HelpWindow.Hide();
  TLcfWindow::Hide();
}

}  // namespace windows
