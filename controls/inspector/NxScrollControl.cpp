/*
 * Keeps scroll positions in bar objects and moves the owner's content to match, for two kinds of
 * control. One uses the window's own scroll bars: their messages arrive in Dispatch, DoScroll
 * turns them into a new position, and a middle-button drag feeds the same path from a timer. The
 * other paints a vertical bar inside its client area, tracks hot and pressed parts from the mouse
 * and repeats a held button with two timers. In both, SetPosition is the central step: it clamps,
 * refreshes the bar through Update and has the owner scroll by the difference.
 */
#include "NxScrollControl.h"

#include "Forms.h"
#include "NxFlyoutControl.h"
#include "NxThemesSupport.h"

#include <cstdlib>

VC_IMPLEMENT_CLASS(TNxCustomScrollBar) {}
VC_IMPLEMENT_CLASS(TNxScrollBar) {}
VC_IMPLEMENT_CLASS(TNxVertScrollBar) {}
VC_IMPLEMENT_CLASS(TNxCustomScrollControl) {}
VC_IMPLEMENT_CLASS(TNxScrollControl) {}
VC_IMPLEMENT_CLASS(TNxControl) {}

// ---------------------------------------------------------------------------------------------
// Bars

TNxCustomScrollBar::TNxCustomScrollBar(TNxCustomScrollControl* AOwner, TCanvas* ACanvas)
    : FCanvas(ACanvas), FOwner(AOwner) {}

void TNxCustomScrollBar::Assign(TPersistent* Source) {
  if (dynamic_cast<TNxCustomScrollBar*>(Source)) return;  // a bar copies nothing
  // In the VCL the base raises a conversion error for a source it cannot copy, so the early return
  // is what lets one bar be assigned to another without an exception.
  TPersistent::Assign(Source);
}

void TNxCustomScrollBar::SetKind(TNxScrollKind Value) {
  FKind = Value;
  // Kind and flag have to change together: the Win32 calls use the flag, while SetPosition and
  // SendScroll pick the direction from the kind.
  FBarFlag = Value == skHorizontal ? SB_HORZ : SB_VERT;
}

void TNxCustomScrollBar::SetMax(Integer Value) {
  // A negative maximum counts as 0, which means nothing to scroll: the position goes back to 0 and
  // the bar is hidden unless AutoHide is off.
  FMax = Value < 0 ? 0 : Value;
  if (FMax == 0) FPosition = 0;
  SetVisible(FMax > 0 || !FAutoHide);
  Update();
}

void TNxCustomScrollBar::SetPageSize(Integer Value) {
  if (Value == FPageSize) return;
  // The page is at least 8, so a value of 3 is stored as 8. The painted bar uses this number as
  // its thumb height in pixels.
  FPageSize = Value < 8 ? 8 : Value;
  Update();
}

void TNxCustomScrollBar::SetPosition(Integer Value) {
  // Saved before the clamp because the scroll deltas below are worked out from the old and the new
  // position.
  FOldPosition = FPosition;
  // The upper limit is applied first, so the lower ones win if they conflict. With FMax at 100,
  // 130 becomes 100 and -5 becomes 0 or a larger FMin.
  if (Value > FMax) Value = FMax;
  if (Value < FMin) Value = FMin;
  if (Value < 0) Value = 0;
  FPosition = Value;
  Update();
  // The position is stored and shown in any case; these tests hold back just the moving of
  // content. An unchanged position is not filtered out, so the owner's BeforeScroll and
  // AfterScroll can run without any movement.
  if (FMax != 0 && FUpdateCount <= 0 && !FManualScroll && FOwner) {
    if (FKind == skHorizontal)
      FOwner->ScrollContent(this, FOwner->HorzScrollDelta(FOldPosition, FPosition), 0);
    else
      FOwner->ScrollContent(this, 0, FOwner->VertScrollDelta(FOldPosition, FPosition));
  }
}

void TNxCustomScrollBar::SetVisible(bool Value) { FVisible = Value; }

