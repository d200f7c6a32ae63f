// The tree view: a tree of items kept by the window, shown as rows of the expanded branches.
#include "TreeView.h"
#include "StdCtl.h"
#include "StdCtlInternal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace stdctl_treeview {

// Window property under which a tree view window holds the pointer to its TTree. WM_NCCREATE sets
// it and WM_NCDESTROY removes it, so Get returns null outside that span and TreeProc falls back to
// DefWindowProc.
const char* const kProp = "StdCtl.TreeView";
// Set on the label's edit control and holding the TTree of the tree being edited; this is how
// EditProc, which receives only the edit's handle, gets back to the tree.
const char* const kEditProp = "StdCtl.TreeView.Edit";

// One item of the tree. Its address is the HTREEITEM that callers hold, so a node is allocated
// once and stays put until FreeNode deletes it; sorting and inserting move only the pointers in
// Kids.
struct TNode {
  TNode* Parent = nullptr;
  // Owning pointers in display order. Whoever takes a node out of here has to pass it to FreeNode,
  // which also frees everything below it.
  std::vector<TNode*> Kids;
  std::string Text;
  bool TextCallback = false;
  int Image = 0, SelImage = 0;
  int Children = 0;  // cChildren: 0, 1 or I_CHILDRENCALLBACK
  // TVIS_ bits. Selected and focused are not read from here: StateOf derives them from the tree's
  // Caret and Focus, and Insert and SetItem mask them out of what callers pass.
  UINT State = 0;
  LPARAM Param = 0;
};

// All state of one tree view window, created in WM_NCCREATE and deleted in WM_NCDESTROY. Code that
// changes nodes, fonts, images or sizes calls Changed afterwards so that Rows, Top and the scroll
// bars agree again.
struct TTree {
  HWND Wnd = nullptr;
  // Notifications go to the window the tree was made under, also once it is made top-level.
  HWND NotifyWnd = nullptr;
  // Invisible parent of the top-level items. It is part of TTree and the one node whose Parent is
  // null, which the loops up the tree use as their stop; it must never be passed to FreeNode.
  TNode Root;
  TNode* Caret = nullptr;
  TNode* Focus = nullptr;  // the selected item, or one focused without being selected
  TNode* Drop = nullptr;
  // Index into Rows of the first row on screen. Changed and SetTop clamp it to 0 .. rows minus
  // PageRows.
  int Top = 0;
  // Pixels scrolled to the right; ContentX subtracts it, and UpdateScroll sets it back to 0 when
  // the content fits the width.
  int XOffset = 0;
  int Indent = 19;
  int ItemHeight = 0;  // 0: from the font and images
  HIMAGELIST Images = nullptr, StateImages = nullptr;
  HFONT Font = nullptr;
  COLORREF Bk = CLR_NONE, Fg = CLR_NONE;
  bool Focused = false;
  // False between WM_SETREDRAW off and on. Changed then skips UpdateScroll, which measures the
  // text of each shown row, so a bulk insert is much cheaper with it off.
  bool Redraw = true;
  // Cache of the shown items from top to bottom. Read it through the Rows function, which rebuilds
  // it when RowsDirty is set.
  std::vector<TNode*> Rows;
  bool RowsDirty = true;
  // label editing
  HWND Edit = nullptr;
  // The item whose label is being edited. It can become null while Edit still exists, when
  // FreeNode deletes that item; EndEdit then closes the control without notifying.
  TNode* Editing = nullptr;
  // The edit control's own window procedure, which EditProc forwards to and EndEdit puts back
  // before destroying the control.
  WNDPROC EditProc = nullptr;
  // Set while EndEdit runs, so that a focus loss caused by the parent's handler does not end the
  // same edit twice.
  bool EndingEdit = false;
  // a press that may become a drag
  TNode* PressNode = nullptr;
  // Where the button went down, in client coordinates. MouseMove measures the drag distance from
  // it and reports it as the drag's start.
  POINT PressPt{};
  bool PressRight = false;
  // A drag has begun in the current press. It makes MouseUp skip the click notification and keeps
  // WM_CAPTURECHANGED from clearing PressNode.
  bool DragSent = false;
  TNode* Hot = nullptr;
  TInfoTipState Tip;  // TVS_INFOTIP: the tip of the node the mouse rests on
  // type-ahead: the prefix typed so far and when its last character came
  std::string Typed;
  // GetTickCount value of the last typed character; CharSearch compares it with the current time
  // to decide whether the prefix goes on.
  DWORD TypedAt = 0;
};

// Byte by byte comparison ignoring case, returning -1, 0 or 1. When one string is the start of the
// other the shorter sorts first: "ab" against "ABC" gives -1.
int NoCaseCompare(const std::string& a, const std::string& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    // The cast to unsigned char is required: tolower is undefined for negative values, which plain
    // char yields for bytes above 127 where it is signed.
    int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

TTree* Get(HWND hwnd) { return static_cast<TTree*>(GetProp(hwnd, kProp)); }
DWORD Style(TTree* t) { return static_cast<DWORD>(GetWindowLongPtr(t->Wnd, GWL_STYLE)); }
HTREEITEM H(TNode* n) { return reinterpret_cast<HTREEITEM>(n); }
// Turns a handle from a message into a node. Null and the special TVI_ values give null, and each
// caller decides what that means: Insert takes a null parent as the root, SetItem refuses. Other
// values are taken as node addresses without a check.
TNode* N(TTree* t, HTREEITEM h) {
  if (!h || h == TVI_ROOT || h == TVI_FIRST || h == TVI_LAST || h == TVI_SORT) return nullptr;
  (void)t;
  return reinterpret_cast<TNode*>(h);
}

// Fills the header and sends WM_NOTIFY synchronously, returning the receiver's answer. With nobody
// to ask the answer is 0, which the callers that ask for permission read as consent.
LRESULT Notify(TTree* t, NMHDR& hdr, UINT code) {
  hdr.hwndFrom = t->Wnd;
  hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(t->Wnd));
  hdr.code = code;
  HWND parent = GetParent(t->Wnd);
  // A tree made top-level has no parent, or the desktop, and then the window remembered at
  // creation gets the notification, provided it still exists.
  if ((!parent || parent == GetDesktopWindow()) && t->NotifyWnd && IsWindow(t->NotifyWnd)) parent = t->NotifyWnd;
  return parent ? SendMessage(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr)) : 0;
}
LRESULT NotifySimple(TTree* t, UINT code) {
  NMHDR hdr{};
  return Notify(t, hdr, code);
}

// Merges the stored bits with selection and focus, which the tree keeps once as Caret and Focus.
// Use this rather than State whenever a state is reported to a caller.
UINT StateOf(TTree* t, TNode* n) {
  return n->State | (n == t->Caret ? TVIS_SELECTED : 0) | (n == t->Focus ? TVIS_FOCUSED : 0);
}

// Describes a node for a notification; a null node gives an item with zero fields, as for the old
// item of a first selection. The text pointer refers to the node's own string, so it holds only
// until that text changes or the node is deleted.
void FillItem(TTree* t, TNode* n, TVITEM& it) {
  it.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM | TVIF_CHILDREN;
  it.hItem = H(n);
  it.state = n ? StateOf(t, n) : 0;
  it.stateMask = 0xFFFF;
  it.pszText = n ? const_cast<char*>(n->Text.c_str()) : nullptr;
  it.iImage = n ? n->Image : 0;
  it.iSelectedImage = n ? n->SelImage : 0;
  it.cChildren = n ? n->Children : 0;
  it.lParam = n ? n->Param : 0;
}

// Sends a notification that carries an old and a new item. The result is the parent's answer; for
// the "ing" codes nonzero forbids the change.
LRESULT NotifyTree(TTree* t, UINT code, UINT action, TNode* oldNode, TNode* newNode, POINT pt = {}) {
  NMTREEVIEW nm{};
  nm.action = action;
  FillItem(t, oldNode, nm.itemOld);
  FillItem(t, newNode, nm.itemNew);
  nm.ptDrag = pt;
  return Notify(t, nm.hdr, code);
}

// The text to show. For a callback item the parent is asked on every call and nothing is stored,
// so measuring, painting, searching and sorting each send TVN_GETDISPINFO.
std::string TextOf(TTree* t, TNode* n) {
  if (!n->TextCallback) return n->Text;
  NMTVDISPINFO di{};
  char buf[260] = "";
  di.item.mask = TVIF_TEXT;
  di.item.hItem = H(n);
  di.item.pszText = buf;
  di.item.cchTextMax = sizeof buf;
  di.item.lParam = n->Param;
  Notify(t, di.hdr, TVN_GETDISPINFO);
  // The parent may have written into buf or pointed pszText at a string of its own; both are
  // copied here, before buf goes out of scope. A null pointer counts as empty text.
  return di.item.pszText ? di.item.pszText : "";
}

