// Off-screen 32-bit bitmaps with a library canvas, on the headless display, for drawing tests.
#pragma once

#include "HeadlessDisplay.h"
#include "cxGraphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A 32-bit bitmap filled with one colour and a TcxCanvas over its canvas.
class TPixelSheet {
public:
  TPixelSheet(int w, int h, COLORREF fill = RGB(255, 255, 255)) : FBitmap(std::make_unique<TBitmap>()) {
    FBitmap->SetPixelFormat(pf32bit);
    FBitmap->SetSize(w, h);
    FCanvas = std::make_unique<TcxCanvas>(FBitmap->Canvas());
    Clear(fill);
  }
  TcxCanvas* Canvas() const { return FCanvas.get(); }
  TBitmap* Bitmap() const { return FBitmap.get(); }
  HDC DC() const { return FCanvas->Handle(); }
  int Width() const { return FBitmap->Width(); }
  int Height() const { return FBitmap->Height(); }
  uint32_t Raw(int x, int y) const { return GetBitmapSurface(FBitmap->Handle())->Pixel(x, y); }
  void SetRaw(int x, int y, uint32_t p) const { GetBitmapSurface(FBitmap->Handle())->Pixel(x, y) = p; }
  COLORREF At(int x, int y) const {
    uint32_t p = Raw(x, y);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  void Clear(COLORREF c) const {
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) SetRaw(x, y, (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
  }
  int Count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) n += At(x, y) == c;
    return n;
  }
  // Rows of the sheet: '#' where the pixel differs from `bg`, '.' elsewhere.
  std::string Map(COLORREF bg = RGB(255, 255, 255)) const {
    std::string s;
    for (int y = 0; y < Height(); ++y) {
      for (int x = 0; x < Width(); ++x) s += At(x, y) == bg ? '.' : '#';
      s += '\n';
    }
    return s;
  }

private:
  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TcxCanvas> FCanvas;
};

inline std::string Rows(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) {
    s += r;
    s += '\n';
  }
  return s;
}

// The headless display and the drawing unit started; system colours restored afterwards.
class TDrawingTest : public ::testing::Test {
public:
  void SetUp() override {
    SetDisplay(&FDisplay);
    for (int i = 0; i < SYSCOLOR_COUNT; ++i) FSysColors[i] = GetSysColor(i);
    InitializecxGraphics();
  }
  void TearDown() override {
    FinalizecxGraphics();
    int idx[SYSCOLOR_COUNT];
    for (int i = 0; i < SYSCOLOR_COUNT; ++i) idx[i] = i;
    SetSysColors(SYSCOLOR_COUNT, idx, FSysColors);
    SetDisplay(nullptr);
  }
  static void SetSysColor(int index, COLORREF c) { SetSysColors(1, &index, &c); }

  THeadlessDisplay FDisplay;
  COLORREF FSysColors[SYSCOLOR_COUNT];
};