void TNxCustomScrollBar::SendScroll(WPARAM Code) {
  // Asking for Handle would create the window in the VCL, so the allocation test comes first.
  if (FMax < 1 || !FOwner || !FOwner->HandleAllocated()) return;
  // SendMessage returns after the owner has handled the message, so the caller sees the result at
  // once. The zero last argument is what Windows itself passes for a window's own bar.
  SendMessage(FOwner->Handle(), FKind == skHorizontal ? WM_HSCROLL : WM_VSCROLL, Code, 0);
}

void TNxCustomScrollBar::LineDown() { SendScroll(SB_LINEDOWN); }
void TNxCustomScrollBar::LineUp() { SendScroll(SB_LINEUP); }
void TNxCustomScrollBar::PageDown() { SendScroll(SB_PAGEDOWN); }
void TNxCustomScrollBar::PageUp() { SendScroll(SB_PAGEUP); }

void TNxScrollBar::SetVisible(bool Value) {
  // showing or hiding the window's bar changes the frame: only on a real change
  bool changed = Value != FVisible;
  // The comparison above has to come before this call, which overwrites FVisible.
  TNxCustomScrollBar::SetVisible(Value);
  // SB_HORZ is 0, so the flag is tested with >= 0; a plain truth test would leave out the
  // horizontal bar.
  if (changed && FOwner && FOwner->HandleAllocated() && FBarFlag >= 0) ShowScrollBar(FOwner->Handle(), FBarFlag, Value);
}

void TNxScrollBar::Update() {
  if (FUpdateSuppressed || !FOwner || !FOwner->HandleAllocated() || FBarFlag < 0) return;
  // SetScrollInfo can show or hide the bar and thereby resize the client area before it returns,
  // so the flag stays up across the whole exchange.
  FInUpdate = true;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // With this flag Windows disables a bar that has nothing to scroll instead of removing it.
  if (!FAutoHide) si.fMask |= SIF_DISABLENOSCROLL;
  si.nMin = FMin;
  si.nMax = FMax;
  si.nPage = FPageSize;
  si.nPos = FPosition;
  SCROLLINFO now{};
  now.cbSize = sizeof(now);
  now.fMask = SIF_ALL;
  GetScrollInfo(FOwner->Handle(), FBarFlag, &now);
  // Unchanged values are not set again, unless AutoHide changed since: the bar must then be
  // disabled (or may be hidden) for the same range.
  if (now.nMin != si.nMin || now.nMax != si.nMax || now.nPage != si.nPage || now.nPos != si.nPos ||
      FSetDisabling != !FAutoHide) {
    SetScrollInfo(FOwner->Handle(), FBarFlag, &si, TRUE);
    FSetDisabling = !FAutoHide;
  }
  FInUpdate = false;
}

TNxVertScrollBar::TNxVertScrollBar(TNxCustomScrollControl* AOwner, TCanvas* ACanvas)
    : TNxCustomScrollBar(AOwner, ACanvas) {
  // Written straight to the field: SetPageSize would call Update and invalidate an owner that may
  // still be under construction.
  FPageSize = 8;
  SetKind(skVertical);
}

// The system width of a vertical bar serves as the button height, so the buttons are square when
// the bar has that standard width.
Integer TNxVertScrollBar::ButtonSize() const { return GetSystemMetrics(SM_CXVSCROLL); }

TRect TNxVertScrollBar::BoundsRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }

// Height comes before width here, the reverse of the usual VCL order. Nothing is repainted by this
// call.
void TNxVertScrollBar::SetBounds(Integer ALeft, Integer ATop, Integer AHeight, Integer AWidth) {
  FLeft = ALeft;
  FTop = ATop;
  FHeight = AHeight;
  FWidth = AWidth;
}

TRect TNxVertScrollBar::BackButtonRect() const {
  return TRect{FLeft, FTop, FLeft + FWidth, FTop + ButtonSize()};
}

