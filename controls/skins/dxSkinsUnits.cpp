/*
 * Starts the skin units in a fixed order and ends them in the exact reverse of it.
 */
#include "dxSkinsUnits.h"

#include "dxSkinsCore.h"
#include "dxSkinsDefaultPainters.h"
#include "dxSkinsForm.h"

void InitializeSkinUnits() {
  dxSkinsCoreLoad();
  InitializedxSkinsDefaultPainters();
  InitializedxSkinsForm();
}

void FinalizeSkinUnits() {
  FinalizedxSkinsForm();
  FinalizedxSkinsDefaultPainters();
  dxSkinsCoreUnload();
}
