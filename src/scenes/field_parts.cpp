/*
 * Supplies the neutral TFieldParts for a field scene that has no parts installed. One static
 * instance serves every caller, and each method does nothing, with two exceptions: MessageWindow
 * returns a default view, and ShakeOffsets returns zero.
 */
#include "scenes/field_parts.h"

namespace scenes {

namespace {

/// No message window, no scripts, no screen effects and no pictures.
class TNoFieldParts final : public TFieldParts {
 public:
  // In the default view the window is not shown, so Covers() is false and no tile rows are
  // skipped.
  TMessageWindowView MessageWindow() const override { return {}; }
  void ClearMessageKeptOpen() override {}
  void UpdateMessageWindow() override {}
  void CloseMessageWindow() override {}
  void DrawMessageWindow(gfx::TLumenBoard&) override {}
  void UpdateCommonEvents() override {}
  void RecheckCommonEvents() override {}
  void UpdateForeground() override {}
  void UpdateScreen() override {}
  // With zero shake, the drawing origin comes from the map scroll alone.
  void ShakeOffsets(int& x, int& y) const override { x = y = 0; }
  void ApplyScreenTone(gfx::TLumenSheet&) override {}
  void StopFlash() override {}
  void SetFlash(int, int, int, int, int) override {}
  void SetShake(int, int, int) override {}
  void StopMapAnimation() override {}
  void DrawMapAnimation(gfx::TLumenBoard&) override {}
  void DrawWeather(gfx::TLumenBoard&) override {}
  void UpdatePictures() override {}
  void ErasePictures() override {}
  void DrawPictures(gfx::TLumenBoard&) override {}
};

}  // namespace

TFieldParts& NoFieldParts() {
  // This is created on the first call and shared by all callers until the program exits.
  static TNoFieldParts none;
  return none;
}

}  // namespace scenes
