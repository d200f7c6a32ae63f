// A click on one of an item's links tells the item's handlers which link it came through, for the
// duration of the click only, whichever toolbar or menu holds the link.
#include "controls/bars/BarsTestUtil.h"
#include "dxBarDesignController.h"
#include "dxBarQuickControl.h"
#include "dxBarSubItems.h"

#include <gtest/gtest.h>

namespace {

class BarItemClickLinkTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(20, 20, 520, 300);
    Manager = new TdxBarManager(Form);
    Save = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
    Save->SetName("Save");
    Save->SetCaption("Save");
    Save->SetPaintStyle(psCaption);
    Save->SetOnClick([this](TObject*) { Clicked.push_back(Save->ClickItemLink()); });
    File = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
    File->SetName("File");
    File->SetCaption("File");
    File->ItemLinks()->AddItemLink(Save);
    for (Integer row : {0, 1}) {
      TdxBar* b = Manager->Bars()->Add();
      b->SetDockingStyle(dsTop);
      b->SetRow(row);
      b->ItemLinks()->AddItemLink(row == 0 ? static_cast<TdxBarItem*>(File) : Save);
      b->ItemLinks()->AddItemLink(Save);
      b->SetVisible(true);
      Bars.push_back(b);
    }
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    TBarsTest::TearDown();
  }
  void Click(TdxBarItemLink* L) {
    TRect r = L->BarControl()->GetItemScreenRect(L->Control());
    FDisplay.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
  }

  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBarButton* Save = nullptr;
  TdxBarSubItem* File = nullptr;
  std::vector<TdxBar*> Bars;
  std::vector<TdxBarItemLink*> Clicked;
};

TEST_F(BarItemClickLinkTest, TheClickedLinkIsKnownWhileTheClickRuns) {
  std::vector<TdxBarItemLink*> order;
  for (TdxBarItemLink* l : {Bars[1]->ItemLinks()->GetLink(1), Bars[0]->ItemLinks()->GetLink(1),
                            Bars[1]->ItemLinks()->GetLink(0)}) {
    Click(l);
    order.push_back(l);
    EXPECT_EQ(Save->ClickItemLink(), nullptr);
  }
  // In a menu: the menu's own link.
  Click(Bars[0]->ItemLinks()->GetLink(0));
  TdxBarItemLink* inMenu = File->ItemLinks()->GetLink(0);
  ASSERT_NE(inMenu->Control(), nullptr);
  Click(inMenu);
  order.push_back(inMenu);
  EXPECT_EQ(Clicked, order);
  EXPECT_EQ(Save->ClickItemLink(), nullptr);
}

// A click on a copy in a toolbar mark's popup reports, and counts a use of, the toolbar's own
// link; a command chosen in a sub-menu opened from such a copy counts for the toolbar's link of
// the sub-item too.
TEST_F(BarItemClickLinkTest, ACopyInTheMarksPopupClicksAsTheToolbarsLink) {
  TdxBar* bar = Bars[0];
  bar->ItemLinks()->AddItemLink(Save);  // File, Save, Save
  bar->ItemLinks()->AddItemLink(File);
  Pump();
  struct TCase {
    const char* Name;
    Integer Source;  // the toolbar link whose copy is clicked
    bool InSubMenu;
  } cases[] = {{"a button", 2, false}, {"a sub-menu's command", 3, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Narrowed, the bar keeps its first link and leaves the others to its mark.
    bar->ItemLinks()->GetLink(0)->UpdateRecentUsage(true);
    Form->SetClientWidth(60);
    Pump();
    TdxBarItemLink* source = bar->ItemLinks()->GetLink(c.Source);
    TRect shown = source->ItemRect();
    ASSERT_TRUE(bar->ItemLinks()->GetShownIndex(source) < 0 || IsRectEmpty(&shown));
    const Integer uses = source->UseCount();
    TdxBarItemLink* copy = CopyInMarkPopup(static_cast<TdxBarControl*>(bar->GetBarControl()), source);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->Control(), nullptr);
    Clicked.clear();
    Click(copy);
    if (c.InSubMenu) {
      TdxBarItemLink* inMenu = File->ItemLinks()->GetLink(0);
      ASSERT_NE(inMenu->Control(), nullptr);
      Click(inMenu);
      EXPECT_EQ(Clicked, std::vector<TdxBarItemLink*>{inMenu});
    } else {
      EXPECT_EQ(Clicked, std::vector<TdxBarItemLink*>{source});
    }
    EXPECT_EQ(source->UseCount(), uses + 1);
    EXPECT_EQ(Save->ClickItemLink(), nullptr);
    if (TCustomdxBarControl* active = GetActiveBarControl()) active->CloseBar();
    Form->SetClientWidth(500);
    Pump();
  }
}

}  // namespace
