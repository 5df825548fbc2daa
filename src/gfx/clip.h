// Clipping shared by every blit of the engine.
#pragma once

#include <algorithm>
#include <cstdint>

#include "gfx/rect.h"

namespace gfx {

/// The result of clipping a 1:1 copy: the source rectangle to read and where its top-left lands.
struct TClippedCopy {
  TRect Source;
  int X = 0, Y = 0;
  bool IsEmpty() const { return Source.IsEmpty(); }
};

/// Cuts rectangle r of a source (bounded by sourceBounds) to the source first, moving the
/// destination (x, y) along, then cuts the destination to targetBounds, moving the source along.
inline TClippedCopy ClipCopy(int x, int y, const TRect& r, const TRect& sourceBounds,
                             const TRect& targetBounds) {
  // Worked in 64 bits so that no position near the int range can overflow.
  int64_t left = r.Left, top = r.Top, right = r.Right, bottom = r.Bottom;
  int64_t dx = x, dy = y;
  TClippedCopy c;
  // Cut to the source, shifting the destination by the same amount.
  if (left < sourceBounds.Left) { dx += sourceBounds.Left - left; left = sourceBounds.Left; }
  if (top < sourceBounds.Top) { dy += sourceBounds.Top - top; top = sourceBounds.Top; }
  right = std::min<int64_t>(right, sourceBounds.Right);
  bottom = std::min<int64_t>(bottom, sourceBounds.Bottom);
  if (right <= left || bottom <= top) return c;
  // Cut the destination to the target, shifting the source by the same amount.
  if (dx < targetBounds.Left) { left += targetBounds.Left - dx; dx = targetBounds.Left; }
  if (dy < targetBounds.Top) { top += targetBounds.Top - dy; dy = targetBounds.Top; }
  right = std::min<int64_t>(right, left + (targetBounds.Right - dx));
  bottom = std::min<int64_t>(bottom, top + (targetBounds.Bottom - dy));
  if (right <= left || bottom <= top) return c;
  c.Source = TRect{int(left), int(top), int(right), int(bottom)};
  c.X = int(dx);
  c.Y = int(dy);
  return c;
}

}  // namespace gfx
