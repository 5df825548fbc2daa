// The mixer behind the sound device: one piece of music (MIDI or wave) and
// any number of sound effects, mixed in floating point and written as
// 16-bit stereo. The device's thread calls Render; the game thread changes
// what plays. One lock guards both sides; decoding happens outside it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/sound_midi.h"
#include "audio/sound_pcm.h"

namespace audio {

/// A piece of music as the mixer sees it.
class TMusic {
 public:
  virtual ~TMusic() = default;
  /// Writes `frames` stereo frames at full scale (+-32768). A null `stereo`
  /// lets time pass without sound.
  virtual void Render(IMidiSink* sink, float* stereo, int frames) = 0;
  virtual void SetTempo(int percent) = 0;
  virtual void SetSampleRate(int rate) = 0;
  virtual bool Looped() const = 0;
  virtual bool IsMidi() const = 0;
  virtual uint32_t Tick() const = 0;
};

class TWaveMusic final : public TMusic {
 public:
  TWaveMusic(std::shared_ptr<const TPcmSound> sound, int sampleRate);
  void Render(IMidiSink* sink, float* stereo, int frames) override;
  void SetTempo(int percent) override;
  void SetSampleRate(int rate) override;
  bool Looped() const override { return voice_.Looped(); }
  bool IsMidi() const override { return false; }
  uint32_t Tick() const override { return 0; }

 private:
  TPcmVoice voice_;
  int rate_;
  int tempo_ = 100;
};

class TMidiMusic final : public TMusic {
 public:
  TMidiMusic(std::shared_ptr<const TMidiSong> song, int sampleRate);
  void Render(IMidiSink* sink, float* stereo, int frames) override;
  void SetTempo(int percent) override { player_.SetTempoPercent(percent); }
  void SetSampleRate(int rate) override { player_.SetSampleRate(rate); }
  bool Looped() const override { return player_.Looped(); }
  bool IsMidi() const override { return true; }
  uint32_t Tick() const override { return player_.Tick(); }

 private:
  TMidiPlayer player_;
};

/// Left and right gains for volume (0..100, linear) and balance (0 left,
/// 50 centre with both sides at full volume, 100 right).
void BalanceGains(int volume, int balance, float& left, float& right);

class TSoundMixer {
 public:
  /// Voices beyond this many stop the oldest, so a runaway script cannot
  /// make the device thread fall behind.
  static constexpr size_t kMaxSounds = 256;

  explicit TSoundMixer(int sampleRate);
  ~TSoundMixer();
  TSoundMixer(const TSoundMixer&) = delete;
  TSoundMixer& operator=(const TSoundMixer&) = delete;

  /// Device thread: mixes `frames` interleaved stereo frames into `out`.
  void Render(int16_t* out, int frames);
  /// Without a device: time passes for music and sounds, nothing is heard.
  void Advance(int frames);

  int SampleRate();
  void SetSampleRate(int rate);
  /// The synthesizer MIDI music plays through (null: MIDI stays silent).
  void SetMidiSink(IMidiSink* sink);

  /// Replaces the music; it starts at volume 100, tempo 100, balance 50.
  void PlayMusic(std::unique_ptr<TMusic> music);
  void StopMusic();
  void FadeInMusic(int milliseconds);
  /// Fades to silence over the time, then stops; 0 or less stops at once.
  void FadeOutMusic(int milliseconds);
  void SetMusicVolume(int volume);
  void SetMusicTempo(int percent);
  void SetMusicBalance(int balance);
  bool MusicPlaying();
  bool MusicLooped();
  uint32_t MidiTick();

  void PlaySound(std::shared_ptr<const TPcmSound> sound, int volume, int tempo, int balance);
  void StopSounds();
  /// The player's volumes (percent, 0..100) on top of what the game asks
  /// for: they scale the output and never change the game's own values.
  void SetPlayerVolumes(int music, int sound);
  size_t SoundsPlaying();

 private:
  struct TSoundVoice {
    TPcmVoice voice;
    int tempo;
    float left, right;
  };
  /// What the game thread takes out under the lock and frees after it.
  struct TGarbage {
    std::vector<std::unique_ptr<TMusic>> musics;
    std::vector<TSoundVoice> voices;
  };

  void Process(int16_t* out, int frames);
  void MixMusic(float* mix, int frames);
  void SkipMusic(int frames);
  void StepFade();
  void Collect(TGarbage& garbage);

  std::mutex mutex_;
  int rate_;
  IMidiSink* sink_ = nullptr;

  std::unique_ptr<TMusic> music_;
  bool musicEnded_ = false;  ///< faded out: silent, freed by the game thread
  int musicVolume_ = 100;
  int musicBalance_ = 50;
  int musicTempo_ = 100;
  float fadeGain_ = 1.0f;
  float fadeStep_ = 0.0f;
  float fadeTarget_ = 1.0f;
  int64_t fadeLeft_ = 0;  ///< frames until the fade reaches its target
  bool stopAfterFade_ = false;

  float playerMusic_ = 1.0f;  ///< the player's music volume as a gain
  float playerSound_ = 1.0f;  ///< the player's sound-effect volume as a gain

  std::vector<TSoundVoice> voices_;
  std::vector<float> mix_;  ///< one chunk of the mix, stereo
  std::vector<float> musicBuffer_;
};

}  // namespace audio