// Whether the item can be opened. Real children decide first, then the parent's answer for
// I_CHILDRENCALLBACK, then the cChildren value, which lets an item show a button before its
// children have been inserted.
bool HasKids(TTree* t, TNode* n) {
  if (!n->Kids.empty()) return true;
  if (n->Children == I_CHILDRENCALLBACK) {
    NMTVDISPINFO di{};
    di.item.mask = TVIF_CHILDREN;
    di.item.hItem = H(n);
    di.item.lParam = n->Param;
    Notify(t, di.hdr, TVN_GETDISPINFO);
    return di.item.cChildren != 0;
  }
  return n->Children != 0;
}

// Depth of an item, 0 for a top-level one. The loop stops at the root because only the root has no
// Parent: a grandchild of a top-level item gives 2.
int Level(TNode* n) {
  int l = 0;
  for (TNode* p = n->Parent; p && p->Parent; p = p->Parent) ++l;
  return l;
}

// True also when both are the same node. DeleteNode relies on that to end an edit on the very item
// being deleted; Expand excludes the branch itself separately.
bool IsAncestor(TNode* a, TNode* n) {
  for (TNode* p = n; p; p = p->Parent)
    if (p == a) return true;
  return false;
}

// The shown items in order, rebuilt only when dirty. The reference is to the cache itself, so its
// content changes under the caller as soon as the tree changes and Rows runs again.
const std::vector<TNode*>& Rows(TTree* t) {
  if (!t->RowsDirty) return t->Rows;
  t->Rows.clear();
  // Depth first walk with an explicit stack. Siblings go on in reverse so that the first is popped
  // first: with A open over A1 and A2, followed by B, the stack runs [B, A], then [B, A2, A1], and
  // the rows become A, A1, A2, B.
  std::vector<TNode*> stack(t->Root.Kids.rbegin(), t->Root.Kids.rend());
  while (!stack.empty()) {
    TNode* n = stack.back();
    stack.pop_back();
    t->Rows.push_back(n);
    if (n->State & TVIS_EXPANDED) stack.insert(stack.end(), n->Kids.rbegin(), n->Kids.rend());
  }
  t->RowsDirty = false;
  return t->Rows;
}

// Position among the shown rows by linear search, or -1 when a collapsed ancestor hides the item.
int RowOf(TTree* t, TNode* n) {
  const auto& rows = Rows(t);
  auto it = std::find(rows.begin(), rows.end(), n);
  return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

RECT Client(TTree* t) {
  RECT rc{};
  GetClientRect(t->Wnd, &rc);
  return rc;
}

// Row height: the value set by TVM_SETITEMHEIGHT, or else the larger of font and images. A font 13
// high gives 16, and images 16 high raise that to 18. The result is at least 1, as callers divide
// by it.
int ItemHeight(TTree* t) {
  if (t->ItemHeight > 0) return t->ItemHeight;
  HDC dc = GetDC(t->Wnd);
  HGDIOBJ old = SelectObject(dc, t->Font ? t->Font : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(t->Wnd, dc);
  int h = tm.tmHeight + 3;
  int cx = 0, cy = 0;
  if (t->Images && ImageList_GetIconSize(t->Images, &cx, &cy)) h = std::max(h, cy + 2);
  if (t->StateImages && ImageList_GetIconSize(t->StateImages, &cx, &cy)) h = std::max(h, cy + 2);
  return std::max(h, 1);
}

// Number of whole rows that fit, so a partly visible last row does not count: 205 pixels at 20 per
// row give 10. It is at least 1 even in a window with no height.
int PageRows(TTree* t) { return std::max(1, static_cast<int>(Client(t).bottom) / ItemHeight(t)); }

// Whether top-level items get a column for lines and buttons of their own. TVS_LINESATROOT alone
// is not enough; without lines or buttons there is nothing to put there.
bool RootLines(TTree* t) {
  DWORD s = Style(t);
  return (s & TVS_LINESATROOT) && (s & (TVS_HASLINES | TVS_HASBUTTONS));
}

// Left edge of the item's image (or text) in client coordinates.
int ContentX(TTree* t, TNode* n) { return (Level(n) + (RootLines(t) ? 1 : 0)) * t->Indent + 2 - t->XOffset; }

// With a state image list every row keeps a column for it before the image.
int StateWidth(TTree* t) {
  int cx = 0, cy = 0;
  if (t->StateImages && ImageList_GetIconSize(t->StateImages, &cx, &cy)) return cx;
  return 0;
}

// Width of all that stands between ContentX and the label: the state column plus the image and a
// gap of 3. With both lists 16 wide that is 16 + 19 = 35.
int ImageWidth(TTree* t) {
  int cx = 0, cy = 0;
  int w = StateWidth(t);
  if (t->Images && ImageList_GetIconSize(t->Images, &cx, &cy)) w += cx + 3;
  return w;
}

// Measures with the font that Paint selects; with another one the highlight, hit testing and the
// edit box would not match the drawn text.
int TextWidth(TTree* t, const std::string& s) {
  HDC dc = GetDC(t->Wnd);
  HGDIOBJ old = SelectObject(dc, t->Font ? t->Font : GetStockObject(DEFAULT_GUI_FONT));
  SIZE sz{};
  GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &sz);
  SelectObject(dc, old);
  ReleaseDC(t->Wnd, dc);
  return sz.cx;
}

// Rectangle of the item's text in client coordinates; row must be the item's index in Rows. With
// Top 3 and rows 20 high, row 5 lies at y 40 to 60, and a row above Top gets a negative y. The 4
// extra pixels are the margins around the text, which PaintRow starts 2 pixels in.
RECT LabelRect(TTree* t, TNode* n, int row) {
  int h = ItemHeight(t);
  int x = ContentX(t, n) + ImageWidth(t);
  int y = (row - t->Top) * h;
  return RECT{x, y, x + TextWidth(t, TextOf(t, n)) + 4, y + h};
}

// Does nothing while redrawing is off; WM_SETREDRAW invalidates the whole window when it is
// switched on again.
void Invalidate(TTree* t) {
  if (t->Redraw) InvalidateRect(t->Wnd, nullptr, TRUE);
}

// Width of the widest shown row. LabelRect already has XOffset subtracted, so it is added back to
// make the result independent of the scroll position.
int ContentWidth(TTree* t) {
  int w = 0;
  const auto& rows = Rows(t);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    RECT r = LabelRect(t, rows[static_cast<size_t>(i)], i);
    w = std::max(w, static_cast<int>(r.right) + t->XOffset);
  }
  return w;
}

// Brings both scroll bars in line with the rows, Top and XOffset. A bar is hidden when everything
// fits in its direction.
void UpdateScroll(TTree* t) {
  if (Style(t) & TVS_NOSCROLL) return;
  int n = static_cast<int>(Rows(t).size()), page = PageRows(t);
  bool vbar = n > page;
  // The range is inclusive and the last position a bar can reach is max - page + 1. For 50 rows
  // and a page of 10 that is 49 - 10 + 1 = 40, the same limit that SetTop uses for Top.
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, std::max(0, n - 1), static_cast<UINT>(page), t->Top, 0};
  if (vbar) SetScrollInfo(t->Wnd, SB_VERT, &si, TRUE);
  ShowScrollBar(t->Wnd, SB_VERT, vbar);
  int w = ContentWidth(t), cw = Client(t).right;
  bool hbar = w > cw && cw > 0;
  SCROLLINFO sh{sizeof(sh), SIF_ALL, 0, std::max(0, w - 1), static_cast<UINT>(std::max(1, cw)), t->XOffset, 0};
  if (hbar) SetScrollInfo(t->Wnd, SB_HORZ, &sh, TRUE);
  else t->XOffset = 0;
  ShowScrollBar(t->Wnd, SB_HORZ, hbar);
}

// To be called after any change to the nodes or to what a row measures. It drops the cached rows,
// which might still hold deleted nodes, pulls Top back into range when the list has become
// shorter, and updates bars and window.
void Changed(TTree* t) {
  t->RowsDirty = true;
  int maxTop = std::max(0, static_cast<int>(Rows(t).size()) - PageRows(t));
  t->Top = std::clamp(t->Top, 0, maxTop);
  if (t->Redraw) UpdateScroll(t);
  Invalidate(t);
}

