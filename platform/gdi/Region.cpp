// Region arithmetic and the region calls.
#include "GdiInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace gdi_detail;

// Keeps a region as bands sorted from top to bottom, each with a flat list of x pairs marking
// half-open spans, and does set operations on that form. Shapes are scanned a row at a time into a
// TBuilder, which joins equal adjoining rows into one band; Combine feeds the same builder. The
// region calls turn handles into objects through RgnOf, run the TRegion operation and store or
// report the result. A region without bands is the empty region, which is what an empty or
// reversed rectangle gives here.
TRegion::TRegion(const RECT& r) {
  if (r.right > r.left && r.bottom > r.top) FBands.push_back(TBand{r.top, r.bottom, {r.left, r.right}});
}

// Band order gives top and bottom directly, but any band may reach furthest left or right, so
// those two need the scan.
RECT TRegion::Box() const {
  if (FBands.empty()) return RECT{0, 0, 0, 0};
  int l = FBands.front().Xs.front(), r = FBands.front().Xs.back();
  for (const TBand& b : FBands) {
    l = std::min(l, b.Xs.front());
    r = std::max(r, b.Xs.back());
  }
  return RECT{l, FBands.front().Top, r, FBands.back().Bottom};
}

int TRegion::Complexity() const {
  if (FBands.empty()) return NULLREGION;
  // One band with one x pair is a plain rectangle; a second band or a second pair makes the region
  // complex.
  if (FBands.size() == 1 && FBands[0].Xs.size() == 2) return SIMPLEREGION;
  return COMPLEXREGION;
}

// Finds the first band whose Bottom is below y by binary search, which relies on the bands being
// sorted and not overlapping. If that band starts after y, the row lies in a gap and has no spans.
const std::vector<int>* TRegion::Row(int y) const {
  auto it = std::upper_bound(FBands.begin(), FBands.end(), y, [](int v, const TBand& b) { return v < b.Bottom; });
  if (it == FBands.end() || it->Top > y) return nullptr;
  return &it->Xs;
}

bool TRegion::Contains(int x, int y) const {
  const std::vector<int>* xs = Row(y);
  if (!xs) return false;
  for (size_t i = 0; i < xs->size(); i += 2)
    if (x >= (*xs)[i] && x < (*xs)[i + 1]) return true;
  return false;
}

bool TRegion::Intersects(const RECT& r) const {
  if (r.right <= r.left || r.bottom <= r.top) return false;
  for (const TBand& b : FBands) {
    // Bands that only touch the rectangle's top or bottom edge share no row with it.
    if (b.Bottom <= r.top || b.Top >= r.bottom) continue;
    for (size_t i = 0; i < b.Xs.size(); i += 2)
      if (b.Xs[i] < r.right && b.Xs[i + 1] > r.left) return true;
  }
  return false;
}

std::vector<RECT> TRegion::Rects() const {
  std::vector<RECT> out;
  for (const TBand& b : FBands)
    for (size_t i = 0; i < b.Xs.size(); i += 2) out.push_back(RECT{b.Xs[i], b.Top, b.Xs[i + 1], b.Bottom});
  return out;
}

// Moving every edge by the same amount keeps the order of bands and spans, so nothing has to be
// rebuilt.
void TRegion::Offset(int dx, int dy) {
  for (TBand& b : FBands) {
    b.Top += dy;
    b.Bottom += dy;
    for (int& x : b.Xs) x += dx;
  }
}

// Compares band by band. This tests for equal areas only because TBuilder merges equal adjoining
// bands, so the same area is not stored with different splits.
bool operator==(const TRegion& a, const TRegion& b) {
  if (a.FBands.size() != b.FBands.size()) return false;
  for (size_t i = 0; i < a.FBands.size(); ++i) {
    const auto &x = a.FBands[i], &y = b.FBands[i];
    if (x.Top != y.Top || x.Bottom != y.Bottom || x.Xs != y.Xs) return false;
  }
  return true;
}

