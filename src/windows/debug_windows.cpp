/*
 * Draws the test-play debug screen's windows from the database's switch and variable names and the
 * game system's current values. The left window lists ten ID ranges of a page, and the right
 * window lists the ten IDs of one group. The value window edits a signed six-digit number through
 * its text form: each up or down press rewrites one character of DebugValueText and parses the
 * text back into Value. Without a database the counts are 0, and without save data switches show
 * as off and variables as 0.
 */
#include "windows/debug_windows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/database.h"
#include "gfx/lumen_draw.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/globals.h"
#include "state/save_data.h"
#include "state/system.h"

namespace windows {

namespace {

std::string NameOf(TDebugMode mode, int id) {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  if (!db) return {};
  if (mode == TDebugMode::Switches) {
    const data::TLcfSwitchItem* s = db->Switch.Find(id);
    return s ? s->Name : std::string();
  }
  const data::TLcfVariableItem* v = db->Variable.Find(id);
  return v ? v->Name : std::string();
}

bool HasState() { return state::State().SaveData != nullptr; }

}  // namespace

int DebugCount(TDebugMode mode) {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  if (!db) return 0;
  return mode == TDebugMode::Switches ? db->Switch.Count() : db->Variable.Count();
}

void TLcfDebugLeftWindow::Refresh() {
  TLcfWindow::Refresh();
  for (int i = 0; i < 10; ++i) {
    // Position counts groups, so Position / 10 is the page. For example, Position 23 is page 2,
    // and row i starts at a = 200 + 10i; row 0 reads 0201-0210.
    const int a = (Position / 10) * 100 + 10 * i;
    char range[32];
    std::snprintf(range, sizeof range, "%.4d-%.4d", a + 1, a + 10);
    const std::string text = std::string(Mode == TDebugMode::Switches ? "S" : "V") + "\x01[\x01" + range + "\x01]";
    DrawText(8, 16 * i + 8, true, 0, text);
  }
}

void TLcfDebugRightWindow::Refresh() {
  TLcfWindow::Refresh();
  const int count = DebugCount(Mode);
  for (int i = 0; i < 10; ++i) {
    const int y = 16 * i + 8;
    const int id = Position * 10 + i + 1;
    // IDs past the database's count are skipped, so the last group may show fewer than ten rows.
    if (id > count) continue;
    char label[64];
    std::snprintf(label, sizeof label, "%.4d:", id);
    DrawText(8, y, true, 0, label + NameOf(Mode, id));
    if (Mode == TDebugMode::Switches) {
      const bool on = HasState() && state::GameSystem().Switch(id) == 1;
      DrawText(180, y, true, 0, on ? "[ ON ]" : "[\x01OFF\x01]");
    } else {
      char value[32];
      std::snprintf(value, sizeof value, "%8d", HasState() ? static_cast<int>(state::GameSystem().Variable(id)) : 0);
      DrawText(168, y, true, 0, value);
    }
  }
}

std::string DebugValueText(int32_t value) {
  // Clamping keeps the text at exactly seven characters, which the cell indices in Update and
  // DrawOn rely on. For example, 1234567 gives "+999999" and -42 gives "-000042".
  const int32_t clamped = std::clamp(value, -TLcfDebugValueWindow::kLimit, TLcfDebugValueWindow::kLimit);
  char text[16];
  std::snprintf(text, sizeof text, "%c%.6d", clamped < 0 ? '-' : '+', std::abs(clamped));
  return text;
}

void TLcfDebugValueWindow::Open() {
  Layout(120, 104, 94, 32, false);
  Columns = 7;
  ItemCount = kCells;
  ColumnWidth = 12;
  CursorWidth = 6;
  CursorIndex = kCells - 1;
  ActivateCursor(true);
  Refresh();
}

void TLcfDebugValueWindow::Refresh() { TLcfWindow::Refresh(); }

void TLcfDebugValueWindow::Update() {
  // Left and right move among the cells without wrapping, with the cursor
  // sound of every list; up and down are the value's.
  const TMultiInput* input = shell::Shell().MultiInput;
  if (input && IsReady() && CursorActive) {
    const int old = CursorIndex;
    if (input->Repeated & ButtonRight) CursorIndex = std::min(CursorIndex + 1, kCells - 1);
    if (input->Repeated & ButtonLeft) CursorIndex = std::max(CursorIndex - 1, 0);
    if (CursorIndex != old && WindowGlobals().PlayCursorSound) WindowGlobals().PlayCursorSound();
  }
  // Left and right are handled even before this check, but the counters advance and the value
  // changes only while the window is open.
  if (!IsOpen()) return;
  FrameCounter += 1;
  BlinkCounter += 1;
  if (!input || !CursorActive) return;
  const bool up = input->Repeated & ButtonUp, down = input->Repeated & ButtonDown;
  if (!up && !down) return;
  std::string text = DebugValueText(Value);
  if (CursorIndex == 0) {
    text[0] = text[0] == '-' ? '+' : '-';
  } else {
    // Each digit turns on its own, without carrying. For example, with the cursor on the last
    // digit of +000019, up gives +000010. Six digits keep the parsed value within ±999999. Cell 0
    // only flips the sign, and "-000000" parses to 0.
    const int d = text[size_t(CursorIndex)] - '0';
    text[size_t(CursorIndex)] = static_cast<char>('0' + (down ? (d + 9) % 10 : (d + 1) % 10));
  }
  if (WindowGlobals().PlayCursorSound) WindowGlobals().PlayCursorSound();
  Value = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

void TLcfDebugValueWindow::Draw() {
  if (gfx::TLumenDraw* draw = shell::Shell().LumenDraw) DrawOn(draw->Board);
}

void TLcfDebugValueWindow::DrawOn(gfx::TLumenBoard& board) {
  if (!IsOpen()) return;
  TLcfWindow::Refresh();
  // The content is cleared on every draw, so the seven cells and the cursor are always redrawn
  // from Value.
  ContentSheet.FillIndex(ContentSheet.BoundsRect(), 0);
  const std::string text = DebugValueText(Value);
  DrawCursorAt(CursorIndex, true);
  for (int i = 0; i < kCells; ++i) DrawText(8 + 12 * i, 8, true, 0, text.substr(size_t(i), 1));
  TLcfWindow::DrawOn(board);
}

}  // namespace windows
