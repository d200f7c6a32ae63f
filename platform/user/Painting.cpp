// Update regions, WM_PAINT generation, window DCs over the composed surfaces of top-level windows,
// scrolling, window regions, layered windows and the hand-over to the display.
#include "UserInternal.h"

#include <algorithm>
#include <vector>

namespace user_paint {

struct TDCEntry {
  HDC Dc;
  TWnd* Wnd;
  RECT Reach;  // the surface pixels the DC can change
};
std::vector<TDCEntry> DCs;

HRGN EmptyRgn() { return CreateRectRgn(0, 0, 0, 0); }

bool RgnEmpty(HRGN r) {
  RECT box;
  return !r || GetRgnBox(r, &box) == NULLREGION;
}

void Subtract(HRGN r, const RECT& rect) {
  if (RectEmpty(rect)) return;
  // most siblings lie elsewhere: those miss the region's box and leave it as it is
  RECT box;
  if (GetRgnBox(r, &box) == NULLREGION || rect.right <= box.left || rect.left >= box.right ||
      rect.bottom <= box.top || rect.top >= box.bottom)
    return;
  HRGN t = CreateRectRgnIndirect(&rect);
  CombineRgn(r, r, t, RGN_DIFF);
  DeleteObject(t);
}

void IntersectRect(HRGN r, const RECT& rect) {
  HRGN t = CreateRectRgnIndirect(&rect);
  CombineRgn(r, r, t, RGN_AND);
  DeleteObject(t);
}

void IntersectWindowRgn(HRGN r, const TWnd* a, POINT o) {
  if (!a->WindowRgn) return;
  POINT wo = WindowOrigin(a);
  HRGN t = EmptyRgn();
  CombineRgn(t, a->WindowRgn, nullptr, RGN_COPY);
  OffsetRgn(t, wo.x - o.x, wo.y - o.y);
  CombineRgn(r, r, t, RGN_AND);
  DeleteObject(t);
}

bool Visible(const TWnd* w) {
  for (; w && !w->IsDesktop; w = w->Parent) {
    if (w->IsMessageRoot) return false;
    if (!(w->Style & WS_VISIBLE)) return false;
  }
  return true;
}

bool LockedBy(const TWnd* w) {
  TUserState& u = UserState();
  TWnd* l = Wnd(u.LockedWindow);
  if (!l) return false;
  for (; w; w = w->Parent)
    if (w == l) return true;
  return false;
}

// The part of a window a DC may draw on, in the DC's coordinates (origin `o`, screen).
HRGN VisibleRegion(TWnd* w, bool window, DWORD flags, POINT o) {
  RECT base = window ? RECT{0, 0, w->Window.right - w->Window.left, w->Window.bottom - w->Window.top}
                     : RECT{0, 0, w->Client.right - w->Client.left, w->Client.bottom - w->Client.top};
  HRGN r = CreateRectRgnIndirect(&base);
  if (!Visible(w) || (LockedBy(w) && !(flags & DCX_LOCKWINDOWUPDATE))) {
    SetRectRgn(r, 0, 0, 0, 0);
    return r;
  }
  IntersectWindowRgn(r, w, o);
  // A window clips others only where its window region lets it show.
  auto subtractWindow = [&](TWnd* c) {
    const RECT rect = RectOffset(ScreenWindowRect(c), -o.x, -o.y);
    if (!c->WindowRgn) return Subtract(r, rect);
    // A shaped window lies within its rectangle: one that misses the region's box leaves it alone
    // (most siblings lie elsewhere, and shaping them costs region work on every DC).
    RECT box;
    if (GetRgnBox(r, &box) == NULLREGION || rect.right <= box.left || rect.left >= box.right ||
        rect.bottom <= box.top || rect.top >= box.bottom)
      return;
    HRGN shape = CreateRectRgnIndirect(&rect);
    IntersectWindowRgn(shape, c, o);
    CombineRgn(r, r, shape, RGN_DIFF);
    DeleteObject(shape);
  };
  auto clipSiblings = [&](TWnd* a) {
    if (IsTopLevel(a) || !a->Parent) return;
    for (auto* s : a->Parent->Children) {
      if (s == a) break;
      if (s->Style & WS_VISIBLE) subtractWindow(s);
    }
  };
  if ((w->Style & WS_CLIPSIBLINGS) || (flags & DCX_CLIPSIBLINGS)) clipSiblings(w);
  for (TWnd* a = w->Parent; a && !a->IsDesktop && !a->IsMessageRoot; a = a->Parent) {
    IntersectRect(r, RectOffset(ScreenClientRect(a), -o.x, -o.y));
    IntersectWindowRgn(r, a, o);
    if (a->Style & WS_CLIPSIBLINGS) clipSiblings(a);
  }
  if ((w->Style & WS_CLIPCHILDREN) || (flags & DCX_CLIPCHILDREN))
    for (auto* c : w->Children)
      if (c->Style & WS_VISIBLE) subtractWindow(c);
  return r;
}

TSurface& EnsureSurface(TWnd* top) {
  int w = std::max<int>(0, top->Window.right - top->Window.left), h = std::max<int>(0, top->Window.bottom - top->Window.top);
  if (top->IsDesktop) w = top->Window.right, h = top->Window.bottom;
  if (!top->Surface || top->Surface->Width() != w || top->Surface->Height() != h) {
    if (!top->Surface) {
      top->Surface = std::make_unique<TSurface>(w, h);
    } else if (!top->SurfaceDrawn) {
      // Nothing could draw on it yet (its window has been hidden since it was made): it is blank
      // as the resized one is, and there are no pixels to keep.
      top->Surface->Resize(w, h);
    } else {
      // A resize invalidates only what it uncovered (or all, for CS_HREDRAW/CS_VREDRAW and moved
      // clients), so the pixels the window keeps must survive; resized in place because open DCs
      // point at this surface.
      TSurface& s = *top->Surface;
      int keepW = std::min(w, s.Width()), keepH = std::min(h, s.Height());
      std::vector<uint32_t> kept(static_cast<size_t>(std::max(0, keepW)) * std::max(0, keepH));
      for (int y = 0; y < keepH; ++y) std::copy_n(s.Row(y), keepW, kept.begin() + static_cast<ptrdiff_t>(y) * keepW);
      s.Resize(w, h);
      for (int y = 0; y < keepH; ++y) std::copy_n(kept.begin() + static_cast<ptrdiff_t>(y) * keepW, keepW, s.Row(y));
    }
    top->Dirty = RECT{0, 0, w, h};  // the display's copy no longer matches: hand over the whole
  }
  return *top->Surface;
}

// A DC on a window; `clip` (DC coordinates) is intersected when given.
HDC MakeDC(TWnd* w, DWORD flags, HRGN clip, bool exclude) {
  TUserState& u = UserState();
  bool window = flags & DCX_WINDOW;
  TWnd* top = w->IsDesktop ? w : TopLevelOf(w);
  if (!top || top->IsMessageRoot || (top->Parent && top->Parent->IsMessageRoot)) top = &u.Desktop;
  // A DC on a hidden window draws nothing (its visible region is empty): the surface the window has
  // serves it as it is, instead of being made anew at every size the window passes through before
  // it shows (a form laid out and sized while hidden); the first DC once it shows sizes it.
  const bool hiddenTop = top != &u.Desktop && top->Surface && !Visible(top);
  TSurface& s = hiddenTop ? *top->Surface : EnsureSurface(top);
  if (Visible(top)) top->SurfaceDrawn = true;
  POINT topO = top->IsDesktop ? POINT{0, 0} : WindowOrigin(top);
  POINT o = window ? WindowOrigin(w) : ClientOrigin(w);
  HRGN vis;
  if (w->IsDesktop || top == &u.Desktop) {
    RECT all{0, 0, s.Width(), s.Height()};
    vis = CreateRectRgnIndirect(&all);
    if (!w->IsDesktop) SetRectRgn(vis, 0, 0, 0, 0);
  } else {
    vis = VisibleRegion(w, window, flags, o);
  }
  if (clip) CombineRgn(vis, vis, clip, exclude ? RGN_DIFF : RGN_AND);
  POINT at{o.x - topO.x, o.y - topO.y};
  HDC dc = CreateDCForSurface(&s, at, vis);
  RECT reach{0, 0, 0, 0};
  GetRgnBox(vis, &reach);
  DeleteObject(vis);
  if (dc) DCs.push_back(TDCEntry{dc, w, RectOffset(reach, at.x, at.y)});
  return dc;
}

// `changed`: surface coordinates of the window's top-level window.
void MarkDirty(TWnd* w, const RECT& changed) {
  TWnd* top = w->IsDesktop ? nullptr : TopLevelOf(w);
  if (top && IsTopLevel(top) && !RectEmpty(changed)) UnionRect(&top->Dirty, &top->Dirty, &changed);
}

// Client-coordinate region of the whole window (client plus frame).
RECT WholeInClient(const TWnd* w) {
  return {w->Window.left - w->Client.left, w->Window.top - w->Client.top, w->Window.right - w->Client.left,
          w->Window.bottom - w->Client.top};
}

// `covered`: an ancestor that does not clip its children was invalidated over this window; its
// painting reaches every descendant beneath it, so they are all invalidated with it, whatever
// their own clipping.
void Redraw(TWnd* w, HRGN region /*client coords, owned by caller*/, UINT flags, bool whole, bool covered = false) {
  RECT client{0, 0, w->Client.right - w->Client.left, w->Client.bottom - w->Client.top};
  if (flags & RDW_INVALIDATE) {
    // A window whose pixels UpdateLayeredWindow gives is never painted over them.
    if (Visible(w) && !w->LayeredContent) {
      HRGN part = EmptyRgn();
      CombineRgn(part, region, nullptr, RGN_COPY);
      IntersectRect(part, client);
      if (!RgnEmpty(part)) {
        if (!w->Update) w->Update = EmptyRgn();
        CombineRgn(w->Update, w->Update, part, RGN_OR);
        if (flags & RDW_ERASE) w->Erase = true;
      }
      DeleteObject(part);
      if (flags & RDW_FRAME) {
        HRGN nc = EmptyRgn();
        CombineRgn(nc, region, nullptr, RGN_COPY);
        Subtract(nc, client);
        if (whole || !RgnEmpty(nc)) w->UpdateFrame = true;
        DeleteObject(nc);
      }
      if (flags & RDW_INTERNALPAINT) w->InternalPaint = true;
    }
  }
  if (flags & RDW_VALIDATE) {
    if (w->Update) {
      CombineRgn(w->Update, w->Update, region, RGN_DIFF);
      if (RgnEmpty(w->Update)) {
        DeleteObject(w->Update);
        w->Update = nullptr;
      }
    }
    if ((flags & RDW_FRAME) && !(flags & RDW_NOFRAME)) w->UpdateFrame = false;
    if (flags & RDW_NOERASE) w->Erase = false;
    if (!w->Update) w->Erase = false;
    if (flags & RDW_NOINTERNALPAINT) w->InternalPaint = false;
  }
  const bool paintsOverKids = !(w->Style & WS_CLIPCHILDREN);
  bool kids = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && (paintsOverKids || covered));
  if (!kids) return;
  const bool coverKids = (flags & RDW_INVALIDATE) && !(flags & RDW_NOCHILDREN) && (covered || paintsOverKids);
  for (auto* c : w->Children) {
    if (!(c->Style & WS_VISIBLE)) continue;
    HRGN cr = EmptyRgn();
    CombineRgn(cr, region, nullptr, RGN_COPY);
    IntersectRect(cr, c->Window);
    if (!RgnEmpty(cr)) {
      OffsetRgn(cr, -c->Client.left, -c->Client.top);
      UINT cf = flags;
      if (flags & RDW_INVALIDATE) cf |= RDW_FRAME;
      Redraw(c, cr, cf, false, coverKids);
    }
    DeleteObject(cr);
  }
}

