/*
 * Keeps the help line's text and redraws it only when the converted text differs from what is
 * shown.
 */
#include "windows/help_window.h"

#include <algorithm>

namespace windows {

void TLcfHelpWindow::SetHelp(const std::string& text) {
  std::string shown = text;
  std::replace(shown.begin(), shown.end(), ' ', '\x01');
  // The comparison uses the converted text, and Hide clears it, so showing the same help again
  // after a hide still redraws.
  if (shown == HelpText) return;
  HelpText = std::move(shown);
  Refresh();
}

void TLcfHelpWindow::Refresh() {
  TLcfWindow::Refresh();
  DrawText(8, 8, true, 0, HelpText);
}

void TLcfHelpWindow::Hide() {
  HelpText.clear();
  TLcfWindow::Hide();
}

}  // namespace windows
