// Colour arithmetic, gradients and alpha pictures of the inspector family, on off-screen bitmaps.
#include "DrawingUtil.h"
#include "NxInspectorCommon.h"
#include "NxSharedDraw.h"
#include "NxThemesSupport.h"

#include <gtest/gtest.h>


TEST(InspectorHelpers, BlendColorRoundsHalvesToEven) {
  EXPECT_EQ(ColorToRGB(TGraphicsProvider::BlendColor(clBlack, clWhite, 0.5)), RGB(128, 128, 128));
  EXPECT_EQ(ColorToRGB(TGraphicsProvider::BlendColor(TColor(RGB(0, 0, 1)), TColor(RGB(0, 0, 2)), 0.5)),
            RGB(0, 0, 2));  // 1.5 goes to 2
  EXPECT_EQ(ColorToRGB(TGraphicsProvider::BlendColor(TColor(RGB(10, 20, 30)), TColor(RGB(110, 20, 30)), 0.25)),
            RGB(35, 20, 30));
}

TEST(InspectorHelpers, VerticalGradientStartsAtTopAndEndsAtNinetyPercent) {
  auto b = Filled(4, 12, clWhite);
  TGraphicsProvider::VerticalGradient(b->Canvas(), TRect{0, 0, 4, 10}, clBlack, TColor(RGB(200, 100, 0)));
  EXPECT_EQ(At(*b, 2, 0), RGB(0, 0, 0));
  EXPECT_EQ(At(*b, 2, 9), RGB(180, 90, 0));
  EXPECT_EQ(At(*b, 2, 10), RGB(255, 255, 255));  // the bottom edge is left out
  TGraphicsProvider::VerticalGradient(b->Canvas(), TRect{0, 5, 4, 5}, clBlack, clBlack);  // empty: nothing
  EXPECT_EQ(At(*b, 2, 5), RGB(100, 50, 0));
}

TEST(InspectorHelpers, MaskBlendByWeight) {
  struct Case {
    TColor a, b;
    int w;
    COLORREF want;
  } cases[] = {
      {clWhite, clBlack, 255, RGB(254, 254, 254)},
      {clWhite, clBlack, 0, RGB(0, 0, 0)},
      {TColor(RGB(200, 0, 100)), TColor(RGB(0, 200, 100)), 128, RGB(100, 99, 99)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorToRGB(TMaskProvider::Blend(c.a, c.b, c.w)), c.want) << c.w;
    EXPECT_EQ(ColorToRGB(BlendByWeight(c.a, c.b, c.w)), c.want) << c.w;
  }
}

TEST(InspectorHelpers, MaskBlendRefusesAWeightPastAByteWithACatchableError) {
  for (int w : {256, 257, 1000}) {
    EXPECT_THROW(TMaskProvider::Blend(clWhite, clBlack, w), EAssertionFailed) << w;
    EXPECT_THROW(BlendByWeight(clWhite, clBlack, w), EAssertionFailed) << w;
  }
}

TEST(InspectorHelpers, OfficePaletteColumns) {
  // Entry 8 differs only in blue between the two columns.
  EXPECT_EQ(ColorToRGB(OfficeColor(8, true)), RGB(254, 145, 78));
  EXPECT_EQ(ColorToRGB(OfficeColor(8, false)), RGB(254, 145, 178));
  EXPECT_EQ(ColorToRGB(OfficeColor(0, true)), RGB(255, 238, 194));
  EXPECT_EQ(ColorToRGB(OfficeColor(0, false)), ColorToRGB(BlendByWeight(clHighlight, clWindow, 80)));
  EXPECT_EQ(OfficeColor(11, false), clBtnFace);
  EXPECT_EQ(OfficeColor(13, true), clNone);
  EXPECT_EQ(OfficeColor(-1, false), clNone);
}

TEST(InspectorHelpers, ThemesAreUnavailableWithoutAnOpeningThemeClass) {
  InitializeNxThemesSupport();
  // The layer calls styles active, but no theme class opens: every part draws its classic way.
  EXPECT_TRUE(IsThemeActive());
  EXPECT_FALSE(ThemesAvailable());
  EXPECT_EQ(OfficeColor(8), OfficeColor(8, false));
}

