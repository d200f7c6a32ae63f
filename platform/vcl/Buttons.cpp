/*
 * Paints button faces and implements a push button that shows a picture beside its caption.
 * CreateParams makes the window owner-drawn, so Windows asks for each repaint and Dispatch hands
 * CN_DRAWITEM to DrawItem, which draws face, glyph, caption and focus mark in that order. Property
 * changes only store the value and invalidate; layout is worked out anew on each paint.
 * FDefaultFrame remembers the default-button state, which an owner-drawn window style cannot hold.
 */
#include "Buttons.h"

#include "ExtCtrls.h"
#include "StdCtl.h"

#include <algorithm>

// Draws from the outside in, shrinking r after each ring, and returns the inner area left for the
// contents.
TRect DrawButtonFace(TCanvas* Canvas, const TRect& Client, Integer BevelWidth, TButtonStyle Style, bool IsRounded,
                     bool IsDown, bool IsFocused) {
  TRect r = Client;
  bool old = Style == bsWin31 || (Style == bsAutoDetect && !NewStyleControls());
  if (old || IsFocused) {
    Canvas->Pen()->SetColor(clWindowFrame);
    // With a clear brush Rectangle draws just the outline; the solid style is put back for the
    // calls that follow.
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Rectangle(r);
    Canvas->Brush()->SetStyle(bsSolid);
    if (old && IsRounded) {
      // the corners keep what was under them
      for (TPoint p : {TPoint{r.left, r.top}, TPoint{r.right - 1, r.top}, TPoint{r.left, r.bottom - 1},
                       TPoint{r.right - 1, r.bottom - 1}})
        Canvas->SetPixels(p.x, p.y, Canvas->Brush()->Color());
    }
    InflateRect(&r, -1, -1);
  }
  if (IsDown) {
    Frame3D(Canvas, r, clBtnShadow, clBtnShadow, 1);
    // Frame3D shrinks r by the width it draws. A BevelWidth of 3 gives one shadow ring here and
    // two rings in the face colour; a width of 1 leaves nothing for the second call.
    if (BevelWidth > 1) Frame3D(Canvas, r, clBtnFace, clBtnFace, BevelWidth - 1);
  } else if (old) {
    Frame3D(Canvas, r, clBtnHighlight, clBtnShadow, BevelWidth);
  } else {
    Frame3D(Canvas, r, clBtnHighlight, cl3DDkShadow, 1);
    if (BevelWidth > 1) Frame3D(Canvas, r, cl3DLight, clBtnShadow, BevelWidth - 1);
    else {
      // the inner shadow of a new-style face
      Canvas->Pen()->SetColor(clBtnShadow);
      // LineTo leaves out its end point, so ending at r.right still paints column r.right - 1.
      // Only the right and bottom edges are drawn, so r shrinks only there.
      Canvas->MoveTo(r.right - 1, r.top);
      Canvas->LineTo(r.right - 1, r.bottom);
      Canvas->MoveTo(r.left, r.bottom - 1);
      Canvas->LineTo(r.right, r.bottom - 1);
      r.right -= 1;
      r.bottom -= 1;
    }
  }
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->FillRect(r);
  return r;
}

