// The ribbon on the headless display, one core, warm process (the scheme sheets are decoded from
// the embedded resources on every run; nothing is cached between runs):
// - SchemesStartUp: building Blue, Black and Silver (seven sheets decoded, every part cut) and
//   registering them, then removing them again outside the timing; budget 20 ms.
// - RibbonRepaint: after the first paint, a full repaint (RedrawWindow with RDW_UPDATENOW and
//   RDW_ALLCHILDREN) of a 1920-wide ribbon in Blue with three tab headers and, on the active tab,
//   three groups of three large buttons (shown once the groups' bar windows exist); budget 2 ms.
// - TabGroupsPopup: a minimized 1920-wide ribbon in Blue with three tabs of five groups of three
//   large buttons: opening the groups popup of the active tab and painting it with its groups
//   (RedrawWindow with RDW_UPDATENOW and RDW_ALLCHILDREN on the popup); closing it stays outside
//   the timing; budget 16 ms.
// - KeyTips: the same ribbon with its groups shown: every key tip it has, one level at a time as
//   the keyboard shows them (the tab row's, then each tab's groups with their buttons: 3 + 3 x 20
//   tips), each level gathered, its windows made, shown and painted; "ms" is the mean of one level;
//   switching tabs and hiding stay outside the timing; budget 16 ms.
// - ApplicationMenu: the ribbon with an application menu of eight entries, five recent documents
//   and two buttons: the menu opened for the ribbon as the application button opens it, shown and
//   painted with its pane and buttons; closing it stays outside the timing; budget 16 ms.
// Reported: "ms" (mean wall time of one run) and "budget" (ms / budget, < 1 is within).
#include "BudgetTiming.h"
#include "Forms.h"
#include "HeadlessDisplay.h"
#include "cxFoundationUnits.h"
#include "dxBarExtItems.h"
#include "dxRibbon.h"
#include "dxRibbonSkins.h"
#include "cxContainer.h"
#include "dxRibbonKeyTips.h"
#include "dxRibbonAccessibility.h"
#include "dxRibbonMenus.h"
#include "dxBarAccessibility.h"
#include "dxRibbonGroups.h"
#include "dxRibbonPopups.h"

#include <benchmark/benchmark.h>

