// Classes, creation and destruction order, the window tree, z-order, positions and subclassing.
#include "UserTestUtil.h"

#include <cstring>
#include <stdexcept>

namespace {

// Checks the window layer by the messages it sends and the state it reports: creation and
// destruction, tree and z-order, positions, subclassing, failures during creation or a move, and
// the kind of window told to the display. The fixtures lean on the base class: Create() makes a
// window with an optional handler, its procedure logs each message before the handler sees it, and
// Only() and Seq() cut the log down to the messages whose order matters. Tests clear the log just
// before the step they examine. A handler is attached at WM_NCCREATE, so it does not see a
// WM_GETMINMAXINFO sent earlier in the creation.
class WindowTree : public TUserTest {};

TEST_F(WindowTree, CreationSendsItsMessagesInOrderAndNotifiesTheParent) {
  HWND top = Create(WS_OVERLAPPEDWINDOW, 10, 20, 300, 200);
  ASSERT_TRUE(top);
  // The order is part of the check: size limits are asked for before WM_NCCREATE, and the first
  // WM_SIZE and WM_MOVE follow WM_CREATE.
  EXPECT_EQ(Seq(Only({WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}, top)),
            (std::vector<std::pair<HWND, UINT>>{{top, WM_GETMINMAXINFO},
                                                {top, WM_NCCREATE},
                                                {top, WM_NCCALCSIZE},
                                                {top, WM_CREATE},
                                                {top, WM_SIZE},
                                                {top, WM_MOVE}}));
  // From here on the log holds only what the child's creation causes, in both windows.
  Log().clear();
  HWND child = Create(WS_CHILD | WS_VISIBLE, 5, 6, 50, 40, top);
  ASSERT_TRUE(child);
  auto notify = Only({WM_PARENTNOTIFY}, top);
  ASSERT_EQ(notify.size(), 1u);
  // The low word of wParam names the event, and lParam holds the child's handle.
  EXPECT_EQ(LOWORD(notify[0].WParam), WM_CREATE);
  EXPECT_EQ(reinterpret_cast<HWND>(notify[0].LParam), child);
  // the child's WM_CREATE came before the parent heard of it
  auto seq = Seq(Only({WM_CREATE, WM_PARENTNOTIFY}));
  EXPECT_EQ(seq.front(), std::make_pair(child, WM_CREATE));
  EXPECT_EQ(GetParent(child), top);
  EXPECT_TRUE(IsChild(top, child));
  RECT r;
  GetWindowRect(child, &r);
  RECT c;
  GetWindowRect(top, &c);
  // A child's position counts from the parent's client origin, not from its window corner. The
  // frame and caption lie between the two, so the origin is asked for and not computed.
  POINT o{0, 0};
  ClientToScreen(top, &o);
  EXPECT_EQ(r.left, o.x + 5);
  EXPECT_EQ(r.top, o.y + 6);
}

TEST_F(WindowTree, DestroyGoesParentFirstThenChildrenAndFreesBottomUp) {
  // The tree is top, then a in it, then b in a, with a popup owned by top beside it. For a
  // WS_POPUP window the parent argument sets the owner, so the popup is no child.
  HWND top = Create(WS_POPUP, 0, 0, 200, 200);
  HWND a = Create(WS_CHILD, 0, 0, 50, 50, top);
  HWND b = Create(WS_CHILD, 0, 0, 20, 20, a);
  HWND owned = Create(WS_POPUP, 0, 0, 20, 20, top);
  ASSERT_EQ(GetWindow(owned, GW_OWNER), top);
  Log().clear();
  EXPECT_TRUE(DestroyWindow(top));
  // Owned windows go first and completely. Then WM_DESTROY runs down from top to a to b, while
  // their children still exist, and WM_NCDESTROY runs back up from b to a to top.
  EXPECT_EQ(Seq(Only({WM_DESTROY, WM_NCDESTROY})),
            (std::vector<std::pair<HWND, UINT>>{{owned, WM_DESTROY},
                                                {owned, WM_NCDESTROY},
                                                {top, WM_DESTROY},
                                                {a, WM_DESTROY},
                                                {b, WM_DESTROY},
                                                {b, WM_NCDESTROY},
                                                {a, WM_NCDESTROY},
                                                {top, WM_NCDESTROY}}));
  for (HWND h : {top, a, b, owned}) EXPECT_FALSE(IsWindow(h));
  // A stale handle is refused and not acted upon.
  EXPECT_FALSE(DestroyWindow(top));
}

// A kept handle of a destroyed window names no window while many others come and go after it.
TEST_F(WindowTree, AHandleIsNotGivenAgainSoonAfterItsWindowWent) {
  HWND first = Create(WS_POPUP, 0, 0, 10, 10);
  ASSERT_TRUE(DestroyWindow(first));
  MSG m;
  // Each round makes and destroys one more window, so a scheme that hands out the last freed
  // handle at once would fail in the first round.
  for (int i = 0; i < 200; ++i) {
    PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);  // frees what was destroyed
    HWND h = Create(WS_POPUP, 0, 0, 10, 10);
    ASSERT_NE(h, first) << i;
    EXPECT_FALSE(IsWindow(first));
    DestroyWindow(h);
  }
}

