// The converter against its budgets, as the user meets it:
//   start:   from the exec of the process to the first painted main window, all 21 skins loaded,
//            the real engines and a settings file of its own; whole processes, headless and under
//            the X display alternately (the X display needs DISPLAY; otherwise a private Xvfb is
//            started), 262 ms. The same start counted from main() (a static initialiser, after the
//            dynamic loader) is printed beside it, without a budget;
//   memory:  the resident set 2 s after the main window shows, under X 80 MB (headless printed);
//   repaint: a full repaint (erase and children) of the main window at 1920 x 1080, headless,
//            median of 100, 8 ms.
// Each figure is printed with its ratio to the budget (< 1 is within), and the machine's load
// average before and after the runs.
//
//   app_bench [--runs N]            all of it (N whole-process starts per display, default 10)
//   app_bench --child MODE DISPLAY  one process: MODE start|memory|repaint, DISPLAY headless|x
#include "Main.h"
#include "Startup.h"
#include "Units.h"

#include "FormatsIni.h"
#include "Global.h"

#include "DateUtils.h"
#include "Forms.h"
#include "HeadlessDisplay.h"
#include "QtDisplay.h"

#include <time.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The monotonic clock is one for every process of the machine: a child's reading compares with
// its parent's taken before the exec.
int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

const int64_t ProgramStartNs = MonotonicNs();  // as close to main() as it gets

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

int64_t PaintedNs = 0;  // when the main window's first picture was handed to the display

HWND PaintTarget = nullptr;
bool Painted = false;

// The displays, noting the first picture handed over for the main window.
class TBenchHeadless : public THeadlessDisplay {
public:
  TBenchHeadless() : THeadlessDisplay(RECT{0, 0, 1920, 1200}, RECT{0, 0, 1920, 1160}) {}
  void Present(HWND hwnd, const TSurface& pixels, const RECT& dirty) override {
    THeadlessDisplay::Present(hwnd, pixels, dirty);
    if (hwnd == PaintTarget && !Painted) Painted = true, PaintedNs = MonotonicNs();
  }
};

class TBenchQt : public TQtDisplay {
public:
  void Present(HWND hwnd, const TSurface& pixels, const RECT& dirty) override {
    TQtDisplay::Present(hwnd, pixels, dirty);
    if (hwnd == PaintTarget && !Painted) Painted = true, PaintedNs = MonotonicNs();
  }
};

long ResidentKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// The start-up block's steps up to the main window on the screen.
void StartConverter() {
  SetApplicationTexts();
  InitializeAppUnits();
  UpdateFormatSettings();
  Application->Initialize();
  new TInitGlobal();  // freed by the process's end, as the bench ends there
  CreateApplicationWindows();
  PaintTarget = FormMain->Handle();
  FormMain->Show();
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (!Painted && Clock::now() < deadline) {
    Application->ProcessMessages();
    if (!Painted) usleep(100);
  }
}

