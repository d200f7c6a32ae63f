/*
 * Draws and runs a scroll bar in its own code, without a platform scroll bar behind it. The view
 * info turns size, range and position into rectangles for the arrows, thumb and page areas, and
 * hit testing, painting and dragging read those rectangles. Presses, timer ticks and scroll
 * messages go through ScrollWithCode, which offers the new position to OnScroll before keeping it.
 * FPressedPart and FHotPart are shared by the mouse, timer and painting code, and EndPartPress
 * closes a press however it ends. A change of size, range, look or enabled state must be followed
 * by a new layout, or the rectangles no longer match the bar.
 */
#include "cxScrollBar.h"

#include "SysUtils.h"
#include "cxControls.h"
#include "dxThemeManager.h"

#include <algorithm>

namespace {

constexpr UINT kFirstRepeatDelay = 400;
constexpr UINT kRepeatDelay = 60;
// How far the mouse may leave the bar while dragging the thumb: along the bar and across it.
constexpr Integer kTrackToleranceAlong = 34;
constexpr Integer kTrackToleranceAcross = 136;

// The left and top edges belong to the rectangle, the right and bottom ones do not, so
// neighbouring parts never share a pixel: with an arrow from 0 to 17, x = 16 hits the arrow and x
// = 17 the area after it.
bool PointIn(const TRect& R, const TPoint& P) {
  return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}
bool RectEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

}  // namespace

TSize QuerySystemScrollBarSize() { return TSize{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)}; }

// ---------------------------------------------------------------------------------------------
// View info. Computed for a vertical bar in (along, across) terms and turned for a horizontal one.

void TcxScrollBarViewInfo::ComputePartRects() {
  TcxScrollBar* b = FScrollBar;
  bool horz = b->Kind() == sbHorizontal;
  Integer length = horz ? b->Width() : b->Height();
  // Half the length is the limit, so that the two arrows of a short bar cannot overlap: at length
  // 20 and a system size of 17 each arrow gets 10 and the track between them is 0.
  Integer arrow = std::min(GetSystemMetrics(horz ? SM_CYHSCROLL : SM_CXVSCROLL), length / 2);
  if (horz) {
    TopLeftArrow = TRect{0, 0, arrow, b->Height()};
    BottomRightArrow = TRect{b->Width() - arrow, 0, b->Width(), b->Height()};
  } else {
    TopLeftArrow = TRect{0, 0, b->Width(), arrow};
    BottomRightArrow = TRect{0, b->Height() - arrow, b->Width(), b->Height()};
  }
  // Must come after the arrows are set, because the thumb's track is measured between their inner
  // edges.
  ComputeThumb();
}

// Fills the gaps between the arrows and the thumb, so it has to run again whenever the thumb
// moves; ComputeThumb and DragThumb both do so. Without a thumb both areas are empty, and a click
// between the arrows then hits nothing.
void TcxScrollBarViewInfo::ComputePageAreas() {
  bool horz = FScrollBar->Kind() == sbHorizontal;
  if (RectEmpty(Thumb)) {
    PageUp = PageDown = TRect{0, 0, 0, 0};
    return;
  }
  if (horz) {
    PageUp = TRect{TopLeftArrow.right, 0, Thumb.left, FScrollBar->Height()};
    PageDown = TRect{Thumb.right, 0, BottomRightArrow.left, FScrollBar->Height()};
  } else {
    PageUp = TRect{0, TopLeftArrow.bottom, FScrollBar->Width(), Thumb.top};
    PageDown = TRect{0, Thumb.bottom, FScrollBar->Width(), BottomRightArrow.top};
  }
}

