// The interpreter's links for tests: the answers of the parts above the
// interpreter come from fields a test sets, and what it asks them to do is
// counted or dropped. Every double of the links derives from this one.
#pragma once

#include <string>
#include <vector>

#include "script/links.h"

namespace testsupport {

class TScriptLinksLog : public script::TScriptLinks {
 public:
  // The message window.
  bool MessageOpen() const override { return open; }
  bool MessageClosing() const override { return closing; }
  bool MessageClosingJustBegun() const override { return closingJustBegun; }
  bool MessageKeptOpen() const override { return keptOpen; }
  void CloseMessage() override { ++closes; }
  bool MessagePoolHasLines() const override { return poolLines > 0; }
  bool OpenMessageFromPool() override {
    const bool any = poolLines > 0;
    poolLines = 0;
    return any;
  }
  void BeginMessage() override {}
  void AddMessageLine(const std::string&) override {}
  void AddChoice(const std::string&) override {}
  int MessageLineCount() const override { return 0; }
  void SetChoiceCancel(int) override {}
  void SetChoiceResult(const script::TBranchHandle&) override {}
  void SetNumberInput(int, int) override {}

  // The inn.
  bool InnQuestionPending() const override { return innPending; }
  void ClearInnQuestion() override { innPending = false; }
  int InnAnswer() const override { return innAnswer; }
  int InnPrice() const override { return innPrice; }
  void InnRest() override { ++innRests; }
  void SetInnQuestion(int) override {}

  // Scene calls.
  void HideMessage() override {}
  void PrepareShop(int, int, const std::vector<int>&, const script::TBranchHandle&) override {}
  void PrepareNameEntry(int, int, bool) override {}
  void PrepareSaveScreen() override {}
  void FadeOutForGameOver() override {}
  void ReturnToTitle() override {}

  // Keys.
  int PollKey(bool, bool, bool, bool) override { return key; }
  bool EndScriptKeyHeld() const override { return endKey; }
  void ClearPressedKeys() override { ++keyClears; }

  // Battles.
  int BattleResult() const override { return battleResult; }
  void StartBattle(int, const std::string&, bool, bool, bool, const script::TBranchHandle&) override {}
  void ChangeBattleBackground(const std::string&) override {}
  void AbortBattle() override {}

  // The field's teleport.
  void RequestTeleport(int, int, int) override {}
  void PerformTeleport() override {}
  int PendingTeleportMap() const override { return 0; }

  // The screen.
  void EraseScreen(int) override {}
  void ShowScreen(int) override {}
  int ScreenBrightness() const override { return 100; }

  // The sound module.
  bool MusicLooped() const override { return looped; }
  int MusicTick() const override { return tick; }

  // Movies.
  void HandOverSoundDevice() override {}
  void TakeBackSoundDevice() override {}
  void PlayMovie(const std::string&, int, int, int, int) override {}
  void UpdateInput() override {}

  bool open = false, closing = false, closingJustBegun = false, keptOpen = false;
  int closes = 0, poolLines = 0;
  bool innPending = false;
  int innAnswer = 1, innPrice = 0, innRests = 0;
  int key = 0;
  bool endKey = false;
  int keyClears = 0, battleResult = 0;
  bool looped = false;
  int tick = 0;
};

}  // namespace testsupport
