// Menus that show their most used links first and the rest behind an expand button.
#include "dxBarControls.h"
#include "dxBarEditItems.h"
#include "dxBarHints.h"
#include "dxBarPainters.h"
#include "dxBarRoutines.h"
#include "dxBarStrs.h"
#include "dxBarSubItems.h"
#include "ImageCodecs.h"
#include "platform/vcl/VclTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>

namespace {

class BarRecentMenusTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    InitializeDxBar();
    Form = new TForm(nullptr);
    Form->AfterConstruction();
    Form->SetBounds(20, 20, 400, 300);
    Manager = new TdxBarManager(Form);
    Form->Show();
    Pump();
    ::SetFocus(Form->Handle());
    Menu = new TdxBarPopupMenu(Form);
    Menu->SetUseRecentItems(true);
    for (const char* name : {"Open", "Save", "Close", "Print", "Export", "Quit"}) {
      auto* b = new TdxBarButton(Form);
      b->SetCaption(name);
      b->SetOnClick(TNotifyEvent(this, &BarRecentMenusTest::Clicked));
      Menu->ItemLinks()->AddItemLink(b);
    }
    // Open and Print are used most: they alone show in the collapsed menu.
    Link(0)->SetUseCount(40);
    Link(3)->SetUseCount(25);
    Link(3)->MoveToRecentFront(false);
    Link(0)->MoveToRecentFront(false);
    Pump();
  }
  void TearDown() override {
    delete Form;
    FinalizeDxBar();
    TVclTest::TearDown();
  }
  void Clicked(TObject* Sender) { Log.push_back(static_cast<TdxBarItem*>(Sender)->Caption()); }
  TdxBarItemLink* Link(Integer I) const { return Menu->ItemLinks()->GetLink(I); }
  TdxBarSubMenuControl* Open() {
    Menu->PopupNoWait(100, 100);
    Pump();
    return Menu->SubMenuControl();
  }
  std::vector<String> Shown() const {
    std::vector<String> r;
    for (Integer i = 0; i < Menu->ItemLinks()->GetShownLinkCount(); ++i)
      r.push_back(Menu->ItemLinks()->GetShownLink(i)->Item()->Caption());
    return r;
  }
  TPoint ScreenCentre(TdxBarSubMenuControl* W, const TRect& R) const {
    return W->ClientToScreen(TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2});
  }
  void Wait(Integer Ms) {
    for (Integer t = 0; t < Ms; t += 10) {
      AdvanceClock(10);
      Pump();
    }
  }
  void KeyWithCtrl(UINT Vk) {
    FDisplay.KeyDown(VK_CONTROL);
    FDisplay.Key(Vk);
    FDisplay.KeyUp(VK_CONTROL);
    Pump();
  }
  void SaveScreen(TdxBarSubMenuControl* W, const std::string& Name) {
    TVclTest::SaveScreen(TRect{W->Left(), W->Top(), W->Left() + W->Width(), W->Top() + W->Height()}, Name);
  }
  // Pixels of the colour inside a client rectangle of the menu, read from the screen.
  Integer CountColor(TdxBarSubMenuControl* W, const TRect& R, COLORREF C) {
    Integer n = 0;
    TPoint o = W->ClientToScreen(TPoint{0, 0});
    for (Integer y = R.top; y < R.bottom; ++y)
      for (Integer x = R.left; x < R.right; ++x)
        if ((FDisplay.ScreenPixel(o.x + x, o.y + y) & 0xFFFFFF) == (C & 0xFFFFFF)) ++n;
    return n;
  }

  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBarPopupMenu* Menu = nullptr;
  std::vector<String> Log;
};

