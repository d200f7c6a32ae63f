/*
 * Keeps lists of equally sized images and draws, edits, saves and reloads them, with each list
 * held in two parallel 32-bit strips, one for colour and one for the mask. Bitmaps that are added
 * or replaced pass through AddImages, which reads their pixels, makes room with Reserve and lets
 * Store settle what is transparent. Reserve may delete both strips and put larger ones in their
 * place, so pixel accessors have to be created after it and not kept across it. Drawing composes
 * one cell in a temporary bitmap and blends that onto the target. Duplicating a list is a write to
 * bytes followed by a read.
 */
#include "CommCtrl.h"

#include <algorithm>
#include <cstring>

// Images are kept premultiplied (BGRA) in one row of cells; the mask beside them is white where
// an image is transparent, black where it shows.
struct TImageListObject {
  // Image and Mask are replaced together and have the same layout: cell i covers the columns from
  // i * Cx up to (i + 1) * Cx in both. Count is the number of cells in use, and the cells from
  // there up to Capacity are spare room.
  int Cx = 16, Cy = 16;
  UINT Flags = 0;
  int Grow = 4;
  COLORREF Bk = CLR_NONE;
  int Count = 0;
  int Capacity = 0;
  HBITMAP Image = nullptr;
  HBITMAP Mask = nullptr;
  // Entry n - 1 holds the image index for overlay n; -1 means that overlay is not set.
  int Overlays[15] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

namespace vcl_imagelist_detail {

HBITMAP NewStrip(int w, int h) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = std::max(1, w);
  // A negative height makes the bitmap top-down, so y = 0 is the top row in every loop over a
  // strip.
  bi.bmiHeader.biHeight = -std::max(1, h);
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// Pixels of a strip, its surface looked up once rather than per pixel.
class TPixels {
public:
  // The surface pointer is fetched once, so an accessor must not be used after its bitmap has been
  // deleted.
  explicit TPixels(HBITMAP b) : FSurface(GetBitmapSurface(b)) {}
  uint32_t& operator()(int x, int y) const { return FSurface->Pixel(x, y); }

private:
  TSurface* FSurface;
};

// A 32-bit copy of any bitmap, top row first.
std::vector<uint32_t> ReadPixels(HBITMAP bmp, int& w, int& h) {
  BITMAP bm{};
  // An unreadable bitmap comes back as 0 x 0, which AddImages then turns away because it is
  // smaller than one cell.
  if (!bmp || !GetObject(bmp, sizeof(bm), &bm)) {
    w = h = 0;
    return {};
  }
  w = bm.bmWidth;
  h = bm.bmHeight;
  std::vector<uint32_t> px(size_t(w) * h);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  GetDIBits(nullptr, bmp, 0, h, px.data(), &bi, DIB_RGB_COLORS);
  return px;
}

// False, with the list unchanged, when a strip of that many images cannot be made (a growth or
// count from damaged data).
bool Reserve(HIMAGELIST l, int count) {
  // The capacity alone is not enough to go by: without a strip there is nothing to draw into, so
  // one is still made.
  if (count <= l->Capacity && l->Image) return true;
  // Grows by at least Grow cells so that adding images one by one does not reallocate each time.
  // With capacity 4 and Grow 4, a request for 5 gives 8 and a request for 20 gives 20. The sum is
  // done in 64 bits so it cannot wrap.
  int64_t cap = std::max<int64_t>(count, int64_t(l->Capacity) + std::max(1, l->Grow));
  // The strip's width in pixels has to fit an int, since that is what NewStrip takes.
  if (cap * l->Cx > 0x7FFFFFFF) return false;
  HBITMAP img = NewStrip(int(cap) * l->Cx, l->Cy), mask = NewStrip(int(cap) * l->Cx, l->Cy);
  if (!img || !mask) {
    if (img) DeleteObject(img);
    if (mask) DeleteObject(mask);
    return false;
  }
  TPixels newImage(img), newMask(mask);
  // Spare cells start out white in the mask, that is, transparent.
  for (int y = 0; y < l->Cy; ++y)
    for (int x = 0; x < cap * l->Cx; ++x) newMask(x, y) = 0xFFFFFF;
  // Only the cells in use are copied. The old strips are deleted after the copy, and the list's
  // fields change only once both new strips exist, which is what leaves it untouched on failure.
  if (l->Image) {
    TPixels oldImage(l->Image), oldMask(l->Mask);
    for (int y = 0; y < l->Cy; ++y)
      for (int x = 0; x < l->Count * l->Cx; ++x) {
        newImage(x, y) = oldImage(x, y);
        newMask(x, y) = oldMask(x, y);
      }
    DeleteObject(l->Image);
    DeleteObject(l->Mask);
  }
  l->Image = img;
  l->Mask = mask;
  l->Capacity = int(cap);
  return true;
}

// Puts cell `cell` of the source pixels into slot `slot`. Without alpha in the image, the mask
// (or the key colour) decides what shows.
void Store(HIMAGELIST l, int slot, const std::vector<uint32_t>& img, int iw, int cell,
           const std::vector<uint32_t>* mask, int mw, const COLORREF* key) {
  // A cell whose alpha bytes are all zero is taken as an image without alpha, not as an invisible
  // one. The test is made per cell, so one bitmap can mix both kinds.
  bool hasAlpha = false;
  for (int y = 0; y < l->Cy && !hasAlpha; ++y)
    for (int x = 0; x < l->Cx; ++x)
      if ((img[size_t(y) * iw + cell * l->Cx + x] >> 24) != 0u) {
        hasAlpha = true;
        break;
      }
  TPixels listImage(l->Image), listMask(l->Mask);
  for (int y = 0; y < l->Cy; ++y)
    for (int x = 0; x < l->Cx; ++x) {
      int sx = cell * l->Cx + x;
      uint32_t p = img[size_t(y) * iw + sx];
      bool transparent;
      // The key colour wins over the mask, and the mask over the alpha. A COLORREF has red in its
      // low byte while a pixel has blue there, so the key is reordered first: RGB(255, 128, 0) is
      // 0x0080FF as a COLORREF and is compared as 0xFF8000. Columns to the right of a narrower
      // mask fall back to the alpha rule.
      if (key)
        transparent = (p & 0xFFFFFFu) == ((uint32_t(GetRValue(*key) << 16) | (GetGValue(*key) << 8) | GetBValue(*key)));
      else if (mask && sx < mw)
        transparent = ((*mask)[size_t(y) * mw + sx] & 0xFFFFFF) != 0;
      else
        transparent = hasAlpha && (p >> 24) == 0;
      // Transparent pixels lose their colour as well, because a premultiplied pixel with alpha 0
      // must be 0 or blending would add its colour to the target. Showing pixels of an image
      // without alpha become opaque: 0x00102030 turns into 0xFF102030.
      if (transparent)
        p = 0;
      else if (!hasAlpha || key || mask)
        p = hasAlpha ? p : (p | 0xFF000000u);
      listImage(slot * l->Cx + x, y) = p;
      // The stored mask is derived from the final alpha, not copied from the source mask. In a
      // list without ILC_MASK it is black for the whole cell.
      listMask(slot * l->Cx + x, y) = (l->Flags & ILC_MASK) && (p >> 24) == 0 ? 0xFFFFFF : 0;
    }
}

// With `at` negative, appends every whole cell of the bitmap and returns the index of the first;
// otherwise stores only the bitmap's first cell in slot `at` and returns that. Returns -1 on
// failure.
int AddImages(HIMAGELIST l, HBITMAP image, HBITMAP maskBmp, const COLORREF* key, int at) {
  int iw, ih, mw = 0, mh = 0;
  std::vector<uint32_t> img = ReadPixels(image, iw, ih);
  if (iw < l->Cx || ih < l->Cy) return -1;
  std::vector<uint32_t> mask;
  if (maskBmp) mask = ReadPixels(maskBmp, mw, mh);
  // Store reads Cy rows of the mask, so a shorter one is refused. A narrower one is allowed, as
  // Store checks the column.
  if (maskBmp && mh < l->Cy) return -1;
  // Leftover columns are dropped: a bitmap 50 wide with cells of 16 gives 3 images. The size check
  // above makes this at least 1.
  int n = iw / l->Cx;
  if (at >= 0) {
    Store(l, at, img, iw, 0, maskBmp ? &mask : nullptr, mw, key);
    return at;
  }
  if (!Reserve(l, l->Count + n)) return -1;
  int first = l->Count;
  for (int i = 0; i < n; ++i) Store(l, first + i, img, iw, i, maskBmp ? &mask : nullptr, mw, key);
  // Count rises only after the new cells are filled in.
  l->Count += n;
  return first;
}

}  // namespace vcl_imagelist_detail

using namespace vcl_imagelist_detail;

// Room for at least one cell is made even when `initial` is 0, so a new list has both strips from
// the start and the other functions can open them without a test.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  if (cx <= 0 || cy <= 0) return nullptr;
  auto* l = new TImageListObject;
  l->Cx = cx;
  l->Cy = cy;
  l->Flags = flags;
  l->Grow = std::max(1, grow);
  if (!Reserve(l, std::max(1, initial))) {
    delete l;
    return nullptr;
  }
  return l;
}

