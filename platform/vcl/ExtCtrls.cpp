/*
 * Implements a timer, panels, bevels, images, paint boxes and splitters, with two helpers that
 * draw a 3-D frame and fit a picture into an area. Setters that affect the look store their value
 * and then invalidate or realign; drawing happens later in Paint, from the stored fields. The
 * timer has no visual part: it owns a hidden window whose WM_TIMER messages become its event. The
 * splitter carries state from mouse down through move to up, so those handlers rely on that order.
 * The class objects are handed over for registration in InitializeExtCtrls.
 */
#include "ExtCtrls.h"

#include "Forms.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// TTimer

VC_IMPLEMENT_CLASS(TTimer) {
  c.Property("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
  c.Property("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000);
  c.Property("OnTimer", &TTimer::OnTimer, &TTimer::SetOnTimer);
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  // The window exists from construction on, whether or not the timer runs, so that UpdateTimer can
  // arm it at any time.
  FWindowHandle = AllocateHWnd(TWndMethod(this, &TTimer::WndProc));
}

// Stops the timer before its window goes. DeallocateHWnd drops the bound WndProc and then destroys
// the window, so no message reaches an object that is half gone.
TTimer::~TTimer() {
  FEnabled = false;
  if (FWindowHandle) KillTimer(FWindowHandle, 1);
  DeallocateHWnd(FWindowHandle);
}

// Brings the system timer in line with the fields: the old one is killed, and a new one is set
// only with a non-zero interval, Enabled and a handler. Each call starts the period afresh: going
// from 1000 to 500 ms when 900 have passed puts the next tick 500 ms later, not at once.
void TTimer::UpdateTimer() {
  if (!FWindowHandle) return;
  KillTimer(FWindowHandle, 1);
  // While a layout is read the properties arrive one by one; Loaded calls here again when they are
  // all in.
  if (ComponentState().Contains(csLoading)) return;
  if (FInterval != 0 && FEnabled && FOnTimer.Assigned())
    if (!SetTimer(FWindowHandle, 1, FInterval, nullptr)) throw EOutOfResources("Not enough timers available");
}

void TTimer::Loaded() {
  // The base call comes first, since UpdateTimer arms nothing while csLoading is still set.
  TComponent::Loaded();
  UpdateTimer();
}

void TTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value) {
  if (FInterval == Value) return;
  FInterval = Value;
  UpdateTimer();
}

// There is no equality test here: assigning the same handler again restarts the period, and
// assigning an empty one stops the timer.
void TTimer::SetOnTimer(const TNotifyEvent& Value) {
  FOnTimer = Value;
  UpdateTimer();
}

void TTimer::Timer() {
  // KillTimer leaves a WM_TIMER that is already queued, so a tick can still arrive after the
  // handler was cleared.
  if (FOnTimer.Assigned()) FOnTimer(this);
}

void TTimer::WndProc(TMessage& Message) {
  if (Message.Msg == WM_TIMER) {
    try {
      Timer();
    } catch (...) {
      // Without an application object the exception goes on to UtilWndProc, which passes it to
      // HandleControlException.
      if (Application)
        Application->HandleException(this);
      else
        throw;
    }
    return;
  }
  Message.Result = DefWindowProc(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
}

// ---------------------------------------------------------------------------------------------
// Panels

void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width) {
  // The pen stays one pixel wide; a thicker frame comes from repeating the loop.
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetStyle(psSolid);
  // Right and bottom lie outside the rectangle, while the lines run through its last pixels, so
  // both move in for the loop and out again after it. A 10 x 10 rectangle with Width 2 gets rings
  // along 0..9 and 1..8 and comes back as {2, 2, 8, 8}. A Width of zero or less draws nothing and
  // leaves Rect as it was.
  --Rect.bottom;
  --Rect.right;
  while (Width-- > 0) {
    TPoint topLeft{Rect.left, Rect.top}, topRight{Rect.right, Rect.top};
    TPoint bottomLeft{Rect.left, Rect.bottom}, bottomRight{Rect.right, Rect.bottom};
    Canvas->Pen()->SetColor(TopColor);
    Canvas->Polyline({bottomLeft, topLeft, topRight});
    Canvas->Pen()->SetColor(BottomColor);
    // A polyline leaves its end point undrawn; ending one pixel further left gets the corner
    // itself painted in BottomColor.
    --bottomLeft.x;
    Canvas->Polyline({topRight, bottomRight, bottomLeft});
    InflateRect(&Rect, -1, -1);
  }
  ++Rect.bottom;
  ++Rect.right;
}

VC_IMPLEMENT_CLASS(TCustomPanel) {
  c.Property("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment).Default(taCenter);
  c.Property("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner).Default(bvNone);
  c.Property("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter).Default(bvRaised);
  c.Property("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth).Default(1);
  c.Property("FullRepaint", &TCustomPanel::FullRepaint, &TCustomPanel::SetFullRepaint).Default(true);
  c.Property("Locked", &TCustomPanel::Locked, &TCustomPanel::SetLocked).Default(false);
}

VC_IMPLEMENT_CLASS(TPanel) {}

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // Assigns the whole set, so flags the base constructor put there do not survive unless named
  // here.
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                csReplicatable, csParentBackground};
  FWidth = 185;
  FHeight = 41;
  SetColor(clBtnFace);
  // Set after SetColor, so that the panel starts out following its parent's color whatever
  // SetColor does to this flag.
  FParentColor = true;
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}

// Bevels take room from the children through AdjustClientRect, so a change realigns them as well
// as repainting. SetAlignment only moves the caption and can skip that.
void TCustomPanel::SetBevelInner(TPanelBevel Value) {
  FBevelInner = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TPanelBevel Value) {
  FBevelOuter = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(TBevelWidth Value) {
  FBevelWidth = Value;
  Realign();
  Invalidate();
}

// Narrows the area children align in by BevelWidth for each bevel that is not bvNone. With both
// bevels on and a width of 2, children lose 4 pixels on every side; bvSpace counts like the
// others.
void TCustomPanel::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  Integer bevel = 0;
  if (FBevelOuter != bvNone) bevel += FBevelWidth;
  if (FBevelInner != bvNone) bevel += FBevelWidth;
  InflateRect(&Rect, -bevel, -bevel);
}

// Works from the outside in: each Frame3D call shrinks r, so outer bevel, border and inner bevel
// must keep this order, and what is left is the interior for background and caption.
void TCustomPanel::Paint() {
  // Indexed by FAlignment, so the entries must follow the order of TAlignment's values.
  static const Integer kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  auto colors = [](TPanelBevel b, TColor& top, TColor& bottom) {
    // Any bevel that is not bvLowered gets the raised colors, bvSpace included.
    top = b == bvLowered ? clBtnShadow : clBtnHighlight;
    bottom = b == bvLowered ? clBtnHighlight : clBtnShadow;
  };
  TColor top, bottom;
  if (FBevelOuter != bvNone) {
    colors(FBevelOuter, top, bottom);
    Frame3D(c, r, top, bottom, FBevelWidth);
  }
  // Drawn in the panel's own color, the border is plain, but the call also moves r past it.
  Frame3D(c, r, Color(), Color(), BorderWidth());
  if (FBevelInner != bvNone) {
    colors(FBevelInner, top, bottom);
    Frame3D(c, r, top, bottom, FBevelWidth);
  }
  if (!ParentBackground()) {
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  }
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(Font());
  Integer h = c->TextHeight("W");
  // Centres one line of text. A default panel 41 high with no border has r from 1 to 40 after its
  // bevel; a text height of 13 gives a top of (41 - 13) / 2 = 14 and a bottom of 27. The bottom is
  // taken from the new top, so the two lines cannot be swapped.
  r.top = ((r.bottom + r.top) - h) / 2;
  r.bottom = r.top + h;
  String text = Caption();
  HDC dc = c->Handle();
  SetTextColor(dc, ColorToRGB(Font()->Color()));
  ::DrawText(dc, text.c_str(), -1, &r, DrawTextBiDiModeFlags(DT_EXPANDTABS | DT_VCENTER | kAlign[FAlignment]));
  c->Brush()->SetStyle(bsSolid);
  SIZE frame{};
  // HandleAllocated is tested first because Handle would create the window. A frame covers
  // everything painted so far, bevels and caption too: black fills the whole client rectangle, not
  // just r.
  if (HandleAllocated() && GetWindowFrameSize(Handle(), &frame)) {
    TRect all = ClientRect();
    TRect fit = FitFrameRect(all, frame.cx, frame.cy);
    c->Brush()->SetColor(clBlack);
    c->FillRect(all);
    if (fit.right > fit.left && fit.bottom > fit.top) DrawWindowFrame(Handle(), c->Handle(), &fit);
  }
}

// Uses the smaller of the two scale factors, so neither side outgrows the area. A 640 x 480 frame
// in 300 x 300 scales by min(0.469, 0.625) to 300 x 225 and is placed 37 pixels down.
TRect FitFrameRect(const TRect& Area, Integer FrameWidth, Integer FrameHeight) {
  Integer aw = Area.right - Area.left, ah = Area.bottom - Area.top;
  // An area without width or height gives an empty rectangle as well, at its top left corner. The
  // test also keeps the divisions below from dividing by zero.
  if (FrameWidth <= 0 || FrameHeight <= 0 || aw <= 0 || ah <= 0) return TRect{Area.left, Area.top, Area.left, Area.top};
  double scale = std::min(double(aw) / FrameWidth, double(ah) / FrameHeight);
  auto w = static_cast<Integer>(std::nearbyint(FrameWidth * scale));
  auto h = static_cast<Integer>(std::nearbyint(FrameHeight * scale));
  // Rounding must not carry a side past the area.
  w = std::min(w, aw);
  h = std::min(h, ah);
  Integer x = Area.left + (aw - w) / 2, y = Area.top + (ah - h) / 2;
  return TRect{x, y, x + w, y + h};
}

void TCustomPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Caption and border changes end here with a repaint; the base class does not see them.
    case CM_TEXTCHANGED:
    case CM_BORDERCHANGED:
      Invalidate();
      return;
    case WM_SIZE:
      // The base class takes the new size in first. The repaint after it covers the whole panel,
      // because bevels and the centred caption depend on the size.
      TCustomControl::Dispatch(Message);
      if (FFullRepaint) Invalidate();
      return;
    default: TCustomControl::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// TBevel

VC_IMPLEMENT_CLASS(TBevel) {
  c.Property("Shape", &TBevel::Shape, &TBevel::SetShape).Default(bsBox);
  c.Property("Style", &TBevel::Style, &TBevel::SetStyle).Default(bsLowered);
}

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  FWidth = 50;
  FHeight = 50;
}

void TBevel::SetShape(TBevelShape Value) {
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  FStyle = Value;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* c = Canvas();
  // The first color goes to the left and top edges, the second to the right and bottom ones;
  // raised simply swaps them.
  TColor color1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor color2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  c->Pen()->SetWidth(1);
  // Captures the colors by reference, which bsFrame relies on when it changes them between its two
  // calls.
  auto rect = [&](TRect r) {
    c->Pen()->SetColor(color1);
    c->Polyline({{r.left, r.bottom}, {r.left, r.top}, {r.right, r.top}});
    c->Pen()->SetColor(color2);
    c->Polyline({{r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}});
  };
  auto line = [&](TColor col, int x1, int y1, int x2, int y2) {
    c->Pen()->SetColor(col);
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  Integer w = Width(), h = Height();
  switch (FShape) {
    case bsBox: rect(TRect{0, 0, w - 1, h - 1}); break;
    // Draws two single-colored rectangles one pixel apart. For bsLowered the first is all
    // highlight, at offset 1, and the second all shadow, at offset 0, which leaves an etched
    // groove; bsRaised gives a ridge.
    case bsFrame: {
      TColor temp = color1;
      color1 = color2;
      rect(TRect{1, 1, w - 1, h - 1});
      color2 = temp;
      color1 = temp;
      rect(TRect{0, 0, w - 2, h - 2});
      break;
    }
    case bsTopLine:
      // LineTo stops short of its end point, so ending at w paints pixels 0 to w - 1.
      line(color1, 0, 0, w, 0);
      line(color2, 0, 1, w, 1);
      break;
    case bsBottomLine:
      line(color1, 0, h - 2, w, h - 2);
      line(color2, 0, h - 1, w, h - 1);
      break;
    case bsLeftLine:
      line(color1, 0, 0, 0, h);
      line(color2, 1, 0, 1, h);
      break;
    case bsRightLine:
      line(color1, w - 2, 0, w - 2, h);
      line(color2, w - 1, 0, w - 1, h);
      break;
    case bsSpacer: break;
  }
}

// ---------------------------------------------------------------------------------------------
// TImage

VC_IMPLEMENT_CLASS(TImage) {
  c.Property("Picture", &TImage::Picture, &TImage::SetPicture);
  c.Property("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(false);
  c.Property("Center", &TImage::Center, &TImage::SetCenter).Default(false);
  c.Property("Proportional", &TImage::Proportional, &TImage::SetProportional).Default(false);
  c.Property("Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(false);
  c.Property("IncrementalDisplay", &TImage::IncrementalDisplay, &TImage::SetIncrementalDisplay).Default(false);
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  FControlStyle.Include(csReplicatable);
  FPicture->SetOnChange(TNotifyEvent(this, &TImage::PictureChanged));
  FWidth = 105;
  FHeight = 105;
}

TImage::~TImage() = default;

// Runs on each change of the picture and from the setters below. It fits the size, passes the
// transparency on, works out csOpaque again and repaints. An empty picture leaves the size alone.
void TImage::PictureChanged(TObject*) {
  if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(FLeft, FTop, FPicture->Width(), FPicture->Height());
  TGraphic* g = FPicture->Graphic();
  // A bitmap with a fixed transparent mode keeps its own setting; other graphics follow the
  // control's.
  if (g && !(dynamic_cast<TBitmap*>(g) && static_cast<TBitmap*>(g)->TransparentMode() == tmFixed) &&
      g->Transparent() != FTransparent)
    g->SetTransparent(FTransparent);
  // Opaque only if the drawing is sure to cover the whole control: unscaled, not centred and at
  // least as large. A 100 x 105 picture in a 105 x 105 control leaves a strip where the parent
  // must still paint.
  if (g && !g->Transparent() && !FStretch && !FCenter && !FProportional && FPicture->Width() >= FWidth &&
      FPicture->Height() >= FHeight)
    FControlStyle.Include(csOpaque);
  else
    FControlStyle.Exclude(csOpaque);
  Invalidate();
}

// Without a picture the proposed size passes through unchanged.
bool TImage::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  if (FPicture->Width() > 0 && FPicture->Height() > 0) {
    NewWidth = FPicture->Width();
    NewHeight = FPicture->Height();
  }
  return true;
}

// This setter and the three below go through PictureChanged rather than Invalidate, since each
// flag also has a part in csOpaque.
void TImage::SetStretch(bool Value) {
  FStretch = Value;
  PictureChanged(this);
}
void TImage::SetCenter(bool Value) {
  FCenter = Value;
  PictureChanged(this);
}
void TImage::SetProportional(bool Value) {
  FProportional = Value;
  PictureChanged(this);
}
void TImage::SetTransparent(bool Value) {
  FTransparent = Value;
  PictureChanged(this);
}

// Proportional alone only shrinks, together with Stretch it enlarges too. A 200 x 100 picture in a
// 105 x 105 control has a ratio of 2, so the width becomes 105 and the height 52.5, cut to 52;
// Center then moves it down by 26.
TRect TImage::DestRect() const {
  Integer w = FPicture->Width(), h = FPicture->Height();
  Integer cw = ClientWidth(), ch = ClientHeight();
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional && w > 0 && h > 0) {
      double xy = double(w) / h;
      if (cw / xy <= ch) {
        w = cw;
        h = static_cast<Integer>(cw / xy);
      } else {
        h = ch;
        w = static_cast<Integer>(ch * xy);
      }
    } else {
      // Stretch without Proportional fills the client area and ignores the ratio.
      w = cw;
      h = ch;
    }
  }
  TRect r{0, 0, w, h};
  if (FCenter) OffsetRect(&r, (cw - w) / 2, (ch - h) / 2);
  return r;
}

void TImage::Paint() {
  if (TGraphic* g = FPicture->Graphic()) Canvas()->StretchDraw(DestRect(), g);
}

// ---------------------------------------------------------------------------------------------
// TPaintBox

VC_IMPLEMENT_CLASS(TPaintBox) { c.Property("OnPaint", &TPaintBox::OnPaint, &TPaintBox::SetOnPaint); }

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  FWidth = 105;
  FHeight = 105;
}

void TPaintBox::Paint() {
  // Font and brush are set again before each OnPaint, so what a handler changed last time does not
  // carry over.
  Canvas()->Font()->Assign(Font());
  Canvas()->Brush()->SetColor(Color());
  if (FOnPaint.Assigned()) FOnPaint(this);
}

// ---------------------------------------------------------------------------------------------
// TSplitter

VC_IMPLEMENT_CLASS(TSplitter) {
  c.Property("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize).Default(30);
  c.Property("Beveled", &TSplitter::Beveled, &TSplitter::SetBeveled).Default(false);
  c.Property("ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle).Default(rsPattern);
  c.Property("AutoSnap", &TSplitter::AutoSnap, &TSplitter::SetAutoSnap).Default(true);
  c.Property("OnMoved", &TSplitter::OnMoved, &TSplitter::SetOnMoved);
  c.Property("OnCanResize", &TSplitter::OnCanResizeSplit, &TSplitter::SetOnCanResizeSplit);
  c.Property("Align", &TSplitter::Align, &TSplitter::SetAlign).Default(alLeft);
  c.Property("Cursor", &TSplitter::Cursor, &TSplitter::SetCursor).TypeName("TCursor").Default(crHSplit);
}

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  FAlign = alLeft;
  FWidth = 3;
  FHeight = 100;
  SetCursor(crHSplit);
}

void TSplitter::SetBeveled(bool Value) {
  FBeveled = Value;
  Invalidate();
}

// Probes one pixel beyond the splitter's edge for a visible control with the same Align. With
// alLeft and Left 100 the probe is at x = 99, inside a neighbour that spans 0 to 100. The first
// match in the parent's order wins; other alignments give null.
TControl* TSplitter::FindControl() const {
  if (!Parent()) return nullptr;
  // The control on the far side of the splitter's aligned edge.
  TPoint p{0, 0};
  switch (Align()) {
    case alLeft: p = TPoint{Left() - 1, Top()}; break;
    case alRight: p = TPoint{Left() + Width(), Top()}; break;
    case alTop: p = TPoint{Left(), Top() - 1}; break;
    case alBottom: p = TPoint{Left(), Top() + Height()}; break;
    default: return nullptr;
  }
  for (Integer i = 0; i < Parent()->ControlCount(); ++i) {
    TControl* c = Parent()->Controls(i);
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    TRect r = c->BoundsRect();
    if (Align() == alLeft || Align() == alRight) {
      // Stretches the candidate along the splitter until it includes the probe, so only the
      // position across decides. The + 1 is needed because PtInRect leaves out the bottom edge.
      r.top = std::min<LONG>(r.top, p.y);
      r.bottom = std::max<LONG>(r.bottom, p.y + 1);
    } else {
      r.left = std::min<LONG>(r.left, p.x);
      r.right = std::max<LONG>(r.right, p.x + 1);
    }
    if (PtInRect(&r, p)) return c;
  }
  return nullptr;
}

void TSplitter::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  if (FBeveled) {
    if (Align() == alLeft || Align() == alRight)
      InflateRect(&r, -1, 2);
    else
      InflateRect(&r, 2, -1);
    OffsetRect(&r, 1, 1);
    Frame3D(c, r, clBtnHighlight, clBtnHighlight, 1);
    OffsetRect(&r, -2, -2);
    Frame3D(c, r, clBtnShadow, clBtnShadow, 1);
  }
}

// Starts a drag with the left button. The position is kept in screen coordinates because the
// splitter moves along with the neighbour it resizes, which would shift client coordinates under
// the mouse.
void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  FControl = FindControl();
  FDownPos = ClientToScreen(TPoint{X, Y});
  if (FControl) FOldSize = (Align() == alLeft || Align() == alRight) ? FControl->Width() : FControl->Height();
}

