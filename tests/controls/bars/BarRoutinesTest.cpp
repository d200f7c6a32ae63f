// The bar library's shared routines.
#include "Menus.h"
#include "dxBar.h"
#include "BarsTestUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(BarRoutinesTest, AcceleratorPositions) {
  struct Case {
    const char* Caption;
    Integer Kept;
    Integer Removed;
    const char* Shortened;
  } cases[] = {
      {"Conve&rt", 7, 6, "Convert"},
      {"Save && Exit", 0, 0, "Save & Exit"},
      {"&One &Two", 7, 5, "One Two"},  // the last mark counts
      {"End&", 0, 0, "End&"},          // a mark in the last place is not examined
      {"", 0, 0, ""},
  };
  for (const Case& c : cases) {
    String kept = c.Caption, removed = c.Caption;
    EXPECT_EQ(AccelCharPosition(kept, false), c.Kept) << c.Caption;
    EXPECT_EQ(kept, c.Caption);
    EXPECT_EQ(AccelCharPosition(removed, true), c.Removed) << c.Caption;
    EXPECT_EQ(removed, c.Shortened) << c.Caption;
    EXPECT_EQ(StripAccelPrefixes(c.Caption), c.Shortened);
  }
}

TEST(BarRoutinesTest, ViewLevelsInASet) {
  using L = TdxBarItemViewLevels;
  EXPECT_EQ(FirstViewLevelIn(L()), 4);
  EXPECT_EQ(LastViewLevelIn(L()), 255);
  L some{ivlSmallIconWithText, ivlControlOnly};
  EXPECT_EQ(FirstViewLevelIn(some), ivlSmallIconWithText);
  EXPECT_EQ(LastViewLevelIn(some), ivlControlOnly);
  EXPECT_EQ(NextViewLevelIn(some, ivlSmallIconWithText), ivlControlOnly);
  EXPECT_EQ(NextViewLevelIn(some, ivlControlOnly), 4);
}

TEST(BarRoutinesTest, SmallValues) {
  EXPECT_EQ(BoolToBarItemVisible(true), ivAlways);
  EXPECT_EQ(BoolToBarItemVisible(false), ivNever);
  EXPECT_EQ(LayoutNameDelimiter(true), "\\");
  EXPECT_EQ(LayoutNameDelimiter(false), ".");
  EXPECT_EQ(ShortCutHintText(0), "");
  EXPECT_EQ(ShortCutHintText(scCtrl | 'O'), " (" + ShortCutToText(scCtrl | 'O') + ")");
  EXPECT_TRUE(IsMouseButtonDownMessage(WM_RBUTTONDBLCLK));
  EXPECT_TRUE(IsMouseButtonDownMessage(WM_NCMBUTTONDOWN));
  EXPECT_FALSE(IsMouseButtonDownMessage(WM_LBUTTONUP));
  EXPECT_EQ(GetBarDesignController(), nullptr);
  EXPECT_EQ(GetBarNavigationController(), nullptr);
}

class BarWindowRoutinesTest : public TVclTest {};

TEST_F(BarWindowRoutinesTest, ShortCutsTakeAltFromTheKeyData) {
  EXPECT_EQ(KeyToShortCut(0, 1 << 29), 0);
  EXPECT_EQ(KeyToShortCut('S', 0), 'S');
  EXPECT_EQ(KeyToShortCut('S', 1 << 29), scAlt | 'S');
  auto* f = CreateForm<TForm>(Application);
  f->Show();
  Pump();
  FDisplay.KeyDown(VK_CONTROL);
  Pump();
  EXPECT_EQ(KeyToShortCut('S', 1 << 29), scAlt | scCtrl | 'S');
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(KeyToShortCut('S', 0), 'S');
  delete f;
}

