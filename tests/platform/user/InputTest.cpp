// Input injected on the headless display: mouse and keys, hooks on them, capture, focus and
// activation, and hit testing with regions and transparent windows.
#include "KeyboardLayout.h"
#include "UserTestUtil.h"

namespace {

class Input : public TUserTest {};

TEST_F(Input, ActivationAndFocusNameTheOtherWindow) {
  HWND a = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
  HWND edit = Create(WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, a);
  SetFocus(edit);
  ASSERT_EQ(GetActiveWindow(), a);
  ASSERT_EQ(GetFocus(), edit);
  HWND b = Create(WS_OVERLAPPEDWINDOW, 300, 0, 200, 200);
  Log().clear();
  ShowWindow(b, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  auto seq = Only({WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS});
  ASSERT_EQ(seq.size(), 6u);
  std::vector<std::tuple<HWND, UINT, WPARAM, LPARAM>> expect = {
      {a, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(b)},
      {a, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(b)},
      {b, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(a)},
      {b, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(a)},
      {edit, WM_KILLFOCUS, reinterpret_cast<WPARAM>(b), 0},
      {b, WM_SETFOCUS, reinterpret_cast<WPARAM>(edit), 0}};
  for (size_t i = 0; i < expect.size(); ++i) {
    EXPECT_EQ(seq[i].Hwnd, std::get<0>(expect[i])) << i;
    EXPECT_EQ(seq[i].Msg, std::get<1>(expect[i])) << i;
    EXPECT_EQ(seq[i].WParam, std::get<2>(expect[i])) << i;
    EXPECT_EQ(seq[i].LParam, std::get<3>(expect[i])) << i;
  }
  // a click on the first window activates it again, as a click
  Log().clear();
  FDisplay.Click(50, 100);
  Pump();
  EXPECT_EQ(GetActiveWindow(), a);
  auto act = Only({WM_ACTIVATE}, a);
  ASSERT_EQ(act.size(), 1u);
  EXPECT_EQ(LOWORD(act[0].WParam), WA_CLICKACTIVE);
  EXPECT_EQ(act[0].LParam, reinterpret_cast<LPARAM>(b));
  EXPECT_EQ(Only({WM_MOUSEACTIVATE}, a).size(), 1u);
  // leaving the application: the active window hears it with no other window
  Log().clear();
  NotifyNativeActivate(nullptr, false);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  auto app = Only({WM_ACTIVATEAPP});
  EXPECT_EQ(app.size(), 2u);
  EXPECT_EQ(app[0].WParam, static_cast<WPARAM>(FALSE));
  auto kill = Only({WM_KILLFOCUS});
  ASSERT_EQ(kill.size(), 1u);
  EXPECT_EQ(kill[0].WParam, 0u);
  NotifyNativeActivate(nullptr, true);
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(Input, PopupsShownWithoutActivationStayInactive) {
  HWND form = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300);
  HWND popup = Create(WS_POPUP, 50, 50, 100, 100, form, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (m != WM_MOUSEACTIVATE) return false;
    r = MA_NOACTIVATE;
    return true;
  });
  Log().clear();
  ShowWindow(popup, SW_SHOWNA);
  EXPECT_TRUE(IsWindowVisible(popup));
  SetWindowPos(popup, HWND_TOPMOST, 60, 60, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  EXPECT_EQ(GetActiveWindow(), form);
  EXPECT_TRUE(Only({WM_ACTIVATE, WM_NCACTIVATE}).empty());
  FDisplay.Click(80, 80);  // on the popup, above the form
  Pump();
  EXPECT_EQ(GetActiveWindow(), form);
  EXPECT_EQ(Only({WM_LBUTTONDOWN}, popup).size(), 1u);
  EXPECT_EQ(Only({WM_MOUSEACTIVATE}, popup).size(), 1u);
  EXPECT_EQ(GetParent(popup), form);
}

// A press on a control of the already active window asks the control what it does, and the
// question goes up through its parents until one answers; the active window itself is not asked
// about a press on its own client area.
TEST_F(Input, PressesInTheActiveWindowAskTheControlAndItsParents) {
  struct Case {
    const char* Name;
    LRESULT InnerAnswer;  // 0: the default answer, which asks the parent
    std::vector<const char*> Asked;
    bool PressArrives;
  };
  const Case cases[] = {
      {"default answers reach the window", 0, {"button", "panel", "form"}, true},
      {"a control that answers keeps it from its parents", MA_NOACTIVATE, {"button"}, true},
      {"an answer that eats the press", MA_NOACTIVATEANDEAT, {"button"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    AdvanceClock(1000);  // no double click with the case before
    HWND form = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300);
    HWND panel = Create(WS_CHILD | WS_VISIBLE, 20, 20, 200, 200, form);
    HWND button = Create(WS_CHILD | WS_VISIBLE, 10, 10, 80, 30, panel, 0,
                         [&](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
                           if (m != WM_MOUSEACTIVATE || !c.InnerAnswer) return false;
                           r = c.InnerAnswer;
                           return true;
                         });
    Pump();
    ASSERT_EQ(GetActiveWindow(), form);
    // the button's screen place: the form's client area starts below its caption
    POINT at{40, 20};
    ClientToScreen(button, &at);
    Log().clear();
    FDisplay.Click(at.x, at.y);
    Pump();
    const std::map<HWND, const char*> names{{form, "form"}, {panel, "panel"}, {button, "button"}};
    std::vector<const char*> asked;
    for (const TRecord& r : Only({WM_MOUSEACTIVATE})) {
      asked.push_back(names.at(r.Hwnd));
      EXPECT_EQ(reinterpret_cast<HWND>(r.WParam), form);
      EXPECT_EQ(LOWORD(r.LParam), HTCLIENT);
      EXPECT_EQ(HIWORD(r.LParam), WM_LBUTTONDOWN);
    }
    EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.end()),
              std::vector<std::string>(c.Asked.begin(), c.Asked.end()));
    EXPECT_EQ(Only({WM_LBUTTONDOWN}, button).size(), c.PressArrives ? 1u : 0u);
    EXPECT_EQ(GetActiveWindow(), form);
    // a press on the form's own client area asks nobody
    POINT free{250, 250};
    ClientToScreen(form, &free);
    Log().clear();
    FDisplay.Click(free.x, free.y);
    Pump();
    EXPECT_EQ(Only({WM_LBUTTONDOWN}, form).size(), 1u);
    EXPECT_TRUE(Only({WM_MOUSEACTIVATE}).empty());
    DestroyWindow(form);
    Pump();
  }
}

TEST_F(Input, CaptureTakesAllMouseInputAcrossWindows) {
  HWND a = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = Create(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  Pump();
  SetCapture(a);
  Log().clear();
  FDisplay.Click(250, 50);  // over b
  FDisplay.Click(900, 700);  // over no window at all
  Pump();
  auto downs = Only({WM_LBUTTONDOWN});
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].Hwnd, a);
  EXPECT_EQ(GET_X_LPARAM(downs[0].LParam), 250);  // in a's client coordinates
  EXPECT_EQ(downs[1].Hwnd, a);
  EXPECT_EQ(GET_X_LPARAM(downs[1].LParam), 900);
  EXPECT_TRUE(Only({WM_LBUTTONDOWN}, b).empty());
  EXPECT_TRUE(Only({WM_SETCURSOR}).empty());
  SetCapture(b);
  auto changed = Only({WM_CAPTURECHANGED}, a);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(reinterpret_cast<HWND>(changed[0].LParam), b);
  ReleaseCapture();
  changed = Only({WM_CAPTURECHANGED}, b);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].LParam, 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, DoubleClicksNeedTheClassStyleTimeAndPlace) {
  HWND h = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  Pump();
  struct Case {
    int Dx;
    DWORD Wait;
    UINT Second;
  };
  for (Case c : {Case{0, 100, WM_LBUTTONDBLCLK}, Case{1, 500, WM_LBUTTONDBLCLK}, Case{0, 501, WM_LBUTTONDOWN},
                 Case{3, 100, WM_LBUTTONDOWN}}) {
    AdvanceClock(2000);
    Log().clear();
    FDisplay.Click(20, 20);
    AdvanceClock(c.Wait);
    FDisplay.Click(20 + c.Dx, 20);
    Pump();
    auto downs = Only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}, h);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[1].Msg, c.Second) << c.Dx << " " << c.Wait;
  }
}

