// MIDI files from a game folder: parsing, then playing a few seconds through
// the synthesizer (when a soundfont is installed) at a few tempos, with
// every event checked on its way out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_midi.h"
#include "audio/sound_synth.h"
#include "game_errors.h"

namespace {

using namespace audio;

/// Passes events to the synthesizer after checking what the player promises.
class TCheckedSink final : public IMidiSink {
 public:
  explicit TCheckedSink(TSynth* synth) : synth_(synth) {}
  void MidiMessage(uint8_t status, uint8_t data1, uint8_t data2) override {
    if (status < 0x80 || status >= 0xF0 || data1 > 0x7F || data2 > 0x7F) std::abort();
    if (synth_ != nullptr) synth_->MidiMessage(status, data1, data2);
  }
  void MidiSysex(const uint8_t* data, size_t size) override {
    if (size > 0 && data == nullptr) std::abort();
    if (synth_ != nullptr) synth_->MidiSysex(data, size);
  }
  void MidiReset() override {
    if (synth_ != nullptr) synth_->MidiReset();
  }
  void MidiLoop() override {
    if (synth_ != nullptr) synth_->MidiLoop();
  }
  void MidiRender(float* stereo, int frames) override {
    if (frames <= 0 || frames > 4096) std::abort();
    if (synth_ != nullptr)
      synth_->MidiRender(stereo, frames);
    else
      std::fill(stereo, stereo + 2 * frames, 0.0f);
  }

 private:
  TSynth* synth_;
};

TSynth* Synth() {
  static TSynth synth("/usr/share/sounds/sf2/TimGM6mb.sf2", 22050);
  return synth.Ready() ? &synth : nullptr;
}

}  // namespace

static int RunInput(const uint8_t* data, size_t size) {
  auto song = std::make_shared<TMidiSong>();
  std::string error;
  if (!ParseMidi(data, size, *song, error)) return 0;
  for (size_t i = 1; i < song->events.size(); ++i) {
    if (song->events[i].tick < song->events[i - 1].tick || song->events[i].tick > song->endTick) std::abort();
  }
  TCheckedSink sink(Synth());
  sink.MidiReset();
  std::vector<float> buffer(2 * 4096);
  for (int tempo : {100, 1000, 1}) {
    TMidiPlayer player(song, 22050);
    player.SetTempoPercent(tempo);
    for (int block = 0; block < 4; ++block) player.Render(&sink, buffer.data(), 1024);
    player.Render(&sink, nullptr, 1 << 20);
    if (player.Tick() > song->endTick) std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Guard([&] { RunInput(data, size); });
  return 0;
}