TEST_F(BarRecentMenusTest, ACollapsedMenuShowsItsMostUsedLinksAndAnExpandButtonBelowThem) {
  TdxBarSubMenuControl* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Shown(), (std::vector<String>{"Open", "Print"}));
  ASSERT_TRUE(w->ShowsMark());
  TRect mark = w->MarkRect();
  TRect last = Link(3)->ItemRect();
  EXPECT_GE(mark.top, last.bottom);
  EXPECT_LE(mark.bottom, w->ClientHeight());
  EXPECT_GT(mark.bottom - mark.top, 8);
  EXPECT_EQ(w->ItemControlAt(TPoint{(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2}), nullptr);
  Form->Update();
  w->Update();
  SaveScreen(w, "menu-recent-collapsed");
  // The chevrons of the button are drawn in the text colour.
  EXPECT_GT(CountColor(w, mark, ColorToRGB(clBtnText)), 6);
  // No entry is pale while collapsed.
  for (Integer i = 0; i < Menu->ItemLinks()->GetShownLinkCount(); ++i)
    EXPECT_FALSE(Menu->ItemLinks()->GetShownLink(i)->Control()->Pale());

  const Integer collapsedHeight = w->Height();
  KeyWithCtrl(VK_DOWN);
  ASSERT_EQ(Menu->SubMenuControl(), w);
  EXPECT_TRUE(w->Visible());
  EXPECT_TRUE(TdxBarSubMenuControl::MenusShownExpanded());
  EXPECT_EQ(Shown(), (std::vector<String>{"Open", "Save", "Close", "Print", "Export", "Quit"}));
  EXPECT_FALSE(w->ShowsMark());
  EXPECT_GT(w->Height(), collapsedHeight);
  EXPECT_EQ(w->Left(), 100);
  EXPECT_EQ(w->Top(), 100);
  // The links shown only in the full menu are pale; the paleness changes at Save, Print and Export.
  struct Case {
    Integer Index;
    bool Pale, RunStart;
  } cases[] = {{0, false, false}, {1, true, true},  {2, true, false},
               {3, false, true},  {4, true, true},  {5, true, false}};
  for (const Case& c : cases) {
    TdxBarItemControl* control = Link(c.Index)->Control();
    ASSERT_NE(control, nullptr) << c.Index;
    EXPECT_EQ(control->Pale(), c.Pale) << c.Index;
    EXPECT_EQ(control->PaleRunStart(), c.RunStart) << c.Index;
  }
  Form->Update();
  w->Update();
  SaveScreen(w, "menu-recent-expanded");
  // A pale entry stands on the pale brush, a recent one on the menu's background.
  LOGBRUSH pale{};
  GetObject(w->PaleBrush(), sizeof(pale), &pale);
  COLORREF face = ColorToRGB(clBtnFace);
  EXPECT_EQ(pale.lbColor, RGB(std::min(GetRValue(face) + 20, 255), std::min(GetGValue(face) + 20, 255),
                              std::min(GetBValue(face) + 20, 255)));
  EXPECT_GT(CountColor(w, Link(1)->ItemRect(), pale.lbColor), 20);
  EXPECT_EQ(CountColor(w, Link(0)->ItemRect(), pale.lbColor), 0);
}

// A hidden link given much use and the front place (as a stored layout gives them) does not lift
// the bar of use for the links the menu shows.
TEST_F(BarRecentMenusTest, AHiddenLinksUseCountsForNothingInTheCollapsedMenu) {
  Link(1)->Item()->SetVisible(ivNever);
  Link(1)->SetUseCount(50);
  Link(1)->MoveToRecentFront(false);
  Pump();
  TdxBarSubMenuControl* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Shown(), (std::vector<String>{"Open", "Print"}));
  EXPECT_TRUE(w->ShowsMark());
}

TEST_F(BarRecentMenusTest, EveryLookDrawsTheExpandButtonAndItsHotFrame) {
  struct Case {
    TdxBarManagerStyle Style;
    const char* Name;
  } cases[] = {{bmsEnhanced, "enhanced"}, {bmsFlat, "flat"}, {bmsOffice11, "office11"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Manager->SetStyle(c.Style);
    TdxBarSubMenuControl* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->ShowsMark());
    TRect mark = w->MarkRect();
    auto colours = [&] {
      std::set<uint32_t> found;
      TPoint o = w->ClientToScreen(TPoint{0, 0});
      for (Integer y = mark.top; y < mark.bottom; ++y)
        for (Integer x = mark.left; x < mark.right; ++x) found.insert(FDisplay.ScreenPixel(o.x + x, o.y + y) & 0xFFFFFF);
      return found;
    };
    Form->Update();
    w->Update();
    // The chevrons stand out from the button's background.
    EXPECT_GE(colours().size(), 2u);
    SaveScreen(w, std::string("menu-recent-collapsed-") + c.Name);
    // Hot: the frame or fill of the hot button changes what the button shows.
    std::set<uint32_t> plain = colours();
    TPoint p = ScreenCentre(w, mark);
    FDisplay.MoveMouse(p.x, p.y);
    Pump();
    w->Update();
    EXPECT_EQ(w->MarkState(), 1);
    EXPECT_NE(colours(), plain);
    SaveScreen(w, std::string("menu-recent-hot-") + c.Name);
    KeyWithCtrl(VK_DOWN);
    Form->Update();
    w->Update();
    SaveScreen(w, std::string("menu-recent-expanded-") + c.Name);
    Menu->ClosePopup();
    Pump();
  }
}

