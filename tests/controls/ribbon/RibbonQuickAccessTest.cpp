// The quick access toolbar's group buttons: their caption, which toolbars they may stand for,
// where they may be placed, and what becomes of them when the toolbar stops being the quick
// access toolbar.
#include "controls/ribbon/RibbonTestUtil.h"
#include "dxBarExtItems.h"
#include "dxRibbonQuickAccessItems.h"
#include "Streaming.h"

#include <gtest/gtest.h>

namespace ribbon_quick_access_test {

// Sets up a shown form with a ribbon whose single tab has one group holding the Edit toolbar,
// while Quick serves as the quick access toolbar. The tests create group buttons through the bar
// manager, link them into Quick and bind them to a toolbar, then read back which toolbar and
// caption the button ended up with. Edit is a permitted target because it sits in a group of the
// same ribbon. A further toolbar made inside a test belongs to no group, and the tests use that
// for the refusals.
class RibbonQuickAccess : public TRibbonTest {
public:
  void SetUp() override {
    TRibbonTest::SetUp();
    InitializeDxBarItems();
    Ribbon = NewRibbon();
    Tab = Ribbon->Tabs()->Add();
    Quick = Toolbar("Quick");
    Quick->SetVisible(true);
    Ribbon->QuickAccessToolbar()->SetToolbar(Quick);
    Edit = Toolbar("Edit");
    Edit->SetVisible(true);
    Tab->Groups()->Add()->SetToolBar(Edit);
    Form->Show();
    Pump();
  }
  // The manager creates the item from its class and returns a more general type, hence the cast.
  // The new button has no toolbar and no links yet, so a test must link it before the placement
  // rules take effect.
  TdxRibbonQuickAccessGroupButton* NewGroupButton() {
    return static_cast<TdxRibbonQuickAccessGroupButton*>(Manager->AddItem(TdxRibbonQuickAccessGroupButton::StaticClass()));
  }
  TdxRibbon* Ribbon = nullptr;
  TdxRibbonTab* Tab = nullptr;
  TdxBar* Quick = nullptr;
  TdxBar* Edit = nullptr;
};

TEST_F(RibbonQuickAccess, AGroupButtonIsCaptionedByItsToolbar) {
  TdxRibbonQuickAccessGroupButton* b = NewGroupButton();
  EXPECT_EQ("GroupButton", b->Caption());
  b->SetCaption("Something");
  EXPECT_EQ("GroupButton", b->Caption()) << "a written caption is ignored";
  // The link comes before SetToolbar, so the toolbar is taken under the rules for a placed button.
  // Edit passes them because the tab's group holds it.
  Quick->ItemLinks()->AddItemLink(b);
  b->SetToolbar(Edit);
  EXPECT_EQ(Edit, b->Toolbar());
  EXPECT_EQ("Edit", b->Caption());
  Edit->SetCaption("Editing");
  EXPECT_EQ("Editing", b->Caption());
  EXPECT_TRUE(Ribbon->QuickAccessToolbar()->HasGroupButtonFor(Edit));
  // The button must notice that its toolbar is destroyed and drop the pointer, after which its
  // caption falls back to the default. The fixture's Edit dangles from here on, so nothing later
  // in this test may use it.
  delete Edit;
  EXPECT_EQ(nullptr, b->Toolbar());
  EXPECT_EQ("GroupButton", b->Caption());
}

// The caption is the toolbar's, so a stored form keeps the toolbar and never the caption.
TEST_F(RibbonQuickAccess, AStoredGroupButtonKeepsItsToolbarButNotTheCaption) {
  // Made as the form designer makes it: the form's, so the form's layout holds it.
  auto* b = new TdxRibbonQuickAccessGroupButton(Form);
  b->SetCategory(0);
  b->SetName("EditGroupButton");
  Quick->ItemLinks()->AddItemLink(b);
  b->SetToolbar(Edit);
  // The button has a real caption at this point, so its absence from the stored text further down
  // cannot come from there being nothing to write.
  ASSERT_EQ("Edit", b->Caption());
  const String text = WriteComponentToText(Form);
  const size_t start = text.find("object EditGroupButton: TdxRibbonQuickAccessGroupButton");
  ASSERT_NE(String::npos, start) << text;
  // The block runs from the button's object line to the next "end", so a Caption stored for
  // another component cannot disturb the check below.
  const String block = text.substr(start, text.find("end", start) - start);
  EXPECT_NE(String::npos, block.find("Toolbar = Edit")) << block;
  EXPECT_EQ(String::npos, block.find("Caption")) << block;
}

// A refused toolbar raises nothing: SetToolbar returns and the button is left with null. Both
// buttons are linked into Quick first, since an unlinked button accepts any toolbar.
TEST_F(RibbonQuickAccess, AGroupButtonStandsOnlyForAGroupOfItsRibbonAndOnlyOnce) {
  TdxRibbonQuickAccessGroupButton* b = NewGroupButton();
  TdxRibbonQuickAccessGroupButton* twin = NewGroupButton();
  Quick->ItemLinks()->AddItemLink(b);
  Quick->ItemLinks()->AddItemLink(twin);
  TdxBar* loose = Toolbar("Loose");
  b->SetToolbar(loose);
  EXPECT_EQ(nullptr, b->Toolbar()) << "a toolbar in no ribbon group";
  b->SetToolbar(Edit);
  EXPECT_EQ(Edit, b->Toolbar());
  // Edit itself is still a valid target, as the first button has just shown. What rules it out for
  // the twin is that the first button already stands for it.
  twin->SetToolbar(Edit);
  EXPECT_EQ(nullptr, twin->Toolbar()) << "the quick access toolbar has a button for it";
}

TEST_F(RibbonQuickAccess, PlacementsAreRefusedWithTheirTexts) {
  TdxRibbonQuickAccessGroupButton* b = NewGroupButton();
  TdxRibbonQuickAccessGroupButton* other = NewGroupButton();
  TdxBar* plain = Toolbar("Plain");
  Quick->ItemLinks()->AddItemLink(other);
  // This button occupies Edit on Quick, which is what makes the last case of the table a
  // duplicate.
  other->SetToolbar(Edit);
  struct Case {
    TdxBar* Toolbar;
    bool InSubMenu;
    TdxBar* Target;
    // Null means that the placement is allowed, and then the text must stay empty as well.
    const char* Refusal;
  } cases[] = {
      {nullptr, false, Quick, nullptr},
      {nullptr, false, plain, "You can place TdxRibbonQuickAccessGroupButton only on TdxRibbonQuickAccessToolbar"},
      {nullptr, true, Quick, "You can place TdxRibbonQuickAccessGroupButton only on TdxRibbonQuickAccessToolbar"},
      {plain, false, Quick, "Quick Access Group Button's Toolbar is not docked in the Ribbon"},
      {Edit, false, Quick, "The Quick Access Toolbar already contains GroupButton with the same toolbar"},
  };
  for (const Case& c : cases) {
    // Without links the button takes any toolbar, as while it is being set up.
    b->SetToolbar(nullptr);
    b->SetToolbar(c.Toolbar);
    // Proves that the unlinked button really took the toolbar. Plain, for example, is in no ribbon
    // group and is still accepted here, so the refusal has to come from CanPlaceOn.
    ASSERT_EQ(c.Toolbar, b->Toolbar());
    // Declared inside the loop, so a refusal text from an earlier case cannot carry over into an
    // allowed one.
    String text;
    EXPECT_EQ(c.Refusal == nullptr, b->CanPlaceOn(c.InSubMenu, c.Target, text)) << (c.Refusal ? c.Refusal : "");
    EXPECT_EQ(String(c.Refusal ? c.Refusal : ""), text);
  }
}

TEST_F(RibbonQuickAccess, NilForTheQuickAccessToolbarFreesItsGroupButtonsAndHidesTheDock) {
  TdxRibbonQuickAccessGroupButton* b = NewGroupButton();
  Quick->ItemLinks()->AddItemLink(b);
  b->SetToolbar(Edit);
  auto* plainButton = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
  Quick->ItemLinks()->AddItemLink(plainButton);
  const Integer items = Manager->GetItemCount();
  // Kept under another name for comparing addresses inside the handler. Once the toolbar has been
  // set to null the button is gone, and b must not be dereferenced.
  TComponent* watched = b;
  bool freed = false;
  b->SetOnDestroy(TNotifyEvent([&](TObject* Sender) { freed = Sender == watched; }));
  // The handler writes to the local flag by reference, which works because the button is destroyed
  // within this call, while the flag still exists.
  Ribbon->QuickAccessToolbar()->SetToolbar(nullptr);
  EXPECT_TRUE(freed);
  EXPECT_EQ(items - 1, Manager->GetItemCount()) << "only the group button went";
  EXPECT_EQ(1, Quick->ItemLinks()->Count());
  EXPECT_FALSE(Ribbon->QuickAccessToolbar()->DockControl()->Visible());
}

TEST_F(RibbonQuickAccess, AGroupTakingAToolbarRepaintsOrReleasesItsGroupButton) {
  TdxRibbonQuickAccessGroupButton* b = NewGroupButton();
  Quick->ItemLinks()->AddItemLink(b);
  b->SetToolbar(Edit);
  // The second argument decides the outcome: with false the button keeps Edit, with true it loses
  // it.
  Ribbon->QuickAccessToolbar()->ReleaseGroupButton(Edit, false);
  EXPECT_EQ(Edit, b->Toolbar());
  Ribbon->QuickAccessToolbar()->ReleaseGroupButton(Edit, true);
  EXPECT_EQ(nullptr, b->Toolbar());
  EXPECT_FALSE(Ribbon->QuickAccessToolbar()->HasGroupButtonFor(Edit));
  // The button's own toolbar is null by now, so a bare pointer comparison could match it. Asking
  // for null must still answer false.
  EXPECT_FALSE(Ribbon->QuickAccessToolbar()->HasGroupButtonFor(nullptr));
}

// Hiding the quick access toolbar's bar gives back its room: the ribbon lays out as one without
// the toolbar, above the ribbon or below it.
TEST_F(RibbonQuickAccess, HidingTheToolbarLaysTheRibbonOutAsWithoutIt) {
  // The second pass starts from what the first left behind, with Quick hidden and still assigned.
  // That is why each pass detaches the toolbar first and shows Quick again before assigning it.
  for (const TdxQuickAccessToolbarPosition position : {qtpAboveRibbon, qtpBelowRibbon}) {
    SCOPED_TRACE(position == qtpAboveRibbon ? "above" : "below");
    Ribbon->QuickAccessToolbar()->SetToolbar(nullptr);
    Ribbon->QuickAccessToolbar()->SetPosition(position);
    Pump();
    TdxBarDockControl* dock = Ribbon->QuickAccessToolbar()->DockControl();
    ASSERT_FALSE(dock->Visible());
    // Height and first tab bounds are taken with no toolbar assigned, as the reference for the
    // hidden state.
    const Integer height = Ribbon->Height();
    const TRect tab = Ribbon->ViewInfo()->TabsViewInfo()->Items(0)->Bounds();
    Quick->SetVisible(true);
    Ribbon->QuickAccessToolbar()->SetToolbar(Quick);
    Pump();
    ASSERT_TRUE(dock->Visible());
    ASSERT_NE(height, Ribbon->Height()) << "the shown toolbar takes room";
    Quick->SetVisible(false);
    Pump();
    EXPECT_FALSE(dock->Visible());
    EXPECT_EQ(height, Ribbon->Height());
    EXPECT_EQ(tab, Ribbon->ViewInfo()->TabsViewInfo()->Items(0)->Bounds());
    const TRect cell = Ribbon->ViewInfo()->QuickAccessToolbarBounds();
    EXPECT_TRUE(IsRectEmpty(&cell));
  }
}

// A ribbon whose layout fails on request.
class TFailingRibbon : public TdxRibbon {
public:
  using TdxRibbon::TdxRibbon;
  // Throws before the inherited call, so a failing run does none of the inherited layout work.
  void Changed() override {
    if (Fail) throw Exception("the layout failed");
    TdxRibbon::Changed();
  }
  // Starts off, so that creating and filling the ribbon lays it out normally. The test raises it
  // just around the call that has to fail.
  bool Fail = false;
};

// Starts from the plain ribbon test, because its test needs to create the failing ribbon itself.
class RibbonQuickAccessRelayout : public TRibbonTest {};

// Moving the quick access toolbar lays the ribbon out with its drawing off; a layout that fails
// still turns the drawing on again and leaves the ribbon painted.
TEST_F(RibbonQuickAccessRelayout, AFailingLayoutStillLeavesTheRibbonDrawingAndPainted) {
  auto* r = new TFailingRibbon(Form);
  r->SetParent(Form);
  r->SetBarManager(Manager);
  TdxBar* quick = Toolbar("Quick");
  quick->SetVisible(true);
  r->QuickAccessToolbar()->SetToolbar(quick);
  r->Tabs()->Add()->SetCaption("Home");
  Form->Show();
  Pump();
  // A window whose redraw is switched off with WM_SETREDRAW reports itself as not visible, so
  // IsWindowVisible tells whether drawing is on. Checking it beforehand makes the same check after
  // the failure meaningful.
  ASSERT_TRUE(IsWindowVisible(r->Handle()));
  r->Fail = true;
  EXPECT_THROW(r->QuickAccessToolbar()->SetPosition(qtpBelowRibbon), Exception);
  r->Fail = false;
  EXPECT_TRUE(IsWindowVisible(r->Handle())) << "drawing is on again";
  RECT dirty{};
  // GetUpdateRect returns false when no part of the window is waiting to be painted. The last
  // argument keeps the query from erasing the background.
  EXPECT_FALSE(GetUpdateRect(r->Handle(), &dirty, FALSE)) << "the ribbon painted what it invalidated";
  // And the plain case draws and paints too.
  r->QuickAccessToolbar()->SetPosition(qtpAboveRibbon);
  EXPECT_TRUE(IsWindowVisible(r->Handle()));
  EXPECT_FALSE(GetUpdateRect(r->Handle(), &dirty, FALSE));
}

}  // namespace ribbon_quick_access_test
