/*
 * Starts the panel, button, track bar, edit and tab units, the common one first, then registers by
 * name two classes, skipping those already known.
 */
#include "UnitsFamilies.h"

#include "RzBmpBtn.h"
#include "RzCommon.h"
#include "RzEdit.h"
#include "RzPanel.h"
#include "RzRadChk.h"
#include "RzSpnEdt.h"
#include "RzTabs.h"
#include "RzTrkBar.h"

void InitializePanelUnits() {
  InitializeRzCommon();
  InitializeRzPanel();
  InitializeRzBmpBtn();
  InitializeRzTrkBar();
  InitializeRzEdit();
  InitializeRzSpnEdt();
  InitializeRzRadChk();
  InitializeRzTabs();
  for (TClass c : {TRzBmpButton::StaticClass(), TRzTrackBar::StaticClass()})
    if (!GetClass(c->ClassName)) RegisterClass(c);
}
