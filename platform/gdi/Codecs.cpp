// Picture codecs: BMP of our own, PNG through libpng, JPEG through libjpeg, icon files.
#include "ImageCodecs.h"

#include "GdiInternal.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

using namespace gdi_detail;

namespace {

// Copies a T out of a byte buffer, or returns false with v untouched when it would reach past the
// end. The decoders read headers, masks and directory entries taken from a file through it.
template <class T>
bool ReadAt(const uint8_t* data, size_t size, size_t off, T& v) {
  // Testing off first keeps size - off from wrapping round. With size 10, off 8 and a 4-byte T,
  // the 2 bytes left are fewer than 4 and the read is refused.
  if (off > size || size - off < sizeof(T)) return false;
  // The offset may be unaligned for T, so the bytes are copied instead of read through a cast
  // pointer.
  std::memcpy(&v, data + off, sizeof(T));
  return true;
}

// Scales the three colour bytes by the alpha in the top byte. Adding 127 rounds to the nearest
// value: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
uint32_t Premultiply(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 255) return p;
  uint32_t out = a << 24;
  for (int c = 0; c < 24; c += 8) out |= ((((p >> c) & 0xFF) * a + 127) / 255) << c;
  return out;
}

// Divides the alpha back out. Rounding loses a little on the way: colour 200 at alpha 128 is
// stored as 100 and comes back as (25500 + 64) / 128 = 199.
uint32_t Unpremultiply(uint32_t p) {
  uint32_t a = p >> 24;
  // Alpha 0 leaves no colour to recover and would divide by zero, so such a pixel becomes 0.
  if (a == 255 || a == 0) return a == 0 ? 0 : p;
  uint32_t out = a << 24;
  // A colour byte larger than its alpha would pass 255 here and spill into the next channel
  // without the limit.
  for (int c = 0; c < 24; c += 8) out |= std::min<uint32_t>(255, (((p >> c) & 0xFF) * 255 + a / 2) / a) << c;
  return out;
}

// Counts the zero bits below the lowest set bit, so 0x03E0 gives 5. The test of m itself ends the
// loop for an empty mask, which gives 0.
int MaskShift(uint32_t m) {
  int s = 0;
  while (m && !(m & 1)) {
    m >>= 1;
    ++s;
  }
  return s;
}

// Counts the set bits, which DecodeDib takes as the channel's width; this holds for masks whose
// set bits lie together. 0x7C00 gives 5.
int MaskBits(uint32_t m) {
  int n = 0;
  for (; m; m >>= 1) n += m & 1;
  return n;
}

// Brings a channel of the given width to 8 bits so that its largest value becomes 255. A width of
// 0, from an empty mask, gives 0.
uint32_t Expand(uint32_t v, int bits) {
  if (bits <= 0) return 0;
  // Wider channels lose their low bits: the 10-bit value 1023 becomes 255.
  if (bits >= 8) return v >> (bits - 8);
  uint32_t r = v << (8 - bits);
  // Fills the empty low bits by repeating the high ones. The 5-bit value 31 starts as 248, and 248
  // >> 5 = 7 completes it to 255; shifting alone would leave white slightly grey.
  for (int have = bits; have < 8; have += bits) r |= r >> have;
  return r & 0xFF;
}

