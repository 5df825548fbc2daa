// Movies: the sound device goes to the movie and comes back, and the music
// carries on after it.
#include <cstdint>

#include "script/command_util.h"
#include "script/dispatcher.h"
#include "script/globals.h"
#include "script/scripter.h"
#include "shell/file_lookup.h"

namespace script {

namespace {

using data::TLcfEventScriptLine;

/// 11560: the movie (string) at x op1, y op2 (literal when op0 is 0, else
/// through variables), op3 wide and op4 high.
void PlayMovie(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TLcfgSystem& system = state::GameSystem();
  TScriptLinks& links = Links();
  // Wave music cannot keep the device a movie takes: it stops, and starts
  // again from its beginning afterwards. MIDI music plays on.
  if (!system.CurrentMusic.IsOff() && shell::IsRiffFile(state::MusicPath(system.CurrentMusic.Name)))
    system.FadeOutMusic(0);
  const bool literal = line.Param(0) == 0;
  const int32_t x = literal ? line.Param(1) : Variable(line.Param(1));
  const int32_t y = literal ? line.Param(2) : Variable(line.Param(2));
  const int32_t width = line.Param(3), height = line.Param(4);
  links.HandOverSoundDevice();
  // The device comes back also when the movie is left by closing the window
  // or a reset, which pass on.
  struct TGiveBack {
    TScriptLinks& links;
    TLcfgSystem& system;
    ~TGiveBack() {
      links.TakeBackSoundDevice();
      system.ReserveSystemSounds();
    }
  };
  {
    TGiveBack giveBack{links, system};
    links.PlayMovie(line.Text, x, y, width, height);
    links.UpdateInput();
  }
  system.CurrentMusic.FadeIn = 0;
  system.PlayMusic(system.CurrentMusic);
}

}  // namespace

void InstallMovieCommands(TDispatcher& d) { d.Register(11560, PlayMovie); }

}  // namespace script
