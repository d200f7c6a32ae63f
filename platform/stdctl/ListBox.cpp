// The list box: items with data, single, multiple and extended selection, owner drawing with fixed
// or variable heights, keyboard and mouse selection, and scroll information for the window's bars.
#include "StdCtl.h"
#include "StdCtlInternal.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace stdctl_listbox {

// Window property that holds the TList pointer. It is set in WM_NCCREATE and removed in
// WM_NCDESTROY, so Get answers null outside that span.
const char* const kProp = "StdCtl.ListBox";

// Selected moves with its item when others are inserted or removed, unlike the indices in TList.
// Height counts only in a box with variable heights; elsewhere TList::ItemHeight applies.
struct TItem {
  std::string Text;
  ULONG_PTR Data = 0;
  bool Selected = false;
  int Height = 0;
};

// State of one box, owned by its window. A single-selection box records its choice in Cur and
// mirrors it in the Selected flags; a box with multiple selection uses the flags and leaves Cur at
// -1.
struct TList {
  HWND Wnd = nullptr;
  // Where notices and owner-draw requests go: the parent the box was created under, kept when
  // the box is later made a top-level window (a drop-down list).
  HWND NotifyWnd = nullptr;
  std::vector<TItem> Items;
  int Cur = -1;     // the selection of a single-selection box
  int Caret = 0;    // the focused item
  int Anchor = 0;   // where a range selection starts
  // First item shown. SetTop keeps it between 0 and MaxTop.
  int Top = 0;
  int ItemHeight = 13;
  // Width in pixels that can be scrolled sideways, as set by the program. It is not computed from
  // the texts.
  int HExtent = 0;
  int XOffset = 0;
  // Null means the default GUI font. The box uses this handle but does not delete it.
  HFONT Font = nullptr;
  bool Focused = false;
  // True from a button press until release or loss of the capture; mouse moves select only while
  // it is set.
  bool Tracking = false;
  bool Redraw = true;
  // Taken from the styles at creation. UpdateScroll touches only the bars noted here.
  bool HasVBar = false, HasHBar = false;
};

