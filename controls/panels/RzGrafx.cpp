/*
 * Draws bitmaps with one colour left transparent, paints two-colour gradients and renders a
 * control's parent behind it, using GDI throughout. The masked blits build a temporary colour copy
 * and monochrome mask, then combine them with the canvas. A gradient is composed in an off-screen
 * bitmap, as a replicated stripe, a mirrored quadrant or diagonal polygons, and reaches the canvas
 * in a single copy. The helpers work on resolved COLORREF values, so the entry points pass each
 * TColor through ColorToRGB first. The backdrop code instead has the parent paint itself into the
 * caller's DC.
 */
#include "RzGrafx.h"

#include "Forms.h"

#include <cmath>
#include <cstring>

namespace {

// Temporary GDI objects freed on every path.
struct TGdiBitmap {
  HBITMAP Handle;
  explicit TGdiBitmap(HBITMAP h) : Handle(h) {}
  ~TGdiBitmap() {
    if (Handle) DeleteObject(Handle);
  }
  TGdiBitmap(const TGdiBitmap&) = delete;
  TGdiBitmap& operator=(const TGdiBitmap&) = delete;
};

// Keeps a bitmap selected into a memory DC for the length of a scope. DC has to stay declared
// before Old, because members initialise in declaration order and SelectObject needs the DC. The
// destructor puts the old bitmap back before deleting the DC, which leaves the caller's bitmap
// free to be deleted.
struct TMemDC {
  HDC DC;
  HGDIOBJ Old;
  TMemDC(HDC ref, HBITMAP bmp) : DC(CreateCompatibleDC(ref)), Old(SelectObject(DC, bmp)) {}
  ~TMemDC() {
    SelectObject(DC, Old);
    DeleteDC(DC);
  }
  TMemDC(const TMemDC&) = delete;
  TMemDC& operator=(const TMemDC&) = delete;
};

// Colour copy of the source part at the destination size, and a monochrome mask with 1 where
// the copy shows the transparent colour.
struct TMaskPair {
  Integer W, H;
  TGdiBitmap Color, Mask;
  TMaskPair(HDC ref, TBitmap* Bitmap, Integer w, Integer h, COLORREF Transparent, const TRect& Source)
      : W(w), H(h), Color(CreateCompatibleBitmap(ref, w, h)), Mask(CreateBitmap(w, h, 1, 1, nullptr)) {
    // Both DCs end with the constructor. GDI lets a bitmap be selected into only one DC at a time,
    // so callers could not select Color or Mask again if these stayed alive.
    TMemDC c(ref, Color.Handle), m(ref, Mask.Handle);
    HDC src = Bitmap->Canvas()->Handle();
    StretchBlt(c.DC, 0, 0, w, h, src, Source.left, Source.top, Source.right - Source.left,
               Source.bottom - Source.top, SRCCOPY);
    // In a colour-to-monochrome blit GDI writes 1 where the source equals the source DC's
    // background colour and 0 elsewhere. The match is exact and is made after stretching, so a
    // pixel whose colour the stretch altered counts as opaque.
    SetBkColor(c.DC, Transparent);
    BitBlt(m.DC, 0, 0, w, h, c.DC, 0, 0, SRCCOPY);
  }
};

}  // namespace

void StretchTransparentBitmap(TCanvas* Canvas, TBitmap* Bitmap, const TRect& Dest, TColor TransparentColor,
                              const TRect& Source) {
  Integer w = Dest.right - Dest.left, h = Dest.bottom - Dest.top;
  if (w <= 0 || h <= 0 || Bitmap->Empty()) return;
  HDC dst = Canvas->Handle();
  TMaskPair pair(dst, Bitmap, w, h, ColorToRGB(TransparentColor), Source);
  // Declared after the pair so that it is destroyed first: the bitmap must leave its DC before the
  // pair deletes it.
  TMemDC c(dst, pair.Color.Handle);
  // where the mask is 1 the destination stays
  MaskBlt(dst, Dest.left, Dest.top, w, h, c.DC, 0, 0, pair.Mask.Handle, 0, 0, MAKEROP4(0x00AA0029, SRCCOPY));
}

