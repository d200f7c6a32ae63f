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
    Site->SetBarManager(Manager);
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

// A copy takes the row the bar lies in now, not a row asked for that the site did not have.
TEST_F(BarAssignTest, ACopyTakesTheRowTheBarLiesInNow) {
  TdxBar* first = NewBar("First");
  TdxBar* second = NewBar("Second");
  for (TdxBar* b : {first, second}) {
    b->SetDockingStyle(dsTop);
    b->SetVisible(true);
    Pump();
  }
  // Outside an update lock a row far past the last adds just one.
  second->SetRow(5);
  Pump();
  const Integer row = second->Row();
  ASSERT_LT(row, 5);
  TdxBar* copy = NewBar("Copy");
  copy->Assign(second);
  EXPECT_EQ(copy->Row(), row);
}

// A bar is pinned when its own list or its manager's refuses every docking style; the two lists
// together refusing all of them do not pin it.
TEST_F(BarAssignTest, ABarCanMoveUnlessOneListRefusesEveryStyle) {
  TdxBar* bar = NewBar("Bar");
  using S = TdxBarDockingStyles;
  const S all = S() << dsNone << dsLeft << dsTop << dsRight << dsBottom;
  const struct {
    const char* Name;
    S Bar, Manager;
    bool CanMove;
  } Cases[] = {
      {"none refused", S(), S(), true},
      {"split between the two", S() << dsLeft << dsTop, S() << dsNone << dsRight << dsBottom, true},
      {"the bar's refuses all", all, S(), false},
      {"the manager's refuses all", S() << dsTop, all, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    bar->SetNotDocking(C.Bar);
    Manager->SetNotDocking(C.Manager);
    EXPECT_EQ(bar->CanMove(), C.CanMove);
  }
}

// The frame a bar's window takes is known before the window is made, and is the window's own.
TEST_F(BarAssignTest, BorderSizesAreTheSameWithAndWithoutAWindow) {
  TdxBar* bar = NewBar("Bar");
  bar->SetDockingStyle(dsTop);
  ASSERT_EQ(bar->GetBarControl(), nullptr);
  const TdxBarDockingStyle styles[] = {dsNone, dsLeft, dsTop, dsRight, dsBottom};
  Integer without[5][2];
  for (int i = 0; i < 5; ++i) {
    without[i][0] = bar->GetBorderWidth(styles[i]);
    without[i][1] = bar->GetBorderHeight(styles[i]);
  }
  bar->SetVisible(true);
  Pump();
  ASSERT_NE(bar->GetBarControl(), nullptr);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(bar->GetBorderWidth(styles[i]) + bar->GetBorderHeight(styles[i]), 0);
    EXPECT_EQ(without[i][0], bar->GetBorderWidth(styles[i]));
    EXPECT_EQ(without[i][1], bar->GetBorderHeight(styles[i]));
  }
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

TEST_F(BarAssignTest, ABarInASiteLiesAtTheEdgeTheSiteIsAlignedTo) {
  TdxBar* bar = NewBar("Tools");
  bar->SetDockControl(Site);
  bar->SetVisible(true);
  Pump();
  struct Case {
    TdxBarDockAlign Align;
    TdxBarDockingStyle Style;
  } cases[] = {{dalTop, dsTop}, {dalRight, dsRight}, {dalBottom, dsBottom}, {dalLeft, dsLeft}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Style);
    // The site turns while the bar is hidden: shown again, it lies along the site's new edge.
    bar->SetVisible(false);
    Site->SetDockAlign(c.Align);
    EXPECT_EQ(bar->DockingStyle(), c.Style);
    bar->SetVisible(true);
    Pump();
    TdxBarControl* w = bar->GetBarControl();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DockControl(), Site);
    EXPECT_EQ(w->DockingStyle(), c.Style);
  }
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