namespace {

// Sweeps the edges of both lists from left to right and writes an edge wherever the result of op
// changes. A null list means no spans on that side. For Diff, {0,10} and {5,15} turn on at 0 and
// off at 5, giving {0,5}.
std::vector<int> CombineIntervals(const std::vector<int>* a, const std::vector<int>* b, TRegion::TOp op) {
  static const std::vector<int> none;
  const std::vector<int>& A = a ? *a : none;
  const std::vector<int>& B = b ? *b : none;
  std::vector<int> out;
  size_t i = 0, j = 0;
  bool inA = false, inB = false, inR = false;
  while (i < A.size() || j < B.size()) {
    int x;
    if (j >= B.size() || (i < A.size() && A[i] <= B[j])) x = A[i];
    else x = B[j];
    // All edges at x are taken from both lists before op is evaluated. With Or, {0,5} and {5,10}
    // thus stay inside at 5 and give {0,10}, with no break between them.
    while (i < A.size() && A[i] == x) {
      inA = !inA;
      ++i;
    }
    while (j < B.size() && B[j] == x) {
      inB = !inB;
      ++j;
    }
    bool r = false;
    switch (op) {
      case TRegion::TOp::And: r = inA && inB; break;
      case TRegion::TOp::Or: r = inA || inB; break;
      case TRegion::TOp::Xor: r = inA != inB; break;
      case TRegion::TOp::Diff: r = inA && !inB; break;
    }
    if (r != inR) {
      out.push_back(x);
      inR = r;
    }
  }
  return out;
}

}  // namespace

// Bands must arrive from top to bottom without overlap, since they are only appended. Empty ones
// are dropped and so become gaps.
void TRegion::TBuilder::AddBand(int top, int bottom, std::vector<int> xs) {
  if (xs.empty() || bottom <= top) return;
  // An adjoining band with the same spans extends the last one, which keeps the list short and
  // lets operator== compare it directly.
  if (!FBands.empty() && FBands.back().Bottom == top && FBands.back().Xs == xs) {
    FBands.back().Bottom = bottom;
    return;
  }
  FBands.push_back(TBand{top, bottom, std::move(xs)});
}

void TRegion::TBuilder::AddRow(int y, std::vector<int> xs) { AddBand(y, y + 1, std::move(xs)); }

// Moves the bands out and leaves the builder empty, ready for another region.
TRegion TRegion::TBuilder::Finish() {
  TRegion r;
  r.FBands = std::move(FBands);
  FBands.clear();
  return r;
}

TRegion TRegion::Combine(const TRegion& a, const TRegion& b, TOp op) {
  // Quick answers for the common cases.
  if (op == TOp::And && (a.Empty() || b.Empty())) return TRegion();
  // If a is empty the difference is empty too, and if b is empty nothing is removed, so a is the
  // answer in both cases.
  if (op == TOp::Diff && (a.Empty() || b.Empty())) return a;
  if ((op == TOp::Or || op == TOp::Xor) && a.Empty()) return b;
  if ((op == TOp::Or || op == TOp::Xor) && b.Empty()) return a;

  std::vector<int> ys;
  ys.reserve((a.FBands.size() + b.FBands.size()) * 2);
  for (const TBand& t : a.FBands) {
    ys.push_back(t.Top);
    ys.push_back(t.Bottom);
  }
  for (const TBand& t : b.FBands) {
    ys.push_back(t.Top);
    ys.push_back(t.Bottom);
  }
  // The distinct band edges cut the plane into strips in which neither region changes. Rectangles
  // 0,0,10,10 and 5,5,15,15 give 0, 5, 10, 15; with Or the three strips hold {0,10}, {0,15} and
  // {5,15}.
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  TBuilder builder;
  size_t ia = 0, ib = 0;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    int y0 = ys[k], y1 = ys[k + 1];
    while (ia < a.FBands.size() && a.FBands[ia].Bottom <= y0) ++ia;
    while (ib < b.FBands.size() && b.FBands[ib].Bottom <= y0) ++ib;
    // Bands ending at or above y0 have been skipped, so one that starts by y0 covers the whole
    // strip: no edge lies between y0 and y1.
    const std::vector<int>* ra = (ia < a.FBands.size() && a.FBands[ia].Top <= y0) ? &a.FBands[ia].Xs : nullptr;
    const std::vector<int>* rb = (ib < b.FBands.size() && b.FBands[ib].Top <= y0) ? &b.FBands[ib].Xs : nullptr;
    if (!ra && !rb) continue;
    builder.AddBand(y0, y1, CombineIntervals(ra, rb, op));
  }
  return builder.Finish();
}