TEST_F(Input, ChildStyledWindowsOnTheDesktopAreNeverActivated) {
  HWND form = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300);
  HWND owner = Create(WS_POPUP, 0, 0, 10, 10);
  HWND tool = Create(WS_CHILD, 50, 50, 100, 100, owner, WS_EX_TOOLWINDOW);
  SetParent(tool, nullptr);
  ShowWindow(tool, SW_SHOW);
  ASSERT_TRUE(IsWindowVisible(tool));
  EXPECT_EQ(SetActiveWindow(tool), nullptr);
  EXPECT_EQ(GetActiveWindow(), form);
  Log().clear();
  FDisplay.Click(80, 80);
  Pump();
  EXPECT_EQ(GetActiveWindow(), form);
  EXPECT_EQ(Only({WM_LBUTTONDOWN}, tool).size(), 1u);
  EXPECT_TRUE(Only({WM_MOUSEACTIVATE}, tool).empty());
}

TEST_F(Input, AnActivationMadeDuringADeactivationGivesWayToTheRequest) {
  HWND a = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
  bool handedBack = false;
  HWND b = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 200, nullptr, 0,
                  [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT&) {
                    // The deactivated window hands the activation back to the first one, once.
                    if (m == WM_ACTIVATE && LOWORD(w) == WA_INACTIVE && !handedBack) {
                      handedBack = true;
                      SetActiveWindow(a);
                    }
                    return false;
                  });
  ASSERT_EQ(GetActiveWindow(), b);
  Log().clear();
  NotifyNativeActivate(nullptr, false);
  EXPECT_TRUE(handedBack);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  // the program is left: the first window is not activated on the way, it is the one to come back to
  EXPECT_TRUE(Only({WM_ACTIVATE}, a).empty());
  for (const TRecord& r : Only({WM_NCACTIVATE}, a)) EXPECT_EQ(r.WParam, static_cast<WPARAM>(FALSE));
  NotifyNativeActivate(nullptr, true);
  EXPECT_EQ(GetActiveWindow(), a);
  // its handler reads this test's own state, so its window goes before the test ends
  DestroyWindow(b);
}

