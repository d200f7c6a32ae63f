// A menu taller than the work area is cut to it and scrolls its links under strips at its ends.
#include "ExtCtrls.h"
#include "dxBarAccessibility.h"
#include "dxBarControls.h"
#include "dxBarExtItems.h"
#include "dxBarPainters.h"
#include "ImageCodecs.h"
#include "platform/vcl/VclTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

class BarMenuScrollTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    InitializeDxBar();
    Form = new TForm(nullptr);
    Form->SetBounds(20, 20, 300, 200);
    Manager = new TdxBarManager(Form);
    Form->Show();
    Menu = new TdxBarPopupMenu(Form);
    for (Integer i = 0; i < 60; ++i) {
      auto* b = new TdxBarButton(Form);
      b->SetCaption("Entry " + std::to_string(i));
      b->SetOnClick(TNotifyEvent(this, &BarMenuScrollTest::Clicked));
      Menu->ItemLinks()->AddItemLink(b);
    }
    Pump();
  }
  void TearDown() override {
    delete Form;
    FinalizeDxBar();
    TVclTest::TearDown();
  }
  void Clicked(TObject* Sender) { Log.push_back(static_cast<TdxBarItem*>(Sender)->Caption()); }
  TdxBarItemLink* Link(Integer I) const { return Menu->ItemLinks()->GetLink(I); }
  // Links with a row that shows, first and last.
  std::pair<Integer, Integer> VisibleLinks(TdxBarSubMenuControl* W) const {
    Integer first = -1, last = -1;
    for (Integer i = 0; i < Menu->ItemLinks()->Count(); ++i) {
      TRect r = Link(i)->ItemRect();
      if (IsRectEmpty(&r)) continue;
      if (first < 0) first = i;
      last = i;
    }
    (void)W;
    return {first, last};
  }
  TPoint ScreenCentre(TdxBarSubMenuControl* W, const TRect& R) const {
    return W->ClientToScreen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  }
  void Rest(TPoint P, Integer Ms) {
    FDisplay.MoveMouse(P.x, P.y);
    Pump();
    for (Integer t = 0; t < Ms; t += 10) {
      AdvanceClock(10);
      Pump();
    }
  }

  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBarPopupMenu* Menu = nullptr;
  std::vector<String> Log;
};

