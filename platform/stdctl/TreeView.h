// The platform's tree view ("SysTreeView32"): items with text, images, overlay and states, children
// filled on demand, lines and buttons, keyboard and mouse selection, label editing in an inner
// edit, info tips asked of the parent, drag notifications and scroll information for the window's
// bars. Notifications reach the parent as WM_NOTIFY.
#pragma once

#include "CommCtrl.h"
#include "WinUser.h"

constexpr const char* WC_TREEVIEW = "SysTreeView32";
// Registers the class; harmless to call again.
void RegisterTreeViewClass();

// The notification header NMHDR and the NM_* codes shared by the common controls are in CommCtrl.h.

struct _TREEITEM;
using HTREEITEM = _TREEITEM*;

constexpr DWORD TVS_HASBUTTONS = 0x1, TVS_HASLINES = 0x2, TVS_LINESATROOT = 0x4, TVS_EDITLABELS = 0x8,
                TVS_DISABLEDRAGDROP = 0x10, TVS_SHOWSELALWAYS = 0x20, TVS_RTLREADING = 0x40,
                TVS_NOTOOLTIPS = 0x80, TVS_CHECKBOXES = 0x100, TVS_TRACKSELECT = 0x200,
                TVS_SINGLEEXPAND = 0x400, TVS_INFOTIP = 0x800, TVS_FULLROWSELECT = 0x1000,
                TVS_NOSCROLL = 0x2000, TVS_NONEVENHEIGHT = 0x4000;

constexpr UINT TVIF_TEXT = 0x1, TVIF_IMAGE = 0x2, TVIF_PARAM = 0x4, TVIF_STATE = 0x8, TVIF_HANDLE = 0x10,
               TVIF_SELECTEDIMAGE = 0x20, TVIF_CHILDREN = 0x40;
// TVIS_FOCUSED: the item the keyboard works from, framed while the tree has the focus; the selected
// item is also the focused one, and an item can be focused without being selected.
constexpr UINT TVIS_FOCUSED = 0x1, TVIS_SELECTED = 0x2, TVIS_CUT = 0x4, TVIS_DROPHILITED = 0x8, TVIS_BOLD = 0x10,
               TVIS_EXPANDED = 0x20, TVIS_EXPANDEDONCE = 0x40, TVIS_OVERLAYMASK = 0xF00,
               TVIS_STATEIMAGEMASK = 0xF000;
// The state image of an item: its index in the state image list, 0 for none.
constexpr UINT INDEXTOSTATEIMAGEMASK(int i) { return static_cast<UINT>(i) << 12; }
constexpr int I_CHILDRENCALLBACK = -1;  // I_IMAGECALLBACK and LPSTR_TEXTCALLBACK are in CommCtrl.h
// An item whose image or selected image is I_IMAGECALLBACK asks its parent (TVN_GETDISPINFO with
// TVIF_IMAGE or TVIF_SELECTEDIMAGE) each time it is drawn; an answer left at I_IMAGENONE draws none.
constexpr int I_IMAGENONE = -2;

struct TVITEM {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  char* pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0xFFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0xFFFE));
inline const HTREEITEM TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0xFFFD));
struct TVINSERTSTRUCT {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  TVITEM item;
};

constexpr UINT TV_FIRST = 0x1100;
constexpr UINT TVM_INSERTITEM = TV_FIRST + 0, TVM_DELETEITEM = TV_FIRST + 1, TVM_EXPAND = TV_FIRST + 2,
               TVM_GETITEMRECT = TV_FIRST + 4, TVM_GETCOUNT = TV_FIRST + 5, TVM_GETINDENT = TV_FIRST + 6,
               TVM_SETINDENT = TV_FIRST + 7, TVM_GETIMAGELIST = TV_FIRST + 8, TVM_SETIMAGELIST = TV_FIRST + 9,
               TVM_GETNEXTITEM = TV_FIRST + 10, TVM_SELECTITEM = TV_FIRST + 11, TVM_GETITEM = TV_FIRST + 12,
               TVM_SETITEM = TV_FIRST + 13, TVM_EDITLABEL = TV_FIRST + 14, TVM_GETEDITCONTROL = TV_FIRST + 15,
               TVM_GETVISIBLECOUNT = TV_FIRST + 16, TVM_HITTEST = TV_FIRST + 17,
               TVM_SORTCHILDREN = TV_FIRST + 19, TVM_ENSUREVISIBLE = TV_FIRST + 20,
               TVM_SORTCHILDRENCB = TV_FIRST + 21,
               TVM_ENDEDITLABELNOW = TV_FIRST + 22, TVM_SETITEMHEIGHT = TV_FIRST + 27,
               TVM_GETITEMHEIGHT = TV_FIRST + 28, TVM_SETBKCOLOR = TV_FIRST + 29, TVM_SETTEXTCOLOR = TV_FIRST + 30,
               TVM_GETBKCOLOR = TV_FIRST + 31, TVM_GETTEXTCOLOR = TV_FIRST + 32, TVM_GETITEMSTATE = TV_FIRST + 39;
