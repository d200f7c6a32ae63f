// The Qt back end on the offscreen platform: native windows follow the layer's windows, composed
// pixels reach them, and Qt's input events become the layer's messages.
#include "QtDisplay.h"

#include "Gdi.h"
#include "StdCtl.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRasterWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

std::vector<MSG> Got;
COLORREF PaintColor = RGB(0, 128, 255);

LRESULT RecordProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Got.push_back(MSG{hwnd, msg, wParam, lParam, 0, {}});
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH b = CreateSolidBrush(PaintColor);
    FillRect(dc, &r, b);
    DeleteObject(b);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class QtBackEnd : public ::testing::Test {
protected:
  void SetUp() override {
    // headless, whatever the environment says, unless run on an X server of its own (on_x.sh)
    if (!getenv("VC_QT_ON_X")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Display = std::make_unique<TQtDisplay>();
    SetDisplay(Display.get());
    static bool registered = false;
    if (!registered) {
      WNDCLASSEX wc{};
      wc.cbSize = sizeof(wc);
      wc.lpfnWndProc = RecordProc;
      wc.lpszClassName = "QtTestWindow";
      RegisterClassEx(&wc);
      registered = true;
    }
    Got.clear();
    PaintColor = RGB(0, 128, 255);
  }
  void TearDown() override {
    for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
    Display.reset();
  }
  static void Pump() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      MSG m;
      while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
    }
  }
  static size_t Count(UINT msg) {
    size_t n = 0;
    for (auto& m : Got) n += m.message == msg;
    return n;
  }
  QWindow* Native(HWND h) { return static_cast<QWindow*>(Display->NativeWindow(h)); }
  std::unique_ptr<TQtDisplay> Display;
};

TEST_F(QtBackEnd, NativeWindowsFollowPositionVisibilityAndPixels) {
  HWND h = CreateWindowEx(0, "QtTestWindow", "x", WS_POPUP, 30, 40, 120, 80, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  QWindow* w = Native(h);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isVisible());
  ShowWindow(h, SW_SHOW);
  Pump();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->geometry(), QRect(30, 40, 120, 80));
  EXPECT_TRUE(w->flags() & Qt::FramelessWindowHint);
  const TSurface* s = GetWindowSurface(h);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Pixel(10, 10) & 0xFFFFFF, 0x0080FFu);
  MoveWindow(h, 50, 60, 100, 70, TRUE);
  Pump();
  EXPECT_EQ(w->geometry(), QRect(50, 60, 100, 70));
  ShowWindow(h, SW_HIDE);
  Pump();
  EXPECT_FALSE(w->isVisible());
}

// A size given to the native window from outside (a window manager, a tool) becomes the layer
// window's, with the size messages that lay it out again; the layer's own sizes coming back from
// the native window change nothing, even when the layer sized again before they came.
TEST_F(QtBackEnd, ASizeGivenFromOutsideBecomesTheWindowsOwn) {
  HWND h = CreateWindowEx(0, "QtTestWindow", "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40, 300, 200, nullptr,
                          nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  Pump();
  QWindow* w = Native(h);
  ASSERT_NE(w, nullptr);
  Got.clear();
  w->resize(420, 260);
  Pump();
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, 420);
  EXPECT_EQ(r.bottom - r.top, 260);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
  EXPECT_GE(Count(WM_WINDOWPOSCHANGED), 1u);
  RECT c;
  GetClientRect(h, &c);
  bool sized = false;
  for (const MSG& m : Got) sized = sized || (m.message == WM_SIZE && LOWORD(m.lParam) == c.right && HIWORD(m.lParam) == c.bottom);
  EXPECT_TRUE(sized);
  EXPECT_EQ(w->geometry(), QRect(30, 40, 420, 260));

  // Two quick sizes of the layer: the first one reported late does not undo the second.
  MoveWindow(h, 30, 40, 350, 220, TRUE);
  MoveWindow(h, 30, 40, 380, 240, TRUE);
  Pump();
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, 380);
  EXPECT_EQ(r.bottom - r.top, 240);
  EXPECT_EQ(w->geometry(), QRect(30, 40, 380, 240));

  // A hidden window keeps its own size.
  ShowWindow(h, SW_HIDE);
  Pump();
  w->resize(200, 100);
  Pump();
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right - r.left, 380);
}

// A place given to the native window from outside (a window manager's move) becomes the layer
// window's, with the move messages, so the pointer meets the controls where they are shown; the
// window stays there when the layer next touches it, and the layer's own quick moves coming back
// late undo nothing.
TEST_F(QtBackEnd, APlaceGivenFromOutsideBecomesTheWindowsOwn) {
  HWND h = CreateWindowEx(0, "QtTestWindow", "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40, 300, 200, nullptr,
                          nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  Pump();
  QWindow* w = Native(h);
  ASSERT_NE(w, nullptr);
  Got.clear();
  w->setPosition(250, 180);
  Pump();
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 250);
  EXPECT_EQ(r.top, 180);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 200);
  EXPECT_GE(Count(WM_MOVE), 1u);
  EXPECT_EQ(WindowFromPoint(POINT{260, 190}), h);
  // the layer touching the window again leaves it where the desktop put it
  SetWindowText(h, "form 2");
  SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  InvalidateRect(h, nullptr, TRUE);
  Pump();
  EXPECT_EQ(w->geometry(), QRect(250, 180, 300, 200));

  MoveWindow(h, 60, 70, 300, 200, TRUE);
  MoveWindow(h, 90, 100, 300, 200, TRUE);
  Pump();
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 90);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(w->geometry(), QRect(90, 100, 300, 200));
}

