// Device contexts: creation, state, selected objects, save and restore, coordinates and clipping.
#include "GdiInternal.h"

#include <algorithm>

using namespace gdi_detail;

// A window DC draws on the surface it was given; a memory DC draws on whatever bitmap is selected,
// so the result changes with SelectObject. It can be null, and callers here test for that.
TSurface* HDC__::Surface() const {
  if (!Memory) return WindowSurface;
  HBITMAP__* b = BitmapOf(S.Bitmap);
  return b ? b->Surface.get() : nullptr;
}

bool HDC__::Mono() const {
  if (!Memory) return false;
  HBITMAP__* b = BitmapOf(S.Bitmap);
  return b && b->Bpp == 1;
}

// Gives the drawable area in device coordinates, before any clip region. Without a visible region,
// an 800 x 600 surface with Origin (10, 20) gives (-10, -20, 790, 580).
RECT HDC__::DeviceBounds() const {
  if (Visible) {
    RECT r = Visible->Box();
    return r;
  }
  TSurface* s = Surface();
  if (!s) return RECT{0, 0, 0, 0};
  return RECT{-Origin.x, -Origin.y, s->Width() - Origin.x, s->Height() - Origin.y};
}

// Cuts the surface, the visible region and the clip region down to their common part, in surface
// coordinates. The result is cached in Eff, so code that changes Origin, Visible, S.Clip or the
// selected bitmap has to call ClipChanged. The reference points at that cache and does not keep an
// old value.
const TRegion& HDC__::EffectiveClip() {
  if (EffValid) return Eff;
  TSurface* s = Surface();
  if (!s) {
    Eff = TRegion();
  } else {
    Eff = TRegion(RECT{0, 0, s->Width(), s->Height()});
    if (Visible) {
      TRegion v = *Visible;
      // Visible and S.Clip are held in device coordinates, so copies of them are shifted by Origin
      // to match the surface.
      v.Offset(Origin.x, Origin.y);
      Eff = Eff.Intersect(v);
    }
    if (S.Clip) {
      TRegion c = *S.Clip;
      c.Offset(Origin.x, Origin.y);
      Eff = Eff.Intersect(c);
    }
  }
  EffValid = true;
  return Eff;
}

namespace gdi_detail {

// Turns a colour into the pixel value to draw with. Palette indexes are looked up first, and on a
// monochrome bitmap the result is reduced by MonoOf last, after the real colour is known.
uint32_t DCPixel(HDC__* dc, COLORREF c) {
  if ((c & 0xFF000000u) == 0x01000000u) {
    // A palette index: the entry of the DC's palette (entry 0 past its end).
    auto* pal = static_cast<HPALETTE__*>(ObjectOf(dc->S.Palette ? dc->S.Palette : GetStockObject(DEFAULT_PALETTE)));
    if (pal && !pal->Entries.empty()) {
      size_t i = c & 0xFFFF;
      const PALETTEENTRY& e = pal->Entries[i < pal->Entries.size() ? i : 0];
      c = RGB(e.peRed, e.peGreen, e.peBlue);
    } else {
      c = 0;
    }
  }
  uint32_t p = ColorToPixel(ResolveColor(c));
  return dc->Mono() ? MonoOf(p) : p;
}

}  // namespace gdi_detail

namespace {

// Takes one reference for each object a state names; ReleaseState gives them back. Each copy of a
// state that is kept needs its own set. The clip region is not listed because a shared pointer
// counts it.
void SelectInto(TDCState& s) {
  AddRef(s.Palette);
  AddRef(s.Brush);
  AddRef(s.Pen);
  AddRef(s.Font);
  AddRef(s.Bitmap);
}

void ReleaseState(TDCState& s) {
  Release(s.Palette);
  Release(s.Brush);
  Release(s.Pen);
  Release(s.Font);
  Release(s.Bitmap);
}

// Starts a DC with stock objects and references to them. Only a memory DC gets a bitmap; a window
// DC has null there and takes its surface from CreateDCForSurface.
HDC__* NewDC(bool memory) {
  auto* d = new HDC__;
  d->Memory = memory;
  d->S.Brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  d->S.Pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  d->S.Font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  d->S.Bitmap = memory ? DefaultBitmap() : nullptr;
  SelectInto(d->S);
  if (memory) BitmapOf(d->S.Bitmap)->SelectedIn = nullptr;  // the stock bitmap is shared
  RegisterHandle(d, true);
  return d;
}

}  // namespace

