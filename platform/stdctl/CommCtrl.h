// The platform's common controls: the image list object.
#pragma once

#include "Gdi.h"

#include <vector>

// Declares the interface to image lists and the messages, styles and records of the header and
// list view controls. An image list is handled through an opaque pointer and passed to the
// ImageList_ functions. Item and column records travel with a control's messages, and their mask
// tells which members count. In the other direction a control reports to its parent with a record
// that starts with NMHDR; the receiver checks the code there and then casts to the larger record.
// For custom drawing and display requests the parent's answer, or what it writes into the record,
// steers the control.
struct TImageListObject;
using HIMAGELIST = TImageListObject*;

// The colour depths are the bits per pixel themselves: 0x18 is 24 and 0x20 is 32. They are values
// to compare after removing ILC_MASK, not independent flags, since ILC_COLORDDB contains the bits
// of several others.
constexpr UINT ILC_MASK = 0x1, ILC_COLOR = 0x0, ILC_COLORDDB = 0xFE, ILC_COLOR4 = 0x4, ILC_COLOR8 = 0x8,
               ILC_COLOR16 = 0x10, ILC_COLOR24 = 0x18, ILC_COLOR32 = 0x20;
// Several names share a bit: ILD_FOCUS is ILD_BLEND25, and ILD_SELECTED and ILD_BLEND are
// ILD_BLEND50. Drawing code cannot tell which name the caller used.
constexpr UINT ILD_NORMAL = 0x0, ILD_TRANSPARENT = 0x1, ILD_BLEND25 = 0x2, ILD_FOCUS = 0x2, ILD_BLEND50 = 0x4,
               ILD_SELECTED = 0x4, ILD_BLEND = 0x4, ILD_MASK = 0x10, ILD_IMAGE = 0x20, ILD_ROP = 0x40;
// Four bits that hold an overlay number, not four flags; shift right by 8 to read it.
constexpr UINT ILD_OVERLAYMASK = 0xF00;
// Overlay 3 becomes 0x300. An index of 16 would become 0x1000, outside ILD_OVERLAYMASK, hence the
// limit of 15; 0 sets no bits and names no overlay.
constexpr UINT INDEXTOOVERLAYMASK(int i) { return static_cast<UINT>(i) << 8; }
// ILCF_MOVE is zero and cannot be tested as a bit; check for ILCF_SWAP instead.
constexpr UINT ILCF_MOVE = 0x0, ILCF_SWAP = 0x1;

struct IMAGEINFO {
  HBITMAP hbmImage;
  HBITMAP hbmMask;
  int Unused1;
  int Unused2;
  RECT rcImage;
};

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST himl);
int ImageList_GetImageCount(HIMAGELIST himl);
BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT count);
BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
// Changes the size of the images; removes them all.
BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy);
COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk);
COLORREF ImageList_GetBkColor(HIMAGELIST himl);
// Adds the images of a strip bitmap (its width divided by the image width); answers the index
// of the first one or -1.
int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask);
int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask);
BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask);
int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon);
// The index -1 asks for a new image at the end instead of replacing one.
inline int ImageList_AddIcon(HIMAGELIST himl, HICON hicon) { return ImageList_ReplaceIcon(himl, -1, hicon); }
// i = -1 removes every image.
BOOL ImageList_Remove(HIMAGELIST himl, int i);
// Marks image iImage as overlay 1..15, drawn over an image when ILD_OVERLAYMASK names it.
BOOL ImageList_SetOverlayImage(HIMAGELIST himl, int iImage, int iOverlay);
BOOL ImageList_Copy(HIMAGELIST himlDst, int iDst, HIMAGELIST himlSrc, int iSrc, UINT uFlags);
BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle);
BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF rgbBk,
                      COLORREF rgbFg, UINT fStyle);
BOOL ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* pImageInfo);
HICON ImageList_GetIcon(HIMAGELIST himl, int i, UINT flags);
HIMAGELIST ImageList_Duplicate(HIMAGELIST himl);
// The whole list as bytes (size, flags, images and masks) and back.
BOOL ImageList_Write(HIMAGELIST himl, std::vector<BYTE>& data);
HIMAGELIST ImageList_Read(const std::vector<BYTE>& data);

