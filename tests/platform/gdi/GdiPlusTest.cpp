/*
 * Drives the flat GDI+ functions and checks both their status codes and the pixels they produce.
 * Most bitmaps are laid over vectors owned by the test, so a draw can be checked by reading the
 * vector, and changing the vector changes the bitmap. Pixels in those vectors are premultiplied
 * 0xAARRGGBB, while brush, pen and clear colours are given as straight ARGB. The usual order is
 * bitmap, graphics, modes and brushes, draw, then release of the graphics before its bitmap.
 */
#include "GdiPlus.h"
#include "GdiTestUtil.h"
#include "ImageCodecs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Wraps the vector without copying it, at w * 4 bytes per row. The vector needs at least w * h
// entries and must be neither resized nor destroyed while the bitmap lives. EXPECT is used because
// gtest's ASSERT macros need a function returning void.
GpBitmap* MakeBitmap(int w, int h, std::vector<uint32_t>& pixels) {
  GpBitmap* b = nullptr;
  EXPECT_EQ(GdipCreateBitmapFromScan0(w, h, w * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(pixels.data()), &b), Ok);
  return b;
}

// Converts the whole image to a temporary GDI bitmap and reads one premultiplied pixel from it.
// The background of 0 is transparent, so alpha survives. The cast is unchecked: img must really be
// a bitmap.
uint32_t Px(GpImage* img, int x, int y) {
  HBITMAP h = nullptr;
  GdipCreateHBITMAPFromBitmap(static_cast<GpBitmap*>(img), &h, 0);
  uint32_t p = GetBitmapSurface(h)->Pixel(x, y);
  DeleteObject(h);
  return p;
}

}  // namespace

TEST(GdiPlus, StartsAndChecksArguments) {
  ULONG_PTR token = 0;
  // The third field suppresses the GDI+ background thread. In that mode the caller gets a hook and
  // unhook pair to use instead, so the output structure is required and its hook must be filled
  // in.
  GdiplusStartupInput in{1, nullptr, TRUE, FALSE};
  GdiplusStartupOutput out{};
  ASSERT_EQ(GdiplusStartup(&token, &in, &out), Ok);
  ASSERT_NE(out.NotificationHook, nullptr);
  ULONG_PTR hook = 0;
  EXPECT_EQ(out.NotificationHook(&hook), Ok);
  out.NotificationUnhook(hook);
  GdiplusShutdown(token);
  // The first field is the requested version; here 1 is accepted and 2 is refused.
  GdiplusStartupInput bad{2, nullptr, FALSE, FALSE};
  EXPECT_EQ(GdiplusStartup(&token, &bad, nullptr), UnsupportedGdiplusVersion);
  GpSolidFill* b = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF00FF00, &b), Ok);
  EXPECT_EQ(GdipDeleteBrush(b), Ok);
  EXPECT_EQ(GdipDeleteBrush(b), InvalidParameter);  // already gone
  EXPECT_EQ(GdipDisposeImage(nullptr), InvalidParameter);
}

