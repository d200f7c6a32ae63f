/*
 * Draws edges, focus rectangles, frame controls and icons on small off-screen canvases and checks
 * chosen pixels, ink bounds and ink counts. Most expected colours come from GetSysColor at run
 * time, so the checks follow the system colours in force and don't fix their values. Within a test
 * several draws often share one canvas: where no Clear stands between them, the check also depends
 * on the later draw painting over the earlier one.
 */
#include "GdiTestUtil.h"

#include <gtest/gtest.h>

namespace {

COLORREF Sys(int i) { return GetSysColor(i); }

// Ink bounds of pixels of colour c.
RECT BoundsOf(const TTestCanvas& t, int w, int h, COLORREF c) {
  // The bounds start inside out, so the first matching pixel sets all four sides. With no match
  // they stay {w, h, -1, -1}, and left > right tells the caller that nothing was found.
  RECT r{w, h, -1, -1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (t.At(x, y) == c) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        // Right and bottom are exclusive: a lone pixel at (3, 2) gives {3, 2, 4, 3}, so right -
        // left is the width in pixels.
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}

}  // namespace

TEST(Edges, DrawEdgeColoursCornersAndAdjust) {
  // On the 6 x 6 canvas the outer ring is row and column 0 and 5, the inner ring 1 and 4. TL is
  // the colour of a ring's top and left sides, BR that of its bottom and right sides.
  struct Case {
    UINT edge, flags;
    COLORREF outerTL, outerBR, innerTL, innerBR;
  } cases[] = {
      {EDGE_RAISED, BF_RECT, Sys(COLOR_3DLIGHT), Sys(COLOR_3DDKSHADOW), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW)},
      {EDGE_SUNKEN, BF_RECT, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DLIGHT)},
      {EDGE_ETCHED, BF_RECT, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW)},
      {EDGE_BUMP, BF_RECT, Sys(COLOR_3DLIGHT), Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DLIGHT)},
      {EDGE_RAISED, BF_RECT | BF_SOFT, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DLIGHT), Sys(COLOR_BTNSHADOW)},
      {EDGE_SUNKEN, BF_RECT | BF_FLAT, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNFACE), Sys(COLOR_BTNFACE)},
      {EDGE_SUNKEN, BF_RECT | BF_MONO, Sys(COLOR_WINDOWFRAME), Sys(COLOR_WINDOWFRAME), Sys(COLOR_WINDOW), Sys(COLOR_WINDOW)},
  };
  for (const Case& k : cases) {
    TTestCanvas c(6, 6, RGB(1, 2, 3));
    RECT r{0, 0, 6, 6};
    DrawEdge(c.DC(), &r, k.edge, k.flags | BF_ADJUST);
    // BF_ADJUST writes the remaining interior back into r: two rings of one pixel each turn 0..6
    // into 2..4. That is why every case starts with a fresh r.
    EXPECT_EQ(r, (RECT{2, 2, 4, 4})) << k.edge << " " << k.flags;
    EXPECT_EQ(c.At(0, 0), k.outerTL) << k.edge << " " << k.flags;
    EXPECT_EQ(c.At(4, 0), k.outerTL);
    EXPECT_EQ(c.At(5, 0), k.outerBR);  // top-right corner belongs to the bottom-right colour
    EXPECT_EQ(c.At(0, 5), k.outerBR);
    EXPECT_EQ(c.At(5, 5), k.outerBR);
    EXPECT_EQ(c.At(1, 1), k.innerTL);
    // The inner ring follows the same corner rule one pixel further in: its top-right (4, 1) and
    // bottom-left (1, 4) take the bottom-right colour.
    EXPECT_EQ(c.At(4, 1), k.innerBR);
    EXPECT_EQ(c.At(1, 4), k.innerBR);
    EXPECT_EQ(c.At(2, 2), RGB(1, 2, 3));  // no middle
  }
  // Only some sides, with the middle filled.
  TTestCanvas c(6, 6, RGB(1, 2, 3));
  RECT r{0, 0, 6, 6};
  // This edge is a single ring, so a requested side takes one pixel: top goes from 0 to 1 and
  // bottom from 6 to 5. Left and right were not requested and stay at 0 and 6, which is why the
  // middle fill reaches column 0.
  DrawEdge(c.DC(), &r, BDR_RAISEDINNER, BF_TOP | BF_BOTTOM | BF_MIDDLE | BF_ADJUST);
  EXPECT_EQ(r, (RECT{0, 1, 6, 5}));
  EXPECT_EQ(c.At(5, 0), Sys(COLOR_BTNHIGHLIGHT));  // no right side: the top runs to the end
  EXPECT_EQ(c.At(0, 5), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(c.At(0, 2), Sys(COLOR_BTNFACE));
}

