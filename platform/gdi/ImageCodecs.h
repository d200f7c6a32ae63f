// Picture files: BMP, PNG and JPEG in memory, icons and cursors, and their exchange with bitmaps.
#pragma once

#include "Gdi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A decoded picture, rows top-down, pixels 0xAARRGGBB.
struct TRasterImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
  // True when the pixels carry transparency (some alpha below 255). PNG and JPEG pictures are
  // premultiplied, fully opaque ones have alpha 255. BMP pictures keep the bytes as stored (GDI's
  // convention: alpha 0 unless a 32-bit file holds alpha).
  bool HasAlpha = false;
  uint32_t& At(int x, int y) { return Pixels[size_t(y) * Width + x]; }
  uint32_t At(int x, int y) const { return Pixels[size_t(y) * Width + x]; }
};

// BMP files (with the file header). Reads 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or
// with bit fields; writes 24 or 32 bits per pixel, bottom-up.
bool DecodeBMP(const uint8_t* data, size_t size, TRasterImage& out);
bool EncodeBMP(const TRasterImage& image, int bitsPerPixel, std::vector<uint8_t>& out);
// A packed DIB (the clipboard's CF_DIB) is a BMP file without its 14-byte file header. Empty when
// the input is not one (too short, or a header size below 40).
std::vector<uint8_t> BmpFileFromPackedDib(const std::vector<uint8_t>& dib);
std::vector<uint8_t> PackedDibFromBmpFile(const std::vector<uint8_t>& file);

// PNG: any colour type on reading (8 bits per channel after conversion); RGBA on writing, or RGB
// when the picture is opaque.
bool DecodePNG(const uint8_t* data, size_t size, TRasterImage& out);
bool EncodePNG(const TRasterImage& image, std::vector<uint8_t>& out);

// JPEG (baseline and progressive, greyscale or colour); written as colour with `quality` 1..100.
bool DecodeJPEG(const uint8_t* data, size_t size, TRasterImage& out);
bool EncodeJPEG(const TRasterImage& image, int quality, std::vector<uint8_t>& out);

// Any of the three by its signature.
bool DecodeImage(const uint8_t* data, size_t size, TRasterImage& out);

// A top-down 32-bit DIB section holding the pixels as they are.
HBITMAP CreateBitmapFromImage(const TRasterImage& image);
// The pixels of any bitmap as 32-bit values.
bool ImageFromBitmap(HBITMAP bitmap, TRasterImage& out);

// An icon or cursor from an .ico / .cur file: the entry nearest to cx x cy (0: the first size).
HICON CreateIconFromFile(const uint8_t* data, size_t size, int cx, int cy);