// The desktop's close (a window manager's close button, Alt+F4) reaches the window as its own close
// command and never closes the native window behind the layer's back; a window a modal one
// disables is told of the request too, and stays, shown and reachable, and its modal window comes
// forward.
TEST_F(QtBackEnd, TheDesktopsCloseIsTheWindowsOwnCommand) {
  // Late: the close comes while the window is free, and a modal window blocks it before the
  // layer carries the close out.
  const struct {
    bool Blocked, Late;
  } cases[] = {{false, false}, {true, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Blocked ? (c.Late ? "blocked after the close" : "blocked by a modal window") : "free");
    HWND form = CreateWindowEx(0, "QtTestWindow", "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    HWND modal = nullptr;
    if (c.Late) {
      Pump();
      Got.clear();
      Native(form)->close();
    }
    if (c.Blocked) {
      EnableWindow(form, FALSE);
      modal = CreateWindowEx(WS_EX_DLGMODALFRAME, "QtTestWindow", "Converter",
                             WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 60, 60, 200, 150, form, nullptr,
                             nullptr, nullptr);
      HWND other = CreateWindowEx(0, "QtTestWindow", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 40, 100, 100,
                                  nullptr, nullptr, nullptr, nullptr);
      ASSERT_EQ(GetActiveWindow(), other);
    }
    Pump();
    QWindow* w = Native(form);
    ASSERT_NE(w, nullptr);
    if (!c.Late) {
      Got.clear();
      w->close();
    }
    Pump();
    size_t closeCommands = 0;
    for (const MSG& m : Got) closeCommands += m.hwnd == form && m.message == WM_SYSCOMMAND && (m.wParam & 0xFFF0) == SC_CLOSE;
    EXPECT_EQ(closeCommands, 1u) << "the program learns of the request, blocked or not";
    EXPECT_EQ(Count(WM_CLOSE), c.Blocked ? 0u : 1u);
    EXPECT_EQ(IsWindow(form) != FALSE, c.Blocked);
    if (c.Blocked) {
      EXPECT_TRUE(w->isVisible()) << "the native window stays with its layer window";
      EXPECT_TRUE(w->handle());
      EXPECT_EQ(GetActiveWindow(), modal);
    }
    for (HWND t = GetTopWindow(nullptr); t; t = GetTopWindow(nullptr)) DestroyWindow(t);
  }
}

// The desktop focusing a window a modal one disables (a click on it without a window manager)
// ends with the modal window active, on the desktop too.
TEST_F(QtBackEnd, TheDesktopsFocusOnABlockedWindowGoesToItsModalWindow) {
  HWND form = CreateWindowEx(0, "QtTestWindow", "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
  EnableWindow(form, FALSE);
  HWND modal = CreateWindowEx(WS_EX_DLGMODALFRAME, "QtTestWindow", "Converter",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 60, 60, 200, 150, form, nullptr,
                              nullptr, nullptr);
  Pump();
  ASSERT_EQ(GetActiveWindow(), modal);
  ASSERT_EQ(QGuiApplication::focusWindow(), Native(modal));
  Native(form)->requestActivate();
  for (int i = 0; i < 3; ++i) Pump();
  EXPECT_EQ(GetActiveWindow(), modal);
  EXPECT_EQ(QGuiApplication::focusWindow(), Native(modal));
}

// A modal window minimized by its own caption command stays minimized when the desktop then gives
// the focus to the window it blocks (a window manager iconifying a dialog focuses its owner): the
// focus alone brings back no minimized window. A press on the blocked window still does.
TEST_F(QtBackEnd, TheDesktopsFocusOnTheOwnerOfAMinimizedModalWindowLeavesItMinimized) {
  HWND form = CreateWindowEx(0, "QtTestWindow", "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
  EnableWindow(form, FALSE);
  HWND modal = CreateWindowEx(WS_EX_DLGMODALFRAME, "QtTestWindow", "Settings",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, 60, 60, 200, 150, form,
                              nullptr, nullptr, nullptr);
  Pump();
  ASSERT_EQ(GetActiveWindow(), modal);
  SendMessage(modal, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Pump();
  ASSERT_TRUE(IsIconic(modal));
  Native(form)->requestActivate();
  for (int i = 0; i < 3; ++i) Pump();
  EXPECT_TRUE(IsIconic(modal));
  EXPECT_NE(QGuiApplication::focusWindow(), Native(modal));
  RECT r{};
  GetWindowRect(form, &r);
  InjectMouseMove(r.left + 150, r.top + 100);
  InjectMouseButton(VK_LBUTTON, true);
  InjectMouseButton(VK_LBUTTON, false);
  for (int i = 0; i < 3; ++i) Pump();
  EXPECT_FALSE(IsIconic(modal));
  EXPECT_EQ(GetActiveWindow(), modal);
}

// The focus passing to another window of ours while the layer holds a modifier the desktop has
// not down (the window manager closed the focused window on Alt+F4 and the release went to none of
// ours): the modifier is up, so the next keys are plain keys, not Alt chords.
TEST_F(QtBackEnd, AModifierTheDesktopHasUpIsUpWhenTheFocusComesToAnotherWindow) {
  HWND form = CreateWindowEx(0, "QtTestWindow", "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
  HWND box = CreateWindowEx(WS_EX_DLGMODALFRAME, "QtTestWindow", "Information",
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 60, 60, 200, 150, nullptr, nullptr,
                            nullptr, nullptr);
  auto activate = [&](HWND h) {
    Native(h)->requestActivate();
    for (int i = 0; i < 50 && GetActiveWindow() != h; ++i) Pump();
    return GetActiveWindow() == h;
  };
  Pump();
  ASSERT_TRUE(activate(form));
  InjectKey(VK_MENU, true);
  Pump();
  ASSERT_LT(GetAsyncKeyState(VK_MENU), 0);
  ASSERT_TRUE(activate(box));
  EXPECT_GE(GetAsyncKeyState(VK_MENU), 0);
  EXPECT_GE(GetKeyState(VK_MENU), 0);
  Got.clear();
  InjectKey('A', true, "a");
  InjectKey('A', false);
  Pump();
  EXPECT_EQ(Count(WM_SYSKEYDOWN), 0u);
  EXPECT_EQ(Count(WM_KEYDOWN), 1u);
}

// A window's region reaches its native window as the mask; an empty region shows nothing of the
// window (Qt would take an empty mask for none), and no region shows all of it.
TEST_F(QtBackEnd, TheRegionBecomesTheMaskAndAnEmptyOneHidesTheWindow) {
  HWND h = CreateWindowEx(0, "QtTestWindow", "x", WS_POPUP | WS_VISIBLE, 30, 40, 120, 80, nullptr, nullptr, nullptr,
                          nullptr);
  Pump();
  QWindow* w = Native(h);
  ASSERT_NE(w, nullptr);
  const QRect inside(0, 0, 120, 80);
  SetWindowRgn(h, CreateRectRgn(10, 10, 50, 30), TRUE);
  Pump();
  EXPECT_EQ(w->mask(), QRegion(10, 10, 40, 20));
  SetWindowRgn(h, CreateRectRgn(0, 0, 0, 0), TRUE);
  Pump();
  EXPECT_FALSE(w->mask().isEmpty()) << "an empty mask would show the whole window";
  EXPECT_TRUE(w->mask().intersected(inside).isEmpty());
  SetWindowRgn(h, nullptr, TRUE);
  Pump();
  EXPECT_TRUE(w->mask().isEmpty());
}

// The native window keeps its picture between hand-overs that name only the changed part: a
// repainted part and a scroll reach it, the rest stays as it was.
TEST_F(QtBackEnd, PartialHandOversKeepTheNativePictureWhole) {
  HWND h = CreateWindowEx(0, "QtTestWindow", "x", WS_POPUP | WS_VISIBLE, 30, 40, 120, 80, nullptr, nullptr, nullptr,
                          nullptr);
  Pump();
  EXPECT_EQ(Display->PicturePixel(h, 60, 40), 0x0080FFu);
  PaintColor = RGB(255, 0, 0);
  RECT part{10, 10, 30, 20};
  InvalidateRect(h, &part, FALSE);
  Pump();
  EXPECT_EQ(Display->PicturePixel(h, 15, 15), 0xFF0000u);
  EXPECT_EQ(Display->PicturePixel(h, 60, 40), 0x0080FFu);
  // the red part moves 30 pixels down; the uncovered strip at the top is painted green
  PaintColor = RGB(0, 255, 0);
  ScrollWindowEx(h, 0, 30, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
  Pump();
  EXPECT_EQ(Display->PicturePixel(h, 15, 45), 0xFF0000u);
  EXPECT_EQ(Display->PicturePixel(h, 15, 15), 0x00FF00u);
  EXPECT_EQ(Display->PicturePixel(h, 60, 40), 0x0080FFu);
  EXPECT_EQ(Display->PicturePixel(h, 60, 70), 0x0080FFu);
}

// A window that grows hands its whole new picture over: the part it kept as it was, the uncovered
// part as painted, never black.
TEST_F(QtBackEnd, AGrowingWindowHandsOverWhatItKeptAndWhatItPainted) {
  HWND h = CreateWindowEx(0, "QtTestWindow", "x", WS_POPUP | WS_VISIBLE, 30, 40, 120, 80, nullptr, nullptr, nullptr,
                          nullptr);
  Pump();
  PaintColor = RGB(255, 0, 0);
  MoveWindow(h, 30, 40, 200, 150, TRUE);
  Pump();
  EXPECT_EQ(Native(h)->geometry(), QRect(30, 40, 200, 150));
  const struct {
    int X, Y;
    uint32_t Want;
  } probes[] = {{0, 0, 0x0080FFu}, {119, 79, 0x0080FFu}, {120, 10, 0xFF0000u}, {10, 80, 0xFF0000u}, {199, 149, 0xFF0000u}};
  for (const auto& p : probes) EXPECT_EQ(Display->PicturePixel(h, p.X, p.Y), p.Want) << p.X << "," << p.Y;
}

// The pointer leaving a window in one jump (from its caption or its client area to far away)
// reports no move outside it: the layer's pointer goes where the desktop's went all the same, and
// the leave tracking of the part it left ends, so nothing stays lit under a pointer gone.
TEST_F(QtBackEnd, ThePointerLeavingAWindowInOneJumpLeavesItInTheLayerToo) {
  HWND h = CreateWindowEx(0, "QtTestWindow", "x", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40, 300, 200, nullptr, nullptr,
                          nullptr, nullptr);
  ASSERT_TRUE([&] {
    for (int i = 0; i < 50 && !Native(h)->isExposed(); ++i) Pump();
    return Native(h)->isExposed();
  }());
  RECT r{};
  GetWindowRect(h, &r);
  const QPoint away(r.right + 200, r.bottom + 150);
  const struct {
    const char* Name;
    POINT Over;
    LRESULT Hit;
    DWORD Flags;
    UINT Leave;
  } cases[] = {{"the caption", {r.left + 60, r.top + GetSystemMetrics(SM_CYFRAME) + 6}, HTCAPTION,
                TME_LEAVE | TME_NONCLIENT, WM_NCMOUSELEAVE},
               {"the client area", {r.left + 150, r.top + 100}, HTCLIENT, TME_LEAVE, WM_MOUSELEAVE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(c.Over.x, c.Over.y)), c.Hit);
    QCursor::setPos(c.Over.x, c.Over.y);
    Pump();
    POINT at{};
    ASSERT_TRUE(GetCursorPos(&at) && at.x == c.Over.x && at.y == c.Over.y) << at.x << "," << at.y;
    TRACKMOUSEEVENT t{sizeof t, c.Flags, h, 0};
    ASSERT_TRUE(TrackMouseEvent(&t));
    Got.clear();
    QCursor::setPos(away);
    Pump();
    EXPECT_TRUE(GetCursorPos(&at) && at.x == away.x() && at.y == away.y()) << at.x << "," << at.y;
    EXPECT_EQ(Count(c.Leave), 1u);
  }
}

TEST_F(QtBackEnd, QtInputBecomesMessages) {
  HWND h = CreateWindowEx(0, "QtTestWindow", "x", WS_POPUP | WS_VISIBLE, 100, 100, 120, 80, nullptr, nullptr, nullptr,
                          nullptr);
  SetFocus(h);
  Pump();
  QWindow* w = Native(h);
  ASSERT_NE(w, nullptr);
  Got.clear();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 20), QPointF(110, 120), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 20), QPointF(110, 120), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
  QCoreApplication::sendEvent(w, &key);
  QKeyEvent keyUp(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, "b");
  QCoreApplication::sendEvent(w, &keyUp);
  Pump();
  ASSERT_EQ(Count(WM_LBUTTONDOWN), 1u);
  for (auto& m : Got) {
    if (m.message == WM_LBUTTONDOWN) {
      EXPECT_EQ(GET_X_LPARAM(m.lParam), 10);
      EXPECT_EQ(GET_Y_LPARAM(m.lParam), 20);
    }
  }
  EXPECT_EQ(Count(WM_LBUTTONUP), 1u);
  EXPECT_EQ(Count(WM_KEYDOWN), 1u);
  ASSERT_EQ(Count(WM_CHAR), 1u);
  for (auto& m : Got) {
    if (m.message == WM_CHAR) {
      EXPECT_EQ(m.wParam, static_cast<WPARAM>('b'));
    }
  }
}

// A double click comes from Qt as a press, a release, a press, its double-click report and a
// release: the layer makes one double click of it, and no press after it that would undo what the
// double click chose (the word an edit selects).
TEST_F(QtBackEnd, ADoubleClickIsOneDoubleClickWithoutAThirdPress) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecordProc;
    wc.lpszClassName = "QtTestDoubleClicks";
    RegisterClassEx(&wc);
    registered = true;
  }
  HWND h = CreateWindowEx(0, "QtTestDoubleClicks", "x", WS_POPUP | WS_VISIBLE, 100, 100, 120, 80, nullptr, nullptr,
                          nullptr, nullptr);
  SetFocus(h);
  Pump();
  QWindow* w = Native(h);
  ASSERT_NE(w, nullptr);
  Got.clear();
  auto send = [w](QEvent::Type type, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(10, 20), QPointF(110, 120), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  };
  send(QEvent::MouseButtonPress, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
  send(QEvent::MouseButtonPress, Qt::LeftButton);
  send(QEvent::MouseButtonDblClick, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::NoButton);
  Pump();
  std::vector<UINT> buttons;
  for (auto& m : Got)
    if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONDBLCLK || m.message == WM_LBUTTONUP)
      buttons.push_back(m.message);
  EXPECT_EQ(buttons, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
}

// What a window manager's own window menu may offer follows the border icons and the border: the
// main window (minimize and close, a single border) can be neither maximized nor sized there; a
// sizable window with all its icons can be both; a sizable one without the maximize box is fixed
// for the window manager, which would maximize it otherwise, and sized by its own border alone.
TEST_F(QtBackEnd, TheWindowManagersMenuOffersOnlyWhatTheWindowAllows) {
  const struct {
    const char* Title;
    DWORD Style;
    bool Minimize, Maximize, Fixed;
  } cases[] = {{"single border", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, true, false, true},
               {"sizable", WS_OVERLAPPEDWINDOW, true, true, false},
               {"sizable without the maximize box", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, true, false,
                true},
               {"dialog", WS_CAPTION | WS_SYSMENU, false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    HWND h = CreateWindowEx(0, "QtTestWindow", c.Title, c.Style | WS_VISIBLE, 30, 40, 220, 160, nullptr, nullptr, nullptr,
                            nullptr);
    Pump();
    QWindow* w = Native(h);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(bool(w->flags() & Qt::WindowMinimizeButtonHint), c.Minimize);
    EXPECT_EQ(bool(w->flags() & Qt::WindowMaximizeButtonHint), c.Maximize);
    EXPECT_TRUE(w->flags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(w->minimumSize() == QSize(220, 160) && w->maximumSize() == QSize(220, 160), c.Fixed);
    // sized by the layer: the native window follows, fixed at the new size
    SetWindowPos(h, nullptr, 0, 0, 260, 180, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_EQ(w->geometry(), QRect(30, 40, 260, 180));
    EXPECT_EQ(w->maximumSize() == QSize(260, 180), c.Fixed);
    DestroyWindow(h);
  }
}

TEST_F(QtBackEnd, PopupsAndToolWindowsDoNotTakeFocus) {
  HWND form = CreateWindowEx(0, "QtTestWindow", "x", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                             nullptr, nullptr);
  HWND popup = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "QtTestWindow", "", WS_POPUP, 10, 10, 50, 50, form,
                              nullptr, nullptr, nullptr);
  ShowWindow(popup, SW_SHOWNA);
  Pump();
  QWindow* w = Native(popup);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->flags() & Qt::Tool);
  EXPECT_TRUE(w->flags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(w->flags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_EQ(w->transientParent(), Native(form));
  EXPECT_EQ(GetActiveWindow(), form);
  // a child window made top-level, as a drop-down list is, leaves the form active too
  HWND dropDown = CreateWindowEx(0, "QtTestWindow", "", WS_CHILD, 10, 10, 50, 30, form, nullptr, nullptr, nullptr);
  SetParent(dropDown, nullptr);
  ShowWindow(dropDown, SW_SHOWNA);
  Pump();
  ASSERT_NE(Native(dropDown), nullptr);
  EXPECT_TRUE(Native(dropDown)->flags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_EQ(GetActiveWindow(), form);
}

// The desktop sees each window by its own title, typed as a dialog where it is owned and
// captioned; without a window manager a minimized window stays shown, as the layer's caption bar.
TEST_F(QtBackEnd, TitlesFollowTheTextDialogsAreTypedAndMinimizedWindowsStayOnOffer) {
  // the main form is owned by the application's hidden window, and is no dialog for that
  HWND application = CreateWindowEx(0, "QtTestWindow", "app", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, application,
                             nullptr, nullptr, nullptr);
  HWND dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, "QtTestWindow", "Settings", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                               20, 20, 200, 150, form, nullptr, nullptr, nullptr);
  Pump();
  const struct {
    HWND Window;
    const char* Title;
    Qt::WindowType Type;
  } windows[] = {{form, "Converter", Qt::Window}, {dialog, "Settings", Qt::Dialog}};
  for (const auto& w : windows) {
    ASSERT_NE(Native(w.Window), nullptr) << w.Title;
    EXPECT_EQ(Native(w.Window)->title().toStdString(), w.Title);
    EXPECT_EQ(Native(w.Window)->flags() & Qt::WindowType_Mask, w.Type) << w.Title;
  }
  EXPECT_EQ(Native(form)->transientParent(), nullptr);
  EXPECT_EQ(Native(dialog)->transientParent(), Native(form));
  SetWindowText(form, "Converter \xE2\x80\x94 clip.avi");
  Pump();
  EXPECT_EQ(Native(form)->title(), QString::fromUtf8("Converter \xE2\x80\x94 clip.avi"));
  ShowWindow(form, SW_MINIMIZE);
  Pump();
  RECT r{};
  GetWindowRect(form, &r);
  EXPECT_TRUE(Native(form)->isVisible());
  EXPECT_EQ(Native(form)->geometry(), QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
  EXPECT_FALSE(Native(dialog)->isVisible()) << "owned windows leave with their owner";
  NotifyNativeActivate(form, true);
  Pump();
  EXPECT_FALSE(IsIconic(form));
  EXPECT_EQ(Native(form)->geometry(), QRect(0, 0, 300, 200));
  EXPECT_TRUE(Native(dialog)->isVisible());
}

// A hidden child taken out of its window gets a native window of its own, hidden, tied to the
// owner it is given and to none once that owner is taken away; put into a window again, it is drawn
// there and has no native window any more.
TEST_F(QtBackEnd, ADetachedChildHasANativeWindowOnlyWhileItIsTopLevel) {
  HWND form = CreateWindowEx(0, "QtTestWindow", "x", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                             nullptr, nullptr);
  HWND child = CreateWindowEx(0, "QtTestWindow", "", WS_CHILD, 10, 10, 50, 30, form, nullptr, nullptr, nullptr);
  Pump();
  EXPECT_EQ(Native(child), nullptr);
  SetParent(child, nullptr);
  Pump();
  QWindow* w = Native(child);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isVisible());
  SetWindowLong(child, GWL_STYLE, WS_POPUP);
  SetWindowLongPtr(child, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(form));
  Pump();
  EXPECT_EQ(w->transientParent(), Native(form));
  SetWindowLongPtr(child, GWL_HWNDPARENT, 0);
  Pump();
  EXPECT_EQ(w->transientParent(), nullptr);
  SetWindowLong(child, GWL_STYLE, WS_CHILD);
  SetParent(child, form);
  Pump();
  EXPECT_EQ(Native(child), nullptr);
}

}  // namespace

namespace {

// The desktop reports focus changes after the layer made them: a report about a window the layer
// has already moved away from must not take the activation back, nor may the moment between two of
// our windows count as leaving the application.
TEST_F(QtBackEnd, LateFocusReportsDoNotUndoTheLayersActivation) {
  HWND form = CreateWindowEx(0, "QtTestWindow", "x", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                             nullptr, nullptr);
  HWND popup = CreateWindowEx(0, "QtTestWindow", "", WS_POPUP, 10, 10, 50, 50, form, nullptr, nullptr, nullptr);
  // Shown and activated before the desktop has reported the form's activation.
  ShowWindow(popup, SW_SHOW);
  ASSERT_EQ(GetActiveWindow(), popup);
  Got.clear();
  Pump();
  EXPECT_EQ(GetActiveWindow(), popup);
  for (auto& m : Got) EXPECT_FALSE(m.hwnd == popup && m.message == WM_ACTIVATE && LOWORD(m.wParam) == WA_INACTIVE);
  // Hiding the popup hands the activation back to the form, and the application stays active.
  ShowWindow(popup, SW_HIDE);
  Pump();
  EXPECT_EQ(GetActiveWindow(), form);
}

// An icon of one colour, fully opaque, as 32-bit pixels with their alpha.
HICON SolidIcon(int size, uint32_t argb) {
  std::vector<uint32_t> px(size_t(size) * size, argb);
  ICONINFO ii{TRUE, 0, 0, CreateBitmap(size, size, 1, 1, nullptr), CreateBitmap(size, size, 1, 32, px.data())};
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  return icon;
}

// Menus, lists, hints and drag images carry the X type of their kind, every window the icon of its
// nearest owner that has one.
TEST_F(QtBackEnd, WindowsCarryTheirDesktopTypeAndTheProgramsIcon) {
  HWND application = CreateWindowEx(0, "QtTestWindow", "app", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  HICON big = SolidIcon(32, 0xFF2060A0), small = SolidIcon(16, 0xFFE08020);
  SendMessage(application, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessage(application, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                             application, nullptr, nullptr, nullptr);
  HWND dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, "QtTestWindow", "Settings",
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 20, 20, 200, 150, form, nullptr,
                               nullptr, nullptr);
  const struct {
    UINT Kind;
    const char* Type;
  } kinds[] = {{WDT_POPUPMENU, "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
               {WDT_DROPDOWNMENU, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"},
               {WDT_COMBO, "_NET_WM_WINDOW_TYPE_COMBO"},
               {WDT_TOOLTIP, "_NET_WM_WINDOW_TYPE_TOOLTIP"},
               {WDT_DND, "_NET_WM_WINDOW_TYPE_DND"},
               {WDT_AUTO, "_NET_WM_WINDOW_TYPE_UTILITY"}};
  std::vector<HWND> popups;
  for (const auto& k : kinds) {
    HWND p = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "QtTestWindow", "", WS_POPUP, 10, 10, 50, 50, form,
                            nullptr, nullptr, nullptr);
    SetWindowDesktopType(p, k.Kind);
    ShowWindow(p, SW_SHOWNA);
    popups.push_back(p);
  }
  Pump();
  EXPECT_EQ(Display->DesktopType(form), "_NET_WM_WINDOW_TYPE_NORMAL");
  EXPECT_EQ(Display->DesktopType(dialog), "_NET_WM_WINDOW_TYPE_DIALOG");
  EXPECT_EQ(Native(dialog)->flags() & Qt::WindowType_Mask, Qt::Dialog);
  for (size_t i = 0; i < popups.size(); ++i) {
    EXPECT_EQ(Display->DesktopType(popups[i]), kinds[i].Type);
    ASSERT_NE(Native(popups[i]), nullptr);
    // managed by the window manager, never taking the focus from the form
    EXPECT_FALSE(Native(popups[i])->flags() & Qt::BypassWindowManagerHint) << kinds[i].Type;
    EXPECT_TRUE(Native(popups[i])->flags() & Qt::WindowDoesNotAcceptFocus) << kinds[i].Type;
    EXPECT_EQ(Native(popups[i])->transientParent(), Native(form)) << kinds[i].Type;
  }
  // a kind given to a shown window reaches its native window
  SetWindowDesktopType(popups[0], WDT_TOOLTIP);
  EXPECT_EQ(Display->DesktopType(popups[0]), "_NET_WM_WINDOW_TYPE_TOOLTIP");
  for (HWND h : {form, dialog, popups[0], popups[4]}) {
    QIcon icon = Native(h)->icon();
    QList<QSize> sizes = icon.availableSizes();
    ASSERT_EQ(sizes.size(), 2) << "both sizes";
    EXPECT_TRUE(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(32, 32)));
    EXPECT_EQ(icon.pixmap(QSize(32, 32)).toImage().pixel(5, 5), 0xFF2060A0u);
    EXPECT_EQ(icon.pixmap(QSize(16, 16)).toImage().pixel(5, 5), 0xFFE08020u);
  }
  // one owned by nobody shows the program's, the icon of the unowned application window
  HWND list = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "QtTestWindow", "", WS_POPUP | WS_VISIBLE, 10, 10, 50,
                             50, nullptr, nullptr, nullptr, nullptr);
  Pump();
  EXPECT_EQ(Native(list)->icon().pixmap(QSize(32, 32)).toImage().pixel(5, 5), 0xFF2060A0u);
  // a window's own icon holds over its owner's
  HICON own = SolidIcon(32, 0xFF10A010);
  SendMessage(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(own));
  ASSERT_EQ(Native(dialog)->icon().availableSizes().size(), 1);
  EXPECT_EQ(Native(dialog)->icon().pixmap(QSize(32, 32)).toImage().pixel(5, 5), 0xFF10A010u);
  for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
  for (HICON i : {big, small, own}) DestroyIcon(i);
}

// On an X server: the types and icons as the window manager reads them, and menus, lists, hints and
// drag images passing a window manager by only where it does not know their type.
class QtBackEndOnX : public QtBackEnd {
protected:
  void SetUp() override {
    if (!getenv("VC_QT_ON_X")) GTEST_SKIP() << "runs on an X server of its own (on_x.sh)";
    QtBackEnd::SetUp();
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    C = x11->connection();
  }
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, uint16_t(strlen(name)), name), nullptr);
    xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
  }
  std::vector<uint32_t> Property(xcb_window_t w, const char* name, xcb_atom_t type) {
    xcb_get_property_reply_t* p =
        xcb_get_property_reply(C, xcb_get_property(C, 0, w, Atom(name), type, 0, 1 << 16), nullptr);
    std::vector<uint32_t> out;
    if (p && p->format == 32) {
      auto* v = static_cast<const uint32_t*>(xcb_get_property_value(p));
      out.assign(v, v + xcb_get_property_value_length(p) / 4);
    }
    free(p);
    return out;
  }
  // The window the server gives the keyboard to.
  xcb_window_t InputFocus() {
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr);
    xcb_window_t w = f ? f->focus : xcb_window_t(XCB_WINDOW_NONE);
    free(f);
    return w;
  }
  // A plain window of another program, shown through that program's own connection.
  static xcb_window_t ForeignWindow(xcb_connection_t* other) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    xcb_window_t foreign = xcb_generate_id(other);
    const uint32_t white[] = {screen->white_pixel};
    xcb_create_window(other, XCB_COPY_FROM_PARENT, foreign, screen->root, 400, 300, 200, 120, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, white);
    xcb_map_window(other, foreign);
    xcb_flush(other);
    return foreign;
  }
  std::string AtomName(xcb_atom_t a) {
    xcb_get_atom_name_reply_t* r = xcb_get_atom_name_reply(C, xcb_get_atom_name(C, a), nullptr);
    std::string name = r ? std::string(xcb_get_atom_name_name(r), size_t(xcb_get_atom_name_name_length(r))) : "";
    free(r);
    return name;
  }
  // A window manager names a check window on the root window that names itself; one that ended
  // leaves the name behind, naming a window gone.
  bool WindowManagerRuns() {
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
    const std::vector<uint32_t> check = Property(root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    if (check.empty()) return false;
    xcb_generic_error_t* e = nullptr;
    xcb_get_property_reply_t* p = xcb_get_property_reply(
        C, xcb_get_property(C, 0, check[0], Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), &e);
    const bool runs = p && p->format == 32 && xcb_get_property_value_length(p) == 4 &&
                      *static_cast<const uint32_t*>(xcb_get_property_value(p)) == check[0];
    free(p);
    free(e);
    return runs;
  }
  // A window manager of the test's own on a display without one, ended (or killed) when the test
  // says so or at its end, with what it started in its process group.
  struct TOwnWindowManager {
    pid_t Pid = 0;
    // fluxbox often hangs in its own handler of the end signal: it is killed
    bool Kill = false;
    // settings of its own, removed at the end
    std::string Settings;
    void End(int signal = SIGTERM) {
      if (Pid <= 0) return;
      const int sent = Kill ? SIGKILL : signal;
      kill(-Pid, sent);
      // (one the test held still goes on to take it)
      if (sent != SIGKILL) kill(-Pid, SIGCONT);
      // one that hangs on the way out (fluxbox, now and then) is killed after a while
      int status = 0;
      for (int i = 0; i < 500 && waitpid(Pid, &status, WNOHANG) == 0; ++i) QThread::msleep(20);
      if (waitpid(Pid, &status, WNOHANG) == 0) {
        kill(-Pid, SIGKILL);
        waitpid(Pid, &status, 0);
      }
      // and what it started (xfwm4 under its session bus) is gone too before the next one starts
      for (int i = 0; i < 500 && GroupRuns(Pid); ++i) QThread::msleep(20);
      if (GroupRuns(Pid)) kill(-Pid, SIGKILL);
      for (int i = 0; i < 500 && GroupRuns(Pid); ++i) QThread::msleep(20);
      Pid = 0;
      // The server lets go of the root window once it has read that the connection closed: the
      // next one to start would find it taken and give up.
      for (int i = 0; i < 1500 && !RootFree(); ++i) QThread::msleep(20);
      if (!Settings.empty()) std::filesystem::remove_all(Settings);
      Settings.clear();
    }
    // Whether no one manages the root window's children (a window manager's hold on them).
    static bool RootFree() {
      xcb_connection_t* c = xcb_connect(nullptr, nullptr);
      bool free_ = false;
      if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_generic_error_t* e =
            xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &redirect));
        free_ = e == nullptr;
        free(e);
      }
      // (the hold goes with the connection)
      xcb_disconnect(c);
      return free_;
    }
    // What the window manager wrote, told when it does not take the screen.
    std::string Said() const {
      std::ifstream f(Log);
      return Log.empty() ? std::string() : std::string(std::istreambuf_iterator<char>(f), {});
    }
    std::string Log;
    // What one killed left on the root window goes with it, or the next test's program would take
    // a window manager for running and ask it, not the server, for the keyboard.
    ~TOwnWindowManager() {
      End();
      if (!Log.empty()) std::filesystem::remove(Log);
      xcb_connection_t* c = xcb_connect(nullptr, nullptr);
      if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        for (const char* name : {"_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_ACTIVE_WINDOW"})
          if (xcb_intern_atom_reply_t* a =
                  xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr)) {
            if (a->atom != XCB_ATOM_NONE) xcb_delete_property(c, root, a->atom);
            free(a);
          }
        // (a round trip: the deletions are done when it returns)
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
      }
      xcb_disconnect(c);
    }
    // Whether a process of the group still runs (one ended and never reaped is no longer running).
    static bool GroupRuns(pid_t group) {
      DIR* d = opendir("/proc");
      if (!d) return false;
      bool runs = false;
      while (dirent* e = readdir(d)) {
        if (runs || e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        FILE* f = std::fopen((std::string("/proc/") + e->d_name + "/stat").c_str(), "r");
        if (!f) continue;
        char line[1024] = {};
        const size_t n = std::fread(line, 1, sizeof line - 1, f);
        std::fclose(f);
        // pid (name) state ppid pgrp: the name may hold spaces, so read after its last ')'
        const char* close = std::strrchr(line, ')');
        char state = 0;
        int ppid = 0, pgrp = 0;
        if (n && close && std::sscanf(close + 1, " %c %d %d", &state, &ppid, &pgrp) == 3)
          runs = pgrp == group && state != 'Z' && state != 'X';
      }
      closedir(d);
      return runs;
    }
  };
  static bool HaveOpenbox() { return Installed("openbox"); }
  static bool Installed(const std::string& program) {
    if (program == "xfwm4" && !Installed("dbus-run-session")) return false;
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
  }
  // Starts a window manager (openbox unless named) and waits until it manages windows.
  bool StartWindowManager(TOwnWindowManager& wm, std::string program = "openbox") {
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // its words go to a file, told should it not take the screen
    char log[] = "/tmp/vc-wm-log-XXXXXX";
    const int fd = mkstemp(log);
    if (fd >= 0) close(fd);
    if (!wm.Log.empty()) std::filesystem::remove(wm.Log);
    wm.Log = fd >= 0 ? log : "";
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, fd >= 0 ? log : "/dev/null", O_WRONLY | O_APPEND, 0);
    // xfwm4 reads its settings over a session bus of its own
    std::vector<std::string> words{program};
    if (program == "xfwm4") words = {"dbus-run-session", "--", "xfwm4", "--compositor=off"};
    wm.Kill = program == "fluxbox";
    if (program == "fluxbox") {
      // No wallpaper: without a program to set it fluxbox puts up a message window of another
      // program, which stays on the display and takes the keyboard from later tests.
      char dir[] = "/tmp/vc-fluxbox-XXXXXX";
      if (mkdtemp(dir)) {
        wm.Settings = dir;
        std::ofstream(wm.Settings + "/init") << "session.styleOverlay: " << wm.Settings << "/overlay\n";
        std::ofstream(wm.Settings + "/overlay") << "background: none\n";
        words = {"fluxbox", "-rc", wm.Settings + "/init"};
      }
    }
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawnattr_t group;
    posix_spawnattr_init(&group);
    posix_spawnattr_setflags(&group, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&group, 0);
    const bool spawned = posix_spawnp(&wm.Pid, argv[0], &quiet, &group, argv.data(), environ) == 0;
    posix_spawnattr_destroy(&group);
    posix_spawn_file_actions_destroy(&quiet);
    if (!spawned) wm.Pid = 0;
    if (spawned && WindowManagerTakes()) return true;
    int status = 0;
    const bool ended = spawned && waitpid(wm.Pid, &status, WNOHANG) == wm.Pid;
    std::printf("%s did not take the screen: %s, %s, the root %s; it said: %s\n", program.c_str(),
                !spawned ? "not started" : ended ? ("ended (" + std::to_string(status) + ")").c_str() : "running",
                WindowManagerRuns() ? "named itself" : "never named itself",
                TOwnWindowManager::RootFree() ? "free" : "held", wm.Said().c_str());
    if (ended) wm.Pid = 0;
    return false;
  }
  // Waits until the display's window manager manages windows: it names itself on the root window
  // well before it has taken over the windows there, so a window of its own is mapped and waited on.
  void WaitForWindowManager() {
    if (std::string(getenv("VC_QT_ON_X")) == "wm") WindowManagerTakes();
  }
  bool WindowManagerTakes() {
    if (!ServerUntil([&] { return WindowManagerRuns(); })) return false;
    xcb_connection_t* probe = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(probe)) {
      xcb_disconnect(probe);
      return false;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(probe)).data;
    xcb_window_t w = xcb_generate_id(probe);
    xcb_create_window(probe, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    // (mapped again now and then: one starting may pass over a window mapped meanwhile)
    const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool managed = false;
    for (int i = 0; !managed && std::chrono::steady_clock::now() < due; ++i) {
      if (i % 200 == 0) {
        xcb_unmap_window(probe, w);
        xcb_map_window(probe, w);
        xcb_flush(probe);
      }
      const std::vector<uint32_t> state = Property(w, "WM_STATE", Atom("WM_STATE"));
      managed = !state.empty() && state[0] == 1;
      if (!managed) QThread::msleep(5);
    }
    xcb_destroy_window(probe, w);
    xcb_disconnect(probe);
    return managed;
  }
  // Pumps until the condition holds, for at most 30 seconds: far above what a loaded machine
  // takes, and only a fault reaches it.
  template <class F>
  bool PumpUntil(F done) {
    const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < due) {
      Pump();
      if (done()) return true;
      QThread::msleep(10);
    }
    return done();
  }
  // Waits until the condition holds on the server, the program reading none of its events.
  template <class F>
  bool ServerUntil(F done) {
    const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > due) return false;
      QThread::msleep(10);
    }
    return true;
  }
  // Whether the window manager has handled all it was sent until now: it answers a request for
  // the room its frame would take around a window never shown after those.
  bool WindowManagerCaughtUp() {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(C)).data;
    const xcb_window_t w = xcb_generate_id(C);
    xcb_create_window(C, XCB_COPY_FROM_PARENT, w, screen->root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = w;
    m.type = Atom("_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(C, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(C);
    const bool answered = ServerUntil([&] { return !Property(w, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL).empty(); });
    xcb_destroy_window(C, w);
    xcb_flush(C);
    return answered;
  }
  // The same for a window manager that answers no such request (fluxbox): a window of another
  // program mapped after the program's requests is taken over once it has handled them.
  bool WindowManagerHandledAll() {
    free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr));
    return WindowManagerTakes();
  }
  // The window manager has handled all it was sent until now, and the program all the server
  // reported by then.
  void Settle() {
    if (WindowManagerRuns()) EXPECT_TRUE(WindowManagerCaughtUp());
    // a round trip: what the server sent before its answer has arrived
    free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr));
    Pump();
  }
  xcb_window_t XWindow(HWND h) { return static_cast<xcb_window_t>(Native(h)->winId()); }
  // The window manager's state of a window: 1 normal, 3 iconic, 0 none.
  uint32_t WmState(HWND h) {
    const std::vector<uint32_t> v = Property(XWindow(h), "WM_STATE", Atom("WM_STATE"));
    return v.empty() ? 0u : v[0];
  }
  // The state a window asks to be mapped in (WM_HINTS): 1 normal, 3 iconic, 0 none asked.
  uint32_t InitialState(HWND h) {
    const std::vector<uint32_t> v = Property(XWindow(h), "WM_HINTS", XCB_ATOM_WM_HINTS);
    return v.size() >= 3 && (v[0] & 2) ? v[2] : 0u;
  }
  // The names of the window's _NET_WM_STATE.
  std::vector<std::string> NetStates(HWND h) {
    std::vector<std::string> names;
    for (uint32_t a : Property(XWindow(h), "_NET_WM_STATE", XCB_ATOM_ATOM)) names.push_back(AtomName(a));
    return names;
  }
  static bool Has(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  // Asks the window manager to bring a window forward, from iconified too, as a task bar would.
  void ActivateAsATaskBar(HWND h) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = XWindow(h);
    m.type = Atom("_NET_ACTIVE_WINDOW");
    m.data.data32[0] = 2;  // a pager's request
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
    xcb_send_event(C, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(C);
  }
  // Asks the window manager to add states to a window's _NET_WM_STATE or take them away, as a pager
  // or the window manager's own menu would.
  void AskForStates(HWND h, bool add, const char* first, const char* second = nullptr) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = XWindow(h);
    m.type = Atom("_NET_WM_STATE");
    m.data.data32[0] = add ? 1 : 0;
    m.data.data32[1] = Atom(first);
    m.data.data32[2] = second ? Atom(second) : 0;
    m.data.data32[3] = 2;  // a pager's request
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
    xcb_send_event(C, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(C);
  }
  // The native window's place and size on the screen, and whether it is mapped where it can be seen.
  QRect ServerRect(HWND h) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(C, xcb_get_geometry(C, XWindow(h)), nullptr);
    QRect r = g ? QRect(ServerPlace(h), QSize(g->width, g->height)) : QRect();
    free(g);
    return r;
  }
  bool Viewable(HWND h) {
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(C, xcb_get_window_attributes(C, XWindow(h)), nullptr);
    const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    free(a);
    return viewable;
  }
  // Runs xdotool with the words given, pumping meanwhile: the window manager and the program see
  // the input as a user's. False where xdotool is missing or failed.
  bool Drive(std::vector<std::string> words, const std::function<void()>& meanwhile = {}) {
    words.insert(words.begin(), "xdotool");
    return RunTool(std::move(words), meanwhile);
  }
  // Runs a program (the first word) with the rest as its arguments, pumping meanwhile.
  bool RunTool(std::vector<std::string> words, const std::function<void()>& meanwhile = {}) {
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    for (;;) {
      Pump();
      if (meanwhile) meanwhile();
      pid_t r = waitpid(pid, &status, WNOHANG);
      if (r == pid) break;
      if (r < 0) return false;
      QThread::msleep(5);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  static bool HaveXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }
  // The first key xdotool sends makes its keyboard the server's: the keymap changes, and the window
  // manager takes its chords afresh, a while without them, so a chord sent meanwhile reaches the
  // program instead (Alt+Space opens the layer's own window menu). A key of no meaning makes the
  // change, before any window of the test's takes keys, and the window manager is waited on.
  bool UseTheToolsKeyboard() { return Drive({"key", "shift"}) && WindowManagerCaughtUp(); }
  // The top-left corner of the native window on the screen as the server has it.
  QPoint ServerPlace(HWND h) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(C, xcb_get_geometry(C, XWindow(h)), nullptr);
    if (!g) return {};
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(C, xcb_translate_coordinates(C, XWindow(h), g->root, 0, 0), nullptr);
    QPoint p = t ? QPoint(t->dst_x, t->dst_y) : QPoint();
    free(t);
    free(g);
    return p;
  }
  xcb_connection_t* C = nullptr;
};