// The expand button is as high as the look's mark cell for the menu's text: the Office 11 look
// makes room for its 16-pixel picture, the flat look sizes the cell by its own glyph rule, which
// differs from the classic one at larger text.
TEST_F(BarRecentMenusTest, TheExpandButtonIsAsHighAsTheLooksMarkCell) {
  struct Case {
    TdxBarManagerStyle Style;
    const char* Name;
    Integer FontSize;
    Integer Height;  // 0: the look's cell differs from the classic rule and is asked
  } cases[] = {{bmsOffice11, "office11 8pt", 8, 18}, {bmsOffice11, "office11 14pt", 14, 18},
               {bmsFlat, "flat", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Manager->SetStyle(c.Style);
    Integer size = c.FontSize;
    HDC screen = GetDC(nullptr);
    Integer digit = 0;
    // The flat case takes the first size whose digit cell the two rules size differently.
    for (Integer s = c.FontSize ? c.FontSize : 8; s <= 40 && !size; ++s) {
      TFont f;
      f.Assign(Menu->Font());
      f.SetSize(s);
      HGDIOBJ old = SelectObject(screen, f.Handle());
      SIZE z{};
      GetTextExtentPoint32(screen, "0", 1, &z);
      Integer flat = 0, arrow = 0;
      Manager->Painter()->SubMenuMarkAndArrowSizes(screen, 20, flat, arrow);
      SelectObject(screen, old);
      const Integer glyph = (z.cy + 1 - 6) / 2, classic = glyph % 2 ? 2 * glyph + 4 : z.cy + 1;
      if (flat != classic) {
        size = s;
        digit = flat;
      }
    }
    ReleaseDC(nullptr, screen);
    ASSERT_GT(size, 0);
    Menu->Font()->SetSize(size);
    TdxBarSubMenuControl* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->ShowsMark());
    const TRect mark = w->MarkRect();
    EXPECT_EQ(mark.bottom - mark.top, c.Height ? c.Height : digit);
    EXPECT_EQ(w->MarkAreaSize(), mark.bottom - mark.top);
    // The last link ends where the button begins.
    EXPECT_EQ(Link(3)->ItemRect().bottom, mark.top);
    Menu->ClosePopup();
    Pump();
  }
}

