/*
 * Computes with rectangles, points and sizes, and gives a rectangle and a size persistent,
 * change-notifying forms. The free functions work on edge coordinates and keep no state; apart
 * from the centring ones they use plain Integer arithmetic, and they do not reorder edges that
 * come out inverted. In TcxRect and TcxSize a property setter copies the current value, changes
 * one coordinate and hands the whole to AssignRect or SetSize, which compares, stores and then
 * notifies. Writing through GetRectPtr or GetSizePtr bypasses that path, so no OnChange follows.
 */
#include "cxGeometry.h"

#include <algorithm>

Integer GetRectWidth(const TRect& r) { return r.right - r.left; }
Integer GetRectHeight(const TRect& r) { return r.bottom - r.top; }
TSize GetRectSize(const TRect& r) { return {GetRectWidth(r), GetRectHeight(r)}; }
// Inverted rectangles count as empty too: {5, 0, 5, 10} and {8, 0, 5, 10} both answer true. The
// edges are compared because a subtraction could overflow.
bool IsEmptyRect(const TRect& r) { return !(r.left < r.right && r.top < r.bottom); }
bool AreRectsEqual(const TRect& a, const TRect& b) { return a == b; }
bool RectsMatch(const TRect& a, const TRect& b) { return a == b; }

bool RectContainsRect(const TRect& bounds, const TRect& inner) {
  return inner.left >= bounds.left && inner.right <= bounds.right && inner.top >= bounds.top &&
         inner.bottom <= bounds.bottom;
}

// With the right and bottom edges excluded, a point on the border shared by two adjacent
// rectangles belongs to just one: x = 10 is outside 0..10 but inside 10..20.
bool IsXYInRect(const TRect& r, Integer x, Integer y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }
bool IsPointInRect(const TRect& r, const TPoint& p) { return IsXYInRect(r, p.x, p.y); }

bool IntersectRects(const TRect& a, const TRect& b, TRect& result) {
  // Built in a local so that result may be the same variable as a or b. Rectangles that merely
  // touch do not overlap: 0..10 and 10..20 give left 10 and right 10, which is empty.
  TRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (IsEmptyRect(r)) {
    result = {0, 0, 0, 0};
    return false;
  }
  result = r;
  return true;
}

