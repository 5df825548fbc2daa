#include "shell/file_lookup.h"

#include <array>
#include <fstream>
#include <span>
#include <vector>

#include "platform/entry_lookup.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "shell/globals.h"

namespace shell {

namespace {

std::span<const char* const> Extensions(MediaKind kind) {
  static constexpr std::array<const char*, 3> images = {"bmp", "png", "xyz"};
  static constexpr std::array<const char*, 2> music = {"mid", "wav"};
  static constexpr std::array<const char*, 1> sound = {"wav"};
  static constexpr std::array<const char*, 2> movie = {"avi", "mpg"};
  switch (kind) {
    case MediaKind::Image:
      return images;
    case MediaKind::Music:
      return music;
    case MediaKind::Sound:
      return sound;
    case MediaKind::Movie:
      return movie;
  }
  return sound;
}

/// A name from game data must stay a plain file name inside its folder.
bool IsPlainName(const std::string& name) {
  if (name.find_first_of(std::string("/\\:\0", 4)) != std::string::npos) return false;
  if (name.find("..") != std::string::npos) return false;
  return true;
}

/// The name as it may appear on disk: UTF-8 first, then the raw bytes.
std::vector<std::string> DiskNames(const std::string& sjisName) {
  std::vector<std::string> names;
  if (auto utf8 = platform::SjisToUtf8(sjisName)) names.push_back(*utf8);
  if (names.empty() || names[0] != sjisName) names.push_back(sjisName);
  return names;
}

/// The medium in the folder of `base`, trying every spelling of the folder
/// in turn (the exact one first), and in each every extension in order.
/// The other spellings are looked for only when the exact one lacks it.
std::string SearchFolder(const std::string& base, const std::string& folder, const std::vector<std::string>& names,
                         std::span<const char* const> extensions) {
  std::string file;
  platform::ForEachEntry(base, folder, platform::EntryKind::Folder, [&](const std::string& dir) {
    for (const char* ext : extensions)
      for (const auto& n : names)
        if (file = FindFileNoCase(dir + "/", n + "." + ext); !file.empty()) return true;
    return false;
  });
  return file;
}

}  // namespace

std::string FindFileNoCase(const std::string& folderWithSlash, const std::string& fileName) {
  return platform::FindEntry(folderWithSlash, fileName, platform::EntryKind::File);
}

std::string RuntimePackageFolder() {
  auto* p = Shell().Platform;
  if (!p || !p->settings) return {};
  auto value = p->settings->Read(kSettingsKey, kRuntimePackageValue);
  if (!value || value->empty()) return {};
  return platform::WithTrailingSlash(*value);
}

bool IsFullPackage() {
  std::string ini = FindFileNoCase(Shell().GameFolder, "StoryRun.ini");
  if (ini.empty()) return false;
  return platform::TIniFile::Load(ini).ReadInteger("StoryRun", "FullPackageFlag", 0) != 0;
}

std::string FindMediaFileIn(const std::string& gameFolder, const std::string& packageFolder, const std::string& name,
                            const std::string& folder, MediaKind kind) {
  if (name.empty()) return {};
  if (!IsPlainName(name)) return name;
  auto names = DiskNames(name);
  auto extensions = Extensions(kind);
  if (!gameFolder.empty()) {
    std::string found = SearchFolder(gameFolder, folder, names, extensions);
    if (!found.empty()) return found;
  }
  // Without a runtime package there is nothing more to search; in particular
  // the current folder is never searched.
  if (!packageFolder.empty()) {
    std::string found = SearchFolder(packageFolder, folder, names, extensions);
    if (!found.empty()) return found;
  }
  return name;
}

std::string FindMediaFile(const std::string& name, const std::string& folder, MediaKind kind) {
  if (name.empty()) return {};
  return FindMediaFileIn(Shell().GameFolder, RuntimePackageFolder(), name, folder, kind);
}

bool IsRiffFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char magic[4] = {};
  in.read(magic, 4);
  return in.gcount() == 4 && magic[0] == 'R' && magic[1] == 'I' && magic[2] == 'F' && magic[3] == 'F';
}

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

bool IsLatinLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace shell