// An expanded menu: the standard looks keep a pixel between rows where the paleness changes, and
// the flat looks widen every row after its caption.
TEST_F(BarRecentMenusTest, ExpandedMenusSpaceLightRunsAndWidenRowsByLook) {
  struct Case {
    TdxBarManagerStyle Style;
    const char* Name;
    Integer RunGap, Widen;
  } cases[] = {{bmsStandard, "standard", 1, 0}, {bmsEnhanced, "enhanced", 1, 0}, {bmsFlat, "flat", 0, 9},
               {bmsOffice11, "office11", 0, 9},
               // Without visual styles the themed choice falls back to the enhanced look.
               {bmsXP, "xp-fallback", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Manager->SetStyle(c.Style);
    TdxBarSubMenuControl* w = Open();
    ASSERT_NE(w, nullptr);
    KeyWithCtrl(VK_DOWN);
    ASSERT_EQ(Menu->SubMenuControl(), w);
    ASSERT_EQ(Menu->ItemLinks()->GetShownLinkCount(), 6);
    Integer widest = 0;
    for (Integer i = 0; i < 6; ++i) {
      TdxBarItemControl* control = Link(i)->Control();
      ASSERT_NE(control, nullptr) << i;
      EXPECT_EQ(control->ControlWidth(), control->MenuItemWidth() + c.Widen) << i;
      widest = std::max(widest, control->MenuItemWidth());
      if (i == 0) continue;
      const Integer gap = Link(i)->ItemRect().top - Link(i - 1)->ItemRect().bottom;
      EXPECT_EQ(gap, control->PaleRunStart() ? c.RunGap : 0) << i;
    }
    // The menu is as wide as its widest widened row.
    EXPECT_EQ(Link(0)->ItemRect().right - Link(0)->ItemRect().left, widest + c.Widen);
    Form->Update();
    w->Update();
    SaveScreen(w, std::string("menu-runs-") + c.Name);
    Menu->ClosePopup();
    Pump();
  }
}

TEST_F(BarRecentMenusTest, TheMenuExpandsByItsButtonItsKeysOrByItselfAfterFourSeconds) {
  enum Way { ButtonClick, CtrlDown, DownOnLast, TabOnLast, Rest };
  for (Way way : {ButtonClick, CtrlDown, DownOnLast, TabOnLast, Rest}) {
    SCOPED_TRACE(way);
    Log.clear();
    TdxBarSubMenuControl* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->ShowsMark());
    switch (way) {
      case ButtonClick: {
        // Over the button it lights up; the press opens the full menu, and its release clicks
        // nothing that now lies under it.
        TPoint p = ScreenCentre(w, w->MarkRect());
        FDisplay.MoveMouse(p.x, p.y);
        Pump();
        EXPECT_EQ(w->MarkState(), 1);
        FDisplay.Click(p.x, p.y);
        Pump();
        break;
      }
      case CtrlDown: KeyWithCtrl(VK_DOWN); break;
      case DownOnLast:
      case TabOnLast: {
        UINT key = way == DownOnLast ? VK_DOWN : VK_TAB;
        FDisplay.Key(key);
        FDisplay.Key(key);
        Pump();
        EXPECT_EQ(w->SelectedLink(), Link(3));
        EXPECT_TRUE(w->ShowsMark());
        // On the last recent link the key opens the full menu and moves on into it.
        FDisplay.Key(key);
        Pump();
        EXPECT_EQ(w->SelectedLink(), Link(4));
        break;
      }
      case Rest:
        Wait(TdxBarSubMenuControl::ExpandDelay - 10);
        EXPECT_TRUE(w->ShowsMark());
        Wait(10);
        break;
    }
    EXPECT_EQ(Menu->ItemLinks()->GetShownLinkCount(), 6);
    EXPECT_FALSE(w->ShowsMark());
    EXPECT_TRUE(Log.empty());
    Menu->ClosePopup();
    Pump();
  }
}

// The full menu is a new showing of the menu: its window goes, the owner hears the menu close up
// (no longer shown) and pop up again, and a window made anew shows every link.
TEST_F(BarRecentMenusTest, ExpandingClosesUpTheMenuAndPopsItUpAgainInANewWindow) {
  enum Way { ButtonClick, CtrlDown, DownOnLast, Rest };
  std::vector<String> events;
  Menu->OnPopup = [&](TObject*) { events.push_back("popup"); };
  Menu->OnCloseUp = [&](TObject*) {
    TdxBarSubMenuControl* w = Menu->SubMenuControl();
    events.push_back(Menu->IsShown() ? "close-up while shown" : w && w->HandleAllocated() ? "close-up with window" : "close-up");
  };
  for (Way way : {ButtonClick, CtrlDown, DownOnLast, Rest}) {
    SCOPED_TRACE(way);
    events.clear();
    TdxBarSubMenuControl* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->ShowsMark());
    // Told apart from the window made anew by a mark of its own.
    SetProp(w->Handle(), "first", reinterpret_cast<HANDLE>(1));
    switch (way) {
      case ButtonClick: {
        TPoint p = ScreenCentre(w, w->MarkRect());
        FDisplay.MoveMouse(p.x, p.y);
        Pump();
        FDisplay.Click(p.x, p.y);
        Pump();
        break;
      }
      case CtrlDown: KeyWithCtrl(VK_DOWN); break;
      case DownOnLast:
        for (Integer i = 0; i < 3; ++i) {
          FDisplay.Key(VK_DOWN);
          Pump();
        }
        EXPECT_EQ(w->SelectedLink(), Link(4));
        break;
      case Rest: Wait(TdxBarSubMenuControl::ExpandDelay); break;
    }
    ASSERT_EQ(Menu->SubMenuControl(), w);
    EXPECT_FALSE(w->ShowsMark());
    EXPECT_EQ(events, (std::vector<String>{"popup", "close-up", "popup"}));
    EXPECT_TRUE(Menu->IsShown());
    EXPECT_TRUE(w->Active());
    ASSERT_TRUE(w->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(w->Handle()));
    EXPECT_EQ(GetProp(w->Handle(), "first"), nullptr);
    EXPECT_EQ(Shown().size(), 6u);
    Menu->ClosePopup();
    Pump();
    EXPECT_EQ(events.size(), 4u);
    EXPECT_EQ(events.back(), "close-up");
  }
}