TEST_F(BarAssignTest, ACopiedLinkTakesTheItemOfItsNameInItsOwnFormWhereAsked) {
  // Another form's bar links its own item of the same name.
  TForm* other = CreateForm<TForm>(Application);
  auto* otherManager = new TdxBarManager(other);
  auto* theirs = new TdxBarButton(other);
  theirs->SetName("Shared");
  TdxBar* theirBar = otherManager->Bars()->Add();
  TdxBarItemLink* source = theirBar->ItemLinks()->AddItemLink(theirs);
  auto* mine = new TdxBarButton(Form);
  mine->SetName("Shared");
  TdxBar* bar = NewBar("Mine");
  auto* menu = new TdxBarPopupMenu(Form);
  struct TCase {
    const char* Name;
    TComponent* Updating;
    TdxBarItemLinks* Links;
    TdxBarItem* Want;
  } cases[] = {
      {"nothing updating", nullptr, bar->ItemLinks(), theirs},
      {"manager updating", Manager, menu->ItemLinks(), mine},
      {"bar updating", bar, bar->ItemLinks(), mine},
      {"menu updating", menu, menu->ItemLinks(), mine},
      {"another list's owner updating", bar, menu->ItemLinks(), theirs},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TdxBarItemLink* copy = c.Links->AddLink();
    if (c.Updating) c.Updating->Updating();
    copy->Assign(source);
    if (c.Updating) c.Updating->Updated();
    EXPECT_EQ(copy->Item(), c.Want);
    delete copy;
  }

  // While a bar is reset, a link copied then (here from a link-added handler) takes the item of
  // its name in the manager's form.
  bar->ItemLinks()->GetLink(0)->Item()->SetName("MineButton");  // the layout stores links by item name
  Manager->SaveInitialState();
  TdxBarItemLink* scratch = menu->ItemLinks()->AddLink();
  std::vector<bool> resetting;
  Manager->SetOnItemLinkAdd([&](TdxBarManager*, TdxBarItemLink*) {
    resetting.push_back(TdxBar::IsResetting());
    if (resetting.size() == 1) scratch->Assign(source);
  });
  bar->Reset();
  EXPECT_EQ(resetting, std::vector<bool>{true});
  EXPECT_EQ(scratch->Item(), mine);
  EXPECT_FALSE(TdxBar::IsResetting());
  delete other;
}

TEST_F(BarAssignTest, LinksShownAgainByARestoredUsageHaveTheirControlsAtOnce) {
  TdxBar* bar = NewBar("Shown");
  bar->ItemLinks()->AddItemLink(bar->ItemLinks()->GetLink(0)->Item());
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  Pump();
  TdxBarItemLink* hidden = bar->ItemLinks()->GetLink(1);
  hidden->SetVisible(false);
  ASSERT_EQ(hidden->Control(), nullptr);
  // Under the manager's lock the window's rebuild waits; the restored link is shown already.
  Manager->BeginUpdate();
  hidden->LoadedVisible = true;
  bar->ItemLinks()->RestoreUsage(true);
  EXPECT_TRUE(hidden->Visible());
  EXPECT_NE(hidden->Control(), nullptr);
  Manager->EndUpdate();
  ASSERT_NE(hidden->Control(), nullptr);
  EXPECT_FALSE(IsRectEmpty(&hidden->ItemRect()));
}

}  // namespace

// A written form names a bar's and the manager's image options' settings; reading it finds each
// through the class registry.
TEST(BarPublishedNamesTest, BarsAndImageOptionsPublishTheirNames) {
  struct Case {
    TClass Class;
    std::vector<const char*> Names;
  };
  const Case cases[] = {
      {TdxBar::StaticClass(),
       {"AllowClose", "AllowCustomizing", "AllowQuickCustomizing", "AllowReset", "BorderStyle", "Caption",
        "CaptionButtons", "Color", "DockControl", "DockedDockControl", "DockedDockingStyle", "DockedLeft", "DockedTop",
        "DockingStyle", "FloatLeft", "FloatTop", "FloatClientWidth", "FloatClientHeight", "Font", "Glyph", "Hidden",
        "IsMainMenu", "ItemLinks", "KeyTip", "MultiLine", "NotDocking", "OldName", "OneOnRow", "RotateWhenVertical",
        "Row", "ShowMark", "SizeGrip", "UseOwnFont", "UseRecentItems", "UseRestSpace", "Visible", "WholeRow",
        "BackgroundBitmap", "AlphaBlendValue"}},
      {TdxBarImageOptions::StaticClass(),
       {"CacheGlyphs", "DisabledImages", "DisabledLargeImages", "HotImages", "ImageListBkColor", "Images",
        "LargeImages", "LargeIcons", "MakeDisabledImagesFaded", "SmoothGlyphs", "StretchGlyphs",
        "UseLargeImagesForLargeIcons", "UseLeftBottomPixelAsTransparent"}},
      {TdxBarManager::StaticClass(), {"ImageOptions"}},
  };
  for (const Case& c : cases)
    for (const char* name : c.Names) EXPECT_NE(c.Class->FindProp(name), nullptr) << c.Class->ClassName << "." << name;
}
