// Drawing objects: the handle table, stock objects, brushes, pens, fonts, bitmaps and DIBs, and the
// system colour table.
#include "GdiInternal.h"

#include <atomic>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

using namespace gdi_detail;

// ---------------------------------------------------------------------------------------------
// Surfaces

TSurface::TSurface(int width, int height) { Resize(width, height); }

// Wraps memory that belongs to someone else and must outlive the surface. `stride` counts pixels,
// not bytes, and may be negative: CreateDIBSection passes -w so that row 0 is the last row in
// memory.
TSurface::TSurface(uint32_t* scan0, int width, int height, int stride)
    : FScan0(scan0), FWidth(width), FHeight(height), FStride(stride), FOwned(false) {}

TSurface::~TSurface() {
  if (FOwned) std::free(FScan0);
}

// The old pixels are dropped, not carried over, and row pointers taken before are invalid
// afterwards. The constructor calls this on a fresh object, so FOwned and FScan0 need defaults in
// the class, as they are read first.
void TSurface::Resize(int width, int height) {
  if (FOwned) std::free(FScan0);
  FScan0 = nullptr;
  FWidth = std::max(0, width);
  FHeight = std::max(0, height);
  FStride = FWidth;
  // The cast comes before the product so that it is not computed in int. An empty surface still
  // asks for one element, because a null pointer is taken as failure below.
  size_t n = static_cast<size_t>(FWidth) * FHeight;
  // calloc: a large surface comes as fresh zero pages that become resident only where drawn on
  // (the screen's surface, behind GetDC(nullptr), is mostly never drawn on at all).
  FScan0 = static_cast<uint32_t*>(std::calloc(n ? n : 1, sizeof(uint32_t)));
  if (!FScan0) throw std::bad_alloc();
  FOwned = true;
}

// ---------------------------------------------------------------------------------------------
// Handle table

namespace {

// Never destroyed: objects held by other statics are freed at exit after this unit's statics would
// be gone, and must still find their handles to free them.
std::mutex& TableLock() {
  static auto* m = new std::mutex;
  return *m;
}
// The live DIB sections of other depths than 32 bits (under the table's lock): the ones GdiFlush
// brings up to date, kept apart so that a flush, which ScanLine makes for every row it answers,
// does not walk every handle.
std::unordered_set<HBITMAP__*>& OtherDepthDibs() {
  static auto* s = new std::unordered_set<HBITMAP__*>;
  return *s;
}
// Live handles and whether each is a DC.
std::unordered_map<const void*, bool>& Table() {
  static auto* t = new std::unordered_map<const void*, bool>;
  return *t;
}

// Answers 0 for null or unknown values, 1 for a drawing object and 2 for a DC. The handle is
// looked up by its address without being dereferenced, so a stale or made-up value is harmless
// here.
int KindOf(const void* h) {
  if (!h) return 0;
  std::lock_guard<std::mutex> g(TableLock());
  auto it = Table().find(h);
  return it == Table().end() ? 0 : it->second ? 2 : 1;
}

}  // namespace

namespace gdi_detail {

void RegisterHandle(const void* h, bool dc) {
  std::lock_guard<std::mutex> g(TableLock());
  Table()[h] = dc;
}
// Together with the other functions of the table this takes the lock itself. The mutex is not
// recursive, so call none of them while holding TableLock.
void UnregisterHandle(const void* h) {
  std::lock_guard<std::mutex> g(TableLock());
  Table().erase(h);
}
bool IsLiveHandle(const void* h) {
  if (!h) return false;
  std::lock_guard<std::mutex> g(TableLock());
  return Table().count(h) != 0;
}

// The registered address is taken as a TGdiObject as it is. A type entered as a non-DC must
// therefore have TGdiObject as its base at offset 0.
TGdiObject* ObjectOf(HGDIOBJ h) {
  if (KindOf(h) != 1) return nullptr;
  return static_cast<TGdiObject*>(h);
}

HDC__* DCOf(HDC dc) { return KindOf(dc) == 2 ? dc : nullptr; }

// The common step of the ...Of functions: a dead handle, a DC and an object of another type all
// come back as null, so callers need a single test.
template <class T>
static T* Typed(HGDIOBJ h, DWORD type) {
  TGdiObject* o = ObjectOf(h);
  if (!o || o->Type != type) return nullptr;
  return static_cast<T*>(o);
}

// GDI lets COLOR_x + 1 stand for a system brush. Value 6 gives index 5, the COLOR_WINDOW brush.
// Such values are not in the handle table, so they are translated before the lookup.
HBRUSH__* BrushOf(HBRUSH h) {
  auto v = reinterpret_cast<uintptr_t>(h);
  if (v >= 1 && v <= SYSCOLOR_COUNT) return static_cast<HBRUSH__*>(static_cast<void*>(GetSysColorBrush(int(v - 1))));
  return Typed<HBRUSH__>(h, OBJ_BRUSH);
}
HPEN__* PenOf(HPEN h) {
  TGdiObject* o = ObjectOf(h);
  if (!o || (o->Type != OBJ_PEN && o->Type != OBJ_EXTPEN)) return nullptr;
  return static_cast<HPEN__*>(o);
}
HFONT__* FontOf(HFONT h) { return Typed<HFONT__>(h, OBJ_FONT); }
HBITMAP__* BitmapOf(HBITMAP h) { return Typed<HBITMAP__>(h, OBJ_BITMAP); }
HRGN__* RgnOf(HRGN h) { return Typed<HRGN__>(h, OBJ_REGION); }
HICON__* IconOf(HICON h) { return Typed<HICON__>(h, kIconType); }

// The handle leaves the table before the memory goes. The other way round, a new object could be
// given the same address and register it, and the late erase would then remove that object's
// entry.
static void FreeObject(TGdiObject* o) {
  UnregisterHandle(o);
  delete o;
}

void AddRef(HGDIOBJ h) {
  if (TGdiObject* o = ObjectOf(h)) ++o->RefCount;
}

// Undoes one AddRef. An object deleted while held by two DCs has RefCount 2 and DeletePending set:
// the first Release leaves 1, the second reaches 0 and frees it. Without a pending delete,
// reaching 0 changes nothing else.
void Release(HGDIOBJ h) {
  TGdiObject* o = ObjectOf(h);
  if (!o) return;
  if (o->RefCount > 0) --o->RefCount;
  if (o->RefCount == 0 && o->DeletePending) FreeObject(o);
}

// A top byte of 0xFF marks a system colour whose index is in the low byte: 0xFF000005 gives the
// current COLOR_WINDOW. An index beyond the table gives black.
COLORREF ResolveColor(COLORREF c) {
  if ((c & 0xFF000000u) == 0xFF000000u) {
    unsigned i = c & 0xFF;
    return i < SYSCOLOR_COUNT ? g_SysColors[i] : 0;
  }
  return c & 0x00FFFFFF;  // palette-relative and palette-index forms: the RGB part
}

}  // namespace gdi_detail

