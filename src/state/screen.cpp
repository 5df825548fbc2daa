/*
 * Keeps the screen-wide effects of a saved game and advances them one logic frame at a time. The
 * setters only store targets and durations; UpdateScreen counts those durations down, eases the
 * tone and flash toward their targets, moves the shake, steps the map animation and moves the
 * weather particles. Loaded repairs what a save brought in, and RebindAfterLoad must follow once
 * the map exists so that a playing animation gets its database entry and its target back. Drawing
 * places weather and whole-screen animations from MapOriginX/Y, so they follow the scroll and the
 * shake.
 */
#include "state/screen.h"

#include <algorithm>
#include <cmath>

#include "data/database.h"
#include "data/error_message.h"
#include "gfx/sine.h"
#include "platform/random.h"
#include "state/character.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/save_data.h"
#include "state/system.h"

using data::TCatalogVarData;

namespace {

// DrawWeather skips any particle whose life is above the current weather's limit. Particles seeded
// with longer lives therefore stay hidden under rain until they have counted down to 12.
constexpr int kRainLife = 12;
constexpr int kSnowLife = 30;

// Rounds to the nearest integer and clamps into int32 range before converting, since converting an
// out-of-range double to int is undefined. For example, 99.6 gives 100.
int Rounded(double v) { return int(std::clamp(std::round(v), double(INT32_MIN), double(INT32_MAX))); }

/// A value read from a save that must be a number: anything else is its default.
void Finite(double& v, double def) {
  if (!std::isfinite(v)) v = def;
}

// C++ % keeps the sign of v, so -1 % 5120 is -1; adding m turns it into 5119. Taking an int64 lets
// callers add two int32 values without overflow before the wrap.
int Wrap(int64_t v, int m) {
  v %= m;
  if (v < 0) v += m;
  return int(v);
}

}  // namespace

/// A map character as an animation's target, found by its ID each time it is asked, so a
/// character that has gone (a map change) is simply not there.
class TLcfgScreen::TCharacterTarget final : public gamegfx::TAnimationTarget {
 public:
  explicit TCharacterTarget(int id) : id_(id) {}
  int Id() const { return id_; }

  // IDs 10002-10004 become vehicles 1-3 (the ID minus kPartyTarget). Any other ID is looked up
  // among the current map's events, giving nullptr when there is no map or no such event. Nothing
  // is cached, so every query sees the map as it is now.
  TLcfgCharacter* Character() const {
    if (id_ == kPartyTarget) return state::Party();
    if (id_ >= kPartyTarget + 1 && id_ <= kPartyTarget + 3) return state::Vehicle(id_ - kPartyTarget);
    TLcfgMap* map = state::MapState();
    return map ? map->Events().Find(id_) : nullptr;
  }

  // Positions 0, 1 and 2 lift the point by 24, 12 and 0 pixels. Out-of-range positions are
  // clamped, so 5 acts as 2. When the character is gone it returns false and leaves x and y
  // untouched.
  bool AnimationPoint(int position, int& x, int& y) const override {
    const TLcfgCharacter* c = Character();
    if (!c) return false;
    // Raised to the middle or the top of a sprite 24 pixels high.
    static constexpr int kRaise[3] = {24, 12, 0};
    x = c->ScreenX();
    y = c->ScreenY() - kRaise[std::clamp(position, 0, 2)];
    return true;
  }

  // Does nothing when the character is gone.
  void AnimationFlash(const gamegfx::TAnimationFlash& flash) override {
    if (TLcfgCharacter* c = Character()) c->StartFlash(flash.Red, flash.Green, flash.Blue, flash.Strength, 0);
  }

 private:
  int id_;
};

// Row r of the streak sets column 5 - r/4, so rows 0-3 use column 5 and rows 20-23 use column 0.
// This gives a line slanting down-left, the same way rain moves (x -1, y +4 per frame). Clear then
// sets every saved field.
TLcfgScreen::TLcfgScreen() {
  // The weather sheet: a rain streak in rows 0-23 and a 2×2 snowflake below it, in white.
  weatherSheet_.SetSize(6, 26);
  weatherSheet_.SetTransparent(true);
  weatherSheet_.SetPaletteEntry(1, 255, 255, 255);
  for (int row = 0; row < 24; ++row) weatherSheet_.Row(row)[5 - row / 4] = 1;
  for (int y = 24; y < 26; ++y)
    for (int x = 0; x < 2; ++x) weatherSheet_.Row(y)[x] = 1;
  weatherSheet_.RebuildPalette();
  Clear();
}