TEST_F(QtBackEndOnX, TheServerSeesEachWindowsTypeIconAndWhetherItPassesTheWindowManagerBy) {
  // A window manager runs unless bare; one that says no word of being ready (icewm) is waited on
  // until it takes windows over, and the program hears of it before it shows any.
  const bool wm = std::string(getenv("VC_QT_ON_X")) != "bare";
  if (wm) {
    ASSERT_TRUE(WindowManagerTakes());
    free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr));
    Pump();
  }
  ASSERT_EQ(WindowManagerRuns(), wm);
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
  const std::vector<uint32_t> supported = Property(root, "_NET_SUPPORTED", XCB_ATOM_ATOM);
  HWND application = CreateWindowEx(0, "QtTestWindow", "app", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  HICON big = SolidIcon(32, 0xFF2060A0), small = SolidIcon(16, 0xFFE08020);
  SendMessage(application, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessage(application, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                             application, nullptr, nullptr, nullptr);
  HWND dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, "QtTestWindow", "Settings",
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 20, 20, 200, 150, form, nullptr,
                               nullptr, nullptr);
  const struct {
    HWND Window;
    UINT Kind;
    const char* Type;
  } windows[] = {{form, WDT_AUTO, "_NET_WM_WINDOW_TYPE_NORMAL"},
                 {dialog, WDT_AUTO, "_NET_WM_WINDOW_TYPE_DIALOG"},
                 {nullptr, WDT_POPUPMENU, "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
                 {nullptr, WDT_DROPDOWNMENU, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"},
                 {nullptr, WDT_COMBO, "_NET_WM_WINDOW_TYPE_COMBO"},
                 {nullptr, WDT_TOOLTIP, "_NET_WM_WINDOW_TYPE_TOOLTIP"},
                 {nullptr, WDT_DND, "_NET_WM_WINDOW_TYPE_DND"}};
  std::vector<HWND> shown;
  for (const auto& w : windows) {
    HWND h = w.Window;
    if (!h) {
      h = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "QtTestWindow", "", WS_POPUP, 10, 10, 50, 50, form,
                         nullptr, nullptr, nullptr);
      SetWindowDesktopType(h, w.Kind);
      ShowWindow(h, SW_SHOWNA);
    }
    shown.push_back(h);
  }
  Pump();
  for (size_t i = 0; i < shown.size(); ++i) {
    const auto& w = windows[i];
    QWindow* native = Native(shown[i]);
    ASSERT_NE(native, nullptr) << w.Type;
    const xcb_window_t x = static_cast<xcb_window_t>(native->winId());
    const std::vector<uint32_t> type = Property(x, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM);
    ASSERT_EQ(type.size(), 1u) << w.Type;
    EXPECT_EQ(AtomName(type[0]), w.Type);
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(C, xcb_get_window_attributes(C, x), nullptr);
    ASSERT_NE(a, nullptr);
    const bool known = std::find(supported.begin(), supported.end(), Atom(w.Type)) != supported.end();
    EXPECT_EQ(a->override_redirect != 0, wm && w.Kind != WDT_AUTO && !known) << w.Type;
    free(a);
    // _NET_WM_ICON: width, height and the pixels of each size, the small one first
    const std::vector<uint32_t> icon = Property(x, "_NET_WM_ICON", XCB_ATOM_CARDINAL);
    ASSERT_EQ(icon.size(), 2u + 16 * 16 + 2u + 32 * 32) << w.Type;
    EXPECT_EQ(icon[0], 16u);
    EXPECT_EQ(icon[2] & 0xFFFFFFu, 0xE08020u) << w.Type;
    EXPECT_EQ(icon[2 + 256], 32u);
    EXPECT_EQ(icon[4 + 256] & 0xFFFFFFu, 0x2060A0u) << w.Type;
  }
  for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
  for (HICON i : {big, small}) DestroyIcon(i);
}

// A form moved on the server (a window manager's move, a tool's) is where the layer looks for it:
// its place is learnt, and it does not jump back when the layer next touches it.
TEST_F(QtBackEndOnX, AFormMovedOnTheServerTakesThePlace) {
  WaitForWindowManager();
  HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 10, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  Pump();
  QWindow* native = Native(form);
  ASSERT_NE(native, nullptr);
  PumpUntil([&] { return native->isExposed(); });
  // the window manager's own placement settles first
  Settle();
  const uint32_t place[] = {150, 120};
  xcb_configure_window(C, XWindow(form), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
  xcb_flush(C);
  RECT r{};
  EXPECT_TRUE(PumpUntil([&] {
    GetWindowRect(form, &r);
    return r.left == 150 && r.top == 120;
  })) << r.left << "," << r.top;
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(WindowFromPoint(POINT{155, 125}), form);
  SetWindowText(form, "Converter 2");
  SetWindowPos(form, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Pump();
  Settle();
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(C, xcb_get_geometry(C, XWindow(form)), nullptr);
  ASSERT_NE(g, nullptr);
  xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
      C, xcb_translate_coordinates(C, XWindow(form), g->root, 0, 0), nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->dst_x, 150);
  EXPECT_EQ(t->dst_y, 120);
  free(t);
  free(g);
  GetWindowRect(form, &r);
  EXPECT_EQ(r.left, 150);
  DestroyWindow(form);
}

// A desktop that scales its programs (QT_SCALE_FACTOR, or per-screen factors) leaves the layer's
// windows on the server where and as large as the layer has them, and a move from outside (a
// tool, the window manager) is taken as it is, not undone or carried further. The desktop's
// setting stays for the programs the converter starts.
TEST_F(QtBackEndOnX, WindowsStayWhereTheLayerHasThemWhateverTheDesktopScales) {
  WaitForWindowManager();
  const struct {
    const char* Variable;
    const char* Factor;
  } cases[] = {{"QT_SCALE_FACTOR", "1.25"}, {"QT_SCALE_FACTOR", "2"}, {"QT_SCREEN_SCALE_FACTORS", "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Variable) + "=" + c.Factor);
    // the program starting on a scaling desktop
    SetDisplay(nullptr);
    Display.reset();
    setenv(c.Variable, c.Factor, 1);
    Display = std::make_unique<TQtDisplay>();
    SetDisplay(Display.get());
    C = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const char* kept = getenv(c.Variable);
    EXPECT_STREQ(kept ? kept : "", c.Factor);
    unsetenv(c.Variable);
    HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    RECT r{};
    auto agree = [&] {
      GetWindowRect(form, &r);
      return Viewable(form) && ServerRect(form) == QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    };
    EXPECT_TRUE(PumpUntil(agree)) << "the layer at " << r.left << "," << r.top << " on the server "
                                  << ServerRect(form).x() << "," << ServerRect(form).y() << " "
                                  << ServerRect(form).width() << "x" << ServerRect(form).height();
    EXPECT_EQ(QSize(r.right - r.left, r.bottom - r.top), QSize(300, 200));
    const uint32_t place[] = {240, 160};
    xcb_configure_window(C, XWindow(form), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    xcb_flush(C);
    EXPECT_TRUE(PumpUntil([&] { return agree() && r.left == 240 && r.top == 160; }))
        << "the layer at " << r.left << "," << r.top << " on the server " << ServerRect(form).x() << ","
        << ServerRect(form).y();
    DestroyWindow(form);
    Pump();
  }
}

// The native window standing elsewhere for a moment after the layer moved it (a window manager
// taking it into its frame reports where the frame stood first), then where the layer asked: the
// layer window ends where the native window is shown, so the pointer meets its controls there.
TEST_F(QtBackEndOnX, APlaceReportedInPassingLeavesTheWindowWhereItIsShown) {
  if (std::string(getenv("VC_QT_ON_X")) != "bare") GTEST_SKIP() << "the test moves the window on the server itself";
  HWND dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, "QtTestWindow", "Settings",
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40, 40, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
  QWindow* native = Native(dialog);
  ASSERT_NE(native, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return native->isExposed(); }));
  auto place = [&](int x, int y) {
    const uint32_t at[] = {uint32_t(x), uint32_t(y)};
    xcb_configure_window(C, XWindow(dialog), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
    xcb_flush(C);
  };
  RECT r{};
  auto at = [&](int x, int y) {
    return [&r, dialog, x, y] {
      GetWindowRect(dialog, &r);
      return r.left == x && r.top == y;
    };
  };
  // the layer's move is on its way when the window stands at the screen's corner
  MoveWindow(dialog, 200, 150, 300, 200, TRUE);
  place(0, 0);
  ASSERT_TRUE(PumpUntil(at(0, 0))) << r.left << "," << r.top;
  place(200, 150);
  EXPECT_TRUE(PumpUntil(at(200, 150))) << r.left << "," << r.top;
  EXPECT_EQ(ServerPlace(dialog), QPoint(200, 150));
  EXPECT_EQ(WindowFromPoint(POINT{260, 200}), dialog);
  DestroyWindow(dialog);
}

// The desktop's work area shrinking while a window is shown on the part it loses (a panel taking
// the right half of the screen, or the work area set on the root window without a window manager):
// the layer learns the new work area and the window comes back onto it, where the server shows it.
TEST_F(QtBackEndOnX, AWindowComesBackOntoAWorkAreaThatShrinks) {
  const bool wm = std::string(getenv("VC_QT_ON_X")) == "wm";
  WaitForWindowManager();
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(C, xcb_get_geometry(C, root), nullptr);
  ASSERT_NE(g, nullptr);
  const int width = g->width, height = g->height, half = width / 2;
  free(g);
  HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, half + 40, 60, 200,
                             150, nullptr, nullptr, nullptr, nullptr);
  QWindow* native = Native(form);
  ASSERT_NE(native, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return native->isExposed(); }));
  Settle();
  xcb_connection_t* other = nullptr;
  if (wm) {
    // a panel of another program along the right half, keeping windows off it
    other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    xcb_window_t panel = xcb_generate_id(other);
    xcb_create_window(other, XCB_COPY_FROM_PARENT, panel, screen->root, int16_t(half), 0, uint16_t(width - half),
                      uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const xcb_atom_t dock = Atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(other, XCB_PROP_MODE_REPLACE, panel, Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
    const uint32_t strut[12] = {0, uint32_t(width - half), 0, 0, 0, 0, 0, uint32_t(height - 1), 0, 0, 0, 0};
    xcb_change_property(other, XCB_PROP_MODE_REPLACE, panel, Atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12,
                        strut);
    xcb_change_property(other, XCB_PROP_MODE_REPLACE, panel, Atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4, strut);
    xcb_map_window(other, panel);
    xcb_flush(other);
  } else {
    const uint32_t area[4] = {0, 0, uint32_t(half), uint32_t(height)};
    xcb_change_property(C, XCB_PROP_MODE_REPLACE, root, Atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 32, 4, area);
    xcb_flush(C);
  }
  RECT work{}, r{};
  EXPECT_TRUE(PumpUntil([&] {
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    return work.right == half;
  })) << work.right;
  EXPECT_TRUE(PumpUntil([&] {
    GetWindowRect(form, &r);
    return r.right <= half && ServerPlace(form) == QPoint(r.left, r.top);
  })) << r.left << "," << r.top << " on the server " << ServerPlace(form).x();
  EXPECT_EQ(r.right - r.left, 200);
  if (other) {
    xcb_disconnect(other);
  } else {
    xcb_delete_property(C, root, Atom("_NET_WORKAREA"));
    xcb_flush(C);
  }
  EXPECT_TRUE(PumpUntil([&] {
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    return work.right == width;
  })) << work.right;
  DestroyWindow(form);
}

// Two monitors set on the server by hand, each half of the screen, with the screen's own output
// left to none (the server keeps its monitor of the whole screen beside them): the layer has the
// two halves, primary first, as soon as the desktop has them, and one again when they go. A window
// on the right half belongs to it, and maximized it fills that half, on the server too.
TEST_F(QtBackEndOnX, MonitorsSetOnTheServerAreTheLayersMonitors) {
  if (std::system("command -v xrandr >/dev/null 2>&1") != 0) GTEST_SKIP() << "xrandr is not installed";
  WaitForWindowManager();
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(C, xcb_get_geometry(C, root), nullptr);
  ASSERT_NE(g, nullptr);
  const int width = g->width, height = g->height, half = width / 2;
  free(g);
  auto geometry = [&](int x) {
    return std::to_string(half) + "/100x" + std::to_string(height) + "/100+" + std::to_string(x) + "+0";
  };
  // the monitors go again also when the test stops early
  struct TMonitorsGo {
    std::function<bool(std::vector<std::string>)> Run;
    bool Gone = false;
    ~TMonitorsGo() {
      if (Gone) return;
      Run({"xrandr", "--delmonitor", "VC-LEFT"});
      Run({"xrandr", "--delmonitor", "VC-RIGHT"});
    }
  } cleanup{[this](std::vector<std::string> w) { return RunTool(std::move(w)); }};
  ASSERT_TRUE(RunTool({"xrandr", "--setmonitor", "VC-LEFT", geometry(0), "none"}));
  ASSERT_TRUE(RunTool({"xrandr", "--setmonitor", "VC-RIGHT", geometry(half), "none"}));
  std::vector<RECT> seen;
  auto monitors = [&] {
    seen.clear();
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, RECT* r, LPARAM p) -> BOOL {
          reinterpret_cast<std::vector<RECT>*>(p)->push_back(*r);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    return seen.size();
  };
  ASSERT_TRUE(PumpUntil([&] { return monitors() == 2; })) << seen.size();
  const RECT left{0, 0, half, height}, right{half, 0, width, height};
  EXPECT_TRUE(EqualRect(&seen[0], &left)) << seen[0].left << "," << seen[0].right;
  EXPECT_TRUE(EqualRect(&seen[1], &right)) << seen[1].left << "," << seen[1].right;
  HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, half + 20, 40, 200,
                             150, nullptr, nullptr, nullptr, nullptr);
  QWindow* native = Native(form);
  ASSERT_NE(native, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return native->isExposed(); }));
  HMONITOR on = MonitorFromWindow(form, MONITOR_DEFAULTTONULL);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetMonitorInfo(on, &info));
  EXPECT_TRUE(EqualRect(&info.rcMonitor, &right));
  EXPECT_FALSE(info.dwFlags & MONITORINFOF_PRIMARY);
  ShowWindow(form, SW_MAXIMIZE);
  RECT r{};
  GetWindowRect(form, &r);
  EXPECT_TRUE(EqualRect(&r, &info.rcWork)) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
  EXPECT_TRUE(PumpUntil([&] { return ServerRect(form) == QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }))
      << ServerRect(form).x() << "," << ServerRect(form).width();
  DestroyWindow(form);
  cleanup.Gone = true;
  ASSERT_TRUE(RunTool({"xrandr", "--delmonitor", "VC-LEFT"}));
  ASSERT_TRUE(RunTool({"xrandr", "--delmonitor", "VC-RIGHT"}));
  EXPECT_TRUE(PumpUntil([&] { return monitors() == 1; })) << seen.size();
  const RECT whole{0, 0, width, height};
  EXPECT_TRUE(EqualRect(&seen[0], &whole));
}

