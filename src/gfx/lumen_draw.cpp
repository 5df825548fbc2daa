/*
 * Paces the game loop and shows its board. RunIdle runs OnMain and then WaitFrame, turning the
 * reset and abort exceptions into loop control. WaitFrame keeps a schedule of base_ plus count_
 * frame periods, serves window events through ProcessPending, and holds the game while another
 * application is active. Before Initialize, screen mode and zoom changes are only stored; after it
 * they re-enter the mode and restart the schedule. Fast-forward divides the period by speed_, and
 * Present shows only every speed-th frame.
 */
#include "gfx/lumen_draw.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace gfx {

using platform::Event;

TLumenDraw::TLumenDraw(platform::Platform& platform) : Board(320, 240), platform_(platform) {
  creationTime_ = platform_.clock->Milliseconds();
}

void TLumenDraw::SetFrameRate(int rate) {
  if (rate > 0) frameRate_ = rate;
}

// Zero and negative values become 1 as well.
void TLumenDraw::SetMaxLag(int lag) { maxLag_ = lag < 2 ? 1 : lag; }

// The result is taken modulo 2^32, so a clock that passes the 32-bit range still gives the right
// difference.
uint32_t TLumenDraw::Elapsed() { return platform_.clock->Milliseconds() - creationTime_; }

void TLumenDraw::EnterMode() {
  if (platform_.display) platform_.display->SetMode(screenMode_, screenZoom_);
}

void TLumenDraw::Initialize() {
  initialized_ = true;
  EnterMode();
  ResetTiming();
}

void TLumenDraw::SetScreenMode(platform::ScreenMode mode) {
  if (mode == screenMode_) return;
  screenMode_ = mode;
  // Initialize applies the stored mode later.
  if (!initialized_) return;
  EnterMode();
  ResetTiming();
}

void TLumenDraw::SetScreenZoom(bool zoom) {
  if (zoom == screenZoom_) return;
  screenZoom_ = zoom;
  if (!initialized_) return;
  EnterMode();
  ResetTiming();
}

void TLumenDraw::ToggleScreenMode() {
  SetScreenMode(screenMode_ == platform::ScreenMode::Window ? platform::ScreenMode::FullScreen
                                                            : platform::ScreenMode::Window);
}

void TLumenDraw::Present() {
  if (closed_ || Board.Width() == 0) return;
  // Fast-forwarding, only every speed-th frame reaches the screen; the others are computed alone.
  const bool shown = speed_ == 1 || frameWaits_ % uint64_t(speed_) == 0;
  if (platform_.display && shown)
    platform_.display->Present(Board.Pixels(), Board.Width(), Board.Height(), Board.Pitch());
  // The copy is taken for every frame, including those not shown while fast-forwarding.
  if (KeepPresentedCopy)
    lastPresented_.assign(Board.Pixels(), Board.Pixels() + size_t(Board.Pitch()) * size_t(Board.Height()));
}

int TLumenDraw::LagCount() {
  // At 20 frames per second the period is 50 ms. With elapsed 1210, base_ 1000 and count_ 2: (1210
  // − 1000 − 100) / 50 = 2.2, rounded to 2.
  double behind = (double(Elapsed()) - base_ - count_ * Period()) / Period();
  return static_cast<int>(std::lround(behind));
}

void TLumenDraw::ResetTiming() {
  base_ = Elapsed();
  count_ = 0;
}

void TLumenDraw::HandleScreenKey(int vkCode, bool alt) {
  // Screen keys act only while the game loop runs, between two of its steps.
  if (!loopRunning_) return;
  if ((vkCode == platform::vk::F4 && !alt) || (vkCode == platform::vk::Return && alt)) {
    ToggleScreenMode();
  } else if (vkCode == platform::vk::F5) {
    SetScreenZoom(!screenZoom_);
  } else if (vkCode == platform::vk::F12) {
    // The exception it throws unwinds through ProcessPending and WaitFrame up to RunIdle.
    RequestReset();
  } else if (std::find(screenshotKeys_.begin(), screenshotKeys_.end(), vkCode) != screenshotKeys_.end()) {
    if (OnScreenshot) OnScreenshot();
  }
}

void TLumenDraw::SetFastForward(std::vector<int> keys, int factor) {
  fastForwardKeys_ = std::move(keys);
  fastForwardFactor_ = std::max(1, factor);
}

