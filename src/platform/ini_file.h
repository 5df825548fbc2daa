// Ini files: "[section]" lines and "key=value" lines. Section and key names
// compare without regard to ASCII case, as they always have for games'
// ini files. Values are raw bytes (Shift-JIS in a game's own ini file).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

class TIniFile {
 public:
  TIniFile() = default;
  /// Parses a file; a missing or unreadable file gives an empty ini.
  static TIniFile Load(const std::string& path);
  static TIniFile Parse(const std::string& text);

  std::optional<std::string> Read(const std::string& section, const std::string& key) const;
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  /// Decimal, or hexadecimal with a "0x" prefix; `def` when missing or not a number.
  long long ReadInteger(const std::string& section, const std::string& key, long long def) const;
  void Write(const std::string& section, const std::string& key, const std::string& value);
  std::string Text() const;
  /// Writes the whole file through a temporary file and a rename.
  bool Save(const std::string& path) const;

 private:
  struct Entry {
    std::string key, value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Section* FindSection(const std::string& name) const;
  std::vector<Section> sections_;
};

/// Parses "123", "-5" or "0x1F" completely; nullopt for anything else.
std::optional<long long> ParseIniInteger(const std::string& text);

}  // namespace platform