// Monitors set by hand stay as they were when the screen shrinks (xrandr --fb) and reach past it:
// the layer's monitors and work areas are their parts on the screen, so windows placed on them
// (a dialog centred on its monitor, a window maximized) stay on the screen.
TEST_F(QtBackEndOnX, MonitorsReachingPastAShrunkScreenEndAtItsEdge) {
  if (std::system("command -v xrandr >/dev/null 2>&1") != 0) GTEST_SKIP() << "xrandr is not installed";
  WaitForWindowManager();
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(C, xcb_get_geometry(C, root), nullptr);
  ASSERT_NE(g, nullptr);
  const int width = g->width, height = g->height, seam = width * 3 / 4;
  free(g);
  // set for a screen half as large again
  auto geometry = [&](int x) {
    return std::to_string(seam) + "/100x" + std::to_string(height * 3 / 2) + "/100+" + std::to_string(x) + "+0";
  };
  struct TMonitorsGo {
    std::function<bool(std::vector<std::string>)> Run;
    ~TMonitorsGo() {
      Run({"xrandr", "--delmonitor", "VC-LEFT"});
      Run({"xrandr", "--delmonitor", "VC-RIGHT"});
    }
  } cleanup{[this](std::vector<std::string> w) { return RunTool(std::move(w)); }};
  ASSERT_TRUE(RunTool({"xrandr", "--setmonitor", "VC-LEFT", geometry(0), "none"}));
  ASSERT_TRUE(RunTool({"xrandr", "--setmonitor", "VC-RIGHT", geometry(seam), "none"}));
  std::vector<HMONITOR> seen;
  auto monitors = [&] {
    seen.clear();
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR m, HDC, RECT*, LPARAM p) -> BOOL {
          reinterpret_cast<std::vector<HMONITOR>*>(p)->push_back(m);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    return seen.size();
  };
  ASSERT_TRUE(PumpUntil([&] { return monitors() == 2; })) << seen.size();
  const RECT screen{0, 0, width, height};
  const RECT parts[] = {{0, 0, seam, height}, {seam, 0, width, height}};
  for (size_t i = 0; i < 2; ++i) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetMonitorInfo(seen[i], &info));
    EXPECT_TRUE(EqualRect(&info.rcMonitor, &parts[i])) << info.rcMonitor.left << "," << info.rcMonitor.top << " "
                                                       << info.rcMonitor.right << "," << info.rcMonitor.bottom;
    RECT work{};
    IntersectRect(&work, &info.rcWork, &screen);
    EXPECT_TRUE(EqualRect(&work, &info.rcWork)) << info.rcWork.right << "," << info.rcWork.bottom;
  }
  HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, seam + 10, 40, 100,
                             80, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Native(form)->isExposed(); }));
  ShowWindow(form, SW_MAXIMIZE);
  RECT r{}, on{};
  GetWindowRect(form, &r);
  IntersectRect(&on, &r, &screen);
  EXPECT_GE(on.right - on.left, (r.right - r.left) * 9 / 10) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
  EXPECT_GE(on.bottom - on.top, (r.bottom - r.top) * 9 / 10) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
  DestroyWindow(form);
  Pump();
}

