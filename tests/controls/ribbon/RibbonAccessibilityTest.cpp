// The ribbon's parts in keyboard navigation on the headless display: the tree of helpers, the
// key tips they give, the key-tip windows manager the ribbon offers and the keys a tab takes.
#include "controls/ribbon/RibbonTestUtil.h"
#include "cxContainer.h"
#include "dxBarAccessibility.h"
#include "dxBarExtItems.h"
#include "dxRibbonAccessibility.h"
#include "dxRibbonGroups.h"
#include "dxRibbonKeyTips.h"
#include "dxRibbonQuickAccessBar.h"

#include <gtest/gtest.h>

#include <map>

namespace ribbon_accessibility_test {

// Builds a form with a ribbon of two tabs, two groups to a tab and two large buttons to a group,
// and checks what keyboard navigation and accessibility clients see of it. SetUp leaves the form
// hidden; a test adds what it needs, shows the form and pumps messages, because helpers, bounds
// and key tips are read from laid-out controls. Tests that walk the ribbon drive the one
// navigation controller got from GetBarNavigationController and leave navigation again before they
// end, so no selection is carried into the next test. A second fixture further down builds a
// richer tab for the arrow keys.
class RibbonAccessibility : public TRibbonTest {
public:
  void SetUp() override {
    TRibbonTest::SetUp();
    InitializeDxBarItems();
    InitializeDxBarExtItems();
    // Another fixture may already have set up the container library. It is initialized here only
    // when its popup hooks are missing, and the flag makes TearDown undo just that.
    if (!PopupHooksInstalled()) {
      InitializecxContainer();
      FOwnContainer = true;
    }
    Ribbon = NewRibbon();
    for (const char* caption : {"Home", "View"}) {
      TdxRibbonTab* t = Ribbon->Tabs()->Add();
      t->SetCaption(caption);
      // The second group has no caption on purpose: the key tip test needs one group with a letter
      // to take and one without. The bar names stay distinct all the same: "HomeEdit", "Home",
      // "ViewEdit" and "View".
      for (const char* group : {"Edit", ""}) {
        TdxBar* bar = Toolbar(String(caption) + group);
        bar->SetCaption(group);
        for (Integer i = 0; i < 2; ++i) {
          auto* b = static_cast<TdxBarLargeButton*>(Manager->AddItem(TdxBarLargeButton::StaticClass()));
          b->SetCaption("Button " + IntToStr(i + 1));
          bar->ItemLinks()->AddItemLink(b);
        }
        bar->SetVisible(true);
        t->Groups()->Add()->SetToolBar(bar);
      }
    }
  }
  // The form goes first, while the container library is still initialized, and the pointer is
  // cleared so that the base TearDown does not meet a deleted form.
  void TearDown() override {
    delete Form;
    Form = nullptr;
    if (FOwnContainer) FinalizecxContainer();
    TRibbonTest::TearDown();
  }
  // Gives the ribbon a quick access toolbar with AButtons buttons captioned "Q0", "Q1" and so on.
  // The application button appears with it, so tests that need that button call this even when the
  // toolbar itself does not matter. It may run before or after the form is shown; when it runs
  // before, the test must pump again after Show.
  void ShowQuick(Integer AButtons) {
    TdxBar* quick = Toolbar("Quick");
    for (Integer i = 0; i < AButtons; ++i) {
      auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
      b->SetCaption("Q" + IntToStr(i));
      quick->ItemLinks()->AddItemLink(b);
    }
    quick->SetVisible(true);
    Ribbon->QuickAccessToolbar()->SetToolbar(quick);
    Pump();
  }
  // Follows the active tab, so the same call gives another dock control once a test has activated
  // another tab.
  TdxRibbonGroupsDockControl* Groups() {
    return static_cast<TdxRibbonGroupsDockControl*>(Ribbon->ActiveTab()->DockControl());
  }
  // Keeps the list's order, so comparing the result with an expected vector checks the order of
  // the key tips as well as their texts.
  static std::vector<String> Texts(const TdxBarKeyTipDataList& AList) {
    std::vector<String> r;
    for (const auto& k : AList) r.push_back(k->KeyTipText());
    return r;
  }

