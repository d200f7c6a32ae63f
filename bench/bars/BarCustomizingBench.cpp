// The customizing dialog on the headless display, one core, warm process:
//   BM_OpenCustomizingDialog  a manager of 500 buttons in 20 categories and 4 toolbars enters
//                             customizing mode: the dialog is made, filled from the manager,
//                             shown and painted (every pending message handled); leaving the mode
//                             and freeing the dialog stay outside the timing. Budget 150 ms.
// "budget" is the mean step time divided by the budget (below 1 is within).
#include "BudgetTiming.h"
#include "Forms.h"
#include "HeadlessDisplay.h"
#include "dxBarCustForm.h"
#include "dxBarItem.h"

#include <benchmark/benchmark.h>

namespace {

struct TScene {
  THeadlessDisplay Display{RECT{0, 0, 1600, 1000}, RECT{0, 0, 1600, 960}};
  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TScene() {
    SetDisplay(&Display);
    UseDrivenClock(true);
    InitializeForms();
    InitializeDxBar();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(20, 20, 800, 400);
    Manager = new TdxBarManager(Form);
    for (Integer c = 1; c < 20; ++c) Manager->Categories()->Add("Category " + IntToStr(c));
    for (Integer i = 0; i < 500; ++i) {
      TdxBarItem* item = Manager->AddItem(TdxBarButton::StaticClass());
      item->SetName("Command" + IntToStr(i));
      item->SetCaption("Command " + IntToStr(i));
      item->SetCategory(i % 20);
    }
    for (Integer b = 0; b < 4; ++b) {
      TdxBar* bar = Manager->Bars()->Add();
      bar->SetCaption("Toolbar " + IntToStr(b));
      bar->SetDockingStyle(dsTop);
      for (Integer i = 0; i < 8; ++i) bar->ItemLinks()->AddItemLink(Manager->GetItem(b * 8 + i));
      bar->SetVisible(true);
    }
    Form->Show();
    Pump();
  }
  static void Pump() {
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
  }
};

TScene& Scene() {
  static TScene Instance;
  return Instance;
}

void BM_OpenCustomizingDialog(benchmark::State& State) {
  TScene& s = Scene();
  double seconds = 0;
  for (auto _ : State) {
    seconds += Timed([&] {
      s.Manager->SwitchCustomizing(true);
      if (TdxBarCustomizingForm* f = CurrentCustomizingForm()) f->Update();
      TScene::Pump();
    });
    TdxBarCustomizingForm* f = CurrentCustomizingForm();
    if (!f || f->lbCategories->Count() != 20) State.SkipWithError("the dialog did not list the categories");
    s.Manager->SwitchCustomizing(false);
    TScene::Pump();
  }
  ReportBudget(State, seconds, 150.0);
}
BENCHMARK(BM_OpenCustomizingDialog)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