// ---- notifications ------------------------------------------------------------------------------
// What a control tells its parent through WM_NOTIFY: the sender, its id and the code; the records
// of each control begin with it.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  // Tells the receiver which record it has been given, so it must be checked before casting. The
  // ranges lie apart: general codes run from -1, list view codes from -100 and header codes from
  // -300.
  UINT code;
};
// The codes are negative numbers stored unsigned: NM_CLICK is 0xFFFFFFFE. Compare them with the
// constants; a test for less than zero never holds.
constexpr UINT NM_OUTOFMEMORY = static_cast<UINT>(-1), NM_CLICK = static_cast<UINT>(-2),
               NM_DBLCLK = static_cast<UINT>(-3), NM_RETURN = static_cast<UINT>(-4), NM_RCLICK = static_cast<UINT>(-5),
               NM_RDBLCLK = static_cast<UINT>(-6), NM_SETFOCUS = static_cast<UINT>(-7),
               NM_KILLFOCUS = static_cast<UINT>(-8), NM_CUSTOMDRAW = static_cast<UINT>(-12),
               NM_HOVER = static_cast<UINT>(-13);

// Custom drawing: the parent is asked before the control paints, then (when it asks for it) before
// every item and sub-item, and may change colours, paint itself or ask to hear after painting.
constexpr DWORD CDDS_PREPAINT = 0x1, CDDS_POSTPAINT = 0x2, CDDS_PREERASE = 0x3, CDDS_POSTERASE = 0x4,
                CDDS_ITEM = 0x10000, CDDS_ITEMPREPAINT = 0x10001, CDDS_ITEMPOSTPAINT = 0x10002,
                CDDS_SUBITEM = 0x20000;
// Answers are combined with OR, and zero means ordinary drawing. The item and sub-item requests
// share 0x20, so their meaning follows from the stage being answered: given to an item stage, it
// asks for the sub-items.
constexpr LRESULT CDRF_DODEFAULT = 0x0, CDRF_NEWFONT = 0x2, CDRF_SKIPDEFAULT = 0x4, CDRF_NOTIFYPOSTPAINT = 0x10,
                  CDRF_NOTIFYITEMDRAW = 0x20, CDRF_NOTIFYSUBITEMDRAW = 0x20, CDRF_NOTIFYPOSTERASE = 0x40;
constexpr UINT CDIS_SELECTED = 0x1, CDIS_GRAYED = 0x2, CDIS_DISABLED = 0x4, CDIS_CHECKED = 0x8, CDIS_FOCUS = 0x10,
               CDIS_DEFAULT = 0x20, CDIS_HOT = 0x40;
struct NMCUSTOMDRAW {
  // Must stay first, as NMLVCUSTOMDRAW nests this record in turn and the same address has to serve
  // as all three types.
  NMHDR hdr;
  // Built from parts: CDDS_ITEM 0x10000 with CDDS_PREPAINT 0x1 gives 0x10001, and a sub-item adds
  // 0x20000 for 0x30001. Compare the whole value, because a test for the prepaint bit alone is
  // true at all of these levels.
  DWORD dwDrawStage;
  HDC hdc;
  RECT rc;
  DWORD_PTR dwItemSpec;
  UINT uItemState;
  LPARAM lItemlParam;
};

// ---- header ("SysHeader32") ---------------------------------------------------------------------
constexpr const char* WC_HEADER = "SysHeader32";
constexpr DWORD HDS_HORZ = 0x0, HDS_BUTTONS = 0x2, HDS_HOTTRACK = 0x4, HDS_HIDDEN = 0x8, HDS_DRAGDROP = 0x40,
                HDS_FULLDRAG = 0x80;
// HDI_WIDTH and HDI_HEIGHT are the same bit, as both refer to the one member cxy.
constexpr UINT HDI_WIDTH = 0x1, HDI_HEIGHT = 0x1, HDI_TEXT = 0x2, HDI_FORMAT = 0x4, HDI_LPARAM = 0x8,
               HDI_BITMAP = 0x10, HDI_IMAGE = 0x20, HDI_ORDER = 0x80;
