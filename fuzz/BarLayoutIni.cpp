// The bar layout file read as the program reads it when its main window opens: the bar manager
// of a main window with three bars reads the file, then stores its layout again as it does when
// the window closes, and reads that back. Reading errors are raised on purpose and ignored.
#include "FuzzTarget.h"
#include "ScratchFile.h"

#include "ControlsStart.h"
#include "Forms.h"
#include "dxBar.h"

#include <cstdio>

namespace {
TScratchFile* gFile = nullptr;
TScratchFile* gStored = nullptr;

void PumpMessages() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
}
}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  StartControlFamilies();
  static TScratchFile file(".ini"), stored(".stored.ini");
  gFile = &file;
  gStored = &stored;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gFile->Write(data, size);
  std::remove(gStored->Path().c_str());
  TForm* form = NewBarForm();
  TdxBarManager* manager = BarManagerOf(form);
  try {
    manager->LoadFromIniFile(gFile->Path());
    manager->SaveToIniFile(gStored->Path());
    manager->LoadFromIniFile(gStored->Path());
  } catch (const Exception& e) {
    Refused(e);
  }
  delete form;
  PumpMessages();
  return 0;
}
