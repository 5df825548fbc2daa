// Rules every command of the table follows.
#include "script/dispatcher.h"

#include <gtest/gtest.h>

#include <set>

#include "script_world.h"

using namespace testsupport;

namespace {

TEST(CommandTable, EveryCodeHasAHandlerExactlyWhenItsFamilyIsInstalled) {
  const script::TDispatcher& d = script::Dispatcher();
  int previous = -1;
  // Walks the table in order: codes must rise strictly and stay below kCodeLimit, and FindCommand
  // must return the very entry, not a copy.
  for (const script::TCommandInfo& c : script::CommandTable()) {
    EXPECT_GT(c.Code, previous) << "ascending and unique";
    previous = c.Code;
    EXPECT_LT(c.Code, script::TDispatcher::kCodeLimit);
    EXPECT_EQ(script::FindCommand(c.Code), &c);
    // Continuation lines are consumed by the line before them and so never get a handler; every
    // other code has one exactly when its family is installed.
    if (c.Family == script::TFamily::Continuation) {
      EXPECT_EQ(d.Handler(c.Code), nullptr) << c.Name << ": consumed by the line before it";
    } else if (d.Installed(c.Family)) {
      EXPECT_NE(d.Handler(c.Code), nullptr) << c.Name << " (" << c.Code << ") has no handler";
    } else {
      EXPECT_EQ(d.Handler(c.Code), nullptr) << c.Name << ": its family is not installed";
    }
  }
  // The reverse check: no handler exists for a code the table lacks.
  for (int code = 0; code < script::TDispatcher::kCodeLimit; ++code)
    if (d.Handler(code)) {
      EXPECT_NE(script::FindCommand(code), nullptr) << code;
    }
  // Lookups just outside 0 to kCodeLimit must return null instead of indexing out of range.
  EXPECT_EQ(d.Handler(-1), nullptr);
  EXPECT_EQ(d.Handler(script::TDispatcher::kCodeLimit), nullptr);
}

TEST(CommandTable, WindowWaitsAreTheDocumentedOnes) {
  const std::set<int> message = {10110, 10120, 10130, 10140, 10150};
  const std::set<int> shut = {10710, 10720, 10740, 10810, 10830, 11010, 11020, 11110,
                              11120, 11130, 11560, 11910, 11950, 12420, 12510};
  for (const script::TCommandInfo& c : script::CommandTable()) {
    // Message commands wait for the message window, the listed scene commands for a shut window,
    // the rest for nothing; the table and the dispatcher must agree on each code.
    const auto expected = message.count(c.Code) ? script::TWindowWait::Message
                          : shut.count(c.Code)  ? script::TWindowWait::Closed
                                                : script::TWindowWait::None;
    EXPECT_EQ(c.Wait, expected) << c.Code;
    EXPECT_EQ(script::Dispatcher().Wait(c.Code), expected) << c.Code;
  }
}

TEST(CommandTable, RegisteringTwiceOrOutsideTheTableIsRefused) {
  // A fresh dispatcher leaves the global one untouched; Register throws logic_error for a second
  // handler on one code, for a code not in the table such as 10211, and for a negative code.
  script::TDispatcher d;
  auto handler = [](TLcfgBaseScripter&, TLcfgScriptData&, const data::TLcfEventScriptLine&) {};
  d.Register(10210, handler);
  EXPECT_THROW(d.Register(10210, handler), std::logic_error);
  EXPECT_THROW(d.Register(10211, handler), std::logic_error);
  EXPECT_THROW(d.Register(-5, handler), std::logic_error);
}

TEST(CommandTable, CommandsOfFamiliesNotInstalledAndUnknownCodesDoNothing) {
  ScriptWorld w;
  std::vector<int32_t> ops(12, 1);
  data::TLcfEventScriptList script;
  for (const script::TCommandInfo& c : script::CommandTable())
    if (!script::Dispatcher().Handler(c.Code) && c.Code != 0) script.Add({c.Code, 0, "x", ops});
  // Unknown codes, negative ones and the largest int included, must be skipped like the rest.
  for (int code : {1, 9999, 23311, 30000, -7, 2147483647}) script.Add({code, 0, "", ops});
  script.Add({10220, 0, "", {0, 1, 0, 0, 0, 5}});
  script.Add({0, 0, "", {}});
  w.Run(script);
  // Reaching the assignment shows nothing before it stopped the script or threw, and the final
  // code 0 line ends the script.
  EXPECT_EQ(w.var(1), 5);
  EXPECT_FALSE(w.foreground->IsRunning());
}

}  // namespace
