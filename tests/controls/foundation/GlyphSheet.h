// The glyph sheet of the golden test and the desktop sample: a keyed glyph and an alpha glyph,
// both drawn by us, in all six states over an Office 11 gradient.
#pragma once

#include "cxGraphics.h"
#include "dxOffice11.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace glyph_sheet {

constexpr int kCell = 24;
constexpr int kWidth = 6 * kCell, kHeight = 2 * kCell;

// A page with a folded corner, three lines of text and a red seal, on fuchsia (its key).
inline std::unique_ptr<TBitmap> KeyedPageGlyph() {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(16, 16);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(TRect{0, 0, 16, 16});
  c->Brush()->SetColor(clWhite);
  c->Pen()->SetColor(clNavy);
  c->Polygon({TPoint{2, 1}, TPoint{10, 1}, TPoint{13, 4}, TPoint{13, 14}, TPoint{2, 14}});
  c->MoveTo(10, 1);
  c->LineTo(10, 4);
  c->LineTo(13, 4);
  c->Pen()->SetColor(static_cast<TColor>(RGB(64, 96, 192)));
  for (int y : {6, 8, 10}) {
    c->MoveTo(4, y);
    c->LineTo(y == 10 ? 8 : 12, y);
  }
  c->Brush()->SetColor(clRed);
  c->Pen()->SetColor(clMaroon);
  c->Ellipse(8, 9, 14, 15);
  b->SetTransparentColor(clFuchsia);
  return b;
}

// A soft-edged orange ball of the given size with a light spot, premultiplied alpha.
inline std::unique_ptr<TBitmap> AlphaBallGlyph(int size = 16) {
  TRGBColors p(size_t(size * size));
  double c = size / 2.0, radius = c - 0.5;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
      double a = std::clamp(radius - d, 0.0, 1.0);
      double spot = std::clamp(1 - std::hypot(x + 0.5 - c * 0.7, y + 0.5 - c * 0.7) / (c * 0.5), 0.0, 1.0);
      double r = 240 + 15 * spot, g = 140 + 115 * spot, bl = 30 + 225 * spot * spot;
      auto ch = [&](double v) { return uint32_t(std::lround(v * a)); };
      p[size_t(y * size + x)] = ch(255) << 24 | ch(r) << 16 | ch(g) << 8 | ch(bl);
    }
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(size, size);
  WriteBitmapPixels(b.get(), p, true);
  return b;
}

// Draws the sheet with its top-left at (Left, Top): row 0 the keyed glyph, row 1 the alpha glyph,
// the columns normal, disabled, ghosted, grayed, faded and shadowed. The Office 11 palette must be
// acquired.
inline void PaintGlyphSheet(HDC DC, int Left, int Top) {
  PaintGradientRect(DC, TRect{Left, Top, Left + kWidth, Top + kHeight}, Office11Color(0), Office11Color(1),
                    TcxGradientDirection::Vertical);
  auto keyed = KeyedPageGlyph();
  auto ball = AlphaBallGlyph();
  for (int row = 0; row < 2; ++row)
    for (int state = gdsNormal; state <= gdsShadowed; ++state) {
      TRect cell{Left + state * kCell, Top + row * kCell, Left + (state + 1) * kCell, Top + (row + 1) * kCell};
      TRect image{cell.left + 4, cell.top + 4, cell.left + 20, cell.top + 20};
      DrawStatefulGlyph(DC, image, cell, row == 0 ? keyed.get() : ball.get(), nullptr, -1,
                        TcxGlyphDrawState(state));
    }
}

}  // namespace glyph_sheet
