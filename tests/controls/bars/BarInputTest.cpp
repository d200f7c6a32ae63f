// What managers do with keys, help requests and their owner form's messages: keys a menu took
// keep their key-up, help goes to the item asked about, an open menu closes as the form loses
// the activation, and the managers of one form share shortcuts.
#include "dxBarControls.h"
#include "dxBarAccessibility.h"
#include "BarsTestUtil.h"
#include "dxBarCustDialogs.h"
#include "dxBarCustForm.h"
#include "dxBarEditItems.h"
#include "dxBarHints.h"
#include "dxBarSubItems.h"
#include "ExtCtrls.h"
#include "Menus.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A toolbar window that does not act as its bar's main menu (as a ribbon's bar windows do).
class TPlainBarControl : public TdxBarControl {
public:
  using TdxBarControl::TdxBarControl;
  bool IsMainMenuBar() const override { return false; }
  std::vector<std::pair<UINT, HWND>> Hooked;
  void HookedMessage(UINT Msg, HWND Wnd, TPoint) override { Hooked.emplace_back(Msg, Wnd); }
};
using TPlainDockControl = TDockControlOf<TPlainBarControl>;

// A toolbar window that may say it is not showing, as a window kept out of sight would.
class TShowingBarControl : public TdxBarControl {
public:
  using TdxBarControl::TdxBarControl;
  static inline bool Showing = true;
  static inline int Asked = 0;
  bool IsWindowShowing() const override {
    ++Asked;
    return Showing && TdxBarControl::IsWindowShowing();
  }
};

// A windowed control that takes the focus and notes the keys and wheel turns it gets.
class TInputBox : public TCustomControl {
public:
  explicit TInputBox(TComponent* AOwner) : TCustomControl(AOwner) {
    SetTabStop(true);
    SetBounds(10, 150, 60, 20);
  }
  std::vector<std::pair<UINT, WPARAM>> Keys;
  int Wheels = 0;

protected:
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_KEYDOWN || M.Msg == WM_KEYUP) Keys.emplace_back(M.Msg, M.WParam);
    if (M.Msg == WM_MOUSEWHEEL) ++Wheels;
    TCustomControl::Dispatch(M);
  }
};

class BarInputTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(20, 20, 400, 240);
    Manager = new TdxBarManager(Form);
    FileBar = AddBar(Manager, dsTop, {Button(Manager, "Open", "&Open"), Button(Manager, "Save", "&Save")});
    Box = new TInputBox(Form);
    Box->SetParent(Form);
    Form->Show();
    Pump();
    Tools = AddBar(Manager, dsNone, {Button(Manager, "Zoom", "&Zoom")});
    Tools->SetFloatLeft(500);
    Tools->SetFloatTop(300);
    Box->SetFocus();
    Pump();
  }
  void TearDown() override {
    Application->SetOnHelp(nullptr);
    delete Form;
    TBarsTest::TearDown();
  }
  TdxBarButton* Button(TdxBarManager* M, const char* Name, const char* Caption) {
    auto* b = static_cast<TdxBarButton*>(M->AddItem(TdxBarButton::StaticClass()));
    b->SetName(Name);
    b->SetCaption(Caption);
    b->SetOnClick([this, Name](TObject*) { Clicks.push_back(Name); });
    return b;
  }
  TdxBar* AddBar(TdxBarManager* M, TdxBarDockingStyle Style, std::initializer_list<TdxBarItem*> Items) {
    TdxBar* bar = M->Bars()->Add();
    bar->SetDockingStyle(Style);
    for (TdxBarItem* i : Items) bar->ItemLinks()->AddItemLink(i);
    bar->SetVisible(true);
    return bar;
  }
  TdxBarItem* Item(const char* Name) const { return Manager->GetItemByName(Name); }
  // The text of the plain hint on the screen; "(none)" when no plain hint shows.
  static String ShownHintText() {
    TdxBarHintWindow* w = BarHintWindow();
    auto* info = w && IsWindowVisible(w->Handle()) ? dynamic_cast<TdxBarHintViewInfo*>(w->ViewInfo()) : nullptr;
    return info ? info->Text() : String("(none)");
  }
  TdxBarPopupMenu* Menu(std::initializer_list<const char*> Names) {
    auto* menu = new TdxBarPopupMenu(Form);
    for (const char* n : Names) menu->ItemLinks()->AddItemLink(Item(n));
    return menu;
  }
  // "&Print", a drop-down button whose menu holds Zoom, then "&Other", on the file bar.
  TdxBarButton* PrintWithZoomMenuAndOther() {
    auto* print = static_cast<TdxBarButton*>(Button(Manager, "Print", "&Print"));
    print->SetButtonStyle(bsDropDown);
    print->SetDropDownMenu(Menu({"Zoom"}));
    FileBar->ItemLinks()->AddItemLink(print);
    FileBar->ItemLinks()->AddItemLink(Button(Manager, "Other", "&Other"));
    return print;
  }
  // The screen centre of a link's control.
  static TPoint Centre(TdxBarItemLink* L) {
    TRect r = L->Control()->Parent()->GetItemScreenRect(L->Control());
    return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBar *FileBar = nullptr, *Tools = nullptr;
  TInputBox* Box = nullptr;
  std::vector<String> Clicks;
};

// A menu whose entries changed while the manager was locked lays itself out once the lock ends.
TEST_F(BarInputTest, AnOpenMenuChangedWhileLockedTakesItsEntriesAfresh) {
  TdxBarPopupMenu* menu = Menu({"Open", "Save"});
  menu->PopupNoWait(100, 120);
  ASSERT_TRUE(menu->IsShown());
  TCustomdxBarControl* w = menu->ItemLinks()->BarControl();
  ASSERT_TRUE(w && w->HandleAllocated());
  Integer width = w->Width();
  Manager->BeginUpdate();
  Item("Save")->SetCaption("&Save the chosen videos under another name");
  EXPECT_EQ(w->Width(), width);
  Manager->EndUpdate();
  Pump();
  ASSERT_TRUE(menu->IsShown());
  EXPECT_GT(w->Width(), width + 100);
  SaveScreen(TRect{0, 0, 700, 450}, "bars-menu-after-lock");
  FDisplay.Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(menu->IsShown());
}

// The key that closed a menu keeps its key-up from the focused control, also when the menu ran
// its own loop, which the close then wakes.
TEST_F(BarInputTest, AKeyAMenuTookHasItsKeyUpSwallowedToo) {
  TdxBarPopupMenu* menu = Menu({"Open", "Save"});
  menu->PopupNoWait(100, 120);
  ASSERT_TRUE(menu->IsShown());
  FDisplay.KeyDown(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(menu->IsShown());
  FDisplay.KeyUp(VK_ESCAPE);
  Pump();
  EXPECT_TRUE(Box->Keys.empty());
  // With no menu open the key reaches the control.
  FDisplay.Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Box->Keys, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, VK_ESCAPE}, {WM_KEYUP, VK_ESCAPE}}));
  Box->Keys.clear();
  FDisplay.KeyDown(VK_ESCAPE);
  menu->Popup(100, 120);  // returns once Escape closed it
  EXPECT_FALSE(menu->IsShown());
  FDisplay.KeyUp(VK_ESCAPE);
  Pump();
  EXPECT_TRUE(Box->Keys.empty());
}

