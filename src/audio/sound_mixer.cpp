/*
 * Mixes at most one music (wave or MIDI) and a list of one-shot sound voices into interleaved
 * 16-bit stereo, all under one mutex. Render and Advance pull the mix or only move time on, and
 * the play, stop, fade and volume calls change the state between pulls. Each changing call first
 * runs Collect, which moves ended music and finished voices into a local TGarbage. That TGarbage
 * is declared before the lock, so it is destroyed after the lock is released and no freeing
 * happens while the mutex is held.
 */
#include "audio/sound_mixer.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

// Process works in blocks of at most this many frames, which is why mix_ and musicBuffer_ hold 2 *
// kChunk floats.
constexpr int kChunk = 512;
// MIDI sink output is multiplied by this to reach the 16-bit sample range that Process clamps to.
constexpr float kSynthScale = 32768.0f;

int ClampPercent(int value, int low, int high) { return std::clamp(value, low, high); }

}  // namespace

// Each side stays at full volume up to the centre and falls linearly past it. For example, volume
// 80 and balance 75 give left 0.8 * 25/50 = 0.4 and right 0.8 * min(1, 1.5) = 0.8.
void BalanceGains(int volume, int balance, float& left, float& right) {
  float v = static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
  int b = std::clamp(balance, 0, 100);
  left = v * std::min(1.0f, static_cast<float>(100 - b) / 50.0f);
  right = v * std::min(1.0f, static_cast<float>(b) / 50.0f);
}

TWaveMusic::TWaveMusic(std::shared_ptr<const TPcmSound> sound, int sampleRate)
    : voice_(std::move(sound), TLoop::Forever, sampleRate, 100), rate_(sampleRate) {}

// A null buffer only moves the voice's position on, without reading samples.
void TWaveMusic::Render(IMidiSink*, float* stereo, int frames) {
  if (stereo != nullptr)
    voice_.Render(stereo, frames);
  else
    voice_.Advance(frames);
}

void TWaveMusic::SetTempo(int percent) {
  tempo_ = percent;
  voice_.SetRate(rate_, tempo_);
}

void TWaveMusic::SetSampleRate(int rate) {
  rate_ = rate;
  voice_.SetRate(rate_, tempo_);
}

TMidiMusic::TMidiMusic(std::shared_ptr<const TMidiSong> song, int sampleRate) : player_(std::move(song), sampleRate) {}

void TMidiMusic::Render(IMidiSink* sink, float* stereo, int frames) {
  player_.Render(sink, stereo, frames);
  // The scale is applied only when a sink rendered; otherwise the player wrote zeros or nothing.
  if (stereo != nullptr && sink != nullptr) {
    for (int i = 0; i < 2 * frames; ++i) stereo[i] *= kSynthScale;
  }
}

TSoundMixer::TSoundMixer(int sampleRate)
    : rate_(sampleRate > 0 ? sampleRate : 44100), mix_(2 * kChunk), musicBuffer_(2 * kChunk) {}

TSoundMixer::~TSoundMixer() = default;

void TSoundMixer::Render(int16_t* out, int frames) {
  if (out == nullptr || frames <= 0) return;
  std::lock_guard lock(mutex_);
  Process(out, frames);
}

// Fades and sound voices progress exactly as in Process, but nothing is mixed.
void TSoundMixer::Advance(int frames) {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  // One step for the whole time, so that the music's limits per call hold.
  if (music_ != nullptr && !musicEnded_) SkipMusic(frames);
  for (TSoundVoice& v : voices_) v.voice.Advance(frames);
}

// Called once per frame during a fade. The last step sets the exact target so float sums cannot
// drift, and a fade-out then marks the music ended.
void TSoundMixer::StepFade() {
  if (fadeLeft_ <= 0) return;
  fadeGain_ += fadeStep_;
  if (--fadeLeft_ == 0) {
    fadeGain_ = fadeTarget_;
    if (stopAfterFade_) musicEnded_ = true;
  }
}

void TSoundMixer::MixMusic(float* mix, int frames) {
  float* buffer = musicBuffer_.data();
  music_->Render(sink_, buffer, frames);
  float left, right;
  BalanceGains(musicVolume_, musicBalance_, left, right);
  left *= playerMusic_;
  right *= playerMusic_;
  // Without a fade, the gains are applied once per block. A zero gain returns only after the music
  // has rendered, so it still moves on in time.
  if (fadeLeft_ == 0) {
    if (fadeGain_ <= 0.0f) return;
    left *= fadeGain_;
    right *= fadeGain_;
    for (int i = 0; i < frames; ++i) {
      mix[2 * i] += buffer[2 * i] * left;
      mix[2 * i + 1] += buffer[2 * i + 1] * right;
    }
    return;
  }
  for (int i = 0; i < frames; ++i) {
    StepFade();
    mix[2 * i] += buffer[2 * i] * left * fadeGain_;
    mix[2 * i + 1] += buffer[2 * i + 1] * right * fadeGain_;
  }
}

