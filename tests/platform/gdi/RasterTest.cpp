/*
 * Checks GDI drawing pixel by pixel on small canvases, above all which border pixels a fill,
 * outline or line includes, along with brushes, pens, paths, arcs, palettes and the lifetime of
 * handles. Whole shapes are compared as text through Map and Rows, single facts through At and
 * Count. Several tests rely on a new DC's defaults, a black pen and a white brush. Unless late
 * deletion is itself being tested, an object is deselected, or its DC deleted, before the object
 * is deleted.
 */
#include "GdiTestUtil.h"

#include <gtest/gtest.h>

namespace {

const COLORREF kRed = RGB(255, 0, 0);

}  // namespace

TEST(Raster, FillRectExcludesRightAndBottomAndTakesSysColorValues) {
  TTestCanvas c(6, 4);
  RECT r{1, 1, 4, 3};
  HBRUSH b = CreateSolidBrush(kRed);
  EXPECT_TRUE(FillRect(c.DC(), &r, b));
  EXPECT_EQ(c.Map(), Rows({"......", ".###..", ".###..", "......"}));
  EXPECT_EQ(c.At(1, 1), kRed);
  EXPECT_EQ(c.Raw(1, 1), 0x00FF0000u);  // GDI leaves alpha at 0
  // COLOR_x + 1 pseudo handles paint the system colour.
  RECT all{0, 0, 6, 4};
  // The added 1 keeps system colour index 0 from turning into a null handle.
  EXPECT_TRUE(FillRect(c.DC(), &all, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNSHADOW + 1))));
  EXPECT_EQ(c.At(5, 3), GetSysColor(COLOR_BTNSHADOW));
  // System colour brushes are shared: asking twice gives the same handle, and the test does not
  // delete it.
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), GetSysColorBrush(COLOR_BTNFACE));
  // 999 is neither a system colour plus one nor a brush made here, so the call must fail.
  EXPECT_FALSE(FillRect(c.DC(), &all, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(999))));
  DeleteObject(b);
}

