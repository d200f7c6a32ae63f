// The static control: text with its alignment, an icon or a bitmap, rectangles and etched lines.
#include "StdCtl.h"
#include "StdCtlInternal.h"

#include <string>

namespace stdctl_static {

const char* const kProp = "StdCtl.Static";

// State of one static, freed in WM_NCDESTROY. Both handles are borrowed: only the struct is
// deleted, and font and image stay with whoever set them.
struct TStatic {
  HFONT Font = nullptr;
  HANDLE Image = nullptr;
};

TStatic* Get(HWND hwnd) { return static_cast<TStatic*>(GetProp(hwnd, kProp)); }

void Paint(HWND hwnd, TStatic* s, HDC dc) {
  DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  // The type is a number in the low bits, not a set of flags, so it is compared as a whole. Style
  // 0x201 gives type SS_CENTER, and SS_CENTERIMAGE is tested separately in `style`.
  DWORD type = style & SS_TYPEMASK;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  HWND parent = GetParent(hwnd);
  // Font and colours are set before WM_CTLCOLORSTATIC is sent, so what the parent changes in the
  // dc wins over these defaults.
  SelectObject(dc, s->Font ? s->Font : GetStockObject(DEFAULT_GUI_FONT));
  SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  HBRUSH br = parent ? reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                            reinterpret_cast<LPARAM>(hwnd)))
                     : nullptr;
  switch (type) {
    case SS_BLACKRECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYRECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW)); return;
    case SS_BLACKFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    // An etched line takes just the first two pixels of the client area, however large the control
    // is.
    case SS_ETCHEDHORZ: rc.bottom = rc.top + 2; DrawEdge(dc, &rc, EDGE_ETCHED, BF_TOP | BF_BOTTOM); return;
    case SS_ETCHEDVERT: rc.right = rc.left + 2; DrawEdge(dc, &rc, EDGE_ETCHED, BF_LEFT | BF_RIGHT); return;
    case SS_ETCHEDFRAME: DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT); return;
    default: break;
  }
  FillRect(dc, &rc, br ? br : GetSysColorBrush(COLOR_BTNFACE));
  if (type == SS_OWNERDRAW) {
    // The parent draws over the background filled above. The struct lives on the stack, so its
    // pointer is good only during this SendMessage.
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_STATIC;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = rc;
    if (parent) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  if (type == SS_ICON) {
    // The icon is stretched to the client area instead of keeping its own size.
    if (s->Image) DrawIconEx(dc, 0, 0, static_cast<HICON>(s->Image), rc.right, rc.bottom, 0, nullptr, DI_NORMAL);
    return;
  }
  if (type == SS_BITMAP) {
    if (!s->Image) return;
    BITMAP bm{};
    GetObject(static_cast<HGDIOBJ>(s->Image), sizeof bm, &bm);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, static_cast<HGDIOBJ>(s->Image));
    int x = 0, y = 0;
    // A bitmap larger than the control gets a negative offset and shows its middle: 140 wide in a
    // client area of 100 starts at -20.
    if (style & SS_CENTERIMAGE) x = (rc.right - bm.bmWidth) / 2, y = (rc.bottom - bm.bmHeight) / 2;
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    // The image must be selected out before the dc is deleted; a bitmap can be selected into only
    // one dc at a time, and this one is used again at the next paint.
    SelectObject(mem, old);
    DeleteDC(mem);
    return;
  }
  int n = GetWindowTextLength(hwnd);
  // One character more than the text, for the terminator GetWindowText writes; the resize below
  // drops it again.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  GetWindowText(hwnd, text.data(), n + 1);
  text.resize(static_cast<size_t>(n));
  UINT dt = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
  if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)
    dt |= DT_SINGLELINE;
  else
    dt |= DT_WORDBREAK;
  // DT_VCENTER works only together with DT_SINGLELINE, so centred text stays on one line even in
  // the types that otherwise wrap.
  if (style & SS_CENTERIMAGE) dt |= DT_SINGLELINE | DT_VCENTER;
  if (style & SS_NOPREFIX) dt |= DT_NOPREFIX;
  if (style & SS_ENDELLIPSIS) dt |= DT_END_ELLIPSIS;
  // Lets the background filled above show between the letters, whatever background colour the dc
  // has.
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, text.c_str(), n, &rc, dt | DT_EXPANDTABS);
}

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TStatic* s = Get(hwnd);
  if (msg == WM_NCCREATE) {
    SetProp(hwnd, kProp, new TStatic);
    return DefWindowProc(hwnd, msg, wp, lp);
  }
  if (!s) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_NCDESTROY:
      RemoveProp(hwnd, kProp);
      delete s;
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_SETTEXT: {
      // The default procedure stores the text first, since Paint reads it back with GetWindowText.
      LRESULT r = DefWindowProc(hwnd, msg, wp, lp);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_SETFONT:
      s->Font = reinterpret_cast<HFONT>(wp);
      // The low word of lParam says whether to redraw at once.
      if (LOWORD(static_cast<uintptr_t>(lp))) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->Font);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, s, wp ? reinterpret_cast<HDC>(wp) : dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // Draws into the caller's dc without BeginPaint, so a pending update of the window stays
    // pending.
    case WM_PRINTCLIENT: Paint(hwnd, s, reinterpret_cast<HDC>(wp)); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    // HTTRANSPARENT hands the mouse on to the window beneath, so a click on a plain label goes to
    // what lies under it.
    case WM_NCHITTEST:
      // only a notifying static takes the mouse
      if (!(GetWindowLongPtr(hwnd, GWL_STYLE) & SS_NOTIFY)) return HTTRANSPARENT;
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_LBUTTONDOWN:
      if (GetWindowLongPtr(hwnd, GWL_STYLE) & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (GetWindowLongPtr(hwnd, GWL_STYLE) & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
      return 0;
    case STM_SETICON:
    case STM_SETIMAGE: {
      HANDLE old = s->Image;
      // STM_SETICON carries the handle in wParam, STM_SETIMAGE in lParam. The previous handle is
      // returned so that the caller can free it.
      s->Image = reinterpret_cast<HANDLE>(msg == STM_SETICON ? wp : lp);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(s->Image);
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace stdctl_static

void RegisterStaticClass() {
  // Centred and wrapped text depends on the size, so a resize repaints the whole control.
  RegisterStandardClass(WC_STATIC, &stdctl_static::StaticProc, CS_HREDRAW | CS_VREDRAW);
}
