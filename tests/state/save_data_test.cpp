// The save file: its layout, round trips, header-only reads, damaged and
// truncated files, where saves go, and that a failed save keeps the old one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "data/error_message.h"
#include "data/lcf_json.h"
#include "data/map_tree.h"
#include "state_world.h"
#include "support/test_paths.h"

namespace {

using testsupport::StateWorld;

// Builds save files through a StateWorld and checks their bytes: a magic string, then fifteen
// top-level chunks with ids 100 to 114, each an id, a length and a payload. Chunks whose class is
// still a placeholder are written cleared. TopChunks splits a file this way. FillState sets
// actors, system state and party away from their defaults, so round trips, the JSON dump, the
// fixture and the truncation test have real data. Other tests cover damaged input raising
// EStreamRead, header-only reads, slot paths and file names, replacement through a temporary file,
// new games and installing a record on a chunk. kMagic is the length byte 11 followed by the 11
// characters of the magic, as ReadBerString reads it.
const std::string kMagic = std::string("\x0b") + "LcfSaveData";

// Raw bytes of a string, for building and comparing files.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

/// The ids and payloads of a save's top-level chunks.
std::vector<std::pair<int, std::vector<uint8_t>>> TopChunks(const std::vector<uint8_t>& file) {
  // The file is the magic string, then chunks until the stream ends, each a BER id, a BER length
  // and that many payload bytes. The magic check is an EXPECT, so a wrong magic is still reported
  // while the rest is split.
  data::TMemoryStream s(file);
  EXPECT_EQ(data::ReadBerString(s), "LcfSaveData");
  std::vector<std::pair<int, std::vector<uint8_t>>> chunks;
  while (!s.AtEnd()) {
    int id = static_cast<int>(data::ReadBerInt(s));
    size_t n = data::ReadBerLength(s);
    const uint8_t* p = s.Take(n);
    chunks.push_back({id, std::vector<uint8_t>(p, p + n)});
  }
  return chunks;
}

// A chunk counts as pending when the object stored at it is a placeholder record or a placeholder
// list.
bool IsPending(const TLcfgSaveData& save, int chunk) {
  return dynamic_cast<TLcfgPendingRecord*>(save.RecordAt(chunk)) || dynamic_cast<TLcfgPendingList*>(save.ListAt(chunk));
}

/// A state with a value away from its default in every field we own.
void FillState(StateWorld& w) {
  // The leader Alex, at level 12 with 140 Hp, and the two faces are what the header checks later
  // expect.
  auto& actors = w.links.actors;
  actors[1] = {"Alex", 12, 140, 200, 30, 40, 25, {}, {"Faces1", 3}, true, false, true};
  actors[2] = {"Bea", 9, 80, 90, 0, 0, 11, {}, {"Faces2", 6}, true, false, true};
  TLcfgSystem& sys = w.system();
  sys.Scene = SceneSaveLoad;
  sys.FrameCount = 123456;
  sys.SystemGraphicName = "Blue";
  sys.WindowBackgroundMode = 1;
  sys.FontKind = 1;
  sys.SetSwitch(7, 1);
  sys.SetVariable(3, -42);
  sys.MessageTransparent = 1;
  sys.MessagePosition = 1;
  sys.MessageAutoMove = 0;
  sys.MessageEventsContinue = 1;
  sys.FaceIndex = 2;
  sys.FaceRight = 1;
  sys.FaceAllowed = 1;
  sys.CurrentMusic.Name = "Town";
  sys.CurrentMusic.Volume = 70;
  sys.MemorizedMusic.Name = "Cave";
  sys.SystemMusicOverride[6].Name = "Airship2";
  sys.SystemSoundOverride[11].Name = "Chime";
  sys.TransitionOverride[3] = 9;
  sys.SaveAllowed = 0;
  sys.BattleBackground = "Forest";
  sys.SaveCount = 4;
  sys.LastSaveSlot = 3;
  TLcfgPartyInfo& p = w.party();
  p.AddMember(2);
  p.AddItem(5, 12);
  p.AddItem(2, 99);
  p.AddGold(4321);
  p.SetTimer(90);
  p.StartTimer(true, true);
  p.Battles = 10;
  p.Victories = 8;
  p.Defeats = 1;
  p.Escapes = 1;
  p.TurnCount = 3;
  p.StepCount = 777;
}

TEST(SaveData, AClearedStateIsTheHeaderAndFifteenChunksInOrder) {
  StateWorld w;
  std::vector<uint8_t> file = w.save->EncodeFile();
  ASSERT_GE(file.size(), kMagic.size());
  // The first 12 bytes are the magic with its length byte.
  EXPECT_EQ(std::string(file.begin(), file.begin() + 12), kMagic);
  auto chunks = TopChunks(file);
  ASSERT_EQ(chunks.size(), 15u);
  // Ids run from 100 to 114 in order, with none missing.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(chunks[static_cast<size_t>(i)].first, 100 + i);
  // Objects whose class is not in the game yet are written cleared: a
  // record is 00, a list the count 0.
  for (int id = 102; id <= 114; ++id) {
    if (!IsPending(*w.save, id)) continue;
    EXPECT_EQ(chunks[static_cast<size_t>(id - 100)].second, std::vector<uint8_t>{0}) << id;
  }
  // Chunk 100 holds only the zero that ends an empty record.
  EXPECT_EQ(chunks[0].second, std::vector<uint8_t>{0}) << "a cleared header";
}

TEST(SaveData, RoundTripOfAStateWithEveryFieldSet) {
  StateWorld w;
  FillState(w);
  std::vector<uint8_t> file = w.save->SaveToBytes();
  // SaveToBytes also fills the header from the state, taking the leader's name, level and Hp from
  // actor 1.
  EXPECT_EQ(w.save->SavedAt(), 46000.5);
  EXPECT_EQ(w.save->LeaderName(), "Alex");
  EXPECT_EQ(w.save->LeaderLevel(), 12);
  EXPECT_EQ(w.save->LeaderHp(), 140);

  TLcfgSaveData loaded;
  // The global state points at the copy while it loads, and is pointed back at the world's save
  // before the test ends.
  state::State().SaveData = &loaded;
  loaded.LoadFromBytes(file.data(), file.size());
  // Encoding the loaded state gives the same bytes, so every written field was read back.
  EXPECT_EQ(loaded.EncodeFile(), file);
  EXPECT_EQ(loaded.System.Switch(7), 1);
  EXPECT_EQ(loaded.System.Variable(3), -42);
  // System music override 6 is read back as SystemMusic(7), so the accessor's index is one higher
  // than the array's.
  EXPECT_EQ(loaded.System.SystemMusic(7).Name, "Airship2");
  EXPECT_EQ(loaded.PartyInfo.MemberAt(1), 2);
  EXPECT_EQ(loaded.PartyInfo.HeldCount(5), 12);
  EXPECT_EQ(loaded.PartyInfo.Gold(), 4321);
  EXPECT_EQ(loaded.PartyInfo.TimerSeconds(), 90);
  // FaceOf(1) is the second member's face, here actor 2's.
  EXPECT_EQ(loaded.FaceOf(1).Name, "Faces2");
  EXPECT_EQ(loaded.FaceOf(1).Index, 6);
  EXPECT_EQ(w.links.rebinds, 1);

  // The JSON dump names the fields and packs back to the same bytes.
  state::RegisterSaveFileKind();
  std::string json = data::DumpLcf(file);
  for (const char* field : {":gold\"", ":switches\"", ":leader_name\"", ":party_info\"", ":system_music_override_7\""})
    EXPECT_NE(json.find(field), std::string::npos) << field;
  EXPECT_EQ(data::PackLcf(json), file);
  state::State().SaveData = w.save.get();
  // STORYLOOM_UPDATE_FIXTURES=1 writes this state as the fixture document
  // and, with a cleared state, as seeds of the save loader's fuzz target.
  if (std::getenv("STORYLOOM_UPDATE_FIXTURES")) {
    testsupport::WriteFile(testsupport::SourceDir() / "tests/state/fixtures/full_save.json", json);
    const auto corpus = testsupport::SourceDir() / "fuzz/corpus/state_save";
    testsupport::WriteFile(corpus / "full.lsd", std::string(file.begin(), file.end()));
    TLcfgSaveData cleared;
    std::vector<uint8_t> empty = cleared.EncodeFile();
    testsupport::WriteFile(corpus / "cleared.lsd", std::string(empty.begin(), empty.end()));
    testsupport::WriteFile(corpus / "magic_only.lsd", kMagic);
  }
}

TEST(SaveData, TheFixtureDocumentPacksIntoALoadableSave) {
  StateWorld w;
  state::RegisterSaveFileKind();
  std::string json = testsupport::ReadFile(testsupport::SourceDir() / "tests/state/fixtures/full_save.json");
  std::vector<uint8_t> file = data::PackLcf(json);
  w.save->LoadFromBytes(file.data(), file.size());
  // Every field of the header, the system state and the party survives loading.
  auto packed = TopChunks(file), again = TopChunks(w.save->EncodeFile());
  ASSERT_EQ(again.size(), 15u);
  for (int id : {100, 101, 109}) EXPECT_EQ(again[static_cast<size_t>(id - 100)], packed[static_cast<size_t>(id - 100)]) << id;
  EXPECT_EQ(w.system().Switch(7), 1);
  EXPECT_EQ(w.system().BattleBackground, "Forest");
  EXPECT_EQ(w.party().MemberCount(), 2);
  EXPECT_EQ(w.party().StepCount, 777);
  EXPECT_EQ(w.save->LeaderName(), "Alex");
  EXPECT_EQ(data::DumpLcf(file), json) << "the fixture is in the dump's own form";
}

TEST(SaveData, AFileOfOnlyTheMagicLoadsAsAClearedState) {
  StateWorld w;
  const std::vector<uint8_t> cleared = w.save->EncodeFile();
  FillState(w);
  w.save->SaveToBytes();
  std::vector<uint8_t> magic = Bytes(kMagic);
  // A file of the magic alone clears everything the filled and saved state held, so it encodes
  // like a fresh state.
  w.save->LoadFromBytes(magic.data(), magic.size());
  EXPECT_EQ(w.save->EncodeFile(), cleared);
  EXPECT_EQ(w.system().Switch(7), 0);
  EXPECT_EQ(w.party().Gold(), 0);
}

TEST(SaveData, DamagedFilesRaiseTheReadError) {
  StateWorld w;
  std::vector<uint8_t> good = w.save->EncodeFile();
  // Empty input, a magic with a wrong letter, a magic with a wrong length byte, a chunk longer
  // than the data, a record cut off inside, and a chunk id with no length. Each must raise the
  // read error with its message.
  std::vector<std::vector<uint8_t>> damaged = {
      {},
      Bytes("\x0bLcfSaveDatA"),
      Bytes("\x0aLcfSaveDat"),
      Bytes(kMagic + "\x65\x7f"),          // chunk 101 claims 127 bytes
      Bytes(kMagic + "\x65\x03\x01\x01"),  // a record cut off inside
      Bytes(kMagic + "\x65"),
  };
  for (size_t i = 0; i < damaged.size(); ++i) {
    try {
      w.save->LoadFromBytes(damaged[i].data(), damaged[i].size());
      // ADD_FAILURE lets the loop go on, so every case that loads is reported.
      ADD_FAILURE() << "case " << i << " loaded";
    } catch (const data::EStreamRead& e) {
      EXPECT_STREQ(e.what(), data::msg::StreamRead);
    }
  }
  // Unknown top-level chunks are passed over.
  std::vector<uint8_t> extra = Bytes(kMagic + "\x78\x02\xaa\xbb");
  w.save->LoadFromBytes(extra.data(), extra.size());
  // Chunk 120 (0x78) with two payload bytes is skipped and leaves the state as it was.
  EXPECT_EQ(w.save->EncodeFile(), good);
  // A list whose class is not in the game yet takes in none of a file's items.
  for (int id = 102; id <= 114; ++id) {
    if (!w.save->ListAt(id) || !IsPending(*w.save, id)) continue;
    // Each pending list chunk gets a three-byte payload that announces an item. Loading must keep
    // the list empty and the encoded file unchanged.
    std::vector<uint8_t> items = Bytes(kMagic + static_cast<char>(id) + std::string("\x03\x01\x05\x00", 4));
    w.save->LoadFromBytes(items.data(), items.size());
    EXPECT_EQ(w.save->ListAt(id)->Count(), 0) << id;
    EXPECT_EQ(w.save->EncodeFile(), good) << id;
  }
}

TEST(SaveData, TruncationAtEveryByteNeverReadsPastTheData) {
  StateWorld w;
  FillState(w);
  const std::vector<uint8_t> file = w.save->SaveToBytes();
  // Every prefix, from empty to one byte short, must either load or raise EStreamRead; any other
  // exception fails the test.
  for (size_t n = 0; n < file.size(); ++n) {
    std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    try {
      w.save->LoadFromBytes(cut.data(), cut.size());
    } catch (const data::EStreamRead&) {
    }
  }
}

// Gives each slot test a fresh world and a reference to its temporary game folder.
class SaveSlots : public ::testing::Test {
 protected:
  StateWorld w;
  testsupport::TempDir& game = w.game;
};

TEST_F(SaveSlots, SaveAndLoadASlot) {
  // Slots map to two-digit numbered files in the game folder.
  EXPECT_EQ(w.save->SavePath(1), game.str() + "Save01.lsd");
  EXPECT_EQ(w.save->SavePath(15), game.str() + "Save15.lsd");
  // Before any save, both full and header loads return false.
  EXPECT_FALSE(w.save->Load(2));
  EXPECT_FALSE(w.save->LoadHeader(2));
  FillState(w);
  w.save->Save(2);
  std::vector<uint8_t> expected = w.save->EncodeFile();
  EXPECT_EQ(Bytes(testsupport::ReadFile(game.path() / "Save02.lsd")), expected);
  // The write goes through a .tmp file, which is gone after success.
  EXPECT_FALSE(std::filesystem::exists(game.path() / "Save02.lsd.tmp"));

  // After ClearAll, the header read fills only the header: HeaderOnly is set, and gold stays 0
  // until the full load.
  w.save->ClearAll();
  ASSERT_TRUE(w.save->LoadHeader(2));
  EXPECT_TRUE(w.save->HeaderOnly);
  EXPECT_EQ(w.save->LeaderName(), "Alex");
  EXPECT_EQ(w.party().Gold(), 0) << "reading the header leaves the rest alone";
  ASSERT_TRUE(w.save->Load(2));
  EXPECT_FALSE(w.save->HeaderOnly);
  EXPECT_EQ(w.party().Gold(), 4321);
}

TEST_F(SaveSlots, HeaderOfADamagedSaveStillReads) {
  FillState(w);
  w.save->Save(4);
  auto path = game.path() / "Save04.lsd";
  std::string bytes = testsupport::ReadFile(path);
  // Cut the file in the middle of chunk 101.
  auto chunks = TopChunks(Bytes(bytes));
  // The header chunk ends after the magic, one byte of id 100, one byte of length and its payload,
  // which assumes that length fits in one byte. Ten more bytes cut into chunk 101.
  size_t headerEnd = kMagic.size() + 2 + chunks[0].second.size();
  testsupport::WriteFile(path, bytes.substr(0, headerEnd + 10));
  // The header still reads, with the leader and the first face, while a full load of the same file
  // raises the read error.
  EXPECT_TRUE(w.save->LoadHeader(4));
  EXPECT_EQ(w.save->LeaderName(), "Alex");
  EXPECT_EQ(w.save->FaceOf(0).Name, "Faces1");
  EXPECT_THROW(w.save->Load(4), data::EStreamRead);

  testsupport::WriteFile(path, "not a save");
  // A file that is not a save fails the header read and leaves the header cleared.
  EXPECT_FALSE(w.save->LoadHeader(4));
  EXPECT_EQ(w.save->LeaderName(), "") << "a failed header read leaves a cleared header";
}

TEST_F(SaveSlots, AFailedSaveLeavesTheOldFileAsItWas) {
  FillState(w);
  w.save->Save(1);
  auto path = game.path() / "Save01.lsd";
  const std::string before = testsupport::ReadFile(path);
  // The temporary file cannot be made (as on a full or read-only disk).
  std::filesystem::create_directory(game.path() / "Save01.lsd.tmp");
  w.party().AddGold(1);
  EXPECT_ANY_THROW(w.save->Save(1));
  // The old file is byte for byte as before, both after Save and after SaveStateToFile to the same
  // path.
  EXPECT_EQ(testsupport::ReadFile(path), before);
  EXPECT_ANY_THROW(state::SaveStateToFile(game.str() + "Save01.lsd"));
  EXPECT_EQ(testsupport::ReadFile(path), before);
}

TEST_F(SaveSlots, ASaveUnderAnotherCaseIsReadAndReplacedNotDoubled) {
  FillState(w);
  // Written under an upper-case name, which slot 1 still finds for header and full loads.
  w.save->SaveToFile(game.str() + "SAVE01.LSD");
  w.save->ClearAll();
  ASSERT_TRUE(w.save->LoadHeader(1));
  ASSERT_TRUE(w.save->Load(1));
  EXPECT_EQ(w.party().Gold(), 4321);

  w.party().AddGold(1);
  // Saving slot 1 again replaces SAVE01.LSD instead of adding Save01.lsd.
  w.save->Save(1);
  const std::vector<uint8_t> saved = w.save->EncodeFile();
  w.save->Save(2);  // a new save takes the slot's own name
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(game.path()))
    if (entry.is_regular_file()) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"SAVE01.LSD", "Save02.lsd"}));
  EXPECT_EQ(Bytes(testsupport::ReadFile(game.path() / "SAVE01.LSD")), saved);
  EXPECT_EQ(w.save->SavePath(2), game.str() + "Save02.lsd");

  // Replacing goes through a temporary file: a failure leaves the old save.
  std::filesystem::create_directory(game.path() / "SAVE01.LSD.tmp");
  w.party().AddGold(1);
  EXPECT_ANY_THROW(w.save->Save(1));
  EXPECT_EQ(Bytes(testsupport::ReadFile(game.path() / "SAVE01.LSD")), saved);
  // After the failed replace, no lower-case file appears beside the old one.
  EXPECT_FALSE(std::filesystem::exists(game.path() / "Save01.lsd"));
}