// ---------------------------------------------------------------------------------------------
// Shapes

namespace gdi_detail {

TRegion PolygonRegion(const std::vector<std::vector<POINT>>& polys, int fillMode) {
  std::vector<std::vector<TPointF>> f;
  for (const auto& poly : polys) {
    f.emplace_back();
    for (POINT p : poly) f.back().push_back(TPointF{double(p.x), double(p.y)});
  }
  // GDI's integer coordinates name pixels: a pixel is in when its own point is, as for rectangles.
  return PolygonRegionF(f, fillMode, 0.0);
}

// Scan-converts the closed polygons one row at a time, sampling each pixel at its coordinates plus
// sampleOffset on both axes. All polygons share one edge list, so they interact under the fill
// mode and an inner outline can cut a hole.
TRegion PolygonRegionF(const std::vector<std::vector<TPointF>>& polys, int fillMode, double sampleOffset) {
  struct TEdge {
    double X0, Y0, X1, Y1;
    int Dir;
  };
  std::vector<TEdge> edges;
  int minY = INT32_MAX, maxY = INT32_MIN;
  for (const auto& poly : polys) {
    size_t n = poly.size();
    if (n < 2) continue;
    for (size_t i = 0; i < n; ++i) {
      TPointF p = poly[i], q = poly[(i + 1) % n];
      // Horizontal edges never cross a sample line, and skipping them avoids a division by zero in
      // the slope below.
      if (p.Y == q.Y) continue;
      // Edges are stored with Y0 above Y1; Dir keeps the original direction for the winding count.
      if (p.Y < q.Y) edges.push_back(TEdge{p.X, p.Y, q.X, q.Y, 1});
      else edges.push_back(TEdge{q.X, q.Y, p.X, p.Y, -1});
      minY = std::min<int>(minY, static_cast<int>(std::floor(std::min(p.Y, q.Y))));
      maxY = std::max<int>(maxY, static_cast<int>(std::ceil(std::max(p.Y, q.Y))));
    }
  }
  TRegion::TBuilder builder;
  if (edges.empty()) return builder.Finish();
  std::vector<std::pair<double, int>> xs;
  for (int y = minY; y < maxY; ++y) {
    double yc = y + sampleOffset;
    xs.clear();
    for (const TEdge& e : edges) {
      // The lower end is excluded, so a vertex where one edge ends and the next begins is counted
      // once, not twice.
      if (yc < e.Y0 || yc >= e.Y1) continue;
      double x = e.X0 + (yc - e.Y0) * (e.X1 - e.X0) / (e.Y1 - e.Y0);
      xs.emplace_back(x, e.Dir);
    }
    if (xs.size() < 2) continue;
    std::sort(xs.begin(), xs.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
    std::vector<int> row;
    auto addSpan = [&](double xa, double xb) {
      // pixels whose sample points lie in [xa, xb)
      int a = static_cast<int>(std::ceil(xa - sampleOffset)), b = static_cast<int>(std::ceil(xb - sampleOffset));
      if (b <= a) return;
      // Spans come from left to right, so one that touches or overlaps the last only extends it,
      // keeping the row's edges strictly increasing.
      if (!row.empty() && row.back() >= a) row.back() = std::max(row.back(), b);
      else {
        row.push_back(a);
        row.push_back(b);
      }
    };
    if (fillMode == WINDING) {
      int wind = 0;
      // The winding number after crossing i holds until crossing i + 1, so that stretch is filled
      // whenever the number is not zero.
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        wind += xs[i].second;
        if (wind != 0) addSpan(xs[i].first, xs[i + 1].first);
      }
    } else {
      // Any mode other than WINDING pairs the crossings, filling from odd to even ones.
      for (size_t i = 0; i + 1 < xs.size(); i += 2) addSpan(xs[i].first, xs[i + 1].first);
    }
    builder.AddRow(y, std::move(row));
  }
  return builder.Finish();
}

namespace {

// Round-cornered shape inside [L, R) x [T, B) with corner ellipses of w x h; w = width and h =
// height give an ellipse. Pixels are in when their centres are.
TRegion RoundShape(const RECT& box, double w, double h) {
  TRegion::TBuilder builder;
  double W = box.right - box.left, H = box.bottom - box.top;
  if (W <= 0 || H <= 0) return builder.Finish();
  // Corners larger than the box are cut down to it, so opposite corners meet at most in the
  // middle.
  w = std::clamp(w, 0.0, W);
  h = std::clamp(h, 0.0, H);
  double rx = w / 2, ry = h / 2;
  for (int y = box.top; y < box.bottom; ++y) {
    double py = y + 0.5 - box.top;  // within [0, H)
    // dy is the distance from the row's centre line to the centre of the corner ellipse; it stays
    // 0 on the straight part between the corners.
    double dy = 0;
    if (py < ry) dy = ry - py;
    else if (py > H - ry) dy = py - (H - ry);
    double inset = 0;
    if (dy > 0 && rx > 0) {
      double t = 1.0 - (dy * dy) / (ry * ry);
      if (t < 0) continue;
      // Solves the ellipse equation for x. In a 4 x 4 circle the first row has dy = 1.5, so t =
      // 0.4375 and inset is about 0.68; that gives a = 1 and b = 3, two pixels in the middle.
      inset = rx - rx * std::sqrt(t);
    }
    // pixel centres x + 0.5 within [inset, W - inset]
    int a = static_cast<int>(std::ceil(inset - 0.5 - 1e-9));
    // The small tolerance keeps a centre lying exactly on the outline inside despite rounding
    // error. The + 1 makes b exclusive.
    int b = static_cast<int>(std::floor(W - inset - 0.5 + 1e-9)) + 1;
    if (b <= a) continue;
    builder.AddRow(y, {box.left + a, box.left + b});
  }
  return builder.Finish();
}

}  // namespace

TRegion EllipseRegion(const RECT& box) {
  return RoundShape(box, box.right - box.left, box.bottom - box.top);
}

// A negative corner size counts by its magnitude.
TRegion RoundRectRegion(const RECT& box, int w, int h) { return RoundShape(box, std::abs(w), std::abs(h)); }

}  // namespace gdi_detail