TEST_F(WindowTree, RefusedCreationLeavesNoWindow) {
  struct Case {
    UINT Msg;
    LRESULT Answer;
    bool SeesDestroy;
  };
  // The two messages refuse in different ways: WM_NCCREATE by 0, WM_CREATE by -1. A window refused
  // at WM_NCCREATE gets WM_NCDESTROY alone, while one that had reached WM_CREATE gets WM_DESTROY
  // before it.
  for (Case c : {Case{WM_NCCREATE, FALSE, false}, Case{WM_CREATE, -1, true}}) {
    Log().clear();
    HWND seen = nullptr;
    HWND h = Create(WS_POPUP, 0, 0, 10, 10, nullptr, 0, [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT& r) {
      // The creation returns null, so the handle can only be learned from inside the handler.
      seen = w;
      if (m != c.Msg) return false;
      // The answer counts only together with the true returned next, which keeps the default
      // procedure from answering instead.
      r = c.Answer;
      return true;
    });
    EXPECT_EQ(h, nullptr);
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_EQ(Only({WM_DESTROY}, seen).size(), c.SeesDestroy ? 1u : 0u);
    EXPECT_EQ(Only({WM_NCDESTROY}, seen).size(), 1u);
  }
}

TEST_F(WindowTree, ClassesRegisterOnceAndAgainAfterUnregistering) {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "ReRegistered";
  wc.style = CS_DROPSHADOW;
  ATOM a = RegisterClassEx(&wc);
  EXPECT_NE(a, 0);
  EXPECT_EQ(RegisterClassEx(&wc), 0);  // already there
  // Class names are found without regard to case. GetClassName below still gives the spelling used
  // at registration, 12 characters long.
  HWND h = CreateWindowEx(0, "reregistered", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  char name[32];
  EXPECT_EQ(GetClassName(h, name, sizeof(name)), 12);
  EXPECT_STREQ(name, "ReRegistered");
  EXPECT_EQ(GetClassLongPtr(h, GCL_STYLE), static_cast<LONG_PTR>(CS_DROPSHADOW));
  EXPECT_FALSE(UnregisterClass("ReRegistered", nullptr));  // a window still uses it
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClass("ReRegistered", nullptr));
  // A different style for the second registration, so that the class info read back proves the new
  // entry is in use and not a leftover of the first.
  wc.style = CS_SAVEBITS;
  EXPECT_NE(RegisterClassEx(&wc), 0);
  WNDCLASSEX info{};
  ASSERT_TRUE(GetClassInfoEx(nullptr, "ReRegistered", &info));
  EXPECT_EQ(info.style, CS_SAVEBITS);
  // Classes outlive the test, and a leftover one would make the first registration fail in a
  // repeated run.
  UnregisterClass("ReRegistered", nullptr);
}