void SendNcPaintAndErase(TWnd* w, bool erase) {
  HWND h = w;
  if (w->UpdateFrame) {
    w->UpdateFrame = false;
    SendMessage(h, WM_NCPAINT, 1, 0);
    if (!Wnd(h)) return;
  }
  if (erase && w->Erase && w->Update) {
    w->Erase = false;
    HRGN clip = EmptyRgn();
    CombineRgn(clip, w->Update, nullptr, RGN_COPY);
    HDC dc = MakeDC(w, DCX_CACHE, clip, false);
    DeleteObject(clip);
    if (dc) {
      SendMessage(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      if (Wnd(h)) ReleaseDC(h, dc);
    }
  }
}

void UpdateNow(TWnd* w, bool eraseOnly, bool allChildren) {
  HWND h = w;
  if (!Visible(w)) return;
  if (eraseOnly) {
    SendNcPaintAndErase(w, true);
  } else if (WindowNeedsPaint(w)) {
    const uint32_t begun = w->PaintsBegun;
    SendMessage(h, WM_PAINT, 0, 0);
    if (!Wnd(h)) return;
    // what the window invalidated after BeginPaint is painted next; one that never called it is
    // validated, so it does not come back forever
    if (w->PaintsBegun == begun && WindowNeedsPaint(w)) {
      w->InternalPaint = false;
      w->UpdateFrame = false;
      RedrawWindow(h, nullptr, nullptr, RDW_VALIDATE | RDW_NOCHILDREN | RDW_NOFRAME);
    }
  }
  if (!allChildren) return;
  std::vector<TWnd*> kids = w->Children;
  for (auto* c : kids)
    if (Wnd(c)) UpdateNow(c, eraseOnly, allChildren);
}

TWnd* FindPaintWindow(TWnd* w, HWND filter) {
  for (auto* c : w->Children) {
    if (!(c->Style & WS_VISIBLE) || c->ThreadId != GetCurrentThreadId()) continue;
    if (WindowNeedsPaint(c) && (!filter || c == filter || IsChild(filter, c))) return c;
    if (TWnd* d = FindPaintWindow(c, filter)) return d;
  }
  return nullptr;
}

}  // namespace user_paint

