// The button control: push buttons (with the default frame and owner drawing), check boxes with
// two or three states, radio buttons that uncheck their group, and the group box.
#include "StdCtl.h"
#include "StdCtlInternal.h"

#include <algorithm>
#include <string>

namespace stdctl_button {

// Runs a button from one window procedure, ButtonProc, with a TButtonState hung on the window
// under this property name from WM_NCCREATE to WM_NCDESTROY. Mouse and keyboard handlers record
// the press and change the look through PushByMessage, which sends BM_SETSTATE and so ends in
// SetPushed. A completed press goes to Click, which updates the check mark by BM_SETCHECK and then
// tells the parent. Paint only reads the state, so a change shows once the window is invalidated.
// The kind of button is not stored but read from the window style, so BM_SETSTYLE can change it
// during the window's life.
const char* const kProp = "StdCtl.Button";

struct TButtonState {
  // Holds 0, 1 or 2 (unchecked, checked, indeterminate); the cycling in Click relies on these
  // values being consecutive.
  WPARAM Check = BST_UNCHECKED;
  bool Pushed = false;
  bool Focused = false;
  bool MouseDown = false;  // pressed by the mouse, under capture
  // Set by the first key-down of the space bar, so that a key-up whose press went to another
  // window does not click.
  bool SpaceDown = false;
  WORD UIState = 0;  // UISF_HIDEFOCUS, UISF_HIDEACCEL
  // Borrowed from whoever sent WM_SETFONT and not deleted here; null makes Paint fall back to the
  // default GUI font.
  HFONT Font = nullptr;
};

// Null before WM_NCCREATE, after WM_NCDESTROY and for windows of other classes, which is how
// UncheckSiblings recognises a button of this kind.
TButtonState* Get(HWND hwnd) { return static_cast<TButtonState*>(GetProp(hwnd, kProp)); }
// The masked bits hold a number, not a set of flags, so kinds are compared with == and not tested
// bit by bit.
DWORD Type(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)) & BS_TYPEMASK; }
bool IsPush(DWORD t) { return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_OWNERDRAW; }
bool IsRadio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
bool IsCheck(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }

// The buffer has one character more than the text because GetWindowText writes a terminator: "OK"
// needs 3, and the string is then cut back to 2.
std::string Text(HWND hwnd) {
  int n = GetWindowTextLength(hwnd);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  GetWindowText(hwnd, s.data(), n + 1);
  s.resize(static_cast<size_t>(n));
  return s;
}

