/*
 * Shows fifteen save slots three at a time and either writes the game to the chosen slot or loads
 * one back. The caller sets SaveMode and FromMenu; the first Update after Reset then calls Open,
 * which fills every slot window and picks the starting slot. Each later frame advances a 64-pixel
 * slide, moves the cursor once no slide runs, and hands decision to SaveToSlot or LoadSlot. Draw
 * places each window from TopSlot and ScrollOffset, which together hold the whole scroll state.
 */
#include "scenes/save_scene.h"

#include <algorithm>

#include "data/database.h"
#include "gfx/lumen_draw.h"
#include "platform/ini_file.h"
#include "platform/sjis.h"
#include "scenes/scenes.h"
#include "shell/file_lookup.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/globals.h"
#include "state/save_data.h"
#include "state/system.h"

namespace {

constexpr int kSaveHelp = 146, kLoadHelp = 147;
constexpr int kSoundCursor = 1, kSoundDecision = 2, kSoundCancel = 3, kSoundBuzzer = 4;

gfx::TLumenDraw& Lumen() { return *shell::Shell().LumenDraw; }

uint16_t Pressed() { return shell::Shell().MultiInput ? shell::Shell().MultiInput->Pressed : 0; }
uint16_t Repeated() { return shell::Shell().MultiInput ? shell::Shell().MultiInput->Repeated : 0; }

std::string Vocabulary(int chunk) {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  return db ? db->Vocabulary.Text(chunk) : std::string();
}

/// The game's title for the caption of an error box.
std::string GameTitleUtf8() {
  const std::string ini = shell::FindFileNoCase(shell::Shell().GameFolder, "StoryRun.ini");
  return platform::SjisToUtf8Lossy(platform::TIniFile::Load(ini).ReadString("StoryRun", "GameTitle", "Untitled"));
}

}  // namespace

namespace scenes {
// Out-of-range slots fall back to 1: 0 and 16 both give 1, while 7 stays 7.
int ClampSaveSlot(int slot) { return slot >= 1 && slot <= TLcfSaveFileScene::kSlots ? slot : 1; }
}  // namespace scenes

void TLcfSaveFileScene::Reset() {
  TLcfScene::Reset();
  Opened = SaveMode = FromMenu = false;
  HelpWindow.Hide();
  for (auto& w : SlotWindows) w.Hide();
  TopSlot = Selected = 1;
  FrameCount = ScrollOffset = 0;
}

void TLcfSaveFileScene::Open() {
  Lumen().Board.ClearBoard();
  Lumen().Present();
  Opened = true;
  HelpWindow.LayoutAndRefresh(0, 0, 320, 32, false);
  HelpWindow.SetHelp(Vocabulary(SaveMode ? kSaveHelp : kLoadHelp));
  const auto mode = SaveMode ? windows::TSaveScreenMode::Save : windows::TSaveScreenMode::Load;
  for (int n = 1; n <= kSlots; ++n) Slot(n).Fill(n, mode);

  if (SaveMode) {
    Selected = scenes::ClampSaveSlot(state::GameSystem().LastSaveSlot);
  } else {
    // The newest save; slot 1 when there is none.
    Selected = 1;
    // The strict > keeps the lowest-numbered slot on a tie, and never picks a slot whose SavedAt
    // is 0 or less.
    double newest = 0;
    for (int n = 1; n <= kSlots; ++n)
      if (Slot(n).SavedAt > newest) newest = Slot(n).SavedAt, Selected = n;
  }
  // Puts the selected slot in the bottom shown row where it can. Selected 7 gives TopSlot 5 (slots
  // 5–7 shown); 1 gives 1, and 15 gives 13.
  TopSlot = std::clamp(Selected - 2, 1, kSlots - 2);
  Slot(Selected).ActivateCursor(true);
  FrameCount = 0;
  FadeIn(20);
}

void TLcfSaveFileScene::Close() {
  FadeOut(20);
  Lumen().Board.ClearBoard();
  Lumen().Present();
  Opened = false;
  HelpWindow.Hide();
  FrameCount = ScrollOffset = 0;
}

void TLcfSaveFileScene::SaveToSlot() {
  auto& system = state::GameSystem();
  system.PlaySystemSound(kSoundDecision);
  // Both values are changed before Save is called and put back if it throws, so a failed save
  // leaves them as they were.
  const int32_t oldSlot = system.LastSaveSlot, oldCount = system.SaveCount;
  system.LastSaveSlot = Selected;
  system.SaveCount += 1;
  try {
    state::State().SaveData->Save(Selected);
  } catch (const std::exception& e) {
    // The save did not happen: the player sees why and stays here with the
    // game as it was; the slot's old file is untouched.
    system.LastSaveSlot = oldSlot;
    system.SaveCount = oldCount;
    LastSaveError = e.what();
    Lumen().ShowError(e, GameTitleUtf8());
    if (TMultiInput* input = shell::Shell().MultiInput) input->ClearInput();
    return;
  }
  LastSaveError.clear();
  Close();
  state::GameSystem().Scene = FromMenu ? SceneMenu : SceneField;
}

