// The visual-styles binding: whether the theme library counts as loaded (Windows XP and later) and
// the system version test behind it. The themed calls themselves are the window layer's functions
// of the same names (OpenThemeData, DrawThemeBackground, DrawThemeParentBackground, ...); callers
// check IsUxThemeLoaded, or the theme manager's availability, before making them.
#pragma once

#include "WinUser.h"

bool IsUxThemeLoaded();
// Measured once when the unit starts: 5.1 or later.
bool RunningOnXPOrLater();

void InitializedxUxTheme();
void FinalizedxUxTheme();
