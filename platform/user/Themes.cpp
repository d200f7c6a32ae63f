// The theme and composition answers, the themed drawing calls (which never find a theme), the
// parent-background painting that themed controls rely on, and buffered painting.
#include "UserInternal.h"

#include "SysUtils.h"

#include <algorithm>
#include <cstring>

// ---- theme and composition ----------------------------------------------------------------------

HTHEME OpenThemeData(HWND, LPCSTR) { return nullptr; }
HRESULT CloseThemeData(HTHEME) { return S_OK; }
// Visual styles come with the system from version 5.1 on: a system reported older has none.
static bool StylesInSystem() { return Win32MajorVersion() > 5 || (Win32MajorVersion() == 5 && Win32MinorVersion() > 0); }
// Version 5.0 answers FALSE; 5.1 and 6.0 answer TRUE. TRUE does not promise a theme: OpenThemeData
// still answers null, so callers must test the handle before taking a themed path.
BOOL IsThemeActive() { return StylesInSystem() ? TRUE : FALSE; }
BOOL IsAppThemed() { return StylesInSystem() ? TRUE : FALSE; }
HRESULT DwmIsCompositionEnabled(BOOL* enabled) {
  if (!enabled) return E_INVALIDARG;
  *enabled = FALSE;
  return S_OK;
}

// No theme opens, so no handle reaches these with a theme behind it.
HRESULT DrawThemeBackground(HTHEME, HDC, int, int, const RECT*, const RECT*) { return E_FAIL; }
HRESULT DrawThemeEdge(HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*) { return E_FAIL; }
HRESULT DrawThemeText(HTHEME, HDC, int, int, LPCSTR, int, DWORD, DWORD, const RECT*) { return E_FAIL; }
HRESULT DrawThemeTextEx(HTHEME, HDC, int, int, LPCSTR, int, DWORD, RECT*, const DTTOPTS*) { return E_FAIL; }
HRESULT GetThemeBackgroundContentRect(HTHEME, HDC, int, int, const RECT*, RECT*) { return E_FAIL; }
HRESULT GetThemeBackgroundRegion(HTHEME, HDC, int, int, const RECT*, HRGN*) { return E_FAIL; }
HRESULT GetThemeColor(HTHEME, int, int, int, COLORREF*) { return E_FAIL; }
HRESULT GetThemePartSize(HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE*) { return E_FAIL; }
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME, int, int) { return FALSE; }

// Each buffer is emptied before the failure is answered, so a caller that ignores the result reads
// an empty string. A null buffer or a size of 0 is passed over.
HRESULT GetCurrentThemeName(LPSTR name, int nameSize, LPSTR color, int colorSize, LPSTR size, int sizeSize) {
  if (name && nameSize > 0) name[0] = 0;
  if (color && colorSize > 0) color[0] = 0;
  if (size && sizeSize > 0) size[0] = 0;
  return E_FAIL;
}

