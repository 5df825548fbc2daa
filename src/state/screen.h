// The screen-wide look of a running game, saved with it: the colour tone that
// scripts change gradually, the screen flash, the sideways shake, the scroll
// that keeps weather and full-screen animations on the map, a battle
// animation shown on the map, and rain or snow. The field (and the battle)
// update it once per logic frame and draw it; every sheet of the picture
// takes its tone and flash (ApplyScreenTone) before it is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "data/catalog.h"
#include "gamegfx/animation_graphic.h"
#include "gfx/board.h"
#include "gfx/sheet.h"

class TLcfgScreen : public data::TCatalogBaseItem {
 public:
  static constexpr int kParticles = 100;
  static constexpr int kScrollWidth = 5120;   ///< the particle field's 320 pixels in 1/16 pixel
  static constexpr int kScrollHeight = 2560;  ///< its 160 pixels
  /// Targets 10001 the party, 10002-10004 the vehicles; others are map event IDs.
  static constexpr int kPartyTarget = 10001;

  enum TWeather : int { WeatherNone = 0, WeatherRain = 1, WeatherSnow = 2 };

  struct TParticle {
    int Life = 0;
    int X = 0;  ///< 0-319
    int Y = 0;  ///< 0-159
  };

  TLcfgScreen();
  ~TLcfgScreen() override;
  void GetVarData(int id, data::TCatalogVarData& v, bool reading) override;
  /// Every field to its default; each particle gets a random life and place.
  void Clear() override;

  /// Tone targets in percent, reached over `frames` (at once with 0).
  void SetTone(int red, int green, int blue, int saturation, int frames);
  /// Flash colour 0-31, strength 0-31 fading out over `frames`.
  void SetFlash(int red, int green, int blue, int strength, int frames);
  /// The flash goes at once.
  void StopFlash();
  /// The offset moves on from where it is.
  void SetShake(int power, int speed, int frames);
  void SetWeather(int kind, int strength);
  /// Starts a database animation on a character (see kPartyTarget) or, with
  /// `wholeScreen`, repeated over the screen. An unknown ID raises the
  /// database's lookup message.
  void ShowMapAnimation(int animationId, int target, bool wholeScreen);
  void StopMapAnimation();
  /// After a save was read: a playing animation takes up its animation and
  /// target again; one whose target is not on the map stops.
  void RebindAfterLoad();
  /// The map's view moved by dx, dy in 1/16 pixel.
  void Scroll(int dx, int dy);

  /// Once per logic frame: tone, flash, shake, map animation, particles.
  void UpdateScreen();
  /// The animation on the map and the weather, drawn into a board.
  void DrawMapAnimation(gfx::TLumenBoard& board);
  void DrawWeather(gfx::TLumenBoard& board);
  /// Gives a sheet the rounded tone and the flash as its ScreenColor.
  void ApplyScreenTone(gfx::TLumenSheet& sheet) const;
  /// The same with the sheet's own tone given, and only the screen's flash.
  void ApplyFlashOnly(gfx::TLumenSheet& sheet, int red, int green, int blue, int saturation) const;

  /// Where the 320 × 160 field of weather particles and whole-screen map
  /// animations begins on the screen. It is fixed to the map like the tiles
  /// and the pictures that stay on a spot: the view moving right by n pixels
  /// carries it n pixels left, and it shakes with the tiles. The field
  /// repeats every 320 × 160 pixels, so the origin is given in 0-319 and
  /// 0-159 (before the shake); the copies drawn around it reach past every
  /// edge of the screen by more than a rain streak or an animation frame.
  int MapOriginX() const { return (320 - ScrollX / 16 % 320) % 320 + ShakeX; }
  int MapOriginY() const { return (160 - ScrollY / 16 % 160) % 160; }

  // Rounded read-outs.
  int Red() const;
  int Green() const;
  int Blue() const;
  int Saturation() const;
  int FlashLevel() const;

  const std::array<TParticle, kParticles>& Particles() const { return particles_; }
  gamegfx::TAnimationPlayer& MapAnimation() { return animation_; }

  // Saved fields, in chunk order.
  int32_t TargetRed = 100, TargetGreen = 100, TargetBlue = 100, TargetSaturation = 100;
  double CurrentRed = 100, CurrentGreen = 100, CurrentBlue = 100, CurrentSaturation = 100;
  int32_t ToneFrames = 0;
  int32_t FlashRed = 0, FlashGreen = 0, FlashBlue = 0;  ///< 0-31
  double FlashStrength = 0;                             ///< 0-32, fading
  int32_t FlashFrames = 0;
  int32_t ShakePower = 0, ShakeSpeed = 0;
  int32_t ShakeX = 0, ShakeY = 0;  ///< pixels; y stays 0
  int32_t ShakeFrames = 0;
  int32_t ScrollX = 0;  ///< 0-5119
  int32_t ScrollY = 0;  ///< 0-2559
  int32_t AnimationId = 0;
  int32_t AnimationTarget = 0;
  uint8_t AnimationWholeScreen = 0;
  int32_t Weather = WeatherNone;
  int32_t WeatherStrength = 0;  ///< 0-2

 protected:
  void Loaded() override;

 private:
  class TCharacterTarget;
  void StartAnimation(int animationId, int target);
  void UpdateParticles();
  void SeedParticles();

  gamegfx::TAnimationPlayer animation_;  ///< its counter and playing flag are saved
  std::unique_ptr<TCharacterTarget> target_;
  std::array<TParticle, kParticles> particles_{};
  bool particlesSeeded_ = false;
  gfx::TLumenSheet weatherSheet_;
};

namespace state {
/// The screen effects of the current save data; nullptr without one.
TLcfgScreen* Screen();
}  // namespace state
