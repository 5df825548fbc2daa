/*
 * Types messages onto the screen a character at a time, then waits for a key, a choice or a
 * number. BeginMessage must come first: it places the window and resets the typing state. AddLine,
 * AddChoice and TakeFromPool then fill Lines through ExpandLine, which replaces actor names,
 * variables and the half-width space at once and leaves the other codes in place. Each frame
 * Update counts down TypeWait, honours WaitForKey and calls Type, which runs inline codes through
 * RunCodes and draws one piece at TypeLine, TypePos and TypeX. Once typing is done, the cursor
 * picks a choice or a digit, or a key closes the window.
 */
#include "windows/message_window.h"

#include <algorithm>
#include <cstdint>

#include "gfx/lumen_draw.h"
#include "platform/sjis.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/party.h"
#include "state/party_info.h"
#include "state/save_data.h"
#include "state/system.h"
#include "windows/actor_questions.h"
#include "windows/message_pool.h"

namespace windows {

namespace {

constexpr int kCursorSound = 1, kDecisionSound = 2, kCancelSound = 3, kBuzzerSound = 4;
/// What a variable can hold.
constexpr int kVariableMax = 999999;

/// The game system state, or nullptr before there is a save (tools, some tests).
TLcfgSystem* GameState() { return state::State().SaveData ? &state::GameSystem() : nullptr; }

int Scene() {
  const TLcfgSystem* system = GameState();
  // Without a save this reports the field, so ShowGold still proceeds. BeginMessage checks the
  // system separately and falls back to the fixed bottom layout.
  return system ? static_cast<int>(system->Scene) : static_cast<int>(SceneField);
}

void PlaySystemSound(int slot) {
  if (TLcfgSystem* system = GameState()) system->PlaySystemSound(slot);
}

uint16_t Pressed() {
  const TMultiInput* input = shell::Shell().MultiInput;
  // With no input device every button reads as not pressed, so key waits never end on their own.
  return input ? input->Pressed : 0;
}

uint16_t Repeated() {
  const TMultiInput* input = shell::Shell().MultiInput;
  return input ? input->Repeated : 0;
}

bool DecisionOrCancelPressed() { return (Pressed() & (ButtonDecision | ButtonCancel)) != 0; }

/// Test-play mode with the Shift key held shows text at once.
bool FastKeyHeld() {
  const TMultiInput* input = shell::Shell().MultiInput;
  return shell::Shell().TestPlayMode && input && (input->Held & ButtonShift);
}

bool IsLead(char c) { return platform::IsSjisLeadByte(static_cast<unsigned char>(c)); }
// Only ASCII letters change, so codes are case-insensitive, and bytes of two-byte characters pass
// through unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// For n of 0 or less the result is 1.
int Power10(int n) {
  int p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

}  // namespace

TLcfMessageWindow::TLcfMessageWindow() {
  if (const TLcfgSystem* system = GameState()) WindowPosition = system->MessagePosition;
}

bool TLcfMessageWindow::FaceShown() const {
  const TLcfgSystem* system = GameState();
  return system && system->FaceVisible();
}

// FaceRight of 0 puts the face on the left, and the text then starts 80 pixels in instead of 8.
bool TLcfMessageWindow::FaceLeft() const { return FaceShown() && GameState()->FaceRight == 0; }

// ---------------------------------------------------------------------------
// Lines

int TLcfMessageWindow::ReadBracketNumber(const std::string& text, size_t& pos) {
  // Without a '[' the result is -1 and pos is left where it was, so the code reads as having no
  // number.
  if (pos >= text.size() || text[pos] != '[') return -1;
  size_t end = pos + 1;
  while (end < text.size() && text[end] != ']') ++end;
  // Every longer prefix is tried in turn and the last one that reads as a
  // number wins; past the first character that is no digit none reads.
  int value = -1;
  // Examples: "[12]" gives 12, "[-3]" gives -3, "[7x]" gives 7, and "[]" or "[x]" gives -1.
  size_t i = pos + 1;
  bool negative = false;
  if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t v = 0;
  for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > 2147483647) break;  // too large: the conversions fail from here on
    value = static_cast<int>(negative ? -v : v);
  }
  // pos moves past the ']', or to the end of the text when the bracket is never closed, so "\V[5"
  // consumes the rest of the line.
  pos = end < text.size() ? end + 1 : end;
  return value;
}