TEST_F(SaveSlots, AReadOnlyGameSavesInTheDocumentsFolder) {
  testsupport::TempDir documents;
  // The variable is kept and restored at the end, so later tests see the environment as before.
  const char* old = std::getenv("XDG_DOCUMENTS_DIR");
  std::string kept = old ? old : "";
  setenv("XDG_DOCUMENTS_DIR", documents.str().c_str(), 1);
  // With the game folder read-only, the slot path moves under the folder named by
  // XDG_DOCUMENTS_DIR, and asking for the path creates the game's subfolder.
  shell::Shell().ExeReadOnly = true;
  const std::string expected = documents.str() + "MyGame/Save07.lsd";
  EXPECT_EQ(w.save->SavePath(7), expected);
  EXPECT_TRUE(std::filesystem::is_directory(documents.path() / "MyGame"));
  w.save->Save(7);
  EXPECT_TRUE(std::filesystem::exists(expected));
  EXPECT_FALSE(std::filesystem::exists(game.path() / "Save07.lsd"));
  if (old) setenv("XDG_DOCUMENTS_DIR", kept.c_str(), 1);
  else unsetenv("XDG_DOCUMENTS_DIR");
}

TEST(SaveHeader, FacesOfThePartyAndASafeDate) {
  StateWorld w;
  w.links.actors[1].Face = {"F1", 1};
  w.links.actors[2].Face = {"F2", 2};
  w.party().AddMember(2);
  // Capture copies the faces of the party's members. With two members, faces 0 and 1 are filled;
  // 2, 3 and any index out of range, including -1, give an empty face with index 0.
  w.save->Header.Capture(w.party());
  EXPECT_EQ(w.save->FaceOf(0).Name, "F1");
  EXPECT_EQ(w.save->FaceOf(1).Index, 2);
  EXPECT_EQ(w.save->FaceOf(2).Name, "");
  EXPECT_EQ(w.save->FaceOf(3).Index, 0);
  EXPECT_EQ(w.save->FaceOf(4).Name, "");
  EXPECT_EQ(w.save->FaceOf(-1).Name, "");

  // An empty party leaves the leader empty.
  w.party().RemoveMember(1);
  w.party().RemoveMember(2);
  w.save->Header.Capture(w.party());
  EXPECT_EQ(w.save->LeaderName(), "");
  EXPECT_EQ(w.save->LeaderLevel(), 0);

  // Dates that are not finite read as the default.
  for (uint64_t bits : {0x7FF8000000000000ull, 0x7FF0000000000000ull, 0xFFF0000000000000ull}) {
    // A header record built by hand: field 1 with length 8, the eight bytes of the double least
    // significant first, and the zero that ends the record.
    std::string header = "\x01\x08";
    for (int i = 0; i < 8; ++i) header += static_cast<char>(bits >> (8 * i));
    header += '\0';
    data::TMemoryStream s(header);
    w.save->Header.LoadFromStream(s);
    EXPECT_EQ(w.save->SavedAt(), 0.0);
  }
}