  TdxRibbon* Ribbon = nullptr;

private:
  // True only when this SetUp initialized the container library.
  bool FOwnContainer = false;
};

// Adds no behaviour: being a type of its own is enough for a dynamic_cast to tell it from the
// stock helper.
class TOwnRibbonHelper : public TdxRibbonAccessibilityHelper {
public:
  using TdxRibbonAccessibilityHelper::TdxRibbonAccessibilityHelper;
};

class TOwnHelperRibbon : public TdxRibbon {
public:
  using TdxRibbon::TdxRibbon;
  // The returned function captures nothing; the ribbon to serve comes in as its argument.
  TdxRibbonAccessibilityHelperClass AccessibilityHelperClass() const override {
    return [](TdxCustomRibbon* R) -> TdxBarAccessibilityHelper* { return new TOwnRibbonHelper(R); };
  }
};

// The keyboard enters a form at the helper the ribbon's class names.
TEST_F(RibbonAccessibility, TheKeyboardEntersAtTheHelperTheRibbonsClassNames) {
  // The fixture's ribbon has to go, or the form would hold two ribbons that could serve as the
  // entry. From here on the test works through r alone, since Ribbon no longer points at a live
  // object.
  delete Ribbon;
  auto* r = new TOwnHelperRibbon(Form);
  r->SetParent(Form);
  r->SetBarManager(Manager);
  r->Tabs()->Add()->SetCaption("Home");
  Form->Show();
  Pump();
  TdxBarAccessibilityHelper* entry = RibbonAccessibilityHelperForWindow(Form->Handle());
  EXPECT_NE(nullptr, dynamic_cast<TOwnRibbonHelper*>(entry));
  // The type check alone would pass for a second helper of the same class; this one shows that the
  // entry is the very helper the ribbon hands out.
  EXPECT_EQ(r->AccessibilityHelper(), entry);
}

TEST_F(RibbonAccessibility, TheRibbonHasTwoChildrenAndAThirdWithAnApplicationButton) {
  Form->Show();
  Pump();
  TdxBarAccessibilityHelper* root = Ribbon->AccessibilityHelper();
  // No quick access toolbar is assigned yet, so there is no application button and the root has
  // two children. ShowQuick below brings the third.
  ASSERT_FALSE(Ribbon->ViewInfo()->HasApplicationButton());
  EXPECT_EQ(2, root->ChildObjectCount());
  EXPECT_EQ(Ribbon->Tabs()->AccessibilityHelper(), root->NavChild(0)) << "the tabs come first for the keyboard";
  ShowQuick(2);
  ASSERT_TRUE(Ribbon->ViewInfo()->HasApplicationButton());
  EXPECT_EQ(3, root->ChildObjectCount());
  EXPECT_EQ(Ribbon->ApplicationButton()->AccessibilityHelper(), root->ChildAccessibility(2));
  // Child order and keyboard order differ: the quick access toolbar is child 0 here, while
  // NavChild(0) gave the tabs above.
  EXPECT_EQ(Ribbon->QuickAccessToolbar()->Toolbar()->GetBarControl()->AccessibilityHelper(), root->ChildAccessibility(0));
  EXPECT_EQ(root, Ribbon->ApplicationButton()->AccessibilityHelper()->GetBarParent());
  EXPECT_EQ(root, GetRootBarAccessibilityHelper(Form->Handle())) << "the form's keyboard navigation starts here";
  // The groups shown: the active tab is where navigation starts.
  EXPECT_EQ(Ribbon->ActiveTab()->AccessibilityHelper(), root->DefaultNavigationObject());
  // The same split one level down: the tabs' helper puts the active tab first for the keyboard.
  EXPECT_EQ(Ribbon->ActiveTab()->AccessibilityHelper(), Ribbon->Tabs()->AccessibilityHelper()->NavChild(0));
}

// Accessibility clients find the toolbar's mark as its last child, and no mark while none shows.
TEST_F(RibbonAccessibility, TheQuickAccessToolbarsMarkIsItsLastChild) {
  Form->Show();
  ShowQuick(2);
  TdxBarControl* bar = Ribbon->QuickAccessToolbar()->Toolbar()->GetBarControl();
  ASSERT_NE(nullptr, bar);
  ASSERT_TRUE(bar->ShowsMark());
  TdxBarAccessibilityHelper* helper = bar->AccessibilityHelper();
  TdxBarAccessibilityHelper* mark = bar->MarkAccessibilityHelper();
  // Two buttons and the mark make three children, so the mark has index 2.
  ASSERT_EQ(3, helper->ChildObjectCount());
  EXPECT_EQ(mark, helper->ChildAccessibility(2));
  EXPECT_EQ(2, helper->IndexOfChild(mark));
  EXPECT_EQ(0, helper->IndexOfChild(helper->ChildAccessibility(0)));
  EXPECT_EQ(helper, mark->ParentAccessibility());
  // An empty set of popup menu items leaves the mark nothing to offer, so it goes. The helper
  // fetched earlier must follow: its count drops from 3 to 2 and the mark's index becomes -1.
  Ribbon->SetPopupMenuItems(TdxRibbonPopupMenuItems());
  Pump();
  ASSERT_FALSE(bar->ShowsMark());
  EXPECT_EQ(2, helper->ChildObjectCount());
  EXPECT_EQ(-1, helper->IndexOfChild(mark));
}

TEST_F(RibbonAccessibility, TheRibbonOffersOneKeyTipWindowsManagerToItsParts) {
  Form->Show();
  Pump();
  IdxBarKeyTipWindowsManager* first = nullptr;
  IdxBarKeyTipWindowsManager* second = nullptr;
  ASSERT_TRUE(Ribbon->AccessibilityHelper()->KeyTipWindowsManager(first));
  // The ribbon hands out an interface; the cast reaches the class behind it to ask which ribbon it
  // serves. The null check also keeps the last comparison from passing on two null pointers.
  auto* windows = dynamic_cast<TdxRibbonKeyTipWindows*>(first);
  ASSERT_NE(nullptr, windows);
  EXPECT_EQ(Ribbon, windows->Ribbon());
  ASSERT_TRUE(Groups()->AccessibilityHelper()->KeyTipWindowsManager(second)) << "the groups ask the ribbon";
  EXPECT_EQ(first, second) << "kept, not made anew";
}

TEST_F(RibbonAccessibility, KeyTipTextsOfTabsGroupsAndQuickAccessItems) {
  // Both texts test the limits of a tab's own key tip: "1A" is not used as it stands and comes out
  // as "Y", and "HOME" is cut to its first three letters.
  Ribbon->Tabs()->Items(0)->SetKeyTip("1A");
  Ribbon->Tabs()->Items(1)->SetKeyTip("HOME");
  Form->Show();
  // Twelve buttons go past the nine single digits: the first nine take "1" to "9", and the tenth
  // to twelfth take "09", "08" and "07", counting down.
  ShowQuick(12);
  EXPECT_EQ("Y", Ribbon->Tabs()->Items(0)->AccessibilityHelper()->KeyTipText());
  EXPECT_EQ("HOM", Ribbon->Tabs()->Items(1)->AccessibilityHelper()->KeyTipText());
  TdxBarAccessibilityHelper* edit = Groups()->GroupsViewInfo()->GroupBarControl(0)->AccessibilityHelper();
  TdxBarAccessibilityHelper* plain = Groups()->GroupsViewInfo()->GroupBarControl(1)->AccessibilityHelper();
  // A group's tip is "Z" followed by a letter from its caption, "E" for "Edit". The group without
  // a caption is left with the bare "Z".
  EXPECT_EQ("ZE", edit->KeyTipText());
  EXPECT_EQ("Z", plain->KeyTipText());
  // The ribbon's level: the tabs, the quick access items by position, the application button.
  TdxBarKeyTipDataList tips;
  Ribbon->AccessibilityHelper()->CollectChildKeyTips(tips);
  const std::vector<String> expected{"Y", "HOM", "1", "2", "3", "4", "5", "6", "7", "8", "9", "09", "08", "07", "00", "F"};
  EXPECT_EQ(expected, Texts(tips));
  for (const auto& k : tips) EXPECT_TRUE(k->Info().Visible) << k->KeyTipText();
  // A group's level: its own key tip, then its items'.
  TdxBarKeyTipDataList group;
  edit->CollectChildKeyTips(group);
  // The group's own tip and one for each of its two buttons.
  ASSERT_EQ(3u, group.size());
  EXPECT_EQ("ZE", group[0]->KeyTipText());
}

// A group's items stand their key tips on the group's base lines, centred on the line and on the
// item: a large item and a small one alone in its column on the middle line, three small ones of a
// column on the top, middle and caption lines, two on the top and caption lines. The group's own
// tip hangs from its bottom line, and no two of the tips shown cover each other.
TEST_F(RibbonAccessibility, ItemKeyTipsStandOnTheirRowsLinesAndTheGroupsBelowThem) {
  TdxBar* bar = Toolbar("Mixed");
  struct Item {
    bool Large;
    Integer Line;  // 0 top, 1 middle, 2 caption
  } const items[] = {{true, 1},  {false, 0}, {false, 1}, {false, 2}, {false, 0},
                     {false, 2}, {true, 1},  {false, 1}};
  for (const Item& i : items) {
    auto* b = static_cast<TdxBarButton*>(
        Manager->AddItem(i.Large ? TdxBarLargeButton::StaticClass() : TdxBarButton::StaticClass()));
    b->SetCaption(i.Large ? "Large" : "Small");
    bar->ItemLinks()->AddItemLink(b);
  }
  bar->SetVisible(true);
  Ribbon->Tabs()->Items(0)->Groups()->Add()->SetToolBar(bar);
  // The wide form gives the groups room. A collapsed group would not show its items in rows, so
  // the assertion on Collapsed below guards everything after it.
  Form->SetBounds(0, 0, 900, 400);
  Form->Show();
  Pump();
  auto* group = static_cast<TdxRibbonGroupBarControl*>(bar->GetBarControl());
  ASSERT_TRUE(group && group->HandleAllocated() && IsWindowVisible(group->Handle()));
  ASSERT_FALSE(group->Collapsed());
  TdxRibbonGroupBarControlViewInfo* vi = group->GroupViewInfo();
  TdxBarKeyTipDataList tips;
  group->AccessibilityHelper()->CollectChildKeyTips(tips);
  // The group's own tip comes first, so the tip of items[i] is tips[i + 1].
  ASSERT_EQ(tips.size(), 1u + std::size(items));
  RECT g{};
  GetWindowRect(group->Handle(), &g);
  const TdxBarKeyTipInfo& own = tips[0]->Info();
  EXPECT_EQ(own.KeyTip, "ZM");
  // Base points are screen coordinates: the middle of the window's screen rectangle across, and
  // the view info's base line down.
  EXPECT_EQ(own.BasePoint, (TPoint{(g.left + g.right) / 2, vi->GetBottomKeyTipBaseLine()}));
  EXPECT_EQ(own.HorzAlign, 2);
  EXPECT_EQ(own.VertAlign, 1);
  for (size_t i = 0; i < std::size(items); ++i) {
    SCOPED_TRACE(i);
    const TdxBarKeyTipInfo& tip = tips[i + 1]->Info();
    // Shown links are taken by the same index as the items, which holds because each item was
    // linked once and in order.
    const TRect r = ItemControlScreenRect(bar->ItemLinks()->GetShownLink(static_cast<Integer>(i))->Control());
    EXPECT_EQ(tip.BasePoint, (TPoint{(r.left + r.right) / 2, vi->GetRowKeyTipBaseLine(items[i].Line)}));
    EXPECT_EQ(tip.HorzAlign, 2);
    EXPECT_EQ(tip.VertAlign, 2);
  }
  // Base points alone do not show whether tips overlap, since that depends on the size of each
  // window. The tips are therefore put up as real windows and their bounds compared.
  IdxBarKeyTipWindowsManager* manager = nullptr;
  ASSERT_TRUE(Ribbon->AccessibilityHelper()->KeyTipWindowsManager(manager));
  std::vector<TObject*> windows;
  for (const auto& k : tips) {
    const TdxBarKeyTipInfo& tip = k->Info();
    // The slot must exist before the call, which puts the new window into it.
    windows.push_back(nullptr);
    manager->AddKeyTipWindow(k->KeyTipText(), tip.BasePoint, windows.back(), tip.Enabled, tip.VertAlign, tip.HorzAlign);
  }
  // Compares each pair once: nine tips give 36 pairs. IntersectRect reports only an overlap with
  // an area, so two windows that merely touch, one ending at 20 and the next starting at 20, pass.
  for (size_t i = 0; i < windows.size(); ++i)
    for (size_t j = i + 1; j < windows.size(); ++j) {
      auto* a = static_cast<TControl*>(windows[i]);
      auto* b = static_cast<TControl*>(windows[j]);
      const RECT ra{a->Left(), a->Top(), a->Left() + a->Width(), a->Top() + a->Height()};
      const RECT rb{b->Left(), b->Top(), b->Left() + b->Width(), b->Top() + b->Height()};
      RECT both{};
      EXPECT_FALSE(IntersectRect(&both, &ra, &rb)) << i << " and " << j;
    }
  // Takes the windows down again so that none outlasts the test.
  for (TObject* w : windows) manager->RemoveKeyTipWindow(w);
}

TEST_F(RibbonAccessibility, GroupsWithoutWindowsGiveNoKeyTips) {
  Form->Show();
  Pump();
  // The groups of a tab that is not active have no window on the screen.
  auto* group = dynamic_cast<TdxRibbonGroupBarControl*>(
      Ribbon->Tabs()->Items(1)->Groups()->Items(0)->ToolBar()->GetBarControl());
  // The bar control of the inactive tab's group does exist; what it lacks is a visible window.
  // Collecting key tips must cope with that state instead of asking for a window rectangle.
  ASSERT_NE(nullptr, group);
  ASSERT_FALSE(group->HandleAllocated() && IsWindowVisible(group->Handle()));
  TdxBarKeyTipDataList tips;
  EXPECT_NO_THROW(group->AccessibilityHelper()->CollectChildKeyTips(tips));
  EXPECT_TRUE(tips.empty());
  // The dock control is asked with the same list, still empty, so the second check covers both
  // levels.
  auto* dock = static_cast<TdxRibbonGroupsDockControl*>(Ribbon->Tabs()->Items(1)->DockControl());
  EXPECT_NO_THROW(dock->AccessibilityHelper()->CollectChildKeyTips(tips));
  EXPECT_TRUE(tips.empty());
}

TEST_F(RibbonAccessibility, EnterOnATabOfAMinimizedRibbonOpensItsGroups) {
  // Hiding the tab groups is what minimizes the ribbon: only the row of tabs stays, and the groups
  // come up in a popup.
  Ribbon->SetShowTabGroups(false);
  Form->Show();
  Pump();
  TdxBarNavigationController* nav = GetBarNavigationController();
  ASSERT_NE(nullptr, nav);
  TdxRibbonTab* view = Ribbon->Tabs()->Items(1);
  nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
  // Selects the second tab directly, so the test does not depend on how the arrows reach it. The
  // tab is selected but not yet active.
  nav->ChangeSelectedObject(true, view->AccessibilityHelper());
  ASSERT_EQ(view->AccessibilityHelper(), nav->CurrentObject());
  EXPECT_TRUE(view->AccessibilityHelper()->WantsNavigationKey(VK_RETURN));
  nav->HandleKey(VK_RETURN);
  Pump();
  EXPECT_TRUE(Ribbon->IsTabGroupsPopupOpen());
  EXPECT_EQ(view, Ribbon->ActiveTab());
  // Enter made the second tab active, so Groups() below reads that tab's groups. The selection
  // must have moved from the tab to an item in the first of them.
  auto* item = dynamic_cast<TdxBarItemControlAccessibilityHelper*>(nav->CurrentObject());
  ASSERT_NE(nullptr, item) << "the first item of the groups takes the selection";
  EXPECT_EQ(Groups()->GroupsViewInfo()->GroupBarControl(0), item->ItemControl()->Parent());
  // Navigation ends before the popup closes, while the selected item's control is still there.
  nav->LeaveKeyboardNavigation();
  Ribbon->CloseTabGroupsPopup();
  // With the groups shown, Enter is not the tab's.
  Ribbon->SetShowTabGroups(true);
  EXPECT_FALSE(view->AccessibilityHelper()->WantsNavigationKey(VK_RETURN));
}

// Alt walks the ribbon while it is shown; a hidden ribbon leaves the keyboard to the form's main
// menu.
TEST_F(RibbonAccessibility, AHiddenRibbonLeavesAltToTheMainMenu) {
  TdxBar* menu = Toolbar("Menu");
  menu->SetDockingStyle(dsTop);
  auto* file = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
  file->SetCaption("File");
  menu->ItemLinks()->AddItemLink(file);
  menu->SetIsMainMenu(true);
  menu->SetVisible(true);
  Form->Show();
  Pump();
  TdxBarNavigationController* nav = GetBarNavigationController();
  // Sends Alt through the display rather than to the controller, because the choice between ribbon
  // and main menu is what is tested. The form needs the focus first for the key to reach it.
  auto alt = [&] {
    Form->SetFocus();
    Pump();
    FDisplay.Key(VK_MENU);
    Pump();
  };
  alt();
  EXPECT_EQ(Ribbon->AccessibilityHelper(), nav->ShownKeyTipsOwner()) << "the shown ribbon's key tips";
  // Without this the second Alt would arrive during navigation and not start it afresh.
  nav->LeaveKeyboardNavigation();
  Pump();
  Ribbon->SetVisible(false);
  Pump();
  alt();
  EXPECT_TRUE(nav->KeyboardNavigating());
  // Navigation is on, yet no key tips are shown: that tells the main menu's turn from the
  // ribbon's.
  EXPECT_EQ(nullptr, nav->ShownKeyTipsOwner());
  EXPECT_EQ(menu->GetBarControl(), nav->NavigationBar()) << "the main menu takes the keyboard";
  nav->LeaveKeyboardNavigation();
}

TEST_F(RibbonAccessibility, TheKeyboardsSelectionDrawsATabFocusedAndTheApplicationButtonHot) {
  // One button is enough; the toolbar is here only to bring the application button.
  ShowQuick(1);
  Form->Show();
  Pump();
  ASSERT_TRUE(Ribbon->ViewInfo()->HasApplicationButton());
  TdxBarNavigationController* nav = GetBarNavigationController();
  ASSERT_NE(nullptr, nav);
  TdxRibbonTab* view = Ribbon->Tabs()->Items(1);
  // Looks the tab's item up at each call, so no pointer is held across the switches of
  // SetShowTabGroups, which may lay the tabs out again.
  auto stateOf = [&](TdxRibbonTab* T) { return Ribbon->ViewInfo()->TabsViewInfo()->FindItem(T)->GetState(); };
  nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
  nav->ChangeSelectedObject(true, view->AccessibilityHelper());
  EXPECT_EQ(4, stateOf(view)) << "selected with its groups shown";
  // The selection stays on the tab while the groups go and come back; only the state it is drawn
  // in changes, from 4 to 1.
  Ribbon->SetShowTabGroups(false);
  EXPECT_EQ(1, stateOf(view)) << "selected with its groups hidden";
  Ribbon->SetShowTabGroups(true);
  EXPECT_EQ(0, Ribbon->ViewInfo()->GetApplicationButtonState());
  nav->ChangeSelectedObject(true, Ribbon->ApplicationButton()->AccessibilityHelper());
  EXPECT_EQ(1, Ribbon->ViewInfo()->GetApplicationButtonState());
  // Only the focused state is ruled out; what the tab falls back to is left open.
  EXPECT_NE(4, stateOf(view)) << "the tab lost the selection";
  nav->LeaveKeyboardNavigation();
  EXPECT_EQ(0, Ribbon->ViewInfo()->GetApplicationButtonState());
}

}  // namespace ribbon_accessibility_test