TEST_F(BarMenuScrollTest, ATallMenuIsCutToTheWorkAreaAndScrollsWhileThePointerRestsOnAStrip) {
  Menu->PopupNoWait(100, 100);
  TdxBarSubMenuControl* w = Menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  RECT wa{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &wa, 0);
  EXPECT_LE(w->Top() + w->Height(), wa.bottom);
  EXPECT_EQ(w->ScrollIndex(), 0);
  EXPECT_FALSE(w->CanScrollUp());
  ASSERT_TRUE(w->CanScrollDown());
  auto [first, last] = VisibleLinks(w);
  EXPECT_EQ(first, 0);
  ASSERT_GT(last, 5);
  ASSERT_LT(last, 59);
  // No visible row reaches under the bottom strip, and the strip hits no item.
  TRect bottom = w->ScrollButtonRect(false);
  EXPECT_LE(Link(last)->ItemRect().bottom, bottom.top);
  EXPECT_EQ(w->ItemControlAt(TPoint{(bottom.left + bottom.right) / 2, (bottom.top + bottom.bottom) / 2}), nullptr);
  Form->Update();
  w->Update();
  SaveScreen(TRect{w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()}, "menu-scroll-top");
  // Only the strip that applies shows: the first row's caption is there, the arrow below.
  TRect top = w->ScrollButtonRect(true);
  auto darkIn = [&](const TRect& R) {
    Integer n = 0;
    TPoint o = w->ClientToScreen(TPoint{0, 0});
    for (Integer y = R.top; y < R.bottom; ++y)
      for (Integer x = R.left; x < R.right; ++x)
        if ((FDisplay.ScreenPixel(o.x + x, o.y + y) & 0xFFFFFF) == (ColorToRGB(clBtnText) & 0xFFFFFF)) ++n;
    return n;
  };
  TRect arrowColumn{(top.left + top.right) / 2 - 4, 0, (top.left + top.right) / 2 + 5, 0};
  // The caption starts left of the arrow's column.
  auto captionPart = [&](const TRect& R) { return TRect{R.left, R.top, arrowColumn.left - 4, R.bottom}; };
  EXPECT_GT(darkIn(captionPart(Link(0)->ItemRect())), 5);
  EXPECT_GT(darkIn(TRect{arrowColumn.left, bottom.top, arrowColumn.right, bottom.bottom}), 3);

  // Resting on the bottom strip scrolls a link per tick: after three ticks the rows moved by three.
  const Integer rowTop = Link(last)->ItemRect().top;
  Rest(ScreenCentre(w, bottom), 3 * TdxBarSubMenuControl::ScrollInterval);
  EXPECT_EQ(w->ScrollIndex(), 3);
  EXPECT_TRUE(w->CanScrollUp());
  EXPECT_TRUE(w->IsScrolling());
  auto [first3, last3] = VisibleLinks(w);
  EXPECT_EQ(last3, last + 3);
  // The row at the scroll index lies under the top strip: the first one shown follows it.
  EXPECT_EQ(first3, 4);
  EXPECT_EQ(Link(last + 3)->ItemRect().top, rowTop);
  // A click while it scrolls does nothing.
  TPoint over = ScreenCentre(w, Link(first3 + 1)->ItemRect());
  FDisplay.Click(ScreenCentre(w, bottom).x, ScreenCentre(w, bottom).y);
  Pump();
  EXPECT_TRUE(Log.empty());

  // Leaving the strip stops it at the next tick.
  Rest(over, 2 * TdxBarSubMenuControl::ScrollInterval);
  EXPECT_FALSE(w->IsScrolling());
  EXPECT_EQ(w->ScrollIndex(), 3);

  // To the end: it stops when nothing remains below, the last link shown.
  Rest(ScreenCentre(w, bottom), 80 * TdxBarSubMenuControl::ScrollInterval);
  EXPECT_FALSE(w->CanScrollDown());
  EXPECT_FALSE(w->IsScrolling());
  EXPECT_EQ(VisibleLinks(w).second, 59);
  Integer end = w->ScrollIndex();
  Form->Update();
  w->Update();
  SaveScreen(TRect{w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()}, "menu-scroll-end");
  EXPECT_GT(darkIn(captionPart(Link(59)->ItemRect())), 5);
  EXPECT_GT(darkIn(TRect{arrowColumn.left, top.top, arrowColumn.right, top.bottom}), 3);
  // And back up through the top strip.
  Rest(ScreenCentre(w, w->ScrollButtonRect(true)), 2 * TdxBarSubMenuControl::ScrollInterval);
  EXPECT_EQ(w->ScrollIndex(), end - 2);
  Menu->ClosePopup();
}

// A press on an entry carried onto a strip scrolls the menu; let go there it runs nothing, the menu
// stays open and no longer holds the mouse: the entries light under the pointer and a click runs one.
TEST_F(BarMenuScrollTest, APressLetGoOnAStripRunsNothingAndLeavesTheEntriesLightingUnderThePointer) {
  Menu->PopupNoWait(100, 100);
  TdxBarSubMenuControl* w = Menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  const TPoint strip = ScreenCentre(w, w->ScrollButtonRect(false));
  Rest(ScreenCentre(w, Link(2)->ItemRect()), 20);
  FDisplay.Press();
  Pump();
  ASSERT_EQ(w->SelectedControl(), Link(2)->Control());
  Rest(strip, 2 * TdxBarSubMenuControl::ScrollInterval);
  ASSERT_TRUE(w->IsScrolling());
  FDisplay.Release();
  Pump();
  EXPECT_TRUE(w->Visible());
  EXPECT_TRUE(Log.empty());
  EXPECT_NE(GetCapture(), w->Handle());
  const Integer index = w->ScrollIndex() + 6;
  const TPoint entry = ScreenCentre(w, Link(index)->ItemRect());
  Rest(entry, 2 * TdxBarSubMenuControl::ScrollInterval);
  EXPECT_FALSE(w->IsScrolling());
  Rest(TPoint{entry.x + 1, entry.y}, 20);
  EXPECT_EQ(w->SelectedControl(), Link(index)->Control());
  FDisplay.Click(entry.x + 1, entry.y);
  Pump();
  EXPECT_EQ(Log, std::vector<String>{"Entry " + std::to_string(index)});
}

