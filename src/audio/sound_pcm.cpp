/*
 * Checks decoded wave data and plays it back through TPcmVoice. A voice keeps a 32.32 fixed-point
 * read position into a shared TPcmSound and moves it by a step derived from the source rate, the
 * output rate and the tempo. Run makes each output frame by linear interpolation between two
 * source frames, either adding it with gains (Mix) or writing it plainly (Render). Advance moves
 * the position without reading samples, and Wrap turns reaching the end into a loop or into
 * Finished().
 */
#include "audio/sound_pcm.h"

#include <algorithm>

namespace audio {

namespace {

// Scales the low 32 bits of a position to a fraction in [0, 1): a low word of 0x80000000 gives
// 0.5.
constexpr float kFraction = 1.0f / 4294967296.0f;

}  // namespace

bool DecodePcm(const uint8_t* data, size_t size, TPcmSound& out, std::string& error) {
  if (size > kMaxWaveFileBytes) {
    error = "wave file too large";
    return false;
  }
  if (!platform::DecodeWave(data, size, out, error)) return false;
  if (out.channels != 1 && out.channels != 2) {
    error = "wave file with an unusable channel count";
    return false;
  }
  // Rates far outside what any sound card plays are damage, not music.
  if (out.rate < 1000 || out.rate > 768000) {
    error = "wave file with an unusable sample rate";
    return false;
  }
  if (out.Frames() == 0) {
    error = "wave file without samples";
    return false;
  }
  return true;
}

TPcmVoice::TPcmVoice(std::shared_ptr<const TPcmSound> sound, TLoop loop, int outputRate, int tempoPercent)
    : sound_(std::move(sound)), loop_(loop), length_(static_cast<uint64_t>(sound_->Frames()) << 32) {
  SetRate(outputRate, tempoPercent);
  if (sound_->Frames() == 0) finished_ = true;
}

void TPcmVoice::SetRate(int outputRate, int tempoPercent) {
  if (outputRate <= 0 || tempoPercent <= 0) return;
  // step = source rate / output rate * tempo / 100, in 32.32 fixed point.
  unsigned __int128 numerator = static_cast<unsigned __int128>(sound_->rate) * static_cast<unsigned>(tempoPercent)
                                << 32;
  // The product is formed in 128 bits because source rate times tempo, shifted left by 32, can
  // exceed 64 bits. Example: a 22050 Hz sound at 44100 Hz output and tempo 100 gives 0x80000000,
  // which is half a source frame per output frame.
  step_ = static_cast<uint64_t>(numerator / (static_cast<unsigned __int128>(outputRate) * 100u));
  // A step of at least 1 keeps the position moving even at extreme rate ratios.
  if (step_ == 0) step_ = 1;
}

size_t TPcmVoice::SizeBytes() const { return sound_->samples.size() * sizeof(int16_t); }

bool TPcmVoice::Wrap() {
  if (loop_ == TLoop::Forever && length_ > 0) {
    // The modulo keeps the part that ran past the end, so the loop restarts by that same amount.
    position_ %= length_;
    looped_ = true;
    return true;
  }
  finished_ = true;
  return false;
}

template <bool kMix>
void TPcmVoice::Run(float* out, int frames, float gainLeft, float gainRight) {
  const int16_t* s = sound_->samples.data();
  const size_t count = sound_->Frames();
  const bool stereo = sound_->channels == 2;
  int i = 0;
  while (i < frames) {
    if (finished_ || count == 0) break;
    // Frames whose right-hand neighbour lies inside the sound need no checks.
    uint64_t safeEnd = static_cast<uint64_t>(count - 1) << 32;
    if (position_ < safeEnd) {
      // The number of output frames before the position reaches safeEnd, rounded up. With 10
      // source frames, position 8.5 and step 0.5 it is 1; afterwards the position is 9.0, and the
      // next pass takes the last-frame path.
      uint64_t ahead = (safeEnd - position_ + step_ - 1) / step_;
      int run = static_cast<int>(std::min<uint64_t>(ahead, static_cast<uint64_t>(frames - i)));
      float* o = out + 2 * i;
      uint64_t pos = position_;
      if (stereo) {
        for (int k = 0; k < run; ++k, pos += step_) {
          size_t idx = static_cast<size_t>(pos >> 32);
          float frac = static_cast<float>(pos & 0xFFFFFFFFu) * kFraction;
          float l0 = s[2 * idx], r0 = s[2 * idx + 1], l1 = s[2 * idx + 2], r1 = s[2 * idx + 3];
          float l = l0 + (l1 - l0) * frac, r = r0 + (r1 - r0) * frac;
          if constexpr (kMix) {
            o[2 * k] += l * gainLeft;
            o[2 * k + 1] += r * gainRight;
          } else {
            o[2 * k] = l;
            o[2 * k + 1] = r;
          }
        }
      } else {
        for (int k = 0; k < run; ++k, pos += step_) {
          size_t idx = static_cast<size_t>(pos >> 32);
          float frac = static_cast<float>(pos & 0xFFFFFFFFu) * kFraction;
          float v0 = s[idx], v1 = s[idx + 1];
          float v = v0 + (v1 - v0) * frac;
          if constexpr (kMix) {
            o[2 * k] += v * gainLeft;
            o[2 * k + 1] += v * gainRight;
          } else {
            o[2 * k] = v;
            o[2 * k + 1] = v;
          }
        }
      }
      position_ = pos;
      i += run;
      if (position_ >= length_) Wrap();
      continue;
    }
    // The last source frame: its neighbour is the start (looping) or itself.
    size_t idx = static_cast<size_t>(position_ >> 32);
    // A one-shot uses its own last frame as the neighbour instead of reading past the end.
    size_t next = loop_ == TLoop::Forever ? 0 : idx;
    float frac = static_cast<float>(position_ & 0xFFFFFFFFu) * kFraction;
    float l, r;
    if (stereo) {
      l = s[2 * idx] + (s[2 * next] - s[2 * idx]) * frac;
      r = s[2 * idx + 1] + (s[2 * next + 1] - s[2 * idx + 1]) * frac;
    } else {
      l = r = s[idx] + (s[next] - s[idx]) * frac;
    }
    if constexpr (kMix) {
      out[2 * i] += l * gainLeft;
      out[2 * i + 1] += r * gainRight;
    } else {
      out[2 * i] = l;
      out[2 * i + 1] = r;
    }
    ++i;
    position_ += step_;
    if (position_ >= length_) Wrap();
  }
  // Render fills the rest of the buffer with silence after a one-shot ends, so the caller always
  // gets whole buffers.
  if constexpr (!kMix) std::fill(out + 2 * i, out + 2 * frames, 0.0f);
}

void TPcmVoice::Mix(float* mix, int frames, float gainLeft, float gainRight) {
  Run<true>(mix, frames, gainLeft, gainRight);
}

void TPcmVoice::Render(float* out, int frames) { Run<false>(out, frames, 1.0f, 1.0f); }

void TPcmVoice::Advance(int frames) {
  if (finished_ || frames <= 0) return;
  // The target is computed in 128 bits so that step times frames cannot overflow. A one-shot that
  // would pass its end finishes at once; a loop keeps the remainder.
  unsigned __int128 target = static_cast<unsigned __int128>(position_) + static_cast<unsigned __int128>(step_) * frames;
  if (target >= length_) {
    if (loop_ == TLoop::Once) {
      finished_ = true;
      return;
    }
    looped_ = true;
    position_ = static_cast<uint64_t>(target % length_);
    return;
  }
  position_ = static_cast<uint64_t>(target);
}

}  // namespace audio
