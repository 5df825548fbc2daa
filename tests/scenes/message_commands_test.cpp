// The message commands played through the interpreter into the real message
// window, as the game links them.
#include <gtest/gtest.h>

#include "gamegfx/gamegfx_fixtures.h"
#include "scenes/game_links.h"
#include "scenes/script_links.h"
#include "scenes/script_parts.h"
#include "script/script_world.h"
#include "state/party_info.h"
#include "windows/message_pool.h"
#include "windows/message_window.h"

using namespace testsupport;

namespace {

constexpr int kChoices = 10140, kCase = 20140, kMessage = 10110, kMore = 20110;

struct MessageScriptWorld : ScriptWorld {
  gamegfx::TLcfSystemGraphic sys;
  windows::TLcfMessagePool pool;
  // The window is declared before links and so is destroyed after it; links is built from *window
  // and is destroyed first.
  std::unique_ptr<windows::TLcfMessageWindow> window;
  std::unique_ptr<scenes::TGameScriptLinks> links;

  MessageScriptWorld() {
    const std::vector<uint8_t> bmp = gfx::EncodeBmp(gfxtest::SystemBitmap());
    WriteFile(game.path() / "System" / "Blue.bmp", std::string(bmp.begin(), bmp.end()));
    sys.LoadSystemGraphic("Blue");
    windows::ResetWindowGlobals();
    windows::WindowGlobals().SystemGraphic = &sys;
    shell::Shell().MultiInput = &input;
    window = std::make_unique<windows::TLcfMessageWindow>();
    links = std::make_unique<scenes::TGameScriptLinks>(*window, pool);
    // The destructor clears this global link before the members go away, so no later script call
    // reaches a window that no longer exists.
    script::Script().Links = links.get();
    system().MessageAutoMove = 0;
  }
  ~MessageScriptWorld() {
    script::Script().Links = nullptr;
    windows::ResetWindowGlobals();
  }

