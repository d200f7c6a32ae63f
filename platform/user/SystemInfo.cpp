// System values (metrics, parameters, monitors), carets, cursors, the clipboard and the display
// binding.
#include "UserInternal.h"
#include "ImageCodecs.h"
#include "Resources.h"

#include <algorithm>
#include <atomic>
#include <cstring>

// Answers questions about the screen, the user's settings, cursors and the clipboard from fixed
// tables and from the display bound with SetDisplay, with built-in fallbacks while none is bound.
// Screen metrics, the work area and monitor lookups start from Monitors(), which asks the display
// afresh on each call, so a new layout shows up without any refresh here. There is one global
// caret, painted by inverting pixels, so it has to be erased before its position or size changes.
// LoadCursor builds a cursor on first request and shares the handle by name under CursorLock.
// Clipboard data goes to the display or to local copies.
struct HMONITOR__ {
  int Index;
};

namespace user_system {

// Scroll-bar sizes set through SPI_SETNONCLIENTMETRICS.
std::atomic<int> ScrollWidth{17}, ScrollHeight{17};

// One table: classic metrics at 96 DPI.
int Metric(int index) {
  switch (index) {
    // Scroll-bar sizes are the only entries here that change at run time, through
    // SystemParametersInfo.
    case SM_CXVSCROLL: case SM_CXHSCROLL: case SM_CXHTHUMB: return ScrollWidth;
    case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CYVTHUMB: return ScrollHeight;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXICON: case SM_CYICON: return 32;
    case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_MOUSEPRESENT: return 1;
    case SM_SWAPBUTTON: return 0;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 15;
    case SM_CXSMSIZE: return 12;
    case SM_CYSMSIZE: return 14;
    // The menu bar's buttons: the size the non-client metrics give for menu buttons.
    case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 18;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_REMOTESESSION: return 0;
  }
  // An index the table does not know gives 0, with no sign of an error.
  return 0;
}

// One handle per monitor place; a desktop with more monitors than handles shows the first ones.
constexpr size_t kMonitorHandles = 16;

// The result holds from 1 to 16 entries, so callers may use front() unchecked and may index
// MonitorHandles() with any position in it. The first entry counts as the primary monitor. Without
// a display, or when it reports no monitor, a single 1280 x 1024 screen stands in, with 40 pixels
// kept off the bottom of its work area.
std::vector<TDisplayMonitor> Monitors() {
  TUserState& u = UserState();
  std::vector<TDisplayMonitor> m;
  if (u.Display) m = u.Display->Monitors();
  if (m.empty()) m.push_back(TDisplayMonitor{{0, 0, 1280, 1024}, {0, 0, 1280, 984}});
  if (m.size() > kMonitorHandles) m.resize(kMonitorHandles);
  return m;
}

// An HMONITOR is the address of an element of this vector. The vector is filled once, never
// resized and never freed, because growing it would move the elements and break the handles
// already given out.
std::vector<HMONITOR__>& MonitorHandles() {
  static auto* v = new std::vector<HMONITOR__>([] {
    std::vector<HMONITOR__> h;
    for (size_t i = 0; i < kMonitorHandles; ++i) h.push_back(HMONITOR__{static_cast<int>(i)});
    return h;
  }());
  return *v;
}

// Overwrites the whole structure, so the buffer must hold a full NONCLIENTMETRICS. Zeroing it
// first leaves the font fields not set below at 0. The scroll sizes come through Metric and so
// reflect an earlier SPI_SETNONCLIENTMETRICS.
void FillNonClientMetrics(NONCLIENTMETRICS* m) {
  std::memset(m, 0, sizeof(*m));
  m->cbSize = sizeof(NONCLIENTMETRICS);
  m->iBorderWidth = 1;
  m->iScrollWidth = Metric(SM_CXVSCROLL);
  m->iScrollHeight = Metric(SM_CYHSCROLL);
  m->iCaptionWidth = Metric(SM_CXSIZE);
  m->iCaptionHeight = Metric(SM_CYSIZE);
  m->iSmCaptionWidth = Metric(SM_CXSMSIZE);
  m->iSmCaptionHeight = Metric(SM_CYSMSIZE);
  m->iMenuWidth = 18;
  m->iMenuHeight = 18;
  auto font = [](LOGFONT& lf, LONG weight) {
    // A negative height asks for the character height rather than the cell height. 8 points at 96
    // DPI are 8 * 96 / 72 = 10.67, rounded to 11 pixels.
    lf.lfHeight = -11;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(lf.lfFaceName, "Tahoma");
  };
  font(m->lfCaptionFont, FW_BOLD);
  font(m->lfSmCaptionFont, FW_NORMAL);
  font(m->lfMenuFont, FW_NORMAL);
  font(m->lfStatusFont, FW_NORMAL);
  font(m->lfMessageFont, FW_NORMAL);
}

// State of the single caret. HideCount starts at 1, so a new caret stays invisible until one
// ShowCaret brings it to 0. Drawn says whether its pixels are inverted on screen right now, which
// differs from being shown: during the off half of a blink HideCount is 0 and Drawn is false.
// NextBlink is a tick time.
struct TCaret {
  HWND Hwnd = nullptr;
  int Width = 0, Height = 0;
  POINT Pos{};
  int HideCount = 1;
  bool Drawn = false;
  DWORD NextBlink = 0;
} Caret;
UINT CaretBlinkTime = 530;

// Inverting the same rectangle twice restores the pixels, so one routine both draws and erases.
// This works only if position and size are unchanged between the two calls. Drawn flips only after
// painting; if the window is gone or gives no device context, it keeps its value.
void ToggleCaret() {
  if (!Wnd(Caret.Hwnd)) return;
  HDC dc = GetDC(Caret.Hwnd);
  if (!dc) return;
  PatBlt(dc, Caret.Pos.x, Caret.Pos.y, std::max(1, Caret.Width), Caret.Height, DSTINVERT);
  ReleaseDC(Caret.Hwnd, dc);
  Caret.Drawn = !Caret.Drawn;
}

// Cursors have no pictures in the layer; a handle stands for a standard id or a resource name.
std::mutex CursorLock;
// Pairs of key and handle, to be used only with CursorLock held. Entries are not removed, so a
// handle found here stays the one for its key.
std::vector<std::pair<std::string, HCURSOR>>& NamedCursors() {
  static auto* v = new std::vector<std::pair<std::string, HCURSOR>>;
  return *v;
}

}  // namespace user_system

