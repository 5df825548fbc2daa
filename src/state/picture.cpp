/*
 * Keeps the twenty script pictures and steps them frame by frame. Each TLcfgPictureItem holds
 * saved current and target values. ShowPicture makes the two equal, while MovePicture sets only
 * the targets and a frame count. UpdatePicture, run once per frame, moves every current value a
 * 1/(frames left + 1) share toward its target, so it lands exactly on the last frame. Scroll
 * shifts map-bound pictures, and DrawPicture turns the current values into a tinted, faded,
 * zoomed, turned or rippled draw of the loaded sheet. TLcfgPicture holds exactly ids 1-20 and
 * forwards update, draw, erase and scroll to each item in list order.
 */
#include "state/picture.h"

#include <algorithm>
#include <cmath>

#include "shell/file_lookup.h"
#include "state/globals.h"
#include "state/save_data.h"
#include "state/screen.h"

using data::TCatalogVarData;

namespace {

/// The lookup message of a picture number outside 1-20.
constexpr const char* kInvalidPicture = "無効なピクチャが指定されました。";

// Rounds half away from zero, then clamps into the int range before converting, so an oversized
// value cannot overflow the cast; 1e12 gives INT32_MAX, and 127.5 gives 128.
int Rounded(double v) { return int(std::clamp(std::round(v), double(INT32_MIN), double(INT32_MAX))); }

// Replaces an infinite or NaN value in place with the default; finite values are left as they are.
void Finite(double& v, double def) {
  if (!std::isfinite(v)) v = def;
}

/// One frame's share of the way from `current` to `target` with n frames left after it.
double Approach(double current, double target, int n) { return current + (target - current) / (std::max(0, n) + 1.0); }

}  // namespace

// The sheet is set to auto size, and Clear then puts every saved field at its default with no
// pixels held.
TLcfgPictureItem::TLcfgPictureItem(int id) : TCatalogItem(id) {
  sheet_.SetAutoSize(true);
  Clear();
}

// Maps each save chunk id to its field, its default and its dump name. Each default equals the
// value Clear assigns. Ids not listed, such as 10 or 17-30, define nothing.
void TLcfgPictureItem::GetVarData(int id, TCatalogVarData& v, bool) {
  // clang-format off
  switch (id) {
    case 1: v.DefineString(LCF_FIELD(ImageName), data::TOmit::IfEmpty, "image_name"); break;
    case 2: v.DefineReal(LCF_FIELD(OriginX), 0.0, "origin_x"); break;
    case 3: v.DefineReal(LCF_FIELD(OriginY), 0.0, "origin_y"); break;
    case 4: v.DefineReal(LCF_FIELD(CurrentX), 0.0, "current_x"); break;
    case 5: v.DefineReal(LCF_FIELD(CurrentY), 0.0, "current_y"); break;
    case 6: v.DefineByte(LCF_FIELD(MovesWithMap), 0, "moves_with_map"); break;
    case 7: v.DefineReal(LCF_FIELD(CurrentMagnification), 100.0, "current_magnification"); break;
    case 8: v.DefineReal(LCF_FIELD(CurrentTransparency), 0.0, "current_transparency"); break;
    case 9: v.DefineByte(LCF_FIELD(UseTransparentColor), 0, "use_transparent_color"); break;
    case 11: v.DefineReal(LCF_FIELD(CurrentRed), 100.0, "current_red"); break;
    case 12: v.DefineReal(LCF_FIELD(CurrentGreen), 100.0, "current_green"); break;
    case 13: v.DefineReal(LCF_FIELD(CurrentBlue), 100.0, "current_blue"); break;
    case 14: v.DefineReal(LCF_FIELD(CurrentSaturation), 100.0, "current_saturation"); break;
    case 15: v.DefineInteger(LCF_FIELD(Effect), 0, "effect"); break;
    case 16: v.DefineReal(LCF_FIELD(CurrentPower), 0.0, "current_power"); break;
    case 31: v.DefineReal(LCF_FIELD(TargetX), 0.0, "target_x"); break;
    case 32: v.DefineReal(LCF_FIELD(TargetY), 0.0, "target_y"); break;
    case 33: v.DefineInteger(LCF_FIELD(TargetMagnification), 100, "target_magnification"); break;
    case 34: v.DefineInteger(LCF_FIELD(TargetTransparency), 0, "target_transparency"); break;
    case 41: v.DefineInteger(LCF_FIELD(TargetRed), 100, "target_red"); break;
    case 42: v.DefineInteger(LCF_FIELD(TargetGreen), 100, "target_green"); break;
    case 43: v.DefineInteger(LCF_FIELD(TargetBlue), 100, "target_blue"); break;
    case 44: v.DefineInteger(LCF_FIELD(TargetSaturation), 100, "target_saturation"); break;
    case 46: v.DefineInteger(LCF_FIELD(TargetPower), 0, "target_power"); break;
    case 51: v.DefineInteger(LCF_FIELD(MoveFrames), 0, "move_frames"); break;
    case 52: v.DefineReal(LCF_FIELD(Angle), 0.0, "angle"); break;
    case 53: v.DefineInteger(LCF_FIELD(RipplePhase), 0, "ripple_phase"); break;
  }
  // clang-format on
}

