// The pixtool picture text: a palette picture written as plain text (see README.md).
#pragma once

#include <stdexcept>
#include <string_view>

#include "gfx/bitmap.h"

namespace pixtool {

/// A picture text that does not parse; what() names the line.
class EPixTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The largest side a picture text may ask for.
inline constexpr int kMaxSide = 4096;

/// Parses a picture text into an 8-bit image with its 256-colour palette.
gfx::TLumenBitmap ParsePixText(std::string_view text);

}  // namespace pixtool