using namespace user_system;

// Passing null unbinds the display; the desktop then takes the 1280 x 1024 fallback bounds.
void SetDisplay(TDisplay* display) {
  TUserState& u = UserState();
  u.Display = display;
  u.InputQueue = CurrentQueue();
  // Monitors() reads u.Display, so the new display must be stored before this call.
  std::vector<TDisplayMonitor> m = Monitors();
  u.Desktop.Window = u.Desktop.Client = m.front().Bounds;
  u.KnownMonitors = m;
}

TDisplay* GetDisplay() { return UserState().Display; }

// Handles the indexes that depend on the monitors and leaves the others to Metric.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return Monitors().front().Bounds.right - Monitors().front().Bounds.left;
    case SM_CYSCREEN: return Monitors().front().Bounds.bottom - Monitors().front().Bounds.top;
    case SM_CXFULLSCREEN: {
      RECT w = Monitors().front().WorkArea;
      return w.right - w.left;
    }
    case SM_CYFULLSCREEN: {
      RECT w = Monitors().front().WorkArea;
      // The height left for a client area below a caption: with the fallback monitor 984 - 19 =
      // 965.
      return w.bottom - w.top - Metric(SM_CYCAPTION);
    }
    case SM_CXMAXIMIZED: {
      RECT w = Monitors().front().WorkArea;
      return w.right - w.left;
    }
    case SM_CYMAXIMIZED: {
      RECT w = Monitors().front().WorkArea;
      return w.bottom - w.top;
    }
    case SM_CXMAXTRACK:
    case SM_CYMAXTRACK:
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CYVIRTUALSCREEN: {
      // The box around all monitors. Two 1280-pixel monitors side by side at 0 and 1280 give a
      // virtual width of 2560 and a maximum track width of 2572. With a monitor to the left of the
      // primary one, the left edge is negative.
      RECT all = Monitors().front().Bounds;
      for (auto& m : Monitors()) UnionRect(&all, &all, &m.Bounds);
      switch (index) {
        case SM_CXMAXTRACK: return all.right - all.left + 12;
        case SM_CYMAXTRACK: return all.bottom - all.top + 12;
        case SM_XVIRTUALSCREEN: return all.left;
        case SM_YVIRTUALSCREEN: return all.top;
        case SM_CXVIRTUALSCREEN: return all.right - all.left;
        default: return all.bottom - all.top;
      }
    }
    case SM_CMONITORS: return static_cast<int>(Monitors().size());
  }
  return Metric(index);
}