// Sizes and places the thumb from the range, page and position. The thumb and page areas are
// emptied first, so each early return (disabled bar, track too short, or a page with an empty
// range) leaves a consistent bar without a thumb.
void TcxScrollBarViewInfo::ComputeThumb() {
  TcxScrollBar* b = FScrollBar;
  bool horz = b->Kind() == sbHorizontal;
  Thumb = TRect{0, 0, 0, 0};
  ComputePageAreas();
  if (!b->Enabled()) return;
  Integer start = horz ? TopLeftArrow.right : TopLeftArrow.bottom;
  Integer end = horz ? BottomRightArrow.left : BottomRightArrow.top;
  Integer track = end - start;
  Integer min = b->Min(), max = b->Max(), page = b->PageSize(), pos = b->Position();
  Integer length, offset;
  if (page != 0) {
    // The thumb takes the page's share of the range, rounded by MulDiv. With Min 0, Max 100,
    // PageSize 10 and a track of 202, that is 10 * 202 / 101 = 20 pixels, raised to MinThumbSize
    // if that is larger.
    length = std::min(track, MulDiv(page, track, max - min + 1));
    if (track < MinThumbSize || max == min) return;
    length = std::max(length, MinThumbSize);
    // The number of steps the thumb can travel, since the last page starts at Max - PageSize + 1.
    // In the example d is 91, so position 45 gives offset 182 * 45 / 91 = 90, while positions 91
    // to 100 all give 182, the end of the track.
    Integer d = max - min - page + 1;
    offset = MulDiv(track - length, std::min(pos - min, d), d);
  } else {
    // Without a page size the thumb has the system's fixed length and the whole range is its
    // travel: with a track of 117, a thumb of 17 and a range of 0 to 100, position 50 gives offset
    // 50. The test below keeps a zero range away from the division.
    length = GetSystemMetrics(horz ? SM_CXHTHUMB : SM_CYVTHUMB);
    if (track < length) return;
    offset = (track == length || max == min) ? 0 : MulDiv(track - length, pos - min, max - min);
  }
  Integer across = horz ? b->Height() : b->Width();
  if (horz)
    Thumb = TRect{start + offset, 0, start + offset + length, across};
  else
    Thumb = TRect{0, start + offset, across, start + offset + length};
  ComputePageAreas();
}

// ---------------------------------------------------------------------------------------------
// Scroll bar

VC_IMPLEMENT_CLASS(TcxScrollBar) {
  // The defaults given here should equal what a new bar holds: streaming leaves out a property at
  // its default, so a mismatch would make a saved bar read back differently.
  c.Implements<IcxSkinSupport>();
  // a bar that follows its parent takes the parent's look when read back, whatever it was when written
  c.Property("Ctl3D", &TControl::Ctl3D, &TControl::SetCtl3D).NoDefault().Stored([](const TcxScrollBar& o) {
    return !o.ParentCtl3D();
  });
  c.Property("Kind", &TcxScrollBar::Kind, &TcxScrollBar::SetKind).Default(sbHorizontal);
  c.Property("LargeChange", &TcxScrollBar::LargeChange, &TcxScrollBar::SetLargeChange).Default(1);
  c.Property("LookAndFeel", &TcxScrollBar::LookAndFeel, &TcxScrollBar::SetLookAndFeel);
  c.Property("Max", &TcxScrollBar::Max, &TcxScrollBar::SetMax).Default(100);
  c.Property("Min", &TcxScrollBar::Min, &TcxScrollBar::SetMin).Default(0);
  c.Property("PageSize", &TcxScrollBar::PageSize, &TcxScrollBar::SetPageSize);
  c.Property("Position", &TcxScrollBar::Position, &TcxScrollBar::SetPosition).Default(0);
  c.Property("SmallChange", &TcxScrollBar::SmallChange, &TcxScrollBar::SetSmallChange).Default(1);
  c.Property("UnlimitedTracking", &TcxScrollBar::UnlimitedTracking, &TcxScrollBar::SetUnlimitedTracking)
      .Default(false);
  c.Property("OnChange", &TcxScrollBar::OnChange, &TcxScrollBar::SetOnChange);
  c.Property("OnScroll", &TcxScrollBar::OnScroll, &TcxScrollBar::SetOnScroll);
  c.Property("OnEndDock", &TControl::OnEndDock, &TControl::SetOnEndDock);
  c.Property("OnStartDock", &TControl::OnStartDock, &TControl::SetOnStartDock);
}