using namespace user_paint;

bool WindowNeedsPaint(const TWnd* w) { return (w->Update && !RgnEmpty(w->Update)) || w->UpdateFrame || w->InternalPaint; }

bool TakePaintMessage(MSG* out, HWND filter, UINT lo, UINT hi) {
  bool inRange = (lo == 0 && hi == 0) || (lo <= hi ? (WM_PAINT >= lo && WM_PAINT <= hi) : (WM_PAINT >= lo || WM_PAINT <= hi));
  if (!inRange) return false;
  if (filter == reinterpret_cast<HWND>(-1)) return false;
  TWnd* w = FindPaintWindow(&UserState().Desktop, filter);
  if (!w) {
    FlushPresents();
    return false;
  }
  *out = MSG{w, WM_PAINT, 0, 0, TickNow(), UserState().CursorPos};
  return true;
}

void FlushPresents() {
  TUserState& u = UserState();
  std::vector<TWnd*> tops = u.Desktop.Children;
  for (auto* t : tops) {
    if (!Wnd(t) || RectEmpty(t->Dirty) || t->ThreadId != GetCurrentThreadId()) continue;
    // a hidden window keeps its changes for the hand-over once it shows
    if (u.Display && !(t->Style & WS_VISIBLE)) continue;
    RECT dirty = t->Dirty;
    t->Dirty = RECT{0, 0, 0, 0};
    if (!u.Display || !t->Surface) continue;
    dirty = RectIntersect(dirty, RECT{0, 0, t->Surface->Width(), t->Surface->Height()});
    if (!RectEmpty(dirty)) u.Display->Present(t, *t->Surface, dirty);
  }
}

