// Drawing of skin elements: colour fills, pictures as nine-grids, borders, glyphs, and the element
// cache that keeps one rendering for repeated copies.
#include "dxSkinsCore.h"

#include "Gdi.h"
#include "dxGDIPlusAPI.h"
#include "dxGDIPlusClasses.h"
#include "dxOffice11.h"

#include <algorithm>

namespace {

bool IsRectEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

// Sets the interpolation mode and puts the previous one back on leaving.
class TInterpolationScope {
public:
  // The previous mode is read before the new one is set. If either call fails the constructor
  // throws, so the destructor does not run.
  TInterpolationScope(GpGraphics* AGraphics, InterpolationMode AMode) : FGraphics(AGraphics) {
    CheckGdipStatus(GdipGetInterpolationMode(FGraphics, &FPrevious));
    CheckGdipStatus(GdipSetInterpolationMode(FGraphics, AMode));
  }
  // The status is ignored because a throw from a destructor during unwinding would end the
  // program.
  ~TInterpolationScope() { GdipSetInterpolationMode(FGraphics, FPrevious); }

private:
  GpGraphics* FGraphics;
  InterpolationMode FPrevious = InterpolationModeDefault;
};

// The GDI DC of module graphics, released on leaving.
class TBorrowedDC {
public:
  // While the DC is held, GDI+ refuses other calls on the same graphics, so code inside this scope
  // must draw through Handle() alone.
  explicit TBorrowedDC(GpGraphics* AGraphics) : FGraphics(AGraphics) { CheckGdipStatus(GdipGetDC(FGraphics, &FDC)); }
  ~TBorrowedDC() { GdipReleaseDC(FGraphics, FDC); }
  HDC Handle() const { return FDC; }

private:
  GpGraphics* FGraphics;
  HDC FDC = nullptr;
};

}  // namespace

// COLORREF keeps red in the low byte and ARGB keeps blue there, so the channels are taken apart
// and reordered. RGB(255, 128, 0) is 0x000080FF as a COLORREF and becomes 0xFFFF8000 with alpha
// 255.
ARGB SkinColorToARGB(TColor AColor, Byte AAlpha) {
  COLORREF C = ColorToRGB(AColor);
  return (ARGB(AAlpha) << 24) | (ARGB(GetRValue(C)) << 16) | (ARGB(GetGValue(C)) << 8) | ARGB(GetBValue(C));
}

// ---------------------------------------------------------------------------------------------
// TdxSkinCanvas

TdxSkinCanvas::~TdxSkinCanvas() {
  // The graphics goes first, because it may still draw on the buffer DC that FreeBuffer deletes.
  // Nothing is copied to the target here; only EndPaint does that.
  if (FOwnsGraphics && FGraphics) GdipDeleteGraphics(FGraphics);
  FreeBuffer();
}

// The old bitmap is selected back first, since GDI does not delete a bitmap that is still selected
// into a DC. Clearing the handles makes a second call do nothing.
void TdxSkinCanvas::FreeBuffer() {
  if (!FBufferDC) return;
  SelectObject(FBufferDC, FBufferOld);
  DeleteDC(FBufferDC);
  DeleteObject(FBufferBitmap);
  FBufferDC = nullptr;
  FBufferBitmap = nullptr;
  FBufferOld = nullptr;
}

bool TdxSkinCanvas::CanPaint(HDC DC, const TRect& R) { return !IsRectEmpty(R) && RectVisible(DC, &R); }

bool TdxSkinCanvas::NeedsBuffer(HDC DC) { return GetDeviceCaps(DC, BITSPIXEL) <= 8; }

