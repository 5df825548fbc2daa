// The map's parallax background: one picture, drawn 16×16 cell by cell behind see-through
// tiles. It scrolls by itself, with the map at half its speed, or in proportion to the map's
// position, as the map's settings say. Nothing of it is saved: after a load it is rebuilt
// from the map and the view.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/board.h"
#include "gfx/sheet.h"

namespace gamegfx {

/// What the panorama needs of the current map (its resolved settings) and of the view.
struct TPanoramaMap {
  bool Used = false;            ///< the map has a panorama at all
  std::string ImageName;        ///< picture in the "Panorama" folder; empty = a 16×16 black picture
  bool LoopX = false;           ///< the panorama scrolls (loops) horizontally
  bool LoopY = false;           ///< … vertically
  bool AutoX = false;           ///< it scrolls horizontally by itself (only while LoopX)
  bool AutoY = false;           ///< … vertically (only while LoopY)
  int SpeedX = 0;               ///< −8…8; negative moves the picture left on screen
  int SpeedY = 0;               ///< −8…8; negative moves the picture up on screen
  int MapWidth = 20;            ///< in tiles
  int MapHeight = 15;           ///< in tiles
  bool MapLoopsX = false;       ///< the map itself wraps horizontally
  bool MapLoopsY = false;       ///< … vertically
  int DisplayX = 0;             ///< the view's scroll position in 1/16 pixel (tile × 256)
  int DisplayY = 0;
};

class TLcfgPanorama {
 public:
  /// Size of a drawn cell, and the wrapped margin kept right of and below the picture.
  static constexpr int kCell = 16;

  /// No picture, offsets 0.
  void Clear();

  /// Takes the map's picture (W × H, 8-bit only) into a (W + 16) × (H + 16) sheet whose
  /// right and bottom margins repeat the picture's left columns and top rows, then sets the
  /// position. An empty name gives a black 16×16 picture; a map without a panorama gives
  /// none. A missing or damaged picture raises, leaving no picture.
  void LoadPanorama(const TPanoramaMap& map);
  /// Wraps the offsets into the picture and, on each axis where neither the panorama nor the
  /// map loops, places the panorama in proportion to the view: its left (top) edge when the
  /// view is, its right (bottom) edge or its last 320 (240) pixels when the view is at the
  /// map's far edge.
  void SetPosition(const TPanoramaMap& map);
  /// Once per logic frame: on a looping axis with automatic scrolling, speed s moves the
  /// offset by s² in 1/32 pixel, up when s < 0 and down when s > 0 (−8 is 2 pixels a frame).
  void AutoScroll(const TPanoramaMap& map);
  /// The view moved by dx, dy in 1/16 pixel (dx > 0 right, dy > 0 down); `map` holds the
  /// view's new position. A looping axis moves its offset by the same amount, which in
  /// 1/32 pixel is half the map's speed; the other axes are placed anew (SetPosition).
  void Scroll(const TPanoramaMap& map, int dx, int dy);

  /// Draws the 16×16 piece of the panorama that belongs at board position (x, y), seen with
  /// the screen shaken by (shakeX, shakeY). Opaque: palette index 0 is an ordinary colour.
  /// Nothing without a picture.
  void DrawPanoramaCell(gfx::TLumenBoard& board, int x, int y, int shakeX, int shakeY);

  /// The top-left corner (sx, sy) of the piece DrawPanoramaCell would draw at (x, y); false
  /// (and −1, −1) without a picture.
  bool CellSource(int x, int y, int shakeX, int shakeY, int& sx, int& sy) const;
  /// Draws the 16×16 piece whose top-left corner is (sx, sy) of the picture at (x, y).
  void DrawPanoramaSource(gfx::TLumenBoard& board, int x, int y, int sx, int sy);
  /// Counts the pictures taken and dropped, so that drawings kept from an earlier frame
  /// can tell that the picture changed under them.
  uint64_t Generation() const { return Generation_; }

  /// The sheet, for the screen tone (ScreenColor).
  gfx::TLumenSheet& Sheet() { return Sheet_; }
  const gfx::TLumenSheet& Sheet() const { return Sheet_; }
  /// Offsets in 1/32 pixel, always within 0 … 32·W − 1 (0 … 32·H − 1); 0 without a picture.
  int OffsetX() const { return OffsetX_; }
  int OffsetY() const { return OffsetY_; }
  /// The picture's size W × H; 0 × 0 without a picture.
  int Width() const { return Width_; }
  int Height() const { return Height_; }

 private:
  void BuildSheet(const gfx::TLumenBitmap& bitmap);

  gfx::TLumenSheet Sheet_;
  int OffsetX_ = 0;
  int OffsetY_ = 0;
  int Width_ = 0;
  int Height_ = 0;
  uint64_t Generation_ = 0;
};

}  // namespace gamegfx
