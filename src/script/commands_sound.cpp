// Music and sound effects: play, fade out, memorize and play again the
// music, and play or stop sounds. Everything goes through the game system,
// the one place that talks to the audio library.
#include "script/command_util.h"
#include "script/dispatcher.h"
#include "script/scripter.h"

namespace script {

namespace {

using data::TLcfEventScriptLine;

void PlayMusic(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  data::TLcfMusic music;
  music.Name = line.Text;
  music.FadeIn = line.Param(0);
  music.Volume = line.Param(1);
  music.Tempo = line.Param(2);
  music.Balance = line.Param(3);
  // The piece that is already playing goes on: games issue their map's
  // music from many events, and only its volume, tempo and balance change.
  state::GameSystem().PlayMusic(music, TMusicForce::No);
}

void FadeOutMusic(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  state::GameSystem().FadeOutMusic(line.Param(0));
}

void MemorizeMusic(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine&) {
  TLcfgSystem& system = state::GameSystem();
  system.MemorizedMusic.Assign(system.CurrentMusic);
}

void PlayMemorizedMusic(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine&) {
  TLcfgSystem& system = state::GameSystem();
  // Nothing memorized leaves the record's "(OFF)": the music stops.
  system.MemorizedMusic.FadeIn = 0;
  // Memorized music that still plays goes on where it is.
  system.PlayMusic(system.MemorizedMusic, TMusicForce::No);
}

void PlaySound(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  data::TLcfSound sound;
  sound.Name = line.Text;
  sound.Volume = line.Param(0);
  sound.Tempo = line.Param(1);
  sound.Balance = line.Param(2);
  if (sound.IsOff())
    state::Audio().StopSound();
  else
    state::GameSystem().PlaySound(sound);
}

}  // namespace

void InstallSoundCommands(TDispatcher& d) {
  d.Register(11510, PlayMusic);
  d.Register(11520, FadeOutMusic);
  d.Register(11530, MemorizeMusic);
  d.Register(11540, PlayMemorizedMusic);
  d.Register(11550, PlaySound);
}

}  // namespace script
