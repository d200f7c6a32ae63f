// Objects behind the drawing handles; shared by the files of the drawing layer only.
#pragma once

#include "Gdi.h"
#include "Region.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gdi_detail {

constexpr uint32_t kObjMagic = 0x4744494Fu;  // "GDIO"

// COLORREF 0x00BBGGRR -> pixel 0x00RRGGBB (alpha 0, as GDI leaves it on 32-bit surfaces)
inline uint32_t ColorToPixel(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF PixelToColor(uint32_t p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}
// A system colour (0xFF0000nn) or palette-relative value resolved to a plain RGB value.
COLORREF ResolveColor(COLORREF c);
// Rows of a DIB, whose height is negative where its rows run top-down. The most negative height
// has no positive counterpart: no rows.
inline int DibRows(LONG height) { return height == INT32_MIN ? 0 : height < 0 ? -height : height; }
// Black or white for a monochrome surface.
inline uint32_t MonoOf(uint32_t pixel) {
  int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  return (r + g + b) >= 3 * 128 ? 0x00FFFFFFu : 0u;
}

}  // namespace gdi_detail

struct TGdiObject {
  uint32_t Magic = gdi_detail::kObjMagic;
  DWORD Type = 0;
  bool Stock = false;
  int RefCount = 0;            // selections in DCs and their saved states
  bool DeletePending = false;  // deleted while selected: freed when the last selection goes
  virtual ~TGdiObject() { Magic = 0; }
};

struct HBRUSH__ : TGdiObject {
  UINT Style = BS_SOLID;
  COLORREF Color = 0;
  int Hatch = 0;
  int SysColor = -1;  // system colour brushes follow the table
  // Pattern brushes: a copy of the pattern pixels. Monochrome patterns take the DC's text colour
  // for 0 bits and its background colour for 1 bits.
  int PatW = 0, PatH = 0;
  bool MonoPattern = false;
  std::vector<uint32_t> Pattern;
  HBITMAP PatternBitmap = nullptr;  // reported by GetObject only
};

struct HPEN__ : TGdiObject {
  DWORD Style = PS_SOLID;
  int Width = 1;
  COLORREF Color = 0;
  bool Extended = false;
  std::vector<DWORD> UserStyle;
};

struct HFONT__ : TGdiObject {
  LOGFONT Lf{};
};

struct HBITMAP__ : TGdiObject {
  ~HBITMAP__() override;
  std::unique_ptr<TSurface> Surface;
  int Bpp = 32;  // 1 for monochrome bitmaps; the DIB format for DIB sections
  bool Dib = false;
  bool TopDown = false;
  std::vector<RGBQUAD> ColorTable;
  // DIB sections: the caller's view of the bits. For 32 bits per pixel it is the surface itself;
  // other depths keep their own bits, converted to and from the surface at the sync points.
  std::vector<uint8_t> RawBits;
  std::vector<uint32_t> Pixels;  // storage of a 32-bit DIB section
  int RawStride = 0;
  HDC SelectedIn = nullptr;
  void* BitsPtr() { return Bpp == 32 && Dib ? static_cast<void*>(Pixels.data()) : static_cast<void*>(RawBits.data()); }
  void RawToSurface();
  void SurfaceToRaw();
};

struct HRGN__ : TGdiObject {
  TRegion Rgn;
};

struct HPALETTE__ : TGdiObject {
  std::vector<PALETTEENTRY> Entries;
};

// Icons and cursors are objects of the window layer; they live in the same handle table with a
// type of their own that GetObjectType does not report.
constexpr DWORD kIconType = 0x100;

struct HICON__ : TGdiObject {
  HBITMAP Color = nullptr;  // 32 bits, may carry alpha; null for monochrome icons
  HBITMAP Mask = nullptr;   // monochrome; twice the height when there is no colour bitmap
  BOOL IsIcon = TRUE;
  DWORD HotX = 0, HotY = 0;
  ~HICON__() override {
    DeleteObject(Color);
    DeleteObject(Mask);
  }
};

namespace gdi_detail {
HICON__* IconOf(HICON h);
}


struct TPathData {
  enum class TState { None, Open, Closed } State = TState::None;
  std::vector<std::vector<POINT>> Figures;  // surface coordinates
  std::vector<bool> Closed;
  TRegion Extra;  // text drawn into the path, as pixels
  bool FigureOpen = false;
};

struct TDCState {
  HBRUSH Brush = nullptr;
  HPEN Pen = nullptr;
  HFONT Font = nullptr;
  HBITMAP Bitmap = nullptr;
  COLORREF TextColor = 0;
  COLORREF BkColor = 0xFFFFFF;
  int BkMode = OPAQUE;
  int Rop2 = R2_COPYPEN;
  int StretchMode = BLACKONWHITE;
  int PolyFillMode = ALTERNATE;
  int ArcDirection = 1;  // AD_COUNTERCLOCKWISE
  int GraphicsMode = GM_COMPATIBLE;
  UINT TextAlign = 0;
  int CharExtra = 0;
  int BreakExtra = 0, BreakCount = 0;
  POINT BrushOrg{0, 0};
  POINT WindowOrg{0, 0};
  POINT ViewportOrg{0, 0};
  POINT CurPos{0, 0};
  COLORREF DCBrushColor = 0xFFFFFF;
  COLORREF DCPenColor = 0;
  HPALETTE Palette = nullptr;  // null: the default palette
  std::shared_ptr<const TRegion> Clip;  // device coordinates; null: no clip region
  TPathData Path;
};

