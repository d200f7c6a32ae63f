/*
 * Starts the panel, tab, edit, spin, button, track bar and check families in one fixed order,
 * RzCommon first.
 */
#include "ControlsStart.h"

#include "RzBmpBtn.h"
#include "RzCommon.h"
#include "RzEdit.h"
#include "RzPanel.h"
#include "RzRadChk.h"
#include "RzSpnEdt.h"
#include "RzTabs.h"
#include "RzTrkBar.h"

void StartPanelFamily() {
  InitializeRzCommon();
  InitializeRzPanel();
  InitializeRzTabs();
  InitializeRzEdit();
  InitializeRzSpnEdt();
  InitializeRzBmpBtn();
  InitializeRzTrkBar();
  InitializeRzRadChk();
}
