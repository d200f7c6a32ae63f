// Popup menus: a list of items (text, separators, owner-drawn ones) shown in a window of its own
// by TrackPopupMenu, which runs until an item is chosen or the menu is left; the window menu
// every window with WS_SYSMENU has; and the menu bar of a top-level window, whose items open
// their sub-menus as popups.
#include "UserInternal.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

// Holds menus as lists of items and runs them in message loops of their own. RunPopup measures a
// list, shows it in a window and reads input until an item is chosen or the menu is left;
// TrackPopupMenu uses it for menus that stand alone, TrackMenuBar for those under a bar. A popup
// under a bar reports through TBarLink why it ended, and the bar's loop then opens a neighbour,
// stays lit or finishes. Window menus are built on first request and grayed to match the window at
// each fetch. The bar and the window menu post the chosen command after the menu has gone.
struct HMENU__ {
  struct TItem {
    UINT Type = MFT_STRING;
    UINT State = 0;
    UINT Id = 0;
    // Belongs to the item: DestroyMenu and DeleteMenu free it too, while RemoveMenu only lets go
    // of it.
    HMENU SubMenu = nullptr;
    ULONG_PTR Data = 0;
    // Kept for whoever asks through GetMenuItemInfo. Destroying the menu does not delete these
    // bitmaps.
    HBITMAP Checked = nullptr, Unchecked = nullptr, Bitmap = nullptr;
    std::string Text;
    // An item's place in the popup, written by RunPopup at each opening; ItemAt and DrawItem
    // depend on it.
    int Top = 0, Height = 0;
    int Left = 0, Width = 0;  // on a menu bar: the item's place from the band's left
  };
  // Inserting or erasing moves the items, so a pointer from FindItem holds only until the list
  // changes.
  std::vector<TItem> Items;
  // Null for ordinary menus. When set, TrackPopupMenu posts the choice as WM_SYSCOMMAND instead of
  // WM_COMMAND.
  HWND SystemOf = nullptr;  // the window whose window menu this is
};

