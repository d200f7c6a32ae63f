// Drop-down menus and the element that opens them: keyboard opening, owner bounds and owner control.
#include "BarsTestUtil.h"
#include "ExtCtrls.h"
#include "dxBarControls.h"
#include "dxBarItemControl.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class BarPopupOwnerTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Form = new TForm(nullptr);
    Form->AfterConstruction();
    Form->SetBounds(20, 20, 600, 300);
    Manager = new TdxBarManager(Form);
    Bar = Manager->Bars()->Add();
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    Form->Show();
    Pump();
    ::SetFocus(Form->Handle());
    Menu = new TdxBarPopupMenu(Form);
    Button = Add("&Tools");
    Button->SetButtonStyle(bsDropDown);
    Button->SetDropDownMenu(Menu);
    Bar->ItemLinks()->AddItemLink(Add("&Open"));
    Bar->ItemLinks()->AddItemLink(Button);
    Manager->Bars()->RebuildAllBars();
    Pump();
  }
  void TearDown() override {
    delete Form;
    TBarsTest::TearDown();
  }
  TdxBarButton* Add(const String& Caption) {
    auto* i = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
    i->SetCaption(Caption);
    i->SetOnClick(TNotifyEvent(this, &BarPopupOwnerTest::Clicked));
    return i;
  }
  void Clicked(TObject* Sender) { Log.push_back(static_cast<TdxBarItem*>(Sender)->Caption()); }
  TdxBarButtonControl* ButtonControl() const {
    return dynamic_cast<TdxBarButtonControl*>(Bar->ItemLinks()->GetLink(1)->Control());
  }
  void Press(UINT Vk) {
    FDisplay.Key(Vk);
    Pump();
  }
  String SelectedCaption(TCustomdxBarControl* W) const {
    return W && W->SelectedControl() ? W->SelectedControl()->Item()->Caption() : String("-");
  }

  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBar* Bar = nullptr;
  TdxBarPopupMenu* Menu = nullptr;
  TdxBarButton* Button = nullptr;
  std::vector<String> Log;
};

TEST_F(BarPopupOwnerTest, AMenuOpenedByTheKeyboardStartsOnItsFirstSelectableLinkAndByTheMouseOnNone) {
  // A separator cannot be selected; the menu starts below it.
  TdxBarItem* separator = Manager->AddItem(TdxBarSeparator::StaticClass());
  TdxBarButton* sub = Add("More");
  TdxBarPopupMenu* inner = new TdxBarPopupMenu(Form);
  inner->ItemLinks()->AddItemLink(Add("Deep"));
  inner->ItemLinks()->AddItemLink(Add("Deeper"));
  sub->SetButtonStyle(bsDropDown);
  sub->SetDropDownMenu(inner);
  for (TdxBarItem* i : std::vector<TdxBarItem*>{separator, Add("Options"), sub}) Menu->ItemLinks()->AddItemLink(i);

  // By the mouse: nothing is selected.
  ButtonControl()->DoDropDown(true);
  ASSERT_TRUE(Menu->IsShown());
  EXPECT_EQ(SelectedCaption(Menu->SubMenuControl()), "-");
  Menu->ClosePopup();
  Pump();

  // By the keyboard: Down on the selected drop-down button of the toolbar opens the menu on
  // Options.
  TdxBarControl* toolbar = Bar->GetBarControl();
  toolbar->SetActiveState(true);
  toolbar->SelectItemControl(ButtonControl());
  Press(VK_DOWN);
  ASSERT_TRUE(Menu->IsShown());
  TdxBarSubMenuControl* w = Menu->SubMenuControl();
  EXPECT_EQ(w->ParentBar(), toolbar);
  EXPECT_EQ(SelectedCaption(w), "Options");
  // Down to the drop-down entry, Right opens its menu on its first link, Left goes back.
  Press(VK_DOWN);
  ASSERT_EQ(SelectedCaption(w), "More");
  Press(VK_RIGHT);
  ASSERT_TRUE(inner->IsShown());
  EXPECT_EQ(inner->SubMenuControl()->ParentBar(), w);
  EXPECT_EQ(SelectedCaption(inner->SubMenuControl()), "Deep");
  // the desktop sees a menu dropped from the toolbar and one popped up from that menu
  EXPECT_EQ(GetWindowDesktopType(w->Handle()), WDT_DROPDOWNMENU);
  EXPECT_EQ(GetWindowDesktopType(inner->SubMenuControl()->Handle()), WDT_POPUPMENU);
  Press(VK_LEFT);
  EXPECT_FALSE(inner->IsShown());
  ASSERT_TRUE(Menu->IsShown());
  EXPECT_EQ(SelectedCaption(w), "More");
  // Enter on an ordinary entry runs it and closes the chain.
  Press(VK_UP);
  Press(VK_RETURN);
  EXPECT_EQ(Log, (std::vector<String>{"Options"}));
  EXPECT_FALSE(Menu->IsShown());
}

