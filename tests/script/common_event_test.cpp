// Common events: one state per common event of the database, parallel
// processes that run while their switch is on, autoruns that are ready to
// start, and what a saved game keeps of them.
#include <gtest/gtest.h>

#include "data/error_message.h"
#include "script/event_world.h"
#include "state/system.h"

namespace {

using testsupport::Add;
using testsupport::EventScript;
using testsupport::EventWorld;

// Fetches or creates the database entry for the id through Obtain, then overwrites its trigger and
// script; the returned reference lets a test set the switch condition before ClearAll builds the
// states. The triggers used here are 3 for autorun, 4 for parallel and 5 for called only.
data::TLcfCommonEventItem& Common(EventWorld& w, int id, int trigger, data::TLcfEventScriptList script) {
  data::TLcfCommonEventItem& c = w.database.CommonEvent.Obtain(id);
  c.Trigger = static_cast<uint8_t>(trigger);
  c.Script() = std::move(script);
  return c;
}

// Every test reads the common event states through this global accessor, so they reflect the
// database as it stood at the last ClearAll or load.
TLcfgCommonEvent& States() { return *script::CommonEvents(); }

TEST(CommonEvents, ThereIsOneStatePerCommonEventOfTheDatabase) {
  EventWorld w;
  Common(w, 1, 5, EventScript({}));
  Common(w, 2, 5, EventScript({}));
  Common(w, 4, 5, EventScript({}));
  w.save->ClearAll();
  ASSERT_EQ(States().Count(), 3);
  // States are indexed by position, not by id: ids 1, 2 and 4 give indexes 0 to 2, and index 2
  // holds id 4.
  EXPECT_EQ(States().ItemAt(2).ID, 4);
  try {
    // Index 3 is one past the end and must throw the lookup error with the database's message
    // rather than return a state.
    States().ItemAt(3);
    FAIL();
  } catch (const data::ELookupError& e) {
    EXPECT_STREQ(e.what(), "無効なコモンイベントが指定されました。");
  }
}

TEST(CommonEvents, AParallelCommonEventRunsEachFrameWhileItsSwitchIsOn) {
  EventWorld w;
  auto& c = Common(w, 1, 4, EventScript({Add(1, 1)}));
  // SwitchFlag turns the switch condition on, and SwitchID 2 is the switch it checks.
  c.SwitchFlag = 1;
  c.SwitchID = 2;
  w.save->ClearAll();
  // While switch 2 is off, three frames neither start the script nor run it.
  for (int f = 0; f < 3; ++f) States().UpdateAll();
  EXPECT_EQ(w.system().Variable(1), 0);
  EXPECT_FALSE(States().ItemAt(0).ParallelScript.IsRunning());

  w.system().SetSwitch(2, 1);
  // Each frame runs the one-line script to its end, so three frames add 1 three times.
  for (int f = 0; f < 3; ++f) States().UpdateAll();
  EXPECT_EQ(w.system().Variable(1), 3) << "the script ends and starts over in the next frame";

  w.system().SetSwitch(2, 0);
  // Turning the switch off stops further runs from the very next update.
  States().UpdateAll();
  EXPECT_EQ(w.system().Variable(1), 3);
}

TEST(CommonEvents, RecheckPreparesTheScriptWithoutRunningIt) {
  EventWorld w;
  Common(w, 1, 4, EventScript({Add(1, 1)}));
  w.save->ClearAll();
  // RecheckAll starts the parallel script of an event without a switch condition but executes none
  // of its lines.
  States().RecheckAll();
  EXPECT_TRUE(States().ItemAt(0).ParallelScript.IsRunning());
  EXPECT_EQ(w.system().Variable(1), 0);
}

TEST(CommonEvents, AnAutorunIsReadyOnlyWithItsSwitchOnAndSomethingToRun) {
  struct Case {
    const char* what;
    int trigger;
    bool switchCondition, switchOn, lines;
    bool ready;
  } cases[] = {
      {"autorun", 3, false, false, true, true},    {"autorun with its end line only", 3, false, false, false, false},
      {"switch off", 3, true, false, true, false}, {"switch on", 3, true, true, true, true},
      {"parallel", 4, false, false, true, false},  {"called only", 5, false, false, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EventWorld w;
    // An empty EventScript still holds its end line, which on its own does not count as something
    // to run.
    auto& c = Common(w, 1, k.trigger, k.lines ? EventScript({Add(1, 1)}) : EventScript({}));
    c.SwitchFlag = k.switchCondition;
    c.SwitchID = 7;
    w.save->ClearAll();
    w.system().SetSwitch(7, k.switchOn);
    EXPECT_EQ(States().ItemAt(0).AutorunReady(), k.ready);
    // With a single common event, the check over all states must agree with that one state.
    EXPECT_EQ(States().AnyAutorunReady(), k.ready);
  }
}

TEST(CommonEvents, ASaveKeepsParallelScriptsOnlyWhileTheDatabaseIsUnchanged) {
  EventWorld w;
  Common(w, 1, 4, EventScript({Add(1, 1), Add(2, 1)}));
  Common(w, 2, 5, EventScript({}));
  w.save->ClearAll();
  w.Enter(3, 3);
  States().UpdateAll();
  TLcfgRegularScripter& running = States().ItemAt(0).ParallelScript;
  ASSERT_TRUE(running.IsRunning());
  // The script waits in its middle.
  const int position = running.TopFrame().Position = 1;
  const int wait = running.WaitFrames = 17;
  const std::vector<uint8_t> bytes = w.save->SaveToBytes();

  // A common event added with the same save counter still gets its state.
  Common(w, 3, 5, EventScript({}));
  w.save->LoadFromBytes(bytes.data(), bytes.size());
  // The states follow the current database, so the event added after saving still gets a third
  // state while state 0 gets its saved script back.
  ASSERT_EQ(States().Count(), 3);
  ASSERT_TRUE(States().ItemAt(0).ParallelScript.IsRunning());
  EXPECT_EQ(States().ItemAt(0).ParallelScript.TopFrame().Position, position);
  EXPECT_EQ(States().ItemAt(0).ParallelScript.WaitFrames, wait);

  // The author saved the database again since.
  ++w.database.System.SaveCount;
  w.save->LoadFromBytes(bytes.data(), bytes.size());
  ASSERT_EQ(States().Count(), 3);
  // A changed SaveCount makes the load discard the saved parallel script, though the states are
  // still rebuilt.
  EXPECT_FALSE(States().ItemAt(0).ParallelScript.IsRunning());
}

}  // namespace
