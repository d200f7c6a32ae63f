// What the desktop samples that tests/screenshot.sh runs share: the Qt display with the class
// library started, the "--seconds N" argument, the "pixel X Y R,G,B" lines naming the screen pixels
// a screenshot must show, and the loop.
#pragma once

#include "Controls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "QtDisplay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The Qt display with forms and timers started, for the sample's whole run; the sample's own
// units are started after it and finished before it goes.
class TSampleDesktop {
public:
  TSampleDesktop() {
    SetDisplay(&FDisplay);
    InitializeForms();
    InitializeExtCtrls();
    // The pointer waits in the screen's far corner: a list or menu opening under it would take it
    // for the user's and light the item there, or not, as the machine's load orders the events.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  }
  ~TSampleDesktop() {
    FinalizeForms();
    SetDisplay(nullptr);
  }
  TSampleDesktop(const TSampleDesktop&) = delete;
  TSampleDesktop& operator=(const TSampleDesktop&) = delete;

private:
  TQtDisplay FDisplay;
};

// N of "--seconds N", or 0 (run until closed).
inline int SampleSeconds(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--seconds") == 0) return std::atoi(argv[i + 1]);
  return 0;
}

// The screen point of the control's client point (X, Y) and the colour it must show.
inline void PrintPixel(TControl* c, int x, int y, COLORREF rgb) {
  TPoint p = c->ClientToScreen(TPoint{x, y});
  std::printf("pixel %d %d %d,%d,%d\n", static_cast<int>(p.x), static_cast<int>(p.y), GetRValue(rgb), GetGValue(rgb),
              GetBValue(rgb));
}

// Hands the printed points on to the screenshot script, then runs the application's loop; it
// ends after `seconds` seconds when that is above 0.
inline void RunSample(int seconds) {
  std::fflush(stdout);
  TTimer quit(nullptr);
  quit.SetEnabled(false);
  if (seconds > 0) {
    quit.SetInterval(static_cast<Cardinal>(seconds) * 1000);
    quit.SetOnTimer([](TObject*) { Application->Terminate(); });
    quit.SetEnabled(true);
  }
  Application->Run();
}
