/*
 * Keeps the start and stop routines of the foundation's units in one table and runs them. Start-up
 * walks the table from the top and shutdown walks the same table from the bottom, so a row's
 * position decides both when its unit starts and when it stops. Neither walk records what has
 * already run: a second call runs the whole table again.
 */
#include "cxFoundationUnits.h"

#include "cxAccessibility.h"
#include "cxClasses.h"
#include "cxControls.h"
#include "cxDWMApi.h"
#include "cxFormats.h"
#include "cxGeometry.h"
#include "cxGraphics.h"
#include "cxLookAndFeelPainters.h"
#include "cxLookAndFeels.h"
#include "cxStyles.h"
#include "dxGDIPlusAPI.h"
#include "dxGDIPlusClasses.h"
#include "dxOffice11.h"
#include "dxThemeManager.h"
#include "dxUxTheme.h"


// The table is built on the first call, and later calls return the same object, so both walks see
// identical rows.
const std::vector<TFoundationUnit>& FoundationUnits() {
  static const std::vector<TFoundationUnit> units = {
      {"cxClasses", &InitializecxClasses, &FinalizecxClasses},
      {"dxUxTheme", &InitializedxUxTheme, &FinalizedxUxTheme},
      {"dxThemeManager", &InitializedxThemeManager, &FinalizedxThemeManager},
      {"dxOffice11", &InitializedxOffice11, &FinalizedxOffice11},
      {"cxGeometry", &InitializecxGeometry, &FinalizecxGeometry},
      {"cxLookAndFeelPainters", &InitializecxLookAndFeelPainters, &FinalizecxLookAndFeelPainters},
      {"cxLookAndFeels", &InitializecxLookAndFeels, &FinalizecxLookAndFeels},
      {"cxControls", &InitializecxControls, &FinalizecxControls},
      {"cxGraphics", &InitializecxGraphics, &FinalizecxGraphics},
      {"dxGDIPlusAPI", &InitializedxGDIPlusAPI, &FinalizedxGDIPlusAPI},
      {"dxGDIPlusClasses", &InitializedxGDIPlusClasses, &FinalizedxGDIPlusClasses},
      {"cxDWMApi", &InitializecxDWMApi, &FinalizecxDWMApi},
      {"cxStyles", &InitializecxStyles, &FinalizecxStyles},
      {"cxFormats", &InitializecxFormats, &FinalizecxFormats},
      {"cxAccessibility", &InitializecxAccessibility, &FinalizecxAccessibility},
  };
  return units;
}

void InitializeFoundationUnits() {
  // Initialize is called without a null test, so a row must supply one; only Finalize may be null.
  for (const TFoundationUnit& u : FoundationUnits()) u.Initialize();
}

void FinalizeFoundationUnits() {
  // Reverse iterators rather than a reversed view: clang 14 cannot build the view over
  // libstdc++ 12's ranges.
  const std::vector<TFoundationUnit>& units = FoundationUnits();
  // With these rows cxAccessibility stops first and cxClasses last.
  for (auto u = units.rbegin(); u != units.rend(); ++u)
    if (u->Finalize) u->Finalize();
}
