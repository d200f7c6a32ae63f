/*
 * Computes and paints the frame and heading of a group box or panel, then builds on that for
 * groups of check or radio style buttons laid out in columns. A control hands its state to a view
 * data object, whose Calculate fills a view info object with rectangles, and the view info's draw
 * methods later paint from those rectangles alone. Heading font and text live in the control and
 * must be refreshed before anything is measured. Changes to panel style, items or properties
 * travel up through owner notifications until the control recalculates, realigns its children and,
 * for button groups, adds, removes and places child windows.
 */
#include "cxGroupBox.h"
#include "cxExtEditUtils.h"

#include "Menus.h"
#include "cxEditUtils.h"
#include "cxGeometry.h"
#include "dxOffice11.h"
#include "dxThemeManager.h"

#include <algorithm>

namespace {

// These tests compare enumerator ranges, so they rely on the declaration order of
// TcxCaptionAlignment: top values come first, and bottom, left and right values each form one
// unbroken run. Reordering the enum would silently change every layout branch below.
// alCenterCenter has to stay outside all four runs.
bool IsTop(TcxCaptionAlignment A) { return A <= alTopRight; }
bool IsBottom(TcxCaptionAlignment A) { return A >= alBottomLeft && A <= alBottomRight; }
bool IsLeft(TcxCaptionAlignment A) { return A >= alLeftTop && A <= alLeftBottom; }
bool IsRight(TcxCaptionAlignment A) { return A >= alRightTop && A <= alRightBottom; }
bool IsVertical(TcxCaptionAlignment A) { return IsLeft(A) || IsRight(A); }
// Side alignments are left out on purpose: alLeftCenter is centred down the box, not across it,
// and belongs to CentresDown.
bool CentresAcross(TcxCaptionAlignment A) { return A == alTopCenter || A == alBottomCenter || A == alCenterCenter; }
// The whole right side counts, so alRightTop and alRightCenter also push a heading against the
// right edge in the panel layout.
bool PointsRight(TcxCaptionAlignment A) { return A == alTopRight || A == alBottomRight || IsRight(A); }
bool PointsDown(TcxCaptionAlignment A) {
  return IsBottom(A) || A == alLeftBottom || A == alRightBottom;
}
bool CentresDown(TcxCaptionAlignment A) { return A == alLeftCenter || A == alRightCenter || A == alCenterCenter; }

// The height of a line in the heading font, which places the frame line through the heading.
Integer HeadingLineHeight(TFont* F) { return MeasureTextInFont(F, "Qq").cy; }

}  // namespace

// The centre is what remains when no side claims the value, so an enumerator outside the four runs
// is also reported as cxgpCenter.
TcxGroupBoxCaptionPosition CaptionPositionOf(TcxCaptionAlignment A) {
  if (IsTop(A)) return cxgpTop;
  if (IsBottom(A)) return cxgpBottom;
  if (IsLeft(A)) return cxgpLeft;
  if (IsRight(A)) return cxgpRight;
  return cxgpCenter;
}

// Places an unskinned heading in a box of W by H, with s pixels kept free for the shadow. Text is
// measured as if horizontal; for left and right headings its width becomes the height of the
// result. With W 185, H 105, s 0 and text 40 by 13, alTopLeft gives {8, 0, 48, 13}, alTopRight
// gives {137, 0, 177, 13} and alLeftBottom gives {0, 56, 13, 97}.
TRect GroupBoxHeadingRect(TcxCaptionAlignment A, TSize Text, Integer W, Integer H, Integer s) {
  const Integer w = Text.cx, h = Text.cy;
  // An empty heading yields an empty rectangle, so DrawContent cuts no gap into the frame for it.
  if (w <= 0) return TRect{0, 0, 0, 0};
  switch (A) {
    // Left headings get one extra pixel of height because DrawHeading starts upward text one pixel
    // above the bottom of the rectangle.
    case alLeftTop: return TRect{0, 8, h, 8 + w + 1};
    case alLeftCenter: {
      // Works from the bottom upwards, since left text is read that way. With H 105, s 0 and w 40
      // the spare 65 pixels halve to 32, so b is 73 and the rectangle runs from 32 to 73.
      const Integer b = H - s - (H - s - w) / 2;
      return TRect{0, b - w - 1, h, b};
    }
    case alLeftBottom: {
      const Integer b = H - s - 8;
      return TRect{0, b - w - 1, h, b};
    }
    // The shadow reserve s plays no part for right headings: TcxCustomGroupBox::HasShadow refuses
    // a shadow there outside panel style, and this function serves only that case. The same holds
    // for bottom headings further down.
    case alRightTop: return TRect{W - h, 8, W, 8 + w};
    case alRightCenter: {
      const Integer t = (H - w) / 2;
      return TRect{W - h, t, W, t + w};
    }
    case alRightBottom: return TRect{W - h, H - 8 - w, W, H - 8};
    default: break;
  }
  Integer x = 8, y = 0;
  if (CentresAcross(A)) x = (W - s - w) / 2;
  else if (A == alTopRight || A == alBottomRight) x = W - w - 8 - s;
  if (IsBottom(A)) y = H - h;
  else if (A == alCenterCenter) y = (H - s - h) / 2;
  return TRect{x, y, x + w, y + h};
}

// ---- panel style --------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxPanelStyle) {
  using T = TcxPanelStyle;
  c.Property("Active", &T::Active, &T::SetActive).Default(false);
  c.Property("CaptionIndent", &T::CaptionIndent, &T::SetCaptionIndent).Default(2);
  c.Property("OfficeBackgroundKind", &T::OfficeBackgroundKind, &T::SetOfficeBackgroundKind)
      .Default(pobkOffice11Color);
  c.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(false);
}

// A style without an owner can still be edited; there is simply nobody to tell.
void TcxPanelStyle::Changed() {
  if (FOwner) FOwner->PanelStyleChanged();
}

void TcxPanelStyle::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  Changed();
}

// Anything below 2 is stored as 2, and the comparison uses the raised value, so setting 0 while 2
// is stored counts as no change.
void TcxPanelStyle::SetCaptionIndent(Integer Value) {
  Value = std::max<Integer>(2, Value);
  if (FCaptionIndent == Value) return;
  FCaptionIndent = Value;
  // An inactive panel style has no visible effect, so the owner is left alone. The stored value
  // takes effect later, because SetActive notifies when the style is switched on.
  if (FActive) Changed();
}

void TcxPanelStyle::SetOfficeBackgroundKind(TcxPanelOffice11BackgroundKind Value) {
  if (FOfficeBackgroundKind == Value) return;
  FOfficeBackgroundKind = Value;
  // The background kind is read only when a panel is painted in the Office 11 look, so a change
  // under another look is stored without a repaint.
  if (FActive && FOwner && FOwner->Style()->LookAndFeel()->Kind() == lfOffice11) Changed();
}

void TcxPanelStyle::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  if (FActive) Changed();
}

// Copies through the setters, so each value that differs sends its own notification. Active goes
// first, and from then on the other setters decide by the new Active value whether the owner must
// hear of them.
void TcxPanelStyle::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TcxPanelStyle*>(Source)) {
    SetActive(s->Active());
    SetCaptionIndent(s->CaptionIndent());
    SetWordWrap(s->WordWrap());
    SetOfficeBackgroundKind(s->OfficeBackgroundKind());
    return;
  }
  TPersistent::Assign(Source);
}

// ---- properties ---------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCustomGroupBoxProperties) {}

// The order matters: the object must exist and carry its creation flag before InitFromProperties
// derives further state such as NativeStyle. The caller takes over the new object, as
// AdjustClientRect does with a unique_ptr.
TcxCustomEditViewData* TcxCustomGroupBoxProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                                   bool AFlag) {
  auto* data = new TcxGroupBoxViewData(this, AStyle, AIsInplace);
  data->CreationFlag = AFlag;
  data->InitFromProperties();
  return data;
}

TcxCustomEditViewInfo* TcxCustomGroupBoxProperties::CreateViewInfo() { return new TcxGroupBoxViewInfo; }

// ---- view data ----------------------------------------------------------------------------------

TcxCustomGroupBox* TcxGroupBoxViewData::Box() const { return dynamic_cast<TcxCustomGroupBox*>(Edit); }

// True when the frame line runs through the middle of the heading. Panels, centred headings and
// in-place editors have no such line. A true result also guarantees that Box() is not null, which
// BorderExtent and ClientExtent rely on before they use it.
bool TcxGroupBoxViewData::FramesHeading() const {
  TcxCustomGroupBox* box = Box();
  return box && !IsInplace && box->Alignment() != alCenterCenter && !box->PanelStyle()->Active();
}

// Ultra-flat and Office 11 borders ignore the style's own border colour and take a highlight
// colour, or clBtnShadow while disabled.
TColor TcxGroupBoxViewData::EffectiveBorderColor() {
  const TcxEditBorderStyle s = Style->BorderStyle();
  if (s != ebsUltraFlat && s != ebsOffice11) return Style->BorderColor();
  return Enabled ? HighlightBorderColor(s == ebsOffice11) : clBtnShadow;
}

// Moves the frame line on the heading's side inwards to half a text line, so that it meets the
// heading at mid height. With a line height of 13 the top or bottom extent becomes 7 and a left or
// right extent 6. The other sides keep the inherited value.
TRect TcxGroupBoxViewData::BorderExtent() {
  TRect r = TcxCustomEditViewData::BorderExtent();
  if (!FramesHeading()) return r;
  const Integer h = HeadingLineHeight(Box()->HeadingFont());
  const TcxCaptionAlignment a = Box()->Alignment();
  if (IsTop(a)) r.top = h / 2 + 1;
  else if (IsBottom(a)) r.bottom = h / 2 + 1;
  else if (IsLeft(a)) r.left = h / 2;
  else r.right = h / 2;
  return r;
}

