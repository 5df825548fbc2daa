// Well-known folders of the user's machine. Every folder ends in "/".
#pragma once

#include <string>

namespace platform {

/// The user's documents folder (XDG_DOCUMENTS_DIR), else the home folder.
std::string DocumentsFolder();
/// The user's pictures folder (XDG_PICTURES_DIR), else ~/Pictures/ (neither is created here).
std::string PicturesFolder();
/// $TMPDIR, else /tmp.
std::string TempFolder();
/// $XDG_CONFIG_HOME/storyloom/, else ~/.config/storyloom/ (not created here).
std::string ConfigFolder();
/// $XDG_DATA_HOME/, else ~/.local/share/ (not created here).
std::string DataHomeFolder();
/// $HOME/, else "/".
std::string HomeFolder();
/// The string unchanged if it ends in "/", else with "/" appended ("" gives "/").
std::string WithTrailingSlash(const std::string& path);
/// The folder of the running program, ending in "/".
std::string ProgramFolder();

}  // namespace platform
