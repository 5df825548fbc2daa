/*
 * Exercises the message window from end to end. ExpandLine turns actor-name, variable and
 * half-space codes into text when a line is added, and typing obeys colour, speed, pause, wait and
 * close codes frame by frame. Other tests cover where the window sits, how it opens, closes and
 * stays open, and how choices, number input, the inn and the message pool send results back. Each
 * test builds a MessageWorld, gives it lines with Message, drives it with Frame or TypeAll and
 * reads the window's public fields. The picture tests draw three worlds onto one green board and
 * compare it with a stored golden image.
 */
#include "windows/message_window.h"

#include <gtest/gtest.h>

#include "script/globals.h"
#include "state/party_info.h"
#include "windows/message_world.h"

namespace {

using testsupport::MessageWorld;
using windows::TLcfMessageWindow;

// Names each parameterised case after its `name` field, so names must be unique and use only
// letters, digits and underscores, as gtest requires.
template <class Param>
std::string CaseName(const ::testing::TestParamInfo<Param>& param) {
  return param.param.name;
}

// ---------------------------------------------------------------------------
// Lines as they are added

struct ExpandCase {
  const char* name;
  std::string text;
  std::string expected;
};

class ExpandLine : public ::testing::TestWithParam<ExpandCase> {};

// Actor 2 is Bea, variable 3 is -12 and variable 12 is 7. The cases show that a missing bracket or
// number reads as index -1, which gives "0"; "\V[3x4]" reads only the prefix 3; and after the lead
// byte \x83 the backslash is the second byte of one character, not a code.
TEST_P(ExpandLine, ReplacesNamesValuesAndSpaces) {
  MessageWorld world;
  world.links.actors[2].Name = "Bea";
  state::GameSystem().SetVariable(3, -12);
  state::GameSystem().SetVariable(12, 7);
  EXPECT_EQ(TLcfMessageWindow::ExpandLine(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ExpandLine,
    ::testing::Values(
        ExpandCase{"ActorName", "I am \\N[2].", "I am Bea."}, ExpandCase{"LowerCaseLetter", "\\n[2]!", "Bea!"},
        ExpandCase{"ActorZeroIsTheFirstMember", "\\N[0]", "Alex"}, ExpandCase{"UnknownActorIsEmpty", "<\\N[9]>", "<>"},
        ExpandCase{"NegativeVariable", "\\V[3] gold", "-12 gold"}, ExpandCase{"LongestNumberPrefix", "\\V[3x4]", "-12"},
        ExpandCase{"NoClosingBracketReadsToTheEnd", "\\V[12", "7"}, ExpandCase{"NoBracketIsMinusOne", "\\Vx", "0x"},
        ExpandCase{"NoNumberIsMinusOne", "\\V[]", "0"}, ExpandCase{"SignedNumber", "\\V[+12]", "7"},
        ExpandCase{"DoubleBackslashStays", "a\\\\N[2]", "a\\\\N[2]"},
        ExpandCase{"HalfSpace", "a\\_b",
                   "a\x01"
                   "b"},
        ExpandCase{"TypingCodesStay", "\\C[2]\\S[3]\\!", "\\C[2]\\S[3]\\!"},
        ExpandCase{"TrailByteThatLooksLikeACode", "\x83\\N", "\x83\\N"},
        ExpandCase{"LoneBackslashAtTheEnd", "ab\\", "ab\\"}, ExpandCase{"LoneLeadByteAtTheEnd", "ab\x82", "ab\x82"}),
    CaseName<ExpandCase>);

TEST(MessageWindow, AtMostFourLinesAndChoicesOnlyWhereTheyFit) {
  MessageWorld world;
  // Three lines plus two choices leave room for only one choice, on the fourth line. The cursor
  // area starts below three 16-pixel lines: 3 * 16 + 8 = 56. Choice lines are indented by two
  // spaces.
  world.Message({"1", "2", "3"});
  world.window->AddChoice("yes");
  world.window->AddChoice("no");
  EXPECT_EQ(world.window->LineCount(), 4);
  EXPECT_EQ(world.window->ItemCount, 1);
  EXPECT_EQ(world.window->ContentTop, 3 * 16 + 8);
  EXPECT_EQ(world.window->Lines[3], "  yes");
}

// ---------------------------------------------------------------------------
// Typing

/// The state after typing `text` followed by "\!", which stops typing with
/// the position still on the line.
struct TypeCase {
  const char* name;
  std::string text;
  int typeX;  ///< pixels typed
  int colour = 0;
  int speed = 1;
  bool closeWithoutKey = false;
};

class TypeCodes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TypeCodes, AreObeyedWhenTyped) {
  MessageWorld world;
  world.Message({GetParam().text + "\\!"});
  // Frames run until the "\!" wait is reached, capped at 2000, so a window that never gets there
  // fails the assertion instead of looping forever.
  for (int f = 0; f < 2000 && !world.window->WaitForKey; ++f) world.Frame();
  ASSERT_TRUE(world.window->WaitForKey);
  const TLcfMessageWindow& w = *world.window;
  EXPECT_EQ(w.TypeX, GetParam().typeX);
  EXPECT_EQ(w.TextColor, GetParam().colour);
  EXPECT_EQ(w.TextSpeed, GetParam().speed);
  EXPECT_EQ(w.CloseWithoutKey != 0, GetParam().closeWithoutKey);
}

// Half-width characters are 6 pixels wide, full-width ones 12 and ExFont glyphs 12, and a half
// space is 3: "a\_b" gives 6 + 3 + 6 = 15. "\S3a" has no bracket, so the speed stays 1 and "3a" is
// typed, giving 12. Colours 25 and -1 are ignored, and speeds are limited to the range 1 to 20.
INSTANTIATE_TEST_SUITE_P(
    Codes, TypeCodes,
    ::testing::Values(TypeCase{"Colour", "\\C[4]ab", 12, 4}, TypeCase{"LowerCase", "\\c[19]a", 6, 19},
                      TypeCase{"ColourOutOfRangeIgnored", "\\C[25]a\\C[-1]", 6, 0},
                      TypeCase{"SpeedZeroIsOne", "\\S[0]a", 6, 0, 1},
                      TypeCase{"SpeedLimitedToTwenty", "\\S[99]a", 6, 0, 20},
                      TypeCase{"SpeedWithoutBracket", "\\S3a", 12, 0, 1},
                      TypeCase{"DoubleBackslashTypesOne", "a\\\\b", 18}, TypeCase{"UnknownCodeSkipped", "a\\qb", 12},
                      TypeCase{"CloseWithoutKey", "a\\^", 6, 0, 1, true}, TypeCase{"Pauses", "\\.a\\|", 6},
                      TypeCase{"FastOnAndOff", "\\>ab\\<c", 18}, TypeCase{"HalfSpace", "a\\_b", 15},
                      TypeCase{"DollarPair", "$$a", 12}, TypeCase{"ExFontGlyph", "$Aa", 18},
                      TypeCase{"FullWidth", "\x82\xa0\x82\xa2", 24}),
    CaseName<TypeCase>);

TEST(MessageWindow, MalformedEndsAreTypedWithoutReadingPastTheLine) {
  // A lone backslash, a lone lead byte and a code letter with an open
  // bracket at the very end: each line is typed to its end.
  for (const std::string text : {"ab\\", "ab\x82", "ab\\C[", "ab\\C", "\\", "\x82", "\\S[9", "\\\x82"}) {
    MessageWorld world;
    world.Message({text, "z"});
    EXPECT_LT(world.TypeAll(), 2000) << text;
    EXPECT_EQ(world.window->TypeLine, 2) << text;
  }
}

TEST(MessageWindow, TrailingBackslashIsShown) {
  MessageWorld world;
  world.Message({"ab\\"});
  world.TypeAll();
  // Ink where the third character goes (x 20 to 25 of the content).
  bool ink = false;
  // With 6-pixel half-width characters, "ab" ends at x 20, so any ink in x 20 to 25 is the
  // backslash itself.
  for (int y = 8; y < 24; ++y)
    for (int x = 20; x < 26; ++x) ink |= world.window->ContentSheet.Row(y)[x] != 0;
  EXPECT_TRUE(ink);
}

TEST(MessageWindow, SpeedDecidesTheFramesOfTyping) {
  struct Case {
    std::string text;
    int frames;  ///< frames until the text is typed
  };
  // At speed 1 two half-width characters are typed per frame. A "\." pause costs 15 frames and a
  // "\|" pause 60. At speed 3, the case comment adds one frame before the code runs.
  for (const Case& c : {Case{"ab", 1}, Case{"abcd", 2}, Case{"\\S[4]ab", 4}, Case{"\\S[4]\x82\xa0\x82\xa0", 6},
                        // a frame for the character, one for the code, the pause, the next character
                        Case{"a\\.b", 1 + 1 + 15 + 1}, Case{"a\\|b", 1 + 1 + 60 + 1},
                        // at speed 3 the half-frame pause after "a" runs before the code
                        Case{"\\S[3]a\\.b", 1 + 1 + 1 + 15 + 1}}) {
    MessageWorld world;
    world.Message({c.text});
    EXPECT_EQ(world.TypeAll(), c.frames) << c.text;
  }
}

TEST(MessageWindow, ShiftInTestPlayShowsThePageAtOnce) {
  MessageWorld world;
  // TestPlayMode is shared state, so it is reset at the end; EXPECT does not stop the test, so the
  // reset still runs.
  shell::Shell().TestPlayMode = true;
  world.Message({"\\S[20]one line", "another", "\\.and a third"});
  world.Frame(0, 0, ButtonShift);
  EXPECT_TRUE(world.window->TypingDone());
  shell::Shell().TestPlayMode = false;
}

// After two frames "ab" is typed and the window waits with its frame counter at 0. Thirty more
// frames change nothing, because typing resumes only when Decision is pressed. The Decision press
// is spent on the wait, not on closing. Cancel then starts the close (CloseStep 1), and seven more
// frames finish it and clear KeptOpen.
TEST(MessageWindow, WaitCodeShowsTheArrowAndWaitsForAKey) {
  MessageWorld world;
  world.Message({"ab\\!cd"});
  world.Frame();
  world.Frame();
  EXPECT_TRUE(world.window->WaitForKey);
  EXPECT_EQ(world.window->FrameCounter, 0);
  for (int f = 0; f < 30; ++f) world.Frame();
  EXPECT_FALSE(world.window->TypingDone());
  world.Frame(ButtonDecision);
  world.TypeAll();
  EXPECT_TRUE(world.window->TypingDone());
  EXPECT_TRUE(world.window->IsReady());  // the key went to the wait, not to closing
  world.Frame();
  world.Frame(ButtonCancel);
  EXPECT_EQ(world.window->CloseStep, 1);
  for (int f = 0; f < 7; ++f) world.Frame();
  EXPECT_FALSE(world.window->IsOpen());
  EXPECT_EQ(world.window->KeptOpen, 0);
}

TEST(MessageWindow, CloseCodeClosesWithoutAKey) {
  MessageWorld world;
  // "\^" needs no key: the close starts one frame after the pause that follows the last character.
  world.Message({"bye\\^"});
  world.TypeAll();
  world.Frame();  // the pause after the last character
  EXPECT_EQ(world.window->CloseStep, 0);
  world.Frame();
  EXPECT_EQ(world.window->CloseStep, 1);
}

TEST(MessageWindow, TextBeyondTheRightEdgeIsTypedInvisibly) {
  MessageWorld world;
  world.Face("Hero", 0, 0, false);
  std::string wide;
  // Forty full-width stars of 12 pixels each, 480 in all, run far past the right edge. The ink
  // must reach at least 80 + 216, yet end before 80 + 227 + 13, which is the clipped width plus
  // one glyph.
  for (int i = 0; i < 40; ++i) wide += "\x81\x9a";  // a full-width star
  world.Message({wide});
  world.TypeAll();
  // With the face on the left the text starts at 80 and stops before 80 + 227.
  int last = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 320; ++x)
      if (world.window->ContentSheet.Row(y)[x] != 0) last = std::max(last, x);
  EXPECT_GE(last, 80 + 216);
  EXPECT_LT(last, 80 + 227 + 13);
}

// ---------------------------------------------------------------------------
// Placement

TEST(MessageWindow, PositionFollowsTheOptionsAndOutsideTheFieldSitsAtTheBottom) {
  MessageWorld world;
  TLcfgSystem& system = state::GameSystem();
  // Positions 0, 1 and 2 put the window at Y 0, 80 and 160. Any other value, and any scene outside
  // the field such as a battle, puts it at the bottom, 160.
  for (int position : {0, 1, 2}) {
    system.MessagePosition = position;
    world.Message({"x"});
    EXPECT_EQ(world.window->Y, position * 80);
  }
  system.MessagePosition = 7;  // a damaged save
  world.Message({"x"});
  EXPECT_EQ(world.window->Y, 160);
  system.MessagePosition = 0;
  system.Scene = SceneBattle;
  world.Message({"x"});
  EXPECT_EQ(world.window->Y, 160);
  // In battle a close hides at once.
  world.window->Close();
  EXPECT_FALSE(world.window->IsOpen());
}

// The first BeginMessage starts the opening animation at step 1 and marks the window as kept open.
// A second one while it is kept open jumps straight to step 8. Hide clears the mark, so the next
// message animates from step 1 again.
TEST(MessageWindow, KeptOpenSkipsTheOpeningAnimation) {
  MessageWorld world;
  world.window->BeginMessage();
  EXPECT_EQ(world.window->OpenStep, 1);
  EXPECT_EQ(world.window->KeptOpen, 1);
  world.window->BeginMessage();
  EXPECT_EQ(world.window->OpenStep, 8);
  world.window->Hide();
  world.window->BeginMessage();
  EXPECT_EQ(world.window->OpenStep, 1);
}

// ---------------------------------------------------------------------------
// Choices, numbers, the inn

/// A frame the window writes a choice into, and the script it runs.
struct Asking {
  // A script frame with one branch slot: Handle gives the window a reference into it, and Answer
  // reads what was written there.
  TLcfgScriptData frame{1};
  script::TBranchHandle Handle() { return frame.BranchHandle(0); }
  int Answer() { return frame.Branch(0); }
};

TEST(MessageWindow, ChoicesWriteTheCaseAndCancelWritesItsCase) {
  struct Case {
    int cancel;
    std::string keys;  ///< v: down, D: decision, C: cancel
    int answer;        ///< -1: still open
  };
  // With CancelChoice 0, Cancel does nothing and the 99 written before stays in the slot. With
  // CancelChoice n, Cancel writes n - 1, so 2 gives 1 and 5 gives 4, even with only three choices.
  // "vvvD" wraps past the third choice back to 0.
  for (const Case& c :
       {Case{0, "D", 0}, Case{0, "vD", 1}, Case{0, "vvvD", 0}, Case{0, "C", -1}, Case{2, "C", 1}, Case{5, "vC", 4}}) {
    MessageWorld world;
    Asking asking;
    asking.frame.Branch(0) = 99;
    world.Message({"Which?"});
    for (const char* choice : {"one", "two", "three"}) world.window->AddChoice(choice);
    world.window->CancelChoice = c.cancel;
    world.window->ResultRef = asking.Handle();
    world.TypeAll();
    world.Frame();
    EXPECT_TRUE(world.window->CursorActive);
    for (char key : c.keys) {
      if (key == 'v') world.Frame(0, ButtonDown);
      if (key == 'D') world.Frame(ButtonDecision);
      if (key == 'C') world.Frame(ButtonCancel);
    }
    if (c.answer < 0) {
      EXPECT_EQ(asking.Answer(), 99);
      EXPECT_TRUE(world.window->IsReady());
    } else {
      EXPECT_EQ(asking.Answer(), c.answer) << c.cancel;
      EXPECT_EQ(world.window->CloseStep, 1);
    }
  }
}

TEST(MessageWindow, AnAnswerAfterTheScriptEndedGoesNowhere) {
  MessageWorld world;
  auto asking = std::make_unique<Asking>();
  world.Message({"Which?"});
  world.window->AddChoice("one");
  world.window->ResultRef = asking->Handle();
  world.TypeAll();
  world.Frame();
  // The frame that the handle refers to is destroyed before Decision; the window must still close.
  asking.reset();
  world.Frame(ButtonDecision);
  EXPECT_EQ(world.window->CloseStep, 1);
}

TEST(MessageWindow, NumberInputWritesItsVariable) {
  MessageWorld world;
  world.Message({"How many?"});
  world.window->NumberDigits = 3;
  world.window->NumberVariable = 5;
  world.TypeAll();
  world.Frame();  // the pause after the last character
  world.Frame();
  ASSERT_TRUE(world.window->CursorActive);
  EXPECT_EQ(world.window->Columns, 3);
  // The digit under the cursor goes up or down by one and wraps. Up on the first digit gives 100,
  // Down from 0 on the second gives 190, and two Ups on the third give 192. Cancel is ignored
  // during number input.
  world.Frame(0, ButtonUp);  // 100
  world.Frame(0, ButtonRight);
  world.Frame(0, ButtonDown);  // 190
  world.Frame(0, ButtonRight);
  world.Frame(0, ButtonUp);   // 191
  world.Frame(0, ButtonUp);   // 192
  world.Frame(ButtonCancel);  // nothing
  EXPECT_TRUE(world.window->IsReady());
  EXPECT_EQ(world.window->NumberValue, 192);
  world.Frame(ButtonDecision);
  EXPECT_EQ(state::GameSystem().Variable(5), 192);
  EXPECT_EQ(world.window->CloseStep, 1);
}

TEST(MessageWindow, ANumberLargerThanAVariableHoldsIsKeptAtTheLargest) {
  MessageWorld world;
  world.Message({});
  world.window->NumberDigits = 9;
  world.window->NumberVariable = 5;
  world.Frame();
  // Down from 0 on the first of nine digits gives 9, so 900000000 is entered. The variable
  // receives 999999.
  world.Frame(0, ButtonDown);  // 900000000
  world.Frame(ButtonDecision);
  EXPECT_EQ(state::GameSystem().Variable(5), 999999);
}

TEST(MessageWindow, TheInnRefusesAStayThePartyCannotPay) {
  MessageWorld world;
  Asking asking;
  state::PartyInfo().AddGold(10);
  world.Message({"Stay?"});
  world.window->AddChoice("Yes");
  world.window->AddChoice("No");
  world.window->InnPending = 1;
  world.window->InnPrice = 30;
  world.window->ResultRef = asking.Handle();
  asking.frame.Branch(0) = 99;
  world.TypeAll();
  world.Frame();
  world.audio.calls.clear();
  // With 10 gold against a price of 30, Decision on "Yes" is refused: the window stays ready and
  // the slot keeps 99. Once the party has 30 gold, the same press writes case 0.
  world.Frame(ButtonDecision);
  EXPECT_TRUE(world.window->IsReady());
  EXPECT_EQ(asking.Answer(), 99);
  state::PartyInfo().AddGold(20);
  world.Frame(ButtonDecision);
  EXPECT_EQ(asking.Answer(), 0);
}

TEST(MessagePool, PagesEndAtEmptyLinesOrAfterFour) {
  MessageWorld world;
  // The leading empty line is skipped, and the first page ends at the next empty line. The two
  // empty lines after it are skipped too, so the second page is "a" to "d", capped at four lines,
  // and "e" makes a third page. An empty pool then returns false.
  for (const char* line : {"", "Alex is now level 2!", "Alex learned Fire.", "", "", "a", "b", "c", "d", "e"})
    world.pool.Add(line);
  ASSERT_TRUE(world.window->TakeFromPool(world.pool));
  EXPECT_EQ(world.window->Lines, (std::vector<std::string>{"Alex is now level 2!", "Alex learned Fire."}));
  ASSERT_TRUE(world.window->TakeFromPool(world.pool));
  EXPECT_EQ(world.window->LineCount(), 4);
  EXPECT_EQ(world.window->Lines[0], "a");
  ASSERT_TRUE(world.window->TakeFromPool(world.pool));
  EXPECT_EQ(world.window->Lines, std::vector<std::string>{"e"});
  EXPECT_FALSE(world.window->TakeFromPool(world.pool));
}

TEST(GoldWindow, ShowsItsNumbersOnceOpened) {
  MessageWorld world;
  world.database.Vocabulary.SetText(95, "G");
  state::PartyInfo().AddGold(1234);
  // The "\$" code opens the gold window at 232,0. For six frames its content stays blank, and it
  // is inked on the seventh.
  world.Message({"\\$Prices!"});
  windows::TLcfGoldWindow& gold = world.window->GoldWindow;
  ASSERT_TRUE(gold.IsOpen());
  EXPECT_EQ(gold.X, 232);
  EXPECT_EQ(gold.Y, 0);
  auto inked = [&] {
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 88; ++x)
        if (gold.ContentSheet.Row(y)[x] != 0) return true;
    return false;
  };
  for (int f = 0; f < 6; ++f) {
    world.Frame();
    EXPECT_FALSE(inked()) << f;
  }
  world.Frame();
  EXPECT_TRUE(inked());
}

}  // namespace

