// The default window procedure: the classic frame (size, hit codes, drawing), system commands, the
// move and size loops and the window scroll bars.
#include "UserInternal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>

namespace user_defwnd {

// Gives the capture back if a loop is left by an exception from a handler it dispatched to.
struct TLoopCapture {
  // The window that took the capture. It is kept as a handle because a handler may have destroyed
  // the window by the time the guard runs, so the destructor looks it up again with Wnd before it
  // touches the capture.
  HWND H;
  ~TLoopCapture() {
    // A nonzero count means the stack is being unwound. On a normal exit the loops release the
    // capture themselves, and the guard then does nothing.
    if (std::uncaught_exceptions() && Wnd(H) && GetCapture() == H) {
      // An exception leaving a destructor during unwinding would end the program, so whatever
      // ReleaseCapture raises is swallowed here.
      try {
        ReleaseCapture();
      } catch (...) {  // the first error is the one that travels
      }
    }
  }
};

bool HasThickFrame(DWORD style) { return style & WS_THICKFRAME; }
// A thick frame rules out the dialog frame that WS_DLGFRAME asks for, but not the one from
// WS_EX_DLGMODALFRAME. Callers therefore test HasThickFrame first.
bool HasDlgFrame(DWORD style, DWORD ex) {
  return (ex & WS_EX_DLGMODALFRAME) || ((style & WS_DLGFRAME) && !(style & WS_THICKFRAME));
}
bool HasThinFrame(DWORD style) { return (style & WS_BORDER) && !(style & (WS_THICKFRAME | WS_DLGFRAME)); }
// WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together. The comparison with the whole mask
// matters: a plain bit test would find a caption on a window with just a border or just a dialog
// frame.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// One width serves all four sides. The order of the tests decides when styles overlap: a captioned
// window without WS_THICKFRAME carries WS_DLGFRAME through its caption bits and so gets the dialog
// frame, not the one-pixel border.
int FrameWidth(DWORD style, DWORD ex) {
  if (HasThickFrame(style)) return GetSystemMetrics(SM_CXFRAME);
  if (HasDlgFrame(style, ex)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (style & WS_BORDER) return 1;
  return 0;
}

// The height includes the one-pixel line under the caption: Layout makes the coloured caption one
// pixel shorter, and PaintFrame fills the row that is left.
int CaptionHeight(DWORD ex) {
  return GetSystemMetrics((ex & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

// The menu bar's height: a top-level window with a menu that is not minimized.
int MenuBarHeight(const TWnd* w) {
  // A child window gets no bar even if its Menu is set. Layout and DefaultNcCalcSize both take the
  // height from here, so the drawn bar and the space kept for it agree.
  if (!w->Menu || (w->Style & (WS_CHILD | WS_MINIMIZE))) return 0;
  return GetSystemMetrics(SM_CYMENU);
}

// The parts of a frame, in window coordinates.
struct TFrameLayout {
  // A part the window does not have stays an empty rectangle, which painting tests for before it
  // draws. InsideEdge is what remains within the sunken edges, with the scroll bars not yet taken
  // off.
  RECT Window{}, InsideFrame{}, Caption{}, Close{}, Max{}, Min{}, Help{}, SysIcon{}, MenuBar{}, InsideEdge{}, VScroll{},
      HScroll{}, Corner{};
  // Set when a bar is both shown and has room for its thickness; a shown bar in a very small
  // window leaves its flag false.
  bool HasV = false, HasH = false;
};

// Works from the outside in: frame, caption, menu bar, sunken edges, scroll bars.
// DefaultNcCalcSize takes the same amounts off in the same order, and a change to one needs the
// same change in the other, or the frame is painted over the client area or leaves gaps. Nothing
// is cached, so each call reflects the current styles and rectangles.
TFrameLayout Layout(const TWnd* w) {
  TFrameLayout l;
  int ww = w->Window.right - w->Window.left, wh = w->Window.bottom - w->Window.top;
  l.Window = {0, 0, ww, wh};
  int f = FrameWidth(w->Style, w->ExStyle);
  l.InsideFrame = {f, f, ww - f, wh - f};
  RECT r = l.InsideFrame;
  if (HasCaption(w->Style)) {
    int ch = CaptionHeight(w->ExStyle);
    // The bottom stops one row short of the caption height. That row is the separating line, which
    // HitTestDefault still counts as caption.
    l.Caption = {r.left, r.top, r.right, r.top + ch - 1};
    r.top += ch;
    bool tool = w->ExStyle & WS_EX_TOOLWINDOW;
    int bw = GetSystemMetrics(tool ? SM_CXSMSIZE : SM_CXSIZE) - 2;
    int bh = GetSystemMetrics(tool ? SM_CYSMSIZE : SM_CYSIZE) - 4;
    int top = l.Caption.top + (l.Caption.bottom - l.Caption.top - bh) / 2;
    // x is the right end of the next button, and the buttons are laid from right to left. With a
    // caption ending at 300 and buttons 16 wide, Close takes 282 to 298, Max 264 to 280 and Min
    // 248 to 264.
    int x = l.Caption.right - 2;
    if (w->Style & WS_SYSMENU) {
      l.Close = {x - bw, top, x, top + bh};
      x -= bw + 2;
      // Either box style gives both buttons a place. The one whose style is missing is drawn grey
      // by PaintFrame and ignored by DefNcLButtonDown. The help button appears when this branch is
      // not taken, so a window with either box, unless it is a tool window, has no help button.
      if (!tool && (w->Style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX))) {
        l.Max = {x - bw, top, x, top + bh};
        l.Min = {x - 2 * bw, top, x - bw, top + bh};
        x -= 2 * bw + 2;
      } else if (w->ExStyle & WS_EX_CONTEXTHELP) {
        l.Help = {x - bw, top, x, top + bh};
      }
      // A tool window has no icon, so its caption text starts at the left end and HitTestDefault
      // finds no HTSYSMENU there.
      if (!tool) {
        int s = GetSystemMetrics(SM_CXSMICON);
        l.SysIcon = {l.Caption.left + 2, l.Caption.top + (l.Caption.bottom - l.Caption.top - s) / 2,
                     l.Caption.left + 2 + s, l.Caption.top + (l.Caption.bottom - l.Caption.top - s) / 2 + s};
      }
    }
  }
  if (int mh = MenuBarHeight(w)) {
    // Cut off at the inner frame, so in a window too short for the bar it does not run over the
    // bottom border.
    l.MenuBar = {r.left, r.top, r.right, std::min<int>(r.top + mh, r.bottom)};
    r.top = l.MenuBar.bottom;
  }
  // The two edge styles add up: with both set, 3 pixels go from each side, the client edge
  // outermost.
  if (w->ExStyle & WS_EX_CLIENTEDGE) r = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  if (w->ExStyle & WS_EX_STATICEDGE) r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  l.InsideEdge = r;
  l.HasV = w->VScroll.Shown && (r.right - r.left) >= GetSystemMetrics(SM_CXVSCROLL);
  l.HasH = w->HScroll.Shown && (r.bottom - r.top) >= GetSystemMetrics(SM_CYHSCROLL);
  if (l.HasV) l.VScroll = {r.right - GetSystemMetrics(SM_CXVSCROLL), r.top, r.right, r.bottom};
  if (l.HasH) l.HScroll = {r.left, r.bottom - GetSystemMetrics(SM_CYHSCROLL), r.right, r.bottom};
  // With both bars present each gives up its end, and the square where they would cross becomes
  // the corner, which belongs to neither.
  if (l.HasV && l.HasH) {
    l.VScroll.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    l.HScroll.right -= GetSystemMetrics(SM_CXVSCROLL);
    l.Corner = {l.VScroll.left, l.HScroll.top, l.VScroll.right, l.HScroll.bottom};
  }
  // The bars lie beside the client area, wherever a window's own WM_NCCALCSIZE put it.
  RECT c = {w->Client.left - w->Window.left, w->Client.top - w->Window.top, w->Client.right - w->Window.left,
            w->Client.bottom - w->Window.top};
  int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  // The client rectangle is used for placing the bars only if they would still lie within the
  // window beside it. Otherwise the places worked out from the frame above stand.
  bool fits = c.left >= 0 && c.top >= 0 && c.right + (l.HasV ? cx : 0) <= ww && c.bottom + (l.HasH ? cy : 0) <= wh;
  if (fits && (l.HasV || l.HasH)) {
    // The bars take the length of the client area. For a client area from (4, 30) to (280, 180) in
    // the window and bars 16 thick, the vertical bar is (280, 30) to (296, 180), the horizontal
    // one (4, 180) to (280, 196), and the corner is the square between their ends.
    if (l.HasV) l.VScroll = {c.right, c.top, c.right + cx, c.bottom};
    if (l.HasH) l.HScroll = {c.left, c.bottom, c.right, c.bottom + cy};
    if (l.HasV && l.HasH) l.Corner = {c.right, c.bottom, c.right + cx, c.bottom + cy};
  }
  return l;
}

// ---- scroll bar geometry ------------------------------------------------------------------------

TScrollState& Bar(TWnd* w, int bar) { return bar == SB_HORZ ? w->HScroll : w->VScroll; }

// Where the pieces of a window scroll bar lie. Drawing, mouse tracking and GetScrollBarInfo share
// it, so what is seen and what is hit agree. While Thumb is false, ThumbTop and ThumbBottom stay 0
// and mean nothing.
struct TBarGeometry {
  RECT Rect{};  // window coordinates
  int Arrow = 0, ThumbTop = 0, ThumbBottom = 0;  // along the bar, from its start
  bool Thumb = false;
};

TBarGeometry BarGeometry(TWnd* w, int bar) {
  TFrameLayout l = Layout(w);
  TBarGeometry g;
  bool vert = bar == SB_VERT;
  g.Rect = vert ? l.VScroll : l.HScroll;
  int len = vert ? g.Rect.bottom - g.Rect.top : g.Rect.right - g.Rect.left;
  int arrow = GetSystemMetrics(vert ? SM_CYVSCROLL : SM_CXHSCROLL);
  // In a bar too short for both arrows they split the length. With a length of 20 and arrows of
  // 16, each gets 10, the track is 0 and there is no thumb.
  g.Arrow = std::min(arrow, len / 2);
  TScrollState& s = Bar(w, bar);
  int track = len - 2 * g.Arrow;
  // Both ends of the range count as positions, so 0 to 99 is 100 of them.
  int range = s.Max - s.Min + 1;
  int page = static_cast<int>(s.Page);
  // No thumb when the page covers the range: 0 to 99 with a page of 100 has nowhere to scroll. The
  // arrows keep their place, since Arrow is already set.
  if (track <= 0 || range <= std::max(page, 1) || s.DisabledArrows == ESB_DISABLE_BOTH) return g;
  // The thumb takes the share of the track that the page takes of the range, but at least 8 pixels
  // so it can be grabbed. A track of 200, range 0 to 99 and page 25 give 50 pixels. Without a page
  // size the system's thumb size is used.
  int thumb = page > 0 ? std::max(MulDiv(track, page, range), 8) : GetSystemMetrics(vert ? SM_CYVTHUMB : SM_CXHTHUMB);
  if (thumb > track) return g;
  // The last position is the one that shows the last full page: 99 - 24 = 75 for the range 0 to 99
  // and a page of 25.
  int maxPos = s.Max - std::max(page - 1, 0);
  // During a drag the thumb follows the mouse through TrackPos, even when the program has not
  // moved Pos.
  int pos = s.Tracking ? s.TrackPos : s.Pos;
  int span = maxPos - s.Min;
  // The free part of the track is spread over the positions. With 150 free pixels, position 30 of
  // 75 gives 60, so behind a 16 pixel arrow the thumb runs from 76 to 126. ScrollBarTrack does
  // this sum backwards and must change with it.
  int offset = span > 0 ? MulDiv(track - thumb, pos - s.Min, span) : 0;
  g.Thumb = true;
  g.ThumbTop = g.Arrow + offset;
  g.ThumbBottom = g.ThumbTop + thumb;
  return g;
}

// Holds a position between Min and the last full page: with 0 to 99 and a page of 25, 90 becomes
// 75. If the page is larger than the range the upper limit falls below Min, and the inner max then
// makes the answer Min.
int ClampPos(const TScrollState& s, int pos) {
  int maxPos = s.Max - std::max(static_cast<int>(s.Page) - 1, 0);
  return std::max(s.Min, std::min(pos, std::max(maxPos, s.Min)));
}

// ---- drawing ------------------------------------------------------------------------------------

HBRUSH SysBrush(int c) { return reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(c + 1)); }

void Fill(HDC dc, int l, int t, int r, int b, int color) {
  // Right and bottom are exclusive, and empty areas are skipped. SysBrush passes the colour index
  // plus one in place of a brush, the form FillRect takes for system colours, so there is no brush
  // to delete.
  RECT rc{l, t, r, b};
  if (!RectEmpty(rc)) FillRect(dc, &rc, SysBrush(color));
}

// Classic two-pixel edges, drawn with fills only.
void Edge(HDC dc, RECT* r, bool raised, bool inner = true) {
  // Raised edges are light at the top left and dark at the bottom right; sunken ones swap this.
  // The rectangle of the caller shrinks by each ring drawn, so it ends up as the area inside the
  // edge.
  int tlOuter = raised ? COLOR_3DLIGHT : COLOR_BTNSHADOW, brOuter = raised ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT;
  int tlInner = raised ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW, brInner = raised ? COLOR_BTNSHADOW : COLOR_3DLIGHT;
  // The bottom and right lines are drawn after the top and left ones, so the dark or light corner
  // pixels at top right and bottom left belong to them.
  auto ring = [&](int tl, int br) {
    Fill(dc, r->left, r->top, r->right, r->top + 1, tl);
    Fill(dc, r->left, r->top, r->left + 1, r->bottom, tl);
    Fill(dc, r->left, r->bottom - 1, r->right, r->bottom, br);
    Fill(dc, r->right - 1, r->top, r->right, r->bottom, br);
    *r = {r->left + 1, r->top + 1, r->right - 1, r->bottom - 1};
  };
  ring(tlOuter, brOuter);
  // Without the inner ring the edge is one pixel wide, which is what Layout reserves for
  // WS_EX_STATICEDGE; with it, two, as for WS_EX_CLIENTEDGE.
  if (inner) ring(tlInner, brInner);
}

enum class TGlyph { Close, Min, Max, Restore, Help, Up, Down, Left, Right };

// A push-button face with a small glyph, as caption buttons and scroll arrows have.
void GlyphButton(HDC dc, RECT r, TGlyph g, bool inactive) {
  Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
  // Edge shrinks the rectangle it is given, so it works on a copy and the glyph is still centred
  // on the whole button.
  RECT in = r;
  Edge(dc, &in, true);
  int color = inactive ? COLOR_GRAYTEXT : COLOR_BTNTEXT;
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  switch (g) {
    case TGlyph::Close:
      // Two diagonals of seven rows, each stroke two pixels wide. At i = -3 they cover cx - 4 to
      // cx - 2 and cx + 2 to cx + 4, and at i = 0 they meet in the middle.
      for (int i = -3; i <= 3; ++i) {
        Fill(dc, cx + i - 1, cy + i, cx + i + 1, cy + i + 1, color);
        Fill(dc, cx - i - 1, cy + i, cx - i + 1, cy + i + 1, color);
      }
      break;
    case TGlyph::Min: Fill(dc, cx - 4, cy + 2, cx + 2, cy + 4, color); break;
    case TGlyph::Max:
      // An outline 9 wide and 8 high, with a two-pixel top edge standing for the caption of the
      // little window.
      Fill(dc, cx - 4, cy - 4, cx + 5, cy - 2, color);
      Fill(dc, cx - 4, cy - 4, cx - 3, cy + 4, color);
      Fill(dc, cx + 4, cy - 4, cx + 5, cy + 4, color);
      Fill(dc, cx - 4, cy + 3, cx + 5, cy + 4, color);
      break;
    case TGlyph::Restore:
      // The rear window comes first and only as its top and right lines, because the front one,
      // drawn in the next four fills, covers the rest.
      Fill(dc, cx - 2, cy - 5, cx + 5, cy - 4, color);
      Fill(dc, cx + 4, cy - 5, cx + 5, cy + 1, color);
      Fill(dc, cx - 5, cy - 2, cx + 2, cy, color);
      Fill(dc, cx - 5, cy - 2, cx - 4, cy + 4, color);
      Fill(dc, cx + 1, cy - 2, cx + 2, cy + 4, color);
      Fill(dc, cx - 5, cy + 3, cx + 2, cy + 4, color);
      break;
    case TGlyph::Help:
      Fill(dc, cx - 2, cy - 4, cx + 2, cy - 3, color);
      Fill(dc, cx + 1, cy - 3, cx + 2, cy - 1, color);
      Fill(dc, cx - 1, cy - 1, cx + 1, cy + 1, color);
      Fill(dc, cx - 1, cy + 2, cx + 1, cy + 4, color);
      break;
    case TGlyph::Up:
    case TGlyph::Down:
      for (int i = 0; i < 4; ++i) {
        // The rows are 1, 3, 5 and 7 pixels wide. The tip is at i = 0, so the row number runs down
        // for the up arrow and up for the down arrow, and both fill the same four rows.
        int y = g == TGlyph::Up ? cy - 2 + i : cy + 1 - i;
        Fill(dc, cx - i, y, cx + i + 1, y + 1, color);
      }
      break;
    case TGlyph::Left:
    case TGlyph::Right:
      for (int i = 0; i < 4; ++i) {
        // The same triangle on its side: columns 1, 3, 5 and 7 high, starting from the tip.
        int x = g == TGlyph::Left ? cx - 2 + i : cx + 1 - i;
        Fill(dc, x, cy - i, x + 1, cy + i + 1, color);
      }
      break;
  }
}

// Expects a DC whose origin is the corner of the window, since the geometry is in window
// coordinates. The bar is painted in pieces, arrows, track and thumb, and the thumb goes over the
// filled track.
void DrawScrollBar(HDC dc, TWnd* w, int bar) {
  TBarGeometry g = BarGeometry(w, bar);
  if (RectEmpty(g.Rect)) return;
  bool vert = bar == SB_VERT;
  RECT a1 = g.Rect, a2 = g.Rect;
  if (vert) {
    a1.bottom = a1.top + g.Arrow;
    a2.top = a2.bottom - g.Arrow;
  } else {
    a1.right = a1.left + g.Arrow;
    a2.left = a2.right - g.Arrow;
  }
  TScrollState& s = Bar(w, bar);
  // Each arrow has its own disabled bit and is greyed by itself. With both bits set, BarGeometry
  // also reports no thumb, so the whole bar looks dead.
  GlyphButton(dc, a1, vert ? TGlyph::Up : TGlyph::Left, s.DisabledArrows & ESB_DISABLE_LTUP);
  GlyphButton(dc, a2, vert ? TGlyph::Down : TGlyph::Right, s.DisabledArrows & ESB_DISABLE_RTDN);
  RECT track = g.Rect;
  if (vert) {
    track.top = a1.bottom;
    track.bottom = a2.top;
  } else {
    track.left = a1.right;
    track.right = a2.left;
  }
  FillRect(dc, &track, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_SCROLLBAR + 1)));
  if (g.Thumb) {
    RECT t = g.Rect;
    if (vert) {
      // Thumb offsets count from the start of the bar, arrow included, so the bar's own start is
      // added and not the track's.
      t.top = g.Rect.top + g.ThumbTop;
      t.bottom = g.Rect.top + g.ThumbBottom;
    } else {
      t.left = g.Rect.left + g.ThumbTop;
      t.right = g.Rect.left + g.ThumbBottom;
    }
    FillRect(dc, &t, SysBrush(COLOR_BTNFACE));
    Edge(dc, &t, true);
  }
}

// Creates a new font at each call, which the caller must delete. The negative height asks for
// characters 11 pixels high rather than a line cell of that height.
HFONT CaptionFont(bool small) {
  LOGFONT lf{};
  lf.lfHeight = -11;
  lf.lfWeight = small ? FW_NORMAL : FW_BOLD;
  std::strcpy(lf.lfFaceName, "Tahoma");
  return CreateFontIndirect(&lf);
}

// Paints the classic frame of a window into a DC whose (0, 0) is the window's top-left corner.
void PaintFrame(TWnd* w, HDC dc) {
  TFrameLayout l = Layout(w);
  RECT r = l.Window;
  auto sysBrush = SysBrush;
  // Kept by WM_NCACTIVATE in DefWindowProc; it picks the colours of the border, the caption and
  // its text.
  bool active = w->NcActive;
  if (HasThickFrame(w->Style)) {
    Edge(dc, &r, true);
    // Edge has already drawn two pixels of the frame, so the rest is filled with one-pixel rings.
    // A frame 4 wide gets two of them.
    int f = GetSystemMetrics(SM_CXFRAME) - 2;
    HBRUSH b = sysBrush(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
    for (int i = 0; i < f; ++i) {
      FrameRect(dc, &r, b);
      InflateRect(&r, -1, -1);
    }
  } else if (HasDlgFrame(w->Style, w->ExStyle)) {
    Edge(dc, &r, true);
    int f = GetSystemMetrics(SM_CXDLGFRAME) - 2;
    for (int i = 0; i < f; ++i) {
      FrameRect(dc, &r, sysBrush(COLOR_BTNFACE));
      InflateRect(&r, -1, -1);
    }
  } else if (w->Style & WS_BORDER) {
    FrameRect(dc, &r, sysBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if (HasCaption(w->Style)) {
    RECT c = l.Caption;
    FillRect(dc, &c, sysBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT line{c.left, c.bottom, c.right, c.bottom + 1};
    FillRect(dc, &line, sysBrush(COLOR_BTNFACE));
    RECT text = c;
    text.left += 3;
    if (!RectEmpty(l.SysIcon)) {
      // The icon is asked for by message, so a window may answer with its own. The default answer
      // falls back through the window's and class's icons to a system one.
      if (HICON icon = reinterpret_cast<HICON>(SendMessage(w, WM_GETICON, ICON_SMALL2, 0)))
        DrawIconEx(dc, l.SysIcon.left, l.SysIcon.top, icon, l.SysIcon.right - l.SysIcon.left,
                   l.SysIcon.bottom - l.SysIcon.top, 0, nullptr, DI_NORMAL);
      text.left = l.SysIcon.right + 2;
    }
    int right = c.right;
    // The text ends before the leftmost button present, whichever that is. Absent buttons are
    // empty rectangles and must be skipped, or their left of 0 would leave no room for the text.
    for (const RECT* b : {&l.Close, &l.Max, &l.Min, &l.Help})
      if (!RectEmpty(*b)) right = std::min<int>(right, b->left);
    text.right = right - 2;
    HFONT font = CaptionFont(w->ExStyle & WS_EX_TOOLWINDOW);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    std::string caption = MdiFrameCaption(w);
    // DT_NOPREFIX shows an ampersand in a title as it is, and a title too long for the space ends
    // in dots.
    DrawText(dc, caption.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_LEFT);
    // The font has to leave the DC before it is deleted, since a font still selected cannot be
    // freed.
    SelectObject(dc, old);
    DeleteObject(font);
    auto button = [&](RECT b, TGlyph g, bool inactive) {
      if (!RectEmpty(b)) GlyphButton(dc, b, g, inactive);
    };
    button(l.Close, TGlyph::Close, w->Class && (w->Class->Style & CS_NOCLOSE));
    // The grey state repeats the test with which DefNcLButtonDown ignores the button. A button
    // whose state is already in force shows the restore glyph, because a press then brings the
    // window back.
    button(l.Max, (w->Style & WS_MAXIMIZE) ? TGlyph::Restore : TGlyph::Max, !(w->Style & WS_MAXIMIZEBOX));
    button(l.Min, (w->Style & WS_MINIMIZE) ? TGlyph::Restore : TGlyph::Min, !(w->Style & WS_MINIMIZEBOX));
    button(l.Help, TGlyph::Help, false);
  }
  if (!RectEmpty(l.MenuBar)) PaintMenuBar(w, dc, l.MenuBar);
  // The area where the sunken edges start, matching Layout's running rectangle: below the
  // separating line under the caption, or below the menu bar if there is one.
  RECT e{l.InsideFrame.left, HasCaption(w->Style) ? l.Caption.bottom + 1 : l.InsideFrame.top, l.InsideFrame.right,
         l.InsideFrame.bottom};
  if (!RectEmpty(l.MenuBar)) e.top = l.MenuBar.bottom;
  // Edge shrinks e, so when both styles are set the static edge lands just inside the client edge,
  // as Layout and DefaultNcCalcSize expect.
  if (w->ExStyle & WS_EX_CLIENTEDGE) Edge(dc, &e, false);
  if (w->ExStyle & WS_EX_STATICEDGE) Edge(dc, &e, false, false);
  if (l.HasV) DrawScrollBar(dc, w, SB_VERT);
  if (l.HasH) DrawScrollBar(dc, w, SB_HORZ);
  if (!RectEmpty(l.Corner)) {
    FillRect(dc, &l.Corner, sysBrush(COLOR_BTNFACE));
  }
}

// ---- system command helpers ---------------------------------------------------------------------

// Tracks a press on a caption button; answers whether it was released over it.
bool TrackCaptionButton(TWnd* w, LRESULT hit) {
  HWND h = w;
  // With the capture the loop also sees moves and the release outside the window. A handler that
  // takes the capture away ends the loop.
  SetCapture(h);
  TLoopCapture guard{h};
  bool over = true;
  MSG msg;
  while (GetCapture() == h) {
    if (!GetModalMessage(&msg)) break;
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
      // Tested anew at each move, so sliding off the button and releasing cancels the press, while
      // sliding back before the release counts again.
      over = HitTestDefault(w, msg.pt) == hit;
      if (msg.message == WM_LBUTTONUP) break;
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (GetCapture() == h) ReleaseCapture();
  // Messages dispatched in the loop may have destroyed the window. The caller goes on using w
  // after a true answer, so a dead window must give false.
  return over && Wnd(h);
}

// Where the window menu opens from the keyboard or the caption icon: under the icon.
POINT SystemMenuPlace(TWnd* w) {
  // Answers in screen coordinates. A window at (100, 50) with a frame of 4 and a caption of 19
  // gives (104, 73); one without a caption gives its top left corner.
  RECT r = ScreenWindowRect(w);
  if (!HasCaption(w->Style)) return POINT{r.left, r.top};
  int frame = FrameWidth(w->Style, w->ExStyle);
  return POINT{r.left + frame, r.top + frame + CaptionHeight(w->ExStyle)};
}

LRESULT DefSysCommand(TWnd* w, WPARAM cmd, LPARAM lParam) {
  HWND h = w;
  // Screen coordinates for the commands that come from the mouse. For SC_KEYMENU, lParam is a
  // character instead and pt is not used.
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // The low four bits of the command carry a detail, such as the hit code or the sizing edge, and
  // have to be masked off before comparing.
  switch (cmd & 0xFFF0) {
    case SC_MOVE:
      // without the hit code in the low bits the command came from the window menu: the keys move
      DefaultMoveSizeLoop(w, HTCAPTION, pt, (cmd & 0xF) == 0);
      break;
    case SC_SIZE: {
      // Edge codes 1 to 8 run in the same order as the hit codes from HTLEFT on. WMSZ_LEFT, 1,
      // becomes 10, which is HTLEFT, and WMSZ_BOTTOMRIGHT, 8, becomes 17, which is HTBOTTOMRIGHT.
      // Edge 0 means the window menu sent it, and the arrow keys pick the edge.
      WPARAM edge = cmd & 0xF;
      if (edge == 0) DefaultMoveSizeLoop(w, HTNOWHERE, pt, true);
      else if (edge >= WMSZ_LEFT && edge <= WMSZ_BOTTOMRIGHT)
        DefaultMoveSizeLoop(w, static_cast<LRESULT>(edge) + HTLEFT - 1, pt);
      break;
    }
    case SC_KEYMENU:
      // A space opens the window menu. A minus, which WM_SYSCHAR sends to a multiple-document
      // child, does nothing here.
      if (lParam == ' ') {
        if (w->Style & WS_SYSMENU) TrackSystemMenu(w, SystemMenuPlace(w));
      } else if (GetMenu(h) && lParam != '-') {
        // Alt or F10 alone (0), or Alt with a letter
        UINT key = lParam ? static_cast<UINT>(std::toupper(static_cast<unsigned char>(lParam))) : 0;
        TrackMenuBar(w, 0, false, key);
      }
      break;
    case SC_MOUSEMENU:
      // The low bits tell a press on the menu bar from one on the caption icon. A press on the bar
      // where no item lies gives a negative index and opens nothing.
      if ((cmd & 0xF) == HTMENU) {
        int item = MenuBarItemAt(w, pt);
        if (item >= 0) TrackMenuBar(w, item, true, 0);
      } else if (w->Style & WS_SYSMENU) {
        TrackSystemMenu(w, SystemMenuPlace(w));
      }
      break;
    case SC_MINIMIZE: ShowWindow(h, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(h, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(h, SW_RESTORE); break;
    case SC_CLOSE:
      // The close button of such a class is drawn grey, and this also stops Alt+F4 and other close
      // commands that arrive here.
      if (w->Class && (w->Class->Style & CS_NOCLOSE)) break;
      // A window a modal one disables takes no close from the user, also none the desktop asked
      // for before the modal window came: that window comes forward instead.
      if ((w->Style & WS_DISABLED) && !(w->Style & WS_CHILD)) {
        NotifyNativeActivate(h, true);
        break;
      }
      SendMessage(h, WM_CLOSE, 0, 0);
      break;
    case SC_VSCROLL: ScrollBarTrack(w, SB_VERT, pt); break;
    case SC_HSCROLL: ScrollBarTrack(w, SB_HORZ, pt); break;
    default: break;  // no menus and no task switching here
  }
  return 0;
}

// Turns a press on the frame into WM_SYSCOMMAND rather than acting at once, so a window can catch
// or refuse each action there. Sizing codes, scroll bars and the menu bar all take this way, and
// DefSysCommand does the work.
LRESULT DefNcLButtonDown(TWnd* w, WPARAM hit, LPARAM lParam) {
  HWND h = w;
  TWnd* top = TopLevelOf(w);
  switch (static_cast<LRESULT>(hit)) {
    case HTCAPTION:
      if (w->Style & WS_MINIMIZE) {
        // the caption bar of a minimized window brings it back
        SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, lParam);
        break;
      }
      // The window comes to the front before it is moved. Activation runs handlers, so the line
      // after it checks that the window still exists before reading its style.
      if (top && IsTopLevel(top) && GetActiveWindow() != top && !(top->ExStyle & WS_EX_NOACTIVATE))
        SetActiveWindow(top);
      if (Wnd(h) && !(w->Style & WS_MAXIMIZE)) SendMessage(h, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
      break;
    case HTLEFT: case HTRIGHT: case HTTOP: case HTTOPLEFT: case HTTOPRIGHT: case HTBOTTOM: case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
      // A maximized window is not sized by its edges. The hit code is turned into an edge code
      // from 1: HTRIGHT, 11, becomes 2, WMSZ_RIGHT.
      if (!(w->Style & WS_MAXIMIZE))
        SendMessage(h, WM_SYSCOMMAND, SC_SIZE + (hit - HTLEFT + 1), lParam);
      break;
    case HTGROWBOX:
      if (HasThickFrame(w->Style) && !(w->Style & WS_MAXIMIZE))
        SendMessage(h, WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMRIGHT, lParam);
      break;
    case HTCLOSE:
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTHELP:
      // The press acts on release, and only if the mouse is still over the button. Until then the
      // loop in TrackCaptionButton holds control.
      if (TrackCaptionButton(w, static_cast<LRESULT>(hit))) {
        WPARAM cmd = hit == HTCLOSE       ? SC_CLOSE
                     : hit == HTHELP      ? SC_CONTEXTHELP
                     : hit == HTMINBUTTON ? ((w->Style & WS_MINIMIZE) ? SC_RESTORE : SC_MINIMIZE)
                                          : ((w->Style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE);
        // A greyed button still goes through the tracking, so the press is used up, but it sends
        // no command.
        if ((hit == HTMAXBUTTON && !(w->Style & WS_MAXIMIZEBOX)) || (hit == HTMINBUTTON && !(w->Style & WS_MINIMIZEBOX)))
          break;
        SendMessage(h, WM_SYSCOMMAND, cmd, lParam);
      }
      break;
    case HTVSCROLL: SendMessage(h, WM_SYSCOMMAND, SC_VSCROLL + HTVSCROLL, lParam); break;
    case HTHSCROLL: SendMessage(h, WM_SYSCOMMAND, SC_HSCROLL + HTHSCROLL, lParam); break;
    case HTSYSMENU: SendMessage(h, WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, lParam); break;
    case HTMENU:
      // the bar's window comes to the front as its menu opens
      if (top && IsTopLevel(top) && GetActiveWindow() != top && !(top->ExStyle & WS_EX_NOACTIVATE)) SetActiveWindow(top);
      // Bringing the top-level window forward may have destroyed this one.
      if (Wnd(h)) SendMessage(h, WM_SYSCOMMAND, SC_MOUSEMENU + HTMENU, lParam);
      break;
  }
  return 0;
}

// max counts the closing zero, as WM_GETTEXT defines it, while the count returned does not.
// "hello" with a max of 4 gives "hel" and a count of 3. Without a buffer or room nothing is
// written and the count is 0.
void CopyText(const std::string& text, WPARAM max, LPARAM buffer, LRESULT* count) {
  char* out = reinterpret_cast<char*>(buffer);
  if (!out || max == 0) {
    *count = 0;
    return;
  }
  size_t n = std::min<size_t>(text.size(), max - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  *count = static_cast<LRESULT>(n);
}

// Draws a window into a foreign DC in layers: frame, background, content, then children, each as
// the flags ask. Children are drawn by sending them WM_PRINT, which by default comes back here, so
// the whole tree is covered.
void PrintWindowInto(TWnd* w, HDC dc, LPARAM flags) {
  HWND h = w;
  if ((flags & PRF_CHECKVISIBLE) && !IsWindowVisible(h)) return;
  if (flags & PRF_NONCLIENT) PaintFrame(w, dc);
  // The DC arrives with its origin at the window corner. It is moved to the client corner, where
  // the erase and content handlers expect (0, 0).
  POINT o = ClientOrigin(w), wo = WindowOrigin(w);
  int dx = o.x - wo.x, dy = o.y - wo.y;
  POINT old;
  OffsetViewportOrgEx(dc, dx, dy, &old);
  // Saved after the origin has moved, so restoring removes the clip but leaves the shift; the old
  // origin is put back separately at the end.
  int saved = SaveDC(dc);
  IntersectClipRect(dc, 0, 0, w->Client.right - w->Client.left, w->Client.bottom - w->Client.top);
  if (flags & PRF_ERASEBKGND) SendMessage(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  if (flags & PRF_CLIENT) SendMessage(h, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), flags);
  if (flags & PRF_CHILDREN) {
    // A copy, because handlers may create or destroy children while the loop runs; each entry is
    // looked up again before use. The order is reversed so that the first in Children is painted
    // last and covers its siblings.
    std::vector<TWnd*> kids(w->Children.rbegin(), w->Children.rend());
    for (auto* c : kids) {
      if (!Wnd(c) || !(c->Style & WS_VISIBLE)) continue;
      int s2 = SaveDC(dc);
      // A child's rectangle counts from the client corner of its parent, which is where the origin
      // lies now. The saved state undoes the shift before the next child.
      OffsetViewportOrgEx(dc, c->Window.left, c->Window.top, nullptr);
      SendMessage(c, WM_PRINT, reinterpret_cast<WPARAM>(dc), flags | PRF_NONCLIENT);
      RestoreDC(dc, s2);
    }
  }
  RestoreDC(dc, saved);
  SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

}  // namespace user_defwnd

using namespace user_defwnd;

// In window coordinates, and empty if the window has no bar.
RECT MenuBarRect(TWnd* w) { return Layout(w).MenuBar; }

// Takes the window rectangle and shrinks it in place to the client area. A window from (0, 0) to
// (300, 200) with a frame of 4, a caption of 19, a client edge and a vertical bar of 16 ends as
// (6, 25) to (278, 194).
void DefaultNcCalcSize(TWnd* w, RECT* rect) {
  if (w->Style & WS_MINIMIZE) {
    // a minimized window is its caption bar alone
    rect->right = rect->left, rect->bottom = rect->top;
    return;
  }
  int f = FrameWidth(w->Style, w->ExStyle);
  rect->left += f, rect->top += f, rect->right -= f, rect->bottom -= f;
  if (HasCaption(w->Style)) rect->top += CaptionHeight(w->ExStyle);
  // The menu bar may use up the height that is left but not push the top below the bottom. If the
  // rectangle is already turned over, the top stays where it is.
  rect->top = std::min<LONG>(rect->top + MenuBarHeight(w), std::max(rect->top, rect->bottom));
  if (w->ExStyle & WS_EX_CLIENTEDGE) rect->left += 2, rect->top += 2, rect->right -= 2, rect->bottom -= 2;
  if (w->ExStyle & WS_EX_STATICEDGE) rect->left += 1, rect->top += 1, rect->right -= 1, rect->bottom -= 1;
  // The style bits decide here, while Layout goes by the Shown flags. ShowScrollBar sets the two
  // together; changing just one would leave space without a bar or a bar without space.
  bool v = (w->Style & WS_VSCROLL) && rect->right - rect->left >= GetSystemMetrics(SM_CXVSCROLL);
  bool hz = (w->Style & WS_HSCROLL) && rect->bottom - rect->top >= GetSystemMetrics(SM_CYHSCROLL);
  if (v) rect->right -= GetSystemMetrics(SM_CXVSCROLL);
  if (hz) rect->bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // In a window smaller than its frame the client area becomes empty rather than turned over, so
  // widths and heights are not negative.
  if (rect->bottom < rect->top) rect->bottom = rect->top;
  if (rect->right < rect->left) rect->right = rect->left;
}

// Asks the window for its client area and stores the answer. This is the step that makes w->Client
// follow a new size or style.
void SendNcCalcSize(TWnd* w, const RECT& newWindow, WINDOWPOS* pos, bool changed) {
  HWND h = w;
  RECT client;
  if (changed) {
    NCCALCSIZE_PARAMS p{};
    // In the long form the first rectangle goes in as the new window and comes back as the client
    // area. The other two give the window and client area from before, so they must be read before
    // w->Client is replaced.
    p.rgrc[0] = newWindow;
    p.rgrc[1] = w->Window;
    p.rgrc[2] = w->Client;
    p.lppos = pos;
    SendMessage(h, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    client = p.rgrc[0];
  } else {
    client = newWindow;
    SendMessage(h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  }
  // The handler may destroy the window, and writing to w after that would touch freed memory.
  if (!Wnd(h)) return;
  // A window's own answer may be turned over; it is brought to an empty rectangle before others
  // take sizes from it.
  if (client.right < client.left) client.right = client.left;
  if (client.bottom < client.top) client.bottom = client.top;
  w->Client = client;
}

// Takes a screen point and tests from the general to the particular. Layout serves both this and
// the painting, so a button answers where it is drawn.
LRESULT HitTestDefault(TWnd* w, POINT screen) {
  RECT wr = ScreenWindowRect(w);
  if (!PtIn(wr, screen)) return HTNOWHERE;
  if (w->Style & WS_MINIMIZE) return HTCAPTION;
  // Tested before the frame parts, so a window that enlarged its client area by its own
  // WM_NCCALCSIZE gets HTCLIENT there, even over the usual caption.
  if (PtIn(ScreenClientRect(w), screen)) return HTCLIENT;
  POINT p{screen.x - wr.left, screen.y - wr.top};
  TFrameLayout l = Layout(w);
  int ww = wr.right - wr.left, wh = wr.bottom - wr.top;
  if (!PtIn(l.InsideFrame, p)) {
    if (HasThickFrame(w->Style)) {
      // Corners reach further along the sides than the frame is thick, which makes them easier to
      // catch. With a button size of 18 and a frame of 4, the first and last 22 pixels of a side
      // size in both directions.
      int corner = GetSystemMetrics(SM_CYSIZE) + GetSystemMetrics(SM_CYFRAME);
      bool left = p.x < l.InsideFrame.left, right = p.x >= l.InsideFrame.right;
      bool top = p.y < l.InsideFrame.top, bottom = p.y >= l.InsideFrame.bottom;
      if (top || bottom) {
        if (p.x < corner) return top ? HTTOPLEFT : HTBOTTOMLEFT;
        if (p.x >= ww - corner) return top ? HTTOPRIGHT : HTBOTTOMRIGHT;
        return top ? HTTOP : HTBOTTOM;
      }
      // Here the point is on the left or right side. Near an end of it the answer is still the
      // diagonal code.
      if (p.y < corner) return left ? HTTOPLEFT : HTTOPRIGHT;
      if (p.y >= wh - corner) return left ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
      return left ? HTLEFT : (right ? HTRIGHT : HTBORDER);
    }
    // Frames other than the thick one answer HTBORDER, for which DefNcLButtonDown does nothing, so
    // they cannot be sized.
    return HTBORDER;
  }
  if (HasCaption(w->Style) && p.y < l.Caption.bottom + 1) {
    if (PtIn(l.Close, p)) return HTCLOSE;
    if (PtIn(l.Max, p)) return HTMAXBUTTON;
    if (PtIn(l.Min, p)) return HTMINBUTTON;
    if (PtIn(l.Help, p)) return HTHELP;
    if (PtIn(l.SysIcon, p)) return HTSYSMENU;
    return HTCAPTION;
  }
  if (PtIn(l.MenuBar, p)) return HTMENU;
  if (l.HasV && PtIn(l.VScroll, p)) return HTVSCROLL;
  if (l.HasH && PtIn(l.HScroll, p)) return HTHSCROLL;
  // The square between the two bars acts as a size grip if the window can be sized.
  if (!RectEmpty(l.Corner) && PtIn(l.Corner, p)) return HasThickFrame(w->Style) ? HTGROWBOX : HTNOWHERE;
  // What is left outside InsideEdge is the sunken edge itself.
  if (!PtIn(l.InsideEdge, p)) return HTBORDER;
  return HTNOWHERE;
}

void DefaultNcPaint(TWnd* w, HRGN rgn) {
  HWND h = w;
  if (!IsWindowVisible(h)) return;
  DWORD flags = DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS;
  HRGN clip = nullptr;
  // The value 1 stands for the whole frame. A real region is copied, because GetDCEx takes over
  // the region it is given with DCX_INTERSECTRGN and rgn still belongs to the sender.
  if (rgn && rgn != reinterpret_cast<HRGN>(1)) {
    clip = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(clip, rgn, nullptr, RGN_COPY);
    flags |= DCX_INTERSECTRGN;
  }
  HDC dc = GetDCEx(h, clip, flags);
  if (!dc) return;
  // leave the client area alone
  RECT c = ScreenClientRect(w), wr = ScreenWindowRect(w);
  // The DC counts from the window corner, so the client rectangle is moved from screen to window
  // coordinates. Without this cut, frame fills could wipe out what the program has drawn.
  ExcludeClipRect(dc, c.left - wr.left, c.top - wr.top, c.right - wr.left, c.bottom - wr.top);
  PaintFrame(w, dc);
  ReleaseDC(h, dc);
}

// ---- move and size loops ------------------------------------------------------------------------

void DefaultMoveSizeLoop(TWnd* w, LRESULT hit, POINT start, bool keyboard) {
  HWND h = w;
  bool move = hit == HTCAPTION;
  // Sizing with the mouse needs a real edge. With the keyboard HTNOWHERE is allowed, as the first
  // arrows choose the edge.
  if (!move && !keyboard && (hit < HTLEFT || hit > HTBOTTOMRIGHT)) return;
  if (keyboard) GetCursorPos(&start);
  // A position of (0, 0) is taken to mean that the command came without one, so the cursor's place
  // serves as the start.
  if (start.x == 0 && start.y == 0) GetCursorPos(&start);
  MINMAXINFO mmi{};
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  mmi.ptMaxSize = {work.right - work.left, work.bottom - work.top};
  mmi.ptMaxPosition = {work.left, work.top};
  mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  // The limits hold the system values before the window is asked, so a window that changes just
  // one field leaves the rest valid.
  SendMessage(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  if (!Wnd(h)) return;
  SendMessage(h, WM_ENTERSIZEMOVE, 0, 0);
  if (!Wnd(h)) return;
  SetCapture(h);
  TLoopCapture guard{h};
  // Each step is computed from this rectangle and the total distance from start, not from the last
  // step. Limits or changes made by a handler therefore do not add up, and Escape can bring the
  // window back exactly.
  RECT orig = w->Window;
  bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
  bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
  bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
  bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
  // Puts the edge flags back into a hit code. It is needed because the arrow keys may set flags
  // during the loop: left first and top later become HTTOPLEFT.
  auto edgeHit = [&]() -> LRESULT {
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    return left ? HTLEFT : right ? HTRIGHT : HTNOWHERE;
  };
  POINT keyPt = start;  // where the keys have taken the tracked point
  auto apply = [&](POINT pt) {
    hit = move ? HTCAPTION : edgeHit();
    if (hit == HTNOWHERE) return;  // sizing by keys: no edge picked yet
    int dx = pt.x - start.x, dy = pt.y - start.y;
    RECT r = orig;
    if (move) {
      r = RectOffset(orig, dx, dy);
      SendMessage(h, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
    } else {
      if (left) r.left += dx;
      if (right) r.right += dx;
      if (top) r.top += dy;
      if (bottom) r.bottom += dy;
      // The upper limit is raised to the lower one if a window gave them the wrong way round,
      // since std::clamp requires them in order.
      int minW = mmi.ptMinTrackSize.x, maxW = std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
      int minH = mmi.ptMinTrackSize.y, maxH = std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
      int wdt = std::clamp<int>(r.right - r.left, minW, maxW), hgt = std::clamp<int>(r.bottom - r.top, minH, maxH);
      // The side opposite the dragged one stays put when a limit applies. A window from 100 to 300
      // with its left edge dragged 150 to the right and a least width of 112 gets its left at 188,
      // its right still at 300.
      if (left) r.left = r.right - wdt; else r.right = r.left + wdt;
      if (top) r.top = r.bottom - hgt; else r.bottom = r.top + hgt;
      // The window may change the rectangle in WM_SIZING, as in WM_MOVING above. Its answer is
      // used as it comes, with no second look at the limits.
      SendMessage(h, WM_SIZING, static_cast<WPARAM>(hit - HTLEFT + 1), reinterpret_cast<LPARAM>(&r));
    }
    if (!Wnd(h)) return;
    SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  MSG msg;
  while (Wnd(h) && GetCapture() == h) {
    if (!GetModalMessage(&msg)) break;
    if (msg.message == WM_MOUSEMOVE && msg.hwnd == h) {
      apply(msg.pt);
      // The keys go on from where the mouse left the window, so mixing both does not make it jump.
      keyPt = msg.pt;
      continue;
    }
    if (msg.message == WM_LBUTTONUP && msg.hwnd == h) {
      apply(msg.pt);
      break;
    }
    if (keyboard && msg.message == WM_KEYDOWN &&
        (msg.wParam == VK_LEFT || msg.wParam == VK_RIGHT || msg.wParam == VK_UP || msg.wParam == VK_DOWN)) {
      // each arrow steps 8 pixels; when sizing, the first arrow of an axis picks that edge
      constexpr int kStep = 8;
      // The first arrow of an axis sets a flag and leaves the point alone, so it moves nothing
      // yet. Later ones move the chosen edge. Left and then Up pick the top left corner.
      bool horz = msg.wParam == VK_LEFT || msg.wParam == VK_RIGHT;
      if (!move && horz && !left && !right) (msg.wParam == VK_LEFT ? left : right) = true;
      else if (!move && !horz && !top && !bottom) (msg.wParam == VK_UP ? top : bottom) = true;
      else if (horz) keyPt.x += msg.wParam == VK_LEFT ? -kStep : kStep;
      else keyPt.y += msg.wParam == VK_UP ? -kStep : kStep;
      apply(keyPt);
      continue;
    }
    if (keyboard && msg.message == WM_LBUTTONDOWN && msg.hwnd == h) break;  // a click ends a keyboard move
    // Return ends the loop with the window where it is, Escape puts it back first.
    if (msg.message == WM_KEYDOWN && (msg.wParam == VK_ESCAPE || msg.wParam == VK_RETURN)) {
      if (msg.wParam == VK_ESCAPE)
        SetWindowPos(h, nullptr, orig.left, orig.top, orig.right - orig.left, orig.bottom - orig.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (Wnd(h) && GetCapture() == h) ReleaseCapture();
  // Matches WM_ENTERSIZEMOVE on every ordinary way out of the loop, as long as the window still
  // exists.
  if (Wnd(h)) SendMessage(h, WM_EXITSIZEMOVE, 0, 0);
}

// ---- window scroll bars -------------------------------------------------------------------------

void ScrollBarTrack(TWnd* w, int bar, POINT start) {
  HWND h = w;
  UINT msgId = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  bool vert = bar == SB_VERT;
  TBarGeometry g = BarGeometry(w, bar);
  RECT wr = ScreenWindowRect(w);
  // The distance of the press from the start of the bar, on the same scale as the thumb offsets,
  // so the tests below compare like with like.
  int along = vert ? start.y - wr.top - g.Rect.top : start.x - wr.left - g.Rect.left;
  int len = vert ? g.Rect.bottom - g.Rect.top : g.Rect.right - g.Rect.left;
  TScrollState& s = Bar(w, bar);
  WORD code;
  bool thumb = false;
  // The order matters: the arrows come first, so what is left lies in the track. A bar without a
  // thumb returns there with nothing sent and no capture taken.
  if (along < g.Arrow) code = SB_LINEUP;
  else if (along >= len - g.Arrow) code = SB_LINEDOWN;
  else if (g.Thumb && along < g.ThumbTop) code = SB_PAGEUP;
  else if (g.Thumb && along >= g.ThumbBottom) code = SB_PAGEDOWN;
  else if (g.Thumb) thumb = true, code = SB_THUMBTRACK;
  else return;
  SetCapture(h);
  TLoopCapture guard{h};
  // Where in the thumb the press fell. Taking it off again at each move keeps the thumb from
  // jumping to the mouse.
  int grab = along - g.ThumbTop;
  if (thumb) {
    // From here BarGeometry draws the thumb at TrackPos and GetScrollInfo reports it, while Pos
    // stays as the program set it.
    s.Tracking = true;
    s.TrackPos = s.Pos;
  } else {
    SendMessage(h, msgId, code, 0);
    // The first step was sent at once; repeats start after 400 milliseconds and then come every
    // 50. Setting the timer again with the same number replaces its period. The messages are taken
    // out in this loop and do not reach the window.
    SetTimer(h, 0xFFFE, 400, nullptr);
  }
  MSG msg;
  while (Wnd(h) && GetCapture() == h) {
    if (!GetModalMessage(&msg)) break;
    if (msg.message == WM_TIMER && msg.hwnd == h && msg.wParam == 0xFFFE) {
      SendMessage(h, msgId, code, 0);
      SetTimer(h, 0xFFFE, 50, nullptr);
      continue;
    }
    if (msg.message == WM_MOUSEMOVE && msg.hwnd == h && thumb) {
      // Taken anew at each move, because the handler may have changed the range or page or moved
      // the window since the last one.
      TBarGeometry cur = BarGeometry(w, bar);
      RECT wr2 = ScreenWindowRect(w);
      int a = vert ? msg.pt.y - wr2.top - cur.Rect.top : msg.pt.x - wr2.left - cur.Rect.left;
      int thumbLen = cur.ThumbBottom - cur.ThumbTop;
      int track = len - 2 * cur.Arrow - thumbLen;
      int maxPos = s.Max - std::max(static_cast<int>(s.Page) - 1, 0);
      // The reverse of the sum in BarGeometry: with 150 free pixels and a last position of 75, a
      // thumb 60 pixels down the track gives position 30. If the thumb fills the track the
      // position is Min.
      int pos = track > 0 ? s.Min + MulDiv(std::clamp(a - grab - cur.Arrow, 0, track), maxPos - s.Min, track) : s.Min;
      pos = ClampPos(s, pos);
      // Moves that stay within one position send nothing.
      if (pos != s.TrackPos) {
        s.TrackPos = pos;
        InvalidateFrame(w);
        // The message has 16 bits for the position. For larger ranges the program can read the
        // full value with GetScrollInfo and SIF_TRACKPOS, which is why TrackPos is set before
        // sending.
        SendMessage(h, msgId, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(pos)), 0);
      }
      continue;
    }
    if (msg.message == WM_LBUTTONUP && msg.hwnd == h) break;
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // s refers into the window, so nothing below may run once the window is gone.
  if (!Wnd(h)) return;
  KillTimer(h, 0xFFFE);
  if (GetCapture() == h) ReleaseCapture();
  if (thumb) {
    int pos = s.TrackPos;
    // Sent while Tracking is still set, so SIF_TRACKPOS gives the final place to the handler.
    // Afterwards the thumb goes by Pos again and falls back if the program did not take the new
    // position over.
    SendMessage(h, msgId, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos)), 0);
    if (Wnd(h)) s.Tracking = false;
  }
  if (Wnd(h)) SendMessage(h, msgId, SB_ENDSCROLL, 0);
  if (Wnd(h)) InvalidateFrame(w);
}

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* si, BOOL redraw) {
  TWnd* w = Wnd(hwnd);
  if (!w || !si) return 0;
  // A scroll bar control is a window of its own and keeps its own state, so the request goes to it
  // as a message. The other scroll functions do the same.
  if (bar == SB_CTL) return static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(si)));
  if (bar != SB_HORZ && bar != SB_VERT) return 0;
  TScrollState& s = Bar(w, bar);
  // An upper end below the lower one is raised to it, so the range holds at least one position.
  if (si->fMask & SIF_RANGE) s.Min = si->nMin, s.Max = std::max(si->nMin, si->nMax);
  if (si->fMask & SIF_PAGE) s.Page = std::min<UINT>(si->nPage, static_cast<UINT>(s.Max - s.Min + 1));
  if (si->fMask & SIF_POS) s.Pos = si->nPos;
  // Clamped after the new range and page are in, whether or not a position was given. At position
  // 70 with a page of 25, shrinking the range to 0 to 49 pulls the position to 25.
  s.Pos = ClampPos(s, s.Pos);
  // The bar has a use if the range holds more positions than one page, the same test that gives
  // BarGeometry a thumb.
  bool needed = s.Max - s.Min + 1 > std::max<int>(static_cast<int>(s.Page), 1);
  // A call that sets just the position does not show, hide or disable the bar.
  if (si->fMask & (SIF_RANGE | SIF_PAGE)) {
    if (si->fMask & SIF_DISABLENOSCROLL) {
      // With this flag a bar without use stays visible and greyed, which keeps the client width
      // steady. The extra mark records that the lack of a range did this and not EnableScrollBar.
      s.DisabledArrows = needed ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
      s.DisabledForNoScroll = !needed;
      if (!s.Shown) ShowScrollBar(hwnd, bar, TRUE);
    } else {
      // A bar shown disabled only for want of a range comes alive again once there is one.
      if (needed && s.DisabledForNoScroll) s.DisabledArrows = ESB_ENABLE_BOTH;
      if (needed) s.DisabledForNoScroll = false;
      if (needed != s.Shown) ShowScrollBar(hwnd, bar, needed);
    }
  }
  // Showing or hiding the bar changes the frame and may run handlers, so the window is looked up
  // again.
  if (redraw && Wnd(hwnd)) InvalidateFrame(w);
  return s.Pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* si) {
  TWnd* w = Wnd(hwnd);
  if (!w || !si) return FALSE;
  if (bar == SB_CTL) return static_cast<BOOL>(SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si)));
  if (bar != SB_HORZ && bar != SB_VERT) return FALSE;
  TScrollState& s = Bar(w, bar);
  if (si->fMask & SIF_RANGE) si->nMin = s.Min, si->nMax = s.Max;
  if (si->fMask & SIF_PAGE) si->nPage = s.Page;
  if (si->fMask & SIF_POS) si->nPos = s.Pos;
  // Outside a drag the tracked position is simply the current one.
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s.Tracking ? s.TrackPos : s.Pos;
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  TWnd* w = Wnd(hwnd);
  if (!w) return 0;
  if (bar == SB_CTL) return static_cast<int>(SendMessage(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
  if (bar != SB_HORZ && bar != SB_VERT) return 0;
  TScrollState& s = Bar(w, bar);
  int old = s.Pos;
  // The return value is the position before the call, not the clamped one just stored.
  s.Pos = ClampPos(s, pos);
  if (redraw) InvalidateFrame(w);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  TWnd* w = Wnd(hwnd);
  if (!w) return 0;
  if (bar == SB_CTL) return static_cast<int>(SendMessage(hwnd, SBM_GETPOS, 0, 0));
  return bar == SB_HORZ || bar == SB_VERT ? Bar(w, bar).Pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  // Goes through SetScrollInfo, so the bar is also shown or hidden as needed: a range of 0 to 0
  // hides it. The answer tells only whether the window exists afterwards.
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return Wnd(hwnd) != nullptr;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
  if (minPos) *minPos = si.nMin;
  if (maxPos) *maxPos = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  TWnd* w = Wnd(hwnd);
  if (!w) return FALSE;
  if (bar == SB_CTL) {
    ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  DWORD style = w->Style;
  if (bar == SB_HORZ || bar == SB_BOTH) style = show ? style | WS_HSCROLL : style & ~WS_HSCROLL;
  if (bar == SB_VERT || bar == SB_BOTH) style = show ? style | WS_VSCROLL : style & ~WS_VSCROLL;
  // Style and Shown change together because DefaultNcCalcSize reads the style and Layout reads
  // Shown.
  if (bar == SB_HORZ || bar == SB_BOTH) w->HScroll.Shown = show;
  if (bar == SB_VERT || bar == SB_BOTH) w->VScroll.Shown = show;
  // The frame is worked out again only if the style really changed. SWP_FRAMECHANGED asks for a
  // new client area although neither size nor place changes.
  if (style != w->Style) {
    w->Style = style;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  TWnd* w = Wnd(hwnd);
  if (!w) return FALSE;
  if (bar == SB_CTL) return static_cast<BOOL>(SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
  // An explicit choice clears the mark, so SetScrollInfo without SIF_DISABLENOSCROLL will not
  // enable a bar the program has disabled.
  if (bar == SB_HORZ || bar == SB_BOTH) w->HScroll.DisabledArrows = arrows, w->HScroll.DisabledForNoScroll = false;
  if (bar == SB_VERT || bar == SB_BOTH) w->VScroll.DisabledArrows = arrows, w->VScroll.DisabledForNoScroll = false;
  InvalidateFrame(w);
  return TRUE;
}

BOOL GetScrollBarInfo(HWND hwnd, LONG objectId, SCROLLBARINFO* info) {
  TWnd* w = Wnd(hwnd);
  if (!w || !info) return FALSE;
  if (objectId == OBJID_CLIENT)
    return static_cast<BOOL>(SendMessage(hwnd, SBM_GETSCROLLBARINFO, 0, reinterpret_cast<LPARAM>(info)));
  int bar = objectId == OBJID_VSCROLL ? SB_VERT : objectId == OBJID_HSCROLL ? SB_HORZ : -1;
  if (bar < 0) return FALSE;
  TScrollState& s = Bar(w, bar);
  TBarGeometry g = BarGeometry(w, bar);
  RECT wr = ScreenWindowRect(w);
  std::memset(info->rgstate, 0, sizeof(info->rgstate));
  // The rectangle is in screen coordinates, while the thumb and arrow values stay measured along
  // the bar.
  info->rcScrollBar = RectOffset(g.Rect, wr.left, wr.top);
  info->dxyLineButton = g.Arrow;
  info->xyThumbTop = g.ThumbTop;
  info->xyThumbBottom = g.ThumbBottom;
  info->reserved = 0;
  // The states are by part: 0 is the bar as a whole, 1 and 5 the two arrows and 3 the thumb. The
  // page areas, 2 and 4, are left at zero.
  if (!s.Shown || RectEmpty(g.Rect)) info->rgstate[0] |= STATE_SYSTEM_INVISIBLE;
  if (!IsWindowEnabled(hwnd) || s.DisabledArrows == ESB_DISABLE_BOTH) info->rgstate[0] |= STATE_SYSTEM_UNAVAILABLE;
  if (!g.Thumb) info->rgstate[3] |= STATE_SYSTEM_INVISIBLE;
  if (s.DisabledArrows & ESB_DISABLE_LTUP) info->rgstate[1] |= STATE_SYSTEM_UNAVAILABLE;
  if (s.DisabledArrows & ESB_DISABLE_RTDN) info->rgstate[5] |= STATE_SYSTEM_UNAVAILABLE;
  if (s.Tracking) info->rgstate[3] |= STATE_SYSTEM_PRESSED;
  return TRUE;
}

// Asks a window drawing its own frame to draw its caption (or frame); the default draws the
// standard one. Internal to the window procedures: no program sends them.
constexpr UINT WM_NCUAHDRAWCAPTION = 0x00AE, WM_NCUAHDRAWFRAME = 0x00AF;

// A new caption text or icon: the window is asked to draw its caption, so that one drawing its own
// frame keeps it; the default draws the standard one.
void RedrawCaption(TWnd* w) {
  HWND h = w;
  if (HasCaption(w->Style) && IsWindowVisible(h)) SendMessage(h, WM_NCUAHDRAWCAPTION, 0, 0);
}

// ---- the default procedure ----------------------------------------------------------------------

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWnd* w = Wnd(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      // The name may be a resource number in place of a pointer, and reading it as text would then
      // go wrong.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->Text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      // Either form begins with the window rectangle to shrink, so one function serves both.
      RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
      if (r) DefaultNcCalcSize(w, r);
      return 0;
    }
    case WM_NCHITTEST: return HitTestDefault(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: DefaultNcPaint(w, reinterpret_cast<HRGN>(wParam)); return 0;
    case WM_NCUAHDRAWCAPTION:
    case WM_NCUAHDRAWFRAME:
      if (HasCaption(w->Style)) DefaultNcPaint(w, reinterpret_cast<HRGN>(1));
      return 0;
    case WM_NCACTIVATE:
      // The state is stored before painting, because PaintFrame takes its colours from it.
      w->NcActive = wParam != 0;
      if (HasCaption(w->Style) && IsWindowVisible(hwnd)) DefaultNcPaint(w, reinterpret_cast<HRGN>(1));
      return TRUE;
    case WM_ACTIVATE:
      // A notice sent to a window that is not the active one moves no focus: that would take the
      // activation from the window that has it.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && GetActiveWindow() == hwnd) {
        HWND f = GetFocus();
        // Focus that is already on the window or inside it stays there, so coming back to a window
        // does not take the focus from its control.
        if (!f || (f != hwnd && !IsChild(hwnd, f))) SetFocus(hwnd);
      }
      return 0;
    case WM_SETTEXT:
      w->Text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      RedrawCaption(w);
      // the desktop titles the window after its text
      if (IsTopLevel(w) && UserState().Display) UserState().Display->WindowChanged(hwnd);
      return TRUE;
    case WM_GETTEXT: {
      LRESULT n = 0;
      CopyText(w->Text, wParam, lParam, &n);
      return n;
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->Text.size());
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_ERASEBKGND: {
      HBRUSH b = w->Class ? w->Class->Background : nullptr;
      // A zero tells the sender that the background was not erased, so a class without a brush
      // must draw its own.
      if (!b) return 0;
      HDC dc = reinterpret_cast<HDC>(wParam);
      RECT r{0, 0, w->Client.right - w->Client.left, w->Client.bottom - w->Client.top};
      FillRect(dc, &r, b);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint and EndPaint are needed even by a window with nothing to draw: without them the
      // update area stays and WM_PAINT would keep coming.
      HDC dc = BeginPaint(hwnd, &ps);
      DrawWindowFrame(hwnd, dc, nullptr);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINT: PrintWindowInto(w, reinterpret_cast<HDC>(wParam), lParam); return 0;
    case WM_SETREDRAW:
      // as Windows does it: the visible bit goes without hiding the window
      if (wParam) {
        w->Style |= WS_VISIBLE;
      } else {
        w->Style &= ~WS_VISIBLE;
      }
      return 0;
    case WM_WINDOWPOSCHANGING: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      // Size limits hold for windows with a thick frame and for overlapped ones. Other popups and
      // children may take any size, as may a minimized window.
      if (wp && !(wp->flags & SWP_NOSIZE) && !(w->Style & WS_MINIMIZE) &&
          ((w->Style & WS_THICKFRAME) || !(w->Style & (WS_POPUP | WS_CHILD)))) {
        MINMAXINFO mmi{};
        mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        RECT work{};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        mmi.ptMaxSize = {work.right - work.left, work.bottom - work.top};
        mmi.ptMaxPosition = {work.left, work.top};
        SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        // A maximized window is asked for its limits too, but the tracking sizes do not cut its
        // size down.
        if (!(w->Style & WS_MAXIMIZE)) {
          wp->cx = std::clamp<int>(wp->cx, mmi.ptMinTrackSize.x, std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
          wp->cy = std::clamp<int>(wp->cy, mmi.ptMinTrackSize.y, std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
        }
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!wp) return 0;
      // WM_MOVE and WM_SIZE come from here. A window that handles WM_WINDOWPOSCHANGED itself and
      // does not pass it on gets neither from this procedure.
      if (!(wp->flags & SWP_NOCLIENTMOVE)) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(w->Client.left), static_cast<WORD>(w->Client.top)));
      // A change of state sends WM_SIZE even if the client size is the same, so the window learns
      // that it was minimized, maximized or restored.
      if (Wnd(hwnd) && (!(wp->flags & SWP_NOCLIENTSIZE) || (wp->flags & SWP_STATECHANGED))) {
        WPARAM type = (w->Style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->Style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessage(hwnd, WM_SIZE, type,
                    MAKELPARAM(static_cast<WORD>(w->Client.right - w->Client.left), static_cast<WORD>(w->Client.bottom - w->Client.top)));
      }
      return 0;
    }
    case WM_MOUSEACTIVATE:
      // The parent is asked first and a nonzero answer from it stands. Through the default
      // handling this climbs the chain of parents, so the outermost one decides first.
      if ((w->Style & WS_CHILD) && w->Parent && !w->Parent->IsDesktop && !w->Parent->IsMessageRoot) {
        LRESULT r = SendMessage(w->Parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR: {
      if ((w->Style & WS_CHILD) && w->Parent && !w->Parent->IsDesktop && !w->Parent->IsMessageRoot &&
          SendMessage(w->Parent, WM_SETCURSOR, wParam, lParam))
        return TRUE;
      // Read as a signed number, because HTERROR is negative and would not match the case below
      // otherwise.
      LRESULT hit = static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)));
      LPCSTR id = IDC_ARROW;
      switch (hit) {
        case HTCLIENT:
          // A class without a cursor of its own gets the arrow further down.
          if (w->Class && w->Class->Cursor) {
            SetCursor(w->Class->Cursor);
            return TRUE;
          }
          break;
        case HTLEFT: case HTRIGHT: id = IDC_SIZEWE; break;
        case HTTOP: case HTBOTTOM: id = IDC_SIZENS; break;
        case HTTOPLEFT: case HTBOTTOMRIGHT: id = IDC_SIZENWSE; break;
        case HTTOPRIGHT: case HTBOTTOMLEFT: case HTGROWBOX: id = IDC_SIZENESW; break;
        case HTERROR:
          // A press on a window a modal one disables brings that window forward.
          if (const UINT m = HIWORD(static_cast<uintptr_t>(lParam));
              m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN) {
            if (m == WM_LBUTTONDOWN) MessageBeep(0);
            if (HWND modal = ModalPopupOf(GetAncestor(hwnd, GA_ROOT))) {
              // Minimized, it would stay out of reach while the window it blocks takes nothing.
              if (IsIconic(modal)) ShowWindow(modal, SW_RESTORE);
              SetActiveWindow(modal);
            }
          }
          break;
      }
      // The grow box sizes like the bottom right corner, so it ends up with the same diagonal
      // pointer in place of the one the switch gave it.
      if (hit == HTBOTTOMRIGHT || hit == HTGROWBOX) id = hit == HTGROWBOX ? IDC_SIZENWSE : id;
      SetCursor(LoadCursor(nullptr, id));
      return TRUE;
    }
    case WM_NCLBUTTONDOWN: return DefNcLButtonDown(w, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
      // On the caption a double click switches between maximized and normal, and on the icon it
      // closes. On a scroll bar the second press of two quick ones arrives as a double click and
      // is handled as a normal press, or fast clicking would lose every other step.
      if (wParam == HTCAPTION && (w->Style & WS_MAXIMIZEBOX))
        SendMessage(hwnd, WM_SYSCOMMAND, (w->Style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      else if (wParam == HTSYSMENU)
        SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      else if (wParam == HTHSCROLL || wParam == HTVSCROLL)
        DefNcLButtonDown(w, wParam, lParam);
      return 0;
    case WM_NCRBUTTONUP:
    case WM_RBUTTONUP: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The client message carries client coordinates, while the frame one is in screen
      // coordinates already, as WM_CONTEXTMENU wants them.
      if (msg == WM_RBUTTONUP) ClientToScreen(hwnd, &pt);
      SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                  MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
      return 0;
    }
    case WM_CONTEXTMENU:
      if ((w->Style & WS_CHILD) && w->Parent && !w->Parent->IsDesktop && !w->Parent->IsMessageRoot) {
        // wParam goes up unchanged, so an ancestor can still tell which window was clicked.
        SendMessage(w->Parent, WM_CONTEXTMENU, wParam, lParam);
      } else if (lParam != -1 && static_cast<DWORD>(lParam) != 0xFFFFFFFF && (w->Style & WS_SYSMENU)) {
        // a click on the caption (as the window itself answers the hit test) opens the window menu
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Asked by message rather than computed, so a window drawing its own frame decides where
        // its caption is. The handler may destroy the window, hence the check that follows.
        LRESULT hit = SendMessage(hwnd, WM_NCHITTEST, 0, lParam);
        if (Wnd(hwnd) && (hit == HTCAPTION || hit == HTSYSMENU || hit == HTMINBUTTON || hit == HTMAXBUTTON ||
                          hit == HTCLOSE || hit == HTHELP))
          TrackSystemMenu(w, pt);
      }
      return 0;
    case WM_SYSCHAR:
      // Alt+Space: the window menu of the top-level window
      if (wParam == ' ') {
        TWnd* top = TopLevelOf(w);
        if (top) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, ' ');
      } else if (wParam == '-') {
        // Alt+Minus: the window menu of the multiple-document child around the focus
        for (TWnd* p = w; p && (p->Style & WS_CHILD); p = p->Parent)
          if (p->ExStyle & WS_EX_MDICHILD) {
            SendMessage(p, WM_SYSCOMMAND, SC_KEYMENU, '-');
            break;
          }
      } else if (std::isalnum(static_cast<unsigned char>(wParam))) {
        // Alt and a letter: the item of the top-level window's menu bar with that letter
        TWnd* top = TopLevelOf(w);
        if (top && top->Menu) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      }
      return 0;
    case WM_MOUSEWHEEL:
      if ((w->Style & WS_CHILD) && w->Parent && !w->Parent->IsDesktop && !w->Parent->IsMessageRoot)
        return SendMessage(w->Parent, msg, wParam, lParam);
      return 0;
    case WM_HELP:
      // Help a window leaves unanswered goes to its parent, a top-level window's to its owner.
      if ((w->Style & WS_CHILD) && w->Parent && !w->Parent->IsDesktop && !w->Parent->IsMessageRoot)
        return SendMessage(w->Parent, msg, wParam, lParam);
      if (!(w->Style & WS_CHILD) && w->Owner) return SendMessage(w->Owner, msg, wParam, lParam);
      return 0;
    case WM_KEYF1: {
      // Describes the window itself by its number and help id. WM_HELP then travels up through
      // parents and owners until one answers it.
      HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, static_cast<int>(w->Id), hwnd, w->HelpId, {}};
      GetCursorPos(&info.MousePos);
      SendMessage(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_APPS)
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(static_cast<WORD>(-1), static_cast<WORD>(-1)));
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 0x2000 of the high word is set while Alt is held. F10 arrives as a system key without
      // Alt, so the Shift+F10 case below does not test for it.
      if (wParam == VK_F1 + 3 && (HIWORD(static_cast<uintptr_t>(lParam)) & 0x2000)) {  // Alt+F4
        TWnd* top = TopLevelOf(w);
        if (top) SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (wParam == VK_F1 + 9 && (GetKeyState(VK_SHIFT) & 0x8000)) {
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(static_cast<WORD>(-1), static_cast<WORD>(-1)));
      }
      return 0;
    case WM_SYSKEYUP:
      // Alt or F10 let go with nothing else pressed since: the menu bar from the keyboard
      if ((wParam == VK_MENU || wParam == VK_F10) && UserState().MenuKeyAlone == wParam) {
        // Cleared before the command goes out, so one press opens the menu bar once.
        UserState().MenuKeyAlone = 0;
        TWnd* top = TopLevelOf(w);
        if (top && !(top->Style & WS_CHILD)) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCOMMAND: return DefSysCommand(w, wParam, lParam);
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_GETICON:
      switch (wParam) {
        // The window's own icon goes before the class's, and null is a possible answer.
        case ICON_BIG: return reinterpret_cast<LRESULT>(w->IconBig ? w->IconBig : w->Class ? w->Class->Icon : nullptr);
        case ICON_SMALL: return reinterpret_cast<LRESULT>(w->IconSmall ? w->IconSmall : w->Class ? w->Class->IconSm : nullptr);
        case ICON_SMALL2: {
          // The frame and others that need some icon ask this way: first the small ones, then the
          // large ones, then the system's.
          HICON i = w->IconSmall;
          if (!i && w->Class) i = w->Class->IconSm;
          if (!i) i = w->IconBig;
          if (!i && w->Class) i = w->Class->Icon;
          // a window without an icon of its own shows the system's
          if (!i) i = user_system::DefaultSmallIcon();
          return reinterpret_cast<LRESULT>(i);
        }
      }
      return 0;
    case WM_SETICON: {
      HICON old;
      // Any kind other than ICON_BIG sets the small icon. The old handle is returned and not
      // destroyed, so it is left to the sender.
      if (wParam == ICON_BIG) {
        old = w->IconBig;
        w->IconBig = reinterpret_cast<HICON>(lParam);
      } else {
        old = w->IconSmall;
        w->IconSmall = reinterpret_cast<HICON>(lParam);
      }
      RedrawCaption(w);
      // the desktop shows the icon too
      if (IsTopLevel(w) && UserState().Display) UserState().Display->WindowChanged(hwnd);
      return reinterpret_cast<LRESULT>(old);
    }
    // Stores the handle and nothing more: the font is neither copied nor freed here, and no
    // repaint is requested.
    case WM_SETFONT: w->Font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->Font);
    case WM_QUERYENDSESSION: return TRUE;
    case WM_GETDLGCODE: return 0;
  }
  // Messages without a case, and the icon kinds not listed above, end with 0, the usual answer for
  // a message with no default action.
  return 0;
}
