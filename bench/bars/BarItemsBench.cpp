// Bar items that open and edit, on the headless display (the window layer's own painting):
//   BM_OpenCascadingSubMenu  a toolbar's sub-item menu is open; one step opens its cascading
//                            sub-item of 30 entries by the keyboard (Right), the way a user does,
//                            and paints the new menu window (its WM_PAINT handled); the menu is
//                            closed again (Left) outside the timing. Budget 16 ms.
//   BM_TypeKeyIntoEdit       an edit item of a toolbar is being edited; one step is one key typed
//                            into it (key down, character, key up, all dispatched) and the edit
//                            window repainted. The text is emptied every 50 keys outside the
//                            timing. Budget 1 ms.
// "budget" is the mean step time divided by the budget (below 1 is within).
#include "dxBarControls.h"
#include "dxBarEditItems.h"
#include "dxBarSubItems.h"
#include "BudgetTiming.h"
#include "Forms.h"
#include "HeadlessDisplay.h"

#include <benchmark/benchmark.h>

namespace {

struct TScene {
  THeadlessDisplay Display{RECT{0, 0, 1600, 1000}, RECT{0, 0, 1600, 960}};
  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBarSubItem *Menu = nullptr, *Cascade = nullptr;
  TdxBarEdit* Edit = nullptr;
  TScene() {
    SetDisplay(&Display);
    UseDrivenClock(true);
    InitializeForms();
    InitializeDxBar();
    Form = CreateForm<TForm>(Application);
    Form->SetPosition(poDesigned);
    Form->SetBounds(0, 0, 800, 400);
    Manager = new TdxBarManager(Form);
    Manager->SetStyle(bmsOffice11);
    Menu = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
    Menu->SetCaption("&Tools");
    Cascade = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
    Cascade->SetCaption("&Presets");
    for (int i = 0; i < 3; ++i) {
      TdxBarItem* b = Manager->AddItem(TdxBarButton::StaticClass());
      b->SetCaption("Command " + std::to_string(i));
      Menu->ItemLinks()->AddItemLink(b);
    }
    Menu->ItemLinks()->AddItemLink(Cascade);
    for (int i = 0; i < 30; ++i) {
      TdxBarItem* b = Manager->AddItem(TdxBarButton::StaticClass());
      b->SetCaption("Preset number " + std::to_string(i));
      Cascade->ItemLinks()->AddItemLink(b);
    }
    Edit = static_cast<TdxBarEdit*>(Manager->AddItem(TdxBarEdit::StaticClass()));
    Edit->SetWidth(200);
    TdxBar* bar = Manager->Bars()->Add();
    bar->ItemLinks()->AddItemLink(Menu);
    bar->ItemLinks()->AddItemLink(Edit);
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(true);
    Form->Show();
    Pump();
  }
  static void Pump() {
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
  }
  void Click(TdxBarItemControl* C, Integer FromRight = -1) {
    TRect r = C->Bounds();
    TPoint p = C->Parent()->ClientToScreen(
        TPoint{FromRight < 0 ? (r.left + r.right) / 2 : r.right - FromRight, (r.top + r.bottom) / 2});
    Display.Click(p.x, p.y);
    Pump();
  }
  void CloseAll() {
    CloseActiveBarMenus();
    if (TCustomdxBarControl* a = GetActiveBarControl()) a->CloseBar();
    Pump();
  }
};

TScene& Scene() {
  static TScene* scene = new TScene;
  return *scene;
}

void BM_OpenCascadingSubMenu(benchmark::State& state) {
  TScene& s = Scene();
  s.CloseAll();
  s.Click(s.Menu->Links(0)->Control());
  TCustomdxBarControl* menu = s.Menu->ItemLinks()->BarControl();
  // The cascading entry is the selected one: Right opens it.
  menu->SelectItemControl(s.Cascade->Links(0)->Control());
  double seconds = 0;
  bool opened = true;
  for (auto _ : state) {
    seconds += Timed([&] {
      s.Display.Key(VK_RIGHT);
      TScene::Pump();
      if (TCustomdxBarControl* w = s.Cascade->ItemLinks()->BarControl()) UpdateWindow(w->Handle());
    });
    TCustomdxBarControl* w = s.Cascade->ItemLinks()->BarControl();
    opened = opened && w && IsWindowVisible(w->Handle());
    s.Display.Key(VK_LEFT);
    TScene::Pump();
  }
  ReportBudget(state, seconds, 16.0);
  state.counters["entries"] = double(s.Cascade->ItemLinks()->Count());
  if (!opened) state.SkipWithError("the cascading menu did not open");
  s.CloseAll();
}
BENCHMARK(BM_OpenCascadingSubMenu)->Unit(benchmark::kMillisecond);

void BM_TypeKeyIntoEdit(benchmark::State& state) {
  TScene& s = Scene();
  s.CloseAll();
  auto* control = dynamic_cast<TdxBarEditControl*>(s.Edit->Links(0)->Control());
  s.Click(control, 20);
  HWND e = control->EditWindowHandle();
  double seconds = 0;
  int typed = 0;
  for (auto _ : state) {
    seconds += Timed([&] {
      s.Display.Key('A', "a");
      TScene::Pump();
      UpdateWindow(e);
    });
    if (++typed % 50 == 0) SetWindowText(e, "");
  }
  ReportBudget(state, seconds, 1.0);
  if (!control->Editing()) state.SkipWithError("the edit was not editing");
  s.CloseAll();
}
BENCHMARK(BM_TypeKeyIntoEdit)->Unit(benchmark::kMillisecond);

}  // namespace
