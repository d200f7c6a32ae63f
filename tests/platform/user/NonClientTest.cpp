// The non-client protocol and the default frame: calc, hit test, paint, move and size loops, system
// commands and window scroll bars.
#include "UserTestUtil.h"

namespace {

class NonClient : public TUserTest {};

TEST_F(NonClient, CustomCalcSizeIsHonouredAndAskedAgainOnFrameChange) {
  int inset = 2;
  HWND h = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 60, nullptr, 0, [&](HWND w, UINT m, WPARAM wp, LPARAM lp, LRESULT& r) {
    if (m == WM_NCPAINT) {
      // a frame of its own, through the window DC (origin at the window corner)
      HDC dc = GetDCEx(w, nullptr, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_VALIDATE);
      RECT all{0, 0, 100, 60};
      HBRUSH b = CreateSolidBrush(RGB(255, 0, 255));
      FillRect(dc, &all, b);  // the client part is painted over by WM_PAINT next
      DeleteObject(b);
      ReleaseDC(w, dc);
      r = 0;
      return true;
    }
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      RECT c;
      GetClientRect(w, &c);
      FillRect(dc, &c, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      EndPaint(w, &ps);
      r = 0;
      return true;
    }
    if (m != WM_NCCALCSIZE) return false;
    RECT* rc = wp ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0] : reinterpret_cast<RECT*>(lp);
    InflateRect(rc, -inset, -inset);
    r = 0;
    return true;
  });
  RECT c;
  GetClientRect(h, &c);
  EXPECT_EQ(c, (RECT{0, 0, 96, 56}));
  inset = 5;
  GetClientRect(h, &c);
  EXPECT_EQ(c.right, 96);  // nothing asked yet
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetClientRect(h, &c);
  EXPECT_EQ(c, (RECT{0, 0, 90, 50}));
  POINT p{0, 0};
  ClientToScreen(h, &p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(2, 2)), HTNOWHERE);  // a frame of its own: not ours to name
  EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(50, 30)), HTCLIENT);
  // the custom frame is painted through the window DC
  Log().clear();
  RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  auto nc = Only({WM_NCPAINT}, h);
  ASSERT_EQ(nc.size(), 1u);
  EXPECT_EQ(nc[0].WParam, 1u);
  EXPECT_EQ(FDisplay.ScreenPixel(1, 1), 0xFF00FFu);
  EXPECT_EQ(FDisplay.ScreenPixel(50, 30), 0x000000u);
}

