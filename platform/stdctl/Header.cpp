// The header control: a row of sections with captions, images and widths, divider dragging that
// asks the parent (HDN_ITEMCHANGING) and reports (HDN_ITEMCHANGED), sections dragged to another
// place (HDS_DRAGDROP: HDN_BEGINDRAG, HDN_ENDDRAG), clicks, hot tracking, and its own layout answer
// for the window above it.
#include "CommCtrl.h"
#include "StdCtl.h"
#include "StdCtlInternal.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace stdctl_header {

// Window property that ties each header window to its THeader. Get reads it on every message, and
// it exists from WM_NCCREATE until WM_NCDESTROY.
const char* const kProp = "StdCtl.Header";
// A moved section's picture and the mark where it would land are windows of their own above the
// header, so they show whoever paints the header.
const char* const kDragClass = "StdCtl.HeaderDrag";
// Set only on the view that shows the moved section. A view without it is the landing mark, and
// DragViewProc fills that with the highlight colour.
const char* const kPictureProp = "StdCtl.HeaderDrag.Picture";
constexpr int kDividerZone = 4;  // pixels on each side of a right edge that grab the divider

// One section, addressed by its item index. That index is independent of where the section stands
// on screen, which THeader::Order decides.
struct TSection {
  std::string Text;
  int Width = 0;
  int Fmt = HDF_LEFT | HDF_STRING;
  LPARAM Param = 0;
  // A negative index draws no image, even when Fmt has HDF_IMAGE.
  int Image = -1;
};

// State of one header window. At most one of Pressed, Tracking and Dragging is normally in use,
// and -1 means none. All three hold item indices, not display positions, so deleting a section has
// to adjust them.
struct THeader {
  HWND Wnd = nullptr;
  std::vector<TSection> Items;
  // Kept as a permutation of 0..Count-1, the same length as Items. Painting, hit testing and
  // ItemRect walk this list, so an item missing from it would have no place on screen.
  std::vector<int> Order;  // display position -> item index
  // Borrowed from whoever sent WM_SETFONT and not deleted here. Null means DEFAULT_GUI_FONT.
  HFONT Font = nullptr;
  HIMAGELIST Images = nullptr;
  int Hot = -1;
  int Pressed = -1;     // section held down by the mouse
  // True while the mouse is over the pressed section. It gives the sunken look and decides whether
  // a release counts as a click.
  bool PressedIn = false;
  int Tracking = -1;    // section whose divider is dragged
  int TrackOffset = 0;  // mouse x minus the dragged edge
  POINT DownPt{};       // where the section was pressed
  bool DragRefused = false;  // the parent said no to moving the pressed section
  int Dragging = -1;    // section being moved to another place
  int DragOffset = 0;   // mouse x minus the moved section's left edge
  int DragX = 0;        // the mouse's x while moving it
  HWND DragImage = nullptr, DragMark = nullptr;
  // Owned here. The picture view holds the same handle as a window property, so the view must be
  // gone before the bitmap is deleted.
  HBITMAP DragPicture = nullptr;
  // A leave request is outstanding. TrackMouseEvent works once per request, so WM_MOUSELEAVE
  // clears this and the next mouse move asks again.
  bool MouseTracked = false;
};

THeader* Get(HWND hwnd) { return static_cast<THeader*>(GetProp(hwnd, kProp)); }
DWORD Style(THeader* h) { return static_cast<DWORD>(GetWindowLongPtr(h->Wnd, GWL_STYLE)); }
int Count(THeader* h) { return static_cast<int>(h->Items.size()); }

int FontHeight(THeader* h) {
  HDC dc = GetDC(h->Wnd);
  HGDIOBJ old = SelectObject(dc, h->Font ? h->Font : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h->Wnd, dc);
  return tm.tmHeight > 0 ? tm.tmHeight : 13;
}

// The taller of font and image plus 7 pixels for edges and spacing: a 13 pixel font with 16 pixel
// images gives 23. Only HDM_LAYOUT uses it; painting takes the height the window really has.
int Height(THeader* h) {
  int img = 0, cx = 0;
  if (h->Images) ImageList_GetIconSize(h->Images, &cx, &img);
  return std::max(FontHeight(h), img) + 7;
}

