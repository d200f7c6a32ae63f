/*
 * Starts and stops GDI+ on demand and runs the start-up and shutdown procedures of the units that
 * use it. GLoaded ties the two together: GdiPlusLoaded starts the module while it is false, and
 * UnloadGdiPlus does nothing unless it is true. InitializedxGDIPlusAPI must be called before other
 * units register, because the loader finalizes in reverse order and GDI+ has to stop last.
 */
#include "dxGDIPlusAPI.h"

#include <algorithm>

TdxGdiplusStartupProc GdiplusStartupEntry = &GdiplusStartup;

namespace {

bool GLoaded = false;
ULONG_PTR GToken = 0;
ULONG_PTR GHookToken = 0;
GdiplusStartupOutput GStartupOutput{};

bool GUnitsInitialized = false;
TdxUnitsLoader* GUnitsLoader = nullptr;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Binding

void LoadGdiPlus() {
  if (GLoaded) return;
  // No background thread: the notification hook takes its place.
  GdiplusStartupInput input{1, nullptr, TRUE, FALSE};
  GStartupOutput = {};
  // The tests run left to right, so the hook is called only after a successful start that supplied
  // one.
  GLoaded = GdiplusStartupEntry && GdiplusStartupEntry(&GToken, &input, &GStartupOutput) == Ok &&
            GStartupOutput.NotificationHook && GStartupOutput.NotificationHook(&GHookToken) == Ok;
  if (!GLoaded) GStartupOutput = {};
}

bool GdiPlusLoaded() {
  if (!GLoaded) LoadGdiPlus();
  return GLoaded;
}

void UnloadGdiPlus() {
  if (!GLoaded) return;
  if (GStartupOutput.NotificationUnhook) GStartupOutput.NotificationUnhook(GHookToken);
  GdiplusShutdown(GToken);
  GStartupOutput = {};
  GLoaded = false;
}

void AssertGdipOk(bool Condition) {
  if (!Condition) throw EAssertionFailed("Invalid operation in GDI+ (dxGDIPlusAPI, line 1001)");
}

void CheckGdipStatus(GpStatus Status) { AssertGdipOk(Status == Ok); }

// ---------------------------------------------------------------------------------------------
// Units loader

TdxUnitsLoader::~TdxUnitsLoader() {
  try {
    FinalizeUnits();
  } catch (...) {
  }
}

void TdxUnitsLoader::RegisterUnit(TdxUnitProc Init, TdxUnitProc Finalize) {
  // Set for every registration, so that a unit registered without a start-up procedure is still
  // finalized.
  GUnitsInitialized = true;
  if (Finalize) FFinalizeList.push_back(Finalize);
  if (Init) Init();
}

void TdxUnitsLoader::UnregisterUnit(TdxUnitProc Finalize) {
  auto it = std::find(FFinalizeList.rbegin(), FFinalizeList.rend(), Finalize);
  if (it == FFinalizeList.rend()) return;
  // A reverse iterator's base lies one element further on, hence the next: with A, B, A queued, A
  // is found at index 2 and exactly index 2 is erased. Erasing before the call keeps FinalizeUnits
  // from running it again.
  FFinalizeList.erase(std::next(it).base());
  Finalize();
}

void TdxUnitsLoader::FinalizeUnits() {
  if (!GUnitsInitialized) return;
  // Taken out first: a procedure that unregisters itself while it runs finds nothing to run.
  std::vector<TdxUnitProc> list;
  list.swap(FFinalizeList);
  GUnitsInitialized = false;
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
}

TdxUnitsLoader* SharedUnitsLoader() {
  if (!GUnitsLoader) GUnitsLoader = new TdxUnitsLoader;
  return GUnitsLoader;
}

// ---------------------------------------------------------------------------------------------
// Unit start-up

namespace {
// Registering starts nothing: the flag is only cleared, and GDI+ waits for the first
// GdiPlusLoaded.
void ClearLoadedFlag() { GLoaded = false; }
}  // namespace

void InitializedxGDIPlusAPI() { SharedUnitsLoader()->RegisterUnit(&ClearLoadedFlag, &UnloadGdiPlus); }

void FinalizedxGDIPlusAPI() { FreeAndNil(GUnitsLoader); }