TEST_F(BarMenuScrollTest, KeysScrollTheSelectedLinkIntoView) {
  Menu->PopupNoWait(100, 100);
  TdxBarSubMenuControl* w = Menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  const Integer last = VisibleLinks(w).second;
  for (Integer i = 0; i <= last + 4; ++i) SendMessage(w->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  TdxBarItemControl* selected = w->SelectedControl();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->ItemLink(), Link(last + 4));
  TRect r = selected->ItemLink()->ItemRect();
  EXPECT_FALSE(IsRectEmpty(&r));
  EXPECT_GT(w->ScrollIndex(), 0);
  EXPECT_LE(r.bottom, w->ScrollButtonRect(false).top);
  // Enter runs the link that came into view.
  SendMessage(w->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  Pump();
  EXPECT_EQ(Log, (std::vector<String>{"Entry " + std::to_string(last + 4)}));
}

// Scrolled, the row under the top strip and the first row below it go without their group gap and
// line; further down a group still opens with them.
TEST_F(BarMenuScrollTest, AScrolledMenusTopRowsTakeNoGroupGap) {
  struct Case {
    std::vector<Integer> Groups;
  } cases[] = {{{5}}, {{6}}, {{5, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Groups.size() == 2 ? "both" : c.Groups[0] == 5 ? "under the strip" : "first shown");
    for (Integer g : c.Groups) Link(g)->SetBeginGroup(true);
    Link(9)->SetBeginGroup(true);
    Menu->PopupNoWait(100, 100);
    TdxBarSubMenuControl* w = Menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    w->SetScrollIndex(5);
    Pump();
    ASSERT_EQ(w->ScrollIndex(), 5);
    const Integer row = Link(8)->ItemRect().top - Link(7)->ItemRect().top;
    ASSERT_GT(row, 0);
    EXPECT_EQ(Link(6)->ItemRect().top, w->ItemsRect().top + row);
    EXPECT_EQ(Link(8)->ItemRect().top, w->ItemsRect().top + 3 * row);
    EXPECT_GT(Link(9)->ItemRect().top, Link(8)->ItemRect().bottom);
    Menu->ClosePopup();
    Pump();
    for (Integer g : c.Groups) Link(g)->SetBeginGroup(false);
  }
}

// A scroll index below 0 shows the menu from its first row, as 0 does.
TEST_F(BarMenuScrollTest, ANegativeScrollIndexShowsTheMenuFromItsFirstRow) {
  Menu->PopupNoWait(100, 100);
  TdxBarSubMenuControl* w = Menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  Pump();
  const TRect first = Link(0)->ItemRect();
  ASSERT_FALSE(IsRectEmpty(&first));
  for (Integer set : {-3, -1}) {
    SCOPED_TRACE(set);
    w->SetScrollIndex(5);
    Pump();
    ASSERT_EQ(w->ScrollIndex(), 5);
    TRect gone = Link(0)->ItemRect();
    ASSERT_TRUE(IsRectEmpty(&gone));
    w->SetScrollIndex(set);
    Pump();
    EXPECT_EQ(w->ScrollIndex(), 0);
    EXPECT_EQ(Link(0)->ItemRect(), first);
  }
  Menu->ClosePopup();
}

// The window an entry hosts goes out of sight with the entry's row and comes back with it.
TEST_F(BarMenuScrollTest, AHostedWindowHidesWhileItsRowIsScrolledOut) {
  auto* box = new TdxBarControlContainerItem(Form);
  box->SetName("Box");
  auto* panel = new TPanel(Form);
  panel->SetBounds(0, 0, 80, 20);
  box->SetControl(panel);
  Menu->ItemLinks()->AddItemLink(box);
  Menu->ItemLinks()->MoveLink(60, 1);
  Menu->PopupNoWait(100, 100);
  TdxBarSubMenuControl* w = Menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  w->Update();
  Pump();
  ASSERT_TRUE(box->PlaceForm()->HandleAllocated());
  const HWND host = box->PlaceForm()->Handle();
  ASSERT_TRUE(IsWindowVisible(host));
  for (Integer scrolled : {3, 0}) {
    SCOPED_TRACE(scrolled);
    w->SetScrollIndex(scrolled);
    w->Update();
    Pump();
    TRect row = Link(1)->ItemRect();
    EXPECT_EQ(IsRectEmpty(&row), scrolled > 0);
    EXPECT_EQ(IsWindowVisible(host) != 0, scrolled == 0);
  }
  Menu->ClosePopup();
}

TEST_F(BarMenuScrollTest, AMenuThatFitsHasNoStrips) {
  while (Menu->ItemLinks()->Count() > 5) delete Menu->ItemLinks()->GetLink(5);
  Menu->PopupNoWait(100, 100);
  TdxBarSubMenuControl* w = Menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->CanScrollUp());
  EXPECT_FALSE(w->CanScrollDown());
  EXPECT_EQ(VisibleLinks(w), (std::pair<Integer, Integer>{0, 4}));
  Menu->ClosePopup();
}

}  // namespace

