// Per-user settings kept in an ini file: one section per key path, e.g.
// [Software\Orvane\Storyloom] with RuntimePackagePath=/opt/storyloom/rtp
#pragma once

#include <string>

#include "platform/ini_file.h"
#include "platform/platform.h"

namespace platform {

class TIniSettings final : public ISettings {
 public:
  /// `path` is the settings file; it is created on the first write.
  explicit TIniSettings(std::string path);
  std::optional<std::string> Read(const std::string& key, const std::string& name) override;
  bool Write(const std::string& key, const std::string& name, const std::string& value) override;

  /// The default file: ConfigFolder() + "settings.ini".
  static std::string DefaultPath();

 private:
  std::string path_;
};

}  // namespace platform
