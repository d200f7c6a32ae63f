// Showing the key tips of a form: a form 1200 pixels wide whose three docked toolbars hold 60
// buttons together (20 each; every third with an accelerator, so both letters and numbered "Y" tips
// come up), under a navigation root with sample key-tip windows (small top-most windows drawing
// their text). Each run is what Alt released alone costs for the tips: the root's key tips are
// gathered and made unique, a window is made per tip, all are shown and painted (the timed work);
// the tips are taken down again outside the timing. Counters:
//   ms       mean time of showing and painting the key tips (budget 16 ms: ratio in "budget")
//   tips     key-tip windows shown (60)
#include "dxBarAccessibility.h"
#include "dxBarControls.h"
#include "BudgetTiming.h"
#include "Forms.h"
#include "HeadlessDisplay.h"
#include "controls/bars/SampleKeyTipWindows.h"

#include <benchmark/benchmark.h>

namespace {

struct TScene {
  THeadlessDisplay Display{RECT{0, 0, 1600, 900}, RECT{0, 0, 1600, 860}};
  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TSampleKeyTipWindows Windows;
  TSampleFormRootHelper* Root = nullptr;
  TScene() {
    SetDisplay(&Display);
    UseDrivenClock(true);
    InitializeForms();
    InitializeDxBar();
    Form = CreateForm<TForm>(Application);
    Form->SetPosition(poDesigned);
    Form->SetBounds(0, 0, 1200, 400);
    Manager = new TdxBarManager(Form);
    for (int b = 0; b < 3; ++b) {
      TdxBar* bar = Manager->Bars()->Add();
      bar->SetCaption("Bar " + std::to_string(b));
      for (int i = 0; i < 20; ++i) {
        TdxBarItem* item = Manager->AddItem(TdxBarButton::StaticClass());
        String caption = "Item " + std::to_string(b * 20 + i);
        if (i % 3 == 0) caption.insert(caption.size() - 1, "&");
        item->SetCaption(caption);
        bar->ItemLinks()->AddItemLink(item);
      }
      bar->SetDockingStyle(dsTop);
      bar->SetOneOnRow(true);
      bar->SetVisible(true);
    }
    Form->Show();
    Pump();
    Root = new TSampleFormRootHelper(Form, Manager, &Windows);
    Root->_AddRef();
  }
  static void Pump() {
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
  }
};

TScene& Scene() {
  static TScene* scene = new TScene;
  return *scene;
}

void BM_ShowKeyTipsOfAForm(benchmark::State& state) {
  TScene& s = Scene();
  TdxBarNavigationController* nav = GetBarNavigationController();
  double seconds = 0;
  size_t tips = 0;
  for (auto _ : state) {
    seconds += Timed([&] {
      nav->SetKeyTipContainer(s.Root, String());
      DispatchPendingPaints();
    });
    tips = s.Windows.Windows().size();
    nav->CancelKeyTips();
    TScene::Pump();
  }
  ReportBudget(state, seconds, 16.0);
  state.counters["tips"] = double(tips);
}
BENCHMARK(BM_ShowKeyTipsOfAForm)->Unit(benchmark::kMillisecond);

}  // namespace
