/*
 * Pins down the rectangle and point helpers and the two persistent wrappers, TcxRect and TcxSize.
 * The helpers are checked through tables of input and expected result, with emphasis on edges,
 * empty rectangles, rounding and the ends of the 32-bit range. The wrapper tests count change
 * notices, because a notice may come only when a value really changes. Rectangles are half-open
 * throughout: left and top belong to them, right and bottom do not.
 */
#include "cxGeometry.h"

#include "SysUtils.h"

#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace {

// The arguments are four edges, not an origin and a size.
TRect R(Integer l, Integer t, Integer r, Integer b) { return {l, t, r, b}; }

TEST(GeometryTest, IntersectAndUnite) {
  struct {
    TRect a, b;
    bool overlap;
    TRect intersection, united;
  } cases[] = {
      {R(0, 0, 10, 10), R(10, 0, 20, 10), false, R(0, 0, 0, 0), R(0, 0, 20, 10)},  // touching edges
      {R(0, 0, 10, 10), R(5, 5, 15, 15), true, R(5, 5, 10, 10), R(0, 0, 15, 15)},
      {R(0, 0, 10, 10), R(5, 5, 5, 20), false, R(0, 0, 0, 0), R(0, 0, 10, 10)},     // zero-width b ignored
      {R(0, 0, 0, 0), R(5, 5, 8, 8), false, R(0, 0, 0, 0), R(0, 0, 8, 8)},          // empty a takes part
      {R(2, 2, 4, 4), R(0, 0, 10, 10), true, R(2, 2, 4, 4), R(0, 0, 10, 10)},
  };
  for (const auto& c : cases) {
    // Starts with a value that no case expects, so a miss must actively write the zero rectangle
    // rather than leave the result alone.
    TRect result = R(-1, -1, -1, -1);
    EXPECT_EQ(c.overlap, IntersectRects(c.a, c.b, result));
    EXPECT_EQ(c.intersection, result);
    // The operands are not interchangeable: an empty second rectangle is ignored, but an empty
    // first one still stretches the result to its corner.
    EXPECT_EQ(c.united, UniteRects(c.a, c.b));
  }
}

TEST(GeometryTest, Containment) {
  TRect r = R(0, 0, 10, 10);
  EXPECT_TRUE(IsXYInRect(r, 0, 0));
  EXPECT_FALSE(IsXYInRect(r, 10, 5));
  EXPECT_FALSE(IsXYInRect(r, 5, 10));
  // (9, 9) is the last point inside, as 10 is already beyond both edges.
  EXPECT_TRUE(IsPointInRect(r, {9, 9}));
  EXPECT_FALSE(IsPointInRect(r, {-1, 0}));
  // Containment compares edges, so equal edges count as inside although the points on the right
  // and bottom do not.
  EXPECT_TRUE(RectContainsRect(r, r));
  EXPECT_FALSE(RectContainsRect(r, R(0, 0, 11, 10)));
  EXPECT_TRUE(IsEmptyRect(R(0, 0, 0, 10)));
  EXPECT_TRUE(IsEmptyRect(R(5, 0, 4, 10)));
  EXPECT_FALSE(IsEmptyRect(r));
  // The width is plain right minus left, 2 - 5, and is not clamped for a reversed rectangle.
  EXPECT_EQ(-3, GetRectWidth(R(5, 0, 2, 1)));
}

TEST(GeometryTest, CentresTruncateTowardZero) {
  // -3 / 2 gives -1. Halving with an arithmetic shift would round down to -2.
  EXPECT_EQ((TPoint{-1, -1}), GetRectCenter(R(-3, -3, 0, 0)));
  EXPECT_EQ((TPoint{5, 5}), GetRectCenter(R(0, 0, 11, 11)));
  EXPECT_EQ(R(3, 3, 6, 6), CenteredRect(R(0, 0, 10, 10), 3, 3));
  // The left edge is (left + right - width) / 2, here (-3 + 1 - 3) / 2. The seemingly equal left +
  // (4 - 3) / 2 would give -3.
  EXPECT_EQ(R(-2, 0, 1, 4), CenteredRect(R(-3, 0, 1, 4), 3, 4));  // -5 div 2 is -2
  EXPECT_EQ(R(2, 1, 8, 9), CenteredRectOfSize(R(0, 0, 10, 10), MakeSize(6, 8)));
}