// The active window of the program hides or destroys itself on hearing that the program is left
// (a drop-down closing): no other window is activated on the way, so the desktop's focus stays with
// the other program, and the window hears of its deactivation once; coming back activates the owner.
TEST_F(Input, AWindowGoingAwayAsTheProgramIsLeftActivatesNoOther) {
  const struct {
    const char* Name;
    bool Destroy, Owned;
  } cases[] = {{"hidden", false, true}, {"destroyed", true, true}, {"hidden, alone", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    HWND form = c.Owned ? Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300) : nullptr;
    HWND drop = Create(WS_POPUP, 50, 50, 100, 100, form, 0, [&](HWND self, UINT m, WPARAM w, LPARAM, LRESULT&) {
      if (m == WM_ACTIVATE && LOWORD(w) == WA_INACTIVE) {
        if (c.Destroy)
          DestroyWindow(self);
        else
          ShowWindow(self, SW_HIDE);
      }
      return false;
    });
    ShowWindow(drop, SW_SHOW);
    ASSERT_EQ(GetActiveWindow(), drop);
    Log().clear();
    NotifyNativeActivate(nullptr, false);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(Only({WM_ACTIVATE}, drop).size(), 1u);
    if (c.Owned) {
      EXPECT_TRUE(Only({WM_ACTIVATE}, form).empty());
      for (const TRecord& r : Only({WM_NCACTIVATE}, form)) EXPECT_EQ(r.WParam, static_cast<WPARAM>(FALSE));
      auto app = Only({WM_ACTIVATEAPP}, form);
      ASSERT_EQ(app.size(), 1u);
      EXPECT_EQ(app[0].WParam, static_cast<WPARAM>(FALSE));
    }
    NotifyNativeActivate(nullptr, true);
    EXPECT_EQ(GetActiveWindow(), form);
    if (form) DestroyWindow(form);
    if (IsWindow(drop)) DestroyWindow(drop);
  }
}

TEST_F(Input, KeysBecomeMessagesWithStateAndCharacters) {
  HWND h = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  SetFocus(h);
  Pump();
  Log().clear();
  FDisplay.KeyDown(VK_SHIFT);
  FDisplay.Key('A');
  FDisplay.KeyUp(VK_SHIFT);
  FDisplay.KeyDown(VK_MENU);
  FDisplay.Key('X');
  FDisplay.KeyUp(VK_MENU);
  FDisplay.Type("é");
  MSG m;
  bool shiftSeen = false;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_KEYDOWN && m.wParam == 'A') shiftSeen = GetKeyState(VK_SHIFT) < 0;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  EXPECT_TRUE(shiftSeen);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  auto chars = Only({WM_CHAR, WM_SYSCHAR}, h);
  ASSERT_EQ(chars.size(), 4u);
  EXPECT_EQ(chars[0].Msg, WM_CHAR);
  EXPECT_EQ(chars[0].WParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(chars[1].Msg, WM_SYSCHAR);
  EXPECT_EQ(chars[1].WParam, static_cast<WPARAM>('x'));
  EXPECT_EQ(chars[2].WParam, 0xC3u);  // UTF-8 bytes, one message each
  EXPECT_EQ(chars[3].WParam, 0xA9u);
  auto sys = Only({WM_SYSKEYDOWN}, h);
  ASSERT_EQ(sys.size(), 2u);  // Alt itself and Alt+X
  EXPECT_TRUE(sys[1].LParam & (1 << 29));
  auto ups = Only({WM_KEYUP, WM_SYSKEYUP}, h);
  for (auto& u : ups) EXPECT_TRUE(static_cast<DWORD>(u.LParam) & 0x80000000u);
  EXPECT_EQ(VkKeyScan('a'), 'A');
  EXPECT_EQ(VkKeyScan('A'), 0x100 | 'A');
  EXPECT_EQ(MapVirtualKey('Q', MAPVK_VK_TO_VSC), 0x10u);
  EXPECT_EQ(MapVirtualKey(VK_OEM_2, MAPVK_VK_TO_CHAR), static_cast<UINT>('/'));
}

