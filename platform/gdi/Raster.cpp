// The raster core: span filling with brushes and binary raster operations, rectangles, lines with
// pens, polygons, ellipses, round rectangles, region painting and paths.
#include "GdiInternal.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace gdi_detail;

namespace gdi_detail {

// Works on all 32 bits, so the inverting codes also flip the top byte: R2_NOT turns 0x00FFFFFF
// into 0xFF000000. Callers that need a canonical pixel value must mask the result, as PaintRow
// does for mono surfaces.
uint32_t Rop2Apply(int rop2, uint32_t p, uint32_t d) {
  switch (rop2) {
    case R2_BLACK: return 0;
    case R2_NOTMERGEPEN: return ~(p | d);
    case R2_MASKNOTPEN: return ~p & d;
    case R2_NOTCOPYPEN: return ~p;
    case R2_MASKPENNOT: return p & ~d;
    case R2_NOT: return ~d;
    case R2_XORPEN: return p ^ d;
    case R2_NOTMASKPEN: return ~(p & d);
    case R2_MASKPEN: return p & d;
    case R2_NOTXORPEN: return ~(p ^ d);
    case R2_NOP: return d;
    case R2_MERGENOTPEN: return ~p | d;
    case R2_COPYPEN: return p;
    case R2_MERGEPENNOT: return p | ~d;
    case R2_MERGEPEN: return p | d;
    case R2_WHITE: return 0xFFFFFFFFu;
  }
  // An unknown code behaves like R2_NOP and leaves the destination as it was.
  return d;
}

namespace {

// Indexed directly by brush->Hatch, so the order of the rows must match the HS_ constants and the
// index must stay within 0 to 5. Each entry holds eight pattern rows of one byte.
const uint8_t kHatch[6][8] = {
    {0xFF, 0, 0, 0, 0, 0, 0, 0},                             // HS_HORIZONTAL
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},        // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},        // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},        // HS_BDIAGONAL
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},        // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},        // HS_DIAGCROSS
};

}  // namespace

// Resolves a brush against the current state of the DC, so the result is a snapshot: later changes
// to the text, background or DC brush colour do not reach it. For pattern brushes it keeps a
// pointer into the brush, which must therefore outlive the paint.
TBrushPaint MakeBrushPaint(HDC__* dc, HBRUSH__* brush) {
  TBrushPaint p;
  if (!brush) return p;
  // Spans are painted in surface coordinates, so the brush origin has to be shifted by the DC
  // origin to keep patterns aligned with the DC and not with the surface.
  p.OX = dc->S.BrushOrg.x + dc->Origin.x;
  p.OY = dc->S.BrushOrg.y + dc->Origin.y;
  // System colour brushes are looked up at paint time, so they follow changes to g_SysColors. The
  // stock DC_BRUSH then overrides either source with the colour held in this DC.
  COLORREF color = brush->SysColor >= 0 ? g_SysColors[brush->SysColor] : brush->Color;
  if (brush == BrushOf(static_cast<HBRUSH>(GetStockObject(DC_BRUSH)))) color = dc->S.DCBrushColor;
  switch (brush->Style) {
    case BS_SOLID:
      p.Kind = TBrushPaint::TKind::Solid;
      p.Color = DCPixel(dc, color);
      break;
    case BS_HATCHED:
      p.Kind = TBrushPaint::TKind::Hatch;
      p.Fg = DCPixel(dc, color);
      p.Bg = DCPixel(dc, dc->S.BkColor);
      p.BgTransparent = dc->S.BkMode == TRANSPARENT;
      std::copy(kHatch[brush->Hatch], kHatch[brush->Hatch] + 8, p.HatchRows);
      break;
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_PATTERN8X8:
      p.Kind = TBrushPaint::TKind::Pattern;
      p.Pat = &brush->Pattern;
      p.PW = brush->PatW;
      p.PH = brush->PatH;
      p.MonoPat = brush->MonoPattern;
      p.Fg = DCPixel(dc, dc->S.TextColor);
      p.Bg = DCPixel(dc, dc->S.BkColor);
      break;
    default: break;
  }
  return p;
}

// Paints [x1, x2) of one row without any clipping; callers must already have cut the range to the
// clip. y is needed only to pick the pattern row in Fetch.
static void PaintRow(uint32_t* row, int y, int x1, int x2, const TBrushPaint& paint, int rop2, bool mono) {
  if (paint.Kind == TBrushPaint::TKind::Solid) {
    // The fast path returns before the mono step below, so on a mono surface paint.Color must
    // already be 0 or 0xFFFFFF.
    if (rop2 == R2_COPYPEN) {
      std::fill(row + x1, row + x2, paint.Color);
      return;
    }
    for (int x = x1; x < x2; ++x) row[x] = Rop2Apply(rop2, paint.Color, row[x]);
  } else {
    uint32_t v;
    // Fetch returning false means that this pixel is not painted at all, so the raster operation
    // is skipped too.
    for (int x = x1; x < x2; ++x)
      if (paint.Fetch(x, y, v)) row[x] = Rop2Apply(rop2, v, row[x]);
  }
  // Raster operations with a complement leave bits in the top byte, so mono pixels are brought
  // back to exactly 0 or 0xFFFFFF. For example, R2_NOT on white gives 0xFF000000, whose low 24
  // bits are zero, and it is stored as 0.
  if (mono)
    for (int x = x1; x < x2; ++x) row[x] = row[x] & 0xFFFFFF ? 0xFFFFFFu : 0u;
}

