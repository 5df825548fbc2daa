// Integer rectangles for the graphics engine.
#pragma once

#include <algorithm>

namespace gfx {

/// A rectangle with exclusive right and bottom edges: {0, 0, 320, 240} is the whole screen.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  /// True when the rectangle covers no pixel (also for inverted edges).
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

/// The rectangle of size w × h whose top-left corner is (x, y).
inline TRect Bounds(int x, int y, int w, int h) { return TRect{x, y, x + w, y + h}; }

/// The common part of two rectangles; empty rectangles come back as {0, 0, 0, 0}.
inline TRect Intersect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  if (r.IsEmpty()) return TRect{};
  return r;
}

}  // namespace gfx
