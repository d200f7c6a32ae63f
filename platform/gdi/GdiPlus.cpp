// The image module in place of GDI+: premultiplied bitmaps, graphics on DCs and bitmaps, brushes,
// pens, anti-aliased shapes, interpolated image drawing, PNG/BMP/JPEG in and out.
#include "GdiPlus.h"

#include "GdiInternal.h"
#include "ImageCodecs.h"
#include "TextInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

using namespace gdi_detail;

// ---------------------------------------------------------------------------------------------
// Objects

struct TGpImg {
  int W = 0, H = 0;
  HBITMAP Bmp = nullptr;  // 32-bit premultiplied pixels, possibly over the caller's memory
  bool Locked = false;
  BitmapData LockData{};
  GpRect LockRect{};
  UINT LockFlags = 0;
  std::vector<uint32_t> LockBuffer;
  virtual ~TGpImg() { DeleteObject(Bmp); }
  TSurface& Surface() const { return *GetBitmapSurface(Bmp); }
};

struct TGpBrush {
  GpBrushType Kind = BrushTypeSolidColor;
  ARGB Color = 0;     // solid
  ARGB Colors[2] = {0, 0};  // gradient
  GpRect Rect{};
  LinearGradientMode Mode = LinearGradientModeHorizontal;
  GpWrapMode Wrap = WrapModeTile;
  GpHatchStyle Hatch = HatchStyleHorizontal;
  ARGB Fore = 0, Back = 0;
  virtual ~TGpBrush() = default;
};

struct TGpPen {
  TGpBrush Brush;
  REAL Width = 1;
  GpPenAlignment Alignment = PenAlignmentCenter;
};

struct TGpGraphics {
  HDC DC = nullptr;           // drawing on a DC
  TGpImg* Image = nullptr;    // or on an image
  HDC BorrowedDC = nullptr;   // GetDC on an image graphics
  bool DCOut = false;
  InterpolationMode Interpolation = InterpolationModeBilinear;
  CompositingMode Compositing = CompositingModeSourceOver;
  CompositingQuality Quality = CompositingQualityDefault;
  SmoothingMode Smoothing = SmoothingModeNone;
};

struct TGpCached {
  std::unique_ptr<TGpImg> Image;
};

