// Rectangle helpers of the editor units. Calculations run on bounds up to the largest integer,
// so sums stay within the integer range.
#pragma once

#include "cxContainer.h"

#include <cstdint>

namespace cxEditRects {

inline Integer SatAdd(Integer A, Integer B) {
  const Int64 r = static_cast<Int64>(A) + B;
  return r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : static_cast<Integer>(r);
}

inline TRect Shrunk(const TRect& R, const TRect& E) {
  return TRect{SatAdd(R.left, E.left), SatAdd(R.top, E.top), SatAdd(R.right, -E.right), SatAdd(R.bottom, -E.bottom)};
}

inline TRect Moved(const TRect& R, const TPoint& P) { return cxRectMovedWithinRange(R, P.x, P.y); }

inline bool Empty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

inline bool Contains(const TRect& R, const TPoint& P) {
  return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

// Moves every side inward by D (outward for a negative D).
inline void Inflate(TRect& R, Integer D) {
  R.left += D;
  R.top += D;
  R.right -= D;
  R.bottom -= D;
}

}  // namespace cxEditRects
