// The control container, the list of recently used files and the toolbars list on a docked
// toolbar of the headless display.
#include "BarFormTest.h"
#include "ExtCtrls.h"
#include "ImgList.h"
#include "dxBarAccessibility.h"
#include "dxBarControls.h"
#include "dxBarDesignController.h"
#include "dxBarExtItems.h"
#include "dxBarQuickControl.h"
#include "dxBarSubItems.h"
#include "dxOffice11.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// An application control that paints itself green.
class TGreenBox : public TCustomControl {
public:
  using TCustomControl::TCustomControl;

protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(TColor(0x00C000));
    Canvas()->FillRect(ClientRect());
  }
};

class BarContainerItemsTest : public TBarFormTest {};

TEST_F(BarContainerItemsTest, MRUListKeepsItsFirstEntries) {
  auto* mru = Add<TdxBarMRUListItem>("Recent");
  for (const char* s : {"/a/1.mp4", "/a/2.mp4", "/a/3.mp4", "/a/4.mp4", "/a/5.mp4", "/a/6.mp4", "/a/7.mp4"})
    mru->Items()->Add(s);
  mru->SetMaxItemCount(0);
  EXPECT_EQ(mru->Items()->Count(), 7);
  mru->SetMaxItemCount(5);
  ASSERT_EQ(mru->Items()->Count(), 5);
  EXPECT_EQ(mru->Items()->Strings(0), "/a/1.mp4");
  EXPECT_EQ(mru->Items()->Strings(4), "/a/5.mp4");
  mru->SetMaxItemCount(-1);
  EXPECT_EQ(mru->MaxItemCount(), 0);
  mru->Items()->Add("/a/8.mp4");
  EXPECT_EQ(mru->Items()->Count(), 6);
  // removal by object when the text is empty
  TObject* tag = reinterpret_cast<TObject*>(42);
  mru->Items()->AddObject("/b/x.mp4", tag);
  mru->RemoveItem("", tag);
  EXPECT_EQ(mru->Items()->IndexOf("/b/x.mp4"), -1);
  mru->RemoveItem("/not/there", nullptr);
  EXPECT_EQ(mru->Items()->Count(), 6);
}

TEST_F(BarContainerItemsTest, MRUListRemovesTheClickedEntryAfterOnClickButNotWhileCustomizing) {
  auto* mru = Add<TdxBarMRUListItem>("Recent");
  for (const char* s : {"/a/1.mp4", "/a/2.mp4", "/a/3.mp4"}) mru->Items()->Add(s);
  mru->SetRemoveItemOnClick(true);
  String seen;
  mru->SetOnClick([&](TObject*) { seen = mru->Items()->Strings(mru->ItemIndex()); });
  mru->SetItemIndex(1);
  mru->DirectClick();
  EXPECT_EQ(seen, "/a/2.mp4");  // OnClick still found it
  EXPECT_EQ(mru->Items()->Count(), 2);
  EXPECT_EQ(mru->Items()->IndexOf("/a/2.mp4"), -1);
  EXPECT_EQ(mru->ItemIndex(), -1);
  Manager->SwitchCustomizing(true);
  mru->SetItemIndex(0);
  mru->DirectClick();
  Manager->SwitchCustomizing(false);
  EXPECT_EQ(mru->Items()->Count(), 2);
  // without the option nothing goes
  mru->SetRemoveItemOnClick(false);
  mru->SetItemIndex(0);
  mru->DirectClick();
  EXPECT_EQ(mru->Items()->Count(), 2);
}

