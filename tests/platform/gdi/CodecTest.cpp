#include "GdiTestUtil.h"
#include "ImageCodecs.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <zlib.h>

namespace {

TRasterImage Sample(int w, int h, bool alpha) {
  TRasterImage img;
  img.Width = w;
  img.Height = h;
  img.HasAlpha = alpha;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t a = alpha ? uint32_t((x * 255) / (w - 1)) : 255;
      uint32_t r = uint32_t(x * 40 % 256), g = uint32_t(y * 60 % 256), b = uint32_t((x + y) * 25 % 256);
      // premultiplied
      r = r * a / 255;
      g = g * a / 255;
      b = b * a / 255;
      img.Pixels.push_back((a << 24) | (r << 16) | (g << 8) | b);
    }
  return img;
}


// A PNG file of 16-bit samples (colour type 0 grey, 2 RGB or 6 RGBA), big-endian as the format
// stores them, with extra chunks (already framed) before the data.
std::vector<uint8_t> Png16(int w, int h, int colourType, const std::vector<uint16_t>& samples,
                           const std::vector<uint8_t>& extraChunks = {}) {
  auto be32 = [](std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
  };
  auto chunk = [&](std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    be32(out, uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    be32(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
  };
  int channels = colourType == 0 ? 1 : colourType == 2 ? 3 : 4;
  std::vector<uint8_t> raw;
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // no filter
    for (int i = 0; i < w * channels; ++i) {
      uint16_t v = samples[size_t(y) * w * channels + i];
      raw.push_back(uint8_t(v >> 8));
      raw.push_back(uint8_t(v));
    }
  }
  std::vector<uint8_t> packed(compressBound(uLong(raw.size())));
  uLongf packedSize = uLongf(packed.size());
  compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
  packed.resize(packedSize);
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  be32(header, uint32_t(w));
  be32(header, uint32_t(h));
  header.insert(header.end(), {16, uint8_t(colourType), 0, 0, 0});
  chunk(file, "IHDR", header);
  file.insert(file.end(), extraChunks.begin(), extraChunks.end());
  chunk(file, "IDAT", packed);
  chunk(file, "IEND", {});
  return file;
}
}  // namespace

TEST(Codecs, BmpRoundTrips) {
  TRasterImage img = Sample(5, 3, false);
  for (int bpp : {24, 32}) {
    std::vector<uint8_t> file;
    ASSERT_TRUE(EncodeBMP(img, bpp, file));
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file.size(), 54u + size_t(((5 * bpp + 31) / 32) * 4 * 3));
    TRasterImage back;
    ASSERT_TRUE(DecodeImage(file.data(), file.size(), back));
    ASSERT_EQ(back.Width, 5);
    ASSERT_EQ(back.Height, 3);
    for (size_t i = 0; i < img.Pixels.size(); ++i) {
      uint32_t want = bpp == 32 ? img.Pixels[i] : img.Pixels[i] & 0xFFFFFF;
      EXPECT_EQ(back.Pixels[i], want) << bpp << " " << i;
    }
  }
  // Truncated and foreign data are refused.
  std::vector<uint8_t> file;
  EncodeBMP(img, 24, file);
  TRasterImage back;
  EXPECT_FALSE(DecodeBMP(file.data(), file.size() - 10, back));
  const uint8_t junk[] = {'B', 'M', 1, 2, 3};
  EXPECT_FALSE(DecodeBMP(junk, sizeof junk, back));
  EXPECT_FALSE(DecodeImage(junk + 2, 3, back));
  // The most negative height has no row count (its negation overflows).
  const int32_t mostNegative = INT32_MIN;
  std::memcpy(file.data() + 22, &mostNegative, 4);
  EXPECT_FALSE(DecodeBMP(file.data(), file.size(), back));
}