TEST(GdiPlus, ScanZeroBitmapsAreDrawnInPlaceAndUnscaledCopiesAreExact) {
  std::vector<uint32_t> src = {0xFF112233, 0x80402010, 0x00000000, 0xFFFFFFFF};
  GpBitmap* b = MakeBitmap(2, 2, src);
  std::vector<uint32_t> dstPx(16, 0);
  GpBitmap* dst = MakeBitmap(4, 4, dstPx);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(dst, &g), Ok);
  GdipSetCompositingMode(g, CompositingModeSourceCopy);
  // At 1:1 scale and whole-pixel positions each target centre falls on a source centre, so even
  // the bilinear and bicubic filters must return the source pixel bit for bit.
  for (InterpolationMode m : {InterpolationModeNearestNeighbor, InterpolationModeBilinear, InterpolationModeHighQualityBicubic}) {
    std::fill(dstPx.begin(), dstPx.end(), 0);
    GdipSetInterpolationMode(g, m);
    ASSERT_EQ(GdipDrawImageRectRectI(g, b, 1, 1, 2, 2, 0, 0, 2, 2, UnitPixel, nullptr, nullptr, nullptr), Ok);
    // The index is y * 4 + x: the copy at (1, 1) lands in entries 5, 6, 9 and 10.
    EXPECT_EQ(dstPx[1 * 4 + 1], src[0]) << m;
    EXPECT_EQ(dstPx[1 * 4 + 2], src[1]) << m;
    EXPECT_EQ(dstPx[2 * 4 + 1], src[2]) << m;
    EXPECT_EQ(dstPx[2 * 4 + 2], src[3]) << m;
    EXPECT_EQ(dstPx[0], 0u);
  }
  // The caller's pixels are read in place.
  src[0] = 0xFF000001;
  GdipDrawImageRectRectI(g, b, 0, 0, 1, 1, 0, 0, 1, 1, UnitPixel, nullptr, nullptr, nullptr);
  EXPECT_EQ(dstPx[0], 0xFF000001u);
  // A one-pixel slice stretched (tiling a nine-grid edge) stays that exact colour.
  GdipSetInterpolationMode(g, InterpolationModeBilinear);
  // Source column 1 of row 0 is stretched over entries 12..15. Bilinear sampling must stay within
  // the source rectangle, or src[0] beside it would bleed into the result.
  GdipDrawImageRectRectI(g, b, 0, 3, 4, 1, 1, 0, 1, 1, UnitPixel, nullptr, nullptr, nullptr);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(dstPx[12 + x], src[1]);
  GdipDeleteGraphics(g);
  GdipDisposeImage(dst);
  GdipDisposeImage(b);
}

TEST(GdiPlus, StretchingInterpolates) {
  std::vector<uint32_t> src = {0xFF000000, 0xFF0000C8};
  GpBitmap* b = MakeBitmap(2, 1, src);
  std::vector<uint32_t> d(4, 0);
  GpBitmap* dst = MakeBitmap(4, 1, d);
  GpGraphics* g = nullptr;
  GdipGetImageGraphicsContext(dst, &g);
  GdipSetInterpolationMode(g, InterpolationModeNearestNeighbor);
  // Target centres map to source x = 0.25, 0.75, 1.25 and 1.75, which lie in source pixels 0, 0, 1
  // and 1.
  GdipDrawImageRectRectI(g, b, 0, 0, 4, 1, 0, 0, 2, 1, UnitPixel, nullptr, nullptr, nullptr);
  EXPECT_EQ(d, (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0xFF0000C8, 0xFF0000C8}));
  GdipSetInterpolationMode(g, InterpolationModeBilinear);
  GdipDrawImageRectRectI(g, b, 0, 0, 4, 1, 0, 0, 2, 1, UnitPixel, nullptr, nullptr, nullptr);
  // Centres at source x = 0.25, 0.75, 1.25, 1.75 -> blue 0, 50, 150, 200 (clamped at the ends).
  EXPECT_EQ(d[0] & 0xFF, 0u);
  // The source centres are at 0.5 and 1.5 with blue 0 and 200. At 0.75 the second pixel weighs
  // 0.25, giving 50; at 1.25 it weighs 0.75, giving 150. The two outer samples lie beyond the
  // centres and take the end values.
  EXPECT_EQ(d[1] & 0xFF, 50u);
  EXPECT_EQ(d[2] & 0xFF, 150u);
  EXPECT_EQ(d[3] & 0xFF, 200u);
  GdipDeleteGraphics(g);
  GdipDisposeImage(dst);
  GdipDisposeImage(b);
}

