/*
 * Holds the common behaviour of two button families. TRzCustomButton has a window and can take the
 * focus; it tracks the press, leaves the effect of a release to ActOnRelease and draws a caption
 * with raised, recessed or shadowed text. TRzControlButton has no window; it tracks the press
 * itself, can repeat clicks from a timer and paints a plain, arrow or drop-down face. In both, the
 * mouse handlers set flags and ask for a repaint, and the painting code reads those flags.
 */
#include "RzButton.h"
#include "ActnList.h"

#include "Forms.h"
#include "RzGrafx.h"
#include "Themes.h"

VC_IMPLEMENT_CLASS(TRzCustomButton) {
  using T = TRzCustomButton;
  c.Property("AlignmentVertical", &T::AlignmentVertical, &T::SetAlignmentVertical).Default(avCenter);
  c.Property("HotTrack", &T::HotTrack, &T::SetHotTrack).Default(false);
  c.Property("HotTrackColor", &T::HotTrackColor, &T::SetHotTrackColor).Default(0x149BF0).TypeName("TColor");
  c.Property("HotTrackColorType", &T::HotTrackColorType, &T::SetHotTrackColorType).Default(htctActual);
  c.Property("HighlightColor", &T::HighlightColor, &T::SetHighlightColor).Default(clHighlight).TypeName("TColor");
  c.Property("LightTextStyle", &T::LightTextStyle, &T::SetLightTextStyle).Default(false);
  c.Property("TextStyle", &T::TextStyle, &T::SetTextStyle).Default(tsNormal);
  c.Property("TextHighlightColor", &T::TextHighlightColor, &T::SetTextHighlightColor).Default(clBtnHighlight).TypeName("TColor");
  c.Property("TextShadowColor", &T::TextShadowColor, &T::SetTextShadowColor).Default(clBtnShadow).TypeName("TColor");
  c.Property("TextShadowDepth", &T::TextShadowDepth, &T::SetTextShadowDepth).Default(2);
  c.Property("ThemeAware", &T::ThemeAware, &T::SetThemeAware).Default(true);
  c.Property("Transparent", &T::Transparent, &T::SetTransparent).Default(false);
}

TRzCustomButton::TRzCustomButton(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csSetCaption, csDoubleClicks, csReplicatable, csReflector};
  SetBounds(0, 0, 115, 17);
  SetTabStop(true);
}

// An equal value returns early, so setting a property again costs no repaint.
#define RZ_BUTTON_SETTER(Name, Type, Field)    \
  void TRzCustomButton::Set##Name(Type Value) { \
    if (Value == Field) return;                 \
    Field = Value;                              \
    Invalidate();                               \
  }
RZ_BUTTON_SETTER(AlignmentVertical, TAlignmentVertical, FAlignmentVertical)
RZ_BUTTON_SETTER(HotTrack, bool, FHotTrack)
RZ_BUTTON_SETTER(HighlightColor, TColor, FHighlightColor)
RZ_BUTTON_SETTER(LightTextStyle, bool, FLightTextStyle)
RZ_BUTTON_SETTER(TextStyle, TTextStyle, FTextStyle)
RZ_BUTTON_SETTER(TextHighlightColor, TColor, FTextHighlightColor)
RZ_BUTTON_SETTER(TextShadowColor, TColor, FTextShadowColor)
RZ_BUTTON_SETTER(TextShadowDepth, Integer, FTextShadowDepth)
RZ_BUTTON_SETTER(ThemeAware, bool, FThemeAware)
RZ_BUTTON_SETTER(Transparent, bool, FTransparent)
#undef RZ_BUTTON_SETTER

void TRzCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  ::SetFocus(Handle());
  // a control that cannot take the focus (its form inactive) does not track the press
  if (!Focused()) return;
  // FShowDown is the pressed look and follows the pointer, while FPressed lasts until the release
  // wherever the pointer goes.
  FShowDown = true;
  RefreshState();
  FPressed = true;
}

void TRzCustomButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FPressed) return;
  bool inside = Inside(X, Y);
  // Refreshes only when the pointer crosses the edge, not on each move.
  if (inside != FShowDown) {
    FShowDown = inside;
    RefreshState();
  }
}

void TRzCustomButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (!FPressed) return;
  // Both flags are cleared before the action, so code run by ActOnRelease finds the press
  // finished. The refresh comes after it and shows the state the action left.
  FPressed = false;
  FShowDown = false;
  if (Inside(X, Y)) ActOnRelease();
  RefreshState();
}

