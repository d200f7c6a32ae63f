// The shell list against its budgets, on the headless display at 1920 x 1080, release build, over a
// temporary folder of 10,000 files (a home folder pointed at it):
// - Navigate: a report-view list goes to the folder: enumeration, sorting, the 10 items loaded at
//   once and the first painted screen, 150 ms ("ms" the mean of one navigation and paint; the
//   navigation away that resets it is not timed).
// - PageScroll: while the worker loads the rest, one painted page scroll by the list's own bar,
//   16 ms (mean over the scrolls of a run down the first pages).
// - LoadAll: from the navigation until every item is loaded, the window thread handling what the
//   worker posts, 2 s.
// - Latency: from the navigation's end until every item is loaded, a thread posts a probe to the
//   window thread every millisecond; "ms" is the longest any probe waited to be handled (pauses of
//   the worker included), 16 ms.
// "budget" is the time over its budget (< 1 is within). Runs alternate by case, each scene fresh.
#include "BudgetTiming.h"
#include "Forms.h"
#include "HeadlessDisplay.h"
#include "cxFoundationUnits.h"
#include "cxShellListView.h"

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace shell_list_bench {

constexpr UINT kProbe = WM_APP + 0x51;
using TClock = std::chrono::steady_clock;

struct TScene {
  THeadlessDisplay Display{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}};
  std::string Root, Home, Big;
  TForm* Form = nullptr;
  TcxCustomShellListView* List = nullptr;
  PItemIDList HomeList = nullptr, BigList = nullptr;

  TScene() {
    char tmpl[] = "/tmp/vcbench-XXXXXX";
    Root = mkdtemp(tmpl);
    Home = Root + "/home";
    Big = Home + "/Big";
    std::filesystem::create_directories(Big);
    const char* kinds[] = {".mp4", ".txt", ".mkv", ".png", ".mp3", ".avi", ""};
    for (int i = 0; i < 10000; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "/clip %05d%s", (i * 7919) % 10000, kinds[i % 7]);
      std::ofstream(Big + name) << std::string(static_cast<size_t>(i % 5000), 'x');
    }
    setenv("HOME", Home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Home + "/.config").c_str(), 1);
    SetDisplay(&Display);
    UseDrivenClock(true);
    InitializeForms();
    InitializeFoundationUnits();
    InitializecxContainer();
    Form = new TForm(nullptr);
    Form->AfterConstruction();
    Form->SetBounds(0, 0, 1920, 1040);
    List = new TcxCustomShellListView(Form);
    List->SetParent(Form);
    List->SetAlign(alClient);
    List->SetViewStyle(vsReport);
    Form->Show();
    Application->ProcessMessages();
    HomeList = Parse(Home);
    BigList = Parse(Big);
    List->NavigateTo(HomeList);
    Settle();
  }
  ~TScene() {
    delete Form;
    CoTaskMemFree(HomeList);
    CoTaskMemFree(BigList);
    FinalizecxContainer();
    FinalizeFoundationUnits();
    FinalizeForms();
    SetDisplay(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(Root, ec);
  }
  static PItemIDList Parse(const std::string& path) {
    IShellFolder* desktop = nullptr;
    SHGetDesktopFolder(&desktop);
    PITEMID_CHILD list = nullptr;
    desktop->ParseDisplayName(nullptr, nullptr, path.c_str(), nullptr, &list, nullptr);
    desktop->_Release();
    return list;
  }
  void Settle() {
    for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  }
  TcxShellListViewProducer* Producer() const { return List->InnerListView()->ListProducer(); }
  bool AllLoaded() const {
    TcxShellListViewProducer* p = Producer();
    p->BeginListRead();
    bool all = p->Count() == 10000;
    for (Integer i = 0; all && i < p->Count(); ++i) all = p->Item(i)->FullyLoaded;
    p->EndListRead();
    return all;
  }
  // Shows the big folder from the home folder; answers the time of the navigation and its paint.
  double Navigate() {
    List->NavigateTo(HomeList);
    Settle();
    return Timed([&] {
      List->NavigateTo(BigList);
      List->InnerListView()->Update();
    });
  }
  // Handles messages until every item is loaded (at most 30 s).
  bool WaitAllLoaded() {
    auto until = TClock::now() + std::chrono::seconds(30);
    while (!AllLoaded()) {
      if (TClock::now() > until) return false;
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
};

void BM_Navigate(benchmark::State& state) {
  TScene scene;
  double seconds = 0;
  for (auto _ : state) {
    seconds += scene.Navigate();
    if (scene.List->InnerListView()->Items()->Count() != 10000) state.SkipWithError("the folder did not fill");
  }
  ReportBudget(state, seconds, 150.0);
}
BENCHMARK(BM_Navigate)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PageScroll(benchmark::State& state) {
  TScene scene;
  double seconds = 0;
  int scrolls = 0;
  for (auto _ : state) {
    scene.Navigate();
    for (int k = 0; k < 10; ++k) {
      seconds += Timed([&] {
        Integer pos = 0;
        scene.List->HandleScrollBarScroll(sbVertical, scPageDown, pos);
        scene.List->InnerListView()->Update();
      });
      ++scrolls;
      Application->ProcessMessages();
    }
  }
  ReportBudget(state, seconds * double(state.iterations()) / scrolls, 16.0);
}
BENCHMARK(BM_PageScroll)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadAll(benchmark::State& state) {
  TScene scene;
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = TClock::now();
    scene.Navigate();
    if (!scene.WaitAllLoaded()) state.SkipWithError("the items did not load");
    seconds += std::chrono::duration<double>(TClock::now() - t0).count();
  }
  ReportBudget(state, seconds, 2000.0);
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// A window of its own hears the probes, each carrying the time it was posted.
struct TProbeWindow {
  static inline std::atomic<int64_t> Worst{0};
  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != kProbe) return DefWindowProc(h, m, w, l);
    int64_t now = TClock::now().time_since_epoch().count();
    int64_t waited = now - static_cast<int64_t>(l);
    if (waited > Worst) Worst = waited;
    return 0;
  }
};

void BM_Latency(benchmark::State& state) {
  TScene scene;
  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &TProbeWindow::Proc;
  wc.lpszClassName = "ShellListBenchProbe";
  RegisterClassEx(&wc);
  HWND probe = CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  double worst = 0;
  for (auto _ : state) {
    scene.Navigate();
    std::atomic<bool> stop{false};
    TProbeWindow::Worst = 0;
    std::thread poster([&] {
      while (!stop) {
        PostMessage(probe, kProbe, 0, static_cast<LPARAM>(TClock::now().time_since_epoch().count()));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    if (!scene.WaitAllLoaded()) state.SkipWithError("the items did not load");
    stop = true;
    poster.join();
    Application->ProcessMessages();
    worst += std::chrono::duration<double>(TClock::duration(TProbeWindow::Worst.load())).count();
  }
  DestroyWindow(probe);
  ReportBudget(state, worst, 16.0);
}
BENCHMARK(BM_Latency)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace shell_list_bench