TEST(GdiPlus, SolidAndGradientFills) {
  std::vector<uint32_t> d(8 * 8, 0xFFFFFFFF);
  GpBitmap* dst = MakeBitmap(8, 8, d);
  GpGraphics* g = nullptr;
  GdipGetImageGraphicsContext(dst, &g);
  GpSolidFill* half = nullptr;
  GdipCreateSolidFill(0x80FF0000, &half);  // straight ARGB: half-transparent red
  // Worked out per channel, red becomes 128 + 127 = 255, while green and blue become 0 + 127 =
  // 0x7F.
  ASSERT_EQ(GdipFillRectangleI(g, half, 0, 0, 2, 2), Ok);
  // src premultiplied = 0x80800000; over white: channel = src + 255 * (255 - 128) / 255
  EXPECT_EQ(d[0], 0xFFFF7F7Fu);
  EXPECT_EQ(d[2], 0xFFFFFFFFu);  // a whole-number rectangle fills whole pixels
  EXPECT_EQ(d[2 * 8], 0xFFFFFFFFu);
  GpRect r{0, 0, 8, 8};
  GpLineGradient* lg = nullptr;
  ASSERT_EQ(GdipCreateLineBrushFromRectI(&r, 0xFF000000, 0xFF0000FF, LinearGradientModeForwardDiagonal, WrapModeTile, &lg), Ok);
  GdipSetCompositingMode(g, CompositingModeSourceCopy);
  GdipFillRectangleI(g, lg, 0, 0, 8, 8);
  // Along the forward diagonal blue grows; the anti-diagonal has one value.
  EXPECT_LT(d[0] & 0xFF, d[7 * 8 + 7] & 0xFF);
  EXPECT_EQ(d[7] & 0xFF, d[7 * 8] & 0xFF);
  // The centre of pixel (4, 3) is (4.5, 3.5), whose sum of 8 is half of the full 16, so blue
  // should be near half of 255. The tolerance leaves room for the way the gradient is sampled.
  EXPECT_NEAR(double(d[3 * 8 + 4] & 0xFF), 127.5, 20);
  // Horizontal with tiling repeats outside the brush rectangle.
  GpRect half4{0, 0, 4, 8};
  GpLineGradient* h = nullptr;
  GdipCreateLineBrushFromRectI(&half4, 0xFF000000, 0xFF0000FF, LinearGradientModeHorizontal, WrapModeTile, &h);
  // The brush rectangle is only 4 wide but the fill is 8, so columns 4..7 come from the second
  // tile and repeat columns 0..3.
  GdipFillRectangleI(g, h, 0, 0, 8, 8);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(d[x], d[x + 4]);
  EXPECT_LT(d[0] & 0xFF, d[3] & 0xFF);
  GdipDeleteBrush(h);
  GdipDeleteBrush(lg);
  GdipDeleteBrush(half);
  GdipDeleteGraphics(g);
  GdipDisposeImage(dst);
}

TEST(GdiPlus, AntiAliasingGivesPartialCoverage) {
  for (SmoothingMode m : {SmoothingModeNone, SmoothingModeAntiAlias}) {
    std::vector<uint32_t> d(20 * 20, 0);
    GpBitmap* dst = MakeBitmap(20, 20, d);
    GpGraphics* g = nullptr;
    GdipGetImageGraphicsContext(dst, &g);
    GdipSetSmoothingMode(g, m);
    GpSolidFill* b = nullptr;
    GdipCreateSolidFill(0xFFFFFFFF, &b);
    GdipFillEllipseI(g, b, 2, 2, 16, 16);
    // Opaque white drawn over transparent black leaves each pixel's coverage in its alpha, so
    // alpha alone sorts pixels into partial and full.
    int partial = 0, full = 0;
    for (uint32_t p : d) {
      partial += (p >> 24) > 0 && (p >> 24) < 255;
      full += (p >> 24) == 255;
    }
    EXPECT_EQ(partial > 0, m == SmoothingModeAntiAlias);
    // The circle has radius 8 and so an area of about 201 pixels. A partly covered pixel counts as
    // half, which is about right on average.
    EXPECT_NEAR(full + partial / 2.0, 3.14159 * 64, 20);
    EXPECT_EQ(d[10 * 20 + 10], 0xFFFFFFFFu);
    EXPECT_EQ(d[0], 0u);
    GpPen* pen = nullptr;
    GdipCreatePen1(0xFF0000FF, 1, UnitPixel, &pen);
    std::fill(d.begin(), d.end(), 0);
    // Smoothing goes off in both passes, because the line checks expect row 5 to be fully painted
    // and rows 4 and 6 to be untouched.
    GdipSetSmoothingMode(g, SmoothingModeNone);
    GdipDrawLineI(g, pen, 1, 5, 10, 5);
    EXPECT_EQ(d[5 * 20 + 3], 0xFF0000FFu);
    EXPECT_EQ(d[4 * 20 + 3], 0u);
    EXPECT_EQ(d[6 * 20 + 3], 0u);
    GdipDeletePen(pen);
    GdipDeleteBrush(b);
    GdipDeleteGraphics(g);
    GdipDisposeImage(dst);
  }
}