// The alignment is a number in the two lowest bits. HDF_LEFT is 0, so mask with HDF_JUSTIFYMASK
// and compare; the remaining values are flags that can be added.
constexpr int HDF_LEFT = 0x0, HDF_RIGHT = 0x1, HDF_CENTER = 0x2, HDF_JUSTIFYMASK = 0x3, HDF_SORTDOWN = 0x200,
              HDF_SORTUP = 0x400, HDF_IMAGE = 0x800, HDF_BITMAP_ON_RIGHT = 0x1000, HDF_BITMAP = 0x2000,
              HDF_STRING = 0x4000, HDF_OWNERDRAW = 0x8000;
// Header messages start at 0x1200, clear of the list view messages, which end at 0x1043 here.
constexpr UINT HDM_GETITEMCOUNT = 0x1200, HDM_INSERTITEM = 0x1201, HDM_DELETEITEM = 0x1202, HDM_GETITEM = 0x1203,
               HDM_SETITEM = 0x1204, HDM_LAYOUT = 0x1205, HDM_HITTEST = 0x1206, HDM_GETITEMRECT = 0x1207,
               HDM_SETIMAGELIST = 0x1208, HDM_GETIMAGELIST = 0x1209, HDM_ORDERTOINDEX = 0x120F,
               HDM_GETORDERARRAY = 0x1211, HDM_SETORDERARRAY = 0x1212;
constexpr UINT HHT_NOWHERE = 0x1, HHT_ONHEADER = 0x2, HHT_ONDIVIDER = 0x4, HHT_ONDIVOPEN = 0x8, HHT_ABOVE = 0x100,
               HHT_BELOW = 0x200, HHT_TORIGHT = 0x400, HHT_TOLEFT = 0x800;
constexpr UINT HDN_ITEMCHANGING = static_cast<UINT>(-300), HDN_ITEMCHANGED = static_cast<UINT>(-301),
               HDN_ITEMCLICK = static_cast<UINT>(-302), HDN_ITEMDBLCLICK = static_cast<UINT>(-303),
               HDN_DIVIDERDBLCLICK = static_cast<UINT>(-305), HDN_BEGINTRACK = static_cast<UINT>(-306),
               HDN_ENDTRACK = static_cast<UINT>(-307), HDN_TRACK = static_cast<UINT>(-308),
               HDN_BEGINDRAG = static_cast<UINT>(-310), HDN_ENDDRAG = static_cast<UINT>(-311);
struct HDITEM {
  // Names the members in use by HDI_ bits. When reading, the caller sets it to say what it wants;
  // members without their bit are not to be relied on.
  UINT mask;
  int cxy;
  LPSTR pszText;
  HBITMAP hbm;
  // Size of the buffer at pszText when text is being fetched, terminator included.
  int cchTextMax;
  int fmt;
  LPARAM lParam;
  int iImage;
  // Position on the screen from the left, which parts from the item's index once columns are
  // rearranged; HDM_ORDERTOINDEX converts it back.
  int iOrder;
};
// The caller fills in pt; the HDM_HITTEST message answers in flags and iItem.
struct HDHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
};
// A forward declaration is enough because HDLAYOUT holds just a pointer; code that reads or writes
// through it needs the full type.
struct WINDOWPOS;
struct HDLAYOUT {
  // The space the header may use goes in here, and the place it should take comes back through
  // pwpos.
  RECT* prc;
  WINDOWPOS* pwpos;
};
struct NMHEADER {
  NMHDR hdr;
  int iItem;
  int iButton;
  HDITEM* pitem;
};

