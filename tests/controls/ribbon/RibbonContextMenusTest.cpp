// The ribbon's context menus reached with the right button on the headless display: which entries
// each part of the ribbon offers, and what the quick access entries do.
#include "controls/ribbon/RibbonTestUtil.h"
#include "dxBarCustomizingMenus.h"
#include "dxBarDesignController.h"
#include "dxRibbonGroups.h"
#include "dxRibbonQuickAccessBar.h"
#include "dxRibbonQuickAccessItems.h"

#include <gtest/gtest.h>

namespace ribbon_context_menus_test {

// A button that names itself for the quick access toolbar.
class TNamedButton : public TdxBarButton {
  // Gives the button a class object of its own, which AddButton hands to the bar manager to create
  // it.
  VC_DECLARE_CLASS(TNamedButton, TdxBarButton)
public:
  using TdxBarButton::TdxBarButton;
  // Differs from the caption "Special" the test gives it, so the menu's text shows which of the
  // two was used.
  String QuickAccessDisplayName() const override { return "Paste Special"; }
  // Shown as any button.
  TdxBarItemControlClass ItemControlClass() const override {
    // Looks up the record of TdxBarButton instead of this class's own, so the button gets the
    // stock control. The result is null when the stock button is not registered, which is why
    // InitializeDxBarItems has to run first.
    TRegItemRecord* r = GetBarItemList()->Find(TdxBarButton::StaticClass());
    return r ? r->ItemControlClass : nullptr;
  }
};
VC_IMPLEMENT_CLASS(TNamedButton) {}

// Sets up a ribbon with one group (Cut, Copy) and a quick access toolbar (Save), and works its
// context menus by mouse. The On... methods give screen points, RightClick opens a menu there, and
// OpenMenu, EntryEnabled and ChooseEntry read or click whatever popup the design controller has
// open. That popup is shared state: a test closes it, or chooses an entry, before it opens the
// next.
class RibbonContextMenus : public TRibbonTest {
public:
  void SetUp() override {
    TRibbonTest::SetUp();
    InitializeDxBarItems();
    Ribbon = NewRibbon();
    TdxRibbonTab* tab = Ribbon->Tabs()->Add();
    tab->SetCaption("Home");
    Group = Toolbar("Clipboard");
    Group->SetVisible(true);
    tab->Groups()->Add()->SetToolBar(Group);
    Cut = AddButton(Group, "Cut");
    Copy = AddButton(Group, "Copy");
    Quick = Toolbar("Quick");
    Quick->SetVisible(true);
    Ribbon->QuickAccessToolbar()->SetToolbar(Quick);
    Save = AddButton(Quick, "Save");
    Form->Show();
    Pump();
  }
  // The design controller is not the fixture's own, so an open popup and its context could outlast
  // the test. Both are cleared while the form and the items they refer to still exist.
  void TearDown() override {
    if (TdxBarDesignController* d = GetBarDesignController()) {
      d->ClosePopups();
      d->ClearCustomizingContext();
    }
    TRibbonTest::TearDown();
  }
  // AClass must be TdxBarButton or derive from it, because the new item is cast without a check.
  // The link goes to the end of the bar.
  TdxBarButton* AddButton(TdxBar* ABar, const String& ACaption, TClass AClass = TdxBarButton::StaticClass()) {
    auto* b = static_cast<TdxBarButton*>(Manager->AddItem(AClass));
    b->SetCaption(ACaption);
    ABar->ItemLinks()->AddItemLink(b);
    return b;
  }
  // Null while the group has no bar control of this kind. OnCaptionBand uses the result directly,
  // so the form must have been shown.
  TdxRibbonGroupBarControl* GroupWindow() const {
    return dynamic_cast<TdxRibbonGroupBarControl*>(Group->GetBarControl());
  }
  static TPoint Centre(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
  // The centre of the item's control on its bar, on the screen.
  TPoint OnItem(TdxBar* ABar, TdxBarItem* AItem) const {
    // The bar is a parameter because one item can be linked on two bars at once, as Copy is after
    // it joins the quick access toolbar.
    for (Integer i = 0; i < ABar->ItemLinks()->Count(); ++i) {
      TdxBarItemLink* l = ABar->ItemLinks()->GetLink(i);
      if (l->Item() == AItem && l->Control()) return Centre(ABar->GetBarControl()->GetItemScreenRect(l->Control()));
    }
    // Marks the test as failed but still returns a point, so the caller goes on with the screen's
    // corner.
    ADD_FAILURE() << "no control for " << AItem->Caption();
    return TPoint{0, 0};
  }
  TPoint OnCaptionBand() const {
    RECT w{};
    GetWindowRect(GroupWindow()->Handle(), &w);
    // Four pixels above the window's bottom edge lies in the caption band, below the group's
    // buttons.
    return TPoint{(w.left + w.right) / 2, w.bottom - 4};
  }
  TPoint OnTab() const {
    const TRect t = Ribbon->ViewInfo()->GetTabsBounds();
    // Twenty pixels from the left end of the row falls on the first tab, the only one here.
    return Ribbon->ClientToScreen(TPoint{t.left + 20, (t.top + t.bottom) / 2});
  }
  // Pumps after the click so that the menu is up when the caller reads it.
  void RightClick(TPoint P) {
    FDisplay.Click(P.x, P.y, VK_RBUTTON);
    Pump();
  }
  // The entries of the open context menu; none when no menu is open.
  static std::vector<String> OpenMenu() {
    // Captions come in link order, so comparing with a vector also checks the order. An empty
    // result stands for no popup and for one that is not shown.
    std::vector<String> r;
    TdxBarCustomPopupMenu* popup = GetBarDesignController()->OpenPopup();
    if (!popup || !popup->IsShown()) return r;
    for (Integer i = 0; i < popup->ItemLinks()->Count(); ++i) r.push_back(popup->ItemLinks()->GetLink(i)->Item()->Caption());
    return r;
  }
  // Clicks the open menu's entry with that caption where it shows.
  bool ChooseEntry(const String& ACaption) {
    TdxBarCustomPopupMenu* popup = GetBarDesignController()->OpenPopup();
    if (!popup || !popup->IsShown()) return false;
    for (Integer i = 0; i < popup->ItemLinks()->Count(); ++i) {
      TdxBarItemLink* l = popup->ItemLinks()->GetLink(i);
      // An entry without a control has no place on the screen to click, so it is passed over as if
      // it were not there.
      if (l->Item()->Caption() != ACaption || !l->Control()) continue;
      const TPoint p = Centre(popup->SubMenuControl()->GetItemScreenRect(l->Control()));
      FDisplay.Click(p.x, p.y);
      Pump();
      // Returns straight after the click: choosing an entry closes the menu, so neither the popup
      // nor its links are touched again.
      return true;
    }
    return false;
  }
  // False means that the entry is disabled, that no entry has this caption or that no popup is
  // open.
  bool EntryEnabled(const String& ACaption) const {
    TdxBarCustomPopupMenu* popup = GetBarDesignController()->OpenPopup();
    for (Integer i = 0; popup && i < popup->ItemLinks()->Count(); ++i)
      if (popup->ItemLinks()->GetLink(i)->Item()->Caption() == ACaption)
        return popup->ItemLinks()->GetLink(i)->Item()->Enabled();
    return false;
  }
  static void CloseMenu() { GetBarDesignController()->ClosePopups(); }

  TdxRibbon* Ribbon = nullptr;
  TdxBar* Group = nullptr;
  TdxBar* Quick = nullptr;
  TdxBarButton* Cut = nullptr;
  TdxBarButton* Copy = nullptr;
  TdxBarButton* Save = nullptr;
};

// Captions are compared whole, with the ampersand that marks the access key. kBelow holds only
// while the toolbar is above the ribbon; below it the entry's text changes, and the tests spell
// that one out.
const char* const kAdd = "&Add to Quick Access Toolbar";
const char* const kRemove = "&Remove from Quick Access Toolbar";
const char* const kMore = "&More Commands...";
const char* const kBelow = "&Show Quick Access Toolbar Below the Ribbon";
const char* const kMinimize = "Mi&nimize the Ribbon";

TEST_F(RibbonContextMenus, EachPartOfTheRibbonOffersItsOwnEntriesAndNeverTheToolbarList) {
  struct Case {
    const char* Where;
    // A function and not a point, so the place is worked out from the layout at the moment of the
    // click.
    std::function<TPoint(RibbonContextMenus&)> At;
    std::vector<String> Entries;
  };
  const std::vector<Case> cases{
      {"a group's button", [](RibbonContextMenus& T) { return T.OnItem(T.Group, T.Cut); },
       {kAdd, kMore, kBelow, kMinimize}},
      {"a group's caption band", [](RibbonContextMenus& T) { return T.OnCaptionBand(); },
       {kAdd, kMore, kBelow, kMinimize}},
      {"a tab header", [](RibbonContextMenus& T) { return T.OnTab(); }, {kMore, kBelow, kMinimize}},
      {"a quick access button", [](RibbonContextMenus& T) { return T.OnItem(T.Quick, T.Save); },
       {kRemove, kMore, kBelow, kMinimize}},
  };
  for (const Case& c : cases) {
    RightClick(c.At(*this));
    EXPECT_EQ(c.Entries, OpenMenu()) << c.Where;
    if (TdxBarCustomPopupMenu* popup = GetBarDesignController()->OpenPopup(); popup && popup->IsShown()) {
      // The menu must be drawn by the ribbon's painter, so that it matches the ribbon's look.
      EXPECT_EQ(static_cast<TdxBarPainter*>(Ribbon->BarPainter()), popup->SubMenuControl()->Painter()) << c.Where;
      RECT m{};
      GetWindowRect(popup->SubMenuControl()->Handle(), &m);
      // The picture reaches from the screen's corner to ten pixels past the menu and is at least
      // 400 wide. The case's index, taken from its address in the vector, numbers the file, which
      // is why the loop goes by reference.
      SaveScreen(TRect{0, 0, std::max<Integer>(m.right + 10, 400), m.bottom + 10},
                 "ribbon-context-menu-" + std::to_string(&c - cases.data()));
    }
    CloseMenu();
  }
  // Without entries the ribbon opens nothing anywhere.
  Ribbon->SetPopupMenuItems(TdxRibbonPopupMenuItems());
  Pump();
  // The same places again, now with no entries to show. The null popup is checked too, because
  // OpenMenu alone is also empty for a popup that exists but is not shown.
  for (const Case& c : cases) {
    RightClick(c.At(*this));
    EXPECT_EQ(std::vector<String>{}, OpenMenu()) << c.Where;
    EXPECT_EQ(nullptr, GetBarDesignController()->OpenPopup()) << c.Where;
    CloseMenu();
  }
  EXPECT_TRUE(Group->Visible()) << "no right click hid the group";
}

TEST_F(RibbonContextMenus, AGroupButtonGoesOnTheQuickAccessToolbarAndItsOwnMenuTakesItOff) {
  RightClick(OnItem(Group, Copy));
  ASSERT_TRUE(EntryEnabled(kAdd));
  ASSERT_TRUE(ChooseEntry(kAdd));
  // Save was there alone, so the new link makes two and stands at index 1.
  ASSERT_EQ(2, Quick->ItemLinks()->Count());
  EXPECT_EQ(Copy, Quick->ItemLinks()->GetLink(1)->Item());
  EXPECT_EQ(std::vector<String>{}, OpenMenu()) << "the menu closed";
  // Once there, the group's copy offers it no more.
  RightClick(OnItem(Group, Copy));
  EXPECT_FALSE(EntryEnabled(kAdd));
  CloseMenu();
  // Copy now has a control on both bars; this click goes to the one on the quick access toolbar,
  // whose menu offers removal.
  RightClick(OnItem(Quick, Copy));
  ASSERT_EQ((std::vector<String>{kRemove, kMore, kBelow, kMinimize}), OpenMenu());
  ASSERT_TRUE(ChooseEntry(kRemove));
  ASSERT_EQ(1, Quick->ItemLinks()->Count());
  EXPECT_EQ(Save, Quick->ItemLinks()->GetLink(0)->Item());
  EXPECT_EQ(2, Group->ItemLinks()->Count()) << "the group keeps its own link";
}

TEST_F(RibbonContextMenus, AWholeGroupGoesOnTheToolbarAsOneGroupButton) {
  RightClick(OnCaptionBand());
  ASSERT_TRUE(EntryEnabled(kAdd));
  ASSERT_TRUE(ChooseEntry(kAdd));
  ASSERT_EQ(2, Quick->ItemLinks()->Count());
  // The group does not go on the toolbar as its separate items: one new button stands for it and
  // points back to its toolbar.
  auto* button = dynamic_cast<TdxRibbonQuickAccessGroupButton*>(Quick->ItemLinks()->GetLink(1)->Item());
  ASSERT_NE(nullptr, button);
  EXPECT_EQ(Group, button->Toolbar());
  Pump();
  RightClick(OnCaptionBand());
  EXPECT_FALSE(EntryEnabled(kAdd)) << "one group button per group";
  CloseMenu();
  RightClick(OnItem(Quick, button));
  ASSERT_TRUE(ChooseEntry(kRemove));
  EXPECT_EQ(1, Quick->ItemLinks()->Count());
}

TEST_F(RibbonContextMenus, TheAddEntryNamesAnItemThatNamesItselfAndNeedsAShownToolbar) {
  TdxBarButton* special = AddButton(Group, "Special", TNamedButton::StaticClass());
  // The button was added after the form was shown, so it needs a layout before OnItem can find its
  // control.
  Pump();
  RightClick(OnItem(Group, special));
  EXPECT_EQ((std::vector<String>{"&Add Paste Special to Quick Access Toolbar", kMore, kBelow, kMinimize}), OpenMenu());
  CloseMenu();
  // A hidden quick access toolbar takes nothing: the entry goes.
  Ribbon->QuickAccessToolbar()->SetVisible(false);
  Pump();
  RightClick(OnItem(Group, Cut));
  // With the toolbar hidden the entry is left out, not just disabled.
  EXPECT_EQ((std::vector<String>{kMore, kBelow, kMinimize}), OpenMenu());
}

TEST_F(RibbonContextMenus, TheQuickAccessBandUnderTheRibbonOpensTheRibbonsOwnMenu) {
  Ribbon->QuickAccessToolbar()->SetPosition(qtpBelowRibbon);
  Pump();
  // Read after the pump, since the band gets its bounds under the ribbon only once the new
  // position is laid out.
  const TRect band = Ribbon->ViewInfo()->QuickAccessToolbarBounds();
  ASSERT_TRUE(Ribbon->ViewInfo()->IsQuickAccessToolbarBelow());
  // Beside the toolbar's own links, where the ribbon shows the band.
  RightClick(Ribbon->ClientToScreen(TPoint{band.right - 20, (band.top + band.bottom) / 2}));
  EXPECT_EQ((std::vector<String>{kMore, "&Show Quick Access Toolbar Above the Ribbon", kMinimize}), OpenMenu());
}

TEST_F(RibbonContextMenus, TheRibbonsOwnMenuMovesTheToolbarAndMinimizesTheRibbon) {
  RightClick(OnTab());
  ASSERT_TRUE(ChooseEntry(kBelow));
  EXPECT_EQ(qtpBelowRibbon, Ribbon->QuickAccessToolbar()->Position());
  Pump();
  RightClick(OnTab());
  // The same entry now offers the way back, so its caption says "Above".
  EXPECT_EQ((std::vector<String>{kMore, "&Show Quick Access Toolbar Above the Ribbon", kMinimize}), OpenMenu());
  ASSERT_TRUE(ChooseEntry(kMinimize));
  EXPECT_FALSE(Ribbon->ShowTabGroups());
}

// The entries a context menu makes are the ribbon's own: they never join the bar manager's items.
TEST_F(RibbonContextMenus, TheMenusEntriesStayOutOfTheBarManagersItems) {
  const struct {
    const char* Where;
    std::function<TPoint(RibbonContextMenus&)> At;
  } cases[] = {
      {"a tab header", [](RibbonContextMenus& T) { return T.OnTab(); }},
      {"a group's button", [](RibbonContextMenus& T) { return T.OnItem(T.Group, T.Cut); }},
      {"a quick access button", [](RibbonContextMenus& T) { return T.OnItem(T.Quick, T.Save); }},
  };
  // Lists the captions of the manager's items in its own order; an item added, removed or moved
  // would make two lists differ.
  auto captions = [this] {
    std::vector<String> r;
    Manager->ForEachItem([&](TdxBarItem* AItem) { r.push_back(AItem->Caption()); });
    return r;
  };
  // Taken before the first menu opens, so each comparison is with the state no menu has touched.
  const std::vector<String> items = captions();
  for (const auto& c : cases) {
    RightClick(c.At(*this));
    ASSERT_FALSE(OpenMenu().empty()) << c.Where;
    EXPECT_EQ(items, captions()) << c.Where;
    CloseMenu();
  }
  // The entries still do their work.
  RightClick(OnTab());
  ASSERT_TRUE(ChooseEntry(kMinimize));
  EXPECT_FALSE(Ribbon->ShowTabGroups());
  // Made on the manager, they go with it.
  ASSERT_LT(0, Ribbon->InternalItems()->Count());
  delete Manager;
  // Cleared so that the base TearDown does not meet a deleted manager. The ribbon outlives its
  // manager here and must have dropped the entries from its list.
  Manager = nullptr;
  EXPECT_EQ(0, Ribbon->InternalItems()->Count());
}

// More Commands runs the ribbon's handler; without one the bar manager goes into customizing.
TEST_F(RibbonContextMenus, MoreCommandsRunsTheHandlerElseStartsCustomizing) {
  // An event binds an object and a method, so the count lives in a small TObject. It stands
  // outside the loop because the ribbon holds its address while the handler is set.
  struct TCounter : TObject {
    Integer Count = 0;
    void Run(TdxCustomRibbon*) { ++Count; }
  } counter;
  const struct {
    bool Handler;
    Integer Runs;
    bool Customizing;
  } cases[] = {{false, 0, true}, {true, 1, false}};
  for (const auto& c : cases) {
    // An empty event takes the handler away, which is the first case: no run, and customizing
    // starts. In the second the handler runs once and customizing stays off.
    Ribbon->SetOnMoreCommandsExecute(c.Handler ? TdxRibbonEvent(&counter, &TCounter::Run) : TdxRibbonEvent());
    counter.Count = 0;
    RightClick(OnTab());
    ASSERT_TRUE(ChooseEntry(kMore)) << c.Handler;
    EXPECT_EQ(c.Runs, counter.Count) << c.Handler;
    EXPECT_EQ(c.Customizing, Manager->IsCustomizing()) << c.Handler;
    // Ends the customizing the first case started; left on, it would make the second case's check
    // fail.
    Manager->SwitchCustomizing(false);
    Pump();
  }
}

}  // namespace ribbon_context_menus_test
