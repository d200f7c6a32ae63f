// System colours and their change notice, system bitmaps and loading pictures.
#include "UserTestUtil.h"

#include "ImageCodecs.h"
#include "SysUtils.h"
#include "TempDir.h"

#include <cstdio>
#include <fstream>

namespace {

// Checks the user-level window API against a live fixture: system colours and metrics, bitmap
// loading, module and process handles, monitors, and hit testing. Each case builds windows with
// Create, changes something through an API call or through FDisplay, then reads it back with the
// matching getter and, where a notice is due, from the message log. Log().clear() comes just
// before the step under test, since Only() filters what has been logged so far. When windows must
// react to a changed screen, NotifyDisplayChange follows the FDisplay call. Some cases change
// system-wide values and set them back at their end.
class SystemTest : public TUserTest {};

TEST_F(SystemTest, SetSysColorsTellsEveryTopLevelWindow) {
  // A hidden tool window of no size is still a top-level window, so the notice must reach it as
  // well as the visible one.
  HWND hidden = Create(WS_POPUP, 0, 0, 0, 0, nullptr, WS_EX_TOOLWINDOW);
  HWND shown = Create(WS_POPUP | WS_VISIBLE, 0, 0, 20, 20);
  // The child shows the other side of the rule: the system tells top-level windows only, and
  // passing the notice on is not its job.
  HWND child = Create(WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, shown);
  COLORREF seen = 0;
  // Reading the colour inside the handler proves the order: the table is written before the notice
  // goes out. If the notice went first, seen would hold the old highlight colour.
  HWND watcher = Create(WS_POPUP, 0, 0, 0, 0, nullptr, 0, [&seen](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_SYSCOLORCHANGE) seen = GetSysColor(COLOR_HIGHLIGHT);  // the table has changed already
    return false;
  });
  // Drops what window creation logged, so the counts below are for the colour change alone.
  Log().clear();
  // Kept for the last line of the test, because the colour table is shared by code outside this
  // case.
  COLORREF old = GetSysColor(COLOR_HIGHLIGHT);
  INT index = COLOR_HIGHLIGHT;
  COLORREF colour = RGB(10, 20, 30);
  ASSERT_TRUE(SetSysColors(1, &index, &colour));
  // Sent, not posted: each window has it when SetSysColors returns.
  EXPECT_EQ(Only({WM_SYSCOLORCHANGE}, hidden).size(), 1u);
  EXPECT_EQ(Only({WM_SYSCOLORCHANGE}, shown).size(), 1u);
  EXPECT_EQ(Only({WM_SYSCOLORCHANGE}, watcher).size(), 1u);
  EXPECT_TRUE(Only({WM_SYSCOLORCHANGE}, child).empty());
  EXPECT_EQ(seen, RGB(10, 20, 30));
  // Without this the notices of the first call would still be in the log and the emptiness check
  // below would fail.
  Log().clear();
  EXPECT_TRUE(SetSysColors(0, nullptr, nullptr));  // nothing changed, nobody told
  EXPECT_TRUE(Only({WM_SYSCOLORCHANGE}).empty());
  SetSysColors(1, &index, &old);
}

TEST_F(SystemTest, SystemCheckBoxPictureLoadsByItsNumber) {
  // Both loaders must find the same picture. Zero width and height without a default-size flag ask
  // LoadImage for the picture's own size, so one pair of size checks, 52 by 39, serves both.
  for (HBITMAP b : {LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES)),
                    static_cast<HBITMAP>(LoadImage(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES), IMAGE_BITMAP, 0, 0, 0))}) {
    ASSERT_TRUE(b);
    BITMAP bm{};
    // The result is not tested here: bm starts zeroed, so a call that filled nothing fails the
    // size checks.
    GetObject(b, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 4 * 13);
    EXPECT_EQ(bm.bmHeight, 3 * 13);
    DeleteObject(b);
  }
  // A name that is not known and a null name both give a null handle.
  EXPECT_EQ(LoadBitmap(nullptr, "NO_SUCH_BITMAP"), nullptr);
  EXPECT_EQ(LoadBitmap(nullptr, nullptr), nullptr);
}