// The fade advances by the whole count at once. If it would end inside these frames, fadeLeft_ is
// set to 1 and the single StepFade lands on the target. For example, fadeLeft_ 100 with frames 300
// ends the fade.
void TSoundMixer::SkipMusic(int frames) {
  music_->Render(sink_, nullptr, frames);
  if (fadeLeft_ <= 0) return;
  if (fadeLeft_ > frames) {
    fadeGain_ += fadeStep_ * static_cast<float>(frames);
    fadeLeft_ -= frames;
    return;
  }
  fadeLeft_ = 1;
  StepFade();
}

void TSoundMixer::Process(int16_t* out, int frames) {
  while (frames > 0) {
    int n = std::min(frames, kChunk);
    float* mix = mix_.data();
    std::fill(mix, mix + 2 * n, 0.0f);
    if (music_ != nullptr && !musicEnded_) MixMusic(mix, n);
    for (TSoundVoice& v : voices_) {
      if (!v.voice.Finished()) v.voice.Mix(mix, n, v.left * playerSound_, v.right * playerSound_);
    }
    // Sums beyond the 16-bit range are held at its limits.
    for (int i = 0; i < 2 * n; ++i) {
      // lrint rounds to nearest after the clamp, so the cast cannot overflow.
      float s = std::clamp(mix[i], -32768.0f, 32767.0f);
      out[i] = static_cast<int16_t>(std::lrint(s));
    }
    out += 2 * n;
    frames -= n;
  }
}

// Needs the mutex held. Voices are compacted in place rather than erased one by one.
void TSoundMixer::Collect(TGarbage& garbage) {
  if (musicEnded_) {
    garbage.musics.push_back(std::move(music_));
    musicEnded_ = false;
  }
  // Finished voices go; the others keep their order (oldest first).
  size_t kept = 0;
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].voice.Finished()) {
      garbage.voices.push_back(std::move(voices_[i]));
    } else {
      if (kept != i) voices_[kept] = std::move(voices_[i]);
      ++kept;
    }
  }
  voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(kept), voices_.end());
}

int TSoundMixer::SampleRate() {
  std::lock_guard lock(mutex_);
  return rate_;
}

void TSoundMixer::SetSampleRate(int rate) {
  if (rate <= 0) return;
  std::lock_guard lock(mutex_);
  if (rate == rate_) return;
  rate_ = rate;
  if (music_ != nullptr) music_->SetSampleRate(rate);
  // Each voice keeps its own tempo, so only the output rate changes.
  for (TSoundVoice& v : voices_) v.voice.SetRate(rate, v.tempo);
}

void TSoundMixer::SetMidiSink(IMidiSink* sink) {
  std::lock_guard lock(mutex_);
  sink_ = sink;
  // A MIDI song already playing gets a fresh reset on the new sink.
  if (sink_ != nullptr && music_ != nullptr && music_->IsMidi()) sink_->MidiReset();
}

void TSoundMixer::PlayMusic(std::unique_ptr<TMusic> music) {
  TGarbage garbage;
  std::lock_guard lock(mutex_);
  Collect(garbage);
  garbage.musics.push_back(std::move(music_));
  music_ = std::move(music);
  musicEnded_ = false;
  musicVolume_ = 100;
  musicBalance_ = 50;
  musicTempo_ = 100;
  fadeGain_ = 1.0f;
  fadeTarget_ = 1.0f;
  fadeStep_ = 0.0f;
  fadeLeft_ = 0;
  stopAfterFade_ = false;
  // Volume, balance, tempo and fade are reset for every new music, even when it is null.
  if (music_ != nullptr) {
    music_->SetSampleRate(rate_);
    music_->SetTempo(musicTempo_);
    if (music_->IsMidi() && sink_ != nullptr) sink_->MidiReset();
  }
}

void TSoundMixer::StopMusic() {
  TGarbage garbage;
  std::lock_guard lock(mutex_);
  Collect(garbage);
  garbage.musics.push_back(std::move(music_));
  musicEnded_ = false;
}