// Prepares FGraphics for drawing in the coordinates of DC, either directly or through a buffer.
// Each successful call needs an EndPaint, which deletes the graphics and copies the buffer out.
void TdxSkinCanvas::BeginPaint(HDC DC, const TRect& R) {
  FRect = R;
  FDC = DC;
  HDC Target = DC;
  // Drops a buffer left behind when an earlier BeginPaint threw after creating it, since the
  // callers do not reach EndPaint in that case.
  FreeBuffer();
  if (NeedsBuffer(DC)) {
    // Module drawing keeps full colours; a low-depth DC gets them reduced by the copy at the end.
    FBufferDC = CreateCompatibleDC(nullptr);
    FBufferBitmap = CreateBitmap(R.right - R.left, R.bottom - R.top, 1, 32, nullptr);
    FBufferOld = SelectObject(FBufferDC, FBufferBitmap);
    Target = FBufferDC;
    // The present content is copied in first so that translucent drawing blends with what is
    // already on the target.
    BitBlt(Target, 0, 0, R.right - R.left, R.bottom - R.top, DC, R.left, R.top, SRCCOPY);
    // Maps R's top left corner to buffer pixel 0,0, so painting code keeps using the target's
    // coordinates. It follows the copy above, which addresses the buffer from 0,0, and precedes
    // the creation of the graphics, which takes over the DC's mapping.
    SetWindowOrgEx(Target, R.left, R.top, nullptr);
  }
  CheckGdipStatus(GdipCreateFromHDC(Target, &FGraphics));
  FOwnsGraphics = true;
}

// The graphics stays the caller's to delete. The null FDC also tells PaintWithGdi that it is
// drawing on a bitmap and must take its detour for alpha.
void TdxSkinCanvas::BeginPaintOnGraphics(GpGraphics* AGraphics, const TRect& R) {
  FRect = R;
  FDC = nullptr;
  FGraphics = AGraphics;
  FOwnsGraphics = false;
}

// Deleting the graphics first completes its drawing before the buffer is copied. The status is
// checked last, so a failure throws only after the buffer is freed and the fields are reset.
void TdxSkinCanvas::EndPaint() {
  GpStatus Status = Ok;
  if (FOwnsGraphics && FGraphics) Status = GdipDeleteGraphics(FGraphics);
  FGraphics = nullptr;
  FOwnsGraphics = false;
  if (FBufferDC) {
    // Undoes the shift from BeginPaint, so that 0,0 in the copy below is again the first buffer
    // pixel.
    SetWindowOrgEx(FBufferDC, 0, 0, nullptr);
    int Saved = SaveDC(FDC);
    BitBlt(FDC, FRect.left, FRect.top, FRect.right - FRect.left, FRect.bottom - FRect.top, FBufferDC, 0, 0, SRCCOPY);
    RestoreDC(FDC, Saved);
    FreeBuffer();
  }
  FDC = nullptr;
  CheckGdipStatus(Status);
}

// Runs APaint on a GDI DC that uses the coordinates of R. With a target DC this is the DC of
// FGraphics itself, which is the buffer when there is one. Otherwise APaint draws into a temporary
// bitmap that is then drawn onto the graphics.
template <class TPaint>
void TdxSkinCanvas::PaintWithGdi(const TRect& R, TPaint APaint) {
  if (FDC) {
    TBorrowedDC DC(FGraphics);
    APaint(DC.Handle());
    return;
  }
  // GDI leaves alpha 0, which a bitmap's graphics (the element cache) keeps as transparent.
  int W = R.right - R.left, H = R.bottom - R.top;
  HDC BufferDC = CreateCompatibleDC(nullptr);
  HBITMAP Buffer = CreateBitmap(W, H, 1, 32, nullptr);
  HGDIOBJ Old = SelectObject(BufferDC, Buffer);
  SetWindowOrgEx(BufferDC, R.left, R.top, nullptr);
  APaint(BufferDC);
  // The bitmap has to be out of the DC before GDI+ may read it below.
  SelectObject(BufferDC, Old);
  DeleteDC(BufferDC);
  struct TPictureScope {
    GpBitmap* Picture = nullptr;
    ~TPictureScope() { if (Picture) GdipDisposeImage(Picture); }
  } Opaque;
  // The conversion ignores the alpha bytes of the GDI bitmap, so the picture comes out fully
  // opaque. GDI+ takes its own copy of the pixels, so Buffer can be deleted before the status is
  // checked.
  GpStatus Status = GdipCreateBitmapFromHBITMAP(Buffer, nullptr, &Opaque.Picture);
  DeleteObject(Buffer);
  CheckGdipStatus(Status);
  TInterpolationScope Scope(FGraphics, InterpolationModeNearestNeighbor);
  CheckGdipStatus(GdipDrawImageRectRectI(FGraphics, Opaque.Picture, R.left, R.top, W, H, 0, 0, W, H, UnitPixel,
                                         nullptr, nullptr, nullptr));
}