std::string TLcfMessageWindow::ExpandLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const TActorQuestions& actors = Actors();
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    // A backslash at the very end of the text is copied as a plain character.
    if (c == '\\' && i + 1 < text.size()) {
      const char code = Upper(text[i + 1]);
      if (code == 'N' || code == 'V') {
        size_t pos = i + 2;
        const int n = ReadBracketNumber(text, pos);
        if (code == 'V') {
          const TLcfgSystem* system = GameState();
          // For "\V[3]" with variable 3 holding 250, the text "250" replaces the five bytes.
          // Without a save, 0 is written.
          out += std::to_string(system ? system->Variable(n) : 0);
        } else {
          int actor = n;
          // "\N[0]" names the first party member. With no member, or no save, nothing is inserted.
          if (n == 0) actor = state::State().SaveData ? state::PartyInfo().MemberAt(0) : 0;
          if (actor != 0) out += actors.ActorName(actor);
        }
        i = pos;
        continue;
      }
      if (code == '\\') {
        // Both backslashes are kept, so RunCodes later recognises the pair and types the second
        // one as a character.
        out += "\\\\";
        i += 2;
        continue;
      }
      if (code == '_') {
        // This becomes byte 0x01, which Type advances by 3 pixels instead of 6.
        out += '\x01';
        i += 2;
        continue;
      }
      // Other codes such as \C[n], \S[n], \$ and \! stay in the line for RunCodes to act on while
      // typing.
      out += c;
      ++i;
      continue;
    }
    // A two-byte character stays whole (a lead byte at the very end stays alone).
    const size_t n = IsLead(c) && i + 1 < text.size() ? 2 : 1;
    out.append(text, i, n);
    i += n;
  }
  return out;
}

void TLcfMessageWindow::AddLine(const std::string& text) {
  // Lines beyond kMaxLines are dropped silently.
  if (LineCount() >= kMaxLines) return;
  // A message that starts with the gold code shows the gold window at once.
  if (Lines.empty() && text.size() >= 2 && text[0] == '\\' && text[1] == '$') ShowGold();
  Lines.push_back(ExpandLine(text));
}

void TLcfMessageWindow::AddChoice(const std::string& text) {
  if (LineCount() >= kMaxLines) return;  // a choice that has no line is no choice
  // The first choice fixes where cursor rows begin. After two text lines, ContentTop is 2 × 16 + 8
  // = 40.
  if (ItemCount == 0) ContentTop = LineCount() * 16 + 8;
  // The two leading spaces indent the choice text by 12 pixels.
  AddLine("  " + text);
  ItemCount += 1;
}

void TLcfMessageWindow::BeginMessage() {
  Columns = 1;
  const TLcfgSystem* system = GameState();
  if (Scene() != SceneField || !system) {
    // Outside the field, or without a save, the window is always at the bottom (y 160) and opaque.
    WindowPosition = 2;
    Layout(0, 160, kWidth, kHeight, false);
    WindowSheet.SetTransparent(false);
  } else {
    // A stored position outside 0 to 2 is clamped, so the layout y stays within 0, 80 or 160.
    WindowPosition = std::clamp(static_cast<int>(system->MessagePosition), 0, 2);
    if (system->MessageAutoMove) {
      if (const TLcfgParty* party = state::Party()) {
        // With auto-move, a party at screen y 112 or above it moves the window to the bottom, and
        // one below 151 moves it to the top. In between, the chosen position stays.
        const int y = party->ScreenY();
        if (y <= 112)
          WindowPosition = 2;
        else if (y > 151)
          WindowPosition = 0;
      }
    }
    // The last argument is true only for the first message after a Hide, because KeptOpen stays 1
    // until Hide clears it.
    Layout(0, WindowPosition * 80, kWidth, kHeight, KeptOpen == 0);
    KeptOpen = 1;
    const bool transparent = system->MessageTransparent == 1;
    if (transparent) {
      // Both sheets are cleared to index 0 before transparency is switched on, so no earlier frame
      // shows through.
      WindowSheet.FillIndex(WindowSheet.BoundsRect(), 0);
      SkinSheet.FillIndex(SkinSheet.BoundsRect(), 0);
    }
    WindowSheet.SetTransparent(transparent);
  }
  // Columns is set again after Layout, as are the other typing fields, so nothing from the
  // previous message carries over.
  Lines.clear();
  Columns = 1;
  ItemCount = 0;
  ContentLeft = 14;
  CursorWidth = Width - 28;
  TypeLine = TypePos = TypeX = 0;
  TextColor = 0;
  TextSpeed = 1;
  TypeWait = 0;
  WaitForKey = CloseWithoutKey = 0;
  CancelChoice = 0;
  ResultRef = {};
  NumberValue = NumberDigits = NumberVariable = 0;
  InnPending = 0;
}