// The given DC is only checked, and nothing is copied from it. Null is accepted, while an invalid
// handle fails.
HDC CreateCompatibleDC(HDC dc) {
  if (dc && !DCOf(dc)) return nullptr;
  return NewDC(true);
}

// The surface is borrowed: DeleteDC does not free it, so it has to outlive the DC. Without a valid
// region, Visible stays unset and the whole surface may be drawn on.
HDC CreateDCForSurface(TSurface* surface, POINT origin, HRGN visibleRgn) {
  if (!surface) return nullptr;
  HDC__* d = NewDC(false);
  d->WindowSurface = surface;
  d->Origin = origin;
  if (HRGN__* r = RgnOf(visibleRgn)) d->Visible = r->Rgn;
  return d;
}

// Moves a window DC to a new place on the same surface. Leaving out the region removes the earlier
// limit rather than keeping it. Memory DCs are refused.
BOOL SetDCSurfaceOrigin(HDC dc, POINT origin, HRGN visibleRgn) {
  HDC__* d = DCOf(dc);
  if (!d || d->Memory) return FALSE;
  d->Origin = origin;
  if (HRGN__* r = RgnOf(visibleRgn)) d->Visible = r->Rgn;
  else d->Visible.reset();
  d->ClipChanged();
  return TRUE;
}

BOOL GetDCOrgEx(HDC dc, LPPOINT origin) {
  HDC__* d = DCOf(dc);
  if (!d || !origin) return FALSE;
  *origin = d->Origin;
  return TRUE;
}

TSurface* GetDCSurface(HDC dc) {
  HDC__* d = DCOf(dc);
  return d ? d->Surface() : nullptr;
}

// Gives back the references of the saved states as well as the current one.
BOOL DeleteDC(HDC dc) {
  HDC__* d = DCOf(dc);
  if (!d) return FALSE;
  UnregisterHandle(d);
  for (TDCState& s : d->Saved) ReleaseState(s);
  // The bitmap is let go and its pixels written back while the DC still holds a reference to it.
  // Only the DC named in SelectedIn does this, which leaves out the shared stock bitmap.
  if (HBITMAP__* b = BitmapOf(d->S.Bitmap); b && b->SelectedIn == dc) {
    b->SelectedIn = nullptr;
    b->SurfaceToRaw();
  }
  ReleaseState(d->S);
  delete d;
  return TRUE;
}

// Pushes a copy of the state with its own references and returns the new depth, so the first save
// gives 1. That number can be passed to RestoreDC, and 0 is left to mean failure.
int SaveDC(HDC dc) {
  HDC__* d = DCOf(dc);
  if (!d) return 0;
  d->Saved.push_back(d->S);
  SelectInto(d->Saved.back());
  return static_cast<int>(d->Saved.size());
}

BOOL RestoreDC(HDC dc, int savedDC) {
  HDC__* d = DCOf(dc);
  if (!d) return FALSE;
  int level = static_cast<int>(d->Saved.size());
  // Negative values count back from the newest save. With 3 saved, -1 gives level 3 and -3 gives
  // level 1, while -4 and 0 both give 0 and are refused.
  int target = savedDC < 0 ? level + savedDC + 1 : savedDC;
  if (target < 1 || target > level) return FALSE;
  HBITMAP oldBitmap = d->S.Bitmap;
  // A saved bitmap selected elsewhere meanwhile cannot come back.
  HBITMAP wanted = d->Saved[size_t(target - 1)].Bitmap;
  // This is tested before anything is changed, so a refused restore leaves the DC and its saved
  // states as they were.
  if (wanted != oldBitmap) {
    HBITMAP__* w = BitmapOf(wanted);
    if (w && !w->Stock && w->SelectedIn && w->SelectedIn != dc) return FALSE;
  }
  ReleaseState(d->S);
  d->S = d->Saved[size_t(target - 1)];
  // Levels above the target are dropped along with their references. Restoring level 1 of 3
  // releases levels 3 and 2; level 1 itself is not released, because the current state now uses
  // its references.
  for (int i = level; i >= target; --i) {
    if (i != target) ReleaseState(d->Saved[size_t(i - 1)]);
  }
  // The state taken over keeps the references of the saved copy.
  d->Saved.resize(size_t(target - 1));
  if (wanted != oldBitmap) {
    if (HBITMAP__* o = BitmapOf(oldBitmap); o && o->SelectedIn == dc) {
      o->SelectedIn = nullptr;
      o->SurfaceToRaw();
    }
    if (HBITMAP__* w = BitmapOf(wanted); w && !w->Stock) w->SelectedIn = dc;
  }
  // Both the clip region and the bitmap, and so the surface size, may differ from before.
  d->ClipChanged();
  return TRUE;
}