// Adds up widths in display order until it meets the item. With Order {1, 0} and widths 100 for
// item 0 and 50 for item 1, item 0 spans 50 to 150. An index that is not in Order gives an empty
// rectangle.
RECT ItemRect(THeader* h, int index) {
  RECT c{};
  GetClientRect(h->Wnd, &c);
  int x = 0;
  for (int pos = 0; pos < Count(h); ++pos) {
    int i = h->Order[static_cast<size_t>(pos)];
    int w = h->Items[static_cast<size_t>(i)].Width;
    if (i == index) return RECT{x, 0, x + w, c.bottom};
    x += w;
  }
  return RECT{};
}

// Sends WM_NOTIFY synchronously and returns the parent's answer, where nonzero refuses the change
// being asked about. Without a parent the answer is 0, so nothing is refused. The parent can send
// messages back to this header before the call returns, so state read earlier may have changed.
LRESULT Notify(THeader* h, UINT code, int item, HDITEM* hdi, int button = 0) {
  NMHEADER nm{};
  nm.hdr.hwndFrom = h->Wnd;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h->Wnd));
  nm.hdr.code = code;
  nm.iItem = item;
  nm.iButton = button;
  nm.pitem = hdi;
  HWND parent = GetParent(h->Wnd);
  return parent ? SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
}

// What lies under a client point: the section, or its right divider (the last zero-width
// section at an edge opens it again).
int HitTest(THeader* h, POINT pt, UINT* flags) {
  RECT c{};
  GetClientRect(h->Wnd, &c);
  *flags = 0;
  if (pt.y < 0) *flags |= HHT_ABOVE;
  if (pt.y >= c.bottom) *flags |= HHT_BELOW;
  if (pt.x < 0) *flags |= HHT_TOLEFT;
  if (pt.x >= c.right) *flags |= HHT_TORIGHT;
  if (*flags) return -1;
  int x = 0, onDivider = -1, onHeader = -1;
  for (int pos = 0; pos < Count(h); ++pos) {
    int i = h->Order[static_cast<size_t>(pos)];
    int w = h->Items[static_cast<size_t>(i)].Width;
    int right = x + w;
    // The zone reaches into the next section: with an edge at 100 it covers x 96 to 103, and those
    // pixels belong to the section on the left. A later edge whose zone also covers the point
    // replaces an earlier one.
    if (pt.x >= right - kDividerZone && pt.x < right + kDividerZone) {
      if (w == 0 && onDivider >= 0) {
        *flags = HHT_ONDIVOPEN;  // a hidden section right of a visible divider: drag opens it
        return i;
      }
      onDivider = i;
    }
    if (pt.x >= x && pt.x < right) onHeader = i;
    x = right;
  }
  // The divider is checked before the section body. Otherwise the pixels on either side of an edge
  // would count as a section and the divider could not be grabbed.
  if (onDivider >= 0) {
    *flags = HHT_ONDIVIDER;
    return onDivider;
  }
  if (onHeader >= 0) {
    *flags = HHT_ONHEADER;
    return onHeader;
  }
  *flags = HHT_NOWHERE;
  return -1;
}

// Inverse of Order, found by linear search. An index that is not listed gives Count, which is no
// valid position, so callers pass existing items.
int PositionOf(THeader* h, int i) {
  return static_cast<int>(std::find(h->Order.begin(), h->Order.end(), i) - h->Order.begin());
}

// The place a moved section takes when dropped at x: that of the section under it, the first or
// the last beyond the ends.
int DropPosition(THeader* h, int x) {
  int left = 0;
  for (int pos = 0; pos < Count(h); ++pos) {
    left += h->Items[static_cast<size_t>(h->Order[static_cast<size_t>(pos)])].Width;
    if (x < left) return pos;
  }
  return std::max(0, Count(h) - 1);
}

