/*
 * Wraps Win32 GDI drawing for controls: regions, a canvas laid over a TCanvas, and free routines
 * for bitmaps, colours, text and parent backgrounds. Filling, border and text methods go through
 * the wrapped canvas, while clipping works on its device context directly, with regions converted
 * between logical and device coordinates. Saved DCs, clip regions and drawing objects sit on
 * stacks inside the canvas, so pushes and pops have to nest. Font measuring and pixel transfer
 * share one lazily made screen canvas. It can be had until FinalizecxGraphics runs; after that
 * SharedScreenCanvas returns null until InitializecxGraphics is called again.
 */
#include "cxGraphics.h"

#include "Controls.h"
#include "ImgList.h"
#include "WinUser.h"
#include "cxGeometry.h"
#include "dxOffice11.h"
#include "dxUxTheme.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Calls the canvas's protected RequiredState through a pointer to member named in a derived class.
struct TCanvasAccess : TCanvas {
  // Naming the member through the derived class satisfies the protected access check, and the
  // resulting pointer still applies to a plain TCanvas, so C needs no cast.
  static void Require(TCanvas* C, TCanvasState State) { (C->*(&TCanvasAccess::RequiredState))(State); }
};

// Floor division, so tiles line up at negative coordinates too.
Integer FloorDiv(Integer A, Integer B) {
  // C++ division truncates toward zero, so a remainder with differing signs needs one step down:
  // for -5 and 16, q is 0 with remainder -5, and the result becomes -1.
  Integer q = A / B;
  if ((A % B != 0) && ((A < 0) != (B < 0))) --q;
  return q;
}

// Moves what is drawn by (DX, DY).
void MoveWindowOrg(HDC DC, Integer DX, Integer DY) { OffsetWindowOrgEx(DC, -DX, -DY, nullptr); }

// Side of the square that stands in for the clip region when the DC has none.
constexpr Integer NoClipExtent = 30000;

}  // namespace

// =============================================================================================
// TcxRegion

TcxRegion::TcxRegion(HRGN AHandle) : FHandle(AHandle) {}

// The object owns its HRGN, so a handle given to the constructor must not be deleted elsewhere.
TcxRegion::~TcxRegion() { FreeRegionHandle(); }

TcxRegion* TcxRegion::CreateFromRect(const TRect& R) { return new TcxRegion(CreateRectRgnIndirect(&R)); }

TcxRegion* TcxRegion::CreateEmpty() { return new TcxRegion(CreateRectRgn(0, 0, 0, 0)); }

TcxRegion* TcxRegion::CreateFromCoords(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom) {
  return new TcxRegion(CreateRectRgn(ALeft, ATop, ARight, ABottom));
}

TcxRegion* TcxRegion::CreateRoundFromRect(const TRect& R, Integer EllipseWidth, Integer EllipseHeight) {
  return CreateRound(R.left, R.top, R.right, R.bottom, EllipseWidth, EllipseHeight);
}

TcxRegion* TcxRegion::CreateRound(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom, Integer EllipseWidth,
                                  Integer EllipseHeight) {
  // Left and top move in by one while right and bottom pass through unchanged: 0, 0, 10, 10 is
  // built from 1, 1, 10, 10.
  return new TcxRegion(CreateRoundRectRgn(ALeft + 1, ATop + 1, ARight, ABottom, EllipseWidth, EllipseHeight));
}

// Changes this region in place. With a null ARegion or no handle of its own nothing is combined,
// but the release request is still honoured, so a caller that passes Free has given the argument
// up either way.
void TcxRegion::CombineWith(TcxRegion* ARegion, TcxRegionOperation Operation, TcxRegionRelease Release) {
  // Indexed by the numeric value of the operation, so the order here must follow the order of
  // TcxRegionOperation.
  static const int kModes[] = {RGN_COPY, RGN_OR, RGN_DIFF, RGN_AND};
  if (ARegion && FHandle) {
    if (Operation == roSet)
      CombineRgn(FHandle, ARegion->FHandle, nullptr, RGN_COPY);
    else
      CombineRgn(FHandle, FHandle, ARegion->FHandle, kModes[Operation]);
  }
  if (Release == TcxRegionRelease::Free) delete ARegion;
}

bool TcxRegion::IsEmpty() const {
  RECT r;
  return !FHandle || GetRgnBox(FHandle, &r) == NULLREGION;
}

bool TcxRegion::EqualsRegion(const TcxRegion* ARegion) const {
  if (!ARegion) return false;
  // Two empty regions count as equal before GDI is asked, which also covers objects whose handle
  // is null.
  return (IsEmpty() && ARegion->IsEmpty()) || EqualsHandle(ARegion->FHandle);
}

bool TcxRegion::EqualsHandle(HRGN ARegion) const { return EqualRgn(FHandle, ARegion) != 0; }

void TcxRegion::Offset(Integer DX, Integer DY) { OffsetRgn(FHandle, DX, DY); }

void TcxRegion::FreeRegionHandle() {
  if (FHandle) DeleteObject(FHandle);
  // Clearing the handle makes a second call harmless.
  FHandle = nullptr;
}

// =============================================================================================
// TcxCanvas

UINT CanvasFlagsToDrawTextFlags(TcxCanvasText Flags) {
  // Ampersands print literally by default; ctfShowPrefix below takes this bit away again. Left and
  // top need no branch because DT_LEFT and DT_TOP are zero.
  UINT r = DT_NOPREFIX;
  if (Flags & ctfRight) r |= DT_RIGHT;
  if (Flags & ctfCenter) r |= DT_CENTER;
  if (Flags & ctfBottom) r |= DT_BOTTOM;
  if (Flags & ctfVCenter) r |= DT_VCENTER;
  if (Flags & ctfSingleLine) r |= DT_SINGLELINE;
  if (Flags & ctfNoClip) r |= DT_NOCLIP;
  if (Flags & ctfExpandTabs) r |= DT_EXPANDTABS;
  if (Flags & ctfShowPrefix) r &= ~DT_NOPREFIX;
  if (Flags & ctfWordBreak) {
    r |= DT_WORDBREAK;
    // Word breaking brings edit control layout with it unless the plain variant is asked for, so
    // measuring and painting must agree on ctfPlainWordBreak to wrap alike.
    if (!(Flags & ctfPlainWordBreak)) r |= DT_EDITCONTROL;
  }
  if (Flags & ctfEndEllipsis) r |= DT_END_ELLIPSIS;
  if (Flags & ctfCalcRect) r |= DT_CALCRECT;
  if (Flags & ctfPathEllipsis) r |= DT_PATH_ELLIPSIS;
  return r;
}

TcxCanvas::TcxCanvas(TCanvas* ACanvas) : FCanvas(ACanvas) {}

// Whatever is still saved is freed with the stacks.
TcxCanvas::~TcxCanvas() = default;

TPoint TcxCanvas::WindowOrg() const {
  POINT p{0, 0};
  GetWindowOrgEx(Handle(), &p);
  return p;
}

void TcxCanvas::SetWindowOrg(const TPoint& P) { SetWindowOrgEx(Handle(), P.x, P.y, nullptr); }

TPoint TcxCanvas::ViewportOrg() const {
  POINT p{0, 0};
  GetViewportOrgEx(Handle(), &p);
  return p;
}