// Uses the same defaults GetVarData declares. Freeing the pixels makes the width 0, so Shown()
// turns false and DrawPicture draws nothing.
void TLcfgPictureItem::Clear() {
  ImageName.clear();
  OriginX = OriginY = CurrentX = CurrentY = 0;
  MovesWithMap = 0;
  CurrentMagnification = 100;
  CurrentTransparency = 0;
  UseTransparentColor = 0;
  CurrentRed = CurrentGreen = CurrentBlue = CurrentSaturation = 100;
  Effect = EffectNone;
  CurrentPower = 0;
  TargetX = TargetY = 0;
  TargetMagnification = 100;
  TargetTransparency = 0;
  TargetRed = TargetGreen = TargetBlue = TargetSaturation = 100;
  TargetPower = 0;
  MoveFrames = 0;
  Angle = 0;
  RipplePhase = 0;
  sheet_.FreePixels();
}

void TLcfgPictureItem::Loaded() {
  // A damaged save must bring neither numbers that are none nor a count of
  // frames below zero (every value divides by frames left + 1).
  Finite(OriginX, 0);
  Finite(OriginY, 0);
  Finite(CurrentX, 0);
  Finite(CurrentY, 0);
  Finite(CurrentMagnification, 100);
  Finite(CurrentTransparency, 0);
  Finite(CurrentRed, 100);
  Finite(CurrentGreen, 100);
  Finite(CurrentBlue, 100);
  Finite(CurrentSaturation, 100);
  Finite(CurrentPower, 0);
  Finite(TargetX, 0);
  Finite(TargetY, 0);
  Finite(Angle, 0);
  // A negative count read from the file becomes 0, so the next update lands every value on its
  // target at once.
  MoveFrames = std::max(0, MoveFrames);
  // Pixels from an earlier state are dropped first, so an empty name or a failed load leaves
  // nothing drawn.
  sheet_.FreePixels();
  // An empty name is an erased picture: no file is looked up.
  if (ImageName.empty()) return;
  // A picture the game no longer carries must not make the whole save
  // unreadable (nor a save read where the game is not, as tools read it):
  // it is not drawn, and a warning says so.
  try {
    LoadImage();
  } catch (const std::exception& e) {
    // Whatever the failed load left in the sheet is freed, so the picture counts as not shown.
    sheet_.FreePixels();
    state::Warn("picture \"" + ImageName + "\" of a saved game cannot be shown: " + e.what());
  }
}

void TLcfgPictureItem::LoadImage() {
  // Looks the name up in the "Picture" folder as an image; with TRaise::Yes a missing or
  // unreadable file throws, which ShowPicture passes on and Loaded catches.
  sheet_.LoadFromFile(shell::FindMediaFile(ImageName, "Picture", shell::MediaKind::Image), gfx::TRaise::Yes);
  // Transparency is applied after loading, from the saved flag.
  sheet_.SetTransparent(UseTransparentColor != 0);
}