// Puts an object into the slot for its type and returns the one that was there, so the caller can
// put it back later. Regions and palettes do not fit this pattern and are handled apart.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  HDC__* d = DCOf(dc);
  if (!d) return nullptr;
  TGdiObject* o = ObjectOf(obj);
  if (!o) {
    // COLOR_x + 1 values work as brushes in FillRect only.
    return nullptr;
  }
  HGDIOBJ old = nullptr;
  switch (o->Type) {
    case OBJ_BRUSH:
      old = d->S.Brush;
      d->S.Brush = static_cast<HBRUSH>(obj);
      break;
    case OBJ_PEN:
    case OBJ_EXTPEN:
      old = d->S.Pen;
      d->S.Pen = static_cast<HPEN>(obj);
      break;
    case OBJ_FONT:
      old = d->S.Font;
      d->S.Font = static_cast<HFONT>(obj);
      break;
    case OBJ_BITMAP: {
      // A window DC draws on a fixed surface, so it takes no bitmaps.
      if (!d->Memory) return nullptr;
      auto* b = static_cast<HBITMAP__*>(o);
      if (!b->Stock && b->SelectedIn && b->SelectedIn != dc) return nullptr;  // one DC at a time
      if (!b->Stock && b->Bpp == 1 && !b->Dib) {
        // fine: monochrome bitmaps go into any memory DC
      }
      old = d->S.Bitmap;
      // The old bitmap is let go and its pixels written back, unless the same one is being
      // selected again and stays in use.
      if (HBITMAP__* ob = BitmapOf(static_cast<HBITMAP>(old)); ob && ob->SelectedIn == dc && old != obj) {
        ob->SelectedIn = nullptr;
        ob->SurfaceToRaw();
      }
      d->S.Bitmap = static_cast<HBITMAP>(obj);
      if (!b->Stock) b->SelectedIn = dc;
      b->RawToSurface();
      // The new bitmap may have another size, which changes the clip.
      d->ClipChanged();
      break;
    }
    case OBJ_REGION: {
      // A region is copied into the clip, so it takes no reference and the caller may delete it.
      // The handle returned is really the region type as a number.
      int r = SelectClipRgn(dc, static_cast<HRGN>(obj));
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(r));
    }
    case OBJ_PAL: return nullptr;
    default: return nullptr;
  }
  // The new reference is taken before the old one is dropped, so selecting the same object again
  // cannot bring its count to zero in between.
  AddRef(obj);
  Release(old);
  return old;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  HDC__* d = DCOf(dc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_BRUSH: return d->S.Brush;
    case OBJ_PEN:
    case OBJ_EXTPEN: return d->S.Pen;
    case OBJ_FONT: return d->S.Font;
    case OBJ_BITMAP: return d->S.Bitmap;
    case OBJ_PAL: return d->S.Palette ? d->S.Palette : GetStockObject(DEFAULT_PALETTE);
    default: return nullptr;
  }
}

// A stock palette is stored as null, and a null slot is reported as the default palette, here and
// in GetCurrentObject. The third argument is ignored.
HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL) {
  HDC__* d = DCOf(dc);
  TGdiObject* o = ObjectOf(pal);
  if (!d || !o || o->Type != OBJ_PAL) return nullptr;
  HPALETTE old = d->S.Palette ? d->S.Palette : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  HPALETTE now = o->Stock ? nullptr : pal;
  AddRef(now);
  Release(d->S.Palette);
  d->S.Palette = now;
  return old;
}

// Colours are not mapped through a system palette, so a valid DC reports 0 changed entries.
UINT RealizePalette(HDC dc) { return DCOf(dc) ? 0 : 0xFFFFFFFFu; }