TPoint TcxCanvas::DCOrigin() const {
  TPoint w = WindowOrg(), v = ViewportOrg();
  // Adding this to a logical point gives the device point when the scale is 1:1. With window
  // origin (-10, -20) and viewport origin (0, 0) the result is (10, 20), where logical (0, 0)
  // lands.
  return TPoint{v.x - w.x, v.y - w.y};
}

void TcxCanvas::SetBrushColor(TColor Value) {
  if (Brush()->Color() != Value) Brush()->SetColor(Value);
}

// Rebuilds the current font from its LOGFONT with a new escapement and hands the new handle to the
// font object. If the font can't be read, it stays as it was.
void TcxCanvas::SetFontAngle(Integer Degrees) {
  LOGFONT lf{};
  if (!ReadLogFont(Font()->Handle(), lf)) return;
  // GDI counts escapement in tenths of a degree, so 90 becomes 900.
  lf.lfEscapement = Degrees * 10;
  // Raster fonts can't be turned, so a rotated font asks the mapper for TrueType.
  if (Degrees != 0) lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  Font()->SetHandle(CreateFontIndirect(&lf));
}

// Copies the DC's current font, brush and pen into the canvas's own objects by reading their
// descriptions, so the DC's handles are not taken over. An object that can't be read leaves its
// counterpart unchanged.
void TcxCanvas::TakeObjectsFromDC(HDC DC) {
  LOGFONT lf{};
  if (ReadLogFont(static_cast<HFONT>(GetCurrentObject(DC, OBJ_FONT)), lf)) {
    Font()->SetHandle(CreateFontIndirect(&lf));
    // A LOGFONT carries no colour; the DC keeps it separately as the text colour.
    Font()->SetColor(static_cast<TColor>(GetTextColor(DC)));
  }
  LOGBRUSH lb{};
  if (ReadLogBrushData(static_cast<HBRUSH>(GetCurrentObject(DC, OBJ_BRUSH)), lb)) {
    // Ordered by the HS_ constants, 0 for HS_HORIZONTAL to 5 for HS_DIAGCROSS, because lbHatch is
    // the index.
    static const TBrushStyle kHatches[] = {bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross};
    Brush()->SetColor(static_cast<TColor>(lb.lbColor));
    if (lb.lbStyle == BS_NULL)
      Brush()->SetStyle(bsClear);
    else if (lb.lbStyle == BS_HATCHED && lb.lbHatch <= 5)
      Brush()->SetStyle(kHatches[lb.lbHatch]);
    else
      Brush()->SetStyle(bsSolid);
  }
  LOGPEN lp{};
  if (ReadLogPen(static_cast<HPEN>(GetCurrentObject(DC, OBJ_PEN)), lp)) {
    // Ordered by TPenMode, so the position of the DC's mix mode is the pen mode: R2_NOT stands at
    // index 3 and gives the TPenMode with value 3. The search leaves pmCopy if nothing matches.
    static const int kRop2[] = {R2_BLACK, R2_WHITE, R2_NOP, R2_NOT, R2_COPYPEN, R2_NOTCOPYPEN, R2_MERGEPENNOT,
                                R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN,
                                R2_MASKPEN, R2_NOTMASKPEN, R2_XORPEN, R2_NOTXORPEN};
    Pen()->SetColor(static_cast<TColor>(lp.lopnColor));
    // The cast needs TPenStyle to number its styles as the PS_ constants do up to PS_INSIDEFRAME;
    // higher values fall back to solid.
    Pen()->SetStyle(lp.lopnStyle <= PS_INSIDEFRAME ? static_cast<TPenStyle>(lp.lopnStyle) : psSolid);
    Pen()->SetWidth(lp.lopnWidth.x);
    int rop2 = GetROP2(DC);
    TPenMode mode = pmCopy;
    for (int i = 0; i < 16; ++i)
      if (kRop2[i] == rop2) mode = static_cast<TPenMode>(i);
    Pen()->SetMode(mode);
  }
}

void TcxCanvas::DrawImageFromList(TCustomImageList* Images, Integer X, Integer Y, Integer Index, bool Enabled) {
  if (!ImageIndexValid(Images, Index)) return;
  // Whatever the list's drawing changes in the DC is undone by the matching pop.
  PushSavedDC();
  Images->Draw(FCanvas, X, Y, Index, Enabled);
  PopSavedDC();
}

void TcxCanvas::FillRectWithColor(const TRect& R, TColor Color) {
  // clNone means paint nothing, whereas clDefault means fill with the brush as it stands.
  if (Color == clNone) return;
  if (Color != clDefault) SetBrushColor(Color);
  FCanvas->FillRect(R);
}

// Fills R with the bitmap repeated, or with the current brush when there is no image. An empty R
// changes neither pixels nor clipping.
void TcxCanvas::FillRectOrTile(const TRect& R, TBitmap* ABitmap, TcxFillExclusion Exclusion) {
  if (IsRectEmpty(&R)) return;
  if (GlyphHasImage(ABitmap)) {
    Integer w = ABitmap->Width(), h = ABitmap->Height();
    // The tile grid starts at logical (0, 0) and not at R, so neighbouring rectangles join without
    // a seam. The right edge is exclusive, hence the -1: with w = 16 and R from 20 to 40 the
    // columns are 1 and 2.
    Integer firstColumn = FloorDiv(R.left, w), lastColumn = FloorDiv(R.right - 1, w);
    Integer firstRow = FloorDiv(R.top, h), lastRow = FloorDiv(R.bottom - 1, h);
    for (Integer row = firstRow; row <= lastRow; ++row)
      for (Integer column = firstColumn; column <= lastColumn; ++column) {
        TRect tile = RectFromBounds(column * w, row * h, w, h), part;
        if (!IntersectRects(tile, R, part)) continue;
        // Moves the visible part into the tile's own coordinates: for a tile at 16 to 32 and a
        // part at 20 to 32 the source runs from 4 to 16.
        TRect source = ShiftRect(part, -tile.left, -tile.top);
        FCanvas->CopyRect(part, ABitmap->Canvas(), source);
      }
  } else {
    FCanvas->FillRect(R);
  }
  // Comes last because R taken out of the clip region any earlier would mask the fill itself.
  if (Exclusion == TcxFillExclusion::Exclude) ApplyClipRegion(TcxRegion::CreateFromRect(R), roSubtract);
}

// Draws the chosen sides as strips inside R, with clDefault keeping the current brush. The min and
// max calls hold a strip within R: a width of 5 on a rectangle 3 wide paints 3. With exclusion on,
// each strip leaves the clip region once drawn, so the corners belong to the left and right
// strips.
void TcxCanvas::PaintBordersSolid(const TRect& R, TColor Color, Integer Width, TcxBorders Borders,
                                  TcxFillExclusion Exclusion) {
  if (IsRectEmpty(&R)) return;
  if (Color != clDefault) SetBrushColor(Color);
  if (Borders.Contains(bLeft))
    FillRectOrTile(TRect{R.left, R.top, std::min(R.left + Width, R.right), R.bottom}, nullptr, Exclusion);
  if (Borders.Contains(bRight))
    FillRectOrTile(TRect{std::max(R.right - Width, R.left), R.top, R.right, R.bottom}, nullptr, Exclusion);
  if (Borders.Contains(bTop))
    FillRectOrTile(TRect{R.left, R.top, R.right, std::min(R.top + Width, R.bottom)}, nullptr, Exclusion);
  if (Borders.Contains(bBottom))
    FillRectOrTile(TRect{R.left, std::max(R.bottom - Width, R.top), R.right, R.bottom}, nullptr, Exclusion);
}

