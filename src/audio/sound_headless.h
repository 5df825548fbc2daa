// Headless runs: the sound device is pulled by the virtual clock, exactly
// 1/60 s of sound per game frame, so that playing, looping and tick queries
// behave as with a device, the same on every run. The mix can be kept as a
// 16-bit stereo wave file (storyrun --headless --audio-out FILE.wav); when
// it is not kept, only the sound's time passes and nothing is mixed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/sound_wave_writer.h"
#include "platform/headless/null_audio.h"

namespace audio {

class THeadlessAudio {
 public:
  /// Until a capture starts nothing is mixed, so the soundfont is read only if ever needed.
  explicit THeadlessAudio(platform::headless::TNullAudio& audio);
  ~THeadlessAudio();
  THeadlessAudio(const THeadlessAudio&) = delete;
  THeadlessAudio& operator=(const THeadlessAudio&) = delete;

  /// Keeps everything mixed from now on in `path`.
  bool StartCapture(const std::string& path, std::string& error);
  /// Mixes one game frame's worth of sound (1/60 s; silence while the
  /// device is closed, e.g. during a movie).
  void Frame();
  /// Completes the capture file; true when there was none.
  bool Finish(std::string& error);

  uint64_t FramesMixed() const { return mixed_; }

 private:
  platform::headless::TNullAudio& audio_;
  TWaveFileWriter writer_;
  std::vector<int16_t> buffer_;
  uint64_t games_ = 0;  ///< game frames so far
  uint64_t mixed_ = 0;  ///< sound frames so far
};

}  // namespace audio