int GetDeviceCaps(HDC dc, int index) {
  HDC__* d = DCOf(dc);
  if (!d) return 0;
  bool mono = d->Mono();
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Memory DCs answer for the screen they are compatible with.
    case HORZRES: return 1920;
    case VERTRES: return 1080;
    // Millimetres follow from pixels at 96 DPI: 1920 * 254 / 960 = 508. The height comes to
    // 285.75, which whole-number division makes 285.
    case HORZSIZE: return 1920 * 254 / 960;
    case VERTSIZE: return 1080 * 254 / 960;
    case BITSPIXEL: return mono ? 1 : 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case NUMCOLORS: return mono ? 2 : -1;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case VREFRESH: return 60;
    case DESKTOPHORZRES: return 1920;
    case DESKTOPVERTRES: return 1080;
    case SHADEBLENDCAPS: return SB_CONST_ALPHA | SB_PIXEL_ALPHA | SB_PREMULT_ALPHA | SB_GRAD_RECT | SB_GRAD_TRI;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Simple state

#define VC_DC_SETTER(Name, Field, Type, Fail)  \
  Type Set##Name(HDC dc, Type value) {          \
    HDC__* d = DCOf(dc);                        \
    if (!d) return Fail;                        \
    Type old = d->S.Field;                      \
    d->S.Field = value;                         \
    return old;                                 \
  }                                             \
  Type Get##Name(HDC dc) {                      \
    HDC__* d = DCOf(dc);                        \
    return d ? d->S.Field : Fail;               \
  }

// Each line makes a Set function that returns the value it replaces, and a matching Get. The last
// argument is what both return for a bad DC. New values are stored unchecked, unlike the modes
// below, which refuse values outside their range.
VC_DC_SETTER(TextColor, TextColor, COLORREF, CLR_INVALID)
VC_DC_SETTER(BkColor, BkColor, COLORREF, CLR_INVALID)
VC_DC_SETTER(DCBrushColor, DCBrushColor, COLORREF, CLR_INVALID)
VC_DC_SETTER(DCPenColor, DCPenColor, COLORREF, CLR_INVALID)
VC_DC_SETTER(TextCharacterExtra, CharExtra, int, 0x80000000)
#undef VC_DC_SETTER

#define VC_DC_MODE(Name, Field, Lo, Hi)        \
  int Set##Name(HDC dc, int value) {           \
    HDC__* d = DCOf(dc);                       \
    if (!d || value < Lo || value > Hi) return 0; \
    int old = d->S.Field;                      \
    d->S.Field = value;                        \
    return old;                                \
  }                                            \
  int Get##Name(HDC dc) {                      \
    HDC__* d = DCOf(dc);                       \
    return d ? d->S.Field : 0;                 \
  }

VC_DC_MODE(BkMode, BkMode, TRANSPARENT, OPAQUE)
VC_DC_MODE(ROP2, Rop2, R2_BLACK, R2_WHITE)
VC_DC_MODE(StretchBltMode, StretchMode, BLACKONWHITE, HALFTONE)
VC_DC_MODE(PolyFillMode, PolyFillMode, ALTERNATE, WINDING)
VC_DC_MODE(GraphicsMode, GraphicsMode, GM_COMPATIBLE, GM_ADVANCED)
#undef VC_DC_MODE

int SetMapMode(HDC dc, int mode) {
  HDC__* d = DCOf(dc);
  // Only the pixel mapping is provided.
  if (!d || mode != MM_TEXT) return 0;
  // The mode before the call was also MM_TEXT, so this is the previous mode that callers expect.
  return MM_TEXT;
}

int GetMapMode(HDC dc) { return DCOf(dc) ? MM_TEXT : 0; }

UINT SetTextAlign(HDC dc, UINT align) {
  HDC__* d = DCOf(dc);
  if (!d) return 0xFFFFFFFF;  // GDI_ERROR
  UINT old = d->S.TextAlign;
  d->S.TextAlign = align;
  return old;
}

UINT GetTextAlign(HDC dc) {
  HDC__* d = DCOf(dc);
  return d ? d->S.TextAlign : 0xFFFFFFFF;
}

// Without breaks there is nothing to spread the extra space over, so a count of 0 or less clears
// both fields.
BOOL SetTextJustification(HDC dc, int breakExtra, int breakCount) {
  HDC__* d = DCOf(dc);
  if (!d) return FALSE;
  d->S.BreakExtra = breakCount > 0 ? breakExtra : 0;
  d->S.BreakCount = breakCount > 0 ? breakCount : 0;
  return TRUE;
}

BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old) {
  HDC__* d = DCOf(dc);
  if (!d) return FALSE;
  if (old) *old = d->S.BrushOrg;
  d->S.BrushOrg = POINT{x, y};
  return TRUE;
}

BOOL GetBrushOrgEx(HDC dc, LPPOINT pt) {
  HDC__* d = DCOf(dc);
  if (!d || !pt) return FALSE;
  *pt = d->S.BrushOrg;
  return TRUE;
}