TEST_F(BarPopupOwnerTest, LeftAndRightInAToolbarsMenuMoveToTheNeighbouringButtonAndOpenItsMenu) {
  Menu->ItemLinks()->AddItemLink(Add("Cut"));
  auto* view = new TdxBarPopupMenu(Form);
  TdxBarButton* panels = Add("Panels");
  auto* inner = new TdxBarPopupMenu(Form);
  inner->ItemLinks()->AddItemLink(Add("Status bar"));
  panels->SetButtonStyle(bsDropDown);
  panels->SetDropDownMenu(inner);
  view->ItemLinks()->AddItemLink(Add("Zoom"));
  view->ItemLinks()->AddItemLink(panels);
  TdxBarButton* viewButton = Add("&View");
  viewButton->SetButtonStyle(bsDropDown);
  viewButton->SetDropDownMenu(view);
  Bar->ItemLinks()->AddItemLink(viewButton);
  Manager->Bars()->RebuildAllBars();
  Pump();
  auto shown = [&] {
    String s;
    for (TdxBarPopupMenu* m : {Menu, view, inner})
      if (m->IsShown()) s += (s.empty() ? "" : " ") + SelectedCaption(m->SubMenuControl());
    return s.empty() ? String("none") : s;
  };
  auto openTools = [&](UINT Key) {
    TdxBarControl* toolbar = Bar->GetBarControl();
    toolbar->SetActiveState(true);
    toolbar->SelectItemControl(ButtonControl());
    Press(Key);
    ASSERT_EQ(shown(), "Cut");
  };

  // Along a horizontal bar: Right and Left walk the buttons with their menus open, an entry
  // with a menu of its own takes Right itself, and a button without a menu closes them all.
  openTools(VK_DOWN);
  struct Step {
    UINT Key;
    const char* Menus;
    const char* Selected;
  };
  const Step steps[] = {
      {VK_RIGHT, "Zoom", "&View"}, {VK_DOWN, "Panels", "&View"},    {VK_RIGHT, "Panels Status bar", "&View"},
      {VK_LEFT, "Panels", "&View"}, {VK_LEFT, "Cut", "&Tools"},     {VK_LEFT, "none", "&Open"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Menus);
    Press(s.Key);
    EXPECT_EQ(shown(), s.Menus);
    EXPECT_EQ(SelectedCaption(Bar->GetBarControl()), s.Selected);
  }
  // Right deep in the chain also moves the bar on, closing every menu below it.
  Manager->Bars()->RebuildAllBars();
  Pump();
  openTools(VK_DOWN);
  Press(VK_RIGHT);
  Press(VK_DOWN);
  Press(VK_RIGHT);
  ASSERT_EQ(shown(), "Panels Status bar");
  Press(VK_RIGHT);
  EXPECT_EQ(shown(), "none");
  EXPECT_EQ(SelectedCaption(Bar->GetBarControl()), "&Open");
  EXPECT_TRUE(Log.empty());

  // Beside a vertical bar Right belongs to the open menu and Left goes back to the button, which
  // stays selected.
  Bar->SetDockingStyle(dsLeft);
  Manager->Bars()->RebuildAllBars();
  Pump();
  openTools(VK_RIGHT);
  Press(VK_RIGHT);
  EXPECT_EQ(shown(), "Cut");
  Press(VK_LEFT);
  EXPECT_EQ(shown(), "none");
  EXPECT_EQ(SelectedCaption(Bar->GetBarControl()), "&Tools");
}

