// The further bar items on the headless display, one core, warm process:
//   BM_FillFontNames  a font name combo of a manager fills its list anew from the screen's font
//                     families (enumerated through fontconfig, each face once, sorted, marked
//                     TrueType or not); the combo is made outside the timing. Budget 50 ms.
// "budget" is the mean step time divided by the budget (below 1 is within).
#include "BudgetTiming.h"
#include "Forms.h"
#include "HeadlessDisplay.h"
#include "dxBarExtItems.h"

#include <benchmark/benchmark.h>

namespace {

struct TScene {
  THeadlessDisplay Display{RECT{0, 0, 1600, 1000}, RECT{0, 0, 1600, 960}};
  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBarFontNameCombo* Fonts = nullptr;
  TScene() {
    SetDisplay(&Display);
    UseDrivenClock(true);
    InitializeForms();
    InitializeDxBar();
    Form = CreateForm<TForm>(Application);
    Manager = new TdxBarManager(Form);
    Fonts = static_cast<TdxBarFontNameCombo*>(Manager->AddItem(TdxBarFontNameCombo::StaticClass()));
  }
};

TScene& Scene() {
  static TScene Instance;
  return Instance;
}

void BM_FillFontNames(benchmark::State& State) {
  TScene& s = Scene();
  double seconds = 0;
  for (auto _ : State) {
    seconds += Timed([&] { s.Fonts->FillFontNames(); });
    if (s.Fonts->Items()->Count() == 0) State.SkipWithError("no font families listed");
  }
  State.counters["faces"] = s.Fonts->Items()->Count();
  ReportBudget(State, seconds, 50.0);
}
BENCHMARK(BM_FillFontNames)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