TEST(Codecs, BmpPalettedFile) {
  // A 2x2 8-bit bottom-up file with a two-entry table.
  std::vector<uint8_t> f(14 + 40 + 8 + 8, 0);
  BITMAPFILEHEADER fh{0x4D42, DWORD(f.size()), 0, 0, 14 + 40 + 8};
  BITMAPINFOHEADER ih{40, 2, 2, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
  std::memcpy(f.data(), &fh, 14);
  std::memcpy(f.data() + 14, &ih, 40);
  RGBQUAD t[2] = {{0, 0, 255, 0}, {255, 0, 0, 0}};  // red, blue
  std::memcpy(f.data() + 54, t, 8);
  f[62] = 0;  // bottom row: red, blue
  f[63] = 1;
  f[66] = 1;  // top row: blue, red
  f[67] = 0;
  TRasterImage img;
  ASSERT_TRUE(DecodeBMP(f.data(), f.size(), img));
  EXPECT_EQ(img.At(0, 0), 0x000000FFu);
  EXPECT_EQ(img.At(1, 0), 0x00FF0000u);
  EXPECT_EQ(img.At(0, 1), 0x00FF0000u);
}

// Run-length coded files, 8 and 4 bits a pixel: runs, pixels as they are, a move, and the ends
// of rows and of the picture; the pixels a move skips take the first colour.
TEST(Codecs, BmpRunLengthCodedFiles) {
  struct Case {
    DWORD Compression;
    WORD Bits;
    std::vector<uint8_t> Data;
  } cases[] = {
      // bottom row: 2 x blue, then red, blue, red as they are; next row: a move of 1 right and
      // 1 up (to the top row), 3 x red, end of the picture
      {BI_RLE8, 8, {2, 1, 0, 3, 2, 1, 2, 0, 0, 0, 0, 2, 1, 1, 3, 2, 0, 1}},
      {BI_RLE4, 4, {2, 0x11, 0, 3, 0x21, 0x20, 0, 0, 0, 2, 1, 1, 3, 0x22, 0, 1}},
  };
  for (const Case& c : cases) {
    const int w = 5, h = 3;
    std::vector<uint8_t> f(14 + 40 + 12, 0);
    BITMAPFILEHEADER fh{0x4D42, DWORD(f.size() + c.Data.size()), 0, 0, 14 + 40 + 12};
    BITMAPINFOHEADER ih{40, w, h, 1, c.Bits, c.Compression, DWORD(c.Data.size()), 0, 0, 3, 0};
    std::memcpy(f.data(), &fh, 14);
    std::memcpy(f.data() + 14, &ih, 40);
    RGBQUAD t[3] = {{0, 255, 0, 0}, {255, 0, 0, 0}, {0, 0, 255, 0}};  // green, blue, red
    std::memcpy(f.data() + 54, t, 12);
    f.insert(f.end(), c.Data.begin(), c.Data.end());
    TRasterImage img;
    ASSERT_TRUE(DecodeBMP(f.data(), f.size(), img)) << c.Bits;
    const uint32_t G = 0x0000FF00u, B = 0x000000FFu, R = 0x00FF0000u;
    const uint32_t want[h][w] = {{G, R, R, R, G}, {G, G, G, G, G}, {B, B, R, B, R}};  // top row first
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) EXPECT_EQ(img.At(x, y), want[y][x]) << c.Bits << " at " << x << "," << y;
  }
}

TEST(Codecs, PngRoundTripsWithAlpha) {
  for (bool alpha : {false, true}) {
    TRasterImage img = Sample(16, 4, alpha);
    std::vector<uint8_t> file;
    ASSERT_TRUE(EncodePNG(img, file));
    TRasterImage back;
    ASSERT_TRUE(DecodeImage(file.data(), file.size(), back));
    ASSERT_EQ(back.Width, 16);
    EXPECT_EQ(back.HasAlpha, alpha);
    for (size_t i = 0; i < img.Pixels.size(); ++i) {
      uint32_t a = img.Pixels[i], b = back.Pixels[i];
      EXPECT_EQ(a >> 24, b >> 24);
      // Premultiplied values survive within one step of rounding.
      for (int c = 0; c < 24; c += 8) EXPECT_LE(std::abs(int((a >> c) & 0xFF) - int((b >> c) & 0xFF)), 1) << i;
    }
  }
  TRasterImage back;
  std::vector<uint8_t> file;
  EncodePNG(Sample(4, 4, true), file);
  file.resize(file.size() / 2);
  EXPECT_FALSE(DecodePNG(file.data(), file.size(), back));
}

