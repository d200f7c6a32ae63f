// The list view: items with sub-items, images, states and data in report, list, small-icon and
// icon views; columns kept with a header child; selection by mouse and keys; label editing through
// an inner edit; owner data and text supplied on request; custom drawing; hit tests, rectangles and
// scrolling; columns moved by dragging their header sections; type-ahead search. Changes invalidate
// only the rows they touch and update the scroll bars once, later.
#include "CommCtrl.h"
#include <cstdio>
#include <cstring>
#include "StdCtl.h"
#include "StdCtlInternal.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace stdctl_listview {

// Names the window property that holds the TView pointer. ListViewProc sets it at WM_NCCREATE and
// removes it at WM_NCDESTROY; between the two, Get finds the state of a view from its window
// handle alone.
const char* const kProp = "StdCtl.ListView";
constexpr UINT kUpdateScrollMsg = LVM_FIRST + 0x200;  // our own: the deferred scroll-bar update
constexpr UINT_PTR kEditTimer = 0x4C56;               // a click on the focused item edits its label later
// The least width of an icon cell. IconCell widens it for large images: a 32-pixel image asks for
// 62 and stays at 75, a 48-pixel one makes the cell 78 wide.
constexpr int kIconCellWidth = 75;

// One cell of an item. With Callback set, Text stays empty and TextOf asks the parent at each use;
// an Image of I_IMAGECALLBACK does the same for the picture through ImageOf, and -1 means no
// picture.
struct TSub {
  std::string Text;
  bool Callback = false;
  int Image = -1;
};

struct TItem {
  // Must never become empty: TextOf and ImageOf read entry 0 without a check. Entries beyond it
  // appear only when SetItem first writes to that sub-item, so a short vector is normal.
  std::vector<TSub> Subs{TSub{}};  // [0] is the item's own caption and image
  UINT State = 0;
  LPARAM Param = 0;
  // Counted in small-image widths, not pixels, and used by Parts in the report view only: an
  // indent of 2 with 16-pixel images moves icon and caption 32 pixels to the right.
  int Indent = 0;
  // A place in view coordinates, before Origin is taken off. It counts only while HasPos is true;
  // otherwise IconViewCell derives the cell from the item's index.
  POINT Pos{};
  bool HasPos = false;
};

struct TColumn {
  int Fmt = LVCFMT_LEFT;
  int Width = 50;
  std::string Text;
  int Image = -1;
  // The sub-item whose text the column shows. InsertColumn presets it with the column's own index,
  // and LVCF_SUBITEM may choose another, so a column index and a sub-item index are not
  // interchangeable.
  int SubItem = 0;
};

// The whole state of one list view, created at WM_NCCREATE and deleted at WM_NCDESTROY. Without
// owner data the rows live in Items; with it Items stays unused and OwnerCount with OwnerStates
// describes them. StateOf, StateRef, Count and ParamOf hide that difference from the rest of the
// code.
struct TView {
  HWND Wnd = nullptr;
  HWND Header = nullptr;
  HWND Edit = nullptr;
  WNDPROC EditProc = nullptr;
  std::vector<TItem> Items;
  // Has to equal OwnerStates.size(), because a row that passes Valid is used as an index into that
  // vector unchecked. Whoever changes one must change the other in the same step, as DeleteItem,
  // DeleteAll and LVM_SETITEMCOUNT do.
  int OwnerCount = 0;
  std::vector<UINT> OwnerStates;  // owner data: the states the view keeps for the parent
  std::vector<TColumn> Cols;
  // Indexed by LVSIL_NORMAL, LVSIL_SMALL and LVSIL_STATE. The lists are borrowed: nothing here
  // destroys them, and LVM_SETIMAGELIST hands the previous one back to its caller.
  HIMAGELIST Images[3] = {nullptr, nullptr, nullptr};
  // CLR_DEFAULT in Bk and Text is resolved to a system colour at each use by BkColor and
  // TextColor, so a changed system colour shows at the next paint.
  COLORREF Bk = CLR_DEFAULT, Text = CLR_DEFAULT, TextBk = CLR_DEFAULT;
  HFONT Font = nullptr;
  DWORD ExStyle = 0;
  UINT CallbackMask = 0;
  int Top = 0;            // report and list: the first row (list: first item of the first column)
  int XScroll = 0;        // report: pixels; list: pixels (whole columns)
  POINT Origin{};         // icon views: the view point at the client's top-left
  int ListColWidth = 0;   // list view column width (0: measured)
  int Mark = -1;          // where a range selection starts
  int Hot = -1;
  int EditItem = -1;
  // The item whose label may open for editing. MouseDown sets it, MouseUp starts the timer if the
  // release is on the same item, and the timer takes it; a new press clears it.
  int PendingEdit = -1;
  bool Focused = false;
  // Follows WM_SETREDRAW. While it is false the invalidating helpers do nothing, and turning it on
  // again repaints the whole window to make up for that.
  bool Redraw = true;
  bool ScrollPending = false;
  // Down and RightDown mean a press is under way that may still turn into a click or a drag. The
  // release, the start of a drag and the loss of the mouse capture each clear them.
  bool Down = false, RightDown = false, Dragging = false;
  POINT DownPt{};
  int DownItem = -1;
  int SelectOnRelease = -1;  // a plain press on a selected item: the selection drops to it only at the release
  // Set while EndEdit runs. The parent may move the focus while it answers the end notice, for
  // example with a message box; the edit then gets WM_KILLFOCUS and calls EndEdit again, which
  // this flag stops.
  bool Ending = false;
  std::string Typed;      // type-ahead: the characters typed so far
  DWORD TypedAt = 0;      // and when the last one came
  // 0 means not measured yet. It is mutable so that FontHeight can fill it in for a const view,
  // and WM_SETFONT resets it; any other way of changing the font would have to do the same.
  mutable int FontH = 0;  // measured once per font
  TInfoTipState Tip;      // LVS_EX_INFOTIP: the tip of the item the mouse rests on
};

TView* Get(HWND hwnd) { return static_cast<TView*>(GetProp(hwnd, kProp)); }
DWORD Style(const TView* l) { return static_cast<DWORD>(GetWindowLongPtr(l->Wnd, GWL_STYLE)); }
DWORD View(const TView* l) { return Style(l) & LVS_TYPEMASK; }
bool OwnerData(const TView* l) { return (Style(l) & LVS_OWNERDATA) != 0; }
int Count(const TView* l) { return OwnerData(l) ? l->OwnerCount : static_cast<int>(l->Items.size()); }
// The gate for row numbers that come from outside or were kept over a notice. It also turns away
// -1, which Mark, Hot, EditItem and PendingEdit use for no item.
bool Valid(const TView* l, int i) { return i >= 0 && i < Count(l); }
COLORREF BkColor(const TView* l) { return l->Bk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : l->Bk; }
COLORREF TextColor(const TView* l) { return l->Text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : l->Text; }
HGDIOBJ FontOf(const TView* l) { return l->Font ? static_cast<HGDIOBJ>(l->Font) : GetStockObject(DEFAULT_GUI_FONT); }

RECT Client(const TView* l) {
  RECT rc{};
  GetClientRect(l->Wnd, &rc);
  return rc;
}

// Does no range check, so the row must be valid. Don't hold the reference across a notice: the
// parent may insert or delete items while answering, which moves the storage.
UINT& StateRef(TView* l, int i) {
  return OwnerData(l) ? l->OwnerStates[static_cast<size_t>(i)] : l->Items[static_cast<size_t>(i)].State;
}
UINT StateOf(const TView* l, int i) {
  return OwnerData(l) ? l->OwnerStates[static_cast<size_t>(i)] : l->Items[static_cast<size_t>(i)].State;
}

// ---- measuring ----------------------------------------------------------------------------------

class TMeasureDC {
public:
  explicit TMeasureDC(const TView* l) : FWnd(l->Wnd), FDC(GetDC(l->Wnd)), FOld(SelectObject(FDC, FontOf(l))) {}
  // The old font has to go back into the DC before the DC is released, so this order matters. It
  // also makes a temporary such as TMeasureDC(l).Width(s) complete in a single expression.
  ~TMeasureDC() {
    SelectObject(FDC, FOld);
    ReleaseDC(FWnd, FDC);
  }
  // A copy would release the same DC a second time.
  TMeasureDC(const TMeasureDC&) = delete;
  TMeasureDC& operator=(const TMeasureDC&) = delete;
  int Width(const std::string& s) const {
    if (s.empty()) return 0;
    SIZE sz{};
    GetTextExtentPoint32(FDC, s.data(), static_cast<int>(s.size()), &sz);
    return sz.cx;
  }
  int Height() const {
    TEXTMETRIC tm{};
    GetTextMetrics(FDC, &tm);
    // A failed measurement leaves tm at zero; 13 then stands in, which keeps RowHeight above zero
    // for the many divisions by it.
    return tm.tmHeight > 0 ? tm.tmHeight : 13;
  }

private:
  // Members are initialised in the order declared here, not in the order of the constructor's
  // list. FOld comes from selecting a font into FDC, so FDC has to stay above it.
  HWND FWnd;
  HDC FDC;
  HGDIOBJ FOld;
};

// Gives 0 by 0 when no such list is set, so layouts simply leave no room for images. The index
// must be 0 to 2.
SIZE ImageSize(const TView* l, int which) {
  SIZE s{0, 0};
  if (l->Images[which]) ImageList_GetIconSize(l->Images[which], reinterpret_cast<int*>(&s.cx), reinterpret_cast<int*>(&s.cy));
  return s;
}

int FontHeight(const TView* l) {
  if (l->FontH == 0) l->FontH = TMeasureDC(l).Height();
  return l->FontH;
}
// Text height plus 4 or image height plus 2, whichever is more: a 13-pixel font with 16-pixel
// images gives max(17, 18) = 18. It is never zero, which the row arithmetic relies on.
int RowHeight(const TView* l) { return std::max(FontHeight(l) + 4, static_cast<int>(ImageSize(l, LVSIL_SMALL).cy) + 2); }

// IsWindowVisible also needs the parents of the header to be visible. While the view itself is
// hidden this is false and HeaderHeight is 0, so row positions should be worked out afresh rather
// than kept.
bool HeaderShown(const TView* l) {
  return l->Header && View(l) == LVS_REPORT && !(Style(l) & LVS_NOCOLUMNHEADER) && IsWindowVisible(l->Header);
}
int HeaderHeight(const TView* l) {
  if (!HeaderShown(l)) return 0;
  RECT r{};
  GetWindowRect(l->Header, &r);
  return r.bottom - r.top;
}