struct HDC__ {
  uint32_t Magic = gdi_detail::kObjMagic;
  bool Memory = true;
  TSurface* WindowSurface = nullptr;
  POINT Origin{0, 0};               // device (0, 0) on the surface
  std::optional<TRegion> Visible;   // device coordinates
  TDCState S;
  std::vector<TDCState> Saved;
  // Cached effective clip in surface coordinates.
  TRegion Eff;
  bool EffValid = false;
  ~HDC__() { Magic = 0; }

  TSurface* Surface() const;
  bool Mono() const;
  const TRegion& EffectiveClip();
  void ClipChanged() { EffValid = false; }
  // Device bounds used when a clip region is started from nothing.
  RECT DeviceBounds() const;
  POINT ToDevice(int x, int y) const {
    return POINT{x - S.WindowOrg.x + S.ViewportOrg.x, y - S.WindowOrg.y + S.ViewportOrg.y};
  }
  // Logical -> surface pixel coordinates.
  int SX(int x) const { return x - S.WindowOrg.x + S.ViewportOrg.x + Origin.x; }
  int SY(int y) const { return y - S.WindowOrg.y + S.ViewportOrg.y + Origin.y; }
  RECT ToSurface(const RECT& r) const { return RECT{SX(r.left), SY(r.top), SX(r.right), SY(r.bottom)}; }
};

namespace gdi_detail {

// Handle table: every live object and DC, so that stale and bogus handles are refused.
void RegisterHandle(const void* h, bool dc = false);
void UnregisterHandle(const void* h);
bool IsLiveHandle(const void* h);
TGdiObject* ObjectOf(HGDIOBJ h);  // null unless live
HDC__* DCOf(HDC dc);              // null unless live
HBRUSH__* BrushOf(HBRUSH h);     // also resolves COLOR_x + 1 values
HPEN__* PenOf(HPEN h);
HFONT__* FontOf(HFONT h);
HBITMAP__* BitmapOf(HBITMAP h);
HRGN__* RgnOf(HRGN h);

void AddRef(HGDIOBJ h);
void Release(HGDIOBJ h);
HBITMAP DefaultBitmap();  // the 1x1 monochrome bitmap of a fresh memory DC

HBITMAP NewBitmap(int w, int h, int bpp);

// The pixel value of a colour on a DC's surface (black or white on monochrome ones).
uint32_t DCPixel(HDC__* dc, COLORREF c);

// Brush painting: the value to combine at a surface pixel; false where a hatch brush leaves the
// background alone (transparent mode).
struct TBrushPaint {
  enum class TKind { Null, Solid, Pattern, Hatch } Kind = TKind::Null;
  uint32_t Color = 0;
  uint32_t Fg = 0, Bg = 0;
  bool BgTransparent = false;
  const std::vector<uint32_t>* Pat = nullptr;
  bool MonoPat = false;
  int PW = 1, PH = 1;
  int OX = 0, OY = 0;  // pattern origin on the surface
  uint8_t HatchRows[8] = {};

  bool Fetch(int x, int y, uint32_t& out) const {
    switch (Kind) {
      case TKind::Null:
        return false;
      case TKind::Solid:
        out = Color;
        return true;
      case TKind::Pattern: {
        int px = (x - OX) % PW, py = (y - OY) % PH;
        if (px < 0) px += PW;
        if (py < 0) py += PH;
        uint32_t v = (*Pat)[static_cast<size_t>(py) * PW + px];
        out = MonoPat ? ((v & 0xFFFFFF) ? Bg : Fg) : v;
        return true;
      }
      case TKind::Hatch: {
        int px = (x - OX) & 7, py = (y - OY) & 7;
        if (HatchRows[py] & (0x80 >> px)) {
          out = Fg;
          return true;
        }
        if (BgTransparent) return false;
        out = Bg;
        return true;
      }
    }
    return false;
  }
};
TBrushPaint MakeBrushPaint(HDC__* dc, HBRUSH__* brush);

// Spans: fills [x1, x2) on row y of the surface, clipped.
uint32_t Rop2Apply(int rop2, uint32_t pen, uint32_t dst);
void FillSpanRop2(HDC__* dc, int y, int x1, int x2, const TBrushPaint& paint, int rop2);
void FillRectRop2(HDC__* dc, const RECT& surfaceRect, const TBrushPaint& paint, int rop2);
void FillRegionRop2(HDC__* dc, const TRegion& surfaceRgn, const TBrushPaint& paint, int rop2);
void InvertSurfaceRect(HDC__* dc, const RECT& surfaceRect);

// Scan conversion of GDI polygons (coordinates in surface pixels): a pixel is in when its own
// integer point is, as with rectangles.
TRegion PolygonRegion(const std::vector<std::vector<POINT>>& polys, int fillMode);
struct TPointF {
  double X, Y;
};
// Pixels are in when their point (x + sampleOffset, y + sampleOffset) is: 0.5 samples at pixel centres.
TRegion PolygonRegionF(const std::vector<std::vector<TPointF>>& polys, int fillMode, double sampleOffset = 0.5);
// A bitmap over pixels owned by someone else (stride in pixels, negative for bottom-up).
HBITMAP NewBitmapOver(uint32_t* scan0, int w, int h, int stride);
// Ellipse and round rectangle covering [box.left, box.right) x [box.top, box.bottom).
TRegion EllipseRegion(const RECT& box);
TRegion RoundRectRegion(const RECT& box, int w, int h);

// System colours
extern COLORREF g_SysColors[SYSCOLOR_COUNT];

// The surface-coordinate clip of a DC for a blit destination.
inline const TRegion& Clip(HDC__* dc) { return dc->EffectiveClip(); }

}  // namespace gdi_detail