// The bitmap and view info are made before the size is set, because SetBounds resizes the one and
// recalculates through the other. Calls made here cannot reach a descendant's overrides, so the
// layout is provisional until TakeClassAnswers replaces it.
TcxScrollBar::TcxScrollBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FBitmap = std::make_unique<TBitmap>();
  FBitmapCanvas = std::make_unique<TcxCanvas>(FBitmap->Canvas());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent(this, &TcxScrollBar::HandleLookAndFeelChanged));
  FViewInfo.reset(TcxScrollBar::ScrollViewInfoClass()(this));
  SetWidth(121);
  SetControlStyle(TControlStyle{csCaptureMouse, csFramed, csOpaque});
  SetHeight(GetSystemMetrics(SM_CYHSCROLL));
  FThemeNotificator = std::make_unique<TdxThemeChangedNotificator>();
  FThemeNotificator->SetOnThemeChanged(Event<void()>(this, &TcxScrollBar::HandleThemeChanged));
  FTimer = std::make_unique<TcxTimer>(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(kFirstRepeatDelay);
  FTimer->SetOnTimer(TNotifyEvent(this, &TcxScrollBar::HandleRepeatTimer));
  // the base's answers until the whole object gives its own
  FViewInfo->MinThumbSize = TcxScrollBar::MinimumThumbSize();
  FViewInfo->ComputeLayout();
}

void TcxScrollBar::AfterConstruction() {
  TCustomControl::AfterConstruction();
  TakeClassAnswers();
}

// A parent may be set before AfterConstruction has run, so the descendant's view info and thumb
// size are fetched here first. Removing the parent needs neither.
void TcxScrollBar::SetParent(TWinControl* AParent) {
  if (AParent) TakeClassAnswers();
  TCustomControl::SetParent(AParent);
}

// Runs once.
void TcxScrollBar::TakeClassAnswers() {
  // The flag is set before the work, so a nested call returns at once. The view info object is
  // replaced below, so a pointer taken to the earlier one must not be kept.
  if (FClassAnswersTaken || ComponentState().Contains(csDestroying)) return;
  FClassAnswersTaken = true;
  FViewInfo.reset(ScrollViewInfoClass()(this));
  FViewInfo->MinThumbSize = MinimumThumbSize();
  FViewInfo->ComputeLayout();
}

// Takes things down in the reverse order of construction. The timer and theme notificator go
// first, because their handlers use the view info and look and feel, and the canvas goes before
// the bitmap whose canvas it wraps.
TcxScrollBar::~TcxScrollBar() {
  FTimer.reset();
  FThemeNotificator.reset();
  FViewInfo.reset();
  FLookAndFeel.reset();
  FBitmapCanvas.reset();
  FBitmap.reset();
}

TcxCustomLookAndFeelPainterClass TcxScrollBar::Painter() const {
  return FLookAndFeel->SelectPainterClass(totScrollBar);
}

void TcxScrollBar::Recalculate() { FViewInfo->ComputeLayout(); }

// Checks and stores range, page and position together. A bad range throws before any field
// changes, and the check also guarantees the ordered bounds std::clamp needs; a position outside
// the range is not an error but is pulled in, 150 becoming 100 for a range of 0 to 100.
void TcxScrollBar::ApplyScrollRange(Integer AMin, Integer AMax, Integer APosition, Integer APageSize, bool ARedraw) {
  if (AMax < AMin || AMax < APageSize) throw EInvalidOperation("Scrollbar property out of range");
  bool repaint = ARedraw && HandleAllocated();
  APosition = std::clamp(APosition, AMin, AMax);
  if (AMin == FMin && AMax == FMax && APageSize == FPageSize && APosition == FPosition) return;
  FMin = AMin;
  FMax = AMax;
  FPageSize = APageSize;
  // Only the range or page differs here, so the thumb is placed again but OnChange stays silent.
  if (APosition == FPosition) {
    FViewInfo->ComputeThumb();
    if (repaint) Invalidate();
    return;
  }
  // A new position also enables the bar, and this precedes ComputeThumb because a disabled bar
  // gets no thumb. OnChange comes last, so its handler finds position and thumb already up to
  // date.
  SetEnabled(true);
  FPosition = APosition;
  FViewInfo->ComputeThumb();
  if (repaint) Invalidate();
  FireChange();
}

void TcxScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // a painter may want a longer thumb one way than the other
  FViewInfo->MinThumbSize = MinimumThumbSize();
  // Turning swaps width and height, so a bar of 121 by 17 becomes 17 by 121. During loading the
  // swap is skipped, so that it does not turn bounds that come from the stream.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  // a square bar keeps its bounds, and its parts still turn
  Recalculate();
  Invalidate();
}