// Run-length coded bits (8 or 4 bits a pixel, rows from the bottom) as plain rows of the
// stride given. Pixels the runs skip keep colour 0; a run past the row's end or the last row
// is cut there, and data that ends early leaves the rest at 0.
std::vector<uint8_t> UnpackRle(const uint8_t* bits, size_t size, int w, int height, int bpp, size_t stride) {
  std::vector<uint8_t> rows(stride * size_t(height), 0);
  // Pixel writes all pass these checks, so counts and moves read from the file may carry x and y
  // outside the picture without touching memory outside rows.
  auto put = [&](int x, int y, uint8_t index) {
    if (x < 0 || x >= w || y < 0 || y >= height) return;
    uint8_t* row = rows.data() + stride * size_t(y);
    if (bpp == 8)
      row[x] = index;
    else
      row[x >> 1] = uint8_t((x & 1) ? (row[x >> 1] & 0xF0) | (index & 15) : (row[x >> 1] & 0x0F) | (index << 4));
  };
  // the pixel k of a run's byte: both halves in turn for 4 bits a pixel
  auto pixel = [&](uint8_t byte, int k) { return bpp == 8 ? byte : uint8_t((k & 1) ? byte & 15 : byte >> 4); };
  size_t at = 0;
  int x = 0, y = 0;
  // Codes come as pairs of bytes, so a lone last byte is not read. y counts stored rows, with 0 at
  // the bottom; DecodeDib turns them over afterwards.
  while (at + 1 < size && y < height) {
    const uint8_t count = bits[at], value = bits[at + 1];
    at += 2;
    if (count > 0) {
      // With 4 bits a pixel the two halves of the byte alternate: count 5 and value 0x12 write 1,
      // 2, 1, 2, 1.
      for (int k = 0; k < count; ++k) put(x++, y, pixel(value, k));
      continue;
    }
    if (value == 0) {  // end of the row
      x = 0;
      ++y;
    } else if (value == 1) {  // end of the picture
      break;
    } else if (value == 2) {  // move right and up
      if (at + 1 >= size) break;
      x += bits[at];
      y += bits[at + 1];
      at += 2;
    } else {  // a run of pixels as they are, padded to whole words
      // Five 4-bit pixels take 3 bytes, which the padding step below rounds up to 4. Without that
      // step the next code would be read from the padding byte.
      const size_t bytes = bpp == 8 ? value : (size_t(value) + 1) / 2;
      for (int k = 0; k < value && at + size_t(bpp == 8 ? k : k / 2) < size; ++k)
        put(x++, y, pixel(bits[at + size_t(bpp == 8 ? k : k / 2)], k));
      at += (bytes + 1) & ~size_t(1);
    }
  }
  return rows;
}