namespace {

// Customizing: an item dragged over a popup menu moves over it as the pointer would. An entry
// takes the drop; the strips take none, and while the menu scrolls nothing does.
TEST_F(BarMenuScrollTest, ADraggedItemIsNeverDroppedOnAStripOrWhileTheMenuScrolls) {
  auto* extra = new TdxBarButton(Form);
  extra->SetCaption("Extra");
  Manager->SwitchCustomizing(true);
  Menu->PopupNoWait(100, 100);
  TdxBarSubMenuControl* w = Menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->CanScrollDown());
  EXPECT_TRUE(w->IsDesigning());
  TdxBarDragInfo* d = Manager->DragInfo();
  d->Start(extra, nullptr);
  auto moveTo = [&](TPoint P) {
    FDisplay.MoveMouse(P.x, P.y);
    d->MoveTo(P, w->Handle());
  };
  auto tick = [&] {
    AdvanceClock(w->ScrollTimerInterval());
    Pump();
  };
  TPoint entry = ScreenCentre(w, Link(2)->ItemRect());
  TPoint strip = ScreenCentre(w, w->ScrollButtonRect(false));
  moveTo(entry);
  EXPECT_EQ(d->TargetBar(), w);
  EXPECT_EQ(d->TargetLink(), Link(2));
  EXPECT_EQ(d->State(), TdxBarDragInfo::dsCopy);
  // The strip scrolls the menu under the pointer on the clock and takes no drop.
  moveTo(strip);
  EXPECT_TRUE(w->IsScrolling());
  EXPECT_EQ(d->TargetLink(), nullptr);
  EXPECT_EQ(d->State(), TdxBarDragInfo::dsNoDrop);
  tick();
  EXPECT_EQ(w->ScrollIndex(), 1);
  // Back on an entry before the next step: the menu still scrolls, so no drop yet.
  moveTo(entry);
  EXPECT_TRUE(w->IsScrolling());
  EXPECT_EQ(d->State(), TdxBarDragInfo::dsNoDrop);
  // The next step finds the pointer off the strips and stops; the form running the drag hears
  // of the pointer, so the drag finds its target again; the entry takes the drop again.
  std::vector<LPARAM> formMoves;
  HHOOK watcher = SetWindowsHookEx(
      WH_GETMESSAGE,
      [&](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        const auto* m = reinterpret_cast<const MSG*>(lp);
        if (m->message == WM_MOUSEMOVE && m->hwnd == Form->Handle()) formMoves.push_back(m->lParam);
        return CallNextHookEx(nullptr, code, wp, lp);
      },
      GetCurrentThreadId());
  tick();
  UnhookWindowsHookEx(watcher);
  TPoint inForm = Form->ScreenToClient(entry);
  // (The hook may see a message both peeked and taken.)
  ASSERT_FALSE(formMoves.empty());
  for (LPARAM m : formMoves) EXPECT_EQ(m, MAKELPARAM(inForm.x, inForm.y));
  EXPECT_FALSE(w->IsScrolling());
  EXPECT_EQ(w->ScrollIndex(), 1);
  moveTo(entry);
  EXPECT_NE(d->TargetLink(), nullptr);
  EXPECT_EQ(d->State(), TdxBarDragInfo::dsCopy);
  d->Finish();
  Manager->SwitchCustomizing(false);
}