// Scrolls to a row, clamped so that the last page stays full. Returns false when nothing moved, in
// which case nothing is redrawn.
bool SetTop(TTree* t, int top) {
  int maxTop = std::max(0, static_cast<int>(Rows(t).size()) - PageRows(t));
  top = std::clamp(top, 0, maxTop);
  if (top == t->Top) return false;
  t->Top = top;
  UpdateScroll(t);
  Invalidate(t);
  return true;
}

bool Expand(TTree* t, TNode* n, WPARAM code, UINT action);

// After a branch opens by the user's hand, as many of its rows as fit come into view, the branch's
// own row staying in view.
void ShowOpenedBranch(TTree* t, TNode* n) {
  // With Top 0, a page of 10, the branch at row 7 and its last descendant at 14, the new Top is
  // min(7, 5) = 5, showing rows 5 to 14. If the last descendant were at 30, min(7, 21) = 7 puts
  // the branch on the first line.
  int row = RowOf(t, n);
  if (row < 0) return;
  const auto& rows = Rows(t);
  int last = row;
  while (last + 1 < static_cast<int>(rows.size()) && IsAncestor(n, rows[static_cast<size_t>(last + 1)])) ++last;
  int page = PageRows(t);
  if (last >= t->Top + page) SetTop(t, std::min(row, last - page + 1));
  else if (row < t->Top) SetTop(t, row);
}

// Opens every collapsed ancestor and scrolls the item into view.
void EnsureVisible(TTree* t, TNode* n) {
  // Hidden items have no row, so the ancestors are opened before RowOf is asked. TVC_UNKNOWN keeps
  // Expand from scrolling by itself. The parent can forbid an opening, and then the item stays
  // without a row and nothing scrolls.
  for (TNode* p = n->Parent; p && p->Parent; p = p->Parent)
    if (!(p->State & TVIS_EXPANDED)) Expand(t, p, TVE_EXPAND, TVC_UNKNOWN);
  int row = RowOf(t, n);
  if (row < 0) return;
  if (row < t->Top)
    SetTop(t, row);
  else if (row >= t->Top + PageRows(t))
    SetTop(t, row - PageRows(t) + 1);
}

// The one way to move the selection; a null node clears it. The parent is asked first and may
// refuse, which returns false. Choosing the item already selected only scrolls to it and sends
// nothing.
bool Select(TTree* t, TNode* n, UINT action) {
  if (n == t->Caret) {
    if (n) EnsureVisible(t, n);
    return true;
  }
  TNode* old = t->Caret;
  if (NotifyTree(t, TVN_SELCHANGING, action, old, n)) return false;
  if (old) old->State &= ~TVIS_SELECTED;
  t->Caret = n;
  // Focus follows the selection here. It differs from Caret only when SetItem focuses an item
  // while nothing is selected, or when a collapse moves it.
  t->Focus = n;
  if (n) {
    n->State |= TVIS_SELECTED;
    EnsureVisible(t, n);
  }
  Invalidate(t);
  // Sent after Caret and the state bits are in place, so a handler that queries the tree sees the
  // new selection.
  NotifyTree(t, TVN_SELCHANGED, action, old, n);
  return true;
}

// Deletes a node and everything below it, children first. It does not take the node out of its
// parent's Kids or refresh the rows: the caller unlinks it before and calls Changed after.
void FreeNode(TTree* t, TNode* n) {
  for (TNode* k : n->Kids) FreeNode(t, k);
  n->Kids.clear();
  // Sent while the node still exists, so that the parent can read its lParam and release what
  // belongs to it.
  NotifyTree(t, TVN_DELETEITEM, 0, n, nullptr);
  // Each pointer the tree keeps to this node is cleared before the delete, or later painting and
  // key handling would use freed memory. The selection simply becomes empty, with no
  // TVN_SELCHANGED.
  if (t->Caret == n) t->Caret = nullptr;
  if (t->Focus == n) t->Focus = nullptr;
  if (t->Drop == n) t->Drop = nullptr;
  if (t->Hot == n) t->Hot = nullptr;
  if (t->PressNode == n) t->PressNode = nullptr;
  if (t->Editing == n) t->Editing = nullptr;
  delete n;
}

void EndEdit(TTree* t, bool cancel);

// Deletes one item with its branch, or all items when given the root, whose node itself remains.
void DeleteNode(TTree* t, TNode* n) {
  // An edit inside the doomed branch is cancelled first, while its item still exists to be named
  // in TVN_ENDLABELEDIT.
  if (t->Editing && IsAncestor(n, t->Editing)) EndEdit(t, true);
  if (n == &t->Root) {
    // The list is copied and cleared first, so the root no longer leads to nodes that are being
    // freed.
    auto kids = t->Root.Kids;
    t->Root.Kids.clear();
    for (TNode* k : kids) FreeNode(t, k);
    t->Top = 0;
  } else {
    auto& sib = n->Parent->Kids;
    sib.erase(std::find(sib.begin(), sib.end(), n));
    // The parent is noted before FreeNode, after which n can no longer be read.
    TNode* parent = n->Parent;
    FreeNode(t, n);
    // A branch that lost its last child counts as collapsed, so children inserted later stay
    // hidden until it is opened again.
    if (parent != &t->Root && parent->Kids.empty()) parent->State &= ~TVIS_EXPANDED;
  }
  Changed(t);
}

// Opens, closes or toggles a branch and returns whether that was done. Opening an open branch
// succeeds silently, closing a closed one fails unless its children are to be dropped too.
bool Expand(TTree* t, TNode* n, WPARAM code, UINT action) {
  if (!n) return false;
  bool expanded = n->State & TVIS_EXPANDED;
  // The low two bits hold the operation and TVE_COLLAPSERESET is a separate high bit, tested on
  // code itself. Toggle is turned into one of the other two.
  WPARAM op = code & 0x3;
  if (op == TVE_TOGGLE) op = expanded ? TVE_COLLAPSE : TVE_EXPAND;
  if (op == TVE_EXPAND) {
    if (expanded) return true;
    if (!HasKids(t, n)) return false;
    if (NotifyTree(t, TVN_ITEMEXPANDING, TVE_EXPAND, nullptr, n)) return false;
    // TVN_ITEMEXPANDING is the parent's chance to insert children on demand, so their presence is
    // checked only after it. If there are still none, the item stays closed and no
    // TVN_ITEMEXPANDED follows.
    if (n->Kids.empty()) {
      Changed(t);
      return false;
    }
    n->State |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    Changed(t);
    NotifyTree(t, TVN_ITEMEXPANDED, TVE_EXPAND, nullptr, n);
    // Only openings by mouse or keyboard scroll; TVM_EXPAND and EnsureVisible pass TVC_UNKNOWN and
    // leave the position to their caller.
    if (action != TVC_UNKNOWN) ShowOpenedBranch(t, n);
    return true;
  }
  if (op == TVE_COLLAPSE) {
    if (!expanded && !(code & TVE_COLLAPSERESET)) return false;
    if (expanded && NotifyTree(t, TVN_ITEMEXPANDING, TVE_COLLAPSE, nullptr, n)) return false;
    n->State &= ~TVIS_EXPANDED;
    // Reset throws the children away and clears TVIS_EXPANDEDONCE, leaving the item as if never
    // opened. A selection among them is cleared by FreeNode and therefore does not move to the
    // branch below.
    if (code & TVE_COLLAPSERESET) {
      auto kids = n->Kids;
      n->Kids.clear();
      for (TNode* k : kids) FreeNode(t, k);
      n->State &= ~TVIS_EXPANDEDONCE;
    }
    Changed(t);
    if (expanded) NotifyTree(t, TVN_ITEMEXPANDED, TVE_COLLAPSE, nullptr, n);
    // a selection inside the closed branch moves to the branch
    if (t->Caret && t->Caret != n && IsAncestor(n, t->Caret)) Select(t, n, action);
    else if (!t->Caret && t->Focus && t->Focus != n && IsAncestor(n, t->Focus)) t->Focus = n;
    return true;
  }
  return false;
}