// The order decides the corners. Right is painted after top and bottom after left, so with all
// four sides the top right and bottom left corners end up in Color2.
void TcxCanvas::PaintBorderStrips(const TRect& R, TColor Color1, TColor Color2, TcxBorders Borders, Integer Width) {
  if (Borders.Contains(bLeft)) {
    SetBrushColor(Color1);
    FillRectOrTile(TRect{R.left, R.top, R.left + Width, R.bottom});
  }
  if (Borders.Contains(bTop)) {
    SetBrushColor(Color1);
    FillRectOrTile(TRect{R.left, R.top, R.right, R.top + Width});
  }
  if (Borders.Contains(bRight)) {
    SetBrushColor(Color2);
    FillRectOrTile(TRect{R.right - Width, R.top, R.right, R.bottom});
  }
  if (Borders.Contains(bBottom)) {
    SetBrushColor(Color2);
    FillRectOrTile(TRect{R.left, R.bottom - Width, R.right, R.bottom});
  }
}

void TcxCanvas::FillWithViewParams(const TRect& R, const TcxStyleParams& ViewParams, TcxBorders Borders,
                                   TColor BorderColor, Integer BorderWidth, TcxFillExclusion Exclusion) {
  // Borders go before the content colour is set, since a BorderColor of clDefault uses the brush
  // as it was on entry.
  PaintBordersSolid(R, BorderColor, BorderWidth, Borders, Exclusion);
  // Shrinks only on sides that have a border: 0, 0, 100, 20 with left and bottom borders of width
  // 1 gives 1, 0, 100, 19.
  TRect inner = R;
  if (Borders.Contains(bLeft)) inner.left += BorderWidth;
  if (Borders.Contains(bTop)) inner.top += BorderWidth;
  if (Borders.Contains(bRight)) inner.right -= BorderWidth;
  if (Borders.Contains(bBottom)) inner.bottom -= BorderWidth;
  SetBrushColor(ViewParams.Color);
  FillRectOrTile(inner, ViewParams.Bitmap, Exclusion);
}

// Draws one layer, one pixel thick, with c1 on the left and top and c2 on the right and bottom. R
// is not reduced here, so a caller drawing both layers has to pass a smaller rectangle for the
// inner one.
void TcxCanvas::Paint3DEdge(const TRect& R, TcxEdgeStyle Style, TcxEdgeLayer Layer, TcxBorders Borders) {
  bool sunken = Style == TcxEdgeStyle::Sunken, outer = Layer == TcxEdgeLayer::Outer;
  TColor c1, c2;
  if (!sunken) {
    c1 = outer ? cl3DLight : clBtnHighlight;
    c2 = outer ? cl3DDkShadow : clBtnShadow;
  } else {
    c1 = outer ? clBtnShadow : cl3DDkShadow;
    c2 = outer ? clBtnHighlight : cl3DLight;
  }
  PaintBorderStrips(R, c1, c2, Borders, 1);
}

// DrawFocusRect combines its pattern with the screen by XOR, so drawing the same frame twice
// removes it. The brush and font colours set here stay set afterwards.
void TcxCanvas::PaintFocusFrame(const TRect& R) {
  SetBrushColor(clWhite);
  Font()->SetColor(clBlack);
  TCanvasAccess::Require(FCanvas, {csHandleValid, csFontValid});
  FCanvas->DrawFocusRect(R);
}

void TcxCanvas::PaintFocusFrames(const TRect& R, Integer Count) {
  TRect r = R;
  for (Integer i = 0; i < Count; ++i) {
    PaintFocusFrame(r);
    r = GrowRect(r, -1, -1);
  }
}

void TcxCanvas::InvertRect(const TRect& R) {
  // This raster operation inverts the destination and ignores the source, so the canvas can serve
  // as its own source. The mode is left at cmSrcCopy, whatever it was before.
  SetCopyMode(cmDstInvert);
  FCanvas->CopyRect(R, FCanvas, R);
  SetCopyMode(cmSrcCopy);
}

// ---------------------------------------------------------------------------------------------
// Text

TSize TcxCanvas::MeasureTextSize(const String& Text) {
  // Selects the canvas's font into the DC first; otherwise GDI would measure with whatever font
  // was selected before.
  TCanvasAccess::Require(FCanvas, {csHandleValid, csFontValid});
  TSize s{0, 0};
  TextExtentOnDC(Handle(), Text, s);
  return s;
}

// Leaves AFont set on the canvas. The sample has both a tall letter and a descender.
Integer TcxCanvas::FontLineHeight(TFont* AFont) {
  SetFont(AFont);
  return HeightOfText("Qq");
}

// Replaces R with the measured text rectangle, then shifts it by hand according to the space R had
// on entry.
void TcxCanvas::MeasureTextRect(const String& Text, TRect& R, TcxCanvasText Flags) {
  Integer w0 = R.right - R.left, h0 = R.bottom - R.top;
  UINT format = CanvasFlagsToDrawTextFlags(Flags);
  // Gives DrawText a positive width to wrap in.
  if (w0 <= 0 && !Text.empty()) R.right = R.left + 1;
  TCanvasAccess::Require(FCanvas, {csHandleValid, csFontValid});
  if (DrawTextOnDC(Handle(), Text, R, (format & ~DT_VCENTER) | DT_CALCRECT) == 0)
    R = TRect{R.left, R.top, R.left, R.top};
  Integer w1 = R.right - R.left, h1 = R.bottom - R.top;
  if (format & DT_CENTER)
    OffsetRect(&R, (w0 - w1) / 2, 0);
  else if (format & DT_RIGHT)
    OffsetRect(&R, w0 - w1, 0);
  if (format & DT_VCENTER)
    OffsetRect(&R, 0, (h0 - h1) / 2);
  else if (format & DT_BOTTOM)
    OffsetRect(&R, 0, h0 - h1);
}

// DrawText aligns vertically for single lines only, so for wrapped text this moves R.top instead.
// The text is measured at the width it will be painted in, less the shadow pixel, with just the
// flags that affect wrapping and prefixes.
void TcxCanvas::AlignTextVertically(const String& Text, TRect& R, TcxCanvasText Flags, Integer Shadow) {
  TcxCanvasText measureFlags = ctfLeft | ctfTop | (Flags & (ctfWordBreak | ctfShowPrefix | ctfPlainWordBreak));
  TRect m{0, 0, R.right - R.left - Shadow, 0};
  MeasureTextRect(Text, m, measureFlags);
  Integer h = m.bottom - m.top;
  if (Flags & ctfBottom)
    R.top = R.bottom - h - Shadow;
  else
    R.top = (R.top + R.bottom - h) / 2;
}