namespace user_menus {

constexpr int kMargin = 3, kTextIndent = 24;

// The one test for what can be lit by the arrows, chosen by mouse or Enter, or reached by its
// letter.
bool Selectable(const HMENU__::TItem& it) { return !(it.Type & MFT_SEPARATOR) && !(it.State & MFS_GRAYED); }

// A popup opened from a menu bar: what ended it, for the bar to go on.
struct TBarLink {
  TWnd* Bar = nullptr;
  // Position on the bar of the item whose popup is open.
  int Item = -1;
  // Stays None if the popup ends without a choice and without Leave being called; the bar then
  // finishes, as for CloseAll.
  enum TOutcome { None, Chosen, Switch, CloseAll, Back } Outcome = None;
  // The bar item to go to; read only when the outcome is Switch.
  int Next = -1;
};

// The state of one running popup. It lives on RunPopup's stack, and the popup window reaches it
// through a property, which must be gone before that function returns.
struct TTrack {
  // Null for a menu that was not opened from a bar.
  TBarLink* Link = nullptr;
  HMENU Menu = nullptr;
  HWND Owner = nullptr;
  HWND Wnd = nullptr;
  // Index of the lit item, or -1 for none.
  int Hot = -1;
  bool Done = false;
  // The chosen item's id. 0 stands for no choice, so an item needs an id other than 0 to be
  // reported.
  UINT Chosen = 0;
  int Width = 0;
  HFONT Bold = nullptr;  // the default item's text
};

const char* const kProp = "StdCtl.PopupMenu";

HFONT MenuFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// The menu font in bold, for the item that runs by default.
HFONT NewBoldMenuFont() {
  // Takes the description of the menu font and changes only the weight. The caller owns the new
  // font and has to delete it.
  LOGFONT lf{};
  GetObject(MenuFont(), sizeof lf, &lf);
  lf.lfWeight = FW_BOLD;
  return CreateFontIndirect(&lf);
}

// Takes y in the popup's client coordinates and leaves x to the caller. The lower edge belongs to
// the next item: with a margin of 3 and items 20 high, 22 is still item 0 and 23 is item 1. In the
// margins the answer is -1.
int ItemAt(TTrack* t, int y) {
  for (size_t i = 0; i < t->Menu->Items.size(); ++i) {
    const auto& it = t->Menu->Items[i];
    if (y >= it.Top && y < it.Top + it.Height) return static_cast<int>(i);
  }
  return -1;
}

void DrawItem(TTrack* t, HDC dc, int i) {
  const auto& it = t->Menu->Items[static_cast<size_t>(i)];
  RECT r{kMargin, it.Top, t->Width - kMargin, it.Top + it.Height};
  bool hot = i == t->Hot;
  if (it.Type & MFT_OWNERDRAW) {
    DRAWITEMSTRUCT d{ODT_MENU, 0, it.Id, ODA_DRAWENTIRE,
                     (hot ? ODS_SELECTED : 0u) | ((it.State & MFS_GRAYED) ? ODS_GRAYED : 0u), nullptr, dc, r, it.Data};
    // For menus the structure carries the menu handle in the window field, as owners drawing menu
    // items expect.
    d.hwndItem = reinterpret_cast<HWND>(t->Menu);
    SendMessage(t->Owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d));
    return;
  }
  if (it.Type & MFT_SEPARATOR) {
    // A flat line in the middle of the item: for a separator from 3 to 11 it runs from 6 to 8.
    RECT line{r.left + 2, (r.top + r.bottom) / 2 - 1, r.right - 2, (r.top + r.bottom) / 2 + 1};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  HBRUSH bk = GetSysColorBrush(hot ? COLOR_HIGHLIGHT : COLOR_MENU);
  FillRect(dc, &r, bk);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor((it.State & MFS_GRAYED) ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  RECT tr{r.left + kTextIndent, r.top, r.right - 8, r.bottom};
  HGDIOBJ old = SelectObject(dc, (it.State & MFS_DEFAULT) && t->Bold ? t->Bold : MenuFont());
  // A tab parts the label from its shortcut: "&Close\tAlt+F4" draws "Close" on the left and
  // "Alt+F4" on the right. Without a tab the whole text is the label.
  size_t tab = it.Text.find('\t');
  std::string text = it.Text.substr(0, tab);
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &tr, DT_SINGLELINE | DT_VCENTER);
  if (tab != std::string::npos) {
    std::string keys = it.Text.substr(tab + 1);
    // The shortcut is drawn without prefix handling, so an ampersand in it shows as itself.
    DrawText(dc, keys.c_str(), static_cast<int>(keys.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
  }
  // The bold font is deleted when the menu ends and must not be left selected in the device
  // context.
  SelectObject(dc, old);
}

// Only paints and refuses activation; the menu's mouse and key input is taken in RunPopup's loop
// before it gets here. Until the property is set, and again after it is removed, everything takes
// the default way.
LRESULT MenuProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* t = static_cast<TTrack*>(GetProp(hwnd, kProp));
  if (!t) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc{};
      GetClientRect(hwnd, &rc);
      FillRect(dc, &rc, GetSysColorBrush(COLOR_MENU));
      for (size_t i = 0; i < t->Menu->Items.size(); ++i) DrawItem(t, dc, static_cast<int>(i));
      // The border comes last, so the background and the items cannot cover it.
      DrawEdge(dc, &rc, EDGE_RAISED, BF_RECT);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // A click on the menu must not take activation away from the owner.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

void SetHot(TTrack* t, int i) {
  // The pointer moves many times over one item; returning here saves a repaint and a repeated
  // WM_MENUSELECT.
  if (i == t->Hot) return;
  t->Hot = i;
  InvalidateRect(t->Wnd, nullptr, FALSE);
  // Only a popup under a bar reports its highlight to the owner, and only when an item is lit, not
  // when the light goes out.
  if (t->Link && i >= 0) {
    const auto& it = t->Menu->Items[static_cast<size_t>(i)];
    UINT flags = MF_HILITE | (it.SubMenu ? MF_POPUP : 0u) | (it.State & (MF_GRAYED | MF_DISABLED | MF_CHECKED));
    // The low word is the position for an item with a sub-menu and the id for any other.
    SendMessage(t->Owner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(it.SubMenu ? static_cast<UINT>(i) : it.Id), flags),
                reinterpret_cast<LPARAM>(t->Menu));
  }
}

// Moves the light by one selectable item up or down and wraps at the ends. If nothing can be
// selected it stays where it was.
void Step(TTrack* t, int dir) {
  int n = static_cast<int>(t->Menu->Items.size());
  for (int k = 1; k <= n; ++k) {
    // Adding twice the count keeps the dividend from going negative. With three items and none
    // lit, down gives (-1 + 1 + 6) % 3 = 0, the first, and up gives (0 - 1 + 6) % 3 = 2, the last.
    // An empty menu never gets here, so there is no division by 0.
    int i = ((t->Hot < 0 ? (dir > 0 ? -1 : 0) : t->Hot) + dir * k + n * 2) % n;
    if (Selectable(t->Menu->Items[static_cast<size_t>(i)])) {
      SetHot(t, i);
      return;
    }
  }
}

// The selectable item whose "&" letter is the key's, or -1.
int ItemOfKey(HMENU menu, UINT vk) {
  // Key codes equal the capital letters and digits only in these ranges; other keys name no item.
  if (!((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) return -1;
  for (size_t i = 0; i < menu->Items.size(); ++i) {
    const auto& it = menu->Items[i];
    if (!Selectable(it)) continue;
    // Stops at the tab, so an ampersand in the shortcut text does not count.
    for (size_t k = 0; k + 1 < it.Text.size() && it.Text[k] != '\t'; ++k) {
      if (it.Text[k] != '&') continue;
      // A doubled ampersand is a literal one and is stepped over: in "Cut && &Paste" the letter is
      // P.
      if (it.Text[k + 1] == '&') {
        ++k;
        continue;
      }
      // The cast to unsigned char keeps letters above 127 from reaching toupper as negative
      // numbers.
      if (static_cast<UINT>(std::toupper(static_cast<unsigned char>(it.Text[k + 1]))) == vk) return static_cast<int>(i);
      // Only the first marked letter of an item counts.
      break;
    }
  }
  return -1;
}

void Choose(TTrack* t, int i) {
  // Nothing under the pointer, no matching letter or a grayed item leaves the menu open.
  if (i < 0 || !Selectable(t->Menu->Items[static_cast<size_t>(i)])) return;
  t->Chosen = t->Menu->Items[static_cast<size_t>(i)].Id;
  t->Done = true;
}

// Ends a popup under a bar without a choice. The link must not be null here.
void Leave(TTrack* t, TBarLink::TOutcome how, int next = -1) {
  t->Link->Outcome = how;
  t->Link->Next = next;
  t->Done = true;
}

// Input a popup opened from a menu bar hands back to the bar: the pointer on another bar item, a
// click on the bar, the arrows across, Escape, and Alt or F10. Answers whether it took it.
bool HandleForBar(TTrack* t, const MSG& m, bool inside, POINT screen) {
  TBarLink* l = t->Link;
  // The owner may have lost its menu meanwhile; the count is then 0, and the divisions below use
  // at least 1.
  int n = static_cast<int>(l->Bar->Menu ? l->Bar->Menu->Items.size() : 0);
  switch (m.message) {
    case WM_MOUSEMOVE:
      if (!inside) {
        int b = MenuBarItemAt(l->Bar, screen);
        // The open item's own place on the bar does not count, so moving back onto it leaves the
        // popup open.
        if (b >= 0 && b != l->Item) Leave(t, TBarLink::Switch, b);
      }
      // Not taken even after a switch; Handle looks at Done next and stops there.
      return false;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (!inside) {
        int b = MenuBarItemAt(l->Bar, screen);
        // Pressing another bar item goes to its popup; pressing the open one again, or anywhere
        // else outside, closes the whole menu.
        Leave(t, b >= 0 && b != l->Item ? TBarLink::Switch : TBarLink::CloseAll, b);
        return true;
      }
      return false;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      switch (m.wParam) {
        // Wraps round the bar: from item 0 of four, left gives (0 + 4 - 1) % 4 = 3.
        case VK_LEFT: Leave(t, TBarLink::Switch, (l->Item + n - 1) % std::max(n, 1)); return true;
        case VK_RIGHT: Leave(t, TBarLink::Switch, (l->Item + 1) % std::max(n, 1)); return true;
        case VK_ESCAPE: Leave(t, TBarLink::Back); return true;
        case VK_MENU:
        case VK_F10: Leave(t, TBarLink::CloseAll); return true;
      }
      // Remaining system keys are swallowed while a bar's popup is open; plain keys go on to
      // Handle, which knows the up and down arrows, Enter and the letters.
      return m.message == WM_SYSKEYDOWN;
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      return true;
  }
  return false;
}

// Input while the menu is up: the menu takes the mouse and the keys.
void Handle(TTrack* t, const MSG& m) {
  if (t->Link) {
    POINT sp = m.pt;  // where the pointer was for this message, not where it is by now
    POINT cp = sp;
    ScreenToClient(t->Wnd, &cp);
    RECT rc{};
    GetClientRect(t->Wnd, &rc);
    if (HandleForBar(t, m, PtInRect(&rc, cp), sp)) return;
    // A move onto another bar item ends the popup without counting as taken, and its highlight
    // must not be changed any more.
    if (t->Done) return;
  }
  POINT sp{};
  switch (m.message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      sp = m.pt;
      POINT cp = sp;
      ScreenToClient(t->Wnd, &cp);
      RECT rc{};
      GetClientRect(t->Wnd, &rc);
      bool inside = PtInRect(&rc, cp);
      int i = inside ? ItemAt(t, cp.y) : -1;
      if (m.message == WM_MOUSEMOVE) {
        // Over a grayed item, a separator or outside the menu nothing is lit.
        SetHot(t, i >= 0 && Selectable(t->Menu->Items[static_cast<size_t>(i)]) ? i : -1);
      } else if (m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN) {
        if (!inside) t->Done = true;  // a click elsewhere leaves the menu
      } else if (inside) {
        // The choice falls on releasing the button, not on pressing it. A release outside is
        // ignored, so letting go of the click that opened the menu does not close it.
        Choose(t, i);
      }
      return;
    }
    // a window without the focus (a minimized one) hears its keys as system keys
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      switch (m.wParam) {
        case VK_ESCAPE: t->Done = true; break;
        case VK_UP: Step(t, -1); break;
        case VK_DOWN: Step(t, 1); break;
        case VK_RETURN: Choose(t, t->Hot); break;
        default: Choose(t, ItemOfKey(t->Menu, static_cast<UINT>(m.wParam))); break;
      }
      return;
    // Reached by the other mouse and key messages, such as key releases, which go to their own
    // window.
    default: DispatchMessage(&m);
  }
}

}  // namespace user_menus

using namespace user_menus;

// Popups and bars share one structure; which of the two a menu is depends only on where it is
// used.
HMENU CreatePopupMenu() { return new HMENU__; }
HMENU CreateMenu() { return new HMENU__; }

BOOL DestroyMenu(HMENU menu) {
  if (!menu) return FALSE;
  // Goes down through the sub-menus. Items without one pass null, which is answered with FALSE and
  // ends the descent.
  for (auto& it : menu->Items) DestroyMenu(it.SubMenu);
  delete menu;
  return TRUE;
}

int GetMenuItemCount(HMENU menu) { return menu ? static_cast<int>(menu->Items.size()) : -1; }

// Fields not named in the mask keep the defaults of a new item: a text item, enabled, with id 0.
// The text is copied, so the caller's buffer is free again afterwards.
BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
  if (!menu || !info) return FALSE;
  HMENU__::TItem it;
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) it.Type = info->fType;
  if (info->fMask & MIIM_STATE) it.State = info->fState;
  if (info->fMask & MIIM_ID) it.Id = info->wID;
  if (info->fMask & MIIM_SUBMENU) it.SubMenu = info->hSubMenu;
  if (info->fMask & MIIM_DATA) it.Data = info->dwItemData;
  if (info->fMask & MIIM_CHECKMARKS) {
    it.Checked = info->hbmpChecked;
    it.Unchecked = info->hbmpUnchecked;
  }
  if (info->fMask & MIIM_BITMAP) it.Bitmap = info->hbmpItem;
  // The type has to be taken over before this, as separators, owner-drawn items and bitmaps get no
  // text.
  if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && info->dwTypeData &&
      !(it.Type & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_BITMAP)))
    it.Text = info->dwTypeData;
  // Starts as the end of the list: a position beyond it and an unknown id both append. A known id
  // inserts in front of that item, and of several with the same id the last one counts.
  size_t at = menu->Items.size();
  if (byPosition) {
    at = std::min<size_t>(item, at);
  } else {
    for (size_t i = 0; i < menu->Items.size(); ++i)
      if (menu->Items[i].Id == item) at = i;
  }
  menu->Items.insert(menu->Items.begin() + static_cast<std::ptrdiff_t>(at), it);
  return TRUE;
}