// Returns the widths taken from each side of the control, not a rectangle within it;
// AdjustClientRect turns them into the area for child controls. The argument is unused here, so
// callers may pass null. Skin sizes, container frame, shadow and non-client band are gathered
// first, because the heading step at the end builds on the resulting r.top.
TRect TcxGroupBoxViewData::ClientExtent(TcxCustomEditViewInfo*) {
  TRect r = BorderExtent();
  TcxCustomGroupBox* box = Box();
  TcxCustomLookAndFeelPainterClass skin = Style->LookAndFeel()->SkinPainter();
  if (!IsInplace && skin && box) {
    if (box->PanelStyle()->Active())
      skin->PanelFrameSizes(r);
    else
      skin->GroupBoxFrameSizes(false, CaptionPositionOf(box->Alignment()), r);
    const Integer f = Style->LookAndFeel()->Painter()->ContainerFrameSize();
    r = TRect{r.left + f, r.top + f, r.right + f, r.bottom + f};
    if (HasShadow()) {
      r.right += 3;
      r.bottom += 3;
    }
    // the bounds are the window's; the band outside the client leaves as much unused at the far side
    if (box->HasNonClientCaption()) {
      // The band has a top value only for top headings and a left value only for left ones, so
      // bottom and right headings add nothing here.
      const TRect band = box->NonClientCaptionBand();
      r.bottom += band.top;
      r.right += band.left;
    }
  }
  if (FramesHeading()) {
    // The heading side gets a full text line, the extent already found for the top and 3 pixels of
    // air. For an unskinned top heading with a line height of 13, BorderExtent gives 7, so
    // children start at 13 + 7 + 3 = 23. The value replaces the side's earlier extent instead of
    // adding to it.
    const Integer side = HeadingLineHeight(box->HeadingFont()) + r.top + 3;
    const TcxCaptionAlignment a = box->Alignment();
    if (IsTop(a)) r.top = side;
    else if (IsBottom(a)) r.bottom = side;
    else if (IsLeft(a)) r.left = side;
    else r.right = side;
  }
  return r;
}

void TcxGroupBoxViewData::InitFromProperties() {
  TcxCustomEditViewData::InitFromProperties();
  NativeStyle = IsNativeStyleFor(Style->LookAndFeel());
}

// The Office 11 look counts as native even when NativeStyle is off, provided the edit theme is
// available. A skin always wins over native drawing.
bool TcxGroupBoxViewData::IsNativeStyleFor(TcxLookAndFeel* ALookAndFeel) {
  return (ALookAndFeel->NativeStyle() || ALookAndFeel->Kind() == lfOffice11) && IsThemeAvailableFor(totEdit) &&
         !ALookAndFeel->SkinPainter();
}

// The box can veto the inherited shadow but cannot force one. Without a box the inherited answer
// stands alone.
bool TcxGroupBoxViewData::HasShadow() {
  TcxCustomGroupBox* box = Box();
  return (!box || box->HasShadow()) && TcxCustomEditViewData::HasShadow();
}

// Fills the view info in two stages: the inherited calculation sets bounds, border and shadow, and
// then the heading is placed by one of three layouts, for panel, skin or plain frame. In-place
// editors stop after the first stage, as they show no heading. The view info must be a
// TcxGroupBoxViewInfo, which CreateViewInfo supplies.
void TcxGroupBoxViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                    TcxMouseButtonCode AButton, TShiftState AShift,
                                    TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  auto* V = static_cast<TcxGroupBoxViewInfo*>(AViewInfo);
  V->Designing = IsDesigning;
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  TcxCustomGroupBox* box = Box();
  if (IsInplace || !box) return;
  // Font and text are brought up to date before measuring; otherwise the rectangles would fit the
  // previous font, direction or caption. UpdateHeadingText does nothing when the text is
  // unchanged, so calling it on every calculation does not refresh the non-client area each time.
  box->AdjustHeadingFont();
  box->UpdateHeadingText();
  if (box->PanelStyle()->Active()) {
    CalculatePanelHeading(ACanvas, V);
  } else if (TcxCustomLookAndFeelPainterClass skin = Style->LookAndFeel()->SkinPainter()) {
    CalculateSkinnedHeading(V, skin);
  } else {
    const TSize text = box->HeadingText().empty() ? TSize{0, 0} : MeasureTextInFont(box->HeadingFont(), box->HeadingText());
    V->HeadingRect = GroupBoxHeadingRect(box->Alignment(), text, box->Width(), box->Height(), HasShadow() ? 3 : 0);
    V->HeadingTextRect = V->HeadingRect;
  }
}

// Places the heading inside a panel. The usable area C is the bounds less shadow, border and, on
// the sides the heading leans to, the caption indent. With bounds of 185 by 105, no shadow, a
// border of 1, an indent of 2 and text of 40 by 13, alBottomRight gives C {1, 1, 182, 102} and the
// heading {142, 89, 182, 102}.
void TcxGroupBoxViewData::CalculatePanelHeading(TcxCanvas* ACanvas, TcxGroupBoxViewInfo* V) {
  TcxCustomGroupBox* box = Box();
  const TcxCaptionAlignment a = box->Alignment();
  TRect C = V->Bounds;
  if (V->Shadow) {
    C.right -= 3;
    C.bottom -= 3;
  }
  const Integer b = ContainerBorderWidth(V->BorderStyle), n = box->PanelStyle()->CaptionIndent();
  // A heading centred on an axis gets no indent on that axis, since an indent on one side would
  // shift it off centre.
  const bool left = a == alTopLeft || a == alBottomLeft || IsLeft(a);
  const bool top = a <= alTopRight || a == alLeftTop || a == alRightTop;
  C = TRect{C.left + b + (left ? n : 0), C.top + b + (top ? n : 0), C.right - b - (PointsRight(a) ? n : 0),
            C.bottom - b - (PointsDown(a) ? n : 0)};
  // Measuring starts from the full area because DT_CALCRECT with DT_WORDBREAK wraps at the width
  // it is given and then extends the bottom. With DT_SINGLELINE the width is adjusted to the text
  // instead.
  TRect m = C;
  if (!box->HeadingText().empty()) {
    TFontKeeper keep(ACanvas->Canvas());
    ACanvas->SetFont(box->HeadingFont());
    const UINT wrap = box->PanelStyle()->WordWrap() ? DT_WORDBREAK : DT_SINGLELINE;
    DrawText(ACanvas->Handle(), box->HeadingText().c_str(), static_cast<int>(box->HeadingText().size()), &m,
             DT_CALCRECT | wrap);
  } else {
    m.right = m.left;
    m.bottom = m.top;
  }
  const Integer w = m.right - m.left, h = m.bottom - m.top;
  Integer x = C.left, y = C.top;
  if (CentresAcross(a)) x = C.left + (C.right - C.left - w) / 2;
  else if (PointsRight(a)) x = C.right - w;
  if (PointsDown(a)) y = C.bottom - h;
  else if (CentresDown(a)) y = C.top + (C.bottom - C.top - h) / 2;
  // The text rectangle may reach beyond C when the text is too large, for instance to the left of
  // it for a right-aligned heading. HeadingRect is the part inside C, and DrawHeading clips to it,
  // so the overflow never covers the border.
  V->HeadingTextRect = TRect{x, y, x + w, y + h};
  V->HeadingRect = TRect{std::max(x, C.left), std::max(y, C.top), std::min(x + w, C.right), std::min(y + h, C.bottom)};
}

// Computes two rectangles for a skinned heading: HeadingRect is the whole caption element
// including its margins, and HeadingTextRect is the text within those margins. For side headings
// text height counts across the box and text width counts down it.
void TcxGroupBoxViewData::CalculateSkinnedHeading(TcxGroupBoxViewInfo* V, TcxCustomLookAndFeelPainterClass Skin) {
  TcxCustomGroupBox* box = Box();
  const TcxCaptionAlignment a = box->Alignment();
  TRect band{0, 0, 0, 0};
  Skin->GroupBoxFrameSizes(true, CaptionPositionOf(a), band);
  TSize t = box->HeadingText().empty() ? TSize{0, 0} : MeasureTextInFont(box->HeadingFont(), box->HeadingText());
  // The element is at least one line of the heading font deep, whatever height the text itself
  // measures.
  t.cy = std::max(t.cy, HeadingLineHeight(box->HeadingFont()));
  TRect R = V->Bounds;
  V->BorderRect = R;
  // outside the client the heading starts in the non-client band and the frame ends as much earlier
  const TRect nc = box->HasNonClientCaption() ? box->NonClientCaptionBand() : TRect{0, 0, 0, 0};
  V->BorderRect.bottom -= nc.top;
  V->BorderRect.right -= nc.left;
  if (IsTop(a)) {
    // The bottom is computed before the top moves, since it starts from the unshifted top. With a
    // 13 pixel line, margins of 4 and 4 and bounds starting at 0, a client-only heading runs from
    // 0 to 21. With the non-client band of 8 it runs from -8 to 13: the same depth, but the first
    // 8 rows lie above the client.
    R.bottom = R.top + t.cy + band.top + band.bottom - nc.top;
    R.top -= nc.top;
  } else if (IsBottom(a)) {
    // Bottom headings need no shift for the band: they are measured back from the far edge of the
    // bounds, which are those of the window.
    R.top = R.bottom - t.cy - band.top - band.bottom;
  } else if (IsLeft(a)) {
    R.right = R.left + t.cy + band.left + band.right - nc.left;
    R.left -= nc.left;
  } else if (IsRight(a)) {
    R.left = R.right - t.cy - band.left - band.right;
  } else {
    R.left += (R.right - R.left - t.cx) / 2;
    R.top += (R.bottom - R.top - t.cy) / 2;
    R.right = R.left + t.cx;
    R.bottom = R.top + t.cy;
  }
  // An empty caption clears the element so that no gap is cut and nothing is painted, while R
  // stays usable for the text rectangle below.
  V->HeadingRect = box->HeadingText().empty() ? TRect{0, 0, 0, 0} : R;
  // the text lies inside the caption element's content margins
  TRect T{R.left + band.left, R.top + band.top, R.right - band.right, R.bottom - band.bottom};
  // Fixes the text's depth at t.cy, counted from the near margin, so that every top or bottom
  // heading sits on the same line regardless of how deep the element is. The next line does the
  // same across side headings.
  if (IsTop(a) || IsBottom(a)) T = TRect{R.left + band.left, R.top + band.top, R.right - band.right, R.top + band.top + t.cy};
  if (IsLeft(a) || IsRight(a)) T = TRect{R.left + band.left, R.top + band.top, R.left + band.left + t.cy, R.bottom - band.bottom};
  const Integer w = t.cx;
  // Narrows the text area along the reading direction. A side heading is t.cx tall: between 4 and
  // 101 with a width of 40, the centred case leaves 97 - 40 = 57, halved to 28, and the text runs
  // from 32 to 72. Left-leaning top and bottom headings match no branch and keep the full width,
  // where drawing starts at the left anyway.
  if (a == alCenterCenter) {
    T = R;
  } else if (IsVertical(a)) {
    if (a == alLeftTop || a == alRightTop) T.bottom = T.top + w;
    else if (a == alLeftBottom || a == alRightBottom) T.top = T.bottom - w;
    else T = TRect{T.left, T.top + (T.bottom - T.top - w) / 2, T.right, T.top + (T.bottom - T.top - w) / 2 + w};
  } else if (PointsRight(a)) {
    T.left = T.right - w;
  } else if (CentresAcross(a)) {
    T.left += (T.right - T.left - w) / 2;
    T.right = T.left + w;
  }
  V->HeadingTextRect = T;
}

