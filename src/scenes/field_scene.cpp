#include "scenes/field_scene.h"

#include <algorithm>

#include "data/chipset.h"
#include "data/database.h"
#include "gfx/lumen_draw.h"
#include "shell/cadenza.h"
#include "shell/globals.h"
#include "state/character.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/party_info.h"
#include "state/save_data.h"
#include "windows/window.h"

namespace {

constexpr int kStarFlag = 0x10;

gfx::TLumenDraw& Lumen() { return *shell::Shell().LumenDraw; }

/// Truncating division and remainder, as the view's arithmetic is defined.
int Div(int a, int b) { return a / b; }
int Mod(int a, int b) { return a % b; }

}  // namespace

TLcfFieldScene::TLcfFieldScene() = default;

void TLcfFieldScene::Reset() {
  TLcfScene::Reset();
  FadedIn = false;
  TeleportPending = false;
  TeleportMap = TeleportX = TeleportY = 0;
  DrawWhenLagging = false;
}

void TLcfFieldScene::TransitionCentre(int& cx, int& cy) const {
  cx = 160;
  cy = 120;
  if (state::GameSystem().Scene != SceneField) return;
  if (TLcfgParty* party = state::Party()) {
    cx = party->ScreenX();
    cy = party->ScreenY();
  }
}

void TLcfFieldScene::StartBattle(const state::TEncounterBattle& battle) {
  auto& system = state::GameSystem();
  PendingBattle = battle;
  if (system.Transition(1) != 20)
    if (TLcfgParty* party = state::Party()) party->ResetPattern();
  DrawFrame();
  system.MusicBeforeBattle.Assign(system.CurrentMusic);
  CadenzaStopSound();
  system.PlaySystemSound(5);
  system.PlayMusic(system.SystemMusic(2));
  system.FaceSetName.clear();
  system.RefreshFace();
  // A screen that is already black skips the flash.
  if (Lumen().Board.Brightness() != 0) EncounterFlash();
  EraseScreen(static_cast<uint8_t>(system.Transition(3)));
  system.Scene = SceneBattle;
}

void TLcfFieldScene::RequestTeleport(int map, int x, int y) {
  TeleportPending = true;
  TeleportMap = map;
  TeleportX = x;
  TeleportY = y;
}

void TLcfFieldScene::MapLoaded() {
  CharSetGraphic.ClearCache();
  ChipSetChanged();
}

void TLcfFieldScene::ChipSetChanged() {
  TLcfgMap* map = state::MapState();
  const data::TLcfChipSetItem* chipset = map ? map->ChipSet() : nullptr;
  if (!chipset) {
    ChipSetGraphic.SetChipSet(nullptr);
    return;
  }
  chipSetSettings_.PictureName = chipset->PictureName;
  chipSetSettings_.WaterFrames3 = chipset->WaterFrames3 != 0;
  chipSetSettings_.FastAnimation = chipset->FastAnimation != 0;
  ChipSetGraphic.SetChipSet(&chipSetSettings_);
  // On the map, empty parts of the chips let what lies below show through.
  ChipSetGraphic.SetTransparent(true);
}

void TLcfFieldScene::RefreshAfterTeleport() {
  TLcfgMap* map = state::MapState();
  if (!map) return;
  for (int i = 0; i < map->CharacterCount(); ++i)
    if (TLcfgCharacter* c = map->CharacterAt(i)) c->Updated = 0;
  for (int i = 0; i < map->Events().Count(); ++i)
    if (auto* c = dynamic_cast<TLcfgCharacter*>(map->Events().Items(i))) c->Update();
}

void TLcfFieldScene::PerformTeleport() {
  if (!TeleportPending) return;
  TLcfgParty* party = state::Party();
  if (!party) return;
  auto& system = state::GameSystem();
  const bool visible = Lumen().Board.Brightness() > 0;
  if (visible && system.Transition(1) != 20) {
    party->ResetPattern();
    EraseScreen(static_cast<uint8_t>(system.Transition(1)));
  }
  while (TeleportPending) {
    TeleportPending = false;
    party->PlaceAt(TeleportMap, TeleportX, TeleportY);
    if (Lumen().Board.Brightness() == 0) party->ResetPattern();
    RefreshAfterTeleport();
    Lumen().ProcessPending();
  }
  // A screen that was black stays black: an event shows it later.
  if (visible) ShowScreen(static_cast<uint8_t>(system.Transition(2)));
}

void TLcfFieldScene::Update() {
  if (!FadedIn) {
    FadeIn(10);
    FadedIn = true;
  }
  if (TLcfgMap* map = state::MapState()) {
    for (int i = 0; i < map->CharacterCount(); ++i)
      if (TLcfgCharacter* c = map->CharacterAt(i)) c->Updated = 0;
    for (int i = 0; i < map->CharacterCount(); ++i)
      if (TLcfgCharacter* c = map->CharacterAt(i)) c->Update();
  }
  state::PartyInfo().TickTimer();
  PerformTeleport();

  auto& system = state::GameSystem();
  if (system.Scene != SceneField) {
    FadeOut(10);
    FadedIn = false;
  } else if (shell::Shell().TestPlayMode && shell::Shell().Platform && shell::Shell().Platform->input &&
             shell::Shell().Platform->input->KeyDown(platform::vk::F9)) {
    system.Scene = SceneDebug;
  }
}

