/*
 * Shapes and paints here are plain functions of a point: an Sdf returns a signed distance,
 * negative inside, and a Paint returns a colour. The small builders can be nested freely, since
 * each captures its inputs by value. Canvas::Fill samples both at pixel centres and turns distance
 * into antialiased coverage. Fill, FillRect, Draw and StretchFrom all write through Blend, which
 * does clipping and compositing on float pixels with straight alpha. Values are rounded to bytes
 * only on output, by ToColor or by EncodePng, whose result SavePng writes to disk.
 */
#include "SkinRaster.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace skingen {

Rgba Hex(uint32_t rgb, float alpha) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

// Alpha is interpolated too, and t is not clamped, so values outside 0..1 extrapolate.
Rgba Mix(const Rgba& a, const Rgba& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The target takes c's own alpha, so only the colour channels move.
Rgba Lighten(const Rgba& c, float t) { return Mix(c, {1, 1, 1, c.a}, t); }
Rgba Darken(const Rgba& c, float t) { return Mix(c, {0, 0, 0, c.a}, t); }
Rgba WithAlpha(const Rgba& c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// The weights add up to 1, so a grey maps to itself and Desaturate leaves it unchanged.
float Luma(const Rgba& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

Rgba Desaturate(const Rgba& c, float t) {
  float l = Luma(c);
  return Mix(c, {l, l, l, c.a}, t);
}

static uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Red goes in the lowest byte, the reverse of what Hex reads, and alpha is dropped: Hex(0x336699)
// comes back as 0x996633.
int32_t ToColor(const Rgba& c) {
  return int32_t(ToByte(c.r)) | (int32_t(ToByte(c.g)) << 8) | (int32_t(ToByte(c.b)) << 16);
}

Paint Solid(const Rgba& c) {
  return [c](float, float) { return c; };
}

// Stops must be non-empty and sorted by position. With stops at 0, 0.4 and 1, t = 0.7 falls in the
// last span and mixes its colours half and half. Two stops at the same position give a hard edge.
Paint Gradient(const RectF& r, bool vertical, std::vector<std::pair<float, Rgba>> stops) {
  return [r, vertical, stops = std::move(stops)](float x, float y) {
    float extent = vertical ? r.h() : r.w();
    float t = extent > 0 ? ((vertical ? y - r.t : x - r.l) / extent) : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    if (t <= stops.front().first) return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i)
      if (t <= stops[i].first) {
        float span = stops[i].first - stops[i - 1].first;
        return Mix(stops[i - 1].second, stops[i].second, span > 0 ? (t - stops[i - 1].first) / span : 1);
      }
    return stops.back().second;
  };
}

Sdf RoundRectCorners(const RectF& r, float tl, float tr, float br, float bl) {
  return [r, tl, tr, br, bl](float x, float y) {
    float cx = (r.l + r.r) / 2, cy = (r.t + r.b) / 2;
    float hw = r.w() / 2, hh = r.h() / 2;
    // The quadrant holding the point picks the corner radius.
    float rad = x < cx ? (y < cy ? tl : bl) : (y < cy ? tr : br);
    // A radius can't exceed half of either side: 8 on a 20 by 10 rectangle becomes 5.
    rad = std::min({rad, hw, hh});
    float qx = std::fabs(x - cx) - hw + rad, qy = std::fabs(y - cy) - hh + rad;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // The first term measures distance outside the box shrunk by rad, the second gives the
    // negative depth inside it. Subtracting rad grows that box back with rounded corners.
    return outside + std::min(std::max(qx, qy), 0.0f) - rad;
  };
}

Sdf RoundRect(const RectF& r, float radius) { return RoundRectCorners(r, radius, radius, radius, radius); }

Sdf Circle(float cx, float cy, float radius) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

Sdf Ellipse(const RectF& r) {
  return [r](float x, float y) {
    // Scaled circle distance: close enough for small shapes.
    float rx = r.w() / 2, ry = r.h() / 2, cx = r.l + rx, cy = r.t + ry;
    // k is 1 on the outline. Multiplying by the smaller radius is exact along the short axis but
    // reads low along the long one: with radii 10 and 5, a point 2 beyond the long end yields 1.
    float k = std::hypot((x - cx) / rx, (y - cy) / ry);
    return (k - 1) * std::min(rx, ry);
  };
}

static float SegmentDistance(PointF p, PointF a, PointF b) {
  float vx = b.x - a.x, vy = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
  // This is the squared length, which the projection below divides by. A zero-length segment falls
  // back to the distance from point a.
  float len = vx * vx + vy * vy;
  float t = len > 0 ? std::clamp((wx * vx + wy * vy) / len, 0.0f, 1.0f) : 0;
  return std::hypot(wx - t * vx, wy - t * vy);
}

// Clamping to the end points gives the line round caps, and a zero-length segment draws a dot.
Sdf Segment(PointF a, PointF b, float halfWidth) {
  return [=](float x, float y) { return SegmentDistance({x, y}, a, b) - halfWidth; };
}

Sdf Polyline(std::vector<PointF> points, float halfWidth) {
  return [points = std::move(points), halfWidth](float x, float y) {
    float d = 1e9f;
    for (size_t i = 1; i < points.size(); ++i) d = std::min(d, SegmentDistance({x, y}, points[i - 1], points[i]));
    return d - halfWidth;
  };
}

// Distance comes from the nearest edge and the sign from an even-odd crossing test, so winding
// direction doesn't matter. The last point joins back to the first.
Sdf Polygon(std::vector<PointF> points) {
  return [points = std::move(points)](float x, float y) {
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      d = std::min(d, SegmentDistance({x, y}, points[j], points[i]));
      const PointF& a = points[i];
      const PointF& b = points[j];
      // The first test passes only if the edge's ends lie on different sides of y, so b.y - a.y is
      // never zero in the division.
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside ? -d : d;
  };
}

Sdf InnerStroke(Sdf shape, float w) {
  return [shape = std::move(shape), w](float x, float y) {
    float d = shape(x, y);
    // Keeps the band from the outline to w inside it. With w = 2, d = -1 stays -1, while d = -3
    // becomes 1 and is outside.
    return std::max(d, -(d + w));
  };
}

Sdf Union(Sdf a, Sdf b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Sdf Subtract(Sdf a, Sdf b) {
  // Negating b swaps its inside and outside, so this is a intersected with everything but b.
  return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Sdf Intersect(Sdf a, Sdf b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

void Canvas::Blend(int x, int y, const Rgba& c, float coverage) {
  if (x < 0 || y < 0 || x >= FW || y >= FH) return;
  float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
  if (sa <= 0) return;
  Rgba& d = At(x, y);
  // Source-over with straight alpha: colours are weighted by alpha, then divided by the combined
  // alpha. Over an empty pixel the source colour therefore survives unchanged instead of
  // darkening.
  float oa = sa + d.a * (1 - sa);
  if (oa <= 0) {
    d = {};
    return;
  }
  d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
  d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
  d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
  d.a = oa;
}

void Canvas::Fill(const Sdf& shape, const Paint& paint) {
  for (int y = 0; y < FH; ++y)
    for (int x = 0; x < FW; ++x) {
      float px = x + 0.5f, py = y + 0.5f;
      // The edge is spread over one pixel: distance 0 gives half coverage, 0.25 gives a quarter,
      // and -0.5 or less gives full.
      float coverage = std::clamp(0.5f - shape(px, py), 0.0f, 1.0f);
      if (coverage > 0) Blend(x, y, paint(px, py), coverage);
    }
}

void Canvas::FillRect(const RectF& r, const Paint& paint) {
  int x0 = std::max(0, int(std::floor(r.l))), x1 = std::min(FW, int(std::ceil(r.r)));
  int y0 = std::max(0, int(std::floor(r.t))), y1 = std::min(FH, int(std::ceil(r.b)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // Coverage is the exact overlap of rectangle and pixel, so a left edge at 1.25 covers pixel
      // 1 by 0.75 and whole-number edges stay sharp.
      float cx = std::min(r.r, x + 1.0f) - std::max(r.l, float(x));
      float cy = std::min(r.b, y + 1.0f) - std::max(r.t, float(y));
      Blend(x, y, paint(x + 0.5f, y + 0.5f), std::clamp(cx, 0.0f, 1.0f) * std::clamp(cy, 0.0f, 1.0f));
    }
}

void Canvas::Draw(const Canvas& src, int x, int y) {
  for (int sy = 0; sy < src.FH; ++sy)
    for (int sx = 0; sx < src.FW; ++sx) Blend(x + sx, y + sy, src.At(sx, sy));
}

void Canvas::StretchFrom(const Canvas& src, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh) {
  if (sw <= 0 || sh <= 0) return;
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x) {
      int tx = dx + x, ty = dy + y;
      if (tx < 0 || ty < 0 || tx >= FW || ty >= FH) continue;
      // Nearest-neighbour sampling in integers: stretching 2 source pixels to 5 picks 0, 0, 0, 1,
      // 1. The result is blended over what is already there, not copied.
      int ux = sx + std::min(sw - 1, x * sw / dw), uy = sy + std::min(sh - 1, y * sh / dh);
      Blend(tx, ty, src.At(ux, uy));
    }
}

bool Canvas::HasTransparency() const {
  for (const Rgba& p : FPixels)
    if (ToByte(p.a) != 255) return true;
  return false;
}

namespace {

struct PngWriteState {
  std::vector<uint8_t>* out;
};

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
  state->out->insert(state->out->end(), data, data + length);
}

// Nothing is buffered, but a null callback would make libpng use its default, which treats the io
// pointer as a FILE.
void PngFlush(png_structp) {}

} // namespace

std::vector<uint8_t> Canvas::EncodePng() const {
  std::vector<uint8_t> out;
  const bool alpha = HasTransparency();
  const int channels = alpha ? 4 : 3;
  std::vector<uint8_t> rows(size_t(FW) * FH * channels);
  for (int y = 0; y < FH; ++y)
    for (int x = 0; x < FW; ++x) {
      const Rgba& p = At(x, y);
      uint8_t* q = &rows[(size_t(y) * FW + x) * channels];
      // Fully transparent pixels carry no colour, so equal pictures encode equally.
      bool clear = ToByte(p.a) == 0;
      q[0] = clear ? 0 : ToByte(p.r);
      q[1] = clear ? 0 : ToByte(p.g);
      q[2] = clear ? 0 : ToByte(p.b);
      if (alpha) q[3] = ToByte(p.a);
    }
  WritePngRows(out, FW, FH, alpha, rows);
  return out;
}

// rows must be tightly packed, with 4 bytes per pixel if alpha is set and 3 otherwise.
void Canvas::WritePngRows(std::vector<uint8_t>& out, int w, int h, bool alpha, const std::vector<uint8_t>& rows) {
  const size_t stride = size_t(w) * (alpha ? 4 : 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    // Also handles the case where only the info struct failed, since libpng accepts null here.
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng: out of memory");
  }
  // libpng's default error handler jumps back here, so this must be set before the calls below
  // that can fail.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng: encoding failed");
  }
  PngWriteState state{&out};
  png_set_write_fn(png, &state, PngWrite, PngFlush);
  png_set_compression_level(png, 9);
  png_set_compression_strategy(png, 0); // Z_DEFAULT_STRATEGY
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, w, h, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, const_cast<uint8_t*>(&rows[size_t(y) * stride]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

void Canvas::SavePng(const std::string& path) const {
  // Encoding comes first, so a failure there leaves an existing file untouched.
  std::vector<uint8_t> data = EncodePng();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot create " + path);
  size_t written = std::fwrite(data.data(), 1, data.size(), f);
  // fclose is tested first so the file is closed even after a short write, and because buffered
  // data may fail to reach the disk only then.
  if (std::fclose(f) != 0 || written != data.size()) throw std::runtime_error("cannot write " + path);
}

} // namespace skingen
