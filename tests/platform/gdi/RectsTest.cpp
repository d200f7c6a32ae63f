/*
 * Pins half-open rectangle arithmetic and MulDiv on their edge cases; the intersect, union and
 * subtract checks share one result rectangle, so each comparison must directly follow the call
 * that filled it.
 */
#include "Gdi.h"

#include <gtest/gtest.h>

TEST(Rects, IntersectUnionSubtract) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, r;
  EXPECT_TRUE(IntersectRect(&r, &a, &b));
  EXPECT_EQ(r, (RECT{5, 5, 10, 10}));
  RECT c{10, 0, 20, 10};  // touches a only at its exclusive edge
  EXPECT_FALSE(IntersectRect(&r, &a, &c));
  EXPECT_EQ(r, (RECT{0, 0, 0, 0}));
  EXPECT_TRUE(UnionRect(&r, &a, &b));
  EXPECT_EQ(r, (RECT{0, 0, 20, 20}));
  RECT left{0, 0, 4, 10};
  EXPECT_TRUE(SubtractRect(&r, &a, &left));
  EXPECT_EQ(r, (RECT{4, 0, 10, 10}));
  RECT middle{3, 3, 6, 6};  // a hole keeps the rectangle whole
  EXPECT_TRUE(SubtractRect(&r, &a, &middle));
  EXPECT_EQ(r, a);
  EXPECT_TRUE(PtInRect(&a, POINT{9, 9}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 9}));
}

TEST(Rects, MulDivRoundsHalfAwayFromZero) {
  EXPECT_EQ(MulDiv(5, 1, 2), 3);
  EXPECT_EQ(MulDiv(-5, 1, 2), -3);
  EXPECT_EQ(MulDiv(7, 3, 4), 5);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  // The product is 2^32, too large for a 32-bit result, so overflow reports the same -1 as a zero
  // divisor.
  EXPECT_EQ(MulDiv(0x40000000, 4, 1), -1);
}
