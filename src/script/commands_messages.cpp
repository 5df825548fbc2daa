// Messages, message options, faces, choices, number input, the inn, key
// input and the commands that hand control to another scene.
#include <algorithm>
#include <string>
#include <vector>

#include "data/database.h"
#include "script/command_util.h"
#include "script/dispatcher.h"
#include "script/globals.h"
#include "script/scripter.h"
#include "state/party_info.h"
#include "state/save_data.h"

namespace script {

namespace {

using data::TLcfEventScriptLine;

// The window holds four lines, and ShowMessage joins choices or a number input to its text only
// while they fit within this count.
constexpr int kMessageLines = 4;
// This is the code of a message continuation line, and ShowMessage consumes each one that directly
// follows it.
constexpr int kContinuation = 20110;
constexpr int kChoiceCase = 20140;
constexpr int kCancelCase = 4;  ///< the separate cancel case; never shown
constexpr int kGameOverMusic = 8;

// This is true when no window is open or the open one is closing. Choices and number input then
// begin a window of their own instead of joining the one on screen.
bool WindowShutOrClosing(TScriptLinks& links) { return !links.MessageOpen() || links.MessageClosing(); }

void BeginWithFace(TScriptLinks& links) {
  // Face display is switched on before the window begins, for every window begun through here.
  state::GameSystem().FaceAllowed = 1;
  links.BeginMessage();
}

/// The branch byte at the command's indentation, where a window or scene answers.
TBranchHandle ResultHandle(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  frame.Branch(line.Indent);  // the block grows to hold it
  // The handle goes to the window or scene, which writes its answer there later.
  return frame.BranchHandle(line.Indent);
}

void ShowChoices(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TScriptLinks& links = Links();
  if (WindowShutOrClosing(links)) BeginWithFace(links);
  // 1-4: cancel answers case c - 1; 5: the separate cancel case. Others: nothing.
  const int cancel = line.Param(0);
  // For example, cancel 3 passes through unchanged, while 7 or -1 becomes 0.
  links.SetChoiceCancel(cancel >= 0 && cancel <= 5 ? cancel : 0);
  // frame.Position already points past the show-choices line, so the scan starts at the first
  // case. For example, cases with operands 0, 1 and 4 at one indentation add two choices and stop
  // at the cancel case. A shallower line, or any other code at the same indentation, also ends the
  // list.
  for (int i = frame.Position, n = frame.Script.Count(); i < n; ++i) {
    const TLcfEventScriptLine& l = frame.Script.Lines(i);
    if (l.Indent > line.Indent) continue;  // a case's body
    if (l.Indent < line.Indent || l.Code != kChoiceCase || l.Param(0) >= kCancelCase) break;
    links.AddChoice(l.Text);
  }
  // The script holds here until the window answers.
  scripter.WaitingForMessage = 1;
  links.SetChoiceResult(ResultHandle(frame, line));
}

void InputNumber(TLcfgBaseScripter& scripter, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TScriptLinks& links = Links();
  if (WindowShutOrClosing(links)) BeginWithFace(links);
  // Digits are held to the range 1-9, and operand 1 is passed as given.
  links.SetNumberInput(std::clamp(line.Param(0), 1, 9), line.Param(1));
  scripter.WaitingForMessage = 1;
}

/// How many case lines follow a show-choices line at its indentation.
int CaseCount(const TLcfgScriptData& frame, int at, int indent) {
  int count = 0;
  for (int i = at, n = frame.Script.Count(); i < n; ++i) {
    const TLcfEventScriptLine& l = frame.Script.Lines(i);
    // Lines at other indentations are stepped over, and the first non-case line at this
    // indentation ends the count.
    if (l.Indent != indent) continue;
    if (l.Code != kChoiceCase) break;
    ++count;
  }
  return count;
}

void ShowMessage(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TScriptLinks& links = Links();
  BeginWithFace(links);
  // Each message begins a fresh window, and the command's own text is its first line.
  links.AddMessageLine(line.Text);
  while (!frame.AtEnd() && frame.CurrentLine().Code == kContinuation) {
    links.AddMessageLine(frame.CurrentLine().Text);
    // Each continuation is consumed here, so the dispatcher never runs it on its own.
    ++frame.Position;
  }
  scripter.WaitingForMessage = 1;
  // Choices or a number that fit below the text join it in the same window.
  const TLcfEventScriptLine& next = frame.CurrentLine();
  if (next.Code == 10140) {
    // With cancel 5, the separate cancel case is never shown and takes no line. For example, two
    // text lines with three cases and cancel 5 need 2 + 2 = 4 lines and fit. With cancel 1 they
    // need 5 lines, so Position stays on the choices line and they run next in a window of their
    // own.
    const int cases = CaseCount(frame, frame.Position + 1, next.Indent) - (next.Param(0) == 5 ? 1 : 0);
    if (cases + links.MessageLineCount() > kMessageLines) return;
    ++frame.Position;
    ShowChoices(scripter, frame, next);
  } else if (next.Code == 10150 && links.MessageLineCount() < kMessageLines) {
    ++frame.Position;
    InputNumber(scripter, frame, next);
  }
}

void SetMessageOptions(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TLcfgSystem& system = state::GameSystem();
  system.MessageTransparent = line.Param(0);
  system.MessagePosition = line.Param(1);
  system.MessageAutoMove = static_cast<uint8_t>(line.Param(2));
  system.MessageEventsContinue = static_cast<uint8_t>(line.Param(3));
}

void SetFace(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TLcfgSystem& system = state::GameSystem();
  system.FaceSetName = line.Text;
  system.FaceIndex = line.Param(0);
  system.FaceRight = line.Param(1);
  system.FaceFlipped = static_cast<uint8_t>(line.Param(2));
  system.RefreshFace();
}

void Inn(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TScriptLinks& links = Links();
  // A negative price would pay the party for staying: it is free instead.
  const int price = std::max(line.Param(1), 0);
  if (price == 0) {
    // Nothing is asked: the next step rests and the stay branch is taken.
    links.SetInnQuestion(0);
    const TBranchHandle result = ResultHandle(frame, line);
    links.SetChoiceResult(result);
    WriteBranch(result, 0);
    return;
  }
  BeginWithFace(links);
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  // The two inn message sets are vocabulary chunks 80-84 and 85-89:
  // greetings before and after the price, the question, stay, leave.
  const int set = line.Param(0);
  // Each text is empty without a database, or for a set other than 0 or 1. For example, set 1 with
  // k 2 reads chunk 85 + 2 = 87, the question.
  auto text = [&](int k) {
    return db && (set == 0 || set == 1) ? db->Vocabulary.Text(80 + 5 * set + k) : std::string();
  };
  const std::string unit = db ? db->Vocabulary.Text(95) : std::string();
  // The greetings and the price share the first line, and the question gets a line only when it
  // has text.
  links.AddMessageLine("\\$" + text(0) + '\x01' + std::to_string(price) + unit + text(1));
  if (!text(2).empty()) links.AddMessageLine(text(2));
  // A party short of the price still sees the stay choice, only under a different prefix.
  const bool short_ = state::PartyInfo().Gold() < price;
  links.AddChoice((short_ ? "\\C[3]" : "\\C[0]") + text(3));
  links.AddChoice("\\C[0]" + text(4));
  // By the rule in ShowChoices, cancel 2 answers case 1, the second choice, which is leave.
  links.SetChoiceCancel(2);
  links.SetInnQuestion(price);
  scripter.WaitingForMessage = 1;
  links.SetChoiceResult(ResultHandle(frame, line));
}

void KeyInput(TLcfgBaseScripter& scripter, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TScriptLinks& links = Links();
  scripter.KeyVariable = line.Param(0);
  // The three key groups are kept on the scripter, so they last while it waits for a key.
  scripter.KeyDirections = line.Param(2) != 0;
  scripter.KeyDecision = line.Param(3) != 0;
  scripter.KeyCancel = line.Param(4) != 0;
  // When operand 1 is nonzero, the script waits for a key instead of polling once, and pressed
  // keys are cleared before the wait starts.
  if (line.Param(1) != 0) {
    scripter.WaitingForKey = 1;
    links.ClearPressedKeys();
    return;
  }
  // Without a wait, a single poll decides the value now, with the fourth flag always false.
  const int code =
      links.PollKey(scripter.KeyDirections != 0, scripter.KeyDecision != 0, scripter.KeyCancel != 0, false);
  state::GameSystem().SetVariable(scripter.KeyVariable, code);
  RefreshMapPages();
}

void OpenShop(TLcfgBaseScripter&, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TScriptLinks& links = Links();
  state::GameSystem().FaceAllowed = 1;
  std::vector<int> items;
  // Operands from 4 onward, however many there are, are passed on as the shop's list.
  for (int i = 4; i < line.ParamCount(); ++i) items.push_back(line.Param(i));
  const TBranchHandle result = ResultHandle(frame, line);
  // Left without trading until the shop says otherwise.
  WriteBranch(result, 1);
  // The shop keeps the handle and writes its own result there later. This handler returns as soon
  // as the scene is switched.
  links.PrepareShop(line.Param(0), line.Param(1), items, result);
  links.HideMessage();
  state::GameSystem().Scene = SceneShop;
}

void EnterActorName(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TScriptLinks& links = Links();
  links.PrepareNameEntry(line.Param(0), line.Param(1), line.Param(2) != 0);
  links.HideMessage();
  state::GameSystem().Scene = SceneName;
}

void OpenSaveScreen(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine&) {
  Links().PrepareSaveScreen();
  state::GameSystem().Scene = SceneSaveLoad;
}

void AllowSaving(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  state::GameSystem().SaveAllowed = static_cast<uint8_t>(line.Param(0));
}

void OpenMenu(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine&) {
  state::GameSystem().Scene = SceneMenu;
}

void AllowMenu(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  state::GameSystem().MenuAllowed = static_cast<uint8_t>(line.Param(0));
}

void GameOver(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine&) {
  TLcfgSystem& system = state::GameSystem();
  // The game-over music starts before the fade and before the scene switch.
  system.PlayMusic(system.SystemMusic(kGameOverMusic));
  Links().FadeOutForGameOver();
  system.Scene = SceneGameOver;
}

void ReturnToTitle(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine&) { Links().ReturnToTitle(); }

}  // namespace

void InstallMessageCommands(TDispatcher& d) {
  // Each code must appear in the dispatcher's table and be registered only once, or Register
  // throws.
  d.Register(10110, ShowMessage);
  d.Register(10120, SetMessageOptions);
  d.Register(10130, SetFace);
  d.Register(10140, ShowChoices);
  d.Register(10150, InputNumber);
  d.Register(10720, OpenShop);
  d.Register(10730, Inn);
  d.Register(10740, EnterActorName);
  d.Register(11610, KeyInput);
  d.Register(11910, OpenSaveScreen);
  d.Register(11930, AllowSaving);
  d.Register(11950, OpenMenu);
  d.Register(11960, AllowMenu);
  d.Register(12420, GameOver);
  d.Register(12510, ReturnToTitle);
}

}  // namespace script
