// The text form layout reader with the classes the program registers: a layout read into a new
// form, as a form of the program reads its layout when it is made (windows on the headless
// display), then the form freed. Layout and reading errors are raised on purpose and ignored.
// Built twice: with the class library's classes, and (VC_FUZZ_CONTROL_FAMILIES) with the control
// families' classes too (bar manager and bars, property inspector and its items, panels, tabs,
// spin and track controls).
#include "FuzzTarget.h"

#include "ComCtrls.h"
#include "Dialogs.h"
#include "Mask.h"
#include "StdCtrls.h"
#include "Streaming.h"
#include "FoundationStart.h"
#ifdef VC_FUZZ_CONTROL_FAMILIES
#include "ControlsStart.h"
#endif

int LLVMFuzzerInitialize(int*, char***) {
#ifdef VC_FUZZ_CONTROL_FAMILIES
  StartControlFamilies();
#else
  StartClassLibrary();
#endif
  RegisterClasses({TEdit::StaticClass(), TMemo::StaticClass(), TButton::StaticClass(), TCheckBox::StaticClass(),
                   TRadioButton::StaticClass(), TGroupBox::StaticClass(), TListBox::StaticClass(),
                   TScrollBar::StaticClass(), TComboBox::StaticClass(), TMaskEdit::StaticClass(),
                   TOpenDialog::StaticClass(), TSaveDialog::StaticClass(), TListView::StaticClass()});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  String text(reinterpret_cast<const char*>(data), size);
  TForm* form = new TForm(nullptr);
  try {
    ReadComponentFromText(text, form);
  } catch (const Exception& e) {
    Refused(e);
  }
  delete form;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  return 0;
}
