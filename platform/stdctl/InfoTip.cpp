// The tip a list or tree view shows for the item the mouse rests on: a small top-most popup in the
// tooltip colours, asked for its text through the view's info tip notification.
#include "StdCtlInternal.h"

#include <algorithm>

namespace {

const char* const kTipClass = "tooltips_class32";
const char* const kTextProp = "InfoTip.Text";
constexpr int kMaxTipWidth = 400;
// Lines wrap at spaces, and a word longer than a line (a long file name) where the line ends.
constexpr UINT kTipFormat = DT_LEFT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;
constexpr int kPad = 3;

std::string* TextOf(HWND tip) { return static_cast<std::string*>(GetProp(tip, kTextProp)); }

LRESULT TipProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r{};
      GetClientRect(hwnd, &r);
      HBRUSH bk = GetSysColorBrush(COLOR_INFOBK);
      FillRect(dc, &r, bk);
      HBRUSH frame = GetSysColorBrush(COLOR_INFOTEXT);
      FrameRect(dc, &r, frame);
      if (std::string* text = TextOf(hwnd)) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        RECT t{r.left + kPad, r.top + kPad - 1, r.right - kPad, r.bottom - kPad};
        DrawText(dc, text->c_str(), static_cast<int>(text->size()), &t, kTipFormat);
        SelectObject(dc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCDESTROY:
      delete TextOf(hwnd);
      RemoveProp(hwnd, kTextProp);
      return DefWindowProc(hwnd, msg, wp, lp);
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

void EnsureTipClass() {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  if (!GetClassInfoEx(nullptr, kTipClass, &wc)) RegisterStandardClass(kTipClass, TipProc, CS_SAVEBITS);
}

}  // namespace

void InfoTipHover(TInfoTipState& AState, HWND AOwner, intptr_t AItem, POINT AClientPoint) {
  if (AItem == AState.Item) return;
  InfoTipHide(AState);
  KillTimer(AOwner, kInfoTipTimer);
  AState.Item = AItem;
  AState.Point = AClientPoint;
  if (AItem < 0) return;
  // the leave notice hides the tip when the mouse goes elsewhere
  TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, AOwner, 0};
  TrackMouseEvent(&tme);
  UINT hover = 400;
  SystemParametersInfo(SPI_GETMOUSEHOVERTIME, 0, &hover, 0);
  SetTimer(AOwner, kInfoTipTimer, hover, nullptr);
}

void InfoTipShow(TInfoTipState& AState, HWND AOwner, const std::string& AText) {
  KillTimer(AOwner, kInfoTipTimer);
  if (AText.empty()) return;
  EnsureTipClass();
  if (!AState.Tip)
    AState.Tip = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kTipClass, "", WS_POPUP, 0, 0, 0, 0, AOwner,
                                nullptr, nullptr, nullptr);
  if (!AState.Tip) return;
  SetWindowDesktopType(AState.Tip, WDT_TOOLTIP);
  delete TextOf(AState.Tip);
  SetProp(AState.Tip, kTextProp, new std::string(AText));
  HDC dc = GetDC(AState.Tip);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT t{0, 0, kMaxTipWidth, 0};
  DrawText(dc, AText.c_str(), static_cast<int>(AText.size()), &t, kTipFormat | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(AState.Tip, dc);
  // below the cursor, kept on the screen
  POINT at = AState.Point;
  ClientToScreen(AOwner, &at);
  const int w = t.right - t.left + 2 * kPad, h = t.bottom - t.top + 2 * kPad;
  int x = at.x, y = at.y + GetSystemMetrics(SM_CYCURSOR) / 2 + 4;
  // on the screen of the point it is shown for
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (!GetMonitorInfo(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &mi))
    mi.rcMonitor = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const RECT& s = mi.rcMonitor;
  x = std::max<int>(s.left, std::min<int>(x, s.right - w));
  if (y + h > s.bottom) y = at.y - h - 2;
  SetWindowPos(AState.Tip, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(AState.Tip, nullptr, TRUE);
}

void InfoTipHide(TInfoTipState& AState) {
  if (AState.Tip && IsWindowVisible(AState.Tip)) ShowWindow(AState.Tip, SW_HIDE);
}

void InfoTipReset(TInfoTipState& AState, HWND AOwner) {
  KillTimer(AOwner, kInfoTipTimer);
  InfoTipHide(AState);
  AState.Item = -1;
}

void InfoTipDestroy(TInfoTipState& AState) {
  if (AState.Tip && IsWindow(AState.Tip)) DestroyWindow(AState.Tip);
  AState.Tip = nullptr;
  AState.Item = -1;
}