// Icons are refused, since they are not deleted by this call. Stock objects and system brushes
// report success and stay alive, so a program may delete what it got from GetStockObject. A second
// delete of a freed handle answers FALSE, because the handle has left the table.
BOOL DeleteObject(HGDIOBJ obj) {
  TGdiObject* o = ObjectOf(obj);
  if (!o) return FALSE;
  if (o->Type == kIconType) return FALSE;
  if (o->Stock) return TRUE;
  if (o->Type == OBJ_BRUSH && static_cast<HBRUSH__*>(o)->SysColor >= 0) return TRUE;
  if (o->RefCount > 0) {
    // Still selected: it goes when the last DC lets it go.
    o->DeletePending = true;
    return TRUE;
  }
  FreeObject(o);
  return TRUE;
}

// DCs and objects share the table but not a base class, so the DC question is settled first. Icons
// are live handles and still answer 0, as their type is internal.
DWORD GetObjectType(HGDIOBJ obj) {
  if (HDC__* dc = DCOf(static_cast<HDC>(obj))) return dc->Memory ? OBJ_MEMDC : OBJ_DC;
  if (TGdiObject* o = ObjectOf(obj)) return o->Type == kIconType ? 0 : o->Type;
  return 0;
}

// ---------------------------------------------------------------------------------------------
// System colours

namespace gdi_detail {

// The platform's colour scheme, 0x00BBGGRR.
COLORREF g_SysColors[SYSCOLOR_COUNT] = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 0, 0),        // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(51, 153, 255),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(67, 78, 84),     // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // 25: unused
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(51, 153, 255),   // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};

}  // namespace gdi_detail

namespace {

// Built once, at first use, as a single array. Its elements must not be deleted one by one, and
// the Stock mark makes DeleteObject leave them alone. Their addresses stay the same, so
// SetSysColors can recolour brushes that programs already hold.
HBRUSH__* SysBrushes() {
  static HBRUSH__* brushes = [] {
    auto* b = new HBRUSH__[SYSCOLOR_COUNT];
    for (int i = 0; i < SYSCOLOR_COUNT; ++i) {
      b[i].Type = OBJ_BRUSH;
      b[i].Stock = true;
      b[i].Style = BS_SOLID;
      b[i].Color = g_SysColors[i];
      b[i].SysColor = i;
      RegisterHandle(&b[i]);
    }
    return b;
  }();
  return brushes;
}

}  // namespace

DWORD GetSysColor(int index) {
  if (index < 0 || index >= SYSCOLOR_COUNT) return 0;
  return g_SysColors[index];
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= SYSCOLOR_COUNT) return nullptr;
  return &SysBrushes()[index];
}

namespace {
std::atomic<void (*)()> SysColorChangeNotice{nullptr};
}  // namespace

void SetSysColorChangeNotice(void (*notice)()) { SysColorChangeNotice = notice; }

