// Copying bars and the settings a bar hands its window.
#include "BarsTestUtil.h"
#include "dxBarControls.h"

#include <gtest/gtest.h>

namespace {

class BarAssignTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(60, 60, 500, 300);
    Manager = new TdxBarManager(Form);
    Site = new TdxBarDockControl(Form);
    Site->SetParent(Form);
    Site->SetAlign(alLeft);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    TBarsTest::TearDown();
  }
  TdxBar* NewBar(const String& Caption) {
    TdxBar* b = Manager->Bars()->Add();
    b->SetCaption(Caption);
    auto* button = new TdxBarButton(Form);
    button->SetCaption(Caption + " button");
    b->ItemLinks()->AddItemLink(button);
    return b;
  }
  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBarDockControl* Site = nullptr;
};

TEST_F(BarAssignTest, ACopiedBarKeepsItsDockControlsAndFont) {
  TdxBar* source = NewBar("Source");
  source->SetDockControl(Site);
  source->SetDockedDockControl(Site);
  TFont font;
  font.SetName("Verdana");
  font.SetHeight(-15);
  source->SetFont(&font);
  ASSERT_TRUE(source->UseOwnFont());
  TdxBar* copy = NewBar("Copy");
  copy->Assign(source);
  EXPECT_EQ(copy->DockControl(), Site);
  EXPECT_EQ(copy->DockedDockControl(), Site);
  EXPECT_EQ(copy->DockingStyle(), source->DockingStyle());
  EXPECT_EQ(copy->DockedDockingStyle(), Site->GetDockingStyle());
  EXPECT_EQ(copy->Font()->Name(), "Verdana");
  EXPECT_EQ(copy->Font()->Height(), -15);
  EXPECT_TRUE(copy->UseOwnFont());
  // A bar on an edge of the form copies the edge, not its site.
  TdxBar* edge = NewBar("Edge");
  edge->SetDockingStyle(dsBottom);
  copy->Assign(edge);
  EXPECT_EQ(copy->DockControl(), nullptr);
  EXPECT_EQ(copy->DockingStyle(), dsBottom);
  EXPECT_FALSE(copy->UseOwnFont());
  EXPECT_EQ(copy->Font()->Name(), Manager->Font()->Name());
}

TEST_F(BarAssignTest, DockingStyleAndControlTogether) {
  TdxBar* bar = NewBar("Bar");
  bar->SetDockingStyle(dsTop);
  // The style alone when it changes and no other site is given; an edge site counts as none.
  bar->SetDockingStyleAndControl(dsRight, Manager->Bars()->GetDockControl(dsTop));
  EXPECT_EQ(bar->DockingStyle(), dsRight);
  EXPECT_EQ(bar->DockControl(), nullptr);
  bar->SetDockingStyleAndControl(dsTop, Site);
  EXPECT_EQ(bar->DockControl(), Site);
  EXPECT_EQ(bar->DockingStyle(), Site->GetDockingStyle());
  bar->SetDockingStyleAndControl(bar->DockingStyle(), nullptr);  // same style: leaves the site
  EXPECT_EQ(bar->DockControl(), nullptr);
}

TEST_F(BarAssignTest, AFloatingBarShowsThroughByItsAlphaValue) {
  TdxBar* floating = NewBar("Floating");
  floating->SetDockingStyle(dsNone);
  floating->SetFloatLeft(120);
  floating->SetFloatTop(420);
  floating->SetAlphaBlendValue(150);  // before the window exists
  floating->SetVisible(true);
  Pump();
  ASSERT_NE(floating->GetBarControl(), nullptr);
  auto layered = [](TdxBar* B) { return (GetWindowLong(B->GetBarControl()->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED) != 0; };
  EXPECT_TRUE(layered(floating));
  floating->SetAlphaBlendValue(255);
  EXPECT_FALSE(layered(floating));
  floating->SetAlphaBlendValue(90);
  EXPECT_TRUE(layered(floating));
  TdxBar* docked = NewBar("Docked");
  docked->SetDockingStyle(dsTop);
  docked->SetAlphaBlendValue(90);
  docked->SetVisible(true);
  Pump();
  ASSERT_NE(docked->GetBarControl(), nullptr);
  EXPECT_FALSE(layered(docked));
}

TEST_F(BarAssignTest, OnlyOrdinaryBarsAllowingItMayBeClosed) {
  TdxBar* bar = NewBar("Bar");
  bar->SetDockingStyle(dsNone);
  bar->SetVisible(true);
  Pump();
  EXPECT_TRUE(bar->IsClosable());
  bar->SetAllowClose(false);
  EXPECT_FALSE(bar->IsClosable());
  bar->SetAllowClose(true);
  bar->SetIsMainMenu(true);
  EXPECT_FALSE(bar->IsClosable());
}

}  // namespace