// Creates a node from the caller's structure and links it in; only fields named in the mask are
// taken. No notification is sent, and the returned node is the new item's handle.
TNode* Insert(TTree* t, const TVINSERTSTRUCT& is) {
  TNode* parent = N(t, is.hParent);
  if (!parent) parent = &t->Root;
  auto* n = new TNode;
  n->Parent = parent;
  const TVITEM& it = is.item;
  if (it.mask & TVIF_TEXT) {
    if (it.pszText == LPSTR_TEXTCALLBACK)
      n->TextCallback = true;
    else if (it.pszText)
      n->Text = it.pszText;
  }
  if (it.mask & TVIF_IMAGE) n->Image = it.iImage;
  if (it.mask & TVIF_SELECTEDIMAGE) n->SelImage = it.iSelectedImage;
  if (it.mask & TVIF_CHILDREN) n->Children = it.cChildren;
  if (it.mask & TVIF_PARAM) n->Param = it.lParam;
  // Selection and focus cannot be set by inserting, as they live in Caret and Focus; the expanded
  // bit may be given and takes effect once there are children.
  if (it.mask & TVIF_STATE) n->State = (it.state & it.stateMask) & ~(TVIS_SELECTED | TVIS_FOCUSED);
  auto& kids = parent->Kids;
  // The end is the default: it serves TVI_LAST and also an hInsertAfter that is no child of this
  // parent.
  auto pos = kids.end();
  if (is.hInsertAfter == TVI_FIRST)
    pos = kids.begin();
  else if (is.hInsertAfter == TVI_SORT) {
    // Goes before the first sibling that sorts after it, hence behind equal ones: "orange" lands
    // between "Apple" and "Pear". This compares stored texts and needs siblings that are already
    // in order.
    pos = std::find_if(kids.begin(), kids.end(), [&](TNode* k) { return NoCaseCompare(k->Text, n->Text) > 0; });
  } else if (TNode* after = N(t, is.hInsertAfter)) {
    auto a = std::find(kids.begin(), kids.end(), after);
    if (a != kids.end()) pos = a + 1;
  }
  kids.insert(pos, n);
  Changed(t);
  return n;
}

// Changes the fields named in the mask and leaves the rest alone. Returns false when the handle
// names no item.
bool SetItem(TTree* t, const TVITEM& it) {
  TNode* n = N(t, it.hItem);
  if (!n) return false;
  if (it.mask & TVIF_TEXT) {
    n->TextCallback = it.pszText == LPSTR_TEXTCALLBACK;
    // A callback item keeps no text of its own, and a null pointer empties the text instead of
    // being read.
    n->Text = n->TextCallback || !it.pszText ? "" : it.pszText;
  }
  if (it.mask & TVIF_IMAGE) n->Image = it.iImage;
  if (it.mask & TVIF_SELECTEDIMAGE) n->SelImage = it.iSelectedImage;
  if (it.mask & TVIF_CHILDREN) n->Children = it.cChildren;
  if (it.mask & TVIF_PARAM) n->Param = it.lParam;
  if (it.mask & TVIF_STATE) {
    // Focus and expansion have their own handling below, and a request to select is ignored here
    // because selecting must go through Select. The other bits change only where stateMask has
    // them: state 0x1000 with mask 0xF000 and new value 0x2000 becomes 0x2000.
    UINT mask = it.stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED | TVIS_FOCUSED);
    n->State = (n->State & ~mask) | (it.state & mask);
    // Focus moves without the selection; the selected item keeps it.
    if (it.stateMask & TVIS_FOCUSED) {
      if (it.state & TVIS_FOCUSED) {
        if (!t->Caret) t->Focus = n;
      } else if (t->Focus == n && n != t->Caret) {
        t->Focus = nullptr;
      }
    }
    // Sets the bit directly, without the questions and notifications of Expand.
    if (it.stateMask & TVIS_EXPANDED) {
      if (it.state & TVIS_EXPANDED) n->State |= TVIS_EXPANDED;
      else n->State &= ~TVIS_EXPANDED;
    }
  }
  Changed(t);
  return true;
}

void GetItem(TTree* t, TVITEM& it) {
  TNode* n = N(t, it.hItem);
  if (!n) return;
  if (it.mask & TVIF_TEXT && it.pszText && it.cchTextMax > 0) {
    std::string s = TextOf(t, n);
    // One place is kept for the terminating zero: a buffer of 5 receives "Docu" from "Documents".
    size_t len = std::min(s.size(), static_cast<size_t>(it.cchTextMax - 1));
    std::memcpy(it.pszText, s.data(), len);
    it.pszText[len] = 0;
  }
  if (it.mask & TVIF_IMAGE) it.iImage = n->Image;
  if (it.mask & TVIF_SELECTEDIMAGE) it.iSelectedImage = n->SelImage;
  // Callback is reported as such without asking the parent. Otherwise real children count even
  // where cChildren was never set.
  if (it.mask & TVIF_CHILDREN) it.cChildren = n->Children == I_CHILDRENCALLBACK ? I_CHILDRENCALLBACK : (n->Children || !n->Kids.empty() ? 1 : 0);
  if (it.mask & TVIF_PARAM) it.lParam = n->Param;
  if (it.mask & TVIF_STATE) it.state = StateOf(t, n) & it.stateMask;
}

// Finds the item at a client point and, if flags is given, the part of the row that was hit. Each
// row spans the whole width, so an item is returned for its indent and for the space right of its
// text too; callers must look at the flags.
TNode* HitTest(TTree* t, POINT pt, UINT* flags) {
  RECT rc = Client(t);
  UINT f = 0;
  TNode* hit = nullptr;
  if (pt.y < 0) f = TVHT_ABOVE;
  else if (pt.y >= rc.bottom) f = TVHT_BELOW;
  if (pt.x < 0) f |= TVHT_TOLEFT;
  else if (pt.x >= rc.right) f |= TVHT_TORIGHT;
  if (!f) {
    // With Top 3 and rows 20 high, y 45 gives 3 + 2 = row 5.
    int row = t->Top + pt.y / ItemHeight(t);
    const auto& rows = Rows(t);
    if (row >= static_cast<int>(rows.size())) {
      f = TVHT_NOWHERE;
    } else {
      hit = rows[static_cast<size_t>(row)];
      int x = ContentX(t, hit);
      RECT label = LabelRect(t, hit, row);
      // The parts are tested from right to left, so each test needs only its left edge. The order
      // must stay: label, image, state image, then button or indent.
      if (pt.x >= label.right) f = TVHT_ONITEMRIGHT;
      else if (pt.x >= label.left) f = TVHT_ONITEMLABEL;
      else if (pt.x >= x + StateWidth(t)) f = TVHT_ONITEMICON;
      else if (pt.x >= x) f = TVHT_ONITEMSTATEICON;
      else if ((Style(t) & TVS_HASBUTTONS) && pt.x >= x - t->Indent && HasKids(t, hit) &&
               (hit->Parent != &t->Root || RootLines(t)))
        f = TVHT_ONITEMBUTTON;
      else f = TVHT_ONITEMINDENT;
    }
  }
  if (flags) *flags = f;
  return hit;
}

// ---- painting -----------------------------------------------------------------------------------

void DottedLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF c) {
  // Pixels with an even x + y are set, whatever the line's start. Lines that meet at a corner or
  // continue in the next row thus keep one pattern. The end point is not drawn.
  if (x0 == x1)
    for (int y = y0; y < y1; ++y) {
      if ((x0 + y) % 2 == 0) SetPixel(dc, x0, y, c);
    }
  else
    for (int x = x0; x < x1; ++x) {
      if ((x + y0) % 2 == 0) SetPixel(dc, x, y0, c);
    }
}

// The image drawn for the item, asked of the parent when the item leaves it to the parent.
int ImageOf(TTree* t, TNode* n, bool selected) {
  int image = selected ? n->SelImage : n->Image;
  if (image != I_IMAGECALLBACK) return image;
  NMTVDISPINFO di{};
  di.item.mask = selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE;
  di.item.hItem = H(n);
  di.item.state = n->State;
  di.item.lParam = n->Param;
  // If the parent does not answer, I_IMAGENONE stays, and PaintRow then draws no image.
  di.item.iImage = di.item.iSelectedImage = I_IMAGENONE;
  Notify(t, di.hdr, TVN_GETDISPINFO);
  return selected ? di.item.iSelectedImage : di.item.iImage;
}

// Orders the children (and with Deep their children) by Less; equal ones keep their order. The
// order is found on a copy, so a comparison that reads the tree sees it whole.
template <class TLess>
void SortKids(TNode* n, bool Deep, const TLess& Less) {
  std::vector<TNode*> kids = n->Kids;
  std::stable_sort(kids.begin(), kids.end(), Less);
  // Replaced only once the sort is complete; the nodes stay where they are in memory, so handles
  // and the selection remain valid.
  n->Kids = std::move(kids);
  if (Deep)
    for (TNode* k : n->Kids) SortKids(k, true, Less);
}

