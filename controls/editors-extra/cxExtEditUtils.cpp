/*
 * Adjusts and measures rectangles, translates text alignment into flags and selects rotated fonts,
 * in free functions that keep no changing state between calls.
 */
#include "cxExtEditUtils.h"

#include <algorithm>

void AddToRectSides(TRect& R, Integer DLeft, Integer DTop, Integer DRight, Integer DBottom) {
  R.left += DLeft;
  R.top += DTop;
  R.right += DRight;
  R.bottom += DBottom;
}

Integer ClampedRectWidth(const TRect& R) { return std::max<Integer>(0, R.right - R.left); }
Integer ClampedRectHeight(const TRect& R) { return std::max<Integer>(0, R.bottom - R.top); }

Integer AlignmentToTextFlags(Integer Base, TAlignment Horz, TcxEditVertAlignment Vert, bool EndEllipsis, bool WordWrap,
                             Integer TabWidth, bool WindowsFlags, bool ShowPrefix) {
  struct TFamily {
    Integer Horz[3], Vert[3], Ellipsis, Wrap, NoPrefix, Prefix, Tabs;
  };
  // Horz and Vert serve as indexes, so the columns must follow the order of their enumerators. For
  // the canvas, index 1 in both plus an ellipsis adds 2 | 0x10 | 0x800 = 0x812.
  static const TFamily windows{{DT_LEFT, DT_RIGHT, DT_CENTER}, {DT_TOP, DT_BOTTOM, DT_VCENTER}, DT_END_ELLIPSIS,
                               DT_WORDBREAK, DT_NOPREFIX, 0, DT_EXPANDTABS};
  static const TFamily canvas{{1, 2, 4}, {8, 0x10, 0x20}, 0x800, 0x400, 0, 0x200, 0x100};
  const TFamily& f = WindowsFlags ? windows : canvas;
  Integer r = Base | f.Horz[Horz] | f.Vert[Vert];
  if (EndEllipsis) r |= f.Ellipsis;
  if (WordWrap) r |= f.Wrap;
  r |= ShowPrefix ? f.Prefix : f.NoPrefix;
  if (TabWidth > 0) r |= f.Tabs;
  return r;
}

bool SelectRotatedFont(TCanvas* ACanvas, TFont* AFont, Integer Angle) {
  ACanvas->SetFont(AFont);
  TEXTMETRIC tm{};
  GetTextMetrics(ACanvas->Handle(), &tm);
  const bool trueType = (tm.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
  // The C++ remainder keeps the sign, so 360 is added before the second one: -90 becomes 270, and
  // 450 becomes 90.
  const Integer a = ((Angle % 360) + 360) % 360;
  if (trueType && a != 0) {
    LOGFONT lf{};
    GetObject(AFont->Handle(), sizeof(lf), &lf);
    // lfEscapement counts tenths of a degree, so 270 is stored as 2700.
    lf.lfEscapement = a * 10;
    ACanvas->Font()->SetHandle(CreateFontIndirect(&lf));
  }
  return trueType;
}

TRect Moved(TRect R, Integer DX, Integer DY) {
  AddToRectSides(R, DX, DY, DX, DY);
  return R;
}