TEST_F(SystemTest, LoadImageReadsFilesAndStretches) {
  TRasterImage image;
  image.Width = 2;
  image.Height = 2;
  // Top row red and green, bottom row blue and white, as 0xRRGGBB. The corners all differ, so a
  // flipped or mirrored load cannot pass.
  image.Pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  std::vector<uint8_t> bytes;
  // At 24 bits the file carries no alpha, which is why the pixel checks below mask with 0xFFFFFF.
  ASSERT_TRUE(EncodeBMP(image, 24, bytes));
  TempDir scratch;
  std::string path = scratch / "load_image.bmp";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // LoadImage opens the file. Binary mode keeps the bytes from being translated.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Each row gives the size asked for, the load flags, and whether the result must be a DIB
  // section. A size of 0 keeps the 2 by 2 of the file; 4 doubles it.
  struct TCase {
    int Cx, Cy;
    UINT Flags;
    bool Dib;
  } cases[] = {{0, 0, LR_LOADFROMFILE, false}, {0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION, true},
               {4, 4, LR_LOADFROMFILE, false}, {4, 4, LR_LOADFROMFILE | LR_CREATEDIBSECTION, true}};
  for (auto& k : cases) {
    auto b = static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, k.Cx, k.Cy, k.Flags));
    ASSERT_TRUE(b);
    DIBSECTION ds{};
    // GetObject tells the two kinds apart by its return value: the full DIBSECTION size comes back
    // only for a DIB section. For a plain bitmap it fills just the leading BITMAP, so dsBm can be
    // read either way.
    EXPECT_EQ(GetObject(b, sizeof(ds), &ds) == int(sizeof(ds)), k.Dib);
    int scale = k.Cx ? 2 : 1;
    EXPECT_EQ(ds.dsBm.bmWidth, 2 * scale);
    TSurface* s = GetBitmapSurface(b);
    EXPECT_EQ(s->Pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    // The far corner is (1, 1) unscaled and (3, 3) when doubled, and is white in both.
    EXPECT_EQ(s->Pixel(2 * scale - 1, 2 * scale - 1) & 0xFFFFFF, 0xFFFFFFu);
    // Bottom left must be blue. With rows in the wrong order it would be red, the colour of the
    // top left.
    EXPECT_EQ(s->Pixel(0, 2 * scale - 1) & 0xFFFFFF, 0x0000FFu);
    DeleteObject(b);
  }
  EXPECT_EQ(LoadImage(nullptr, (path + ".missing").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST_F(SystemTest, TheProgramsModuleHandleAnswersForNoNameAndItsOwnName) {
  HMODULE self = GetModuleHandle(nullptr);
  ASSERT_NE(self, nullptr);
  const String path = GetModuleName();
  // The bare file name in capitals: the lookup must ignore both letter case and a missing
  // directory.
  const String upper = UpperCase(ExtractFileName(path));
  struct {
    const char* Name;
    HMODULE Want;
  } cases[] = {{path.c_str(), self}, {upper.c_str(), self}, {"libother.so", nullptr}, {"", nullptr}};
  // The full path and the capitalised name give the same handle as the null name, while another
  // library's name gives null.
  for (const auto& c : cases) EXPECT_EQ(GetModuleHandle(c.Name), c.Want) << c.Name;
  // Made with CreateWindowEx directly so that the module handle can be passed as the instance and
  // read back from the window below.
  HWND w = CreateWindowEx(0, "TestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, self, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(reinterpret_cast<HMODULE>(GetWindowLongPtr(w, GWL_HINSTANCE)), self);
  DestroyWindow(w);
}

TEST_F(SystemTest, WindowsBelongToTheCurrentProcess) {
  HWND w = Create(WS_POPUP, 0, 0, 10, 10);
  // Starts at zero so that an out parameter left unwritten is noticed.
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(w, &pid), GetCurrentThreadId());
  EXPECT_EQ(pid, GetCurrentProcessId());
  // Guards the comparison above, which would also hold if both sides were zero.
  EXPECT_NE(pid, 0u);
}

// Only the return values are checked. A null name, which in Win32 asks for the current sound to
// stop, must succeed like a named one.
TEST_F(SystemTest, SoundsAnswerTrueWithoutPlaying) {
  EXPECT_TRUE(PlaySoundA("MenuPopup", nullptr, SND_ASYNC | SND_NODEFAULT | SND_ALIAS | SND_NOWAIT));
  EXPECT_TRUE(PlaySoundA(nullptr, nullptr, SND_ASYNC));
}

TEST_F(SystemTest, IconTitleFontIsTheMessageFont) {
  LOGFONT lf{};
  // Without a buffer to write to, the call must report failure.
  EXPECT_FALSE(SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), nullptr, 0));
  ASSERT_TRUE(SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0));
  NONCLIENTMETRICS m{};
  // The record's size has to be filled in before the call, as this is how the API recognises the
  // structure.
  m.cbSize = sizeof(m);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
  // Height and face are compared with the message font rather than with fixed values, so the test
  // holds if that font changes; only the weight is fixed.
  EXPECT_EQ(lf.lfHeight, m.lfMessageFont.lfHeight);
  EXPECT_STREQ(lf.lfFaceName, m.lfMessageFont.lfFaceName);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
}

