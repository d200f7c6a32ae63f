/*
 * Checks how a device context's origin, clip region and saved state steer drawing, and that
 * surfaces start zeroed. The clip and window tests paint a rectangle larger than the clip, then
 * read pixels back, so both missing and stray pixels show up. The last test has no device context
 * and inspects surface memory directly.
 */
#include "GdiTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

TEST(Clip, OriginsMoveDrawingAndClipIsInDeviceUnits) {
  TTestCanvas c(10, 10);
  SetWindowOrgEx(c.DC(), 2, 3, nullptr);  // logical (2, 3) is device (0, 0)
  RECT r{2, 3, 4, 5};
  FillRect(c.DC(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(c.At(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(c.Count(RGB(0, 0, 0)), 4);
  c.Clear(RGB(255, 255, 255));
  // IntersectClipRect takes logical coordinates and stores device ones.
  IntersectClipRect(c.DC(), 4, 5, 6, 7);
  // GetClipRgn fills a region that already exists, so an empty one is made first; it returns 1
  // when a clip is set and 0 when there is none.
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(c.DC(), got), 1);
  RECT box;
  GetRgnBox(got, &box);
  // Logical 4..6 minus origin 2 and 5..7 minus origin 3 give device 2..4 both ways; GetClipBox
  // below adds the origin back.
  EXPECT_EQ(box, (RECT{2, 2, 4, 4}));
  GetClipBox(c.DC(), &box);
  EXPECT_EQ(box, (RECT{4, 5, 6, 7}));
  RECT all{-100, -100, 100, 100};
  FillRect(c.DC(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Count(RGB(0, 0, 0)), 4);
  EXPECT_EQ(c.At(2, 2), RGB(0, 0, 0));
  // Moving the window origin leaves the clip where it is on the device.
  SetWindowOrgEx(c.DC(), 0, 0, nullptr);
  GetClipBox(c.DC(), &box);
  EXPECT_EQ(box, (RECT{2, 2, 4, 4}));
  // Right and bottom edges are exclusive: the first rectangle stops just short of the clip at 2,
  // while the second shares pixel (3, 3) with it.
  RECT vis{0, 0, 2, 2}, vis2{3, 3, 5, 5};
  EXPECT_FALSE(RectVisible(c.DC(), &vis));
  EXPECT_TRUE(RectVisible(c.DC(), &vis2));
  SelectClipRgn(c.DC(), nullptr);
  EXPECT_EQ(GetClipRgn(c.DC(), got), 0);
  DeleteObject(got);
}

TEST(Clip, ExcludeAndSaveRestore) {
  TTestCanvas c(6, 1);
  int level = SaveDC(c.DC());
  EXPECT_EQ(ExcludeClipRect(c.DC(), 2, 0, 4, 1), COMPLEXREGION);
  SetTextColor(c.DC(), RGB(1, 2, 3));
  RECT all{0, 0, 6, 1};
  FillRect(c.DC(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Map(), "##..##\n");
  EXPECT_TRUE(RestoreDC(c.DC(), level));
  EXPECT_EQ(GetTextColor(c.DC()), RGB(0, 0, 0));
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(c.DC(), got), 0);
  EXPECT_FALSE(RestoreDC(c.DC(), level));  // already popped
  DeleteObject(got);
  // Relative levels.
  SaveDC(c.DC());
  SetBkMode(c.DC(), TRANSPARENT);
  SaveDC(c.DC());
  SetBkMode(c.DC(), OPAQUE);
  // -2 undoes both saves, back to the default OPAQUE; -1 would have stopped at TRANSPARENT.
  EXPECT_TRUE(RestoreDC(c.DC(), -2));
  EXPECT_EQ(GetBkMode(c.DC()), OPAQUE);
}

TEST(Clip, WindowDCOverASurface) {
  TSurface surface(20, 20);
  HRGN vis = CreateRectRgn(0, 0, 5, 5);
  // The region counts from the DC's origin, so 0..5 lets through surface pixels 10..14.
  HDC dc = CreateDCForSurface(&surface, POINT{10, 10}, vis);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetObjectType(dc), OBJ_DC);
  RECT all{-5, -5, 50, 50};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(surface.Pixel(10, 10), 0x00FFFFFFu);
  EXPECT_EQ(surface.Pixel(14, 14), 0x00FFFFFFu);
  EXPECT_EQ(surface.Pixel(15, 15), 0u);
  EXPECT_EQ(surface.Pixel(9, 9), 0u);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 5, 5}));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  DeleteDC(dc);
  DeleteObject(vis);
}

// Surfaces come zero-filled whatever memory they reuse: a resize after drawing, and surfaces made
// where bigger ones were just freed.
TEST(Clip, SurfacesStartBlackAfterReuse) {
  auto allZero = [](const TSurface& s) {
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x)
        if (s.Pixel(x, y) != 0u) return false;
    return true;
  };
  TSurface surface(300, 300);
  // Non-zero everywhere, so any pixel left over after the resize is noticed.
  for (int y = 0; y < 300; ++y) std::fill_n(surface.Row(y), 300, 0xFFFFFFFFu);
  surface.Resize(200, 250);
  EXPECT_EQ(surface.Width(), 200);
  EXPECT_EQ(surface.Height(), 250);
  EXPECT_TRUE(allZero(surface));
  for (int round = 0; round < 3; ++round) {
    auto big = std::make_unique<TSurface>(64, 64);
    for (int y = 0; y < 64; ++y) std::fill_n(big->Row(y), 64, 0xFF123456u);
    // Freed before the smaller surface is made, so that the allocator can hand the same dirty
    // memory out again.
    big.reset();
    TSurface small(32, 32);
    EXPECT_TRUE(allZero(small)) << "round " << round;
  }
  TSurface empty(0, 0);
  EXPECT_EQ(empty.Width(), 0);
}