// A German layout types its umlauts on the keys the US one has punctuation on: ToAscii answers
// the character, a typed key posts its UTF-8 bytes, and the US layout comes back.
TEST_F(Input, TheGermanLayoutTypesUmlauts) {
  HKL german = LoadKeyboardLayout("00000407", 0);
  ASSERT_NE(german, nullptr);
  EXPECT_EQ(LoadKeyboardLayout("00000999", 0), nullptr);
  HKL us = ActivateKeyboardLayout(german, 0);
  ASSERT_NE(us, nullptr);
  struct Case {
    UINT Vk;
    bool Shift;
    WORD Want;
  } cases[] = {{VK_OEM_7, false, 0xE4}, {VK_OEM_7, true, 0xC4}, {VK_OEM_1, false, 0xFC},
               {VK_OEM_3, true, 0xD6},  {'A', false, 'a'},     {VK_OEM_2, false, '/'}};
  for (const Case& c : cases) {
    BYTE state[256] = {};
    if (c.Shift) state[VK_SHIFT] = 0x80;
    WORD ch = 0;
    EXPECT_EQ(ToAscii(c.Vk, 0, state, &ch, 0), 1);
    EXPECT_EQ(ch, c.Want) << c.Vk << " " << c.Shift;
  }
  EXPECT_EQ(MapVirtualKey(VK_OEM_7, MAPVK_VK_TO_CHAR), 0xC4u);
  HWND h = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  SetFocus(h);
  Pump();
  Log().clear();
  FDisplay.KeyDown(VK_OEM_7);
  FDisplay.KeyUp(VK_OEM_7);
  Pump();
  auto chars = Only({WM_CHAR}, h);
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].WParam, 0xC3u);
  EXPECT_EQ(chars[1].WParam, 0xA4u);
  EXPECT_EQ(ActivateKeyboardLayout(us, 0), german);
  EXPECT_EQ(GetKeyboardLayout(0), us);
  WORD ch = 0;
  BYTE none[256] = {};
  ToAscii(VK_OEM_7, 0, none, &ch, 0);
  EXPECT_EQ(ch, static_cast<WORD>('\''));
}

TEST_F(Input, KeyboardAndMouseHooksSwallowAndRetarget) {
  HWND a = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = Create(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  SetFocus(a);
  Pump();
  std::vector<int> codes;
  HHOOK kb = SetWindowsHookEx(
      WH_KEYBOARD,
      [&](int code, WPARAM vk, LPARAM lp) -> LRESULT {
        codes.push_back(code);
        if (vk == VK_ESCAPE) return 1;  // swallowed
        return CallNextHookEx(nullptr, code, vk, lp);
      },
      0);
  HHOOK mouse = SetWindowsHookEx(
      WH_MOUSE,
      [&](int code, WPARAM msg, LPARAM lp) -> LRESULT {
        auto* mh = reinterpret_cast<MOUSEHOOKSTRUCTEX*>(lp);
        if (msg == WM_RBUTTONDOWN) return 1;
        if (msg == WM_LBUTTONDOWN && mh->hwnd == a) mh->hwnd = b;  // redirected
        return CallNextHookEx(nullptr, code, msg, lp);
      },
      0);
  Log().clear();
  FDisplay.Key(VK_ESCAPE);
  FDisplay.Key(VK_RETURN);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
  EXPECT_EQ(m.wParam, static_cast<WPARAM>(VK_RETURN));
  Pump();
  EXPECT_EQ(Only({WM_KEYDOWN}, a).size(), 1u);
  EXPECT_EQ(Only({WM_KEYDOWN}, a)[0].WParam, static_cast<WPARAM>(VK_RETURN));
  EXPECT_NE(std::find(codes.begin(), codes.end(), HC_NOREMOVE), codes.end());
  FDisplay.Click(10, 10);
  FDisplay.Click(10, 10, VK_RBUTTON);
  Pump();
  EXPECT_TRUE(Only({WM_LBUTTONDOWN}, a).empty());
  auto down = Only({WM_LBUTTONDOWN}, b);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(down[0].LParam), -190);  // a's point in b's coordinates
  EXPECT_TRUE(Only({WM_RBUTTONDOWN}).empty());
  EXPECT_EQ(Only({WM_RBUTTONUP}, a).size(), 1u);
  UnhookWindowsHookEx(kb);
  UnhookWindowsHookEx(mouse);
}

