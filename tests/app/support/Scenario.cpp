/*
 * Keeps a queue of steps and works on the front one when a message loop is idle. Run calls the
 * body; loops opened within it reach the queue through ProcessEvents, and Run's own loop works off
 * what remains. Both use Advance to run an action or test a condition, and Idle to pass the time
 * between tests. Once a step is stuck no further step runs, and ProcessEvents closes windows on
 * each pass so that nested loops can end.
 */
#include "Scenario.h"

#include "Forms.h"
#include "StdCtl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

TScenario::TScenario(RECT screen, RECT workArea) : THeadlessDisplay(screen, workArea) {}

TScenario& TScenario::Do(const std::string& Name, TAction Action) {
  TStep s;
  s.Name = Name;
  s.Action = std::move(Action);
  FSteps.push_back(std::move(s));
  return *this;
}

TScenario& TScenario::WaitFor(const std::string& Name, TCheck Check, int DeadlineMs) {
  TStep s;
  s.Name = Name;
  s.Check = std::move(Check);
  s.DeadlineMs = DeadlineMs;
  FSteps.push_back(std::move(s));
  return *this;
}

void TScenario::UseDrivenClock(bool Driven) {
  // Idle chooses by this copy of the flag. The call after it needs its ::, since the member hides
  // the layer's function and would otherwise call itself without end.
  FDriven = Driven;
  ::UseDrivenClock(Driven);
}

bool TScenario::Advance() {
  if (FSteps.empty() || !FStuck.empty() || FInStep) return false;
  TStep& s = FSteps.front();
  const auto now = std::chrono::steady_clock::now();
  if (!s.Started) {
    s.Started = true;
    // The deadline counts from the first look at the step, not from when it was queued: a
    // DeadlineMs of 500 is due 500 ms from now, 0 takes the default.
    s.Due = now + std::chrono::milliseconds(s.DeadlineMs > 0 ? s.DeadlineMs : FDeadlineMs);
  }
  // A step may open a modal window itself; the steps after it run inside that window's loop.
  FInStep = true;
  bool done = false;
  try {
    if (s.Action) {
      // The step leaves the queue and FInStep is cleared before the action runs, so a modal loop
      // opened by the action can go on to the next step.
      TAction a = std::move(s.Action);
      FSteps.pop_front();
      FInStep = false;
      a();
      return true;
    }
    // FInStep is still set here, so a message loop entered by the check cannot start the same
    // check again.
    done = s.Check();
  } catch (const std::exception& e) {
    FInStep = false;
    ADD_FAILURE() << "step \"" << s.Name << "\" raised: " << e.what();
    FStuck = s.Name;
    FGiveUp = now + std::chrono::seconds(5);
    return true;
  }
  FInStep = false;
  if (done) {
    FSteps.pop_front();
    return true;
  }
  if (now >= s.Due) {
    ADD_FAILURE() << "step \"" << s.Name << "\" got stuck: its condition did not hold within "
                  << (s.DeadlineMs > 0 ? s.DeadlineMs : FDeadlineMs) << " ms";
    FStuck = s.Name;
    FGiveUp = now + std::chrono::seconds(5);
  }
  return false;
}

// Closes what is open so that the loops the test entered end: message boxes, modal forms, any
// other top-level window; the application stops its loop.
void TScenario::Unwind() {
  std::vector<HWND> tops;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (IsWindowVisible(h)) tops.push_back(h);
  for (HWND h : tops) {
    char cls[64] = {};
    GetClassName(h, cls, sizeof cls);
    if (std::strcmp(cls, "StdCtl.MessageBox") == 0) {
      if (HWND b = GetWindow(h, GW_CHILD))
        PostMessage(h, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(b)), BN_CLICKED), reinterpret_cast<LPARAM>(b));
      continue;
    }
    PostMessage(h, WM_CLOSE, 0, 0);
  }
  if (Screen)
    for (Integer i = 0; i < Screen->FormCount(); ++i) {
      TCustomForm* f = Screen->Forms(i);
      if (f->FormState().Contains(fsModal)) f->SetModalResult(mrCancel);
    }
  if (Application) Application->Terminate();
  // FGiveUp lies five seconds after the step got stuck. _Exit ends the whole process and may leave
  // streams unflushed, hence the fflush before it.
  if (std::chrono::steady_clock::now() > FGiveUp) {
    std::fprintf(stderr, "scenario: step \"%s\" got stuck and the windows did not close; giving up\n",
                 FStuck.c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
}

void TScenario::Idle(DWORD timeoutMs) {
  if (FDriven) {
    AdvanceClock(FClockStep);
    return;
  }
  // At most 2 ms, so a waiting condition is soon tested again: 500 or INFINITE gives 2, 1 stays 1,
  // and 0 does not sleep.
  DWORD ms = timeoutMs == INFINITE ? 2 : std::min<DWORD>(timeoutMs, 2);
  if (ms) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool TScenario::ProcessEvents(DWORD timeoutMs) {
  if (!FRunning) return false;
  if (!FStuck.empty()) {
    Unwind();
    Idle(timeoutMs);
    return true;
  }
  if (FSteps.empty() || FInStep) return false;
  if (!Advance()) Idle(timeoutMs);
  return true;
}

bool TScenario::Run(const TAction& Body) {
  FRunning = true;
  FStuck.clear();
  if (Body) {
    try {
      Body();
    } catch (...) {
      FRunning = false;
      throw;
    }
  }
  // Whatever the body left runs here, between the messages of this loop.
  MSG m;
  while (!FSteps.empty() && FStuck.empty()) {
    if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) break;
      TranslateMessage(&m);
      DispatchMessage(&m);
      continue;
    }
    if (!Advance()) Idle(INFINITE);
  }
  if (!FStuck.empty()) {
    // Let the windows close.
    for (int i = 0; i < 50 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  FRunning = false;
  const bool ok = FStuck.empty() && FSteps.empty();
  // Reached when WM_QUIT broke the loop with steps still queued.
  if (FStuck.empty() && !FSteps.empty())
    ADD_FAILURE() << "step \"" << FSteps.front().Name << "\" never ran: the loop ended before it";
  FSteps.clear();
  return ok;
}
