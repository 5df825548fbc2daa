// The demo played from the title to its ending by the storyrun program,
// headless, with the keys playbot recorded from tests/e2e/playthrough/*.plan:
// the game state at the story's milestones, a few golden pictures, and a
// save made on the way, continued in a new run to the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "state/actor.h"
#include "state/party.h"
#include "state/party_info.h"
#include "state/save_data.h"
#include "state/screen.h"
#include "state/system.h"
#include "support/golden.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

/// A recorded key script and the frames of its marks.
struct TRecording {
  fs::path keys;
  std::map<std::string, uint64_t> marks;
  uint64_t end = 0;

  explicit TRecording(const std::string& name)
      : keys(testsupport::SourceDir() / "tests" / "e2e" / "playthrough" / (name + ".keys")) {
    std::istringstream in(testsupport::ReadFile(keys));
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string hash, what, mark;
      uint64_t frame = 0;
      if (!(words >> hash >> what) || hash != "#") continue;
      if (what == "mark" && words >> mark >> frame) marks[mark] = frame;
      if (what == "end") words >> end;
    }
  }
  uint64_t at(const std::string& mark) const {
    auto it = marks.find(mark);
    if (it == marks.end()) throw std::runtime_error("the recording has no mark " + mark);
    return it->second;
  }
};

/// The game state written at a mark.
struct TMilestone {
  TLcfgSaveData saved;
  explicit TMilestone(const fs::path& file) { saved.LoadFromFile(file.string()); }
  const TLcfgParty& party() const {
    return *dynamic_cast<const TLcfgParty*>(saved.RecordAt(TLcfgSaveData::ChunkParty));
  }
  const TLcfgPlayerItem& Actor(int id) const {
    auto* actors = dynamic_cast<TLcfgPlayer*>(saved.ListAt(TLcfgSaveData::ChunkActors));
    if (!actors) throw std::runtime_error("no actors saved");
    return actors->ItemById(id);
  }
  bool on(int sw) const { return saved.System.Switch(sw) != 0; }
};

/// One storyrun run of a recording on a game folder, writing into `out` the
/// state at each of `stateMarks` and at the extra frames (NAME.lsd), a
/// screenshot at each of `shotMarks` and the extra frames (NAME.png), and the
/// state at the end (end.lsd); `states` are further frames written as state only.
int Replay(const fs::path& game, const TRecording& rec, uint64_t frames, const std::vector<std::string>& stateMarks,
           const std::vector<std::string>& shotMarks, const fs::path& out,
           const std::vector<std::pair<uint64_t, std::string>>& extra = {},
           const std::vector<std::pair<uint64_t, std::string>>& states = {}) {
  std::string command = (testsupport::BinaryDir() / "storyrun").string() + " --headless --seed 7 --game " +
                        game.string() + " --input " + rec.keys.string() + " --frames " + std::to_string(frames) +
                        " --save-state " + (out / "end.lsd").string();
  for (const auto& [frame, name] : extra)
    command += " --state-at " + std::to_string(frame) + ":" + (out / (name + ".lsd")).string() + " --screenshot " +
               std::to_string(frame) + ":" + (out / (name + ".png")).string();
  for (const auto& m : stateMarks)
    command += " --state-at " + std::to_string(rec.at(m)) + ":" + (out / (m + ".lsd")).string();
  for (const auto& [frame, name] : states)
    command += " --state-at " + std::to_string(frame) + ":" + (out / (name + ".lsd")).string();
  for (const auto& m : shotMarks)
    command += " --screenshot " + std::to_string(rec.at(m)) + ":" + (out / (m + ".png")).string();
  command += " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path CopyDemo(const fs::path& to) {
  fs::copy(testsupport::BinaryDir() / "games" / "demo", to, fs::copy_options::recursive);
  return to;
}

// The demo's switches, actors and items the milestones look at.
constexpr int kTalkedToElder = 1, kMinaJoined = 6, kThornsWithered = 7, kShrinePrayed = 8, kHeroNamed = 21,
              kGuardianBeaten = 23, kLostToGuardian = 24, kSpringRestored = 25, kInForest = 26;
constexpr int kField = 1, kVillage = 2, kForest = 3;
constexpr int kIronSword = 6;
/// Frames before the title comes back at which the end card is on the screen.
constexpr uint64_t kBeforeTitle = 150;