TRect TNxVertScrollBar::ForwardButtonRect() const {
  return TRect{FLeft, FTop + FHeight - ButtonSize(), FLeft + FWidth, FTop + FHeight};
}

TRect TNxVertScrollBar::ThumbRect() const {
  // An empty range would divide by zero below, so the thumb is an empty rectangle, which no point
  // can hit.
  if (FMax <= 0) return TRect{0, 0, 0, 0};
  // The thumb travels the track less its own height. With a track of 200, a page of 50, a maximum
  // of 100 and position 40, the offset is 40 * 1.5 = 60, and at position 100 it is 150, so the
  // thumb ends exactly at the track's end.
  Integer top = static_cast<Integer>(Round(FPosition * (double(TrackLength() - FPageSize) / FMax))) + ButtonSize() + FTop;
  return TRect{FLeft, top, FLeft + FWidth, top + FPageSize};
}

Integer TNxVertScrollBar::PositionAt(Integer Y) const {
  if (FMax <= 0) return 0;
  // Scales the distance below the back button to the range: 80 pixels into a track of 200 with a
  // maximum of 100 gives 40. A Y outside the track gives a value out of range, which SetPosition
  // clamps.
  return static_cast<Integer>(Round((Y - ButtonSize() - FTop) / (double(TrackLength()) / FMax)));
}

void TNxVertScrollBar::Update() {
  if (FOwner) FOwner->Invalidate();
}

void TNxVertScrollBar::InvalidatePart(const TRect& R) {
  if (FOwner && FOwner->HandleAllocated()) {
    RECT r = R;
    // FALSE leaves the background unerased, so the part is painted over directly and does not
    // flicker.
    InvalidateRect(FOwner->Handle(), &r, FALSE);
  }
}

void TNxVertScrollBar::SetBackButtonState(int Value) {
  // Mouse moves call the state setters constantly; returning on an equal state keeps them from
  // repainting each time.
  if (Value == FBackButtonState) return;
  FBackButtonState = Value;
  InvalidatePart(BackButtonRect());
}

void TNxVertScrollBar::SetForwardButtonState(int Value) {
  if (Value == FForwardButtonState) return;
  FForwardButtonState = Value;
  InvalidatePart(ForwardButtonRect());
}

void TNxVertScrollBar::SetThumbState(int Value) {
  if (Value == FThumbState) return;
  FThumbState = Value;
  // Redraws the whole bar, where the two button setters redraw just their own rectangle.
  InvalidatePart(BoundsRect());
}

void TNxVertScrollBar::ClearHot() {
  // Masks out the hot bit alone, so a pressed state survives the pointer leaving the bar.
  SetBackButtonState(FBackButtonState & ~stHot);
  SetForwardButtonState(FForwardButtonState & ~stHot);
  SetThumbState(FThumbState & ~stHot);
}

void TNxVertScrollBar::MouseMove(TShiftState, Integer X, Integer Y) {
  TPoint p{X, Y};
  auto hot = [&](int state, const TRect& r) { return PtInRect(&r, p) ? state | stHot : state & ~stHot; };
  SetBackButtonState(hot(FBackButtonState, BackButtonRect()));
  SetForwardButtonState(hot(FForwardButtonState, ForwardButtonRect()));
  SetThumbState(hot(FThumbState, ThumbRect()));
  // Comes after the hot tests, which therefore use the thumb's place before this move. X plays no
  // part in the drag, so it may stray sideways.
  if (Dragging()) SetPosition(PositionAt(Y));
}

void TNxVertScrollBar::Paint() {
  TRect back = BackButtonRect(), fwd = ForwardButtonRect();
  if (FMax < 1) {
    // Without a range there is no thumb, and one unbroken track fills the space between the
    // buttons.
    PaintTrack(TRect{FLeft, back.bottom, FLeft + FWidth, fwd.top});
  } else {
    TRect t = ThumbRect();
    PaintTrack(TRect{FLeft, back.bottom, FLeft + FWidth, t.top});
    PaintThumb();
    PaintTrack(TRect{FLeft, t.bottom, FLeft + FWidth, fwd.top});
  }
  PaintButton(back, 0);
  PaintButton(fwd, 1);
}

