// What the interpreter asks of the parts of the game built on top of it:
// the message window and its pool, the inn, the keys, the audio library,
// the field scene. Every operation is pure: the game answers all of them
// (scenes::TGameScriptLinks) and installs its object through
// script::Script().Links, so a question the game forgets to answer does not
// compile instead of giving a silent neutral answer. Tests derive their
// doubles from one base that answers everything once.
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
  virtual bool MessageOpen() const = 0;
  /// Open, and already closing.
  virtual bool MessageClosing() const = 0;
  /// At the very first step of its closing.
  virtual bool MessageClosingJustBegun() const = 0;
  /// The window stays open for the next message (set by the window).
  virtual bool MessageKeptOpen() const = 0;
  virtual void CloseMessage() = 0;
  /// Lines are waiting in the message pool; the window takes them up to a
  /// page at a time (OpenMessageFromPool), which answers whether it shows any.
  virtual bool MessagePoolHasLines() const = 0;
  virtual bool OpenMessageFromPool() = 0;
  /// Places the window and clears it for a new message.
  virtual void BeginMessage() = 0;
  /// A line of text; lines past the fourth are dropped.
  virtual void AddMessageLine(const std::string& text) = 0;
  /// A choice below the lines.
  virtual void AddChoice(const std::string& text) = 0;
  virtual int MessageLineCount() const = 0;
  /// What the cancel key answers: 0 nothing, c > 0 case c - 1.
  virtual void SetChoiceCancel(int cancel) = 0;
  /// Where the window writes the chosen case.
  virtual void SetChoiceResult(const TBranchHandle& result) = 0;
  /// The window asks for a number of 1-9 digits for a variable.
  virtual void SetNumberInput(int digits, int variable) = 0;

  // The inn's question in the message window.
  virtual bool InnQuestionPending() const = 0;
  virtual void ClearInnQuestion() = 0;
  /// 0: stay.
  virtual int InnAnswer() const = 0;
  virtual int InnPrice() const = 0;
  /// The field's rest at the inn (fade, music, recovery).
  virtual void InnRest() = 0;
  /// The choices in the window are the inn's question at this price.
  virtual void SetInnQuestion(int price) = 0;

  // Scene calls. The command sets the scene number; these hand the scene
  // what it reads.
  /// The message window goes at once, without its closing animation.
  virtual void HideMessage() = 0;
  /// The shop's kind (0 buy and sell, 1 buy, 2 sell), message set, goods,
  /// and the byte it writes 0 into after a trade.
  virtual void PrepareShop(int kind, int messageSet, const std::vector<int>& items, const TBranchHandle& result) = 0;
  virtual void PrepareNameEntry(int actorId, int firstPage, bool showName) = 0;
  /// The save screen saves and returns to the field.
  virtual void PrepareSaveScreen() = 0;
  /// The screen fades out (step 3) on the battle or field scene before game over.
  virtual void FadeOutForGameOver() = 0;
  /// Stops the music and sounds and brings the game back to its title (the
  /// game's answer does not return).
  virtual void ReturnToTitle() = 0;

  // Keys.
  /// The key-input command's code for the keys it accepts; 0: none pressed.
  virtual int PollKey(bool directions, bool decision, bool cancel, bool wait) = 0;
  /// The test-play key that ends the foreground script is held.
  virtual bool EndScriptKeyHeld() const = 0;
  /// Forgets the keys pressed so far.
  virtual void ClearPressedKeys() = 0;

  // Battles.
  /// The result of the last battle a script started: 0 won, 1 escaped, 2 lost.
  virtual int BattleResult() const = 0;
  /// Sets up the battle scene (troop, background, escape, defeat that
  /// continues the script, first strike, where the outcome goes) and lets
  /// the field start it.
  virtual void StartBattle(int troopId, const std::string& background, bool escapeAllowed, bool defeatContinues,
                           bool firstStrike, const TBranchHandle& outcome) = 0;
  /// The running battle's background picture is replaced.
  virtual void ChangeBattleBackground(const std::string& name) = 0;
  /// The running battle ends at once with the aborted result (the game's
  /// answer does not return).
  virtual void AbortBattle() = 0;

  // The field scene's teleport.
  /// Hands the field a teleport target; it carries it out at its next
  /// opportunity (a later request replaces an earlier one).
  virtual void RequestTeleport(int map, int x, int y) = 0;
  /// Carries out a pending teleport now.
  virtual void PerformTeleport() = 0;
  /// The target map of a teleport still pending; 0 for none.
  virtual int PendingTeleportMap() const = 0;

  // The screen.
  /// The field erases the screen with one of the scenes' transition types,
  /// or shows it again; both run the whole transition before they return.
  virtual void EraseScreen(int type) = 0;
  virtual void ShowScreen(int type) = 0;
  /// The brightness of the picture the game draws: 0 when it is black.
  virtual int ScreenBrightness() const = 0;

  // Audio library.
  /// The music has looped at least once.
  virtual bool MusicLooped() const = 0;
  /// The music's position in the ticks of its MIDI file; 0 for wave music.
  virtual int MusicTick() const = 0;

  // Movies.
  /// The sound module gives its sound device up for a movie, and takes it back.
  virtual void HandOverSoundDevice() = 0;
  virtual void TakeBackSoundDevice() = 0;
  /// Plays the movie `name` (folder "Movie") at (x, y) of the screen in
  /// width x height pixels; returns when it has ended or was skipped. One
  /// that cannot be found, opened or decoded is skipped with a warning line.
  virtual void PlayMovie(const std::string& name, int x, int y, int width, int height) = 0;
  /// One input update, so that keys pressed meanwhile are dropped.
  virtual void UpdateInput() = 0;
};

}  // namespace script