TEST(Playthrough, TheWholeGameFromTheTitleToTheEnding) {
  const TRecording rec("whole_game");
  TempDir out;
  const fs::path game = CopyDemo(out.path() / "game");
  const std::vector<std::string> marks = {"named",  "mina",     "armed",  "quest", "field",
                                          "shrine", "guardian", "forest", "saved", "spring"};
  // The guardian's battle ten seconds after the party reached the bridge, and the
  // end card shortly before the title returns.
  const uint64_t battle = rec.at("bridge") + 600, epilogue = rec.at("ending") - kBeforeTitle;
  // The state every 20 frames from the bridge to the battle (the guardian's stamp shakes the
  // screen), and every 50 from the spring to the end card (its light hides the party, and the
  // epilogue shows it again).
  std::vector<std::pair<uint64_t, std::string>> stamp, light;
  for (uint64_t f = rec.at("bridge"); f < battle; f += 20) stamp.emplace_back(f, "stamp" + std::to_string(f));
  for (uint64_t f = rec.at("spring"); f < epilogue; f += 50) light.emplace_back(f, "light" + std::to_string(f));
  std::vector<std::pair<uint64_t, std::string>> states = stamp;
  states.insert(states.end(), light.begin(), light.end());
  ASSERT_EQ(Replay(game, rec, rec.end + 30, marks, {"spring"}, out.path(), {{battle, "battle"}, {epilogue, "epilogue"}},
                   states),
            0);

  struct TExpect {
    const char* mark;
    int map;
    std::vector<int> on, off;
  };
  const TExpect expected[] = {
      {"named", kVillage, {}, {kTalkedToElder, kMinaJoined}},
      {"mina", kVillage, {kHeroNamed, kMinaJoined}, {kTalkedToElder}},
      {"quest", kVillage, {kTalkedToElder}, {}},
      {"field", kField, {kTalkedToElder}, {kThornsWithered}},
      {"shrine", kField, {kThornsWithered, kShrinePrayed}, {kGuardianBeaten}},
      {"guardian", kField, {kGuardianBeaten}, {kLostToGuardian}},
      {"forest", kForest, {kInForest}, {kSpringRestored}},
      {"saved", kForest, {}, {kSpringRestored}},
      {"spring", kForest, {}, {kSpringRestored}},
      {"epilogue", kVillage, {kSpringRestored}, {}},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.mark);
    TMilestone m(out.path() / (std::string(e.mark) + ".lsd"));
    EXPECT_EQ(m.saved.System.Scene, SceneField);
    EXPECT_EQ(m.party().MapId, e.map);
    for (int sw : e.on) EXPECT_TRUE(m.on(sw)) << "switch " << sw;
    for (int sw : e.off) EXPECT_FALSE(m.on(sw)) << "switch " << sw;
  }
  EXPECT_EQ(TMilestone(out.path() / "mina.lsd").saved.PartyInfo.MemberCount(), 3);
  EXPECT_EQ(TMilestone(out.path() / "armed.lsd").Actor(1).EquipmentAt(0), kIronSword);
  EXPECT_GT(TMilestone(out.path() / "shrine.lsd").Actor(1).Level, 1) << "the shrine's experience";
  const TMilestone spring(out.path() / "spring.lsd");
  EXPECT_EQ(spring.party().X, 15);
  EXPECT_EQ(spring.party().Y, 8);
  EXPECT_TRUE(fs::exists(game / "Save01.lsd")) << "the save stone's save";

  // After the end card the title is back.
  TLcfgSaveData last;
  last.LoadFromFile((out.path() / "end.lsd").string());
  EXPECT_EQ(last.System.Scene, SceneTitle);

  EXPECT_EQ(TMilestone(out.path() / "battle.lsd").saved.System.Scene, SceneBattle);
  // The stamp shook the screen on the field, with the party beside the guardian.
  int shaking = 0;
  for (const auto& [frame, name] : stamp) {
    const TMilestone m(out.path() / (name + ".lsd"));
    const auto* screen = dynamic_cast<const TLcfgScreen*>(m.saved.RecordAt(TLcfgSaveData::ChunkScreen));
    if (m.saved.System.Scene == SceneField && screen && screen->ShakeFrames > 0 && m.party().MapId == kField) ++shaking;
  }
  EXPECT_GT(shaking, 0) << "the guardian's stamp shakes the screen";
  // The spring's light hid the party, which was on the village plaza, hidden, before the
  // epilogue showed it again.
  bool hiddenAtHome = false;
  for (const auto& [frame, name] : light) {
    const TMilestone m(out.path() / (name + ".lsd"));
    hiddenAtHome = hiddenAtHome || (m.party().Hidden && m.party().MapId == kVillage);
  }
  EXPECT_TRUE(hiddenAtHome) << "the spring's light hides the party";
  EXPECT_FALSE(TMilestone(out.path() / "epilogue.lsd").party().Hidden) << "the epilogue shows the party again";
  testsupport::ExpectGoldenShot(out.path() / "battle.png", "playthrough_guardian");
  testsupport::ExpectGoldenShot(out.path() / "spring.png", "playthrough_spring");
  testsupport::ExpectGoldenShot(out.path() / "epilogue.png", "playthrough_end_card");
}

TEST(Playthrough, ASaveFromTheForestIsContinuedInANewRunToTheEnding) {
  const TRecording whole("whole_game"), resumed("continue");
  TempDir out;
  const fs::path game = CopyDemo(out.path() / "game");
  // The first run ends a second after the save stone's save.
  ASSERT_EQ(Replay(game, whole, whole.at("saved") + 60, {"saved"}, {}, out.path()), 0);
  ASSERT_TRUE(fs::exists(game / "Save01.lsd"));

  // A new run continues from the title; the saved game goes on from the stone.
  TempDir out2;
  const uint64_t epilogue = resumed.at("ending") - kBeforeTitle;
  ASSERT_EQ(Replay(game, resumed, resumed.end + 30, {"loaded", "spring"}, {}, out2.path(), {{epilogue, "epilogue"}}),
            0);
  const TMilestone saved(out.path() / "saved.lsd"), loaded(out2.path() / "loaded.lsd");
  EXPECT_EQ(loaded.party().MapId, kForest);
  EXPECT_EQ(loaded.party().X, saved.party().X);
  EXPECT_EQ(loaded.party().Y, saved.party().Y);
  EXPECT_EQ(loaded.saved.PartyInfo.Gold(), saved.saved.PartyInfo.Gold());
  EXPECT_EQ(loaded.Actor(1).Level, saved.Actor(1).Level);
  EXPECT_TRUE(loaded.on(kGuardianBeaten));
  const TMilestone epilogueState(out2.path() / "epilogue.lsd");
  EXPECT_EQ(epilogueState.party().MapId, kVillage);
  EXPECT_TRUE(epilogueState.on(kSpringRestored));
  TLcfgSaveData last;
  last.LoadFromFile((out2.path() / "end.lsd").string());
  EXPECT_EQ(last.System.Scene, SceneTitle);
}

}  // namespace
