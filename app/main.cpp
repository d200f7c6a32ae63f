// The converter on the desktop.
#include "Startup.h"

#include "QtDisplay.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>

int main() {
  // The user's own locale for what the user reads; what machines read is written without it.
  std::setlocale(LC_ALL, "");
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if ((!x11 || !*x11) && (!wayland || !*wayland) && (!platform || !*platform)) {
    std::fprintf(stderr,
                 "videoconverter: there is no display to show the converter on (neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set).\nStart it from a desktop session, or under a virtual one such as "
                 "`xvfb-run scripts/run`.\n");
    return 2;
  }
  // The skins are read while the display connects.
  BeginStartupWork();
  TQtDisplay display;
  SetDisplay(&display);
  const int result = RunConverter();
  SetDisplay(nullptr);
  return result;
}
