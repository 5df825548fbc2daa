#include "audio/sound_synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace audio {

namespace {

/// FluidSynth reports through a process-wide log; its errors are kept so
/// that a failed soundfont load can say why, and nothing else is printed.
std::mutex logMutex;
std::string lastFluidError;

void KeepFluidError(int, const char* message, void*) {
  std::lock_guard lock(logMutex);
  lastFluidError = message != nullptr ? message : "";
}

void QuietFluidLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    fluid_set_log_function(FLUID_PANIC, KeepFluidError, nullptr);
    fluid_set_log_function(FLUID_ERR, KeepFluidError, nullptr);
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  });
}

std::string TakeFluidError(const std::string& fallback) {
  std::lock_guard lock(logMutex);
  std::string message = lastFluidError.empty() ? fallback : lastFluidError;
  lastFluidError.clear();
  return message;
}

}  // namespace

TSynth::TSynth(const std::string& soundFontPath, int sampleRate, TSoundFontLoad load)
    : sampleRate_(sampleRate), soundFont_(soundFontPath) {
  QuietFluidLog();
  settings_ = new_fluid_settings();
  if (settings_ == nullptr) {
    error_ = "cannot create synthesizer settings";
    return;
  }
  fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
  // One thread renders, under the mixer's lock; no inner threads or locks.
  fluid_settings_setint(settings_, "synth.cpu-cores", 1);
  fluid_settings_setint(settings_, "synth.threadsafe-api", 0);
  // Loud enough to sit beside full-scale wave effects, quiet enough that a
  // busy General MIDI arrangement rarely reaches the limits.
  fluid_settings_setnum(settings_, "synth.gain", 0.4);
  synth_ = new_fluid_synth(settings_);
  if (synth_ == nullptr) {
    error_ = TakeFluidError("cannot create the synthesizer");
    delete_fluid_settings(settings_);
    settings_ = nullptr;
    return;
  }
  if (!fluid_is_soundfont(soundFontPath.c_str()) || (load == TSoundFontLoad::Now && !Load())) {
    error_ = TakeFluidError("not a usable soundfont");
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
    synth_ = nullptr;
    settings_ = nullptr;
  }
}

bool TSynth::Load() {
  if (synth_ == nullptr || loadFailed_) return false;
  if (loaded_) return true;
  if (fluid_synth_sfload(synth_, soundFont_.c_str(), 1) == FLUID_FAILED) {
    loadFailed_ = true;
    error_ = TakeFluidError("not a usable soundfont");
    return false;
  }
  loaded_ = true;
  return true;
}

TSynth::~TSynth() {
  if (synth_ != nullptr) delete_fluid_synth(synth_);
  if (settings_ != nullptr) delete_fluid_settings(settings_);
}

void TSynth::MidiMessage(uint8_t status, uint8_t data1, uint8_t data2) {
  if (!Load()) return;
  int channel = status & 0x0F;
  switch (status & 0xF0) {
    case 0x80:
      fluid_synth_noteoff(synth_, channel, data1);
      break;
    case 0x90:
      if (data2 == 0)
        fluid_synth_noteoff(synth_, channel, data1);
      else
        fluid_synth_noteon(synth_, channel, data1, data2);
      break;
    case 0xA0:
      fluid_synth_key_pressure(synth_, channel, data1, data2);
      break;
    case 0xB0:
      fluid_synth_cc(synth_, channel, data1, data2);
      break;
    case 0xC0:
      fluid_synth_program_change(synth_, channel, data1);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(synth_, channel, data1);
      break;
    case 0xE0:
      fluid_synth_pitch_bend(synth_, channel, data1 | (data2 << 7));
      break;
    default:
      break;
  }
}

void TSynth::MidiSysex(const uint8_t* data, size_t size) {
  if (data == nullptr || !Load()) return;
  if (size > 0 && data[size - 1] == 0xF7) --size;
  if (size == 0 || size > 65536) return;
  fluid_synth_sysex(synth_, reinterpret_cast<const char*>(data), static_cast<int>(size), nullptr, nullptr, nullptr, 0);
}

// A synthesizer whose samples are not read yet has played nothing: it is already as a reset
// leaves it, and has no notes to stop.
void TSynth::MidiReset() {
  if (loaded_) fluid_synth_system_reset(synth_);
}

void TSynth::MidiLoop() {
  if (loaded_) fluid_synth_all_notes_off(synth_, -1);
}

void TSynth::MidiRender(float* stereo, int frames) {
  if (frames <= 0) return;
  if (!Load()) {
    std::fill(stereo, stereo + 2 * frames, 0.0f);
    return;
  }
  fluid_synth_write_float(synth_, frames, stereo, 0, 2, stereo, 1, 2);
}

}  // namespace audio