// Draws one row from left to right: lines, button, state image, image, label. x moves on past each
// column, in step with ContentX, StateWidth and ImageWidth, which HitTest uses for the same row.
void PaintRow(TTree* t, HDC dc, TNode* n, int y, int h, const RECT& client) {
  DWORD style = Style(t);
  int x = ContentX(t, n);
  int mid = y + h / 2;
  COLORREF lineColor = GetSysColor(COLOR_GRAYTEXT);
  bool rootLines = RootLines(t);
  bool topLevel = n->Parent == &t->Root;
  if (style & TVS_HASLINES) {
    // Middle of the indent column left of the item. A top-level item with root lines, indent 19
    // and no scrolling has x 21, so cx is 21 - 9 - 1 = 11 and its button covers 7 to 15.
    int cx = x - t->Indent / 2 - 1;
    if (!topLevel || rootLines) {
      DottedLine(dc, cx, mid, x, mid, lineColor);
      // The vertical line stops at the middle for the last sibling and starts there for the first
      // top-level item, which has nothing above it to connect to.
      bool last = n->Parent->Kids.back() == n;
      bool first = topLevel && n->Parent->Kids.front() == n;
      DottedLine(dc, cx, first ? mid : y, cx, last ? mid + 1 : y + h, lineColor);
    }
    // the lines of the ancestors that have siblings below
    int ax = cx;
    // Each step up moves one indent to the left. An ancestor that is the last of its siblings
    // leaves its column blank, since its line ended at its own row.
    for (TNode* p = n->Parent; p && p->Parent; p = p->Parent) {
      ax -= t->Indent;
      if ((p->Parent != &t->Root || rootLines) && p->Parent->Kids.back() != p) DottedLine(dc, ax, y, ax, y + h, lineColor);
    }
  }
  if ((style & TVS_HASBUTTONS) && (!topLevel || rootLines) && HasKids(t, n)) {
    int cx = x - t->Indent / 2 - 1;
    RECT b{cx - 4, mid - 4, cx + 5, mid + 5};
    HBRUSH wb = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dc, &b, wb);
    DeleteObject(wb);
    HBRUSH fb = CreateSolidBrush(GetSysColor(COLOR_GRAYTEXT));
    FrameRect(dc, &b, fb);
    DeleteObject(fb);
    HBRUSH sign = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
    // The minus is a bar 5 wide and 1 high; a closed branch gets the upright bar as well, which
    // makes it a plus.
    RECT minus{cx - 2, mid, cx + 3, mid + 1};
    FillRect(dc, &minus, sign);
    if (!(n->State & TVIS_EXPANDED)) {
      RECT plus{cx, mid - 2, cx + 1, mid + 3};
      FillRect(dc, &plus, sign);
    }
    DeleteObject(sign);
  }
  bool selected = n == t->Caret;
  bool showSel = selected && (t->Focused || (style & TVS_SHOWSELALWAYS));
  // An item can be marked as drop target by TVGN_DROPHILITE or by its own state bit; either
  // highlights it.
  bool dropped = n == t->Drop || (n->State & TVIS_DROPHILITED);
  if (int sw = StateWidth(t)) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(t->StateImages, &cx, &cy);
    // The state image index sits in bits 12 to 15: 0x2000 gives image 2. Index 0 means no state
    // image, yet the column keeps its width.
    int state = static_cast<int>((n->State & TVIS_STATEIMAGEMASK) >> 12);
    if (state > 0) ImageList_Draw(t->StateImages, state, dc, x, y + (h - cy) / 2, ILD_TRANSPARENT);
    x += sw;
  }
  if (t->Images) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(t->Images, &cx, &cy);
    int image = ImageOf(t, n, selected);
    // The overlay bits of the item state stand at the same position as in the image list's draw
    // flags, so they are passed on unshifted.
    UINT flags = ILD_TRANSPARENT | (n->State & TVIS_OVERLAYMASK);
    if (n->State & TVIS_CUT) flags |= ILD_BLEND50;
    // A negative index draws nothing, but x still advances so that the labels stay aligned.
    if (image >= 0) ImageList_Draw(t->Images, image, dc, x, y + (h - cy) / 2, flags);
    x += cx + 3;
  }
  std::string text = TextOf(t, n);
  RECT label{x, y, x + TextWidth(t, text) + 4, y + h};
  COLORREF fg = t->Fg == CLR_NONE ? GetSysColor(COLOR_WINDOWTEXT) : t->Fg;
  // While a drop target is set the selection loses its highlight, so only the target stands out.
  // Without focus a selection shown because of TVS_SHOWSELALWAYS is grey.
  if (dropped || (showSel && t->Drop == nullptr)) {
    bool active = t->Focused || dropped;
    HBRUSH hb = CreateSolidBrush(GetSysColor(active ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    FillRect(dc, &label, hb);
    DeleteObject(hb);
    fg = GetSysColor(active ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
  }
  SetTextColor(dc, fg);
  SetBkMode(dc, TRANSPARENT);
  RECT tr = label;
  tr.left += 2;
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // With the keyboard and no item focused yet, the first row, where the arrows start, is marked.
  const bool marked = n == t->Focus || (!t->Focus && !t->Caret && !Rows(t).empty() && n == Rows(t).front());
  if (marked && t->Focused && t->Drop == nullptr) DrawFocusRect(dc, &label);
  (void)client;
}

void Paint(TTree* t) {
  PAINTSTRUCT ps{};
  HDC wdc = BeginPaint(t->Wnd, &ps);
  RECT rc = Client(t);
  // drawn off screen and copied in one go
  HDC dc = CreateCompatibleDC(wdc);
  // At least 1 by 1, because a window without area must still yield a bitmap to select.
  HBITMAP bmp = CreateCompatibleBitmap(wdc, std::max(1, static_cast<int>(rc.right)), std::max(1, static_cast<int>(rc.bottom)));
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  HBRUSH bk = CreateSolidBrush(t->Bk == CLR_NONE ? GetSysColor(IsWindowEnabled(t->Wnd) ? COLOR_WINDOW : COLOR_BTNFACE) : t->Bk);
  FillRect(dc, &rc, bk);
  DeleteObject(bk);
  HGDIOBJ oldFont = SelectObject(dc, t->Font ? t->Font : GetStockObject(DEFAULT_GUI_FONT));
  int h = ItemHeight(t);
  const auto& rows = Rows(t);
  // Starts at Top and stops at the lower edge, so only rows on screen are drawn and asked for
  // their callback text and images.
  for (int i = t->Top, y = 0; i < static_cast<int>(rows.size()) && y < rc.bottom; ++i, y += h)
    PaintRow(t, dc, rows[static_cast<size_t>(i)], y, h, rc);
  SelectObject(dc, oldFont);
  BitBlt(wdc, 0, 0, rc.right, rc.bottom, dc, 0, 0, SRCCOPY);
  // The bitmap must be out of the device context before it is deleted, so the original one goes
  // back first.
  SelectObject(dc, oldBmp);
  DeleteObject(bmp);
  DeleteDC(dc);
  EndPaint(t->Wnd, &ps);
}

// ---- label editing ------------------------------------------------------------------------------

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Subclass procedure of the label's edit control. Enter and a loss of focus accept the text,
  // Escape cancels, and everything else goes to the control's own procedure.
  auto* t = static_cast<TTree*>(GetProp(hwnd, kEditProp));
  if (!t) return DefWindowProc(hwnd, msg, wp, lp);
  WNDPROC old = t->EditProc;
  // Asks a dialog for all keys; otherwise it would take Enter and Escape for its default and
  // cancel buttons and the edit would never see them.
  if (msg == WM_GETDLGCODE) return DLGC_WANTALLKEYS | CallWindowProc(old, hwnd, msg, wp, lp);
  if (msg == WM_KEYDOWN && (wp == VK_RETURN || wp == VK_ESCAPE)) {
    EndEdit(t, wp == VK_ESCAPE);
    return 0;
  }
  if (msg == WM_CHAR && (wp == '\r' || wp == 27)) return 0;
  if (msg == WM_KILLFOCUS) {
    // The control handles the focus loss first, since EndEdit destroys it.
    LRESULT r = CallWindowProc(old, hwnd, msg, wp, lp);
    if (!t->EndingEdit) EndEdit(t, false);
    return r;
  }
  return CallWindowProc(old, hwnd, msg, wp, lp);
}

// Selects the item, asks the parent and lays an edit control over the label. Returns null when
// there is no item, the parent refuses, the item has no row or the control cannot be created.
HWND BeginEdit(TTree* t, TNode* n) {
  if (!n) return nullptr;
  if (t->Edit) EndEdit(t, false);
  Select(t, n, TVC_UNKNOWN);
  NMTVDISPINFO di{};
  FillItem(t, n, di.item);
  if (Notify(t, di.hdr, TVN_BEGINLABELEDIT)) return nullptr;
  int row = RowOf(t, n);
  if (row < 0) return nullptr;
  RECT r = LabelRect(t, n, row);
  RegisterStdControls();
  std::string text = TextOf(t, n);
  // 40 pixels wider than the label, for typing, and at least 60: a label of 12 gets 60, one of 100
  // gets 140. It is created hidden and shown once font and selection are set.
  HWND e = CreateWindowEx(0, WC_EDIT, text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top,
                          std::max<int>(r.right - r.left + 40, 60), r.bottom - r.top, t->Wnd, nullptr, nullptr, nullptr);
  if (!e) return nullptr;
  SendMessage(e, WM_SETFONT, reinterpret_cast<WPARAM>(t->Font), 0);
  t->Edit = e;
  t->Editing = n;
  // The property has to be there before the procedure is replaced, because EditProc finds the tree
  // through it.
  SetProp(e, kEditProp, t);
  t->EditProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc)));
  SendMessage(e, EM_SETSEL, 0, -1);
  ShowWindow(e, SW_SHOW);
  SetFocus(e);
  return e;
}