void TSoundMixer::FadeInMusic(int milliseconds) {
  std::lock_guard lock(mutex_);
  if (music_ == nullptr || musicEnded_) return;
  stopAfterFade_ = false;
  fadeTarget_ = 1.0f;
  // The milliseconds become output frames. For example, 500 ms at 44100 Hz gives 22050 frames,
  // each raising the gain by 1/22050. Zero or negative times jump straight to full gain.
  int64_t frames = static_cast<int64_t>(std::max(milliseconds, 0)) * rate_ / 1000;
  if (frames <= 0) {
    fadeGain_ = 1.0f;
    fadeLeft_ = 0;
    return;
  }
  fadeGain_ = 0.0f;
  fadeLeft_ = frames;
  fadeStep_ = 1.0f / static_cast<float>(frames);
}

// Runs Collect first, so music whose fade-out already finished counts as absent.
void TSoundMixer::FadeOutMusic(int milliseconds) {
  TGarbage garbage;
  std::lock_guard lock(mutex_);
  Collect(garbage);
  if (music_ == nullptr) return;
  int64_t frames = static_cast<int64_t>(std::max(milliseconds, 0)) * rate_ / 1000;
  if (frames <= 0) {
    garbage.musics.push_back(std::move(music_));
    return;
  }
  stopAfterFade_ = true;
  fadeTarget_ = 0.0f;
  fadeLeft_ = frames;
  // The step starts from the current gain, so a fade-out begun mid fade-in reaches silence in the
  // given time. For example, gain 0.5 over 100 frames gives steps of -0.005.
  fadeStep_ = -fadeGain_ / static_cast<float>(frames);
}

void TSoundMixer::SetPlayerVolumes(int music, int sound) {
  std::lock_guard lock(mutex_);
  playerMusic_ = static_cast<float>(std::clamp(music, 0, 100)) / 100.0f;
  playerSound_ = static_cast<float>(std::clamp(sound, 0, 100)) / 100.0f;
}

void TSoundMixer::SetMusicVolume(int volume) {
  std::lock_guard lock(mutex_);
  musicVolume_ = ClampPercent(volume, 0, 100);
}

void TSoundMixer::SetMusicTempo(int percent) {
  std::lock_guard lock(mutex_);
  musicTempo_ = ClampPercent(percent, 1, 1000);
  if (music_ != nullptr) music_->SetTempo(musicTempo_);
}

void TSoundMixer::SetMusicBalance(int balance) {
  std::lock_guard lock(mutex_);
  musicBalance_ = ClampPercent(balance, 0, 100);
}

bool TSoundMixer::MusicPlaying() {
  std::lock_guard lock(mutex_);
  return music_ != nullptr && !musicEnded_;
}

bool TSoundMixer::MusicLooped() {
  std::lock_guard lock(mutex_);
  return music_ != nullptr && !musicEnded_ && music_->Looped();
}

uint32_t TSoundMixer::MidiTick() {
  std::lock_guard lock(mutex_);
  // Wave music and ended music report tick 0.
  if (music_ == nullptr || musicEnded_ || !music_->IsMidi()) return 0;
  return music_->Tick();
}

void TSoundMixer::PlaySound(std::shared_ptr<const TPcmSound> sound, int volume, int tempo, int balance) {
  if (sound == nullptr) return;
  TGarbage garbage;
  std::lock_guard lock(mutex_);
  Collect(garbage);
  // The limit runs after Collect has dropped finished voices. When it is still reached, the oldest
  // playing voice is cut.
  if (voices_.size() >= kMaxSounds) {
    garbage.voices.push_back(std::move(voices_.front()));
    voices_.erase(voices_.begin());
  }
  int t = ClampPercent(tempo, 1, 1000);
  float left, right;
  BalanceGains(volume, balance, left, right);
  voices_.push_back(TSoundVoice{TPcmVoice(std::move(sound), TLoop::Once, rate_, t), t, left, right});
}

void TSoundMixer::StopSounds() {
  TGarbage garbage;
  std::lock_guard lock(mutex_);
  Collect(garbage);
  std::move(voices_.begin(), voices_.end(), std::back_inserter(garbage.voices));
  voices_.clear();
}

// Finished voices can stay in the list until the next Collect, so they are excluded here.
size_t TSoundMixer::SoundsPlaying() {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(
      std::count_if(voices_.begin(), voices_.end(), [](const TSoundVoice& v) { return !v.voice.Finished(); }));
}

}  // namespace audio