TEST(Codecs, SixteenBitPngSamplesAreSrgbUnlessTheFileSaysOtherwise) {
  // A linear gamma chunk (gAMA 1.0), framed: length, type, value 100000, CRC.
  std::vector<uint8_t> linear = {0, 0, 0, 4, 'g', 'A', 'M', 'A', 0x00, 0x01, 0x86, 0xA0};
  uint32_t crc = uint32_t(crc32(0, linear.data() + 4, 8));
  for (int s = 24; s >= 0; s -= 8) linear.push_back(uint8_t(crc >> s));
  struct {
    const char* name;
    std::vector<uint8_t> file;
    uint32_t first, second;  // the two pixels, 0xAARRGGBB
  } cases[] = {
      // Without gamma data a sample keeps its value, scaled from 16 to 8 bits (v / 257).
      {"grey", Png16(2, 1, 0, {20000 / 257 * 257, 0xC0C0}), 0xFF4D4D4D, 0xFFC0C0C0},
      {"rgb", Png16(2, 1, 2, {0x2020, 0x8080, 0xFFFF, 0, 0x4040, 0x1010}), 0xFF2080FF, 0xFF004010},
      {"rgba", Png16(2, 1, 6, {0x2020, 0x8080, 0xFFFF, 0xFFFF, 0x6060, 0, 0, 0xFFFF}), 0xFF2080FF, 0xFF600000},
      // A file that says its samples are linear light is converted (0.5 comes out as 186).
      {"linear grey", Png16(2, 1, 0, {0x8000, 0xFFFF}, linear), 0xFFBABABA, 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRasterImage img;
    ASSERT_TRUE(DecodePNG(c.file.data(), c.file.size(), img));
    EXPECT_EQ(img.At(0, 0), c.first);
    EXPECT_EQ(img.At(1, 0), c.second);
    EXPECT_FALSE(img.HasAlpha);
  }
}

TEST(Codecs, CmykJpegFilesGiveTheirColours) {
  // Left half red (no cyan, full magenta and yellow), right half grey (half black), as inks.
  const uint8_t red[4] = {0, 255, 255, 0}, grey[4] = {0, 0, 0, 128};
  for (bool adobe : {true, false}) {
    SCOPED_TRACE(adobe ? "Adobe, inverted" : "plain");
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long len = 0;
    jpeg_mem_dest(&c, &buf, &len);
    c.image_width = 16;
    c.image_height = 8;
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    c.write_Adobe_marker = adobe;
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(16 * 4);
    for (int x = 0; x < 16; ++x)
      for (int k = 0; k < 4; ++k) {
        uint8_t ink = (x < 8 ? red : grey)[k];
        row[4 * x + k] = adobe ? uint8_t(255 - ink) : ink;
      }
    while (c.next_scanline < c.image_height) {
      JSAMPROW r = row.data();
      jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> file(buf, buf + len);
    jpeg_destroy_compress(&c);
    free(buf);

    TRasterImage img;
    ASSERT_TRUE(DecodeImage(file.data(), file.size(), img));
    ASSERT_EQ(img.Width, 16);
    auto near = [](uint32_t a, uint32_t b) {
      for (int s = 0; s < 32; s += 8)
        if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 3) return false;
      return true;
    };
    EXPECT_PRED2(near, img.At(2, 3), 0xFFFF0000u);
    EXPECT_PRED2(near, img.At(13, 3), 0xFF7F7F7Fu);
  }
}

TEST(Codecs, JpegRoundTripIsClose) {
  TRasterImage img;
  img.Width = 32;
  img.Height = 16;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) img.Pixels.push_back(0xFF000000u | uint32_t(x * 8) << 16 | uint32_t(y * 16) << 8 | 128);
  std::vector<uint8_t> file;
  ASSERT_TRUE(EncodeJPEG(img, 95, file));
  EXPECT_EQ(file[0], 0xFF);
  EXPECT_EQ(file[1], 0xD8);
  TRasterImage back;
  ASSERT_TRUE(DecodeImage(file.data(), file.size(), back));
  ASSERT_EQ(back.Width, 32);
  ASSERT_EQ(back.Height, 16);
  double err = 0;
  for (size_t i = 0; i < img.Pixels.size(); ++i) {
    EXPECT_EQ(back.Pixels[i] >> 24, 255u);
    for (int c = 0; c < 24; c += 8) err += std::abs(int((img.Pixels[i] >> c) & 0xFF) - int((back.Pixels[i] >> c) & 0xFF));
  }
  EXPECT_LT(err / (img.Pixels.size() * 3), 3.0);
  file.resize(20);
  EXPECT_FALSE(DecodeJPEG(file.data(), file.size(), back));
}

