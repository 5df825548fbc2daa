// What the interpreter asks of the parts of the game built on top of it:
// the message window and its pool, the inn, the keys, the audio library,
// the field scene. Every question has a neutral answer, so scripts run in
// tests and tools with nothing installed; the game installs its answers
// through script::Script().Links.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/script_data.h"

namespace script {

class TScriptLinks {
 public:
  virtual ~TScriptLinks() = default;

  // The message window.
  virtual bool MessageOpen() const { return false; }
  /// Open, and already closing.
  virtual bool MessageClosing() const { return false; }
  /// At the very first step of its closing.
  virtual bool MessageClosingJustBegun() const { return false; }
  /// The window stays open for the next message (set by the window).
  virtual bool MessageKeptOpen() const { return false; }
  virtual void CloseMessage() {}
  /// Lines are waiting in the message pool; the window takes them up to a
  /// page at a time (OpenMessageFromPool), which answers whether it shows any.
  virtual bool MessagePoolHasLines() const { return false; }
  virtual bool OpenMessageFromPool() { return false; }
  /// Places the window and clears it for a new message.
  virtual void BeginMessage() {}
  /// A line of text; lines past the fourth are dropped.
  virtual void AddMessageLine(const std::string& /*text*/) {}
  /// A choice below the lines.
  virtual void AddChoice(const std::string& /*text*/) {}
  virtual int MessageLineCount() const { return 0; }
  /// What the cancel key answers: 0 nothing, c > 0 case c - 1.
  virtual void SetChoiceCancel(int /*cancel*/) {}
  /// Where the window writes the chosen case.
  virtual void SetChoiceResult(const TBranchHandle& /*result*/) {}
  /// The window asks for a number of 1-9 digits for a variable.
  virtual void SetNumberInput(int /*digits*/, int /*variable*/) {}

  // The inn's question in the message window.
  virtual bool InnQuestionPending() const { return false; }
  virtual void ClearInnQuestion() {}
  /// 0: stay.
  virtual int InnAnswer() const { return 1; }
  virtual int InnPrice() const { return 0; }
  /// The field's rest at the inn (fade, music, recovery).
  virtual void InnRest() {}
  /// The choices in the window are the inn's question at this price.
  virtual void SetInnQuestion(int /*price*/) {}

  // Scene calls. The command sets the scene number; these hand the scene
  // what it reads.
  /// The message window goes at once, without its closing animation.
  virtual void HideMessage() {}
  /// The shop's kind (0 buy and sell, 1 buy, 2 sell), message set, goods,
  /// and the byte it writes 0 into after a trade.
  virtual void PrepareShop(int /*kind*/, int /*messageSet*/, const std::vector<int>& /*items*/,
                           const TBranchHandle& /*result*/) {}
  virtual void PrepareNameEntry(int /*actorId*/, int /*firstPage*/, bool /*showName*/) {}
  /// The save screen saves and returns to the field.
  virtual void PrepareSaveScreen() {}
  /// The screen fades out (step 3) on the battle or field scene before game over.
  virtual void FadeOutForGameOver() {}
  /// Stops the music and sounds and brings the game back to its title (the
  /// game's answer does not return).
  virtual void ReturnToTitle() {}

  // Keys.
  /// The key-input command's code for the keys it accepts; 0: none pressed.
  virtual int PollKey(bool /*directions*/, bool /*decision*/, bool /*cancel*/, bool /*wait*/) { return 0; }
  /// The test-play key that ends the foreground script is held.
  virtual bool EndScriptKeyHeld() const { return false; }
  /// Forgets the keys pressed so far.
  virtual void ClearPressedKeys() {}

  // Battles.
  /// The result of the last battle a script started: 0 won, 1 escaped, 2 lost.
  virtual int BattleResult() const { return 0; }
  /// Sets up the battle scene (troop, background, escape, defeat that
  /// continues the script, first strike, where the outcome goes) and lets
  /// the field start it.
  virtual void StartBattle(int /*troopId*/, const std::string& /*background*/, bool /*escapeAllowed*/,
                           bool /*defeatContinues*/, bool /*firstStrike*/, const TBranchHandle& /*outcome*/) {}
  /// The running battle's background picture is replaced.
  virtual void ChangeBattleBackground(const std::string& /*name*/) {}
  /// The running battle ends at once with the aborted result (the game's
  /// answer does not return).
  virtual void AbortBattle() {}

  // The field scene's teleport.
  /// Hands the field a teleport target; it carries it out at its next
  /// opportunity (a later request replaces an earlier one).
  virtual void RequestTeleport(int /*map*/, int /*x*/, int /*y*/) {}
  /// Carries out a pending teleport now.
  virtual void PerformTeleport() {}
  /// The target map of a teleport still pending; 0 for none.
  virtual int PendingTeleportMap() const { return 0; }

  // The screen.
  /// The field erases the screen with one of the scenes' transition types,
  /// or shows it again; both run the whole transition before they return.
  virtual void EraseScreen(int /*type*/) {}
  virtual void ShowScreen(int /*type*/) {}
  /// The brightness of the picture the game draws: 0 when it is black.
  virtual int ScreenBrightness() const { return 100; }

  // Audio library.
  /// The music has looped at least once.
  virtual bool MusicLooped() const { return false; }
  virtual int MusicTick() const { return 0; }

  // Movies.
  /// The sound module gives its sound device up for a movie, and takes it back.
  virtual void HandOverSoundDevice() {}
  virtual void TakeBackSoundDevice() {}
  /// Plays the movie `name` (folder "Movie") at (x, y) of the screen in
  /// width x height pixels; returns when it has ended or was skipped. One
  /// that cannot be found, opened or decoded is skipped with a warning line.
  virtual void PlayMovie(const std::string& /*name*/, int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
  /// One input update, so that keys pressed meanwhile are dropped.
  virtual void UpdateInput() {}
};

}  // namespace script