// Type, state, id, sub-menu and data are filled in whatever the mask says; the bitmaps only when
// asked for. On FALSE the structure is left untouched.
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info) {
  if (!menu || !info) return FALSE;
  const HMENU__::TItem* found = nullptr;
  if (byPosition) {
    if (item < menu->Items.size()) found = &menu->Items[item];
  } else {
    for (auto& it : menu->Items)
      if (it.Id == item) found = &it;
  }
  if (!found) return FALSE;
  info->fType = found->Type;
  info->fState = found->State;
  info->wID = found->Id;
  info->hSubMenu = found->SubMenu;
  info->dwItemData = found->Data;
  if (info->fMask & MIIM_CHECKMARKS) {
    info->hbmpChecked = found->Checked;
    info->hbmpUnchecked = found->Unchecked;
  }
  if (info->fMask & (MIIM_BITMAP | MIIM_TYPE)) info->hbmpItem = found->Bitmap;
  if (info->dwTypeData && info->cch > 0) {
    // On entry cch is the buffer's size with its final zero, on return the full length of the
    // text. "Open" with a size of 3 gives "Op" and 4; a null buffer just gets the length.
    size_t n = std::min<size_t>(found->Text.size(), info->cch - 1);
    found->Text.copy(info->dwTypeData, n);
    info->dwTypeData[n] = 0;
  }
  info->cch = static_cast<UINT>(found->Text.size());
  return TRUE;
}