TEST_F(BarContainerItemsTest, ContainerShowsItsNameHatchedWithoutAControl) {
  auto* box = Add<TdxBarControlContainerItem>("SearchBox");
  auto* button = Add<TdxBarButton>("Go");
  button->SetCaption("Go");
  ShowBar({box, button});
  auto* c = dynamic_cast<TdxBarControlContainerControl*>(ControlOf(box));
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->HostsControl());
  TRect r = c->Bounds();
  SaveScreen(TRect{Form->Left(), Form->Top(), Form->Left() + 400, Form->Top() + 70}, "container_placeholder");
  // the frame and the hatch are in the button shadow colour
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  TPoint corner = Window()->ClientToScreen(TPoint{r.left, r.top});
  EXPECT_EQ(ScreenAt(corner.x, corner.y), shadow);
  Integer hatch = 0;
  for (Integer x = r.left + 2; x < r.left + 12; ++x) {
    TPoint p = Window()->ClientToScreen(TPoint{x, r.top + 2});
    hatch += ScreenAt(p.x, p.y) == shadow;
  }
  EXPECT_GT(hatch, 0);
  EXPECT_LT(hatch, 10);
  // the name changes the placeholder's width
  box->SetName("S");
  Pump();
  TRect shorter = ControlOf(box)->Bounds();
  EXPECT_LT(shorter.right - shorter.left, r.right - r.left);
}

// Without a control the placeholder takes its width from the item's name: on a toolbar the name's
// width and the font's point size, in a menu the name's width, twice the menu's text size, the
// look's extra container width and 6.
TEST_F(BarContainerItemsTest, APlaceholderIsAsWideAsTheNameItStandsFor) {
  for (TdxBarManagerStyle style : {bmsStandard, bmsFlat})
    for (bool inMenu : {false, true}) {
      SCOPED_TRACE(std::to_string(style) + (inMenu ? " menu" : " toolbar"));
      delete Form;
      Form = CreateForm<TForm>(Application);
      Form->SetBounds(20, 20, 600, 260);
      Manager = new TdxBarManager(Form);
      Manager->SetStyle(style);
      Bar = Manager->Bars()->Add();
      Bar->SetDockingStyle(dsTop);
      auto* box = Add<TdxBarControlContainerItem>("SearchBox");
      TdxBarPopupMenu* menu = nullptr;
      TCustomdxBarControl* window = nullptr;
      if (inMenu) {
        Form->Show();
        menu = new TdxBarPopupMenu(Form);
        menu->ItemLinks()->AddItemLink(box);
        menu->PopupNoWait(100, 100);
        Pump();
        window = menu->SubMenuControl();
      } else {
        ShowBar({box});
        window = Window();
      }
      ASSERT_NE(window, nullptr);
      auto* c = dynamic_cast<TdxBarControlContainerControl*>(ControlOf(box));
      ASSERT_NE(c, nullptr);
      TBitmap measure;
      measure.Canvas()->Font()->Assign(window->Font());
      const Integer name = measure.Canvas()->TextWidth("SearchBox");
      const Integer want = inMenu ? name + 2 * window->TextSize() + c->Painter()->ContainerExtraWidth() + 6
                                  : name + window->Font()->Size();
      EXPECT_EQ(c->ControlWidth(), want);
      if (!inMenu) {
        TRect r = c->Bounds();
        EXPECT_EQ(r.right - r.left, want);
      } else {
        SaveScreen(TRect{100, 100, 100 + window->Width(), 100 + window->Height()},
                   style == bmsFlat ? "container_placeholder_menu_flat" : "container_placeholder_menu");
        menu->ClosePopup();
      }
    }
}

