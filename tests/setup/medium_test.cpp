// Which medium folder the installer takes: the one named, the current one when it holds
// Setup.ini, else (windowed, as started from the desktop's menu) one the user chooses.
#include <gtest/gtest.h>

#include "setup/setup_main.h"
#include "setup/setup_texts.h"
#include "setup_world.h"

namespace {

using namespace setuptest;

TEST(SetupMedium, AskedForOnlyWhenNoneIsNamedNorInTheCurrentFolder) {
  TSetupWorld w;
  w.WriteIni("Quest", kSjisTitle, 0);
  const std::string home = w.places.homeFolder, empty = w.root.str() + "empty/";
  fs::create_directories(empty);
  // The scripted UI logs a rejected folder as "error " followed by the missing-Setup.ini text,
  // between two "medium?" questions.
  const std::string noIni = std::string("error ") + setup::texts::kNoSetupIni;
  struct Case {
    const char* what;
    std::string named, current;
    bool ask;
    std::vector<std::string> answers;
    std::string expected;
    std::vector<std::string> log;
  };
  // Fields are: description, named folder, current folder, whether asking is allowed, scripted
  // answers, expected result and expected log. A named folder is returned unchecked even when
  // empty, and headless runs fall back to the current folder. A chosen folder gains its trailing
  // slash. Running out of answers counts as cancelling and returns an empty string.
  const Case cases[] = {
      {"named", empty, home, true, {}, empty, {}},
      {"current folder holds Setup.ini", "", w.medium, true, {}, w.medium, {}},
      {"headless", "", home, false, {}, home, {}},
      {"chosen", "", home, true, {w.medium}, w.medium, {"medium?"}},
      {"chosen without a slash", "", home, true, {w.medium.substr(0, w.medium.size() - 1)}, w.medium, {"medium?"}},
      {"first choice holds no Setup.ini", "", home, true, {empty, w.medium}, w.medium, {"medium?", noIni, "medium?"}},
      {"cancelled", "", home, true, {}, "", {"medium?"}},
      {"cancelled after a wrong choice", "", home, true, {empty}, "", {"medium?", noIni, "medium?"}},
  };
  for (const Case& c : cases) {
    TScriptedUi ui;
    ui.mediumAnswers = c.answers;
    EXPECT_EQ(setup::ChooseMedium(ui, c.named, c.current, c.ask), c.expected) << c.what;
    EXPECT_EQ(ui.log, c.log) << c.what;
  }
}

}  // namespace