// TVM_SORTCHILDREN (wParam: also the children's children) orders by text, case ignored;
// TVM_SORTCHILDRENCB by the callback, given both items' lParam and the sort's lParam (negative:
// the first goes first). Equal items keep their order.
using PFNTVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
struct TVSORTCB {
  HTREEITEM hParent;
  PFNTVCOMPARE lpfnCompare;
  LPARAM lParam;
};
constexpr WPARAM TVSIL_NORMAL = 0, TVSIL_STATE = 2;
constexpr WPARAM TVE_COLLAPSE = 0x1, TVE_EXPAND = 0x2, TVE_TOGGLE = 0x3, TVE_COLLAPSERESET = 0x8000;
constexpr WPARAM TVGN_ROOT = 0x0, TVGN_NEXT = 0x1, TVGN_PREVIOUS = 0x2, TVGN_PARENT = 0x3, TVGN_CHILD = 0x4,
                 TVGN_FIRSTVISIBLE = 0x5, TVGN_NEXTVISIBLE = 0x6, TVGN_PREVIOUSVISIBLE = 0x7,
                 TVGN_DROPHILITE = 0x8, TVGN_CARET = 0x9, TVGN_LASTVISIBLE = 0xA;
constexpr UINT TVC_UNKNOWN = 0x0, TVC_BYMOUSE = 0x1, TVC_BYKEYBOARD = 0x2;
constexpr UINT TVHT_NOWHERE = 0x1, TVHT_ONITEMICON = 0x2, TVHT_ONITEMLABEL = 0x4, TVHT_ONITEMINDENT = 0x8,
               TVHT_ONITEMBUTTON = 0x10, TVHT_ONITEMRIGHT = 0x20, TVHT_ONITEMSTATEICON = 0x40,
               TVHT_ONITEM = 0x46, TVHT_ABOVE = 0x100, TVHT_BELOW = 0x200, TVHT_TORIGHT = 0x400,
               TVHT_TOLEFT = 0x800;
struct TVHITTESTINFO {
  POINT pt;
  UINT flags;
  HTREEITEM hItem;
};

constexpr UINT TVN_FIRST = static_cast<UINT>(-400);
constexpr UINT TVN_SELCHANGING = TVN_FIRST - 1, TVN_SELCHANGED = TVN_FIRST - 2, TVN_GETDISPINFO = TVN_FIRST - 3,
               TVN_SETDISPINFO = TVN_FIRST - 4, TVN_ITEMEXPANDING = TVN_FIRST - 5, TVN_ITEMEXPANDED = TVN_FIRST - 6,
               TVN_BEGINDRAG = TVN_FIRST - 7, TVN_BEGINRDRAG = TVN_FIRST - 8, TVN_DELETEITEM = TVN_FIRST - 9,
               TVN_BEGINLABELEDIT = TVN_FIRST - 10, TVN_ENDLABELEDIT = TVN_FIRST - 11,
               TVN_KEYDOWN = TVN_FIRST - 12, TVN_GETINFOTIP = TVN_FIRST - 13;
struct NMTREEVIEW {
  NMHDR hdr;
  UINT action;
  TVITEM itemOld;
  TVITEM itemNew;
  POINT ptDrag;
};
struct NMTVDISPINFO {
  NMHDR hdr;
  TVITEM item;
};
struct NMTVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};
struct NMTVGETINFOTIP {
  NMHDR hdr;
  char* pszText;
  int cchTextMax;
  HTREEITEM hItem;
  LPARAM lParam;
};
