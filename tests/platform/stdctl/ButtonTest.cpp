// Buttons driven by mouse, keyboard and messages: clicks, checks, radio groups, owner drawing.
#include "StdCtl.h"
#include "platform/user/UserTestUtil.h"

namespace {

// A parent window collects what its buttons report: FClicks holds the id and notice code of each
// WM_COMMAND, FDraws a copy of each owner-draw request. Input comes either through the simulated
// display, which needs Pump to be handled, or through SendMessage, which acts at once.
class ButtonTest : public TUserTest {
public:
  void SetUp() override {
    TUserTest::SetUp();
    // The "BUTTON" class must be registered before Button can create a window of it.
    RegisterStdControls();
    FParent = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, nullptr, 0,
                     [this](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT& r) {
                       // Only recorded; the false at the end leaves the message to the normal
                       // handling. WM_DRAWITEM is answered here instead.
                       if (msg == WM_COMMAND) FClicks.push_back({LOWORD(wp), HIWORD(wp)});
                       if (msg == WM_DRAWITEM) {
                         FDraws.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
                         r = TRUE;
                         return true;
                       }
                       return false;
                     });
  }
  HWND Button(DWORD style, int id, int y, const char* text = "Button") {
    // For a child window the menu argument carries the control id, which comes back in the low
    // word of WM_COMMAND.
    return CreateWindowEx(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | style, 10, y, 100, 24, FParent,
                          reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
  }
  void ClickOn(HWND h, int dx = 10, int dy = 10) {
    POINT p{dx, dy};
    ClientToScreen(h, &p);
    FDisplay.Click(p.x, p.y);
    Pump();
    // Moves the clock on so that the next click counts as a new single click and not as the second
    // half of a double click.
    AdvanceClock(1000);
  }
  HWND FParent = nullptr;
  std::vector<std::pair<WORD, WORD>> FClicks;
  std::vector<DRAWITEMSTRUCT> FDraws;
};

TEST_F(ButtonTest, PushClicksOnReleaseInsideOrBySpace) {
  HWND b = Button(BS_PUSHBUTTON, 11, 10);
  ClickOn(b);
  ASSERT_EQ(FClicks.size(), 1u);
  EXPECT_EQ(FClicks[0], std::make_pair(WORD(11), BN_CLICKED));
  EXPECT_EQ(GetFocus(), b);
  // pressed, dragged out and released outside: no click, and the pushed look follows the mouse
  POINT in{10, 10}, out{200, 10};
  // The button is 100 wide, so x = 200 lies outside it.
  ClientToScreen(b, &in);
  ClientToScreen(b, &out);
  FDisplay.MoveMouse(in.x, in.y);
  FDisplay.Press();
  Pump();
  EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  FDisplay.MoveMouse(out.x, out.y);
  Pump();
  EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(FClicks.size(), 1u);
  // A capture kept after the release would go on drawing all mouse input to the button.
  EXPECT_EQ(GetCapture(), nullptr);
  // The key reaches the button because the first click gave it the focus.
  FDisplay.Key(VK_SPACE);
  Pump();
  EXPECT_EQ(FClicks.size(), 2u);
  SendMessage(b, BM_CLICK, 0, 0);
  EXPECT_EQ(FClicks.size(), 3u);
  EnableWindow(b, FALSE);
  SendMessage(b, BM_CLICK, 0, 0);
  // A disabled button ignores BM_CLICK, so the count stays at 3.
  EXPECT_EQ(FClicks.size(), 3u);
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  // The dialog code follows the style, which is how a dialog can tell its default button from the
  // others.
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(ButtonTest, CheckBoxesCycleTheirStates) {
  struct Case {
    DWORD Style;
    std::vector<WPARAM> After;  // the check after each click
  } cases[] = {
      {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED}},
      {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
      {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED}},  // the owner checks it
  };
  for (auto& c : cases) {
    HWND b = Button(c.Style, 20, 40, "Check");
    // Clicks run through the whole cycle and end unchecked. For BS_CHECKBOX the state never moves,
    // yet each click is still reported.
    for (WPARAM want : c.After) {
      ClickOn(b, 5, 10);
      EXPECT_EQ(static_cast<WPARAM>(SendMessage(b, BM_GETCHECK, 0, 0)), want) << c.Style;
    }
    EXPECT_EQ(FClicks.size(), c.After.size());
    // The count above is per style, so the record starts empty for each button.
    FClicks.clear();
    DestroyWindow(b);
  }
}

TEST_F(ButtonTest, RadioButtonsUncheckTheirGroupOnly) {
  // WS_GROUP starts a group that runs up to the next control with that style, so A, B and C belong
  // together and D stands alone.
  HWND a = Button(BS_AUTORADIOBUTTON | WS_GROUP, 1, 10, "A");
  HWND b = Button(BS_AUTORADIOBUTTON, 2, 40, "B");
  HWND c = Button(BS_AUTORADIOBUTTON, 3, 70, "C");
  HWND d = Button(BS_AUTORADIOBUTTON | WS_GROUP, 4, 100, "D");  // a group of its own
  // D is checked before the others are used, so it would show if a click in the first group
  // reached beyond it.
  SendMessage(d, BM_SETCHECK, BST_CHECKED, 0);
  ClickOn(a, 5, 10);
  ClickOn(c, 5, 10);
  EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  EXPECT_EQ(SendMessage(d, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  SendMessage(b, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
  // reached by the keyboard, a radio button is chosen
  size_t clicks = FClicks.size();
  SetFocus(a);
  EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  // Getting the focus chose A and sent exactly one notice, just as a click would.
  EXPECT_EQ(FClicks.size(), clicks + 1);
  // a double click on a radio button is told apart
  POINT p{5, 10};
  ClientToScreen(b, &p);
  // Two clicks without moving the clock, unlike ClickOn, so the second one makes a double click.
  FDisplay.Click(p.x, p.y);
  FDisplay.Click(p.x, p.y);
  Pump();
  EXPECT_EQ(FClicks.back().second, BN_DOUBLECLICKED);
}

TEST_F(ButtonTest, OwnerDrawGetsSelectedFocusAndCueStates) {
  HWND b = Button(BS_OWNERDRAW, 30, 10);
  UpdateWindow(FParent);
  Pump();
  ASSERT_FALSE(FDraws.empty());
  EXPECT_EQ(FDraws.back().CtlType, ODT_BUTTON);
  EXPECT_EQ(FDraws.back().itemState & (ODS_SELECTED | ODS_FOCUS), 0u);
  SetFocus(b);
  SendMessage(b, BM_SETSTATE, TRUE, 0);
  // Paints at once, so the last entry in FDraws shows the state just set.
  UpdateWindow(b);
  EXPECT_EQ(FDraws.back().itemState & (ODS_SELECTED | ODS_FOCUS), ODS_SELECTED | ODS_FOCUS);
  SendMessage(b, WM_UPDATEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
  UpdateWindow(b);
  // Hiding the focus cue is reported as a flag of its own, for the owner's drawing to obey.
  EXPECT_TRUE(FDraws.back().itemState & ODS_NOFOCUSRECT);
  SendMessage(b, BM_SETSTATE, FALSE, 0);
  UpdateWindow(b);
  EXPECT_FALSE(FDraws.back().itemState & ODS_SELECTED);
  EXPECT_EQ(FDraws.back().hwndItem, b);
}

}  // namespace

namespace {

// One click on an unfocused, unchecked automatic radio button chooses it once, by mouse and by
// BM_CLICK alike; BM_CLICK presses and releases the left button, which a subclass sees.
TEST_F(ButtonTest, OneClickIsOneNotice) {
  HWND other = Button(BS_PUSHBUTTON, 9, 130, "Other");
  struct TCase {
    bool ByMessage;
  } cases[] = {{false}, {true}};
  for (auto& k : cases) {
    HWND r = Button(BS_AUTORADIOBUTTON | WS_GROUP, 5, 10, "R");
    // Takes the focus away from the radio button first. Gaining the focus also chooses such a
    // button and sends a notice, so a click that brings the focus along could easily be reported
    // twice.
    SetFocus(other);
    Pump();
    FClicks.clear();
    if (k.ByMessage)
      SendMessage(r, BM_CLICK, 0, 0);
    else
      ClickOn(r, 5, 10);
    EXPECT_EQ(FClicks.size(), 1u) << k.ByMessage;
    EXPECT_EQ(SendMessage(r, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    EXPECT_EQ(GetFocus(), r);
    DestroyWindow(r);
  }

  HWND b = Button(BS_PUSHBUTTON, 6, 40, "Sub");
  std::vector<UINT> seen;
  auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtr(b, GWLP_WNDPROC));
  WNDPROC sub = MakeWndProc([&seen, old](HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) seen.push_back(msg);
    // Each message goes on to the button's own procedure; without that, BM_CLICK would have no
    // effect.
    return CallWindowProc(old, h, msg, wp, lp);
  });
  SetWindowLongPtr(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sub));
  FClicks.clear();
  SendMessage(b, BM_CLICK, 0, 0);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  ASSERT_EQ(FClicks.size(), 1u);
  EXPECT_EQ(FClicks[0], std::make_pair(WORD(6), BN_CLICKED));
  EXPECT_EQ(GetCapture(), nullptr);
  // The old procedure goes back before sub is freed, because the button lives on and still
  // receives messages when it is destroyed.
  SetWindowLongPtr(b, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  FreeWndProc(sub);
}

// Every change of the push state passes through the button's own BM_SETSTATE, so a procedure in
// front of the button (a skin drawing it) follows mouse, space key and focus loss.
TEST_F(ButtonTest, PushStateChangesGoThroughBmSetState) {
  HWND b = Button(BS_PUSHBUTTON, 12, 10);
  std::vector<WPARAM> states;
  // A WH_CALLWNDPROC hook sees sent messages before the window does, so it records BM_SETSTATE
  // even when the button sends it to itself.
  HHOOK hook = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [&](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        auto* cwp = reinterpret_cast<CWPSTRUCT*>(lp);
        if (cwp->hwnd == b && cwp->message == BM_SETSTATE) states.push_back(cwp->wParam);
        return CallNextHookEx(nullptr, code, wp, lp);
      },
      GetCurrentThreadId());
  POINT in{10, 10}, out{200, 10};
  ClientToScreen(b, &in);
  ClientToScreen(b, &out);
  FDisplay.MoveMouse(in.x, in.y);
  FDisplay.Press();
  Pump();
  FDisplay.MoveMouse(out.x, out.y);
  Pump();
  FDisplay.MoveMouse(in.x, in.y);
  Pump();
  FDisplay.Release();
  Pump();
  // One entry for each step: pressed, dragged out, dragged back in, released.
  EXPECT_EQ(states, (std::vector<WPARAM>{TRUE, FALSE, TRUE, FALSE}));
  states.clear();
  SendMessage(b, WM_KEYDOWN, VK_SPACE, 0);
  // No key release is ever sent, so only the loss of focus can undo the push.
  SetFocus(FParent);  // focus lost with the space key down
  EXPECT_EQ(states, (std::vector<WPARAM>{TRUE, FALSE}));
  // The hook refers to the local variables states and b, so it has to go before they do.
  UnhookWindowsHookEx(hook);
}

}  // namespace