// Tooltip effects the program may switch on; off by default, like every other animation.
static BOOL gTooltipAnimation = FALSE, gTooltipFade = FALSE;

// Returns FALSE for an action not listed here and for a null pv where a result has to be written
// through it. The second parameter is not used.
BOOL SystemParametersInfo(UINT action, UINT, void* pv, UINT winIni) {
  switch (action) {
    case SPI_SETNONCLIENTMETRICS: {
      auto* m = static_cast<const NONCLIENTMETRICS*>(pv);
      // Everything is checked before anything is stored, so a refused call changes nothing. Of the
      // whole structure only the two scroll sizes are taken over.
      if (!m || m->cbSize != sizeof(NONCLIENTMETRICS) || m->iScrollWidth < 1 || m->iScrollHeight < 1) return FALSE;
      ScrollWidth = m->iScrollWidth;
      ScrollHeight = m->iScrollHeight;
      // Sent after both sizes are stored, so a window that asks for the metrics while handling the
      // message gets the new ones.
      if (winIni & SPIF_SENDCHANGE)
        NotifyTopLevelWindows(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, reinterpret_cast<LPARAM>("WindowMetrics"));
      return TRUE;
    }
    // Null is a valid value here and means off, which is why these two actions have no null check.
    case SPI_SETTOOLTIPANIMATION:
    case SPI_SETTOOLTIPFADE:
      // the value travels in pvParam itself
      (action == SPI_SETTOOLTIPANIMATION ? gTooltipAnimation : gTooltipFade) = pv != nullptr;
      return TRUE;
    case SPI_GETTOOLTIPANIMATION:
    case SPI_GETTOOLTIPFADE:
      if (!pv) return FALSE;
      *static_cast<BOOL*>(pv) = action == SPI_GETTOOLTIPANIMATION ? gTooltipAnimation : gTooltipFade;
      return TRUE;
    case SPI_GETWORKAREA:
      if (!pv) return FALSE;
      *static_cast<RECT*>(pv) = Monitors().front().WorkArea;
      return TRUE;
    case SPI_GETNONCLIENTMETRICS:
      if (!pv) return FALSE;
      FillNonClientMetrics(static_cast<NONCLIENTMETRICS*>(pv));
      return TRUE;
    case SPI_GETICONTITLELOGFONT: {
      if (!pv) return FALSE;
      NONCLIENTMETRICS m;
      FillNonClientMetrics(&m);
      *static_cast<LOGFONT*>(pv) = m.lfMessageFont;  // the same face and size as message texts
      return TRUE;
    }
    case SPI_GETWHEELSCROLLLINES:
      if (!pv) return FALSE;
      *static_cast<UINT*>(pv) = 3;
      return TRUE;
    case SPI_GETMOUSEHOVERTIME:
      if (!pv) return FALSE;
      *static_cast<UINT*>(pv) = 400;
      return TRUE;
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
      if (!pv) return FALSE;
      *static_cast<UINT*>(pv) = 4;
      return TRUE;
    case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETGRADIENTCAPTIONS:
    case SPI_GETHOTTRACKING:
    case SPI_GETKEYBOARDCUES:
    case SPI_GETUIEFFECTS:
      if (!pv) return FALSE;
      *static_cast<BOOL*>(pv) = action == SPI_GETKEYBOARDCUES ? FALSE : TRUE;
      return TRUE;
    case SPI_GETMENUANIMATION:
    case SPI_GETCOMBOBOXANIMATION:
    case SPI_GETLISTBOXSMOOTHSCROLLING:
    case SPI_GETMENUFADE:
    case SPI_GETSELECTIONFADE:
    case SPI_GETFLATMENU:
    case SPI_GETDROPSHADOW:
      // animations are off: windows appear in their end state
      if (!pv) return FALSE;
      *static_cast<BOOL*>(pv) = FALSE;
      return TRUE;
  }
  return FALSE;
}