BOOL ImageList_Destroy(HIMAGELIST himl) {
  if (!himl) return FALSE;
  if (himl->Image) DeleteObject(himl->Image);
  if (himl->Mask) DeleteObject(himl->Mask);
  delete himl;
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST himl) { return himl ? himl->Count : 0; }

BOOL ImageList_SetImageCount(HIMAGELIST himl, UINT count) {
  if (!himl) return FALSE;
  if (!Reserve(himl, int(count))) return FALSE;
  TPixels image(himl->Image), mask(himl->Mask);
  // New cells are cleared explicitly because Remove only lowers Count and leaves old pixels behind
  // it. When the count shrinks, this loop does nothing and the strips keep their size.
  for (int i = himl->Count; i < int(count); ++i)
    for (int y = 0; y < himl->Cy; ++y)
      for (int x = 0; x < himl->Cx; ++x) {
        image(i * himl->Cx + x, y) = 0;
        mask(i * himl->Cx + x, y) = 0xFFFFFF;
      }
  himl->Count = int(count);
  return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  if (!himl) return FALSE;
  if (cx) *cx = himl->Cx;
  if (cy) *cy = himl->Cy;
  return TRUE;
}

// Changing the size discards all images, since the cells in the strips are laid out by the old
// width.
BOOL ImageList_SetIconSize(HIMAGELIST himl, int cx, int cy) {
  if (!himl || cx <= 0 || cy <= 0) return FALSE;
  if (himl->Image) DeleteObject(himl->Image);
  if (himl->Mask) DeleteObject(himl->Mask);
  // With null strips and a capacity of 0, Reserve allocates anew and does not try to copy from the
  // bitmaps just deleted.
  himl->Image = himl->Mask = nullptr;
  himl->Cx = cx;
  himl->Cy = cy;
  himl->Count = 0;
  himl->Capacity = 0;
  return Reserve(himl, 1) ? TRUE : FALSE;
}