// ---- view info ----------------------------------------------------------------------------------

TcxCustomGroupBox* TcxGroupBoxViewInfo::Box() const { return dynamic_cast<TcxCustomGroupBox*>(Edit); }

// The inherited method does not know the two heading rectangles, so they are moved here; otherwise
// the heading would stay behind when the view is shifted.
void TcxGroupBoxViewInfo::Translate(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::Translate(DX, DY);
  HeadingRect = Moved(HeadingRect, DX, DY);
  HeadingTextRect = Moved(HeadingTextRect, DX, DY);
}

// The heading is painted before the frame, and outside panel style its rectangle is then cut out
// of the clip region, which leaves the gap in the frame line. A panel's frame runs along the outer
// edge, so it needs no cut. The in-place branch shows only background and buttons.
void TcxGroupBoxViewInfo::DrawContent(TcxCanvas* ACanvas) {
  TcxCustomGroupBox* box = Box();
  if (IsInplace || !box) {
    if (!CustomDrawBackground(ACanvas)) ACanvas->FillRectWithColor(Bounds, BackgroundColor());
    PaintButtons(ACanvas);
    return;
  }
  DrawBackground(ACanvas);
  DrawHeading(ACanvas);
  const bool framed = !box->PanelStyle()->Active();
  if (framed) {
    ACanvas->PushClipRegion();
    ACanvas->ClipOutRect(HeadingRect);
  }
  DrawFrame(ACanvas);
  if (framed) ACanvas->PopClipRegion();
  if (box->IsPaintCopy()) PaintButtons(ACanvas);
}

// Chooses between skinned, native and plain painting, in that order. In the skinned case the frame
// is painted here too, which is why DrawFrame returns at once for a skin.
void TcxGroupBoxViewInfo::DrawBackground(TcxCanvas* ACanvas) {
  TcxCustomGroupBox* box = Box();
  if (SkinPainter) {
    if (box->PanelStyle()->Active()) {
      SkinPainter->PaintPanelBody(ACanvas, Bounds, BorderStyle != cbsNone);
    } else {
      // the skin's frame leaves its body see-through: the parent shows around and inside it
      CopyParentImage(box, ACanvas, Bounds);
      ACanvas->PushClipRegion();
      SkinPainter->PaintGroupBoxFrame(ACanvas, BorderRect, CaptionPositionOf(box->Alignment()));
      ACanvas->PopClipRegion();
    }
    return;
  }
  if (NativeStyle) return DrawNativeBackground(ACanvas);
  if (Shadow) {
    const Integer w = ContainerBorderWidth(BorderStyle);
    // BorderRect lies inside the border, so it is widened by the border width to get the outer
    // edge that casts the shadow.
    TRect frame = BorderRect;
    AddToRectSides(frame, -w, -w, w, w);
    PaintContainerShadow(ACanvas, frame);
  }
  if (Transparent) return;
  TRect r = Bounds;
  // The shadow was painted just above; filling the full bounds would wipe out its 3 pixel strips
  // at the right and bottom.
  if (Shadow) {
    r.right -= 3;
    r.bottom -= 3;
  }
  if (box->IsTransparentBackground())
    CopyParentImage(box, ACanvas, r);
  else
    ACanvas->FillRectWithColor(r, BackgroundColor());
}

// The gradient has no single colour, so clDefault stands for it. DrawNativeBackground handles
// pobkGradient before it calls this function and so never fills with that value.
TColor Office11PanelBackground(TcxPanelOffice11BackgroundKind AKind, TColor AStyleColor) {
  switch (AKind) {
    case pobkOffice11Color: return MixTwoColorsPercent(Office11Color(o11D1), Office11Color(o11D2), 50);
    case pobkStyleColor: return AStyleColor;
    default: return clDefault;  // a gradient, not one colour
  }
}

// Themed drawing: only reached when a theme class opens.
void TcxGroupBoxViewInfo::DrawNativeBackground(TcxCanvas* ACanvas) {
  // Outside panel style the whole bounds are covered, because the frame is drawn over them later.
  // A panel is painted only inside its frame, and the first matching source wins: a transparent
  // background, the Office 11 colours, the themed parent background, then the painter's own panel
  // area.
  TcxCustomGroupBox* box = Box();
  TcxLookAndFeel* laf = box->Style()->LookAndFeel();
  if (!box->PanelStyle()->Active()) {
    if (box->IsTransparentBackground())
      CopyParentImage(box, ACanvas, Bounds);
    else if (box->DrawsNativeParentBackground())
      PaintParentBackground(box, ACanvas, Bounds);
    else
      ACanvas->FillRectWithColor(Bounds, BackgroundColor());
    return;
  }
  TRect r = Bounds;
  if (BorderStyle != cbsNone) {
    TRect sizes{0, 0, 0, 0};
    laf->Painter()->PanelFrameSizes(sizes);
    AddToRectSides(r, sizes.left, sizes.top, -sizes.right, -sizes.bottom);
  }
  if (box->IsTransparentBackground()) {
    // The parent image is requested for the full bounds so that it lines up with the parent, while
    // the clip keeps the frame area untouched.
    ACanvas->PushClipRegion();
    ACanvas->ClipToRect(r);
    CopyParentImage(box, ACanvas, Bounds);
    ACanvas->PopClipRegion();
  } else if (laf->Kind() == lfOffice11) {
    const TcxPanelOffice11BackgroundKind kind = box->PanelStyle()->OfficeBackgroundKind();
    if (kind == pobkGradient)
      laf->Painter()->PaintPanelArea(ACanvas, box, r, Office11Color(o11D1), Office11Color(o11D2));
    else
      ACanvas->FillRectWithColor(r, Office11PanelBackground(kind, BackgroundColor()));
  } else if (box->DrawsNativeParentBackground()) {
    PaintParentBackground(box, ACanvas, r);
  } else {
    laf->Painter()->PaintPanelArea(ACanvas, box, r, BackgroundColor(), BackgroundColor());
  }
}

// Paints from the two heading rectangles and the given canvas only, because it serves two callers:
// DrawContent for the client area and PaintNonClientCaption for the band outside it, on another
// device context but in the same coordinates.
void TcxGroupBoxViewInfo::DrawHeading(TcxCanvas* ACanvas) {
  TcxCustomGroupBox* box = Box();
  const String& text = box->HeadingText();
  if (text.empty()) return;
  ACanvas->PushClipRegion();
  ACanvas->ClipToRect(HeadingRect);
  TFontKeeper keep(ACanvas->Canvas());
  ACanvas->SetFont(box->HeadingFont());
  const TcxCaptionAlignment a = box->Alignment();
  if (SkinPainter && !box->PanelStyle()->Active())
    SkinPainter->PaintGroupBoxHeading(ACanvas, HeadingRect, CaptionPositionOf(a));
  HDC dc = ACanvas->Handle();
  SetTextColor(dc, ColorToRGB(box->HeadingColor()));
  SetBkMode(dc, TRANSPARENT);
  // DrawText handles only unrotated fonts, so side headings go through ExtTextOut. The reference
  // point is the top left corner of the text as it is read: for upward text that is the lower left
  // of the rectangle, for downward text the upper right.
  if (box->IsVerticalCaption()) {
    const RECT clip = HeadingTextRect;
    const bool up = IsLeft(a);
    const Integer x = up ? HeadingTextRect.left : HeadingTextRect.right;
    const Integer y = up ? HeadingTextRect.bottom - 1 : HeadingTextRect.top + 1;
    ExtTextOut(dc, x, y, ETO_CLIPPED, &clip, text.c_str(), static_cast<UINT>(text.size()), nullptr);
  } else {
    RECT r = HeadingTextRect;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, box->HeadingDrawTextFlags());
  }
  ACanvas->PopClipRegion();
}

