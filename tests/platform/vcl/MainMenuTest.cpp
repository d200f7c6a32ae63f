// A form whose Menu is a main menu shows it as its window's menu bar: the items' captions and
// shortcuts, chosen items clicked, a sub-menu's item clicked before it opens, the bar following
// changes of the items, and gone with the menu.
#include "VclTestUtil.h"

#include <memory>

namespace {

class MainMenuTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    Form = new TForm(nullptr);
    Form->AfterConstruction();
    Form->SetPosition(poDesigned);
    Form->SetBounds(40, 40, 320, 200);
    Form->SetCaption("Plain");
    Bar = new TMainMenu(Form);
    File = Item(Bar->Items(), "&File");
    Open = Item(File, "&Open");
    Open->SetShortCut(ShortCut('O', TShiftState{ssCtrl}));
    Item(File, "-");
    Quit = Item(File, "&Quit");
    View = Item(Bar->Items(), "&View");
    Zoom = Item(View, "&Zoom");
  }
  void TearDown() override {
    delete Form;
    TVclTest::TearDown();
  }
  TMenuItem* Item(TMenuItem* Parent, const char* Caption) {
    auto* I = new TMenuItem(Form);
    I->SetCaption(Caption);
    I->SetOnClick([this](TObject* Sender) { Clicks.push_back(static_cast<TMenuItem*>(Sender)->Caption()); });
    Parent->Add(I);
    return I;
  }
  // The bar's texts, in order.
  std::vector<String> BarTexts(HMENU M) const {
    std::vector<String> Out;
    for (int I = 0; I < GetMenuItemCount(M); ++I) {
      char Text[64] = {};
      MENUITEMINFO Info{};
      Info.cbSize = sizeof Info;
      Info.fMask = MIIM_STRING;
      Info.dwTypeData = Text;
      Info.cch = sizeof Text;
      GetMenuItemInfo(M, static_cast<UINT>(I), TRUE, &Info);
      Out.push_back(Text);
    }
    return Out;
  }
  RECT ItemRect(int I) const {
    RECT R{};
    EXPECT_TRUE(GetMenuItemRect(Form->Handle(), GetMenu(Form->Handle()), static_cast<UINT>(I), &R));
    return R;
  }

  TForm* Form = nullptr;
  TMainMenu* Bar = nullptr;
  TMenuItem *File = nullptr, *Open = nullptr, *Quit = nullptr, *View = nullptr, *Zoom = nullptr;
  std::vector<String> Clicks;
};

TEST_F(MainMenuTest, TheFormsWindowShowsTheMenuAndItsItemsAreClicked) {
  Form->Show();
  Pump();
  int Plain = Form->ClientHeight();
  Form->SetMenu(Bar);
  Pump();
  HMENU M = GetMenu(Form->Handle());
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M, Bar->Handle());
  EXPECT_EQ(Form->ClientHeight(), Plain - GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(BarTexts(M), (std::vector<String>{"&File", "&View"}));
  HMENU FileMenu = File->Handle();
  ASSERT_NE(FileMenu, nullptr);
  EXPECT_EQ(BarTexts(FileMenu), (std::vector<String>{"&Open\tCtrl+O", "", "&Quit"}));
  EXPECT_EQ(GetMenuState(FileMenu, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));

  // by the mouse: File is clicked as it opens, then Quit (past the line)
  RECT R = ItemRect(0);
  FDisplay.MoveMouse(R.left + 4, R.top + 4);
  FDisplay.Click(R.left + 4, R.top + 4);
  POINT QuitAt{R.left + 30, R.bottom + 3 + 20 + 8 + 10};
  FDisplay.MoveMouse(QuitAt.x, QuitAt.y);
  FDisplay.Click(QuitAt.x, QuitAt.y);
  Pump();
  EXPECT_EQ(Clicks, (std::vector<String>{"&File", "&Quit"}));

  // by the keys: Alt+V and Enter; then the shortcut of an item without opening anything
  Clicks.clear();
  FDisplay.KeyDown(VK_MENU);
  FDisplay.Key('V');
  FDisplay.KeyUp(VK_MENU);
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_EQ(Clicks, (std::vector<String>{"&View", "&Zoom"}));
  Clicks.clear();
  FDisplay.KeyDown(VK_CONTROL);
  FDisplay.Key('O');
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(Clicks, (std::vector<String>{"&Open"}));

  // a disabled item is grayed and cannot be chosen
  Zoom->SetEnabled(false);
  Clicks.clear();
  FDisplay.KeyDown(VK_MENU);
  FDisplay.Key('V');
  FDisplay.KeyUp(VK_MENU);
  FDisplay.Key(VK_RETURN);
  FDisplay.Key(VK_ESCAPE);
  FDisplay.Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Clicks, (std::vector<String>{"&View"}));
  EXPECT_TRUE(GetMenuState(View->Handle(), 0, MF_BYPOSITION) & MF_GRAYED);
}

TEST_F(MainMenuTest, TheBarFollowsTheItemsAndGoesWithTheMenu) {
  Form->SetMenu(Bar);
  Form->Show();
  Pump();
  // a new top item and a changed caption show on the bar at once
  TMenuItem* Help = Item(Bar->Items(), "&Help");
  Item(Help, "&About");
  File->SetCaption("&Document");
  Pump();
  HMENU M = GetMenu(Form->Handle());
  EXPECT_EQ(BarTexts(M), (std::vector<String>{"&Document", "&View", "&Help"}));
  RECT R = ItemRect(2);
  FDisplay.MoveMouse(R.left + 4, R.top + 4);
  FDisplay.Click(R.left + 4, R.top + 4);
  FDisplay.Key(VK_DOWN);
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_EQ(Clicks, (std::vector<String>{"&Help", "&About"}));
  // a hidden item is not on the bar
  View->SetVisible(false);
  EXPECT_EQ(BarTexts(GetMenu(Form->Handle())), (std::vector<String>{"&Document", "&Help"}));

  // the form's window made again shows the bar again
  Form->SetBorderStyle(bsSingle);
  Pump();
  ASSERT_NE(GetMenu(Form->Handle()), nullptr);
  EXPECT_EQ(GetMenuItemCount(GetMenu(Form->Handle())), 2);

  // freed, the menu takes the bar with it and the form forgets it
  int Before = Form->ClientHeight();
  delete Bar;
  Pump();
  EXPECT_EQ(Form->Menu(), nullptr);
  EXPECT_EQ(GetMenu(Form->Handle()), nullptr);
  EXPECT_EQ(Form->ClientHeight(), Before + GetSystemMetrics(SM_CYMENU));
}

}  // namespace
