#include "GdiPlus.h"
#include "GdiTestUtil.h"

#include <gtest/gtest.h>

namespace {

uint32_t Div255(uint32_t v) { return (v + 127) / 255; }

}  // namespace

// Each ternary code is checked on all eight combinations of pattern, source and destination bits,
// one combination per pixel and colour channel patterns chosen so that every bit differs.
TEST(Blit, Rop3CodesFollowTheirTruthTables) {
  const DWORD codes[] = {SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, SRCERASE, NOTSRCCOPY, NOTSRCERASE, MERGECOPY,
                         MERGEPAINT, PATCOPY, PATPAINT, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS, 0x00220326,
                         0x00200F09, 0x00B8074A, 0x00E20746, 0x00960000};
  for (DWORD rop : codes) {
    uint8_t code = uint8_t(rop >> 16);
    TTestCanvas dst(8, 1), src(8, 1);
    HBITMAP patBits;
    // Pattern: white in pixels 4..7 of an 8x1 row, repeated.
    uint32_t patRow[8];
    for (int i = 0; i < 8; ++i) patRow[i] = (i & 4) ? 0xFFFFFFFF : 0;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 8;
    bi.bmiHeader.biHeight = -1;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    patBits = CreateCompatibleBitmap(nullptr, 8, 1);
    SetDIBits(nullptr, patBits, 0, 1, patRow, &bi, DIB_RGB_COLORS);
    HBRUSH pat = CreatePatternBrush(patBits);
    SelectObject(dst.DC(), pat);
    for (int i = 0; i < 8; ++i) {
      GetBitmapSurface(src.Bitmap())->Pixel(i, 0) = (i & 2) ? 0xFFFFFFFF : 0;
      GetBitmapSurface(dst.Bitmap())->Pixel(i, 0) = (i & 1) ? 0xFFFFFFFF : 0;
    }
    ASSERT_TRUE(BitBlt(dst.DC(), 0, 0, 8, 1, src.DC(), 0, 0, rop)) << std::hex << rop;
    for (int i = 0; i < 8; ++i) {
      uint32_t want = (code >> i) & 1 ? 0xFFFFFFFFu : 0u;
      EXPECT_EQ(dst.Raw(i, 0), want) << std::hex << "rop " << rop << " bit " << i;
    }
    SelectObject(dst.DC(), GetStockObject(WHITE_BRUSH));
    DeleteObject(pat);
    DeleteObject(patBits);
  }
}