// Copies text into a caller's buffer of `size` bytes, cut to fit with its terminator; the length copied.
size_t CopyOut(const std::string& text, LPSTR buffer, int size) {
  // One byte is reserved for the terminator: "caption" into a buffer of 5 gives "capt" and returns
  // 4. A null buffer or a size of 0 or less writes nothing.
  if (!buffer || size <= 0) return 0;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

// ---- parent requests ----------------------------------------------------------------------------

NMHDR Hdr(const TView* l, UINT code) {
  return NMHDR{l->Wnd, static_cast<UINT_PTR>(GetDlgCtrlID(l->Wnd)), code};
}
// Without a parent the answer is 0. For LVN_ITEMCHANGING and LVN_BEGINLABELEDIT that means go
// ahead, and for LVN_ENDLABELEDIT it means the new text is not taken.
LRESULT SendNotify(const TView* l, NMHDR* hdr) {
  HWND parent = GetParent(l->Wnd);
  return parent ? SendMessage(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}
LRESULT NotifyCode(const TView* l, UINT code) {
  NMHDR h = Hdr(l, code);
  return SendNotify(l, &h);
}
// Owner-data rows have no stored parameter, so notices about them carry 0.
LPARAM ParamOf(const TView* l, int i) { return OwnerData(l) ? 0 : l->Items[static_cast<size_t>(i)].Param; }

LRESULT NotifyItem(const TView* l, UINT code, int item, int sub = 0, UINT newState = 0, UINT oldState = 0,
                   UINT changed = 0, POINT pt = {}) {
  // The item may be -1, for notices about the list as a whole or a click on empty space; lParam is
  // then 0. It is read before sending, so the parent still gets it for an item about to be
  // deleted.
  NMLISTVIEW nm{};
  nm.hdr = Hdr(l, code);
  nm.iItem = item;
  nm.iSubItem = sub;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.ptAction = pt;
  nm.lParam = Valid(l, item) ? ParamOf(l, item) : 0;
  return SendNotify(l, &nm.hdr);
}

// Text and image of an item or sub-item, asked of the parent when it supplies them.
std::string TextOf(const TView* l, int i, int sub) {
  // The index must be valid. Stored text is returned at once; for owner data or callback text each
  // call sends LVN_GETDISPINFO, so parent code runs here and repeated calls in a loop cost a
  // message each.
  bool ask = OwnerData(l);
  if (!ask) {
    const TItem& it = l->Items[static_cast<size_t>(i)];
    if (sub >= static_cast<int>(it.Subs.size())) {
      if (!it.Subs[0].Callback) return {};  // a sub-item never set is asked for only when the caption is
    } else if (!it.Subs[static_cast<size_t>(sub)].Callback) {
      return it.Subs[static_cast<size_t>(sub)].Text;
    }
  }
  // The parent may either write into this buffer or point pszText at a string of its own. Both are
  // read below with the same limit of 263 characters, so longer supplied text is cut there.
  char buf[264] = {};
  NMLVDISPINFO di{};
  di.hdr = Hdr(l, LVN_GETDISPINFO);
  di.item.mask = LVIF_TEXT;
  di.item.iItem = i;
  di.item.iSubItem = sub;
  di.item.pszText = buf;
  di.item.cchTextMax = static_cast<int>(sizeof(buf) - 1);
  di.item.lParam = ParamOf(l, i);
  SendNotify(l, &di.hdr);
  // A parent that answers with a null pointer, or with the callback marker itself, has given no
  // text.
  if (!di.item.pszText || di.item.pszText == LPSTR_TEXTCALLBACK) return {};
  return std::string(di.item.pszText, strnlen(di.item.pszText, sizeof(buf) - 1));
}

int ImageOf(const TView* l, int i, int sub) {
  int image = -1;
  if (!OwnerData(l)) {
    const TItem& it = l->Items[static_cast<size_t>(i)];
    if (sub >= static_cast<int>(it.Subs.size())) {
      if (it.Subs[0].Image != I_IMAGECALLBACK) return -1;  // like text: asked for only when the item's is
    } else {
      image = it.Subs[static_cast<size_t>(sub)].Image;
    }
    if (image != I_IMAGECALLBACK) return image;
  }
  NMLVDISPINFO di{};
  di.hdr = Hdr(l, LVN_GETDISPINFO);
  di.item.mask = LVIF_IMAGE;
  di.item.iItem = i;
  di.item.iSubItem = sub;
  // Preset to no image, so a parent that leaves the field alone gets an item without a picture.
  di.item.iImage = -1;
  di.item.lParam = ParamOf(l, i);
  SendNotify(l, &di.hdr);
  return di.item.iImage;
}

// ---- geometry -----------------------------------------------------------------------------------

int TotalWidth(const TView* l) {
  int w = 0;
  for (const TColumn& c : l->Cols) w += c.Width;
  return w;
}

// The x range of a column in the client, by its place in the header's order.
std::pair<int, int> ColumnSpan(const TView* l, int col) {
  // The header is asked because dragged sections change the order on screen. It is trusted only
  // while it has as many sections as Cols; InsertColumn and DeleteColumn change Cols first, and in
  // between the widths are summed instead. For widths 100 and 50 and a scroll of 30, that sum
  // gives column 1 the range 70 to 120.
  if (l->Header && static_cast<int>(SendMessage(l->Header, HDM_GETITEMCOUNT, 0, 0)) == static_cast<int>(l->Cols.size())) {
    RECT r{};
    SendMessage(l->Header, HDM_GETITEMRECT, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(&r));
    return {r.left - l->XScroll, r.right - l->XScroll};
  }
  int x = 0;
  for (int c = 0; c < col; ++c) x += l->Cols[static_cast<size_t>(c)].Width;
  return {x - l->XScroll, x + l->Cols[static_cast<size_t>(col)].Width - l->XScroll};
}

// A width set by the program wins. Otherwise the first 200 captions are measured on each call: a
// widest caption of 80 with 16-pixel images gives 80 + 16 + 12 = 108, and 60 is the least. The
// result is not kept, and callback captions are asked of the parent each time.
int ListColumnWidth(const TView* l) {
  if (l->ListColWidth > 0) return l->ListColWidth;
  TMeasureDC m(l);
  int w = 0;
  int n = std::min(Count(l), 200);  // a sample is enough for a column width
  for (int i = 0; i < n; ++i) w = std::max(w, m.Width(TextOf(l, i, 0)));
  return std::max(60, w + static_cast<int>(ImageSize(l, LVSIL_SMALL).cx) + 12);
}

// Room for the image and two lines of caption. With 32-pixel images and a 13-pixel font the cell
// is 75 wide and 32 + 26 + 10 = 68 high.
SIZE IconCell(const TView* l) {
  SIZE img = ImageSize(l, LVSIL_NORMAL);
  return SIZE{std::max<LONG>(kIconCellWidth, img.cx + 30), std::max<LONG>(32, img.cy) + 2 * FontHeight(l) + 10};
}

int RowsPerColumn(const TView* l) {  // list view
  // At least 1 even in a window lower than one row, because item numbers are divided by it to find
  // their column.
  return std::max(1, static_cast<int>(Client(l).bottom) / RowHeight(l));
}

// Counts whole rows only: a client height of 200 with a 20-pixel header and 18-pixel rows gives
// 10. In a very low report view it can be 0, so callers that divide a page or step by it take at
// least 1.
int CountPerPage(const TView* l) {
  RECT c = Client(l);
  switch (View(l)) {
    case LVS_REPORT: return std::max(0, static_cast<int>(c.bottom - HeaderHeight(l)) / RowHeight(l));
    case LVS_LIST: return RowsPerColumn(l) * std::max(1, static_cast<int>(c.right) / ListColumnWidth(l));
    default: return Count(l);
  }
}

// The last first row that still fills the page: 25 items at 10 per page give 15. It is 0 when all
// rows fit.
int MaxTop(const TView* l) { return std::max(0, Count(l) - std::max(1, CountPerPage(l))); }

// Cells per row in the icon views.
int PerRow(const TView* l) {
  // Small icons use the list view's measured width as their cell width. The result is at least 1,
  // since IconViewCell divides by it.
  int w = View(l) == LVS_ICON ? IconCell(l).cx : ListColumnWidth(l);
  return std::max(1, static_cast<int>(Client(l).right) / std::max(1, w));
}

// The item's cell in view coordinates (icon views) before the origin is taken off.
RECT IconViewCell(const TView* l, int i) {
  // Places item i on a grid filled row by row: with four 75 by 68 cells per row, item 5 is in
  // column 1 of row 1, at 75, 68. An item placed by LVM_SETITEMPOSITION uses its own point and
  // leaves its grid cell empty.
  bool large = View(l) == LVS_ICON;
  int w = large ? IconCell(l).cx : ListColumnWidth(l);
  int h = large ? IconCell(l).cy : RowHeight(l);
  POINT p{(i % PerRow(l)) * w, (i / PerRow(l)) * h};
  if (!OwnerData(l) && l->Items[static_cast<size_t>(i)].HasPos) p = l->Items[static_cast<size_t>(i)].Pos;
  return RECT{p.x, p.y, p.x + w, p.y + h};
}

// The whole item in client coordinates.
RECT Bounds(const TView* l, int i) {
  // Rows scrolled out of view get rectangles outside the client, even negative ones, and callers
  // compare them with the client area. In report view with Top 10, a 20-pixel header and 18-pixel
  // rows, row 12 starts at 20 + 2 * 18 = 56.
  switch (View(l)) {
    case LVS_REPORT: {
      int top = HeaderHeight(l) + (i - l->Top) * RowHeight(l);
      return RECT{-l->XScroll, top, TotalWidth(l) - l->XScroll, top + RowHeight(l)};
    }
    case LVS_LIST: {
      // Items run down and then across: with 10 rows per column, item 23 is in column 2, row 3.
      int rows = RowsPerColumn(l), w = ListColumnWidth(l);
      int x = (i / rows) * w - l->XScroll, y = (i % rows) * RowHeight(l);
      return RECT{x, y, x + w, y + RowHeight(l)};
    }
    default: {
      RECT r = IconViewCell(l, i);
      OffsetRect(&r, -l->Origin.x, -l->Origin.y);
      return r;
    }
  }
}

// Icon and label parts of an item, in client coordinates.
void Parts(const TView* l, int i, RECT* icon, RECT* label) {
  // The one source of icon and label rectangles, shared by hit testing, painting, label editing
  // and the cut-text check. A change here moves what is drawn and what can be clicked together.
  RECT b = Bounds(l, i);
  if (View(l) == LVS_ICON) {
    SIZE img = ImageSize(l, LVSIL_NORMAL);
    int cx = (b.left + b.right - img.cx) / 2;
    *icon = RECT{cx, b.top + 2, static_cast<int>(cx + img.cx), static_cast<int>(b.top + 2 + img.cy)};
    *label = RECT{b.left + 2, icon->bottom + 2, b.right - 2, b.bottom - 2};
    return;
  }
  SIZE img = ImageSize(l, LVSIL_SMALL);
  int left = b.left + 2, right = b.right;
  // In report view the icon and caption follow column 0 wherever its section has been dragged. The
  // label's right side never falls left of the icon's, so a column narrower than its icon gives an
  // empty label, not an inverted one.
  if (View(l) == LVS_REPORT && !l->Cols.empty()) {
    auto [cl, cr] = ColumnSpan(l, 0);
    left = cl + 2;
    right = cr;
    if (!OwnerData(l)) left += l->Items[static_cast<size_t>(i)].Indent * static_cast<int>(img.cx);
  }
  *icon = RECT{left, b.top, static_cast<int>(left + img.cx), b.bottom};
  *label = RECT{img.cx ? icon->right + 2 : icon->right, b.top, std::max(right, static_cast<int>(icon->right)), b.bottom};
}

RECT ItemRect(const TView* l, int i, int code) {
  RECT icon{}, label{};
  Parts(l, i, &icon, &label);
  switch (code) {
    case LVIR_ICON: return icon;
    case LVIR_LABEL: return label;
    case LVIR_SELECTBOUNDS:
      // With full-row selection the selectable area is the whole row; otherwise it is the icon and
      // the label joined. Codes not listed here give the item's full bounds.
      if (View(l) == LVS_REPORT && (l->ExStyle & LVS_EX_FULLROWSELECT)) return Bounds(l, i);
      {
        RECT u{};
        UnionRect(&u, &icon, &label);
        return u;
      }
    default: return Bounds(l, i);
  }
}

// The item and sub-item under a client point, with the LVHT_* flags.
int HitTest(const TView* l, POINT pt, UINT* flags, int* sub) {
  RECT c = Client(l);
  *flags = 0;
  *sub = 0;
  // Outside the client only the direction flags are set, and two may be set at once, such as above
  // and to the left. The answer is then -1 before any row is looked at.
  if (pt.y < 0) *flags |= LVHT_ABOVE;
  if (pt.y >= c.bottom) *flags |= LVHT_BELOW;
  if (pt.x < 0) *flags |= LVHT_TOLEFT;
  if (pt.x >= c.right) *flags |= LVHT_TORIGHT;
  if (*flags) return -1;
  int found = -1;
  if (View(l) == LVS_REPORT) {
    int y = pt.y - HeaderHeight(l);
    if (y >= 0) {
      // With 18-pixel rows, a point 40 pixels below the header is on row Top + 2. Points right of
      // the last column belong to no row.
      int i = l->Top + y / RowHeight(l);
      if (Valid(l, i) && pt.x < TotalWidth(l) - l->XScroll) found = i;
    }
  } else if (View(l) == LVS_LIST) {
    int rows = RowsPerColumn(l), w = ListColumnWidth(l);
    int col = (pt.x + l->XScroll) / w, row = pt.y / RowHeight(l);
    // The strip below the last whole row of a column belongs to no item. Without this check it
    // would name the first item of the next column.
    if (row < rows && pt.x + l->XScroll >= 0) {
      int i = col * rows + row;
      if (Valid(l, i)) found = i;
    }
  } else {
    // Searches from the last item back, because Paint draws in rising order and a later item lies
    // on top where placed items overlap.
    for (int i = Count(l) - 1; i >= 0 && found < 0; --i) {
      RECT icon{}, label{};
      Parts(l, i, &icon, &label);
      if (PtInRect(&icon, pt) || PtInRect(&label, pt)) found = i;
    }
  }
  if (found < 0) {
    *flags = LVHT_NOWHERE;
    return -1;
  }
  RECT icon{}, label{};
  Parts(l, found, &icon, &label);
  if (PtInRect(&icon, pt))
    *flags = LVHT_ONITEMICON;
  else if (PtInRect(&label, pt))
    *flags = LVHT_ONITEMLABEL;
  else
    *flags = (l->ExStyle & LVS_EX_FULLROWSELECT) ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
  // The value returned in sub is the column's index, not its SubItem. Dragged columns need not lie
  // left to right in index order, so each span is tested.
  if (View(l) == LVS_REPORT)
    for (int c = 0; c < static_cast<int>(l->Cols.size()); ++c) {
      auto [cl, cr] = ColumnSpan(l, c);
      if (pt.x >= cl && pt.x < cr) *sub = c;
    }
  if (*flags == LVHT_NOWHERE && View(l) == LVS_REPORT) {
    *flags = LVHT_ONITEMLABEL;  // a point on the row right of the caption still names the row
  }
  // In the list view a point in the small gaps beside the icon gives a valid index together with
  // LVHT_NOWHERE. Callers therefore test the flags for LVHT_ONITEM before they use the index.
  return found;
}

// ---- invalidation and scrolling -----------------------------------------------------------------

void InvalidateAll(TView* l) {
  if (l->Redraw) InvalidateRect(l->Wnd, nullptr, TRUE);
}

// Rows from `from` on (report and list); the icon views repaint everything.
void InvalidateFrom(TView* l, int from) {
  if (!l->Redraw) return;
  // Only in report view does a change leave the rows above it alone. In the other views a new or
  // deleted item moves the cells after it across columns, so the whole window is repainted.
  if (View(l) != LVS_REPORT || from <= l->Top) {
    InvalidateAll(l);
    return;
  }
  RECT c = Client(l);
  // The row may equal the count, as after deleting the last row. That is fine here, since report
  // bounds are computed from the number alone and no item is read.
  RECT r = Bounds(l, from);
  if (r.top >= c.bottom) return;
  RECT inv{0, r.top, c.right, c.bottom};
  InvalidateRect(l->Wnd, &inv, TRUE);
}

void InvalidateItem(TView* l, int i) {
  // Callers may pass -1 or an old index, such as the previous hot item; it is ignored.
  if (!l->Redraw || !Valid(l, i)) return;
  if (View(l) == LVS_ICON) {
    InvalidateAll(l);
    return;
  }
  RECT r = Bounds(l, i);
  RECT c = Client(l);
  // a row out of view has nothing on screen to repaint: a refill of thousands of rows stays cheap
  if (r.bottom <= c.top || r.top >= c.bottom) return;
  if (View(l) == LVS_LIST && (r.right <= c.left || r.left >= c.right)) return;
  r.left = 0;
  r.right = c.right;
  InvalidateRect(l->Wnd, &r, TRUE);
}

// Many changes in a row post one message: a thousand inserts lead to one scroll-bar update. If
// WM_PAINT comes first it does the update itself, and the message then finds the flag cleared and
// does nothing.
void ScheduleScrollUpdate(TView* l) {
  if (l->ScrollPending) return;
  l->ScrollPending = true;
  PostMessage(l->Wnd, kUpdateScrollMsg, 0, 0);
}

void LayoutHeader(TView* l) {
  if (!l->Header) return;
  // Worked out from the style and not with HeaderShown, which needs the header to be visible
  // already; the header could otherwise never be shown from here.
  bool show = View(l) == LVS_REPORT && !(Style(l) & LVS_NOCOLUMNHEADER);
  RECT c = Client(l);
  WINDOWPOS wp{};
  HDLAYOUT hl{&c, &wp};
  SendMessage(l->Header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&hl));
  // The header window itself is moved left by the scroll offset and widened to match: scrolled by
  // 50 in a 200-pixel client it starts at -50 and is at least 250 wide. ColumnSpan takes off the
  // same offset, which keeps sections and cells in line.
  SetWindowPos(l->Header, nullptr, wp.x - l->XScroll, wp.y, std::max(wp.cx + l->XScroll, TotalWidth(l) + wp.cx), wp.cy,
               SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void UpdateScroll(TView* l) {
  // Cleared first, so a change that comes in while the bars are being set can schedule another
  // update.
  l->ScrollPending = false;
  if (Style(l) & LVS_NOSCROLL) return;
  RECT c = Client(l);
  SCROLLINFO v{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  SCROLLINFO h{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  switch (View(l)) {
    case LVS_REPORT:
      // Deleting rows or enlarging the window can leave Top beyond the last full page. It is
      // corrected before the bar gets its position.
      l->Top = std::clamp(l->Top, 0, MaxTop(l));
      v.nMax = std::max(0, Count(l) - 1);
      v.nPage = static_cast<UINT>(std::max(1, CountPerPage(l)));
      v.nPos = l->Top;
      // The range is inclusive, hence the minus 1. A total of 300 in a 200-pixel client gives 0 to
      // 299 with a page of 200, so positions 0 to 100; when all columns fit, the page covers the
      // range and the bar goes away.
      h.nMax = std::max(0, TotalWidth(l) - 1);
      h.nPage = static_cast<UINT>(std::max(1, static_cast<int>(c.right)));
      l->XScroll = std::clamp(l->XScroll, 0, std::max(0, TotalWidth(l) - static_cast<int>(c.right)));
      h.nPos = l->XScroll;
      break;
    case LVS_LIST: {
      // Rounded up: 25 items at 10 rows per column need (25 + 9) / 10 = 3 columns. The horizontal
      // bar of this view counts columns while XScroll holds pixels, hence the division below.
      int w = ListColumnWidth(l), cols = (Count(l) + RowsPerColumn(l) - 1) / RowsPerColumn(l);
      h.nMax = std::max(0, cols - 1);
      h.nPage = static_cast<UINT>(std::max(1, static_cast<int>(c.right) / w));
      h.nPos = l->XScroll / w;
      // A page of 1 over a range of 0 to 0 takes the vertical bar away, as this view scrolls only
      // sideways.
      v.nPage = 1;
      break;
    }
    default: {
      RECT all{};
      // Placed items can lie anywhere, so the extent is the union of all cells; this is the costly
      // part of an update with many items.
      for (int i = 0; i < Count(l); ++i) {
        RECT r = IconViewCell(l, i);
        UnionRect(&all, &all, &r);
      }
      v.nMax = std::max(0, static_cast<int>(all.bottom) - 1);
      v.nPage = static_cast<UINT>(std::max(1, static_cast<int>(c.bottom)));
      v.nPos = l->Origin.y;
      h.nMax = std::max(0, static_cast<int>(all.right) - 1);
      h.nPage = static_cast<UINT>(std::max(1, static_cast<int>(c.right)));
      h.nPos = l->Origin.x;
      break;
    }
  }
  // Showing or hiding a bar changes the client size, which sends WM_SIZE and schedules another
  // update. Ranges computed with the old size are thus put right afterwards.
  SetScrollInfo(l->Wnd, SB_VERT, &v, TRUE);
  SetScrollInfo(l->Wnd, SB_HORZ, &h, TRUE);
  LayoutHeader(l);
}

// Moves the view; report and list views move by whole rows and columns.
void ScrollBy(TView* l, int dx, int dy) {
  switch (View(l)) {
    case LVS_REPORT: {
      // dx and dy are pixels in all views. With 18-pixel rows, dy = 40 moves 3 rows and dy = -10
      // moves one row up, so a small request still moves the view.
      int rh = RowHeight(l);
      int rows = dy / rh + (dy % rh > 0 ? 1 : dy % rh < 0 ? -1 : 0);  // a part row counts as one
      int top = std::clamp(l->Top + rows, 0, MaxTop(l));
      int x = std::clamp(l->XScroll + dx, 0, std::max(0, TotalWidth(l) - static_cast<int>(Client(l).right)));
      if (top == l->Top && x == l->XScroll) return;
      const int moved = top - l->Top;
      // Only a purely vertical move can shift existing pixels below a fixed header. A sideways
      // move goes on to the full repaint at the end, and UpdateScroll moves the header along.
      const bool vertical = x == l->XScroll;
      l->Top = top;
      l->XScroll = x;
      if (vertical && l->Redraw) {
        // rows keep their pixels: they move, and only the rows that come into view are painted
        RECT c = Client(l);
        RECT rowsArea{0, HeaderHeight(l), c.right, c.bottom};
        // The same rectangle is both the scrolled area and the clip, which keeps the header's
        // strip untouched. Top is already updated, so the strip this call invalidates is painted
        // with the new rows.
        ScrollWindowEx(l->Wnd, 0, -moved * rh, &rowsArea, &rowsArea, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
        UpdateScroll(l);
        return;
      }
      break;
    }
    case LVS_LIST: {
      int w = ListColumnWidth(l), cols = (Count(l) + RowsPerColumn(l) - 1) / RowsPerColumn(l);
      int visible = std::max(1, static_cast<int>(Client(l).right) / w);
      // The offset is rounded away from zero to whole columns, then held between the first column
      // and the last that still leaves the window filled.
      int col = std::clamp(l->XScroll / w + (dx / w + (dx % w > 0 ? 1 : dx % w < 0 ? -1 : 0)), 0,
                           std::max(0, cols - visible));
      if (col * w == l->XScroll) return;
      l->XScroll = col * w;
      // Keeps Top in step for LVM_GETTOPINDEX and for Page Up and Page Down: at column 2 with 10
      // rows per column it is 20.
      l->Top = col * RowsPerColumn(l);
      break;
    }
    default:
      l->Origin.x = std::max(0, static_cast<int>(l->Origin.x) + dx);
      l->Origin.y = std::max(0, static_cast<int>(l->Origin.y) + dy);
      break;
  }
  InvalidateAll(l);
  UpdateScroll(l);
}

void EnsureVisible(TView* l, int i) {
  if (!Valid(l, i)) return;
  RECT c = Client(l);
  switch (View(l)) {
    case LVS_REPORT: {
      // Moves as little as possible. With Top 10 and 10 rows per page, item 25 makes 16 the first
      // row, so it appears at the bottom; an item above Top becomes the first row. The distance
      // passed on is whole rows, so ScrollBy has nothing to round.
      int per = std::max(1, CountPerPage(l));
      int top = l->Top;
      if (i < top) top = i;
      else if (i >= top + per) top = i - per + 1;
      if (top != l->Top) ScrollBy(l, 0, (top - l->Top) * RowHeight(l));
      break;
    }
    case LVS_LIST: {
      RECT b = Bounds(l, i);
      if (b.left < 0) ScrollBy(l, b.left, 0);
      else if (b.right > c.right) ScrollBy(l, b.right - c.right, 0);
      break;
    }
    default: {
      RECT b = Bounds(l, i);
      // When a cell is larger than the window its left and top edges win. A cell from 10 to 85 in
      // a 60-pixel client would need 25 to show its right side, but only 10 is scrolled, which
      // puts its left side at 0.
      int dx = b.left < 0 ? b.left : b.right > c.right ? std::min(b.right - c.right, b.left) : 0;
      int dy = b.top < 0 ? b.top : b.bottom > c.bottom ? std::min(b.bottom - c.bottom, b.top) : 0;
      if (dx || dy) ScrollBy(l, dx, dy);
      break;
    }
  }
}

// ---- states -------------------------------------------------------------------------------------

// Changes the state bits of one item, asking the parent first; answers whether it changed.
bool SetState(TView* l, int i, UINT state, UINT mask) {
  // Nearly all state changes pass through here, so that the parent is asked, the row repainted and
  // the change reported. The index must be valid. A false answer means either nothing to change or
  // a refusal by the parent.
  UINT old = StateOf(l, i);
  // Only bits in the mask can change. A selected item (2) given state 1 with mask 1 becomes 3,
  // selected and focused; with mask 3 it becomes 1, focused only.
  UINT now = (old & ~mask) | (state & mask);
  if (now == old) return false;
  if (NotifyItem(l, LVN_ITEMCHANGING, i, 0, now, old, LVIF_STATE)) return false;
  // At most one item has the focus, so the old one loses it before the new one gains it. The
  // parent is told of that loss but not asked, since the new item's change has already been
  // agreed.
  if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
    for (int k = 0; k < Count(l); ++k)
      if (k != i && (StateOf(l, k) & LVIS_FOCUSED)) {
        StateRef(l, k) &= ~LVIS_FOCUSED;
        InvalidateItem(l, k);
        NotifyItem(l, LVN_ITEMCHANGED, k, 0, StateOf(l, k), StateOf(l, k) | LVIS_FOCUSED, LVIF_STATE);
      }
  // With single selection the same is done for the selected bit, which keeps the one-selection
  // rule for program calls as well as for the user.
  if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED) && (Style(l) & LVS_SINGLESEL))
    for (int k = 0; k < Count(l); ++k)
      if (k != i && (StateOf(l, k) & LVIS_SELECTED)) {
        StateRef(l, k) &= ~LVIS_SELECTED;
        InvalidateItem(l, k);
        NotifyItem(l, LVN_ITEMCHANGED, k, 0, StateOf(l, k), StateOf(l, k) | LVIS_SELECTED, LVIF_STATE);
      }
  StateRef(l, i) = now;
  InvalidateItem(l, i);
  NotifyItem(l, LVN_ITEMCHANGED, i, 0, now, old, LVIF_STATE);
  return true;
}

int FocusedItem(const TView* l) {
  for (int i = 0; i < Count(l); ++i)
    if (StateOf(l, i) & LVIS_FOCUSED) return i;
  return -1;
}

// Pass -1 to clear everything. Each item goes through SetState, so the parent may refuse one and
// that item stays selected.
void ClearSelectionExcept(TView* l, int keep) {
  for (int i = 0; i < Count(l); ++i)
    if (i != keep && (StateOf(l, i) & LVIS_SELECTED)) SetState(l, i, 0, LVIS_SELECTED);
}

// Owner data: a run of rows selected at once is one notice for the run, not one per row.
void SelectRun(TView* l, int lo, int hi) {
  // Writes the bits directly, so the parent is not asked beforehand. The reported run goes from
  // the first to the last row that changed: for 3 to 8 with 3 and 5 already selected it is 4 to 8,
  // which includes row 5.
  int first = -1, last = -1;
  for (int k = lo; k <= hi; ++k)
    if (!(StateOf(l, k) & LVIS_SELECTED)) {
      StateRef(l, k) |= LVIS_SELECTED;
      InvalidateItem(l, k);
      if (first < 0) first = k;
      last = k;
    }
  if (first < 0) return;
  NMLVODSTATECHANGE nm{Hdr(l, LVN_ODSTATECHANGED), first, last, LVIS_SELECTED, 0};
  SendNotify(l, &nm.hdr);
}

// Selection made by the user: a plain choice, a Ctrl toggle or a Shift range from the mark.
void UserSelect(TView* l, int i, bool shift, bool ctrl, bool toggle) {
  bool single = (Style(l) & LVS_SINGLESEL) != 0;
  // A press on empty space drops the selection, unless Ctrl or Shift is held.
  if (i < 0) {
    if (!ctrl && !shift) ClearSelectionExcept(l, -1);
    return;
  }
  if (!single && shift) {
    // Without a mark the range starts at the first item. With mark 5 and a Shift click on 2, items
    // 2 to 5 are selected and the others dropped, unless Ctrl is also held. The mark itself stays,
    // so a further Shift click swings the range around the same item.
    int from = l->Mark >= 0 ? l->Mark : 0;
    int lo = std::min(from, i), hi = std::max(from, i);
    for (int k = 0; k < Count(l); ++k)
      if ((k < lo || k > hi) && !ctrl && (StateOf(l, k) & LVIS_SELECTED)) SetState(l, k, 0, LVIS_SELECTED);
    if (OwnerData(l)) {
      SelectRun(l, lo, hi);
    } else {
      for (int k = lo; k <= hi; ++k) SetState(l, k, LVIS_SELECTED, LVIS_SELECTED);
    }
    SetState(l, i, LVIS_FOCUSED, LVIS_FOCUSED);
  } else if (!single && ctrl) {
    // Mouse presses pass toggle as true. The focus and the mark move whether or not the item ends
    // up selected.
    if (toggle) SetState(l, i, (StateOf(l, i) & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
    SetState(l, i, LVIS_FOCUSED, LVIS_FOCUSED);
    l->Mark = i;
  } else {
    // Also taken with single selection, where Ctrl and Shift have no effect. The others are
    // dropped first, and the item itself is kept so that it does not flicker off and on.
    ClearSelectionExcept(l, i);
    SetState(l, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    l->Mark = i;
  }
  EnsureVisible(l, i);
}

// ---- items --------------------------------------------------------------------------------------

void ShiftIndexes(TView* l, int at, int delta) {
  // Keeps remembered row numbers on their items. Inserting at 3 turns 3 into 4; deleting 3 turns 3
  // into -1 and 5 into 4. A value of -1 is below any row and stays. A new field that remembers a
  // row has to join this list.
  for (int* p : {&l->Mark, &l->Hot, &l->EditItem, &l->PendingEdit})
    if (*p >= at) *p = delta < 0 && *p == at ? -1 : *p + delta;
}

void ApplySub(TSub& s, const LVITEM& it) {
  if (it.mask & LVIF_TEXT) {
    // Switching to callback text discards the stored string, and a null pointer stores an empty
    // one. A field whose mask bit is missing keeps its value.
    s.Callback = it.pszText == LPSTR_TEXTCALLBACK;
    s.Text = s.Callback || !it.pszText ? std::string() : std::string(it.pszText);
  }
  if (it.mask & LVIF_IMAGE) s.Image = it.iImage;
}

bool LessText(const std::string& a, const std::string& b) {
  // Compares byte by byte without regard to case. Two texts count as equal when neither is less,
  // which FindItem uses. The cast to unsigned char is needed because tolower is undefined for
  // negative values.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

int InsertItem(TView* l, const LVITEM* it) {
  // Only whole items can be inserted; the texts of sub-items follow through SetItem. Owner data
  // has nothing to insert into.
  if (!it || OwnerData(l) || it->iSubItem != 0) return -1;
  TItem item;
  ApplySub(item.Subs[0], *it);
  if (it->mask & LVIF_PARAM) item.Param = it->lParam;
  if (it->mask & LVIF_INDENT) item.Indent = it->iIndent;
  UINT state = (it->mask & LVIF_STATE) ? (it->state & it->stateMask) : 0;
  int at = std::clamp(it->iItem, 0, Count(l));
  DWORD sort = Style(l) & (LVS_SORTASCENDING | LVS_SORTDESCENDING);
  // On a sorted list the requested position is ignored. Existing items are walked until one
  // belongs after the new one, so equal captions stay in the order they were added. An item with a
  // callback caption keeps the position it asked for.
  if (sort && !item.Subs[0].Callback) {
    at = 0;
    while (at < Count(l)) {
      std::string other = TextOf(l, at, 0);
      bool before = sort & LVS_SORTASCENDING ? LessText(item.Subs[0].Text, other) : LessText(other, item.Subs[0].Text);
      if (before) break;
      ++at;
    }
  }
  l->Items.insert(l->Items.begin() + at, std::move(item));
  ShiftIndexes(l, at, 1);
  if (View(l) == LVS_REPORT && at < l->Top) ++l->Top;  // the rows in view stay where they are
  InvalidateFrom(l, at);
  ScheduleScrollUpdate(l);
  // Sent when the item is in place and the indexes have moved, so the parent can already query it
  // by this number. The initial state comes last, through SetState, and gives the usual change
  // notices.
  NotifyItem(l, LVN_INSERTITEM, at);
  if (state) SetState(l, at, state, state);
  return at;
}

bool DeleteItem(TView* l, int i) {
  if (!Valid(l, i)) return false;
  if (OwnerData(l)) {
    --l->OwnerCount;
    l->OwnerStates.erase(l->OwnerStates.begin() + i);
  } else {
    // Sent before the item is erased, while its lParam is still there, so that the parent can free
    // what it keeps behind it. Owner-data rows have no such notice.
    NotifyItem(l, LVN_DELETEITEM, i);
    if (!Valid(l, i)) return false;  // the parent deleted it meanwhile
    l->Items.erase(l->Items.begin() + i);
  }
  ShiftIndexes(l, i, -1);
  // Deleting a row above the view moves Top with it, so the visible rows stay where they are. The
  // clamp that follows deals with a list that became shorter than the page.
  if (View(l) == LVS_REPORT && i < l->Top) --l->Top;
  l->Top = std::clamp(l->Top, 0, MaxTop(l));
  InvalidateFrom(l, i);
  ScheduleScrollUpdate(l);
  return true;
}

void DeleteAll(TView* l) {
  if (!OwnerData(l)) {
    bool quiet = NotifyItem(l, LVN_DELETEALLITEMS, -1) != 0;  // TRUE: no notice per item
    // All notices go out while the items still exist; the list is emptied afterwards in one step.
    if (!quiet)
      for (int i = 0; i < Count(l); ++i) NotifyItem(l, LVN_DELETEITEM, i);
  }
  l->Items.clear();
  l->OwnerCount = 0;
  l->OwnerStates.clear();
  l->Top = 0;
  l->XScroll = 0;
  l->Origin = POINT{};
  l->Mark = l->Hot = l->EditItem = l->PendingEdit = -1;
  InvalidateAll(l);
  ScheduleScrollUpdate(l);
}

bool SetItem(TView* l, const LVITEM* it) {
  if (!it || !Valid(l, it->iItem)) return false;
  int i = it->iItem;
  if (OwnerData(l)) {
    // With owner data the view keeps nothing but states, so text, image and parameter are ignored
    // and the call still succeeds.
    if (it->mask & LVIF_STATE) SetState(l, i, it->state, it->stateMask);
    return true;
  }
  TItem& item = l->Items[static_cast<size_t>(i)];
  if (it->iSubItem < 0) return false;
  UINT changed = it->mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT);
  // Only a change to the item itself is asked for and reported; writing a sub-item's text sends no
  // notice. The state is left out of these bits because SetState sends its own pair of notices at
  // the end.
  if (it->iSubItem == 0 && changed) {
    if (NotifyItem(l, LVN_ITEMCHANGING, i, 0, item.State, item.State, changed)) return false;
  }
  // Grows the item on demand: writing sub-item 3 of a new item gives it 4 entries, with 1 and 2
  // empty and without an image.
  if (it->iSubItem >= static_cast<int>(item.Subs.size())) item.Subs.resize(static_cast<size_t>(it->iSubItem) + 1);
  ApplySub(item.Subs[static_cast<size_t>(it->iSubItem)], *it);
  if (it->iSubItem == 0) {
    if (it->mask & LVIF_PARAM) item.Param = it->lParam;
    if (it->mask & LVIF_INDENT) item.Indent = it->iIndent;
  }
  InvalidateItem(l, i);
  if (it->iSubItem == 0 && changed) {
    NotifyItem(l, LVN_ITEMCHANGED, i, 0, item.State, item.State, changed);
    // Outside the report view a new caption can change the measured column width, and with it the
    // scroll range.
    if (View(l) != LVS_REPORT) ScheduleScrollUpdate(l);
  }
  if (it->iSubItem == 0 && (it->mask & LVIF_STATE)) SetState(l, i, it->state, it->stateMask);
  return true;
}

bool GetItem(const TView* l, LVITEM* it) {
  if (!it || !Valid(l, it->iItem)) return false;
  int i = it->iItem, sub = it->iSubItem;
  // Text is copied into the caller's own buffer, cut to its size. For owner data lParam and
  // iIndent are left as the caller set them.
  if (it->mask & LVIF_TEXT) CopyOut(TextOf(l, i, sub), it->pszText, it->cchTextMax);
  if (it->mask & LVIF_IMAGE) it->iImage = ImageOf(l, i, sub);
  if (it->mask & LVIF_STATE) it->state = StateOf(l, i) & it->stateMask;
  if (!OwnerData(l)) {
    const TItem& item = l->Items[static_cast<size_t>(i)];
    if (it->mask & LVIF_PARAM) it->lParam = item.Param;
    if (it->mask & LVIF_INDENT) it->iIndent = item.Indent;
  }
  return true;
}

int NextItem(const TView* l, int start, UINT flags) {
  // An item must have all the requested states; with none requested, any item fits.
  UINT want = flags & (LVNI_SELECTED | LVNI_FOCUSED | LVNI_CUT | LVNI_DROPHILITED);
  auto fits = [&](int i) { return (StateOf(l, i) & want) == want; };
  int step = 1;
  if (flags & (LVNI_ABOVE | LVNI_TOLEFT)) step = -1;
  // In the icon views up and down step over a whole row of cells: at 4 per row, searching below
  // item 5 looks at 9, 13 and so on. In the list view it is left and right that jump, by one
  // column of rows.
  if (View(l) != LVS_REPORT && (flags & (LVNI_ABOVE | LVNI_BELOW)) && View(l) != LVS_LIST)
    step = (flags & LVNI_ABOVE) ? -PerRow(l) : PerRow(l);
  if (View(l) == LVS_LIST && (flags & (LVNI_TOLEFT | LVNI_TORIGHT)))
    step = (flags & LVNI_TOLEFT) ? -RowsPerColumn(l) : RowsPerColumn(l);
  // The start item itself is never tested. A start of -1 begins at item 0 when going forward and
  // finds nothing when going back.
  for (int i = start < 0 && step > 0 ? 0 : start + step; i >= 0 && i < Count(l); i += step)
    if (fits(i)) return i;
  return -1;
}

int FindItem(const TView* l, int start, const LVFINDINFO* f) {
  if (!f) return -1;
  int n = Count(l);
  start = std::clamp(start, -1, std::max(-1, n - 1));  // before the first or after the last item
  if (OwnerData(l)) {
    // the parent holds the items: it finds them
    NMLVFINDITEM fi{Hdr(l, LVN_ODFINDITEM), start + 1, *f};
    // The search begins after the start item. Past the end it begins at 0 when wrapping is
    // allowed, otherwise at the count, which tells the parent there is nothing left to search.
    if (fi.iStart >= n) fi.iStart = (f->flags & LVFI_WRAP) ? 0 : n;
    if (n == 0) return -1;
    int found = static_cast<int>(SendNotify(l, &fi.hdr));
    return Valid(l, found) ? found : -1;
  }
  // Looks at each item at most once, the start item last: with 5 items and a start of 3 the order
  // is 4, 0, 1, 2, 3. Without wrapping it stops at the end of the list.
  for (int k = 1; k <= n; ++k) {
    int i = start + k;
    if (i >= n) {
      if (!(f->flags & LVFI_WRAP)) return -1;
      i -= n;
    }
    if ((f->flags & LVFI_PARAM) && !OwnerData(l) && l->Items[static_cast<size_t>(i)].Param == f->lParam) return i;
    if ((f->flags & (LVFI_STRING | LVFI_PARTIAL)) && f->psz) {
      // A partial search compares only as many leading characters as the wanted string has, so a
      // shorter caption cannot match. Case is ignored in both kinds of search.
      std::string t = TextOf(l, i, 0), s = f->psz;
      if ((f->flags & LVFI_PARTIAL) ? t.size() >= s.size() && !LessText(t.substr(0, s.size()), s) &&
                                          !LessText(s, t.substr(0, s.size()))
                                    : !LessText(t, s) && !LessText(s, t))
        return i;
    }
  }
  return -1;
}

// ---- columns ------------------------------------------------------------------------------------

void HeaderItem(const TColumn& c, HDITEM& hdi, std::string& text) {
  // The caller supplies the string because pszText points into it; it has to live until the header
  // has answered the message.
  text = c.Text;
  hdi.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_IMAGE;
  hdi.cxy = c.Width;
  hdi.pszText = text.data();
  hdi.fmt = (c.Fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING | ((c.Fmt & LVCFMT_IMAGE) ? HDF_IMAGE : 0);
  hdi.iImage = c.Image;
}

void ApplyColumn(TColumn& c, const LVCOLUMN* lc) {
  if (lc->mask & LVCF_FMT) c.Fmt = lc->fmt;
  // A negative width becomes 0, as the spans and the total are sums of widths. A null text leaves
  // the old title alone.
  if (lc->mask & LVCF_WIDTH) c.Width = std::max(0, lc->cx);
  if ((lc->mask & LVCF_TEXT) && lc->pszText) c.Text = lc->pszText;
  if (lc->mask & LVCF_IMAGE) c.Image = lc->iImage;
  if (lc->mask & LVCF_SUBITEM) c.SubItem = lc->iSubItem;
}

void ColumnsChanged(TView* l) {
  InvalidateAll(l);
  ScheduleScrollUpdate(l);
}

int InsertColumn(TView* l, int at, const LVCOLUMN* lc) {
  if (!lc) return -1;
  at = std::clamp(at, 0, static_cast<int>(l->Cols.size()));
  TColumn c;
  // Set before ApplyColumn, so that a caller's LVCF_SUBITEM can replace it.
  c.SubItem = at;
  ApplyColumn(c, lc);
  if (at == 0) c.Fmt &= ~LVCFMT_JUSTIFYMASK;  // the first column is always left-aligned
  l->Cols.insert(l->Cols.begin() + at, c);
  if (l->Header) {
    HDITEM hdi{};
    std::string text;
    HeaderItem(c, hdi, text);
    if (lc->mask & LVCF_ORDER) {
      hdi.mask |= HDI_ORDER;
      hdi.iOrder = lc->iOrder;
    }
    SendMessage(l->Header, HDM_INSERTITEM, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&hdi));
  }
  // Sub-item 0 is the item's own caption and stays first, whatever happens to the first column.
  // Items with fewer entries than the new position need no change.
  if (!OwnerData(l) && at > 0)
    for (TItem& it : l->Items)  // sub-items keep their columns
      if (static_cast<int>(it.Subs.size()) > at) it.Subs.insert(it.Subs.begin() + at, TSub{});
  ColumnsChanged(l);
  return at;
}

bool DeleteColumn(TView* l, int at) {
  if (at < 0 || at >= static_cast<int>(l->Cols.size())) return false;
  l->Cols.erase(l->Cols.begin() + at);
  if (l->Header) SendMessage(l->Header, HDM_DELETEITEM, static_cast<WPARAM>(at), 0);
  // Deleting the first column removes no text from the items: their entry 0 holds caption, image
  // and callback flag and has to remain.
  if (!OwnerData(l) && at > 0)
    for (TItem& it : l->Items)
      if (static_cast<int>(it.Subs.size()) > at) it.Subs.erase(it.Subs.begin() + at);
  ColumnsChanged(l);
  return true;
}

void SyncHeaderItem(TView* l, int at) {
  if (!l->Header) return;
  HDITEM hdi{};
  std::string text;
  HeaderItem(l->Cols[static_cast<size_t>(at)], hdi, text);
  SendMessage(l->Header, HDM_SETITEM, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&hdi));
}

bool SetColumnWidth(TView* l, int at, int cx) {
  if (View(l) == LVS_LIST) {
    // The list view has one width for all its columns. Zero or a negative value, which includes
    // the automatic widths, returns to measuring.
    l->ListColWidth = std::max(0, cx);
    ColumnsChanged(l);
    return true;
  }
  if (at < 0 || at >= static_cast<int>(l->Cols.size())) return false;
  if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
    TMeasureDC m(l);
    int w = 0;
    // Measures the whole list, not a sample, so its cost grows with the item count and callback
    // text is asked of the parent for every row.
    for (int i = 0; i < Count(l); ++i) w = std::max(w, m.Width(TextOf(l, i, at)));
    // The 12 covers the 6 pixels PaintReportItem leaves free on each side of a text. A widest text
    // of 90 gives 102, or 120 in the first column with 16-pixel images.
    w += 12 + (at == 0 ? static_cast<int>(ImageSize(l, LVSIL_SMALL).cx) + 2 : 0);
    if (cx == LVSCW_AUTOSIZE_USEHEADER) {
      w = std::max(w, m.Width(l->Cols[static_cast<size_t>(at)].Text) + 12);
      if (at == static_cast<int>(l->Cols.size()) - 1) {  // the last column fills the rest
        auto [cl, cr] = ColumnSpan(l, at);
        (void)cr;
        // The offset taken off in ColumnSpan is added back to get the column's unscrolled left
        // side: starting at 300 in a 400-pixel client, the last column becomes at least 100 wide.
        w = std::max(w, static_cast<int>(Client(l).right) - cl - l->XScroll);
      }
    }
    cx = w;
  }
  l->Cols[static_cast<size_t>(at)].Width = std::max(0, cx);
  SyncHeaderItem(l, at);
  ColumnsChanged(l);
  return true;
}

// ---- label editing ------------------------------------------------------------------------------

void EndEdit(TView* l, bool cancel);

LRESULT EditSubProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  HWND parent = GetParent(hwnd);
  TView* l = parent ? Get(parent) : nullptr;
  // Fetched before the message is handled, because ending the edit destroys this window. Without a
  // view or an old procedure the default one answers.
  WNDPROC prev = l ? l->EditProc : nullptr;
  if (!l || !prev) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    // Asks a surrounding dialog to leave Enter and Esc to the edit; they would otherwise press the
    // dialog's buttons.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | CallWindowProc(prev, hwnd, msg, wp, lp);
    case WM_KEYDOWN:
      if (wp == VK_RETURN || wp == VK_ESCAPE) {
        // Enter keeps the text and Esc drops it. The window is gone when EndEdit returns, so the
        // key must not go on to the old procedure.
        EndEdit(l, wp == VK_ESCAPE);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wp == '\r' || wp == 27) return 0;
      break;
    case WM_KILLFOCUS: {
      // The edit finishes its own work first, as EndEdit destroys it. The test after it fails when
      // EndEdit caused the loss of focus itself, because Edit has been cleared by then.
      LRESULT r = CallWindowProc(prev, hwnd, msg, wp, lp);
      if (l->Edit == hwnd) EndEdit(l, false);
      return r;
    }
    default: break;
  }
  return CallWindowProc(prev, hwnd, msg, wp, lp);
}

HWND BeginEdit(TView* l, int i) {
  if (!Valid(l, i)) return nullptr;
  // Only one label is edited at a time; the earlier one is closed as if Enter had been pressed.
  if (l->Edit) EndEdit(l, false);
  if (GetFocus() != l->Wnd) SetFocus(l->Wnd);
  EnsureVisible(l, i);
  NMLVDISPINFO di{};
  di.hdr = Hdr(l, LVN_BEGINLABELEDIT);
  di.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  di.item.iItem = i;
  di.item.state = StateOf(l, i);
  di.item.lParam = ParamOf(l, i);
  std::string text = TextOf(l, i, 0);
  di.item.pszText = text.data();
  if (SendNotify(l, &di.hdr)) return nullptr;  // the parent refused
  // The parent may have deleted items while it answered, so the row is checked again before its
  // rectangle is taken.
  if (!Valid(l, i)) return nullptr;
  RECT r = ItemRect(l, i, LVIR_LABEL);
  // At least as wide as the label, and wider when the text needs it, with 16 pixels to spare for
  // the border and for typing.
  int w = std::max(static_cast<int>(r.right - r.left), TMeasureDC(l).Width(text) + 16);
  HWND edit = CreateWindowEx(0, WC_EDIT, text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | WS_VISIBLE, r.left - 2,
                             r.top, w, r.bottom - r.top, l->Wnd, nullptr, nullptr, nullptr);
  if (!edit) return nullptr;
  SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(l)), FALSE);
  l->Edit = edit;
  l->EditItem = i;
  // The old procedure is saved before it is replaced; afterwards EditSubProc would find itself
  // here and call itself without end. The focus moves last, when all fields that EditSubProc reads
  // are set.
  l->EditProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(edit, GWLP_WNDPROC));
  SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditSubProc));
  SendMessage(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
  return edit;
}

