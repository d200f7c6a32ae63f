/*
 * Mixes colours and draws gradients, focus marks, text and pictures on a canvas the caller
 * supplies. The text methods turn their arguments into DrawText flags and end in one helper, which
 * puts the brush style and any clipping back. Pictures are first tested for alpha; those that have
 * it are mixed into a copy of the canvas beneath them, and the copy is drawn back in one step. The
 * two colour blends weigh opposite sides: BlendColor's ratio counts for its second colour, Blend's
 * weight for its first.
 */
#include "NxSharedCommon.h"

#include "SysUtils.h"

#include <algorithm>

bool UseWideDrawing = true;

namespace {
int Ch(COLORREF c, int shift) { return (c >> shift) & 0xFF; }
}  // namespace

TColor TGraphicsProvider::BlendColor(TColor Color1, TColor Color2, double Ratio) {
  // System colours such as clHighlight are not RGB values, so they are resolved before their
  // channels are taken apart.
  COLORREF a = ColorToRGB(Color1), b = ColorToRGB(Color2);
  // Channels 100 and 200 at ratio 0.25 give 50 + 75 = 125. The ratio must stay within 0 to 1:
  // nothing limits the result, and RGB keeps only the low byte of each channel.
  auto mix = [&](int s) { return static_cast<int>(Round(Ch(b, s) * Ratio + (1 - Ratio) * Ch(a, s))); };
  return TColor(RGB(mix(0), mix(8), mix(16)));
}

void TGraphicsProvider::DrawFocus(TCanvas* Canvas, const TRect& R, bool Solid) {
  if (Solid) {
    // The canvas brush keeps this colour after the call.
    Canvas->Brush()->SetColor(clHighlight);
    Canvas->FrameRect(R);
    return;
  }
  HDC dc = Canvas->Handle();
  // DrawFocusRect combines its pattern with the screen by XOR, using the text and background
  // colours of the device context. Black leaves a pixel alone and white inverts it, so drawing the
  // same rectangle again removes it. The caller's colours are put back afterwards.
  COLORREF bk = SetBkColor(dc, RGB(0, 0, 0));
  COLORREF tx = SetTextColor(dc, RGB(255, 255, 255));
  RECT r = R;
  DrawFocusRect(dc, &r);
  SetBkColor(dc, bk);
  SetTextColor(dc, tx);
}

void TGraphicsProvider::VerticalGradient(TCanvas* Canvas, const TRect& R, TColor TopColor, TColor BottomColor) {
  int h = R.bottom - R.top;
  // An empty or inverted rectangle draws nothing, which also keeps h from being a zero divisor
  // below.
  if (h <= 0 || R.right <= R.left) return;
  for (int y = R.top; y < R.bottom; ++y) {
    // The ratio stops one step short of 1: for four rows it is 0, 0.25, 0.5 and 0.75, so the last
    // row is close to BottomColor but not equal to it.
    Canvas->Pen()->SetColor(BlendColor(TopColor, BottomColor, double(y - R.top) / h));
    Canvas->MoveTo(R.left, y);
    Canvas->LineTo(R.right, y);
  }
}

namespace {
// Clip, when given, cuts the text at the caller's rectangle where the text's own rectangle is larger.
void DrawTextClear(TCanvas* Canvas, const TRect& R, const String& Text, UINT Flags, const TRect* Clip = nullptr) {
  TBrushStyle old = Canvas->Brush()->Style();
  // A clear brush keeps the background visible between the letters.
  Canvas->Brush()->SetStyle(bsClear);
  RECT r = R;
  HDC dc = Canvas->Handle();
  // IntersectClipRect can only narrow the clipping region, so the state is saved first; without
  // the restore, later drawing on this canvas would stay cut.
  const int saved = Clip ? SaveDC(dc) : 0;
  if (Clip) IntersectClipRect(dc, Clip->left, Clip->top, Clip->right, Clip->bottom);
  DrawText(dc, Text.c_str(), static_cast<int>(Text.size()), &r, Flags);
  if (Clip) RestoreDC(dc, saved);
  Canvas->Brush()->SetStyle(old);
}
UINT AlignFlags(TAlignment A) {
  return A == taRightJustify ? DT_RIGHT : A == taCenter ? DT_CENTER : DT_LEFT;
}
}  // namespace

void TGraphicsProvider::DrawTextRect(TCanvas* Canvas, const TRect& R, bool RightToLeft, const String& Text,
                                     TAlignment Alignment) {
  // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX shows an ampersand as
  // itself instead of underlining the next letter.
  UINT f = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | DT_EXTERNALLEADING | AlignFlags(Alignment);
  if (RightToLeft) f |= DT_RTLREADING;
  DrawTextClear(Canvas, R, Text, f);
}