TLcfgScreen::~TLcfgScreen() = default;

// Maps each save chunk ID to its field, default and name; an ID not listed defines nothing. Only
// the animation player's counter and playing flag are stored from animation_. The animation and
// its target are rebuilt later from AnimationId and AnimationTarget.
void TLcfgScreen::GetVarData(int id, TCatalogVarData& v, bool) {
  // clang-format off
  switch (id) {
    case 1: v.DefineInteger(LCF_FIELD(TargetRed), 100, "target_red"); break;
    case 2: v.DefineInteger(LCF_FIELD(TargetGreen), 100, "target_green"); break;
    case 3: v.DefineInteger(LCF_FIELD(TargetBlue), 100, "target_blue"); break;
    case 4: v.DefineInteger(LCF_FIELD(TargetSaturation), 100, "target_saturation"); break;
    case 11: v.DefineReal(LCF_FIELD(CurrentRed), 100.0, "current_red"); break;
    case 12: v.DefineReal(LCF_FIELD(CurrentGreen), 100.0, "current_green"); break;
    case 13: v.DefineReal(LCF_FIELD(CurrentBlue), 100.0, "current_blue"); break;
    case 14: v.DefineReal(LCF_FIELD(CurrentSaturation), 100.0, "current_saturation"); break;
    case 15: v.DefineInteger(LCF_FIELD(ToneFrames), 0, "tone_frames"); break;
    case 21: v.DefineInteger(LCF_FIELD(FlashRed), 0, "flash_red"); break;
    case 22: v.DefineInteger(LCF_FIELD(FlashGreen), 0, "flash_green"); break;
    case 23: v.DefineInteger(LCF_FIELD(FlashBlue), 0, "flash_blue"); break;
    case 24: v.DefineReal(LCF_FIELD(FlashStrength), 0.0, "flash_strength"); break;
    case 25: v.DefineInteger(LCF_FIELD(FlashFrames), 0, "flash_frames"); break;
    case 31: v.DefineInteger(LCF_FIELD(ShakePower), 0, "shake_power"); break;
    case 32: v.DefineInteger(LCF_FIELD(ShakeSpeed), 0, "shake_speed"); break;
    case 33: v.DefineInteger(LCF_FIELD(ShakeX), 0, "shake_x"); break;
    case 34: v.DefineInteger(LCF_FIELD(ShakeY), 0, "shake_y"); break;
    case 35: v.DefineInteger(LCF_FIELD(ShakeFrames), 0, "shake_frames"); break;
    case 41: v.DefineInteger(LCF_FIELD(ScrollX), 0, "scroll_x"); break;
    case 42: v.DefineInteger(LCF_FIELD(ScrollY), 0, "scroll_y"); break;
    case 43: v.DefineInteger(LCF_FIELD(AnimationId), 0, "animation_id"); break;
    case 44: v.DefineInteger(LCF_FIELD(AnimationTarget), 0, "animation_target"); break;
    case 45: v.DefineInteger(LCF_FIELD(animation_.Counter), 0, "animation_counter"); break;
    case 46: v.DefineByte(LCF_FIELD(animation_.Playing), 0, "animation_playing"); break;
    case 47: v.DefineByte(LCF_FIELD(AnimationWholeScreen), 0, "animation_whole_screen"); break;
    case 48: v.DefineInteger(LCF_FIELD(Weather), 0, "weather"); break;
    case 49: v.DefineInteger(LCF_FIELD(WeatherStrength), 0, "weather_strength"); break;
  }
  // clang-format on
}

// A tone of 100 is set on both target and current values, so no fade is pending. animation_ is
// stopped before target_ is released, because the player was started with target_'s raw pointer.
void TLcfgScreen::Clear() {
  TargetRed = TargetGreen = TargetBlue = TargetSaturation = 100;
  CurrentRed = CurrentGreen = CurrentBlue = CurrentSaturation = 100;
  ToneFrames = 0;
  FlashRed = FlashGreen = FlashBlue = 0;
  FlashStrength = 0;
  FlashFrames = 0;
  ShakePower = ShakeSpeed = ShakeX = ShakeY = ShakeFrames = 0;
  ScrollX = ScrollY = 0;
  AnimationId = AnimationTarget = 0;
  AnimationWholeScreen = 0;
  animation_.Stop();
  animation_.Counter = 0;
  target_.reset();
  Weather = WeatherNone;
  WeatherStrength = 0;
  // The particles take their random start when weather first needs them,
  // so a game without weather draws nothing from the game's generator.
  particlesSeeded_ = false;
}

