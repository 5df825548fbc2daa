/*
 * Runs the debug screen as a scene. Update opens it on the first frame, then sends input to
 * whichever of the three windows holds the active cursor. The left list picks a group of ten
 * within a page of a hundred, the right list shows that group's switches or variables, and the
 * value window edits one variable. The mode, both positions and the right cursor live in
 * scenes::Scenes().Debug, so they outlast the scene. Leave writes the right cursor back and hands
 * control to the battle or the field.
 */
#include "scenes/debug_scene.h"

#include "gfx/lumen_draw.h"
#include "scenes/scenes.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/globals.h"
#include "state/save_data.h"
#include "state/system.h"

namespace {

constexpr int kSoundCursor = 1, kSoundDecision = 2, kSoundCancel = 3;
using windows::TDebugMode;

gfx::TLumenDraw& Lumen() { return *shell::Shell().LumenDraw; }

}  // namespace

// Clears the global pointer only while it still refers to this object, so a destroyed scene is not
// reached through it.
TLcfDebugScene::~TLcfDebugScene() {
  if (scenes::Scenes().DebugScene == this) scenes::Scenes().DebugScene = nullptr;
}

// Returns a reference, so callers can assign to or add to the position of the mode in force; mode
// 0 means switches and any other value means variables.
int& TLcfDebugScene::Position() {
  scenes::TDebugPlace& place = scenes::Scenes().Debug;
  return place.DebugMode == 0 ? place.SwitchPosition : place.VariablePosition;
}

void TLcfDebugScene::Reset() {
  TLcfScene::Reset();
  Opened = false;
  LeftWindow.Hide();
  RightWindow.Hide();
  ValueWindow.Hide();
}

void TLcfDebugScene::RefreshLists() {
  const TDebugMode mode = scenes::Scenes().Debug.DebugMode == 0 ? TDebugMode::Switches : TDebugMode::Variables;
  LeftWindow.Mode = RightWindow.Mode = mode;
  LeftWindow.Position = RightWindow.Position = Position();
  LeftWindow.Refresh();
  RightWindow.Refresh();
}

void TLcfDebugScene::Open() {
  Opened = true;
  scenes::TDebugPlace& place = scenes::Scenes().Debug;
  // Stored positions may be negative; they are raised to zero before Position() % 10 picks the
  // cursor row.
  place.SwitchPosition = std::max(place.SwitchPosition, 0);
  place.VariablePosition = std::max(place.VariablePosition, 0);
  LeftWindow.Layout(0, 32, 96, 176, false);
  LeftWindow.ActivateCursor(true);
  LeftWindow.SetCursor(Position() % 10);
  RightWindow.Layout(96, 32, 224, 176, false);
  RightWindow.ItemCount = 10;
  RightWindow.SetCursor(place.RightCursor);
  RefreshLists();
  LeftWindow.ActivateCursor(true);
}

void TLcfDebugScene::Leave() {
  scenes::Scenes().Debug.RightCursor = RightWindow.CursorIndex;
  Reset();
  // Remaining enemies mean the screen was opened from a battle, so control goes back there.
  state::GameSystem().Scene = state::State().Enemies.empty() ? SceneField : SceneBattle;
  state::Links().RefreshMapEvents();
}

