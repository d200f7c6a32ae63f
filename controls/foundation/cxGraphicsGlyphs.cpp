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

// ---------------------------------------------------------------------------------------------
// Glyph drawing

TcxGlyphDrawHook GlyphDrawHook = nullptr;

namespace {

// The composition, the picture and its mask: reused from call to call, freed at unit shutdown.
std::unique_ptr<TcxBitmap> GSharedDrawBitmap, GSharedImageBitmap, GSharedMaskBitmap;
bool GGlyphDrawingFinalized = false;

TcxBitmap* PrepareSharedBitmap(std::unique_ptr<TcxBitmap>& ABitmap, Integer AWidth, Integer AHeight) {
  if (!ABitmap) {
    ABitmap = std::make_unique<TcxBitmap>(AWidth, AHeight);
  } else {
    ABitmap->KeyColors().clear();
    ABitmap->ChangeSize(AWidth, AHeight);
  }
  return ABitmap.get();
}

// The list image (and its mask, when asked) at Index; whether the list's images carry alpha.
bool ReadListImage(TCustomImageList* Images, Integer Index, TBitmap* Image, TBitmap* Mask) {
  if (auto* list = dynamic_cast<TcxImageList*>(Images))
    list->GetImage(Index, Image, Mask);
  else
    TcxImageList::ReadPlatformImage(Images->Handle(), Index, Image, Mask);
  return TcxImageList::PlatformPixelFormat(Images->Handle()) >= 32;
}

}  // namespace

void InitializecxGraphicsImages() {
  GGlyphDrawingFinalized = false;
  RegisterClass(TcxImageList::StaticClass());
}

void FinalizecxGraphicsImages() {
  GSharedDrawBitmap.reset();
  GSharedImageBitmap.reset();
  GSharedMaskBitmap.reset();
  GGlyphDrawingFinalized = true;
}

void PaintGlyphShadow(TcxBitmap* Image, TcxBitmap* Mask, Integer Offset, bool Grow, TColor Color) {
  // Worked on the pixel arrays, as the blits would do it: a shadow bitmap holding the mask at
  // (f, f) on white is combined with itself moved by f (destination and pattern and not source,
  // the pattern being the colour with alpha 0), the coloured pixels made opaque, and OR-ed over
  // the image in a bitmap f pixels wider and higher (transparent where the image is not).
  Integer w = Image->Width(), h = Image->Height(), f = Offset;
  TRGBColors image, mask;
  Image->ReadPixels(image);
  Mask->ReadPixels(mask);
  Integer mw = Mask->Width(), mh = Mask->Height();
  // Rows are bottom-up; around the mask the shadow bitmap is white.
  auto maskAt = [&](Integer x, Integer y) -> uint32_t {
    return x >= 0 && y >= 0 && x < mw && y < mh ? mask[size_t((mh - 1 - y) * mw + x)] : 0xFFFFFFFFu;
  };
  uint32_t colour = ColorToPixel(Color) & 0xFFFFFFu;
  Integer tw = w + f, th = h + f;
  TRGBColors result(size_t(tw) * size_t(th));
  for (Integer y = 0; y < th; ++y)
    for (Integer x = 0; x < tw; ++x) {
      uint32_t p = x < w && y < h ? image[size_t((h - 1 - y) * w + x)] : 0;
      uint32_t shadow = maskAt(x, y) & colour & ~maskAt(x - f, y - f);
      if (shadow != 0 && (shadow >> 24) == 0) shadow |= 0xFF000000u;
      result[size_t((th - 1 - y) * tw + x)] = p | shadow;
    }
  if (Grow) {
    Image->ChangeSize(tw, th);
    Image->WritePixels(result);
    return;
  }
  TRGBColors cropped(size_t(w) * size_t(h));
  for (Integer y = 0; y < h; ++y)
    std::copy_n(&result[size_t((th - 1 - y) * tw)], w, &cropped[size_t((h - 1 - y) * w)]);
  Image->WritePixels(cropped);
}