namespace {

std::mutex& LiveLock() {
  static std::mutex m;
  return m;
}
std::unordered_set<const void*>& Live() {
  static std::unordered_set<const void*> s;
  return s;
}
template <class T>
T* Track(T* p) {
  std::lock_guard<std::mutex> g(LiveLock());
  Live().insert(p);
  return p;
}
bool Alive(const void* p) {
  if (!p) return false;
  std::lock_guard<std::mutex> g(LiveLock());
  return Live().count(p) != 0;
}
void Untrack(const void* p) {
  std::lock_guard<std::mutex> g(LiveLock());
  Live().erase(p);
}

uint32_t Premul(ARGB c) {
  uint32_t a = c >> 24;
  if (a == 255) return c;
  uint32_t out = a << 24;
  for (int s = 0; s < 24; s += 8) out |= ((((c >> s) & 0xFF) * a + 127) / 255) << s;
  return out;
}

inline uint32_t GpDiv255(uint32_t v) {
  v += 128;
  return (v + (v >> 8)) >> 8;
}

TGpImg* NewImage(int w, int h) {
  if (w <= 0 || h <= 0 || int64_t(w) * h > (int64_t(1) << 28)) return nullptr;
  auto* img = new TGpImg;
  img->W = w;
  img->H = h;
  img->Bmp = NewBitmap(w, h, 32);
  return Track(img);
}

TGpImg* ImageFromRaster(const TRasterImage& r, bool forceOpaque) {
  TGpImg* img = NewImage(r.Width, r.Height);
  if (!img) return nullptr;
  TSurface& s = img->Surface();
  for (int y = 0; y < r.Height; ++y)
    for (int x = 0; x < r.Width; ++x) {
      uint32_t p = r.At(x, y);
      s.Pixel(x, y) = forceOpaque ? (p | 0xFF000000u) : p;
    }
  return img;
}

// ---------------------------------------------------------------------------------------------
// Targets

struct TTarget {
  TSurface* S = nullptr;
  TRegion Clip;      // surface coordinates
  double OX = 0, OY = 0;  // user space -> surface
};

bool TargetOf(TGpGraphics* g, TTarget& t) {
  if (g->DCOut) return false;
  if (g->DC) {
    HDC__* d = DCOf(g->DC);
    if (!d || !d->Surface()) return false;
    t.S = d->Surface();
    t.Clip = d->EffectiveClip();
    t.OX = d->SX(0);
    t.OY = d->SY(0);
    return true;
  }
  if (!Alive(g->Image)) return false;
  t.S = &g->Image->Surface();
  t.Clip = TRegion(RECT{0, 0, t.S->Width(), t.S->Height()});
  return true;
}

inline void Put(uint32_t& d, uint32_t s, uint32_t cov, CompositingMode mode) {
  if (mode == CompositingModeSourceCopy) {
    if (cov >= 255) {
      d = s;
      return;
    }
    uint32_t out = 0;
    for (int c = 0; c < 32; c += 8) out |= GpDiv255(((s >> c) & 0xFF) * cov + ((d >> c) & 0xFF) * (255 - cov)) << c;
    d = out;
    return;
  }
  if (cov < 255) {
    uint32_t t = 0;
    for (int c = 0; c < 32; c += 8) t |= GpDiv255(((s >> c) & 0xFF) * cov) << c;
    s = t;
  }
  uint32_t inv = 255 - (s >> 24);
  if (inv == 255) return;
  if (inv == 0) {
    d = s;
    return;
  }
  uint32_t out = 0;
  for (int c = 0; c < 32; c += 8) out |= std::min<uint32_t>(255, ((s >> c) & 0xFF) + GpDiv255(((d >> c) & 0xFF) * inv)) << c;
  d = out;
}

// Colour of a brush at a user-space point, premultiplied.
struct TPaint {
  const TGpBrush* B;
  uint32_t Solid = 0;
  explicit TPaint(const TGpBrush* b) : B(b) { Solid = Premul(b->Color); }
  uint32_t At(double x, double y) const {
    switch (B->Kind) {
      case BrushTypeSolidColor: return Solid;
      case BrushTypeHatchFill: {
        static const uint8_t rows[6][8] = {
            {0xFF, 0, 0, 0, 0, 0, 0, 0}, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
            {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
            {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}};
        int px = int(std::floor(x)) & 7, py = int(std::floor(y)) & 7;
        return Premul((rows[B->Hatch][py] & (0x80 >> px)) ? B->Fore : B->Back);
      }
      case BrushTypeLinearGradient: {
        const GpRect& r = B->Rect;
        double u = r.Width ? (x - r.X) / r.Width : 0, v = r.Height ? (y - r.Y) / r.Height : 0;
        double t;
        switch (B->Mode) {
          case LinearGradientModeVertical: t = v; break;
          case LinearGradientModeForwardDiagonal: t = (u + v) / 2; break;
          case LinearGradientModeBackwardDiagonal: t = ((1 - u) + v) / 2; break;
          default: t = u; break;
        }
        switch (B->Wrap) {
          case WrapModeClamp: t = std::clamp(t, 0.0, 1.0); break;
          case WrapModeTile: t -= std::floor(t); break;
          default: {
            // Flipped tiles mirror every other repetition.
            double f = t - 2 * std::floor(t / 2);
            t = f > 1 ? 2 - f : f;
            break;
          }
        }
        ARGB c1 = B->Colors[0], c2 = B->Colors[1];
        ARGB out = 0;
        for (int c = 0; c < 32; c += 8) {
          double a = (c1 >> c) & 0xFF, b = (c2 >> c) & 0xFF;
          out |= uint32_t(std::lround(a + (b - a) * t)) << c;
        }
        return Premul(out);
      }
      default: return Solid;
    }
  }
};

using TPoly = std::vector<TPointF>;

// Fills polygons (user space) with a brush: pixel (x, y) is sampled at its centre point (x, y),
// four by four sub-samples when anti-aliasing.
void FillPolys(TGpGraphics* g, const TTarget& t, const std::vector<TPoly>& polys, int fillMode, const TPaint& paint) {
  bool aa = g->Smoothing == SmoothingModeAntiAlias || g->Smoothing == SmoothingModeHighQuality;
  int scale = aa ? 4 : 1;
  std::vector<TPoly> scaled;
  for (const TPoly& p : polys) {
    scaled.emplace_back();
    for (TPointF q : p) scaled.back().push_back(TPointF{(q.X + t.OX + 0.5) * scale, (q.Y + t.OY + 0.5) * scale});
  }
  TRegion r = PolygonRegionF(scaled, fillMode);
  if (r.Empty()) return;
  RECT box = r.Box();
  RECT pb{box.left / scale - 1, box.top / scale - 1, box.right / scale + 1, box.bottom / scale + 1};
  int w = pb.right - pb.left, h = pb.bottom - pb.top;
  std::vector<uint16_t> cov(size_t(w) * h, 0);
  auto fdiv = [&](int v) { return v >= 0 ? v / scale : -((-v + scale - 1) / scale); };
  for (const TRegion::TBand& b : r.Bands())
    for (int y4 = b.Top; y4 < b.Bottom; ++y4) {
      int py = fdiv(y4) - pb.top;
      if (py < 0 || py >= h) continue;
      for (size_t i = 0; i < b.Xs.size(); i += 2)
        for (int x4 = b.Xs[i]; x4 < b.Xs[i + 1]; ++x4) {
          int px = fdiv(x4) - pb.left;
          if (px >= 0 && px < w) ++cov[size_t(py) * w + px];
        }
    }
  int full = scale * scale;
  for (int y = 0; y < h; ++y) {
    int sy = pb.top + y;
    const std::vector<int>* xs = t.Clip.Row(sy);
    if (!xs) continue;
    uint32_t* row = t.S->Row(sy);
    for (size_t i = 0; i < xs->size(); i += 2) {
      int x0 = std::max<int>((*xs)[i], pb.left), x1 = std::min<int>((*xs)[i + 1], pb.right);
      for (int sx = x0; sx < x1; ++sx) {
        uint16_t c = cov[size_t(y) * w + (sx - pb.left)];
        if (!c) continue;
        Put(row[sx], paint.At(sx - t.OX, sy - t.OY), uint32_t(c) * 255 / full, g->Compositing);
      }
    }
  }
}

// Outline polygons of a stroke: a quad per segment and round joins.
std::vector<TPoly> StrokePolys(const TPoly& pts, bool closed, double width) {
  std::vector<TPoly> out;
  double hw = std::max(0.5, width / 2);
  size_t n = pts.size();
  size_t segs = closed ? n : (n ? n - 1 : 0);
  for (size_t i = 0; i < segs; ++i) {
    TPointF a = pts[i], b = pts[(i + 1) % n];
    double dx = b.X - a.X, dy = b.Y - a.Y, len = std::hypot(dx, dy);
    if (len == 0) continue;
    double nx = -dy / len * hw, ny = dx / len * hw;
    out.push_back(TPoly{{a.X + nx, a.Y + ny}, {b.X + nx, b.Y + ny}, {b.X - nx, b.Y - ny}, {a.X - nx, a.Y - ny}});
  }
  if (width > 1.5) {
    for (size_t i = closed ? 0 : 1; i < (closed ? n : (n ? n - 1 : 0)); ++i) {
      TPoly disc;
      for (int k = 0; k < 16; ++k)
        disc.push_back(TPointF{pts[i].X + hw * std::cos(k * M_PI / 8), pts[i].Y + hw * std::sin(k * M_PI / 8)});
      out.push_back(disc);
    }
  }
  return out;
}

GpStatus GpStroke(TGpGraphics* g, TGpPen* pen, const TPoly& pts, bool closed) {
  if (!Alive(g) || !Alive(pen)) return InvalidParameter;
  TTarget t;
  if (!TargetOf(g, t)) return g->DCOut ? ObjectBusy : InvalidParameter;
  FillPolys(g, t, StrokePolys(pts, closed, pen->Width), WINDING, TPaint(&pen->Brush));
  return Ok;
}

GpStatus GpFill(TGpGraphics* g, TGpBrush* brush, const std::vector<TPoly>& polys, int mode) {
  if (!Alive(g) || !Alive(brush)) return InvalidParameter;
  TTarget t;
  if (!TargetOf(g, t)) return g->DCOut ? ObjectBusy : InvalidParameter;
  FillPolys(g, t, polys, mode, TPaint(brush));
  return Ok;
}

TPoly ArcPoints(double x, double y, double w, double h, double start, double sweep) {
  TPoly p;
  double cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2;
  int n = std::max(8, int(std::fabs(sweep) / 360.0 * std::max(16.0, (rx + ry) * 2)));
  for (int i = 0; i <= n; ++i) {
    double a = (start + sweep * i / n) * M_PI / 180.0;
    p.push_back(TPointF{cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return p;
}

void AddBezier(TPoly& out, TPointF p0, TPointF p1, TPointF p2, TPointF p3) {
  const int n = 24;
  for (int i = out.empty() ? 0 : 1; i <= n; ++i) {
    double t = double(i) / n, u = 1 - t;
    out.push_back(TPointF{u * u * u * p0.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X,
                          u * u * u * p0.Y + 3 * u * u * t * p1.Y + 3 * u * t * t * p2.Y + t * t * t * p3.Y});
  }
}

// Cardinal spline through the points, as cubic pieces with control points a tension / 3 of the
// neighbour chords away.
TPoly CurvePoints(const GpPoint* pts, int count, double tension, bool closed) {
  TPoly out;
  if (count < 2) return out;
  auto P = [&](int i) {
    if (closed) i = ((i % count) + count) % count;
    else i = std::clamp(i, 0, count - 1);
    return TPointF{double(pts[i].X), double(pts[i].Y)};
  };
  double a = tension / 3;
  int segs = closed ? count : count - 1;
  for (int i = 0; i < segs; ++i) {
    TPointF p0 = P(i - 1), p1 = P(i), p2 = P(i + 1), p3 = P(i + 2);
    TPointF c1{p1.X + a * (p2.X - p0.X), p1.Y + a * (p2.Y - p0.Y)};
    TPointF c2{p2.X - a * (p3.X - p1.X), p2.Y - a * (p3.Y - p1.Y)};
    AddBezier(out, p1, c1, c2, p2);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Image drawing

struct TSampler {
  const TSurface& S;
  int X0, Y0, X1, Y1;  // clamp area (source rectangle within the image)
  uint32_t At(int x, int y) const { return S.Pixel(std::clamp(x, X0, X1 - 1), std::clamp(y, Y0, Y1 - 1)); }
};

GpStatus DrawImageImpl(TGpGraphics* g, TGpImg* img, double dx, double dy, double dw, double dh, double sx, double sy,
                       double sw, double sh, GpUnit unit) {
  if (!Alive(g) || !Alive(img)) return InvalidParameter;
  if (unit > UnitPixel) return InvalidParameter;
  TTarget t;
  if (!TargetOf(g, t)) return g->DCOut ? ObjectBusy : InvalidParameter;
  if (dw == 0 || dh == 0 || sw <= 0 || sh <= 0) return Ok;
  bool flipX = dw < 0, flipY = dh < 0;
  if (flipX) {
    dx += dw;
    dw = -dw;
  }
  if (flipY) {
    dy += dh;
    dh = -dh;
  }
  const TSurface& src = img->Surface();
  TSampler sm{src, std::max(0, int(std::floor(sx))), std::max(0, int(std::floor(sy))),
              std::min(src.Width(), int(std::ceil(sx + sw))), std::min(src.Height(), int(std::ceil(sy + sh)))};
  if (sm.X1 <= sm.X0 || sm.Y1 <= sm.Y0) return Ok;
  int x0 = int(std::lround(dx + t.OX)), y0 = int(std::lround(dy + t.OY));
  int x1 = int(std::lround(dx + dw + t.OX)), y1 = int(std::lround(dy + dh + t.OY));
  double kx = sw / dw, ky = sh / dh;
  InterpolationMode mode = g->Interpolation;
  bool nearest = mode == InterpolationModeNearestNeighbor;
  bool box = !nearest && (kx > 1.0 || ky > 1.0) &&
             (mode == InterpolationModeHighQuality || mode == InterpolationModeHighQualityBicubic ||
              mode == InterpolationModeHighQualityBilinear || mode == InterpolationModeBicubic);
  if (!box) {
    // Nearest and bilinear in fixed point: per column the two source columns and the weight of the right one
    // (0..256), per row the same for the rows.
    int cols = x1 - x0;
    if (cols <= 0) return Ok;
    std::vector<int> cx0(static_cast<size_t>(cols)), cx1(static_cast<size_t>(cols)), cw(static_cast<size_t>(cols));
    for (int i = 0; i < cols; ++i) {
      double fx = (x0 + i + 0.5 - (dx + t.OX));
      if (flipX) fx = dw - fx;
      double fu = sx + fx * kx - (nearest ? 0.0 : 0.5);
      int iu = int(std::floor(fu));
      int wgt = nearest ? 0 : int(std::lround((fu - iu) * 256));
      if (wgt == 256) {
        ++iu;
        wgt = 0;
      }
      cx0[size_t(i)] = std::clamp(iu, sm.X0, sm.X1 - 1);
      cx1[size_t(i)] = std::clamp(iu + 1, sm.X0, sm.X1 - 1);
      cw[size_t(i)] = wgt;
    }
    for (int y = y0; y < y1; ++y) {
      const std::vector<int>* xs = t.Clip.Row(y);
      if (!xs) continue;
      double fy = (y + 0.5 - (dy + t.OY));
      if (flipY) fy = dh - fy;
      double fv = sy + fy * ky - (nearest ? 0.0 : 0.5);
      int iv = int(std::floor(fv));
      uint32_t wv = nearest ? 0 : uint32_t(std::lround((fv - iv) * 256));
      if (wv == 256) {
        ++iv;
        wv = 0;
      }
      const uint32_t* r0 = src.Row(std::clamp(iv, sm.Y0, sm.Y1 - 1));
      const uint32_t* r1 = src.Row(std::clamp(iv + 1, sm.Y0, sm.Y1 - 1));
      uint32_t* row = t.S->Row(y);
      for (size_t k = 0; k < xs->size(); k += 2) {
        int a = std::max(x0, (*xs)[k]), b = std::min(x1, (*xs)[k + 1]);
        for (int x = a; x < b; ++x) {
          size_t i = size_t(x - x0);
          uint32_t wu = uint32_t(cw[i]);
          uint32_t q00 = r0[cx0[i]], q10 = r0[cx1[i]], q01 = r1[cx0[i]], q11 = r1[cx1[i]];
          uint32_t p;
          if ((wu | wv) == 0) {
            p = q00;
          } else {
            // Two channels per multiply: top and bottom rows mixed horizontally, then vertically.
            auto lerp = [](uint32_t l, uint32_t r, uint32_t w) {
              uint32_t rb = ((l & 0x00FF00FFu) * (256 - w) + (r & 0x00FF00FFu) * w + 0x00800080u) >> 8;
              uint32_t ag = (((l >> 8) & 0x00FF00FFu) * (256 - w) + ((r >> 8) & 0x00FF00FFu) * w + 0x00800080u) >> 8;
              return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
            };
            p = lerp(lerp(q00, q10, wu), lerp(q01, q11, wu), wv);
          }
          Put(row[x], p, 255, g->Compositing);
        }
      }
    }
    return Ok;
  }
  for (int y = y0; y < y1; ++y) {
    const std::vector<int>* xs = t.Clip.Row(y);
    if (!xs) continue;
    uint32_t* row = t.S->Row(y);
    double fy = (y + 0.5 - (dy + t.OY));
    if (flipY) fy = dh - fy;
    double v = sy + fy * ky;
    for (size_t iv = 0; iv < xs->size(); iv += 2) {
      int a = std::max(x0, (*xs)[iv]), b = std::min(x1, (*xs)[iv + 1]);
      for (int x = a; x < b; ++x) {
        double fx = (x + 0.5 - (dx + t.OX));
        if (flipX) fx = dw - fx;
        double u = sx + fx * kx;
        uint32_t p;
        if (nearest) {
          p = sm.At(int(std::floor(u)), int(std::floor(v)));
        } else if (box) {
          // Average of the source area under the pixel.
          int ua = int(std::floor(u - kx / 2 + 0.5)), ub = std::max(ua + 1, int(std::floor(u + kx / 2 + 0.5)));
          int va = int(std::floor(v - ky / 2 + 0.5)), vb = std::max(va + 1, int(std::floor(v + ky / 2 + 0.5)));
          uint32_t acc[4] = {0, 0, 0, 0}, n = 0;
          for (int yy = va; yy < vb; ++yy)
            for (int xx = ua; xx < ub; ++xx) {
              uint32_t q = sm.At(xx, yy);
              for (int c = 0; c < 4; ++c) acc[c] += (q >> (8 * c)) & 0xFF;
              ++n;
            }
          p = 0;
          for (int c = 0; c < 4; ++c) p |= ((acc[c] + n / 2) / n) << (8 * c);
        } else {
          double fu = u - 0.5, fv = v - 0.5;
          int iu = int(std::floor(fu)), iv2 = int(std::floor(fv));
          double wu = fu - iu, wv = fv - iv2;
          uint32_t q00 = sm.At(iu, iv2), q10 = sm.At(iu + 1, iv2), q01 = sm.At(iu, iv2 + 1), q11 = sm.At(iu + 1, iv2 + 1);
          p = 0;
          for (int c = 0; c < 32; c += 8) {
            double val = ((q00 >> c) & 0xFF) * (1 - wu) * (1 - wv) + ((q10 >> c) & 0xFF) * wu * (1 - wv) +
                         ((q01 >> c) & 0xFF) * (1 - wu) * wv + ((q11 >> c) & 0xFF) * wu * wv;
            p |= uint32_t(std::lround(val)) << c;
          }
        }
        Put(row[x], p, 255, g->Compositing);
      }
    }
  }
  return Ok;
}

// ---------------------------------------------------------------------------------------------
// Codecs and files

const CLSID kBmpEncoder = {0x557CF400, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const CLSID kJpegEncoder = {0x557CF401, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const GUID kBmpFormat = {0xB96B3CAB, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const GUID kJpegFormat = {0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
const GUID kPngFormat = {0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

bool ReadAll(IStream* s, std::vector<uint8_t>& out) {
  if (!s) return false;
  out.clear();
  uint8_t buf[65536];
  while (true) {
    ULONG got = 0;
    if (FAILED(s->Read(buf, sizeof buf, &got))) return false;
    out.insert(out.end(), buf, buf + got);
    if (got < sizeof buf) return true;
  }
}

std::string Utf8Of(const WCHAR* w) {
  std::string s;
  if (!w) return s;
  for (; *w; ++w) {
    uint32_t cp = *w;
    if (cp >= 0xD800 && cp < 0xDC00 && w[1] >= 0xDC00 && w[1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (w[1] - 0xDC00);
      ++w;
    }
    AppendUtf8(s, cp);
  }
  return s;
}

GpStatus ImageFromBytes(const std::vector<uint8_t>& bytes, GpImage** image) {
  TRasterImage r;
  if (!DecodeImage(bytes.data(), bytes.size(), r)) return bytes.empty() ? InvalidParameter : UnknownImageFormat;
  bool bmp = bytes.size() > 2 && bytes[0] == 'B' && bytes[1] == 'M';
  // 32-bit BMP files carry no trusted alpha for the image module: they are opaque as on Windows.
  TGpImg* img = ImageFromRaster(r, bmp);
  if (!img) return OutOfMemory;
  *image = img;
  return Ok;
}

GpStatus ImageFromFile(const WCHAR* name, GpImage** image) {
  if (!name || !image) return InvalidParameter;
  std::ifstream f(Utf8Of(name), std::ios::binary);
  if (!f) return FileNotFound;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return ImageFromBytes(bytes, image);
}

TRasterImage RasterOf(TGpImg* img) {
  TRasterImage r;
  ImageFromBitmap(img->Bmp, r);
  r.HasAlpha = false;
  for (uint32_t p : r.Pixels)
    if ((p >> 24) != 255) r.HasAlpha = true;
  return r;
}

class TMemStream : public IStream {
public:
  TMemStream(const BYTE* init, UINT size) : FData(init, init + size) {}
  HRESULT Read(void* data, ULONG count, ULONG* read) override {
    size_t n = FPos < FData.size() ? std::min<size_t>(count, FData.size() - FPos) : 0;
    if (n) std::memcpy(data, FData.data() + FPos, n);
    FPos += n;
    if (read) *read = ULONG(n);
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Write(const void* data, ULONG count, ULONG* written) override {
    if (FPos + count > FData.size()) FData.resize(FPos + count);
    if (count) std::memcpy(FData.data() + FPos, data, count);
    FPos += count;
    if (written) *written = count;
    return S_OK;
  }
  HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* pos) override {
    int64_t base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? int64_t(FPos) : int64_t(FData.size());
    if (origin > STREAM_SEEK_END || base + move < 0) return E_INVALIDARG;
    FPos = size_t(base + move);
    if (pos) *pos = FPos;
    return S_OK;
  }
  ULONG AddRef() override { return ++FRefs; }
  ULONG Release() override {
    ULONG r = --FRefs;
    if (!r) delete this;
    return r;
  }

private:
  std::vector<uint8_t> FData;
  size_t FPos = 0;
  ULONG FRefs = 1;
};

}  // namespace

IStream* SHCreateMemStream(const BYTE* init, UINT size) {
  static const BYTE none = 0;
  return new TMemStream(init ? init : &none, init ? size : 0);
}

// ---------------------------------------------------------------------------------------------
// Start-up

void* GdipAlloc(size_t size) { return std::malloc(size); }
void GdipFree(void* ptr) { std::free(ptr); }

namespace {
GpStatus HookProc(ULONG_PTR* token) {
  if (token) *token = 1;
  return Ok;
}
void UnhookProc(ULONG_PTR) {}
}  // namespace

GpStatus GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  if (input->SuppressBackgroundThread && !output) return InvalidParameter;
  *token = 1;
  if (output) {
    output->NotificationHook = HookProc;
    output->NotificationUnhook = UnhookProc;
  }
  return Ok;
}

void GdiplusShutdown(ULONG_PTR) {}

// ---------------------------------------------------------------------------------------------
// Brushes

GpStatus GdipCloneBrush(GpBrush* brush_, GpBrush** clone) {
  auto* brush = static_cast<TGpBrush*>(brush_);
  if (!Alive(brush) || !clone) return InvalidParameter;
  *clone = Track(new TGpBrush(*brush));
  return Ok;
}

GpStatus GdipDeleteBrush(GpBrush* brush_) {
  auto* brush = static_cast<TGpBrush*>(brush_);
  if (!Alive(brush)) return InvalidParameter;
  Untrack(brush);
  delete brush;
  return Ok;
}

GpStatus GdipGetBrushType(GpBrush* brush_, GpBrushType* type) {
  auto* brush = static_cast<TGpBrush*>(brush_);
  if (!Alive(brush) || !type) return InvalidParameter;
  *type = brush->Kind;
  return Ok;
}

GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
  if (!brush) return InvalidParameter;
  auto* b = new TGpBrush;
  b->Color = color;
  *brush = Track(b);
  return Ok;
}

GpStatus GdipSetSolidFillColor(GpSolidFill* brush_, ARGB color) {
  auto* brush = static_cast<TGpBrush*>(brush_);
  if (!Alive(brush) || brush->Kind != BrushTypeSolidColor) return InvalidParameter;
  brush->Color = color;
  return Ok;
}

GpStatus GdipGetSolidFillColor(GpSolidFill* brush_, ARGB* color) {
  auto* brush = static_cast<TGpBrush*>(brush_);
  if (!Alive(brush) || !color || brush->Kind != BrushTypeSolidColor) return InvalidParameter;
  *color = brush->Color;
  return Ok;
}

GpStatus GdipCreateLineBrushFromRectI(const GpRect* rect, ARGB color1, ARGB color2, LinearGradientMode mode,
                                      GpWrapMode wrap, GpLineGradient** brush) {
  if (!rect || !brush || rect->Width == 0 || rect->Height == 0 || mode < LinearGradientModeHorizontal ||
      mode > LinearGradientModeBackwardDiagonal || wrap < WrapModeTile || wrap > WrapModeClamp)
    return InvalidParameter;
  auto* b = new TGpBrush;
  b->Kind = BrushTypeLinearGradient;
  b->Rect = *rect;
  b->Colors[0] = color1;
  b->Colors[1] = color2;
  b->Mode = mode;
  b->Wrap = wrap;
  *brush = Track(b);
  return Ok;
}

GpStatus GdipGetLineRectI(GpLineGradient* brush_, GpRect* rect) {
  auto* brush = static_cast<TGpBrush*>(brush_);
  if (!Alive(brush) || !rect || brush->Kind != BrushTypeLinearGradient) return InvalidParameter;
  *rect = brush->Rect;
  return Ok;
}

GpStatus GdipSetLineColors(GpLineGradient* brush_, ARGB color1, ARGB color2) {
  auto* brush = static_cast<TGpBrush*>(brush_);
  if (!Alive(brush) || brush->Kind != BrushTypeLinearGradient) return InvalidParameter;
  brush->Colors[0] = color1;
  brush->Colors[1] = color2;
  return Ok;
}

GpStatus GdipGetLineColors(GpLineGradient* brush_, ARGB* colors) {
  auto* brush = static_cast<TGpBrush*>(brush_);
  if (!Alive(brush) || !colors || brush->Kind != BrushTypeLinearGradient) return InvalidParameter;
  colors[0] = brush->Colors[0];
  colors[1] = brush->Colors[1];
  return Ok;
}

GpStatus GdipSetLineWrapMode(GpLineGradient* brush_, GpWrapMode wrap) {
  auto* brush = static_cast<TGpBrush*>(brush_);
  if (!Alive(brush) || brush->Kind != BrushTypeLinearGradient || wrap < WrapModeTile || wrap > WrapModeClamp)
    return InvalidParameter;
  brush->Wrap = wrap;
  return Ok;
}

GpStatus GdipGetLineWrapMode(GpLineGradient* brush_, GpWrapMode* wrap) {
  auto* brush = static_cast<TGpBrush*>(brush_);
  if (!Alive(brush) || !wrap || brush->Kind != BrushTypeLinearGradient) return InvalidParameter;
  *wrap = brush->Wrap;
  return Ok;
}

GpStatus GdipCreateHatchBrush(GpHatchStyle style, ARGB fore, ARGB back, GpHatch** brush) {
  // The six classic hatches are drawn; the module has no other patterns.
  if (!brush || style < HatchStyleHorizontal || style > HatchStyleDiagonalCross) return InvalidParameter;
  auto* b = new TGpBrush;
  b->Kind = BrushTypeHatchFill;
  b->Hatch = style;
  b->Fore = fore;
  b->Back = back;
  *brush = Track(b);
  return Ok;
}

GpStatus GdipGetHatchStyle(GpHatch* brush_, GpHatchStyle* style) {
  auto* brush = static_cast<TGpBrush*>(brush_);
  if (!Alive(brush) || !style || brush->Kind != BrushTypeHatchFill) return InvalidParameter;
  *style = brush->Hatch;
  return Ok;
}

GpStatus GdipGetHatchForegroundColor(GpHatch* brush_, ARGB* color) {
  auto* brush = static_cast<TGpBrush*>(brush_);
  if (!Alive(brush) || !color || brush->Kind != BrushTypeHatchFill) return InvalidParameter;
  *color = brush->Fore;
  return Ok;
}

GpStatus GdipGetHatchBackgroundColor(GpHatch* brush_, ARGB* color) {
  auto* brush = static_cast<TGpBrush*>(brush_);
  if (!Alive(brush) || !color || brush->Kind != BrushTypeHatchFill) return InvalidParameter;
  *color = brush->Back;
  return Ok;
}

// ---------------------------------------------------------------------------------------------
// Pens

GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen) {
  if (!pen || unit > UnitPixel || width < 0) return InvalidParameter;
  auto* p = new TGpPen;
  p->Brush.Color = color;
  p->Width = width;
  *pen = Track(p);
  return Ok;
}

GpStatus GdipCreatePen2(GpBrush* brush_, REAL width, GpUnit unit, GpPen** pen) {
  auto* brush = static_cast<TGpBrush*>(brush_);
  if (!Alive(brush) || !pen || unit > UnitPixel || width < 0) return InvalidParameter;
  auto* p = new TGpPen;
  p->Brush = *brush;
  p->Width = width;
  *pen = Track(p);
  return Ok;
}

GpStatus GdipClonePen(GpPen* pen_, GpPen** clone) {
  auto* pen = static_cast<TGpPen*>(pen_);
  if (!Alive(pen) || !clone) return InvalidParameter;
  *clone = Track(new TGpPen(*pen));
  return Ok;
}

GpStatus GdipDeletePen(GpPen* pen_) {
  auto* pen = static_cast<TGpPen*>(pen_);
  if (!Alive(pen)) return InvalidParameter;
  Untrack(pen);
  delete pen;
  return Ok;
}

GpStatus GdipGetPenFillType(GpPen* pen_, GpPenType* type) {
  auto* pen = static_cast<TGpPen*>(pen_);
  if (!Alive(pen) || !type) return InvalidParameter;
  *type = GpPenType(pen->Brush.Kind);
  return Ok;
}

GpStatus GdipSetPenBrushFill(GpPen* pen_, GpBrush* brush_) {
  auto* pen = static_cast<TGpPen*>(pen_);
  auto* brush = static_cast<TGpBrush*>(brush_);
  if (!Alive(pen) || !Alive(brush)) return InvalidParameter;
  pen->Brush = *brush;
  return Ok;
}

GpStatus GdipGetPenBrushFill(GpPen* pen_, GpBrush** brush) {
  auto* pen = static_cast<TGpPen*>(pen_);
  if (!Alive(pen) || !brush) return InvalidParameter;
  *brush = Track(new TGpBrush(pen->Brush));
  return Ok;
}

GpStatus GdipSetPenColor(GpPen* pen_, ARGB color) {
  auto* pen = static_cast<TGpPen*>(pen_);
  if (!Alive(pen)) return InvalidParameter;
  pen->Brush = TGpBrush{};
  pen->Brush.Color = color;
  return Ok;
}

GpStatus GdipGetPenColor(GpPen* pen_, ARGB* color) {
  auto* pen = static_cast<TGpPen*>(pen_);
  if (!Alive(pen) || !color) return InvalidParameter;
  if (pen->Brush.Kind != BrushTypeSolidColor) return InvalidParameter;
  *color = pen->Brush.Color;
  return Ok;
}

GpStatus GdipSetPenMode(GpPen* pen_, GpPenAlignment mode) {
  auto* pen = static_cast<TGpPen*>(pen_);
  if (!Alive(pen) || (mode != PenAlignmentCenter && mode != PenAlignmentInset)) return InvalidParameter;
  pen->Alignment = mode;
  return Ok;
}

GpStatus GdipGetPenMode(GpPen* pen_, GpPenAlignment* mode) {
  auto* pen = static_cast<TGpPen*>(pen_);
  if (!Alive(pen) || !mode) return InvalidParameter;
  *mode = pen->Alignment;
  return Ok;
}

GpStatus GdipSetPenWidth(GpPen* pen_, REAL width) {
  auto* pen = static_cast<TGpPen*>(pen_);
  if (!Alive(pen) || width < 0) return InvalidParameter;
  pen->Width = width;
  return Ok;
}

GpStatus GdipGetPenWidth(GpPen* pen_, REAL* width) {
  auto* pen = static_cast<TGpPen*>(pen_);
  if (!Alive(pen) || !width) return InvalidParameter;
  *width = pen->Width;
  return Ok;
}

// ---------------------------------------------------------------------------------------------
// Graphics

GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
  if (!graphics || !DCOf(dc) || !DCOf(dc)->Surface()) return InvalidParameter;
  auto* g = new TGpGraphics;
  g->DC = dc;
  *graphics = Track(g);
  return Ok;
}

GpStatus GdipGetImageGraphicsContext(GpImage* image_, GpGraphics** graphics) {
  auto* image = static_cast<TGpImg*>(image_);
  if (!Alive(image) || !graphics) return InvalidParameter;
  auto* g = new TGpGraphics;
  g->Image = image;
  *graphics = Track(g);
  return Ok;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics_) {
  auto* graphics = static_cast<TGpGraphics*>(graphics_);
  if (!Alive(graphics)) return InvalidParameter;
  if (graphics->BorrowedDC) DeleteDC(graphics->BorrowedDC);
  Untrack(graphics);
  delete graphics;
  return Ok;
}

GpStatus GdipGetDC(GpGraphics* graphics_, HDC* dc) {
  auto* graphics = static_cast<TGpGraphics*>(graphics_);
  if (!Alive(graphics) || !dc) return InvalidParameter;
  if (graphics->DCOut) return ObjectBusy;
  if (graphics->DC) {
    *dc = graphics->DC;
  } else {
    if (!Alive(graphics->Image)) return InvalidParameter;
    HDC mem = CreateCompatibleDC(nullptr);
    if (!SelectObject(mem, graphics->Image->Bmp)) {
      DeleteDC(mem);
      return ObjectBusy;
    }
    graphics->BorrowedDC = mem;
    *dc = mem;
  }
  graphics->DCOut = true;
  return Ok;
}

GpStatus GdipReleaseDC(GpGraphics* graphics_, HDC dc) {
  auto* graphics = static_cast<TGpGraphics*>(graphics_);
  if (!Alive(graphics) || !graphics->DCOut) return InvalidParameter;
  if (graphics->DC ? dc != graphics->DC : dc != graphics->BorrowedDC) return InvalidParameter;
  if (graphics->BorrowedDC) {
    DeleteDC(graphics->BorrowedDC);
    graphics->BorrowedDC = nullptr;
  }
  graphics->DCOut = false;
  return Ok;
}

GpStatus GdipGraphicsClear(GpGraphics* graphics_, ARGB color) {
  auto* graphics = static_cast<TGpGraphics*>(graphics_);
  if (!Alive(graphics)) return InvalidParameter;
  TTarget t;
  if (!TargetOf(graphics, t)) return graphics->DCOut ? ObjectBusy : InvalidParameter;
  uint32_t p = Premul(color);
  for (const TRegion::TBand& b : t.Clip.Bands())
    for (int y = b.Top; y < b.Bottom; ++y)
      for (size_t i = 0; i < b.Xs.size(); i += 2) std::fill(t.S->Row(y) + b.Xs[i], t.S->Row(y) + b.Xs[i + 1], p);
  return Ok;
}

GpStatus GdipDrawLineI(GpGraphics* g_, GpPen* pen_, INT x1, INT y1, INT x2, INT y2) {
  auto* g = static_cast<TGpGraphics*>(g_);
  auto* pen = static_cast<TGpPen*>(pen_);
  return GpStroke(g, pen, TPoly{{double(x1), double(y1)}, {double(x2), double(y2)}}, false);
}

GpStatus GdipFillRectangleI(GpGraphics* g_, GpBrush* brush_, INT x, INT y, INT width, INT height) {
  auto* g = static_cast<TGpGraphics*>(g_);
  auto* brush = static_cast<TGpBrush*>(brush_);
  if (width < 0 || height < 0) return InvalidParameter;
  // Pixel areas, not sampled edges: a whole-number rectangle fills whole pixels.
  double l = x - 0.5, t = y - 0.5;
  return GpFill(g, brush, {TPoly{{l, t}, {l + width, t}, {l + width, t + height}, {l, t + height}}}, ALTERNATE);
}

GpStatus GdipDrawArcI(GpGraphics* g_, GpPen* pen_, INT x, INT y, INT width, INT height, REAL start, REAL sweep) {
  auto* g = static_cast<TGpGraphics*>(g_);
  auto* pen = static_cast<TGpPen*>(pen_);
  return GpStroke(g, pen, ArcPoints(x, y, width, height, start, sweep), false);
}

GpStatus GdipDrawBezierI(GpGraphics* g_, GpPen* pen_, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4, INT y4) {
  auto* g = static_cast<TGpGraphics*>(g_);
  auto* pen = static_cast<TGpPen*>(pen_);
  TPoly p;
  AddBezier(p, {double(x1), double(y1)}, {double(x2), double(y2)}, {double(x3), double(y3)}, {double(x4), double(y4)});
  return GpStroke(g, pen, p, false);
}

GpStatus GdipDrawRectangleI(GpGraphics* g_, GpPen* pen_, INT x, INT y, INT width, INT height) {
  auto* g = static_cast<TGpGraphics*>(g_);
  auto* pen = static_cast<TGpPen*>(pen_);
  if (width < 0 || height < 0) return InvalidParameter;
  double in = Alive(pen) && pen->Alignment == PenAlignmentInset ? pen->Width / 2 - 0.5 : 0;
  double l = x + in, t = y + in, r = x + width - in, b = y + height - in;
  return GpStroke(g, pen, TPoly{{l, t}, {r, t}, {r, b}, {l, b}}, true);
}

GpStatus GdipDrawEllipseI(GpGraphics* g_, GpPen* pen_, INT x, INT y, INT width, INT height) {
  auto* g = static_cast<TGpGraphics*>(g_);
  auto* pen = static_cast<TGpPen*>(pen_);
  TPoly p = ArcPoints(x, y, width, height, 0, 360);
  p.pop_back();
  return GpStroke(g, pen, p, true);
}

GpStatus GdipDrawPieI(GpGraphics* g_, GpPen* pen_, INT x, INT y, INT width, INT height, REAL start, REAL sweep) {
  auto* g = static_cast<TGpGraphics*>(g_);
  auto* pen = static_cast<TGpPen*>(pen_);
  TPoly p = ArcPoints(x, y, width, height, start, sweep);
  p.push_back(TPointF{x + width / 2.0, y + height / 2.0});
  return GpStroke(g, pen, p, true);
}

GpStatus GdipDrawPolygonI(GpGraphics* g_, GpPen* pen_, const GpPoint* points, INT count) {
  auto* g = static_cast<TGpGraphics*>(g_);
  auto* pen = static_cast<TGpPen*>(pen_);
  if (!points || count < 2) return InvalidParameter;
  TPoly p;
  for (int i = 0; i < count; ++i) p.push_back(TPointF{double(points[i].X), double(points[i].Y)});
  return GpStroke(g, pen, p, true);
}

GpStatus GdipDrawCurve2I(GpGraphics* g_, GpPen* pen_, const GpPoint* points, INT count, REAL tension) {
  auto* g = static_cast<TGpGraphics*>(g_);
  auto* pen = static_cast<TGpPen*>(pen_);
  if (!points || count < 2) return InvalidParameter;
  return GpStroke(g, pen, CurvePoints(points, count, tension, false), false);
}

GpStatus GdipDrawClosedCurve2I(GpGraphics* g_, GpPen* pen_, const GpPoint* points, INT count, REAL tension) {
  auto* g = static_cast<TGpGraphics*>(g_);
  auto* pen = static_cast<TGpPen*>(pen_);
  if (!points || count < 3) return InvalidParameter;
  return GpStroke(g, pen, CurvePoints(points, count, tension, true), true);
}

GpStatus GdipFillPolygonI(GpGraphics* g_, GpBrush* brush_, const GpPoint* points, INT count, INT fillMode) {
  auto* g = static_cast<TGpGraphics*>(g_);
  auto* brush = static_cast<TGpBrush*>(brush_);
  if (!points || count < 3) return InvalidParameter;
  TPoly p;
  for (int i = 0; i < count; ++i) p.push_back(TPointF{double(points[i].X), double(points[i].Y)});
  // FillModeAlternate = 0, FillModeWinding = 1
  return GpFill(g, brush, {p}, fillMode == 1 ? WINDING : ALTERNATE);
}

GpStatus GdipFillEllipseI(GpGraphics* g_, GpBrush* brush_, INT x, INT y, INT width, INT height) {
  auto* g = static_cast<TGpGraphics*>(g_);
  auto* brush = static_cast<TGpBrush*>(brush_);
  return GpFill(g, brush, {ArcPoints(x - 0.5, y - 0.5, width, height, 0, 360)}, ALTERNATE);
}

GpStatus GdipFillPieI(GpGraphics* g_, GpBrush* brush_, INT x, INT y, INT width, INT height, REAL start, REAL sweep) {
  auto* g = static_cast<TGpGraphics*>(g_);
  auto* brush = static_cast<TGpBrush*>(brush_);
  TPoly p = ArcPoints(x - 0.5, y - 0.5, width, height, start, sweep);
  p.push_back(TPointF{x - 0.5 + width / 2.0, y - 0.5 + height / 2.0});
  return GpFill(g, brush, {p}, ALTERNATE);
}

GpStatus GdipFillClosedCurveI(GpGraphics* g_, GpBrush* brush_, const GpPoint* points, INT count) {
  auto* g = static_cast<TGpGraphics*>(g_);
  auto* brush = static_cast<TGpBrush*>(brush_);
  if (!points || count < 3) return InvalidParameter;
  return GpFill(g, brush, {CurvePoints(points, count, 0.5, true)}, ALTERNATE);
}

GpStatus GdipSetInterpolationMode(GpGraphics* g_, InterpolationMode mode) {
  auto* g = static_cast<TGpGraphics*>(g_);
  if (!Alive(g) || mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic) return InvalidParameter;
  g->Interpolation = mode;
  return Ok;
}

GpStatus GdipGetInterpolationMode(GpGraphics* g_, InterpolationMode* mode) {
  auto* g = static_cast<TGpGraphics*>(g_);
  if (!Alive(g) || !mode) return InvalidParameter;
  *mode = g->Interpolation;
  return Ok;
}

GpStatus GdipSetCompositingMode(GpGraphics* g_, CompositingMode mode) {
  auto* g = static_cast<TGpGraphics*>(g_);
  if (!Alive(g) || (mode != CompositingModeSourceOver && mode != CompositingModeSourceCopy)) return InvalidParameter;
  g->Compositing = mode;
  return Ok;
}

GpStatus GdipGetCompositingMode(GpGraphics* g_, CompositingMode* mode) {
  auto* g = static_cast<TGpGraphics*>(g_);
  if (!Alive(g) || !mode) return InvalidParameter;
  *mode = g->Compositing;
  return Ok;
}

// Quality is a hint; every quality blends the same way here.
GpStatus GdipSetCompositingQuality(GpGraphics* g_, CompositingQuality quality) {
  auto* g = static_cast<TGpGraphics*>(g_);
  if (!Alive(g) || quality < CompositingQualityDefault || quality > CompositingQualityAssumeLinear) return InvalidParameter;
  g->Quality = quality;
  return Ok;
}

GpStatus GdipGetCompositingQuality(GpGraphics* g_, CompositingQuality* quality) {
  auto* g = static_cast<TGpGraphics*>(g_);
  if (!Alive(g) || !quality) return InvalidParameter;
  *quality = g->Quality;
  return Ok;
}

GpStatus GdipSetSmoothingMode(GpGraphics* g_, SmoothingMode mode) {
  auto* g = static_cast<TGpGraphics*>(g_);
  if (!Alive(g) || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias) return InvalidParameter;
  g->Smoothing = mode;
  return Ok;
}

GpStatus GdipGetSmoothingMode(GpGraphics* g_, SmoothingMode* mode) {
  auto* g = static_cast<TGpGraphics*>(g_);
  if (!Alive(g) || !mode) return InvalidParameter;
  *mode = g->Smoothing;
  return Ok;
}

// ---------------------------------------------------------------------------------------------
// Images

GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image) {
  if (!stream || !image) return InvalidParameter;
  std::vector<uint8_t> bytes;
  if (!ReadAll(stream, bytes)) return Win32Error;
  return ImageFromBytes(bytes, image);
}

GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
  GpImage* img = nullptr;
  GpStatus s = GdipLoadImageFromStream(stream, bitmap ? &img : nullptr);
  if (s == Ok) *bitmap = static_cast<void*>(img);
  return s;
}

GpStatus GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap) { return GdipCreateBitmapFromStream(stream, bitmap); }

GpStatus GdipLoadImageFromFile(const WCHAR* filename, GpImage** image) { return ImageFromFile(filename, image); }

GpStatus GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap) {
  GpImage* img = nullptr;
  GpStatus s = ImageFromFile(filename, bitmap ? &img : nullptr);
  if (s == Ok) *bitmap = static_cast<void*>(img);
  return s;
}

GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap_, HBITMAP* hbm, ARGB background) {
  auto* bitmap = static_cast<TGpImg*>(bitmap_);
  if (!Alive(bitmap) || !hbm) return InvalidParameter;
  TRasterImage r = RasterOf(bitmap);
  uint32_t bg = Premul(background);
  for (uint32_t& p : r.Pixels) {
    uint32_t d = bg;
    Put(d, p, 255, CompositingModeSourceOver);
    p = d;
  }
  *hbm = CreateBitmapFromImage(r);
  return *hbm ? Ok : OutOfMemory;
}

GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE, GpBitmap** bitmap) {
  if (!bitmap) return InvalidParameter;
  TRasterImage r;
  if (!ImageFromBitmap(hbm, r)) return InvalidParameter;
  // A GDI bitmap has no alpha for the module: its pixels become opaque.
  TGpImg* img = ImageFromRaster(r, true);
  if (!img) return OutOfMemory;
  *bitmap = static_cast<void*>(img);
  return Ok;
}

GpStatus GdipCreateBitmapFromGdiDib(const BITMAPINFO* info, void* bits, GpBitmap** bitmap) {
  if (!info || !bits || !bitmap) return InvalidParameter;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  int height = DibRows(h.biHeight);
  if (height <= 0) return InvalidParameter;
  HBITMAP tmp = CreateCompatibleBitmap(nullptr, h.biWidth, height);
  if (!tmp || SetDIBits(nullptr, tmp, 0, UINT(height), bits, info, DIB_RGB_COLORS) == 0) {
    if (tmp) DeleteObject(tmp);
    return InvalidParameter;
  }
  GpStatus s = GdipCreateBitmapFromHBITMAP(tmp, nullptr, bitmap);
  DeleteObject(tmp);
  return s;
}

GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0, GpBitmap** bitmap) {
  if (!bitmap || width <= 0 || height <= 0) return InvalidParameter;
  if (format != PixelFormat32bppPARGB && format != PixelFormat32bppARGB && format != PixelFormat32bppRGB &&
      format != PixelFormat24bppRGB)
    return InvalidParameter;
  if (scan0 && format == PixelFormat32bppPARGB) {
    // The module draws from the caller's pixels in place, as long as the image lives.
    if (stride % 4 != 0 || std::abs(stride) < width * 4) return InvalidParameter;
    auto* img = new TGpImg;
    img->W = width;
    img->H = height;
    img->Bmp = NewBitmapOver(reinterpret_cast<uint32_t*>(scan0), width, height, stride / 4);
    *bitmap = Track(img);
    return Ok;
  }
  TGpImg* img = NewImage(width, height);
  if (!img) return OutOfMemory;
  if (scan0) {
    if (std::abs(stride) < width * (format == PixelFormat24bppRGB ? 3 : 4)) {
      GdipDisposeImage(img);
      return InvalidParameter;
    }
    TSurface& s = img->Surface();
    for (int y = 0; y < height; ++y) {
      const BYTE* row = scan0 + ptrdiff_t(y) * stride;
      for (int x = 0; x < width; ++x) {
        uint32_t p;
        if (format == PixelFormat24bppRGB) p = 0xFF000000u | (uint32_t(row[3 * x + 2]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x];
        else std::memcpy(&p, row + 4 * x, 4);
        if (format == PixelFormat32bppRGB) p |= 0xFF000000u;
        if (format == PixelFormat32bppARGB) p = Premul(p);
        s.Pixel(x, y) = p;
      }
    }
  }
  *bitmap = static_cast<void*>(img);
  return Ok;
}

GpStatus GdipBitmapLockBits(GpBitmap* bitmap_, const GpRect* rect, UINT flags, PixelFormat format, BitmapData* data) {
  auto* bitmap = static_cast<TGpImg*>(bitmap_);
  if (!Alive(bitmap) || !data) return InvalidParameter;
  if (bitmap->Locked) return WrongState;
  GpRect r = rect ? *rect : GpRect{0, 0, bitmap->W, bitmap->H};
  if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.X + r.Width > bitmap->W || r.Y + r.Height > bitmap->H)
    return InvalidParameter;
  if (format != PixelFormat32bppPARGB && format != PixelFormat32bppARGB) return InvalidParameter;
  if (flags & ImageLockModeUserInputBuf) return InvalidParameter;  // the module hands out its own buffer
  TSurface& s = bitmap->Surface();
  bitmap->LockBuffer.assign(size_t(r.Width) * r.Height, 0);
  for (int y = 0; y < r.Height; ++y)
    for (int x = 0; x < r.Width; ++x) {
      uint32_t p = s.Pixel(r.X + x, r.Y + y);
      if (format == PixelFormat32bppARGB) {
        uint32_t a = p >> 24;
        if (a && a != 255) {
          uint32_t out = a << 24;
          for (int c = 0; c < 24; c += 8) out |= std::min<uint32_t>(255, (((p >> c) & 0xFF) * 255 + a / 2) / a) << c;
          p = out;
        }
      }
      bitmap->LockBuffer[size_t(y) * r.Width + x] = p;
    }
  data->Width = UINT(r.Width);
  data->Height = UINT(r.Height);
  data->Stride = r.Width * 4;
  data->PixelFormat = format;
  data->Scan0 = bitmap->LockBuffer.data();
  data->Reserved = 0;
  bitmap->Locked = true;
  bitmap->LockRect = r;
  bitmap->LockFlags = flags;
  bitmap->LockData = *data;
  return Ok;
}

GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap_, BitmapData* data) {
  auto* bitmap = static_cast<TGpImg*>(bitmap_);
  if (!Alive(bitmap) || !data) return InvalidParameter;
  if (!bitmap->Locked) return WrongState;
  if (bitmap->LockFlags & ImageLockModeWrite) {
    TSurface& s = bitmap->Surface();
    const GpRect& r = bitmap->LockRect;
    for (int y = 0; y < r.Height; ++y)
      for (int x = 0; x < r.Width; ++x) {
        uint32_t p = bitmap->LockBuffer[size_t(y) * r.Width + x];
        s.Pixel(r.X + x, r.Y + y) = bitmap->LockData.PixelFormat == PixelFormat32bppARGB ? Premul(p) : p;
      }
  }
  bitmap->Locked = false;
  bitmap->LockBuffer.clear();
  return Ok;
}

