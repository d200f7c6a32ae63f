// Procedural drawing for the skin generator: an RGBA float canvas with anti-aliased shapes drawn
// from signed distance functions, gradients, and PNG encoding.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace skingen {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0; // straight alpha, 0..1
};

// 0xRRGGBB with full opacity.
Rgba Hex(uint32_t rgb, float alpha = 1.0f);
Rgba Mix(const Rgba& a, const Rgba& b, float t);
Rgba Lighten(const Rgba& c, float t);
Rgba Darken(const Rgba& c, float t);
Rgba WithAlpha(const Rgba& c, float alpha);
Rgba Desaturate(const Rgba& c, float t);
float Luma(const Rgba& c);
// As a colour value of the skin data: 0x00BBGGRR.
int32_t ToColor(const Rgba& c);

struct RectF {
  float l, t, r, b;
  float w() const { return r - l; }
  float h() const { return b - t; }
  RectF Inset(float d) const { return {l + d, t + d, r - d, b - d}; }
  RectF Inset(float dl, float dt, float dr, float db) const { return {l + dl, t + dt, r - dr, b - db}; }
};

struct PointF {
  float x, y;
};

// A colour per pixel position (pixel centres).
using Paint = std::function<Rgba(float x, float y)>;
// Signed distance of a pixel centre to a shape: negative inside.
using Sdf = std::function<float(float x, float y)>;

Paint Solid(const Rgba& c);
// Colour stops along the rect's height (vertical) or width (horizontal); positions 0..1.
Paint Gradient(const RectF& r, bool vertical, std::vector<std::pair<float, Rgba>> stops);

Sdf RoundRect(const RectF& r, float radius);
// Rounded only at the chosen corners: top-left, top-right, bottom-right, bottom-left.
Sdf RoundRectCorners(const RectF& r, float tl, float tr, float br, float bl);
Sdf Circle(float cx, float cy, float radius);
Sdf Ellipse(const RectF& r);
Sdf Segment(PointF a, PointF b, float halfWidth);
Sdf Polyline(std::vector<PointF> points, float halfWidth);
Sdf Polygon(std::vector<PointF> points);
// The band of width w just inside a shape's edge.
Sdf InnerStroke(Sdf shape, float w);
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);

class Canvas {
public:
  Canvas() = default;
  Canvas(int w, int h) : FW(w), FH(h), FPixels(size_t(w) * h) {}
  int Width() const { return FW; }
  int Height() const { return FH; }
  Rgba& At(int x, int y) { return FPixels[size_t(y) * FW + x]; }
  const Rgba& At(int x, int y) const { return FPixels[size_t(y) * FW + x]; }

  void Blend(int x, int y, const Rgba& c, float coverage = 1.0f);
  void Fill(const Sdf& shape, const Paint& paint);
  void Fill(const Sdf& shape, const Rgba& c) { Fill(shape, Solid(c)); }
  void FillRect(const RectF& r, const Paint& paint);
  void FillRect(const RectF& r, const Rgba& c) { FillRect(r, Solid(c)); }
  // Places another canvas at (x, y), blended over.
  void Draw(const Canvas& src, int x, int y);
  // Copies a canvas region over this canvas's region (no blending), scaled by nearest neighbour.
  void StretchFrom(const Canvas& src, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh);
  // Whether any pixel is not fully opaque.
  bool HasTransparency() const;

  // 8-bit RGBA or RGB PNG, with fixed compression settings and no time stamp.
  std::vector<uint8_t> EncodePng() const;
  void SavePng(const std::string& path) const;

private:
  static void WritePngRows(std::vector<uint8_t>& out, int w, int h, bool alpha, const std::vector<uint8_t>& rows);
  int FW = 0, FH = 0;
  std::vector<Rgba> FPixels;
};

} // namespace skingen