void DrawStatefulGlyph(HDC DC, const TRect& ImageRect, const TRect& TargetRect, TBitmap* Glyph,
                       TCustomImageList* Images, Integer ImageIndex, TcxGlyphDrawState State, TcxStretch Stretch,
                       HBRUSH Brush, TColor KeyColor, TcxGlyphKey GlyphKey) {
  bool hasGlyph = GlyphHasImage(Glyph);
  if (!hasGlyph && !ImageIndexValid(Images, ImageIndex)) return;
  Integer tw = TargetRect.right - TargetRect.left, th = TargetRect.bottom - TargetRect.top;
  if (tw <= 0 || th <= 0) return;
  // Once the unit is shut down a call works in bitmaps of its own: nothing outlives the unit, yet
  // the glyph still shows (a window painted late, or by code that never started the unit).
  std::unique_ptr<TcxBitmap> ownDraw, ownImage, ownMask;
  bool shared = !GGlyphDrawingFinalized;
  TcxBitmap* composition = PrepareSharedBitmap(shared ? GSharedDrawBitmap : ownDraw, tw, th);
  HDC cdc = composition->Canvas()->Handle();
  if (Brush) {
    RECT whole{0, 0, tw, th};
    FillRect(cdc, &whole, Brush);
  } else {
    BitBlt(cdc, 0, 0, tw, th, DC, TargetRect.left, TargetRect.top, SRCCOPY);
  }
  TRect r = ImageRect;
  OffsetRect(&r, -TargetRect.left, -TargetRect.top);

  if (!GlyphDrawHook || !GlyphDrawHook(composition->cxCanvas(), Images, ImageIndex, State, r, Glyph)) {
    Integer w = hasGlyph ? Glyph->Width() : Images->Width(), h = hasGlyph ? Glyph->Height() : Images->Height();
    TcxBitmap* image = PrepareSharedBitmap(shared ? GSharedImageBitmap : ownImage, w, h);
    bool alpha;
    if (hasGlyph) {
      image->CopyBitmap(Glyph);
      // Device-dependent bitmaps are of the 32-bit screen format.
      alpha = Glyph->PixelFormat() == pf32bit || Glyph->PixelFormat() == pfDevice;
    } else {
      alpha = ReadListImage(Images, ImageIndex, image, nullptr);
    }
    alpha = alpha && image->HasAlphaValues();
    if (!alpha) image->ApplyPixelOperation(popOpaque);

    TcxBitmap* mask = PrepareSharedBitmap(shared ? GSharedMaskBitmap : ownMask, w, h);
    // With alpha the mask keys only the pixels that are 0 already, so masking changes nothing;
    // only the shadow needs the mask then.
    bool masking = !alpha || State == gdsShadowed;
    if (masking) mask->CopyBitmap(image);
    if (!alpha) {
      if (!hasGlyph) {
        TcxBitmap listMask(w, h);
        ReadListImage(Images, ImageIndex, nullptr, &listMask);
        listMask.ApplyPixelOperation(popOpaqueUnkeyed);
        mask->MaskOut(&listMask);
      }
      if (KeyColor != clNone) AddKeyColor(mask->KeyColors(), KeyColor);
      if (GlyphKey == TcxGlyphKey::Use && hasGlyph) AddKeyColor(mask->KeyColors(), Glyph->TransparentColor());
    }
    if (masking) {
      mask->ApplyPixelOperation(popMask);
      image->MaskOut(mask);
    }

    Byte constantAlpha = 255;
    switch (State) {
      case gdsDisabled:
        if (alpha) {
          image->ApplyPixelOperation(popGreenGray);
          constantAlpha = 151;
        } else {
          image->ApplyPixelOperation(popDisabledTint);
          PaintGlyphShadow(image, mask, 1, false, clBtnHighlight);
        }
        break;
      case gdsGhosted:
        image->ApplyPixelOperation(popGray);
        constantAlpha = 64;
        break;
      case gdsGrayed:
        image->ApplyPixelOperation(popAverageGray);
        break;
      case gdsFaded:
        image->ApplyPixelOperation(popLighten);
        break;
      case gdsShadowed:
        PaintGlyphShadow(image, mask, 2, true, clBtnShadow);
        r.right += 2;
        r.bottom += 2;
        OffsetRect(&r, -1, -1);
        break;
      default:
        break;
    }
    AlphaBlendBitmaps(composition, image, r, image->BoundsRect(), Stretch, constantAlpha);
  }
  CopyBitmapToDC(DC, composition, TargetRect, TPoint{0, 0});
}

TcxBitmap* CopyAsTcxBitmap(TBitmap* ABitmap) {
  auto result = std::make_unique<TcxBitmap>(ABitmap->Width(), ABitmap->Height());
  result->CopyBitmap(ABitmap);
  return result.release();
}

void BlendCheckerboardOnDC(HDC DC, const TRect& R, TColor Color1, TColor Color2, Byte CellSize, Byte Alpha1,
                           Byte Alpha2) {
  TcxBitmap area(R.right - R.left, R.bottom - R.top);
  BlitRect(area.Canvas()->Handle(), DC, area.BoundsRect(), TPoint{R.left, R.top});
  area.BlendCheckerboard(Color1, Color2, CellSize, Alpha1, Alpha2);
  BlitRect(DC, area.Canvas()->Handle(), R, TPoint{0, 0});
}

void CopyBitmapKeyingTransparentColor(TBitmap* Source, TBitmap* Dest) {
  std::unique_ptr<TcxBitmap> mask(CopyAsTcxBitmap(Source));
  if (!mask->HasAlphaValues()) mask->SetKeyColor(Source->TransparentColor());
  mask->ApplyPixelOperation(popMask);
  BitBlt(Dest->Canvas()->Handle(), 0, 0, mask->Width(), mask->Height(), mask->Canvas()->Handle(), 0, 0, SRCCOPY);
}
