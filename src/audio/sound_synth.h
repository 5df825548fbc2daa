// The General MIDI synthesizer: FluidSynth rendering into our own mixer
// (it never opens a sound device of its own).
#pragma once

#include <string>

#include "audio/sound_midi.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace audio {

/// When the soundfont's samples are read: at once, or when the synthesizer is first used.
/// A run that never renders music (headless, with no recording) then never holds them.
enum class TSoundFontLoad { Now, OnFirstUse };

class TSynth final : public IMidiSink {
 public:
  /// Loads the soundfont (or, OnFirstUse, only checks that the file is one); throws
  /// nothing. Check Ready() and Error().
  TSynth(const std::string& soundFontPath, int sampleRate, TSoundFontLoad load = TSoundFontLoad::Now);
  ~TSynth() override;
  TSynth(const TSynth&) = delete;
  TSynth& operator=(const TSynth&) = delete;

  bool Ready() const { return synth_ != nullptr; }
  /// Reads the soundfont's samples now if that was left for later; false when they could not
  /// be read (the synthesizer then stays silent). Call it where no other thread renders.
  bool Load();
  bool Loaded() const { return loaded_; }
  const std::string& Error() const { return error_; }
  int SampleRate() const { return sampleRate_; }
  const std::string& SoundFont() const { return soundFont_; }

  void MidiMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
  void MidiSysex(const uint8_t* data, size_t size) override;
  void MidiReset() override;
  void MidiLoop() override;
  void MidiRender(float* stereo, int frames) override;

 private:
  _fluid_hashtable_t* settings_ = nullptr;
  _fluid_synth_t* synth_ = nullptr;
  int sampleRate_;
  std::string soundFont_;
  std::string error_;
  bool loaded_ = false;
  bool loadFailed_ = false;
};

}  // namespace audio
