#include "Startup.h"

#include "Main.h"
#include "ProgramIcon.h"
#include "Signals.h"
#include "StartupForms.h"
#include "Units.h"

#include "Global.h"
#include "WindowFrameSink.h"

#include "DateUtils.h"
#include "Forms.h"
#include "LayoutsAhead.h"
#include "dxSkinsDefaultPainters.h"

#include <malloc.h>

#include <memory>

namespace {

std::function<void()>& BeforeRunHook() {
  static std::function<void()> hook;
  return hook;
}

// The services of a start-up that failed: kept, never freed, so that nothing is saved.
TInitGlobal* AbandonedServices = nullptr;

void ShowStartupFailure(const String& Text) {
  if (Application)
    Application->MessageBox(Text, Application->Title(), 0);
}

}  // namespace

void SetBeforeRunHook(std::function<void()> Hook) { BeforeRunHook() = std::move(Hook); }

void BeginStartupWork() {
  BeginReadingBuiltInSkins();
  // The layouts of the windows CreateApplicationWindows makes, in the order it reads them.
  BeginParsingLayouts({"TFormMain", "TFrameFileList", "TFormOSetting", "TFrameOFormat", "TFormAbout", "TFormVideoEdit",
                       "TframSeekBar", "TFormProgress", "TFormLog"});
}

void SetApplicationTexts() {
  ProductFamily = "Zenvora";
  UpdateUrl = "http://update.orvane.example/srv/update.php";
  ProductTitle = "Orvane Video Converter TRIUM";
  FormatFilter = String();
}

namespace {

// Start-up frees much of what it made (layout texts and parsed layouts, the skins' reading scratch,
// surfaces and bitmaps of passing sizes) into holes the allocator keeps resident, in the arenas of
// the threads that made them too; once the windows have shown, the free pages go back to the system.
void TrimAfterStart(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  malloc_trim(0);
}

}  // namespace

void CreateApplicationWindows() {
  InstallApplicationBoxes();
  InstallWindowFrameSinks();
  InstallProgramIcon();
  Application->CreateForm(FormMain);
  CreateAboutForm();
  CreateVideoEditForm();
  CreateProgressForm();
  CreateLogForm();
  SetTimer(nullptr, 0, 1000, &TrimAfterStart);
}

int RunConverter() {
  SetApplicationTexts();
  InitializeAppUnits();
  UpdateFormatSettings();
  const int result = RunApplication();
  FinalizeAppUnits();
  return result;
}

int RunApplication() {
  // From here on a log-out or Ctrl+C ends the loops below as a close of the main window does.
  TTerminationSignals signals;
  int result = 0;
  TInitGlobal* services = nullptr;
  try {
    Application->Initialize();
    services = new TInitGlobal();
    Application->SetOnException(
        [services](TObject* Sender, Exception& E) { services->HandleException(Sender, &E); });
    CreateApplicationWindows();
    if (BeforeRunHook()) BeforeRunHook()();
    Application->Run();
    services->SetUnattended(signals.Received());
    // Nothing may reach the services' handler once they are gone.
    Application->SetOnException(TExceptionEvent());
    delete services;
    services = nullptr;
  } catch (Exception& e) {
    ShowStartupFailure(e.Message());
    AbandonedServices = services;
    result = 1;
  } catch (...) {
    ShowStartupFailure("Failed to initialize(Unknown)");
    AbandonedServices = services;
    result = 1;
  }
  RemoveLogView();
  return result;
}