// Gets transparency from two raster operations instead of MaskBlt. Where the mask is 1, the canvas
// is ANDed with white and ORed with black, so it stays; where it is 0, the canvas is ANDed with
// black and ORed with the copy's pixel, so the copy replaces it.
void BlitMaskedBitmap(TCanvas* Canvas, TBitmap* Bitmap, const TRect& Dest, TColor TransparentColor,
                      const TRect& Source) {
  Integer w = Dest.right - Dest.left, h = Dest.bottom - Dest.top;
  if (w <= 0 || h <= 0 || Bitmap->Empty()) return;
  HDC dst = Canvas->Handle();
  COLORREF transparent = ColorToRGB(TransparentColor);
  TMaskPair pair(dst, Bitmap, w, h, transparent, Source);
  TMemDC c(dst, pair.Color.Handle), m(dst, pair.Mask.Handle);
  // With black as the transparent colour those pixels are already 0 in the copy, and the extra
  // pass is not needed.
  if (transparent != 0) {
    // the copy's transparent pixels become black, so OR leaves the canvas there
    SetBkColor(c.DC, RGB(0, 0, 0));
    // A monochrome source takes the target DC's text colour for 0 and its background colour for 1,
    // so opaque pixels are ANDed with white and keep their colour.
    SetTextColor(c.DC, RGB(255, 255, 255));
    BitBlt(c.DC, 0, 0, w, h, m.DC, 0, 0, SRCAND);
  }
  // The mask turns white where the canvas stays and black elsewhere; the canvas's own text and
  // background colours come back afterwards, since it does not know they were changed.
  COLORREF oldBk = SetBkColor(dst, RGB(255, 255, 255)), oldText = SetTextColor(dst, RGB(0, 0, 0));
  Canvas->SetCopyMode(cmSrcAnd);
  BitBlt(dst, Dest.left, Dest.top, w, h, m.DC, 0, 0, SRCAND);
  Canvas->SetCopyMode(cmSrcPaint);
  BitBlt(dst, Dest.left, Dest.top, w, h, c.DC, 0, 0, SRCPAINT);
  SetBkColor(dst, oldBk);
  SetTextColor(dst, oldText);
}

void TileMaskedBitmap(TCanvas* Canvas, TBitmap* Bitmap, const TRect& R, TColor TransparentColor) {
  Integer bw = Bitmap->Width(), bh = Bitmap->Height();
  // Besides skipping an empty bitmap, this keeps the loops finite, since they advance by bw and
  // bh.
  if (bw <= 0 || bh <= 0) return;
  for (Integer y = R.top; y < R.bottom; y += bh)
    for (Integer x = R.left; x < R.right; x += bw) {
      // Tiles at the right and bottom edges are cut, not squeezed: source and destination shrink
      // together. A 16-pixel bitmap across 40 pixels gives widths 16, 16 and 8.
      Integer w = SmallerOf(bw, R.right - x), h = SmallerOf(bh, R.bottom - y);
      BlitMaskedBitmap(Canvas, Bitmap, TRect{x, y, x + w, y + h}, TransparentColor, TRect{0, 0, w, h});
    }
}

void StretchMaskedBitmap(TCanvas* Canvas, TBitmap* Bitmap, const TRect& R, TColor TransparentColor) {
  BlitMaskedBitmap(Canvas, Bitmap, R, TransparentColor, TRect{0, 0, Bitmap->Width(), Bitmap->Height()});
}

// ---------------------------------------------------------------------------------------------
// Gradients