// Clips one horizontal span and paints what is left. The clip row is a flat list of start and end
// pairs with exclusive ends: a span 5 to 20 against {0, 8, 12, 30} paints 5 to 8 and 12 to 20.
void FillSpanRop2(HDC__* dc, int y, int x1, int x2, const TBrushPaint& paint, int rop2) {
  if (paint.Kind == TBrushPaint::TKind::Null || x2 <= x1) return;
  TSurface* s = dc->Surface();
  if (!s) return;
  const std::vector<int>* xs = dc->EffectiveClip().Row(y);
  // A null row means the clip has nothing at this y; leaving here also keeps s->Row from being
  // asked for a row outside the clip.
  if (!xs) return;
  uint32_t* row = s->Row(y);
  bool mono = dc->Mono();
  for (size_t i = 0; i < xs->size(); i += 2) {
    int a = std::max(x1, (*xs)[i]), b = std::min(x2, (*xs)[i + 1]);
    if (a < b) PaintRow(row, y, a, b, paint, rop2, mono);
  }
}

// Intersects first and then paints each resulting interval once. Passing a whole shape as one
// region is what keeps XOR-like operations from hitting a pixel twice.
void FillRegionRop2(HDC__* dc, const TRegion& rgn, const TBrushPaint& paint, int rop2) {
  if (paint.Kind == TBrushPaint::TKind::Null) return;
  TSurface* s = dc->Surface();
  if (!s) return;
  TRegion r = rgn.Intersect(dc->EffectiveClip());
  bool mono = dc->Mono();
  for (const TRegion::TBand& b : r.Bands())
    for (int y = b.Top; y < b.Bottom; ++y) {
      uint32_t* row = s->Row(y);
      for (size_t i = 0; i < b.Xs.size(); i += 2) PaintRow(row, y, b.Xs[i], b.Xs[i + 1], paint, rop2, mono);
    }
}

// Does the same job as FillRegionRop2 for a single rectangle, but cuts each clip band by hand
// instead of building an intersected region. The rectangle is in surface coordinates and must be
// normalised, since a reversed one counts as empty.
void FillRectRop2(HDC__* dc, const RECT& r, const TBrushPaint& paint, int rop2) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  const TRegion& clip = dc->EffectiveClip();
  if (clip.Empty()) return;
  TSurface* s = dc->Surface();
  bool mono = dc->Mono();
  for (const TRegion::TBand& b : clip.Bands()) {
    int y0 = std::max<int>(b.Top, r.top), y1 = std::min<int>(b.Bottom, r.bottom);
    for (int y = y0; y < y1; ++y) {
      uint32_t* row = s->Row(y);
      for (size_t i = 0; i < b.Xs.size(); i += 2) {
        int a = std::max<int>(r.left, b.Xs[i]), c = std::min<int>(r.right, b.Xs[i + 1]);
        if (a < c) PaintRow(row, y, a, c, paint, rop2, mono);
      }
    }
  }
}

// R2_NOT ignores the pen value, so the colour is irrelevant; the Solid kind only selects the path
// in PaintRow that applies the operation to every pixel.
void InvertSurfaceRect(HDC__* dc, const RECT& r) {
  TBrushPaint p;
  p.Kind = TBrushPaint::TKind::Solid;
  p.Color = 0;
  FillRectRop2(dc, r, p, R2_NOT);
}

}  // namespace gdi_detail

