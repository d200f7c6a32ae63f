#include "dxUxTheme.h"

#include "SysUtils.h"

namespace {
bool XPOrLater = false;
bool UxThemeLoaded = false;
}  // namespace

bool IsUxThemeLoaded() { return UxThemeLoaded; }

bool RunningOnXPOrLater() { return XPOrLater; }

void InitializedxUxTheme() {
  OSVERSIONINFO info{};
  info.dwOSVersionInfoSize = sizeof(info);
  XPOrLater = GetVersionEx(&info) &&
              (info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion > 0));
  // The platform's common controls need no registration call.
  // The layer holds the library: it is there from XP on.
  UxThemeLoaded = XPOrLater;
}

void FinalizedxUxTheme() { UxThemeLoaded = false; }