// ---------------------------------------------------------------------------
// Pictures

namespace pictures {

/// Draws the window (and its face and gold window) onto a board with a
/// green ground, so transparency shows.
void DrawOnto(gfx::TLumenBoard& board, MessageWorld& world) { world.window->DrawMessageOn(board); }

// Returns a 320x240 board filled with the colour 40, 90, 50 as the ground for all pictures.
gfx::TLumenBoard Ground() {
  gfx::TLumenBoard board(320, 240);
  board.FillRectColor(board.BoundsRect(), 40, 90, 50);
  return board;
}

// Sets the window position and turns transparency off through the shared game system, so it holds
// for the next message opened.
void Place(int position) {
  state::GameSystem().MessagePosition = position;
  state::GameSystem().MessageTransparent = 0;
}

}  // namespace pictures

// Three worlds at positions 0, 1 and 2 are drawn onto one board, so a single golden image shows
// the top, middle and bottom windows.
TEST(MessagePictures, TypingAtTwoSpeedsAndEveryColour) {
  gfx::TLumenBoard board = pictures::Ground();
  {
    // Speed 1 after three frames: two half-width characters a frame.
    MessageWorld world;
    pictures::Place(0);
    world.Message({"Typing at speed one, two a frame."});
    for (int f = 0; f < 3; ++f) world.Frame();
    pictures::DrawOnto(board, world);
  }
  {
    // Speed 6 after twenty frames, the key arrow hidden while typing.
    MessageWorld world;
    pictures::Place(1);
    world.Message({"\\S[6]Slower at speed six.", "Second line."});
    for (int f = 0; f < 20; ++f) world.Frame();
    pictures::DrawOnto(board, world);
  }
  {
    MessageWorld world;
    pictures::Place(2);
    std::string first, second;
    // The first line prints colours 0 to 9 and the second 10 to 19, each in its own colour.
    for (int c = 0; c < 10; ++c) first += "\\C[" + std::to_string(c) + "]C" + std::to_string(c) + " ";
    for (int c = 10; c < 20; ++c) second += "\\C[" + std::to_string(c) + "]" + std::to_string(c) + " ";
    // Shows ExFont glyphs A and B, a dollar sign from "$$" and a half space before G.
    world.Message({first, second, "\\C[0]$A$B$$ 100\\_G", "Done."});
    world.TypeAll();
    world.Frame();
    pictures::DrawOnto(board, world);
  }
  gfxtest::ExpectGolden(board, "windows", "message_typing");
}

