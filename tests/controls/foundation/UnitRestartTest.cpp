// Finishing the foundation units and starting them again leaves drawing as the first start had it.
#include "ControlsTestUtil.h"
#include "cxFormats.h"
#include "cxGraphics.h"

#include <gtest/gtest.h>

namespace {

using UnitRestartTest = TcxControlsTest;

enum class TRoute { PlainGlyph, SmoothGlyph, StretchedListImage };

// A 4 x 4 red glyph (its corner the transparent fuchsia) drawn over white into 16 x 16.
TRGBColors DrawScaled(TRoute Route) {
  TBitmap glyph;
  glyph.SetSize(4, 4);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect{0, 0, 4, 4});
  glyph.Canvas()->SetPixels(0, 3, clFuchsia);
  TBitmap dest;
  dest.SetPixelFormat(pf32bit);
  dest.SetSize(16, 16);
  dest.Canvas()->Brush()->SetColor(clWhite);
  dest.Canvas()->FillRect(TRect{0, 0, 16, 16});
  TRect all{0, 0, 16, 16};
  switch (Route) {
    case TRoute::PlainGlyph:
      DrawStatefulGlyph(dest.Canvas()->Handle(), all, all, &glyph, nullptr, -1, gdsNormal);
      break;
    case TRoute::SmoothGlyph:
      DrawStatefulGlyph(dest.Canvas()->Handle(), all, all, &glyph, nullptr, -1, gdsNormal, TcxStretch::Smooth);
      break;
    case TRoute::StretchedListImage: {
      TcxImageList list(nullptr);
      list.SetWidth(4);
      list.SetHeight(4);
      list.AddMaskedBitmap(&glyph, clFuchsia);
      list.DrawImage(0, dest.Canvas(), all, ILD_NORMAL, TcxImageFit::Stretch);
      break;
    }
  }
  TRGBColors pixels;
  ReadBitmapPixels(&dest, true, pixels);
  return pixels;
}

int RedCount(const TRGBColors& Pixels) {
  int n = 0;
  for (uint32_t p : Pixels) n += (p & 0xFFFFFF) == 0xFF0000;
  return n;
}

TEST_F(UnitRestartTest, ImagesDrawScaledAfterTheUnitsStartAgainAndAfterTheyFinish) {
  const TRoute routes[] = {TRoute::PlainGlyph, TRoute::SmoothGlyph, TRoute::StretchedListImage};
  std::vector<TRGBColors> first;
  for (TRoute r : routes) {
    first.push_back(DrawScaled(r));
    // Far more red than the 15 pixels of the unscaled glyph: the picture was enlarged.
    EXPECT_GT(RedCount(first.back()), 8 * 15) << int(r);
  }
  FinalizeFoundationUnits();
  // Code that paints after shutdown still sees its pictures.
  for (size_t i = 0; i < std::size(routes); ++i)
    EXPECT_EQ(DrawScaled(routes[i]), first[i]) << "after shutdown, route " << i;
  InitializeFoundationUnits();
  for (size_t i = 0; i < std::size(routes); ++i)
    EXPECT_EQ(DrawScaled(routes[i]), first[i]) << "started again, route " << i;
}

TEST_F(UnitRestartTest, TheSharedFormatControllerServesAgainAfterARestart) {
  ASSERT_NE(SharedFormatController(), nullptr);
  FinalizeFoundationUnits();
  EXPECT_EQ(SharedFormatController(), nullptr);  // a late call after shutdown makes none
  InitializeFoundationUnits();
  EXPECT_NE(SharedFormatController(), nullptr);
}

}  // namespace