TEST(SaveData, NewGameNeedsAStartPosition) {
  StateWorld w;
  try {
    w.save->NewGame();
    ADD_FAILURE() << "no map tree, no start";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "パーティーの初期位置が設定されていません。");
  }
  // A map tree with no party start still fails. Once the start is set, NewGame teleports there
  // once and clears switch 1.
  data::TLcfMapTree tree;
  data::DataGlobals().MapTree = &tree;
  EXPECT_THROW(w.save->NewGame(), std::runtime_error);
  tree.StartPosition().PartyStart = {3, 4, 5};
  w.system().SetSwitch(1, 1);
  w.save->NewGame();
  EXPECT_EQ(w.links.teleports, (std::vector<std::vector<int>>{{3, 4, 5}}));
  EXPECT_EQ(w.system().Switch(1), 0);
}

TEST(SaveData, StateFileForScriptedRuns) {
  StateWorld w;
  testsupport::TempDir dir;
  FillState(w);
  state::SaveStateToFile(dir.str() + "state.lsd");
  TLcfgSaveData loaded;
  loaded.LoadFromFile(dir.str() + "state.lsd");
  EXPECT_EQ(loaded.PartyInfo.Gold(), 4321);
  // With no save data in the state, SaveStateToFile raises runtime_error; the pointer is restored
  // afterwards.
  state::State().SaveData = nullptr;
  EXPECT_THROW(state::SaveStateToFile(dir.str() + "none.lsd"), std::runtime_error);
  state::State().SaveData = w.save.get();
}

