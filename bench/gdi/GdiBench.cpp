// Drawing on a 1920 x 1080 surface: fills, blits, alpha blends, stretching and text.
#include "Gdi.h"
#include "GdiPlus.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Each benchmark prepares its surfaces, brushes, fonts or pixel buffers before the timed loop and
// frees them after it, so the loop times little besides the drawing calls. The GDI cases draw into
// memory bitmaps held by a canvas that lives for one run; the image case at the end instead wraps
// two pixel vectors. Throughput is reported in the unit that suits the case (pixels, rectangles,
// characters or bytes), so rates compare only between cases that count the same thing.
constexpr int kW = 1920, kH = 1080;

struct TCanvas {
  HDC DC;
  HBITMAP Bmp;
  TCanvas(int w = kW, int h = kH) {
    DC = CreateCompatibleDC(nullptr);
    Bmp = CreateCompatibleBitmap(nullptr, w, h);
    SelectObject(DC, Bmp);
  }
  ~TCanvas() {
    // The context goes first because GDI does not delete a bitmap that is still selected into one.
    DeleteDC(DC);
    DeleteObject(Bmp);
  }
};

void BM_FillRectFull(benchmark::State& state) {
  TCanvas c;
  HBRUSH b = CreateSolidBrush(RGB(10, 20, 30));
  RECT r{0, 0, kW, kH};
  for (auto _ : state) FillRect(c.DC, &r, b);
  state.SetItemsProcessed(state.iterations() * kW * kH);
  DeleteObject(b);
}
BENCHMARK(BM_FillRectFull);

void BM_FillRectSmall(benchmark::State& state) {
  // 1000 small rectangles, as a control paints its parts.
  TCanvas c;
  HBRUSH b = CreateSolidBrush(RGB(10, 20, 30));
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i) {
      // The modulus leaves room for the 40 x 20 size, so each rectangle lies wholly on the
      // surface: i = 999 gives left 1243 and top 1007.
      RECT r{(i * 37) % (kW - 40), (i * 53) % (kH - 20), 0, 0};
      r.right = r.left + 40;
      r.bottom = r.top + 20;
      FillRect(c.DC, &r, b);
    }
  state.SetItemsProcessed(state.iterations() * 1000);
  DeleteObject(b);
}
BENCHMARK(BM_FillRectSmall);

void BM_FillRectExcludedClip(benchmark::State& state) {
  // A full fill through a clip region with 100 holes cut out.
  TCanvas c;
  for (int i = 0; i < 100; ++i) ExcludeClipRect(c.DC, (i * 97) % kW, (i * 61) % kH, (i * 97) % kW + 30, (i * 61) % kH + 30);
  HBRUSH b = CreateSolidBrush(RGB(10, 20, 30));
  RECT r{0, 0, kW, kH};
  for (auto _ : state) FillRect(c.DC, &r, b);
  // Counts the pixels of the holes too, which keeps the rate on the same scale as the unclipped
  // fill.
  state.SetItemsProcessed(state.iterations() * kW * kH);
  DeleteObject(b);
}
BENCHMARK(BM_FillRectExcludedClip);

void BM_BitBltSrcCopy(benchmark::State& state) {
  TCanvas a, b;
  for (auto _ : state) BitBlt(a.DC, 0, 0, kW, kH, b.DC, 0, 0, SRCCOPY);
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_BitBltSrcCopy);

void BM_BitBltSrcInvert(benchmark::State& state) {
  TCanvas a, b;
  // SRCINVERT XORs the source into the destination, so unlike a plain copy it has to read the
  // destination as well.
  for (auto _ : state) BitBlt(a.DC, 0, 0, kW, kH, b.DC, 0, 0, SRCINVERT);
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_BitBltSrcInvert);

void BM_StretchBltHalf(benchmark::State& state) {
  TCanvas a, b;
  // The stretch mode is taken from the destination context, so it is set on a, not b.
  SetStretchBltMode(a.DC, static_cast<int>(state.range(0)));
  for (auto _ : state) StretchBlt(a.DC, 0, 0, kW / 2, kH / 2, b.DC, 0, 0, kW, kH, SRCCOPY);
  // Counts destination pixels, 960 x 540, a quarter of those in the source.
  state.SetItemsProcessed(state.iterations() * (kW / 2) * (kH / 2));
}
BENCHMARK(BM_StretchBltHalf)->Arg(COLORONCOLOR)->Arg(HALFTONE);