TEST_F(Input, KeysAHookSwallowsStillMoveTheKeyState) {
  HWND a = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  SetFocus(a);
  Pump();
  // The hook takes every key, as an open menu does, and notes Ctrl's state as each arrives.
  std::vector<std::pair<WPARAM, bool>> seen;
  HHOOK kb = SetWindowsHookEx(
      WH_KEYBOARD,
      [&](int code, WPARAM vk, LPARAM lp) -> LRESULT {
        if (code == HC_ACTION && !(lp & (1u << 31))) seen.emplace_back(vk, GetKeyState(VK_CONTROL) < 0);
        (void)CallNextHookEx(nullptr, code, vk, lp);
        return 1;
      },
      0);
  Log().clear();
  FDisplay.KeyDown(VK_CONTROL);
  FDisplay.Key(VK_DOWN);
  FDisplay.KeyUp(VK_CONTROL);
  FDisplay.Key(VK_DOWN);
  Pump();
  EXPECT_TRUE(Only({WM_KEYDOWN, WM_KEYUP}, a).empty());
  using P = std::pair<WPARAM, bool>;
  EXPECT_EQ(seen, (std::vector<P>{P{VK_CONTROL, false}, P{VK_DOWN, true}, P{VK_DOWN, false}}));
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  UnhookWindowsHookEx(kb);
}

TEST_F(Input, RegionsAndTransparentWindowsLetThePointerThrough) {
  HWND below = Create(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND round = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, WS_EX_TOPMOST);
  SetWindowRgn(round, CreateEllipticRgn(0, 0, 101, 101), TRUE);
  EXPECT_EQ(WindowFromPoint(Pt(50, 50)), round);
  EXPECT_EQ(WindowFromPoint(Pt(3, 3)), below);  // the corner is outside the ellipse
  HWND shadow = Create(WS_POPUP | WS_VISIBLE, 150, 150, 40, 40, nullptr, WS_EX_TOPMOST,
                       [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
                         if (m != WM_NCHITTEST) return false;
                         r = HTTRANSPARENT;
                         return true;
                       });
  EXPECT_EQ(WindowFromPoint(Pt(160, 160)), below);
  Pump();
  Log().clear();
  FDisplay.Click(3, 3);
  FDisplay.Click(160, 160);
  Pump();
  EXPECT_EQ(Only({WM_LBUTTONDOWN}, below).size(), 2u);
  EXPECT_TRUE(Only({WM_LBUTTONDOWN}, round).empty());
  EXPECT_TRUE(Only({WM_LBUTTONDOWN}, shadow).empty());
  HWND child = Create(WS_CHILD | WS_VISIBLE, 10, 10, 30, 30, below);
  SetWindowRgn(child, CreateRectRgn(0, 0, 10, 10), FALSE);
  EXPECT_EQ(ChildWindowFromPointEx(below, Pt(15, 15), CWP_SKIPINVISIBLE), child);
  EXPECT_EQ(ChildWindowFromPointEx(below, Pt(30, 30), CWP_SKIPINVISIBLE), below);
}

TEST_F(Input, MouseLeaveIsPostedWhenThePointerLeaves) {
  HWND a = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND b = Create(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  FDisplay.MoveMouse(10, 10);
  Pump();
  TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, a, HOVER_DEFAULT};
  EXPECT_TRUE(TrackMouseEvent(&t));
  Log().clear();
  FDisplay.MoveMouse(20, 20);
  Pump();
  EXPECT_TRUE(Only({WM_MOUSELEAVE}).empty());
  FDisplay.MoveMouse(250, 20);
  Pump();
  EXPECT_EQ(Only({WM_MOUSELEAVE}, a).size(), 1u);
  EXPECT_EQ(Only({WM_MOUSEMOVE}, b).size(), 1u);
  TRACKMOUSEEVENT q{sizeof(q), TME_QUERY, nullptr, 0};
  TrackMouseEvent(&q);
  EXPECT_EQ(q.hwndTrack, nullptr);
}