// Paints the border for every look except a skin and records the rectangle used in FrameRect. A
// panel's frame follows the bounds less the shadow. A group box frame grows outwards from
// BorderRect, and only on the edges that are shown, so a hidden edge takes no room.
void TcxGroupBoxViewInfo::DrawFrame(TcxCanvas* ACanvas) {
  TcxCustomGroupBox* box = Box();
  if (SkinPainter) return;  // the skin's frame came with the background
  const Integer w = ContainerBorderWidth(BorderStyle);
  TRect f;
  if (box->PanelStyle()->Active()) {
    f = Bounds;
    if (Shadow) {
      f.right -= 3;
      f.bottom -= 3;
    }
  } else {
    f = BorderRect;
    AddToRectSides(f, Edges.Contains(bLeft) ? -w : 0, Edges.Contains(bTop) ? -w : 0,
                   Edges.Contains(bRight) ? w : 0, Edges.Contains(bBottom) ? w : 0);
  }
  FrameRect = f;
  switch (BorderStyle) {
    case cbsSingle: ACanvas->PaintBordersSolid(f, BorderColor, 1, Edges, TcxFillExclusion::Exclude); break;
    case cbsThick: ACanvas->PaintBordersSolid(f, BorderColor, 2, Edges, TcxFillExclusion::Exclude); break;
    // Two nested single lines, the inner one a pixel further in on all sides, make the flat
    // border.
    case cbsFlat: {
      ACanvas->PaintBordersSolid(f, clBtnShadow, 1, Edges, TcxFillExclusion::Exclude);
      TRect in = f;
      AddToRectSides(in, 1, 1, -1, -1);
      ACanvas->PaintBordersSolid(in, clBtnHighlight, 1, Edges, TcxFillExclusion::Exclude);
      break;
    }
    case cbs3D:
      if (box->Ctl3D()) {
        // The etched look comes from two equal frames offset by one pixel. For f {0, 6, 185, 105}
        // the shadow frame is {0, 6, 184, 104} and the highlight frame {1, 7, 185, 105}. Taking
        // one pixel off first keeps the second frame within f.
        TRect e = f;
        e.right -= 1;
        e.bottom -= 1;
        ACanvas->PaintBordersSolid(e, clBtnShadow, 1, Edges, TcxFillExclusion::Exclude);
        ACanvas->PaintBordersSolid(Moved(e, 1, 1), clBtnHighlight, 1, Edges, TcxFillExclusion::Exclude);
      } else {
        ACanvas->PaintBordersSolid(f, clWindowFrame, 1, Edges, TcxFillExclusion::Exclude);
        TRect in = f;
        AddToRectSides(in, 1, 1, -1, -1);
        ACanvas->PaintBordersSolid(in, BackgroundColor(), 1, Edges, TcxFillExclusion::Exclude);
      }
      break;
    default: break;
  }
}

// ---- control ------------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCustomGroupBox) {
  // A group box is no tab stop unless told so.
  c.Property("TabStop", &TcxCustomGroupBox::TabStop, &TcxCustomGroupBox::SetTabStop).Default(false);
}

TcxCustomGroupBox::~TcxCustomGroupBox() = default;

// Several virtual methods can run before this one is done, for example through SetBounds, while
// the heading font and panel style are still null. The methods they reach test for that. The font
// must exist before AdjustHeadingFont, and the panel style is created last.
void TcxCustomGroupBox::AfterConstruction() {
  TcxCustomEdit::AfterConstruction();
  FControlStyle.Include(csAcceptsControls);
  FControlStyle.Include(csCaptureMouse);
  FControlStyle.Include(csClickEvents);
  SetBounds(Left(), Top(), 185, 105);
  FHeadingFont = std::make_unique<TFont>();
  AdjustHeadingFont();
  TakeDefaultParentColor();
  FPanelStyle.reset(CreatePanelStyle());
}

void TcxCustomGroupBox::SetAlignment(TcxCaptionAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  PanelStyleChanged();
}

// Also serves alignment changes, since both can turn the heading on its side or move it to another
// edge. Font and text come first because the recalculation measures them. The non-client band
// follows, and Realign comes last so that children move into the new client area.
void TcxCustomGroupBox::PanelStyleChanged() {
  AdjustHeadingFont();
  UpdateHeadingText();
  RefreshAtCursor(false);
  RefreshNonClientArea();
  Realign();
}

// A heading lies partly outside the client only for a skinned group box with a caption on one of
// its four sides. The panel style is tested for null because this can be asked during
// construction.
bool TcxCustomGroupBox::HasNonClientCaption() {
  return FPanelStyle && !FPanelStyle->Active() && AllowsNonClientCaption() && FAlignment != alCenterCenter &&
         Style()->LookAndFeel()->SkinPainter() && !Caption().empty();
}

// At most one side is non-zero. The band is as deep as both caption margins together, while the
// text line itself stays within the client. With margins of 4 and 5 a top heading gives {0, 9, 0,
// 0}.
TRect TcxCustomGroupBox::NonClientCaptionBand() {
  TcxCustomLookAndFeelPainterClass skin = Style()->LookAndFeel()->SkinPainter();
  if (!skin) return TRect{0, 0, 0, 0};
  TRect sizes{0, 0, 0, 0};
  skin->GroupBoxFrameSizes(true, CaptionPositionOf(FAlignment), sizes);
  if (IsTop(FAlignment)) return TRect{0, sizes.top + sizes.bottom, 0, 0};
  if (IsBottom(FAlignment)) return TRect{0, 0, 0, sizes.top + sizes.bottom};
  if (IsLeft(FAlignment)) return TRect{sizes.left + sizes.right, 0, 0, 0};
  if (IsRight(FAlignment)) return TRect{0, 0, sizes.left + sizes.right, 0};
  return TRect{0, 0, 0, 0};
}

// Does nothing until the window exists. RDW_FRAME includes the non-client area in the repaint,
// which leads to WM_NCPAINT, and Dispatch then paints the caption band.
void TcxCustomGroupBox::RefreshNonClientArea() {
  if (!HandleAllocated() || !AllowsNonClientCaption() || !Style()->LookAndFeel()->SkinPainter()) return;
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, 0x37);
  RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
}

// The part of the heading in the band outside the client, drawn on the window's DC in the
// client's coordinates.
void TcxCustomGroupBox::PaintNonClientCaption() {
  TcxGroupBoxViewInfo* v = ViewInfo();
  if (!HandleAllocated() || !v || !HasNonClientCaption() || FHeadingText.empty()) return;
  const TRect band = NonClientCaptionBand();
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    TcxCanvas c(&canvas);
    c.PushSavedDC();
    // The window's device context starts at the window corner, while the heading rectangle uses
    // client coordinates. With a top band of 8 the origin becomes -8, so logical row -8 falls on
    // the first row of the window.
    SetWindowOrgEx(dc, -band.left, -band.top, nullptr);
    const TRect& h = v->HeadingRect;
    // Only the part outside the client is painted here; the normal paint handles the rest. For a
    // top heading that is everything above row 0, for a bottom one everything below the height
    // less the band.
    TRect strip = h;
    if (IsTop(FAlignment)) strip.bottom = 0;
    else if (IsBottom(FAlignment)) strip.top = Height() - band.bottom;
    else if (IsLeft(FAlignment)) strip.right = 0;
    else strip.left = Width() - band.right;
    c.ClipToRect(strip);
    v->DrawHeading(&c);
    c.PopSavedDC();
    // The canvas is detached from the device context before both canvas objects go out of scope,
    // and the context is released only after that.
    canvas.SetHandle(nullptr);
  }
  ReleaseDC(Handle(), dc);
}

void TcxCustomGroupBox::HandleLookAndFeelChange(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  TcxCustomEdit::HandleLookAndFeelChange(Sender, AChangedValues);
  RefreshNonClientArea();
  Invalidate();
}

// Panels keep their text horizontal even for left and right alignments. The style may still be
// null while the control is being constructed.
bool TcxCustomGroupBox::IsVerticalCaption() const {
  return IsVertical(FAlignment) && !(FPanelStyle && FPanelStyle->Active());
}

void TcxCustomGroupBox::UpdateHeadingText() {
  // Rotated text is drawn by ExtTextOut, which would show a hotkey's ampersand as a character, so
  // it is removed: \"&Name\" becomes \"Name\". Horizontal text keeps it for DrawText to turn into
  // an underline.
  const String text = IsVerticalCaption() ? StripHotkey(Caption()) : Caption();
  // exact: a caption changed only in case must show its new letters
  if (text == FHeadingText) return;
  FHeadingText = text;
  RefreshNonClientArea();
}

namespace {

// The font must be selected into a device context to read its metrics. The previous object is put
// back before the context is released, so the font is not left selected in a shared screen
// context.
bool IsTrueTypeFont(TFont* AFont) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, AFont->Handle());
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return (tm.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
}

}  // namespace

// Starts from a fresh copy of the style's font each time, which also undoes an earlier switch to
// Arial or an earlier rotation. Before a view info exists the base style is used, afterwards the
// one for the current state. In-place editors have no heading and are skipped.
void TcxCustomGroupBox::AdjustHeadingFont() {
  if (!FHeadingFont || IsInplaceEditor()) return;
  TcxContainerStyle* s = ViewInfo() ? CurrentStyle() : Style();
  FHeadingFont->Assign(s->ActualFont());
  if (!IsVerticalCaption()) {
    if (FHeadingFont->Orientation() != 0) FHeadingFont->SetOrientation(0);
    return;
  }
  // Only an outline font can be turned on its side.
  if (!IsTrueTypeFont(FHeadingFont.get())) FHeadingFont->SetName("Arial");
  // Orientation counts tenths of a degree anticlockwise: 900 makes left headings read upwards,
  // 2700 makes right headings read downwards.
  const Integer angle = IsLeft(FAlignment) ? 900 : 2700;
  if (FHeadingFont->Orientation() != angle) FHeadingFont->SetOrientation(angle);
}