// Writes each colour both to the table and to the shared brush, so GetSysColor and
// GetSysColorBrush keep agreeing. An index out of range is skipped without failing the call. The
// mask removes the top byte, so an entry is a plain RGB value.
BOOL SetSysColors(int count, const INT* indexes, const COLORREF* colors) {
  if (count < 0 || (count > 0 && (!indexes || !colors))) return FALSE;
  HBRUSH__* b = SysBrushes();
  for (int i = 0; i < count; ++i) {
    if (indexes[i] < 0 || indexes[i] >= SYSCOLOR_COUNT) continue;
    g_SysColors[indexes[i]] = colors[i] & 0xFFFFFF;
    b[indexes[i]].Color = colors[i] & 0xFFFFFF;
  }
  // Loaded once into a local, so the pointer tested is the pointer called even if another thread
  // replaces it. It runs after the whole batch, once per call, when the colours are already in
  // place.
  if (auto notice = SysColorChangeNotice.load(); notice && count > 0) notice();
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Brushes

namespace {

// Sets what the kinds of brush share and registers the result. Hatch, pattern and stock marks are
// added by the callers, before the handle is given out.
HBRUSH__* NewBrush(UINT style, COLORREF color) {
  auto* b = new HBRUSH__;
  b->Type = OBJ_BRUSH;
  b->Style = style;
  b->Color = color;
  RegisterHandle(b);
  return b;
}

HBRUSH__* StockBrush(UINT style, COLORREF color) {
  HBRUSH__* b = NewBrush(style, color);
  b->Stock = true;
  return b;
}

HPEN__* StockPen(DWORD style, COLORREF color) {
  auto* p = new HPEN__;
  p->Type = OBJ_PEN;
  p->Style = style;
  p->Color = color;
  p->Stock = true;
  RegisterHandle(p);
  return p;
}

// A positive height is the height of the character cell, a negative one that of the characters
// themselves, as in LOGFONT. Hence the 13 and -11 in the stock table.
HFONT__* StockFont(const char* face, int height, int weight, BYTE pitch) {
  auto* f = new HFONT__;
  f->Type = OBJ_FONT;
  f->Stock = true;
  f->Lf.lfHeight = height;
  f->Lf.lfWeight = weight;
  f->Lf.lfPitchAndFamily = pitch;
  std::strncpy(f->Lf.lfFaceName, face, LF_FACESIZE - 1);
  RegisterHandle(f);
  return f;
}

// Slots not filled below stay null, and GetStockObject then returns null as for a bad index. The
// array size and the bound of 20 in GetStockObject belong together.
struct TStock {
  HGDIOBJ Objects[20] = {};
  HBITMAP Bitmap = nullptr;
  // Runs inside the initialisation of the static in Stock(). Nothing called from here may reach
  // GetStockObject or DefaultBitmap, as that would re-enter the unfinished initialisation.
  TStock() {
    Objects[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
    Objects[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(192, 192, 192));
    Objects[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(128, 128, 128));
    Objects[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(64, 64, 64));
    Objects[BLACK_BRUSH] = StockBrush(BS_SOLID, RGB(0, 0, 0));
    Objects[NULL_BRUSH] = StockBrush(BS_NULL, 0);
    Objects[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
    Objects[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
    Objects[NULL_PEN] = StockPen(PS_NULL, 0);
    Objects[OEM_FIXED_FONT] = StockFont("Courier New", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    Objects[ANSI_FIXED_FONT] = StockFont("Courier New", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    Objects[ANSI_VAR_FONT] = StockFont("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    Objects[SYSTEM_FONT] = StockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    Objects[DEVICE_DEFAULT_FONT] = StockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    auto* pal = new HPALETTE__;
    pal->Type = OBJ_PAL;
    pal->Stock = true;
    // The 20 static colours, black first.
    const BYTE rgb[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                             {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
                             {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
                             {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    for (const auto& e : rgb) pal->Entries.push_back(PALETTEENTRY{e[0], e[1], e[2], 0});
    RegisterHandle(pal);
    Objects[DEFAULT_PALETTE] = pal;
    Objects[SYSTEM_FIXED_FONT] = StockFont("Courier New", 16, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    Objects[DEFAULT_GUI_FONT] = StockFont("MS Shell Dlg", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    Objects[DC_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
    Objects[DC_PEN] = StockPen(PS_SOLID, 0);
    // The bitmap that DefaultBitmap returns, one monochrome pixel. CreateBitmap and
    // CreateCompatibleBitmap give it out for empty sizes, so it is marked as stock to survive a
    // DeleteObject by such a caller.
    Bitmap = NewBitmap(1, 1, 1);
    BitmapOf(Bitmap)->Stock = true;
  }
};

TStock& Stock() {
  static TStock* s = new TStock;
  return *s;
}

}  // namespace

HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= 20) return nullptr;
  return Stock().Objects[index];
}

namespace gdi_detail {
HBITMAP DefaultBitmap() { return Stock().Bitmap; }
}  // namespace gdi_detail

HBRUSH CreateSolidBrush(COLORREF color) { return NewBrush(BS_SOLID, color); }

// The entries are copied, so the caller's LOGPALETTE may go afterwards. It must really hold
// palNumEntries entries, more than its declared array shows.
HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp || lp->palVersion != 0x300 || lp->palNumEntries == 0) return nullptr;
  auto* pal = new HPALETTE__;
  pal->Type = OBJ_PAL;
  pal->Entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  RegisterHandle(pal);
  return pal;
}

// Without a buffer the answer is the size of the palette. With one, copying stops at the palette's
// end: start 18 and count 5 on the 20 stock entries copy two and return 2.
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* entries) {
  TGdiObject* o = ObjectOf(pal);
  if (!o || o->Type != OBJ_PAL) return 0;
  const auto& all = static_cast<HPALETTE__*>(o)->Entries;
  if (!entries) return static_cast<UINT>(all.size());
  UINT n = 0;
  for (; n < count && start + n < all.size(); ++n) entries[n] = all[start + n];
  return n;
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  HBRUSH__* b = NewBrush(BS_HATCHED, color);
  b->Hatch = hatch;
  return b;
}

// The brush takes a copy of the pixels, so drawing on the bitmap later or deleting it does not
// change the pattern. The bitmap handle is stored without adding a reference, and GetObject
// reports it.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  HBITMAP__* bm = BitmapOf(bitmap);
  if (!bm || !bm->Surface || bm->Surface->Width() <= 0 || bm->Surface->Height() <= 0) return nullptr;
  // A program may have written straight into the bits of a DIB section of another depth. This
  // carries them into the surface that is copied below.
  bm->RawToSurface();
  HBRUSH__* b = NewBrush(BS_PATTERN, 0);
  const TSurface& s = *bm->Surface;
  b->PatW = s.Width();
  b->PatH = s.Height();
  b->MonoPattern = bm->Bpp == 1;
  b->Pattern.resize(static_cast<size_t>(b->PatW) * b->PatH);
  // Copied row by row because the surface's rows may lie in reverse order in memory, as in a
  // bottom-up 32-bit section, while the pattern is packed top-down.
  for (int y = 0; y < b->PatH; ++y) std::memcpy(&b->Pattern[size_t(y) * b->PatW], s.Row(y), b->PatW * 4);
  b->PatternBitmap = bitmap;
  return b;
}

// lbHatch has three meanings, chosen by the style: a hatch number, a bitmap handle or the address
// of a packed DIB. For the DIB, lbColor carries the usage value instead of a colour.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    case BS_DIBPATTERNPT: return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(lb->lbHatch), lb->lbColor);
    default: return nullptr;
  }
}

HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
  if (!packedDib || usage != DIB_RGB_COLORS) return nullptr;
  auto* bmi = static_cast<const BITMAPINFO*>(packedDib);
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  // A packed DIB is header, colour table and bits in one block, so the table's length is needed to
  // find the bits. With 8 bits per pixel, biClrUsed 0 and a 40-byte header, 256 entries of 4 bytes
  // put them at offset 1064.
  int colors = h.biBitCount <= 8 ? (h.biClrUsed ? int(h.biClrUsed) : 1 << h.biBitCount) : 0;
  if (h.biCompression == BI_BITFIELDS) colors = 3;
  const uint8_t* bits = static_cast<const uint8_t*>(packedDib) + h.biSize + colors * sizeof(RGBQUAD);
  HBITMAP tmp = CreateDIBitmap(nullptr, &h, CBM_INIT, bits, bmi, usage);
  if (!tmp) return nullptr;
  HBRUSH b = CreatePatternBrush(tmp);
  if (b) {
    // The temporary bitmap is deleted below, so its handle must not stay in the brush. The DIB
    // also brought its own colours, so the pattern is not marked as monochrome even when it had
    // one bit per pixel.
    BrushOf(b)->PatternBitmap = nullptr;
    BrushOf(b)->MonoPattern = false;
    BrushOf(b)->Style = BS_DIBPATTERN;
  }
  DeleteObject(tmp);
  return b;
}

// ---------------------------------------------------------------------------------------------
// Pens and fonts

HPEN CreatePen(int style, int width, COLORREF color) {
  // Drops all bits but the line style. Styles above PS_INSIDEFRAME are refused: this call has no
  // way to pass the dash lengths of a user style.
  DWORD s = static_cast<DWORD>(style) & PS_STYLE_MASK;
  if (s > PS_INSIDEFRAME) return nullptr;
  auto* p = new HPEN__;
  p->Type = OBJ_PEN;
  p->Style = s;
  p->Width = std::max(0, width);
  p->Color = color;
  // Wide pens are solid or inside-frame only.
  if (p->Width > 1 && s != PS_NULL && s != PS_INSIDEFRAME) p->Style = PS_SOLID;
  RegisterHandle(p);
  return p;
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return nullptr;
  return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

// A user style needs its lengths and a cosmetic pen must have width 1; other input is refused
// before anything is allocated. The style lengths are copied, so the caller's array may go.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
  if (!brush) return nullptr;
  DWORD s = style & PS_STYLE_MASK;
  if (s == PS_USERSTYLE && (styleCount == 0 || !styles)) return nullptr;
  if ((style & PS_TYPE_MASK) == PS_COSMETIC && width != 1) return nullptr;
  auto* p = new HPEN__;
  p->Type = OBJ_EXTPEN;
  p->Extended = true;
  p->Style = style;
  p->Width = static_cast<int>(width);
  p->Color = brush->lbStyle == BS_NULL ? 0 : brush->lbColor;
  // A null brush turns the line style into PS_NULL while the type, cap and join bits stay.
  // GetObject later derives BS_NULL from exactly this.
  if (brush->lbStyle == BS_NULL) p->Style = (style & ~PS_STYLE_MASK) | PS_NULL;
  if (s == PS_USERSTYLE) p->UserStyle.assign(styles, styles + styleCount);
  RegisterHandle(p);
  return p;
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return nullptr;
  auto* f = new HFONT__;
  f->Type = OBJ_FONT;
  f->Lf = *lf;
  // A caller may have filled the whole array without a terminator. Later readers take it as a C
  // string.
  f->Lf.lfFaceName[LF_FACESIZE - 1] = 0;
  RegisterHandle(f);
  return f;
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // `lf` starts zeroed and at most LF_FACESIZE - 1 characters are copied, so a long name is cut
  // and still terminated.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

// ---------------------------------------------------------------------------------------------
// Bitmaps

namespace gdi_detail {

// Bpp records the depth the bitmap claims. The surface holds a uint32_t per pixel in any case, so
// a bitmap with Bpp 1 is drawn on like a 32-bit one.
HBITMAP NewBitmap(int w, int h, int bpp) {
  auto* b = new HBITMAP__;
  b->Type = OBJ_BITMAP;
  b->Bpp = bpp;
  b->Surface = std::make_unique<TSurface>(w, h);
  RegisterHandle(b);
  return b;
}

// The pixels stay the property of the caller and have to outlive the bitmap, since the surface
// does not free them. `stride` counts pixels.
HBITMAP NewBitmapOver(uint32_t* scan0, int w, int h, int stride) {
  auto* b = new HBITMAP__;
  b->Type = OBJ_BITMAP;
  b->Bpp = 32;
  b->Surface = std::make_unique<TSurface>(scan0, w, h, stride);
  RegisterHandle(b);
  return b;
}

}  // namespace gdi_detail

namespace {

// DIB rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 units, so
// 12 bytes. GetBitmapBits and SetBitmapBits use two-byte padding instead.
int StrideBytes(int width, int bpp) { return ((width * bpp + 31) / 32) * 4; }

// Reads pixel x of a DIB row of any supported depth as 0x00RRGGBB (32-bit rows keep their alpha).
uint32_t ReadDibPixel(const uint8_t* row, int x, int bpp, const RGBQUAD* table, int tableSize, const DWORD* masks) {
  // A pixel may name an entry beyond a short colour table. It reads as black instead of running
  // past the table.
  auto fromTable = [&](int i) -> uint32_t {
    if (i >= tableSize) return 0;
    const RGBQUAD& q = table[i];
    return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
  };
  switch (bpp) {
    // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 7 - 2 = 5. At 4
    // bits, even pixels take the upper half of the byte.
    case 1: return fromTable((row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4: return fromTable((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
    case 8: return fromTable(row[x]);
    case 16: {
      uint16_t v = uint16_t(row[2 * x] | (row[2 * x + 1] << 8));
      // The green mask alone tells 5-6-5 from 5-5-5, as it is the one with the sixth bit. Without
      // masks the layout is 5-5-5.
      if (masks && masks[1] == 0x07E0) {
        int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        // The top bits are repeated in the low ones so that full intensity stays full: 31 becomes
        // 248 | 7 = 255, where a plain shift would stop at 248.
        return (uint32_t((r << 3) | (r >> 2)) << 16) | (uint32_t((g << 2) | (g >> 4)) << 8) | uint32_t((b << 3) | (b >> 2));
      }
      int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
      return (uint32_t((r << 3) | (r >> 2)) << 16) | (uint32_t((g << 3) | (g >> 2)) << 8) | uint32_t((b << 3) | (b >> 2));
    }
    case 24: return (uint32_t(row[3 * x + 2]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x];
    case 32: {
      uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return v;
    }
  }
  return 0;
}

// Least squared distance in RGB; alpha is ignored, the first of equals wins and an empty table
// gives 0. Between black and white, 0x808080 goes to white, as 3 * 127² = 48387 is less than 3 *
// 128² = 49152.
int NearestIndex(uint32_t p, const RGBQUAD* table, int n) {
  int best = 0, bestD = INT32_MAX;
  int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  for (int i = 0; i < n; ++i) {
    int dr = r - table[i].rgbRed, dg = g - table[i].rgbGreen, db = b - table[i].rgbBlue;
    int d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

// The counterpart of ReadDibPixel. At 1 and 4 bits several pixels share a byte, so just the bits
// of pixel x are replaced and the neighbours keep theirs.
void WriteDibPixel(uint8_t* row, int x, int bpp, uint32_t p, const RGBQUAD* table, int tableSize) {
  switch (bpp) {
    case 1: {
      int i = NearestIndex(p, table, tableSize);
      uint8_t bit = uint8_t(0x80 >> (x & 7));
      if (i) row[x >> 3] |= bit;
      else row[x >> 3] &= uint8_t(~bit);
      break;
    }
    case 4: {
      int i = NearestIndex(p, table, tableSize) & 0xF;
      uint8_t& byte = row[x >> 1];
      byte = (x & 1) ? uint8_t((byte & 0xF0) | i) : uint8_t((byte & 0x0F) | (i << 4));
      break;
    }
    case 8: row[x] = uint8_t(NearestIndex(p, table, tableSize)); break;
    case 16: {
      // Keeps the top five bits of each component, in 5-5-5 layout. Red is taken from bits 19 to
      // 23 of the pixel and ends in bits 10 to 14.
      uint16_t v = uint16_t(((p >> 19) & 31) << 10 | ((p >> 11) & 31) << 5 | ((p >> 3) & 31));
      row[2 * x] = uint8_t(v);
      row[2 * x + 1] = uint8_t(v >> 8);
      break;
    }
    case 24:
      row[3 * x] = uint8_t(p);
      row[3 * x + 1] = uint8_t(p >> 8);
      row[3 * x + 2] = uint8_t(p >> 16);
      break;
    case 32: std::memcpy(row + 4 * x, &p, 4); break;
  }
}

const RGBQUAD kMonoTable[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};

}  // namespace

// Takes over what a program wrote into the section's bits and overwrites the whole surface, so
// drawing not yet passed through SurfaceToRaw is lost. A 32-bit section draws directly on its bits
// and needs no conversion. In bottom-up bits, surface row 0 is the last row.
void HBITMAP__::RawToSurface() {
  if (!Dib || Bpp == 32 || !Surface) return;
  int h = Surface->Height(), w = Surface->Width();
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = RawBits.data() + size_t(TopDown ? y : h - 1 - y) * RawStride;
    uint32_t* dst = Surface->Row(y);
    for (int x = 0; x < w; ++x)
      dst[x] = ReadDibPixel(row, x, Bpp, ColorTable.data(), int(ColorTable.size()), nullptr);
  }
}

// The opposite way, overwriting the bits from the surface. With a colour table each pixel becomes
// the nearest entry, so a round trip can change colours that are not in the table.
void HBITMAP__::SurfaceToRaw() {
  if (!Dib || Bpp == 32 || !Surface) return;
  int h = Surface->Height(), w = Surface->Width();
  for (int y = 0; y < h; ++y) {
    uint8_t* row = RawBits.data() + size_t(TopDown ? y : h - 1 - y) * RawStride;
    const uint32_t* src = Surface->Row(y);
    for (int x = 0; x < w; ++x) WriteDibPixel(row, x, Bpp, src[x], ColorTable.data(), int(ColorTable.size()));
  }
}

// The surface still belongs to the bitmap, so do not free it, and do not use it after the bitmap
// is gone.
TSurface* GetBitmapSurface(HBITMAP bitmap) {
  HBITMAP__* b = BitmapOf(bitmap);
  return b ? b->Surface.get() : nullptr;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  if (width < 0 || height < 0 || planes != 1) return nullptr;
  // An empty size gives the shared 1 x 1 stock bitmap and not null. Code that goes on to change
  // the result must reckon with a bitmap that is not its own.
  if (width == 0 || height == 0) return DefaultBitmap();
  int bpp;
  switch (bitCount) {
    case 1: bpp = 1; break;
    // Depths other than 1 are all kept as 32-bit bitmaps, so GetObject reports 32 even if 8 was
    // asked for.
    case 4: case 8: case 16: case 24: case 32: bpp = 32; break;
    default: return nullptr;
  }
  HBITMAP h = NewBitmap(width, height, bpp);
  if (bits) SetBitmapBits(h, StrideBytes(width, int(bitCount)) * height, bits);
  // Device-dependent bits are given in the requested depth; remember it for the conversion.
  return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  if (!bm) return nullptr;
  if (bm->bmBitsPixel != 1 && bm->bmBitsPixel != 32) {
    HBITMAP h = CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, nullptr);
    return h;
  }
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (width < 0 || height < 0) return nullptr;
  if (width == 0 || height == 0) return DefaultBitmap();
  // No DC at all means a 32-bit bitmap, but a non-null DC that is not live makes the call fail. A
  // monochrome DC leads to a 1-bit bitmap.
  HDC__* d = dc ? DCOf(dc) : nullptr;
  if (dc && !d) return nullptr;
  int bpp = (d && d->Mono()) ? 1 : 32;
  return NewBitmap(width, height, bpp);
}

namespace {

// The gate for the functions that compute addresses from a header: positive width, at least one
// row, one plane and a full-size header. Run-length compression is refused, and bit fields are
// accepted at 16 and 32 bits.
bool ValidHeader(const BITMAPINFOHEADER& h) {
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || DibRows(h.biHeight) == 0 || h.biPlanes != 1)
    return false;
  switch (h.biBitCount) {
    case 1: case 4: case 8: case 24: case 32: return h.biCompression == BI_RGB || (h.biBitCount == 32 && h.biCompression == BI_BITFIELDS);
    case 16: return h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS;
    default: return false;
  }
}

std::vector<RGBQUAD> TableOf(const BITMAPINFO* bmi) {
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  std::vector<RGBQUAD> t;
  if (h.biBitCount > 8) return t;
  // biClrUsed is limited to what the depth can address, so a header claiming 1000 colours at 8
  // bits has 256 read. Zero means a full table.
  int n = h.biClrUsed ? int(std::min<DWORD>(h.biClrUsed, 1u << h.biBitCount)) : 1 << h.biBitCount;
  // The table starts biSize bytes in, not after sizeof(BITMAPINFOHEADER), because longer headers
  // are accepted too.
  const RGBQUAD* q = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(bmi) + h.biSize);
  t.assign(q, q + n);
  return t;
}

const DWORD* MasksOf(const BITMAPINFO* bmi) {
  if (bmi->bmiHeader.biCompression != BI_BITFIELDS) return nullptr;
  return reinterpret_cast<const DWORD*>(reinterpret_cast<const uint8_t*>(bmi) + bmi->bmiHeader.biSize);
}

}  // namespace

// Creates a bitmap whose bits the program can write directly. At 32 bits the surface is laid over
// those bits; at other depths there are two buffers, kept in step by RawToSurface and
// SurfaceToRaw. `*bits` is cleared first, so it is null after a failure, and it points into memory
// owned by the bitmap.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE section, DWORD) {
  if (bits) *bits = nullptr;
  if (!bmi || usage != DIB_RGB_COLORS || section || !ValidHeader(bmi->bmiHeader)) return nullptr;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  if (h.biBitCount == 16) return nullptr;  // not used by the system; refused rather than misdrawn
  int w = h.biWidth, hh = DibRows(h.biHeight);
  // Multiplied in 64 bits so that huge sizes are caught instead of wrapping. The limit of 2^28
  // pixels is 1 GiB at 32 bits.
  if (int64_t(w) * hh > (int64_t(1) << 28)) return nullptr;
  auto* b = new HBITMAP__;
  b->Type = OBJ_BITMAP;
  b->Dib = true;
  b->TopDown = h.biHeight < 0;
  b->Bpp = h.biBitCount;
  if (b->Bpp == 32) {
    b->Pixels.assign(size_t(w) * hh, 0);
    // For bottom-up bits, surface row 0 is the last row in memory and the stride is negative. At
    // 100 x 50 it starts at pixel 4900, and row 1 is at 4800.
    uint32_t* scan0 = b->TopDown ? b->Pixels.data() : b->Pixels.data() + size_t(hh - 1) * w;
    b->Surface = std::make_unique<TSurface>(scan0, w, hh, b->TopDown ? w : -w);
  } else {
    b->RawStride = StrideBytes(w, b->Bpp);
    b->RawBits.assign(size_t(b->RawStride) * hh, 0);
    b->ColorTable = TableOf(bmi);
    b->Surface = std::make_unique<TSurface>(w, hh);
    // Zeroed bits mean entry 0 of the colour table, which need not be black, so the new surface
    // has to be filled from them.
    b->RawToSurface();
  }
  RegisterHandle(b);
  if (b->Bpp != 32) {
    std::lock_guard<std::mutex> g(TableLock());
    OtherDepthDibs().insert(b);
  }
  if (bits) *bits = b->BitsPtr();
  return b;
}

HBITMAP__::~HBITMAP__() {
  if (!Dib || Bpp == 32) return;
  // Runs from FreeObject, whose UnregisterHandle has already released the lock, so taking it again
  // cannot deadlock. After the erase a flush no longer finds this bitmap.
  std::lock_guard<std::mutex> g(TableLock());
  OtherDepthDibs().erase(this);
}

// Brings the bits of DIB sections of other depths up to date with what was drawn on them.
BOOL GdiFlush() {
  std::vector<HBITMAP__*> dibs;
  {
    std::lock_guard<std::mutex> g(TableLock());
    // Sections not selected into a DC are left out: a program may have written into their bits
    // directly, and converting the older surface would overwrite that. The list is collected under
    // the lock and converted after it is released.
    for (HBITMAP__* b : OtherDepthDibs())
      if (b->SelectedIn) dibs.push_back(b);
  }
  for (HBITMAP__* b : dibs) b->SurfaceToRaw();
  return TRUE;
}

// Copies DIB rows into a surface; rows given bottom-up unless the height is negative.
static int DibToSurface(TSurface& s, int xDst, int yDst, int w, int h, int xSrc, int ySrcTop, const void* bits,
                        const BITMAPINFO* bmi) {
  const BITMAPINFOHEADER& hdr = bmi->bmiHeader;
  int bw = hdr.biWidth, bh = DibRows(hdr.biHeight);
  bool topDown = hdr.biHeight < 0;
  int stride = StrideBytes(bw, hdr.biBitCount);
  std::vector<RGBQUAD> table = TableOf(bmi);
  const DWORD* masks = MasksOf(bmi);
  int copied = 0;
  for (int y = 0; y < h; ++y) {
    int sy = ySrcTop + y, dy = yDst + y;
    // Rows outside the DIB or the surface are skipped and not counted, so the result can be less
    // than `h`.
    if (sy < 0 || sy >= bh || dy < 0 || dy >= s.Height()) continue;
    const uint8_t* row = static_cast<const uint8_t*>(bits) + size_t(topDown ? sy : bh - 1 - sy) * stride;
    uint32_t* out = s.Row(dy);
    if (hdr.biBitCount == 32) {
      // 32-bit rows are the surface's own format: the span inside both is copied as it is.
      int x0 = std::max({0, -xSrc, -xDst}), x1 = std::min({w, bw - xSrc, s.Width() - xDst});
      // x0 and x1 clip against the DIB and the surface at once. With xDst = -2, w = 10, xSrc = 0,
      // a DIB 10 wide and a surface 5 wide, x runs from 2 to 7 and fills columns 0 to 4.
      if (x1 > x0) std::memcpy(out + xDst + x0, row + 4 * size_t(xSrc + x0), 4 * size_t(x1 - x0));
      ++copied;
      continue;
    }
    for (int x = 0; x < w; ++x) {
      int sx = xSrc + x, dx = xDst + x;
      if (sx < 0 || sx >= bw || dx < 0 || dx >= s.Width()) continue;
      out[dx] = ReadDibPixel(row, sx, hdr.biBitCount, table.data(), int(table.size()), masks);
    }
    ++copied;
  }
  return copied;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage) {
  HBITMAP__* b = BitmapOf(bitmap);
  if (!b || !bits || !bmi || usage != DIB_RGB_COLORS || !ValidHeader(bmi->bmiHeader)) return 0;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  int bh = DibRows(h.biHeight);
  // Scan lines are counted from the bottom for bottom-up DIBs; `bits` holds lines start.. .
  BITMAPINFO tmp = *bmi;
  int n = int(std::min<UINT>(lines, UINT(bh)));
  if (h.biHeight > 0) {
    tmp.bmiHeader.biHeight = n;
    // bits hold rows [start, start + n) counted from the bottom; top row of them is bh - start - n.
    std::vector<uint8_t> packed;
    const BITMAPINFO* info = bmi;
    // The colour table or the masks lie right behind the header and are read from there, so
    // changing the height needs a copy of both together. `tmp` has room for one table entry and
    // serves the other depths. The caller's header stays untouched.
    if (h.biBitCount <= 8 || h.biCompression == BI_BITFIELDS) {
      int extra = h.biBitCount <= 8 ? int(TableOf(bmi).size()) * 4 : 12;
      packed.resize(h.biSize + extra);
      std::memcpy(packed.data(), bmi, h.biSize + extra);
      reinterpret_cast<BITMAPINFO*>(packed.data())->bmiHeader.biHeight = n;
      info = reinterpret_cast<BITMAPINFO*>(packed.data());
    } else {
      info = &tmp;
    }
    // With a DIB of 100 rows, start 10 and 20 lines, the topmost row given is 100 - 10 - 20 = 70,
    // so surface rows 70 to 89 are written.
    int topRow = bh - int(start) - n;
    int r = DibToSurface(*b->Surface, 0, topRow, h.biWidth, n, 0, 0, bits, info);
    // A section of another depth has just been changed on its surface. Without this its own bits
    // would still show the old picture.
    b->SurfaceToRaw();
    return r;
  }
  // Lines of a top-down DIB count from the top, so `start` is the surface row itself and the
  // header can be used as it is.
  int r = DibToSurface(*b->Surface, 0, int(start), h.biWidth, n, 0, 0, bits, bmi);
  b->SurfaceToRaw();
  return r;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* bmi, UINT usage) {
  HBITMAP__* b = BitmapOf(bitmap);
  if (!b || !bmi || usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER& h = bmi->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  const TSurface& s = *b->Surface;
  if (h.biBitCount == 0) {
    // Only the format is asked for.
    h.biWidth = s.Width();
    h.biHeight = s.Height();
    h.biPlanes = 1;
    h.biBitCount = WORD(b->Dib ? b->Bpp : b->Bpp == 1 ? 1 : 32);
    h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(StrideBytes(s.Width(), h.biBitCount) * s.Height());
    h.biClrUsed = 0;
    return 1;
  }
  if (!ValidHeader(h)) return 0;
  int bw = h.biWidth, bh = DibRows(h.biHeight);
  int stride = StrideBytes(bw, h.biBitCount);
  // The table is written into the caller's structure, also when `bits` is null. At 8 bits he must
  // provide 256 entries, 1024 bytes, behind the header.
  RGBQUAD* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(bmi) + h.biSize);
  int tableSize = h.biBitCount <= 8 ? 1 << h.biBitCount : 0;
  if (tableSize) {
    // The colour table of the bitmap, or a grey ramp / black and white.
    if (b->Bpp == 1 && !b->Dib) {
      // Black goes first and white last, with black between them. At 8 bits white is entry 255,
      // and the nearest-colour search then yields 0 or 255 for the bitmap's two colours.
      for (int i = 0; i < tableSize; ++i) table[i] = i == 0 ? kMonoTable[0] : i == tableSize - 1 ? kMonoTable[1] : RGBQUAD{0, 0, 0, 0};
      if (h.biBitCount == 1) table[1] = kMonoTable[1];
    } else if (b->Dib && !b->ColorTable.empty() && int(b->ColorTable.size()) <= tableSize) {
      for (int i = 0; i < tableSize; ++i) table[i] = i < int(b->ColorTable.size()) ? b->ColorTable[i] : RGBQUAD{0, 0, 0, 0};
    } else {
      for (int i = 0; i < tableSize; ++i) {
        // An even ramp from 0 to 255. With 16 entries the step is 17, so entry 8 is 136.
        BYTE v = BYTE(i * 255 / (tableSize - 1));
        table[i] = RGBQUAD{v, v, v, 0};
      }
    }
  }
  if (!bits) return int(std::min<UINT>(lines, UINT(bh)));
  int n = 0;
  for (UINT i = 0; i < lines && int(start + i) < bh; ++i) {
    // Line start + i counted from the bottom for bottom-up DIBs.
    int dibRow = int(start + i);
    int srcY = h.biHeight > 0 ? (bh - 1 - dibRow) : dibRow;
    uint8_t* row = static_cast<uint8_t*>(bits) + size_t(i) * stride;
    if (h.biBitCount == 32) {
      // The surface's own format: rows are copied, the part beyond the surface is 0.
      int inside = srcY < s.Height() ? std::min(bw, s.Width()) : 0;
      if (inside > 0) std::memcpy(row, s.Row(srcY), 4 * size_t(inside));
      if (bw > inside) std::memset(row + 4 * size_t(inside), 0, 4 * size_t(bw - inside));
      ++n;
      continue;
    }
    for (int x = 0; x < bw; ++x) {
      uint32_t p = (srcY < s.Height() && x < s.Width()) ? s.Pixel(x, srcY) : 0;
      WriteDibPixel(row, x, h.biBitCount, p, table, tableSize);
    }
    ++n;
  }
  return n;
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* bmih, DWORD init, const void* bits, const BITMAPINFO* bmi,
                       UINT usage) {
  if (!bmih) return nullptr;
  int w = bmih->biWidth, h = DibRows(bmih->biHeight);
  // Without a DC a 1-bit header gives a monochrome bitmap. Otherwise the DC decides the depth,
  // whatever the header says. The result is not a DIB section, so there are no bits for direct
  // access.
  HBITMAP b = (bmih->biBitCount == 1 && !dc) ? NewBitmap(w, h, 1) : CreateCompatibleBitmap(dc, w, h);
  if (!b) return nullptr;
  if ((init & CBM_INIT) && bits && bmi) SetDIBits(dc, b, 0, UINT(h), bits, bmi, usage);
  return b;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
  HBITMAP__* b = BitmapOf(bitmap);
  if (!b || !bits || size <= 0) return 0;
  const TSurface& s = *b->Surface;
  int bpp = b->Bpp == 1 ? 1 : 32;
  // Rows are padded to two bytes here, as usual for device-dependent bits: a 1-pixel monochrome
  // row takes 2 bytes, where StrideBytes would give 4.
  int stride = ((s.Width() * bpp + 15) / 16) * 2;
  LONG total = std::min<LONG>(size, stride * s.Height());
  auto* out = static_cast<uint8_t*>(bits);
  std::memset(out, 0, size_t(total));
  for (int y = 0; y < s.Height(); ++y) {
    // Whole rows only. If the buffer ends within a row, that part stays zero from the memset but
    // is still included in the returned size.
    if ((y + 1) * stride > total) break;
    for (int x = 0; x < s.Width(); ++x) WriteDibPixel(out + y * stride, x, bpp, s.Pixel(x, y), kMonoTable, 2);
  }
  return total;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
  HBITMAP__* b = BitmapOf(bitmap);
  if (!b || !bits) return 0;
  TSurface& s = *b->Surface;
  int bpp = b->Bpp == 1 ? 1 : 32;
  int stride = ((s.Width() * bpp + 15) / 16) * 2;
  auto* in = static_cast<const uint8_t*>(bits);
  // A trailing part of a row is ignored. For a 32-bit bitmap 10 pixels wide and at least two rows
  // high, 100 bytes are two rows of 40, and 80 is returned.
  int rows = std::min<int>(s.Height(), int(size / DWORD(stride)));
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < s.Width(); ++x) s.Pixel(x, y) = ReadDibPixel(in + y * stride, x, bpp, kMonoTable, 2, nullptr);
  b->SurfaceToRaw();
  return rows * stride;
}

// ---------------------------------------------------------------------------------------------
// GetObject

int GetObject(HGDIOBJ obj, int size, LPVOID buffer) {
  TGdiObject* o = ObjectOf(obj);
  if (!o) {
    auto v = reinterpret_cast<uintptr_t>(obj);
    // System brushes given as small numbers are not in the handle table, so they get a second
    // chance through BrushOf.
    if (v >= 1 && v <= SYSCOLOR_COUNT) o = BrushOf(static_cast<HBRUSH>(obj));
    if (!o) return 0;
  }
  // Without a buffer the answer is the size needed. A buffer that is too small gets the beginning
  // of the structure, and the result tells how many bytes were written.
  auto give = [&](const void* data, int n) -> int {
    if (!buffer) return n;
    int m = std::min(n, size);
    if (m <= 0) return 0;
    std::memcpy(buffer, data, size_t(m));
    return m;
  };
  switch (o->Type) {
    case OBJ_BRUSH: {
      auto* b = static_cast<HBRUSH__*>(o);
      LOGBRUSH lb{b->Style, b->SysColor >= 0 ? g_SysColors[b->SysColor] : b->Color, 0};
      if (b->Style == BS_HATCHED) lb.lbHatch = ULONG_PTR(b->Hatch);
      if (b->Style == BS_PATTERN) lb.lbHatch = reinterpret_cast<ULONG_PTR>(b->PatternBitmap);
      return give(&lb, sizeof lb);
    }
    case OBJ_PEN: {
      auto* p = static_cast<HPEN__*>(o);
      LOGPEN lp{p->Style, POINT{p->Width, 0}, p->Color};
      return give(&lp, sizeof lp);
    }
    case OBJ_EXTPEN: {
      auto* p = static_cast<HPEN__*>(o);
      EXTLOGPEN e{};
      e.elpPenStyle = p->Style;
      e.elpWidth = DWORD(p->Width);
      e.elpBrushStyle = (p->Style & PS_STYLE_MASK) == PS_NULL ? BS_NULL : BS_SOLID;
      e.elpColor = p->Color;
      e.elpNumEntries = DWORD(p->UserStyle.size());
      if (!p->UserStyle.empty()) e.elpStyleEntry[0] = p->UserStyle[0];
      return give(&e, sizeof e);
    }
    case OBJ_FONT: return give(&static_cast<HFONT__*>(o)->Lf, sizeof(LOGFONT));
    case OBJ_PAL: {
      // For a palette the data is just the number of entries, as a WORD. The colours come from
      // GetPaletteEntries.
      WORD n = static_cast<WORD>(static_cast<HPALETTE__*>(o)->Entries.size());
      return give(&n, sizeof n);
    }
    case OBJ_BITMAP: {
      auto* b = static_cast<HBITMAP__*>(o);
      const TSurface& s = *b->Surface;
      int bpp = b->Dib ? b->Bpp : (b->Bpp == 1 ? 1 : 32);
      DIBSECTION ds{};
      ds.dsBm.bmType = 0;
      ds.dsBm.bmWidth = s.Width();
      ds.dsBm.bmHeight = s.Height();
      ds.dsBm.bmWidthBytes = b->Dib ? StrideBytes(s.Width(), bpp) : ((s.Width() * bpp + 15) / 16) * 2;
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = WORD(bpp);
      ds.dsBm.bmBits = b->Dib ? b->BitsPtr() : nullptr;
      // `size` selects the structure even when the buffer is null: a section asked with size 0
      // answers sizeof(BITMAP), and the DIBSECTION follows only when its full size is offered.
      if (b->Dib && size >= int(sizeof(DIBSECTION))) {
        ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
        ds.dsBmih.biWidth = s.Width();
        // The sign gives the row order, negative for top-down, so a header taken from here
        // describes the bits at bmBits correctly.
        ds.dsBmih.biHeight = b->TopDown ? -s.Height() : s.Height();
        ds.dsBmih.biPlanes = 1;
        ds.dsBmih.biBitCount = WORD(bpp);
        ds.dsBmih.biSizeImage = DWORD(StrideBytes(s.Width(), bpp) * s.Height());
        ds.dsBmih.biClrUsed = DWORD(b->ColorTable.size());
        return give(&ds, sizeof ds);
      }
      return give(&ds.dsBm, sizeof(BITMAP));
    }
    default: return 0;
  }
}
