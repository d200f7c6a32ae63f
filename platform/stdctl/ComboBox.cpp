// The combo box of the drop-down list kind: a face showing the selected line with an arrow, and a
// list box in a popup below it. While the list is open the face keeps the mouse: a press on a line
// chooses it, a press elsewhere closes the list, and the wheel scrolls it.
#include "StdCtl.h"
#include "StdCtlInternal.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace stdctl_combo {

// Runs a drop-down list from ComboProc, with a TCombo attached to the window under this property
// name. Items and Cur are the truth; the popup list box gets a copy of the lines at each opening,
// and its selection is merely a candidate until CloseUp accepts it. DropDown notifies the parent,
// fills and places the popup, then takes the mouse capture, so that the face receives all the
// presses and LineAt translates them to lines. With the list closed, the keys go through Select,
// which changes Cur at once.
const char* const kProp = "StdCtl.ComboBox";

struct TCombo {
  HWND List = nullptr;  // the popup list box, made on the first opening
  HFONT Font = nullptr;
  bool Focused = false;
  bool Dropped = false;
  // Index into Items of the line shown on the face, or -1 for none. Inserting and deleting lines
  // must shift it along.
  int Cur = -1;
  int MaxRows = 8;  // lines the open list shows before it scrolls
  // The text of each line with the caller's item data; the position in this vector is the index
  // used by the CB_ messages.
  std::vector<std::pair<std::string, ULONG_PTR>> Items;
};

TCombo* Get(HWND hwnd) { return static_cast<TCombo*>(GetProp(hwnd, kProp)); }

void Notify(HWND hwnd, WORD code) { NotifyParent(hwnd, code); }

// Rebuilds the popup's copy from scratch and does nothing before the first opening. A Cur of -1
// clears the list's selection.
void FillList(TCombo* c) {
  if (!c->List) return;
  SendMessage(c->List, LB_RESETCONTENT, 0, 0);
  for (auto& it : c->Items) SendMessage(c->List, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(it.first.c_str()));
  SendMessage(c->List, LB_SETCURSEL, static_cast<WPARAM>(c->Cur), 0);
}