TEST_F(SystemTest, MenuBarButtonsTakeTheSizeOfTheNonClientMetrics) {
  NONCLIENTMETRICS m{};
  m.cbSize = sizeof(m);
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0));
  // The same sizes are offered by two calls, and they must agree.
  EXPECT_EQ(GetSystemMetrics(SM_CXMENUSIZE), m.iMenuWidth);
  EXPECT_EQ(GetSystemMetrics(SM_CYMENUSIZE), m.iMenuHeight);
  // Two zeros would also agree, so the width must be a real one.
  EXPECT_GT(m.iMenuWidth, 0);
}

TEST_F(SystemTest, NonClientMetricsSetTheScrollBarSizes) {
  HWND hidden = Create(WS_POPUP, 0, 0, 0, 0);
  HWND shown = Create(WS_POPUP | WS_VISIBLE, 0, 0, 20, 20);
  NONCLIENTMETRICS m{};
  m.cbSize = sizeof(m);
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0));
  // The starting width, which the last table row sets again and the final check relies on.
  EXPECT_EQ(m.iScrollWidth, 17);
  // WinIni is the flag argument of the set call. Sizes must change with any of the rows, but
  // windows are told only where SPIF_SENDCHANGE is given: the first row changes to 20 by 15 in
  // silence.
  struct TCase {
    int Width, Height;
    UINT WinIni;
    bool Told;
  } cases[] = {{20, 15, 0, false}, {24, 22, SPIF_SENDCHANGE, true}, {17, 17, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE, true}};
  for (auto& k : cases) {
    Log().clear();
    // The other fields of m keep what the get call read, so a pass changes nothing but the two
    // scroll bar sizes.
    m.iScrollWidth = k.Width;
    m.iScrollHeight = k.Height;
    ASSERT_TRUE(SystemParametersInfo(SPI_SETNONCLIENTMETRICS, sizeof(m), &m, k.WinIni));
    // One width serves both horizontal measures and one height both vertical ones. For the second
    // row, 24 by 22, the two CX metrics answer 24 and the two CY metrics 22.
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), k.Width);
    EXPECT_EQ(GetSystemMetrics(SM_CXHSCROLL), k.Width);
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), k.Height);
    EXPECT_EQ(GetSystemMetrics(SM_CYVSCROLL), k.Height);
    // Read into a fresh record, so the values cannot be left over from the one just written.
    NONCLIENTMETRICS back{};
    back.cbSize = sizeof(back);
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(back), &back, 0);
    EXPECT_EQ(back.iScrollWidth, k.Width);
    EXPECT_EQ(back.iScrollHeight, k.Height);
    // The notice goes to hidden windows too.
    for (HWND h : {hidden, shown}) {
      auto told = Only({WM_SETTINGCHANGE}, h);
      // Stops the test on a wrong count, which makes reading told[0] below valid.
      ASSERT_EQ(told.size(), k.Told ? 1u : 0u) << k.WinIni;
      if (k.Told) {
        EXPECT_EQ(told[0].WParam, WPARAM(SPI_SETNONCLIENTMETRICS));
      }
    }
  }
  // A record of the wrong size or without a width changes nothing.
  m.iScrollWidth = 30;
  // The width is 30 by now, so a call that accepted the short record would show up in the final
  // metric.
  m.cbSize = 12;
  EXPECT_FALSE(SystemParametersInfo(SPI_SETNONCLIENTMETRICS, 12, &m, 0));
  m.cbSize = sizeof(m);
  // Here the size is right and only the zero width is wrong, so this refusal comes from the value
  // itself.
  m.iScrollWidth = 0;
  EXPECT_FALSE(SystemParametersInfo(SPI_SETNONCLIENTMETRICS, sizeof(m), &m, 0));
  // Still the 17 of the last table row, neither the 30 nor the 0 just tried.
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
}