namespace {

// A colour stepped in 16.16 fixed point per channel.
struct TStepper {
  int64_t V[3], D[3];
  // Spreads the change over n steps; n of 0 or less gives a constant colour. The division
  // truncates, so the end may be missed slightly: 0 to 255 in 100 steps adds 167116 a step and
  // ends at 254.
  TStepper(COLORREF from, COLORREF to, int64_t n) {
    int a[3] = {GetRValue(from), GetGValue(from), GetBValue(from)};
    int b[3] = {GetRValue(to), GetGValue(to), GetBValue(to)};
    for (int i = 0; i < 3; ++i) {
      V[i] = int64_t(a[i]) << 16;
      D[i] = n > 0 ? ((int64_t(b[i]) << 16) - (int64_t(a[i]) << 16)) / n : 0;
    }
  }
  COLORREF Color() const {
    // Callers may step past the last position, so the channel is clamped before the cast to Byte
    // could wrap it.
    auto c = [](int64_t v) { return static_cast<Byte>(std::clamp<int64_t>(v >> 16, 0, 255)); };
    return RGB(c(V[0]), c(V[1]), c(V[2]));
  }
  void Step() {
    for (int i = 0; i < 3; ++i) V[i] += D[i];
  }
};

// Turns the requested steps into the Span of the band loops, which continue while steps <= Span
// and so make a band at least Span + 1 steps long, unless the range ends first. 64 gives 255 / 64
// + 1 = 4, hence Span 3; 0 takes the first branch, avoiding a division by zero, and gives 0.
Integer MinimumSpan(Byte steps) {
  Integer k = steps <= 8 ? steps : 255 / steps + 1;
  return LargerOf(k - 1, 0);
}

void FillSolid(HDC dc, const RECT& r, COLORREF c) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// One pass of bands from position First down to End along an axis, into an 8-pixel stripe.
void GradientPass(HDC dc, bool AlongY, Integer First, Integer End, COLORREF From, COLORREF To, Integer Span) {
  // The pass fills pixels End - 1 up to First - 1, because pos is lowered before it becomes a
  // band's near edge. First 100 and End 1 cover 0 to 99, with From at the far end.
  TStepper s(From, To, First - End + 1);
  Integer pos = First;
  while (pos >= End) {
    COLORREF band = s.Color();
    Integer old = pos, steps = 0;
    do {
      s.Step();
      --pos;
      // A band grows until its colour has changed and it exceeds the minimum span, so equal
      // neighbouring colours share one fill.
      ++steps;
    } while (pos >= End && (s.Color() == band || steps <= Span));
    RECT r = AlongY ? RECT{0, pos, 8, old} : RECT{pos, 0, old, 8};
    FillSolid(dc, r, band);
  }
}

void GradientBands(HDC dc, bool AlongY, Integer Length, bool Centre, COLORREF Start, COLORREF Stop, Integer Span) {
  if (!Centre) {
    GradientPass(dc, AlongY, Length, 1, Stop, Start, Span);
    return;
  }
  // Start lies at both edges and Stop in the middle. The passes meet without overlap: for Length
  // 10, c is 5, the first covers 0 to 5 and the second 6 to 9.
  Integer c = Length / 2;
  GradientPass(dc, AlongY, c + 1, 1, Stop, Start, Span);
  GradientPass(dc, AlongY, Length, c + 2, Start, Stop, Span);
}

// Doubles the 8-pixel stripe across the bitmap by copying it onto itself.
void ReplicateStripe(HDC dc, bool AcrossX, Integer Extent, Integer Thickness) {
  // The copied part never exceeds what is already filled, so source and target do not overlap. An
  // Extent of 50 goes 8, 16, 32, 50; one of 8 or less needs no copy.
  Integer done = 8;
  while (done < Extent) {
    Integer n = SmallerOf(done, Extent - done);
    if (AcrossX) BitBlt(dc, done, 0, n, Thickness, dc, 0, 0, SRCCOPY);
    else BitBlt(dc, 0, done, Thickness, n, dc, 0, 0, SRCCOPY);
    done += n;
  }
}

// Paints just the top-left quadrant, from Stop at the centre out to Start at the edges; the caller
// mirrors it with MirrorQuadrants. Dx and Dy are the half-size of the core that the gradient
// starts from. Areas too small for rings are filled with Start.
void GradientBoxRings(HDC dc, Integer Width, Integer Height, Integer Dx, Integer Dy, COLORREF Start, COLORREF Stop,
                      Integer Span) {
  if (Start == Stop || Width < 5 || Height <= 4) {
    FillSolid(dc, RECT{0, 0, Width + 1, Height + 1}, Start);
    return;
  }
  Integer hw = (Width - 1) / 2, hh = (Height - 1) / 2;
  int64_t x0 = hw - Dx, y0 = hh - Dy;
  int64_t n = LargerOf(static_cast<Integer>(x0), static_cast<Integer>(y0)) + 1;
  // Both axes share n steps, so the rings reach the left and top edges together. At 101 by 101
  // with Dx 25 and Dy 0, x0 is 25, y0 is 50 and n is 51: x moves about half a pixel a step and y
  // about one.
  int64_t x = x0 << 16, y = y0 << 16, ddx = (x0 << 16) / n, ddy = (y0 << 16) / n;
  TStepper s(Stop, Start, n);
  Integer oldX = hw + 1, oldY = hh + 1;
  for (int64_t guard = 0; (x >= 0 || y >= 0) && guard <= n + 1; ++guard) {
    COLORREF band = s.Color();
    Integer steps = 0;
    do {
      s.Step();
      x -= ddx;
      y -= ddy;
      ++steps;
    } while ((x >= 0 || y >= 0) && (s.Color() == band || steps <= Span));
    Integer nx = static_cast<Integer>(x >> 16), ny = static_cast<Integer>(y >> 16);
    if (x < 0 && y < 0) nx = LargerOf(nx, -1), ny = LargerOf(ny, -1);
    HBRUSH b = CreateSolidBrush(band);
    // Each ring is an L: h is the strip above the previous ring and v the strip to its left. On
    // the first turn v is empty and h fills the whole core.
    RECT h{LargerOf(nx, 0), LargerOf(ny, 0), hw + 1, oldY};
    RECT v{LargerOf(nx, 0), oldY, oldX, hh + 1};
    if (h.right > h.left && h.bottom > h.top) FillRect(dc, &h, b);
    if (v.right > v.left && v.bottom > v.top) FillRect(dc, &v, b);
    DeleteObject(b);
    oldX = LargerOf(nx, 0);
    oldY = LargerOf(ny, 0);
  }
}

// The top-left quadrant mirrored down and the left half mirrored right.
void MirrorQuadrants(TBitmap* Bmp, Integer Width, Integer Height) {
  // Rows are copied as 4 bytes a pixel, so the bitmap must be 32-bit. The rows go first; the
  // second loop then overwrites the right half of every row, including those just copied.
  for (Integer y = 0; y < Height / 2; ++y)
    std::memcpy(Bmp->ScanLine(Height - 1 - y), Bmp->ScanLine(y), size_t(Width) * 4);
  for (Integer y = 0; y < Height; ++y) {
    auto* row = static_cast<uint32_t*>(Bmp->ScanLine(y));
    for (Integer x = 0; x < Width / 2; ++x) row[Width - 1 - x] = row[x];
  }
}

// The sign of SignedWidth carries the direction. Positive runs Start to Stop from bottom left to
// top right; negative mirrors x and swaps the colours, giving Stop at bottom right and Start at
// top left.
void GradientDiagonalBands(HDC dc, Integer SignedWidth, Integer Height, COLORREF Start, COLORREF Stop, Integer Span) {
  Integer W = std::abs(SignedWidth), h = Height;
  bool down = SignedWidth > 0;
  COLORREF first = down ? Start : Stop, other = down ? Stop : Start;
  int64_t n = static_cast<int64_t>(std::sqrt(double(W) * W + double(h) * h)) + 1;
  // Each of the two series takes about half the diagonal's steps. For 30 by 40, n is 51 and half
  // is 25, so a step moves 1.2 pixels in x and 1.6 in y.
  int64_t half = LargerOf(static_cast<Integer>(n / 2), 1);
  TStepper s(first, other, n);
  // Pixels that no polygon covers keep this colour.
  FillSolid(dc, RECT{0, 0, W, h}, first);
  // x runs from the near vertical edge to the far one, mirrored for the upward direction
  auto X = [&](int64_t v) { return down ? static_cast<Integer>(v) : W - static_cast<Integer>(v); };
  int64_t dx = (int64_t(W) << 16) / half, dy = (int64_t(h) << 16) / half;
  auto band = [&](COLORREF c, std::vector<POINT> pts) {
    HBRUSH b = CreateSolidBrush(c);
    HGDIOBJ ob = SelectObject(dc, b);
    HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, pts.data(), static_cast<int>(pts.size()));
    SelectObject(dc, op);
    SelectObject(dc, ob);
    DeleteObject(b);
  };
  // The first series fills from the near bottom corner to the diagonal, the second from there to
  // the opposite corner. The stepper is not reset between them, so the colour runs on.
  for (int series = 0; series < 2; ++series) {
    int64_t x = 0, y = int64_t(h) << 16;
    Integer ox = 0, oy = h;
    while (y >= 0) {
      COLORREF c = s.Color();
      Integer steps = 0;
      do {
        s.Step();
        x += dx;
        y -= dy;
        ++steps;
      } while (y >= 0 && (s.Color() == c || steps <= Span));
      Integer nx = static_cast<Integer>(x >> 16), ny = static_cast<Integer>(y >> 16);
      // The last step overshoots, so the band is pinned to the exact corner and the series ends on
      // the diagonal or the far corner.
      if (y < 0) nx = W, ny = 0;
      if (series == 0)
        band(c, {{X(0), ny}, {X(0), oy}, {X(ox), h}, {X(nx), h}});
      else
        band(c, {{X(nx), 0}, {X(ox), 0}, {X(W), oy}, {X(W), ny}});
      ox = nx;
      oy = ny;
    }
  }
}

}  // namespace