void TLcfDebugScene::Update() {
  if (!Opened) Open();
  LeftWindow.Update();
  RightWindow.Update();
  ValueWindow.Update();
  const TMultiInput* input = shell::Shell().MultiInput;
  // Without an input device, no button counts as pressed or repeated.
  const uint16_t pressed = input ? input->Pressed : 0, repeated = input ? input->Repeated : 0;
  auto& system = state::GameSystem();
  scenes::TDebugPlace& place = scenes::Scenes().Debug;

  if (LeftWindow.CursorActive) {
    // The left window moved its own cursor during its Update. The position keeps its page and tens
    // and takes the new row as its last digit: position 23 with row 7 becomes 27.
    if (LeftWindow.CursorIndex != Position() % 10) {
      Position() = (Position() / 10) * 10 + LeftWindow.CursorIndex;
      RefreshLists();
    }
    const bool switches = place.DebugMode == 0;
    const int count = windows::DebugCount(switches ? TDebugMode::Switches : TDebugMode::Variables);
    // Index of the last page, at 100 entries per page. For example, 250 switches give 249 / 100 =
    // 2, so the pages are 0 to 2. An empty list still has page 0.
    const int lastPage = count > 0 ? (count - 1) / 100 : 0;
    if (repeated & ButtonRight) {
      system.PlaySystemSound(kSoundCursor);
      if (Position() / 10 < lastPage) {
        Position() += 10;
      } else if (switches) {
        place.DebugMode = 1;
        place.VariablePosition = LeftWindow.CursorIndex;
      } else {
        place.DebugMode = 0;
        place.SwitchPosition = LeftWindow.CursorIndex;
      }
      RefreshLists();
      LeftWindow.ActivateCursor(true);
    }
    if (repeated & ButtonLeft) {
      system.PlaySystemSound(kSoundCursor);
      if (Position() / 10 > 0) {
        Position() -= 10;
      } else if (switches) {
        const int variables = windows::DebugCount(TDebugMode::Variables);
        place.DebugMode = 1;
        place.VariablePosition = (variables > 0 ? (variables - 1) / 100 : 0) * 10 + LeftWindow.CursorIndex;
      } else {
        const int switchCount = windows::DebugCount(TDebugMode::Switches);
        place.DebugMode = 0;
        place.SwitchPosition = (switchCount > 0 ? (switchCount - 1) / 100 : 0) * 10 + LeftWindow.CursorIndex;
      }
      RefreshLists();
      LeftWindow.ActivateCursor(true);
    }
    if (pressed & ButtonDecision) {
      system.PlaySystemSound(kSoundDecision);
      LeftWindow.ActivateCursor(false);
      RightWindow.ActivateCursor(true);
    } else if (pressed & ButtonCancel) {
      system.PlaySystemSound(kSoundCancel);
      Leave();
    }
  } else if (RightWindow.CursorActive) {
    if (pressed & ButtonDecision) {
      // Each position is a group of ten, and ids start at 1, so position 23 with row 4 gives id
      // 235. A row past the end of the list makes no sound and changes nothing.
      const int id = Position() * 10 + RightWindow.CursorIndex + 1;
      if (place.DebugMode == 0 && id <= windows::DebugCount(TDebugMode::Switches)) {
        system.PlaySystemSound(kSoundDecision);
        // Toggles the switch between 0 and 1.
        system.SetSwitch(id, system.Switch(id) ? 0 : 1);
        RefreshLists();
        RightWindow.ActivateCursor(true);
      } else if (place.DebugMode == 1 && id <= windows::DebugCount(TDebugMode::Variables)) {
        system.PlaySystemSound(kSoundDecision);
        RightWindow.ActivateCursor(false);
        // The edit starts from the variable's current value.
        ValueWindow.Value = system.Variable(id);
        ValueWindow.Open();
      }
    } else if (pressed & ButtonCancel) {
      system.PlaySystemSound(kSoundCancel);
      LeftWindow.ActivateCursor(true);
      // Returns to the left list; the right window keeps its row but hides its cursor.
      RightWindow.ShowCursor(false);
    }
  } else if (ValueWindow.CursorActive) {
    if (pressed & ButtonDecision) {
      system.PlaySystemSound(kSoundDecision);
      ValueWindow.Hide();
      // This is the same id as when the window opened, because the mode and the right row do not
      // change while the window is open.
      system.SetVariable(place.VariablePosition * 10 + RightWindow.CursorIndex + 1, ValueWindow.Value);
      RefreshLists();
      RightWindow.ActivateCursor(true);
    } else if (pressed & ButtonCancel) {
      system.PlaySystemSound(kSoundCancel);
      ValueWindow.Hide();
      RightWindow.ActivateCursor(true);
    }
  }
}

void TLcfDebugScene::Draw() {
  if (!Opened) return;
  auto& board = Lumen().Board;
  const gamegfx::TLcfSystemGraphic* sys = windows::WindowGlobals().SystemGraphic;
  // Without a system graphic, the screen is filled with a default-constructed colour.
  const gfx::TPaletteEntry bg = sys ? sys->BackgroundColor() : gfx::TPaletteEntry{};
  board.FillRectColor(gfx::TRect{0, 0, 320, 240}, bg.Red, bg.Green, bg.Blue);
  LeftWindow.DrawOn(board);
  RightWindow.DrawOn(board);
  ValueWindow.DrawOn(board);
}