// Closes the edit control, offering its text to the parent first. Does nothing when no edit is
// open or one is already being closed.
void EndEdit(TTree* t, bool cancel) {
  if (!t->Edit || t->EndingEdit) return;
  t->EndingEdit = true;
  HWND e = t->Edit;
  TNode* n = t->Editing;
  int len = GetWindowTextLength(e);
  std::string text(static_cast<size_t>(len) + 1, '\0');
  GetWindowText(e, text.data(), len + 1);
  text.resize(static_cast<size_t>(len));
  // Cleared before the parent is notified; the locals e and n carry the rest of the work.
  t->Edit = nullptr;
  t->Editing = nullptr;
  if (n) {
    NMTVDISPINFO di{};
    FillItem(t, n, di.item);
    di.item.mask = TVIF_TEXT;
    di.item.pszText = cancel ? nullptr : text.data();
    // A null text tells the parent that the edit was cancelled. The new text is stored only if the
    // parent answers nonzero, and never for callback items, whose text the parent keeps.
    if (Notify(t, di.hdr, TVN_ENDLABELEDIT) && !cancel && !n->TextCallback) n->Text = text;
  }
  // Focus returns to the tree only if the edit still had it; when the user has gone to another
  // window it is not pulled back.
  bool hadFocus = GetFocus() == e;
  RemoveProp(e, kEditProp);
  SetWindowLongPtr(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(t->EditProc));
  DestroyWindow(e);
  if (hadFocus) SetFocus(t->Wnd);
  t->EndingEdit = false;
  // The label's width may have changed, and with it the horizontal scroll range.
  Changed(t);
}

// ---- keys and mouse -----------------------------------------------------------------------------

void KeyDown(TTree* t, WPARAM key) {
  NMTVKEYDOWN kd{};
  kd.wVKey = static_cast<WORD>(key);
  Notify(t, kd.hdr, TVN_KEYDOWN);
  if (!IsWindow(t->Wnd)) return;
  const auto& rows = Rows(t);
  if (rows.empty()) return;
  // The keys work from the focused item, selected or not.
  TNode* cur = t->Caret ? t->Caret : t->Focus;
  int row = cur ? RowOf(t, cur) : -1;
  int n = static_cast<int>(rows.size());
  auto go = [&](int r) {
    // Every target row is clamped, so the cases need no range checks: Up on the first row and Down
    // on the last select the same item again.
    r = std::clamp(r, 0, n - 1);
    Select(t, Rows(t)[static_cast<size_t>(r)], TVC_BYKEYBOARD);
  };
  switch (key) {
    case VK_UP: go(row < 0 ? 0 : row - 1); break;
    // Without a current item row is -1, so Down starts at row 0.
    case VK_DOWN: go(row + 1); break;
    case VK_HOME: go(0); break;
    case VK_END: go(n - 1); break;
    // A page step is one row less than fits, which keeps one row of the old page in sight: 9 rows
    // when 10 fit.
    case VK_PRIOR: go(row - std::max(1, PageRows(t) - 1)); break;
    case VK_NEXT: go(row + std::max(1, PageRows(t) - 1)); break;
    case VK_LEFT:
    case VK_BACK:
      if (!cur) break;
      // Left closes an open branch and otherwise goes to the parent item; Backspace goes to the
      // parent item in either case.
      if (key == VK_LEFT && (cur->State & TVIS_EXPANDED)) Expand(t, cur, TVE_COLLAPSE, TVC_BYKEYBOARD);
      else if (cur->Parent != &t->Root) Select(t, cur->Parent, TVC_BYKEYBOARD);
      break;
    case VK_RIGHT:
      if (!cur) break;
      // Right opens a closed branch on the first press and enters it on the next.
      if (!(cur->State & TVIS_EXPANDED)) Expand(t, cur, TVE_EXPAND, TVC_BYKEYBOARD);
      else if (!cur->Kids.empty()) Select(t, cur->Kids.front(), TVC_BYKEYBOARD);
      break;
    case VK_ADD:
      if (cur) Expand(t, cur, TVE_EXPAND, TVC_BYKEYBOARD);
      break;
    case VK_SUBTRACT:
      if (cur) Expand(t, cur, TVE_COLLAPSE, TVC_BYKEYBOARD);
      break;
    case 0x71:  // F2
      if (cur && (Style(t) & TVS_EDITLABELS)) BeginEdit(t, cur);
      break;
    case VK_RETURN: NotifySimple(t, NM_RETURN); break;
    default: break;
  }
}

// Type-ahead: characters typed in quick succession make a prefix, and the first shown item from
// the selected one on whose text starts with it is chosen; the same character again steps on to
// the next item starting with it.
void CharSearch(TTree* t, char c) {
  DWORD now = GetTickCount();
  // A pause longer than twice the double click time starts a new prefix. The subtraction is
  // unsigned and stays right when the tick counter wraps around.
  if (now - t->TypedAt > 2 * GetDoubleClickTime()) t->Typed.clear();
  t->TypedAt = now;
  t->Typed += c;
  const auto& rows = Rows(t);
  int n = static_cast<int>(rows.size());
  if (!n) return;
  // A single character counts as repeated too, so "a" and "aaa" both search for "a" beginning
  // after the current item.
  bool repeated = std::all_of(t->Typed.begin(), t->Typed.end(), [&](char x) { return x == t->Typed[0]; });
  std::string prefix = repeated ? t->Typed.substr(0, 1) : t->Typed;
  TNode* at = t->Caret ? t->Caret : t->Focus;
  int from = at ? RowOf(t, at) : -1;
  // a longer prefix may still name the selected item; a new search starts after it
  int first = repeated || from < 0 ? 1 : 0;
  for (int k = first; k <= n; ++k) {
    // Wraps around once. With 5 rows and the current one at 2, k from 1 to 5 visits 3, 4, 0, 1, 2,
    // so the current item comes last. With none current, from is -1 and k 1 gives row 0.
    TNode* cand = rows[static_cast<size_t>((from + k + n) % n)];
    std::string s = TextOf(t, cand);
    if (s.size() >= prefix.size() && NoCaseCompare(s.substr(0, prefix.size()), prefix) == 0) {
      Select(t, cand, TVC_BYKEYBOARD);
      return;
    }
  }
  // a prefix nothing starts with begins again at this character
  if (t->Typed.size() > 1) {
    // The second call starts with an empty prefix and so has a single character, which keeps it
    // from recursing again.
    t->Typed.clear();
    CharSearch(t, c);
  }
}

void MouseDown(TTree* t, POINT pt, bool right, bool dbl) {
  // An open edit is accepted before the hit test, as its new text can change the label's width.
  if (t->Edit) EndEdit(t, false);
  if (GetFocus() != t->Wnd) SetFocus(t->Wnd);
  UINT flags = 0;
  TNode* n = HitTest(t, pt, &flags);
  // Tested before the double click, so each press of a quick pair on the button toggles the
  // branch.
  if (!right && (flags & TVHT_ONITEMBUTTON)) {
    Expand(t, n, TVE_TOGGLE, TVC_BYMOUSE);
    return;
  }
  if (dbl) {
    // A nonzero answer means the parent has dealt with the double click, and the branch is left as
    // it is.
    if (!NotifySimple(t, right ? NM_RDBLCLK : NM_DBLCLK) && n && !right && (flags & TVHT_ONITEM))
      Expand(t, n, TVE_TOGGLE, TVC_BYMOUSE);
    return;
  }
  // The left button selects anywhere on the row, but only a press on image or label can start a
  // drag. The right button does not move the selection.
  if (!right && n && (flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT))) Select(t, n, TVC_BYMOUSE);
  t->PressNode = (flags & TVHT_ONITEM) ? n : nullptr;
  t->PressPt = pt;
  t->PressRight = right;
  t->DragSent = false;
  SetCapture(t->Wnd);
}

