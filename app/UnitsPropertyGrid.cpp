/*
 * Starts the property inspector's units in a fixed order: shared code and themes first, the
 * inspector itself last.
 */
#include "UnitsFamilies.h"

#include "NxEdit.h"
#include "NxInspector.h"
#include "NxPropertyItemClasses.h"
#include "NxPropertyItems.h"
#include "NxSharedCommon.h"
#include "NxThemesSupport.h"

void InitializeInspectorUnits() {
  InitializeNxSharedCommon();
  InitializeNxThemesSupport();
  InitializeNxEdit();
  InitializeNxPropertyItems();
  InitializeNxPropertyItemClasses();
  InitializeNxInspector();
}
