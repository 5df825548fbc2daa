/*
 * Runs a scene's screen effects on the shared 320x240 board: brightness fades, an encounter flash,
 * and numbered show and erase transitions. ShowScreen and EraseScreen capture the outgoing picture
 * in OldBoard and the incoming one in NewBoard, and RunTransition builds each of its 41 frames
 * from them, presenting only while lag allows but always waiting the frame. The fade, flash, show,
 * erase and cross-fade calls all end by clearing input.
 */
#include "shell/scene.h"

#include <array>
#include <cmath>

#include "gfx/lumen_draw.h"
#include "gfx/sine.h"
#include "platform/random.h"
#include "shell/file_lookup.h"
#include "shell/globals.h"
#include "shell/multi_input.h"

using gfx::Bounds;
using gfx::TLumenBoard;
using gfx::TRect;

namespace {

constexpr int kW = 320, kH = 240;
constexpr int kTransitionFrames = 41;  // positions 0 to 40

gfx::TLumenDraw& Lumen() { return *shell::Shell().LumenDraw; }
TLumenBoard& Board() { return Lumen().Board; }

void ClearInput() {
  if (auto* input = shell::Shell().MultiInput) input->ClearInput();
}

/// Copies rectangle r of a board to the same place.
void CopySame(const TLumenBoard& from, const TRect& r) { Board().CopyBoard(r.Left, r.Top, from, r); }

/// Rectangle given by its edges (left, top, right, bottom).
TRect Edges(int l, int t, int r, int b) { return TRect{l, t, r, b}; }

}  // namespace

namespace shell {

// E.g. at h 256 the new weight is 1, so an old red of 0 and a new red of 31 give (0 + 31) >> 8 =
// 0; at h 0 the new weight 257 gives 31·257 >> 8 = 31.
void CrossFadePixels(uint16_t* __restrict out, const uint16_t* __restrict o, const uint16_t* __restrict n, size_t count,
                     int h) {
  // The weights add up to 257, so every weighted sum fits in 16 bits
  // (63·257 = 16191) and a channel never exceeds its field (31·257 div 256
  // = 31, 63·257 div 256 = 63). Sixteen-bit lanes let the loop vectorise.
  const uint16_t wo = static_cast<uint16_t>(h), wn = static_cast<uint16_t>(257 - h);
  for (size_t k = 0; k < count; ++k) {
    const uint16_t a = o[k], b = n[k];
    const uint16_t r = static_cast<uint16_t>(static_cast<uint16_t>((a >> 11) * wo + (b >> 11) * wn) >> 8);
    const uint16_t g =
        static_cast<uint16_t>(static_cast<uint16_t>(((a >> 5) & 63) * wo + ((b >> 5) & 63) * wn) >> 8);
    const uint16_t bl = static_cast<uint16_t>(static_cast<uint16_t>((a & 31) * wo + (b & 31) * wn) >> 8);
    out[k] = static_cast<uint16_t>((r << 11) | (g << 5) | bl);
  }
}

}  // namespace shell

TLcfScene::TLcfScene() : OldBoard(kW, kH), NewBoard(kW, kH) {}

void TLcfScene::Reset() {
  OldBoard.ClearBoard();
  NewBoard.ClearBoard();
}

void TLcfScene::TransitionCentre(int& cx, int& cy) const {
  cx = 160;
  cy = 120;
}

// The frame wait happens whether or not drawing was allowed, so skipped frames still keep the
// game's pace.
bool TLcfScene::LagAllowsDrawing() const { return Lumen().LagCount() < Lumen().MaxLag() / 2; }

void TLcfScene::DrawFrame() {
  if (LagAllowsDrawing()) {
    Draw();
    Lumen().Present();
  }
  Lumen().WaitFrame();
}

void TLcfScene::FadeIn(double step) {
  double a = Board().Brightness();
  // The loop tests the stored level, not a, so it ends once the clamped value reaches 100; from 0
  // with step 3.0 that takes 34 frames (3, 6, ..., 99, then 100).
  while (Board().Brightness() < 100) {
    a += step;
    Board().SetBrightness(std::min(static_cast<int>(std::trunc(a)), 100));
    DrawFrame();
  }
  // This last draw skips the lag test, so the final level is on screen even when the last frame
  // was not drawn.
  Draw();
  Lumen().Present();
  ClearInput();
}