TRect UniteRects(const TRect& a, const TRect& b) {
  // Compared, not subtracted: a rectangle spanning the whole range has a width that overflows.
  if (b.right <= b.left || b.bottom <= b.top) return a;
  // An empty a still stretches the union: {0, 0, 0, 0} with {5, 5, 10, 10} gives {0, 0, 10, 10},
  // so a running union should start from a real rectangle.
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Each side moves, so the width changes by twice dx; negative amounts shrink the rectangle.
TRect GrowRect(const TRect& r, Integer dx, Integer dy) { return {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy}; }

TRect GrowRectSides(const TRect& r, Integer dLeft, Integer dTop, Integer dRight, Integer dBottom) {
  return {r.left - dLeft, r.top - dTop, r.right + dRight, r.bottom + dBottom};
}

// m holds four insets, not a position: {0, 0, 100, 50} with {1, 2, 3, 4} gives {1, 2, 97, 46}.
// Insets larger than the rectangle give inverted edges, which IsEmptyRect reports as empty.
TRect DeflateRectByMargins(const TRect& r, const TRect& m) {
  return {r.left + m.left, r.top + m.top, r.right - m.right, r.bottom - m.bottom};
}

TRect ShiftRect(const TRect& r, Integer dx, Integer dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
TRect ShiftRectByPoint(const TRect& r, const TPoint& p) { return ShiftRect(r, p.x, p.y); }
TRect ShiftRectHorz(const TRect& r, Integer dx) { return {r.left + dx, r.top, r.right + dx, r.bottom}; }
TRect RectFromCoords(Integer left, Integer top, Integer right, Integer bottom) { return {left, top, right, bottom}; }

TRect RectFromBounds(Integer left, Integer top, Integer width, Integer height) {
  return {left, top, left + width, top + height};
}

TRect RectWithBottomRight(const TRect& r, const TPoint& p) { return {r.left, r.top, p.x, p.y}; }
TRect SetRectHorzRange(const TRect& r, Integer a, Integer b) { return {a, r.top, b, r.bottom}; }
TRect SetRectVertRange(const TRect& r, Integer a, Integer b) { return {r.left, a, r.right, b}; }
TRect PlaceRectLeft(const TRect& r, Integer x, Integer width) { return {x, r.top, x + width, r.bottom}; }
TRect SetRectHorzExtent(const TRect& r, Integer x, Integer width) { return PlaceRectLeft(r, x, width); }
TRect MoveRectLeft(const TRect& r, Integer x) { return PlaceRectLeft(r, x, GetRectWidth(r)); }
// Here x is the right edge and the rectangle extends leftward: x = 50 and width 20 span 30..50.
// PlaceRectBottom treats y the same way.
TRect PlaceRectRight(const TRect& r, Integer x, Integer width) { return {x - width, r.top, x, r.bottom}; }
TRect PlaceRectTop(const TRect& r, Integer y, Integer height) { return {r.left, y, r.right, y + height}; }
TRect PlaceRectBottom(const TRect& r, Integer y, Integer height) { return {r.left, y - height, r.right, y}; }
TRect ResizeRectWidth(const TRect& r, Integer width) { return {r.left, r.top, r.left + width, r.bottom}; }
TRect ResizeRectHeight(const TRect& r, Integer height) { return {r.left, r.top, r.right, r.top + height}; }
// Sums of two edges are taken in 64 bits: a rectangle reaching toward either end of the range
// (measuring bounds open to MaxInt) would otherwise find its centre on the far side of zero.
namespace {
Integer HalfOf(Int64 sum) { return static_cast<Integer>(sum / 2); }
}  // namespace

TPoint GetRectCenter(const TRect& r) {
  // Widening the first operand makes the whole addition 64-bit: edges 2000000000 and 2147483647
  // sum to 4147483647, beyond a 32-bit Integer, yet the half, 2073741823, fits.
  return {HalfOf(Int64(r.left) + r.right), HalfOf(Int64(r.top) + r.bottom)};
}

TRect CenteredRect(const TRect& r, Integer width, Integer height) {
  // An odd remainder goes to the far side: width 5 in 0..10 starts at 5 / 2 = 2 and ends at 7. A
  // width larger than r overhangs both sides: 15 in 0..10 gives -2..13.
  Integer left = HalfOf(Int64(r.left) + r.right - width);
  Integer top = HalfOf(Int64(r.top) + r.bottom - height);
  return {left, top, left + width, top + height};
}

TRect CenteredRectOfSize(const TRect& r, const TSize& size) { return CenteredRect(r, size.cx, size.cy); }
TPoint MakePoint(Integer x, Integer y) { return {x, y}; }
TSize MakeSize(Integer cx, Integer cy) { return {cx, cy}; }
TPoint OffsetPoint(const TPoint& p, Integer dx, Integer dy) { return {p.x + dx, p.y + dy}; }
TPoint AddPoints(const TPoint& a, const TPoint& b) { return {a.x + b.x, a.y + b.y}; }
TPoint NegatePoint(const TPoint& p) { return {-p.x, -p.y}; }
bool ArePointsEqual(const TPoint& a, const TPoint& b) { return a == b; }
bool SizesEqual(const TSize& a, const TSize& b) { return a == b; }

// ---- persistent rectangle and size ----

VC_IMPLEMENT_CLASS(TcxRect) {
  // The defaults of 0 match the initial value of FRect; change the two together.
  c.Property("Left", &TcxRect::Left, &TcxRect::SetLeft).Default(0);
  c.Property("Top", &TcxRect::Top, &TcxRect::SetTop).Default(0);
  c.Property("Right", &TcxRect::Right, &TcxRect::SetRight).Default(0);
  c.Property("Bottom", &TcxRect::Bottom, &TcxRect::SetBottom).Default(0);
  c.Property("OnChange", &TcxRect::OnChange, &TcxRect::SetOnChange);
}

// The new value is stored before OnChange fires, so a handler reads the new edges, and one that
// assigns the same rectangle again stops at the comparison.
void TcxRect::AssignRect(const TRect& R) {
  if (FRect == R) return;
  FRect = R;
  if (FOnChange.Assigned()) FOnChange(this);
}

void TcxRect::Assign(TPersistent* Source) {
  // Only the coordinates are copied, not the owner or the handler, and all four edges produce at
  // most one notification. A null Source fails the cast and is ignored.
  if (auto* r = dynamic_cast<TcxRect*>(Source)) AssignRect(r->FRect);
}

Integer TcxRect::GetValue(Integer Index) const {
  switch (Index) {
  case 0: return FRect.left;
  case 1: return FRect.top;
  case 2: return FRect.right;
  default: return FRect.bottom;
  }
}

void TcxRect::SetValue(Integer Index, Integer Value) {
  // One edge changes and the opposite one stays, so setting Left alters the width instead of
  // moving the rectangle.
  TRect r = FRect;
  switch (Index) {
  case 0: r.left = Value; break;
  case 1: r.top = Value; break;
  case 2: r.right = Value; break;
  default: r.bottom = Value; break;
  }
  AssignRect(r);
}

VC_IMPLEMENT_CLASS(TcxSize) {
  // Index 0 is the height and 1 the width, as in GetValue. The virtual IsValueStored decides, so a
  // descendant can change what is stored.
  c.Property("Height", &TcxSize::Height, &TcxSize::SetHeight).Stored([](const TcxSize& s) { return s.IsValueStored(0); });
  c.Property("Width", &TcxSize::Width, &TcxSize::SetWidth).Stored([](const TcxSize& s) { return s.IsValueStored(1); });
  c.Property("OnChange", &TcxSize::OnChange, &TcxSize::SetOnChange);
}

void TcxSize::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxSize*>(Source)) {
    SetSize(s->AsSize());
    return;
  }
  TPersistent::Assign(Source);
}

void TcxSize::SetSize(const TSize& Value) {
  // Clamped before the comparison, so setting {-5, 0} on a size of {0, 0} counts as no change and
  // fires nothing.
  TSize v{std::max(Value.cx, 0), std::max(Value.cy, 0)};
  if (v == FSize) return;
  FSize = v;
  DoChange();
}

void TcxSize::SetValue(Integer Index, Integer Value) {
  // TSize takes cx first, hence index 1 before index 0. The untouched dimension comes through the
  // virtual GetValue, so an overridden reading is what gets written back.
  TSize s{GetValue(1), GetValue(0)};
  if (Index != 0)
    s.cx = Value;
  else
    s.cy = Value;
  SetSize(s);
}

// Called by SetSize once FSize holds the new value; an override must call this version to keep
// OnChange firing.
void TcxSize::DoChange() {
  if (FOnChange.Assigned()) FOnChange(this);
}

// In the unit table this runs before cxLookAndFeelPainters and cxLookAndFeels start, and the class
// is unregistered only after they have stopped.
void InitializecxGeometry() { RegisterClass(TcxRect::StaticClass()); }
void FinalizecxGeometry() { UnRegisterClass(TcxRect::StaticClass()); }
