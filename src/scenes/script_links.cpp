#include "scenes/script_links.h"

#include "audio/cadenza.h"
#include "gfx/lumen_draw.h"
#include "scenes/field_scene.h"
#include "scenes/scenes.h"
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

void TFieldTeleportLinks::RequestTeleport(int map, int x, int y) {
  if (TLcfFieldScene* field = Scenes().Field) field->RequestTeleport(map, x, y);
}

void TFieldTeleportLinks::PerformTeleport() {
  if (TLcfFieldScene* field = Scenes().Field) field->PerformTeleport();
}

int TFieldTeleportLinks::PendingTeleportMap() const {
  const TLcfFieldScene* field = Scenes().Field;
  return field && field->TeleportPending ? field->TeleportMap : 0;
}

bool TGameScriptLinks::MessageOpen() const { return window_.IsOpen(); }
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
  return KeyInputCode(wait ? input->Pressed : input->Held, input->Direction, directions, decision, cancel, wait);
}

void TGameScriptLinks::ClearPressedKeys() {
  if (TMultiInput* input = shell::Shell().MultiInput) input->ClearInput();
}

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

void TGameScriptLinks::FadeOutForGameOver() {
  // In battle the battle scene's picture fades; that scene is still a black stand-in.
  if (state::GameSystem().Scene == SceneBattle) return;
  if (TLcfScene* field = Scenes().FieldScene) field->FadeOut(3);
}

void TGameScriptLinks::ReturnToTitle() {
  CadenzaStopMusic();
  CadenzaStopSound();
  if (gfx::TLumenDraw* draw = shell::Shell().LumenDraw) draw->RequestReset();
}

}  // namespace scenes