int Child(const std::string& mode, const std::string& display) {
  const std::string dir = std::filesystem::temp_directory_path() / ("app_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  SetConfigFileName(dir + "/configure.ini");
  BeginStartupWork();  // as the program's main() does before its display
  std::unique_ptr<TDisplay> d;
  if (display == "x")
    d = std::make_unique<TBenchQt>();
  else
    d = std::make_unique<TBenchHeadless>();
  SetDisplay(d.get());
  StartConverter();
  if (!Painted) {
    std::printf("error the main window was not painted\n");
    return 1;
  }
  const double startMs = double(PaintedNs - ProgramStartNs) / 1e6;
  if (mode == "start") {
    // In-process figure, then the absolute time of the paint for the parent's exec-based figure.
    std::printf("start %.3f %lld\n", startMs, static_cast<long long>(PaintedNs));
  } else if (mode == "memory") {
    const auto until = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < until) {
      Application->ProcessMessages();
      usleep(5000);
    }
    std::printf("memory %.1f\n", ResidentKb() / 1024.0);
  } else if (mode == "repaint") {
    FormMain->SetBounds(0, 0, 1920, 1080);
    Application->ProcessMessages();
    std::vector<double> ms;
    for (int i = 0; i < 100; ++i) {
      const auto t = Clock::now();
      RedrawWindow(FormMain->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      ms.push_back(MsSince(t));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("repaint %.3f\n", ms[50]);
  }
  std::fflush(stdout);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  // The services and windows are left to the process's end: the figures are taken.
  std::_Exit(0);
}

struct TFigure {
  double Value = -1;      // the child's own figure; -1 when it failed
  double FromExec = -1;   // start only: from the exec to the first paint
};

// Runs one child and reads its figure.
TFigure RunChild(const std::string& self, const std::string& mode, const std::string& display, const char* xdisplay) {
  TFigure result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  const int64_t execNs = MonotonicNs();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    if (display == "x") {
      setenv("DISPLAY", xdisplay, 1);
      setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    execl(self.c_str(), self.c_str(), "--child", mode.c_str(), display.c_str(), nullptr);
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const size_t sp = out.find(' ');
  if (out.rfind(mode, 0) != 0 || sp == std::string::npos) {
    std::fprintf(stderr, "app_bench: %s %s: %s\n", mode.c_str(), display.c_str(), out.c_str());
    return result;
  }
  char* end = nullptr;
  result.Value = std::strtod(out.c_str() + sp + 1, &end);
  if (mode == "start") {
    const long long paintedNs = std::strtoll(end, nullptr, 10);
    if (paintedNs > execNs) result.FromExec = double(paintedNs - execNs) / 1e6;
  }
  return result;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

std::string Range(std::vector<double> v) {
  if (v.empty()) return "";
  std::sort(v.begin(), v.end());
  char buf[64];
  std::snprintf(buf, sizeof buf, " (%.1f-%.1f)", v.front(), v.back());
  return buf;
}

void Report(const char* what, double value, const char* unit, double budget, const std::string& range = "") {
  if (budget > 0)
    std::printf("%-46s %9.2f %-3s budget %6.0f %-3s ratio %.3f%s\n", what, value, unit, budget, unit, value / budget,
                range.c_str());
  else
    std::printf("%-46s %9.2f %-3s %-30s%s\n", what, value, unit, "(no budget)", range.c_str());
}

std::string LoadAverage() {
  std::ifstream f("/proc/loadavg");
  std::string a, b, c;
  f >> a >> b >> c;
  return a + " " + b + " " + c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0) return Child(argv[2], argv[3]);
  int runs = 10;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  const std::string self = std::filesystem::canonical("/proc/self/exe");
  // The X display: the caller's, or a private Xvfb.
  std::string xdisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  pid_t xvfb = 0;
  if (xdisplay.empty()) {
    xdisplay = ":" + std::to_string(700 + getpid() % 200);
    xvfb = fork();
    if (xvfb == 0) {
      execlp("Xvfb", "Xvfb", xdisplay.c_str(), "-screen", "0", "1920x1200x24", "-nolisten", "tcp", nullptr);
      _exit(127);
    }
    const std::string socket = "/tmp/.X11-unix/X" + xdisplay.substr(1);
    for (int i = 0; i < 50 && !std::filesystem::exists(socket); ++i) usleep(100000);
  }
  std::printf("app_bench: %d whole-process starts per display, alternating headless and X (%s)\n", runs,
              xdisplay.c_str());
  std::printf("load average before: %s (%u cores)\n", LoadAverage().c_str(), std::thread::hardware_concurrency());
  std::fflush(stdout);
  std::vector<double> headless, x, headlessExec, xExec;
  auto keep = [](const TFigure& f, std::vector<double>& inProcess, std::vector<double>& fromExec) {
    if (f.Value >= 0) inProcess.push_back(f.Value);
    if (f.FromExec >= 0) fromExec.push_back(f.FromExec);
  };
  for (int i = 0; i < runs; ++i) {
    keep(RunChild(self, "start", "headless", xdisplay.c_str()), headless, headlessExec);
    keep(RunChild(self, "start", "x", xdisplay.c_str()), x, xExec);
  }
  Report("exec to first paint, headless (median)", Median(headlessExec), "ms", 262, Range(headlessExec));
  Report("exec to first paint, X (median)", Median(xExec), "ms", 262, Range(xExec));
  Report("main to first paint, headless (median)", Median(headless), "ms", 0, Range(headless));
  Report("main to first paint, X (median)", Median(x), "ms", 0, Range(x));
  Report("resident set 2 s after showing, X", RunChild(self, "memory", "x", xdisplay.c_str()).Value, "MB", 80);
  Report("resident set 2 s after showing, headless", RunChild(self, "memory", "headless", xdisplay.c_str()).Value,
         "MB", 0);
  Report("repaint at 1920 x 1080 (median of 100)", RunChild(self, "repaint", "headless", xdisplay.c_str()).Value,
         "ms", 8);
  std::printf("load average after: %s\n", LoadAverage().c_str());
  if (xvfb > 0) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
  return 0;
}
