/*
 * Shows the game-over picture over a black board until decision or cancel is pressed, then fades
 * out and asks the drawing layer for a reset. While Shown is false, the first Update loads the
 * 320×240 picture and fades in once. Reset clears Shown and frees the pixels, so a later visit
 * loads the picture again.
 */
#include "scenes/gameover_scene.h"

#include "data/system.h"
#include "gfx/lumen_draw.h"
#include "shell/file_lookup.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/system.h"

namespace {
gfx::TLumenDraw& Lumen() { return *shell::Shell().LumenDraw; }
}  // namespace

void TLcfGameOverScene::Reset() {
  TLcfScene::Reset();
  Shown = false;
  Picture.FreePixels();
}

void TLcfGameOverScene::Update() {
  if (!Shown) {
    Picture.SetSize(320, 240);
    Picture.LoadFromFile(
        shell::FindMediaFile(state::DataBaseSystem().GameOverName, "GameOver", shell::MediaKind::Image),
        gfx::TRaise::Yes);
    Shown = true;
    FadeIn(1);
  }
  const TMultiInput* input = shell::Shell().MultiInput;
  if (input && (input->Pressed & (ButtonDecision | ButtonCancel))) {
    FadeOut(1);
    Reset();
    Lumen().RequestReset();
  }
}

void TLcfGameOverScene::Draw() {
  if (!Shown) return;
  auto& board = Lumen().Board;
  board.FillRectColor(board.BoundsRect(), 0, 0, 0);
  // The black fill is always drawn. The picture goes on top opaque, and only when it loaded with a
  // nonzero width.
  if (Picture.Width() > 0) {
    Picture.SetTransparent(false);
    board.DrawSheet(0, 0, Picture, Picture.BoundsRect());
  }
}
