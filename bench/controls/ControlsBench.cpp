// Controls of the library on the headless display, one iteration on one core each:
// - a full repaint of a 1920 x 1080 form holding 100 controls (a 10 x 10 grid), each painting a
//   header row, buttons and check boxes through its painter and showing both own scroll bars and the
//   size grip: RedrawWindow with RDW_ALLCHILDREN, then UpdateWindow, so every control, bar and grip
//   paints and the form is composed; the target is under 16 ms;
// - one thumb-drag mouse move on a 1000-pixel scroll bar: the move message handled, the thumb moved
//   and the bar repainted; the target is under 1 ms.
#include "HeadlessDisplay.h"
#include "ImgList.h"
#include "SampleControl.h"
#include "cxFoundationUnits.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The display and the units the controls stand on, started once for the whole run.
struct TEnvironment {
  THeadlessDisplay Display{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1080}};
  TEnvironment() {
    SetDisplay(&Display);
    UseDrivenClock(true);
    InitializeForms();
    InitializeImgList();
    InitializeFoundationUnits();
  }
};

TEnvironment& Environment() {
  static TEnvironment environment;
  return environment;
}

class TBenchForm : public TForm {
public:
  TBenchForm() : TForm(nullptr) {
    AfterConstruction();
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 1920, 1080);
  }
};

void BM_FullRepaintOf100Controls(benchmark::State& state) {
  Environment();
  TBenchForm form;
  const TcxLookAndFeelKind kinds[] = {lfStandard, lfFlat, lfUltraFlat, lfOffice11};
  for (int i = 0; i < 100; ++i) {
    auto* c = new TSampleControl(&form);
    c->SetParent(&form);
    c->SetBounds((i % 10) * 192 + 2, (i / 10) * 108 + 2, 188, 104);
    c->LookAndFeel()->SetKind(kinds[i % 4]);
  }
  form.Show();
  Application->ProcessMessages();
  HWND h = form.Handle();
  for (auto _ : state) {
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    UpdateWindow(h);
  }
  state.counters["controls"] = 100;
}
BENCHMARK(BM_FullRepaintOf100Controls)->Unit(benchmark::kMillisecond);

void BM_ThumbDragMove(benchmark::State& state) {
  TEnvironment& env = Environment();
  TBenchForm form;
  auto* bar = new TcxScrollBar(&form);
  bar->SetParent(&form);
  bar->SetBounds(10, 10, 1000, 17);
  bar->SetScrollParams(0, 10000, 0, 100);
  form.Show();
  Application->ProcessMessages();
  TPoint thumb = bar->ClientToScreen(TPoint{(bar->ViewInfo()->Thumb.left + bar->ViewInfo()->Thumb.right) / 2, 8});
  env.Display.MoveMouse(thumb.x, thumb.y);
  env.Display.Press();
  Application->ProcessMessages();
  int step = 0;
  for (auto _ : state) {
    // back and forth over the track, so every move changes the position
    step = (step + 7) % 800;
    SendMessage(bar->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(40 + step), 8));
    UpdateWindow(bar->Handle());
  }
  env.Display.Release();
  Application->ProcessMessages();
}
BENCHMARK(BM_ThumbDragMove)->Unit(benchmark::kMicrosecond);

}  // namespace