void TLcfSaveFileScene::LoadSlot() {
  auto& system = state::GameSystem();
  if (!(Slot(Selected).SavedAt > 0)) {
    system.PlaySystemSound(kSoundBuzzer);
    return;
  }
  system.PlaySystemSound(kSoundDecision);
  system.FadeOutMusic(800);
  Close();
  // After the music fade starts and the screen closes, 48 frames pass before the music stops, then
  // 16 more before loading.
  for (int k = 0; k < 48; ++k) Lumen().WaitFrame();
  state::GameSystem().StopMusic();
  for (int k = 0; k < 16; ++k) Lumen().WaitFrame();
  // Copied first because Reset sets Selected back to 1.
  const int slot = Selected;
  Reset();
  // A damaged file raises and ends the game with its message.
  state::State().SaveData->Load(slot);
  TLcfgSystem& loaded = state::GameSystem();
  loaded.Scene = SceneField;
  data::TLcfMusic music;
  music.Assign(loaded.CurrentMusic);
  music.FadeIn = 0;
  loaded.PlayMusic(music, TMusicForce::Yes);
  state::Links().RefreshMapEvents();
  if (TLcfScene* field = scenes::Scenes().FieldScene) field->FadeIn(3);
}

void TLcfSaveFileScene::Update() {
  if (!Opened) Open();
  HelpWindow.Update();
  for (auto& w : SlotWindows) w.Update();
  ++FrameCount;
  // Moves the slide 8 pixels toward 0 per frame, so a ±64 slide ends after 8 frames; cursor keys
  // are read only once it is 0.
  ScrollOffset = ScrollOffset > 0 ? std::max(ScrollOffset - 8, 0) : std::min(ScrollOffset + 8, 0);

  auto& system = state::GameSystem();
  if (ScrollOffset == 0) {
    if ((Repeated() & ButtonDown) && Selected < kSlots) {
      system.PlaySystemSound(kSoundCursor);
      Slot(Selected).ShowCursor(false);
      ++Selected;
      Slot(Selected).ActivateCursor(true);
      // Scrolls once the cursor passes the third shown row. With TopSlot 1, moving Selected from 3
      // to 4 gives 4−3 ≥ 1, so TopSlot becomes 2 and the offset −64. Draw then puts slot 4 at
      // (4−2)·64+40+64 = 232, where it already was, and the slide carries it up.
      if (Selected - 3 >= TopSlot) {
        ++TopSlot;
        ScrollOffset = -64;
      }
    } else if ((Repeated() & ButtonUp) && Selected > 1) {
      system.PlaySystemSound(kSoundCursor);
      Slot(Selected).ShowCursor(false);
      --Selected;
      Slot(Selected).ActivateCursor(true);
      if (Selected < TopSlot) {
        --TopSlot;
        ScrollOffset = 64;
      }
    }
  }

  if (Pressed() & ButtonDecision) {
    if (SaveMode)
      SaveToSlot();
    else
      LoadSlot();
    return;
  }
  if (Pressed() & ButtonCancel) {
    system.PlaySystemSound(kSoundCancel);
    // Read before Reset clears them; cancelling a load always goes back to the title.
    const bool saving = SaveMode, fromMenu = FromMenu;
    Close();
    Reset();
    state::GameSystem().Scene = saving ? (fromMenu ? SceneMenu : SceneField) : SceneTitle;
  }
}

void TLcfSaveFileScene::Draw() {
  if (!Opened) return;
  auto& board = Lumen().Board;
  for (int n = 1; n <= kSlots; ++n) {
    windows::TLcfSaveFileWindow& w = Slot(n);
    w.X = 0;
    // Row 0 starts at y 40 under the help window. A window is drawn while any part of its 64 rows
    // falls within y 0 to 240.
    w.Y = (n - TopSlot) * 64 + 40 - ScrollOffset;
    if (w.Y > -64 && w.Y < 240) w.DrawOn(board);
  }
  HelpWindow.DrawOn(board);
  const gamegfx::TLcfSystemGraphic* sys = windows::WindowGlobals().SystemGraphic;
  const gfx::TPaletteEntry bg = sys ? sys->BackgroundColor() : gfx::TPaletteEntry{};
  // Filled after the slots so these background bands cover any window sliding through them.
  board.FillRectColor(gfx::TRect{0, 32, 320, 40}, bg.Red, bg.Green, bg.Blue);
  board.FillRectColor(gfx::TRect{0, 232, 320, 240}, bg.Red, bg.Green, bg.Blue);
  // The scroll arrows blink, shown for 20 frames and hidden for 20. Up appears when slots lie
  // above TopSlot; down appears when more than three slots remain from it.
  if ((FrameCount / 20) % 2 == 0 && windows::WindowGlobals().SystemGraphic) {
    gamegfx::TLcfSystemGraphic& s = *windows::WindowGlobals().SystemGraphic;
    if (TopSlot > 1) s.DrawScrollUp(board, 152, 32);
    if (TopSlot < kSlots - 2) s.DrawScrollDown(board, 152, 232);
  }
}