TEST_F(BarPopupOwnerTest, ARightClickRunsAMenuEntryExceptInAButtonsDropDown) {
  Menu->ItemLinks()->AddItemLink(Add("Cut"));
  auto rightClickFirst = [&] {
    TdxBarSubMenuControl* w = Menu->SubMenuControl();
    TRect r = w->GetItemScreenRect(Menu->ItemLinks()->GetLink(0)->Control());
    TPoint p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    FDisplay.MoveMouse(p.x, p.y);
    Pump();
    FDisplay.Click(p.x, p.y, VK_RBUTTON);
    Pump();
  };
  // A context menu at a free point.
  Menu->PopupNoWait(100, 100);
  ASSERT_TRUE(Menu->IsShown());
  EXPECT_TRUE(Menu->SubMenuControl()->RightButtonActsAsLeft());
  rightClickFirst();
  EXPECT_EQ(Log, (std::vector<String>{"Cut"}));
  EXPECT_FALSE(Menu->IsShown());
  // The drop-down of a toolbar button.
  Log.clear();
  ButtonControl()->DoDropDown(true);
  ASSERT_TRUE(Menu->IsShown());
  EXPECT_FALSE(Menu->SubMenuControl()->RightButtonActsAsLeft());
  rightClickFirst();
  EXPECT_TRUE(Log.empty());
  EXPECT_TRUE(Menu->IsShown());
}

TEST_F(BarPopupOwnerTest, AnOpenMenuTakesTheSizeOfItsChangedLinks) {
  TdxBarButton* cut = Add("Cut");
  Menu->ItemLinks()->AddItemLink(cut);
  Menu->ItemLinks()->AddItemLink(Add("Copy"));
  Menu->PopupNoWait(100, 100);
  TdxBarSubMenuControl* w = Menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  const Integer height = w->Height();
  // A third link: the menu grows below, from the same point, and lays it out.
  TdxBarItemLink* paste = Menu->ItemLinks()->AddItemLink(Add("Paste"));
  Pump();
  EXPECT_GT(w->Height(), height);
  EXPECT_EQ(w->Top(), 100);
  TRect r = paste->ItemRect();
  EXPECT_FALSE(IsRectEmpty(&r));
  EXPECT_LE(r.bottom, w->ClientHeight());
  // A longer caption widens it; a shorter one narrows it back.
  const Integer width = w->Width();
  cut->SetCaption("Cut the selection out of the document");
  Pump();
  EXPECT_GT(w->Width(), width);
  EXPECT_EQ(w->Left(), 100);
  cut->SetCaption("Cut");
  Pump();
  EXPECT_EQ(w->Width(), width);
  // In the enhanced look the menu casts no shadow; in the flat look it follows the new bounds.
  TdxBarShadow* shadow = w->Shadow();
  EXPECT_FALSE(shadow->Visible());
  Manager->SetStyle(bmsFlat);
  cut->SetCaption("Cut the selection");
  Pump();
  ASSERT_TRUE(Menu->IsShown());
  ASSERT_EQ(w, Menu->SubMenuControl());
  EXPECT_TRUE(shadow->Visible());
  ASSERT_GT(shadow->PartCount(), 0);
  EXPECT_EQ(shadow->Parts(0)->Top(), w->Top() + w->Height());
}

TEST_F(BarPopupOwnerTest, InTheFlatLooksTheMenuJoinsItsButtonAndShadowsThePartThatSticksOut) {
  Button->SetCaption("A rather long caption for the tools button");
  Menu->ItemLinks()->AddItemLink(Add("A"));
  Manager->Bars()->RebuildAllBars();
  Pump();
  struct Case {
    TdxBarManagerStyle Style;
    bool Joined;
  } cases[] = {{bmsEnhanced, false}, {bmsFlat, true}, {bmsOffice11, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Style);
    Manager->SetStyle(c.Style);
    Pump();
    TdxBarButtonControl* ctl = ButtonControl();
    ASSERT_NE(ctl, nullptr);
    TRect button = Bar->GetBarControl()->GetItemScreenRect(ctl);
    ctl->DoDropDown(true);
    ASSERT_TRUE(Menu->IsShown());
    TdxBarSubMenuControl* w = Menu->SubMenuControl();
    TRect window{w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()};
    ASSERT_LT(window.right, button.right);
      EXPECT_EQ(w->OwnerControl(), Bar->GetBarControl());
    EXPECT_EQ(w->OwnerBounds(), c.Joined ? button : TRect{});
    EXPECT_EQ(w->TouchesOwnerBounds(), c.Joined);
    // The shadow takes the button's part right of the menu: a strip below it fading at its right
    // end, and the strip right of the button.
    TdxBarShadow* shadow = w->Shadow();
    Integer t = TdxBarShadow::Thickness();
    bool under = false, right = false;
    for (Integer i = 0; i < shadow->PartCount(); ++i) {
      TdxBarShadowPart* p = shadow->Parts(i);
      TRect r = p->BoundsRect();
      under |= p->Kind() == 0 && p->Corners() == 2 && r == TRect{window.right, button.bottom, button.right + t, button.bottom + t};
      right |= p->Kind() == 1 && r.left == button.right && r.top == button.top + t;
    }
    EXPECT_EQ(under, c.Joined);
    EXPECT_EQ(right, c.Joined);
    Menu->ClosePopup();
    Pump();
  }
}