// Called lazily by UpdateParticles or DrawWeather, whichever first sees rain or snow. Each
// particle takes three draws from the game's generator, in the order life, x, y.
void TLcfgScreen::SeedParticles() {
  for (TParticle& p : particles_) {
    p.Life = platform::Random(40);
    p.X = platform::Random(320);
    p.Y = platform::Random(160);
  }
  particlesSeeded_ = true;
}

void TLcfgScreen::Loaded() {
  // A damaged save must not bring numbers that are none, nor durations that
  // count below zero (the tone and flash divide by frames left + 1).
  Finite(CurrentRed, 100);
  Finite(CurrentGreen, 100);
  Finite(CurrentBlue, 100);
  Finite(CurrentSaturation, 100);
  Finite(FlashStrength, 0);
  ToneFrames = std::max(0, ToneFrames);
  FlashFrames = std::max(0, FlashFrames);
  ShakeFrames = std::max(0, ShakeFrames);
  // Folds the scroll back into 0-5119 and 0-2559, the ranges MapOriginX/Y and Scroll work within.
  ScrollX = Wrap(ScrollX, kScrollWidth);
  ScrollY = Wrap(ScrollY, kScrollHeight);
  animation_.Counter = std::max(0, animation_.Counter);
  // The animation itself comes back with RebindAfterLoad, once the map is there.
}

// Targets are stored unchecked, and negative frames count as 0. With 0 frames the current tone
// jumps to the target at once; otherwise UpdateScreen eases toward it.
void TLcfgScreen::SetTone(int red, int green, int blue, int saturation, int frames) {
  TargetRed = red;
  TargetGreen = green;
  TargetBlue = blue;
  TargetSaturation = saturation;
  ToneFrames = std::max(0, frames);
  if (ToneFrames == 0) {
    CurrentRed = red;
    CurrentGreen = green;
    CurrentBlue = blue;
    CurrentSaturation = saturation;
  }
}

// The strength then fades in UpdateScreen. With 0 frames the first update takes it straight to 0,
// so such a flash lasts until the next frame. With 4 frames it steps 0.75, 0.5, 0.25 and then 0 of
// the start.
void TLcfgScreen::SetFlash(int red, int green, int blue, int strength, int frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashStrength = strength;
  FlashFrames = std::max(0, frames);
}

void TLcfgScreen::StopFlash() {
  FlashStrength = 0;
  FlashFrames = 0;
}

// ShakeX is not reset, so a new shake starts from the current offset. Once the frames run out,
// UpdateScreen sets ShakeX back to 0.
void TLcfgScreen::SetShake(int power, int speed, int frames) {
  ShakePower = power;
  ShakeSpeed = speed;
  ShakeFrames = std::max(0, frames);
}

// The kind is not checked; any kind other than rain or snow moves and draws nothing. The particles
// keep their state across a change.
void TLcfgScreen::SetWeather(int kind, int strength) {
  Weather = kind;
  WeatherStrength = strength;
}

// Throws when no database is loaded. A fresh target object is made for every start, and the player
// gets a raw pointer to it, which stays valid while target_ holds it.
void TLcfgScreen::StartAnimation(int animationId, int target) {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  if (!db) throw data::ELookupError(data::msg::InvalidAnimation);
  const data::TLcfAnimationItem& animation = db->Animation.Lookup(animationId);
  target_ = std::make_unique<TCharacterTarget>(target);
  animation_.Start(animation, target_.get());
}

// The saved fields are written only after StartAnimation returns, so a failed lookup leaves the
// previous values in place.
void TLcfgScreen::ShowMapAnimation(int animationId, int target, bool wholeScreen) {
  StartAnimation(animationId, target);
  AnimationId = animationId;
  AnimationTarget = target;
  AnimationWholeScreen = wholeScreen ? 1 : 0;
}

// Stops only the player; AnimationId, AnimationTarget and AnimationWholeScreen keep their values.
void TLcfgScreen::StopMapAnimation() { animation_.Stop(); }

