// playbot: plans are read strictly, and the keys the bot records while it
// plays the demo replay in storyrun to the same game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

TEST(Playbot, PlansAreReadStrictly) {
  auto steps = playbot::ParsePlan("# a comment\nwait 5\n\ntalk 0 1  # answers\nwalk Up 3\nscene field\n");
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[1].Kind, "talk");
  EXPECT_EQ(steps[1].Args, (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(steps[1].Line, 4);
  for (const char* bad : {"fly 3", "wait", "wait x", "walk Up", "walk Decision 2", "walk Up x", "bump Nowhere", "tap",
                          "tap Jump", "talk yes", "scene dungeon", "expect 1 2", "mark"})
    EXPECT_THROW(playbot::ParsePlan(bad), playbot::EPlanError) << bad;
}

TEST(Playbot, TheRecordedKeysReplayTheSameGame) {
  // A new game; the opening, the name kept; ミナ by the fountain asked to come along.
  constexpr char kPlan[] =
      "wait 120\ntap Decision\nadvance\nscene name\nwait 30\ntap Up Left Decision\nscene field\n"
      "walk Right 3\nwalk Up 2\nbump Up\ntalk 0\nmark joined\n";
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
