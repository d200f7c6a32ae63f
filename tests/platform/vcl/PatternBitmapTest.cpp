/*
 * Checks that AllocPatternBitmap gives an 8 by 8 checkerboard with the first colour at the origin,
 * and that equal colour pairs share one bitmap.
 */
#include "Graphics.h"

#include <gtest/gtest.h>

namespace {

COLORREF PatternPixel(TBitmap& b, int x, int y) { return static_cast<COLORREF>(b.Canvas()->Pixels(x, y)) & 0xFFFFFF; }

}  // namespace

TEST(GraphicsPatterns, PatternBitmapsAreSharedCheckerboards) {
  TBitmap* a = AllocPatternBitmap(clBlack, clWhite);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Width(), 8);
  EXPECT_EQ(a->Height(), 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(PatternPixel(*a, x, y), (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0)) << x << "," << y;
  // The pair is ordered: swapped colours give another bitmap.
  EXPECT_EQ(AllocPatternBitmap(clBlack, clWhite), a);
  TBitmap* b = AllocPatternBitmap(clWhite, clBlack);
  EXPECT_NE(b, a);
  EXPECT_EQ(PatternPixel(*b, 0, 0), RGB(255, 255, 255));
}