void TdxSkinCanvas::FillRectByColor(const TRect& R, TColor AColor) {
  if (IsRectEmpty(R)) return;
  PaintWithGdi(R, [&](HDC DC) {
    HBRUSH Brush = CreateSolidBrush(ColorToRGB(AColor));
    FillRect(DC, &R, Brush);
    DeleteObject(Brush);
  });
}

// An end colour that is equal to the begin colour, clNone or clDefault means a plain fill.
// Diagonal modes use a GDI+ brush; of the rest, gmHorizontal runs horizontally and any other mode
// vertically.
void TdxSkinCanvas::FillRectByGradient(const TRect& R, TColor ABeginColor, TdxSkinGradientMode AMode,
                                       TColor AEndColor) {
  if (IsRectEmpty(R)) return;
  if (AEndColor == ABeginColor || AEndColor == clNone || AEndColor == clDefault) {
    FillRectByColor(R, ABeginColor);
    return;
  }
  if (AMode == gmForwardDiagonal || AMode == gmBackwardDiagonal) {
    GpRect Bounds{R.left, R.top, R.right - R.left, R.bottom - R.top};
    GpLineGradient* Brush = nullptr;
    CheckGdipStatus(GdipCreateLineBrushFromRectI(
        &Bounds, SkinColorToARGB(ABeginColor), SkinColorToARGB(AEndColor),
        AMode == gmForwardDiagonal ? LinearGradientModeForwardDiagonal : LinearGradientModeBackwardDiagonal,
        WrapModeTile, &Brush));
    // The status is held until the brush is deleted, so a failed fill does not leak it.
    GpStatus Status = GdipFillRectangleI(FGraphics, Brush, Bounds.X, Bounds.Y, Bounds.Width, Bounds.Height);
    GdipDeleteBrush(Brush);
    CheckGdipStatus(Status);
    return;
  }
  PaintWithGdi(R, [&](HDC DC) {
    PaintGradientRect(DC, R, ABeginColor, AEndColor,
                      AMode == gmHorizontal ? TcxGradientDirection::Horizontal : TcxGradientDirection::Vertical);
  });
}

void TdxSkinCanvas::StretchDrawImage(TdxPNGImage* APicture, const TRect& ADest, const TRect& ASource) {
  APicture->DrawOnGraphics(FGraphics, ADest, ASource);
}

void TdxSkinCanvas::DrawImageUnscaled(TdxPNGImage* APicture, const TRect& ADest, const TRect& ASource) {
  TInterpolationScope Scope(FGraphics, InterpolationModeNearestNeighbor);
  StretchDrawImage(APicture, ADest, ASource);
}

// Repeats the source at its own size and cuts the last column and row, in source and destination
// alike, so no tile is squeezed. A 10 pixel source over 25 pixels gives widths 10, 10 and 5.
void TdxSkinCanvas::TileImage(TdxPNGImage* APicture, const TRect& ADest, const TRect& ASource) {
  int SW = ASource.right - ASource.left, SH = ASource.bottom - ASource.top;
  // A source without width or height would also leave the loops below with a step of zero, and
  // they would not end.
  if (IsRectEmpty(ADest) || SW <= 0 || SH <= 0) return;
  TInterpolationScope Scope(FGraphics, InterpolationModeNearestNeighbor);
  for (int Y = ADest.top; Y < ADest.bottom; Y += SH) {
    int H = std::min(SH, int(ADest.bottom - Y));
    for (int X = ADest.left; X < ADest.right; X += SW) {
      int W = std::min(SW, int(ADest.right - X));
      StretchDrawImage(APicture, TRect{X, Y, X + W, Y + H},
                       TRect{ASource.left, ASource.top, ASource.left + W, ASource.top + H});
    }
  }
}

// ---------------------------------------------------------------------------------------------
// TdxSkinImage