// A scrolled menu's view info holds the controls of its shown links, cut to the item area, and a
// line across the menu above each group it shows the gap of: none for the top rows.
TEST_F(BarMenuScrollTest, AMenusViewInfoHoldsALineAboveEachGroupItShowsTheGapOf) {
  for (Integer g : {5, 6, 9, 12}) Link(g)->SetBeginGroup(true);
  Menu->PopupNoWait(100, 100);
  TdxBarSubMenuControl* w = Menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  w->SetScrollIndex(5);
  Pump();
  ASSERT_EQ(w->ScrollIndex(), 5);
  auto* v = dynamic_cast<TdxBarSubMenuControlViewInfo*>(w->ViewInfo());
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->SeparatorCount(), 2);
  TdxBarPainter* painter = w->Painter();
  for (Integer i = 0; i < 2; ++i) {
    TdxBarItemLink* l = Link(i == 0 ? 9 : 12);
    TRect r;
    EXPECT_EQ(v->GetSeparatorInfo(i, r), 0);
    EXPECT_EQ(r, painter->MenuGroupSeparatorRect(l->ItemRect(), l->Control()->PaleRunStart()));
    Integer k = -1;
    EXPECT_TRUE(v->FindSeparatorOfControl(l->Control(), k));
    EXPECT_EQ(k, i);
  }
  for (Integer i = 0; i < v->GetItemViewInfoCount(); ++i) EXPECT_LE(v->GetItemViewInfo(i)->GetBounds().bottom, w->ItemsRect().bottom);
  Menu->ClosePopup();
  Pump();
}

// A menu's items, as its view info and its accessible children give them, are the rows in sight:
// none scrolled out above, under a strip or below.
TEST_F(BarMenuScrollTest, AScrolledMenusItemsAreTheRowsInSight) {
  Menu->PopupNoWait(100, 100);
  TdxBarSubMenuControl* w = Menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  auto* helper = dynamic_cast<TCustomdxBarControlAccessibilityHelper*>(w->AccessibilityHelper());
  ASSERT_NE(helper, nullptr);
  for (Integer scrolled : {0, 5, 20}) {
    SCOPED_TRACE(scrolled);
    w->SetScrollIndex(scrolled);
    Pump();
    ASSERT_EQ(w->ScrollIndex(), scrolled);
    const auto [first, last] = VisibleLinks(w);
    ASSERT_EQ(first, scrolled == 0 ? 0 : scrolled + 1);
    TCustomdxBarControlViewInfo* v = w->ViewInfo();
    ASSERT_EQ(v->GetItemViewInfoCount(), last - first + 1);
    for (Integer i = 0; i < v->GetItemViewInfoCount(); ++i)
      EXPECT_EQ(v->GetItemViewInfo(i)->Control(), Link(first + i)->Control()) << i;
    EXPECT_EQ(helper->ChildObjectCount(), last - first + 1);
    // A row out of sight has no place in the menu.
    const TRect gone = Link(last + 1)->Control()->ViewInfo()->GetBounds();
    EXPECT_TRUE(IsRectEmpty(&gone));
  }
  Menu->ClosePopup();
}

// The menu's window is there while the menu shows, and only then.
TEST_F(BarMenuScrollTest, APopupMenusWindowIsThereWhileItShows) {
  EXPECT_EQ(Menu->GetBarControl(), nullptr);
  Menu->PopupNoWait(100, 100);
  TdxBarSubMenuControl* w = Menu->GetBarControl();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->HandleAllocated() && IsWindowVisible(w->Handle()));
  EXPECT_EQ(w->ItemLinks(), Menu->ItemLinks());
  Menu->ClosePopup();
  Pump();
  EXPECT_EQ(Menu->GetBarControl(), nullptr);
}

// A look whose scroll strips are three times the usual height.
class TTallStripLook : public TdxBarEnhancedPainter {
public:
  TRect ScrollButtonRect(const TdxBarSubMenuControl* SubMenu, bool Top) const override {
    TRect r = TdxBarEnhancedPainter::ScrollButtonRect(SubMenu, Top);
    const Integer h = r.bottom - r.top;
    (Top ? r.bottom : r.top) += Top ? 2 * h : -2 * h;
    return r;
  }
  static TdxBarPainter* Make(TObject*) { return new TTallStripLook; }
};
const TdxBarPainterClassRec TallStripLookClass{"TTallStripLook", &TTallStripLook::Make};
class TTallStripManager : public TdxBarManager {
public:
  using TdxBarManager::TdxBarManager;
  TdxBarPainterClass PainterClass() const override { return &TallStripLookClass; }
};

