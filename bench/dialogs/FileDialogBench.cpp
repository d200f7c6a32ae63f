// The open dialog against its budgets, on the headless display at 1920 x 1080, release build, over
// a temporary folder of 5,000 files of varied names, sizes and dates:
// - FirstPaint: from the call that opens the dialog until every window of it has painted once
//   (creation, the folder read and sorted, the details view's first screen), 150 ms. The moment is
//   taken by a timer due at once, which the message loop hands out only when no paint is left.
// - SortByDate: a click on the "Date modified" header until the list has painted again, 100 ms
//   (mean over clicks that turn the order round each time).
// "budget" is the time over its budget (< 1 is within). Each run opens the dialog afresh.
#include "BudgetTiming.h"
#include "CommCtrl.h"
#include "HeadlessDisplay.h"
#include "StdCtl.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace file_dialog_bench {

using TClock = std::chrono::steady_clock;

struct TScene {
  THeadlessDisplay Display{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}};
  std::string Folder;

  TScene() {
    char tmpl[] = "/tmp/vcbench-XXXXXX";
    Folder = mkdtemp(tmpl);
    const char* kinds[] = {".mp4", ".txt", ".mkv", ".png", ".mp3", ".avi", ""};
    for (int i = 0; i < 5000; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "/clip %05d%s", (i * 7919) % 5000, kinds[i % 7]);
      std::string path = Folder + name;
      std::ofstream(path) << std::string(static_cast<size_t>(i % 3000), 'x');
      utimbuf t{1600000000 + (i * 104729) % 5000 * 60, 1600000000 + (i * 104729) % 5000 * 60};
      utime(path.c_str(), &t);
    }
    for (int i = 0; i < 20; ++i) std::filesystem::create_directory(Folder + "/folder " + std::to_string(i));
    SetDisplay(&Display);
    RegisterStdControls();
  }
  ~TScene() {
    SetDisplay(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
  }
};

struct TRun {
  static inline TClock::time_point Start, Painted;
  static inline double SortSeconds = 0;
  static inline int Sorts = 0;
  static inline bool Filled = false;
};

HWND Dialog() { return FindWindow("StdCtl.FileDialog", nullptr); }

void AtFirstIdle(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  TRun::Painted = TClock::now();
  HWND list = GetDlgItem(Dialog(), 102);
  TRun::Filled = SendMessage(list, LVM_GETITEMCOUNT, 0, 0) == 5020;
  PostMessage(Dialog(), WM_CLOSE, 0, 0);
}

void SortClicks(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND list = GetDlgItem(Dialog(), 102);
  HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
  RECT r{};
  SendMessage(header, HDM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r));
  LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  for (int k = 0; k < 10; ++k) {
    TRun::SortSeconds += Timed([&] {
      SendMessage(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
      SendMessage(header, WM_LBUTTONUP, 0, at);
      UpdateWindow(list);
    });
    ++TRun::Sorts;
  }
  PostMessage(Dialog(), WM_CLOSE, 0, 0);
}

TFileDialogParams Params(const TScene& scene) {
  TFileDialogParams p;
  p.InitialDir = scene.Folder;
  p.Filters = {{"All files", "*.*"}};
  p.FileMustExist = true;
  return p;
}

void BM_FirstPaint(benchmark::State& state) {
  TScene scene;
  double seconds = 0;
  for (auto _ : state) {
    TFileDialogParams p = Params(scene);
    SetTimer(nullptr, 0, 0, &AtFirstIdle);
    TRun::Filled = false;
    TRun::Start = TClock::now();
    RunFileDialog(p);
    seconds += std::chrono::duration<double>(TRun::Painted - TRun::Start).count();
    if (!TRun::Filled) state.SkipWithError("the folder did not fill");
  }
  ReportBudget(state, seconds, 150.0);
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SortByDate(benchmark::State& state) {
  TScene scene;
  TRun::SortSeconds = 0;
  TRun::Sorts = 0;
  for (auto _ : state) {
    TFileDialogParams p = Params(scene);
    SetTimer(nullptr, 0, 0, &SortClicks);
    RunFileDialog(p);
  }
  ReportBudget(state, TRun::SortSeconds * double(state.iterations()) / std::max(1, TRun::Sorts), 100.0);
}
BENCHMARK(BM_SortByDate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace file_dialog_bench
