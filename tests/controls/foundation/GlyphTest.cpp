#include "ImageTestUtil.h"

namespace {

class BlendTest : public TDrawingTest {};

TEST_F(BlendTest, BlendPixel) {
  struct {
    uint32_t source, dest;
    Byte alpha;
    uint32_t result;
  } cases[] = {
      {0x00000000, 0xFF336699, 255, 0xFF336699},  // transparent source: unchanged
      {0xFF112233, 0xFF336699, 255, 0xFF112233},  // opaque source: replaced
      {0xFF112233, 0xFF336699, 0, 0xFF336699},    // constant alpha 0: unchanged
      {0x80404040, 0xFFFFFFFF, 255, 0xFFBFBFBF},  // half-covering premultiplied grey over white
      {0xFFC86400, 0xFF64C800, 128, 0xFF969600},  // opaque source at half constant alpha
      {0x80400000, 0x00000000, 255, 0x80400000},  // onto nothing: the source itself
  };
  for (const auto& c : cases) {
    uint32_t d = c.dest;
    BlendPixel(c.source, d, c.alpha);
    EXPECT_EQ(c.result, d) << std::hex << c.source << " over " << c.dest << " at " << std::dec << int(c.alpha);
  }
}

// Remembers the destination DC of each platform blend.
std::vector<HDC> GBlendTargets;
BOOL RecordingAlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs,
                         BLENDFUNCTION blend) {
  GBlendTargets.push_back(dst);
  return AlphaBlend(dst, x, y, w, h, src, xs, ys, ws, hs, blend);
}

TEST_F(BlendTest, EqualRectsBlendDirectly) {
  auto source = Filled(6, 4, 0x80400020u);
  TPixelSheet direct(10, 10), software(10, 10);
  TRect dest{2, 3, 8, 7}, whole{0, 0, 6, 4};
  GBlendTargets.clear();
  AlphaBlendProc = &RecordingAlphaBlend;
  AlphaBlendBitmapOnDC(direct.DC(), source.get(), dest, whole, TcxStretch::Smooth, 200);
  ASSERT_EQ(1u, GBlendTargets.size());
  EXPECT_EQ(direct.DC(), GBlendTargets[0]) << "no copy in between";
  AlphaBlendProc = nullptr;
  AlphaBlendBitmapOnDC(software.DC(), source.get(), dest, whole, TcxStretch::Smooth, 200);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      bool inside = x >= 2 && x < 8 && y >= 3 && y < 7;
      EXPECT_TRUE(Near(direct.Raw(x, y), software.Raw(x, y))) << x << "," << y;
      EXPECT_EQ(inside, (direct.Raw(x, y) & 0xFFFFFF) != 0xFFFFFF) << x << "," << y;
    }
  uint32_t expected = 0x00FFFFFF;
  BlendPixel(0x80400020u, expected, 200);
  EXPECT_EQ(expected & 0xFFFFFF, software.Raw(4, 4) & 0xFFFFFF);
}

TEST_F(BlendTest, SmoothStretchingMatchesTheResampler) {
  // An opaque source replaces what it covers, so the blend shows the scaled pixels themselves.
  auto source = std::make_unique<TBitmap>();
  source->SetPixelFormat(pf32bit);
  source->SetSize(4, 3);
  TRGBColors pixels(12);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 20) << 16 | uint32_t(255 - i * 20);
  TRGBColors copy = pixels;
  WriteBitmapPixels(source.get(), copy, true);
  auto expected = Filled(9, 7, 0);
  ResampleBitmap(source.get(), expected.get(), TcxResampleRoute::ForceSoftware);
  for (bool bound : {true, false}) {
    AlphaBlendProc = bound ? &AlphaBlend : nullptr;
    TPixelSheet sheet(9, 7, RGB(0, 0, 0));
    AlphaBlendBitmapOnDC(sheet.DC(), source.get(), TRect{0, 0, 9, 7}, TRect{0, 0, 4, 3}, TcxStretch::Smooth);
    TRGBColors want = PixelsOf(expected.get());
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x)
        EXPECT_EQ(want[size_t(y * 9 + x)] & 0xFFFFFF, sheet.Raw(x, y) & 0xFFFFFF) << x << "," << y << " " << bound;
  }
}

TEST_F(BlendTest, CrossFade) {
  const uint32_t from = 0xFF204080u, to = 0xFFE0C000u;
  struct {
    Byte alpha;
    uint32_t result;
  } cases[] = {{0, from}, {255, to}, {128, 0xFF808040}};
  for (bool bound : {true, false})
    for (const auto& c : cases) {
      AlphaBlendProc = bound ? &AlphaBlend : nullptr;
      auto a = Filled(3, 2, from), b = Filled(3, 2, to), target = Filled(3, 2, 0x12345678u);
      CrossFadeBitmaps(target.get(), a.get(), b.get(), c.alpha);
      for (uint32_t p : PixelsOf(target.get()))
        EXPECT_TRUE(Near(c.result, p)) << std::hex << p << " at " << std::dec << int(c.alpha) << " bound " << bound;
    }
}

TEST_F(BlendTest, GlyphToAlphaBitmapClearsTheTransparentColour) {
  TBitmap glyph;
  glyph.SetPixelFormat(pf24bit);
  glyph.SetSize(3, 2);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect{0, 0, 3, 2});
  glyph.Canvas()->SetPixels(1, 0, clNavy);
  glyph.Canvas()->SetPixels(2, 1, clWhite);
  glyph.SetTransparentColor(clFuchsia);
  TBitmap dest;
  GlyphToAlphaBitmap(&glyph, &dest);
  EXPECT_EQ(pf32bit, dest.PixelFormat());
  EXPECT_EQ((TRGBColors{0, 0xFF000080u, 0, 0, 0, 0xFFFFFFFFu}), PixelsOf(&dest));
}

}  // namespace