namespace ribbon_arrow_test {

// A tab of three groups: File (two large buttons), Edit (a large button beside a column of three
// small ones) and View (one large button); a second tab gives the ribbon its row of tabs.
class RibbonArrows : public TRibbonTest {
public:
  // Home is made active after both tabs exist, and the form is shown last, so Part finds the
  // controls of Home's items laid out.
  void SetUp() override {
    TRibbonTest::SetUp();
    InitializeDxBarItems();
    Ribbon = NewRibbon();
    Home = AddTab("Home", {{"File", {"Open", "Save"}, {}}, {"Edit", {"Paste"}, {"Cut", "Copy", "Format"}}, {"View", {"Zoom"}, {}}});
    AddTab("Insert", {{"Pictures", {"Picture"}, {}}});
    Home->SetActive(true);
    Form->Show();
    Pump();
  }
  // The caption also names the toolbar, so it must differ from group to group, across tabs too.
  struct TGroup {
    const char* Caption;
    std::vector<const char*> Large, Small;
  };
  // The names in AGroups are the keys of Items as well as the captions: a name used twice would
  // leave only the later button within reach of Part.
  TdxRibbonTab* AddTab(const char* ACaption, const std::vector<TGroup>& AGroups) {
    TdxRibbonTab* t = Ribbon->Tabs()->Add();
    t->SetCaption(ACaption);
    for (const TGroup& g : AGroups) {
      TdxBar* bar = Toolbar(g.Caption);
      // Large buttons are linked before small ones, which puts "Paste" first and "Cut", "Copy",
      // "Format" in the column beside it.
      for (bool large : {true, false})
        for (const char* name : large ? g.Large : g.Small) {
          TdxBarItem* b = Manager->AddItem(large ? TdxBarLargeButton::StaticClass() : TdxBarButton::StaticClass());
          b->SetCaption(name);
          Items[name] = b;
          bar->ItemLinks()->AddItemLink(b);
        }
      bar->SetVisible(true);
      t->Groups()->Add()->SetToolBar(bar);
    }
    return t;
  }
  // Gives the helper for a caption, or null when the item is unknown, unlinked or has no control.
  // "Home" stands for the tab, so no button may carry that name. The count is asked first because
  // indexing the map would add an empty entry.
  TdxBarAccessibilityHelper* Part(const String& AName) {
    if (AName == "Home") return Home->AccessibilityHelper();
    TdxBarItem* item = Items.count(AName) ? Items[AName] : nullptr;
    TdxBarItemLink* link = item ? item->LinkByIndex(0) : nullptr;
    return link && link->Control() ? link->Control()->AccessibilityHelper() : nullptr;
  }
  // The way back from Part, so that a failed case prints captions and not addresses. It takes any
  // helper: null reads "none", and one that is neither Home nor an item reads "another part".
  String NameOf(TdxBarAccessibilityHelper* AHelper) {
    if (!AHelper) return "none";
    if (AHelper == Home->AccessibilityHelper()) return "Home";
    auto* item = dynamic_cast<TdxBarItemControlAccessibilityHelper*>(AHelper);
    return item && item->ItemControl() ? item->ItemControl()->Item()->Caption() : String("another part");
  }

