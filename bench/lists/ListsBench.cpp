// The file list and the progress bar against their budgets, on the headless display at 1920 x 1080:
//   a full repaint of a report list view of 4 columns with grid lines, row select and 10,000 rows,
//   header included: 8 ms;
//   the file list's refill (Clear, 10,000 Items.Add with a caption and three sub-items, no update
//   bracket, the last row selected) up to the painted list: 50 ms;
//   one Position change of a 318 x 21 progress bar with default settings, repaint included: 0.5 ms;
//   a one-line and a one-page scroll through the container's vertical scroll bar (the bar's own
//   scroll step, as its arrow or page area gives it), the list painted after it: 4 ms each;
//   thumb-tracking from the top to the bottom in 100 mouse steps on the headless display, each step
//   pumped and painted: 8 ms per step.
// Each iteration times only the work under test (BudgetTiming.h): "ms" is the mean wall time of one
// run, "budget" that time over its budget (< 1 is within).
#include "BudgetTiming.h"
#include "Forms.h"
#include "HeadlessDisplay.h"
#include "cxEdit.h"
#include "cxEditPaintUtils.h"
#include "cxFoundationUnits.h"
#include "cxListView.h"
#include "cxProgressBar.h"
#include "dxSkinsUnits.h"

namespace {

struct TScene {
  THeadlessDisplay Display{RECT{0, 0, 2000, 1200}, RECT{0, 0, 2000, 1160}};
  TForm* Form = nullptr;
  TcxListView* List = nullptr;
  TcxProgressBar* Bar = nullptr;

  TScene() {
    SetDisplay(&Display);
    UseDrivenClock(true);
    InitializeForms();
    InitializeFoundationUnits();
    InitializeSkinUnits();
    InitializecxEditPaintUtils();
    InitializecxEdit();
    InitializecxProgressBar();
    InitializecxListView();
    Form = CreateForm<TForm>(Application);
    Form->SetPosition(poDesigned);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 1920, 1080);
    List = new TcxListView(Form);
    List->AfterConstruction();
    List->SetParent(Form);
    List->SetBounds(0, 0, 1920, 1000);
    List->SetViewStyle(vsReport);
    for (int w : {150, 100, 100, 110}) List->Columns()->Add()->SetWidth(w);
    Bar = new TcxProgressBar(Form);
    Bar->AfterConstruction();
    Bar->SetParent(Form);
    Bar->SetAutoSize(false);
    Bar->SetBounds(10, 1040, 318, 21);
    Form->Show();
    Application->ProcessMessages();
    List->SetGridLines(true);
    List->SetRowSelect(true);
  }
  ~TScene() {
    delete Form;
    FinalizecxListView();
    FinalizecxProgressBar();
    FinalizecxEdit();
    FinalizecxEditPaintUtils();
    FinalizeSkinUnits();
    FinalizeFoundationUnits();
    FinalizeForms();
    SetDisplay(nullptr);
  }
  void Refill() {
    List->Clear();
    for (int i = 0; i < 10000; ++i) {
      TListItem* it = List->Items()->Add();
      it->SetCaption("clip" + std::to_string(i) + ".avi");
      it->SubItems()->Add("00:01:00.000");
      it->SubItems()->Add("00:00:30.000");
      it->SubItems()->Add("clip" + std::to_string(i) + ".mp4");
    }
    List->Items()->Item(9999)->SetSelected(true);
    Application->ProcessMessages();
    UpdateWindow(List->InnerListView()->Handle());
  }
};

void BM_FileListRefill(benchmark::State& state) {
  TScene S;
  double seconds = 0;
  for (auto _ : state) seconds += Timed([&] { S.Refill(); });
  ReportBudget(state, seconds, 50.0);
}

