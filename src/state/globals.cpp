/*
 * Implements the single access points of the game state. The default sound object forwards each
 * call to the matching Cadenza function. State() keeps one globals record. Links() and Audio()
 * return what the owner installed there, or a do-nothing link set and the forwarding sound object
 * when nothing is. Warnings and the clock also prefer installed hooks. GameSystem and PartyInfo
 * read the save data without a check, so save data must be loaded before they are called.
 */
#include "state/globals.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "audio/cadenza.h"
#include "gfx/lumen_draw.h"
#include "shell/globals.h"
#include "state/save_data.h"

namespace state {

// Strings reach the module as C strings that are valid only for the duration of the call.
void TStateAudio::PlayMusic(const std::string& path) { CadenzaPlayMusic(path.c_str()); }
void TStateAudio::FadeInMusic(int milliseconds) { CadenzaFadeInMusic(milliseconds); }
void TStateAudio::FadeOutMusic(int milliseconds) { CadenzaFadeOutMusic(milliseconds); }
void TStateAudio::StopMusic() { CadenzaStopMusic(); }
void TStateAudio::SetMusicVolume(int volume) { CadenzaSetMusicVolume(volume); }
void TStateAudio::SetMusicSpeed(int tempo) { CadenzaSetMusicSpeed(tempo); }
void TStateAudio::SetMusicPanpot(int balance) { CadenzaSetMusicPanpot(balance); }
void TStateAudio::PlaySound(const std::string& path, int volume, int tempo, int balance) {
  CadenzaPlaySoundEx(path.c_str(), volume, tempo, balance);
}
void TStateAudio::StopSound() { CadenzaStopSound(); }
void TStateAudio::ReserveSound(const std::string& path) { CadenzaReserveSound(path.c_str()); }
void TStateAudio::CancelSound(const std::string& path) { CadenzaCancelSound(path.c_str()); }
void TStateAudio::ResetTiming() {
  // Only acts when the shell has a display object; without one the call does nothing.
  if (gfx::TLumenDraw* draw = shell::Shell().LumenDraw) draw->ResetTiming();
}
// The module's integer answers become booleans: any nonzero value counts as true.
bool TStateAudio::MusicPlaying() { return CadenzaGetMusicPlaying() != 0; }
bool TStateAudio::MusicLooping() { return CadenzaGetMusicLooping() != 0; }
int TStateAudio::MidiTick() { return CadenzaGetMidiTick(); }

namespace {

/// Nothing above the game state: tools and fuzzers that load and step it
/// alone. The actors and items are answered by the base as in the game;
/// there is no message pool, field or teleport list to tell.
class TNoStateLinks final : public TStateLinks {
 public:
  void AddMessageLine(const std::string&) override {}
  int TeleportChoices() const override { return 0; }
  bool EscapePointSet() const override { return false; }
  bool PartyFlying() const override { return false; }
  void PartyLeaderChanged() override {}
  void RefreshMapEvents() override {}
  void StartTeleport(int, int, int) override {}
  void RebindAfterLoad() override {}
  void SystemGraphicChanged(const std::string&, int, int) override {}
};

}  // namespace

TStateGlobals& State() {
  static TStateGlobals globals;
  return globals;
}

// SaveData is dereferenced unchecked; calling this with no save data loaded is undefined.
TLcfgSystem& GameSystem() { return State().SaveData->System; }
TLcfgPartyInfo& PartyInfo() { return State().SaveData->PartyInfo; }

TStateLinks& Links() {
  static TNoStateLinks neutral;
  TStateLinks* links = State().Links;
  return links ? *links : neutral;
}

TStateAudio& Audio() {
  static TStateAudio module;
  TStateAudio* audio = State().Audio;
  // With nothing installed, calls go to this forwarding object rather than to a silent one.
  return audio ? *audio : module;
}

void Warn(const std::string& text) {
  const std::string line = "warning: " + text;
  // An installed hook receives the prefixed line without a newline; otherwise the line goes to
  // standard error with one.
  if (State().Warning)
    State().Warning(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

double DayCountNow() {
  // An injected clock replaces the machine clock entirely, so tests get fixed day counts.
  if (State().Now) return State().Now();
  // Local wall-clock time, counted in days from 30 December 1899.
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // timegm reads the local broken-down time as if it were UTC, so the result counts seconds with
  // the zone offset folded in, giving local wall-clock time.
  const double localSeconds = static_cast<double>(timegm(&local));
  // to_time_t drops the milliseconds, so the remainder is added back as a fraction: 250 ms gives
  // 0.25.
  const double fraction =
      static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
                          1000) /
      1000.0;
  // 25569 is the day count at the Unix epoch. Local noon on that day gives 43200 / 86400 + 25569 =
  // 25569.5.
  return (localSeconds + fraction) / 86400.0 + 25569.0;
}

}  // namespace state