TEST(GdiPlus, GraphicsOnADCAndBorrowedDCs) {
  TTestCanvas c(10, 10, RGB(255, 255, 255));
  SetWindowOrgEx(c.DC(), -2, -2, nullptr);  // logical (0, 0) is device (2, 2)
  // The clip is given in logical units, so it must follow the origin change: 0..4 becomes device
  // 2..6, and (5, 5) is the last pixel painted.
  IntersectClipRect(c.DC(), 0, 0, 4, 4);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(c.DC(), &g), Ok);
  GpSolidFill* b = nullptr;
  GdipCreateSolidFill(0xFF0000FF, &b);
  // The rectangle is far larger than the clip, so the clip taken over from the DC is what bounds
  // the fill.
  GdipFillRectangleI(g, b, 0, 0, 100, 100);
  EXPECT_EQ(c.At(2, 2), RGB(0, 0, 255));
  EXPECT_EQ(c.At(5, 5), RGB(0, 0, 255));
  EXPECT_EQ(c.At(6, 6), RGB(255, 255, 255));  // clipped
  EXPECT_EQ(c.At(1, 1), RGB(255, 255, 255));
  GdipDeleteBrush(b);
  GdipDeleteGraphics(g);
  // An image graphics lends a DC; GDI drawing lands in the image.
  std::vector<uint32_t> d(4 * 4, 0);
  GpBitmap* img = MakeBitmap(4, 4, d);
  GdipGetImageGraphicsContext(img, &g);
  HDC dc = nullptr;
  ASSERT_EQ(GdipGetDC(g, &dc), Ok);
  // While its DC is lent out the graphics refuses to draw; the same call succeeds once
  // GdipReleaseDC has taken the DC back.
  EXPECT_EQ(GdipGraphicsClear(g, 0xFFFFFFFF), ObjectBusy);
  RECT r{0, 0, 2, 2};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GdipReleaseDC(g, dc), Ok);
  EXPECT_EQ(d[0], 0x00FFFFFFu);  // GDI leaves alpha at 0
  EXPECT_EQ(GdipGraphicsClear(g, 0x80000000), Ok);
  // Black has no colour to scale, so the straight clear colour and the stored premultiplied pixel
  // are the same number.
  EXPECT_EQ(d[15], 0x80000000u);
  GdipDeleteGraphics(g);
  GdipDisposeImage(img);
}

