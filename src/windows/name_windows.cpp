/*
 * Shows the name typed so far as six places and a grid of cells to pick from, with a hiragana page
 * and a katakana page. TLcfNameViewWindow takes a name through FullWidthName, draws one character
 * per place and puts its cursor on the next free place. TLcfNameInputWindow redraws the whole grid
 * and then its cursor on each move, since Refresh wipes the old cursor. Its Update reads repeated
 * arrow keys, wraps at the edges, steps over the empty cells of the last row and plays the cursor
 * sound only when the cursor really moves.
 */
#include "windows/name_windows.h"

#include <algorithm>

#include "platform/sjis.h"
#include "shell/globals.h"
#include "shell/multi_input.h"

namespace windows {

namespace {

// The two pages, row by row; row 8 ends with the page switch and the end command.
const char* const kHiragana[9][10] = {
    {"\x82\xa0", "\x82\xa2", "\x82\xa4", "\x82\xa6", "\x82\xa8", "\x82\xaa", "\x82\xac", "\x82\xae", "\x82\xb0",
     "\x82\xb2"},
    {"\x82\xa9", "\x82\xab", "\x82\xad", "\x82\xaf", "\x82\xb1", "\x82\xb4", "\x82\xb6", "\x82\xb8", "\x82\xba",
     "\x82\xbc"},
    {"\x82\xb3", "\x82\xb5", "\x82\xb7", "\x82\xb9", "\x82\xbb", "\x82\xbe", "\x82\xc0", "\x82\xc3", "\x82\xc5",
     "\x82\xc7"},
    {"\x82\xbd", "\x82\xbf", "\x82\xc2", "\x82\xc4", "\x82\xc6", "\x82\xce", "\x82\xd1", "\x82\xd4", "\x82\xd7",
     "\x82\xda"},
    {"\x82\xc8", "\x82\xc9", "\x82\xca", "\x82\xcb", "\x82\xcc", "\x82\xcf", "\x82\xd2", "\x82\xd5", "\x82\xd8",
     "\x82\xdb"},
    {"\x82\xcd", "\x82\xd0", "\x82\xd3", "\x82\xd6", "\x82\xd9", "\x82\x9f", "\x82\xa1", "\x82\xa3", "\x82\xa5",
     "\x82\xa7"},
    {"\x82\xdc", "\x82\xdd", "\x82\xde", "\x82\xdf", "\x82\xe0", "\x82\xc1", "\x82\xe1", "\x82\xe3", "\x82\xe5",
     "\x82\xec"},
    {"\x82\xe2", "\x82\xe4", "\x82\xe6", "\x82\xed", "\x82\xf1", "\x81\x5b", "\x81\x60", "\x81\x45", "\x81\x81",
     "\x81\x99"},
    {"\x82\xe7", "\x82\xe8", "\x82\xe9", "\x82\xea", "\x82\xeb", "\x83\x94", "\x3c\x83\x4a\x83\x69\x3e", "",
     "\x3c\x8c\x88\x92\xe8\x3e", ""},
};
const char* const kKatakana[9][10] = {
    {"\x83\x41", "\x83\x43", "\x83\x45", "\x83\x47", "\x83\x49", "\x83\x4b", "\x83\x4d", "\x83\x4f", "\x83\x51",
     "\x83\x53"},
    {"\x83\x4a", "\x83\x4c", "\x83\x4e", "\x83\x50", "\x83\x52", "\x83\x55", "\x83\x57", "\x83\x59", "\x83\x5b",
     "\x83\x5d"},
    {"\x83\x54", "\x83\x56", "\x83\x58", "\x83\x5a", "\x83\x5c", "\x83\x5f", "\x83\x61", "\x83\x64", "\x83\x66",
     "\x83\x68"},
    {"\x83\x5e", "\x83\x60", "\x83\x63", "\x83\x65", "\x83\x67", "\x83\x6f", "\x83\x72", "\x83\x75", "\x83\x78",
     "\x83\x7b"},
    {"\x83\x69", "\x83\x6a", "\x83\x6b", "\x83\x6c", "\x83\x6d", "\x83\x70", "\x83\x73", "\x83\x76", "\x83\x79",
     "\x83\x7c"},
    {"\x83\x6e", "\x83\x71", "\x83\x74", "\x83\x77", "\x83\x7a", "\x83\x40", "\x83\x42", "\x83\x44", "\x83\x46",
     "\x83\x48"},
    {"\x83\x7d", "\x83\x7e", "\x83\x80", "\x83\x81", "\x83\x82", "\x83\x62", "\x83\x83", "\x83\x85", "\x83\x87",
     "\x83\x8e"},
    {"\x83\x84", "\x83\x86", "\x83\x88", "\x83\x8f", "\x83\x93", "\x81\x5b", "\x81\x60", "\x81\x45", "\x81\x81",
     "\x81\x99"},
    {"\x83\x89", "\x83\x8a", "\x83\x8b", "\x83\x8c", "\x83\x8d", "\x83\x94", "\x3c\x82\xa9\x82\xc8\x3e", "",
     "\x3c\x8c\x88\x92\xe8\x3e", ""},
};

constexpr const char* kEmptyPlace = "\x81\x51";  // "＿"

// Columns 0 to 4 sit at 24 * column + 8 and columns 5 to 9 six pixels further right, so column 4
// is at 104 and column 5 at 134.
int CellX(int column) { return column > 4 ? 24 * column + 14 : 24 * column + 8; }

}  // namespace

std::string FullWidthName(const std::string& text) {
  size_t end = 0;
  // Takes two bytes at a time and stops at the first byte that is not a lead byte, at the twelfth
  // byte, or at a lead byte with no byte after it. For example, a name that starts with a
  // single-byte character comes back empty.
  while (end + 1 < text.size() && end < kNameBytes && platform::IsSjisLeadByte(static_cast<unsigned char>(text[end])))
    end += 2;
  return text.substr(0, end);
}

void TLcfNameViewWindow::SetName(const std::string& text) {
  NameText = FullWidthName(text);
  // Places are drawn at 48 + 16 * place, so this puts the cursor on the first free place; a name
  // of three characters gives 96, the fourth place.
  ContentLeft = 16 * static_cast<int>(NameText.size() / 2) + 48;
  Refresh();
}

void TLcfNameViewWindow::Refresh() {
  if (!IsOpen()) return;
  // The places are drawn from the window's corner; the cursor alone moves with ContentLeft.
  SkinSheet.SetTransparent(false);
  WindowSheet.DrawSheet(0, 0, SkinSheet, SkinSheet.BoundsRect());
  ContentSheet.FillIndex(ContentSheet.BoundsRect(), 0);
  for (size_t place = 0; place < kNameBytes / 2; ++place) {
    const int x = 48 + 16 * static_cast<int>(place);
    // A place shows the name's two bytes only when both exist; every other place shows the empty
    // mark.
    System().DrawText(ContentSheet, x, 8, 2 * place + 1 < NameText.size() ? NameText.substr(2 * place, 2) : kEmptyPlace,
                      0);
  }
  ContentSheet.SetTransparent(true);
  WindowSheet.DrawSheet(0, 0, ContentSheet, gfx::Bounds(0, 0, Width, Height));
  // A full name of twelve bytes has no free place, so no cursor is drawn.
  if (NameText.size() < kNameBytes) DrawCursorAt(CursorIndex, true);
}

std::string TLcfNameInputWindow::Cell(int page, int column, int row) {
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return {};
  // Page 1 reads the katakana table; any other page reads hiragana. The table's empty strings are
  // the cells the cursor skips.
  return (page == 1 ? kKatakana : kHiragana)[row][column];
}

void TLcfNameInputWindow::MoveTo(int column, int row) {
  // Refresh redraws the grid first, which removes the cursor from its old cell before it is drawn
  // at the new one.
  Refresh();  // takes the old cursor away
  CursorColumn = std::clamp(column, 0, kColumns - 1);
  CursorRow = std::clamp(row, 0, kRows - 1);
  ContentLeft = CellX(CursorColumn);
  ContentTop = 16 * CursorRow + 8;
  // The cells whose text starts with "<" are the long commands of the last row and get a 36-pixel
  // cursor; one character gets 12.
  CursorWidth = CurrentCell().rfind("<", 0) == 0 ? 36 : 12;
  // Restarting the blink shows the cursor at once on its new cell.
  BlinkCounter = 0;
  DrawCursorAt(CursorIndex, true);
}

void TLcfNameInputWindow::SetPage(int page) {
  Page = page == 1 ? 1 : 0;
  Refresh();
  DrawCursorAt(CursorIndex, true);
}

void TLcfNameInputWindow::Refresh() {
  if (!IsOpen()) return;
  // The grid is drawn from the window's corner; the cursor alone moves with
  // ContentLeft and ContentTop.
  SkinSheet.SetTransparent(false);
  WindowSheet.DrawSheet(0, 0, SkinSheet, SkinSheet.BoundsRect());
  ContentSheet.FillIndex(ContentSheet.BoundsRect(), 0);
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      const std::string cell = Cell(Page, column, row);
      if (!cell.empty()) System().DrawText(ContentSheet, CellX(column), 16 * row + 8, cell, 0);
    }
  ContentSheet.SetTransparent(true);
  WindowSheet.DrawSheet(0, 0, ContentSheet, gfx::Bounds(0, 0, Width, Height));
}