void CloseUp(HWND hwnd, TCombo* c, bool accept) {
  if (!c->Dropped) return;
  // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED, which would
  // otherwise come back here and cancel the choice being accepted.
  c->Dropped = false;
  int chosen = c->List ? static_cast<int>(SendMessage(c->List, LB_GETCURSEL, 0, 0)) : -1;
  ShowWindow(c->List, SW_HIDE);
  if (GetCapture() == hwnd) ReleaseCapture();
  Notify(hwnd, CBN_CLOSEUP);
  // Choosing the line already shown sends no CBN_SELCHANGE, though CBN_SELENDOK still follows. Cur
  // changes before the notice, so the parent reads the new line in its handler.
  if (accept && chosen >= 0 && chosen != c->Cur) {
    c->Cur = chosen;
    InvalidateRect(hwnd, nullptr, TRUE);
    Notify(hwnd, CBN_SELCHANGE);
  }
  Notify(hwnd, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
}

void DropDown(HWND hwnd, TCombo* c) {
  if (c->Dropped) return;
  // Sent before Items is read, so the parent may fill the box in its handler. Dropped is still
  // false then, and the added lines reach the popup through FillList below.
  Notify(hwnd, CBN_DROPDOWN);
  RECT wr{};
  GetWindowRect(hwnd, &wr);
  if (!c->List) {
    // A popup owned by the top-level window and not a child of the face, so it can reach beyond
    // the parent's edges. It is hidden on closing and reused.
    c->List = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, WC_LISTBOX, "",
                             WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0, 0, 10, 10,
                             GetAncestor(hwnd, GA_ROOT), nullptr, nullptr, nullptr);
    SetWindowDesktopType(c->List, WDT_COMBO);
    SendMessage(c->List, WM_SETFONT, reinterpret_cast<WPARAM>(c->Font), FALSE);
  }
  FillList(c);
  int rowH = static_cast<int>(SendMessage(c->List, LB_GETITEMHEIGHT, 0, 0));
  // An empty box still opens one row high, and 20 items with the default limit give 8 rows.
  int rows = std::clamp(static_cast<int>(c->Items.size()), 1, c->MaxRows);
  // Below the face; where the work area of the face's monitor ends first, above it, within it.
  int top = wr.bottom, height = rows * rowH + 2;
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  // Take a face from 1000 to 1021, a list 130 high and a work area ending at 1040: 1021 + 130 is
  // 1151, too low, so the list goes to 1000 - 130 = 870. If that lies above the work area, the
  // list starts at its top edge and is shortened to fit.
  if (GetMonitorInfo(MonitorFromRect(&wr, MONITOR_DEFAULTTONEAREST), &mi) && top + height > mi.rcWork.bottom) {
    top = std::max<int>(wr.top - height, mi.rcWork.top);
    height = std::min<int>(height, mi.rcWork.bottom - top);
  }
  // Shown without activation, because the face must keep the focus: its WM_KILLFOCUS closes the
  // list.
  SetWindowPos(c->List, HWND_TOPMOST, wr.left, top, wr.right - wr.left, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (c->Cur >= 0) SendMessage(c->List, LB_SETCURSEL, static_cast<WPARAM>(c->Cur), 0);
  c->Dropped = true;
  // With the capture held here, presses outside both face and list still arrive, which is how they
  // close the list.
  SetCapture(hwnd);
}

// The line of the open list under a point of the face's client area, or -1.
int LineAt(HWND hwnd, TCombo* c, LPARAM lp) {
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  ClientToScreen(hwnd, &pt);
  RECT lr{};
  GetWindowRect(c->List, &lr);
  if (!PtInRect(&lr, pt)) return -1;
  ScreenToClient(c->List, &pt);
  // The answer carries the line in its low word and a non-zero high word when the point is on no
  // line, as over the border or below the last one.
  LRESULT r = SendMessage(c->List, LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
  return HIWORD(static_cast<uintptr_t>(r)) ? -1 : LOWORD(static_cast<uintptr_t>(r));
}

void Select(HWND hwnd, TCombo* c, int i, bool notify) {
  i = std::clamp(i, 0, static_cast<int>(c->Items.size()) - 1);
  if (i == c->Cur) return;
  c->Cur = i;
  InvalidateRect(hwnd, nullptr, TRUE);
  if (notify) Notify(hwnd, CBN_SELCHANGE);
}

void Paint(HWND hwnd, TCombo* c, HDC dc) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  HWND parent = GetParent(hwnd);
  SelectObject(dc, c->Font ? c->Font : GetStockObject(DEFAULT_GUI_FONT));
  SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  HBRUSH br = parent ? reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc),
                                                            reinterpret_cast<LPARAM>(hwnd)))
                     : nullptr;
  FillRect(dc, &rc, br ? br : GetSysColorBrush(COLOR_WINDOW));
  DrawEdge(dc, &rc, EDGE_SUNKEN, BF_RECT);
  int arrow = GetSystemMetrics(SM_CXVSCROLL);
  // The 2 pixels keep clear of the sunken edge. In a face 120 wide with a 17 pixel arrow, the
  // button spans 101 to 118 and the text area 3 to 100.
  RECT ar{rc.right - 2 - arrow, 2, rc.right - 2, rc.bottom - 2};
  DrawFrameControl(dc, &ar, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (c->Dropped ? DFCS_PUSHED : 0));
  RECT tr{3, 3, ar.left - 1, rc.bottom - 3};
  // While the list is open the highlight belongs to the list, so the face shows it only when
  // closed. It overrides the text colour the parent may have set.
  if (c->Focused && !c->Dropped) {
    FillRect(dc, &tr, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  if (c->Cur >= 0 && c->Cur < static_cast<int>(c->Items.size())) {
    const std::string& s = c->Items[static_cast<size_t>(c->Cur)].first;
    SetBkMode(dc, TRANSPARENT);
    RECT t = tr;
    t.left += 2;
    DrawText(dc, s.c_str(), static_cast<int>(s.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (c->Focused && !c->Dropped) DrawFocusRect(dc, &tr);
}

LRESULT ComboProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TCombo* c = Get(hwnd);
  if (msg == WM_NCCREATE) {
    SetProp(hwnd, kProp, new TCombo);
    return DefWindowProc(hwnd, msg, wp, lp);
  }
  if (!c) return DefWindowProc(hwnd, msg, wp, lp);
  int n = static_cast<int>(c->Items.size());
  // An index of -1 arrives as a huge WPARAM and turns negative again in the cast, so it fails
  // here. n was counted before the message ran and is stale once Items changes.
  auto valid = [&](WPARAM i) { return static_cast<int>(i) >= 0 && static_cast<int>(i) < n; };
  switch (msg) {
    case WM_NCDESTROY:
      // The popup belongs to the top-level window, so destroying the face alone would leave it
      // behind.
      if (c->List) DestroyWindow(c->List);
      RemoveProp(hwnd, kProp);
      delete c;
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_SETFONT:
      c->Font = reinterpret_cast<HFONT>(wp);
      if (c->List) SendMessage(c->List, WM_SETFONT, wp, 0);
      if (LOWORD(static_cast<uintptr_t>(lp))) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(c->Font);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, c, wp ? reinterpret_cast<HDC>(wp) : dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_GETTEXT: {
      if (!lp || !wp) return 0;
      std::string s = valid(static_cast<WPARAM>(c->Cur)) ? c->Items[static_cast<size_t>(c->Cur)].first : "";
      // One place is kept for the terminator: "Hello" into a buffer of 4 gives "Hel" and the
      // answer 3.
      size_t k = std::min(s.size(), static_cast<size_t>(wp) - 1);
      s.copy(reinterpret_cast<char*>(lp), k);
      reinterpret_cast<char*>(lp)[k] = 0;
      return static_cast<LRESULT>(k);
    }
    case WM_GETTEXTLENGTH:
      return valid(static_cast<WPARAM>(c->Cur)) ? static_cast<LRESULT>(c->Items[static_cast<size_t>(c->Cur)].first.size()) : 0;
    case WM_SETFOCUS:
      c->Focused = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      CloseUp(hwnd, c, false);
      c->Focused = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(hwnd, CBN_KILLFOCUS);
      return 0;
    // An open list asks for all keys, or a dialog would take Enter and Escape for its default and
    // cancel buttons.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->Dropped ? DLGC_WANTALLKEYS : 0);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (c->Dropped) {
        int i = LineAt(hwnd, c, lp);
        // Selected in the list first, because CloseUp takes its choice from there. A press on the
        // face accepts the line highlighted last; a press elsewhere cancels.
        if (i >= 0) SendMessage(c->List, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        RECT rc{};
        GetClientRect(hwnd, &rc);
        POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        CloseUp(hwnd, c, i >= 0 || PtInRect(&rc, pt));
        return 0;
      }
      if (GetFocus() != hwnd) SetFocus(hwnd);
      DropDown(hwnd, c);
      return 0;
    case WM_MOUSEMOVE:
      if (c->Dropped) {
        int i = LineAt(hwnd, c, lp);
        if (i >= 0) SendMessage(c->List, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      }
      return 0;
    case WM_MOUSEWHEEL:
      // The wheel comes to the face, which keeps the focus: the open list scrolls by it; a closed
      // box hands it on to its parent.
      if (c->Dropped && c->List) return SendMessage(c->List, msg, wp, lp);
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_CAPTURECHANGED:
      if (c->Dropped && reinterpret_cast<HWND>(lp) != hwnd) CloseUp(hwnd, c, false);
      return 0;
    case WM_SYSKEYDOWN:
      if (wp == VK_DOWN || wp == VK_UP) {
        if (c->Dropped)
          CloseUp(hwnd, c, true);
        else
          DropDown(hwnd, c);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_KEYDOWN: {
      if (wp == VK_F1 + 3) {  // F4
        if (c->Dropped)
          CloseUp(hwnd, c, true);
        else
          DropDown(hwnd, c);
        return 0;
      }
      if (c->Dropped) {
        int sel = static_cast<int>(SendMessage(c->List, LB_GETCURSEL, 0, 0));
        switch (wp) {
          case VK_RETURN: CloseUp(hwnd, c, true); return 0;
          case VK_ESCAPE: CloseUp(hwnd, c, false); return 0;
          case VK_UP: sel = std::max(0, sel - 1); break;
          case VK_DOWN: sel = std::min(n - 1, sel + 1); break;
          case VK_HOME: sel = 0; break;
          case VK_END: sel = n - 1; break;
          default: return 0;
        }
        SendMessage(c->List, LB_SETCURSEL, static_cast<WPARAM>(sel), 0);
        return 0;
      }
      // Protects the clamp in Select, which needs at least one line.
      if (n == 0) return 0;
      switch (wp) {
        case VK_UP: case VK_LEFT: Select(hwnd, c, c->Cur < 0 ? 0 : c->Cur - 1, true); return 0;
        case VK_DOWN: case VK_RIGHT: Select(hwnd, c, c->Cur + 1, true); return 0;
        case VK_HOME: Select(hwnd, c, 0, true); return 0;
        case VK_END: Select(hwnd, c, n - 1, true); return 0;
        default: return DefWindowProc(hwnd, msg, wp, lp);
      }
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      std::string s = lp ? reinterpret_cast<const char*>(lp) : "";
      int at = msg == CB_ADDSTRING || static_cast<int>(static_cast<LONG>(wp)) < 0 || static_cast<int>(wp) > n
                   ? n
                   : static_cast<int>(wp);
      // Sorting applies to CB_ADDSTRING alone; CB_INSERTSTRING keeps the position asked for. The
      // comparison is by character code, so capitals come before small letters, and an equal line
      // goes after those already there.
      if (msg == CB_ADDSTRING && (GetWindowLongPtr(hwnd, GWL_STYLE) & CBS_SORT)) {
        at = 0;
        while (at < n && c->Items[static_cast<size_t>(at)].first <= s) ++at;
      }
      c->Items.insert(c->Items.begin() + at, {s, 0});
      // Keeps the same line selected: with Cur 2, an insertion at 1 makes it 3. A Cur of -1 is
      // below every position and stays.
      if (c->Cur >= at) ++c->Cur;
      if (c->Dropped) FillList(c);
      return at;
    }
    case CB_DELETESTRING:
      if (!valid(wp)) return CB_ERR;
      c->Items.erase(c->Items.begin() + static_cast<int>(wp));
      // Deleting the shown line leaves no selection, and the parent gets no CBN_SELCHANGE for it.
      if (c->Cur == static_cast<int>(wp))
        c->Cur = -1;
      else if (c->Cur > static_cast<int>(wp))
        --c->Cur;
      if (c->Dropped) FillList(c);
      InvalidateRect(hwnd, nullptr, TRUE);
      return static_cast<LRESULT>(c->Items.size());
    case CB_RESETCONTENT:
      c->Items.clear();
      c->Cur = -1;
      if (c->Dropped) FillList(c);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case CB_GETCOUNT: return n;
    case CB_GETCURSEL: return c->Cur;
    case CB_SETCURSEL:
      // Passing -1 to clear the selection also lands here and answers CB_ERR, though the selection
      // was cleared.
      if (!valid(wp)) {
        c->Cur = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return CB_ERR;
      }
      c->Cur = static_cast<int>(wp);
      if (c->List) SendMessage(c->List, LB_SETCURSEL, wp, 0);
      InvalidateRect(hwnd, nullptr, TRUE);
      return c->Cur;
    case CB_GETLBTEXT:
      if (!valid(wp)) return CB_ERR;
      // No buffer size comes with this message; the caller must provide the length from
      // CB_GETLBTEXTLEN plus one for the terminator.
      if (lp) {
        const std::string& s = c->Items[wp].first;
        s.copy(reinterpret_cast<char*>(lp), s.size());
        reinterpret_cast<char*>(lp)[s.size()] = 0;
      }
      return static_cast<LRESULT>(c->Items[wp].first.size());
    case CB_GETLBTEXTLEN: return valid(wp) ? static_cast<LRESULT>(c->Items[wp].first.size()) : CB_ERR;
    case CB_GETITEMDATA: return valid(wp) ? static_cast<LRESULT>(c->Items[wp].second) : CB_ERR;
    case CB_SETITEMDATA:
      if (!valid(wp)) return CB_ERR;
      c->Items[wp].second = static_cast<ULONG_PTR>(lp);
      return 0;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING: {
      if (!lp || n == 0) return CB_ERR;
      std::string want = reinterpret_cast<const char*>(lp);
      auto lower = [](std::string s) {
        for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
      };
      std::string lw = lower(want);
      int start = static_cast<int>(static_cast<LONG>(wp));
      if (start < -1 || start >= n) start = -1;
      for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        std::string li = lower(c->Items[static_cast<size_t>(i)].first);
        // Both sides are in lower case by now. "ap" finds "Apple" as a prefix, but not with
        // CB_FINDSTRINGEXACT.
        bool match = msg == CB_FINDSTRINGEXACT ? li == lw : li.compare(0, lw.size(), lw) == 0;
        if (match) {
          if (msg == CB_SELECTSTRING) {
            c->Cur = i;
            InvalidateRect(hwnd, nullptr, TRUE);
          }
          return i;
        }
      }
      return CB_ERR;
    }
    case CB_SHOWDROPDOWN:
      if (wp)
        DropDown(hwnd, c);
      else
        CloseUp(hwnd, c, false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return c->Dropped ? TRUE : FALSE;
    case CB_SETMINVISIBLE:
      // A limit below 1 would put the upper bound of the clamp in DropDown under its lower bound.
      if (static_cast<int>(wp) < 1) return FALSE;
      c->MaxRows = static_cast<int>(wp);
      return TRUE;
    case CB_GETMINVISIBLE: return c->MaxRows;
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace stdctl_combo

void RegisterComboBoxClass() {
  RegisterStandardClass(WC_COMBOBOX, &stdctl_combo::ComboProc, CS_HREDRAW | CS_VREDRAW);
}