// Current, target and origin all get the command's values and MoveFrames is 0, so updates leave
// the picture still until a move. Any map-carried distance is measured from this origin.
void TLcfgPictureItem::ShowPicture(const std::string& name, const TPictureValues& v) {
  OriginX = CurrentX = TargetX = v.X;
  OriginY = CurrentY = TargetY = v.Y;
  MovesWithMap = v.MovesWithMap ? 1 : 0;
  CurrentMagnification = v.Magnification;
  CurrentTransparency = v.Transparency;
  CurrentRed = v.Red;
  CurrentGreen = v.Green;
  CurrentBlue = v.Blue;
  CurrentSaturation = v.Saturation;
  TargetMagnification = v.Magnification;
  TargetTransparency = v.Transparency;
  TargetRed = v.Red;
  TargetGreen = v.Green;
  TargetBlue = v.Blue;
  TargetSaturation = v.Saturation;
  Effect = v.Effect;
  // With no effect the current power starts at 0, so the no-effect branch of UpdatePicture does no
  // leftover turning. The target still keeps the command's power.
  CurrentPower = v.Effect == EffectNone ? 0 : v.Power;
  TargetPower = v.Power;
  MoveFrames = 0;
  Angle = 0;
  RipplePhase = 0;
  UseTransparentColor = v.UseTransparentColor ? 1 : 0;
  ImageName = name;
  // Freed before loading, so an empty name leaves an erased picture. A LoadImage failure throws
  // after every field has already been set.
  sheet_.FreePixels();
  if (!name.empty()) LoadImage();
}

// Only the targets and the frame count change here; UpdatePicture walks the current values there.
// For example, with origin 100, a target of 130 (the map carried it 30) and a requested 200, the
// target becomes 230 and the origin 200.
void TLcfgPictureItem::MovePicture(const TPictureValues& v, int frames) {
  if (MovesWithMap) {
    // The distance the map has carried the picture is kept. The origin becomes
    // the place asked for now, so the next move again keeps only what the map
    // carried, not the way this move goes.
    TargetX = v.X + (TargetX - OriginX);
    TargetY = v.Y + (TargetY - OriginY);
    OriginX = v.X;
    OriginY = v.Y;
  } else {
    TargetX = v.X;
    TargetY = v.Y;
  }
  TargetMagnification = v.Magnification;
  TargetTransparency = v.Transparency;
  TargetRed = v.Red;
  TargetGreen = v.Green;
  TargetBlue = v.Blue;
  TargetSaturation = v.Saturation;
  const int from = Effect, to = v.Effect;
  // Same effect kept: only the power eases to the new value over the frames.
  if (to == from && to != EffectNone) {
    TargetPower = v.Power;
  } else if (from == EffectRipple && to == EffectNone) {
    TargetPower = 0;  // the ripple dies down
  } else if (from == EffectRotation && to == EffectNone) {
    Effect = EffectNone;  // the turn in progress is finished (UpdatePicture)
  } else if ((from == EffectRotation && to == EffectRipple) || (from == EffectRipple && to == EffectRotation)) {
    Effect = to;
    CurrentPower = v.Power;
    TargetPower = v.Power;
  }
  // Negative frames count as 0: the next update takes the whole remaining way.
  MoveFrames = std::max(0, frames);
}

void TLcfgPictureItem::ErasePicture() {
  ImageName.clear();
  sheet_.FreePixels();
}

