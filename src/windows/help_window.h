// One line of help text above a list.
#pragma once

#include <string>

#include "windows/window.h"

namespace windows {

class TLcfHelpWindow : public TLcfWindow {
 public:
  /// Shows a text; single-byte spaces become half-width spaces. Redraws only
  /// when the text changes.
  void SetHelp(const std::string& text);
  void Refresh() override;
  void Hide() override;

  std::string HelpText;
};

}  // namespace windows