TEST_F(Input, DisabledWindowsGetNoClicksAndCannotTakeFocus) {
  HWND a = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = Create(WS_CHILD | WS_VISIBLE, 10, 10, 30, 30, a);
  SetFocus(child);
  EnableWindow(child, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(SetFocus(child), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  Pump();
  Log().clear();
  FDisplay.Click(15, 15);
  Pump();
  EXPECT_TRUE(Only({WM_LBUTTONDOWN}, child).empty());
  EXPECT_EQ(Only({WM_LBUTTONDOWN}, a).size(), 1u);  // the parent takes it
}

}  // namespace

namespace {

class Cursors : public TUserTest {};

TEST_F(Cursors, StandardAndResourceCursorsHavePicturesAndHotSpots) {
  struct Case {
    LPCSTR Name;
    DWORD HotX, HotY;
    POINT Opaque, Clear;
  };
  for (Case c : {Case{IDC_ARROW, 0, 0, {1, 5}, {20, 2}}, Case{IDC_IBEAM, 4, 8, {3, 5}, {0, 5}},
                 Case{"halfred", 3, 5, {2, 2}, {12, 2}}}) {
    HCURSOR h = LoadCursor(nullptr, c.Name);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, c.Name), h);  // loaded once
    ICONINFO ii{};
    ASSERT_TRUE(GetIconInfo(h, &ii));
    EXPECT_EQ(ii.xHotspot, c.HotX);
    EXPECT_EQ(ii.yHotspot, c.HotY);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ii.hbmMask);
    EXPECT_EQ(GetPixel(dc, c.Opaque.x, c.Opaque.y), RGB(0, 0, 0));  // the mask keeps the screen where set
    EXPECT_EQ(GetPixel(dc, c.Clear.x, c.Clear.y), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(ii.hbmMask);
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
  }
  EXPECT_EQ(LoadCursor(nullptr, "NoSuchCursor"), nullptr);
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  SetCursor(arrow);
  EXPECT_EQ(GetCursor(), arrow);
  EXPECT_EQ(CursorName(arrow), "#32512");
}

}  // namespace

namespace {

class InputExtras : public TUserTest {};

TEST_F(InputExtras, HoverIsPostedAfterTheHoverTimeWithoutMoving) {
  HWND h = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  FDisplay.MoveMouse(30, 40);
  Pump();
  TRACKMOUSEEVENT t{sizeof(t), TME_HOVER | TME_LEAVE, h, 100};
  ASSERT_TRUE(TrackMouseEvent(&t));
  TRACKMOUSEEVENT q{sizeof(q), TME_QUERY, nullptr, 0};
  TrackMouseEvent(&q);
  EXPECT_EQ(q.hwndTrack, h);
  EXPECT_EQ(q.dwFlags & TME_HOVER, TME_HOVER);
  Log().clear();
  AdvanceClock(99);
  Pump();
  EXPECT_TRUE(Only({WM_MOUSEHOVER}).empty());
  AdvanceClock(1);
  Pump();
  auto hover = Only({WM_MOUSEHOVER}, h);
  ASSERT_EQ(hover.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(hover[0].LParam), 30);
  EXPECT_EQ(GET_Y_LPARAM(hover[0].LParam), 40);
  AdvanceClock(500);
  Pump();
  EXPECT_EQ(Only({WM_MOUSEHOVER}, h).size(), 1u);  // once per request
}

TEST_F(InputExtras, DragDetectWaitsForTheThresholdOrTheRelease) {
  HWND h = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  Pump();
  struct Case {
    int Dx;
    BOOL Drag;
  };
  for (Case c : {Case{GetSystemMetrics(SM_CXDRAG) + 1, TRUE}, Case{GetSystemMetrics(SM_CXDRAG), FALSE}}) {
    FDisplay.MoveMouse(20 + c.Dx, 20);
    FDisplay.Release();
    EXPECT_EQ(DragDetect(h, Pt(20, 20)), c.Drag) << c.Dx;
    EXPECT_EQ(GetCapture(), nullptr);
    Pump();
  }
}

TEST_F(InputExtras, AltF4ClosesTheTopLevelWindow) {
  HWND form = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
  HWND edit = Create(WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, form);
  SetFocus(edit);
  Pump();
  FDisplay.KeyDown(VK_MENU);
  FDisplay.Key(VK_F1 + 3);
  FDisplay.KeyUp(VK_MENU);
  Pump();
  EXPECT_FALSE(IsWindow(form));
}

// F1 asks the focused window for help, also when a hook swallows the key; what the window leaves
// unanswered climbs to its parent and from a top-level window to its owner. Shift+F1 and Ctrl+F1
// are ordinary keys.
TEST_F(InputExtras, F1SendsHelpThatClimbsToTheParentAndTheOwner) {
  struct THelp {
    HWND To, Item;
    int Type, Id;
    DWORD Context;
    POINT Mouse;
  };
  std::vector<THelp> helps;
  auto record = [&](bool answer) {
    return [&helps, answer](HWND h, UINT m, WPARAM, LPARAM l, LRESULT&) {
      if (m != WM_HELP) return false;
      const auto* i = reinterpret_cast<const HELPINFO*>(l);
      helps.push_back({h, static_cast<HWND>(i->hItemHandle), i->iContextType, i->iCtrlId,
                       static_cast<DWORD>(i->dwContextId), i->MousePos});
      return answer;
    };
  };
  HWND owner = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 100, 100, nullptr, 0, record(true));
  HWND form = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr, 0, record(false));
  SetWindowLongPtr(form, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  HWND edit = Create(WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, form, 0, record(false));
  SetWindowLong(edit, GWL_ID, 7);
  EXPECT_TRUE(SetWindowContextHelpId(edit, 1234));
  EXPECT_EQ(GetWindowContextHelpId(edit), 1234u);
  EXPECT_EQ(GetWindowContextHelpId(form), 0u);
  SetActiveWindow(form);
  SetFocus(edit);
  FDisplay.MoveMouse(55, 66);
  Pump();
  FDisplay.Key(VK_F1);
  Pump();
  ASSERT_EQ(helps.size(), 3u);
  const HWND path[] = {edit, form, owner};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(helps[i].To, path[i]);
    EXPECT_EQ(helps[i].Item, edit);
    EXPECT_EQ(helps[i].Type, HELPINFO_WINDOW);
    EXPECT_EQ(helps[i].Id, 7);
    EXPECT_EQ(helps[i].Context, 1234u);
    EXPECT_EQ(helps[i].Mouse.x, 55);
    EXPECT_EQ(helps[i].Mouse.y, 66);
  }
  // A keyboard hook that swallows the key leaves the help request alone.
  helps.clear();
  HHOOK swallow = SetWindowsHookEx(
      WH_KEYBOARD, [](int code, WPARAM w, LPARAM l) -> LRESULT { return code >= 0 ? 1 : CallNextHookEx(nullptr, code, w, l); },
      GetCurrentThreadId());
  size_t logged = Log().size();
  FDisplay.Key(VK_F1);
  Pump();  // the swallowed keys end this read; the help request waits for the next
  Pump();
  UnhookWindowsHookEx(swallow);
  EXPECT_EQ(helps.size(), 3u);
  for (size_t i = logged; i < Log().size(); ++i) EXPECT_NE(Log()[i].Msg, static_cast<UINT>(WM_KEYDOWN));
  helps.clear();
  for (UINT modifier : {VK_SHIFT, VK_CONTROL}) {
    FDisplay.KeyDown(modifier);
    FDisplay.Key(VK_F1);
    FDisplay.KeyUp(modifier);
    Pump();
  }
  EXPECT_TRUE(helps.empty());
}

}  // namespace