// A window shown while its owner is disabled carries the modal state and is tied to the window it
// blocks, also when it belongs to the application's hidden window; one whose owner is free is not
// modal.
TEST_F(QtBackEndOnX, AModalWindowIsMarkedModalAboveTheWindowItBlocks) {
  WaitForWindowManager();
  HWND application = CreateWindowEx(0, "QtTestWindow", "app", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 10, 300, 200,
                             application, nullptr, nullptr, nullptr);
  Pump();
  const struct {
    const char* Title;
    bool OwnedByForm, Modal;
  } cases[] = {{"settings", true, true}, {"progress", false, true}, {"tool", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    EnableWindow(form, c.Modal ? FALSE : TRUE);
    HWND dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, "QtTestWindow", c.Title, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                 40, 40, 200, 150, c.OwnedByForm ? form : application, nullptr, nullptr, nullptr);
    ShowWindow(dialog, SW_SHOW);
    Pump();
    ASSERT_NE(Native(dialog), nullptr);
    const xcb_window_t x = XWindow(dialog);
    auto modal = [&] {
      const std::vector<uint32_t> states = Property(x, "_NET_WM_STATE", XCB_ATOM_ATOM);
      return std::find(states.begin(), states.end(), Atom("_NET_WM_STATE_MODAL")) != states.end();
    };
    if (c.Modal) {
      EXPECT_TRUE(PumpUntil(modal));
      const std::vector<uint32_t> owner = Property(x, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
      ASSERT_EQ(owner.size(), 1u);
      EXPECT_EQ(owner[0], XWindow(form));
    } else {
      Settle();
      EXPECT_FALSE(modal());
    }
    DestroyWindow(dialog);
  }
  for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
}

// Hiding the active dialog hands the keyboard back to its owner on the server too, with or without
// a window manager, never to the root window; also when the dialog is hidden before the program
// read that the server gave it the keyboard.
TEST_F(QtBackEndOnX, TheKeyboardComesBackToTheOwnerWhenADialogCloses) {
  WaitForWindowManager();
  for (bool read : {true, false}) {
    SCOPED_TRACE(read ? "the dialog's keyboard read" : "the dialog's keyboard not read yet");
    HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 10, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    Pump();
    ASSERT_TRUE(PumpUntil([&] { return InputFocus() == XWindow(form) && Native(form)->isActive(); }));
    HWND dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, "QtTestWindow", "Settings",
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40, 40, 200, 150, form, nullptr,
                                 nullptr, nullptr);
    ASSERT_EQ(GetActiveWindow(), dialog);
    if (read) {
      EXPECT_TRUE(PumpUntil([&] { return InputFocus() == XWindow(dialog) && Native(dialog)->isActive(); }));
    } else {
      // Qt's events one pass at a time: the dialog asks for the keyboard as it shows
      const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!Native(dialog)->isExposed() && std::chrono::steady_clock::now() < due) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
      }
      ASSERT_TRUE(Native(dialog)->isExposed());
      xcb_flush(C);
      ASSERT_TRUE(ServerUntil([&] { return InputFocus() == XWindow(dialog); }));
    }
    ShowWindow(dialog, SW_HIDE);
    ASSERT_EQ(GetActiveWindow(), form);
    EXPECT_TRUE(PumpUntil([&] { return InputFocus() == XWindow(form); })) << InputFocus();
    // and it still does once all is settled
    Settle();
    EXPECT_EQ(InputFocus(), XWindow(form));
    for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
    Pump();
  }
}

// The window manager sizing a form on request of another client: the layer window takes the size.
TEST_F(QtBackEndOnX, AFormSizedOnTheServerTakesTheSize) {
  const bool wm = std::string(getenv("VC_QT_ON_X")) == "wm";
  if (wm) ServerUntil([&] { return WindowManagerRuns(); });
  HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  Pump();
  QWindow* native = Native(form);
  ASSERT_NE(native, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return native->isExposed(); }));
  const uint32_t size[] = {360, 230};
  xcb_configure_window(C, static_cast<xcb_window_t>(native->winId()),
                       XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  xcb_flush(C);
  RECT r{};
  PumpUntil([&] {
    GetWindowRect(form, &r);
    return r.right - r.left == 360 && r.bottom - r.top == 230;
  });
  EXPECT_EQ(r.right - r.left, 360);
  EXPECT_EQ(r.bottom - r.top, 230);
  DestroyWindow(form);
}

// The window manager's own moves (Alt with a drag, its keyboard move) are where the window stays:
// the layer learns each place before it next touches the window, and never puts it back.
TEST_F(QtBackEndOnX, TheWindowManagersOwnMovesStay) {
  if (std::string(getenv("VC_QT_ON_X")) != "wm") GTEST_SKIP() << "the window manager moves the window";
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  WaitForWindowManager();
  ASSERT_TRUE(UseTheToolsKeyboard());
  const struct {
    const char* Name;
    std::vector<std::vector<std::string>> Steps;
    // The last step waits until the server shows the window manager moving the window: a button
    // let go before a late window manager took the drag over leaves it no drag to follow.
    bool HeldTillMoving;
  } cases[] = {
      {"Alt with a drag",
       {{"mousemove", "100", "100", "keydown", "alt", "sleep", "0.1", "mousedown", "1", "sleep", "0.1"},
        {"mousemove", "130", "120"}, {"mousemove", "160", "140"}, {"mousemove", "180", "150", "sleep", "0.1"},
        {"mouseup", "1", "keyup", "alt"}},
       true},
      // the window manager's window menu, its Move, and the arrow keys
      {"the keyboard",
       {{"mousemove", "100", "100", "key", "alt+space"}, {"key", "m"}, {"key", "Right", "Right", "Right", "Right", "Down"},
        {"key", "Return"}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    QWindow* native = Native(form);
    ASSERT_NE(native, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return native->isExposed(); }));
    Settle();
    // where the window manager put the window, as the server showed it last before any undoing
    const QPoint start = ServerPlace(form);
    QPoint want = start;
    auto watch = [&] {
      if (QPoint p = ServerPlace(form); p != start) want = p;
    };
    for (std::size_t i = 0; i < c.Steps.size(); ++i) {
      if (c.HeldTillMoving && i + 1 == c.Steps.size())
        ASSERT_TRUE(PumpUntil([&] {
          watch();
          return want != start;
        })) << "the window manager did not take the drag";
      ASSERT_TRUE(Drive(c.Steps[i], watch));
      // each step taken in before the next: keys meant for the window manager's menu reach the
      // program while a late window manager has not opened it yet
      ASSERT_TRUE(WindowManagerCaughtUp());
    }
    // the window manager, late on a loaded machine, has handled all the input by then
    ASSERT_TRUE(WindowManagerCaughtUp());
    watch();
    ASSERT_NE(want, start) << "the window manager did not move the window";
    RECT r{};
    EXPECT_TRUE(PumpUntil([&] {
      GetWindowRect(form, &r);
      return r.left == want.x() && r.top == want.y();
    })) << r.left << "," << r.top << " for " << want.x() << "," << want.y();
    // the layer touching it again, a while later, leaves it there
    SetWindowText(form, "Converter 2");
    SetWindowPos(form, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    Settle();
    EXPECT_EQ(ServerPlace(form), want);
    GetWindowRect(form, &r);
    EXPECT_EQ(QPoint(r.left, r.top), want);
    DestroyWindow(form);
  }
}

// A form dragged by its own caption past the screen's bottom edge: the window manager stops it short
// of the place asked for and answers each later request for that place with the place it keeps. The
// layer takes that place, so the pointer meets the form where it shows and its caption drags it again.
TEST_F(QtBackEndOnX, AFormDraggedByItsCaptionPastTheEdgeTakesThePlaceTheWindowManagerKeeps) {
  if (std::string(getenv("VC_QT_ON_X")) != "wm") GTEST_SKIP() << "the window manager keeps the window on the screen";
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  WaitForWindowManager();
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(C, xcb_get_geometry(C, root), nullptr);
  ASSERT_NE(g, nullptr);
  const int bottom = g->height - 1;
  free(g);
  HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  QWindow* native = Native(form);
  ASSERT_NE(native, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return native->isExposed(); }));
  Settle();
  RECT r{};
  auto agree = [&] {
    GetWindowRect(form, &r);
    return ServerPlace(form) == QPoint(r.left, r.top);
  };
  ASSERT_TRUE(PumpUntil(agree));
  auto caption = [&] {
    GetWindowRect(form, &r);
    const POINT p{r.left + 100, r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
    EXPECT_EQ(SendMessage(form, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTCAPTION);
    return p;
  };
  POINT p = caption();
  const int grip = p.y - r.top;
  auto s = [](long v) { return std::to_string(v); };
  // the moves come faster than the layer follows them; the release asks for the last place again
  ASSERT_TRUE(Drive({"mousemove", s(p.x), s(p.y), "mousedown", "1", "mousemove", s(p.x), "300", "mousemove", s(p.x),
                     s(bottom), "sleep", "0.2", "mouseup", "1", "sleep", "0.3"}));
  EXPECT_TRUE(PumpUntil(agree)) << r.top << " on the server " << ServerPlace(form).y();
  ASSERT_LT(ServerPlace(form).y(), bottom - grip) << "the window manager let the form go where it was taken";
  Settle();
  EXPECT_TRUE(agree()) << r.top << " on the server " << ServerPlace(form).y();
  // the caption where it shows drags the form back up
  p = caption();
  ASSERT_LT(p.y, bottom);
  EXPECT_EQ(WindowFromPoint(p), form);
  const int from = r.top;
  ASSERT_TRUE(Drive({"mousemove", s(p.x), s(p.y), "mousedown", "1", "sleep", "0.1", "mousemove", s(p.x), s(p.y - 60),
                     "sleep", "0.1", "mousemove", s(p.x), s(p.y - 120), "sleep", "0.2", "mouseup", "1"}));
  EXPECT_TRUE(PumpUntil([&] { return agree() && r.top == from - 120; }))
      << r.top << " on the server " << ServerPlace(form).y() << " from " << from;
  DestroyWindow(form);
}

// A form minimized with the pointer over it and brought back while the pointer rests elsewhere, over
// nothing of the program's: the layer's pointer is where the desktop's is, not where the form last
// saw it, so nothing of the form stays lit under a pointer that left.
TEST_F(QtBackEndOnX, TheLayersPointerIsTheDesktopsWhenAMinimizedFormComesBack) {
  if (std::string(getenv("VC_QT_ON_X")) != "wm") GTEST_SKIP() << "the window manager iconifies the form";
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  WaitForWindowManager();
  HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  QWindow* native = Native(form);
  ASSERT_NE(native, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return native->isExposed(); }));
  Settle();
  RECT r{};
  GetWindowRect(form, &r);
  const POINT over{r.left + 150, r.top + 100}, away{r.right + 100, r.bottom + 100};
  POINT at{};
  ASSERT_TRUE(Drive({"mousemove", std::to_string(over.x), std::to_string(over.y), "sleep", "0.1"}));
  ASSERT_TRUE(PumpUntil([&] { return GetCursorPos(&at) && at.x == over.x && at.y == over.y; }));
  const struct {
    const char* Name;
    std::function<void()> Restore;
  } cases[] = {
      {"by the layer", [&] { ShowWindow(form, SW_RESTORE); }},
      {"by the window manager", [&] { ASSERT_TRUE(Drive({"windowactivate", std::to_string(XWindow(form))})); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Drive({"mousemove", std::to_string(over.x), std::to_string(over.y), "sleep", "0.1"}));
    ShowWindow(form, SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return WmState(form) == 3; }));
    ASSERT_TRUE(Drive({"mousemove", std::to_string(away.x), std::to_string(away.y), "sleep", "0.1"}));
    c.Restore();
    ASSERT_TRUE(PumpUntil([&] { return !IsIconic(form) && Viewable(form) && native->isExposed(); }));
    EXPECT_TRUE(PumpUntil([&] { return GetCursorPos(&at) && at.x == away.x && at.y == away.y; }))
        << at.x << "," << at.y;
    EXPECT_NE(WindowFromPoint(at), form);
  }
  DestroyWindow(form);
}

// A chord the window manager takes (Alt+Tab to another program and a click back, or back to the same
// window, its window menu, its keyboard move) leaves no key held in the layer: the releases went to
// the window manager, so the keys are up once the keyboard is gone, and the modifiers held on coming
// back are read from the desktop. Letters then type text, not Alt chords.
TEST_F(QtBackEndOnX, KeysReleasedWhileTheKeyboardWasElsewhereAreUp) {
  if (std::string(getenv("VC_QT_ON_X")) != "wm") GTEST_SKIP() << "the window manager takes the chords";
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  WaitForWindowManager();
  ASSERT_TRUE(UseTheToolsKeyboard());
  // another program's window to switch to
  xcb_connection_t* other = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(other));
  const xcb_window_t foreign = ForeignWindow(other);
  // the window manager has the window in hand (it is on offer to Alt+Tab)
  auto managed = [&] {
    const std::vector<uint32_t> state = Property(foreign, "WM_STATE", Atom("WM_STATE"));
    return !state.empty() && state[0] == 1;
  };
  ASSERT_TRUE(PumpUntil(managed));
  // Each step is taken in by the window manager before the next: one late on a loaded machine
  // grabs the keyboard for its Alt+Tab after the Alt release went to the program, and waits on
  // for a release that never comes.
  using TSteps = std::vector<std::vector<std::string>>;
  const TSteps away = {{"keydown", "alt", "sleep", "0.1", "key", "Tab"}, {"sleep", "0.2", "keyup", "alt"}};
  // Alt+Tab with no other window to go to lands back where it began; quick, the focus never seems
  // to leave the window
  auto quick = [](const char* gap) {
    return TSteps{{"keydown", "alt", "sleep", gap, "key", "--delay", "0", "Tab"}, {"sleep", gap, "keyup", "alt"}};
  };
  const struct {
    const char* Name;
    TSteps Steps;
    bool ClickBack, CtrlHeldBack, Alone;
  } cases[] = {
      {"Alt+Tab away and a click back", away, true, false, false},
      {"the window manager's window menu", {{"key", "alt+space"}, {"key", "Escape"}}, false, false, false},
      {"its keyboard move", {{"key", "alt+space"}, {"key", "m"}, {"key", "Right", "Right"}, {"key", "Return"}}, false,
       false, false},
      {"coming back with Ctrl held", away, true, true, false},
      {"an Alt+Tab back with 20 ms between the keys", quick("0.02"), false, false, true},
      {"an Alt+Tab back with 50 ms between the keys", quick("0.05"), false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Alone) {
      xcb_unmap_window(other, foreign);
      xcb_flush(other);
      ASSERT_TRUE(PumpUntil([&] { return !managed(); }));
    }
    HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return InputFocus() == XWindow(form); }));
    Settle();
    for (const auto& step : c.Steps) {
      ASSERT_TRUE(Drive(step));
      ASSERT_TRUE(WindowManagerCaughtUp());
    }
    if (c.ClickBack) {
      ASSERT_TRUE(PumpUntil([&] { return InputFocus() != XWindow(form); }));
      if (c.CtrlHeldBack) {
        ASSERT_TRUE(Drive({"keydown", "ctrl"}));
      }
      ASSERT_TRUE(Drive({"mousemove", "150", "150", "click", "1", "sleep", "0.2"}));
    }
    ASSERT_TRUE(PumpUntil([&] { return InputFocus() == XWindow(form) && GetActiveWindow() == form; }))
        << InputFocus() << " " << GetActiveWindow();
    Settle();
    EXPECT_GE(GetAsyncKeyState(VK_MENU), 0);
    EXPECT_GE(GetKeyState(VK_MENU), 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL) < 0, c.CtrlHeldBack);
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL) < 0, c.CtrlHeldBack);
    if (c.CtrlHeldBack) {
      ASSERT_TRUE(Drive({"keyup", "ctrl"}));
      EXPECT_TRUE(PumpUntil([&] { return GetKeyState(VK_CONTROL) >= 0; }));
    }
    Got.clear();
    ASSERT_TRUE(Drive({"key", "a"}));
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_CHAR) + Count(WM_SYSCHAR) > 0; }));
    EXPECT_EQ(Count(WM_SYSCHAR), 0u);
    EXPECT_EQ(Count(WM_SYSKEYDOWN), 0u);
    bool typed = false;
    for (const MSG& m : Got) typed = typed || (m.message == WM_CHAR && m.wParam == 'a');
    EXPECT_TRUE(typed);
    DestroyWindow(form);
    Pump();
    if (c.Alone) {
      xcb_map_window(other, foreign);
      xcb_flush(other);
      ASSERT_TRUE(PumpUntil(managed));
    }
  }
  xcb_destroy_window(other, foreign);
  xcb_disconnect(other);
}

