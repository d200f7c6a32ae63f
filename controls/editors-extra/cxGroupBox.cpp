#include "cxGroupBox.h"

#include "Menus.h"
#include "cxEditUtils.h"

#include <algorithm>

namespace {

bool IsTop(TcxCaptionAlignment A) { return A <= alTopRight; }
bool IsBottom(TcxCaptionAlignment A) { return A >= alBottomLeft && A <= alBottomRight; }
bool IsLeft(TcxCaptionAlignment A) { return A >= alLeftTop && A <= alLeftBottom; }
bool IsRight(TcxCaptionAlignment A) { return A >= alRightTop && A <= alRightBottom; }
bool IsVertical(TcxCaptionAlignment A) { return IsLeft(A) || IsRight(A); }
bool CentresAcross(TcxCaptionAlignment A) { return A == alTopCenter || A == alBottomCenter || A == alCenterCenter; }
bool PointsRight(TcxCaptionAlignment A) { return A == alTopRight || A == alBottomRight || IsRight(A); }
bool PointsDown(TcxCaptionAlignment A) {
  return IsBottom(A) || A == alLeftBottom || A == alRightBottom;
}
bool CentresDown(TcxCaptionAlignment A) { return A == alLeftCenter || A == alRightCenter || A == alCenterCenter; }

// The height of a line in the heading font, which places the frame line through the heading.
Integer HeadingLineHeight(TFont* F) { return MeasureTextInFont(F, "Qq").cy; }

}  // namespace

TcxGroupBoxCaptionPosition CaptionPositionOf(TcxCaptionAlignment A) {
  if (IsTop(A)) return cxgpTop;
  if (IsBottom(A)) return cxgpBottom;
  if (IsLeft(A)) return cxgpLeft;
  if (IsRight(A)) return cxgpRight;
  return cxgpCenter;
}

TRect GroupBoxHeadingRect(TcxCaptionAlignment A, TSize Text, Integer W, Integer H, Integer s) {
  const Integer w = Text.cx, h = Text.cy;
  if (w <= 0) return TRect{0, 0, 0, 0};
  switch (A) {
    case alLeftTop: return TRect{0, 8, h, 8 + w + 1};
    case alLeftCenter: {
      const Integer b = H - s - (H - s - w) / 2;
      return TRect{0, b - w - 1, h, b};
    }
    case alLeftBottom: {
      const Integer b = H - s - 8;
      return TRect{0, b - w - 1, h, b};
    }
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

void TcxPanelStyle::Changed() {
  if (FOwner) FOwner->PanelStyleChanged();
}

void TcxPanelStyle::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  Changed();
}

void TcxPanelStyle::SetCaptionIndent(Integer Value) {
  Value = std::max<Integer>(2, Value);
  if (FCaptionIndent == Value) return;
  FCaptionIndent = Value;
  if (FActive) Changed();
}

void TcxPanelStyle::SetOfficeBackgroundKind(TcxPanelOffice11BackgroundKind Value) {
  if (FOfficeBackgroundKind == Value) return;
  FOfficeBackgroundKind = Value;
  if (FActive && FOwner && FOwner->Style()->LookAndFeel()->Kind() == lfOffice11) Changed();
}

void TcxPanelStyle::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  if (FActive) Changed();
}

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

bool TcxGroupBoxViewData::FramesHeading() const {
  TcxCustomGroupBox* box = Box();
  return box && !IsInplace && box->Alignment() != alCenterCenter && !box->PanelStyle()->Active();
}

TColor TcxGroupBoxViewData::EffectiveBorderColor() {
  const TcxEditBorderStyle s = Style->BorderStyle();
  if (s != ebsUltraFlat && s != ebsOffice11) return Style->BorderColor();
  return Enabled ? HighlightBorderColor(s == ebsOffice11) : clBtnShadow;
}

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
  }
  if (FramesHeading()) {
    const Integer side = HeadingLineHeight(box->HeadingFont()) + r.top + 3;
    const TcxCaptionAlignment a = box->Alignment();
    if (IsTop(a)) r.top = side;
    else if (IsBottom(a)) r.bottom = side;
    else if (IsLeft(a)) r.left = side;
    else r.right = side;
  }
  return r;
}

bool TcxGroupBoxViewData::HasShadow() {
  TcxCustomGroupBox* box = Box();
  return (!box || box->HasShadow()) && TcxCustomEditViewData::HasShadow();
}

void TcxGroupBoxViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                    TcxMouseButtonCode AButton, TShiftState AShift,
                                    TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  auto* V = static_cast<TcxGroupBoxViewInfo*>(AViewInfo);
  V->Designing = IsDesigning;
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  TcxCustomGroupBox* box = Box();
  if (IsInplace || !box) return;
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

void TcxGroupBoxViewData::CalculatePanelHeading(TcxCanvas* ACanvas, TcxGroupBoxViewInfo* V) {
  TcxCustomGroupBox* box = Box();
  const TcxCaptionAlignment a = box->Alignment();
  TRect C = V->Bounds;
  if (V->Shadow) {
    C.right -= 3;
    C.bottom -= 3;
  }
  const Integer b = ContainerBorderWidth(V->BorderStyle), n = box->PanelStyle()->CaptionIndent();
  const bool left = a == alTopLeft || a == alBottomLeft || IsLeft(a);
  const bool top = a <= alTopRight || a == alLeftTop || a == alRightTop;
  C = TRect{C.left + b + (left ? n : 0), C.top + b + (top ? n : 0), C.right - b - (PointsRight(a) ? n : 0),
            C.bottom - b - (PointsDown(a) ? n : 0)};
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
  V->HeadingTextRect = TRect{x, y, x + w, y + h};
  V->HeadingRect = TRect{std::max(x, C.left), std::max(y, C.top), std::min(x + w, C.right), std::min(y + h, C.bottom)};
}

