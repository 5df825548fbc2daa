// The uninstaller: asks once, then removes one installed game's folder, its
// shortcut and its uninstall entry, as its uninstall record names them.
//
// It removes only what an installation of ours made: the record must be a
// plain file lying directly in the folder D that is removed; D must not be
// "/", the home folder or a folder above it; nothing is followed through a
// link; the shortcut and the uninstall entry are removed only when they lie
// under our own folders.
#pragma once

#include <string>

#include "setup/setup_places.h"
#include "setup/setup_ui.h"

namespace setup {

enum class ScrubOutcome {
  Removed,
  Nothing,   ///< the record names no title: nothing asked, nothing removed
  Refused,   ///< the record or its folder failed the safety rules
  Declined,  ///< the user answered No
};

/// The folder an uninstall record stands for, or "" (with the reason in
/// `why`) when removing it is not safe.
std::string ScrubbedFolder(const std::string& recordPath, const TSetupPlaces& places, std::string& why);

ScrubOutcome RunScrubber(ISetupUi& ui, const TSetupPlaces& places, const std::string& recordPath);

}  // namespace setup