// ---- list view ("SysListView32") ----------------------------------------------------------------
constexpr const char* WC_LISTVIEW = "SysListView32";
// The view is a number in the two lowest bits: LVS_LIST, 0x3, has the bits of both LVS_REPORT and
// LVS_SMALLICON. Mask with LVS_TYPEMASK and compare, or a list view passes for a report.
constexpr DWORD LVS_ICON = 0x0, LVS_REPORT = 0x1, LVS_SMALLICON = 0x2, LVS_LIST = 0x3, LVS_TYPEMASK = 0x3,
                LVS_SINGLESEL = 0x4, LVS_SHOWSELALWAYS = 0x8, LVS_SORTASCENDING = 0x10, LVS_SORTDESCENDING = 0x20,
                LVS_SHAREIMAGELISTS = 0x40, LVS_NOLABELWRAP = 0x80, LVS_AUTOARRANGE = 0x100,
                LVS_EDITLABELS = 0x200, LVS_OWNERDRAWFIXED = 0x400, LVS_ALIGNLEFT = 0x800, LVS_OWNERDATA = 0x1000,
                LVS_NOSCROLL = 0x2000, LVS_NOCOLUMNHEADER = 0x4000, LVS_NOSORTHEADER = 0x8000;
// A separate set from the window style, with overlapping values: 0x1 is LVS_EX_GRIDLINES here but
// LVS_REPORT there. It is set and read by its own pair of messages.
constexpr DWORD LVS_EX_GRIDLINES = 0x1, LVS_EX_SUBITEMIMAGES = 0x2, LVS_EX_CHECKBOXES = 0x4,
                LVS_EX_TRACKSELECT = 0x8, LVS_EX_HEADERDRAGDROP = 0x10, LVS_EX_FULLROWSELECT = 0x20,
                LVS_EX_ONECLICKACTIVATE = 0x40, LVS_EX_TWOCLICKACTIVATE = 0x80, LVS_EX_INFOTIP = 0x400;
constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETBKCOLOR = 0x1000, LVM_SETBKCOLOR = 0x1001, LVM_GETIMAGELIST = 0x1002, LVM_SETIMAGELIST = 0x1003,
               LVM_GETITEMCOUNT = 0x1004, LVM_GETITEM = 0x1005, LVM_SETITEM = 0x1006, LVM_INSERTITEM = 0x1007,
               LVM_DELETEITEM = 0x1008, LVM_DELETEALLITEMS = 0x1009, LVM_GETCALLBACKMASK = 0x100A,
               LVM_SETCALLBACKMASK = 0x100B, LVM_GETNEXTITEM = 0x100C, LVM_FINDITEM = 0x100D,
               LVM_GETITEMRECT = 0x100E, LVM_SETITEMPOSITION = 0x100F, LVM_GETITEMPOSITION = 0x1010,
               LVM_GETSTRINGWIDTH = 0x1011, LVM_HITTEST = 0x1012, LVM_ENSUREVISIBLE = 0x1013, LVM_SCROLL = 0x1014,
               LVM_REDRAWITEMS = 0x1015, LVM_ARRANGE = 0x1016, LVM_EDITLABEL = 0x1017, LVM_GETEDITCONTROL = 0x1018,
               LVM_GETCOLUMN = 0x1019, LVM_SETCOLUMN = 0x101A, LVM_INSERTCOLUMN = 0x101B, LVM_DELETECOLUMN = 0x101C,
               LVM_GETCOLUMNWIDTH = 0x101D, LVM_SETCOLUMNWIDTH = 0x101E, LVM_GETHEADER = 0x101F,
               LVM_GETVIEWRECT = 0x1022, LVM_GETTEXTCOLOR = 0x1023, LVM_SETTEXTCOLOR = 0x1024,
               LVM_GETTEXTBKCOLOR = 0x1025, LVM_SETTEXTBKCOLOR = 0x1026, LVM_GETTOPINDEX = 0x1027,
               LVM_GETCOUNTPERPAGE = 0x1028, LVM_GETORIGIN = 0x1029, LVM_UPDATE = 0x102A, LVM_SETITEMSTATE = 0x102B,
               LVM_GETITEMSTATE = 0x102C, LVM_GETITEMTEXT = 0x102D, LVM_SETITEMTEXT = 0x102E,
               LVM_SETITEMCOUNT = 0x102F, LVM_SORTITEMS = 0x1030, LVM_GETSELECTEDCOUNT = 0x1032,
               LVM_SETEXTENDEDLISTVIEWSTYLE = 0x1036, LVM_GETEXTENDEDLISTVIEWSTYLE = 0x1037,
               LVM_GETSUBITEMRECT = 0x1038, LVM_SUBITEMHITTEST = 0x1039, LVM_SETHOTITEM = 0x103C,
               LVM_SETCOLUMNORDERARRAY = 0x103A, LVM_GETCOLUMNORDERARRAY = 0x103B, LVM_GETHOTITEM = 0x103D,
               LVM_GETSELECTIONMARK = 0x1042, LVM_SETSELECTIONMARK = 0x1043;
