// Teleports, placing and moving map characters, vehicles, the map's look
// for the rest of the visit, and the teleport and escape destinations.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "script/command_util.h"
#include "script/dispatcher.h"
#include "script/globals.h"
#include "script/scripter.h"
#include "state/party.h"
#include "state/teleport.h"

namespace script {

namespace {

using data::TLcfEventScriptLine;

/// Operand `value` literally when operand `selector` is 0, else through the
/// variable it names.
int32_t LiteralOrVariable(const TLcfEventScriptLine& line, int selector, int value) {
  // Used for map and coordinate operands that share one selector operand.
  return line.Param(selector) == 0 ? line.Param(value) : Variable(line.Param(value));
}

/// Positions from scripts saturate at the bounds a character keeps.
int32_t Clamped(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(std::clamp(v, lo, hi)); }

/// Moves the party to (map, x, y) through the field. A parallel interpreter
/// (or the battle's) only hands the target over: carrying it out here would
/// rebuild the map events, and with them the interpreter that is running.
/// The foreground interpreter has it carried out at once; once the party is
/// on another map no frame refers to an event any more.
void Teleport(TLcfgBaseScripter& scripter, int map, int x, int y) {
  // The target is always requested; only the foreground scripter (a TLcfgScripter) goes on to
  // perform it.
  TScriptLinks& links = Links();
  links.RequestTeleport(map, x, y);
  if (!dynamic_cast<TLcfgScripter*>(&scripter)) return;
  const TLcfgParty* party = state::Party();
  // The map before the teleport is recorded to tell whether the party left it.
  const int before = party ? party->MapId : 0;
  links.PerformTeleport();
  const int pending = links.PendingTeleportMap();
  // Leaving counts either an actual map change or a teleport still pending to another map: before
  // 3, after 3 but pending 5 counts as left.
  const bool left = (party && party->MapId != before) || (pending != 0 && pending != before);
  if (!left) return;
  // Every frame drops its event ID, so erase and self-call commands no longer reach events of the
  // map left behind.
  for (int i = 0; i < scripter.Frames.Count(); ++i) scripter.Frames.Items(i)->EventId = 0;
}

/// Moves the party on its own map; a place outside the map is refused with
/// a warning, as a teleport's is.
void MovePartyHere(TLcfgParty& party, int x, int y) {
  // ResolveTeleportTarget works on a copy of the map ID. When it refuses the place, the party
  // stays where it is; otherwise the party is placed on its own map at x, y.
  int map = party.MapId;
  if (state::ResolveTeleportTarget(map, x, y)) party.PlaceAt(party.MapId, x, y);
}

/// Places a character on the map the party is on: map events keep map 0,
/// the party and the vehicles take the party's map.
void PlaceOnMap(TLcfgCharacter& c, int x, int y) {
  // The party goes through MovePartyHere's check. Any other character is placed directly: map
  // events on map 0, vehicles on the party's map, or on map 0 when there is no party.
  TLcfgParty* party = state::Party();
  if (party && &c == party)
    MovePartyHere(*party, x, y);
  else
    c.PlaceAt(c.IsMapEvent() || !party ? 0 : party->MapId, x, y);
}

/// 10650
void ChangeVehicleSprite(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int vehicle = line.Param(0);
  // Vehicles 0 to 2 map to IDs 1 to 3 and others are ignored; the sprite index is clamped to 0..7.
  if (vehicle < 0 || vehicle > 2) return;
  if (TLcfgShip* ship = state::Vehicle(vehicle + 1))
    ship->SetVehicleGraphic(line.Text, std::clamp(line.Param(1), 0, 7));
}

/// 10810
void TeleportCommand(TLcfgBaseScripter& scripter, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // Map and coordinates are literals from operands 0 to 2.
  Teleport(scripter, line.Param(0), line.Param(1), line.Param(2));
}

/// 10820
void StorePartyLocation(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const TLcfgParty* party = state::Party();
  if (!party) return;
  TLcfgSystem& system = state::GameSystem();
  // Writes map ID, x and y into the variables named by operands 0, 1 and 2, which 10830 reads
  // back.
  system.SetVariable(line.Param(0), party->MapId);
  system.SetVariable(line.Param(1), party->X);
  system.SetVariable(line.Param(2), party->Y);
  RefreshMapPages();
}

/// 10830
void TeleportToStored(TLcfgBaseScripter& scripter, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // Reads the three variables that 10820 fills.
  Teleport(scripter, Variable(line.Param(0)), Variable(line.Param(1)), Variable(line.Param(2)));
}

/// 10840
void BoardOrLeave(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine&) {
  if (TLcfgParty* party = state::Party()) party->BoardOrLeave();
}

/// 10850
void SetVehicleLocation(TLcfgBaseScripter& scripter, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const int vehicle = line.Param(0);
  if (vehicle < 0 || vehicle > 2) return;
  // Operand 1 selects literal or variable for all three of map, x and y.
  const int map = LiteralOrVariable(line, 1, 2);
  const int x = LiteralOrVariable(line, 1, 3), y = LiteralOrVariable(line, 1, 4);
  TLcfgParty* party = state::Party();
  // The party stores the ID, so vehicle operand 0 matches Vehicle 1.
  if (party && party->Vehicle == vehicle + 1) {
    // The party rides it: the party moves, and the vehicle with it. To
    // another map that is a teleport, with the teleport's rules.
    if (map == party->MapId)
      MovePartyHere(*party, x, y);
    else
      Teleport(scripter, map, x, y);
    return;
  }
  // A vehicle the party is not riding is placed directly, on any map.
  if (TLcfgShip* ship = state::Vehicle(vehicle + 1)) ship->PlaceAt(map, x, y);
}

/// 10860
void SetEventLocation(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgCharacter& c = scripter.ResolveCharacter(line.Param(0), frame);
  // Operand 1 selects literal or variable coordinates in operands 2 and 3.
  PlaceOnMap(c, LiteralOrVariable(line, 1, 2), LiteralOrVariable(line, 1, 3));
}

/// 10870
void SwapEventLocations(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgCharacter& a = scripter.ResolveCharacter(line.Param(0), frame);
  TLcfgCharacter& b = scripter.ResolveCharacter(line.Param(1), frame);
  // Both positions are copied first, because placing a changes its X and Y before b is moved. Each
  // character keeps its own map rule through PlaceOnMap.
  const int ax = a.X, ay = a.Y, bx = b.X, by = b.Y;
  PlaceOnMap(a, bx, by);
  PlaceOnMap(b, ax, ay);
}

/// 10910
void GetTerrainId(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const TLcfgMap* map = MapRuntime();
  const int x = LiteralOrVariable(line, 0, 1), y = LiteralOrVariable(line, 0, 2);
  // Without a map the result is 0; the variable is written and pages are refreshed either way.
  state::GameSystem().SetVariable(line.Param(3), map ? map->TerrainAt(x, y) : 0);
  RefreshMapPages();
}

/// 10920
void GetEventId(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const TLcfgMap* map = MapRuntime();
  const int x = LiteralOrVariable(line, 0, 1), y = LiteralOrVariable(line, 0, 2);
  // Works like 10910, but stores the event at the tile instead of its terrain.
  state::GameSystem().SetVariable(line.Param(3), map ? map->EventAt(x, y) : 0);
  RefreshMapPages();
}

/// 11060
void ScrollMap(TLcfgBaseScripter& scripter, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TLcfgParty* party = state::Party();
  if (!party) return;
  const int operation = line.Param(0);
  // Operations 0 and 1 only set CameraFollows and return without waiting. Operation 2 pans and 3
  // returns the camera, and only these two can wait.
  switch (operation) {
    case 0:
    case 1:
      party->CameraFollows = static_cast<uint8_t>(operation);
      return;
    case 2:
      // No map is this wide: the distance is kept to what a view can pan.
      party->PanCamera(line.Param(1), Clamped(line.Param(2), -65535, 65535), line.Param(3));
      break;
    case 3:
      party->ReturnCamera(line.Param(3));
      break;
    default:
      return;
  }
  // With operand 4 set, the scripter waits the pan's remaining frames.
  if (line.Param(4) != 0) scripter.WaitFrames = party->PanFramesLeft();
}

/// 11310
void SetPartyTransparency(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // Operand 0 of 0 hides the party; any other value shows it.
  if (TLcfgParty* party = state::Party()) party->SetHidden(line.Param(0) == 0);
}

/// 11320
void FlashCharacter(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgCharacter& c = scripter.ResolveCharacter(line.Param(0), frame);
  // Colour and strength levels are clamped to 0..31.
  const auto level = [&](int k) { return std::clamp(line.Param(k), 0, 31); };
  // Operand 5 is multiplied by 6 in 64 bits and clamped: 10 gives 60 frames, and a negative value
  // gives 0.
  const int frames = Clamped(int64_t{line.Param(5)} * 6, 0, INT32_MAX);
  c.StartFlash(level(1), level(2), level(3), level(4), frames);
  // A wait lasts at least one frame, even for a zero-length flash.
  if (line.Param(6) != 0) scripter.WaitFrames = std::max(1, frames);
}

/// 11330
void SetMoveRoute(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgCharacter* c = &scripter.ResolveCharacter(line.Param(0), frame);
  TLcfgParty* party = state::Party();
  // A route given to the vehicle the party rides goes to the party instead.
  if (party && party->Vehicle != 0 && c == party->BoardedVehicle()) c = party;
  std::vector<uint8_t> bytes;
  const int count = line.ParamCount();
  if (count > 4) bytes.reserve(static_cast<size_t>(count - 4));
  // Operands from 4 on are route bytes, each cut to its low 8 bits: 0x1FF becomes 0xFF.
  for (int k = 4; k < count; ++k) bytes.push_back(static_cast<uint8_t>(line.Param(k) & 0xFF));
  c->StartForcedRoute(bytes.data(), bytes.size(), line.Param(3) != 0, line.Param(2) != 0, line.Param(1));
}

/// 11340
void WaitForAllMoves(TLcfgBaseScripter& scripter, TLcfgScriptData&, const TLcfEventScriptLine&) {
  // Only raises the scripter's flag; this handler does no waiting itself.
  scripter.WaitingForMoves = 1;
}

/// 11350
void CancelAllMoves(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine&) {
  const TLcfgMap* map = MapRuntime();
  if (!map) return;
  // Every character slot the map reports is told to end its forced route; null slots are skipped.
  for (int i = 0, n = map->CharacterCount(); i < n; ++i)
    if (TLcfgCharacter* c = map->CharacterAt(i)) c->EndForcedRoute();
}

/// 11710
void ChangeChipSet(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (TLcfgMap* map = MapRuntime()) map->SetChipSet(line.Param(0));
}

/// 11720
void ChangePanorama(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TLcfgMap* map = MapRuntime();
  if (!map) return;
  // Loop and auto-scroll settings are applied before the picture is set.
  map->SetPanoramaLoop(line.Param(0) != 0, line.Param(1) != 0);
  map->SetPanoramaAutoScroll(line.Param(2) != 0, line.Param(3), line.Param(4) != 0, line.Param(5));
  map->SetPanorama(line.Text);
}

/// 11740
void ChangeEncounterSteps(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (TLcfgMap* map = MapRuntime()) map->SetEncounterSteps(line.Param(0));
}

/// 11750
void ReplaceTile(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  if (TLcfgMap* map = MapRuntime()) map->SubstituteTile(line.Param(0), line.Param(1), line.Param(2));
}

/// 11810
void SetTeleportDestination(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  TLcfgTeleport* list = state::Teleports();
  if (!list) return;
  // Operand 0 of 0 adds place operand 1 with the rest of its settings, 1 removes it, and other
  // values do nothing.
  switch (line.Param(0)) {
    case 0:
      list->AddPlace(line.Param(1), line.Param(2), line.Param(3), line.Param(4) != 0, line.Param(5));
      break;
    case 1:
      list->RemovePlace(line.Param(1));
      break;
    default:
      break;
  }
}

/// 11820
void AllowTeleport(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // Any nonzero operand allows teleporting; 0 forbids it.
  state::GameSystem().TeleportAllowed = line.Param(0) != 0;
}

/// 11830
void SetEscapeDestination(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // Sets the single escape point from operands 0 to 4; ignored when there is no teleport list.
  if (TLcfgTeleport* list = state::Teleports())
    list->SetEscapePoint(line.Param(0), line.Param(1), line.Param(2), line.Param(3) != 0, line.Param(4));
}

/// 11840
void AllowEscape(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // Any nonzero operand allows escaping; 0 forbids it.
  state::GameSystem().EscapeAllowed = line.Param(0) != 0;
}

}  // namespace

// Binds each command code to its handler; each code appears once here.
void InstallMapCommands(TDispatcher& d) {
  d.Register(10650, ChangeVehicleSprite);
  d.Register(10810, TeleportCommand);
  d.Register(10820, StorePartyLocation);
  d.Register(10830, TeleportToStored);
  d.Register(10840, BoardOrLeave);
  d.Register(10850, SetVehicleLocation);
  d.Register(10860, SetEventLocation);
  d.Register(10870, SwapEventLocations);
  d.Register(10910, GetTerrainId);
  d.Register(10920, GetEventId);
  d.Register(11060, ScrollMap);
  d.Register(11310, SetPartyTransparency);
  d.Register(11320, FlashCharacter);
  d.Register(11330, SetMoveRoute);
  d.Register(11340, WaitForAllMoves);
  d.Register(11350, CancelAllMoves);
  d.Register(11710, ChangeChipSet);
  d.Register(11720, ChangePanorama);
  d.Register(11740, ChangeEncounterSteps);
  d.Register(11750, ReplaceTile);
  d.Register(11810, SetTeleportDestination);
  d.Register(11820, AllowTeleport);
  d.Register(11830, SetEscapeDestination);
  d.Register(11840, AllowEscape);
}

}  // namespace script