void TLcfMessageWindow::ShowGold() {
  if (Scene() != SceneField) return;
  // A gold window that is open and not closing is left as it is, so repeated \$ codes do not
  // re-lay it out.
  if (GoldWindow.IsOpen() && GoldWindow.CloseStep == 0) return;
  // The gold window takes the side the message does not: at the bottom (y 208) when the message is
  // at the top, otherwise at the top.
  const int y = WindowPosition == 0 ? 208 : 0;
  // A window caught at close step 1 is hidden first and laid out with false. Any other state is
  // laid out with true.
  if (GoldWindow.CloseStep == 1) {
    GoldWindow.Hide();
    GoldWindow.LayoutAndRefresh(232, y, 88, 32, false);
  } else {
    GoldWindow.LayoutAndRefresh(232, y, 88, 32, true);
  }
}

bool TLcfMessageWindow::TakeFromPool(TLcfMessagePool& pool) {
  BeginMessage();
  // A pool of "", "A", "B", "", "C" gives a page of A and B. The empty line after B is consumed,
  // and "C" waits for the next call.
  while (pool.Count() > 0 && LineCount() < kMaxLines) {
    std::string line = pool.Take();
    if (line.empty()) {
      if (LineCount() > 0) break;  // the page ends
      continue;
    }
    AddLine(line);
  }
  return LineCount() > 0;
}

// ---------------------------------------------------------------------------
// Showing and hiding

void TLcfMessageWindow::Hide() {
  Lines.clear();
  GoldWindow.Hide();
  // Clearing KeptOpen makes the next BeginMessage on the field lay the window out with true again.
  KeptOpen = 0;
  TLcfWindow::Hide();
}

void TLcfMessageWindow::Close() {
  GoldWindow.Close();
  TLcfWindow::Close();
  // In battle a close also hides the window at once, clearing its lines and the gold window.
  if (Scene() == SceneBattle) Hide();
}

// ---------------------------------------------------------------------------
// Typing

bool TLcfMessageWindow::RunCodes(const std::string& line, bool& fast) {
  const size_t n = line.size();
  // Consecutive codes at TypePos are handled in one call. The loop stops at the first character to
  // type or at a pause.
  while (static_cast<size_t>(TypePos) < n && line[static_cast<size_t>(TypePos)] == '\\') {
    const size_t p = static_cast<size_t>(TypePos);
    // A backslash that ends the line is shown as it is.
    if (p + 1 >= n) return true;
    const char code = Upper(line[p + 1]);
    if (code == 'C' || code == 'S') {
      size_t pos = p + 2;
      // Colour and speed codes take no typing time, so the loop goes straight on to the next code.
      const int value = ReadBracketNumber(line, pos);
      TypePos = static_cast<int>(pos);
      if (code == 'C') {
        // A colour outside the system graphic's palette, including -1 for a missing number, leaves
        // the current colour unchanged.
        if (value >= 0 && value < gamegfx::TLcfSystemGraphic::kTextColours) TextColor = value;
      } else {
        // A missing or negative number gives speed 1, and values above 20 give 20.
        TextSpeed = std::clamp(value, 1, 20);
      }
      continue;
    }
    if (code == '\\') {
      // TypePos now points at the second backslash, which Type draws as the piece.
      TypePos += 1;  // the second backslash is typed
      return true;
    }
    switch (code) {
      case '<':
        fast = false;
        break;
      case '>':
        fast = true;
        break;
      case '!':
        WaitForKey = 1;
        break;
      case '$':
        ShowGold();
        break;
      case '.':
        // Outside fast mode, \. waits at least 15 Update calls and \| at least 60. An existing
        // longer wait is kept.
        if (!fast) TypeWait = std::max(TypeWait, 15);
        break;
      case '|':
        if (!fast) TypeWait = std::max(TypeWait, 60);
        break;
      case '^':
        CloseWithoutKey = 1;
        break;
      default:
        break;
    }
    if (WaitForKey) FrameCounter = 0;  // the key arrow shows at once
    // A lone lead byte after the backslash is skipped with it.
    TypePos = static_cast<int>(std::min(p + 2, n));
    // Outside fast mode, every code other than \C and \S ends this call with a wait of at least
    // TextSpeed − 1, and the false return makes Type stop for now.
    if (!fast) {
      TypeWait = std::max(TypeWait, TextSpeed - 1);
      return false;
    }
  }
  return true;
}

