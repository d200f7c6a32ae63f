// The control families started as the program starts them (after the class library and the
// foundation), so layouts that name their classes read as the program reads them. The families'
// headers do not go together in one unit: each is started from a unit of its own.
#pragma once

class TForm;
class TdxBarManager;

void StartControlFamilies();
void StartInspectorFamily();
void StartPanelFamily();

// The converter's main window as far as its bar layout goes: a bar manager with three bars of
// buttons, named as the layout store names them ("FormMain.dxBarManager.").
TForm* NewBarForm();
TdxBarManager* BarManagerOf(TForm* form);
