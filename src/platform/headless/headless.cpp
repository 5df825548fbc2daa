/*
 * Implements the headless display's frame capture and event queue, a message box that prints to
 * standard error, and the factory that fills a Platform with one of each headless service. Tests
 * read back what was presented or shown through the accessors the classes offer.
 */
#include "platform/headless/headless.h"

#include <algorithm>
#include <cstdio>

#include "platform/headless/null_audio.h"
#include "platform/settings_store.h"

namespace platform::headless {

void THeadlessDisplay::Present(const uint16_t* pixels, int width, int height, int pitch) {
  width_ = width;
  height_ = height;
  frame_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Row by row: a headless run presents every frame, and a copy per pixel
  // was most of its time in the instrumented fuzzing builds.
  for (int y = 0; y < height; ++y) {
    // pitch counts uint16_t pixels, not bytes, and may exceed width; only the first width pixels
    // of each row are kept, packed tightly into frame_.
    const uint16_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    std::copy(row, row + width, frame_.begin() + static_cast<ptrdiff_t>(y) * width);
  }
  ++presents_;
}

bool THeadlessDisplay::PollEvent(Event& event) {
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  // Focus events also set Active() as they are taken, so the order of the queued events decides
  // the state a test sees.
  if (event.kind == Event::Kind::FocusLost) active_ = false;
  if (event.kind == Event::Kind::FocusGained) active_ = true;
  return true;
}

void THeadlessMessageBox::Show(const std::string& captionUtf8, const std::string& textUtf8, MessageIcon) {
  std::fprintf(stderr, "%s: %s\n", captionUtf8.c_str(), textUtf8.c_str());
  // Every box is kept in `shown` as well as printed, so a test can check the exact text.
  shown.push_back(captionUtf8 + ": " + textUtf8);
}

Platform MakeHeadlessPlatform(const std::string& settingsPath) {
  Platform p;
  p.clock = std::make_unique<TVirtualClock>();
  p.input = std::make_unique<THeadlessInput>();
  p.display = std::make_unique<THeadlessDisplay>();
  p.messageBox = std::make_unique<THeadlessMessageBox>();
  p.settings = std::make_unique<TIniSettings>(settingsPath);
  p.audio = std::make_unique<TNullAudio>();
  p.headless = true;
  return p;
}

}  // namespace platform::headless