// A close-up handler that closes the menu while it expands ends it: it does not come back.
TEST_F(BarRecentMenusTest, ACloseUpHandlerThatClosesTheExpandingMenuEndsIt) {
  Integer popups = 0;
  Menu->OnPopup = [&](TObject*) { ++popups; };
  Menu->OnCloseUp = [&](TObject*) { Menu->ClosePopup(); };
  TdxBarSubMenuControl* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->ShowsMark());
  KeyWithCtrl(VK_DOWN);
  EXPECT_FALSE(Menu->IsShown());
  EXPECT_EQ(Menu->SubMenuControl(), nullptr);
  EXPECT_EQ(popups, 1);
}

// A sub-item's menu made anew with every link has not closed: the sub-item hears nothing and
// stays dropped down, its menu open beside it.
TEST_F(BarRecentMenusTest, ASubItemsMenuExpandsWithoutClosingUp) {
  auto* more = new TdxBarSubItem(Form);
  more->SetCaption("More");
  for (const char* name : {"Copy", "Cut", "Paste", "Find", "Replace"})
    more->ItemLinks()->AddItemLink(new TdxBarButton(Form))->Item()->SetCaption(name);
  more->ItemLinks()->GetLink(2)->SetUseCount(30);
  more->ItemLinks()->GetLink(2)->MoveToRecentFront(false);
  TdxBarItemLink* moreLink = Menu->ItemLinks()->AddItemLink(more);
  moreLink->SetUseCount(60);
  moreLink->MoveToRecentFront(false);
  std::vector<String> events;
  more->SetOnPopup([&](TObject*) { events.push_back("popup"); });
  more->SetOnCloseUp([&](TObject*) { events.push_back("close-up"); });
  TdxBarSubMenuControl* w = Open();
  ASSERT_NE(w, nullptr);
  TPoint p = ScreenCentre(w, moreLink->ItemRect());
  FDisplay.Click(p.x, p.y);
  Pump();
  auto* opener = dynamic_cast<TdxBarSubItemControl*>(moreLink->Control());
  ASSERT_NE(opener, nullptr);
  TdxBarSubMenuControl* sub = opener->SubMenuControl();
  ASSERT_NE(sub, nullptr);
  ASSERT_TRUE(sub->ShowsMark());
  ASSERT_EQ(events, std::vector<String>{"popup"});
  KeyWithCtrl(VK_DOWN);
  EXPECT_EQ(opener->SubMenuControl(), sub);
  EXPECT_FALSE(sub->ShowsMark());
  EXPECT_EQ(more->ItemLinks()->GetShownLinkCount(), 5);
  EXPECT_TRUE(sub->HandleAllocated() && IsWindowVisible(sub->Handle()));
  EXPECT_TRUE(opener->IsDroppedDown());
  EXPECT_EQ(events, std::vector<String>{"popup"});
  FDisplay.Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(events, (std::vector<String>{"popup", "close-up"}));
}

