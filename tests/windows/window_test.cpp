/*
 * Tests the list window in a headless world. Each test lays a window out, steps it frame by frame
 * through WindowWorld, and checks its grid, cursor, scroll, open or close state, or the pixels it
 * draws. WindowWorld feeds one repeated key per Update. The system graphic, the input and a
 * cursor-sound counter sit in globals that windows read, so each test builds its WindowWorld
 * before any window. Pixel checks compare DrawOn against the bare window sheet, the display board
 * or a stored golden picture.
 */
#include "windows/window.h"

#include <gtest/gtest.h>

#include "gamegfx/gamegfx_fixtures.h"
#include "gfx/lumen_draw.h"
#include "platform/headless/headless.h"
#include "shell/multi_input.h"

namespace {

using windows::TLcfWindow;

/// A list whose items read "Item n".
class TListWindow : public TLcfWindow {
 public:
  void DrawItem(int x, int y, int index) override { DrawText(x, y, false, index % 3, "Item " + std::to_string(index)); }
};

struct WindowWorld {
  gfxtest::TGameFolder folder;
  gamegfx::TLcfSystemGraphic sys;
  TMultiInput input{nullptr};
  // Counts PlayCursorSound calls, so tests can check that each cursor move plays exactly one
  // sound.
  int sounds = 0;
  WindowWorld() {
    folder.Put("System", "Blue", gfxtest::SystemBitmap());
    sys.LoadSystemGraphic("Blue");
    windows::ResetWindowGlobals();
    windows::WindowGlobals().SystemGraphic = &sys;
    // The lambda captures this, so the world must outlive every window that could play a sound;
    // declaring it first in each test makes it die last.
    windows::WindowGlobals().PlayCursorSound = [this] { ++sounds; };
    shell::Shell().MultiInput = &input;
  }
  ~WindowWorld() { windows::ResetWindowGlobals(); }
  /// One frame with a repeated key.
  void Frame(TLcfWindow& w, uint16_t key = 0) {
    // Only the repeated state is set, and it is cleared after Update, so each key lasts exactly
    // one frame.
    input.Repeated = key;
    w.Update();
    input.Repeated = 0;
  }
};

// These numbers fit an 8-pixel border and 16-pixel rows: 80 high leaves 64, or 4 rows, and 200
// wide in two columns gives 100 per column.
TEST(Window, LayoutSizesTheGrid) {
  WindowWorld world;
  TListWindow w;
  w.Columns = 2;
  w.Layout(10, 20, 200, 80, false);
  EXPECT_EQ(w.VisibleRows, 4);
  EXPECT_EQ(w.ColumnWidth, 100);
  EXPECT_EQ(w.CursorWidth, 84);
  EXPECT_EQ(w.ItemCount, 4);
  EXPECT_EQ(w.ContentSheet.Height(), 96);
  EXPECT_TRUE(w.ContentSheet.Transparent());
  EXPECT_TRUE(w.IsReady());
  // Item 3 is row 1, column 1, so it starts 8 + 16 = 24 down and 100 + 4 across.
  EXPECT_EQ(w.ItemRect(3), (gfx::TRect{104, 24, 196, 40}));
  w.TopRow = 1;
  // With TopRow 1, row 1 becomes the first visible row, at y 8.
  EXPECT_EQ(w.ItemRect(3), (gfx::TRect{104, 8, 196, 24}));
  EXPECT_EQ(w.ContentRect(11), (gfx::TRect{104, 8, 196, 24}));  // item row 5 lives in ring row 0
  // The window sheet draws with the system graphic's palette.
  EXPECT_EQ(w.WindowSheet.Palette(), world.sys.SystemSheet().Palette());
}

TEST(Window, OpensOverSevenFramesBeforeTheCursorReacts) {
  WindowWorld world;
  TListWindow w;
  // Passing true starts the opening animation; until IsReady the cursor ignores keys.
  w.Layout(0, 0, 120, 80, true);
  w.ItemCount = 3;
  w.Refresh();
  w.ActivateCursor(true);
  for (int f = 1; f <= 6; ++f) {
    EXPECT_EQ(w.OpenStep, f);
    EXPECT_FALSE(w.IsReady());
    // Each frame advances the step by one, and the Down key is dropped rather than kept for later.
    world.Frame(w, ButtonDown);
    EXPECT_EQ(w.CursorIndex, 0);
  }
  // The seventh frame reaches step 8 and takes the key.
  world.Frame(w, ButtonDown);
  EXPECT_TRUE(w.IsReady());
  EXPECT_EQ(w.CursorIndex, 1);
  // One sound for the one move; the six dropped keys played none.
  EXPECT_EQ(world.sounds, 1);
}

TEST(Window, CursorWrapsInAShortListAndScrollsALongOne) {
  WindowWorld world;
  TListWindow w;
  w.LayoutAndRefresh(0, 0, 120, 80, false);  // 4 visible rows
  w.ItemCount = 3;
  w.ActivateCursor(true);
  // Three items fit in four visible rows, so Down from item 2 wraps to 0 and Up from 0 wraps to 2;
  // the four moves give four sounds.
  for (int expected : {1, 2, 0}) {
    world.Frame(w, ButtonDown);
    EXPECT_EQ(w.CursorIndex, expected);
  }
  world.Frame(w, ButtonUp);
  EXPECT_EQ(w.CursorIndex, 2);
  EXPECT_EQ(world.sounds, 4);

  // Ten items overflow the four visible rows; from here the cursor stops at the ends instead of
  // wrapping.
  w.ItemCount = 10;
  w.SetCursor(0);
  w.SetTopRow(0);
  for (int i = 0; i < 3; ++i) world.Frame(w, ButtonDown);
  EXPECT_EQ(w.CursorIndex, 3);
  EXPECT_EQ(w.TopRow, 0);
  // The fifth item scrolls the list by one row over four frames.
  world.Frame(w, ButtonDown);
  EXPECT_EQ(w.CursorIndex, 4);
  EXPECT_EQ(w.TopRow, 1);
  // The 16-pixel row scrolls in steps of 4: -12 after this frame, then -8, -4 and 0.
  EXPECT_EQ(w.ScrollOffset, -12);
  world.Frame(w, ButtonDown);  // keys wait while the list moves
  EXPECT_EQ(w.CursorIndex, 4);
  EXPECT_EQ(w.ScrollOffset, -8);
  // Two frames without keys finish the scroll.
  world.Frame(w);
  world.Frame(w);
  EXPECT_EQ(w.ScrollOffset, 0);
  // At the last item the cursor stops.
  for (int i = 0; i < 40; ++i) world.Frame(w, ButtonDown);
  // Item 9 stops the cursor, and TopRow settles at 10 - 4 = 6, the last top row that still fills
  // the window.
  EXPECT_EQ(w.CursorIndex, 9);
  EXPECT_EQ(w.TopRow, 6);
  // And back up, scrolling the other way.
  for (int i = 0; i < 40; ++i) world.Frame(w, ButtonUp);
  EXPECT_EQ(w.CursorIndex, 0);
  EXPECT_EQ(w.TopRow, 0);
}

TEST(Window, GridMovesByColumnsAndEmptyListsDoNothing) {
  WindowWorld world;
  TListWindow w;
  w.Columns = 3;
  w.LayoutAndRefresh(0, 0, 240, 64, false);  // 3 visible rows
  w.ItemCount = 14;
  w.ActivateCursor(true);
  struct Step {
    uint16_t key;
    int index;
  };
  // Fourteen items in three columns make five rows, the last holding only 12 and 13. Right steps
  // by one and Down or Up by three. A move toward a cell past the last item stays put: Down from
  // 12, Right from 13 and Down from 13.
  for (auto [key, index] : {Step{ButtonRight, 1}, Step{ButtonDown, 4}, Step{ButtonDown, 7}, Step{ButtonLeft, 6},
                            Step{ButtonDown, 9}, Step{ButtonDown, 12}, Step{ButtonDown, 12}, Step{ButtonRight, 13},
                            Step{ButtonRight, 13}, Step{ButtonDown, 13}, Step{ButtonUp, 10}, Step{ButtonLeft, 9}}) {
    world.Frame(w, key);
    while (w.ScrollOffset != 0) world.Frame(w);
    EXPECT_EQ(w.CursorIndex, index);
  }
  // Five rows with three visible make 2 the lowest top row, reached when the cursor went into row
  // 4.
  EXPECT_EQ(w.TopRow, 2);
  // No items: keys move nothing and make no sound.
  w.ItemCount = 0;
  w.SetCursor(0);
  const int sounds = world.sounds;
  for (uint16_t key : {ButtonDown, ButtonUp, ButtonLeft, ButtonRight}) world.Frame(w, key);
  EXPECT_EQ(w.CursorIndex, 0);
  EXPECT_EQ(world.sounds, sounds);
  // The same holds for a fresh single-column layout with the cursor activated.
  w.Columns = 1;
  w.Layout(0, 0, 100, 64, false);
  w.ItemCount = 0;
  w.ActivateCursor(true);
  world.Frame(w, ButtonDown);
  EXPECT_EQ(w.CursorIndex, 0);
}

TEST(Window, SetCursorBeyondTheListShowsTheLastItemAtTheBottom) {
  WindowWorld world;
  TListWindow w;
  w.LayoutAndRefresh(0, 0, 120, 80, false);
  w.ItemCount = 10;
  // 25 clamps to the last item, 9, which is shown on the bottom row: TopRow 10 - 4 = 6.
  w.SetCursor(25);
  EXPECT_EQ(w.CursorIndex, 9);
  EXPECT_EQ(w.TopRow, 6);
  // A cursor above the visible rows brings its row to the top.
  w.SetCursor(2);
  EXPECT_EQ(w.TopRow, 2);
  // Negative indices clamp to 0.
  w.SetCursor(-4);
  EXPECT_EQ(w.CursorIndex, 0);
  EXPECT_EQ(w.TopRow, 0);
}

TEST(Window, CloseHidesSevenFramesLaterUnlessLaidOutAgain) {
  WindowWorld world;
  TListWindow w;
  w.LayoutAndRefresh(0, 0, 120, 80, false);
  w.Close();
  // After Close the window stays open for six frames; the seventh hides it and clears CloseStep.
  for (int f = 0; f < 6; ++f) {
    world.Frame(w);
    EXPECT_TRUE(w.IsOpen());
  }
  world.Frame(w);
  EXPECT_FALSE(w.IsOpen());
  EXPECT_EQ(w.CloseStep, 0);
  // Closed and set up again in one frame: stays open, no animation.
  w.LayoutAndRefresh(0, 0, 120, 80, false);
  w.Close();
  // Laying out again in the same frame cancels the close, and with false no open animation runs.
  w.LayoutAndRefresh(0, 0, 120, 80, false);
  for (int f = 0; f < 10; ++f) world.Frame(w);
  EXPECT_TRUE(w.IsReady());
  // Hide is immediate, and a hidden window ignores drawing.
  w.Hide();
  EXPECT_FALSE(w.IsOpen());
  gfx::TLumenBoard board(160, 100);
  w.DrawOn(board);
  // DrawOn leaves every pixel of the fresh board at 0.
  EXPECT_TRUE(std::all_of(board.Pixels(), board.Pixels() + 160 * 100, [](uint16_t p) { return p == 0; }));
}

TEST(Window, ScrollArrowsBlinkEveryTwentyFrames) {
  WindowWorld world;
  TListWindow w;
  w.LayoutAndRefresh(0, 0, 120, 80, false);
  w.ItemCount = 10;
  w.SetTopRow(2);
  // Compares the strip x 52 to 67 on two lines against the window sheet drawn alone; any
  // difference means an arrow is drawn there. The top arrow is checked at y 0, the bottom one at y
  // 72.
  auto arrowShown = [&](int y) {
    gfx::TLumenBoard board(120, 80);
    w.DrawOn(board);
    gfx::TLumenBoard plain(120, 80);
    plain.DrawSheet(0, 0, w.WindowSheet, w.WindowSheet.BoundsRect());
    return !std::equal(board.Row(y) + 52, board.Row(y) + 68, plain.Row(y) + 52) ||
           !std::equal(board.Row(y + 4) + 52, board.Row(y + 4) + 68, plain.Row(y + 4) + 52);
  };
  for (int f = 0; f < 80; ++f) {
    // By FrameCounter, the arrows show for 20 frames and hide for 20.
    const bool on = (w.FrameCounter / 20) % 2 == 0;
    EXPECT_EQ(arrowShown(0), on) << f;
    EXPECT_EQ(arrowShown(72), on) << f;
    world.Frame(w);
  }
  // At TopRow 0 nothing lies above, so only the bottom arrow remains; FrameCounter 0 falls in a
  // shown phase.
  w.SetTopRow(0);
  w.FrameCounter = 0;
  EXPECT_FALSE(arrowShown(0));
  EXPECT_TRUE(arrowShown(72));
}

/// The pixels of a window line that differ from its empty skin (-1 elsewhere).
std::vector<int> Ink(TLcfWindow& w, int y) {
  // Comparing with SkinSheet leaves only what was drawn over the skin, such as text and cursor
  // pixels.
  std::vector<int> v;
  for (int x = 0; x < w.Width; ++x) {
    const uint8_t p = w.WindowSheet.Row(y)[x];
    v.push_back(p != w.SkinSheet.Row(y)[x] ? p : -1);
  }
  return v;
}

TEST(Window, ScrollingShowsTheRowsInOrderAcrossTheRing) {
  WindowWorld world;
  TListWindow still, moving;
  for (TListWindow* w : {&still, &moving}) {
    w->LayoutAndRefresh(0, 0, 120, 80, false);
    w->ItemCount = 12;
    w->Refresh();
  }
  // Going down one row at a time, every half-way picture is the still picture one row
  // higher, moved up by half a row, wherever the ring wraps.
  for (int top = 0; top < 8; ++top) {
    still.SetTopRow(top);
    moving.ScrollDown();
    moving.ScrollOffset = -8;
    moving.ComposeScrolled();
    for (int line = 0; line < 56; ++line)
      ASSERT_EQ(Ink(moving, 8 + line), Ink(still, 16 + line)) << "top " << top << " line " << line;
    // Offset 0 composes the settled picture before the next row.
    moving.ScrollOffset = 0;
    moving.ComposeScrolled();
  }
  // And up again.
  for (int top = 8; top > 0; --top) {
    still.SetTopRow(top - 1);
    moving.ScrollUp();
    // Going up uses +8 and the same half-row comparison.
    moving.ScrollOffset = 8;
    moving.ComposeScrolled();
    for (int line = 0; line < 56; ++line)
      ASSERT_EQ(Ink(moving, 8 + line), Ink(still, 16 + line)) << "top " << top << " line " << line;
    moving.ScrollOffset = 0;
    moving.ComposeScrolled();
  }
}

TEST(Window, DrawGoesToTheDisplayBoard) {
  WindowWorld world;
  platform::Platform platform = platform::headless::MakeHeadlessPlatform();
  gfx::TLumenDraw draw(platform);
  shell::Shell().LumenDraw = &draw;
  TListWindow w;
  w.LayoutAndRefresh(40, 30, 120, 80, false);
  w.ItemCount = 10;
  // Draw paints into the board of the shell's LumenDraw; the result must equal DrawOn onto a blank
  // board of the same size.
  w.Draw();
  gfx::TLumenBoard expected(draw.Board.Width(), draw.Board.Height());
  w.DrawOn(expected);
  EXPECT_TRUE(
      std::equal(expected.Pixels(), expected.Pixels() + expected.Width() * expected.Height(), draw.Board.Pixels()));
  // Point (60, 50) lies inside the window placed at (40, 30), so drawing really reached the board.
  EXPECT_NE(draw.Board.Row(50)[60], 0);
  // draw is a local, so the shell's pointer to it is cleared before it goes away.
  shell::Shell().LumenDraw = nullptr;
}

TEST(Window, PicturesOfWindowStates) {
  WindowWorld world;
  gfx::TLumenBoard board(320, 240);
  // Draws windows in several states onto one board, then compares it with the stored golden
  // picture.
  board.FillRectColor(board.BoundsRect(), 40, 60, 40);
  // A lit, active cursor in a long list (frame 0, then frame 1 ten frames on).
  TListWindow list, list2, grid, opening, closing, scrolling;
  list.LayoutAndRefresh(4, 4, 100, 80, false);
  list.ItemCount = 9;
  list.Refresh();
  list.ActivateCursor(true);
  list.SetCursor(1);
  world.Frame(list);
  list.DrawOn(board);
  list2.LayoutAndRefresh(108, 4, 100, 80, false);
  list2.ItemCount = 9;
  list2.Refresh();
  list2.ActivateCursor(true);
  for (int f = 0; f < 11; ++f) world.Frame(list2);
  list2.DrawOn(board);
  // A grid of two columns with an inactive, visible cursor and text shown at once.
  grid.Columns = 2;
  grid.LayoutAndRefresh(212, 4, 104, 64, false);
  grid.ItemCount = 5;
  grid.Refresh();
  grid.ShowCursor(true);
  grid.SetCursor(3);
  for (int f = 0; f < 10; ++f) world.Frame(grid);
  grid.DrawText(60, 40, true, 5, "Now!");
  grid.DrawOn(board);
  // Half open and half closed.
  opening.LayoutAndRefresh(4, 90, 100, 64, true);
  for (int f = 0; f < 3; ++f) world.Frame(opening);
  opening.DrawOn(board);
  closing.LayoutAndRefresh(108, 90, 100, 64, false);
  closing.Close();
  for (int f = 0; f < 3; ++f) world.Frame(closing);
  closing.DrawOn(board);
  // Mid-scroll, with both arrows.
  scrolling.LayoutAndRefresh(212, 90, 104, 80, false);
  scrolling.ItemCount = 12;
  scrolling.SetTopRow(3);
  scrolling.ActivateCursor(true);
  scrolling.SetCursor(3);
  // Up from item 3 at TopRow 3 scrolls one row up; one more frame leaves the list mid-scroll, with
  // rows above and below.
  world.Frame(scrolling, ButtonUp);
  world.Frame(scrolling);
  scrolling.DrawOn(board);
  // A tall stretched window and a tiny one.
  world.sys.SetBackgroundTiled(true);
  TLcfWindow tiled, tiny;
  tiled.LayoutAndRefresh(4, 174, 200, 62, false);
  tiled.DrawText(8, 8, true, 0, "Tiled background");
  tiled.DrawOn(board);
  tiny.LayoutAndRefresh(212, 180, 24, 24, false);
  tiny.DrawOn(board);
  gfxtest::ExpectGolden(board, "windows", "window_states");
}

}  // namespace