constexpr UINT LVIF_TEXT = 0x1, LVIF_IMAGE = 0x2, LVIF_PARAM = 0x4, LVIF_STATE = 0x8, LVIF_INDENT = 0x10;
// The state word holds flags in its low bits and two numbers above them: the overlay in bits 8 to
// 11 and the state image in bits 12 to 15. Overlay 1 is 0x100 and state image 2 is 0x2000; zero in
// either field means no image.
constexpr UINT LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2, LVIS_CUT = 0x4, LVIS_DROPHILITED = 0x8,
               LVIS_OVERLAYMASK = 0xF00, LVIS_STATEIMAGEMASK = 0xF000;
// The state bits equal the LVIS_ values, so they can be matched against an item's state directly;
// the bits from 0x100 up give a direction instead.
constexpr UINT LVNI_ALL = 0x0, LVNI_FOCUSED = 0x1, LVNI_SELECTED = 0x2, LVNI_CUT = 0x4, LVNI_DROPHILITED = 0x8,
               LVNI_ABOVE = 0x100, LVNI_BELOW = 0x200, LVNI_TOLEFT = 0x400, LVNI_TORIGHT = 0x800;
constexpr int LVIR_BOUNDS = 0, LVIR_ICON = 1, LVIR_LABEL = 2, LVIR_SELECTBOUNDS = 3;
// LVHT_ONITEM is the union 0x2, 0x4 and 0x8. LVHT_ABOVE shares 0x8 with the state icon, so flags
// alone cannot separate them; look at iItem as well.
constexpr UINT LVHT_NOWHERE = 0x1, LVHT_ONITEMICON = 0x2, LVHT_ONITEMLABEL = 0x4, LVHT_ONITEMSTATEICON = 0x8,
               LVHT_ONITEM = 0xE, LVHT_ABOVE = 0x8, LVHT_BELOW = 0x10, LVHT_TORIGHT = 0x20, LVHT_TOLEFT = 0x40;
constexpr int LVSIL_NORMAL = 0, LVSIL_SMALL = 1, LVSIL_STATE = 2;
constexpr UINT LVCF_FMT = 0x1, LVCF_WIDTH = 0x2, LVCF_TEXT = 0x4, LVCF_SUBITEM = 0x8, LVCF_IMAGE = 0x10,
               LVCF_ORDER = 0x20;
// Alignment, image and right-hand bitmap have the same values as their HDF_ counterparts.
constexpr int LVCFMT_LEFT = 0x0, LVCFMT_RIGHT = 0x1, LVCFMT_CENTER = 0x2, LVCFMT_JUSTIFYMASK = 0x3,
              LVCFMT_IMAGE = 0x800, LVCFMT_BITMAP_ON_RIGHT = 0x1000, LVCFMT_COL_HAS_IMAGES = 0x8000;