  TdxRibbon* Ribbon = nullptr;
  TdxRibbonTab* Home = nullptr;
  // Buttons of both tabs by caption, filled by AddTab.
  std::map<String, TdxBarItem*> Items;
};

// The arrows walk every command of the tab across its groups, up and down its rows, up to the
// tab and down from it; left and right come round at the ends, up and down stop.
TEST_F(RibbonArrows, TheArrowsWalkTheWholeTab) {
  TdxBarNavigationController* nav = GetBarNavigationController();
  ASSERT_NE(nullptr, nav);
  // Checked ahead of the cases, so that none of them selects a null helper.
  for (const char* name : {"Open", "Save", "Paste", "Cut", "Copy", "Format", "Zoom"})
    ASSERT_NE(nullptr, Part(name)) << name;
  // Cut and Format are the top and bottom of one column, so right from either leaves the group for
  // "Zoom" and left from Format goes to "Paste". "Zoom" right to "Open" and back are the turns at
  // the ends, and Down on Format or Open stays put.
  const struct {
    const char* From;
    Word Key;
    const char* To;
  } cases[] = {
      {"Open", VK_RIGHT, "Save"},  {"Save", VK_RIGHT, "Paste"}, {"Paste", VK_LEFT, "Save"},
      {"Cut", VK_RIGHT, "Zoom"},   {"Format", VK_RIGHT, "Zoom"}, {"Format", VK_LEFT, "Paste"},
      {"Zoom", VK_RIGHT, "Open"},  {"Open", VK_LEFT, "Zoom"},   {"Cut", VK_DOWN, "Copy"},
      {"Copy", VK_DOWN, "Format"}, {"Format", VK_UP, "Copy"},   {"Format", VK_DOWN, "Format"},
      {"Open", VK_DOWN, "Open"},   {"Cut", VK_UP, "Home"},      {"Paste", VK_UP, "Home"},
      {"Home", VK_DOWN, "Open"},
  };
  // Each case enters and leaves navigation on its own, so its start does not hang on where the
  // case before it ended.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.From << " " << c.Key);
    nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
    nav->ChangeSelectedObject(false, Part(c.From));
    // Makes sure the start was really selected; otherwise a wrong start could pass for a wrong
    // move.
    ASSERT_EQ(c.From, NameOf(nav->CurrentObject()));
    nav->HandleKey(c.Key);
    Pump();
    EXPECT_EQ(c.To, NameOf(nav->CurrentObject()));
    nav->LeaveKeyboardNavigation();
    Pump();
  }
}

}  // namespace ribbon_arrow_test