TEST(MessagePictures, FacesLeftRightFlippedAndTransparent) {
  gfx::TLumenBoard board = pictures::Ground();
  {
    MessageWorld world;
    pictures::Place(0);
    world.Face("Smile", 1, 0, false);
    world.Message({"The face on the left.", "\\C[2]Text starts after it."});
    world.TypeAll();
    world.Frame();
    pictures::DrawOnto(board, world);
  }
  {
    MessageWorld world;
    pictures::Place(1);
    // This face is drawn on the right and flipped, as the line says.
    world.Face("Smile", 6, 1, true);
    world.Message({"On the right, flipped."});
    world.TypeAll();
    world.Frame();
    pictures::DrawOnto(board, world);
  }
  {
    MessageWorld world;
    pictures::Place(2);
    state::GameSystem().MessageTransparent = 1;
    world.Message({"Transparent: only the text shows."});
    world.TypeAll();
    world.Frame();
    pictures::DrawOnto(board, world);
  }
  gfxtest::ExpectGolden(board, "windows", "message_faces");
}

TEST(MessagePictures, ChoicesNumberInputAndTheInn) {
  gfx::TLumenBoard board = pictures::Ground();
  {
    MessageWorld world;
    pictures::Place(0);
    world.Message({});
    for (const char* c : {"North", "East", "South", "West"}) world.window->AddChoice(c);
    world.TypeAll();
    world.Frame();
    // Two steps down from "North" put the cursor on "South".
    world.Frame(0, ButtonDown);
    world.Frame(0, ButtonDown);
    pictures::DrawOnto(board, world);
  }
  {
    MessageWorld world;
    pictures::Place(1);
    world.Face("Smile", 2, 0, false);
    world.Message({"Guess my number:"});
    world.window->NumberDigits = 4;
    world.TypeAll();
    world.Frame();
    world.Frame();
    // Up on the first of four digits and Down on the second leave 1900 showing.
    world.Frame(0, ButtonUp);
    world.Frame(0, ButtonRight);
    world.Frame(0, ButtonDown);
    pictures::DrawOnto(board, world);
  }
  {
    MessageWorld world;
    world.database.Vocabulary.SetText(95, "G");
    state::PartyInfo().AddGold(25);
    pictures::Place(2);
    world.Message(
        {"\\$Welcome! A night is\x01"
         "30G.",
         "Will you stay?"});
    world.window->AddChoice("\\C[3]Stay");
    world.window->AddChoice("\\C[0]Leave");
    world.window->InnPending = 1;
    world.window->InnPrice = 30;
    world.TypeAll();
    // Eight frames let the inn's gold window, which is first inked on the seventh frame, show 25 G
    // below the 30G price.
    for (int f = 0; f < 8; ++f) world.Frame();
    pictures::DrawOnto(board, world);
  }
  gfxtest::ExpectGolden(board, "windows", "message_choices");
}