  /// One field frame: the window, then the foreground script.
  void Frame(uint16_t pressed = 0, uint16_t repeated = 0, uint16_t held = 0) {
    // Keys set here last exactly one frame, because all three fields are cleared again after the
    // update.
    input.Pressed = pressed;
    input.Repeated = repeated;
    input.Held = held;
    // The window updates before the foreground script, so a key pressed this frame reaches the
    // window first; the script sees what the window did on the same frame.
    window->Update();
    foreground->UpdateForeground();
    input.Pressed = input.Repeated = input.Held = 0;
  }
  /// Frames until the window waits for the player (typed and opened).
  void Settle() {
    // At most 200 frames, so a window that never becomes ready ends the loop instead of hanging
    // the test; one more frame is then run either way.
    for (int f = 0; f < 200 && !(window->IsReady() && window->TypingDone() && window->TypeWait == 0); ++f) Frame();
    Frame();
  }
  /// Plays keys: v down, ^ up, > right, D decision, C cancel.
  void Keys(const std::string& keys) {
    // One frame per key: directions go in as repeated keys, decision and cancel as newly pressed
    // ones, and any other character is skipped. "vD" is a frame with ButtonDown repeated, then one
    // with ButtonDecision pressed.
    for (char k : keys) {
      if (k == 'v') Frame(0, ButtonDown);
      if (k == '^') Frame(0, ButtonUp);
      if (k == '>') Frame(0, ButtonRight);
      if (k == 'D') Frame(ButtonDecision);
      if (k == 'C') Frame(ButtonCancel);
    }
    // Ten empty frames follow the last key, so the checks come after the window has had time to
    // close and the script to go on.
    for (int f = 0; f < 10; ++f) Frame();
  }
};

/// "Pick one" with choices A, B and the separate cancel case (cancel 5):
/// variable 1 := 1, 2 or 9; variable 2 := 1 after the structure.
data::TLcfEventScriptList PickOne(int cancel) {
  // The case marked {4} is the separate cancel case, and SetVar(2, 1) after the closing kEnd runs
  // whichever branch was taken.
  return MakeScript({{kMessage, 0, {}, "Pick one"},
                     {kChoices, 0, {cancel}},
                     {kCase, 0, {0}, "A"},
                     SetVar(1, 1, 1),
                     {kEnd, 1},
                     {kCase, 0, {1}, "B"},
                     SetVar(1, 2, 1),
                     {kEnd, 1},
                     {kCase, 0, {4}},
                     SetVar(1, 9, 1),
                     {kEnd, 1},
                     {kEnd, 0},
                     SetVar(2, 1)});
}

TEST(MessageCommands, ChoiceAndCancelTakeTheirBranch) {
  struct Case {
    int cancel;
    std::string keys;
    int chosen;  ///< variable 1 afterwards; 0 with the window still open
  };
  // Traced: "vvD" goes down twice, wraps back to A and gives 1. With cancel 5, C runs the {4} case
  // and gives 9. With cancel 2, C gives 2, the same as B. With cancel 0, C does nothing, so
  // variable 1 stays 0.
  for (const Case& c :
       {Case{5, "D", 1}, Case{5, "vD", 2}, Case{5, "vvD", 1}, Case{5, "C", 9}, Case{2, "C", 2}, Case{0, "C", 0}}) {
    MessageScriptWorld w;
    w.Run(PickOne(c.cancel));
    w.Settle();
    // The message and its choices share one window.
    ASSERT_EQ(w.window->LineCount(), 3);
    EXPECT_EQ(w.window->ItemCount, 2);
    w.Keys(c.keys);
    EXPECT_EQ(w.var(1), c.chosen) << c.keys;
    // Variable 2 is set only after the whole structure, so it is 1 exactly when some branch ran.
    EXPECT_EQ(w.var(2), c.chosen ? 1 : 0) << c.keys;
    EXPECT_EQ(w.window->IsOpen(), c.chosen == 0);
  }
}

TEST(MessageCommands, ChoicesThatDoNotFitComeInAWindowOfTheirOwn) {
  MessageScriptWorld w;
  w.Run(MakeScript({{kMessage, 0, {}, "one"},
                    {kMore, 0, {}, "two"},
                    {kMore, 0, {}, "three"},
                    {kChoices, 0, {0}},
                    {kCase, 0, {0}, "x"},
                    SetVar(1, 1, 1),
                    {kEnd, 1},
                    {kCase, 0, {1}, "y"},
                    SetVar(1, 2, 1),
                    {kEnd, 1},
                    {kEnd, 0}}));
  // Three message lines leave no room for the choices, so ItemCount is still 0 while the first
  // window waits.
  w.Settle();
  EXPECT_EQ(w.window->LineCount(), 3);
  EXPECT_EQ(w.window->ItemCount, 0);
  w.Keys("D");
  // A new message reuses the closing window without opening again.
  EXPECT_EQ(w.window->LineCount(), 2);
  EXPECT_EQ(w.window->ItemCount, 2);
  w.Settle();
  // Down then decision picks the second choice, "y", whose branch sets variable 1 to 2.
  w.Keys("vD");
  EXPECT_EQ(w.var(1), 2);
}

TEST(MessageCommands, NumberInputStoresIntoItsVariable) {
  struct Case {
    int digits;
    std::string keys;
    int shownDigits;
    int value;
  };
  // The requested digit count is shown kept within 1 to 9 (0 shows 1, 12 shows 9). "^>^^D" raises
  // the first digit once, moves right and raises the second twice, giving 12. With a single digit,
  // "v" from 0 gives 9. Cancel leaves the variable at the -1 set before the run.
  for (const Case& c : {Case{2, "^>^^D", 2, 12}, Case{0, "vD", 1, 9}, Case{12, "^D", 9, 999999}, Case{3, "C", 3, -1}}) {
    MessageScriptWorld w;
    // A value the command never stores shows up as this -1.
    w.system().SetVariable(7, -1);
    w.Run(MakeScript({{kMessage, 0, {}, "How many?"}, {10150, 0, {c.digits, 7}}}));
    w.Settle();
    EXPECT_EQ(w.window->NumberDigits, c.shownDigits);
    w.Keys(c.keys);
    EXPECT_EQ(w.var(7), c.value) << c.digits << " " << c.keys;
  }
}

/// An inn at a price: the stay branch sets variable 1 to 1, the other to 2.
data::TLcfEventScriptList Inn(int price) {
  return MakeScript({{10730, 0, {0, price}},
                     {20730, 0},
                     SetVar(1, 1, 1),
                     {kEnd, 1},
                     {20731, 0},
                     SetVar(1, 2, 1),
                     {kEnd, 1},
                     {kEnd, 0},
                     SetVar(2, 1)});
}

TEST(MessageCommands, TheInnTakesItsPriceOnlyFromAPartyThatStays) {
  struct Case {
    int gold, price;
    std::string keys;
    int branch, goldAfter;
  };
  // With 100 gold and a price of 30, staying leaves 70, while down-and-decision or cancel take
  // branch 2 and no gold. With 10 gold, "DC" ends in branch 2 with the 10 untouched. A price of 0
  // or -5 runs the stay branch at once, with no keys, and takes nothing.
  for (const Case& c : {Case{100, 30, "D", 1, 70}, Case{100, 30, "vD", 2, 100}, Case{100, 30, "C", 2, 100},
                        Case{10, 30, "DC", 2, 10}, Case{10, 0, "", 1, 10}, Case{10, -5, "", 1, 10}}) {
    MessageScriptWorld w;
    w.database.Vocabulary.SetText(95, "G");
    // Texts 80 to 84 are filled in order, so chunk ends at 85.
    int chunk = 80;  // the first inn's five texts
    for (const char* text : {"A bed for", ".", "Stay?", "Yes", "No"}) w.database.Vocabulary.SetText(chunk++, text);
    state::PartyInfo().AddGold(c.gold);
    w.Run(Inn(c.price));
    // Only a positive price gets a settled window to check. The expected first line joins text 80,
    // the price, text 95 and text 81.
    if (c.price > 0) {
      w.Settle();
      EXPECT_EQ(w.window->Lines[0], "\\$A bed for\x01" + std::to_string(c.price) + "G.");
      EXPECT_TRUE(w.window->GoldWindow.IsOpen());
    }
    w.Keys(c.keys);
    EXPECT_EQ(w.var(1), c.branch) << c.gold << " " << c.price << " " << c.keys;
    // SetVar(2, 1) after the structure runs in every case, so each case must leave the structure.
    EXPECT_EQ(w.var(2), 1);
    EXPECT_EQ(state::PartyInfo().Gold(), c.goldAfter);
  }
}

TEST(MessageCommands, KeyCodesFollowTheAcceptedKeys) {
  struct Case {
    uint16_t keys;
    int direction;
    bool directions, decision, cancel, wait;
    int code;
  };
  const uint16_t all = ButtonUp | ButtonRight | ButtonLeft | ButtonDown;
  // Each row is the held keys, a direction, the direction, decision, cancel and wait flags, and
  // the expected code. With wait false, the direction argument decides the result: 4 gives 2, 8
  // gives 4, and 6 with directions off gives 0.
  for (const Case& c :
       {Case{0, 0, true, true, true, true, 0}, Case{ButtonDown, 0, true, false, false, true, 1},
        Case{ButtonLeft | ButtonDown, 0, true, false, false, true, 2},
        Case{ButtonRight | ButtonLeft, 0, true, false, false, true, 3}, Case{all, 0, true, false, false, true, 4},
        Case{all, 0, false, true, true, true, 0}, Case{ButtonUp | ButtonDecision, 0, true, true, false, true, 5},
        Case{ButtonDecision | ButtonCancel, 0, true, true, true, true, 6},
        Case{ButtonDecision, 0, true, false, true, true, 0}, Case{ButtonLeft, 4, true, false, false, false, 2},
        Case{0, 8, true, false, false, false, 4}, Case{0, 6, false, false, false, false, 0}}) {
    EXPECT_EQ(scenes::KeyInputCode(c.keys, c.direction, c.directions, c.decision, c.cancel, c.wait), c.code)
        << c.keys << " " << c.direction;
  }
}

TEST(MessageCommands, KeyInputWaitsForAnAcceptedKeyOrReadsTheHeldOnes) {
  MessageScriptWorld w;
  // Immediate: the keys held now, 0 when none.
  w.system().SetVariable(4, 77);
  // With nothing held, the immediate form overwrites the 77 with 0.
  w.Run({{11610, 0, {4, 0, 1, 1, 1}}});
  EXPECT_EQ(w.var(4), 0);
  // Waiting: decision only; a direction does not count.
  w.Run({{11610, 0, {4, 1, 0, 1, 0}}, SwitchOn(3)});
  w.Frame(ButtonUp);
  w.Frame(ButtonCancel);
  EXPECT_FALSE(w.sw(3));
  w.Frame(ButtonDecision);
  EXPECT_EQ(w.var(4), 5);
  EXPECT_TRUE(w.sw(3));
}

TEST(MessageCommands, PoolLinesAreShownAPageAtATime) {
  MessageScriptWorld w;
  // What a level change leaves in the pool: its lines and a page break.
  for (const char* line : {"Alex is now level 5!", "Alex learned Heal.", "", "Bea is now level 3!", ""})
    w.pool.Add(line);
  // A single frame is enough for the window to take the first page from the pool, before any
  // settling.
  w.Frame();
  EXPECT_EQ(w.window->Lines, (std::vector<std::string>{"Alex is now level 5!", "Alex learned Heal."}));
  EXPECT_EQ(w.system().FaceAllowed, 0);
  w.Settle();
  w.Keys("D");
  EXPECT_EQ(w.window->Lines, std::vector<std::string>{"Bea is now level 3!"});
  w.Settle();
  w.Keys("D");
  EXPECT_FALSE(w.window->IsOpen());
  // After the last page the pool has nothing left, and this includes the empty page-break entries.
  EXPECT_EQ(w.pool.Count(), 0);
}

TEST(MessageCommands, SceneCallsSetTheSceneAndTheShopLeavesItsDefault) {
  struct Case {
    std::vector<int32_t> line;
    int scene;
  };
  // Each line holds a command code followed by its parameters. Each script gets the two branches
  // coded 20720 and 20721, and only the shop case is checked against them.
  for (const Case& c : {Case{{10720, 0, 1, 0, 0, 3, 4}, SceneShop}, Case{{10740, 1, 0, 1}, SceneName},
                        Case{{11910}, SceneSaveLoad}, Case{{11950}, SceneMenu}, Case{{12420}, SceneGameOver}}) {
    MessageScriptWorld w;
    const int code = c.line[0];
    // The parameters are the line without its first element.
    std::vector<int32_t> params(c.line.begin() + 1, c.line.end());
    w.Run(MakeScript({{kMessage, 0, {}, "Off we go"},
                      {code, 0, params},
                      {20720, 0},
                      SetVar(1, 1, 1),
                      {kEnd, 1},
                      {20721, 0},
                      SetVar(1, 2, 1),
                      {kEnd, 1},
                      {kEnd, 0}}));
    w.Settle();
    w.Keys("D");
    EXPECT_EQ(w.system().Scene, c.scene) << code;
    // Only these two codes are checked to have closed the window once the scene is set.
    if (code == 10720 || code == 10740) {
      EXPECT_FALSE(w.window->IsOpen()) << code;
    }
    if (code == 10720) {
      // Back in the field with nothing traded: the "left" branch.
      w.system().Scene = SceneField;
      w.Frame();
      EXPECT_EQ(w.var(1), 2);
    }
  }
}

TEST(MessageCommands, OptionsFaceAndPermissions) {
  MessageScriptWorld w;
  w.Run({{10120, 0, {1, 0, 0, 1}}, {11930, 0, {0}}, {11960, 0, {0}}});
  EXPECT_EQ(w.system().MessageTransparent, 1);
  EXPECT_EQ(w.system().MessagePosition, 0);
  EXPECT_EQ(w.system().MessageAutoMove, 0);
  EXPECT_EQ(w.system().MessageEventsContinue, 1);
  EXPECT_EQ(w.system().SaveAllowed, 0);
  EXPECT_EQ(w.system().MenuAllowed, 0);
  // Y is 0 because the first run set MessagePosition to 0. The sheet is transparent because the
  // same run set MessageTransparent to 1.
  w.Run({{10130, 0, {3, 1, 1}, "Hero"}, {kMessage, 0, {}, "Hi"}});
  EXPECT_EQ(w.system().FaceSetName, "Hero");
  EXPECT_TRUE(w.system().FaceVisible());
  EXPECT_EQ(w.window->Y, 0);
  EXPECT_TRUE(w.window->WindowSheet.Transparent());
}

}  // namespace