// A frame redraw of any part of the window repaints the whole frame, even when the part asked
// for lies in the client area only (a framed edit redraws its frame by its client rectangle).
TEST_F(NonClient, AFrameRedrawOfAnyPartOfTheWindowRepaintsTheFrame) {
  HWND h = Create(WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 100, 60);
  RECT client{};
  GetClientRect(h, &client);
  ASSERT_LT(client.right, 100);  // a frame to repaint
  struct Case {
    const char* Name;
    RECT Part;
    UINT Flags;
    size_t NcPaints;
  } cases[] = {
      {"the client rectangle", client, RDW_FRAME | RDW_INVALIDATE, 1},
      {"a square inside the client area", {10, 10, 20, 20}, RDW_FRAME | RDW_INVALIDATE, 1},
      {"a square crossing the frame", {-5, -5, 5, 5}, RDW_FRAME | RDW_INVALIDATE, 1},
      {"no frame asked for", {10, 10, 20, 20}, RDW_INVALIDATE, 0},
      {"an empty part", {10, 10, 10, 10}, RDW_FRAME | RDW_INVALIDATE, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Pump();
    Log().clear();
    RedrawWindow(h, &c.Part, nullptr, c.Flags | RDW_UPDATENOW);
    Pump();
    EXPECT_EQ(Only({WM_NCPAINT}, h).size(), c.NcPaints);
  }
}

// A new window region changes the frame in place: the window is asked for its frame again and
// told of the change without moving or sizing; redrawing is the caller's choice.
TEST_F(NonClient, ANewRegionIsAFrameChange) {
  for (BOOL redraw : {TRUE, FALSE}) {
    SCOPED_TRACE(redraw ? "redrawn" : "not redrawn");
    HWND parent = Create(WS_POPUP | WS_VISIBLE, 0, 0, 120, 100);
    int inset = 0;
    UINT changedFlags = 0;
    HWND h = Create(WS_CHILD | WS_VISIBLE, 10, 20, 80, 60, parent, 0,
                    [&](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT& r) {
                      if (m == WM_WINDOWPOSCHANGED) changedFlags = reinterpret_cast<WINDOWPOS*>(lp)->flags;
                      if (m != WM_NCCALCSIZE) return false;
                      RECT* rc = wp ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0] : reinterpret_cast<RECT*>(lp);
                      InflateRect(rc, -inset, -inset);
                      r = 0;
                      return true;
                    });
    Pump();
    inset = 3;
    Log().clear();
    SetWindowRgn(h, CreateRectRgn(0, 0, 40, 30), redraw);
    EXPECT_EQ(Seq(Only({WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED}, h)),
              (std::vector<std::pair<HWND, UINT>>{{h, WM_WINDOWPOSCHANGING}, {h, WM_NCCALCSIZE}, {h, WM_WINDOWPOSCHANGED}}));
    const UINT inPlace = SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    EXPECT_EQ(changedFlags & inPlace, inPlace);
    RECT wr, cr;
    GetWindowRect(h, &wr);
    EXPECT_EQ(wr, (RECT{10, 20, 90, 80}));
    GetClientRect(h, &cr);
    EXPECT_EQ(cr, (RECT{0, 0, 74, 54})) << "the frame the window answered";
    Log().clear();
    Pump();
    EXPECT_EQ(Only({WM_PAINT}, h).size(), redraw ? 1u : 0u);
    DestroyWindow(parent);
  }
}

TEST_F(NonClient, DefaultFrameHasItsSizesAndAnswersEveryHitCode) {
  HWND h = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  RECT w, c;
  GetWindowRect(h, &w);
  GetClientRect(h, &c);
  int frame = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
  EXPECT_EQ(c.right, 300 - 2 * frame);
  EXPECT_EQ(c.bottom, 200 - 2 * frame - caption);
  RECT adjusted{0, 0, c.right, c.bottom};
  AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(adjusted.right - adjusted.left, 300);
  struct Case {
    int X, Y;
    LRESULT Hit;
  };
  int top = 100 + frame + caption / 2;
  for (Case t : {Case{250, 200, HTCLIENT}, Case{200, top, HTCAPTION}, Case{398 - frame - 9, top, HTCLOSE},
                 Case{398 - frame - 2 - 16 - 9, top, HTMAXBUTTON}, Case{398 - frame - 2 - 32 - 9, top, HTMINBUTTON},
                 Case{100 + frame + 8, top, HTSYSMENU}, Case{101, 200, HTLEFT}, Case{398, 200, HTRIGHT},
                 Case{250, 101, HTTOP}, Case{250, 298, HTBOTTOM}, Case{101, 101, HTTOPLEFT},
                 Case{398, 298, HTBOTTOMRIGHT}, Case{500, 500, HTNOWHERE}})
    EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(t.X, t.Y)), t.Hit) << t.X << "," << t.Y;
  // the caption shows the active state
  Pump();
  uint32_t active = FDisplay.ScreenPixel(200, top);
  EXPECT_EQ(active, (GetRValue(GetSysColor(COLOR_ACTIVECAPTION)) << 16) | (GetGValue(GetSysColor(COLOR_ACTIVECAPTION)) << 8) |
                        GetBValue(GetSysColor(COLOR_ACTIVECAPTION)));
  HWND other = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 100, 100, 100);
  Pump();
  EXPECT_NE(FDisplay.ScreenPixel(200, top), active);
  (void)other;
}