// The colour does not touch the stored pixels; ImageList_DrawEx applies it when the caller passes
// CLR_DEFAULT as background. Returns the previous colour.
COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk) {
  if (!himl) return CLR_NONE;
  COLORREF old = himl->Bk;
  himl->Bk = clrBk;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl) { return himl ? himl->Bk : CLR_NONE; }

int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask) {
  if (!himl || !hbmImage) return -1;
  return AddImages(himl, hbmImage, hbmMask, nullptr, -1);
}

int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask) {
  if (!himl || !hbmImage) return -1;
  return AddImages(himl, hbmImage, nullptr, &crMask, -1);
}

BOOL ImageList_Replace(HIMAGELIST himl, int i, HBITMAP hbmImage, HBITMAP hbmMask) {
  // The index is checked here because AddImages would take a negative one as a request to append.
  if (!himl || i < 0 || i >= himl->Count || !hbmImage) return FALSE;
  return AddImages(himl, hbmImage, hbmMask, nullptr, i) >= 0;
}

// A negative index appends the icon, a valid one replaces that image. Returns the slot used, or
// -1.
int ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon) {
  if (!himl || !hicon || i >= himl->Count) return -1;
  ICONINFO ii{};
  if (!GetIconInfo(hicon, &ii)) return -1;
  // The icon drawn into a transparent cell keeps its own alpha.
  HBITMAP cell = NewStrip(himl->Cx, himl->Cy);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, cell);
  DrawIconEx(dc, 0, 0, hicon, himl->Cx, himl->Cy, 0, nullptr, DI_NORMAL);
  // The cell is taken out of the DC before its pixels are read and before it is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  // GetIconInfo hands out its own copies of the two bitmaps, which the caller has to delete.
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  int r;
  if (i < 0) {
    if (!Reserve(himl, himl->Count + 1)) return -1;
    r = himl->Count++;
  } else {
    r = i;
  }
  int w = himl->Cx;
  std::vector<uint32_t> px(size_t(w) * himl->Cy);
  TPixels cellPixels(cell);
  for (int y = 0; y < himl->Cy; ++y)
    for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = cellPixels(x, y);
  DeleteObject(cell);
  TPixels image(himl->Image), mask(himl->Mask);
  for (int y = 0; y < himl->Cy; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p = px[size_t(y) * w + x];
      image(r * w + x, y) = p;
      // The mask is rebuilt from the alpha of the drawn icon: white where nothing was painted.
      mask(r * w + x, y) = (p >> 24) == 0 ? 0xFFFFFF : 0;
    }
  return r;
}

