// The game folder, the runtime package, and the one lookup through which
// every medium (image, music, sound, movie) is found.
#pragma once

#include <string>

namespace shell {

/// Which extension list a lookup tries, in order.
enum class MediaKind {
  Image,  ///< "bmp", "png", "xyz"
  Music,  ///< "mid", "wav"
  Sound,  ///< "wav"
  Movie,  ///< "avi", "mpg"
};

/// The settings key and value that name the runtime package folder.
inline constexpr const char* kSettingsKey = "Software\\Orvane\\Storyloom";
inline constexpr const char* kRuntimePackageValue = "RuntimePackagePath";

/// The runtime package folder ending in "/", read afresh each call; "" when unset.
std::string RuntimePackageFolder();
/// FullPackageFlag of section StoryRun in the game's StoryRun.ini.
bool IsFullPackage();

/// Finds `name` (Shift-JIS bytes from game data, no folder, no extension) in
/// `folder` of the game folder, then of the runtime package, trying each
/// extension of the kind in order. Folder and file names are found whatever
/// their case (platform/entry_lookup.h). Returns the path found,
/// "" for an empty name, and the bare name when nothing is found (opening
/// it then fails: game files are opened by absolute path only). Names that
/// hold a path separator, ":", NUL or ".." are never looked up.
std::string FindMediaFile(const std::string& name, const std::string& folder, MediaKind kind);

/// The same search with explicit folders (tests, tools).
std::string FindMediaFileIn(const std::string& gameFolder, const std::string& packageFolder, const std::string& name,
                            const std::string& folder, MediaKind kind);

/// Finds a file by name in a folder whatever its case, the exact name first
/// (platform/entry_lookup.h); "" when there is none.
std::string FindFileNoCase(const std::string& folderWithSlash, const std::string& fileName);

/// True when the file opens and starts with the four letters "RIFF".
bool IsRiffFile(const std::string& path);

int Clamp(int value, int low, int high);
bool IsLatinLetter(unsigned char c);

}  // namespace shell