namespace {

struct TEnvironment {
  THeadlessDisplay Display{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1080}};
  TEnvironment() {
    SetDisplay(&Display);
    UseDrivenClock(true);
    InitializeForms();
    InitializeFoundationUnits();
    InitializeDxBar();
    InitializeDxBarItems();
    InitializeDxBarExtItems();
    InitializedxRibbon();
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

void RibbonRepaint(benchmark::State& State) {
  Environment();
  RegisterRibbonSchemes();
  TForm* form = CreateForm<TForm>(Application);
  form->SetBounds(0, 0, 1928, 600);
  auto* manager = new TdxBarManager(form);
  auto* ribbon = new TdxRibbon(form);
  ribbon->SetParent(form);
  ribbon->SetBarManager(manager);
  for (const char* caption : {"Home", "Edit", "Help"}) ribbon->Tabs()->Add()->SetCaption(caption);
  for (const char* name : {"File", "Edit", "Help"}) {
    TdxBar* bar = manager->AddToolbar();
    bar->SetName(String(name) + "Bar");
    bar->SetCaption(name);
    bar->SetVisible(true);
    for (Integer i = 0; i < 3; ++i) {
      auto* button = static_cast<TdxBarLargeButton*>(manager->AddItem(TdxBarLargeButton::StaticClass()));
      button->SetCaption(String(name) + " " + IntToStr(i + 1));
      bar->ItemLinks()->AddItemLink(button);
    }
    ribbon->Tabs()->Items(0)->Groups()->Add()->SetToolBar(bar);
  }
  form->Show();
  for (Integer i = 0; i < 3; ++i) Application->ProcessMessages();
  RedrawWindow(ribbon->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  double seconds = 0;
  for (auto _ : State)
    seconds += Timed([&] { RedrawWindow(ribbon->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN); });
  ReportBudget(State, seconds, 2.0);
  State.counters["width"] = ribbon->Width();
  // Windows under the ribbon: the groups site, the dock control and one per group shown.
  Integer windows = 0;
  EnumChildWindows(ribbon->Handle(), [](HWND Wnd, LPARAM Count) -> BOOL {
    if (IsWindowVisible(Wnd)) ++*reinterpret_cast<Integer*>(Count);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&windows));
  State.counters["windows"] = windows;
  delete form;
  UnregisterRibbonSchemes();
}
BENCHMARK(RibbonRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// Three tabs of five groups of three large buttons, the first tab active.
TdxRibbon* FifteenGroupRibbon(TForm* AForm) {
  auto* manager = new TdxBarManager(AForm);
  auto* ribbon = new TdxRibbon(AForm);
  ribbon->SetParent(AForm);
  ribbon->SetBarManager(manager);
  for (const char* caption : {"Home", "Insert", "View"}) {
    TdxRibbonTab* tab = ribbon->Tabs()->Add();
    tab->SetCaption(caption);
    for (Integer g = 0; g < 5; ++g) {
      TdxBar* bar = manager->AddToolbar();
      bar->SetCaption(String(caption) + " " + IntToStr(g + 1));
      bar->SetVisible(true);
      for (Integer i = 0; i < 3; ++i) {
        auto* button = static_cast<TdxBarLargeButton*>(manager->AddItem(TdxBarLargeButton::StaticClass()));
        button->SetCaption("Button " + IntToStr(i + 1));
        bar->ItemLinks()->AddItemLink(button);
      }
      tab->Groups()->Add()->SetToolBar(bar);
    }
  }
  return ribbon;
}

void TabGroupsPopup(benchmark::State& State) {
  Environment();
  RegisterRibbonSchemes();
  const bool hooks = !PopupHooksInstalled();
  if (hooks) InitializecxContainer();
  TForm* form = CreateForm<TForm>(Application);
  form->SetBounds(0, 0, 1928, 600);
  TdxRibbon* ribbon = FifteenGroupRibbon(form);
  ribbon->SetShowTabGroups(false);
  form->Show();
  for (Integer i = 0; i < 3; ++i) Application->ProcessMessages();
  double seconds = 0;
  for (auto _ : State) {
    seconds += Timed([&] {
      ribbon->ShowTabGroupsPopup();
      RedrawWindow(ribbon->TabGroupsPopupWindow()->Handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    });
    if (!ribbon->IsTabGroupsPopupOpen()) State.SkipWithError("the popup did not open");
    ribbon->CloseTabGroupsPopup();
    Application->ProcessMessages();
  }
  ReportBudget(State, seconds, 16.0);
  delete form;
  if (hooks) FinalizecxContainer();
  UnregisterRibbonSchemes();
}
BENCHMARK(TabGroupsPopup)->Unit(benchmark::kMillisecond)->UseRealTime();

void KeyTips(benchmark::State& State) {
  Environment();
  RegisterRibbonSchemes();
  TForm* form = CreateForm<TForm>(Application);
  form->SetBounds(0, 0, 1928, 600);
  TdxRibbon* ribbon = FifteenGroupRibbon(form);
  form->Show();
  for (Integer i = 0; i < 3; ++i) Application->ProcessMessages();
  TdxBarNavigationController* nav = GetBarNavigationController();
  auto* root = static_cast<TdxRibbonAccessibilityHelper*>(ribbon->AccessibilityHelper());
  // One level of key tips as the keyboard shows it: gathered, made, shown and painted.
  auto showLevel = [&](TdxBarAccessibilityHelper* AContainer) {
    nav->SetKeyTipContainer(AContainer, String());
    TdxRibbonKeyTipWindows* windows = root->KeyTipWindows();
    for (Integer i = 0; i < windows->Count(); ++i) UpdateWindow(windows->Windows(i)->Handle());
    return size_t(windows->Count());
  };
  double seconds = 0;
  size_t shown = 0, levels = 0;
  for (auto _ : State) {
    shown = 0;
    seconds += Timed([&] { shown += showLevel(root); });
    ++levels;
    for (Integer t = 0; t < ribbon->Tabs()->Count(); ++t) {
      TdxRibbonTab* tab = ribbon->Tabs()->Items(t);
      tab->SetActive(true);
      nav->SetKeyTipContainer(nullptr, String());
      Application->ProcessMessages();
      // The level the tab's key tip opens: its groups with their buttons.
      TdxBarAccessibilityHelper* groups = tab->DockControl()->AccessibilityHelper();
      seconds += Timed([&] { shown += showLevel(groups); });
      ++levels;
    }
    nav->SetKeyTipContainer(nullptr, String());
    Application->ProcessMessages();
  }
  // The tab row's three, then per tab its five groups and their fifteen buttons.
  if (shown != 3 + 3 * (5 + 15)) State.SkipWithError("not every tab, group and button showed its key tip");
  ReportBudget(State, seconds * double(State.iterations()) / double(levels), 16.0);
  State.counters["tips"] = double(shown);
  delete form;
  UnregisterRibbonSchemes();
}
BENCHMARK(KeyTips)->Unit(benchmark::kMillisecond)->UseRealTime();

void ApplicationMenu(benchmark::State& State) {
  Environment();
  RegisterRibbonSchemes();
  TForm* form = CreateForm<TForm>(Application);
  form->SetBounds(0, 0, 1928, 600);
  TdxRibbon* ribbon = FifteenGroupRibbon(form);
  TdxBarManager* manager = ribbon->BarManager();
  TdxBar* quick = manager->AddToolbar();
  quick->SetVisible(true);
  ribbon->QuickAccessToolbar()->SetToolbar(quick);
  auto* menu = new TdxBarApplicationMenu(form);
  for (Integer i = 0; i < 8; ++i) {
    auto* b = static_cast<TdxBarLargeButton*>(manager->AddItem(TdxBarLargeButton::StaticClass()));
    b->SetCaption("Command " + IntToStr(i + 1));
    menu->ItemLinks()->AddItemLink(b);
  }
  for (Integer i = 0; i < 5; ++i) menu->ExtraPaneItems()->AddItem()->SetText("Clip " + IntToStr(i + 1) + ".mkv");
  menu->SetExtraPaneHeader("Recent Clips");
  for (const char* caption : {"Options", "Exit"}) {
    auto* b = static_cast<TdxBarButton*>(manager->AddItem(TdxBarButton::StaticClass()));
    b->SetCaption(caption);
    menu->Buttons()->AddButton()->SetItem(b);
  }
  ribbon->ApplicationButton()->SetMenu(menu);
  form->Show();
  for (Integer i = 0; i < 3; ++i) Application->ProcessMessages();
  // Where and how the ribbon opens it; the ribbon's own call runs the menu's loop until it closes.
  const TRect b = ribbon->ViewInfo()->ApplicationButtonBounds();
  const TPoint at = ribbon->ClientToScreen(TPoint{b.left, ribbon->ViewInfo()->GetTabsBounds().top});
  const TPoint o = ribbon->ClientToScreen(TPoint{0, 0});
  const TRect button{b.left + o.x, b.top + o.y, b.right + o.x, b.bottom + o.y};
  double seconds = 0;
  for (auto _ : State) {
    seconds += Timed([&] {
      menu->PopupForOwner(at.x, at.y, 0, 0, false, &button, false, ribbon);
      if (TdxBarSubMenuControl* w = menu->SubMenuControl())
        RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    });
    auto* w = dynamic_cast<TdxRibbonApplicationMenuControl*>(menu->SubMenuControl());
    if (!w || !w->Visible() || w->RibbonOwner() != ribbon) State.SkipWithError("the menu did not open for the ribbon");
    menu->ClosePopup();
    Application->ProcessMessages();
  }
  ReportBudget(State, seconds, 16.0);
  delete form;
  UnregisterRibbonSchemes();
}
BENCHMARK(ApplicationMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
