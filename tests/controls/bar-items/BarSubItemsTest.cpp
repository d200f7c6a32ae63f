// Sub-items and list items on a docked toolbar, driven by real input on the headless display: the
// events around opening and closing a sub-menu, a second click per style, cascading menus, the
// list item's numbered entries, its data request per opening, and its index rules.
#include "controls/bars/BarsTestUtil.h"
#include "Golden.h"
#include "dxBarControls.h"
#include "dxBarSubItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

class BarSubItemsTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(20, 20, 520, 300);
    Manager = new TdxBarManager(Form);
    Manager->SetOnClickItem([this](TdxBarManager*, TdxBarItem* I) { Events.push_back("click item " + I->Name()); });
    File = Add<TdxBarSubItem>("File", "&File");
    File->SetOnPopup([this](TObject*) { Events.push_back(String("popup ") + (MenuShown(File) ? "shown" : "hidden")); });
    File->SetOnClick([this](TObject*) { Events.push_back(String("click ") + (MenuShown(File) ? "shown" : "hidden")); });
    File->SetOnCloseUp([this](TObject*) { Events.push_back("close up"); });
    Recent = Add<TdxBarSubItem>("Recent", "&Recent");
    for (const char* name : {"Open", "Save", "Close"}) File->ItemLinks()->AddItemLink(Add<TdxBarButton>(name, name));
    File->ItemLinks()->AddItemLink(Recent);
    for (const char* name : {"One", "Two"}) Recent->ItemLinks()->AddItemLink(Add<TdxBarButton>(name, name));
    List = Add<TdxBarListItem>("Docs", "&Documents");
    List->SetOnGetData([this](TObject*) { ++GetData; });
    List->SetOnClick([this](TObject*) { Events.push_back("list click " + std::to_string(List->ItemIndex())); });
    Bar = Manager->Bars()->Add();
    Bar->SetDockingStyle(dsTop);
    Bar->ItemLinks()->AddItemLink(File);
    Bar->ItemLinks()->AddItemLink(List);
    Bar->SetVisible(true);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    TBarsTest::TearDown();
  }
  template <class T>
  T* Add(const char* Name, const char* Caption) {
    auto* i = static_cast<T*>(Manager->AddItem(T::StaticClass()));
    i->SetName(Name);
    i->SetCaption(Caption);
    return i;
  }
  TdxBarSubItemControl* ControlOf(TdxBarItem* Item, Integer Link = 0) const {
    return dynamic_cast<TdxBarSubItemControl*>(Item->Links(Link)->Control());
  }
  bool MenuShown(TCustomdxBarSubItem* Item) const {
    TCustomdxBarControl* w = Item->ItemLinks()->BarControl();
    return w && w->HandleAllocated() && IsWindowVisible(w->Handle());
  }
  void ClickItem(TdxBarItem* Item) {
    TdxBarItemControl* c = Item->Links(0)->Control();
    TCustomdxBarControl* bar = c->Parent();
    TRect r = c->Bounds();
    ClickAt(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // The captions of the list's entries as its open menu shows them.
  std::vector<String> ListedCaptions() const {
    std::vector<String> r;
    TdxBarItemLinks* links = List->ItemLinks();
    for (Integer i = 0; i < links->Count(); ++i) r.push_back(links->GetLink(i)->Item()->Caption());
    return r;
  }

  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBarSubItem *File = nullptr, *Recent = nullptr;
  TdxBarListItem* List = nullptr;
  TdxBar* Bar = nullptr;
  std::vector<String> Events;
  int GetData = 0;
};

// Opening fires OnPopup, the manager's OnClickItem and OnClick before the menu shows; closing fires
// OnCloseUp once.
TEST_F(BarSubItemsTest, OpeningAndClosingFireTheirEventsInOrder) {
  ClickItem(File);
  EXPECT_TRUE(MenuShown(File));
  EXPECT_TRUE(ControlOf(File)->IsDroppedDown());
  std::vector<String> opened{"popup hidden", "click item File", "click hidden"};
  EXPECT_EQ(Events, opened);
  Events.clear();
  FDisplay.Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(MenuShown(File));
  EXPECT_EQ(Events, std::vector<String>{"close up"});
  // Opened again and closed by a press outside: once more each.
  Events.clear();
  ClickItem(File);
  ClickAt(Form, 200, 200);
  std::vector<String> again{"popup hidden", "click item File", "click hidden", "close up"};
  EXPECT_EQ(Events, again);
}

// A second click on the open sub-item closes its menu only in the standard style.
TEST_F(BarSubItemsTest, SecondClickClosesOnlyInTheStandardStyle) {
  struct TCase {
    TdxBarManagerStyle Style;
    bool Closes;
  } cases[] = {{bmsStandard, true}, {bmsEnhanced, false}, {bmsOffice11, false}, {bmsFlat, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Style);
    Manager->SetStyle(c.Style);
    Pump();
    ClickItem(File);
    ASSERT_TRUE(MenuShown(File));
    AdvanceClock(GetDoubleClickTime() + 1);  // a click of its own, not the second half of a double click
    ClickItem(File);
    EXPECT_EQ(MenuShown(File), !c.Closes);
    CloseActiveBarMenus();
    if (TCustomdxBarControl* active = GetActiveBarControl()) active->CloseBar();
    Pump();
  }
}

// A menu of silent links runs them while the manager customizes; there a sub-item behaves as
// outside customizing: a click on its open menu closes it only in the standard style, and a
// container entry is shown selected under the mouse.
TEST_F(BarSubItemsTest, AMenuThatRunsItsLinksWhileCustomizingKeepsTheirOwnBehaviour) {
  File->SetLinksSilent(true);
  File->ItemLinks()->AddItemLink(List);
  struct TCase {
    TdxBarManagerStyle Style;
    bool Closes;
  } cases[] = {{bmsStandard, true}, {bmsEnhanced, false}, {bmsFlat, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Style);
    Manager->SetStyle(c.Style);
    Manager->SwitchCustomizing(true);
    Pump();
    ControlOf(File)->OpenDropDown(false);
    Pump();
    ASSERT_TRUE(MenuShown(File));
    ASSERT_FALSE(File->ItemLinks()->BarControl()->IsCustomizing());
    TdxBarItemControl* list = List->Links(1)->Control();
    ASSERT_NE(list, nullptr);
    TRect r = list->Bounds();
    MoveTo(list->Parent(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_TRUE(list->IsSelected());
    // Resting on the sub-item opens its menu at once while customizing; a click then enters it.
    TdxBarItemControl* recent = ControlOf(Recent);
    r = recent->Bounds();
    MoveTo(recent->Parent(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_TRUE(MenuShown(Recent));
    ClickItem(Recent);
    EXPECT_EQ(MenuShown(Recent), !c.Closes);
    CloseActiveBarMenus();
    if (TCustomdxBarControl* active = GetActiveBarControl()) active->CloseBar();
    Manager->SwitchCustomizing(false);
    Pump();
  }
}

// A disabled sub-item on a toolbar keeps the engraved caption of the classic looks (a highlight
// copy under the shadow-coloured text); the flat look writes it in one grey.
TEST_F(BarSubItemsTest, ADisabledSubItemsCaptionIsEngravedOutsideTheFlatLook) {
  File->SetEnabled(false);
  struct TCase {
    TdxBarManagerStyle Style;
    bool Engraved;
  } cases[] = {{bmsStandard, true}, {bmsEnhanced, true}, {bmsFlat, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Style);
    Manager->SetStyle(c.Style);
    Pump();
    TdxBarItemControl* control = File->Links(0)->Control();
    ASSERT_NE(control, nullptr);
    const TRect r = control->Parent()->GetItemScreenRect(control);
    SaveScreen(r, std::string("disabled-sub-item-") + (c.Engraved ? "engraved-" : "flat-") + std::to_string(c.Style));
    const uint32_t highlight = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    auto rgb = [](uint32_t c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); };
    int light = 0, dark = 0;
    for (Integer y = r.top + 2; y < r.bottom - 2; ++y)
      for (Integer x = r.left + 2; x < r.right - 2; ++x) {
        const uint32_t p = FDisplay.ScreenPixel(x, y);
        light += p == rgb(highlight);
        dark += p == rgb(shadow);
      }
    EXPECT_EQ(light > 10, c.Engraved) << light << " highlight pixels";
    if (c.Engraved) {
      EXPECT_GT(dark, 10) << "the text over the highlight copy";
    }
  }
}

// In a menu a sub-item opens its cascading menu after resting 400 ms, or at once by Right, which
// also selects its first entry.
TEST_F(BarSubItemsTest, CascadingMenuOpensByHoverOrRightKey) {
  ClickItem(File);
  ASSERT_TRUE(MenuShown(File));
  TdxBarSubItemControl* recent = ControlOf(Recent);
  ASSERT_NE(recent, nullptr);
  TCustomdxBarControl* menu = recent->Parent();
  TRect r = recent->Bounds();
  MoveTo(menu, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  AdvanceClock(300);
  Pump();
  EXPECT_FALSE(MenuShown(Recent));
  AdvanceClock(150);
  Pump();
  EXPECT_TRUE(MenuShown(Recent));
  // Beside its opener, the way a cascade goes.
  RECT sub{}, opener = menu->GetItemScreenRect(recent);
  GetWindowRect(Recent->ItemLinks()->BarControl()->Handle(), &sub);
  EXPECT_GE(sub.left, opener.right - 4);
  FDisplay.Key(VK_LEFT);
  Pump();
  EXPECT_FALSE(MenuShown(Recent));
  FDisplay.Key(VK_RIGHT);
  Pump();
  ASSERT_TRUE(MenuShown(Recent));
  EXPECT_EQ(Recent->ItemLinks()->BarControl()->SelectedLink(), Recent->ItemLinks()->GetLink(0));
}

// Entries are numbered 1 to 9, then A, B, C; a "-" string begins a group and takes no number.
TEST_F(BarSubItemsTest, ListEntriesAreNumberedAndGrouped) {
  for (int i = 0; i < 12; ++i) List->Items()->Add("doc" + std::to_string(i));
  List->Items()->Insert(1, "-");
  ClickItem(List);
  std::vector<String> captions = ListedCaptions();
  ASSERT_EQ(captions.size(), 12u);
  const char* numbers = "123456789ABC";
  for (int i = 0; i < 12; ++i) EXPECT_EQ(captions[i], String("&") + numbers[i] + " doc" + std::to_string(i)) << i;
  EXPECT_TRUE(List->ItemLinks()->GetLink(1)->BeginGroup());
  EXPECT_FALSE(List->ItemLinks()->GetLink(2)->BeginGroup());
  // Without numbers only the texts.
  CloseActiveBarMenus();
  if (TCustomdxBarControl* active = GetActiveBarControl()) active->CloseBar();
  List->SetShowNumbers(false);
  ClickItem(List);
  EXPECT_EQ(ListedCaptions().front(), "doc0");
}

// The data is asked for once per opening; closing takes the listed entries out again.
TEST_F(BarSubItemsTest, DataIsAskedOncePerOpening) {
  for (const char* s : {"a", "b", "c"}) List->Items()->Add(s);
  for (int round = 1; round <= 2; ++round) {
    ClickItem(List);
    EXPECT_EQ(GetData, round);
    EXPECT_EQ(List->ItemLinks()->Count(), 3);
    FDisplay.Key(VK_ESCAPE);
    FDisplay.Key(VK_ESCAPE);
    Pump();
    if (TCustomdxBarControl* active = GetActiveBarControl()) active->CloseBar();
    EXPECT_EQ(List->ItemLinks()->Count(), 0);
  }
}

// Changed strings give new entries: the buttons made for the old strings used to stay with their
// captions and indexes, and a longer list linked buttons that were never made.
TEST_F(BarSubItemsTest, ChangedStringsGiveNewEntries) {
  for (const char* s : {"a", "b"}) List->Items()->Add(s);
  ClickItem(List);
  EXPECT_EQ(ListedCaptions(), (std::vector<String>{"&1 a", "&2 b"}));
  CloseActiveBarMenus();
  if (TCustomdxBarControl* active = GetActiveBarControl()) active->CloseBar();
  List->Items()->Clear();
  for (const char* s : {"x", "y", "z"}) List->Items()->Add(s);
  ClickItem(List);
  EXPECT_EQ(ListedCaptions(), (std::vector<String>{"&1 x", "&2 y", "&3 z"}));
  // The third entry's click chooses its string before OnClick runs.
  Events.clear();
  TdxBarItemControl* third = List->ItemLinks()->GetLink(2)->Control();
  ASSERT_NE(third, nullptr);
  TRect r = third->Bounds();
  ClickAt(third->Parent(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  EXPECT_EQ(List->ItemIndex(), 2);
  ASSERT_GE(Events.size(), 2u);
  EXPECT_EQ(std::vector<String>(Events.end() - 2, Events.end()),
            (std::vector<String>{"click item Docs", "list click 2"}));
  EXPECT_EQ(List->ItemLinks()->Count(), 0);
}

// Opening a list's menu from its own link is no click of the list, by the mouse or from the
// program: neither the manager's OnClickItem nor the list's OnClick hears of it; an entry chosen
// then clicks the list once.
TEST_F(BarSubItemsTest, OpeningAListIsNoClickOfTheList) {
  for (const char* s : {"a", "b"}) List->Items()->Add(s);
  struct TCase {
    const char* Way;
    std::function<void()> Open;
  } cases[] = {{"mouse", [this] { ClickItem(List); }}, {"program", [this] { List->ShowSubMenu(false); Pump(); }}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Way);
    Events.clear();
    c.Open();
    ASSERT_TRUE(MenuShown(List));
    EXPECT_EQ(Events, std::vector<String>{});
    TdxBarItemControl* second = List->ItemLinks()->GetLink(1)->Control();
    ASSERT_NE(second, nullptr);
    const TRect r = second->Bounds();
    ClickAt(second->Parent(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_FALSE(MenuShown(List));
    EXPECT_EQ(std::count(Events.begin(), Events.end(), "click item Docs"), 1);
    ASSERT_GE(Events.size(), 2u);
    EXPECT_EQ(std::vector<String>(Events.end() - 2, Events.end()),
              (std::vector<String>{"click item Docs", "list click 1"}));
    if (TCustomdxBarControl* active = GetActiveBarControl()) active->CloseBar();
    Pump();
  }
}

TEST_F(BarSubItemsTest, DataIndexCountsEntriesWithoutGroupLines) {
  for (const char* s : {"a", "-", "b", "c"}) List->Items()->Add(s);
  struct TCase {
    Integer ItemIndex, DataIndex;
  } reads[] = {{3, 2}, {2, 1}, {0, 0}, {-1, -1}, {4, -1}};
  for (const TCase& c : reads) {
    List->SetItemIndex(c.ItemIndex);
    EXPECT_EQ(List->DataIndex(), c.DataIndex) << c.ItemIndex;
  }
  // Setting: the n-th entry's string index; past the entries the number of strings, which reads
  // back as no entry; -1 none.
  struct TSet {
    Integer DataIndex, ItemIndex, ReadBack;
  } writes[] = {{0, 0, 0}, {1, 2, 1}, {2, 3, 2}, {3, 4, -1}, {9, 4, -1}, {-1, -1, -1}};
  for (const TSet& c : writes) {
    List->SetDataIndex(c.DataIndex);
    EXPECT_EQ(List->ItemIndex(), c.ItemIndex) << c.DataIndex;
    EXPECT_EQ(List->DataIndex(), c.ReadBack) << c.DataIndex;
  }
  // Without strings nothing is chosen.
  List->Items()->Clear();
  List->SetDataIndex(0);
  EXPECT_EQ(List->ItemIndex(), -1);
}

// While customizing a container stands in a menu as its caption in parentheses (it is not listed
// there then); on a toolbar as it is.
TEST_F(BarSubItemsTest, ContainerInAMenuShowsInParentheses) {
  List->Items()->Add("a");
  File->ItemLinks()->AddItemLink(List);
  Manager->SwitchCustomizing(true);
  Pump();
  ControlOf(File)->OpenDropDown(false);
  Pump();
  ASSERT_TRUE(MenuShown(File));
  EXPECT_EQ(File->ItemLinks()->Count(), 5);
  ASSERT_NE(List->Links(1)->Control(), nullptr);
  EXPECT_EQ(List->Links(1)->Control()->CaptionText(), "(&Documents)");
  EXPECT_EQ(List->Links(0)->Control()->CaptionText(), "&Documents");
  Manager->SwitchCustomizing(false);
}

// Painted somewhere else as kind 1 (a list, a drag picture) a list item on a toolbar is drawn as a
// plain menu entry, as a button with its caption stands in a menu; painted as any other kind it is
// drawn as its toolbar shows it, a button with its arrow.
TEST_F(BarSubItemsTest, AListItemPaintedOutsideItsBarIsAPlainMenuEntry) {
  auto* plain = Add<TdxBarButton>("Plain", "&Documents");
  // the same picture for both: a menu entry shows it in its icon column
  TBitmap glyph;
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush()->SetColor(TColor(0x0000C0));
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
  glyph.Canvas()->Brush()->SetColor(TColor(0x00C000));
  glyph.Canvas()->FillRect(TRect{4, 4, 12, 12});
  plain->SetGlyph(&glyph);
  List->SetGlyph(&glyph);
  Pump();
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(plain);
  menu->PopupNoWait(100, 150);
  Pump();
  TdxBarItemControl* entry = plain->Links(0)->Control();
  ASSERT_NE(entry, nullptr);
  TdxBarItemControl* list = ControlOf(List);
  ASSERT_NE(list, nullptr);
  const TRect bounds = entry->Bounds();
  const Integer w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  auto paint = [&](TdxBarItemControl* C, Integer Kind) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(w, h);
    b->Canvas()->Brush()->SetColor(TColor(0xFF00FF));
    b->Canvas()->FillRect(TRect{0, 0, w, h});
    C->PaintTo(b->Canvas(), TRect{0, 0, w, h}, Kind);
    return b;
  };
  // The bounds of the pixels of one kind: the caption's ink (with the arrow, when there is one) or
  // the picture's green middle.
  auto bounds_of = [&](TBitmap* B, bool Green) {
    TRect r{w, h, -1, -1};
    for (Integer y = 0; y < h; ++y)
      for (Integer x = 0; x < w; ++x) {
        const TColor c = B->Canvas()->Pixels(x, y) & 0xFFFFFF;
        const bool hit = Green ? c == 0x00C000 : GetRValue(c) < 0x40 && GetGValue(c) < 0x40 && GetBValue(c) < 0x40;
        if (!hit) continue;
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
    return r;
  };
  auto shown = paint(entry, 0);
  auto outside = paint(list, 1);
  auto onBar = paint(list, 0);
  WriteReviewPicture(shown.get(), "plain_menu_entry");
  WriteReviewPicture(outside.get(), "list_item_kind_1");
  WriteReviewPicture(onBar.get(), "list_item_kind_0");
  // The picture in the icon column and the caption beside it, where the menu entry has them, and
  // no arrow after the caption.
  const TRect text = bounds_of(shown.get(), false), picture = bounds_of(shown.get(), true);
  ASSERT_GT(text.right, text.left);
  ASSERT_GT(picture.right, picture.left);
  EXPECT_EQ(bounds_of(outside.get(), false), text);
  EXPECT_EQ(bounds_of(outside.get(), true), picture);
  // On its toolbar the caption is followed by the drop-down arrow.
  EXPECT_GT(bounds_of(onBar.get(), false).right, text.right);
  menu->ClosePopup();
  Pump();
}

// An open menu lists its containers' contents in place of their links: a list item's entries, a
// container item's copied links, each container's data asked for once however often it stands
// there; closing puts the menu's own links back as they were, and the next opening lists afresh.
TEST_F(BarSubItemsTest, MenuListsContainerContentsInPlaceOfTheirLinks) {
  for (const char* s : {"a", "-", "b"}) List->Items()->Add(s);
  auto* box = Add<TdxBarContainerItem>("Box", "Bo&x");
  for (const char* name : {"X", "Y"}) box->ItemLinks()->AddItemLink(Add<TdxBarButton>(name, name));
  TdxBarItemLinks* links = File->ItemLinks();
  TdxBarItemLink* listLink = links->AddItemLink(List);
  links->AddItemLink(box);
  links->AddItemLink(List);
  std::vector<TdxBarItemLink*> own;
  for (Integer i = 0; i < links->Count(); ++i) own.push_back(links->GetLink(i));
  Integer recent = listLink->GetRecentIndex();
  auto showable = [links] {
    std::vector<String> r;
    for (Integer i = 0; i < links->GetShowableLinkCount(); ++i) r.push_back(links->GetShowableLink(i)->Item()->Caption());
    return r;
  };
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ClickItem(File);
    ASSERT_TRUE(MenuShown(File));
    std::vector<String> listed{"Open", "Save", "Close", "&Recent", "&1 a", "&2 b", "X", "Y", "&1 a", "&2 b"};
    EXPECT_EQ(showable(), listed);
    EXPECT_EQ(GetData, round);
    EXPECT_EQ(listLink->Control(), nullptr);
    TdxBarItemLink* first = links->GetShowableLink(4);
    EXPECT_EQ(first->GetSourceLink(), listLink);
    EXPECT_TRUE(first->BeginGroup());
    EXPECT_TRUE(links->GetShowableLink(5)->BeginGroup());
    EXPECT_TRUE(links->GetShowableLink(6)->BeginGroup());
    EXPECT_FALSE(links->GetShowableLink(7)->BeginGroup());
    for (Integer i = 0; i < links->GetShowableLinkCount(); ++i)
      EXPECT_NE(links->GetShowableLink(i)->Control(), nullptr) << i;
    FDisplay.Key(VK_ESCAPE);
    Pump();
    if (TCustomdxBarControl* active = GetActiveBarControl()) active->CloseBar();
    Pump();
    ASSERT_FALSE(MenuShown(File));
    ASSERT_EQ(links->Count(), static_cast<Integer>(own.size()));
    for (Integer i = 0; i < links->Count(); ++i) EXPECT_EQ(links->GetLink(i), own[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(links->GetShowableLinkCount(), 7);
    EXPECT_EQ(listLink->GetRecentIndex(), recent);
  }
}

// A listed entry's click in a menu chooses its string, fires the list's events and closes the menu,
// which takes its entries out again.
TEST_F(BarSubItemsTest, ListedEntryInAMenuChoosesItsString) {
  for (const char* s : {"a", "-", "b"}) List->Items()->Add(s);
  File->ItemLinks()->AddItemLink(List);
  ClickItem(File);
  ASSERT_TRUE(MenuShown(File));
  TdxBarItemLink* entry = File->ItemLinks()->GetShowableLink(5);
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->Item()->Caption(), "&2 b");
  TdxBarItemControl* c = entry->Control();
  ASSERT_NE(c, nullptr);
  Events.clear();
  TRect r = c->Bounds();
  ClickAt(c->Parent(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Pump();
  EXPECT_EQ(List->ItemIndex(), 2);
  EXPECT_NE(std::find(Events.begin(), Events.end(), "list click 2"), Events.end());
  EXPECT_FALSE(MenuShown(File));
  EXPECT_EQ(File->ItemLinks()->Count(), 5);
  EXPECT_EQ(File->ItemLinks()->GetShowableLinkCount(), 5);
}

// A container's links are its content: an empty container without data is hidden on a toolbar,
// shows with its first link and hides again with its last.
TEST_F(BarSubItemsTest, AContainerShowsAndHidesWithItsLinks) {
  auto* box = Add<TdxBarContainerItem>("Box", "Bo&x");
  Bar->ItemLinks()->AddItemLink(box);
  Pump();
  auto shown = [this] {
    std::vector<String> r;
    TdxBarItemLinks* links = Bar->ItemLinks();
    for (Integer i = 0; i < links->GetShowableLinkCount(); ++i)
      if (links->GetShowableLink(i)->Control()) r.push_back(links->GetShowableLink(i)->Item()->Name());
    return r;
  };
  const std::vector<String> without{"File", "Docs"}, with{"File", "Docs", "Box"};
  EXPECT_EQ(shown(), without);
  TdxBarItemLink* x = box->ItemLinks()->AddItemLink(Add<TdxBarButton>("X", "X"));
  Pump();
  EXPECT_EQ(shown(), with);
  delete x;
  Pump();
  EXPECT_EQ(shown(), without);
}

// A container on a toolbar shows while one of its links' items shows: it leaves the toolbar when
// the last of them hides, and comes back with the first shown again.
TEST_F(BarSubItemsTest, AContainerShowsAndHidesWithItsLinksItems) {
  auto* box = Add<TdxBarContainerItem>("Box", "Bo&x");
  auto* x = Add<TdxBarButton>("X", "X");
  auto* y = Add<TdxBarButton>("Y", "Y");
  box->ItemLinks()->AddItemLink(x);
  box->ItemLinks()->AddItemLink(y);
  Bar->ItemLinks()->AddItemLink(box);
  Pump();
  struct TStep {
    TdxBarItem* Item;
    TdxBarItemVisible Visible;
    bool BoxShown;
  } steps[] = {{x, ivNever, true}, {y, ivNever, false}, {y, ivInCustomizing, false}, {x, ivAlways, true},
               {x, ivNever, false}, {y, ivAlways, true}};
  TCustomdxBarControl* window = Bar->GetBarControl();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(box->Links(0)->Control(), nullptr);
  const TRect place = box->Links(0)->Control()->Bounds();
  const TPoint middle{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Item->Name() + " " + std::to_string(s.Visible));
    s.Item->SetVisible(s.Visible);
    Pump();
    EXPECT_EQ(box->Links(0)->Control() != nullptr, s.BoxShown);
    // what a click on the toolbar meets where the container stood
    TdxBarItemControl* met = window->ItemControlAt(middle);
    EXPECT_EQ(met && met->ItemLink() == box->Links(0), s.BoxShown);
  }
}

// A stored form names these; each must be found through the class registry.
TEST_F(BarSubItemsTest, SubItemsAndListsPublishTheirNames) {
  struct Case {
    TClass Class;
    std::vector<const char*> Names;
  } cases[] = {
      {TdxBarSubItem::StaticClass(),
       {"BarSize", "Detachable", "DetachingBar", "Glyph", "ImageIndex", "LargeGlyph", "LargeImageIndex", "ShowCaption",
        "OnClick", "OnDetaching", "OnPaintBar", "AllowCustomizing", "ItemLinks", "ItemOptions", "OnCloseUp", "OnPopup"}},
      {TdxBarContainerItem::StaticClass(), {"ItemLinks", "OnGetData", "OnDetaching", "OnPaintBar"}},
      {TdxBarListItem::StaticClass(),
       {"DataIndex", "Items", "ItemIndex", "ShowCheck", "ShowNumbers", "LargeGlyph", "LargeImageIndex", "OnGetData"}},
  };
  for (const Case& c : cases)
    for (const char* name : c.Names) EXPECT_NE(c.Class->FindProp(name), nullptr) << c.Class->ClassName << "." << name;
}

// The sub-item's options reach its links; the list's data index is never stored.
TEST_F(BarSubItemsTest, ASubItemsPublishedOptionsAreItsLinksAndTheDataIndexIsComputed) {
  auto* sub = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  const TPropInfo* options = TdxBarSubItem::StaticClass()->FindProp("ItemOptions");
  ASSERT_NE(options, nullptr);
  ASSERT_TRUE(options->GetObj);
  EXPECT_EQ(options->GetObj(sub), sub->ItemLinks()->ItemOptions());
  auto* list = static_cast<TdxBarListItem*>(Manager->AddItem(TdxBarListItem::StaticClass()));
  for (const char* s : {"One", "-", "Two"}) list->Items()->Add(s);
  const TPropInfo* data = TdxBarListItem::StaticClass()->FindProp("DataIndex");
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->SetOrd);
  data->SetOrd(list, 1);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_FALSE(data->IsStored(list));
}

TEST_F(BarSubItemsTest, DetachingBarKeepsOnlyIndexesOfBars) {
  struct TCase {
    Integer Value, Stored;
  } cases[] = {{0, 0}, {1, -1}, {-2, -1}, {-1, -1}};
  for (const TCase& c : cases) {
    File->SetDetachingBar(c.Value);
    EXPECT_EQ(File->DetachingBar(), c.Stored) << c.Value;
  }
  String error;
  EXPECT_FALSE(Recent->CanAddItem(File, error));
  EXPECT_EQ(error, "You cannot create recursive menus");
}

}  // namespace
