// Where the installer and the uninstaller put things on this machine, and
// the helpers both share: names from the setup ini, texts, tree removal.
#pragma once

#include <string>

namespace setup {

/// The per-user key of the settings file that holds the installer's options.
inline constexpr char kSettingsKey[] = "Software\\Orvane\\Storyloom";
/// The uninstall record's name in the install folder.
inline constexpr char kRecordName[] = "StoryRun.ind";
/// The record's one section.
inline constexpr char kRecordSection[] = "Install Data";

struct TSetupPlaces {
  std::string dataHome;       ///< $XDG_DATA_HOME/ or ~/.local/share/
  std::string tempFolder;     ///< $TMPDIR/ or /tmp/
  std::string settingsPath;   ///< the runtime's settings file
  std::string homeFolder;     ///< $HOME/
  std::string programFolder;  ///< where storyrun and storyloom-scrubber are installed

  static TSetupPlaces FromEnvironment();
  /// The proposed base path when the settings name none.
  std::string DefaultBasePath() const { return dataHome + "storyloom/games/"; }
  /// Shortcuts are kept relative to this folder.
  std::string ApplicationsFolder() const { return dataHome + "applications/"; }
  std::string RuntimeProgram() const { return programFolder + "storyrun"; }
  std::string ScrubberProgram() const { return programFolder + "storyloom-scrubber"; }
};

/// Uninstall entries are kept relative to the data home, in this folder.
inline constexpr char kUninstallFolder[] = "storyloom/uninstall/";
/// Shortcuts are kept relative to the applications folder, in this one.
inline constexpr char kShortcutRoot[] = "storyloom/";

/// "" when a ProjectName or GameTitle (Shift-JIS) may name a file or folder:
/// not empty, no "/" or "\" (outside two-byte characters, whose second byte
/// may be 0x5C), no "..", not ".", no control characters. Else the reason.
std::string CheckSetupName(const std::string& sjis);
/// The name as a file name on disk: UTF-8 where it converts, else the bytes.
std::string DiskName(const std::string& sjis);
/// Replaces the "%s" of a text with a Shift-JIS argument shown as UTF-8.
std::string FormatText(const char* format, const std::string& sjisArg);
/// Replaces the "%d" of a text with a number.
std::string FormatText(const char* format, long long number);

/// Removes a folder and everything in it without following links (a link is
/// removed, never what it points to); hidden entries go too. Entries that
/// cannot be removed stay, and so do their folders. True when all went.
bool RemoveTree(const std::string& path);

}  // namespace setup