void MouseMove(TTree* t, POINT pt, WPARAM keys) {
  // No tips while a button is held. The node's address serves as the tip's item value, and -1
  // means the mouse is not on an image or label.
  if ((Style(t) & TVS_INFOTIP) && GetCapture() != t->Wnd) {
    UINT flags = 0;
    TNode* n = HitTest(t, pt, &flags);
    InfoTipHover(t->Tip, t->Wnd, n && (flags & TVHT_ONITEM) ? reinterpret_cast<intptr_t>(n) : -1, pt);
  }
  if (!t->PressNode || t->DragSent || GetCapture() != t->Wnd) return;
  if (!(keys & (t->PressRight ? MK_RBUTTON : MK_LBUTTON))) return;
  int dx = GetSystemMetrics(SM_CXDRAG), dy = GetSystemMetrics(SM_CYDRAG);
  // The mouse must leave the system's drag box around the press point in at least one direction:
  // with a width of 4, a move of 5 starts a drag and one of 4 does not.
  if (std::abs(pt.x - t->PressPt.x) <= dx && std::abs(pt.y - t->PressPt.y) <= dy) return;
  // Set before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that handler would otherwise
  // take this for an abandoned press.
  t->DragSent = true;
  TNode* node = t->PressNode;
  bool right = t->PressRight;
  ReleaseCapture();
  if (!(Style(t) & TVS_DISABLEDRAGDROP)) NotifyTree(t, right ? TVN_BEGINRDRAG : TVN_BEGINDRAG, 0, nullptr, node, t->PressPt);
}

void MouseUp(TTree* t, POINT pt, bool right) {
  bool pressed = GetCapture() == t->Wnd;
  if (pressed) ReleaseCapture();
  // Read before the reset below. A release that ends a drag is not reported as a click.
  bool dragged = t->DragSent;
  t->PressNode = nullptr;
  t->DragSent = false;
  if (dragged) return;
  if (!right) {
    NotifySimple(t, NM_CLICK);
    return;
  }
  // Unless the parent answers nonzero, the click becomes a WM_CONTEXTMENU, which carries screen
  // coordinates.
  if (!NotifySimple(t, NM_RCLICK) && IsWindow(t->Wnd)) {
    POINT sp = pt;
    ClientToScreen(t->Wnd, &sp);
    SendMessage(t->Wnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(t->Wnd), MAKELPARAM(sp.x, sp.y));
  }
}

// Walks the tree for TVM_GETNEXTITEM. The first group of codes ignores n, the second starts from
// it; null means there is no such item.
TNode* NextItem(TTree* t, TNode* n, WPARAM code) {
  switch (code) {
    case TVGN_ROOT: return t->Root.Kids.empty() ? nullptr : t->Root.Kids.front();
    case TVGN_CARET: return t->Caret;
    case TVGN_DROPHILITE: return t->Drop;
    case TVGN_FIRSTVISIBLE: {
      const auto& rows = Rows(t);
      return t->Top < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(t->Top)] : nullptr;
    }
    case TVGN_LASTVISIBLE: {
      const auto& rows = Rows(t);
      // The last row of the expanded tree, which may lie below the window's lower edge.
      return rows.empty() ? nullptr : rows.back();
    }
    default: break;
  }
  // A null item stands for the root, so asking for its child gives the first top-level item.
  if (!n) return code == TVGN_CHILD ? NextItem(t, nullptr, TVGN_ROOT) : nullptr;
  switch (code) {
    case TVGN_CHILD: return n->Kids.empty() ? nullptr : n->Kids.front();
    // The root node is internal and must not be handed out, so top-level items report no parent.
    case TVGN_PARENT: return n->Parent == &t->Root ? nullptr : n->Parent;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
      auto& sib = n->Parent->Kids;
      auto it = std::find(sib.begin(), sib.end(), n);
      if (code == TVGN_NEXT) return it + 1 < sib.end() ? *(it + 1) : nullptr;
      return it == sib.begin() ? nullptr : *(it - 1);
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      int row = RowOf(t, n);
      if (row < 0) return nullptr;
      // "Visible" here means not hidden in a collapsed branch; the neighbour may well be scrolled
      // out of view.
      row += code == TVGN_NEXTVISIBLE ? 1 : -1;
      const auto& rows = Rows(t);
      return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)] : nullptr;
    }
    default: return nullptr;
  }
}

// Counts all descendants, shown or not, without the node itself; called with the root it gives the
// number of items.
int CountAll(const TNode& n) {
  int c = 0;
  for (TNode* k : n.Kids) c += 1 + CountAll(*k);
  return c;
}

