// playbot: plans are read strictly, and the keys the bot records while it
// plays the demo replay in storyrun to the same game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/platform.h"
#include "play_plan.h"
#include "state/party.h"
#include "state/party_info.h"
#include "state/save_data.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

int RunCommand(const std::string& command) {
  int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Runs a command with its error output kept in `err`.
int RunCommand(const std::string& command, const fs::path& err) {
  int status = std::system((command + " >/dev/null 2>" + err.string()).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Playbot() { return (testsupport::BinaryDir() / "tools/playbot/playbot").string(); }

/// The field as a game in which time runs, the party standing free at 5,5 of map 1.
playbot::TView FreeField(uint64_t frame) {
  playbot::TView v;
  v.Scene = 0;
  v.Map = 1, v.X = 5, v.Y = 5;
  v.Tick = static_cast<uint32_t>(frame + 1);
  return v;
}

struct TBotRun {
  uint64_t Frames = 0;                   ///< frames played until the plan ended or failed
  std::vector<shell::TInputEvent> Keys;  ///< every key the bot pressed or released
  std::string Error;
  std::pair<int, uint64_t> Longest;  ///< the plan line of the longest step, and its frames
};

/// Plays a plan against views made up by `look` for each frame, at most `limit` frames.
TBotRun Drive(const std::string& plan, const std::function<playbot::TView(uint64_t)>& look, uint64_t limit) {
  playbot::TPlayBot bot(playbot::ParsePlan(plan));
  TBotRun run;
  for (uint64_t f = 1; f <= limit && !bot.Done() && bot.Error().empty(); ++f) {
    for (const auto& e : bot.Frame(f, look(f))) run.Keys.push_back(e);
    run.Frames = f;
  }
  run.Error = bot.Error();
  run.Longest = bot.Longest();
  return run;
}

/// The first frame the key went down, 0 if never.
uint64_t FirstPress(const TBotRun& run, int key) {
  for (const auto& e : run.Keys)
    if (e.down && e.key == key) return e.frame;
  return 0;
}

TEST(Playbot, PlansAreReadStrictly) {
  auto steps = playbot::ParsePlan("# a comment\nwait 5\n\ntalk 0 1  # answers\nwalk Up 3\nscene field\n");
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[1].Kind, "talk");
  EXPECT_EQ(steps[1].Args, (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(steps[1].Line, 4);
  for (const char* bad : {"fly 3", "wait", "wait x", "walk Up", "walk Decision 2", "walk Up x", "bump Nowhere", "tap",
                          "tap Jump", "talk yes", "scene dungeon", "expect 1 2", "mark", "walk Up 3 within",
                          "walk Up 3 within 0", "talk within x", "wait 5 within 10", "scene field within"})
    EXPECT_THROW(playbot::ParsePlan(bad), playbot::EPlanError) << bad;
  // "within N" gives a step its own budget; the others keep the default.
  steps = playbot::ParsePlan("walk Up 3 within 500\ntalk 1 within 40\nbump Left\n");
  EXPECT_EQ(steps[0].Args, (std::vector<std::string>{"Up", "3"}));
  EXPECT_EQ(steps[0].Budget, 500u);
  EXPECT_EQ(steps[1].Args, (std::vector<std::string>{"1"}));
  EXPECT_EQ(steps[1].Budget, 40u);
  EXPECT_EQ(steps[2].Budget, playbot::kDefaultBudget);
}

TEST(Playbot, AStepWithoutProgressFailsWhenItsBudgetRunsOut) {
  // Each plan waits for something that never comes; the failure names the step and what it waited for.
  struct TCase {
    const char* plan;
    std::function<playbot::TView(uint64_t)> look;
    uint64_t failsAt;
    const char* says;
  };
  auto messageWaits = [](uint64_t f) {
    playbot::TView v = FreeField(f);
    v.Message = v.WaitsForKey = true;
    return v;
  };
  auto held = [](uint64_t f) {
    playbot::TView v = FreeField(f);
    v.Held = true;
    return v;
  };
  const TCase cases[] = {
      {"walk Up 3\n", messageWaits, playbot::kDefaultBudget + 1,
       "plan line 1 (walk Up 3): not done after 9000 frames; it waited for the party to go 3 tiles Up (0 so far) "
       "while a message waits for a key"},
      {"wait 4\nwalk Up 3 within 100\n", messageWaits, 1 + 4 + 100 + 1,
       "line 2 (walk Up 3): not done after 100 frames"},
      {"scene battle within 50\n", FreeField, 51, "it waited for the battle scene"},
      {"talk within 80\n", held, 81, "it waited for the field to take the decision key while the party is held"},
      {"advance within 30\n", messageWaits, 31, "it waited for the event to end while a message waits for a key"},
  };
  for (const auto& c : cases) {
    TBotRun run = Drive(c.plan, c.look, 100000);
    EXPECT_EQ(run.Frames, c.failsAt) << c.plan;
    EXPECT_NE(run.Error.find(c.says), std::string::npos) << c.plan << run.Error;
  }
}

TEST(Playbot, KeysWaitUntilTheFieldTakesThem) {
  // The party is between two tiles until frame 20 (a walk's last step), a battle is about to
  // start until frame 40, and a fade holds the game's frame counter still until frame 60: the
  // decision key of a talk, or the push of a bump, would be lost before frame 60.
  auto busyField = [](uint64_t f) {
    playbot::TView v = FreeField(f);
    v.Moving = f < 20;
    v.Held = f >= 20 && f < 40;
    if (f >= 40 && f < 60) v.Tick = 40;
    return v;
  };
  for (const char* plan : {"talk within 200\n", "bump Up within 200\n"}) {
    TBotRun run = Drive(plan, busyField, 200);
    const int key = std::string(plan).rfind("talk", 0) == 0 ? platform::vk::Return : platform::vk::Up;
    EXPECT_EQ(FirstPress(run, key), 60u) << plan;
  }
  // The longest step is reported for choosing budgets: here the second wait.
  EXPECT_EQ(Drive("wait 10\nwait 30\nwait 5\n", FreeField, 100).Longest, std::make_pair(2, uint64_t{30}));
}

TEST(Playbot, TheRecordedKeysReplayTheSameGame) {
  // A new game; the opening, the name kept; ミナ by the fountain asked to come along.
  constexpr char kPlan[] =
      "wait 120\ntap Decision\nadvance\nscene name\nwait 30\ntap Up Left Decision\nscene field\n"
      "walk Right 3\nwalk Up 2\ntalk 0\nmark joined\n";  // the talk right after the walk: the bot waits for the party
                                                         // to stand
  testsupport::TempDir dir;
  const fs::path demo = testsupport::BinaryDir() / "games" / "demo";
  fs::copy(demo, dir.path() / "a", fs::copy_options::recursive);
  fs::copy(demo, dir.path() / "b", fs::copy_options::recursive);
  testsupport::WriteFile(dir.path() / "plan.txt", kPlan);
  const fs::path keys = dir.path() / "keys.txt", botState = dir.path() / "bot.lsd",
                 replayed = dir.path() / "replay.lsd";
  ASSERT_EQ(RunCommand((testsupport::BinaryDir() / "tools/playbot/playbot").string() + " " +
                       (dir.path() / "plan.txt").string() + " " + keys.string() + " --game " +
                       (dir.path() / "a").string() + " --save-state " + botState.string() + " TestPlay"),
            0);
  const std::string recorded = testsupport::ReadFile(keys);
  const size_t mark = recorded.find("# mark joined ");
  ASSERT_NE(mark, std::string::npos) << recorded;
  const uint64_t end = std::stoull(recorded.substr(recorded.find("# end ") + 6));
  EXPECT_EQ(std::stoull(recorded.substr(mark + 14)), end);

  ASSERT_EQ(RunCommand((testsupport::BinaryDir() / "storyrun").string() + " --headless --seed 7 --game " +
                       (dir.path() / "b").string() + " --input " + keys.string() + " --frames " + std::to_string(end) +
                       " --save-state " + replayed.string() + " TestPlay"),
            0);
  TLcfgSaveData bot, replay;
  bot.LoadFromFile(botState.string());
  replay.LoadFromFile(replayed.string());
  EXPECT_EQ(replay.System.Switch(6), 1) << "ミナ joined";
  EXPECT_EQ(replay.PartyInfo.MemberCount(), 3);
  auto* a = dynamic_cast<TLcfgParty*>(bot.RecordAt(TLcfgSaveData::ChunkParty));
  auto* b = dynamic_cast<TLcfgParty*>(replay.RecordAt(TLcfgSaveData::ChunkParty));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(std::make_pair(a->X, a->Y), std::make_pair(b->X, b->Y));
  EXPECT_EQ(bot.System.Variable(1), replay.System.Variable(1)) << "the day clock ran the same frames";
}

TEST(Playbot, TheGameFolderFollowsStoryrunsRule) {
  // A relative --game is read from the current folder, as storyrun reads it; a wrong one is
  // reported in the tool's words before the game starts.
  testsupport::TempDir dir;
  fs::copy(testsupport::BinaryDir() / "games" / "demo", dir.path() / "g", fs::copy_options::recursive);
  testsupport::WriteFile(dir.path() / "plan.txt", "wait 120\ntap Decision\nadvance\nscene name\n");
  const fs::path err = dir.path() / "err.txt";
  const std::string in = "cd " + dir.path().string() + " && " + Playbot() + " plan.txt keys.txt ";
  EXPECT_EQ(RunCommand(in + "--game g TestPlay", err), 0) << testsupport::ReadFile(err);
  EXPECT_EQ(RunCommand(in + "--game nowhere TestPlay", err), 2);
  EXPECT_EQ(testsupport::ReadFile(err), "playbot: the game folder \"nowhere\" does not exist\n");
}

TEST(Playbot, AWalkWhileAMessageIsOpenEndsWithOneLine) {
  // The opening's message stays open: the walk cannot start, and its budget ends the plan.
  testsupport::TempDir dir;
  fs::copy(testsupport::BinaryDir() / "games" / "demo", dir.path() / "g", fs::copy_options::recursive);
  testsupport::WriteFile(dir.path() / "plan.txt", "wait 120\ntap Decision\nwait 100\nwalk Up 1 within 200\n");
  const fs::path err = dir.path() / "err.txt";
  EXPECT_EQ(RunCommand(Playbot() + " " + (dir.path() / "plan.txt").string() + " " + (dir.path() / "keys.txt").string() +
                           " --game " + (dir.path() / "g").string() + " TestPlay",
                       err),
            1);
  const std::string said = testsupport::ReadFile(err);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  for (const char* part : {"playbot: frame ", "scene field", "plan line 4 (walk Up 1): not done after 200 frames",
                           "it waited for the party to go 1 tile Up (0 so far) while a message"})
    EXPECT_NE(said.find(part), std::string::npos) << part << "\n" << said;
}

TEST(Playbot, APlanThatCannotGoOnEndsWithTheReason) {
  testsupport::TempDir dir;
  fs::copy(testsupport::BinaryDir() / "games" / "demo", dir.path() / "g", fs::copy_options::recursive);
  testsupport::WriteFile(dir.path() / "plan.txt", "wait 120\ntap Decision\nscene field\nexpect 9 9 9\n");
  EXPECT_EQ(RunCommand((testsupport::BinaryDir() / "tools/playbot/playbot").string() + " " +
                       (dir.path() / "plan.txt").string() + " " + (dir.path() / "keys.txt").string() + " --game " +
                       (dir.path() / "g").string() + " TestPlay"),
            1);
}

}  // namespace
