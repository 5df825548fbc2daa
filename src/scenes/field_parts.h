// The parts of the game the field scene runs and draws besides the map and
// its characters: the message window, the common events and the foreground
// script, the screen effects and the pictures. Each has a neutral answer
// here; the game installs the real objects by deriving and setting
// TLcfFieldScene::Parts, and tests listen to the order of the calls.
#pragma once

#include "gfx/board.h"
#include "gfx/sheet.h"

namespace scenes {

/// The message window as the field sees it.
struct TMessageWindowView {
  bool Shown = false;        ///< on screen (opening, open or closing)
  bool Ready = false;        ///< fully opened, not closing
  bool Transparent = false;  ///< the map shows through its background
  int Position = 2;          ///< 0 top, 1 middle, 2 bottom
  int CloseStep = 0;         ///< 0 not closing, 1-8 closing

  /// Whether tile rows hidden behind the window may be left undrawn.
  bool Covers() const { return Shown && Ready && !Transparent; }
};

class TFieldParts {
 public:
  virtual ~TFieldParts() = default;

  // The message window.
  virtual TMessageWindowView MessageWindow() const { return {}; }
  /// The window is closing: a new message must open it with its animation.
  virtual void ClearMessageKeptOpen() {}
  virtual void UpdateMessageWindow() {}
  virtual void CloseMessageWindow() {}
  virtual void DrawMessageWindow(gfx::TLumenBoard&) {}

  // Common events and the foreground script.
  virtual void UpdateCommonEvents() {}
  /// Every common event checks its start condition again.
  virtual void RecheckCommonEvents() {}
  virtual void UpdateForeground() {}

  // Screen effects.
  virtual void UpdateScreen() {}
  /// The screen shake in pixels.
  virtual void ShakeOffsets(int& x, int& y) const { x = y = 0; }
  /// Gives a map sheet's colour control the screen tone.
  virtual void ApplyScreenTone(gfx::TLumenSheet&) {}
  virtual void StopFlash() {}
  /// The screen flash: colour 0-31, strength 0-31, fading over `frames`.
  virtual void SetFlash(int /*red*/, int /*green*/, int /*blue*/, int /*strength*/, int /*frames*/) {}
  /// The screen shakes with power and speed 1-9 for `frames`.
  virtual void SetShake(int /*power*/, int /*speed*/, int /*frames*/) {}
  virtual void StopMapAnimation() {}
  virtual void DrawMapAnimation(gfx::TLumenBoard&) {}
  virtual void DrawWeather(gfx::TLumenBoard&) {}

  // Pictures.
  virtual void UpdatePictures() {}
  virtual void ErasePictures() {}
  virtual void DrawPictures(gfx::TLumenBoard&) {}
};

}  // namespace scenes
