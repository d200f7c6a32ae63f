// Multiple-document windows: the "MDICLIENT" class and the default procedures of a frame and its
// children. The client keeps which child is active and whether the active one is maximized; the
// children are its child windows, in z-order.
#include "UserInternal.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace user_mdi {

// Runs multiple-document windows inside a frame. The client's procedure answers the WM_MDI
// messages and keeps its state in a TMdiClient hung on the window as a property; the frame and
// child procedures find that state through ClientOf and fall back to DefWindowProc without it. The
// active child changes in Activate, or in ChildGoing when a child is destroyed or minimized, and
// both then repaint the frame's caption, which carries a maximized child's title. Arranging reads
// the children in z-order from the window tree each time.
const char* const kClientProp = "User.MdiClient";
// Added to whatever styles a child's creator asked for, unless the client was made with
// MDIS_ALLCHILDSTYLES.
constexpr DWORD kChildStyles = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION |
                               WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// One per client window: allocated on WM_CREATE and freed on WM_NCDESTROY. It does not own the
// windows and the menu it names.
struct TMdiClient {
  HWND Frame = nullptr;
  HMENU WindowMenu = nullptr;
  // Command id of the first child in the window menu; 0 turns off choosing children by WM_COMMAND
  // in DefFrameProc.
  UINT FirstChild = 0;
  // The client's own creation style, which CreateChild searches for MDIS_ALLCHILDSTYLES.
  DWORD Style = 0;
  // Can still name a window that has gone, so code that acts on it asks IsWindow first. Null when
  // no child is active.
  HWND Active = nullptr;
  int Created = 0;  // children made so far, for the default places
};

// Null for a null handle and for a window without the property, so the result doubles as the test
// for being an MDI client.
TMdiClient* ClientOf(HWND client) { return client ? static_cast<TMdiClient*>(GetProp(client, kClientProp)) : nullptr; }

// CreateChild gives its windows this extended style; it tells them from other windows that may sit
// in the client.
bool IsMdiChild(HWND h) { return h && (GetWindowLong(h, GWL_EXSTYLE) & WS_EX_MDICHILD); }

// The children in z-order, topmost first (the minimized ones too).
std::vector<HWND> Children(HWND client) {
  // The list is a copy, so callers can restack or move the windows while walking it without losing
  // their place.
  std::vector<HWND> out;
  for (HWND c = GetWindow(client, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsMdiChild(c)) out.push_back(c);
  return out;
}

RECT ClientArea(HWND client) {
  RECT r{};
  GetClientRect(client, &r);
  return r;
}

// The window rectangle of a maximized child: its frame and caption just outside the client area.
RECT MaximizedPlace(HWND client, HWND child) {
  // Starts from the client area and grows it by the child's borders. With an 800 by 600 area, a
  // border of 4 and a caption of 20, the result is (-4, -24, 804, 604), so the child's own client
  // area fills the whole space. The maximize bit is masked out so the borders are those of the
  // plain style.
  RECT r = ClientArea(client);
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLong(child, GWL_STYLE)) & ~WS_MAXIMIZE, FALSE,
                     static_cast<DWORD>(GetWindowLong(child, GWL_EXSTYLE)));
  return r;
}

// MdiFrameCaption builds its text on demand, so the frame has to be repainted whenever the active
// child, its zoom or its title changes. A frame that has gone is skipped.
void RepaintFrameCaption(TMdiClient* c) {
  if (TWnd* f = Wnd(c->Frame)) InvalidateFrame(f);
}