// Outside panel style the rectangle already sits on the text, so plain left and top alignment is
// enough. In a panel the flags align within the rectangle too, which matters for wrapped lines of
// unequal length. DT_BOTTOM and DT_VCENTER act only on single lines; wrapped text gets its
// vertical place from CalculatePanelHeading.
UINT TcxCustomGroupBox::HeadingDrawTextFlags() const {
  if (!FPanelStyle->Active()) return DT_SINGLELINE;
  UINT f = FPanelStyle->WordWrap() ? DT_WORDBREAK : DT_SINGLELINE;
  if (CentresAcross(FAlignment)) f |= DT_CENTER;
  else if (PointsRight(FAlignment)) f |= DT_RIGHT;
  if (PointsDown(FAlignment)) f |= DT_BOTTOM;
  else if (CentresDown(FAlignment)) f |= DT_VCENTER;
  return f;
}

// Takes the first usable colour: the skin's caption colour, the view info's text colour, then
// clBtnText. clDefault means that a source has no opinion.
TColor TcxCustomGroupBox::HeadingColor() {
  TcxCustomEditViewInfo* v = ViewInfo();
  if (v && v->SkinPainter) {
    const TColor c = v->SkinPainter->GroupBoxCaptionColor(CaptionPositionOf(FAlignment));
    if (c != clDefault) return c;
  }
  const TColor c = v ? v->TextColor : clDefault;
  return c == clDefault ? clBtnText : c;
}

// Only the disabled state has a style of its own here; hot and focused boxes keep the normal one.
TcxContainerStyle* TcxCustomGroupBox::SelectStateStyle() {
  return (ViewInfo() && (ViewInfo()->ContainerState & csDisabled)) ? StyleDisabled() : Style();
}

// A group box shows a shadow only with a top or left heading, because the shadow lies along the
// right and bottom edges. A panel may have it with any alignment. Skinned and native looks never
// do.
bool TcxCustomGroupBox::HasShadow() {
  if (!TcxCustomEdit::HasShadow()) return false;
  if (ViewInfo() && (ViewInfo()->SkinPainter || ViewInfo()->NativeStyle)) return false;
  const bool panel = FPanelStyle && FPanelStyle->Active();
  return panel || !(IsBottom(FAlignment) || IsRight(FAlignment) || FAlignment == alCenterCenter);
}

// The window region reaches the control's edge on the heading side, so the heading stays visible.
void TcxCustomGroupBox::BoundsWithBorder(TRect& R) {
  TcxCustomEdit::BoundsWithBorder(R);
  if (IsTop(FAlignment)) R.top = 0;
  else if (IsBottom(FAlignment)) R.bottom = Height();
  else if (IsLeft(FAlignment)) R.left = 0;
  else if (IsRight(FAlignment)) R.right = Width();
}

void TcxCustomGroupBox::ContainerStyleChanged(TObject* Sender) {
  AdjustHeadingFont();
  TcxCustomEdit::ContainerStyleChanged(Sender);
  if (!IsBeingDestroyed()) Realign();
}

// Sets R from the control's own size and the measured extents, not from the rectangle passed in.
// With a top extent of 23 children start at row 23. The view data is built just for this
// measurement and freed on return, so the method works before any painting has taken place.
void TcxCustomGroupBox::AdjustClientRect(TRect& R) {
  if (IsBeingDestroyed()) return;
  // Until the heading font and the panel style exist there is no frame to measure.
  if (!FPanelStyle || !FHeadingFont) return TcxCustomEdit::AdjustClientRect(R);
  std::unique_ptr<TcxCustomEditViewData> data(CreateViewData());
  const TRect e = data->ClientExtent(nullptr);
  R = TRect{e.left, e.top, Width() - e.right, Height() - e.bottom};
}

void TcxCustomGroupBox::DoTextChanged() {
  TcxCustomEdit::DoTextChanged();
  UpdateHeadingText();
  RefreshAtCursor(false);
}

// The handler may set done to replace the standard painting; leaving it false paints the control
// as usual afterwards.
void TcxCustomGroupBox::Paint() {
  bool done = false;
  if (CustomPaintHandler.Assigned()) CustomPaintHandler(this, done);
  if (!done) TcxCustomEdit::Paint();
}

// The heading band is taken off before the editor's own handling, which keeps what it is given
// while the editor sets its shape.
void TcxCustomGroupBox::WndProc(TMessage& Message) {
  if (Message.Msg == WM_NCCALCSIZE && HasNonClientCaption()) {
    // The message comes in two forms: with a non-zero WParam the first rectangle of an
    // NCCALCSIZE_PARAMS is the one to shrink, otherwise LParam points straight to a rectangle.
    RECT* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                             : reinterpret_cast<RECT*>(Message.LParam);
    const TRect band = NonClientCaptionBand();
    r->left += band.left;
    r->top += band.top;
    r->right -= band.right;
    r->bottom -= band.bottom;
  }
  TcxCustomEdit::WndProc(Message);
}

void TcxCustomGroupBox::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_NCPAINT) {
    // The inherited non-client painting runs first so that the caption band ends up on top of it.
    TcxCustomEdit::Dispatch(Message);
    if (AllowsNonClientCaption() && Style()->LookAndFeel()->SkinPainter()) PaintNonClientCaption();
    return;
  }
  // A caption hotkey moves the focus to the first child that can take it. The flag is set only for
  // the duration of SelectFirst, and the result of 1 tells the sender that the key has been used.
  if (Message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<Word>(Message.WParam), Caption()) && CanFocus()) {
    FSelectingFirstChild = true;
    SelectFirst();
    FSelectingFirstChild = false;
    Message.Result = 1;
    return;
  }
  TcxCustomEdit::Dispatch(Message);
  // The heading's line height determines the client area, so children are realigned once the new
  // font has been handled.
  if (Message.Msg == CM_FONTCHANGED) Realign();
}

// ---- button group items -------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxButtonGroupItem) {
  using T = TcxButtonGroupItem;
  c.Property("Caption", &T::Caption, &T::SetCaption);
  c.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(true);
  c.Property("Tag", &T::Tag, &T::SetTag).Default(0);
}

// The base class is given no collection, and the item joins from this constructor instead. A
// collection of another type is joined directly, without the quiet handling below.
TcxButtonGroupItem::TcxButtonGroupItem(TCollection* ACollection) : TCollectionItem(nullptr) {
  if (!ACollection) return;
  auto* items = dynamic_cast<TcxButtonGroupItems*>(ACollection);
  if (!items) {
    SetCollection(ACollection);
    return;
  }
  // Joins silently; the collection announces the item from Added, once it is whole.
  items->Constructing = true;
  // EndUpdate can call the collection's Update, so it must run while Constructing is still set;
  // clearing the flag first would announce a half-built item. The exception path keeps the same
  // order.
  items->BeginUpdate();
  try {
    SetCollection(ACollection);
  } catch (...) {
    items->EndUpdate();
    items->Constructing = false;
    throw;
  }
  items->EndUpdate();
  items->Constructing = false;
}

TcxButtonGroupItem::~TcxButtonGroupItem() {
  TcxButtonGroupItems* items = Items();
  if (!items) return;
  // The index is read before the item leaves, as it has none afterwards. The notification follows
  // the removal, so listeners already see the smaller count and use the index to find the matching
  // button. While the whole collection is being destroyed, NotifyItem stays silent and the index
  // is not needed.
  const Integer index = items->Destroying ? -1 : Index();
  items->BeginUpdate();
  SetCollection(nullptr);
  items->NotifyItem(index, bgnaDeleted);
  items->EndUpdate();
}

TcxButtonGroupItems* TcxButtonGroupItem::Items() const { return dynamic_cast<TcxButtonGroupItems*>(Collection()); }

void TcxButtonGroupItem::NotifyChanged() {
  if (auto* items = Items()) items->NotifyItem(Index(), bgnaChanged);
}

// Caption and Enabled go through their setters and notify when they differ. Tag has no effect on
// display and is copied directly.
void TcxButtonGroupItem::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxButtonGroupItem*>(Source);
  if (!s) return TCollectionItem::Assign(Source);
  SetCaption(s->Caption());
  SetEnabled(s->Enabled());
  FTag = s->FTag;
}

void TcxButtonGroupItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  NotifyChanged();
}

void TcxButtonGroupItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  NotifyChanged();
}

VC_IMPLEMENT_CLASS(TcxButtonGroupItems) {}

// The flag must be set before Clear, because each item's destructor would otherwise notify an
// owner that is giving up its items.
TcxButtonGroupItems::~TcxButtonGroupItems() {
  Destroying = true;
  Clear();
}

TcxCustomButtonGroupProperties* TcxButtonGroupItems::OwnerProperties() const {
  return dynamic_cast<TcxCustomButtonGroupProperties*>(Owner());
}

void TcxButtonGroupItems::Update(TCollectionItem*) {
  if (Destroying || Constructing) return;
  if (auto* p = OwnerProperties()) p->Changed();
}

