#include "StdCtrls.h"

#include "Menus.h"

VC_IMPLEMENT_CLASS(TCustomLabel) {
  c.Property("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment).Default(taLeftJustify);
  c.Property("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout).Default(tlTop);
  c.Property("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(false);
  c.Property("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent);
  c.Property("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar).Default(true);
  c.Property("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
}

VC_IMPLEMENT_CLASS(TLabel) {}

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = FControlStyle + TControlStyle{csOpaque, csReplicatable};
  FWidth = 65;
  FHeight = 17;
  FAutoSize = true;
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (Transparent() == Value) return;
  Invalidate();
  if (Value)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomLabel::SetAutoSize(bool Value) {
  TGraphicControl::SetAutoSize(Value);
  AdjustBounds();
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::DoDrawText(TRect& Rect, Integer Flags) {
  String text = GetLabelText();
  if ((Flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == "&"))) text += " ";
  if (!FShowAccelChar) Flags |= DT_NOPREFIX;
  Flags = DrawTextBiDiModeFlags(Flags);
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  HDC dc = c->Handle();
  SetBkMode(dc, TRANSPARENT);
  if (!Enabled()) {
    OffsetRect(&Rect, 1, 1);
    c->Font()->SetColor(clBtnHighlight);
    SetTextColor(dc, ColorToRGB(clBtnHighlight));
    ::DrawText(dc, text.c_str(), -1, &Rect, Flags);
    OffsetRect(&Rect, -1, -1);
    c->Font()->SetColor(clBtnShadow);
    c->Handle();
    SetTextColor(dc, ColorToRGB(clBtnShadow));
    ::DrawText(dc, text.c_str(), -1, &Rect, Flags);
  } else {
    SetTextColor(dc, ColorToRGB(Font()->Color()));
    ::DrawText(dc, text.c_str(), -1, &Rect, Flags);
  }
}

void TCustomLabel::Paint() {
  static const Integer kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (!Transparent()) {
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  }
  c->Brush()->SetStyle(bsClear);
  Integer flags = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | kAlign[FAlignment];
  if (FLayout != tlTop) {
    TRect calc = r;
    DoDrawText(calc, flags | DT_CALCRECT);
    Integer h = calc.bottom - calc.top;
    if (FLayout == tlBottom)
      OffsetRect(&r, 0, (r.bottom - r.top) - h);
    else
      OffsetRect(&r, 0, ((r.bottom - r.top) - h) / 2);
  }
  DoDrawText(r, flags);
}

void TCustomLabel::AdjustBounds() {
  if (ComponentState().Contains(csLoading) || !FAutoSize) return;
  TBitmap measure(1, 1);
  TRect r = ClientRect();
  String text = GetLabelText();
  if (text.empty()) text = " ";
  HDC dc = measure.Canvas()->Handle();
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  Integer flags = DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0) | (FShowAccelChar ? 0 : DT_NOPREFIX);
  ::DrawText(dc, text.c_str(), -1, &r, flags);
  SelectObject(dc, old);
  Integer x = FLeft;
  Integer w = r.right;
  // Right-aligned labels grow to the left.
  if (FAlignment == taRightJustify) x += FWidth - w;
  SetBounds(x, FTop, w, r.bottom);
}

void TCustomLabel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      Invalidate();
      AdjustBounds();
      return;
    case CM_DIALOGCHAR:
      // Alt+letter of the caption focuses the linked control.
      if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(static_cast<Word>(Message.WParam), Caption()) &&
          FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        Message.Result = 1;
      }
      return;
    default: TGraphicControl::Dispatch(Message);
  }
}