TEST_F(NonClient, TheCaptionShowsTheWindowIcon) {
  HWND h = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  // a 16 x 16 icon, red all over
  std::vector<uint32_t> red(16 * 16, 0xFFFF0000u);
  std::vector<BYTE> mask(16 * 2, 0);
  HBITMAP c = CreateBitmap(16, 16, 1, 32, red.data());
  HBITMAP m = CreateBitmap(16, 16, 1, 1, mask.data());
  ICONINFO ii{TRUE, 0, 0, m, c};
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(c);
  DeleteObject(m);
  SendMessage(h, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  EXPECT_EQ(SendMessage(h, WM_GETICON, ICON_SMALL2, 0), reinterpret_cast<LRESULT>(icon));
  Pump();
  int x = 100 + GetSystemMetrics(SM_CXFRAME) + 2 + 8;
  int y = 100 + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  EXPECT_EQ(FDisplay.ScreenPixel(x, y), 0xFF0000u);
  DestroyWindow(h);
  DestroyIcon(icon);
}

// A window without an icon of its own is given the system's small icon, and its caption shows
// it; the big and small icons it was asked for stay its own (none).
TEST_F(NonClient, AWindowWithoutAnIconShowsTheSystemsIcon) {
  HWND h = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  auto system = reinterpret_cast<HICON>(SendMessage(h, WM_GETICON, ICON_SMALL2, 0));
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(SendMessage(h, WM_GETICON, ICON_SMALL, 0), 0);
  EXPECT_EQ(SendMessage(h, WM_GETICON, ICON_BIG, 0), 0);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(system, &info));
  BITMAP bm{};
  GetObject(info.hbmColor, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 16);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  Pump();
  // drawn where the window's own icon would be: not the caption's colour
  int x = 100 + GetSystemMetrics(SM_CXFRAME) + 2 + 8;
  int y = 100 + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  const COLORREF caption = GetSysColor(COLOR_ACTIVECAPTION);
  EXPECT_NE(FDisplay.ScreenPixel(x, y), (GetRValue(caption) << 16) | (GetGValue(caption) << 8) | GetBValue(caption));
  DestroyWindow(h);
}

// A new caption text or icon asks the window to draw its caption; a window drawing its own frame
// keeps it, and the default draws the standard caption again.
// the window procedures' own request to draw a caption
constexpr UINT WM_NCUAHDRAWCAPTION = 0x00AE;

TEST_F(NonClient, ANewCaptionTextOrIconAsksTheWindowToDrawItsCaption) {
  std::vector<uint32_t> red(16 * 16, 0xFFFF0000u);
  std::vector<BYTE> mask(16 * 2, 0);
  HBITMAP c = CreateBitmap(16, 16, 1, 32, red.data());
  HBITMAP m = CreateBitmap(16, 16, 1, 1, mask.data());
  ICONINFO ii{TRUE, 0, 0, m, c};
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(c);
  DeleteObject(m);
  const struct {
    const char* Name;
    UINT Msg;
    WPARAM W;
    LPARAM L;
    bool OwnCaption;
  } cases[] = {
      {"text, own caption", WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Title"), true},
      {"icon, own caption", WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon), true},
      {"text, standard caption", WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Title"), false},
      {"icon, standard caption", WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon), false},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.Name);
    int asked = 0;
    THandler own = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
      if (msg != WM_NCUAHDRAWCAPTION) return false;
      ++asked;
      r = 0;
      return true;
    };
    HWND h = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr, 0, t.OwnCaption ? own : THandler());
    Pump();
    // a mark on the caption where neither text nor buttons go
    const int x = 100 + 200, y = 100 + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    HDC dc = GetWindowDC(h);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    RECT mark{190, 0, 210, GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION)};
    FillRect(dc, &mark, green);
    DeleteObject(green);
    ReleaseDC(h, dc);
    ASSERT_EQ(FDisplay.ScreenPixel(x, y), 0x00FF00u);
    Log().clear();
    SendMessage(h, t.Msg, t.W, t.L);
    Pump();
    EXPECT_EQ(Only({WM_NCUAHDRAWCAPTION}, h).size(), 1u);
    if (t.OwnCaption) {
      EXPECT_EQ(asked, 1);
      EXPECT_EQ(FDisplay.ScreenPixel(x, y), 0x00FF00u) << "the window's own caption stays";
    } else {
      EXPECT_NE(FDisplay.ScreenPixel(x, y), 0x00FF00u) << "the standard caption is drawn again";
    }
    DestroyWindow(h);
  }
  DestroyIcon(icon);
}

