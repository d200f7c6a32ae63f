// The small routines of the ribbon unit that the other ribbon parts build on.
#include "RibbonTestUtil.h"
#include "dxBarAccessibility.h"

#include <gtest/gtest.h>

namespace {

// Tests free functions against the form, bar manager and simulated display that the base fixture
// supplies. One test adds a second screen, so the extra screens are removed before the base
// teardown and cannot reach the next test.
class RibbonRoutinesTest : public TRibbonTest {
public:
  void TearDown() override {
    FDisplay.RemoveMoreScreens();
    TRibbonTest::TearDown();
  }
};

TEST_F(RibbonRoutinesTest, AnOwnerOwnsAComponentOfAClassOrOfItsDescendants) {
  // Before and After are the answers without and with a ribbon on the form. The manager is owned
  // from the start, a popup menu is not owned at either time, and TdxCustomRibbon is matched
  // through its descendant.
  struct TCase {
    const char* Name;
    TClass Class;
    bool Before, After;
  } cases[] = {
      {"TdxRibbon", TdxRibbon::StaticClass(), false, true},
      {"TdxCustomRibbon", TdxCustomRibbon::StaticClass(), false, true},
      {"TdxBarManager", TdxBarManager::StaticClass(), true, true},
      {"TdxBarPopupMenu", TdxBarPopupMenu::StaticClass(), false, false},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Before, OwnsComponentOfClass(Form, c.Class)) << c.Name;
  NewRibbon();
  for (const TCase& c : cases) EXPECT_EQ(c.After, OwnsComponentOfClass(Form, c.Class)) << c.Name;
  EXPECT_FALSE(OwnsComponentOfClass(nullptr, TdxRibbon::StaticClass()));
  EXPECT_FALSE(OwnsComponentOfClass(Form, nullptr));
}

TEST_F(RibbonRoutinesTest, AFilledRectangleLeavesTheClipRegionOnlyWhenAsked) {
  for (bool exclude : {true, false}) {
    TBitmap b;
    b.SetPixelFormat(pf32bit);
    b.SetSize(20, 20);
    HDC dc = b.Canvas()->Handle();
    // Right and bottom are exclusive: the rectangle covers x 2 to 7 and y 3 to 8. So (2, 3) and
    // (7, 8) are its corners, while (8, 5) and (5, 9) lie just outside.
    FillRectAndExclude(dc, TRect{2, 3, 8, 9}, clRed, exclude);
    // Painting over everything afterwards reaches the rectangle only when it stayed in the clip.
    const TRect all{0, 0, 20, 20};
    HBRUSH blue = CreateSolidBrush(0xFF0000);
    FillRect(dc, &all, blue);
    DeleteObject(blue);
    // GetPixel fails for points outside the clip region, so the region is removed before reading.
    SelectClipRgn(dc, nullptr);
    EXPECT_EQ(exclude ? 0x0000FFu : 0xFF0000u, GetPixel(dc, 2, 3)) << exclude;
    EXPECT_EQ(exclude ? 0x0000FFu : 0xFF0000u, GetPixel(dc, 7, 8)) << exclude;
    EXPECT_EQ(0xFF0000u, GetPixel(dc, 8, 5)) << exclude;
    EXPECT_EQ(0xFF0000u, GetPixel(dc, 5, 9)) << exclude;
  }
}

TEST_F(RibbonRoutinesTest, TheWorkAreaIsThatOfTheWindowsMonitorElseOfTheCursors) {
  // The two work areas differ in height as well as position, so they cannot be confused.
  const TRect primary{0, 0, 1024, 728}, second{1024, 0, 2048, 740};
  FDisplay.AddScreen(RECT{1024, 0, 2048, 768}, RECT{1024, 0, 2048, 740});
  HWND form = Form->Handle();
  struct TCase {
    TPoint FormAt, Cursor;
    bool WithWindow;
    TRect Work;
  } cases[] = {
      {{100, 100}, {1500, 300}, true, primary}, {{1300, 100}, {100, 100}, true, second},
      {{100, 100}, {1500, 300}, false, second}, {{1300, 100}, {100, 100}, false, primary},
      // Off every screen: the nearest one.
      {{100, 100}, {3000, 300}, false, second},
  };
  // In each case the form and the cursor belong to different screens, so using the wrong one gives
  // the wrong area. A cursor at 3000 lies past the second screen's edge at 2048, which makes that
  // screen the nearest.
  for (const TCase& c : cases) {
    Form->SetBounds(c.FormAt.x, c.FormAt.y, 300, 200);
    FDisplay.MoveMouse(c.Cursor.x, c.Cursor.y);
    Pump();
    TRect r{};
    MonitorWorkAreaAt(c.WithWindow ? form : nullptr, r);
    EXPECT_EQ(c.Work, r) << "form at " << c.FormAt.x << ", cursor at " << c.Cursor.x << ", window " << c.WithWindow;
  }
}

TEST_F(RibbonRoutinesTest, TheFirstSelectableObjectOfAHelperBecomesTheKeyboardSelection) {
  TdxRibbon* r = NewRibbon();
  r->Tabs()->Add()->SetCaption("Home");
  r->Tabs()->Add()->SetCaption("Edit");
  Form->Show();
  Pump();
  TdxBarNavigationController* nav = GetBarNavigationController();
  ASSERT_NE(nullptr, nav);
  TdxBarAccessibilityHelper* tabs = r->Tabs()->AccessibilityHelper();
  ASSERT_EQ(r->Tabs()->Items(0)->AccessibilityHelper(), tabs->FindFirstSelectable());
  SelectFirstInHelper(tabs);
  EXPECT_EQ(r->Tabs()->Items(0)->AccessibilityHelper(), nav->CurrentObject());
  // No helper: the selection stays.
  SelectFirstInHelper(nullptr);
  EXPECT_EQ(r->Tabs()->Items(0)->AccessibilityHelper(), nav->CurrentObject());
  // The controller is reached through a free function and is not the fixture's own, so navigation
  // is ended while the ribbon's helpers still exist.
  nav->LeaveKeyboardNavigation();
}

}  // namespace
