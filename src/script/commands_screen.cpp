// The timer, the screen's tone, flash, shake, weather, erase and show, the
// twenty pictures, animations on the map, plain waiting, and the per-game
// screen transitions. Durations come in tenths of a second and run six
// frames a tenth; a command told to wait holds the script until its effect
// is over.
#include <algorithm>
#include <cstdint>

#include "data/database.h"
#include "data/error_message.h"
#include "script/command_util.h"
#include "script/dispatcher.h"
#include "script/globals.h"
#include "script/scripter.h"
#include "state/party_info.h"
#include "state/picture.h"
#include "state/screen.h"

namespace script {

namespace {

using data::TLcfEventScriptLine;

/// Tenths of a second as frames, six a tenth; never negative, never past the
/// largest count a frame counter holds.
int32_t DurationFrames(int32_t tenths) {
  // The value is widened to 64 bits before multiplying, so the product cannot overflow. For
  // example, 25 tenths give 150 frames, -3 gives 0, and 400,000,000 gives 2,400,000,000, which is
  // held to INT32_MAX.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{tenths} * 6, 0, INT32_MAX));
}

/// A command's wait operand: the script resumes once the effect is over.
void WaitFor(TLcfgBaseScripter& scripter, int32_t frames) { scripter.WaitFrames = std::max(1, frames); }

/// Operand `value` literally when operand `selector` is 0, else through the
/// variable it names.
int32_t LiteralOrVariable(const TLcfEventScriptLine& line, int selector, int value) {
  return line.Param(selector) == 0 ? line.Param(value) : Variable(line.Param(value));
}

// Every screen-effect handler reaches the screen through here, so a game state without one throws
// logic_error instead of running the effect.
TLcfgScreen& Screen() {
  TLcfgScreen* screen = state::Screen();
  if (!screen) throw std::logic_error("no screen effects in the game state");
  return *screen;
}

TLcfgPictureItem& Picture(int id) {
  TLcfgPicture* pictures = state::Pictures();
  if (!pictures) throw std::logic_error("no pictures in the game state");
  // This throws logic_error when the game state holds no pictures, and the id goes to Picture
  // unchanged.
  return pictures->Picture(id);
}

void TimerOperation(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TLcfgPartyInfo& party = state::PartyInfo();
  // Operand 0 picks the action. 0 sets the time: literally when operand 1 is 0, through a variable
  // when it is 1, and not at all otherwise. 1 starts the timer with the flags from operands 3 and
  // 4, 2 stops it, and other values do nothing.
  switch (line.Param(0)) {
    case 0:
      switch (line.Param(1)) {
        case 0:
          party.SetTimer(line.Param(2));
          break;
        case 1:
          party.SetTimer(Variable(line.Param(2)));
          break;
        default:
          break;
      }
      break;
    case 1:
      party.StartTimer(line.Param(3) != 0, line.Param(4) != 0);
      break;
    case 2:
      party.StopTimer();
      break;
    default:
      break;
  }
  // The map's pages are refreshed whatever the action, even when it did nothing.
  RefreshMapPages();
}

void ChangeSystemMusic(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int slot = line.Param(0);
  // Slots 0-6 are stored as system music 2-8, so slot 0 becomes 2, and any other slot is ignored.
  if (slot < 0 || slot > 6) return;
  data::TLcfMusic music;
  music.Name = line.Text;
  music.FadeIn = line.Param(1);
  music.Volume = line.Param(2);
  music.Tempo = line.Param(3);
  music.Balance = line.Param(4);
  state::GameSystem().SetSystemMusic(slot + 2, music);
}

void ChangeSystemSound(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int slot = line.Param(0);
  // Slots 0-11 are stored as system sounds 1-12, and any other slot is ignored.
  if (slot < 0 || slot > 11) return;
  data::TLcfSound sound;
  sound.Name = line.Text;
  sound.Volume = line.Param(1);
  sound.Tempo = line.Param(2);
  sound.Balance = line.Param(3);
  state::GameSystem().SetSystemSound(slot + 1, sound);
}

void ChangeScreenTransition(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int slot = line.Param(0);
  // Slots 0-5 are stored as transitions 1-6. EraseScreen falls back on transition 1 and ShowScreen
  // on transition 2, which slots 0 and 1 set.
  if (slot < 0 || slot > 5) return;
  state::GameSystem().SetTransition(slot + 1, line.Param(1));
}

void EraseScreen(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TScriptLinks& links = Links();
  // The message is hidden before the early return, so it goes even when the screen is already
  // black.
  links.HideMessage();
  // A screen that is black already stays as it is, at once.
  if (links.ScreenBrightness() <= 0) return;
  const int type = line.Param(0) < 0 ? state::GameSystem().Transition(1) : line.Param(0);
  links.EraseScreen(type);
}

void ShowScreen(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TScriptLinks& links = Links();
  links.HideMessage();
  // A negative operand takes the stored show transition, and unlike EraseScreen there is no
  // brightness check here.
  const int type = line.Param(0) < 0 ? state::GameSystem().Transition(2) : line.Param(0);
  links.ShowScreen(type);
}

void TintScreen(TLcfgBaseScripter& scripter, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // Operands 0-3 are the tone, operand 4 is the duration in tenths, and operand 5 is the wait
  // flag. The same frames feed both the effect and the wait.
  const int32_t frames = DurationFrames(line.Param(4));
  Screen().SetTone(line.Param(0), line.Param(1), line.Param(2), line.Param(3), frames);
  // Through WaitFor, a zero duration still holds the script for one frame.
  if (line.Param(5) != 0) WaitFor(scripter, frames);
}

void FlashScreen(TLcfgBaseScripter& scripter, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int32_t frames = DurationFrames(line.Param(4));
  Screen().SetFlash(line.Param(0), line.Param(1), line.Param(2), line.Param(3), frames);
  if (line.Param(5) != 0) WaitFor(scripter, frames);
}

void ShakeScreen(TLcfgBaseScripter& scripter, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // For a shake, the duration is operand 2 and the wait flag is operand 3.
  const int32_t frames = DurationFrames(line.Param(2));
  Screen().SetShake(line.Param(0), line.Param(1), frames);
  if (line.Param(3) != 0) WaitFor(scripter, frames);
}

void Weather(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  Screen().SetWeather(line.Param(0), line.Param(1));
}

/// The values of a show or move line (operands 1-13 in the same places).
TPictureValues PictureValues(const TLcfEventScriptLine& line) {
  // Show and move both read their values here, so their operands must keep the same places. X and
  // Y are taken literally or through variables, depending on operand 1.
  TPictureValues v;
  v.X = LiteralOrVariable(line, 1, 2);
  v.Y = LiteralOrVariable(line, 1, 3);
  v.MovesWithMap = line.Param(4) != 0;
  v.Magnification = line.Param(5);
  v.Transparency = line.Param(6);
  v.UseTransparentColor = line.Param(7) != 0;
  v.Red = line.Param(8);
  v.Green = line.Param(9);
  v.Blue = line.Param(10);
  v.Saturation = line.Param(11);
  v.Effect = line.Param(12);
  v.Power = line.Param(13);
  return v;
}

void ShowPicture(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  Picture(line.Param(0)).ShowPicture(line.Text, PictureValues(line));
}

void MovePicture(TLcfgBaseScripter& scripter, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // Move adds the duration at operand 14 and the wait flag at operand 15 after the shared values.
  const int32_t frames = DurationFrames(line.Param(14));
  Picture(line.Param(0)).MovePicture(PictureValues(line), frames);
  if (line.Param(15) != 0) WaitFor(scripter, frames);
}

void ErasePicture(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  Picture(line.Param(0)).ErasePicture();
}

void ShowAnimation(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  // Target 10005 is replaced by the ID of the event running this script, and any other value is
  // passed as given.
  const int target = line.Param(1) == 10005 ? frame.EventId : line.Param(1);
  Screen().ShowMapAnimation(line.Param(0), target, line.Param(3) != 0);
  if (line.Param(2) != 0) {
    // An animation frame lasts two game frames.
    const data::TLcfDataBase* db = data::DataGlobals().DataBase;
    // Without a database the frame count is 0, and so is the wait. For example, a 30-frame
    // animation waits 60 game frames.
    const int64_t frames = db ? db->Animation.Lookup(line.Param(0)).Frames.Count() : 0;
    // Unlike WaitFor, this wait is not raised to one frame, so a zero-frame animation does not
    // hold the script.
    scripter.WaitFrames = static_cast<int32_t>(std::clamp<int64_t>(2 * frames, 0, INT32_MAX));
  }
}

void Wait(TLcfgBaseScripter& scripter, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // For example, 10 tenths wait 60 frames, and 0 tenths still wait 1 frame.
  WaitFor(scripter, DurationFrames(line.Param(0)));
}

}  // namespace

void InstallScreenCommands(TDispatcher& d) {
  // This registers only the screen codes; Build installs the sound codes as well before it marks
  // the Screen family.
  d.Register(10230, TimerOperation);
  d.Register(10660, ChangeSystemMusic);
  d.Register(10670, ChangeSystemSound);
  d.Register(10690, ChangeScreenTransition);
  d.Register(11010, EraseScreen);
  d.Register(11020, ShowScreen);
  d.Register(11030, TintScreen);
  d.Register(11040, FlashScreen);
  d.Register(11050, ShakeScreen);
  d.Register(11070, Weather);
  d.Register(11110, ShowPicture);
  d.Register(11120, MovePicture);
  d.Register(11130, ErasePicture);
  d.Register(11210, ShowAnimation);
  d.Register(11410, Wait);
}

}  // namespace script