void TNxVertScrollBar::PaintTrack(const TRect& R) {
  // A thumb resting against a button leaves a track piece of zero height, which is skipped here.
  if (R.bottom <= R.top) return;
  HDC dc = FCanvas->Handle();
  if (ThemesAvailable()) {
    DrawThemed(FOwner->Handle(), dc, R, "scrollbar", 6, 1);
    return;
  }
  // The checkered track: alternate pixels of the highlight colour and black.
  TBitmap pattern(8, 8);
  // Resolves the system colour to a real RGB value before it is written as pixels.
  COLORREF hi = ColorToRGB(clBtnHighlight);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pattern.Canvas()->SetPixels(x, y, ((x + y) & 1) ? clBlack : TColor(hi));
  // A pattern brush is a GDI object of its own, so it must be deleted after the fill or each
  // classic paint would leak a handle.
  HBRUSH br = CreatePatternBrush(pattern.Handle());
  RECT r = R;
  FillRect(dc, &r, br);
  DeleteObject(br);
}

void TNxVertScrollBar::PaintButton(const TRect& R, int Which) {
  int state = Which == 0 ? FBackButtonState : FForwardButtonState;
  HDC dc = FCanvas->Handle();
  if (ThemesAvailable()) {
    int base = Which == 0 ? 1 : 5;
    // Pressed outranks hot. A pressed back button gives 1 + 2 = 3 and a hot forward button gives 5
    // + 1 = 6.
    DrawThemed(FOwner->Handle(), dc, R, "scrollbar", 1, base + ((state & stPressed) ? 2 : (state & stHot) ? 1 : 0));
    return;
  }
  UINT flags = Which == 0 ? DFCS_SCROLLUP : DFCS_SCROLLDOWN;
  // The classic look shows pressed and disabled; the hot bit has no effect on this path.
  if (state & stPressed) flags |= DFCS_FLAT;
  if (!FEnabled) flags |= DFCS_INACTIVE;
  RECT r = R;
  DrawFrameControl(dc, &r, DFC_SCROLL, flags);
}

void TNxVertScrollBar::PaintThumb() {
  TRect t = ThumbRect();
  HDC dc = FCanvas->Handle();
  if (ThemesAvailable()) {
    int s = (FThumbState & stPressed) ? 3 : (FThumbState & stHot) ? 2 : 1;
    DrawThemed(FOwner->Handle(), dc, t, "scrollbar", 3, s);
    // The extra layer is left out on a thumb of 16 pixels or less, such as one at the minimum page
    // size of 8.
    if (t.bottom - t.top > 16) DrawThemed(FOwner->Handle(), dc, t, "scrollbar", 9, 2);
    return;
  }
  FCanvas->Brush()->SetColor(clBtnFace);
  FCanvas->FillRect(t);
  RECT r = t;
  DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
}

// ---------------------------------------------------------------------------------------------
// Controls

TNxCustomScrollControl::TNxCustomScrollControl(TComponent* AOwner) : TCustomControl(AOwner) {}

// BeforeScroll and AfterScroll run even without a window, so they must not rely on a handle.
// SetPosition passes one of the two deltas as 0.
void TNxCustomScrollControl::ScrollContent(TNxCustomScrollBar* Bar, Integer DX, Integer DY) {
  BeforeScroll(Bar->Kind());
  if (HandleAllocated()) {
    if (DX != 0) {
      RECT r = FHorzClipRect;
      // Shifts the pixels already on screen and invalidates the uncovered strip, so just that
      // strip needs painting. The same rectangle is both source and clip, which keeps anything
      // outside it in place.
      ScrollWindowEx(Handle(), DX, DY, &r, &r, nullptr, nullptr, SW_INVALIDATE);
    } else if (DY != 0) {
      RECT r = FVertClipRect;
      ScrollWindowEx(Handle(), 0, DY, &r, &r, nullptr, nullptr, SW_INVALIDATE);
    }
  }
  AfterScroll(Bar->Kind());
}

