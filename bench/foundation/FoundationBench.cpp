// Glyph and image-list drawing: 1000 small pictures onto a 1920 x 1080 canvas per iteration, half
// of them disabled, as a busy toolbar or menu repaints them. The target is one frame (16 ms) per
// 1000 pictures.
//
// How it measures: each benchmark iteration draws all 1000 pictures once into the same 32-bit
// off-screen canvas (no display involved); the reported time is the wall time per iteration, so
// it compares directly with 16 ms. The platform list's own drawing of the same 1000 images (its
// ImageList_Draw, no states) is measured the same way for comparison.
#include "HeadlessDisplay.h"
#include "cxGraphics.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kW = 1920, kH = 1080, kCount = 1000;

struct TDrawingSetup {
  THeadlessDisplay Display;
  std::unique_ptr<TBitmap> Canvas;
  TDrawingSetup() {
    SetDisplay(&Display);
    InitializecxGraphics();
    Canvas = std::make_unique<TBitmap>();
    Canvas->SetPixelFormat(pf32bit);
    Canvas->SetSize(kW, kH);
    Canvas->Canvas()->Brush()->SetColor(clBtnFace);
    Canvas->Canvas()->FillRect(TRect{0, 0, kW, kH});
  }
  ~TDrawingSetup() {
    Canvas.reset();
    FinalizecxGraphics();
    SetDisplay(nullptr);
  }
  // Where picture i goes: spread over the whole canvas.
  static TPoint Place(int i) { return TPoint{(i * 37) % (kW - 16), (i * 53) % (kH - 16)}; }
};

// 1000 different 16 x 16 images with alpha: a disc with a soft edge whose colour depends on i.
std::unique_ptr<TcxImageList> AlphaImages() {
  auto list = std::make_unique<TcxImageList>(nullptr);
  auto strip = std::make_unique<TBitmap>();
  strip->SetPixelFormat(pf32bit);
  strip->SetSize(16 * 100, 16);
  for (int block = 0; block < kCount / 100; ++block) {
    TRGBColors p(size_t(16 * 100 * 16));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 1600; ++x) {
        int i = block * 100 + x / 16, cx = x % 16 - 8, cy = y - 8, d = cx * cx + cy * cy;
        uint32_t a = d < 36 ? 255 : d < 64 ? uint32_t(255 * (64 - d) / 28) : 0;
        uint32_t r = (i * 7) % 256 * a / 255, g = (i * 13) % 256 * a / 255, b = (255 - i % 256) * a / 255;
        p[size_t(y * 1600 + x)] = a << 24 | r << 16 | g << 8 | b;
      }
    WriteBitmapPixels(strip.get(), p, true);
    list->AddBitmap(strip.get(), nullptr);
  }
  return list;
}

void BM_ImageListDrawImage(benchmark::State& state) {
  TDrawingSetup setup;
  auto list = AlphaImages();
  TCanvas* canvas = setup.Canvas->Canvas();
  for (auto _ : state)
    for (int i = 0; i < kCount; ++i) {
      TPoint p = TDrawingSetup::Place(i);
      list->DrawImage(i, canvas, TRect{p.x, p.y, p.x + 16, p.y + 16}, ILD_NORMAL, TcxImageFit::Centre,
                      TcxStretch::Plain, i % 2 == 0);
    }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ImageListDrawImage)->Unit(benchmark::kMillisecond);

void BM_PlatformImageListDraw(benchmark::State& state) {
  TDrawingSetup setup;
  auto list = AlphaImages();
  HDC dc = setup.Canvas->Canvas()->Handle();
  for (auto _ : state)
    for (int i = 0; i < kCount; ++i) {
      TPoint p = TDrawingSetup::Place(i);
      ImageList_Draw(list->Handle(), i, dc, p.x, p.y, ILD_NORMAL);
    }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlatformImageListDraw)->Unit(benchmark::kMillisecond);

void BM_DrawStatefulGlyphKeyed(benchmark::State& state) {
  TDrawingSetup setup;
  // A 24-bit glyph keyed by fuchsia: an arrow on the key colour.
  TBitmap glyph;
  glyph.SetPixelFormat(pf24bit);
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
  glyph.Canvas()->Brush()->SetColor(clNavy);
  glyph.Canvas()->Pen()->SetColor(clNavy);
  glyph.Canvas()->Polygon({TPoint{3, 2}, TPoint{12, 8}, TPoint{3, 13}});
  glyph.SetTransparentColor(clFuchsia);
  HDC dc = setup.Canvas->Canvas()->Handle();
  for (auto _ : state)
    for (int i = 0; i < kCount; ++i) {
      TPoint p = TDrawingSetup::Place(i);
      TRect r{p.x, p.y, p.x + 16, p.y + 16};
      DrawStatefulGlyph(dc, r, r, &glyph, nullptr, -1, i % 2 == 0 ? gdsNormal : gdsDisabled);
    }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_DrawStatefulGlyphKeyed)->Unit(benchmark::kMillisecond);

}  // namespace