TdxPNGImage* TdxSkinImage::DecodedPicture() {
  if (FPicture.Empty()) return nullptr;
  // The picture is decoded on first use and then kept. FDecoded is set only after loading
  // succeeds, so a failed load is tried again on the next call. The returned pointer stays owned
  // by this object.
  if (!FDecoded) {
    auto Decoded = std::make_unique<TdxPNGImage>();
    TMemoryStream Data;
    Data.WriteBuffer(FPicture.Data().data(), static_cast<Integer>(FPicture.Data().size()));
    // Writing left the position at the end of the data, so it is moved back for reading.
    Data.SetPosition(0);
    Decoded->LoadFromStream(&Data);
    FDecoded = std::move(Decoded);
  }
  return FDecoded.get();
}

bool TdxSkinImage::IsPictureAlphaUsed() {
  TdxPNGImage* Picture = DecodedPicture();
  return Picture && Picture->IsAlphaUsed();
}

void TdxSkinImage::Draw(HDC DC, const TRect& R, int AImageIndex, TdxSkinElementState AState) {
  SIZE Frame = FrameSize();
  if (Frame.cx < 1 || Frame.cy < 1 || !TdxSkinCanvas::CanPaint(DC, R)) return;
  TdxSkinCanvas Canvas;
  Canvas.BeginPaint(DC, R);
  try {
    PaintImage(&Canvas, R, AImageIndex, AState);
  } catch (...) {
    Canvas.EndPaint();
    throw;
  }
  Canvas.EndPaint();
}

// Cuts R into nine parts numbered row by row, with 4 as the centre. AVisible is both input and
// output: a part already hidden stays hidden and its AParts entry is not written. AScaled is set
// afresh on each call.
void TdxSkinImage::SplitNineGrid(const TRect& R, bool AIsDestination, TRect (&AParts)[9], bool (&AVisible)[9],
                                 bool (&AScaled)[9]) {
  TRect M = FMargins->Rect();
  int L = M.left, T = M.top, Rt = M.right, B = M.bottom;
  for (int I = 0; I < 9; ++I) AScaled[I] = !(I == 0 || I == 2 || I == 6 || I == 8);
  if (AIsDestination) {
    // Margins wider than the rect shrink in proportion, and their parts become scaled.
    int D = L + Rt - (R.right - R.left);
    // D is how far the side margins exceed the width. With margins 6 and 4 in a width of 5, D is 5
    // and the sum 10, so they lose 3 and 2 and become 3 and 2, which fill the width exactly.
    if (D > 0) {
      AScaled[0] = AScaled[2] = AScaled[3] = AScaled[5] = AScaled[6] = AScaled[8] = true;
      int Sum = L + Rt;
      int NewL = L - MulDiv(L, D, Sum), NewR = Rt - MulDiv(Rt, D, Sum);
      L = NewL, Rt = NewR;
    }
    D = T + B - (R.bottom - R.top);
    if (D > 0) {
      for (int I = 0; I < 3; ++I) AScaled[I] = AScaled[6 + I] = true;
      int Sum = T + B;
      int NewT = T - MulDiv(T, D, Sum), NewB = B - MulDiv(B, D, Sum);
      T = NewT, B = NewB;
    }
  }
  TRect Inner{R.left + L, R.top + T, R.right - Rt, R.bottom - B};
  // Keeps the cut lines in order when the margins do not fit, as can happen for a source frame,
  // whose margins are not shrunk. A frame 8 wide with margins 6 and 5 is cut at 6 and 6, giving
  // columns of 6, 0 and 2.
  Inner.left = std::min(Inner.left, R.right);
  Inner.right = std::min(std::max(Inner.right, Inner.left), R.right);
  Inner.top = std::min(Inner.top, R.bottom);
  Inner.bottom = std::min(std::max(Inner.bottom, Inner.top), R.bottom);
  // Neighbouring parts share these lines, so they neither overlap nor leave a gap.
  const LONG Cols[4] = {R.left, Inner.left, Inner.right, R.right};
  const LONG Rows[4] = {R.top, Inner.top, Inner.bottom, R.bottom};
  for (int Row = 0; Row < 3; ++Row)
    for (int Col = 0; Col < 3; ++Col) {
      int I = Row * 3 + Col;
      if (!AVisible[I]) continue;
      AParts[I] = TRect{Cols[Col], Rows[Row], Cols[Col + 1], Rows[Row + 1]};
      AVisible[I] = !IsRectEmpty(AParts[I]);
    }
}