TEST(Edges, FocusRectIsDottedXor) {
  TTestCanvas c(8, 6);
  RECT r{1, 1, 7, 5};
  DrawFocusRect(c.DC(), &r);
  // The rectangle covers x 1..6 and y 1..4, and a border pixel is dotted when x + y is even: (1,
  // 1), (3, 1) and (6, 2) are set, (2, 1) and (1, 2) are not.
  EXPECT_EQ(c.Map(), Rows({"........", ".#.#.#..", "......#.", ".#......", "..#.#.#.", "........"}));
  DrawFocusRect(c.DC(), &r);
  // XOR with the same dots restores the canvas, so all 8 * 6 = 48 pixels are white again.
  EXPECT_EQ(c.Count(RGB(255, 255, 255)), 48);
}

TEST(Edges, CheckBoxAndRadioShapes) {
  TTestCanvas c(13, 13, RGB(9, 9, 9));
  RECT r{0, 0, 13, 13};
  DrawFrameControl(c.DC(), &r, DFC_BUTTON, DFCS_BUTTONCHECK);
  EXPECT_EQ(c.At(0, 0), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(c.At(12, 12), Sys(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(c.At(6, 6), Sys(COLOR_WINDOW));
  EXPECT_EQ(c.Count(Sys(COLOR_WINDOWTEXT)), 0);
  DrawFrameControl(c.DC(), &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  RECT tick = BoundsOf(c, 13, 13, Sys(COLOR_WINDOWTEXT));
  EXPECT_EQ(tick.right - tick.left, 7);
  EXPECT_EQ(tick.bottom - tick.top, 7);
  EXPECT_EQ(c.Count(Sys(COLOR_WINDOWTEXT)), 21);
  // There is no Clear after the checked box, so the count can only fall to 0 if this draw paints
  // over the old tick. The interior also changes from the window colour to the button face.
  DrawFrameControl(c.DC(), &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE);
  EXPECT_EQ(c.Count(Sys(COLOR_WINDOWTEXT)), 0);
  EXPECT_EQ(c.At(6, 2), Sys(COLOR_BTNFACE));
  // Radio mask: black disc on white; image: black outside the circle, dot when checked.
  DrawFrameControl(c.DC(), &r, DFC_BUTTON, DFCS_BUTTONRADIOMASK);
  EXPECT_EQ(c.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(c.At(6, 6), RGB(0, 0, 0));
  EXPECT_EQ(c.At(6, 0), RGB(0, 0, 0));
  // The mask left black inside its disc and white in the corner; resetting makes sure the black
  // corner below comes from the image draw.
  c.Clear(RGB(9, 9, 9));
  DrawFrameControl(c.DC(), &r, DFC_BUTTON, DFCS_BUTTONRADIOIMAGE | DFCS_CHECKED);
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(c.At(6, 6), Sys(COLOR_WINDOWTEXT));
  // The ring is shaded as a sunken edge: shadow at the top middle, highlight at the bottom middle.
  EXPECT_EQ(c.At(6, 0), Sys(COLOR_BTNSHADOW));
  EXPECT_EQ(c.At(6, 12), Sys(COLOR_BTNHIGHLIGHT));
  c.Clear(RGB(9, 9, 9));
  DrawFrameControl(c.DC(), &r, DFC_BUTTON, DFCS_BUTTONRADIO);
  EXPECT_EQ(c.At(0, 0), RGB(9, 9, 9));  // outside the circle untouched
  EXPECT_EQ(c.At(6, 6), Sys(COLOR_WINDOW));
}

TEST(Edges, ScrollArrowsGripAndCaptionButtons) {
  TTestCanvas c(17, 17);
  RECT r{0, 0, 17, 17};
  DrawFrameControl(c.DC(), &r, DFC_SCROLL, DFCS_SCROLLUP);
  RECT up = BoundsOf(c, 17, 17, Sys(COLOR_BTNTEXT));
  // This must stop the test on an empty result: up.top would then be 17, and the loop below would
  // read outside the canvas.
  ASSERT_LT(up.left, up.right);
  // The up arrow widens downwards and is centred.
  int topWidth = 0, bottomWidth = 0;
  for (int x = 0; x < 17; ++x) {
    // Each comparison adds 0 or 1, which gives the number of ink pixels in the arrow's first and
    // last rows.
    topWidth += c.At(x, up.top) == Sys(COLOR_BTNTEXT);
    bottomWidth += c.At(x, up.bottom - 1) == Sys(COLOR_BTNTEXT);
  }
  EXPECT_EQ(topWidth, 1);
  EXPECT_GT(bottomWidth, 4);
  // With an exclusive right side, equal margins mean left = 17 - right, so the sum is 17; an arrow
  // over columns 5 to 11 would give 5 + 12.
  EXPECT_EQ(up.left + up.right, 17 - 1 + 1);
  DrawFrameControl(c.DC(), &r, DFC_SCROLL, DFCS_SCROLLUP | DFCS_PUSHED);
  RECT pushed = BoundsOf(c, 17, 17, Sys(COLOR_BTNTEXT));
  // The pushed glyph moves one pixel right and down. The canvas was not cleared, so an arrow left
  // from the first draw would keep the old left and top.
  EXPECT_EQ(pushed.left, up.left + 1);
  EXPECT_EQ(pushed.top, up.top + 1);
  DrawFrameControl(c.DC(), &r, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_INACTIVE);
  EXPECT_EQ(c.Count(Sys(COLOR_BTNTEXT)), 0);
  EXPECT_GT(c.Count(Sys(COLOR_BTNSHADOW)), 0);
  DrawFrameControl(c.DC(), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  EXPECT_EQ(c.At(0, 0), Sys(COLOR_BTNFACE));
  EXPECT_EQ(c.At(16, 16), Sys(COLOR_BTNSHADOW));
  EXPECT_GT(c.Count(Sys(COLOR_BTNHIGHLIGHT)), 0);
  // The close cross is symmetric.
  DrawFrameControl(c.DC(), &r, DFC_CAPTION, DFCS_CAPTIONCLOSE);
  RECT x = BoundsOf(c, 17, 17, Sys(COLOR_BTNTEXT));
  // Each column is compared with its mirror inside the bounds: for left 4 and right 12, column 4
  // pairs with 11 and column 5 with 10.
  for (int yy = x.top; yy < x.bottom; ++yy)
    for (int xx = x.left; xx < x.right; ++xx)
      EXPECT_EQ(c.At(xx, yy) == Sys(COLOR_BTNTEXT), c.At(x.right - 1 - (xx - x.left), yy) == Sys(COLOR_BTNTEXT));
  for (UINT kind : {DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE, DFCS_CAPTIONHELP}) {
    c.Clear(RGB(255, 255, 255));
    EXPECT_TRUE(DrawFrameControl(c.DC(), &r, DFC_CAPTION, kind));
    EXPECT_GT(c.Count(Sys(COLOR_BTNTEXT)), 3) << kind;
  }
  // A menu bar's small button (16 x 14) still shows its glyph 6 pixels high (the minimize bar
  // 3 pixels wide, the cross with its strokes 8), not as a dot.
  for (auto [kind, wide, high] : {std::tuple{DFCS_CAPTIONMIN, 3, 2}, std::tuple{DFCS_CAPTIONRESTORE, 6, 6},
                                  std::tuple{DFCS_CAPTIONCLOSE, 8, 6}}) {
    c.Clear(RGB(255, 255, 255));
    RECT small{0, 0, 16, 14};
    DrawFrameControl(c.DC(), &small, DFC_CAPTION, kind);
    // The scan covers only the button's 16 x 14, not the whole 17 x 17 canvas.
    RECT ink = BoundsOf(c, 16, 14, Sys(COLOR_BTNTEXT));
    EXPECT_EQ(ink.right - ink.left, wide) << kind;
    EXPECT_EQ(ink.bottom - ink.top, high) << kind;
  }
  // Menu marks are black on white.
  c.Clear(RGB(9, 9, 9));
  DrawFrameControl(c.DC(), &r, DFC_MENU, DFCS_MENUCHECK);
  // The tick has the same 21 pixels as the check box's. The other 289 - 21 = 268 must turn white,
  // so the mark paints its background too.
  EXPECT_EQ(c.Count(RGB(0, 0, 0)), 21);
  EXPECT_EQ(c.Count(RGB(255, 255, 255)), 17 * 17 - 21);
}

TEST(Edges, MaskedIconDrawing) {
  // 2x2 icon: mask white (transparent) on the left column.
  HBITMAP mask = CreateBitmap(2, 2, 1, 1, nullptr);
  HBITMAP color = CreateCompatibleBitmap(nullptr, 2, 2);
  TSurface* ms = GetBitmapSurface(mask);
  TSurface* cs = GetBitmapSurface(color);
  for (int y = 0; y < 2; ++y) {
    // Pixels are written straight to the surface as 0x00RRGGBB. A white mask pixel over a black
    // colour pixel leaves the destination as it is; a black mask pixel lets the colour, here red,
    // replace it.
    ms->Pixel(0, y) = 0xFFFFFF;
    ms->Pixel(1, y) = 0;
    cs->Pixel(0, y) = 0;
    cs->Pixel(1, y) = 0x00FF0000;
  }
  ICONINFO ii{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&ii);
  ASSERT_NE(icon, nullptr);
  // The icon holds its own copies, so both source bitmaps can go before it is drawn.
  DeleteObject(mask);
  DeleteObject(color);
  TTestCanvas c(4, 2, RGB(0, 0, 255));
  // Zero width and height without DI_DEFAULTSIZE mean the icon's own size, 2 x 2.
  EXPECT_TRUE(DrawIconEx(c.DC(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(c.At(1, 0), RGB(255, 0, 0));
  // Stretched to 4x2.
  c.Clear(RGB(0, 0, 255));
  DrawIconEx(c.DC(), 0, 0, icon, 4, 2, 0, nullptr, DI_NORMAL);
  // Doubling the width spreads source column 0 over x 0..1 and column 1 over x 2..3, so the
  // transparent part ends between these two pixels.
  EXPECT_EQ(c.At(1, 1), RGB(0, 0, 255));
  EXPECT_EQ(c.At(2, 1), RGB(255, 0, 0));
  // An icon is not freed as a GDI object: DeleteObject refuses it and leaves it alive, and
  // DestroyIcon succeeds just once.
  EXPECT_FALSE(DeleteObject(icon));
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
}

TEST(Edges, CheckBoxesBitmapHasTwelveCells) {
  HBITMAP b = CreateCheckBoxesBitmap();
  BITMAP bm{};
  ASSERT_EQ(GetObject(b, sizeof bm, &bm), int(sizeof bm));
  // The bitmap is a grid of 4 columns by 3 rows, each cell 13 pixels square.
  EXPECT_EQ(bm.bmWidth / 4, 13);
  EXPECT_EQ(bm.bmHeight / 3, 13);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, b);
  // Checked cells carry the tick, unchecked ones do not.
  auto ink = [&](int col, int row) {
    int n = 0;
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x) n += GetPixel(dc, col * 13 + x, row * 13 + y) == GetSysColor(COLOR_WINDOWTEXT);
    return n;
  };
  EXPECT_EQ(ink(0, 0), 0);
  EXPECT_EQ(ink(1, 0), 21);
  EXPECT_GT(ink(1, 1), 0);  // the radio dot
  // The DC goes first, so the bitmap is no longer selected when it is deleted.
  DeleteDC(dc);
  DeleteObject(b);
}