// Takes one of two routes: DrawText for multi-line text, prefixes and ellipses, or ExtTextOut with
// the alignment worked out here. Brush style and font colour are put back at the end.
void TcxCanvas::PaintText(const String& Text, TRect R, TcxCanvasText Flags, bool Enabled) {
  if (Text.empty()) return;
  bool drawTextPath =
      !(Flags & ctfSingleLine) || (Flags & (ctfShowPrefix | ctfEndEllipsis | ctfPathEllipsis)) != 0;
  TSize size = MeasureTextSize(Text);
  // Text that fits in both directions needs no clipping.
  if (R.right - R.left >= size.cx && R.bottom - R.top >= size.cy) Flags |= ctfNoClip;
  // Disabled text is drawn twice, one pixel apart, so right and bottom alignment keep a pixel free
  // for the offset copy.
  Integer shadow = Enabled ? 0 : 1;
  UINT format = 0, options = 0;
  if (drawTextPath) {
    if (!(Flags & ctfSingleLine) && (Flags & (ctfBottom | ctfVCenter))) AlignTextVertically(Text, R, Flags, shadow);
    format = CanvasFlagsToDrawTextFlags(Flags);
  } else {
    // Text that is too wide keeps its left edge and is cut on the right. In a rectangle from 0 to
    // 100, right-aligned text 40 wide starts at 60, or at 59 when disabled.
    if (size.cx < R.right - R.left) {
      TcxCanvasText align = Flags & (ctfLeft | ctfRight | ctfCenter);
      if (align == ctfRight)
        R.left = R.right - size.cx - shadow;
      else if (align == ctfCenter)
        R.left = (R.left + R.right - size.cx) / 2;
    }
    if (size.cy < R.bottom - R.top) {
      if (Flags & ctfBottom)
        R.top = R.bottom - size.cy - shadow;
      else if (Flags & ctfVCenter)
        R.top = (R.top + R.bottom - size.cy) / 2;
    }
    options = (Flags & ctfNoClip) ? 0 : ETO_CLIPPED;
  }
  TBrushStyle oldStyle = Brush()->Style();
  TColor oldColor = Font()->Color();
  // Takes its rectangle by value because DrawTextOnDC may write to it. The required state is asked
  // for on each run, since brush and font colour change between the two passes and must reach the
  // DC.
  auto output = [&](TRect r) {
    TCanvasAccess::Require(FCanvas, {csHandleValid, csFontValid, csBrushValid});
    if (drawTextPath)
      DrawTextOnDC(Handle(), Text, r, format);
    else
      ExtTextOutOnDC(Handle(), Text, TPoint{r.left, r.top}, &r, options);
  };
  if (!Enabled) {
    // A filled text background in the second pass would cover the highlight copy from the first.
    Brush()->SetStyle(bsClear);
    Font()->SetColor(clBtnHighlight);
    output(ShiftRect(R, 1, 1));
    Font()->SetColor(clBtnShadow);
  }
  output(R);
  if (Brush()->Style() != oldStyle) Brush()->SetStyle(oldStyle);
  Font()->SetColor(oldColor);
}

// ---------------------------------------------------------------------------------------------
// Saving and clipping

void TcxCanvas::PushSavedDC() { FSavedDCs.push_back(SaveDC(Handle())); }

void TcxCanvas::PopSavedDC() {
  if (FSavedDCs.empty()) return;
  // Restoring by the saved number also drops DC levels that were saved later and not restored.
  RestoreDC(Handle(), FSavedDCs.back());
  FSavedDCs.pop_back();
  // The DC's objects may have changed under the canvas.
  FCanvas->Refresh();
}

// Stored in logical coordinates, so if the origin moves before the pop, the restored region moves
// with it. An unclipped DC comes back with the substitute square as an explicit clip region.
void TcxCanvas::PushClipRegion() { FSavedRegions.emplace_back(CopyClipRegion(TcxClipOrigin::Logical)); }

void TcxCanvas::PopClipRegion() {
  if (FSavedRegions.empty()) return;
  // Ownership leaves the stack here, because ApplyClipRegion deletes the region when told to free
  // it.
  TcxRegion* r = FSavedRegions.back().release();
  FSavedRegions.pop_back();
  ApplyClipRegion(r, roSet, TcxRegionRelease::Free, TcxClipOrigin::Logical);
}

// SaveDC records the handles selected in the DC but not the canvas's font, brush and pen objects,
// so those are copied beside it. The DC entry goes on the same stack PushSavedDC uses, so the two
// kinds of push must be popped in reverse order.
void TcxCanvas::PushCanvasState() {
  PushSavedDC();
  TcxCanvasState s{std::make_unique<TFont>(), std::make_unique<TBrush>(), std::make_unique<TPen>()};
  s.Font->Assign(Font());
  s.Brush->Assign(Brush());
  s.Pen->Assign(Pen());
  FSavedStates.push_back(std::move(s));
}

void TcxCanvas::PopCanvasState() {
  if (FSavedStates.empty()) return;
  TcxCanvasState& s = FSavedStates.back();
  Font()->Assign(s.Font.get());
  Brush()->Assign(s.Brush.get());
  Pen()->Assign(s.Pen.get());
  FSavedStates.pop_back();
  PopSavedDC();
}

void TcxCanvas::ClipOutRect(const TRect& R) { ExcludeClipRect(Handle(), R.left, R.top, R.right, R.bottom); }

void TcxCanvas::ClipToRect(const TRect& R) { IntersectClipRect(Handle(), R.left, R.top, R.right, R.bottom); }

bool TcxCanvas::IsRectVisible(const TRect& R) { return RectVisible(Handle(), &R) != 0; }

// Returns a new region that the caller must free.
TcxRegion* TcxCanvas::CopyClipRegion(TcxClipOrigin Origin) {
  auto* r = TcxRegion::CreateEmpty();
  // GetClipRgn returns 1 only when a clip region is set. Other results are replaced by the square,
  // so the combining operations have something to work on.
  if (GetClipRgn(Handle(), r->Handle()) != 1) SetRectRgn(r->Handle(), 0, 0, NoClipExtent, NoClipExtent);
  if (Origin == TcxClipOrigin::Logical) {
    TPoint o = DCOrigin();
    // GetClipRgn reports device coordinates: with DCOrigin (10, 20), a region starting at (10, 20)
    // becomes one starting at (0, 0).
    r->Offset(-o.x, -o.y);
  }
  return r;
}

// Other operations are reduced to roSet: copy the present clip, combine, and select the result
// through a second call. CombineWith then disposes of ARegion as Release says, and the inner call
// frees the copy. With roSet, ARegion must not be null.
void TcxCanvas::ApplyClipRegion(TcxRegion* ARegion, TcxRegionOperation Operation, TcxRegionRelease Release,
                                TcxClipOrigin Origin) {
  if (Operation != roSet) {
    TcxRegion* r = CopyClipRegion(Origin);
    r->CombineWith(ARegion, Operation, Release);
    ApplyClipRegion(r, roSet, TcxRegionRelease::Free, Origin);
    return;
  }
  TPoint o{0, 0};
  if (Origin == TcxClipOrigin::Logical) {
    o = DCOrigin();
    ARegion->Offset(o.x, o.y);
  }
  // SelectClipRgn expects device coordinates and keeps a copy, so the region may be deleted or
  // moved back right after.
  SelectClipRgn(Handle(), ARegion->Handle());
  if (Release == TcxRegionRelease::Free)
    delete ARegion;
  else if (o.x != 0 || o.y != 0)
    ARegion->Offset(-o.x, -o.y);
}

// ---------------------------------------------------------------------------------------------
// Screen canvas