namespace user_menus {

// Shows the menu at a screen point and runs it until it is left; answers the chosen item's id (0
// for none). A popup of a menu bar starts with its first item highlighted when the keys opened it.
UINT RunPopup(HMENU menu, int x, int y, HWND owner, TBarLink* link, bool firstHot) {
  // The class is registered at the first popup. The flag takes the result, so a failure is tried
  // again next time.
  static bool registered = false;
  if (!registered) {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = &MenuProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "StdCtlPopupMenu";
    registered = RegisterClassEx(&wc) != 0;
  }
  TTrack t;
  t.Link = link;
  t.Menu = menu;
  t.Owner = owner;
  // sizes: owner-drawn items are measured by the owner
  t.Bold = NewBoldMenuFont();
  // Deletes the bold font on every way out of the function, including the early one when no window
  // can be made. It holds a reference, so it acts on the font stored in the state.
  struct TFreeFont {
    HFONT& F;
    ~TFreeFont() {
      if (F) DeleteObject(F);
    }
  } freeBold{t.Bold};
  // No window exists yet, so the texts are measured on a screen device context.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  int top = kMargin, width = 120;
  // The places are written into the menu's own items and renewed at each opening, since texts and
  // owner-drawn sizes may have changed. Three items of 20 with a margin of 3 start at 3, 23 and 43
  // and give a window 66 high.
  for (auto& it : menu->Items) {
    int h = 20, w = 0;
    if (it.Type & MFT_OWNERDRAW) {
      // The size starts at 0 by 0 and stays so if the owner does not answer.
      MEASUREITEMSTRUCT mi{ODT_MENU, 0, it.Id, 0, 0, it.Data};
      SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mi));
      h = static_cast<int>(mi.itemHeight);
      w = static_cast<int>(mi.itemWidth);
    } else if (it.Type & MFT_SEPARATOR) {
      h = 8;
    } else {
      SIZE sz{};
      HGDIOBJ was = SelectObject(dc, (it.State & MFS_DEFAULT) && t.Bold ? t.Bold : MenuFont());
      GetTextExtentPoint32(dc, it.Text.c_str(), static_cast<int>(it.Text.size()), &sz);
      SelectObject(dc, was);
      // Indent on the left, 16 on the right and 24 more to part a shortcut from its label. A text
      // 90 wide with a tab gives 154, and 160 with both margins; the menu is at least 120 wide.
      w = sz.cx + kTextIndent + 16 + (it.Text.find('\t') != std::string::npos ? 24 : 0);
    }
    it.Top = top;
    it.Height = h;
    top += h;
    width = std::max(width, w + 2 * kMargin);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  t.Width = width;
  // The menu stays on the screen of its point: where it does not fit below or right of the
  // point, it opens above or left of it (a minimized window's caption bar lies at the foot).
  const int height = top + kMargin;
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (GetMonitorInfo(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST), &mi)) {
    const RECT& s = mi.rcMonitor;
    // On a screen ending at 1000, a menu 100 high asked for at 980 opens at 880 and ends at the
    // point. A menu higher than the room above it starts at the screen's top edge.
    if (y + height > s.bottom) y = std::max<int>(s.top, std::min<int>(y, s.bottom) - height);
    if (x + width > s.right) x = std::max<int>(s.left, std::min<int>(x, s.right) - width);
    y = std::max<int>(y, s.top);
    x = std::max<int>(x, s.left);
  }
  t.Wnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "StdCtlPopupMenu", "", WS_POPUP, x, y, width, height,
                         owner, nullptr, nullptr, nullptr);
  if (!t.Wnd) return 0;
  SetWindowDesktopType(t.Wnd, WDT_POPUPMENU);
  SetProp(t.Wnd, kProp, &t);
  // Needs the window and the link in place, because lighting an item repaints the one and reports
  // through the other.
  if (firstHot) Step(&t, 1);
  ShowWindow(t.Wnd, SW_SHOWNOACTIVATE);
  UpdateWindow(t.Wnd);  // the items show (and owner-drawn ones are drawn) before any input is read
  // With the capture, clicks outside the popup come to this loop too, which is how they can close
  // it.
  SetCapture(t.Wnd);
  while (!t.Done) {
    MSG m;
    // No further message is to be had: the menu ends as if left without a choice.
    if (!GetModalMessage(&m)) break;
    bool input = (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) || (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST);
    if (input) Handle(&t, m);
    else DispatchMessage(&m);
    // Handlers run by a dispatched message may have taken the capture; without it a click
    // elsewhere would go unnoticed.
    if (GetCapture() != t.Wnd && !t.Done) SetCapture(t.Wnd);
  }
  if (GetCapture() == t.Wnd) ReleaseCapture();
  // Removed before the window is destroyed, so its last messages no longer reach the state on this
  // stack.
  RemoveProp(t.Wnd, kProp);
  DestroyWindow(t.Wnd);
  // The other outcomes were set by Leave, at the place where the popup was given up.
  if (link && t.Chosen) link->Outcome = TBarLink::Chosen;
  return t.Chosen;
}

}  // namespace user_menus

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!menu || !owner || menu->Items.empty()) return FALSE;
  // Sent before measuring, so the owner can still gray, check or rename items. The high word tells
  // a window menu from an ordinary one.
  SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, menu->SystemOf ? 1 : 0));
  TTrack t;
  t.Chosen = RunPopup(menu, x, y, owner, nullptr, false);
  // With this flag the caller gets the id itself and no message is posted; otherwise the answer
  // only tells whether something was chosen.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(t.Chosen);
  if (t.Chosen && !(flags & TPM_NONOTIFY)) PostMessage(owner, menu->SystemOf ? WM_SYSCOMMAND : WM_COMMAND, t.Chosen, 0);
  return t.Chosen != 0;
}

