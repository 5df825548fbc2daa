// A small LHA archive writer for tests: level-2 headers, the stored method
// "-lh0-", folder entries "-lhd-", links, Unix modes, and "-lh5-" data made
// by a literal-only encoder.
//
// No LHA archiver is packaged for this system apart from one that needs a
// Java runtime, so the compressed test archives are made here: the -lh5-
// encoder writes blocks whose literal code is 256 codes of 8 bits (code =
// byte value) and whose two helper tables are single-symbol tables. Every
// decoder of the method reads them like any other archive's blocks.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct TLhaItem {
  std::string path;  ///< "dir/name"; a folder entry ends in "/"
  std::string data;
  std::string method = "-lh0-";  ///< "-lh0-" or "-lh5-"; folders are "-lhd-" by themselves
  std::optional<unsigned> mode;  ///< Unix permission bits, when the entry carries them
  std::string linkTarget;        ///< non-empty: the entry is a link to this
};

/// The whole archive, with the end mark.
std::string MakeLhaArchive(const std::vector<TLhaItem>& items);
/// `data` as -lh5- blocks of literals only.
std::string EncodeLh5Literals(const std::string& data);
/// CRC-16 (polynomial 0xA001) as archives check it.
unsigned LhaCrc(const std::string& data);

}  // namespace testsupport
