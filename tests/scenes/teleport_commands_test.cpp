// The teleport commands carried out by the field: the foreground script's
// teleport happens inside the command and leaves its frames without an
// owner once the party is on another map; a parallel script's teleport
// waits for the field; refused targets keep the party where it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/error_message.h"
#include "field_world.h"
#include "gamegfx/gamegfx_fixtures.h"
#include "scenes/game_links.h"
#include "scenes/script_links.h"
#include "scenes/script_parts.h"
#include "script/event_world.h"
#include "script/script_links_log.h"
#include "state/system.h"

namespace {

using testsupport::Assign;
using testsupport::EventScript;
using testsupport::TEventLine;

TEventLine Teleport(int map, int x, int y) { return {10810, 0, {map, x, y}}; }
/// variable[v], [v + 1], [v + 2] := the party's map, x, y.
TEventLine StoreLocation(int v) { return {10820, 0, {v, v + 1, v + 2}}; }
/// The party flashes for a second, and the script waits for it.
TEventLine FlashAndWait() { return {11320, 0, {10001, 31, 31, 31, 31, 10, 1}}; }

/// The interpreter's teleports go to the field scene as in the game.
class TTeleportLinks : public testsupport::TScriptLinksLog {
 public:
  void RequestTeleport(int map, int x, int y) override { scenes::RequestFieldTeleport(map, x, y); }
  void PerformTeleport() override { scenes::PerformFieldTeleport(); }
  int PendingTeleportMap() const override { return scenes::PendingFieldTeleportMap(); }
};

/// The field with the game's scripts and links, map 1 (20 × 15, events
/// 1 and 2) and map 2 (12 × 10, events 1 at (7, 7) and 5 at (2, 2)).
struct TeleportWorld : testsupport::FieldSceneWorld {
  gamegfx::TLcfSystemGraphic systemGraphic;
  scenes::TGameLinks gameLinks{systemGraphic};
  TTeleportLinks teleportLinks;
  scenes::TScriptParts scriptParts;
  std::vector<std::string> warnings;

  TeleportWorld() {
    state::Field().MakeEvent = script::MakeMapEvent;
    state::Field().Links = &gameLinks;
    script::Script() = {};
    script::Script().Links = &teleportLinks;
    script::InstallScripter(*save);
    script::InstallCommonEvents(*save);
    scene.Parts = &scriptParts;
    state::State().Warning = [this](const std::string& line) { warnings.push_back(line); };

    data::TLcfMap second;
    second.SetSize(12, 10);
    second.Lower().Fill();
    for (auto& c : second.Lower().Cells()) c = testsupport::kGrass;
    for (auto& c : second.Upper().Cells()) c = testsupport::kBlank;
    for (auto [id, x, y] : {std::tuple{1, 7, 7}, std::tuple{5, 2, 2}}) {
      auto& e = second.Events().Obtain(id);
      e.X = x;
      e.Y = y;
      e.Pages().Obtain(1).Layer = 1;
    }
    second.SaveToFile((game.path() / "Map0002.lmu").string());
    tree.Obtain(2).ParentID = 0;
  }
  ~TeleportWorld() { script::Script() = {}; }

