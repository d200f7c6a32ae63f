// The groups popup of a minimized ribbon on the headless display: where it opens, what closes it,
// the keyboard in it, and the groups site it borrows.
#include "controls/ribbon/RibbonTestUtil.h"
#include "cxContainer.h"
#include "cxGeometry.h"
#include "dxBarExtItems.h"
#include "dxRibbonGroups.h"
#include "dxRibbonPopups.h"

#include <gtest/gtest.h>

namespace ribbon_popups_test {

class RibbonPopups : public TRibbonTest {
public:
  void SetUp() override {
    TRibbonTest::SetUp();
    InitializeDxBarItems();
    InitializeDxBarExtItems();
    if (!PopupHooksInstalled()) {
      InitializecxContainer();
      FOwnContainer = true;
    }
  }
  void TearDown() override {
    delete Form;
    Form = nullptr;
    if (FOwnContainer) FinalizecxContainer();
    TRibbonTest::TearDown();
  }
  // A minimized ribbon with two tabs of two groups of large buttons each.
  TdxRibbon* MinimizedRibbon() {
    TdxRibbon* r = NewRibbon();
    for (const char* tab : {"Home", "View"}) {
      TdxRibbonTab* t = r->Tabs()->Add();
      t->SetCaption(tab);
      for (Integer g = 0; g < 2; ++g) {
        TdxBar* bar = Toolbar(String(tab) + IntToStr(g));
        for (Integer i = 0; i < 2; ++i) {
          auto* b = static_cast<TdxBarLargeButton*>(Manager->AddItem(TdxBarLargeButton::StaticClass()));
          b->SetCaption("Button " + IntToStr(i + 1));
          bar->ItemLinks()->AddItemLink(b);
        }
        bar->SetVisible(true);
        t->Groups()->Add()->SetToolBar(bar);
      }
    }
    r->SetShowTabGroups(false);
    Form->Show();
    Pump();
    return r;
  }
  static TPoint Centre(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
  TPoint TabCentre(TdxRibbon* R, Integer Index) { return Centre(R->ViewInfo()->TabsViewInfo()->Items(Index)->Bounds()); }
  void ClickTab(TdxRibbon* R, Integer Index) {
    AdvanceClock(1000);  // never a double click
    const TPoint p = TabCentre(R, Index);
    ClickAt(R, p.x, p.y);
  }
  static TRect ScreenBounds(TWinControl* C) {
    RECT r{};
    GetWindowRect(C->Handle(), &r);
    return r;
  }
  TdxRibbonGroupsDockControl* Groups(TdxRibbon* R) {
    return static_cast<TdxRibbonGroupsDockControl*>(R->ActiveTab()->DockControl());
  }

private:
  bool FOwnContainer = false;
};

TEST_F(RibbonPopups, ATabClickShowsItsGroupsUnderTheTabRowInABorrowedSite) {
  TdxRibbon* r = MinimizedRibbon();
  const Integer minimized = r->Height();
  ClickTab(r, 1);
  ASSERT_TRUE(r->IsTabGroupsPopupOpen());
  EXPECT_EQ(r->Tabs()->Items(1), r->ActiveTab());
  EXPECT_EQ(minimized, r->Height()) << "the ribbon itself stays minimized";
  TdxRibbonTabGroupsPopupWindow* popup = r->TabGroupsPopupWindow();
  const TRect bounds = ScreenBounds(popup);
  const TRect tabs = ShiftRect(r->ViewInfo()->GetTabsBounds(), r->ClientToScreen(TPoint{0, 0}).x,
                               r->ClientToScreen(TPoint{0, 0}).y);
  EXPECT_EQ(tabs.bottom - 1, bounds.top);
  EXPECT_EQ(r->ViewInfo()->GetGroupsAreaHeight(true), GetRectHeight(bounds));
  EXPECT_EQ(r->Width(), GetRectWidth(bounds));
  EXPECT_TRUE(popup->Shadow()->Visible());

  TcxControl* site = r->GroupsDockControlSite();
  EXPECT_EQ(popup, site->Parent());
  TdxRibbonGroupsDockControl* dock = Groups(r);
  EXPECT_TRUE(dock->Visible());
  EXPECT_EQ(2, dock->GroupsViewInfo()->GroupCount());
  // The first group's window shows on screen inside the popup.
  TdxRibbonGroupBarControl* group = dock->GroupsViewInfo()->GroupBarControl(0);
  ASSERT_TRUE(group && group->HandleAllocated());
  const TRect g = ScreenBounds(group);
  EXPECT_GE(g.top, bounds.top);
  EXPECT_LE(g.bottom, bounds.bottom);
  EXPECT_TRUE(IsWindowVisible(group->Handle()));
  SaveScreen(TRect{0, 0, Form->Width(), bounds.bottom + 8}, "ribbon-groups-popup");

  r->CloseTabGroupsPopup();
  Pump();
  EXPECT_EQ(r, site->Parent()) << "the site went back to the ribbon";
  EXPECT_FALSE(popup->Shadow()->Visible());
  EXPECT_FALSE(dock->Visible());
}

TEST_F(RibbonPopups, TheTabsStayHotWhileTheGroupsPopupIsTheActiveWindow) {
  TdxRibbon* r = MinimizedRibbon();
  ClickTab(r, 0);
  ASSERT_TRUE(r->IsTabGroupsPopupOpen());
  TdxRibbonTabGroupsPopupWindow* popup = r->TabGroupsPopupWindow();
  SetActiveWindow(popup->Handle());
  ASSERT_EQ(popup->Handle(), GetActiveWindow());
  const TPoint p = TabCentre(r, 1);
  MoveTo(r, p.x, p.y);
  EXPECT_FALSE(r->Controller()->IgnoresMouseMove());
  EXPECT_EQ(r->Tabs()->Items(1), r->HotObject());
  // Another window of the program active: no hot tracking.
  TForm* other = CreateForm<TForm>(Application);
  other->Show();
  Pump();
  ASSERT_EQ(other->Handle(), GetActiveWindow());
  EXPECT_TRUE(r->Controller()->IgnoresMouseMove());
  delete other;
}

// Narrower than its groups, the popup shows the site's group scroll buttons; they answer where
// they show, not where the site would lie under the tab row.
TEST_F(RibbonPopups, TheScrollButtonsOfTheBorrowedSiteAnswerWhereTheyShow) {
  TdxRibbon* r = MinimizedRibbon();
  // Wide groups that cannot collapse, in a form just wide enough to show the ribbon.
  TdxRibbonTab* home = r->Tabs()->Items(0);
  for (Integer g = 0; g < home->Groups()->Count(); ++g) {
    home->Groups()->Items(g)->SetCanCollapse(false);
    TdxBar* bar = home->Groups()->Items(g)->ToolBar();
    for (Integer i = 0; i < 6; ++i)
      bar->ItemLinks()->AddItemLink(Manager->AddItem(TdxBarLargeButton::StaticClass()))->Item()->SetCaption(
          "A button with a long caption");
  }
  Form->SetClientWidth(320);
  Pump();
  ClickTab(r, 0);
  ASSERT_TRUE(r->IsTabGroupsPopupOpen());
  auto* site = static_cast<TdxRibbonGroupsDockControlSite*>(r->GroupsDockControlSite());
  ASSERT_EQ(r->TabGroupsPopupWindow(), site->Parent());
  ASSERT_EQ(2, site->ViewInfo()->ShownButtons());
  // The popup lies below the tab row: a site point low in the button is further down in the
  // ribbon, and the ribbon's own point with the numbers of one high in the button lies above it.
  const TRect bounds = site->ViewInfo()->RightScrollButtonBounds();
  const Integer x = (bounds.left + bounds.right) / 2;
  const TPoint button{x, bounds.bottom - 3};
  TdxRibbonHitInfo hit;
  const TPoint inRibbon = r->ScreenToClient(site->ClientToScreen(button));
  r->ViewInfo()->HitTest(inRibbon.x, inRibbon.y, hit);
  EXPECT_EQ(dxRibbonHit::GroupsScrollRight, hit.Kind);
  ASSERT_LT(r->ClientToScreen(TPoint{x, bounds.top + 2}).y, site->ClientToScreen(TPoint{0, 0}).y);
  r->ViewInfo()->HitTest(x, bounds.top + 2, hit);
  EXPECT_NE(dxRibbonHit::GroupsScrollRight, hit.Kind);

  // A press on it scrolls the popup's groups.
  const TPoint s = site->ClientToScreen(button);
  FDisplay.MoveMouse(s.x, s.y);
  FDisplay.Press();
  Pump();
  EXPECT_EQ(dxRibbonHit::GroupsScrollRight, r->Controller()->ScrollKind());
  EXPECT_LT(Groups(r)->GroupsViewInfo()->ScrollPosition(), 0);
  FDisplay.Release();
  Pump();
}

TEST_F(RibbonPopups, NearTheBottomOfTheWorkAreaThePopupOpensAboveTheTabRow) {
  TdxRibbon* r = MinimizedRibbon();
  FDisplay.SetWorkArea(RECT{0, 0, 1024, 500});
  Form->SetBounds(0, 500 - 80, 640, 300);
  Pump();
  const TPoint origin = r->ClientToScreen(TPoint{0, 0});
  const Integer rowTop = r->ViewInfo()->GetTabsBounds().top + origin.y;
  const Integer h = r->ViewInfo()->GetGroupsAreaHeight(true);
  ASSERT_GT(rowTop - 1 + r->ViewInfo()->GetTabRowHeight() + h, 500) << "below it would pass the work area";
  ClickTab(r, 0);
  ASSERT_TRUE(r->IsTabGroupsPopupOpen());
  const TRect bounds = ScreenBounds(r->TabGroupsPopupWindow());
  EXPECT_EQ(rowTop - 1, bounds.bottom);
  EXPECT_EQ(h, GetRectHeight(bounds));
  FDisplay.SetWorkArea(RECT{0, 0, 1024, 728});
}

// What closes the popup: a press on the active tab (which does not open it again), a press on
// another tab (which opens that tab's groups), a press on the form, and Escape.
TEST_F(RibbonPopups, ClicksAndEscapeCloseThePopup) {
  TdxRibbon* r = MinimizedRibbon();
  ClickTab(r, 0);
  ASSERT_TRUE(r->IsTabGroupsPopupOpen());
  ClickTab(r, 0);
  EXPECT_FALSE(r->IsTabGroupsPopupOpen()) << "a click on the active tab closes without reopening";
  EXPECT_FALSE(r->ShowTabGroups());
  ClickTab(r, 0);
  EXPECT_TRUE(r->IsTabGroupsPopupOpen()) << "the next click opens it again";

  ClickTab(r, 1);
  EXPECT_TRUE(r->IsTabGroupsPopupOpen()) << "another tab shows its own groups";
  EXPECT_EQ(r->Tabs()->Items(1), r->ActiveTab());
  EXPECT_EQ(r->TabGroupsPopupWindow(), r->GroupsDockControlSite()->Parent());

  AdvanceClock(1000);
  ClickAt(Form, Form->ClientWidth() / 2, Form->ClientHeight() - 20);
  EXPECT_FALSE(r->IsTabGroupsPopupOpen()) << "a click on the form closes it";
  EXPECT_EQ(r, r->GroupsDockControlSite()->Parent());

  ClickTab(r, 1);
  ASSERT_TRUE(r->IsTabGroupsPopupOpen());
  FDisplay.Key(VK_ESCAPE, "\x1b");
  Pump();
  EXPECT_FALSE(r->IsTabGroupsPopupOpen()) << "Escape closes it";
  EXPECT_EQ(r, r->GroupsDockControlSite()->Parent());
}

TEST_F(RibbonPopups, AnArrowKeyStartsKeyboardNavigationInTheGroups) {
  TdxRibbon* r = MinimizedRibbon();
  ClickTab(r, 0);
  ASSERT_TRUE(r->IsTabGroupsPopupOpen());
  EXPECT_EQ(nullptr, GetActiveBarControl());
  FDisplay.Key(VK_RIGHT);
  Pump();
  TCustomdxBarControl* active = GetActiveBarControl();
  ASSERT_NE(nullptr, active);
  EXPECT_EQ(Groups(r)->GroupsViewInfo()->GroupBarControl(0), active);
  EXPECT_NE(nullptr, active->SelectedControl());
}

// Escape from the groups gives the keyboard back to the tab they dropped down from, however the
// keyboard came into them: Enter on the selected tab, or an arrow after a click on it.
TEST_F(RibbonPopups, EscapeFromTheGroupsSelectsTheirTabAgain) {
  TdxRibbon* r = MinimizedRibbon();
  TdxBarNavigationController* nav = GetBarNavigationController();
  ASSERT_NE(nullptr, nav);
  const struct {
    const char* How;
    Integer Tab;
    bool ByEnter;
  } cases[] = {{"Enter on the tab", 1, true}, {"a click and Right", 0, false}};
  for (const auto& c : cases) {
    TdxRibbonTab* tab = r->Tabs()->Items(c.Tab);
    if (c.ByEnter) {
      nav->ChangeSelectedObject(true, tab->AccessibilityHelper());
      FDisplay.Key(VK_RETURN, "\r");
    } else {
      ClickTab(r, c.Tab);
      FDisplay.Key(VK_RIGHT);
    }
    Pump();
    ASSERT_TRUE(r->IsTabGroupsPopupOpen()) << c.How;
    ASSERT_NE(nullptr, GetActiveBarControl()) << c.How << ": the keyboard is in the groups";
    FDisplay.Key(VK_ESCAPE, "\x1b");
    Pump();
    EXPECT_FALSE(r->IsTabGroupsPopupOpen()) << c.How;
    EXPECT_EQ(tab->AccessibilityHelper(), nav->CurrentObject()) << c.How;
    EXPECT_EQ(tab, r->ActiveTab()) << c.How;
    nav->LeaveKeyboardNavigation();
    Pump();
  }
}

// The keys that start it are the bars' own navigation keys: Tab does, Ctrl+Tab does not.
TEST_F(RibbonPopups, OnlyTheBarsNavigationKeysStartKeyboardNavigationInTheGroups) {
  TdxRibbon* r = MinimizedRibbon();
  const struct {
    UINT Key;
    bool Ctrl;
    bool Starts;
  } cases[] = {{VK_TAB, false, true}, {VK_TAB, true, false}};
  for (const auto& c : cases) {
    ClickTab(r, 0);
    ASSERT_TRUE(r->IsTabGroupsPopupOpen());
    ASSERT_EQ(nullptr, GetActiveBarControl());
    if (c.Ctrl) FDisplay.KeyDown(VK_CONTROL);
    FDisplay.Key(c.Key);
    if (c.Ctrl) FDisplay.KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(c.Starts, GetActiveBarControl() != nullptr) << "key " << c.Key << (c.Ctrl ? " with Ctrl" : "");
    FDisplay.Key(VK_ESCAPE, "\x1b");
    Pump();
    ASSERT_FALSE(r->IsTabGroupsPopupOpen());
  }
}

// A command run from the popup's groups closes the popup, as a command run from a menu does.
TEST_F(RibbonPopups, ACommandClickedInTheGroupsRunsAndClosesThePopup) {
  TdxRibbon* r = MinimizedRibbon();
  ClickTab(r, 1);
  ASSERT_TRUE(r->IsTabGroupsPopupOpen());
  TdxRibbonGroupBarControl* group = Groups(r)->GroupsViewInfo()->GroupBarControl(1);
  TdxBarItemLink* link = group->Bar()->ItemLinks()->GetLink(1);
  Integer clicks = 0;
  struct THandler : TObject {
    Integer* Clicks;
    void Click(TObject*) { ++*Clicks; }
  } h;
  h.Clicks = &clicks;
  link->Item()->SetOnClick(TNotifyEvent(&h, &THandler::Click));
  const TRect b = group->GetItemScreenRect(link->Control());
  AdvanceClock(1000);
  FDisplay.MoveMouse((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  Pump();
  FDisplay.Click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  Pump();
  EXPECT_EQ(1, clicks);
  EXPECT_FALSE(r->IsTabGroupsPopupOpen()) << "the popup closed with the command";
  EXPECT_EQ(r, r->GroupsDockControlSite()->Parent());
  // The next click on a tab opens the groups again.
  ClickTab(r, 1);
  EXPECT_TRUE(r->IsTabGroupsPopupOpen());
}

TEST_F(RibbonPopups, OtherWindowsCloseThePopupUnlessTheRibbonSaysNo) {
  TdxRibbon* r = MinimizedRibbon();
  ClickTab(r, 0);
  TdxRibbonTabGroupsPopupWindow* popup = r->TabGroupsPopupWindow();
  HWND other = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 700, 500, 50, 50, nullptr, nullptr, nullptr, nullptr);
  const TPoint p{710, 510};
  struct Case {
    bool Allow;
    bool KeptOpen;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    bool allow = c.Allow;
    HWND told = nullptr;
    r->SetOnHideMinimizedByClick(TdxRibbonHideMinimizedByClickEvent(
        [&](TdxCustomRibbon*, HWND AWnd, TShiftState, const TPoint&, bool& AAllow) {
          told = AWnd;
          AAllow = allow;
        }));
    EXPECT_EQ(c.KeptOpen, popup->KeepsOpenOnMouseAt(other, WM_LBUTTONDOWN, p, TShiftState()));
    EXPECT_EQ(told, other);  // the handler can tell which window was clicked
    EXPECT_FALSE(popup->SwallowsClosingClick(other, WM_LBUTTONDOWN, p, TShiftState()));
  }
  // The ribbon's form and the ribbon's own children never keep it open.
  EXPECT_FALSE(popup->KeepsOpenOnMouseAt(Form->Handle(), WM_LBUTTONDOWN, p, TShiftState()));
  EXPECT_FALSE(popup->KeepsOpenOnMouseAt(r->Handle(), WM_LBUTTONDOWN, p, TShiftState()));
  EXPECT_FALSE(popup->SwallowsClosingClick(Form->Handle(), WM_LBUTTONDOWN, p, TShiftState()));
  const TPoint tab = r->ClientToScreen(TabCentre(r, 0));
  EXPECT_TRUE(popup->SwallowsClosingClick(r->Handle(), WM_LBUTTONDOWN, tab, TShiftState()));
  EXPECT_FALSE(popup->SwallowsClosingClick(r->Handle(), WM_RBUTTONDOWN, tab, TShiftState()));
  EXPECT_FALSE(popup->SwallowsClosingClick(r->Handle(), WM_LBUTTONDOWN, r->ClientToScreen(TabCentre(r, 1)), TShiftState()));
  DestroyWindow(other);
}

// A click elsewhere asks the ribbon's handler, and the popup stays open exactly when it says no:
// on another control of the form and on another window alike.
TEST_F(RibbonPopups, ClicksElsewhereLeaveThePopupOpenWhenTheHandlerDisallowsThem) {
  TdxRibbon* r = MinimizedRibbon();
  auto* edit = new TEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(20, Form->ClientHeight() - 40, 120, 24);
  auto* other = CreateForm<TForm>(Application);
  other->SetBounds(700, 500, 200, 150);
  other->Show();
  Pump();
  Integer asked = 0;
  bool allow = true;
  r->SetOnHideMinimizedByClick(TdxRibbonHideMinimizedByClickEvent(
      [&](TdxCustomRibbon*, HWND, TShiftState, const TPoint&, bool& AAllow) {
        ++asked;
        AAllow = allow;
      }));
  struct TCase {
    const char* Where;
    bool Allow;
  } cases[] = {{"edit", false}, {"edit", true}, {"other", false}, {"other", true}};
  for (const TCase& c : cases) {
    allow = c.Allow;
    asked = 0;
    if (!r->IsTabGroupsPopupOpen()) ClickTab(r, 0);
    ASSERT_TRUE(r->IsTabGroupsPopupOpen());
    AdvanceClock(1000);
    if (String(c.Where) == "edit")
      ClickAt(edit, 10, 10);
    else
      ClickAt(other, 100, 75);
    EXPECT_EQ(1, asked) << c.Where << " " << c.Allow;
    EXPECT_EQ(!c.Allow, r->IsTabGroupsPopupOpen()) << c.Where << " " << c.Allow;
  }
  delete other;
}

// A ribbon of one tab with groups of large buttons, on a form that wide.
TdxRibbon* WideGroupsRibbon(TRibbonTest& T, Integer AWidth, Integer AGroups = 8, Integer AButtons = 3) {
  TdxRibbon* r = T.NewRibbon();
  TdxRibbonTab* t = r->Tabs()->Add();
  t->SetCaption("Home");
  for (Integer g = 0; g < AGroups; ++g) {
    TdxBar* bar = T.Toolbar("Group" + IntToStr(g));
    for (Integer i = 0; i < AButtons; ++i) {
      auto* b = static_cast<TdxBarLargeButton*>(T.Manager->AddItem(TdxBarLargeButton::StaticClass()));
      b->SetCaption("Command " + IntToStr(i + 1));
      bar->ItemLinks()->AddItemLink(b);
    }
    bar->SetVisible(true);
    t->Groups()->Add()->SetToolBar(bar);
  }
  T.Form->SetBounds(0, 0, AWidth, 300);
  T.Form->Show();
  TRibbonTest::Pump();
  return r;
}

// The last collapsed group that shows whole on the screen.
TdxRibbonGroupBarControl* LastCollapsedGroup(TdxRibbon* R) {
  auto* dock = static_cast<TdxRibbonGroupsDockControl*>(R->ActiveTab()->DockControl());
  RECT ribbon{};
  GetWindowRect(R->Handle(), &ribbon);
  for (Integer i = dock->GroupsViewInfo()->GroupCount() - 1; i >= 0; --i) {
    TdxRibbonGroupBarControl* g = dock->GroupsViewInfo()->GroupBarControl(i);
    RECT b{};
    GetWindowRect(g->Handle(), &b);
    if (g->Collapsed() && b.left >= ribbon.left && b.right <= ribbon.right - 20) return g;
  }
  return nullptr;
}

TEST_F(RibbonPopups, ACollapsedGroupDropsDownAtItsFullSize) {
  TdxRibbon* r = WideGroupsRibbon(*this, 330, 5, 2);
  TdxRibbonGroupBarControl* group = LastCollapsedGroup(r);
  ASSERT_NE(nullptr, group) << "the narrow form collapses a group";
  EXPECT_EQ(nullptr, group->CollapsedPopup());
  AdvanceClock(1000);
  ClickAt(group, group->Width() / 2, group->Height() / 2);
  TdxRibbonCollapsedGroupPopupBarControl* popup = group->CollapsedPopup();
  ASSERT_NE(nullptr, popup);
  ASSERT_TRUE(popup->Visible());
  const TRect b = ScreenBounds(popup);
  EXPECT_EQ(ScreenBounds(r).bottom, b.top) << "under the ribbon";
  EXPECT_EQ(ScreenBounds(group).left, b.left);
  EXPECT_EQ(2, group->MarkState()) << "the group shows pressed while it is open";
  // The popup shows copies of the group's links, laid out and painted.
  ASSERT_EQ(group->Bar()->ItemLinks()->Count(), popup->ItemLinks()->Count());
  EXPECT_EQ(group->Bar()->ItemLinks()->GetLink(0), popup->ItemLinks()->GetLink(0)->GetSourceLink());
  const TRect item = popup->ItemLinks()->GetLink(0)->ItemRect();
  EXPECT_FALSE(IsRectEmpty(&item));
  EXPECT_TRUE(IsWindowVisible(popup->Handle()));
  SaveScreen(TRect{0, 0, 560, b.bottom + 8}, "ribbon-collapsed-group-popup");
  AdvanceClock(1000);
  ClickAt(Form, 20, Form->ClientHeight() - 20);
  EXPECT_FALSE(popup->Visible()) << "a press on the form closes it";
  EXPECT_EQ(0, group->MarkState());
  // Room for every group: the group itself takes the size its popup had.
  Form->SetWidth(1000);
  Pump();
  ASSERT_FALSE(group->Collapsed());
  EXPECT_EQ(GetRectWidth(b), group->Width()) << "the group's width uncollapsed";
  EXPECT_EQ(GetRectHeight(b), group->Height());
}

// A press on the group closes its open popup without opening it again, below the ribbon and above
// it alike; the press after that opens it again.
TEST_F(RibbonPopups, APressOnTheCollapsedGroupClosesItsOpenPopup) {
  TdxRibbon* r = WideGroupsRibbon(*this, 330, 5, 2);
  TdxRibbonGroupBarControl* group = LastCollapsedGroup(r);
  ASSERT_NE(nullptr, group);
  const struct {
    const char* Where;
    Integer WorkBottom;
  } cases[] = {{"below", 728}, {"above", ScreenBounds(r).bottom + 40}};
  for (const auto& c : cases) {
    FDisplay.SetWorkArea(RECT{0, 0, 1024, c.WorkBottom});
    AdvanceClock(1000);
    ClickAt(group, group->Width() / 2, group->Height() / 2);
    ASSERT_TRUE(group->CollapsedPopup() && group->CollapsedPopup()->Visible()) << c.Where;
    AdvanceClock(1000);
    ClickAt(group, group->Width() / 2, group->Height() / 2);
    EXPECT_FALSE(group->CollapsedPopup() && group->CollapsedPopup()->Visible()) << c.Where;
    EXPECT_EQ(0, group->MarkState()) << c.Where;
    EXPECT_EQ(nullptr, GetActiveBarControl()) << c.Where;
    AdvanceClock(1000);
    ClickAt(group, group->Width() / 2, group->Height() / 2);
    EXPECT_TRUE(group->CollapsedPopup() && group->CollapsedPopup()->Visible()) << c.Where << ": opens again";
    FDisplay.Key(VK_ESCAPE, "\x1b");
    Pump();
  }
  FDisplay.SetWorkArea(RECT{0, 0, 1024, 728});
}

// The keyboard starts where the groups' own navigation starts: a collapsed group is chosen whole.
TEST_F(RibbonPopups, AnArrowKeySelectsACollapsedFirstGroupWhole) {
  TdxRibbon* r = WideGroupsRibbon(*this, 330);
  r->SetShowTabGroups(false);
  Pump();
  AdvanceClock(1000);
  const TPoint p = Centre(r->ViewInfo()->TabsViewInfo()->Items(0)->Bounds());
  ClickAt(r, p.x, p.y);
  ASSERT_TRUE(r->IsTabGroupsPopupOpen());
  TdxRibbonGroupBarControl* first = Groups(r)->GroupsViewInfo()->GroupBarControl(0);
  ASSERT_TRUE(first->Collapsed()) << "the narrow popup collapses its first group";
  FDisplay.Key(VK_RIGHT);
  Pump();
  TdxBarNavigationController* nav = GetBarNavigationController();
  ASSERT_NE(nullptr, nav);
  EXPECT_TRUE(nav->KeyboardNavigating());
  EXPECT_EQ(first->AccessibilityHelper(), nav->NavObject());
  EXPECT_TRUE(r->IsTabGroupsPopupOpen());
  FDisplay.Key(VK_RETURN, "\r");
  Pump();
  ASSERT_NE(nullptr, first->CollapsedPopup()) << "Enter drops the chosen group down";
  EXPECT_TRUE(first->CollapsedPopup()->Visible());
}

TEST_F(RibbonPopups, ACollapsedGroupNearTheBottomOfTheWorkAreaDropsUp) {
  TdxRibbon* r = WideGroupsRibbon(*this, 330);
  TdxRibbonGroupBarControl* group = LastCollapsedGroup(r);
  ASSERT_NE(nullptr, group);
  FDisplay.SetWorkArea(RECT{0, 0, 1024, ScreenBounds(r).bottom + 40});
  AdvanceClock(1000);
  ClickAt(group, group->Width() / 2, group->Height() / 2);
  TdxRibbonCollapsedGroupPopupBarControl* popup = group->CollapsedPopup();
  ASSERT_NE(nullptr, popup);
  EXPECT_LE(ScreenBounds(popup).bottom, ScreenBounds(group).top) << "above the group";
  FDisplay.Key(VK_ESCAPE, "\x1b");
  Pump();
  EXPECT_FALSE(popup->Visible()) << "Escape closes it";
  FDisplay.SetWorkArea(RECT{0, 0, 1024, 728});
}

}  // namespace ribbon_popups_test