TEST(InspectorHelpers, DrawGraphicBlendsOnlyThirtyTwoBitPictures) {
  auto canvas = Filled(4, 4, TColor(RGB(0, 0, 200)));
  TBitmap plain;
  plain.SetPixelFormat(pf24bit);
  plain.SetSize(2, 2);
  plain.Canvas()->SetPixels(0, 0, TColor(RGB(10, 20, 30)));
  plain.Canvas()->SetPixels(1, 0, TColor(RGB(40, 50, 60)));
  TDrawProvider::DrawGraphic(canvas->Canvas(), 1, 1, &plain);
  EXPECT_EQ(At(*canvas, 1, 1), RGB(10, 20, 30));
  EXPECT_EQ(At(*canvas, 2, 1), RGB(40, 50, 60));

  // A half-transparent red pixel over blue.
  TBitmap alpha;
  alpha.SetPixelFormat(pf32bit);
  alpha.SetSize(1, 1);
  auto* px = static_cast<Byte*>(alpha.ScanLine(0));
  px[0] = 0, px[1] = 0, px[2] = 255, px[3] = 128;
  auto c1 = Filled(2, 2, TColor(RGB(0, 0, 200)));
  TDrawProvider::DrawGraphic(c1->Canvas(), 0, 0, &alpha);
  // red round(128 x 255 / 255) = 128; blue round((1 - 128/255) x 200) = 100
  EXPECT_EQ(At(*c1, 0, 0), RGB(128, 0, 100));
  auto c2 = Filled(2, 2, TColor(RGB(0, 0, 200)));
  DrawGraphicAlpha(c2->Canvas(), 0, 0, &alpha);
  // (255 x 128 + 0 x 127) div 256 = 127; (0 x 128 + 200 x 127) div 256 = 99
  EXPECT_EQ(At(*c2, 0, 0), RGB(127, 0, 99));
  EXPECT_EQ(At(*c2, 1, 1), RGB(0, 0, 200));
}

TEST(InspectorHelpers, PlusMinusBox) {
  struct Case {
    bool expanded;
    bool vertical;
  } cases[] = {{true, false}, {false, true}};
  for (const auto& c : cases) {
    auto b = Filled(12, 12, clYellow);
    DrawExpandingButton(b->Canvas(), TPoint{1, 1}, c.expanded, clBtnFace, false);
    EXPECT_EQ(At(*b, 1, 1), ColorToRGB(clWindowText) & 0xFFFFFF);    // frame
    EXPECT_EQ(At(*b, 2, 2), ColorToRGB(clWindow) & 0xFFFFFF);        // inside
    EXPECT_EQ(At(*b, 4, 5), ColorToRGB(clWindowText) & 0xFFFFFF);    // the minus
    EXPECT_EQ(At(*b, 5, 3) == (ColorToRGB(clWindowText) & 0xFFFFFF), c.vertical);  // the plus's bar
    EXPECT_EQ(At(*b, 10, 10), RGB(255, 255, 0));                     // 9 x 9 only
  }
  // A black margin turns the box around: a white pen on black.
  auto b = Filled(12, 12, clYellow);
  DrawExpandingButton(b->Canvas(), TPoint{1, 1}, true, clBlack, false);
  EXPECT_EQ(At(*b, 2, 2), RGB(0, 0, 0));
  EXPECT_EQ(At(*b, 4, 5), ColorToRGB(clWindow) & 0xFFFFFF);
}

// Wrapped lines are placed as a block: the whole block in the middle or at the bottom, cut at the
// rectangle's edges when it is taller. The picture to expect is the block drawn top-aligned where it
// belongs, with the rows outside the rectangle left blank.
TEST(InspectorHelpers, WrappedTextIsPlacedVerticallyAsABlock) {
  const String text = "word word word word word word";
  const UINT wrap = DT_WORDBREAK | DT_NOPREFIX | DT_CENTER;
  const struct {
    const char* Name;
    TRect R;
  } rects[] = {{"room to spare", TRect{0, 10, 60, 90}}, {"too short", TRect{0, 40, 60, 55}}};
  for (const auto& k : rects) {
    auto probe = Filled(60, 100, clWhite);
    RECT m{k.R.left, k.R.top, k.R.right, k.R.top};
    DrawText(probe->Canvas()->Handle(), text.c_str(), -1, &m, wrap | DT_CALCRECT);
    const int height = m.bottom - m.top, room = (k.R.bottom - k.R.top) - height;
    ASSERT_GT(height, 2 * probe->Canvas()->TextHeight("W")) << "the text wraps to three lines or more";
    for (auto [va, offset] : {std::pair{vaTop, 0}, std::pair{vaMiddle, room / 2}, std::pair{vaBottom, room}}) {
      auto got = Filled(60, 100, clWhite);
      got->Canvas()->Font()->SetColor(clBlack);
      TGraphicsProvider::DrawTextFormatted(got->Canvas(), k.R, bdLeftToRight, text, true, va, taCenter);
      auto want = Filled(60, 100, clWhite);
      want->Canvas()->Font()->SetColor(clBlack);
      want->Canvas()->Brush()->SetStyle(bsClear);
      RECT at{k.R.left, k.R.top + offset, k.R.right, k.R.top + offset + height};
      DrawText(want->Canvas()->Handle(), text.c_str(), -1, &at, wrap | DT_NOCLIP);
      int ink = 0, wrong = 0;
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 60; ++x) {
          const bool inside = y >= k.R.top && y < k.R.bottom;
          const COLORREF expected = inside ? At(*want, x, y) : RGB(255, 255, 255);
          ink += At(*got, x, y) != RGB(255, 255, 255);
          wrong += At(*got, x, y) != expected;
        }
      EXPECT_GT(ink, 20) << k.Name << " va " << int(va);
      EXPECT_EQ(wrong, 0) << k.Name << " va " << int(va);
    }
  }
}
