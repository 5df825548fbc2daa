#include "scenes/script_parts.h"

#include "script/common_event.h"
#include "script/globals.h"
#include "windows/message_window.h"

namespace scenes {

TMessageWindowView TScriptParts::MessageWindow() const {
  TMessageWindowView view;
  if (!window_) return view;
  const windows::TLcfMessageWindow& w = *window_;
  view.Shown = w.IsOpen();
  view.Ready = w.IsReady();
  // A transparent window's sheet lets the map through.
  view.Transparent = w.WindowSheet.Transparent();
  view.Position = w.WindowPosition;
  view.CloseStep = w.CloseStep;
  return view;
}

void TScriptParts::ClearMessageKeptOpen() {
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

}  // namespace scenes
