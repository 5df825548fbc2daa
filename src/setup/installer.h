// The installer: reads the medium's Setup.ini, asks where to install, copies
// the archive or its pieces (asking for each further disk), unpacks it into
// BASE/ProjectName/, and registers the shortcut and the uninstall entry when
// their options are on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "setup/setup_places.h"
#include "setup/setup_ui.h"

namespace setup {

/// The medium's Setup.ini, section "Setup". Names are Shift-JIS bytes.
struct TSetupIni {
  std::string projectName;
  std::string gameTitle;
  long long diskNumber = 0;
};
TSetupIni LoadSetupIni(const std::string& path);

/// More pieces than a three-digit piece number can name are refused.
inline constexpr long long kMaxDiskNumber = 999;

/// What the command line chose in place of the first dialog.
struct TInstallChoices {
  std::optional<std::string> target;   ///< the base path; skips the first dialog
  std::optional<bool> shortcut;        ///< check box 1, else the stored option
  std::optional<bool> uninstallEntry;  ///< check box 2, else the stored option
};

enum class SetupOutcome {
  Installed,
  Refused,    ///< the ini names no usable project or title: nothing shown
  Cancelled,  ///< the first dialog was cancelled
  Aborted,    ///< after "インストールを中断しました。"
};

/// The folder dialog's rules for a base path: it must be absolute; a folder
/// that exists but cannot be written is refused ("指定されたパスには設定できません。");
/// a missing one is offered for creation. Returns the path ending in "/",
/// or nullopt after telling the user why not. The folders it creates are
/// added to `made` (outermost first), so that an aborted installation can
/// take them away again.
std::optional<std::string> AcceptBasePath(ISetupUi& ui, const std::string& typed,
                                          std::vector<std::string>* made = nullptr);

/// Installs the game of the medium folder `medium` (ending in "/"). An
/// aborted installation takes away what it made: the folders it created
/// (the install folder with what was unpacked into it) and the files it
/// created, the settings file among them; folders and files that were there
/// before stay.
SetupOutcome RunSetup(ISetupUi& ui, const TSetupPlaces& places, const std::string& medium,
                      const TInstallChoices& choices);

/// The .desktop entry text that starts `runtime` on the install folder.
std::string DesktopEntry(const std::string& titleUtf8, const std::string& runtime, const std::string& installFolder);

}  // namespace setup
