// Parts a program's descendants of the ribbon's windows make through their creation slots: the
// groups site, a tab's dock control and the view infos of the docks and of the bar windows.
#include "controls/ribbon/RibbonTestUtil.h"
#include "dxRibbonGroups.h"
#include "dxRibbonQuickAccessBar.h"

#include <gtest/gtest.h>

namespace {

// Each window below counts the asks of its slot and keeps what the slot made.
struct TSlotLog {
  int Asked = 0;
  const void* Made = nullptr;
  template <class T>
  T* Keep(T* APart) {
    ++Asked;
    Made = APart;
    return APart;
  }
};

class TOwnGroupViewInfo : public TdxRibbonGroupBarControlViewInfo {
public:
  using TdxRibbonGroupBarControlViewInfo::TdxRibbonGroupBarControlViewInfo;
};

class TOwnGroupBar : public TdxRibbonGroupBarControl {
public:
  using TdxRibbonGroupBarControl::TdxRibbonGroupBarControl;
  TSlotLog ViewInfoSlot;
  TCustomdxBarControlViewInfo* CreateViewInfo() override { return ViewInfoSlot.Keep(new TOwnGroupViewInfo(this)); }
};
const TdxBarControlClassRec OwnGroupBarClass{
    "TOwnGroupBar", [](TdxBarManager* M, TdxBar* B) -> TdxBarControl* { return new TOwnGroupBar(M, B); }};

class TOwnGroupsDockViewInfo : public TdxRibbonGroupsDockControlViewInfo {
public:
  using TdxRibbonGroupsDockControlViewInfo::TdxRibbonGroupsDockControlViewInfo;
};

class TOwnGroupsDock : public TdxRibbonGroupsDockControl {
public:
  using TdxRibbonGroupsDockControl::TdxRibbonGroupsDockControl;
  TSlotLog ViewInfoSlot;
  TdxBarControlClass BarControlClass() const override { return &OwnGroupBarClass; }

protected:
  TdxRibbonGroupsDockControlViewInfo* CreateViewInfo() override {
    return ViewInfoSlot.Keep(new TOwnGroupsDockViewInfo(this));
  }
};

class TOwnPartsTab : public TdxRibbonTab {
  VC_DECLARE_CLASS(TOwnPartsTab, TdxRibbonTab)
public:
  explicit TOwnPartsTab(TComponent* AOwner) : TdxRibbonTab(AOwner) {}
  TSlotLog DockSlot;

protected:
  TdxBarDockControl* CreateDockControl() override { return DockSlot.Keep(new TOwnGroupsDock(this)); }
};
VC_IMPLEMENT_CLASS(TOwnPartsTab) {}

class TOwnQuickBarViewInfo : public TdxRibbonQuickAccessBarControlViewInfo {
public:
  using TdxRibbonQuickAccessBarControlViewInfo::TdxRibbonQuickAccessBarControlViewInfo;
};

class TOwnQuickBar : public TdxRibbonQuickAccessBarControl {
public:
  using TdxRibbonQuickAccessBarControl::TdxRibbonQuickAccessBarControl;
  TSlotLog ViewInfoSlot;
  TCustomdxBarControlViewInfo* CreateViewInfo() override { return ViewInfoSlot.Keep(new TOwnQuickBarViewInfo(this)); }
};
const TdxBarControlClassRec OwnQuickBarClass{
    "TOwnQuickBar", [](TdxBarManager* M, TdxBar* B) -> TdxBarControl* { return new TOwnQuickBar(M, B); }};

class TOwnQuickDock : public TdxRibbonQuickAccessDockControl {
public:
  using TdxRibbonQuickAccessDockControl::TdxRibbonQuickAccessDockControl;
  TdxBarControlClass BarControlClass() const override { return &OwnQuickBarClass; }
};

class TOwnQuickOptions : public TdxRibbonQuickAccessToolbar {
public:
  using TdxRibbonQuickAccessToolbar::TdxRibbonQuickAccessToolbar;
  TdxBarDockControl* CreateDockControl() override { return new TOwnQuickDock(Ribbon()); }
};

class TOwnSiteRibbon : public TdxRibbon {
  VC_DECLARE_CLASS(TOwnSiteRibbon, TdxRibbon)
public:
  explicit TOwnSiteRibbon(TComponent* AOwner) : TdxRibbon(AOwner) {}
  TSlotLog SiteSlot;
  TcxControl* CreateGroupsDockControlSite() override {
    return SiteSlot.Keep(new TdxRibbonGroupsDockControlSite(this));
  }
  TClass TabClass() const override { return TOwnPartsTab::StaticClass(); }
  TdxRibbonQuickAccessToolbar* CreateQuickAccessToolbar() override { return new TOwnQuickOptions(this); }
};
VC_IMPLEMENT_CLASS(TOwnSiteRibbon) {}

class RibbonOwnPartsTest : public TRibbonTest {};

// However the ribbon and its tab are made, through their classes as a stored layout makes them
// or with new and a parent as a program does, every slot a descendant overrides is asked once,
// and the ribbon lays out and shows its groups with what the slot made. A tab with a group added
// before the ribbon has its parent keeps its group on the site the descendant made.
TEST_F(RibbonOwnPartsTest, EachSlotIsAskedOnceAndWhatItMadeIsInUseHoweverTheWindowsAreMade) {
  struct TCase {
    const char* Name;
    bool RibbonThroughClass;
    bool TabThroughClass;
  } cases[] = {
      {"ribbon and tab through their classes", true, true},
      {"ribbon through its class, tab with new and a parent", true, false},
      {"ribbon with new and a parent, tab through its class", false, true},
      {"ribbon and tab with new and a parent", false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TdxBar* quick = Toolbar("Quick");
    TdxBar* group = Toolbar("Clipboard");
    quick->SetVisible(true);
    group->SetVisible(true);
    TOwnSiteRibbon* r = c.RibbonThroughClass ? static_cast<TOwnSiteRibbon*>(TOwnSiteRibbon::StaticClass()->NewComponent(Form))
                                             : new TOwnSiteRibbon(Form);
    r->SetName("Ribbon");
    r->SetBarManager(Manager);
    TOwnPartsTab* tab = nullptr;
    if (c.TabThroughClass) {
      tab = dynamic_cast<TOwnPartsTab*>(r->Tabs()->Add());
    } else {
      tab = new TOwnPartsTab(Form);
      tab->SetParentComponent(r);
    }
    ASSERT_NE(nullptr, tab);
    tab->Groups()->Add()->SetToolBar(group);
    r->QuickAccessToolbar()->SetToolbar(quick);
    r->SetParent(Form);
    // A second parent asks nothing again.
    r->SetParent(nullptr);
    r->SetParent(Form);
    Form->Show();
    Pump();

    EXPECT_EQ(1, r->SiteSlot.Asked);
    EXPECT_EQ(r->SiteSlot.Made, r->GroupsDockControlSite());

    EXPECT_EQ(1, tab->DockSlot.Asked);
    auto* dock = dynamic_cast<TOwnGroupsDock*>(tab->DockControl());
    ASSERT_NE(nullptr, dock);
    EXPECT_EQ(tab->DockSlot.Made, dock);
    EXPECT_EQ(r->GroupsDockControlSite(), dock->Parent());
    EXPECT_TRUE(dock->Visible());
    EXPECT_EQ(static_cast<TdxBarDockControl*>(dock), group->DockControl());
    EXPECT_EQ(1, dock->ViewInfoSlot.Asked);
    EXPECT_EQ(dock->ViewInfoSlot.Made, dock->GroupsViewInfo());
    EXPECT_EQ(1, dock->GroupsViewInfo()->GroupCount());

    auto* groupBar = dynamic_cast<TOwnGroupBar*>(group->GetBarControl());
    ASSERT_NE(nullptr, groupBar);
    EXPECT_EQ(1, groupBar->ViewInfoSlot.Asked);
    EXPECT_EQ(groupBar->ViewInfoSlot.Made, groupBar->GroupViewInfo());
    EXPECT_EQ(groupBar->ViewInfoSlot.Made, groupBar->ViewInfo());
    EXPECT_EQ(dock->GroupsViewInfo()->GroupViewInfo(0), groupBar->GroupViewInfo());
    EXPECT_GT(groupBar->Width(), 0);
    EXPECT_EQ(groupBar->GroupViewInfo()->GetSize().cx, groupBar->Width());

    // The toolbar set before the parent sits in the dock of the options the descendant made.
    EXPECT_EQ(r->QuickAccessToolbar()->DockControl(), quick->DockControl());
    auto* quickBar = dynamic_cast<TOwnQuickBar*>(quick->GetBarControl());
    ASSERT_NE(nullptr, quickBar);
    EXPECT_EQ(1, quickBar->ViewInfoSlot.Asked);
    EXPECT_EQ(quickBar->ViewInfoSlot.Made, quickBar->ViewInfo());

    Form->Hide();
    delete r;
    delete quick;
    delete group;
    Pump();
  }
}

}  // namespace
