// The window menu: its items follow the window's styles and state, it opens from Alt+Space, the
// caption icon and a right-click on the caption, and what is chosen in it is carried out by the
// default procedure (the move and size loops by keys included).
#include "UserTestUtil.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives a window's system menu with made-up key and mouse input and checks its items, the places
// it opens from and what a chosen command does to the window. Window() installs a handler that
// copies menu and command messages into FSeen, while AltSpace() and CaptionPoint() help to produce
// the input. The tests give the whole input first, the closing key included, and then call Pump(),
// because the menu and the move and size loops run inside the dispatch and need their next keys
// waiting. MenuOpened() and Commands() then read FSeen, which has to be emptied between rounds
// that share a window.
class WindowMenu : public TUserTest {
public:
  // The ids of the menu's items in order (0 for a separator).
  static std::vector<UINT> Ids(HMENU m) {
    std::vector<UINT> out;
    for (int i = 0; i < GetMenuItemCount(m); ++i) out.push_back(GetMenuItemID(m, i));
    return out;
  }
  // An id the menu lacks answers 0xFFFFFFFF, which has the MF_GRAYED bit as well, so a missing
  // item reads as grayed. Ask only about items known to be there.
  static bool Grayed(HMENU m, UINT id) { return (GetMenuState(m, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

  HWND Window(DWORD style = WS_OVERLAPPEDWINDOW) {
    // Emptied before the creation, so that what the new window gets from its first message on
    // counts for it alone.
    FSeen.clear();
    return Create(style | WS_VISIBLE, 100, 80, 300, 200, nullptr, 0,
                  [this](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT&) {
                    // The record's window stays null, since only this one window is watched.
                    // WM_CLOSE is kept too, which tells a close request from other commands.
                    if (msg == WM_INITMENU || msg == WM_INITMENUPOPUP || msg == WM_SYSCOMMAND || msg == WM_CLOSE)
                      FSeen.push_back({nullptr, msg, wp, lp});
                    // False passes the message on to the default procedure, which is what opens
                    // the menu and carries out the command. True would stop both.
                    return false;
                  },
                  "Window");
  }
  // The first point of the caption row (screen) whose hit code is `hit`.
  static POINT CaptionPoint(HWND h, LRESULT hit) {
    RECT r{};
    GetWindowRect(h, &r);
    // Goes row by row from the top, left to right, and asks the window itself, so the tests need
    // no knowledge of border or button sizes. Each probe is a sent message and also lands in
    // Log().
    for (int y = r.top; y < r.top + 30; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == hit) return POINT{x, y};
    // No such spot in the top 30 rows. Callers check that x is not negative before they click.
    return POINT{-1, -1};
  }
  // Space has to go down while Alt is still held, otherwise it is a plain space for the focused
  // window.
  void AltSpace() {
    FDisplay.KeyDown(VK_MENU);
    FDisplay.Key(VK_SPACE);
    FDisplay.KeyUp(VK_MENU);
  }
  bool MenuOpened() const {
    // The high word of WM_INITMENUPOPUP's lParam is 1 for a window menu and 0 for other popups, so
    // another menu does not count.
    for (auto& r : FSeen)
      if (r.Msg == WM_INITMENUPOPUP && HIWORD(r.LParam) == 1) return true;
    return false;
  }
  std::vector<WPARAM> Commands() const {
    std::vector<WPARAM> out;
    // wParam is kept whole. Its low four bits may carry a hit code, so mask with 0xFFF0 before
    // comparing a command that came from the mouse.
    for (auto& r : FSeen)
      if (r.Msg == WM_SYSCOMMAND) out.push_back(r.WParam);
    return out;
  }
  std::vector<TRecord> FSeen;
};

TEST_F(WindowMenu, ItemsFollowTheStylesAndStatesTheWindowState) {
  struct Case {
    const char* name;
    DWORD style;
    std::vector<UINT> ids;
  };
  // Size comes with the sizing border, Minimize and Maximize with their boxes. Restore is there
  // when a box is, so the plain dialog is left with Move, a separator and Close.
  const Case cases[] = {
      {"sizeable", WS_OVERLAPPEDWINDOW, {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE}},
      {"single border, minimize box", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
       {SC_RESTORE, SC_MOVE, SC_MINIMIZE, 0, SC_CLOSE}},
      {"dialog", WS_CAPTION | WS_SYSMENU, {SC_MOVE, 0, SC_CLOSE}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND h = Window(c.style);
    HMENU m = GetSystemMenu(h, FALSE);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Ids(m), c.ids);
    EXPECT_EQ(GetSystemMenu(h, FALSE), m);  // one menu per window
    EXPECT_TRUE(GetMenuState(m, SC_CLOSE, MF_BYCOMMAND) & MF_DEFAULT);
    EXPECT_FALSE(Grayed(m, SC_MOVE));
    EXPECT_FALSE(Grayed(m, SC_CLOSE));
    // The dialog case has no Restore item to ask about. Where there is one, it is grayed because
    // the window is in its normal state.
    if (c.style & WS_MINIMIZEBOX) {
      EXPECT_TRUE(Grayed(m, SC_RESTORE));
    }
    DestroyWindow(h);
  }
  EXPECT_EQ(GetSystemMenu(Window(WS_CAPTION), FALSE), nullptr);  // no WS_SYSMENU, no menu

  // The same menu in the maximized state: Restore becomes available, while Move, Size and Maximize
  // are grayed. After SW_RESTORE the answers for Restore and Maximize swap back.
  HWND h = Window();
  ShowWindow(h, SW_MAXIMIZE);
  HMENU m = GetSystemMenu(h, FALSE);
  EXPECT_FALSE(Grayed(m, SC_RESTORE));
  EXPECT_TRUE(Grayed(m, SC_MOVE));
  EXPECT_TRUE(Grayed(m, SC_SIZE));
  EXPECT_TRUE(Grayed(m, SC_MAXIMIZE));
  EXPECT_FALSE(Grayed(m, SC_MINIMIZE));
  ShowWindow(h, SW_RESTORE);
  EXPECT_TRUE(Grayed(GetSystemMenu(h, FALSE), SC_RESTORE));
  EXPECT_FALSE(Grayed(GetSystemMenu(h, FALSE), SC_MAXIMIZE));

  // a changed menu is given back whole by a revert
  EXPECT_TRUE(DeleteMenu(m, SC_SIZE, MF_BYCOMMAND));
  // 0xFFFFFFFF is the answer for an item that does not exist, as against 0 for one with no state
  // bits set.
  EXPECT_EQ(GetMenuState(m, SC_SIZE, MF_BYCOMMAND), 0xFFFFFFFFu);
  // A revert answers null instead of a menu, so the next line asks for the menu anew and does not
  // go on with m.
  EXPECT_EQ(GetSystemMenu(h, TRUE), nullptr);
  EXPECT_NE(GetMenuState(GetSystemMenu(h, FALSE), SC_SIZE, MF_BYCOMMAND), 0xFFFFFFFFu);
}

TEST_F(WindowMenu, OpensFromAltSpaceTheIconAndTheCaptionOnly) {
  struct Case {
    const char* name;
    bool opens;
  };
  HWND h = Window();
  HWND child = Create(WS_CHILD | WS_VISIBLE, 10, 10, 50, 30, h);
  RECT r{};
  GetWindowRect(h, &r);
  // Only the right-click in the client area must open nothing. Its point is 150 pixels right and
  // down from the window's corner, well clear of the small child near the client origin.
  const Case cases[] = {{"Alt+Space", true},         {"Alt+Space in a child", true}, {"icon", true},
                        {"right-click caption", true}, {"right-click client", false}, {"right-click close", true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    FSeen.clear();
    std::string n = c.name;
    // Set anew in each round, because the keys go to the focused window. With the child focused,
    // Alt+Space must still reach the menu of its top-level window.
    SetFocus(n == "Alt+Space in a child" ? child : h);
    // rfind with position 0 is a starts-with test, so both Alt+Space cases come here.
    if (n.rfind("Alt+Space", 0) == 0) {
      AltSpace();
    } else if (n == "icon") {
      POINT p = CaptionPoint(h, HTSYSMENU);
      ASSERT_GE(p.x, 0);
      FDisplay.MoveMouse(p.x, p.y);
      FDisplay.Click(p.x, p.y);
    } else {
      POINT p = n == "right-click caption" ? CaptionPoint(h, HTCAPTION)
                : n == "right-click close" ? CaptionPoint(h, HTCLOSE)
                                           : POINT{r.left + 150, r.top + 150};
      ASSERT_GE(p.x, 0);
      FDisplay.MoveMouse(p.x, p.y);
      FDisplay.Click(p.x, p.y, VK_RBUTTON);
    }
    // Queued ahead of Pump() to close the menu once it is open. Without it the menu would wait for
    // input that never comes.
    FDisplay.Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(MenuOpened(), c.opens);
    if (c.opens) {
      // WM_INITMENU comes first, and Escape leaves the menu with nothing done
      auto it = std::find_if(FSeen.begin(), FSeen.end(), [](const TRecord& x) { return x.Msg == WM_INITMENU; });
      ASSERT_NE(it, FSeen.end());
      // WM_INITMENU carries the menu's handle in wParam, and it must be the one GetSystemMenu
      // gives out.
      EXPECT_EQ(it->WParam, reinterpret_cast<WPARAM>(GetSystemMenu(h, FALSE)));
      // Only commands that open the menu may appear. A click on the icon can give 0xF093, and
      // masking with 0xFFF0 leaves 0xF090, which is SC_MOUSEMENU. Anything else would mean that an
      // item was carried out.
      for (WPARAM cmd : Commands()) EXPECT_TRUE(cmd == SC_KEYMENU || (cmd & 0xFFF0) == SC_MOUSEMENU) << std::hex << cmd;
    }
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(IsWindow(h));
    RECT now{};
    GetWindowRect(h, &now);
    EXPECT_EQ(now.left, r.left);
    EXPECT_EQ(now.top, r.top);
  }
}

TEST_F(WindowMenu, ChosenCommandsAct) {
  struct Case {
    const char* name;
    std::vector<UINT> keys;  // after Alt+Space
    // The expected shift of the top left corner and the growth in width and height, in pixels.
    int dx, dy, dw, dh;
    bool iconic, closed;
  };
  // An arrow moves by 8 pixels, so three Rights and one Down give 24 and 8. When sizing, the first
  // arrow only picks the edge: three Rights widen by 2 * 8 = 16, and two Ups raise the top by 8,
  // which also adds 8 to the height. Escape undoes the move. In the arrows case Down skips the
  // grayed Restore and lands on Move, Enter starts it, and one Right gives 8.
  const Case cases[] = {
      {"move by keys", {'M', VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN}, 24, 8, 0, 0, false, false},
      {"move left back out", {'M', VK_LEFT, VK_UP, VK_UP, VK_ESCAPE}, 0, 0, 0, 0, false, false},
      {"size the right edge", {'S', VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RETURN}, 0, 0, 16, 0, false, false},
      {"size the top edge", {'S', VK_UP, VK_UP, VK_RETURN}, 0, -8, 0, 8, false, false},
      {"arrows and Enter choose (past the grayed Restore)", {VK_DOWN, VK_RETURN, VK_RIGHT, VK_RETURN}, 8, 0, 0, 0, false, false},
      {"minimize", {'N'}, 0, 0, 0, 0, true, false},
      {"close", {'C'}, 0, 0, 0, 0, false, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND h = Window();
    RECT before{};
    GetWindowRect(h, &before);
    AltSpace();
    for (UINT k : c.keys) FDisplay.Key(k);
    Pump();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(!IsWindow(h), c.closed);
    if (c.closed) {
      EXPECT_NE(std::find(Commands().begin(), Commands().end(), SC_CLOSE), Commands().end());
      continue;
    }
    EXPECT_EQ(IsIconic(h) != 0, c.iconic);
    if (c.iconic) {
      // A minimized window's rectangle says nothing about a move, so the position is compared only
      // in the other branch.
      ShowWindow(h, SW_RESTORE);
    } else {
      RECT after{};
      GetWindowRect(h, &after);
      EXPECT_EQ(after.left - before.left, c.dx);
      EXPECT_EQ(after.top - before.top, c.dy);
      EXPECT_EQ((after.right - after.left) - (before.right - before.left), c.dw);
      EXPECT_EQ((after.bottom - after.top) - (before.bottom - before.top), c.dh);
    }
    DestroyWindow(h);
  }
}

TEST_F(WindowMenu, GrayedItemsCannotBeChosen) {
  // a maximized window: Move is grayed, so its key does nothing and the menu stays until Escape
  HWND h = Window();
  ShowWindow(h, SW_MAXIMIZE);
  RECT before{};
  GetWindowRect(h, &before);
  FSeen.clear();
  AltSpace();
  FDisplay.Key('M');
  // Had M started the move loop, this arrow would shift the window and the comparison of left
  // edges below would fail.
  FDisplay.Key(VK_RIGHT);
  FDisplay.Key(VK_ESCAPE);
  Pump();
  EXPECT_TRUE(MenuOpened());
  // SC_KEYMENU is the opening itself. SC_MOVE here would mean the grayed item had been carried
  // out.
  for (WPARAM cmd : Commands()) EXPECT_EQ(cmd, SC_KEYMENU);
  RECT after{};
  GetWindowRect(h, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_TRUE(IsZoomed(h));
  // Restore is not: R restores
  AltSpace();
  FDisplay.Key('R');
  Pump();
  EXPECT_FALSE(IsZoomed(h));
}

TEST_F(WindowMenu, ItemsCarryTheSystemsPicturesTheirTextsAndTheDefault) {
  HMENU m = GetSystemMenu(Window(), FALSE);
  ASSERT_NE(m, nullptr);
  // Texts are compared raw, with the & of the access key and the tab before the shortcut. Move is
  // the one listed item without a picture.
  struct Case {
    UINT Id;
    HBITMAP Picture;
    const char* Text;
  } cases[] = {{SC_RESTORE, HBMMENU_POPUP_RESTORE, "&Restore"},
               {SC_MOVE, nullptr, "&Move"},
               {SC_MINIMIZE, HBMMENU_POPUP_MINIMIZE, "Mi&nimize"},
               {SC_MAXIMIZE, HBMMENU_POPUP_MAXIMIZE, "Ma&ximize"},
               {SC_CLOSE, HBMMENU_POPUP_CLOSE, "&Close\tAlt+F4"}};
  for (const Case& k : cases) {
    // Built anew for each item, because the call uses cch both for the buffer's size and for the
    // length it answers.
    MENUITEMINFO mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE;
    char text[64] = {};
    mi.dwTypeData = text;
    mi.cch = sizeof text;
    ASSERT_TRUE(GetMenuItemInfo(m, k.Id, FALSE, &mi)) << k.Text;
    EXPECT_EQ(mi.hbmpItem, k.Picture) << k.Text;
    EXPECT_STREQ(text, k.Text);
    char again[64] = {};
    EXPECT_EQ(GetMenuString(m, k.Id, again, sizeof again, MF_BYCOMMAND), int(strlen(k.Text)));
    EXPECT_STREQ(again, k.Text);
  }
  // Four bytes hold three characters and the terminating zero, and the answer counts the
  // characters only.
  char cut[4] = {};
  EXPECT_EQ(GetMenuString(m, SC_CLOSE, cut, sizeof cut, MF_BYCOMMAND), 3);
  EXPECT_STREQ(cut, "&Cl");
  // The second argument chooses between id (FALSE) and position (TRUE). Close is the last of the
  // seven items, so its position is 6.
  EXPECT_EQ(GetMenuDefaultItem(m, FALSE, 0), UINT(SC_CLOSE));
  EXPECT_EQ(GetMenuDefaultItem(m, TRUE, 0), UINT(GetMenuItemCount(m) - 1));
  // checking: the state and its answer of the state before
  EXPECT_EQ(CheckMenuItem(m, SC_MOVE, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_UNCHECKED));
  EXPECT_TRUE(GetMenuState(m, SC_MOVE, MF_BYCOMMAND) & MF_CHECKED);
  MENUITEMINFO mi{};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_STATE;
  GetMenuItemInfo(m, SC_MOVE, FALSE, &mi);
  EXPECT_TRUE(mi.fState & MFS_CHECKED);
  EXPECT_EQ(CheckMenuItem(m, SC_MOVE, MF_BYCOMMAND | MF_UNCHECKED), DWORD(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(m, 0x1234, MF_BYCOMMAND), DWORD(-1));
  // an item's own check pictures and bitmap
  HMENU own = CreatePopupMenu();
  // Two separate bitmaps, so that a mix-up of the checked and unchecked pictures would show.
  HBITMAP on = CreateBitmap(4, 4, 1, 32, nullptr), off = CreateBitmap(4, 4, 1, 32, nullptr);
  MENUITEMINFO add{};
  add.cbSize = sizeof add;
  // A field counts only if its bit is in the mask. A picture and a text can be given together this
  // way.
  add.fMask = MIIM_ID | MIIM_CHECKMARKS | MIIM_BITMAP | MIIM_STRING;
  add.wID = 7;
  add.hbmpChecked = on;
  add.hbmpUnchecked = off;
  add.hbmpItem = on;
  add.dwTypeData = const_cast<char*>("Seven");
  InsertMenuItem(own, 0, TRUE, &add);
  MENUITEMINFO read{};
  read.cbSize = sizeof read;
  read.fMask = MIIM_CHECKMARKS | MIIM_BITMAP;
  ASSERT_TRUE(GetMenuItemInfo(own, 0, TRUE, &read));
  EXPECT_EQ(read.hbmpChecked, on);
  EXPECT_EQ(read.hbmpUnchecked, off);
  EXPECT_EQ(read.hbmpItem, on);
  // -1 says that no item is the default.
  EXPECT_EQ(GetMenuDefaultItem(own, FALSE, 0), UINT(-1));
  DestroyMenu(own);
  // The test made the bitmaps and deletes them itself, after the menu that refers to them is gone.
  DeleteObject(on);
  DeleteObject(off);
}

// A minimized window's menu (its caption bar at the foot of the screen) opens on the screen and
// takes the keys, as a captioned window's does: R restores the window.
TEST_F(WindowMenu, AMinimizedWindowsMenuOpensOnTheScreenAndTakesTheKeys) {
  // Static because the hook is a plain function pointer and its lambda cannot capture. It
  // therefore outlives a round and is cleared in each.
  static std::vector<RECT> shown;
  HHOOK watch = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(l);
        char name[64] = {};
        if (m->message == WM_SHOWWINDOW && m->wParam && GetClassName(m->hwnd, name, sizeof name) &&
            std::strcmp(name, "StdCtlPopupMenu") == 0) {
          RECT r{};
          // Taken at the moment of showing, as the menu's window is no longer up when Pump()
          // returns.
          GetWindowRect(m->hwnd, &r);
          shown.push_back(r);
        }
        return CallNextHookEx(nullptr, code, w, l);
      },
      nullptr, GetCurrentThreadId());
  for (const char* how : {"right-click on the caption bar", "Alt+Space"}) {
    SCOPED_TRACE(how);
    HWND h = Window();
    ShowWindow(h, SW_MINIMIZE);
    Pump();
    ASSERT_TRUE(IsIconic(h));
    RECT bar{};
    GetWindowRect(h, &bar);
    shown.clear();
    if (std::strcmp(how, "Alt+Space") == 0) {
      // The keys need an active window, and a minimized one is not counted on to be it.
      SetActiveWindow(h);
      AltSpace();
    } else {
      POINT p = CaptionPoint(h, HTCAPTION);
      ASSERT_GE(p.x, 0);
      FDisplay.MoveMouse(p.x, p.y);
      FDisplay.Click(p.x, p.y, VK_RBUTTON);
    }
    FDisplay.Key('R');
    // a menu the keys did not reach leaves by a click elsewhere
    FDisplay.MoveMouse(500, 300);
    FDisplay.Click(500, 300);
    Pump();
    // Stops here unless exactly one menu was shown, since the checks below read shown[0].
    ASSERT_EQ(shown.size(), 1u);
    const RECT screen{0, 0, 1024, 768};
    EXPECT_GE(shown[0].top, screen.top);
    EXPECT_LE(shown[0].bottom, screen.bottom) << "the caption bar is at " << bar.top;
    EXPECT_GE(shown[0].left, screen.left);
    EXPECT_LE(shown[0].right, screen.right);
    EXPECT_FALSE(IsIconic(h));
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(h);
  }
  UnhookWindowsHookEx(watch);
}

}  // namespace