void TcxScrollBar::SetCtl3D(bool Value) {
  FRequested3D = Value;
  // the class library's flag keeps the request, so a streamed or inherited value reads back
  TControl::SetCtl3D(Value);
  HandleLookAndFeelChanged(FLookAndFeel.get(), TcxLookAndFeelValues());
}

void TcxScrollBar::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TRect before = BoundsRect();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A bar with no width or height keeps its earlier bitmap and layout until it gets a real size.
  if (BoundsRect() != before && Width() > 0 && Height() > 0) {
    FBitmap->SetSize(Width(), Height());
    Recalculate();
  }
}

void TcxScrollBar::Loaded() {
  TCustomControl::Loaded();
  Recalculate();
}

// The arrows are tested first and answer even when there is no thumb; the rest of the bar then
// gives sbpNone.
TcxScrollBarPart TcxScrollBar::PartAtPoint(const TPoint& P) const {
  if (!PointIn(ClientRect(), P)) return sbpNone;
  if (PointIn(FViewInfo->TopLeftArrow, P)) return sbpLineUp;
  if (PointIn(FViewInfo->BottomRightArrow, P)) return sbpLineDown;
  if (RectEmpty(FViewInfo->Thumb)) return sbpNone;
  if (PointIn(FViewInfo->Thumb, P)) return sbpThumbnail;
  if (PointIn(FViewInfo->PageUp, P)) return sbpPageUp;
  if (PointIn(FViewInfo->PageDown, P)) return sbpPageDown;
  return sbpNone;
}

// The inverse of the offset step in ComputeThumb, used while the thumb is dragged. With Min 0, Max
// 100, PageSize 10, a track of 202 and a thumb of 20, offset 90 gives 91 * 90 / 182 = 45. The far
// end gives 91, not 100, because the last page starts there.
Integer TcxScrollBar::PositionFromThumb() const {
  bool horz = FKind == sbHorizontal;
  const TcxScrollBarViewInfo& v = *FViewInfo;
  Integer offset = horz ? v.Thumb.left - v.TopLeftArrow.right : v.Thumb.top - v.TopLeftArrow.bottom;
  Integer track = horz ? v.BottomRightArrow.left - v.TopLeftArrow.right : v.BottomRightArrow.top - v.TopLeftArrow.bottom;
  Integer length = horz ? v.Thumb.right - v.Thumb.left : v.Thumb.bottom - v.Thumb.top;
  // a thumb that fills its track cannot move: it reads the position it shows
  if (track - length <= 0) return FPosition;
  Integer range = FPageSize > 0 ? FMax - FMin + 1 - FPageSize : FMax - FMin;
  return FMin + MulDiv(range, offset, track - length);
}

TcxScrollBarViewInfoClass TcxScrollBar::ScrollViewInfoClass() const {
  return [](TcxScrollBar* ABar) { return new TcxScrollBarViewInfo(ABar); };
}

void TcxScrollBar::FireChange() {
  Changed();
  if (FOnChange.Assigned()) FOnChange(this);
}

bool TcxScrollBar::PartsHotTrack() { return Painter()->HotTrackedButtons(); }

void TcxScrollBar::FireScrollEvent(TScrollCode ACode, Integer& APosition) {
  if (FOnScroll.Assigned()) FOnScroll(this, ACode, APosition);
}

Integer TcxScrollBar::MinimumThumbSize() { return Painter()->ScrollThumbMinSize(FKind == sbVertical); }

// While a part is held no other part looks hot, and the held one looks pressed only while the
// mouse is over it, so sliding off an arrow releases it visibly without ending the press. A thumb
// the painter does not hot-track stays normal even when dragged.
TcxScrollBarPartState TcxScrollBar::PartState(TcxScrollBarPart APart) const {
  if (!Enabled()) return cxbsDisabled;
  if (APart == sbpThumbnail && !const_cast<TcxScrollBar*>(this)->PartsHotTrack()) return cxbsNormal;
  if (FPressedPart != sbpNone) return APart == FPressedPart && APart == FHotPart ? cxbsPressed : cxbsNormal;
  return APart == FHotPart && !ComponentState().Contains(csDesigning) ? cxbsHot : cxbsNormal;
}

