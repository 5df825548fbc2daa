#include "scenes/field_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "audio/cadenza.h"
#include "data/chipset.h"
#include "data/database.h"
#include "gfx/lumen_draw.h"
#include "scenes/battle_scene.h"
#include "shell/globals.h"
#include "state/character.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/party_info.h"
#include "state/save_data.h"
#include "state/teleport.h"
#include "windows/window.h"

using scenes::TFieldParts;

namespace {

constexpr int kStarFlag = 0x10;

gfx::TLumenDraw& Lumen() { return *shell::Shell().LumenDraw; }

constexpr int kGridColumns = 22, kGridRows = 17;

}  // namespace

TLcfFieldScene::TLcfFieldScene() = default;

scenes::TFieldParts& TLcfFieldScene::FieldParts() const { return Parts ? *Parts : scenes::NoFieldParts(); }

void TLcfFieldScene::Reset() {
  TLcfScene::Reset();
  FadedIn = false;
  TeleportPending = false;
  TeleportMap = TeleportX = TeleportY = 0;
  DrawWhenLagging = false;
  Panorama.Clear();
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
  FieldParts().CloseMessageWindow();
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
  const bool black = Lumen().Board.Brightness() == 0;
  if (!black) EncounterFlash();
  EraseScreen(static_cast<uint8_t>(system.Transition(3)));
  scenes::PrepareBattle(battle.TroopId, battle.Background, battle.EscapeAllowed, !battle.DefeatEndsGame,
                        battle.FirstStrike, {}, black);
  system.Scene = SceneBattle;
}

void TLcfFieldScene::StayAtInn() {
  auto& system = state::GameSystem();
  data::TLcfMusic kept;
  kept.Assign(system.CurrentMusic);
  system.FadeOutMusic(800);
  FieldParts().CloseMessageWindow();
  if (TLcfgParty* party = state::Party()) party->ResetPattern();
  FadeOut(3);
  system.PlayMusic(system.SystemMusic(4));
  state::PartyInfo().RecoverAll();
  // The night lasts while the inn tune plays through once, ten seconds at most.
  auto& audio = state::Audio();
  for (int frame = 0; frame < 600 && audio.MusicPlaying() && !audio.MusicLooping(); ++frame) {
    Lumen().Present();
    Lumen().WaitFrame();
  }
  system.PlayMusic(kept);
  FadeIn(3);
}