// A window of the program clicked soon after the keyboard went to another program, while Qt still
// counts it focused, asks the desktop for the keyboard: without a window manager, or with Ctrl held
// down (a click the window manager leaves alone), nobody else gives it back.
TEST_F(QtBackEndOnX, AWindowClickedSoonAfterTheKeyboardLeftItAsksForIt) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  const bool wm = std::string(getenv("VC_QT_ON_X")) == "wm";
  WaitForWindowManager();
  if (wm) ASSERT_TRUE(UseTheToolsKeyboard());
  xcb_connection_t* other = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(other));
  const xcb_window_t foreign = ForeignWindow(other);
  if (wm)
    ASSERT_TRUE(PumpUntil([&] {
      const std::vector<uint32_t> state = Property(foreign, "WM_STATE", Atom("WM_STATE"));
      return !state.empty() && state[0] == 1;
    }));
  HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([&] {
    return InputFocus() == XWindow(form) && GetActiveWindow() == form && QGuiApplication::focusWindow() == Native(form);
  }));
  Settle();
  // the other program takes the keyboard (through the window manager where one runs)
  if (wm) {
    ASSERT_TRUE(Drive({"windowactivate", std::to_string(foreign)}));
  } else {
    xcb_set_input_focus(other, XCB_INPUT_FOCUS_POINTER_ROOT, foreign, XCB_CURRENT_TIME);
    xcb_flush(other);
  }
  ASSERT_TRUE(ServerUntil([&] { return InputFocus() == foreign; }));
  // the program has read that the keyboard left, and is clicked at once
  Settle();
  ASSERT_TRUE(Drive({"mousemove", "150", "150", "keydown", "ctrl", "click", "1", "keyup", "ctrl"}));
  EXPECT_TRUE(PumpUntil([&] { return InputFocus() == XWindow(form) && GetActiveWindow() == form; }))
      << InputFocus() << " " << GetActiveWindow();
  DestroyWindow(form);
  Pump();
  xcb_destroy_window(other, foreign);
  xcb_disconnect(other);
}

// The window manager's window menu opened on a dialog and closed with Escape takes the keyboard and
// gives it back: the dialog's field has it again, and typing lands there without a click.
TEST_F(QtBackEndOnX, ADialogGivesTheKeyboardBackToItsFieldAfterTheWindowManagersMenu) {
  if (std::string(getenv("VC_QT_ON_X")) != "wm") GTEST_SKIP() << "the window manager has the menu";
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  WaitForWindowManager();
  ASSERT_TRUE(UseTheToolsKeyboard());
  RegisterStdControls();
  WNDCLASSEX wc{};
  wc.cbSize = sizeof(wc);
  if (!GetClassInfoEx(nullptr, "QtTestDialog", &wc)) {
    wc = WNDCLASSEX{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefDialogProc;
    wc.lpszClassName = "QtTestDialog";
    RegisterClassEx(&wc);
  }
  HWND dialog = CreateWindowEx(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, "QtTestDialog", "Open",
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 60, 60, 300, 160, nullptr, nullptr,
                               nullptr, nullptr);
  HWND field = CreateWindowEx(WS_EX_CLIENTEDGE, WC_EDIT, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 10,
                              40, 200, 22, dialog, nullptr, nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return InputFocus() == XWindow(dialog) && GetActiveWindow() == dialog; }));
  SetFocus(field);
  Settle();
  ASSERT_TRUE(Drive({"type", "ab"}));
  ASSERT_TRUE(PumpUntil([&] { return GetWindowTextLength(field) == 2; }));
  // the window manager has its menu open before the Escape meant for it
  ASSERT_TRUE(Drive({"key", "alt+space"}));
  ASSERT_TRUE(WindowManagerCaughtUp());
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() != dialog; })) << "the menu takes the keyboard";
  ASSERT_TRUE(Drive({"key", "Escape"}));
  ASSERT_TRUE(PumpUntil([&] { return InputFocus() == XWindow(dialog) && GetActiveWindow() == dialog; }));
  Settle();
  EXPECT_EQ(GetFocus(), field);
  ASSERT_TRUE(Drive({"type", "cd"}));
  EXPECT_TRUE(PumpUntil([&] { return GetWindowTextLength(field) == 4; }));
  char text[16] = {};
  GetWindowText(field, text, sizeof text);
  EXPECT_STREQ(text, "abcd");
  DestroyWindow(dialog);
  Pump();
}

// A minimized form stays within the user's reach whether a window manager runs, ran and ended, or
// starts meanwhile: a running one iconifies it and brings it back; without one it is the layer's
// caption bar, shown where the layer has it, that brings the form back.
TEST_F(QtBackEndOnX, AMinimizedFormComesBackWhetherAWindowManagerCameOrWent) {
  if (std::string(getenv("VC_QT_ON_X")) != "bare") GTEST_SKIP() << "starts and ends a window manager of its own";
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  enum TStep { Start, End, Kill, Minimize };
  const struct {
    const char* Name;
    std::vector<TStep> Steps;
  } cases[] = {
      {"minimized after a window manager ended", {Start, End, Minimize}},
      {"minimized after a window manager was killed", {Start, Kill, Minimize}},
      {"the window manager ending while it has the form iconified", {Start, Minimize, End}},
      {"the window manager killed while it has the form iconified", {Start, Minimize, Kill}},
      {"a window manager starting while the form is a caption bar", {Minimize, Start}},
      {"one starting and ending again", {Minimize, Start, End}},
  };
  const QRect normal(20, 20, 300, 200);
  for (const char* manager : {"openbox", "fluxbox"})
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(manager) + ": " + c.Name);
    if (!Installed(manager)) {
      std::printf("%s is not installed: not tried\n", manager);
      break;
    }
    HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, normal.x(),
                               normal.y(), normal.width(), normal.height(), nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(form); }));
    TOwnWindowManager wm;
    for (TStep step : c.Steps) {
      switch (step) {
        case Start: ASSERT_TRUE(StartWindowManager(wm, manager)); break;
        case End: wm.End(SIGTERM); break;
        case Kill: wm.End(SIGKILL); break;
        case Minimize: ShowWindow(form, SW_MINIMIZE); break;
      }
      Pump();
    }
    ASSERT_TRUE(IsIconic(form));
    if (wm.Pid) {
      // each change of the window manager's state of the form, the layer's and Qt's, told on failure
      std::string seen, last;
      auto look = [&] {
        const std::string now = "state " + std::to_string(WmState(form)) + (IsIconic(form) ? " minimized" : " normal") +
                                ((Native(form)->windowStates() & Qt::WindowMinimized) ? " (Qt minimized)" : "");
        if (now != last) seen += (last.empty() ? "" : ", ") + now;
        last = now;
      };
      // iconified, the program has heard of it, and brought back by the window manager (its window
      // list, a task bar)
      ASSERT_TRUE(PumpUntil([&] {
        look();
        return WmState(form) == 3 && (Native(form)->windowStates() & Qt::WindowMinimized);
      })) << seen;
      ASSERT_TRUE(Drive({"windowactivate", std::to_string(XWindow(form))}));
      seen += "; brought back: ";
      last.clear();
      EXPECT_TRUE(PumpUntil([&] {
        look();
        return !IsIconic(form) && WmState(form) == 1;
      })) << seen;
    } else {
      // the caption bar at the foot of the screen, where the native window is
      RECT r{};
      GetWindowRect(form, &r);
      const QRect bar(r.left, r.top, r.right - r.left, r.bottom - r.top);
      ASSERT_EQ(bar.size(), QSize(GetSystemMetrics(SM_CXMINIMIZED), GetSystemMetrics(SM_CYMINIMIZED)));
      ASSERT_TRUE(PumpUntil([&] { return Viewable(form) && ServerRect(form) == bar; }))
          << "at " << ServerRect(form).x() << "," << ServerRect(form).y() << " " << ServerRect(form).width() << "x"
          << ServerRect(form).height();
      // and a click on it brings the form back
      ASSERT_TRUE(Drive({"mousemove", std::to_string(bar.center().x()), std::to_string(bar.center().y()), "click", "1"}));
      EXPECT_TRUE(PumpUntil([&] { return !IsIconic(form); }));
    }
    RECT r{};
    GetWindowRect(form, &r);
    EXPECT_EQ(QSize(r.right - r.left, r.bottom - r.top), normal.size());
    // back where it was, on the server too
    EXPECT_TRUE(PumpUntil([&] {
      GetWindowRect(form, &r);
      return Viewable(form) && ServerRect(form) == normal && QRect(r.left, r.top, r.right - r.left, r.bottom - r.top) == normal;
    })) << "at " << r.left << "," << r.top << " on the server " << ServerRect(form).x() << "," << ServerRect(form).y();
    DestroyWindow(form);
    Pump();
  }
}

// A window hidden while the window manager has it iconified, and shown again still minimized, is
// iconified again, on offer in the window manager's list, not left withdrawn out of everyone's reach.
TEST_F(QtBackEndOnX, AWindowHiddenWhileIconifiedAndShownAgainMinimizedIsIconified) {
  if (std::string(getenv("VC_QT_ON_X")) != "wm") GTEST_SKIP() << "the window manager iconifies windows";
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  WaitForWindowManager();
  for (int show : {SW_SHOW, SW_SHOWMINNOACTIVE}) {
    SCOPED_TRACE(show);
    HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return WmState(form) == 1 && Native(form)->isActive(); }));
    ShowWindow(form, SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return WmState(form) == 3; }));
    ShowWindow(form, SW_HIDE);
    ASSERT_TRUE(PumpUntil([&] { return WmState(form) == 0 && !Native(form)->isVisible(); }));
    ASSERT_FALSE(IsWindowVisible(form));
    ShowWindow(form, show);
    ASSERT_TRUE(IsIconic(form));
    EXPECT_TRUE(PumpUntil([&] { return WmState(form) == 3; })) << WmState(form);
    ASSERT_TRUE(Drive({"windowactivate", std::to_string(XWindow(form))}));
    EXPECT_TRUE(PumpUntil([&] { return WmState(form) == 1 && !IsIconic(form); }));
    DestroyWindow(form);
    Pump();
  }
}

// A dialog minimized once (the window manager iconifies its owner with it) and brought back by the
// window manager opens again shown and active, its owner shown with it.
TEST_F(QtBackEndOnX, ADialogMinimizedOnceOpensAgainShownWithItsOwner) {
  if (std::string(getenv("VC_QT_ON_X")) != "wm") GTEST_SKIP() << "the window manager iconifies windows";
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  WaitForWindowManager();
  // the window manager's state of a window: 1 normal, 3 iconic, 0 none
  auto state = [&](HWND h) {
    const std::vector<uint32_t> v = Property(XWindow(h), "WM_STATE", Atom("WM_STATE"));
    return v.empty() ? 0u : v[0];
  };
  HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  HWND dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, "QtTestWindow", "About",
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 60, 60, 200, 120, form, nullptr,
                               nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return state(form) == 1; }));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EnableWindow(form, FALSE);
    ShowWindow(dialog, SW_SHOW);
    EXPECT_TRUE(PumpUntil([&] { return state(dialog) == 1 && state(form) == 1; }))
        << state(dialog) << " " << state(form);
    // and they stay so
    Settle();
    EXPECT_EQ(state(dialog), 1u);
    EXPECT_EQ(state(form), 1u);
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_FALSE(Native(form)->windowStates() & Qt::WindowMinimized);
    ShowWindow(dialog, SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return state(dialog) == 3 && state(form) == 3; }));
    // the window manager brings it back (its window list, a task bar)
    ASSERT_TRUE(Drive({"windowactivate", std::to_string(XWindow(dialog))}));
    // the user closes it once the program shows it back
    ASSERT_TRUE(PumpUntil([&] { return state(dialog) == 1 && !IsIconic(dialog); }));
    ShowWindow(dialog, SW_HIDE);
    EnableWindow(form, TRUE);
    // the user opens it again a moment later
    Settle();
  }
  DestroyWindow(dialog);
  DestroyWindow(form);
  Pump();
}

// A form the window manager iconifies and brings back (its task bar) before the program reads the
// news, as on a loaded machine: both changes read "normal" by then, and the form comes back all
// the same instead of being iconified again. Also when the form is minimized before the program
// read that the window manager took it: that older news asks nothing again.
TEST_F(QtBackEndOnX, AFormIconifiedAndBroughtBackBeforeTheProgramLooksComesBack) {
  if (std::string(getenv("VC_QT_ON_X")) != "wm") GTEST_SKIP() << "the window manager iconifies windows";
  WaitForWindowManager();
  for (bool read : {true, false}) {
    SCOPED_TRACE(read ? "the form shown a while" : "the form just shown");
    HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    if (read) {
      ASSERT_TRUE(PumpUntil([&] { return WmState(form) == 1 && Native(form)->isActive(); }));
    } else {
      xcb_flush(C);
      ASSERT_TRUE(ServerUntil([&] { return WmState(form) == 1; }));
    }
    ShowWindow(form, SW_MINIMIZE);
    xcb_flush(C);
    ASSERT_TRUE(ServerUntil([&] { return WmState(form) == 3; }));
    ActivateAsATaskBar(form);
    ASSERT_TRUE(ServerUntil([&] { return WmState(form) == 1; }));
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(form) && IsWindowVisible(form); }));
    // and it stays so once the window manager has handled whatever the program asked meanwhile
    Settle();
    EXPECT_EQ(WmState(form), 1u);
    EXPECT_FALSE(IsIconic(form));
    DestroyWindow(form);
    Pump();
  }
}