void TLcfNameInputWindow::Update() {
  TLcfWindow::Update();
  const TMultiInput* input = shell::Shell().MultiInput;
  if (!input || !IsReady() || !CursorActive) return;
  const uint16_t keys = input->Repeated;
  int column = CursorColumn, row = CursorRow;
  // Each direction wraps around the grid, so down from row 8 goes to row 0 and left from column 0
  // goes to column 9.
  if (keys & ButtonDown) row = (row + 1) % kRows;
  if (keys & ButtonUp) row = (row + kRows - 1) % kRows;
  if (keys & ButtonRight) column = (column + 1) % kColumns;
  if (keys & ButtonLeft) column = (column + kColumns - 1) % kColumns;
  // On an empty cell the cursor takes one more step the way it was going; if that cell is empty
  // too, or no sideways key was held, it steps left. In the last row, moving right from column 6
  // skips the empty column 7 and lands on 8, and moving down into column 9 lands on column 8.
  if (Cell(Page, column, row).empty()) {
    if (keys & ButtonRight) column = (column + 1) % kColumns;
    if (keys & ButtonLeft) column = (column + kColumns - 1) % kColumns;
    if (Cell(Page, column, row).empty()) column = (column + kColumns - 1) % kColumns;
  }
  // No move, so there is no sound and no redraw.
  if (column == CursorColumn && row == CursorRow) return;
  if (WindowGlobals().PlayCursorSound) WindowGlobals().PlayCursorSound();
  MoveTo(column, row);
}

}  // namespace windows