void TRzCustomButton::HotTrackChanged() {
  // Themed parts have a hot look of their own, so themes count even with HotTrack off. The handle
  // is checked because asking for Handle() would create the window.
  if (!(FHotTrack || (FThemeAware && ThemeServices()->ThemesEnabled())) || !HandleAllocated()) return;
  TRect r = HotTrackBounds();
  // Only the hot area is redrawn, and FALSE skips erasing the background, which would flicker.
  InvalidateRect(Handle(), &r, FALSE);
}

void TRzCustomButton::MouseEnter() {
  FMouseOver = true;
  TCustomControl::MouseEnter();
  HotTrackChanged();
}

void TRzCustomButton::MouseLeave() {
  FMouseOver = false;
  TCustomControl::MouseLeave();
  HotTrackChanged();
}

void TRzCustomButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
      // The focus is moved away before the window is disabled, since Windows does not take it from
      // a disabled window by itself.
      if (!Enabled() && Parent()) DefocusSelf();
      if (HandleAllocated()) EnableWindow(Handle(), Enabled());
      Invalidate();
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TCustomControl::Dispatch(Message);
      RepaintFace();
      return;
    case CM_TEXTCHANGED:
      TCustomControl::Dispatch(Message);
      Repaint();
      return;
    case WM_ERASEBKGND:
      if (FTransparent) {
        // For this message WParam holds the device context to erase. The result of 1 reports the
        // background as done, so Windows does not paint over the backdrop.
        DrawParentBackdrop(this, reinterpret_cast<HDC>(Message.WParam), true);
        Message.Result = 1;
        return;
      }
      TCustomControl::Dispatch(Message);
      return;
    default: TCustomControl::Dispatch(Message);
  }
}

void TRzCustomButton::DefocusSelf() {
  // The false says that the control loses the focus but is not being removed from the form.
  if (auto* form = dynamic_cast<TCustomForm*>(GetParentForm())) form->DefocusControl(this, false);
}

void TRzCustomButton::PaintCaption3D(TCanvas* Canvas, TRect R, UINT Flags) {
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->Font()->Assign(Font());
  HDC dc = Canvas->Handle();
  String text = Caption();
  RECT m = R;
  ::DrawText(dc, text.c_str(), -1, &m, DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK | DT_VCENTER | DT_CENTER);
  Integer h = m.bottom - m.top;
  if (FAlignmentVertical == avTop) {
    R.bottom = R.top + h;
  } else if (FAlignmentVertical == avCenter) {
    // With R from 0 to 40 and a text height of 16, the text runs from 12 to 28.
    R.top = (R.bottom + R.top - h) / 2;
    R.bottom = R.top + h;
  } else {
    R.top = R.bottom - h - 1;
  }
  if (UseRightToLeftReading()) Flags |= DT_RTLREADING;
  // The caption is drawn up to three times with small shifts, so a filled text background would
  // wipe out the copy below.
  SetBkMode(dc, TRANSPARENT);
  auto draw = [&](TRect r, TColor color) {
    SetTextColor(dc, ColorToRGB(color));
    RECT rr = r;
    ::DrawText(dc, text.c_str(), -1, &rr, Flags);
  };
  auto moved = [](TRect r, Integer dx, Integer dy) {
    OffsetRect(&r, dx, dy);
    return r;
  };
  if (Enabled()) {
    if (FTextStyle == tsRaised || FTextStyle == tsRecessed) {
      // Light from the upper left: raised text has the highlight up and left and the shadow down
      // and right, recessed text the reverse. LightTextStyle drops the copy in the shadow colour
      // in both cases.
      TColor light = FTextStyle == tsRaised ? FTextHighlightColor : FTextShadowColor;
      TColor dark = FTextStyle == tsRaised ? FTextShadowColor : FTextHighlightColor;
      if (!(FTextStyle == tsRaised && FLightTextStyle)) draw(moved(R, 1, 1), dark);
      if (!(FTextStyle == tsRecessed && FLightTextStyle)) draw(moved(R, -1, -1), light);
    } else if (FTextStyle == tsShadow) {
      // Right-aligned text has no room for a shadow on its right, so the shadow only moves down
      // and the text itself is moved left below. With depth 2 they lie at (0,2) and (-2,0), the
      // same distance apart as usual.
      draw((Flags & DT_RIGHT) ? moved(R, 0, FTextShadowDepth) : moved(R, FTextShadowDepth, FTextShadowDepth),
           FTextShadowColor);
    }
    if (Flags & DT_RIGHT) R = moved(R, -FTextShadowDepth, 0);
    draw(R, Font()->Color());
  } else {
    // A disabled caption ignores TextStyle and is always engraved.
    draw(moved(R, 1, 1), clBtnHighlight);
    draw(R, clBtnShadow);
  }
  Canvas->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TRzControlButton) {
  using T = TRzControlButton;
  c.Property("Flat", &T::Flat, &T::SetFlat).Default(false);
  c.Property("Glyph", &T::Glyph, &T::SetGlyph);
  c.Property("NumGlyphs", &T::NumGlyphs, &T::SetNumGlyphs).Default(1);
  c.Property("RepeatClicks", &T::RepeatClicks, &T::SetRepeatClicks).Default(false);
  c.Property("InitialDelay", &T::InitialDelay, &T::SetInitialDelay).Default(400);
  c.Property("Delay", &T::Delay, &T::SetDelay).Default(100);
  c.Property("Style", &T::Style, &T::SetStyle).Default(cbsNone);
  c.Property("Action", &TControl::Action, &TControl::SetAction);
  c.Property("OnEndDock", &TControl::OnEndDock, &TControl::SetOnEndDock);
  c.Property("OnStartDock", &TControl::OnStartDock, &TControl::SetOnStartDock);
}