// ---- push button with a picture ------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TBitBtn) {
  c.Property("Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph);
  c.Property("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout).Default(blGlyphLeft);
  c.Property("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing).Default(4);
}

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph(std::make_unique<TBitmap>()) {
  // Drawing into the glyph directly also repaints the button, without going through SetGlyph.
  FGlyph->SetOnChange([this](TObject*) { Invalidate(); });
}

// The callback captures this, so it is removed before the members are torn down.
TBitBtn::~TBitBtn() { FGlyph->SetOnChange(nullptr); }

// Copies the picture, so the caller keeps its own bitmap; null empties the glyph.
void TBitBtn::SetGlyph(TBitmap* Value) {
  if (Value)
    FGlyph->Assign(Value);
  else
    FGlyph->SetSize(0, 0);
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TBitBtn::SetSpacing(Integer Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TBitBtn::CreateParams(TCreateParams& Params) {
  TButton::CreateParams(Params);
  // The button type is a number within BS_TYPEMASK, not a set of flags, so the old type has to be
  // cleared before BS_OWNERDRAW is put in.
  Params.Style = (Params.Style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_OWNERDRAW;
  FDefaultFrame = Default();
}

// Changes only the flag and repaints. Writing a default-button style to the window would replace
// BS_OWNERDRAW, as both share the type bits.
void TBitBtn::SetButtonStyle(bool ADefault) {
  if (FDefaultFrame == ADefault) return;
  FDefaultFrame = ADefault;
  Invalidate();
}

void TBitBtn::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_DRAWITEM:
      DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam));
      Message.Result = 1;
      return;
    case WM_LBUTTONDBLCLK:
      // The owner-drawn window would only tell of a double click: the second click presses too.
      Message.Result = Perform(WM_LBUTTONDOWN, Message.WParam, Message.LParam);
      return;
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
      // The base handles the change first, and the repaint then shows the new state.
      TButton::Dispatch(Message);
      Invalidate();
      return;
    default: TButton::Dispatch(Message);
  }
}

namespace {

// The glyph's pixels that are not its transparent colour, painted in one colour.
void DrawGlyphShape(HDC DC, TBitmap* Glyph, Integer X, Integer Y, COLORREF Key, COLORREF Color) {
  // Tests pixel by pixel and fills one-pixel rectangles, so the cost grows with the glyph's area.
  // Key must already be reduced to 24 bits, as the pixels are.
  HDC src = Glyph->Canvas()->Handle();
  HBRUSH b = CreateSolidBrush(Color);
  for (Integer y = 0; y < Glyph->Height(); ++y)
    for (Integer x = 0; x < Glyph->Width(); ++x)
      if ((GetPixel(src, x, y) & 0xFFFFFF) != Key) {
        RECT r{X + x, Y + y, X + x + 1, Y + y + 1};
        FillRect(DC, &r, b);
      }
  DeleteObject(b);
}

}  // namespace

void TBitBtn::DrawItem(const DRAWITEMSTRUCT& Item) {
  bool down = Item.itemState & ODS_SELECTED;
  bool focused = Item.itemState & ODS_FOCUS;
  bool enabled = !(Item.itemState & ODS_DISABLED);
  TCanvas canvas;
  // The canvas only borrows the device context; the handle is taken away again at the end.
  canvas.SetHandle(Item.hDC);
  TRect client{Item.rcItem.left, Item.rcItem.top, Item.rcItem.right, Item.rcItem.bottom};
  DrawButtonFace(&canvas, client, 1, bsAutoDetect, false, down, focused || FDefaultFrame);
  // The contents sit inside the bevel whatever the frame; a press moves them down and right.
  TRect face = client;
  InflateRect(&face, -2, -2);
  if (down) OffsetRect(&face, 1, 1);

  // The glyph and the caption form one block, centred in the face.
  String text = Caption();
  // The old font is kept because it must be selected back before the device context is returned.
  HGDIOBJ oldFont = SelectObject(Item.hDC, Font()->Handle());
  SIZE textSize{0, 0};
  if (!text.empty()) {
    RECT m{0, 0, 0, 0};
    // DT_CALCRECT only measures: it fills in m and draws nothing.
    DrawText(Item.hDC, text.c_str(), -1, &m, DT_CALCRECT | DT_SINGLELINE);
    textSize = SIZE{m.right - m.left, m.bottom - m.top};
  }
  Integer gw = FGlyph->Empty() ? 0 : FGlyph->Width(), gh = FGlyph->Empty() ? 0 : FGlyph->Height();
  // The spacing counts only when there is both a glyph and a caption; otherwise the single part is
  // centred alone.
  Integer gap = gw > 0 && !text.empty() ? FSpacing : 0;
  bool across = FLayout == blGlyphLeft || FLayout == blGlyphRight;
  Integer blockW = across ? gw + gap + textSize.cx : std::max<Integer>(gw, textSize.cx);
  Integer blockH = across ? std::max<Integer>(gh, textSize.cy) : gh + gap + textSize.cy;
  // Take a 75 by 25 client, a 16 by 16 glyph, a 40 by 13 caption and spacing 4, glyph left. The
  // face runs from 2 to 73 and 2 to 23, the block is 60 by 16, so bx is 7 and by is 4. The glyph
  // lands at 7, 4 and the caption at 27, 5.
  Integer bx = (face.left + face.right - blockW) / 2, by = (face.top + face.bottom - blockH) / 2;
  POINT glyph{bx, by + (blockH - gh) / 2}, caption{bx + gw + gap, by + (blockH - textSize.cy) / 2};
  switch (FLayout) {
    case blGlyphLeft: break;
    case blGlyphRight:
      caption.x = bx;
      // With the numbers above the caption starts at 7 and the glyph at 7 + 40 + 4 = 51.
      glyph.x = bx + textSize.cx + gap;
      break;
    case blGlyphTop:
      glyph = POINT{bx + (blockW - gw) / 2, by};
      caption = POINT{bx + (blockW - textSize.cx) / 2, by + gh + gap};
      break;
    case blGlyphBottom:
      caption = POINT{bx + (blockW - textSize.cx) / 2, by};
      glyph = POINT{bx + (blockW - gw) / 2, by + textSize.cy + gap};
      break;
  }

  if (gw > 0) {
    COLORREF key = ColorToRGB(FGlyph->TransparentColor()) & 0xFFFFFF;
    if (enabled) {
      DrawTransparentBitmap(Item.hDC, TRect{glyph.x, glyph.y, glyph.x + gw, glyph.y + gh},
                            FGlyph->Canvas()->Handle(), TRect{0, 0, gw, gh}, key);
    } else {
      // A disabled glyph looks engraved: a highlight copy one pixel down and right, then the
      // shadow copy over it. The order matters, as the second must cover the first.
      DrawGlyphShape(Item.hDC, FGlyph.get(), glyph.x + 1, glyph.y + 1, key, ColorToRGB(clBtnHighlight));
      DrawGlyphShape(Item.hDC, FGlyph.get(), glyph.x, glyph.y, key, ColorToRGB(clBtnShadow));
    }
  }
  if (!text.empty()) {
    SetBkMode(Item.hDC, TRANSPARENT);
    // DT_HIDEPREFIX leaves out the accelerator underline while Windows reports that such cues are
    // hidden.
    UINT flags = DT_SINGLELINE | DT_NOCLIP | ((Item.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0);
    RECT r{caption.x, caption.y, caption.x + textSize.cx, caption.y + textSize.cy};
    if (!enabled) {
      OffsetRect(&r, 1, 1);
      SetTextColor(Item.hDC, ColorToRGB(clBtnHighlight));
      DrawText(Item.hDC, text.c_str(), -1, &r, flags);
      // Back to the true position, so that the shadow-coloured text is drawn over its highlight.
      OffsetRect(&r, -1, -1);
    }
    SetTextColor(Item.hDC, ColorToRGB(enabled ? clBtnText : clBtnShadow));
    DrawText(Item.hDC, text.c_str(), -1, &r, flags);
  }
  if (focused && !(Item.itemState & ODS_NOFOCUSRECT)) {
    // Measured from client, not face, so the focus mark stays put while a press shifts the
    // contents.
    RECT f{client.left + 4, client.top + 4, client.right - 4, client.bottom - 4};
    SetTextColor(Item.hDC, ColorToRGB(clBtnText));
    SetBkColor(Item.hDC, ColorToRGB(clBtnFace));
    DrawFocusRect(Item.hDC, &f);
  }
  SelectObject(Item.hDC, oldFont);
  canvas.SetHandle(nullptr);
}