BOOL ImageList_Remove(HIMAGELIST himl, int i) {
  if (!himl) return FALSE;
  // -1 empties the list but keeps the strips, so refilling it needs no new allocation.
  if (i == -1) {
    himl->Count = 0;
    return TRUE;
  }
  if (i < 0 || i >= himl->Count) return FALSE;
  TPixels image(himl->Image), mask(himl->Mask);
  // Shifts the later images one cell to the left, in ascending order so that each is read before
  // it is overwritten. Removing image 1 of 4 moves 2 to 1 and 3 to 2. Indices held by callers for
  // later images move down by one.
  for (int k = i; k + 1 < himl->Count; ++k)
    for (int y = 0; y < himl->Cy; ++y)
      for (int x = 0; x < himl->Cx; ++x) {
        image(k * himl->Cx + x, y) = image((k + 1) * himl->Cx + x, y);
        mask(k * himl->Cx + x, y) = mask((k + 1) * himl->Cx + x, y);
      }
  --himl->Count;
  return TRUE;
}

BOOL ImageList_Copy(HIMAGELIST himlDst, int iDst, HIMAGELIST himlSrc, int iSrc, UINT uFlags) {
  // Within one list, as the platform does.
  if (!himlDst || himlDst != himlSrc) return FALSE;
  HIMAGELIST l = himlDst;
  if (iDst < 0 || iDst >= l->Count || iSrc < 0 || iSrc >= l->Count) return FALSE;
  TPixels image(l->Image), mask(l->Mask);
  for (int y = 0; y < l->Cy; ++y)
    for (int x = 0; x < l->Cx; ++x) {
      // These are references into the strips, so assigning or swapping them edits the list in
      // place.
      uint32_t& di = image(iDst * l->Cx + x, y);
      uint32_t& si = image(iSrc * l->Cx + x, y);
      uint32_t& dm = mask(iDst * l->Cx + x, y);
      uint32_t& sm = mask(iSrc * l->Cx + x, y);
      if (uFlags & ILCF_SWAP) {
        std::swap(di, si);
        std::swap(dm, sm);
      } else {
        di = si;
        dm = sm;
      }
    }
  return TRUE;
}