namespace user_menus {

// The item an MF_BYCOMMAND or MF_BYPOSITION reference names, or null.
HMENU__::TItem* FindItem(HMENU menu, UINT item, UINT flags, size_t* index = nullptr) {
  if (!menu) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (item >= menu->Items.size()) return nullptr;
    if (index) *index = item;
    return &menu->Items[item];
  }
  // By command only items without a sub-menu are found; one that opens a sub-menu has to be named
  // by position. Of equal ids the first counts.
  for (size_t i = 0; i < menu->Items.size(); ++i)
    if (menu->Items[i].Id == item && !menu->Items[i].SubMenu) {
      if (index) *index = i;
      return &menu->Items[i];
    }
  return nullptr;
}

// Shared by RemoveMenu and DeleteMenu, which differ only in whether the item's sub-menu is
// destroyed with it.
bool TakeItem(HMENU menu, UINT item, UINT flags, bool freeSub) {
  size_t i = 0;
  if (!FindItem(menu, item, flags, &i)) return false;
  if (freeSub) DestroyMenu(menu->Items[i].SubMenu);
  menu->Items.erase(menu->Items.begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

// The default window menu of a window with these styles.
HMENU NewSystemMenu(HWND owner, DWORD style) {
  HMENU m = CreatePopupMenu();
  m->SystemOf = owner;
  bool boxes = style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  // the entries that act on the frame carry the system's pictures of its buttons
  auto add = [m](UINT flags, UINT id, const char* text, HBITMAP picture) {
    AppendMenu(m, flags, id, text);
    // Touches the item just appended, so it has to follow AppendMenu directly.
    m->Items.back().Bitmap = picture;
  };
  if (boxes) add(MF_STRING, SC_RESTORE, "&Restore", HBMMENU_POPUP_RESTORE);
  add(MF_STRING, SC_MOVE, "&Move", nullptr);
  if (style & WS_THICKFRAME) add(MF_STRING, SC_SIZE, "&Size", nullptr);
  if (style & WS_MINIMIZEBOX) add(MF_STRING, SC_MINIMIZE, "Mi&nimize", HBMMENU_POPUP_MINIMIZE);
  if (style & WS_MAXIMIZEBOX) add(MF_STRING, SC_MAXIMIZE, "Ma&ximize", HBMMENU_POPUP_MAXIMIZE);
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  // Marked as the default, so RunPopup measures and draws it in bold.
  add(MF_STRING | MF_DEFAULT, SC_CLOSE, "&Close\tAlt+F4", HBMMENU_POPUP_CLOSE);
  return m;
}

void SetGrayed(HMENU m, UINT id, bool grayed) {
  // A missing entry is passed over, so RefreshSystemMenu can name entries that the window's styles
  // left out.
  if (auto* it = FindItem(m, id, MF_BYCOMMAND)) it->State = grayed ? (it->State | MFS_GRAYED) : (it->State & ~MFS_GRAYED);
}

}  // namespace user_menus

// With MF_POPUP the id argument is really the handle of the sub-menu, and the item's own id stays
// 0.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
  if (!menu) return FALSE;
  HMENU__::TItem it;
  it.Type = (flags & MF_SEPARATOR) ? MFT_SEPARATOR : MFT_STRING;
  it.State = flags & (MF_GRAYED | MF_DISABLED | MF_DEFAULT | MF_CHECKED);
  if (flags & MF_POPUP) it.SubMenu = reinterpret_cast<HMENU>(id);
  else it.Id = static_cast<UINT>(id);
  if (text && !(flags & MF_SEPARATOR)) it.Text = text;
  menu->Items.push_back(it);
  return TRUE;
}

