#include "Units.h"

#include "UnitsFamilies.h"

#include "FileList.h"
#include "Main.h"
#include "OSetting.h"

#include "ActnList.h"
#include "Controls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Graphics.h"
#include "ImgList.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "GlobalFun.h"

#include <vector>

// The control families declare names of their own that clash with one another (each stood in a
// unit of its own), so each family starts from a source file of its own (UnitsFamilies.h).
namespace {

struct TAppUnit {
  void (*Initialize)();
  void (*Finalize)();
};

void RegisterPlatformLayoutClasses() {
  for (TClass c : {TLabel::StaticClass(), TButton::StaticClass()})
    if (!GetClass(c->ClassName)) RegisterClass(c);
}

// The program's own forms and frames, which layouts name.
void RegisterWindowClasses() {
  for (TClass c : {TFormMain::StaticClass(), TFrameFileList::StaticClass(), TFormOSetting::StaticClass(),
                   TFrameOFormat::StaticClass()})
    if (!GetClass(c->ClassName)) RegisterClass(c);
}

const std::vector<TAppUnit>& AppUnits() {
  static const std::vector<TAppUnit> units = {
      // The class library.
      {&InitializeControls, &FinalizeControls},
      {&InitializeGraphics, nullptr},
      {&InitializeForms, &FinalizeForms},
      {&InitializeMenus, nullptr},
      {&InitializeActnList, nullptr},
      {&InitializeImgList, nullptr},
      {&InitializeExtCtrls, nullptr},
      {&RegisterPlatformLayoutClasses, nullptr},
      // The control families, the 21 skins and the ribbon schemes.
      {&InitializeEditorUnits, &FinalizeEditorUnits},
      {&InitializeBarUnits, &FinalizeBarUnits},
      {&InitializePanelUnits, nullptr},
      {&InitializeInspectorUnits, nullptr},
      {&RegisterWindowClasses, nullptr},
  };
  return units;
}

}  // namespace

void InitializeAppUnits() {
  for (const TAppUnit& u : AppUnits()) u.Initialize();
}

void FinalizeAppUnits() {
  const std::vector<TAppUnit>& units = AppUnits();
  for (auto u = units.rbegin(); u != units.rend(); ++u)
    if (u->Finalize) u->Finalize();
}

void InstallApplicationBoxes() {
  SetMessageBoxHook([](const String& text, const String& caption, Cardinal flags) -> Integer {
    return Application ? Application->MessageBox(text, caption, flags) : 0;
  });
}