TEST(GdiPlus, ConversionsSavingAndLocking) {
  // The first pixel is premultiplied: red 0x40 at alpha 0x80 stands for straight red 0x40 * 255 /
  // 0x80 = 127.5, rounded to 0x80. The lock further down expects that value.
  std::vector<uint32_t> px = {0x80400000, 0xFF00FF00};
  GpBitmap* b = MakeBitmap(2, 1, px);
  HBITMAP h = nullptr;
  ASSERT_EQ(GdipCreateHBITMAPFromBitmap(b, &h, 0), Ok);
  EXPECT_EQ(GetBitmapSurface(h)->Pixel(0, 0), 0x80400000u);  // alpha kept on a transparent background
  // Each conversion hands out a new bitmap owned by the caller, so this one is deleted before h is
  // reused.
  DeleteObject(h);
  ASSERT_EQ(GdipCreateHBITMAPFromBitmap(b, &h, 0xFF000000), Ok);
  EXPECT_EQ(GetBitmapSurface(h)->Pixel(0, 0), 0xFF400000u);  // composited on black
  // A GDI bitmap comes in opaque.
  GpBitmap* fromGdi = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromHBITMAP(h, nullptr, &fromGdi), Ok);
  EXPECT_EQ(Px(fromGdi, 0, 0) >> 24, 255u);
  DeleteObject(h);
  // Save through the encoder found by its MIME type, then load again.
  UINT n = 0, size = 0;
  // The first call gives the encoder count and the total bytes needed. The buffer is sized by that
  // total because the entries point to strings stored along with them.
  GdipGetImageEncodersSize(&n, &size);
  std::vector<char> buf(size);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buf.data());
  ASSERT_EQ(GdipGetImageEncoders(n, size, codecs), Ok);
  const CLSID* png = nullptr;
  for (UINT i = 0; i < n; ++i)
    if (std::u16string(codecs[i].MimeType) == u"image/png") png = &codecs[i].Clsid;
  // png points into buf, so the buffer has to live until the image is saved.
  ASSERT_NE(png, nullptr);
  IStream* s = SHCreateMemStream(nullptr, 0);
  ASSERT_EQ(GdipSaveImageToStream(b, s, png, nullptr), Ok);
  // Saving leaves the stream position after the written data; loading has to start at the
  // beginning.
  s->Seek(0, STREAM_SEEK_SET, nullptr);
  GpImage* back = nullptr;
  ASSERT_EQ(GdipLoadImageFromStream(s, &back), Ok);
  s->Release();
  REAL w = 0, hh = 0;
  GdipGetImageDimension(back, &w, &hh);
  EXPECT_EQ(w, 2.0f);
  EXPECT_EQ(hh, 1.0f);
  EXPECT_EQ(Px(back, 1, 0), 0xFF00FF00u);
  // PNG stores straight alpha, so the half-transparent red is divided by alpha and multiplied
  // again, which may shift it by one. The opaque green above needs no such rounding and must match
  // exactly.
  EXPECT_NEAR(double((Px(back, 0, 0) >> 16) & 0xFF), 0x40, 1);
  // Undecodable data is reported.
  const BYTE junk[] = {1, 2, 3, 4, 5};
  IStream* j = SHCreateMemStream(junk, sizeof junk);
  GpImage* bad = nullptr;
  EXPECT_EQ(GdipLoadImageFromStream(j, &bad), UnknownImageFormat);
  j->Release();
  // Locking in straight ARGB shows unpremultiplied values and writes back premultiplied ones.
  BitmapData data{};
  ASSERT_EQ(GdipBitmapLockBits(b, nullptr, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
  auto* lp = static_cast<uint32_t*>(data.Scan0);
  EXPECT_EQ(lp[0], 0x80800000u);
  // A bitmap takes one lock at a time. The refused call gets the same data structure, which must
  // still describe the first lock for the unlock below.
  EXPECT_EQ(GdipBitmapLockBits(b, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), WrongState);
  lp[1] = 0x80FF0000;
  ASSERT_EQ(GdipBitmapUnlockBits(b, &data), Ok);
  // Unlocking converts the edit back: 0xFF * 0x80 / 255 = 0x80. The result shows up in the
  // caller's vector, because the bitmap still lies over it.
  EXPECT_EQ(px[1], 0x80800000u);
  GpImage* clone = nullptr;
  ASSERT_EQ(GdipCloneImage(b, &clone), Ok);
  EXPECT_EQ(Px(clone, 1, 0), 0x80800000u);
  for (GpImage* i : {static_cast<GpImage*>(b), static_cast<GpImage*>(fromGdi), back, clone}) EXPECT_EQ(GdipDisposeImage(i), Ok);
}