// The position counts after the removal, so it is the place the section finally has: moving item 0
// to 2 in {0, 1, 2, 3} gives {1, 2, 0, 3}. Item i must already be in Order, which also keeps the
// clamp range from being empty.
void MoveTo(THeader* h, int i, int pos) {
  pos = std::clamp(pos, 0, Count(h) - 1);
  h->Order.erase(h->Order.begin() + PositionOf(h, i));
  h->Order.insert(h->Order.begin() + pos, i);
}

// Copies out just the fields named in the mask. Text goes into the caller's buffer, cut to
// cchTextMax - 1 characters and always terminated; a null or zero-sized buffer is left alone.
void FillItem(THeader* h, int i, HDITEM* hdi) {
  const TSection& s = h->Items[static_cast<size_t>(i)];
  if (hdi->mask & HDI_WIDTH) hdi->cxy = s.Width;
  if (hdi->mask & HDI_FORMAT) hdi->fmt = s.Fmt;
  if (hdi->mask & HDI_LPARAM) hdi->lParam = s.Param;
  if (hdi->mask & HDI_IMAGE) hdi->iImage = s.Image;
  if (hdi->mask & HDI_ORDER) hdi->iOrder = PositionOf(h, i);
  if ((hdi->mask & HDI_TEXT) && hdi->pszText && hdi->cchTextMax > 0) {
    size_t n = std::min(s.Text.size(), static_cast<size_t>(hdi->cchTextMax - 1));
    std::copy_n(s.Text.data(), n, hdi->pszText);
    hdi->pszText[n] = 0;
  }
}

// Takes over just the fields named in the mask. Negative widths become 0, and a null text pointer
// leaves the old text. It sends no notification and does not repaint, so the caller invalidates.
void ApplyItem(THeader* h, int i, const HDITEM* hdi) {
  TSection& s = h->Items[static_cast<size_t>(i)];
  if (hdi->mask & HDI_WIDTH) s.Width = std::max(0, hdi->cxy);
  if (hdi->mask & HDI_FORMAT) s.Fmt = hdi->fmt;
  if (hdi->mask & HDI_LPARAM) s.Param = hdi->lParam;
  if (hdi->mask & HDI_IMAGE) s.Image = hdi->iImage;
  if ((hdi->mask & HDI_TEXT) && hdi->pszText) s.Text = hdi->pszText;
  if (hdi->mask & HDI_ORDER) MoveTo(h, i, hdi->iOrder);
}

// A width change made by the user: asked, applied and reported.
bool ChangeWidth(THeader* h, int i, int width) {
  width = std::max(0, width);
  if (width == h->Items[static_cast<size_t>(i)].Width) return false;
  HDITEM hdi{};
  hdi.mask = HDI_WIDTH;
  hdi.cxy = width;
  if (Notify(h, HDN_ITEMCHANGING, i, &hdi)) return false;
  h->Items[static_cast<size_t>(i)].Width = width;
  InvalidateRect(h->Wnd, nullptr, TRUE);
  // The parent had write access to hdi during HDN_ITEMCHANGING. Setting the width again makes the
  // report match what was applied.
  hdi.cxy = width;
  Notify(h, HDN_ITEMCHANGED, i, &hdi);
  return true;
}