TEST_F(BarRecentMenusTest, EachNewChainOfMenusOpensCollapsedAgain) {
  TdxBarSubMenuControl* w = Open();
  KeyWithCtrl(VK_DOWN);
  ASSERT_FALSE(w->ShowsMark());
  Menu->ClosePopup();
  Pump();
  w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(TdxBarSubMenuControl::MenusShownExpanded());
  EXPECT_EQ(Shown(), (std::vector<String>{"Open", "Print"}));
  // A click on a pale link of the full menu counts its use: it is recent the next time.
  KeyWithCtrl(VK_DOWN);
  TPoint p = ScreenCentre(w, Link(4)->ItemRect());
  FDisplay.Click(p.x, p.y);
  Pump();
  EXPECT_EQ(Log, (std::vector<String>{"Export"}));
  EXPECT_FALSE(Menu->IsShown());
  w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Shown(), (std::vector<String>{"Open", "Print", "Export"}));
}

TEST_F(BarRecentMenusTest, ASelectionRestingFourSecondsLightsTheButtonWhichThenExpandsOnlyUnderThePointer) {
  TdxBarSubMenuControl* w = Open();
  TPoint item = ScreenCentre(w, Link(0)->ItemRect());
  FDisplay.MoveMouse(item.x, item.y);
  Pump();
  ASSERT_EQ(w->SelectedLink(), Link(0));
  EXPECT_EQ(w->ExpandTimer(), 2u);
  Wait(TdxBarSubMenuControl::ExpandDelay);
  EXPECT_EQ(w->MarkState(), 1);
  EXPECT_EQ(w->ExpandTimer(), 0u);
  Wait(10000);
  EXPECT_TRUE(w->ShowsMark());
  // Resting on the lit button for the hint pause expands.
  TPoint mark = ScreenCentre(w, w->MarkRect());
  FDisplay.MoveMouse(mark.x, mark.y - 1);
  Pump();
  FDisplay.MoveMouse(mark.x, mark.y);
  Pump();
  Wait(990);
  EXPECT_TRUE(w->ShowsMark());
  Wait(20);
  EXPECT_FALSE(w->ShowsMark());
}

// The lit button expands after the hint window's own pause, shorter while it shows screen tips.
TEST_F(BarRecentMenusTest, RestingOnTheLitButtonExpandsAfterTheHintWindowsPause) {
  struct Case {
    bool ScreenTips;
    Integer Pause;
  } cases[] = {{false, 1000}, {true, 900}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ScreenTips ? "screen tips" : "plain hints");
    BarHintWindow()->SetScreenTipMode(c.ScreenTips);
    TdxBarSubMenuControl* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->ShowsMark());
    TPoint mark = ScreenCentre(w, w->MarkRect());
    FDisplay.MoveMouse(mark.x, mark.y);
    Pump();
    ASSERT_EQ(w->MarkState(), 1);
    EXPECT_EQ(w->ExpandTimer(), 3u);
    Wait(c.Pause - 10);
    EXPECT_TRUE(w->ShowsMark());
    Wait(20);
    EXPECT_FALSE(w->ShowsMark());
    Menu->ClosePopup();
    Pump();
  }
  BarHintWindow()->SetScreenTipMode(false);
}

// Typing into an edit of a collapsed menu for longer than the delay neither lights the expand
// button nor opens the full menu under the typing.
TEST_F(BarRecentMenusTest, AnEditBeingTypedIntoKeepsTheButtonDarkAndTheMenuCollapsed) {
  auto* find = new TdxBarEdit(Form);
  find->SetCaption("Find");
  Menu->ItemLinks()->AddItemLink(find)->SetUseCount(60);
  Menu->ItemLinks()->GetLink(6)->MoveToRecentFront(false);
  TdxBarSubMenuControl* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->ShowsMark());
  auto* edit = dynamic_cast<TdxBarEditControl*>(Menu->ItemLinks()->GetLink(6)->Control());
  ASSERT_NE(edit, nullptr);
  TRect r = edit->Bounds();
  TPoint value = w->ClientToScreen(TPoint{r.right - 20, (r.top + r.bottom) / 2});
  FDisplay.Click(value.x, value.y);
  Pump();
  ASSERT_TRUE(edit->Editing());
  FDisplay.Key('A');
  Pump();
  Wait(TdxBarSubMenuControl::ExpandDelay + 10);
  EXPECT_EQ(w->MarkState(), 0);
  Wait(10000);
  EXPECT_EQ(Menu->SubMenuControl(), w);
  EXPECT_TRUE(w->ShowsMark());
  EXPECT_EQ(Menu->ItemLinks()->GetShownLinkCount(), 3);
  EXPECT_TRUE(edit->Editing());
  EXPECT_EQ(edit->GetEditText(), "a");
}