TEST_F(SystemTest, MonitorsAnswerForPoints) {
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  HMONITOR m = MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONULL);
  ASSERT_TRUE(m);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetMonitorInfo(m, &info));
  EXPECT_TRUE(info.dwFlags & MONITORINFOF_PRIMARY);
  // The monitor's work area and the one from SystemParametersInfo must be the same rectangle.
  EXPECT_TRUE(EqualRect(&info.rcWork, &work));
  EXPECT_EQ(info.rcMonitor.right - info.rcMonitor.left, GetSystemMetrics(SM_CXSCREEN));
  // Far off any screen, so the flag alone decides the answer: null, the nearest, or the primary.
  // With one screen the last two are the same handle.
  POINT far{-100000, -100000};
  EXPECT_EQ(MonitorFromPoint(far, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(MonitorFromPoint(far, MONITOR_DEFAULTTONEAREST), m);
  EXPECT_EQ(MonitorFromPoint(far, MONITOR_DEFAULTTOPRIMARY), m);
  EXPECT_FALSE(GetMonitorInfo(nullptr, &info));
  // A changed work area is what both answer afterwards.
  RECT smaller{0, 40, 800, 600};
  FDisplay.SetWorkArea(smaller);
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_TRUE(EqualRect(&work, &smaller));
  // The handle taken before the change is still good and answers with the new work area.
  ASSERT_TRUE(GetMonitorInfo(m, &info));
  EXPECT_TRUE(EqualRect(&info.rcWork, &smaller));
}

// With a second screen right of the first, each point, rectangle and window belongs to the screen
// that holds (most of) it, and each screen answers with its own work area.
TEST_F(SystemTest, TwoScreensAnswerForTheirOwnPointsAndWindows) {
  // The second screen is 1280 by 1000 and starts 100 above the first. Its work area loses 40
  // pixels at the left and 40 at the bottom, so it cannot be mistaken for the bounds.
  const RECT secondBounds{1024, -100, 2304, 900}, secondWork{1064, -100, 2304, 860};
  FDisplay.AddScreen(secondBounds, secondWork);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  // The virtual screen is the box around both screens: left 0, top -100, width 2304 - 0, height
  // 900 - (-100) = 1000.
  EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), 0);
  EXPECT_EQ(GetSystemMetrics(SM_YVIRTUALSCREEN), -100);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2304);
  EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1000);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);  // the primary screen's
  HMONITOR first = MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONULL);
  HMONITOR second = MonitorFromPoint(POINT{1500, 850}, MONITOR_DEFAULTTONULL);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetMonitorInfo(second, &info));
  EXPECT_TRUE(EqualRect(&info.rcMonitor, &secondBounds));
  EXPECT_TRUE(EqualRect(&info.rcWork, &secondWork));
  EXPECT_FALSE(info.dwFlags & MONITORINFOF_PRIMARY);
  // The system's work area stays the primary screen's.
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  ASSERT_TRUE(GetMonitorInfo(first, &info));
  EXPECT_TRUE(EqualRect(&work, &info.rcWork));
  // The first two points test the shared edge. Right edges are exclusive, so x = 1023 is the last
  // column of the first screen and x = 1024 belongs to the second.
  struct TCase {
    POINT At;
    DWORD Flags;
    HMONITOR Want;
  } points[] = {
      {{1023, 767}, MONITOR_DEFAULTTONULL, first},
      {{1024, 0}, MONITOR_DEFAULTTONULL, second},
      {{1500, -50}, MONITOR_DEFAULTTONULL, second},  // above the first screen, on the second
      {{500, -50}, MONITOR_DEFAULTTONULL, nullptr},  // above the first, beside the second
      {{500, -50}, MONITOR_DEFAULTTONEAREST, first},
      {{3000, 400}, MONITOR_DEFAULTTONEAREST, second},
      {{3000, 400}, MONITOR_DEFAULTTOPRIMARY, first},
  };
  // For (500, -50) the first screen is 50 pixels away and the second 524, so nearest gives the
  // first. (3000, 400) is past the right edge at 2304, so nearest gives the second, yet the
  // primary flag still gives the first.
  for (const TCase& c : points)
    EXPECT_EQ(MonitorFromPoint(c.At, c.Flags), c.Want) << c.At.x << "," << c.At.y << " " << c.Flags;
  // A window belongs to the screen holding most of it.
  HWND across = Create(WS_POPUP | WS_VISIBLE, 900, 100, 300, 100);  // 124 on the first, 176 on the second
  EXPECT_EQ(MonitorFromWindow(across, MONITOR_DEFAULTTONULL), second);
  // Moved to 800..1100: now 224 columns lie on the first screen and 76 on the second, so the owner
  // changes.
  SetWindowPos(across, nullptr, 800, 100, 300, 100, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(MonitorFromWindow(across, MONITOR_DEFAULTTONULL), first);
  RECT r{2000, 500, 2100, 600};
  EXPECT_EQ(MonitorFromRect(&r, MONITOR_DEFAULTTONULL), second);
  FDisplay.RemoveMoreScreens();
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
  // This point was on the removed screen; the nearest one left is the first, under the handle it
  // had before.
  EXPECT_EQ(MonitorFromPoint(POINT{1500, 850}, MONITOR_DEFAULTTONEAREST), first);
}

