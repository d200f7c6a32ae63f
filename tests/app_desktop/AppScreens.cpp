// The converter on the desktop in the states its screenshots show:
//   app_screens main CLIP       the main window with CLIP added and its preview playing
//   app_screens settings CLIP   the same, with the settings dialog open and its frame size list down
// The settings go to a temporary file; the program runs until it is stopped.
#include "Main.h"
#include "OSetting.h"
#include "Startup.h"

#include "FormatsIni.h"
#include "Global.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "NxInspector.h"
#include "NxPropertyItemClasses.h"
#include "QtDisplay.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: app_screens main|settings CLIP\n");
    return 2;
  }
  const std::string mode = argv[1], clip = argv[2];
  char dir[] = "/tmp/app_screens-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  SetConfigFileName(std::string(dir) + "/configure.ini");
  TQtDisplay display;
  SetDisplay(&display);
  // The start-up block runs as the program runs it; a timer does the user's part once the main
  // window is up.
  TTimer* act = nullptr;
  TTimer* drop = nullptr;
  SetBeforeRunHook([&] {
    act = new TTimer(FormMain);
    act->SetInterval(300);
    act->SetOnTimer([&](TObject*) {
      act->SetEnabled(false);
      VideoList->SetOutDir(dir);
      VideoList->AddFile(MediaInfo, clip);
      FormMain->FrameFileListFileListDblClick(nullptr);
      if (mode != "settings") return;
      drop = new TTimer(FormMain);
      drop->SetInterval(800);
      drop->SetOnTimer([&](TObject*) {
        drop->SetEnabled(false);
        TFrameOFormat* f = FormOSetting->OFormat;
        f->OFormat->ShowEditor(f->Size);
        InjectKey(VK_MENU, true);
        InjectKey(VK_DOWN, true);
        InjectKey(VK_DOWN, false);
        InjectKey(VK_MENU, false);
      });
      drop->SetEnabled(true);
      FormMain->ShowAdvance(nullptr);
    });
    act->SetEnabled(true);
  });
  const int result = RunConverter();
  SetDisplay(nullptr);
  return result;
}