// Decodes a DIB (header, colour table, bits) of `height` rows.
bool DecodeDib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize, int heightOverride,
               TRasterImage& out) {
  BITMAPINFOHEADER h;
  if (!ReadAt(info, infoSize, 0, h)) {
    return false;
  }
  // A header shorter than 40 bytes would not hold all the fields just read. Width and height are
  // limited because the strides and buffer sizes below are worked out from them.
  if (h.biSize < 40 || h.biWidth <= 0 || h.biWidth > 32768 || h.biHeight == 0 || h.biPlanes != 1) return false;
  int w = h.biWidth;
  // An icon's biHeight counts colour and mask rows together, so CreateIconFromFile passes half of
  // it. DecodeBMP passes 0 to use the header's own height.
  int height = heightOverride ? heightOverride : DibRows(h.biHeight);
  if (height <= 0 || height > 32768) return false;
  bool topDown = h.biHeight < 0;
  int bpp = h.biBitCount;
  const bool rle = h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4;
  // UnpackRle takes rows from the bottom and one of two depths, so top-down run-length data or a
  // depth that does not match its coding is refused.
  if (rle && (topDown || bpp != (h.biCompression == BI_RLE8 ? 8 : 4))) return false;
  if (!rle && h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  uint32_t masks[4] = {0, 0, 0, 0};
  size_t tableOff = h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    if (bpp != 16 && bpp != 32) return false;
    // Headers of 52 bytes or more hold the colour masks at offset 40, and from 56 bytes also an
    // alpha mask at 52. After a shorter header the three masks follow separately and push the
    // colour table 12 bytes on.
    if (h.biSize >= 52) {
      for (int i = 0; i < 3; ++i) ReadAt(info, infoSize, 40 + 4 * i, masks[i]);
      if (h.biSize >= 56) ReadAt(info, infoSize, 52, masks[3]);
    } else {
      for (int i = 0; i < 3; ++i)
        if (!ReadAt(info, infoSize, h.biSize + 4 * i, masks[i])) return false;
      tableOff += 12;
    }
  } else if (bpp == 16) {
    // Plain 16-bit pixels have 5 bits for each colour, with the top bit unused.
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
  }
  std::vector<RGBQUAD> table;
  if (bpp <= 8) {
    // A biClrUsed of 0 means a full table, and larger counts are cut to what the depth can index:
    // 4 bits a pixel with a count of 300 gives 16 entries.
    size_t n = h.biClrUsed ? std::min<size_t>(h.biClrUsed, size_t(1) << bpp) : size_t(1) << bpp;
    for (size_t i = 0; i < n; ++i) {
      RGBQUAD q{};
      // A table that ends early keeps the entries read so far. Indexes past them give pixel 0 in
      // the loop below.
      if (!ReadAt(info, infoSize, tableOff + 4 * i, q)) break;
      table.push_back(q);
    }
  }
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so 16
  // bytes.
  size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
  std::vector<uint8_t> unpacked;
  if (rle) {
    unpacked = UnpackRle(bits, bitsSize, w, height, bpp, stride);
    // From here bits points into unpacked, which therefore has to live until the pixel loop is
    // done.
    bits = unpacked.data();
    bitsSize = unpacked.size();
  }
  // This one check covers the row reads in the loop below, which have no bounds tests of their
  // own.
  if (bitsSize < stride * size_t(height)) return false;
  out.Width = w;
  out.Height = height;
  out.Pixels.assign(size_t(w) * height, 0);
  out.HasAlpha = false;
  for (int y = 0; y < height; ++y) {
    // Output rows run from the top. For a bottom-up picture of 3 rows, y = 0 reads stored row 2.
    const uint8_t* row = bits + stride * size_t(topDown ? y : height - 1 - y);
    for (int x = 0; x < w; ++x) {
      uint32_t p = 0;
      switch (bpp) {
        case 1:
        case 4:
        case 8: {
          // The leftmost pixel sits in the highest bits: at 4 bits an even x takes the upper half
          // of the byte, and at 1 bit x = 0 takes bit 7.
          int idx = bpp == 8 ? row[x] : bpp == 4 ? (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15 : (row[x >> 3] >> (7 - (x & 7))) & 1;
          if (idx < int(table.size())) p = (uint32_t(table[idx].rgbRed) << 16) | (uint32_t(table[idx].rgbGreen) << 8) | table[idx].rgbBlue;
          break;
        }
        case 24: p = (uint32_t(row[3 * x + 2]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x]; break;
        case 16:
        case 32: {
          uint32_t v = bpp == 16 ? uint32_t(row[2 * x] | (row[2 * x + 1] << 8)) : 0;
          if (bpp == 32) std::memcpy(&v, row + 4 * x, 4);
          // Without masks the whole 32-bit value is kept, its top byte serving as alpha even if
          // the file left it unused.
          if (bpp == 32 && h.biCompression == BI_RGB) {
            p = v;
          } else {
            // Each channel is cut out, moved down and widened. With the default 16-bit masks
            // 0x7FFF gives 31 three times, and so 255 for red, green and blue.
            uint32_t r = Expand((v & masks[0]) >> MaskShift(masks[0]), MaskBits(masks[0]));
            uint32_t g = Expand((v & masks[1]) >> MaskShift(masks[1]), MaskBits(masks[1]));
            uint32_t b = Expand((v & masks[2]) >> MaskShift(masks[2]), MaskBits(masks[2]));
            uint32_t a = masks[3] ? Expand((v & masks[3]) >> MaskShift(masks[3]), MaskBits(masks[3])) : 0;
            p = (a << 24) | (r << 16) | (g << 8) | b;
          }
          break;
        }
      }
      // One nonzero top byte marks the picture as having alpha; if all are 0 it counts as having
      // none. The colours are stored without premultiplying, which CreateIconFromFile relies on.
      if (p >> 24) out.HasAlpha = true;
      out.Pixels[size_t(y) * w + x] = p;
    }
  }
  return true;
}

}  // namespace

// Puts the 14-byte file header in front of a packed DIB. The work lies in finding where the bits
// start, since a packed DIB does not say so and the file header must. Input that does not add up
// gives an empty vector.
std::vector<uint8_t> BmpFileFromPackedDib(const std::vector<uint8_t>& dib) {
  auto le32 = [&](size_t at) {
    return uint32_t(dib[at]) | uint32_t(dib[at + 1]) << 8 | uint32_t(dib[at + 2]) << 16 | uint32_t(dib[at + 3]) << 24;
  };
  // le32 has no bounds check, so the size test has to stand first.
  if (dib.size() < 40 || le32(0) < 40 || le32(0) > dib.size()) return {};
  const uint32_t headerSize = le32(0);
  const uint16_t bits = uint16_t(dib[14] | dib[15] << 8);
  const uint32_t compression = le32(16);
  uint32_t colours = le32(32);
  // A count of 0 at 8 bits or fewer stands for a full table, so 8 bits gives 256 colours.
  if (colours == 0 && bits <= 8) colours = 1u << bits;
  if (colours > 256) return {};
  // Bit-field masks follow a 40-byte header; longer headers hold them inside.
  const uint32_t masks = ((compression == 3 || compression == 6) && headerSize == 40) ? (compression == 6 ? 16 : 12) : 0;
  // An 8-bit DIB with a 40-byte header and a full table has its bits at 14 + 40 + 1024 = 1078. The
  // sum is made in 64 bits so that it cannot wrap before the check against the file size.
  const uint64_t offset = 14 + uint64_t(headerSize) + masks + uint64_t(colours) * 4;
  const uint64_t fileSize = 14 + uint64_t(dib.size());
  if (offset > fileSize || fileSize > 0xFFFFFFFFu) return {};
  std::vector<uint8_t> file = {'B', 'M'};
  for (int i = 0; i < 4; ++i) file.push_back(uint8_t(fileSize >> (8 * i)));
  file.insert(file.end(), 4, 0);
  for (int i = 0; i < 4; ++i) file.push_back(uint8_t(offset >> (8 * i)));
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

// The reverse step: dropping the 14-byte file header leaves info header, colour table and bits.
// Input without the BM mark, or of 54 bytes or fewer, gives an empty vector.
std::vector<uint8_t> PackedDibFromBmpFile(const std::vector<uint8_t>& file) {
  if (file.size() <= 14 + 40 || file[0] != 'B' || file[1] != 'M') return {};
  return std::vector<uint8_t>(file.begin() + 14, file.end());
}

bool DecodeBMP(const uint8_t* data, size_t size, TRasterImage& out) {
  BITMAPFILEHEADER fh;
  if (!data || !ReadAt(data, size, 0, fh) || fh.bfType != 0x4D42) return false;
  size_t infoOff = sizeof(BITMAPFILEHEADER);
  // The bits must start after at least a 40-byte info header and within the data. This also keeps
  // the subtractions in the call below from wrapping.
  if (fh.bfOffBits < infoOff + 40 || fh.bfOffBits > size) return false;
  return DecodeDib(data + infoOff, fh.bfOffBits - infoOff, data + fh.bfOffBits, size - fh.bfOffBits, 0, out);
}

bool EncodeBMP(const TRasterImage& image, int bpp, std::vector<uint8_t>& out) {
  if ((bpp != 1 && bpp != 24 && bpp != 32) || image.Width <= 0 || image.Height <= 0 ||
      image.Pixels.size() != size_t(image.Width) * image.Height)
    return false;
  size_t stride = ((size_t(image.Width) * bpp + 31) / 32) * 4;
  // one bit a pixel: black and white, a pixel at least half bright is white
  const RGBQUAD mono[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  const size_t table = bpp == 1 ? sizeof mono : 0;
  size_t headers = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + table;
  // Everything starts at 0, so row padding needs no work and the 1-bit case only has to set the
  // white pixels.
  out.assign(headers + stride * image.Height, 0);
  BITMAPFILEHEADER fh{0x4D42, DWORD(out.size()), 0, 0, DWORD(headers)};
  BITMAPINFOHEADER ih{};
  ih.biSize = sizeof ih;
  ih.biWidth = image.Width;
  ih.biHeight = image.Height;
  ih.biPlanes = 1;
  ih.biBitCount = WORD(bpp);
  ih.biCompression = BI_RGB;
  ih.biSizeImage = DWORD(stride * image.Height);
  ih.biXPelsPerMeter = ih.biYPelsPerMeter = 3780;  // 96 DPI
  if (bpp == 1) ih.biClrUsed = 2;
  std::memcpy(out.data(), &fh, sizeof fh);
  std::memcpy(out.data() + sizeof fh, &ih, sizeof ih);
  if (table) std::memcpy(out.data() + sizeof fh + sizeof ih, mono, table);
  for (int y = 0; y < image.Height; ++y) {
    // A positive biHeight means rows from the bottom, so picture row 0 is written last in the
    // file.
    uint8_t* row = out.data() + headers + stride * size_t(image.Height - 1 - y);
    for (int x = 0; x < image.Width; ++x) {
      uint32_t p = image.At(x, y);
      if (bpp == 1) {
        // The three colour bytes are summed without weights against 384: (128, 128, 128) reaches
        // it and is white, while (255, 128, 0) gives 383 and is black.
        if ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) >= 3 * 128) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
      } else if (bpp == 32)
        std::memcpy(row + 4 * x, &p, 4);
      else {
        row[3 * x] = uint8_t(p);
        row[3 * x + 1] = uint8_t(p >> 8);
        row[3 * x + 2] = uint8_t(p >> 16);
      }
    }
  }
  return true;
}

bool DecodePNG(const uint8_t* data, size_t size, TRasterImage& out) {
  if (!data || size < 8) return false;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data, size)) return false;
  img.format = PNG_FORMAT_BGRA;
  // A 16-bit file without gamma data holds sRGB values like any other PNG; read as linear light it
  // would come out much too bright.
  img.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  // The size is known once the header is read, so it is checked before the pixel buffer is made.
  // Leaving early means freeing libpng's state by hand.
  if (img.width == 0 || img.height == 0 || img.width > 32768 || img.height > 32768) {
    png_image_free(&img);
    return false;
  }
  std::vector<uint32_t> px(size_t(img.width) * img.height);
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
    png_image_free(&img);
    return false;
  }
  out.Width = int(img.width);
  out.Height = int(img.height);
  out.HasAlpha = false;
  for (uint32_t& p : px) {
    // Here anything short of full opacity sets HasAlpha, unlike DecodeDib, which looks for any
    // alpha above 0. The colours are premultiplied, also unlike DecodeDib.
    if ((p >> 24) != 255) out.HasAlpha = true;
    p = Premultiply(p);
  }
  out.Pixels = std::move(px);
  return true;
}

