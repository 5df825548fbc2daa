// The installer's full-screen backdrop: 64 horizontal lines, dark blue at
// the top fading to near white at the bottom.
#pragma once

#include <array>
#include <cstdint>

namespace setup {

struct TBackdropLine {
  int y = 0;  ///< the line's centre, in pixels from the top
  uint8_t r = 0, g = 0, b = 0;
};

inline constexpr int kBackdropLines = 64;

/// Line i lies at y = i * height / 63 in colour (4i, 4i, 128 + 2i).
std::array<TBackdropLine, kBackdropLines> BackdropLines(int height);
/// The pen is height / 64 + 2 pixels wide, drawn inside its frame.
inline int BackdropPenWidth(int height) { return height / 64 + 2; }

}  // namespace setup
