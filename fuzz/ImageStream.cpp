// The image module's decode from a stream, as pictures are loaded from memory: a bitmap made from
// the stream, its size asked, its pixels locked and read, a bitmap handle made and freed.
#include "FuzzTarget.h"

#include "GdiPlus.h"

#include <vector>

int LLVMFuzzerInitialize(int*, char***) {
  ULONG_PTR token = 0;
  GdiplusStartupInput input{};
  input.GdiplusVersion = 1;
  GdiplusStartup(&token, &input, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IStream* stream = SHCreateMemStream(data, UINT(size));
  GpBitmap* bitmap = nullptr;
  GpStatus status = GdipCreateBitmapFromStream(stream, &bitmap);
  stream->Release();
  if (status != Ok) return 0;
  VC_FUZZ_CHECK(bitmap != nullptr);
  UINT width = 0, height = 0;
  GdipGetImageWidth(bitmap, &width);
  GdipGetImageHeight(bitmap, &height);
  VC_FUZZ_CHECK(width > 0 && height > 0);
  GpRect all{0, 0, INT(width), INT(height)};
  BitmapData locked{};
  if (GdipBitmapLockBits(bitmap, &all, ImageLockModeRead, PixelFormat32bppARGB, &locked) == Ok) {
    VC_FUZZ_CHECK(locked.Width == width && locked.Height == height && locked.Stride >= INT(width * 4));
    // Every pixel is read, so a buffer shorter than its size is caught by the address checks.
    volatile uint32_t sum = 0;
    for (UINT y = 0; y < height; ++y) {
      const uint8_t* row = static_cast<const uint8_t*>(locked.Scan0) + ptrdiff_t(y) * locked.Stride;
      for (UINT x = 0; x < width * 4; ++x) sum = sum + row[x];
    }
    GdipBitmapUnlockBits(bitmap, &locked);
  }
  HBITMAP handle = nullptr;
  if (GdipCreateHBITMAPFromBitmap(bitmap, &handle, 0) == Ok) DeleteObject(handle);
  GdipDisposeImage(bitmap);
  return 0;
}