namespace {

RECT NormRect(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

// Pixels of a pen outline collected row by row, then painted once so that XOR pens touch each
// pixel a single time.
class TPixelSet {
public:
  // Mind the argument order: this overload takes x first, while the span overload takes the row
  // first.
  void Add(int x, int y) { Add(y, x, x + 1); }
  void Add(int y, int x1, int x2) {
    // Empty spans are dropped before the map is touched, so no empty row is created and Empty()
    // stays accurate.
    if (x2 > x1) FRows[y].emplace_back(x1, x2);
  }
  // Turns the collected spans into a region. The map yields rows in ascending y, and sorting by
  // start lets one pass merge overlapping or touching spans: {5,8}, {2,5}, {7,9} becomes the
  // single interval 2 to 9.
  TRegion Region() {
    TRegion::TBuilder b;
    for (auto& [y, v] : FRows) {
      std::sort(v.begin(), v.end());
      std::vector<int> xs;
      for (auto [a, c] : v) {
        if (!xs.empty() && xs.back() >= a) xs.back() = std::max(xs.back(), c);
        else {
          xs.push_back(a);
          xs.push_back(c);
        }
      }
      b.AddRow(y, std::move(xs));
    }
    return b.Finish();
  }
  bool Empty() const { return FRows.empty(); }

private:
  std::map<int, std::vector<std::pair<int, int>>> FRows;
};

// The pen as the drawing code needs it. The defaults describe a null pen, so PenInfo can return
// early for a missing or PS_NULL pen. When Null is false, Width is at least 1.
struct TPenInfo {
  bool Null = true;
  int Width = 1;
  DWORD Style = PS_SOLID;
  uint32_t Color = 0;
  bool InsideFrame = false;
  std::vector<int> Dashes;  // on/off lengths in pixels; empty: solid
};

TPenInfo PenInfo(HDC__* dc) {
  TPenInfo info;
  HPEN__* pen = PenOf(dc->S.Pen);
  if (!pen) return info;
  DWORD style = pen->Style & PS_STYLE_MASK;
  if (style == PS_NULL) return info;
  info.Null = false;
  info.Width = std::max(1, pen->Width);
  info.Style = style;
  info.InsideFrame = style == PS_INSIDEFRAME;
  COLORREF c = pen->Color;
  if (pen == PenOf(static_cast<HPEN>(GetStockObject(DC_PEN)))) c = dc->S.DCPenColor;
  info.Color = DCPixel(dc, c);
  // Dash lengths are filled in only for one-pixel pens. Wider pens keep Dashes empty and are drawn
  // solid whatever their style.
  if (info.Width == 1) {
    switch (style) {
      case PS_DASH: info.Dashes = {18, 6}; break;
      case PS_DOT: info.Dashes = {3, 3}; break;
      case PS_DASHDOT: info.Dashes = {9, 6, 3, 6}; break;
      case PS_DASHDOTDOT: info.Dashes = {9, 3, 3, 3, 3, 3}; break;
      case PS_ALTERNATE: info.Dashes = {1, 1}; break;
      case PS_USERSTYLE:
        for (DWORD v : pen->UserStyle) info.Dashes.push_back(int(std::max<DWORD>(1, v)));
        break;
      default: break;
    }
  }
  return info;
}

// The round dot a wide pen leaves at a point, row by row relative to that point.
struct TPenSpan {
  int Dy, Left, Right;  // Right exclusive
};

// Tests each cell of a w by w square against a circle around the centre of the square and keeps
// the extent of each row. For w = 5 the cells run from -2 to 2 and r2 is 6.75: the corner (8)
// falls out while (2,1) (5) stays in, so the outer rows span -1 to 1 and the others -2 to 2.
std::vector<TPenSpan> PenSpans(int w) {
  std::vector<TPenSpan> out;
  // An even width cannot be centred on a pixel; the extra cell goes to the right and bottom. Width
  // 4 gives -1 to 2. DrawShape splits its outline the same way.
  int lo = -(w - 1) / 2, hi = w / 2;
  double r2 = (w / 2.0) * (w / 2.0) + 0.5;
  double c = (lo + hi) / 2.0;
  for (int j = lo; j <= hi; ++j) {
    int a = INT32_MAX, b = INT32_MIN;
    for (int i = lo; i <= hi; ++i) {
      double ddx = i - c, ddy = j - c;
      if (ddx * ddx + ddy * ddy <= r2) {
        a = std::min(a, i);
        b = std::max(b, i);
      }
    }
    if (a <= b) out.push_back(TPenSpan{j, a, b + 1});
  }
  return out;
}

// Draws pen lines through surface points: every segment leaves out its end point; a closed
// figure therefore touches every vertex once.
class TLineDrawer {
public:
  TLineDrawer(HDC__* dc) : FDC(dc), FPen(PenInfo(dc)) {}
  bool Null() const { return FPen.Null; }

  // Steps along the longer axis and rounds the other coordinate to the nearest pixel. From (0,0)
  // to (5,2), y is (4 * i + 5) / 10, giving 0, 0, 1, 1, 2 for x = 0 to 4; the end point itself is
  // left to the next segment. Offsets are computed from absolute lengths and signed afterwards, so
  // all directions round alike.
  void Segment(POINT a, POINT b) {
    int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    // Equal points give n = 0, so nothing is plotted and the divisions by 2 * dx or 2 * dy are
    // never reached with zero.
    int n = std::max(dx, dy);
    for (int i = 0; i < n; ++i) {
      int x, y;
      if (dx >= dy) {
        x = a.x + sx * i;
        // The product is formed in 64 bits because i * dy can exceed an int on long lines.
        y = a.y + sy * static_cast<int>((2LL * i * dy + dx) / (2LL * dx));
      } else {
        y = a.y + sy * i;
        x = a.x + sx * static_cast<int>((2LL * i * dx + dy) / (2LL * dy));
      }
      Plot(x, y);
    }
  }
  // Wide pens end with a cap on the last point.
  void EndCap(POINT p) {
    if (FPen.Width > 1) Stamp(p.x, p.y);
  }

  // Nothing reaches the surface before this call: Segment and EndCap only collect pixels. Call it
  // once, after the last segment, since the sets are not cleared and a second call would apply the
  // raster operation again.
  void Finish() {
    if (FPen.Null) return;
    TBrushPaint on;
    on.Kind = TBrushPaint::TKind::Solid;
    on.Color = FPen.Color;
    FillRegionRop2(FDC, FOn.Region(), on, FDC->S.Rop2);
    // Gaps of a dashed pen are filled with the background colour only in OPAQUE mode; in
    // TRANSPARENT mode they stay untouched.
    if (!FOff.Empty() && FDC->S.BkMode == OPAQUE) {
      TBrushPaint off;
      off.Kind = TBrushPaint::TKind::Solid;
      off.Color = DCPixel(FDC, FDC->S.BkColor);
      FillRegionRop2(FDC, FOff.Region(), off, FDC->S.Rop2);
    }
  }

private:
  void Plot(int x, int y) {
    if (FPen.Null) return;
    if (FPen.Width > 1) {
      Stamp(x, y);
      return;
    }
    if (FPen.Dashes.empty()) {
      FOn.Add(x, y);
      return;
    }
    // Even entries of Dashes are drawn and odd ones are gaps. With {18, 6}, pixels 0 to 17 go to
    // FOn and 18 to 23 to FOff, then the pattern restarts. The position lives in the object, so
    // the pattern runs on around the corners of a figure.
    bool on = (FDashIndex % 2) == 0;
    (on ? FOn : FOff).Add(x, y);
    if (++FDashPos >= FPen.Dashes[size_t(FDashIndex)]) {
      FDashPos = 0;
      FDashIndex = (FDashIndex + 1) % int(FPen.Dashes.size());
    }
  }
  void Stamp(int x, int y) {
    // Neighbouring dots overlap heavily; TPixelSet merges them, so the wide line is still painted
    // once per pixel.
    for (const TPenSpan& s : PenSpans(FPen.Width)) FOn.Add(y + s.Dy, x + s.Left, x + s.Right);
  }

  HDC__* FDC;
  TPenInfo FPen;
  TPixelSet FOn, FOff;
  int FDashIndex = 0, FDashPos = 0;
};

// Strokes one figure, given in surface coordinates, with the DC's current pen. A closed figure
// gets an extra segment from the last point to the first. An open one omits its last pixel with a
// one-pixel pen, while a wide pen still puts a dot there.
void StrokeFigure(HDC__* dc, const std::vector<POINT>& pts, bool closed) {
  if (pts.size() < 2 && !closed) return;
  TLineDrawer d(dc);
  if (d.Null()) return;
  for (size_t i = 0; i + 1 < pts.size(); ++i) d.Segment(pts[i], pts[i + 1]);
  if (closed && pts.size() > 1) d.Segment(pts.back(), pts.front());
  else if (!pts.empty()) d.EndCap(pts.back());
  if (closed && pts.size() == 1) d.EndCap(pts.front());
  d.Finish();
}

std::vector<POINT> ToSurfacePoints(HDC__* d, const POINT* pts, int count) {
  // A negative count yields an empty vector instead of a huge allocation.
  std::vector<POINT> v(size_t(std::max(0, count)));
  for (int i = 0; i < count; ++i) v[size_t(i)] = POINT{d->SX(pts[i].x), d->SY(pts[i].y)};
  return v;
}

bool InPath(HDC__* d) { return d->S.Path.State == TPathData::TState::Open; }

// Adds points, already in surface coordinates, to the path being recorded. Figures and Closed are
// parallel arrays and must grow together, because StrokePath reads both with the same index.
void PathAddFigure(HDC__* d, std::vector<POINT> pts, bool closed) {
  TPathData& p = d->S.Path;
  // Consecutive open pieces join into one figure. LineTo passes its start point each time, so the
  // shared point is dropped: {A, B} followed by {B, C} is stored as {A, B, C}. Without the join,
  // corners would be stroked as separate figures and fills would see loose lines.
  if (p.FigureOpen && !p.Figures.empty() && !closed) {
    auto& f = p.Figures.back();
    if (!pts.empty() && !f.empty() && f.back() == pts.front()) f.insert(f.end(), pts.begin() + 1, pts.end());
    else f.insert(f.end(), pts.begin(), pts.end());
    return;
  }
  p.Figures.push_back(std::move(pts));
  p.Closed.push_back(closed);
  p.FigureOpen = !closed;
}

// Here right and bottom are coordinates of the outline itself, not exclusive edges, which is why
// Ellipse passes them reduced by one. The number of points grows with the larger radius, with at
// least 16 for small ellipses.
std::vector<POINT> EllipsePoints(const RECT& box) {
  std::vector<POINT> v;
  double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
  double rx = (box.right - box.left) / 2.0, ry = (box.bottom - box.top) / 2.0;
  int n = std::max(16, int(std::max(rx, ry) * 2));
  for (int i = 0; i < n; ++i) {
    double t = 2 * M_PI * i / n;
    v.push_back(POINT{LONG(std::lround(cx + rx * std::cos(t))), LONG(std::lround(cy + ry * std::sin(t)))});
  }
  return v;
}

// Shape with pen outline and brush interior: Rectangle, Ellipse, RoundRect.
enum class TShape { Rect, Ellipse, Round };

// Splits the shape into an interior and an outline ring that do not overlap, then paints each in
// one go. With an XOR operation every pixel is thus changed by either the brush or the pen, not by
// both.
void DrawShape(HDC__* d, RECT r, TShape shape, int cw, int ch) {
  r = NormRect(d->ToSurface(r));
  TPenInfo pen = PenInfo(d);
  RECT outer = r;
  int w = pen.Null ? 0 : pen.Width;
  // Without an outline the shape loses its last column and row, so a box 0 to 10 fills only 0 to
  // 9.
  if (pen.Null) {
    outer.right -= 1;
    // For a pen wider than one pixel, half the width lies outside the box. With box 0 to 10 and
    // width 3 the outer box is -1 to 11 and the inner 2 to 8, so the ring covers -1, 0, 1 on the
    // left, centred on pixel 0. PS_INSIDEFRAME skips this and keeps the ring inside the box.
    outer.bottom -= 1;
  } else if (w > 1 && !pen.InsideFrame) {
    // The pen is centred on the one-pixel outline.
    outer.left -= (w - 1) / 2;
    outer.top -= (w - 1) / 2;
    outer.right += w / 2;
    outer.bottom += w / 2;
  }
  auto region = [&](const RECT& b) -> TRegion {
    switch (shape) {
      case TShape::Rect: return TRegion(b);
      case TShape::Ellipse: return EllipseRegion(b);
      case TShape::Round: return RoundRectRegion(b, cw, ch);
    }
    return TRegion();
  };
  TRegion all = region(outer);
  RECT innerBox{outer.left + w, outer.top + w, outer.right - w, outer.bottom - w};
  TRegion inner = w == 0 ? all : (innerBox.right > innerBox.left && innerBox.bottom > innerBox.top ? region(innerBox) : TRegion());
  if (shape == TShape::Round && w > 0) inner = RoundRectRegion(innerBox, std::max(0, cw - 2 * w), std::max(0, ch - 2 * w));
  FillRegionRop2(d, inner, MakeBrushPaint(d, BrushOf(d->S.Brush)), d->S.Rop2);
  if (w > 0) {
    TBrushPaint p;
    p.Kind = TBrushPaint::TKind::Solid;
    p.Color = pen.Color;
    FillRegionRop2(d, TRegion::Combine(all, inner, TRegion::TOp::Diff), p, d->S.Rop2);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Fills

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  HDC__* d = DCOf(dc);
  HBRUSH__* b = BrushOf(brush);
  if (!d || !rect || !b) return FALSE;
  // Always copies the brush: the DC's own raster operation applies to shapes drawn with the
  // selected brush, not to this call. The rectangle is normalised, so swapped edges still fill.
  FillRectRop2(d, NormRect(d->ToSurface(*rect)), MakeBrushPaint(d, b), R2_COPYPEN);
  return TRUE;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  HDC__* d = DCOf(dc);
  HBRUSH__* b = BrushOf(brush);
  if (!d || !rect || !b) return FALSE;
  RECT r = d->ToSurface(*rect);
  // Unlike FillRect, the rectangle is not normalised: an empty or reversed one succeeds without
  // painting.
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  TRegion ring = TRegion::Combine(TRegion(r), TRegion(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}),
                                  TRegion::TOp::Diff);
  FillRegionRop2(d, ring, MakeBrushPaint(d, b), R2_COPYPEN);
  return TRUE;
}

BOOL InvertRect(HDC dc, const RECT* rect) {
  HDC__* d = DCOf(dc);
  if (!d || !rect) return FALSE;
  InvertSurfaceRect(d, NormRect(d->ToSurface(*rect)));
  return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  HDC__* d = DCOf(dc);
  if (!d) return CLR_INVALID;
  int sx = d->SX(x), sy = d->SY(y);
  // The clip test must come before the surface access, because Pixel is then called only for a
  // point inside the clip. A clipped point reports CLR_INVALID, which SetPixelV turns into FALSE.
  if (!d->EffectiveClip().Contains(sx, sy)) return CLR_INVALID;
  uint32_t p = DCPixel(d, color);
  d->Surface()->Pixel(sx, sy) = p;
  // Returns the colour as stored, which can differ from the requested one when DCPixel had to
  // convert it. The pixel is written directly, without the DC's raster operation.
  return PixelToColor(p);
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC dc, int x, int y) {
  HDC__* d = DCOf(dc);
  if (!d) return CLR_INVALID;
  int sx = d->SX(x), sy = d->SY(y);
  if (!d->EffectiveClip().Contains(sx, sy)) return CLR_INVALID;
  return PixelToColor(d->Surface()->Pixel(sx, sy));
}

// ---------------------------------------------------------------------------------------------
// Lines

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old) {
  HDC__* d = DCOf(dc);
  if (!d) return FALSE;
  if (old) *old = d->S.CurPos;
  d->S.CurPos = POINT{x, y};
  // Moving ends the current figure, so the next LineTo starts a new one instead of being joined to
  // the old points. CurPos itself stays in logical coordinates.
  if (InPath(d)) d->S.Path.FigureOpen = false;
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT pt) {
  HDC__* d = DCOf(dc);
  if (!d || !pt) return FALSE;
  *pt = d->S.CurPos;
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  HDC__* d = DCOf(dc);
  if (!d) return FALSE;
  // The start point must be read before CurPos is overwritten on the next line, or the line would
  // have zero length.
  std::vector<POINT> pts{POINT{d->SX(d->S.CurPos.x), d->SY(d->S.CurPos.y)}, POINT{d->SX(x), d->SY(y)}};
  d->S.CurPos = POINT{x, y};
  if (InPath(d)) {
    PathAddFigure(d, std::move(pts), false);
    return TRUE;
  }
  StrokeFigure(d, pts, false);
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* pts, int count) {
  HDC__* d = DCOf(dc);
  if (!d || !pts || count < 2) return FALSE;
  auto v = ToSurfacePoints(d, pts, count);
  if (InPath(d)) {
    // FigureOpen is cleared before adding, so the polyline does not attach to an earlier figure,
    // and again afterwards, so a later LineTo does not attach to it. The current position is
    // neither used nor moved.
    d->S.Path.FigureOpen = false;
    PathAddFigure(d, std::move(v), false);
    d->S.Path.FigureOpen = false;
    return TRUE;
  }
  StrokeFigure(d, v, false);
  return TRUE;
}

BOOL PolylineTo(HDC dc, const POINT* pts, DWORD count) {
  HDC__* d = DCOf(dc);
  if (!d || !pts || count == 0) return FALSE;
  // Unlike Polyline, the line starts at the current position and leaves it at the last point, so a
  // single point is enough. In a path it continues the open figure.
  std::vector<POINT> v{POINT{d->SX(d->S.CurPos.x), d->SY(d->S.CurPos.y)}};
  auto rest = ToSurfacePoints(d, pts, int(count));
  v.insert(v.end(), rest.begin(), rest.end());
  d->S.CurPos = pts[count - 1];
  if (InPath(d)) {
    PathAddFigure(d, std::move(v), false);
    return TRUE;
  }
  StrokeFigure(d, v, false);
  return TRUE;
}

BOOL PolyPolyline(HDC dc, const POINT* pts, const DWORD* counts, DWORD polyCount) {
  if (!pts || !counts) return FALSE;
  for (DWORD i = 0; i < polyCount; ++i) {
    // Stops at the first polyline that fails; the ones before it have already been drawn or
    // recorded.
    if (!Polyline(dc, pts, int(counts[i]))) return FALSE;
    pts += counts[i];
  }
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Filled shapes

BOOL PolyPolygon(HDC dc, const POINT* pts, const INT* counts, int polyCount) {
  HDC__* d = DCOf(dc);
  if (!d || !pts || !counts || polyCount <= 0) return FALSE;
  std::vector<std::vector<POINT>> polys;
  for (int i = 0; i < polyCount; ++i) {
    // All counts are checked while the points are gathered and before anything is painted or
    // recorded, so a bad count leaves both surface and path unchanged.
    if (counts[i] < 2) return FALSE;
    polys.push_back(ToSurfacePoints(d, pts, counts[i]));
    pts += counts[i];
  }
  if (InPath(d)) {
    for (auto& p : polys) PathAddFigure(d, std::move(p), true);
    d->S.Path.FigureOpen = false;
    return TRUE;
  }
  // All polygons go into one region, so the fill mode decides how they combine; with ALTERNATE a
  // polygon inside another cuts a hole. The outlines are stroked afterwards so that the pen lies
  // over the fill.
  FillRegionRop2(d, PolygonRegion(polys, d->S.PolyFillMode), MakeBrushPaint(d, BrushOf(d->S.Brush)), d->S.Rop2);
  for (auto& p : polys) StrokeFigure(d, p, true);
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* pts, int count) { return PolyPolygon(dc, pts, &count, 1); }

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  HDC__* d = DCOf(dc);
  if (!d) return FALSE;
  if (InPath(d)) {
    RECT r = NormRect(d->ToSurface(RECT{left, top, right, bottom}));
    // Path points lie on the outline pixels, while right and bottom are exclusive, hence the minus
    // one: 0, 0, 10, 5 records the corners (0,0), (9,0), (9,4), (0,4).
    PathAddFigure(d, {POINT{r.left, r.top}, POINT{r.right - 1, r.top}, POINT{r.right - 1, r.bottom - 1}, POINT{r.left, r.bottom - 1}}, true);
    d->S.Path.FigureOpen = false;
    return TRUE;
  }
  DrawShape(d, RECT{left, top, right, bottom}, TShape::Rect, 0, 0);
  return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  HDC__* d = DCOf(dc);
  if (!d) return FALSE;
  if (InPath(d)) {
    RECT r = NormRect(d->ToSurface(RECT{left, top, right, bottom}));
    PathAddFigure(d, EllipsePoints(RECT{r.left, r.top, r.right - 1, r.bottom - 1}), true);
    d->S.Path.FigureOpen = false;
    return TRUE;
  }
  DrawShape(d, RECT{left, top, right, bottom}, TShape::Ellipse, 0, 0);
  return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int w, int h) {
  HDC__* d = DCOf(dc);
  if (!d) return FALSE;
  if (InPath(d)) return Rectangle(dc, left, top, right, bottom);
  DrawShape(d, RECT{left, top, right, bottom}, TShape::Round, std::abs(w), std::abs(h));
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Arcs

namespace {

// Points of the arc in surface coordinates, from the start ray to the end ray.
std::vector<POINT> ArcPoints(HDC__* d, RECT box, int xs, int ys, int xe, int ye) {
  box = NormRect(d->ToSurface(box));
  // The minus one places the centre and radii on pixel coordinates: a box 0 to 11 has centre 5 and
  // radius 5, so the curve runs from pixel 0 to pixel 10.
  double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
  double rx = (box.right - box.left - 1) / 2.0, ry = (box.bottom - box.top - 1) / 2.0;
  // Angles measured counter-clockwise on the screen (y grows downwards).
  double a0 = std::atan2(-(d->SY(ys) - cy), d->SX(xs) - cx);
  double a1 = std::atan2(-(d->SY(ye) - cy), d->SX(xe) - cx);
  double sweep = a1 - a0;
  // Forces the sweep into the chosen direction. From angle 0 to a quarter turn, counter-clockwise
  // sweeps a quarter and clockwise three quarters the other way. Equal rays give a sweep of 0,
  // which becomes a full turn, so the whole ellipse is drawn.
  if (d->S.ArcDirection == AD_CLOCKWISE) {
    if (sweep >= 0) sweep -= 2 * M_PI;
  } else if (sweep <= 0) {
    sweep += 2 * M_PI;
  }
  int n = std::max(8, int(std::fabs(sweep) * std::max(rx, ry)));
  std::vector<POINT> v;
  for (int i = 0; i <= n; ++i) {
    double a = a0 + sweep * i / n;
    POINT p{LONG(std::lround(cx + rx * std::cos(a))), LONG(std::lround(cy - ry * std::sin(a)))};
    // Small arcs round several steps to the same pixel; only consecutive repeats are dropped, so a
    // full turn still ends on its starting point.
    if (v.empty() || !(v.back() == p)) v.push_back(p);
  }
  return v;
}

// Common body of the three arc calls. Kind 0 is the open curve; kinds 1 and 2 are closed, filled
// and stroked. For kind 2 the centre is appended as a last point, so closing the figure yields the
// two radii instead of a chord.
BOOL ArcShape(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye, int kind) {
  HDC__* d = DCOf(dc);
  if (!d) return FALSE;
  std::vector<POINT> pts = ArcPoints(d, RECT{l, t, r, b}, xs, ys, xe, ye);
  if (kind == 2) {
    RECT box = NormRect(d->ToSurface(RECT{l, t, r, b}));
    pts.push_back(POINT{(box.left + box.right - 1) / 2, (box.top + box.bottom - 1) / 2});
  }
  if (InPath(d)) {
    PathAddFigure(d, pts, kind != 0);
    d->S.Path.FigureOpen = false;
    return TRUE;
  }
  if (kind == 0) {
    // An arc includes its last point.
    TLineDrawer ld(d);
    for (size_t i = 0; i + 1 < pts.size(); ++i) ld.Segment(pts[i], pts[i + 1]);
    if (!pts.empty()) {
      POINT e = pts.back();
      // Segment leaves out its end point, so a segment of length one to the right plots exactly e.
      // This goes through the pen as usual, so dashes and wide pens treat the last point like the
      // others.
      ld.Segment(e, POINT{e.x + 1, e.y});
    }
    ld.Finish();
    return TRUE;
  }
  FillRegionRop2(d, PolygonRegion({pts}, ALTERNATE), MakeBrushPaint(d, BrushOf(d->S.Brush)), d->S.Rop2);
  StrokeFigure(d, pts, true);
  return TRUE;
}

}  // namespace

BOOL Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) { return ArcShape(dc, l, t, r, b, xs, ys, xe, ye, 0); }
BOOL Chord(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) { return ArcShape(dc, l, t, r, b, xs, ys, xe, ye, 1); }
BOOL Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) { return ArcShape(dc, l, t, r, b, xs, ys, xe, ye, 2); }

