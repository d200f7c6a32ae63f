// A click on one of an item's links tells the item's handlers which link it came through, for the
// duration of the click only, whichever toolbar or menu holds the link.
#include "controls/bars/BarsTestUtil.h"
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

}  // namespace