void TSplitter::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FControl || !Shift.Contains(ssLeft)) return;
  TPoint p = ClientToScreen(TPoint{X, Y});
  Integer delta = (Align() == alLeft || Align() == alRight) ? p.x - FDownPos.x : p.y - FDownPos.y;
  // Right and bottom neighbours grow against the axis: dragging 10 pixels left makes an alRight
  // control 10 wider.
  if (Align() == alRight || Align() == alBottom) delta = -delta;
  // Counted from the size at the press, not the current one, so clamped steps do not add up. From
  // 100, a pull of 80 inwards gives 20, raised to a MinSize of 30.
  Integer newSize = std::max<Integer>(FOldSize + delta, FMinSize);
  bool accept = true;
  // The handler gets the size by reference after the clamp, so it may round it or go below
  // MinSize. A refusal keeps the last accepted size.
  if (FOnCanResize.Assigned()) FOnCanResize(this, newSize, accept);
  if (!accept) return;
  if (Align() == alLeft || Align() == alRight)
    FControl->SetWidth(newSize);
  else
    FControl->SetHeight(newSize);
  // Paints at once, so that the layout keeps up with the mouse.
  if (Parent()) Parent()->Update();
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (FControl && Button == mbLeft) {
    // Cleared before OnMoved, so the handler finds the drag already over. The event also comes
    // after a click that moved nothing.
    FControl = nullptr;
    if (FOnMoved.Assigned()) FOnMoved(this);
  }
}

void InitializeExtCtrls() {
  RegisterClasses({TTimer::StaticClass(), TPanel::StaticClass(), TBevel::StaticClass(), TImage::StaticClass(),
                   TPaintBox::StaticClass(), TSplitter::StaticClass(), TLabel::StaticClass()});
}
