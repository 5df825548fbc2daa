// The field world of the state tests with the living map events installed:
// a test writes map-file events and their pages, enters the map and watches
// the event states choose pages, move and start. The foreground interpreter
// and the common event states are the save data's, as in the game.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "data/event.h"
#include "script/common_event.h"
#include "script/globals.h"
#include "script/map_event.h"
#include "state/field_world.h"

namespace testsupport {

/// Script lines for event tests: code, indentation, operands.
struct TEventLine {
  int Code = 0;
  int Indent = 0;
  std::vector<int32_t> Params;
};

/// The lines, then the end-of-script line.
inline data::TLcfEventScriptList EventScript(std::initializer_list<TEventLine> lines) {
  data::TLcfEventScriptList script;
  for (const TEventLine& l : lines) script.Add({l.Code, l.Indent, "", l.Params});
  script.Add({0, 0, "", {}});
  return script;
}
/// switch[id] := on.
inline TEventLine TurnOn(int id) { return {10210, 0, {0, id, 0, 0}}; }
/// variable[id] := value.
inline TEventLine Assign(int id, int value) { return {10220, 0, {0, id, 0, 0, 0, value}}; }
/// variable[id] += value.
inline TEventLine Add(int id, int value) { return {10220, 0, {0, id, 0, 1, 0, value}}; }

struct EventWorld : FieldWorld {
  EventWorld() {
    state::Field().MakeEvent = script::MakeMapEvent;
    script::Script() = {};
    script::InstallScripter(*save);
    script::InstallCommonEvents(*save);
  }
  ~EventWorld() { script::Script() = {}; }

  /// A page of map event `event` (the event is made at (x, y) when new); a
  /// new page stands on the party's layer.
  data::TLcfEventPageItem& Page(int event, int page, int x = 0, int y = 0) {
    const bool newEvent = !map.Events().Find(event);
    if (newEvent) AddMapEvent(event, x, y);
    data::TLcfEventPage& pages = map.Events().Find(event)->Pages();
    const bool newPage = newEvent || !pages.Find(page);
    data::TLcfEventPageItem& p = pages.Obtain(page);
    if (newPage) p.Layer = 1;
    return p;
  }
  /// The party's members, inventory and timer.
  TLcfgPartyInfo& info() { return save->PartyInfo; }
  TLcfgEventItem& item(int id) { return static_cast<TLcfgEventItem&>(runtime().Events().ItemById(id)); }
  TLcfgScripter& foreground() { return script::Foreground(); }
};

}  // namespace testsupport
