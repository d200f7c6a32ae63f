// Repaints of the panel family on the headless display, against their budgets:
//   a 1920 x 1080 panel with a gradient and a grid: 8 ms;
//   the clip editor's page control on its Effect page: 3 ms;
//   one thumb step of a track bar whose background is cached: 0.5 ms.
// Each case reports "ms" (mean wall time of one repaint, through the window layer's painting and the
// display's composition, as the program's own repaints run) and "budget" (ms / budget, < 1 is within).
// The panel runs twice: /1 is the budgeted case with the grid, /0 the same panel without it, to
// show the grid's share.
#include "BudgetTiming.h"
#include "Forms.h"
#include "HeadlessDisplay.h"
#include "RzBmpBtn.h"
#include "RzPanel.h"
#include "RzTabs.h"
#include "RzTrkBar.h"

namespace {

struct TScene {
  THeadlessDisplay Display{RECT{0, 0, 2000, 1200}, RECT{0, 0, 2000, 1160}};
  TForm* Form = nullptr;
  TScene(int w, int h) {
    SetDisplay(&Display);
    UseDrivenClock(true);
    InitializeForms();
    InitializeExtCtrls();
    InitializeRzCommon();
    Form = CreateForm<TForm>(Application);
    Form->SetPosition(poDesigned);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, w, h);
  }
  ~TScene() {
    delete Form;
    FinalizeForms();
    SetDisplay(nullptr);
  }
  void Show() {
    Form->Show();
    Application->ProcessMessages();
  }
};

void BM_PanelGradientGrid1920(benchmark::State& state) {
  TScene s(1920, 1080);
  auto* p = new TRzPanel(s.Form);
  p->SetParent(s.Form);
  p->SetAlign(alClient);
  p->SetVisualStyle(vsGradient);
  p->SetShowGrid(state.range(0) != 0);
  p->SetCaption("Video Converter");
  s.Show();
  double total = 0;
  for (auto _ : state) total += Timed([&] { p->Repaint(); });
  ReportBudget(state, total, 8.0);
}
BENCHMARK(BM_PanelGradientGrid1920)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ClipEditorEffectPage(benchmark::State& state) {
  TScene s(280, 360);
  auto* pages = new TRzPageControl(s.Form);
  pages->SetParent(s.Form);
  pages->SetBounds(4, 4, 264, 340);
  pages->SetTabStyle(tsRoundCorners);
  pages->SetTabHeight(19);
  TRzTabSheet* effect = nullptr;
  for (const char* c : {"Effect", "Trim", "Crop"}) {
    auto* sheet = new TRzTabSheet(s.Form);
    sheet->SetPageControl(pages);
    sheet->SetCaption(c);
    if (!effect) effect = sheet;
  }
  pages->SetColor(TColor(0xF2F5F6));
  const char* groups[] = {"Video", "Audio"};
  for (int g = 0; g < 2; ++g) {
    auto* box = new TRzGroupBox(s.Form);
    box->SetParent(effect);
    box->SetBounds(8, 8 + g * 150, 240, 140);
    box->SetCaption(groups[g]);
    box->SetTransparent(true);
    for (int i = 0; i < (g == 0 ? 2 : 1); ++i) {
      auto* label = new TLabel(s.Form);
      label->SetParent(box);
      label->SetBounds(10, 20 + i * 55, 80, 14);
      label->SetCaption(i == 0 && g == 0 ? "Brightness" : g == 0 ? "Contrast" : "Volume");
      auto* bar = new TRzTrackBar(s.Form);
      bar->SetParent(box);
      bar->SetBounds(10, 34 + i * 55, 212, 35);
      bar->SetMin(g == 0 ? -127 : 50);
      bar->SetMax(g == 0 ? 127 : 500);
      bar->SetShowTicks(false);
      bar->SetShowFocusRect(false);
      bar->SetTrackColor(clInfoBk);
      bar->SetTrackOffset(10);
      bar->SetTrackWidth(5);
      bar->SetTransparent(true);
    }
  }
  auto* apply = new TRzBmpButton(s.Form);
  apply->SetParent(effect);
  apply->SetBounds(190, 305, 56, 24);
  apply->SetCaption("&Reset");
  pages->SetActivePage(effect);
  s.Show();
  double total = 0;
  for (auto _ : state)
    total += Timed([&] {
      RedrawWindow(pages->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    });
  ReportBudget(state, total, 3.0);
}
BENCHMARK(BM_ClipEditorEffectPage)->Unit(benchmark::kMillisecond);

void BM_TrackBarThumbStep(benchmark::State& state) {
  TScene s(260, 80);
  auto* bar = new TRzTrackBar(s.Form);
  bar->SetParent(s.Form);
  bar->SetBounds(10, 10, 212, 35);
  bar->SetMin(-127);
  bar->SetMax(127);
  bar->SetShowTicks(false);
  bar->SetTrackOffset(10);
  bar->SetTrackWidth(5);
  s.Show();
  bar->Update();  // the background is cached by the first paint
  Integer pos = 0, step = 1;
  double total = 0;
  for (auto _ : state) {
    if (pos >= 127 || pos <= -127) step = -step;
    pos += step;
    total += Timed([&] { bar->SetPosition(pos); });
  }
  ReportBudget(state, total, 0.5);
}
BENCHMARK(BM_TrackBarThumbStep)->Unit(benchmark::kMicrosecond);

}  // namespace
