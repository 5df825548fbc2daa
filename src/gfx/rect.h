// Integer rectangles for the graphics engine.
#pragma once

#include <algorithm>
#include <cstdint>

namespace gfx {

/// A rectangle with exclusive right and bottom edges: {0, 0, 320, 240} is the whole screen.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;

  /// Sizes saturate at the int range, so any four edges give a usable answer.
  int Width() const { return Span(Left, Right); }
  int Height() const { return Span(Top, Bottom); }
  /// True when the rectangle covers no pixel (also for inverted edges).
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  friend bool operator==(const TRect&, const TRect&) = default;

 private:
  static int Span(int from, int to) {
    return int(std::clamp<int64_t>(int64_t(to) - from, INT32_MIN, INT32_MAX));
  }
};

/// The rectangle of size w × h whose top-left corner is (x, y).
/// The far edges saturate at the int range.
inline TRect Bounds(int x, int y, int w, int h) {
  auto edge = [](int from, int size) {
    return int(std::clamp<int64_t>(int64_t(from) + size, INT32_MIN, INT32_MAX));
  };
  return TRect{x, y, edge(x, w), edge(y, h)};
}

/// The common part of two rectangles; empty rectangles come back as {0, 0, 0, 0}.
inline TRect Intersect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  if (r.IsEmpty()) return TRect{};
  return r;
}

}  // namespace gfx