void PaintGradientArea(TCanvas* Canvas, const TRect& R, TGradientDirection Direction, TColor StartColor,
                       TColor StopColor, Byte ColorSteps) {
  COLORREF start = ColorToRGB(StartColor), stop = ColorToRGB(StopColor);
  // An inverted R is accepted: the size is taken as absolute here and the final copy starts from
  // the smaller coordinates.
  Integer w = std::abs(R.right - R.left), h = std::abs(R.bottom - R.top);
  if (w == 0 || h == 0) return;
  Integer span = MinimumSpan(ColorSteps);
  TBitmap bmp;
  bmp.SetSize(w, h);
  TCanvas* c = bmp.Canvas();
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(psClear);
  c->Pen()->SetMode(pmCopy);
  c->Brush()->SetStyle(bsSolid);
  HDC dc = c->Handle();
  switch (Direction) {
    case gdDiagonalUp:
    case gdDiagonalDown:
      if (start == stop) FillSolid(dc, RECT{0, 0, w, h}, start);
      else GradientDiagonalBands(dc, Direction == gdDiagonalUp ? -w : w, h, start, stop, span);
      break;
    case gdHorizontalEnd:
    case gdHorizontalCenter:
      // The horizontal kinds change colour along y, so the stripe is 8 pixels wide and is then
      // repeated across x; the vertical kinds swap the axes.
      GradientBands(dc, true, h, Direction == gdHorizontalCenter, start, stop, span);
      ReplicateStripe(dc, true, w, h);
      break;
    case gdVerticalEnd:
    case gdVerticalCenter:
      GradientBands(dc, false, w, Direction == gdVerticalCenter, start, stop, span);
      ReplicateStripe(dc, false, h, w);
      break;
    case gdHorizontalBox:
      FillSolid(dc, RECT{0, 0, w, h}, start);
      GradientBoxRings(dc, w, h, w / 4, 0, start, stop, span);
      MirrorQuadrants(&bmp, w, h);
      break;
    case gdVerticalBox:
      GradientBoxRings(dc, w, h, 0, h / 4, start, stop, span);
      MirrorQuadrants(&bmp, w, h);
      break;
    case gdSquareBox:
      FillSolid(dc, RECT{0, 0, w, h}, start);
      GradientBoxRings(dc, w, h, 0, 0, start, stop, span);
      MirrorQuadrants(&bmp, w, h);
      break;
    case gdBigSquareBox:
      GradientBoxRings(dc, w, h, w / 4, h / 4, start, stop, span);
      MirrorQuadrants(&bmp, w, h);
      break;
  }
  // the pixel mirroring may have let the bitmap's DC go: ask for it again
  BitBlt(Canvas->Handle(), SmallerOf(R.left, R.right), SmallerOf(R.top, R.bottom), w, h, bmp.Canvas()->Handle(), 0, 0,
         SRCCOPY);
}

