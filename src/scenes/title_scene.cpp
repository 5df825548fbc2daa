/*
 * Runs the title screen. On the first Update, Prepare may play three logos once per process,
 * checks save slots 1 to 15, loads the title picture and music, and builds a three-command window
 * sized to the longest command text. Update then waits for a decision: new game moves to the field
 * after a timed music fade, continue opens the save/load scene when a save exists, and quit throws
 * ELumenDrawAbort. Leave resets the scene but leaves Fresh false, so the next Prepare puts the
 * cursor on continue and lays out the window without Fresh.
 */
#include "scenes/title_scene.h"

#include <algorithm>

#include "data/database.h"
#include "gfx/lumen_draw.h"
#include "scenes/logos.h"
#include "scenes/scenes.h"
#include "shell/file_lookup.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/globals.h"
#include "state/save_data.h"

namespace {

// Vocabulary texts of the three commands.
constexpr int kNewGameText = 114, kContinueText = 115, kQuitText = 117;
// System sound numbers for an accepted command and a refused one.
constexpr int kSoundDecision = 2, kSoundBuzzer = 4;

gfx::TLumenDraw& Lumen() { return *shell::Shell().LumenDraw; }
TMultiInput& Input() { return *shell::Shell().MultiInput; }

const std::string& Vocabulary(int chunk) {
  // Returning a reference needs an object that outlives the call when there is no database.
  static const std::string empty;
  auto* db = data::DataGlobals().DataBase;
  return db ? db->Vocabulary.Text(chunk) : empty;
}

}  // namespace

TLcfTitleScene::TLcfTitleScene() = default;

void TLcfTitleScene::Reset() {
  TLcfScene::Reset();
  Prepared = false;
  Fresh = true;
  Picture.FreePixels();
  Window.Hide();
}

void TLcfTitleScene::ShowLogo(int n) {
  Picture.LoadFromXyzMemory(scenes::LogoResource(n), gfx::TRaise::Yes);
  FadeIn(10);
  Lumen().ResetTiming();
  // The logo shows for 20 frames before input can cut it short.
  for (int k = 0; k < 20; ++k) DrawFrame();
  // Holding the decision key cuts the logo short.
  for (int k = 0; k < 60; ++k) {
    Input().UpdateInput();
    if (Input().Held & ButtonDecision) break;
    DrawFrame();
  }
  // Clearing input keeps the key that was held from also choosing a command on the title.
  Input().ClearInput();
  FadeOut(10);
}

void TLcfTitleScene::Prepare() {
  auto& g = shell::Shell();
  auto& system = state::GameSystem();
  Prepared = true;
  Picture.SetSize(320, 240);

  if (Fresh && g.ShowLogos) {
    for (int k = 0; k < 10; ++k) DrawFrame();
    for (int n = 1; n <= 3; ++n) ShowLogo(n);
    // Cleared so the logos play only once per process.
    g.ShowLogos = false;
  }

  // The first save found ends the search.
  HasSave = false;
  {
    TLcfgSaveData probe;
    // A slot counts only when its header loads and its save time is above 0.
    for (int slot = 1; slot <= 15 && !HasSave; ++slot) HasSave = probe.LoadHeader(slot) && probe.SavedAt() > 0;
  }

  Picture.SetSize(320, 240);
  Picture.LoadFromFile(shell::FindMediaFile(state::DataBaseSystem().TitleName, "Title", shell::MediaKind::Image),
                       gfx::TRaise::Yes);
  if (g.ShowTitle) system.PlayMusic(system.SystemMusic(1));

  const size_t longest =
      std::max({Vocabulary(kNewGameText).size(), Vocabulary(kContinueText).size(), Vocabulary(kQuitText).size()});
  // Allows 6 pixels per character plus 16. For example, a longest text of 8 characters gives 64
  // pixels and a left edge of 128, centring the window on 320.
  const int w = 6 * static_cast<int>(longest) + 16;
  const int left = 160 - w / 2;
  if (g.ShowTitle && Fresh) FadeIn(3);

  // Without a title picture, the window sits at y 88, centred on the 240-pixel height, and is laid
  // out without the Fresh flag.
  if (g.ShowTitle)
    Window.Layout(left, 148, w, 64, Fresh);
  else
    Window.Layout(left, 88, w, 64, false);
  Window.ItemCount = 3;
  Window.DrawText(8, 8, true, 0, Vocabulary(kNewGameText));
  // Colour 3 is used for continue when no save was found; choosing it then plays the buzzer.
  Window.DrawText(8, 24, true, HasSave ? 0 : 3, Vocabulary(kContinueText));
  Window.DrawText(8, 40, true, 0, Vocabulary(kQuitText));
  Window.ShowCursor(true);
  Window.ActivateCursor(true);
  // When returning after a Leave, the cursor starts on continue.
  if (!Fresh) Window.SetCursor(1);
  FadeIn(20);
}

void TLcfTitleScene::Leave() {
  FadeOut(20);
  Lumen().Board.ClearBoard();
  Lumen().Present();
  Reset();
  Fresh = false;
}

void TLcfTitleScene::Update() {
  if (!Prepared) Prepare();
  Window.Update();
  // Nothing happens until the cursor is active and decision is pressed in this frame.
  if (!Window.CursorActive || !(Input().Pressed & ButtonDecision)) return;
  auto& system = state::GameSystem();
  switch (Window.CursorIndex) {
    case 0:  // new game
      system.PlaySystemSound(kSoundDecision);
      system.FadeOutMusic(800);
      Leave();
      // Waits 48 frames for the music fade, stops the music, then waits 16 more frames before
      // starting the game.
      for (int k = 0; k < 48; ++k) Lumen().WaitFrame();
      system.StopMusic();
      for (int k = 0; k < 16; ++k) Lumen().WaitFrame();
      // The new game starts in the field; a fresh game state teleports the
      // party to the start (which may replace the game system object).
      state::GameSystem().Scene = SceneField;
      state::State().SaveData->NewGame();
      state::GameSystem().Scene = SceneField;
      if (TLcfScene* field = scenes::Scenes().FieldScene) field->FadeIn(3);
      break;
    case 1:  // continue
      if (HasSave) {
        system.PlaySystemSound(kSoundDecision);
        Leave();
        state::GameSystem().Scene = SceneSaveLoad;
      } else {
        system.PlaySystemSound(kSoundBuzzer);
      }
      break;
    case 2:  // quit
      system.PlaySystemSound(kSoundDecision);
      system.FadeOutMusic(400);
      FadeOut(4);
      throw gfx::ELumenDrawAbort();  // closes the main window: the game ends normally
      break;
    default:
      break;
  }
}

void TLcfTitleScene::Draw() {
  if (!Prepared) return;
  auto& board = Lumen().Board;
  auto* sys = windows::WindowGlobals().SystemGraphic;
  // The background colour comes from the system graphic, or a zeroed entry when there is none.
  gfx::TPaletteEntry bg = sys ? sys->BackgroundColor() : gfx::TPaletteEntry{};
  board.FillRectColor(board.BoundsRect(), bg.Red, bg.Green, bg.Blue);
  // The picture is drawn only when logos or the title are enabled and a picture has been loaded.
  if ((shell::Shell().ShowLogos || shell::Shell().ShowTitle) && Picture.Width() > 0)
    board.DrawSheet(0, 0, Picture, Picture.BoundsRect());
  Window.Draw();
}