void TcxGroupBoxViewData::CalculateSkinnedHeading(TcxGroupBoxViewInfo* V, TcxCustomLookAndFeelPainterClass Skin) {
  TcxCustomGroupBox* box = Box();
  const TcxCaptionAlignment a = box->Alignment();
  TRect band{0, 0, 0, 0};
  Skin->GroupBoxFrameSizes(true, CaptionPositionOf(a), band);
  TSize t = box->HeadingText().empty() ? TSize{0, 0} : MeasureTextInFont(box->HeadingFont(), box->HeadingText());
  t.cy = std::max(t.cy, HeadingLineHeight(box->HeadingFont()));
  TRect R = V->Bounds;
  V->BorderRect = R;
  if (IsTop(a)) {
    R.bottom = R.top + t.cy + band.top + band.bottom;
  } else if (IsBottom(a)) {
    R.top = R.bottom - t.cy - band.top - band.bottom;
  } else if (IsLeft(a)) {
    R.right = R.left + t.cy + band.left + band.right;
  } else if (IsRight(a)) {
    R.left = R.right - t.cy - band.left - band.right;
  } else {
    R.left += (R.right - R.left - t.cx) / 2;
    R.top += (R.bottom - R.top - t.cy) / 2;
    R.right = R.left + t.cx;
    R.bottom = R.top + t.cy;
  }
  V->HeadingRect = box->HeadingText().empty() ? TRect{0, 0, 0, 0} : R;
  // the text lies inside the caption element's content margins
  TRect T{R.left + band.left, R.top + band.top, R.right - band.right, R.bottom - band.bottom};
  const Integer w = t.cx;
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

void TcxGroupBoxViewInfo::Translate(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::Translate(DX, DY);
  HeadingRect = Moved(HeadingRect, DX, DY);
  HeadingTextRect = Moved(HeadingTextRect, DX, DY);
}

void TcxGroupBoxViewInfo::DrawContent(TcxCanvas* ACanvas) {
  TcxCustomGroupBox* box = Box();
  if (IsInplace || !box) {
    if (!CustomDrawBackground(ACanvas)) ACanvas->FillRectWithColor(Bounds, BackgroundColor());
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

void TcxGroupBoxViewInfo::DrawBackground(TcxCanvas* ACanvas) {
  TcxCustomGroupBox* box = Box();
  if (SkinPainter) {
    if (box->PanelStyle()->Active()) {
      SkinPainter->PaintPanelBody(ACanvas, Bounds, BorderStyle != cbsNone);
    } else {
      if (!Transparent) ACanvas->FillRectWithColor(Bounds, BackgroundColor());
      // the skin's frame leaves its body clipped out; the heading is drawn over the body
      ACanvas->PushClipRegion();
      SkinPainter->PaintGroupBoxFrame(ACanvas, BorderRect, CaptionPositionOf(box->Alignment()));
      ACanvas->PopClipRegion();
    }
    return;
  }
  if (Shadow) {
    const Integer w = ContainerBorderWidth(BorderStyle);
    TRect frame = BorderRect;
    AddToRectSides(frame, -w, -w, w, w);
    PaintContainerShadow(ACanvas, frame);
  }
  if (!Transparent) {
    TRect r = Bounds;
    if (Shadow) {
      r.right -= 3;
      r.bottom -= 3;
    }
    ACanvas->FillRectWithColor(r, BackgroundColor());
  }
}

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
    case cbsFlat: {
      ACanvas->PaintBordersSolid(f, clBtnShadow, 1, Edges, TcxFillExclusion::Exclude);
      TRect in = f;
      AddToRectSides(in, 1, 1, -1, -1);
      ACanvas->PaintBordersSolid(in, clBtnHighlight, 1, Edges, TcxFillExclusion::Exclude);
      break;
    }
    case cbs3D:
      if (box->Ctl3D()) {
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

VC_IMPLEMENT_CLASS(TcxCustomGroupBox) {}

TcxCustomGroupBox::~TcxCustomGroupBox() = default;

void TcxCustomGroupBox::AfterConstruction() {
  TcxCustomEdit::AfterConstruction();
  FControlStyle.Include(csAcceptsControls);
  FControlStyle.Include(csCaptureMouse);
  FControlStyle.Include(csClickEvents);
  SetBounds(Left(), Top(), 185, 105);
  FHeadingFont = std::make_unique<TFont>();
  AdjustHeadingFont();
  SetTabStop(false);
  SetParentColor(true);
  FPanelStyle.reset(CreatePanelStyle());
}

void TcxCustomGroupBox::SetAlignment(TcxCaptionAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  PanelStyleChanged();
}

void TcxCustomGroupBox::PanelStyleChanged() {
  AdjustHeadingFont();
  UpdateHeadingText();
  RefreshAtCursor(false);
  Realign();
}

bool TcxCustomGroupBox::IsVerticalCaption() const {
  return IsVertical(FAlignment) && !(FPanelStyle && FPanelStyle->Active());
}

void TcxCustomGroupBox::UpdateHeadingText() {
  const String text = IsVerticalCaption() ? StripHotkey(Caption()) : Caption();
  if (!SameText(text, FHeadingText)) FHeadingText = text;
}

void TcxCustomGroupBox::AdjustHeadingFont() {
  if (!FHeadingFont || IsInplaceEditor()) return;
  TcxContainerStyle* s = ViewInfo() ? CurrentStyle() : Style();
  FHeadingFont->Assign(s->ActualFont());
  if (!IsVerticalCaption()) {
    if (FHeadingFont->Orientation() != 0) FHeadingFont->SetOrientation(0);
    return;
  }
  const Integer angle = IsLeft(FAlignment) ? 900 : 2700;
  if (FHeadingFont->Orientation() != angle) FHeadingFont->SetOrientation(angle);
}

UINT TcxCustomGroupBox::HeadingDrawTextFlags() const {
  if (!FPanelStyle->Active()) return DT_SINGLELINE;
  UINT f = FPanelStyle->WordWrap() ? DT_WORDBREAK : DT_SINGLELINE;
  if (CentresAcross(FAlignment)) f |= DT_CENTER;
  else if (PointsRight(FAlignment)) f |= DT_RIGHT;
  if (PointsDown(FAlignment)) f |= DT_BOTTOM;
  else if (CentresDown(FAlignment)) f |= DT_VCENTER;
  return f;
}

TColor TcxCustomGroupBox::HeadingColor() {
  TcxCustomEditViewInfo* v = ViewInfo();
  if (v && v->SkinPainter) {
    const TColor c = v->SkinPainter->GroupBoxCaptionColor(CaptionPositionOf(FAlignment));
    if (c != clDefault) return c;
  }
  const TColor c = v ? v->TextColor : clDefault;
  return c == clDefault ? clBtnText : c;
}

TcxContainerStyle* TcxCustomGroupBox::SelectStateStyle() {
  return (ViewInfo() && (ViewInfo()->ContainerState & csDisabled)) ? StyleDisabled() : Style();
}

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
}

void TcxCustomGroupBox::DoTextChanged() {
  TcxCustomEdit::DoTextChanged();
  UpdateHeadingText();
  RefreshAtCursor(false);
}

void TcxCustomGroupBox::Paint() {
  bool done = false;
  if (CustomPaintHandler.Assigned()) CustomPaintHandler(this, done);
  if (!done) TcxCustomEdit::Paint();
}

void TcxCustomGroupBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<Word>(Message.WParam), Caption()) && CanFocus()) {
    FSelectingFirstChild = true;
    SelectFirst();
    FSelectingFirstChild = false;
    Message.Result = 1;
    return;
  }
  TcxCustomEdit::Dispatch(Message);
  if (Message.Msg == CM_FONTCHANGED) Realign();
}
