/*
 * Builds the base window out of three sheets. Layout sizes them and paints the framed background
 * from the system graphic: WindowSheet is what reaches the screen, SkinSheet keeps the empty
 * background, and ContentSheet holds item rows in a ring of VisibleRows + 1 slots. Refresh and
 * DrawItem fill ContentSheet, and DrawCursorAt copies one item's background, cursor and content
 * into WindowSheet. While a one-row scroll runs, ComposeScrolled rebuilds WindowSheet line by
 * line. Update steps the open and close animations, reads the arrow keys through MoveCursor,
 * blinks the cursor and eases ScrollOffset toward zero. DrawOn stretches WindowSheet onto a board
 * for the animation and adds the scroll arrows.
 */
#include "windows/window.h"

#include <algorithm>
#include <stdexcept>

#include "gfx/lumen_draw.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "windows/actor_questions.h"

namespace windows {

namespace {

// A function-local static created on first use; ResetWindowGlobals replaces its contents with a
// default-built TWindowGlobals.
TWindowGlobals& Globals() {
  static TWindowGlobals g;
  return g;
}

// Rounds toward negative infinity for positive b, unlike the / operator: FloorDiv(-1, 16) = -((1 +
// 15) / 16) = -1, where -1 / 16 is 0. ComposeScrolled relies on this for negative scroll offsets.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

TWindowGlobals& WindowGlobals() { return Globals(); }

void ResetWindowGlobals() { Globals() = TWindowGlobals{}; }

// With no actors installed, the answers come from a default-built TActorQuestions that lives until
// the program ends.
const TActorQuestions& Actors() {
  static const TActorQuestions neutral;
  return Globals().Actors ? *Globals().Actors : neutral;
}

TLcfWindow::TLcfWindow() { Columns = 1; }

TLcfWindow::~TLcfWindow() = default;

// Every drawing path goes through here, so nothing can be drawn before the system graphic is
// installed in the globals.
gamegfx::TLcfSystemGraphic& TLcfWindow::System() const {
  gamegfx::TLcfSystemGraphic* s = WindowGlobals().SystemGraphic;
  if (!s) throw std::logic_error("windows need the game's system graphic");
  return *s;
}

// Columns advance by ColumnWidth and rows by RowHeight counted from TopRow. The rectangle starts 4
// pixels left of ContentLeft and is 8 pixels wider than CursorWidth. Example: Columns 2,
// ColumnWidth 160 (CursorWidth 144), index 3, TopRow 0 gives left 160 + 8 - 4 = 164, top 16 + 8 =
// 24, right 164 + 152 = 316 and bottom 40.
gfx::TRect TLcfWindow::ItemRect(int index) const {
  const int left = (index % Columns) * ColumnWidth + ContentLeft - 4;
  const int top = (RowOf(index) - TopRow) * RowHeight + ContentTop;
  return gfx::TRect{left, top, left + CursorWidth + 8, top + CursorHeight};
}

// The row wraps modulo VisibleRows + 1, so each item row keeps one slot in ContentSheet whatever
// TopRow is. With VisibleRows 4, row 5 reuses slot 0, so ScrollDown can draw the incoming row into
// the slot that has just left the view.
gfx::TRect TLcfWindow::ContentRect(int index) const {
  const int left = (index % Columns) * ColumnWidth + ContentLeft - 4;
  const int top = (RowOf(index) % (VisibleRows + 1)) * RowHeight + ContentTop;
  return gfx::TRect{left, top, left + CursorWidth + 8, top + CursorHeight};
}

void TLcfWindow::DrawItem(int, int, int) {}

// Layout resets the cursor, the scroll and the counters. ItemCount defaults to VisibleRows until a
// subclass sets it. Height 240 gives VisibleRows (240 - 16) / 16 = 14.
void TLcfWindow::Layout(int x, int y, int width, int height, bool animate) {
  Columns = std::max(Columns, 1);
  X = x;
  Y = y;
  Width = std::max(width, 0);
  Height = std::max(height, 0);
  ColumnWidth = Width / Columns;
  RowHeight = 16;
  VisibleRows = std::max((Height - 16) / 16, 0);
  ContentLeft = ContentTop = 8;
  CursorWidth = ColumnWidth - 16;
  CursorHeight = 16;
  ItemCount = VisibleRows;
  CursorIndex = TopRow = ScrollOffset = 0;
  CursorVisible = CursorActive = 0;
  BlinkCounter = FrameCounter = 0;

  WindowSheet.SetSize(Width, Height);
  SkinSheet.SetSize(Width, Height);
  ContentSheet.SetSize(Width, Height + RowHeight);

  gamegfx::TLcfSystemGraphic& sys = System();
  const gfx::TPalette& palette = sys.SystemSheet().Palette();
  // The system sheet's 256 palette entries are copied before the background is drawn, so that the
  // colour indices in WindowSheet mean the same colours.
  for (int i = 0; i < 256; ++i)
    WindowSheet.SetPaletteEntry(i, palette[size_t(i)].Red, palette[size_t(i)].Green, palette[size_t(i)].Blue);
  WindowSheet.RebuildPalette();
  sys.DrawWindowBackground(WindowSheet, 0, 0, Width, Height);
  // Keeps the empty framed background; each later redraw starts by copying it back over
  // WindowSheet.
  SkinSheet = WindowSheet;

  ContentSheet.ClearSheet();
  ContentSheet.SetTransparent(true);

  // With animate set, Update raises OpenStep from 1 to 8 over seven frames; without it the window
  // opens at once.
  OpenStep = animate ? 1 : 8;
  // Set up again in the frame it was closed in: the close is cancelled.
  if (CloseStep == 1) CloseStep = 0;
}

void TLcfWindow::LayoutAndRefresh(int x, int y, int width, int height, bool animate) {
  Layout(x, y, width, height, animate);
  Refresh();
}

// Slots past ItemCount are still copied from the cleared content, so items left over from a longer
// list are erased. Each slot is copied unlit.
void TLcfWindow::Refresh() {
  if (!IsOpen()) return;
  SkinSheet.SetTransparent(false);
  WindowSheet.DrawSheet(0, 0, SkinSheet, SkinSheet.BoundsRect());
  ContentSheet.FillIndex(ContentSheet.BoundsRect(), 0);
  for (int k = 0; k < VisibleRows * Columns; ++k) {
    const int i = k + TopRow * Columns;
    const gfx::TRect r = ContentRect(i);
    if (i < ItemCount) DrawItem(r.Left + 4, r.Top, i);
    DrawCursorAt(i, false);
  }
}

// Order matters here. Copying the background first erases any earlier cursor, the cursor comes
// next, and the transparent content goes on top so the text stays above the cursor. An active
// cursor switches frame every 10 BlinkCounter ticks; a cursor that is shown but inactive stays on
// frame 1.
void TLcfWindow::DrawCursorAt(int index, bool lit) {
  if (!IsOpen()) return;
  const gfx::TRect r = ItemRect(index);
  SkinSheet.SetTransparent(false);
  WindowSheet.DrawSheet(r.Left, r.Top, SkinSheet, r);
  if (CursorVisible && lit) {
    const int frame = CursorActive ? (BlinkCounter / 10) % 2 : 1;
    System().DrawCursor(WindowSheet, r, frame);
  }
  ContentSheet.SetTransparent(true);
  WindowSheet.DrawSheet(r.Left, r.Top, ContentSheet, ContentRect(index));
}

// Clamps the index to 0 … ItemCount - 1 (to 0 on an empty list). It then scrolls just far enough
// to show the row, and the jump is redrawn at once through SetTopRow with no slide.
void TLcfWindow::SetCursor(int index) {
  DrawCursorAt(CursorIndex, false);
  CursorIndex = std::max(index >= ItemCount ? ItemCount - 1 : index, 0);
  const int row = RowOf(CursorIndex);
  if (row < TopRow)
    SetTopRow(row);
  else if (row >= TopRow + VisibleRows)
    SetTopRow(row - VisibleRows + 1);
}

void TLcfWindow::SetTopRow(int row) {
  TopRow = std::max(row, 0);
  Refresh();
}

// Hiding the cursor also makes it inactive, and ActivateCursor(true) also shows it. Both restart
// the blink.
void TLcfWindow::ShowCursor(bool on) {
  CursorVisible = on;
  if (!on) CursorActive = 0;
  BlinkCounter = 0;
  DrawCursorAt(CursorIndex, true);
}

void TLcfWindow::ActivateCursor(bool on) {
  CursorActive = on;
  if (on) CursorVisible = 1;
  BlinkCounter = 0;
  DrawCursorAt(CursorIndex, true);
}

// Draws the row that enters below the view into its ring slot before TopRow advances. The negative
// offset then keeps the old picture in place until Update slides it up by 4 pixels a frame.
void TLcfWindow::ScrollDown() {
  for (int c = 0; c < Columns; ++c) {
    const int i = c + (TopRow + VisibleRows) * Columns;
    const gfx::TRect r = ContentRect(i);
    ContentSheet.FillIndex(r, 0);
    if (i < ItemCount) DrawItem(r.Left + 4, r.Top, i);
  }
  TopRow += 1;
  ScrollOffset = -RowHeight;
}

void TLcfWindow::ScrollUp() {
  if (TopRow <= 0) return;
  for (int c = 0; c < Columns; ++c) {
    const int i = c + (TopRow - 1) * Columns;
    const gfx::TRect r = ContentRect(i);
    ContentSheet.FillIndex(r, 0);
    if (i < ItemCount) DrawItem(r.Left + 4, r.Top, i);
  }
  TopRow -= 1;
  ScrollOffset = RowHeight;
}

// With one column and a list longer than the view, up and down stop at the ends; otherwise they
// wrap. Example: ItemCount 3, index 2, down gives (2 + 1) % 3 = 0.
void TLcfWindow::MoveCursor() {
  // An empty list has nothing to select.
  if (ItemCount <= 0) return;
  TMultiInput* input = shell::Shell().MultiInput;
  if (!input) return;
  const uint16_t keys = input->Repeated;
  int index = CursorIndex;
  if (Columns == 1) {
    if (VisibleRows < ItemCount) {
      if (keys & ButtonDown) index = std::min(ItemCount - 1, index + 1);
      if (keys & ButtonUp) index = std::max(0, index - 1);
    } else {
      if (keys & ButtonDown) index = (index + 1) % ItemCount;
      if (keys & ButtonUp) index = (index + ItemCount - 1) % ItemCount;
    }
  } else {
    // In a grid, down moves one row, clamped to the last item. It is taken only when the cursor is
    // above the last row or when rows remain below the view.
    if ((keys & ButtonDown) && (index < ItemCount - Columns || (TopRow + VisibleRows) * Columns < ItemCount))
      index = std::min(ItemCount - 1, index + Columns);
    if ((keys & ButtonUp) && index >= Columns) index -= Columns;
    if (keys & ButtonRight) index = std::min(ItemCount - 1, index + 1);
    if (keys & ButtonLeft) index = std::max(0, index - 1);
  }
  // A cursor that leaves the view starts a one-row animated scroll rather than the instant jump
  // that SetCursor makes.
  CursorIndex = std::max(index, 0);
  const int row = RowOf(CursorIndex);
  if (row < TopRow)
    ScrollUp();
  else if (row >= TopRow + VisibleRows)
    ScrollDown();
}

// Trace after ScrollDown with ScrollOffset -12: for t = 0, u = -12, FloorDiv gives -1 and offset
// 4, so 12 lines are copied from row TopRow - 1 starting 4 pixels into it. The next lines come
// from row TopRow, and so on.
void TLcfWindow::ComposeScrolled() {
  if (!IsOpen()) return;
  SkinSheet.SetTransparent(false);
  WindowSheet.DrawSheet(0, 0, SkinSheet, SkinSheet.BoundsRect());
  ContentSheet.SetTransparent(true);
  // Unroll the ring: content-area line t shows item row TopRow + (t + ScrollOffset) div h.
  const int h = RowHeight, ring = VisibleRows + 1;
  const int lines = h * VisibleRows;
  int t = 0;
  while (t < lines) {
    const int u = t + ScrollOffset;
    const int itemRow = TopRow + FloorDiv(u, h);
    const int offset = u - FloorDiv(u, h) * h;
    const int run = std::min(h - offset, lines - t);
    // Line positions above the first item row are left as the bare background.
    if (itemRow >= 0) {
      const int srcY = ContentTop + (itemRow % ring) * h + offset;
      WindowSheet.DrawSheet(0, ContentTop + t, ContentSheet, gfx::Bounds(0, srcY, Width, run));
    }
    t += run;
  }
}

// Freeing the pixels makes IsOpen false at once, with no closing animation.
void TLcfWindow::Hide() {
  ShowCursor(false);
  OpenStep = 0;
  CloseStep = 0;
  WindowSheet.FreePixels();
  SkinSheet.FreePixels();
  ContentSheet.FreePixels();
}

// The unlit Refresh takes the cursor out of the picture that shrinks during the close.
void TLcfWindow::Close() {
  if (!IsOpen()) return;
  Refresh();
  ShowCursor(false);
  OpenStep = 0;
  CloseStep = 1;
}

// Closing takes precedence over opening. After Close sets CloseStep to 1, seven Updates raise it
// to 8. The window is then hidden, unless a Layout since then has set OpenStep, and CloseStep
// returns to 0.
void TLcfWindow::Update() {
  FrameCounter += 1;
  if (CloseStep >= 1 && CloseStep <= 8)
    CloseStep += 1;
  else if (OpenStep >= 1 && OpenStep <= 7)
    OpenStep += 1;
  if (CloseStep == 8) {
    if (OpenStep == 0) Hide();
    CloseStep = 0;
  }
  // Keys and blinking are handled only while the window is fully open, not closing, and showing
  // its cursor.
  if (!IsReady() || !CursorVisible) return;
  if (ScrollOffset == 0) {
    if (CursorActive) {
      const int old = CursorIndex;
      MoveCursor();
      if (CursorIndex != old) {
        if (WindowGlobals().PlayCursorSound) WindowGlobals().PlayCursorSound();
        DrawCursorAt(old, false);
        BlinkCounter = 0;
      }
    }
    if (BlinkCounter % 10 == 0) DrawCursorAt(CursorIndex, true);
    BlinkCounter += 1;
  }
  // The offset moves 4 pixels toward zero each frame, so ±16 takes four frames. At zero the final
  // picture is composed, and the cursor is drawn unlit with BlinkCounter 0, so the next Update
  // lights it again.
  if (ScrollOffset != 0) {
    ScrollOffset = ScrollOffset > 0 ? std::max(ScrollOffset - 4, 0) : std::min(ScrollOffset + 4, 0);
    if (ScrollOffset == 0) {
      ComposeScrolled();
      BlinkCounter = 0;
      DrawCursorAt(CursorIndex, false);
    }
  }
}

void TLcfWindow::Draw() {
  gfx::TLumenDraw* draw = shell::Shell().LumenDraw;
  if (draw) DrawOn(draw->Board);
}

// f is the share of the height cut from both the top and the bottom. OpenStep 1 gives 0.5, a flat
// line, and 8 gives 0, the full window. Example: Height 80 and OpenStep 4 give f = (1 - 3/7) / 2 ≈
// 0.286 and c = 22, so rows Y + 22 to Y + 58 are drawn.
void TLcfWindow::DrawOn(gfx::TLumenBoard& board) {
  if (!IsOpen()) return;
  if (ScrollOffset != 0) ComposeScrolled();
  double f;
  if (CloseStep >= 1 && CloseStep <= 7)
    f = CloseStep / 14.0;
  else if (CloseStep == 8)
    f = 0.5;
  else if (OpenStep >= 1)
    f = (1.0 - (OpenStep - 1) / 7.0) / 2.0;
  else
    f = 0.5;
  const int c = int(Height * f);
  board.DrawSheetStretched(gfx::TRect{X, Y + c, X + Width, Y + Height - c}, WindowSheet, WindowSheet.BoundsRect());
  // The arrows appear for 20 frames and vanish for 20, and each one shows only when rows lie above
  // or below the view.
  if ((FrameCounter / 20) % 2 == 1) return;
  gamegfx::TLcfSystemGraphic& sys = System();
  if (TopRow > 0) sys.DrawScrollUp(board, X + Width / 2 - 8, Y);
  if ((TopRow + VisibleRows) * Columns < ItemCount) sys.DrawScrollDown(board, X + Width / 2 - 8, Y + Height - 8);
}

// The text is copied to WindowSheet at once only when TopRow is 0, because only then do the ring's
// slots line up with window coordinates. The copied box is 6 pixels per character plus 1 wide and
// 13 high, starting at y + 2.
void TLcfWindow::DrawText(int x, int y, bool immediate, int colour, const std::string& text) {
  if (!IsOpen()) return;
  System().DrawText(ContentSheet, x, y, text, colour);
  if (immediate && TopRow == 0) {
    ContentSheet.SetTransparent(true);
    WindowSheet.DrawSheet(x, y + 2, ContentSheet, gfx::Bounds(x, y + 2, 6 * int(text.size()) + 1, 13));
  }
}

}  // namespace windows
