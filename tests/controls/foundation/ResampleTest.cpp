/*
 * Checks Lanczos bitmap resampling from the arithmetic up to whole images. The first tests cover
 * the kernel, the fixed-point clamp and the contributor lists, whose weights are in 1/256 units.
 * The later ones run ResampleBitmap between small bitmaps and compare pixels. ForceSoftware pins
 * the Lanczos results, while the default route is compared with a GDI halftone stretch.
 */
#include "ImageTestUtil.h"

#include <algorithm>

namespace {

class ResampleTest : public TDrawingTest {};

// ResampleBitmap takes no size argument, so the destination must already have the wanted
// dimensions.
std::unique_ptr<TBitmap> EmptyBitmap(Integer w, Integer h) { return Filled(w, h, 0); }

TEST_F(ResampleTest, KernelAndClamp) {
  EXPECT_FLOAT_EQ(1, LanczosKernel3(0));
  EXPECT_NEAR(0, LanczosKernel3(1), 1e-6);
  EXPECT_NEAR(0, LanczosKernel3(-2), 1e-6);
  EXPECT_EQ(0, LanczosKernel3(3));
  EXPECT_EQ(0, LanczosKernel3(-4.5f));
  EXPECT_GT(LanczosKernel3(0.5f), 0.5f);
  EXPECT_LT(LanczosKernel3(1.5f), 0);  // the negative lobe
  // Sums are in 1/256 units and the fraction is dropped, not rounded: 128 * 256 + 255 gives 128.
  // Results outside 0..255 saturate, so 300 * 256 gives 255.
  struct {
    Integer sum;
    Byte result;
  } cases[] = {{-1, 0}, {0, 0}, {255, 0}, {256, 1}, {128 * 256 + 255, 128}, {255 * 256, 255}, {300 * 256, 255}};
  for (const auto& c : cases) EXPECT_EQ(c.result, ClampWeightedSum(c.sum)) << c.sum;
}

TEST_F(ResampleTest, ContributorsStayInsideTheSource) {
  struct {
    Integer n, m;
    size_t maxContributors;
  } cases[] = {
      {100, 10, 65},  // scale 9/99: filter scale 11, radius 33
      {3, 1, 19},     // scale 1/3: the filter reaches three times past each edge
      {1, 5, 7},
      {2, 8, 7},
      {8, 1, 49},
  };
  for (const auto& c : cases) {
    // Mapping m - 1 onto n - 1 lines up the end pixels of both sides. With a single pixel on
    // either side that ratio would be zero or divide by zero, so the plain size ratio is used.
    float scale = (c.n == 1 || c.m == 1) ? float(c.m) / float(c.n) : float(c.m - 1) / float(c.n - 1);
    TContributorList list;
    BuildContributors(list, c.n, c.m, scale);
    ASSERT_EQ(size_t(c.m), list.size());
    size_t widest = 0;
    for (const TContributors& t : list) {
      ASSERT_EQ(size_t(t.Count), t.Contributors.size());
      widest = std::max(widest, t.Contributors.size());
      Integer sum = 0;
      for (const TContributor& k : t.Contributors) {
        EXPECT_GE(k.Pixel, 0) << c.n << "->" << c.m;
        EXPECT_LT(k.Pixel, c.n) << c.n << "->" << c.m;
        EXPECT_NE(0, k.Weight);
        sum += k.Weight;
      }
      // Weights must total exactly 256, or flat areas would change brightness.
      EXPECT_EQ(256, sum) << c.n << "->" << c.m;
    }
    EXPECT_LE(widest, c.maxContributors) << c.n << "->" << c.m;
  }
}

TEST_F(ResampleTest, EnlargingKeepsTheCorners) {
  TRGBColors src = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80404040u};
  auto s = BitmapOf(2, 2, src);
  auto d = EmptyBitmap(4, 4);
  ResampleBitmap(s.get(), d.get(), TcxResampleRoute::ForceSoftware);
  TRGBColors p = PixelsOf(d.get());
  // The scale is (4 - 1) / (2 - 1) = 3, so destination pixels 0 and 3 fall exactly on source
  // pixels 0 and 1. The kernel is 1 there and 0 at the other pixel, so corners match exactly,
  // alpha included.
  EXPECT_EQ(src[0], p[0]);
  EXPECT_EQ(src[1], p[3]);
  EXPECT_EQ(src[2], p[12]);
  EXPECT_EQ(src[3], p[15]);
  // Between the corners the top row passes from blue to green.
  uint32_t nearBlue = p[1], nearGreen = p[2];
  EXPECT_GT(nearBlue & 0xFF, (nearBlue >> 8) & 0xFF);
  EXPECT_GT((nearGreen >> 8) & 0xFF, nearGreen & 0xFF);
  EXPECT_GT((nearBlue >> 8) & 0xFF, 0u);
}

TEST_F(ResampleTest, OnePixelWideGivesEqualColumns) {
  TRGBColors src = {0xFF204080u, 0x80102030u, 0x00000000u};
  auto s = BitmapOf(1, 3, src);
  auto d = EmptyBitmap(5, 3);
  ResampleBitmap(s.get(), d.get(), TcxResampleRoute::ForceSoftware);
  TRGBColors p = PixelsOf(d.get());
  for (Integer y = 0; y < 3; ++y)
    for (Integer x = 0; x < 5; ++x) EXPECT_EQ(src[size_t(y)], p[size_t(y * 5 + x)]) << x << "," << y;
}

TEST_F(ResampleTest, UnforcedRouteIsTheHalftoneStretch) {
  TRGBColors src(7 * 5);
  for (size_t i = 0; i < src.size(); ++i) src[i] = 0xFF000000u | uint32_t(i * 37 % 256) << 16 | uint32_t(i * 11 % 256);
  auto s = BitmapOf(7, 5, src);
  // One size shrinks the 7 x 5 source and the other enlarges it.
  for (TSize size : {TSize{3, 2}, TSize{15, 11}}) {
    auto resampled = EmptyBitmap(size.cx, size.cy), stretched = EmptyBitmap(size.cx, size.cy);
    ResampleBitmap(s.get(), resampled.get());
    HDC dc = stretched->Canvas()->Handle();
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, 0, 0, size.cx, size.cy, s->Canvas()->Handle(), 0, 0, 7, 5, SRCCOPY);
    EXPECT_EQ(PixelsOf(stretched.get()), PixelsOf(resampled.get())) << size.cx;
    EXPECT_NE(HALFTONE, GetStretchBltMode(resampled->Canvas()->Handle())) << "the mode is restored";
  }
}

TEST_F(ResampleTest, EmptyBitmapsDoNothing) {
  auto s = BitmapOf(2, 2, {1, 2, 3, 4});
  auto empty = std::make_unique<TBitmap>();
  // The nines differ from every source value, so any write would show.
  auto d = BitmapOf(2, 2, {9, 9, 9, 9});
  ResampleBitmap(empty.get(), d.get(), TcxResampleRoute::ForceSoftware);
  EXPECT_EQ((TRGBColors{9, 9, 9, 9}), PixelsOf(d.get()));
  ResampleBitmap(s.get(), empty.get(), TcxResampleRoute::ForceSoftware);
  EXPECT_TRUE(empty->Empty());
}

}  // namespace
