// The nearest-neighbour column and row mapping shared by the stretching blits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gfx/rect.h"

namespace gfx {

/// Which source column and row each visible destination pixel reads. Destination column X,
/// counted from the destination's own left edge before any clipping, reads source column
/// src.Left + X·src.Width() div dest.Width(); rows likewise. Clipping to the target and to
/// the source only drops columns and rows.
struct TStretchMap {
  struct TRowPair {
    int Dest;
    int Source;
  };
  int FirstColumn = 0;          ///< target x of the first visible column
  std::vector<int> Columns;     ///< source x of each visible column, left to right
  std::vector<TRowPair> Rows;   ///< visible rows, top to bottom

  /// False (nothing to draw) when a size is zero or negative or nothing stays visible.
  bool Build(const TRect& dest, const TRect& src, const TRect& targetBounds,
             const TRect& sourceBounds) {
    Columns.clear();
    Rows.clear();
    const int64_t dw = int64_t(dest.Right) - dest.Left, dh = int64_t(dest.Bottom) - dest.Top;
    const int64_t sw = int64_t(src.Right) - src.Left, sh = int64_t(src.Bottom) - src.Top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return false;
    const int64_t x0 = std::max<int64_t>(0, int64_t(targetBounds.Left) - dest.Left);
    const int64_t x1 = std::min<int64_t>(dw, int64_t(targetBounds.Right) - dest.Left);
    bool first = true;
    for (int64_t x = x0; x < x1; ++x) {
      const int64_t sx = src.Left + x * sw / dw;
      if (sx < sourceBounds.Left || sx >= sourceBounds.Right) continue;
      if (first) {
        FirstColumn = int(dest.Left + x);
        first = false;
      }
      Columns.push_back(int(sx));
    }
    const int64_t y0 = std::max<int64_t>(0, int64_t(targetBounds.Top) - dest.Top);
    const int64_t y1 = std::min<int64_t>(dh, int64_t(targetBounds.Bottom) - dest.Top);
    for (int64_t y = y0; y < y1; ++y) {
      const int64_t sy = src.Top + y * sh / dh;
      if (sy < sourceBounds.Top || sy >= sourceBounds.Bottom) continue;
      Rows.push_back(TRowPair{int(dest.Top + y), int(sy)});
    }
    return !Columns.empty() && !Rows.empty();
  }
};

}  // namespace gfx