namespace {

TEST(MessageCommands, TheFieldSeesTheWindowThroughItsPartsAndLinks) {
  MessageScriptWorld w;
  // The window goes into the globals before the parts and links are made from it.
  windows::WindowGlobals().MessageWindow = w.window.get();
  scenes::TScriptParts parts(w.window.get());
  scenes::TGameLinks gameLinks(w.sys);
  EXPECT_FALSE(parts.MessageWindow().Shown);
  EXPECT_FALSE(gameLinks.MessageWindowOpen());
  w.system().MessagePosition = 0;
  w.Run({{kMessage, 0, {}, "Top"}});
  scenes::TMessageWindowView view = parts.MessageWindow();
  EXPECT_TRUE(view.Shown);
  EXPECT_FALSE(view.Ready);  // still opening
  EXPECT_EQ(view.Position, 0);
  EXPECT_TRUE(gameLinks.MessageWindowOpen());
  // After eight updates through the parts the opaque window has finished opening and covers what
  // lies behind it.
  for (int f = 0; f < 8; ++f) parts.UpdateMessageWindow();
  EXPECT_TRUE(parts.MessageWindow().Covers());
  parts.CloseMessageWindow();
  parts.UpdateMessageWindow();
  // One update after the close request has moved the close to step 2.
  EXPECT_EQ(parts.MessageWindow().CloseStep, 2);
  parts.ClearMessageKeptOpen();
  EXPECT_EQ(w.window->KeptOpen, 0);
  // Transparent messages let the map show through.
  w.system().MessageTransparent = 1;
  w.Run({{kMessage, 0, {}, "Clear"}});
  for (int f = 0; f < 8; ++f) parts.UpdateMessageWindow();
  EXPECT_FALSE(parts.MessageWindow().Covers());
  // Lines the game state announces (level-ups) go to the pool.
  windows::WindowGlobals().MessagePool = &w.pool;
  gameLinks.AddMessageLine("Alex is now level 2!");
  gameLinks.AddMessageLine("");
  // The empty line counts as an entry too, so two calls give a count of 2.
  EXPECT_EQ(w.pool.Count(), 2);
}

}  // namespace
