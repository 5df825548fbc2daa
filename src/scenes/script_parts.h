// The field's parts that run event scripts and show what they say: the
// common events, the foreground interpreter and the message window, and the
// screen effects and pictures the scripts change. The
// game installs this object (or one derived from it) as the field scene's
// parts.
#pragma once

#include "scenes/field_parts.h"

namespace windows {
class TLcfMessageWindow;
}

namespace scenes {

class TScriptParts : public TFieldParts {
 public:
  /// `window` may be null: the field then has no message window.
  explicit TScriptParts(windows::TLcfMessageWindow* window = nullptr) : window_(window) {}

  // The message window.
  TMessageWindowView MessageWindow() const override;
  void ClearMessageKeptOpen() override;
  void UpdateMessageWindow() override;
  void CloseMessageWindow() override;
  void DrawMessageWindow(gfx::TLumenBoard& board) override;

  /// Every common event state runs its frame (parallel common events).
  void UpdateCommonEvents() override;
  /// After a teleport every common event checks its condition again.
  void RecheckCommonEvents() override;
  /// The foreground interpreter's frame.
  void UpdateForeground() override;

  // The screen effects and the pictures of the save data.
  void UpdateScreen() override;
  void ShakeOffsets(int& x, int& y) const override;
  void ApplyScreenTone(gfx::TLumenSheet& sheet) override;
  void StopFlash() override;
  void SetFlash(int red, int green, int blue, int strength, int frames) override;
  void SetShake(int power, int speed, int frames) override;
  void StopMapAnimation() override;
  void DrawMapAnimation(gfx::TLumenBoard& board) override;
  void DrawWeather(gfx::TLumenBoard& board) override;
  void UpdatePictures() override;
  void ErasePictures() override;
  void DrawPictures(gfx::TLumenBoard& board) override;

 private:
  windows::TLcfMessageWindow* window_;
};

}  // namespace scenes