void TGraphicsProvider::DrawTextFormatted(TCanvas* Canvas, const TRect& R, TBiDiMode BiDiMode, const String& Text,
                                          bool WordWrap, TVerticalAlignment VerticalAlignment, TAlignment Alignment) {
  UINT f = DT_NOPREFIX | AlignFlags(Alignment);
  if (BiDiMode == bdRightToLeft) f |= DT_RTLREADING;
  if (!WordWrap || VerticalAlignment == vaTop) {
    f |= WordWrap ? DT_WORDBREAK : DT_SINGLELINE;
    if (VerticalAlignment == vaMiddle) f |= DT_VCENTER;
    if (VerticalAlignment == vaBottom) f |= DT_BOTTOM;
    DrawTextClear(Canvas, R, Text, f);
    return;
  }
  // DrawText places only a single line vertically: the wrapped lines are measured and moved.
  f |= DT_WORDBREAK;
  // Starts with no height; DT_CALCRECT draws nothing but extends the bottom to fit the lines
  // wrapped at this width.
  RECT m{R.left, R.top, R.right, R.top};
  DrawText(Canvas->Handle(), Text.c_str(), static_cast<int>(Text.size()), &m, f | DT_CALCRECT);
  const Integer height = m.bottom - m.top, room = R.bottom - R.top - height;
  TRect r = R;
  // In a rectangle 60 high, text of 40 leaves room 20, so the top moves down 10 for the middle or
  // 20 for the bottom. Text of 80 makes room -20, and the top moves up instead.
  r.top += VerticalAlignment == vaMiddle ? room / 2 : room;
  if (room >= 0) {
    DrawTextClear(Canvas, r, Text, f);
    return;
  }
  // Lines past the rectangle are cut at its edges, as a single line's are.
  r.bottom = r.top + height;
  DrawTextClear(Canvas, r, Text, f, &R);
}

TColor TMaskProvider::Blend(TColor A, TColor B, int Weight) {
  // A weight past a byte would carry into the next channel.
  if (Weight >= 256) throw EAssertionFailed("Assertion failure (NxSharedCommon)");
  // The two weights add up to 255 but the sum is divided by 256, so results fall slightly low: two
  // channels of 255 give 254 at any weight, and 200 over 100 at weight 128 gives 149.
  COLORREF a = ColorToRGB(A), b = ColorToRGB(B);
  // red and blue together, green on its own
  uint32_t rb = (((a & 0xFF00FF) * Weight + (b & 0xFF00FF) * (255 - Weight)) >> 8) & 0xFF00FF;
  uint32_t g = (((a & 0xFF00) * Weight + (b & 0xFF00) * (255 - Weight)) >> 8) & 0xFF00;
  return TColor(rb | g);
}

// The canvas area under a picture, as 32-bit pixels to mix into.
std::unique_ptr<TBitmap> CopyUnder(TCanvas* Canvas, int X, int Y, int W, int H) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(W, H);
  b->Canvas()->CopyRect(TRect{0, 0, W, H}, Canvas, TRect{X, Y, X + W, Y + H});
  return b;
}

bool HasAlphaChannel(TGraphic* Graphic) {
  auto* pic = dynamic_cast<TBitmap*>(Graphic);
  // A null graphic or one that is no bitmap fails the cast and ends here. The format test must
  // come before the scan, which assumes four bytes to a pixel.
  if (!pic || pic->PixelFormat() != pf32bit || pic->Empty()) return false;
  // Pictures drawn with the canvas leave the fourth byte at 0: they carry no alpha.
  for (int y = 0; y < pic->Height(); ++y) {
    auto* p = static_cast<Byte*>(pic->ScanLine(y));
    for (int x = 0; x < pic->Width(); ++x)
      if (p[x * 4 + 3]) return true;
  }
  return false;
}

void TDrawProvider::DrawGraphic(TCanvas* Canvas, int X, int Y, TGraphic* Graphic) {
  auto* pic = dynamic_cast<TBitmap*>(Graphic);
  // This also covers a null pic, so the code after the return can use it unchecked.
  if (!HasAlphaChannel(Graphic)) {
    if (Graphic) Canvas->Draw(X, Y, Graphic);
    return;
  }
  int w = pic->Width(), h = pic->Height();
  auto under = CopyUnder(Canvas, X, Y, w, h);
  for (int y = 0; y < h; ++y) {
    auto* s = static_cast<Byte*>(pic->ScanLine(y));
    auto* d = static_cast<Byte*>(under->ScanLine(y));
    for (int x = 0; x < w; ++x, s += 4, d += 4) {
      double a = s[3];
      for (int c = 0; c < 3; ++c) {
        // Alpha 128 with 200 over 100 gives 100 + 50 = 150. The colour bytes are multiplied by
        // alpha here, so they must not be premultiplied. As the terms are rounded separately,
        // their sum can be one off, and the clamp keeps it within a byte.
        Int64 v = Round(a * s[c] / 255) + Round((1 - a / 255) * d[c]);
        d[c] = static_cast<Byte>(std::clamp<Int64>(v, 0, 255));
      }
      d[3] = 255;
    }
  }
  Canvas->Draw(X, Y, under.get());
}

void InitializeNxSharedCommon() { UseWideDrawing = true; }