// The state is changed first and the place set afterwards, so the place worked out here has the
// last word. For a child that is already maximized only the place is renewed, which is how WM_SIZE
// refits it to a resized client.
void Maximize(HWND client, HWND child) {
  if (!IsZoomed(child)) ShowWindow(child, SW_SHOWMAXIMIZED);
  RECT r = MaximizedPlace(client, child);
  SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool FrameActive(TMdiClient* c) {
  TWnd* f = Wnd(c->Frame);
  return f && f->NcActive;
}

// Makes a child the active one, or none when it is null. A window that is not an MDI child of this
// client is ignored, and so is the child that is active already; that early return also ends the
// loop when a message sent from here leads back through WM_CHILDACTIVATE.
void Activate(HWND client, HWND child) {
  TMdiClient* c = ClientOf(client);
  if (!c || (child && (GetParent(child) != client || !IsMdiChild(child)))) return;
  HWND old = IsWindow(c->Active) ? c->Active : nullptr;
  if (old == child) return;
  // Read before anything changes, because the old child is restored further down.
  bool carryMax = old && IsZoomed(old);
  // Set before any message goes out, so handlers that ask for the active child, or call in here
  // again, already see the new one.
  c->Active = child;
  if (old) {
    // The old child hears of its loss before the new one is raised; both get WM_MDIACTIVATE with
    // the old child in wParam and the new one in lParam.
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  }
  // The handlers just called may have destroyed the new child, hence the second look.
  if (child && IsWindow(child)) {
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!IsWindowVisible(child)) ShowWindow(child, SW_SHOWNA);
    // a maximized child hands its state over: the new one is maximized first, then the old restored
    if (carryMax && !IsZoomed(child)) Maximize(client, child);
    if (carryMax && old && IsWindow(old) && IsZoomed(old)) ShowWindow(old, SW_SHOWNOACTIVATE);
    // The caption is lit only if the frame itself is shown active; in a background frame the new
    // child stays dimmed like its frame.
    SendMessage(child, WM_NCACTIVATE, FrameActive(c), 0);
    SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    // Focus moves only if it was on the frame, on the client or on something in the frame outside
    // the new child. A control inside the child keeps it, and focus in another top-level window is
    // not pulled away.
    HWND f = GetFocus();
    if (IsWindow(child) && (f == c->Frame || f == client || (f && IsChild(c->Frame, f) && !IsChild(child, f))))
      SetFocus(child);
  }
  RepaintFrameCaption(c);
}

// The next (or previous) child to activate after `from`: visible and enabled ones only.
HWND NextChild(HWND client, HWND from, bool previous) {
  // Hidden and disabled children are passed over, but `from` itself stays in the list whatever its
  // state, since its position is the starting point.
  std::vector<HWND> all = Children(client);
  std::vector<HWND> ok;
  for (HWND h : all)
    if (h == from || (IsWindowVisible(h) && IsWindowEnabled(h))) ok.push_back(h);
  if (ok.empty()) return nullptr;
  auto it = std::find(ok.begin(), ok.end(), from);
  // Without a known starting point the topmost candidate is taken.
  if (it == ok.end()) return ok.front();
  // Only `from` is left, so there is nowhere to go.
  if (ok.size() == 1) return nullptr;
  // Going back takes the bottom window, which is the one that a forward step put there last; if
  // that is `from`, the one above it.
  if (previous) return ok.back() == from ? ok[ok.size() - 2] : ok.back();
  size_t i = static_cast<size_t>(it - ok.begin());
  return ok[(i + 1) % ok.size()];
}

// A null `from` means the active child. With A, B, C from the top, a forward step activates B and
// sends A down, giving B, C, A; the next step reaches C. A backward step from A, B, C brings C up,
// giving C, A, B, and nothing is sent to the bottom.
void ActivateNext(HWND client, HWND from, bool previous) {
  TMdiClient* c = ClientOf(client);
  if (!c) return;
  if (!from) from = c->Active;
  HWND next = NextChild(client, from, previous);
  if (!next || next == from) return;
  Activate(client, next);
  // going forwards the one left goes to the bottom, so repeating walks every child
  if (!previous && from && IsWindow(from))
    SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// A child is going: another one takes over the activation (and the maximized state).
void ChildGoing(HWND client, HWND child) {
  // Does nothing for a child that is not active, so the second call, made on WM_DESTROY after
  // WM_MDIDESTROY has already moved the activation, has no effect.
  TMdiClient* c = ClientOf(client);
  if (!c || c->Active != child) return;
  HWND next = nullptr;
  // The topmost other child that is visible and not minimized takes over. The leaving child must
  // still exist here, so that Activate can read its maximized state and pass it on.
  for (HWND h : Children(client))
    if (h != child && IsWindowVisible(h) && !IsIconic(h)) {
      next = h;
      break;
    }
  if (next) {
    Activate(client, next);
  } else {
    // Nobody can take over, perhaps because the rest are all minimized; the client then has no
    // active child.
    c->Active = nullptr;
    RepaintFrameCaption(c);
  }
}

// One caption and one frame edge: the offset at which the caption of the window behind stays
// readable.
int CaptionStep() { return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME); }