LRESULT TreeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TTree* t = Get(hwnd);
  if (msg == WM_NCCREATE) {
    // The earliest message that builds the state. Messages that arrive before it find no property
    // and go to DefWindowProc.
    t = new TTree;
    t->Wnd = hwnd;
    if (const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp)) t->NotifyWnd = cs->hwndParent;
    if (!t->NotifyWnd) t->NotifyWnd = GetParent(hwnd);
    SetProp(hwnd, kProp, t);
    return DefWindowProc(hwnd, msg, wp, lp);
  }
  if (!t) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_NCDESTROY: {
      KillTimer(hwnd, kInfoTipTimer);
      InfoTipDestroy(t->Tip);
      // The edit is cancelled and the nodes are freed while the TTree is still attached, since
      // both steps notify the parent and use it. The property goes before the delete, so that
      // later messages find no tree.
      if (t->Edit) EndEdit(t, true);
      DeleteNode(t, &t->Root);
      RemoveProp(hwnd, kProp);
      delete t;
      return DefWindowProc(hwnd, msg, wp, lp);
    }
    case WM_PAINT: Paint(t); return 0;
    // Paint covers the whole client area from its bitmap, so erasing beforehand would only cause
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: Changed(t); return 0;
    case WM_SETFONT:
      t->Font = reinterpret_cast<HFONT>(wp);
      Changed(t);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(t->Font);
    case WM_SETREDRAW:
      t->Redraw = wp != 0;
      // Changed left the scroll bars alone while redrawing was off; they are brought up to date
      // now.
      if (t->Redraw) {
        UpdateScroll(t);
        Invalidate(t);
      }
      return 0;
    case WM_SETFOCUS:
      t->Focused = true;
      Invalidate(t);
      NotifySimple(t, NM_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      t->Focused = false;
      Invalidate(t);
      NotifySimple(t, NM_KILLFOCUS);
      return 0;
    case WM_ENABLE: Invalidate(t); return 0;
    // In a dialog this keeps arrow keys and characters for moving and type-ahead, while Tab stays
    // with the dialog.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      InfoTipReset(t->Tip, hwnd);
      KeyDown(t, wp);
      return 0;
    case WM_MOUSELEAVE: InfoTipReset(t->Tip, hwnd); return DefWindowProc(hwnd, msg, wp, lp);
    case WM_TIMER:
      if (wp == kInfoTipTimer) {
        KillTimer(hwnd, kInfoTipTimer);
        // the node is found again where the mouse rests: one deleted meanwhile is not named
        UINT flags = 0;
        TNode* n = HitTest(t, t->Tip.Point, &flags);
        // The tip is given up if the style is gone, the mouse is off the image and label, or
        // scrolling or a change of the tree has put another node under it.
        if (!(Style(t) & TVS_INFOTIP) || !n || !(flags & TVHT_ONITEM) || reinterpret_cast<intptr_t>(n) != t->Tip.Item)
          return 0;
        char text[1024] = "";
        NMTVGETINFOTIP tip{};
        tip.pszText = text;
        tip.cchTextMax = static_cast<int>(sizeof text);
        tip.hItem = H(n);
        tip.lParam = n->Param;
        Notify(t, tip.hdr, TVN_GETINFOTIP);
        text[sizeof text - 1] = 0;
        if (IsWindow(hwnd)) InfoTipShow(t->Tip, hwnd, text);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_CHAR:
      // Space and control characters do not take part in type-ahead.
      if (wp > 0x20) CharSearch(t, static_cast<char>(wp));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      InfoTipReset(t->Tip, hwnd);
      MouseDown(t, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK,
                msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE: MouseMove(t, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, wp); return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: MouseUp(t, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, msg == WM_RBUTTONUP); return 0;
    case WM_CAPTURECHANGED:
      if (!t->DragSent) t->PressNode = nullptr;
      return 0;
    case WM_MOUSEWHEEL:
      InfoTipReset(t->Tip, hwnd);
      // One notch forward is a delta of 120 and scrolls 3 rows up; SetTop keeps the result in
      // range.
      SetTop(t, t->Top - GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA * 3);
      return 0;
    case WM_VSCROLL: {
      InfoTipReset(t->Tip, hwnd);
      int top = t->Top, page = std::max(1, PageRows(t) - 1);
      switch (LOWORD(wp)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_TOP: top = 0; break;
        // Deliberately past the end: SetTop reduces it to the last full page.
        case SB_BOTTOM: top = static_cast<int>(Rows(t).size()); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: top = HIWORD(wp); break;
        default: return 0;
      }
      SetTop(t, top);
      return 0;
    }
    case WM_HSCROLL: {
      // The furthest offset brings the end of the widest row to the right edge: content 300 in a
      // window of 200 allows 100.
      int x = t->XOffset, w = Client(t).right, max = std::max(0, ContentWidth(t) - w);
      switch (LOWORD(wp)) {
        case SB_LINELEFT: x -= 8; break;
        case SB_LINERIGHT: x += 8; break;
        case SB_PAGELEFT: x -= w; break;
        case SB_PAGERIGHT: x += w; break;
        case SB_LEFT: x = 0; break;
        case SB_RIGHT: x = max; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: x = HIWORD(wp); break;
        default: return 0;
      }
      x = std::clamp(x, 0, max);
      if (x != t->XOffset) {
        t->XOffset = x;
        UpdateScroll(t);
        Invalidate(t);
      }
      return 0;
    }
    case TVM_INSERTITEM:
      return lp ? reinterpret_cast<LRESULT>(Insert(t, *reinterpret_cast<const TVINSERTSTRUCT*>(lp))) : 0;
    case TVM_DELETEITEM: {
      auto h = reinterpret_cast<HTREEITEM>(lp);
      if (!h || h == TVI_ROOT) DeleteNode(t, &t->Root);
      else if (TNode* n = N(t, h)) DeleteNode(t, n);
      else return FALSE;
      return TRUE;
    }
    case TVM_EXPAND: return Expand(t, N(t, reinterpret_cast<HTREEITEM>(lp)), wp, TVC_UNKNOWN);
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r) return FALSE;
      // The caller puts the item's handle into the first bytes of the rectangle that will receive
      // the answer, so it must be read before anything is written to r.
      TNode* n = *reinterpret_cast<TNode**>(lp);
      int row = n ? RowOf(t, n) : -1;
      if (row < 0) return FALSE;
      // Nonzero wp asks for the text only, zero for the whole line across the window.
      if (wp) *r = LabelRect(t, n, row);
      else {
        int h = ItemHeight(t);
        *r = RECT{0, (row - t->Top) * h, Client(t).right, (row - t->Top + 1) * h};
      }
      return TRUE;
    }
    case TVM_GETCOUNT: return CountAll(t->Root);
    case TVM_GETINDENT: return t->Indent;
    case TVM_SETINDENT:
      t->Indent = std::max(static_cast<int>(wp), 5);
      Changed(t);
      return 0;
    case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(wp == TVSIL_STATE ? t->StateImages : t->Images);
    case TVM_SETIMAGELIST: {
      HIMAGELIST& slot = wp == TVSIL_STATE ? t->StateImages : t->Images;
      // The previous list goes back to the caller. The tree only borrows image lists and never
      // destroys them.
      HIMAGELIST old = slot;
      slot = reinterpret_cast<HIMAGELIST>(lp);
      Changed(t);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM: return reinterpret_cast<LRESULT>(NextItem(t, N(t, reinterpret_cast<HTREEITEM>(lp)), wp));
    case TVM_SELECTITEM: {
      TNode* n = N(t, reinterpret_cast<HTREEITEM>(lp));
      // The low byte holds the code; flags above it are ignored.
      switch (wp & 0xFF) {
        case TVGN_CARET: return Select(t, n, TVC_UNKNOWN);
        case TVGN_DROPHILITE:
          t->Drop = n;
          Invalidate(t);
          return TRUE;
        case TVGN_FIRSTVISIBLE: {
          if (!n) return FALSE;
          // Opens the ancestors first, because RowOf gives -1 for an item in a closed branch.
          EnsureVisible(t, n);
          SetTop(t, RowOf(t, n));
          return TRUE;
        }
        default: return FALSE;
      }
    }
    case TVM_GETITEM:
      if (!lp || !N(t, reinterpret_cast<TVITEM*>(lp)->hItem)) return FALSE;
      GetItem(t, *reinterpret_cast<TVITEM*>(lp));
      return TRUE;
    case TVM_SETITEM: return lp ? SetItem(t, *reinterpret_cast<const TVITEM*>(lp)) : FALSE;
    case TVM_GETITEMSTATE: {
      TNode* n = N(t, reinterpret_cast<HTREEITEM>(wp));
      return n ? StateOf(t, n) & static_cast<UINT>(lp) : 0;
    }
    case TVM_EDITLABEL: return reinterpret_cast<LRESULT>(BeginEdit(t, N(t, reinterpret_cast<HTREEITEM>(lp))));
    case TVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(t->Edit);
    case TVM_ENDEDITLABELNOW: EndEdit(t, wp != 0); return TRUE;
    case TVM_GETVISIBLECOUNT: return PageRows(t);
    case TVM_HITTEST: {
      auto* hi = reinterpret_cast<TVHITTESTINFO*>(lp);
      if (!hi) return 0;
      hi->hItem = H(HitTest(t, hi->pt, &hi->flags));
      return reinterpret_cast<LRESULT>(hi->hItem);
    }
    case TVM_SORTCHILDREN: {
      // No item means the top level, and nonzero wp sorts the levels below as well. Callback texts
      // are asked for during each comparison.
      TNode* n = N(t, reinterpret_cast<HTREEITEM>(lp));
      SortKids(n ? n : &t->Root, wp != 0,
               [t](TNode* a, TNode* b) { return NoCaseCompare(TextOf(t, a), TextOf(t, b)) < 0; });
      Changed(t);
      return TRUE;
    }
    case TVM_SORTCHILDRENCB: {
      auto* cb = reinterpret_cast<const TVSORTCB*>(lp);
      if (!cb || !cb->lpfnCompare) return FALSE;
      TNode* n = N(t, cb->hParent);
      PFNTVCOMPARE compare = cb->lpfnCompare;
      LPARAM data = cb->lParam;
      // The caller's function sees only the lParam values of two items and its own data, never the
      // nodes.
      SortKids(n ? n : &t->Root, wp != 0,
               [compare, data](TNode* a, TNode* b) { return compare(a->Param, b->Param, data) < 0; });
      Changed(t);
      return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
      TNode* n = N(t, reinterpret_cast<HTREEITEM>(lp));
      if (!n) return FALSE;
      EnsureVisible(t, n);
      return TRUE;
    }
    case TVM_SETITEMHEIGHT: {
      int old = ItemHeight(t);
      // Read as a short, so -1 passed as 0xFFFF counts as negative and returns to the height
      // worked out from font and images.
      t->ItemHeight = static_cast<int>(static_cast<short>(wp)) > 0 ? static_cast<int>(wp) : 0;
      Changed(t);
      return old;
    }
    case TVM_GETITEMHEIGHT: return ItemHeight(t);
    case TVM_SETBKCOLOR: {
      COLORREF old = t->Bk;
      // CLR_NONE, which is -1 as a colour, brings back the system colour when painting.
      t->Bk = static_cast<COLORREF>(lp);
      Invalidate(t);
      return static_cast<LRESULT>(old);
    }
    case TVM_GETBKCOLOR: return static_cast<LRESULT>(t->Bk);
    case TVM_SETTEXTCOLOR: {
      COLORREF old = t->Fg;
      t->Fg = static_cast<COLORREF>(lp);
      Invalidate(t);
      return static_cast<LRESULT>(old);
    }
    case TVM_GETTEXTCOLOR: return static_cast<LRESULT>(t->Fg);
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace stdctl_treeview

void RegisterTreeViewClass() {
  static bool done = false;
  if (done) return;
  // Stays false if registration fails, so the next call tries again; after a success further calls
  // do nothing.
  done = RegisterStandardClass(WC_TREEVIEW, &stdctl_treeview::TreeProc);
}