// A point inside a monitor returns that monitor whatever the flags; they matter only for a miss.
// Otherwise the squared distance to each monitor's bounds is compared, and on a tie the earlier
// monitor wins.
HMONITOR MonitorFromPoint(POINT pt, DWORD flags) {
  auto m = Monitors();
  int best = -1;
  long bestDist = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    const RECT& b = m[i].Bounds;
    if (PtIn(b, pt)) return &MonitorHandles()[i];
    // The right edge is exclusive, hence the + 1: for bounds 0 to 1280, x = 1280 is already 1
    // pixel outside. For a 1280 x 1024 monitor the point (1300, 1030) gives dx = 21 and dy = 7, so
    // d = 441 + 49 = 490.
    long dx = pt.x < b.left ? b.left - pt.x : pt.x >= b.right ? pt.x - b.right + 1 : 0;
    long dy = pt.y < b.top ? b.top - pt.y : pt.y >= b.bottom ? pt.y - b.bottom + 1 : 0;
    long d = dx * dx + dy * dy;
    if (best < 0 || d < bestDist) best = static_cast<int>(i), bestDist = d;
  }
  if (flags == MONITOR_DEFAULTTONULL) return nullptr;
  if (flags == MONITOR_DEFAULTTOPRIMARY || best < 0) return &MonitorHandles()[0];
  return &MonitorHandles()[static_cast<size_t>(best)];
}

// The monitor with the largest overlap wins, the earlier one on a tie. With two 1280-pixel
// monitors side by side, a 100-pixel-high rectangle from x = 1200 to 1500 covers 80 * 100 = 8000
// on the first and 220 * 100 = 22000 on the second, so the second is returned.
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  if (!rect) return nullptr;
  auto m = Monitors();
  int best = -1;
  long bestArea = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    RECT r = RectIntersect(m[i].Bounds, *rect);
    long a = static_cast<long>(r.right - r.left) * (r.bottom - r.top);
    if (a > bestArea) best = static_cast<int>(i), bestArea = a;
  }
  if (best >= 0) return &MonitorHandles()[static_cast<size_t>(best)];
  // Nothing overlaps, so the centre of the rectangle decides, and only here do the flags take
  // effect.
  POINT c{(rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2};
  return MonitorFromPoint(c, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  TWnd* w = Wnd(hwnd);
  if (!w) return flags == MONITOR_DEFAULTTONULL ? nullptr : &MonitorHandles()[0];
  // A minimized window is placed by its Normal rectangle instead of its current one.
  RECT r = (w->Style & WS_MINIMIZE) ? w->Normal : ScreenWindowRect(w);
  return MonitorFromRect(&r, flags);
}

BOOL EnumDisplayMonitors(HDC hdc, const RECT* clip, MONITORENUMPROC proc, LPARAM data) {
  if (hdc || !proc) return FALSE;  // only the desktop's monitors, not a device context's
  // The list is a copy, so a callback that causes a monitor change does not disturb the loop.
  const std::vector<TDisplayMonitor> m = Monitors();
  for (size_t i = 0; i < m.size(); ++i) {
    RECT r = m[i].Bounds;
    // Monitors outside the clip are skipped; for the others the callback gets only the part inside
    // it.
    if (clip && !IntersectRect(&r, &r, clip)) continue;
    if (!proc(&MonitorHandles()[i], nullptr, &r, data)) return FALSE;
  }
  return TRUE;
}

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
  auto m = Monitors();
  // The index is compared with the current count, so a handle kept from a time with more monitors
  // fails here instead of reading past the list.
  if (!monitor || !info || monitor->Index < 0 || static_cast<size_t>(monitor->Index) >= m.size()) return FALSE;
  info->rcMonitor = m[static_cast<size_t>(monitor->Index)].Bounds;
  info->rcWork = m[static_cast<size_t>(monitor->Index)].WorkArea;
  info->dwFlags = monitor->Index == 0 ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

BOOL MessageBeep(UINT) {
  TUserState& u = UserState();
  if (u.Display) u.Display->Beep();
  return TRUE;
}

// ---- carets -------------------------------------------------------------------------------------

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!Wnd(hwnd)) return FALSE;
  // The old caret is erased while its window, position and size are still known; the reset below
  // would lose them. An invalid window has already returned above and leaves the old caret alone.
  DestroyCaret();
  Caret = TCaret{};
  Caret.Hwnd = hwnd;
  Caret.Width = width ? width : GetSystemMetrics(SM_CXBORDER);
  Caret.Height = height ? height : GetSystemMetrics(SM_CYBORDER);
  return TRUE;
}

