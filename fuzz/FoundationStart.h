// The class library and the control foundation started as the program starts them, on the
// headless display, for targets whose readers need windows, pictures or the class registry.
#pragma once

#include "ActnList.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "HeadlessDisplay.h"
#include "ImgList.h"
#include "Menus.h"
#include "cxFoundationUnits.h"

#include <cstdlib>

inline void StartClassLibrary() {
  static THeadlessDisplay display;
  SetDisplay(&display);
  UseDrivenClock(true);
  InitializeForms();
  InitializeMenus();
  InitializeActnList();
  InitializeImgList();
  InitializeExtCtrls();
  InitializeFoundationUnits();
  // Stopped at exit in the reverse order, as the program ends, so what the units hold is freed
  // while the window manager still exists (and is not taken for a leak).
  std::atexit([] {
    FinalizeFoundationUnits();
    FinalizeForms();
    SetDisplay(nullptr);
  });
}