void EndEdit(TView* l, bool cancel) {
  if (!l->Edit || l->Ending) return;
  l->Ending = true;
  HWND edit = l->Edit;
  int i = l->EditItem;
  int len = GetWindowTextLength(edit);
  // One byte more than the text, as GetWindowText also writes a terminator, which the resize
  // afterwards drops again.
  std::string text(static_cast<size_t>(len) + 1, '\0');
  GetWindowText(edit, text.data(), len + 1);
  text.resize(static_cast<size_t>(len));
  // the parent hears while the edit still exists, as it may ask for it
  bool accepted = false;
  if (Valid(l, i)) {
    NMLVDISPINFO di{};
    di.hdr = Hdr(l, LVN_ENDLABELEDIT);
    di.item.mask = LVIF_TEXT | LVIF_PARAM;
    di.item.iItem = i;
    di.item.lParam = ParamOf(l, i);
    // A null text is how the parent learns that the editing was cancelled. If the item no longer
    // exists no notice is sent and the text is dropped.
    di.item.pszText = cancel ? nullptr : text.data();
    di.item.cchTextMax = len;
    accepted = SendNotify(l, &di.hdr) != 0;
  }
  // Cleared before the focus moves: the edit's WM_KILLFOCUS then no longer matches Edit and does
  // not try to end the editing once more.
  l->Edit = nullptr;
  l->EditItem = -1;
  if (GetFocus() == edit) SetFocus(l->Wnd);
  if (IsWindow(edit)) DestroyWindow(edit);
  // The view stores the text only if the parent accepted it and the caption is held here. For
  // owner data and callback captions, keeping the new text is up to the parent.
  if (accepted && !cancel && Valid(l, i) && !OwnerData(l) && !l->Items[static_cast<size_t>(i)].Subs[0].Callback) {
    LVITEM it{};
    it.mask = LVIF_TEXT;
    it.iItem = i;
    it.pszText = text.data();
    SetItem(l, &it);
  }
  l->Ending = false;
}