// Composes the cell at its own size in a temporary strip, then stretches it to dx by dy while
// blending. A dx or dy of 0 or less means the cell's size, which is what ImageList_Draw relies on.
BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy, COLORREF rgbBk,
                      COLORREF rgbFg, UINT fStyle) {
  if (!himl || i < 0 || i >= himl->Count || !hdcDst) return FALSE;
  int w = himl->Cx, h = himl->Cy;
  if (dx <= 0) dx = w;
  if (dy <= 0) dy = h;
  HBITMAP tmp = NewStrip(w, h);
  bool opaque = false;
  COLORREF bk = rgbBk == CLR_DEFAULT ? himl->Bk : rgbBk;
  // A background is painted only for a real colour and without ILD_TRANSPARENT; otherwise the
  // target shows through.
  if (!(fStyle & ILD_TRANSPARENT) && bk != CLR_NONE && bk != CLR_DEFAULT) opaque = true;
  uint32_t bkPx = 0xFF000000u | (GetRValue(bk) << 16) | (GetGValue(bk) << 8) | GetBValue(bk);
  COLORREF fg = rgbFg == CLR_DEFAULT || rgbFg == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : rgbFg;
  // Weight of the tint out of 256: one half or one quarter. ILD_BLEND50 wins if both are given.
  int blend = (fStyle & ILD_BLEND50) ? 128 : (fStyle & ILD_BLEND25) ? 64 : 0;
  TPixels image(himl->Image), mask(himl->Mask), out(tmp);
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) {
      uint32_t p = image(i * w + xx, yy);
      uint32_t m = mask(i * w + xx, yy) & 0xFFFFFF;
      // ILD_MASK draws the mask itself in opaque black and white, and ILD_IMAGE forces the colours
      // opaque, so pixels cleared to 0 come out black.
      if (fStyle & ILD_MASK) {
        p = m ? 0xFFFFFFFFu : 0xFF000000u;
      } else if (fStyle & ILD_IMAGE) {
        p |= 0xFF000000u;
      } else {
        // The tint is scaled by the pixel's alpha first so that the result stays premultiplied.
        // With alpha 128, a channel of 64 and a tint of 255, t is 128 and half of each gives 96.
        // Fully transparent pixels are skipped and stay clear.
        if (blend && (p >> 24)) {
          uint32_t a = p >> 24;
          auto mix = [&](int shift, BYTE c) {
            uint32_t v = (p >> shift) & 0xFF;
            uint32_t t = (c * a + 127) / 255;
            return ((v * (256 - blend) + t * blend) >> 8) << shift;
          };
          p = (a << 24) | mix(16, GetRValue(fg)) | mix(8, GetGValue(fg)) | mix(0, GetBValue(fg));
        }
        // Puts the pixel over the background: the colour is already premultiplied, so only the
        // background is scaled, by 255 - alpha. With alpha 128, a channel of 128 over a background
        // of 255 gives 128 + 127 = 255.
        if (opaque) {
          uint32_t a = p >> 24, inv = 255 - a;
          auto over = [&](int shift) {
            return ((((p >> shift) & 0xFF) + (((bkPx >> shift) & 0xFF) * inv + 127) / 255) & 0xFF) << shift;
          };
          p = 0xFF000000u | over(16) | over(8) | over(0);
        }
      }
      out(xx, yy) = p;
    }
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, tmp);
  // AC_SRC_ALPHA expects premultiplied source pixels, which is why the strips are kept that way.
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(hdcDst, x, y, dx, dy, src, 0, 0, w, h, bf);
  SelectObject(src, old);
  DeleteDC(src);
  DeleteObject(tmp);
  // an overlay named in the style is drawn over the image
  int overlay = static_cast<int>((fStyle & ILD_OVERLAYMASK) >> 8);
  // The overlay bits are removed for the nested call, so it goes one level deep, and
  // ILD_TRANSPARENT keeps the overlay from painting a background over the image just drawn.
  if (overlay >= 1 && overlay <= 15 && himl->Overlays[overlay - 1] >= 0)
    ImageList_DrawEx(himl, himl->Overlays[overlay - 1], hdcDst, x, y, dx, dy, rgbBk, rgbFg,
                     (fStyle & ~(ILD_OVERLAYMASK | ILD_BLEND50 | ILD_BLEND25)) | ILD_TRANSPARENT);
  return TRUE;
}

// Overlays are numbered 1 to 15. An image index of -1 clears the entry.
BOOL ImageList_SetOverlayImage(HIMAGELIST himl, int iImage, int iOverlay) {
  if (!himl || iOverlay < 1 || iOverlay > 15 || iImage < -1 || iImage >= himl->Count) return FALSE;
  himl->Overlays[iOverlay - 1] = iImage;
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle) {
  return ImageList_DrawEx(himl, i, hdcDst, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, fStyle);
}

// The bitmaps still belong to the list, and the handles go stale when it grows or changes size.
// The rectangle locates the image in them: image 2 of width 16 spans 32 to 48.
BOOL ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* info) {
  if (!himl || !info || i < 0 || i >= himl->Count) return FALSE;
  info->hbmImage = himl->Image;
  info->hbmMask = (himl->Flags & ILC_MASK) ? himl->Mask : nullptr;
  info->Unused1 = info->Unused2 = 0;
  info->rcImage = RECT{i * himl->Cx, 0, (i + 1) * himl->Cx, himl->Cy};
  return TRUE;
}

