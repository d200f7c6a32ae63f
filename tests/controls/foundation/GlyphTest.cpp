/*
 * Checks the blending primitives and then the glyph drawing built on them, by reading back single
 * pixels. Blend tests run with the platform function bound to AlphaBlendProc and with the pointer
 * null, which selects the software route, and expect both to agree. Glyph tests draw tiny keyed or
 * alpha bitmaps onto a sheet of known colour, so that each expected pixel can be worked out by
 * hand. AlphaBlendProc, GlyphDrawHook and the system colours are global and influence the results,
 * so tests set the ones they depend on.
 */
#include "ImageTestUtil.h"

#include <cstring>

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
    // The destination is changed in place. For the half-covering grey each channel is 64 + 255 *
    // (255 - 128) / 255 = 191, or 0xBF. In the next row red is 200 * 128 / 255 + 100 * 127 / 255,
    // about 150, or 0x96.
    BlendPixel(c.source, d, c.alpha);
    EXPECT_EQ(c.result, d) << std::hex << c.source << " over " << c.dest << " at " << std::dec << int(c.alpha);
  }
}

// Remembers the destination DC of each platform blend.
std::vector<HDC> GBlendTargets;
// Passes the call on to the real function, so the pixels can be checked as well as the route.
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
  // With source and destination both 6 x 4 nothing needs scaling, so exactly one blend straight
  // onto the target DC is expected.
  AlphaBlendProc = &RecordingAlphaBlend;
  AlphaBlendBitmapOnDC(direct.DC(), source.get(), dest, whole, TcxStretch::Smooth, 200);
  ASSERT_EQ(1u, GBlendTargets.size());
  EXPECT_EQ(direct.DC(), GBlendTargets[0]) << "no copy in between";
  // A null pointer forces the software route for the second sheet.
  AlphaBlendProc = nullptr;
  AlphaBlendBitmapOnDC(software.DC(), source.get(), dest, whole, TcxStretch::Smooth, 200);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      bool inside = x >= 2 && x < 8 && y >= 3 && y < 7;
      // Only near equality is asked for, as the platform's rounding may differ from ours.
      EXPECT_TRUE(Near(direct.Raw(x, y), software.Raw(x, y))) << x << "," << y;
      EXPECT_EQ(inside, (direct.Raw(x, y) & 0xFFFFFF) != 0xFFFFFF) << x << "," << y;
    }
  // The sheet starts white, so one BlendPixel over white predicts the software result. Just the
  // colour bits are compared.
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
  // Red climbs from 0 to 220 while blue falls from 255 to 35, so no two source pixels are alike
  // and a shifted sample shows.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 20) << 16 | uint32_t(255 - i * 20);
  TRGBColors copy = pixels;
  WriteBitmapPixels(source.get(), copy, true);
  auto expected = Filled(9, 7, 0);
  // The software resampler sets the standard for both passes of the loop, including the one where
  // the platform blend is bound.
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
  // Halfway, red is 32 * 127 / 255 + 224 * 128 / 255, about 128, and blue is 128 * 127 / 255,
  // about 64.
  for (bool bound : {true, false})
    for (const auto& c : cases) {
      AlphaBlendProc = bound ? &AlphaBlend : nullptr;
      // The target is filled with an unrelated colour each time, so leftovers of it would show up
      // in the result.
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
  // The destination arrives without format or size; the call must set both.
  GlyphToAlphaBitmap(&glyph, &dest);
  EXPECT_EQ(pf32bit, dest.PixelFormat());
  // Keyed pixels become zero in all four channels, as premultiplied data requires, and the others
  // get alpha 255.
  EXPECT_EQ((TRGBColors{0, 0xFF000080u, 0, 0, 0, 0xFFFFFFFFu}), PixelsOf(&dest));
}

}  // namespace