// ---- painting -----------------------------------------------------------------------------------

struct TPaint {
  // Lives for one call of Paint. CD is reused for all custom-draw notices of that call, so the
  // colours in it are the last ones set and have to be refilled before each item and cell.
  HDC DC;
  LRESULT Stage;  // what the parent asked for at the start
  NMLVCUSTOMDRAW CD;
};

LRESULT CustomDraw(TView* l, TPaint& p, DWORD stage, int item, int sub, const RECT& rc) {
  // Fills everything but the colours: the caller puts those into CD beforehand and reads back what
  // the parent made of them. The item number and its state are meaningful only for item stages.
  p.CD.nmcd.hdr = Hdr(l, NM_CUSTOMDRAW);
  p.CD.nmcd.dwDrawStage = stage;
  p.CD.nmcd.hdc = p.DC;
  p.CD.nmcd.rc = rc;
  p.CD.nmcd.dwItemSpec = static_cast<DWORD_PTR>(item < 0 ? 0 : item);
  p.CD.iSubItem = sub;
  if (item >= 0) {
    UINT s = StateOf(l, item);
    p.CD.nmcd.uItemState = ((s & LVIS_SELECTED) ? CDIS_SELECTED : 0) |
                           ((s & LVIS_FOCUSED) && l->Focused ? CDIS_FOCUS : 0) | (item == l->Hot ? CDIS_HOT : 0) |
                           (IsWindowEnabled(l->Wnd) ? 0 : CDIS_DISABLED);
    p.CD.nmcd.lItemlParam = ParamOf(l, item);
  }
  return SendNotify(l, &p.CD.nmcd.hdr);
}