void TLumenDraw::UpdateSpeed() {
  bool held = false;
  // Held keys count only while the window is active, or when there is no display.
  if (platform_.input && (!platform_.display || platform_.display->Active())) {
    for (int key : fastForwardKeys_) held = held || platform_.input->KeyDown(key);
    held = held || (platform_.input->Joystick().buttons & platform::JoystickState::kFastForward) != 0;
  }
  const int speed = fastForwardFactor_ > 1 && held ? fastForwardFactor_ : 1;
  if (speed == speed_) return;
  // The schedule starts afresh at the new pace, so neither speed owes the other frames.
  speed_ = speed;
  ResetTiming();
}

void TLumenDraw::ProcessPending() {
  Event e;
  while (platform_.display && platform_.display->PollEvent(e)) {
    switch (e.kind) {
      case Event::Kind::Quit:
        closed_ = true;
        break;
      case Event::Kind::KeyDown:
        if (OnInputEvent) OnInputEvent();
        // Repeats still reach OnInputEvent, but held keys do not fire screen keys again, so
        // holding F5 does not keep flipping the zoom.
        if (!e.repeat) HandleScreenKey(e.key, e.alt);
        break;
      case Event::Kind::KeyUp:
      case Event::Kind::InputChanged:
      case Event::Kind::FocusGained:
      case Event::Kind::FocusLost:
        if (OnInputEvent) OnInputEvent();
        break;
      case Event::Kind::Exposed:
        Present();
        break;
    }
  }
  // Thrown only after the queue is drained. Once closed_ is set, every later call throws again.
  if (closed_) throw ELumenDrawAbort();
}

void TLumenDraw::WaitFrame() {
  UpdateSpeed();
  for (;;) {
    platform_.clock->Sleep(1);
    // With maxLag_ 4, a lag of 5 periods drops the missed frames instead of rushing through them.
    if (LagCount() > maxLag_) ResetTiming();  // too far behind: give up catching up
    uint32_t start = Elapsed();
    for (;;) {
      ProcessPending();
      if (double(Elapsed()) > base_ + count_ * Period()) break;
      platform_.clock->Sleep(1);
    }
    // A second holds frameRate_ × speed_ frames; at 20 × 3 = 60, each frame period is about 16.7
    // ms.
    if (++count_ >= frameRate_ * speed_) {
      // Re-anchor every second so rounding of the period never adds up.
      base_ += 1000;
      count_ = 0;
    }
    // At 50 ms per frame, a wait that took more than 100 ms starts a new schedule.
    if (double(Elapsed() - start) > 2 * Period()) ResetTiming();  // the wait itself was held up
    if (!platform_.display || platform_.display->Active()) break;
    // Another application is active: the game stands still until it is back.
    while (!platform_.display->Active()) {
      platform_.display->WaitEvent(100);
      ProcessPending();
      if (platform_.headless) platform_.clock->Sleep(100);
    }
    // The time spent away is not caught up afterwards.
    ResetTiming();
  }
  ++frameWaits_;
  if (OnFrameWaitCompleted) OnFrameWaitCompleted(frameWaits_);
}

void TLumenDraw::RequestReset() { throw ELumenDrawReset(); }

bool TLumenDraw::RunIdle() {
  // A nested call while the loop runs returns at once without running OnMain.
  if (loopRunning_) return true;
  loopRunning_ = true;
  try {
    if (OnMain) OnMain();
    WaitFrame();
  } catch (const ELumenDrawReset&) {
    // Back to the title: the next idle step starts the loop afresh.
  } catch (const ELumenDrawAbort&) {
    // loopRunning_ is cleared on every way out, so the next idle step can start.
    loopRunning_ = false;
    return false;
  } catch (...) {
    loopRunning_ = false;
    throw;
  }
  loopRunning_ = false;
  return true;
}

void TLumenDraw::ShowError(const std::exception& e, const std::string& titleUtf8) {
  if (screenMode_ == platform::ScreenMode::FullScreen) SetScreenMode(platform::ScreenMode::Window);
  std::string text =
      dynamic_cast<const std::bad_alloc*>(&e) ? std::string("メモリが足りません") : std::string(e.what());
  if (platform_.messageBox) platform_.messageBox->Show(titleUtf8, text, platform::MessageIcon::Error);
}

}  // namespace gfx