// A container that did not fit its toolbar shows on the mark's popup bar as a checkable entry: a
// check square as wide as the row is high, checked while its link shows, then the link's caption;
// the row is the caption's width and that column wide.
TEST_F(BarContainerItemsTest, OnTheQuickCustomizationBarTheContainerIsACheckableEntry) {
  Form->SetBounds(20, 20, 200, 260);
  // Two placeholders the bar cannot show side by side.
  auto* first = Add<TdxBarControlContainerItem>("PlaceOfTheSearchFieldOfThisBar");
  auto* second = Add<TdxBarControlContainerItem>("PlaceOfTheFilterFieldOfThisBar");
  for (TdxBarItem* i : {static_cast<TdxBarItem*>(first), static_cast<TdxBarItem*>(second)}) i->SetCaption("Search");
  ShowBar({first, second});
  TdxBarControl* w = Window();
  ASSERT_TRUE(w->ShowsMark());
  GetBarDesignController()->ShowQuickCustomizationPopup(w, w->MarkRect());
  Pump();
  TdxBarQuickControl* quick = GetBarDesignController()->QuickControl();
  ASSERT_NE(quick, nullptr);
  TdxBarItemControl* entry = nullptr;
  for (Integer i = 0; i < quick->ItemLinks()->Count(); ++i)
    if (TdxBarItemLink* l = quick->ItemLinks()->GetLink(i); dynamic_cast<TdxBarControlContainerItem*>(l->Item()))
      entry = l->Control();
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->BarControlKind(), 1);
  TRect r = entry->Bounds();
  const Integer height = r.bottom - r.top, column = height + entry->Painter()->CaptionTextOffsets().left;
  TBitmap measure;
  measure.Canvas()->Font()->Assign(quick->Font());
  EXPECT_EQ(entry->ControlWidth(), measure.Canvas()->TextWidth("Search") + column);
  TPoint origin = quick->ClientToScreen(TPoint{r.left, r.top});
  SaveScreen(TRect{origin.x - 4, origin.y - 4, origin.x + (r.right - r.left) + 4, origin.y + height + 4},
             "container_quick_entry");
  // Dark pixels: the mark and the (smoothed) letters.
  auto ink = [&](Integer From, Integer To) {
    Integer n = 0;
    for (Integer x = From; x < To; ++x)
      for (Integer y = 0; y < height; ++y) {
        COLORREF c = ScreenAt(origin.x + x, origin.y + y);
        n += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 110;
      }
    return n;
  };
  EXPECT_GT(ink(0, height), 4) << "the check mark of a shown link";
  EXPECT_GT(ink(column, r.right - r.left), 20) << "the caption after the column";
  EXPECT_EQ(ink(height, column), 0);
  GetBarDesignController()->ClosePopups();
  Pump();
}

TEST_F(BarContainerItemsTest, ContainerHostsAControlThatFollowsTheItemAndRelayoutsTheBar) {
  auto* first = Add<TdxBarButton>("First");
  first->SetCaption("First");
  auto* box = Add<TdxBarControlContainerItem>("Box");
  auto* panel = new TGreenBox(Form);
  panel->SetBounds(0, 0, 80, 20);
  box->SetControl(panel);
  ShowBar({first, box});
  auto* c = dynamic_cast<TdxBarControlContainerControl*>(ControlOf(box));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->HostsControl());
  EXPECT_TRUE(c->Shown());
  EXPECT_EQ(panel->Parent(), box->PlaceForm());
  TRect r = c->Bounds();
  EXPECT_EQ(r.right - r.left, 80);
  HWND host = box->PlaceForm()->Handle();
  EXPECT_EQ(::GetParent(host), Window()->Handle());
  EXPECT_TRUE(IsWindowVisible(host));
  RECT hr{};
  GetWindowRect(host, &hr);
  TPoint at = Window()->ClientToScreen(TPoint{r.left, r.top});
  EXPECT_EQ(hr.left, at.x);
  EXPECT_EQ(hr.top, at.y);
  EXPECT_TRUE(panel->HandleAllocated() && IsWindowVisible(panel->Handle()));
  EXPECT_EQ(::GetParent(panel->Handle()), host);
  RECT pr{};
  GetWindowRect(panel->Handle(), &pr);
  EXPECT_EQ(pr.right - pr.left, 80);
  EXPECT_EQ(pr.left, at.x);
  TPoint mid = Window()->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  EXPECT_EQ(ScreenAt(mid.x, mid.y), COLORREF(0x00C000));
  SaveScreen(TRect{Form->Left(), Form->Top(), Form->Left() + 400, Form->Top() + 70}, "container_hosted");
  // the control follows the item when the link before it grows
  first->SetCaption("A much longer first caption");
  Pump();
  TRect moved = ControlOf(box)->Bounds();
  EXPECT_GT(moved.left, r.left);
  mid = Window()->ClientToScreen(TPoint{(moved.left + moved.right) / 2, (moved.top + moved.bottom) / 2});
  EXPECT_EQ(ScreenAt(mid.x, mid.y), COLORREF(0x00C000));
  // resizing the control lays the bar out again
  panel->SetWidth(140);
  Pump();
  TRect wider = ControlOf(box)->Bounds();
  EXPECT_EQ(wider.right - wider.left, 140);
  // another container of the manager cannot take it
  auto* other = Add<TdxBarControlContainerItem>("Other");
  EXPECT_THROW(other->SetControl(panel), Exception);
  EXPECT_EQ(other->Control(), nullptr);
  // a freed control leaves the item
  delete panel;
  EXPECT_EQ(box->Control(), nullptr);
}