void TcxScrollBar::PaintOnePart(TcxCanvas* ACanvas, const TRect& R, TcxScrollBarPart APart,
                                TcxScrollBarPartState AState) {
  Painter()->PaintScrollBarElement(ACanvas, FKind == sbHorizontal, R, APart, AState);
}

void TcxScrollBar::PaintScrollParts(TcxCanvas* ACanvas) {
  const TcxScrollBarViewInfo& v = *FViewInfo;
  // With no thumb the whole client area is painted as one page area, so this must come before the
  // arrows, which are drawn over it.
  if (RectEmpty(v.Thumb))
    PaintOnePart(ACanvas, ClientRect(), sbpPageUp, cxbsNormal);
  else
    PaintOnePart(ACanvas, v.Thumb, sbpThumbnail, PartState(sbpThumbnail));
  PaintOnePart(ACanvas, v.TopLeftArrow, sbpLineUp, PartState(sbpLineUp));
  PaintOnePart(ACanvas, v.BottomRightArrow, sbpLineDown, PartState(sbpLineDown));
  if (!RectEmpty(v.PageUp)) PaintOnePart(ACanvas, v.PageUp, sbpPageUp, PartState(sbpPageUp));
  if (!RectEmpty(v.PageDown)) PaintOnePart(ACanvas, v.PageDown, sbpPageDown, PartState(sbpPageDown));
}

// The parts are drawn on the bitmap and copied to the screen in one step, which avoids flicker
// together with the WM_ERASEBKGND answer in Dispatch.
void TcxScrollBar::Paint() {
  if (FBitmap->Width() != Width() || FBitmap->Height() != Height()) FBitmap->SetSize(Width(), Height());
  PaintScrollParts(FBitmapCanvas.get());
  BitBlt(TCustomControl::Canvas()->Handle(), 0, 0, Width(), Height(), FBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
}

TScrollCode TcxScrollBar::CodeOfPart(TcxScrollBarPart APart) const {
  switch (APart) {
    case sbpLineUp: return scLineUp;
    case sbpLineDown: return scLineDown;
    case sbpThumbnail: return scTrack;
    case sbpPageUp: return scPageUp;
    default: return scPageDown;
  }
}

// Turns a scroll code into a position, lets OnScroll alter it, then keeps it. It is clamped before
// the event, so the handler sees a valid value (95 plus a page of 10 is offered as 100), and again
// after it, because the handler may write anything. Codes without a case, such as scTrack and
// scEndScroll, offer the current position.
void TcxScrollBar::ScrollWithCode(TScrollCode ACode) {
  Integer pos = FPosition;
  switch (ACode) {
    case scLineUp: pos -= FSmallChange; break;
    case scLineDown: pos += FSmallChange; break;
    case scPageUp: pos -= FLargeChange; break;
    case scPageDown: pos += FLargeChange; break;
    case scTop: pos = FMin; break;
    case scBottom: pos = FMax; break;
    default: break;
  }
  pos = std::clamp(pos, FMin, FMax);
  FireScrollEvent(ACode, pos);
  pos = std::clamp(pos, FMin, FMax);
  if (pos == FPosition) return;
  if (ACode == scTrack) {
    // the thumb is already where the mouse put it
    FPosition = pos;
    Invalidate();
  } else {
    SetPosition(pos);
  }
}

void TcxScrollBar::ScrollOneStep() { ScrollWithCode(CodeOfPart(FPressedPart)); }

void TcxScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TcxScrollBarPart part = PartAtPoint(TPoint{X, Y});
  if (part == sbpNone) return;
  if (part == sbpThumbnail) {
    // The mouse point, position and thumb corner at the press are the fixed base for the drag:
    // DragThumb measures from them and returns to the saved position when the mouse strays too
    // far.
    FMouseDownPos = TPoint{X, Y};
    FSavedPosition = FPosition;
    FSavedThumbTopLeft = TPoint{FViewInfo->Thumb.left, FViewInfo->Thumb.top};
  }
  FPressedPart = FHotPart = part;
  if (part == sbpThumbnail) {
    ScrollWithCode(scTrack);
  } else {
    // The first step happens at once; the timer then waits the longer delay before it repeats.
    ScrollOneStep();
    FTimer->SetInterval(kFirstRepeatDelay);
    FTimer->SetEnabled(true);
  }
  Repaint();
}

