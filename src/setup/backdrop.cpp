/*
 * Computes the 64 backdrop lines for a height: spaced from the top down to y = height, shading
 * from blue toward near white.
 */
#include "setup/backdrop.h"

namespace setup {

std::array<TBackdropLine, kBackdropLines> BackdropLines(int height) {
  std::array<TBackdropLine, kBackdropLines> lines{};
  for (int i = 0; i < kBackdropLines; ++i) {
    lines[i].y = i * height / 63;
    lines[i].r = static_cast<uint8_t>(4 * i);
    lines[i].g = static_cast<uint8_t>(4 * i);
    lines[i].b = static_cast<uint8_t>(128 + 2 * i);
  }
  return lines;
}

}  // namespace setup