int SetArcDirection(HDC dc, int direction) {
  HDC__* d = DCOf(dc);
  // Zero signals failure, so a caller can tell it from the previous direction, which is what a
  // successful call returns. ArcPoints reads the setting at draw time.
  if (!d || (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE)) return 0;
  int old = d->S.ArcDirection;
  d->S.ArcDirection = direction;
  return old;
}

int GetArcDirection(HDC dc) {
  HDC__* d = DCOf(dc);
  return d ? d->S.ArcDirection : 0;
}

// ---------------------------------------------------------------------------------------------
// Regions on a DC (logical coordinates)

namespace {

// Works on a copy, so the caller's region object keeps its logical coordinates. The region is only
// shifted to where the logical origin falls on the surface; it is not scaled.
TRegion SurfaceRegion(HDC__* d, HRGN__* r) {
  TRegion s = r->Rgn;
  s.Offset(d->SX(0), d->SY(0));
  return s;
}

}  // namespace

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush) {
  HDC__* d = DCOf(dc);
  HRGN__* r = RgnOf(rgn);
  HBRUSH__* b = BrushOf(brush);
  if (!d || !r || !b) return FALSE;
  FillRegionRop2(d, SurfaceRegion(d, r), MakeBrushPaint(d, b), R2_COPYPEN);
  return TRUE;
}