TEST(Raster, FrameRectAndInvertRect) {
  TTestCanvas c(5, 5);
  RECT r{0, 0, 4, 4};
  FrameRect(c.DC(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The frame is one pixel thick and lies inside the rectangle, so row 4 and column 4 stay white.
  EXPECT_EQ(c.Map(), Rows({"####.", "#..#.", "#..#.", "####.", "....."}));
  RECT i{1, 1, 3, 3};
  InvertRect(c.DC(), &i);
  EXPECT_EQ(c.At(1, 1), RGB(0, 0, 0));
  InvertRect(c.DC(), &i);
  EXPECT_EQ(c.At(1, 1), RGB(255, 255, 255));
}

TEST(Raster, LineToLeavesOutTheEndPoint) {
  // Each line runs from a to b and leaves out the pixel at b, in either direction. With a equal to
  // b, as in the last case, nothing is drawn at all.
  struct Case {
    POINT a, b;
    const char* map;
  } cases[] = {
      {{0, 0}, {4, 0}, "####.\n.....\n.....\n.....\n.....\n"},
      {{4, 1}, {0, 1}, ".....\n.####\n.....\n.....\n.....\n"},
      {{2, 0}, {2, 4}, "..#..\n..#..\n..#..\n..#..\n.....\n"},
      {{0, 0}, {4, 4}, "#....\n.#...\n..#..\n...#.\n.....\n"},
      {{4, 0}, {0, 4}, "....#\n...#.\n..#..\n.#...\n.....\n"},
      {{2, 2}, {2, 2}, ".....\n.....\n.....\n.....\n.....\n"},
  };
  for (const Case& k : cases) {
    TTestCanvas c(5, 5);
    MoveToEx(c.DC(), k.a.x, k.a.y, nullptr);
    LineTo(c.DC(), k.b.x, k.b.y);
    EXPECT_EQ(c.Map(), k.map) << k.a.x << "," << k.a.y << " -> " << k.b.x << "," << k.b.y;
    POINT cp;
    // The current position moves to b although that pixel was not drawn, so a following LineTo
    // starts there and paints the joint once.
    GetCurrentPositionEx(c.DC(), &cp);
    EXPECT_EQ(cp, k.b);
  }
}

TEST(Raster, PolylineXorTouchesSharedVerticesOnce) {
  TTestCanvas c(5, 5);
  // XOR with white shows repeated drawing: a pixel touched once turns from black to white, touched
  // twice it is black again. If both segments painted the corner (3, 0), the first row would have
  // a gap there.
  SetROP2(c.DC(), R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  SelectObject(c.DC(), pen);
  c.Clear(RGB(0, 0, 0));
  POINT pts[] = {{0, 0}, {3, 0}, {3, 3}};
  Polyline(c.DC(), pts, 3);
  EXPECT_EQ(c.Map(RGB(0, 0, 0)), Rows({"####.", "...#.", "...#.", ".....", "....."}));
  SelectObject(c.DC(), GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(Raster, RectangleOutlineInteriorAndNullPen) {
  TTestCanvas c(6, 6);
  HBRUSH b = CreateSolidBrush(kRed);
  SelectObject(c.DC(), b);
  Rectangle(c.DC(), 0, 0, 5, 4);
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(c.At(4, 3), RGB(0, 0, 0));
  EXPECT_EQ(c.At(5, 4), RGB(255, 255, 255));
  EXPECT_EQ(c.At(1, 1), kRed);
  EXPECT_EQ(c.At(3, 2), kRed);
  // The outline covers x 0..4 and y 0..3, which leaves columns 1..3 and rows 1..2 for the brush.
  EXPECT_EQ(c.Count(kRed), 3 * 2);
  // Without a pen the filled area is one pixel smaller on the right and bottom.
  c.Clear(RGB(255, 255, 255));
  SelectObject(c.DC(), GetStockObject(NULL_PEN));
  Rectangle(c.DC(), 0, 0, 5, 4);
  EXPECT_EQ(c.Map(), Rows({"####..", "####..", "####..", "......", "......", "......"}));
  // Both of the test's selections are replaced by stock objects, so that b is not selected when it
  // is deleted.
  SelectObject(c.DC(), GetStockObject(WHITE_BRUSH));
  SelectObject(c.DC(), GetStockObject(BLACK_PEN));
  DeleteObject(b);
}

TEST(Raster, PolygonFillModes) {
  // A pentagram: the centre is inside for WINDING, outside for ALTERNATE.
  POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  for (int mode : {ALTERNATE, WINDING}) {
    TTestCanvas c(21, 21);
    SelectObject(c.DC(), GetStockObject(NULL_PEN));
    SelectObject(c.DC(), GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(c.DC(), mode);
    Polygon(c.DC(), star, 5);
    // The outline winds twice around the centre: nonzero, so WINDING fills it, but even, so
    // ALTERNATE leaves it out. The tip checked next is enclosed once and is filled in both modes.
    EXPECT_EQ(c.At(10, 11) == RGB(0, 0, 0), mode == WINDING) << mode;
    EXPECT_EQ(c.At(10, 3), RGB(0, 0, 0));  // a point of the star
    EXPECT_EQ(c.At(0, 20), RGB(255, 255, 255));
  }
  // A rectangle polygon fills its left and top edges, not the right and bottom ones; the pen
  // then draws through every vertex.
  TTestCanvas c(6, 6);
  SelectObject(c.DC(), GetStockObject(NULL_PEN));
  SelectObject(c.DC(), GetStockObject(BLACK_BRUSH));
  POINT sq[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
  Polygon(c.DC(), sq, 4);
  EXPECT_EQ(c.Map(), Rows({"......", ".###..", ".###..", ".###..", "......", "......"}));
  SelectObject(c.DC(), GetStockObject(BLACK_PEN));
  SelectObject(c.DC(), GetStockObject(NULL_BRUSH));
  c.Clear(RGB(255, 255, 255));
  // The outline closes itself from the last point back to the first and includes x = 4 and y = 4,
  // one pixel beyond what the fill alone covered.
  Polygon(c.DC(), sq, 4);
  EXPECT_EQ(c.Map(), Rows({"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}));
}

TEST(Raster, ATriangleOutlinedInItsFillColourIsSolid) {
  // Fill and outline meet: a pixel lies inside when its own point does, left and top edges included.
  TTestCanvas c(9, 7);
  SelectObject(c.DC(), GetStockObject(BLACK_PEN));
  SelectObject(c.DC(), GetStockObject(BLACK_BRUSH));
  POINT down[] = {{6, 3}, {4, 5}, {2, 3}};
  Polygon(c.DC(), down, 3);
  EXPECT_EQ(c.Map(), Rows({".........", ".........", ".........", "..#####..", "...###...", "....#....", "........."}));
  c.Clear(RGB(255, 255, 255));
  SelectObject(c.DC(), GetStockObject(NULL_PEN));
  POINT up[] = {{1, 5}, {4, 2}, {7, 5}};
  // At row 3 the sides are at x = 3 and 5, which fills 3 and 4; at row 4 they are at 2 and 6,
  // which fills 2..5. At row 2 both sides meet at the tip, so that row is empty.
  Polygon(c.DC(), up, 3);
  // Without the pen the right edges and the bottom row stay out.
  EXPECT_EQ(c.Map(), Rows({".........", ".........", ".........", "...##....", "..####...", ".........", "........."}));
}

TEST(Raster, EllipseAndRoundRectStayInsideTheirBox) {
  TTestCanvas c(12, 10);
  SelectObject(c.DC(), GetStockObject(BLACK_BRUSH));
  // The box covers x 1..10 and y 1..8, as its right and bottom are exclusive. The default black
  // pen and the black brush merge into one solid shape.
  Ellipse(c.DC(), 1, 1, 11, 9);
  std::string m = c.Map();
  EXPECT_EQ(m, Rows({"............", "....####....", "..########..", ".##########.", ".##########.",
                     ".##########.", ".##########.", "..########..", "....####....", "............"}));
  c.Clear(RGB(255, 255, 255));
  RoundRect(c.DC(), 0, 0, 8, 6, 4, 4);
  EXPECT_EQ(c.At(0, 0), RGB(255, 255, 255));  // corner cut
  EXPECT_EQ(c.At(3, 0), RGB(0, 0, 0));
  EXPECT_EQ(c.At(7, 3), RGB(0, 0, 0));
  EXPECT_EQ(c.At(8, 3), RGB(255, 255, 255));
}

TEST(Raster, HatchAndPatternBrushes) {
  TTestCanvas c(8, 8);
  HBRUSH h = CreateHatchBrush(HS_HORIZONTAL, RGB(0, 0, 0));
  SetBkMode(c.DC(), TRANSPARENT);
  RECT r{0, 0, 8, 8};
  FillRect(c.DC(), &r, h);
  EXPECT_EQ(c.Count(RGB(0, 0, 0)), 8);  // one line every 8 rows, background kept
  SetBkMode(c.DC(), OPAQUE);
  SetBkColor(c.DC(), kRed);
  FillRect(c.DC(), &r, h);
  // In opaque mode the gaps between the hatch lines take the background colour: 64 - 8 = 56
  // pixels.
  EXPECT_EQ(c.Count(kRed), 56);
  DeleteObject(h);
  // A monochrome 8x8 checker: 0 bits take the text colour, 1 bits the background colour.
  uint16_t rows[8];
  // Rows of a monochrome bitmap are padded to 16 bits, hence uint16_t with the eight pixels in the
  // low byte. The leftmost pixel is the highest bit: 0xAA starts with a 1 on even rows, 0x55 with
  // a 0 on odd ones.
  for (int y = 0; y < 8; ++y) rows[y] = (y & 1) ? 0x55 : 0xAA;
  HBITMAP mono = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH pat = CreatePatternBrush(mono);
  // The colours are set after the brush was made: a monochrome pattern takes them from the DC when
  // it is painted.
  SetTextColor(c.DC(), RGB(0, 0, 255));
  SetBkColor(c.DC(), RGB(0, 255, 0));
  FillRect(c.DC(), &r, pat);
  EXPECT_EQ(c.At(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(c.At(1, 0), RGB(0, 0, 255));
  EXPECT_EQ(c.At(0, 1), RGB(0, 0, 255));
  // The brush origin moves the pattern.
  SetBrushOrgEx(c.DC(), 1, 0, nullptr);
  FillRect(c.DC(), &r, pat);
  // With the origin at 1, pixel 0 shows pattern column 7. In 0xAA that is a 0 bit, so it takes the
  // text colour.
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 255));
  DeleteObject(pat);
  DeleteObject(mono);
}

TEST(Raster, StyledAndWidePens) {
  TTestCanvas c(30, 5);
  HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  SelectObject(c.DC(), dot);
  SetBkMode(c.DC(), TRANSPARENT);
  MoveToEx(c.DC(), 0, 0, nullptr);
  LineTo(c.DC(), 12, 0);
  // The pattern is three pixels on and three off. Twelve characters cover x 0..11, since the end
  // point 12 is not drawn.
  EXPECT_EQ(c.Map().substr(0, 12), "###...###...");
  HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  SelectObject(c.DC(), wide);
  // The dotted pen can be deleted here because the wide one has just replaced it in the DC.
  DeleteObject(dot);
  c.Clear(RGB(255, 255, 255));
  MoveToEx(c.DC(), 5, 2, nullptr);
  LineTo(c.DC(), 20, 2);
  // Three pixels centred on y = 2 cover rows 1 to 3, so row 4 stays white.
  EXPECT_EQ(c.At(10, 1), RGB(0, 0, 0));
  EXPECT_EQ(c.At(10, 3), RGB(0, 0, 0));
  EXPECT_EQ(c.At(10, 4), RGB(255, 255, 255));
  SelectObject(c.DC(), GetStockObject(BLACK_PEN));
  DeleteObject(wide);
}

TEST(Raster, PixelsAndPaths) {
  TTestCanvas c(10, 10);
  EXPECT_EQ(SetPixel(c.DC(), 3, 4, kRed), kRed);
  EXPECT_EQ(GetPixel(c.DC(), 3, 4), kRed);
  // Column 10 is the first one outside the 10-pixel canvas.
  EXPECT_EQ(GetPixel(c.DC(), 10, 4), CLR_INVALID);
  // Until EndPath the line calls are recorded in the path and not drawn.
  BeginPath(c.DC());
  MoveToEx(c.DC(), 2, 2, nullptr);
  LineTo(c.DC(), 8, 2);
  LineTo(c.DC(), 8, 8);
  LineTo(c.DC(), 2, 8);
  CloseFigure(c.DC());
  EndPath(c.DC());
  c.Clear(RGB(255, 255, 255));
  SelectObject(c.DC(), GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(FillPath(c.DC()));
  // The filled area is x 2..7 and y 2..7, 6 * 6 pixels: right and bottom edges stay out, and
  // FillPath draws no outline. The Clear above also removed the red pixel.
  EXPECT_EQ(c.Count(RGB(0, 0, 0)), 36);
  EXPECT_FALSE(FillPath(c.DC()));  // the path is used up
}

TEST(Raster, SelectObjectAndDeleteWhileSelected) {
  TTestCanvas c(4, 4);
  HBRUSH b = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(c.DC(), b);
  EXPECT_EQ(old, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(c.DC(), OBJ_BRUSH), b);
  EXPECT_TRUE(DeleteObject(b));  // deferred: still selected
  EXPECT_EQ(GetObjectType(b), OBJ_BRUSH);
  SelectObject(c.DC(), old);
  // Selecting the old brush releases b and completes the pending deletion; type 0 means the handle
  // is no longer known.
  EXPECT_EQ(GetObjectType(b), 0u);  // gone now
  LOGBRUSH lb;
  EXPECT_EQ(GetObject(GetStockObject(BLACK_BRUSH), sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(0, 0, 0));
  // A bitmap goes into one DC at a time.
  HDC other = CreateCompatibleDC(nullptr);
  // The bitmap is still selected in the canvas's own DC, so the second DC must refuse it.
  EXPECT_EQ(SelectObject(other, c.Bitmap()), nullptr);
  DeleteDC(other);
  EXPECT_EQ(GetObjectType(c.DC()), OBJ_MEMDC);
  EXPECT_EQ(GetDeviceCaps(c.DC(), BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(c.DC(), LOGPIXELSY), 96);
}

TEST(Raster, ArcsPiesAndChords) {
  // The box 0..21 has its centre at pixel (10, 10). The last two points of each arc call only give
  // directions from that centre: (20, 10) is right, (0, 10) left, (10, 0) up.
  TTestCanvas c(21, 21);
  // Upper half of a circle: from the right end counter-clockwise to the left end.
  Arc(c.DC(), 0, 0, 21, 21, 20, 10, 0, 10);
  EXPECT_EQ(c.At(10, 0), RGB(0, 0, 0));
  EXPECT_EQ(c.At(10, 20), RGB(255, 255, 255));
  c.Clear(RGB(255, 255, 255));
  // The same end points now give the lower half, because the arc runs the other way round.
  SetArcDirection(c.DC(), AD_CLOCKWISE);
  Arc(c.DC(), 0, 0, 21, 21, 20, 10, 0, 10);
  EXPECT_EQ(c.At(10, 20), RGB(0, 0, 0));
  EXPECT_EQ(c.At(10, 0), RGB(255, 255, 255));
  // The direction is state kept in the DC. The pie and the chord below need it back to get the
  // upper right quarter and not the other three.
  SetArcDirection(c.DC(), AD_COUNTERCLOCKWISE);
  // A quarter pie is filled towards its centre; a chord of the same arc is not.
  c.Clear(RGB(255, 255, 255));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(c.DC(), red);
  Pie(c.DC(), 0, 0, 21, 21, 20, 10, 10, 0);
  EXPECT_EQ(c.At(14, 6), RGB(255, 0, 0));
  EXPECT_EQ(c.At(6, 14), RGB(255, 255, 255));
  c.Clear(RGB(255, 255, 255));
  Chord(c.DC(), 0, 0, 21, 21, 20, 10, 10, 0);
  // The chord's straight side runs from (20, 10) to (10, 0), along y = x - 10. (16, 4) lies on the
  // arc's side of it and is filled; (12, 8) lies towards the centre and is not.
  EXPECT_EQ(c.At(16, 4), RGB(255, 0, 0));
  EXPECT_EQ(c.At(12, 8), RGB(255, 255, 255));
  SelectObject(c.DC(), GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST(Raster, PalettedDibSectionFollowsDrawing) {
  // An 8-bit DIB section with a grey table follows drawing on GdiFlush.
  struct {
    // The colour table must directly follow the header, as BITMAPINFO lays it out; that type
    // itself declares room for only one entry. The height of -1 makes the single row top-down.
    BITMAPINFOHEADER h;
    RGBQUAD t[256];
  } bi{};
  bi.h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, -1, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
  // Entry i is grey level i, so the index stored for a grey equals its level, and the byte for
  // RGB(200, 200, 200) must be 200.
  for (int i = 0; i < 256; ++i) bi.t[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, dib);
  SetPixel(dc, 1, 0, RGB(200, 200, 200));
  GdiFlush();
  EXPECT_EQ(static_cast<uint8_t*>(bits)[1], 200);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(Raster, PaletteIndexColoursTakeTheEntriesOfTheDCsPalette) {
  TTestCanvas c(4, 1);
  // LOGPALETTE has room for one entry, so the second sits right behind it in More and the count of
  // 2 covers both.
  struct {
    LOGPALETTE Head;
    PALETTEENTRY More[1];
  } lp{{0x300, 2, {{10, 20, 30, 0}}}, {{200, 150, 100, 0}}};
  HPALETTE pal = CreatePalette(&lp.Head);
  ASSERT_NE(pal, nullptr);
  EXPECT_EQ(GetObjectType(pal), OBJ_PAL);
  PALETTEENTRY back[3]{};
  // Three entries are asked for but only the two that exist are counted.
  EXPECT_EQ(GetPaletteEntries(pal, 0, 3, back), 2u);
  EXPECT_EQ(back[1].peRed, 200);
  // These brushes hold an index, not a colour. It is looked up in the DC's palette at each fill,
  // so the same brush changes colour once another palette is selected.
  HBRUSH first = CreateSolidBrush(PALETTEINDEX(0)), second = CreateSolidBrush(PALETTEINDEX(1)),
         beyond = CreateSolidBrush(PALETTEINDEX(7));
  auto fill = [&](int X, HBRUSH B) {
    RECT r{X, 0, X + 1, 1};
    FillRect(c.DC(), &r, B);
  };
  // Without a palette of its own the DC has the default one: the 20 static colours, black first.
  EXPECT_EQ(GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 0, nullptr), 20u);
  fill(0, second);
  EXPECT_EQ(c.At(0, 0), RGB(128, 0, 0));
  HPALETTE old = SelectPalette(c.DC(), pal, FALSE);
  EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(RealizePalette(c.DC()), 0u);
  EXPECT_EQ(GetCurrentObject(c.DC(), OBJ_PAL), pal);
  fill(1, first);
  fill(2, second);
  fill(3, beyond);
  EXPECT_EQ(c.At(1, 0), RGB(10, 20, 30));
  EXPECT_EQ(c.At(2, 0), RGB(200, 150, 100));
  EXPECT_EQ(c.At(3, 0), RGB(10, 20, 30)) << "past the end: the first entry";
  // Deleted while selected, it stays usable until the DC lets it go.
  EXPECT_TRUE(DeleteObject(pal));
  fill(0, second);
  EXPECT_EQ(c.At(0, 0), RGB(200, 150, 100));
  // The deleted palette is still returned as the previous selection. This call also lets it go, so
  // its handle is unknown on the next line.
  EXPECT_EQ(SelectPalette(c.DC(), old, FALSE), pal);
  EXPECT_EQ(GetObjectType(pal), 0u);
  LOGPALETTE wrongVersion{0x200, 1, {{1, 2, 3, 0}}};
  EXPECT_EQ(CreatePalette(&wrongVersion), nullptr);
  for (HBRUSH b : {first, second, beyond}) DeleteObject(b);
}