void BM_AlphaBlendPerPixel(benchmark::State& state) {
  TCanvas a, b;
  TSurface* s = GetBitmapSurface(b.Bmp);
  // AC_SRC_ALPHA expects premultiplied colour, so no channel may exceed the alpha: here 0x40, 0x20
  // and 0x10 under 0x80.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) s->Pixel(x, y) = 0x80402010u;
  // The constant alpha multiplies the per-pixel one: 255 leaves it at 128, while 128 brings it
  // down to about 64.
  BLENDFUNCTION bf{AC_SRC_OVER, 0, static_cast<BYTE>(state.range(0)), AC_SRC_ALPHA};
  for (auto _ : state) AlphaBlend(a.DC, 0, 0, kW, kH, b.DC, 0, 0, kW, kH, bf);
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_AlphaBlendPerPixel)->Arg(255)->Arg(128);

void BM_GradientFillH(benchmark::State& state) {
  TCanvas c;
  // Vertex colours are 16 bits per channel, so 0xFF00 is full intensity; the fill runs from blue
  // on the left to orange on the right.
  TRIVERTEX v[2] = {{0, 0, 0, 0, 0xFF00, 0}, {kW, kH, 0xFF00, 0x8000, 0, 0}};
  GRADIENT_RECT gr{0, 1};
  for (auto _ : state) GradientFill(c.DC, v, 2, &gr, 1, GRADIENT_FILL_RECT_H);
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_GradientFillH);

void BM_TextOut(benchmark::State& state) {
  TCanvas c;
  LOGFONT lf{};
  // A negative height asks for the character height rather than the cell height.
  lf.lfHeight = -11;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  HFONT f = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(c.DC, f);
  SetBkMode(c.DC, TRANSPARENT);
  const char* line = "The quick brown fox jumps over the lazy dog 0123456789";
  int n = static_cast<int>(std::strlen(line));
  for (auto _ : state)
    for (int y = 0; y < kH; y += 13) TextOut(c.DC, 4, y, line, n);
  // Lines start at y = 0, 13, ... 1079, which is 1080 / 13 + 1 = 84 lines; the + 1 holds because
  // 1080 is not a multiple of 13.
  state.SetItemsProcessed(state.iterations() * (kH / 13 + 1) * n);
  // The font must be out of the context before it is deleted, and the canvas outlives this call.
  SelectObject(c.DC, old);
  DeleteObject(f);
}
BENCHMARK(BM_TextOut);

void BM_DrawTextWordBreak(benchmark::State& state) {
  TCanvas c;
  LOGFONT lf{};
  lf.lfHeight = -11;
  std::strcpy(lf.lfFaceName, "Tahoma");
  HFONT f = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(c.DC, f);
  std::string text;
  // The trailing space gives a break point between repeats; the whole text is 200 x 49 = 9800
  // bytes.
  for (int i = 0; i < 200; ++i) text += "Converting video files with a few words per line ";
  for (auto _ : state) {
    RECT r{0, 0, 600, kH};
    DrawText(c.DC, text.c_str(), -1, &r, DT_WORDBREAK | DT_NOPREFIX);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  SelectObject(c.DC, old);
  DeleteObject(f);
}
BENCHMARK(BM_DrawTextWordBreak);

void BM_ImageModuleDrawScaled(benchmark::State& state) {
  std::vector<uint32_t> src(256 * 256, 0x80808080u), dst(size_t(kW) * kH, 0xFF000000u);
  void* s = nullptr;
  void* d = nullptr;
  // The bitmap uses the vector's memory directly, so src and dst must outlive the images made over
  // them.
  GdipCreateBitmapFromScan0(256, 256, 256 * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(src.data()), &s);
  GdipCreateBitmapFromScan0(kW, kH, kW * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(dst.data()), &d);
  void* g = nullptr;
  GdipGetImageGraphicsContext(d, &g);
  GdipSetInterpolationMode(g, static_cast<InterpolationMode>(state.range(0)));
  for (auto _ : state) GdipDrawImageRectRectI(g, s, 0, 0, kW, kH, 0, 0, 256, 256, UnitPixel, nullptr, nullptr, nullptr);
  state.SetItemsProcessed(state.iterations() * kW * kH);
  // The graphics object draws into d, so it is released before that image.
  GdipDeleteGraphics(g);
  GdipDisposeImage(d);
  GdipDisposeImage(s);
}
BENCHMARK(BM_ImageModuleDrawScaled)->Arg(InterpolationModeNearestNeighbor)->Arg(InterpolationModeBilinear);

}  // namespace