TEST_F(BarRecentMenusTest, WithoutExpandingAfterADelayTheButtonHintsAndWaits) {
  Manager->SetShowFullMenusAfterDelay(false);
  TdxBarSubMenuControl* w = Open();
  EXPECT_EQ(w->ExpandTimer(), 0u);
  TPoint mark = ScreenCentre(w, w->MarkRect());
  FDisplay.MoveMouse(mark.x, mark.y);
  Pump();
  EXPECT_EQ(w->MarkState(), 1);
  Wait(1000);
  TdxBarHintWindow* hint = BarHintWindow();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->HandleAllocated() && IsWindowVisible(hint->Handle()));
  EXPECT_EQ(hint->Caption(), ResolveResString(dxSBAR_EXPAND));
  Wait(10000);
  EXPECT_TRUE(w->ShowsMark());
  EXPECT_EQ(Shown().size(), 2u);
}

// The button's hint is asked for on every move over it: it waits for the pointer to rest, and
// after its time is over a move on the button brings it back.
TEST_F(BarRecentMenusTest, WithoutExpandingAfterADelayTheButtonsHintFollowsThePointerResting) {
  Manager->SetShowFullMenusAfterDelay(false);
  TdxBarSubMenuControl* w = Open();
  ASSERT_NE(w, nullptr);
  TdxBarHintWindow* hint = BarHintWindow();
  ASSERT_NE(hint, nullptr);
  auto shows = [&] { return hint->HandleAllocated() && IsWindowVisible(hint->Handle()); };
  const Integer pause = hint->ShowDelay();
  TPoint mark = ScreenCentre(w, w->MarkRect());
  FDisplay.MoveMouse(mark.x, mark.y);
  Pump();
  ASSERT_EQ(w->MarkState(), 1);
  Wait(pause - 400);
  FDisplay.MoveMouse(mark.x + 1, mark.y);
  Pump();
  Wait(400);
  EXPECT_FALSE(shows()) << "the pause begins again with the move";
  Wait(pause - 400 + 20);
  ASSERT_TRUE(shows());
  EXPECT_EQ(hint->Caption(), ResolveResString(dxSBAR_EXPAND));
  Wait(hint->HideDelay() + 20);
  ASSERT_FALSE(shows());
  EXPECT_EQ(w->MarkState(), 1);
  FDisplay.MoveMouse(mark.x, mark.y);
  Pump();
  Wait(pause + 20);
  EXPECT_TRUE(shows());
  EXPECT_EQ(hint->Caption(), ResolveResString(dxSBAR_EXPAND));
  EXPECT_TRUE(w->ShowsMark());
}