  data::TLcfEventPageItem& Page(int event, int x, int y) {
    AddMapEvent(event, x, y);
    data::TLcfEventPageItem& p = map.Events().Find(event)->Pages().Obtain(1);
    p.Layer = 1;
    return p;
  }
  TLcfgMapEvent& event(int id) { return runtime().Events().ItemById(id); }
  /// The foreground runs the script as event `owner`'s within one field frame.
  void RunAs(int owner, const data::TLcfEventScriptList& script) {
    script::Foreground().Start(owner, script);
    scene.Update();
  }
  const TLcfgScriptData& frame() { return script::Foreground().TopFrame(); }
  int var(int id) { return save->System.Variable(id); }
};

TEST(TeleportCommands, TheForegroundTeleportKeepsItsOwnerOnTheMapAndDropsItOnAnother) {
  TeleportWorld w;
  w.Page(1, 3, 3);
  w.Page(2, 6, 6);
  w.Enter(5, 5);
  w.party().Facing = w.party().MoveDirection = DirRight;

  w.RunAs(1, EventScript({Teleport(1, 8, 3), FlashAndWait()}));
  EXPECT_EQ(w.party().MapId, 1);
  EXPECT_EQ(w.party().X, 8);
  EXPECT_EQ(w.party().Y, 3);
  EXPECT_EQ(w.party().Facing, DirRight);
  EXPECT_EQ(w.frame().EventId, 1) << "the same map: the script's event is still there";

  w.event(1).PlaceAt(0, 10, 10);
  w.RunAs(1, EventScript({Teleport(2, 4, 6), FlashAndWait()}));
  EXPECT_EQ(w.party().MapId, 2);
  EXPECT_EQ(w.party().X, 4);
  EXPECT_EQ(w.party().Y, 6);
  EXPECT_EQ(w.party().Facing, DirRight);
  EXPECT_EQ(w.frame().EventId, 0) << "event 1 of map 2 is another event";
  // The events are map 2's, fresh from its file.
  ASSERT_EQ(w.runtime().Events().Count(), 2);
  EXPECT_EQ(w.event(1).X, 7);
  EXPECT_EQ(w.event(1).Y, 7);
  EXPECT_NE(w.runtime().Events().Find(5), nullptr);
  EXPECT_EQ(w.runtime().Events().Find(2), nullptr);
}

TEST(TeleportCommands, AParallelScriptsTeleportWaitsForTheFieldAndItsLaterLinesRunFirst) {
  TeleportWorld w;
  auto& parallel = w.Page(2, 6, 6);
  parallel.Trigger = 4;
  parallel.Script() = EventScript({Teleport(2, 4, 6), StoreLocation(7), Assign(5, 1)});
  w.Enter(5, 5);
  w.scene.Update();
  EXPECT_EQ(w.var(7), 1) << "the party was still on map 1 when the next line ran";
  EXPECT_EQ(w.var(8), 5);
  EXPECT_EQ(w.var(5), 1);
  // The field carried it out in the same frame, after the event's script
  // had finished its run (the event, and its interpreter, are gone now).
  EXPECT_EQ(w.party().MapId, 2);
  EXPECT_EQ(w.party().X, 4);
  EXPECT_EQ(w.runtime().Events().Find(2), nullptr);
  EXPECT_FALSE(w.scene.TeleportPending);
  w.scene.Update();
  EXPECT_EQ(w.party().MapId, 2);
}

TEST(TeleportCommands, AVehicleRiddenByThePartyMovesToAnotherMapByTeleport) {
  TeleportWorld w;
  auto& parallel = w.Page(2, 6, 6);
  parallel.Trigger = 4;
  parallel.Script() = EventScript({{10850, 0, {0, 0, 2, 3, 4}}, StoreLocation(7)});
  w.Enter(5, 5);
  w.vehicle(1).PlaceAt(1, 5, 5);
  w.party().Vehicle = 1;
  w.party().Aboard = 1;
  w.scene.Update();
  EXPECT_EQ(w.var(7), 1);
  EXPECT_EQ(w.party().MapId, 2);
  EXPECT_EQ(w.party().X, 3);
  EXPECT_EQ(w.vehicle(1).MapId, 2);
  EXPECT_EQ(w.vehicle(1).Y, 4);
}

TEST(TeleportCommands, ATargetOutsideItsMapKeepsThePartyAndAMissingMapRaisesItsMessage) {
  TeleportWorld w;
  w.Page(1, 3, 3);
  w.Enter(5, 5);
  w.RunAs(1, EventScript({Teleport(2, 12, 0), StoreLocation(7), FlashAndWait()}));
  EXPECT_EQ(w.var(7), 1);
  EXPECT_EQ(w.party().X, 5);
  EXPECT_EQ(w.frame().EventId, 1);
  ASSERT_EQ(w.warnings.size(), 1u);
  EXPECT_NE(w.warnings[0].find("outside map 2"), std::string::npos) << w.warnings[0];

  script::Foreground().Start(1, EventScript({Teleport(9, 1, 1)}));
  try {
    w.scene.Update();
    ADD_FAILURE() << "map 9 is not in the map tree";
  } catch (const data::ELookupError& e) {
    EXPECT_STREQ(e.what(), data::msg::InvalidMap);
  }
  EXPECT_EQ(w.party().MapId, 1);
}

TEST(TeleportCommands, TheGameAnswersFromTheTeleportList) {
  TeleportWorld w;
  w.Enter(5, 5);
  EXPECT_EQ(w.gameLinks.TeleportChoices(), 1) << "the escape point alone";
  EXPECT_FALSE(w.gameLinks.EscapePointSet());
  w.RunAs(0, EventScript({{11810, 0, {0, 2, 1, 1, 0, 0}}, {11830, 0, {1, 5, 5, 0, 0}}}));
  EXPECT_EQ(w.gameLinks.TeleportChoices(), 2);
  EXPECT_TRUE(w.gameLinks.EscapePointSet());
}

}  // namespace
