// The scroll bar control: arrows, track and thumb; it tells its parent with WM_HSCROLL or
// WM_VSCROLL (its own window in lParam) and keeps the position the parent sets.
#include "StdCtl.h"
#include "StdCtlInternal.h"

#include <algorithm>

namespace stdctl_scrollbar {

// The window property that holds the TBar pointer; Get, WM_NCCREATE and WM_NCDESTROY must all use
// the same name.
const char* const kProp = "StdCtl.ScrollBar";

// State of one bar, allocated in WM_NCCREATE and freed in WM_NCDESTROY. The mouse and the keys
// never write Pos: they notify the parent, which answers with SBM_SETPOS or SBM_SETSCROLLINFO. A
// drag moves only TrackPos.
struct TBar {
  int Min = 0, Max = 100, Pos = 0;
  UINT Page = 0;
  UINT Arrows = ESB_ENABLE_BOTH;
  bool Dragging = false;
  // Pixels from the thumb's start to the point where it was pressed, so the thumb does not jump
  // under the mouse when a drag begins.
  int DragOffset = 0;
  int TrackPos = 0;
};

TBar* Get(HWND hwnd) { return static_cast<TBar*>(GetProp(hwnd, kProp)); }
bool Vert(HWND hwnd) { return (GetWindowLongPtr(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

// The highest position is the one where the last page ends at Max: range 0 to 100 with Page 10
// stops at 91, while Page 0 or 1 allows 100. The outer max keeps the upper bound from falling
// below Min, which std::clamp requires.
int ClampPos(TBar* b, int pos) {
  int maxPos = b->Max - std::max(static_cast<int>(b->Page) - 1, 0);
  return std::clamp(pos, b->Min, std::max(b->Min, maxPos));
}

// Geometry along the bar: arrow size, the thumb's start and length.
struct TGeom {
  // All in pixels along the bar; ThumbLen 0 means there is no thumb to draw.
  int Length, Arrow, ThumbStart, ThumbLen;
};

// Painting, hit testing and dragging all take their numbers from here, so they agree. Example: a
// horizontal bar of 200 by 16 with range 0 to 100, Page 10, Pos 91 has arrows of 16 and a track of
// 168. The thumb is 168 * 10 / 101 = 16 long and starts at 16 + 152 * 91 / 91 = 168, so it ends at
// 184, right where the second arrow begins.
TGeom Geometry(HWND hwnd, TBar* b) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  bool v = Vert(hwnd);
  TGeom g{};
  g.Length = v ? rc.bottom : rc.right;
  int thick = v ? rc.right : rc.bottom;
  // On a short bar the arrows share the length: 20 long and 16 thick gives two arrows of 10 and no
  // track.
  g.Arrow = std::min(thick, g.Length / 2);
  int track = g.Length - 2 * g.Arrow;
  int range = b->Max - b->Min + 1;
  if (track <= 8 || range <= 0) {
    g.ThumbStart = g.Arrow;
    g.ThumbLen = 0;
    return g;
  }
  // The thumb's share of the track is the page's share of the range, but at least 8 pixels so it
  // can still be grabbed. The product is taken in 64 bits because a large page would overflow an
  // int.
  g.ThumbLen = b->Page ? std::max(8, static_cast<int>(static_cast<long long>(track) * static_cast<int>(b->Page) / range))
                       : std::min(thick, track);
  g.ThumbLen = std::min(g.ThumbLen, track);
  // The number of steps from Min to ClampPos's upper limit; Page 0 counts as 1 in both places.
  int span = range - std::max(static_cast<int>(b->Page), 1);
  // While dragging the thumb follows the mouse, even if the parent has not set Pos yet.
  int pos = (b->Dragging ? b->TrackPos : b->Pos) - b->Min;
  g.ThumbStart = g.Arrow + (span > 0 ? static_cast<int>(static_cast<long long>(track - g.ThumbLen) * pos / span) : 0);
  return g;
}

// The position shares wParam with the code, so only its low 16 bits arrive. During a drag the
// parent can get the full value with SBM_GETSCROLLINFO and SIF_TRACKPOS.
void Notify(HWND hwnd, WORD code, int pos = 0) {
  HWND parent = GetParent(hwnd);
  if (parent)
    SendMessage(parent, Vert(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                reinterpret_cast<LPARAM>(hwnd));
}

void Paint(HWND hwnd, TBar* b, HDC dc) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  bool v = Vert(hwnd);
  TGeom g = Geometry(hwnd, b);
  HWND parent = GetParent(hwnd);
  HBRUSH br = parent ? reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLORSCROLLBAR,
                                                            reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)))
                     : nullptr;
  FillRect(dc, &rc, br ? br : GetSysColorBrush(COLOR_SCROLLBAR));
  // A range with a single position has nothing to scroll: it is drawn like a disabled bar, with
  // grey arrows and no thumb.
  bool enabled = IsWindowEnabled(hwnd) && b->Max > b->Min;
  RECT a1 = v ? RECT{0, 0, rc.right, g.Arrow} : RECT{0, 0, g.Arrow, rc.bottom};
  RECT a2 = v ? RECT{0, g.Length - g.Arrow, rc.right, g.Length} : RECT{g.Length - g.Arrow, 0, g.Length, rc.bottom};
  UINT off1 = (!enabled || (b->Arrows & ESB_DISABLE_LTUP)) ? DFCS_INACTIVE : 0;
  UINT off2 = (!enabled || (b->Arrows & ESB_DISABLE_RTDN)) ? DFCS_INACTIVE : 0;
  DrawFrameControl(dc, &a1, DFC_SCROLL, (v ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | off1);
  DrawFrameControl(dc, &a2, DFC_SCROLL, (v ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | off2);
  if (enabled && g.ThumbLen > 0) {
    RECT t = v ? RECT{0, g.ThumbStart, rc.right, g.ThumbStart + g.ThumbLen}
               : RECT{g.ThumbStart, 0, g.ThumbStart + g.ThumbLen, rc.bottom};
    DrawFrameControl(dc, &t, DFC_BUTTON, DFCS_BUTTONPUSH);
  }
}

// The order matters: the page is capped by the new range (0 to 9 allows at most 10), and the
// position is clamped by both. An inverted range collapses to nMin.
void SetInfo(HWND hwnd, TBar* b, const SCROLLINFO* si, bool redraw) {
  if (si->fMask & SIF_RANGE) b->Min = si->nMin, b->Max = std::max(si->nMin, si->nMax);
  if (si->fMask & SIF_PAGE) b->Page = std::min<UINT>(si->nPage, static_cast<UINT>(b->Max - b->Min + 1));
  if (si->fMask & SIF_POS) b->Pos = si->nPos;
  // Runs without SIF_POS too, since a smaller range or a larger page can leave the old position
  // outside.
  b->Pos = ClampPos(b, b->Pos);
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TBar* b = Get(hwnd);
  if (msg == WM_NCCREATE) {
    SetProp(hwnd, kProp, new TBar);
    return DefWindowProc(hwnd, msg, wp, lp);
  }
  if (!b) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_NCDESTROY:
      // The property goes first, so a message arriving during the rest of the destruction finds no
      // TBar instead of a freed one.
      RemoveProp(hwnd, kProp);
      delete b;
      return DefWindowProc(hwnd, msg, wp, lp);
    // Paint fills the whole client area itself, so erasing before it would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, b, wp ? reinterpret_cast<HDC>(wp) : dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    // A quick second press can arrive as a double click and must step just like the first.
    case WM_LBUTTONDBLCLK: {
      if (!IsWindowEnabled(hwnd) || b->Max <= b->Min) return 0;
      int at = Vert(hwnd) ? GET_Y_LPARAM(lp) : GET_X_LPARAM(lp);
      TGeom g = Geometry(hwnd, b);
      if (at < g.Arrow)
        Notify(hwnd, SB_LINEUP);
      else if (at >= g.Length - g.Arrow)
        Notify(hwnd, SB_LINEDOWN);
      else if (at < g.ThumbStart)
        Notify(hwnd, SB_PAGEUP);
      else if (at >= g.ThumbStart + g.ThumbLen)
        Notify(hwnd, SB_PAGEDOWN);
      else {
        b->Dragging = true;
        b->DragOffset = at - g.ThumbStart;
        // Geometry uses TrackPos from now on, so it has to start at Pos to keep the thumb in
        // place.
        b->TrackPos = b->Pos;
        SetCapture(hwnd);
        return 0;
      }
      Notify(hwnd, SB_ENDSCROLL);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (b->Dragging && GetCapture() == hwnd) {
        int at = Vert(hwnd) ? GET_Y_LPARAM(lp) : GET_X_LPARAM(lp);
        TGeom g = Geometry(hwnd, b);
        int track = g.Length - 2 * g.Arrow - g.ThumbLen;
        int span = b->Max - b->Min + 1 - std::max(static_cast<int>(b->Page), 1);
        // The inverse of ThumbStart in Geometry. In the example there, with DragOffset 5 and the
        // mouse at 97, it gives (97 - 5 - 16) * 91 / 152 = 45.
        int pos = track > 0 ? b->Min + static_cast<int>(static_cast<long long>(at - b->DragOffset - g.Arrow) * span / track) : b->Min;
        pos = ClampPos(b, pos);
        // Mouse moves that stay within the same position send nothing to the parent.
        if (pos != b->TrackPos) {
          b->TrackPos = pos;
          InvalidateRect(hwnd, nullptr, FALSE);
          Notify(hwnd, SB_THUMBTRACK, pos);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (b->Dragging) {
        // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED then finds no drag left to end.
        // The final repaint goes by Pos again, so the thumb returns to its old place unless the
        // parent took over the position.
        b->Dragging = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        Notify(hwnd, SB_THUMBPOSITION, b->TrackPos);
        Notify(hwnd, SB_ENDSCROLL);
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_CAPTURECHANGED: b->Dragging = false; return 0;
    case WM_KEYDOWN: {
      bool v = Vert(hwnd);
      WORD code;
      // Arrow keys across the bar's direction are ignored. Left and right use the up and down
      // codes, which have the same values as SB_LINELEFT and SB_LINERIGHT.
      switch (wp) {
        case VK_UP: if (!v) return 0; code = SB_LINEUP; break;
        case VK_LEFT: if (v) return 0; code = SB_LINEUP; break;
        case VK_DOWN: if (!v) return 0; code = SB_LINEDOWN; break;
        case VK_RIGHT: if (v) return 0; code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return DefWindowProc(hwnd, msg, wp, lp);
      }
      Notify(hwnd, code);
      Notify(hwnd, SB_ENDSCROLL);
      return 0;
    }
    // Setting the position does not notify the parent, so the parent can do it while handling a
    // notification without starting a loop.
    case SBM_SETPOS: {
      int old = b->Pos;
      b->Pos = ClampPos(b, static_cast<int>(wp));
      if (lp) InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case SBM_GETPOS: return b->Pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      SCROLLINFO si{sizeof(si), SIF_RANGE, static_cast<int>(wp), static_cast<int>(lp), 0, 0, 0};
      // Read before SetInfo, which may move Pos into the new range.
      int old = b->Pos;
      SetInfo(hwnd, b, &si, msg == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE:
      if (wp) *reinterpret_cast<int*>(wp) = b->Min;
      if (lp) *reinterpret_cast<int*>(lp) = b->Max;
      return 0;
    case SBM_ENABLE_ARROWS:
      b->Arrows = static_cast<UINT>(wp);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case SBM_SETSCROLLINFO:
      if (lp) SetInfo(hwnd, b, reinterpret_cast<const SCROLLINFO*>(lp), wp != 0);
      // The position after clamping, which can differ from the nPos passed in.
      return b->Pos;
    case SBM_GETSCROLLINFO: {
      auto* si = reinterpret_cast<SCROLLINFO*>(lp);
      if (!si) return FALSE;
      if (si->fMask & SIF_RANGE) si->nMin = b->Min, si->nMax = b->Max;
      if (si->fMask & SIF_PAGE) si->nPage = b->Page;
      if (si->fMask & SIF_POS) si->nPos = b->Pos;
      if (si->fMask & SIF_TRACKPOS) si->nTrackPos = b->Dragging ? b->TrackPos : b->Pos;
      return TRUE;
    }
    case SBM_GETSCROLLBARINFO: {
      auto* info = reinterpret_cast<SCROLLBARINFO*>(lp);
      if (!info) return FALSE;
      // The rectangle is in screen coordinates, while the thumb's ends below are measured from the
      // bar's start.
      GetWindowRect(hwnd, &info->rcScrollBar);
      TGeom g = Geometry(hwnd, b);
      info->dxyLineButton = g.Arrow;
      info->xyThumbTop = g.ThumbStart;
      info->xyThumbBottom = g.ThumbStart + g.ThumbLen;
      for (auto& s : info->rgstate) s = 0;
      if (!IsWindowEnabled(hwnd) || b->Max <= b->Min) info->rgstate[0] = STATE_SYSTEM_UNAVAILABLE;
      return TRUE;
    }
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace stdctl_scrollbar

void RegisterScrollBarClass() {
  // Arrows and thumb depend on the bar's size, so a resize in either direction has to repaint all
  // of it.
  RegisterStandardClass(WC_SCROLLBAR, &stdctl_scrollbar::ScrollBarProc, CS_HREDRAW | CS_VREDRAW);
}