namespace {

class MouseKeyState : public TUserTest {};

// While a button message is handled, the key state shows that button as the message has it; the
// asynchronous state runs ahead of what has been read.
TEST_F(MouseKeyState, ButtonsFollowTheMessagesRead) {
  struct TCase {
    UINT Vk, Down, Up;
  } cases[] = {{VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP},
               {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP},
               {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP}};
  for (auto& k : cases) {
    std::vector<std::pair<UINT, bool>> seen;  // message, button down while handling it
    HWND h = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0,
                    [&seen, &k](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
                      if (msg == k.Down || msg == k.Up) seen.emplace_back(msg, GetKeyState(int(k.Vk)) < 0);
                      return false;
                    });
    FDisplay.MoveMouse(20, 20);
    Pump();
    FDisplay.Press(k.Vk);
    EXPECT_GE(GetKeyState(int(k.Vk)), 0) << k.Vk;  // not read yet
    Pump();
    EXPECT_LT(GetKeyState(int(k.Vk)), 0) << k.Vk;
    BYTE keys[256];
    GetKeyboardState(keys);
    EXPECT_TRUE(keys[k.Vk] & 0x80);
    FDisplay.Release(k.Vk);
    Pump();
    EXPECT_GE(GetKeyState(int(k.Vk)), 0) << k.Vk;
    ASSERT_EQ(seen.size(), 2u) << k.Vk;
    EXPECT_EQ(seen[0], std::make_pair(k.Down, true));
    EXPECT_EQ(seen[1], std::make_pair(k.Up, false));
    DestroyWindow(h);
    AdvanceClock(1000);
  }
}

}  // namespace

