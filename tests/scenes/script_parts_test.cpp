// The field running event scripts: map events and common events start and
// run inside the field's frame, the party waits for them, and pages follow
// teleports and loaded games.
#include "scenes/script_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field_world.h"
#include "gamegfx/gamegfx_fixtures.h"
#include "scenes/game_links.h"
#include "script/event_world.h"
#include "state/system.h"

namespace {

using data::TLcfEventCondition;
using testsupport::Add;
using testsupport::Assign;
using testsupport::EventScript;
using testsupport::TurnOn;

/// switch[id] := off.
testsupport::TEventLine TurnOff(int id) { return {10210, 0, {0, id, 0, 1}}; }

/// The field scene with the scripts of the game: living map events, the
/// foreground interpreter, the common events and the game's links.
struct ScriptFieldWorld : testsupport::FieldSceneWorld {
  // systemGraphic is declared before gameLinks because members are built in declaration order, and
  // gameLinks is constructed from it.
  gamegfx::TLcfSystemGraphic systemGraphic;
  scenes::TGameLinks gameLinks{systemGraphic};
  scenes::TScriptParts scriptParts;

  // The script state is reset before the interpreter and common events are installed on this
  // world's save. The destructor resets it again, so no test inherits another's running scripts.
  ScriptFieldWorld() {
    state::Field().MakeEvent = script::MakeMapEvent;
    state::Field().Links = &gameLinks;
    script::Script() = {};
    script::InstallScripter(*save);
    script::InstallCommonEvents(*save);
    scene.Parts = &scriptParts;
  }
  ~ScriptFieldWorld() { script::Script() = {}; }

