// The ribbon on the headless display, one core, warm process (the scheme sheets are decoded from
// the embedded resources on every run; nothing is cached between runs):
// - SchemesStartUp: building Blue, Black and Silver (seven sheets decoded, every part cut) and
//   registering them, then removing them again outside the timing; budget 20 ms.
// Reported: "ms" (mean wall time of one run) and "budget" (ms / budget, < 1 is within).
#include "BudgetTiming.h"
#include "Forms.h"
#include "HeadlessDisplay.h"
#include "cxFoundationUnits.h"
#include "dxRibbonSkins.h"

#include <benchmark/benchmark.h>

namespace {

struct TEnvironment {
  THeadlessDisplay Display{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1080}};
  TEnvironment() {
    SetDisplay(&Display);
    UseDrivenClock(true);
    InitializeForms();
    InitializeFoundationUnits();
  }
};

TEnvironment& Environment() {
  static TEnvironment Instance;
  return Instance;
}

void SchemesStartUp(benchmark::State& State) {
  Environment();
  double seconds = 0;
  for (auto _ : State) {
    seconds += Timed([] { RegisterRibbonSchemes(); });
    if (BarSkinManager()->Count() != 3) State.SkipWithError("the three schemes did not register");
    UnregisterRibbonSchemes();
  }
  ReportBudget(State, seconds, 20.0);
}
BENCHMARK(SchemesStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