TNxScrollControl::TNxScrollControl(TComponent* AOwner) : TNxCustomScrollControl(AOwner) {
  FHorzScrollBar = std::make_unique<TNxScrollBar>(this, Canvas());
  FHorzScrollBar->SetKind(skHorizontal);
  FVertScrollBar = std::make_unique<TNxScrollBar>(this, Canvas());
  FVertScrollBar->SetKind(skVertical);
  // A child of this control, though its window is a top-level pop-up: it shows and hides with it.
  FRollShadow = new TRollShadow(this);
  FRollShadow->SetParent(this);
  // Created with this control as owner, like the shadow, so the VCL frees both and the destructor
  // has no work for them.
  FRollTimer = new TTimer(this);
  FRollTimer->SetEnabled(false);
  FRollTimer->SetInterval(1);
  FRollTimer->SetOnTimer(TNotifyEvent(this, &TNxScrollControl::RollTick));
  if (HCURSOR c = LoadCursor(nullptr, "ROLL")) Screen->SetCursors(crRoll, c);
  if (HCURSOR c = LoadCursor(nullptr, "ROLLUP")) Screen->SetCursors(crRollUp, c);
  if (HCURSOR c = LoadCursor(nullptr, "ROLLDOWN")) Screen->SetCursors(crRollDown, c);
}

TNxScrollControl::~TNxScrollControl() = default;

void TNxScrollControl::CreateParams(TCreateParams& Params) {
  TNxCustomScrollControl::CreateParams(Params);
  // WS_CLIPCHILDREN keeps the control from painting over its child windows.
  Params.Style |= WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN;
}

void TNxScrollControl::CreateWnd() {
  TNxCustomScrollControl::CreateWnd();
  // The bars' Update does nothing without a handle, so values set earlier reach the window here,
  // and again whenever it is recreated.
  FHorzScrollBar->Update();
  FVertScrollBar->Update();
}

void TNxScrollControl::DoScroll(TNxScrollBar* Bar, WORD Code) {
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_TRACKPOS;
  switch (Code) {
    case SB_LINEUP: Bar->MoveBy(-Bar->SmallChange()); break;
    case SB_LINEDOWN: Bar->MoveBy(Bar->SmallChange()); break;
    case SB_PAGEUP: Bar->MoveBy(-Bar->LargeChange()); break;
    case SB_PAGEDOWN: Bar->MoveBy(Bar->LargeChange()); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // The message carries just 16 bits of position, so the track position is fetched from the
      // bar; 70000 would not fit in the message.
      GetScrollInfo(Handle(), Bar->BarFlag(), &si);
      Bar->SetPosition(si.nTrackPos);
      break;
    case SB_TOP: Bar->SetPosition(0); break;
    case SB_BOTTOM: Bar->SetPosition(Bar->Max()); break;
    // Codes such as SB_ENDSCROLL change nothing and leave before the event is raised.
    default: return;
  }
  auto& ev = Bar == FHorzScrollBar.get() ? FOnHorizontalScroll : FOnVerticalScroll;
  // Raised after the move, with the clamped position, and also when the bar was already at its
  // end.
  if (ev.Assigned()) ev(this, Bar->Position());
}

void TNxScrollControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
      TNxCustomScrollControl::Dispatch(Message);
      DoScroll(Message.Msg == WM_HSCROLL ? FHorzScrollBar.get() : FVertScrollBar.get(), LOWORD(Message.WParam));
      Message.Result = 0;
      return;
    case WM_GETDLGCODE:
      // Asks for the arrow keys, which a dialog would otherwise use to move the focus.
      Message.Result = DLGC_WANTARROWS;
      return;
    case WM_ERASEBKGND:
      // Claims the background is erased to avoid flicker, so painting has to cover the whole
      // client area itself.
      Message.Result = 1;
      return;
  }
  TNxCustomScrollControl::Dispatch(Message);
}

void TNxScrollControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TNxCustomScrollControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbMiddle || !FRollEnabled) return;
  FRolling = true;
  FRollOrigin = TPoint{X, Y};
  FRollDirection = 0;
  Screen->SetCursor(crRoll);
  FRollShadow->SetCursor(crRoll);
  FRollShadow->ShowAt(ClientToScreen(FRollOrigin));
  FRollTimer->SetInterval(1);
  FRollTimer->SetEnabled(true);
  // Capture brings in moves and the button release even when the pointer is outside the control.
  SetCapture(Handle());
}

void TNxScrollControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TNxCustomScrollControl::MouseMove(Shift, X, Y);
  if (!FRolling) return;
  int dy = Y - FRollOrigin.y;
  TCursor c = crRoll;
  // Within 5 pixels of the origin either way nothing rolls: -5 to 5 is neutral, -6 rolls up and 6
  // rolls down.
  if (dy < -5) {
    c = crRollUp;
    FRollDirection = rdUp;
  } else if (dy < 6) {
    FRollDirection = 0;
  } else {
    c = crRollDown;
    FRollDirection = rdDown;
  }
  Screen->SetCursor(c);
  FRollShadow->SetCursor(c);
}

void TNxScrollControl::RollTick(TObject*) {
  TPoint p = ScreenToClient(Mouse->CursorPos());
  // The further the pointer from the origin, the faster the ticks: 30 pixels away gives 70 ms, and
  // from 99 pixels on the interval stays at 1. In the neutral zone the timer keeps running but no
  // line is scrolled.
  int interval = 100 - std::abs(p.y - FRollOrigin.y);
  FRollTimer->SetInterval(interval < 1 ? 1 : interval);
  if (FRollDirection & rdUp) FVertScrollBar->LineUp();
  if (FRollDirection & rdDown) FVertScrollBar->LineDown();
}

void TNxScrollControl::StopRolling() {
  FRollTimer->SetEnabled(false);
  FRolling = false;
  FRollShadow->Hide();
  Screen->SetCursor(crDefault);
  ReleaseCapture();
}

void TNxScrollControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TNxCustomScrollControl::MouseUp(Button, Shift, X, Y);
  // Releasing any button ends the roll, not just the middle one that began it.
  if (FRolling) StopRolling();
}

TNxControl::TNxControl(TComponent* AOwner) : TNxCustomScrollControl(AOwner) {
  FVertBar = std::make_unique<TNxVertScrollBar>(this, Canvas());
  FRepeatDelayTimer = new TTimer(this);
  FRepeatDelayTimer->SetEnabled(false);
  // The first timer waits 300 ms once, then hands over to the second, which repeats every 50 ms.
  FRepeatDelayTimer->SetInterval(300);
  FRepeatDelayTimer->SetOnTimer(TNotifyEvent(this, &TNxControl::DelayElapsed));
  FRepeatTimer = new TTimer(this);
  FRepeatTimer->SetEnabled(false);
  FRepeatTimer->SetInterval(50);
  FRepeatTimer->SetOnTimer(TNotifyEvent(this, &TNxControl::RepeatElapsed));
}

TNxControl::~TNxControl() = default;

Integer TNxControl::InnerWidth() const {
  // The 4 pixels are the two one-pixel frames of PaintFrame on both sides. A client width of 200
  // with a 17-pixel bar leaves 179.
  return ClientWidth() - 4 - (FVertBar->Visible() ? GetSystemMetrics(SM_CXVSCROLL) : 0);
}

TRect TNxControl::BarRect() const {
  TRect in = InnerRect();
  return TRect{in.right, in.top, in.right + GetSystemMetrics(SM_CXVSCROLL), InnerHeight() + 2};
}