// On a monochrome bitmap the answer is the colour that drawing would really leave, found by the
// same MonoOf step as in DCPixel.
COLORREF GetNearestColor(HDC dc, COLORREF color) {
  HDC__* d = DCOf(dc);
  if (!d) return CLR_INVALID;
  COLORREF c = ResolveColor(color);
  return d->Mono() ? PixelToColor(MonoOf(ColorToPixel(c))) : c;
}

// ---------------------------------------------------------------------------------------------
// Coordinates

namespace {

// The member pointer picks the field, so window and viewport origins share one body. The old value
// is handed out before the new one is stored.
BOOL SetOrg(HDC dc, POINT TDCState::*field, int x, int y, LPPOINT old) {
  HDC__* d = DCOf(dc);
  if (!d) return FALSE;
  if (old) *old = d->S.*field;
  d->S.*field = POINT{x, y};
  return TRUE;
}

BOOL GetOrg(HDC dc, POINT TDCState::*field, LPPOINT pt) {
  HDC__* d = DCOf(dc);
  if (!d || !pt) return FALSE;
  *pt = d->S.*field;
  return TRUE;
}

}  // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old) { return SetOrg(dc, &TDCState::WindowOrg, x, y, old); }
BOOL GetWindowOrgEx(HDC dc, LPPOINT pt) { return GetOrg(dc, &TDCState::WindowOrg, pt); }
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old) { return SetOrg(dc, &TDCState::ViewportOrg, x, y, old); }
BOOL GetViewportOrgEx(HDC dc, LPPOINT pt) { return GetOrg(dc, &TDCState::ViewportOrg, pt); }

// Adds to the current origin and leaves the storing to SetWindowOrgEx, so old receives the origin
// from before the move.
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old) {
  HDC__* d = DCOf(dc);
  if (!d) return FALSE;
  return SetWindowOrgEx(dc, d->S.WindowOrg.x + dx, d->S.WindowOrg.y + dy, old);
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old) {
  HDC__* d = DCOf(dc);
  if (!d) return FALSE;
  return SetViewportOrgEx(dc, d->S.ViewportOrg.x + dx, d->S.ViewportOrg.y + dy, old);
}

