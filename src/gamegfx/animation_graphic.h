// Battle animations: frames of 96×96 cells cut from one picture of the "Battle" folder,
// each cell placed, zoomed, tinted and made translucent, with sounds and flashes timed to
// the frames. TLcfAnimationGraphic draws any frame of one animation; TAnimationPlayer plays
// one through, two game frames per animation frame, on a target or over the screen. The
// battle uses both on its battlers, the field on map characters; what an animation plays on
// is a TAnimationTarget, so neither side needs to know the other's characters.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/sound.h"
#include "data/world.h"
#include "gfx/board.h"
#include "gfx/sheet.h"

namespace gamegfx {

/// A flash colour (0-31 per channel) and its strength (0 none … 31).
struct TAnimationFlash {
  int Red = 0;
  int Green = 0;
  int Blue = 0;
  int Strength = 0;
  bool operator==(const TAnimationFlash&) const = default;
};

/// Whether SetAnimation builds the flash tables or leaves them dark.
enum class TAnimationFlashes : bool { Build, Skip };

/// What an animation plays on: a map character, a battler.
class TAnimationTarget {
 public:
  virtual ~TAnimationTarget() = default;
  /// The board point an animation aimed at this target's top (0), middle (1) or bottom (2)
  /// is centred on. False when the target is gone: the animation then draws nothing on it.
  virtual bool AnimationPoint(int position, int& x, int& y) const = 0;
  /// The target flashes with this colour and strength (for one frame: the next frame of
  /// the animation gives the next value).
  virtual void AnimationFlash(const TAnimationFlash& flash) = 0;
};

/// One animation's picture and flash tables, and the drawing of its frames.
class TLcfAnimationGraphic {
 public:
  static constexpr int kCellSize = 96;
  static constexpr int kCellsPerRow = 5;
  /// Flash tables run this many entries past the last frame, so late flashes fade out.
  static constexpr int kFlashTail = 10;

  TLcfAnimationGraphic();

  /// Takes an animation (nullptr: none): loads its picture from the "Battle" folder unless
  /// it is the one loaded already (a missing or damaged picture raises) and builds the flash
  /// tables, or leaves them dark with TAnimationFlashes::Skip. The record must outlive its use.
  void SetAnimation(const data::TLcfAnimationItem* animation, TAnimationFlashes flashes = TAnimationFlashes::Build);
  /// Forgets the picture, so the next SetAnimation loads it again.
  void ForgetImage();

  /// Draws the visible cells of frame k (0-based) centred on (x, y). A frame the animation
  /// does not have draws nothing.
  void DrawAnimationFrame(gfx::TLumenBoard& board, int x, int y, int k);
  /// Hands every sound timed to frame k (frame number k + 1) that is not "(OFF)" to `play`.
  void PlayFrameSounds(int k, const std::function<void(const data::TLcfSound&)>& play) const;
  /// The flash of frame k on the target and on the screen; no flash outside the tables.
  TAnimationFlash TargetFlash(int k) const;
  TAnimationFlash ScreenFlash(int k) const;
  /// 0 without timings; else the frame number of the last timing, at most 20.
  int TimedLength() const;

  const data::TLcfAnimationItem* Animation() const { return animation_; }
  /// Frames of the animation (0 without one).
  int FrameCount() const;
  /// Scope 1: the animation covers the screen rather than a target.
  bool CoversScreen() const { return animation_ && animation_->Scope == 1; }
  /// 0 top, 1 middle, 2 bottom of the target.
  int TargetPosition() const { return animation_ ? animation_->Position : 2; }
  const std::string& ImageName() const { return imageName_; }
  gfx::TLumenSheet& Sheet() { return sheet_; }

 private:
  void BuildFlashTables();

  const data::TLcfAnimationItem* animation_ = nullptr;
  std::string imageName_;
  bool imageLoaded_ = false;
  gfx::TLumenSheet sheet_;
  std::vector<TAnimationFlash> targetFlashes_;
  std::vector<TAnimationFlash> screenFlashes_;
};

/// Plays one animation through: each animation frame shows for two game frames; frame k's
/// sounds start on its second game frame, its flashes go to the target and the screen on
/// both. The caller draws it each frame and asks whether it has finished.
class TAnimationPlayer {
 public:
  /// Where sounds and screen flashes go.
  struct TOutlets {
    std::function<void(const data::TLcfSound&)> Sound;
    std::function<void(const TAnimationFlash&)> ScreenFlash;
  };

  /// Starts an animation on a target (nullptr: no target, e.g. over the screen). The
  /// picture loads as SetAnimation says; a failure raises and nothing plays.
  void Start(const data::TLcfAnimationItem& animation, TAnimationTarget* target,
             TAnimationFlashes flashes = TAnimationFlashes::Build);
  /// Takes up an animation saved as playing at `counter` (Counter and Playing as loaded).
  void Resume(const data::TLcfAnimationItem& animation, TAnimationTarget* target);
  /// Stops at once; nothing more is drawn, flashed or heard.
  void Stop();
  /// The target is gone: the animation stops rather than reach it.
  void ForgetTarget(const TAnimationTarget* target);

  /// One game frame: the counter moves on; while frames remain, the frame's screen and
  /// target flashes are given and, on odd counts, its sounds; the last frame ends it.
  void Update(const TOutlets& outlets);
  /// The current frame at its place: centred on the screen (scope 1) or on the target's
  /// point for the animation's position, moved sideways by shakeX.
  void Draw(gfx::TLumenBoard& board, int shakeX = 0);
  /// The current frame centred on (x, y).
  void DrawAt(gfx::TLumenBoard& board, int x, int y);

  bool Finished() const { return Playing == 0; }
  /// The animation frame shown now.
  int Frame() const { return Counter / 2; }
  TLcfAnimationGraphic& Graphic() { return graphic_; }
  TAnimationTarget* Target() const { return target_; }

  // Saved by the screen state.
  int32_t Counter = 0;  ///< game frames since the start
  uint8_t Playing = 0;

 private:
  TLcfAnimationGraphic graphic_;
  TAnimationTarget* target_ = nullptr;
};

}  // namespace gamegfx
