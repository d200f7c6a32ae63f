/*
 * Starts and stops the bar and ribbon units. Bars start before the ribbon and status bar, and stop
 * after them.
 */
#include "UnitsFamilies.h"

#include "dxBar.h"
#include "dxBarControls.h"
#include "dxBarExtItems.h"
#include "dxBarHints.h"
#include "dxBarItemControl.h"
#include "dxBarPainters.h"
#include "dxRibbon.h"
#include "dxRibbonSkins.h"
#include "dxStatusBar.h"

void InitializeBarUnits() {
  InitializeDxBar();
  InitializeDxBarControls();
  InitializeDxBarItems();
  InitializeDxBarExtItems();
  InitializeDxBarHints();
  InitializeRibbonSchemes();
  InitializedxRibbon();
  InitializedxStatusBar();
  // The class is looked up by name first, so a repeated start does not register it twice.
  if (!GetClass("TdxBarLargeButton")) RegisterClass(TdxBarLargeButton::StaticClass());
}

void FinalizeBarUnits() {
  FinalizedxStatusBar();
  FinalizedxRibbon();
  FinalizeSkinnedPainterBrushes();
  FinalizeBarPainters();
  FinalizeDxBarControls();
  FinalizeDxBar();
}