const TSurface* GetWindowSurface(HWND hwnd) {
  TWnd* w = Wnd(hwnd);
  return w ? w->Surface.get() : nullptr;
}

void FreePaintState(TWnd* w) {
  if (w->Update) DeleteObject(w->Update);
  w->Update = nullptr;
  if (w->WindowRgn) DeleteObject(w->WindowRgn);
  w->WindowRgn = nullptr;
  w->Surface.reset();
  w->SurfaceDrawn = false;
  TUserState& u = UserState();
  if (u.LockedWindow == w) u.LockedWindow = nullptr;
}

void InvalidateFrame(TWnd* w) {
  if (!Visible(w)) return;
  w->UpdateFrame = true;
}

void ReleaseWindowDCs(TWnd* w) {
  for (auto it = DCs.begin(); it != DCs.end();) {
    if (it->Wnd == w) {
      DeleteDC(it->Dc);
      it = DCs.erase(it);
    } else {
      ++it;
    }
  }
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags) {
  TUserState& u = UserState();
  if (!hwnd) {
    std::vector<TWnd*> tops = u.Desktop.Children;
    for (auto* t : tops)
      if (Wnd(t)) RedrawWindow(t, nullptr, nullptr, flags | RDW_ALLCHILDREN | RDW_FRAME);
    return TRUE;
  }
  TWnd* w = Wnd(hwnd);
  if (!w || w->IsDesktop) return FALSE;
  bool whole = !rect && !rgn;
  HRGN region;
  if (rgn) {
    region = EmptyRgn();
    CombineRgn(region, rgn, nullptr, RGN_COPY);
  } else if (rect) {
    region = CreateRectRgnIndirect(rect);
  } else {
    RECT all = (flags & RDW_FRAME) ? WholeInClient(w) : RECT{0, 0, w->Client.right - w->Client.left, w->Client.bottom - w->Client.top};
    if (flags & RDW_VALIDATE) all = WholeInClient(w);
    region = CreateRectRgnIndirect(&all);
  }
  // The frame of the window asked for is repainted whole once any of the window is invalidated,
  // even by a rectangle that lies in its client area only.
  if ((flags & RDW_FRAME) && (flags & RDW_INVALIDATE) && !whole) {
    HRGN inside = EmptyRgn();
    CombineRgn(inside, region, nullptr, RGN_COPY);
    IntersectRect(inside, WholeInClient(w));
    whole = !RgnEmpty(inside);
    DeleteObject(inside);
  }
  Redraw(w, region, flags, whole);
  DeleteObject(region);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateNow(w, !(flags & RDW_UPDATENOW), flags & RDW_ALLCHILDREN);
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  return RedrawWindow(hwnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}
BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  TWnd* w = Wnd(hwnd);
  if (!w) return FALSE;
  if (!rect) {
    RECT c{0, 0, w->Client.right - w->Client.left, w->Client.bottom - w->Client.top};
    return RedrawWindow(hwnd, &c, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
  }
  return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}
BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
  if (!rgn) return ValidateRect(hwnd, nullptr);
  return RedrawWindow(hwnd, nullptr, rgn, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  TWnd* w = Wnd(hwnd);
  if (!w) return FALSE;
  RECT box{0, 0, 0, 0};
  if (w->Update) GetRgnBox(w->Update, &box);
  if (rect) *rect = box;
  if (erase && !RectEmpty(box)) SendNcPaintAndErase(w, true);
  return !RectEmpty(box);
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  TWnd* w = Wnd(hwnd);
  if (!w || !rgn) return ERROR;
  if (w->Update)
    CombineRgn(rgn, w->Update, nullptr, RGN_COPY);
  else
    SetRectRgn(rgn, 0, 0, 0, 0);
  RECT box;
  int type = GetRgnBox(rgn, &box);
  if (erase && type != NULLREGION) SendNcPaintAndErase(w, true);
  return type;
}

BOOL UpdateWindow(HWND hwnd) {
  if (!Wnd(hwnd)) return FALSE;
  return RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

BOOL LockWindowUpdate(HWND hwnd) {
  TUserState& u = UserState();
  if (hwnd) {
    if (Wnd(u.LockedWindow) && u.LockedWindow != hwnd) return FALSE;
    if (!Wnd(hwnd)) return FALSE;
    u.LockedWindow = hwnd;
    return TRUE;
  }
  HWND old = Wnd(u.LockedWindow) ? u.LockedWindow : nullptr;
  u.LockedWindow = nullptr;
  if (old) RedrawWindow(old, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return TRUE;
}

// ---- DCs ----------------------------------------------------------------------------------------

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  TWnd* w = Wnd(hwnd);
  if (!w || !ps) return nullptr;
  HideCaret(hwnd);
  if (w->UpdateFrame) {
    w->UpdateFrame = false;
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
    if (!Wnd(hwnd)) return nullptr;
  }
  ++w->PaintsBegun;
  HRGN paint = w->Update ? w->Update : EmptyRgn();
  w->Update = nullptr;
  w->InternalPaint = false;
  bool erase = w->Erase;
  w->Erase = false;
  HDC dc = MakeDC(w, DCX_CACHE, paint, false);
  RECT box{0, 0, 0, 0};
  GetRgnBox(paint, &box);
  DeleteObject(paint);
  RECT client{0, 0, w->Client.right - w->Client.left, w->Client.bottom - w->Client.top};
  ps->hdc = dc;
  ps->rcPaint = RectIntersect(box, client);
  ps->fRestore = FALSE;
  ps->fIncUpdate = FALSE;
  ps->fErase = TRUE;
  if (erase && dc) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  if (ps->hdc) ReleaseDC(hwnd, ps->hdc);
  ShowCaret(hwnd);
  return TRUE;
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  TUserState& u = UserState();
  TWnd* w = hwnd ? Wnd(hwnd) : &u.Desktop;
  if (!w) return nullptr;
  HRGN local = nullptr;
  if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    // the caller's region is in screen coordinates
    POINT o = (flags & DCX_WINDOW) ? WindowOrigin(w) : ClientOrigin(w);
    local = EmptyRgn();
    CombineRgn(local, clip, nullptr, RGN_COPY);
    OffsetRgn(local, -o.x, -o.y);
  }
  if ((flags & DCX_INTERSECTUPDATE) && w->Update) {
    HRGN up = EmptyRgn();
    CombineRgn(up, w->Update, nullptr, RGN_COPY);
    if (flags & DCX_WINDOW) OffsetRgn(up, w->Client.left - w->Window.left, w->Client.top - w->Window.top);
    if (local) {
      CombineRgn(local, local, up, RGN_AND);
      DeleteObject(up);
    } else {
      local = up;
    }
    flags |= DCX_INTERSECTRGN;
  }
  HDC dc = MakeDC(w, flags, local, (flags & DCX_EXCLUDERGN) && !(flags & DCX_INTERSECTRGN));
  if (local) DeleteObject(local);
  if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) DeleteObject(clip);  // the DC owns it now
  return dc;
}

