// Helpers for the panel family's tests: off-screen canvases read back as RGB, and pictures saved
// for looking at.
#pragma once

#include "Graphics.h"

#include <cstdlib>
#include <string>

// A white off-screen bitmap of w x h.
inline std::unique_ptr<TBitmap> NewBitmap(int w, int h, TColor fill = clWhite) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(fill);
  b->Canvas()->FillRect(TRect{0, 0, w, h});
  return b;
}

inline COLORREF PixelAt(TBitmap* b, int x, int y) { return ColorToRGB(b->Canvas()->Pixels(x, y)) & 0xFFFFFF; }

inline COLORREF Rgb(TColor c) { return ColorToRGB(c) & 0xFFFFFF; }

// Writes the bitmap as a BMP under $VC_PICTURES (when set), for looking at while developing.
inline void SavePicture(TBitmap* b, const std::string& name) {
  if (const char* dir = std::getenv("VC_PICTURES")) b->SaveToFile(std::string(dir) + "/" + name + ".bmp");
}