// ---------------------------------------------------------------------------------------------

void DrawParentBackdrop(TControl* Control, HDC DC, bool InvalidateParent) {
  TWinControl* parent = Control->Parent();
  if (!parent) return;
  {
    // The caller's DC comes back even when the parent's painting fails: a kept buffer would
    // otherwise draw shifted and clipped from then on.
    struct TSavedDC {
      HDC DC;
      int Saved;
      ~TSavedDC() { RestoreDC(DC, Saved); }
    } saved{DC, SaveDC(DC)};
    POINT org;
    GetViewportOrgEx(DC, &org);
    // Moves the origin so that the parent's coordinates line up with the control's. With Left 20
    // and Top 10, the parent's point (25, 12) lands on (5, 2). The shift adds to the existing
    // origin, so a DC that is already offset works too.
    SetViewportOrgEx(DC, org.x - Control->Left(), org.y - Control->Top(), nullptr);
    TRect client = parent->ClientRect();
    IntersectClipRect(DC, client.left, client.top, client.right, client.bottom);
    // Erasing comes before painting, or the background would cover what the parent draws. Both
    // messages carry the DC, already shifted and clipped, in WPARAM.
    parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
    parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  }
  if (InvalidateParent && !dynamic_cast<TCustomControl*>(parent) && !dynamic_cast<TCustomForm*>(parent))
    parent->Invalidate();
}

void DrawParentBackdropOnCanvas(TControl* Control, TCanvas* Canvas, bool InvalidateParent) {
  DrawParentBackdrop(Control, Canvas->Handle(), InvalidateParent);
}