// Erasing must come before the reset, since ToggleCaret needs the old window and rectangle.
BOOL DestroyCaret() {
  if (!Caret.Hwnd) return FALSE;
  if (Caret.Drawn) ToggleCaret();
  Caret = TCaret{};
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  if (!Caret.Hwnd || (hwnd && hwnd != Caret.Hwnd)) return FALSE;
  // Hides add up: after two HideCaret calls on a visible caret, the first ShowCaret only lowers
  // the count from 2 to 1 and the second one draws. The count does not go below 0, so surplus
  // ShowCaret calls have no effect.
  if (Caret.HideCount > 0 && --Caret.HideCount == 0) {
    if (!Caret.Drawn) ToggleCaret();
    Caret.NextBlink = TickNow() + CaretBlinkTime;
  }
  return TRUE;
}

UINT GetCaretBlinkTime() { return CaretBlinkTime; }
BOOL SetCaretBlinkTime(UINT ms) {
  // Zero restores the default of 530. A blink already scheduled keeps its time; the new interval
  // counts from the next one.
  CaretBlinkTime = ms ? ms : 530;
  return TRUE;
}

// The caret blinks while it is shown; run by the window thread's queue.
DWORD CaretBlink(DWORD now, bool run) {
  // Returns the milliseconds until the next blink, or INFINITE when there is no caret to blink.
  // With run false it only reports the wait and paints nothing.
  if (!Wnd(Caret.Hwnd) || Caret.HideCount > 0) return INFINITE;
  // The signed difference stays right when the tick counter wraps: NextBlink 0x10 and now
  // 0xFFFFFFF0 give 32.
  int32_t left = static_cast<int32_t>(Caret.NextBlink - now);
  if (left > 0 || !run) return left > 0 ? static_cast<DWORD>(left) : 0;
  ToggleCaret();
  // Counted from now rather than from the missed time, so a late call makes one toggle and not a
  // burst of them.
  Caret.NextBlink = now + CaretBlinkTime;
  return CaretBlinkTime;
}

BOOL HideCaret(HWND hwnd) {
  if (!Caret.Hwnd || (hwnd && hwnd != Caret.Hwnd)) return FALSE;
  // Only the first hide erases, and only if the caret is in the drawn half of its blink; toggling
  // otherwise would paint it.
  if (Caret.HideCount++ == 0 && Caret.Drawn) ToggleCaret();
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  if (!Caret.Hwnd) return FALSE;
  bool drawn = Caret.Drawn;
  // Erase at the old place, move, then draw at the new one. A caret that is not drawn at the
  // moment just moves.
  if (drawn) ToggleCaret();
  Caret.Pos = {x, y};
  if (drawn) ToggleCaret();
  return TRUE;
}

BOOL GetCaretPos(POINT* pt) {
  if (!pt) return FALSE;
  *pt = Caret.Pos;
  return TRUE;
}

// ---- cursors ------------------------------------------------------------------------------------

