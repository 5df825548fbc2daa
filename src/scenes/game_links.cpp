/*
 * Implements the state layer's callback interfaces by passing each request on to the live field
 * scene, the game state objects, the window globals or the held system graphic. Each method looks
 * its target up at call time. When the target is missing, actions are skipped and queries answer
 * false or 0, so the game state may call any of them before a field scene, party or map exists.
 */
#include "scenes/game_links.h"

#include "scenes/field_scene.h"
#include "scenes/scenes.h"
#include "script/common_event.h"
#include "script/globals.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/picture.h"
#include "state/screen.h"
#include "state/teleport.h"
#include "windows/message_pool.h"
#include "windows/message_window.h"

namespace scenes {

// The target is handed to the field scene and the teleport is performed at once, in that order.
// With no field scene the call is dropped.
void TGameLinks::StartTeleport(int map, int x, int y) {
  TLcfFieldScene* field = Scenes().Field;
  if (!field) return;
  field->RequestTeleport(map, x, y);
  field->PerformTeleport();
}

// Number of teleport destinations, or 0 when there is no teleport list.
int TGameLinks::TeleportChoices() const {
  const TLcfgTeleport* list = state::Teleports();
  return list ? list->Count() : 0;
}

// An escape point counts as set only when its target map is nonzero.
bool TGameLinks::EscapePointSet() const {
  TLcfgTeleport* list = state::Teleports();
  return list && list->EscapePoint().TargetMap != 0;
}

// The tiling and font flags are applied on every call, with any nonzero value meaning on. The
// picture is loaded only for a non-empty name that differs from the current one, so repeating the
// same name never reloads it.
void TGameLinks::SystemGraphicChanged(const std::string& name, int mode, int font) {
  systemGraphic_.SetBackgroundTiled(mode != 0);
  systemGraphic_.SetMincho(font != 0);
  // A game without a system graphic keeps the one it has (none at first).
  if (!name.empty() && name != systemGraphic_.Name()) systemGraphic_.LoadSystemGraphic(name);
}

void TGameLinks::PartyLeaderChanged() {
  if (TLcfgParty* party = state::Party()) party->RefreshGraphic();
}

void TGameLinks::RefreshMapEvents() {
  if (TLcfgMap* map = state::MapState()) map->Events().RefreshAllPages();
}

// False both when there is no party and when the party is not flying.
bool TGameLinks::PartyFlying() const {
  TLcfgParty* party = state::Party();
  return party && party->Flying;
}

bool TGameLinks::ForegroundScriptRunning() const { return script::Foreground().IsRunning(); }

// The line is dropped when no message pool exists.
void TGameLinks::AddMessageLine(const std::string& line) {
  if (windows::TLcfMessagePool* pool = windows::WindowGlobals().MessagePool) pool->Add(line);
}

bool TGameLinks::MessageWindowOpen() const {
  const windows::TLcfMessageWindow* window = windows::WindowGlobals().MessageWindow;
  return window && window->IsOpen();
}

bool TGameLinks::CommonAutorunReady() const {
  const TLcfgCommonEvent* events = script::CommonEvents();
  return events && events->AnyAutorunReady();
}

void TGameLinks::SpriteSheetUsed(const std::string& name) {
  // An empty sheet name is ignored, as is any call made while there is no field scene.
  if (TLcfFieldScene* field = Scenes().Field; field && !name.empty()) field->CharSetGraphic.AcquireCharSet(name);
}

void TGameLinks::MapLoaded() {
  if (TLcfFieldScene* field = Scenes().Field) field->MapLoaded();
}

void TGameLinks::StartBattle(const state::TEncounterBattle& battle) {
  if (TLcfFieldScene* field = Scenes().Field) field->StartBattle(battle);
}

void TGameLinks::CheckGameOver() {
  if (TLcfFieldScene* field = Scenes().Field) field->CheckGameOver();
}

// The chip set id is not passed on, because the field scene's ChipSetChanged takes no argument.
void TGameLinks::ChipSetChanged(int) {
  if (TLcfFieldScene* field = Scenes().Field) field->ChipSetChanged();
}

// One scroll moves the screen effects, the pictures and the panorama by the same dx and dy. Each
// of the three is skipped on its own when it is absent.
void TGameLinks::ViewScrolled(int dx, int dy) {
  if (TLcfgScreen* screen = state::Screen()) screen->Scroll(dx, dy);
  if (TLcfgPicture* pictures = state::Pictures()) pictures->Scroll(dx, dy);
  if (TLcfFieldScene* field = Scenes().Field) field->PanoramaScrolled(dx, dy);
}

void TGameLinks::PanoramaReposition() {
  if (TLcfFieldScene* field = Scenes().Field) field->PanoramaReposition();
}

void TGameLinks::PanoramaChanged() {
  if (TLcfFieldScene* field = Scenes().Field) field->LoadPanorama();
}

void TGameLinks::ScreenFlash(int red, int green, int blue, int strength, int frames) {
  if (TLcfgScreen* screen = state::Screen()) screen->SetFlash(red, green, blue, strength, frames);
}

void TGameLinks::RebindAfterLoad() {
  // Nothing of the panorama is saved: its picture and place come from the map.
  if (TLcfFieldScene* field = Scenes().Field) field->LoadPanorama();
  // The pages follow the loaded switches, variables, items and party.
  RefreshMapEvents();
}

}  // namespace scenes
