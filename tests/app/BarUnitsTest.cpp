// The bar units at start-up and shutdown: the ribbon's colour schemes come with the bars' start and
// go with the bars' shutdown, while the units under them still run, and come back with the next
// start.
#include "AppTest.h"

#include "UnitsFamilies.h"
#include "dxBarSkin.h"
#include "dxGDIPlusAPI.h"
#include "dxRibbonSkins.h"

namespace {

class BarUnitsTest : public TAppTest {};

int RibbonSchemeCount() {
  int Result = 0;
  TdxBarSkinManager* Manager = BarSkinManager();
  for (Integer I = 0; I < Manager->Count(); ++I)
    if (dynamic_cast<TdxCustomRibbonSkin*>(Manager->Skins(I))) ++Result;
  return Result;
}

TEST_F(BarUnitsTest, ShutdownTakesTheRibbonSchemesAwayAndTheNextStartBringsThemBack) {
  ASSERT_TRUE(GdiPlusLoaded());
  ASSERT_EQ(RibbonSchemeCount(), 3);
  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round);
    FinalizeBarUnits();
    EXPECT_EQ(RibbonSchemeCount(), 0);
    // The loader no longer holds the schemes' shutdown: taking it back runs nothing.
    RegisterRibbonSchemes();
    SharedUnitsLoader()->UnregisterUnit(&UnregisterRibbonSchemes);
    EXPECT_EQ(RibbonSchemeCount(), 3);
    UnregisterRibbonSchemes();
    InitializeBarUnits();
    EXPECT_EQ(RibbonSchemeCount(), 3);
  }
}

}  // namespace