// A form minimized while no window manager ran (the layer's caption bar) is iconified by one that
// starts, which brings it back (its task bar) before the program reads either news, as on a loaded
// machine: the form comes back where it was instead of being iconified again. fluxbox takes the
// windows over before it names itself on the root window, openbox after.
TEST_F(QtBackEndOnX, AFormAStartingWindowManagerIconifiesAndBringsBackBeforeTheProgramLooksComesBack) {
  if (std::string(getenv("VC_QT_ON_X")) != "bare") GTEST_SKIP() << "starts a window manager of its own";
  const QRect normal(20, 20, 300, 200);
  for (const char* manager : {"openbox", "fluxbox"}) {
    SCOPED_TRACE(manager);
    if (!Installed(manager)) {
      std::printf("%s is not installed: not tried\n", manager);
      continue;
    }
    HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, normal.x(),
                               normal.y(), normal.width(), normal.height(), nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(form); }));
    ShowWindow(form, SW_MINIMIZE);
    const QSize bar(GetSystemMetrics(SM_CXMINIMIZED), GetSystemMetrics(SM_CYMINIMIZED));
    ASSERT_TRUE(PumpUntil([&] { return Viewable(form) && ServerRect(form).size() == bar; }));
    TOwnWindowManager wm;
    ASSERT_TRUE(StartWindowManager(wm, manager));
    // Done with the window it was tried on (its list names the form alone): held still amid that,
    // it could hold the server too.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
    ASSERT_TRUE(ServerUntil([&] {
      return Property(root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW) == std::vector<uint32_t>{XWindow(form)};
    }));
    // the window manager holds still until the program has asked it to iconify the form
    kill(-wm.Pid, SIGSTOP);
    ASSERT_TRUE(PumpUntil([&] { return bool(Native(form)->windowStates() & Qt::WindowMinimized); }));
    xcb_flush(C);
    kill(-wm.Pid, SIGCONT);
    ASSERT_TRUE(ServerUntil([&] { return WmState(form) == 3; }));
    ActivateAsATaskBar(form);
    ASSERT_TRUE(ServerUntil([&] { return WmState(form) == 1 && Viewable(form); }));
    ASSERT_TRUE(PumpUntil([&] { return !IsIconic(form) && IsWindowVisible(form); }));
    // and it stays so once the window manager has handled whatever the program asked meanwhile
    ASSERT_TRUE(WindowManagerHandledAll());
    Pump();
    EXPECT_EQ(WmState(form), 1u);
    EXPECT_FALSE(IsIconic(form));
    RECT r{};
    EXPECT_TRUE(PumpUntil([&] {
      GetWindowRect(form, &r);
      return Viewable(form) && ServerRect(form) == normal && QRect(r.left, r.top, r.right - r.left, r.bottom - r.top) == normal;
    })) << "at " << r.left << "," << r.top << " on the server " << ServerRect(form).x() << "," << ServerRect(form).y();
    DestroyWindow(form);
    Pump();
  }
}

// A form minimized just after a window manager started, before the program heard of it, asks that
// window manager for the caption bar's place and size; one killed before it handled the request
// takes it along: the caption bar stands at the foot of the screen all the same, on the server too.
// The test plays that window manager.
TEST_F(QtBackEndOnX, ACaptionBarAskedOfAWindowManagerKilledBeforeItAnsweredStandsWhereTheLayerPutIt) {
  if (std::string(getenv("VC_QT_ON_X")) != "bare") GTEST_SKIP() << "plays a window manager of its own";
  HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(form); }));
  xcb_connection_t* wm = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(wm));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(wm)).data->root;
  const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
  xcb_generic_error_t* taken =
      xcb_request_check(wm, xcb_change_window_attributes_checked(wm, root, XCB_CW_EVENT_MASK, &redirect));
  ASSERT_EQ(taken, nullptr) << "another window manager runs";
  const xcb_window_t check = xcb_generate_id(wm);
  xcb_create_window(wm, 0, check, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  const xcb_atom_t named = Atom("_NET_SUPPORTING_WM_CHECK");
  for (xcb_window_t w : {check, root}) xcb_change_property(wm, XCB_PROP_MODE_REPLACE, w, named, XCB_ATOM_WINDOW, 32, 1, &check);
  free(xcb_get_input_focus_reply(wm, xcb_get_input_focus(wm), nullptr));
  // minimized before the program read a word of the window manager: the request goes to it
  ShowWindow(form, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(form));
  free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr));
  // and it ends without handling it
  xcb_disconnect(wm);
  // (the layer may move the bar meanwhile, to the room a window manager's bars left)
  const QSize size(GetSystemMetrics(SM_CXMINIMIZED), GetSystemMetrics(SM_CYMINIMIZED));
  QRect bar;
  EXPECT_TRUE(PumpUntil([&] {
    RECT r{};
    GetWindowRect(form, &r);
    bar = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    return bar.size() == size && Viewable(form) && ServerRect(form) == bar;
  })) << "at " << ServerRect(form).x() << "," << ServerRect(form).y() << " " << ServerRect(form).width() << "x"
      << ServerRect(form).height() << ", the layer's at " << bar.x() << "," << bar.y();
  EXPECT_TRUE(IsIconic(form));
  DestroyWindow(form);
  Pump();
}

// A window manager that names itself before it takes the windows over (openbox) gets the caption
// bar's request to iconify before it has the form, and is asked again once it takes it; when it
// iconifies the form and the user brings it back before the program reads either news, the form
// comes back instead of being iconified again. The test plays that window manager.
TEST_F(QtBackEndOnX, AFormAskedAgainToBeIconifiedAndBroughtBackBeforeTheProgramLooksComesBack) {
  if (std::string(getenv("VC_QT_ON_X")) != "bare") GTEST_SKIP() << "plays a window manager of its own";
  HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(form) && WmState(form) == 1; }));
  ShowWindow(form, SW_MINIMIZE);
  Pump();
  xcb_connection_t* wm = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(wm));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(wm)).data->root;
  const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
  xcb_generic_error_t* taken =
      xcb_request_check(wm, xcb_change_window_attributes_checked(wm, root, XCB_CW_EVENT_MASK, &redirect));
  ASSERT_EQ(taken, nullptr) << "another window manager runs";
  const xcb_window_t check = xcb_generate_id(wm);
  xcb_create_window(wm, 0, check, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  const xcb_atom_t named = Atom("_NET_SUPPORTING_WM_CHECK"), record = Atom("WM_STATE");
  for (xcb_window_t w : {check, root}) xcb_change_property(wm, XCB_PROP_MODE_REPLACE, w, named, XCB_ATOM_WINDOW, 32, 1, &check);
  xcb_flush(wm);
  const xcb_window_t x = XWindow(form);
  auto write = [&](uint32_t state) {
    const uint32_t v[2] = {state, XCB_WINDOW_NONE};
    xcb_change_property(wm, XCB_PROP_MODE_REPLACE, x, record, record, 32, 2, v);
    free(xcb_get_input_focus_reply(wm, xcb_get_input_focus(wm), nullptr));
  };
  // the requests to iconify the form that reached the window manager
  const xcb_atom_t change = Atom("WM_CHANGE_STATE");
  int asked = 0;
  auto read = [&] {
    while (xcb_generic_event_t* e = xcb_poll_for_event(wm)) {
      if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
        auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
        if (m->window == x && m->type == change && m->data.data32[0] == 3) ++asked;
      }
      free(e);
    }
  };
  // the program hands the form over, before the window manager has it
  ASSERT_TRUE(PumpUntil([&] {
    read();
    return asked > 0;
  }));
  // it takes the form over as a normal window, and is asked again
  const int before = asked;
  write(1);
  ASSERT_TRUE(PumpUntil([&] {
    read();
    return asked > before;
  }));
  // it iconifies the form, and the user brings it back, all before the program reads a word
  write(3);
  write(1);
  EXPECT_TRUE(PumpUntil([&] { return !IsIconic(form) && IsWindowVisible(form); }));
  // and nothing asks to iconify it again
  free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr));
  free(xcb_get_input_focus_reply(wm, xcb_get_input_focus(wm), nullptr));
  const int after = asked;
  read();
  EXPECT_EQ(asked, after);
  EXPECT_FALSE(IsIconic(form));
  DestroyWindow(form);
  xcb_delete_property(wm, root, named);
  xcb_destroy_window(wm, check);
  xcb_disconnect(wm);
  Pump();
}

// A window manager that takes a caption bar over asks to be asked again; it iconifies the form
// before the program has settled its windows under it, and the user brings the form back before
// the program read that news: the form comes back, nothing asks to iconify it once more.
TEST_F(QtBackEndOnX, AFormIconifiedBeforeTheProgramSettledUnderANewWindowManagerComesBack) {
  if (std::string(getenv("VC_QT_ON_X")) != "bare") GTEST_SKIP() << "plays a window manager of its own";
  HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(form) && WmState(form) == 1; }));
  ShowWindow(form, SW_MINIMIZE);
  Pump();
  xcb_connection_t* wm = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(wm));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(wm)).data->root;
  const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
  xcb_generic_error_t* taken =
      xcb_request_check(wm, xcb_change_window_attributes_checked(wm, root, XCB_CW_EVENT_MASK, &redirect));
  ASSERT_EQ(taken, nullptr) << "another window manager runs";
  const xcb_window_t x = XWindow(form);
  const xcb_atom_t named = Atom("_NET_SUPPORTING_WM_CHECK"), record = Atom("WM_STATE"), change = Atom("WM_CHANGE_STATE");
  auto write = [&](uint32_t state) {
    const uint32_t v[2] = {state, XCB_WINDOW_NONE};
    xcb_change_property(wm, XCB_PROP_MODE_REPLACE, x, record, record, 32, 2, v);
    free(xcb_get_input_focus_reply(wm, xcb_get_input_focus(wm), nullptr));
  };
  int asked = 0;
  auto read = [&] {
    while (xcb_generic_event_t* e = xcb_poll_for_event(wm)) {
      if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
        auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
        if (m->window == x && m->type == change && m->data.data32[0] == 3) ++asked;
      }
      free(e);
    }
  };
  // it names itself and takes the form over as a normal window, before the program reads a word
  const xcb_window_t check = xcb_generate_id(wm);
  xcb_create_window(wm, 0, check, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  for (xcb_window_t w : {check, root}) xcb_change_property(wm, XCB_PROP_MODE_REPLACE, w, named, XCB_ATOM_WINDOW, 32, 1, &check);
  write(1);
  // the program reads both and asks for the form to be iconified, one step at a time
  const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!asked && std::chrono::steady_clock::now() < due) {
    QCoreApplication::processEvents();
    read();
    if (!asked) QThread::msleep(1);
  }
  ASSERT_GT(asked, 0);
  // the window manager iconifies it at once, and the user brings it back
  write(3);
  // (the program settles its windows under it, reading nothing from the server)
  QCoreApplication::sendPostedEvents();
  write(1);
  EXPECT_TRUE(PumpUntil([&] { return !IsIconic(form) && IsWindowVisible(form); }));
  // and nothing asks to iconify it again
  free(xcb_get_input_focus_reply(wm, xcb_get_input_focus(wm), nullptr));
  read();
  const int after = asked;
  Pump();
  free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr));
  free(xcb_get_input_focus_reply(wm, xcb_get_input_focus(wm), nullptr));
  read();
  EXPECT_EQ(asked, after);
  EXPECT_FALSE(IsIconic(form));
  DestroyWindow(form);
  xcb_delete_property(wm, root, named);
  xcb_destroy_window(wm, check);
  xcb_disconnect(wm);
  Pump();
}

// A form minimized as soon as the window manager shows it, before the program read that news,
// stays iconified: the activation it was shown with does not bring it back.
TEST_F(QtBackEndOnX, AFormMinimizedAsSoonAsItShowsStaysIconified) {
  if (std::string(getenv("VC_QT_ON_X")) != "wm") GTEST_SKIP() << "the window manager iconifies windows";
  WaitForWindowManager();
  HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(GetActiveWindow(), form);
  xcb_flush(C);
  ASSERT_TRUE(ServerUntil([&] { return WmState(form) == 1; }));
  ShowWindow(form, SW_MINIMIZE);
  xcb_flush(C);
  EXPECT_TRUE(PumpUntil([&] { return WmState(form) == 3 && IsIconic(form); })) << WmState(form);
  Settle();
  EXPECT_EQ(WmState(form), 3u);
  EXPECT_TRUE(IsIconic(form));
  DestroyWindow(form);
  Pump();
}

// A drop-down of the program that closes on hearing that the user went to another program (a
// click on that program's window) leaves the keyboard there: its form is not activated on the way,
// which would have asked the window manager for the focus back.
TEST_F(QtBackEndOnX, ADropDownClosingAsTheUserGoesToAnotherProgramLeavesTheKeyboardThere) {
  if (std::string(getenv("VC_QT_ON_X")) != "wm") GTEST_SKIP() << "the window manager hands the focus over";
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  WaitForWindowManager();
  xcb_connection_t* other = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(other));
  const xcb_window_t foreign = ForeignWindow(other);
  ASSERT_TRUE(PumpUntil([&] {
    const std::vector<uint32_t> state = Property(foreign, "WM_STATE", Atom("WM_STATE"));
    return !state.empty() && state[0] == 1;
  }));
  HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  HWND drop = CreateWindowEx(0, "QtTestWindow", "", WS_POPUP, 60, 120, 120, 80, form, nullptr, nullptr, nullptr);
  SetWindowLongPtr(drop, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(MakeWndProc([](HWND h, UINT m, WPARAM w, LPARAM l) {
                     if (m == WM_ACTIVATE && LOWORD(w) == WA_INACTIVE) ShowWindow(h, SW_HIDE);
                     return RecordProc(h, m, w, l);
                   })));
  ShowWindow(drop, SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return InputFocus() == XWindow(drop) && GetActiveWindow() == drop; }));
  Got.clear();
  ASSERT_TRUE(Drive({"mousemove", "500", "360", "click", "1", "sleep", "0.3"}));
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(drop); }));
  // a focus asked back has arrived by then
  Settle();
  // (the window manager may keep the focus on its frame of the other program's window)
  EXPECT_NE(InputFocus(), XWindow(form));
  EXPECT_NE(QGuiApplication::applicationState(), Qt::ApplicationActive);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  for (const MSG& m : Got) EXPECT_FALSE(m.hwnd == form && m.message == WM_ACTIVATE && LOWORD(m.wParam) != WA_INACTIVE);
  DestroyWindow(drop);
  DestroyWindow(form);
  Pump();
  xcb_destroy_window(other, foreign);
  xcb_disconnect(other);
}

// A form a window manager iconified, brought back by the layer after that window manager ended
// (or was killed), is a normal window in sight to the next window manager to start: the record the
// ended one left on it ("iconic", "hidden") is the layer's to keep while none runs.
TEST_F(QtBackEndOnX, AFormBroughtBackWithoutAWindowManagerStaysInSightOfTheNextOne) {
  if (std::string(getenv("VC_QT_ON_X")) != "bare") GTEST_SKIP() << "starts and ends a window manager of its own";
  if (!HaveOpenbox()) GTEST_SKIP() << "openbox is not installed";
  for (int end : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(end);
    HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(form); }));
    TOwnWindowManager wm;
    ASSERT_TRUE(StartWindowManager(wm));
    ShowWindow(form, SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return WmState(form) == 3 && !Viewable(form); }));
    wm.End(end);
    // the caption bar, then the form again
    ASSERT_TRUE(PumpUntil([&] { return Viewable(form); }));
    ShowWindow(form, SW_RESTORE);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(form) && ServerRect(form).size() == QSize(300, 200); }));
    EXPECT_TRUE(PumpUntil([&] { return WmState(form) == 1 && !Has(NetStates(form), "_NET_WM_STATE_HIDDEN"); }))
        << WmState(form);
    EXPECT_EQ(InitialState(form), 1u);
    ASSERT_TRUE(StartWindowManager(wm));
    Settle();
    EXPECT_TRUE(Viewable(form));
    EXPECT_EQ(WmState(form), 1u);
    EXPECT_FALSE(IsIconic(form));
    DestroyWindow(form);
    Pump();
  }
}

// A form brought back from being iconified, by the window manager or by the layer, asks to be
// mapped as it is, normal: a window manager taking it over later (one restarting) would hide it.
TEST_F(QtBackEndOnX, AFormBroughtBackFromBeingIconifiedAsksToBeMappedNormal) {
  if (std::string(getenv("VC_QT_ON_X")) != "wm") GTEST_SKIP() << "the window manager iconifies the form";
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  WaitForWindowManager();
  HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return WmState(form) == 1; }));
  const struct {
    const char* Name;
    std::function<void()> Restore;
  } cases[] = {
      {"by the window manager", [&] { ASSERT_TRUE(Drive({"windowactivate", std::to_string(XWindow(form))})); }},
      {"by the layer", [&] { ShowWindow(form, SW_RESTORE); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ShowWindow(form, SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return WmState(form) == 3; }));
    c.Restore();
    ASSERT_TRUE(PumpUntil([&] { return WmState(form) == 1 && !IsIconic(form); }));
    EXPECT_TRUE(PumpUntil([&] { return InitialState(form) == 1; })) << InitialState(form);
  }
  DestroyWindow(form);
  Pump();
}

