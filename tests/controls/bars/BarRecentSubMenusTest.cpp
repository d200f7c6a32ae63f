// Recent use through nested menus on the headless display: a command chosen in a sub-menu counts
// as a use of every sub-item on the way to it, so the menus that lead to often used commands stay
// among the recently used links of their own menus.
#include "BarsTestUtil.h"
#include "dxBarSubItems.h"

#include <gtest/gtest.h>

namespace {

class BarRecentSubMenusTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(20, 20, 520, 360);
    Manager = new TdxBarManager(Form);
    Manager->SetStyle(bmsEnhanced);
    Export = Add<TdxBarSubItem>("Export");
    Formats = Add<TdxBarSubItem>("Formats");
    Menu = new TdxBarPopupMenu(Form);
    Menu->SetUseRecentItems(true);
    for (const char* name : {"Open", "Save"}) Menu->ItemLinks()->AddItemLink(Add<TdxBarButton>(name));
    Menu->ItemLinks()->AddItemLink(Export);
    Export->ItemLinks()->AddItemLink(Add<TdxBarButton>("Text"));
    Export->ItemLinks()->AddItemLink(Formats);
    Formats->ItemLinks()->AddItemLink(Add<TdxBarButton>("Html"));
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    TBarsTest::TearDown();
  }
  template <class T>
  T* Add(const char* Name) {
    auto* i = static_cast<T*>(Manager->AddItem(T::StaticClass()));
    i->SetName(Name);
    i->SetCaption(Name);
    return i;
  }
  void Click(TdxBarItemLink* L) {
    ASSERT_NE(L->Control(), nullptr) << L->Item()->Name();
    TRect r = L->BarControl()->GetItemScreenRect(L->Control());
    FDisplay.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
  }

  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBarPopupMenu* Menu = nullptr;
  TdxBarSubItem *Export = nullptr, *Formats = nullptr;
};

TEST_F(BarRecentSubMenusTest, ACommandChosenInASubMenuCountsForEverySubItemOnTheWay) {
  TdxBarItemLink* exportLink = Menu->ItemLinks()->GetLink(2);
  TdxBarItemLink* formatsLink = Export->ItemLinks()->GetLink(1);
  TdxBarItemLink* textLink = Export->ItemLinks()->GetLink(0);
  // Others in front of the way to Html.
  Menu->ItemLinks()->GetLink(0)->MoveToRecentFront(false);
  textLink->MoveToRecentFront(false);
  ASSERT_NE(exportLink->GetRecentIndex(), 0);
  ASSERT_NE(formatsLink->GetRecentIndex(), 0);
  const Integer exportUses = exportLink->UseCount(), formatsUses = formatsLink->UseCount();
  Menu->PopupNoWait(100, 100);
  Pump();
  Click(exportLink);
  Click(formatsLink);
  Click(Formats->ItemLinks()->GetLink(0));
  EXPECT_EQ(formatsLink->GetRecentIndex(), 0);
  EXPECT_EQ(formatsLink->UseCount(), formatsUses + 1);
  EXPECT_EQ(exportLink->GetRecentIndex(), 0);
  EXPECT_EQ(exportLink->UseCount(), exportUses + 1);
  // Text, beside the way, is not counted.
  EXPECT_EQ(textLink->GetRecentIndex(), 1);
}

// A command chosen in a button's drop-down menu counts as a use of the button, so a drop-down
// button whose commands are used often stays in the short menu.
TEST_F(BarRecentSubMenusTest, ACommandChosenInADropDownMenuCountsForItsButton) {
  TdxBarButton* convert = Add<TdxBarButton>("Convert");
  auto* formats = new TdxBarPopupMenu(Form);
  formats->ItemLinks()->AddItemLink(Add<TdxBarButton>("Mp4"));
  convert->SetButtonStyle(bsDropDown);
  convert->SetDropDownMenu(formats);
  TdxBarItemLink* convertLink = Menu->ItemLinks()->AddItemLink(convert);
  Menu->ItemLinks()->GetLink(0)->MoveToRecentFront(false);
  ASSERT_NE(convertLink->GetRecentIndex(), 0);
  const Integer uses = convertLink->UseCount();
  Menu->PopupNoWait(100, 100);
  Pump();
  ASSERT_NE(convertLink->Control(), nullptr);
  Menu->SubMenuControl()->SelectItemControl(convertLink->Control());
  FDisplay.Key(VK_RIGHT);
  Pump();
  ASSERT_TRUE(formats->IsShown());
  EXPECT_EQ(formats->SubMenuControl()->OpeningDropDownControl(), convertLink->Control());
  FDisplay.Key(VK_DOWN);
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_FALSE(formats->IsShown());
  EXPECT_EQ(convertLink->GetRecentIndex(), 0);
  EXPECT_EQ(convertLink->UseCount(), uses + 1);
  // A menu opened on its own counts for nothing but its commands.
  const Integer usesAfter = convertLink->UseCount();
  Menu->ItemLinks()->GetLink(0)->MoveToRecentFront(false);
  formats->PopupNoWait(300, 100);
  Pump();
  EXPECT_EQ(formats->SubMenuControl()->OpeningDropDownControl(), nullptr);
  FDisplay.Key(VK_DOWN);
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_EQ(convertLink->UseCount(), usesAfter);
  EXPECT_NE(convertLink->GetRecentIndex(), 0);
}