void TdxSkinImage::PaintPart(TdxSkinCanvas* ACanvas, const TRect& ADest, bool AIsCenter, bool AScaled,
                             const TRect& ASource) {
  // A gradient begin colour replaces the picture in the centre part. The unscaled test comes
  // before the stretch mode, so corners that kept their size are not tiled or smoothed.
  if (AIsCenter && FGradientBeginColor != clNone)
    ACanvas->FillRectByGradient(ADest, FGradientBeginColor, FGradient, FGradientEndColor);
  else if (!AScaled)
    ACanvas->DrawImageUnscaled(DecodedPicture(), ADest, ASource);
  else if (FStretch == smTile)
    ACanvas->TileImage(DecodedPicture(), ADest, ASource);
  else
    ACanvas->StretchDrawImage(DecodedPicture(), ADest, ASource);
}

void TdxSkinImage::PaintImage(TdxSkinCanvas* ACanvas, const TRect& R, int AImageIndex, TdxSkinElementState AState) {
  if (Empty() || !DecodedPicture()) return;
  CheckLayout();
  TRect Source = FrameRect(AImageIndex, ResolveState(AState));
  // The frame is centred at its own size: 10 pixels in a width of 16 start at 3. A frame larger
  // than R extends past it on both sides, as nothing here clips it.
  if (FStretch == smNoResize) {
    int W = Source.right - Source.left, H = Source.bottom - Source.top;
    int X = R.left + (R.right - R.left - W) / 2, Y = R.top + (R.bottom - R.top - H) / 2;
    ACanvas->DrawImageUnscaled(DecodedPicture(), TRect{X, Y, X + W, Y + H}, Source);
    return;
  }
  TRect SourceParts[9], DestParts[9];
  bool Visible[9] = {true, true, true, true, true, true, true, true, true};
  bool Scaled[9];
  // The source is split first so that parts empty in the picture are already hidden when the
  // destination is split. The second call also overwrites Scaled, which must describe the
  // destination, where margins may have shrunk.
  SplitNineGrid(Source, false, SourceParts, Visible, Scaled);
  SplitNineGrid(R, true, DestParts, Visible, Scaled);
  for (int I = 0; I < 9; ++I)
    if (Visible[I]) PaintPart(ACanvas, DestParts[I], I == 4, Scaled[I], SourceParts[I]);
}

// ---------------------------------------------------------------------------------------------
// TdxSkinBorder

TRect TdxSkinBorder::BorderRect(const TRect& R) const {
  // The strip is limited to R. For R from 0 to 10, a right border of 3 covers 7 to 10 and one of
  // 20 covers 0 to 10.
  switch (FKind) {
    case bLeft: return TRect{R.left, R.top, std::min<LONG>(R.left + FThin, R.right), R.bottom};
    case bTop: return TRect{R.left, R.top, R.right, std::min<LONG>(R.top + FThin, R.bottom)};
    case bRight: return TRect{std::max<LONG>(R.right - FThin, R.left), R.top, R.right, R.bottom};
    case bBottom: return TRect{R.left, std::max<LONG>(R.bottom - FThin, R.top), R.right, R.bottom};
  }
  return R;
}

// Does not test for clNone itself; Draw and TdxSkinElement::PaintTo do that before calling it.
void TdxSkinBorder::PaintBorder(TdxSkinCanvas* ACanvas, const TRect& R) {
  ACanvas->FillRectByColor(BorderRect(R), FColor);
}

void TdxSkinBorder::Draw(HDC DC, const TRect& R) {
  if (FColor == clNone || !TdxSkinCanvas::CanPaint(DC, R)) return;
  TdxSkinCanvas Canvas;
  Canvas.BeginPaint(DC, R);
  try {
    PaintBorder(&Canvas, R);
  } catch (...) {
    Canvas.EndPaint();
    throw;
  }
  Canvas.EndPaint();
}

