// The base of every in-game window: frame and background from the system graphic, a grid of
// items, a blinking cursor moved by the arrow keys, one-row smooth scrolling with blinking
// arrows, and the opening and closing animation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "gamegfx/system_graphic.h"
#include "gfx/board.h"
#include "gfx/sheet.h"

namespace windows {

class TActorQuestions;
class TLcfMessagePool;
class TLcfMessageWindow;

/// What windows take from the game system state, filled in when the state is built.
struct TWindowGlobals {
  gamegfx::TLcfSystemGraphic* SystemGraphic = nullptr;  ///< frames, cursors, arrows, text
  std::function<void()> PlayCursorSound;                ///< the cursor system sound
  TActorQuestions* Actors = nullptr;                    ///< nullptr: the database's names, neutral answers
  TLcfMessageWindow* MessageWindow = nullptr;           ///< the game's one message window
  TLcfMessagePool* MessagePool = nullptr;               ///< and its pool
};

TWindowGlobals& WindowGlobals();
/// Back to nothing (tests).
void ResetWindowGlobals();
/// The installed actor answers, or the neutral ones.
const TActorQuestions& Actors();

class TLcfWindow {
 public:
  TLcfWindow();
  virtual ~TLcfWindow();
  TLcfWindow(const TLcfWindow&) = delete;
  TLcfWindow& operator=(const TLcfWindow&) = delete;

  /// Rectangle in window coordinates where the cursor of an item is drawn.
  virtual gfx::TRect ItemRect(int index) const;
  /// Rectangle of an item inside ContentSheet (a ring of VisibleRows + 1 rows).
  virtual gfx::TRect ContentRect(int index) const;
  /// Draws item `index` into ContentSheet with its text starting at (x, y).
  virtual void DrawItem(int x, int y, int index);
  virtual void ScrollDown();
  virtual void ScrollUp();
  /// Reads the repeated arrow key and moves CursorIndex.
  virtual void MoveCursor();
  /// Rebuilds WindowSheet from SkinSheet and the visible part of the content ring.
  virtual void ComposeScrolled();
  /// Redraws every visible item.
  virtual void Refresh();
  /// Closes at once and gives up the pictures.
  virtual void Hide();
  /// Starts the closing animation; the window disappears 7 frames later.
  virtual void Close();
  /// The per-frame step: animations, cursor keys and blinking, scrolling.
  virtual void Update();
  /// Draws the window onto the display's board.
  virtual void Draw();
  /// Draws into ContentSheet with the system graphic; `immediate` also shows it at once
  /// (while the list is not scrolled).
  virtual void DrawText(int x, int y, bool immediate, int colour, const std::string& text);

  /// Draws onto a given board (the display's board in the game).
  void DrawOn(gfx::TLumenBoard& board);

  void Layout(int x, int y, int width, int height, bool animate);
  void LayoutAndRefresh(int x, int y, int width, int height, bool animate);
  bool IsOpen() const { return WindowSheet.Width() > 0; }
  bool IsReady() const { return IsOpen() && CloseStep == 0 && OpenStep == 8; }
  void DrawCursorAt(int index, bool lit);
  void SetCursor(int index);
  void SetTopRow(int row);
  void ShowCursor(bool on);
  void ActivateCursor(bool on);

  int Columns = 1;
  gfx::TLumenSheet WindowSheet;   ///< the composed picture drawn to the screen
  gfx::TLumenSheet SkinSheet;     ///< the empty framed background
  gfx::TLumenSheet ContentSheet;  ///< items and text, Transparent, one row taller than the window
  int X = 0, Y = 0;
  int Width = 0, Height = 0;
  int ColumnWidth = 0;
  int RowHeight = 16;
  int VisibleRows = 0;
  int ContentLeft = 8, ContentTop = 8;
  int CursorWidth = 0, CursorHeight = 16;
  int ItemCount = 0;
  int CursorIndex = 0;
  int TopRow = 0;
  int ScrollOffset = 0;  ///< pixels of the running scroll, −16 … 16
  uint8_t CursorVisible = 0;
  uint8_t CursorActive = 0;
  int BlinkCounter = 0;
  int OpenStep = 0;   ///< 0 closed, 1-7 opening, 8 open
  int CloseStep = 0;  ///< 0 not closing, 1-8 closing
  int FrameCounter = 0;

 protected:
  gamegfx::TLcfSystemGraphic& System() const;
  /// The item row of an index.
  int RowOf(int index) const { return Columns > 0 ? index / Columns : 0; }
};

}  // namespace windows