namespace {

// Fixes the two system colours that the disabled and shadowed states draw with; otherwise the
// expected values would depend on the desktop's settings.
class GlyphTest : public TDrawingTest {
protected:
  void SetUp() override {
    TDrawingTest::SetUp();
    SetSysColor(COLOR_BTNSHADOW, RGB(128, 128, 128));
    SetSysColor(COLOR_BTNHIGHLIGHT, RGB(255, 255, 255));
  }
};

constexpr COLORREF kKey = RGB(255, 0, 255);
// Differs from every colour the glyphs use, so Map can tell drawn pixels from background.
constexpr COLORREF kBack = RGB(0, 0, 255);

// A 24-bit glyph keyed by fuchsia, drawn from rows of characters: '.' is the key colour, 'r'
// red, 'g' green.
std::unique_ptr<TBitmap> KeyedGlyph(std::initializer_list<const char*> rows) {
  // The first row sets the width, so all rows must be equally long. Any character other than '.'
  // and 'r' gives green.
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(Integer(std::strlen(*rows.begin())), Integer(rows.size()));
  Integer y = 0;
  for (const char* row : rows) {
    for (Integer x = 0; row[x]; ++x)
      b->Canvas()->SetPixels(x, y, row[x] == '.' ? kKey : row[x] == 'r' ? RGB(255, 0, 0) : RGB(0, 255, 0));
    ++y;
  }
  b->SetTransparentColor(static_cast<TColor>(kKey));
  return b;
}

TEST_F(GlyphTest, KeyColourCornersShowTheBackground) {
  auto glyph = KeyedGlyph({".rr.", "rrrr", "rggr", ".rr."});
  TPixelSheet sheet(8, 8, kBack);
  DrawStatefulGlyph(sheet.DC(), TRect{2, 2, 6, 6}, TRect{0, 0, 8, 8}, glyph.get(), nullptr, -1, gdsNormal);
  EXPECT_EQ(Rows({"........", "........", "...##...", "..####..", "..####..", "...##...", "........", "........"}),
            sheet.Map(kBack));
  // The image starts at (2, 2), so sheet pixel (3, 4) is glyph pixel (1, 2), a 'g'.
  EXPECT_EQ(RGB(0, 255, 0), sheet.At(3, 4));
  EXPECT_EQ(RGB(255, 0, 0), sheet.At(2, 3));
  // Without the glyph's key, the corners are drawn too; a key colour given instead keys them again.
  TPixelSheet unkeyed(8, 8, kBack), keyed(8, 8, kBack);
  // Ignore switches off the bitmap's own key, and clNone supplies no other, so the fuchsia corners
  // are painted.
  DrawStatefulGlyph(unkeyed.DC(), TRect{2, 2, 6, 6}, TRect{0, 0, 8, 8}, glyph.get(), nullptr, -1, gdsNormal,
                    TcxStretch::Plain, nullptr, clNone, TcxGlyphKey::Ignore);
  EXPECT_EQ(kKey, unkeyed.At(2, 2));
  DrawStatefulGlyph(keyed.DC(), TRect{2, 2, 6, 6}, TRect{0, 0, 8, 8}, glyph.get(), nullptr, -1, gdsNormal,
                    TcxStretch::Plain, nullptr, static_cast<TColor>(kKey), TcxGlyphKey::Ignore);
  EXPECT_EQ(kBack, keyed.At(2, 2));
}

TEST_F(GlyphTest, DisabledWithoutAlphaIsTintedAndEmbossed) {
  auto glyph = KeyedGlyph({"......", ".rr...", ".rr...", "......"});
  TPixelSheet sheet(6, 4, kBack);
  // The highlight copy lies one pixel right and down, with the tinted glyph over it. The glyph
  // covers (1, 1) to (2, 2) and the highlight (2, 2) to (3, 3), so the shared pixel (2, 2) shows
  // the tint.
  DrawStatefulGlyph(sheet.DC(), TRect{0, 0, 6, 4}, TRect{0, 0, 6, 4}, glyph.get(), nullptr, -1, gdsDisabled);
  // Red greyed (76) and tinted towards the button shadow (128, alpha 192 at 238): 142.
  const COLORREF tint = RGB(142, 142, 142), hi = RGB(255, 255, 255);
  struct {
    int x, y;
    COLORREF c;
  } cases[] = {{1, 1, tint}, {2, 2, tint}, {3, 2, hi}, {3, 3, hi}, {2, 3, hi}, {3, 1, kBack}, {1, 3, kBack},
               {0, 0, kBack}, {4, 3, kBack}};
  for (const auto& c : cases) EXPECT_EQ(c.c, sheet.At(c.x, c.y)) << c.x << "," << c.y;
}

TEST_F(GlyphTest, DisabledWithAlphaIsGreenGreyAtConstantAlpha) {
  // Opaque green, half-covering premultiplied red, and a transparent pixel.
  auto glyph = BitmapOf(3, 1, {0xFF00FF00u, 0x80800000u, 0x00000000u});
  TPixelSheet sheet(3, 1, RGB(0, 0, 0));
  DrawStatefulGlyph(sheet.DC(), TRect{0, 0, 3, 1}, TRect{0, 0, 3, 1}, glyph.get(), nullptr, -1, gdsDisabled);
  EXPECT_EQ(0x6C6C6Cu, sheet.Raw(0, 0) & 0xFFFFFF);  // green 255 weighs 182, at 151 / 255: 108
  EXPECT_EQ(0x050505u, sheet.Raw(1, 0) & 0xFFFFFF);  // red 128 weighs 9, at 151 / 255: 5
  EXPECT_EQ(0u, sheet.Raw(2, 0) & 0xFFFFFF) << "no emboss";
}

TEST_F(GlyphTest, ShadowedGrowsByTwoAndMovesUpLeft) {
  auto glyph = KeyedGlyph({"rr", "rr"});
  TPixelSheet sheet(8, 8, kBack);
  // The 2 x 2 image at (3, 3) grows by one pixel on each side to span (2, 2) to (6, 6). The glyph
  // takes the upper left quarter and its shadow the lower right one, starting at (4, 4).
  DrawStatefulGlyph(sheet.DC(), TRect{3, 3, 5, 5}, TRect{0, 0, 8, 8}, glyph.get(), nullptr, -1, gdsShadowed);
  EXPECT_EQ(Rows({"........", "........", "..##....", "..##....", "....##..", "....##..", "........", "........"}),
            sheet.Map(kBack));
  EXPECT_EQ(RGB(255, 0, 0), sheet.At(2, 2));
  EXPECT_EQ(RGB(255, 0, 0), sheet.At(3, 3));
  EXPECT_EQ(RGB(128, 128, 128), sheet.At(5, 5));
  EXPECT_EQ(RGB(128, 128, 128), sheet.At(4, 5));
}

TEST_F(GlyphTest, OtherStates) {
  auto glyph = KeyedGlyph({"r"});
  // The last row passes a value outside the named states, which must draw like normal.
  struct {
    TcxGlyphDrawState state;
    COLORREF over;
  } cases[] = {
      {gdsNormal, RGB(255, 0, 0)},
      {gdsGrayed, RGB(85, 85, 85)},  // the average of the channels
      {gdsFaded, RGB(255, 77, 77)},  // each channel 30 % nearer white
      {TcxGlyphDrawState(9), RGB(255, 0, 0)},
  };
  for (const auto& c : cases) {
    TPixelSheet sheet(1, 1, RGB(0, 0, 0));
    DrawStatefulGlyph(sheet.DC(), TRect{0, 0, 1, 1}, TRect{0, 0, 1, 1}, glyph.get(), nullptr, -1, c.state);
    EXPECT_EQ(c.over, sheet.At(0, 0)) << int(c.state);
  }
  // Ghosted: grey at a quarter.
  TPixelSheet ghost(1, 1, RGB(0, 0, 0));
  DrawStatefulGlyph(ghost.DC(), TRect{0, 0, 1, 1}, TRect{0, 0, 1, 1}, glyph.get(), nullptr, -1, gdsGhosted);
  EXPECT_EQ(RGB(19, 19, 19), ghost.At(0, 0));  // 76 x 64 / 255
}

TEST_F(GlyphTest, BrushFillsTheTargetAndNothingWithoutAnImage) {
  auto glyph = KeyedGlyph({".r"});
  TPixelSheet sheet(4, 1, kBack);
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  // The brush covers the whole target, 0 to 3, not just the image. Pixel 1 is keyed and shows the
  // brush, pixel 2 is the red glyph pixel, and pixel 3 lies outside.
  DrawStatefulGlyph(sheet.DC(), TRect{1, 0, 3, 1}, TRect{0, 0, 3, 1}, glyph.get(), nullptr, -1, gdsNormal,
                    TcxStretch::Plain, brush);
  // The caller created the brush and still owns it after drawing.
  DeleteObject(brush);
  EXPECT_EQ(RGB(0, 255, 0), sheet.At(0, 0));
  EXPECT_EQ(RGB(0, 255, 0), sheet.At(1, 0));
  EXPECT_EQ(RGB(255, 0, 0), sheet.At(2, 0));
  EXPECT_EQ(kBack, sheet.At(3, 0));
  TBitmap empty;
  TPixelSheet untouched(4, 1, kBack);
  // Neither a filled bitmap nor an image list is given, so the sheet must stay as it was, index 0
  // notwithstanding.
  DrawStatefulGlyph(untouched.DC(), TRect{0, 0, 4, 1}, TRect{0, 0, 4, 1}, &empty, nullptr, 0, gdsNormal);
  EXPECT_EQ(4, untouched.Count(kBack));
}

bool GHookAnswer = false;
int GHookCalls = 0;
// Paints only when it is going to answer true, so the colour on the sheet shows which side did the
// drawing.
bool FillingHook(TcxCanvas* ACanvas, TCustomImageList*, Integer, TcxGlyphDrawState, const TRect& R, TBitmap*) {
  ++GHookCalls;
  if (GHookAnswer) ACanvas->FillRectWithColor(R, clLime);
  return GHookAnswer;
}

TEST_F(GlyphTest, DrawHookReplacesTheStates) {
  auto glyph = KeyedGlyph({"r"});
  GlyphDrawHook = &FillingHook;
  // True means that the hook has drawn and the usual drawing is skipped; after false the red glyph
  // appears. The hook is asked once either way.
  for (bool answer : {true, false}) {
    GHookAnswer = answer;
    GHookCalls = 0;
    TPixelSheet sheet(3, 1, kBack);
    DrawStatefulGlyph(sheet.DC(), TRect{1, 0, 2, 1}, TRect{0, 0, 3, 1}, glyph.get(), nullptr, -1, gdsNormal);
    EXPECT_EQ(1, GHookCalls);
    EXPECT_EQ(answer ? RGB(0, 255, 0) : RGB(255, 0, 0), sheet.At(1, 0));
    // The target spans all three pixels, so an untouched pixel 0 shows that the hook got the image
    // rectangle, not the target.
    EXPECT_EQ(kBack, sheet.At(0, 0));
  }
  // The hook is global and would otherwise take over the drawing in later tests.
  GlyphDrawHook = nullptr;
}

}  // namespace