// Negative numbers passed in place of a width in pixels, so a width must be checked for them
// before it is used in arithmetic.
constexpr int LVSCW_AUTOSIZE = -1, LVSCW_AUTOSIZE_USEHEADER = -2;
constexpr UINT LVFI_PARAM = 0x1, LVFI_STRING = 0x2, LVFI_PARTIAL = 0x8, LVFI_WRAP = 0x20, LVFI_NEARESTXY = 0x40;
constexpr UINT LVA_DEFAULT = 0x0, LVA_ALIGNLEFT = 0x1, LVA_ALIGNTOP = 0x2, LVA_SNAPTOGRID = 0x5;
constexpr UINT LVN_ITEMCHANGING = static_cast<UINT>(-100), LVN_ITEMCHANGED = static_cast<UINT>(-101),
               LVN_INSERTITEM = static_cast<UINT>(-102), LVN_DELETEITEM = static_cast<UINT>(-103),
               LVN_DELETEALLITEMS = static_cast<UINT>(-104), LVN_BEGINLABELEDIT = static_cast<UINT>(-105),
               LVN_ENDLABELEDIT = static_cast<UINT>(-106), LVN_COLUMNCLICK = static_cast<UINT>(-108),
               LVN_BEGINDRAG = static_cast<UINT>(-109), LVN_BEGINRDRAG = static_cast<UINT>(-111),
               LVN_ODCACHEHINT = static_cast<UINT>(-113), LVN_ITEMACTIVATE = static_cast<UINT>(-114),
               LVN_ODSTATECHANGED = static_cast<UINT>(-115), LVN_ODFINDITEM = static_cast<UINT>(-152),
               LVN_HOTTRACK = static_cast<UINT>(-121), LVN_GETDISPINFO = static_cast<UINT>(-150),
               LVN_SETDISPINFO = static_cast<UINT>(-151), LVN_KEYDOWN = static_cast<UINT>(-155),
               LVN_GETINFOTIP = static_cast<UINT>(-157);
// Text or image that the parent supplies on request (LVN_GETDISPINFO).
inline LPSTR const LPSTR_TEXTCALLBACK = reinterpret_cast<LPSTR>(static_cast<intptr_t>(-1));
// Stands in iImage for an image to be asked for, so test for it before using the number as an
// index.
constexpr int I_IMAGECALLBACK = -1;

struct LVITEM {
  // Covers the members from state on; iItem and iSubItem say which cell is meant and have no bit
  // of their own.
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  // Limits which bits of state take effect: the result is the old state outside the mask and the
  // new one inside. Old 0x2 (selected) with state 0x1 and mask 0x1 gives 0x3, so the selection
  // survives.
  UINT stateMask;
  // May be LPSTR_TEXTCALLBACK, which is no address; compare the pointer before reading any
  // characters.
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
};
struct LVCOLUMN {
  UINT mask;
  int fmt;
  int cx;
  LPSTR pszText;
  int cchTextMax;
  // Ties the column to the sub-item whose text it shows, independent of iOrder, which places it on
  // the screen.
  int iSubItem;
  int iImage;
  int iOrder;
};
struct LVHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
};
struct LVFINDINFO {
  // Decides which member is the search key: psz for LVFI_STRING, lParam for LVFI_PARAM, pt with
  // vkDirection for LVFI_NEARESTXY.
  UINT flags;
  LPCSTR psz;
  LPARAM lParam;
  POINT pt;
  UINT vkDirection;
};
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  // Compare with uOldState to see what happened: selected in the new state but not in the old
  // means the item has just been selected.
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
struct NMLVDISPINFO {
  NMHDR hdr;
  // Its mask lists what the control needs, and the parent fills those members before it returns.
  LVITEM item;
};
struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};
struct NMLVCACHEHINT {
  NMHDR hdr;
  // The range runs up to and including iTo, so 10 to 14 announces five items.
  int iFrom;
  int iTo;
};
// Owner data: the parent finds an item (answer: its index or -1).
struct NMLVFINDITEM {
  NMHDR hdr;
  int iStart;  // the first item to look at
  LVFINDINFO lvfi;
};
// Owner data: a run of items changed state at once.
struct NMLVODSTATECHANGE {
  NMHDR hdr;
  int iFrom;
  int iTo;
  UINT uNewState;
  UINT uOldState;
};
// NMLVGETINFOTIP.dwFlags: the item's text shows whole; without it pszText holds the text cut.
constexpr DWORD LVGIT_UNFOLDED = 0x0001;
struct NMLVGETINFOTIP {
  NMHDR hdr;
  DWORD dwFlags;
  LPSTR pszText;
  // The most characters the parent may write to pszText, with the terminator counted.
  int cchTextMax;
  int iItem;
  int iSubItem;
  LPARAM lParam;
};
struct NMLVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  // Holds the colour about to be used; the parent changes it in place, as it does clrTextBk,
  // during a prepaint stage.
  COLORREF clrText;
  COLORREF clrTextBk;
  // Meaningful only when the draw stage contains CDDS_SUBITEM.
  int iSubItem;
};
using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);
