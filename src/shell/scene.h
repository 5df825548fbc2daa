// The base of every screen of the game, with the shared screen effects:
// drawing one frame, fades through the board's brightness, the encounter
// flash and the twenty screen transitions.
#pragma once

#include <cstdint>

#include "gfx/board.h"

class TLcfScene {
 public:
  TLcfScene();
  virtual ~TLcfScene() = default;
  TLcfScene(const TLcfScene&) = delete;
  TLcfScene& operator=(const TLcfScene&) = delete;

  /// Brings the scene to its start state; the base clears both boards.
  virtual void Reset();
  /// Draws the whole scene into the display board.
  virtual void Draw() = 0;
  /// The scene's logic step, once per frame.
  virtual void Update() = 0;
  /// The next frame must be drawn even though the game loop lags behind.
  virtual bool DrawsWhenLagging() const { return false; }

  /// Draws and presents unless the game lags; then waits for the frame.
  void DrawFrame();
  void FadeIn(double step);
  void FadeOut(double step);
  /// Reveals the scene's current picture with transition `type`.
  void ShowScreen(uint8_t type);
  /// Hides the scene's picture with transition `type`, leaving black.
  void EraseScreen(uint8_t type);
  /// Two white flashes, 20 frames.
  void EncounterFlash();
  void RunTransition(bool show, uint8_t type);

  gfx::TLumenBoard OldBoard;  ///< the picture being left
  gfx::TLumenBoard NewBoard;  ///< the picture being entered

 protected:
  /// Where the zoom transition centres: the middle of the screen here; the
  /// field scene centres on the party.
  virtual void TransitionCentre(int& cx, int& cy) const;

 private:
  void CrossFade();
  void BlockTransition(uint8_t type);
  bool LagAllowsDrawing() const;
};

namespace shell {

/// Blends two 5-6-5 pictures channel by channel: (h·o + (257 − h)·n) div 256.
void CrossFadePixels(uint16_t* out, const uint16_t* oldPixels, const uint16_t* newPixels, size_t count, int h);

}  // namespace shell
