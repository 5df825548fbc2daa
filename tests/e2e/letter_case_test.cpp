// Game folders whose names arrive in another letter case (from case-blind
// disks and old archives), or whose media folders are split over two
// spellings, play exactly like the folder named as the game calls its files:
// same frames, same sound, same game state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/map_tree.h"
#include "state/party.h"
#include "state/save_data.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

enum class LetterCase {
  AsNamed,
  Lower,
  Upper,
  TwoSpellings,  ///< as named, but every media folder's files shared with a folder of another spelling
};

std::string InCase(std::string name, LetterCase c) {
  for (char& ch : name) {
    if (c == LetterCase::Lower && ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (c == LetterCase::Upper && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return name;
}

/// Copies a folder with every file and folder name turned to the case.
void CopyInCase(const fs::path& from, const fs::path& to, LetterCase c) {
  fs::create_directories(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    fs::path target = to / InCase(entry.path().filename().string(), c);
    if (entry.is_directory())
      CopyInCase(entry.path(), target, c);
    else
      fs::copy_file(entry.path(), target);
  }
}

/// Moves every second file of each media folder (by name) into a sibling
/// folder spelt in lower case (upper case for a name that is lower case
/// already), the file's name in upper case: "CharSet/npc.png" stays beside
/// "charset/HERO.PNG".
void SplitMediaFolders(const fs::path& game) {
  std::vector<fs::path> folders;
  for (const fs::directory_entry& entry : fs::directory_iterator(game))
    if (entry.is_directory()) folders.push_back(entry.path());
  for (const fs::path& folder : folders) {
    const std::string name = folder.filename().string();
    std::string other = InCase(name, LetterCase::Lower);
    if (other == name) other = InCase(name, LetterCase::Upper);
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (size_t i = 1; i < files.size(); i += 2) {
      fs::create_directories(game / other);
      fs::rename(files[i], game / other / InCase(files[i].filename().string(), LetterCase::Upper));
    }
  }
}

/// One headless play of a copy of the demo: the title with its music, a new
/// game on the village map, and a walk down to the south gate.
struct Play {
  TempDir out;
  int code = -1;
  static constexpr int kShots[] = {120, 260, 670};

  explicit Play(LetterCase c) {
    fs::path game = out.path() / InCase("Game", c);
    CopyInCase(testsupport::BinaryDir() / "games" / "demo", game, c);
    if (c == LetterCase::TwoSpellings) SplitMediaFolders(game);
    testsupport::WriteFile(
        out.path() / "keys.txt",
        "100 tap Decision\n240 tap Decision\n300 tap Up\n310 tap Left\n320 tap Decision\n400 down Down\n"
        "580 up Down\n");
    std::string command = (testsupport::BinaryDir() / "storyrun").string() + " --headless --seed 7 --game " +
                          game.string() + " --input " + (out.path() / "keys.txt").string() +
                          " --frames 690 --save-state " + (out.path() / "state.lsd").string() + " --audio-out " +
                          (out.path() / "sound.wav").string();
    for (int f : kShots) command += " --screenshot " + std::to_string(f) + ":" + Shot(f).string();
    command += " TestPlay >/dev/null 2>&1";
    int status = std::system(command.c_str());
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path Shot(int frame) const { return out.path() / ("f" + std::to_string(frame) + ".png"); }
  /// The dumped state without the moment it was written.
  std::string State() const {
    TLcfgSaveData saved;
    saved.LoadFromFile((out.path() / "state.lsd").string());
    saved.Header.SavedAt = 0;
    auto bytes = saved.EncodeFile();
    return {bytes.begin(), bytes.end()};
  }
  std::string Sound() const { return testsupport::ReadFile(out.path() / "sound.wav"); }
};

TEST(LetterCase, LowerAndUpperCaseCopiesOfTheDemoPlayLikeTheOriginal) {
  Play named(LetterCase::AsNamed);
  ASSERT_EQ(named.code, 0);
  // The reference run itself went somewhere: it walked south through the
  // village gate, off the start map, and made sound.
  TLcfgSaveData saved;
  saved.LoadFromFile((named.out.path() / "state.lsd").string());
  data::TLcfMapTree tree;
  tree.Load((testsupport::BinaryDir() / "games" / "demo").string());
  auto* party = dynamic_cast<TLcfgParty*>(saved.RecordAt(TLcfgSaveData::ChunkParty));
  ASSERT_NE(party, nullptr);
  EXPECT_NE(party->MapId, tree.StartPosition().Party().MapID) << "the party should have left by the south gate";
  EXPECT_GT(party->MapId, 0);
  EXPECT_NE(testsupport::ReadFile(named.Shot(120)), testsupport::ReadFile(named.Shot(260)));
  EXPECT_NE(named.Sound().find_first_not_of(std::string(1, '\0'), 44), std::string::npos) << "silent run";

  for (LetterCase c : {LetterCase::Lower, LetterCase::Upper, LetterCase::TwoSpellings}) {
    SCOPED_TRACE(c == LetterCase::Lower ? "lower case" : c == LetterCase::Upper ? "upper case" : "two spellings");
    Play copy(c);
    ASSERT_EQ(copy.code, 0);
    for (int f : Play::kShots)
      EXPECT_TRUE(testsupport::ReadFile(copy.Shot(f)) == testsupport::ReadFile(named.Shot(f))) << "frame " << f;
    EXPECT_TRUE(copy.State() == named.State());
    EXPECT_TRUE(copy.Sound() == named.Sound());
  }
}

}  // namespace
