/*
 * Computes where the 320x240 picture sits, centred, in an output area: stretched over all of it,
 * at the largest whole multiple that fits, or as the largest 4:3 rectangle that fits.
 */
#include "platform/picture_rect.h"

#include <algorithm>

namespace platform {

PictureRect PlacePicture(int width, int height, Scaling scaling) {
  if (width <= 0 || height <= 0) return {};
  if (scaling == Scaling::Stretch) return {0, 0, width, height};
  int w = 0, h = 0;
  const int multiple = std::min(width / kPictureWidth, height / kPictureHeight);
  if (scaling == Scaling::Integer && multiple >= 1) {
    w = kPictureWidth * multiple;
    h = kPictureHeight * multiple;
  } else if (width * 3 >= height * 4) {
    // Wider than 4:3: the height is full.
    h = height;
    // Example: a 1920x1080 output is wider than 4:3, so w = 1440, h = 1080 and the picture starts
    // at x = 240.
    w = std::max(1, height * 4 / 3);
  } else {
    w = width;
    h = std::max(1, width * 3 / 4);
  }
  return {(width - w) / 2, (height - h) / 2, w, h};
}

int LargestWindowScale(int desktopWidth, int desktopHeight) {
  return std::max(1, std::min(desktopWidth / kPictureWidth, desktopHeight / kPictureHeight));
}

}  // namespace platform