// A menu's scroll strips are where its look places them: a taller strip hides more rows.
TEST_F(BarMenuScrollTest, AMenusScrollStripsAreWhereItsLookPlacesThem) {
  auto lastShown = [&](TdxBarPopupMenu* M) {
    Integer last = -1;
    for (Integer i = 0; i < M->ItemLinks()->Count(); ++i) {
      TRect r = M->ItemLinks()->GetLink(i)->ItemRect();
      if (!IsRectEmpty(&r)) last = i;
    }
    return last;
  };
  Menu->PopupNoWait(100, 100);
  ASSERT_NE(Menu->SubMenuControl(), nullptr);
  const Integer plainLast = lastShown(Menu);
  Menu->ClosePopup();
  Pump();
  auto* form = new TForm(nullptr);
  form->SetBounds(20, 20, 300, 200);
  new TTallStripManager(form);
  form->Show();
  auto* menu = new TdxBarPopupMenu(form);
  for (Integer i = 0; i < 60; ++i) {
    auto* b = new TdxBarButton(form);
    b->SetCaption("Entry " + std::to_string(i));
    menu->ItemLinks()->AddItemLink(b);
  }
  menu->PopupNoWait(100, 100);
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(dynamic_cast<TTallStripLook*>(w->Painter()), nullptr);
  const TRect bottom = w->ScrollButtonRect(false);
  EXPECT_EQ(bottom, w->Painter()->ScrollButtonRect(w, false));
  EXPECT_EQ(bottom.bottom - bottom.top, 3 * w->ScrollStripHeight());
  const Integer last = lastShown(menu);
  ASSERT_GT(last, 0);
  EXPECT_LE(menu->ItemLinks()->GetLink(last)->ItemRect().bottom, bottom.top);
  EXPECT_LT(last, plainLast);
  menu->ClosePopup();
  Pump();
  delete form;
}

// A look that takes its scroll buttons' room out of the item area, as a skin does.
class TSkinStripLook : public TdxBarEnhancedPainter {
public:
  bool UsesSkinScrollButtons() const override { return true; }
  static TdxBarPainter* Make(TObject*) { return new TSkinStripLook; }
};
const TdxBarPainterClassRec SkinStripLookClass{"TSkinStripLook", &TSkinStripLook::Make};
class TSkinStripManager : public TdxBarManager {
public:
  using TdxBarManager::TdxBarManager;
  TdxBarPainterClass PainterClass() const override { return &SkinStripLookClass; }
};

// Rebuilt while scrolled, a menu is as tall as its links from the scroll index on, with the top
// scroll button where the look gives it room of its own: scrolled to the end, it loses the room
// of a link that goes below and keeps showing the same links.
TEST_F(BarMenuScrollTest, AScrolledMenuRebuiltIsSizedByItsLinksFromTheScrollIndexOn) {
  struct Case {
    const char* Look;
    bool SkinStrips;
  } cases[] = {{"strips over rows", false}, {"strips of their own", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Look);
    auto* form = new TForm(nullptr);
    form->SetBounds(20, 20, 300, 200);
    if (c.SkinStrips)
      new TSkinStripManager(form);
    else
      new TdxBarManager(form);
    form->Show();
    auto* menu = new TdxBarPopupMenu(form);
    for (Integer i = 0; i < 60; ++i) {
      auto* b = new TdxBarButton(form);
      b->SetCaption("Entry " + std::to_string(i));
      menu->ItemLinks()->AddItemLink(b);
    }
    menu->PopupNoWait(100, 100);
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->UsesSkinScrollButtons(), c.SkinStrips);
    while (w->CanScrollDown()) w->SetScrollIndex(w->ScrollIndex() + 1);
    Pump();
    auto shown = [&] {
      std::pair<Integer, Integer> r{-1, -1};
      for (Integer i = 0; i < menu->ItemLinks()->Count(); ++i) {
        TRect l = menu->ItemLinks()->GetLink(i)->ItemRect();
        if (IsRectEmpty(&l)) continue;
        if (r.first < 0) r.first = i;
        r.second = i;
      }
      return r;
    };
    const Integer end = w->ScrollIndex(), height = w->Height();
    ASSERT_GT(end, 0);
    const auto before = shown();
    ASSERT_EQ(before.second, 59);
    menu->ItemLinks()->GetLink(59)->Item()->SetVisible(ivNever);
    Pump();
    EXPECT_EQ(w->ScrollIndex(), end);
    EXPECT_LT(w->Height(), height);
    EXPECT_EQ(shown(), (std::pair<Integer, Integer>{before.first, 58}));
    // The window ends with the last row.
    EXPECT_EQ(menu->ItemLinks()->GetLink(58)->ItemRect().bottom, w->ItemsRect().bottom);
    EXPECT_FALSE(w->CanScrollDown());
    EXPECT_TRUE(w->CanScrollUp());
    menu->ClosePopup();
    Pump();
    delete form;
  }
}

}  // namespace
