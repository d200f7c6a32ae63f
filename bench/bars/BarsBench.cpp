// The mouse crossing a docked toolbar: a form 1920 pixels wide with one toolbar of 40 links
// (buttons and large buttons, a group separator before every fifth) at the top; the mouse moves along the toolbar's middle
// in 4-pixel steps through the headless display. Each step is the injected move, its messages
// and the bar's painting (the timed work). A call-window hook adds up the area of every WM_PAINT
// update region of the bar window. Counters per sweep:
//   step_ms           mean time of one step (target: under 1 ms)
//   same_item_area    largest repainted area of a step that stays within one item (target: 0)
//   cross_over        largest repainted area of a step from item A to item B divided by the
//                     area of A and B together (target: at most 1)
//   sweep_ratio       area repainted over the sweep divided by the sum of the item areas
//                     (target: at most 2)
//   with_mark         the same with the mark's area added to the items' (the sweep ends over
//                     the mark, which hot-tracks like an item: entered and left once)
// FullRepaint is the reference: the whole bar invalidated and painted once.
#include "dxBarControls.h"
#include "dxBarExtItems.h"
#include "BudgetTiming.h"
#include "Forms.h"
#include "HeadlessDisplay.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

HWND GWatched = nullptr;
long long GPainted = 0;
HHOOK GHook = nullptr;

long long RegionArea(HRGN Rgn) {
  DWORD size = GetRegionData(Rgn, 0, nullptr);
  if (size == 0) return 0;
  std::vector<char> buf(size);
  auto* data = reinterpret_cast<RGNDATA*>(buf.data());
  GetRegionData(Rgn, size, data);
  const RECT* r = reinterpret_cast<const RECT*>(data->Buffer);
  long long a = 0;
  for (DWORD i = 0; i < data->rdh.nCount; ++i) a += (long long)(r[i].right - r[i].left) * (r[i].bottom - r[i].top);
  return a;
}

LRESULT PaintHook(int Code, WPARAM WParam, LPARAM LParam) {
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(LParam);
  if (Code >= 0 && cwp && cwp->message == WM_PAINT && cwp->hwnd == GWatched) {
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    if (GetUpdateRgn(cwp->hwnd, r, FALSE) != NULLREGION) GPainted += RegionArea(r);
    DeleteObject(r);
  }
  return CallNextHookEx(GHook, Code, WParam, LParam);
}

struct TScene {
  THeadlessDisplay Display{RECT{0, 0, 2000, 1100}, RECT{0, 0, 2000, 1060}};
  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBarControl* Bar = nullptr;
  TScene() {
    SetDisplay(&Display);
    UseDrivenClock(true);
    InitializeForms();
    InitializeDxBar();
    Form = CreateForm<TForm>(Application);
    Form->SetPosition(poDesigned);
    Form->SetBounds(0, 0, 1920, 400);
    Manager = new TdxBarManager(Form);
    TdxBar* bar = Manager->Bars()->Add();
    bar->SetCaption("Sweep");
    for (int i = 0; i < 40; ++i) {
      TClass kind = i % 3 == 0 ? TdxBarLargeButton::StaticClass() : TdxBarButton::StaticClass();
      TdxBarItem* item = Manager->AddItem(kind);
      item->SetCaption("Item " + std::to_string(i));
      // Every fifth link starts a group: a separator before it.
      bar->ItemLinks()->AddItemLink(item)->SetBeginGroup(i % 5 == 4);
    }
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(true);
    Form->Show();
    Pump();
    Bar = bar->GetBarControl();
    GWatched = Bar->Handle();
    GHook = SetWindowsHookEx(WH_CALLWNDPROC, PaintHook, nullptr, GetCurrentThreadId());
  }
  static void Pump() {
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
  }
  // The screen rectangles of the bar's placed links.
  std::vector<RECT> Items() const {
    std::vector<RECT> r;
    TdxBarItemLinks* links = Bar->ItemLinks();
    for (Integer i = 0; i < links->GetShownLinkCount(); ++i)
      if (TdxBarItemControl* c = links->GetShownLink(i)->Control(); c && !IsRectEmpty(&links->GetShownLink(i)->ItemRect()))
        r.push_back(Bar->GetItemScreenRect(c));
    return r;
  }
};

TScene& Scene() {
  static TScene* scene = new TScene;
  return *scene;
}

int ItemAt(const std::vector<RECT>& Items, POINT P) {
  for (size_t i = 0; i < Items.size(); ++i)
    if (PtInRect(&Items[i], P)) return static_cast<int>(i);
  return -1;
}

long long Area(const RECT& R) { return (long long)(R.right - R.left) * (R.bottom - R.top); }

void BM_MouseSweepAcrossToolbar(benchmark::State& state) {
  TScene& s = Scene();
  std::vector<RECT> items = s.Items();
  RECT bar{};
  GetWindowRect(s.Bar->Handle(), &bar);
  int y = (bar.top + bar.bottom) / 2;
  long long itemsArea = 0;
  for (const RECT& r : items) itemsArea += Area(r);
  RECT mark = s.Bar->MarkRect();
  long long markArea = Area(mark);
  double seconds = 0, steps = 0, sweepRatio = 0, crossOver = 0, withMark = 0;
  long long sameItem = 0;
  for (auto _ : state) {
    long long sweep = 0;
    s.Display.MoveMouse(bar.left - 8, y + 200);
    TScene::Pump();
    s.Bar->Update();
    for (int x = bar.left - 4; x < bar.right + 4; x += 4) {
      POINT before{x - 4, y}, after{x, y};
      GPainted = 0;
      seconds += Timed([&] {
        s.Display.MoveMouse(x, y);
        TScene::Pump();
        s.Bar->Update();
      });
      steps += 1;
      sweep += GPainted;
      int a = ItemAt(items, before), b = ItemAt(items, after);
      if (a >= 0 && a == b) sameItem = std::max(sameItem, GPainted);
      if (a >= 0 && b >= 0 && a != b)
        crossOver = std::max(crossOver, double(GPainted) / double(Area(items[a]) + Area(items[b])));
    }
    sweepRatio = std::max(sweepRatio, double(sweep) / double(itemsArea));
    withMark = std::max(withMark, double(sweep) / double(itemsArea + markArea));
  }
  state.counters["step_ms"] = seconds * 1000.0 / steps;
  state.counters["same_item_area"] = double(sameItem);
  state.counters["cross_over"] = crossOver;
  state.counters["sweep_ratio"] = sweepRatio;
  state.counters["with_mark"] = withMark;
  state.counters["items"] = double(items.size());
}
BENCHMARK(BM_MouseSweepAcrossToolbar)->Unit(benchmark::kMillisecond);

void BM_FullRepaint(benchmark::State& state) {
  TScene& s = Scene();
  double seconds = 0;
  long long area = 0;
  for (auto _ : state) {
    GPainted = 0;
    seconds += Timed([&] {
      InvalidateRect(s.Bar->Handle(), nullptr, FALSE);
      s.Bar->Update();
    });
    area = GPainted;
  }
  ReportBudget(state, seconds, 1.0);
  state.counters["area"] = double(area);
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