TEST_F(BarRecentMenusTest, MenusShowEveryLinkWithoutTheRecentFirstStyle) {
  struct Case {
    const char* Name;
    std::function<void(BarRecentMenusTest&)> Set;
  } cases[] = {
      {"standard look", [](BarRecentMenusTest& t) { t.Manager->SetStyle(bmsStandard); }},
      {"recent first off", [](BarRecentMenusTest& t) { t.Manager->SetMenusShowRecentItemsFirst(false); }},
      {"menu without recent items", [](BarRecentMenusTest& t) { t.Menu->SetUseRecentItems(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    c.Set(*this);
    TdxBarSubMenuControl* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Shown().size(), 6u);
    EXPECT_FALSE(w->ShowsMark());
    EXPECT_EQ(w->ExpandTimer(), 0u);
    for (Integer i = 0; i < 6; ++i) EXPECT_FALSE(Link(i)->Control()->Pale()) << i;
  }
}

// An accelerator reaches the links behind the expand button too. One that runs its entry and
// closes the menu runs at once; one only selected, or an entry that keeps the menu open, opens
// the full menu first, where it shows.
TEST_F(BarRecentMenusTest, AnAcceleratorOfAHiddenEntryOpensTheFullMenuWhenTheEntryStaysInSight) {
  Link(1)->Item()->SetCaption("&Save");
  Link(2)->Item()->SetCaption("Clo&se");
  Link(4)->Item()->SetCaption("E&xport");
  Link(5)->Item()->SetCaption("&Quit");
  static_cast<TdxBarButton*>(Link(4)->Item())->SetCloseSubMenuOnClick(false);
  struct Case {
    UINT Key;
    Integer Link;     // the hidden entry the key is for
    const char* Ran;  // empty: nothing
    bool Expanded;
    bool StaysOpen;
  } cases[] = {
      {'S', 1, "", true, true},           // shared with Close: selected in the full menu
      {'X', 4, "E&xport", true, true},    // runs and keeps the menu open: shown first
      {'Q', 5, "&Quit", false, false},    // unique, closes the menu: no need to show it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    Log.clear();
    TdxBarSubMenuControl* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->ShowsMark());
    ASSERT_LT(Menu->ItemLinks()->GetShownIndex(Link(c.Link)), 0);
    FDisplay.Key(c.Key);
    Pump();
    EXPECT_EQ(Log, c.Ran[0] ? std::vector<String>{c.Ran} : std::vector<String>{});
    EXPECT_EQ(TdxBarSubMenuControl::MenusShownExpanded(), c.Expanded);
    ASSERT_EQ(Menu->IsShown(), c.StaysOpen);
    if (!c.StaysOpen) continue;
    w = Menu->SubMenuControl();
    EXPECT_EQ(Shown().size(), 6u);
    ASSERT_NE(w->SelectedControl(), nullptr);
    EXPECT_EQ(w->SelectedControl()->ItemLink(), Link(c.Link));
    TRect r = w->SelectedControl()->ItemLink()->ItemRect();
    EXPECT_FALSE(IsRectEmpty(&r));
    Menu->ClosePopup();
    Pump();
  }
}

TEST_F(BarRecentMenusTest, OnAScreenOf256ColoursThePaleColourIsAnEntryOfTheMenusOwnPalette) {
  COLORREF face = ColorToRGB(clBtnFace);
  const COLORREF paleColour = RGB(std::min(GetRValue(face) + 20, 255), std::min(GetGValue(face) + 20, 255),
                                  std::min(GetBValue(face) + 20, 255));
  struct Case {
    Integer Depth;
    bool Palette;
  } cases[] = {{32, false}, {16, false}, {8, true}, {4, true}};
  struct TRealDepth {
    ~TRealDepth() { ReadScreenColorDepth(); }
  } realDepth;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Depth);
    SetBarScreenColorDepth(c.Depth);
    TdxBarSubMenuControl* w = Open();
    ASSERT_NE(w, nullptr);
    KeyWithCtrl(VK_DOWN);
    ASSERT_TRUE(Link(1)->Control() && Link(1)->Control()->Pale());
    LOGBRUSH brush{};
    GetObject(w->PaleBrush(), sizeof(brush), &brush);
    if (c.Palette) {
      ASSERT_NE(w->PalePalette(), nullptr);
      EXPECT_EQ(brush.lbColor, PALETTEINDEX(0));
      PALETTEENTRY e[2]{};
      EXPECT_EQ(GetPaletteEntries(w->PalePalette(), 0, 2, e), 1u);
      EXPECT_EQ(RGB(e[0].peRed, e[0].peGreen, e[0].peBlue), paleColour);
    } else {
      EXPECT_EQ(w->PalePalette(), nullptr);
      EXPECT_EQ(brush.lbColor, paleColour);
    }
    // Either way the pale entry shows in the pale colour.
    Form->Update();
    w->Update();
    EXPECT_GT(CountColor(w, Link(1)->ItemRect(), paleColour), 20);
    EXPECT_EQ(CountColor(w, Link(1)->ItemRect(), RGB(0, 0, 0)) > 0, CountColor(w, Link(0)->ItemRect(), RGB(0, 0, 0)) > 0)
        << "only the text is dark, as on a recent entry";
    if (c.Depth == 8) SaveScreen(w, "menu-pale-8-bit");
    Menu->ClosePopup();
  }
}

}  // namespace
