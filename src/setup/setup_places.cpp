/*
 * Collects the installer's places from the environment and holds helpers shared by the installer
 * and the uninstaller. They check and convert Shift-JIS names from Setup.ini, put a name or a
 * number into a text, and remove a folder tree without following links.
 */
#include "setup/setup_places.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/folders.h"
#include "platform/settings_store.h"
#include "platform/sjis.h"

namespace setup {

TSetupPlaces TSetupPlaces::FromEnvironment() {
  TSetupPlaces p;
  p.dataHome = platform::DataHomeFolder();
  p.tempFolder = platform::TempFolder();
  p.settingsPath = platform::TIniSettings::DefaultPath();
  p.homeFolder = platform::HomeFolder();
  p.programFolder = platform::ProgramFolder();
  return p;
}

std::string CheckSetupName(const std::string& sjis) {
  if (sjis.empty()) return "empty";
  // A ".." anywhere is refused, so "a..b" fails as well, not only a ".." component.
  if (sjis == "." || sjis.find("..") != std::string::npos) return "holds \"..\"";
  for (size_t i = 0; i < sjis.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(sjis[i]);
    if (c < 0x20 || c == 0x7F) return "holds a control character";
    if (c == '/' || c == '\\') return "holds a path separator";
    // The trail byte is skipped so that a two-byte character whose second byte is 0x5C is not
    // taken for "\".
    if (platform::IsSjisLeadByte(c) && i + 1 < sjis.size()) ++i;  // the second byte may be 0x5C
  }
  // What reaches the disk must not hold a separator either.
  if (DiskName(sjis).find('/') != std::string::npos) return "holds a path separator";
  return {};
}

std::string DiskName(const std::string& sjis) { return platform::SjisToUtf8(sjis).value_or(sjis); }

std::string FormatText(const char* format, const std::string& sjisArg) {
  std::string text = format;
  size_t at = text.find("%s");
  // Only the first "%s" is replaced; a format without one comes back unchanged.
  if (at != std::string::npos) text.replace(at, 2, platform::SjisToUtf8Lossy(sjisArg));
  return text;
}

std::string FormatText(const char* format, long long number) {
  std::string text = format;
  size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(number));
  return text;
}

bool RemoveTree(const std::string& path) {
  struct stat st {};
  // A path with nothing there counts as removed. Using lstat means a link is unlinked on the next
  // line instead of being followed.
  if (::lstat(path.c_str(), &st) != 0) return true;
  if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
  bool all = true;
  std::error_code ec;
  std::filesystem::directory_iterator it(path, ec);
  if (ec) return false;
  // Listed first, removed after: the listing does not change underfoot.
  std::vector<std::string> entries;
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) entries.push_back(it->path().string());
  // A listing broken part way still removes what was listed, but the result becomes false.
  if (ec) all = false;
  for (const std::string& entry : entries) all = RemoveTree(entry) && all;
  return ::rmdir(path.c_str()) == 0 && all;
}

}  // namespace setup