GpStatus GdipGetImageDimension(GpImage* image_, REAL* width, REAL* height) {
  auto* image = static_cast<TGpImg*>(image_);
  if (!Alive(image) || !width || !height) return InvalidParameter;
  *width = REAL(image->W);
  *height = REAL(image->H);
  return Ok;
}

GpStatus GdipGetImageWidth(GpImage* image_, UINT* width) {
  auto* image = static_cast<TGpImg*>(image_);
  if (!Alive(image) || !width) return InvalidParameter;
  *width = UINT(image->W);
  return Ok;
}

GpStatus GdipGetImageHeight(GpImage* image_, UINT* height) {
  auto* image = static_cast<TGpImg*>(image_);
  if (!Alive(image) || !height) return InvalidParameter;
  *height = UINT(image->H);
  return Ok;
}

GpStatus GdipDisposeImage(GpImage* image_) {
  auto* image = static_cast<TGpImg*>(image_);
  if (!Alive(image)) return InvalidParameter;
  Untrack(image);
  delete image;
  return Ok;
}

GpStatus GdipCloneImage(GpImage* image_, GpImage** clone) {
  auto* image = static_cast<TGpImg*>(image_);
  if (!Alive(image) || !clone) return InvalidParameter;
  TRasterImage r = RasterOf(image);
  TGpImg* c = ImageFromRaster(r, false);
  if (!c) return OutOfMemory;
  *clone = c;
  return Ok;
}