// The sub-menu of a removed item lives on and is the caller's to destroy.
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) { return TakeItem(menu, item, flags, false); }
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) { return TakeItem(menu, item, flags, true); }

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  auto* it = FindItem(menu, item, flags);
  // -1 tells a missing item from one that was enabled before, which gives 0.
  if (!it) return -1;
  BOOL was = static_cast<BOOL>(it->State & (MF_GRAYED | MF_DISABLED));
  // Both bits are replaced together: flags with neither of them enable the item again.
  it->State = (it->State & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return was;
}

// Answers all bits set for a missing item. Items with a sub-menu are found by position only, so
// MF_POPUP comes back only that way.
UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  auto* it = FindItem(menu, item, flags);
  if (!it) return 0xFFFFFFFF;
  UINT state = it->State & (MF_GRAYED | MF_DISABLED | MF_DEFAULT | MF_CHECKED);
  if (it->Type & MFT_SEPARATOR) state |= MF_SEPARATOR;
  if (it->SubMenu) state |= MF_POPUP;
  return state;
}

// An item with a sub-menu has no command of its own and is answered like a position out of range.
UINT GetMenuItemID(HMENU menu, int pos) {
  if (!menu || pos < 0 || static_cast<size_t>(pos) >= menu->Items.size() || menu->Items[static_cast<size_t>(pos)].SubMenu)
    return 0xFFFFFFFF;
  return menu->Items[static_cast<size_t>(pos)].Id;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  TWnd* w = Wnd(hwnd);
  if (!w) return nullptr;
  // Reverting drops the menu, and the next fetch builds a fresh default one. Handles from earlier
  // fetches are dead after this.
  if (revert) {
    FreeSystemMenu(w);
    return nullptr;
  }
  if (!(w->Style & WS_SYSMENU)) return nullptr;
  if (!w->SysMenu) w->SysMenu = NewSystemMenu(hwnd, w->Style);
  // Done at each fetch, so the grayed entries fit the window's present state even if it changed
  // since the menu was built.
  RefreshSystemMenu(w);
  return w->SysMenu;
}

void RefreshSystemMenu(TWnd* w) {
  HMENU m = w->SysMenu;
  if (!m) return;
  bool minimized = w->Style & WS_MINIMIZE, maximized = w->Style & WS_MAXIMIZE;
  // Restoring makes sense only for a minimized or maximized window, sizing only for one that is
  // neither; moving is barred just when maximized.
  SetGrayed(m, SC_RESTORE, !minimized && !maximized);
  SetGrayed(m, SC_MOVE, maximized);
  SetGrayed(m, SC_SIZE, minimized || maximized);
  SetGrayed(m, SC_MINIMIZE, minimized);
  SetGrayed(m, SC_MAXIMIZE, maximized);
  if (w->Class && (w->Class->Style & CS_NOCLOSE)) SetGrayed(m, SC_CLOSE, true);
}

void FreeSystemMenu(TWnd* w) {
  // A window that never had its menu fetched passes null, which DestroyMenu accepts.
  DestroyMenu(w->SysMenu);
  w->SysMenu = nullptr;
}

void TrackSystemMenu(TWnd* w, POINT screen) {
  HWND h = w;
  HMENU m = GetSystemMenu(h, FALSE);
  if (!m) return;
  SendMessage(h, WM_INITMENU, reinterpret_cast<WPARAM>(m), 0);
  // The handler of WM_INITMENU may have destroyed the window or reverted its menu. The handle is
  // looked up first, because `w` may be read only if the window still exists.
  if (!Wnd(h) || w->SysMenu != m) return;
  UINT cmd = static_cast<UINT>(TrackPopupMenu(m, TPM_RETURNCMD, screen.x, screen.y, 0, h, nullptr));
  // the command comes as the menu's own would: posted, after the menu has gone
  if (cmd && Wnd(h)) PostMessage(h, WM_SYSCOMMAND, cmd, 0);
}

// Only the check bit is changed; the answer is its former value, or -1 for a missing item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  auto* it = FindItem(menu, item, flags);
  if (!it) return static_cast<DWORD>(-1);
  DWORD was = it->State & MF_CHECKED;
  it->State = (it->State & ~MF_CHECKED) | (flags & MF_CHECKED);
  return was;
}

int GetMenuString(HMENU menu, UINT item, LPSTR text, int max, UINT flags) {
  auto* it = FindItem(menu, item, flags);
  if (!it) return 0;
  // A null buffer asks for the length. Otherwise `max` includes the final zero: "Open" with 3
  // gives "Op" and the answer 2.
  if (!text) return static_cast<int>(it->Text.size());
  if (max <= 0) return 0;
  size_t n = std::min<size_t>(it->Text.size(), static_cast<size_t>(max - 1));
  it->Text.copy(text, n);
  text[n] = 0;
  return static_cast<int>(n);
}

