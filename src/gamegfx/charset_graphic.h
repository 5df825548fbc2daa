// Character sprites: the map's cache of character-set pictures and the drawing of one
// walking frame with translucency, a gray look and the bush modes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/board.h"
#include "gfx/sheet.h"

namespace gamegfx {

class TLcfCharSetGraphic {
 public:
  static constexpr int kSheetWidth = 288;
  static constexpr int kSheetHeight = 256;
  static constexpr int kFrameWidth = 24;
  static constexpr int kFrameHeight = 32;
  /// Trimming stops once the cache holds fewer names than this.
  static constexpr int kKeepCount = 20;

  TLcfCharSetGraphic() = default;
  TLcfCharSetGraphic(const TLcfCharSetGraphic&) = delete;
  TLcfCharSetGraphic& operator=(const TLcfCharSetGraphic&) = delete;

  /// The slot of a picture of the "CharSet" folder, loading it on first use; marks it used.
  /// A picture that fails to load raises and leaves no slot behind.
  int AcquireCharSet(const std::string& name);
  /// The slot of a cached picture, or -1.
  int FindCharSet(const std::string& name) const;
  /// The cached sheet of a slot; raises std::out_of_range for a slot that does not exist.
  gfx::TLumenSheet& CharSetSheet(int slot);

  /// Draws frame (pattern p, direction d) of character c (0-7) of a slot with its bottom
  /// centre at (x, y). Pattern 3 is drawn as 1. `bushMode` 0 draws the whole frame, 1 and 2
  /// draw the lower 11 or 16 rows at half opacity, 3 draws it all at half opacity.
  void DrawCharacter(gfx::TLumenBoard& board, int x, int y, int slot, int c, int d, int p, int bushMode);

  void ClearUsedMarks();
  /// Evicts unused pictures, oldest first, while the cache holds kKeepCount names or more.
  void TrimCache();
  /// Frees everything and resets the drawing settings.
  void ClearCache();

  int Count() const { return int(Names_.size()); }
  const std::string& Name(int slot) const { return Names_.at(size_t(slot)); }
  bool Used(int slot) const { return Used_.at(size_t(slot)) != 0; }

  /// Drawing settings for the next draws.
  bool Transparent = false;
  int Translucency = 0;  ///< level n: opacity 255 − 30·n
  bool Gray = false;
  /// The character's own flash: colour 0-31 per channel, strength 0 (none) to 32.
  int FlashRed = 0, FlashGreen = 0, FlashBlue = 0, FlashStrength = 0;

 private:
  std::vector<std::string> Names_;
  std::vector<std::unique_ptr<gfx::TLumenSheet>> Sheets_;
  std::vector<uint8_t> Used_;
};

}  // namespace gamegfx
