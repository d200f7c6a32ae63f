// The edit control against its budgets, on the headless display:
//   a full repaint of a 1920 x 1080 form holding 40 editors (two edit buttons each) and 10 push
//   buttons, in the Office 11 look and with the "Office2007Blue" skin: 8 ms;
//   a mouse move over an editor from its text to a button and back (RecalculateAndRedraw: view
//   data, calculation, comparison with the previous picture): 20 us.
// "ms" and "us" are the mean wall time per repaint (through the window layer's painting and the
// display's composition) or per move; "budget" is that time over its budget (< 1 is within).
#include "Forms.h"
#include "HeadlessDisplay.h"
#include "cxButtons.h"
#include "cxEdit.h"
#include "cxEditPaintUtils.h"
#include "cxFoundationUnits.h"
#include "dxSkinsUnits.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// An editor of the base kind with two buttons, as the tests use it.
class TBenchEdit : public TcxCustomEdit {
public:
  using TcxCustomEdit::TcxCustomEdit;
};

struct TScene {
  THeadlessDisplay Display{RECT{0, 0, 2000, 1200}, RECT{0, 0, 2000, 1160}};
  TForm* Form = nullptr;
  std::vector<TBenchEdit*> Edits;

  explicit TScene(const char* ASkin) {
    SetDisplay(&Display);
    UseDrivenClock(true);
    InitializeForms();
    InitializeFoundationUnits();
    InitializeSkinUnits();
    InitializecxEditPaintUtils();
    InitializecxEdit();
    Form = CreateForm<TForm>(Application);
    Form->SetPosition(poDesigned);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 1920, 1080);
    for (int I = 0; I < 40; ++I) {
      auto* E = new TBenchEdit(Form);
      E->AfterConstruction();
      E->SetParent(Form);
      E->SetAutoSize(false);  // the base kind has no text to size by
      E->SetBounds(20 + (I % 5) * 380, 20 + (I / 5) * 120, 300, 21);
      E->Style()->LookAndFeel()->SetKind(lfOffice11);
      if (*ASkin) E->Style()->LookAndFeel()->SetSkinName(ASkin);
      E->Properties()->Buttons()->Add()->SetKind(bkEllipsis);
      E->Properties()->Buttons()->Add()->SetKind(bkDown);
      Edits.push_back(E);
    }
    for (int I = 0; I < 10; ++I) {
      auto* B = new TcxButton(Form);
      B->SetParent(Form);
      B->SetBounds(20 + I * 180, 1000, 120, 30);
      B->SetCaption("Convert " + std::to_string(I));
      B->LookAndFeel()->SetKind(lfOffice11);
      if (*ASkin) B->LookAndFeel()->SetSkinName(ASkin);
    }
    Form->Show();
    Application->ProcessMessages();
  }
  ~TScene() {
    delete Form;
    FinalizecxEdit();
    FinalizecxEditPaintUtils();
    FinalizeSkinUnits();
    FinalizeFoundationUnits();
    FinalizeForms();
    SetDisplay(nullptr);
  }
};

void Repaint(benchmark::State& state, const char* ASkin) {
  TScene S(ASkin);
  auto T0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // The form and every control on it.
    RedrawWindow(S.Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  const double Ms = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count() * 1000 /
                    double(state.iterations());
  state.counters["ms"] = Ms;
  state.counters["budget"] = Ms / 8.0;
}

void BM_RepaintFormWithEditorsOffice11(benchmark::State& state) { Repaint(state, ""); }
void BM_RepaintFormWithEditorsOffice2007Blue(benchmark::State& state) { Repaint(state, "Office2007Blue"); }

void BM_MouseMoveOverEditor(benchmark::State& state) {
  TScene S("");
  TBenchEdit* E = S.Edits[0];
  const TRect B = E->ViewInfo()->Button(1)->Bounds;
  const TPoint OnText{20, 10}, OnButton{(B.left + B.right) / 2, 10};
  bool Toggle = false;
  auto T0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    Toggle = !Toggle;
    benchmark::DoNotOptimize(E->RecalculateAndRedraw(Toggle ? OnButton : OnText, 0, TShiftState(), true));
  }
  const double Us = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count() * 1e6 /
                    double(state.iterations());
  state.counters["us"] = Us;
  state.counters["budget"] = Us / 20.0;
  ValidateRect(S.Form->Handle(), nullptr);
}

}  // namespace

BENCHMARK(BM_RepaintFormWithEditorsOffice11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintFormWithEditorsOffice2007Blue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MouseMoveOverEditor)->Unit(benchmark::kMicrosecond);
