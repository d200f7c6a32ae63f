/*
 * Paints the value part of text rows and toolbar rows, and turns mouse and key input on a toolbar
 * into button changes. Both painters let the base class draw the background and preview first and
 * then add their text or buttons. ButtonRect and ButtonAt describe the same strip in opposite
 * directions, so a change to the layout has to be made in both. The mouse handlers keep HotButton
 * and PressedButton, which the painting code reads; they draw nothing themselves but ask for a
 * repaint through the row.
 */
#include "NxPropertyItemDisplay.h"

#include "NxInspector.h"
#include "NxPropertyItemClasses.h"
#include "NxSharedDraw.h"
#include "NxThemesSupport.h"
#include "SysUtils.h"

#include <algorithm>

TRect TNxTextItemDisplay::ValueTextRect() {
  TRect r = Rect;
  // The preview frame ends 21 pixels in, so 30 clears it with a gap; without a preview 3 pixels of
  // margin are enough.
  r.left += FItem->ShowPreview() && FItem->CanShowPreview() ? 30 : 3;
  return r;
}

void TNxTextItemDisplay::PaintValue() {
  TNxItemDisplay::PaintValue();
  PaintValueText();
}

void TNxTextItemDisplay::PaintValueText() {
  Canvas->Font()->Assign(FItem->ValueFont());
  String value = FItem->ReadValue();
  bool rtl = BiDiMode != bdLeftToRight;
  // An empty value shows the placeholder in gray and returns here, so the placeholder is neither
  // bolded nor masked.
  if (value.empty()) {
    Canvas->Font()->SetColor(clGrayText);
    TGraphicsProvider::DrawTextRect(Canvas, ValueTextRect(), rtl, FItem->EmptyValue(), taLeftJustify);
    return;
  }
  // Compared without regard to case, so "True" against a default of "true" is not bold. It must
  // come before the masking below, which replaces the value.
  if (FItem->Options().Contains(itoBoldNonDefault) && LowerCase(value) != LowerCase(FItem->DefaultValue()))
    Canvas->Font()->SetStyle(Canvas->Font()->Style() + TFontStyles{fsBold});
  if (!FItem->Enabled()) Canvas->Font()->SetColor(clGrayText);
  // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are skipped,
  // so a two-byte letter gives one mask character.
  if (auto* t = dynamic_cast<TNxTextItem*>(FItem); t && t->PasswordChar())
    value = String(std::count_if(value.begin(), value.end(), [](char c) { return (c & 0xC0) != 0x80; }),
                   t->PasswordChar());
  TGraphicsProvider::DrawTextRect(Canvas, ValueTextRect(), rtl, value, taLeftJustify);
}

// ---------------------------------------------------------------------------------------------

TNxToolbarItem* TNxToolbarItemDisplay::Toolbar() const { return static_cast<TNxToolbarItem*>(FItem); }

// With three buttons of 17 in a column from 0 to 100, button 0 starts at 0 when left-justified and
// at 100 + 17 * (0 - 3) = 49 when right-justified, which lets the last button end exactly at 100.
TRect TNxToolbarItemDisplay::ButtonRect(Integer Index) const {
  Integer w = Toolbar()->ButtonWidth(), n = Toolbar()->ButtonCount();
  Integer left = Toolbar()->Alignment() == baLeftJustify ? Rect.left + Index * w : Rect.right + w * (Index - n);
  return TRect{left, Rect.top, left + w, Rect.bottom};
}

Integer TNxToolbarItemDisplay::ButtonAt(Integer X) const {
  Integer w = Toolbar()->ButtonWidth(), n = Toolbar()->ButtonCount();
  // Keeps the divisions below from dividing by zero.
  if (w <= 0) return -1;
  Integer b;
  if (Toolbar()->Alignment() == baLeftJustify) {
    b = X / w;
  } else {
    Integer d = (Rect.right - Rect.left) - n * w;
    // Has to come before the division, which rounds toward zero: 5 pixels before the strip, -5 /
    // 17 would give button 0.
    if (X < d) return -1;
    b = (X - d) / w;
  }
  // X may lie beyond the last button, where the quotient is no valid index.
  return b >= 0 && b < n ? b : -1;
}