// Damaged JPEG files are refused instead of decoded into the grey picture their header claims:
// data that ends early, and a size that the file's bytes cannot hold (checked before any pixel
// is made, so it is quick).
TEST(Codecs, JpegRefusesPicturesItsDataCannotHold) {
  TRasterImage img;
  img.Width = 64;
  img.Height = 64;
  for (int i = 0; i < 64 * 64; ++i) img.Pixels.push_back(0xFF000000u | uint32_t(i * 2654435761u >> 8));
  std::vector<uint8_t> whole;
  ASSERT_TRUE(EncodeJPEG(img, 90, whole));
  size_t sof = 2;
  while (sof + 9 < whole.size() && !(whole[sof] == 0xFF && whole[sof + 1] == 0xC0)) ++sof;
  ASSERT_LT(sof + 9, whole.size());
  auto claiming = [&](int w, int h) {
    std::vector<uint8_t> f = whole;
    f[sof + 5] = uint8_t(h >> 8), f[sof + 6] = uint8_t(h), f[sof + 7] = uint8_t(w >> 8), f[sof + 8] = uint8_t(w);
    return f;
  };
  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    bool Ok;
  } cases[] = {
      {"whole", whole, true},
      {"cut in the scan", std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() * 2 / 3)), false},
      {"claims 30000 x 30000", claiming(30000, 30000), false},
      {"claims 200 x 200 from 64 x 64 data", claiming(200, 200), false},
  };
  for (const Case& c : cases) {
    TRasterImage back;
    EXPECT_EQ(DecodeJPEG(c.Bytes.data(), c.Bytes.size(), back), c.Ok) << c.Name;
    if (c.Ok) {
      EXPECT_EQ(back.Width * back.Height, 64 * 64) << c.Name;
    }
  }
}

TEST(Codecs, BitmapsAndIconFiles) {
  TRasterImage img = Sample(3, 2, false);
  HBITMAP b = CreateBitmapFromImage(img);
  ASSERT_NE(b, nullptr);
  TRasterImage back;
  ASSERT_TRUE(ImageFromBitmap(b, back));
  EXPECT_EQ(back.Pixels, img.Pixels);
  DeleteObject(b);
  // An .ico with one 2x2 32-bit entry: left column transparent by its alpha and mask.
  std::vector<uint8_t> f(6 + 16 + 40 + 16 + 8, 0);
  uint16_t dir[3] = {0, 1, 1};
  std::memcpy(f.data(), dir, 6);
  f[6] = 2;
  f[7] = 2;
  uint16_t planes = 1, bpp = 32;
  uint32_t bytes = 40 + 16 + 8, offset = 22;
  std::memcpy(&f[10], &planes, 2);
  std::memcpy(&f[12], &bpp, 2);
  std::memcpy(&f[14], &bytes, 4);
  std::memcpy(&f[18], &offset, 4);
  BITMAPINFOHEADER ih{40, 2, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::memcpy(&f[22], &ih, 40);
  uint32_t px[4] = {0, 0xFF00FF00, 0, 0xFF00FF00};  // bottom row then top row
  std::memcpy(&f[62], px, 16);
  f[78] = 0x80;  // mask rows: left pixel transparent
  f[82] = 0x80;
  HICON icon = CreateIconFromFile(f.data(), f.size(), 0, 0);
  ASSERT_NE(icon, nullptr);
  TTestCanvas c(2, 2, RGB(0, 0, 255));
  DrawIconEx(c.DC(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(c.At(1, 1), RGB(0, 255, 0));
  DestroyIcon(icon);
  EXPECT_EQ(CreateIconFromFile(f.data(), 5, 0, 0), nullptr);
}
