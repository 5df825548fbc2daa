// The twenty pictures scripts show over the map: each moves, tints, zooms,
// turns or ripples towards its targets over a number of frames, fixed to the
// screen or carried along with the map. Saved with the game; picture 20 is
// drawn last, on top.
#pragma once

#include <memory>
#include <string>

#include "data/catalog.h"
#include "gfx/board.h"
#include "gfx/sheet.h"

class TLcfgScreen;

/// The values of a show or move command, in the command's order.
struct TPictureValues {
  double X = 0, Y = 0;
  bool MovesWithMap = false;         ///< show only
  int Magnification = 100;           ///< percent
  int Transparency = 0;              ///< percent
  bool UseTransparentColor = false;  ///< show only: index 0 is not drawn
  int Red = 100, Green = 100, Blue = 100, Saturation = 100;
  int Effect = 0;  ///< 0 none, 1 rotation, 2 ripple
  int Power = 0;
};

class TLcfgPictureItem : public data::TCatalogItem {
 public:
  enum TEffect : int { EffectNone = 0, EffectRotation = 1, EffectRipple = 2 };

  explicit TLcfgPictureItem(int id);
  void GetVarData(int id, data::TCatalogVarData& v, bool reading) override;
  void Clear() override;

  /// Shows a picture of the "Picture" folder (a missing one raises).
  void ShowPicture(const std::string& name, const TPictureValues& values);
  /// Moves towards new targets over `frames` (see the effect rules in the .cpp).
  void MovePicture(const TPictureValues& values, int frames);
  /// Nothing is drawn any more.
  void ErasePicture();
  /// Once per logic frame.
  void UpdatePicture();
  /// Draws the picture with its own tone, the screen's flash and shake.
  void DrawPicture(gfx::TLumenBoard& board, const TLcfgScreen* screen);
  /// The map's view moved by dx, dy (1/16 pixel): a picture carried by the map moves with it.
  void Scroll(int dx, int dy);

  gfx::TLumenSheet& Sheet() { return sheet_; }
  bool Shown() const { return sheet_.Width() > 0; }

  // Saved fields, in chunk order.
  std::string ImageName;
  double OriginX = 0, OriginY = 0;
  double CurrentX = 0, CurrentY = 0;  ///< centre, screen pixels
  uint8_t MovesWithMap = 0;
  double CurrentMagnification = 100;
  double CurrentTransparency = 0;
  uint8_t UseTransparentColor = 0;
  double CurrentRed = 100, CurrentGreen = 100, CurrentBlue = 100, CurrentSaturation = 100;
  int32_t Effect = EffectNone;
  double CurrentPower = 0;
  double TargetX = 0, TargetY = 0;
  int32_t TargetMagnification = 100;
  int32_t TargetTransparency = 0;
  int32_t TargetRed = 100, TargetGreen = 100, TargetBlue = 100, TargetSaturation = 100;
  int32_t TargetPower = 0;
  int32_t MoveFrames = 0;
  double Angle = 0;  ///< rotation accumulator in 1/256 turns
  int32_t RipplePhase = 0;

 protected:
  void Loaded() override;

 private:
  void LoadImage();

  gfx::TLumenSheet sheet_;
};

class TLcfgPicture : public data::TCatalogOf<TLcfgPictureItem> {
 public:
  static constexpr int kPictures = 20;

  TLcfgPicture();
  /// Exactly the twenty pictures, all erased.
  void Reset();
  /// A save's list: pictures 1-20 are taken, others ignored, missing ones erased.
  void LoadFromStream(data::TMemoryStream& s) override;

  /// Picture 1-20; others raise the lookup message.
  TLcfgPictureItem& Picture(int id) const;
  void UpdateAll();
  void DrawAll(gfx::TLumenBoard& board, const TLcfgScreen* screen);
  void EraseAll();
  void Scroll(int dx, int dy);
};

namespace state {
/// The pictures of the current save data; nullptr without one.
TLcfgPicture* Pictures();
}  // namespace state