namespace user_system {

// The standard cursors, drawn here: X black, o white, blank transparent.
struct TCursorArt {
  uintptr_t Id;
  int HotX, HotY;
  // Rows end at a null pointer and may differ in length; columns past the end of a row stay
  // transparent.
  const char* Rows[20];
};

const char* const ArrowRows[20] = {"X",           "XX",          "XoX",         "XooX",       "XoooX",
                                   "XooooX",      "XoooooX",     "XooooooX",    "XoooooooX",  "XooooooooX",
                                   "XoooooooooX", "XooooooXXXXX", "XoooXooX",   "XooX XooX",  "XoX  XooX",
                                   "XX    XooX",  "X     XooX",  "       XooX", "       XX",  nullptr};

// StandardCursor also uses entry 2 by its position, so the order of these entries matters.
const TCursorArt CursorArt[] = {
    {32513, 4, 8, {"XXX XXX", "   X", "   X", "   X", "   X", "   X", "   X", "   X", "   X", "   X", "   X", "   X",
                   "   X", "   X", "   X", "XXX XXX", nullptr}},
    {32515, 7, 7, {"       X", "       X", "       X", "       X", "       X", "       X", "       X", "XXXXXXXXXXXXXXX",
                   "       X", "       X", "       X", "       X", "       X", "       X", "       X", nullptr}},
    {32644, 8, 4, {"   X       X", "  XX       XX", " XoXXXXXXXXXoX", "XoooooooooooooX", " XoXXXXXXXXXoX",
                   "  XX       XX", "   X       X", nullptr}},
    {32645, 4, 8, {"    X", "   XoX", "  XoooX", " XoooooX", "XXXXoXXXX", "   XoX", "   XoX", "   XoX", "   XoX",
                   "   XoX", "XXXXoXXXX", " XoooooX", "  XoooX", "   XoX", "    X", nullptr}},
};

HCURSOR MakeCursor(const char* const* rows, int hotX, int hotY) {
  const int size = 32;
  // One bit per pixel, 4 bytes per row, 128 bytes in all. A set bit with colour 0 is transparent,
  // so the image starts out empty and only drawn pixels clear their bit.
  std::vector<BYTE> mask(size / 8 * size, 0xFF);
  std::vector<uint32_t> color(size * size, 0);
  for (int y = 0; y < size && rows[y]; ++y)
    for (int x = 0; rows[y][x] && x < size; ++x) {
      char c = rows[y][x];
      if (c == ' ') continue;
      // The leftmost pixel is the highest bit. For x = 10, y = 2 the byte is 2 * 32 / 8 + 10 / 8 =
      // 9 and the cleared bit is 0x80 >> 2 = 0x20.
      mask[static_cast<size_t>(y * size / 8 + x / 8)] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
      color[static_cast<size_t>(y * size + x)] = c == 'o' ? 0xFFFFFFFFu : 0xFF000000u;
    }
  HBITMAP m = CreateBitmap(size, size, 1, 1, mask.data());
  HBITMAP c = CreateBitmap(size, size, 1, 32, color.data());
  ICONINFO ii{FALSE, static_cast<DWORD>(hotX), static_cast<DWORD>(hotY), m, c};
  HCURSOR h = CreateIconIndirect(&ii);
  // CreateIconIndirect copies both bitmaps, so they are still ours to delete.
  DeleteObject(m);
  DeleteObject(c);
  return h;
}

// Makes a new handle on each call; the sharing is done by LoadCursor. That caller holds
// CursorLock, so nothing on this path may take it again. An unknown id gets the arrow.
HCURSOR StandardCursor(uintptr_t id) {
  for (auto& a : CursorArt)
    if (a.Id == id) return MakeCursor(a.Rows, a.HotX, a.HotY);
  switch (id) {
    case 32642: case 32643: case 32646: return MakeCursor(CursorArt[2].Rows, 8, 4);  // sizing: a double arrow
    default: return MakeCursor(ArrowRows, 0, 0);
  }
}

// Built once and shared by later callers. It takes CursorLock, which is not recursive, so it must
// not be called with that lock held. If creation fails, the next call tries again.
HICON DefaultSmallIcon() {
  std::lock_guard<std::mutex> g(CursorLock);
  static HICON icon = nullptr;
  if (icon) return icon;
  // a window: a dark frame, a blue title band and a white body
  const int size = 16;
  std::vector<uint32_t> color(size * size, 0);
  std::vector<BYTE> mask(size / 8 * size, 0xFF);
  for (int y = 1; y < 15; ++y)
    for (int x = 0; x < size; ++x) {
      // Rows 0 and 15 stay transparent. Inside the frame, rows 2 to 4 form the blue band and rows
      // 5 to 13 the white body.
      const bool frame = x == 0 || x == 15 || y == 1 || y == 14;
      color[static_cast<size_t>(y * size + x)] = frame ? 0xFF404040u : y <= 4 ? 0xFF2050C0u : 0xFFFFFFFFu;
      mask[static_cast<size_t>(y * size / 8 + x / 8)] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
    }
  HBITMAP m = CreateBitmap(size, size, 1, 1, mask.data());
  HBITMAP c = CreateBitmap(size, size, 1, 32, color.data());
  ICONINFO ii{TRUE, 0, 0, m, c};
  icon = CreateIconIndirect(&ii);
  DeleteObject(m);
  DeleteObject(c);
  return icon;
}

}  // namespace user_system

HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
  if (!name) return nullptr;
  std::string key;
  HRSRC res = nullptr;
  // A small integer may be passed in place of the pointer, so this test must come before name is
  // read as a string.
  if (IS_INTRESOURCE(name)) {
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    key = "#" + std::to_string(id);
    // Ids from 32512 to 32651 are drawn by StandardCursor; others must exist as a resource.
    if (id < 32512 || id > 32651) {
      res = FindResource(static_cast<int>(id), "CURSOR");
      if (!res) return nullptr;
    }
  } else {
    key = name;
    // Upper case makes "Hand" and "HAND" share one entry. The cast to unsigned char is needed
    // because toupper is undefined for negative values.
    for (auto& c : key) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    res = FindResource(name, "CURSOR");
    if (!res) return nullptr;
  }
  // Held over both the search and the creation, so two threads asking for the same name cannot
  // each make a handle.
  std::lock_guard<std::mutex> g(CursorLock);
  for (auto& [k, h] : NamedCursors())
    if (k == key) return h;
  HCURSOR h = res ? CreateIconFromFile(LoadResource(res), static_cast<size_t>(SizeofResource(res)), 32, 32)
                  : StandardCursor(reinterpret_cast<uintptr_t>(name));
  // A failed creation is not remembered, so a later call tries again.
  if (h) NamedCursors().emplace_back(key, h);
  return h;
}

// Gives the key LoadCursor stored, such as "#32512" or an upper-case resource name, and an empty
// string for a cursor that did not come from there.
std::string CursorName(HCURSOR cursor) {
  std::lock_guard<std::mutex> g(CursorLock);
  for (auto& [k, h] : NamedCursors())
    if (h == cursor) return k;
  return std::string();
}

HCURSOR SetCursor(HCURSOR cursor) {
  TUserState& u = UserState();
  HCURSOR old = u.Cursor;
  u.Cursor = cursor;
  // The display hears only of real changes, so setting the same cursor repeatedly costs no call.
  if (old != cursor && u.Display) u.Display->CursorChanged(cursor);
  return old;
}

HCURSOR GetCursor() { return UserState().Cursor; }

int ShowCursor(BOOL show) {
  TUserState& u = UserState();
  // A counter, not a switch: two hides need two shows to get back to the same value.
  u.CursorShow += show ? 1 : -1;
  return u.CursorShow;
}

// Frees nothing: LoadCursor gives the same handle to every caller of a name, and freeing it would
// leave a dead handle in NamedCursors.
BOOL DestroyCursor(HCURSOR) { return TRUE; }

// ---- clipboard ----------------------------------------------------------------------------------

namespace user_system {
bool ClipboardOpen = false;
// Used only while no display is bound. Storing text clears the picture and the other way round, so
// at most one of the two has content.
std::string LocalClipboard;
std::vector<uint8_t> LocalClipboardDib;
}  // namespace user_system

BOOL OpenClipboard(HWND) {
  // A second open fails until CloseClipboard, even from the same window, since the owner is not
  // recorded.
  if (ClipboardOpen) return FALSE;
  ClipboardOpen = true;
  return TRUE;
}
BOOL CloseClipboard() {
  bool was = ClipboardOpen;
  ClipboardOpen = false;
  return was;
}
BOOL EmptyClipboard() {
  if (!ClipboardOpen) return FALSE;
  // Storing empty text is how the clipboard is emptied; in the local copies this drops the picture
  // as well.
  return SetClipboardText(std::string());
}
// A format counts as available when its data is not empty, so text set to an empty string reads as
// absent.
BOOL IsClipboardFormatAvailable(UINT format) {
  if (format == CF_TEXT || format == CF_UNICODETEXT) return !GetClipboardText().empty();
  if (format == CF_DIB || format == CF_BITMAP) return !GetClipboardDib().empty();
  return FALSE;
}
BOOL SetClipboardText(const std::string& text) {
  TUserState& u = UserState();
  if (u.Display) return u.Display->SetClipboardText(text);
  LocalClipboard = text;
  LocalClipboardDib.clear();
  return TRUE;
}
BOOL SetClipboardDib(const std::vector<uint8_t>& dib) {
  TUserState& u = UserState();
  if (u.Display) return u.Display->SetClipboardDib(dib);
  LocalClipboardDib = dib;
  LocalClipboard.clear();
  return TRUE;
}
std::vector<uint8_t> GetClipboardDib() {
  TUserState& u = UserState();
  return u.Display ? u.Display->ClipboardDib() : LocalClipboardDib;
}
std::string GetClipboardText() {
  TUserState& u = UserState();
  return u.Display ? u.Display->ClipboardText() : LocalClipboard;
}

// Reports success without playing anything.
BOOL PlaySoundA(const char*, HINSTANCE, DWORD) { return TRUE; }