TEST_F(BarPopupOwnerTest, APressOnTheOwnerControlLeavesTheMenuOpenAndOnlyThisShowingKeepsIt) {
  auto* owner = new TPanel(Form);
  owner->SetParent(Form);
  owner->SetBounds(300, 150, 100, 60);
  auto* other = new TPanel(Form);
  other->SetParent(Form);
  other->SetBounds(450, 150, 100, 60);
  Menu->ItemLinks()->AddItemLink(Add("Cut"));
  Pump();
  TRect bounds{0, 0, 10, 10};
  Menu->PopupForOwner(100, 100, 0, 0, false, &bounds, false, owner);
  ASSERT_TRUE(Menu->IsShown());
  TdxBarSubMenuControl* w = Menu->SubMenuControl();
  EXPECT_EQ(w->OwnerControl(), owner);
  EXPECT_EQ(w->OwnerBounds(), bounds);
  // The menu belongs to the window of the form that owns the menu component.
  EXPECT_EQ(w->ExplicitParentWnd(), Form->Handle());
  EXPECT_TRUE(w->IsOwnerWindow(owner->Handle()));
  EXPECT_FALSE(w->IsOwnerWindow(other->Handle()));
  TPoint p = owner->ClientToScreen(TPoint{50, 30});
  FDisplay.Click(p.x, p.y);
  Pump();
  EXPECT_TRUE(Menu->IsShown());
  p = other->ClientToScreen(TPoint{50, 30});
  FDisplay.Click(p.x, p.y);
  Pump();
  EXPECT_FALSE(Menu->IsShown());
  // The options were for that showing only.
  Menu->PopupNoWait(100, 100);
  ASSERT_TRUE(Menu->IsShown());
  EXPECT_EQ(Menu->SubMenuControl()->OwnerControl(), nullptr);
  EXPECT_EQ(Menu->SubMenuControl()->OwnerBounds(), TRect{});
  // A freed owner control is forgotten by the open menu.
  Menu->ClosePopup();
  Menu->PopupForOwner(100, 100, 0, 0, false, nullptr, false, owner);
  delete owner;
  EXPECT_EQ(Menu->SubMenuControl()->OwnerControl(), nullptr);
}

// A focusable control that notes when it is told to cancel its mode.
class TModeBox : public TCustomControl {
public:
  explicit TModeBox(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
  Integer Cancels = 0;
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_CANCELMODE) ++Cancels;
    TCustomControl::Dispatch(Message);
  }
};

