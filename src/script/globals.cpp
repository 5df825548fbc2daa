/*
 * Each accessor here looks for an installed object first and falls back to a standing one, so
 * callers always get a reference and never a null. Foreground() tries the pointer in Script(),
 * then the save data's scripter chunk, then a function-local interpreter. Battle() has only the
 * pointer and the standing interpreter. Links() falls back to TNoScriptLinks. InstallScripter puts
 * a new interpreter into the save data, where Foreground() then finds it.
 */
#include "script/globals.h"

#include "state/globals.h"
#include "state/save_data.h"

namespace script {

namespace {

/// Nothing above the interpreter: tools and fuzzers that run scripts on the
/// game state alone. No window is open, no key is pressed, no scene answers;
/// the game installs its own links before anything runs.
class TNoScriptLinks final : public TScriptLinks {
 public:
  bool MessageOpen() const override { return false; }
  bool MessageClosing() const override { return false; }
  bool MessageClosingJustBegun() const override { return false; }
  bool MessageKeptOpen() const override { return false; }
  void CloseMessage() override {}
  bool MessagePoolHasLines() const override { return false; }
  bool OpenMessageFromPool() override { return false; }
  void BeginMessage() override {}
  void AddMessageLine(const std::string&) override {}
  void AddChoice(const std::string&) override {}
  int MessageLineCount() const override { return 0; }
  void SetChoiceCancel(int) override {}
  void SetChoiceResult(const TBranchHandle&) override {}
  void SetNumberInput(int, int) override {}
  bool InnQuestionPending() const override { return false; }
  void ClearInnQuestion() override {}
  // Any answer but 0, which links.h calls staying, so an inn question read without a game counts
  // as not staying.
  int InnAnswer() const override { return 1; }
  int InnPrice() const override { return 0; }
  void InnRest() override {}
  void SetInnQuestion(int) override {}
  void HideMessage() override {}
  void PrepareShop(int, int, const std::vector<int>&, const TBranchHandle&) override {}
  void PrepareNameEntry(int, int, bool) override {}
  void PrepareSaveScreen() override {}
  void FadeOutForGameOver() override {}
  void ReturnToTitle() override {}
  int PollKey(bool, bool, bool, bool) override { return 0; }
  bool EndScriptKeyHeld() const override { return false; }
  void ClearPressedKeys() override {}
  // Reads as a won battle per the codes in links.h.
  int BattleResult() const override { return 0; }
  void StartBattle(int, const std::string&, bool, bool, bool, const TBranchHandle&) override {}
  void ChangeBattleBackground(const std::string&) override {}
  void AbortBattle() override {}
  void RequestTeleport(int, int, int) override {}
  void PerformTeleport() override {}
  int PendingTeleportMap() const override { return 0; }
  void EraseScreen(int) override {}
  void ShowScreen(int) override {}
  // Reports a lit screen; 0 would mean black.
  int ScreenBrightness() const override { return 100; }
  bool MusicLooped() const override { return false; }
  int MusicTick() const override { return 0; }
  void HandOverSoundDevice() override {}
  void TakeBackSoundDevice() override {}
  void PlayMovie(const std::string&, int, int, int, int) override {}
  void UpdateInput() override {}
};

}  // namespace

TScriptGlobals& Script() {
  // Built on the first call and shared by the whole program; tests change the pointers inside it
  // rather than the object.
  static TScriptGlobals globals;
  return globals;
}

TLcfgScripter& Foreground() {
  if (TLcfgScripter* installed = Script().Foreground) return *installed;
  // The save data's record, once the game has installed it.
  if (TLcfgSaveData* save = state::State().SaveData)
    if (auto* own = dynamic_cast<TLcfgScripter*>(save->RecordAt(TLcfgSaveData::ChunkScripter))) return *own;
  // The same object comes back on every call while nothing is installed, so state a script leaves
  // in it remains.
  static TLcfgScripter standing;
  return standing;
}

TLcfgBattleScripter& Battle() {
  if (TLcfgBattleScripter* installed = Script().Battle) return *installed;
  static TLcfgBattleScripter standing;
  return standing;
}

TScriptLinks& Links() {
  static TNoScriptLinks neutral;
  TScriptLinks* links = Script().Links;
  return links ? *links : neutral;
}

TLcfgScripter& InstallScripter(TLcfgSaveData& save) {
  auto scripter = std::make_unique<TLcfgScripter>();
  // The reference is taken before the move empties `scripter`; it stays valid only while `save`
  // keeps the record.
  TLcfgScripter& result = *scripter;
  save.InstallRecord(TLcfgSaveData::ChunkScripter, std::move(scripter));
  return result;
}

}  // namespace script
