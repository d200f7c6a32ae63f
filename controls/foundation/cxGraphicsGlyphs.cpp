#include "cxGraphics.h"

#include <cmath>

// ---------------------------------------------------------------------------------------------
// Alpha blending

namespace {

Integer RectWidth(const TRect& R) { return R.right - R.left; }
Integer RectHeight(const TRect& R) { return R.bottom - R.top; }

}  // namespace

bool CallAlphaBlend(HDC DestDC, HDC SourceDC, const TRect& DestRect, const TRect& SourceRect, Byte Alpha) {
  if (!AlphaBlendProc) return false;
  BLENDFUNCTION blend{AC_SRC_OVER, 0, Alpha, AC_SRC_ALPHA};
  return AlphaBlendProc(DestDC, DestRect.left, DestRect.top, RectWidth(DestRect), RectHeight(DestRect), SourceDC,
                        SourceRect.left, SourceRect.top, RectWidth(SourceRect), RectHeight(SourceRect), blend) != FALSE;
}

void BlendPixel(uint32_t Source, uint32_t& Dest, Byte Alpha) {
  float c = float(Alpha) / 255;
  float as = c * float(Source >> 24);
  float k = 1 - as / 255;
  auto channel = [&](int shift) {
    float s = float((Source >> shift) & 0xFF), d = float((Dest >> shift) & 0xFF);
    return uint32_t(RoundClampChannel(c * s + k * d)) << shift;
  };
  uint32_t a = uint32_t(RoundClampChannel(as + k * float(Dest >> 24))) << 24;
  Dest = a | channel(16) | channel(8) | channel(0);
}

void SoftwareBlendRect(HDC DestDC, HDC SourceDC, const TRect& DestRect, const TRect& SourceRect, bool Resample,
                       Byte Alpha) {
  std::unique_ptr<TBitmap> source(CopyDCToBitmap(SourceDC, SourceRect));
  std::unique_ptr<TBitmap> back(CopyDCToBitmap(DestDC, DestRect));
  std::unique_ptr<TBitmap> scaled(NewBitmapForRect(DestRect, pf32bit));
  if (Resample)
    ResampleBitmap(source.get(), scaled.get(), TcxResampleRoute::ForceSoftware);
  else
    StretchBitmap(scaled.get(), source.get());
  TRect whole{0, 0, back->Width(), back->Height()};
  if (!CallAlphaBlend(back->Canvas()->Handle(), scaled->Canvas()->Handle(), whole, whole, Alpha)) {
    TRGBColors s, d;
    ReadBitmapPixels(scaled.get(), false, s);
    ReadBitmapPixels(back.get(), false, d);
    for (size_t i = 0; i < d.size() && i < s.size(); ++i) BlendPixel(s[i], d[i], Alpha);
    WriteBitmapPixels(back.get(), d, false);
  }
  BlitRect(DestDC, back->Canvas()->Handle(), DestRect, TPoint{0, 0});
}

void AlphaBlendRect(HDC DestDC, HDC SourceDC, const TRect& DestRect, const TRect& SourceRect, TcxStretch Stretch,
                    Byte Alpha) {
  bool resample = Stretch == TcxStretch::Smooth && !RectSizesEqual(DestRect, SourceRect);
  // The platform is never of the Windows 95 family here, so only these two send blends to the
  // software route.
  if (!AlphaBlendProc || resample)
    SoftwareBlendRect(DestDC, SourceDC, DestRect, SourceRect, resample, Alpha);
  else
    CallAlphaBlend(DestDC, SourceDC, DestRect, SourceRect, Alpha);
}

void AlphaBlendBitmaps(TBitmap* Dest, TBitmap* Source, const TRect& DestRect, const TRect& SourceRect,
                       TcxStretch Stretch, Byte Alpha) {
  AlphaBlendRect(Dest->Canvas()->Handle(), Source->Canvas()->Handle(), DestRect, SourceRect, Stretch, Alpha);
}

void AlphaBlendBitmapOnDC(HDC DestDC, TBitmap* Source, const TRect& DestRect, const TRect& SourceRect,
                          TcxStretch Stretch, Byte Alpha) {
  AlphaBlendRect(DestDC, Source->Canvas()->Handle(), DestRect, SourceRect, Stretch, Alpha);
}

void AlphaBlendDCs(HDC DestDC, HDC SourceDC, const TRect& DestRect, const TRect& SourceRect, TcxStretch Stretch,
                   Byte Alpha) {
  AlphaBlendRect(DestDC, SourceDC, DestRect, SourceRect, Stretch, Alpha);
}

void CrossFadeBitmaps(TBitmap* Target, TBitmap* From, TBitmap* To, Byte Alpha) {
  Integer w = Target->Width(), h = Target->Height();
  HDC dc = Target->Canvas()->Handle();
  if (AlphaBlendProc) {
    BitBlt(dc, 0, 0, w, h, From->Canvas()->Handle(), 0, 0, SRCCOPY);
    // No per-pixel alpha: To covers the whole area at the constant alpha.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, Alpha, 0};
    if (AlphaBlendProc(dc, 0, 0, w, h, To->Canvas()->Handle(), 0, 0, w, h, blend)) return;
  }
  // The screen has 32 bits per pixel, so the byte-wise mix always applies (no plain copy of To).
  TRGBColors from, to, target;
  ReadBitmapPixels(From, false, from);
  ReadBitmapPixels(To, false, to);
  ReadBitmapPixels(Target, false, target);
  double x = Alpha / 255.0;
  for (size_t i = 0; i < target.size() && i < from.size() && i < to.size(); ++i) {
    uint32_t p = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      double f = (from[i] >> shift) & 0xFF, t = (to[i] >> shift) & 0xFF;
      p |= uint32_t(std::nearbyint(x * t) + std::nearbyint(f * (1 - x))) << shift;
    }
    target[i] = p;
  }
  WriteBitmapPixels(Target, target, false);
}

void CopyBitmapToDC(HDC DC, TBitmap* ABitmap, const TRect& DestRect, const TPoint& SourceOrigin, DWORD Rop) {
  // The screen has 32 bits per pixel: no palette to realize around the blit.
  BlitRect(DC, ABitmap->Canvas()->Handle(), DestRect, SourceOrigin, Rop);
}

void GlyphToAlphaBitmap(TBitmap* Glyph, TBitmap* Dest) {
  Integer w = Glyph->Width(), h = Glyph->Height();
  Dest->SetPixelFormat(pf32bit);
  Dest->SetSize(w, h);
  BitBlt(Dest->Canvas()->Handle(), 0, 0, w, h, Glyph->Canvas()->Handle(), 0, 0, SRCCOPY);
  uint32_t key = ColorToPixel(static_cast<TColor>(ColorToRGB(Glyph->TransparentColor())));
  TRGBColors pixels;
  ReadBitmapPixels(Dest, false, pixels);
  for (uint32_t& p : pixels) p = (p & 0xFFFFFF) == key ? 0 : (p | 0xFF000000u);
  WriteBitmapPixels(Dest, pixels, false);
}