// Each screen is listed once, the primary one first, cut to the rectangle asked about; a desktop
// with more screens than the layer has handles for lists the first ones, and every handle listed
// answers for its own screen.
TEST_F(SystemTest, EnumeratingTheScreensListsEachOnceCutToTheRectangle) {
  // One screen to the right of the primary and one below it, leaving the quarter at the lower
  // right empty.
  FDisplay.AddScreen(RECT{1024, 0, 2048, 768}, RECT{1024, 0, 2048, 740});
  FDisplay.AddScreen(RECT{0, 768, 1024, 1536}, RECT{0, 768, 1024, 1536});
  struct TSeen {
    std::vector<HMONITOR> Monitors;
    std::vector<RECT> Rects;
  };
  // Runs one enumeration and returns what was reported. A null clip asks for all screens with
  // their full rectangles.
  auto list = [](const RECT* clip) {
    TSeen seen;
    EXPECT_TRUE(EnumDisplayMonitors(
        nullptr, clip,
        [](HMONITOR m, HDC, RECT* r, LPARAM p) -> BOOL {
          // The callback must convert to a plain function pointer and so cannot capture; the
          // collecting record travels through the LPARAM.
          reinterpret_cast<TSeen*>(p)->Monitors.push_back(m);
          reinterpret_cast<TSeen*>(p)->Rects.push_back(*r);
          // TRUE keeps the enumeration going; FALSE would end it after the first screen.
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen)));
    return seen;
  };
  TSeen all = list(nullptr);
  // The entries are indexed below, so a wrong count has to stop the test here.
  ASSERT_EQ(all.Monitors.size(), 3u);
  EXPECT_EQ(all.Monitors[0], MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONULL));
  EXPECT_EQ(all.Monitors[1], MonitorFromPoint(POINT{1500, 10}, MONITOR_DEFAULTTONULL));
  EXPECT_EQ(all.Monitors[2], MonitorFromPoint(POINT{10, 1000}, MONITOR_DEFAULTTONULL));
  const RECT below{0, 768, 1024, 1536};
  EXPECT_TRUE(EqualRect(&all.Rects[2], &below));
  // Placed over the corner where the three screens meet. Cut at x = 1024 and y = 768 it gives
  // three pieces; the fourth, right of 1024 and below 768, lies on no screen.
  const RECT clip{900, 700, 1100, 800};
  TSeen cut = list(&clip);
  ASSERT_EQ(cut.Monitors.size(), 3u);
  const RECT want[] = {{900, 700, 1024, 768}, {1024, 700, 1100, 768}, {900, 768, 1024, 800}};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(EqualRect(&cut.Rects[i], &want[i])) << i;
  const RECT away{1100, 800, 1200, 900};  // below the second screen, right of the third
  EXPECT_TRUE(list(&away).Monitors.empty());
  // a desktop of many small screens in a row
  FDisplay.RemoveMoreScreens();
  // Adds 39 screens to the primary one, each 1024 wide and starting at 1024 * i.
  for (int i = 1; i < 40; ++i) FDisplay.AddScreen(RECT{1024 * i, 0, 1024 * (i + 1), 768}, RECT{1024 * i, 0, 1024 * (i + 1), 768});
  TSeen many = list(nullptr);
  ASSERT_FALSE(many.Monitors.empty());
  // The number of handles is not assumed. What must hold is that the metric and the listing agree
  // on it.
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), static_cast<int>(many.Monitors.size()));
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  for (size_t i = 0; i < many.Monitors.size(); ++i) {
    ASSERT_TRUE(GetMonitorInfo(many.Monitors[i], &info));
    // The row was added from left to right, so the handle at index i must report a left edge of
    // 1024 * i. Handles that shared a screen would break this.
    EXPECT_EQ(info.rcMonitor.left, 1024 * static_cast<LONG>(i));
  }
  // a point on a screen past them belongs to the nearest one listed
  HMONITOR far = MonitorFromPoint(POINT{1024 * 39 + 10, 10}, MONITOR_DEFAULTTONEAREST);
  // The row runs to the right, so the last screen listed is the closest to a point near its far
  // end.
  EXPECT_EQ(far, many.Monitors.back());
}