TEST(Blit, CopiesClipsAndOverlaps) {
  TTestCanvas c(6, 1);
  for (int i = 0; i < 6; ++i) GetBitmapSurface(c.Bitmap())->Pixel(i, 0) = uint32_t(i + 1);
  // Overlapping copy within one bitmap, to the right.
  BitBlt(c.DC(), 2, 0, 4, 1, c.DC(), 0, 0, SRCCOPY);
  uint32_t want[] = {1, 2, 1, 2, 3, 4};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c.Raw(i, 0), want[i]);
  // Source beyond the bitmap leaves the destination alone.
  TTestCanvas d(4, 1, RGB(9, 9, 9));
  BitBlt(d.DC(), 0, 0, 4, 1, c.DC(), 4, 0, SRCCOPY);
  EXPECT_EQ(d.Raw(0, 0), 3u);
  EXPECT_EQ(d.Raw(1, 0), 4u);
  EXPECT_EQ(d.At(2, 0), RGB(9, 9, 9));
  EXPECT_FALSE(BitBlt(d.DC(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
}

TEST(Blit, StretchMirrorsWithNegativeExtents) {
  TTestCanvas src(4, 1), dst(8, 2);
  for (int i = 0; i < 4; ++i) GetBitmapSurface(src.Bitmap())->Pixel(i, 0) = uint32_t(10 + i);
  // Twice as wide.
  StretchBlt(dst.DC(), 0, 0, 8, 1, src.DC(), 0, 0, 4, 1, SRCCOPY);
  uint32_t twice[] = {10, 10, 11, 11, 12, 12, 13, 13};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dst.Raw(i, 0), twice[i]);
  // A negative width starting at x covers x - w + 1 .. x: mirrored into 0..3.
  StretchBlt(dst.DC(), 3, 1, -4, 1, src.DC(), 0, 0, 4, 1, SRCCOPY);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dst.Raw(i, 1), uint32_t(13 - i));
  // Mirrored source gives the same picture.
  dst.Clear(RGB(255, 255, 255));
  StretchBlt(dst.DC(), 0, 1, 4, 1, src.DC(), 3, 0, -4, 1, SRCCOPY);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dst.Raw(i, 1), uint32_t(13 - i));
  // HALFTONE averages when shrinking.
  TTestCanvas one(1, 1);
  GetBitmapSurface(src.Bitmap())->Pixel(0, 0) = 0x00000000;
  GetBitmapSurface(src.Bitmap())->Pixel(1, 0) = 0x00C8C8C8;
  SetStretchBltMode(one.DC(), HALFTONE);
  StretchBlt(one.DC(), 0, 0, 1, 1, src.DC(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(one.Raw(0, 0), 0x00646464u);
  // The default mode ANDs the pixels it leaves out, WHITEONBLACK ORs them, COLORONCOLOR drops them.
  GetBitmapSurface(src.Bitmap())->Pixel(0, 0) = 0x00F0F00F;
  GetBitmapSurface(src.Bitmap())->Pixel(1, 0) = 0x000FF0F0;
  struct {
    int mode;
    uint32_t want;
  } modes[] = {{BLACKONWHITE, 0x0000F000}, {WHITEONBLACK, 0x00FFF0FF}};
  for (auto m : modes) {
    SetStretchBltMode(one.DC(), m.mode);
    StretchBlt(one.DC(), 0, 0, 1, 1, src.DC(), 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(one.Raw(0, 0), m.want) << m.mode;
  }
  SetStretchBltMode(one.DC(), COLORONCOLOR);
  StretchBlt(one.DC(), 0, 0, 1, 1, src.DC(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_TRUE(one.Raw(0, 0) == 0x00F0F00Fu || one.Raw(0, 0) == 0x000FF0F0u);
}

TEST(Blit, MonochromeConversions) {
  TTestCanvas colour(4, 1);
  HDC monoDC = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
  SelectObject(monoDC, mono);
  // Colour to mono: the source's background colour becomes white, everything else black.
  SetPixel(colour.DC(), 0, 0, RGB(255, 0, 0));
  SetPixel(colour.DC(), 1, 0, RGB(0, 255, 0));
  SetBkColor(colour.DC(), RGB(255, 0, 0));
  BitBlt(monoDC, 0, 0, 4, 1, colour.DC(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(monoDC, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(monoDC, 1, 0), RGB(0, 0, 0));
  // Mono to colour: black takes the text colour, white the background colour of the target.
  SetTextColor(colour.DC(), RGB(1, 2, 3));
  SetBkColor(colour.DC(), RGB(4, 5, 6));
  BitBlt(colour.DC(), 0, 0, 4, 1, monoDC, 0, 0, SRCCOPY);
  EXPECT_EQ(colour.At(0, 0), RGB(4, 5, 6));
  EXPECT_EQ(colour.At(1, 0), RGB(1, 2, 3));
  EXPECT_EQ(GetDeviceCaps(monoDC, BITSPIXEL), 1);
  // A compatible bitmap of a fresh memory DC is monochrome, as the DC holds a 1x1 mono bitmap.
  HDC fresh = CreateCompatibleDC(nullptr);
  HBITMAP compat = CreateCompatibleBitmap(fresh, 2, 2);
  BITMAP bm;
  GetObject(compat, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(compat);
  DeleteDC(fresh);
  DeleteDC(monoDC);
  DeleteObject(mono);
}

TEST(Blit, MaskAndTransparentBlt) {
  TTestCanvas dst(4, 1, RGB(0, 0, 255)), src(4, 1, RGB(255, 0, 0));
  SetPixel(src.DC(), 1, 0, RGB(0, 255, 0));
  TransparentBlt(dst.DC(), 0, 0, 4, 1, src.DC(), 0, 0, 4, 1, RGB(255, 0, 0));
  EXPECT_EQ(dst.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dst.At(1, 0), RGB(0, 255, 0));
  uint16_t bits[1] = {0x00A0};  // 1 0 1 0
  HBITMAP mask = CreateBitmap(4, 1, 1, 1, bits);
  MaskBlt(dst.DC(), 0, 0, 4, 1, src.DC(), 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029));
  EXPECT_EQ(dst.At(0, 0), RGB(255, 0, 0));  // mask 1: source
  EXPECT_EQ(dst.At(1, 0), RGB(0, 255, 0));  // mask 0: destination kept
  EXPECT_EQ(dst.At(2, 0), RGB(255, 0, 0));
  EXPECT_EQ(dst.At(3, 0), RGB(0, 0, 255));
  DeleteObject(mask);
}

TEST(Blit, AlphaBlendFormulas) {
  TTestCanvas dst(3, 1), src(3, 1);
  TSurface* s = GetBitmapSurface(src.Bitmap());
  TSurface* d = GetBitmapSurface(dst.Bitmap());
  const uint32_t srcPx = 0x80402000;  // premultiplied, alpha 0x80
  const uint32_t dstPx = 0xFF10C0F0;
  for (BYTE ca : {BYTE(255), BYTE(100)}) {
    for (BYTE fmt : {AC_SRC_ALPHA, BYTE(0)}) {
      for (int i = 0; i < 3; ++i) {
        s->Pixel(i, 0) = srcPx;
        d->Pixel(i, 0) = dstPx;
      }
      BLENDFUNCTION bf{AC_SRC_OVER, 0, ca, fmt};
      ASSERT_TRUE(AlphaBlend(dst.DC(), 0, 0, 3, 1, src.DC(), 0, 0, 3, 1, bf));
      for (int c = 0; c < 32; c += 8) {
        uint32_t sc = (srcPx >> c) & 0xFF, dc = (dstPx >> c) & 0xFF, want;
        if (fmt == AC_SRC_ALPHA) {
          uint32_t sa = Div255((srcPx >> 24) * ca);
          want = Div255(sc * ca) + Div255(dc * (255 - sa));
        } else {
          want = Div255(sc * ca + dc * (255 - ca));
        }
        EXPECT_EQ((d->Pixel(1, 0) >> c) & 0xFF, want) << "ca " << int(ca) << " fmt " << int(fmt) << " ch " << c;
      }
    }
  }
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_FALSE(AlphaBlend(dst.DC(), 0, 0, 3, 1, src.DC(), 1, 0, 3, 1, bf));  // source outside the bitmap
  EXPECT_FALSE(AlphaBlend(dst.DC(), 0, 0, -3, 1, src.DC(), 0, 0, 3, 1, bf));
}

TEST(Blit, GradientFillRectangles) {
  TTestCanvas c(5, 4);
  TRIVERTEX v[2] = {{0, 0, 0x0000, 0x0000, 0xFF00, 0x0000}, {5, 4, 0xFF00, 0x8000, 0x0000, 0xFF00}};
  GRADIENT_RECT gr{0, 1};
  ASSERT_TRUE(GradientFill(c.DC(), v, 2, &gr, 1, GRADIENT_FILL_RECT_H));
  for (int x = 0; x < 5; ++x) {
    uint32_t r = (0xFF00 * x / 5) >> 8, g = (0x8000 * x / 5) >> 8, b = (0xFF00 - 0xFF00 * x / 5) >> 8;
    uint32_t a = (0xFF00 * x / 5) >> 8;
    EXPECT_EQ(c.Raw(x, 3), (a << 24) | (r << 16) | (g << 8) | b) << x;
  }
  ASSERT_TRUE(GradientFill(c.DC(), v, 2, &gr, 1, GRADIENT_FILL_RECT_V));
  for (int y = 0; y < 4; ++y) EXPECT_EQ((c.Raw(2, y) >> 16) & 0xFF, (0xFF00u * y / 4) >> 8) << y;
}

TEST(Blit, DibSectionsAndDIBits) {
  // A bottom-up 32-bit DIB section: the first row in memory is the bottom row.
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 2;
  bi.bmiHeader.biHeight = 2;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, dib);
  SetPixel(dc, 0, 1, RGB(255, 0, 0));  // bottom-left
  EXPECT_EQ(static_cast<uint32_t*>(bits)[0], 0x00FF0000u);
  // Top-down reading through GetDIBits.
  uint32_t out[4] = {};
  BITMAPINFO q = bi;
  q.bmiHeader.biHeight = -2;
  EXPECT_EQ(GetDIBits(dc, dib, 0, 2, out, &q, DIB_RGB_COLORS), 2);
  EXPECT_EQ(out[2], 0x00FF0000u);
  // A 24-bit DIB section keeps its own bits in step with drawing.
  bi.bmiHeader.biBitCount = 24;
  void* bits24 = nullptr;
  HBITMAP dib24 = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits24, nullptr, 0);
  ASSERT_NE(dib24, nullptr);
  SelectObject(dc, dib24);
  SetPixel(dc, 1, 0, RGB(1, 2, 3));  // top-right = second pixel of the last row in memory
  SelectObject(dc, dib);
  auto* b = static_cast<uint8_t*>(bits24);
  EXPECT_EQ(b[8 + 3], 3);
  EXPECT_EQ(b[8 + 5], 1);
  DIBSECTION ds;
  EXPECT_EQ(GetObject(dib24, sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
  EXPECT_EQ(ds.dsBm.bmBits, bits24);
  DeleteDC(dc);
  DeleteObject(dib);
  DeleteObject(dib24);
}

// A DIB header of the most negative height (its negation overflows) is refused everywhere.
TEST(Blit, DibsOfTheMostNegativeHeightAreRefused) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 2;
  bi.bmiHeader.biHeight = INT32_MIN;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  uint32_t pixels[4] = {};
  void* bits = nullptr;
  EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  TTestCanvas canvas(2, 2);
  HBITMAP bitmap = CreateCompatibleBitmap(canvas.DC(), 2, 2);
  EXPECT_EQ(SetDIBits(canvas.DC(), bitmap, 0, 2, pixels, &bi, DIB_RGB_COLORS), 0);
  EXPECT_EQ(GetDIBits(canvas.DC(), bitmap, 0, 2, pixels, &bi, DIB_RGB_COLORS), 0);
  EXPECT_EQ(StretchDIBits(canvas.DC(), 0, 0, 2, 2, 0, 0, 2, 2, pixels, &bi, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(SetDIBitsToDevice(canvas.DC(), 0, 0, 2, 2, 0, 0, 0, 2, pixels, &bi, DIB_RGB_COLORS), 0);
  GpBitmap* image = nullptr;
  EXPECT_EQ(GdipCreateBitmapFromGdiDib(&bi, pixels, &image), InvalidParameter);
  EXPECT_EQ(image, nullptr);
  DeleteObject(bitmap);
}

TEST(Blit, StretchDIBitsReadsBottomUpRowsAndMirrors) {
  // A 2x2 bottom-up 24-bit DIB: memory holds the bottom row first.
  uint8_t bits[2 * 8] = {};
  auto put = [&](int row, int x, uint8_t r, uint8_t g, uint8_t b) {
    bits[row * 8 + 3 * x] = b;
    bits[row * 8 + 3 * x + 1] = g;
    bits[row * 8 + 3 * x + 2] = r;
  };
  put(0, 0, 255, 0, 0);    // bottom-left red
  put(0, 1, 0, 255, 0);    // bottom-right green
  put(1, 0, 0, 0, 255);    // top-left blue
  put(1, 1, 255, 255, 0);  // top-right yellow
  BITMAPINFO bi{};
  bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  TTestCanvas c(4, 2);
  ASSERT_NE(StretchDIBits(c.DC(), 0, 0, 2, 2, 0, 0, 2, 2, bits, &bi, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(c.At(1, 1), RGB(0, 255, 0));
  // Mirrored into the right half.
  StretchDIBits(c.DC(), 3, 0, -2, 2, 0, 0, 2, 2, bits, &bi, DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(c.At(2, 0), RGB(255, 255, 0));
  EXPECT_EQ(c.At(3, 0), RGB(0, 0, 255));
  c.Clear(RGB(255, 255, 255));
  EXPECT_EQ(SetDIBitsToDevice(c.DC(), 1, 0, 2, 2, 0, 0, 0, 2, bits, &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(c.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(c.At(1, 1), RGB(255, 0, 0));
}

// A blit within one surface reads the source as it was before the call: the result equals the
// same blit from a copy taken beforehand, for every operation and every direction of overlap, also
// through a clip that splits rows into spans a column apart (a span must not read what another
// one of the same row has just written).
TEST(Blit, OverlapWithinOneSurfaceReadsTheOriginalSource) {
  const DWORD rops[] = {SRCCOPY, SRCINVERT, SRCAND, SRCPAINT, NOTSRCCOPY, SRCERASE, MERGECOPY};
  const POINT moves[] = {{2, 2}, {-2, -2}, {2, -2}, {-2, 2}, {3, 0}, {-3, 0}, {0, 3}, {0, -3}};
  auto fill = [](TTestCanvas& c) {
    TSurface* s = GetBitmapSurface(c.Bitmap());
    for (int y = 0; y < s->Height(); ++y)
      for (int x = 0; x < s->Width(); ++x) s->Pixel(x, y) = 0x01000000u * uint32_t(x * 7 + y * 13) ^ uint32_t((x * 2654435761u) ^ (y * 40503u));
  };
  for (int clipped = 0; clipped < 2; ++clipped)
    for (int stretch = 0; stretch < 2; ++stretch)
      for (DWORD rop : rops)
        for (POINT m : moves) {
          TTestCanvas self(12, 12), reference(12, 12), copy(12, 12);
          fill(self);
          fill(reference);
          fill(copy);
          if (clipped) {
            HRGN spans = CreateRectRgn(0, 0, 7, 12), right = CreateRectRgn(8, 0, 12, 12);
            CombineRgn(spans, spans, right, RGN_OR);
            SelectClipRgn(self.DC(), spans);
            SelectClipRgn(reference.DC(), spans);
            DeleteObject(right);
            DeleteObject(spans);
          }
          HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(200, 30, 90));
          HGDIOBJ old1 = SelectObject(self.DC(), brush), old2 = SelectObject(reference.DC(), brush);
          const int x = 3, y = 3, w = 6, h = 6;
          if (stretch) {
            StretchBlt(self.DC(), x + m.x, y + m.y, w, h, self.DC(), x, y, w, h, rop);
            StretchBlt(reference.DC(), x + m.x, y + m.y, w, h, copy.DC(), x, y, w, h, rop);
          } else {
            BitBlt(self.DC(), x + m.x, y + m.y, w, h, self.DC(), x, y, rop);
            BitBlt(reference.DC(), x + m.x, y + m.y, w, h, copy.DC(), x, y, rop);
          }
          int wrong = 0;
          for (int py = 0; py < 12; ++py)
            for (int px = 0; px < 12; ++px) wrong += self.Raw(px, py) != reference.Raw(px, py);
          EXPECT_EQ(wrong, 0) << (stretch ? "StretchBlt" : "BitBlt") << " rop " << std::hex << rop << std::dec
                              << " move " << m.x << "," << m.y << (clipped ? " clipped" : "");
          SelectObject(self.DC(), old1);
          SelectObject(reference.DC(), old2);
          DeleteObject(brush);
        }
}

TEST(Blit, ThirtyTwoBitDIBitsCopyWholeRowsWithAlpha) {
  // A 3 x 2 bitmap written and read as 32-bit rows, bottom-up and top-down, wider than the bitmap.
  HBITMAP bmp = CreateBitmap(3, 2, 1, 32, nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 3;
  bi.bmiHeader.biHeight = 2;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  const uint32_t bottomUp[6] = {0x80010203u, 0x00000000u, 0xFF0A0B0Cu, 0x12345678u, 0xFFFFFFFFu, 0x7F000000u};
  EXPECT_EQ(SetDIBits(nullptr, bmp, 0, 2, bottomUp, &bi, DIB_RGB_COLORS), 2);
  struct {
    LONG width, height;
    std::vector<uint32_t> rows;
  } cases[] = {
      {3, 2, {0x80010203u, 0, 0xFF0A0B0Cu, 0x12345678u, 0xFFFFFFFFu, 0x7F000000u}},
      {3, -2, {0x12345678u, 0xFFFFFFFFu, 0x7F000000u, 0x80010203u, 0, 0xFF0A0B0Cu}},
      {4, -2, {0x12345678u, 0xFFFFFFFFu, 0x7F000000u, 0, 0x80010203u, 0, 0xFF0A0B0Cu, 0}},
  };
  for (const auto& c : cases) {
    BITMAPINFO q = bi;
    q.bmiHeader.biWidth = c.width;
    q.bmiHeader.biHeight = c.height;
    std::vector<uint32_t> out(c.rows.size(), 0xDEADBEEFu);
    EXPECT_EQ(GetDIBits(nullptr, bmp, 0, 2, out.data(), &q, DIB_RGB_COLORS), 2);
    EXPECT_EQ(c.rows, out) << c.width << " x " << c.height;
  }
  DeleteObject(bmp);
}