void TLcfgPictureItem::UpdatePicture() {
  // The count drops before the share is taken. With MoveFrames 3 and x going from 0 to 30, updates
  // give n = 2 → 10, n = 1 → 20, n = 0 → 30. Later updates with n = 0 hold x at 30.
  if (MoveFrames > 0) --MoveFrames;
  const int n = MoveFrames;
  CurrentX = Approach(CurrentX, TargetX, n);
  CurrentY = Approach(CurrentY, TargetY, n);
  CurrentMagnification = Approach(CurrentMagnification, TargetMagnification, n);
  CurrentTransparency = Approach(CurrentTransparency, TargetTransparency, n);
  CurrentRed = Approach(CurrentRed, TargetRed, n);
  CurrentGreen = Approach(CurrentGreen, TargetGreen, n);
  CurrentBlue = Approach(CurrentBlue, TargetBlue, n);
  CurrentSaturation = Approach(CurrentSaturation, TargetSaturation, n);
  switch (Effect) {
    case EffectNone: {
      // A rotation switched off finishes the turn it is in and stops upright.
      const double whole = std::trunc(CurrentPower);
      // Zero or non-finite leftover power means nothing turns; this also keeps 256 from being
      // divided by 0.
      if (whole == 0 || !std::isfinite(whole)) break;
      // r is the whole number of frames one full turn takes at this power; for example, power 8
      // gives r = 32.
      const double r = std::trunc(256.0 / whole);
      if (r < n || Angle > 0) {
        // Angle is first folded into 0-256 and then advanced. With power 8 and n = 0: 240 → 248,
        // then 256, which the next line sets to 0. After that, Angle 0 and r >= n skip the turn,
        // so the picture rests upright.
        Angle = Angle - 256.0 * std::floor(Angle / 256.0) + CurrentPower;
        if (r >= n && Angle >= 256) Angle = 0;
      }
      break;
    }
    case EffectRotation:
      CurrentPower = Approach(CurrentPower, TargetPower, n);
      Angle += CurrentPower;
      // Whole turns are kept off the accumulator, so it never grows out of range.
      if (std::fabs(Angle) >= 65536.0) Angle = std::fmod(Angle, 256.0);
      break;
    case EffectRipple:
      CurrentPower = Approach(CurrentPower, TargetPower, n);
      // Advances 8 per frame, wrapped to 16 bits. DrawPicture uses only the low 8 bits, so the
      // drawn phase repeats every 32 frames.
      RipplePhase = (RipplePhase + 8) & 0xFFFF;
      break;
  }
}

// dx and dy are in 1/16 pixel; dx = 32 moves a map-bound picture 2 pixels left. Current and target
// both shift, so a running move still ends on the same map spot. The origin does not shift, so
// Target - Origin grows by what the map carried, which MovePicture keeps.
void TLcfgPictureItem::Scroll(int dx, int dy) {
  if (!MovesWithMap) return;
  // The picture stays on its place of the map: the view moving right carries it left.
  const double mx = dx / 16.0, my = dy / 16.0;
  CurrentX -= mx;
  TargetX -= mx;
  CurrentY -= my;
  TargetY -= my;
}