TList* Get(HWND hwnd) { return static_cast<TList*>(GetProp(hwnd, kProp)); }
DWORD Style(TList* l) { return static_cast<DWORD>(GetWindowLongPtr(l->Wnd, GWL_STYLE)); }
bool OwnerDraw(TList* l) { return (Style(l) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
bool Variable(TList* l) { return (Style(l) & LBS_OWNERDRAWVARIABLE) != 0; }
// An owner-drawn box without LBS_HASSTRINGS stores the caller's value in Data and has no text to
// sort, search or return.
bool HasStrings(TList* l) { return !OwnerDraw(l) || (Style(l) & LBS_HASSTRINGS); }
bool MultiSel(TList* l) { return (Style(l) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
int Count(TList* l) { return static_cast<int>(l->Items.size()); }

// Sends only when the box has LBS_NOTIFY. The send is synchronous, so the parent's handler runs,
// and may act on the box, before this returns.
void Notify(TList* l, WORD code) {
  if ((Style(l) & LBS_NOTIFY) && l->NotifyWnd && IsWindow(l->NotifyWnd))
    SendMessage(l->NotifyWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(l->Wnd)), code),
                reinterpret_cast<LPARAM>(l->Wnd));
}

// Target for measure, draw and colour requests, which unlike Notify do not depend on LBS_NOTIFY.
HWND NotifyTarget(TList* l) { return l->NotifyWnd && IsWindow(l->NotifyWnd) ? l->NotifyWnd : nullptr; }

// In a variable box `i` must be a valid index; otherwise it is ignored.
int Height(TList* l, int i) { return Variable(l) ? l->Items[static_cast<size_t>(i)].Height : l->ItemHeight; }

RECT Client(TList* l) {
  RECT rc{};
  GetClientRect(l->Wnd, &rc);
  return rc;
}

// Items that fit whole from the top item on (at least one).
int VisibleFrom(TList* l, int top) {
  // Adds heights until the view is full: items of 30 in a view of 100 reach 30, 60, 90, then 120,
  // so 3 fit. Near the end of the list the count is limited by the items left.
  int h = Client(l).bottom, y = 0, n = 0;
  for (int i = top; i < Count(l); ++i) {
    y += Height(l, i);
    if (y > h) break;
    ++n;
  }
  // With no items to measure, the page size is estimated from the default height.
  if (n == 0 && top >= Count(l)) n = std::max(1, h / std::max(1, l->ItemHeight));
  // An item taller than the view still counts as one, which keeps paging and the scroll bar's page
  // above zero.
  return std::max(1, n);
}

// The greatest top index that still fills the view.
int MaxTop(TList* l) {
  // Walks up from the last item until the view overflows. With 10 items of 30 in a view of 100,
  // items 9, 8 and 7 fit and item 6 does not, so the answer is 7; if everything fits it is 0.
  int h = Client(l).bottom, y = 0;
  for (int i = Count(l) - 1; i >= 0; --i) {
    y += Height(l, i);
    if (y > h) return i + 1;
  }
  return 0;
}

// Silent while redraw is off. WM_SETREDRAW repaints the whole box when it is turned on again.
void Invalidate(TList* l) {
  if (l->Redraw) InvalidateRect(l->Wnd, nullptr, TRUE);
}

void UpdateScroll(TList* l) {
  // The vertical bar counts items, not pixels. A range of 0 to Count - 1 with a page of the
  // visible items lets the thumb stop at MaxTop: for 10 items with 3 visible, 9 - 3 + 1 = 7.
  if (l->HasVBar) {
    SCROLLINFO si{sizeof(si), SIF_ALL, 0, std::max(0, Count(l) - 1), static_cast<UINT>(VisibleFrom(l, l->Top)),
                  l->Top, 0};
    if (Style(l) & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(l->Wnd, SB_VERT, &si, TRUE);
  }
  if (l->HasHBar) {
    int w = std::max(1, static_cast<int>(Client(l).right));
    SCROLLINFO si{sizeof(si), SIF_ALL, 0, std::max(l->HExtent, 1) - 1, static_cast<UINT>(w), l->XOffset, 0};
    if (Style(l) & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(l->Wnd, SB_HORZ, &si, TRUE);
  }
}

// Scrolls to the clamped index and tells whether the view moved. Callers that change the number or
// height of items, or the box's size, pass the current Top just to bring it back into range.
bool SetTop(TList* l, int top) {
  top = std::clamp(top, 0, MaxTop(l));
  if (top == l->Top) return false;
  l->Top = top;
  UpdateScroll(l);
  Invalidate(l);
  return true;
}

void EnsureVisible(TList* l, int i) {
  if (i < 0 || i >= Count(l)) return;
  if (i < l->Top)
    SetTop(l, i);
  else {
    // Scrolls down item by item because heights may differ. With 3 visible and Top at 0, item 5
    // stops the loop at Top 3. It also ends when the item itself is at the top or SetTop can go no
    // further.
    while (i >= l->Top + VisibleFrom(l, l->Top) && l->Top < i) {
      if (!SetTop(l, l->Top + 1)) break;
    }
  }
}

// Position in client coordinates, relative to Top: with Top 2 and heights of 13, item 4 starts at
// 26 and item 0 at -26. The width covers the larger of the view and the horizontal extent, shifted
// by the scroll offset.
RECT ItemRect(TList* l, int i) {
  RECT rc = Client(l);
  int y = 0;
  if (i >= l->Top)
    for (int k = l->Top; k < i; ++k) y += Height(l, k);
  else
    for (int k = i; k < l->Top; ++k) y -= Height(l, k);
  return RECT{-l->XOffset, y, std::max(static_cast<int>(rc.right), l->HExtent) - l->XOffset, y + Height(l, i)};
}

// The item under a point; `outside` tells whether the point is below the last item or outside
// the client area, where the nearest item answers.
int ItemFromPoint(TList* l, POINT pt, bool* outside) {
  RECT rc = Client(l);
  *outside = !PtInRect(&rc, pt);
  if (Count(l) == 0) {
    *outside = true;
    return 0;
  }
  // Above the view the item just before Top answers, so that dragging upwards scrolls by one item
  // at a time.
  if (pt.y < 0) {
    *outside = true;
    return std::max(0, l->Top - 1);
  }
  int y = 0;
  // The walk does not stop at the bottom of the view, so a point below it can give an item not yet
  // visible, which a drag then scrolls to.
  for (int i = l->Top; i < Count(l); ++i) {
    int h = Height(l, i);
    if (pt.y < y + h) return i;
    y += h;
  }
  *outside = true;
  return Count(l) - 1;
}

// Asks the parent for a height: of item `i`, or with -1 the common height of the box.
void Measure(TList* l, int i) {
  HWND parent = NotifyTarget(l);
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = ODT_LISTBOX;
  mis.CtlID = static_cast<UINT>(GetDlgCtrlID(l->Wnd));
  mis.itemID = static_cast<UINT>(i);
  // Filled in beforehand, so a parent that does not answer leaves the default height in force.
  mis.itemHeight = static_cast<UINT>(l->ItemHeight);
  mis.itemData = i >= 0 && i < Count(l) ? l->Items[static_cast<size_t>(i)].Data : 0;
  if (parent) SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  // Tested again after the send, since the parent's handler may have changed the list.
  if (i >= 0 && i < Count(l))
    l->Items[static_cast<size_t>(i)].Height = static_cast<int>(mis.itemHeight);
  else
    l->ItemHeight = static_cast<int>(mis.itemHeight);
}

int FontHeight(TList* l) {
  HDC dc = GetDC(l->Wnd);
  HGDIOBJ old = SelectObject(dc, l->Font ? l->Font : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(l->Wnd, dc);
  return tm.tmHeight > 0 ? tm.tmHeight : 13;
}

// Strings that differ only in case count as equal here. The casts are needed because tolower is
// undefined for negative char values.
bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// An empty prefix matches every string.
bool StartsNoCase(const std::string& s, const std::string& prefix) {
  if (prefix.size() > s.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// `lp` is a string or a plain value, depending on HasStrings. Returns the index where the item
// ended up.
int Insert(TList* l, int index, LPARAM lp, bool sorted) {
  TItem item;
  if (HasStrings(l))
    item.Text = lp ? reinterpret_cast<const char*>(lp) : "";
  else
    item.Data = static_cast<ULONG_PTR>(lp);
  // Needs the items to be in order already. upper_bound puts the new item after its equals: "Bee"
  // added to "Ant", "bee" gets index 2.
  if (sorted && HasStrings(l)) {
    index = static_cast<int>(std::upper_bound(l->Items.begin(), l->Items.end(), item,
                                              [](const TItem& a, const TItem& b) { return LessNoCase(a.Text, b.Text); }) -
                             l->Items.begin());
  } else if (index < 0 || index > Count(l)) {
    index = Count(l);
  }
  item.Height = l->ItemHeight;
  l->Items.insert(l->Items.begin() + index, item);
  // Keeps the selection on the same item when one is put in front of it. No selection (-1) stays
  // as it is.
  if (l->Cur >= index) ++l->Cur;
  // The count already includes the new item, so the first item of an empty box leaves the caret at
  // 0 and does not push it past the end.
  if (Count(l) > 1 && l->Caret >= index) ++l->Caret;
  // Must follow the insertion, because Measure reads the item's data and writes its height through
  // the index.
  if (Variable(l)) Measure(l, index);
  UpdateScroll(l);
  Invalidate(l);
  return index;
}

// An index out of range, such as -1, clears the whole selection.
void SelectOnly(TList* l, int i) {
  for (auto& it : l->Items) it.Selected = false;
  if (i >= 0 && i < Count(l)) l->Items[static_cast<size_t>(i)].Selected = true;
}

// The user moved to item i: the selection follows as the style says; answers whether it changed.
bool UserSelect(TList* l, int i, bool shift, bool ctrl, bool toggle) {
  if (i < 0 || i >= Count(l) || (Style(l) & LBS_NOSEL)) return false;
  // The earlier state is kept so that the result reflects a real change over all items, not merely
  // that a key or button was used.
  std::vector<bool> before;
  for (auto& it : l->Items) before.push_back(it.Selected);
  int oldCur = l->Cur;
  DWORD st = Style(l);
  if (st & LBS_EXTENDEDSEL) {
    // Shift selects from the anchor to the item and leaves the anchor in place, so the range can
    // grow and shrink: from anchor 2, going to 5 selects 2 to 5, and then going to 3 leaves 2 to
    // 3. With Ctrl as well, what was selected before stays.
    if (shift) {
      if (!ctrl) SelectOnly(l, -1);
      for (int k = std::min(l->Anchor, i); k <= std::max(l->Anchor, i); ++k) l->Items[static_cast<size_t>(k)].Selected = true;
    } else if (ctrl) {
      // Ctrl flips just this item and leaves the others, and the next range starts from here.
      if (toggle) l->Items[static_cast<size_t>(i)].Selected = !l->Items[static_cast<size_t>(i)].Selected;
      l->Anchor = i;
    } else {
      SelectOnly(l, i);
      l->Anchor = i;
    }
  } else if (st & LBS_MULTIPLESEL) {
    // Without `toggle` only the caret moves in a box of this style.
    if (toggle) l->Items[static_cast<size_t>(i)].Selected = !l->Items[static_cast<size_t>(i)].Selected;
  } else {
    l->Cur = i;
    SelectOnly(l, i);
  }
  l->Caret = i;
  EnsureVisible(l, i);
  Invalidate(l);
  bool changed = l->Cur != oldCur;
  for (size_t k = 0; k < before.size(); ++k) changed = changed || before[k] != l->Items[k].Selected;
  return changed;
}

void Paint(TList* l, HDC dc) {
  RECT rc = Client(l);
  HWND parent = NotifyTarget(l);
  SelectObject(dc, l->Font ? l->Font : GetStockObject(DEFAULT_GUI_FONT));
  // Colours are set before the parent is asked for a brush so that its handler can override them;
  // the text colour is read back afterwards for the items.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  HBRUSH br = nullptr;
  if (parent)
    br = reinterpret_cast<HBRUSH>(
        SendMessage(parent, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(l->Wnd)));
  FillRect(dc, &rc, br ? br : GetSysColorBrush(COLOR_WINDOW));
  COLORREF fg = GetTextColor(dc);
  bool multi = MultiSel(l);
  for (int i = l->Top; i < Count(l); ++i) {
    RECT r = ItemRect(l, i);
    // Items partly in view at the bottom are still painted; the first one wholly below ends the
    // loop.
    if (r.top >= rc.bottom) break;
    const TItem& it = l->Items[static_cast<size_t>(i)];
    bool sel = multi ? it.Selected : i == l->Cur;
    // The focus frame is on the caret with multiple selection; with single selection it follows
    // the selected item, and the caret only while nothing is selected.
    bool focus = l->Focused && i == (multi ? l->Caret : (l->Cur >= 0 ? l->Cur : l->Caret));
    // The parent draws the whole item, including its highlight and focus frame, from the state
    // bits passed here.
    if (OwnerDraw(l)) {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_LISTBOX;
      dis.CtlID = static_cast<UINT>(GetDlgCtrlID(l->Wnd));
      dis.itemID = static_cast<UINT>(i);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = (sel ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (IsWindowEnabled(l->Wnd) ? 0 : ODS_DISABLED);
      dis.hwndItem = l->Wnd;
      dis.hDC = dc;
      dis.rcItem = r;
      dis.itemData = it.Data;
      if (parent) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      continue;
    }
    if (sel) {
      FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, r.left + 2, r.top, it.Text.data(), static_cast<int>(it.Text.size()));
    // Undoes the highlight colour so that the next item starts with the parent's choice.
    SetTextColor(dc, fg);
    if (focus) DrawFocusRect(dc, &r);
  }
}

// LBN_SELCHANGE is sent from here only, so it reports changes made by mouse or keyboard and not
// those made by LB_ messages. Returns 0 as the result of the handled message.
LRESULT SelChangeFromUser(TList* l, int i, bool shift, bool ctrl, bool toggle) {
  if (UserSelect(l, i, shift, ctrl, toggle)) Notify(l, LBN_SELCHANGE);
  return 0;
}

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TList* l = Get(hwnd);
  // The state is created with this early message. Messages that arrive without a state go to
  // DefWindowProc below.
  if (msg == WM_NCCREATE) {
    l = new TList;
    l->Wnd = hwnd;
    if (const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp)) l->NotifyWnd = cs->hwndParent;
    if (!l->NotifyWnd) l->NotifyWnd = GetParent(hwnd);
    DWORD st = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    l->HasVBar = (st & WS_VSCROLL) != 0;
    l->HasHBar = (st & WS_HSCROLL) != 0;
    SetProp(hwnd, kProp, l);
    return DefWindowProc(hwnd, msg, wp, lp);
  }
  if (!l) return DefWindowProc(hwnd, msg, wp, lp);
  // The count as the message arrives. Code that has changed the list must call Count again, as
  // LB_DELETESTRING does.
  int n = Count(l);
  auto valid = [&](WPARAM i) { return static_cast<int>(i) >= 0 && static_cast<int>(i) < n; };
  switch (msg) {
    case WM_CREATE:
      l->ItemHeight = FontHeight(l);
      // A box with fixed owner drawing asks for its height once, here, while a variable one asks
      // for each item in Insert. The font height is set first because Measure offers it as the
      // default.
      if (Style(l) & LBS_OWNERDRAWFIXED) Measure(l, -1);
      UpdateScroll(l);
      return 0;
    case WM_NCDESTROY:
      // The property goes first, so that Get no longer finds the state that is about to be
      // deleted.
      RemoveProp(hwnd, kProp);
      delete l;
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_SETFONT:
      l->Font = reinterpret_cast<HFONT>(wp);
      // Owner-drawn boxes keep the height their parent gave.
      if (!OwnerDraw(l)) l->ItemHeight = FontHeight(l);
      UpdateScroll(l);
      if (LOWORD(static_cast<uintptr_t>(lp))) Invalidate(l);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(l->Font);
    case WM_SETREDRAW:
      l->Redraw = wp != 0;
      if (l->Redraw) {
        UpdateScroll(l);
        Invalidate(l);
      }
      return 0;
    case WM_SIZE:
      // A taller view lowers the greatest top index: 10 items of 30 allow Top 7 in a view of 100
      // but only 5 in one of 160.
      SetTop(l, l->Top);
      UpdateScroll(l);
      Invalidate(l);
      return 0;
    // Reports the background as done, since Paint fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(l, wp ? reinterpret_cast<HDC>(wp) : dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: Paint(l, reinterpret_cast<HDC>(wp)); return 0;
    case WM_SETFOCUS:
      l->Focused = true;
      Invalidate(l);
      Notify(l, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      l->Focused = false;
      Invalidate(l);
      Notify(l, LBN_KILLFOCUS);
      return 0;
    // Asks a dialog to leave arrow keys and characters to the box and not use them for its own
    // navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // Changing focus notifies the parent, whose handler may destroy the box; `l` is then gone.
      if (!IsWindow(hwnd)) return 0;
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      bool outside = false;
      int i = ItemFromPoint(l, pt, &outside);
      // The first click has already selected the item, so a double click on it only notifies.
      if (msg == WM_LBUTTONDBLCLK && !outside) {
        Notify(l, LBN_DBLCLK);
        return 0;
      }
      l->Tracking = true;
      SetCapture(hwnd);
      // A press at or below the top edge that hits no item, such as one in the empty space under
      // the last item, changes nothing. The capture is still taken, so a drag can begin there.
      if (!outside || pt.y < Client(l).bottom)
        if (n > 0 && !(outside && pt.y >= 0))
          SelChangeFromUser(l, i, (wp & MK_SHIFT) != 0, (wp & MK_CONTROL) != 0, true);
      return 0;
    }
    case WM_MOUSEMOVE:
      // Left out for LBS_MULTIPLESEL, where each click toggles one item and dragging has no
      // meaning.
      if (l->Tracking && GetCapture() == hwnd && !(Style(l) & LBS_MULTIPLESEL)) {
        POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        bool outside = false;
        int i = ItemFromPoint(l, pt, &outside);
        if (pt.y < 0 || pt.y >= Client(l).bottom) EnsureVisible(l, i);
        // Acts only when the item changes. In an extended box the drag counts as Shift, so it
        // stretches the range from the anchor set by the press.
        if (n > 0 && i != l->Caret) SelChangeFromUser(l, i, (Style(l) & LBS_EXTENDEDSEL) != 0, false, false);
      }
      return 0;
    case WM_LBUTTONUP:
      if (l->Tracking) {
        l->Tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: l->Tracking = false; return 0;
    case WM_KEYDOWN: {
      // Besides having nothing to select, the clamp below needs n - 1 to be at least 0.
      if (n == 0) return 0;
      bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
      int from = MultiSel(l) ? l->Caret : (l->Cur >= 0 ? l->Cur : l->Caret);
      // One item less than a view, so that one stays visible as context: 3 visible items give a
      // step of 2.
      int page = std::max(1, VisibleFrom(l, l->Top) - 1);
      int to = from;
      switch (wp) {
        case VK_UP: case VK_LEFT: to = from - 1; break;
        // With nothing selected, the first Down picks item 0 and does not skip to item 1.
        case VK_DOWN: case VK_RIGHT: to = l->Cur < 0 && !MultiSel(l) ? 0 : from + 1; break;
        case VK_PRIOR: to = from - page; break;
        case VK_NEXT: to = from + page; break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        case VK_SPACE:
          if (Style(l) & LBS_MULTIPLESEL) return SelChangeFromUser(l, from, false, false, true);
          if (Style(l) & LBS_EXTENDEDSEL) return SelChangeFromUser(l, from, shift, ctrl, true);
          return 0;
        default: return DefWindowProc(hwnd, msg, wp, lp);
      }
      to = std::clamp(to, 0, n - 1);
      // Arrow keys move only the caret in this style; Space then toggles the item it is on.
      if (Style(l) & LBS_MULTIPLESEL) {
        l->Caret = to;
        EnsureVisible(l, to);
        Invalidate(l);
        return 0;
      }
      // Ctrl with an arrow moves the caret and keeps the selection, so that Ctrl with Space can
      // add separate items.
      if ((Style(l) & LBS_EXTENDEDSEL) && ctrl && !shift) {
        l->Caret = to;
        EnsureVisible(l, to);
        Invalidate(l);
        return 0;
      }
      return SelChangeFromUser(l, to, shift, false, false);
    }
    case WM_CHAR: {
      // a letter moves to the next item that starts with it
      if (wp < 0x20 || n == 0 || !HasStrings(l)) return 0;
      std::string prefix(1, static_cast<char>(wp));
      int from = MultiSel(l) ? l->Caret : l->Cur;
      // Starts after the current item and wraps round to it last: with 5 items and item 3 current,
      // the order is 4, 0, 1, 2, 3. With no selection, from is -1 and the search begins at item 0.
      for (int k = 1; k <= n; ++k) {
        int i = (from + k + n) % n;
        if (StartsNoCase(l->Items[static_cast<size_t>(i)].Text, prefix)) return SelChangeFromUser(l, i, false, false, false);
      }
      return 0;
    }
    case WM_VSCROLL: {
      // The target may lie out of range, as with SB_BOTTOM's n, since SetTop clamps it.
      int top = l->Top;
      switch (LOWORD(wp)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= std::max(1, VisibleFrom(l, top) - 1); break;
        case SB_PAGEDOWN: top += std::max(1, VisibleFrom(l, top) - 1); break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = n; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: top = HIWORD(wp); break;
        default: return 0;
      }
      SetTop(l, top);
      return 0;
    }
    case WM_HSCROLL: {
      int x = l->XOffset, w = Client(l).right;
      switch (LOWORD(wp)) {
        case SB_LINELEFT: x -= 8; break;
        case SB_LINERIGHT: x += 8; break;
        case SB_PAGELEFT: x -= w; break;
        case SB_PAGERIGHT: x += w; break;
        case SB_LEFT: x = 0; break;
        case SB_RIGHT: x = l->HExtent; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: x = HIWORD(wp); break;
        default: return 0;
      }
      // Horizontal positions are pixels: an extent of 300 in a view of 200 allows 0 to 100.
      x = std::clamp(x, 0, std::max(0, l->HExtent - w));
      if (x != l->XOffset) {
        l->XOffset = x;
        UpdateScroll(l);
        Invalidate(l);
      }
      return 0;
    }
    case WM_MOUSEWHEEL:
      // One wheel notch is a delta of 120 and moves three items; a positive delta scrolls up.
      SetTop(l, l->Top - GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA * 3);
      return 0;
    case LB_ADDSTRING: return Insert(l, -1, lp, (Style(l) & LBS_SORT) != 0);
    // Uses the given position even in a box with LBS_SORT; -1 appends.
    case LB_INSERTSTRING: return Insert(l, static_cast<int>(static_cast<LONG>(wp)), lp, false);
    case LB_DELETESTRING: {
      if (!valid(wp)) return LB_ERR;
      int i = static_cast<int>(wp);
      l->Items.erase(l->Items.begin() + i);
      // Removing the selected item leaves nothing selected, while a selection further down follows
      // its item.
      if (l->Cur == i)
        l->Cur = -1;
      else if (l->Cur > i)
        --l->Cur;
      if (l->Caret >= Count(l)) l->Caret = std::max(0, Count(l) - 1);
      // With fewer items the old top may leave part of the view empty, so it is clamped again. The
      // result is the number of items left.
      SetTop(l, l->Top);
      UpdateScroll(l);
      Invalidate(l);
      return Count(l);
    }
    case LB_RESETCONTENT:
      l->Items.clear();
      l->Cur = -1;
      l->Caret = l->Anchor = l->Top = 0;
      UpdateScroll(l);
      Invalidate(l);
      return 0;
    case LB_GETCOUNT: return n;
    case LB_GETTEXT:
      if (!valid(wp)) return LB_ERR;
      if (!HasStrings(l)) {
        if (lp) *reinterpret_cast<ULONG_PTR*>(lp) = l->Items[wp].Data;
        return sizeof(ULONG_PTR);
      }
      // No buffer size is passed, so the caller must provide the length from LB_GETTEXTLEN plus
      // one byte for the terminator. string::copy does not write that byte, hence the next step.
      if (lp) {
        const std::string& s = l->Items[wp].Text;
        s.copy(reinterpret_cast<char*>(lp), s.size());
        reinterpret_cast<char*>(lp)[s.size()] = 0;
      }
      return static_cast<LRESULT>(l->Items[wp].Text.size());
    case LB_GETTEXTLEN:
      if (!valid(wp)) return LB_ERR;
      return HasStrings(l) ? static_cast<LRESULT>(l->Items[wp].Text.size()) : static_cast<LRESULT>(sizeof(ULONG_PTR));
    case LB_GETITEMDATA: return valid(wp) ? static_cast<LRESULT>(l->Items[wp].Data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!valid(wp)) return LB_ERR;
      l->Items[wp].Data = static_cast<ULONG_PTR>(lp);
      return 0;
    case LB_GETCURSEL:
      // With multiple selection this answers the caret, selected or not, and LB_ERR for an empty
      // box.
      if (MultiSel(l)) return l->Caret < n ? l->Caret : LB_ERR;
      return l->Cur;
    case LB_SETCURSEL: {
      if (MultiSel(l)) return LB_ERR;
      int i = static_cast<int>(static_cast<LONG>(wp));
      // Passing -1 is the way to clear the selection, and the answer is LB_ERR in that case too.
      if (i < 0 || i >= n) {
        l->Cur = -1;
        SelectOnly(l, -1);
        Invalidate(l);
        return LB_ERR;
      }
      l->Cur = l->Caret = i;
      SelectOnly(l, i);
      EnsureVisible(l, i);
      Invalidate(l);
      return i;
    }
    case LB_GETSEL:
      if (!valid(wp)) return LB_ERR;
      return MultiSel(l) ? (l->Items[wp].Selected ? 1 : 0) : (static_cast<int>(wp) == l->Cur ? 1 : 0);
    case LB_SETSEL: {
      if (!MultiSel(l)) return LB_ERR;
      // Here the index is in `lp` and the new state in `wp`; -1 applies it to all items.
      int i = static_cast<int>(static_cast<LONG>(lp));
      if (i == -1) {
        for (auto& it : l->Items) it.Selected = wp != 0;
      } else {
        if (i < 0 || i >= n) return LB_ERR;
        l->Items[static_cast<size_t>(i)].Selected = wp != 0;
        l->Caret = i;
      }
      Invalidate(l);
      return 0;
    }
    case LB_SELITEMRANGE: {
      if (!MultiSel(l)) return LB_ERR;
      int a = LOWORD(static_cast<uintptr_t>(lp)), b = HIWORD(static_cast<uintptr_t>(lp));
      // The two ends may come in either order, and the part beyond the last item is ignored.
      for (int k = std::min(a, b); k <= std::max(a, b) && k < n; ++k) l->Items[static_cast<size_t>(k)].Selected = wp != 0;
      Invalidate(l);
      return 0;
    }
    case LB_GETSELCOUNT: {
      if (!MultiSel(l)) return LB_ERR;
      return std::count_if(l->Items.begin(), l->Items.end(), [](const TItem& it) { return it.Selected; });
    }
    case LB_GETSELITEMS: {
      if (!MultiSel(l)) return LB_ERR;
      int* out = reinterpret_cast<int*>(lp);
      // `wp` is the room in the caller's array, counted in items. The result is how many indices
      // were written, in ascending order.
      int max = static_cast<int>(wp), k = 0;
      for (int i = 0; i < n && k < max; ++i)
        if (l->Items[static_cast<size_t>(i)].Selected) out[k++] = i;
      return k;
    }
    case LB_GETTOPINDEX: return l->Top;
    case LB_SETTOPINDEX:
      if (n && !valid(wp)) return LB_ERR;
      SetTop(l, static_cast<int>(wp));
      return 0;
    case LB_GETCARETINDEX: return l->Caret;
    case LB_SETCARETINDEX:
      if (!valid(wp)) return LB_ERR;
      l->Caret = static_cast<int>(wp);
      EnsureVisible(l, l->Caret);
      Invalidate(l);
      return 0;
    case LB_GETANCHORINDEX: return l->Anchor;
    case LB_SETANCHORINDEX:
      if (!valid(wp)) return LB_ERR;
      l->Anchor = static_cast<int>(wp);
      return 0;
    case LB_GETITEMHEIGHT:
      if (Variable(l)) return valid(wp) ? Height(l, static_cast<int>(wp)) : LB_ERR;
      return l->ItemHeight;
    case LB_SETITEMHEIGHT: {
      int h = LOWORD(static_cast<uintptr_t>(lp));
      if (h <= 0 || h > 255) return LB_ERR;
      // Changes only the given item in a variable box, and every item otherwise.
      if (Variable(l)) {
        if (!valid(wp)) return LB_ERR;
        l->Items[wp].Height = h;
      } else {
        l->ItemHeight = h;
      }
      SetTop(l, l->Top);
      UpdateScroll(l);
      Invalidate(l);
      return 0;
    }
    case LB_GETITEMRECT:
      // Index 0 is accepted in an empty box and gives the place a first item would take.
      if (!valid(wp) && !(n == 0 && wp == 0)) return LB_ERR;
      if (lp) *reinterpret_cast<RECT*>(lp) = n ? ItemRect(l, static_cast<int>(wp)) : RECT{0, 0, Client(l).right, l->ItemHeight};
      return 1;
    case LB_ITEMFROMPOINT: {
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      bool outside = false;
      int i = ItemFromPoint(l, pt, &outside);
      // The low word is the nearest item, the high word 1 when the point hit none.
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(i), outside ? 1 : 0));
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
      if (!lp || n == 0) return LB_ERR;
      int start = static_cast<int>(static_cast<LONG>(wp));
      // The search starts after this index and wraps round to end on it, so -1 covers the list
      // from the top. With 4 items and start 2 the order is 3, 0, 1, 2.
      if (start < -1 || start >= n) start = -1;
      int found = LB_ERR;
      for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        const TItem& it = l->Items[static_cast<size_t>(i)];
        bool match;
        if (!HasStrings(l))
          match = it.Data == static_cast<ULONG_PTR>(lp);
        else {
          std::string s = reinterpret_cast<const char*>(lp);
          // A prefix of equal length is the whole text, so the exact search ignores case as well.
          match = msg == LB_FINDSTRINGEXACT ? (StartsNoCase(it.Text, s) && it.Text.size() == s.size())
                                            : StartsNoCase(it.Text, s);
        }
        if (match) {
          found = i;
          break;
        }
      }
      if (msg == LB_SELECTSTRING && found != LB_ERR) {
        // With multiple selection only the caret moves to the match; the selected items stay as
        // they were.
        if (MultiSel(l))
          l->Caret = found;
        else {
          l->Cur = l->Caret = found;
          SelectOnly(l, found);
        }
        EnsureVisible(l, found);
        Invalidate(l);
      }
      return found;
    }
    case LB_GETHORIZONTALEXTENT: return l->HExtent;
    case LB_SETHORIZONTALEXTENT:
      l->HExtent = static_cast<int>(wp);
      // An offset the new extent no longer allows goes back to the left edge.
      if (l->XOffset > std::max(0, l->HExtent - static_cast<int>(Client(l).right))) l->XOffset = 0;
      UpdateScroll(l);
      Invalidate(l);
      return 0;
    case LB_SETCOUNT: return LB_ERR;  // no item-less boxes here
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace stdctl_listbox

void RegisterListBoxClass() {
  // Has to run before the first window of class WC_LISTBOX is created through this procedure.
  RegisterStandardClass(WC_LISTBOX, &stdctl_listbox::ListBoxProc);
}