namespace {

TEST_F(GlyphTest, CheckerboardOnADCArea) {
  // Black is neither of the cell colours, so pixels outside the area map to '.'.
  TPixelSheet sheet(8, 4, RGB(0, 0, 0));
  // Opaque cells of two pixels, white and red, only inside (2, 0, 6, 4); cells are counted from
  // the bottom row, which starts white.
  BlendCheckerboardOnDC(sheet.DC(), TRect{2, 0, 6, 4}, clWhite, clRed, 2, 255, 255);
  EXPECT_EQ(Rows({"..RRWW..", "..RRWW..", "..WWRR..", "..WWRR.."}),
            [&] {
              // Turns the sheet into text, one line per row from the top, so the bottom row that
              // starts white comes last.
              std::string s;
              for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 8; ++x)
                  s += sheet.At(x, y) == RGB(255, 255, 255) ? 'W' : sheet.At(x, y) == RGB(255, 0, 0) ? 'R' : '.';
                s += '\n';
              }
              return s;
            }());
}

TEST_F(GlyphTest, TransparencyMaskOfAGlyph) {
  auto glyph = KeyedGlyph({".r", "g."});
  // The caller prepares format and size here, whereas GlyphToAlphaBitmap sets them itself.
  TBitmap mask;
  mask.SetPixelFormat(pf32bit);
  mask.SetSize(2, 2);
  CopyBitmapKeyingTransparentColor(glyph.get(), &mask);
  // White marks the transparent pixels and zero the drawn ones.
  EXPECT_EQ((TRGBColors{0xFFFFFFFFu, 0, 0, 0xFFFFFFFFu}), PixelsOf(&mask));
  // A glyph with alpha keys only its fully transparent pixels, whatever its transparent colour.
  auto alpha = BitmapOf(2, 1, {0x00000000u, 0x40400040u});
  // The second pixel is fuchsia at a quarter alpha, premultiplied. It matches the key in hue but
  // must still count as drawn.
  alpha->SetTransparentColor(clFuchsia);
  TBitmap alphaMask;
  alphaMask.SetPixelFormat(pf32bit);
  alphaMask.SetSize(2, 1);
  CopyBitmapKeyingTransparentColor(alpha.get(), &alphaMask);
  EXPECT_EQ((TRGBColors{0xFFFFFFFFu, 0}), PixelsOf(&alphaMask));
  // The caller owns the returned copy.
  std::unique_ptr<TcxBitmap> copy(CopyAsTcxBitmap(glyph.get()));
  EXPECT_EQ(2, copy->Width());
  EXPECT_EQ(RGB(255, 0, 0), ColorToRGB(copy->Canvas()->Pixels(1, 0)));
}

}  // namespace