// One control to one container of a manager, whoever owns the containers: another one raises,
// keeps no control and leaves the hosted control where it is.
TEST_F(BarContainerItemsTest, AHostedControlGoesToNoOtherContainerOfTheManager) {
  auto* box = Add<TdxBarControlContainerItem>("Box");
  auto* panel = new TGreenBox(Form);
  panel->SetBounds(0, 0, 80, 20);
  box->SetControl(panel);
  ShowBar({box});
  ASSERT_EQ(panel->Parent(), box->PlaceForm());
  // A form without a manager of its own: its items join the form's manager.
  TForm* elsewhere = CreateForm<TForm>(Application);
  struct TCase {
    const char* Owner;
    TComponent* AOwner;
  } cases[] = {{"the manager's form", Form}, {"another form", elsewhere}, {"no owner", nullptr}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Owner);
    auto* other = new TdxBarControlContainerItem(c.AOwner);
    ASSERT_EQ(other->BarManager(), Manager);
    EXPECT_THROW(other->SetControl(panel), Exception);
    EXPECT_EQ(other->Control(), nullptr);
    delete other;
    EXPECT_EQ(box->Control(), panel);
    EXPECT_EQ(panel->Parent(), box->PlaceForm());
  }
  delete elsewhere;
  // the control still tells its container of a new size
  panel->SetWidth(120);
  Pump();
  TRect r = ControlOf(box)->Bounds();
  EXPECT_EQ(r.right - r.left, 120);
}

