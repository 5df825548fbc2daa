/*
 * Tests the input script text format. Each line holds a frame, the action down, up or tap, and a
 * key named as in the settings; # comments and blank lines are skipped. Events come back sorted by
 * frame, and a tap becomes a press at its frame plus a release one frame later.
 */
#include "shell/input_script.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(InputScript, ParsesEventsTapsAndComments) {
  auto events = shell::ParseInputScript(
      "# opening\n"
      "\n"
      "10 tap Decision   # confirm\n"
      "5 down Left\n"
      "12 up Left\n");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].frame, 5u);
  EXPECT_EQ(events[0].key, platform::vk::Left);
  EXPECT_TRUE(events[1].down);
  EXPECT_EQ(events[1].frame, 10u);
  EXPECT_FALSE(events[2].down);
  EXPECT_EQ(events[2].frame, 11u);
  EXPECT_EQ(events[3].frame, 12u);
}

TEST(InputScript, NamesEveryKeyAsTheSettingsDo) {
  auto events = shell::ParseInputScript("1 down Tab\n2 tap F8\n3 tap a\n4 tap Decision\n5 tap Cancel\n6 up Tab\n");
  std::vector<int> keys;
  for (const auto& e : events)
    if (e.down) keys.push_back(e.key);
  namespace vk = platform::vk;
  EXPECT_EQ(keys, (std::vector<int>{vk::Tab, vk::F8, 'A', vk::Return, vk::Escape}));
}

TEST(InputScript, MistakesNameTheirLine) {
  const char* bad[] = {"1 press Up", "x down Up", "1 down Jump", "1 down", "1 down Up extra", "-1 down Up"};
  for (const char* text : bad) {
    try {
      shell::ParseInputScript(std::string("\n") + text);
      ADD_FAILURE() << text;
    } catch (const shell::EInputScriptError& e) {
      EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
