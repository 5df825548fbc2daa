// The two programs' command lines:
//   storyloom-setup [MEDIUM] [--headless --target BASE [--shortcut|--no-shortcut]
//                   [--uninstall-entry|--no-uninstall-entry] [--yes]]
//   storyloom-scrubber RECORD [--headless [--yes]]
// Exit 0 when installed (removed), 1 when not, 2 for bad usage.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "setup/setup_ui.h"

namespace setup {

/// Makes the windowed interface; nullptr when no display can be opened.
using GuiFactory = std::function<std::unique_ptr<ISetupUi>()>;

int SetupMain(const std::vector<std::string>& args, const GuiFactory& gui);

/// The medium folder to install from, ending in "/". A folder named on the command line, or
/// a current folder that holds Setup.ini, is taken as it is. Otherwise, when `ask` (the
/// windowed installer, as started from the desktop's menu in the home folder), the user is
/// asked for the folder until one holds Setup.ini; empty when the question was cancelled.
std::string ChooseMedium(ISetupUi& ui, const std::string& named, const std::string& current, bool ask);
int ScrubberMain(const std::vector<std::string>& args, const GuiFactory& gui);

}  // namespace setup