HICON ImageList_GetIcon(HIMAGELIST himl, int i, UINT) {
  if (!himl || i < 0 || i >= himl->Count) return nullptr;
  HBITMAP color = NewStrip(himl->Cx, himl->Cy), mask = NewStrip(himl->Cx, himl->Cy);
  TPixels colorOut(color), maskOut(mask), image(himl->Image), listMask(himl->Mask);
  for (int y = 0; y < himl->Cy; ++y)
    for (int x = 0; x < himl->Cx; ++x) {
      colorOut(x, y) = image(i * himl->Cx + x, y);
      maskOut(x, y) = listMask(i * himl->Cx + x, y);
    }
  ICONINFO ii{TRUE, 0, 0, mask, color};
  HICON h = CreateIconIndirect(&ii);
  // CreateIconIndirect makes its own copies, so both bitmaps are released whether or not it
  // succeeded. The caller owns the icon.
  DeleteObject(color);
  DeleteObject(mask);
  return h;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST himl) {
  std::vector<BYTE> data;
  if (!ImageList_Write(himl, data)) return nullptr;
  HIMAGELIST copy = ImageList_Read(data);
  // The overlay table is not part of the written data, so it is copied separately.
  if (copy) std::copy(std::begin(himl->Overlays), std::end(himl->Overlays), copy->Overlays);
  return copy;
}

namespace vcl_imagelist_detail {

const BYTE kMagic[4] = {'V', 'C', 'I', 'L'};

void PutInt(std::vector<BYTE>& d, int32_t v) {
  BYTE b[4];
  std::memcpy(b, &v, 4);
  d.insert(d.end(), b, b + 4);
}

// Leaves `pos` alone and returns false when fewer than 4 bytes remain.
bool GetInt(const std::vector<BYTE>& d, size_t& pos, int32_t& v) {
  if (pos + 4 > d.size()) return false;
  std::memcpy(&v, &d[pos], 4);
  pos += 4;
  return true;
}

}  // namespace vcl_imagelist_detail

// Replaces the contents of `data` with a 32-byte header (the 4 signature bytes and seven integers)
// and then 5 bytes per pixel: the colour and a mask byte of 0 or 1. Two 16 x 16 images take 32 + 2
// * 256 * 5 = 2592 bytes. ImageList_Read depends on this exact order.
BOOL ImageList_Write(HIMAGELIST himl, std::vector<BYTE>& data) {
  if (!himl) return FALSE;
  data.assign(kMagic, kMagic + 4);
  PutInt(data, 1);
  PutInt(data, himl->Cx);
  PutInt(data, himl->Cy);
  PutInt(data, int32_t(himl->Flags));
  PutInt(data, himl->Grow);
  PutInt(data, int32_t(himl->Bk));
  PutInt(data, himl->Count);
  TPixels image(himl->Image), mask(himl->Mask);
  for (int i = 0; i < himl->Count; ++i)
    for (int y = 0; y < himl->Cy; ++y)
      for (int x = 0; x < himl->Cx; ++x) {
        PutInt(data, int32_t(image(i * himl->Cx + x, y)));
        data.push_back(mask(i * himl->Cx + x, y) ? 1 : 0);
      }
  return TRUE;
}

HIMAGELIST ImageList_Read(const std::vector<BYTE>& data) {
  if (data.size() < 4 || std::memcmp(data.data(), kMagic, 4) != 0) return nullptr;
  size_t pos = 4;
  int32_t version, cx, cy, flags, grow, bk, count;
  if (!GetInt(data, pos, version) || version != 1 || !GetInt(data, pos, cx) || !GetInt(data, pos, cy) ||
      !GetInt(data, pos, flags) || !GetInt(data, pos, grow) || !GetInt(data, pos, bk) || !GetInt(data, pos, count))
    return nullptr;
  // The remaining length must match the header exactly, so a wrong count or a cut-off stream is
  // refused before anything is allocated.
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096 || count < 0 ||
      data.size() - pos != size_t(count) * cx * cy * 5)
    return nullptr;
  HIMAGELIST l = ImageList_Create(cx, cy, UINT(flags), std::max(1, count), grow);
  if (!l) return nullptr;
  l->Bk = COLORREF(bk);
  TPixels image(l->Image), mask(l->Mask);
  for (int i = 0; i < count; ++i)
    for (int y = 0; y < cy; ++y)
      for (int x = 0; x < cx; ++x) {
        int32_t p;
        // Cannot run out of bytes, as the length was matched above.
        GetInt(data, pos, p);
        image(i * cx + x, y) = uint32_t(p);
        mask(i * cx + x, y) = data[pos++] ? 0xFFFFFF : 0;
      }
  // ImageList_Create leaves Count at 0 and only reserves the cells, so it is set once they are
  // filled.
  l->Count = count;
  return l;
}