void TLcfScene::FadeOut(double step) {
  double a = Board().Brightness();
  while (Board().Brightness() > 0) {
    a -= step;
    Board().SetBrightness(std::max(static_cast<int>(std::trunc(a)), 0));
    DrawFrame();
  }
  Draw();
  Lumen().Present();
  ClearInput();
}

void TLcfScene::EncounterFlash() {
  for (int flash = 0; flash < 2; ++flash) {
    for (int k = 0; k <= 9; ++k) {
      Board().SetBrightness(200 - 10 * k);
      DrawFrame();
    }
  }
  Board().SetBrightness(100);
  Draw();
  Lumen().Present();
  ClearInput();
}

void TLcfScene::ShowScreen(uint8_t type) {
  // Type 0 keeps the current level so RunTransition can choose between cross-fading at full
  // brightness and fading in; other types start at 100.
  if (type != 0) Board().SetBrightness(100);
  // The visible screen is saved, Draw paints the new picture so it can be captured, and the old
  // one is put back so the transition starts from what was shown.
  OldBoard.CopyBoard(0, 0, Board(), Board().BoundsRect());
  Draw();
  NewBoard.CopyBoard(0, 0, Board(), Board().BoundsRect());
  Board().CopyBoard(0, 0, OldBoard, OldBoard.BoundsRect());
  RunTransition(true, type);
  ClearInput();
}

void TLcfScene::EraseScreen(uint8_t type) {
  Draw();
  OldBoard.CopyBoard(0, 0, Board(), Board().BoundsRect());
  // NewBoard is cleared, so erasing heads toward black, and the level of 0 set afterwards keeps
  // the following Draw hidden.
  NewBoard.ClearBoard();
  RunTransition(false, type);
  Board().SetBrightness(0);
  Draw();
  ClearInput();
}

void TLcfScene::CrossFade() {
  for (int i = 0; i < kTransitionFrames; ++i) {
    if (LagAllowsDrawing()) {
      // e goes from 0 to 256 (40 × 6.4), so the old weight falls from 256 to 0 and frame 40 shows
      // only the new picture.
      int e = static_cast<int>(std::trunc(i * 6.4));
      shell::CrossFadePixels(Board().Pixels(), OldBoard.Pixels(), NewBoard.Pixels(), size_t(kW) * kH, 256 - e);
      Lumen().Present();
    }
    Lumen().WaitFrame();
  }
  ClearInput();
}