BOOL PaintRgn(HDC dc, HRGN rgn) {
  HDC__* d = DCOf(dc);
  HRGN__* r = RgnOf(rgn);
  if (!d || !r) return FALSE;
  // Differs from FillRgn in taking the brush selected into the DC and honouring its raster
  // operation.
  FillRegionRop2(d, SurfaceRegion(d, r), MakeBrushPaint(d, BrushOf(d->S.Brush)), d->S.Rop2);
  return TRUE;
}

BOOL InvertRgn(HDC dc, HRGN rgn) {
  HDC__* d = DCOf(dc);
  HRGN__* r = RgnOf(rgn);
  if (!d || !r) return FALSE;
  TBrushPaint p;
  p.Kind = TBrushPaint::TKind::Solid;
  FillRegionRop2(d, SurfaceRegion(d, r), p, R2_NOT);
  return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int w, int h) {
  HDC__* d = DCOf(dc);
  HRGN__* r = RgnOf(rgn);
  HBRUSH__* b = BrushOf(brush);
  if (!d || !r || !b || w < 0 || h < 0) return FALSE;
  TRegion s = SurfaceRegion(d, r);
  // A pixel stays in inner only if its neighbours up to w away on both sides and h away above and
  // below are all in the region. With w = 2, a row 0 to 10 shrinks to 2 to 8, so 0, 1, 8 and 9 are
  // framed.
  TRegion inner = s;
  // Every distance up to w is tried, not just w itself, because a hole narrower than w could
  // otherwise lie between a pixel and its shifted copy and go unnoticed. With w and h both 0,
  // inner equals s and nothing is painted.
  for (int i = 1; i <= w; ++i)
    for (int sgn : {1, -1}) {
      TRegion t = s;
      t.Offset(sgn * i, 0);
      inner = inner.Intersect(t);
    }
  for (int i = 1; i <= h; ++i)
    for (int sgn : {1, -1}) {
      TRegion t = s;
      t.Offset(0, sgn * i);
      inner = inner.Intersect(t);
    }
  FillRegionRop2(d, TRegion::Combine(s, inner, TRegion::TOp::Diff), MakeBrushPaint(d, b), R2_COPYPEN);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Paths

BOOL BeginPath(HDC dc) {
  HDC__* d = DCOf(dc);
  if (!d) return FALSE;
  // Starts from an empty path, discarding any recorded or finished one still held by the DC.
  d->S.Path = TPathData{};
  d->S.Path.State = TPathData::TState::Open;
  return TRUE;
}

BOOL EndPath(HDC dc) {
  HDC__* d = DCOf(dc);
  if (!d || !InPath(d)) return FALSE;
  // The Closed state is what TakePath requires, so a path must be ended before it can be filled,
  // stroked or converted.
  d->S.Path.State = TPathData::TState::Closed;
  return TRUE;
}

BOOL AbortPath(HDC dc) {
  HDC__* d = DCOf(dc);
  if (!d) return FALSE;
  d->S.Path = TPathData{};
  return TRUE;
}

BOOL CloseFigure(HDC dc) {
  HDC__* d = DCOf(dc);
  if (!d || !InPath(d)) return FALSE;
  // Only sets the flag; no point is added. StrokePath passes the flag on to StrokeFigure, which
  // draws the joining segment. The current position does not change.
  if (d->S.Path.FigureOpen && !d->S.Path.Closed.empty()) d->S.Path.Closed.back() = true;
  d->S.Path.FigureOpen = false;
  return TRUE;
}

namespace {

// The region widened sideways: every interval grows by Left on its left (Left <= 0) and by Right on its
// right.
TRegion WidenRows(const TRegion& r, int Left, int Right) {
  TRegion::TBuilder b;
  for (const TRegion::TBand& band : r.Bands()) {
    std::vector<int> xs;
    for (size_t i = 0; i + 1 < band.Xs.size(); i += 2) {
      const int a = band.Xs[i] + Left, c = band.Xs[i + 1] + Right;
      // Grown intervals may meet and must be merged to keep the row sorted and disjoint. With Left
      // = -1 and Right = 1, {2, 4, 5, 7} becomes 1 to 5 and 4 to 8, stored as 1 to 8.
      if (!xs.empty() && xs.back() >= a)
        xs.back() = std::max(xs.back(), c);
      else {
        xs.push_back(a);
        xs.push_back(c);
      }
    }
    b.AddBand(band.Top, band.Bottom, std::move(xs));
  }
  return b.Finish();
}

// Text in a path is kept as pixels; stroking it draws the pixels along its edge with the pen, and a
// wide pen leaves its round dot on every one of them, as it does along a line.
void StrokeRegionEdge(HDC__* d, const TRegion& r) {
  if (r.Empty()) return;
  TPenInfo pen = PenInfo(d);
  if (pen.Null) return;
  TRegion inner = r;
  // Only pixels whose four direct neighbours all belong to the region survive these intersections;
  // the rest of the region forms the edge.
  for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
    TRegion t = r;
    t.Offset(dx, dy);
    inner = inner.Intersect(t);
  }
  TRegion edge = TRegion::Combine(r, inner, TRegion::TOp::Diff);
  if (pen.Width > 1) {
    TRegion wide;
    for (const TPenSpan& s : PenSpans(pen.Width)) {
      // An interval end is already exclusive, so only s.Right - 1 is added. For a dot row from -2
      // to 3, the pixel 10, stored as 10 to 11, becomes 8 to 13, the same span Stamp would add.
      TRegion row = WidenRows(edge, s.Left, s.Right - 1);
      row.Offset(0, s.Dy);
      // The dot rows are united before painting, so overlapping dots meet the raster operation
      // once.
      wide = TRegion::Combine(wide, row, TRegion::TOp::Or);
    }
    edge = std::move(wide);
  }
  TBrushPaint p;
  p.Kind = TBrushPaint::TKind::Solid;
  p.Color = pen.Color;
  FillRegionRop2(d, edge, p, d->S.Rop2);
}

// Hands over a finished path and leaves the DC without one. Each path can therefore be used once:
// after FillPath, a StrokePath fails until a new path is recorded. A path still open is refused
// and left alone.
bool TakePath(HDC__* d, TPathData& out) {
  if (d->S.Path.State != TPathData::TState::Closed) return false;
  out = std::move(d->S.Path);
  d->S.Path = TPathData{};
  return true;
}

}  // namespace

