/*
 * Answers the script interpreter's calls by forwarding them to the message window and pool given
 * at construction, the shell's input and platform objects, the sound module, and the scenes
 * registered in Scenes(). Calls aimed at a scene look it up each time. When it is not registered
 * they do nothing or return a neutral value, so scripts can run before every scene exists. The
 * Prepare methods only store parameters on the target scene and do not switch to it.
 */
#include "scenes/script_links.h"

#include <algorithm>

#include "audio/cadenza.h"
#include "gfx/lumen_draw.h"
#include "platform/platform.h"
#include "scenes/battle_scene.h"
#include "scenes/field_scene.h"
#include "scenes/name_scene.h"
#include "scenes/save_scene.h"
#include "scenes/scenes.h"
#include "scenes/shop_scene.h"
#include "shell/file_lookup.h"
#include "shell/globals.h"
#include "shell/movie_player.h"
#include "shell/multi_input.h"
#include "state/globals.h"
#include "state/save_data.h"
#include "state/system.h"
#include "windows/message_pool.h"
#include "windows/message_window.h"

namespace scenes {

void RequestFieldTeleport(int map, int x, int y) {
  if (TLcfFieldScene* field = Scenes().Field) field->RequestTeleport(map, x, y);
}

void PerformFieldTeleport() {
  if (TLcfFieldScene* field = Scenes().Field) field->PerformTeleport();
}

int PendingFieldTeleportMap() {
  const TLcfFieldScene* field = Scenes().Field;
  // Returns 0 when there is no field as well as when nothing is pending.
  return field && field->TeleportPending ? field->TeleportMap : 0;
}

bool TGameScriptLinks::MessageOpen() const { return window_.IsOpen(); }
// Closing means open with a nonzero CloseStep; MessageClosingJustBegun narrows this to step 1.
bool TGameScriptLinks::MessageClosing() const { return window_.IsOpen() && window_.CloseStep > 0; }
bool TGameScriptLinks::MessageClosingJustBegun() const { return window_.IsOpen() && window_.CloseStep == 1; }
bool TGameScriptLinks::MessageKeptOpen() const { return window_.KeptOpen != 0; }
void TGameScriptLinks::CloseMessage() { window_.Close(); }
bool TGameScriptLinks::MessagePoolHasLines() const { return pool_.Count() > 0; }
bool TGameScriptLinks::OpenMessageFromPool() { return window_.TakeFromPool(pool_); }
void TGameScriptLinks::BeginMessage() { window_.BeginMessage(); }
void TGameScriptLinks::AddMessageLine(const std::string& text) { window_.AddLine(text); }
void TGameScriptLinks::AddChoice(const std::string& text) { window_.AddChoice(text); }
int TGameScriptLinks::MessageLineCount() const { return window_.LineCount(); }
void TGameScriptLinks::SetChoiceCancel(int cancel) { window_.CancelChoice = cancel; }
void TGameScriptLinks::SetChoiceResult(const script::TBranchHandle& result) { window_.ResultRef = result; }

void TGameScriptLinks::SetNumberInput(int digits, int variable) {
  window_.NumberDigits = digits;
  window_.NumberVariable = variable;
  // Each number input starts from 0.
  window_.NumberValue = 0;
}

bool TGameScriptLinks::InnQuestionPending() const { return window_.InnPending != 0; }
void TGameScriptLinks::ClearInnQuestion() { window_.InnPending = 0; }

int TGameScriptLinks::InnAnswer() const {
  // A frame that has ended took its answer with it: no stay.
  const int answer = script::ReadBranch(window_.ResultRef);
  return answer < 0 ? 1 : answer;
}

int TGameScriptLinks::InnPrice() const { return window_.InnPrice; }

void TGameScriptLinks::InnRest() {
  if (TLcfFieldScene* field = Scenes().Field) field->StayAtInn();
}

void TGameScriptLinks::SetInnQuestion(int price) {
  window_.InnPending = 1;
  window_.InnPrice = price;
}

// Codes are 1 Down, 2 Left, 3 Right, 4 Up, 5 decision, 6 cancel and 0 none. Without wait the code
// is direction/2, so 6 gives 3. In wait mode the first of Up, Right, Left, Down found in keys
// wins. Cancel overrides decision, which overrides any direction: with both enabled and both set,
// the result is 6.
int KeyInputCode(uint16_t keys, int direction, bool directions, bool decision, bool cancel, bool wait) {
  int code = 0;
  if (directions) {
    if (!wait) {
      code = direction / 2;
    } else if (keys & ButtonUp) {
      code = 4;
    } else if (keys & ButtonRight) {
      code = 3;
    } else if (keys & ButtonLeft) {
      code = 2;
    } else if (keys & ButtonDown) {
      code = 1;
    }
  }
  if (decision && (keys & ButtonDecision)) code = 5;
  if (cancel && (keys & ButtonCancel)) code = 6;
  return code;
}

int TGameScriptLinks::PollKey(bool directions, bool decision, bool cancel, bool wait) {
  const TMultiInput* input = shell::Shell().MultiInput;
  if (!input) return 0;
  // Wait mode reads only this frame's new presses, so a held key answers once; otherwise held keys
  // and the current direction count.
  return KeyInputCode(wait ? input->Pressed : input->Held, input->Direction, directions, decision, cancel, wait);
}

bool TGameScriptLinks::EndScriptKeyHeld() const {
  const platform::Platform* devices = shell::Shell().Platform;
  // False when the platform or its input device is missing.
  return devices && devices->input && devices->input->KeyDown(platform::vk::F10);
}

void TGameScriptLinks::ClearPressedKeys() {
  if (TMultiInput* input = shell::Shell().MultiInput) input->ClearInput();
}

bool TGameScriptLinks::MusicLooped() const { return state::Audio().MusicLooping(); }

int TGameScriptLinks::MusicTick() const { return state::Audio().MidiTick(); }

// Terminates the wave device; TakeBackSoundDevice initialises it again.
void TGameScriptLinks::HandOverSoundDevice() { CadenzaTermWave(); }

void TGameScriptLinks::TakeBackSoundDevice() { CadenzaInitWave(); }

void TGameScriptLinks::PlayMovie(const std::string& name, int x, int y, int width, int height) {
  std::string path = shell::FindMediaFile(name, "Movie", shell::MediaKind::Movie);
  // The lookup answers a bare name when it found nothing.
  if (path.find('/') == std::string::npos) {
    shell::WarnMovie(name, "file not found");
    return;
  }
  shell::PlayMovieFile(path, x, y, width, height);
}

void TGameScriptLinks::UpdateInput() {
  if (TMultiInput* input = shell::Shell().MultiInput) input->UpdateInput();
}

void TGameScriptLinks::HideMessage() { window_.Hide(); }

void TGameScriptLinks::PrepareShop(int kind, int messageSet, const std::vector<int>& items,
                                   const script::TBranchHandle& result) {
  TLcfShopScene* shop = Scenes().Shop;
  if (!shop) return;
  // An out-of-range kind or message set falls back to 0, so kind 5 becomes 0. The item list is
  // copied.
  shop->ShopMode = kind >= 0 && kind <= 2 ? kind : 0;
  shop->ShopTexts = messageSet >= 0 && messageSet <= 2 ? messageSet : 0;
  shop->Goods = items;
  shop->ResultByte = result;
}

void TGameScriptLinks::PrepareNameEntry(int actorId, int firstPage, bool showName) {
  TLcfNameScene* name = Scenes().Name;
  if (!name) return;
  name->ActorId = actorId;
  // Any first page other than 1 starts on page 0.
  name->Page = firstPage == 1 ? 1 : 0;
  name->ShowCurrentName = showName;
}

void TGameScriptLinks::PrepareSaveScreen() {
  TLcfSaveFileScene* save = Scenes().SaveFile;
  if (!save) return;
  save->SaveMode = true;
  // Not from the menu, so a confirmed or cancelled save returns to the field.
  save->FromMenu = false;
}

void TGameScriptLinks::EraseScreen(int type) {
  // Clamped before narrowing, so 300 becomes 255 and −1 becomes 0 instead of wrapping.
  if (TLcfScene* field = Scenes().FieldScene) field->EraseScreen(static_cast<uint8_t>(std::clamp(type, 0, 255)));
}

void TGameScriptLinks::ShowScreen(int type) {
  if (TLcfScene* field = Scenes().FieldScene) field->ShowScreen(static_cast<uint8_t>(std::clamp(type, 0, 255)));
}

int TGameScriptLinks::ScreenBrightness() const {
  const gfx::TLumenDraw* draw = shell::Shell().LumenDraw;
  // Returns 100 when there is no drawing object.
  return draw ? draw->Board.Brightness() : 100;
}

void TGameScriptLinks::FadeOutForGameOver() {
  // In battle the battle scene fades, otherwise the field; when neither is registered nothing
  // fades.
  if (state::GameSystem().Scene == SceneBattle) {
    if (TLcfBattleScene* battle = Scenes().Battle) battle->FadeOut(3);
    return;
  }
  if (TLcfScene* field = Scenes().FieldScene) field->FadeOut(3);
}

int TGameScriptLinks::BattleResult() const {
  const TLcfBattleScene* battle = Scenes().Battle;
  return battle ? battle->LastOutcome : 0;
}

void TGameScriptLinks::StartBattle(int troopId, const std::string& background, bool escapeAllowed, bool defeatContinues,
                                   bool firstStrike, const script::TBranchHandle& outcome) {
  state::TEncounterBattle battle;
  battle.TroopId = troopId;
  battle.Background = background;
  battle.EscapeAllowed = escapeAllowed;
  // The script's flag says defeat continues; the battle record stores the opposite.
  battle.DefeatEndsGame = !defeatContinues;
  battle.FirstStrike = firstStrike;
  // With a field scene, the field starts the battle from the record. Without one, PrepareBattle
  // gets the same values directly.
  if (TLcfFieldScene* field = Scenes().Field)
    field->StartBattle(battle);
  else
    PrepareBattle(troopId, background, escapeAllowed, defeatContinues, firstStrike, {}, false);
  // The outcome handle is attached and the scene switched whichever path prepared the battle.
  if (TLcfBattleScene* scene = Scenes().Battle) scene->OutcomeRef = outcome;
  state::GameSystem().Scene = SceneBattle;
}

void TGameScriptLinks::ChangeBattleBackground(const std::string& name) {
  if (TLcfBattleScene* battle = Scenes().Battle) battle->ChangeBackground(name);
}

void TGameScriptLinks::AbortBattle() {
  // Aborts only while the battle is the current scene.
  if (TLcfBattleScene* battle = Scenes().Battle; battle && state::GameSystem().Scene == SceneBattle) battle->Abort();
}

void TGameScriptLinks::ReturnToTitle() {
  CadenzaStopMusic();
  CadenzaStopSound();
  // Stops music and sound, then asks the drawing object to reset if there is one.
  if (gfx::TLumenDraw* draw = shell::Shell().LumenDraw) draw->RequestReset();
}

}  // namespace scenes
