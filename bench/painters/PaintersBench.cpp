// A full repaint of a 1920 x 1080 off-screen sheet of 500 elements by each built-in painter:
// bordered buttons with captions, check boxes with radio glyphs, header cells with text (gradient
// ones for Office 11) and five-part scroll bars, a quarter each, in rotating states. One iteration is
// one repaint on one core; the target is under 16 ms. The radio images are timed apart: their
// first use and a rebuild after a system colour change.
#include "Forms.h"
#include "HeadlessDisplay.h"
#include "ImgList.h"
#include "cxGraphics.h"
#include "cxLookAndFeelPainters.h"
#include "cxFoundationUnits.h"
#include "cxLookAndFeels.h"
#include "dxOffice11.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kW = 1920, kH = 1080, kElements = 500, kColumns = 20;

// The display and the units the painters stand on, started once for the whole run.
struct TEnvironment {
  THeadlessDisplay Display;
  TEnvironment() {
    SetDisplay(&Display);
    InitializeForms();
    InitializeImgList();
    InitializeFoundationUnits();
  }
};

void EnsureEnvironment() { static TEnvironment environment; }

const TcxButtonState States[] = {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled};

void Repaint(TcxCustomLookAndFeelPainter* P, TcxCanvas* C, TFont* AFont) {
  C->FillRectWithColor(TRect{0, 0, kW, kH}, clBtnFace);
  const int cellW = kW / kColumns, cellH = kH / (kElements / kColumns);
  for (int i = 0; i < kElements; ++i) {
    int x = (i % kColumns) * cellW + 4, y = (i / kColumns) * cellH + 4;
    TcxButtonState state = States[(i / 4) % 4];
    switch (i % 4) {
      case 0:
        P->PaintButtonFace(C, TRect{x, y, x + 80, y + 24}, "Button", state, true, clDefault, clDefault, false);
        break;
      case 1:
        P->PaintCheckbox(C, TRect{x, y, x + 13, y + 13}, state, TcxCheckBoxState(i % 3));
        P->PaintRadioButtonGlyph(C, x + 20, y, state, i % 2 != 0, false, clDefault, false);
        break;
      case 2:
        P->PaintHeaderCell(C, TRect{x, y, x + 80, y + 20}, TRect{x + 3, y + 2, x + 77, y + 18}, {nLeft, nRight},
                           cxBordersAll, state == cxbsDisabled ? cxbsNormal : state, taLeftJustify, vaCenter, false,
                           true, "Header", AFont, clBtnText, P->HeaderColor(), nullptr, false, false);
        break;
      default: {
        const int edges[] = {0, 17, 30, 60, 73, 90};
        const TcxScrollBarPart parts[] = {sbpLineUp, sbpPageUp, sbpThumbnail, sbpPageDown, sbpLineDown};
        for (int k = 0; k < 5; ++k)
          P->PaintScrollBarElement(C, true, TRect{x + edges[k], y, x + edges[k + 1], y + 17}, parts[k], state);
      }
    }
  }
}

void BM_Repaint(benchmark::State& state, TcxCustomLookAndFeelPainter* (*APainter)()) {
  EnsureEnvironment();
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(kW, kH);
  TcxCanvas canvas(bitmap.Canvas());
  TFont font;
  font.SetName("Tahoma");
  font.SetHeight(-11);
  Repaint(APainter(), &canvas, &font);  // the radio images and the fonts are made before timing
  for (auto _ : state) Repaint(APainter(), &canvas, &font);
  state.SetItemsProcessed(state.iterations() * kElements);
}

TcxCustomLookAndFeelPainter* Standard() { return TcxStandardLookAndFeelPainter::Instance(); }
TcxCustomLookAndFeelPainter* Flat() { return TcxFlatLookAndFeelPainter::Instance(); }
TcxCustomLookAndFeelPainter* UltraFlat() { return TcxUltraFlatLookAndFeelPainter::Instance(); }
TcxCustomLookAndFeelPainter* Office11() { return TcxOffice11LookAndFeelPainter::Instance(); }
TcxCustomLookAndFeelPainter* Native() { return TcxWinXPLookAndFeelPainter::Instance(); }

BENCHMARK_CAPTURE(BM_Repaint, standard, Standard)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Repaint, flat, Flat)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Repaint, ultraflat, UltraFlat)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Repaint, office11, Office11)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Repaint, native, Native)->Unit(benchmark::kMillisecond);

// The first use of the radio images: measuring the platform's glyph and rendering all 128
// combinations. The painters unit is restarted between iterations, outside the timing.
void BM_RadioImagesFirstUse(benchmark::State& state) {
  EnsureEnvironment();
  for (auto _ : state) {
    state.PauseTiming();
    FinalizecxLookAndFeelPainters();
    InitializecxLookAndFeelPainters();
    state.ResumeTiming();
    benchmark::DoNotOptimize(SharedRadioButtonImageList()->ImageList()->Count());
  }
}
BENCHMARK(BM_RadioImagesFirstUse)->Unit(benchmark::kMillisecond);

// What a system colour change costs: the images rendered again from the kept pattern.
void BM_RadioImagesRebuild(benchmark::State& state) {
  EnsureEnvironment();
  TcxRadioButtonImageList* images = SharedRadioButtonImageList();
  for (auto _ : state) images->RebuildImages();
}
BENCHMARK(BM_RadioImagesRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