void TLcfScene::RunTransition(bool show, uint8_t type) {
  if (type == 19) {
    Board().CopyBoard(0, 0, NewBoard, NewBoard.BoundsRect());
    Lumen().Present();
    return;
  }
  if (type == 0) {
    if (show) {
      if (Board().Brightness() >= 100) CrossFade();
      else FadeIn(3.0);
    } else {
      FadeOut(3.0);
    }
    return;
  }

  // The order in which the 4800 blocks of 4x4 pixels appear (types 1 to 3).
  std::array<uint16_t, 4800> order{};
  if (type >= 1 && type <= 3) {
    // Blocks are numbered row by row, 80 to a row; type 3 reverses the order, type 1 swaps every
    // slot with a random one, and type 2 swaps only slots 800 to 3999 with nearby ones, keeping a
    // rough top-to-bottom sweep.
    for (int k = 0; k < 4800; ++k) order[k] = static_cast<uint16_t>(type == 3 ? 4799 - k : k);
    if (type == 1) {
      for (int p = 0; p < 4800; ++p) std::swap(order[p], order[platform::Random(4800)]);
    } else if (type == 2) {
      for (int p = 800; p < 4000; ++p) std::swap(order[p], order[p - 800 + platform::Random(1600)]);
    }
  }

  int cx = 160, cy = 120;
  if (type == 16) TransitionCentre(cx, cy);

  for (int i = 0; i < kTransitionFrames; ++i) {
    // Pieces build on earlier frames, so they are added whatever the lag.
    switch (type) {
      case 1:
      case 2:
      case 3:
        if (i < 40) {
          for (int k = 120 * i; k < 120 * i + 120; ++k) {
            int b = order[k];
            CopySame(NewBoard, Bounds((b % 80) * 4, (b / 80) * 4, 4, 4));
          }
        }
        break;
      case 4:
        for (int k = 0; k < 60; ++k) {
          int y = show ? 8 * k + 7 - i / 5 : 8 * k + i / 5;
          CopySame(NewBoard, Bounds(0, y, kW, 1));
        }
        break;
      case 5:
        CopySame(NewBoard, Bounds(0, 6 * i, kW, 3));
        CopySame(NewBoard, Bounds(0, 237 - 6 * i, kW, 3));
        break;
      case 6:
        CopySame(NewBoard, Bounds(8 * i, 0, 4, kH));
        CopySame(NewBoard, Bounds(316 - 8 * i, 0, 4, kH));
        break;
      case 7:
        CopySame(NewBoard, Bounds(0, 3 * i, kW, 3));
        CopySame(NewBoard, Bounds(0, 240 - 3 * i, kW, 3));
        CopySame(NewBoard, Bounds(4 * i, 0, 4, kH));
        CopySame(NewBoard, Bounds(320 - 4 * i, 0, 4, kH));
        break;
      case 8:
        CopySame(NewBoard, Bounds(160 - 4 * i, 120 - 3 * i, 8 * i, 6 * i));
        break;
      default:
        break;
    }

    if (LagAllowsDrawing()) {
      TLumenBoard& B = Board();
      const TLumenBoard& O = OldBoard;
      const TLumenBoard& N = NewBoard;
      const TRect whole = B.BoundsRect();
      switch (type) {
        case 9:
          // The new picture follows the old at a fixed offset, 6 lines or 8 columns a frame, so at
          // frame 40 it sits at 0.
          B.CopyBoard(0, -6 * i, O, whole);
          B.CopyBoard(0, 240 - 6 * i, N, whole);
          break;
        case 10:
          B.CopyBoard(0, 6 * i - 240, N, whole);
          B.CopyBoard(0, 6 * i, O, whole);
          break;
        case 11:
          B.CopyBoard(-8 * i, 0, O, whole);
          B.CopyBoard(320 - 8 * i, 0, N, whole);
          break;
        case 12:
          B.CopyBoard(8 * i - 320, 0, N, whole);
          B.CopyBoard(8 * i, 0, O, whole);
          break;
        case 13:
          if (show) {
            // The new picture's halves close in 3 lines a frame from above and below over the old
            // picture's shrinking middle strip.
            B.CopyBoard(0, 3 * i - 120, N, Edges(0, 0, 320, 120));
            B.CopyBoard(0, 240 - 3 * i, N, Edges(0, 120, 320, 240));
            B.CopyBoard(0, 3 * i, O, Edges(0, 3 * i, 320, 240 - 3 * i));
          } else {
            B.CopyBoard(0, -3 * i, O, Edges(0, 0, 320, 120));
            B.CopyBoard(0, 120 + 3 * i, O, Edges(0, 120, 320, 240));
            B.CopyBoard(0, 120 - 3 * i, N, Edges(0, 120 - 3 * i, 320, 120 + 3 * i));
          }
          break;
        case 14:
          if (show) {
            B.CopyBoard(4 * i - 160, 0, N, Edges(0, 0, 160, 240));
            B.CopyBoard(320 - 4 * i, 0, N, Edges(160, 0, 320, 240));
            B.CopyBoard(4 * i, 0, O, Edges(4 * i, 0, 320 - 4 * i, 240));
          } else {
            B.CopyBoard(-4 * i, 0, O, Edges(0, 0, 160, 240));
            B.CopyBoard(160 + 4 * i, 0, O, Edges(160, 0, 320, 240));
            B.CopyBoard(160 - 4 * i, 0, N, Edges(160 - 4 * i, 0, 160 + 4 * i, 240));
          }
          break;
        case 15:
          if (show) {
            B.CopyBoard(0, 0, O, whole);
            B.CopyBoard(4 * i - 160, 3 * i - 120, N, Edges(0, 0, 160, 120));
            B.CopyBoard(320 - 4 * i, 3 * i - 120, N, Edges(160, 0, 320, 120));
            B.CopyBoard(4 * i - 160, 240 - 3 * i, N, Edges(0, 120, 160, 240));
            B.CopyBoard(320 - 4 * i, 240 - 3 * i, N, Edges(160, 120, 320, 240));
          } else {
            B.CopyBoard(0, 0, N, whole);
            B.CopyBoard(-4 * i, -3 * i, O, Edges(0, 0, 160, 120));
            B.CopyBoard(160 + 4 * i, -3 * i, O, Edges(160, 0, 320, 120));
            B.CopyBoard(-4 * i, 120 + 3 * i, O, Edges(0, 120, 160, 240));
            B.CopyBoard(160 + 4 * i, 120 + 3 * i, O, Edges(160, 120, 320, 240));
          }
          break;
        case 16:
          if (show) {
            // The centre moves from (cx, cy - 8) at frame 0 to (160, 120) at frame 40 with weights
            // 2(40 - i) and i; the divisor stays at 40 or more.
            int x0 = (2 * cx * (40 - i) + 160 * i) / (2 * (40 - i) + i);
            int y0 = (2 * (cy - 8) * (40 - i) + 120 * i) / (2 * (40 - i) + i);
            int left = shell::Clamp(x0 - 4 * i, 0, 320 - 8 * i);
            int top = shell::Clamp(y0 - 3 * i, 0, 240 - 6 * i);
            B.StretchBoard(whole, N, Bounds(left, top, 8 * i, 6 * i));
          } else {
            int x0 = (2 * cx * i + 160 * (40 - i)) / (2 * i + 40 - i);
            int y0 = (2 * (cy - 8) * i + 120 * (40 - i)) / (2 * i + 40 - i);
            int left = shell::Clamp(x0 - 160 + 4 * i, 0, 8 * i);
            int top = shell::Clamp(y0 - 3 * (40 - i), 0, 6 * i);
            B.StretchBoard(whole, O, Bounds(left, top, 320 - 8 * i, 240 - 6 * i));
          }
          break;
        case 17: {
          const TLumenBoard& S = show ? N : O;
          // Block size a goes from 41 down to 1 when showing and up from 1 to 41 when erasing;
          // each block repeats one source pixel, and the random r shifts the grid every frame.
          int a = show ? 41 - i : i + 1;
          int r = platform::Random(a), d = a / 2;
          std::array<int, kW> column{};
          for (int x = 0; x < kW; ++x) column[x] = shell::Clamp(a * ((r + d + x) / a) - d, 0, kW - 1);
          for (int y = 0; y < kH; ++y) {
            const uint16_t* src = S.Row(shell::Clamp(a * ((r + d + y) / a) - d, 0, kH - 1));
            uint16_t* dst = B.Row(y);
            for (int x = 0; x < kW; ++x) dst[x] = src[column[x]];
          }
          break;
        }
        case 18: {
          const TLumenBoard& S = show ? N : O;
          int a = show ? 41 - i : i + 1;
          for (int y = 0; y < kH; ++y) {
            // The phase advances 8 per row, one cycle every 32 rows, and 16 per step of a; pixels
            // shifted in from outside the row are black.
            int angle = (a * 16 + y * 256 / 32) % 256;
            int s = static_cast<int>(std::trunc(gfx::Sin256(angle) * 2 * a));
            const uint16_t* src = S.Row(y);
            uint16_t* dst = B.Row(y);
            for (int x = 0; x < kW; ++x) {
              int from = x + s;  // s >= 0 moves the row left, s < 0 right
              dst[x] = (from >= 0 && from < kW) ? src[from] : 0;
            }
          }
          break;
        }
        default:
          break;
      }
      Lumen().Present();
    }
    Lumen().WaitFrame();
  }
}