// A modal dialog's own minimize button has the window manager iconify the dialog, whichever window
// manager runs, and the dialog stays so until the window manager brings it back: the keyboard a
// window manager hands meanwhile to the owner the dialog blocks does not bring it back.
TEST_F(QtBackEndOnX, AModalDialogsMinimizeButtonIconifiesItUnderEachWindowManager) {
  if (std::string(getenv("VC_QT_ON_X")) != "bare") GTEST_SKIP() << "starts window managers of its own";
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  for (const char* manager : {"openbox", "icewm"}) {
    SCOPED_TRACE(manager);
    if (!Installed(manager)) {
      std::printf("%s is not installed: not tried\n", manager);
      continue;
    }
    TOwnWindowManager wm;
    ASSERT_TRUE(StartWindowManager(wm, manager));
    HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300,
                               nullptr, nullptr, nullptr, nullptr);
    EnableWindow(form, FALSE);
    HWND dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, "QtTestWindow", "Settings",
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, 80, 80, 240, 160, form,
                                 nullptr, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return WmState(dialog) == 1 && InputFocus() == XWindow(dialog); }));
    Settle();
    // the button, where the window manager placed the dialog
    RECT r{};
    GetWindowRect(dialog, &r);
    POINT button{-1, -1};
    for (int y = r.top; y < r.top + 30 && button.x < 0; ++y)
      for (int x = r.right - 1; x > r.left && button.x < 0; --x)
        if (SendMessage(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTMINBUTTON) button = POINT{x - 3, y + 3};
    ASSERT_GE(button.x, 0);
    ASSERT_EQ(SendMessage(dialog, WM_NCHITTEST, 0, MAKELPARAM(button.x, button.y)), HTMINBUTTON);
    ASSERT_TRUE(Drive({"mousemove", std::to_string(button.x), std::to_string(button.y), "sleep", "0.1", "click", "1"}));
    EXPECT_TRUE(PumpUntil([&] { return WmState(dialog) == 3 && IsIconic(dialog); }))
        << WmState(dialog) << " " << IsIconic(dialog);
    // and it stays so
    Settle();
    EXPECT_EQ(WmState(dialog), 3u);
    EXPECT_TRUE(IsIconic(dialog));
    // the window manager brings it back (its window list, a task bar)
    ASSERT_TRUE(Drive({"windowactivate", std::to_string(XWindow(dialog))}));
    EXPECT_TRUE(PumpUntil([&] { return WmState(dialog) == 1 && !IsIconic(dialog) && GetActiveWindow() == dialog; }));
    DestroyWindow(dialog);
    DestroyWindow(form);
    Pump();
  }
}

// A box opened over a window the window manager has iconified (the final box of a batch whose
// progress window was minimized meanwhile) comes up in front of the program's other windows, under
// each window manager, not behind the main window, which then looks dead.
TEST_F(QtBackEndOnX, ABoxOverAnIconifiedWindowComesUpInFront) {
  if (std::string(getenv("VC_QT_ON_X")) != "bare") GTEST_SKIP() << "starts window managers of its own";
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  // The windows' order on the server, lowest first: the children of the root window that hold them.
  auto above = [&](HWND upper, HWND lower) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(C)).data->root;
    auto top = [&](xcb_window_t w) {
      for (;;) {
        xcb_query_tree_reply_t* t = xcb_query_tree_reply(C, xcb_query_tree(C, w), nullptr);
        if (!t) return xcb_window_t(XCB_WINDOW_NONE);
        const xcb_window_t parent = t->parent;
        free(t);
        if (parent == root || parent == XCB_WINDOW_NONE) return w;
        w = parent;
      }
    };
    const xcb_window_t u = top(XWindow(upper)), l = top(XWindow(lower));
    xcb_query_tree_reply_t* t = xcb_query_tree_reply(C, xcb_query_tree(C, root), nullptr);
    if (!t) return false;
    const xcb_window_t* kids = xcb_query_tree_children(t);
    int ui = -1, li = -1;
    for (int i = 0; i < xcb_query_tree_children_length(t); ++i) {
      if (kids[i] == u) ui = i;
      if (kids[i] == l) li = i;
    }
    free(t);
    return ui >= 0 && li >= 0 && ui > li;
  };
  for (const char* manager : {"openbox", "fluxbox"})
  for (bool byTheManager : {false, true}) {
    SCOPED_TRACE(std::string(manager) + (byTheManager ? ": iconified by the window manager" : ": minimized"));
    if (!Installed(manager)) {
      std::printf("%s is not installed: not tried\n", manager);
      continue;
    }
    TOwnWindowManager wm;
    ASSERT_TRUE(StartWindowManager(wm, manager));
    HWND form = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300,
                               nullptr, nullptr, nullptr, nullptr);
    EnableWindow(form, FALSE);
    HWND progress = CreateWindowEx(WS_EX_DLGMODALFRAME, "QtTestWindow", "Progress",
                                   WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, 80, 80, 240, 160,
                                   form, nullptr, nullptr, nullptr);
    // minimized once the window manager has it in hand
    ASSERT_TRUE(PumpUntil([&] { return WmState(progress) == 1 && WmState(form) == 1 && Native(progress)->isExposed(); }));
    if (byTheManager)
      ASSERT_TRUE(Drive({"windowminimize", std::to_string(XWindow(progress))}));
    else
      ShowWindow(progress, SW_MINIMIZE);
    // and the program has heard of it
    ASSERT_TRUE(PumpUntil([&] { return WmState(progress) == 3 && (Native(progress)->windowStates() & Qt::WindowMinimized); }));
    EnableWindow(progress, FALSE);
    HWND box = CreateWindowEx(WS_EX_DLGMODALFRAME, "QtTestWindow", "Information",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 150, 150, 200, 100, progress, nullptr,
                              nullptr, nullptr);
    // (a window manager may iconify the main window along with the progress window)
    EXPECT_TRUE(PumpUntil([&] { return WmState(box) == 1 && Viewable(box) && (!Viewable(form) || above(box, form)); }))
        << "the box " << (above(box, form) ? "above" : "below") << " the main window, which is "
        << (Viewable(form) ? "shown" : "hidden");
    DestroyWindow(box);
    DestroyWindow(progress);
    DestroyWindow(form);
    Pump();
  }
}

// A sizable window without the maximize box keeps its size when the window manager is asked to
// maximize it (by its own menu, a key, a pager), also once shown again: the window manager is told
// the size is fixed and offers no maximizing. One with the box is maximized.
TEST_F(QtBackEndOnX, OnlyAWindowWithTheMaximizeBoxIsMaximizedByTheWindowManager) {
  if (std::string(getenv("VC_QT_ON_X")) != "wm") GTEST_SKIP() << "the window manager maximizes windows";
  WaitForWindowManager();
  const struct {
    const char* Name;
    DWORD Style;
    bool Maximized;
  } cases[] = {{"without the box", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, false},
               {"with the box", WS_OVERLAPPEDWINDOW, true}};
  const QSize normal(280, 300);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    HWND h = CreateWindowEx(0, "QtTestWindow", "Settings", c.Style | WS_VISIBLE, 40, 40, normal.width(),
                            normal.height(), nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return WmState(h) == 1; }));
    std::vector<std::string> actions;
    for (uint32_t a : Property(XWindow(h), "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM)) actions.push_back(AtomName(a));
    EXPECT_EQ(Has(actions, "_NET_WM_ACTION_MAXIMIZE_VERT"), c.Maximized);
    EXPECT_EQ(Has(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ"), c.Maximized);
    AskForStates(h, true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    // a request after it: once the window manager has answered that one, it has answered the first
    AskForStates(h, true, "_NET_WM_STATE_ABOVE");
    ASSERT_TRUE(PumpUntil([&] { return Has(NetStates(h), "_NET_WM_STATE_ABOVE"); }));
    RECT r{};
    auto size = [&] {
      GetWindowRect(h, &r);
      return QSize(r.right - r.left, r.bottom - r.top);
    };
    if (c.Maximized) {
      EXPECT_TRUE(PumpUntil([&] { return size().width() > normal.width() && ServerRect(h).size() == size(); }))
          << size().width() << "x" << size().height() << ", on the server " << ServerRect(h).width() << "x"
          << ServerRect(h).height() << " " << (Has(NetStates(h), "_NET_WM_STATE_MAXIMIZED_HORZ") ? "maximized" : "");
    } else {
      Settle();
      EXPECT_EQ(size(), normal);
      EXPECT_EQ(ServerRect(h).size(), normal);
      // closed and opened again
      ShowWindow(h, SW_HIDE);
      ASSERT_TRUE(PumpUntil([&] { return !Viewable(h); }));
      ShowWindow(h, SW_SHOW);
      ASSERT_TRUE(PumpUntil([&] { return Viewable(h) && WmState(h) == 1; }));
      Settle();
      EXPECT_EQ(size(), normal);
      EXPECT_EQ(ServerRect(h).size(), normal);
    }
    DestroyWindow(h);
    Pump();
  }
}

// A window the window manager maximized while the program was busy: the program then reads the new
// size, the new place and the maximized state all at once, and taking them in keeps the window
// maximized (handing a half-learnt place back to the native window takes the state away).
TEST_F(QtBackEndOnX, AWindowMaximizedWhileTheProgramWasBusyStaysMaximized) {
  if (std::string(getenv("VC_QT_ON_X")) != "wm") GTEST_SKIP() << "the window manager maximizes windows";
  WaitForWindowManager();
  const QSize normal(280, 300);
  HWND h = CreateWindowEx(0, "QtTestWindow", "Settings", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, normal.width(),
                          normal.height(), nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return WmState(h) == 1 && Native(h)->isExposed(); }));
  Settle();
  AskForStates(h, true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
  AskForStates(h, true, "_NET_WM_STATE_ABOVE");
  // the program reads nothing meanwhile
  ASSERT_TRUE(ServerUntil([&] {
    return Has(NetStates(h), "_NET_WM_STATE_ABOVE") && ServerRect(h).width() > normal.width();
  }));
  RECT r{};
  auto size = [&] {
    GetWindowRect(h, &r);
    return QSize(r.right - r.left, r.bottom - r.top);
  };
  EXPECT_TRUE(PumpUntil([&] { return ServerRect(h).size() == size() && ServerRect(h).topLeft() == QPoint(r.left, r.top); }));
  // what the program asked meanwhile has reached the window manager, and its answer the program
  Settle();
  Settle();
  EXPECT_TRUE(Has(NetStates(h), "_NET_WM_STATE_MAXIMIZED_HORZ") && Has(NetStates(h), "_NET_WM_STATE_MAXIMIZED_VERT"));
  EXPECT_GT(size().width(), normal.width());
  EXPECT_EQ(ServerRect(h).size(), size());
  EXPECT_EQ(ServerRect(h).topLeft(), QPoint(r.left, r.top));
  DestroyWindow(h);
  Pump();
}

// A window of fixed size asked into full screen (a window manager's chord, a pager, wmctrl) keeps
// its own size, under each window manager: while asked, once full screen ends, and shown again.
TEST_F(QtBackEndOnX, AWindowOfFixedSizeKeepsItsSizeThroughFullScreen) {
  if (std::string(getenv("VC_QT_ON_X")) != "bare") GTEST_SKIP() << "starts window managers of its own";
  const QRect normal(60, 50, 320, 240);
  for (const char* manager : {"openbox", "icewm", "xfwm4", "fluxbox"}) {
    SCOPED_TRACE(manager);
    if (!Installed(manager)) {
      std::printf("%s is not installed: not tried\n", manager);
      continue;
    }
    TOwnWindowManager wm;
    ASSERT_TRUE(StartWindowManager(wm, manager));
    HWND h = CreateWindowEx(WS_EX_DLGMODALFRAME, "QtTestWindow", "Settings",
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, normal.x(), normal.y(), normal.width(),
                            normal.height(), nullptr, nullptr, nullptr, nullptr);
    HWND marker = CreateWindowEx(0, "QtTestWindow", "Log", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 300, 100, 80,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return WmState(h) == 1 && WmState(marker) == 1 && Native(h)->isExposed(); }));
    RECT r{};
    auto own = [&] {
      GetWindowRect(h, &r);
      return QSize(r.right - r.left, r.bottom - r.top) == normal.size() && ServerRect(h).size() == normal.size() &&
             !Has(NetStates(h), "_NET_WM_STATE_FULLSCREEN");
    };
    auto said = [&] {
      return "the layer " + std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) +
             ", the server " + std::to_string(ServerRect(h).width()) + "x" + std::to_string(ServerRect(h).height());
    };
    // A request for another window after each: the window manager answers requests in order, so
    // once it has answered that one it has answered the first.
    bool marked = false;
    auto answered = [&] {
      marked = !marked;
      AskForStates(marker, marked, "_NET_WM_STATE_ABOVE");
      return PumpUntil([&] { return Has(NetStates(marker), "_NET_WM_STATE_ABOVE") == marked; });
    };
    AskForStates(h, true, "_NET_WM_STATE_FULLSCREEN");
    ASSERT_TRUE(answered());
    EXPECT_TRUE(PumpUntil(own)) << "asked into full screen: " << said();
    AskForStates(h, false, "_NET_WM_STATE_FULLSCREEN");
    ASSERT_TRUE(answered());
    EXPECT_TRUE(PumpUntil(own)) << "full screen ended: " << said();
    // shown again once the window manager has let go of it
    ShowWindow(h, SW_HIDE);
    ASSERT_TRUE(PumpUntil([&] { return !Viewable(h) && WmState(h) != 1; }));
    ShowWindow(h, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(h) && WmState(h) == 1; }));
    EXPECT_TRUE(PumpUntil(own)) << "shown again: " << said();
    DestroyWindow(h);
    DestroyWindow(marker);
    Pump();
  }
}

// The pointer leaving a window on the server in one jump, from its caption or its client area to
// far away: the window hears no move outside it, yet the layer's pointer is where the desktop's
// is and the leave tracking of the part it left ends.
TEST_F(QtBackEndOnX, ThePointerLeavingAWindowInOneJumpEndsItsLeaveTracking) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  WaitForWindowManager();
  HWND h = CreateWindowEx(0, "QtTestWindow", "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200,
                          nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(h) && Native(h)->isExposed(); }));
  Settle();
  RECT r{};
  GetWindowRect(h, &r);
  const POINT away{r.right + 100, r.bottom + 100};
  const struct {
    const char* Name;
    POINT Over;
    LRESULT Hit;
    DWORD Flags;
    UINT Leave;
  } cases[] = {{"the caption", {r.left + 60, r.top + GetSystemMetrics(SM_CYFRAME) + 6}, HTCAPTION,
                TME_LEAVE | TME_NONCLIENT, WM_NCMOUSELEAVE},
               {"the client area", {r.left + 150, r.top + 100}, HTCLIENT, TME_LEAVE, WM_MOUSELEAVE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(c.Over.x, c.Over.y)), c.Hit);
    POINT at{};
    ASSERT_TRUE(Drive({"mousemove", std::to_string(c.Over.x), std::to_string(c.Over.y), "sleep", "0.1"}));
    ASSERT_TRUE(PumpUntil([&] { return GetCursorPos(&at) && at.x == c.Over.x && at.y == c.Over.y; }));
    TRACKMOUSEEVENT t{sizeof t, c.Flags, h, 0};
    ASSERT_TRUE(TrackMouseEvent(&t));
    Got.clear();
    ASSERT_TRUE(Drive({"mousemove", std::to_string(away.x), std::to_string(away.y), "sleep", "0.1"}));
    EXPECT_TRUE(PumpUntil([&] { return Count(c.Leave) == 1; }));
    EXPECT_TRUE(GetCursorPos(&at) && at.x == away.x && at.y == away.y) << at.x << "," << at.y;
  }
  DestroyWindow(h);
  Pump();
}

}  // namespace