void TLcfFieldScene::CheckGameOver() {
  const auto& info = state::PartyInfo();
  if (info.MemberCount() == 0 || info.AnyMemberCanAct()) return;
  auto& system = state::GameSystem();
  if (system.Scene == SceneField) {
    // The message in front is closed and the map keeps moving until it is gone.
    FieldParts().CloseMessageWindow();
    while (FieldParts().MessageWindow().Shown) {
      Update();
      DrawFrame();
    }
  }
  system.PlayMusic(system.SystemMusic(8));
  system.Scene = SceneGameOver;
  FadeOut(3);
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

namespace {

/// What the panorama needs to know of the current map.
gamegfx::TPanoramaMap PanoramaMapOf(const TLcfgMap& map) {
  gamegfx::TPanoramaMap p;
  p.Used = map.PanoramaUsed();
  p.ImageName = map.PanoramaImage();
  p.LoopX = map.PanoramaLoopsX();
  p.LoopY = map.PanoramaLoopsY();
  p.AutoX = map.PanoramaScrollsX();
  p.AutoY = map.PanoramaScrollsY();
  p.SpeedX = map.PanoramaSpeedXValue();
  p.SpeedY = map.PanoramaSpeedYValue();
  p.MapWidth = map.Width();
  p.MapHeight = map.Height();
  p.MapLoopsX = map.LoopsX();
  p.MapLoopsY = map.LoopsY();
  p.DisplayX = map.ScrollX;
  p.DisplayY = map.ScrollY;
  return p;
}

}  // namespace

void TLcfFieldScene::LoadPanorama() {
  if (TLcfgMap* map = state::MapState(); map && map->Width() > 0)
    Panorama.LoadPanorama(PanoramaMapOf(*map));
  else
    Panorama.LoadPanorama({});
}

void TLcfFieldScene::PanoramaScrolled(int dx, int dy) {
  if (Panorama.Width() == 0) return;  // no picture: nothing moves
  if (TLcfgMap* map = state::MapState(); map && map->Width() > 0) Panorama.Scroll(PanoramaMapOf(*map), dx, dy);
}

void TLcfFieldScene::PanoramaReposition() {
  if (Panorama.Width() == 0) return;  // no picture: nothing moves
  if (TLcfgMap* map = state::MapState(); map && map->Width() > 0) Panorama.SetPosition(PanoramaMapOf(*map));
}

void TLcfFieldScene::AutoScrollPanorama() {
  if (Panorama.Width() == 0) return;  // no picture: nothing moves
  if (TLcfgMap* map = state::MapState(); map && map->Width() > 0) Panorama.AutoScroll(PanoramaMapOf(*map));
}

void TLcfFieldScene::RefreshAfterTeleport() {
  TLcfgMap* map = state::MapState();
  if (!map) return;
  for (int i = 0; i < map->CharacterCount(); ++i)
    if (TLcfgCharacter* c = map->CharacterAt(i)) c->Updated = 0;
  FieldParts().RecheckCommonEvents();
  for (int i = 0; i < map->Events().Count(); ++i)
    if (auto* c = dynamic_cast<TLcfgCharacter*>(map->Events().Items(i))) c->Update();
}

void TLcfFieldScene::PerformTeleport() {
  if (!TeleportPending) return;
  TLcfgParty* party = state::Party();
  if (!party) return;
  if (party->LeavingStep) return;  // the step off a watercraft ends first
  // A target outside its map is refused before the screen goes dark; one
  // that the map tree does not hold raises its message.
  if (!state::ResolveTeleportTarget(TeleportMap, TeleportX, TeleportY)) {
    TeleportPending = false;
    return;
  }
  auto& system = state::GameSystem();
  FieldParts().CloseMessageWindow();
  const bool visible = Lumen().Board.Brightness() > 0;
  if (visible && system.Transition(1) != 20) {
    party->ResetPattern();
    EraseScreen(static_cast<uint8_t>(system.Transition(1)));
  }
  for (bool checked = true; TeleportPending; checked = false) {
    TeleportPending = false;
    // Another teleport requested while this one was carried out.
    if (!checked && !state::ResolveTeleportTarget(TeleportMap, TeleportX, TeleportY)) continue;
    const int before = party->MapId;
    party->PlaceAt(TeleportMap, TeleportX, TeleportY);
    if (TLcfgMap* map = state::MapState()) map->Events().RefreshAllPages();
    if (party->MapId != before) {
      FieldParts().StopFlash();
      FieldParts().ErasePictures();
      FieldParts().StopMapAnimation();
    }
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
  TFieldParts& parts = FieldParts();
  if (parts.MessageWindow().CloseStep > 0) parts.ClearMessageKeptOpen();
  TLcfgMap* map = state::MapState();
  if (map)
    for (int i = 0; i < map->CharacterCount(); ++i)
      if (TLcfgCharacter* c = map->CharacterAt(i)) c->Updated = 0;
  parts.UpdateCommonEvents();
  if (map)
    for (int i = 0; i < map->CharacterCount(); ++i)
      if (TLcfgCharacter* c = map->CharacterAt(i)) c->Update();
  parts.UpdateMessageWindow();
  state::PartyInfo().TickTimer();
  parts.UpdateScreen();
  parts.UpdatePictures();
  parts.UpdateForeground();
  AutoScrollPanorama();
  PerformTeleport();
  // The window's last closing frame must reach the screen even when lagging.
  if (parts.MessageWindow().CloseStep == 7) DrawWhenLagging = true;

  auto& system = state::GameSystem();
  if (system.Scene != SceneField) {
    FadeOut(10);
    FadedIn = false;
  } else if (shell::Shell().TestPlayMode && shell::Shell().Platform && shell::Shell().Platform->input &&
             shell::Shell().Platform->input->KeyDown(platform::vk::F9)) {
    system.Scene = SceneDebug;
  }
}

namespace {

/// Where a character shows besides its own place: on a looping map that is
/// hardly larger than the screen, the copy one map width to the right or one
/// map height down would otherwise leave a gap at the seam.
int LoopCopies(const TLcfgMap& map, std::array<std::pair<int, int>, 4>& offsets) {
  int count = 0;
  offsets[size_t(count++)] = {0, 0};
  const int w = map.Width() * 16, h = map.Height() * 16;
  const bool copyX = map.LoopsX() && map.Width() <= 21, copyY = map.LoopsY() && map.Height() <= 16;
  if (copyX) {
    offsets[size_t(count++)] = {w, 0};
    if (copyY) offsets[size_t(count++)] = {w, h};
  }
  if (copyY) offsets[size_t(count++)] = {0, h};
  return count;
}

}  // namespace

void TLcfFieldScene::DrawCharacter(TLcfgCharacter& c, int shakeX, int shakeY) {
  if (!c.Active) return;
  // The party is not seen while it sits in a vehicle or is hidden.
  if (const TLcfgParty* party = state::Party(); &c == party && !party->Visible()) return;
  auto& board = Lumen().Board;
  TLcfgMap* map = state::MapState();
  std::array<std::pair<int, int>, 4> copies{};
  const int copyCount = map ? LoopCopies(*map, copies) : 1;
  const int x = c.ScreenX() + shakeX, y = c.ScreenY() + shakeY - c.JumpHeight();

  if (c.CharSetName.empty()) {
    if (!ChipSetGraphic.HasChipSet()) return;
    const int counter = static_cast<int>(state::GameSystem().FrameCount);
    ChipSetGraphic.SetTranslucency(c.Transparency);
    for (int i = 0; i < copyCount; ++i)
      ChipSetGraphic.DrawTile(board, x - 8 + copies[size_t(i)].first, y - 16 + copies[size_t(i)].second, 16,
                              c.CharSetIndex + 10000, counter);
    ChipSetGraphic.SetTranslucency(0);
    return;
  }
  int slot = CharSetGraphic.FindCharSet(c.CharSetName);
  if (slot < 0) slot = CharSetGraphic.AcquireCharSet(c.CharSetName);
  FieldParts().ApplyScreenTone(CharSetGraphic.CharSetSheet(slot));
  CharSetGraphic.Transparent = true;
  CharSetGraphic.Translucency = std::clamp(c.Transparency, 0, 7);

  // The aircraft in the air: its shadow on the ground, the sprite raised
  // above it, and no flash.
  if (const auto* ship = c.Flying ? dynamic_cast<const TLcfgShip*>(&c) : nullptr; ship && ship->Airborne()) {
    if (auto* sys = windows::WindowGlobals().SystemGraphic)
      sys->DrawAirshipShadow(board, x - 8, y - 16, ship->ShadowStrength());
    CharSetGraphic.FlashStrength = 0;
    CharSetGraphic.DrawCharacter(board, x, y - ship->Altitude(), slot, c.CharSetIndex, c.Facing, c.Pattern, 0);
    return;
  }

  CharSetGraphic.FlashRed = std::clamp(c.FlashRed, 0, 31);
  CharSetGraphic.FlashGreen = std::clamp(c.FlashGreen, 0, 31);
  CharSetGraphic.FlashBlue = std::clamp(c.FlashBlue, 0, 31);
  CharSetGraphic.FlashStrength = std::clamp(static_cast<int>(std::lround(c.FlashLevel)), 0, 32);
  const int bush = std::clamp(c.TerrainDepth(), 0, 3);
  for (int i = 0; i < copyCount; ++i)
    CharSetGraphic.DrawCharacter(board, x + copies[size_t(i)].first, y + copies[size_t(i)].second, slot, c.CharSetIndex,
                                 c.Facing, c.Pattern, bush);
  CharSetGraphic.FlashStrength = 0;
}

void TLcfFieldScene::Draw() {
  DrawWhenLagging = false;
  auto& board = Lumen().Board;
  TLcfgMap* map = state::MapState();
  TLcfgParty* party = state::Party();
  if (!map || map->Width() <= 0) {
    board.ClearBoard();
    return;
  }

  // Characters in three lists by layer; within a list by row, the party
  // after others on the same row, then by column.
  std::vector<TLcfgCharacter*> layers[3];
  for (int i = 0; i < map->CharacterCount(); ++i) {
    TLcfgCharacter* c = map->CharacterAt(i);
    if (!c || !c->IsOnScreen()) continue;
    // A map event without a page in force is not there to see.
    if (const auto* event = dynamic_cast<const TLcfgMapEvent*>(c); event && !event->HasPage()) continue;
    if (c == party)
      layers[1].push_back(c);
    else if (c->Flying)
      continue;  // the flying aircraft is drawn last
    else
      layers[std::min<int>(c->Layer, 2)].push_back(c);
  }
  for (auto& list : layers)
    std::stable_sort(list.begin(), list.end(), [party](TLcfgCharacter* a, TLcfgCharacter* b) {
      if (a->ScreenY() != b->ScreenY()) return a->ScreenY() < b->ScreenY();
      if ((a == party) != (b == party)) return b == party;
      return a->ScreenX() < b->ScreenX();
    });

  TFieldParts& parts = FieldParts();
  int shakeX = 0, shakeY = 0;
  parts.ShakeOffsets(shakeX, shakeY);
  const int64_t originX = int64_t{map->ScrollX} - 16 * int64_t{shakeX};
  const int64_t originY = int64_t{map->ScrollY} - 16 * int64_t{shakeY};
  const int firstCol = static_cast<int>(originX / 256), firstRow = static_cast<int>(originY / 256);
  const int offX = static_cast<int>(originX / 16 % 16), offY = static_cast<int>(originY / 16 % 16);
  const int counter = static_cast<int>(state::GameSystem().FrameCount);
  const bool chips = ChipSetGraphic.HasChipSet();

  // The chips of the 22 × 17 grid, columns and rows −1 … 20 and −1 … 15.
  gamegfx::TLcfTileLayers::TGrid grid;
  for (int row = 0; row < kGridRows; ++row)
    for (int col = 0; col < kGridColumns; ++col) {
      gamegfx::TFieldCell& cell = grid[static_cast<size_t>(row * kGridColumns + col)];
      const int x = map->WrapX(firstCol + col - 1), y = map->WrapY(firstRow + row - 1);
      if (!map->IsInside(x, y)) continue;
      cell.Lower = map->LowerTile(x, y);
      cell.Upper = map->UpperTile(x, y);
      cell.LowerStar = (map->LowerFlags(cell.Lower) & kStarFlag) != 0;
      cell.UpperStar = (map->UpperFlags(cell.Upper) & kStarFlag) != 0;
    }

  parts.ApplyScreenTone(ChipSetGraphic.Sheet());
  parts.ApplyScreenTone(Panorama.Sheet());

  // Lower pass: the panorama where the lower chip lets it through, the lower
  // chip, then the upper chip, leaving star chips for later. Rows hidden
  // behind an opaque message window are left out.
  const scenes::TMessageWindowView message = parts.MessageWindow();
  auto hiddenByMessage = [&](int y) {
    if (!message.Covers()) return false;
    switch (message.Position) {
      case 0:
        return y <= 64;
      case 1:
        return y >= 80 && y <= 144;
      default:
        return y >= 160;
    }
  };
  gamegfx::TLcfTileLayers::TRowMask hidden{};
  for (int row = 0; row < kGridRows; ++row) hidden[static_cast<size_t>(row)] = hiddenByMessage(16 * (row - 1) - offY);
  // The kept ground writes the whole board when no row is hidden; otherwise it starts black.
  if (!chips || !TileLayers.CoversBoard(board, hidden)) board.ClearBoard();
  if (chips)
    TileLayers.DrawGround(board, grid, {firstCol, firstRow, offX, offY, shakeX, shakeY}, hidden, ChipSetGraphic,
                          Panorama, counter);

  for (TLcfgCharacter* c : layers[0]) DrawCharacter(*c, shakeX, shakeY);
  // Layer 1 row by row, so lower rows overlap higher ones.
  for (int row = -1; row <= 16; ++row) {
    const int top = 16 * row;
    for (TLcfgCharacter* c : layers[1])
      if (c->ScreenY() > top && c->ScreenY() <= top + 16) DrawCharacter(*c, shakeX, shakeY);
  }
  // Star pass: star chips cover the characters.
  if (chips)
    for (int row = 0; row < kGridRows; ++row)
      for (int col = 0; col < kGridColumns; ++col) {
        const gamegfx::TFieldCell& cell = grid[static_cast<size_t>(row * kGridColumns + col)];
        const int px = 16 * (col - 1) - offX, py = 16 * (row - 1) - offY;
        if (cell.LowerStar) ChipSetGraphic.DrawTile(board, px, py, 16, cell.Lower, counter);
        if (cell.UpperStar) ChipSetGraphic.DrawTile(board, px, py, 16, cell.Upper, counter);
      }
  for (TLcfgCharacter* c : layers[2]) DrawCharacter(*c, shakeX, shakeY);
  for (int i = 0; i < map->CharacterCount(); ++i) {
    TLcfgCharacter* c = map->CharacterAt(i);
    if (c && c != party && c->Flying && c->IsOnScreen()) DrawCharacter(*c, shakeX, shakeY);
  }
  parts.DrawMapAnimation(board);
  parts.DrawWeather(board);
  parts.DrawPictures(board);
  parts.DrawMessageWindow(board);
  // The party's timer, top left; bottom left while a message stands at the top.
  const auto& info = state::PartyInfo();
  if (info.TimerVisible)
    if (auto* sys = windows::WindowGlobals().SystemGraphic)
      sys->DrawTimer(board, 4, message.Shown && message.Position == 0 ? 220 : 4, info.TimerFrames);
}