TEST_F(BarWindowRoutinesTest, WindowChains) {
  auto* f = CreateForm<TForm>(Application);
  auto* panel = new TPanel(f);
  panel->SetParent(f);
  auto* inner = new TPanel(f);
  inner->SetParent(panel);
  f->Show();
  Pump();
  EXPECT_TRUE(IsWindowOwnedBy(inner->Handle(), f->Handle()));
  EXPECT_FALSE(IsWindowOwnedBy(inner->Handle(), inner->Handle()));
  EXPECT_FALSE(IsWindowOwnedBy(f->Handle(), panel->Handle()));
  EXPECT_TRUE(IsWindowEnabledInChain(inner->Handle()));
  panel->SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabledInChain(inner->Handle()));
  EXPECT_TRUE(IsWinControlShowing(inner));
  EXPECT_EQ(FindWinControlOwner(new TComponent(f)), f);
  UINT_PTR id = SetTimer(f->Handle(), 7, 100, nullptr);
  EXPECT_TRUE(KillTimerAndClear(f->Handle(), id));
  EXPECT_EQ(id, 0u);
  EXPECT_FALSE(KillTimerAndClear(f->Handle(), id));
  delete f;
}

TEST_F(BarWindowRoutinesTest, CaptionAndEditFonts) {
  NONCLIENTMETRICS m{};
  m.cbSize = sizeof(m);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
  TFont base, target;
  base.SetName("Verdana");
  base.SetHeight(-30);
  CreateSmallCaptionFont(&base, true, &target);
  EXPECT_EQ(target.Name(), m.lfSmCaptionFont.lfFaceName);
  CreateSmallCaptionFont(&base, false, &target);
  EXPECT_EQ(target.Name(), "Verdana");
  EXPECT_LE(target.Height(), -11);
  AssignSystemFontHeight(&base, &target, false);
  EXPECT_EQ(target.Height(), -30);
  AssignSystemFontHeight(&base, &target, true);
  EXPECT_EQ(target.Name(), "Verdana");
  EXPECT_LE(target.Height(), -11);
}

}  // namespace

namespace {

using BarManagerFormsTest = TBarsTest;

TEST_F(BarManagerFormsTest, FormsAndOuterManagersOfAManager) {
  auto* outer = CreateForm<TForm>(Application);
  auto* host = new TPanel(outer);
  host->SetParent(outer);
  auto* panel = new TPanel(outer);
  panel->SetParent(host);
  auto* outerManager = new TdxBarManager(outer);
  auto* panelManager = new TdxBarManager(panel);
  EXPECT_EQ(panelManager->GetNearestForm(), nullptr);  // no window yet
  EXPECT_EQ(panelManager->GetParentBarManager(), nullptr);
  outer->Show();
  Pump();
  EXPECT_EQ(panelManager->GetNearestForm(), outer);
  EXPECT_EQ(panelManager->GetTopForm(), outer);
  EXPECT_EQ(panelManager->GetFormUpToMDIChild(), outer);
  EXPECT_EQ(panelManager->GetParentBarManager(), outerManager);
  EXPECT_EQ(outerManager->GetParentBarManager(), nullptr);
  EXPECT_EQ(FindOwnedBarManager(panelManager), panelManager);
  delete outer;
}

TEST_F(BarManagerFormsTest, NewToolbarsFloatBesideTheForm) {
  auto* f = CreateForm<TForm>(Application);
  f->SetBounds(300, 200, 400, 300);
  auto* m = new TdxBarManager(f);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfo(MonitorFromPoint(TPoint{0, 0}, MONITOR_DEFAULTTONEAREST), &mi);
  TdxBar* a = m->AddToolbar();
  EXPECT_EQ(a->Caption(), "Custom 1");
  EXPECT_EQ(a->FloatLeft(), 250);
  EXPECT_EQ(a->FloatTop(), 200);
  EXPECT_EQ(a->DockingStyle(), dsTop);
  EXPECT_TRUE(a->Visible());
  EXPECT_FALSE(a->OneOnRow());
  f->SetBounds(mi.rcWork.left + 20, mi.rcWork.top - 30, 400, 300);
  TdxBar* b = m->AddToolbar(true);
  EXPECT_EQ(b->Caption(), "Custom 2");
  EXPECT_EQ(b->FloatLeft(), mi.rcWork.left + 20 + 400 + 10);  // left of the work area: to the right
  EXPECT_EQ(b->FloatTop(), mi.rcWork.top + 10);
  EXPECT_TRUE(b->IsMainMenu());
  EXPECT_EQ(m->GetMainMenuBar(), b);
  EXPECT_FALSE(m->IsUpdateLocked());
  delete f;
}

}  // namespace