// Help asked on a toolbar names the item under the point; with a menu open, its selected item
// or, climbing, the context of the bar reached; the form's help button asks for a popup.
TEST_F(BarInputTest, HelpGoesToTheItemAskedAbout) {
  std::vector<std::pair<Word, intptr_t>> calls;
  Application->SetOnHelp([&](Word Command, intptr_t Data, bool&) {
    calls.emplace_back(Command, Data);
    return true;
  });
  Item("Open")->SetHelpContext(11);
  Item("Save")->SetHelpContext(22);
  TdxBarItemLink* open = FileBar->ItemLinks()->GetLink(0);
  TRect openRect = open->Control()->Parent()->GetItemScreenRect(open->Control());
  auto askOn = [&](HWND Window, TPoint P) {
    HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, 0, Window, 0, POINT{P.x, P.y}};
    SendMessage(Form->Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  };
  askOn(FileBar->GetBarControl()->Handle(), Centre(open));
  EXPECT_EQ(calls, (std::vector<std::pair<Word, intptr_t>>{{HELP_CONTEXT, 11}}));
  calls.clear();
  Form->SetBorderIcons(TBorderIcons{biSystemMenu, biHelp});
  askOn(FileBar->GetBarControl()->Handle(), Centre(open));
  intptr_t below = MAKELONG(static_cast<WORD>((openRect.left + openRect.right) / 2), static_cast<WORD>(openRect.bottom));
  EXPECT_EQ(calls, (std::vector<std::pair<Word, intptr_t>>{{HELP_SETPOPUP_POS, below}, {HELP_CONTEXTPOPUP, 11}}));
  Form->SetBorderIcons(TBorderIcons{biSystemMenu});
  calls.clear();
  // A point beside every item, or help of another kind, asks for nothing.
  askOn(FileBar->GetBarControl()->Handle(), TPoint{openRect.left - 200, openRect.top});
  HELPINFO menuItem{sizeof(HELPINFO), 2, 0, FileBar->GetBarControl()->Handle(), 0, POINT{0, 0}};
  SendMessage(Form->Handle(), WM_HELP, 0, reinterpret_cast<LPARAM>(&menuItem));
  EXPECT_TRUE(calls.empty());

  // F1 in an open menu: its selected item, else the menu window's own context; the menu closes.
  TdxBarPopupMenu* menu = Menu({"Open", "Zoom"});
  struct Case {
    const char* Selected;
    Integer MenuContext;
    std::vector<std::pair<Word, intptr_t>> Calls;
  } cases[] = {
      {"Open", 0, {{HELP_CONTEXT, 11}}},
      {"Zoom", 33, {{HELP_CONTEXT, 33}}},
      {"Zoom", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Selected << " " << c.MenuContext);
    calls.clear();
    menu->PopupNoWait(100, 120);
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    w->SetHelpContext(c.MenuContext);
    w->SelectItemControl(menu->ItemLinks()->GetLink(String(c.Selected) == "Open" ? 0 : 1)->Control());
    FDisplay.Key(VK_F1);
    Pump();
    EXPECT_EQ(calls, c.Calls);
    EXPECT_FALSE(menu->IsShown());
  }
}

