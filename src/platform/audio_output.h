// The sound device: a callback pulls mixed 16-bit stereo frames.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

class IAudioOutput {
 public:
  /// Fills `frames` interleaved stereo frames; runs on the device's thread.
  using Callback = std::function<void(int16_t* out, int frames)>;
  virtual ~IAudioOutput() = default;
  /// Opens the device; false when there is none (the game then stays silent).
  virtual bool Open(int sampleRate, int bufferFrames, Callback callback) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual int SampleRate() const = 0;
  /// Keeps the callback from running while the game changes what it mixes.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

}  // namespace platform
