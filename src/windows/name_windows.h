// The windows of the name entry: the name typed so far, and the grid of
// kana to pick from (hiragana and katakana pages).
#pragma once

#include <string>

#include "windows/window.h"

namespace windows {

/// The longest name: six full-width characters.
inline constexpr size_t kNameBytes = 12;

/// The name as full-width characters only, at most six: cut before the
/// first place that does not begin with a double-byte lead byte.
std::string FullWidthName(const std::string& text);

class TLcfNameViewWindow : public TLcfWindow {
 public:
  void SetName(const std::string& text);
  void Refresh() override;

  std::string NameText;
};

class TLcfNameInputWindow : public TLcfWindow {
 public:
  static constexpr int kColumns = 10, kRows = 9;
  static constexpr int kPageColumn = 6, kEndColumn = 8, kCommandRow = 8;

  /// The text of a cell of a page; empty for an empty cell or outside the grid.
  static std::string Cell(int page, int column, int row);

  void MoveTo(int column, int row);
  void SetPage(int page);
  void Refresh() override;
  /// The base step, then the arrow keys move the cursor over the cells.
  void Update() override;
  /// The text under the cursor.
  std::string CurrentCell() const { return Cell(Page, CursorColumn, CursorRow); }

  int Page = 0;
  int CursorColumn = 0, CursorRow = 0;
};

}  // namespace windows