// The group of a radio button: its siblings from the last WS_GROUP at or before it to the next one.
void UncheckSiblings(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  HWND first = hwnd;
  // Walks back until a window with WS_GROUP, which may be the button itself. With siblings A
  // (group), B, C, D (group), a start at C ends at A. Without any WS_GROUP it ends at the first
  // sibling.
  while (!(GetWindowLongPtr(first, GWL_STYLE) & WS_GROUP)) {
    HWND prev = GetWindow(first, GW_HWNDPREV);
    if (!prev) break;
    first = prev;
  }
  for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
    // The first window's own WS_GROUP opens the group, so it must not end the loop; in the example
    // above D does.
    if (h != first && (GetWindowLongPtr(h, GWL_STYLE) & WS_GROUP)) break;
    if (h == hwnd) continue;
    char cls[16] = {};
    GetClassName(h, cls, sizeof cls);
    if (std::string(cls) != WC_BUTTON && !Get(h)) continue;
    // Goes by message so that the sibling repaints and a hooked procedure sees it. BM_SETCHECK
    // does not notify the parent, so siblings lose their mark without a BN_CLICKED. Plain
    // BS_RADIOBUTTON siblings keep theirs, as their owner manages it.
    if (Get(h) && Type(h) == BS_AUTORADIOBUTTON) SendMessage(h, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void Click(HWND hwnd) {
  TButtonState* b = Get(hwnd);
  DWORD t = Type(hwnd);
  // Two states flip; three states cycle 0, 1, 2 and back, since (2 + 1) % 3 is 0. Kinds without
  // "AUTO" match no branch and merely notify, leaving the mark to the parent.
  if (t == BS_AUTOCHECKBOX)
    SendMessage(hwnd, BM_SETCHECK, b->Check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  else if (t == BS_AUTO3STATE)
    SendMessage(hwnd, BM_SETCHECK, (b->Check + 1) % 3, 0);
  else if (t == BS_AUTORADIOBUTTON) {
    SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    UncheckSiblings(hwnd);
  }
  // Comes last so that the parent reads the new mark in its handler. That handler may destroy the
  // button and its state, so nothing may use b after this call.
  NotifyParent(hwnd, BN_CLICKED);
}

void SetPushed(HWND hwnd, bool pushed) {
  TButtonState* b = Get(hwnd);
  if (b->Pushed == pushed) return;
  b->Pushed = pushed;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Mouse, space key and capture loss change the push state through the button's own BM_SETSTATE,
// so that a window procedure hooked in front of it sees every change.
void PushByMessage(HWND hwnd, bool pushed) {
  // The comparison keeps mouse moves under capture from sending a BM_SETSTATE for every pixel; a
  // message goes out only when the pointer crosses the edge.
  if (Get(hwnd)->Pushed != pushed) SendMessage(hwnd, BM_SETSTATE, pushed ? TRUE : FALSE, 0);
}

void Paint(HWND hwnd, HDC dc) {
  TButtonState* b = Get(hwnd);
  DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  DWORD t = style & BS_TYPEMASK;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  bool enabled = IsWindowEnabled(hwnd);
  bool showFocus = b->Focused && !(b->UIState & UISF_HIDEFOCUS);
  // The parent draws everything, background included. The action is ODA_DRAWENTIRE even when just
  // the focus or push state changed, so the parent must go by itemState.
  if (t == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (b->Pushed ? ODS_SELECTED : 0) | (b->Focused ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED) |
                    ((b->UIState & UISF_HIDEFOCUS) ? ODS_NOFOCUSRECT : 0) |
                    ((b->UIState & UISF_HIDEACCEL) ? ODS_NOACCEL : 0);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = rc;
    if (HWND parent = GetParent(hwnd))
      SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
    return;
  }
  SelectObject(dc, b->Font ? b->Font : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  HWND parent = GetParent(hwnd);
  HBRUSH br = nullptr;
  // Asked after the default text colour and background mode are set, so that the parent can
  // override them in the same DC. Without a brush from the parent the button face colour is used.
  if (parent && !IsPush(t))
    br = reinterpret_cast<HBRUSH>(
        SendMessage(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  FillRect(dc, &rc, br ? br : GetSysColorBrush(COLOR_BTNFACE));
  std::string text = Text(hwnd);
  // DT_VCENTER works for single lines only, which is why multiline push buttons are centred by
  // measuring further down.
  UINT dt = DT_NOCLIP | ((style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
  if (b->UIState & UISF_HIDEACCEL) dt |= DT_HIDEPREFIX;
  if (IsPush(t) || (style & BS_PUSHLIKE)) {
    RECT r = rc;
    bool isDefault = t == BS_DEFPUSHBUTTON;
    if (isDefault) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&r, -1, -1);
    }
    // A push-like check box or radio button stays down while checked, even when nobody presses it.
    bool down = b->Pushed || ((style & BS_PUSHLIKE) && b->Check == BST_CHECKED);
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (down ? DFCS_PUSHED : 0));
    RECT tr = r;
    InflateRect(&tr, -4, -4);
    if (down) OffsetRect(&tr, 1, 1);
    if (style & BS_MULTILINE) {
      // centred as a block
      RECT calc = tr;
      DrawText(dc, text.c_str(), static_cast<int>(text.size()), &calc, dt | DT_CALCRECT | DT_CENTER);
      int h = calc.bottom - calc.top;
      // In a rectangle 40 high, text 26 high moves down by (40 - 26) / 2 = 7. Text taller than the
      // rectangle starts at its top instead of above it.
      tr.top += std::max(0, (static_cast<int>(tr.bottom - tr.top) - h) / 2);
    }
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &tr, dt | DT_CENTER);
    if (showFocus) {
      RECT fr = r;
      InflateRect(&fr, -3, -3);
      DrawFocusRect(dc, &fr);
    }
    return;
  }
  if (t == BS_GROUPBOX) {
    SIZE sz{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &sz);
    RECT frame = rc;
    // Lowers the top line to the middle of the caption: with text 16 high the frame starts at 8.
    frame.top += sz.cy / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
      RECT tr{8, 0, 8 + sz.cx + 4, sz.cy};
      // Wipes the part of the frame behind the caption, so it must follow DrawEdge. A caption 50
      // wide clears 8 to 62 and is drawn from 10 to 60, leaving 2 pixels on either side.
      FillRect(dc, &tr, br ? br : GetSysColorBrush(COLOR_BTNFACE));
      OffsetRect(&tr, 2, 0);
      DrawText(dc, text.c_str(), static_cast<int>(text.size()), &tr, DT_SINGLELINE | DT_NOCLIP);
    }
    return;
  }
  // check box and radio button: the box on the left (or right), the text beside it
  const int box = 13;
  bool leftText = (style & BS_LEFTTEXT) != 0;
  int top = (rc.top + rc.bottom - box) / 2;
  RECT br2 = leftText ? RECT{rc.right - box, top, rc.right, top + box} : RECT{rc.left, top, rc.left + box, top + box};
  UINT state = IsRadio(t) ? DFCS_BUTTONRADIO : (b->Check == BST_INDETERMINATE ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK);
  if (b->Check != BST_UNCHECKED) state |= DFCS_CHECKED;
  if (b->Pushed) state |= DFCS_PUSHED;
  if (!enabled) state |= DFCS_INACTIVE;
  DrawFrameControl(dc, &br2, DFC_BUTTON, state);
  // Leaves 4 pixels between box and text: in a control 100 wide the text gets 17 to 100, or 0 to
  // 83 with the box on the right.
  RECT tr = leftText ? RECT{rc.left, rc.top, rc.right - box - 4, rc.bottom} : RECT{rc.left + box + 4, rc.top, rc.right, rc.bottom};
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &tr, dt | (leftText ? DT_RIGHT : DT_LEFT));
  if (showFocus && !text.empty()) {
    RECT calc = tr;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &calc, dt | DT_CALCRECT);
    int h = calc.bottom - calc.top;
    RECT fr{calc.left - 1, (rc.top + rc.bottom - h) / 2 - 1, calc.right + 1, (rc.top + rc.bottom + h) / 2 + 1};
    DrawFocusRect(dc, &fr);
  }
}

bool Inside(HWND hwnd, LPARAM lp) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  // The coordinates are signed: under capture the pointer may be left of or above the button,
  // which gives negative values.
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  return PtInRect(&rc, pt) != 0;
}

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TButtonState* b = Get(hwnd);
  if (msg == WM_NCCREATE) {
    SetProp(hwnd, kProp, new TButtonState);
    return DefWindowProc(hwnd, msg, wp, lp);
  }
  // Some messages arrive before WM_NCCREATE or after the state is gone; the handlers below may
  // therefore rely on b.
  if (!b) return DefWindowProc(hwnd, msg, wp, lp);
  DWORD t = Type(hwnd);
  switch (msg) {
    case WM_NCDESTROY:
      RemoveProp(hwnd, kProp);
      delete b;
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, msg, wp, lp);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_SETFONT:
      b->Font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(static_cast<uintptr_t>(lp))) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(b->Font);
    // Claims the erase as done, because Paint covers the whole client area itself; erasing first
    // would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, wp ? reinterpret_cast<HDC>(wp) : dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: Paint(hwnd, reinterpret_cast<HDC>(wp)); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_GETDLGCODE:
      if (t == BS_GROUPBOX) return DLGC_STATIC;
      // The dialog manager uses these codes to find the default button and to move the default
      // frame as the focus moves.
      if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (t == BS_PUSHBUTTON || t == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (IsRadio(t)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON;
    case WM_SETFOCUS:
      b->Focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      if (GetWindowLongPtr(hwnd, GWL_STYLE) & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
      // a radio button reached by the keyboard is chosen; a press chooses it on release instead
      if (IsRadio(t) && b->Check != BST_CHECKED && GetKeyState(VK_LBUTTON) >= 0 && !b->MouseDown && IsWindow(hwnd))
        Click(hwnd);
      return 0;
    case WM_KILLFOCUS:
      b->Focused = false;
      if (b->MouseDown || b->SpaceDown) {
        // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED then finds no press to cancel.
        // Losing the focus in mid-press raises the button without a click.
        b->MouseDown = b->SpaceDown = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        PushByMessage(hwnd, false);
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      if (GetWindowLongPtr(hwnd, GWL_STYLE) & BS_NOTIFY) NotifyParent(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_UPDATEUISTATE: {
      WORD action = LOWORD(wp), flags = HIWORD(wp);
      if (action == UIS_SET || action == UIS_INITIALIZE) b->UIState |= flags;
      if (action == UIS_CLEAR) b->UIState &= static_cast<WORD>(~flags);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_QUERYUISTATE: return b->UIState;
    case WM_LBUTTONDBLCLK:
      // For other kinds a double click counts as a second press, so two fast clicks toggle a check
      // box twice.
      if (IsRadio(t) || t == BS_OWNERDRAW || (GetWindowLongPtr(hwnd, GWL_STYLE) & BS_NOTIFY)) {
        NotifyParent(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (t == BS_GROUPBOX) return 0;
      b->MouseDown = true;  // before the focus comes, so that a radio button waits for the release
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // SetFocus runs other windows' handlers, which may destroy this button; b would then dangle.
      if (!IsWindow(hwnd)) return 0;
      SetCapture(hwnd);
      PushByMessage(hwnd, true);
      return 0;
    case WM_MOUSEMOVE:
      if (b->MouseDown && GetCapture() == hwnd) PushByMessage(hwnd, Inside(hwnd, lp));
      return 0;
    case WM_LBUTTONUP:
      if (b->MouseDown) {
        // Cleared first so that the release of capture below is not taken for a cancelled press.
        // The button is raised before Click, and a release outside raises it without clicking.
        b->MouseDown = false;
        bool inside = Inside(hwnd, lp);
        PushByMessage(hwnd, false);
        if (GetCapture() == hwnd) ReleaseCapture();
        if (inside) Click(hwnd);
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (b->MouseDown && reinterpret_cast<HWND>(lp) != hwnd) {
        b->MouseDown = false;
        PushByMessage(hwnd, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_SPACE && t != BS_GROUPBOX) {
        // Bit 30 of lp is set when the key was already down, so automatic repeats do not start a
        // new press.
        if (!b->SpaceDown && !(lp & 0x40000000)) {
          b->SpaceDown = true;
          PushByMessage(hwnd, true);
        }
        return 0;
      }
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_KEYUP:
      if (wp == VK_SPACE && b->SpaceDown) {
        b->SpaceDown = false;
        PushByMessage(hwnd, false);
        Click(hwnd);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_CHAR:
      if (wp == ' ') return 0;
      return DefWindowProc(hwnd, msg, wp, lp);
    case BM_GETCHECK: return IsCheck(t) || IsRadio(t) || (GetWindowLongPtr(hwnd, GWL_STYLE) & BS_PUSHLIKE) ? static_cast<LRESULT>(b->Check) : 0;
    case BM_SETCHECK: {
      WPARAM v = wp;
      // Kinds without a third state treat indeterminate as checked.
      if (v == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) v = BST_CHECKED;
      if (IsRadio(t) && v == BST_CHECKED) {
        // a checked radio button is the one its group tabs to
        LONG_PTR st = GetWindowLongPtr(hwnd, GWL_STYLE);
        SetWindowLongPtr(hwnd, GWL_STYLE, st | WS_TABSTOP);
      }
      if (b->Check != v) {
        b->Check = v;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    }
    case BM_GETSTATE:
      return static_cast<LRESULT>(b->Check | (b->Pushed ? BST_PUSHED : 0) | (b->Focused ? BST_FOCUS : 0));
    case BM_SETSTATE: SetPushed(hwnd, wp != 0); return 0;
    case BM_SETSTYLE: {
      LONG_PTR st = GetWindowLongPtr(hwnd, GWL_STYLE);
      // Replaces just the low 16 bits, where the button styles live; WS_VISIBLE, WS_CHILD and the
      // other general styles stay.
      SetWindowLongPtr(hwnd, GWL_STYLE, (st & ~static_cast<LONG_PTR>(0xFFFF)) | static_cast<LONG_PTR>(wp & 0xFFFF));
      if (LOWORD(static_cast<uintptr_t>(lp))) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      // A click by message is a press and release of the left button, which a subclass sees.
      if (!IsWindowEnabled(hwnd) || t == BS_GROUPBOX) return 0;
      // Position 0, 0 lies within the client area, so the release that follows counts as inside
      // and reaches Click.
      SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      if (IsWindow(hwnd)) SendMessage(hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
    case WM_NCHITTEST:
      // a group box lets the mouse through to what lies under it
      if (t == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProc(hwnd, msg, wp, lp);
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace stdctl_button

// The redraw styles repaint the whole button on a size change, needed because text and box are
// centred in the client area.
void RegisterButtonClass() {
  RegisterStandardClass(WC_BUTTON, &stdctl_button::ButtonProc, CS_HREDRAW | CS_VREDRAW);
}