TRzControlButton::TRzControlButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse};
  SetBounds(0, 0, 17, 21);
  SetColor(clBtnFace);
  FParentColor = false;
  FGlyph = std::make_unique<TBitmap>();
  FGlyph->SetOnChange(TNotifyEvent(this, &TRzControlButton::GlyphChanged));
}

TRzControlButton::~TRzControlButton() = default;

void TRzControlButton::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  Repaint();
}

// Copies the picture. The bitmap's change handler then sets NumGlyphs, so a different count has to
// be set after the glyph.
void TRzControlButton::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

void TRzControlButton::SetNumGlyphs(TNumGlyphs Value) {
  if (Value == FNumGlyphs) return;
  FNumGlyphs = Value;
  Invalidate();
}

void TRzControlButton::SetStyle(TRzControlButtonStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Invalidate();
}

void TRzControlButton::GlyphChanged(TObject*) {
  Integer w = FGlyph->Width(), h = FGlyph->Height();
  // A width that is a multiple of the height is read as a row of square images. 32 x 16 gives 2,
  // but 80 x 16 would give 5 and falls back to 1. Other shapes keep the current count.
  if (h != 0 && w % h == 0) FNumGlyphs = w / h < 5 ? w / h : 1;
  Invalidate();
}

TSize TRzControlButton::GlyphSize() {
  if (!FGlyph) return TSize{0, 0};
  // The width of one image in the row; the test keeps a count of 0 from dividing.
  return TSize{FGlyph->Width() / (FNumGlyphs > 0 ? FNumGlyphs : 1), FGlyph->Height()};
}

void TRzControlButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Enabled()) {
    if (!FDown) {
      FDown = true;
      Invalidate();
    }
    FPressed = true;
  }
  if (FRepeatClicks) {
    if (!FRepeatTimer) {
      // Made on the first repeating press and owned by this button, which frees it.
      FRepeatTimer = new TTimer(this);
      FRepeatTimer->SetOnTimer(TNotifyEvent(this, &TRzControlButton::TimerExpired));
    }
    // Switching off and on restarts the countdown, so the first tick comes a full InitialDelay
    // after this press.
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->SetInterval(FInitialDelay);
    FRepeatTimer->SetEnabled(true);
  }
}

void TRzControlButton::TimerExpired(TObject*) {
  // From the first tick on the shorter Delay applies. With the defaults the first repeat comes
  // after 400 ms and the next ones 100 ms apart.
  FRepeatTimer->SetInterval(FDelay);
  // The timer may run without a valid press, so a tick clicks only while the button is down and
  // holds the mouse.
  if (FDown && MouseCapture()) {
    try {
      Click();
    } catch (...) {
      // A failing click handler stops the repeat; otherwise each tick would raise the error again.
      FRepeatTimer->SetEnabled(false);
      throw;
    }
  }
}

void TRzControlButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  if (!FPressed) return;
  FPressed = false;
  bool inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
  // The button is redrawn as released before the click, so it does not look pressed while a long
  // handler runs.
  FDown = false;
  FMouseOver = false;
  Repaint();
  // A press shorter than InitialDelay gets its only click here.
  if (inside) Click();
  if ((FFlat || ThemeServices()->ThemesEnabled()) && Enabled()) {
    POINT p;
    GetCursorPos(&p);
    // The click may have moved things or opened a window, so the control now under the cursor is
    // looked up and the hot state rebuilt with an enter or leave message.
    bool over = FindDragTarget(TPoint{p.x, p.y}, true) == this;
    Perform(over ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
  }
}

