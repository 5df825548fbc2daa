#include "platform/settings_store.h"

#include <filesystem>

#include "platform/folders.h"

namespace platform {

TIniSettings::TIniSettings(std::string path) : path_(std::move(path)) {}

std::string TIniSettings::DefaultPath() { return ConfigFolder() + "settings.ini"; }

// The file is read afresh on each call, as a registry value would be.
std::optional<std::string> TIniSettings::Read(const std::string& key, const std::string& name) {
  if (path_.empty()) return std::nullopt;
  return TIniFile::Load(path_).Read(key, name);
}

bool TIniSettings::Write(const std::string& key, const std::string& name, const std::string& value) {
  if (path_.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  TIniFile ini = TIniFile::Load(path_);
  ini.Write(key, name, value);
  return ini.Save(path_);
}

}  // namespace platform
