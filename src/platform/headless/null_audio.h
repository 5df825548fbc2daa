// No sound device: opening succeeds, and a test may pull the mix by hand.
#pragma once

#include "platform/audio_output.h"

namespace platform::headless {

class TNullAudio final : public IAudioOutput {
 public:
  bool Open(int sampleRate, int, Callback callback) override {
    rate_ = sampleRate;
    callback_ = std::move(callback);
    open_ = true;
    return true;
  }
  void Close() override {
    open_ = false;
    callback_ = nullptr;
  }
  bool IsOpen() const override { return open_; }
  int SampleRate() const override { return rate_; }
  void Lock() override {}
  void Unlock() override {}
  /// Runs the mixer for `frames` frames, as the device's thread would.
  void Pull(int16_t* out, int frames) {
    if (callback_) callback_(out, frames);
  }

 private:
  Callback callback_;
  int rate_ = 44100;
  bool open_ = false;
};

}  // namespace platform::headless