void TLcfFieldScene::DrawCharacter(TLcfgCharacter& c) {
  if (!c.Active) return;
  auto& board = Lumen().Board;
  const int counter = static_cast<int>(state::GameSystem().FrameCount);
  if (c.CharSetName.empty()) {
    if (!ChipSetGraphic.HasChipSet()) return;
    ChipSetGraphic.SetTranslucency(c.Transparency);
    ChipSetGraphic.DrawTile(board, c.ScreenX() - 8, c.ScreenY() - c.JumpHeight() - 16, 16, c.CharSetIndex + 10000,
                            counter);
    ChipSetGraphic.SetTranslucency(0);
    return;
  }
  int slot = CharSetGraphic.FindCharSet(c.CharSetName);
  if (slot < 0) slot = CharSetGraphic.AcquireCharSet(c.CharSetName);
  CharSetGraphic.Transparent = true;
  CharSetGraphic.Translucency = std::clamp(c.Transparency, 0, 7);
  int bush = 0;
  if (int depth = c.TerrainDepth(); depth > 0) bush = std::clamp(depth, 0, 3);
  CharSetGraphic.DrawCharacter(board, c.ScreenX(), c.ScreenY() - c.JumpHeight(), slot, c.CharSetIndex, c.Facing,
                               c.Pattern, bush);
}

void TLcfFieldScene::Draw() {
  DrawWhenLagging = false;
  auto& board = Lumen().Board;
  board.ClearBoard();
  TLcfgMap* map = state::MapState();
  TLcfgParty* party = state::Party();
  if (!map || map->Width() <= 0) return;

  // Characters in three lists by layer; within a list by row, the party
  // after others on the same row, then by column.
  std::vector<TLcfgCharacter*> layers[3];
  for (int i = 0; i < map->CharacterCount(); ++i) {
    TLcfgCharacter* c = map->CharacterAt(i);
    if (!c || !c->IsOnScreen()) continue;
    if (c == party) layers[1].push_back(c);
    else if (c->Flying) continue;  // the flying aircraft is drawn last
    else layers[std::min<int>(c->Layer, 2)].push_back(c);
  }
  for (auto& list : layers)
    std::stable_sort(list.begin(), list.end(), [party](TLcfgCharacter* a, TLcfgCharacter* b) {
      if (a->ScreenY() != b->ScreenY()) return a->ScreenY() < b->ScreenY();
      if ((a == party) != (b == party)) return b == party;
      return a->ScreenX() < b->ScreenX();
    });

  const int originX = map->ScrollX, originY = map->ScrollY;
  const int firstCol = Div(originX, 256), firstRow = Div(originY, 256);
  const int offX = Mod(Div(originX, 16), 16), offY = Mod(Div(originY, 16), 16);
  const int counter = static_cast<int>(state::GameSystem().FrameCount);
  const bool chips = ChipSetGraphic.HasChipSet();

  auto tileAt = [&](int col, int row, bool upper) {
    int x = map->WrapX(firstCol + col), y = map->WrapY(firstRow + row);
    if (!map->IsInside(x, y)) return -1;
    return upper ? map->UpperTile(x, y) : map->LowerTile(x, y);
  };
  auto isStar = [&](int tile, bool upper) {
    if (tile < 0) return false;
    return ((upper ? map->UpperFlags(tile) : map->LowerFlags(tile)) & kStarFlag) != 0;
  };

  // Lower pass: lower chip, then upper chip, leaving star chips for later.
  if (chips) {
    for (int row = -1; row <= 15; ++row)
      for (int col = -1; col <= 20; ++col) {
        int px = 16 * col - offX, py = 16 * row - offY;
        int lower = tileAt(col, row, false), upper = tileAt(col, row, true);
        if (lower >= 0 && !isStar(lower, false)) ChipSetGraphic.DrawTile(board, px, py, 16, lower, counter);
        if (upper >= 0 && !isStar(upper, true)) ChipSetGraphic.DrawTile(board, px, py, 16, upper, counter);
      }
  }

  for (TLcfgCharacter* c : layers[0]) DrawCharacter(*c);
  // Layer 1 row by row, so lower rows overlap higher ones.
  for (int row = -1; row <= 16; ++row) {
    const int top = 16 * row;
    for (TLcfgCharacter* c : layers[1])
      if (c->ScreenY() > top && c->ScreenY() <= top + 16) DrawCharacter(*c);
  }
  if (chips) {
    for (int row = -1; row <= 15; ++row)
      for (int col = -1; col <= 20; ++col) {
        int px = 16 * col - offX, py = 16 * row - offY;
        int lower = tileAt(col, row, false), upper = tileAt(col, row, true);
        if (isStar(lower, false)) ChipSetGraphic.DrawTile(board, px, py, 16, lower, counter);
        if (isStar(upper, true)) ChipSetGraphic.DrawTile(board, px, py, 16, upper, counter);
      }
  }
  for (TLcfgCharacter* c : layers[2]) DrawCharacter(*c);
  for (int i = 0; i < map->CharacterCount(); ++i) {
    TLcfgCharacter* c = map->CharacterAt(i);
    if (c && c != party && c->Flying && c->IsOnScreen()) DrawCharacter(*c);
  }
  // The party's timer, in the top left corner.
  const auto& info = state::PartyInfo();
  if (info.TimerVisible)
    if (auto* sys = windows::WindowGlobals().SystemGraphic) sys->DrawTimer(board, 4, 4, info.TimerFrames);
}