void TLcfgPictureItem::DrawPicture(gfx::TLumenBoard& board, const TLcfgScreen* screen) {
  const int w = sheet_.Width(), h = sheet_.Height();
  // Width 0 means no pixels (erased, never shown or failed to load), so nothing is drawn.
  if (w <= 0) return;
  const int red = Rounded(CurrentRed), green = Rounded(CurrentGreen), blue = Rounded(CurrentBlue);
  const int saturation = Rounded(CurrentSaturation);
  // The screen's tone does not reach pictures; its flash does.
  if (screen)
    screen->ApplyFlashOnly(sheet_, red, green, blue, saturation);
  else
    sheet_.ScreenColor.SetColor(red, green, blue, saturation, 0, 0, 0, 0);
  // Percent transparency to 0-255 opacity: 0 → 255, 100 → 0, and 50 → 127.5, which rounds to 128.
  sheet_.SetOpacity(Rounded(255 - CurrentTransparency * 255 / 100));
  const int shakeX = screen ? screen->ShakeX : 0;
  // Only horizontal shake is applied. The sum is formed in 64 bits and clamped, so an extreme X
  // cannot overflow.
  const int cx = int(std::clamp<int64_t>(int64_t(Rounded(CurrentX)) + shakeX, INT32_MIN, INT32_MAX));
  const int cy = Rounded(CurrentY);
  const double scale = CurrentMagnification / 100;
  // Reduces the 1/256-turn accumulator to 0-255. A negative remainder wraps through the mask, so
  // -64 gives 192; a remainder that rounds to 256 gives 0.
  const int angle = Rounded(std::fmod(Angle, 256.0)) & 255;
  const gfx::TRect all = sheet_.BoundsRect();
  switch (Effect) {
    case EffectNone:
      // The sheet's centre (w / 2, h / 2) is the pivot in every branch, so CurrentX and CurrentY
      // place the centre. An upright no-effect picture takes the plain zoom path.
      if (angle == 0)
        board.DrawSheetZoomed(cx, cy, sheet_, all, w / 2, h / 2, scale);
      else
        board.DrawSheetRotated(cx, cy, sheet_, all, w / 2, h / 2, angle, scale);
      break;
    case EffectRotation:
      board.DrawSheetRotated(cx, cy, sheet_, all, w / 2, h / 2, angle, scale);
      break;
    case EffectRipple:
      // The amplitude is 4 × power, so power 5 gives 20. Only the phase's low byte is passed.
      board.DrawSheetRippled(cx, cy, sheet_, all, w / 2, h / 2, Rounded(4 * CurrentPower), 32, RipplePhase & 255,
                             scale);
      break;
    default:
      break;  // no such effect: nothing is drawn
  }
}

// ---------------------------------------------------------------------------
// The list

TLcfgPicture::TLcfgPicture() : TCatalogOf(kInvalidPicture) { Reset(); }

// Clear empties the list, and Obtain then supplies each id from 1 to 20 as a freshly cleared
// picture.
void TLcfgPicture::Reset() {
  Clear();
  for (int id = 1; id <= kPictures; ++id) Obtain(id);
}

void TLcfgPicture::LoadFromStream(data::TMemoryStream& s) {
  try {
    // If reading fails, the list goes back to twenty erased pictures before the error is rethrown,
    // so no half-read list remains.
    TCatalog::LoadFromStream(s);
  } catch (...) {
    Reset();
    throw;
  }
  // Pictures other than 1-20 are dropped; the missing ones are there, erased.
  for (int i = Count() - 1; i >= 0; --i) {
    const int id = Items(i)->ID;
    if (id < 1 || id > kPictures) items_.erase(items_.begin() + i);
  }
  // Fills any id the file lacked, so ids 1-20 are always present after a load.
  for (int id = 1; id <= kPictures; ++id) Obtain(id);
}

TLcfgPictureItem& TLcfgPicture::Picture(int id) const {
  // Checked before Lookup, so any id outside 1-20 raises the invalid-picture message.
  if (id < 1 || id > kPictures) throw data::ELookupError(kInvalidPicture);
  return Lookup(id);
}

void TLcfgPicture::UpdateAll() {
  for (int i = 0; i < Count(); ++i) Items(i)->UpdatePicture();
}

void TLcfgPicture::DrawAll(gfx::TLumenBoard& board, const TLcfgScreen* screen) {
  for (int i = 0; i < Count(); ++i) Items(i)->DrawPicture(board, screen);
}

void TLcfgPicture::EraseAll() {
  for (int i = 0; i < Count(); ++i) Items(i)->ErasePicture();
}

void TLcfgPicture::Scroll(int dx, int dy) {
  for (int i = 0; i < Count(); ++i) Items(i)->Scroll(dx, dy);
}

namespace state {

TLcfgPicture* Pictures() {
  TLcfgSaveData* save = State().SaveData;
  // Null without save data. dynamic_cast also gives null if the pictures chunk holds a list of
  // another class.
  return save ? dynamic_cast<TLcfgPicture*>(save->ListAt(TLcfgSaveData::ChunkPictures)) : nullptr;
}

}  // namespace state
