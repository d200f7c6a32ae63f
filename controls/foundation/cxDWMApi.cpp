/*
 * Tells whether desktop composition is on; the answer stays false until InitializecxDWMApi has run
 * and again after FinalizecxDWMApi.
 */
#include "cxDWMApi.h"

#include "SysUtils.h"
#include "WinUser.h"

namespace {
bool CompositionAvailable = false;
}  // namespace

bool DwmCompositionActive() {
  if (!CompositionAvailable) return false;
  BOOL enabled = FALSE;
  return SUCCEEDED(DwmIsCompositionEnabled(&enabled)) && enabled;
}

void InitializecxDWMApi() { CompositionAvailable = Win32MajorVersion() >= 6; }

void FinalizecxDWMApi() { CompositionAvailable = false; }