TEST_F(NonClient, DraggingTheCaptionMovesTheWindowThroughTheMoveLoop) {
  HWND h = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  Pump();
  Log().clear();
  int y = 100 + GetSystemMetrics(SM_CYFRAME) + 5;
  FDisplay.Drag(Pt(200, y), Pt(260, y + 40));
  Pump();
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 160);
  EXPECT_EQ(r.top, 140);
  auto seq = Seq(Only({WM_NCLBUTTONDOWN, WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE, WM_CAPTURECHANGED}, h));
  EXPECT_EQ(seq, (std::vector<std::pair<HWND, UINT>>{{h, WM_NCLBUTTONDOWN},
                                                     {h, WM_SYSCOMMAND},
                                                     {h, WM_ENTERSIZEMOVE},
                                                     {h, WM_CAPTURECHANGED},
                                                     {h, WM_EXITSIZEMOVE}}));
  EXPECT_FALSE(Only({WM_MOVING}, h).empty());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(NonClient, DraggingACornerSizesWithinTheTrackLimits) {
  HWND h = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr, 0,
                  [](HWND, UINT m, WPARAM, LPARAM lp, LRESULT&) {
                    if (m == WM_GETMINMAXINFO) reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = {250, 120};
                    return false;
                  });
  Pump();
  Log().clear();
  FDisplay.Drag(Pt(398, 298), Pt(448, 318));
  Pump();
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r, (RECT{100, 100, 450, 320}));
  auto sizing = Only({WM_SIZING}, h);
  ASSERT_FALSE(sizing.empty());
  EXPECT_EQ(sizing[0].WParam, WMSZ_BOTTOMRIGHT);
  // dragging the left edge far right stops at the minimum width, the right edge staying
  FDisplay.Drag(Pt(101, 200), Pt(400, 200));
  Pump();
  GetWindowRect(h, &r);
  EXPECT_EQ(r.right, 450);
  EXPECT_EQ(r.right - r.left, 250);
}

