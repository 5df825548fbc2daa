/*
 * Builds the menu's party panels, teleport list and end-game question on the shared window class.
 * Member rows are 58 pixels apart in both party panels, and MemberCursor gives them the same
 * cursor geometry so CursorIndex maps straight to a party position. Faces are blitted onto the
 * board after the window itself, since they are sheets rather than text. The first status panel
 * writes its text once in Build, while the target panel rewrites in Refresh, so it can show HP and
 * SP after an item or skill is used. Words come from the database vocabulary, empty when no
 * database is loaded.
 */
#include "windows/menu_windows.h"

#include <algorithm>
#include <cstdio>

#include "data/database.h"
#include "data/map_tree.h"
#include "gfx/lumen_draw.h"
#include "shell/globals.h"
#include "state/actor.h"
#include "state/globals.h"
#include "state/party_info.h"
#include "state/save_data.h"
#include "state/teleport.h"

namespace windows {

namespace {

constexpr int kRowHeight = 58;

std::string Word(int chunk) {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  return db ? db->Vocabulary.Text(chunk) : std::string();
}

// The 24-byte buffer limits the result to 23 characters. snprintf cuts anything longer.
std::string Format(const char* format, int value) {
  char text[24];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

int MemberCount() { return state::State().SaveData ? state::PartyInfo().MemberCount() : 0; }

int MemberAt(int index) { return state::State().SaveData ? state::PartyInfo().MemberAt(index) : 0; }

/// The text block of the target and status windows share the cursor shape.
void MemberCursor(TLcfWindow& w, int cursorWidth) {
  const int members = MemberCount();
  // Text starts 64 pixels in, to the right of the faces, and each cursor row is 48 high within a
  // 58-pixel step. Every member is visible at once, so VisibleRows equals the member count.
  w.ContentLeft = 64;
  w.CursorWidth = cursorWidth;
  w.CursorHeight = 48;
  w.RowHeight = kRowHeight;
  w.VisibleRows = members;
  w.ItemCount = members;
}

}  // namespace

void DrawPartyFaces(gfx::TLumenBoard& board, int x, int y) {
  const int members = MemberCount();
  for (int m = 0; m < members; ++m) {
    gfx::TLumenSheet& face = state::PartyInfo().FaceSheet(m);
    // A face sheet of width 0 is skipped. Member 2's face lands at (x + 8, y + 124).
    if (face.Width() > 0) board.DrawSheet(x + 8, y + kRowHeight * m + 8, face, face.BoundsRect());
  }
}

// ---------------------------------------------------------------------------
// The party's status

void TLcfMenuStatusWindow1::Build() {
  // In this class only Build writes the status text, so changes to the actors show after Build
  // runs again.
  Layout(88, 0, 232, 240, false);
  const int members = MemberCount();
  for (int m = 0; m < members; ++m) {
    TLcfgPlayerItem* actor = state::FindActor(MemberAt(m));
    // A member whose actor cannot be found leaves its row blank but keeps its place, so the rows
    // stay aligned with the party order.
    if (!actor) continue;
    const int t = kRowHeight * m;
    DrawText(64, t + 8, true, 0, actor->GetName());
    DrawText(152, t + 8, true, 0, actor->GetTitle());
    DrawText(64, t + 24, true, 1, Word(128));
    DrawText(76, t + 24, true, 0, Format("%2d", actor->Level));
    DrawText(106, t + 24, true, actor->StateColor(), actor->StateName());
    DrawText(170, t + 24, true, 1, Word(129));
    DrawText(182, t + 24, true, actor->HpColor(), Format("%3d", actor->Hp));
    DrawText(200, t + 24, true, 0, Format("/%3d", actor->MaxHp()));
    DrawText(64, t + 40, true, 1, Word(127));
    // Below the maximum level the row shows experience over the amount for the next level, each in
    // six digits. At the maximum level it shows dashes.
    if (actor->Level < actor->MaxLevel()) {
      char exp[32];
      std::snprintf(exp, sizeof exp, "%6d/%6d", actor->Exp, actor->ExpForNextLevel());
      DrawText(76, t + 40, true, 0, exp);
    } else {
      DrawText(76, t + 40, true, 0, "------/------");
    }
    DrawText(170, t + 40, true, 1, Word(130));
    DrawText(182, t + 40, true, actor->SpColor(), Format("%3d", actor->Sp));
    DrawText(200, t + 40, true, 0, Format("/%3d", actor->MaxSp()));
  }
  // The cursor is set after the text, using the same member count as the rows.
  MemberCursor(*this, 160);
}

void TLcfMenuStatusWindow1::Draw() {
  if (gfx::TLumenDraw* draw = shell::Shell().LumenDraw) DrawOn(draw->Board);
}

void TLcfMenuStatusWindow1::DrawOn(gfx::TLumenBoard& board) {
  TLcfWindow::DrawOn(board);
  // The faces follow the window's open state, so they are not drawn over a closed or closing
  // frame.
  if (IsOpen()) DrawPartyFaces(board, X, Y);
}

// The cursor index is a party position. MemberAt turns it into an actor ID, and without a save it
// gives 0.
int TLcfMenuStatusWindow1::SelectedActor() const { return MemberAt(CursorIndex); }

// ---------------------------------------------------------------------------
// The target

void TLcfMenuStatusWindow2::Build() {
  NameWindow.Layout(0, 0, 136, 32, false);
  AmountWindow.Layout(0, 32, 136, 32, false);
  Layout(136, 0, 184, 240, false);
  // This panel is narrower (184 wide), so its cursor is 112 wide against the status panel's 160.
  MemberCursor(*this, 112);
  Refresh();
}

void TLcfMenuStatusWindow2::Refresh() {
  TLcfWindow::Refresh();
  // A closed window gets only its frame refresh, and its rows are written the next time it is
  // refreshed while open.
  if (!IsOpen()) return;
  const int members = MemberCount();
  for (int m = 0; m < members; ++m) {
    TLcfgPlayerItem* actor = state::FindActor(MemberAt(m));
    if (!actor) continue;
    const int t = kRowHeight * m;
    DrawText(64, t + 8, true, 0, actor->GetName());
    DrawText(64, t + 24, true, 1, Word(128));
    DrawText(76, t + 24, true, 0, Format("%2d", actor->Level));
    DrawText(122, t + 24, true, 1, Word(129));
    DrawText(122, t + 40, true, 1, Word(130));
    DrawText(64, t + 40, true, actor->StateColor(), actor->StateName());
    DrawText(134, t + 24, true, actor->HpColor(), Format("%3d", actor->Hp));
    DrawText(134, t + 40, true, actor->SpColor(), Format("%3d", actor->Sp));
    DrawText(152, t + 24, true, 0, Format("/%3d", actor->MaxHp()));
    DrawText(152, t + 40, true, 0, Format("/%3d", actor->MaxSp()));
  }
}

void TLcfMenuStatusWindow2::ShowSubject(const std::string& name, const std::string& amountWord, int amountX,
                                        const std::string& amount) {
  // The caller's amountX places the figure after an amount word whose width varies with the
  // vocabulary.
  NameWindow.Refresh();
  NameWindow.DrawText(8, 8, true, 0, name);
  AmountWindow.Refresh();
  AmountWindow.DrawText(8, 8, true, 1, amountWord);
  AmountWindow.DrawText(amountX, 8, true, 0, amount);
}

void TLcfMenuStatusWindow2::Hide() {
  NameWindow.Hide();
  AmountWindow.Hide();
  TLcfWindow::Hide();
}

void TLcfMenuStatusWindow2::Draw() {
  if (gfx::TLumenDraw* draw = shell::Shell().LumenDraw) DrawOn(draw->Board);
}

void TLcfMenuStatusWindow2::DrawOn(gfx::TLumenBoard& board) {
  // The name and amount windows go first so that the target panel and its faces are drawn after
  // them.
  NameWindow.DrawOn(board);
  AmountWindow.DrawOn(board);
  TLcfWindow::DrawOn(board);
  if (IsOpen()) DrawPartyFaces(board, X, Y);
}

int TLcfMenuStatusWindow2::SelectedActor() const { return MemberAt(CursorIndex); }

// ---------------------------------------------------------------------------
// Teleport destinations

void TLcfTeleportWindow::Open() {
  Columns = 2;
  Layout(0, 160, 320, 80, false);
  const TLcfgTeleport* list = state::Teleports();
  // Position 0 is not offered, so a list of 4 places gives 3 entries, and list index 0 shows
  // position 1. An empty list is clamped to 0 entries.
  ItemCount = list ? std::max(list->Count() - 1, 0) : 0;
  ActivateCursor(true);
  Refresh();
}

void TLcfTeleportWindow::DrawItem(int x, int y, int index) {
  const TLcfgTeleport* list = state::Teleports();
  // Shifted by one to match the count above.
  const TLcfgTeleportItem* place = list ? list->ItemAt(index + 1) : nullptr;
  if (!place) return;
  const data::TLcfMapTree* tree = data::DataGlobals().MapTree;
  // A place whose map is gone raises the map tree's message.
  if (tree) DrawText(x, y, false, 0, tree->Lookup(place->TargetMap).Name);
}

// ---------------------------------------------------------------------------
// The end-game question

void TLcfEndWindow::Open() {
  const std::string question = Word(151), yes = Word(152), no = Word(153);
  // At 6 pixels per byte plus 16 for the frame, a 20-byte question gives a width of 136, centred
  // at x 92 on the 320-wide screen.
  const int w1 = 6 * static_cast<int>(question.size()) + 16;
  QuestionWindow.Layout(160 - w1 / 2, 72, w1, 32, false);
  QuestionWindow.DrawText(8, 8, true, 0, question);
  // The answer window is as wide as the longer answer. Yes is written on row 0 and no on row 1, so
  // the cursor index is 0 for yes.
  const int w2 = 6 * static_cast<int>(std::max(yes.size(), no.size())) + 16;
  Layout(160 - w2 / 2, 120, w2, 48, false);
  DrawText(8, 8, true, 0, yes);
  DrawText(8, 24, true, 0, no);
  ActivateCursor(true);
}

void TLcfEndWindow::Hide() {
  QuestionWindow.Hide();
  TLcfWindow::Hide();
}

void TLcfEndWindow::Update() {
  // The question is updated first, with no cursor of its own, so both frames animate together.
  QuestionWindow.Update();
  TLcfWindow::Update();
}

void TLcfEndWindow::Draw() {
  if (gfx::TLumenDraw* draw = shell::Shell().LumenDraw) DrawOn(draw->Board);
}

void TLcfEndWindow::DrawOn(gfx::TLumenBoard& board) {
  // The question window is drawn before the answer window.
  QuestionWindow.DrawOn(board);
  TLcfWindow::DrawOn(board);
}

}  // namespace windows