HDC GetDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, DCX_CACHE); }
HDC GetWindowDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, DCX_WINDOW | DCX_CACHE); }

int ReleaseDC(HWND, HDC dc) {
  auto it = std::find_if(DCs.begin(), DCs.end(), [dc](const TDCEntry& e) { return e.Dc == dc; });
  if (it == DCs.end()) return 0;
  if (Wnd(it->Wnd)) MarkDirty(it->Wnd, it->Reach);
  DeleteDC(dc);
  DCs.erase(it);
  return 1;
}

HWND WindowFromDC(HDC dc) {
  for (auto& e : DCs)
    if (e.Dc == dc) return Wnd(e.Wnd);
  return nullptr;
}

// ---- scrolling ----------------------------------------------------------------------------------

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect,
                   UINT flags) {
  TWnd* w = Wnd(hwnd);
  if (!w) return ERROR;
  RECT client{0, 0, w->Client.right - w->Client.left, w->Client.bottom - w->Client.top};
  RECT src = scroll ? RectIntersect(*scroll, client) : client;
  RECT lim = clip ? RectIntersect(*clip, client) : client;
  RECT area = RectIntersect(src, lim);
  HRGN exposed = CreateRectRgnIndirect(&area);
  if (Visible(w) && !RectEmpty(area)) {
    RECT to = RectIntersect(RectOffset(src, dx, dy), lim);
    if (!RectEmpty(to)) {
      // a DC limited to the destination, so that only the moved pixels count as changed; the copy
      // stays within the surface and orders rows and spans so that overlap is safe
      HRGN toRgn = CreateRectRgnIndirect(&to);
      HDC dc = MakeDC(w, DCX_CACHE, toRgn, false);
      DeleteObject(toRgn);
      if (dc) {
        BitBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, dc, to.left - dx, to.top - dy, SRCCOPY);
        ReleaseDC(hwnd, dc);
        Subtract(exposed, to);
      }
    }
    // pending invalid parts move with the pixels
    if (w->Update) {
      HRGN moved = EmptyRgn();
      CombineRgn(moved, w->Update, nullptr, RGN_COPY);
      IntersectRect(moved, area);
      CombineRgn(w->Update, w->Update, moved, RGN_DIFF);
      OffsetRgn(moved, dx, dy);
      IntersectRect(moved, lim);
      CombineRgn(w->Update, w->Update, moved, RGN_OR);
      DeleteObject(moved);
    }
  }
  if (flags & SW_SCROLLCHILDREN) {
    std::vector<TWnd*> kids = w->Children;
    for (auto* c : kids) {
      if (!Wnd(c)) continue;
      if (scroll && RectEmpty(RectIntersect(c->Window, *scroll))) continue;
      SetWindowPos(c, nullptr, c->Window.left + dx, c->Window.top + dy, 0, 0,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOREDRAW);
    }
  }
  if (update) CombineRgn(update, exposed, nullptr, RGN_COPY);
  RECT box{0, 0, 0, 0};
  int type = GetRgnBox(exposed, &box);
  if (updateRect) *updateRect = box;
  if (flags & SW_INVALIDATE)
    RedrawWindow(hwnd, nullptr, exposed, RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0) |
                                             ((flags & SW_SCROLLCHILDREN) ? RDW_ALLCHILDREN : 0));
  DeleteObject(exposed);
  return type;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}