// ---------------------------------------------------------------------------------------------
// TdxSkinElement

bool TdxSkinElement::IsAlphaUsed() {
  // Without a picture the fill's alpha decides; with one, only the picture's own alpha counts and
  // FAlpha is not looked at.
  if (FImage->Empty()) return FAlpha < 255;
  return FImage->IsPictureAlphaUsed();
}

void TdxSkinElement::FillBackground(TdxSkinCanvas* ACanvas, const TRect& R) {
  if (FColor == clDefault || FColor == clNone) return;
  // A stretched or tiled picture without alpha covers the whole rect, so a fill under it would not
  // show. An unresized one may leave areas free and still needs the fill.
  if (!FImage->Empty() && FImage->Stretch() != smNoResize && !IsAlphaUsed()) return;
  if (FAlpha == 255) {
    ACanvas->FillRectByColor(R, FColor);
    return;
  }
  // The translucent brush is kept with the element and recoloured on use.
  if (!FBrush)
    GdipCreateSolidFill(SkinColorToARGB(FColor, FAlpha), &FBrush);
  else
    GdipSetSolidFillColor(FBrush, SkinColorToARGB(FColor, FAlpha));
  GdipFillRectangleI(ACanvas->Graphics(), FBrush, R.left, R.top, R.right - R.left, R.bottom - R.top);
}

// Paints from back to front: borders and fill, or fill and image, then the glyph. Borders are
// drawn only when the element has no image.
void TdxSkinElement::PaintTo(TdxSkinCanvas* ACanvas, const TRect& R, int AImageIndex, TdxSkinElementState AState) {
  if (FImage->Empty()) {
    TRect Inner = R;
    // Each strip runs the full length of its side, so strips overlap in the corners and the later
    // side wins, the bottom one over both left and right.
    for (int Side = bLeft; Side <= bBottom; ++Side) {
      TdxSkinBorder* Border = FBorders->Items(static_cast<TcxBorder>(Side));
      if (Border->Color() == clNone) continue;
      Border->PaintBorder(ACanvas, R);
      switch (Side) {
        case bLeft: Inner.left += Border->Thin(); break;
        case bTop: Inner.top += Border->Thin(); break;
        case bRight: Inner.right -= Border->Thin(); break;
        case bBottom: Inner.bottom -= Border->Thin(); break;
      }
    }
    // Only the area inside the borders is filled, so the colour does not cover them.
    FillBackground(ACanvas, Inner);
  } else {
    FillBackground(ACanvas, R);
    FImage->PaintImage(ACanvas, R, AImageIndex, AState);
  }
  // The content offset moves only the glyph; the image and the fill are not affected by it.
  TRect Offset = FContentOffset->Rect();
  FGlyph->PaintImage(ACanvas, TRect{R.left + Offset.left, R.top + Offset.top, R.right - Offset.right,
                                    R.bottom - Offset.bottom},
                     AImageIndex, AState);
}

// The canvas is created once and reused for later paints. It holds the state of one paint at a
// time, so this must not be entered again for the same element while it is painting.
void TdxSkinElement::PaintElement(HDC DC, const TRect& R, int AImageIndex, TdxSkinElementState AState) {
  if (!TdxSkinCanvas::CanPaint(DC, R)) return;
  if (!FCanvas) FCanvas = std::make_unique<TdxSkinCanvas>();
  FCanvas->BeginPaint(DC, R);
  try {
    PaintTo(FCanvas.get(), R, AImageIndex, AState);
  } catch (...) {
    // The canvas outlives this call, so the paint must be closed here; the next BeginPaint would
    // overwrite the graphics pointer without deleting it.
    FCanvas->EndPaint();
    throw;
  }
  FCanvas->EndPaint();
}