void TNxToolbarItemDisplay::PaintBackground() {
  if (!Toolbar()->DrawBackground()) {
    TNxItemDisplay::PaintBackground();
    return;
  }
  switch (Style) {
    case psDefault:
      if (ThemesAvailable())
        DrawThemed(nullptr, Canvas->Handle(), Rect, "rebar", 0, 1);
      else {
        Canvas->Brush()->SetColor(clBtnFace);
        Canvas->FillRect(Rect);
      }
      break;
    case psOffice2003: TGraphicsProvider::VerticalGradient(Canvas, Rect, OfficeColor(10), OfficeColor(11)); break;
    case psWhidbey: break;
  }
}

void TNxToolbarItemDisplay::PaintValue() {
  TNxItemDisplay::PaintValue();
  PaintValueText();
}

void TNxToolbarItemDisplay::PaintValueText() {
  TNxToolbarItem* t = Toolbar();
  for (Integer i = 0; i < t->ButtonCount(); ++i) {
    auto* b = t->Buttons()->Buttons(i);
    TRect r = ButtonRect(i);
    if (b->Divider()) {
      Canvas->Pen()->SetColor(clGrayText);
      Integer x = (r.left + r.right) / 2;
      Canvas->MoveTo(x, r.top + 2);
      Canvas->LineTo(x, r.bottom - 2);
    } else {
      PaintButton(r, b->Checked(), i == HotButton, i == PressedButton, i);
    }
  }
  if (!t->ShowText()) return;
  // The text takes what the strip leaves, with a gap of 2. For a strip 51 wide in a column from 0
  // to 100 that is 53 to 100 when left-justified and 2 to 49 when right-justified.
  Integer nw = t->ButtonCount() * t->ButtonWidth();
  TRect r = t->Alignment() == baLeftJustify ? TRect{Rect.left + nw + 2, Rect.top, Rect.right, Rect.bottom}
                                            : TRect{Rect.left + 2, Rect.top, Rect.right - nw, Rect.bottom};
  Canvas->Font()->Assign(FItem->ValueFont());
  TGraphicsProvider::DrawTextRect(Canvas, r, false, t->GetAsString(), taLeftJustify);
}

void TNxToolbarItemDisplay::PaintButton(const TRect& R, bool Checked, bool Hot, bool Pressed, Integer Index) {
  // A press lights a button only while the pointer is on it; a press dragged off leaves it
  // as its checked state draws it.
  bool all = Hot && (Checked || Pressed);
  // Shadow on the top left looks sunken, highlight there looks raised; callers choose by the order
  // of the colors. LineTo leaves out its end point, so the last line runs to R.left - 1 to include
  // the corner.
  auto frame3d = [&](TColor topLeft, TColor bottomRight) {
    Canvas->Pen()->SetColor(topLeft);
    Canvas->MoveTo(R.left, R.bottom - 1);
    Canvas->LineTo(R.left, R.top);
    Canvas->LineTo(R.right - 1, R.top);
    Canvas->Pen()->SetColor(bottomRight);
    Canvas->LineTo(R.right - 1, R.bottom - 1);
    Canvas->LineTo(R.left - 1, R.bottom - 1);
  };
  // A button neither checked nor hot gets no face, only its glyph over the row's background.
  if (Checked || Hot) {
    Canvas->Brush()->SetStyle(bsSolid);
    switch (Style) {
      case psDefault:
        if (Themed) {
          DrawThemed(nullptr, Canvas->Handle(), R, "toolbar", 1, Pressed ? 3 : Checked && Hot ? 6 : Checked ? 5 : 2);
        } else if (all) {
          Canvas->Brush()->SetColor(clBtnFace);
          Canvas->FillRect(R);
          frame3d(clBtnShadow, clBtnHighlight);
        } else if (Hot) {
          Canvas->Brush()->SetColor(clBtnFace);
          Canvas->FillRect(R);
          frame3d(clBtnHighlight, clBtnShadow);
        } else {
          Canvas->Brush()->SetColor(cl3DLight);
          Canvas->FillRect(R);
          frame3d(clBtnShadow, clBtnHighlight);
        }
        break;
      case psOffice2003: {
        // Each state uses two neighboring colors for its gradient: checked without the pointer
        // takes 4 and 5, hot alone 6 and 7, both together 8 and 9.
        int from = all ? 8 : Hot ? 6 : 4;
        TGraphicsProvider::VerticalGradient(Canvas, R, OfficeColor(from), OfficeColor(from + 1));
        Canvas->Brush()->SetColor(OfficeColor(3));
        Canvas->FrameRect(R);
        break;
      }
      case psWhidbey: {
        int w = all ? 160 : Hot ? 80 : 35;
        Canvas->Pen()->SetColor(clHighlight);
        Canvas->Brush()->SetColor(BlendByWeight(clHighlight, clWindow, w));
        Canvas->Rectangle(R);
        break;
      }
    }
  }
  TBitmap* g = Toolbar()->Buttons()->Buttons(Index)->Glyph();
  if (g->Empty()) return;
  Integer h = Rect.bottom - Rect.top;
  // Centers the glyph in its slot by halving each size on its own: a 16-pixel glyph in a 17-pixel
  // slot is offset by 8 - 8 = 0.
  Integer x = R.left + Toolbar()->ButtonWidth() / 2 - g->Width() / 2, y = Rect.top + h / 2 - g->Height() / 2;
  // a 32-bit glyph without alpha is keyed by its corner like any other
  if (HasAlphaChannel(g)) {
    TDrawProvider::DrawGraphic(Canvas, x, y, g);
  } else {
    // The bottom left pixel gives the color that is left out. The setting is made on the button's
    // own bitmap.
    g->SetTransparentColor(g->Canvas()->Pixels(0, g->Height() - 1));
    g->SetTransparent(true);
    Canvas->Draw(x, y, g);
  }
}

