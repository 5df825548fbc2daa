// The game's answers to the interpreter's questions: the message window and
// its pool, the inn, the keys, the scene calls and the field's teleports.
// Installed by the main form as script::Script().Links.
#pragma once

#include "script/links.h"

namespace windows {
class TLcfMessagePool;
class TLcfMessageWindow;
}  // namespace windows

namespace scenes {

// The scripts' teleports, carried out by the field scene (nothing without one).
void RequestFieldTeleport(int map, int x, int y);
void PerformFieldTeleport();
/// The target map of the field's pending teleport; 0 for none.
int PendingFieldTeleportMap();

class TGameScriptLinks final : public script::TScriptLinks {
 public:
  TGameScriptLinks(windows::TLcfMessageWindow& window, windows::TLcfMessagePool& pool) : window_(window), pool_(pool) {}

  // The message window.
  bool MessageOpen() const override;
  bool MessageClosing() const override;
  bool MessageClosingJustBegun() const override;
  bool MessageKeptOpen() const override;
  void CloseMessage() override;
  bool MessagePoolHasLines() const override;
  bool OpenMessageFromPool() override;
  void BeginMessage() override;
  void AddMessageLine(const std::string& text) override;
  void AddChoice(const std::string& text) override;
  int MessageLineCount() const override;
  void SetChoiceCancel(int cancel) override;
  void SetChoiceResult(const script::TBranchHandle& result) override;
  void SetNumberInput(int digits, int variable) override;

  // The inn.
  bool InnQuestionPending() const override;
  void ClearInnQuestion() override;
  int InnAnswer() const override;
  int InnPrice() const override;
  void InnRest() override;
  void SetInnQuestion(int price) override;

  // Keys.
  int PollKey(bool directions, bool decision, bool cancel, bool wait) override;
  /// F10 on the keyboard.
  bool EndScriptKeyHeld() const override;
  void ClearPressedKeys() override;

  // The sound module.
  bool MusicLooped() const override;
  int MusicTick() const override;

  // Movies.
  void HandOverSoundDevice() override;
  void TakeBackSoundDevice() override;
  void PlayMovie(const std::string& name, int x, int y, int width, int height) override;
  void UpdateInput() override;

  // Scene calls.
  void HideMessage() override;
  void PrepareShop(int kind, int messageSet, const std::vector<int>& items,
                   const script::TBranchHandle& result) override;
  void PrepareNameEntry(int actorId, int firstPage, bool showName) override;
  void PrepareSaveScreen() override;

  // The screen: the field scene's erase and show with their transitions.
  void EraseScreen(int type) override;
  void ShowScreen(int type) override;
  int ScreenBrightness() const override;
  void FadeOutForGameOver() override;
  void ReturnToTitle() override;

  // Battles.
  int BattleResult() const override;
  void StartBattle(int troopId, const std::string& background, bool escapeAllowed, bool defeatContinues,
                   bool firstStrike, const script::TBranchHandle& outcome) override;
  void ChangeBattleBackground(const std::string& name) override;
  void AbortBattle() override;

  // The field's teleport.
  void RequestTeleport(int map, int x, int y) override { RequestFieldTeleport(map, x, y); }
  void PerformTeleport() override { PerformFieldTeleport(); }
  int PendingTeleportMap() const override { return PendingFieldTeleportMap(); }

 private:
  windows::TLcfMessageWindow& window_;
  windows::TLcfMessagePool& pool_;
};

/// The key-input code of a set of buttons: in wait mode the newly pressed
/// ones (`keys` = Pressed), else the held ones with the four-way direction.
int KeyInputCode(uint16_t keys, int direction, bool directions, bool decision, bool cancel, bool wait);

}  // namespace scenes