void TLcfMessageWindow::Type() {
  // Fast mode follows the Shift key at the start of each line, and \> or \< can switch it within
  // the line.
  bool fast = FastKeyHeld();
  while (TypeLine < LineCount()) {
    const std::string& line = Lines[static_cast<size_t>(TypeLine)];
    if (TypePos == 0) fast = FastKeyHeld();
    if (!RunCodes(line, fast)) return;

    // The piece to type: one character, or two plain half-width ones at speed 1.
    const size_t n = line.size();
    const size_t p = static_cast<size_t>(TypePos);
    size_t len = 0;
    if (p < n) {
      const char a = line[p];
      if (IsLead(a)) {
        // A lead byte is typed with its trail byte, or alone when it is the last byte.
        len = p + 1 < n ? 2 : 1;
      } else if (p + 1 >= n || IsLead(line[p + 1])) {
        len = 1;
      } else {
        const char b = line[p + 1];
        len = 2;
        // A following backslash must stay for RunCodes, and a '$' is paired only after another
        // '$', so "$$" is typed as one piece.
        if (b == '\\' || (b == '$' && a != '$')) len = 1;
        // Above speed 1 plain characters come one at a time. Only "$$" stays paired.
        if (len == 2 && TextSpeed > 1 && a != '$') len = 1;
      }
    }
    if (len > 0) {
      const std::string piece = line.substr(p, len);
      const bool face = FaceShown();
      // Text past x 299 (or 227 with a face) is not drawn, but TypeX and TypePos still advance.
      // Without a face, the 50th byte at TypeX 294 is drawn and the 51st is not.
      if (TypeX < (face ? 227 : 299))
        DrawText(TypeX + (FaceLeft() ? 80 : 8), TypeLine * 16 + 8, true, TextColor, piece);
      TypePos += static_cast<int>(len);
      TypeX += 6 * static_cast<int>(len);
      // The "$$" pair advances only 6 pixels in all.
      if (piece == "$$") TypeX -= 6;
      // Each 0x01 byte takes back 3 of its 6 pixels.
      TypeX -= 3 * static_cast<int>(std::count(piece.begin(), piece.end(), '\x01'));
    }
    if (static_cast<size_t>(TypePos) >= n) {
      TypePos = TypeX = 0;
      TypeLine += 1;
    }
    if (TypeLine < LineCount()) {
      if (fast) continue;
      // At speed 4 a one-byte piece waits 4 / 2 = 2 calls. At speed 1 no wait is set, so one piece
      // is typed per Update.
      if (TextSpeed > 1) TypeWait = std::max(TypeWait, static_cast<int>(len) * TextSpeed / 2);
      return;
    }
    // The last line is typed.
    FrameCounter = 0;
    // Choices get the cursor only once all lines are typed. With a face, the cursor is 72 pixels
    // narrower and, for a left face, starts at 86.
    if (ItemCount > 0) {
      if (FaceShown()) {
        CursorWidth = Width - 100;
        ContentLeft = FaceLeft() ? 86 : 14;
      }
      ActivateCursor(true);
    }
    // The one-call wait keeps a key pressed during typing from answering at once.
    TypeWait = 1;
    return;
  }
}

void TLcfMessageWindow::UpdateNumberInput() {
  const uint16_t keys = Repeated();
  // Cursor 0 is the leftmost digit. With 3 digits and cursor 0 the weight is 100, so Up on 250
  // gives 350.
  const int weight = Power10(NumberDigits - 1 - std::clamp(CursorIndex, 0, NumberDigits - 1));
  const int digit = NumberValue / weight % 10;
  int changed = digit;
  // Each digit wraps on its own without carrying: Down on a 0 gives 9. Up and Down together cancel
  // out, and no sound plays.
  if (keys & ButtonDown) changed = (changed + 9) % 10;
  if (keys & ButtonUp) changed = (changed + 1) % 10;
  if (changed != digit) {
    PlaySystemSound(kCursorSound);
    NumberValue += (changed - digit) * weight;
  }
  if (Pressed() & ButtonDecision) {
    PlaySystemSound(kDecisionSound);
    // Nine digits are more than a variable holds: the largest value is kept.
    if (TLcfgSystem* system = GameState()) system->SetVariable(NumberVariable, std::min(NumberValue, kVariableMax));
    Close();
  }
}

