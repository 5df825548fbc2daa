// Decoded wave sounds and the voice that plays one: resampled for the
// output rate and the tempo, looped (music) or once (sound effects).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/wave_decoder.h"

namespace audio {

/// A whole decoded wave file, shared by every voice that plays it.
using TPcmSound = platform::TWaveData;

/// Largest wave file we read (music included); larger files are refused.
constexpr size_t kMaxWaveFileBytes = 128u << 20;

/// Decodes wave bytes; false with an English reason on damaged or
/// unsupported data.
bool DecodePcm(const uint8_t* data, size_t size, TPcmSound& out, std::string& error);

enum class TLoop { Once, Forever };

class TPcmVoice {
 public:
  TPcmVoice(std::shared_ptr<const TPcmSound> sound, TLoop loop, int outputRate, int tempoPercent);

  void SetRate(int outputRate, int tempoPercent);

  /// Adds `frames` stereo frames times the channel gains to `mix`. Once a
  /// voice has played out it adds nothing and Finished() is true.
  void Mix(float* mix, int frames, float gainLeft, float gainRight);
  /// Writes `frames` stereo frames (silence after the end of a one-shot).
  void Render(float* out, int frames);
  /// Moves on by `frames` without producing sound.
  void Advance(int frames);

  bool Finished() const { return finished_; }
  bool Looped() const { return looped_; }  ///< a looping voice has reached its end at least once
  size_t SizeBytes() const;

 private:
  template <bool kMix>
  void Run(float* out, int frames, float gainLeft, float gainRight);
  bool Wrap();

  std::shared_ptr<const TPcmSound> sound_;
  TLoop loop_;
  uint64_t length_;        ///< frames in the sound, as 32.32 fixed point
  uint64_t position_ = 0;  ///< 32.32 fixed point, in source frames
  uint64_t step_ = 0;      ///< source frames per output frame, 32.32
  bool finished_ = false;
  bool looped_ = false;
};

}  // namespace audio
