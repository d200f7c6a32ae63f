// Start-up and shutdown of every unit the converter's windows stand on, in one order for the
// program and its window tests.
#pragma once

// The class library, the control families with the 21 skins and the ribbon schemes, and the
// classes the window layouts name. Units start in this order and stop in the reverse one.
void InitializeAppUnits();
void FinalizeAppUnits();

// The core's information and error boxes become the application's modal box, owned by the
// active form.
void InstallApplicationBoxes();
