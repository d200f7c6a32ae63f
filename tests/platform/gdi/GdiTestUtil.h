// A small 32-bit off-screen canvas for pixel tests.
#pragma once

#include "Gdi.h"

#include <string>

class TTestCanvas {
public:
  TTestCanvas(int w, int h, COLORREF fill = RGB(255, 255, 255)) : FW(w), FH(h) {
    FDC = CreateCompatibleDC(nullptr);
    FBmp = CreateCompatibleBitmap(nullptr, w, h);
    FOld = SelectObject(FDC, FBmp);
    Clear(fill);
  }
  ~TTestCanvas() {
    SelectObject(FDC, FOld);
    DeleteObject(FBmp);
    DeleteDC(FDC);
  }
  TTestCanvas(const TTestCanvas&) = delete;
  TTestCanvas& operator=(const TTestCanvas&) = delete;

  HDC DC() const { return FDC; }
  HBITMAP Bitmap() const { return FBmp; }
  // The raw 32-bit pixel (alpha included).
  uint32_t Raw(int x, int y) const { return GetBitmapSurface(FBmp)->Pixel(x, y); }
  COLORREF At(int x, int y) const {
    uint32_t p = Raw(x, y);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  void Clear(COLORREF c) {
    // Through the surface, so that clip regions of a test do not matter.
    TSurface* s = GetBitmapSurface(FBmp);
    uint32_t p = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    for (int y = 0; y < FH; ++y)
      for (int x = 0; x < FW; ++x) s->Pixel(x, y) = p;
  }
  // Rows of the canvas, '#' where the pixel differs from `bg`, '.' elsewhere.
  std::string Map(COLORREF bg = RGB(255, 255, 255)) const {
    std::string s;
    for (int y = 0; y < FH; ++y) {
      for (int x = 0; x < FW; ++x) s += At(x, y) == bg ? '.' : '#';
      s += '\n';
    }
    return s;
  }
  int Count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < FH; ++y)
      for (int x = 0; x < FW; ++x) n += At(x, y) == c;
    return n;
  }

private:
  int FW, FH;
  HDC FDC;
  HBITMAP FBmp;
  HGDIOBJ FOld;
};

// Joins rows into the form Map() answers.
inline std::string Rows(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) {
    s += r;
    s += '\n';
  }
  return s;
}