TEST_F(NonClient, CaptionButtonsAndDoubleClickRunSystemCommands) {
  HWND h = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  Pump();
  int top = 100 + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  FDisplay.Click(200, top);
  FDisplay.Click(200, top);
  Pump();
  EXPECT_TRUE(IsZoomed(h));
  RECT r;
  GetWindowRect(h, &r);
  int closeX = r.right - GetSystemMetrics(SM_CXFRAME) - 9;
  int closeY = r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  AdvanceClock(1000);
  // pressed on close but released elsewhere: nothing happens
  FDisplay.Drag(Pt(closeX, closeY), Pt(closeX - 100, closeY + 100), 1);
  Pump();
  EXPECT_TRUE(IsWindow(h));
  AdvanceClock(1000);
  FDisplay.Click(closeX, closeY);
  Pump();
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(NonClient, WindowScrollBarsTrackAndReport) {
  std::vector<std::pair<WORD, WORD>> scrolls;
  HWND h = Create(WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 120, 200, nullptr, 0, [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT&) {
    if (m == WM_VSCROLL) scrolls.emplace_back(LOWORD(wp), HIWORD(wp));
    return false;
  });
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 10, 0};
  EXPECT_EQ(SetScrollInfo(h, SB_VERT, &si, TRUE), 10);
  RECT c;
  GetClientRect(h, &c);
  EXPECT_EQ(c.right, 120 - GetSystemMetrics(SM_CXVSCROLL));
  SCROLLBARINFO sbi{};
  sbi.cbSize = sizeof(sbi);
  ASSERT_TRUE(GetScrollBarInfo(h, OBJID_VSCROLL, &sbi));
  EXPECT_EQ(sbi.rcScrollBar, (RECT{103, 0, 120, 200}));
  EXPECT_EQ(sbi.dxyLineButton, 17);
  int track = 200 - 34, thumb = MulDiv(track, 20, 100);
  EXPECT_EQ(sbi.xyThumbBottom - sbi.xyThumbTop, thumb);
  EXPECT_EQ(sbi.xyThumbTop, 17 + MulDiv(track - thumb, 10, 80));
  Pump();
  FDisplay.Click(110, 195);  // the down arrow
  Pump();
  EXPECT_EQ(scrolls, (std::vector<std::pair<WORD, WORD>>{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
  scrolls.clear();
  int thumbY = sbi.xyThumbTop + 2;
  FDisplay.Drag(Pt(110, thumbY), Pt(110, thumbY + (track - thumb) / 2), 2);
  Pump();
  ASSERT_GE(scrolls.size(), 3u);
  EXPECT_EQ(scrolls.front().first, SB_THUMBTRACK);
  EXPECT_EQ(scrolls[scrolls.size() - 2].first, SB_THUMBPOSITION);
  EXPECT_NEAR(scrolls[scrolls.size() - 2].second, 50, 2);
  EXPECT_EQ(scrolls.back().first, SB_ENDSCROLL);
  // a range that fits the page takes the bar away
  si = SCROLLINFO{sizeof(si), SIF_RANGE | SIF_PAGE, 0, 9, 20, 0, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  EXPECT_FALSE(GetWindowLong(h, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(h, &c);
  EXPECT_EQ(c.right, 120);
}

// A bar shown disabled for want of a range comes alive when a later range needs it, whether or
// not that call asks again for a disabled bar; one the program disabled itself stays so.
TEST_F(NonClient, ABarDisabledForWantOfARangeComesAliveWithOne) {
  struct TCase {
    const char* Name;
    bool DisabledByProgram;
    UINT LaterMask;
    bool Available;
  } cases[] = {
      {"later range alone", false, SIF_RANGE | SIF_PAGE, true},
      {"later range, disabled if not needed", false, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, true},
      {"disabled by the program", true, SIF_RANGE | SIF_PAGE, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    HWND h = Create(WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 120, 200, nullptr, 0,
                    [](HWND, UINT, WPARAM, LPARAM, LRESULT&) { return false; });
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 9, 20, 0, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    if (c.DisabledByProgram) EnableScrollBar(h, SB_VERT, ESB_DISABLE_BOTH);
    SCROLLBARINFO sbi{};
    sbi.cbSize = sizeof(sbi);
    ASSERT_TRUE(GetScrollBarInfo(h, OBJID_VSCROLL, &sbi));
    ASSERT_TRUE(sbi.rgstate[0] & STATE_SYSTEM_UNAVAILABLE);
    si = SCROLLINFO{sizeof(si), c.LaterMask, 0, 99, 20, 0, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    EXPECT_TRUE(GetWindowLong(h, GWL_STYLE) & WS_VSCROLL);
    ASSERT_TRUE(GetScrollBarInfo(h, OBJID_VSCROLL, &sbi));
    EXPECT_EQ(!(sbi.rgstate[0] & STATE_SYSTEM_UNAVAILABLE), c.Available);
    EXPECT_EQ(!(sbi.rgstate[5] & STATE_SYSTEM_UNAVAILABLE), c.Available);
    DestroyWindow(h);
  }
}

TEST_F(NonClient, CloseDestroysAndContextMenuGoesToTheParent) {
  HWND parent = Create(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND child = Create(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent);
  Pump();
  Log().clear();
  FDisplay.Click(20, 20, VK_RBUTTON);
  Pump();
  auto menus = Only({WM_CONTEXTMENU});
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0].Hwnd, child);
  EXPECT_EQ(menus[1].Hwnd, parent);
  EXPECT_EQ(GET_X_LPARAM(menus[1].LParam), 20);  // screen point
  char text[16];
  SendMessage(parent, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Hello"));
  EXPECT_EQ(SendMessage(parent, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text)), 5);
  SendMessage(parent, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
}

// A window a modal one disables takes no click, on its close box or anywhere else; a press on it
// beeps and brings the modal window forward, and the button's state stays as it was.
TEST_F(NonClient, APressOnADisabledWindowBringsItsModalWindowForward) {
  HWND owner = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  HWND modal = Create(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 500, 150, 200, 100, owner);
  HWND other = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 400, 200, 100);
  EnableWindow(owner, FALSE);
  SetActiveWindow(other);
  Pump();
  ASSERT_EQ(GetActiveWindow(), other);
  const int frame = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
  const struct {
    const char* Where;
    int X, Y;
  } presses[] = {{"close box", 398 - frame - 9, 100 + frame + caption / 2}, {"client area", 250, 200}};
  for (const auto& p : presses) {
    SCOPED_TRACE(p.Where);
    SetActiveWindow(other);
    Log().clear();
    const int beeps = FDisplay.Beeps();
    const bool held = GetKeyState(VK_LBUTTON) < 0;
    FDisplay.Click(p.X, p.Y);
    Pump();
    EXPECT_TRUE(IsWindow(owner));
    EXPECT_TRUE(Only({WM_CLOSE, WM_SYSCOMMAND, WM_LBUTTONDOWN, WM_NCLBUTTONDOWN}, owner).empty());
    EXPECT_EQ(GetActiveWindow(), modal);
    EXPECT_EQ(FDisplay.Beeps(), beeps + 1);
    EXPECT_EQ(GetKeyState(VK_LBUTTON) < 0, held) << "the button's state stays as it was";
  }
  // A modal window minimized out of sight comes back with the press.
  ShowWindow(modal, SW_MINIMIZE);
  SetActiveWindow(other);
  Pump();
  ASSERT_TRUE(IsIconic(modal));
  FDisplay.Click(250, 200);
  Pump();
  EXPECT_FALSE(IsIconic(modal));
  EXPECT_TRUE(IsWindowVisible(modal));
  EXPECT_EQ(GetActiveWindow(), modal);
}

// A window that sizes its own frame keeps its scroll bars beside its client area: the bar's
// geometry and the default hit test follow the client rectangle, not the default frame.
TEST_F(NonClient, ScrollBarsLieBesideACustomClientArea) {
  HWND h = Create(WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 200, 150, nullptr, 0,
                  [](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT& r) {
                    if (m != WM_NCCALCSIZE || !wp) return false;
                    RECT& c = reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0];
                    c = {c.left + 7, c.top + 30, c.right - 7 - GetSystemMetrics(SM_CXVSCROLL),
                         c.bottom - 5 - GetSystemMetrics(SM_CYHSCROLL)};
                    r = 0;
                    return true;
                  });
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE, 0, 100, 10, 0, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  SetScrollInfo(h, SB_HORZ, &si, TRUE);
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  RECT client;
  GetClientRect(h, &client);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  SCROLLBARINFO v{}, hz{};
  v.cbSize = hz.cbSize = sizeof(SCROLLBARINFO);
  ASSERT_TRUE(GetScrollBarInfo(h, OBJID_VSCROLL, &v));
  ASSERT_TRUE(GetScrollBarInfo(h, OBJID_HSCROLL, &hz));
  EXPECT_EQ(v.rcScrollBar.left, origin.x + client.right);
  EXPECT_EQ(v.rcScrollBar.right, origin.x + client.right + cx);
  EXPECT_EQ(v.rcScrollBar.top, origin.y);
  EXPECT_EQ(v.rcScrollBar.bottom, origin.y + client.bottom);
  EXPECT_EQ(hz.rcScrollBar.top, origin.y + client.bottom);
  EXPECT_EQ(hz.rcScrollBar.left, origin.x);
  struct Case {
    POINT At;
    LRESULT Want;
  } Cases[] = {{{client.right + cx / 2, client.bottom / 2}, HTVSCROLL},
               {{client.right / 2, client.bottom + cy / 2}, HTHSCROLL},
               {{client.right / 2, client.bottom / 2}, HTCLIENT}};
  for (const Case& c : Cases)
    EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(origin.x + c.At.x, origin.y + c.At.y)), c.Want)
        << c.At.x << "," << c.At.y;
}

}  // namespace

namespace {

// A child window with a band of its own at the bottom, kept out of its client area, that still
// takes the mouse as client area; the band is drawn through the window DC. Its class takes no
// double clicks.
class NonClientBand : public TUserTest {
public:
  static LRESULT BandProc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return Proc(h, m, wp, lp); }
  HWND CreateBandChild(HWND parent, int x, int y, int w, int hgt) {
    static bool registered = false;
    if (!registered) {
      WNDCLASSEX wc{};
      wc.cbSize = sizeof(wc);
      wc.lpfnWndProc = &NonClientBand::BandProc;
      wc.lpszClassName = "BandChild";
      RegisterClassEx(&wc);
      registered = true;
    }
    NextHandler() = [this](HWND w, UINT m, WPARAM wp, LPARAM lp, LRESULT& r) {
      if (m == WM_NCCALCSIZE) {
        RECT* rc = wp ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0] : reinterpret_cast<RECT*>(lp);
        rc->left += 2;
        rc->top += 2;
        rc->right -= 3;
        rc->bottom -= 17;
        r = 0;
        return true;
      }
      if (m == WM_NCHITTEST) {
        r = HTCLIENT;
        return true;
      }
      if (m == WM_NCPAINT) {
        NcRegions.push_back(wp);
        HDC dc = GetWindowDC(w);
        RECT wr;
        GetWindowRect(w, &wr);
        RECT band{0, wr.bottom - wr.top - 17, wr.right - wr.left, wr.bottom - wr.top};
        if (wp != 1) {
          // only the part of the band inside the region (screen coordinates)
          HRGN rgn = CreateRectRgn(0, 0, 0, 0);
          CombineRgn(rgn, reinterpret_cast<HRGN>(wp), nullptr, RGN_COPY);
          OffsetRgn(rgn, -wr.left, -wr.top);
          SelectClipRgn(dc, rgn);
          DeleteObject(rgn);
        }
        HBRUSH b = CreateSolidBrush(BandColor);
        FillRect(dc, &band, b);
        DeleteObject(b);
        ReleaseDC(w, dc);
        r = 0;
        return true;
      }
      return false;
    };
    HWND h = CreateWindowEx(0, "BandChild", "", WS_CHILD | WS_VISIBLE, x, y, w, hgt, parent, nullptr, nullptr, nullptr);
    NextHandler() = nullptr;
    return h;
  }
  std::vector<WPARAM> NcRegions;
  COLORREF BandColor = RGB(255, 0, 0);
};

TEST_F(NonClientBand, ChildBandIsNonClientYetTakesTheMouseAsClientArea) {
  HWND top = Create(WS_POPUP | WS_VISIBLE, 0, 0, 200, 120);
  HWND band = CreateBandChild(top, 10, 10, 100, 85);
  Pump();
  RECT c;
  GetClientRect(band, &c);
  EXPECT_EQ(c, (RECT{0, 0, 95, 66}));
  POINT o{0, 0};
  ClientToScreen(band, &o);
  EXPECT_EQ(o.x, 12);
  EXPECT_EQ(o.y, 12);

  // Painting the frame with 1, then with a region that only covers the band's right half.
  RedrawWindow(band, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  ASSERT_FALSE(NcRegions.empty());
  EXPECT_EQ(NcRegions.back(), 1u);
  EXPECT_EQ(FDisplay.ScreenPixel(20, 90), 0xFF0000u);
  BandColor = RGB(0, 0, 255);
  HRGN half = CreateRectRgn(60, 78, 110, 95);
  SendMessage(band, WM_NCPAINT, reinterpret_cast<WPARAM>(half), 0);
  DeleteObject(half);
  EXPECT_NE(NcRegions.back(), 1u);
  EXPECT_EQ(FDisplay.ScreenPixel(70, 90), 0x0000FFu);
  EXPECT_EQ(FDisplay.ScreenPixel(20, 90), 0xFF0000u);

  // A click in the band arrives as a client click below the client area; a quick second click
  // stays a plain click in a class without double clicks.
  Log().clear();
  FDisplay.Click(30, 90);
  AdvanceClock(50);
  FDisplay.Click(30, 90);
  Pump();
  auto downs = Only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK}, band);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].Msg, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(downs[1].Msg, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(static_cast<short>(HIWORD(downs[0].LParam)), 90 - 12);
}

} // namespace