// A window maximized on the second screen fills that screen's work area, also when its procedure
// narrows what it takes; minimized without a window manager it waits along that screen's foot; and
// when the screen goes, the maximized window takes the primary one's work area.
TEST_F(SystemTest, AWindowMaximizedOrMinimizedOnTheSecondScreenStaysThere) {
  const RECT secondWork{1064, -100, 2304, 860};
  FDisplay.AddScreen(RECT{1024, -100, 2304, 900}, secondWork);
  NotifyDisplayChange();
  // Recorded now for the last check, when the maximized window has to move here.
  RECT primary{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &primary, 0);
  HWND plain = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 1300, 200, 400, 300);
  HWND narrow = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 1300, 200, 400, 300, nullptr, 0,
                       [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
                         // Only this message is answered by the handler; the others are left alone
                         // by returning false.
                         if (msg != WM_GETMINMAXINFO) return false;
                         auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
                         // The position counts from the corner of the work area, not from the
                         // desktop's origin: 1064 + 10 = 1074 and -100 + 20 = -80. With a size of
                         // 500 by 400 the window ends at 1574 and 320.
                         mmi->ptMaxPosition = POINT{10, 20};
                         mmi->ptMaxSize = POINT{500, 400};
                         result = 0;
                         return true;
                       });
  ShowWindow(plain, SW_MAXIMIZE);
  ShowWindow(narrow, SW_MAXIMIZE);
  RECT r{};
  GetWindowRect(plain, &r);
  EXPECT_TRUE(EqualRect(&r, &secondWork)) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
  GetWindowRect(narrow, &r);
  const RECT narrowWant{1074, -80, 1574, 320};
  EXPECT_TRUE(EqualRect(&r, &narrowWant)) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
  // Restored first, because a window minimized while maximized would come back maximized, and the
  // check for the old place at (1300, 200) would fail.
  ShowWindow(narrow, SW_RESTORE);
  ShowWindow(narrow, SW_MINIMIZE);
  GetWindowRect(narrow, &r);
  // Only the left and bottom edges are checked, which pins the corner without fixing the size of a
  // minimized window.
  EXPECT_EQ(r.left, secondWork.left);
  EXPECT_EQ(r.bottom, secondWork.bottom);
  ShowWindow(narrow, SW_RESTORE);
  GetWindowRect(narrow, &r);
  EXPECT_EQ(r.left, 1300);
  EXPECT_EQ(r.top, 200);
  // The plain window is still maximized on the screen that goes away here, so it has to find a new
  // work area.
  FDisplay.RemoveMoreScreens();
  NotifyDisplayChange();
  GetWindowRect(plain, &r);
  EXPECT_TRUE(EqualRect(&r, &primary)) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
}