// The saved counter is set aside first and written back just before Resume, so the animation
// continues from the saved frame. Find is used rather than Lookup so that an unknown ID gives
// nullptr instead of throwing. A whole-screen animation needs no target on the map.
void TLcfgScreen::RebindAfterLoad() {
  if (!animation_.Playing) return;
  const int32_t counter = animation_.Counter;
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  const data::TLcfAnimationItem* animation = db && AnimationId > 0 ? db->Animation.Find(AnimationId) : nullptr;
  target_ = std::make_unique<TCharacterTarget>(AnimationTarget);
  // An animation the database no longer has, or a target no longer on the
  // map, stops rather than raise when the game is loaded.
  if (!animation || (!AnimationWholeScreen && !target_->Character())) {
    animation_.Stop();
    return;
  }
  animation_.Counter = counter;
  animation_.Resume(*animation, target_.get());
}

void TLcfgScreen::Scroll(int dx, int dy) {
  // For example, ScrollX 5100 plus dx 40 makes 5140, which wraps to 20.
  ScrollX = Wrap(int64_t(ScrollX) + dx, kScrollWidth);
  ScrollY = Wrap(int64_t(ScrollY) + dy, kScrollHeight);
}

// The current values are doubles while easing; these give the nearest integer for drawing.
// std::round rounds halves away from zero, so 99.5 gives 100.
int TLcfgScreen::Red() const { return Rounded(CurrentRed); }
int TLcfgScreen::Green() const { return Rounded(CurrentGreen); }
int TLcfgScreen::Blue() const { return Rounded(CurrentBlue); }
int TLcfgScreen::Saturation() const { return Rounded(CurrentSaturation); }
int TLcfgScreen::FlashLevel() const { return Rounded(FlashStrength); }

void TLcfgScreen::ApplyScreenTone(gfx::TLumenSheet& sheet) const {
  // Sets the rounded tone together with the flash colour and the rounded flash strength.
  sheet.ScreenColor.SetColor(Red(), Green(), Blue(), Saturation(), FlashRed, FlashGreen, FlashBlue, FlashLevel());
}

void TLcfgScreen::ApplyFlashOnly(gfx::TLumenSheet& sheet, int red, int green, int blue, int saturation) const {
  sheet.ScreenColor.SetColor(red, green, blue, saturation, FlashRed, FlashGreen, FlashBlue, FlashLevel());
}

void TLcfgScreen::UpdateScreen() {
  // The counters drop before the easing below uses them.
  if (ToneFrames > 0) --ToneFrames;
  if (FlashFrames > 0) --FlashFrames;
  if (ShakeFrames > 0) --ShakeFrames;

  // Each value covers its share of the way left; the last frame lands on the target.
  const double n = std::max(0, ToneFrames);
  // For example, target 0 from 100 over 2 frames: the first update leaves 1 frame, so it moves
  // (0-100)/2 to 50. The second leaves 0 frames and moves the remaining 50, landing exactly on 0.
  CurrentRed += (TargetRed - CurrentRed) / (n + 1);
  CurrentGreen += (TargetGreen - CurrentGreen) / (n + 1);
  CurrentBlue += (TargetBlue - CurrentBlue) / (n + 1);
  CurrentSaturation += (TargetSaturation - CurrentSaturation) / (n + 1);

  // The strength shrinks by one share per frame left, so it reaches exactly 0 on the frame
  // FlashFrames hits 0.
  FlashStrength -= FlashStrength / (std::max(0, FlashFrames) + 1.0);

  if (ShakeFrames <= 0) {
    ShakeX = 0;
  } else {
    const int64_t power = ShakePower, speed = ShakeSpeed;
    // Only the low 8 bits count: unsigned arithmetic gives them without overflow for any saved values.
    const int angle = int((uint64_t(ShakeFrames) * uint64_t(speed + 2) * 4u) & 255u);
    // The aim is Sin256(angle) times 2·power+1, truncated toward zero; for example, power 2 scales
    // by 5.
    const double aim = std::trunc(gfx::Sin256(angle) * double(2 * power + 1));
    // ShakeX moves toward the aim by at most step pixels per frame. Power 2 and speed 3 give a
    // step of 2*3/4+1 = 2. The floor at 0 keeps the clamp's bounds in order when the saved values
    // make the product negative.
    const int64_t step = std::max<int64_t>(0, power * speed / 4 + 1);
    const int64_t diff = int64_t(aim) - ShakeX;
    ShakeX = int(std::clamp<int64_t>(ShakeX + std::clamp(diff, -step, step), INT32_MIN, INT32_MAX));
  }
  // There is no vertical shake; the field is kept at 0.
  ShakeY = 0;

  if (animation_.Playing) {
    gamegfx::TAnimationPlayer::TOutlets outlets;
    // Sounds from the animation go to the game system. Screen flashes become a zero-frame
    // SetFlash, which the next update fades to 0.
    outlets.Sound = [](const data::TLcfSound& sound) { state::GameSystem().PlaySound(sound); };
    outlets.ScreenFlash = [this](const gamegfx::TAnimationFlash& f) {
      SetFlash(f.Red, f.Green, f.Blue, f.Strength, 0);
    };
    animation_.Update(outlets);
  }

  UpdateParticles();
}