namespace {

class Minimize : public TUserTest {
public:
  static RECT Rect(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
  }
  static RECT WorkArea() {
    RECT r{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
    return r;
  }
};

// Without a task bar a minimized window is a caption bar along the bottom of the work area, drawn
// with its caption, and a click on it brings the window back where it was.
TEST_F(Minimize, AMinimizedWindowIsACaptionBarThatAClickRestores) {
  HWND a = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  HWND b = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 150, 120, 300, 200);
  Pump();
  const RECT normal = Rect(a), work = WorkArea();
  const int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
  ShowWindow(a, SW_MINIMIZE);
  ShowWindow(b, SW_MINIMIZE);
  Pump();
  const struct {
    HWND Window;
    int Slot;
  } bars[] = {{a, 0}, {b, 1}};
  for (const auto& bar : bars) {
    EXPECT_TRUE(IsIconic(bar.Window)) << bar.Slot;
    EXPECT_TRUE(IsWindowVisible(bar.Window)) << bar.Slot;
    EXPECT_EQ(Rect(bar.Window), (RECT{work.left + bar.Slot * cx, work.bottom - cy, work.left + (bar.Slot + 1) * cx,
                                      work.bottom}))
        << bar.Slot;
    RECT client{};
    GetClientRect(bar.Window, &client);
    EXPECT_TRUE(IsRectEmpty(&client)) << bar.Slot;
  }
  // the caption's colour shows on the bar
  const RECT r = Rect(a);
  const COLORREF caption = GetSysColor(COLOR_INACTIVECAPTION), active = GetSysColor(COLOR_ACTIVECAPTION);
  const uint32_t shown = FDisplay.ScreenPixel(r.left + cx / 2, r.top + cy / 2);
  auto rgb = [](COLORREF c) { return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c); };
  EXPECT_TRUE(shown == rgb(caption) || shown == rgb(active)) << std::hex << shown;
  FDisplay.Click(r.left + cx / 2, r.top + cy / 2);
  Pump();
  EXPECT_FALSE(IsIconic(a));
  EXPECT_EQ(Rect(a), normal);
  EXPECT_TRUE(IsIconic(b));
  // a window minimized after that takes the freed place
  AdvanceClock(1000);
  ShowWindow(a, SW_MINIMIZE);
  EXPECT_EQ(Rect(a).left, work.left);
}

