// Rectangle, point and size routines of the control library. Rectangles have exclusive right and
// bottom edges; every routine answers a new value and leaves its inputs alone.
#pragma once

#include "Classes.h"
#include "Persistence.h"
#include "WinTypes.h"

using TSize = SIZE;

// A streamed rectangle owned by another persistent (skin element margins, content offsets).
class TcxRect : public TPersistent {
  VC_DECLARE_CLASS(TcxRect, TPersistent)
public:
  explicit TcxRect(TPersistent* AOwner = nullptr) : FOwner(AOwner) {}

  // Stores the rectangle and fires OnChange when any coordinate differs.
  void AssignRect(const TRect& R);
  // From another TcxRect; any other source is ignored.
  void Assign(TPersistent* Source) override;
  void AssignFrom(TPersistent* Source) { Assign(Source); }
  bool EqualsRect(const TRect& R) const { return FRect == R; }
  bool EqualsCxRect(const TcxRect& R) const { return FRect == R.FRect; }
  TRect* GetRectPtr() { return &FRect; }
  const TRect& Rect() const { return FRect; }

  // Left, Top, Right, Bottom by the indexes 0 to 3.
  Integer GetValue(Integer Index) const;
  void SetValue(Integer Index, Integer Value);
  Integer Left() const { return FRect.left; }
  void SetLeft(Integer Value) { SetValue(0, Value); }
  Integer Top() const { return FRect.top; }
  void SetTop(Integer Value) { SetValue(1, Value); }
  Integer Right() const { return FRect.right; }
  void SetRight(Integer Value) { SetValue(2, Value); }
  Integer Bottom() const { return FRect.bottom; }
  void SetBottom(Integer Value) { SetValue(3, Value); }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

protected:
  TPersistent* GetOwner() const override { return FOwner; }

private:
  TPersistent* FOwner;
  TRect FRect{0, 0, 0, 0};
  TNotifyEvent FOnChange;
};

// A streamed size that is never negative.
class TcxSize : public TPersistent {
  VC_DECLARE_CLASS(TcxSize, TPersistent)
public:
  explicit TcxSize(TPersistent* AOwner = nullptr) : FOwner(AOwner) {}

  // From another TcxSize; any other source raises the platform's assignment error.
  void Assign(TPersistent* Source) override;
  void AssignFrom(TPersistent* Source) { Assign(Source); }
  TSize AsSize() const { return {GetValue(1), GetValue(0)}; }
  bool EqualsCxSize(const TcxSize& S) const { return AsSize() == S.AsSize(); }
  TSize* GetSizePtr() { return &FSize; }

  // cy for index 0, cx for any other index.
  virtual Integer GetValue(Integer Index) const { return Index != 0 ? FSize.cx : FSize.cy; }
  virtual bool IsValueStored(Integer Index) const { return GetValue(Index) != 0; }
  // Raises negative values to 0; fires OnChange when the size differs.
  virtual void SetSize(const TSize& Value);
  void SetValue(Integer Index, Integer Value);
  Integer Height() const { return GetValue(0); }
  void SetHeight(Integer Value) { SetValue(0, Value); }
  Integer Width() const { return GetValue(1); }
  void SetWidth(Integer Value) { SetValue(1, Value); }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

protected:
  TPersistent* GetOwner() const override { return FOwner; }
  virtual void DoChange();

private:
  TPersistent* FOwner;
  TSize FSize{0, 0};
  TNotifyEvent FOnChange;
};

// Registers the streamed rectangle class; the shutdown unregisters it.
void InitializecxGeometry();
void FinalizecxGeometry();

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