bool ShowsSelection(const TView* l) { return l->Focused || (Style(l) & LVS_SHOWSELALWAYS); }

void DrawImage(TView* l, HDC dc, int which, int image, UINT state, int x, int y, bool selected) {
  if (!l->Images[which] || image < 0) return;
  // The overlay number in the item's state uses the same bits as the image-list drawing style, so
  // it can be passed on unshifted.
  UINT style = ILD_TRANSPARENT | (state & LVIS_OVERLAYMASK);
  // With a blending style, CLR_DEFAULT mixes the image with the system highlight colour, which
  // tints the icon of a selected item.
  COLORREF fg = CLR_DEFAULT;
  if (state & LVIS_CUT) {
    style |= ILD_BLEND50;  // a cut item fades into the background
    fg = BkColor(l);
  } else if (selected && l->Focused) {
    style |= ILD_BLEND50;
  }
  ImageList_DrawEx(l->Images[which], image, dc, x, y, 0, 0, CLR_NONE, fg, style);
}

// The colours of an item as selection and the parent's custom drawing make them.
struct TItemLook {
  bool Selected;
  COLORREF Text, TextBk;
  LRESULT Answer;
};
TItemLook BeginItem(TView* l, TPaint& p, int i, const RECT& b) {
  UINT state = StateOf(l, i);
  bool dropped = (state & LVIS_DROPHILITED) != 0;
  // A drop target is highlighted even without the focus; a selected item is so only while
  // ShowsSelection allows it.
  TItemLook look{(state & LVIS_SELECTED || dropped) && (ShowsSelection(l) || dropped), TextColor(l), l->TextBk,
                 CDRF_DODEFAULT};
  if (look.Selected) {
    // A selection kept visible without the focus is drawn in the grey button colours.
    look.Text = GetSysColor(l->Focused || dropped ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    look.TextBk = GetSysColor(l->Focused || dropped ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
  }
  p.CD.clrText = look.Text;
  p.CD.clrTextBk = look.TextBk;
  // Sent only if the parent asked for item notices at the start of the paint. Otherwise the
  // default answer stays, and no cell or after-paint notices follow for this item.
  if (p.Stage & CDRF_NOTIFYITEMDRAW) {
    look.Answer = CustomDraw(l, p, CDDS_ITEMPREPAINT, i, 0, b);
    look.Text = p.CD.clrText;
    look.TextBk = p.CD.clrTextBk;
  }
  return look;
}

void DrawText1(HDC dc, const std::string& s, RECT r, UINT align) {
  if (r.right <= r.left || s.empty()) return;
  DrawText(dc, s.c_str(), static_cast<int>(s.size()), &r, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// An owner-drawn report row: the parent draws the whole row.
void DrawOwnerItem(TView* l, HDC dc, int i) {
  HWND parent = GetParent(l->Wnd);
  if (!parent) return;
  UINT state = StateOf(l, i);
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_LISTVIEW;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(l->Wnd));
  dis.itemID = static_cast<UINT>(i);
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = ((state & LVIS_SELECTED) ? ODS_SELECTED : 0) | ((state & LVIS_FOCUSED) && l->Focused ? ODS_FOCUS : 0) |
                  (IsWindowEnabled(l->Wnd) ? 0 : ODS_DISABLED);
  dis.hwndItem = l->Wnd;
  dis.hDC = dc;
  // The whole row, scrolled part included, so its left side can be negative when the view is
  // scrolled sideways.
  dis.rcItem = Bounds(l, i);
  dis.itemData = static_cast<ULONG_PTR>(ParamOf(l, i));
  SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void PaintReportItem(TView* l, TPaint& p, int i, const RECT& clip) {
  HDC dc = p.DC;
  RECT b = Bounds(l, i);
  UINT state = StateOf(l, i);
  TItemLook look = BeginItem(l, p, i, b);
  if (look.Answer & CDRF_SKIPDEFAULT) return;
  bool selected = look.Selected, full = (l->ExStyle & LVS_EX_FULLROWSELECT) != 0;
  COLORREF text = look.Text, textBk = look.TextBk;
  LRESULT itemAnswer = look.Answer;
  RECT icon{}, label{};
  Parts(l, i, &icon, &label);
  // Painted once beneath all cells and limited to the clip. Without full-row selection only the
  // caption gets a highlight, inside the column loop.
  if (full && selected && textBk != CLR_DEFAULT && textBk != CLR_NONE) {
    HBRUSH br = CreateSolidBrush(textBk);
    RECT r{std::max(b.left, clip.left), b.top, std::min(b.right, clip.right), b.bottom};
    FillRect(dc, &r, br);
    DeleteObject(br);
  }
  int cols = std::max(1, static_cast<int>(l->Cols.size()));
  for (int c = 0; c < cols; ++c) {
    auto [cl, cr] = l->Cols.empty() ? std::pair<int, int>{b.left, b.right} : ColumnSpan(l, c);
    // Columns outside the clip are skipped before their text is fetched, which spares the parent
    // requests for cells nobody sees.
    if (cr <= clip.left || cl >= clip.right) continue;
    COLORREF ct = text, cbk = textBk;
    if (itemAnswer & CDRF_NOTIFYSUBITEMDRAW) {
      // Set again for each cell, so a colour the parent gives to one cell does not carry over to
      // the next.
      p.CD.clrText = text;
      p.CD.clrTextBk = textBk;
      RECT sr{cl, b.top, cr, b.bottom};
      if (CustomDraw(l, p, CDDS_ITEMPREPAINT | CDDS_SUBITEM, i, c, sr) & CDRF_SKIPDEFAULT) continue;
      ct = p.CD.clrText;
      cbk = p.CD.clrTextBk;
    }
    int sub = l->Cols.empty() ? 0 : l->Cols[static_cast<size_t>(c)].SubItem;
    std::string s = TextOf(l, i, sub);
    // The same 6-pixel margins are assumed by SetColumnWidth and CutText. Changing them here alone
    // would make automatic widths too small or tips appear for text that fits.
    RECT tr{cl + 6, b.top, cr - 6, b.bottom};
    if (c == 0) {
      // the state is read after the image: an owner-data parent may set the overlay while answering
      const int image = ImageOf(l, i, 0);
      DrawImage(l, dc, LVSIL_SMALL, image, StateOf(l, i), icon.left, (icon.top + icon.bottom - ImageSize(l, LVSIL_SMALL).cy) / 2,
                selected);
      tr.left = label.left + 2;
      if (!full && selected) {  // only the caption is highlighted
        RECT hr{label.left, label.top, std::min<LONG>(label.right, label.left + TMeasureDC(l).Width(s) + 6), label.bottom};
        HBRUSH br = CreateSolidBrush(cbk);
        FillRect(dc, &hr, br);
        DeleteObject(br);
      }
    } else if ((l->ExStyle & LVS_EX_SUBITEMIMAGES) && l->Images[LVSIL_SMALL]) {
      int image = ImageOf(l, i, sub);
      if (image >= 0) {
        SIZE sz = ImageSize(l, LVSIL_SMALL);
        DrawImage(l, dc, LVSIL_SMALL, image, 0, cl + 2, (b.top + b.bottom - sz.cy) / 2, false);
        tr.left = cl + 2 + sz.cx + 2;
      }
    }
    bool fillCell = !selected && cbk != CLR_DEFAULT && cbk != CLR_NONE;
    if (fillCell) {
      RECT cr2{cl, b.top, cr, b.bottom};
      HBRUSH br = CreateSolidBrush(cbk);
      FillRect(dc, &cr2, br);
      DeleteObject(br);
    }
    int fmt = l->Cols.empty() ? LVCFMT_LEFT : l->Cols[static_cast<size_t>(c)].Fmt & LVCFMT_JUSTIFYMASK;
    // Without full-row selection the other cells of a selected row lie on the normal background,
    // so they need the normal text colour and not the highlight one.
    SetTextColor(dc, (c == 0 || full || !selected) ? ct : TextColor(l));
    DrawText1(dc, s, tr, fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT);
  }
  if ((state & LVIS_FOCUSED) && l->Focused) {
    RECT fr = ItemRect(l, i, LVIR_SELECTBOUNDS);
    if (!full) fr = RECT{label.left, label.top, std::min<LONG>(label.right, label.left + TMeasureDC(l).Width(TextOf(l, i, 0)) + 6), label.bottom};
    // inside the grid lines, which are drawn over the row's last line and its columns' ends
    if (l->ExStyle & LVS_EX_GRIDLINES) {
      fr.right -= 1;
      fr.bottom -= 1;
    }
    DrawFocusRect(dc, &fr);
  }
  if (itemAnswer & CDRF_NOTIFYPOSTPAINT) CustomDraw(l, p, CDDS_ITEMPOSTPAINT, i, 0, b);
}

void PaintIconItem(TView* l, TPaint& p, int i) {
  HDC dc = p.DC;
  RECT b = Bounds(l, i);
  UINT state = StateOf(l, i);
  TItemLook look = BeginItem(l, p, i, b);
  if (look.Answer & CDRF_SKIPDEFAULT) return;
  bool selected = look.Selected;
  COLORREF text = look.Text, textBk = look.TextBk;
  LRESULT answer = look.Answer;
  RECT icon{}, label{};
  Parts(l, i, &icon, &label);
  // This function serves the list view as well as both icon views. Only large icons have the image
  // on top with a wrapped, centred caption; the other two have one line beside the icon.
  bool large = View(l) == LVS_ICON;
  int which = large ? LVSIL_NORMAL : LVSIL_SMALL;
  const int image = ImageOf(l, i, 0);  // before the state: answering it may set the overlay
  DrawImage(l, dc, which, image, StateOf(l, i), icon.left, large ? icon.top : (icon.top + icon.bottom - ImageSize(l, which).cy) / 2,
            selected);
  std::string s = TextOf(l, i, 0);
  UINT align = large ? DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX : DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
  RECT tr = label;
  if (selected && textBk != CLR_DEFAULT && textBk != CLR_NONE) {
    RECT hr = label;
    // On one-line labels the highlight is as wide as the caption plus 4 pixels, not the whole
    // cell.
    if (!large) hr.right = std::min<LONG>(label.right, label.left + TMeasureDC(l).Width(s) + 4);
    HBRUSH br = CreateSolidBrush(textBk);
    FillRect(dc, &hr, br);
    DeleteObject(br);
  }
  SetTextColor(dc, text);
  if (!s.empty()) DrawText(dc, s.c_str(), static_cast<int>(s.size()), &tr, align);
  if ((state & LVIS_FOCUSED) && l->Focused) DrawFocusRect(dc, &label);
  if (answer & CDRF_NOTIFYPOSTPAINT) CustomDraw(l, p, CDDS_ITEMPOSTPAINT, i, 0, b);
}

void Paint(TView* l, HDC dc, RECT clip) {
  RECT c = Client(l);
  IntersectRect(&clip, &clip, &c);
  HGDIOBJ oldFont = SelectObject(dc, FontOf(l));
  SetBkMode(dc, TRANSPARENT);
  HBRUSH bk = CreateSolidBrush(BkColor(l));
  // WM_ERASEBKGND does nothing, so the background is filled here, before the parent gets its first
  // custom-draw notice.
  FillRect(dc, &clip, bk);
  DeleteObject(bk);
  TPaint p{dc, CDRF_DODEFAULT, {}};
  p.Stage = CustomDraw(l, p, CDDS_PREPAINT, -1, 0, c);
  if (!(p.Stage & CDRF_SKIPDEFAULT)) {
    if (View(l) == LVS_REPORT) {
      int rh = RowHeight(l), top = HeaderHeight(l);
      // Only rows touching the clip are painted. With Top 10, a 20-pixel header and 18-pixel rows,
      // a clip from 60 to 100 gives rows 10 + 40 / 18 = 12 to 10 + 79 / 18 = 14. A clip starting
      // inside the header gives Top.
      int first = std::max(l->Top, l->Top + (static_cast<int>(clip.top) - top) / rh);
      int last = std::min(Count(l) - 1, l->Top + (static_cast<int>(clip.bottom) - top - 1) / rh);
      // Tells an owner-data parent which rows are about to be asked for, so that it can fetch them
      // in one go.
      if (OwnerData(l) && first <= last) {
        NMLVCACHEHINT hint{Hdr(l, LVN_ODCACHEHINT), first, last};
        SendNotify(l, &hint.hdr);
      }
      for (int i = first; i <= last; ++i)
        if (Style(l) & LVS_OWNERDRAWFIXED)
          DrawOwnerItem(l, dc, i);
        else
          PaintReportItem(l, p, i, clip);
      if (l->ExStyle & LVS_EX_GRIDLINES) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
        HGDIOBJ old = SelectObject(dc, pen);
        int right = std::min(TotalWidth(l) - l->XScroll, static_cast<int>(c.right));
        // Drawn after the rows, on the last line of each, and continued through the empty space
        // below them down to the client's edge.
        for (int y = top + rh - 1; y < c.bottom; y += rh) {
          MoveToEx(dc, 0, y, nullptr);
          LineTo(dc, right, y);
        }
        for (int k = 0; k < static_cast<int>(l->Cols.size()); ++k) {
          int x = ColumnSpan(l, k).second - 1;
          MoveToEx(dc, x, top, nullptr);
          LineTo(dc, x, c.bottom);
        }
        SelectObject(dc, old);
        DeleteObject(pen);
      }
    } else {
      // Placed items can be anywhere, so each cell is tested against the clip.
      for (int i = 0; i < Count(l); ++i) {
        RECT b = Bounds(l, i), x{};
        if (IntersectRect(&x, &b, &clip)) PaintIconItem(l, p, i);
      }
    }
    if (p.Stage & CDRF_NOTIFYPOSTPAINT) CustomDraw(l, p, CDDS_POSTPAINT, -1, 0, c);
  }
  SelectObject(dc, oldFont);
}

// ---- input --------------------------------------------------------------------------------------

bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

void KeyNavigate(TView* l, WPARAM vk) {
  int n = Count(l);
  if (n == 0) return;
  int cur = FocusedItem(l);
  int to = cur;
  int per = std::max(1, CountPerPage(l));
  DWORD view = View(l);
  // The number of items between horizontal neighbours in the list view and between vertical ones
  // in the icon views. It is not used in report view, where left and right scroll by 10 pixels.
  int across = view == LVS_LIST ? RowsPerColumn(l) : (view == LVS_REPORT ? 0 : PerRow(l));
  switch (vk) {
    case VK_UP: to = view == LVS_ICON || view == LVS_SMALLICON ? cur - across : cur - 1; break;
    case VK_DOWN: to = view == LVS_ICON || view == LVS_SMALLICON ? cur + across : cur + 1; break;
    case VK_LEFT:
      if (view == LVS_REPORT) {
        ScrollBy(l, -10, 0);
        return;
      }
      to = view == LVS_LIST ? cur - across : cur - 1;
      break;
    case VK_RIGHT:
      if (view == LVS_REPORT) {
        ScrollBy(l, 10, 0);
        return;
      }
      to = view == LVS_LIST ? cur + across : cur + 1;
      break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    // The first press goes to the top row in view, the next ones a page back with one row of
    // overlap: from 20, with Top 20 and 10 rows per page, to 11. Page Down mirrors this: to 29
    // first, then to 38.
    case VK_PRIOR: to = cur == l->Top ? cur - per + 1 : l->Top; break;
    case VK_NEXT: to = cur == l->Top + per - 1 ? cur + per - 1 : l->Top + per - 1; break;
    default: return;
  }
  // Without a focused item any of these keys starts at the first one.
  if (cur < 0) to = 0;
  to = std::clamp(to, 0, n - 1);
  bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
  // Ctrl alone moves the focus and leaves the selection as it is; Ctrl with Space can then toggle
  // the focused item.
  if (ctrl && !shift) {
    SetState(l, to, LVIS_FOCUSED, LVIS_FOCUSED);
    EnsureVisible(l, to);
  } else {
    UserSelect(l, to, shift, ctrl, false);
  }
}

// Type-ahead: characters typed in quick succession make a prefix; the next item whose caption
// starts with it is chosen. The same character again steps on to the next item starting with it.
void TypeAhead(TView* l, char ch) {
  DWORD now = GetTickCount();
  // A pause longer than twice the double-click time starts a new prefix. Unsigned subtraction
  // keeps this right when the tick count wraps.
  if (now - l->TypedAt > 2 * GetDoubleClickTime()) l->Typed.clear();
  l->TypedAt = now;
  l->Typed += ch;
  int n = Count(l);
  if (n == 0) return;
  // True for a single character too, and for "aaa", which is then searched as "a" so that each
  // press steps to the next match. "ab" is searched as a whole.
  bool repeated = std::all_of(l->Typed.begin(), l->Typed.end(), [&](char c) { return c == l->Typed[0]; });
  std::string prefix = repeated ? l->Typed.substr(0, 1) : l->Typed;
  int focused = FocusedItem(l);
  // a longer prefix may still name the focused item; a new search starts after it
  int start = repeated || l->Typed.size() == 1 ? focused : focused - 1;
  // FindItem starts after this index. With item 4 focused, "b" looks from 5 on, and "be" starts at
  // 3 so that item 4 is tested again. From the last item, or without a focus, the search starts at
  // the top.
  if (start >= n - 1 || start < -1) start = -1;
  LVFINDINFO f{LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP, prefix.c_str(), 0, {}, 0};
  int found = FindItem(l, start, &f);
  if (found < 0 && start >= 0 && !OwnerData(l)) found = FindItem(l, -1, &f);
  if (found >= 0) UserSelect(l, found, false, false, false);
}

POINT LPoint(LPARAM lp) { return POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

void MouseDown(TView* l, LPARAM lp, WPARAM wp, bool right, bool dbl) {
  InfoTipReset(l->Tip, l->Wnd);
  // The open label is closed before the hit test, because storing its text can change the layout
  // the point is tested against.
  if (l->Edit) EndEdit(l, false);
  KillTimer(l->Wnd, kEditTimer);
  int pending = l->PendingEdit;
  l->PendingEdit = -1;
  if (GetFocus() != l->Wnd) SetFocus(l->Wnd);
  POINT pt = LPoint(lp);
  UINT flags = 0;
  int sub = 0;
  int i = HitTest(l, pt, &flags, &sub);
  if (!(flags & LVHT_ONITEM)) i = -1;
  // Read before the selection changes below: only an item that was already selected and focused
  // before this press may go on to label editing.
  bool wasActive = i >= 0 && (StateOf(l, i) & (LVIS_SELECTED | LVIS_FOCUSED)) == (LVIS_SELECTED | LVIS_FOCUSED);
  bool ctrl = (wp & MK_CONTROL) != 0, shift = (wp & MK_SHIFT) != 0;
  l->SelectOnRelease = -1;
  const bool onSelected = i >= 0 && (StateOf(l, i) & LVIS_SELECTED);
  // A press on a selected item keeps the selection, so that a drag takes all of it; the item only
  // takes the focus.
  if (!right && !dbl && onSelected && !ctrl && !shift) {
    SetState(l, i, LVIS_FOCUSED, LVIS_FOCUSED);
    l->Mark = i;
    l->SelectOnRelease = i;
  } else if (!(right && onSelected)) {
    UserSelect(l, i, shift, ctrl, true);
  }
  if (dbl) {
    (void)pending;
    NotifyItem(l, right ? NM_RDBLCLK : NM_DBLCLK, i, sub, 0, 0, 0, pt);
    // A double click ends here with no button marked as down and no capture, so the release that
    // follows sends no further click notice.
    if (!right && i >= 0) NotifyItem(l, LVN_ITEMACTIVATE, i, sub, 0, 0, 0, pt);
    return;
  }
  l->Down = !right;
  l->RightDown = right;
  l->Dragging = false;
  l->DownPt = pt;
  l->DownItem = i;
  if (!right && wasActive && !ctrl && !shift && (Style(l) & LVS_EDITLABELS)) l->PendingEdit = i;
  // Keeps mouse messages coming when the pointer leaves the window, so that the release is seen
  // there too.
  SetCapture(l->Wnd);
}

void MouseUp(TView* l, LPARAM lp, bool right) {
  // Ignores a release without a matching press, which includes one that comes after MouseMove
  // turned the press into a drag.
  if (!(right ? l->RightDown : l->Down)) return;
  l->Down = l->RightDown = false;
  bool dragged = l->Dragging;
  l->Dragging = false;
  // Releasing the capture sends WM_CAPTURECHANGED to this window, which clears the button flags;
  // they are already cleared and what is needed is in local variables.
  if (GetCapture() == l->Wnd) ReleaseCapture();
  const int selectNow = right ? -1 : l->SelectOnRelease;
  l->SelectOnRelease = -1;
  if (dragged) {
    l->PendingEdit = -1;
    return;
  }
  // A press on a selected item that did not become a drag selects only that item.
  if (selectNow >= 0 && selectNow < Count(l)) UserSelect(l, selectNow, false, false, true);
  POINT pt = LPoint(lp);
  UINT flags = 0;
  int sub = 0;
  int i = HitTest(l, pt, &flags, &sub);
  if (!(flags & LVHT_ONITEM)) i = -1;
  NotifyItem(l, right ? NM_RCLICK : NM_CLICK, i, sub, 0, 0, 0, pt);
  // The edit opens only after the double-click time has passed. If a second press comes sooner,
  // MouseDown stops the timer and the double click is handled instead.
  if (!right && l->PendingEdit >= 0 && l->PendingEdit == i)
    SetTimer(l->Wnd, kEditTimer, GetDoubleClickTime(), nullptr);
  else
    l->PendingEdit = -1;
  if (right) {
    POINT s = pt;
    // WM_CONTEXTMENU carries screen coordinates, unlike the mouse messages.
    ClientToScreen(l->Wnd, &s);
    SendMessage(l->Wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(l->Wnd), MAKELPARAM(s.x, s.y));
  }
}

// The info tip of a report view is looked up by cell: a tip key holds the row and the column.
intptr_t TipKey(int item, int column) { return (static_cast<intptr_t>(item) << 8) | (column & 0xFF); }

// The whole text of a cell its column shows cut (with "..."), empty when it shows whole.
std::string CutText(const TView* l, int i, int c) {
  if (View(l) != LVS_REPORT || c < 0 || c >= static_cast<int>(l->Cols.size())) return std::string();
  std::string s = TextOf(l, i, l->Cols[static_cast<size_t>(c)].SubItem);
  if (s.empty()) return s;
  auto [cl, cr] = ColumnSpan(l, c);
  int left = cl + 6;
  if (c == 0) {
    RECT icon{}, label{};
    Parts(l, i, &icon, &label);
    left = label.left + 2;
  }
  // The room is worked out as PaintReportItem does it. A column from 0 to 100 other than the first
  // has 100 - 6 - 6 = 88 pixels: a text of 90 is cut and returned, one of 88 is not.
  return TMeasureDC(l).Width(s) > cr - 6 - left ? s : std::string();
}

void MouseMove(TView* l, LPARAM lp) {
  POINT pt = LPoint(lp);
  if ((l->Down || l->RightDown) && !l->Dragging &&
      (std::abs(pt.x - l->DownPt.x) >= GetSystemMetrics(SM_CXDRAG) ||
       std::abs(pt.y - l->DownPt.y) >= GetSystemMetrics(SM_CYDRAG))) {
    l->Dragging = true;
    bool right = l->RightDown;
    // The press is over before the notice goes out, because the parent may run its whole drag loop
    // inside it, and mouse messages arriving meanwhile must not start a second drag.
    l->Down = l->RightDown = false;
    if (GetCapture() == l->Wnd) ReleaseCapture();
    // Reports where the button went down, not where the pointer is now, so the parent can relate
    // the drag image to the grabbed spot.
    if (l->DownItem >= 0) NotifyItem(l, right ? LVN_BEGINRDRAG : LVN_BEGINDRAG, l->DownItem, 0, 0, 0, 0, l->DownPt);
    return;
  }
  if ((l->ExStyle & LVS_EX_INFOTIP) && !l->Down && !l->RightDown) {
    UINT flags = 0;
    int sub = 0;
    int i = HitTest(l, pt, &flags, &sub);
    InfoTipHover(l->Tip, l->Wnd, (flags & LVHT_ONITEM) ? TipKey(i, View(l) == LVS_REPORT ? sub : 0) : -1, pt);
  }
  if (l->ExStyle & LVS_EX_TRACKSELECT) {
    UINT flags = 0;
    int sub = 0;
    int i = HitTest(l, pt, &flags, &sub);
    if (!(flags & LVHT_ONITEM)) i = -1;
    // Only the rows that lose and gain the hot state are repainted, and nothing while the pointer
    // stays on one item.
    if (i != l->Hot) {
      int old = l->Hot;
      l->Hot = i;
      InvalidateItem(l, old);
      InvalidateItem(l, i);
    }
  }
}

void ScrollMessage(TView* l, int bar, WORD code) {
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
  // Read from the bar because the message itself carries only 16 bits of position, too few for
  // long lists.
  GetScrollInfo(l->Wnd, bar, &si);
  int line = 1, page = std::max(1, static_cast<int>(si.nPage));
  int pos = si.nPos;
  switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK: pos = si.nTrackPos; break;
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = si.nMax; break;
    default: return;
  }
  // The last position leaves a full page in view: a range of 0 to 299 with a page of 200 stops at
  // 100.
  pos = std::clamp(pos, si.nMin, std::max(si.nMin, si.nMax - page + 1));
  int delta = pos - si.nPos;
  if (delta == 0) return;
  DWORD view = View(l);
  // Converts bar units to the pixels ScrollBy expects: rows on the vertical report bar, columns on
  // the list view's horizontal one. The other bars already count pixels.
  if (bar == SB_VERT) {
    ScrollBy(l, 0, view == LVS_REPORT ? delta * RowHeight(l) : delta);
  } else {
    ScrollBy(l, view == LVS_LIST ? delta * ListColumnWidth(l) : delta, 0);
  }
}

void CreateHeader(TView* l) {
  // Safe to call repeatedly, as at creation and after each change to report view. The header is
  // also made in the other views, hidden, so that columns can be added there.
  if (l->Header || (Style(l) & LVS_NOCOLUMNHEADER)) return;
  DWORD hs = WS_CHILD | HDS_HORZ | (Style(l) & LVS_NOSORTHEADER ? 0 : HDS_BUTTONS) |
             (l->ExStyle & LVS_EX_HEADERDRAGDROP ? HDS_DRAGDROP : 0) | (View(l) == LVS_REPORT ? WS_VISIBLE : 0);
  l->Header = CreateWindowEx(0, WC_HEADER, "", hs, 0, 0, 0, 0, l->Wnd, nullptr, nullptr, nullptr);
  if (!l->Header) return;
  SendMessage(l->Header, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(l)), FALSE);
  if (l->Images[LVSIL_SMALL]) SendMessage(l->Header, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(l->Images[LVSIL_SMALL]));
  // Columns may have been added while there was no header, so a header created later takes them
  // all over.
  for (int c = 0; c < static_cast<int>(l->Cols.size()); ++c) {
    HDITEM hdi{};
    std::string text;
    HeaderItem(l->Cols[static_cast<size_t>(c)], hdi, text);
    SendMessage(l->Header, HDM_INSERTITEM, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&hdi));
  }
  LayoutHeader(l);
}

LRESULT HeaderNotify(TView* l, NMHDR* hdr, WPARAM wp) {
  auto* nm = reinterpret_cast<NMHEADER*>(hdr);
  HWND parent = GetParent(l->Wnd);
  switch (hdr->code) {
    case HDN_ITEMCHANGED:
      if (nm->pitem && (nm->pitem->mask & HDI_WIDTH) && nm->iItem >= 0 && nm->iItem < static_cast<int>(l->Cols.size())) {
        // The header has already changed its section; Cols must follow, as TotalWidth and the
        // scroll range are computed from it.
        l->Cols[static_cast<size_t>(nm->iItem)].Width = nm->pitem->cxy;
        InvalidateAll(l);
        ScheduleScrollUpdate(l);
      }
      break;
    case HDN_ITEMCLICK:
      if (!(Style(l) & LVS_NOSORTHEADER)) NotifyItem(l, LVN_COLUMNCLICK, -1, nm->iItem);
      // The click reaches the parent as LVN_COLUMNCLICK, with the column in iSubItem, in place of
      // the header's own notice.
      return 0;
    case HDN_DIVIDERDBLCLICK: SetColumnWidth(l, nm->iItem, LVSCW_AUTOSIZE); break;
    case HDN_BEGINDRAG:
      // TRUE refuses the drag, and the parent does not hear of the attempt.
      if (!(l->ExStyle & LVS_EX_HEADERDRAGDROP)) return TRUE;
      break;
    case HDN_ENDDRAG: {
      // the header moves the section once the parent agreed; the rows follow at the next paint
      LRESULT refused = parent ? SendMessage(parent, WM_NOTIFY, wp, reinterpret_cast<LPARAM>(hdr)) : 0;
      if (!refused && nm->pitem && nm->pitem->iOrder >= 0) InvalidateAll(l);
      return refused;
    }
    default: break;
  }
  // the parent hears of the header too
  return parent ? SendMessage(parent, WM_NOTIFY, wp, reinterpret_cast<LPARAM>(hdr)) : 0;
}

LRESULT ListViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TView* l = Get(hwnd);
  if (!l) {
    // A few messages come before WM_NCCREATE and some may come after WM_NCDESTROY; without a state
    // they get default handling. WM_NCCREATE creates the state and then runs on into the switch,
    // whose default case completes it.
    if (msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wp, lp);
    l = new TView;
    l->Wnd = hwnd;
    SetProp(hwnd, kProp, l);
  }
  switch (msg) {
    case WM_CREATE:
      CreateHeader(l);
      return 0;
    case WM_NCDESTROY:
      KillTimer(hwnd, kEditTimer);
      KillTimer(hwnd, kInfoTipTimer);
      InfoTipDestroy(l->Tip);
      // The property goes before the object, so Get cannot return a deleted view.
      RemoveProp(hwnd, kProp);
      delete l;
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_DESTROY:
      // The child windows are destroyed next. With Edit cleared, the label edit's loss of focus on
      // the way down does not start EndEdit in a view that is closing.
      l->Edit = nullptr;
      return DefWindowProc(hwnd, msg, wp, lp);
    case kUpdateScrollMsg:
      if (l->ScrollPending) UpdateScroll(l);
      return 0;
    case WM_SETFONT:
      l->Font = reinterpret_cast<HFONT>(wp);
      // Forces a new measurement. The font is borrowed from the caller and is not deleted here.
      l->FontH = 0;
      if (l->Header) SendMessage(l->Header, WM_SETFONT, wp, lp);
      LayoutHeader(l);
      ScheduleScrollUpdate(l);
      if (lp) InvalidateAll(l);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(l->Font);
    case WM_SETREDRAW:
      l->Redraw = wp != 0;
      if (l->Redraw) {
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateScroll(l);
      }
      return 0;
    case WM_STYLECHANGED:
      if (wp == static_cast<WPARAM>(GWL_STYLE)) {
        if (View(l) == LVS_REPORT) CreateHeader(l);
        // Top, XScroll and Origin mean different things in each view, so positions from the old
        // view are dropped before anything is laid out with the new style.
        l->Top = l->XScroll = 0;
        l->Origin = POINT{};
        LayoutHeader(l);
        UpdateScroll(l);
        InvalidateAll(l);
      }
      return 0;
    case WM_SIZE:
      LayoutHeader(l);
      ScheduleScrollUpdate(l);
      if (View(l) != LVS_REPORT) InvalidateAll(l);
      return 0;
    // Claims the background as erased; Paint fills it itself, so rows do not flash empty in
    // between.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      // Brings Top and the bars up to date before rows are chosen for painting; after deletions
      // Top could otherwise still point past the last page.
      if (l->ScrollPending) UpdateScroll(l);
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      // A caller may pass its own DC in wp. The whole client is then drawn there, while BeginPaint
      // and EndPaint still mark the window as painted.
      if (wp)
        Paint(l, reinterpret_cast<HDC>(wp), Client(l));
      else
        Paint(l, dc, ps.rcPaint);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: Paint(l, reinterpret_cast<HDC>(wp), Client(l)); return 0;
    case WM_SETFOCUS:
      l->Focused = true;
      InvalidateAll(l);
      NotifyCode(l, NM_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      l->Focused = false;
      InvalidateAll(l);
      NotifyCode(l, NM_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateAll(l); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_MOUSELEAVE: InfoTipReset(l->Tip, hwnd); return DefWindowProc(hwnd, msg, wp, lp);
    case WM_LBUTTONDOWN: MouseDown(l, lp, wp, false, false); return 0;
    case WM_LBUTTONDBLCLK: MouseDown(l, lp, wp, false, true); return 0;
    case WM_RBUTTONDOWN: MouseDown(l, lp, wp, true, false); return 0;
    case WM_RBUTTONDBLCLK: MouseDown(l, lp, wp, true, true); return 0;
    case WM_LBUTTONUP: MouseUp(l, lp, false); return 0;
    case WM_RBUTTONUP: MouseUp(l, lp, true); return 0;
    case WM_MOUSEMOVE: MouseMove(l, lp); return 0;
    case WM_CAPTURECHANGED:
      // Another window took the mouse, so the release may not come here; the press is given up.
      l->Down = l->RightDown = false;
      return 0;
    case WM_TIMER:
      if (wp == kInfoTipTimer) {
        KillTimer(hwnd, kInfoTipTimer);
        // Splits the key made by TipKey: row 3, column 2 is held as 3 * 256 + 2 = 770. A key of
        // -1, for no item, gives row -1, which Valid refuses.
        const int item = static_cast<int>(l->Tip.Item >> 8), column = static_cast<int>(l->Tip.Item & 0xFF);
        if (!Valid(l, item) || !(l->ExStyle & LVS_EX_INFOTIP)) return 0;
        char text[1024] = "";
        NMLVGETINFOTIP tip{};
        tip.hdr = Hdr(l, LVN_GETINFOTIP);
        // A cell shown cut offers its whole text as the tip; the parent may change it.
        const std::string cut = CutText(l, item, column);
        std::snprintf(text, sizeof text, "%s", cut.c_str());
        // LVGIT_UNFOLDED tells the parent that the text is already fully visible, so a tip that
        // only repeats it is of no use.
        tip.dwFlags = cut.empty() ? LVGIT_UNFOLDED : 0;
        tip.pszText = text;
        tip.cchTextMax = static_cast<int>(sizeof text);
        tip.iItem = item;
        tip.lParam = ParamOf(l, item);
        SendNotify(l, &tip.hdr);
        text[sizeof text - 1] = 0;
        // The parent may have destroyed the view while it answered, and the state with it, so the
        // window is checked before l is used again.
        if (IsWindow(hwnd)) InfoTipShow(l->Tip, hwnd, text);
        return 0;
      }
      if (wp == kEditTimer) {
        KillTimer(hwnd, kEditTimer);
        int i = l->PendingEdit;
        l->PendingEdit = -1;
        // The item may have been deleted during the wait; its index would then be -1 or past the
        // end.
        if (Valid(l, i)) BeginEdit(l, i);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_KEYDOWN: {
      InfoTipReset(l->Tip, hwnd);
      NMLVKEYDOWN kd{Hdr(l, LVN_KEYDOWN), static_cast<WORD>(wp), 0};
      SendNotify(l, &kd.hdr);
      if (wp == VK_RETURN) {
        NotifyCode(l, NM_RETURN);
        int f = FocusedItem(l);
        if (f >= 0) NotifyItem(l, LVN_ITEMACTIVATE, f);
        return 0;
      }
      if (wp == VK_F2 && (Style(l) & LVS_EDITLABELS)) {
        BeginEdit(l, FocusedItem(l));
        return 0;
      }
      if (wp == VK_SPACE) {
        int f = FocusedItem(l);
        if (f >= 0) {
          // Space selects the focused item, and with Ctrl it toggles it unless only one item may
          // be selected. Neither moves the mark.
          if (KeyDown(VK_CONTROL) && !(Style(l) & LVS_SINGLESEL))
            SetState(l, f, (StateOf(l, f) & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
          else
            SetState(l, f, LVIS_SELECTED, LVIS_SELECTED);
        }
        return 0;
      }
      KeyNavigate(l, wp);
      return 0;
    }
    case WM_CHAR:
      // Control characters such as Enter, Esc, Backspace and Delete are no part of a type-ahead
      // prefix.
      if (wp >= 0x20 && wp != 0x7F && Count(l) > 0) TypeAhead(l, static_cast<char>(wp));
      return 0;
    case WM_VSCROLL: InfoTipReset(l->Tip, hwnd); ScrollMessage(l, SB_VERT, LOWORD(wp)); return 0;
    case WM_HSCROLL: InfoTipReset(l->Tip, hwnd); ScrollMessage(l, SB_HORZ, LOWORD(wp)); return 0;
    case WM_MOUSEWHEEL: {
      InfoTipReset(l->Tip, hwnd);
      // One notch is 120 and moves 3 rows: 120, turned away from the user, gives -3, so the view
      // goes up. The division comes first, so a turn of less than a whole notch gives 0.
      int lines = -static_cast<short>(HIWORD(wp)) / 120 * 3;
      if (lines) ScrollBy(l, 0, View(l) == LVS_REPORT ? lines * RowHeight(l) : lines * RowHeight(l));
      return 0;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      if (hdr && hdr->hwndFrom == l->Header) return HeaderNotify(l, hdr, wp);
      return 0;
    }
    // ---- messages of the class
    case LVM_GETBKCOLOR: return static_cast<LRESULT>(BkColor(l));
    case LVM_SETBKCOLOR: l->Bk = static_cast<COLORREF>(lp); InvalidateAll(l); return TRUE;
    case LVM_GETTEXTCOLOR: return static_cast<LRESULT>(TextColor(l));
    case LVM_SETTEXTCOLOR: l->Text = static_cast<COLORREF>(lp); InvalidateAll(l); return TRUE;
    case LVM_GETTEXTBKCOLOR: return static_cast<LRESULT>(l->TextBk);
    case LVM_SETTEXTBKCOLOR: l->TextBk = static_cast<COLORREF>(lp); InvalidateAll(l); return TRUE;
    case LVM_GETIMAGELIST: return wp <= 2 ? reinterpret_cast<LRESULT>(l->Images[wp]) : 0;
    case LVM_SETIMAGELIST: {
      if (wp > 2) return 0;
      HIMAGELIST old = l->Images[wp];
      l->Images[wp] = reinterpret_cast<HIMAGELIST>(lp);
      if (wp == static_cast<WPARAM>(LVSIL_SMALL) && l->Header) {
        SendMessage(l->Header, HDM_SETIMAGELIST, 0, lp);
        LayoutHeader(l);
      }
      InvalidateAll(l);
      ScheduleScrollUpdate(l);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETITEMCOUNT: return Count(l);
    case LVM_GETITEM: return GetItem(l, reinterpret_cast<LVITEM*>(lp));
    case LVM_SETITEM: return SetItem(l, reinterpret_cast<const LVITEM*>(lp));
    case LVM_INSERTITEM: return InsertItem(l, reinterpret_cast<const LVITEM*>(lp));
    case LVM_DELETEITEM: return DeleteItem(l, static_cast<int>(wp));
    case LVM_DELETEALLITEMS: DeleteAll(l); return TRUE;
    case LVM_GETCALLBACKMASK: return l->CallbackMask;
    case LVM_SETCALLBACKMASK: l->CallbackMask = static_cast<UINT>(wp); return TRUE;
    case LVM_GETNEXTITEM: return NextItem(l, static_cast<int>(wp), static_cast<UINT>(LOWORD(lp)));
    case LVM_FINDITEM: return FindItem(l, static_cast<int>(wp), reinterpret_cast<const LVFINDINFO*>(lp));
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      int i = static_cast<int>(wp);
      // The caller passes the wanted LVIR_* part in the left field, and the answer then overwrites
      // the rectangle.
      if (!r || !Valid(l, i)) return FALSE;
      *r = ItemRect(l, i, r->left);
      return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      int i = static_cast<int>(wp);
      if (!r || !Valid(l, i) || View(l) != LVS_REPORT) return FALSE;
      // Both inputs come in through the rectangle, the column in top and the part in left, so they
      // are read before it is written.
      int sub = r->top, code = r->left;
      if (sub == 0 || l->Cols.empty()) {
        *r = ItemRect(l, i, code);
        return TRUE;
      }
      if (sub < 0 || sub >= static_cast<int>(l->Cols.size())) return FALSE;
      RECT b = Bounds(l, i);
      auto [cl, cr] = ColumnSpan(l, sub);
      *r = RECT{cl, b.top, cr, b.bottom};
      // A sub-item has an icon part only when sub-item images are switched on; otherwise the part
      // comes back with zero width.
      if (code == LVIR_ICON) r->right = r->left + ((l->ExStyle & LVS_EX_SUBITEMIMAGES) ? ImageSize(l, LVSIL_SMALL).cx : 0);
      return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* ht = reinterpret_cast<LVHITTESTINFO*>(lp);
      if (!ht) return -1;
      int sub = 0;
      ht->iItem = HitTest(l, ht->pt, &ht->flags, &sub);
      ht->iSubItem = msg == LVM_SUBITEMHITTEST ? sub : 0;
      if (!(ht->flags & LVHT_ONITEM)) ht->iItem = -1;
      return ht->iItem;
    }
    case LVM_ENSUREVISIBLE: EnsureVisible(l, static_cast<int>(wp)); return Valid(l, static_cast<int>(wp));
    case LVM_SCROLL: ScrollBy(l, static_cast<int>(wp), static_cast<int>(lp)); return TRUE;
    case LVM_REDRAWITEMS:
      // The range is clamped to existing rows, so a caller may pass a very large last index.
      for (int i = std::max(0, static_cast<int>(wp)); i <= std::min(static_cast<int>(lp), Count(l) - 1); ++i)
        InvalidateItem(l, i);
      return TRUE;
    case LVM_UPDATE: InvalidateItem(l, static_cast<int>(wp)); return TRUE;
    case LVM_ARRANGE:
      // Items placed by hand return to the grid that IconViewCell works out from their index.
      for (TItem& it : l->Items) it.HasPos = false;
      InvalidateAll(l);
      ScheduleScrollUpdate(l);
      return TRUE;
    case LVM_EDITLABEL: return reinterpret_cast<LRESULT>(BeginEdit(l, static_cast<int>(wp)));
    case LVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(l->Edit);
    case LVM_GETCOLUMN: {
      auto* lc = reinterpret_cast<LVCOLUMN*>(lp);
      int at = static_cast<int>(wp);
      if (!lc || at < 0 || at >= static_cast<int>(l->Cols.size())) return FALSE;
      const TColumn& c = l->Cols[static_cast<size_t>(at)];
      if (lc->mask & LVCF_FMT) lc->fmt = c.Fmt;
      if (lc->mask & LVCF_WIDTH) lc->cx = c.Width;
      if (lc->mask & LVCF_IMAGE) lc->iImage = c.Image;
      if (lc->mask & LVCF_SUBITEM) lc->iSubItem = c.SubItem;
      if (lc->mask & LVCF_ORDER) {
        HDITEM hdi{};
        hdi.mask = HDI_ORDER;
        // The place used when there is no header. The order on screen is kept by the header alone,
        // so with one this value is replaced by its answer.
        hdi.iOrder = at;
        if (l->Header) SendMessage(l->Header, HDM_GETITEM, wp, reinterpret_cast<LPARAM>(&hdi));
        lc->iOrder = hdi.iOrder;
      }
      if (lc->mask & LVCF_TEXT) CopyOut(c.Text, lc->pszText, lc->cchTextMax);
      return TRUE;
    }
    case LVM_SETCOLUMN: {
      auto* lc = reinterpret_cast<const LVCOLUMN*>(lp);
      int at = static_cast<int>(wp);
      if (!lc || at < 0 || at >= static_cast<int>(l->Cols.size())) return FALSE;
      ApplyColumn(l->Cols[static_cast<size_t>(at)], lc);
      if (at == 0) l->Cols[0].Fmt &= ~LVCFMT_JUSTIFYMASK;
      SyncHeaderItem(l, at);
      if ((lc->mask & LVCF_ORDER) && l->Header) {
        HDITEM hdi{};
        hdi.mask = HDI_ORDER;
        hdi.iOrder = lc->iOrder;
        SendMessage(l->Header, HDM_SETITEM, wp, reinterpret_cast<LPARAM>(&hdi));
      }
      ColumnsChanged(l);
      return TRUE;
    }
    case LVM_INSERTCOLUMN: return InsertColumn(l, static_cast<int>(wp), reinterpret_cast<const LVCOLUMN*>(lp));
    case LVM_DELETECOLUMN: return DeleteColumn(l, static_cast<int>(wp));
    case LVM_GETCOLUMNWIDTH: {
      if (View(l) == LVS_LIST) return ListColumnWidth(l);
      int at = static_cast<int>(wp);
      return at >= 0 && at < static_cast<int>(l->Cols.size()) ? l->Cols[static_cast<size_t>(at)].Width : 0;
    }
    // The cast to short keeps the sign of the low word, without which the automatic widths -1 and
    // -2 would arrive as 65535 and 65534.
    case LVM_SETCOLUMNWIDTH: return SetColumnWidth(l, static_cast<int>(wp), static_cast<short>(LOWORD(lp)));
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(l->Header);
    case LVM_GETCOLUMNORDERARRAY: {
      auto* order = reinterpret_cast<int*>(lp);
      int n = static_cast<int>(wp);
      if (!order || n != static_cast<int>(l->Cols.size())) return FALSE;
      if (l->Header) return SendMessage(l->Header, HDM_GETORDERARRAY, wp, lp);
      for (int k = 0; k < n; ++k) order[k] = k;  // without a header the columns keep their own order
      return TRUE;
    }
    case LVM_SETCOLUMNORDERARRAY: {
      if (!l->Header || static_cast<int>(wp) != static_cast<int>(l->Cols.size())) return FALSE;
      if (!SendMessage(l->Header, HDM_SETORDERARRAY, wp, lp)) return FALSE;
      // Nothing is stored here: ColumnSpan asks the header for the new places at the next paint.
      InvalidateAll(l);
      return TRUE;
    }
    case LVM_GETVIEWRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r || View(l) == LVS_REPORT || View(l) == LVS_LIST) return FALSE;
      *r = RECT{};
      for (int i = 0; i < Count(l); ++i) {
        RECT b = Bounds(l, i);
        UnionRect(r, r, &b);
      }
      return TRUE;
    }
    case LVM_GETTOPINDEX: return View(l) == LVS_REPORT || View(l) == LVS_LIST ? l->Top : 0;
    case LVM_GETCOUNTPERPAGE: return CountPerPage(l);
    case LVM_GETORIGIN: {
      auto* p = reinterpret_cast<POINT*>(lp);
      if (!p) return FALSE;
      if (View(l) == LVS_REPORT || View(l) == LVS_LIST) {
        *p = POINT{View(l) == LVS_REPORT ? l->XScroll : 0, 0};
        return FALSE;
      }
      *p = l->Origin;
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      auto* it = reinterpret_cast<const LVITEM*>(lp);
      if (!it) return FALSE;
      int i = static_cast<int>(wp);
      if (i == -1 && OwnerData(l)) {
        // every row of owner data at once: one notice for the whole list (item -1), not one per row
        UINT mask = it->stateMask & ~static_cast<UINT>(LVIS_FOCUSED);
        bool changed = false;
        // The focus bit is masked out above because at most one row may have it. The rows are
        // written directly, without asking the parent, and a call that changes nothing sends no
        // notice.
        for (UINT& st : l->OwnerStates) {
          UINT now = (st & ~mask) | (it->state & mask);
          changed |= now != st;
          st = now;
        }
        if (changed) {
          InvalidateAll(l);
          NotifyItem(l, LVN_ITEMCHANGED, -1, 0, it->state & mask, 0, LVIF_STATE);
        }
        return TRUE;
      }
      if (i == -1) {
        for (int k = 0; k < Count(l); ++k) SetState(l, k, it->state, it->stateMask);
        return TRUE;
      }
      if (!Valid(l, i)) return FALSE;
      SetState(l, i, it->state, it->stateMask);
      // A selection made by the program moves the mark too, so a later Shift click extends from
      // that item.
      if ((it->stateMask & LVIS_SELECTED) && (it->state & LVIS_SELECTED)) l->Mark = i;
      return TRUE;
    }
    case LVM_GETITEMSTATE: return Valid(l, static_cast<int>(wp)) ? StateOf(l, static_cast<int>(wp)) & static_cast<UINT>(lp) : 0;
    case LVM_GETITEMTEXT: {
      auto* it = reinterpret_cast<LVITEM*>(lp);
      if (!it || !Valid(l, static_cast<int>(wp)) || !it->pszText || it->cchTextMax <= 0) return 0;
      return static_cast<LRESULT>(CopyOut(TextOf(l, static_cast<int>(wp), it->iSubItem), it->pszText, it->cchTextMax));
    }
    case LVM_SETITEMTEXT: {
      auto* it = reinterpret_cast<const LVITEM*>(lp);
      if (!it) return FALSE;
      // The caller's structure is const, and its mask and item number do not count for this
      // message; a copy carries the right ones on to SetItem.
      LVITEM copy = *it;
      copy.mask = LVIF_TEXT;
      copy.iItem = static_cast<int>(wp);
      return SetItem(l, &copy);
    }
    case LVM_SETITEMCOUNT: {
      int n = std::max(0, static_cast<int>(wp));
      if (!OwnerData(l)) {
        // For ordinary items the count is only a hint to reserve room; no items are created.
        l->Items.reserve(static_cast<size_t>(n));
        return TRUE;
      }
      l->OwnerCount = n;
      // Rows that remain keep their states and new rows start with none. Remembered indexes beyond
      // the new end are dropped just below, as they would no longer be valid.
      l->OwnerStates.resize(static_cast<size_t>(n), 0);
      for (int* p : {&l->Mark, &l->Hot, &l->EditItem, &l->PendingEdit})
        if (*p >= n) *p = -1;
      l->Top = std::clamp(l->Top, 0, MaxTop(l));
      InvalidateAll(l);
      ScheduleScrollUpdate(l);
      return TRUE;
    }
    case LVM_SORTITEMS: {
      auto cmp = reinterpret_cast<PFNLVCOMPARE>(lp);
      if (!cmp || OwnerData(l)) return FALSE;
      LPARAM sortParam = static_cast<LPARAM>(wp);
      // The comparison sees the items' parameters, not their texts. Whole items are moved, so
      // states and sub-items go along, and items that compare equal keep their order.
      std::stable_sort(l->Items.begin(), l->Items.end(),
                       [&](const TItem& a, const TItem& b) { return cmp(a.Param, b.Param, sortParam) < 0; });
      InvalidateAll(l);
      return TRUE;
    }
    case LVM_GETSELECTEDCOUNT: {
      int n = 0;
      for (int i = 0; i < Count(l); ++i)
        if (StateOf(l, i) & LVIS_SELECTED) ++n;
      return n;
    }
    case LVM_SETITEMPOSITION: {
      int i = static_cast<int>(wp);
      // Only the icon views have free positions; in the other two the place follows from the
      // index.
      if (!Valid(l, i) || OwnerData(l) || View(l) == LVS_REPORT || View(l) == LVS_LIST) return FALSE;
      TItem& it = l->Items[static_cast<size_t>(i)];
      it.Pos = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      it.HasPos = true;
      InvalidateAll(l);
      ScheduleScrollUpdate(l);
      return TRUE;
    }
    case LVM_GETITEMPOSITION: {
      auto* p = reinterpret_cast<POINT*>(lp);
      int i = static_cast<int>(wp);
      if (!p || !Valid(l, i)) return FALSE;
      RECT b = Bounds(l, i);
      *p = POINT{b.left, b.top};
      return TRUE;
    }
    case LVM_GETSTRINGWIDTH: return lp ? TMeasureDC(l).Width(reinterpret_cast<LPCSTR>(lp)) : 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = l->ExStyle;
      // A mask of 0 means that all bits are set from lp; otherwise bits outside the mask keep
      // their value.
      DWORD mask = wp ? static_cast<DWORD>(wp) : 0xFFFFFFFFu;
      l->ExStyle = (old & ~mask) | (static_cast<DWORD>(lp) & mask);
      if (l->Header && ((old ^ l->ExStyle) & LVS_EX_HEADERDRAGDROP)) {
        // The header checks its own style bit for dragging, so the change has to be passed on to
        // it.
        LONG_PTR hs = GetWindowLongPtr(l->Header, GWL_STYLE);
        SetWindowLongPtr(l->Header, GWL_STYLE,
                         (l->ExStyle & LVS_EX_HEADERDRAGDROP) ? hs | HDS_DRAGDROP : hs & ~static_cast<LONG_PTR>(HDS_DRAGDROP));
      }
      InvalidateAll(l);
      return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(l->ExStyle);
    case LVM_GETHOTITEM: return l->Hot;
    case LVM_SETHOTITEM: {
      int old = l->Hot;
      l->Hot = Valid(l, static_cast<int>(wp)) ? static_cast<int>(wp) : -1;
      InvalidateItem(l, old);
      InvalidateItem(l, l->Hot);
      return old;
    }
    case LVM_GETSELECTIONMARK: return l->Mark;
    case LVM_SETSELECTIONMARK: {
      int old = l->Mark;
      l->Mark = static_cast<int>(lp);
      return old;
    }
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace stdctl_listview

void RegisterListViewClass() {
  // Has to run before the first window of this class is created.
  RegisterStandardClass(WC_LISTVIEW, &stdctl_listview::ListViewProc);
}
