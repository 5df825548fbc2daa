// A small world for interpreter tests: the field world of the state tests
// (a map with events, the party, the save data) plus a foreground
// interpreter installed in the save data, links whose answers a test sets,
// map events that run the scripts of their map-file pages, and a way to
// write scripts inline.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/event.h"
#include "script/globals.h"
#include "script/script_links_log.h"
#include "script/scripter.h"
#include "state/field_world.h"

namespace testsupport {

/// A block's end marker: a code no command uses, so it passes doing nothing.
inline constexpr int kEnd = 10;

/// One script line written inline: code, indentation, operands, text.
struct TLine {
  TLine(int code, int indent = 0, std::vector<int32_t> params = {}, std::string text = {})
      : Code(code), Indent(indent), Params(std::move(params)), Text(std::move(text)) {}
  int Code;
  int Indent;
  std::vector<int32_t> Params;
  std::string Text;
};

/// The name of a table case in the test list.
template <class Param>
std::string CaseName(const ::testing::TestParamInfo<Param>& param) {
  return param.param.name;
}

/// The lines, followed by the end-of-script line.
inline data::TLcfEventScriptList MakeScript(std::initializer_list<TLine> lines) {
  data::TLcfEventScriptList script;
  for (const TLine& l : lines) script.Add({l.Code, l.Indent, l.Text, l.Params});
  script.Add({0, 0, "", {}});
  return script;
}

// Lines that many tests use.
/// variable[id] := value.
inline TLine SetVar(int id, int value, int indent = 0) { return {10220, indent, {0, id, 0, 0, 0, value}}; }
/// variable[id] += value.
inline TLine AddVar(int id, int value, int indent = 0) { return {10220, indent, {0, id, 0, 1, 0, value}}; }
/// switch[id] := on.
inline TLine SwitchOn(int id, int indent = 0) { return {10210, indent, {0, id, 0, 0}}; }

/// A map event whose page in force is a page of its map-file event.
class TScriptEvent : public TLcfgMapEvent {
 public:
  explicit TScriptEvent(int id) : TLcfgMapEvent(id) { Through = 0; }
  bool HasPage() const override { return PageFile() != nullptr; }
  int Trigger() const override { return PageFile() ? PageFile()->Trigger : 5; }
  bool Start(bool byKey) override {
    if (!Active || pending || !HasPage()) return false;
    pending = true;
    key = byKey;
    Locked = 1;
    return true;
  }
  bool StartPending() const override { return pending; }
  void ClearStartPending() override { pending = false; }
  bool StartedByKey() const override { return key; }
  int ActivePageId() const override { return PageFile() ? page : 0; }
  const data::TLcfEventScriptList* PageScript() const override { return PageFile() ? &PageFile()->Script() : nullptr; }
  void ScriptEnded() override {
    ++ended;
    Locked = 0;
  }
  void RefreshPage() override { ++refreshes; }

  const data::TLcfEventPageItem* PageFile() const {
    const data::TLcfEventItem* e = MapEvent();
    return e ? e->Pages().Find(page) : nullptr;
  }

  int page = 1;
  bool pending = false, key = false;
  int ended = 0, refreshes = 0;
};

struct ScriptWorld : FieldWorld {
  TScriptLinksLog scriptLinks;
  TLcfgScripter* foreground = nullptr;

  /// The field world with map events 1-3 at (2, 2), (4, 2), (6, 2), each
  /// with an empty page 1; the party at (5, 5).
  ScriptWorld() {
    script::Script() = {};
    script::Script().Links = &scriptLinks;
    state::Field().MakeEvent = [](int id) { return std::make_unique<TScriptEvent>(id); };
    foreground = &script::InstallScripter(*save);
    for (int id = 1; id <= 3; ++id) {
      AddMapEvent(id, 2 * id, 2);
      SetPage(id, 1, {});
    }
    Enter(5, 5);
  }
  ~ScriptWorld() { script::Script() = {}; }

  /// Gives a map-file event's page a script (the map file is saved again
  /// only by Enter).
  data::TLcfEventPageItem& SetPage(int eventId, int pageId, std::initializer_list<TLine> lines) {
    auto& page = map.Events().Obtain(eventId).Pages().Obtain(pageId);
    page.Script().Assign(MakeScript(lines));
    return page;
  }
  data::TLcfCommonEventItem& SetCommon(int id, int trigger, std::initializer_list<TLine> lines) {
    auto& common = database.CommonEvent.Obtain(id);
    common.Trigger = static_cast<uint8_t>(trigger);
    common.Script().Assign(MakeScript(lines));
    return common;
  }
  TScriptEvent& scriptEvent(int id) { return static_cast<TScriptEvent&>(runtime().Events().ItemById(id)); }

  /// Starts the script in the foreground interpreter and runs one frame.
  void Run(const data::TLcfEventScriptList& script, int eventId = 0) {
    foreground->Start(eventId, script);
    foreground->UpdateForeground();
  }
  void Run(std::initializer_list<TLine> lines) { Run(MakeScript(lines)); }

  int var(int id) { return system().Variable(id); }
  bool sw(int id) { return system().Switch(id) != 0; }
};

}  // namespace testsupport