void TcxScrollBar::HandleRepeatTimer(TObject*) {
  bool arrowOrPage = FPressedPart != sbpNone && FPressedPart != sbpThumbnail;
  // A press can lose the mouse capture without a MouseUp, so each tick checks that the bar still
  // holds it and ends the press if not.
  if (GetCaptureControl() != this || !arrowOrPage) {
    EndPartPress();
    return;
  }
  // The interval itself tells whether this is the first tick: 400 means the long wait has just
  // passed, and later ticks come every 60.
  if (FTimer->Interval() == kFirstRepeatDelay) FTimer->SetInterval(kRepeatDelay);
  ScrollOneStep();
  // Repeating pauses when the pressed part is no longer under the mouse, as when paging has
  // brought the thumb there. MouseMove starts it again if the mouse returns to that part.
  FTimer->SetEnabled(PartAtPoint(ScreenToClient(GetCursorPosition())) == FPressedPart);
  Repaint();
}

void TcxScrollBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FPressedPart == sbpThumbnail) {
    DragThumb(X, Y);
    return;
  }
  TcxScrollBarPart part = PartAtPoint(TPoint{X, Y});
  if (FPressedPart != sbpNone) FTimer->SetEnabled(part == FPressedPart);
  if (part != FHotPart) {
    FHotPart = part;
    if (PartsHotTrack() || FPressedPart != sbpNone) Repaint();
  }
}

void TcxScrollBar::DragThumb(Integer X, Integer Y) {
  bool horz = FKind == sbHorizontal;
  // The band around the bar in which the drag holds. For a horizontal bar of 121 by 17, x may run
  // from -34 to 154 and y from -136 to 152.
  TRect band = horz ? TRect{-kTrackToleranceAlong, -kTrackToleranceAcross, Width() + kTrackToleranceAlong,
                            Height() + kTrackToleranceAcross}
                    : TRect{-kTrackToleranceAcross, -kTrackToleranceAlong, Width() + kTrackToleranceAcross,
                            Height() + kTrackToleranceAlong};
  TcxScrollBarViewInfo& v = *FViewInfo;
  if (FUnlimitedTracking || PointIn(band, TPoint{X, Y})) {
    Integer length = horz ? v.Thumb.right - v.Thumb.left : v.Thumb.bottom - v.Thumb.top;
    Integer first = horz ? v.TopLeftArrow.right : v.TopLeftArrow.bottom;
    Integer last = (horz ? v.BottomRightArrow.left : v.BottomRightArrow.top) - length;
    Integer saved = horz ? FSavedThumbTopLeft.x : FSavedThumbTopLeft.y;
    Integer offset = horz ? X - FMouseDownPos.x : Y - FMouseDownPos.y;
    // The start is worked out from the press point rather than the last move, so overshooting an
    // end adds no drift. The std::max keeps the clamp's bounds in order when the thumb is longer
    // than the track.
    Integer start = std::clamp(saved + offset, first, std::max(first, last));
    if (horz)
      v.Thumb = TRect{start, v.Thumb.top, start + length, v.Thumb.bottom};
    else
      v.Thumb = TRect{v.Thumb.left, start, v.Thumb.right, start + length};
    v.ComputePageAreas();
    Repaint();
    Integer pos = PositionFromThumb();
    if (pos != FPosition) {
      // Stored before the event so that OnScroll is offered the dragged position. The thumb is not
      // recomputed, which lets it follow the mouse by pixels instead of jumping between positions;
      // OnChange is not fired on this path.
      FPosition = pos;
      ScrollWithCode(scTrack);
    }
  } else if (FSavedPosition != FPosition) {
    // Outside the band the position held at the press comes back, but the press goes on, so moving
    // back into the band resumes the drag.
    SetPosition(FSavedPosition);
    ScrollWithCode(scTrack);
  }
}

