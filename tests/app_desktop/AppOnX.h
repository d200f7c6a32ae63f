// The converter on an X server of its own under a window manager (on_x.sh ... wm): the keys and
// the wheel come from xdotool as a user's would, through the server, the window manager and the
// Qt back end. The tests skip elsewhere.
#pragma once

#include "Main.h"

#include "QtDisplay.h"
#include "ShellAPI.h"
#include "TempDir.h"

#include <QWindow>

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TInitGlobal;

// Steps run from a timer of the window layer, so they go on inside the modal loops the program
// enters: each waits until the xdotool run of the step before has ended and its own condition
// holds, then acts (often by starting xdotool). A step still waiting after ten seconds is stuck:
// the windows over the main window are closed then, so the loops they hold end.
class TSteps {
public:
  using TCheck = std::function<bool()>;
  using TAction = std::function<void()>;
  void Add(const std::string& Name, TCheck Ready, TAction Act);
  // Starts xdotool with these words; the next step waits for it to end.
  void Drive(std::vector<std::string> Words);
  // Runs the steps while the program reads its messages; false when one got stuck (its name in
  // Stuck()) or xdotool failed.
  bool Run();
  std::string Trouble() const { return FStuck + FFailed; }

private:
  struct TStep {
    std::string Name;
    TCheck Ready;
    TAction Act;
    bool Waiting = false;
    std::chrono::steady_clock::time_point Due;
  };
  static void Tick(HWND, UINT, UINT_PTR, DWORD);
  void Advance();
  std::deque<TStep> FSteps;
  pid_t FTool = 0;
  bool FInTick = false;
  std::string FStuck, FFailed;
};

class AppOnX : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  QWindow* Native(HWND h) const { return static_cast<QWindow*>(FDisplay->NativeWindow(h)); }
  // The native window of h has the server's keyboard.
  bool HasKeyboard(HWND h) const;
  // The key tips shown, on the layer or on the server.
  size_t KeyTipsShown() const;
  // xdotool words that move the pointer onto a screen point.
  static std::vector<std::string> MoveTo(int X, int Y) {
    return {"mousemove", "--sync", std::to_string(X), std::to_string(Y)};
  }

  TempDir FTemp;
  std::unique_ptr<TQtDisplay> FDisplay;
  TInitGlobal* FServices = nullptr;
  TShellLauncher FOldLauncher;
};