// PNG holds straight alpha, so the premultiplied pixels are converted first. The alpha bytes
// themselves choose between a 3-byte and a 4-byte format; HasAlpha is not consulted.
bool EncodePNG(const TRasterImage& image, std::vector<uint8_t>& out) {
  if (image.Width <= 0 || image.Height <= 0 || image.Pixels.size() != size_t(image.Width) * image.Height) return false;
  std::vector<uint32_t> px(image.Pixels.size());
  bool opaque = true;
  for (size_t i = 0; i < px.size(); ++i) {
    px[i] = Unpremultiply(image.Pixels[i]);
    if ((image.Pixels[i] >> 24) != 255) opaque = false;
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(image.Width);
  img.height = png_uint_32(image.Height);
  img.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> rgb;
  const void* src = px.data();
  if (opaque) {
    img.format = PNG_FORMAT_BGR;
    rgb.resize(px.size() * 3);
    for (size_t i = 0; i < px.size(); ++i) {
      rgb[3 * i] = uint8_t(px[i]);
      rgb[3 * i + 1] = uint8_t(px[i] >> 8);
      rgb[3 * i + 2] = uint8_t(px[i] >> 16);
    }
    src = rgb.data();
  }
  png_alloc_size_t need = 0;
  // With no buffer given, libpng only reports the size needed. The second call then writes into a
  // buffer of that size.
  if (!png_image_write_to_memory(&img, nullptr, &need, 0, src, 0, nullptr)) return false;
  out.resize(need);
  if (!png_image_write_to_memory(&img, out.data(), &need, 0, src, 0, nullptr)) return false;
  out.resize(need);
  return true;
}

namespace {

// Mgr must stay the first member: libjpeg hands back a pointer to it, and JpegFail casts that to
// the whole struct to reach Jump.
struct TJpegError {
  jpeg_error_mgr Mgr;
  jmp_buf Jump;
};

// libjpeg expects its error_exit not to return, so this jumps back to the setjmp in the running
// codec function, which cleans up and returns false.
void JpegFail(j_common_ptr c) { longjmp(reinterpret_cast<TJpegError*>(c->err)->Jump, 1); }
void JpegQuiet(j_common_ptr, int) {}
// Data that ends (or whose scan ends at a marker) before the picture does is refused, rather than decoded into a grey picture of
// the size the header claims.
void JpegStopAtEnd(j_common_ptr c, int level) {
  // Negative levels are warnings. Other warnings and trace messages are dropped here, so slightly
  // damaged pictures still decode.
  if (level < 0 && (c->err->msg_code == JWRN_JPEG_EOF || c->err->msg_code == JWRN_HIT_MARKER)) JpegFail(c);
}
// Every 8 x 8 block of the first component costs at least one bit, so a picture of more pixels
// than 512 per byte of its file cannot be whole; its size is refused before the pixels are made.
constexpr uint64_t kJpegPixelsPerByte = 512;

}  // namespace

bool DecodeJPEG(const uint8_t* data, size_t size, TRasterImage& out) {
  if (!data || size < 4) return false;
  jpeg_decompress_struct c;
  TJpegError err;
  // jpeg_std_error fills in the default handlers, so the two replacements have to come after it.
  c.err = jpeg_std_error(&err.Mgr);
  err.Mgr.error_exit = JpegFail;
  err.Mgr.emit_message = JpegStopAtEnd;
  // Both vectors are declared ahead of setjmp because a longjmp must not skip the destructor of an
  // object made after it.
  std::vector<uint8_t> row;
  std::vector<uint32_t> px;
  // The first pass returns 0 and goes on; a later JpegFail returns here with 1.
  if (setjmp(err.Jump)) {
    jpeg_destroy_decompress(&c);
    return false;
  }
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  if (jpeg_read_header(&c, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&c);
    return false;
  }
  // A file of 1000 bytes may claim up to 512000 pixels, so 1000 x 600 is refused. The product is
  // made in 64 bits because two 32-bit sizes could overflow.
  if (uint64_t(c.image_width) * c.image_height > uint64_t(size) * kJpegPixelsPerByte) {
    jpeg_destroy_decompress(&c);
    return false;
  }
  // Print files hold CMYK (or YCCK); the library gives those as CMYK and the colours are made here.
  const bool cmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
  const int components = cmyk ? 4 : 3;
  // The output colour space has to be chosen after the header is read, which sets a default, and
  // before decompression starts.
  c.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&c);
  if (c.output_width == 0 || c.output_height == 0 || c.output_width > 32768 || c.output_height > 32768 ||
      c.output_components != components) {
    jpeg_destroy_decompress(&c);
    return false;
  }
  // Files with an Adobe marker store CMYK inverted (0 is full ink), others as it is.
  const bool inverted = c.saw_Adobe_marker;
  row.resize(size_t(c.output_width) * components);
  px.resize(size_t(c.output_width) * c.output_height);
  while (c.output_scanline < c.output_height) {
    JSAMPROW r = row.data();
    // Reading a line advances output_scanline, so the row number is taken first.
    unsigned y = c.output_scanline;
    jpeg_read_scanlines(&c, &r, 1);
    for (unsigned x = 0; x < c.output_width; ++x) {
      const uint8_t* s = &row[size_t(x) * components];
      uint32_t red = s[0], green = s[1], blue = s[2];
      if (cmyk) {
        uint32_t k = inverted ? s[3] : 255u - s[3];
        // Each colour is the light its ink lets through, scaled by the light black lets through.
        // Stored plainly, ink 55 with black 0 gives (200 * 255 + 127) / 255 = 200; with black 255
        // it gives 0.
        auto light = [&](uint32_t ink) { return ((inverted ? ink : 255u - ink) * k + 127) / 255; };
        red = light(s[0]), green = light(s[1]), blue = light(s[2]);
      }
      px[size_t(y) * c.output_width + x] = 0xFF000000u | (red << 16) | (green << 8) | blue;
    }
  }
  jpeg_finish_decompress(&c);
  // out is first written here, after the whole picture has decoded, so a failed call leaves it as
  // it was.
  out.Width = int(c.output_width);
  out.Height = int(c.output_height);
  out.HasAlpha = false;
  out.Pixels = std::move(px);
  jpeg_destroy_decompress(&c);
  return true;
}