HRGN PathToRegion(HDC dc) {
  HDC__* d = DCOf(dc);
  TPathData p;
  if (!d || !TakePath(d, p)) return nullptr;
  TRegion r = TRegion::Combine(PolygonRegion(p.Figures, d->S.PolyFillMode), p.Extra, TRegion::TOp::Or);
  // Back to device coordinates.
  r.Offset(-d->Origin.x, -d->Origin.y);
  // The empty rectangle region only serves as a handle to carry the result. The caller owns it and
  // must release it with DeleteObject, as SelectClipPath does.
  HRGN h = CreateRectRgn(0, 0, 0, 0);
  RgnOf(h)->Rgn = std::move(r);
  return h;
}

BOOL FillPath(HDC dc) {
  HDC__* d = DCOf(dc);
  TPathData p;
  if (!d || !TakePath(d, p)) return FALSE;
  // Polygons and the extra pixels are united first, so places where they overlap are painted once.
  FillRegionRop2(d, TRegion::Combine(PolygonRegion(p.Figures, d->S.PolyFillMode), p.Extra, TRegion::TOp::Or),
                 MakeBrushPaint(d, BrushOf(d->S.Brush)), d->S.Rop2);
  return TRUE;
}

BOOL StrokePath(HDC dc) {
  HDC__* d = DCOf(dc);
  TPathData p;
  if (!d || !TakePath(d, p)) return FALSE;
  // Every figure gets its own TLineDrawer inside StrokeFigure, so a dash pattern starts afresh
  // with each one.
  for (size_t i = 0; i < p.Figures.size(); ++i) StrokeFigure(d, p.Figures[i], p.Closed[i]);
  StrokeRegionEdge(d, p.Extra);
  return TRUE;
}

BOOL StrokeAndFillPath(HDC dc) {
  HDC__* d = DCOf(dc);
  TPathData p;
  if (!d || !TakePath(d, p)) return FALSE;
  FillRegionRop2(d, PolygonRegion(p.Figures, d->S.PolyFillMode), MakeBrushPaint(d, BrushOf(d->S.Brush)), d->S.Rop2);
  // Strokes every figure as closed, whatever its Closed flag says, so the outline matches the
  // filled area. StrokePath, in contrast, respects the flag.
  for (const auto& f : p.Figures) StrokeFigure(d, f, true);
  return TRUE;
}

BOOL SelectClipPath(HDC dc, int mode) {
  // Consumes the path even if combining it with the clip fails afterwards. The region is temporary
  // and is deleted on both outcomes, before the result is checked.
  HRGN r = PathToRegion(dc);
  if (!r) return FALSE;
  int res = ExtSelectClipRgn(dc, r, mode);
  DeleteObject(r);
  return res != ERROR;
}
