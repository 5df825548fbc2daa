/*
 * Carries a movie's sound from the game thread to the sound device. Push appends 16-bit stereo to
 * a locked queue inside TStreamMusic. The movie's own TSoundMixer plays that queue as its music,
 * and the device callback pulls it out through Render. TMovieSound owns the mixer and the device
 * handle, and its Open and Close decide how long each one lives.
 */
#include "audio/sound_stream.h"

#include <algorithm>

#include "platform/audio_output.h"

namespace audio {

namespace {
constexpr int kPreferredRate = 44100;
constexpr int kDeviceFrames = 1024;
}  // namespace

void TStreamMusic::Push(const int16_t* stereo, size_t frames) {
  if (stereo == nullptr || frames == 0) return;
  std::lock_guard lock(mutex_);
  // The limit counts int16 values. At 44100 Hz it is 44100 * 2 * 10 = 882000 values, and a push
  // beyond it is cut down to the room left.
  const size_t limit = static_cast<size_t>(rate_) * 2 * kMaxQueuedSeconds;
  size_t room = limit > queue_.size() ? limit - queue_.size() : 0;
  size_t take = std::min(room, frames * 2);
  queue_.insert(queue_.end(), stereo, stereo + take);
}

size_t TStreamMusic::Queued() {
  std::lock_guard lock(mutex_);
  return queue_.size() / 2;
}

void TStreamMusic::SetSampleRate(int rate) {
  std::lock_guard lock(mutex_);
  if (rate > 0) rate_ = rate;
}

void TStreamMusic::Render(IMidiSink*, float* stereo, int frames) {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  size_t wanted = static_cast<size_t>(frames) * 2;
  size_t have = std::min(wanted, queue_.size());
  if (stereo != nullptr) {
    for (size_t i = 0; i < have; ++i) stereo[i] = static_cast<float>(queue_[i]);
    std::fill(stereo + have, stereo + wanted, 0.0f);
  }
  // Rendered samples leave the queue even when the buffer is null, so time that passes without
  // sound still drops them.
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(have));
}

void TMovieSound::Open(platform::IAudioOutput* output) {
  Close();
  rate_ = kPreferredRate;
  if (output == nullptr) return;
  auto mixer = std::make_unique<TSoundMixer>(kPreferredRate);
  TSoundMixer* raw = mixer.get();
  if (!output->Open(kPreferredRate, kDeviceFrames, [raw](int16_t* out, int frames) { raw->Render(out, frames); }))
    return;
  if (output->SampleRate() > 0) rate_ = output->SampleRate();
  // The mixer and the stream use the rate the device reports, which may differ from the one asked
  // for.
  mixer->SetSampleRate(rate_);
  auto stream = std::make_unique<TStreamMusic>(rate_);
  stream_ = stream.get();
  mixer->PlayMusic(std::move(stream));
  mixer_ = std::move(mixer);
  output_ = output;
}

void TMovieSound::Push(const int16_t* stereo, size_t frames) {
  if (stream_ != nullptr) stream_->Push(stereo, frames);
}

void TMovieSound::Close() {
  // The device stops calling the mixer before the mixer goes.
  if (output_ != nullptr) output_->Close();
  output_ = nullptr;
  stream_ = nullptr;
  mixer_.reset();
}

}  // namespace audio
