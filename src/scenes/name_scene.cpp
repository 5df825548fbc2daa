/*
 * Runs the name-entry screen. An event first sets ActorId, Page and ShowCurrentName. The first
 * Update then lays out the face, name and grid windows. Each later frame turns decision and cancel
 * presses into edits of the name window's text. Confirming End with a non-empty name writes it to
 * the actor, fades out, clears the prepared fields through Reset and returns to the field.
 */
#include "scenes/name_scene.h"

#include "gfx/lumen_draw.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/actor.h"
#include "state/face.h"
#include "state/globals.h"
#include "state/save_data.h"
#include "state/system.h"

namespace {

constexpr int kSoundDecision = 2, kSoundCancel = 3, kSoundBuzzer = 4;
using Grid = windows::TLcfNameInputWindow;

gfx::TLumenDraw& Lumen() { return *shell::Shell().LumenDraw; }

}  // namespace

TLcfNameScene::TLcfNameScene() : FaceSheet(state::NewFaceSheet()) {}

void TLcfNameScene::Reset() {
  TLcfScene::Reset();
  Opened = false;
  FaceWindow.Hide();
  NameWindow.Hide();
  GridWindow.Hide();
  FaceSheet.FreePixels();
  ActorId = Page = 0;
  ShowCurrentName = false;
}

std::string TLcfNameScene::CurrentName() const {
  const TLcfgPlayerItem* actor = state::FindActor(ActorId);
  return actor ? actor->GetName() : std::string();
}

void TLcfNameScene::Open() {
  // A fresh sheet is made each time the screen opens. The face cell is loaded only when the actor
  // has a face name; otherwise Draw skips the sheet.
  FaceSheet = state::NewFaceSheet();
  if (const TLcfgPlayerItem* actor = state::FindActor(ActorId); actor && !actor->FaceNameOf().empty())
    state::LoadFaceCell(FaceSheet, actor->FaceNameOf(), actor->FaceIndexOf(), false);
  Lumen().Board.ClearBoard();
  Lumen().Present();
  Opened = true;

  FaceWindow.LayoutAndRefresh(32, 8, 64, 64, false);
  NameWindow.Layout(96, 40, 192, 32, false);
  NameWindow.ItemCount = 1;
  NameWindow.CursorWidth = 12;
  NameWindow.ShowCursor(true);
  GridWindow.Layout(32, 72, 256, 160, false);
  GridWindow.ItemCount = 1;
  GridWindow.CursorWidth = 12;
  GridWindow.ActivateCursor(true);
  GridWindow.MoveTo(0, 0);
  GridWindow.SetPage(Page);
  NameWindow.SetName(ShowCurrentName ? CurrentName() : std::string());
  FadeIn(20);
}

void TLcfNameScene::Close() {
  FadeOut(20);
  Lumen().Board.ClearBoard();
  Lumen().Present();
  Reset();
  state::GameSystem().Scene = SceneField;
}

void TLcfNameScene::Update() {
  // Opening is lazy: the first frame after Reset builds the screen, so the event's fields must be
  // set before this scene's first Update.
  if (!Opened) Open();
  FaceWindow.Update();
  NameWindow.Update();
  GridWindow.Update();
  const TMultiInput* input = shell::Shell().MultiInput;
  const uint16_t pressed = input ? input->Pressed : 0;
  auto& system = state::GameSystem();
  const std::string& name = NameWindow.NameText;
  if (pressed & ButtonDecision) {
    const int column = GridWindow.CursorColumn, row = GridWindow.CursorRow;
    if (row == Grid::kCommandRow && column == Grid::kEndColumn) {
      system.PlaySystemSound(kSoundDecision);
      if (!name.empty()) {
        if (TLcfgPlayerItem* actor = state::FindActor(ActorId)) actor->SetName(name);
        Close();
        return;
      }
      // An empty name cannot be confirmed. The actor's present name is put back instead, and the
      // field stays blank when no actor has ActorId.
      NameWindow.SetName(CurrentName());
    } else if (row == Grid::kCommandRow && column == Grid::kPageColumn) {
      system.PlaySystemSound(kSoundDecision);
      GridWindow.SetPage(1 - GridWindow.Page);
    } else if (name.size() > windows::kNameBytes - 2) {
      system.PlaySystemSound(kSoundBuzzer);
    } else {
      system.PlaySystemSound(kSoundDecision);
      NameWindow.SetName(name + GridWindow.CurrentCell());
      // A name that reaches the limit exactly moves the cursor onto End, so the next decision
      // confirms it.
      if (NameWindow.NameText.size() == windows::kNameBytes) GridWindow.MoveTo(Grid::kEndColumn, Grid::kCommandRow);
    }
  } else if (pressed & ButtonCancel) {
    system.PlaySystemSound(kSoundCancel);
    // Drops the last two bytes; a name shorter than two bytes is left as it is.
    if (name.size() > 1) NameWindow.SetName(name.substr(0, name.size() - 2));
  }
}

void TLcfNameScene::Draw() {
  if (!Opened) return;
  auto& board = Lumen().Board;
  const gamegfx::TLcfSystemGraphic* sys = windows::WindowGlobals().SystemGraphic;
  const gfx::TPaletteEntry bg = sys ? sys->BackgroundColor() : gfx::TPaletteEntry{};
  board.FillRectColor(board.BoundsRect(), bg.Red, bg.Green, bg.Blue);
  FaceWindow.DrawOn(board);
  NameWindow.DrawOn(board);
  GridWindow.DrawOn(board);
  // Drawn 8 pixels inside the 64×64 face window laid out at (32, 8), and only when the sheet has a
  // width.
  if (FaceSheet.Width() > 0) board.DrawSheet(40, 16, FaceSheet, FaceSheet.BoundsRect());
}