bool EncodeJPEG(const TRasterImage& image, int quality, std::vector<uint8_t>& out) {
  if (image.Width <= 0 || image.Height <= 0 || image.Pixels.size() != size_t(image.Width) * image.Height) return false;
  jpeg_compress_struct c;
  TJpegError err;
  c.err = jpeg_std_error(&err.Mgr);
  err.Mgr.error_exit = JpegFail;
  err.Mgr.emit_message = JpegQuiet;
  unsigned char* buf = nullptr;
  unsigned long len = 0;
  std::vector<uint8_t> row(size_t(image.Width) * 3);
  if (setjmp(err.Jump)) {
    jpeg_destroy_compress(&c);
    free(buf);
    return false;
  }
  jpeg_create_compress(&c);
  jpeg_mem_dest(&c, &buf, &len);
  c.image_width = JDIMENSION(image.Width);
  c.image_height = JDIMENSION(image.Height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set before, and the quality after, as the
  // defaults would overwrite it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    int y = int(c.next_scanline);
    for (int x = 0; x < image.Width; ++x) {
      // Transparent parts are flattened onto black, as the premultiplied pixels already are.
      uint32_t p = image.At(x, y);
      row[3 * x] = uint8_t(p >> 16);
      row[3 * x + 1] = uint8_t(p >> 8);
      row[3 * x + 2] = uint8_t(p);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  // buf and len are final only once jpeg_finish_compress has flushed the data. The buffer comes
  // from the library's malloc, hence free rather than delete.
  out.assign(buf, buf + len);
  jpeg_destroy_compress(&c);
  free(buf);
  return true;
}

// Picks the decoder by the first bytes of the data, not by a file name or type. Unknown data gives
// false.
bool DecodeImage(const uint8_t* data, size_t size, TRasterImage& out) {
  if (!data || size < 4) return false;
  if (data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') return DecodePNG(data, size, out);
  if (data[0] == 0xFF && data[1] == 0xD8) return DecodeJPEG(data, size, out);
  if (data[0] == 'B' && data[1] == 'M') return DecodeBMP(data, size, out);
  return false;
}

HBITMAP CreateBitmapFromImage(const TRasterImage& image) {
  if (image.Width <= 0 || image.Height <= 0 || image.Pixels.size() != size_t(image.Width) * image.Height) return nullptr;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = image.Width;
  // A negative height asks for rows from the top, the order of Pixels. As 32-bit rows have no
  // padding, one memcpy then moves the whole picture.
  bi.bmiHeader.biHeight = -image.Height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP b = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!b) return nullptr;
  std::memcpy(bits, image.Pixels.data(), image.Pixels.size() * 4);
  return b;
}

// Copies a bitmap's surface into an image row by row. The raw bits are brought into the surface
// first, because the pixels are read from there.
bool ImageFromBitmap(HBITMAP bitmap, TRasterImage& out) {
  HBITMAP__* b = BitmapOf(bitmap);
  if (!b) return false;
  b->RawToSurface();
  const TSurface& s = *b->Surface;
  out.Width = s.Width();
  out.Height = s.Height();
  out.Pixels.resize(size_t(out.Width) * out.Height);
  out.HasAlpha = false;
  for (int y = 0; y < out.Height; ++y) {
    std::memcpy(&out.Pixels[size_t(y) * out.Width], s.Row(y), size_t(out.Width) * 4);
    for (int x = 0; x < out.Width; ++x)
      if (out.Pixels[size_t(y) * out.Width + x] >> 24) out.HasAlpha = true;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Icon files

HICON CreateIconFromFile(const uint8_t* data, size_t size, int cx, int cy) {
  uint16_t reserved, type, count;
  if (!data || !ReadAt(data, size, 0, reserved) || !ReadAt(data, size, 2, type) || !ReadAt(data, size, 4, count))
    return nullptr;
  if (reserved != 0 || (type != 1 && type != 2) || count == 0) return nullptr;
  struct TEntry {
    int W, H, Bpp;
    uint16_t HotX, HotY;
    uint32_t Size, Offset;
  };
  std::vector<TEntry> entries;
  for (int i = 0; i < count; ++i) {
    // The directory has a 6-byte header and 16-byte entries, so entry 2 starts at 38. An
    // incomplete directory fails the call, while an entry whose data lies outside the file is only
    // skipped.
    size_t off = 6 + size_t(i) * 16;
    uint8_t w, h;
    uint16_t planes, bpp;
    uint32_t bytes, offset;
    if (!ReadAt(data, size, off, w) || !ReadAt(data, size, off + 1, h) || !ReadAt(data, size, off + 4, planes) ||
        !ReadAt(data, size, off + 6, bpp) || !ReadAt(data, size, off + 8, bytes) || !ReadAt(data, size, off + 12, offset))
      return nullptr;
    if (offset > size || bytes > size - offset) continue;
    // A stored size of 0 means 256. In cursor files the two words hold the hot spot instead of
    // planes and depth, so cursors all get depth 32 and differ by size alone.
    entries.push_back(TEntry{w ? w : 256, h ? h : 256, type == 1 ? bpp : 32, planes, bpp, bytes, offset});
  }
  if (entries.empty()) return nullptr;
  // Nearest size first, then the deepest colour.
  const TEntry* best = &entries[0];
  if (cx > 0 || cy > 0) {
    // A requested side of 0 adds nothing to the score. For 20 x 20, a 16 x 16 picture scores 8 and
    // a 32 x 32 one 24, so the smaller wins.
    auto score = [&](const TEntry& e) { return std::abs(e.W - (cx ? cx : e.W)) + std::abs(e.H - (cy ? cy : e.H)); };
    for (const TEntry& e : entries)
      if (score(e) < score(*best) || (score(e) == score(*best) && e.Bpp > best->Bpp)) best = &e;
  }
  const uint8_t* p = data + best->Offset;
  TRasterImage color;
  std::vector<uint8_t> maskBits;
  int w = 0, h = 0;
  bool png = best->Size >= 8 && p[0] == 0x89 && p[1] == 'P';
  if (png) {
    if (!DecodePNG(p, best->Size, color)) return nullptr;
    w = color.Width;
    h = color.Height;
  } else {
    BITMAPINFOHEADER ih;
    // The height covers the colour rows and the equally many mask rows below them, so it must be
    // even.
    if (!ReadAt(p, best->Size, 0, ih) || ih.biHeight <= 0 || ih.biHeight % 2) return nullptr;
    w = ih.biWidth;
    h = ih.biHeight / 2;
    size_t table = ih.biBitCount <= 8 ? (ih.biClrUsed ? ih.biClrUsed : 1u << ih.biBitCount) * 4 : 0;
    size_t bitsOff = ih.biSize + table;
    if (bitsOff > best->Size) return nullptr;
    if (!DecodeDib(p, bitsOff, p + bitsOff, best->Size - bitsOff, h, color)) return nullptr;
    size_t stride = ((size_t(w) * ih.biBitCount + 31) / 32) * 4;
    size_t maskOff = bitsOff + stride * h;
    size_t maskStride = ((size_t(w) + 31) / 32) * 4;
    // The mask is optional: if the data ends before it, maskBits stays empty and alpha decides in
    // the loop below.
    if (maskOff + maskStride * h <= best->Size) maskBits.assign(p + maskOff, p + maskOff + maskStride * h);
    // Colour bitmaps with alpha are straight alpha as icon files store them.
  }
  HBITMAP colorBmp = NewBitmap(w, h, 32);
  HBITMAP maskBmp = NewBitmap(w, h, 1);
  TSurface* cs = GetBitmapSurface(colorBmp);
  TSurface* ms = GetBitmapSurface(maskBmp);
  size_t maskStride = ((size_t(w) + 31) / 32) * 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t px = color.At(x, y);
      // DecodePNG premultiplied the pixels, but the icon's colour bitmap takes straight alpha, as
      // the DIB branch already delivers.
      if (png) px = Unpremultiply(px);
      cs->Pixel(x, y) = px;
      bool transparent;
      if (!maskBits.empty()) {
        const uint8_t* row = maskBits.data() + maskStride * size_t(h - 1 - y);
        transparent = (row[x >> 3] >> (7 - (x & 7))) & 1;
      } else {
        transparent = (px >> 24) == 0;
      }
      ms->Pixel(x, y) = transparent ? 0xFFFFFFu : 0u;
      // Colour left under a masked pixel without alpha is cleared, so that it cannot show through
      // where the icon should be transparent.
      if (transparent && (px >> 24) == 0) cs->Pixel(x, y) = 0;
    }
  ICONINFO ii{type == 1, best->HotX, best->HotY, maskBmp, colorBmp};
  HICON icon = CreateIconIndirect(&ii);
  // The icon does not take over the two bitmaps handed to CreateIconIndirect, so they are deleted
  // here.
  DeleteObject(colorBmp);
  DeleteObject(maskBmp);
  return icon;
}