// The hosted control leaves the bar with its item control: the host form no longer erases with a
// control that is gone, whatever took the control away; a bar window made anew takes it back.
TEST_F(BarContainerItemsTest, TheHostedControlLeavesTheBarWithItsItemControl) {
  struct TCase {
    const char* Name;
    std::function<void(TdxBarControlContainerItem*, TdxBar*)> Act;
    bool StaysShown;
  };
  const TCase cases[] = {
      {"item hidden", [](TdxBarControlContainerItem* I, TdxBar*) { I->SetVisible(ivNever); }, false},
      {"link deleted", [](TdxBarControlContainerItem* I, TdxBar*) { delete I->Links(0); }, false},
      {"toolbar hidden", [](TdxBarControlContainerItem*, TdxBar* B) { B->SetVisible(false); }, false},
      {"toolbar floated", [](TdxBarControlContainerItem*, TdxBar* B) { B->SetDockingStyle(dsNone); }, true},
      {"bar window made anew", [](TdxBarControlContainerItem*, TdxBar* B) { B->GetBarControl()->RecreateWnd(); },
       true},
      {"toolbar docked again",
       [](TdxBarControlContainerItem*, TdxBar* B) {
         B->SetDockingStyle(dsNone);
         Pump();
         B->SetDockingStyle(dsTop);
       },
       true},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    // A form of its own for each case.
    delete Form;
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(20, 20, 600, 260);
    Manager = new TdxBarManager(Form);
    Bar = Manager->Bars()->Add();
    Bar->SetDockingStyle(dsTop);
    auto* first = Add<TdxBarButton>("First");
    first->SetCaption("First");
    auto* box = Add<TdxBarControlContainerItem>("Box");
    auto* panel = new TGreenBox(Form);
    panel->SetBounds(0, 0, 80, 20);
    box->SetControl(panel);
    ShowBar({first, box});
    HWND host = box->PlaceForm()->Handle();
    ASSERT_TRUE(IsWindowVisible(host));
    t.Act(box, Bar);
    Pump();
    ASSERT_TRUE(IsWindow(host)) << "the host form's window outlives the bar window it sat in";
    // Everything repaints, the host form included: its background is drawn from the bar.
    if (Window() && Window()->HandleAllocated())
      RedrawWindow(Window()->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    Pump();
    if (!t.StaysShown) {
      EXPECT_FALSE(IsWindowVisible(host));
      EXPECT_EQ(::GetParent(host), nullptr) << "the host form left the bar window";
      continue;
    }
    auto* c = dynamic_cast<TdxBarControlContainerControl*>(ControlOf(box));
    ASSERT_NE(c, nullptr);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(::GetParent(host), Window()->Handle());
    EXPECT_TRUE(IsWindowVisible(host));
    TRect r = c->Bounds();
    TPoint mid = Window()->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    EXPECT_EQ(ScreenAt(mid.x, mid.y), COLORREF(0x00C000));
  }
}

// Once the hosted control shows, the points of its place are its own: the bar finds no item
// control there, while a placeholder, which never shows a control, is found as any item is.
TEST_F(BarContainerItemsTest, AShownHostedControlTakesThePointsOfItsPlace) {
  auto* box = Add<TdxBarControlContainerItem>("Box");
  auto* panel = new TGreenBox(Form);
  panel->SetBounds(0, 0, 80, 20);
  box->SetControl(panel);
  auto* empty = Add<TdxBarControlContainerItem>("Empty");
  ShowBar({box, empty});
  auto centre = [](TdxBarItemControl* C) {
    TRect r = C->Bounds();
    return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  auto* hosting = dynamic_cast<TdxBarControlContainerControl*>(ControlOf(box));
  ASSERT_NE(hosting, nullptr);
  ASSERT_TRUE(hosting->Shown());
  EXPECT_EQ(Window()->ItemControlAt(centre(hosting)), nullptr);
  EXPECT_EQ(Window()->ItemControlAt(centre(ControlOf(empty))), ControlOf(empty));
}

TEST_F(BarContainerItemsTest, ToolbarsListChecksTheClosableToolbarsAndOpensNothingWhileCustomizing) {
  TdxBar* second = Manager->Bars()->Add();
  second->SetCaption("Second");
  second->SetDockingStyle(dsTop);
  TdxBar* hidden = Manager->Bars()->Add();
  hidden->SetCaption("Hidden");
  hidden->SetHidden(true);
  Bar->SetCaption("Main");
  auto* list = Add<TdxBarToolbarsListItem>("Toolbars");
  list->SetCaption("Toolbars");
  list->RefillToolbarButtons();
  ASSERT_EQ(list->ButtonCount(), 2);
  EXPECT_EQ(list->Button(0)->Caption(), "Main");
  EXPECT_EQ(list->Button(1)->Caption(), "Second");
  EXPECT_FALSE(list->Button(1)->Down());
  // clicking an entry shows its toolbar
  list->Button(1)->Click();
  EXPECT_TRUE(second->Visible());
  ShowBar({list});
  auto* c = dynamic_cast<TdxBarToolbarsListItemControl*>(ControlOf(list));
  ASSERT_NE(c, nullptr);
  Manager->SwitchCustomizing(true);
  c = dynamic_cast<TdxBarToolbarsListItemControl*>(ControlOf(list));
  if (c) {
    c->CreateSubMenuControl();
    EXPECT_EQ(c->SubMenuControl(), nullptr);
  }
  Manager->SwitchCustomizing(false);
}


TEST_F(BarContainerItemsTest, ImageComboStreamsItsImageIndexesAndEntriesWithoutOneShowNone) {
  RegisterClasses({TImageList::StaticClass()});
  auto* images = new TImageList(Form);
  images->SetName("Pictures");
  images->SetWidth(16);
  images->SetHeight(16);
  auto* combo = Add<TdxBarImageCombo>("Kind");
  for (const char* s : {"Video", "Audio", "Still"}) combo->Items()->Add(s);
  EXPECT_FALSE(combo->ShowEditor());
  for (Integer i = 0; i < 3; ++i) EXPECT_EQ(combo->ImageIndexes(i), -1);
  EXPECT_EQ(combo->ImageIndexes(7), -1);
  combo->SetImages(images);
  combo->SetImageIndexes(0, 2);
  combo->SetImageIndexes(2, 0);
  String text = WriteComponentToText(combo);
  EXPECT_NE(text.find("ImageIndexes = ("), String::npos) << text;
  // read back into a combo whose entries are streamed first
  auto* copy = Add<TdxBarImageCombo>("Copy");
  String body = text.substr(text.find('\n') + 1);
  ReadComponentFromText("object Copy: TdxBarImageCombo\n" + body, copy);
  ASSERT_EQ(copy->Items()->Count(), 3);
  EXPECT_EQ(copy->ImageIndexes(0), 2);
  EXPECT_EQ(copy->ImageIndexes(1), -1);
  EXPECT_EQ(copy->ImageIndexes(2), 0);
  // entries taller than the images' height + 2; without text only the image's width counts
  Integer h = 0;
  combo->MeasureItemHeight(0, h);
  EXPECT_GE(h, 18);
  combo->SetShowText(false);
  Integer w = 0;
  combo->MeasureItemWidth(0, w);
  EXPECT_EQ(w, 18);
  // a freed image list leaves the combo
  delete images;
  EXPECT_EQ(combo->Images(), nullptr);
}

// A menu holding an in-place sub-item (A, B) and an entry after it.
class BarInPlaceSubItemTest : public TBarFormTest {
public:
  void SetUp() override {
    TBarFormTest::SetUp();
    Menu = Add<TdxBarSubItem>("Menu");
    Menu->SetCaption("Menu");
    More = Add<TdxBarInPlaceSubItem>("More");
    More->SetCaption("More");
    for (const char* name : {"A", "B"}) {
      auto* b = Add<TdxBarButton>(name);
      b->SetCaption(name);
      More->ItemLinks()->AddItemLink(b);
    }
    After = Add<TdxBarButton>("After");
    After->SetCaption("After");
    Menu->ItemLinks()->AddItemLink(More);
    Menu->ItemLinks()->AddItemLink(After);
    ShowBar({Menu});
  }
  void Click(TdxBarItemControl* C) {
    AdvanceClock(GetDoubleClickTime() + 1);
    TRect r = C->Bounds();
    ClickAt(C->Parent(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
  }
  TCustomdxBarControl* MenuWindow() const {
    TCustomdxBarControl* w = Menu->ItemLinks()->BarControl();
    return w && w->HandleAllocated() && IsWindowVisible(w->Handle()) ? w : nullptr;
  }
  // The entries of the menu's list, as names.
  String Names() const {
    String r;
    for (Integer i = 0; i < Menu->ItemLinks()->Count(); ++i)
      r += (r.empty() ? "" : " ") + Menu->ItemLinks()->GetLink(i)->Item()->Name();
    return r;
  }
  TdxBarItemLink* AfterLink() const { return Menu->ItemLinks()->GetLink(Menu->ItemLinks()->Count() - 1); }

  TdxBarSubItem* Menu = nullptr;
  TdxBarInPlaceSubItem* More = nullptr;
  TdxBarButton* After = nullptr;
};

TEST_F(BarInPlaceSubItemTest, EnteringUnfoldsTheLinksInTheMenuAndFoldsThemAgainWithEventsAroundIt) {
  More->SetKeepBeginGroupWhileExpanded(true);
  std::vector<String> log;
  More->SetOnAfterExpand([&](TdxBarInPlaceSubItem*, TdxBarItemLink*) { log.push_back("after expand: " + Names()); });
  More->SetOnBeforeCollapse([&](TdxBarInPlaceSubItem*, TdxBarItemLink*) { log.push_back("before collapse: " + Names()); });
  Click(ControlOf(Menu));
  ASSERT_NE(MenuWindow(), nullptr);
  EXPECT_EQ(Names(), "More After");
  auto* row = dynamic_cast<TdxBarInPlaceSubItemControl*>(More->Links(0)->Control());
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->IsDropDownKey(VK_LEFT));
  EXPECT_TRUE(row->IsDropDownKey(VK_RIGHT));
  Integer collapsedHeight = MenuWindow()->Height();
  // a click on the row unfolds A and B below it; the menu stays open and grows
  Click(row);
  ASSERT_NE(MenuWindow(), nullptr);
  EXPECT_TRUE(More->Expanded());
  EXPECT_EQ(Names(), "More A B After");
  EXPECT_EQ(log, std::vector<String>{"after expand: More A B After"});
  EXPECT_TRUE(AfterLink()->BeginGroup());
  EXPECT_GT(MenuWindow()->Height(), collapsedHeight);
  SaveScreen(TRect{Form->Left(), Form->Top(), Form->Left() + 260, Form->Top() + 200}, "inplace_expanded");
  // the unfolded entries are shown as entries of the menu
  TdxBarItemLink* a = Menu->ItemLinks()->GetLink(1);
  ASSERT_NE(a->Control(), nullptr);
  EXPECT_EQ(a->GetSourceLink(), More->Links(0));
  // the row is selected again in the rebuilt menu; Left folds the links up
  row = dynamic_cast<TdxBarInPlaceSubItemControl*>(More->Links(0)->Control());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(MenuWindow()->SelectedControl(), row);
  EXPECT_TRUE(row->IsDropDownKey(VK_LEFT));
  FDisplay.Key(VK_LEFT);
  Pump();
  ASSERT_NE(MenuWindow(), nullptr);
  EXPECT_FALSE(More->Expanded());
  EXPECT_EQ(Names(), "More After");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], "before collapse: More A B After");
  EXPECT_FALSE(AfterLink()->BeginGroup());
  // Right unfolds them again
  FDisplay.Key(VK_RIGHT);
  Pump();
  EXPECT_EQ(Names(), "More A B After");
  EXPECT_EQ(log.size(), 3u);
  // closing the menu takes the copies out of the sub-item's own list; opening again lists them
  FDisplay.Key(VK_ESCAPE);
  FDisplay.Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(MenuWindow(), nullptr);
  EXPECT_EQ(Names(), "More After");
  Click(ControlOf(Menu));
  ASSERT_NE(MenuWindow(), nullptr);
  EXPECT_EQ(Names(), "More A B After");
  // folding from the program while the menu shows
  More->SetExpanded(false);
  EXPECT_EQ(Names(), "More After");
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(BarInPlaceSubItemTest, AKeyTipUnfoldsTheLinksInAMenuAndOpensTheContainersMenuElsewhere) {
  auto helperOf = [](TdxBarItemControl* c) {
    return dynamic_cast<TdxBarButtonLikeControlAccessibilityHelper*>(c->AccessibilityHelper());
  };
  // in the menu: the row's key tip unfolds A and B below it and leaves the row selected, twice
  Click(ControlOf(Menu));
  ASSERT_NE(MenuWindow(), nullptr);
  for (const char* names : {"More A B After", "More After"}) {
    SCOPED_TRACE(names);
    auto* row = dynamic_cast<TdxBarInPlaceSubItemControl*>(More->Links(0)->Control());
    ASSERT_NE(row, nullptr);
    auto* helper = helperOf(row);
    ASSERT_NE(dynamic_cast<TdxBarInPlaceSubItemControlAccessibilityHelper*>(helper), nullptr);
    EXPECT_TRUE(helper->OpensDropDownFromKeyTip());
    EXPECT_TRUE(helper->DelegatesKeyTipAction());
    helper->KeyTipAction();
    Pump();
    ASSERT_NE(MenuWindow(), nullptr);
    EXPECT_EQ(Names(), names);
    EXPECT_EQ(MenuWindow()->SelectedControl(), More->Links(0)->Control());
  }
  FDisplay.Key(VK_ESCAPE);
  FDisplay.Key(VK_ESCAPE);
  Pump();
  ASSERT_EQ(MenuWindow(), nullptr);
  // on a toolbar it is a container: its key tip opens a menu of A and B and the key tips go there,
  // as a sub-item's key tip opens its menu
  auto* container = Add<TdxBarInPlaceSubItem>("Box");
  container->SetCaption("Box");
  for (const char* name : {"A", "B"}) container->ItemLinks()->AddItemLink(Manager->GetItemByName(name));
  ShowBar({Menu, container});
  struct Case {
    const char* Name;
    TdxBarItem* Item;
    String Entries;
  } cases[] = {{"sub-item", Menu, "More After"}, {"in-place sub-item on the toolbar", container, "A B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* control = dynamic_cast<TdxBarSubItemControl*>(ControlOf(c.Item));
    ASSERT_NE(control, nullptr);
    auto* helper = helperOf(control);
    ASSERT_NE(dynamic_cast<TdxBarSubItemControlAccessibilityHelper*>(helper), nullptr);
    EXPECT_TRUE(helper->OpensDropDownFromKeyTip());
    helper->KeyTipAction();
    Pump();
    TdxBarSubMenuControl* menu = control->SubMenuControl();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->HandleAllocated() && IsWindowVisible(menu->Handle()));
    String entries;
    for (Integer i = 0; i < menu->ItemLinks()->Count(); ++i)
      entries += (entries.empty() ? "" : " ") + menu->ItemLinks()->GetLink(i)->Item()->Name();
    EXPECT_EQ(entries, c.Entries);
    TdxBarNavigationController* nav = GetBarNavigationController();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->ShownKeyTipsOwner(), menu->AccessibilityHelper());
    nav->LeaveKeyboardNavigation();
    FDisplay.Key(VK_ESCAPE);
    FDisplay.Key(VK_ESCAPE);
    Pump();
  }
}

// The heading row at rest takes the look's heading colour: the button shadow in the classic
// looks, the palette's own heading colour in the Office 11 look.
TEST_F(BarInPlaceSubItemTest, TheHeadingRowAtRestTakesTheLooksHeadingColour) {
  struct TCase {
    TdxBarManagerStyle Style;
    COLORREF Row;
  } cases[] = {{bmsStandard, static_cast<COLORREF>(GetSysColor(COLOR_BTNSHADOW))},
               {bmsOffice11, static_cast<COLORREF>(ColorToRGB(Office11Color(o11D2)))}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << int(c.Style));
    Manager->SetStyle(c.Style);
    Pump();
    Click(ControlOf(Menu));
    ASSERT_NE(MenuWindow(), nullptr);
    TdxBarItemControl* row = More->Links(0)->Control();
    ASSERT_NE(row, nullptr);
    ASSERT_NE(MenuWindow()->SelectedControl(), row);
    // Left of the caption, clear of the row's bottom line.
    TRect r = row->Bounds();
    EXPECT_EQ(ScreenAt(row->Parent(), r.left + 2, r.top + 2) & 0xFFFFFF, c.Row & 0xFFFFFF);
    FDisplay.Key(VK_ESCAPE);
    FDisplay.Key(VK_ESCAPE);
    Pump();
    ASSERT_EQ(MenuWindow(), nullptr);
  }
}

TEST_F(BarInPlaceSubItemTest, APopupMenuListsAnUnfoldedEntrysLinksWhileItShows) {
  auto* popup = new TdxBarPopupMenu(Form);
  popup->ItemLinks()->AddItemLink(More);
  popup->ItemLinks()->AddItemLink(After);
  More->SetExpanded(true);
  auto names = [&] {
    String r;
    for (Integer i = 0; i < popup->ItemLinks()->Count(); ++i)
      r += (r.empty() ? "" : " ") + popup->ItemLinks()->GetLink(i)->Item()->Name();
    return r;
  };
  EXPECT_EQ(names(), "More After");
  popup->PopupNoWait(Form->Left() + 40, Form->Top() + 60, nullptr);
  Pump();
  TCustomdxBarControl* w = popup->ItemLinks()->BarControl();
  ASSERT_TRUE(w && w->HandleAllocated() && IsWindowVisible(w->Handle()));
  EXPECT_EQ(names(), "More A B After");
  EXPECT_NE(popup->ItemLinks()->GetLink(2)->Control(), nullptr);
  CloseActiveBarMenus();
  Pump();
  EXPECT_EQ(names(), "More After");
}

}  // namespace