TEST_F(WindowTree, SubclassingChainsThroughCallWindowProcAndCanBeUndone) {
  HWND h = Create(WS_POPUP, 0, 0, 10, 10);
  std::vector<std::string> calls;
  // Kept to end the chain and to put the window back later. Calls run from outer to inner to this
  // one.
  WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWL_WNDPROC));
  WNDPROC outer = nullptr;
  WNDPROC inner = MakeWndProc([&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) calls.push_back("inner");
    return CallWindowProc(original, w, m, wp, lp);
  });
  // Setting the procedure answers the one it replaces, which is how a subclass learns whom to call
  // next.
  EXPECT_EQ(SetWindowLongPtr(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(inner)), reinterpret_cast<LONG_PTR>(original));
  outer = MakeWndProc([&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) {
      calls.push_back("outer");
      // Returning without CallWindowProc ends the chain here, so inner is not called and the
      // sender gets 42.
      if (wp == 1) return 42;  // swallowed here
    }
    return CallWindowProc(inner, w, m, wp, lp);
  });
  SetWindowLongPtr(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(outer));
  Log().clear();
  SendMessage(h, WM_USER, 0, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
  EXPECT_EQ(Only({WM_USER}, h).size(), 1u);  // the class procedure got it last
  calls.clear();
  EXPECT_EQ(SendMessage(h, WM_USER, 1, 0), 42);
  EXPECT_EQ(calls, (std::vector<std::string>{"outer"}));
  // Puts the original back directly, past both layers. With wParam 1 again, a remaining outer
  // would show up in calls.
  SetWindowLongPtr(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  calls.clear();
  SendMessage(h, WM_USER, 1, 0);
  EXPECT_TRUE(calls.empty());
  // Freed only after the window has stopped using them. The window lives on until TearDown, and
  // its last messages must not reach these procedures or the locals they refer to.
  FreeWndProc(inner);
  FreeWndProc(outer);
}

TEST_F(WindowTree, LongValuesPropertiesAndText) {
  HWND h = Create(WS_POPUP | WS_CAPTION, 0, 0, 100, 50, nullptr, WS_EX_TOOLWINDOW, nullptr, "Caption");
  // Just large enough for the seven letters of the caption and the terminating zero.
  char buf[8];
  EXPECT_EQ(GetWindowText(h, buf, sizeof(buf)), 7);
  EXPECT_STREQ(buf, "Caption");
  // The limit of 4 includes the terminating zero, which leaves three letters.
  EXPECT_EQ(GetWindowText(h, buf, 4), 3);  // cut to the buffer
  EXPECT_STREQ(buf, "Cap");
  SetWindowText(h, "Other text");
  EXPECT_EQ(GetWindowTextLength(h), 10);
  Log().clear();
  LONG style = GetWindowLong(h, GWL_STYLE);
  SetWindowLong(h, GWL_STYLE, style | WS_THICKFRAME);
  // A style change is announced before and reported after. wParam tells which of the two style
  // words is meant.
  auto changes = Only({WM_STYLECHANGING, WM_STYLECHANGED}, h);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].WParam, static_cast<WPARAM>(GWL_STYLE));
  EXPECT_TRUE(GetWindowLong(h, GWL_STYLE) & WS_THICKFRAME);
  EXPECT_TRUE(GetWindowLong(h, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  SetWindowLongPtr(h, GWL_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtr(h, GWL_USERDATA), 1234);
  int value = 5;
  // The property holds just the pointer. Removing it hands the pointer back, and a later lookup
  // answers null.
  EXPECT_TRUE(SetProp(h, "Link", &value));
  EXPECT_EQ(GetProp(h, "Link"), &value);
  EXPECT_EQ(RemoveProp(h, "Link"), &value);
  EXPECT_EQ(GetProp(h, "Link"), nullptr);
}

TEST_F(WindowTree, ZOrderKeepsTopMostBandAndOwnedWindowsAboveOwners) {
  HWND a = Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  HWND b = Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  HWND topmost = Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, WS_EX_TOPMOST);
  HWND c = Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  // Walks the top-level windows from the front to the back.
  auto order = [] {
    std::vector<HWND> v;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) v.push_back(h);
    return v;
  };
  // A new window goes to the front of its own band: c was made after topmost and still lies below
  // it.
  EXPECT_EQ(order(), (std::vector<HWND>{topmost, c, b, a}));
  // Moves a to the front of the topmost band and gives it the WS_EX_TOPMOST style. The zeros for
  // position and size are ignored because of the flags.
  SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, topmost, c, b}));
  EXPECT_TRUE(GetWindowLong(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
  SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Leaving the topmost band puts a at the front of the ordinary one, not back at the end where it
  // was.
  EXPECT_EQ(order(), (std::vector<HWND>{topmost, a, c, b}));
  // b already lies right behind c, so the order must stay as it is.
  SetWindowPos(b, c, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);  // insert after c
  EXPECT_EQ(order(), (std::vector<HWND>{topmost, a, c, b}));
  HWND owned = Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, b);
  // Sends the owned window to the bottom, then raises its owner. The owned window must come along
  // and end up in front of b, which gives owned, b, a, c below the topmost one.
  SetWindowPos(owned, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{topmost, owned, b, a, c}));
  EXPECT_EQ(GetParent(owned), b);  // the owner of a popup
}