GpStatus GdipCloneBitmapAreaI(INT x, INT y, INT width, INT height, PixelFormat format, GpBitmap* src_, GpBitmap** dst) {
  auto* src = static_cast<TGpImg*>(src_);
  if (!Alive(src) || !dst || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > src->W || y + height > src->H)
    return InvalidParameter;
  if (format != PixelFormat32bppPARGB && format != PixelFormat32bppARGB && format != PixelFormat32bppRGB)
    return InvalidParameter;
  TGpImg* img = NewImage(width, height);
  if (!img) return OutOfMemory;
  TSurface& s = src->Surface();
  TSurface& d = img->Surface();
  for (int yy = 0; yy < height; ++yy)
    for (int xx = 0; xx < width; ++xx) {
      uint32_t p = s.Pixel(x + xx, y + yy);
      d.Pixel(xx, yy) = format == PixelFormat32bppRGB ? (p | 0xFF000000u) : p;
    }
  *dst = static_cast<void*>(img);
  return Ok;
}

GpStatus GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* graphics_, GpBitmap** bitmap) {
  auto* graphics = static_cast<TGpGraphics*>(graphics_);
  if (!Alive(graphics) || !bitmap) return InvalidParameter;
  TGpImg* img = NewImage(width, height);
  if (!img) return InvalidParameter;
  *bitmap = static_cast<void*>(img);
  return Ok;
}

