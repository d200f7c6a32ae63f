// The editors' drawing against their budgets, on the headless display:
//   TextOutFormatted of a 4 KB paragraph, word-wrapped into a 400-pixel column, at most twice the
//   time of the platform's DrawText with DT_WORDBREAK on the same text and rectangle;
//   a full repaint of a 1920 x 1080 form holding 30 containers (every border style, some with
//   shadows, each around a list box) and 30 push buttons with glyphs and captions in the Office 11
//   look: 8 ms;
//   the recalculation of a container for a mouse move that changes no state: 10 us.
// The text cases draw into the same 32-bit bitmap with the same font; "ratio" on the engine's case
// is its mean time over the DrawText case's, measured in the same run (< 2 is within). The repaint
// reports "ms" (mean wall time through the window layer's painting and the display's composition).
#include "Forms.h"
#include "HeadlessDisplay.h"
#include "cxButtons.h"
#include "cxContainer.h"
#include "cxDrawTextUtils.h"
#include "cxEditPaintUtils.h"
#include "cxFoundationUnits.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

String Paragraph() {
  static const char* Words[] = {"convert", "the", "video", "files", "into", "another", "format", "with",
                                "profiles", "for", "phones", "and", "players"};
  String S;
  for (size_t I = 0; S.size() < 4096; ++I) {
    S += Words[(I * 7) % 13];
    S += ' ';
  }
  S.resize(4096);
  return S;
}

struct TTextScene {
  THeadlessDisplay Display;
  std::unique_ptr<TBitmap> Bitmap;
  String Text = Paragraph();
  TTextScene() {
    SetDisplay(&Display);
    Bitmap = std::make_unique<TBitmap>();
    Bitmap->SetPixelFormat(pf32bit);
    Bitmap->SetSize(420, 2000);
    Bitmap->Canvas()->Font()->SetName("Tahoma");
    Bitmap->Canvas()->Font()->SetSize(8);
    Bitmap->Canvas()->TextWidth("x");
  }
  ~TTextScene() {
    Bitmap.reset();
    SetDisplay(nullptr);
  }
};

double DrawTextSeconds = 0;

void BM_DrawTextWordBreak(benchmark::State& state) {
  TTextScene S;
  HDC DC = S.Bitmap->Canvas()->Handle();
  auto T0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    TRect R{0, 0, 400, 2000};
    benchmark::DoNotOptimize(DrawText(DC, S.Text.c_str(), static_cast<int>(S.Text.size()), &R, DT_WORDBREAK));
  }
  DrawTextSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count() /
                    double(state.iterations());
  state.counters["ms"] = DrawTextSeconds * 1000;
}

void BM_TextOutFormattedWordBreak(benchmark::State& state) {
  TTextScene S;
  HDC DC = S.Bitmap->Canvas()->Handle();
  auto T0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    TRect R{0, 0, 400, 2000};
    benchmark::DoNotOptimize(TextOutFormatted(DC, S.Text.c_str(), R, tofWordBreak, 0, 0, clNone, clNone));
  }
  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count() /
                         double(state.iterations());
  state.counters["ms"] = Seconds * 1000;
  if (DrawTextSeconds > 0) state.counters["ratio"] = Seconds / DrawTextSeconds;
}

void BM_RepaintFormWithContainersAndButtons(benchmark::State& state) {
  THeadlessDisplay Display{RECT{0, 0, 2000, 1200}, RECT{0, 0, 2000, 1160}};
  SetDisplay(&Display);
  UseDrivenClock(true);
  InitializeForms();
  InitializeFoundationUnits();
  InitializecxEditPaintUtils();
  {
    TForm* Form = CreateForm<TForm>(Application);
    Form->SetPosition(poDesigned);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 1920, 1080);
    auto Glyph = std::make_unique<TBitmap>();
    Glyph->SetPixelFormat(pf24bit);
    Glyph->SetSize(16, 16);
    Glyph->Canvas()->Brush()->SetColor(clGreen);
    Glyph->Canvas()->FillRect(TRect{0, 0, 16, 16});
    const TcxContainerBorderStyle Borders[] = {cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat,
                                               cbsOffice11};
    for (int I = 0; I < 30; ++I) {
      auto* C = new TcxContainer(Form);
      C->SetParent(Form);
      C->SetBounds(150 + (I % 6) * 300, 70 + (I / 6) * 200, 130, 110);
      C->Style()->LookAndFeel()->SetKind(lfOffice11);
      C->Style()->SetBorderStyle(Borders[I % 7]);
      C->Style()->SetShadow(I % 3 == 0);
      auto* L = new TcxCustomInnerListBox(C);
      L->SetParent(C);
      L->SetContainer(C);
      C->AttachInnerControl(L);
      for (int K = 0; K < 12; ++K) L->Items()->Add("clip " + std::to_string(K) + ".avi");
    }
    for (int I = 0; I < 30; ++I) {
      auto* B = new TcxButton(Form);
      B->SetParent(Form);
      B->SetBounds(20 + (I % 6) * 300, 20 + (I / 6) * 200, 120, 30);
      B->SetCaption("Convert " + std::to_string(I));
      B->SetGlyph(Glyph.get());
      B->LookAndFeel()->SetKind(lfOffice11);
    }
    Form->Show();
    Application->ProcessMessages();
    auto T0 = std::chrono::steady_clock::now();
    // Every window of the form, children included, painted again at once.
    for (auto _ : state)
      RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
    state.counters["ms"] = Seconds * 1000 / double(state.iterations());
    state.counters["budget"] = Seconds * 1000 / double(state.iterations()) / 8.0;
    delete Form;
  }
  FinalizecxEditPaintUtils();
  FinalizeFoundationUnits();
  FinalizeForms();
  SetDisplay(nullptr);
}

// The container under a still mouse: every recalculation finds the same state and paints nothing.
void BM_ContainerQuietMouseMove(benchmark::State& state) {
  THeadlessDisplay Display;
  SetDisplay(&Display);
  UseDrivenClock(true);
  InitializeForms();
  InitializeFoundationUnits();
  {
    TForm* Form = CreateForm<TForm>(Application);
    Form->SetBounds(0, 0, 400, 300);
    auto* C = new TcxContainer(Form);
    C->SetParent(Form);
    C->SetBounds(20, 20, 200, 100);
    Form->Show();
    Application->ProcessMessages();
    C->RefreshAtCursor(false);
    Application->ProcessMessages();
    auto T0 = std::chrono::steady_clock::now();
    for (auto _ : state) C->RecalculateAndRedraw(TPoint{50, 40}, 0, TShiftState(), true);
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
    state.counters["us"] = Seconds * 1e6 / double(state.iterations());
    state.counters["budget"] = Seconds * 1e6 / double(state.iterations()) / 10.0;
    delete Form;
  }
  FinalizeFoundationUnits();
  FinalizeForms();
  SetDisplay(nullptr);
}

}  // namespace

BENCHMARK(BM_DrawTextWordBreak)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextOutFormattedWordBreak)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintFormWithContainersAndButtons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContainerQuietMouseMove)->Unit(benchmark::kMicrosecond);