// Opening a menu ends every other mode: the focused control's and the mouse capture; a press on a
// button's arrow that opens its menu leaves the mouse to the menu, which then takes the clicks.
TEST_F(BarPopupOwnerTest, OpeningAMenuCancelsTheModesOfTheFocusedControlAndOfTheCaptureHolder) {
  Menu->ItemLinks()->AddItemLink(Add("Cut"));
  auto* box = new TModeBox(Form);
  box->SetParent(Form);
  box->SetBounds(300, 150, 60, 30);
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(400, 150, 60, 30);
  std::vector<HWND> cancelled;
  HHOOK watcher = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [&](int code, WPARAM w, LPARAM l) -> LRESULT {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(l);
        if (m->message == CM_CANCELMODE) cancelled.push_back(m->hwnd);
        return CallNextHookEx(nullptr, code, w, l);
      },
      GetCurrentThreadId());
  TdxBarControl* toolbar = Bar->GetBarControl();
  struct Case {
    const char* What;
    std::function<HWND()> Hold;  // takes the mouse, answers the holder
    std::function<void()> Open;
    bool HeldByTheOpeningPress;  // a real press opens the menu: nothing holds the mouse before it
  } cases[] = {
      {"a menu at a point while a panel holds the mouse",
       [&] {
         SetCapture(panel->Handle());
         return panel->Handle();
       },
       [&] { Menu->PopupForOwner(100, 150, 0, 0, false, nullptr, false, nullptr); }, false},
      {"a button's drop-down opened by the press on its arrow",
       [&] {
         TRect r = toolbar->GetItemScreenRect(ButtonControl());
         FDisplay.MoveMouse(r.right - 3, (r.top + r.bottom) / 2);
         Pump();
         return toolbar->Handle();
       },
       [&] {
         FDisplay.Press();
         Pump();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Form->SetActiveControl(box);
    Pump();
    box->Cancels = 0;
    HWND holder = c.Hold();
    if (!c.HeldByTheOpeningPress) {
      ASSERT_EQ(GetCapture(), holder);
    }
    cancelled.clear();
    c.Open();
    ASSERT_TRUE(Menu->IsShown());
    // The press that opens the menu leaves the mouse free: nobody had a mode to cancel.
    EXPECT_EQ(cancelled, c.HeldByTheOpeningPress ? std::vector<HWND>{} : std::vector<HWND>{holder});
    EXPECT_NE(GetCapture(), holder);
    EXPECT_EQ(box->Cancels, 1);
    // The release of the press runs nothing; the menu stays and takes the next click.
    FDisplay.Release();
    Pump();
    EXPECT_TRUE(Menu->IsShown());
    EXPECT_TRUE(Log.empty());
    TRect r = Menu->SubMenuControl()->GetItemScreenRect(Menu->ItemLinks()->GetLink(0)->Control());
    FDisplay.MoveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
    FDisplay.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
    EXPECT_EQ(Log, (std::vector<String>{"Cut"}));
    EXPECT_FALSE(Menu->IsShown());
    Log.clear();
  }
  UnhookWindowsHookEx(watcher);
}

// A press held on a toolbar button's button part (not its arrow) ends with the mode: when its menu
// opens under the press or the window is told to cancel its mode, the release clicks nothing.
TEST_F(BarPopupOwnerTest, ACancelledModeDropsTheHeldPressSoItsReleaseClicksNothing) {
  Menu->ItemLinks()->AddItemLink(Add("Cut"));
  TdxBarControl* toolbar = Bar->GetBarControl();
  struct Case {
    const char* What;
    std::function<void()> DuringPress;
    bool Clicks;
    bool MenuShown;
  } cases[] = {
      {"nothing in between", [] {}, true, false},
      {"the button's menu opens", [&] { ButtonControl()->DoDropDown(true); }, false, true},
      {"the window's mode is cancelled", [&] { SendMessage(toolbar->Handle(), WM_CANCELMODE, 0, 0); }, false, false},
      // No cancel-mode message: the mouse is simply taken, and given back before the release.
      {"another window takes the mouse", [&] {
         SetCapture(Form->Handle());
         ReleaseCapture();
       }, false, false},
      {"the mouse is let go", [] { ReleaseCapture(); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TRect r = toolbar->GetItemScreenRect(ButtonControl());
    FDisplay.MoveMouse(r.left + 3, (r.top + r.bottom) / 2);
    Pump();
    FDisplay.Press();
    Pump();
    ASSERT_FALSE(Menu->IsShown());
    ASSERT_EQ(GetCapture(), toolbar->Handle());
    c.DuringPress();
    Pump();
    FDisplay.Release();
    Pump();
    EXPECT_EQ(Log, c.Clicks ? std::vector<String>{"&Tools"} : std::vector<String>{});
    EXPECT_EQ(Menu->IsShown(), c.MenuShown);
    EXPECT_NE(GetCapture(), toolbar->Handle());
    SaveScreen(TRect{Form->Left(), Form->Top(), Form->Left() + 300, Form->Top() + 150},
               std::string("held-press-") + (c.MenuShown ? "menu" : c.Clicks ? "click" : "cancel"));
    // The next click on the button part is a click of its own again.
    Menu->ClosePopup();
    toolbar->SetActiveState(false);
    Pump();
    Log.clear();
    FDisplay.Click(r.left + 3, (r.top + r.bottom) / 2);
    Pump();
    EXPECT_EQ(Log, std::vector<String>{"&Tools"});
    Log.clear();
  }
}

// A quit that comes while a bar runs a loop of its own ends that loop and is left, with its code,
// to the loop outside.
TEST_F(BarPopupOwnerTest, TheBarsOwnLoopsEndOnAQuitAndLeaveItToTheLoopOutside) {
  Menu->ItemLinks()->AddItemLink(Add("Cut"));
  TdxBarControl* toolbar = Bar->GetBarControl();
  RECT bar{};
  GetWindowRect(toolbar->Handle(), &bar);
  // The quit is posted as the press that starts a loop is read, so the loop meets it first.
  bool quitOnPress = false;
  HHOOK hook = SetWindowsHookEx(
      WH_GETMESSAGE,
      [&](int Code, WPARAM W, LPARAM L) -> LRESULT {
        auto* m = reinterpret_cast<MSG*>(L);
        if (quitOnPress && W == PM_REMOVE && (m->message == WM_LBUTTONDOWN || m->message == WM_NCLBUTTONDOWN)) {
          quitOnPress = false;
          PostQuitMessage(4);
        }
        return CallNextHookEx(nullptr, Code, W, L);
      },
      0);
  struct Case {
    const char* What;
    std::function<void()> Start;
    std::function<bool()> Ended;
  } cases[] = {
      {"a menu with its own loop", [&] {
         PostQuitMessage(4);
         Menu->PopupAt(100, 150);
       }, [&] { return !Menu->IsShown(); }},
      {"a toolbar moved by its grip", [&] {
         quitOnPress = true;
         FDisplay.MoveMouse(bar.left + 2, (bar.top + bar.bottom) / 2);
         FDisplay.Press();
       }, [&] { return GetCapture() == nullptr && Bar->DockingStyle() == dsTop; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    c.Start();
    // The loop outside: it dispatches until it meets the quit.
    MSG m{};
    bool quit = false;
    while (!quit && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT)
        quit = true;
      else
        DispatchMessage(&m);
    }
    EXPECT_TRUE(quit);
    EXPECT_EQ(m.wParam, 4u);
    EXPECT_TRUE(c.Ended());
    FDisplay.Release();
    Pump();
  }
  UnhookWindowsHookEx(hook);
}

// An OnPopup that fails closes the menu it was opening, and the error reaches the caller; the
// next opening works.
TEST_F(BarPopupOwnerTest, AMenuWhoseOnPopupFailsClosesAndItsErrorReachesTheCaller) {
  Menu->ItemLinks()->AddItemLink(Add("Cut"));
  Integer closeUps = 0;
  bool fail = true;
  Menu->OnPopup = [&](TObject*) {
    if (fail) throw Exception("no menu now");
  };
  Menu->OnCloseUp = [&](TObject*) { ++closeUps; };
  struct Case {
    const char* How;
    std::function<void()> Open;
  } cases[] = {
      {"with its own loop", [&] { Menu->PopupAt(100, 150); }},
      {"as a button's drop-down", [&] { ButtonControl()->DoDropDown(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.How);
    closeUps = 0;
    EXPECT_THROW(c.Open(), Exception);
    EXPECT_FALSE(Menu->IsShown());
    EXPECT_EQ(Menu->SubMenuControl(), nullptr);
    EXPECT_EQ(closeUps, 1);
    EXPECT_FALSE(ButtonControl()->IsDroppedDown());
  }
  fail = false;
  closeUps = 0;
  Menu->PopupNoWait(100, 150);
  EXPECT_TRUE(Menu->IsShown());
  // Closed here, while the handlers' counters still live.
  Menu->ClosePopup();
  Pump();
  EXPECT_FALSE(Menu->IsShown());
  EXPECT_EQ(closeUps, 1);
}

// What the system's blend takes of a menu: frame and entries printed into a bitmap look as the
// menu does on the screen, in every look.
TEST_F(BarPopupOwnerTest, APrintedMenuLooksAsOnTheScreen) {
  Menu->ItemLinks()->AddItemLink(Add("Cut"));
  Menu->ItemLinks()->AddItemLink(Add("Copy"));
  Menu->ItemLinks()->GetLink(1)->SetBeginGroup(true);
  EXPECT_EQ(TdxBarSubMenuControl(Manager).Perform(WM_GETDLGCODE, 0, 0),
            DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS);
  for (TdxBarManagerStyle style : {bmsStandard, bmsFlat, bmsOffice11}) {
    SCOPED_TRACE(style);
    Manager->SetStyle(style);
    Menu->PopupNoWait(100, 150);
    Pump();
    TdxBarSubMenuControl* w = Menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    w->Update();
    TBitmap printed;
    printed.SetSize(w->Width(), w->Height());
    HDC dc = printed.Canvas()->Handle();
    RECT all{0, 0, w->Width(), w->Height()};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &all, magenta);
    DeleteObject(magenta);
    SendMessage(w->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    Integer differing = 0, frame = 0;
    for (Integer y = 0; y < w->Height(); ++y)
      for (Integer x = 0; x < w->Width(); ++x) {
        COLORREF p = GetPixel(dc, x, y) & 0xFFFFFF;
        if (p != (FDisplay.ScreenPixel(w->Left() + x, w->Top() + y) & 0xFFFFFF)) ++differing;
        if (x == 0 || y == 0) frame += p == RGB(255, 0, 255);
      }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(frame, 0);  // the frame was printed too
    SaveScreen(TRect{w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()},
               "menu-printed-" + std::to_string(style));
    Menu->ClosePopup();
    Pump();
  }
}

// A menu cannot hold a button whose drop-down leads back to it, directly or through the menus
// of its entries; other entries, separators too, are taken.
TEST_F(BarPopupOwnerTest, AMenuRefusesAnEntryWhoseDropDownLeadsBackToIt) {
  auto* inner = new TdxBarPopupMenu(Form);
  TdxBarButton* more = Add("More");
  more->SetButtonStyle(bsDropDown);
  more->SetDropDownMenu(inner);
  auto* back = Add("Back");
  back->SetButtonStyle(bsDropDown);
  back->SetDropDownMenu(Menu);
  inner->ItemLinks()->AddItemLink(back);  // More's menu leads to Menu through Back
  struct Case {
    TdxBarItem* Item;
    bool Taken;
  } cases[] = {
      {Button, false},  // drops Menu down itself
      {more, false},    // through its own menu
      {Add("Cut"), true},
      {Manager->AddItem(TdxBarSeparator::StaticClass()), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Item->Caption());
    Integer before = Menu->ItemLinks()->Count();
    if (c.Taken) {
      EXPECT_NO_THROW(Menu->ItemLinks()->AddItemLink(c.Item));
      EXPECT_EQ(Menu->ItemLinks()->Count(), before + 1);
      continue;
    }
    try {
      Menu->ItemLinks()->AddItemLink(c.Item);
      ADD_FAILURE() << "taken";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "You cannot create recursive menus");
    }
    EXPECT_EQ(Menu->ItemLinks()->Count(), before);
  }
}

// Escape closes one level: a button's menu goes and the toolbar stays in keyboard mode on the
// button, no longer dropped down; a second Escape leaves the toolbar.
TEST_F(BarPopupOwnerTest, EscapeInAButtonsMenuLeavesTheToolbarOnTheButton) {
  Menu->ItemLinks()->AddItemLink(Add("Cut"));
  TdxBarControl* toolbar = Bar->GetBarControl();
  toolbar->SetActiveState(true);
  toolbar->SelectItemControl(ButtonControl());
  Press(VK_DOWN);
  ASSERT_TRUE(Menu->IsShown());
  Press(VK_ESCAPE);
  EXPECT_FALSE(Menu->IsShown());
  EXPECT_TRUE(toolbar->Active());
  EXPECT_EQ(SelectedCaption(toolbar), "&Tools");
  EXPECT_FALSE(ButtonControl()->IsDroppedDown());
  // Moving along the bar now opens nothing.
  Press(VK_LEFT);
  EXPECT_EQ(SelectedCaption(toolbar), "&Open");
  EXPECT_FALSE(Menu->IsShown());
  Press(VK_ESCAPE);
  EXPECT_FALSE(toolbar->Active());
  EXPECT_TRUE(Log.empty());
}

// A button's menu takes the font of the bar it drops from; opened at a free point it keeps its
// own or the manager's.
TEST_F(BarPopupOwnerTest, AButtonsMenuSpeaksInItsBarsFont) {
  Menu->ItemLinks()->AddItemLink(Add("Cut and keep the rest"));
  TFont small;
  small.Assign(Manager->Font());
  small.SetSize(6);
  Menu->SetFont(&small);
  TFont big;
  big.Assign(Manager->Font());
  big.SetSize(Manager->Font()->Size() * 2);
  Bar->SetFont(&big);
  ASSERT_TRUE(Bar->UseOwnFont());
  Manager->Bars()->RebuildAllBars();
  Pump();
  ButtonControl()->DoDropDown(true);
  ASSERT_TRUE(Menu->IsShown());
  EXPECT_EQ(Menu->SubMenuControl()->BarFont(), Bar->Font());
  Integer dropped = Menu->SubMenuControl()->Width();
  Menu->ClosePopup();
  Pump();
  Menu->PopupNoWait(100, 150);
  EXPECT_EQ(Menu->SubMenuControl()->BarFont(), Menu->Font());
  EXPECT_GT(dropped, Menu->SubMenuControl()->Width());
}

// A control takes a bar menu as its context menu: the menu opens where the control asks and
// answers the shortcuts the control hands it.
TEST_F(BarPopupOwnerTest, AControlsContextMenuCanBeABarMenuThatAlsoTakesItsShortCuts) {
  TdxBarButton* cut = Add("Cut");
  cut->SetShortCut(VK_F9);
  Menu->ItemLinks()->AddItemLink(cut);
  auto* box = new TcxControl(Form);
  box->SetParent(Form);
  box->SetBounds(300, 150, 80, 40);
  Pump();
  box->AssignPopupMenu(Menu);
  ASSERT_EQ(box->PopupMenuComponent(), Menu);
  std::vector<TPoint> opened;
  Menu->OnPopup = [&](TObject*) {
    opened.push_back(TPoint{Menu->SubMenuControl()->Left(), Menu->SubMenuControl()->Top()});
  };
  TPoint inside = box->ClientToScreen(TPoint{20, 10});
  FDisplay.Key(VK_ESCAPE);  // waiting for the menu's own loop, which it ends
  SendMessage(box->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box->Handle()), MAKELPARAM(inside.x, inside.y));
  EXPECT_EQ(opened, std::vector<TPoint>{inside});
  EXPECT_FALSE(Menu->IsShown());
  struct Case {
    WPARAM Key;
    bool Taken;
  };
  for (const Case& c : {Case{VK_F12, false}, Case{VK_F9, true}}) {
    SCOPED_TRACE(c.Key);
    Log.clear();
    TMessage key = MakeMessage(WM_KEYDOWN, c.Key);
    EXPECT_EQ(PopupMenuHandlesShortCut(Menu, key), c.Taken);
    EXPECT_EQ(Log, c.Taken ? std::vector<String>{"Cut"} : std::vector<String>{});
  }
}

// While a button's control is the menu's owner, the menu opens at any point as the child of that
// button's bar, however it is opened.
TEST_F(BarPopupOwnerTest, AMenuWithAnOwnerControlOpensAsTheChildOfItsBar) {
  Menu->ItemLinks()->AddItemLink(Add("Cut"));
  std::vector<TCustomdxBarControl*> parents;
  Menu->OnPopup = [&](TObject*) { parents.push_back(Menu->SubMenuControl()->ParentBar()); };
  Menu->SetOwnerItemControl(ButtonControl());
  FDisplay.Key(VK_ESCAPE);  // waiting for the menu's own loop, which it ends
  Menu->PopupAt(100, 150);
  EXPECT_FALSE(Menu->IsShown());
  Menu->SetOwnerItemControl(nullptr);
  FDisplay.Key(VK_ESCAPE);
  Menu->PopupAt(100, 150);
  EXPECT_EQ(parents, (std::vector<TCustomdxBarControl*>{Bar->GetBarControl(), nullptr}));
}

// Opening the menu again from its own OnPopup is ignored: the menu being opened shows, runs its
// loop and closes once, after the handler.
TEST_F(BarPopupOwnerTest, OpeningTheMenuAgainFromItsOnPopupIsIgnored) {
  Menu->ItemLinks()->AddItemLink(Add("Cut"));
  struct Case {
    const char* How;
    std::function<void()> Open;
  } cases[] = {
      {"at a point", [&] { Menu->PopupAt(10, 10); }},
      {"at the cursor", [&] { Menu->PopupAtCursor(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.How);
    std::vector<String> log;
    Menu->OnPopup = [&](TObject*) {
      log.push_back("popup");
      c.Open();
      log.push_back(Menu->SubMenuControl() ? "still opening" : "gone");
    };
    Menu->OnCloseUp = [&](TObject*) {
      TdxBarSubMenuControl* w = Menu->SubMenuControl();
      log.push_back(w && w->Left() == 100 ? "close-up at 100" : "close-up");
    };
    FDisplay.Key(VK_ESCAPE);  // waiting for the menu's own loop, which it ends
    Menu->PopupAt(100, 150);
    EXPECT_FALSE(Menu->IsShown());
    EXPECT_EQ(log, (std::vector<String>{"popup", "still opening", "close-up at 100"}));
  }
}

}  // namespace