GpStatus GdipDrawImageRectI(GpGraphics* g_, GpImage* image_, INT x, INT y, INT width, INT height) {
  auto* g = static_cast<TGpGraphics*>(g_);
  auto* image = static_cast<TGpImg*>(image_);
  if (!Alive(image)) return InvalidParameter;
  return DrawImageImpl(g, image, x, y, width, height, 0, 0, image->W, image->H, UnitPixel);
}

GpStatus GdipDrawImageRectRectI(GpGraphics* g_, GpImage* image_, INT dx, INT dy, INT dw, INT dh, INT sx, INT sy, INT sw,
                                INT sh, GpUnit unit, const GpImageAttributes* attributes, DrawImageAbort, void*) {
  auto* g = static_cast<TGpGraphics*>(g_);
  auto* image = static_cast<TGpImg*>(image_);
  if (attributes) return NotImplemented;  // image attributes are not part of the module
  return DrawImageImpl(g, image, dx, dy, dw, dh, sx, sy, sw, sh, unit);
}

GpStatus GdipDrawImageRectRect(GpGraphics* g_, GpImage* image_, REAL dx, REAL dy, REAL dw, REAL dh, REAL sx, REAL sy,
                               REAL sw, REAL sh, GpUnit unit, const GpImageAttributes* attributes, DrawImageAbort,
                               void*) {
  auto* g = static_cast<TGpGraphics*>(g_);
  auto* image = static_cast<TGpImg*>(image_);
  if (attributes) return NotImplemented;
  return DrawImageImpl(g, image, dx, dy, dw, dh, sx, sy, sw, sh, unit);
}