// The screen shrinking while windows are shown: every top-level window is told, with the system's
// answers already the new ones, and the windows shown that would lie mostly off the work area come
// back onto it at their size; a maximized one takes the new work area, a hidden one stays put.
TEST_F(SystemTest, AShrunkenScreenIsToldAndKeepsTheWindowsShownOnTheWorkArea) {
  // Starts from a larger screen on which the test windows have room, and has it announced, so the
  // later call has a known size to differ from.
  FDisplay.SetScreen(RECT{0, 0, 1600, 1000}, RECT{0, 0, 1600, 960});
  NotifyDisplayChange();
  // The new work area is 1024 by 728. The first window, 400 by 300, is pushed back to 1024 - 400 =
  // 624 and 728 - 300 = 428. The second still has 324 of its 400 columns on it and stays. The
  // third, 1100 by 900, cannot fit and goes to the origin with its size kept.
  const struct {
    const char* Name;
    DWORD Style;
    RECT Was, Want;
  } cases[] = {
      {"mostly off", WS_POPUP | WS_VISIBLE, {900, 500, 1300, 800}, {624, 428, 1024, 728}},
      {"mostly on", WS_POPUP | WS_VISIBLE, {700, 300, 1100, 600}, {700, 300, 1100, 600}},
      {"larger than the work area", WS_POPUP | WS_VISIBLE, {500, 100, 1600, 1000}, {0, 0, 1100, 900}},
      {"hidden", WS_POPUP, {1200, 800, 1400, 900}, {1200, 800, 1400, 900}},
      {"maximized", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {1100, 600, 1500, 900}, {0, 0, 1024, 728}},
  };
  std::vector<HWND> windows;
  int told = 0;
  for (const auto& c : cases) {
    const RECT& r = c.Was;
    windows.push_back(Create(c.Style, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, 0,
                             [&told](HWND, UINT msg, WPARAM, LPARAM, LRESULT&) {
                               // Counts a notice only if the screen metric already answers 1024,
                               // so telling windows before the switch would leave the count short.
                               if (msg == WM_DISPLAYCHANGE && GetSystemMetrics(SM_CXSCREEN) == 1024) ++told;
                               return false;
                             }));
    // Compared as a std::string because Name is a char pointer, and comparing pointers would not
    // compare the text.
    if (std::string(c.Name) == "maximized") ShowWindow(windows.back(), SW_SHOWMAXIMIZED);
  }
  Log().clear();
  FDisplay.SetScreen(RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 728});
  NotifyDisplayChange();
  // All rows count, the hidden window included.
  EXPECT_EQ(told, static_cast<int>(std::size(cases)));
  for (size_t i = 0; i < windows.size(); ++i) {
    SCOPED_TRACE(cases[i].Name);
    const std::vector<TRecord> display = Only({WM_DISPLAYCHANGE}, windows[i]);
    ASSERT_EQ(display.size(), 1u);
    // The new screen size is packed into LParam, width in the low word and height in the high
    // word.
    EXPECT_EQ(display[0].LParam, MAKELPARAM(1024, 768));
    const std::vector<TRecord> setting = Only({WM_SETTINGCHANGE}, windows[i]);
    ASSERT_EQ(setting.size(), 1u);
    // The work area changed as well, and that is told separately, once for each window.
    EXPECT_EQ(setting[0].WParam, static_cast<WPARAM>(SPI_SETWORKAREA));
    RECT r{};
    GetWindowRect(windows[i], &r);
    EXPECT_TRUE(EqualRect(&r, &cases[i].Want)) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
  }
  // The maximized window is restored to a place on the screen too.
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  // The maximized row is last in the table, so back() is that window. Its normal rectangle is also
  // 400 by 300 and lay mostly off, so it moves to (624, 428) like the first row.
  GetWindowPlacement(windows.back(), &wp);
  EXPECT_EQ(wp.rcNormalPosition.left, 624);
  EXPECT_EQ(wp.rcNormalPosition.top, 428);
  // Only the work area changing: no display change; nothing changing: nothing told.
  Log().clear();
  // The screen stays 1024 by 768 and only the foot of the work area rises from 728 to 700, which
  // the maximized window must follow.
  FDisplay.SetWorkArea(RECT{0, 0, 1024, 700});
  NotifyDisplayChange();
  EXPECT_TRUE(Only({WM_DISPLAYCHANGE}).empty());
  EXPECT_EQ(Only({WM_SETTINGCHANGE}, windows[0]).size(), 1u);
  RECT r{};
  GetWindowRect(windows.back(), &r);
  EXPECT_EQ(r.bottom, 700);
  Log().clear();
  // A repeated call with the same screen finds no difference and must stay silent.
  NotifyDisplayChange();
  EXPECT_TRUE(Only({WM_DISPLAYCHANGE, WM_SETTINGCHANGE}).empty());
}