TEST(SaveData, AnInstalledObjectTakesItsChunk) {
  StateWorld w;
  // A minimal record with one integer field, id 1, used to occupy the panorama chunk.
  struct TCounter : data::TCatalogBaseItem {
    void GetVarData(int id, data::TCatalogVarData& v, bool) override {
      if (id == 1) v.DefineInteger(LCF_FIELD(Value), 0, "value");
    }
    void Clear() override { Value = 0; }
    int32_t Value = 0;
  };
  auto counter = std::make_unique<TCounter>();
  TCounter* c = counter.get();
  w.save->InstallRecord(TLcfgSaveData::ChunkPanorama, std::move(counter));
  c->Value = 9;
  std::vector<uint8_t> file = w.save->EncodeFile();
  // Index 12 is the panorama chunk. Its payload is field id 1, length 1, value 9 and the closing
  // zero.
  EXPECT_EQ(TopChunks(file)[12].second, (std::vector<uint8_t>{1, 1, 9, 0}));
  // ClearAll calls the installed record's Clear, and loading reads the value back into the same
  // object.
  w.save->ClearAll();
  EXPECT_EQ(c->Value, 0);
  w.save->LoadFromBytes(file.data(), file.size());
  EXPECT_EQ(c->Value, 9);
  EXPECT_EQ(w.save->RecordAt(TLcfgSaveData::ChunkPanorama), c);
  EXPECT_EQ(w.save->ListAt(TLcfgSaveData::ChunkPanorama), nullptr);
  // Installing a record on the system chunk is refused with logic_error.
  EXPECT_THROW(w.save->InstallRecord(TLcfgSaveData::ChunkSystem, std::make_unique<TCounter>()), std::logic_error);
}

}  // namespace