// ---- regions and layering -----------------------------------------------------------------------

BOOL SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw) {
  TWnd* w = Wnd(hwnd);
  if (!w) return FALSE;
  if (w->WindowRgn) DeleteObject(w->WindowRgn);
  w->WindowRgn = rgn;  // the window owns it now
  // A new shape is a frame change: the window is asked for its frame again, in place. What the
  // region uncovers is redrawn below.
  if (!w->Destroying) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOREDRAW);
    if (!Wnd(hwnd)) return TRUE;
  }
  if (redraw && Visible(w)) {
    if (!IsTopLevel(w) && w->Parent) {
      RECT r = w->Window;
      RedrawWindow(w->Parent, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  TUserState& u = UserState();
  if (u.Display && IsTopLevel(w)) u.Display->WindowChanged(hwnd);
  return TRUE;
}

int GetWindowRgn(HWND hwnd, HRGN rgn) {
  TWnd* w = Wnd(hwnd);
  if (!w || !w->WindowRgn || !rgn) return ERROR;
  return CombineRgn(rgn, w->WindowRgn, nullptr, RGN_COPY);
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  TWnd* w = Wnd(hwnd);
  if (!w) return FALSE;
  if (w->Blend) {
    // a fading window keeps what it is given for the end of the fade
    if (!w->Blend->OwnLayered) return FALSE;
    w->Blend->OwnAlpha = (flags & LWA_ALPHA) ? alpha : 255;
    w->Blend->OwnKey = key;
    w->Blend->OwnFlags = flags;
    w->LayeredContent = w->PixelAlpha = false;
    ApplyWindowBlend(w);
    return TRUE;
  }
  if (!(w->ExStyle & WS_EX_LAYERED)) return FALSE;
  w->Alpha = (flags & LWA_ALPHA) ? alpha : 255;
  w->ColorKey = key;
  w->LayeredFlags = flags;
  w->LayeredContent = w->PixelAlpha = false;
  TUserState& u = UserState();
  if (u.Display && IsTopLevel(w)) u.Display->WindowChanged(hwnd);
  return TRUE;
}

BOOL IsLayeredPixelAlphaShown() {
  TUserState& u = UserState();
  return u.Display && u.Display->ShowsPixelAlpha();
}

BOOL LayeredWindowHasPixelAlpha(HWND hwnd) {
  TWnd* w = Wnd(hwnd);
  return w && (w->ExStyle & WS_EX_LAYERED) && w->LayeredContent && w->PixelAlpha;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  TWnd* w = Wnd(hwnd);
  if (!w || !(w->ExStyle & WS_EX_LAYERED)) return FALSE;
  if (key) *key = w->ColorKey;
  if (alpha) *alpha = w->Alpha;
  if (flags) *flags = w->LayeredFlags;
  return TRUE;
}

BOOL UpdateLayeredWindow(HWND hwnd, HDC, POINT* ptDst, SIZE* size, HDC src, POINT* ptSrc, COLORREF key,
                         BLENDFUNCTION* blend, DWORD flags) {
  TWnd* w = Wnd(hwnd);
  if (!w || !(w->ExStyle & WS_EX_LAYERED) || !IsTopLevel(w)) return FALSE;
  UINT swp = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
  RECT r = w->Window;
  if (ptDst) r = RectOffset(r, ptDst->x - r.left, ptDst->y - r.top);
  else swp |= SWP_NOMOVE;
  if (size) r.right = r.left + size->cx, r.bottom = r.top + size->cy;
  else swp |= SWP_NOSIZE;
  SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, swp);
  if (!Wnd(hwnd)) return FALSE;
  w->LayeredContent = true;
  w->PixelAlpha = blend && (flags & ULW_ALPHA) && blend->AlphaFormat == AC_SRC_ALPHA;
  w->ColorKey = key;
  w->LayeredFlags = flags;
  w->Alpha = (blend && (flags & ULW_ALPHA)) ? blend->SourceConstantAlpha : 255;
  if (w->Blend) {
    w->Blend->OwnAlpha = w->Alpha, w->Blend->OwnKey = key, w->Blend->OwnFlags = flags;
    ApplyWindowBlend(w);
  }
  w->UpdateFrame = false;
  if (w->Update) DeleteObject(w->Update);
  w->Update = nullptr;
  if (src) {
    TSurface& s = EnsureSurface(w);
    w->SurfaceDrawn = true;
    HDC dc = CreateDCForSurface(&s, POINT{0, 0}, nullptr);
    POINT from = ptSrc ? *ptSrc : POINT{0, 0};
    BitBlt(dc, 0, 0, s.Width(), s.Height(), src, from.x, from.y, SRCCOPY);
    DeleteDC(dc);
    w->Dirty = RECT{0, 0, s.Width(), s.Height()};
  }
  return TRUE;
}

// ---- fading in and out --------------------------------------------------------------------------

namespace {

constexpr UINT_PTR kBlendTimer = 0x7FFFB1E0;  // beyond the ids windows give their own timers
constexpr UINT kBlendStep = 10;  // ms between two alpha steps, as often as the timers run
constexpr DWORD kDefaultBlendTime = 200;

void WindowLooksChanged(TWnd* w) {
  TUserState& u = UserState();
  if (u.Display && IsTopLevel(w)) u.Display->WindowChanged(w);
}

void BlendStep(HWND hwnd, UINT, UINT_PTR, DWORD) {
  TWnd* w = Wnd(hwnd);
  if (!w || !w->Blend) return;
  if (TickNow() - w->Blend->Start >= w->Blend->Time)
    EndWindowBlend(w, true);
  else
    ApplyWindowBlend(w);
}

}  // namespace

void ApplyWindowBlend(TWnd* w) {
  const TWindowBlend& b = *w->Blend;
  DWORD elapsed = std::min<DWORD>(TickNow() - b.Start, b.Time);
  DWORD part = b.Hide ? b.Time - elapsed : elapsed;
  // the window's own alpha is where a fade-in ends and a fade-out starts
  DWORD full = (b.OwnLayered && (b.OwnFlags & LWA_ALPHA)) ? b.OwnAlpha : 255;
  w->ExStyle |= WS_EX_LAYERED;
  w->Alpha = static_cast<BYTE>(full * part / b.Time);
  w->LayeredFlags = LWA_ALPHA | (b.OwnLayered ? (b.OwnFlags & LWA_COLORKEY) : 0);
  w->ColorKey = b.OwnKey;
  WindowLooksChanged(w);
}

void EndWindowBlend(TWnd* w, bool complete) {
  if (!w->Blend) return;
  std::unique_ptr<TWindowBlend> b = std::move(w->Blend);
  HWND h = H(w);
  KillTimer(h, kBlendTimer);
  // hidden before its alpha comes back, so that a faded-out window does not flash
  if (complete && b->Hide && (w->Style & WS_VISIBLE)) {
    ShowWindow(h, SW_HIDE);
    if (!Wnd(h) || w->Blend) return;
  }
  if (b->OwnLayered)
    w->ExStyle |= WS_EX_LAYERED;
  else
    w->ExStyle &= ~WS_EX_LAYERED;
  w->Alpha = b->OwnAlpha;
  w->LayeredFlags = b->OwnFlags;
  w->ColorKey = b->OwnKey;
  WindowLooksChanged(w);
}

// A blend runs on the window's timer and steps with the layer's clock, so that the window goes on
// painting and taking input while it fades. Hiding the window, or showing it while it fades out,
// ends the fade; so does another AnimateWindow. Rolls and slides are not drawn: the window is shown
// or hidden at once, the end state being what matters.
BOOL AnimateWindow(HWND hwnd, DWORD time, DWORD flags) {
  TWnd* w = Wnd(hwnd);
  if (!w) return FALSE;
  EndWindowBlend(w, false);
  const bool hide = flags & AW_HIDE;
  if (hide != static_cast<bool>(w->Style & WS_VISIBLE)) return FALSE;  // already as asked
  if ((flags & AW_BLEND) && IsTopLevel(w)) {
    auto b = std::make_unique<TWindowBlend>();
    b->Start = TickNow();
    b->Time = time ? time : kDefaultBlendTime;
    b->Hide = hide;
    b->OwnLayered = w->ExStyle & WS_EX_LAYERED;
    b->OwnAlpha = w->Alpha;
    b->OwnFlags = w->LayeredFlags;
    b->OwnKey = w->ColorKey;
    w->Blend = std::move(b);
    ApplyWindowBlend(w);
    if (!SetTimer(hwnd, kBlendTimer, kBlendStep, &BlendStep)) EndWindowBlend(w, false);
  }
  if (hide) {
    if (!w->Blend) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
  }
  ShowWindow(hwnd, (flags & AW_ACTIVATE) ? SW_SHOW : SW_SHOWNA);
  return TRUE;
}