// Ends a press from any cause: button up, lost capture, cancel mode, or the bar being disabled or
// hidden. The first test makes a second call do nothing, so scEndScroll is sent once per press.
void TcxScrollBar::EndPartPress() {
  if (FPressedPart == sbpNone) return;
  if (FPressedPart == sbpThumbnail) {
    // A bar left without a thumb (disabled, or made too short) has no place to read a position
    // from; otherwise the thumb's place may round to another position, stored as any change is.
    if (!RectEmpty(FViewInfo->Thumb)) SetPosition(PositionFromThumb());
    ScrollWithCode(scPosition);
  }
  FTimer->SetEnabled(false);
  FPressedPart = FHotPart = sbpNone;
  ScrollWithCode(scEndScroll);
  // Moves a dragged thumb from the mouse's pixel to the exact place of the final position.
  FViewInfo->ComputeThumb();
  Invalidate();
}

void TcxScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  EndPartPress();
  // EndPartPress cleared the hot part, so it is found again from the release point.
  FHotPart = PartAtPoint(TPoint{X, Y});
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TcxScrollBar::DoMouseEnter(TControl*) {
  bool arrowOrPage = FPressedPart != sbpNone && FPressedPart != sbpThumbnail;
  if (PartsHotTrack() || arrowOrPage) Invalidate();
}

void TcxScrollBar::DoMouseLeave(TControl*) {
  // A dragged thumb stays the hot part outside the bar, because PartState shows a part as pressed
  // only when it is both pressed and hot.
  if (FPressedPart != sbpThumbnail) FHotPart = sbpNone;
  bool arrowOrPage = FPressedPart != sbpNone && FPressedPart != sbpThumbnail;
  if (PartsHotTrack() || arrowOrPage) Invalidate();
}

void TcxScrollBar::HandleLookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  // a skin has no 3-D frame: the requested look is kept for when the skin goes
  if (FLookAndFeel->SkinPainter() && (FRequested3D || FApplied3D))
    FApplied3D = false;
  else
    FApplied3D = FRequested3D;
  // The painter may have changed, so its minimum thumb size is fetched before the layout that uses
  // it.
  FViewInfo->MinThumbSize = MinimumThumbSize();
  FViewInfo->ComputeLayout();
  Invalidate();
}

void TcxScrollBar::HandleThemeChanged() {
  FViewInfo->MinThumbSize = MinimumThumbSize();
  FViewInfo->ComputeLayout();
  UpdatePageAreaBitmaps();
  Invalidate();
  if (Parent()) Parent()->Realign();
}

void TcxScrollBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Reports the background as erased, since Paint covers the whole bar.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_CANCELMODE:
      TCustomControl::Dispatch(Message);
      EndPartPress();
      return;
    case CN_HSCROLL:
    // The cast relies on TScrollCode following the order of the Windows SB_ codes, from 0 for line
    // up to 8 for end of scroll.
    case CN_VSCROLL: ScrollWithCode(static_cast<TScrollCode>(LOWORD(Message.WParam))); return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      TCustomControl::Dispatch(Message);
      auto* c = reinterpret_cast<TControl*>(Message.LParam);
      if (!c) c = this;
      if (Message.Msg == CM_MOUSEENTER)
        DoMouseEnter(c);
      else
        DoMouseLeave(c);
      return;
    }
    case CM_CTL3DCHANGED:
      TCustomControl::Dispatch(Message);
      // a value set through the class library (streamed, or from the parent) is the new request
      FRequested3D = TControl::Ctl3D();
      HandleLookAndFeelChanged(FLookAndFeel.get(), TcxLookAndFeelValues());
      return;
    case CM_SYSCOLORCHANGE:
      TCustomControl::Dispatch(Message);
      UpdatePageAreaBitmaps();
      Invalidate();
      return;
    case CN_CTLCOLORSCROLLBAR:
      // never sent: the bar is not a platform scroll bar
      UpdatePageAreaBitmaps();
      Message.Result = DefWindowProc(Handle(), Message.Msg, Message.WParam, Message.LParam);
      return;
    case CM_ENABLEDCHANGED:
      TCustomControl::Dispatch(Message);
      // The layout comes first: a bar just disabled has then lost its thumb, and EndPartPress does
      // not read a position from it.
      FViewInfo->ComputeLayout();
      if (!Enabled()) EndPartPress();
      Invalidate();
      return;
    case CM_VISIBLECHANGED:
      TCustomControl::Dispatch(Message);
      if (!Visible()) EndPartPress();
      return;
    default: TCustomControl::Dispatch(Message);
  }
}
