/*
 * Turns an animation record into pictures, flashes and sounds. TLcfAnimationGraphic holds a
 * pointer to one record, its picture sheet and two flash tables, one for the target and one for
 * the screen, each with an entry per frame plus a tail. SetAnimation must come first: it loads the
 * picture and fills the tables, and drawing, flash lookup and sounds all read from them.
 * TAnimationPlayer wraps one graphic with a game-frame counter: Start resets it, Update advances
 * it and sends out flashes and sounds, and Draw shows frame Counter / 2 until the counter reaches
 * twice the frame count.
 */
#include "gamegfx/animation_graphic.h"

#include <algorithm>

#include "shell/file_lookup.h"

namespace gamegfx {

TLcfAnimationGraphic::TLcfAnimationGraphic() {
  // The sheet takes its size from the loaded picture.
  sheet_.SetAutoSize(true);
  sheet_.SetTransparent(true);
}

void TLcfAnimationGraphic::SetAnimation(const data::TLcfAnimationItem* animation, TAnimationFlashes flashes) {
  animation_ = animation;
  // Reloads only when the picture name differs or none is loaded; nullptr leaves the current sheet
  // in place.
  if (animation && (!imageLoaded_ || animation->PictureName != imageName_)) {
    // Until the new picture is in, none is: a failed load leaves nothing to draw.
    imageLoaded_ = false;
    imageName_.clear();
    sheet_.FreePixels();
    // An animation without a picture is sounds and flashes only: nothing to load, nothing to draw.
    if (!animation->PictureName.empty()) {
      sheet_.LoadFromFile(shell::FindMediaFile(animation->PictureName, "Battle", shell::MediaKind::Image),
                          gfx::TRaise::Yes);
      sheet_.SetTransparent(true);
    }
    imageName_ = animation->PictureName;
    // Also set for an empty name, so later calls with no picture do not retry. A throwing load
    // leaves this false and the name empty.
    imageLoaded_ = true;
  }
  // Sized frames + kFlashTail: 20 frames give 30 dark entries; with no animation, 10.
  targetFlashes_.assign(size_t(FrameCount() + kFlashTail), TAnimationFlash{});
  screenFlashes_.assign(size_t(FrameCount() + kFlashTail), TAnimationFlash{});
  if (animation && flashes == TAnimationFlashes::Build) BuildFlashTables();
}

void TLcfAnimationGraphic::ForgetImage() {
  imageName_.clear();
  imageLoaded_ = false;
  sheet_.FreePixels();
}

int TLcfAnimationGraphic::FrameCount() const { return animation_ ? animation_->Frames.Count() : 0; }

void TLcfAnimationGraphic::BuildFlashTables() {
  const int64_t frames = FrameCount();
  const int64_t size = frames + kFlashTail;
  for (int i = 0; i < animation_->Timings.Count(); ++i) {
    const data::TLcfAnimationTimingItem& t = *animation_->Timings.Items(i);
    if (t.Flash != 1 && t.Flash != 2) continue;
    // A timing on frame 0 or past the last frame belongs to no frame of the animation.
    const int64_t n = t.Frame;
    // Frames are 1-based: frame n's flash is written from table index n - 1.
    if (n < 1 || n > frames) continue;
    std::vector<TAnimationFlash>& table = t.Flash == 1 ? targetFlashes_ : screenFlashes_;
    const int64_t s = std::clamp<int64_t>(t.Strength, 0, 31);
    // The flash starts a frame early at 7/6 of its strength and fades over six frames.
    for (int64_t j = n - 1; j <= n + 4 && j < size; ++j) {
      TAnimationFlash& entry = table[size_t(j)];
      entry.Red = std::clamp(t.Red, 0, 31);
      entry.Green = std::clamp(t.Green, 0, 31);
      entry.Blue = std::clamp(t.Blue, 0, 31);
      // Strength 30 at frame 5 fills indices 4..9 with 31 (35 capped), 30, 25, 20, 15, 10; a later
      // timing on the same index overwrites.
      entry.Strength = int(std::min<int64_t>(31, s * (n - j + 6) / 6));
    }
  }
}

TAnimationFlash TLcfAnimationGraphic::TargetFlash(int k) const {
  return k >= 0 && size_t(k) < targetFlashes_.size() ? targetFlashes_[size_t(k)] : TAnimationFlash{};
}

TAnimationFlash TLcfAnimationGraphic::ScreenFlash(int k) const {
  return k >= 0 && size_t(k) < screenFlashes_.size() ? screenFlashes_[size_t(k)] : TAnimationFlash{};
}

int TLcfAnimationGraphic::TimedLength() const {
  if (!animation_ || animation_->Timings.Count() == 0) return 0;
  // Uses the last timing in list order, not the largest frame: a last timing at frame 35 gives 20.
  const int last = animation_->Timings.Items(animation_->Timings.Count() - 1)->Frame;
  return std::min(20, last);
}

void TLcfAnimationGraphic::PlayFrameSounds(int k, const std::function<void(const data::TLcfSound&)>& play) const {
  if (!animation_ || !play) return;
  for (int i = 0; i < animation_->Timings.Count(); ++i) {
    const data::TLcfAnimationTimingItem& t = *animation_->Timings.Items(i);
    // k is 0-based and timing frames 1-based, so k = 0 plays the timings of frame 1; 64-bit sums
    // keep k + 1 from overflowing.
    if (int64_t(t.Frame) == int64_t(k) + 1 && !t.Sound.IsOff()) play(t.Sound);
  }
}

void TLcfAnimationGraphic::DrawAnimationFrame(gfx::TLumenBoard& board, int x, int y, int k) {
  if (!animation_ || sheet_.Width() <= 0) return;
  // Items returns null for a frame the animation lacks, which then draws nothing.
  const data::TLcfAnimationPatternItem* frame = animation_->Frames.Items(k);
  if (!frame) return;
  const TAnimationFlash flash = ScreenFlash(k);
  for (int i = 0; i < frame->Cells.Count(); ++i) {
    const data::TLcfAnimationCellItem& cell = *frame->Cells.Items(i);
    if (!cell.Visible) continue;
    // A pattern outside the picture draws nothing (the blit cuts it away).
    if (cell.Cell < 0) continue;
    // Each cell sets the colours without rebuilding, then rebuilds the palette once after the tone
    // is set too.
    if (k >= 0 && size_t(k) < screenFlashes_.size())
      sheet_.ScreenColor.SetFlash(flash.Red, flash.Green, flash.Blue, flash.Strength, gfx::TRebuild::No);
    else
      sheet_.ScreenColor.ResetColor(gfx::TRebuild::No);
    sheet_.LocalColor.SetTone(std::clamp(cell.Red, 0, 200), std::clamp(cell.Green, 0, 200),
                              std::clamp(cell.Blue, 0, 200), std::clamp(cell.Saturation, 0, 200), gfx::TRebuild::No);
    sheet_.RebuildPalette();
    const int64_t transparency = std::clamp(cell.Transparency, 0, 100);
    // Transparency 25 gives opacity 75 * 255 / 100 = 191.
    sheet_.SetOpacity(int((100 - transparency) * 255 / 100));
    // Five 96-pixel patterns per row: cell 7 is column 2, row 1, the square from (192, 96) to
    // (288, 192).
    const gfx::TRect source{(cell.Cell % kCellsPerRow) * kCellSize, (cell.Cell / kCellsPerRow) * kCellSize,
                            (cell.Cell % kCellsPerRow + 1) * kCellSize, (cell.Cell / kCellsPerRow + 1) * kCellSize};
    if (source.Top >= sheet_.Height()) continue;
    // Scaled about the pattern's centre (48, 48); zoom 150 draws it at 1.5 times.
    board.DrawSheetZoomed(double(x) + cell.X, double(y) + cell.Y, sheet_, source, kCellSize / 2.0, kCellSize / 2.0,
                          cell.Zoom / 100.0);
  }
}

// ---------------------------------------------------------------------------
// Player

void TAnimationPlayer::Start(const data::TLcfAnimationItem& animation, TAnimationTarget* target,
                             TAnimationFlashes flashes) {
  // Stopping first drops any previous target before the new one is set.
  Stop();
  graphic_.SetAnimation(&animation, flashes);
  target_ = target;
  Counter = 0;
  Playing = 1;
}

void TAnimationPlayer::Resume(const data::TLcfAnimationItem& animation, TAnimationTarget* target) {
  const int32_t counter = Counter;
  Start(animation, target);
  // Start zeroes Counter, so the saved value is put back, with negatives raised to 0.
  Counter = std::max(0, counter);
  // A saved counter already at or past the end (2 × frames) stops playback at once.
  if (int64_t(Counter) >= 2 * int64_t(graphic_.FrameCount())) Stop();
}

void TAnimationPlayer::Stop() {
  Playing = 0;
  target_ = nullptr;
}

void TAnimationPlayer::ForgetTarget(const TAnimationTarget* target) {
  if (target && target == target_) Stop();
}

void TAnimationPlayer::Update(const TOutlets& outlets) {
  if (!Playing) return;
  if (Counter < INT32_MAX) ++Counter;
  // With 10 frames the end is 20: count 1 shows frame 0, counts 2 and 3 frame 1, up to 19 for
  // frame 9, and count 20 stops. Odd counts play each frame's sounds once.
  const int64_t end = 2 * int64_t(graphic_.FrameCount());
  if (Counter < end) {
    const int k = Counter / 2;
    if (outlets.ScreenFlash) outlets.ScreenFlash(graphic_.ScreenFlash(k));
    if (target_) target_->AnimationFlash(graphic_.TargetFlash(k));
    if (Counter % 2 == 1) graphic_.PlayFrameSounds(k, outlets.Sound);
  } else {
    Stop();
  }
}

void TAnimationPlayer::Draw(gfx::TLumenBoard& board, int shakeX) {
  if (!Playing) return;
  if (graphic_.CoversScreen()) {
    // Screen-wide animations are centred on (160, 120), shifted by the shake.
    DrawAt(board, 160 + shakeX, 120);
    return;
  }
  int x = 0, y = 0;
  // A target that reports no point, or no target, draws nothing.
  if (target_ && target_->AnimationPoint(graphic_.TargetPosition(), x, y)) DrawAt(board, x + shakeX, y);
}

void TAnimationPlayer::DrawAt(gfx::TLumenBoard& board, int x, int y) {
  if (Playing) graphic_.DrawAnimationFrame(board, x, y, Frame());
}

}  // namespace gamegfx