// The form losing the activation closes its open menu and shows its caption inactive; the
// program losing it closes the menu too, and so does a cancelled mode.
TEST_F(BarInputTest, AnOpenMenuClosesWhenTheFormLosesTheActivation) {
  std::vector<WPARAM> ncActivates;
  HHOOK watcher = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [&](int code, WPARAM w, LPARAM l) -> LRESULT {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(l);
        if (m->message == WM_NCACTIVATE && m->hwnd == Form->Handle()) ncActivates.push_back(m->wParam);
        return CallNextHookEx(nullptr, code, w, l);
      },
      GetCurrentThreadId());
  auto* other = CreateForm<TForm>(Application);
  other->SetBounds(300, 300, 100, 80);
  TdxBarPopupMenu* menu = Menu({"Open", "Save"});
  struct Case {
    const char* What;
    std::function<void()> Do;
  } cases[] = {
      {"another form", [&] { other->Show(); SetActiveWindow(other->Handle()); }},
      {"the program", [&] { SendMessage(Form->Handle(), WM_ACTIVATEAPP, FALSE, 0); }},
      {"a cancelled mode", [&] { SendMessage(Form->Handle(), WM_CANCELMODE, 0, 0); }},
      {"the manager told directly", [&] { Manager->SetMainFormActive(false, false, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    SetActiveWindow(Form->Handle());
    SendMessage(Form->Handle(), WM_ACTIVATEAPP, TRUE, 0);
    Manager->SetMainFormActive(true, false, nullptr);
    Pump();
    menu->PopupNoWait(100, 120);
    ASSERT_TRUE(menu->IsShown());
    ncActivates.clear();
    c.Do();
    Pump();
    EXPECT_FALSE(menu->IsShown());
  }
  // Told directly, with the form still active, the caption is made inactive by the manager.
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
  EXPECT_EQ(ncActivates, std::vector<WPARAM>{FALSE});
  UnhookWindowsHookEx(watcher);
  delete other;
}

// A hot toolbar button cools down when the form or the program loses the activation.
TEST_F(BarInputTest, AHotButtonCoolsWhenTheFormLosesTheActivation) {
  auto* other = CreateForm<TForm>(Application);
  other->SetBounds(300, 300, 100, 80);
  other->Show();
  TdxBarControl* file = FileBar->GetBarControl();
  TPoint over = Centre(FileBar->ItemLinks()->GetLink(0));
  for (int step = 0; step < 2; ++step) {
    SCOPED_TRACE(step == 0 ? "another form" : "the program");
    SetActiveWindow(Form->Handle());
    Pump();
    FDisplay.MoveMouse(over.x, over.y);
    Pump();
    ASSERT_TRUE(file->IsMouseTracked());
    if (step == 0)
      SetActiveWindow(other->Handle());
    else
      SendMessage(Form->Handle(), WM_ACTIVATEAPP, FALSE, 0);
    Pump();
    EXPECT_FALSE(file->IsMouseTracked());
    FDisplay.MoveMouse(over.x + 300, over.y + 200);
    Pump();
  }
  delete other;
}

// Hiding the form hides its floating bars, also when they are kept while it is inactive, and
// showing it brings them back.
TEST_F(BarInputTest, FloatingBarsGoAndComeWithTheirForm) {
  HWND tools = Tools->GetBarControl()->Handle();
  for (bool hideWhenInactive : {true, false}) {
    SCOPED_TRACE(hideWhenInactive);
    Manager->SetHideFloatingBarsWhenInactive(hideWhenInactive);
    ASSERT_TRUE(IsWindowVisible(tools));
    Form->Hide();
    Pump();
    EXPECT_FALSE(IsWindowVisible(tools));
    Form->Show();
    Pump();
    EXPECT_TRUE(IsWindowVisible(tools));
  }
}

// A floating bar shown or moved while its form is inactive shows only where the form's floating
// bars stay up then; the form's next activation shows it.
TEST_F(BarInputTest, AFloatingBarShownWhileTheFormIsInactiveWaitsForItsActivation) {
  struct Case {
    const char* Name;
    bool HideWhenInactive, Customizing, Shown;
  };
  const Case cases[] = {
      {"inactive form hiding its floating bars", true, false, false},
      {"inactive form keeping its floating bars", false, false, true},
      {"inactive form while customizing", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Manager->SetHideFloatingBarsWhenInactive(c.HideWhenInactive);
    Tools->SetVisible(false);
    if (c.Customizing) Manager->SwitchCustomizing(true);
    Manager->SetMainFormActive(false, false, nullptr);
    Pump();
    Tools->SetVisible(true);
    Pump();
    ASSERT_NE(Tools->GetBarControl(), nullptr);
    HWND tools = Tools->GetBarControl()->Handle();
    EXPECT_EQ(IsWindowVisible(tools) != 0, c.Shown);
    // Moving it leaves that as it is.
    Tools->SetFloatLeft(Tools->FloatLeft() + 10);
    Pump();
    EXPECT_EQ(IsWindowVisible(tools) != 0, c.Shown);
    EXPECT_EQ(Tools->GetBarControl()->Left(), Tools->FloatLeft());
    if (c.Customizing) Manager->SwitchCustomizing(false);
    Manager->SetMainFormActive(true, false, nullptr);
    Pump();
    EXPECT_TRUE(IsWindowVisible(tools));
  }
}

// A floating bar without a window keeps a float position inside the work area too.
TEST_F(BarInputTest, AFloatingBarWithoutWindowIsMovedIntoTheWorkArea) {
  TdxBar* hidden = AddBar(Manager, dsNone, {Item("Open")});
  hidden->SetVisible(false);
  hidden->SetFloatLeft(900);
  hidden->SetFloatTop(650);
  hidden->SetFloatClientWidth(80);
  hidden->SetFloatClientHeight(30);
  ASSERT_EQ(hidden->GetBarControl(), nullptr);
  FDisplay.SetWorkArea(RECT{0, 0, 800, 600});
  SendMessage(Form->Handle(), WM_DISPLAYCHANGE, 32, 0);
  FDisplay.SetWorkArea(RECT{0, 0, 1024, 728});
  RECT frame{0, 0, 80, 30};
  AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_THICKFRAME, FALSE, WS_EX_TOOLWINDOW);
  EXPECT_EQ(hidden->FloatLeft(), 800 - (frame.right - frame.left));
  EXPECT_EQ(hidden->FloatTop(), 600 - (frame.bottom - frame.top));
  RECT tools{};
  GetWindowRect(Tools->GetBarControl()->Handle(), &tools);
  EXPECT_LE(tools.right, 800);
  EXPECT_LE(tools.bottom, 600);
}

// A wheel turned while a toolbar is active in keyboard mode or a menu is open goes nowhere,
// wherever the pointer is; otherwise it arrives.
TEST_F(BarInputTest, AWheelGoesNowhereWhileABarWindowIsActive) {
  TPoint p = Box->ClientToScreen(TPoint{5, 5});
  FDisplay.MoveMouse(p.x, p.y);
  Pump();
  FDisplay.Wheel(120);
  Pump();
  EXPECT_EQ(Box->Wheels, 1);
  TdxBarControl* file = FileBar->GetBarControl();
  file->SelectItemControl(FileBar->ItemLinks()->GetLink(0)->Control());
  file->SetActiveState(true);
  ASSERT_EQ(BarWheelTarget(), 0);
  FDisplay.Wheel(120);
  Pump();
  EXPECT_EQ(Box->Wheels, 1);
  file->SetActiveState(false);
  Pump();
  TdxBarPopupMenu* menu = Menu({"Open", "Save"});
  menu->PopupNoWait(p.x + 100, p.y + 40);
  Pump();
  TCustomdxBarControl* open = GetActiveBarControl();
  ASSERT_NE(open, nullptr);
  RECT r{};
  GetWindowRect(open->Handle(), &r);
  for (TPoint at : {p, TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}}) {
    FDisplay.MoveMouse(at.x, at.y);
    Pump();
    FDisplay.Wheel(120);
    Pump();
    EXPECT_EQ(Box->Wheels, 1) << at.x << "," << at.y;
    EXPECT_EQ(GetActiveBarControl(), open);
  }
  FDisplay.Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(menu->IsShown());
}

// Alt alone is remembered until another key comes; F10 with Shift is an ordinary key. The menu
// keys belong to a form with a main menu.
TEST_F(BarInputTest, TheMenuKeyAloneIsRememberedUntilAnotherKey) {
  FileBar->SetIsMainMenu(true);
  Pump();
  struct Case {
    std::vector<std::pair<UINT, bool>> Keys;
    bool Alone;
  } cases[] = {
      {{{VK_MENU, true}}, true},
      {{{VK_MENU, true}, {'X', true}, {'X', false}}, false},
      {{{VK_MENU, true}, {VK_MENU, false}}, false},
      {{{VK_F10, true}}, true},
      {{{VK_SHIFT, true}, {VK_F10, true}}, false},
      {{{VK_CONTROL, true}, {VK_MENU, true}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Keys.size() << " " << c.Keys.back().first);
    for (auto [key, down] : c.Keys) {
      if (down)
        FDisplay.KeyDown(key);
      else
        FDisplay.KeyUp(key);
      Pump();
    }
    EXPECT_EQ(IsBarMenuKeyAlone(), c.Alone);
    for (UINT key : {VK_F10, VK_MENU, VK_SHIFT, VK_CONTROL}) FDisplay.KeyUp(key);
    Pump();
    // Releasing a key held alone entered navigation on the main menu: start the next case outside it.
    if (TdxBarNavigationController* nav = GetBarNavigationController()) nav->LeaveKeyboardNavigation();
    if (TCustomdxBarControl* a = GetActiveBarControl()) a->DeactivateBar();
    Pump();
  }
}

// Managers on controls of one form take turns, the form's own among them; another form's
// manager is left out.
TEST_F(BarInputTest, ManagersOfOneFormTakeTurnsWithShortCutsAndAccelerators) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(200, 100, 150, 80);
  auto* inner = new TdxBarManager(panel);
  TdxBarButton* rename = Button(inner, "Rename", "&Rename");
  rename->SetShortCut(static_cast<TShortCut>(scCtrl | 'R'));
  TdxBar* panelBar = AddBar(inner, dsTop, {rename, Button(inner, "Keep", "&Keep")});
  auto* otherForm = CreateForm<TForm>(Application);
  auto* foreign = new TdxBarManager(otherForm);
  otherForm->HandleNeeded();
  Pump();
  EXPECT_EQ(BarManagerList()->NextManager(Manager, true), inner);
  EXPECT_EQ(BarManagerList()->NextManager(inner, true), Manager);
  EXPECT_EQ(BarManagerList()->NextManager(Manager, false), inner);
  EXPECT_EQ(BarManagerList()->NextManager(foreign, true), foreign);
  EXPECT_TRUE(IsActiveChildManager(inner, Form));
  EXPECT_FALSE(IsActiveChildManager(foreign, Form));
  EXPECT_FALSE(IsActiveChildManager(inner, otherForm));

  Item("Save")->SetShortCut(static_cast<TShortCut>(scCtrl | 'S'));
  struct Case {
    const char* What;
    UINT Key;
    bool Alt;
    const char* Clicked;
  } cases[] = {
      {"the panel's shortcut from the form", 'R', false, "Rename"},
      {"the form's shortcut", 'S', false, "Save"},
      {"the panel's accelerator", 'K', true, "Keep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Clicks.clear();
    Box->SetFocus();
    Pump();
    FDisplay.KeyDown(c.Alt ? VK_MENU : VK_CONTROL);
    FDisplay.Key(c.Key);
    FDisplay.KeyUp(c.Alt ? VK_MENU : VK_CONTROL);
    Pump();
    EXPECT_EQ(Clicks, std::vector<String>{c.Clicked});
  }
  EXPECT_NE(panelBar->GetBarControl(), nullptr);
  delete otherForm;
}

// With Alt down, the accelerator on a shifted character needs Shift, and Shift is no part of a
// digit's accelerator.
TEST_F(BarInputTest, AcceleratorsOnShiftedCharactersTakeShift) {
  AddBar(Manager, dsTop, {Button(Manager, "Bang", "Go&!"), Button(Manager, "Two", "Page &2")});
  Pump();
  struct Case {
    const char* What;
    UINT Key;
    bool Shift;
    std::vector<String> Clicked;
  } cases[] = {
      {"Alt+Shift+1 is the exclamation mark", '1', true, {"Bang"}},
      {"Alt+1 is not", '1', false, {}},
      {"Alt+2 is the digit", '2', false, {"Two"}},
      {"Alt+Shift+2 is not", '2', true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Clicks.clear();
    Box->SetFocus();
    Pump();
    FDisplay.KeyDown(VK_MENU);
    if (c.Shift) FDisplay.KeyDown(VK_SHIFT);
    FDisplay.Key(c.Key);
    if (c.Shift) FDisplay.KeyUp(VK_SHIFT);
    FDisplay.KeyUp(VK_MENU);
    Pump();
    // Whatever the key left open closes before the next case.
    FDisplay.Key(VK_ESCAPE);
    FDisplay.Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(Clicks, c.Clicked);
  }
}

// Rebuilding the form's window takes its floating bars' windows with it; they come back with
// the new one, owned by it and in their places, and the waiting list goes.
TEST_F(BarInputTest, FloatingBarsComeBackWithTheFormsNewWindow) {
  TdxBar* hidden = AddBar(Manager, dsNone, {Item("Open")});
  hidden->SetVisible(false);
  RECT before{};
  GetWindowRect(Tools->GetBarControl()->Handle(), &before);
  HWND oldForm = Form->Handle();
  Form->RecreateWnd();
  Pump();
  ASSERT_TRUE(Form->HandleAllocated());
  ASSERT_NE(Form->Handle(), oldForm);
  TdxBarControl* tools = Tools->GetBarControl();
  ASSERT_TRUE(tools && tools->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(tools->Handle()));
  EXPECT_EQ(GetWindow(tools->Handle(), GW_OWNER), Form->Handle());
  RECT after{};
  GetWindowRect(tools->Handle(), &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(hidden->GetBarControl(), nullptr);
  EXPECT_FALSE(Manager->IsBarRestoring());
  SaveScreen(TRect{0, 0, 700, 450}, "bars-after-form-rebuild");
  // The docked bar is back on the top site, and its buttons still click.
  TdxBarControl* file = FileBar->GetBarControl();
  ASSERT_TRUE(file && file->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(file->Handle()));
  TPoint p = Centre(Tools->ItemLinks()->GetLink(0));
  FDisplay.Click(p.x, p.y);
  Pump();
  EXPECT_EQ(Clicks, std::vector<String>{"Zoom"});
}

// A toolbar window destroyed from outside, with no site going down, hides its bar once its own
// messages are over: the bar keeps its place and shows there again.
TEST_F(BarInputTest, ABarWhoseWindowIsDestroyedFromOutsideHidesAndComesBackAtItsPlace) {
  std::vector<String> changes;
  Manager->SetOnBarVisibleChange([&](TdxBarManager*, TdxBar* B) {
    changes.push_back(String(B->Visible() ? "shown " : "hidden ") + (B == Tools ? "tools" : "file"));
  });
  TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
  struct Case {
    TdxBar* Bar;
    const char* Name;
  } cases[] = {{FileBar, "file"}, {Tools, "tools"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    changes.clear();
    TdxBarControl* w = c.Bar->GetBarControl();
    ASSERT_TRUE(w && w->HandleAllocated());
    RECT before{};
    GetWindowRect(w->Handle(), &before);
    DestroyWindow(w->Handle());
    EXPECT_FALSE(Manager->IsBarRestoring());
    Pump();
    EXPECT_FALSE(c.Bar->Visible());
    EXPECT_EQ(c.Bar->GetBarControl(), nullptr);
    EXPECT_EQ(changes, std::vector<String>{String("hidden ") + c.Name});
    if (c.Bar == FileBar) {
      EXPECT_EQ(top->Height(), 0);
    }
    c.Bar->SetVisible(true);
    Pump();
    w = c.Bar->GetBarControl();
    ASSERT_TRUE(w && w->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(w->Handle()));
    RECT after{};
    GetWindowRect(w->Handle(), &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
  }
  SaveScreen(TRect{0, 0, 700, 450}, "bars-after-lost-windows");
  TPoint p = Centre(FileBar->ItemLinks()->GetLink(0));
  FDisplay.Click(p.x, p.y);
  Pump();
  EXPECT_EQ(Clicks, std::vector<String>{"Open"});

  // A bar freed, or hidden and shown again, before the queue runs is left alone; so is a manager
  // freed meanwhile.
  changes.clear();
  DestroyWindow(Tools->GetBarControl()->Handle());
  delete Tools;
  Tools = nullptr;
  DestroyWindow(FileBar->GetBarControl()->Handle());
  FileBar->SetVisible(false);
  FileBar->SetVisible(true);
  Pump();
  EXPECT_TRUE(FileBar->Visible());
  ASSERT_NE(FileBar->GetBarControl(), nullptr);
  EXPECT_TRUE(FileBar->GetBarControl()->HandleAllocated());
  DestroyWindow(FileBar->GetBarControl()->Handle());
  Manager->SetOnBarVisibleChange(nullptr);
  delete Manager;
  Manager = nullptr;
  Pump();
}

// The waiting list holds a bar once, answers -1 and 0 without a list, and a bar hidden or freed
// meanwhile leaves it.
TEST_F(BarInputTest, TheWaitingListHoldsEachBarOnceUntilItIsHiddenOrFreed) {
  EXPECT_FALSE(Manager->IsBarRestoring());
  EXPECT_EQ(Manager->IndexOfRestoringBar(Tools), -1);
  EXPECT_EQ(Manager->GetRestoringBarCount(), 0);
  Manager->AddRestoringBar(Tools);
  EXPECT_EQ(Manager->GetRestoringBarCount(), 0);
  Manager->BeginBarRestoring();
  TdxBar* extra = AddBar(Manager, dsNone, {Item("Open")});
  for (TdxBar* b : {Tools, Tools, extra, FileBar}) Manager->AddRestoringBar(b);
  EXPECT_EQ(Manager->GetRestoringBarCount(), 3);
  EXPECT_EQ(Manager->IndexOfRestoringBar(extra), 1);
  EXPECT_EQ(Manager->GetRestoringBar(3), nullptr);
  Tools->SetVisible(false);
  EXPECT_EQ(Manager->IndexOfRestoringBar(Tools), -1);
  delete extra;
  EXPECT_EQ(Manager->GetRestoringBarCount(), 1);
  EXPECT_EQ(Manager->GetRestoringBar(0), FileBar);
  // A site's own waiting bars come back only with that site; FileBar's site is the form's edge.
  auto* site = new TdxBarDockControl(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  Manager->ShowRestoringBars(site);
  EXPECT_EQ(Manager->GetRestoringBarCount(), 1);
  Manager->ShowRestoringBars(nullptr);
  EXPECT_EQ(Manager->GetRestoringBarCount(), 0);
  EXPECT_TRUE(FileBar->Visible());
}

// Dock sites join their manager's list and leave it when they go or change managers; bars in a
// site that leaves lose it.
TEST_F(BarInputTest, DockSitesJoinAndLeaveTheirManagersList) {
  Integer edges = Manager->GetDockControlCount();
  for (Integer i = 0; i < edges; ++i) EXPECT_TRUE(Manager->GetDockControl(i)->IsInternal());
  auto* site = new TdxBarDockControl(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  ASSERT_EQ(Manager->GetDockControlCount(), edges + 1);
  EXPECT_EQ(Manager->GetDockControl(edges), site);
  EXPECT_EQ(Manager->GetDockControl(-1), nullptr);
  EXPECT_EQ(Manager->GetDockControl(edges + 1), nullptr);
  TdxBar* bar = AddBar(Manager, dsTop, {Item("Open")});
  bar->SetDockControl(site);
  ASSERT_EQ(bar->GetBarControl()->DockControl(), site);
  site->SetBarManager(nullptr);
  EXPECT_EQ(Manager->GetDockControlCount(), edges);
  EXPECT_EQ(bar->DockControl(), nullptr);
  EXPECT_NE(bar->GetBarControl()->DockControl(), site);
  site->SetBarManager(Manager);
  bar->SetDockControl(site);
  delete site;
  EXPECT_EQ(Manager->GetDockControlCount(), edges);
  EXPECT_EQ(bar->DockControl(), nullptr);
}

// The main menu bar is the one marked so, unless its window says it does not act as one.
TEST_F(BarInputTest, TheMainMenuIsNoneWhenItsWindowDoesNotActAsOne) {
  FileBar->SetIsMainMenu(true);
  EXPECT_EQ(Manager->GetMainMenuBar(), FileBar);
  EXPECT_EQ(Manager->GetMainMenuControl(), FileBar->GetBarControl());
  auto* site = new TPlainDockControl(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  FileBar->SetDockControl(site);
  ASSERT_NE(dynamic_cast<TPlainBarControl*>(FileBar->GetBarControl()), nullptr);
  EXPECT_EQ(Manager->GetMainMenuBar(), nullptr);
  EXPECT_EQ(Manager->GetMainMenuControl(), nullptr);
  FileBar->SetVisible(false);
  EXPECT_EQ(Manager->GetMainMenuBar(), FileBar);
}

// A change of the system colours reaches the form: the screen's depth is read again and the
// dithered brush of down buttons is made anew in the new button colours.
TEST_F(BarInputTest, ASystemColourChangeRemakesTheDownBrushAndRereadsTheScreen) {
  auto pattern = [] {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 2, 1);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT r{0, 0, 2, 1};
    FillRect(dc, &r, BarCheckerBrush());
    std::pair<COLORREF, COLORREF> p{GetPixel(dc, 0, 0), GetPixel(dc, 1, 0)};
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return p;
  };
  INT index = COLOR_BTNHIGHLIGHT;
  COLORREF saved = GetSysColor(index), red = RGB(255, 0, 0);
  SetBarScreenColorDepth(8);
  SetSysColors(1, &index, &red);
  Pump();
  auto after = pattern();
  SetSysColors(1, &index, &saved);
  Pump();
  EXPECT_EQ(after.first, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(after.second, red);
  EXPECT_EQ(BarScreenColorDepth(), 32);
  EXPECT_EQ(pattern().second, saved);
}

// A floating bar's shadow is built again after a change of system colours, so it follows a
// screen that no longer takes alpha strips.
TEST_F(BarInputTest, ASystemColourChangeRebuildsTheShadowsOfFloatingBars) {
  TComposingDesktop composing;
  Manager->SetStyle(bmsFlat);
  Pump();
  TdxBarShadow* shadow = Tools->GetBarControl()->Shadow();
  auto thickness = [shadow] {
    std::vector<Integer> r;
    for (Integer i = 0; i < shadow->PartCount(); ++i) {
      TdxBarShadowPart* p = shadow->Parts(i);
      r.push_back(p->Kind() == 0 ? p->Height() : p->Width());
    }
    return r;
  };
  ASSERT_TRUE(shadow->Visible());
  ASSERT_EQ(thickness(), std::vector<Integer>(2, 4));
  auto layered = BarUpdateLayeredWindow;
  BarUpdateLayeredWindow = nullptr;
  INT index = COLOR_BTNSHADOW;
  COLORREF saved = GetSysColor(index);
  SetSysColors(1, &index, &saved);
  Pump();
  auto solid = thickness();
  BarUpdateLayeredWindow = layered;
  SetSysColors(1, &index, &saved);
  Pump();
  EXPECT_EQ(solid, std::vector<Integer>(2, 2));
  EXPECT_EQ(thickness(), std::vector<Integer>(2, 4));
  EXPECT_TRUE(shadow->Visible());
}

// The customizing dialog and an open sub-menu editor hide with the form and come back with it.
TEST_F(BarInputTest, TheCustomizingDialogGoesAndComesWithTheForm) {
  Manager->SwitchCustomizing(true);
  Pump();
  TdxBarCustomizingForm* dialog = CurrentCustomizingForm();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(IsWindowVisible(dialog->Handle()));
  auto* sub = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  OpenSubMenuEditor(sub->ItemLinks());
  Pump();
  TdxBarSubMenuEditor* editor = CurrentSubMenuEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(IsWindowVisible(editor->Handle()));
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    if (shown)
      Form->Show();
    else
      Form->Hide();
    Pump();
    EXPECT_EQ(IsWindowVisible(dialog->Handle()) != 0, shown);
    EXPECT_EQ(IsWindowVisible(editor->Handle()) != 0, shown);
  }
  FreeSubMenuEditor();
  Manager->SwitchCustomizing(false);
  Pump();
}

// A parentless form that another form serves (the redirect of another unit) hands its shortcuts
// to the managers of that form, also one sitting on a panel of it.
TEST_F(BarInputTest, ARedirectedFormsShortCutsReachTheFormThatServesIt) {
  auto* host = CreateForm<TForm>(Application);
  host->SetBounds(40, 300, 300, 150);
  auto* panel = new TPanel(host);
  panel->SetParent(host);
  panel->SetAlign(alClient);
  auto* m = new TdxBarManager(panel);
  TdxBarButton* print = Button(m, "Print", "&Print");
  print->SetShortCut(TextToShortCut("Ctrl+P"));
  AddBar(m, dsTop, {print});
  host->Show();
  auto* other = CreateForm<TForm>(Application);
  other->SetBounds(400, 300, 200, 100);
  other->Show();
  Pump();
  ASSERT_EQ(GetActiveWindow(), other->Handle());
  static TForm* served = nullptr;
  served = host;
  auto press = [&] {
    FDisplay.KeyDown(VK_CONTROL);
    FDisplay.Key('P');
    FDisplay.KeyUp(VK_CONTROL);
    Pump();
  };
  press();
  EXPECT_TRUE(Clicks.empty());
  SetBarFormRedirectHook([](TCustomForm* F) -> TComponent* { return F == served ? nullptr : served; });
  press();
  SetBarFormRedirectHook(nullptr);
  EXPECT_EQ(Clicks, std::vector<String>{"Print"});
  delete other;
  delete host;
}

class TOwnHintButton : public TdxBarButton {
  VC_DECLARE_CLASS(TOwnHintButton, TdxBarButton)
public:
  explicit TOwnHintButton(TComponent* AOwner) : TdxBarButton(AOwner) {}
};
VC_IMPLEMENT_CLASS(TOwnHintButton) {}

// A control that gives a hint of its own instead of its item's.
class TOwnHintControl : public TdxBarButtonControl {
public:
  using TdxBarButtonControl::TdxBarButtonControl;
  String HintText() const override { return "Own|Own long hint"; }
  static TdxBarItemControl* Make(TdxBarItemLink* L) { return new TOwnHintControl(L); }
};
const TdxBarItemControlClassRec OwnHintControlRec{"TOwnHintControl", &TOwnHintControl::Make};

// The hint window shows the short part of a control's hint text, the bar keeps its long part for
// a status line; an empty hint shows nothing; a control that gives its own hint text is asked for
// both.
TEST_F(BarInputTest, AButtonsHintShowsItsShortPartAndTheBarKeepsItsLongPart) {
  RegisterBarItemClass(TOwnHintButton::StaticClass(), &OwnHintControlRec, true);
  Item("Open")->SetHint("Open|Opens a video file");
  Item("Save")->SetHint("");
  TdxBarItem* own = Manager->AddItem(TOwnHintButton::StaticClass());
  own->SetCaption("Item caption");
  own->SetHint("Item|Item long hint");
  FileBar->ItemLinks()->AddItemLink(own);
  Pump();
  struct Case {
    Integer Link;
    const char* Shown;
    const char* Long;
  } cases[] = {{0, "Open", "Opens a video file"}, {1, "(none)", ""}, {2, "Own", "Own long hint"}};
  TdxBarControl* bar = FileBar->GetBarControl();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Shown);
    TPoint away = Box->ClientToScreen(TPoint{5, 5});
    FDisplay.MoveMouse(away.x, away.y);
    Pump();
    AdvanceClock(1000);
    Pump();
    TPoint p = Centre(FileBar->ItemLinks()->GetLink(c.Link));
    FDisplay.MoveMouse(p.x, p.y);
    Pump();
    AdvanceClock(1000);
    Pump();
    EXPECT_EQ(ShownHintText(), c.Shown);
    EXPECT_EQ(bar->Hint(), c.Long);
    RECT r{};
    GetWindowRect(BarHintWindow()->Handle(), &r);
    SaveScreen(TRect{r.left - 60, r.top - 40, r.right + 10, r.bottom + 10}, std::string("hint-") + c.Shown);
  }
}

class TPlacedHintButton : public TdxBarButton {
  VC_DECLARE_CLASS(TPlacedHintButton, TdxBarButton)
public:
  explicit TPlacedHintButton(TComponent* AOwner) : TdxBarButton(AOwner) {}
};
VC_IMPLEMENT_CLASS(TPlacedHintButton) {}

// A control that makes its hint's view info and places the hint itself.
class TPlacedHintControl : public TdxBarButtonControl {
public:
  using TdxBarButtonControl::TdxBarButtonControl;
  TdxBarCustomHintViewInfo* CreateHintViewInfo(const String& AHintText, const String& AShortCutText) override {
    return new TdxBarHintViewInfo(nullptr, "Made: " + AHintText, AShortCutText);
  }
  TPoint HintPosition(TPoint, Integer) override { return TPoint{37, 41}; }
  static TdxBarItemControl* Make(TdxBarItemLink* L) { return new TPlacedHintControl(L); }
};
const TdxBarItemControlClassRec PlacedHintControlRec{"TPlacedHintControl", &TPlacedHintControl::Make};

// The hint of a control under the pointer is the one its CreateHintViewInfo makes, shown where
// its HintPosition says.
TEST_F(BarInputTest, AControlMakesAndPlacesItsOwnHint) {
  RegisterBarItemClass(TPlacedHintButton::StaticClass(), &PlacedHintControlRec, true);
  TdxBarItem* own = Manager->AddItem(TPlacedHintButton::StaticClass());
  own->SetCaption("Placed");
  own->SetHint("Placed|Placed long hint");
  FileBar->ItemLinks()->AddItemLink(own);
  Pump();
  TPoint p = Centre(FileBar->ItemLinks()->GetLink(2));
  FDisplay.MoveMouse(p.x, p.y);
  Pump();
  AdvanceClock(1000);
  Pump();
  EXPECT_EQ(ShownHintText(), "Made: Placed");
  RECT r{};
  GetWindowRect(BarHintWindow()->Handle(), &r);
  EXPECT_EQ(r.left, 37);
  EXPECT_EQ(r.top, 41);
}

// Asked for a hint without text or object, the manager shows the hot button's hint after the
// pause; with no hot button it shows none.
TEST_F(BarInputTest, AHintAskedWithoutObjectIsTheHotButtonsHint) {
  TdxBarItemLink* open = FileBar->ItemLinks()->GetLink(0);
  TPoint p = Centre(open);
  FDisplay.MoveMouse(p.x, p.y);
  Pump();
  ASSERT_EQ(Manager->SelectedItem(), open->Control());
  Manager->HideHint();
  Manager->ActivateHint(true);
  AdvanceClock(1000);
  Pump();
  EXPECT_EQ(ShownHintText(), "Open");
  TdxBarHintWindow* w = BarHintWindow();
  ASSERT_NE(w, nullptr);
  Manager->HideHint();
  TPoint away = Box->ClientToScreen(TPoint{5, 5});
  FDisplay.MoveMouse(away.x, away.y);
  Pump();
  AdvanceClock(1000);
  Manager->ActivateHint(true);
  AdvanceClock(1000);
  Pump();
  EXPECT_FALSE(IsWindowVisible(w->Handle()));
}

// A press inside an active bar reaches the bar's hook first and leaves it open; a press outside
// closes it without reaching the hook.
TEST_F(BarInputTest, APressInsideTheActiveBarReachesItsHook) {
  auto* site = new TPlainDockControl(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  FileBar->SetDockControl(site);
  Pump();
  auto* w = dynamic_cast<TPlainBarControl*>(FileBar->GetBarControl());
  ASSERT_NE(w, nullptr);
  TdxBarItemLink* save = FileBar->ItemLinks()->GetLink(1);
  w->SelectItemControl(FileBar->ItemLinks()->GetLink(0)->Control());
  w->SetActiveState(true);
  ASSERT_EQ(GetActiveBarControl(), w);
  TPoint p = Centre(save);
  FDisplay.MoveMouse(p.x, p.y);
  FDisplay.Press();
  Pump();
  ASSERT_EQ(w->Hooked.size(), 1u);
  EXPECT_EQ(w->Hooked[0], std::make_pair(UINT(WM_LBUTTONDOWN), w->Handle()));
  EXPECT_EQ(GetActiveBarControl(), w);
  FDisplay.Release();
  Pump();
  w->SelectItemControl(FileBar->ItemLinks()->GetLink(0)->Control());
  w->SetActiveState(true);
  w->Hooked.clear();
  TPoint away = Box->ClientToScreen(TPoint{5, 5});
  FDisplay.Click(away.x, away.y);
  Pump();
  EXPECT_TRUE(w->Hooked.empty());
  EXPECT_EQ(GetActiveBarControl(), nullptr);
}

// A key tip asks its windows manager for one window, in upper case at its place, and gives it
// back once; a manager that does not hold the window raises.
TEST(BarKeyTipDataTest, AKeyTipHasOneWindowWhileItShows) {
  struct TFakeWindows : IdxBarKeyTipWindowsManager {
    std::vector<String> Calls;
    std::vector<std::unique_ptr<TObject>> Held;
    void AddKeyTipWindow(const String& AText, TPoint P, TObject*& AWindow, bool AEnabled, Byte AVert,
                         Byte AHorz) override {
      Held.push_back(std::make_unique<TObject>());
      AWindow = Held.back().get();
      Calls.push_back("add " + AText + " " + std::to_string(P.x) + "," + std::to_string(P.y) + " " +
                      (AEnabled ? "on" : "off") + " " + std::to_string(AVert) + std::to_string(AHorz));
    }
    void RemoveKeyTipWindow(TObject* AWindow) override {
      auto it = std::find_if(Held.begin(), Held.end(), [&](auto& W) { return W.get() == AWindow; });
      if (it == Held.end()) throw Exception("not mine");
      Held.erase(it);
      Calls.push_back("remove");
    }
    void ShowKeyTipWindows() override {}
  } windows, other;
  TdxBarKeyTipInfo info;
  info.KeyTip = "fx";
  info.BasePoint = TPoint{40, 12};
  info.VertAlign = 1;
  info.HorzAlign = 2;
  info.Enabled = true;
  TdxBarKeyTipData data(info);
  EXPECT_EQ(data.KeyTipText(), "fx");
  data.ShowKeyTipWindow(&windows);
  data.ShowKeyTipWindow(&windows);
  ASSERT_NE(data.Window(), nullptr);
  data.HideKeyTipWindow(&windows);
  data.HideKeyTipWindow(&windows);
  EXPECT_EQ(data.Window(), nullptr);
  EXPECT_EQ(windows.Calls, (std::vector<String>{"add FX 40,12 on 12", "remove"}));
  data.ShowKeyTipWindow(&windows);
  EXPECT_THROW(data.HideKeyTipWindow(&other), Exception);
}

}  // namespace

namespace {

// Alt with the accelerator of a toolbar's only sub-item opens its menu, the sub-item selected on
// its active bar.
TEST_F(BarInputTest, AUniqueAcceleratorOfASubItemOpensItsMenu) {
  auto* sub = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  sub->SetName("MenuSub");
  sub->SetCaption("&Menu");
  sub->ItemLinks()->AddItemLink(Button(Manager, "Inner", "&Inner"));
  FileBar->ItemLinks()->AddItemLink(sub);
  Pump();
  Box->SetFocus();
  Pump();
  FDisplay.KeyDown(VK_MENU);
  FDisplay.Key('M');
  FDisplay.KeyUp(VK_MENU);
  Pump();
  TdxBarControl* file = FileBar->GetBarControl();
  EXPECT_EQ(GetActiveBarControl(), sub->ItemLinks()->BarControl());
  ASSERT_NE(sub->ItemLinks()->BarControl(), nullptr);
  EXPECT_TRUE(IsWindowVisible(sub->ItemLinks()->BarControl()->Handle()));
  EXPECT_EQ(file->SelectedControl(), FileBar->ItemLinks()->GetLink(2)->Control());
  EXPECT_TRUE(Clicks.empty());
  FDisplay.Key(VK_ESCAPE);
  FDisplay.Key(VK_ESCAPE);
  Pump();
}

// F10 closes a bar the keyboard made active as Alt does, only while the manager takes F10 as
// the menu key.
TEST_F(BarInputTest, F10ClosesTheActiveBarOnlyAsTheMenuKey) {
  FileBar->ItemLinks()->AddItemLink(Button(Manager, "Other", "&Other"));
  Pump();
  for (bool useF10 : {true, false}) {
    SCOPED_TRACE(useF10);
    Manager->SetUseF10ForMenu(useF10);
    Box->SetFocus();
    Pump();
    FDisplay.KeyDown(VK_MENU);
    FDisplay.Key('O');  // shared with the item added below: the bar activates, nothing runs
    FDisplay.KeyUp(VK_MENU);
    Pump();
    ASSERT_EQ(GetActiveBarControl(), FileBar->GetBarControl());
    FDisplay.Key(VK_F10);
    Pump();
    EXPECT_EQ(GetActiveBarControl() == nullptr, useF10);
    EXPECT_TRUE(Clicks.empty());
    if (GetActiveBarControl()) GetActiveBarControl()->DeactivateBar();
    Pump();
  }
}

}  // namespace

namespace {

// The pointer going from a button onto the toolbar's mark shows the mark's hint, not none.
TEST_F(BarInputTest, TheMarkKeepsItsHintWhenThePointerComesFromAButton) {
  TdxBarControl* bar = FileBar->GetBarControl();
  ASSERT_TRUE(bar->ShowsMark());
  TPoint p = Centre(FileBar->ItemLinks()->GetLink(0));
  FDisplay.MoveMouse(p.x, p.y);
  Pump();
  ASSERT_EQ(bar->SelectedControl(), FileBar->ItemLinks()->GetLink(0)->Control());
  TRect mark = bar->MarkScreenRect();
  FDisplay.MoveMouse((mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2);
  Pump();
  ASSERT_EQ(bar->MarkState(), 1);
  ASSERT_EQ(bar->SelectedControl(), nullptr);
  AdvanceClock(1000);
  Pump();
  EXPECT_EQ(ShownHintText(), bar->MarkHintText());
}

}  // namespace

namespace {

// An edit being typed into in a menu keeps the menu's selection when the pointer leaves the menu.
TEST_F(BarInputTest, AnEditBeingTypedIntoKeepsTheSelectionWhenThePointerLeavesItsMenu) {
  auto* sub = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  sub->SetCaption("&Menu");
  auto* edit = static_cast<TdxBarEdit*>(Manager->AddItem(TdxBarEdit::StaticClass()));
  edit->SetCaption("Name");
  sub->ItemLinks()->AddItemLink(edit);
  sub->ItemLinks()->AddItemLink(Button(Manager, "Inner", "&Inner"));
  FileBar->ItemLinks()->AddItemLink(sub);
  Pump();
  TPoint p = Centre(FileBar->ItemLinks()->GetLink(2));
  FDisplay.Click(p.x, p.y);
  Pump();
  TCustomdxBarControl* menu = sub->ItemLinks()->BarControl();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(IsWindowVisible(menu->Handle()));
  TdxBarItemControl* c = sub->ItemLinks()->GetLink(0)->Control();
  ASSERT_NE(c, nullptr);
  TRect r = menu->GetItemScreenRect(c);
  FDisplay.Click(r.right - 10, (r.top + r.bottom) / 2);
  Pump();
  ASSERT_TRUE(c->IsEditingNow());
  TPoint away = Box->ClientToScreen(TPoint{5, 5});
  FDisplay.MoveMouse(away.x, away.y);
  Pump();
  EXPECT_EQ(menu->SelectedControl(), c);
  EXPECT_TRUE(c->IsEditingNow());
  FDisplay.Key(VK_ESCAPE);
  Pump();
  if (GetActiveBarControl()) GetActiveBarControl()->CloseBar();
  Pump();
}

}  // namespace

namespace {

// Alt with an accelerator two links share makes their bar active; the floating bar under the
// resting pointer lets go of its hot button, which would otherwise stay lit while the keyboard
// works elsewhere.
TEST_F(BarInputTest, TheKeyboardTakingABarCoolsTheHotButtonUnderThePointer) {
  FileBar->ItemLinks()->AddItemLink(Button(Manager, "Other", "&Other"));
  Pump();
  TdxBarControl* tools = Tools->GetBarControl();
  TPoint p = Centre(Tools->ItemLinks()->GetLink(0));
  FDisplay.MoveMouse(p.x, p.y);
  Pump();
  ASSERT_EQ(tools->SelectedControl(), Tools->ItemLinks()->GetLink(0)->Control());
  Box->SetFocus();
  Pump();
  FDisplay.KeyDown(VK_MENU);
  FDisplay.Key('O');
  FDisplay.KeyUp(VK_MENU);
  Pump();
  ASSERT_EQ(GetActiveBarControl(), FileBar->GetBarControl());
  EXPECT_EQ(FileBar->GetBarControl()->SelectedControl(), FileBar->ItemLinks()->GetLink(0)->Control());
  EXPECT_EQ(tools->SelectedControl(), nullptr);
  FDisplay.Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(GetActiveBarControl(), nullptr);
  EXPECT_TRUE(Clicks.empty());
}

// When the keyboard lets go of its bar, the button under the resting pointer on another bar turns
// hot again without waiting for the mouse to move.
TEST_F(BarInputTest, TheKeyboardLeavingABarLightsTheButtonUnderTheRestingPointer) {
  FileBar->ItemLinks()->AddItemLink(Button(Manager, "Other", "&Other"));
  Pump();
  TdxBarControl* tools = Tools->GetBarControl();
  TdxBarItemControl* zoom = Tools->ItemLinks()->GetLink(0)->Control();
  TPoint p = Centre(Tools->ItemLinks()->GetLink(0));
  FDisplay.MoveMouse(p.x, p.y);
  Pump();
  ASSERT_EQ(tools->SelectedControl(), zoom);
  const struct {
    const char* What;
    WORD Key;
  } cases[] = {{"Escape", VK_ESCAPE}, {"Alt", VK_MENU}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Box->SetFocus();
    Pump();
    FDisplay.KeyDown(VK_MENU);
    FDisplay.Key('O');
    FDisplay.KeyUp(VK_MENU);
    Pump();
    ASSERT_EQ(GetActiveBarControl(), FileBar->GetBarControl());
    ASSERT_EQ(tools->SelectedControl(), nullptr);
    FDisplay.Key(c.Key);
    Pump();
    ASSERT_EQ(GetActiveBarControl(), nullptr);
    EXPECT_EQ(tools->SelectedControl(), zoom);
    EXPECT_EQ(FileBar->GetBarControl()->SelectedControl(), nullptr);
  }
  EXPECT_TRUE(Clicks.empty());
}

// A second form with its own manager and a docked bar: the bar the keyboard reaches from the
// first form's bar by Ctrl+Shift+Tab.
class BarKeyboardFocusTest : public BarInputTest {
public:
  void SetUp() override {
    BarInputTest::SetUp();
    FileBar->ItemLinks()->AddItemLink(Button(Manager, "Other", "&Other"));
    Form2 = CreateForm<TForm>(Application);
    Form2->SetBounds(440, 20, 300, 200);
    Manager2 = new TdxBarManager(Form2);
    auto* off = static_cast<TdxBarButton*>(Button(Manager2, "Off", "Off"));
    off->SetEnabled(false);
    Second = AddBar(Manager2, dsTop, {Button(Manager2, "Alpha", "&Alpha"), off, Button(Manager2, "Beta", "&Beta")});
    Form2->Show();
    Pump();
    Form->SetFocus();
    Box->SetFocus();
    Pump();
  }
  void TearDown() override {
    if (GetActiveBarControl()) GetActiveBarControl()->CloseBar();
    Pump();
    delete Form2;
    BarInputTest::TearDown();
  }
  // Alt with the shared accelerator, then Ctrl+Shift+Tab on to the other form's bar.
  void ReachSecondBar() {
    FDisplay.KeyDown(VK_MENU);
    FDisplay.Key('O');
    FDisplay.KeyUp(VK_MENU);
    Pump();
    ASSERT_EQ(GetActiveBarControl(), FileBar->GetBarControl());
    FDisplay.KeyDown(VK_CONTROL);
    FDisplay.KeyDown(VK_SHIFT);
    FDisplay.Key(VK_TAB);
    FDisplay.KeyUp(VK_SHIFT);
    FDisplay.KeyUp(VK_CONTROL);
    Pump();
    ASSERT_EQ(GetActiveBarControl(), Second->GetBarControl());
  }
  TPoint CentreOf(Integer Link) const { return Centre(Second->ItemLinks()->GetLink(Link)); }
  static TRect WindowRect(TWinControl* C) {
    RECT r{};
    GetWindowRect(C->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }

  TForm* Form2 = nullptr;
  TdxBarManager* Manager2 = nullptr;
  TdxBar* Second = nullptr;
};

// The keyboard reaching a bar brings its form forward and active; however the bar is left, the
// keyboard goes back to the window that had it.
TEST_F(BarKeyboardFocusTest, TheKeyboardGoesBackWhereItWasWhenTheBarItTookIsLeft) {
  struct Case {
    const char* Name;
    std::function<void()> Leave;
  };
  const Case cases[] = {
      {"Escape", [this] { FDisplay.Key(VK_ESCAPE); }},
      {"Alt", [this] { FDisplay.Key(VK_MENU); }},
      {"a press on a disabled button",
       [this] {
         TPoint p = CentreOf(1);
         FDisplay.Click(p.x, p.y);
       }},
      {"a right press on the grip, away from the selected button",
       [this] {
         TRect w = WindowRect(Second->GetBarControl());
         FDisplay.Click(w.left + 3, (w.top + w.bottom) / 2, VK_RBUTTON);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Form->SetFocus();
    Box->SetFocus();
    Pump();
    ASSERT_EQ(GetFocus(), Box->Handle());
    ReachSecondBar();
    EXPECT_EQ(GetActiveWindow(), Form2->Handle());
    EXPECT_EQ(Second->GetBarControl()->SelectedControl(), Second->ItemLinks()->GetLink(0)->Control());
    c.Leave();
    Pump();
    EXPECT_FALSE(Second->GetBarControl()->Active());
    EXPECT_EQ(GetFocus(), Box->Handle());
    // A menu the right press opened closes without running anything.
    while (GetActiveBarControl()) {
      GetActiveBarControl()->CloseBar();
      Pump();
    }
  }
  EXPECT_TRUE(Clicks.empty());
}

}  // namespace

namespace {

// A toolbar window whose behaviour has a press on an open drop-down button end the keyboard's
// hold on the bar first (bit 9), as the ribbon's group windows do.
// A press on a toolbar's sub-item opens its menu under the held button; dragged onto an entry of
// the menu and released there, the press runs that entry.
TEST_F(BarInputTest, APressOnASubItemDraggedIntoItsMenuRunsTheEntryReleasedOn) {
  auto* sub = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  sub->SetName("Sub");
  sub->SetCaption("&Sub");
  sub->ItemLinks()->AddItemLink(Item("Zoom"));
  sub->ItemLinks()->AddItemLink(Item("Open"));
  FileBar->ItemLinks()->AddItemLink(sub);
  Pump();
  TdxBarControl* bar = FileBar->GetBarControl();
  const TPoint opener = Centre(FileBar->ItemLinks()->GetLink(2));
  FDisplay.MoveMouse(opener.x, opener.y);
  FDisplay.Press();
  Pump();
  TCustomdxBarControl* menu = GetActiveBarControl();
  ASSERT_TRUE(menu && menu != bar);
  const TPoint entry = Centre(menu->ItemLinks()->GetLink(1));
  FDisplay.MoveMouse(entry.x - 4, entry.y);
  FDisplay.MoveMouse(entry.x, entry.y);
  Pump();
  ASSERT_EQ(menu->SelectedControl(), menu->ItemLinks()->GetLink(1)->Control());
  FDisplay.Release();
  Pump();
  EXPECT_EQ(Clicks, std::vector<String>{"Open"});
  EXPECT_EQ(GetActiveBarControl(), nullptr);
  while (GetActiveBarControl()) {
    GetActiveBarControl()->CloseBar();
    Pump();
  }
}

class TPressEndsKeyboardBarControl : public TdxBarControl {
public:
  using TdxBarControl::TdxBarControl;
  Word BehaviorOptions() const override { return Word(TdxBarControl::BehaviorOptions() | (1 << 9)); }
};
using TPressEndsKeyboardDockControl = TDockControlOf<TPressEndsKeyboardBarControl>;

// The keyboard opened a drop-down button's menu (Alt with a shared accelerator, Right, Down). A
// press on the button part closes the menu at once and takes the button as a press does where
// the bar's behaviour asks for it, so the release clicks it; otherwise the press leaves the open
// menu alone.
TEST_F(BarInputTest, APressOnAnOpenDropDownButtonEndsTheKeyboardsHoldWhereTheBarAsksForIt) {
  auto* print = PrintWithZoomMenuAndOther();
  auto* menu = static_cast<TdxBarPopupMenu*>(print->DropDownMenu());
  for (bool pressEnds : {false, true}) {
    SCOPED_TRACE(pressEnds);
    if (pressEnds) {
      auto* site = new TPressEndsKeyboardDockControl(Form);
      site->SetParent(Form);
      site->SetBarManager(Manager);
      site->SetAlign(alTop);
      FileBar->SetDockControl(site);
      ASSERT_NE(dynamic_cast<TPressEndsKeyboardBarControl*>(FileBar->GetBarControl()), nullptr);
    }
    Clicks.clear();
    Box->SetFocus();
    Pump();
    FDisplay.KeyDown(VK_MENU);
    FDisplay.Key('O');
    FDisplay.KeyUp(VK_MENU);
    FDisplay.Key(VK_RIGHT);
    FDisplay.Key(VK_RIGHT);
    FDisplay.Key(VK_DOWN);
    Pump();
    TdxBarControl* bar = FileBar->GetBarControl();
    TdxBarItemControl* c = FileBar->ItemLinks()->GetLink(2)->Control();
    ASSERT_EQ(bar->SelectedControl(), c);
    ASSERT_TRUE(menu->IsShown());
    TRect r = bar->GetItemScreenRect(c);
    FDisplay.MoveMouse(r.left + 4, (r.top + r.bottom) / 2);
    FDisplay.Press();
    Pump();
    EXPECT_EQ(menu->IsShown(), !pressEnds);
    EXPECT_EQ(bar->SelectedControl(), c);
    FDisplay.Release();
    Pump();
    EXPECT_EQ(Clicks, pressEnds ? std::vector<String>{"Print"} : std::vector<String>{});
    EXPECT_EQ(menu->IsShown(), !pressEnds);
    while (GetActiveBarControl()) {
      GetActiveBarControl()->CloseBar();
      Pump();
    }
  }
}

// A press on a disabled toolbar control closes the toolbar the keyboard holds, but while the
// selected button's drop-down is open it only missed the menu, which stays open.
TEST_F(BarInputTest, APressOnADisabledControlLeavesAnOpenDropDownOpen) {
  auto* print = PrintWithZoomMenuAndOther();
  auto* menu = static_cast<TdxBarPopupMenu*>(print->DropDownMenu());
  Item("Other")->SetEnabled(false);
  for (bool dropped : {false, true}) {
    SCOPED_TRACE(dropped);
    Clicks.clear();
    Box->SetFocus();
    Pump();
    TdxBarControl* bar = FileBar->GetBarControl();
    TdxBarItemControl* c = FileBar->ItemLinks()->GetLink(2)->Control();
    // The pointer rests on the disabled control while the keyboard opens the menu: a move
    // would hot-track it.
    TRect off = bar->GetItemScreenRect(FileBar->ItemLinks()->GetLink(3)->Control());
    FDisplay.MoveMouse((off.left + off.right) / 2, (off.top + off.bottom) / 2);
    Pump();
    bar->ActivateWithControl(c);
    Pump();
    if (dropped) FDisplay.Key(VK_DOWN);
    Pump();
    ASSERT_EQ(bar->SelectedControl(), c);
    ASSERT_EQ(menu->IsShown(), dropped);
    FDisplay.Press();
    Pump();
    FDisplay.Release();
    Pump();
    EXPECT_EQ(menu->IsShown(), dropped);
    EXPECT_EQ(bar->Active(), dropped);
    if (dropped) EXPECT_EQ(bar->SelectedControl(), c);
    EXPECT_TRUE(Clicks.empty());
    while (GetActiveBarControl()) {
      GetActiveBarControl()->CloseBar();
      Pump();
    }
    FDisplay.MoveMouse(5, 400);
    Pump();
  }
}

}  // namespace


namespace {

// Alt with an accelerator passes over a disabled item to the next one that has it, which is then
// the only one and is clicked.
TEST_F(BarInputTest, AnAcceleratorPassesOverADisabledItem) {
  FileBar->ItemLinks()->AddItemLink(Button(Manager, "Other", "&Other"));
  Manager->GetItemByName("Open")->SetEnabled(false);
  Pump();
  Box->SetFocus();
  Pump();
  FDisplay.KeyDown(VK_MENU);
  FDisplay.Key('O');
  FDisplay.KeyUp(VK_MENU);
  Pump();
  EXPECT_EQ(Clicks, (std::vector<String>{"Other"}));
  FDisplay.Key(VK_ESCAPE);
  FDisplay.Key(VK_ESCAPE);
  Pump();
}

}  // namespace

namespace {

// A toolbar window that notes the keys it is sent.
class TKeyNotingBarControl : public TdxBarControl {
public:
  using TdxBarControl::TdxBarControl;
  bool IsMainMenuBar() const override { return false; }
  std::vector<WPARAM> Keys;

protected:
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_KEYDOWN) Keys.push_back(M.WParam);
    TdxBarControl::Dispatch(M);
  }
};

// On an active toolbar a unique accelerator selects its link and runs it as Enter pressed on the
// toolbar would; a window still to be made takes no selection.
TEST_F(BarInputTest, AnAcceleratorOnAnActiveToolbarRunsItsLinkAsEnter) {
  auto* site = new TDockControlOf<TKeyNotingBarControl>(Form);
  site->SetParent(Form);
  site->SetBarManager(Manager);
  FileBar->SetDockControl(site);
  Pump();
  auto* w = dynamic_cast<TKeyNotingBarControl*>(FileBar->GetBarControl());
  ASSERT_NE(w, nullptr);
  w->SelectItemControl(FileBar->ItemLinks()->GetLink(0)->Control());
  w->SetActiveState(true);
  ASSERT_EQ(GetActiveBarControl(), w);
  FDisplay.Key('S');
  Pump();
  EXPECT_EQ(Clicks, (std::vector<String>{"Save"}));
  EXPECT_EQ(w->Keys, (std::vector<WPARAM>{'S', VK_RETURN}));
  FDisplay.Key(VK_ESCAPE);
  Pump();

  // A toolbar of a form not shown yet.
  TForm* hidden = CreateForm<TForm>(Application);
  auto* m = new TdxBarManager(hidden);
  TdxBar* later = AddBar(m, dsTop, {Button(m, "Hidden", "&Hidden")});
  TdxBarControl* unmade = later->GetBarControl();
  ASSERT_NE(unmade, nullptr);
  ASSERT_FALSE(unmade->HandleAllocated());
  ASSERT_NE(later->ItemLinks()->GetLink(0)->Control(), nullptr);
  unmade->SelectItemControl(later->ItemLinks()->GetLink(0)->Control());
  EXPECT_EQ(unmade->SelectedControl(), nullptr);
  EXPECT_EQ(m->SelectedItem(), nullptr);
  delete hidden;
}

// A shortcut typed on the form reaches a bar only while its window says it is showing; the bar
// hands it to its links.
TEST_F(BarInputTest, AShortCutReachesOnlyBarsWhoseWindowsSayTheyShow) {
  auto* site = new TDockControlOf<TShowingBarControl>(Form);
  site->SetBarManager(Manager);
  site->SetParent(Form);
  site->SetDockAlign(dalBottom);
  TdxBarButton* rename = Button(Manager, "Rename", "&Rename");
  rename->SetShortCut(static_cast<TShortCut>(scCtrl | 'R'));
  TdxBar* bar = AddBar(Manager, dsTop, {rename});
  bar->SetDockControl(site);
  Pump();
  ASSERT_TRUE(dynamic_cast<TShowingBarControl*>(bar->GetBarControl()));
  for (bool showing : {true, false}) {
    SCOPED_TRACE(showing ? "showing" : "not showing");
    TShowingBarControl::Showing = showing;
    TShowingBarControl::Asked = 0;
    Clicks.clear();
    Box->SetFocus();
    Pump();
    FDisplay.KeyDown(VK_CONTROL);
    FDisplay.Key('R');
    FDisplay.KeyUp(VK_CONTROL);
    Pump();
    EXPECT_GT(TShowingBarControl::Asked, 0);
    EXPECT_EQ(Clicks, showing ? std::vector<String>{"Rename"} : std::vector<String>{});
  }
  TShowingBarControl::Showing = true;
  // Asked directly, the bar's links take their own shortcuts only.
  Clicks.clear();
  EXPECT_TRUE(bar->HandleShortCut(static_cast<TShortCut>(scCtrl | 'R')));
  EXPECT_FALSE(bar->HandleShortCut(static_cast<TShortCut>(scCtrl | 'Q')));
  EXPECT_FALSE(bar->HandleShortCut(0));
  EXPECT_EQ(Clicks, std::vector<String>{"Rename"});
}

// The main menu's shortcuts work while the menu is hidden, as a form's menu commands do; its
// accelerators need its window on the screen.
TEST_F(BarInputTest, AHiddenMainMenuKeepsItsShortCutsButNotItsAccelerators) {
  FileBar->SetIsMainMenu(true);
  Item("Save")->SetShortCut(static_cast<TShortCut>(scCtrl | 'S'));
  struct Case {
    bool Shown;
    UINT Modifier;
    std::vector<String> Clicked;
  } cases[] = {
      {true, VK_CONTROL, {"Save"}},
      {true, VK_MENU, {"Save"}},
      {false, VK_CONTROL, {"Save"}},
      {false, VK_MENU, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.Shown ? "shown" : "hidden") << (c.Modifier == VK_MENU ? " Alt" : " Ctrl"));
    FileBar->SetVisible(c.Shown);
    Clicks.clear();
    Box->SetFocus();
    Pump();
    ASSERT_EQ(FileBar->GetBarControl() != nullptr, c.Shown);
    FDisplay.KeyDown(c.Modifier);
    FDisplay.Key('S');
    FDisplay.KeyUp(c.Modifier);
    Pump();
    EXPECT_EQ(Clicks, c.Clicked);
  }
}

}  // namespace