HRESULT DrawThemeParentBackground(HWND hwnd, HDC dc, const RECT* rect) {
  HWND parent = GetParent(hwnd);
  // The style test matters because in Win32 GetParent can answer a popup's owner, which does not
  // lie behind it as a parent does.
  if (!dc || !parent || !(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) return E_FAIL;
  int saved = SaveDC(dc);
  // Clipping comes before the origin moves: `rect` is in the child's coordinates, and the clip
  // stays where it was set on the device.
  if (rect) IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
  POINT at{0, 0};
  MapWindowPoints(hwnd, parent, &at, 1);
  // With the child at (30, 40) in the parent's client area, the window origin moves by (30, 40),
  // so what the parent draws at (30, 40) lands on the child's (0, 0).
  OffsetWindowOrgEx(dc, at.x, at.y, nullptr);
  SendMessage(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  SendMessage(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  // Undoes the clip and the origin shift, plus whatever the parent's handlers left selected in the
  // DC.
  RestoreDC(dc, saved);
  return S_OK;
}

// ---- buffered painting --------------------------------------------------------------------------

struct TPaintBuffer {
  HDC Target = nullptr;
  RECT Rect{};
  HDC DC = nullptr;
  HBITMAP Bitmap = nullptr;
  HGDIOBJ Old = nullptr;
  uint32_t* Bits = nullptr;
  // The order matters: GDI does not delete a bitmap that is still selected into a DC, so the old
  // one goes back first. Members left null by an early failure are skipped.
  ~TPaintBuffer() {
    if (DC) {
      SelectObject(DC, Old);
      DeleteDC(DC);
    }
    if (Bitmap) DeleteObject(Bitmap);
  }
};

namespace {
int GBufferedPaintInits = 0;
}  // namespace

HRESULT BufferedPaintInit() {
  ++GBufferedPaintInits;
  return S_OK;
}

HRESULT BufferedPaintUnInit() {
  // An unmatched call fails and leaves the count at 0 rather than taking it negative.
  if (GBufferedPaintInits == 0) return E_FAIL;
  --GBufferedPaintInits;
  return S_OK;
}

int BufferedPaintInitCount() { return GBufferedPaintInits; }

// Whatever format is asked for, the buffer is a 32-bit top-down DIB section. The caller owns the
// returned handle and gives it up through EndBufferedPaint.
HPAINTBUFFER BeginBufferedPaint(HDC target, const RECT* targetRect, BP_BUFFERFORMAT, BP_PAINTPARAMS*, HDC* bufferDC) {
  if (bufferDC) *bufferDC = nullptr;
  if (!target || !targetRect || !bufferDC) return nullptr;
  int w = targetRect->right - targetRect->left, h = targetRect->bottom - targetRect->top;
  if (w <= 0 || h <= 0) return nullptr;
  auto buffer = std::make_unique<TPaintBuffer>();
  buffer->Target = target;
  buffer->Rect = *targetRect;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  // A negative height puts the top row first in memory, which the indexing in
  // BufferedPaintSetAlpha relies on.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  buffer->Bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!buffer->Bitmap) return nullptr;
  buffer->Bits = static_cast<uint32_t*>(bits);
  // Rows of 32-bit pixels need no padding, so width * height * 4 covers the whole bitmap.
  std::memset(bits, 0, size_t(w) * size_t(h) * 4);
  buffer->DC = CreateCompatibleDC(target);
  buffer->Old = SelectObject(buffer->DC, buffer->Bitmap);
  // The caller draws in the target's coordinates.
  SetWindowOrgEx(buffer->DC, targetRect->left, targetRect->top, nullptr);
  // A new DC starts with the default font; taking the target's keeps text the same as if drawn
  // directly.
  SelectObject(buffer->DC, GetCurrentObject(target, OBJ_FONT));
  *bufferDC = buffer->DC;
  return buffer.release();
}

HRESULT EndBufferedPaint(HPAINTBUFFER buffer, BOOL updateTarget) {
  if (!buffer) return E_INVALIDARG;
  // Takes back the ownership released by BeginBufferedPaint, so the buffer is freed on return
  // whether or not it was copied. The handle and its DC are dead afterwards.
  std::unique_ptr<TPaintBuffer> owned(buffer);
  const RECT& r = buffer->Rect;
  if (updateTarget)
    BitBlt(buffer->Target, r.left, r.top, r.right - r.left, r.bottom - r.top, buffer->DC, r.left, r.top, SRCCOPY);
  return S_OK;
}

HRESULT BufferedPaintSetAlpha(HPAINTBUFFER buffer, const RECT* rect, BYTE alpha) {
  if (!buffer) return E_INVALIDARG;
  const RECT& b = buffer->Rect;
  RECT r = rect ? *rect : b;
  // Clamping keeps the index below inside the bitmap. A rectangle wholly outside leaves an empty
  // range: nothing changes and the answer is still S_OK.
  r.left = std::max(r.left, b.left);
  r.top = std::max(r.top, b.top);
  r.right = std::min(r.right, b.right);
  r.bottom = std::min(r.bottom, b.bottom);
  int w = b.right - b.left;
  // GDI may batch drawing, so it must be finished before the pixels are touched directly.
  GdiFlush();
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x) {
      // For a buffer from (10, 20) that is 100 wide, target pixel (12, 23) is element 3 * 100 + 2
      // = 302.
      uint32_t& p = buffer->Bits[size_t(y - b.top) * size_t(w) + size_t(x - b.left)];
      // Replaces the top byte only: alpha 0x80 turns 0x00336699 into 0x80336699, with the colour
      // bytes unscaled.
      p = (p & 0x00FFFFFFu) | (uint32_t(alpha) << 24);
    }
  return S_OK;
}