// A double click on a main menu's title shows its short menu whole at once; a second click after
// the double-click time leaves it short.
TEST_F(BarRecentSubMenusTest, ADoubleClickOnAMenusTitleShowsTheWholeMenu) {
  auto* file = Add<TdxBarSubItem>("File");
  for (const char* name : {"New", "Close", "Print", "Quit"}) file->ItemLinks()->AddItemLink(Add<TdxBarButton>(name));
  file->ItemLinks()->GetLink(0)->SetUseCount(30);
  file->ItemLinks()->GetLink(0)->MoveToRecentFront(false);
  TdxBar* bar = Manager->Bars()->Add();
  bar->SetIsMainMenu(true);
  bar->ItemLinks()->AddItemLink(file);
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  Pump();
  for (bool quick : {false, true}) {
    SCOPED_TRACE(quick ? "double click" : "two slow clicks");
    TdxBarItemLink* title = bar->ItemLinks()->GetLink(0);
    Click(title);
    auto* opener = dynamic_cast<TdxBarSubItemControl*>(title->Control());
    ASSERT_NE(opener, nullptr);
    TdxBarSubMenuControl* menu = opener->SubMenuControl();
    ASSERT_TRUE(menu && menu->Visible());
    ASSERT_TRUE(menu->ShowsMark());
    EXPECT_EQ(file->ItemLinks()->GetShownLinkCount(), 1);
    if (!quick) AdvanceClock(GetDoubleClickTime() + 1);
    Click(title);
    menu = opener->SubMenuControl();
    ASSERT_TRUE(menu && menu->Visible());
    EXPECT_EQ(menu->ShowsMark(), !quick);
    EXPECT_EQ(file->ItemLinks()->GetShownLinkCount(), quick ? 4 : 1);
    FDisplay.Key(VK_ESCAPE);
    FDisplay.Key(VK_ESCAPE);
    Pump();
    AdvanceClock(GetDoubleClickTime() + 1);
  }
}

// The second press of a double click on an opened title is taken by the title, so in no look does
// it close the menu the first press opened (a slow second click does so in the standard look).
TEST_F(BarRecentSubMenusTest, ADoubleClickOnAMenusTitleLeavesItsMenuOpenInEveryLook) {
  auto* file = Add<TdxBarSubItem>("File");
  for (const char* name : {"New", "Quit"}) file->ItemLinks()->AddItemLink(Add<TdxBarButton>(name));
  TdxBar* bar = Manager->Bars()->Add();
  bar->SetIsMainMenu(true);
  bar->ItemLinks()->AddItemLink(file);
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  Manager->SetMenusShowRecentItemsFirst(false);  // whole menus: no mark takes the double click
  for (TdxBarManagerStyle style : {bmsStandard, bmsEnhanced, bmsFlat, bmsOffice11}) {
    SCOPED_TRACE(static_cast<int>(style));
    Manager->SetStyle(style);
    Pump();
    TdxBarItemLink* title = bar->ItemLinks()->GetLink(0);
    for (bool quick : {true, false}) {
      SCOPED_TRACE(quick ? "double click" : "two slow clicks");
      AdvanceClock(GetDoubleClickTime() + 1);
      Click(title);
      auto* opener = dynamic_cast<TdxBarSubItemControl*>(title->Control());
      ASSERT_NE(opener, nullptr);
      ASSERT_TRUE(opener->SubMenuControl() && opener->SubMenuControl()->Visible());
      ASSERT_FALSE(opener->SubMenuControl()->ShowsMark());
      if (!quick) AdvanceClock(GetDoubleClickTime() + 1);
      Click(title);
      const bool open = opener->SubMenuControl() && opener->SubMenuControl()->Visible();
      EXPECT_EQ(open, quick || style != bmsStandard);
      if (open) {
        FDisplay.Key(VK_ESCAPE);
        FDisplay.Key(VK_ESCAPE);
        Pump();
      }
    }
  }
}

}  // namespace
