// Saving and loading through the program: a scribe opens the save screen,
// the game is saved into slot 1, and a second run continues from it by the
// title's continue. A save that cannot be written leaves every file as it
// was and the game running. Headless runs keep time on their virtual clock,
// so two runs with the same seed and keys save the same bytes; a damaged
// save names its file in the message that ends the game. In test play F9
// opens the debug screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "state/party.h"
#include "state/save_data.h"
#include "support/test_game.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::Write;
using testsupport::WriteFile;

constexpr int kBeforeSave = 7, kAfterSave = 8;

/// One map; the party starts at (5, 5) facing down with the scribe below:
/// variable 7 := 42, the save screen, variable 8 := 1.
void WriteSaveGame(const fs::path& folder) {
  WriteFile(folder / "StoryRun.ini", "[StoryRun]\nGameTitle=Saves\nFullPackageFlag=1\n");
  data::TLcfDataBase db;
  testsupport::OpenGroundChips(db);
  db.Player.Obtain(1).Name = "Alex";
  db.System.SetParty({1});
  db.Vocabulary.SetText(146, "Save where?");
  db.Vocabulary.SetText(147, "Load which?");
  db.Vocabulary.SetText(148, "File");
  db.Switch.Obtain(1).Name = "Door";
  db.Variable.Obtain(1).Name = "Count";
  Write(folder / "StoryRun.ldb", db);

  testsupport::WriteOneMapTree(folder / "StoryRun.lmt");

  data::TLcfMap map;
  testsupport::OpenGroundMap(map);
  auto& scribe = map.Events().Obtain(1);
  scribe.X = 5;
  scribe.Y = 6;
  auto& talk = scribe.Pages().Obtain(1);
  talk.Layer = 1;
  talk.Script() = testsupport::Script({
      testsupport::Line(10220, {0, kBeforeSave, kBeforeSave, 0, 0, 42}),
      testsupport::Line(11910, {}),
      testsupport::Line(10220, {0, kAfterSave, kAfterSave, 0, 0, 1}),
  });
  map.SaveToFile((folder / "Map0001.lmu").string());
}

struct GameRun {
  int code = -1;
  std::string errors;  ///< what the program wrote to standard error
  TLcfgSaveData state;
};

