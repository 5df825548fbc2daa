// The parts of the game the field scene runs and draws besides the map and
// its characters: the message window, the common events and the foreground
// script, the screen effects and the pictures. Every operation is pure: the
// game installs the real objects (scenes::TScriptParts) as
// TLcfFieldScene::Parts, and tests listen to the order of the calls through
// one base double.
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
  virtual TMessageWindowView MessageWindow() const = 0;
  /// The window is closing: a new message must open it with its animation.
  virtual void ClearMessageKeptOpen() = 0;
  virtual void UpdateMessageWindow() = 0;
  virtual void CloseMessageWindow() = 0;
  virtual void DrawMessageWindow(gfx::TLumenBoard& board) = 0;

  // Common events and the foreground script.
  virtual void UpdateCommonEvents() = 0;
  /// Every common event checks its start condition again.
  virtual void RecheckCommonEvents() = 0;
  virtual void UpdateForeground() = 0;

  // Screen effects.
  virtual void UpdateScreen() = 0;
  /// The screen shake in pixels.
  virtual void ShakeOffsets(int& x, int& y) const = 0;
  /// Gives a map sheet's colour control the screen tone.
  virtual void ApplyScreenTone(gfx::TLumenSheet& sheet) = 0;
  virtual void StopFlash() = 0;
  /// The screen flash: colour 0-31, strength 0-31, fading over `frames`.
  virtual void SetFlash(int red, int green, int blue, int strength, int frames) = 0;
  /// The screen shakes with power and speed 1-9 for `frames`.
  virtual void SetShake(int power, int speed, int frames) = 0;
  virtual void StopMapAnimation() = 0;
  virtual void DrawMapAnimation(gfx::TLumenBoard& board) = 0;
  virtual void DrawWeather(gfx::TLumenBoard& board) = 0;

  // Pictures.
  virtual void UpdatePictures() = 0;
  virtual void ErasePictures() = 0;
  virtual void DrawPictures(gfx::TLumenBoard& board) = 0;
};

/// No parts installed: a scene runs its map and characters alone (the
/// scenes' own tests and tools). The game always installs its parts.
TFieldParts& NoFieldParts();

}  // namespace scenes
