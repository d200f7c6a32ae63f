// Start-up of each control family, one source file per family.
#pragma once

// Foundation, skins (the 21 skins and the skinned forms), editors, further editors, shell.
void InitializeEditorUnits();
void FinalizeEditorUnits();
// Bars, bar items and the ribbon with its colour schemes.
void InitializeBarUnits();
void FinalizeBarUnits();
// Panels, buttons, track bars, edits and tabs.
void InitializePanelUnits();
// The property inspector.
void InitializeInspectorUnits();
