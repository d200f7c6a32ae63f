#include "dxSkinsUnits.h"

#include "dxSkinsCore.h"
#include "dxSkinsDefaultPainters.h"

void InitializeSkinUnits() {
  dxSkinsCoreLoad();
  InitializedxSkinsDefaultPainters();
}

void FinalizeSkinUnits() {
  FinalizedxSkinsDefaultPainters();
  dxSkinsCoreUnload();
}