BOOL LPtoDP(HDC dc, LPPOINT pts, int count) {
  HDC__* d = DCOf(dc);
  if (!d || (!pts && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) pts[i] = d->ToDevice(pts[i].x, pts[i].y);
  return TRUE;
}

// Undoes the two origins for each point in place: with viewport x 10 and window x 100, device x 15
// becomes 105. The DC's place on its surface plays no part.
BOOL DPtoLP(HDC dc, LPPOINT pts, int count) {
  HDC__* d = DCOf(dc);
  if (!d || (!pts && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) {
    pts[i].x = pts[i].x - d->S.ViewportOrg.x + d->S.WindowOrg.x;
    pts[i].y = pts[i].y - d->S.ViewportOrg.y + d->S.WindowOrg.y;
  }
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Clipping

namespace {

// Reports the region type of what can really be drawn on, after the visible region and the surface
// have cut the clip, rather than of S.Clip alone.
int ClipResult(HDC__* d) { return d->EffectiveClip().Complexity(); }

// Makes a new region each time instead of changing the present one, which saved states may share.
// RestoreDC depends on theirs staying as it was.
void SetClip(HDC__* d, TRegion r) {
  d->S.Clip = std::make_shared<const TRegion>(std::move(r));
  d->ClipChanged();
}

// No clip region means no limit, which Combine and Subtract cannot express, so the drawable area
// stands in for it.
TRegion CurrentClipOrBounds(HDC__* d) { return d->S.Clip ? *d->S.Clip : TRegion(d->DeviceBounds()); }

// Maps two logical corners to device coordinates and puts them in order, so corners given the
// wrong way round still make a proper rectangle.
RECT DeviceRect(HDC__* d, int l, int t, int r, int b) {
  POINT p1 = d->ToDevice(l, t), p2 = d->ToDevice(r, b);
  return RECT{std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
}

}  // namespace

int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode) {
  HDC__* d = DCOf(dc);
  if (!d) return ERROR;
  // A null region removes the clip, but only for RGN_COPY; the other modes need a region to
  // combine with.
  if (!rgn) {
    if (mode != RGN_COPY) return ERROR;
    d->S.Clip.reset();
    d->ClipChanged();
    return ClipResult(d);
  }
  HRGN__* r = RgnOf(rgn);
  if (!r) return ERROR;
  switch (mode) {
    // The region is taken to be in device coordinates already, so the window and viewport origins
    // are not applied, unlike in IntersectClipRect.
    case RGN_COPY: SetClip(d, r->Rgn); break;
    case RGN_AND: SetClip(d, CurrentClipOrBounds(d).Intersect(r->Rgn)); break;
    case RGN_OR: SetClip(d, TRegion::Combine(CurrentClipOrBounds(d), r->Rgn, TRegion::TOp::Or)); break;
    case RGN_XOR: SetClip(d, TRegion::Combine(CurrentClipOrBounds(d), r->Rgn, TRegion::TOp::Xor)); break;
    case RGN_DIFF: SetClip(d, TRegion::Combine(CurrentClipOrBounds(d), r->Rgn, TRegion::TOp::Diff)); break;
    default: return ERROR;
  }
  return ClipResult(d);
}

int SelectClipRgn(HDC dc, HRGN rgn) { return ExtSelectClipRgn(dc, rgn, RGN_COPY); }

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  HDC__* d = DCOf(dc);
  if (!d) return ERROR;
  RECT r = DeviceRect(d, left, top, right, bottom);
  // Without a clip the rectangle alone will do, since EffectiveClip cuts it to the drawable area
  // anyway.
  SetClip(d, d->S.Clip ? d->S.Clip->Intersect(r) : TRegion(r));
  return ClipResult(d);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  HDC__* d = DCOf(dc);
  if (!d) return ERROR;
  // Taking a piece away needs an area to start from. If that was the drawable area, it stays as
  // the clip: a larger bitmap selected later is still limited to the old size.
  SetClip(d, CurrentClipOrBounds(d).Subtract(DeviceRect(d, left, top, right, bottom)));
  return ClipResult(d);
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
  HDC__* d = DCOf(dc);
  if (!d) return ERROR;
  // Without a clip region there is nothing to move, and the call only reports the region type.
  if (d->S.Clip) {
    TRegion r = *d->S.Clip;
    r.Offset(dx, dy);
    SetClip(d, std::move(r));
  }
  return ClipResult(d);
}

// Returns 1 with the clip copied into rgn, 0 with rgn untouched when there is no clip, and -1 for
// a bad handle. Visible region and surface limits are not included.
int GetClipRgn(HDC dc, HRGN rgn) {
  HDC__* d = DCOf(dc);
  HRGN__* r = RgnOf(rgn);
  if (!d || !r) return -1;
  if (!d->S.Clip) return 0;
  r->Rgn = *d->S.Clip;
  return 1;
}

int GetRandomRgn(HDC dc, HRGN rgn, int which) {
  HDC__* d = DCOf(dc);
  HRGN__* r = RgnOf(rgn);
  if (!d || !r) return -1;
  if (which == 1) return GetClipRgn(dc, rgn);
  if (which == SYSRGN) {
    // The visible region in surface coordinates.
    r->Rgn = d->EffectiveClip();
    // The effective region contains the clip, which does not belong in this answer, so with a clip
    // set the region is built again from the visible area and moved by Origin.
    if (d->S.Clip) {
      TRegion v = d->Visible ? *d->Visible : TRegion(d->DeviceBounds());
      v.Offset(d->Origin.x, d->Origin.y);
      r->Rgn = v;
    }
    return 1;
  }
  return -1;
}

int GetClipBox(HDC dc, LPRECT rect) {
  HDC__* d = DCOf(dc);
  if (!d || !rect) return ERROR;
  const TRegion& e = d->EffectiveClip();
  RECT b = e.Box();
  if (e.Empty()) {
    *rect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  // Goes from surface back to logical coordinates. With Origin x 30, viewport x 5 and window x
  // 100, dx is 65, so a box starting at surface x 40 is reported at 105.
  int dx = -d->Origin.x - d->S.ViewportOrg.x + d->S.WindowOrg.x;
  int dy = -d->Origin.y - d->S.ViewportOrg.y + d->S.WindowOrg.y;
  *rect = RECT{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
  return e.Complexity();
}

BOOL RectVisible(HDC dc, const RECT* rect) {
  HDC__* d = DCOf(dc);
  if (!d || !rect) return FALSE;
  RECT r = d->ToSurface(*rect);
  // The sides are put in order first, so a rectangle given from right to left is tested like any
  // other.
  RECT n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
  return d->EffectiveClip().Intersects(n);
}

// The point is mapped to surface coordinates, because that is what EffectiveClip is held in.
BOOL PtVisible(HDC dc, int x, int y) {
  HDC__* d = DCOf(dc);
  if (!d) return FALSE;
  return d->EffectiveClip().Contains(d->SX(x), d->SY(y));
}