// Owned windows leave with their owner and come back with it; a desktop activating a disabled
// owner (a modal dialog over it) brings back and activates the dialog instead.
TEST_F(Minimize, OwnedWindowsFollowTheirOwnerAndActivationRestores) {
  HWND owner = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
  HWND owned = Create(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 150, 150, 200, 100, owner);
  Pump();
  ShowWindow(owner, SW_MINIMIZE);
  Pump();
  EXPECT_FALSE(IsWindowVisible(owned));
  NotifyNativeActivate(owner, true);
  Pump();
  EXPECT_FALSE(IsIconic(owner));
  EXPECT_TRUE(IsWindowVisible(owned));
  EXPECT_EQ(GetActiveWindow(), owner);

  // the modal case: the owner is disabled while the dialog is up, and the dialog was minimized
  EnableWindow(owner, FALSE);
  ShowWindow(owned, SW_MINIMIZE);
  Pump();
  ASSERT_TRUE(IsIconic(owned));
  EXPECT_TRUE(IsWindowVisible(owned)) << "the dialog stays on offer as a caption bar";
  NotifyNativeActivate(nullptr, false);
  NotifyNativeActivate(owner, true);
  Pump();
  EXPECT_FALSE(IsIconic(owned));
  EXPECT_EQ(GetActiveWindow(), owned);
}

}  // namespace
