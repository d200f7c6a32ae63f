// One picture decoder (chosen by VC_FUZZ_DECODER at build time) on a file's bytes. A picture that
// decodes has pixels for every point of its size, and a DIB section is made of it.
#include "FuzzTarget.h"

#include "ImageCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TRasterImage image;
  if (!VC_FUZZ_DECODER(data, size, image)) return 0;
  VC_FUZZ_CHECK(image.Width > 0 && image.Height > 0);
  VC_FUZZ_CHECK(image.Pixels.size() == size_t(image.Width) * size_t(image.Height));
  if (size_t(image.Width) * size_t(image.Height) <= 1u << 20) {
    HBITMAP bitmap = CreateBitmapFromImage(image);
    VC_FUZZ_CHECK(bitmap != nullptr);
    DeleteObject(bitmap);
  }
  return 0;
}