void TNxToolbarItemDisplay::InvalidateButton(Integer Index) {
  // -1 stands for no button, so the handlers can pass an old or new index without testing it.
  if (Index >= 0) Toolbar()->InvalidateButton(Index);
}

// The button a click at X is for: none over a divider, which is only a line between buttons.
Integer TNxToolbarItemDisplay::ClickableButtonAt(Integer X) const {
  Integer b = ButtonAt(X);
  return b >= 0 && Toolbar()->Buttons()->Buttons(b)->Divider() ? -1 : b;
}

void TNxToolbarItemDisplay::MouseDown(TMouseButton, TShiftState, Integer X, Integer) {
  PressedButton = ClickableButtonAt(X);
  InvalidateButton(PressedButton);
}

void TNxToolbarItemDisplay::MouseMove(TShiftState, Integer X, Integer) {
  Integer b = ButtonAt(X);
  // Movement inside one button needs no repaint. Past this test both the old and the new button
  // are repainted, after HotButton has changed, so each is drawn in its new state.
  if (b == HotButton) return;
  Integer old = HotButton;
  HotButton = b;
  InvalidateButton(b);
  InvalidateButton(old);
}

void TNxToolbarItemDisplay::MouseLeave() {
  Integer old = HotButton;
  HotButton = -1;
  InvalidateButton(old);
}

void TNxToolbarItemDisplay::MouseUp(TMouseButton, TShiftState, Integer X, Integer) {
  Integer old = PressedButton;
  // Cleared before the click is carried out, so a repaint that the click causes already sees the
  // button released.
  PressedButton = -1;
  InvalidateButton(old);
  Integer b = ClickableButtonAt(X);
  if (b < 0) return;
  auto* button = Toolbar()->Buttons()->Buttons(b);
  if (button->AutoCheck())
    Toolbar()->SetButtonChecked(b, !button->Checked());
  else
    Toolbar()->ButtonClick(b);
}

void TNxToolbarItemDisplay::KeyDown(Word& Key, TShiftState) {
  if (Key < 49 || Key > 59) return;
  TNxToolbarItem* t = Toolbar();
  // Dividers are left out of the key count. In a strip of button, divider, button this holds 0 and
  // 2, so key 2 (code 50, n = 1) picks index 2.
  std::vector<Integer> usable;
  for (Integer i = 0; i < t->ButtonCount(); ++i)
    if (!t->Buttons()->Buttons(i)->Divider()) usable.push_back(i);
  if (usable.empty()) return;  // a strip without buttons takes no keys
  size_t n = Key - 49;
  Integer index = n < usable.size() ? usable[n] : 0;
  auto* b = t->Buttons()->Buttons(index);
  if (b->AutoCheck()) b->SetChecked(!b->Checked());
}