// Sends the precise notice first, with the index and action available. EndUpdate then leads to the
// general Update, by which time the button count usually agrees already. The update is closed on
// an exception as well, since a leftover BeginUpdate would hold back later changes.
void TcxButtonGroupItems::Added(TCollectionItem*& Item) {
  BeginUpdate();
  try {
    NotifyItem(Item->Index(), bgnaAdded);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Passes an item change up as an ordinary property change, with the details left in the collection
// for SetButtonCount to read during the call. Notifying must be cleared even on an exception;
// otherwise a later general update would be taken for a single-item change. If changes are locked
// nothing is sent, and a later general update compares the counts instead.
void TcxButtonGroupItems::NotifyItem(Integer AIndex, TcxButtonGroupNotifyAction AAction) {
  TcxCustomButtonGroupProperties* p = OwnerProperties();
  if (!p || p->ChangesLocked() || Destroying) return;
  NotifyIndex = AIndex;
  NotifyAction = AAction;
  Notifying = true;
  try {
    p->Changed();
  } catch (...) {
    Notifying = false;
    throw;
  }
  Notifying = false;
}

// ---- button group properties --------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCustomButtonGroupProperties) {}

TcxCustomButtonGroupProperties::TcxCustomButtonGroupProperties(TPersistent* AOwner)
    : TcxCustomGroupBoxProperties(AOwner) {}

TcxCustomButtonGroupProperties::~TcxCustomButtonGroupProperties() {
  BeginUpdate();
  FItems.reset();
  EndUpdate(false);
}

TcxButtonGroupItems* TcxCustomButtonGroupProperties::CreateItems() {
  return new TcxButtonGroupItems(this, TcxButtonGroupItem::StaticClass());
}

// The update bracket groups the column, item and wrap changes, and it is closed on the exception
// path too.
void TcxCustomButtonGroupProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomButtonGroupProperties*>(Source);
  if (!s) return TcxCustomGroupBoxProperties::Assign(Source);
  BeginUpdate();
  try {
    TcxCustomGroupBoxProperties::Assign(Source);
    SetColumns(s->Columns());
    SetItems(s->Items());
    SetWordWrap(s->WordWrap());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TcxCustomEditViewData* TcxCustomButtonGroupProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                                      bool AFlag) {
  auto* data = new TcxButtonGroupViewData(this, AStyle, AIsInplace);
  data->CreationFlag = AFlag;
  data->InitFromProperties();
  return data;
}

TcxCustomEditViewInfo* TcxCustomButtonGroupProperties::CreateViewInfo() { return new TcxButtonGroupViewInfo; }

// The copy is filled with three sample items in three columns, so it has something to lay out:
// ColumnCount gives 3 and RowsNeeded gives 1.
TcxCustomEditProperties* TcxCustomButtonGroupProperties::CreateOfSameClass() {
  TcxCustomEditProperties* made = TcxCustomGroupBoxProperties::CreateOfSameClass();
  auto* copy = dynamic_cast<TcxCustomButtonGroupProperties*>(made);
  if (!copy) return made;  // a class that cannot be made without an owner
  for (const char* caption : {"A", "B", "C"})
    static_cast<TcxButtonGroupItem*>(copy->Items()->Add())->SetCaption(caption);
  copy->SetColumns(3);
  return copy;
}

// Zero and negative values are stored as 1, so the layout always has a column to work with.
void TcxCustomButtonGroupProperties::SetColumns(Integer Value) {
  SetAndChange(FColumns, std::max<Integer>(1, Value));
}

void TcxCustomButtonGroupProperties::SetWordWrap(bool Value) { SetAndChange(FWordWrap, Value); }

// Returns the columns really used. Items fill one column after another, so fewer columns than
// requested may be enough: 5 items in 4 columns need 2 rows, and 2 rows hold 5 items in 3 columns.
// Without items the result can be 0, so callers that divide by it must deal with that first.
Integer TcxCustomButtonGroupProperties::ColumnCount() {
  const Integer n = Items()->Count();
  Integer c = std::min(FColumns, n);
  if (n <= 0) return c;
  if (c == 0) c = 1;
  const Integer r = (n + c - 1) / c;
  return (n + r - 1) / r;
}

// Rounds up: 5 items in 3 columns give 2 rows. Without items it returns 0, so code that divides by
// the row count must first make sure there is at least one item.
Integer TcxCustomButtonGroupProperties::RowsNeeded() {
  const Integer c = std::max<Integer>(1, ColumnCount());
  return (Items()->Count() + c - 1) / c;
}

// ---- button group view info ---------------------------------------------------------------------

void TcxGroupBoxButtonViewInfo::Assign(TPersistent* Source) {
  TcxEditButtonViewInfo::Assign(Source);
  if (auto* s = dynamic_cast<TcxGroupBoxButtonViewInfo*>(Source)) {
    Caption = s->Caption;
    Column = s->Column;
    Row = s->Row;
  }
}

void TcxGroupBoxButtonViewInfo::GlyphRectFor(TcxCanvas*, TSize AGlyphSize, TRect& R, bool, bool ALeft) {
  // Centres the glyph vertically, rounding down: a 13 pixel glyph in a 20 pixel button starts 3
  // pixels below its top.
  const Integer top = Bounds.top + (Bounds.bottom - Bounds.top - AGlyphSize.cy) / 2;
  const Integer left = ALeft ? Bounds.left : Bounds.right - AGlyphSize.cx;
  R = TRect{left, top, left + AGlyphSize.cx, top + AGlyphSize.cy};
}

void TcxButtonGroupViewInfo::AssignFrom(TcxContainerViewInfo* AOther) {
  TcxGroupBoxViewInfo::AssignFrom(AOther);
  if (auto* o = dynamic_cast<TcxButtonGroupViewInfo*>(AOther)) {
    GlyphSize = o->GlyphSize;
    TextFlags = o->TextFlags;
  }
}

// Paints background, glyph and caption of one button. ALeft is true when the alignment is
// taRightJustify, since the caption then stands to the right of its glyph.
void TcxButtonGroupViewInfo::RenderButton(TcxCanvas* ACanvas, Integer AIndex) {
  TcxGroupBoxButtonViewInfo* B = GroupButton(AIndex);
  TRect G;
  B->GlyphRectFor(ACanvas, ButtonGlyphSize(), G, PaintsCopy, ButtonAlignment == taRightJustify);
  if (!PaintsCopy) {
    ACanvas->PushClipRegion();
    // An opaque glyph covers its own area, so the background leaves that area out and it is not
    // painted twice. A see-through glyph needs the background beneath it.
    if (!IsButtonGlyphSeeThrough(B)) ACanvas->ClipOutRect(G);
    // Behind a see-through group the button shows what the editor shows behind itself.
    if (HasExternalBackground())
      TcxCustomEditViewInfo::DrawBackground(ACanvas, B->Bounds, false, B->Bounds);
    else
      ACanvas->FillRectWithColor(B->Bounds, BackgroundColor());
    ACanvas->PopClipRegion();
  }
  PaintButtonGlyph(ACanvas, B, G);
  PaintButtonCaption(ACanvas, B, G);
}

// ---- button group view data ---------------------------------------------------------------------

bool TcxButtonGroupViewData::IsButtonNativeStyle(TcxLookAndFeel* ALookAndFeel) {
  return ALookAndFeel->NativeStyle() && IsThemeAvailableFor(totButton);
}

// Wrapping needs both bit 2 of PaintOptions and the WordWrap property; with either missing the
// caption stays on one line. NaturalSize sets that bit before it asks for these flags.
Integer TcxButtonGroupViewData::ButtonCaptionFlags() {
  if ((PaintOptions & 2) && GroupProperties()->WordWrap())
    return ctfLeft | ctfVCenter | ctfShowPrefix | ctfWordBreak | ctfNoClip;
  return ctfLeft | ctfVCenter | ctfShowPrefix | ctfSingleLine;
}

void TcxButtonGroupViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                       TcxMouseButtonCode AButton, TShiftState AShift,
                                       TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxGroupBoxViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  static_cast<TcxButtonGroupViewInfo*>(AViewInfo)->TextFlags = ButtonCaptionFlags();
}

// An in-place group takes its button style from the look and feel. A standalone one, or an
// unlisted kind, goes by the border style instead, with bts3D as the fallback.
TcxEditButtonStyle TcxButtonGroupViewData::GroupButtonStyle(TcxButtonGroupViewInfo* V) {
  if (IsInplace) {
    switch (Style->LookAndFeel()->Kind()) {
      case lfFlat: return btsFlat;
      case lfStandard: return bts3D;
      case lfUltraFlat: return btsUltraFlat;
      case lfOffice11: return btsOffice11;
    }
  }
  if (Style->BorderStyle() == ebsUltraFlat) return btsUltraFlat;
  if (Style->BorderStyle() == ebsOffice11) return btsOffice11;
  switch (V->EditBorderStyle) {
    case ebsSingle:
    case ebsThick:
    case ebsFlat: return btsFlat;
    default: return bts3D;
  }
}

// Numbers the cells down each column before moving to the next: with 5 items and 2 rows, item 3
// goes to column 1, row 1. The view info must already hold one button per item and there must be
// at least one item; CalculateButtonsViewInfo sees to both.
void TcxButtonGroupViewData::ArrangeButtons(TcxButtonGroupViewInfo* V) {
  TcxCustomButtonGroupProperties* p = GroupProperties();
  const Integer r = p->RowsNeeded();
  const TcxEditButtonStyle style = GroupButtonStyle(V);
  for (Integer i = 0; i < V->ButtonCount(); ++i) {
    TcxGroupBoxButtonViewInfo* b = V->GroupButton(i);
    b->HasBackground = V->HasBackground;
    b->Data.Style = style;
    b->Caption = p->Items()->Items(i)->Caption();
    b->Column = i / r;
    b->Row = i % r;
  }
}

// Shares the area left by ClientExtent equally among columns and rows. With a width of 185,
// extents of 5 on each side, 2 columns, a gap of 4 and no adjustment, each column is (185 - 10 -
// 4) / 2 = 85 wide.
void TcxButtonGroupViewData::PlaceButtonRects(TcxCanvas*, TcxButtonGroupViewInfo* V) {
  const TRect E = ClientExtent(V);
  TcxButtonGroupMetrics M;
  ButtonMetrics(false, nullptr, M);
  const TRect& B = Bounds;
  const Integer c = GroupProperties()->ColumnCount(), r = GroupProperties()->RowsNeeded();
  const Integer w = (B.right - B.left + M.ColumnWidthAdjust - E.left - E.right - (c - 1) * M.ColumnGap) / c;
  const Integer a = B.bottom - B.top - E.top - E.bottom;
  const Integer h = a / r;
  // Pixels that do not divide evenly among the rows are split above and below: 80 pixels in 3 rows
  // give rows of 26, and half of the remaining 2 moves the first row down by 1.
  const Integer t0 = B.top + E.top + (a % r) / 2;
  for (Integer i = 0; i < V->ButtonCount(); ++i) {
    TcxGroupBoxButtonViewInfo* b = V->GroupButton(i);
    const Integer x = B.left + E.left + (w + M.ColumnGap) * b->Column + M.FirstColumnOffset;
    const Integer y = b->Row * h + t0;
    b->Bounds = b->VisibleBounds = TRect{x, y, x + w, y + h};
  }
}

// Rebuilds all buttons and derives each one's state from the pointer, the mouse buttons and its
// previous state. The old states are saved before the button count changes, and buttons new to the
// list start as normal.
void TcxButtonGroupViewData::CalculateButtonsViewInfo(TcxCanvas* ACanvas, const TRect&, const TPoint& P,
                                                      TcxMouseButtonCode AButton, TShiftState AShift,
                                                      TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  auto* V = static_cast<TcxButtonGroupViewInfo*>(AViewInfo);
  const Integer n = GroupProperties()->Items()->Count();
  std::vector<Byte> previous;
  for (const auto& b : V->Buttons) previous.push_back(b->Data.State);
  V->SetButtonCount(n);
  previous.resize(static_cast<size_t>(n), ebsNormal);
  if (n == 0) return;
  ArrangeButtons(V);
  PlaceButtonRects(ACanvas, V);
  V->IsButtonReallyPressed = false;
  // The previously pressed button is remembered only for mouse events. It has to be read before
  // both indices are reset on the next line.
  const Integer p = AIsMouseEvent ? V->PressedButton : -1;
  V->PressedButton = V->HotButton = -1;
  const bool leftHeld = AShift.Contains(ssLeft);
  const bool onlyLeft = AShift == TShiftState{ssLeft} || AShift == TShiftState{ssLeft, ssDouble};
  const TcxEditButtonTransparency transparency = Style->ButtonTransparency();
  for (Integer i = 0; i < n; ++i) {
    TcxGroupBoxButtonViewInfo* b = V->GroupButton(i);
    b->Index = i;
    b->Data.NativeStyle = IsButtonNativeStyle(Style->LookAndFeel());
    b->Data.Transparent = transparency == ebtAlways || (transparency == ebtInactive && !Focused);
    b->Data.BackgroundColor = V->BackgroundColor();
    const Byte before = previous[static_cast<size_t>(i)];
    Byte state = ebsNormal;
    const bool held = IsButtonHeldDown(V, i);
    if (!Enabled) {
      state = ebsDisabled;
    } else if (held || (!IsDesigning && IsPointInRect(b->Bounds, P))) {
      // Traces a press: a click with only the left button makes the button pressed, and while the
      // left button stays down over it the old pressed state keeps it so. If the pointer leaves,
      // the state falls back to normal; on return it is pressed again only if this is the captured
      // button.
      const bool continued = AButton == 0 && leftHeld && before == ebsNormal && i == CaptureButtonIndex;
      const bool click = AButton == 1 && onlyLeft;
      const bool heldPress = before == ebsPressed && leftHeld;
      if (held || continued || click || heldPress) V->IsButtonReallyPressed = true;
      // Hot needs an empty shift state, so a button under the pointer is not highlighted while a
      // mouse button or a modifier key is down.
      if (!held && AShift.Empty() && !continued) {
        state = ebsSelected;
        V->HotButton = i;
      } else if (held || (continued && CanButtonBeHot(V, i)) ||
                 (onlyLeft && ((AButton == 1 && CanButtonBeHot(V, i)) || i == p)) || heldPress) {
        state = ebsPressed;
        V->PressedButton = i;
      }
    }
    b->Data.State = state;
    ButtonNativeInfo(V, b);
  }
}

void TcxButtonGroupViewData::CalculateEditSize(TcxCanvas* ACanvas, const Variant&, TSize& ABorderSize,
                                               const TcxEditSizeParams& AParams, TcxCustomEditViewInfo*,
                                               TSize& AMinContentSize) {
  // The border is reported as zero because NaturalSize already adds the client extents where they
  // are needed.
  ABorderSize = TSize{0, 0};
  AMinContentSize = NaturalSize(ACanvas, AParams.Width);
}

// Works in two modes. A negative width asks for the natural size, where the widest caption sets
// the width of every column. A given width is returned unchanged and the height is worked out,
// with wrapping if enabled. In natural mode, a widest caption of 50, caption space of 6, glyph of
// 13, 2 columns, gap of 4 and margin of 2 give 69 * 2 + 4 + 2 = 144.
TSize TcxButtonGroupViewData::NaturalSize(TcxCanvas* ACanvas, Integer AWidth) {
  TcxCustomButtonGroupProperties* p = GroupProperties();
  ACanvas->SetFont(Style->ActualFont());
  const TSize o = ContentOffsetSize();
  const Integer n = p->Items()->Count(), c = std::max<Integer>(1, p->ColumnCount());
  TcxButtonGroupMetrics M;
  ButtonMetrics(AWidth >= 0, ACanvas, M);
  const Integer h0 = ACanvas->HeightOfText("Zg") + o.cy;
  if (AWidth < 0) {
    if (n == 0) return TSize{0, h0};
    Integer m = 0;
    for (Integer i = 0; i < n; ++i) m = std::max(m, ACanvas->WidthOfText(p->Items()->Items(i)->Caption()));
    return TSize{(m + M.CaptionSpace + M.GlyphWidth) * c + (c - 1) * M.ColumnGap + M.SizeMargin,
                 std::max(M.GlyphHeight, h0) * p->RowsNeeded()};
  }
  if (n == 0) return TSize{AWidth, h0};
  // Must be set before ButtonCaptionFlags is called below, which would otherwise return
  // single-line flags and measure wrapped captions as one line.
  PaintOptions |= 2;
  // The caption width left in each column is held to at least 1, so a very narrow control still
  // gives a valid rectangle to measure in.
  const Integer tw = std::max<Integer>(
      1, (AWidth + M.WidthAdjust - InplaceEditMargins.left - InplaceEditMargins.right - (c - 1) * M.ColumnGap) / c -
             M.GlyphWidth - M.GlyphCaptionGap);
  Integer rh = h0;
  if (p->WordWrap()) {
    // Measures from the top: the height is not known yet, so there is nothing to centre within.
    // The rectangle's bottom is the largest 32-bit value so that no caption is cut short.
    const Integer flags = (ButtonCaptionFlags() & ~ctfVCenter) | ctfTop;
    for (Integer i = 0; i < n; ++i) {
      const String& caption = p->Items()->Items(i)->Caption();
      if (caption.empty()) continue;
      TRect r{0, 0, tw, 2147483647};
      ACanvas->MeasureTextRect(caption, r, flags);
      rh = std::max(rh, r.bottom - r.top + o.cy);
    }
  }
  // Each row gets the height of the tallest caption, matching PlaceButtonRects, which gives all
  // rows the same height.
  Integer cy = rh * p->RowsNeeded();
  if (!IsInplace) {
    const TRect e = ClientExtent(nullptr);
    cy += e.top + e.bottom;
  }
  return TSize{AWidth, cy};
}

// ---- button group control -----------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCustomButtonGroup) {
  c.Property("TabStop", &TcxCustomButtonGroup::TabStop, &TcxCustomButtonGroup::SetTabStop).Default(true);
  c.Property("AutoSize", &TcxCustomButtonGroup::AutoSize, &TcxCustomButtonGroup::SetAutoSize).Default(false);
}

