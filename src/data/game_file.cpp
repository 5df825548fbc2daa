/*
 * Reads game files whole and builds their paths inside a game folder, looking entries up whatever
 * their case on disk.
 */
#include "data/game_file.h"

#include <cstdio>

#include "platform/entry_lookup.h"
#include "platform/file_io.h"

namespace data {

std::vector<uint8_t> ReadGameFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!platform::TryReadFileBytes(path, bytes)) throw platform::EFOpenError("ファイル " + path + " は開けません");
  return bytes;
}

std::string GameFilePath(const std::string& gameFolder, const std::string& name) {
  std::string folder = gameFolder;
  // An empty folder stays empty, leaving the name relative.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::string found = platform::FindEntry(folder, name, platform::EntryKind::File);
  return found.empty() ? folder + name : found;
}

std::string MapFileName(int mapId) {
  char name[32];
  // "%.4d" pads to at least four digits, so 12 gives "Map0012.lmu" and 12345 gives "Map12345.lmu".
  std::snprintf(name, sizeof name, "Map%.4d.lmu", mapId);
  return name;
}

}  // namespace data