void DrawSection(THeader* h, HDC dc, int i, RECT r, bool down) {
  const TSection& s = h->Items[static_cast<size_t>(i)];
  FillRect(dc, &r, GetSysColorBrush(i == h->Hot && !down ? COLOR_3DHILIGHT : COLOR_BTNFACE));
  RECT e = r;
  DrawEdge(dc, &e, down ? BDR_SUNKENOUTER : EDGE_RAISED, BF_RECT | (down ? BF_FLAT : 0));
  // Six pixels are kept free on each side, and a pressed section's content moves one pixel right
  // and down. In a section 12 pixels wide or less no room is left and the text is skipped.
  RECT t{r.left + 6 + (down ? 1 : 0), r.top + (down ? 1 : 0), r.right - 6, r.bottom};
  if (h->Images && (s.Fmt & HDF_IMAGE) && s.Image >= 0) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(h->Images, &cx, &cy);
    ImageList_Draw(h->Images, s.Image, dc, t.left, (r.top + r.bottom - cy) / 2, ILD_TRANSPARENT);
    t.left += cx + 2;
  }
  UINT align = (s.Fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT : (s.Fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER : DT_LEFT;
  if (t.right > t.left)
    DrawText(dc, s.Text.c_str(), static_cast<int>(s.Text.size()), &t,
             align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// Covers the whole client area, sections first and then the empty rest as one raised blank. That
// is why WM_ERASEBKGND can report the background as done without drawing it.
void Paint(THeader* h, HDC dc) {
  RECT c{};
  GetClientRect(h->Wnd, &c);
  SelectObject(dc, h->Font ? h->Font : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  bool enabled = IsWindowEnabled(h->Wnd);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  int x = 0;
  for (int pos = 0; pos < Count(h); ++pos) {
    int i = h->Order[static_cast<size_t>(pos)];
    RECT r{x, 0, x + h->Items[static_cast<size_t>(i)].Width, c.bottom};
    x = r.right;
    // Zero-width sections are skipped but keep their place in Order. A section being moved stays
    // drawn sunken at its old place until it is dropped.
    if (r.right > r.left) DrawSection(h, dc, i, r, (i == h->Pressed && h->PressedIn) || i == h->Dragging);
  }
  if (x < c.right) {
    RECT r{x, 0, c.right, c.bottom};
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
  }
}

LRESULT DragViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // Keeps the view out of hit testing, so it does not get in the way of the mouse it follows.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT c{};
      GetClientRect(hwnd, &c);
      if (auto* picture = static_cast<HBITMAP>(GetProp(hwnd, kPictureProp))) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, picture);
        BitBlt(dc, 0, 0, c.right, c.bottom, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
      } else {
        FillRect(dc, &c, GetSysColorBrush(COLOR_HIGHLIGHT));
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

// The window is created hidden at 0,0; PlaceDragView shows it at its real position. The picture is
// only attached, not taken over, so the caller still has to delete it.
HWND DragView(HBITMAP picture, int w, int height, BYTE alpha) {
  HWND v = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TRANSPARENT, kDragClass, "", WS_POPUP,
                          0, 0, w, height, nullptr, nullptr, nullptr, nullptr);
  if (!v) return nullptr;
  SetWindowDesktopType(v, WDT_DND);
  if (picture) SetProp(v, kPictureProp, picture);
  SetLayeredWindowAttributes(v, 0, alpha, LWA_ALPHA);
  return v;
}

// Puts the moved section's picture under the mouse and the mark at the edge it would land on.
void PlaceDragView(THeader* h) {
  if (h->Dragging < 0) return;
  RECT c{};
  GetClientRect(h->Wnd, &c);
  int to = DropPosition(h, h->DragX), from = PositionOf(h, h->Dragging);
  RECT target = ItemRect(h, h->Order[static_cast<size_t>(to)]);
  // The mark is 2 pixels wide, so starting 1 pixel before the edge centres it. Moving right lands
  // behind the target, moving left lands before it. With widths 100 and 50, dragging the first
  // section to x 120 targets 100 to 150 and puts the mark at 149.
  POINT image{h->DragX - h->DragOffset, 0}, mark{(to > from ? target.right : target.left) - 1, 0};
  ClientToScreen(h->Wnd, &image);
  ClientToScreen(h->Wnd, &mark);
  UINT flags = SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW;
  if (h->DragImage) SetWindowPos(h->DragImage, HWND_TOPMOST, image.x, image.y, 0, 0, flags);
  if (h->DragMark) SetWindowPos(h->DragMark, HWND_TOPMOST, mark.x, mark.y, 0, 0, flags);
}

// The section as the header shows it now, drawn by whoever paints the header.
void BeginDragView(THeader* h, int i) {
  RECT c{}, r = ItemRect(h, i);
  GetClientRect(h->Wnd, &c);
  int w = r.right - r.left, height = c.bottom;
  // A section without visible area gets no views. The move itself still goes on, since the later
  // steps accept null view handles.
  if (w <= 0 || height <= 0) return;
  HDC wdc = GetDC(h->Wnd);
  HDC all = CreateCompatibleDC(wdc), part = CreateCompatibleDC(wdc);
  HBITMAP allBits = CreateCompatibleBitmap(wdc, c.right, c.bottom);
  h->DragPicture = CreateCompatibleBitmap(wdc, w, height);
  HGDIOBJ oldAll = SelectObject(all, allBits), oldPart = SelectObject(part, h->DragPicture);
  // The whole header is rendered because painting works in client coordinates; the section's strip
  // is then cut out at r.left. Sending the message instead of calling Paint lets a subclass that
  // draws the header appear in the picture too.
  SendMessage(h->Wnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(all), PRF_CLIENT);
  BitBlt(part, 0, 0, w, height, all, r.left, 0, SRCCOPY);
  SelectObject(all, oldAll);
  SelectObject(part, oldPart);
  DeleteDC(all);
  DeleteDC(part);
  DeleteObject(allBits);
  ReleaseDC(h->Wnd, wdc);
  h->DragImage = DragView(h->DragPicture, w, height, 160);
  h->DragMark = DragView(nullptr, 2, height, 255);
  PlaceDragView(h);
}

// Can be called when no views exist, as WM_NCDESTROY does. The windows go first because the
// picture view paints from the bitmap that is deleted last.
void EndDragView(THeader* h) {
  for (HWND* v : {&h->DragImage, &h->DragMark}) {
    if (*v && IsWindow(*v)) {
      RemoveProp(*v, kPictureProp);
      DestroyWindow(*v);
    }
    *v = nullptr;
  }
  if (h->DragPicture) DeleteObject(h->DragPicture);
  h->DragPicture = nullptr;
}

// The end of moving a section: the parent hears where it lands (-1 when the move was given up)
// and may refuse; otherwise the section takes its new place.
void EndDrag(THeader* h, int x, bool cancel) {
  int i = h->Dragging;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once. With Dragging still set,
  // that handler would enter EndDrag again as a cancelled move.
  h->Dragging = -1;
  EndDragView(h);
  if (GetCapture() == h->Wnd) ReleaseCapture();
  InvalidateRect(h->Wnd, nullptr, FALSE);
  if (i < 0 || i >= Count(h)) return;
  HDITEM hdi{};
  hdi.mask = HDI_ORDER | HDI_WIDTH;
  hdi.cxy = h->Items[static_cast<size_t>(i)].Width;
  hdi.iOrder = cancel ? -1 : DropPosition(h, x);
  // The parent may change iOrder to choose another place, or make it negative to drop the move.
  // The count is checked again because the parent may have deleted sections while handling the
  // notification. For a cancelled move the answer makes no difference.
  if (Notify(h, HDN_ENDDRAG, i, &hdi) || cancel || hdi.iOrder < 0 || i >= Count(h)) return;
  MoveTo(h, i, hdi.iOrder);
}

void SetHot(THeader* h, int hot) {
  if (hot == h->Hot) return;
  h->Hot = hot;
  InvalidateRect(h->Wnd, nullptr, FALSE);
}

POINT ClientPoint(LPARAM lp) { return POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

// Creates the THeader on WM_NCCREATE and deletes it on WM_NCDESTROY. Messages that arrive outside
// that span find no state and go to DefWindowProc. WM_NCCREATE itself continues into the switch
// and ends in the default case.
LRESULT HeaderProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  THeader* h = Get(hwnd);
  if (!h) {
    if (msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wp, lp);
    h = new THeader;
    h->Wnd = hwnd;
    SetProp(hwnd, kProp, h);
  }
  switch (msg) {
    case WM_NCDESTROY:
      EndDragView(h);
      RemoveProp(hwnd, kProp);
      delete h;
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_SETFONT:
      h->Font = reinterpret_cast<HFONT>(wp);
      if (lp) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(h->Font);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      // A device context passed in wp is painted instead of the window's own. BeginPaint and
      // EndPaint run either way, so the update region is validated.
      Paint(h, wp ? reinterpret_cast<HDC>(wp) : dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: Paint(h, reinterpret_cast<HDC>(wp)); return 0;
    case HDM_GETITEMCOUNT: return Count(h);
    case HDM_INSERTITEM: {
      auto* hdi = reinterpret_cast<const HDITEM*>(lp);
      if (!hdi) return -1;
      int at = std::clamp(static_cast<int>(wp), 0, Count(h));
      // Items from the insertion point on get an index one higher, so Order is renumbered before
      // the new index joins it. Inserting at 1 into {2, 0, 1} gives {3, 0, 2}, then {3, 0, 2, 1},
      // and the default place 1 makes it {3, 1, 0, 2}.
      for (int& o : h->Order)
        if (o >= at) ++o;
      h->Items.insert(h->Items.begin() + at, TSection{});
      // Must come before ApplyItem, whose MoveTo looks the item up in Order.
      h->Order.push_back(at);
      HDITEM copy = *hdi;
      // Without a requested order the section is displayed at its item index. The flag goes into a
      // copy because the caller's structure is const.
      if (!(copy.mask & HDI_ORDER)) {
        copy.mask |= HDI_ORDER;
        copy.iOrder = at;
      }
      ApplyItem(h, at, &copy);
      InvalidateRect(hwnd, nullptr, TRUE);
      return at;
    }
    case HDM_DELETEITEM: {
      int i = static_cast<int>(wp);
      if (i < 0 || i >= Count(h)) return FALSE;
      h->Items.erase(h->Items.begin() + i);
      // The entry is removed while it still has the old number i. Only then are higher indices
      // lowered, or the next item would also be called i.
      h->Order.erase(std::find(h->Order.begin(), h->Order.end(), i));
      for (int& o : h->Order)
        if (o > i) --o;
      if (h->Hot == i) h->Hot = -1;
      if (h->Dragging == i) EndDragView(h);
      if (h->Pressed == i || h->Tracking == i || h->Dragging == i) {
        // Reset before the capture is released, so the WM_CAPTURECHANGED this causes finds no move
        // to cancel and sends no HDN_ENDDRAG for the deleted section.
        h->Pressed = h->Tracking = h->Dragging = -1;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      for (int* k : {&h->Hot, &h->Pressed, &h->Tracking, &h->Dragging})  // the sections after it moved up
        if (*k > i) --*k;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case HDM_GETITEM:
    case HDM_SETITEM: {
      int i = static_cast<int>(wp);
      auto* hdi = reinterpret_cast<HDITEM*>(lp);
      if (i < 0 || i >= Count(h) || !hdi) return FALSE;
      if (msg == HDM_GETITEM) {
        FillItem(h, i, hdi);
      } else {
        ApplyItem(h, i, hdi);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return TRUE;
    }
    case HDM_GETITEMRECT: {
      int i = static_cast<int>(wp);
      if (i < 0 || i >= Count(h) || !lp) return FALSE;
      *reinterpret_cast<RECT*>(lp) = ItemRect(h, i);
      return TRUE;
    }
    case HDM_ORDERTOINDEX: {
      int pos = static_cast<int>(wp);
      return pos >= 0 && pos < Count(h) ? h->Order[static_cast<size_t>(pos)] : pos;
    }
    case HDM_GETORDERARRAY: {
      if (static_cast<int>(wp) != Count(h) || !lp) return FALSE;
      std::copy(h->Order.begin(), h->Order.end(), reinterpret_cast<int*>(lp));
      return TRUE;
    }
    case HDM_SETORDERARRAY: {
      if (static_cast<int>(wp) != Count(h) || !lp) return FALSE;
      std::vector<int> order(reinterpret_cast<const int*>(lp), reinterpret_cast<const int*>(lp) + wp);
      // Sorting a copy must give exactly 0, 1, 2 and so on. {2, 0, 1} passes; {0, 0, 2} fails at k
      // = 1. A list with a repeated or missing item would break the lookups in ItemRect and
      // PositionOf, so the old order is kept.
      std::vector<int> sorted = order;
      std::sort(sorted.begin(), sorted.end());
      for (int k = 0; k < Count(h); ++k)
        if (sorted[static_cast<size_t>(k)] != k) return FALSE;  // not a permutation
      h->Order = order;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case HDM_HITTEST: {
      auto* ht = reinterpret_cast<HDHITTESTINFO*>(lp);
      if (!ht) return -1;
      ht->iItem = HitTest(h, ht->pt, &ht->flags);
      return ht->iItem;
    }
    // Only answers where the header should go; it does not move the window. The header takes the
    // top strip and prc shrinks to what is left: for 0,0,200,100 and a height of 20 it gets 200 by
    // 20, and prc.top becomes 20. With HDS_HIDDEN the height is 0 and prc stays as it was.
    case HDM_LAYOUT: {
      auto* l = reinterpret_cast<HDLAYOUT*>(lp);
      if (!l || !l->prc || !l->pwpos) return FALSE;
      int height = (Style(h) & HDS_HIDDEN) ? 0 : Height(h);
      *l->pwpos = WINDOWPOS{};
      l->pwpos->hwnd = hwnd;
      l->pwpos->x = l->prc->left;
      l->pwpos->y = l->prc->top;
      l->pwpos->cx = l->prc->right - l->prc->left;
      l->pwpos->cy = height;
      l->pwpos->flags = SWP_NOZORDER | SWP_NOACTIVATE;
      l->prc->top += height;
      return TRUE;
    }
    case HDM_SETIMAGELIST: {
      // The previous list is handed back and not destroyed, so it remains the caller's concern.
      HIMAGELIST old = h->Images;
      h->Images = reinterpret_cast<HIMAGELIST>(lp);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST: return reinterpret_cast<LRESULT>(h->Images);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      UINT flags = 0;
      POINT pt = ClientPoint(lp);
      int i = HitTest(h, pt, &flags);
      if (i < 0) return 0;
      if (flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
        if (msg == WM_LBUTTONDBLCLK) {
          Notify(h, HDN_DIVIDERDBLCLICK, i, nullptr);
          return 0;
        }
        HDITEM hdi{};
        hdi.mask = HDI_WIDTH;
        hdi.cxy = h->Items[static_cast<size_t>(i)].Width;
        if (Notify(h, HDN_BEGINTRACK, i, &hdi)) return 0;
        h->Tracking = i;
        // Keeps the edge from jumping to the mouse. Pressing at 98 on an edge at 100 stores -2;
        // moving to 118 then puts the edge at 120.
        h->TrackOffset = pt.x - ItemRect(h, i).right;
        SetCapture(hwnd);
        return 0;
      }
      if (msg == WM_LBUTTONDBLCLK) {
        Notify(h, HDN_ITEMDBLCLICK, i, nullptr);
        return 0;
      }
      // With neither style a press on a section does nothing. HDS_DRAGDROP alone also needs the
      // press, as the start of a possible move, but its release sends no click.
      if (Style(h) & (HDS_BUTTONS | HDS_DRAGDROP)) {
        h->Pressed = i;
        h->PressedIn = true;
        h->DownPt = pt;
        h->DragRefused = false;
        SetCapture(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      POINT pt = ClientPoint(lp);
      if (h->Tracking >= 0) {
        RECT r = ItemRect(h, h->Tracking);
        ChangeWidth(h, h->Tracking, pt.x - h->TrackOffset - r.left);
        HDITEM hdi{};
        hdi.mask = HDI_WIDTH;
        // Read back from the section, so HDN_TRACK carries the old width if the parent refused the
        // change.
        hdi.cxy = h->Items[static_cast<size_t>(h->Tracking)].Width;
        Notify(h, HDN_TRACK, h->Tracking, &hdi);
        return 0;
      }
      if (h->Dragging >= 0) {
        h->DragX = pt.x;
        PlaceDragView(h);
        return 0;
      }
      // A move starts only once the mouse has gone the system drag distance in either direction,
      // so a slightly shaky click remains a click. DragRefused stops the parent from being asked
      // again on each further mouse move of the same press.
      if (h->Pressed >= 0 && (Style(h) & HDS_DRAGDROP) && !h->DragRefused &&
          (std::abs(pt.x - h->DownPt.x) >= GetSystemMetrics(SM_CXDRAG) ||
           std::abs(pt.y - h->DownPt.y) >= GetSystemMetrics(SM_CYDRAG))) {
        int i = h->Pressed;
        HDITEM hdi{};
        hdi.mask = HDI_ORDER | HDI_WIDTH;
        hdi.cxy = h->Items[static_cast<size_t>(i)].Width;
        hdi.iOrder = PositionOf(h, i);
        // The parent may have deleted the section or taken the capture during the notification.
        // Pressed then no longer equals i and the move must not start.
        if (Notify(h, HDN_BEGINDRAG, i, &hdi) || h->Pressed != i) {
          h->DragRefused = true;  // stays a press of the section
        } else {
          h->Pressed = -1;  // a moved section is not clicked
          // Measured from the press point, not the current one, so the distance already covered
          // counts. Pressed at 130 in a section starting at 100, the offset is 30, and with the
          // mouse at 180 the picture starts at 150.
          h->DragOffset = h->DownPt.x - ItemRect(h, i).left;
          h->DragX = pt.x;
          // Called while Pressed and Dragging are both -1, so the picture shows the section raised
          // rather than sunken. PlaceDragView does nothing until Dragging is set, so the call
          // after that is the one that shows the views.
          BeginDragView(h, i);
          h->Dragging = i;
          PlaceDragView(h);
          InvalidateRect(hwnd, nullptr, FALSE);
          return 0;
        }
      }
      if (h->Pressed >= 0) {
        RECT r = ItemRect(h, h->Pressed);
        bool in = PtInRect(&r, pt) != FALSE;
        if (in != h->PressedIn) {
          h->PressedIn = in;
          InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
      }
      if (Style(h) & HDS_HOTTRACK) {
        UINT flags = 0;
        int i = HitTest(h, pt, &flags);
        // Over a divider no section is hot, because HitTest then reports a divider flag instead of
        // HHT_ONHEADER.
        SetHot(h, (flags & HHT_ONHEADER) ? i : -1);
        if (!h->MouseTracked) {
          TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd, 0};
          h->MouseTracked = TrackMouseEvent(&tme) != FALSE;
        }
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      h->MouseTracked = false;
      SetHot(h, -1);
      return 0;
    case WM_LBUTTONUP: {
      if (h->Dragging >= 0) {
        EndDrag(h, GET_X_LPARAM(lp), false);
        return 0;
      }
      if (h->Tracking >= 0) {
        // Index and state are saved and cleared before ReleaseCapture, whose WM_CAPTURECHANGED
        // resets the fields. The notification then uses the local copy.
        int i = h->Tracking;
        h->Tracking = -1;
        ReleaseCapture();
        HDITEM hdi{};
        hdi.mask = HDI_WIDTH;
        hdi.cxy = h->Items[static_cast<size_t>(i)].Width;
        Notify(h, HDN_ENDTRACK, i, &hdi);
        return 0;
      }
      if (h->Pressed >= 0) {
        int i = h->Pressed;
        bool in = h->PressedIn;
        h->Pressed = -1;
        ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        // Letting go outside the pressed section cancels the click.
        if (in && (Style(h) & HDS_BUTTONS)) Notify(h, HDN_ITEMCLICK, i, nullptr);
      }
      return 0;
    }
    case WM_RBUTTONUP:
      Notify(h, NM_RCLICK, -1, nullptr);
      return 0;
    // Also arrives when this header calls ReleaseCapture itself. Those paths clear their fields
    // first, so the handler then finds nothing left to end.
    case WM_CAPTURECHANGED:
      if (h->Dragging >= 0) EndDrag(h, 0, true);  // another window took the mouse: the move is given up
      if (h->Pressed >= 0) InvalidateRect(hwnd, nullptr, FALSE);
      h->Pressed = -1;
      h->Tracking = -1;
      return 0;
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace stdctl_header

// Both classes are needed: the header class for the control itself and the drag class for the
// views. If the drag class were not registered, DragView would return null and sections would move
// without a picture or mark.
void RegisterHeaderClass() {
  RegisterStandardClass(WC_HEADER, &stdctl_header::HeaderProc);
  RegisterStandardClass(stdctl_header::kDragClass, &stdctl_header::DragViewProc);
}
