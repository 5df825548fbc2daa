// A movie's sound: 16-bit stereo handed over piece by piece as the movie is
// decoded, played through a mixer of its own on the sound device that the
// sound module has given up for the movie (CadenzaTermWave).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "audio/sound_mixer.h"

namespace platform {
class IAudioOutput;
}

namespace audio {

/// Music that plays what was pushed into it, and silence while it waits.
class TStreamMusic final : public TMusic {
 public:
  /// Sound waiting beyond this many seconds is dropped, so a stalled
  /// device cannot make the queue grow without end.
  static constexpr int kMaxQueuedSeconds = 10;

  explicit TStreamMusic(int sampleRate) : rate_(sampleRate) {}
  /// Game thread: appends interleaved stereo frames.
  void Push(const int16_t* stereo, size_t frames);
  size_t Queued();

  void Render(IMidiSink* sink, float* stereo, int frames) override;
  void SetTempo(int) override {}
  void SetSampleRate(int rate) override;
  bool Looped() const override { return false; }
  bool IsMidi() const override { return false; }
  uint32_t Tick() const override { return 0; }

 private:
  std::mutex mutex_;
  std::deque<int16_t> queue_;
  int rate_;
};

class TMovieSound {
 public:
  TMovieSound() = default;
  ~TMovieSound() { Close(); }
  TMovieSound(const TMovieSound&) = delete;
  TMovieSound& operator=(const TMovieSound&) = delete;

  /// Opens the device (null or refusing: the movie stays silent, and its
  /// sound is decoded at the preferred rate and dropped).
  void Open(platform::IAudioOutput* output);
  /// The rate the movie's sound must come at.
  int SampleRate() const { return rate_; }
  bool Playing() const { return output_ != nullptr; }
  /// Interleaved stereo frames at SampleRate().
  void Push(const int16_t* stereo, size_t frames);
  /// Stops the sound and gives the device back.
  void Close();

 private:
  platform::IAudioOutput* output_ = nullptr;
  std::unique_ptr<TSoundMixer> mixer_;
  TStreamMusic* stream_ = nullptr;  ///< owned by the mixer
  int rate_ = 44100;
};

}  // namespace audio
