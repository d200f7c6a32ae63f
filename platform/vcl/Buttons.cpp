#include "Buttons.h"

#include "ExtCtrls.h"

TRect DrawButtonFace(TCanvas* Canvas, const TRect& Client, Integer BevelWidth, TButtonStyle Style, bool IsRounded,
                     bool IsDown, bool IsFocused) {
  TRect r = Client;
  bool old = Style == bsWin31 || (Style == bsAutoDetect && !NewStyleControls());
  if (old || IsFocused) {
    Canvas->Pen()->SetColor(clWindowFrame);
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
    if (BevelWidth > 1) Frame3D(Canvas, r, clBtnFace, clBtnFace, BevelWidth - 1);
  } else if (old) {
    Frame3D(Canvas, r, clBtnHighlight, clBtnShadow, BevelWidth);
  } else {
    Frame3D(Canvas, r, clBtnHighlight, cl3DDkShadow, 1);
    if (BevelWidth > 1) Frame3D(Canvas, r, cl3DLight, clBtnShadow, BevelWidth - 1);
    else {
      // the inner shadow of a new-style face
      Canvas->Pen()->SetColor(clBtnShadow);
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
