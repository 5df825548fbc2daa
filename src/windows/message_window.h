// The one message window of the game: types its lines character by
// character, obeys the control codes in the text, shows the face beside it,
// and asks for a choice, a number or the inn's answer below the text. The
// answer goes into the branch byte of the script that asked, through a
// handle that goes nowhere once that script's frame has ended.
//
// Control codes (letters in either case): \N[n] actor name and \V[n]
// variable value (replaced when a line is added), \_ half-width space, a
// doubled backslash shows one; while typing \C[n] colour, \S[n] speed, \$ the gold window,
// \! wait for a key, \. and \| pauses, \^ close without a key, \> and \<
// instant text on and off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/script_data.h"
#include "windows/gold_window.h"
#include "windows/window.h"

namespace windows {

class TLcfMessagePool;

class TLcfMessageWindow : public TLcfWindow {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 80;
  static constexpr int kMaxLines = 4;
  static constexpr int kMaxDigits = 9;

  TLcfMessageWindow();

  /// Clears the lines and hides the gold window at once.
  void Hide() override;
  /// Closes with the animation (at once in battle).
  void Close() override;
  /// Types, waits for keys, takes choices and numbers.
  void Update() override;
  void Draw() override;
  /// Draws onto a given board: window, face, key arrow, gold window.
  void DrawMessageOn(gfx::TLumenBoard& board);

  /// Places the window and clears it for a new message.
  void BeginMessage();
  /// Expands \N, \V and \_ and appends the line; a fifth line is ignored.
  void AddLine(const std::string& text);
  /// Appends a choice below the message, indented by two spaces.
  void AddChoice(const std::string& text);
  int LineCount() const { return static_cast<int>(Lines.size()); }
  /// Opens the gold window beside the message (in the field only).
  void ShowGold();
  /// Opens the window afresh with the pool's next page; whether it shows a line.
  bool TakeFromPool(TLcfMessagePool& pool);
  /// Everything of the message has been typed.
  bool TypingDone() const { return TypeLine >= LineCount(); }

  /// The text as AddLine keeps it.
  static std::string ExpandLine(const std::string& text);
  /// The number in brackets at `pos` (just after a code letter): the longest
  /// prefix that reads as a number, -1 when none does or no "[" follows.
  /// Moves `pos` past the "]" or to the end of the text.
  static int ReadBracketNumber(const std::string& text, size_t& pos);

  TLcfGoldWindow GoldWindow;
  std::vector<std::string> Lines;
  int TypeLine = 0;
  int TypePos = 0;
  int TypeX = 0;
  int WindowPosition = 2;  ///< 0 top, 1 middle, 2 bottom
  int TextColor = 0;
  int TextSpeed = 1;  ///< 1 is the fastest, 20 the slowest
  int TypeWait = 0;
  uint8_t WaitForKey = 0;
  uint8_t CloseWithoutKey = 0;
  int CancelChoice = 0;  ///< 0: cancel does nothing; c: cancel answers c - 1
  script::TBranchHandle ResultRef;
  int NumberValue = 0;
  int NumberDigits = 0;  ///< 0: no number input
  int NumberVariable = 0;
  uint8_t InnPending = 0;
  int InnPrice = 0;
  uint8_t KeptOpen = 0;  ///< shown in the field and not hidden since

 private:
  /// Step 6 of Update: types until the frame's share is done.
  void Type();
  /// Runs the control codes at TypePos; false when typing stops for this frame.
  bool RunCodes(const std::string& line, bool& fast);
  void UpdateNumberInput();
  void UpdateChoices();
  bool FaceShown() const;
  bool FaceLeft() const;
};

}  // namespace windows