// The first item marked as default, by position or by id, or -1 for none. Sub-menus are not
// searched.
UINT GetMenuDefaultItem(HMENU menu, UINT byPos, UINT) {
  if (!menu) return static_cast<UINT>(-1);
  for (size_t i = 0; i < menu->Items.size(); ++i)
    if (menu->Items[i].State & MFS_DEFAULT) return byPos ? static_cast<UINT>(i) : menu->Items[i].Id;
  return static_cast<UINT>(-1);
}

// ---- the menu bar ---------------------------------------------------------------------------------

namespace user_menus {

constexpr int kBarPad = 7;  // room left and right of a bar item's text

std::string WithoutTab(const std::string& text) { return text.substr(0, text.find('\t')); }

// Measures the bar's items into their places along the band.
void LayoutBar(HMENU bar) {
  // Places are counted from the band's left and renewed before each use, since the items may have
  // changed: texts 30 and 40 wide get widths of 44 and 54, and the second starts at 44. A
  // separator is just a gap.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  int x = 0;
  for (auto& it : bar->Items) {
    std::string text = WithoutTab(it.Text);
    RECT r{0, 0, 0, 0};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    it.Left = x;
    it.Width = (it.Type & MFT_SEPARATOR) ? kBarPad : static_cast<int>(r.right - r.left) + 2 * kBarPad;
    x += it.Width;
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
}

// The bar item's rectangle in window coordinates.
RECT BarItemRect(TWnd* w, int i) {
  // LayoutBar must have run for the present items. The right edge is cut at the band's end; the
  // index is not checked.
  RECT band = MenuBarRect(w);
  const auto& it = w->Menu->Items[static_cast<size_t>(i)];
  return RECT{band.left + it.Left, band.top, std::min<LONG>(band.left + it.Left + it.Width, band.right), band.bottom};
}

// Draws the bar alone: the rest of the frame may be another's drawing (a skin's).
void RedrawBar(TWnd* w) {
  if (!IsWindowVisible(w)) return;
  RECT band = MenuBarRect(w);
  if (RectEmpty(band)) return;
  // The bar lies outside the client area, so a device context for the whole window is needed, and
  // its coordinates are the ones MenuBarRect uses.
  HDC dc = GetDCEx(w, nullptr, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS);
  if (!dc) return;
  PaintMenuBar(w, dc, band);
  ReleaseDC(w, dc);
}

}  // namespace user_menus

void PaintMenuBar(TWnd* w, HDC dc, const RECT& band) {
  FillRect(dc, &band, GetSysColorBrush(COLOR_MENU));
  LayoutBar(w->Menu);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  // Saves the state before clipping to the band, so the caller's clip region comes back. The old
  // font was taken out earlier and is put back separately after the restore.
  int saved = SaveDC(dc);
  IntersectClipRect(dc, band.left, band.top, band.right, band.bottom);
  for (size_t i = 0; i < w->Menu->Items.size(); ++i) {
    const auto& it = w->Menu->Items[i];
    if (it.Type & MFT_SEPARATOR) continue;
    RECT r = BarItemRect(w, static_cast<int>(i));
    bool hot = static_cast<int>(i) == w->MenuHot;
    if (hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor((it.State & MFS_GRAYED) ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    std::string text = WithoutTab(it.Text);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  RestoreDC(dc, saved);
  SelectObject(dc, old);
}

// Takes a screen point, turns it into window coordinates and answers the item there, or -1 for no
// menu, an empty band, a separator or a miss.
int MenuBarItemAt(TWnd* w, POINT screen) {
  if (!w || !GetMenu(w)) return -1;
  RECT band = MenuBarRect(w);
  if (RectEmpty(band)) return -1;
  RECT wr = ScreenWindowRect(w);
  POINT p{screen.x - wr.left, screen.y - wr.top};
  if (!PtIn(band, p)) return -1;
  LayoutBar(w->Menu);
  for (size_t i = 0; i < w->Menu->Items.size(); ++i) {
    const auto& it = w->Menu->Items[i];
    if (!(it.Type & MFT_SEPARATOR) && PtIn(BarItemRect(w, static_cast<int>(i)), p)) return static_cast<int>(i);
  }
  return -1;
}

// Runs the bar until a command is chosen or the bar is left. It starts at `item`, or at the item
// with the letter `key` if one is given, in which case `item` is ignored.
void TrackMenuBar(TWnd* w, int item, bool mouse, UINT key) {
  HWND h = w;
  HMENU bar = w->Menu;
  if (!bar) return;
  if (key) {
    item = ItemOfKey(bar, key);
    if (item < 0) {
      MessageBeep(0);  // no item has that letter
      return;
    }
  }
  SendMessage(h, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  // The handler may have destroyed the window, replaced the menu or emptied it, so all three are
  // looked at before going on.
  if (!Wnd(h) || w->Menu != bar || bar->Items.empty()) return;
  int n = static_cast<int>(bar->Items.size());
  item = std::clamp(item, 0, n - 1);
  // `open`: sub-menus show as items are reached (the mouse and a letter open at once, Alt alone
  // only lights the bar); `activate`: the lit item was asked for (a click, Enter, Down, its letter)
  bool open = mouse || key, activate = open;
  bool byMouse = mouse;
  UINT chosen = 0;
  bool done = false;
  // Lights an item, redraws the bar and tells the window. Handlers run in here, and for that
  // reason the loop checks the window and its menu again on each round.
  auto select = [&](int i) {
    w->MenuHot = i;
    RedrawBar(w);
    const auto& it = bar->Items[static_cast<size_t>(i)];
    UINT flags = MF_HILITE | (it.SubMenu ? MF_POPUP : 0u) | (byMouse ? MF_MOUSESELECT : 0u) |
                 (it.State & (MF_GRAYED | MF_DISABLED));
    SendMessage(h, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(it.SubMenu ? static_cast<UINT>(i) : it.Id), flags),
                reinterpret_cast<LPARAM>(bar));
  };
  select(item);
  SetCapture(h);
  while (!done && Wnd(h) && w->Menu == bar) {
    int hot = w->MenuHot;
    auto& it = bar->Items[static_cast<size_t>(hot)];
    if (activate && !it.SubMenu) {
      // a command on the bar itself runs when asked for; a grayed one does nothing
      activate = false;
      // A grayed item was asked for: the request is dropped and the loop goes back to waiting for
      // input with the item still lit.
      if (Selectable(it)) {
        chosen = it.Id;
        break;
      }
      continue;
    }
    activate = false;
    if (open && it.SubMenu && Selectable(it)) {
      HMENU sub = it.SubMenu;
      // Lets the window fill or gray the sub-menu just before it is shown; the low word is its
      // position on the bar.
      SendMessage(h, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(hot, 0));
      if (!Wnd(h) || w->Menu != bar) break;
      if (sub->Items.empty()) {
        // Otherwise the loop would come straight back here and never read a message.
        open = false;
        continue;
      }
      RECT r = BarItemRect(w, hot), wr = ScreenWindowRect(w);
      TBarLink link;
      link.Bar = w;
      link.Item = hot;
      // Opens right below its item. Opened by the keyboard it starts with its first selectable
      // item lit, by the mouse with none.
      UINT id = RunPopup(sub, wr.left + r.left, wr.top + r.bottom, h, &link, !byMouse);
      if (!Wnd(h)) break;
      switch (link.Outcome) {
        case TBarLink::Chosen: chosen = id; done = true; break;
        // `open` stays set, so the next round shows the new item's sub-menu at once.
        case TBarLink::Switch: select(link.Next); break;
        case TBarLink::Back:
          // Escape in a popup closes only the popup: the bar keeps its lit item and waits for
          // keys.
          open = false;
          byMouse = false;
          select(hot);
          break;
        default: done = true; break;
      }
      // The popup had the capture and gave it up at its end; the bar needs it back to hear clicks
      // outside the window.
      if (GetCapture() != h && !done) SetCapture(h);
      continue;
    }
    MSG m;
    if (!GetModalMessage(&m)) break;
    if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) {
      int b = MenuBarItemAt(w, m.pt);
      if (m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN) {
        if (b >= 0) {
          byMouse = true;
          select(b);
          open = activate = true;
        } else {
          done = true;  // a click elsewhere leaves the bar
        }
      } else if (m.message == WM_MOUSEMOVE && b >= 0 && b != hot) {
        select(b);
      }
      continue;
    }
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      byMouse = false;
      switch (m.wParam) {
        // Both directions wrap: from item 0 of three, left leads to 2.
        case VK_LEFT: select((hot + n - 1) % n); break;
        case VK_RIGHT: select((hot + 1) % n); break;
        case VK_DOWN:
        case VK_UP:
        // Opens the lit item's sub-menu, or runs the item if it is a plain command.
        case VK_RETURN: open = activate = true; break;
        case VK_ESCAPE:
          if (open) open = false;  // sub-menus stop opening; the next Escape leaves
          else done = true;
          break;
        case VK_MENU:
        case VK_F10: done = true; break;
        default: {
          int i = ItemOfKey(bar, static_cast<UINT>(m.wParam));
          if (i >= 0) {
            select(i);
            open = activate = true;
          } else {
            MessageBeep(0);
          }
        }
      }
      continue;
    }
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) continue;  // the bar has the keys
    DispatchMessage(&m);
  }
  // the keys the bar read were its own: letting go of Alt after it is no menu key
  UserState().MenuKeyAlone = 0;
  // The window may have gone during the loop; the light, the capture and the command matter only
  // if it still exists.
  if (Wnd(h)) {
    if (GetCapture() == h) ReleaseCapture();
    w->MenuHot = -1;
    RedrawBar(w);
    // All flag bits set together with a null menu is the usual sign that the menu has closed.
    SendMessage(h, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    // the command comes after the bar has been left, as a popup's does
    if (chosen && Wnd(h)) PostMessage(h, WM_COMMAND, chosen, 0);
  }
}

// Serves only the bar of the given window, by position, and answers in screen coordinates. Another
// menu, such as an open popup, gives FALSE, as does a bar with an empty band.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, RECT* rect) {
  TWnd* w = Wnd(hwnd);
  if (!w || !rect || !menu || GetMenu(hwnd) != menu || item >= menu->Items.size()) return FALSE;
  if (RectEmpty(MenuBarRect(w))) return FALSE;
  LayoutBar(menu);
  RECT r = BarItemRect(w, static_cast<int>(item)), wr = ScreenWindowRect(w);
  *rect = RECT{wr.left + r.left, wr.top + r.top, wr.left + r.right, wr.top + r.bottom};
  return TRUE;
}