namespace {

// The wheel reaches thread mouse hooks with its signed delta in the high word of mouseData; the
// last hook installed runs first, and one that answers nonzero keeps the message from the window.
TEST_F(Input, WheelHooksSeeTheSignedDeltaLastInstalledFirstAndCanSwallow) {
  HWND a = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  SetFocus(a);
  Pump();
  std::vector<std::pair<char, short>> seen;
  bool swallow = false;
  auto hook = [&](char Name) {
    return [&, Name](int code, WPARAM msg, LPARAM lp) -> LRESULT {
      if (code >= 0 && msg == WM_MOUSEWHEEL) {
        seen.emplace_back(Name, static_cast<short>(HIWORD(reinterpret_cast<MOUSEHOOKSTRUCTEX*>(lp)->mouseData)));
        if (Name == 'b' && swallow) return 1;
      }
      return CallNextHookEx(nullptr, code, msg, lp);
    };
  };
  HHOOK first = SetWindowsHookEx(WH_MOUSE, hook('a'), 0);
  HHOOK second = SetWindowsHookEx(WH_MOUSE, hook('b'), 0);
  FDisplay.MoveMouse(50, 50);
  Pump();
  Log().clear();
  FDisplay.Wheel(-120);
  Pump();
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ('b', seen[0].first);
  EXPECT_EQ('a', seen[1].first);
  EXPECT_EQ(-120, seen[0].second);
  auto wheel = Only({WM_MOUSEWHEEL}, a);
  ASSERT_EQ(1u, wheel.size());
  EXPECT_EQ(-120, GET_WHEEL_DELTA_WPARAM(wheel[0].WParam));
  seen.clear();
  swallow = true;
  Log().clear();
  FDisplay.Wheel(240);
  Pump();
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(240, seen[0].second);
  EXPECT_TRUE(Only({WM_MOUSEWHEEL}, a).empty());
  UnhookWindowsHookEx(second);
  UnhookWindowsHookEx(first);
}

// The lock lamps the keyboard reports reach the key state as the queue is read, apart from key
// messages; a press of the lock key itself still toggles from there.
TEST_F(Input, LockTogglesComeFromTheKeyboardAndFollowPresses) {
  HWND h = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  SetFocus(h);
  Pump();
  const SHORT shift = GetKeyState(VK_SHIFT);
  struct Case {
    UINT Vk;
  } cases[] = {{VK_CAPITAL}, {VK_NUMLOCK}, {VK_SCROLL}, {VK_INSERT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Vk);
    FDisplay.SetKeyToggled(c.Vk, true);
    Pump();
    EXPECT_EQ(GetKeyState(int(c.Vk)), 1) << "toggled on, not pressed";
    FDisplay.Key(c.Vk);
    Pump();
    EXPECT_EQ(GetKeyState(int(c.Vk)), 0) << "a press turns it off";
    FDisplay.Key(c.Vk);
    Pump();
    EXPECT_EQ(GetKeyState(int(c.Vk)), 1) << "and on again";
    FDisplay.SetKeyToggled(c.Vk, false);
    Pump();
    EXPECT_EQ(GetKeyState(int(c.Vk)), 0);
  }
  EXPECT_EQ(GetKeyState(VK_SHIFT), shift) << "other keys keep their state";
}

// The keyboard leaving and coming back (a window manager's chord took the releases): every key
// seen going down is up, the modifiers reported held are down, in the asynchronous state at once
// and in the thread's state once its queue is read; an Alt whose release comes late enters no
// menu, and letters are plain keys again. A held mouse button stays held.
TEST_F(Input, KeysHeldWhileTheKeyboardWasElsewhereFollowTheDesktop) {
  HWND h = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
  SetFocus(h);
  Pump();
  FDisplay.MoveMouse(50, 50);
  FDisplay.Press();
  FDisplay.KeyDown('Q');
  FDisplay.KeyDown(VK_MENU);
  Pump();
  ASSERT_LT(GetKeyState(VK_MENU), 0);
  InjectHeldModifiers(false, false, false);
  EXPECT_GE(GetAsyncKeyState(VK_MENU), 0);
  EXPECT_GE(GetAsyncKeyState('Q'), 0);
  EXPECT_LT(GetKeyState(VK_MENU), 0) << "the thread has not read so far yet";
  Pump();
  for (UINT vk : {VK_MENU, VK_LMENU, UINT('Q')}) EXPECT_GE(GetKeyState(int(vk)), 0) << vk;
  EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
  EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
  Log().clear();
  FDisplay.KeyUp(VK_MENU);
  FDisplay.Key('A', "a");
  Pump();
  EXPECT_TRUE(Only({WM_SYSCOMMAND, WM_SYSKEYDOWN, WM_SYSCHAR}).empty());
  EXPECT_EQ(Only({WM_CHAR}, h).size(), 1u);

  InjectHeldModifiers(true, true, false);
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  Pump();
  for (UINT vk : {VK_SHIFT, VK_LSHIFT, VK_CONTROL, VK_LCONTROL}) EXPECT_LT(GetKeyState(int(vk)), 0) << vk;
  EXPECT_GE(GetKeyState(VK_MENU), 0);
  Log().clear();
  FDisplay.Key('C');
  Pump();
  EXPECT_EQ(Only({WM_KEYDOWN}, h).size(), 1u);
  const auto chars = Only({WM_CHAR}, h);
  ASSERT_EQ(chars.size(), 1u);
  EXPECT_EQ(chars[0].WParam, 3u) << "Ctrl+C, not a letter";
  FDisplay.KeyUp(VK_SHIFT);
  FDisplay.KeyUp(VK_CONTROL);
  FDisplay.Release();
  Pump();
}

}  // namespace
