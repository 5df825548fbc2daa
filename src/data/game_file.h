// File headers and whole-file reading for the game files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace data {

inline constexpr const char* kDataBaseHeader = "LcfDataBase";
inline constexpr const char* kMapTreeHeader = "LcfMapTree";
inline constexpr const char* kMapUnitHeader = "LcfMapUnit";
inline constexpr const char* kSaveDataHeader = "LcfSaveData";

/// Reads a whole game file; a file that cannot be opened raises
/// platform::EFOpenError with the message "ファイル <path> は開けません".
std::vector<uint8_t> ReadGameFile(const std::string& path);

/// The path of a file of the game folder (database, map tree, map): the
/// entry named `name` whatever its case on disk (platform/entry_lookup.h),
/// else `name` as written inside the folder, whose opening then fails with
/// the ordinary message naming the file as the game calls it.
std::string GameFilePath(const std::string& gameFolder, const std::string& name);

/// "Map0012.lmu" for map 12.
std::string MapFileName(int mapId);

}  // namespace data
