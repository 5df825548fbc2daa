// The display component: owns the 320x240 board the scenes draw into, shows
// it in a window or full screen, keeps the fixed frame rate, counts how far
// the game lags behind, and handles the screen keys (F4, Alt+Enter, F5, F12).
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "gfx/board.h"
#include "platform/platform.h"

namespace gfx {

/// Ends the game loop silently (the window was closed, or a run's last frame passed).
class ELumenDrawAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "ELumenDrawAbort"; }
};

/// Unwinds the game loop back to the title.
class ELumenDrawReset : public std::runtime_error {
 public:
  ELumenDrawReset() : std::runtime_error("ELumenDrawReset") {}
};

class TLumenDraw {
 public:
  explicit TLumenDraw(platform::Platform& platform);

  int FrameRate() const { return frameRate_; }
  /// Values <= 0 are ignored.
  void SetFrameRate(int rate);
  int MaxLag() const { return maxLag_; }
  /// Values below 2 are stored as 1.
  void SetMaxLag(int lag);
  platform::ScreenMode ScreenMode() const { return screenMode_; }
  void SetScreenMode(platform::ScreenMode mode);
  bool ScreenZoom() const { return screenZoom_; }
  void SetScreenZoom(bool zoom);
  bool UseMovie = true;

  /// The game loop, run by RunIdle.
  std::function<void()> OnMain;
  /// Called on the game's thread after every input-related event, so the
  /// input sampler sees every press (see TMultiInput::Sample).
  std::function<void()> OnInputEvent;
  /// Called when a screenshot key goes down while the game loop runs.
  std::function<void()> OnScreenshot;
  /// Called each time a frame wait completes, with the number of waits so
  /// far (1 for the first). Scripted runs apply input and take screenshots here.
  std::function<void(uint64_t)> OnFrameWaitCompleted;

  TLumenBoard Board;

  /// Enters the chosen screen mode.
  void Initialize();
  /// Shows the current board (nothing after the window has closed).
  void Present();
  /// Waits until the next frame is due, serving window events meanwhile.
  void WaitFrame();
  /// Whole frame periods behind schedule (may be negative).
  int LagCount();
  /// Starts a fresh schedule from now.
  void ResetTiming();
  /// Serves every pending window event; raises ELumenDrawAbort once the window has closed.
  void ProcessPending();
  [[noreturn]] void RequestReset();
  void ToggleScreenMode();

  /// The idle step: runs OnMain and one more frame wait; a reset request ends
  /// it quietly. Returns false once the game has ended (ELumenDrawAbort).
  /// Every other exception passes to the caller.
  bool RunIdle();

  /// Leaves full screen and shows the message of a failure in an error box
  /// (with the application title as caption). Out of memory has its own text.
  void ShowError(const std::exception& e, const std::string& titleUtf8);

  /// Keeps a copy of every presented picture (for screenshots).
  bool KeepPresentedCopy = false;
  const std::vector<uint16_t>& LastPresented() const { return lastPresented_; }
  uint64_t FrameWaits() const { return frameWaits_; }
  bool LoopRunning() const { return loopRunning_; }
  /// Handles a key as the window's screen-key handler does.
  void HandleScreenKey(int vkCode, bool alt);

  /// While one of `keys` is held the game runs `factor` frames per frame
  /// period and shows every factor-th of them; nothing else changes.
  void SetFastForward(std::vector<int> keys, int factor);
  void SetScreenshotKeys(std::vector<int> keys) { screenshotKeys_ = std::move(keys); }
  /// Frames per frame period now (1, or the factor while fast-forwarding).
  int Speed() const { return speed_; }

 private:
  uint32_t Elapsed();
  double Period() const { return 1000.0 / frameRate_ / speed_; }
  void UpdateSpeed();
  void EnterMode();

  platform::Platform& platform_;
  int frameRate_ = 20;
  int maxLag_ = 4;
  platform::ScreenMode screenMode_ = platform::ScreenMode::FullScreen;
  bool screenZoom_ = false;
  bool initialized_ = false;
  bool closed_ = false;
  bool loopRunning_ = false;
  uint32_t creationTime_ = 0;
  double base_ = 0;  ///< start of the current second of the schedule, in elapsed ms
  int count_ = 0;    ///< frames since base_
  uint64_t frameWaits_ = 0;
  std::vector<uint16_t> lastPresented_;
  std::vector<int> fastForwardKeys_, screenshotKeys_;
  int fastForwardFactor_ = 1;
  int speed_ = 1;
};

}  // namespace gfx