  // Creates the event at (x, y) on first use and gives each newly made page layer 1. Later calls
  // for the same event ignore x and y and leave an existing page's layer alone, so Page(1, 1, 5,
  // 5) followed by Page(1, 2) adds page 2 to the event at (5, 5).
  data::TLcfEventPageItem& Page(int event, int page, int x = 0, int y = 0) {
    const bool newEvent = !map.Events().Find(event);
    if (newEvent) AddMapEvent(event, x, y);
    data::TLcfEventPage& pages = map.Events().Find(event)->Pages();
    const bool newPage = newEvent || !pages.Find(page);
    data::TLcfEventPageItem& p = pages.Obtain(page);
    if (newPage) p.Layer = 1;
    return p;
  }
  data::TLcfCommonEventItem& Common(int id, int trigger, data::TLcfEventScriptList script) {
    data::TLcfCommonEventItem& c = database.CommonEvent.Obtain(id);
    c.Trigger = static_cast<uint8_t>(trigger);
    c.Script() = std::move(script);
    return c;
  }
  // Casts the runtime event to the game's event type so tests can read ActivePageId, Locked and
  // CharSetName.
  TLcfgEventItem& item(int id) { return static_cast<TLcfgEventItem&>(runtime().Events().ItemById(id)); }
  TLcfgSystem& system() { return save->System; }
  /// One field frame with a direction held (numeric-pad layout, 0 none).
  void FieldFrame(int direction = 0) {
    input.Direction = direction;
    scene.Update();
  }
};

// Page 1's script turns switch 1 on, and page 2, guarded by that switch, is active right after the
// run. Page 2 sets no trigger, and the second frame shows that its script does not run: variable 2
// stays 7 instead of 99.
TEST(FieldScripts, AnAutorunEventGuardedByASwitchRunsOnceInTheFrameItStarts) {
  ScriptFieldWorld w;
  w.Page(1, 1, 5, 5).Trigger = 3;
  w.Page(1, 1).Script() = EventScript({TurnOn(1), Assign(2, 7)});
  auto& after = w.Page(1, 2);
  after.Condition().Flags = TLcfEventCondition::kSwitchA;
  after.Condition().SwitchA = 1;
  after.Script() = EventScript({Assign(2, 99)});
  w.Enter(10, 10);
  w.FieldFrame();
  EXPECT_TRUE(w.system().Switch(1));
  EXPECT_EQ(w.system().Variable(2), 7);
  EXPECT_EQ(w.item(1).ActivePageId(), 2);
  // Once the autorun finishes, the event is unlocked and the foreground interpreter is idle, so
  // nothing holds the party.
  EXPECT_FALSE(w.item(1).Locked);
  EXPECT_FALSE(script::Foreground().IsRunning());
  w.FieldFrame();
  EXPECT_EQ(w.system().Variable(2), 7);
}

// The common event with trigger 4 adds 1 to variable 1 on every frame. The one with trigger 3 is
// guarded by switch 5, turns that switch off and turns switch 6 on, so it runs a single time.
TEST(FieldScripts, ParallelCommonEventsRunEachFrameAndAReadyAutorunHoldsTheParty) {
  ScriptFieldWorld w;
  w.Common(1, 4, EventScript({Add(1, 1)}));
  auto& autorun = w.Common(2, 3, EventScript({TurnOff(5), TurnOn(6)}));
  autorun.SwitchFlag = 1;
  autorun.SwitchID = 5;
  w.save->ClearAll();
  w.Enter(10, 10);
  // The parallel common event runs once per frame, so three frames leave variable 1 at 3.
  for (int f = 0; f < 3; ++f) w.FieldFrame();
  EXPECT_EQ(w.system().Variable(1), 3);

  w.system().SetSwitch(5, 1);
  EXPECT_TRUE(w.gameLinks.CommonAutorunReady());
  // Direction 6 is right on the numeric pad. The party stays at x 10 while the autorun runs, and
  // the next frame moves it to 11. The parallel event ran in both frames, which takes variable 1
  // from 3 to 5.
  w.FieldFrame(6);
  EXPECT_EQ(w.party().X, 10) << "the party waits for the common event";
  EXPECT_TRUE(w.system().Switch(6));
  EXPECT_FALSE(w.gameLinks.CommonAutorunReady());
  w.FieldFrame(6);
  EXPECT_EQ(w.party().X, 11);
  EXPECT_EQ(w.system().Variable(1), 5);
}

TEST(FieldScripts, TheLinksSayWhetherAForegroundScriptRuns) {
  ScriptFieldWorld w;
  w.Enter(10, 10);
  EXPECT_FALSE(w.gameLinks.ForegroundScriptRunning());
  script::Foreground().Start(0, EventScript({TurnOn(1)}));
  EXPECT_TRUE(w.gameLinks.ForegroundScriptRunning());
  script::Foreground().Clear();
  EXPECT_FALSE(w.gameLinks.ForegroundScriptRunning());
}

// Switch 3 is set without a page refresh, so page 1 is still active. The teleport reevaluates the
// pages and picks page 2. After the switch is cleared, RebindAfterLoad reevaluates them again and
// picks page 1.
TEST(FieldScripts, PagesFollowATeleportAndALoadedGame) {
  ScriptFieldWorld w;
  w.Page(1, 1, 5, 5);
  auto& lit = w.Page(1, 2);
  lit.Condition().Flags = TLcfEventCondition::kSwitchA;
  lit.Condition().SwitchA = 3;
  w.Enter(10, 10);
  w.scene.FadedIn = true;
  w.system().SetSwitch(3, 1);  // as if set by something that does not refresh pages
  EXPECT_EQ(w.item(1).ActivePageId(), 1);
  w.scene.RequestTeleport(1, 12, 12);
  w.scene.PerformTeleport();
  EXPECT_EQ(w.party().X, 12);
  EXPECT_EQ(w.item(1).ActivePageId(), 2);

  w.system().SetSwitch(3, 0);
  w.gameLinks.RebindAfterLoad();
  EXPECT_EQ(w.item(1).ActivePageId(), 1);
}

// The only page needs switch 4, which is off when the party enters, so the event has no active
// page. The party is made inactive so that only the event can change the picture.
TEST(FieldScripts, AMapEventWithoutAPageIsNotDrawn) {
  ScriptFieldWorld w;
  const gfx::TLumenBitmap chars = gfxtest::CharSetBitmap();
  const std::vector<uint8_t> bytes = gfx::EncodeBmp(chars);
  testsupport::WriteFile(w.game.path() / "CharSet" / "Chars.bmp", std::string(bytes.begin(), bytes.end()));
  auto& page = w.Page(1, 1, 5, 5);
  page.SpriteName = "Chars";
  page.Condition().Flags = TLcfEventCondition::kSwitchA;
  page.Condition().SwitchA = 4;
  w.Enter(10, 10);
  w.party().Active = 0;
  auto picture = [&] {
    w.scene.Draw();
    // Copies the whole 320 × 240 board after drawing, so two pictures can be compared pixel by
    // pixel.
    return std::vector<uint16_t>(w.draw.Board.Pixels(), w.draw.Board.Pixels() + 320 * 240);
  };
  const std::vector<uint16_t> empty = picture();
  // A sprite name written straight onto the runtime event still draws nothing while no page is
  // active. After switch 4 is on and the pages are refreshed, the sprite appears.
  w.item(1).CharSetName = "Chars";  // even with a sprite left over
  EXPECT_EQ(picture(), empty);
  w.system().SetSwitch(4, 1);
  w.runtime().Events().RefreshAllPages();
  EXPECT_NE(picture(), empty);
}

}  // namespace
