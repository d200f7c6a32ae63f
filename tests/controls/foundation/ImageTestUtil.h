// 32-bit bitmaps made from and read as raw pixel arrays, for the image and glyph tests.
#pragma once

#include "DrawingTestUtil.h"

#include <cstdlib>

// A 32-bit bitmap of the given pixels, top row first.
inline std::unique_ptr<TBitmap> BitmapOf(Integer w, Integer h, const TRGBColors& topDown) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(w, h);
  TRGBColors p = topDown;
  WriteBitmapPixels(b.get(), p, true);
  return b;
}

// A 32-bit bitmap filled with one raw pixel value.
inline std::unique_ptr<TBitmap> Filled(Integer w, Integer h, uint32_t pixel) {
  return BitmapOf(w, h, TRGBColors(size_t(w * h), pixel));
}

// The pixels, top row first.
inline TRGBColors PixelsOf(TBitmap* b) {
  TRGBColors p;
  ReadBitmapPixels(b, true, p);
  return p;
}

// Every channel within the tolerance.
inline bool Near(uint32_t a, uint32_t b, int tolerance = 1) {
  for (int s = 0; s < 32; s += 8)
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance) return false;
  return true;
}