// Rectangles open toward either end of the 32-bit range: the sum of two edges does not fit.
TEST(GeometryTest, CentresNearTheEndsOfTheRange) {
  constexpr Integer kMax = std::numeric_limits<Integer>::max();
  constexpr Integer kMin = std::numeric_limits<Integer>::min();
  struct {
    TRect bounds;
    TPoint centre;
    TSize box;
    TRect centred;
  } cases[] = {
      {R(kMax - 4, kMax - 6, kMax, kMax), {kMax - 2, kMax - 3}, {2, 2}, R(kMax - 3, kMax - 4, kMax - 1, kMax - 2)},
      {R(10, 20, kMax, kMax), {1073741828, 1073741833}, {6, 4}, R(1073741825, 1073741831, 1073741831, 1073741835)},
      {R(kMin, kMin, kMin + 5, kMin + 3), {kMin + 3, kMin + 2}, {3, 1}, R(kMin + 1, kMin + 1, kMin + 4, kMin + 2)},
      {R(kMin, -9, -7, kMax), {-1073741827, 1073741819}, {1, 0}, R(-1073741828, 1073741819, -1073741827, 1073741819)},
  };
  // In the second case 10 + 2147483647 exceeds 32 bits; halved in a wider type it gives
  // 1073741828. In the third the exact centre is kMin + 2.5, which truncates toward zero, and so
  // upward, to kMin + 3.
  for (const auto& c : cases) {
    EXPECT_EQ(c.centre, GetRectCenter(c.bounds)) << c.bounds.left << "," << c.bounds.top;
    EXPECT_EQ(c.centred, CenteredRectOfSize(c.bounds, c.box)) << c.bounds.left << "," << c.bounds.top;
  }
  // A second rectangle spanning the whole range is not empty: it widens the first.
  EXPECT_EQ(R(kMin, 0, kMax, 10), UniteRects(R(0, 0, 5, 5), R(kMin, 0, kMax, 10)));
  // The height, kMax - kMin, wraps to -1 in 32 bits. An emptiness test based on it would drop this
  // rectangle, so the edges themselves must be compared.
  EXPECT_EQ(R(-5, kMin, 5, kMax), UniteRects(R(0, 0, 5, 5), R(-5, kMin, 5, kMax)));
}

TEST(GeometryTest, PlacingAndMoving) {
  TRect r = R(10, 20, 30, 60);
  // The Place helpers take an edge and an extent, and the named edge is the one that stays put:
  // PlaceRectRight(r, 100, 7) spans 93 to 100, and PlaceRectBottom(r, 5, 10) spans -5 to 5.
  // MoveRectLeft keeps the width of 20 instead.
  struct {
    TRect got, expected;
  } cases[] = {
      {GrowRect(r, 2, 3), R(8, 17, 32, 63)},
      {GrowRectSides(r, 1, 2, 3, 4), R(9, 18, 33, 64)},
      {DeflateRectByMargins(r, R(1, 2, 3, 4)), R(11, 22, 27, 56)},
      {ShiftRect(r, -10, 5), R(0, 25, 20, 65)},
      {ShiftRectByPoint(r, {1, 1}), R(11, 21, 31, 61)},
      {ShiftRectHorz(r, 5), R(15, 20, 35, 60)},
      {RectFromBounds(1, 2, 3, 4), R(1, 2, 4, 6)},
      {RectWithBottomRight(r, {40, 70}), R(10, 20, 40, 70)},
      {SetRectHorzRange(r, 0, 5), R(0, 20, 5, 60)},
      {SetRectVertRange(r, 0, 5), R(10, 0, 30, 5)},
      {PlaceRectLeft(r, 100, 7), R(100, 20, 107, 60)},
      {SetRectHorzExtent(r, 100, 7), R(100, 20, 107, 60)},
      {MoveRectLeft(r, 0), R(0, 20, 20, 60)},
      {PlaceRectRight(r, 100, 7), R(93, 20, 100, 60)},
      {PlaceRectTop(r, 5, 10), R(10, 5, 30, 15)},
      {PlaceRectBottom(r, 5, 10), R(10, -5, 30, 5)},
      {ResizeRectWidth(r, 1), R(10, 20, 11, 60)},
      {ResizeRectHeight(r, 1), R(10, 20, 30, 21)},
  };
  // The index is printed because the failure text would not otherwise tell which helper was
  // called.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].expected, cases[i].got) << i;
  // The helpers return new rectangles and leave their argument alone.
  EXPECT_EQ(R(10, 20, 30, 60), r);
  EXPECT_EQ((TPoint{4, 6}), AddPoints({1, 2}, {3, 4}));
  EXPECT_EQ((TPoint{-1, 2}), NegatePoint({1, -2}));
  EXPECT_EQ((TPoint{2, 1}), OffsetPoint({1, 2}, 1, -1));
  EXPECT_EQ((TSize{20, 40}), GetRectSize(r));
}

}  // namespace

