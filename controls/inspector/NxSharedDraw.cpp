/*
 * Supplies a numbered palette that varies with theming, and draws alpha pictures and single-line
 * text through the shared providers. Both the palette's mixed colours and the picture pixels go
 * through BlendByWeight, so they share its integer rounding and its limit on the weight.
 */
#include "NxSharedDraw.h"

#include "NxThemesSupport.h"

#include "SysUtils.h"

TColor BlendByWeight(TColor A, TColor B, int Weight) {
  if (Weight >= 256) throw EAssertionFailed("Assertion failure (NxSharedDraw)");
  return TMaskProvider::Blend(A, B, Weight);
}

// Theming is asked about on each call and not remembered, so the answer can change between two
// calls.
TColor OfficeColor(int Index) { return OfficeColor(Index, ThemesAvailable()); }

TColor OfficeColor(int Index, bool Themed) {
  auto rgb = [](int r, int g, int b) { return TColor(RGB(r, g, b)); };
  switch (Index) {
    // The weight belongs to the first colour: 80 of 255 is about 31 percent highlight over the
    // window colour.
    case 0: return Themed ? rgb(255, 238, 194) : BlendByWeight(clHighlight, clWindow, 80);
    case 1: return Themed ? rgb(255, 213, 140) : cl3DLight;
    case 2: return Themed ? rgb(255, 166, 76) : cl3DLight;
    case 3: return TColor(GetSysColor(COLOR_HOTLIGHT));
    case 4: return rgb(255, 213, 140);
    case 5: return rgb(255, 173, 85);
    case 6: return rgb(255, 244, 204);
    case 7: return rgb(255, 208, 145);
    case 8: return Themed ? rgb(254, 145, 78) : rgb(254, 145, 178);
    case 9: return rgb(255, 211, 142);
    case 10: return Themed ? clInactiveCaptionText : clWindow;
    case 11: return Themed ? BlendByWeight(clHighlight, clInactiveCaptionText, 132) : clBtnFace;
    case 12: return Themed ? rgb(127, 157, 185) : clGrayText;
    // An unknown index yields clNone and no error, so callers must be ready for it.
    default: return clNone;
  }
}

void DrawGraphicAlpha(TCanvas* Canvas, int X, int Y, TGraphic* Graphic) {
  auto* pic = dynamic_cast<TBitmap*>(Graphic);
  if (!HasAlphaChannel(Graphic)) {
    if (Graphic) Canvas->Draw(X, Y, Graphic);
    return;
  }
  int w = pic->Width(), h = pic->Height();
  // the canvas under the picture is read once, not pixel by pixel
  auto copy = CopyUnder(Canvas, X, Y, w, h);
  for (int y = 0; y < h; ++y) {
    auto* s = static_cast<Byte*>(pic->ScanLine(y));
    auto* d = static_cast<Byte*>(copy->ScanLine(y));
    for (int x = 0; x < w; ++x, s += 4, d += 4) {
      // Bitmap bytes run blue, green, red, hence the reversed indices. Even at alpha 255 the
      // integer blend lowers a channel slightly, 200 becoming 199, where
      // TDrawProvider::DrawGraphic keeps 200.
      COLORREF m = ColorToRGB(BlendByWeight(TColor(RGB(s[2], s[1], s[0])), TColor(RGB(d[2], d[1], d[0])), s[3]));
      d[0] = GetBValue(m);
      d[1] = GetGValue(m);
      d[2] = GetRValue(m);
      d[3] = 255;
    }
  }
  Canvas->Draw(X, Y, copy.get());
}

void DrawTextSimple(TCanvas* Canvas, const TRect& R, const String& Text, bool RightToLeft) {
  // RightToLeft changes only the reading order; the text stays at the left edge.
  TGraphicsProvider::DrawTextRect(Canvas, R, RightToLeft, Text, taLeftJustify);
}
