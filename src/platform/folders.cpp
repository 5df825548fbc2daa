/*
 * Works out the user's folders from environment variables, with fixed fallbacks below the home
 * folder, and finds the program's own folder through /proc/self/exe. Every public function passes
 * its answer through WithTrailingSlash, so callers can append names directly. Nothing here creates
 * a folder, and only DocumentsFolder checks that its choice exists.
 */
#include "platform/folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace platform {

namespace {

std::string EnvOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// An unset or empty HOME falls back to "/", so paths built from it stay absolute.
std::string HomePath() {
  std::string home = EnvOrEmpty("HOME");
  return home.empty() ? std::string("/") : home;
}

/// Reads one of the user's folders (XDG_DOCUMENTS_DIR, XDG_PICTURES_DIR) from the environment, else
/// from the user-dirs file, where "$HOME" stands for the home folder.
std::string XdgUserDir(const std::string& name) {
  std::string dir = EnvOrEmpty(name.c_str());
  if (!dir.empty()) return dir;
  std::string config = EnvOrEmpty("XDG_CONFIG_HOME");
  if (config.empty()) config = HomePath() + "/.config";
  // A missing file leaves the stream failed, so the loop never runs and "" comes back.
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = name + "=";
    // Only lines starting with the exact "NAME=" count, and the first such line wins; e.g.
    // XDG_PICTURES_DIR="$HOME/Pics" loses its quotes, then its $HOME prefix becomes the home path
    // followed by "/Pics".
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) value = HomePath() + value.substr(5);
    return value;
  }
  return {};
}

}  // namespace

std::string WithTrailingSlash(const std::string& path) {
  if (!path.empty() && path.back() == '/') return path;
  return path + "/";
}

std::string DocumentsFolder() {
  std::string docs = XdgUserDir("XDG_DOCUMENTS_DIR");
  std::error_code ec;
  // A documents folder that is named but absent falls back to home; the error_code overload keeps
  // is_directory from throwing.
  if (!docs.empty() && std::filesystem::is_directory(docs, ec)) return WithTrailingSlash(docs);
  return WithTrailingSlash(HomePath());
}

std::string PicturesFolder() {
  std::string pictures = XdgUserDir("XDG_PICTURES_DIR");
  return WithTrailingSlash(pictures.empty() ? HomePath() + "/Pictures" : pictures);
}

std::string TempFolder() {
  std::string tmp = EnvOrEmpty("TMPDIR");
  return WithTrailingSlash(tmp.empty() ? std::string("/tmp") : tmp);
}

std::string ConfigFolder() {
  std::string config = EnvOrEmpty("XDG_CONFIG_HOME");
  if (config.empty()) config = HomePath() + "/.config";
  return WithTrailingSlash(config) + "storyloom/";
}

std::string DataHomeFolder() {
  std::string data = EnvOrEmpty("XDG_DATA_HOME");
  if (data.empty()) data = HomePath() + "/.local/share";
  return WithTrailingSlash(data);
}

std::string HomeFolder() { return WithTrailingSlash(HomePath()); }

std::string ProgramFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without /proc, or with an unreadable link, the current folder stands in; if that fails too,
  // the empty path becomes "/".
  if (ec) return WithTrailingSlash(std::filesystem::current_path(ec).string());
  return WithTrailingSlash(exe.parent_path().string());
}

}  // namespace platform
