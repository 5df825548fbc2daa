// Where the 320x240 picture goes on a window or screen of a given size.
#pragma once

#include "platform/platform.h"

namespace platform {

struct PictureRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PictureRect&) const = default;
};

inline constexpr int kPictureWidth = 320, kPictureHeight = 240;

/// The rectangle the picture fills in an output of `width` x `height`
/// pixels, centred. Integer scaling falls back to "fit" on an output
/// smaller than the picture.
PictureRect PlacePicture(int width, int height, Scaling scaling);

/// The largest whole multiple of the picture that fits in a desktop area
/// (at least 1).
int LargestWindowScale(int desktopWidth, int desktopHeight);

}  // namespace platform