namespace {

TEST(GeometryTest, PersistentRect) {
  TcxRect r;
  int changes = 0;
  r.SetOnChange([&](TObject* sender) {
    EXPECT_EQ(&r, sender);
    ++changes;
  });
  r.SetLeft(0);  // unchanged: no notice
  EXPECT_EQ(0, changes);
  r.SetLeft(3);
  r.SetBottom(9);
  EXPECT_EQ(2, changes);
  EXPECT_TRUE(r.EqualsRect({3, 0, 0, 9}));
  // Assigning equal values sends no notice.
  r.AssignRect({3, 0, 0, 9});
  EXPECT_EQ(2, changes);
  TcxRect other;
  other.AssignRect({1, 2, 3, 4});
  // All four sides change, yet only one notice is sent.
  r.Assign(&other);
  EXPECT_TRUE(r.EqualsCxRect(other));
  EXPECT_EQ(3, changes);
  TcxSize size;
  r.Assign(&size);  // another source is ignored
  EXPECT_EQ(3, changes);
  // The skin reader moves the 16 bytes directly.
  const LONG raw[4] = {5, 6, 7, 8};
  // Writing through the pointer bypasses the setters. The order is left, top, right, bottom, so
  // Top reads 6 and Bottom 8.
  std::memcpy(r.GetRectPtr(), raw, sizeof raw);
  EXPECT_EQ(6, r.Top());
  EXPECT_EQ(8, GetOrdProp(&r, "Bottom"));
  SetOrdProp(&r, "Right", 70);
  EXPECT_EQ(70, r.Right());
  // The class can be found by name only between these two calls.
  InitializecxGeometry();
  EXPECT_EQ(TcxRect::StaticClass(), GetClass("TcxRect"));
  FinalizecxGeometry();
  EXPECT_EQ(nullptr, GetClass("TcxRect"));
}

TEST(GeometryTest, PersistentSize) {
  TcxSize s;
  int changes = 0;
  s.SetOnChange([&](TObject*) { ++changes; });
  // A negative width is clamped to 0 first. That equals the current value, so no notice follows.
  s.SetWidth(-5);
  EXPECT_EQ(0, s.Width());
  EXPECT_EQ(0, changes);
  s.SetWidth(10);
  s.SetWidth(10);
  EXPECT_EQ(1, changes);
  s.SetHeight(4);
  EXPECT_EQ((TSize{10, 4}), s.AsSize());
  // Index 0 follows the height: it is stored at 4 and not at 0, while the width stays 10.
  EXPECT_TRUE(s.IsValueStored(0));
  s.SetHeight(0);
  EXPECT_FALSE(s.IsValueStored(0));
  EXPECT_FALSE(IsStoredProp(&s, GetPropInfo(&s, "Height")));
  EXPECT_TRUE(IsStoredProp(&s, GetPropInfo(&s, "Width")));
  TcxSize other;
  other.Assign(&s);
  EXPECT_TRUE(other.EqualsCxSize(s));
  TcxRect r;
  // Unlike TcxRect, which ignores a foreign source, TcxSize raises. Its width must survive the
  // failed assignment.
  EXPECT_THROW(s.Assign(&r), EConvertError);
  EXPECT_EQ(10, s.GetSizePtr()->cx);
}

}  // namespace
