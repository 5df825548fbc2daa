// The demo game played by the storyrun program, headless, with scripted keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "audio/sound_pcm.h"
#include "data/map_tree.h"
#include "state/actor.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/save_data.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFile;

/// After the opening the hero is asked for a name: up and left to the end
/// command, which keeps the name shown.
constexpr const char* kKeepName = "300 tap Up\n310 tap Left\n320 tap Decision\n";

struct DemoRun {
  int code = -1;
  TempDir out;
  fs::path shot(int frame) const { return out.path() / ("f" + std::to_string(frame) + ".png"); }
  fs::path state() const { return out.path() / "state.lsd"; }
};

std::string ToString(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

/// Where a run's new game starts; map 0 keeps the demo's own start.
struct Start {
  int map = 0, x = 0, y = 0;
};

/// Runs the demo (copied, so saves never touch the build tree) with a key script.
void Play(DemoRun& run, const std::string& keys, int frames, std::vector<int> shots, const std::string& words = "",
          Start start = {}) {
  fs::path demo = testsupport::BinaryDir() / "games" / "demo";
  fs::path game = run.out.path() / "game";
  fs::copy(demo, game, fs::copy_options::recursive);
  if (start.map != 0) {
    // A new game that starts beside the place a test is about, away from the villagers' wandering.
    data::TLcfMapTree tree;
    tree.LoadFromFile((game / "StoryRun.lmt").string());
    tree.StartPosition().PartyStart = {start.map, start.x, start.y};
    WriteFile(game / "StoryRun.lmt", ToString(tree.SaveToBytes()));
  }
  WriteFile(run.out.path() / "keys.txt", keys);
  std::string command = (testsupport::BinaryDir() / "storyrun").string() + " --headless --seed 7 --game " +
                        game.string() + " --input " + (run.out.path() / "keys.txt").string() + " --frames " +
                        std::to_string(frames) + " --save-state " + run.state().string();
  for (int f : shots) command += " --screenshot " + std::to_string(f) + ":" + run.shot(f).string();
  command += " " + words + " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Mean brightness of a screenshot's raw PNG bytes is not available without a
/// decoder; what matters here is that the frame was taken and differs.
std::string Shot(const DemoRun& run, int frame) { return testsupport::ReadFile(run.shot(frame)); }

TEST(DemoPlay, TheVillageLivesTheOpeningRunsOnceAndTheDayClockBringsTheNight) {
  // New game at frame 100, the opening closed by the key, the hero's name kept as it is; the
  // clock then counts about 2,550 frames, a frame at a time from the opening on: still day.
  DemoRun run;
  Play(run, "100 tap Decision\n240 tap Decision\n" + std::string(kKeepName), 2900, {}, "TestPlay");
  ASSERT_EQ(run.code, 0);
  TLcfgSaveData saved;
  saved.LoadFromFile(run.state().string());
  EXPECT_EQ(saved.System.Scene, SceneField);
  EXPECT_EQ(saved.System.Switch(2), 1) << "the opening ran";
  EXPECT_EQ(saved.System.Switch(1), 0) << "nobody talked to the elder";
  EXPECT_EQ(saved.System.Switch(3), 0) << "the flower's gold is still there";
  const int clock = saved.System.Variable(1);
  EXPECT_GE(clock, 2400);
  EXPECT_LT(clock, 2900) << "the clock ticks once a frame, from the opening on";
  EXPECT_EQ(saved.System.Switch(4), 0) << "a day is ten minutes long: no night in its first minutes";
  EXPECT_EQ(saved.PartyInfo.Gold(), 0);

  // The same game saved with the clock 200 frames before nightfall and continued from the
  // title's first slot: the night comes with the clock.
  saved.System.SetVariable(1, 29800);
  DemoRun night;
  fs::create_directories(night.out.path() / "game");
  saved.SaveToFile((night.out.path() / "game" / "Save01.lsd").string());
  Play(night, "120 tap Down\n130 tap Decision\n200 tap Decision\n", 700, {}, "TestPlay");
  ASSERT_EQ(night.code, 0);
  TLcfgSaveData later;
  later.LoadFromFile(night.state().string());
  EXPECT_EQ(later.System.Scene, SceneField);
  EXPECT_GE(later.System.Variable(1), 30000) << "the loaded clock went on";
  EXPECT_LT(later.System.Variable(1), 30400);
  EXPECT_EQ(later.System.Switch(4), 1) << "night follows the clock";
}

TEST(DemoPlay, LogosTitleAndNewGameReachTheStartPosition) {
  // Logos take about 430 frames; the title then waits for new game.
  DemoRun run;
  Play(run, "500 tap Decision\n", 700, {60, 480, 690});
  ASSERT_EQ(run.code, 0);
  EXPECT_GT(Shot(run, 60).size(), 100u);
  EXPECT_NE(Shot(run, 480), Shot(run, 690));

  TLcfgSaveData saved;
  saved.LoadFromFile(run.state().string());
  EXPECT_EQ(saved.System.Scene, SceneField);
  data::TLcfMapTree tree;
  tree.LoadFromFile((testsupport::BinaryDir() / "games" / "demo" / "StoryRun.lmt").string());
  auto* party = dynamic_cast<TLcfgParty*>(saved.RecordAt(TLcfgSaveData::ChunkParty));
  ASSERT_NE(party, nullptr);
  EXPECT_EQ(party->MapId, tree.StartPosition().Party().MapID);
  EXPECT_EQ(party->X, tree.StartPosition().Party().X);
  EXPECT_EQ(party->Y, tree.StartPosition().Party().Y);
}

TEST(DemoPlay, AWalkMovesTheParty) {
  DemoRun run;
  // Test play skips the logos; the title is ready by frame 100.
  Play(run, "100 tap Decision\n240 tap Decision\n" + std::string(kKeepName) + "400 down Left\n450 up Left\n", 510, {},
       "TestPlay");
  ASSERT_EQ(run.code, 0);
  TLcfgSaveData saved;
  saved.LoadFromFile(run.state().string());
  data::TLcfMapTree tree;
  tree.LoadFromFile((testsupport::BinaryDir() / "games" / "demo" / "StoryRun.lmt").string());
  auto* party = dynamic_cast<TLcfgParty*>(saved.RecordAt(TLcfgSaveData::ChunkParty));
  ASSERT_NE(party, nullptr);
  EXPECT_LT(party->X, tree.StartPosition().Party().X);
  EXPECT_EQ(party->Y, tree.StartPosition().Party().Y);
}

TEST(DemoPlay, ContinueWithoutSavesStaysAndQuitEndsCleanly) {
  DemoRun run;
  // Down to continue (buzzer, stays on the title), down to quit.
  Play(run, "100 tap Down\n110 tap Decision\n130 tap Down\n140 tap Decision\n", 600, {125, 600}, "TestPlay");
  EXPECT_EQ(run.code, 0);
  TLcfgSaveData saved;
  saved.LoadFromFile(run.state().string());
  EXPECT_EQ(saved.System.Scene, SceneTitle);
  // Still on the title after continue; the game ended long before frame 600.
  EXPECT_FALSE(Shot(run, 125).empty());
  EXPECT_FALSE(fs::exists(run.shot(600)));
}

/// The party's members and the actors of a saved state.
struct SavedParty {
  TLcfgSaveData saved;
  explicit SavedParty(const DemoRun& run) { saved.LoadFromFile(run.state().string()); }
  const TLcfgPlayerItem& Actor(int id) const {
    auto* actors = static_cast<TLcfgPlayer*>(saved.ListAt(TLcfgSaveData::ChunkActors));
    return *static_cast<TLcfgPlayerItem*>(actors->Find(id));
  }
  const TLcfgParty& Party() const { return *static_cast<TLcfgParty*>(saved.RecordAt(TLcfgSaveData::ChunkParty)); }
};

// Test play skips the logos: new game at 100, the village's opening message closes at 240.
constexpr const char* kNewGame = "100 tap Decision\n240 tap Decision\n";

TEST(DemoPlay, MinaHealsAndJoinsThePartyOfThree) {
  DemoRun run;
  Play(run,
       std::string(kNewGame) + kKeepName +
           "400 tap Up\n420 tap Decision\n450 tap Decision\n550 tap Decision\n580 tap Decision\n",
       670, {}, "TestPlay", {2, 18, 13});
  ASSERT_EQ(run.code, 0);
  SavedParty party(run);
  ASSERT_EQ(party.saved.PartyInfo.MemberCount(), 3);
  EXPECT_EQ(party.saved.PartyInfo.MemberAt(2), 3);
  EXPECT_EQ(party.saved.System.Switch(6), 1);
}

TEST(DemoPlay, TheMushroomPoisonsEveryMember) {
  // On the field's mushroom: eat it; every member is poisoned.
  DemoRun poisoned;
  Play(poisoned, std::string(kNewGame) + "260 tap Decision\n320 tap Decision\n380 tap Decision\n", 480, {}, "TestPlay",
       {1, 9, 22});
  ASSERT_EQ(poisoned.code, 0);
  SavedParty sick(poisoned);
  EXPECT_TRUE(sick.Actor(1).HasState(2));
  EXPECT_TRUE(sick.Actor(2).HasState(2));
}

TEST(DemoPlay, TheStoneWithersTheThornsAndTheShrineRaisesLevels) {
  DemoRun run;
  // Below the old stone: touch it, walk west through the thorns' gap to the shrine and pray.
  Play(run,
       std::string(kNewGame) +
           "250 tap Up\n270 tap Decision\n330 tap Decision\n360 tap Decision\n"
           "450 down Left\n498 up Left\n510 tap Left\n530 tap Decision\n600 tap Decision\n"
           "660 tap Decision\n720 tap Decision\n780 tap Decision\n840 tap Decision\n",
       900, {}, "TestPlay", {1, 5, 19});
  ASSERT_EQ(run.code, 0);
  SavedParty party(run);
  EXPECT_EQ(party.saved.System.Switch(7), 1) << "the thorns withered";
  EXPECT_EQ(party.saved.System.Switch(8), 1) << "the party prayed at the shrine";
  EXPECT_EQ(party.Party().X, 2);
  EXPECT_GT(party.Actor(1).Level, 1);
  EXPECT_GT(party.Actor(2).Level, 1);
  const auto& map = *static_cast<TLcfgMap*>(party.saved.RecordAt(TLcfgSaveData::ChunkMap));
  EXPECT_EQ(map.UpperTileMap[29], 0) << "the thorn chip is replaced by the empty one";
}

TEST(DemoPlay, TheBoatCarriesThePartyOnTheLake) {
  DemoRun run;
  // Beside the boat on the west shore: board, row one tile south and step off onto the path.
  Play(run,
       std::string(kNewGame) +
           "250 tap Right\n270 tap Decision\n330 tap Down\n380 tap Left\n"
           "400 tap Decision\n",
       470, {}, "TestPlay", {1, 31, 21});
  ASSERT_EQ(run.code, 0);
  SavedParty party(run);
  EXPECT_EQ(party.Party().X, 31);
  EXPECT_EQ(party.Party().Y, 22);
  EXPECT_FALSE(party.Party().Aboard);
  auto* boat = static_cast<TLcfgShip*>(party.saved.RecordAt(TLcfgSaveData::ChunkVehicle1));
  ASSERT_NE(boat, nullptr);
  EXPECT_EQ(boat->X, 32);
  EXPECT_EQ(boat->Y, 22);
}

TEST(DemoPlay, TheTestBattleAgainstSlimesAndABatIsWonWithTheDecisionKey) {
  DemoRun run;
  std::string keys;
  for (int f = 60; f < 6000; f += 9) keys += std::to_string(f) + " tap Decision\n";
  Play(run, keys, 6000, {150}, "BattleTest HideTitle Window 3");
  ASSERT_EQ(run.code, 0);
  EXPECT_GT(Shot(run, 150).size(), 1000u) << "the enemies on the meadow";
  TLcfgSaveData saved;
  saved.LoadFromFile(run.state().string());
  EXPECT_EQ(saved.System.Scene, SceneGameOver) << "the battle test ended by itself";
  EXPECT_GE(saved.PartyInfo.Gold(), 10) << "both enemies' gold";
}

TEST(DemoPlay, EverySongIsAsLoudAsTheOthersWithinThreeDecibels) {
  // Each song in turn plays as the title's music (the title comes at once in test play); the
  // RMS level of 25 seconds of the recorded mix, a whole loop of every song, is compared.
  const fs::path demo = testsupport::BinaryDir() / "games" / "demo";
  std::map<std::string, double> level;
  for (const auto& entry : fs::directory_iterator(demo / "Music")) {
    const std::string song = entry.path().stem().string();
    TempDir dir;
    fs::copy(demo, dir.path() / "game", fs::copy_options::recursive);
    fs::copy_file(entry.path(), dir.path() / "game" / "Music" / "Title.mid", fs::copy_options::overwrite_existing);
    const fs::path wave = dir.path() / "mix.wav";
    const std::string command = (testsupport::BinaryDir() / "storyrun").string() + " --headless --seed 7 --game " +
                                (dir.path() / "game").string() + " --frames 1560 --audio-out " + wave.string() +
                                " TestPlay >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << song;
    const std::string bytes = testsupport::ReadFile(wave);
    audio::TPcmSound pcm;
    std::string error;
    ASSERT_TRUE(audio::DecodePcm(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pcm, error)) << error;
    const size_t skip = size_t(pcm.rate) * pcm.channels;  // the first second, while the title fades in
    ASSERT_GT(pcm.samples.size(), skip * 20) << song;
    double sum = 0;
    for (size_t i = skip; i < pcm.samples.size(); ++i) sum += double(pcm.samples[i]) * pcm.samples[i];
    level[song] = 20 * std::log10(std::sqrt(sum / double(pcm.samples.size() - skip)) / 32768.0);
  }
  ASSERT_EQ(level.size(), 5u);
  double low = 0, high = -200;
  std::ostringstream all;
  for (const auto& [song, db] : level) {
    low = std::min(low, db), high = std::max(high, db);
    all << song << " " << db << " dBFS  ";
  }
  EXPECT_LE(high - low, 3.0) << all.str();
  EXPECT_GT(low, -40.0) << "no song is near silence: " << all.str();
}

}  // namespace
