// Repaints of the inspector on the headless display, against their budgets:
//   a full repaint of a 1920 x 1080 inspector filled with category and combo rows: 8 ms, in each
//   style (the argument is the style: 0 default, 1 Office 2003, 2 the settings dialog's);
//   scrolling by one row, which moves the pixels and paints only the uncovered row: 1 ms.
// Each case reports "ms" (mean wall time, through the window layer's painting and the display's
// composition, as the program's own repaints run) and "budget" (ms / budget, < 1 is within).
#include "BudgetTiming.h"
#include "Forms.h"
#include "HeadlessDisplay.h"
#include "NxInspector.h"
#include "NxPropertyItemClasses.h"

namespace {

struct TScene {
  THeadlessDisplay Display{RECT{0, 0, 2000, 1200}, RECT{0, 0, 2000, 1160}};
  TForm* Form = nullptr;
  TNxInspector* Inspector = nullptr;
  explicit TScene(TPropertiesStyle Style) {
    SetDisplay(&Display);
    UseDrivenClock(true);
    InitializeForms();
    InitializeExtCtrls();
    InitializeNxInspector();
    Form = CreateForm<TForm>(Application);
    Form->SetPosition(poDesigned);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 1920, 1080);
    Inspector = new TNxInspector(Form);
    Inspector->SetParent(Form);
    Inspector->SetAlign(alClient);
    Inspector->SetRowHeight(18);
    Inspector->SetStyle(Style);
    Inspector->SetSplitterPosition(400);
    // more rows than fit: 12 categories of 9 combo rows
    for (int c = 0; c < 12; ++c) {
      auto* cat = new TNxTextItem(Form);
      cat->SetParentComponent(Inspector);
      cat->SetCaption(c % 2 ? "Audio" : "Video");
      cat->SetReadOnly(true);
      for (int r = 0; r < 9; ++r) {
        auto* row = new TNxComboBoxItem(Form);
        row->SetParentComponent(cat);
        row->SetCaption("Frame rate");
        for (const char* l : {"23.976", "25", "29.97", "30"}) row->Lines()->Add(l);
        row->SetItemIndex(r % 4);
      }
    }
    Form->Show();
    Application->ProcessMessages();
  }
  ~TScene() {
    delete Form;
    FinalizeForms();
    SetDisplay(nullptr);
  }
};

void BM_InspectorRepaint1920(benchmark::State& state) {
  TScene s(static_cast<TPropertiesStyle>(state.range(0)));
  double total = 0;
  for (auto _ : state) total += Timed([&] { s.Inspector->Repaint(); });
  ReportBudget(state, total, 8.0);
}
BENCHMARK(BM_InspectorRepaint1920)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_InspectorScrollOneRow(benchmark::State& state) {
  TScene s(psWhidbey);
  HWND h = s.Inspector->Handle();
  bool down = true;
  double total = 0;
  for (auto _ : state) {
    total += Timed([&] {
      SendMessage(h, WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP, 0);
      s.Inspector->Update();
    });
    down = !down;
  }
  ReportBudget(state, total, 1.0);
}
BENCHMARK(BM_InspectorScrollOneRow)->Unit(benchmark::kMillisecond);

}  // namespace