// FConstructed is set last. ContainerStyleChanged and Focused test it, so calls arriving from the
// inherited construction do not touch the buttons too early.
void TcxCustomButtonGroup::AfterConstruction() {
  TcxCustomGroupBox::AfterConstruction();
  SetAutoSize(false);
  FConstructed = true;
}

TcxCustomButtonGroup::~TcxCustomButtonGroup() { SetButtonCount(0); }

// Brings the child windows in line with the items. During an item notification ACount is ignored
// and exactly one window is added or removed; otherwise windows are created or deleted at the end
// of the list until the count fits.
void TcxCustomButtonGroup::SetButtonCount(Integer ACount) {
  TcxButtonGroupItems* items = GroupProperties()->Items();
  if (items->Notifying) {
    if (items->NotifyAction == bgnaAdded) {
      if (TWinControl* b = CreateButton()) {
        FButtons.push_back(b);
        InitButton(b);
      }
    } else if (items->NotifyAction == bgnaDeleted && items->NotifyIndex >= 0 && items->NotifyIndex < ButtonCount()) {
      TWinControl* b = FButtons[static_cast<size_t>(items->NotifyIndex)];
      FButtons.erase(FButtons.begin() + items->NotifyIndex);
      delete b;
    }
    return;
  }
  if (ACount == ButtonCount()) return;
  // Alignment is held back while several windows come and go, and is released again on the
  // exception path.
  DisableAlign();
  try {
    while (ButtonCount() > ACount) {
      TWinControl* b = FButtons.back();
      FButtons.pop_back();
      delete b;
    }
    while (ButtonCount() < ACount) {
      // A group that makes no button windows shows its buttons through its view info only.
      TWinControl* b = CreateButton();
      if (!b) break;
      FButtons.push_back(b);
      InitButton(b);
    }
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
}

// Parents the button and forwards its input to the group. Mouse positions are shifted by the
// button's place: a click at (3, 4) on a button at (10, 30) reaches the group as (13, 34).
void TcxCustomButtonGroup::InitButton(TWinControl* AButton) {
  AButton->SetParentShowHint(false);
  AButton->SetParent(this);
  // the group hears its buttons' keys and mouse as its own, in its own coordinates
  AButton->SetOnKeyDown([this](TObject*, Word& Key, TShiftState Shift) { KeyDown(Key, Shift); });
  AButton->SetOnKeyPress([this](TObject*, char& Key) { KeyPress(Key); });
  AButton->SetOnKeyUp([this](TObject*, Word& Key, TShiftState Shift) { KeyUp(Key, Shift); });
  AButton->SetOnMouseDown([this, AButton](TObject*, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    // Marks that the group's MouseDown was caused by an inner button. It is cleared on an
    // exception as well, so a later direct click is not mistaken for a forwarded one.
    FInnerControlMouseDown = true;
    try {
      MouseDown(Button, Shift, X + AButton->Left(), Y + AButton->Top());
    } catch (...) {
      FInnerControlMouseDown = false;
      throw;
    }
    FInnerControlMouseDown = false;
  });
  AButton->SetOnMouseMove([this, AButton](TObject*, TShiftState Shift, Integer X, Integer Y) {
    MouseMove(Shift, X + AButton->Left(), Y + AButton->Top());
  });
  AButton->SetOnMouseUp([this, AButton](TObject*, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    MouseUp(Button, Shift, X + AButton->Left(), Y + AButton->Top());
  });
  AButton->SetOnDragOver(
      [this, AButton](TObject*, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
        DragOver(Source, X + AButton->Left(), Y + AButton->Top(), State, Accept);
      });
  AButton->SetOnDragDrop([this, AButton](TObject*, TObject* Source, Integer X, Integer Y) {
    DragDrop(Source, X + AButton->Left(), Y + AButton->Top());
  });
}

// The count is settled first, because the refresh places the windows and the loops after it
// address them by item index. A button is enabled only if both the group and its item are.
void TcxCustomButtonGroup::UpdateButtons() {
  SetButtonCount(GroupProperties()->Items()->Count());
  RefreshAtCursor(false);
  for (Integer i = 0; i < ButtonCount() && i < GroupProperties()->Items()->Count(); ++i)
    FButtons[static_cast<size_t>(i)]->SetEnabled(Enabled() && GroupProperties()->Items()->Items(i)->Enabled());
  UpdateButtonStyles();
  for (TWinControl* b : FButtons) b->SetCursor(Cursor());
}

// The font comes from the base style, but its colour and the background colour come from the style
// of the current state, so the colours follow the state while the lettering does not change size.
void TcxCustomButtonGroup::UpdateButtonStyles() {
  TcxCustomEditStyle* current = CurrentEditStyle();
  if (!current) return;
  for (TWinControl* b : FButtons) {
    b->SetColor(current->Color());
    b->Font()->Assign(Style()->ActualFont());
    b->Font()->SetColor(current->ActualFont()->Color());
  }
}

// Copies the calculated bounds to the windows. Both counts limit the loop, since windows and view
// info can differ for a moment while items are being added or removed.
void TcxCustomButtonGroup::PlaceButtons() {
  TcxButtonGroupViewInfo* v = GroupViewInfo();
  if (!v) return;
  for (Integer i = 0; i < ButtonCount() && i < v->ButtonCount(); ++i) {
    const TRect r = v->Button(i)->Bounds;
    FButtons[static_cast<size_t>(i)]->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
}

Integer TcxCustomButtonGroup::ButtonAtPoint(const TPoint& P) {
  TcxButtonGroupViewInfo* v = GroupViewInfo();
  if (!v) return -1;
  for (Integer i = 0; i < v->ButtonCount(); ++i)
    if (IsPointInRect(v->Button(i)->Bounds, P)) return i;
  return -1;
}

// Returns -1 when no button has the focus, or when the focused window has no item to go with it.
Integer TcxCustomButtonGroup::FocusedButtonIndex() {
  const Integer n = std::min(ButtonCount(), GroupProperties()->Items()->Count());
  for (Integer i = 0; i < n; ++i)
    if (FButtons[static_cast<size_t>(i)]->Focused()) return i;
  return -1;
}

// While the control is being loaded the buttons are left alone; ReadState brings them up to date
// once at the end.
void TcxCustomButtonGroup::PropertiesChanged(TObject* Sender) {
  if (!ComponentState().Contains(csReading)) UpdateButtons();
  TcxCustomGroupBox::PropertiesChanged(Sender);
}

void TcxCustomButtonGroup::ContainerStyleChanged(TObject* Sender) {
  TcxCustomGroupBox::ContainerStyleChanged(Sender);
  if (FConstructed) UpdateButtons();
}

// Every recalculation may give the buttons new bounds, so the windows are moved right after it.
bool TcxCustomButtonGroup::RecalculateAndRedraw(const TPoint& P, Integer AButton, TShiftState AShift,
                                                bool AIsMouseEvent) {
  const bool result = TcxCustomGroupBox::RecalculateAndRedraw(P, AButton, AShift, AIsMouseEvent);
  PlaceButtons();
  return result;
}

bool TcxCustomButtonGroup::IsOwnPaintDC(HDC DC) {
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (DC && ButtonCanvasHandle(i) == DC) return true;
  return false;
}

// The group counts as focused when one of its buttons is. Before construction is complete only the
// inherited answer is used.
bool TcxCustomButtonGroup::Focused() {
  if (TcxCustomGroupBox::Focused()) return true;
  if (!FConstructed) return false;
  for (TWinControl* b : FButtons)
    if (b->Focused()) return true;
  return false;
}

// Inside another control the group takes its parent out of the tab order list. If the parent is
// not in the list, nothing changes.
void TcxCustomButtonGroup::GetTabOrderList(std::vector<TWinControl*>& List) {
  if (IsInplaceEditor() && Visible() && Parent()) List.erase(std::remove(List.begin(), List.end(), Parent()), List.end());
}

// Arrow keys move the focus through cells filled column by column: left and right step by a whole
// column of r items, up and down by one without leaving the column. A focused button guarantees at
// least one item, so r is not zero when it divides.
void TcxCustomButtonGroup::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const Integer f = FocusedButtonIndex();
  if (f < 0) return;
  TcxCustomButtonGroupProperties* p = GroupProperties();
  const Integer n = p->Items()->Count(), r = p->RowsNeeded();
  TcxButtonGroupViewInfo* v = GroupViewInfo();
  const Integer col = f / r, row = f % r;
  (void)v;
  // Counts the buttons in the current column, as the last one may be short. With 5 items and 2
  // rows, the button at index 4 starts a column of 1, so Down has nowhere to go.
  const Integer k = f - row + r - 1 >= n ? n - (f - row) : r;
  Integer to = -1;
  switch (Key) {
    case VK_LEFT: if (col > 0) to = f - r; break;
    case VK_UP: if (row > 0) to = f - 1; break;
    case VK_RIGHT: if (f + r < ButtonCount()) to = f + r; break;
    case VK_DOWN: if (row < k - 1) to = f + 1; break;
    default: break;
  }
  if (to >= 0) {
    FButtons[static_cast<size_t>(to)]->SetFocus();
    // A used arrow key is cleared, so the inherited handling does not act on it again.
    Key = 0;
  }
  TcxCustomGroupBox::DoEditKeyDown(Key, Shift);
}

void TcxCustomButtonGroup::ReadState(TReader& Reader) {
  TcxCustomGroupBox::ReadState(Reader);
  UpdateButtons();
  SynchronizeDisplayValue();
}

// The buttons are brought up to date after the group's own handle exists, and the displayed value
// is then applied to them.
void TcxCustomButtonGroup::CreateHandle() {
  TcxCustomGroupBox::CreateHandle();
  UpdateButtons();
  SynchronizeDisplayValue();
}

bool TcxCustomButtonGroup::ActivateByMouse(TShiftState Shift, Integer X, Integer Y, TcxCustomEditData*& AEditData) {
  Activate(AEditData);
  ActivateButtonByMouse(Shift, X, Y);
  return true;
}

// Passes the mouse action that activated the group on to the button beneath it. The point arrives
// in the parent's coordinates and is converted by way of the screen. A group without button
// windows has a count of 0 and returns here.
void TcxCustomButtonGroup::ActivateButtonByMouse(TShiftState Shift, Integer X, Integer Y) {
  TPoint p{X, Y};
  if (Parent()) p = ScreenToClient(Parent()->ClientToScreen(p));
  const Integer i = ButtonAtPoint(p);
  if (i < 0 || i >= ButtonCount()) return;
  const TRect r = GroupViewInfo()->Button(i)->Bounds;
  // The message aims at the centre of the button, not at the original point: a button of 85 by 26
  // gets (42, 13).
  const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
  const WPARAM keys = static_cast<WPARAM>(ShiftStateToMKFlags(Shift) & 0xFFFF);
  SendMessage(FButtons[static_cast<size_t>(i)]->Handle(), Shift.Contains(ssLeft) ? WM_LBUTTONDOWN : WM_LBUTTONUP, keys, at);
}

void TcxCustomButtonGroup::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_CURSORCHANGED:
      // UpdateButtons hands the group's cursor to every button window, so the message needs no
      // further handling.
      UpdateButtons();
      return;
    case CM_ENABLEDCHANGED:
      // The inherited handling comes first so that the buttons are updated from the state it
      // leaves behind.
      TcxCustomGroupBox::Dispatch(Message);
      UpdateButtons();
      return;
    case WM_WINDOWPOSCHANGED:
      TcxCustomGroupBox::Dispatch(Message);
      // When the background depends on the parent, moving the window changes what shows behind it,
      // so the group and all its children are repainted.
      if (!IsBeingDestroyed() && DependsOnParentBackground() && HandleAllocated())
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
      return;
    default: TcxCustomGroupBox::Dispatch(Message);
  }
}

TClass TcxCustomGroupBoxProperties::EditClass() { return TcxCustomGroupBox::StaticClass(); }

TClass TcxCustomButtonGroupProperties::EditClass() { return TcxCustomButtonGroup::StaticClass(); }
