/*
 * Carries the field's per-frame script and screen work to the message window, the common events,
 * the foreground interpreter, the screen state and the pictures. The window pointer comes from the
 * constructor; the others are fetched from the script and state globals on each call. Every method
 * except UpdateForeground does nothing, or returns a neutral value, when its target is absent, so
 * the field can call them without checks.
 */
#include "scenes/script_parts.h"

#include "script/common_event.h"
#include "script/globals.h"
#include "state/picture.h"
#include "state/screen.h"
#include "windows/message_window.h"

namespace scenes {

TMessageWindowView TScriptParts::MessageWindow() const {
  TMessageWindowView view;
  // With no window the view keeps its default values.
  if (!window_) return view;
  const windows::TLcfMessageWindow& w = *window_;
  view.Shown = w.IsOpen();
  view.Ready = w.IsReady();
  // A transparent window's sheet lets the map through.
  view.Transparent = w.WindowSheet.Transparent();
  // A copy: later changes to the window do not show in this view.
  view.Position = w.WindowPosition;
  view.CloseStep = w.CloseStep;
  return view;
}

void TScriptParts::ClearMessageKeptOpen() {
  // Only the kept-open flag is cleared; the window itself stays open.
  if (window_) window_->KeptOpen = 0;
}

void TScriptParts::UpdateMessageWindow() {
  if (window_) window_->Update();
}

void TScriptParts::CloseMessageWindow() {
  if (window_) window_->Close();
}

void TScriptParts::DrawMessageWindow(gfx::TLumenBoard& board) {
  if (window_) window_->DrawMessageOn(board);
}

void TScriptParts::UpdateCommonEvents() {
  if (TLcfgCommonEvent* events = script::CommonEvents()) events->UpdateAll();
}

void TScriptParts::RecheckCommonEvents() {
  if (TLcfgCommonEvent* events = script::CommonEvents()) events->RecheckAll();
}

void TScriptParts::UpdateForeground() { script::Foreground().UpdateForeground(); }

void TScriptParts::UpdateScreen() {
  if (TLcfgScreen* screen = state::Screen()) screen->UpdateScreen();
}

void TScriptParts::ShakeOffsets(int& x, int& y) const {
  const TLcfgScreen* screen = state::Screen();
  x = screen ? screen->ShakeX : 0;
  // Both offsets are 0 without a screen, so drawing is not shifted.
  y = screen ? screen->ShakeY : 0;
}

void TScriptParts::ApplyScreenTone(gfx::TLumenSheet& sheet) {
  if (const TLcfgScreen* screen = state::Screen()) screen->ApplyScreenTone(sheet);
}

void TScriptParts::StopFlash() {
  if (TLcfgScreen* screen = state::Screen()) screen->StopFlash();
}

void TScriptParts::SetFlash(int red, int green, int blue, int strength, int frames) {
  if (TLcfgScreen* screen = state::Screen()) screen->SetFlash(red, green, blue, strength, frames);
}

void TScriptParts::SetShake(int power, int speed, int frames) {
  if (TLcfgScreen* screen = state::Screen()) screen->SetShake(power, speed, frames);
}

void TScriptParts::StopMapAnimation() {
  if (TLcfgScreen* screen = state::Screen()) screen->StopMapAnimation();
}

void TScriptParts::DrawMapAnimation(gfx::TLumenBoard& board) {
  if (TLcfgScreen* screen = state::Screen()) screen->DrawMapAnimation(board);
}

void TScriptParts::DrawWeather(gfx::TLumenBoard& board) {
  if (TLcfgScreen* screen = state::Screen()) screen->DrawWeather(board);
}

void TScriptParts::UpdatePictures() {
  if (TLcfgPicture* pictures = state::Pictures()) pictures->UpdateAll();
}

void TScriptParts::ErasePictures() {
  if (TLcfgPicture* pictures = state::Pictures()) pictures->EraseAll();
}

void TScriptParts::DrawPictures(gfx::TLumenBoard& board) {
  // The pictures are drawn with the screen state, which may be null.
  if (TLcfgPicture* pictures = state::Pictures()) pictures->DrawAll(board, state::Screen());
}

}  // namespace scenes
