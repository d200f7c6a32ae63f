/*
 * Checks how regions combine, answer queries and paint. Combined shapes are read back as
 * rectangles through RectsOf, while painted ones are compared as character maps of a small canvas.
 * Each test deletes the regions it creates.
 */
#include "GdiTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Calls GetRegionData twice: a null buffer yields the byte count, then the sized buffer receives a
// header followed by the rectangles, which are copied out before the buffer dies.
std::vector<RECT> RectsOf(HRGN r) {
  DWORD n = GetRegionData(r, 0, nullptr);
  std::vector<char> buf(n);
  auto* d = reinterpret_cast<RGNDATA*>(buf.data());
  GetRegionData(r, n, d);
  const RECT* p = reinterpret_cast<const RECT*>(buf.data() + sizeof(RGNDATAHEADER));
  return std::vector<RECT>(p, p + d->rdh.nCount);
}

}  // namespace

TEST(Region, CombineModes) {
  // CombineRgn overwrites an existing region, so d starts as an empty placeholder.
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
  // Rectangles are listed in bands, top to bottom and then left to right, splitting at y = 5 and y
  // = 10 where an edge of a or b changes the row. Areas follow from the 25-pixel overlap: OR is
  // 100 + 100 - 25 = 175, XOR 150, DIFF 75.
  struct Case {
    int mode, result, area;
    std::vector<RECT> rects;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, 25, {{5, 5, 10, 10}}},
      {RGN_OR, COMPLEXREGION, 175, {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
      {RGN_XOR, COMPLEXREGION, 150, {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
      {RGN_DIFF, COMPLEXREGION, 75, {{0, 0, 10, 5}, {0, 5, 5, 10}}},
      {RGN_COPY, SIMPLEREGION, 100, {{0, 0, 10, 10}}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(CombineRgn(d, a, b, k.mode), k.result) << k.mode;
    std::vector<RECT> rs = RectsOf(d);
    EXPECT_EQ(rs.size(), k.rects.size()) << k.mode;
    // A count mismatch above does not stop the test, so the shorter list bounds the index.
    for (size_t i = 0; i < std::min(rs.size(), k.rects.size()); ++i) EXPECT_EQ(rs[i], k.rects[i]) << k.mode;
    int area = 0;
    for (const RECT& r : rs) area += (r.right - r.left) * (r.bottom - r.top);
    EXPECT_EQ(area, k.area);
  }
  HRGN far = CreateRectRgn(50, 50, 60, 60);
  EXPECT_EQ(CombineRgn(d, a, far, RGN_AND), NULLREGION);
  // Rebuilding the same set gives an equal region.
  HRGN u1 = CreateRectRgn(0, 0, 0, 0), u2 = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(u1, a, b, RGN_OR);
  CombineRgn(u2, b, a, RGN_OR);
  EXPECT_TRUE(EqualRgn(u1, u2));
  // Here the destination is also a source; far is disjoint, so u2 must grow.
  CombineRgn(u2, u2, far, RGN_OR);
  EXPECT_FALSE(EqualRgn(u1, u2));
  for (HRGN r : {a, b, d, far, u1, u2}) DeleteObject(r);
}

TEST(Region, QueriesAndOffset) {
  HRGN r = CreateRectRgn(10, 10, 20, 20);
  EXPECT_TRUE(PtInRegion(r, 10, 10));
  EXPECT_FALSE(PtInRegion(r, 20, 19));
  // The first shares just pixel (19, 19) with the region; the second starts on its exclusive right
  // edge.
  RECT in{19, 19, 30, 30}, out{20, 0, 30, 30};
  EXPECT_TRUE(RectInRegion(r, &in));
  EXPECT_FALSE(RectInRegion(r, &out));
  EXPECT_EQ(OffsetRgn(r, -10, 5), SIMPLEREGION);
  RECT box;
  GetRgnBox(r, &box);
  EXPECT_EQ(box, (RECT{0, 15, 10, 25}));
  DeleteObject(r);
  EXPECT_EQ(GetRgnBox(r, &box), ERROR);  // stale handle
}

TEST(Region, RoundEllipticAndPolygonRegions) {
  // Round and elliptic regions leave out the last column and row of their rectangle.
  HRGN e = CreateEllipticRgn(0, 0, 11, 11);
  RECT box;
  GetRgnBox(e, &box);
  EXPECT_EQ(box, (RECT{0, 0, 10, 10}));
  EXPECT_TRUE(PtInRegion(e, 5, 5));
  EXPECT_FALSE(PtInRegion(e, 0, 0));
  // A zero-sized corner ellipse leaves square corners, making it comparable with a plain
  // rectangle.
  HRGN rr = CreateRoundRectRgn(0, 0, 11, 11, 0, 0);
  HRGN rect = CreateRectRgn(0, 0, 10, 10);
  EXPECT_TRUE(EqualRgn(rr, rect));
  // Polygon regions use the fill mode.
  POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  HRGN alt = CreatePolygonRgn(star, 5, ALTERNATE), win = CreatePolygonRgn(star, 5, WINDING);
  // The star's outline winds twice round its centre: an even count is a hole for ALTERNATE, a
  // nonzero one is filled for WINDING.
  EXPECT_FALSE(PtInRegion(alt, 10, 11));
  EXPECT_TRUE(PtInRegion(win, 10, 11));
  POINT tri[] = {{0, 0}, {4, 0}, {0, 4}};
  HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
  TTestCanvas c(5, 5);
  FillRgn(c.DC(), t, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // A pixel is in when its own point lies inside or on a left or top edge.
  EXPECT_EQ(c.Map(), Rows({"####.", "###..", "##...", "#....", "....."}));
  for (HRGN r : {e, rr, rect, alt, win, t}) DeleteObject(r);
}

TEST(Region, FrameAndInvertRegion) {
  TTestCanvas c(6, 6);
  HRGN r = CreateRectRgn(1, 1, 5, 5);
  FrameRgn(c.DC(), r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 1, 1);
  EXPECT_EQ(c.Map(), Rows({"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}));
  // Inverting covers the whole 4x4 region, so the black frame turns white and the 2x2 middle turns
  // black.
  InvertRgn(c.DC(), r);
  EXPECT_EQ(c.Map(), Rows({"......", "......", "..##..", "..##..", "......", "......"}));
  DeleteObject(r);
}
