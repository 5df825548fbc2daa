/*
 * Removes one installed game as its uninstall record names it. RunScrubber reads the record's
 * title, uninstall key name and shortcut name first, because the record lies inside the folder
 * that goes. It lets ScrubbedFolder decide that folder, asks once, and then removes the folder,
 * the shortcut and the entry. Shortcut and entry names are split by PlainParts and are used only
 * below our own folders.
 */
#include "setup/scrubber.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/ini_file.h"
#include "setup/setup_texts.h"

namespace setup {

namespace fs = std::filesystem;

namespace {

/// `relative` split into plain components ("a/b/" gives a, b); empty when
/// it is absolute or holds an empty, "." or ".." component.
std::vector<std::string> PlainParts(std::string relative) {
  // Only one trailing slash is dropped; "a//" still leaves an empty component, and then the whole
  // name is refused.
  if (!relative.empty() && relative.back() == '/') relative.pop_back();
  if (relative.empty() || relative[0] == '/') return {};
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t slash = relative.find('/', start);
    std::string part = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return {};
    parts.push_back(part);
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

/// True when `parts` begins with the components of `prefix` ("a/b/").
bool StartsWith(const std::vector<std::string>& parts, const std::string& prefix) {
  std::vector<std::string> want = PlainParts(prefix);
  // The prefix must be a proper one: "storyloom/x.desktop" (two parts) matches "storyloom/" (one
  // part), but "storyloom" alone does not.
  if (want.empty() || parts.size() <= want.size()) return false;
  for (size_t i = 0; i < want.size(); ++i)
    if (parts[i] != want[i]) return false;
  return true;
}

void RemoveShortcut(const TSetupPlaces& places, const std::string& name) {
  std::vector<std::string> parts = PlainParts(name);
  if (!StartsWith(parts, kShortcutRoot)) return;
  fs::path file = fs::path(places.ApplicationsFolder());
  for (const auto& p : parts) file /= p;
  struct stat st {};
  // lstat keeps a link from being followed: a link under the name is unlinked itself, and a folder
  // under it is left alone.
  if (::lstat(file.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(file.c_str());
  // Its folder and then that folder's parent go when they are empty, but
  // never the applications folder itself.
  fs::path folder = file.parent_path();
  // At most two folders are tried, and depth never drops below 1. For "storyloom/ゲーム/x.desktop"
  // (three parts), depth 2 removes .../storyloom/ゲーム and depth 1 removes .../storyloom. rmdir
  // fails on a folder that still holds anything.
  for (size_t depth = parts.size() - 1; depth >= 1 && depth + 2 >= parts.size(); --depth) {
    ::rmdir(folder.c_str());
    folder = folder.parent_path();
  }
}

void RemoveEntry(const TSetupPlaces& places, const std::string& name) {
  std::vector<std::string> parts = PlainParts(name);
  std::vector<std::string> folder = PlainParts(kUninstallFolder);
  // The name must be exactly one part deeper than the uninstall folder, as in
  // "storyloom/uninstall/x"; any other depth is ignored.
  if (parts.size() != folder.size() + 1 || !StartsWith(parts, kUninstallFolder)) return;
  std::string file = places.dataHome + name;
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(file.c_str());
}

}  // namespace

std::string ScrubbedFolder(const std::string& recordPath, const TSetupPlaces& places, std::string& why) {
  std::error_code ec;
  fs::path record = fs::absolute(recordPath, ec).lexically_normal();
  if (ec || !record.has_filename()) {
    why = "not a record: " + recordPath;
    return {};
  }
  struct stat st {};
  if (::lstat(record.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "the record is not a plain file: " + record.string();
    return {};
  }
  // The folder as it really is; the record must still lie directly in it.
  fs::path folder = fs::canonical(record.parent_path(), ec);
  if (ec) {
    why = "cannot reach the record's folder";
    return {};
  }
  // lexically_normal folds ".." without looking at links. So the record is looked up again in the
  // canonical folder, and a record that is not really there is refused.
  if (::lstat((folder / record.filename()).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "the record does not lie in its folder";
    return {};
  }
  const std::string d = folder.string();
  fs::path home = fs::weakly_canonical(places.homeFolder, ec);
  const std::string h = ec ? places.homeFolder : home.string();
  // With d "/home" and a home of "/home/u", the home starts with "/home/", so nothing is removed.
  if (d == "/" || h == d || h.rfind(d + "/", 0) == 0) {
    why = "refusing to remove " + d;
    return {};
  }
  return d;
}

ScrubOutcome RunScrubber(ISetupUi& ui, const TSetupPlaces& places, const std::string& recordPath) {
  const platform::TIniFile record = platform::TIniFile::Load(fs::absolute(recordPath).string());
  const std::string title = record.ReadString(kRecordSection, "Title", "");
  const std::string keyName = record.ReadString(kRecordSection, "UninstallKeyName", "");
  const std::string shortcut = record.ReadString(kRecordSection, "ShortcutName", "");
  // An empty title ends here before any safety check or message.
  if (title.empty()) return ScrubOutcome::Nothing;
  std::string why;
  const std::string folder = ScrubbedFolder(recordPath, places, why);
  if (folder.empty()) {
    ui.Note(why);
    return ScrubOutcome::Refused;
  }
  if (!ui.AskYesNo(texts::kUninstallCaption, FormatText(texts::kUninstallQuestion, title)))
    return ScrubOutcome::Declined;
  // The result of RemoveTree is not looked at; leftovers still give Removed.
  RemoveTree(folder);
  if (!shortcut.empty()) RemoveShortcut(places, shortcut);
  if (!keyName.empty()) RemoveEntry(places, keyName);
  return ScrubOutcome::Removed;
}

}  // namespace setup