namespace {

// A windowless control standing for the desktop.
class TcxScreenControl : public TControl {
public:
  TcxScreenControl() : TControl(nullptr) {}
  HDC GetDeviceContext(HWND& WindowHandle) {
    WindowHandle = GetDesktopWindow();
    // The flag allows drawing even while LockWindowUpdate holds the window. The window handle goes
    // back to the caller because ReleaseDC needs the same one.
    return GetDCEx(WindowHandle, nullptr, DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  }
};

// A control canvas on the desktop's DC.
class TScreenCanvas : public TControlCanvas {
public:
  TScreenCanvas() : FControl(std::make_unique<TcxScreenControl>()) { SetControl(FControl.get()); }
  ~TScreenCanvas() override {
    // The canvas lets go of the handle before the DC is released, and of the control before the
    // member that owns it is destroyed.
    SetHandle(nullptr);
    if (FDC) ReleaseDC(FWindowHandle, FDC);
    SetControl(nullptr);
  }

protected:
  void CreateHandle() override {
    // The DC is fetched once and kept, so later calls hand out the same one until destruction.
    if (!FDC) FDC = FControl->GetDeviceContext(FWindowHandle);
    SetHandle(FDC);
  }

private:
  std::unique_ptr<TcxScreenControl> FControl;
  HDC FDC = nullptr;
  HWND FWindowHandle = nullptr;
};

// Freed by the unit's end only: a canvas left to the program's exit would give its desktop DC back
// to a window manager whose tables are already gone.
TcxCanvas* ScreenCanvasInstance = nullptr;
// Stops SharedScreenCanvas from building a new instance after the old one was deleted.
bool GraphicsFinalized = false;

}  // namespace

TcxScreenCanvas::TcxScreenCanvas() : TcxCanvas(new TScreenCanvas) {}

// The base class holds the canvas pointer without freeing it, so the class that created it deletes
// it here.
TcxScreenCanvas::~TcxScreenCanvas() { delete Canvas(); }

// Created on first use and shared, so a font set by one caller is still there for the next.
// Callers must handle null after finalisation.
TcxCanvas* SharedScreenCanvas() {
  if (GraphicsFinalized) return nullptr;
  if (!ScreenCanvasInstance) ScreenCanvasInstance = new TcxScreenCanvas;
  return ScreenCanvasInstance;
}

// =============================================================================================
// Drawing routines

TAlphaBlendProc AlphaBlendProc = nullptr;

void InitializecxGraphics() {
  GraphicsFinalized = false;
  AlphaBlendProc = &AlphaBlend;
  InitializecxGraphicsImages();
}

void FinalizecxGraphics() {
  // The images are finalised while the shared canvas can still be handed out; the canvas goes
  // after them.
  FinalizecxGraphicsImages();
  delete ScreenCanvasInstance;
  ScreenCanvasInstance = nullptr;
  GraphicsFinalized = true;
  AlphaBlendProc = nullptr;
}

void DeflateRectInPlaceByMargins(TRect& R, const TRect& Margins) {
  // Margins holds four distances, not a position. Margins larger than the rectangle turn its edges
  // around, as nothing checks for that.
  R.left += Margins.left;
  R.top += Margins.top;
  R.right -= Margins.right;
  R.bottom -= Margins.bottom;
}

bool RectSizesEqual(const TRect& A, const TRect& B) {
  return A.right - A.left == B.right - B.left && A.bottom - A.top == B.bottom - B.top;
}

bool GlyphHasImage(TBitmap* ABitmap) { return ABitmap && !ABitmap->Empty(); }

bool ImageIndexValid(TCustomImageList* Images, Integer Index) {
  return Images && Index >= 0 && Index < Images->Count();
}

// Field is the caller's own variable, updated here. The old list is detached before Field is
// overwritten and the new one attached after, with Link and Owner both optional. Link hears of the
// change even when the new list is null, but not when the list stays the same.
void AssignImageListLinked(TCustomImageList* NewList, TCustomImageList*& Field, TChangeLink* Link,
                           TComponent* Owner) {
  if (NewList == Field) return;
  if (Field) {
    if (Owner) Field->RemoveFreeNotification(Owner);
    if (Link) Field->UnRegisterChanges(Link);
  }
  Field = NewList;
  if (Field) {
    if (Link) Field->RegisterChanges(Link);
    if (Owner) Field->FreeNotification(Owner);
  }
  if (Link) Link->Change();
}

void ResizeBitmapFormat(TBitmap* ABitmap, Integer AWidth, Integer AHeight, TPixelFormat Format) {
  ABitmap->SetPixelFormat(Format);
  ABitmap->SetWidth(AWidth);
  ABitmap->SetHeight(AHeight);
}

TBitmap* NewSizedBitmap(Integer AWidth, Integer AHeight, TPixelFormat Format) {
  auto* b = new TBitmap;
  ResizeBitmapFormat(b, AWidth, AHeight, Format);
  return b;
}

TBitmap* NewBitmapForSize(const TSize& Size, TPixelFormat Format) { return NewSizedBitmap(Size.cx, Size.cy, Format); }

TBitmap* NewBitmapForRect(const TRect& R, TPixelFormat Format) {
  return NewSizedBitmap(R.right - R.left, R.bottom - R.top, Format);
}

// GetObject returns the number of bytes it stored, or zero on failure, so the result says whether
// Data was filled.
bool ReadBitmapData(HBITMAP ABitmap, BITMAP& Data) { return GetObject(ABitmap, sizeof(Data), &Data) != 0; }
bool ReadLogBrushData(HBRUSH ABrush, LOGBRUSH& Data) { return GetObject(ABrush, sizeof(Data), &Data) != 0; }
bool ReadLogFont(HFONT AFont, LOGFONT& Data) { return GetObject(AFont, sizeof(Data), &Data) != 0; }
bool ReadLogPen(HPEN APen, LOGPEN& Data) { return GetObject(APen, sizeof(Data), &Data) != 0; }

// ---------------------------------------------------------------------------------------------
// Colours

Integer ClampChannel(Integer Value) { return std::clamp(Value, 0, 255); }

// Halves round away from zero before clamping: 254.5 gives 255, and -0.5 becomes -1 and then 0.
Integer RoundClampChannel(double Value) { return ClampChannel(static_cast<Integer>(std::lround(Value))); }

uint32_t ColorToPixel(TColor Color, Byte Alpha) {
  COLORREF c = ColorToRGB(Color);
  // A COLORREF keeps red in its low byte, while a 32-bit pixel keeps blue there, so the two swap
  // places: 0x00FF0000 with alpha 255 becomes 0xFF0000FF.
  return (uint32_t(Alpha) << 24) | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

TColor NearestScreenColor(TColor Color) {
  HDC dc = GetDC(nullptr);
  COLORREF c = GetNearestColor(dc, ColorToRGB(Color));
  ReleaseDC(nullptr, dc);
  return static_cast<TColor>(c);
}

TColor MixSystemColors(int8_t FacePercent, int8_t HighlightPercent, int8_t WindowPercent) {
  COLORREF face = ColorToRGB(clBtnFace), highlight = ColorToRGB(clHighlight), window = ColorToRGB(clWindow);
  // A pure black or pure white face colour is not mixed; the highlight colour is returned as it
  // is.
  if (face == 0 || face == 0xFFFFFF) return static_cast<TColor>(highlight);
  auto channel = [&](int shift) {
    int f = (face >> shift) & 0xFF, h = (highlight >> shift) & 0xFF, w = (window >> shift) & 0xFF;
    // Shares may be negative and need not add up to 100, hence the clamp. With face 240, highlight
    // 0, window 255 and shares -2, 30, 72 the sum is -5 + 0 + 184 = 179.
    return ClampChannel(MulDiv(f, FacePercent, 100) + MulDiv(h, HighlightPercent, 100) +
                        MulDiv(w, WindowPercent, 100));
  };
  return static_cast<TColor>(RGB(channel(0), channel(8), channel(16)));
}

TColor LightHighlightColor() { return NearestScreenColor(MixSystemColors(14, 44, 40)); }

TColor PaleHighlightColor() { return NearestScreenColor(MixSystemColors(-2, 30, 72)); }

// ---------------------------------------------------------------------------------------------
// Pixels and blits

void InitBitmapInfoHeader32(BITMAPINFOHEADER& Header, Integer AWidth, Integer AHeight, bool TopDown) {
  Header = BITMAPINFOHEADER{};
  Header.biSize = sizeof(BITMAPINFOHEADER);
  Header.biWidth = AWidth;
  // A negative height tells GDI that the first row in memory is the top one. Rows of 32-bit pixels
  // need no padding, so with TopDown pixel (x, y) is at y * width + x.
  Header.biHeight = TopDown ? -AHeight : AHeight;
  Header.biPlanes = 1;
  Header.biBitCount = 32;
  Header.biCompression = BI_RGB;
}

void InitBitmapInfoFor(BITMAPINFOHEADER& Header, TBitmap* ABitmap, bool TopDown) {
  InitBitmapInfoHeader32(Header, ABitmap->Width(), ABitmap->Height(), TopDown);
}

namespace {
HDC PixelDC() {
  TcxCanvas* c = SharedScreenCanvas();
  return c ? c->Handle() : nullptr;
}
}  // namespace

// The buffer is sized and zeroed before the transfer. A bitmap without pixels gives an empty
// buffer and no GDI call.
void ReadBitmapPixels(TBitmap* ABitmap, bool TopDown, TRGBColors& Pixels) {
  BITMAPINFO info{};
  InitBitmapInfoFor(info.bmiHeader, ABitmap, TopDown);
  Pixels.assign(size_t(ABitmap->Width()) * size_t(ABitmap->Height()), 0);
  if (Pixels.empty()) return;
  GetDIBits(PixelDC(), ABitmap->Handle(), 0, UINT(ABitmap->Height()), Pixels.data(), &info, DIB_RGB_COLORS);
}

void WriteBitmapPixels(TBitmap* ABitmap, TRGBColors& Pixels, bool TopDown) {
  BITMAPINFO info{};
  InitBitmapInfoFor(info.bmiHeader, ABitmap, TopDown);
  // A buffer smaller than the bitmap is not written, since SetDIBits would read past its end.
  // TopDown must match the value used for reading, or the picture comes out upside down.
  if (Pixels.size() >= size_t(ABitmap->Width()) * size_t(ABitmap->Height()) && !ABitmap->Empty())
    SetDIBits(PixelDC(), ABitmap->Handle(), 0, UINT(ABitmap->Height()), Pixels.data(), &info, DIB_RGB_COLORS);
  // The buffer is emptied whether or not it was written, so the caller can't use it again.
  Pixels.clear();
}

void BlitRect(HDC DestDC, HDC SourceDC, const TRect& Dest, const TPoint& SourceOrigin, DWORD Rop) {
  BitBlt(DestDC, Dest.left, Dest.top, Dest.right - Dest.left, Dest.bottom - Dest.top, SourceDC, SourceOrigin.x,
         SourceOrigin.y, Rop);
}

void FillPolygonOnDC(HDC DC, const POINT* Points, int Count, COLORREF Color) {
  // Polygon fills only inside its outline, so the pen has the fill colour to make the edge part of
  // the shape.
  HPEN pen = CreatePen(PS_SOLID, 1, Color);
  HBRUSH brush = CreateSolidBrush(Color);
  HGDIOBJ oldPen = SelectObject(DC, pen), oldBrush = SelectObject(DC, brush);
  Polygon(DC, Points, Count);
  // The old objects go back first because GDI objects must not be deleted while selected in a DC.
  SelectObject(DC, oldBrush);
  SelectObject(DC, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void StretchBitmap(TBitmap* Dest, TBitmap* Source) {
  StretchBlt(Dest->Canvas()->Handle(), 0, 0, Dest->Width(), Dest->Height(), Source->Canvas()->Handle(), 0, 0,
             Source->Width(), Source->Height(), SRCCOPY);
}

TBitmap* CopyDCToBitmap(HDC SourceDC, const TRect& Source) {
  TBitmap* b = NewBitmapForRect(Source, pf32bit);
  TRect all{0, 0, b->Width(), b->Height()};
  // Parts that the blit does not deliver stay black. The returned bitmap belongs to the caller.
  b->Canvas()->Brush()->SetColor(clBlack);
  b->Canvas()->FillRect(all);
  BlitRect(b->Canvas()->Handle(), SourceDC, all, TPoint{Source.left, Source.top});
  return b;
}

// ---------------------------------------------------------------------------------------------
// Text

namespace {
int TextCount(const String& Text, Integer Count) {
  // A negative count means the whole string, and a larger one is cut to its length. Counts are
  // bytes, not characters.
  return Count < 0 ? static_cast<int>(Text.size()) : std::min<int>(Count, static_cast<int>(Text.size()));
}

// The byte after the UTF-8 sequence that starts at I.
size_t NextCharPos(const String& Text, size_t I) {
  unsigned char c = static_cast<unsigned char>(Text[I]);
  // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes, and 0xE2 >> 4 is
  // 0xE, so three. An invalid lead counts as one byte, so the position still advances, and the
  // final min covers a sequence cut off by the end.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  I += n;
  while (I < Text.size() && (static_cast<unsigned char>(Text[I]) & 0xC0) == 0x80) ++I;  // stray trail bytes
  return std::min(I, Text.size());
}

// Control characters such as tabs and line breaks count as spaces too. Bytes of multi-byte
// characters are 128 or more and can't match.
bool IsSpaceAt(const String& Text, size_t I) { return static_cast<unsigned char>(Text[I]) < 33; }
}  // namespace

bool TextExtentOnDC(HDC DC, const String& Text, TSize& Size, Integer Count) {
  return GetTextExtentPoint32(DC, Text.data(), TextCount(Text, Count), &Size) != 0;
}

Integer DrawTextOnDC(HDC DC, const String& Text, TRect& R, UINT Format, Integer Count) {
  return DrawText(DC, Text.data(), TextCount(Text, Count), &R, Format);
}

bool ExtTextOutOnDC(HDC DC, const String& Text, const TPoint& P, const TRect* Clip, UINT Options, Integer Count) {
  return ExtTextOut(DC, P.x, P.y, Options, Clip, Text.data(), UINT(TextCount(Text, Count)), nullptr) != 0;
}

TSize MeasureTextInFont(TFont* AFont, const String& Text, Integer PointSize) {
  TcxCanvas* c = SharedScreenCanvas();
  if (!c) return TSize{0, 0};
  c->SetFont(AFont);
  // Applied after the font is set so that it overrides the font's own size; zero keeps that size.
  if (PointSize != 0) c->Font()->SetSize(PointSize);
  return c->MeasureTextSize(Text);
}

Integer TextWidthInFont(TFont* AFont, const String& Text, Integer PointSize) {
  return MeasureTextInFont(AFont, Text, PointSize).cx;
}

Integer TextHeightInFont(TFont* AFont, const String& Text, Integer PointSize) {
  return MeasureTextInFont(AFont, Text, PointSize).cy;
}

TSize MeasureTextOnDC(HDC DC, const String& Text) {
  // Uses the single-row case, which returns without coming back here, so the two functions don't
  // recurse endlessly.
  TRect r = ComputeTextRectForRows(DC, Text, 1, false);
  return TSize{r.right, r.bottom};
}

// For several rows, searches for the narrowest width at which the wrapped text is no taller than
// that many lines.
TRect ComputeTextRectForRows(HDC DC, const String& Text, Integer Rows, bool FullHeight) {
  TRect r{0, 0, 0, 0};
  if (Rows <= 0) return r;
  if (Rows == 1) {
    DrawTextOnDC(DC, Text, r, DT_CALCRECT | DT_SINGLELINE);
    return r;
  }
  constexpr UINT wrap = DT_CALCRECT | DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK;
  Integer limit = Rows * MeasureTextOnDC(DC, "Wg").cy;
  auto wrapped = [&](Integer width) {
    TRect w{0, 0, width, 1};
    DrawTextOnDC(DC, Text, w, wrap);
    return w;
  };
  // Wrapping at width 1 widens the rectangle to the longest unbreakable piece, the least useful
  // width. The single-line width is the upper bound.
  Integer lo = wrapped(1).right;
  Integer hi = ComputeTextRectForRows(DC, Text, 1, false).right;
  while (hi - lo > 1) {
    Integer m = (lo + hi) / 2;
    // Too tall means the width must grow, so lo moves up; otherwise hi moves down. From 40 and 200
    // the first try is 120, and the loop ends when the bounds are at most one apart.
    if (wrapped(m).bottom > limit)
      lo = m;
    else
      hi = m;
  }
  r = wrapped(lo);
  // The starting lower bound may already fit and is not tested in the loop, so lo is tried before
  // hi.
  if (r.bottom > limit) r = wrapped(hi);
  if (FullHeight) r.bottom = limit;
  return r;
}

// Fills lines greedily: words are added until the line grows wider than R, then the line is closed
// before the last word. Words are not split, and empty text gives one empty line.
void WrapTextToLines(const String& Text, TcxCanvas* ACanvas, const TRect& R, TStrings* Lines) {
  const size_t n = Text.size();
  const Integer width = R.right - R.left;
  size_t lineStart = 0, previousEnd = 0, pos = 0;
  while (pos < n) {
    // A single space is a separator; each space that follows a space is a word of its own.
    if (IsSpaceAt(Text, pos) && (pos == 0 || !IsSpaceAt(Text, pos - 1))) ++pos;
    if (pos >= n) break;
    size_t wordStart = pos, wordEnd;
    if (IsSpaceAt(Text, pos)) {
      wordEnd = pos + 1;
    } else {
      wordEnd = pos;
      while (wordEnd < n && !IsSpaceAt(Text, wordEnd)) wordEnd = NextCharPos(Text, wordEnd);
    }
    // Measures the whole candidate line, separators included, instead of adding up word widths.
    if (MeasureTextOnDC(ACanvas->Handle(), Text.substr(lineStart, wordEnd - lineStart)).cx > width) {
      // Ends at the previous word, so the separating space is dropped. If "aa bb" fits but "aa bb
      // cc" doesn't, bytes 0 to 5 are added and the next line starts at 6.
      Lines->Add(Text.substr(lineStart, previousEnd - lineStart));
      lineStart = wordStart;
    }
    previousEnd = wordEnd;
    pos = wordEnd;
  }
  Lines->Add(Text.substr(lineStart));
}

String ShortenTextToWidth(HDC DC, HFONT AFont, const String& Text, Integer Width) {
  if (Text.empty() || Width <= 0) return String();
  // Room for the text, the ellipsis the call may add and the terminating zero.
  std::vector<char> buffer(Text.size() + 8, 0);
  std::memcpy(buffer.data(), Text.data(), Text.size());
  // A null DC is replaced by the screen's, which is the case where it has to be released below.
  HDC dc = DC ? DC : GetDC(nullptr);
  HGDIOBJ oldFont = AFont ? SelectObject(dc, AFont) : nullptr;
  RECT r{0, 0, Width, 32};
  // DT_CALCRECT keeps anything from being drawn, and DT_MODIFYSTRING writes the shortened text
  // into the buffer, which is why a writable copy is needed.
  DrawText(dc, buffer.data(), static_cast<int>(Text.size()), &r,
           DT_SINGLELINE | DT_CALCRECT | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  if (oldFont) SelectObject(dc, oldFont);
  if (!DC) ReleaseDC(nullptr, dc);
  return String(buffer.data());
}

bool AbbreviateByLastChar(Byte Charset, const String& Text) {
  if (Charset == DEFAULT_CHARSET) Charset = ANSI_CHARSET;  // the default font's charset
  if (Charset != GB2312_CHARSET && Charset != CHINESEBIG5_CHARSET && Charset != ARABIC_CHARSET) return false;
  // For the three charsets let through above, the first byte decides: a value of 128 or more means
  // it is not ASCII. Empty text passes too.
  return Text.empty() || static_cast<unsigned char>(Text[0]) >= 128;
}

// ---------------------------------------------------------------------------------------------
// Windows and screen

void InvalidateWindowRect(HWND Wnd, const TRect& R, bool EraseBackground) {
  InvalidateRect(Wnd, &R, EraseBackground ? TRUE : FALSE);
}

namespace {

// Paints a windowed control with its client top-left at Offset into the canvas.
void PaintControlImage(TWinControl* P, TcxCanvas* ACanvas, const TPoint& Offset, const TRect& Client,
                       bool Nested) {
  // The origin shift and any clipping done below last until the closing PopSavedDC, which every
  // path out of here reaches, exceptions from the painting included.
  HDC dc = ACanvas->Handle();
  ACanvas->PushSavedDC();
  MoveWindowOrg(dc, Offset.x, Offset.y);
  if (ACanvas->IsRectVisible(Client)) {
    // Set for the duration of the painting and taken off again on both the normal and the
    // exception path.
    P->SetControlState(P->ControlState() + TControlState{csPaintCopy});
    try {
      // A border lies outside the client area and WM_PAINT doesn't draw it, so for nested controls
      // it is drawn here.
      if (Nested && P->HandleAllocated()) {
        LONG exStyle = GetWindowLong(P->Handle(), GWL_EXSTYLE), style = GetWindowLong(P->Handle(), GWL_STYLE);
        TRect frame{0, 0, P->Width(), P->Height()};
        bool framed = false;
        if (exStyle & WS_EX_CLIENTEDGE) {
          DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
          framed = true;
        } else if (style & WS_BORDER) {
          DrawEdge(dc, &frame, BDR_RAISEDOUTER | BDR_SUNKENOUTER, BF_RECT | BF_ADJUST | BF_MONO);
          framed = true;
        }
        if (framed) {
          // BF_ADJUST has shrunk frame to the interior, so its left and top are now the border's
          // thickness. The client is clipped to the interior and its origin moved there.
          ACanvas->ClipToRect(frame);
          MoveWindowOrg(dc, frame.left, frame.top);
        }
      }
      ACanvas->Canvas()->Lock();
      try {
        // Both messages carry the target DC, so the control paints into it instead of its window.
        P->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
        P->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
      } catch (...) {
        ACanvas->Canvas()->Unlock();
        throw;
      }
      ACanvas->Canvas()->Unlock();
    } catch (...) {
      P->SetControlState(P->ControlState() - TControlState{csPaintCopy});
      ACanvas->PopSavedDC();
      throw;
    }
    P->SetControlState(P->ControlState() - TControlState{csPaintCopy});
  }
  ACanvas->PopSavedDC();
}

}  // namespace

void CopyParentImage(TControl* Control, TcxCanvas* ACanvas, const TRect& R, bool WithSiblings) {
  TWinControl* parent = Control ? Control->Parent() : nullptr;
  if (!parent) return;
  // From here on R is in the parent's client coordinates. For a control at (30, 40) and R of 0, 0,
  // 50, 20 this is 30, 40, 80, 60, and the offset (-30, -40) puts that corner at the canvas
  // origin.
  TRect r = ShiftRect(R, Control->Left(), Control->Top());
  ACanvas->PushSavedDC();
  PaintControlImage(parent, ACanvas, TPoint{-r.left, -r.top}, r, false);
  if (WithSiblings)
    for (Integer i = 0; i < parent->ControlCount(); ++i) {
      TControl* c = parent->Controls(i);
      // Child order is stacking order, so stopping at the control leaves out the siblings above
      // it.
      if (c == Control) break;
      auto* w = dynamic_cast<TWinControl*>(c);
      if (!w || !w->Visible()) continue;
      PaintControlImage(w, ACanvas, TPoint{w->Left() - r.left, w->Top() - r.top},
                        TRect{0, 0, w->Width(), w->Height()}, true);
    }
  ACanvas->PopSavedDC();
}

// Width comes from the cursor's mask, and height is the distance from the hot spot to the lowest
// row that shows something. System metrics stand if the cursor or a one-bit mask can't be read.
void CursorSizeBelowHotSpot(TSize& Size) {
  Size = TSize{GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR)};
  ICONINFO info{};
  if (!GetIconInfo(GetCursor(), &info)) return;
  BITMAP bm{};
  if (info.hbmMask && ReadBitmapData(info.hbmMask, bm) && bm.bmBitsPixel == 1 && bm.bmWidth > 0) {
    Integer width = bm.bmWidth, height = bm.bmHeight;
    Size.cx = width;
    // Rows of a one-bit DIB are padded to 32 bits: a width of 32 takes 4 bytes and 48 takes 8.
    Integer rowBytes = ((width + 31) / 32) * 4;
    // GetDIBits writes two colour entries for a one-bit image, and a plain BITMAPINFO has room for
    // one.
    struct {
      BITMAPINFOHEADER Header;
      RGBQUAD Colors[2];
    } info1{};
    info1.Header.biSize = sizeof(BITMAPINFOHEADER);
    info1.Header.biWidth = width;
    info1.Header.biHeight = height;
    info1.Header.biPlanes = 1;
    info1.Header.biBitCount = 1;
    std::vector<Byte> bits(size_t(rowBytes) * size_t(height), 0);
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, info.hbmMask, 0, UINT(height), bits.data(), reinterpret_cast<BITMAPINFO*>(&info1), DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    // One block is as many rows as the mask is wide, which takes cursors to be square, and is
    // limited to the buffer.
    const size_t block = size_t(width) * size_t(rowBytes) <= bits.size() ? size_t(width) * size_t(rowBytes)
                                                                          : bits.size();
    // Rows from the first that differs from Skip to the end of the block.
    auto rowsFrom = [&](size_t start, Byte skip) -> Integer {
      for (size_t i = start; i < start + block; ++i)
        if (bits[i] != skip) return Integer((start + block - 1 - i) / size_t(rowBytes));
      return 0;
    };
    // Being bottom up, the buffer ends with the top of the mask, which is the AND part.
    size_t andStart = bits.size() - block;
    Integer h = rowsFrom(andStart, 0xFF);
    // A monochrome cursor stacks its XOR part under the AND part. If the AND part shows nothing,
    // the cursor may consist of inverted pixels, which are non-zero bits in the XOR part.
    if (h == 0 && height >= 2 * width && andStart >= block) h = rowsFrom(andStart - block, 0);
    Size.cy = h - Integer(info.yHotspot);
  }
  // GetIconInfo creates both bitmaps for the caller, who has to delete them.
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
}

Integer ScreenDPI(Integer Index) {
  HDC dc = PixelDC();
  // Index 0 gives the vertical resolution and other values the horizontal one.
  return GetDeviceCaps(dc, Index == 0 ? LOGPIXELSY : LOGPIXELSX);
}

void PaintParentBackground(TControl* Control, TcxCanvas* ACanvas, const TRect& R) {
  auto* windowed = dynamic_cast<TWinControl*>(Control);
  TWinControl* parent = Control ? Control->Parent() : nullptr;
  // The theme call needs a window handle and loaded themes. Without them, or with a
  // double-buffered parent, the parent's image is painted through messages instead.
  if (!windowed || !windowed->HandleAllocated() || (parent && parent->DoubleBuffered()) || !IsUxThemeLoaded()) {
    CopyParentImage(Control, ACanvas, R, false);
    return;
  }
  HDC dc = ACanvas->Handle();
  HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
  DrawThemeParentBackground(windowed->Handle(), dc, &R);
  // The parent may select another font while it paints, so the one found before is put back.
  SelectObject(dc, font);
}

void PaintHatchedMarker(TcxCanvas* ACanvas, const TRect& R, Integer Kind) {
  if (IsRectEmpty(&R)) return;
  const TColor color = Kind == 0 ? TColor(0xA0FFA0) : TColor(0x9090FF);
  ACanvas->PushCanvasState();
  ACanvas->ClipToRect(R);
  ACanvas->FillRectWithColor(R, color);
  ACanvas->Pen()->SetColor(DarkenColorPercent(color, 75));
  ACanvas->Pen()->SetStyle(psSolid);
  ACanvas->Pen()->SetWidth(1);
  const Integer n = MulDiv(R.right, 3, 2);
  // Diagonals run three pixels apart from the top right corner: the first joins (right - 3, top)
  // to (right, top + 3). Ends beyond R are cut by the clip set above.
  for (Integer i = 1; i <= n; ++i)
    ACanvas->Polyline({TPoint{R.right - 3 * i, R.top}, TPoint{R.right, R.top + 3 * i}});
  ACanvas->PaintBordersSolid(R, DarkenColorPercent(color, 50), 1, cxBordersAll);
  ACanvas->PopCanvasState();
  // Must follow the pop, which would undo it. With the marker excluded, the shadow shows just
  // along the right and bottom edges; it is then excluded too, so later painting leaves both
  // intact.
  ACanvas->ClipOutRect(R);
  TRect shadow = ShiftRect(R, 1, 1);
  ACanvas->FillRectWithColor(shadow, clBtnShadow);
  ACanvas->ClipOutRect(shadow);
}