void TRzControlButton::MouseEnter() {
  FMouseOver = true;
  TGraphicControl::MouseEnter();
  if (FFlat || ThemeServices()->ThemesEnabled()) Invalidate();
}

void TRzControlButton::MouseLeave() {
  FMouseOver = false;
  TGraphicControl::MouseLeave();
  if (FFlat || ThemeServices()->ThemesEnabled()) Invalidate();
}

void TRzControlButton::PaintControl() {
  TRect r = ClientRect();
  switch (FStyle) {
    case cbsNone:
      PaintPlainFace(r);
      if (!FGlyph->Empty()) {
        // The glyph is centred one pixel inside the face and shifted one to the right. While
        // pressed it also moves one down, except under themes.
        InflateRect(&r, -1, -1);
        TSize s = GlyphSize();
        r = RectCenteredIn(r, s.cx, s.cy);
        OffsetRect(&r, 1, 0);
        if (FDown && !ThemeServices()->ThemesEnabled()) OffsetRect(&r, 0, 1);
        PaintGlyph(r);
      }
      break;
    case cbsDropDown: PaintDropDownFace(r); break;
    default: PaintArrowFace(r); break;
  }
}

void TRzControlButton::PaintPlainFace(TRect R) {
  TCanvas* c = Canvas();
  if (FFlat) {
    // A flat button has a frame only while Active(). The rectangle handed back by the frame call
    // is the part that is filled next.
    if (Active()) R = PaintStyleFrame(c, R, FDown ? fsStatus : fsPopup);
    c->Brush()->SetColor(Color());
  } else {
    R = FDown ? PaintBoxOutline(c, R, clBtnShadow) : PaintStyleFrame(c, R, fsRaised);
    c->Brush()->SetColor(clBtnFace);
  }
  c->FillRect(R);
}

void TRzControlButton::PaintArrowFace(TRect R) {
  TCanvas* c = Canvas();
  if (!FFlat) R = FDown ? PaintBoxOutline(c, R, clBtnShadow) : PaintStyleFrame(c, R, fsButtonUp);
  else if (Active()) R = PaintStyleFrame(c, R, FDown ? fsStatus : fsPopup);
  c->Brush()->SetColor(Color());
  c->FillRect(R);
  // PaintControl sends cbsNone and cbsDropDown elsewhere, so what remains for 3 is the last arrow
  // style.
  Integer dir = FStyle == cbsUp ? 0 : FStyle == cbsDown ? 1 : FStyle == cbsLeft ? 2 : 3;
  PaintDirectionArrow(c, R, false, Enabled(), FDown, dir);
}

void TRzControlButton::PaintDropDownFace(TRect R) {
  TCanvas* c = Canvas();
  if (FFlat) {
    if (Active()) R = PaintStyleFrame(c, R, FDown ? fsStatus : fsPopup);
    c->Brush()->SetColor(Color());
  } else {
    R = FDown ? PaintBoxOutline(c, R, clBtnShadow) : PaintStyleFrame(c, R, fsButtonUp);
    c->Brush()->SetColor(clBtnFace);
  }
  c->FillRect(R);
  PaintDropDownArrow(c, R, false, Enabled(), FDown);
}

void TRzControlButton::PaintGlyph(TRect R) {
  Integer w = R.right - R.left, h = R.bottom - R.top;
  if (w <= 0 || h <= 0) return;
  // R must have the size of one image, because its width is also the step in the row. A disabled
  // button with two or more images uses the second: x from 16 to 32 in a 32 x 16 glyph.
  TRect src = FNumGlyphs < 2 || Enabled() ? TRect{0, 0, w, h} : TRect{w, 0, 2 * w, h};
  TBitmap buf;
  buf.SetSize(w, h);
  // The painted face is fetched first, so it shows through the transparent pixels and the finished
  // picture reaches the screen in one copy.
  BitBlt(buf.Canvas()->Handle(), 0, 0, w, h, Canvas()->Handle(), R.left, R.top, SRCCOPY);
  StretchTransparentBitmap(buf.Canvas(), FGlyph.get(), TRect{0, 0, w, h}, FGlyph->TransparentColor(), src);
  BitBlt(Canvas()->Handle(), R.left, R.top, w, h, buf.Canvas()->Handle(), 0, 0, SRCCOPY);
}