// Draws a white box with a red frame, whatever the image index or state. The white brush is a
// stock object and is not deleted, unlike the red one.
void TdxSkinEmptyElement::PaintElement(HDC DC, const TRect& R, int, TdxSkinElementState) {
  FillRect(DC, &R, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HBRUSH Red = CreateSolidBrush(RGB(255, 0, 0));
  FrameRect(DC, &R, Red);
  DeleteObject(Red);
}

// ---------------------------------------------------------------------------------------------
// TdxSkinElementCache

TdxSkinElementCache::~TdxSkinElementCache() { FreeCache(); }

void TdxSkinElementCache::FreeCache() {
  if (FCache) GdipDisposeImage(FCache);
  FCache = nullptr;
  if (FOpaqueBitmap) DeleteObject(FOpaqueBitmap);
  FOpaqueBitmap = nullptr;
}

// Call this before Draw. It renders again only if the element, state, image index, size or change
// count differs. A null element never counts as a match, so it goes to Render, which empties the
// cache.
void TdxSkinElementCache::CheckCacheState(TdxSkinElement* AElement, const TRect& R, TdxSkinElementState AState,
                                          int AImageIndex) {
  // Only the size is compared, because the rendering starts at 0,0 and can be copied anywhere.
  // Moving from 0..20 to 50..70 keeps the cache.
  bool SameSize = FRect.right - FRect.left == R.right - R.left && FRect.bottom - FRect.top == R.bottom - R.top;
  if (AElement == FElement && AState == FState && AImageIndex == FImageIndex && SameSize && FElement &&
      FElement->ChangeCount() == FChangeCount)
    return;
  FElement = AElement;
  FRect = R;
  FState = AState;
  FImageIndex = AImageIndex;
  FChangeCount = AElement ? AElement->ChangeCount() : 0;
  // Set before Render, which reads it to decide whether to make the GDI bitmap.
  FHasAlpha = AElement && AElement->IsAlphaUsed();
  Render();
}

void TdxSkinElementCache::Render() {
  FreeCache();
  ++FRenderCount;
  int W = FRect.right - FRect.left, H = FRect.bottom - FRect.top;
  // The old cache is already freed here, so with no element or an empty size FCache stays null and
  // Draw paints nothing.
  if (!FElement || W <= 0 || H <= 0) return;
  CheckGdipStatus(GdipCreateBitmapFromScan0(W, H, 0, PixelFormat32bppPARGB, nullptr, &FCache));
  GpGraphics* Graphics = nullptr;
  CheckGdipStatus(GdipGetImageGraphicsContext(FCache, &Graphics));
  TdxSkinCanvas Canvas;
  // The canvas only borrows this graphics, so Render deletes it itself on both the normal and the
  // error path.
  Canvas.BeginPaintOnGraphics(Graphics, TRect{0, 0, W, H});
  try {
    FElement->PaintTo(&Canvas, TRect{0, 0, W, H}, FImageIndex, FState);
  } catch (...) {
    Canvas.EndPaint();
    GdipDeleteGraphics(Graphics);
    throw;
  }
  Canvas.EndPaint();
  CheckGdipStatus(GdipDeleteGraphics(Graphics));
  // The opaque rendering is turned into a GDI bitmap once here, so each draw is a plain copy.
  if (!FHasAlpha) CheckGdipStatus(GdipCreateHBITMAPFromBitmap(FCache, &FOpaqueBitmap, 0xFF000000));
}

// Expects R to have the size last given to CheckCacheState. The alpha path blends the cached
// picture over the DC, while the opaque path copies pixels one to one without scaling.
void TdxSkinElementCache::Draw(HDC DC, const TRect& R) {
  if (!FCache) return;
  if (FHasAlpha) {
    GpGraphics* Graphics = nullptr;
    CheckGdipStatus(GdipCreateFromHDC(DC, &Graphics));
    GpStatus Status =
        GdipDrawImageRectI(Graphics, FCache, R.left, R.top, R.right - R.left, R.bottom - R.top);
    GdipDeleteGraphics(Graphics);
    CheckGdipStatus(Status);
    return;
  }
  HDC MemDC = CreateCompatibleDC(DC);
  HGDIOBJ Old = SelectObject(MemDC, FOpaqueBitmap);
  BitBlt(DC, R.left, R.top, R.right - R.left, R.bottom - R.top, MemDC, 0, 0, SRCCOPY);
  // Releases the cached bitmap from the temporary DC, so it can be selected again by the next draw
  // or deleted by FreeCache.
  SelectObject(MemDC, Old);
  DeleteDC(MemDC);
}
