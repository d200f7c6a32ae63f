/*
 * Runs the converter on a Qt display under a window manager and drives it from outside with
 * xdotool. A timer on the window thread looks at the front step: once its condition holds, its
 * action runs, and a tool it starts must exit before the next step is looked at. The fixture
 * builds the program around a temporary folder and recording engines, then uses such steps to wait
 * until the main window has the keyboard. Teardown releases the display after the windows that
 * stand on it.
 */
#include "AppOnX.h"

#include "Startup.h"
#include "Units.h"

#include "FakeEngines.h"
#include "FormatsIni.h"
#include "Global.h"
#include "GlobalFun.h"

#include <QGuiApplication>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

extern char** environ;

namespace {
// The timer callback is handed no object, so Tick finds the running steps here; Run puts the outer
// value back, which lets runs nest.
TSteps* CurrentSteps = nullptr;
}

void TSteps::Add(const std::string& Name, TCheck Ready, TAction Act) {
  TStep step;
  step.Name = Name;
  step.Ready = std::move(Ready);
  step.Act = std::move(Act);
  FSteps.push_back(std::move(step));
}

void TSteps::Drive(std::vector<std::string> Words) {
  // The program name goes in before argv is built, because inserting moves the strings and would
  // leave argv with stale pointers.
  Words.insert(Words.begin(), "xdotool");
  std::vector<char*> argv;
  for (auto& w : Words) argv.push_back(w.data());
  argv.push_back(nullptr);
  if (posix_spawnp(&FTool, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) {
    FTool = 0;
    FFailed = "xdotool did not start";
  }
}

bool TSteps::Run() {
  TSteps* outer = CurrentSteps;
  CurrentSteps = this;
  UINT_PTR timer = SetTimer(nullptr, 0, 20, &TSteps::Tick);
  while (!FSteps.empty() && FStuck.empty() && FFailed.empty()) Application->HandleMessage();
  KillTimer(nullptr, timer);
  CurrentSteps = outer;
  return FSteps.empty() && FStuck.empty() && FFailed.empty();
}

void TSteps::Tick(HWND, UINT, UINT_PTR, DWORD) {
  // FInTick drops ticks that arrive from a loop opened inside a condition or action, so the next
  // step waits until that call has returned.
  if (CurrentSteps && !CurrentSteps->FInTick) CurrentSteps->Advance();
}

void TSteps::Advance() {
  FInTick = true;
  if (!FStuck.empty() || !FFailed.empty()) {
    // Closing these windows lets a modal loop entered from HandleMessage end, so that Run gets
    // back to its own condition. A window disabled by a modal one is left for a later tick.
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
      if (IsWindowVisible(h) && IsWindowEnabled(h) && FormMain && h != FormMain->Handle()) PostMessage(h, WM_CLOSE, 0, 0);
    FInTick = false;
    return;
  }
  if (FTool) {
    int status = 0;
    // Zero means the tool still runs. The next step's ten seconds start at the first look after it
    // has ended.
    if (waitpid(FTool, &status, WNOHANG) == 0) {
      FInTick = false;
      return;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) FFailed = "xdotool failed";
    FTool = 0;
  }
  if (!FSteps.empty() && FFailed.empty()) {
    TStep& s = FSteps.front();
    if (!s.Waiting) {
      s.Waiting = true;
      s.Due = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    }
    if (s.Ready()) {
      // Moved out first, since pop_front destroys what s refers to.
      TStep step = std::move(s);
      FSteps.pop_front();
      step.Act();
    } else if (std::chrono::steady_clock::now() > s.Due) {
      FStuck = "stuck at: " + s.Name;
    }
  }
  FInTick = false;
}

void AppOnX::SetUp() {
  if (!getenv("VC_QT_ON_X")) GTEST_SKIP() << "runs on an X server of its own (on_x.sh)";
  const std::string manager = getenv("VC_QT_ON_X");
  if (manager != "wm" && manager != "icewm") GTEST_SKIP() << "the converter is tried under a window manager";
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_FALSE(FTemp.Path().empty());
  ForceDirectories(FTemp / "home");
  setenv("HOME", (FTemp / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (FTemp / "config").c_str(), 1);
  SetConfigFileName(FTemp / "configure.ini");
  FDisplay = std::make_unique<TQtDisplay>();
  SetDisplay(FDisplay.get());
  InitializeAppUnits();
  InstallApplicationBoxes();
  Fake() = FakeEngines{};
  Fake().Install();
  SetApplicationTexts();
  SetAppFolder(FTemp.Path());
  // Answers true without starting anything; the old launcher is kept for TearDown.
  FOldLauncher = SetShellLauncher([](const std::string&, const std::vector<std::string>&) { return true; });
  Application->Initialize();
  FServices = new TInitGlobal();
  Application->CreateForm(FormMain);
  FormMain->SetBounds(20, 20, 900, 600);
  FormMain->Show();
  std::ofstream(FTemp / "a.avi") << "x";
  VideoList->AddFile(MediaInfo, FTemp / "a.avi");
  // The window manager has taken the window and handed it the keyboard.
  TSteps steps;
  steps.Add("the main window shown", [this] { return Native(FormMain->Handle()) && Native(FormMain->Handle())->isExposed(); },
            [&] { steps.Drive({"windowactivate", "--sync", std::to_string(Native(FormMain->Handle())->winId())}); });
  steps.Add("the main window with the keyboard", [this] { return HasKeyboard(FormMain->Handle()); }, [] {});
  ASSERT_TRUE(steps.Run()) << steps.Trouble();
}

void AppOnX::TearDown() {
  // GoogleTest calls TearDown after a skipped SetUp too, and then there is no display to take
  // down.
  if (!FDisplay) return;
  ReleaseCapture();
  delete FServices;
  FServices = nullptr;
  std::vector<HWND> tops;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) tops.push_back(h);
  FinalizeAppUnits();
  for (HWND h : tops)
    if (IsWindow(h)) DestroyWindow(h);
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  SetShellLauncher(FOldLauncher);
  SetAppFolder(String());
  SetDisplay(nullptr);
  FDisplay.reset();
  SetConfigFileName(String());
}

// focusWindow() is null while no window of the program has the focus, so a handle without a Qt
// window would match if it were not ruled out first.
bool AppOnX::HasKeyboard(HWND h) const { return h && Native(h) && QGuiApplication::focusWindow() == Native(h); }

size_t AppOnX::KeyTipsShown() const {
  size_t n = 0;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    char cls[64] = {};
    GetClassName(h, cls, sizeof cls);
    if (std::string(cls) != "TdxRibbonKeyTipWindow") continue;
    QWindow* w = Native(h);
    // Either flag counts, so a result of zero means that both the layer and Qt have hidden the
    // tips.
    if (IsWindowVisible(h) || (w && w->isVisible())) ++n;
  }
  return n;
}