GpStatus GdipDrawImagePointRect(GpGraphics* g_, GpImage* image_, REAL x, REAL y, REAL sx, REAL sy, REAL sw, REAL sh,
                                GpUnit unit) {
  auto* g = static_cast<TGpGraphics*>(g_);
  auto* image = static_cast<TGpImg*>(image_);
  return DrawImageImpl(g, image, x, y, sw, sh, sx, sy, sw, sh, unit);
}

GpStatus GdipCreateCachedBitmap(GpBitmap* bitmap_, GpGraphics* graphics_, GpCachedBitmap** cached) {
  auto* bitmap = static_cast<TGpImg*>(bitmap_);
  auto* graphics = static_cast<TGpGraphics*>(graphics_);
  if (!Alive(bitmap) || !Alive(graphics) || !cached) return InvalidParameter;
  GpImage* copy = nullptr;
  GpStatus s = GdipCloneImage(bitmap, &copy);
  if (s != Ok) return s;
  auto* c = new TGpCached;
  c->Image.reset(static_cast<TGpImg*>(copy));
  *cached = Track(c);
  return Ok;
}

GpStatus GdipDeleteCachedBitmap(GpCachedBitmap* cached_) {
  auto* cached = static_cast<TGpCached*>(cached_);
  if (!Alive(cached)) return InvalidParameter;
  Untrack(cached->Image.get());
  Untrack(cached);
  delete cached;
  return Ok;
}