// A maximized child covers the client, so it is restored before cascading or tiling gives it a new
// place.
void RestoreMaximized(HWND client) {
  TMdiClient* c = ClientOf(client);
  if (c && IsWindow(c->Active) && IsZoomed(c->Active)) ShowWindow(c->Active, SW_SHOWNOACTIVATE);
}

// Children that take part in cascading and tiling.
std::vector<HWND> Arrangeable(HWND client, bool skipDisabled) {
  std::vector<HWND> out;
  for (HWND h : Children(client))
    if (IsWindowVisible(h) && !IsIconic(h) && (!skipDisabled || IsWindowEnabled(h))) out.push_back(h);
  return out;
}

// Cascading and tiling take this off the bottom of the area, so that the row of minimized children
// stays uncovered; 0 when there is none.
int IconRowHeight(HWND client) {
  for (HWND h : Children(client))
    if (IsWindowVisible(h) && IsIconic(h)) return GetSystemMetrics(SM_CYMINIMIZED);
  return 0;
}

// Lays the visible minimized children in rows from the bottom left corner, new rows going upwards,
// and returns how many it placed.
int ArrangeIcons(HWND client) {
  RECT area = ClientArea(client);
  int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
  int x = area.left, y = area.bottom - cy, n = 0;
  std::vector<HWND> all = Children(client);
  std::reverse(all.begin(), all.end());  // the oldest in z-order first
  for (HWND h : all) {
    if (!IsIconic(h) || !IsWindowVisible(h)) continue;
    // In an area 500 wide with icons 160 wide, three fit (ending at 480) and the fourth would end
    // at 640, so it starts the row above. The second test keeps an icon wider than the area in its
    // row when it is the first there.
    if (x + cx > area.right && x > area.left) {
      x = area.left;
      y -= cy;
    }
    SetWindowPos(h, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    x += cx;
    ++n;
  }
  return n;
}

// The bottom window in z-order takes the first place, the active (top) one the last, so every
// caption shows; each place is one caption step right of and below the one before, and the
// windows are as large as the last place allows (at least half the client area).
int Cascade(HWND client, bool skipDisabled) {
  RestoreMaximized(client);
  std::vector<HWND> list = Arrangeable(client, skipDisabled);
  if (list.empty()) return 0;
  RECT area = ClientArea(client);
  area.bottom -= IconRowHeight(client);
  int n = static_cast<int>(list.size()), step = CaptionStep();
  int aw = area.right - area.left, ah = area.bottom - area.top;
  // Four windows with a step of 24 in 800 by 600 become 728 by 528, and the last, at (72, 72),
  // ends exactly in the corner. With twenty windows the half-size floor applies: 400 by 300.
  int w = std::max(aw - (n - 1) * step, aw / 2), h = std::max(ah - (n - 1) * step, ah / 2);
  int x = area.left, y = area.top;
  // The list has the topmost window first, so it is walked backwards to place the bottom one
  // first.
  for (int i = n - 1; i >= 0; --i) {
    // Reached when the floor on the size applies: at 400 by 300 in 800 by 600 and a step of 24,
    // the fourteenth window would start at y 312 and end at 612, so it goes back to the top left
    // corner.
    if (x + w > area.right || y + h > area.bottom) x = area.left, y = area.top;
    SetWindowPos(list[static_cast<size_t>(i)], nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    x += step;
    y += step;
  }
  return n;
}

// The windows go into lanes of equal width: the integer square root of their number gives the
// lanes; each lane holds the count divided by the lanes, the last lanes one more for the rest.
// Horizontal tiling makes the lanes columns (windows stacked one above the other in each), vertical
// tiling makes them rows (windows side by side). The topmost window takes the first place.
int Tile(HWND client, WPARAM how) {
  RestoreMaximized(client);
  std::vector<HWND> list = Arrangeable(client, how & MDITILE_SKIPDISABLED);
  if (list.empty()) return 0;
  RECT area = ClientArea(client);
  area.bottom -= IconRowHeight(client);
  bool horizontal = how & MDITILE_HORIZONTAL;
  int n = static_cast<int>(list.size());
  // The root is taken in floating point, and the two loops after it correct a result that rounding
  // left one too low or too high.
  int lanes = static_cast<int>(std::sqrt(static_cast<double>(n)));
  while ((lanes + 1) * (lanes + 1) <= n) ++lanes;
  while (lanes * lanes > n) --lanes;
  // Seven windows give two lanes with three each and one over; the last lane takes it, so the
  // lanes hold 3 and 4. At least one window is certain here, so the divisor is not 0.
  int per = n / lanes, extra = n % lanes;
  int aw = area.right - area.left, ah = area.bottom - area.top;
  size_t k = 0;
  for (int lane = 0; lane < lanes; ++lane) {
    int count = per + (lane >= lanes - extra ? 1 : 0);
    for (int i = 0; i < count; ++i, ++k) {
      RECT r{};
      if (horizontal) {
        // Each edge is computed from the whole width or height, not by adding up a rounded size,
        // so neighbours share their edge and the last one ends at the border: a width of 100 in
        // three gives 0, 33, 66, 100.
        r = {area.left + aw * lane / lanes, area.top + ah * i / count, area.left + aw * (lane + 1) / lanes,
             area.top + ah * (i + 1) / count};
      } else {
        r = {area.left + aw * i / count, area.top + ah * lane / lanes, area.left + aw * (i + 1) / count,
             area.top + ah * (lane + 1) / lanes};
      }
      SetWindowPos(list[k], nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  return n;
}

// Creates the child hidden and in its normal size, then maximizes, shows and activates it as
// separate steps. A child not meant to be visible is only created and stays inactive. Returns null
// without a client state, without a description or when the window cannot be made.
HWND CreateChild(HWND client, const MDICREATESTRUCT* mcs) {
  TMdiClient* c = ClientOf(client);
  if (!c || !mcs) return nullptr;
  DWORD style = mcs->style;
  if (!(c->Style & MDIS_ALLCHILDSTYLES)) style |= kChildStyles | WS_VISIBLE;
  // Being a child window that clips its siblings is not up to the caller, and the popup style
  // would contradict it.
  style = (style | WS_CHILD | WS_CLIPSIBLINGS) & ~WS_POPUP;
  bool visible = style & WS_VISIBLE;
  // A new child is maximized on request, or because the active one is, so the maximized view
  // survives opening another document.
  bool maximize = (style & WS_MAXIMIZE) || (IsWindow(c->Active) && IsZoomed(c->Active));
  style &= ~(WS_VISIBLE | WS_MAXIMIZE);
  RECT area = ClientArea(client);
  // Default places step down and right eight times and then start over: with a step of 24 the
  // third child lands at (48, 48) and the ninth at the corner again.
  int step = CaptionStep(), slot = c->Created % 8;
  int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
  // A default x replaces y as well, and a default width replaces the height as well; whatever was
  // given there is ignored.
  if (x == CW_USEDEFAULT) {
    x = area.left + slot * step;
    y = area.top + slot * step;
  }
  if (cx == CW_USEDEFAULT) {
    cx = (area.right - area.left) * 3 / 4;
    cy = (area.bottom - area.top) * 3 / 4;
  }
  ++c->Created;
  // The description itself goes along as the creation parameter, so the child's WM_CREATE can
  // reach its lParam.
  HWND child = CreateWindowEx(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style, x, y, cx, cy, client, nullptr,
                              nullptr, const_cast<MDICREATESTRUCT*>(mcs));
  if (!child) return nullptr;
  if (visible) {
    // Maximized before it is activated, so that Activate finds it zoomed and only has to restore
    // the old child.
    if (maximize) Maximize(client, child);
    ShowWindow(child, SW_SHOWNA);
    Activate(client, child);
  }
  return child;
}

LRESULT ClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until WM_CREATE has stored the state. Creation and destruction are therefore handled in a
  // switch of their own, ahead of the messages that need it.
  TMdiClient* c = ClientOf(hwnd);
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      auto* mc = new TMdiClient;
      mc->Frame = GetParent(hwnd);
      mc->Style = cs ? cs->style : 0;
      // The creation parameter is optional; without it there is no window menu and no command
      // range for the children.
      if (cs && cs->lpCreateParams) {
        auto* ccs = static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams);
        mc->WindowMenu = static_cast<HMENU>(ccs->hWindowMenu);
        mc->FirstChild = ccs->idFirstChild;
      }
      SetProp(hwnd, kClientProp, mc);
      return 0;
    }
    case WM_NCDESTROY:
      // The state goes with the last message of the window; `c` must not be touched after this.
      delete c;
      RemoveProp(hwnd, kClientProp);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default: break;
  }
  if (!c) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_MDICREATE: return reinterpret_cast<LRESULT>(CreateChild(hwnd, reinterpret_cast<MDICREATESTRUCT*>(lParam)));
    case WM_MDIDESTROY: {
      HWND child = reinterpret_cast<HWND>(wParam);
      if (GetParent(child) != hwnd) return 0;
      // The activation is handed on while the child still exists; destroying it first would lose
      // its maximized state.
      ChildGoing(hwnd, child);
      DestroyWindow(child);
      return 0;
    }
    case WM_MDIACTIVATE: Activate(hwnd, reinterpret_cast<HWND>(wParam)); return 0;
    case WM_MDIGETACTIVE: {
      HWND a = IsWindow(c->Active) ? c->Active : nullptr;
      // The flag is written only when the caller passed somewhere to put it.
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = a && IsZoomed(a);
      return reinterpret_cast<LRESULT>(a);
    }
    case WM_MDIMAXIMIZE: {
      HWND child = reinterpret_cast<HWND>(wParam);
      if (GetParent(child) == hwnd && IsMdiChild(child)) {
        Maximize(hwnd, child);
        RepaintFrameCaption(c);
        // sized: the child hears it as any moved or sized child does
        SendMessage(child, WM_CHILDACTIVATE, 0, 0);
      }
      return 0;
    }
    case WM_MDIRESTORE: {
      HWND child = reinterpret_cast<HWND>(wParam);
      if (GetParent(child) == hwnd && (IsZoomed(child) || IsIconic(child))) {
        ShowWindow(child, SW_SHOWNOACTIVATE);
        SendMessage(child, WM_CHILDACTIVATE, 0, 0);
      }
      RepaintFrameCaption(c);
      return 0;
    }
    case WM_MDINEXT: ActivateNext(hwnd, reinterpret_cast<HWND>(wParam), lParam != 0); return 0;
    case WM_MDICASCADE: return Cascade(hwnd, wParam & MDITILE_SKIPDISABLED);
    case WM_MDITILE: return Tile(hwnd, wParam);
    case WM_MDIICONARRANGE: ArrangeIcons(hwnd); return 0;
    case WM_MDISETMENU: {
      // no menu bars: the window menu is kept for those who ask
      HMENU old = c->WindowMenu;
      // Null leaves the present menu in place; the answer is the previous menu either way.
      if (lParam) c->WindowMenu = reinterpret_cast<HMENU>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU: return reinterpret_cast<LRESULT>(c->WindowMenu);
    case WM_SIZE: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      // A maximized child does not follow the client by itself, so it is fitted anew after each
      // resize, and the icons are lined up along the new bottom edge.
      if (IsWindow(c->Active) && IsZoomed(c->Active)) Maximize(hwnd, c->Active);
      ArrangeIcons(hwnd);
      return r;
    }
    case WM_SETFOCUS:
      // The client passes focus on to the active child, unless that one is minimized.
      if (IsWindow(c->Active) && !IsIconic(c->Active)) SetFocus(c->Active);
      return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// The client window among a frame's children, or null.
HWND ClientOfFrame(HWND frame) {
  // Recognizes the client by its stored state instead of its class name.
  for (HWND h = GetWindow(frame, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    if (ClientOf(h)) return h;
  return nullptr;
}

}  // namespace user_mdi

using namespace user_mdi;

bool RegisterMdiClientClass() {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &ClientProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // Window classes take a system color as its index plus one, so that index 0 does not look like a
  // null brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_APPWORKSPACE + 1));
  wc.lpszClassName = "MDICLIENT";
  return RegisterClassEx(&wc) != 0;
}

// With the frame titled "Editor" and a maximized child titled "notes" this gives "Editor -
// [notes]". A child that is not maximized, or has no title, leaves the frame's own text.
std::string MdiFrameCaption(TWnd* frame) {
  HWND client = ClientOfFrame(frame);
  TMdiClient* c = ClientOf(client);
  if (!c || !IsWindow(c->Active) || !IsZoomed(c->Active)) return frame->Text;
  TWnd* child = Wnd(c->Active);
  if (!child || child->Text.empty()) return frame->Text;
  return frame->Text + " - [" + child->Text + "]";
}

// Climbs from the window through its parents and lets the nearest MDI child decide. Stops at the
// first window that is not a child, so a dialog or popup owned by an MDI child is not counted as
// inside it.
bool InInactiveMdiChild(TWnd* w) {
  for (; w && (w->Style & WS_CHILD); w = w->Parent)
    if (w->ExStyle & WS_EX_MDICHILD) {
      TMdiClient* c = w->Parent ? ClientOf(w->Parent) : nullptr;
      return c && c->Active != H(w);
    }
  return false;
}

HWND CreateMDIWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height, HWND client,
                     HINSTANCE, LPARAM lParam) {
  MDICREATESTRUCT mcs{className, title, nullptr, x, y, width, height, style, lParam};
  // The description lives on this stack frame; that works because SendMessage returns only after
  // the child has been created.
  return reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
}

// Default handling for a frame. Without a valid client it is plain DefWindowProc, so a frame may
// call it before its client exists.
LRESULT DefFrameProc(HWND frame, HWND client, UINT msg, WPARAM wParam, LPARAM lParam) {
  TMdiClient* c = ClientOf(client);
  if (c) {
    HWND active = IsWindow(c->Active) ? c->Active : nullptr;
    switch (msg) {
      case WM_SIZE:
        // The client is kept as large as the frame's client area. Minimizing is left out, since it
        // would shrink the client and move every maximized or minimized child for nothing.
        if (wParam != SIZE_MINIMIZED)
          SetWindowPos(client, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam), SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
      case WM_SETFOCUS:
        SetFocus(active && !IsIconic(active) ? active : client);
        return 0;
      case WM_NCACTIVATE: {
        LRESULT r = DefWindowProc(frame, msg, wParam, lParam);
        // The active child's caption lights and dims together with the frame's.
        if (active) SendMessage(active, WM_NCACTIVATE, wParam, 0);
        return r;
      }
      case WM_COMMAND: {
        // the window menu's entries for the children
        UINT id = LOWORD(wParam);
        std::vector<HWND> kids = Children(client);
        // With a first id of 100 and three children, 100 to 102 are taken, 100 being the bottom
        // child in z-order and 102 the top one. Other ids go on to DefWindowProc.
        if (c->FirstChild && id >= c->FirstChild && id < c->FirstChild + kids.size()) {
          std::reverse(kids.begin(), kids.end());
          Activate(client, kids[id - c->FirstChild]);
          return 0;
        }
        break;
      }
      case WM_SYSCOMMAND:
        // The low four bits of a system command are used by the system itself and are masked off
        // before comparing.
        if ((wParam & 0xFFF0) == SC_NEXTWINDOW || (wParam & 0xFFF0) == SC_PREVWINDOW) {
          ActivateNext(client, nullptr, (wParam & 0xFFF0) == SC_PREVWINDOW);
          return 0;
        }
        if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == '-' && active) {
          // The child opens its own menu for '-' and hands the other menu keys to the frame; since
          // the frame sends down nothing but '-', the two do not pass one message back and forth.
          SendMessage(active, WM_SYSCOMMAND, SC_KEYMENU, '-');
          return 0;
        }
        break;
      default: break;
    }
  }
  return DefWindowProc(frame, msg, wParam, lParam);
}

LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND client = GetParent(child);
  TMdiClient* c = ClientOf(client);
  if (!c) return DefWindowProc(child, msg, wParam, lParam);
  switch (msg) {
    case WM_CHILDACTIVATE:
      Activate(client, child);
      return 0;
    case WM_MOUSEACTIVATE: {
      LRESULT r = DefWindowProc(child, msg, wParam, lParam);
      // Activation follows the default handling, which may have run other handlers, so the child
      // is checked for still existing.
      if (c->Active != child && IsWindow(child)) Activate(client, child);
      return r;
    }
    case WM_SETFOCUS:
      // Focus reaching a child by any way, a click or a call, makes it the active one.
      if (c->Active != child) Activate(client, child);
      return DefWindowProc(child, msg, wParam, lParam);
    case WM_GETMINMAXINFO: {
      LRESULT r = DefWindowProc(child, msg, wParam, lParam);
      auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
      // The defaults are meant for a window on the screen; a maximized child is measured against
      // its client, and its place starts left of and above the client's origin.
      RECT m = MaximizedPlace(client, child);
      mmi->ptMaxPosition = {m.left, m.top};
      mmi->ptMaxSize = {m.right - m.left, m.bottom - m.top};
      // Raised where needed, so that the limit on tracking does not cut the maximized size, which
      // is larger than the client area by the borders.
      mmi->ptMaxTrackSize = {std::max(mmi->ptMaxTrackSize.x, mmi->ptMaxSize.x), std::max(mmi->ptMaxTrackSize.y, mmi->ptMaxSize.y)};
      return r;
    }
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_MAXIMIZE:
          // Sent through the client, which also refits the place and repaints the frame's caption.
          SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
          return 0;
        case SC_RESTORE:
          SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
          return 0;
        case SC_MINIMIZE:
          if (!IsIconic(child)) ShowWindow(child, SW_SHOWMINNOACTIVE);
          return 0;
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
          ActivateNext(client, child, (wParam & 0xFFF0) == SC_PREVWINDOW);
          return 0;
        case SC_KEYMENU:
          // Alt+Space is the frame's window menu, Alt+Minus the child's
          if (lParam == '-') {
            if (TWnd* w = Wnd(child)) TrackSystemMenu(w, POINT{w->Window.left, w->Window.top});
            return 0;
          }
          if (c->Frame) return SendMessage(c->Frame, msg, wParam, lParam);
          return 0;
        default: break;
      }
      break;
    case WM_CLOSE:
      // Closing means asking the client to destroy the child, so the activation moves on first.
      SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(child, msg, wParam, lParam);
      // Only a maximized child's title is part of the frame's caption.
      if (IsZoomed(child)) RepaintFrameCaption(c);
      return r;
    }
    case WM_SIZE: {
      LRESULT r = DefWindowProc(child, msg, wParam, lParam);
      // gone down to an icon (however it was asked): it lines up with the others and lets go of
      // the activation
      static bool lining = false;
      // Arranging moves and sizes minimized windows, which can bring this message in again; the
      // flag keeps such a nested call from arranging once more.
      if (wParam == SIZE_MINIMIZED && !lining) {
        lining = true;
        if (c->Active == child) ChildGoing(client, child);
        ArrangeIcons(client);
        lining = false;
      }
      RepaintFrameCaption(c);
      // the active child maximized or sized however it was asked (ShowWindow too) hears it as any
      // sized child does, so those who follow its state learn of it
      if ((wParam == SIZE_MAXIMIZED || wParam == SIZE_RESTORED) && c->Active == child && IsWindow(child))
        SendMessage(child, WM_CHILDACTIVATE, 0, 0);
      return r;
    }
    case WM_DESTROY:
      // Catches a child destroyed directly, without WM_MDIDESTROY; for the others the activation
      // has already moved.
      ChildGoing(client, child);
      break;
    default: break;
  }
  return DefWindowProc(child, msg, wParam, lParam);
}

// To be called from the message loop before dispatching; TRUE means the key was used up. Ctrl+F4
// closes the active child, Ctrl+F6 goes to the next and Ctrl+Shift+F6 to the previous one.
BOOL TranslateMDISysAccel(HWND client, MSG* msg) {
  TMdiClient* c = ClientOf(client);
  if (!c || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  // The high bit of the state tells that a key is down. Ctrl has to be held and Alt must not be.
  if (!(GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000)) return FALSE;
  HWND active = IsWindow(c->Active) ? c->Active : nullptr;
  if (!active || !IsWindowEnabled(active)) return FALSE;
  WPARAM cmd = 0;
  if (msg->wParam == VK_F4) cmd = SC_CLOSE;
  else if (msg->wParam == VK_F1 + 5) cmd = (GetKeyState(VK_SHIFT) & 0x8000) ? SC_PREVWINDOW : SC_NEXTWINDOW;
  if (!cmd) return FALSE;
  SendMessage(active, WM_SYSCOMMAND, cmd, 0);
  return TRUE;
}