// Rain moves 1 left and 4 down per frame, and snow drifts by random small steps. A dead particle
// respawns at a random place only when Random(10) for rain, or Random(20) for snow, returns 0.
// Positions are not wrapped here; DrawWeather's tiled copies cover particles that have drifted
// outside 0-319 and 0-159.
void TLcfgScreen::UpdateParticles() {
  if (Weather != WeatherRain && Weather != WeatherSnow) return;
  if (!particlesSeeded_) SeedParticles();
  const bool rain = Weather == WeatherRain;
  for (TParticle& p : particles_) {
    if (p.Life > 0) {
      --p.Life;
      if (rain) {
        p.X -= 1;
        p.Y += 4;
      } else {
        p.X -= platform::Random(2);
        p.Y += platform::Random(2) + 2;
      }
    } else if (platform::Random(rain ? 10 : 20) == 0) {
      p.Life = rain ? kRainLife : kSnowLife;
      p.X = platform::Random(320);
      p.Y = platform::Random(160);
    }
  }
}

void TLcfgScreen::DrawWeather(gfx::TLumenBoard& board) {
  if (Weather != WeatherRain && Weather != WeatherSnow) return;
  if (!particlesSeeded_) SeedParticles();
  const bool rain = Weather == WeatherRain;
  // The weather sheet takes the screen's tone and flash like the rest of the picture.
  ApplyScreenTone(weatherSheet_);
  // Each strength shows 40 more particles; the count never passes the particles there are.
  const int64_t strength = std::clamp(WeatherStrength, -1000, 1000);
  // Strength 0, 1 and 2 give 20, 60 and 100 particles. The first clamp keeps 40·strength within
  // int64 for any saved value.
  const int count = int(std::clamp<int64_t>(40 * strength + 20, 0, kParticles));
  const int maxLife = rain ? kRainLife : kSnowLife;
  const gfx::TRect source = rain ? gfx::TRect{0, 0, 6, 24} : gfx::TRect{0, 24, 2, 26};
  const int baseX = MapOriginX(), baseY = MapOriginY();
  for (int i = 0; i < count; ++i) {
    const TParticle& p = particles_[size_t(i)];
    if (p.Life < 1 || p.Life > maxLife) continue;
    // For example, rain at strength 2 with life 12 gives 12·7 = 84, and snow at strength 2 with
    // life 30 gives 30·9 = 270.
    weatherSheet_.SetOpacity(int(p.Life * (strength + (rain ? 5 : 7))));
    // Each particle is drawn 4 × 4 = 16 times at 320 × 160 spacing around the map origin.
    for (int a = -2; a <= 1; ++a)
      for (int b = -2; b <= 1; ++b)
        board.DrawSheet(baseX + 320 * a + p.X, baseY + 160 * b + p.Y, weatherSheet_, source);
  }
}

// A whole-screen animation is drawn 5 × 6 = 30 times at 320 × 160 spacing from the map origin.
// Otherwise it is drawn once at its target, with ShakeX passed to the player.
void TLcfgScreen::DrawMapAnimation(gfx::TLumenBoard& board) {
  if (!animation_.Playing) return;
  if (AnimationWholeScreen) {
    const int baseX = MapOriginX(), baseY = MapOriginY();
    for (int a = -2; a <= 2; ++a)
      for (int b = -2; b <= 3; ++b) animation_.DrawAt(board, baseX + 320 * a, baseY + 160 * b);
    return;
  }
  animation_.Draw(board, ShakeX);
}

namespace state {

// dynamic_cast gives nullptr if the screen chunk holds some other record type.
TLcfgScreen* Screen() {
  TLcfgSaveData* save = State().SaveData;
  return save ? dynamic_cast<TLcfgScreen*>(save->RecordAt(TLcfgSaveData::ChunkScreen)) : nullptr;
}

}  // namespace state