TEST_F(WindowTree, ChildrenAreEnumeratedInCreationOrder) {
  HWND top = Create(WS_POPUP, 0, 0, 100, 100);
  HWND k1 = Create(WS_CHILD, 0, 0, 10, 10, top);
  HWND k2 = Create(WS_CHILD, 0, 0, 10, 10, top);
  HWND k11 = Create(WS_CHILD, 0, 0, 5, 5, k1);
  std::vector<HWND> seen;
  // The vector travels through the LPARAM, since the callback is a plain function. Returning TRUE
  // keeps the enumeration going.
  EnumChildWindows(
      top, [](HWND h, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  // Each child is followed by its own descendants before the next sibling, so k11 comes between k1
  // and k2.
  EXPECT_EQ(seen, (std::vector<HWND>{k1, k11, k2}));
  // The first child made stays in front of its later siblings, unlike top-level windows, where the
  // newest comes to the front.
  EXPECT_EQ(GetWindow(top, GW_CHILD), k1);
}

TEST_F(WindowTree, SetParentMovesAChildToTheTopLevelAndBack) {
  HWND top = Create(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
  HWND list = Create(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top, WS_EX_TOOLWINDOW);
  // SetParent answers the previous parent. Null as the new one means the desktop, which is also
  // what the way back answers below.
  EXPECT_EQ(SetParent(list, nullptr), top);
  EXPECT_EQ(GetAncestor(list, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(GetAncestor(list, GA_ROOT), list);
  // Out of its parent, the window is placed in screen coordinates and joins the topmost band,
  // although its style still has WS_CHILD.
  SetWindowPos(list, HWND_TOPMOST, 400, 300, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  RECT r;
  GetWindowRect(list, &r);
  EXPECT_EQ(r.left, 400);
  // The point is 10 pixels inside the 50 by 50 window at 400, 300, which must be found there and
  // not under its former parent.
  EXPECT_EQ(WindowFromPoint(Pt(410, 310)), list);
  EXPECT_EQ(SetParent(list, top), GetDesktopWindow());
  EXPECT_TRUE(IsChild(top, list));
  EXPECT_EQ(GetParent(list), top);
}

// A hidden child taken out of its parent waits at the top level without owner or visibility,
// keeps its numbers, and joins another parent where those numbers are client coordinates; a
// popup style given meanwhile makes it a plain top-level window that an owner can be given.
TEST_F(WindowTree, AHiddenChildDetachedAndAttachedElsewhereKeepsItsPlaceAndStaysHidden) {
  HWND a = Create(WS_POPUP | WS_VISIBLE, 100, 100, 200, 150);
  HWND b = Create(WS_POPUP | WS_VISIBLE, 400, 300, 200, 150);
  HWND child = Create(WS_CHILD | WS_VISIBLE, 10, 20, 50, 30, a);
  ShowWindow(child, SW_HIDE);
  EXPECT_EQ(SetParent(child, nullptr), a);
  EXPECT_FALSE(IsWindowVisible(child));
  EXPECT_EQ(GetAncestor(child, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(GetWindow(child, GW_OWNER), nullptr);
  EXPECT_FALSE(IsChild(a, child));
  RECT r;
  GetWindowRect(child, &r);
  // In a, the child stood at 110, 120 on the screen. Its stored 10, 20 are not converted on
  // leaving, so they are screen coordinates now.
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  // The point lies inside the rectangle just read, but a hidden window is not found by it.
  EXPECT_NE(WindowFromPoint(Pt(15, 25)), child);
  // As a popup owned by b it is b's, still hidden, and nobody's child.
  SetWindowLong(child, GWL_STYLE, (GetWindowLong(child, GWL_STYLE) & ~WS_CHILD) | WS_POPUP);
  // For a top-level window this sets the owner, not a parent. GetParent answers the owner because
  // the style is now WS_POPUP.
  SetWindowLongPtr(child, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(b));
  EXPECT_EQ(GetParent(child), b);
  EXPECT_EQ(GetWindow(child, GW_OWNER), b);
  EXPECT_FALSE(IsWindowVisible(child));
  // A child again, inside b: the same numbers now count from b's client origin.
  SetWindowLong(child, GWL_STYLE, (GetWindowLong(child, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
  // The answer is the desktop and not b: owning the popup had not made b its parent.
  EXPECT_EQ(SetParent(child, b), GetDesktopWindow());
  EXPECT_EQ(GetParent(child), b);
  EXPECT_TRUE(IsChild(b, child));
  EXPECT_FALSE(IsWindowVisible(child));
  // Shows the window without activating it. Until this call, none of the moves or style changes
  // may have made it visible.
  ShowWindow(child, SW_SHOWNA);
  POINT o{0, 0};
  ClientToScreen(b, &o);
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, o.x + 10);
  EXPECT_EQ(r.top, o.y + 20);
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_EQ(WindowFromPoint(Pt(o.x + 15, o.y + 25)), child);
}

TEST_F(WindowTree, SetWindowPosSendsChangingAndChangedAndHonoursChanges) {
  HWND h = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0, [](HWND, UINT m, WPARAM, LPARAM lp, LRESULT&) {
    if (m == WM_WINDOWPOSCHANGING) {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lp);
      // Changing the structure in place is how a window corrects a position before it takes
      // effect: 400 asked for becomes 150. The handler still returns false, so the default
      // procedure runs too.
      if (wp->cx > 150) wp->cx = 150;  // the window keeps itself narrow
    }
    return false;
  });
  Log().clear();
  SetWindowPos(h, nullptr, 10, 20, 400, 60, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, 150);
  EXPECT_EQ(r.bottom - r.top, 60);
  // WM_MOVE and WM_SIZE come last because the default procedure derives them from
  // WM_WINDOWPOSCHANGED. A window that handles that message itself would not get them.
  EXPECT_EQ(Seq(Only({WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}, h)),
            (std::vector<std::pair<HWND, UINT>>{{h, WM_WINDOWPOSCHANGING},
                                                {h, WM_NCCALCSIZE},
                                                {h, WM_WINDOWPOSCHANGED},
                                                {h, WM_MOVE},
                                                {h, WM_SIZE}}));
  auto size = Only({WM_SIZE}, h);
  // WM_SIZE carries the client width in the low word. This popup has no border, so it equals the
  // window's width.
  EXPECT_EQ(LOWORD(size[0].LParam), 150);
  // a move alone sends no WM_SIZE; a deferred batch applies every position
  Log().clear();
  HDWP d = BeginDeferWindowPos(1);
  // The batch handle is taken over from each call, as it may change. The zeros for the size are
  // ignored under SWP_NOSIZE.
  d = DeferWindowPos(d, h, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_TRUE(EndDeferWindowPos(d));
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(Only({WM_SIZE}, h).size(), 0u);
  EXPECT_EQ(Only({WM_MOVE}, h).size(), 1u);
}

TEST_F(WindowTree, MinMaxInfoLimitsSizeAndMaximizeFillsTheWorkArea) {
  HWND h = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr, 0,
                  [](HWND, UINT m, WPARAM, LPARAM lp, LRESULT&) {
                    // Asked for whenever the size is about to change. The handler only sets the
                    // smallest size and leaves the other limits as they came.
                    if (m == WM_GETMINMAXINFO) reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = {200, 150};
                    return false;
                  });
  // 50 by 50 is below the limit in both directions, so the window ends up 200 by 150.
  SetWindowPos(h, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(r.bottom - r.top, 150);
  Log().clear();
  ShowWindow(h, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(h));
  GetWindowRect(h, &r);
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // The maximized window matches the work area exactly, with no part of its frame beyond it.
  EXPECT_EQ(r, work);
  auto size = Only({WM_SIZE}, h);
  ASSERT_FALSE(size.empty());
  // The last WM_SIZE counts, as more than one may arrive on the way.
  EXPECT_EQ(size.back().WParam, SIZE_MAXIMIZED);
  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(h));
  GetWindowRect(h, &r);
  // Restoring goes back to the size held before maximizing, the limited 200, not the 300 of the
  // creation.
  EXPECT_EQ(r.right - r.left, 200);
  ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  EXPECT_EQ(Only({WM_SIZE}, h).back().WParam, SIZE_MINIMIZED);
}

TEST_F(WindowTree, CoordinatesMapBetweenWindows) {
  HWND top = Create(WS_POPUP | WS_VISIBLE, 100, 50, 300, 300);
  HWND child = Create(WS_CHILD | WS_VISIBLE, 20, 30, 100, 100, top);
  POINT p{1, 2};
  ClientToScreen(child, &p);
  // 100 + 20 + 1 across and 50 + 30 + 2 down, as neither window has a border. Going back through
  // top takes off only 100 and 50, which leaves 21 and 32.
  EXPECT_EQ(p.x, 121);
  EXPECT_EQ(p.y, 82);
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 21);
  EXPECT_EQ(p.y, 32);
  POINT q[2] = {{0, 0}, {5, 5}};
  // Both points shift by the child's 20, 30, so 5, 5 becomes 25, 35.
  MapWindowPoints(child, top, q, 2);
  EXPECT_EQ(q[0].x, 20);
  EXPECT_EQ(q[1].y, 35);
  EXPECT_EQ(ChildWindowFromPointEx(top, Pt(25, 35), CWP_ALL), child);
  // Inside the window but on no child the answer is the window itself. Outside it, as at 500 in a
  // window 300 wide, the answer is null.
  EXPECT_EQ(ChildWindowFromPointEx(top, Pt(5, 5), CWP_ALL), top);
  EXPECT_EQ(ChildWindowFromPointEx(top, Pt(500, 5), CWP_ALL), nullptr);
  ShowWindow(child, SW_HIDE);
  // The same point that found the child now falls through to the parent, because the flag leaves
  // out hidden children.
  EXPECT_EQ(ChildWindowFromPointEx(top, Pt(25, 35), CWP_SKIPINVISIBLE), top);
}

}  // namespace

namespace {

class WindowErrors : public TUserTest {};

TEST_F(WindowErrors, AnExceptionDuringCreationLeavesNoWindow) {
  HWND made = nullptr;
  // The exception has to come out of the creation call unchanged, and only after the half-made
  // window has been taken down.
  EXPECT_THROW(Create(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, 0,
                      [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT&) -> bool {
                        // Set on each message, since no handle is returned to the caller when the
                        // creation throws.
                        made = w;
                        if (m == WM_CREATE) throw std::runtime_error("no");
                        return false;
                      }),
               std::runtime_error);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(IsWindow(made));
  // The window still gets its WM_DESTROY during the cleanup, so its own code can release what it
  // had set up. The handler throws on WM_CREATE alone, so this second pass goes through.
  EXPECT_EQ(Only({WM_DESTROY}, made).size(), 1u);
  EXPECT_EQ(GetTopWindow(nullptr), nullptr);
}

TEST_F(WindowErrors, AnExceptionInsideTheMoveLoopGivesTheCaptureBack) {
  HWND h = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr, 0, [](HWND, UINT m, WPARAM, LPARAM, LRESULT&) -> bool {
    if (m == WM_MOVING) throw std::runtime_error("no");
    return false;
  });
  Pump();
  // Five pixels below the sizing frame, which lies in the caption, so that the drag moves the
  // window and does not size it.
  int y = 100 + GetSystemMetrics(SM_CYFRAME) + 5;
  FDisplay.Drag(Pt(200, y), Pt(260, y + 40));
  // The drag is only queued until now. Pump() dispatches the button press, the move loop runs
  // inside that dispatch, and the exception passes through both.
  EXPECT_THROW(Pump(), std::runtime_error);
  // The move loop holds the capture while it runs. If it were kept after the exception, later
  // mouse input would still go to this window.
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(IsWindow(h));
}

}  // namespace

TEST(SystemParameters, TooltipEffectsStartOffAndFollowTheirSetters) {
  struct Case {
    UINT Get, Set;
  } cases[] = {{SPI_GETTOOLTIPANIMATION, SPI_SETTOOLTIPANIMATION}, {SPI_GETTOOLTIPFADE, SPI_SETTOOLTIPFADE}};
  for (const Case& c : cases) {
    // Starts as TRUE, so the FALSE expected below must have been written by the call.
    BOOL on = TRUE;
    ASSERT_TRUE(SystemParametersInfo(c.Get, 0, &on, 0));
    EXPECT_FALSE(on);
    // The setters take the value in the pointer argument itself, not an address: 1 turns the
    // effect on and null turns it off.
    ASSERT_TRUE(SystemParametersInfo(c.Set, 0, reinterpret_cast<void*>(1), 0));
    SystemParametersInfo(c.Get, 0, &on, 0);
    EXPECT_TRUE(on);
    SystemParametersInfo(c.Set, 0, nullptr, 0);
    SystemParametersInfo(c.Get, 0, &on, 0);
    EXPECT_FALSE(on);
  }
  BOOL anim = FALSE;
  SystemParametersInfo(SPI_SETTOOLTIPFADE, 0, reinterpret_cast<void*>(1), 0);
  SystemParametersInfo(SPI_GETTOOLTIPANIMATION, 0, &anim, 0);
  EXPECT_FALSE(anim) << "the two settings are separate";
  // The settings are not tied to a window or fixture, so they are put back to off for the tests
  // that follow.
  SystemParametersInfo(SPI_SETTOOLTIPFADE, 0, nullptr, 0);
}

namespace {

class OwnedWindows : public TUserTest {};

// An owned window that takes the other owned windows with it: the owner's destruction goes on
// and reads none of those that are gone (AddressSanitizer checks the latter).
TEST_F(OwnedWindows, OneTakingTheOthersWithItLeavesNothingBehind) {
  HWND owner = Create(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  // Declared before the windows are made and used by reference, so the handler sees the full list
  // once the destruction starts.
  std::vector<HWND> owned;
  auto takeAll = [&owned](HWND self, UINT msg, WPARAM, LPARAM, LRESULT&) {
    // The first owned window to go destroys the other three from within its own WM_DESTROY, and
    // each of those runs this handler in turn. The owner, still working through its owned windows,
    // must cope with a list that shrinks under it.
    if (msg == WM_DESTROY)
      for (HWND h : owned)
        if (h != self && IsWindow(h)) DestroyWindow(h);
    return false;
  };
  for (int i = 0; i < 4; ++i) owned.push_back(Create(WS_POPUP, 0, 0, 10, 10, owner, 0, takeAll));
  ASSERT_EQ(GetWindow(owned[3], GW_OWNER), owner);
  EXPECT_TRUE(DestroyWindow(owner));
  EXPECT_FALSE(IsWindow(owner));
  for (HWND h : owned) EXPECT_FALSE(IsWindow(h));
}

// No window has a menu bar or a system menu; asking to revert the system menu changes nothing.
TEST_F(WindowTree, WindowsHaveNoMenuBarsButWindowMenus) {
  HWND w = Create(WS_OVERLAPPEDWINDOW | WS_SYSMENU, 0, 0, 100, 100);
  EXPECT_EQ(GetMenu(w), nullptr);
  // A revert answers null even though the window has a menu, as the next line shows.
  EXPECT_EQ(GetSystemMenu(w, TRUE), nullptr);
  EXPECT_NE(GetSystemMenu(w, FALSE), nullptr);
  EXPECT_TRUE(IsWindow(w));
  DestroyWindow(w);
}

// The desktop's kind of a window: what the layer tells from its styles and owner, and what its
// creator says, which holds over that and reaches the display at once.
TEST_F(WindowTree, WindowsTellTheDesktopWhatKindTheyAre) {
  // Notes each window the display is told about and then passes the call on, so the display keeps
  // working as usual.
  struct TRecorder : THeadlessDisplay {
    void WindowChanged(HWND hwnd) override {
      Changed.push_back(hwnd);
      THeadlessDisplay::WindowChanged(hwnd);
    }
    std::vector<HWND> Changed;
  } display;
  SetDisplay(&display);
  // Made without WS_VISIBLE: a hidden owner does not turn a form into a dialog, while the shown
  // form used as owner below does.
  HWND hiddenOwner = Create(WS_POPUP, 0, 0, 10, 10);
  HWND form = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, hiddenOwner);
  // The kind follows from three things: an owner that is shown, a caption, and the tool window
  // style. A caption with a shown owner makes a dialog, the tool style or a missing caption makes
  // it a utility window, and a window with no owner stays normal.
  const struct {
    const char* Name;
    DWORD Style, ExStyle;
    HWND Owner;
    UINT Want;
  } cases[] = {
      {"a form owned by the hidden application window", WS_OVERLAPPEDWINDOW, 0, hiddenOwner, WDT_NORMAL},
      {"a captioned window owned by a shown form", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, form, WDT_DIALOG},
      {"a captioned tool window", WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, form, WDT_UTILITY},
      {"an owned popup without a caption", WS_POPUP | WS_BORDER, 0, form, WDT_UTILITY},
      {"an unowned popup", WS_POPUP, 0, nullptr, WDT_NORMAL},
  };
  for (const auto& c : cases) {
    HWND h = Create(c.Style, 0, 0, 50, 50, c.Owner, c.ExStyle);
    EXPECT_EQ(GetWindowDesktopType(h), c.Want) << c.Name;
    for (UINT kind : {WDT_POPUPMENU, WDT_DROPDOWNMENU, WDT_COMBO, WDT_TOOLTIP, WDT_DND, WDT_NORMAL}) {
      // Creating the window or an earlier kind may have been reported already. Cleared, the list
      // must hold exactly one entry after the call.
      display.Changed.clear();
      EXPECT_TRUE(SetWindowDesktopType(h, kind));
      EXPECT_EQ(GetWindowDesktopType(h), kind) << c.Name;
      EXPECT_EQ(display.Changed, std::vector<HWND>{h}) << c.Name << ": the display hears of it";
    }
    // WDT_AUTO withdraws the creator's word, and the kind is derived from styles and owner again.
    EXPECT_TRUE(SetWindowDesktopType(h, WDT_AUTO));
    EXPECT_EQ(GetWindowDesktopType(h), c.Want) << c.Name << ": back to the layer's own answer";
    DestroyWindow(h);
  }
  // A number past WDT_DND is refused, and so is a null window.
  EXPECT_FALSE(SetWindowDesktopType(form, WDT_DND + 1));
  EXPECT_FALSE(SetWindowDesktopType(nullptr, WDT_TOOLTIP));
  HWND child = Create(WS_CHILD, 0, 0, 10, 10, form);
  display.Changed.clear();
  // For a child the kind is accepted and kept, but the display is not told. It takes effect once
  // the child becomes a top-level window.
  EXPECT_TRUE(SetWindowDesktopType(child, WDT_COMBO));
  EXPECT_TRUE(display.Changed.empty()) << "a child is no window of the desktop's";
  SetParent(child, nullptr);
  EXPECT_EQ(GetWindowDesktopType(child), WDT_COMBO) << "the kind stays with a child taken out";
  // Asks for the front window anew each time, because destroying one also takes the windows it
  // owns and a handle fetched ahead could be gone.
  for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
  // The recorder is a local object, so the fixture's display has to be back in place before it
  // goes out of scope.
  SetDisplay(&FDisplay);
}

}  // namespace