/// Plays the game in `game` in test play with the keys; the dumped state after.
void Play(GameRun& run, const TempDir& out, const fs::path& game, const std::string& keys, int frames,
          const std::string& options = "") {
  WriteFile(out.path() / "keys.txt", keys);
  const fs::path state = out.path() / "state.lsd", errors = out.path() / "errors.txt";
  fs::remove(state);
  const std::string command = (testsupport::BinaryDir() / "storyrun").string() + " --headless --seed 3 --game " +
                              game.string() + " --input " + (out.path() / "keys.txt").string() + " --frames " +
                              std::to_string(frames) + " --save-state " + state.string() + " " + options +
                              " TestPlay >/dev/null 2>" + errors.string();
  const int status = std::system(command.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.errors = testsupport::ReadFile(errors);
  if (fs::exists(state)) run.state.LoadFromFile(state.string());  // not written when the game ended on an error
}

// New game, talk to the scribe, save in the slot the screen offers (slot 1).
constexpr const char* kSaveKeys = "150 tap Decision\n260 tap Decision\n360 tap Decision\n";

TEST(SavesPlay, ASecondRunContinuesFromTheFirstRunsSave) {
  TempDir out;
  const fs::path game = out.path() / "game";
  WriteSaveGame(game);

  GameRun first;
  Play(first, out, game, kSaveKeys, 460);
  ASSERT_EQ(first.code, 0) << first.errors;
  EXPECT_EQ(first.state.System.Scene, SceneField);
  EXPECT_EQ(first.state.System.Variable(kAfterSave), 1) << "the script went on after the save screen";
  EXPECT_EQ(first.state.System.SaveCount, 1);
  ASSERT_TRUE(fs::exists(game / "Save01.lsd"));
  for (int slot = 2; slot <= 15; ++slot) EXPECT_FALSE(fs::exists(game / state::SaveFileName(slot)));

  TLcfgSaveData slot;
  slot.LoadFromFile((game / "Save01.lsd").string());
  EXPECT_EQ(slot.System.Variable(kBeforeSave), 42);
  EXPECT_EQ(slot.System.Variable(kAfterSave), 0) << "saved while the script stood at the save screen";
  EXPECT_EQ(slot.System.LastSaveSlot, 1);
  EXPECT_EQ(slot.LeaderName(), "Alex");

  // The title's continue opens the load screen on the newest save; the
  // decision loads it and the field comes back where the party stood.
  GameRun second;
  Play(second, out, game, "150 tap Down\n160 tap Decision\n260 tap Decision\n", 460);
  ASSERT_EQ(second.code, 0) << second.errors;
  EXPECT_EQ(second.state.System.Scene, SceneField);
  EXPECT_EQ(second.state.System.Variable(kBeforeSave), 42);
  EXPECT_EQ(second.state.System.SaveCount, 1);
  EXPECT_EQ(second.state.System.Variable(kAfterSave), 1) << "the loaded script goes on after its save screen";
  auto* party = dynamic_cast<TLcfgParty*>(second.state.RecordAt(TLcfgSaveData::ChunkParty));
  ASSERT_NE(party, nullptr);
  EXPECT_EQ(party->MapId, 1);
  EXPECT_EQ(party->X, 5);
  EXPECT_EQ(party->Y, 5);
}

TEST(SavesPlay, TwoRunsWithTheSameSeedAndKeysWriteTheSameBytes) {
  // Each run plays its own copy of the game, with and without a chosen start date.
  struct Case {
    std::string options;
    double firstDay;  ///< the day count the clock starts at
  };
  const Case cases[] = {{"", 36526.0}, {"--clock 2031-04-05T18:30", 47943.0 + 18.5 / 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    TempDir out;
    std::string saves[2], dumps[2];
    for (int k = 0; k < 2; ++k) {
      const fs::path game = out.path() / ("game" + std::to_string(k));
      WriteSaveGame(game);
      GameRun run;
      Play(run, out, game, kSaveKeys, 460, c.options);
      ASSERT_EQ(run.code, 0) << run.errors;
      saves[k] = testsupport::ReadFile(game / "Save01.lsd");
      dumps[k] = testsupport::ReadFile(out.path() / "state.lsd");
      TLcfgSaveData slot;
      slot.LoadFromFile((game / "Save01.lsd").string());
      // Saved about six seconds of play after the clock's start.
      EXPECT_GT(slot.Header.SavedAt, c.firstDay + 1.0 / 86400);
      EXPECT_LT(slot.Header.SavedAt, c.firstDay + 60.0 / 86400);
    }
    ASSERT_FALSE(saves[0].empty());
    EXPECT_TRUE(saves[0] == saves[1]) << "Save01.lsd differs between the runs";
    EXPECT_TRUE(dumps[0] == dumps[1]) << "the --save-state dumps differ between the runs";
  }
}

TEST(SavesPlay, ADamagedSaveEndsTheGameWithAMessageNamingTheFile) {
  TempDir out;
  const fs::path game = out.path() / "game";
  WriteSaveGame(game);
  GameRun first;
  Play(first, out, game, kSaveKeys, 460);
  ASSERT_EQ(first.code, 0) << first.errors;
  // The header still reads (the title offers to continue), but a chunk after
  // it claims more bytes than the file holds.
  {
    std::ofstream save(game / "Save01.lsd", std::ios::binary | std::ios::app);
    save.write("\x0B\x7F", 2);
  }
  GameRun second;
  Play(second, out, game, "150 tap Down\n160 tap Decision\n260 tap Decision\n", 460);
  EXPECT_EQ(second.code, 1) << "the game ends on the damaged save";
  EXPECT_NE(second.errors.find("ストリームからの読み込みエラー"), std::string::npos) << second.errors;
  EXPECT_NE(second.errors.find("Save01.lsd"), std::string::npos) << second.errors;
}

TEST(SavesPlay, ASaveThatCannotBeWrittenLeavesEveryFileAndTheGameRunning) {
  TempDir out;
  const fs::path game = out.path() / "game";
  WriteSaveGame(game);
  // An older save in slot 1; its temporary file's place is taken by a folder,
  // so writing the new save fails (as in a read-only or full folder).
  WriteFile(game / "Save01.lsd", "an older save");
  fs::create_directories(game / "Save01.lsd.tmp");
  auto listing = [&] {
    std::string names;
    for (const auto& entry : fs::directory_iterator(game)) names += entry.path().filename().string() + "\n";
    return names;
  };
  const std::string before = listing();

  GameRun run;
  // The failed save stays on the save screen; cancel returns to the field.
  Play(run, out, game, std::string(kSaveKeys) + "420 tap Cancel\n", 520);
  ASSERT_EQ(run.code, 0) << run.errors;
  EXPECT_NE(run.errors.find("Cannot create file"), std::string::npos) << run.errors;
  EXPECT_EQ(testsupport::ReadFile(game / "Save01.lsd"), "an older save");
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(run.state.System.Scene, SceneField);
  EXPECT_EQ(run.state.System.Variable(kAfterSave), 1) << "the game went on";
  EXPECT_EQ(run.state.System.SaveCount, 0) << "a save that did not happen is not counted";
}

TEST(DebugPlay, F9OnTheFieldOpensTheDebugScreenWhereASwitchIsTurnedOn) {
  TempDir out;
  const fs::path game = out.path() / "game";
  WriteSaveGame(game);
  GameRun run;
  // New game; F9; the first group, switch 1 turned on; cancel twice back to the field.
  Play(run, out, game,
       "150 tap Decision\n250 down F9\n262 up F9\n300 tap Decision\n320 tap Decision\n340 tap Cancel\n"
       "360 tap Cancel\n",
       420);
  ASSERT_EQ(run.code, 0) << run.errors;
  EXPECT_EQ(run.state.System.Scene, SceneField);
  EXPECT_EQ(run.state.System.Switch(1), 1);
}

}  // namespace
