// One character typed into a regular-expression mask that already holds 199 accepted characters:
// the engine's step alone (no editor yet), timed with the steady clock around TcxRegExpr::Advance
// only; the 199 characters before it are typed outside the timing. Budget: 1 ms, the whole budget a
// typed character has in a masked editor (mask step and repaint), so the step must stay far below.
#include "BudgetTiming.h"
#include "Classes.h"
#include "cxRegExpr.h"

namespace {

void TypeOneMore(benchmark::State& state, const String& APattern, const String& AText, char32_t ALast) {
  TcxRegExpr r;
  TStringStream source(APattern);
  r.Compile(&source);
  double seconds = 0;
  for (auto _ : state) {
    r.Restart();
    String accepted;
    r.AdvanceText(AText, accepted);
    TcxRegChar c = ALast;
    bool ok = false;
    seconds += Timed([&] { ok = r.Advance(c); });
    if (!ok) state.SkipWithError("the character was refused");
  }
  ReportBudget(state, seconds, 1.0);
}

// 49 groups of three digits and a dash, then three digits: 199 characters before the last one.
void BM_TypeIntoDigitGroups(benchmark::State& state) {
  String text;
  for (int i = 0; i < 49; ++i) text += "123-";
  text += "12";
  TypeOneMore(state, "(\\d\\d\\d-){49}\\d\\d\\d", text, '3');
}
BENCHMARK(BM_TypeIntoDigitGroups);

// An ambiguous pattern: every character can be taken by three alternatives.
void BM_TypeIntoAmbiguousRepeat(benchmark::State& state) {
  TypeOneMore(state, "(a|a|\\w)*", String(199, 'a'), 'a');
}
BENCHMARK(BM_TypeIntoAmbiguousRepeat);

}  // namespace
