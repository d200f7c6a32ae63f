// The image module's binding: started on first demand and stopped at shutdown, its status codes
// checked, and the loader through which the units that draw with it start and stop in order.
//
// The module's entry points are the layer's own functions (GdiPlus.h); only the start-up entry is
// held in a variable, so that a failing start can be arranged.
#pragma once

#include "GdiPlus.h"
#include "SysUtils.h"

#include <vector>

// ---------------------------------------------------------------------------------------------
// Binding

using TdxGdiplusStartupProc = GpStatus (*)(ULONG_PTR* token, const GdiplusStartupInput* input,
                                           GdiplusStartupOutput* output);
// The start-up entry LoadGdiPlus calls; GdiplusStartup unless replaced.
extern TdxGdiplusStartupProc GdiplusStartupEntry;

// Starts the module unless it runs; a failed start leaves it not loaded (tried again next time).
void LoadGdiPlus();
// Starts the module when it is not loaded; whether it is loaded.
bool GdiPlusLoaded();
// Unhooks and shuts the module down when it is loaded.
void UnloadGdiPlus();

// A status other than Ok raises EAssertionFailed "Invalid operation in GDI+".
void CheckGdipStatus(GpStatus Status);
// False raises the same assertion failure (for platform calls around the module).
void AssertGdipOk(bool Condition);

// Base of objects made for the module (allocated like any other object here).
class TdxGPBase : public TObject {};

// ---------------------------------------------------------------------------------------------
// Units loader

using TdxUnitProc = void (*)();

// Start-up and shutdown procedures of the units that need the module: a start-up procedure runs
// when it is registered, the shutdown procedures run in reverse order of registration.
class TdxUnitsLoader : public TObject {
public:
  TdxUnitsLoader() = default;
  ~TdxUnitsLoader() override;
  // Runs Init (when given) at once; queues Finalize (when given).
  void RegisterUnit(TdxUnitProc Init, TdxUnitProc Finalize);
  // Takes Finalize out of the queue and runs it; nothing when it was not queued.
  void UnregisterUnit(TdxUnitProc Finalize);
  // Runs what is queued, last registered first, once.
  void FinalizeUnits();

private:
  std::vector<TdxUnitProc> FFinalizeList;
};

// The one loader, made on first use; freed by the binding's shutdown.
TdxUnitsLoader* SharedUnitsLoader();

// Unit start-up: registers the binding with the loader (loaded on first demand, unloaded last).
void InitializedxGDIPlusAPI();
// Frees the loader, which runs what is left, ending with UnloadGdiPlus.
void FinalizedxGDIPlusAPI();