// A layered window that is also transparent is seen but not hit: the mouse reaches what lies below.
TEST_F(SystemTest, LayeredTransparentWindowsLetTheMouseThrough) {
  // Covers the tested point (20, 20), so it is the window found when the one above lets the mouse
  // through.
  HWND below = Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  // Both styles are needed together; either one alone still catches the mouse.
  struct TCase {
    DWORD ExStyle;
    bool Through;
  } cases[] = {{WS_EX_LAYERED | WS_EX_TRANSPARENT, true}, {WS_EX_LAYERED, false}, {WS_EX_TRANSPARENT, false}};
  for (auto& k : cases) {
    HWND over = Create(WS_POPUP | WS_VISIBLE, 10, 10, 30, 30, nullptr, WS_EX_TOPMOST | k.ExStyle);
    // In Win32 a layered window is not shown until its attributes are set. An alpha of 180 out of
    // 255 keeps it visible, so being passed over cannot come from being fully clear.
    if (k.ExStyle & WS_EX_LAYERED) SetLayeredWindowAttributes(over, 0, 180, LWA_ALPHA);
    EXPECT_EQ(WindowFromPoint(POINT{20, 20}), k.Through ? below : over) << k.ExStyle;
    // Removed before the next pass, or this topmost window would still cover the point.
    DestroyWindow(over);
  }
}

}  // namespace
