#include "audio/sound_headless.h"

#include "audio/cadenza.h"

namespace audio {

THeadlessAudio::THeadlessAudio(platform::headless::TNullAudio& audio) : audio_(audio) {
  CadenzaReadSoundFontOnFirstUse(true);
}

THeadlessAudio::~THeadlessAudio() { CadenzaReadSoundFontOnFirstUse(false); }

bool THeadlessAudio::StartCapture(const std::string& path, std::string& error) {
  if (!writer_.Open(path, audio_.SampleRate(), error)) return false;
  CadenzaReadSoundFontOnFirstUse(false);
  return true;
}

void THeadlessAudio::Frame() {
  // Frame n ends at n * rate / 60 sound frames, so rates that 60 does not
  // divide keep no drift.
  ++games_;
  uint64_t target = games_ * static_cast<uint64_t>(audio_.SampleRate()) / 60;
  int frames = static_cast<int>(target - mixed_);
  mixed_ = target;
  if (frames <= 0) return;
  // Sound that nobody keeps is not mixed: only its time passes, which is all
  // the game can notice of it.
  if (!writer_.IsOpen()) {
    if (audio_.IsOpen()) CadenzaPassDeviceTime(frames);
    return;
  }
  buffer_.assign(2 * static_cast<size_t>(frames), 0);
  if (audio_.IsOpen()) audio_.Pull(buffer_.data(), frames);
  if (writer_.IsOpen()) writer_.Write(buffer_.data(), frames);
}

bool THeadlessAudio::Finish(std::string& error) {
  if (!writer_.IsOpen()) return true;
  return writer_.Finish(error);
}

}  // namespace audio
