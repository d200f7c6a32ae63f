// Rectangle, point and size routines of the control library. Rectangles have exclusive right and
// bottom edges; every routine answers a new value and leaves its inputs alone.
#pragma once

#include "WinTypes.h"

using TSize = SIZE;

Integer GetRectWidth(const TRect& r);
Integer GetRectHeight(const TRect& r);
TSize GetRectSize(const TRect& r);
bool IsEmptyRect(const TRect& r);
bool AreRectsEqual(const TRect& a, const TRect& b);
bool RectsMatch(const TRect& a, const TRect& b);
// Touching edges count as inside.
bool RectContainsRect(const TRect& bounds, const TRect& inner);
bool IsXYInRect(const TRect& r, Integer x, Integer y);
bool IsPointInRect(const TRect& r, const TPoint& p);
// False, with result (0, 0, 0, 0), when the rectangles do not overlap.
bool IntersectRects(const TRect& a, const TRect& b, TRect& result);
// a unchanged when b has no area; an empty a still takes part.
TRect UniteRects(const TRect& a, const TRect& b);
TRect GrowRect(const TRect& r, Integer dx, Integer dy);
TRect GrowRectSides(const TRect& r, Integer dLeft, Integer dTop, Integer dRight, Integer dBottom);
TRect DeflateRectByMargins(const TRect& r, const TRect& margins);
TRect ShiftRect(const TRect& r, Integer dx, Integer dy);
TRect ShiftRectByPoint(const TRect& r, const TPoint& p);
TRect ShiftRectHorz(const TRect& r, Integer dx);
TRect RectFromCoords(Integer left, Integer top, Integer right, Integer bottom);
TRect RectFromBounds(Integer left, Integer top, Integer width, Integer height);
TRect RectWithBottomRight(const TRect& r, const TPoint& p);
TRect SetRectHorzRange(const TRect& r, Integer a, Integer b);
TRect SetRectVertRange(const TRect& r, Integer a, Integer b);
TRect PlaceRectLeft(const TRect& r, Integer x, Integer width);
TRect SetRectHorzExtent(const TRect& r, Integer x, Integer width);
TRect MoveRectLeft(const TRect& r, Integer x);
TRect PlaceRectRight(const TRect& r, Integer x, Integer width);
TRect PlaceRectTop(const TRect& r, Integer y, Integer height);
TRect PlaceRectBottom(const TRect& r, Integer y, Integer height);
TRect ResizeRectWidth(const TRect& r, Integer width);
TRect ResizeRectHeight(const TRect& r, Integer height);
// Divisions truncate toward zero.
TPoint GetRectCenter(const TRect& r);
TRect CenteredRect(const TRect& r, Integer width, Integer height);
TRect CenteredRectOfSize(const TRect& r, const TSize& size);
TPoint MakePoint(Integer x, Integer y);
TSize MakeSize(Integer cx, Integer cy);
TPoint OffsetPoint(const TPoint& p, Integer dx, Integer dy);
TPoint AddPoints(const TPoint& a, const TPoint& b);
TPoint NegatePoint(const TPoint& p);
bool ArePointsEqual(const TPoint& a, const TPoint& b);
bool SizesEqual(const TSize& a, const TSize& b);
