/*
 * Draws the expand box and restricts drawing to a rectangle, both on a caller's canvas.
 */
#include "NxInspectorCommon.h"

void DrawExpandingButton(TCanvas* Canvas, TPoint P, bool Expanded, TColor MarginColor, bool TopLevel) {
  bool black = ColorToRGB(MarginColor) == 0;
  if (TopLevel) {
    Canvas->Brush()->SetColor(MarginColor);
    Canvas->Pen()->SetColor(black ? clWindow : clWindowText);
  } else {
    Canvas->Brush()->SetColor(black ? clBlack : clWindow);
    Canvas->Pen()->SetColor(black ? clWindow : clWindowText);
  }
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Rectangle(P.x, P.y, P.x + 9, P.y + 9);
  // LineTo leaves out its end point, so each stroke covers offsets 2 to 6, centred in the 9-pixel
  // box.
  Canvas->MoveTo(P.x + 2, P.y + 4);
  Canvas->LineTo(P.x + 7, P.y + 4);
  if (!Expanded) {
    Canvas->MoveTo(P.x + 4, P.y + 2);
    Canvas->LineTo(P.x + 4, P.y + 7);
  }
}

void ClipToRect(TCanvas* Canvas, const TRect& R) {
  HRGN rgn = CreateRectRgn(R.left, R.top, R.right, R.bottom);
  SelectClipRgn(Canvas->Handle(), rgn);
  // SelectClipRgn copies the region, so the handle is freed at once; kept, it would leak on each
  // call.
  DeleteObject(rgn);
}