void TNxControl::PaintFrame() {
  TRect r = ClientRect();
  Canvas()->Brush()->SetColor(clBlack);
  Canvas()->FrameRect(r);
  // Moves in one pixel so the second frame, in the control's own colour, lies just inside the
  // black one.
  InflateRect(&r, -1, -1);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FrameRect(r);
}

void TNxControl::Paint() {
  PaintFrame();
  if (FVertBar->Visible()) FVertBar->Paint();
}

void TNxControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  if (Message.Msg == CM_MOUSELEAVE) FVertBar->ClearHot();
  TNxCustomScrollControl::Dispatch(Message);
}

void TNxControl::DoAction() {
  switch (FRepeatAction) {
    case raLineUp: FVertBar->MoveBy(-1); break;
    case raLineDown: FVertBar->MoveBy(1); break;
    case raPageUp: FVertBar->PageUp(); break;
    case raPageDown: FVertBar->PageDown(); break;
  }
}

void TNxControl::DelayElapsed(TObject*) {
  // Switching itself off makes this timer a one-shot; otherwise it would fire again while the
  // repeat timer runs.
  FRepeatDelayTimer->SetEnabled(false);
  FRepeatTimer->SetEnabled(true);
}

void TNxControl::RepeatElapsed(TObject*) { DoAction(); }

void TNxControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TNxCustomScrollControl::MouseDown(Button, Shift, X, Y);
  if (!FVertBar->Visible()) return;
  TPoint p{X, Y};
  TRect fwd = FVertBar->ForwardButtonRect(), back = FVertBar->BackButtonRect(), thumb = FVertBar->ThumbRect();
  TRect bar = FVertBar->BoundsRect();
  if (!PtInRect(&bar, p)) return;
  if (PtInRect(&fwd, p)) {
    FVertBar->SetForwardButtonState(FVertBar->ForwardButtonState() | TNxVertScrollBar::stPressed);
    FRepeatAction = raLineDown;
  } else if (PtInRect(&back, p)) {
    FVertBar->SetBackButtonState(FVertBar->BackButtonState() | TNxVertScrollBar::stPressed);
    FRepeatAction = raLineUp;
  } else if (FVertBar->Max() > 0 && PtInRect(&thumb, p)) {
    FVertBar->SetThumbState(FVertBar->ThumbState() | TNxVertScrollBar::stPressed);
    // Grabbing the thumb starts no action and no timer; from here MouseMove does the dragging.
    return;
  } else if (Y >= thumb.bottom) {
    // With a maximum of 0 the thumb rectangle is empty, so a click on the track ends up here, and
    // PageDown then sends nothing because SendScroll stops below 1.
    FRepeatAction = raPageDown;
  } else {
    FRepeatAction = raPageUp;
  }
  // Acts once at the press, so a quick click moves one step, and repeats only if the button is
  // held past the delay.
  DoAction();
  FRepeatDelayTimer->SetEnabled(true);
}

void TNxControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TNxCustomScrollControl::MouseMove(Shift, X, Y);
  TRect bar = FVertBar->BoundsRect();
  TPoint p{X, Y};
  // A drag keeps feeding the bar after the pointer has left it, so the thumb does not stop at the
  // bar's edge.
  if (FVertBar->Visible() && (PtInRect(&bar, p) || FVertBar->Dragging()))
    FVertBar->MouseMove(Shift, X, Y);
  else
    FVertBar->ClearHot();
}

void TNxControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TNxCustomScrollControl::MouseUp(Button, Shift, X, Y);
  using B = TNxVertScrollBar;
  FVertBar->SetBackButtonState(FVertBar->BackButtonState() & ~B::stPressed);
  FVertBar->SetForwardButtonState(FVertBar->ForwardButtonState() & ~B::stPressed);
  FVertBar->SetThumbState(FVertBar->ThumbState() & ~B::stPressed);
  FRepeatAction = raNone;
  // The release may come during the delay or during the repeats, so both timers are stopped.
  FRepeatDelayTimer->SetEnabled(false);
  FRepeatTimer->SetEnabled(false);
  Invalidate();
}