void BM_FileListRepaint(benchmark::State& state) {
  TScene S;
  S.Refill();
  HWND inner = S.List->InnerListView()->Handle();
  double seconds = 0;
  for (auto _ : state)
    seconds += Timed([&] {
      RedrawWindow(inner, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    });
  ReportBudget(state, seconds, 8.0);
}

void BM_ProgressStep(benchmark::State& state) {
  TScene S;
  double position = 0;
  double seconds = 0;
  for (auto _ : state) {
    position = position >= 100 ? 0 : position + 0.37;
    seconds += Timed([&] {
      S.Bar->SetPosition(position);
      UpdateWindow(S.Bar->Handle());
    });
  }
  ReportBudget(state, seconds, 0.5);
}

// Flushes what a scroll left: the posted bar update and every pending paint of the list.
void Painted(TScene& S) {
  Application->ProcessMessages();
  RedrawWindow(S.List->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// One scroll step of the given size, down until the bottom and back up, like with like.
void ScrollSteps(benchmark::State& state, TScrollCode down, TScrollCode up) {
  TScene S;
  S.Refill();
  TcxControlScrollBar* bar = S.List->VScrollBar();
  HWND inner = S.List->InnerListView()->Handle();
  bar->ScrollWithCode(scTop);
  Painted(S);
  bool goingDown = true;
  double seconds = 0;
  Integer moved = 0, steps = 0;
  for (auto _ : state) {
    const Integer top = static_cast<Integer>(SendMessage(inner, LVM_GETTOPINDEX, 0, 0));
    if (bar->Position() >= bar->Max() - bar->PageSize()) goingDown = false;
    if (bar->Position() <= bar->Min()) goingDown = true;
    seconds += Timed([&] {
      bar->ScrollWithCode(goingDown ? down : up);
      Painted(S);
    });
    moved += std::abs(static_cast<Integer>(SendMessage(inner, LVM_GETTOPINDEX, 0, 0)) - top);
    ++steps;
  }
  if (moved == 0) state.SkipWithError("the list did not scroll");
  state.counters["rows"] = double(moved) / double(steps);
  ReportBudget(state, seconds, 4.0);
}

void BM_ScrollOneLine(benchmark::State& state) { ScrollSteps(state, scLineDown, scLineUp); }
void BM_ScrollOnePage(benchmark::State& state) { ScrollSteps(state, scPageDown, scPageUp); }

// The thumb dragged with the mouse from the top to the bottom of its track in 100 steps.
void BM_ThumbTrack(benchmark::State& state) {
  TScene S;
  S.Refill();
  TcxControlScrollBar* bar = S.List->VScrollBar();
  HWND inner = S.List->InnerListView()->Handle();
  double seconds = 0;
  Integer lastTop = 0;
  for (auto _ : state) {
    bar->ScrollWithCode(scTop);
    Painted(S);
    const TRect thumb = bar->ViewInfo()->Thumb;
    const Integer track = bar->ViewInfo()->BottomRightArrow.top - bar->ViewInfo()->TopLeftArrow.bottom;
    const TPoint grip = bar->ClientToScreen(TPoint{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2});
    S.Display.MoveMouse(grip.x, grip.y);
    S.Display.Press();
    Application->ProcessMessages();
    for (int step = 1; step <= 100; ++step)
      seconds += Timed([&] {
        S.Display.MoveMouse(grip.x, grip.y + track * step / 100);
        Painted(S);
      });
    lastTop = static_cast<Integer>(SendMessage(inner, LVM_GETTOPINDEX, 0, 0));
    S.Display.Release();
    Application->ProcessMessages();
  }
  if (lastTop + S.List->InnerListView()->VisibleRowCount() < 9999) state.SkipWithError("the thumb did not reach the end");
  state.counters["last top"] = lastTop;
  ReportBudget(state, seconds / 100.0, 8.0);
}

}  // namespace

BENCHMARK(BM_ScrollOneLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThumbTrack)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FileListRefill)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FileListRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressStep)->Unit(benchmark::kMicrosecond);
