// Bitmaps and cursors from the program's resources or files, the system bitmaps, and image copies.
#include "UserInternal.h"
#include "ImageCodecs.h"
#include "Resources.h"

#include <cstring>
#include <fstream>
#include <iterator>

// ---- copies ---------------------------------------------------------------------------------------

HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags) {
  if (type == IMAGE_ICON && image) {
    // both pictures of the icon, each copied at the size asked
    ICONINFO info{};
    if (!GetIconInfo(static_cast<HICON>(image), &info)) return nullptr;
    ICONINFO copy = info;
    // Flags of 0 let a 1-bit mask stay 1-bit; the DIB section flag would turn it into a 32-bit
    // one.
    copy.hbmMask = info.hbmMask ? static_cast<HBITMAP>(CopyImage(info.hbmMask, IMAGE_BITMAP, cx, cy, 0)) : nullptr;
    copy.hbmColor = info.hbmColor ? static_cast<HBITMAP>(CopyImage(info.hbmColor, IMAGE_BITMAP, cx, cy, 0)) : nullptr;
    HICON icon = CreateIconIndirect(&copy);
    // CreateIconIndirect copies its bitmaps and GetIconInfo hands out new ones, so all four are
    // deleted here whether or not the icon was made.
    for (HBITMAP b : {info.hbmMask, info.hbmColor, copy.hbmMask, copy.hbmColor})
      if (b) DeleteObject(b);
    if (icon && (flags & LR_COPYDELETEORG)) DestroyIcon(static_cast<HICON>(image));
    return icon;
  }
  if (type != IMAGE_BITMAP || !image) return nullptr;
  HBITMAP src = static_cast<HBITMAP>(image);
  BITMAP bm{};
  if (GetObjectType(src) != OBJ_BITMAP || !GetObject(src, sizeof(bm), &bm)) return nullptr;
  // A size of 0 or less keeps that side of the source: a 16 x 16 bitmap asked at 32 x 0 becomes 32
  // x 16.
  int w = cx > 0 ? cx : bm.bmWidth, h = cy > 0 ? cy : bm.bmHeight;
  // A 1-bit source stays 1-bit unless a DIB section is asked for; LR_MONOCHROME wins over both.
  bool mono = (flags & LR_MONOCHROME) || (bm.bmBitsPixel == 1 && !(flags & LR_CREATEDIBSECTION));
  HBITMAP copy = nullptr;
  if (mono) {
    copy = CreateBitmap(w, h, 1, 1, nullptr);
  } else if (flags & LR_CREATEDIBSECTION) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    copy = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  } else {
    copy = CreateBitmap(w, h, 1, 32, nullptr);
  }
  if (!copy) return nullptr;
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  // A bitmap can be in one DC at a time: SelectObject answers null when src is already in another,
  // which leads to the copy through stand.
  HGDIOBJ oldFrom = SelectObject(from, src), oldTo = SelectObject(to, copy);
  HBITMAP stand = nullptr;
  if (!oldFrom) {
    // The original is selected into another DC: read its pixels through a stand-in.
    stand = CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 32, nullptr);
    TSurface *s = GetBitmapSurface(src), *t = GetBitmapSurface(stand);
    for (int y = 0; s && t && y < bm.bmHeight; ++y) std::memcpy(t->Row(y), s->Row(y), size_t(bm.bmWidth) * 4);
    oldFrom = SelectObject(from, stand);
  }
  if (w == bm.bmWidth && h == bm.bmHeight) {
    BitBlt(to, 0, 0, w, h, from, 0, 0, SRCCOPY);
  } else {
    // COLORONCOLOR drops or repeats whole pixels, with no blending of neighbours.
    SetStretchBltMode(to, COLORONCOLOR);
    StretchBlt(to, 0, 0, w, h, from, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  }
  // Both bitmaps leave their DCs before the deletes, since a bitmap still selected cannot be
  // deleted.
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  if (stand) DeleteObject(stand);
  if (flags & LR_COPYDELETEORG) DeleteObject(src);
  return copy;
}

// ---- loading ------------------------------------------------------------------------------------

namespace {

// A 32-bit bitmap of a BMP, PNG or JPEG file's pixels as stored; a DIB section when asked.
HBITMAP BitmapFromFile(const uint8_t* data, size_t size, bool dib) {
  TRasterImage image;
  // Null data, as an empty vector may give, and bytes that DecodeImage rejects both end as null.
  if (!data || !DecodeImage(data, size, image)) return nullptr;
  if (dib) return CreateBitmapFromImage(image);
  return CreateBitmap(image.Width, image.Height, 1, 32, image.Pixels.data());
}

std::vector<uint8_t> ReadFileBytes(LPCSTR path) {
  // A file that cannot be opened and an empty file look the same to callers: no bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

HRSRC FindNamed(LPCSTR name, const char* type) {
  // An integer resource name is a small number stored in the pointer itself, so it is passed on as
  // an int and not read as text.
  if (IS_INTRESOURCE(name)) return FindResource(static_cast<int>(reinterpret_cast<uintptr_t>(name)), type);
  return FindResource(name, type);
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE, LPCSTR name) {
  if (!name) return nullptr;
  // Checked before the resources, so a bitmap resource of the same number is not reached.
  if (IS_INTRESOURCE(name) && reinterpret_cast<uintptr_t>(name) == uintptr_t(OBM_CHECKBOXES))
    return CreateCheckBoxesBitmap();
  HRSRC res = FindNamed(name, "BITMAP");
  return res ? BitmapFromFile(LoadResource(res), size_t(SizeofResource(res)), false) : nullptr;
}

HANDLE LoadImage(HINSTANCE inst, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  if (!name) return nullptr;
  // LR_LOADFROMFILE counts only for a text name; a number goes to the resources.
  bool fromFile = (flags & LR_LOADFROMFILE) && !IS_INTRESOURCE(name);
  if (type == IMAGE_BITMAP) {
    HBITMAP bitmap = nullptr;
    if (fromFile) {
      std::vector<uint8_t> bytes = ReadFileBytes(name);
      bitmap = BitmapFromFile(bytes.data(), bytes.size(), flags & LR_CREATEDIBSECTION);
    } else if (IS_INTRESOURCE(name) && reinterpret_cast<uintptr_t>(name) == uintptr_t(OBM_CHECKBOXES)) {
      bitmap = CreateCheckBoxesBitmap();
    } else if (HRSRC res = FindNamed(name, "BITMAP")) {
      bitmap = BitmapFromFile(LoadResource(res), size_t(SizeofResource(res)), flags & LR_CREATEDIBSECTION);
    }
    if (!bitmap || (cx <= 0 && cy <= 0)) return bitmap;
    // The bitmap at its natural size is an intermediate here, and LR_COPYDELETEORG has CopyImage
    // delete it once the scaled copy is made.
    return CopyImage(bitmap, IMAGE_BITMAP, cx, cy, (flags & LR_CREATEDIBSECTION) | LR_COPYDELETEORG);
  }
  if (type == IMAGE_CURSOR || type == IMAGE_ICON) {
    if (fromFile) {
      std::vector<uint8_t> bytes = ReadFileBytes(name);
      return bytes.empty() ? nullptr : CreateIconFromFile(bytes.data(), bytes.size(), cx, cy);
    }
    if (type == IMAGE_CURSOR) return LoadCursor(inst, name);
    HRSRC res = FindNamed(name, "ICON");
    return res ? CreateIconFromFile(LoadResource(res), size_t(SizeofResource(res)), cx, cy) : nullptr;
  }
  return nullptr;
}
