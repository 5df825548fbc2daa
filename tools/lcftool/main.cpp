// lcftool: game files as JSON and back.
//
//   lcftool dump FILE [OUT.json]   print (or write) a database, map tree, map
//                                  or save file as JSON
//   lcftool pack FILE.json OUT     write the file the JSON describes
//   lcftool check FILE             load a file through the game's own loader
//
// pack(dump(f)) gives f back byte for byte for every file our writer made.
//
// The database, map tree and map are known to the data library; the save
// file is registered by the game state's library at the start of main. Any
// further file kind is added the same way (data::RegisterFileKind with the
// kind's header and parts); dump, pack and the JSON form then follow from
// its records' field tables.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "data/database.h"
#include "data/game_file.h"
#include "data/lcf_json.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "data/stream.h"
#include "platform/file_io.h"
#include "state/save_data.h"

namespace {

std::string Absolute(const std::string& path) { return std::filesystem::absolute(path).string(); }

std::string ReadText(const std::string& path) {
  std::vector<uint8_t> bytes = data::ReadGameFile(Absolute(path));
  return std::string(bytes.begin(), bytes.end());
}

int Usage() {
  std::fprintf(stderr,
               "usage: lcftool dump FILE [OUT.json]\n"
               "       lcftool pack FILE.json OUT\n"
               "       lcftool check FILE\n");
  return 2;
}

int Check(const std::string& path) {
  std::vector<uint8_t> bytes = data::ReadGameFile(Absolute(path));
  data::TMemoryStream s(bytes);
  std::string header = data::ReadBerString(s);
  if (header == data::kDataBaseHeader) {
    data::TLcfDataBase db;
    db.LoadFromBytes(bytes.data(), bytes.size());
    std::printf(
        "database: %d actors, %d skills, %d items, %d enemies, %d troops, %d terrains, %d attributes, %d states, "
        "%d animations, %d chipsets, %d switches, %d variables, %d common events\n",
        db.Player.Count(), db.Skill.Count(), db.Item.Count(), db.Monster.Count(), db.MonGroup.Count(),
        db.Ground.Count(), db.Attrib.Count(), db.Status.Count(), db.Animation.Count(), db.ChipSet.Count(),
        db.Switch.Count(), db.Variable.Count(), db.CommonEvent.Count());
  } else if (header == data::kMapTreeHeader) {
    data::TLcfMapTree tree;
    tree.LoadFromBytes(bytes.data(), bytes.size());
    std::printf("map tree: %d nodes\n", tree.Count());
  } else if (header == data::kMapUnitHeader) {
    data::TLcfMap map;
    map.LoadFromBytes(bytes.data(), bytes.size());
    std::printf("map: %d x %d, %d events\n", map.Width(), map.Height(), map.Events().Count());
  } else {
    std::fprintf(stderr, "lcftool: %s: not a file the game loads\n", path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  state::RegisterSaveFileKind();
  if (argc < 3) return Usage();
  std::string command = argv[1];
  try {
    if (command == "dump" && (argc == 3 || argc == 4)) {
      std::vector<uint8_t> bytes = data::ReadGameFile(Absolute(argv[2]));
      std::string json = data::DumpLcf(bytes);
      if (argc == 4) {
        platform::WriteFileAtomically(Absolute(argv[3]), std::vector<uint8_t>(json.begin(), json.end()));
      } else {
        std::fwrite(json.data(), 1, json.size(), stdout);
      }
      return 0;
    }
    if (command == "pack" && argc == 4) {
      std::vector<uint8_t> bytes = data::PackLcf(ReadText(argv[2]));
      platform::WriteFileAtomically(Absolute(argv[3]), bytes);
      return 0;
    }
    if (command == "check" && argc == 3) return Check(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lcftool: %s: %s\n", argv[2], e.what());
    return 1;
  }
  return Usage();
}