// ---------------------------------------------------------------------------------------------
// Region calls

namespace {

RECT Normalized(int l, int t, int r, int b) {
  return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// Wraps the region in a new, registered object. An empty region still gets a valid handle, so null
// from the creating calls means bad arguments, not an empty shape.
HRGN NewRgn(TRegion r) {
  auto* o = new HRGN__;
  o->Type = OBJ_REGION;
  o->Rgn = std::move(r);
  RegisterHandle(o);
  return o;
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return NewRgn(TRegion(Normalized(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// Round and elliptic regions leave out the right and bottom lines of their rectangle, as GDI's do.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h) {
  RECT r = Normalized(left, top, right, bottom);
  // Taken off after the corners are put in order, so swapped arguments give the same shape. A box
  // of 0,0,10,10 yields a shape 9 pixels wide and high; one a single pixel wide yields an empty
  // region.
  r.right -= 1;
  r.bottom -= 1;
  return NewRgn(RoundRectRegion(r, w, h));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  RECT r = Normalized(left, top, right, bottom);
  r.right -= 1;
  r.bottom -= 1;
  return NewRgn(EllipseRegion(r));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
  if (!pts || count < 0) return nullptr;
  return NewRgn(PolygonRegion({std::vector<POINT>(pts, pts + count)}, fillMode));
}

HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polyCount, int fillMode) {
  if (!pts || !counts || polyCount < 0) return nullptr;
  std::vector<std::vector<POINT>> polys;
  for (int i = 0; i < polyCount; ++i) {
    if (counts[i] < 0) return nullptr;
    polys.emplace_back(pts, pts + counts[i]);
    // The points of all polygons lie one after another in pts, so each count also moves the start
    // of the next polygon.
    pts += counts[i];
  }
  return NewRgn(PolygonRegion(polys, fillMode));
}

HRGN ExtCreateRegion(const void* xform, DWORD size, const RGNDATA* data) {
  // The size is checked before iType is read, as a shorter buffer would not hold the whole header.
  // Transforms are not supported and make the call fail.
  if (xform || !data || size < sizeof(RGNDATAHEADER) || data->rdh.iType != RDH_RECTANGLES) return nullptr;
  if (size < sizeof(RGNDATAHEADER) + data->rdh.nCount * sizeof(RECT)) return nullptr;
  TRegion r;
  const char* p = reinterpret_cast<const char*>(data) + data->rdh.dwSize;
  for (DWORD i = 0; i < data->rdh.nCount; ++i) {
    RECT rc;
    // Copied bytewise, so the rectangle's address needs no particular alignment.
    std::memcpy(&rc, p + i * sizeof(RECT), sizeof(RECT));
    // Joining with Or lets the rectangles overlap or come in any order; empty ones add nothing.
    r = TRegion::Combine(r, TRegion(rc), TRegion::TOp::Or);
  }
  return NewRgn(std::move(r));
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  HRGN__* r = RgnOf(rgn);
  if (!r) return FALSE;
  r->Rgn = TRegion(Normalized(left, top, right, bottom));
  return TRUE;
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  HRGN__* d = RgnOf(dest);
  HRGN__* a = RgnOf(src1);
  if (!d || !a) return ERROR;
  // A copy uses only src1, so this comes before src2 is looked up and src2 may be null.
  if (mode == RGN_COPY) {
    d->Rgn = a->Rgn;
    return d->Rgn.Complexity();
  }
  HRGN__* b = RgnOf(src2);
  if (!b) return ERROR;
  TRegion::TOp op;
  switch (mode) {
    case RGN_AND: op = TRegion::TOp::And; break;
    case RGN_OR: op = TRegion::TOp::Or; break;
    case RGN_XOR: op = TRegion::TOp::Xor; break;
    case RGN_DIFF: op = TRegion::TOp::Diff; break;
    default: return ERROR;
  }
  // Combine returns a separate region before the assignment, so dest may be the same handle as
  // either source.
  d->Rgn = TRegion::Combine(a->Rgn, b->Rgn, op);
  return d->Rgn.Complexity();
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  HRGN__* r = RgnOf(rgn);
  if (!r) return ERROR;
  r->Rgn.Offset(dx, dy);
  return r->Rgn.Complexity();
}

BOOL EqualRgn(HRGN a, HRGN b) {
  HRGN__* x = RgnOf(a);
  HRGN__* y = RgnOf(b);
  if (!x || !y) return ERROR;
  return x->Rgn == y->Rgn;
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  HRGN__* r = RgnOf(rgn);
  return r && r->Rgn.Contains(x, y);
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
  HRGN__* r = RgnOf(rgn);
  if (!r || !rect) return FALSE;
  // Intersects treats reversed edges as empty, so they are put in order first.
  return r->Rgn.Intersects(Normalized(rect->left, rect->top, rect->right, rect->bottom));
}

// The return value tells an empty region, NULLREGION with a box of zeros, from a bad handle or
// null pointer, which gives ERROR and leaves rect unwritten.
int GetRgnBox(HRGN rgn, LPRECT rect) {
  HRGN__* r = RgnOf(rgn);
  if (!r || !rect) return ERROR;
  *rect = r->Rgn.Box();
  return r->Rgn.Complexity();
}

// Meant to be called twice: with null data it returns the bytes needed, then it fills a buffer of
// at least that size. A smaller buffer returns 0 and is left untouched.
DWORD GetRegionData(HRGN rgn, DWORD size, RGNDATA* data) {
  HRGN__* r = RgnOf(rgn);
  if (!r) return 0;
  std::vector<RECT> rects = r->Rgn.Rects();
  DWORD need = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (!data) return need;
  if (size < need) return 0;
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  data->rdh.rcBound = r->Rgn.Box();
  // The rectangles follow the header directly, in band order from top to bottom and left to right,
  // the layout that ExtCreateRegion reads back.
  if (!rects.empty()) std::memcpy(reinterpret_cast<char*>(data) + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
  return need;
}