void TLcfMessageWindow::UpdateChoices() {
  const uint16_t pressed = Pressed();
  if (pressed & ButtonDecision) {
    // While an inn question is pending, choosing entry 0 with less gold than InnPrice buzzes and
    // keeps the window open.
    const bool unaffordable =
        InnPending && CursorIndex == 0 && state::State().SaveData && state::PartyInfo().Gold() < InnPrice;
    if (unaffordable) {
      PlaySystemSound(kBuzzerSound);
    } else {
      PlaySystemSound(kDecisionSound);
      // The chosen entry's index goes into the script's branch result, then the window closes.
      script::WriteBranch(ResultRef, static_cast<uint8_t>(CursorIndex));
      Close();
      return;
    }
  }
  // CancelChoice is one more than the branch it selects, so 2 gives branch 1. 0 means cancel does
  // nothing.
  if ((pressed & ButtonCancel) && CancelChoice != 0) {
    PlaySystemSound(kCancelSound);
    script::WriteBranch(ResultRef, static_cast<uint8_t>(CancelChoice - 1));
    Close();
  }
}

void TLcfMessageWindow::Update() {
  if (!IsOpen()) return;
  TLcfWindow::Update();
  GoldWindow.Update();
  // Nothing is typed or read until OpenStep reaches 8, the step at which DrawMessageOn also starts
  // drawing the face and the arrow.
  if (!IsOpen() || OpenStep < 8) return;
  if (TypeWait > 0) {
    --TypeWait;
    return;
  }
  if (WaitForKey) {
    // After \! only decision or cancel resumes typing, and that same press does not close the
    // window.
    if (!DecisionOrCancelPressed()) return;
    WaitForKey = 0;
  }
  if (!TypingDone()) {
    Type();
    return;
  }
  // Number input is set up once, when typing ends: one 12-pixel column per digit, each with a
  // 6-pixel cursor, on the row below the last line.
  if (!CursorActive && NumberDigits > 0) {
    Columns = ItemCount = NumberDigits;
    ContentLeft = FaceLeft() ? 92 : 20;
    ContentTop = LineCount() * 16 + 8;
    CursorWidth = 6;
    ColumnWidth = 12;
    ActivateCursor(true);
  }
  if (CursorActive) {
    if (NumberDigits > 0)
      UpdateNumberInput();
    else
      UpdateChoices();
    return;
  }
  // Without a cursor, \^ closes the window at once. Otherwise decision or cancel closes it.
  if (CloseWithoutKey || DecisionOrCancelPressed()) Close();
}

// ---------------------------------------------------------------------------
// Drawing

void TLcfMessageWindow::Draw() {
  gfx::TLumenDraw* draw = shell::Shell().LumenDraw;
  if (draw) DrawMessageOn(draw->Board);
}

void TLcfMessageWindow::DrawMessageOn(gfx::TLumenBoard& board) {
  // The digits are redrawn every frame from NumberValue before the window itself is drawn, so a
  // change shows in the same frame.
  if (IsOpen() && NumberDigits > 0 && CursorActive) {
    DrawCursorAt(CursorIndex, true);
    for (int i = 0; i < NumberDigits; ++i) {
      ContentSheet.FillIndex(ContentRect(i), 0);
      const int digit = NumberValue / Power10(NumberDigits - 1 - i) % 10;
      DrawText(i * 12 + ContentLeft, TypeLine * 16 + 8, true, 0, std::string(1, static_cast<char>('0' + digit)));
    }
  }
  DrawOn(board);
  // The face is drawn over the window only when it is fully open, at X + 16 or X + 256.
  if (IsOpen() && OpenStep == 8) {
    if (TLcfgSystem* system = GameState(); system && system->FaceVisible()) {
      gfx::TLumenSheet& face = system->FaceSheet();
      board.DrawSheet(X + (system->FaceRight ? 256 : 16), Y + 16, face, face.BoundsRect());
    }
    const bool typing = !TypingDone();
    // The scroll arrow blinks in 20-frame phases and appears only when there is no cursor, typing
    // is finished or paused for a key, and \^ is not set.
    if (!CursorActive && NumberDigits == 0 && (FrameCounter / 20) % 2 == 0 && !(typing && !WaitForKey) &&
        !CloseWithoutKey)
      System().DrawScrollDown(board, X + Width / 2 - 8, Y + Height - 8);
  }
  // The gold window is drawn last, so it sits above the message and the face.
  GoldWindow.DrawOn(board);
}

}  // namespace windows