GpStatus GdipDrawCachedBitmap(GpGraphics* g_, GpCachedBitmap* cached_, INT x, INT y) {
  auto* g = static_cast<TGpGraphics*>(g_);
  auto* cached = static_cast<TGpCached*>(cached_);
  if (!Alive(cached)) return InvalidParameter;
  TGpImg* img = cached->Image.get();
  return DrawImageImpl(g, img, x, y, img->W, img->H, 0, 0, img->W, img->H, UnitPixel);
}

// ---------------------------------------------------------------------------------------------
// Encoders

namespace {

struct TEncoder {
  CLSID Clsid;
  GUID Format;
  const WCHAR* Name;
  const WCHAR* Description;
  const WCHAR* Extension;
  const WCHAR* Mime;
};

const TEncoder kEncoders[] = {
    {kBmpEncoder, kBmpFormat, u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp"},
    {kJpegEncoder, kJpegFormat, u"Built-in JPEG Codec", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg"},
    {kPngEncoder, kPngFormat, u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png"},
};

const TEncoder* EncoderOf(const CLSID* clsid) {
  if (!clsid) return nullptr;
  for (const TEncoder& e : kEncoders)
    if (e.Clsid == *clsid) return &e;
  return nullptr;
}

}  // namespace

GpStatus GdipGetImageEncodersSize(UINT* numEncoders, UINT* size) {
  if (!numEncoders || !size) return InvalidParameter;
  *numEncoders = UINT(std::size(kEncoders));
  *size = UINT(std::size(kEncoders) * sizeof(ImageCodecInfo));
  return Ok;
}

GpStatus GdipGetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
  if (!encoders || numEncoders != std::size(kEncoders) || size < std::size(kEncoders) * sizeof(ImageCodecInfo))
    return InvalidParameter;
  for (size_t i = 0; i < std::size(kEncoders); ++i) {
    const TEncoder& e = kEncoders[i];
    encoders[i] = ImageCodecInfo{e.Clsid, e.Format, e.Name, nullptr, e.Description, e.Extension, e.Mime,
                                 0x00010007, 1, 0, 0, nullptr, nullptr};
  }
  return Ok;
}

// The encoders take no parameters: the list is empty.
GpStatus GdipGetEncoderParameterListSize(GpImage* image_, const CLSID* encoder, UINT* size) {
  auto* image = static_cast<TGpImg*>(image_);
  if (!Alive(image) || !size || !EncoderOf(encoder)) return InvalidParameter;
  *size = sizeof(EncoderParameters);
  return Ok;
}

GpStatus GdipGetEncoderParameterList(GpImage* image_, const CLSID* encoder, UINT size, EncoderParameters* buffer) {
  auto* image = static_cast<TGpImg*>(image_);
  if (!Alive(image) || !buffer || !EncoderOf(encoder) || size < sizeof(EncoderParameters)) return InvalidParameter;
  std::memset(buffer, 0, sizeof(EncoderParameters));
  buffer->Count = 0;
  return Ok;
}

GpStatus GdipSaveImageToStream(GpImage* image_, IStream* stream, const CLSID* encoder, const EncoderParameters* params) {
  auto* image = static_cast<TGpImg*>(image_);
  if (!Alive(image) || !stream) return InvalidParameter;
  const TEncoder* e = EncoderOf(encoder);
  if (!e) return InvalidParameter;
  if (params && params->Count) return InvalidParameter;
  TRasterImage r = RasterOf(image);
  std::vector<uint8_t> bytes;
  bool ok;
  if (e == &kEncoders[0]) {
    for (uint32_t& p : r.Pixels) p |= 0xFF000000u;
    ok = EncodeBMP(r, 32, bytes);
  } else if (e == &kEncoders[1]) {
    ok = EncodeJPEG(r, 75, bytes);
  } else {
    ok = EncodePNG(r, bytes);
  }
  if (!ok) return GenericError;
  ULONG written = 0;
  if (FAILED(stream->Write(bytes.data(), ULONG(bytes.size()), &written)) || written != bytes.size()) return Win32Error;
  return Ok;
}
